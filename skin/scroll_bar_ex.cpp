/*
 * Runs a vertical scroll bar in a child window of its own, which receives its messages directly in
 * WindowProc. The geometry is in client coordinates starting at 0,0 and is computed again whenever
 * position, range, page or size changes. A button press sets a mode that the following moves,
 * timer ticks and release act on. Between presses, the pointer entering or leaving decides the
 * arrows' look, the capture and the keyboard focus. Nothing here reports a new position to the
 * parent.
 */
#include "skin/scroll_bar_ex.h"

#include <algorithm>
#include <cstdint>

#include "platform/ui/resources.h"

using namespace plat;
using namespace scrollbar;

CScrollBarEx::CScrollBarEx() = default;

// Destroying the window here, while the object is still a CScrollBarEx, lets the last messages
// reach this class's WindowProc.
CScrollBarEx::~CScrollBarEx() { DestroyWindow(); }

// Gives an empty rectangle before the window exists, so setters called before Create lay the bar
// out at zero size.
RECT CScrollBarEx::ClientRect() const {
  RECT rc{};
  if (GetSafeHwnd()) GetClientRect(GetSafeHwnd(), &rc);
  return rc;
}

void CScrollBarEx::ComputeGeometry(int width, int height) {
  m_geo = Layout(RECT{0, 0, width, height}, CurrentRange(), 0);
}

bool CScrollBarEx::Create(RECT rect, Window* parent, COLORREF base, int flags) {
  ResetState(base);
  if (flags & 1) return false;
  // Taken from the requested rectangle because there is no client area to ask yet; the geometry is
  // then ready for the first paint.
  ComputeGeometry(rect.Width(), rect.Height());
  if (!CreateEx(0, "ScrollBarEx", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.Width(),
                rect.Height(), parent ? parent->GetSafeHwnd() : nullptr, kControlId))
    return false;
  m_bBusy = false;
  m_bSecond = false;
  return true;
}

int CScrollBarEx::SetPos(int position, bool redraw) {
  if (position < m_nMin || position > m_nMax) return 0;
  const int old = m_nPos;
  m_nPos = position;
  const RECT rc = ClientRect();
  ComputeGeometry(rc.Width(), rc.Height());
  if (redraw) Redraw(4);
  return old;
}

void CScrollBarEx::SetRange(int minimum, int rangeEnd, bool redraw) {
  StoreRange(minimum, rangeEnd);
  const RECT rc = ClientRect();
  ComputeGeometry(rc.Width(), rc.Height());
  if (redraw) Redraw(4);
}

void CScrollBarEx::SetPage(int page) {
  m_nPage = page;
  const RECT rc = ClientRect();
  ComputeGeometry(rc.Width(), rc.Height());
}

void CScrollBarEx::SetBarRect(RECT rect, bool redraw) {
  // Uses the new size directly, since the client area still has the old one until MoveWindow has
  // run.
  ComputeGeometry(rect.Width(), rect.Height());
  if (GetSafeHwnd()) MoveWindow(GetSafeHwnd(), rect.left, rect.top, rect.Width(), rect.Height(), redraw);
  if (redraw) Redraw(4);
}

void CScrollBarEx::DrawPart(Dc& dc, int part) {
  const RECT bar = ClientRect();
  if (part == 1 || part == 4) DrawArrow(dc, m_geo.up, m_icoUp, m_geo.upIcon, m_nUpState, m_crBase, m_shades);
  if (part == 3 || part == 4) DrawTrack(dc, bar, m_geo, m_crBase, m_shades);
  if (part == 2 || part == 4)
    DrawArrow(dc, m_geo.down, m_icoDown, m_geo.downIcon, m_nDownState, m_crBase, m_shades);
}

void CScrollBarEx::Redraw(int part) {
  if (!GetSafeHwnd()) return;
  ClientDc dc(GetSafeHwnd());
  DrawPart(dc, part);
}

bool CScrollBarEx::Step(int kind) {
  bool moved = false;
  // Page steps use kPageRows, not the page stored by SetPage, which here affects only the layout.
  if (!StepPos(kind, kPageRows, &moved)) return false;
  if (!moved) return true;
  const RECT rc = ClientRect();
  ComputeGeometry(rc.Width(), rc.Height());
  Redraw(3);
  return true;
}

void CScrollBarEx::SetArrowState(bool up, int state) {
  int& cur = up ? m_nUpState : m_nDownState;
  if (cur == state) return;
  cur = state;
  Redraw(up ? 1 : 2);
}

void CScrollBarEx::OnButtonDown(POINT p) {
  int mode = kPressNone;
  if (PtInRect(m_geo.up, p)) {
    mode = kPressUp;
    m_nUpState = kPressed;
    Redraw(1);
  } else if (PtInRect(m_geo.down, p)) {
    mode = kPressDown;
    m_nDownState = kPressed;
    Redraw(2);
  } else if (InTrackAbove(p)) {
    mode = kPressPageUp;
  } else if (InTrackBelow(p)) {
    mode = kPressPageDown;
  } else if (PtInRect(m_geo.thumb, p)) {
    m_nPressMode = kPressThumb;
    m_nPressed = 1;
    // A thumb press makes no step and starts no timer; the bar then moves only with the mouse.
    SetCapture(this);
    m_ptLastDrag = p;
    return;
  }
  if (mode == kPressNone) return;
  m_nPressMode = mode;
  m_nPressed = 1;
  SetCapture(this);
  // The press mode is passed as the step kind, so the arrow and page values of the kPress and
  // kStep constants have to stay equal.
  Step(mode);
  SetTimer(this, kRepeatTimer, 100);
}

void CScrollBarEx::OnButtonUp(POINT p) {
  switch (m_nPressMode) {
    case kPressUp:
    case kPressDown: {
      const bool up = m_nPressMode == kPressUp;
      KillTimer(this, kRepeatTimer);
      (up ? m_nUpState : m_nDownState) = PtInRect(up ? m_geo.up : m_geo.down, p) ? kRaised : kFlat;
      Redraw(up ? 1 : 2);
      break;
    }
    case kPressPageUp:
    case kPressPageDown:
      KillTimer(this, kRepeatTimer);
      break;
    case kPressThumb:
      ReleaseCapture();
      break;
    default:
      break;
  }
  m_nPressMode = kPressNone;
  m_nPressed = 0;
}

void CScrollBarEx::OnMove(POINT p) {
  switch (m_nPressMode) {
    case kPressNone: {
      HWND top = GetTopLevel(this);
      // Hovering counts only while the bar's top-level window is active; otherwise passing over
      // the bar would pull the focus into a background window.
      if (!top || GetActiveWindow() != top) break;
      if (PtInRect(ClientRect(), p)) {
        SetArrowState(true, kRaised);
        SetArrowState(false, kRaised);
        // With the capture held, moves outside the bar still arrive here, which is how the branch
        // below learns that the pointer has left.
        if (GetCapture() != this) SetCapture(this);
        HWND focus = GetFocus();
        // Windows sends wheel messages to the focused window, so the bar takes the focus while the
        // pointer is over it and remembers who had it.
        if (focus != this) {
          m_hPrevFocus = focus;
          SetFocus(this);
        }
      } else {
        SetArrowState(true, kFlat);
        SetArrowState(false, kFlat);
        if (GetCapture() == this) ReleaseCapture();
        // The focus goes back only if the bar still has it and the remembered window still exists,
        // as it may have been destroyed during the hover.
        if (GetFocus() == this && m_hPrevFocus && plat::IsWindow(m_hPrevFocus)) SetFocus(m_hPrevFocus);
        m_hPrevFocus = nullptr;
      }
      break;
    }
    case kPressUp:
    case kPressDown: {
      const bool up = m_nPressMode == kPressUp;
      SetArrowState(up, PtInRect(up ? m_geo.up : m_geo.down, p) ? kPressed : kRaised);
      break;
    }
    case kPressThumb: {
      // Leaving the drag zone keeps the old drag point, so the next move inside it covers the
      // whole distance since then.
      if (!PtInRect(m_geo.dragZone, p)) break;
      ClientDc dc(this);
      if (DragThumb(dc, p.y - m_ptLastDrag.y) != 0) Step(kStepThumb);
      m_ptLastDrag = p;
      break;
    }
    default:
      break;
  }
}

void CScrollBarEx::OnRepeat(UINT_PTR id) {
  KillTimer(this, id);
  // Returning after the kill leaves the timer off, so a tick that arrives after the release ends
  // the repeat by itself.
  if (!IsRepeatingPress()) return;
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(this, &p);
  // The timer is set again even when there is no step to make, so a held button can go on
  // scrolling at a later tick.
  if (const int kind = RepeatStep(p)) Step(kind);
  SetTimer(this, kRepeatTimer, 100);
}

void CScrollBarEx::OnMouseWheel(UINT, int delta, int, int) {
  if (m_bBusy) return;
  Step(static_cast<std::int16_t>(delta) > 0 ? kStepTwoUp : kStepTwoDown);
}

LRESULT CScrollBarEx::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PaintDc dc(this);
      DrawPart(dc, 4);
      return 0;
    }
    case WM_ERASEBKGND:
      // Reports the background as erased, which keeps Windows from clearing it before WM_PAINT
      // draws all parts and so avoids flicker.
      return 1;
    case WM_LBUTTONDOWN:
      if (m_bBusy) return 0;
      OnButtonDown(PointFromLParam(lParam));
      // A press that hit a part is finished here; one that hit none goes on to the base window
      // procedure.
      if (m_nPressMode != kPressNone) return 0;
      break;
    case WM_LBUTTONUP:
      if (m_bBusy) return 0;
      OnButtonUp(PointFromLParam(lParam));
      break;
    case WM_LBUTTONDBLCLK:
      return 0;
    case WM_MOUSEMOVE:
      if (m_bBusy) return 0;
      OnMove(PointFromLParam(lParam));
      break;
    case WM_TIMER:
      OnRepeat(wParam);
      return 0;
    case WM_MOUSEWHEEL: {
      // Wheel messages carry screen coordinates, unlike the button and move messages, so the point
      // is converted first.
      POINT p = PointFromLParam(lParam);
      ScreenToClient(this, &p);
      OnMouseWheel(GET_KEYSTATE_WPARAM(wParam), GET_WHEEL_DELTA_WPARAM(wParam), p.x, p.y);
      break;
    }
    case WM_SETCURSOR:
      if (m_bBusy) SetCursor(LoadCursor(IDC_WAIT));
      return 1;
    default:
      break;
  }
  return Window::WindowProc(msg, wParam, lParam);
}
