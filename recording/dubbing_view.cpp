// The dubbing view: set-up, layout, painting, update hints, timers, the
// mouse with the drag of tracks, commands, keys, showing and closing. The
// registration and recording actions are in dubbing_actions.cpp.
#include "recording/dubbing_view.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "app/api/app_host.h"
#include "app/api/hd_unit.h"
#include "app/api/main_bar.h"
#include "app/error_message.h"
#include "app/part_registry.h"
#include "app/quenday_doc.h"
#include "platform/ui/app.h"
#include "platform/ui/menu.h"
#include "platform/ui/msgbox.h"
#include "panes/source_draw_part.h"
#include "panes/source_panel.h"
#include "platform/ui/shell.h"
#include "recording/rec_job.h"
#include "res/row_index.h"
#include "skin/anime_bitmap.h"
#include "skin/focus_highlight.h"
#include "skin/skin_context.h"
#include "sourcewin/disc_pane.h"
#include "sourcewin/disc_view.h"
#include "sourcewin/disc_pane_variants.h"
#include "sourcewin/disc_win_base.h"
#include "sourcewin/rec_panel.h"
#include "sourcewin/update_hints.h"
#include "sourcewin/view_registry.h"
#include "units/cd_deck.h"
#include "units/dvd_deck.h"
#include "units/md_deck.h"
#include "units/source_type.h"
#include "units/system_unit.h"
#include "units/hint_routes.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

constexpr int kDragThreshold = 2;
// Effect sounds: the one played when an awaited deck state is reached, and
// the looped one of a deck waiting in recording pause.
constexpr int kSoundReached = 1;
constexpr int kLoopSoundRecordPause = 2;
// The strip's REC cannot be pressed while hidden or greyed.
constexpr std::uint32_t kRecUnusable = CSkinButton::kHidden | CSkinButton::kDisabled;
// The tuner pane's function-panel buttons that Up and Down press.
constexpr int kTunerUpButton = 2;
constexpr int kTunerDownButton = 3;
// The drag rectangle: a list row's size around the pointer.
constexpr int kDragRectWidth = 120;
constexpr int kDragRectHeight = 16;
// The hot-spot group of the caption buttons and the focus frame's look.
constexpr int kCaptionGroup = -5;
constexpr COLORREF kFocusColour = 0xAC847C;
constexpr int kFocusStyleWhite = 1;
// The caption tool tips and the panes' tools share the view's tool tip.
constexpr UINT_PTR kFirstPaneTool = 1000;

// Commands 34 to 39 and the cursor each one shows.
constexpr int kCommandCursors[] = {CSubWindowView::kCurWait,  CSubWindowView::kCurArrow,
                                   CSubWindowView::kCurLink,  CSubWindowView::kCurDrag,
                                   CSubWindowView::kCurNoDrop, CSubWindowView::kCurSplitter};

bool ShuttingDown(const CAppHost* app) {
  return app == nullptr || app->Document() == nullptr || app->IsExitRequested();
}


// What one of the window's own commands does.
enum class DubAct : std::uint8_t {
  kClose,          // close the window
  kEachPane,       // the row's method of each pane there is
  kFocusedPane,    // the row's method of the focused pane
  kCopyTitles,     // copy the focused pane's titles
  kErase,          // close the focused pane's edit boxes unwritten, then erase as ERASE does
  kKey,            // click the hot spot of the row's key
  kBeginDrag,      // the source list found a row under the press
  kEraseDragRect,  // hide the drag frame
  kPlayMode,       // the play mode of the focused side: the row's value (1: all discs)
  kRecMode,        // the destination's recording mode: the row's value
  kSeamless,       // the destination's MD option: the row's value
  kRepeat,         // the focused pane's repeat mode: the row's value
};

// When a command acts: always, with a focused pane, with the destination
// pane, or while the source side holds the focus. A command that cannot
// act is still the window's, and does nothing.
enum class DubWhen : std::uint8_t { kAlways, kWithFocusedPane, kWithTarget, kSourceFocused };

// What an action needs before it can act: the pane it uses, or the
// source side's focus for a key of the source list.
constexpr DubWhen WhenOf(DubAct act) {
  switch (act) {
    case DubAct::kClose:
    case DubAct::kEachPane:
    case DubAct::kBeginDrag:
    case DubAct::kEraseDragRect:
    case DubAct::kPlayMode: return DubWhen::kAlways;
    case DubAct::kFocusedPane:
    case DubAct::kCopyTitles:
    case DubAct::kErase:
    case DubAct::kRepeat: return DubWhen::kWithFocusedPane;
    case DubAct::kRecMode:
    case DubAct::kSeamless: return DubWhen::kWithTarget;
    case DubAct::kKey: return DubWhen::kSourceFocused;
  }
  return DubWhen::kWithFocusedPane;
}

struct DubCommandRow {
  unsigned command;
  DubAct act;
  int value = 0;
  void (CDiscPanel::*call)() = nullptr;  // kEachPane's and kFocusedPane's method
};

using V = CDubbingView;
// The window's own commands; the cursor, title-column and time-mode
// commands have their tables (kCommandCursors, the disc view's, and
// CTimeDisplayPart::kModes).
constexpr DubCommandRow kDubCommands[] = {
    {CSubWindowView::kCmdClose, DubAct::kClose},
    {V::kCmdCommitA, DubAct::kEachPane, 0, &CDiscPanel::CommitTitleEdit},
    {V::kCmdCommitB, DubAct::kEachPane, 0, &CDiscPanel::CommitTitleEdit},
    {V::kCmdCommitC, DubAct::kEachPane, 0, &CDiscPanel::CommitTitleEdit},
    {V::kCmdCommitAllA, DubAct::kEachPane, 0, &CDiscPanel::CommitTitleEditAll},
    {V::kCmdCommitAllB, DubAct::kEachPane, 0, &CDiscPanel::CommitTitleEditAll},
    {V::kCmdCommitAllC, DubAct::kEachPane, 0, &CDiscPanel::CommitTitleEditAll},
    {V::kCmdCloseEdits, DubAct::kEachPane, 0, &CDiscPanel::CloseEditBoxes},
    {V::kCmdSaveCsv, DubAct::kFocusedPane, 0, &CDiscPanel::SaveAsCsv},
    {V::kCmdSaveText1, DubAct::kFocusedPane, 0, &CDiscPanel::SaveAsText1},
    {V::kCmdSaveText2, DubAct::kFocusedPane, 0, &CDiscPanel::SaveAsText2},
    {V::kCmdPasteTitles, DubAct::kFocusedPane, 0, &CDiscPanel::OnPasteAllText},
    {V::kCmdCopyTitles, DubAct::kCopyTitles},
    {V::kCmdErase, DubAct::kErase},
    {V::kCmdNewFolder, DubAct::kKey, 'F'},
    {V::kCmdNewAlbum, DubAct::kKey, 'N'},
    {V::kCmdRegisterFile, DubAct::kKey, 'O'},
    {V::kCmdBeginDrag, DubAct::kBeginDrag},
    {V::kCmdEraseDragRect, DubAct::kEraseDragRect},
    {V::kCmdAllDiscs, DubAct::kPlayMode, 1},
    {V::kCmdOneDisc, DubAct::kPlayMode, 0},
    {V::kCmdRecStereo, DubAct::kRecMode, 0},
    {V::kCmdRecMono, DubAct::kRecMode, 1},
    {V::kCmdRecLp2, DubAct::kRecMode, 2},
    {V::kCmdRecLp4, DubAct::kRecMode, 3},
    {V::kCmdSeamlessOn, DubAct::kSeamless, 1},
    {V::kCmdSeamlessOff, DubAct::kSeamless, 0},
    // The repeat modes as the source window sets them: OFF 0, REPEAT 1,
    // REPEAT 1 2, CHAPTER 3 (the menu's first id is the chapter's).
    {V::kCmdRepeatOff, DubAct::kRepeat, 0},
    {V::kCmdRepeat, DubAct::kRepeat, 1},
    {V::kCmdRepeatOne, DubAct::kRepeat, 2},
    {V::kCmdRepeatChapter, DubAct::kRepeat, 3},
};

// Each command has one row, a method where it calls one, and none is a
// cursor or time-mode command (their tables come after).
constexpr bool DubCommandsApart() {
  if (!res::KeysAreUnique<&DubCommandRow::command>(kDubCommands)) return false;
  for (const DubCommandRow& r : kDubCommands) {
    if ((r.act == DubAct::kEachPane || r.act == DubAct::kFocusedPane) != (r.call != nullptr)) return false;
    if (r.command >= V::kCmdCursorFirst && r.command <= V::kCmdCursorLast) return false;
    if (res::FindByKey<&CTimeDisplayPart::ModeRow::command>(CTimeDisplayPart::kModes, r.command) != nullptr)
      return false;
  }
  return true;
}
static_assert(DubCommandsApart(), "one row per command, apart from the other command tables");

const DubCommandRow* FindDubCommand(unsigned command) {
  return res::FindByKey<&DubCommandRow::command>(kDubCommands, command);
}

}  // namespace

CQuendayDoc* CDubbingView::Doc() const { return DocumentOf(Host()); }

CSystemUnit* CDubbingView::MainUnit() const {
  CQuendayDoc* doc = Doc();
  return doc != nullptr ? doc->GetMainUnit() : nullptr;
}

// ==================================================================== statics

CDubbingView::Layout CDubbingView::ComputeLayout(int w, int h) {
  const int half = (w - kStripWidth) / 2;
  Layout l;
  l.source = RECT{0, 0, half, h};
  l.target = RECT{half + kStripWidth + 1, 0, w, h};
  l.strip = RECT{half + 1, 0, half + kStripWidth, h};
  // The recording animation's frames are drawn at their own size: a window
  // taller than its normal height leaves them so, and a shorter one
  // shrinks them to the room above the strip's lower buttons.
  const int left = l.strip.left + kAnimationLeft, top = l.strip.top + kAnimationTop;
  l.animation = RECT{left, top, left + kAnimationWidth,
                     std::min(top + kAnimationHeight, l.strip.top + h - kAnimationRoomBelow)};
  return l;
}

FunctionSlot CDubbingView::ChooseDestination(bool hasMdA, bool hasHdUnit) {
  if (hasMdA) return slot::kMd;
  if (hasHdUnit) return slot::kHd;
  return slot::kNone;
}

std::uint32_t CDubbingView::ModeNibble(int mode) {
  switch (mode) {
    case 1: return 0x2;
    case 3: return 0x1;
    default: return 0x4;
  }
}

// ================================================================= creation

CDubbingView::CDubbingView(CAppHost* host)
    : CSubWindowView(host), m_retired([](const CDiscPanel& pane) { return pane.IsInNestedLoop(); }) {
  m_pHotSpots = nullptr;
  m_pHotSpotIndex = &m_nSpot;
}

CDubbingView::~CDubbingView() {
  if (m_bSetUp) {
    SaveSubWindowViewMode(m_dwFlags[kAreaSource], m_nMode[kAreaSource]);
    SaveSubWindowViewMode(m_dwFlags[kAreaTarget], m_nMode[kAreaTarget]);
  }
  StopAnimation();
}

std::unique_ptr<CDiscPanel> CDubbingView::MakePane(FunctionSlot sourceType, std::uint32_t flags, int mode) {
  switch (mode) {
    case 1: return std::make_unique<CDiscPanelAlt>(Host(), sourceType, this, flags, &m_backDc, false);
    case 3: return std::make_unique<CDiscPanelInfo>(Host(), sourceType, this, flags, &m_backDc, false);
    default: return std::make_unique<CDiscPanelStd>(Host(), sourceType, this, flags, &m_backDc, false);
  }
}

void CDubbingView::AttachPane(CDiscPanel& pane, const RECT& rc) {
  pane.SetCursorTable(m_cursors.data());
  pane.Attach(pane.GetColumnMode(), rc.left, rc.top, rc.right, rc.bottom);
}

void CDubbingView::CreateSourcePane(int mode) {
  if (mode == 2) mode = 0;
  m_nMode[kAreaSource] = mode;
  m_dwFlags[kAreaSource] = (m_dwFlags[kAreaSource] & ~0xFu) | ModeNibble(mode);
  m_retired.Add(std::move(m_pSource));
  m_pSource = MakePane(m_nSourceType, m_dwFlags[kAreaSource], mode);
  AttachPane(*m_pSource, m_rcArea[kAreaSource]);
  ComputeCategories();
}

void CDubbingView::CreateTargetPane(int mode) {
  if (mode == 2) mode = 0;
  m_nMode[kAreaTarget] = mode;
  m_dwFlags[kAreaTarget] = (m_dwFlags[kAreaTarget] & ~0xFu) | ModeNibble(mode);
  m_retired.Add(std::move(m_pTarget));
  m_pTarget = MakePane(m_nTargetType, m_dwFlags[kAreaTarget], mode);
  AttachPane(*m_pTarget, m_rcArea[kAreaTarget]);
  ComputeCategories();
}

void CDubbingView::SetUp(int /*kindWord*/, int /*paneKind*/, FunctionSlot sourceType, int /*spare*/) {
  CQuendayDoc* doc = Doc();
  CSystemUnit* unit = MainUnit();
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  // The back buffer is made at the first paint (PaintFrame): a recording
  // window never shown holds none.
  const Layout l = ComputeLayout(client.Width(), client.Height());
  m_rcArea = {l.source, l.target, l.strip};
  m_rcAnimation = l.animation;
  // The source is the unit's function, the destination the MD-A deck or
  // the hard-disk unit.
  m_nSourceType = sourceType != slot::kNone ? sourceType : unit != nullptr ? unit->GetCurrentSlot() : slot::kCd;
  m_nTargetType = ChooseDestination(doc != nullptr && doc->GetMdA() != nullptr,
                                    doc != nullptr && doc->GetHdUnit() != nullptr);
  if (m_nTargetType == slot::kNone) m_nTargetType = slot::kMd;
  CreateSourcePane(LoadSubWindowViewMode(kSourceFlags));
  CreateTargetPane(LoadSubWindowViewMode(kTargetFlags));
  m_pStrip = std::make_unique<CDubDiscPanel>(Host(), m_nTargetType, this, kStripFlags | ModeNibble(0), &m_backDc, false);
  m_pStrip->SetCursorTable(m_cursors.data());
  // The strip lists no titles: it keeps its title mode.
  m_pStrip->Attach(m_pStrip->GetColumnMode(), l.strip.left, l.strip.top, l.strip.right, l.strip.bottom);
  m_bSetUp = true;
  ComputeCategories();
  PlacePanes(true);
  PlaceCaptionButtons(client.Width());
  RebuildHotSpots(true);
  CreateCaptionToolTips();
  DragAcceptFiles(GetSafeHwnd(), true);
  m_nFocusArea = kAreaSource;
  if (m_pSource) m_pSource->SetActiveMark(1);
}

void CDubbingView::ComputeCategories() {
  m_nCategory[kAreaSource] = SourceWindowCategory(m_nSourceType, m_dwFlags[kAreaSource]);
  m_nCategory[kAreaTarget] = SourceWindowCategory(m_nTargetType, m_dwFlags[kAreaTarget]);
  m_nCategory[kAreaStrip] = SourceWindowCategory(m_nTargetType, m_dwFlags[kAreaStrip]);
}

void CDubbingView::MakeBackBuffer(int cx, int cy) {
  if (cx <= 0 || cy <= 0) return;
  m_backBitmap = Bitmap::Create(cx, cy);
  if (m_backDc.IsNull()) m_backDc = Dc::CreateCompatible();
  m_backDc.SelectBitmap(m_backBitmap);
  m_backDc.FillSolidRect(RECT{0, 0, cx, cy}, kBackColour);
}

void CDubbingView::PlacePanes(bool relayout) {
  if (!m_bSetUp) return;
  const Layout l = ComputeLayout(m_rcArea[kAreaTarget].right, m_rcArea[kAreaSource].bottom);
  if (m_pSource) m_pSource->LayoutChildren(l.source.Width(), l.source.Height(), l.source.left, l.source.top);
  if (m_pTarget) m_pTarget->LayoutChildren(l.target.Width(), l.target.Height(), l.target.left, l.target.top);
  if (m_pStrip) m_pStrip->LayoutChildren(kStripWidth, l.strip.Height(), l.strip.left, l.strip.top);
  m_rcAnimation = l.animation;
  if (m_pAnimation) m_pAnimation->SetSlotRect(0, m_rcAnimation);
  if (relayout) InvalidateRect(GetSafeHwnd(), nullptr, false);
}

void CDubbingView::OnFrameSize(int type, int cx, int cy) {
  if (cx <= 0 || cy <= 0) return;
  const Layout l = ComputeLayout(cx, cy);
  m_rcArea = {l.source, l.target, l.strip};
  if (!m_backDc.IsNull()) MakeBackBuffer(cx, cy);
  PlacePanes(false);
  CSubWindowView::OnFrameSize(type, cx, cy);
  RebuildHotSpots(false);
}

RECT CDubbingView::GetPaneRect(int part, const RECT& client) const {
  const Layout l = ComputeLayout(client.Width(), client.Height());
  switch (part) {
    case 0: return l.source;
    case 1: return l.target;
    default: return l.strip;
  }
}

// ================================================================= painting

bool CDubbingView::PaintFrame(Dc& dc) {
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  if (m_backDc.IsNull() || m_backBitmap.Width() != client.Width() || m_backBitmap.Height() != client.Height())
    MakeBackBuffer(client.Width(), client.Height());
  if (m_backDc.IsNull()) return false;
  m_backDc.FillSolidRect(client, kBackColour);
  if (m_pSource) m_pSource->Paint(m_backDc);
  if (m_pTarget) m_pTarget->Paint(m_backDc);
  // The separators between the panes and the strip. The source pane's
  // keeps clear of its scroll bar and time-mode arrow, which reach to 4
  // pixels from its edge.
  const RECT& s = m_rcArea[kAreaSource];
  const RECT& t = m_rcArea[kAreaTarget];
  m_backDc.FillSolidRect(RECT{s.right - kSourceSeparatorInset, s.top + 8, s.right + 5, s.bottom - 8}, kBackColour);
  m_backDc.FillSolidRect(RECT{t.left, t.top + 8, t.left + 7, t.bottom - 8}, kBackColour);
  if (m_pStrip) m_pStrip->Paint(m_backDc);
  DrawAnimationFrame(m_backDc);
  dc.BitBlt(0, 0, client.Width(), client.Height(), &m_backDc, 0, 0, SRCCOPY);
  m_caption[kCaptionClose].Draw(dc);
  m_caption[m_bMaximised != 0 ? kCaptionRestore : kCaptionMaximise].Draw(dc);
  m_caption[kCaptionMinimise].Draw(dc);
  DrawFocusHighlight(dc);
  return true;
}

// ================================================================ the panes

CDiscPanel* CDubbingView::PaneOf(int area) const {
  switch (area) {
    case kAreaSource: return m_pSource.get();
    case kAreaTarget: return m_pTarget.get();
    case kAreaStrip: return m_pStrip.get();
    default: return nullptr;
  }
}

CDiscPanel* CDubbingView::FocusedPane() const {
  // The strip counts as the source side.
  return m_nFocusArea == kAreaTarget ? m_pTarget.get() : m_pSource.get();
}

int CDubbingView::AreaAt(POINT pt) const {
  for (int area : {kAreaSource, kAreaStrip, kAreaTarget})
    if (PtInRect(m_rcArea[static_cast<std::size_t>(area)], pt)) return area;
  return kAreaNone;
}

void CDubbingView::HintPane(CDiscPanel* pane, const CUpdateHint& h) {
  if (pane != nullptr) pane->OnUpdate(nullptr, hint::kHintNumber, h);
}

void CDubbingView::HintBoth(const CUpdateHint& h) {
  HintPane(m_pSource.get(), h);
  HintPane(m_pTarget.get(), h);
}

void CDubbingView::HintAll(const CUpdateHint& h) {
  HintPane(m_pStrip.get(), h);
  HintPane(m_pSource.get(), h);
  HintPane(m_pTarget.get(), h);
}

void CDubbingView::SetFocusArea(int area) {
  if (area == m_nFocusArea) return;
  m_nFocusArea = area;
  if (m_pSource) m_pSource->SetActiveMark(area == kAreaTarget ? 0 : 1);
  if (m_pTarget) m_pTarget->SetActiveMark(area == kAreaTarget ? 1 : 0);
}

bool CDubbingView::IsBusy() const {
  return (m_pSource && m_pSource->IsBusy()) || (m_pTarget && m_pTarget->IsBusy());
}

bool CDubbingView::IsInputBlocked() const { return !IsReady() || IsBusy() || CSubWindowView::IsInputBlocked(); }

void CDubbingView::SyncHiddenState() {}

// ================================================================ hot spots

void CDubbingView::RebuildHotSpots(bool reset) {
  m_spots.assign(128, KeyHotSpot{});
  int n = 0;
  const int keys[3] = {'<', '>', VK_F4};
  const int buttons[3] = {kCaptionMinimise, kCaptionMaximise, kCaptionClose};
  for (int i = 0; i < 3; ++i) {
    const RECT r = GetCaptionButton(buttons[i]).GetRect();
    SetKeyHotSpot(m_spots.data(), n++, kCaptionGroup, r.left - 2, r.top - 2, r.right + 2, r.bottom + 2,
                  kFocusStyleWhite, kFocusColour, 0, keys[i]);
  }
  if (m_pSource) n = m_pSource->AddDefaultFocusItems(m_spots.data(), n, 1);
  if (m_pStrip) n = m_pStrip->AddDefaultFocusItems(m_spots.data(), n, 1);
  if (m_pTarget) n = m_pTarget->AddDefaultFocusItems(m_spots.data(), n, 1);
  m_spots.resize(static_cast<std::size_t>(n));
  m_pHotSpots = m_spots.data();
  m_nHotSpotCount = n;
  if (reset || m_nSpot >= n) m_nSpot = 0;
}

// ================================================================== timers

void CDubbingView::OnTimer(UINT_PTR id) {
  switch (id) {
    case kTimerStartWait:
      KillTimer(GetSafeHwnd(), id);
      m_bReady = true;
      UpdateCursor();
      return;
    case kTimerBusy:
      KillTimer(GetSafeHwnd(), id);
      m_bNotBusy = true;
      UpdateCursor();
      return;
    case kTimerTarget:
      if (m_pTarget) m_pTarget->OnTimer(id, 0);
      return;
    case kTimerPanes:
      KillTimer(GetSafeHwnd(), id);
      break;
    case kTimerUp:
    case kTimerDown:
      OnRepeatTimer(id);
      return;
    case kTimerDragUp:
    case kTimerDragDown:
      m_dragFrame.Hide();
      if (CDiscPanel* pane = PaneOf(AreaAt(m_ptDragLast))) pane->OnTimer(id, 0);
      return;
    default:
      break;
  }
  if (m_pAnimation && id == m_pAnimation->GetTimerId()) {
    m_pAnimation->OnTimer(id);
    return;
  }
  if (m_pSource) m_pSource->OnTimer(id, 0);
  if (m_pTarget) m_pTarget->OnTimer(id, 0);
  if (m_pStrip) m_pStrip->OnTimer(id, 0);
}

// =========================================================== recording animation

void CDubbingView::StartAnimation() {
  if (m_pAnimation) return;
  auto anim = std::make_unique<CAnimeBitmap>();
  if (anim->Load(kAnimationBitmap, RECT{0, 0, kAnimationWidth, kAnimationHeight}, this, kAnimationFrameMs) == 0)
    return;
  anim->AddSlot(m_rcAnimation);
  anim->Start();
  m_pAnimation = std::move(anim);
}

int CDubbingView::GetAnimationFrame() const { return m_pAnimation ? m_pAnimation->GetFrameIndex() : -1; }

// The frame the animation shows now, for a full repaint between its steps.
void CDubbingView::DrawAnimationFrame(Dc& dc) {
  if (!m_pAnimation || m_pAnimation->GetFrameIndex() < 0) return;
  if (m_bmAnimation.IsNull()) m_bmAnimation = LoadBitmap(kAnimationBitmap);
  if (m_bmAnimation.IsNull()) return;
  const RECT src = m_pAnimation->GetFrameRect(m_pAnimation->GetFrameIndex());
  Dc mem;
  mem.SelectBitmap(m_bmAnimation);
  dc.BitBlt(m_rcAnimation.left, m_rcAnimation.top, src.Width(), src.Height(), &mem, src.left, src.top, SRCCOPY);
}

void CDubbingView::StopAnimation() {
  if (!m_pAnimation) return;
  m_pAnimation->Stop();
  m_pAnimation.reset();
  if (IsWindow()) InvalidateRect(GetSafeHwnd(), &m_rcArea[kAreaStrip], false);
}

// ================================================================= cursors

void CDubbingView::SetCursorIndex(int index) {
  if (index < 0 || index >= kCursorCount) return;
  m_nCursor = index;
  SetCursor(m_cursors[static_cast<std::size_t>(index)]);
}

void CDubbingView::UpdateCursor() {
  if (m_bDragging) return;
  SetCursorIndex(IsReady() ? kCurArrow : kCurWait);
}

// ================================================================ the mouse

void CDubbingView::OnLButtonDown(UINT flags, POINT pt) {
  if (TrackCaptionButton(pt)) return;
  if (!IsReady()) return;
  const int area = AreaAt(pt);
  CDiscPanel* pane = PaneOf(area);
  if (pane == nullptr) {
    CSubWindowView::OnMouseDown(pt);
    return;
  }
  if (area != kAreaStrip) SetFocusArea(area);
  const HWND self = GetSafeHwnd();
  const int mode = pane->OnLButtonDown(flags, pt.x, pt.y);
  if (!plat::IsWindow(self)) return;
  if (mode >= 0 && area != kAreaStrip) {
    RequestDisplayMode(area, mode);
    return;
  }
  // A press on a row of the source pane may become a drag.
  if (area == kAreaSource && m_pSource && GetCapture() == nullptr) {
    const int zone = m_pSource->HitTest(pt.x, pt.y);
    if (zone >= 0 && (zone & CDiscPanel::kZoneList) != 0 && (zone & 0xF) != 9) {
      // A track list says by command 33 whether the press may drag (not on
      // a title being edited); a station always may.
      m_bButtonDown = true;
      m_bDragArmed = m_nSourceType == slot::kTuner;
      m_ptDragStart = m_ptDragLast = pt;
    }
  }
}

void CDubbingView::OnMouseMove(UINT flags, POINT pt) {
  if (m_bButtonDown && !m_bDragging) m_ptDragLast = pt;
  if (m_bButtonDown && m_bDragArmed && !m_bDragging &&
      (std::abs(pt.x - m_ptDragStart.x) > kDragThreshold || std::abs(pt.y - m_ptDragStart.y) > kDragThreshold))
    BeginDrag(pt);
  if (m_bDragging) {
    DragMove(pt);
    return;
  }
  const int area = AreaAt(pt);
  if (CDiscPanel* pane = PaneOf(area); pane != nullptr && IsReady()) pane->OnMouseMove(flags, pt.x, pt.y);
  const int shape = BorderCursor(HitTestBorder(pt.x, pt.y));
  if (shape != 0) SetCursor(Cursor::Standard(shape));
  else if (!m_bCursorLocked) UpdateCursor();
}

void CDubbingView::OnLButtonUp(UINT flags, POINT pt) {
  if (m_bDragging) {
    EndDrag(pt, true);
    return;
  }
  m_bButtonDown = m_bDragArmed = false;
  if (CDiscPanel* pane = PaneOf(AreaAt(pt)); pane != nullptr && IsReady()) pane->OnLButtonUp(flags, pt.x, pt.y);
}

void CDubbingView::OnLButtonDblClk(UINT flags, POINT pt) {
  if (!IsReady()) return;
  if (m_pSource) m_pSource->OnLButtonDblClk(flags, pt.x, pt.y);
  if (m_pTarget) m_pTarget->OnLButtonDblClk(flags, pt.x, pt.y);
}

bool CDubbingView::OnMouseWheel(UINT flags, int delta, POINT pt) {
  if (!IsReady()) return false;
  CDiscPanel* pane = PaneOf(AreaAt(pt));
  return pane != nullptr && pane != m_pStrip.get() && pane->OnMouseWheel(flags, delta, pt.x, pt.y);
}

void CDubbingView::BeginDrag(POINT pt) {
  m_bDragging = true;
  if (m_pSource) m_pSource->StartDrag(0, m_ptDragStart.x, m_ptDragStart.y);
  SetCapture(GetSafeHwnd());
  DragMove(pt);
}

void CDubbingView::ShowDragRect(POINT pt) {
  POINT screen = pt;
  ClientToScreen(GetSafeHwnd(), &screen);
  const RECT rc{screen.x - kDragRectWidth / 2, screen.y - kDragRectHeight / 2, screen.x + kDragRectWidth / 2,
                screen.y + kDragRectHeight / 2};
  m_dragFrame.Show(rc, 1);
}

void CDubbingView::DragMove(POINT pt) {
  m_ptDragLast = pt;
  ShowDragRect(pt);
  // Over the destination a drop registers; in the source pane the drag
  // only moves.
  const int area = AreaAt(pt);
  int cursor = kCurNoDrop;
  if (area == kAreaTarget && m_pTarget && (m_nSourceType == slot::kTuner || m_pTarget->CanStartTrackDrag(pt.x, pt.y))) {
    cursor = kCurDrag;
    m_pTarget->TrackDragOver(pt.x, pt.y);
  } else {
    if (m_pTarget) m_pTarget->ClearDropMarks(0);
    if (area == kAreaSource) cursor = kCurLink;
  }
  if (!m_bCursorLocked) SetCursorIndex(cursor);
}

void CDubbingView::EndDrag(POINT pt, bool drop) {
  const POINT from = m_ptDragStart;
  m_bDragging = false;
  m_bButtonDown = m_bDragArmed = false;
  m_dragFrame.Hide();
  KillTimer(GetSafeHwnd(), kTimerDragUp);
  KillTimer(GetSafeHwnd(), kTimerDragDown);
  if (GetCapture() == GetSafeHwnd()) ReleaseCapture();
  if (m_pTarget) m_pTarget->ClearDropMarks(0);
  UpdateCursor();
  if (drop && AreaAt(pt) == kAreaTarget) RegisterByDrop(from, pt);
}

// ============================================================== context menu

void CDubbingView::OnContextMenu(POINT screen, bool keyboard) {
  if (!IsReady() || IsBusy()) {
    SetCursorIndex(kCurWait);
    return;
  }
  POINT client = screen;
  int area = m_nFocusArea;
  if (keyboard) {
    if (m_nSpot >= 0 && m_nSpot < m_nHotSpotCount) {
      const KeyHotSpot& s = m_spots[static_cast<std::size_t>(m_nSpot)];
      client = POINT{s.rc.left + 2, s.rc.top + 2};
    }
    area = AreaAt(client);
    screen = client;
    ClientToScreen(GetSafeHwnd(), &screen);
  } else {
    ScreenToClient(GetSafeHwnd(), &client);
    area = AreaAt(client);
  }
  CDiscPanel* pane = area == kAreaSource ? m_pSource.get() : area == kAreaTarget ? m_pTarget.get() : nullptr;
  if (pane == nullptr) return;
  SetFocusArea(area);
  pane->OnContextMenu(0, screen.x, screen.y);
}

// ================================================================= commands

void CDubbingView::PlayModeCommand(bool allDiscs) {
  const int value = allDiscs ? 1 : 0;
  if (m_nFocusArea != kAreaTarget) {
    CDiscDeck* source = SourceDevice();
    if (source != nullptr && source->GetPlayMode2() != value) source->SetPlayMode(2, value);
    return;
  }
  auto* md = dynamic_cast<CMdDeck*>(TargetDevice());
  if (md == nullptr) return;
  const bool on = (md->GetOptionBits() & 0x08) != 0;
  if (on == allDiscs) return;
  md->SetOptionBit(3, value);
  Broadcast(hint::kCategoryMdA, srchint::kRecordingMode, 0);
}

void CDubbingView::BeginDragCommand(CDiscPanel* focused) {
  // The source list found a row under the press: the drag may begin.
  if (focused == nullptr || focused != m_pSource.get() || m_bDragging) return;
  if (m_bButtonDown) {
    m_bDragArmed = true;
    if (std::abs(m_ptDragLast.x - m_ptDragStart.x) > kDragThreshold ||
        std::abs(m_ptDragLast.y - m_ptDragStart.y) > kDragThreshold)
      BeginDrag(m_ptDragLast);
    return;
  }
  POINT pt;
  GetCursorPos(&pt);
  ScreenToClient(GetSafeHwnd(), &pt);
  m_bButtonDown = m_bDragArmed = true;
  m_ptDragStart = m_ptDragLast = pt;
  BeginDrag(pt);
}

bool CDubbingView::OnCommand(unsigned command) {
  CDiscPanel* focused = FocusedPane();
  if (const DubCommandRow* row = FindDubCommand(command)) {
    const DubWhen when = WhenOf(row->act);
    const bool enabled = when == DubWhen::kAlways || (when == DubWhen::kWithFocusedPane && focused != nullptr) ||
                         (when == DubWhen::kWithTarget && m_pTarget) ||
                         (when == DubWhen::kSourceFocused && m_nFocusArea == kAreaSource);
    if (!enabled) return true;
    switch (row->act) {
      case DubAct::kClose: CloseSubWindow(); break;
      case DubAct::kEachPane:
        if (m_pSource) (m_pSource.get()->*row->call)();
        if (m_pTarget) (m_pTarget.get()->*row->call)();
        break;
      case DubAct::kFocusedPane: (focused->*row->call)(); break;
      case DubAct::kCopyTitles:
        if (CSourcePanel* panel = focused->GetSourcePanel()) panel->CopyTitles();
        break;
      case DubAct::kErase:
        focused->CloseEditBoxes();
        focused->OnErase();
        break;
      case DubAct::kKey: ClickForKey(row->value, 0); break;
      case DubAct::kBeginDrag: BeginDragCommand(focused); break;
      case DubAct::kEraseDragRect: m_dragFrame.Hide(); break;
      case DubAct::kPlayMode: PlayModeCommand(row->value == 1); break;
      case DubAct::kRecMode: m_pTarget->SetRecMode(row->value); break;
      case DubAct::kSeamless: m_pTarget->SetMdOption(row->value); break;
      case DubAct::kRepeat: focused->SetRepeatMode(row->value); break;
    }
    return true;
  }
  if (const int timeMode = CTimeDisplayPart::ModeOfCommand(command); timeMode >= 0) {
    if (focused) focused->SetTimeMode(timeMode);
    return true;
  }
  if (command >= kCmdCursorFirst && command <= kCmdCursorLast) {
    if (!m_bCursorLocked) SetCursorIndex(kCommandCursors[command - kCmdCursorFirst]);
    return true;
  }
  // The title-column commands of a pane's mode button act on that pane (it
  // took the focus with the press); on the MD they also choose group mode.
  const int area = m_nFocusArea == kAreaTarget ? kAreaTarget : kAreaSource;
  const auto a = static_cast<std::size_t>(area);
  std::optional<TitleMode> columnMode;
  const int done = CDiscView::ApplyTitleColumnCommand(focused, command, area == kAreaTarget ? m_nTargetType : m_nSourceType,
                                                      m_nMode[a] == 3, true, &columnMode);
  if (done < 0) return false;
  if (done > 0) PlacePanes(true);
  return true;
}

// =================================================================== keys

bool CDubbingView::IsKeyEnabled(int key) const {
  if (key == 'R') {
    return m_pStrip && (m_pStrip->GetFuncButtonState(CRecFuncPanel::kRec) & kRecUnusable) == 0;
  }
  // The other keys stand for the buttons of the pane holding the focus (the
  // strip counts as the source side); the tuner's Up and Down for its
  // preset buttons, its panel having none of the others.
  const CDiscPanel* pane = FocusedPane();
  if (pane == nullptr) return false;
  int button = -1;
  if (pane == m_pSource.get() && m_nSourceType == slot::kTuner) {
    button = key == VK_UP ? kTunerUpButton : key == VK_DOWN ? kTunerDownButton : -1;
  } else {
    button = CDiscView::FuncButtonOfKey(key);
  }
  return button >= 0 && CDiscView::IsKeyButtonUsable(pane->GetFuncButtonState(button));
}

void CDubbingView::AfterCtrlKey(int key, int /*repeat*/, int /*flags*/) {
  // Ctrl+P over an empty track list: the main bar's looped key sound
  // follows the source (it does nothing while the bar's loop mode is off).
  if (key != 'P') return;
  const CDiscPanel* pane = FocusedPane();
  CDiscDeck* deck = pane != nullptr ? pane->GetSourceDevice() : nullptr;
  if (deck != nullptr && deck->GetTrackCount(deck->GetCurrentDisc()) > 0) return;
  if (CMainBarApi* bar = Host() != nullptr ? MainBarOf(Host()->MainBarWindow()) : nullptr) bar->UpdateLoopSound();
}

void CDubbingView::ClickForKey(int key, int right) {
  // R presses the strip's REC (its hot spot carries the key).
  if (key == 'R' && (!m_pStrip || (m_pStrip->GetFuncButtonState(CRecFuncPanel::kRec) & kRecUnusable) != 0)) return;
  CSubWindowView::ClickForKey(key, right);
}

void CDubbingView::OnKey(int key, int repeat, int flags) {
  if (key == VK_TAB) return;
  if (!IsReady() || IsBusy()) {
    if (CAppHost* app = Host()) app->PlayEffectSound(0, 0, 0);
    return;
  }
  CSubWindowView::OnKey(key, repeat, flags);
}

// =========================================================== show, hide, close

void CDubbingView::OnFrameShow(int show, int /*status*/) {
  CQuendayDoc* doc = Doc();
  CDiscDeck* target = TargetDevice();
  if (show != 0) {
    if (auto* md = dynamic_cast<CMdDeck*>(target)) {
      md->StopForEdit();
      md->SetRemoteMode(1);
    } else if (auto* hd = dynamic_cast<CHdUnitApi*>(target)) {
      hd->EnterEditMode();
      hd->SetRemoteMode(2);
      // Nothing records into the unit's second range (its play lists): the
      // windows show its first album instead.
      if (const int second = hd->GetSecondRangeStart(); second > 0 && target->GetCurrentDisc() >= second)
        Broadcast(hint::kCategoryAll, HintCode::kItemSelected, 1);
    }
    if (const int lost = LostAssociation(m_nSourceType, MainUnit()); lost != 0)
      CStackMarker().ShowErrorMessage(lost, MB_OK | MB_ICONEXCLAMATION);
    TakeShownAgain(show);
  } else {
    if (auto* md = dynamic_cast<CMdDeck*>(target)) md->SetRemoteMode(0);
    else if (auto* hd = dynamic_cast<CHdUnitApi*>(target)) hd->SetRemoteMode(0);
  }
  // The changers and MD-A mark their selection for the recording window.
  if (doc != nullptr) {
    for (CDiscDeck* deck : {static_cast<CDiscDeck*>(doc->GetCdChanger()), static_cast<CDiscDeck*>(doc->GetDvdChanger()),
                            static_cast<CDiscDeck*>(doc->GetMdA())})
      if (deck != nullptr) deck->SetSelectModeBit(selectbit::kDubbingWindow, show != 0 ? 1 : 0);
  }
}

int CDubbingView::LostAssociation(FunctionSlot sourceType, const CSystemUnit* unit) {
  if (unit == nullptr || unit->GetFunctionCode(sourceType) != CSystemUnit::kNoCode) return 0;
  if (sourceType == slot::kAudioFile) return kIdsFileAssociation;
  if (sourceType == slot::kPcCd) return kIdsPcCdAssociation;
  return 0;
}

void CDubbingView::OnFrameActivate(int state, HWND /*other*/, int /*minimised*/) {
  if (!IsWindow()) return;
  CFocusHighlight& focus = CSkinContext::GetFocusHighlight();
  if (state != WA_INACTIVE) {
    SetFocus(this);
    if (m_nFocusArea == kAreaNone) SetFocusArea(m_nSavedFocusArea);
    RebuildHotSpots(false);
    if (m_nHotSpotCount > 0) SetFocusToSpot(m_nSpot);
    RedrawFocusHighlight();
    return;
  }
  m_nSavedFocusArea = m_nFocusArea == kAreaNone ? kAreaSource : m_nFocusArea;
  EndKeyHolds();
  focus.Clear(GetSafeHwnd());
}

void CDubbingView::CloseSubWindow() {
  m_bClosePosted = false;
  CAppRecJob* job = Job();
  if (IsJobBusy()) {
    if (CStackMarker().ShowErrorMessage(kIdsCloseStopsRecording, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    if (job != nullptr && job->GetState() < 0) {
      if (CDiscDeck* target = TargetDevice()) target->Stop();
    } else if (job != nullptr) {
      job->Stop();
    }
  }
  if (m_pSource) m_pSource->EndInPlaceEdit();
  if (m_pTarget) m_pTarget->EndInPlaceEdit();
  if (m_bDragging) EndDrag(m_ptDragLast, false);
  HideOrAskToQuit();
  // A system of a CD changer and the hard-disk unit returns to the CD
  // from an input it has no source window for.
  if (CSystemUnit* unit = MainUnit(); unit != nullptr && unit->GetLinkClass() == linkclass::kCdHd) {
    const FunctionSlot current = unit->GetCurrentSlot();
    constexpr FunctionSlot kListed[] = {slot::kCd, slot::kHd, slot::kMusicLibrary, slot::kWebRadio};
    if (std::find(std::begin(kListed), std::end(kListed), current) == std::end(kListed))
      unit->SelectFunction(slot::kCd);
  }
}

// ================================================================ messages

bool CDubbingView::PreTranslateMessage(MSG* msg) {
  // The panes' and the strip's buttons tell their names when the pointer
  // rests on them.
  if (msg->hwnd == GetSafeHwnd() &&
      (msg->message == WM_MOUSEMOVE || msg->message == WM_LBUTTONDOWN || msg->message == WM_LBUTTONUP)) {
    if (m_pSource) m_pSource->RelayToolTipEvent(*msg);
    if (m_pStrip) m_pStrip->RelayToolTipEvent(*msg);
    if (m_pTarget) m_pTarget->RelayToolTipEvent(*msg);
  }
  return CSubWindowView::PreTranslateMessage(msg);
}

LRESULT CDubbingView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk(static_cast<UINT>(wParam), PointFromLParam(lParam));
      return 0;
    case WM_MOUSEWHEEL: {
      POINT pt = PointFromLParam(lParam);
      ScreenToClient(GetSafeHwnd(), &pt);
      OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), pt);
      return 0;
    }
    case WM_CAPTURECHANGED:
      if (m_bDragging && reinterpret_cast<HWND>(lParam) != GetSafeHwnd()) EndDrag(m_ptDragLast, false);
      return 0;
    case WM_CONTEXTMENU: {
      const POINT pt = PointFromLParam(lParam);
      OnContextMenu(pt, pt.x == -1 && pt.y == -1);
      return 0;
    }
    case WM_TIMER:
      OnTimer(wParam);
      return 0;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam));
      return 0;
    case WM_DROPFILES: {
      const auto drop = reinterpret_cast<HDROP>(wParam);
      POINT pt{};
      DragQueryPoint(drop, &pt);
      const std::vector<std::string> files = DragQueryFiles(drop);
      const int area = AreaAt(pt);
      if (area == kAreaSource || area == kAreaTarget) PaneOf(area)->OnDropFiles(files, pt);
      DragFinish(drop);
      return 0;
    }
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      if (hdr != nullptr && hdr->code == TTN_NEEDTEXT) {
        auto* tip = reinterpret_cast<ToolTipText*>(hdr);
        tip->text = CaptionToolText(hdr->idFrom);
        if (tip->text.empty()) {
          const std::array<CDiscPanel*, 3> panes{m_pSource.get(), m_pStrip.get(), m_pTarget.get()};
          for (CDiscPanel* pane : panes)
            if (pane != nullptr && pane->OnToolTipNeedText(tip)) break;
        }
      }
      return 0;
    }
    case WM_DESTROY: {
      StoreWindowRect(kWindowFlag);
      StopAnimation();
      m_dragFrame.Hide();
      return CSubWindowView::WindowProc(msg, wParam, lParam);
    }
    default:
      break;
  }
  return CSubWindowView::WindowProc(msg, wParam, lParam);
}

// =================================================================== hints

void CDubbingView::OnUpdate(CView* /*sender*/, std::intptr_t lHint, const CObject* pHint) {
  if (lHint != hint::kHintNumber || ShuttingDown(Host()) || !m_bSetUp) return;
  const auto* h = dynamic_cast<const CUpdateHint*>(pHint);
  if (h == nullptr) return;
  CAppHost* app = Host();
  if (app != nullptr && app->EasyMode() != 0 && app->IsEasyBarActive()) return;
  OnHint(*h);
  // The destination pane's upper strip lies under the caption buttons: a
  // pane that redrew itself for the hint drew over them.
  if (plat::IsWindow(GetSafeHwnd()) && m_bHidden == 0) RedrawCaptionButtons();
}

namespace {

// What the dubbing window does for a hint whose handling needs nothing but
// its code, step by step in the order given.
enum class DubStep : std::uint8_t {
  kNone,
  kSource,            // hand the hint to the source pane
  kStrip,             // hand it to the strip between the panes
  kTarget,            // hand it to the destination pane
  kBoth,              // hand it to both panes
  kFocused,           // hand it to the pane holding the keyboard focus
  kPlacePanes,        // lay the panes out again
  kRecordingStarted,  // a recording started (value 1) or is about to
  kRecordingEnded,    // a recording ended
  kDisplayMode,       // change the display mode the hint names
  kRecord,            // record
  kEraseRegistered,   // undo the last registration
  kRegister,          // register the selection
  kResetFocus,        // the source pane becomes the area to restore focus to
};

using DubRoute = hintroute::Route<DubStep, 3>;

using D = DubStep;
constexpr DubRoute kDubRoutes[] = {
    {srchint::kRecordingMode, 0, {D::kSource, D::kStrip, D::kTarget}},
    {HintCode::kTracksReloaded, 0, {D::kRecordingStarted}},
    {HintCode::kTracksRebuilt, 0, {D::kRecordingEnded}},
    {srchint::kDisplayModeRequest, 0, {D::kDisplayMode}},
    {srchint::kPlayingAnimation, 0, {D::kBoth}},
    {srchint::kSplitterMoved, 0, {D::kPlacePanes}},
    {srchint::kRecReleased, 0, {D::kRecord}},
    {srchint::kUndoRegistration, 0, {D::kEraseRegistered}},
    {srchint::kAddRegistration, 0, {D::kRegister}},
    {srchint::kInitialiseImage, 0, {D::kFocused}},
    {srchint::kHoldBegins, 0, {D::kFocused}},
    {srchint::kHoldEnds, 0, {D::kFocused}},
    {srchint::kSpaceOnRow, 0, {D::kFocused}},
    {srchint::kPagePressed, 0, {D::kFocused}},
    {srchint::kPageReleased, 0, {D::kFocused}},
    {srchint::kFocusEnters, 0, {D::kFocused}},
    {srchint::kKeyNext, 0, {D::kFocused}},
    {srchint::kKeyPrevious, 0, {D::kFocused}},
    {srchint::kActivate, 0, {D::kFocused}},
    {srchint::kResetActivePane, 0, {D::kResetFocus}},
};

static_assert(hint::OneRouteEach(kDubRoutes), "a hint has one route");

}  // namespace

void CDubbingView::OnHint(const CUpdateHint& h) {
  if (hintroute::Dispatch(kDubRoutes, h, 0, [&](DubStep step) {
        switch (step) {
          case D::kNone: break;
          case D::kSource: HintPane(m_pSource.get(), h); break;
          case D::kStrip: HintPane(m_pStrip.get(), h); break;
          case D::kTarget: HintPane(m_pTarget.get(), h); break;
          case D::kBoth: HintBoth(h); break;
          case D::kFocused: HintPane(FocusedPane(), h); break;
          case D::kPlacePanes: PlacePanes(true); break;
          case D::kRecordingStarted: OnRecordingStarted(h); break;
          case D::kRecordingEnded: OnRecordingEnded(h); break;
          case D::kDisplayMode:
            ChangeDisplayMode(h.m_nCategory, DisplayModeNumber(h.As<hintdata::DisplayModeRequest>()->mode));
            break;
          case D::kRecord: Record(); break;
          case D::kEraseRegistered: EraseRegistered(); break;
          case D::kRegister: RegisterSelection(); break;
          case D::kResetFocus: m_nSavedFocusArea = kAreaSource; break;
        }
      }))
    return;

  // The hints whose handling depends on their category, their value or the
  // window's state.
  switch (h.m_nCode) {
    case srchint::kCloseWindow:
      if (h.m_nCategory == hint::kCategoryAll && m_bHidden == 0) CloseSubWindow();
      return;
    case HintCode::kUnitState: case HintCode::kCurrentDisc: case HintCode::kItemSelected:
      if (h.m_nCategory == m_nCategory[kAreaTarget]) EndAwaitedState();
      HintAll(h);
      return;
    case mainhint::kFunctionChanged:
      if (h.m_nCategory == hint::kCategoryAll) FollowFunction(h.As<hintdata::FunctionChanged>()->slot);
      else HintBoth(h);
      return;
    case HintCode::kTunerStation:
    case mainhint::kLongOperation:
      if (const auto operation = h.As<hintdata::LongOperation>(); operation && operation->phase != 0) {
        HintBoth(h);
        return;
      }
      if (CAppHost* app = Host(); app != nullptr && app->GetLoopSound(0) >= 0) {
        app->SetLoopSound(-1, 0);
        app->PlayEffectSound(1, 0, 0);
      }
      HintBoth(h);
      return;
    case HintCode::kSynchroMode:
    case srchint::kStatus:
      if (const auto status = h.As<hintdata::Status>(); status && (status->flags & dispflag::kDubbingWindow) == 0) {
        HintBoth(h);
        return;
      }
      HintAll(h);
      RebuildHotSpots(false);
      if (m_nHotSpotCount > 0) SetFocusToSpot(m_nSpot);
      return;
    case HintCode::kDiscKind:
      for (int area : {kAreaSource, kAreaTarget}) {
        CDiscPanel* pane = PaneOf(area);
        if (pane != nullptr && (h.m_nCategory == m_nCategory[static_cast<std::size_t>(area)] ||
                                h.m_nCategory == hint::kCategoryAll))
          pane->SelectItem(0, false);
      }
      PlacePanes(true);
      HintAll(h);
      return;
    case mainhint::kBgmdMode:
      if (h.As<hintdata::BgmdMode>()->mode != 0 && m_bHidden == 0) {
        if (CSystemUnit* unit = MainUnit()) unit->SetBgmdMode(0);
      }
      return;
    case HintCode::kBusyFor:
      m_bNotBusy = false;
      SetTimer(GetSafeHwnd(), kTimerBusy, static_cast<UINT>(std::max(h.As<hintdata::BusyFor>()->milliseconds, 1)), nullptr);
      UpdateCursor();
      return;
    case srchint::kFocusLeavesBack:
    case srchint::kFocusLeavesForward:
      if (hintdata::FocusLeaving(h)->key) {
        if (h.m_nCode == srchint::kFocusLeavesForward) FocusNextGroup();
        else FocusPrevGroup();
      } else {
        HintPane(FocusedPane(), h);
      }
      return;
    case srchint::kFocusRedraw:
      if (m_nSpot >= 0 && m_nSpot < m_nHotSpotCount &&
          m_spots[static_cast<std::size_t>(m_nSpot)].id == h.As<hintdata::FocusRedraw>()->focusId)
        RedrawFocusHighlight();
      return;
    default:
      HintBoth(h);
      return;
  }
}

void CDubbingView::EndAwaitedState() {
  CAppHost* app = Host();
  CDiscDeck* target = TargetDevice();
  if (app == nullptr || target == nullptr) return;
  const PlayState awaited = app->AwaitedDeckState();
  if ((awaited != PlayState::kStop && awaited != PlayState::kRecordStandby) || target->CurrentPlayState() != awaited) return;
  app->SetLoopSound(awaited == PlayState::kStop ? -1 : kLoopSoundRecordPause, 1);
  app->PlayEffectSound(kSoundReached, 0, 0);
  app->SetAwaitedDeckState(PlayState::kNone);
}

void CDubbingView::OnRecordingStarted(const CUpdateHint& h) {
  if (h.As<hintdata::TracksReloaded>()->read) {
    if (CAppHost* app = Host()) {
      app->SetRecordingSound(1);
      app->StopEffectSound(0);
    }
    EndRecordingWait();
    RefreshBothDiscs();
    if (m_nSourceType == slot::kTuner) HintPane(m_pSource.get(), h);
    if (IsJobBusy()) StartAnimation();
  }
  HintAll(h);
}

void CDubbingView::OnRecordingEnded(const CUpdateHint& h) {
  StopAnimation();
  if (!h.As<hintdata::TracksRebuilt>()->ended) {
    StartRecordingWait(kStopWaitMs);
  } else {
    EndRecordingWait();
  }
  if (CAppHost* app = Host()) app->SetRecordingSound(0);
  HintAll(h);
}

// ============================================================ registration

void RegisterDubbingView(CPartRegistry& registry) {
  RegisterSubWindowView(registry, viewclass::kDubbing, [host = registry.Host()] { return new CDubbingView(host); });
}
