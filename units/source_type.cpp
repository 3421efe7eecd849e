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
