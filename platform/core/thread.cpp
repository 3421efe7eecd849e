/*
 * Runs a body on a std::thread and adds timed joins, which std::thread lacks, through the
 * manual-reset event done_. The new thread sets done_ after the body has ended; Join and
 * JoinPumping wait on it and leave the real join to Finish. StartConfirmed also waits for a second
 * event, which SignalStarted sets.
 */
#include "platform/core/thread.h"

#include "platform/core/trace.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <system_error>

namespace plat {
namespace {

int NiceFor(ThreadPriority p) {
  switch (p) {
    case ThreadPriority::Normal: return 0;
    case ThreadPriority::AboveNormal: return -2;
    case ThreadPriority::Highest: return -5;
    case ThreadPriority::TimeCritical: return -10;
  }
  return 0;
}

void ApplyPriority(int tid, ThreadPriority p) {
  // A tid of 0 means the thread has not stored its id yet; setpriority would take 0 as the caller.
  if (tid <= 0) return;
  // Per-thread nice value; lowering it needs privileges, so this may fail,
  // and a failure changes nothing.
  (void)setpriority(PRIO_PROCESS, static_cast<id_t>(tid), NiceFor(p));
}

}  // namespace

void SetProcessPriorityHigh() { (void)setpriority(PRIO_PROCESS, 0, -5); }

Thread::Thread() = default;

Thread::~Thread() {
  if (impl_.joinable()) {
    // The join below has no time limit, so the body must heed the stop request.
    RequestStop();
    impl_.join();
  }
}

bool Thread::Start(Body body, ThreadPriority priority) {
  if (impl_.joinable()) {
    if (IsRunning()) return false;
    impl_.join();  // an ended thread that nobody joined
  }
  done_ = std::make_shared<Event>(true, false);
  priority_ = priority;
  tid_.store(0);
  // The thread holds its own reference to the event it will set.
  auto done = done_;
  try {
    impl_ = std::thread([this, body = std::move(body), done, priority] {
      tid_.store(static_cast<int>(::syscall(SYS_gettid)));
      if (priority != ThreadPriority::Normal) ApplyPriority(tid_.load(), priority);
      try {
        body(*this);
      } catch (...) {
        // An exception leaving the thread would terminate the process. Caught here, it still lets
        // done be set, so joins return.
        ReportCaughtException("a thread's body");
      }
      done->Set();
    });
  } catch (const std::system_error&) {
    done_.reset();
    return false;
  }
  return true;
}

bool Thread::StartConfirmed(std::string_view startEventName, Body body, uint32_t timeoutMs,
                            ThreadPriority priority) {
  // Created before the thread starts, because the body may call SignalStarted at once.
  startEvent_ = CreateEvent(true, false, startEventName);
  if (!startEvent_) return false;
  startEvent_->Reset();  // an event of that name may exist already
  if (!Start(std::move(body), priority)) return false;
  // A time-out returns false but leaves the thread running.
  return WaitForSingleObject(*startEvent_, timeoutMs) == WaitResult::Signaled;
}

void Thread::SignalStarted() {
  if (startEvent_) startEvent_->Set();
}

bool Thread::IsRunning() const { return done_ && !done_->IsSet(); }

void Thread::SetPriority(ThreadPriority priority) {
  priority_ = priority;
  ApplyPriority(tid_.load(), priority);
}

bool Thread::Finish(WaitResult r) {
  // After a time-out the thread stays joinable, so a later Join can try again.
  if (r != WaitResult::Signaled) return false;
  if (impl_.joinable()) impl_.join();
  return true;
}

bool Thread::Join(uint32_t timeoutMs) {
  if (!impl_.joinable()) return true;
  return Finish(WaitForSingleObject(*done_, timeoutMs));
}

bool Thread::JoinPumping(uint32_t timeoutMs) {
  if (!impl_.joinable()) return true;
  return Finish(WaitPumping(*done_, timeoutMs));
}

}  // namespace plat
