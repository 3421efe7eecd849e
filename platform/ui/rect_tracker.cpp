/*
 * Moves a rectangle along with the cursor, and separately draws a frame on the screen from up to
 * four thin windows. Tracking pumps messages in a loop of its own and reports each new position
 * through the callback. The frame creates its windows when first needed, then moves, shows and
 * hides the same ones.
 */
#include "platform/ui/rect_tracker.h"

#include <chrono>

#include "platform/ui/app.h"
#include "platform/ui/window.h"

namespace plat {

// `start` is in client coordinates of `hwnd`. The result is true only when the window survived and
// the rectangle ended away from where it began; m_rect keeps the last position either way.
bool RectTracker::Track(HWND hwnd, POINT start, const std::function<void(const RECT&)>& onMove) {
  const RECT begin = m_rect;
  SetCapture(hwnd);
  auto follow = [&] {
    POINT cur{};
    GetCursorPos(&cur);
    ScreenToClient(hwnd, &cur);
    // The offset is taken from the starting rectangle, not the last step, so errors cannot add up:
    // from start (10, 10) to cursor (25, 4) every position is begin shifted by +15, -6.
    const RECT moved{begin.left + cur.x - start.x, begin.top + cur.y - start.y, begin.right + cur.x - start.x,
                     begin.bottom + cur.y - start.y};
    if (moved == m_rect) return;
    m_rect = moved;
    if (onMove) onMove(m_rect);
  };
  while (PumpOneMessage(std::chrono::milliseconds(5))) {
    // A message just handled may have destroyed the window.
    if (!IsWindow(hwnd)) return false;
    follow();
  }
  if (!IsWindow(hwnd)) return false;
  // Picks up cursor travel since the last turn of the loop, so the final position counts.
  follow();
  // Another window may have taken the capture meanwhile; it is then left alone.
  if (GetCapture() == hwnd) ReleaseCapture();
  return !(m_rect == begin);
}

}  // namespace plat

// ============================================================ inverted frame

#include "platform/ui/gdi.h"
#include "platform/ui/ui_private.h"

namespace plat {

namespace {

// One edge: a grey dither that reads as an inverted line on any desktop.
class FrameEdge : public Window {
 public:
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case WM_PAINT: {
        PaintDc dc(this);
        RECT rc;
        GetClientRect(this, &rc);
        for (int y = rc.top; y < rc.bottom; ++y)
          for (int x = rc.left; x < rc.right; ++x)
            dc.SetPixel(x, y, ((x + y) & 1) != 0 ? RGB(0, 0, 0) : RGB(255, 255, 255));
        return 0;
      }
      case WM_NCHITTEST:
        return HTTRANSPARENT;
      default:
        return DefWindowProc(msg, wp, lp);
    }
  }
};

}  // namespace

InvertedFrame::InvertedFrame() = default;
InvertedFrame::~InvertedFrame() = default;

// Null for an index outside 0 to 3 and for an edge not created yet.
HWND InvertedFrame::GetEdgeWindow(int index) const {
  return index >= 0 && index < 4 && m_edges[static_cast<std::size_t>(index)]
             ? m_edges[static_cast<std::size_t>(index)]->GetSafeHwnd()
             : nullptr;
}

void InvertedFrame::Show(const RECT& screen, int edge) {
  edge = edge < 1 ? 1 : edge;
  std::array<RECT, 4> parts{};
  int count = 4;
  // With no room for an inside, one window covers the whole rectangle: at edge 3, a width or
  // height of 6 or less.
  if (screen.Width() <= 2 * edge || screen.Height() <= 2 * edge) {
    parts[0] = screen;
    count = 1;
  } else {
    parts[0] = RECT{screen.left, screen.top, screen.right, screen.top + edge};
    parts[1] = RECT{screen.left, screen.bottom - edge, screen.right, screen.bottom};
    // The sides run between the top and bottom strips, so no corner is covered twice: for a height
    // of 60 and edge 2, they span 2 to 58.
    parts[2] = RECT{screen.left, screen.top + edge, screen.left + edge, screen.bottom - edge};
    parts[3] = RECT{screen.right - edge, screen.top + edge, screen.right, screen.bottom - edge};
  }
  for (int i = 0; i < 4; ++i) {
    auto& w = m_edges[static_cast<std::size_t>(i)];
    if (i >= count) {
      // Edges left from an earlier, larger frame would otherwise stay on the screen.
      if (w && w->GetSafeHwnd()) ShowWindow(w.get(), SW_HIDE);
      continue;
    }
    const RECT& r = parts[static_cast<std::size_t>(i)];
    if (!w) {
      w = std::make_unique<FrameEdge>();
      if (!w->CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "", WS_POPUP, r.left, r.top, r.Width(), r.Height(),
                       nullptr)) {
        // An empty slot makes the next Show try again.
        w.reset();
        continue;
      }
      if (auto st = detail::StateOf(w.get()); st && st->widget) {
        // Set before the first showing, because Qt hides a widget whose window flags change.
        // Together with the attributes, they keep the frame from taking focus or mouse input.
        st->widget->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                   Qt::WindowTransparentForInput);
        st->widget->setAttribute(Qt::WA_ShowWithoutActivating);
        st->widget->setAttribute(Qt::WA_TransparentForMouseEvents);
      }
    }
    MoveWindow(w.get(), r.left, r.top, r.Width(), r.Height(), false);
    ShowWindow(w.get(), SW_SHOWNA);
    InvalidateRect(w->GetSafeHwnd(), nullptr, false);
  }
  m_rect = screen;
  m_bShown = true;
}

// The windows are kept for the next Show, and m_rect keeps the last frame.
void InvertedFrame::Hide() {
  for (auto& w : m_edges)
    if (w && w->GetSafeHwnd()) ShowWindow(w.get(), SW_HIDE);
  m_bShown = false;
}

}  // namespace plat
