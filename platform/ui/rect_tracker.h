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

#include <array>
#include <memory>

namespace plat {

class Window;

// An outline over the desktop that takes no input: the frame of a dragged
// selection or a splitter's line. Its edges are small top-most windows
// painted in a grey dither, so the desktop shows through the middle.
class InvertedFrame {
 public:
  InvertedFrame();
  ~InvertedFrame();
  InvertedFrame(const InvertedFrame&) = delete;
  InvertedFrame& operator=(const InvertedFrame&) = delete;

  // Shows the outline of a screen rectangle with edges of the given width
  // (a rectangle narrower than two edges shows as one filled bar).
  void Show(const RECT& screen, int edge = 1);
  void Hide();
  bool IsShown() const { return m_bShown; }
  const RECT& GetRect() const { return m_rect; }
  // The edge windows (tests look at them).
  HWND GetEdgeWindow(int index) const;

 private:
  std::array<std::unique_ptr<Window>, 4> m_edges;
  RECT m_rect{};
  bool m_bShown = false;
};

}  // namespace plat
