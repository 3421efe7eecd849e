// The progress bar control.
#include "platform/ui/progress_bar.h"

#include <algorithm>
#include <utility>

#include "platform/ui/gdi.h"

namespace plat {

bool ProgressBar::Create(DWORD style, const RECT& rc, HWND parent, UINT id) {
  return CreateEx(0, "", style | WS_CHILD, rc.left, rc.top, rc.Width(), rc.Height(), parent, id);
}

int ProgressBar::Move(int pos) {
  const int old = pos_;
  // An empty or reversed range pins the position to the low end, which also keeps std::clamp from
  // getting bounds in the wrong order, where its behaviour is undefined.
  pos_ = high_ > low_ ? std::clamp(pos, low_, high_) : low_;
  if (pos_ != old && GetSafeHwnd()) InvalidateRect(this, nullptr, true);
  return old;
}

void ProgressBar::Paint() {
  PaintDc dc(this);
  RECT rc;
  GetClientRect(this, &rc);
  dc.FillSolidRect(rc, RGB(128, 128, 128));
  const RECT well{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
  dc.FillSolidRect(well, RGB(240, 240, 240));
  if (high_ <= low_ || pos_ <= low_) return;
  const long long span = high_ - low_;
  // Multiplying before dividing keeps the fraction, in 64 bits against overflow: a well 200 wide
  // at position 25 of 0 to 100 fills 50 pixels.
  const int width = static_cast<int>((static_cast<long long>(well.Width()) * (pos_ - low_)) / span);
  dc.FillSolidRect(RECT{well.left, well.top, well.left + width, well.bottom}, RGB(0, 120, 215));
}

LRESULT ProgressBar::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case PBM_SETRANGE: {
      const LRESULT old = MAKELPARAM(low_, high_);
      low_ = LOWORD(static_cast<std::uintptr_t>(lParam));
      high_ = HIWORD(static_cast<std::uintptr_t>(lParam));
      // Pulls the position into the new range: 80 becomes 50 when the range shrinks to 0 to 50.
      Move(pos_);
      // The filled width depends on the range too, so it is repainted even when the position
      // stayed.
      if (GetSafeHwnd()) InvalidateRect(this, nullptr, true);
      return old;
    }
    case PBM_SETPOS:
      return Move(static_cast<int>(wParam));
    case PBM_DELTAPOS:
      return Move(pos_ + static_cast<int>(wParam));
    case PBM_SETSTEP:
      return std::exchange(step_, static_cast<int>(wParam));
    case PBM_STEPIT: {
      int next = pos_ + step_;
      // The overshoot carries over: from 95 in 0 to 100, a step of 10 gives 5. Landing exactly on
      // the high end stays there.
      if (next > high_) next = low_ + (next - high_);
      return Move(next);
    }
    case PBM_GETPOS:
      return pos_;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    default:
      return Control::WindowProc(msg, wParam, lParam);
  }
}

}  // namespace plat
