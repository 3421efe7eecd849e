#include "units/source_type.h"

int GetSourceFunctionCode(int sourceType) {
  switch (sourceType) {
    case 0: return 1;
    case 14: return 2;
    case 2: return 6;
    case 9: return 10;
    case 10: return 11;
    case 13: return 13;
    case 19: return 15;
    case 20: return 16;
    case 21: return 17;
    default: return 3;
  }
}

bool IsDiscSource(int sourceType) {
  switch (sourceType) {
    case 0: case 1: case 9: case 10: case 13: case 14: case 20: return true;
    default: return false;
  }
}

int DisplayModeFromFlags(int kindWord) {
  if (kindWord & 0x1) return 3;
  if (kindWord & 0x2) return 1;
  if (kindWord & 0x8) return 2;
  return 0;
}
