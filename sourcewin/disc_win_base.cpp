/*
 * Turns the frame's window messages into sizing, outline and view calls. WindowProc is the entry:
 * WM_CREATE builds the view through OnCreateFrame, and later handlers test m_pPaneView because the
 * frame can live without one. A size message goes to OnSize, which limits the width, moves the
 * view, plays a pending animation and then sets the region made of body and strip. m_nAnimation
 * and m_bMinimisedToTaskbar carry a request from an earlier call to a later size message.
 * IsTwoPaneWide, fed by the view class kept at creation, decides between one rounded body and two
 * joined panes.
 */
#include "sourcewin/disc_win_base.h"

#include <algorithm>

#include "app/api/app_host.h"
#include "app/part_registry.h"
#include "app/quenday_doc.h"
#include "platform/core/clock.h"
#include "platform/core/sync.h"
#include "sourcewin/sub_window_view.h"
#include "sourcewin/view_registry.h"
#include "units/source_type.h"
#include "units/system_unit.h"

using namespace plat;

namespace {

// A null host counts as not being in this mode, so MinimiseToTaskbar then takes its path with the
// temporary taskbar button.
bool NoConnected(const CAppObjects* host) { return host != nullptr && host->IsNoConnectedMode(); }

}  // namespace

CDiscWinBase::CDiscWinBase(CAppObjects* objects, CAppFrames* frames, int kindWord)
    : m_nWindowKind(kindWord), m_pObjects(objects), m_pFrames(frames) {}

CDiscWinBase::~CDiscWinBase() = default;

void CDiscWinBase::PostNcDestroy() {
  // The application forgets a frame that goes with its owner.
  CAppFrames* app = m_pFrames;
  if (app == nullptr) return;
  // Only a slot that still names this object is cleared, so another window registered there
  // meanwhile stays known.
  for (WindowKind kind : {WindowKind::kSourceWindow, WindowKind::kRecordingWindow})
    if (app->GetFrame(kind) == this) app->SetFrame(kind, nullptr);
}

// Without a view the frame reports itself hidden; with one, a non-zero flag comes back as 1.
int CDiscWinBase::IsHidden() const { return m_pPaneView != nullptr ? (m_pPaneView->m_bHidden != 0 ? 1 : 0) : 1; }

// The flag is kept in the view, so a call made before there is one has no effect.
void CDiscWinBase::SetHidden(int flag) {
  if (m_pPaneView != nullptr) m_pPaneView->m_bHidden = flag;
}

bool CDiscWinBase::IsViewBusy() const { return m_pPaneView != nullptr && m_pPaneView->IsBusy(); }

// The cast gives null both for a missing view and for one that does not implement
// CDubbingSidesApi, and either case answers kNoSourceType.
FunctionSlot CDiscWinBase::GetSourceSideType() const {
  const auto* sides = dynamic_cast<const CDubbingSidesApi*>(m_pPaneView);
  return sides != nullptr ? sides->GetSourceSideType() : kNoSourceType;
}

FunctionSlot CDiscWinBase::GetTargetSideType() const {
  const auto* sides = dynamic_cast<const CDubbingSidesApi*>(m_pPaneView);
  return sides != nullptr ? sides->GetTargetSideType() : kNoSourceType;
}

// ================================================================ creation

bool CDiscWinBase::PreCreateWindow(CreateStruct& cs) {
  // The style handed in is replaced outright, and of the extended style only the client edge can
  // remain until OnCreateFrame removes it.
  cs.style = WS_POPUP;
  cs.exStyle &= WS_EX_CLIENTEDGE;
  const int kind = GetWindowKind();
  // Other kinds keep the position and size they were given.
  if (kind != 1 && kind != 2) return true;
  RECT rc;
  CSubWindowView::LoadSubWindowRect(kind == 1 ? dispflag::kSourceWindow : 0, &rc);
  const int minWidth = kind == 2 ? CSubWindowView::kMinDubbingWidth : CSubWindowView::kMinSourceWidth;
  // A loaded rectangle that is too small grows to the right and downwards, so its top left corner
  // stays where it was.
  if (rc.Width() < minWidth) rc.right = rc.left + minWidth;
  if (rc.Height() < CSubWindowView::kMinHeight) rc.bottom = rc.top + CSubWindowView::kMinHeight;
  cs.x = rc.left;
  cs.y = rc.top;
  cs.cx = rc.Width();
  cs.cy = rc.Height();
  return true;
}

// Returns 0 on every path: when no view can be made the frame still exists, with m_pPaneView null.
int CDiscWinBase::OnCreateFrame() {
  // From here the object goes with its window.
  SetAutoDelete(true);
  const int kind = GetWindowKind();
  if (kind != 1 && kind != 2) return 0;
  const CQuendayDoc* doc = PaneDocument(m_pObjects);
  const CSystemUnit* unit = doc != nullptr ? doc->GetMainUnit() : nullptr;
  if (m_pObjects == nullptr) return 0;
  const CPartRegistry& parts = m_pObjects->Parts();
  // With no document or no main unit the choice is made as for a system without capabilities that
  // is not a DVD system.
  const ViewChoice choice = ChooseSubWindowView(parts, kind, unit != nullptr ? unit->GetCapabilities() : 0,
                                                unit != nullptr && unit->IsDvdSystem());
  CSubWindowView* view = NewSubWindowView(parts, choice.created);
  if (view == nullptr) return 0;
  RECT client;
  GetClientRect(this, &client);
  // Until CreateEx succeeds this function owns the view and must delete it; afterwards
  // SetAutoDelete ties the view to its own window.
  if (!view->CreateEx(0, choice.created, WS_CHILD, 0, 0, client.Width(), client.Height(), this, kViewId)) {
    delete view;
    return 0;
  }
  view->SetAutoDelete(true);
  m_pPaneView = view;
  // Kept for the frame's lifetime: only classes 1 to 3 can make IsTwoPaneWide true, and class 3
  // has its own minimum width.
  m_nViewClass = choice.viewClass;
  view->SetUp(m_nWindowKind, -1, kNoSourceType, 0);
  // Without the main bar the window stands on the taskbar itself.
  if (NoConnected(m_pObjects)) {
    SetWindowStyle(this, GetWindowStyle(this) | WS_POPUP);
    SetWindowExStyle(this, GetWindowExStyle(this) | WS_EX_APPWINDOW);
  }
  // Cleared before the windows are shown, so that a size message arriving then sets the outline
  // without animating.
  m_nAnimation = 0;
  ShowWindow(this, SW_SHOW);
  ShowWindow(view, SW_SHOW);
  SetWindowExStyle(this, GetWindowExStyle(this) & ~WS_EX_CLIENTEDGE);
  view->m_bHidden = 0;
  SetFocus(view);
  return 0;
}

// ================================================================== sizes

RECT CDiscWinBase::BodyRect(int cx, int cy) const {
  RECT body{0, 0, cx, cy};
  // This is the view's own strip constant, separate from the frame's kStripHeight that
  // MakeStripRegion uses; changing one does not move the other.
  if (m_pPaneView != nullptr && m_pPaneView->IsStatusStripShown()) body.bottom -= CSubWindowView::kStripHeight;
  return body;
}

// A true answer also means that the view exists, which BodyRegion and MakeStripRegion rely on when
// they ask it for pane rectangles.
bool CDiscWinBase::IsTwoPaneWide() const {
  return m_nViewClass >= 1 && m_nViewClass <= 3 && m_pPaneView != nullptr && m_pPaneView->IsWideLayout();
}

Region CDiscWinBase::BodyRegion(const RECT& body) const {
  if (!IsTwoPaneWide())
    return Region::RoundRect(body.left, body.top, body.right, body.bottom, kCornerEllipse, kCornerEllipse);
  // Panes 0 and 1 become rounded shapes and pane 2 a square-cornered one; the union of the three
  // is the body.
  const RECT left = m_pPaneView->GetPaneRect(0, body);
  const RECT right = m_pPaneView->GetPaneRect(1, body);
  const RECT middle = m_pPaneView->GetPaneRect(2, body);
  Region a = Region::RoundRect(left.left, left.top, left.right, left.bottom, kCornerEllipse, kCornerEllipse);
  Region b = Region::RoundRect(right.left, right.top, right.right, right.bottom, kCornerEllipse, kCornerEllipse);
  Region both;
  both.Combine(a, b, RGN_OR);
  Region out;
  out.Combine(both, Region::Rect(middle), RGN_OR);
  return out;
}

Region CDiscWinBase::MakeStripRegion(int cx, int cy) const {
  // The empty region adds nothing when MakeSkinRegion joins it to the body.
  if (m_pPaneView == nullptr || !m_pPaneView->IsStatusStripShown()) return Region();
  // For a client of 400 by 412 the strip runs from 4 to 396 across and from 372 to 412 down.
  RECT strip{kStripInset, cy - kStripHeight, cx - kStripInset, cy};
  // In the wide layout the rounded shape is pane 0 measured over the full client height, not over
  // the body that BodyRect has shortened.
  if (IsTwoPaneWide()) strip = m_pPaneView->GetPaneRect(0, RECT{0, 0, cx, cy});
  return Region::RoundRect(strip.left, strip.top, strip.right, strip.bottom, kCornerEllipse, kCornerEllipse);
}

Region CDiscWinBase::MakeSkinRegion(int cx, int cy) const {
  Region out;
  out.Combine(BodyRegion(BodyRect(cx, cy)), MakeStripRegion(cx, cy), RGN_OR);
  return out;
}

void CDiscWinBase::ApplySkinRegion(int cx, int cy) {
  // An empty size leaves the present outline in place.
  if (cx <= 0 || cy <= 0) return;
  const Region region = MakeSkinRegion(cx, cy);
  SetWindowRgn(this, &region, true);
}

// Plays the request in m_nAnimation, 1 to widen and 2 to narrow, within the size message that
// brought the new size.
void CDiscWinBase::AnimateWidthChange(int cx, int cy) {
  m_animationSteps.clear();
  // An empty size leaves the request pending for a later size message.
  if (cx <= 0 || cy <= 0) return;
  const RECT body = BodyRect(cx, cy);
  const Region strip = MakeStripRegion(cx, cy);
  const HWND self = this;
  auto step = [&](int left, int right, const RECT& paint) {
    const Region round = Region::RoundRect(left, body.top, right, body.bottom, kCornerEllipse, kCornerEllipse);
    Region shape;
    shape.Combine(round, strip, RGN_OR);
    // The region changes without a redraw; the fill that follows is what makes the step visible.
    SetWindowRgn(self, &shape, false);
    {
      ClientDc dc(self);
      dc.FillSolidRect(paint, kAnimationColour);
    }
    m_animationSteps.push_back(right);
    // Each step shows before the next.
    Event never(true, false);
    // Nothing sets this event, so the wait serves purely as the pause between steps.
    WaitPumping(never, kAnimationPauseMs);
  };
  const int middle = (body.left + body.right) / 2;
  if (m_nAnimation == 1) {
    // With a client 844 wide the middle is 422, so the right edge goes 427, 447 and so on to 827.
    // The last stretch up to 844 comes from ApplySkinRegion in OnSize.
    for (int right = middle + 5; right <= cx && plat::IsWindow(self); right += kAnimationStep)
      step(body.left, right, RECT{middle - 1, body.top, right, body.bottom});
  } else if (m_nAnimation == 2) {
    // Narrowing starts from the full body with its right half filled over.
    Region shape;
    shape.Combine(Region::RoundRect(body.left, body.top, body.right, body.bottom, kCornerEllipse, kCornerEllipse),
                  strip, RGN_OR);
    SetWindowRgn(self, &shape, false);
    {
      ClientDc dc(self);
      dc.FillSolidRect(RECT{middle, body.top, body.right, body.bottom}, kAnimationColour);
    }
    // For a body 800 wide the edge goes from 795 down to 415, and the recorded right edges, 15
    // further on, from 810 to 430.
    for (int edge = body.right - 5; edge >= body.Width() / 2 && plat::IsWindow(self); edge -= kAnimationStep)
      step(body.left, edge + kCornerEllipse, RECT{edge, body.top, edge, body.bottom});
  }
  m_nAnimation = 0;
}

void CDiscWinBase::OnSize(int type, int cx, int cy) {
  // 1.
  if (type == SIZE_MINIMIZED) return;
  // 2. Never wider than the work area.
  const RECT work = GetWorkArea();
  // The width is corrected and the rest is left to the size message that the correction brings. An
  // iconic window only gets its restored rectangle changed.
  if (cx > work.Width()) {
    WindowPlacement placement;
    GetWindowPlacement(this, &placement);
    if (IsIconic(this)) {
      placement.rcNormalPosition.right = placement.rcNormalPosition.left + work.Width();
      SetWindowPlacement(this, placement);
    } else {
      RECT wr;
      GetWindowRect(this, &wr);
      MoveWindow(this, wr.left, wr.top, work.Width(), wr.Height(), true);
    }
    return;
  }
  // 3. Back from its own minimise: no taskbar button any more.
  if (m_bMinimisedToTaskbar != 0) {
    const bool visible = IsWindowVisible(this);
    // Cleared before the window is hidden and shown again, so WindowProc passes both changes on to
    // the view. MinimiseToTaskbar does the reverse.
    m_bMinimisedToTaskbar = 0;
    // The taskbar looks at the extended style when a window is shown, so the style has to change
    // while the window is hidden.
    ShowWindow(this, SW_HIDE);
    SetWindowStyle(this, GetWindowStyle(this) & ~WS_SYSMENU);
    SetWindowExStyle(this, GetWindowExStyle(this) & ~WS_EX_APPWINDOW);
    if (visible) ShowWindow(this, SW_SHOWNA);
  }
  // 4. The view fills the frame.
  if (m_pPaneView != nullptr && m_pPaneView->IsWindow()) MoveWindow(m_pPaneView, 0, 0, cx, cy, false);
  // 5.
  if (m_nAnimation != 0) {
    // Copied first because AnimateWidthChange resets the member.
    const int animation = m_nAnimation;
    AnimateWidthChange(cx, cy);
    // After narrowing, the outline of the last step stays and the view is not told of this size.
    if (animation == 2) return;
  }
  // 6.
  ApplySkinRegion(cx, cy);
  if (m_pPaneView != nullptr) m_pPaneView->OnFrameSize(type, cx, cy);
}

// The dubbing kind takes precedence over the view class. A wide source window needs 774 for class
// 3 and 844 for classes 1 and 2.
void CDiscWinBase::OnGetMinMaxInfo(MINMAXINFO* info) const {
  int width = CSubWindowView::kMinSourceWidth;
  if (GetWindowKind() == 2) width = CSubWindowView::kMinDubbingWidth;
  else if (IsTwoPaneWide()) width = m_nViewClass == 3 ? kMinWidePcmList : kMinWidePlayList;
  const bool strip = m_pPaneView != nullptr && m_pPaneView->IsStatusStripShown();
  info->ptMinTrackSize = POINT{width, strip ? kMinHeightWithStrip : CSubWindowView::kMinHeight};
}

void CDiscWinBase::OnWindowPosChanging(WindowPos* pos) {
  if ((pos->flags & SWP_NOSIZE) != 0) return;
  const RECT work = GetWorkArea();
  RECT client;
  GetClientRect(this, &client);
  // Acts on a size that covers the work area yet is smaller than the present client area in one
  // direction. With a work area of 1024 by 740 and a client of 1024 by 768, a request for 1024 by
  // 740 is dropped and the window goes back to its normal placement.
  if (pos->cx >= work.Width() && pos->cy >= work.Height() &&
      (pos->cx < client.Width() || pos->cy < client.Height())) {
    pos->flags |= SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER;
    WindowPlacement placement;
    GetWindowPlacement(this, &placement);
    placement.showCmd = SW_SHOWNORMAL;
    SetWindowPlacement(this, placement);
  }
}

void CDiscWinBase::MinimiseToTaskbar() {
  // In the other mode the window already has its taskbar button from OnCreateFrame and is simply
  // minimised.
  if (!NoConnected(m_pObjects)) {
    if (m_bMinimisedToTaskbar != 0) return;
    // Set before the hide and show below, so that WindowProc does not report them to the view;
    // OnSize clears it when the window comes back.
    m_bMinimisedToTaskbar = 1;
    const bool visible = IsWindowVisible(this);
    ShowWindow(this, SW_HIDE);
    SetWindowStyle(this, GetWindowStyle(this) | WS_SYSMENU);
    SetWindowExStyle(this, GetWindowExStyle(this) | WS_EX_APPWINDOW);
    if (visible) ShowWindow(this, SW_SHOWNA);
  }
  ShowWindow(this, SW_MINIMIZE);
}

// =============================================================== messages

LRESULT CDiscWinBase::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      return OnCreateFrame();
    case WM_ERASEBKGND:
      // Reports the background as erased, so that nothing is painted under the view.
      return 1;
    case WM_SYSCOMMAND:
      // The system uses the low four bits of wParam itself, so they are masked off before the
      // comparison. Closing is left to the view, and default handling does not destroy the frame
      // here.
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        if (m_pPaneView != nullptr) m_pPaneView->CloseSubWindow();
        return 0;
      }
      break;
    case WM_COMMAND:
      // The view answers the commands sent to its frame (19 closes).
      if (m_pPaneView != nullptr && m_pPaneView->IsWindow())
        return SendMessage(m_pPaneView, msg, wParam, lParam);
      return 0;
    case WM_SIZE:
      OnSize(static_cast<int>(wParam), LOWORD(static_cast<WPARAM>(lParam)), HIWORD(static_cast<WPARAM>(lParam)));
      return 0;
    case WM_GETMINMAXINFO:
      OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
      return 0;
    case WM_SHOWWINDOW: {
      // The base handles the message before the view hears of it, and its result is what goes
      // back.
      const LRESULT r = Window::WindowProc(msg, wParam, lParam);
      if (m_bMinimisedToTaskbar == 0 && m_pPaneView != nullptr)
        m_pPaneView->OnFrameShow(static_cast<int>(wParam), static_cast<int>(lParam));
      return r;
    }
    case WM_WINDOWPOSCHANGING:
      OnWindowPosChanging(reinterpret_cast<WindowPos*>(lParam));
      // Goes on to the base handling with the position as OnWindowPosChanging may have altered it.
      break;
    case WM_ACTIVATE:
      if (m_pPaneView != nullptr)
        m_pPaneView->OnFrameActivate(LOWORD(wParam), reinterpret_cast<HWND>(lParam), HIWORD(wParam));
      return 0;
    default:
      break;
  }
  return Window::WindowProc(msg, wParam, lParam);
}
