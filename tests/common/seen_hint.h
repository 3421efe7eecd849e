#pragma once
// A hint as the test logs keep it: category, code and the first value (and
// the second), comparable and printable in expectations.
#include <ostream>

#include "units/update_hint.h"

namespace tavtest {

struct SeenHint {
  int category;
  HintCode code;
  int value;
  bool operator==(const SeenHint&) const = default;
};

struct SeenHint2 {
  int category;
  HintCode code;
  int value, value2;
  bool operator==(const SeenHint2&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const SeenHint& h) {
  return os << "(" << h.category << ", " << hint::Number(h.code) << ", " << h.value << ")";
}
inline std::ostream& operator<<(std::ostream& os, const SeenHint2& h) {
  return os << "(" << h.category << ", " << hint::Number(h.code) << ", " << h.value << ", " << h.value2 << ")";
}

}  // namespace tavtest
