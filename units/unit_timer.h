#pragma once
// Timers of the unit models. A model that needs to act a little later (the
// main unit's 100 ms one-shot after a BGMD report) asks the document for its
// timer service; the application supplies one on the window layer's thread
// timers, tests drive CManualUnitTimers. Callbacks run on the user-interface
// thread.
#include <cstdint>
#include <functional>
#include <map>

class CUnitTimers {
 public:
  using TimerId = std::uintptr_t;  // 0 is no timer
  virtual ~CUnitTimers() = default;
  // Calls fn once, ms milliseconds from now; returns the timer's id.
  virtual TimerId StartOneShot(std::uint32_t ms, std::function<void()> fn) = 0;
  // A timer that has not fired yet never will. Unknown ids are ignored.
  virtual void Cancel(TimerId id) = 0;
};

// Timers on a time line that moves only when told (tests, runs without
// windows).
class CManualUnitTimers : public CUnitTimers {
 public:
  TimerId StartOneShot(std::uint32_t ms, std::function<void()> fn) override;
  void Cancel(TimerId id) override;
  // Moves the time line on by ms and fires the timers that fall due, in
  // time order. Returns how many fired.
  int Advance(std::uint32_t ms);
  std::size_t Pending() const { return m_timers.size(); }
  std::uint64_t Now() const { return m_now; }

 private:
  struct Timer {
    std::uint64_t due;
    std::function<void()> fn;
  };
  std::map<TimerId, Timer> m_timers;
  std::uint64_t m_now = 0;
  TimerId m_next = 1;
};
