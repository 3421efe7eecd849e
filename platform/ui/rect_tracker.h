#pragma once
// A rectangle that follows the mouse: from a press, the rectangle moves with
// the mouse until the left button is released. The window keeps the mouse
// meanwhile; the owner may draw the rectangle at each step.
//
// User-interface thread only.
#include <functional>

#include "platform/ui/wintypes.h"

namespace plat {

class RectTracker {
 public:
  explicit RectTracker(const RECT& rc) : m_rect(rc) {}

  // Pumps messages until the left button is up (or the window is gone),
  // moving the rectangle by the mouse's way from start (client points of
  // hwnd); onMove sees the rectangle after each move. True when it ended
  // somewhere else than it began.
  bool Track(HWND hwnd, POINT start, const std::function<void(const RECT&)>& onMove = {});
  const RECT& Rect() const { return m_rect; }

 private:
  RECT m_rect;
};

}  // namespace plat
