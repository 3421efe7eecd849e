#include "pcaudio/pcm_list_view.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "app/part_registry.h"
#include "app/api/app_host.h"
#include "app/api/hd_unit.h"
#include "app/error_message.h"
#include "app/quenday_doc.h"
#include "panes/media_base.h"
#include "panes/source_draw_part.h"
#include "pcaudio/pcm_list_area.h"
#include "pcaudio/pcm_pane_support.h"
#include "pcaudio/pcm_tool_bar.h"
#include "pcaudio/pcm_transfer.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/shell.h"
#include "skin/focus_highlight.h"
#include "skin/skin_context.h"
#include "skin/skin_list.h"
#include "sourcewin/disc_pane.h"
#include "sourcewin/disc_pane_variants.h"
#include "sourcewin/disc_win_base.h"
#include "sourcewin/track_area.h"
#include "sourcewin/update_hints.h"
#include "sourcewin/view_registry.h"
#include "units/disc_deck.h"
#include "units/system_unit.h"
#include "units/hint_routes.h"
#include "units/source_type.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

using namespace plat;

namespace splitview {
const SplitViewTable kMusicList{false, true, true, true, true, true};
const SplitViewTable kPlayList{true, false, false, false, false, false};

namespace {
constexpr int Zone(int code) { return code & 0xF00; }
constexpr int Item(int code) { return code & 0xF; }
constexpr int OnPanels(int code) { return Item(code) == 9 ? 3 : 5; }
}  // namespace

int DragCursor(const SplitViewTable& table, int last, DragEnd from, DragEnd to, bool mainTakesTracks) {
  const bool fromPane = Zone(from.code) == 0x200;
  const bool tracks = fromPane && Item(from.code) == 2;
  int index = fromPane && !tracks ? 3 : last;
  // Outside both areas the cursor keeps what the origin alone gives.
  if (to.area == -1) return index;
  if (table.playLists) {
    if (tracks) {
      if (from.area == 1 && to.area == 0) return 5;
      if (to.code == from.code) return 3;
      if (Zone(to.code) == 0x100) return 4;
      return OnPanels(to.code);
    }
    return index == 3 ? OnPanels(to.code) : index;
  }
  if (from.area == to.area) {
    if (tracks) {
      if (Item(to.code) == 2) return 3;
      if (Zone(to.code) == 0x100) return from.area == 0 ? 4 : index;
      return OnPanels(to.code);
    }
    return index == 3 ? OnPanels(to.code) : index;
  }
  if (from.area == 1) return 5;
  if (!mainTakesTracks) return 5;
  if (tracks) return Item(to.code) == 2 ? 3 : 5;
  if (index != 3) return index;
  return Item(from.code) == 1 && Item(to.code) == 2 ? 3 : 5;
}

}  // namespace splitview

namespace {

constexpr std::uint32_t kLibraryFlags = dispflag::kSourceWindow | dispflag::kModeList;
constexpr std::uint32_t kPlayListFlags = dispflag::kSourceWindow | dispflag::kModeDevice;
constexpr int kItemMask = 0xF;
constexpr COLORREF kCaptionStopColour = 0xCCCCCC;

int FirstPlayList(const CAppObjects* host) {
  auto* hd = dynamic_cast<CHdUnitApi*>(GetSourceDevice(host, slot::kHd));
  return hd != nullptr ? hd->GetSecondRangeStart() : 0;
}

// The main pane's tree: beside a second area; only albums with recordings.
constexpr std::uint32_t kTreeBesideList = 0x1, kTreeRegisteredOnly = 0x10;

// What a split view does with a hint of its own category that the main pane
// and the second area share, step by step in the order given. A hint with
// no route goes to the main pane, the second area and the bar.
enum class SplitStep : std::uint8_t {
  kNone,
  kView,        // hand the hint to the main pane's view
  kArea,        // hand it to the second area
  kFocused,     // hand it to the area holding the keyboard focus
  kResetFocus,  // the main pane becomes the area to restore focus to
  kWindowOnly,  // leave it to the view's own window
};

using SplitRoute = hintroute::Route<SplitStep, 2>;

using S = SplitStep;
constexpr SplitRoute kSplitRoutes[] = {
    {HintCode::kPlayingAnimation, 0, {S::kView, S::kArea}},
    {HintCode::kTitleChanged, 0, {S::kArea}},
    {HintCode::kResetActivePane, 0, {S::kResetFocus}},
    {HintCode::kListScrolled, 0, {S::kFocused}},
    {HintCode::kInitialiseImage, 0, {S::kFocused}},
    {HintCode::kFocusEnters, 0, {S::kFocused}},
    {HintCode::kKeyNext, 0, {S::kFocused}},
    {HintCode::kKeyPrevious, 0, {S::kFocused}},
    {HintCode::kActivate, 0, {S::kFocused}},
    {HintCode::kHoldBegins, 0, {S::kFocused}},
    {HintCode::kHoldEnds, 0, {S::kFocused}},
    {HintCode::kSpaceOnRow, 0, {S::kFocused}},
    {HintCode::kPagePressed, 0, {S::kFocused}},
    {HintCode::kPageReleased, 0, {S::kFocused}},
    // The display mode, an open, select-all, the splitter, and the status
    // and focus-frame notices. (The focus leaving a list goes by its
    // value, before these routes.)
    {HintCode::kDisplayModeRequest, 0, {S::kWindowOnly}},
    {HintCode::kOpenRequest, 0, {S::kWindowOnly}},
    {HintCode::kSelectAll, 0, {S::kWindowOnly}},
    {HintCode::kSplitterMoved, 0, {S::kWindowOnly}},
    {HintCode::kStatus, 0, {S::kWindowOnly}},
    {HintCode::kFocusRedraw, 0, {S::kWindowOnly}},
};

static_assert(hint::OneRouteEach(kSplitRoutes), "a hint has one route");

}  // namespace

CPcmSplitView::CPcmSplitView(CAppHost* host, const SplitViewTable& table)
    : CDiscView(host), m_table(table) {}

CPcmSplitView::~CPcmSplitView() {
  m_pBar.reset();
  m_pArea.reset();
}

// ================================================================== set-up

void CPcmSplitView::SetUp(int kindWord, int paneKind, FunctionSlot sourceType, int strip) {
  CDiscView::SetUp(kindWord, paneKind, sourceType, strip);
  CreateSecondParts();
}

void CPcmSplitView::SetUpPane(std::uint32_t flags, int kind, FunctionSlot sourceType, int strip) {
  const int wanted = kind == -1 ? DisplayModeNumber(DisplayModeFromFlags(static_cast<int>(flags))) : kind;
  if (wanted != 2) {
    CDiscView::SetUpPane(flags, kind, sourceType, strip);
    return;
  }
  if (!m_table.paneKind2) {
    // No pane of the PC media tree here: the current pane stays.
    if (!m_pDiscPane) CDiscView::SetUpPane(flags, 0, sourceType, strip);
    return;
  }
  const std::uint8_t mark = m_pDiscPane ? m_pDiscPane->GetActiveMark() : static_cast<std::uint8_t>(flags & 0xFF);
  const bool kept = static_cast<bool>(m_pDiscPane);
  // The base takes the old pane away and keeps the kind; the PC media
  // tree's pane is made here.
  CDiscView::SetUpPane(flags, 2, sourceType, strip);
  if (m_pDiscPane) return;
  m_nDisplayFlags = (m_nDisplayFlags & ~0xFFu) | dispflag::kModeList;
  m_pDiscPane = std::make_unique<CPcmDiscPanel>(Host(), m_nSourceType, this, m_nDisplayFlags, nullptr, strip != 0);
  m_pPane = m_pDiscPane.get();
  m_nCursor = 0;
  ResolveViewMode();
  if (m_nSourceType != slot::kAudioFile && m_nSourceType != slot::kMusicLibrary) m_viewMode = listmode::kFileName;
  RECT client{};
  if (IsWindow()) GetClientRect(GetSafeHwnd(), &client);
  m_pDiscPane->Attach(ViewMode(), client.left, client.top, client.right, client.bottom);
  m_pDiscPane->SetCursorTable(m_cursors.data());
  RebuildHotSpots(true);
  m_pDiscPane->SetActiveMark(kept ? mark : 0);
  m_pDiscPane->GetSplitterRect(&m_rcSplitter);
  if (IsWindow()) InvalidateRect(GetSafeHwnd(), nullptr, false);
}

bool CPcmSplitView::HasPaneKind(int kind) const {
  return CDiscView::HasPaneKind(kind) || (kind == 2 && m_table.paneKind2);
}

FunctionSlot CPcmSplitView::FunctionForDisplayMode(int mode) {
  if (mode == 2 && m_table.paneKind2) {
    const CAppObjects* app = Host();
    return app != nullptr && app->Document() != nullptr ? app->Document()->GetPcSideSlot() : slot::kPcLibrary;
  }
  return CDiscView::FunctionForDisplayMode(mode);
}

void CPcmSplitView::NoteReturnSource(FunctionSlot oldType, FunctionSlot newType) {
  if (!m_table.paneKind2) {
    CDiscView::NoteReturnSource(oldType, newType);
    return;
  }
  // The source before the PC ones took over: entering the files from a
  // source outside the PC list, or the PC list from any other source.
  const bool fromOther = oldType != slot::kAudioFile && !IsPcSideSource(oldType);
  if ((newType == slot::kAudioFile && !IsPcSideSource(oldType)) || (IsPcSideSource(newType) && fromOther))
    m_nReturnSource = oldType;
}

void CPcmSplitView::SwitchDisplayMode(int mode) {
  if (m_pDiscPane && m_bSplit != 0 && mode != DisplayModeNumber(DisplayModeFromFlags(static_cast<int>(m_nDisplayFlags))))
    SetSplit(false, HalfWidth::kRoundDown);
  CDiscView::SwitchDisplayMode(mode);
}

void CPcmSplitView::CreateSecondParts() {
  RECT client{};
  if (IsWindow()) GetClientRect(GetSafeHwnd(), &client);
  m_rcMain = client;
  m_rcList = m_rcStrip = RECT{};
  if (!m_pArea) {
    if (m_table.playLists) m_pArea = std::make_unique<CPlayListArea>(Host(), slot::kHd, this, kPlayListFlags);
    else m_pArea = std::make_unique<CPcmListArea>(Host(), slot::kMusicLibrary, this, kLibraryFlags);
    // The second area starts in the view's column mode (a CD and most
    // sources show the file-name column); placed beyond the single window
    // until a split shows it.
    m_pArea->Create(ViewMode(), client.right, client.top,
                    client.right + client.Width(), client.bottom);
  }
  if (!m_pBar) {
    if (m_table.playLists) m_pBar = std::make_unique<CPlayToolBar>(Host(), Host(), slot::kHd, this, m_nDisplayFlags);
    else m_pBar = std::make_unique<CPcmToolBar>(Host(), Host(), m_nSourceType, this, m_nDisplayFlags);
    const RECT strip = GetPaneRect(2, client);
    m_pBar->Create(strip.left, strip.top, strip.right, strip.bottom);
  }
  m_bSplit = 0;
}

// =================================================================== layout

RECT CPcmSplitView::GetPaneRect(int part, const RECT& c) const {
  switch (part) {
    case 0: return RECT{c.left, c.top, c.left + (c.right - c.left) / 2, c.bottom};
    case 1: return RECT{c.right - (c.right - c.left) / 2 + splitview::kStripWidth, c.top, c.right, c.bottom};
    case 2: {
      const RECT p = GetPaneRect(0, c);
      return RECT{p.right - 1, p.top + 5, p.right + splitview::kStripWidth + 1, p.top + p.bottom - 6};
    }
    default: return RECT{};
  }
}

void CPcmSplitView::OnFrameSize(int type, int cx, int cy) {
  if (m_bSplit == 0) {
    m_rcMain = RECT{0, 0, cx, cy};
    m_rcList = m_rcStrip = RECT{};
    CDiscView::OnFrameSize(type, cx, cy);
    RebuildFocusLists(false);
    return;
  }
  const RECT client{0, 0, cx, cy};
  m_rcMain = GetPaneRect(0, client);
  const RECT lower{0, 0, cx, IsStatusStripShown() ? cy - kStripHeight : cy};
  m_rcList = GetPaneRect(1, lower);
  m_rcStrip = GetPaneRect(2, lower);
  // The main pane and its parts in the left half; the caption buttons at
  // the window's right edge.
  CDiscView::OnFrameSize(type, m_rcMain.Width(), cy);
  PlaceCaptionButtons(cx);
  UpdateCaptionToolTips();
  if (m_pArea) m_pArea->Move(m_rcList.Width(), m_rcList.Height(), m_rcList.left, m_rcList.top);
  if (m_pBar) m_pBar->Move(m_rcStrip.Width(), m_rcStrip.Height(), m_rcStrip.left, m_rcStrip.top);
  RebuildFocusLists(false);
}

void CPcmSplitView::DrawContent(Dc& dc) {
  if (m_bSplit == 0 || !m_pArea || !m_pBar) {
    CDiscView::DrawContent(dc);
    return;
  }
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  dc.FillSolidRect(RECT{m_rcMain.right, 0, client.right, client.bottom}, listarea::kFill);
  if (m_pDiscPane) m_pDiscPane->Draw(dc);
  m_pArea->Draw(dc);
  m_pBar->Draw(dc);
  DrawCaptionButtons(dc);
  DrawFocusHighlight(dc);
}

// The frame moves to the new width; a minimised frame keeps it for its
// restore.
void CPcmSplitView::ResizeFrame(int width) {
  const HWND frame = GetFrameHwnd();
  if (frame == nullptr) return;
  if (IsIconic(frame)) {
    WindowPlacement placement;
    GetWindowPlacement(frame, &placement);
    placement.rcNormalPosition.right = placement.rcNormalPosition.left + width;
    SetWindowPlacement(frame, placement);
    return;
  }
  RECT wr;
  GetWindowRect(frame, &wr);
  MoveWindow(frame, wr.left, wr.top, width, wr.Height(), true);
}

std::uint32_t CPcmSplitView::TreeViewFlags() const {
  CTrackArea* area = m_pDiscPane ? m_pDiscPane->GetTrackArea() : nullptr;
  CMediaBase* tree = area != nullptr ? area->GetMediaTree() : nullptr;
  return tree != nullptr ? tree->GetViewFlags() : 0;
}

// Only the unit's tree (display kind 0) knows these flags; the other trees
// are left as they are, with the albums they show.
void CPcmSplitView::SetTreeViewFlags(std::uint32_t flags) {
  if (!m_pDiscPane || m_pDiscPane->GetDisplayMode() != dispmode::kDevice || TreeViewFlags() == flags) return;
  m_pDiscPane->RebuildMediaTree(flags);
}

RECT CPcmSplitView::FrameRect() const {
  const HWND frame = GetFrameHwnd();
  RECT wr{};
  if (frame == nullptr) return wr;
  if (IsIconic(frame)) {
    WindowPlacement placement;
    GetWindowPlacement(frame, &placement);
    return placement.rcNormalPosition;
  }
  GetWindowRect(frame, &wr);
  return wr;
}

void CPcmSplitView::SetSplit(bool on, HalfWidth half) {
  if (!m_pArea || !m_pBar || (m_bSplit != 0) == on) return;
  const HWND frame = GetFrameHwnd();
  const RECT wr = FrameRect();
  CDiscWinBase* base = GetFrame();
  const bool minimised = frame != nullptr && IsIconic(frame);
  // The tree beside a second area leaves out what that area shows (the
  // play lists); the registered-albums filter stays.
  SetTreeViewFlags((TreeViewFlags() & kTreeRegisteredOnly) | (on ? kTreeBesideList : 0));
  if (on) {
    m_bSplit = 1;
    if (m_pDiscPane) m_pArea->SetTimeMode(m_pDiscPane->GetTimeMode());
    if (base != nullptr && !minimised) base->SetAnimating(1);
    ResizeFrame(wr.Width() * 2);
    CDiscDeck* deck = m_pDiscPane ? m_pDiscPane->GetSourceDevice() : nullptr;
    m_pBar->SetCurrentItem(deck != nullptr ? deck->GetCurrentDisc() : 0, 0);
  } else {
    // The band closes to the left half while the frame is a pixel
    // narrower; the halved frame then takes its whole shape again.
    if (base != nullptr && !minimised) base->SetAnimating(2);
    ResizeFrame(wr.Width() - 1);
    m_bSplit = 0;
    const int narrowed = FrameRect().Width();
    ResizeFrame(half == HalfWidth::kRoundUp ? (narrowed + 1) / 2 : narrowed / 2);
    if (m_nFocusArea == 1) SetFocusArea(0);
  }
  LayOutToClient();
  InvalidateRect(GetSafeHwnd(), nullptr, false);
}

void CPcmSplitView::OnCaptionButton(int index) {
  if (m_bSplit == 0) {
    CDiscView::OnCaptionButton(index);
    return;
  }
  // Button 1 maximises or restores; the remembered normal rectangle keeps
  // a single pane's width.
  if (index != 1) {
    CDiscView::OnCaptionButton(index);
  } else if (m_bMaximised == 0) {
    CDiscView::OnCaptionButton(index);
    m_rcRestore.right -= m_rcRestore.Width() / 2;
  } else {
    m_rcRestore.right += m_rcRestore.Width();
    CDiscView::OnCaptionButton(index);
  }
}

void CPcmSplitView::SaveSingleWindowRect() {
  if (m_nDisplayFlags == 0) return;
  // Split, the stored rectangle is a single pane's, halved where the window
  // stands (a doubled window may reach past the screen's edge, where the
  // stored place would not be taken back).
  RECT rc = WindowRectToStore();
  if (m_bSplit != 0) rc.right = rc.left + rc.Width() / 2;
  SaveSubWindowRect(rc, dispflag::kSourceWindow);
}

// ==================================================================== focus

void CPcmSplitView::RebuildHotSpots(bool reset) { RebuildFocusLists(reset); }

void CPcmSplitView::BuildPaneFocusStops(bool reset) {
  const bool split = m_bSplit != 0 && m_pBar;
  KeyHotSpot* t = m_hotSpots.data();
  int n = 0;
  const auto add = [&](std::initializer_list<int> kinds) {
    if (!m_pDiscPane) return;
    for (const int kind : kinds)
      if (n < kHotSpotCount - 8) n = m_pDiscPane->AddNavigatorItems(t, n, kind, 0);
  };
  add({0, 1, 2, 3});
  // Single, the caption buttons follow the main pane's lists; split, they
  // belong to the second area's stops.
  if (!split) n = AddCaptionStops(t, n);
  add({7, 8, 9});
  if (split && n < kHotSpotCount) n = m_pBar->AddFocusStop(t, n);
  add({11, 12});
  if (m_pDiscPane && m_pDiscPane->IsStatusStripShown()) add({13, 15});
  add({14, 16});
  m_nPaneSpotCount = std::min(n, kHotSpotCount);
  if (reset) m_nHotSpot = 0;
  m_nHotSpot = std::max(0, std::min(m_nHotSpot, m_nPaneSpotCount - 1));
}

void CPcmSplitView::BuildListAreaFocusStops(bool reset) {
  int n = 0;
  if (m_pArea) {
    KeyHotSpot* t = m_listSpots.data();
    for (const int kind : {1, 3})
      if (n < kHotSpotCount - 8) n = m_pArea->AddFocusStops(t, n, kind, reset ? 1 : 0);
    if (m_bSplit != 0) n = AddCaptionStops(t, n, 0, kCaptionStopColour);
    for (const int kind : {7, 9, 11, 12}) {
      // The play-list area has no mode button.
      if (kind == 7 && m_table.playLists) continue;
      if (n < kHotSpotCount - 8) n = m_pArea->AddFocusStops(t, n, kind, reset ? 1 : 0);
    }
  }
  m_nListSpotCount = std::min(n, kHotSpotCount);
  if (reset) m_nListSpot = 0;
  m_nListSpot = std::max(0, std::min(m_nListSpot, m_nListSpotCount - 1));
}

void CPcmSplitView::RebuildFocusLists(bool reset) {
  BuildPaneFocusStops(reset);
  BuildListAreaFocusStops(reset);
  ShowFocusItem(m_nFocusArea);
}

void CPcmSplitView::ShowFocusItem(int area) {
  const bool list = area == 1 && m_bSplit != 0 && m_pArea;
  m_pHotSpots = list ? m_listSpots.data() : m_hotSpots.data();
  m_pHotSpotIndex = list ? &m_nListSpot : &m_nHotSpot;
  m_nHotSpotCount = list ? m_nListSpotCount : m_nPaneSpotCount;
  // The play-list view shows its current stop also while hidden.
  if (m_nHotSpotCount <= 0 || (m_bHidden != 0 && !m_table.playLists)) return;
  const int index = *m_pHotSpotIndex;
  const KeyHotSpot& spot = m_pHotSpots[index];
  if (!IsListSpot(spot)) SetFocusToSpot(index);
  else if (list) m_pArea->ActivateFocusItem(m_pHotSpots, index);
  else if (m_pDiscPane) m_pDiscPane->ActivateFocusItem(m_pHotSpots, index);
}

void CPcmSplitView::SetFocusArea(int area, bool force) {
  const int wanted = area == 1 && m_bSplit != 0 ? 1 : 0;
  const bool same = wanted == m_nFocusArea && m_pHotSpots == GetFocusStops(wanted);
  if (same && !force) {
    if (m_pDiscPane) m_pDiscPane->SetActiveMark(m_nFocusArea == 0 ? 1 : 0);
    if (m_pArea && m_bSplit != 0) m_pArea->SetHeaderFlag(m_nFocusArea == 1 ? 1 : 0);
    return;
  }
  // A held arrow or repeat of the area being left ends there.
  EndKeyHolds();
  m_nFocusArea = wanted;
  if (m_pDiscPane) m_pDiscPane->SetActiveMark(m_nFocusArea == 0 ? 1 : 0);
  if (m_pArea && m_bSplit != 0) m_pArea->SetHeaderFlag(m_nFocusArea == 1 ? 1 : 0);
  ShowFocusItem(m_nFocusArea);
  if (!IsWindow()) return;
  // A list row takes the focus through its owner; any other stop is drawn.
  const KeyHotSpot* spot = CurrentSpot();
  if (spot != nullptr && IsListSpot(*spot)) SendSelfHint(srchint::kFocusEnters, spot->id, 0);
  else RedrawFocusHighlight();
}

void CPcmSplitView::OnFrameActivate(int state, HWND other, int minimised) {
  if (state == WA_INACTIVE) {
    HeldByPcRemote();
    m_nSavedFocusArea = m_nFocusArea;
    CDiscView::OnFrameActivate(state, other, minimised);
    if (m_pArea && m_bSplit != 0) m_pArea->SetHeaderFlag(0);
    return;
  }
  CDiscView::OnFrameActivate(state, other, minimised);
  SetFocusArea(m_nSavedFocusArea != 0 && m_bSplit != 0 ? 1 : 0, true);
  HeldByPcRemote();
}

void CPcmSplitView::OnCtrlTab() {
  if (m_bSplit != 0 && m_pArea && m_nFocusArea == 0) {
    SetFocusArea(1);
    return;
  }
  CDiscView::OnCtrlTab();
}

bool CPcmSplitView::IsKeyEnabled(int key) const {
  if (m_nFocusArea != 1 || m_bSplit == 0 || !m_pArea) return CDiscView::IsKeyEnabled(key);
  const int button = FuncButtonOfKey(key);
  return button >= 0 && IsKeyButtonUsable(m_pArea->GetFuncButtonState(button));
}

int CPcmSplitView::CtrlKeyTrackCount() const {
  if (m_nFocusArea != 1 || m_bSplit == 0 || !m_pArea) return CDiscView::CtrlKeyTrackCount();
  CDiscDeck* deck = m_pArea->GetDevice();
  return deck != nullptr ? deck->GetTrackCount(m_pArea->m_nCurrentItem) : 0;
}

void CPcmSplitView::ActivateAreaAt(POINT pt) {
  if (m_bSplit == 0) {
    SetFocusArea(0);
    return;
  }
  if (PtInRect(m_rcMain, pt)) SetFocusArea(0);
  else if (PtInRect(m_rcList, pt)) SetFocusArea(1);
  else if (PtInRect(m_rcStrip, pt)) SetFocusArea(0);
}

// ============================================================ update hints

void CPcmSplitView::ToArea(const CUpdateHint& h) {
  if (m_pArea) m_pArea->OnUpdateHint(this, 1, h);
}

void CPcmSplitView::ToBar(const CUpdateHint& h) {
  if (m_pBar) m_pBar->OnUpdate(this, 1, h);
}

bool CPcmSplitView::OnSplitHint(CView* sender, std::intptr_t lHint, const CUpdateHint& h, bool mine) {
  const bool split = m_bSplit != 0 && m_pArea && m_pBar;
  if (mine && h.m_nCode == splitview::kHintToggleSplit) {
    if (m_bSplit != 0) {
      CAppHost* app = Host();
      if (!m_table.playLists && app != nullptr && app->CurrentFunction() == slot::kMusicLibrary)
        if (CSystemUnit* unit = pcmpane::MainUnit(Host())) unit->SelectFunction(slot::kAudioFile);
      SetSplit(false);
    } else {
      if (!m_table.playLists) {
        ToArea(CUpdateHint(hint::kCategoryMusicLibrary, HintCode::kTextsChanged, 0));
        ToBar(CUpdateHint(hint::kCategoryAll, hintdata::ItemChosen{.item = m_pDiscPane ? m_pDiscPane->m_nCurrentItem : 0}));
      }
      SetSplit(true);
    }
    return true;
  }
  // Another display kind: back to one pane first, the tree unfiltered.
  if (const auto request = h.As<hintdata::DisplayModeRequest>();
      request && m_bSplit != 0 && request->mode != DisplayModeFromFlags(static_cast<int>(m_nDisplayFlags))) {
    SetSplit(false, HalfWidth::kRoundDown);
    SetTreeViewFlags(0);
    return false;
  }
  if (mine && h.m_nCode == splitview::kHintTransfer) {
    Transfer(false);
    return true;
  }
  if (const auto change = h.As<hintdata::FunctionChanged>(); change && (mine || m_nCategory != hint::kCategoryTuner)) {
    // The second area learns of every change of function first, also of
    // one that leaves the main pane as it is (the library's own, while
    // split): its button panels follow the function.
    if (mine) ToArea(h);
    if (!m_table.playLists) ToBar(h);
    if (change->slot == m_nSourceType) return true;
    if (split && m_table.ignoresLibrarySource && change->slot == slot::kMusicLibrary) return true;
    if (!m_table.playLists && m_bSplit != 0) SetSplit(false);
    CDiscView::OnUpdate(sender, lHint, &h);
    if (m_table.playLists && m_bSplit != 0) SetSplit(false);
    return true;
  }
  if (mine && h.m_nCode == HintCode::kBusy) {
    // The end of a long operation of the hard-disk unit: its registered
    // albums may have changed (hint 149 below).
    CDiscView::OnUpdate(sender, lHint, &h);
    if (split) ToArea(h);
    if (h.As<hintdata::LongOperation>()->phase == 0 && m_nSourceType == slot::kHd && m_pDiscPane)
      SendSelfHint(HintCode::kHdIdle, DisplayModeNumber(m_pDiscPane->GetDisplayMode()), SlotNumber(slot::kHd));
    return true;
  }
  if (mine && h.m_nCode == HintCode::kHdIdle) {
    // The tree showing only the registered albums takes them again.
    const std::uint32_t flags = TreeViewFlags();
    if (m_nSourceType == slot::kHd && m_pDiscPane && (flags & kTreeRegisteredOnly) != 0) {
      m_pDiscPane->RebuildMediaTree(flags);
      LayOutToClient();
      CDiscView::OnUpdate(sender, lHint, &h);
    }
    return true;
  }
  if (!split) return false;
  const HintCode code = h.m_nCode;
  if (!mine) {
    if (code == HintCode::kItemSelected) {
      if (m_table.playLists && h.As<hintdata::ItemChosen>()->item < FirstPlayList(Host())) CDiscView::OnUpdate(sender, lHint, &h);
      else ToArea(h);
      return true;
    }
    if (code == HintCode::kTextsChanged && !m_table.playLists) {
      if (h.m_nCategory == hint::kCategoryMusicLibrary) ToArea(h);
      return true;
    }
    if (code == HintCode::kDisplayModeRequest) return false;
    CDiscView::OnUpdate(sender, lHint, &h);
    ToArea(h);
    if (!m_table.playLists) ToBar(h);
    return true;
  }
  switch (code) {
    case HintCode::kFocusLeavesBack:
    case HintCode::kFocusLeavesForward:
      // The focus leaving a list (value 0) is the business of the area
      // holding it; Tab and Shift+Tab themselves (value 1) walk the view's
      // stops.
      if (hintdata::FocusLeaving(h)->key || m_nFocusArea != 1) return false;
      ToArea(h);
      return true;
    case HintCode::kItemSelected:
    case HintCode::kRowDoubleClick:
      if (!m_table.playLists) {
        CDiscView::OnUpdate(sender, lHint, &h);
        ToBar(h);
        ToArea(h);
        return true;
      }
      ToBar(h);
      if (*hintdata::ChosenItem(h) < FirstPlayList(Host())) {
        CDiscView::OnUpdate(sender, lHint, &h);
        ToArea(hintdata::WithChosenItem(h, m_pArea->m_nCurrentItem));
      } else {
        ToArea(h);
        const CUpdateHint own = hintdata::WithChosenItem(h, m_pDiscPane ? m_pDiscPane->m_nCurrentItem : 0);
        CDiscView::OnUpdate(sender, lHint, &own);
      }
      return true;
    default: break;
  }
  bool windowOnly = false;  // the hint is left to the view's own window
  if (hintroute::Dispatch(kSplitRoutes, h, 0, [&](SplitStep step) {
        switch (step) {
          case S::kNone: break;
          case S::kView: CDiscView::OnUpdate(sender, lHint, &h); break;
          case S::kArea: ToArea(h); break;
          case S::kFocused:
            if (m_nFocusArea == 1) ToArea(h);
            else CDiscView::OnUpdate(sender, lHint, &h);
            break;
          case S::kResetFocus: m_nSavedFocusArea = 0; break;
          case S::kWindowOnly: windowOnly = true; break;
        }
      }))
    return !windowOnly;
  CDiscView::OnUpdate(sender, lHint, &h);
  ToArea(h);
  ToBar(h);
  return true;
}

void CPcmSplitView::OnUpdate(CView* sender, std::intptr_t lHint, const CObject* pHint) {
  // Nothing while the program closes its windows.
  if (const CAppHost* app = Host(); app != nullptr && app->IsClosingWindows()) return;
  const auto* h = dynamic_cast<const CUpdateHint*>(pHint);
  if (lHint != hint::kHintNumber || h == nullptr || !m_pDiscPane) {
    CDiscView::OnUpdate(sender, lHint, pHint);
    return;
  }
  m_nCategory = SourceWindowCategory(m_nSourceType, m_nDisplayFlags);
  const bool mine = h->m_nCategory == m_nCategory || h->m_nCategory == hint::kCategoryAll;
  if (OnSplitHint(sender, lHint, *h, mine)) return;
  CDiscView::OnUpdate(sender, lHint, pHint);
}

// ================================================================== commands

namespace {
// The title-column commands as the second area takes them.
struct ColumnRow {
  unsigned command;
  int a, b, c, twoLine;
};
constexpr ColumnRow kColumnRows[] = {{32778, 0, 1, 0, 0}, {32774, 1, 0, 0, 0}, {32780, 1, 1, 0, 1},
                                     {32905, 0, 1, 1, 0}, {32904, 1, 0, 1, 0}, {32906, 1, 0, 1, 1},
                                     {32907, 0, 1, 1, 1}, {32908, 0, 0, 1, 1}};
constexpr unsigned kGroupModeFirst = 32919, kGroupModeLast = 32921;

const ColumnRow* FindColumnRow(unsigned command) {
  for (const ColumnRow& r : kColumnRows)
    if (r.command == command) return &r;
  return nullptr;
}

void ApplyColumnRow(CPcmListArea& area, const ColumnRow& r, int notify) {
  if (r.twoLine == 1) area.SetTitleColumnModeTwoLine(r.a, r.b, r.c, notify);
  else area.SetTitleColumnMode(r.a, r.b, r.c, notify);
}
}  // namespace

bool CPcmSplitView::OnTitleColumnCommand(unsigned command) {
  const ColumnRow* row = FindColumnRow(command);
  if (m_table.playLists) {
    // No group mode here; a column mode goes to the main pane and the play
    // lists alike.
    if (command >= kGroupModeFirst && command <= kGroupModeLast) return true;
    const bool known = CDiscView::OnTitleColumnCommand(command);
    if (row != nullptr && m_pArea) {
      ApplyColumnRow(*m_pArea, *row, m_bSplit != 0 ? 1 : 0);
      if (m_bSplit != 0 && IsWindow()) InvalidateRect(GetSafeHwnd(), nullptr, false);
    }
    return known;
  }
  if (row != nullptr && m_bSplit != 0 && m_pArea && m_nFocusArea == 1) {
    ApplyColumnRow(*m_pArea, *row, 1);
    m_viewMode = m_pArea->GetColumnMode();
    LayOutToClient();
    RedrawFocusHighlight();
    return true;
  }
  return CDiscView::OnTitleColumnCommand(command);
}

void CPcmSplitView::OnTimeModeCommand(unsigned command) {
  const bool toArea = m_bSplit != 0 && m_pArea && (m_table.playLists || m_nFocusArea == 1);
  if (!toArea || m_table.playLists) CDiscView::OnTimeModeCommand(command);
  if (!toArea) return;
  // The area takes the first five time modes (record remain to disc remain).
  const int mode = CTimeDisplayPart::ModeOfCommand(command);
  if (mode < CTimeDisplayPart::kModeRecRemain || mode > CTimeDisplayPart::kModeDiscRemain) return;
  m_pArea->SetTimeDisplayMode(mode);
  RedrawFocusHighlight();
}

bool CPcmSplitView::OnCommand(unsigned command) {
  if ((command == CTrackArea::kCmdAllAlbums || command == CTrackArea::kCmdRegisteredAlbums) && m_pDiscPane) {
    SetTreeViewFlags((m_bSplit != 0 ? kTreeBesideList : 0) |
                     (command == CTrackArea::kCmdRegisteredAlbums ? kTreeRegisteredOnly : 0));
    LayOutToClient();
    SendPaneHint(hint::kCategoryAll, srchint::kTitlesChanged, DisplayModeNumber(m_pDiscPane->GetDisplayMode()), 255);
    return true;
  }
  if (command == kCmdBeginDrag && m_bSplit != 0 && m_pArea) {
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(GetSafeHwnd(), &pt);
    if (PtInRect(m_rcList, pt)) {
      m_ptDragStart = pt;
      m_pArea->BeginDrag(0, pt.x, pt.y);
      m_rcDrag = RECT{pt.x - 60, pt.y - 8, pt.x + 60, pt.y + 8};
      m_bDragFromList = 1;
      m_nDragState = 1;
      return true;
    }
    m_bDragFromList = 0;
  }
  return CDiscView::OnCommand(command);
}

// ===================================================================== mouse

bool CPcmSplitView::HeldByPcRemote() {
  const CAppHost* app = Host();
  if (!m_table.heldByPcRemote || app == nullptr || app->PcRemoteNotice() == 0) return false;
  SetCursor(GetCursorOf(kCurWait));
  return true;
}

CPcmSplitView::WheelTarget CPcmSplitView::WheelTargetAt(POINT pt) const {
  if (InList(pt) && m_pArea) return WheelTarget::kSecondArea;
  if (PtInRect(m_rcMain, pt)) return WheelTarget::kMainPane;
  return WheelTarget::kDefault;
}

void CPcmSplitView::OnLButtonDown(UINT flags, POINT pt) {
  CAppHost* app = Host();
  if ((app != nullptr && app->IsWaitCursorShown()) || IsInputBlocked() || HeldByPcRemote()) return;
  ActivateAreaAt(pt);
  const bool onCaption = [&] {
    for (int i = 0; i < kCaptionCount; ++i)
      if (PtInRect(GetCaptionButton(i).GetRect(), pt)) return true;
    return false;
  }();
  // The size grip, the border zone and the caption buttons come first.
  if ((InList(pt) || InStrip(pt)) && !onCaption && !IsOnSizeGrip(pt) &&
      HitTestBorder(pt.x, pt.y) == static_cast<int>(HTCLIENT)) {
    if (m_pArea && m_pArea->OnLButtonDown(flags, pt.x, pt.y) != 0) return;
    if (m_pBar && m_pBar->OnLButtonDown(flags, pt.x, pt.y) != 0) return;
    // A press neither took goes on to the main pane, as one in its own
    // rectangle does.
  }
  CDiscView::OnLButtonDown(flags, pt);
}

void CPcmSplitView::EndSplitDrag() {
  EraseDragRect();
  if (GetCapture() == GetSafeHwnd()) ReleaseCapture();
  KillTimer(GetSafeHwnd(), kTimerDragUp);
  KillTimer(GetSafeHwnd(), kTimerDragDown);
  m_nDragState = 0;
  m_rcDrag = RECT{};
  SetCursorIndex(0);
}

void CPcmSplitView::OnLButtonUp(UINT flags, POINT pt) {
  if (m_bSplit != 0 && m_pArea && m_nDragState == 2 && (m_bDragFromList != 0 || PtInRect(m_rcList, pt))) {
    const POINT from = m_ptDragStart;
    EndSplitDrag();
    if (m_bDragFromList != 0) {
      if (PtInRect(m_rcList, pt)) m_pArea->OnDrop(from.x, from.y, pt.x, pt.y);
    } else if (m_pDiscPane) {
      // From the main pane: an album row takes the whole album.
      const bool whole = (m_pDiscPane->HitTest(from.x, from.y) & kItemMask) == 1;
      const int zone = m_pArea->HitTest(pt.x, pt.y);
      if (m_table.playLists || zone == (listarea::kZonePane | 2)) Transfer(whole);
      m_pArea->ClearDropMarks(zone);
    }
    m_bDragFromList = 0;
    m_pArea->OnLButtonUp(flags, pt.x, pt.y);
    if (m_pDiscPane) m_pDiscPane->OnLButtonUp(flags, pt.x, pt.y);
    return;
  }
  m_bDragFromList = 0;
  CDiscView::OnLButtonUp(flags, pt);
  if (m_bSplit != 0 && m_pArea) m_pArea->OnLButtonUp(flags, pt.x, pt.y);
}

void CPcmSplitView::UpdateDragCursor(int last, POINT pt) {
  if (!m_pDiscPane) return;
  const auto endAt = [&](POINT p, bool fromList) {
    if (m_bSplit == 0 || !m_pArea) return splitview::DragEnd{m_pDiscPane->HitTest(p.x, p.y), 0};
    if (fromList || PtInRect(m_rcList, p)) return splitview::DragEnd{m_pArea->HitTest(p.x, p.y), 1};
    if (PtInRect(m_rcMain, p)) return splitview::DragEnd{m_pDiscPane->HitTest(p.x, p.y), 0};
    return splitview::DragEnd{-1, -1};
  };
  const splitview::DragEnd from = endAt(m_ptDragStart, m_bSplit != 0 && m_bDragFromList != 0);
  const splitview::DragEnd to = endAt(pt, false);
  // The view's rule starts from the index before the main pane's own rule
  // ran; when that one showed another cursor, the view's is shown again.
  const int index = splitview::DragCursor(m_table, last, from, to, m_pDiscPane->HasCreateOption(0));
  if (m_nCursor != last) m_nCursor = -1;
  SetCursorIndex(index);
}

void CPcmSplitView::OnMouseMove(UINT flags, POINT pt) {
  if (HeldByPcRemote()) return;
  if (m_bSplit != 0 && m_pArea && m_nDragState == 0) m_pArea->OnMouseMove(flags, pt.x, pt.y);
  const int last = m_nCursor;
  const bool running = m_nDragState == 2;
  CDiscView::OnMouseMove(flags, pt);
  if (m_nDragState != 2) return;
  if (running) UpdateDragCursor(last, pt);
  if (m_bSplit == 0 || !m_pArea) return;
  // Over the second area: its drop marks for a drag of its own rows. Rows
  // of the main pane are added at the album's end, so over the track list
  // no line shows a place; the pane's frame takes a line away.
  const int zone = m_pArea->HitTest(pt.x, pt.y);
  if (m_bDragFromList != 0 || zone == listarea::kZonePane) m_pArea->DragOver(pt.x, pt.y);
}

// ============================================================ window plumbing

bool CPcmSplitView::PreTranslateMessage(MSG* msg) {
  if (msg->hwnd == GetSafeHwnd() && m_bSplit != 0 &&
      (msg->message == WM_MOUSEMOVE || msg->message == WM_LBUTTONDOWN || msg->message == WM_LBUTTONUP)) {
    if (m_pArea) m_pArea->RelayToolTipEvent(*msg);
    if (m_pBar) m_pBar->RelayToolTipEvent(msg);
  }
  return CDiscView::PreTranslateMessage(msg);
}

LRESULT CPcmSplitView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SETCURSOR:
      if (HeldByPcRemote()) return 1;
      return CDiscView::WindowProc(msg, wParam, lParam);
    case WM_DROPFILES: {
      auto drop = reinterpret_cast<HDROP>(wParam);
      POINT pt{};
      DragQueryPoint(drop, &pt);
      if (m_table.refusesShellDrops && m_bSplit != 0 && (PtInRect(m_rcList, pt) || PtInRect(m_rcStrip, pt))) {
        DragFinish(drop);
        CStackMarker().ShowErrorMessage(pcmtransfer::kNoDropHere, MB_OK | MB_ICONWARNING);
        return 0;
      }
      if (m_table.refusesShellDrops && !PtInRect(m_rcMain, pt)) {
        DragFinish(drop);
        return 0;
      }
      return CDiscView::WindowProc(msg, wParam, lParam);
    }
    case WM_TIMER: {
      const auto id = static_cast<UINT_PTR>(wParam);
      if (m_bSplit != 0 && m_pArea) {
        if (id == m_pArea->GetAnimationTimer()) {
          m_pArea->OnTimer(id, listarea::kZoneEditPanel);
          return 0;
        }
        if (id >= 5000 && id <= 5002) m_pArea->OnTimer(id, listarea::kZoneEditPanel);
        if ((id == kTimerDragUp || id == kTimerDragDown) && PtInRect(m_rcList, m_ptDragLast)) {
          EraseDragRect();
          m_pArea->OnTimer(id, listarea::kZoneEditPanel);
          return 0;
        }
      }
      return CDiscView::WindowProc(msg, wParam, lParam);
    }
    case WM_LBUTTONDBLCLK: {
      if (HeldByPcRemote()) return 0;
      const POINT pt = PointFromLParam(lParam);
      if (InList(pt) && m_pArea && !IsInputBlocked()) {
        m_pArea->OnLButtonDblClk(static_cast<UINT>(wParam), pt.x, pt.y);
        return 0;
      }
      if (InStrip(pt)) return 0;
      return CDiscView::WindowProc(msg, wParam, lParam);
    }
    case WM_MOUSEWHEEL: {
      POINT pt = PointFromLParam(lParam);
      ScreenToClient(GetSafeHwnd(), &pt);
      switch (WheelTargetAt(pt)) {
        case WheelTarget::kSecondArea:
          m_pArea->OnMouseWheel(LOWORD(wParam), GET_WHEEL_DELTA_WPARAM(wParam), pt.x, pt.y);
          return 0;
        case WheelTarget::kMainPane: return CDiscView::WindowProc(msg, wParam, lParam);
        case WheelTarget::kDefault: break;
      }
      return CSubWindowView::WindowProc(msg, wParam, lParam);
    }
    case WM_CONTEXTMENU: {
      if (HeldByPcRemote()) return 0;
      // As for presses, no menu from the mouse or the keyboard while the
      // program waits or the main pane takes no input.
      const CAppHost* app = Host();
      if ((app != nullptr && app->IsWaitCursorShown()) || (m_pDiscPane && !m_pDiscPane->CanAcceptInput())) {
        SetCursor(GetCursorOf(kCurWait));
        return 0;
      }
      const POINT screen = PointFromLParam(lParam);
      if (screen.x == -1 && screen.y == -1) {
        // The keyboard's menu opens at the current stop; a stop of the
        // second area has no menu, as a click there has none.
        const KeyHotSpot* spot = CurrentSpot();
        if (spot != nullptr && InList(POINT{spot->rc.left + 2, spot->rc.top + 2})) return 0;
        return CDiscView::WindowProc(msg, wParam, lParam);
      }
      POINT pt = screen;
      ScreenToClient(GetSafeHwnd(), &pt);
      if (InList(pt)) return 0;
      // Unlike presses, the menu does not wait for the clip editor.
      if (m_pDiscPane) m_pDiscPane->OnContextMenu(0, screen.x, screen.y);
      return 0;
    }
    case WM_NOTIFY: {
      const LRESULT r = CDiscView::WindowProc(msg, wParam, lParam);
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      if (m_bSplit != 0 && hdr != nullptr && hdr->code == TTN_NEEDTEXT) {
        auto* tip = reinterpret_cast<ToolTipText*>(hdr);
        if (m_pArea) m_pArea->ForwardToolTipText(tip);
        if (m_pBar) m_pBar->OnToolTipNeedText(tip);
      }
      return r;
    }
    case WM_DESTROY:
      SaveSingleWindowRect();
      return CSubWindowView::WindowProc(msg, wParam, lParam);
    default: return CDiscView::WindowProc(msg, wParam, lParam);
  }
}

// ================================================================ the twins

CPCMListView::CPCMListView(CAppHost* host) : CPcmSplitView(host, splitview::kMusicList) {}

void CPCMListView::Transfer(bool whole) {
  CPcmListArea* area = GetListArea();
  if (area == nullptr || !m_pDiscPane) return;
  const int record = m_pDiscPane->m_nCurrentItem;
  // With the File Album's own row selected in the main pane all its tracks
  // go, as for a drag of the album.
  const bool all = whole || m_pDiscPane->IsLabelStateSet();
  const std::vector<int> tracks = pcmtransfer::ChosenTracks(m_pDiscPane->GetSourceDevice(), record, all);
  pcmtransfer::RegisterInLibrary(Host(), m_nSourceType, record, tracks, area->m_nCurrentItem);
}

CPlayListView::CPlayListView(CAppHost* host) : CPcmSplitView(host, splitview::kPlayList) {}

void CPlayListView::Transfer(bool whole) {
  CPcmListArea* area = GetListArea();
  if (area == nullptr || !m_pDiscPane) return;
  CDiscDeck* hd = GetSourceDevice(Host(), slot::kHd);
  const int album = m_pDiscPane->m_nCurrentItem;
  pcmtransfer::AddToPlayList(hd, album, area->m_nCurrentItem, pcmtransfer::ChosenTracks(hd, album, false), whole);
}

void RegisterSplitSourceViews(CPartRegistry& registry) {
  CAppHost* host = registry.Host();
  RegisterSubWindowView(registry, viewclass::kPcmList, [host] { return new CPCMListView(host); });
  RegisterSubWindowView(registry, viewclass::kPlayList, [host] { return new CPlayListView(host); });
}
