/*
 * Writes slots and display modes to streams as plain numbers and picks a display mode from a
 * window-kind word; the first mode bit tested wins, so 0x3 gives kInfo.
 */
#include "units/source_type.h"

#include <ostream>

std::ostream& operator<<(std::ostream& out, FunctionSlot s) { return out << SlotNumber(s); }

std::ostream& operator<<(std::ostream& out, DisplayMode m) { return out << DisplayModeNumber(m); }

DisplayMode DisplayModeFromFlags(int kindWord) {
  const auto bits = static_cast<std::uint32_t>(kindWord);
  if (bits & dispflag::kModeInfo) return dispmode::kInfo;
  if (bits & dispflag::kModeFiles) return dispmode::kFiles;
  if (bits & dispflag::kModeList) return dispmode::kList;
  return dispmode::kDevice;
}
