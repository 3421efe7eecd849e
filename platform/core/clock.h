#pragma once
// Time for the whole process: a millisecond tick count, sleeping, and one
// replaceable monotonic clock. Every timed wait of the synchronisation
// objects (sync.h), Sleep and the pumped waits measure their deadlines on
// the clock installed here, so tests can run 5 s, 10 s or 20 s time-outs
// without waiting for them.
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace plat {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds on a monotonic scale; only differences matter.
  virtual uint64_t NowMs() const = 0;
  // A manual clock moves only when told (see FakeClock); waits then block
  // until the clock is advanced instead of waiting in real time. A manual
  // clock must call NotifyClockAdvanced() after every change of its time.
  virtual bool IsManual() const { return false; }
  // Manual clocks only: whether a blocked timed wait may move the clock on.
  virtual bool AutoAdvances() const { return false; }
  // Manual clocks only: move the time forward to `ms` (never backwards).
  virtual void AdvanceTo(uint64_t /*ms*/) {}
};

// The real monotonic clock (steady clock), installed at start.
Clock& RealClock();

// Installs `clock` for the process (not owned; nullptr restores the real
// clock). Install before starting threads that wait; waits already blocked
// keep the clock they started with until they wake up.
void SetClock(Clock* clock);
Clock& CurrentClock();

// Wakes every blocked timed wait so that it reads the clock again.
void NotifyClockAdvanced();

// Milliseconds of the current clock, 32 bits wide and wrapping like the
// system tick count: measure with unsigned differences (now - start).
uint32_t GetTickCount();
uint64_t GetTickCount64();

// Sleeps `ms` milliseconds of the current clock (0 yields the processor).
// Under a manual clock it returns only once the clock has moved that far.
void Sleep(uint32_t ms);

// A clock for tests: starts at `startMs` and moves only with Advance/Set,
// or on its own when auto-advance is on: then a timed wait that would block
// moves the clock to the earliest deadline among the waits blocked at that
// moment, so time-out paths run from one thread without sleeping. (With
// auto-advance, a wait for another thread's action times out at once when
// that thread has not acted yet: use it for single-thread time-out tests.)
class FakeClock : public Clock {
 public:
  explicit FakeClock(uint64_t startMs = 1000000) : now_(startMs) {}
  uint64_t NowMs() const override { return now_.load(); }
  bool IsManual() const override { return true; }
  bool AutoAdvances() const override { return auto_.load(); }
  void AdvanceTo(uint64_t ms) override;
  void Advance(uint64_t ms) { AdvanceTo(NowMs() + ms); }
  void SetAutoAdvance(bool on);
  // Tests: the number of timed waits (and sleeps) blocked on this clock now,
  // and a helper that waits (really, briefly polling) until at least
  // `count` are blocked, so that a test advances the clock only after the
  // waiter has taken its deadline. False when that did not happen within
  // realTimeoutMs of real time.
  size_t BlockedWaits() const;
  bool AwaitBlockedWaits(size_t count, uint32_t realTimeoutMs = 10000) const;

 private:
  std::atomic<uint64_t> now_;
  std::atomic<bool> auto_{false};
};

// Installs a clock for the lifetime of the object and restores the
// previous one afterwards.
class ScopedClock {
 public:
  explicit ScopedClock(Clock& clock);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  Clock* previous_;
};

}  // namespace plat
