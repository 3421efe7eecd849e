#include "units/source_type.h"

#include <ostream>

std::ostream& operator<<(std::ostream& out, FunctionSlot s) { return out << SlotNumber(s); }

int DisplayModeFromFlags(int kindWord) {
  if (kindWord & 0x1) return 3;
  if (kindWord & 0x2) return 1;
  if (kindWord & 0x8) return 2;
  return 0;
}
