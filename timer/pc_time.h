#pragma once
// The PC's local time of day for the clock dialog's "Get PC TIME": the
// system's local time, or what a test installs.
#include <functional>

namespace timer {

struct PcTime {
  int weekday = 0;  // 0 Sunday
  int hour = 0;
  int minute = 0;
};

PcTime GetPcTime();
// Replaces the source (an empty function restores the system's time).
void SetPcTimeSource(std::function<PcTime()> source);

}  // namespace timer
