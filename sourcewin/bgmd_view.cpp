/*
 * Runs a source window that widens to twice its size to show a second pane beside the disc pane,
 * and halves again when that mode ends. Whether two panes show is one flag, and layout, drawing,
 * hit tests and message routing all consult it. Mouse input goes to the pane under the pointer,
 * keyboard input and many hints to the active pane, and the remaining hints to one or both by
 * their code. Each pane has its own table of keyboard stops, and the inherited focus code is
 * pointed at the active one. Drags from either pane are tracked here, and a drag from the disc
 * pane can end as a copy.
 */
#include "sourcewin/bgmd_view.h"

#include <algorithm>

#include "app/part_registry.h"
#include "app/api/app_host.h"
#include "app/api/frames.h"
#include "app/quenday_doc.h"
#include "skin/focus_highlight.h"
#include "skin/skin_context.h"
#include "sourcewin/bgmd_pane.h"
#include "sourcewin/bgmd_rules.h"
#include "sourcewin/disc_pane.h"
#include "sourcewin/disc_win_base.h"
#include "sourcewin/view_registry.h"
#include "units/disc_deck.h"
#include "units/md_deck.h"
#include "units/source_type.h"
#include "units/system_unit.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

using namespace plat;

const SkinPart CBGMDView::kStripParts[3] = {
    {1154, 0, 0, CSkinPartPainter::kTileDown, 943, 87, 43, 5},
    {1155, 0, 0, CSkinPartPainter::kCopy, 943, 80, 43, 6},
    {1156, 1, 0, CSkinPartPainter::kCopy, 943, 93, 43, 6},
};

namespace {

// The title-column commands: the three switches and the relayout flag, and
// whether the second pane's track list follows.
struct TitleColumnRow {
  unsigned command;
  int a, b, c, r;
  bool second;
};
constexpr TitleColumnRow kTitleColumns[] = {
    {32778, 0, 1, 0, 0, true},  {32774, 1, 0, 0, 0, true},  {32780, 1, 1, 0, 1, true},  {32905, 0, 1, 1, 0, true},
    {32904, 1, 0, 1, 0, true},  {32906, 1, 0, 1, 1, true},  {32907, 0, 1, 1, 1, true},  {32908, 0, 0, 1, 1, true},
    {32920, 0, 1, 0, 0, false}, {32919, 1, 0, 0, 0, false}, {32921, 1, 1, 0, 1, false},
};

// The time-display commands the second pane takes, with their modes.
struct TimeRow {
  unsigned command;
  int mode;
};
constexpr TimeRow kSecondTimes[] = {{32842, 1}, {32788, 0}, {32843, 2}, {32844, 3}, {32845, 4}};
constexpr unsigned kDiscOnlyTimes[] = {32851, 32852, 32853, 32854};

constexpr unsigned kCmdAllAlbums = 32909;
constexpr unsigned kCmdRegisteredAlbums = 32910;
constexpr int kCaptionSpotColour = 0xCCCCCC;
// The media tree's mode word: beside the second pane, registered albums only.
constexpr std::uint32_t kBesideSecondPane = 0x1;
constexpr std::uint32_t kRegisteredOnly = 0x10;
// The caption buttons' actions (OnCaptionButton).
constexpr int kActionMaximise = 1;
constexpr int kActionMinimise = 2;

// A missing document or deck is passed over, so callers need no check of their own.
void TakeMdAOutOfGroupMode(const CAppObjects* host) {
  CQuendayDoc* doc = PaneDocument(host);
  CMdDeck* md = doc != nullptr ? doc->GetMdA() : nullptr;
  if (md != nullptr && md->IsGroupMode()) md->Groups().SetGroupMode(0);
}

}  // namespace

CBGMDView::CBGMDView(CAppHost* host) : CDiscView(host) {}

CBGMDView::~CBGMDView() = default;

RECT CBGMDView::GetPaneRect(int part, const RECT& client) const { return bgmd::PaneRect(part, client); }

RECT CBGMDView::WindowRectOfFrame() const {
  RECT rc{};
  if (GetFrameHwnd() != nullptr) GetWindowRect(GetFrameHwnd(), &rc);
  return rc;
}

// ================================================================== set-up

void CBGMDView::SetUpPane(std::uint32_t flags, int kind, FunctionSlot sourceType, int strip) {
  const bool wasShown = m_bShown;
  CDiscView::SetUpPane(flags, kind, sourceType, strip);
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  // The second pane is made once and kept through later set-ups. It is created just right of the
  // client area, from 500 to 1000 when the client is 500 wide, because the window is still one
  // pane wide at this point.
  if (!m_pSecond) {
    m_pSecond = std::make_unique<CBgmdPaneElement>(Host(), slot::kMd, this, CBgmdPaneElement::kViewFlags);
    m_pSecond->Create(listmode::kFileName, client.right, client.top, client.right + client.Width(), client.bottom);
  }
  m_stripPainter.Init(this, kStripParts, 3, &CSkinContext::GetSkinSheet(CSkinContext::kSheetFrames), nullptr);
  if (wasShown) {
    // A pane of display mode 0 made again keeps the two-pane layout.
    if (GetPaneKind() == 0) {
      // The window already has its double width here, so the panes are only placed again and the
      // frame is not moved.
      OnFrameSize(0, client.Width(), client.Height());
      return;
    }
    // The new pane is of another display mode, so the frame goes back to one pane's width and the
    // registered-albums filter is dropped.
    Collapse(false);
  }
  m_rcDisc = client;
  m_rcSecond = RECT{};
  m_rcStrip = RECT{};
  m_bShown = false;
  m_nActivePane = kPaneDisc;
  if (!UnitWantsSecondPane()) return;
  // While the frame is being made its size changes do not reach the view
  // yet: the layout follows once it stands.
  if (GetFrameHwnd() != nullptr && !IsWindowVisible(GetFrameHwnd())) PostMessage(this, kMsgShowSecond, 0, 0);
  else ShowBgmdPane(true);
}

bool CBGMDView::UnitWantsSecondPane() const {
  // A failed mode query, a missing main unit or another display mode all count as no second pane.
  CQuendayDoc* doc = PaneDocument(Host());
  int on = 0;
  return GetPaneKind() == 0 && doc != nullptr && doc->GetMainUnit() != nullptr &&
         doc->GetMainUnit()->GetBgmdMode(&on) == 0 && on != 0;
}

// ============================================================ the layout

void CBGMDView::ShowBgmdPane(bool on) {
  CDiscPanel* pane = GetPane();
  if (pane != nullptr && pane->m_nSourceType == slot::kMd) TakeMdAOutOfGroupMode(Host());
  const HWND frameHwnd = GetFrameHwnd();
  if (on && !m_bShown) {
    UpdateWindow(GetSafeHwnd());
    // Set before the frame is moved, so that the size change the move brings is already laid out
    // for two panes.
    m_bShown = true;
    if (pane != nullptr) {
      // The album filter survives the rebuild: a mode word of 0x10 becomes 0x11, and 0 becomes
      // 0x1.
      pane->RebuildMediaTree((pane->GetTreeViewFlags() & kRegisteredOnly) | kBesideSecondPane);
      if (m_pSecond) m_pSecond->SetTimeMode(pane->GetTimeMode());
    }
    if (frameHwnd != nullptr) {
      // A minimised window has no useful current size, so the place it will be restored to is
      // widened instead, for example from 500 to 1000 pixels.
      if (IsIconic(frameHwnd)) {
        WindowPlacement placement;
        GetWindowPlacement(frameHwnd, &placement);
        placement.rcNormalPosition.right += placement.rcNormalPosition.Width();
        SetWindowPlacement(frameHwnd, placement);
      } else {
        const RECT wr = WindowRectOfFrame();
        if (CDiscWinBase* frame = GetFrame()) frame->SetAnimating(1);
        // The left edge stays and the width doubles, so the window grows to the right over the
        // screen.
        MoveWindow(frameHwnd, wr.left, wr.top, 2 * wr.Width(), wr.Height(), true);
      }
      if (IsWindowVisible(frameHwnd)) TakeMdAOutOfGroupMode(Host());
    }
    InvalidateRect(GetSafeHwnd(), nullptr, false);
    UpdateWindow(GetSafeHwnd());
    // The clip viewer would stand over the second pane.
    if (CAppHost* app = Host())
      if (CClipViewerApi* viewer = app->GetClipViewer(); viewer != nullptr && viewer->GetFrameWindow() != nullptr)
        viewer->HideViewer();
  } else if (!on && m_bShown) {
    UpdateWindow(GetSafeHwnd());
    Collapse(true);
  } else {
    return;
  }
  // Reached only when the layout really changed, since a call that asks for the present state has
  // returned above. The other views then learn of the new layout.
  if (CQuendayDoc* doc = PaneDocument(Host()); doc != nullptr && pane != nullptr) {
    const CUpdateHint h(hint::kCategoryAll, kHintLayout, GetPaneKind(), SlotNumber(pane->m_nSourceType));
    doc->UpdateAllViews(nullptr, hint::kHintNumber, &h);
  }
}

// Back to one pane: the tree forgets the two-pane bit, the frame animates
// the narrowing (one pixel first, then the halving).
void CBGMDView::Collapse(bool keepFilter) {
  CDiscPanel* pane = GetPane();
  // Switching the mode off keeps the registered-albums bit, and a change of display mode drops it.
  // The two-pane bit goes in both cases.
  if (pane != nullptr) pane->RebuildMediaTree(keepFilter ? (pane->GetTreeViewFlags() & kRegisteredOnly) : 0);
  // Cleared before the focus and the frame are changed. SetActivePane then points the focus at the
  // disc pane's table, and the size changes that follow are laid out for one pane.
  m_bShown = false;
  if (m_nActivePane == kPaneSecond) SetActivePane(kPaneDisc, true);
  const HWND frameHwnd = GetFrameHwnd();
  if (frameHwnd == nullptr) return;
  if (IsIconic(frameHwnd)) {
    WindowPlacement placement;
    GetWindowPlacement(frameHwnd, &placement);
    RECT& n = placement.rcNormalPosition;
    // Rounding up undoes the doubling exactly and gives an odd width the extra pixel: 1000 becomes
    // 500, and 1001 becomes 501.
    n.right = n.left + (n.Width() + 1) / 2;
    SetWindowPlacement(frameHwnd, placement);
    InvalidateRect(frameHwnd, nullptr, true);
    return;
  }
  if (CDiscWinBase* frame = GetFrame()) frame->SetAnimating(2);
  RECT wr = WindowRectOfFrame();
  MoveWindow(frameHwnd, wr.left, wr.top, wr.Width() - 1, wr.Height(), true);
  // Read again so that the halving starts from the width the frame really took. A window of 1000
  // goes to 999, and (999 + 1) / 2 gives 500.
  wr = WindowRectOfFrame();
  // Half of the width before the pixel was taken (a plain half would make
  // the window a pixel narrower with every collapse).
  const int width = (wr.Width() + 1) / 2;
  MoveWindow(frameHwnd, wr.left, wr.top, width, wr.Height(), true);
}

// The caption buttons' records: minimise, maximise (or normal display) and
// close, each its own stop.
int CBGMDView::AddWindowCaptionStops(KeyHotSpot* t, int n) const {
  const int keys[3] = {'<', '>', VK_F4};
  const int ids[3] = {kSpotMinimise, kSpotMaximise, kSpotClose};
  const int which[3] = {kCaptionMinimise, m_bMaximised != 0 ? kCaptionRestore : kCaptionMaximise, kCaptionClose};
  // The loop ends at the table's capacity as well, so a nearly full table gets fewer stops and is
  // not overrun. The result is the next free index.
  for (int i = 0; i < 3 && n < kHotSpotCount; ++i) {
    const RECT r = GetCaptionButton(which[i]).GetRect();
    SetKeyHotSpot(t, n++, ids[i], r.left - 2, r.top - 2, r.right + 2, r.bottom + 2, 2, kCaptionSpotColour, 0, keys[i]);
  }
  return n;
}

// In the two-pane layout the caption buttons stand over the second pane:
// their keyboard records belong to its table alone.
int CBGMDView::AddPaneCaptionStops(KeyHotSpot* t, int n) const {
  return m_bShown ? n : AddWindowCaptionStops(t, n);
}

void CBGMDView::ComputeRects(int cx, int cy) {
  if (!m_bShown) {
    m_rcDisc = RECT{0, 0, cx, cy};
    m_rcSecond = m_rcStrip = RECT{};
    return;
  }
  const RECT client{0, 0, cx, cy};
  m_rcDisc = bgmd::PaneRect(bgmd::kPartDisc, client);
  // With the status strip shown, the second pane and the strip between the panes end kStripHeight
  // higher. The disc pane keeps the full client height in its rectangle.
  const RECT body{0, 0, cx, IsStatusStripShown() ? cy - kStripHeight : cy};
  m_rcSecond = bgmd::PaneRect(bgmd::kPartSecond, body);
  m_rcStrip = bgmd::PaneRect(bgmd::kPartStrip, body);
}

void CBGMDView::OnFrameSize(int type, int cx, int cy) {
  CDiscView::OnFrameSize(type, cx, cy);
  // The rectangles must be current before the panes are placed from them. This follows the base
  // class call, so the half-width placement of the disc pane is the one that stands.
  ComputeRects(cx, cy);
  if (m_bShown) {
    if (CDiscPanel* pane = GetPane()) pane->LayoutChildren(m_rcDisc.Width(), m_rcDisc.Height(), m_rcDisc.left, m_rcDisc.top);
    if (m_pSecond) m_pSecond->SetRect(m_rcSecond.Width(), m_rcSecond.Height(), m_rcSecond.left, m_rcSecond.top);
  }
  // The stop records hold rectangles, which a size change makes stale. The focus index is kept as
  // far as the new table allows.
  RebuildHotSpots(false);
}

void CBGMDView::DrawContent(Dc& dc) {
  DrawPaneAndButtons(dc);
  if (m_bShown && m_pSecond) {
    m_pSecond->Draw(dc);
    // Painted after the second pane because the strip reaches one pixel into each neighbour. Drawn
    // earlier, its right edge would be covered.
    dc.FillSolidRect(m_rcStrip, kStripColour);
    m_stripPainter.Draw(dc, m_rcStrip, -1, false);
  }
  // Once, last: a highlight drawn twice in one paint would ask for its
  // ring's repaint at every paint, and the view would never stop painting.
  DrawFocusHighlight(dc);
}

// ======================================================== the active pane

void CBGMDView::PointFocusAtActiveTable() {
  // The inherited focus code works through one table pointer, one count and one index. The count
  // is copied here, so this has to run again after a table is refilled as well as after a change
  // of pane.
  if (m_nActivePane == kPaneSecond && m_bShown) {
    CSubWindowView::m_pHotSpots = m_secondSpots.data();
    CSubWindowView::m_nHotSpotCount = m_nSecondSpotCount;
    m_pHotSpotIndex = &m_nSecondSpot;
  } else {
    CSubWindowView::m_pHotSpots = m_hotSpots.data();
    CSubWindowView::m_nHotSpotCount = m_nDiscSpotCount;
    m_pHotSpotIndex = &m_nHotSpot;
  }
}

void CBGMDView::RebuildHotSpots(bool reset) {
  m_nDiscSpotCount = FillPaneHotSpots(m_hotSpots.data());
  if (reset) m_nHotSpot = 0;
  // Keeps the index inside the table: index 9 of 6 stops becomes 5. An empty table gives min(9,
  // -1) = -1, which is raised to 0.
  m_nHotSpot = std::max(0, std::min(m_nHotSpot, m_nDiscSpotCount - 1));
  RebuildSecondHotSpots(reset);
  PointFocusAtActiveTable();
  ActivateCurrentSpot();
}

void CBGMDView::ActivateCurrentSpot() {
  if (m_pHotSpots == m_hotSpots.data()) {
    ActivatePaneSpot();
    return;
  }
  const KeyHotSpot* spot = CurrentSpot();
  if (spot == nullptr) return;
  // An ordinary stop gets the focus ring. A list marks its own row, so it is sent a focus hint
  // instead, and that only while the highlight is shown.
  if (!IsListSpot(*spot)) SetFocusToSpot(*m_pHotSpotIndex);
  else if (ShowsFocusHighlight() && m_pSecond)
    m_pSecond->OnUpdate(this, hint::kHintNumber, CUpdateHint(hint::kCategoryAll, hintdata::FocusEnters{.itemId = spot->id, .tab = false}));
}

void CBGMDView::SetActivePane(int pane, bool force) {
  // Anything other than the second pane counts as the disc pane, so a click on the strip makes the
  // disc pane active.
  const int target = pane == kPaneSecond ? kPaneSecond : kPaneDisc;
  if (!force && target == m_nActivePane) return;
  // The scroll timers and held arrow keys are ended while the old pane is still the active one.
  // OnUpdate routes the end of a hold by m_nActivePane, so after the switch the wrong pane would
  // get it.
  KillTimer(GetSafeHwnd(), kTimerUp);
  KillTimer(GetSafeHwnd(), kTimerDown);
  SendSelfHint(HintCode::kHoldEnds, VK_RIGHT);
  SendSelfHint(HintCode::kHoldEnds, VK_LEFT);
  CDiscPanel* disc = GetPane();
  if (disc != nullptr) disc->SetActiveMark(target == kPaneDisc ? 1 : 0);
  if (m_pSecond && m_bShown) m_pSecond->SetActive(target == kPaneSecond);
  m_nActivePane = target;
  // Needs the new m_nActivePane, and must come before CurrentSpot, which would otherwise look in
  // the table of the pane just left.
  PointFocusAtActiveTable();
  const KeyHotSpot* spot = CurrentSpot();
  if (spot == nullptr) return;
  if (!IsListSpot(*spot)) {
    SetFocusToSpot(*m_pHotSpotIndex);
  } else {
    const CUpdateHint h(hint::kCategoryAll, HintCode::kFocusEnters, spot->id, 0);
    // Sent straight to the chosen pane, so the other pane's list does not take the focus too.
    if (target == kPaneSecond && m_pSecond) m_pSecond->OnUpdate(this, hint::kHintNumber, h);
    else if (disc != nullptr) disc->OnUpdate(this, hint::kHintNumber, h);
  }
}

void CBGMDView::ActivatePaneAt(POINT pt) {
  CDiscPanel* disc = GetPane();
  // With a single pane there is nothing to switch, and a click only restores the active mark.
  if (!m_bShown) {
    if (disc != nullptr) disc->SetActiveMark(1);
    return;
  }
  // The strip overlaps each pane by one pixel. Testing the panes first gives those shared columns
  // to them.
  if (PtInRect(m_rcDisc, pt)) SetActivePane(kPaneDisc, false);
  else if (PtInRect(m_rcSecond, pt)) SetActivePane(kPaneSecond, false);
  else if (PtInRect(m_rcStrip, pt)) SetActivePane(kPaneStrip, false);
}

// Fills the second pane's table in a fixed order: disc rows, transport, caption buttons while two
// panes show, then the list and the time part. Each call returns the next free index, so the order
// of the calls is the order of the stops.
void CBGMDView::RebuildSecondHotSpots(bool reset) {
  int n = 0;
  KeyHotSpot* t = m_secondSpots.data();
  if (m_pSecond) {
    n = m_pSecond->AddNavigatorItems(t, n, bgmd::kFocusRows, reset);
    n = m_pSecond->AddNavigatorItems(t, n, bgmd::kFocusTransport, reset);
  }
  if (m_bShown) n = AddWindowCaptionStops(t, n);
  if (m_pSecond)
    for (int kind : {bgmd::kFocusList, bgmd::kFocusTimeMode, 12}) n = m_pSecond->AddNavigatorItems(t, n, kind, reset);
  m_nSecondSpotCount = n;
  if (reset) m_nSecondSpot = 0;
  else if (m_nSecondSpot >= n) m_nSecondSpot = std::max(0, n - 1);
}

void CBGMDView::OnFrameActivate(int state, HWND other, int minimised) {
  CDiscView::OnFrameActivate(state, other, minimised);
  if (state != 0) {
    // Goes back to the pane that was active when the window lost activation. If the second pane
    // has been closed in the meantime, the disc pane is taken.
    const int pane = m_nSavedActivePane == kPaneSecond && m_bShown ? kPaneSecond : kPaneDisc;
    SetActivePane(pane, true);
    if (m_pSecond && m_bShown) m_pSecond->SetActive(pane == kPaneSecond);
  } else {
    // Only the indicator goes out when the window is deactivated. The pane is remembered here for
    // the next activation, unless kResetActivePane sets it back to the disc pane.
    m_nSavedActivePane = m_nActivePane;
    if (m_pSecond && m_bShown) m_pSecond->SetActive(false);
  }
}

void CBGMDView::OnCtrlTab() {
  // The first Ctrl+Tab moves from the disc pane to the second pane, and the next one leaves the
  // window. With one pane it leaves at once.
  if (m_bShown && m_nActivePane == kPaneDisc) {
    SetActivePane(kPaneSecond, false);
    return;
  }
  // The windows Ctrl+Tab goes on to, the timer window not among them.
  CAppHost* app = Host();
  if (app == nullptr) return;
  // The first of these windows that exists and is visible gets the activation, and the main window
  // is the fallback.
  for (WindowKind kind : {WindowKind::kSearchResult, WindowKind::kClipEditor, WindowKind::kClipViewer}) {
    CAppFrameApi* frame = app->GetFrame(kind);
    Window* w = frame != nullptr ? frame->GetFrameWindow() : nullptr;
    if (w != nullptr && w->IsWindow() && IsWindowVisible(w->GetSafeHwnd())) {
      SetActiveWindow(w->GetSafeHwnd());
      return;
    }
  }
  if (Window* main = app->GetMainWnd(); main != nullptr && main->IsWindow() && IsWindowVisible(main->GetSafeHwnd()))
    SetActiveWindow(main->GetSafeHwnd());
}

std::uint32_t CBGMDView::GetKeyButtonState(int key) const {
  const int button = bgmd::TransportButtonOfKey(key);
  if (button < 0) return 0x8000;
  // Stays 0x8000 when there is no pane to ask. KeyStateOfButton then leaves the low byte 0, which
  // IsKeyEnabled reads as disabled.
  std::uint32_t state = 0x8000;
  if (m_nActivePane == kPaneSecond && m_bShown && m_pSecond) state = m_pSecond->GetTransportButtonState(button);
  else if (CDiscPanel* disc = GetPane()) state = disc->GetFuncButtonState(button);
  return bgmd::KeyStateOfButton(state);
}

// The transport keys follow the active pane's buttons, for every source:
// this window keeps no key table of the tuner's own.
bool CBGMDView::IsKeyEnabled(int key) const {
  if (bgmd::TransportButtonOfKey(key) >= 0) return (GetKeyButtonState(key) & 0xFF) == 1;
  return CDiscView::IsKeyEnabled(key);
}

// The source of the active pane: MD-A in the second pane.
CDiscDeck* CBGMDView::CtrlKeySource() const {
  if (!(m_nActivePane == kPaneSecond && m_bShown)) return CDiscView::CtrlKeySource();
  CQuendayDoc* doc = PaneDocument(Host());
  return doc != nullptr ? doc->GetMdA() : nullptr;
}

void CBGMDView::ClickForKey(int key, int right) {
  // These two characters are the keys AddWindowCaptionStops gives the minimise and maximise stops.
  // They are taken here so that the maximise key also passes through this class's handling of the
  // remembered place.
  if (key == '>') OnCaptionButton(kActionMaximise);
  else if (key == '<') OnCaptionButton(kActionMinimise);
  else CDiscView::ClickForKey(key, right);
}

void CBGMDView::OnCaptionButton(int index) {
  if (index != kActionMaximise || !m_bShown) {
    CDiscView::OnCaptionButton(index);
    return;
  }
  // The remembered normal place stays one pane wide.
  if (m_bMaximised == 0) {
    CDiscView::OnCaptionButton(index);
    // The base class call comes first because it stores the place that is then cut: a window 1000
    // wide is remembered as 500. If the second pane closes while the window is maximised, the
    // remembered place already fits one pane.
    m_rcRestore.right -= m_rcRestore.Width() / 2;
  } else {
    // Widened before the base class uses it, so a remembered 500 is restored as 1000.
    m_rcRestore.right += m_rcRestore.Width();
    CDiscView::OnCaptionButton(index);
  }
}

// ================================================================= hints

void CBGMDView::SendToActivePane(CView* sender, std::intptr_t lHint, const CUpdateHint& h) {
  // The second pane must also be showing; in every other case the disc pane's path is taken.
  if (m_nActivePane == kPaneSecond && m_bShown && m_pSecond) m_pSecond->OnUpdate(sender, lHint, h);
  else CDiscView::OnUpdate(sender, lHint, &h);
}

// Hints 7 and 131 of the hard-disk unit: an album number at or above the
// first play list belongs to the second pane, one below it to the disc
// pane; the other pane keeps its own album (on a copy of the hint).
void CBGMDView::OnHdAlbumHint(CView* sender, std::intptr_t lHint, const CUpdateHint& h) {
  CDiscPanel* disc = GetPane();
  // Callers come here only after checking that both panes show and that the disc pane's device is
  // a hard-disk unit, so neither pointer is tested again.
  auto* hd = dynamic_cast<CHdUnitApi*>(disc != nullptr ? disc->GetDevice() : nullptr);
  if (*hintdata::ChosenItem(h) >= hd->GetFirstPlayList()) {
    m_pSecond->OnUpdate(sender, lHint, h);
    // The disc pane still handles the hint but finds its own album in it and stays where it is. If
    // the first play list is 101, a hint for 105 moves the second pane alone, and one for 100
    // moves the disc pane alone.
    const CUpdateHint own = hintdata::WithChosenItem(h, disc->m_nCurrentItem);
    CDiscView::OnUpdate(sender, lHint, &own);
  } else {
    CDiscView::OnUpdate(sender, lHint, &h);
    m_pSecond->OnUpdate(sender, lHint, hintdata::WithChosenItem(h, m_pSecond->m_nCurrentItem));
  }
}

void CBGMDView::OnUpdate(CView* sender, std::intptr_t lHint, const CObject* pHint) {
  const auto* hp = dynamic_cast<const CUpdateHint*>(pHint);
  const CAppHost* app = Host();
  // Without a typed hint, a second pane or a disc pane there is nothing to divide, and the base
  // class handles the call as for one pane. The same holds while the easy bar is active.
  if (hp == nullptr || lHint != hint::kHintNumber || (app != nullptr && app->IsEasyBarActive()) || !m_pSecond ||
      GetPane() == nullptr) {
    CDiscView::OnUpdate(sender, lHint, pHint);
    return;
  }
  const CUpdateHint& h = *hp;
  // While the second pane is hidden its own category must not make a hint count as ours, so the
  // general category, which is accepted anyway, stands in for it.
  const int secondCategory = m_bShown ? m_pSecond->GetCategory() : hint::kCategoryAll;
  const bool ours = h.m_nCategory == GetCategory() || h.m_nCategory == hint::kCategoryAll ||
                    h.m_nCategory == secondCategory;
  CDiscPanel* disc = GetPane();
  const bool hdPanes = m_bShown && disc->m_nSourceType == slot::kHd &&
                       dynamic_cast<CHdUnitApi*>(disc->GetDevice()) != nullptr;
  auto both = [&] {
    CDiscView::OnUpdate(sender, lHint, pHint);
    if (m_bShown && m_pSecond) m_pSecond->OnUpdate(sender, lHint, h);
  };
  // A source or display-mode change that needs another pane collapses the
  // layout before the pane is made, whatever its category.
  if (h.m_nCode == HintCode::kFunctionChanged || h.m_nCode == HintCode::kDisplayModeRequest) {
    // The second pane is told of the source change here because the base class call below reaches
    // only the disc pane.
    if (h.m_nCode == HintCode::kFunctionChanged && ours) m_pSecond->OnUpdate(sender, lHint, h);
    const auto request = h.As<hintdata::DisplayModeRequest>();
    const auto change = h.As<hintdata::FunctionChanged>();
    // The code test above leaves exactly one of the two payloads set, so change is read only when
    // request is empty.
    const int mode = request ? DisplayModeNumber(request->mode) : GetViewKind(Host(), change->slot);
    if (m_bShown && mode != GetPaneKind() && (request || change->slot != GetSourceType())) {
      // A source change uses the full switch-off, which keeps the album filter and sends the
      // layout hint. A display-mode request only narrows the frame and drops the filter.
      if (h.m_nCode == HintCode::kFunctionChanged) ShowBgmdPane(false);
      else Collapse(false);
    }
    CDiscView::OnUpdate(sender, lHint, pHint);
    return;
  }
  if (!ours) {
    // A hint of another category still goes to both panes, but an album choice on the hard-disk
    // unit has to be divided, or both panes would move to the same album.
    if (h.m_nCode == HintCode::kItemSelected && hdPanes) OnHdAlbumHint(sender, lHint, h);
    else both();
    return;
  }
  switch (h.m_nCode) {
    case kHintBgmdMode:
      // The layout changes before the panes see the hint, so they handle it in their new places. A
      // repeated mode value leaves the layout alone.
      if (h.As<hintdata::BgmdMode>()->mode != 0 && !m_bShown) ShowBgmdPane(true);
      else if (h.As<hintdata::BgmdMode>()->mode == 0 && m_bShown) ShowBgmdPane(false);
      CDiscView::OnUpdate(sender, lHint, pHint);
      m_pSecond->OnUpdate(sender, lHint, h);
      return;
    case HintCode::kItemSelected:
    case HintCode::kRowDoubleClick:
      if (hdPanes) OnHdAlbumHint(sender, lHint, h);
      else both();
      return;
    case HintCode::kInitialiseImage: case HintCode::kFocusEnters: case HintCode::kKeyNext: case HintCode::kKeyPrevious:
    case HintCode::kActivate: case HintCode::kHoldBegins: case HintCode::kHoldEnds: case HintCode::kSpaceOnRow: case HintCode::kPagePressed: case HintCode::kPageReleased: case HintCode::kListScrolled:
      SendToActivePane(sender, lHint, h);
      return;
    case HintCode::kFocusLeavesBack:
    case HintCode::kFocusLeavesForward: {
      // A list that takes no focus (an empty one) passes Tab on, in either
      // pane; a list left is the active pane's own.
      const auto leaves = hintdata::FocusLeaving(h);
      // A hint without a key goes to the active pane. One with a key moves the focus only if its
      // flags are those of the disc pane or of the shown second pane, so a list in another window
      // does not move this one's focus.
      if (!leaves->key) {
        SendToActivePane(sender, lHint, h);
      } else if (leaves->flags == static_cast<int>(GetPaneDisplayFlags()) ||
                 (m_bShown && leaves->flags == static_cast<int>(CBgmdPaneElement::kViewFlags))) {
        if (leaves->forward) FocusNextGroup();
        else FocusPrevGroup();
      }
      return;
    }
    case HintCode::kDiscKind: {
      // The disc pane's tree again, laid out in its own half.
      disc->RebuildMediaTree(0);
      RECT client;
      GetClientRect(GetSafeHwnd(), &client);
      const RECT r = m_bShown ? bgmd::PaneRect(bgmd::kPartDisc, client) : client;
      disc->LayoutChildren(r.Width(), r.Height(), r.left, r.top);
      disc->OnUpdate(sender, lHint, h);
      return;
    }
    case HintCode::kBusy:
      // The hard-disk unit idle again: its pane's registered-albums view
      // follows (hint 149).
      both();
      // The follow-up is sent after both panes have seen the end of the operation, and only for
      // the hard-disk unit. It comes back as kHdIdle below.
      if (h.As<hintdata::LongOperation>()->phase == 0 && disc->m_nSourceType == slot::kHd)
        SendSelfHint(HintCode::kHdIdle, GetPaneKind(), SlotNumber(slot::kHd));
      return;
    case HintCode::kHdIdle:
      if (disc->m_nSourceType == slot::kHd && (disc->GetTreeViewFlags() & kRegisteredOnly) != 0) {
        // Rebuilt with its own flags, so the filter and the two-pane bit stay while the contents
        // are read anew. The layout must follow before the hint reaches the new tree.
        disc->RebuildMediaTree(disc->GetTreeViewFlags());
        LayOutToClient();
        disc->OnUpdate(sender, lHint, h);
      }
      return;
    case HintCode::kSelectAll:
    case HintCode::kSplitterMoved:
      CDiscView::OnUpdate(sender, lHint, pHint);
      return;
    case HintCode::kStatus:
      // Both tables are built again where they stand, after a source change
      // too: the focus keeps its stop in either pane.
      if ((h.As<hintdata::Status>()->flags & dispflag::kSourceWindow) != 0) RebuildHotSpots(false);
      return;
    case kHintCopyToAlbum: CopyToBgmdAlbum(false); return;
    case HintCode::kResetActivePane: m_nSavedActivePane = kPaneDisc; return;
    case HintCode::kTitleChanged:
      if (m_bShown) m_pSecond->OnUpdate(sender, lHint, h);
      return;
    default: both(); return;
  }
}

// ================================================================= mouse

int CBGMDView::CodeAt(POINT pt, bool* second) {
  *second = m_bShown && PtInRect(m_rcSecond, pt);
  if (*second) return m_pSecond->HitTest(pt.x, pt.y);
  CDiscPanel* disc = GetPane();
  return disc != nullptr ? disc->HitTest(pt.x, pt.y) : -1;
}

void CBGMDView::OnLButtonDown(UINT flags, POINT pt) {
  // While input is blocked the press goes to the base class alone, and the active pane does not
  // change.
  if (IsInputBlocked() || GetPane() == nullptr || !GetPane()->CanAcceptInput()) {
    CDiscView::OnLButtonDown(flags, pt);
    return;
  }
  ActivatePaneAt(pt);
  if (m_bShown && m_pSecond && PtInRect(m_rcSecond, pt)) {
    // The caption buttons stand over the second pane, so they are tested before it. Otherwise the
    // pane would take the presses meant for them.
    for (int c : {kCaptionClose, kCaptionMinimise, m_bMaximised != 0 ? kCaptionRestore : kCaptionMaximise})
      if (PtInRect(GetCaptionButton(c).GetRect(), pt)) {
        CDiscView::OnLButtonDown(flags, pt);
        return;
      }
    // A press on the window border is kept from the pane so the frame can still be sized there.
    // One the pane does not take goes on to the base class.
    if (HitTestBorder(pt.x, pt.y) == HTCLIENT && m_pSecond->OnLButtonDown(flags, pt.x, pt.y)) return;
  }
  // The disc pane takes the rest: a press on the strip between the panes
  // is empty background to it and drags the window.
  CDiscView::OnLButtonDown(flags, pt);
}

void CBGMDView::BeginSecondDrag() {
  // The command carries no position, so the pointer is read afresh and becomes the origin from
  // which the drag distance is measured.
  POINT pt;
  GetCursorPos(&pt);
  ScreenToClient(GetSafeHwnd(), &pt);
  m_ptSecondStart = pt;
  m_rcSecondDrag = RECT{};
  m_pSecond->StartDrag(pt.x, pt.y, &m_rcSecondDrag);
  // The frame stays within the list (a point between rows gives no row).
  const RECT list = m_pSecond->GetTracks() != nullptr ? m_pSecond->GetTracks()->GetListRect() : RECT{};
  RECT kept{std::max(m_rcSecondDrag.left, list.left), std::max(m_rcSecondDrag.top, list.top),
            std::min(m_rcSecondDrag.right, list.right), std::min(m_rcSecondDrag.bottom, list.bottom)};
  // If nothing is left after the clipping, a band 16 pixels high and as wide as the list is
  // dragged: 192 to 208 for a press at y 200.
  if (IsRectEmpty(kept)) kept = RECT{list.left, pt.y - 8, list.right, pt.y + 8};
  m_rcSecondDrag = kept;
  bool second = false;
  m_nSecondDragCode = CodeAt(pt, &second);
  // State 1 means pressed but not yet moving. TrackSecondDrag makes it 2 once the pointer has gone
  // far enough, and 0 means no drag.
  m_nSecondDragState = 1;
  m_nDragSource = kPaneSecond;
}

void CBGMDView::TrackSecondDrag(UINT flags, POINT pt) {
  const bool held = (flags & MK_LBUTTON) != 0;
  if (m_nSecondDragState == 1) {
    // Letting go before the drag began needs no ReleaseCapture, because the mouse has not been
    // captured yet.
    if (!held) {
      m_nSecondDragState = 0;
      m_rcSecondDrag = RECT{};
      return;
    }
    // A movement of 2 pixels on both axes still counts as a click, and 3 on either axis starts the
    // drag.
    if (std::abs(pt.x - m_ptSecondStart.x) <= 2 && std::abs(pt.y - m_ptSecondStart.y) <= 2) return;
    // With the capture, moves outside the window still arrive here.
    SetCapture(GetSafeHwnd());
    m_nSecondDragState = 2;
  }
  // Ends the drag when a move shows that the button is already up, even if no release message
  // came.
  if (!held) {
    ReleaseCapture();
    m_dragFrame.Hide();
    m_nSecondDragState = 0;
    return;
  }
  RECT screen = m_rcSecondDrag;
  POINT origin{0, 0};
  ClientToScreen(GetSafeHwnd(), &origin);
  // The start rectangle is moved by the pointer's travel and into screen coordinates. With the
  // client origin at 100, the start at 50 and the pointer at 70, the shift is 100 + 70 - 50 = 120.
  OffsetRect(&screen, origin.x + pt.x - m_ptSecondStart.x, origin.y + pt.y - m_ptSecondStart.y);
  if (!IsRectEmpty(screen)) m_dragFrame.Show(screen);
  bool second = false;
  const int code = CodeAt(pt, &second);
  const bool overDisc = !second && PtInRect(m_rcDisc, pt);
  // Over the strip or outside the panes the start code is used again. DragCursor answers that with
  // 3 for a drag begun in the list.
  const int point = second || overDisc ? code : m_nSecondDragCode;
  const int cursor = bgmd::DragCursor(m_nSecondDragCode, point, true, overDisc, GetCursorIndex());
  if (cursor != GetCursorIndex()) {
    m_nCursor = cursor;
    SetCursor(GetCursorOf(cursor));
  }
}

void CBGMDView::OnMouseMove(UINT flags, POINT pt) {
  // While a drag from the second pane is pending or running, neither pane sees the moves.
  if (m_nSecondDragState != 0) {
    TrackSecondDrag(flags, pt);
    return;
  }
  CDiscView::OnMouseMove(flags, pt);
  if (m_bShown && m_pSecond && GetDragState() == 0) m_pSecond->OnMouseMove(flags, pt.x, pt.y);
  // A track of the disc pane over the second pane: its list takes drops.
  if (m_bShown && GetDragState() == 2 && PtInRect(m_rcSecond, pt)) {
    bool second = false;
    // Over a disc row of the second pane the code lies in zone 0x100, so a drag begun on the disc
    // pane's track list shows cursor 4.
    const int cursor = bgmd::DragCursor(m_nDragStartCode, CodeAt(pt, &second), false, false, GetCursorIndex());
    if (cursor != GetCursorIndex()) {
      m_nCursor = cursor;
      SetCursor(GetCursorOf(cursor));
    }
  }
}

void CBGMDView::OnLButtonUp(UINT flags, POINT pt) {
  if (m_nSecondDragState != 0) {
    // A drag from the second pane drops nothing anywhere.
    if (m_nSecondDragState == 2) {
      m_dragFrame.Hide();
      ReleaseCapture();
      KillTimer(GetSafeHwnd(), kTimerDragUp);
      KillTimer(GetSafeHwnd(), kTimerDragDown);
    }
    // Cleared for state 1 as well, so a plain click leaves no pending drag for the next move.
    m_nSecondDragState = 0;
    m_nDragSource = kPaneDisc;
    SetCursorIndex(0);
    m_pSecond->ClearDropMarker();
    // Both panes get the release wherever the pointer is, so neither is left waiting for the
    // button.
    m_pSecond->OnLButtonUp(flags, pt.x, pt.y);
    if (CDiscPanel* disc = GetPane()) disc->OnLButtonUp(flags, pt.x, pt.y);
    return;
  }
  if (m_bShown && GetDragState() == 2 && PtInRect(m_rcSecond, pt)) {
    // The disc pane's drag ends over the second pane: a copy there.
    CDiscPanel* disc = GetPane();
    // A drag that began at hit code 1 copies the whole album, and any other start copies the
    // selected tracks.
    const bool whole = disc != nullptr && disc->HitTest(m_ptDragStart.x, m_ptDragStart.y) == 1;
    m_dragFrame.Hide();
    m_bDragRectShown = 0;
    // The capture, the scroll timers and the drag state are all ended before the copy, which may
    // show an error text and must not do so with the mouse still captured.
    ReleaseCapture();
    KillTimer(GetSafeHwnd(), kTimerDragUp);
    KillTimer(GetSafeHwnd(), kTimerDragDown);
    m_nDragState = 0;
    SetCursorIndex(0);
    CopyToBgmdAlbum(whole);
    m_pSecond->ClearDropMarker();
    m_pSecond->OnLButtonUp(flags, pt.x, pt.y);
    if (disc != nullptr) disc->OnLButtonUp(flags, pt.x, pt.y);
    return;
  }
  CDiscView::OnLButtonUp(flags, pt);
  if (m_bShown && m_pSecond) m_pSecond->OnLButtonUp(flags, pt.x, pt.y);
}

bool CBGMDView::InputHeld() const {
  const CAppHost* app = Host();
  const CDiscPanel* disc = GetPane();
  // One of these conditions is enough to hold input back, and a missing disc pane counts as held.
  return (app != nullptr && app->IsWaitCursorShown()) || disc == nullptr || disc->IsBusy() || IsInputBlocked() ||
         !disc->CanAcceptInput() || HeldByClipEditor();
}

void CBGMDView::OnWheel(UINT flags, int delta, POINT screen) {
  POINT pt = screen;
  // Wheel messages bring screen coordinates, which have to be converted before they can be
  // compared with the pane rectangles. The pane under the pointer scrolls, even if it is not the
  // active one.
  ScreenToClient(GetSafeHwnd(), &pt);
  if (m_bShown && m_pSecond && PtInRect(m_rcSecond, pt)) m_pSecond->OnMouseWheel(flags, delta, pt.x, pt.y);
  else if (CDiscPanel* disc = GetPane()) disc->OnMouseWheel(flags, delta, pt.x, pt.y);
}

void CBGMDView::CopyToBgmdAlbum(bool whole) {
  CDiscPanel* disc = GetPane();
  // The copy exists for the hard-disk unit alone. It runs from the disc pane's current album into
  // the second pane's.
  if (disc == nullptr || !m_pSecond || disc->m_nSourceType != slot::kHd) return;
  bgmd::CopyIntoAlbum(disc->GetDevice(), disc->m_nCurrentItem, m_pSecond->m_nCurrentItem, whole);
}

// ============================================================== commands

void CBGMDView::ResolveViewMode() {
  auto putAside = [&] {
    // Saved only if nothing is saved yet. Going from a CD to the PC CD would otherwise store the
    // mode forced for the CD and lose the user's own.
    if (!m_savedViewMode) m_savedViewMode = m_viewMode;
  };
  const bool infoPane = DisplayModeFromFlags(static_cast<int>(m_nDisplayFlags)) == dispmode::kInfo;
  if (infoPane || m_nSourceType == slot::kCd || m_nSourceType == slot::kDvdChanger) {
    // The discs' file-name column (the English titles).
    putAside();
    m_viewMode = listmode::kFileName;
  } else if (m_nSourceType == slot::kPcCd) {
    // The PC CD's first title variant.
    putAside();
    m_viewMode = listmode::kTitle;
  } else {
    RestoreOwnViewMode();
  }
  if (CDiscPanel* pane = GetPane()) pane->SetColumnMode(ViewMode());
}

bool CBGMDView::OnTitleColumnCommand(unsigned command) {
  const bool done = CDiscView::OnTitleColumnCommand(command);
  // The second pane follows only a command the base class has carried out.
  if (!done || !m_pSecond) return done;
  for (const TitleColumnRow& r : kTitleColumns) {
    // Commands marked false in the table change the disc pane alone: 32774 reaches both track
    // lists, while 32919 stops here.
    if (r.command != command || !r.second) continue;
    if (r.r == 1) m_pSecond->SetTitleColumnModeRelayout(r.a, r.b, r.c, m_bShown);
    else m_pSecond->SetTitleColumnMode(r.a, r.b, r.c, m_bShown);
  }
  return done;
}

void CBGMDView::OnTimeModeCommand(unsigned command) {
  const bool second = m_bShown && m_nActivePane == kPaneSecond && m_pSecond;
  if (second) {
    // These times have no counterpart in the second pane. While it is active they are dropped, so
    // they do not change the disc pane behind the user's back.
    for (unsigned c : kDiscOnlyTimes)
      if (c == command) return;
    for (const TimeRow& r : kSecondTimes)
      if (r.command == command) {
        m_pSecond->ChangeTimeMode(r.mode);
        RedrawFocusHighlight();
        return;
      }
  }
  CDiscView::OnTimeModeCommand(command);
}

bool CBGMDView::OnCommand(unsigned command) {
  if (command == kCmdBeginDrag && m_bShown && m_pSecond) {
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(GetSafeHwnd(), &pt);
    if (PtInRect(m_rcSecond, pt)) {
      CDiscPanel* disc = GetPane();
      // The command counts as handled even when the disc pane refuses a drag, so a start over the
      // second pane cannot begin a drag of the disc pane.
      if (disc == nullptr || disc->CanBeginDrag()) BeginSecondDrag();
      return true;
    }
    m_nDragSource = kPaneDisc;
  }
  if ((command == kCmdAllAlbums || command == kCmdRegisteredAlbums) && GetPane() != nullptr) {
    // Registered albums beside a second pane give 0x11, and all albums in a single pane give 0.
    const std::uint32_t word = (m_bShown ? kBesideSecondPane : 0u) | (command == kCmdRegisteredAlbums ? kRegisteredOnly : 0u);
    GetPane()->RebuildMediaTree(word);
    // The rebuilt tree has to be placed before the structure hint below has it filled again.
    LayOutToClient();
    GetPane()->OnUpdate(this, hint::kHintNumber,
                        CUpdateHint(hint::kCategoryAll, hintdata::StructureChanged{
                                                            .kind = GetPaneKind(), .scope = hintdata::StructureChanged::kWholeList}));
    return true;
  }
  return CDiscView::OnCommand(command);
}

// =============================================================== messages

bool CBGMDView::PreTranslateMessage(MSG* msg) {
  // The tool tips see the mouse messages before the base class, which may consume them.
  if (m_bShown && m_pSecond && (msg->message == WM_MOUSEMOVE || msg->message == WM_LBUTTONDOWN ||
                                msg->message == WM_LBUTTONUP))
    m_pSecond->RelayEvent(*msg);
  return CDiscView::PreTranslateMessage(msg);
}

LRESULT CBGMDView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kMsgShowSecond:
      // The mode is asked again because it may have been switched off, or the pane shown, between
      // posting and arrival.
      if (!m_bShown && UnitWantsSecondPane()) ShowBgmdPane(true);
      return 0;
    case WM_MOUSEWHEEL:
      if (GetPane() == nullptr) break;
      // The high word is unsigned, and the cast restores the sign: 65416 becomes -120, a turn
      // towards the user.
      OnWheel(LOWORD(wParam), static_cast<std::int16_t>(HIWORD(wParam)), PointFromLParam(lParam));
      return 0;
    case WM_LBUTTONDBLCLK: {
      const POINT pt = PointFromLParam(lParam);
      // The disc pane's double clicks, and all of them with one pane, go to the base class. One on
      // the strip between the panes does nothing.
      if (!m_bShown || PtInRect(m_rcDisc, pt)) break;
      if (IsInputBlocked() || GetPane() == nullptr || !GetPane()->CanAcceptInput()) return 0;
      if (PtInRect(m_rcSecond, pt) && m_pSecond) m_pSecond->OnLButtonDblClk(static_cast<UINT>(wParam), pt.x, pt.y);
      return 0;
    }
    case WM_CONTEXTMENU: {
      // Not while the program waits or the pane is busy, from the
      // keyboard either.
      if (InputHeld()) return 0;
      POINT pt = PointFromLParam(lParam);
      // A position of -1, -1 marks a menu asked for by keyboard. It belongs to no pane and goes on
      // to the base class, while a right click over the second pane opens no menu.
      if (pt.x != -1 || pt.y != -1) {
        ScreenToClient(GetSafeHwnd(), &pt);
        if (m_bShown && PtInRect(m_rcSecond, pt)) return 0;
      }
      break;
    }
    case WM_TIMER: {
      const UINT_PTR id = wParam;
      // The second pane's own timer stops here, so the disc pane does not take it for one of its
      // own.
      if (m_bShown && m_pSecond && static_cast<int>(id) == m_pSecond->GetTimerId() && id != 0) {
        m_pSecond->OnTimer(id, 9);
        return 0;
      }
      // During a drag from the second pane the drag-scroll timers belong to that pane, so its list
      // scrolls and not the disc pane's.
      if (m_nSecondDragState == 2 && (id == kTimerDragUp || id == kTimerDragDown)) {
        m_pSecond->OnTimer(id, 9);
        return 0;
      }
      // These ids go to both panes: the second pane gets them here and the base class after the
      // break.
      if (m_bShown && m_pSecond && id >= 5000 && id <= 5002) m_pSecond->OnTimer(id, 9);
      break;
    }
    case WM_NOTIFY: {
      // The base class answers first and its result is returned. A tool-tip request is then
      // offered to the second pane, which can fill in the text for its own parts.
      const LRESULT r = CDiscView::WindowProc(msg, wParam, lParam);
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      if (m_bShown && m_pSecond && hdr != nullptr && hdr->code == TTN_NEEDTEXT)
        m_pSecond->OnToolTipText(reinterpret_cast<ToolTipText*>(lParam));
      return r;
    }
    case WM_DESTROY: {
      // The single-pane place: the left half of a two-pane window, the
      // status strip counted in.
      RECT rc{};
      if (GetFrameHwnd() != nullptr) {
        if (IsIconic(GetFrameHwnd())) {
          WindowPlacement placement;
          GetWindowPlacement(GetFrameHwnd(), &placement);
          // The window rectangle of a minimised frame is not its working place, so the normal
          // position is stored instead.
          rc = placement.rcNormalPosition;
        } else {
          rc = WindowRectOfFrame();
        }
      }
      // A frame 1000 wide is stored as 500, so the next window opens at one pane's width and can
      // double again.
      if (m_bShown) rc = bgmd::LeftHalf(rc);
      if (GetPaneDisplayFlags() != 0 && !IsRectEmpty(rc)) SaveSubWindowRect(rc, dispflag::kSourceWindow);
      return CSubWindowView::WindowProc(msg, wParam, lParam);
    }
    default: break;
  }
  return CDiscView::WindowProc(msg, wParam, lParam);
}

void RegisterBgmdViewParts(CPartRegistry& registry) {
  // The host is taken from the registry once, at registration, and each view made later gets that
  // same pointer, so the host must outlive the registered maker.
  RegisterSubWindowView(registry, viewclass::kBgmd, [host = registry.Host()] { return new CBGMDView(host); });
}
