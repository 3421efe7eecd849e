#pragma once
// One-pixel rules the skinned controls draw their own frames and cell
// separators with.
#include "platform/ui/gdi.h"

namespace rulelines {

// A horizontal rule from left up to (not including) right on row y.
inline void HLine(plat::Dc& dc, int left, int right, int y, plat::COLORREF c) {
  if (right > left) dc.FillSolidRect(plat::RECT{left, y, right, y + 1}, c);
}

}  // namespace rulelines
