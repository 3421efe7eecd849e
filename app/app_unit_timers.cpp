/*
 * Runs callbacks once on thread timers: m_pending keeps each function under its timer id until it
 * fires, is cancelled or the object is destroyed.
 */
#include "app/app_unit_timers.h"

#include "platform/ui/app.h"

CAppUnitTimers::~CAppUnitTimers() {
  for (const auto& entry : m_pending) plat::KillThreadTimer(entry.first);
}

CUnitTimers::TimerId CAppUnitTimers::StartOneShot(std::uint32_t ms, std::function<void()> fn) {
  const TimerId id = plat::SetThreadTimer(ms, [this](plat::UINT_PTR timer) { Fire(timer); });
  if (id != 0) m_pending[id] = std::move(fn);
  return id;
}

void CAppUnitTimers::Cancel(TimerId id) {
  if (m_pending.erase(id) != 0) plat::KillThreadTimer(id);
}

void CAppUnitTimers::Fire(TimerId id) {
  plat::KillThreadTimer(id);
  auto it = m_pending.find(id);
  if (it == m_pending.end()) return;
  // Moved out and erased first, so fn can start or cancel timers itself.
  std::function<void()> fn = std::move(it->second);
  m_pending.erase(it);
  if (fn) fn();
}
