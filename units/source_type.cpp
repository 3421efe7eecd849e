#include "units/source_type.h"

#include <ostream>

std::ostream& operator<<(std::ostream& out, FunctionSlot s) { return out << SlotNumber(s); }

std::ostream& operator<<(std::ostream& out, DisplayMode m) { return out << DisplayModeNumber(m); }

DisplayMode DisplayModeFromFlags(int kindWord) {
  if (kindWord & 0x1) return dispmode::kInfo;
  if (kindWord & 0x2) return dispmode::kFiles;
  if (kindWord & 0x8) return dispmode::kList;
  return dispmode::kDevice;
}
