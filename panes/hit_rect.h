#pragma once
// The pane elements' hit test of a client point against a rectangle: the
// left and top edges are inside, the right and bottom ones outside.
#include "platform/ui/wintypes.h"

inline bool InRect(const plat::RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}
