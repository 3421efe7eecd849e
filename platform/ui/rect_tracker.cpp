#include "platform/ui/rect_tracker.h"

#include <chrono>

#include "platform/ui/app.h"
#include "platform/ui/window.h"

namespace plat {

bool RectTracker::Track(HWND hwnd, POINT start, const std::function<void(const RECT&)>& onMove) {
  const RECT begin = m_rect;
  SetCapture(hwnd);
  auto follow = [&] {
    POINT cur{};
    GetCursorPos(&cur);
    ScreenToClient(hwnd, &cur);
    const RECT moved{begin.left + cur.x - start.x, begin.top + cur.y - start.y, begin.right + cur.x - start.x,
                     begin.bottom + cur.y - start.y};
    if (moved == m_rect) return;
    m_rect = moved;
    if (onMove) onMove(m_rect);
  };
  while (PumpOneMessage(std::chrono::milliseconds(5))) {
    if (!IsWindow(hwnd)) return false;
    follow();
  }
  if (!IsWindow(hwnd)) return false;
  follow();
  if (GetCapture() == hwnd) ReleaseCapture();
  return !(m_rect == begin);
}

}  // namespace plat
