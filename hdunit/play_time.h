#pragma once
// Play times of the hard-disk unit. The unit counts every play time (track
// lengths in its album database, elapsed and remaining times in its reports)
// in units of 0.02322 s; nothing else in the program counts in this unit.
#include <cstdint>

namespace hdtime {
// One unit in seconds, and units per second.
inline constexpr double kSecondsPerUnit = 0.02322;
inline constexpr double kUnitsPerSecond = 43.066322136089575;
}  // namespace hdtime

// A play time as the displays need it. A plain value, copied field by field.
class CPlayTime {
 public:
  CPlayTime() = default;
  // Seconds in floating point from the count, truncated once to whole seconds.
  explicit CPlayTime(std::int32_t count);
  virtual ~CPlayTime() = default;
  CPlayTime(const CPlayTime&) = default;
  CPlayTime& operator=(const CPlayTime&) = default;

  std::uint32_t m_nMinutes = 0;       // whole seconds / 60 (not limited to 59)
  std::uint32_t m_nSecOfMinute = 0;   // whole seconds % 60
  std::uint32_t m_nSecOfHour = 0;     // whole seconds % 3600
  std::int32_t m_nCount = 0;          // the play time in units, as given
  std::uint32_t m_nWholeSeconds = 0;  // count x 0.02322, truncated toward zero
  double m_dSeconds = 0.0;            // count x 0.02322, unrounded
};

// A number of units as a time: the units left over beyond the whole seconds,
// then second of minute, minute of hour and hours.
struct HdTime {
  std::int32_t remainder = 0;
  std::int32_t second = 0;
  std::int32_t minute = 0;
  std::int32_t hours = 0;
};

namespace hdtime {
// Whole seconds to units, truncated; also written to `units`.
std::uint32_t SecondsToUnits(std::uint32_t seconds, std::uint32_t* units);
// Units to a time, whole seconds taken in integers (x 2322 / 100000).
// 1 when the whole seconds are 60,000 or more, else 0.
int UnitsToTime(std::uint32_t units, HdTime* time);
}  // namespace hdtime
