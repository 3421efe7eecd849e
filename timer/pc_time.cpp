/*
 * Asks the installed source for the time, or converts the system clock when none is set.
 */
#include "timer/pc_time.h"

#include <ctime>

namespace timer {

namespace {
// Constructed on first call, so other files' static initializers can use it.
std::function<PcTime()>& Source() {
  static std::function<PcTime()> source;
  return source;
}
}  // namespace

PcTime GetPcTime() {
  if (Source()) return Source()();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_wday, local.tm_hour, local.tm_min};
}

void SetPcTimeSource(std::function<PcTime()> source) { Source() = std::move(source); }

}  // namespace timer
