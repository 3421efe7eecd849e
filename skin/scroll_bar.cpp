/*
 * Turns the mouse, wheel and timer messages passed on by the owner window into scroll steps of a
 * bar that has no window of its own. A press stores a mode, and the later move, timer and release
 * handlers act on that mode until the release or EndPress clears it. A step changes the position,
 * lays out the thumb again and paints the track. The list variant adds row drawing and a broadcast
 * to each step. Init comes first, since it supplies the owner, rectangle and colours the rest
 * relies on.
 */
#include "skin/scroll_bar.h"

#include <algorithm>
#include <cstdint>

#include "platform/ui/resources.h"
#include "skin/scroll_list.h"
#include "skin/skin_context.h"
#include "units/update_hint.h"

using namespace plat;
using namespace scrollbar;

CScrollBarBase::CScrollBarBase(Window* owner, Dc* backBuffer) : CDrawElement(owner, backBuffer) {}

CScrollBarBase::~CScrollBarBase() = default;

void CScrollBarBase::Draw(Dc& dc) { CDrawElement::Draw(dc); }

void CScrollBarBase::Paint(Dc&) {}

void CScrollBarBase::BlitAll() { CDrawElement::BlitRect(m_rcBar); }

void CScrollBarBase::NotifyScroll(int) {}

// With flags bit 0 set, the owner and rectangle are stored but nothing is laid out or drawn, and
// the disabled and suppress flags keep their values.
bool CScrollBarBase::Init(RECT bar, Window* owner, COLORREF base, int flags) {
  ResetState(base);
  m_nRepeat = 0;
  m_pOwnerWnd = owner;
  m_rcBar = bar;
  if (flags & 1) return false;
  ComputeThumb(m_rcBar);
  Redraw(4);
  m_bDisabled = false;
  m_bSuppress = false;
  return true;
}

void CScrollBarBase::ComputeThumb(RECT bar) { m_geo = Layout(bar, CurrentRange(), kMinThumb); }

// This bypasses Step, so a list bar neither redraws its rows nor sends the scroll hint; the caller
// has to refresh the list itself.
int CScrollBarBase::SetPos(int position, bool redraw) {
  if (position < m_nMin || position > m_nMax) return 0;
  const int old = m_nPos;
  m_nPos = position;
  ComputeThumb(m_rcBar);
  if (redraw) Redraw(4);
  return old;
}

void CScrollBarBase::SetRange(int minimum, int rangeEnd, bool redraw) {
  StoreRange(minimum, rangeEnd);
  ComputeThumb(m_rcBar);
  if (redraw) Redraw(4);
}

// Lays out the thumb without painting it, so the new size shows at the next redraw.
void CScrollBarBase::SetPage(int page) {
  m_nPage = page;
  ComputeThumb(m_rcBar);
}

void CScrollBarBase::SetBarRect(RECT bar, bool redraw) {
  ComputeThumb(bar);
  m_rcBar = bar;
  if (redraw) Redraw(4);
}

void CScrollBarBase::DrawPart(Dc& dc, int part) {
  if (part == 1 || part == 4) DrawArrow(dc, m_geo.up, m_icoUp, m_geo.upIcon, m_nUpState, m_crBase, m_shades);
  if (part == 3 || part == 4) DrawTrack(dc, m_rcBar, m_geo, m_crBase, m_shades);
  if (part == 2 || part == 4)
    DrawArrow(dc, m_geo.down, m_icoDown, m_geo.downIcon, m_nDownState, m_crBase, m_shades);
}

// Without a DC nothing is painted, but the state and layout stay changed and a later redraw shows
// them.
void CScrollBarBase::Redraw(int part) {
  Dc* dc = GetDrawDC();
  if (!dc) return;
  DrawPart(*dc, part);
  EndDraw(dc);
}

bool CScrollBarBase::Step(int kind) {
  bool moved = false;
  if (!StepPos(kind, m_nPage, &moved)) return false;
  // True without a move skips layout and painting here, yet a list bar still redraws its rows on
  // that result.
  if (!moved) return true;
  ComputeThumb(m_rcBar);
  Redraw(3);
  return true;
}

POINT CScrollBarBase::CursorInOwner() const {
  POINT p;
  GetCursorPos(&p);
  if (HWND h = OwnerWindow()) ScreenToClient(h, &p);
  return p;
}

void CScrollBarBase::StartRepeat(UINT_PTR id) {
  if (HWND h = OwnerWindow()) SetTimer(h, id, kBarRepeatMs);
  m_nRepeat = 1;
}

void CScrollBarBase::StopRepeat(UINT_PTR id) {
  if (HWND h = OwnerWindow()) KillTimer(h, id);
  m_nRepeat = 0;
}

// An unchanged state returns early, so moving the mouse within the bar does not repaint the arrows
// on every message.
void CScrollBarBase::SetArrowState(bool up, int state) {
  int& cur = up ? m_nUpState : m_nDownState;
  if (cur == state) return;
  cur = state;
  Redraw(up ? 1 : 2);
}

void CScrollBarBase::OnLButtonDown(UINT, int x, int y) {
  const POINT p{x, y};
  if (m_bDisabled || !PtInRect(m_rcBar, p)) return;
  m_nPressMode = kPressNone;
  if (PtInRect(m_geo.up, p) || PtInRect(m_geo.down, p)) {
    const bool up = PtInRect(m_geo.up, p);
    m_nPressMode = up ? kPressUp : kPressDown;
    m_nPressed = 1;
    if (up) m_nUpState = kPressed;
    else m_nDownState = kPressed;
    Redraw(up ? 1 : 2);
    if (HWND h = OwnerWindow()) SetCapture(h);
    // The first step comes at once and the timer starts after it, so a held arrow steps at the
    // press and again from about 100 ms later.
    Step(up ? kStepLineUp : kStepLineDown);
    StartRepeat(kTimerBarRepeat);
  } else if (PtInRect(m_geo.thumb, p)) {
    m_nPressMode = kPressThumb;
    m_nPressed = 1;
    if (HWND h = OwnerWindow()) SetCapture(h);
    m_ptLastDrag = p;
  } else if (InTrackAbove(p)) {
    m_nPressMode = kPressPageUp;
    m_nPressed = 1;
    Step(kStepPageUp);
    StartRepeat(kTimerBarRepeat);
  } else if (InTrackBelow(p)) {
    m_nPressMode = kPressPageDown;
    m_nPressed = 1;
    Step(kStepPageDown);
    StartRepeat(kTimerBarRepeat);
  }
}

void CScrollBarBase::OnLButtonUp(UINT, int x, int y) {
  if (m_bDisabled) return;
  const POINT p{x, y};
  switch (m_nPressMode) {
    case kPressUp:
    case kPressDown: {
      const bool up = m_nPressMode == kPressUp;
      m_nPressMode = kPressNone;
      StopRepeat(kTimerBarRepeat);
      const bool on = PtInRect(up ? m_geo.up : m_geo.down, p);
      (up ? m_nUpState : m_nDownState) = on ? kRaised : kFlat;
      Redraw(up ? 1 : 2);
      break;
    }
    case kPressPageUp:
    case kPressPageDown:
      m_nPressMode = kPressNone;
      StopRepeat(kTimerBarRepeat);
      break;
    case kPressThumb:
      m_nPressMode = kPressNone;
      ReleaseCapture();
      break;
    default:
      break;
  }
  m_nPressed = 0;
}

void CScrollBarBase::EndPress() {
  if (m_nPressed == 0 && m_nPressMode == kPressNone) return;
  // Must be read before the mode is cleared. Arrow and thumb presses take the capture in
  // OnLButtonDown, page presses do not, and the GetCapture test below leaves another window's
  // capture alone.
  const bool captured = m_nPressMode == kPressUp || m_nPressMode == kPressDown || m_nPressMode == kPressThumb;
  // m_nRepeat says that a timer runs but not which one, so all three ids are killed.
  if (m_nRepeat)
    for (UINT_PTR id : {kTimerBarRepeat, kTimerPageRepeatUp, kTimerPageRepeatDown}) StopRepeat(id);
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; a handler that called
  // back into the bar would find no press left.
  m_nPressMode = kPressNone;
  m_nPressed = 0;
  HWND owner = OwnerWindow();
  if (captured && owner != nullptr && GetCapture() == owner) ReleaseCapture();
  SetArrowState(true, kFlat);
  SetArrowState(false, kFlat);
}

void CScrollBarBase::OnMouseMove(UINT, int x, int y) {
  if (m_bDisabled) return;
  const POINT p{x, y};
  switch (m_nPressMode) {
    case kPressNone: {
      const int state = PtInRect(m_rcBar, p) ? kRaised : kFlat;
      SetArrowState(true, state);
      SetArrowState(false, state);
      break;
    }
    case kPressUp:
    case kPressDown: {
      const bool up = m_nPressMode == kPressUp;
      SetArrowState(up, PtInRect(up ? m_geo.up : m_geo.down, p) ? kPressed : kRaised);
      break;
    }
    case kPressThumb: {
      // Outside the drag zone the last drag point is kept, so the thumb waits and catches up on
      // return: with the last point at y 50, coming back at y 80 drags by 30.
      if (!PtInRect(m_geo.dragZone, p)) break;
      Dc* dc = GetDrawDC();
      if (!dc) break;
      if (const int change = DragThumb(*dc, y - m_ptLastDrag.y); change != 0) {
        // On a list bar this sends the hint before Step redraws the rows.
        NotifyScroll(change);
        Step(kStepThumb);
      }
      m_ptLastDrag = p;
      EndDraw(dc);
      break;
    }
    default:
      break;
  }
}

void CScrollBarBase::OnMouseWheel(UINT, int delta, int, int) {
  if (m_bDisabled) return;
  // The cast restores the sign of a 16-bit delta held in a wider int: 65416 becomes -120 and
  // scrolls down.
  Step(static_cast<std::int16_t>(delta) > 0 ? kStepTwoUp : kStepTwoDown);
}

void CScrollBarBase::OnTimer(UINT_PTR id) {
  HWND owner = OwnerWindow();
  if (id == kTimerPageRepeatUp || id == kTimerPageRepeatDown) {
    // KillTimer does not remove a WM_TIMER that is already queued; such a late tick finds the flag
    // cleared and is dropped.
    if (!m_nRepeat) return;
    StopRepeat(id);
    Step(id == kTimerPageRepeatUp ? kStepPageUp : kStepPageDown);
    StartRepeat(id);
    return;
  }
  if (id == kTimerBarRepeat) {
    if (!m_nRepeat) return;
    // The timer is off during the step, so the next 100 ms count from its end and a slow list
    // redraw cannot be overtaken by ticks.
    StopRepeat(kTimerBarRepeat);
    // A kind of 0 skips the step but the timer starts again, so a held press can resume on a later
    // tick.
    if (const int kind = RepeatStep(CursorInOwner())) Step(kind);
    StartRepeat(kTimerBarRepeat);
    return;
  }
  if (id == kTimerDragScrollUp || id == kTimerDragScrollDown) {
    const bool up = id == kTimerDragScrollUp;
    if (owner) KillTimer(owner, id);
    // Each tick re-arms the timer only while there is room. With minimum 0 and position 2, two
    // ticks step to 1 and 0, and the third posts the end command and leaves the timer off.
    if (up ? m_nPos > m_nMin : m_nPos < m_nMax) {
      if (owner) SetTimer(owner, id, kBarRepeatMs);
      Step(up ? kStepLineUp : kStepLineDown);
    } else if (owner) {
      PostMessage(owner, WM_COMMAND, kCmdDragScrollEnd, 0);
    }
  }
}

// Ticks of this timer page up without asking where the cursor is, unlike kTimerBarRepeat, so the
// repeat lasts until it is stopped.
void CScrollBarBase::StartPageRepeatUp() {
  m_nPressMode = kPressPageUp;
  m_nPressed = 1;
  Step(kStepPageUp);
  StartRepeat(kTimerPageRepeatUp);
}

void CScrollBarBase::StopPageRepeatUp() {
  m_nPressMode = kPressNone;
  StopRepeat(kTimerPageRepeatUp);
}

void CScrollBarBase::StartPageRepeatDown() {
  m_nPressMode = kPressPageDown;
  m_nPressed = 1;
  Step(kStepPageDown);
  StartRepeat(kTimerPageRepeatDown);
}

void CScrollBarBase::StopPageRepeatDown() {
  m_nPressMode = kPressNone;
  StopRepeat(kTimerPageRepeatDown);
}

// ------------------------------------------------------------ list bar

CListScrollBar::CListScrollBar(CScrollList* list, Window* owner, Dc* backBuffer)
    : CScrollBarBase(owner, backBuffer), m_pList(list) {}

bool CListScrollBar::Step(int kind) {
  const int before = m_nPos;
  if (!CScrollBarBase::Step(kind)) return false;
  // While suppressed the position and the bar have already moved, but the rows and the hint are
  // left out.
  if (m_bSuppress) return true;
  Dc* dc = GetDrawDC();
  if (dc) {
    if (m_pList) m_pList->RedrawRows(*dc);
    // With a back buffer the copy goes through BlitList, which can leave out the spared rectangle.
    if (GetBackBuffer()) BlitList();
    else EndDraw(dc);
  }
  // The change is signed: from row 5, a line down sends 1 and a line up sends -1.
  NotifyScroll(m_nPos - before);
  return true;
}

void CListScrollBar::BlitList() {
  if (IsRectEmpty(m_rcSpared)) {
    CDrawElement::BlitRect(m_rcList);
    return;
  }
  RECT inner;
  // Only the part of the spared rectangle inside the list counts: a list spanning y 0 to 100 and a
  // spared box from 90 to 120 leave out 90 to 100. Without an overlap the whole list is copied.
  if (!IntersectRect(&inner, m_rcList, m_rcSpared)) {
    CDrawElement::BlitRect(m_rcList);
    return;
  }
  BlitFrame(m_rcList, inner);
}

void CListScrollBar::NotifyScroll(int change) {
  CSkinContext::Broadcast(CUpdateHint(hint::kCategoryAll, kHintListScrolled, change, m_nTag));
}
