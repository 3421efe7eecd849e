/*
 * Keeps one-shot timers in a map by id and fires them as simulated time advances.
 */
#include "units/unit_timer.h"

#include <utility>

CUnitTimers::TimerId CManualUnitTimers::StartOneShot(std::uint32_t ms, std::function<void()> fn) {
  const TimerId id = m_next++;
  m_timers[id] = Timer{m_now + ms, std::move(fn)};
  return id;
}

void CManualUnitTimers::Cancel(TimerId id) { m_timers.erase(id); }

int CManualUnitTimers::Advance(std::uint32_t ms) {
  const std::uint64_t until = m_now + ms;
  int fired = 0;
  for (;;) {
    // The earliest due timer (the lower id first among equals); a callback
    // may start or cancel timers.
    auto next = m_timers.end();
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
      if (it->second.due <= until && (next == m_timers.end() || it->second.due < next->second.due)) next = it;
    if (next == m_timers.end()) break;
    // Callbacks see their own due time: in Advance(100), a timer due at 30 that starts a 50 ms one
    // gets it fired at 80.
    m_now = next->second.due;
    std::function<void()> fn = std::move(next->second.fn);
    // Erased before the call, so the callback can change the map freely.
    m_timers.erase(next);
    ++fired;
    if (fn) fn();
  }
  m_now = until;
  return fired;
}
