#pragma once
// Small helpers of the main bar tests.
#include <string>

#include "platform/core/codepage.h"
#include "platform/ui/gdi.h"
#include "sim/profile.h"
#include "tests/mainbar/mainbar_rig.h"

namespace mbtest {

// Where screenshots and homes go (the test program's build folder).
std::string OutPath(const std::string& name);

inline std::string OutDir() { return TAVREL_TEST_OUT_DIR; }

inline sim::Profile Profile(const char* name) { return sim::Profile::Named(name); }

// Whether any pixel of the rectangle differs from the colour (text drawn).
inline bool HasInk(const plat::Bitmap& b, const plat::RECT& r, plat::COLORREF ground) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (b.GetPixel(x, y) != ground) return true;
  return false;
}

}  // namespace mbtest
