/*
 * Supplies the process's time from one replaceable clock and blocks threads until a deadline on
 * it. Under a manual clock a wait enters its deadline in BlockedDeadlines and sleeps on the shared
 * SyncCv, whose mutex is SyncLock. Moving or replacing the clock wakes the waiters, which then
 * read the time again. With auto-advance on, the wait itself moves the clock to the earliest
 * deadline.
 */
#include "platform/core/clock.h"

#include <chrono>
#include <set>
#include <thread>

#include "platform/core/sync_internal.h"

namespace plat {
namespace {

class SteadyClock : public Clock {
 public:
  uint64_t NowMs() const override {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
};

SteadyClock g_real;
std::atomic<Clock*> g_clock{&g_real};

// Deadlines of the waits blocked now (for auto-advance), under SyncLock.
std::multiset<uint64_t>& BlockedDeadlines() {
  // A multiset, since two waits may share a deadline and each must remove just its own entry.
  static std::multiset<uint64_t> s;
  return s;
}

// Lock held. With an auto-advancing manual clock, moves it to the earliest
// blocked deadline (own deadline included). True when it moved.
bool AutoAdvanceLocked(Clock& clock) {
  if (!clock.IsManual() || !clock.AutoAdvances() || BlockedDeadlines().empty()) return false;
  uint64_t target = *BlockedDeadlines().begin();
  if (target <= clock.NowMs()) return false;
  clock.AdvanceTo(target);  // notifies; the lock is not taken again there
  return true;
}

// Set while this thread moves the clock with SyncLock held: AdvanceTo ends in NotifyClockAdvanced,
// which would otherwise lock the same non-recursive mutex again and deadlock.
thread_local bool t_inAdvance = false;

}  // namespace

namespace detail {

std::mutex& SyncLock() {
  static std::mutex m;
  return m;
}

std::condition_variable& SyncCv() {
  static std::condition_variable cv;
  return cv;
}

bool BlockUntil(std::unique_lock<std::mutex>& lock, uint64_t deadline) {
  Clock& clock = CurrentClock();
  uint64_t now = clock.NowMs();
  if (deadline != kNoDeadline && now >= deadline) return false;
  if (clock.IsManual()) {
    // Entered before the auto-advance, which must see this wait's own deadline too: at 1000, with
    // waits until 1200 and 1500, the clock moves to 1200.
    auto it = deadline != kNoDeadline ? BlockedDeadlines().insert(deadline)
                                      : BlockedDeadlines().end();
    bool moved = false;
    if (clock.AutoAdvances()) {
      t_inAdvance = true;
      moved = AutoAdvanceLocked(clock);
      t_inAdvance = false;
    }
    if (moved) {
      SyncCv().notify_all();
    } else {
      SyncCv().wait(lock);
    }
    if (it != BlockedDeadlines().end()) BlockedDeadlines().erase(it);
  } else if (deadline == kNoDeadline) {
    SyncCv().wait(lock);
  } else {
    SyncCv().wait_for(lock, std::chrono::milliseconds(deadline - now));
  }
  // True means only that time is left: the wake may have been spurious or meant for another
  // waiter, so the caller tests its condition and calls again.
  return deadline == kNoDeadline || CurrentClock().NowMs() < deadline;
}

void IdleTurn(uint64_t ms) {
  Clock& clock = CurrentClock();
  if (!clock.IsManual() || !clock.AutoAdvances()) return;
  std::unique_lock<std::mutex> lock(SyncLock());
  // Acts as a wait of `ms` that does not block: at 1000 with 50 ms the clock goes to 1050, or to
  // 1020 when a blocked wait ends there.
  auto it = BlockedDeadlines().insert(clock.NowMs() + ms);
  t_inAdvance = true;
  bool moved = AutoAdvanceLocked(clock);
  t_inAdvance = false;
  BlockedDeadlines().erase(it);
  if (moved) SyncCv().notify_all();
}

}  // namespace detail

Clock& RealClock() { return g_real; }

void SetClock(Clock* clock) {
  g_clock.store(clock ? clock : &g_real);
  NotifyClockAdvanced();
}

Clock& CurrentClock() { return *g_clock.load(); }

void NotifyClockAdvanced() {
  if (t_inAdvance) return;  // called from an auto-advance: the caller notifies
  { std::lock_guard<std::mutex> g(detail::SyncLock()); }
  // Having passed through the lock, no waiter is still between reading the clock and sleeping,
  // where it would miss this call.
  detail::SyncCv().notify_all();
}

uint32_t GetTickCount() { return static_cast<uint32_t>(CurrentClock().NowMs()); }
uint64_t GetTickCount64() { return CurrentClock().NowMs(); }

void Sleep(uint32_t ms) {
  Clock& clock = CurrentClock();
  if (!clock.IsManual()) {
    if (ms == 0) {
      std::this_thread::yield();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    return;
  }
  if (ms == 0) {
    std::this_thread::yield();
    return;
  }
  std::unique_lock<std::mutex> lock(detail::SyncLock());
  uint64_t deadline = clock.NowMs() + ms;
  while (detail::BlockUntil(lock, deadline)) {
  }
}

void FakeClock::AdvanceTo(uint64_t ms) {
  uint64_t cur = now_.load();
  // A failed exchange reloads `cur`, so the loop stops when another thread has already moved the
  // clock past `ms`.
  while (ms > cur && !now_.compare_exchange_weak(cur, ms)) {
  }
  NotifyClockAdvanced();
}

size_t FakeClock::BlockedWaits() const {
  std::lock_guard<std::mutex> g(detail::SyncLock());
  return BlockedDeadlines().size();
}

bool FakeClock::AwaitBlockedWaits(size_t count, uint32_t realTimeoutMs) const {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(realTimeoutMs);
  while (BlockedWaits() < count) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void FakeClock::SetAutoAdvance(bool on) {
  auto_.store(on);
  NotifyClockAdvanced();
}

ScopedClock::ScopedClock(Clock& clock) : previous_(&CurrentClock()) { SetClock(&clock); }
ScopedClock::~ScopedClock() { SetClock(previous_); }

}  // namespace plat
