/*
 * Converts between the unit's 0.02322 s counts and clock times, in floating point except for the
 * whole seconds of UnitsToTime, which are taken in integers.
 */
#include "hdunit/play_time.h"

CPlayTime::CPlayTime(std::int32_t count) : m_nCount(count) {
  m_dSeconds = static_cast<double>(count) * hdtime::kSecondsPerUnit;
  // A negative count has no meaningful time; it reads as zero seconds
  // instead of wrapping into a huge unsigned figure.
  m_nWholeSeconds = m_dSeconds > 0.0 ? static_cast<std::uint32_t>(m_dSeconds) : 0U;
  m_nSecOfHour = m_nWholeSeconds % 3600;
  m_nSecOfMinute = m_nWholeSeconds % 60;
  m_nMinutes = m_nWholeSeconds / 60;
}

namespace hdtime {

std::uint32_t SecondsToUnits(std::uint32_t seconds, std::uint32_t* units) {
  // Truncation does not survive a round trip: 1 s becomes 43 units, which UnitsToTime reads as 0
  // whole seconds.
  const auto result = static_cast<std::uint32_t>(static_cast<double>(seconds) * kUnitsPerSecond);
  if (units != nullptr) *units = result;
  return result;
}

int UnitsToTime(std::uint32_t units, HdTime* time) {
  // Widened to 64 bits because the product passes 32 bits above 1,849,684 units.
  const auto whole = static_cast<std::uint32_t>(static_cast<std::uint64_t>(units) * 2322U / 100000U);
  const double left = static_cast<double>(units) - static_cast<double>(whole) * kUnitsPerSecond;
  time->remainder = static_cast<std::int32_t>(left);
  time->second = static_cast<std::int32_t>(whole % 60);
  time->minute = static_cast<std::int32_t>(whole / 60 % 60);
  time->hours = static_cast<std::int32_t>(whole / 3600);
  return whole >= 60000U ? 1 : 0;
}

}  // namespace hdtime
