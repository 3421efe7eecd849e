#pragma once
// The models' one-shot timers on the window layer's thread timers (they run
// on the user-interface thread, also inside pumped waits).
#include <functional>
#include <map>

#include "units/unit_timer.h"

class CAppUnitTimers : public CUnitTimers {
 public:
  CAppUnitTimers() = default;
  ~CAppUnitTimers() override;
  CAppUnitTimers(const CAppUnitTimers&) = delete;
  CAppUnitTimers& operator=(const CAppUnitTimers&) = delete;

  TimerId StartOneShot(std::uint32_t ms, std::function<void()> fn) override;
  void Cancel(TimerId id) override;
  std::size_t Pending() const { return m_pending.size(); }

 private:
  void Fire(TimerId id);
  std::map<TimerId, std::function<void()>> m_pending;
};
