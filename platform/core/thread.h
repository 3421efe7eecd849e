#pragma once
// A worker thread with what the program's threads need: a start handshake
// through a named event, a stop flag, a test for "still running", and a
// join that keeps the user-interface thread's message pump turning.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>

#include "platform/core/sync.h"

namespace plat {

// Best effort: raising priority usually needs privileges; failures are
// ignored.
enum class ThreadPriority { Normal, AboveNormal, Highest, TimeCritical };

// Raises the whole process's scheduling priority; best effort.
void SetProcessPriorityHigh();

class Thread {
 public:
  using Body = std::function<void(Thread& self)>;

  Thread();
  // A thread still running is asked to stop and joined (without pumping).
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Starts `body` on a new thread. False when a thread of this object runs
  // already or cannot be created.
  bool Start(Body body, ThreadPriority priority = ThreadPriority::Normal);

  // Start with the handshake: creates the named manual-reset event
  // `startEventName` (e.g. "Comm Thead Start"), starts `body`, and waits up
  // to timeoutMs (process clock) for the body to call SignalStarted().
  // False on time-out or when the start fails; a thread that started but
  // did not confirm keeps running: stop and join it.
  bool StartConfirmed(std::string_view startEventName, Body body, uint32_t timeoutMs,
                      ThreadPriority priority = ThreadPriority::Normal);
  // Called by the body: sets the start event of StartConfirmed.
  void SignalStarted();
  // The start event of StartConfirmed (nullptr before).
  std::shared_ptr<Event> StartEvent() const { return startEvent_; }

  // Stop flag: set by the owner, read by the body, cleared by whoever the
  // protocol says (the body usually clears it when it ends).
  void RequestStop() { stop_.store(true); }
  bool StopRequested() const { return stop_.load(); }
  void ClearStop() { stop_.store(false); }

  // True from Start until the body has returned.
  bool IsRunning() const;
  // True while a started thread has not been joined yet.
  bool Joinable() const { return impl_.joinable(); }

  void SetPriority(ThreadPriority priority);

  // Waits for the body to return and joins the thread. JoinPumping keeps
  // the message pump turning while it waits when called on the
  // user-interface thread. Return false on time-out (thread not joined).
  bool Join(uint32_t timeoutMs = kInfinite);
  bool JoinPumping(uint32_t timeoutMs = kInfinite);

 private:
  bool Finish(WaitResult r);
  std::thread impl_;
  std::shared_ptr<Event> done_;
  std::shared_ptr<Event> startEvent_;
  std::atomic<bool> stop_{false};
  std::atomic<int> tid_{0};
  ThreadPriority priority_ = ThreadPriority::Normal;
};

}  // namespace plat
