// The disc view: pane set-up and replacement, view modes, update hints,
// mouse and drag, commands, hot spots, activation and the stored values.
#include "sourcewin/disc_view.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <typeinfo>

#include "app/api/main_bar.h"
#include "app/api/frames.h"
#include "app/api/pc_sources.h"
#include "discdb/disc_database.h"
#include "panes/source_draw_part.h"
#include "panes/source_list.h"
#include "app/part_registry.h"
#include "app/power_off_dlg.h"
#include "app/api/app_host.h"
#include "app/quenday_doc.h"
#include "panes/source_panel.h"
#include "panes/source_selector.h"
#include "platform/ui/shell.h"
#include "res/row_index.h"
#include "skin/focus_highlight.h"
#include "skin/skin_button.h"
#include "skin/skin_context.h"
#include "skin/title_edit.h"
#include "sourcewin/disc_pane.h"
#include "sourcewin/disc_pane_variants.h"
#include "sourcewin/disc_win_base.h"
#include "sourcewin/track_area.h"
#include "sourcewin/update_hints.h"
#include "sourcewin/view_registry.h"
#include "units/disc_deck.h"
#include "units/hint_routes.h"
#include "units/md_deck.h"
#include "units/system_unit.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

// Side in pixels of the square at the bottom right of the body, above the status strip when that
// is shown. IsOnSizeGrip, OnLButtonDown and OnMouseMove each build the same square from it, so the
// cursor shown and the press that resizes agree.
constexpr int kGripSize = 20;

// Null without a host, so callers test the result before they use the main bar.
CMainBarApi* MainBarView(const CAppObjects* host) {
  return host != nullptr ? MainBarOf(host->MainBarWindow()) : nullptr;
}

// The cursor index each of the commands 34 to 39 sets.
constexpr int kCommandCursor[] = {2, 0, 3, 4, 5, 6};

// The title-column commands: (a, b, c, d), whether they re-layout, whether
// they turn the MD's group mode on.
struct ColumnCommand {
  unsigned command;
  // The first three go to TitleModeOfColumns and to the pane's column setters.
  int a, b, c, d;
  bool relayout;
  // Written to the MD deck for each title-column command while MD is the source and the caller
  // lets commands set the group mode; a false here therefore turns the group mode off.
  bool groupMode;
  bool discSources;  // also outside the information pane, for disc sources
  // Narrows the other conditions: with another source than the hard disk the command does nothing,
  // even in the information pane.
  bool hdOnly;
};
// The last three rows repeat the columns of the first three with the group mode on: 32778 and
// 32920 both ask for (0, 1, 0) and differ only in what they tell the MD deck.
constexpr ColumnCommand kColumnCommands[] = {
    {32778, 0, 1, 0, 0, false, false, true, false}, {32774, 1, 0, 0, 0, false, false, true, false},
    {32780, 1, 1, 0, 1, true, false, true, false},  {32905, 0, 1, 1, 0, false, false, false, true},
    {32904, 1, 0, 1, 0, false, false, false, true}, {32906, 1, 0, 1, 1, true, false, false, true},
    {32907, 0, 1, 1, 1, true, false, false, true},  {32908, 0, 0, 1, 1, true, false, false, true},
    {32920, 0, 1, 0, 0, false, true, true, false},  {32919, 1, 0, 0, 0, false, true, true, false},
    {32921, 1, 1, 0, 1, true, true, true, false},
};

// What one of the window's own commands does.
enum class DiscAct : std::uint8_t {
  kClose,         // close the window
  kBeginDrag,     // a press in the pane's lists may start a drag
  kDrawDragRect,  // show the drag frame
  kPaneCall,      // the row's method of the pane
  kRepeat,        // the pane's repeat mode: the row's value
  kRecMode,       // the pane's recording mode: the row's value
  kPlayMode,      // the changer's play mode: the row's value (1: all discs)
  kCommitEdit,    // write the typed title and move on (value 0) or back (1)
  kCloseEdits,    // close every edit box unwritten
  kCopyTitles,    // copy the source panel's titles
  kErase,         // close the edit boxes unwritten, then erase as ERASE does
  kJacket,        // the jacket image's commands
  kLanguage,      // the disc databases' record language
  kKey,           // click the hot spot of the row's key
};

// When a command acts: always, with a pane, or with the pane's source
// panel. A command that cannot act is still the window's, and does nothing.
enum class DiscWhen : std::uint8_t { kAlways, kWithPane, kWithPanel };

// What an action needs before it can act: the pane or its panel it uses.
constexpr DiscWhen WhenOf(DiscAct act) {
  // Each action is named and there is no default; a value outside the enumerators falls to the
  // return below, which asks for a pane.
  switch (act) {
    case DiscAct::kClose:
    case DiscAct::kDrawDragRect:
    case DiscAct::kJacket:
    case DiscAct::kLanguage:
    case DiscAct::kKey: return DiscWhen::kAlways;
    case DiscAct::kCommitEdit:
    case DiscAct::kCloseEdits:
    case DiscAct::kCopyTitles: return DiscWhen::kWithPanel;
    case DiscAct::kBeginDrag:
    case DiscAct::kPaneCall:
    case DiscAct::kRepeat:
    case DiscAct::kRecMode:
    case DiscAct::kPlayMode:
    case DiscAct::kErase: return DiscWhen::kWithPane;
  }
  return DiscWhen::kWithPane;
}

// What value means depends on the action: a mode number for the repeat, recording and play modes,
// a direction for kCommitEdit, a key code for kKey. The other actions do not read it.
struct DiscCommandRow {
  unsigned command;
  DiscAct act;
  int value = 0;
  void (CDiscPanel::*call)() = nullptr;  // kPaneCall's method
};

// The window's own commands; the title-column commands and the time modes
// have their tables (kColumnCommands, CTimeDisplayPart::kModes).
constexpr DiscCommandRow kDiscCommands[] = {
    {CSubWindowView::kCmdClose, DiscAct::kClose},
    {CDiscView::kCmdBeginDrag, DiscAct::kBeginDrag},
    {CDiscView::kCmdDrawDragRect, DiscAct::kDrawDragRect},
    // The edit boxes' keys: Enter and Down write the typed title and move
    // on, Up writes it and moves back, Escape closes every box unwritten.
    {kCmdTitleEnter, DiscAct::kCommitEdit, 0},
    {kCmdTitleEnterAlt, DiscAct::kCommitEdit, 0},
    {kCmdTitleDown, DiscAct::kCommitEdit, 0},
    {kCmdTitleBack, DiscAct::kCommitEdit, 1},
    {kCmdTitleBackAlt, DiscAct::kCommitEdit, 1},
    {kCmdTitleUp, DiscAct::kCommitEdit, 1},
    {kCmdTitleEscape, DiscAct::kCloseEdits},
    {CDiscView::kCmdRepeatOff, DiscAct::kRepeat, 0},
    {CDiscView::kCmdRepeat, DiscAct::kRepeat, 1},
    {CDiscView::kCmdRepeatOne, DiscAct::kRepeat, 2},
    {CDiscView::kCmdRepeatChapter, DiscAct::kRepeat, 3},
    {CDiscView::kCmdRecStereo, DiscAct::kRecMode, 0},
    {CDiscView::kCmdRecMono, DiscAct::kRecMode, 1},
    {CDiscView::kCmdRecLp2, DiscAct::kRecMode, 2},
    {CDiscView::kCmdRecLp4, DiscAct::kRecMode, 3},
    {CDiscView::kCmdAllDiscs, DiscAct::kPlayMode, 1},
    {CDiscView::kCmdOneDisc, DiscAct::kPlayMode, 0},
    {CDiscView::kCmdSaveCsv, DiscAct::kPaneCall, 0, &CDiscPanel::SaveAsCsv},
    {CDiscView::kCmdSaveText1, DiscAct::kPaneCall, 0, &CDiscPanel::SaveAsText1},
    {CDiscView::kCmdSaveText2, DiscAct::kPaneCall, 0, &CDiscPanel::SaveAsText2},
    {CDiscView::kCmdCopyTitles, DiscAct::kCopyTitles},
    {CDiscView::kCmdPasteTitles, DiscAct::kPaneCall, 0, &CDiscPanel::OnPasteAllText},
    {CDiscView::kCmdClipPlay, DiscAct::kPaneCall, 0, &CDiscPanel::OnClipPlayback},
    {CDiscView::kCmdClipErase, DiscAct::kPaneCall, 0, &CDiscPanel::OnEraseClip},
    {CDiscView::kCmdErase, DiscAct::kErase},
    {CDiscView::kCmdInitImage, DiscAct::kJacket},
    {CDiscView::kCmdRegisterImage, DiscAct::kJacket},
    {CDiscView::kCmdJapanese, DiscAct::kLanguage},
    {CDiscView::kCmdEnglish, DiscAct::kLanguage},
    {CDiscView::kCmdNewFolder, DiscAct::kKey, 'F'},
    {CDiscView::kCmdNewAlbum, DiscAct::kKey, 'N'},
    {CDiscView::kCmdRegisterFile, DiscAct::kKey, 'O'},
};

// Each command has one row, a method where it calls one, and none is a
// cursor, title-column or time-mode command (their tables come after).
constexpr bool DiscCommandsApart() {
  if (!res::KeysAreUnique<&DiscCommandRow::command>(kDiscCommands)) return false;
  for (const DiscCommandRow& r : kDiscCommands) {
    // Both sides are truth values: a kPaneCall row without a method fails, and so does a method on
    // a row of another action. OnCommand calls the pointer without testing it, so this check is
    // what keeps a null one out.
    if ((r.act == DiscAct::kPaneCall) != (r.call != nullptr)) return false;
    // OnCommand handles the cursor range before it looks in this table, so a row inside that range
    // would never be reached.
    if (r.command >= CDiscView::kCmdCursorFirst && r.command <= CDiscView::kCmdCursorLast) return false;
    // OnCommand tries the title-column and time-mode tables only when this table has no row, so a
    // command in both would lose its other meaning.
    if (res::FindByKey<&ColumnCommand::command>(kColumnCommands, r.command) != nullptr) return false;
    if (res::FindByKey<&CTimeDisplayPart::ModeRow::command>(CTimeDisplayPart::kModes, r.command) != nullptr)
      return false;
  }
  return true;
}
static_assert(DiscCommandsApart(), "one row per command, apart from the other command tables");
static_assert(res::KeysAreUnique<&ColumnCommand::command>(kColumnCommands), "one row per title-column command");

// Null when the command has no row; OnCommand then goes on to the title-column and time-mode
// tables.
const DiscCommandRow* FindDiscCommand(unsigned command) {
  return res::FindByKey<&DiscCommandRow::command>(kDiscCommands, command);
}

// What a source window does itself for a hint of its category, step by step
// in the order given; the hints it does not name go to its disc pane. A
// route with a target acts only when that value of the hint names the
// window's display flags.
enum class ViewStep : std::uint8_t {
  kNone,
  kPane,               // hand the hint to the disc pane
  kLoopSound,          // without a connected stereo: the main bar's loop sound
  kBusyEndSound,       // busy ends (value 1 is 0): the loop sound stops, the end sound plays
  kRebuildTree,        // rebuild the pane's media tree
  kLayoutPane,         // lay the pane out again over the client area
  kSourceValue1,       // change to the source of value 1
  kDisplayModeValue1,  // switch to the display mode of value 1
  kShowFound,          // show the entry the search found
  kSplitter,           // take the splitter's rectangle and redraw
};

using ViewRoute = hintroute::Route<ViewStep, 3>;

using V = ViewStep;
// The steps of a row run from left to right: for kDiscKind the tree is rebuilt first, the pane is
// then laid out around it, and only then does the pane see the hint itself. A row without kPane
// keeps its hint from the pane unless the step's own method passes it on.
constexpr ViewRoute kViewRoutes[] = {
    {HintCode::kUnitState, 0, {V::kLoopSound, V::kPane}},
    {srchint::kChangeSource, 0, {V::kSourceValue1}},
    {HintCode::kBusy, 0, {V::kBusyEndSound, V::kPane}},
    {HintCode::kDiscKind, 0, {V::kRebuildTree, V::kLayoutPane, V::kPane}},
    {srchint::kDisplayModeRequest, 0, {V::kDisplayModeValue1}},
    {HintCode::kOpenRequest, 0, {V::kShowFound}},
    {srchint::kSplitterMoved, 0, {V::kSplitter}},
    {srchint::kHdMove, 1, {V::kPane}},
};

static_assert(hint::OneRouteEach(kViewRoutes), "a hint has one route");

}  // namespace

// The list of retired panes is given the test for a pane that is still inside a nested loop, since
// a pane can be replaced while one of its own methods is running further up the stack.
CDiscView::CDiscView(CAppHost* host)
    : CSubWindowView(host), m_retiredPanes([](const CDiscPanel& pane) { return pane.IsInNestedLoop(); }) {
  // The base works through these two pointers. They start at this view's own table and index, and
  // ActivatePaneSpot compares the first one to see whether that is still so.
  m_pHotSpots = m_hotSpots.data();
  m_pHotSpotIndex = &m_nHotSpot;
}

CDiscView::~CDiscView() {
  // m_pPane only points at what m_pDiscPane owns, so it is cleared before the pane goes.
  m_pPane = nullptr;
  m_pDiscPane.reset();
  m_retiredPanes.Clear();
  // The flags are 0 until SetUpPane has run; a view that was never set up has no title mode to
  // store. RestoreOwnViewMode loads by the same flags.
  if (m_nDisplayFlags != 0) SaveSubWindowTitleMode(m_nDisplayFlags, m_viewMode);
}

// ================================================================== set-up

void CDiscView::SetUp(int kindWord, int paneKind, FunctionSlot sourceType, int strip) {
  // The second byte of the word is the window kind, the low byte the display value. 0x0203 gives
  // kind 2 and flags of 3 plus the two dubbing bits; any other kind gets the source-window bit.
  const int kind = (kindWord >> 8) & 0xFF;
  const std::uint32_t flags =
      static_cast<std::uint32_t>(kindWord & 0xFF) |
      (kind == 2 ? dispflag::kDubbingWindow | dispflag::kDubbingSource : dispflag::kSourceWindow);
  SetUpPane(flags, paneKind, sourceType, strip);
}

// Takes the pane over instead of destroying it on the spot, because the caller may have been
// reached from that pane.
void CDiscView::DeletePaneLater(std::unique_ptr<CDiscPanel> pane) { m_retiredPanes.Add(std::move(pane)); }

// Makes the pane for a display kind, or keeps the present one when its kind already fits. A pane
// of another kind is retired and its active mark carried over. Kind -1 means the kind the flags
// name, and source kNone means the main unit's current function.
void CDiscView::SetUpPane(std::uint32_t flags, int kind, FunctionSlot sourceType, int strip) {
  m_nDisplayFlags = flags;
  if (sourceType == slot::kNone) {
    FunctionSlot fn = slot::kNone;
    if (CSystemUnit* unit = PaneMainUnit(Host())) unit->GetFunction(&fn);
    // Without equipment the window shows the PC music files.
    sourceType = fn != slot::kNone ? fn : slot::kAudioFile;
  }
  m_nSourceType = sourceType;
  if (kind == -1) kind = DisplayModeNumber(DisplayModeFromFlags(static_cast<int>(flags)));
  std::uint8_t mark = static_cast<std::uint8_t>(flags & 0xFF);
  bool kept = false;
  if (m_pDiscPane && m_nPaneKind != kind) {
    mark = m_pDiscPane->GetActiveMark();
    kept = true;
    // The plain pointer is cleared before ownership moves, so the base does not reach the retired
    // pane while the new one is being built.
    m_pPane = nullptr;
    DeletePaneLater(std::move(m_pDiscPane));
  }
  m_nPaneKind = kind;
  if (!m_pDiscPane) {
    // The low byte holds exactly one display mode, so the old one is cleared before the case adds
    // its own. A kind without a case, such as 2, leaves the byte at 0 and the window without a
    // pane, which is why the other methods test m_pDiscPane.
    m_nDisplayFlags &= ~0xFFu;
    const bool stripOn = strip != 0;
    switch (kind) {
      case 0:
        m_nDisplayFlags |= dispflag::kModeDevice;
        m_pDiscPane = std::make_unique<CDiscPanelStd>(Host(), m_nSourceType, this, m_nDisplayFlags, nullptr, stripOn);
        break;
      case 1:
        m_nDisplayFlags |= dispflag::kModeFiles;
        m_pDiscPane = std::make_unique<CDiscPanelAlt>(Host(), m_nSourceType, this, m_nDisplayFlags, nullptr, stripOn);
        break;
      case 3:
        m_nDisplayFlags |= dispflag::kModeInfo;
        m_pDiscPane = std::make_unique<CDiscPanelInfo>(Host(), m_nSourceType, this, m_nDisplayFlags, nullptr, stripOn);
        break;
      default: break;
    }
    if (m_pDiscPane) {
      m_pPane = m_pDiscPane.get();
      if (IsWindow()) DragAcceptFiles(GetSafeHwnd(), true);
      m_nCursor = 0;
      // Comes after the flags are final, since a stored title mode is looked up by them, and
      // before Attach, which is handed the result.
      ResolveViewMode();
      // Only the PC music files outside kind 3 open with the mode just resolved; every other pane
      // starts on the file names.
      if (m_nSourceType != slot::kAudioFile || kind == 3) m_viewMode = listmode::kFileName;
      // Stays empty while there is no window; the pane then gets its real size from OnFrameSize.
      RECT client{};
      if (IsWindow()) GetClientRect(GetSafeHwnd(), &client);
      m_pDiscPane->Attach(ViewMode(), client.left, client.top, client.right,
                          client.bottom);
      m_pDiscPane->SetCursorTable(m_cursors.data());
      // Needs the attached pane, because the pane itself fills in most of the spots. The focus
      // starts again at the first one, as the old index means nothing in a new pane.
      RebuildHotSpots(true);
      // The first pane's mark: the frame's kind word carries its display
      // value in the low byte; any value there counts as the active mark,
      // which the window's activation right after sets in any case.
      m_pDiscPane->SetActiveMark(kept ? mark : static_cast<std::uint8_t>(flags & 0xFF) != 0 ? 1 : 0);
      m_pDiscPane->GetSplitterRect(&m_rcSplitter);
    }
  }
  // Also reached when the present pane was kept, so a repeated set-up still shows the window and
  // repaints it.
  if (IsWindow()) {
    ShowWindow(this, SW_SHOW);
    CreateCaptionToolTips();
    InvalidateRect(GetSafeHwnd(), nullptr, false);
  }
}

// Settles m_viewMode for the present source and passes it to the pane. m_nSourceType must already
// be the new source when this runs.
void CDiscView::ResolveViewMode() {
  // A CD shows its column of file names (the English titles); the mode of
  // the other sources waits aside meanwhile.
  if (m_nSourceType == slot::kCd) {
    // Saved only when nothing is waiting yet. With kTitle in use, the first CD call puts kTitle
    // aside and shows kFileName; a second CD call would otherwise put kFileName over it, and
    // kTitle would be lost.
    if (!m_savedViewMode) m_savedViewMode = m_viewMode;
    m_viewMode = listmode::kFileName;
  } else {
    RestoreOwnViewMode();
  }
  if (m_pDiscPane) m_pDiscPane->SetColumnMode(ViewMode());
}

void CDiscView::RestoreOwnViewMode() {
  // A mode put aside comes first, then the one already in use, then the one stored for these
  // display flags, and kFileName when nothing is stored.
  if (m_savedViewMode) {
    m_viewMode = m_savedViewMode;
    m_savedViewMode.reset();
  } else if (!m_viewMode) {
    m_viewMode = LoadSubWindowTitleMode(m_nDisplayFlags).value_or(listmode::kFileName);
  }
  // The hard disk can show every mode, so its own mode comes back unchanged and nothing stays
  // aside.
  if (m_nSourceType == slot::kHd) return;
  // The third text is the hard-disk unit's: other sources show its modes
  // without it, and keep the mode aside for it.
  const std::optional<TitleMode> replaced = m_viewMode;
  if (m_viewMode == listmode::kTitleOverThird || m_viewMode == listmode::kFileOverThird ||
      m_viewMode == listmode::kThirdTwoLines)
    m_viewMode = listmode::kTitleOverFile;
  else if (m_viewMode == listmode::kThird || m_viewMode == listmode::kTitleWithThird) m_viewMode = listmode::kFileName;
  // Keeps the hard disk's mode for its return. From kThird, a change to MD shows kFileName and
  // puts kThird aside; a further change to another disc source takes kThird out, replaces it and
  // puts it aside again; back on the hard disk, kThird is shown.
  if (replaced != m_viewMode && !m_savedViewMode) m_savedViewMode = replaced;
}

// ================================================================= frame

void CDiscView::OnFrameSize(int /*type*/, int cx, int cy) {
  // When the pane answers that it snapped the height, nothing is laid out for this size.
  if (m_pDiscPane && m_pDiscPane->SnapWindowHeight(cx, cy, 0, 0)) return;
  // The buttons and the children are placed before RebuildHotSpots, which reads their rectangles;
  // the splitter is read after the layout that may have moved it. The repaint comes last, since it
  // compares the finished layout with the painted one.
  PlaceCaptionButtons(cx);
  UpdateCaptionToolTips();
  if (m_pDiscPane) m_pDiscPane->LayoutChildren(cx, cy, 0, 0);
  RebuildHotSpots(false);
  if (m_pDiscPane) m_pDiscPane->GetSplitterRect(&m_rcSplitter);
  if (IsWindow()) InvalidateLayoutChanges();
}

// A snapshot of all that decides which parts of the window must repaint after a resize: client
// size, status strip and the pane's rectangles. Without a pane the rectangles keep their initial
// values. The window must exist.
CDiscView::Placement CDiscView::CurrentPlacement() const {
  Placement p;
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  p.client = SIZE{client.Width(), client.Height()};
  p.strip = IsStatusStripShown();
  if (m_pDiscPane)
    for (int i = 0; i < CListLayout::kRectCount; ++i) p.rects[static_cast<std::size_t>(i)] = m_pDiscPane->GetRect(i);
  return p;
}

// Compares the exact type, so for a derived view this is false and it repaints whole: Placement
// records nothing of what a derived class draws itself.
bool CDiscView::ResizesThroughLayoutChanges() const { return typeid(*this) == typeid(CDiscView); }
bool CDiscView::RepaintsOnlyLayoutChanges() const { return ResizesThroughLayoutChanges(); }

// Repaints as little as a resize allows. It falls back to the whole client area when nothing was
// painted yet, when there is no pane, or when the height or the status strip changed; only changes
// in width are narrowed down.
void CDiscView::InvalidateLayoutChanges() {
  const Placement now = CurrentPlacement();
  if (!RepaintsOnlyLayoutChanges() || !m_hasPainted || !m_pDiscPane || now.client.cy != m_painted.client.cy ||
      now.strip != m_painted.strip) {
    InvalidateRect(GetSafeHwnd(), nullptr, false);
    return;
  }
  // The frame's right edge and corners, the caption buttons, the corner
  // mark and the pane's rounded right corners follow the right side.
  const int narrower = std::min(now.client.cx, m_painted.client.cx);
  const int wider = std::max(now.client.cx, m_painted.client.cx);
  // Everything right of this line repaints. Painted at width 600, now 640, with 80 pixels anchored
  // to the right side as the larger of the two widths: 600 - 80 = 520, so the strip from 520 to
  // 640 is invalid. Taking the narrower width covers the old place of the buttons as well as the
  // new one.
  int from = narrower - std::max(RightAnchoredWidth(), CDiscPanel::kInset + CDiscPanel::kCornerEllipse);
  // Where only right sides moved, the pane tells what that changed; the
  // buttons it moved have told their places already.
  std::vector<RECT> parts;
  if (m_pDiscPane->AddWidthChanges(m_painted.rects, &parts)) {
    const RECT side{std::max(from, 0), 0, wider, now.client.cy};
    InvalidateRect(GetSafeHwnd(), &side, false);
    for (const RECT& part : parts) InvalidateRect(GetSafeHwnd(), &part, false);
    return;
  }
  // Else what lies left of every rectangle that moved or changed size
  // stays, from there on the whole height repaints.
  for (std::size_t i = 0; i < now.rects.size(); ++i) {
    // The old place counts as well as the new one: a rectangle whose left side moved from 340 to
    // 300, or from 300 to 340, pulls the line to 300 in both cases.
    const RECT& was = m_painted.rects[i];
    const RECT& is = now.rects[i];
    if (is == was) continue;
    // The pane's own ground changes only at its rounded right corners
    // when its right side moves (the parts cut out of it count apart).
    if (i == CListLayout::kPane && is.left == was.left && is.top == was.top && is.bottom == was.bottom) continue;
    // An empty rectangle shows nothing, and its left side, often 0, would pull the line to the
    // window's edge and repaint everything.
    if (!IsRectEmpty(was)) from = std::min<int>(from, was.left);
    if (!IsRectEmpty(is)) from = std::min<int>(from, is.left);
  }
  // The line can fall below 0 in a window narrower than its right-anchored part.
  const RECT changed{std::max(from, 0), 0, wider, now.client.cy};
  InvalidateRect(GetSafeHwnd(), &changed, false);
}

bool CDiscView::IsStatusStripShown() const { return m_pDiscPane && m_pDiscPane->IsStatusStripShown(); }
bool CDiscView::IsPasting() const { return m_pDiscPane && m_pDiscPane->IsPasting(); }
bool CDiscView::IsBusy() const { return m_pDiscPane && m_pDiscPane->IsBusy(); }
void CDiscView::OnEscapeKey() {
  // Escape has the effect of a click beside the list.
  if (m_pDiscPane) m_pDiscPane->ClickOutsideList();
}
void CDiscView::SyncHiddenState() {}

bool CDiscView::IsOnSizeGrip(POINT pt) const {
  // A maximised window has no grip, as it cannot be resized by dragging.
  if (m_bMaximised != 0 || !IsWindow()) return false;
  RECT body;
  GetClientRect(GetSafeHwnd(), &body);
  if (IsStatusStripShown()) body.bottom -= kStripHeight;
  // In a client area of 400 by 300 without the strip the grip covers x 380 to 399 and y 280 to
  // 299; PtInRect leaves out the right and bottom edges.
  return PtInRect(RECT{body.right - kGripSize, body.bottom - kGripSize, body.right, body.bottom}, pt);
}

bool CDiscView::IsInputBlocked() const {
  // The pane's refusal counts as a block too, so the mouse handlers and the activation show the
  // wait cursor while it lasts.
  return CSubWindowView::IsInputBlocked() || (m_pDiscPane && !m_pDiscPane->CanAcceptInput());
}

void CDiscView::DrawContent(Dc& dc) {
  // The highlight is drawn last because it lies over the pane and the caption buttons.
  DrawPaneAndButtons(dc);
  DrawFocusHighlight(dc);
}

void CDiscView::DrawPaneAndButtons(Dc& dc) {
  if (m_pDiscPane) m_pDiscPane->Draw(dc);
  DrawCaptionButtons(dc);
  // Recorded when painting, not when laying out: InvalidateLayoutChanges must compare with what is
  // on the screen, and several layouts may pass between two paints.
  m_painted = CurrentPlacement();
  m_hasPainted = true;
}

void CDiscView::CloseSubWindow() {
  // The edit ends while the window is still shown; HideOrAskToQuit may hide it.
  if (m_pDiscPane) m_pDiscPane->EndInPlaceEdit();
  HideOrAskToQuit();
}

void CDiscView::OnFrameShow(int show, int /*status*/) {
  // A window shown again refreshes its pane and goes on below; any other showing stops here. The
  // rest therefore runs for hiding and for showing again.
  if (TakeShownAgain(show)) {
    if (m_pDiscPane) m_pDiscPane->RefreshStates();
  } else if (show != 0) {
    return;
  }
  SyncHiddenState();
  // While the bar notes a window to show again with the main window, the
  // decks keep their select mode.
  if (const CAppHost* app = Host(); app != nullptr && app->SubWindowToReopen() != 0) return;
  // The select-mode bit is set on each of these decks while the window is shown and cleared when
  // it hides. A deck that is not there is passed over.
  for (FunctionSlot type : {slot::kCd, slot::kDvdChanger, slot::kMd})
    if (CDiscDeck* deck = GetSourceDevice(Host(), type)) deck->SetSelectModeBit(selectbit::kSourceWindow, show != 0 ? 1 : 0);
}

// Activation gives the view the keyboard focus, marks the pane active and puts the highlight back
// on the current spot. Deactivation undoes the mark and the highlight, but the spot's index stays
// for the next activation.
void CDiscView::OnFrameActivate(int state, HWND /*other*/, int /*minimised*/) {
  if (!IsWindow()) return;
  CFocusHighlight& focus = CSkinContext::GetFocusHighlight();
  if (state != WA_INACTIVE) {
    SetFocus(this);
    if (IsInputBlocked()) SetCursor(m_cursors[kCurWait]);
    if (m_pDiscPane) m_pDiscPane->SetActiveMark(1);
    if (const KeyHotSpot* spot = CurrentSpot()) {
      // A list takes the focus through a hint, so that the pane can enter it at a record; any
      // other spot is highlighted directly.
      if (IsListSpot(*spot)) SendSelfHint(srchint::kFocusEnters, spot->id, 0);
      else SetFocusToSpot(*m_pHotSpotIndex);
    }
    RedrawFocusHighlight();
    return;
  }
  // The release of a key still held down goes to the window that is active next, so the holds must
  // end here.
  EndKeyHolds();
  if (m_pDiscPane) m_pDiscPane->SetActiveMark(0);
  focus.Clear(GetSafeHwnd());
}

void CDiscView::OnCtrlTab() {
  CAppHost* app = Host();
  if (app == nullptr) return;
  // The first of these windows that exists and is visible gets the activation, so the order of the
  // list is the order of preference; the main window is the last resort.
  for (WindowKind kind : {WindowKind::kSearchResult, WindowKind::kTimerWindow, WindowKind::kClipEditor,
                          WindowKind::kClipViewer}) {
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

// A key counts as enabled when its function button could be pressed. The tuner has its own
// numbering: VK_DOWN is button 3 there and button 6 with the other sources. Keys without a button
// are not enabled.
bool CDiscView::IsKeyEnabled(int key) const {
  if (!m_pDiscPane) return false;
  int button = -1;
  if (m_nSourceType == slot::kTuner) {
    switch (key) {
      case VK_UP: button = 2; break;
      case VK_DOWN: button = 3; break;
      case 'B': button = 1; break;
      case VK_F5:
        // Not while the station database reconciles its presets with the tuner.
        if (CQuendayDoc* doc = PaneDocument(Host()); doc != nullptr && doc->GetStationDatabase() != nullptr &&
                                                     doc->GetStationDatabase()->IsBusy())
          return false;
        button = 0;
        break;
      default: return false;
    }
  } else {
    button = FuncButtonOfKey(key);
    if (button < 0) return false;
  }
  return IsKeyButtonUsable(m_pDiscPane->GetFuncButtonState(button));
}

int CDiscView::FuncButtonOfKey(int key) {
  // R and F5 both stand for button 0, and no key leads to button 3. The answer -1 marks a key
  // without a button.
  switch (key) {
    case 'R': return 0;
    case 'E': return 1;
    case 'P': return 2;
    case 'S': return 4;
    case VK_UP: return 5;
    case VK_DOWN: return 6;
    case VK_LEFT: return 7;
    case VK_RIGHT: return 8;
    case VK_F5: return 0;
    default: return -1;
  }
}

bool CDiscView::IsKeyButtonUsable(std::uint32_t state) {
  // Either bit alone is enough to rule the key out.
  return (state & (CSkinButton::kHidden | CSkinButton::kDisabled)) == 0;
}

CDiscDeck* CDiscView::CtrlKeySource() const { return m_pDiscPane ? m_pDiscPane->GetSourceDevice() : nullptr; }

void CDiscView::AfterCtrlKey(int key, int /*repeat*/, int /*flags*/) {
  if (key != 'P') return;
  CMainBarApi* bar = MainBarView(Host());
  if (bar == nullptr) return;
  // Without a deck the count is 0 as well, so Ctrl+P with nothing to play also updates the main
  // bar's loop sound.
  if (CtrlKeyTrackCount() <= 0) bar->UpdateLoopSound();
}

int CDiscView::CtrlKeyTrackCount() const {
  CDiscDeck* deck = CtrlKeySource();
  return deck != nullptr ? deck->GetTrackCount(deck->GetCurrentDisc()) : 0;
}

// ============================================================== hot spots

int CDiscView::AddCaptionStops(KeyHotSpot* t, int n, int id, COLORREF colour) const {
  // The three stops share one id, which makes them one group, and each has its own key. The middle
  // button is Restore in a maximised window and Maximise otherwise. Each spot reaches 2 pixels
  // beyond its button on all sides. Returns the next free index.
  const int keys[3] = {'<', '>', VK_F4};
  const int buttons[3] = {kCaptionMinimise, m_bMaximised != 0 ? kCaptionRestore : kCaptionMaximise, kCaptionClose};
  for (int i = 0; i < 3 && n < kHotSpotCount; ++i) {
    const RECT r = GetCaptionButton(buttons[i]).GetRect();
    SetKeyHotSpot(t, n++, id, r.left - 2, r.top - 2, r.right + 2, r.bottom + 2, 2, colour, 0, keys[i]);
  }
  return n;
}

// Fills the table in the order of the calls: the pane's kinds 0 to 3, the caption buttons, then
// the pane's other kinds. Returns the number of entries, held to the table's size.
int CDiscView::FillPaneHotSpots(KeyHotSpot* t) const {
  int n = 0;
  // AddNavigatorItems is not told the size of the table, so a further kind is asked for only while
  // more than 8 entries are free.
  auto room = [&] { return n < kHotSpotCount - 8; };
  if (m_pDiscPane) {
    for (int kind : {0, 1, 2, 3})
      if (room()) n = m_pDiscPane->AddNavigatorItems(t, n, kind, 0);
  }
  n = AddPaneCaptionStops(t, n);
  if (m_pDiscPane) {
    std::vector<int> kinds{7, 8, 9, 11, 12};
    // Kinds 13 and 15 exist only with the status strip and stand before 14 in the table, so the
    // list is built up in this order rather than by number.
    if (m_pDiscPane->IsStatusStripShown()) {
      kinds.push_back(13);
      kinds.push_back(15);
    }
    kinds.push_back(14);
    kinds.push_back(16);
    for (int kind : kinds)
      if (room()) n = m_pDiscPane->AddNavigatorItems(t, n, kind, 0);
  }
  return std::min(n, kHotSpotCount);
}

void CDiscView::RebuildHotSpots(bool resetIndex) {
  m_nHotSpotCount = FillPaneHotSpots(m_hotSpots.data());
  if (resetIndex) m_nHotSpot = 0;
  // Keeps the index inside the new table: index 9 with 6 spots left becomes 5. An empty table
  // gives 0, and ActivatePaneSpot then stops at its count test.
  m_nHotSpot = std::max(0, std::min(m_nHotSpot, m_nHotSpotCount - 1));
  ActivatePaneSpot();
}

void CDiscView::ActivatePaneSpot() {
  // Acts only on this view's own table; the base's pointer may be directed at another one, and
  // m_nHotSpot would not be an index into that.
  if (m_nHotSpotCount <= 0 || m_pHotSpots != m_hotSpots.data()) return;
  if (!IsListSpot(m_hotSpots[static_cast<std::size_t>(m_nHotSpot)])) {
    SetFocusToSpot(m_nHotSpot);
    return;
  }
  // A list: the pane answers the record that takes the focus, and that one
  // is entered (only while the window shows the focus).
  if (m_pDiscPane) m_nHotSpot = std::clamp(m_pDiscPane->ActivateFocusItem(m_hotSpots.data(), m_nHotSpot), 0, m_nHotSpotCount - 1);
  const KeyHotSpot& spot = m_hotSpots[static_cast<std::size_t>(m_nHotSpot)];
  if (!IsListSpot(spot)) SetFocusToSpot(m_nHotSpot);
  else if (ShowsFocusHighlight()) SendSelfHint(srchint::kFocusEnters, spot.id, 0);
}

// ============================================================ update hints

void CDiscView::SendPaneHint(int category, HintCode code, int v1, int v2, int v3) {
  // Goes straight to this window's pane, with no sender; other windows do not see it.
  const CUpdateHint h(category, code, v1, v2, v3);
  if (m_pDiscPane) m_pDiscPane->OnUpdate(nullptr, hint::kHintNumber, h);
}

// Receives the hints sent to the window. Hints of another category are reduced to changes of
// source and display mode, or handed to the pane; the window's own go through kViewRoutes first
// and then through the switch at the end. In easy mode all are ignored.
void CDiscView::OnUpdate(CView* sender, std::intptr_t lHint, const CObject* pHint) {
  CAppHost* app = Host();
  if (app != nullptr && app->EasyMode() != 0) return;
  // Worked out anew at every call, as the source and the display flags may have changed since the
  // last one.
  m_nCategory = SourceWindowCategory(m_nSourceType, m_nDisplayFlags);
  if (lHint != hint::kHintNumber) return;
  const auto* h = dynamic_cast<const CUpdateHint*>(pHint);
  if (h == nullptr) return;
  // Tested before the pane and the category, so the window closes whichever category the hint
  // carries; one that is already hidden is left alone.
  if (h->m_nCode == srchint::kCloseWindow) {
    if (m_bHidden == 0) CloseSubWindow();
    return;
  }
  if (!m_pDiscPane) return;
  const bool mine = h->m_nCategory == m_nCategory || h->m_nCategory == hint::kCategoryAll;
  if (!mine) {
    if (const auto change = h->As<hintdata::FunctionChanged>()) {
      // A window in the tuner category does not follow a change of function meant for others.
      if (m_nCategory != hint::kCategoryTuner) OnSourceChange(change->slot);
    } else if (const auto request = h->As<hintdata::DisplayModeRequest>()) {
      SwitchDisplayMode(DisplayModeNumber(request->mode));
    } else {
      m_pDiscPane->OnUpdate(sender, lHint, *h);
    }
    return;
  }
  // Reads m_pDiscPane at the time of the call, so a step run before it may replace the pane.
  auto pane = [&] { m_pDiscPane->OnUpdate(sender, lHint, *h); };
  if (hintroute::Dispatch(kViewRoutes, *h, static_cast<int>(m_nDisplayFlags), [&](ViewStep step) {
        switch (step) {
          case V::kNone: break;
          case V::kPane: pane(); break;
          case V::kLoopSound:
            if (app != nullptr && app->IsNoConnectedMode())
              if (CMainBarApi* bar = MainBarView(Host())) bar->UpdateLoopSound();
            break;
          case V::kBusyEndSound:
            // The payload is used without a test because the kBusy route fixes its type. A loop
            // sound of 0 or more is one that is set; the end sound plays only if there was one to
            // stop.
            if (h->As<hintdata::LongOperation>()->phase == 0 && app != nullptr && app->GetLoopSound(0) >= 0) {
              app->SetLoopSound(-1, 0);
              app->PlayEffectSound(1, 0, 0);
            }
            break;
          case V::kRebuildTree: m_pDiscPane->RebuildMediaTree(0); break;
          case V::kLayoutPane: {
            RECT client;
            GetClientRect(GetSafeHwnd(), &client);
            m_pDiscPane->LayoutChildren(client.Width(), client.Height(), 0, 0);
            break;
          }
          case V::kSourceValue1: OnSourceChange(h->As<hintdata::FunctionChanged>()->slot); break;
          case V::kDisplayModeValue1: SwitchDisplayMode(DisplayModeNumber(h->As<hintdata::DisplayModeRequest>()->mode)); break;
          case V::kShowFound: ShowFoundEntry(*h); break;
          case V::kSplitter:
            m_pDiscPane->GetSplitterRect(&m_rcSplitter);
            InvalidateRect(GetSafeHwnd(), nullptr, false);
            break;
        }
      }))
    return;

  // The hints whose handling depends on their values.
  switch (h->m_nCode) {
    case srchint::kFocusLeavesBack:
      // With the key set the focus leaves the group for the one before it; without it the pane
      // handles the hint itself.
      if (h->As<hintdata::FocusLeavesBack>()->key) FocusPrevGroup();
      else pane();
      return;
    case srchint::kFocusLeavesForward: {
      const auto leaves = h->As<hintdata::FocusLeavesForward>();
      // The hint names a window by its display flags; one meant for another window ends here and
      // does not reach the pane.
      if (leaves->flags != static_cast<int>(m_nDisplayFlags)) return;
      if (leaves->key) FocusNextGroup();
      else pane();
      return;
    }
    case srchint::kStatus: {
      const auto status = h->As<hintdata::Status>();
      // Reason 1 puts the focus back on the first spot; any other reason keeps the index as far as
      // the new table allows.
      if ((status->flags & dispflag::kSourceWindow) != 0) RebuildHotSpots(status->reason == 1);
      return;
    }
    case srchint::kFocusRedraw: {
      const KeyHotSpot* spot = CurrentSpot();
      const auto redraw = h->As<hintdata::FocusRedraw>();
      // The hint carries the address of a Dc as a number, so it is usable only while the sender's
      // drawing call is still running. A 0 means there is nothing to draw on.
      if (spot != nullptr && redraw->focusId == spot->id && redraw->dc != 0)
        CSkinContext::GetFocusHighlight().Draw(*reinterpret_cast<Dc*>(static_cast<std::intptr_t>(redraw->dc)),
                                               GetSafeHwnd(), true);
      return;
    }
    default:
      pane();
      return;
  }
}

// Moves the window to another source. The pane stays if its kind also serves the new source;
// otherwise SetUpPane replaces it, with the status strip as it was. The same source again does
// nothing.
void CDiscView::OnSourceChange(FunctionSlot newType) {
  if (newType == m_nSourceType || !m_pDiscPane) return;
  const FunctionSlot oldType = m_nSourceType;
  NoteReturnSource(oldType, newType);
  // Set before ResolveViewMode, which picks the mode by the new source.
  m_nSourceType = newType;
  ResolveViewMode();
  m_pDiscPane->SetColumnMode(ViewMode());
  const int needed = GetViewKind(Host(), newType);
  if (needed != m_nPaneKind && HasPaneKind(needed))
    SetUpPane(m_nDisplayFlags, needed, newType, m_pDiscPane->IsStatusStripShown() ? 1 : 0);
  // Sent after a possible replacement, so that the pane now in place learns its source, and to all
  // categories, so that it does not depend on the category of the old source.
  SendPaneHint(hint::kCategoryAll, srchint::kChangeSource, SlotNumber(newType));
  RedrawCaptionButtons();
  if (CDiscPanel::NeedsRebuild(oldType, newType)) {
    // Erases and repaints at once instead of waiting for the next paint message, since nothing of
    // the old contents stays.
    InvalidateRect(GetSafeHwnd(), nullptr, true);
    UpdateWindow(GetSafeHwnd());
  }
}

void CDiscView::NoteReturnSource(FunctionSlot oldType, FunctionSlot newType) {
  // Only the step into the PC files is noted, so that FunctionForDisplayMode can lead back to the
  // source shown before them.
  if (newType == slot::kAudioFile) m_nReturnSource = oldType;
}

FunctionSlot CDiscView::FunctionForDisplayMode(int mode) {
  if (mode == 1) return slot::kAudioFile;
  // The way back from the file display leads to another source than the
  // files (without equipment: the PC CD).
  CSystemUnit* unit = PaneMainUnit(Host());
  // Looked up once and then kept. The files' own capability is masked out, or the way back could
  // lead to the files again. The result can still be kNone without a unit, which SwitchDisplayMode
  // tests.
  if (m_nReturnSource == slot::kNone && unit != nullptr)
    m_nReturnSource = ModelCapabilityCode(unit->GetCapabilities() & ~caps::kAudioFileInput);
  return m_nReturnSource;
}

// Changes the display mode in one of two ways: by selecting a function on the main unit, after
// which OnSourceChange brings the window along, or by replacing the pane here while the source
// stays.
void CDiscView::SwitchDisplayMode(int mode) {
  if (!m_pDiscPane) return;
  const int current = DisplayModeNumber(DisplayModeFromFlags(static_cast<int>(m_nDisplayFlags)));
  if (mode == current) return;
  if (IsPaneKindAllowed(current, mode, m_nSourceType)) {
    CSystemUnit* unit = PaneMainUnit(Host());
    if (unit != nullptr) {
      const FunctionSlot target = FunctionForDisplayMode(mode);
      if (target != slot::kNone) {
        unit->SelectFunction(target);
        return;
      }
    }
  }
  if (!HasPaneKind(mode)) return;
  // The pane is retired before SetUpPane runs, so SetUpPane finds none to take the mark or the
  // strip from; both are carried over here.
  const std::uint8_t mark = m_pDiscPane->GetActiveMark();
  const int strip = m_pDiscPane->IsStatusStripShown() ? 1 : 0;
  m_pPane = nullptr;
  DeletePaneLater(std::move(m_pDiscPane));
  SetUpPane(m_nDisplayFlags, mode, m_nSourceType, strip);
  if (m_pDiscPane) m_pDiscPane->SetActiveMark(mark);
  InvalidateRect(GetSafeHwnd(), nullptr, false);
}

void CDiscView::ShowFoundEntry(const CUpdateHint& h) {
  const auto request = h.As<hintdata::OpenRequest>();
  // Entries of database 3 are shown among the PC music files, so the display changes to mode 1 and
  // the entry is selected there; the other databases are shown by the information pane.
  if (request && request->database == 3) {
    SwitchDisplayMode(1);
    CDiscDatabase* db = GetDiscDatabase(Host(), 3);
    auto* files = dynamic_cast<CFileMediaApi*>(GetSourceDevice(Host(), slot::kAudioFile));
    if (db == nullptr || files == nullptr) return;
    int album = request->record;
    // A record that cannot be read ends the request.
    DiscRecord record;
    if (db->ReadRecord(album, record) < 0) return;
    // A record of type 5 stands for the album its link 2 names. If record 40 is of type 5 and its
    // link 2 is 7, album 7 is selected; a negative link ends the request.
    if (record.type == 5) album = db->GetLink(album, 2);
    if (album < 0) return;
    // The selection is made first, so that the pane finds it in place when the hint arrives.
    files->SelectAlbum(album, 0);
    SendPaneHint(hint::kCategoryAudioFiles, srchint::kItemSelected, album, album);
    return;
  }
  // A window without the source-window flag, such as the dubbing window, does not show these
  // entries.
  if ((m_nDisplayFlags & dispflag::kSourceWindow) == 0) return;
  SwitchDisplayMode(3);
  // The switch may have put a new pane in place or left none, hence the test; the hint then goes
  // to it unchanged, to find the entry itself.
  if (m_pDiscPane) m_pDiscPane->OnUpdate(nullptr, hint::kHintNumber, h);
}

// ================================================================ commands

int CDiscView::ApplyTitleColumnCommand(CDiscPanel* pane, unsigned command, FunctionSlot sourceType, bool infoPane,
                                       bool groupMode, std::optional<TitleMode>* viewMode) {
  // Answers -1 for a command outside the table or without a pane, 0 for one that does not suit the
  // source or pane, and 1 when the columns were changed.
  const ColumnCommand* row = res::FindByKey<&ColumnCommand::command>(kColumnCommands, command);
  if (row == nullptr || pane == nullptr) return -1;
  if (sourceType == slot::kMd && groupMode)
    if (CMdDeck* md = sourcelist::AsMd(GetSourceDevice(pane->Host(), slot::kMd)))
      md->Groups().SetGroupMode(row->groupMode ? 1 : 0);
  // Row 32774 acts in the information pane and for any disc source. Row 32905 is not for disc
  // sources in general, so it needs the information pane and, by the next line, the hard disk.
  bool acts = infoPane || (row->discSources && IsDiscSource(sourceType));
  if (row->hdOnly && sourceType != slot::kHd) acts = false;
  if (!acts) return 0;
  // Columns that name no mode leave the caller's view mode as it was; the pane still gets the
  // column numbers.
  if (const auto mode = TitleModeOfColumns(row->a, row->b, row->c, row->relayout)) *viewMode = mode;
  // Either way the source panel is told (its last switch), so that its
  // lists, label and mode caption show the new mode.
  if (row->relayout) pane->SetTitleColumnModeRelayout(row->a, row->b, row->c, 1);
  else pane->SetTitleColumnMode(row->a, row->b, row->c, 1);
  return 1;
}

bool CDiscView::OnTitleColumnCommand(unsigned command) {
  const bool info = DisplayModeFromFlags(static_cast<int>(m_nDisplayFlags)) == dispmode::kInfo;
  const int done = ApplyTitleColumnCommand(m_pDiscPane.get(), command, m_nSourceType, info,
                                           ColumnCommandsSetGroupMode(), &m_viewMode);
  // A 0 still counts as handled: the command is the window's even when it does not suit the
  // source. Only a change of columns needs the layout and the highlight again.
  if (done < 0) return false;
  if (done > 0) {
    LayOutToClient();
    RedrawFocusHighlight();
  }
  return true;
}

void CDiscView::OnTimeModeCommand(unsigned command) {
  if (!m_pDiscPane) return;
  const int mode = CTimeDisplayPart::ModeOfCommand(command);
  if (mode < 0) return;
  m_pDiscPane->SetTimeMode(mode);
  RedrawFocusHighlight();
}

void CDiscView::OnJacketCommand(unsigned command) {
  // The category is that of the present source, so the pane takes the hint as its own.
  SendPaneHint(GetSourceFunctionCode(m_nSourceType),
               command == kCmdInitImage ? srchint::kInitialiseImage : srchint::kRegisterImage);
}

void CDiscView::OnLanguageCommand(unsigned command) {
  CTrackArea* area = m_pDiscPane ? m_pDiscPane->GetTrackArea() : nullptr;
  // Only the disc databases' selector lists its records in a language.
  auto* selector = area != nullptr ? dynamic_cast<CSourceSelector*>(area->GetMediaTree()) : nullptr;
  const TitleMode mode = command == kCmdJapanese ? listmode::kTitle : listmode::kFileName;
  // Repeating the language in use changes nothing and saves the redraw.
  if (selector == nullptr || selector->GetTitleMode() == mode) return;
  selector->SetTitleMode(mode);
  selector->Redraw();
}

// Runs a command and tells whether it belongs to this window. The order is the cursor range, the
// window's own table, the title columns, then the time modes; false means that none of them knows
// it.
bool CDiscView::OnCommand(unsigned command) {
  CSourcePanel* panel = m_pDiscPane ? m_pDiscPane->GetSourcePanel() : nullptr;
  if (command >= kCmdCursorFirst && command <= kCmdCursorLast) {
    // While a drag is under way ChooseDropCursor decides the cursor; without this test the arrow
    // command posted by an earlier mouse move would replace it.
    if (m_nDragState != 2) SetCursorIndex(kCommandCursor[command - kCmdCursorFirst]);
    return true;
  }
  const DiscCommandRow* row = FindDiscCommand(command);
  if (row == nullptr) {
    if (OnTitleColumnCommand(command)) return true;
    if (CTimeDisplayPart::ModeOfCommand(command) < 0) return false;
    OnTimeModeCommand(command);
    return true;
  }
  const DiscWhen when = WhenOf(row->act);
  if ((when == DiscWhen::kWithPane && !m_pDiscPane) || (when == DiscWhen::kWithPanel && panel == nullptr))
    return true;
  switch (row->act) {
    case DiscAct::kClose: CloseSubWindow(); break;
    case DiscAct::kBeginDrag:
      if (m_pDiscPane->CanBeginDrag()) {
        POINT pt;
        // A command carries no position, so the press is taken from where the cursor is now.
        GetCursorPos(&pt);
        ScreenToClient(GetSafeHwnd(), &pt);
        m_ptDragStart = pt;
        m_pDiscPane->StartDrag(0, pt.x, pt.y);
        RECT dropRow{};
        // A press away from any row may leave the rectangle empty. It is in client coordinates
        // here; DragMove turns it into screen coordinates when the drag really starts.
        if (panel != nullptr) panel->GetDropRect(pt.x, pt.y, &dropRow);
        m_rcDrag = dropRow;
        m_nDragStartCode = m_pDiscPane->HitTest(pt.x, pt.y);
        // State 1 only arms the drag; DragMove raises it to 2 once the mouse has moved far enough,
        // so a plain click drags nothing.
        m_nDragState = 1;
      }
      break;
    case DiscAct::kDrawDragRect:
      if (m_bDragRectShown == 0) DrawDragRect();
      break;
    case DiscAct::kPaneCall: (m_pDiscPane.get()->*row->call)(); break;
    case DiscAct::kRepeat: m_pDiscPane->SetRepeatMode(row->value); break;
    case DiscAct::kRecMode: m_pDiscPane->SetRecMode(row->value); break;
    case DiscAct::kPlayMode: {
      CDiscDeck* deck = m_pDiscPane->GetSourceDevice();
      // The changer does not report a mode it was told: the panes learn it
      // as they learn a new repeat mode.
      if (deck != nullptr && deck->GetPlayMode2() != row->value && deck->SetPlayMode(2, row->value) == 0)
        SendPaneHint(m_pDiscPane->GetCategory(), srchint::kRepeatMode, 0);
      break;
    }
    case DiscAct::kCommitEdit: panel->CommitEdit(0, row->value); break;
    case DiscAct::kCloseEdits: panel->CloseEditBoxes(); break;
    case DiscAct::kCopyTitles: panel->CopyTitles(); break;
    case DiscAct::kErase:
      // The action asks only for a pane, so the panel has its own test. The boxes close first, so
      // that no edit is open on a title being erased.
      if (panel != nullptr) panel->CloseEditBoxes();
      m_pDiscPane->OnErase();
      break;
    case DiscAct::kJacket: OnJacketCommand(command); break;
    case DiscAct::kLanguage: OnLanguageCommand(command); break;
    case DiscAct::kKey: ClickForKey(row->value, 1); break;
  }
  return true;
}

// =================================================================== mouse

void CDiscView::SetCursorIndex(int index) {
  if (index == m_nCursor) return;
  // Remembered even when it lies outside the table; then only the cursor on the screen stays as it
  // was. OnSetCursor sets the remembered one again at each WM_SETCURSOR.
  m_nCursor = index;
  if (index >= 0 && index < kCursorCount) SetCursor(m_cursors[static_cast<std::size_t>(index)]);
}

bool CDiscView::OnSetCursor() {
  if (!m_pDiscPane) return false;
  if (!m_pDiscPane->CanAcceptInput()) {
    SetCursor(m_cursors[kCurWait]);
    return true;
  }
  SetCursor(m_cursors[kCurArrow]);
  bool handled = false;
  // Indices 3 to 6 are set here and reported as handled, so the default processing does not put
  // the arrow back over them.
  if (m_nCursor >= 3 && m_nCursor <= 6) {
    SetCursor(m_cursors[static_cast<std::size_t>(m_nCursor)]);
    handled = true;
  }
  // Comes last because the clip editor's hold overrides every other cursor.
  if (HeldByClipEditor()) {
    SetCursor(m_cursors[kCurWait]);
    handled = true;
  }
  return handled;
}

// Tries the parts from the outside in: size grip, frame border, caption buttons, then the pane.
// The first that takes the press ends the call.
void CDiscView::OnLButtonDown(UINT flags, POINT pt) {
  const CAppHost* app = Host();
  if ((app != nullptr && app->IsWaitCursorShown()) || IsInputBlocked()) return;
  RECT body;
  GetClientRect(GetSafeHwnd(), &body);
  if (IsStatusStripShown()) body.bottom -= kStripHeight;
  const HWND frame = GetFrameHwnd();
  POINT screen = pt;
  ClientToScreen(GetSafeHwnd(), &screen);
  const RECT grip{body.right - kGripSize, body.bottom - kGripSize, body.right, body.bottom};
  if (PtInRect(grip, pt) && m_bMaximised == 0) {
    // Posted to the frame as a press on its own corner, so that the system runs its usual sizing.
    // That message takes screen coordinates, hence the conversion above.
    if (frame != nullptr) PostMessage(frame, WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, MAKELPARAM(screen.x, screen.y));
    SetCursor(Cursor::Standard(IDC_SIZENWSE));
    return;
  }
  const int border = HitTestBorder(pt.x, pt.y);
  // Both -2 and HTCLIENT mean that the point is not on the border.
  if (border != -2 && border != static_cast<int>(HTCLIENT) && m_bMaximised == 0) {
    if (frame != nullptr) PostMessage(frame, WM_NCLBUTTONDOWN, static_cast<WPARAM>(border), MAKELPARAM(screen.x, screen.y));
    SetCursor(Cursor::Standard(BorderCursor(border)));
    return;
  }
  if (TrackCaptionButton(pt)) {
    if (const KeyHotSpot* spot = CurrentSpot(); spot != nullptr && spot->id == kCaptionGroup) RedrawFocusHighlight();
    return;
  }
  if (!m_pDiscPane) return;
  const int mode = m_pDiscPane->OnLButtonDown(flags, pt.x, pt.y);
  // An answer of 0 to 3 is a display mode the user asked for, any other value asks for nothing.
  // Mode 3 is requested only when at least one disc is registered, since it would have nothing to
  // list.
  if (mode >= 0 && mode <= 3 && (mode != 3 || (PaneDocument(Host()) != nullptr && PaneDocument(Host())->CountRegisteredDiscs() > 0)))
    SendSelfHint(srchint::kDisplayModeRequest, mode, 1);
}

void CDiscView::EraseDragRect() {
  if (m_bDragRectShown == 0) return;
  m_dragFrame.Hide();
  m_bDragRectShown = 0;
}

void CDiscView::DrawDragRect() {
  // Sets the flag together with the frame; EraseDragRect relies on it to hide only what is shown.
  m_dragFrame.Show(m_rcDrag, 1);
  m_bDragRectShown = 1;
}

void CDiscView::EndDrag() {
  EraseDragRect();
  m_nDragState = 0;
  m_rcDrag = RECT{};
  // The capture is released only if this window holds it; another window's capture is left alone.
  if (GetCapture() == GetSafeHwnd()) ReleaseCapture();
}

void CDiscView::OnLButtonUp(UINT flags, POINT pt) {
  if (m_pDiscPane && m_pDiscPane->IsMediaTreeBusy()) {
    // Released while the unit runs a long operation: nothing is dropped,
    // and the drag ends here rather than dropping at a later move.
    if (m_nDragState == 2) {
      // Stops the scrolling at the list's edges, which would otherwise go on after the drag.
      KillTimer(GetSafeHwnd(), kTimerDragUp);
      KillTimer(GetSafeHwnd(), kTimerDragDown);
      m_pDiscPane->ClearDropMarks(0);
      SetCursorIndex(0);
    }
    EndDrag();
    return;
  }
  if (m_nDragState == 2 && m_pDiscPane) {
    // Frame, capture and timers are gone before OnDropTracks runs, so the drop works with none of
    // them in place. The drop marks are cleared only afterwards.
    EraseDragRect();
    if (GetCapture() == GetSafeHwnd()) ReleaseCapture();
    KillTimer(GetSafeHwnd(), kTimerDragUp);
    KillTimer(GetSafeHwnd(), kTimerDragDown);
    m_pDiscPane->OnDropTracks(m_ptDragStart.x, m_ptDragStart.y, pt.x, pt.y);
    m_pDiscPane->ClearDropMarks(0);
    SetCursorIndex(0);
  }
  // Also reached after a plain click, which leaves state 1 behind. The pane gets every release
  // that comes this far, with the drag already over.
  m_nDragState = 0;
  m_bDragRectShown = 0;
  m_rcDrag = RECT{};
  if (m_pDiscPane) m_pDiscPane->OnLButtonUp(flags, pt.x, pt.y);
  if (GetCapture() == GetSafeHwnd()) ReleaseCapture();
}

// Picks the cursor index from the hit code where the drag began and the one under the mouse. Bits
// 8 to 11 of a code hold the zone, the low four bits the part within it.
int CDiscView::ChooseDropCursor(int startCode, int currentCode, int current) const {
  // -1 means that nothing was hit. It has every bit set, so its zone and part must not be read.
  const bool startList = startCode != -1 && (startCode & 0xF00) == CDiscPanel::kZoneList;
  const bool ownPanels = currentCode != -1 && (currentCode & 0xF) == 9;
  // From part 2 of a list: over kZoneArea the cursor is 4, over a code whose low digit is 9 it is
  // 3, anywhere else 5. Back on the starting code itself it depends on whether the pane offers a
  // create option.
  if (startList && (startCode & 0xF) == 2) {
    if (currentCode != startCode) {
      if (currentCode == CDiscPanel::kZoneArea) return 4;
      return ownPanels ? 3 : 5;
    }
    const bool albums = m_pDiscPane != nullptr &&
                        (m_pDiscPane->HasCreateOption(0) ||
                         (m_nSourceType == slot::kAudioFile &&
                          (m_pDiscPane->HasCreateOption(1) || m_pDiscPane->HasCreateOption(2))));
    return albums ? 3 : 5;
  }
  if (startList) return ownPanels ? 3 : 5;
  if (current == 3) return ownPanels ? 3 : 5;
  return current;
}

void CDiscView::DragMove(POINT pt) {
  if (m_nDragState == 1) {
    // The capture is not taken yet in state 1, so the button may have been released over another
    // window without a message here. The key state shows it, and the drag is dropped.
    if ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0) {
      m_nDragState = 0;
      m_bDragRectShown = 0;
      m_rcDrag = RECT{};
      return;
    }
    // More than 2 pixels in either direction start the drag: from (100, 100) a move to (102, 98)
    // does nothing, a move to (103, 100) starts it.
    if (std::abs(pt.x - m_ptDragStart.x) <= 2 && std::abs(pt.y - m_ptDragStart.y) <= 2) return;
    SetCapture(GetSafeHwnd());
    POINT tl{m_rcDrag.left, m_rcDrag.top};
    ClientToScreen(GetSafeHwnd(), &tl);
    // Only the corner is converted, the size stays. The frame is kept in screen coordinates from
    // here on, and the next line adds the way already gone since the press.
    m_rcDrag = RECT{tl.x, tl.y, tl.x + m_rcDrag.Width(), tl.y + m_rcDrag.Height()};
    OffsetRect(&m_rcDrag, pt.x - m_ptDragStart.x, pt.y - m_ptDragStart.y);
    DrawDragRect();
    m_ptDragLast = pt;
    m_nDragState = 2;
    if (m_pDiscPane) m_pDiscPane->TrackDragOver(pt.x, pt.y);
    return;
  }
  // Windows can send a move without any movement; skipping it keeps the frame from flickering.
  if (m_nDragState != 2 || (pt.x == m_ptDragLast.x && pt.y == m_ptDragLast.y)) return;
  EraseDragRect();
  if ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0) {
    if (m_pDiscPane) m_pDiscPane->TrackDragOver(pt.x, pt.y);
    // Shifted by the distance from the last position, so m_ptDragLast must be updated after this
    // line, at every step.
    OffsetRect(&m_rcDrag, pt.x - m_ptDragLast.x, pt.y - m_ptDragLast.y);
    m_ptDragLast = pt;
    DrawDragRect();
    if (m_pDiscPane) SetCursorIndex(ChooseDropCursor(m_nDragStartCode, m_pDiscPane->HitTest(pt.x, pt.y), m_nCursor));
    return;
  }
  // The button is up although no release arrived: the drop is made at this point, as a normal
  // release would do it.
  OnLButtonUp(0, pt);
  EndDrag();
}

void CDiscView::OnMouseMove(UINT flags, POINT pt) {
  const CAppHost* app = Host();
  if ((app != nullptr && app->IsWaitCursorShown()) || IsInputBlocked()) {
    SetCursor(m_cursors[kCurWait]);
    return;
  }
  // A drag takes every move, also those over the grip and the border.
  if (m_nDragState != 0) {
    DragMove(pt);
    return;
  }
  if (!m_pDiscPane || !m_pDiscPane->CanAcceptInput()) return;
  RECT body;
  GetClientRect(GetSafeHwnd(), &body);
  if (IsStatusStripShown()) body.bottom -= kStripHeight;
  const RECT grip{body.right - kGripSize, body.bottom - kGripSize, body.right, body.bottom};
  if (PtInRect(grip, pt) && m_bMaximised == 0) {
    SetCursor(Cursor::Standard(IDC_SIZENWSE));
    return;
  }
  const int border = HitTestBorder(pt.x, pt.y);
  if (border != -2 && border != static_cast<int>(HTCLIENT) && m_bMaximised == 0) {
    SetCursor(Cursor::Standard(BorderCursor(border)));
    // A position outside the pane tells it that the mouse has left its parts, now that the border
    // has the cursor.
    m_pDiscPane->OnMouseMove(flags, -1, -1);
    return;
  }
  m_pDiscPane->OnMouseMove(flags, pt.x, pt.y);
  // The cursor kind follows through the view's cursor commands: the
  // splitter's over the splitter, the arrow elsewhere (a drag's cursor
  // kind ends there too).
  PostMessage(this, WM_COMMAND, PtInRect(m_rcSplitter, pt) ? kCmdCursorSplitter : kCmdCursorArrow, 0);
}

void CDiscView::OnTimer(UINT_PTR id) {
  if (!m_pDiscPane) return;
  if (m_pDiscPane->OwnsTimer(id) || static_cast<int>(id) == m_pDiscPane->GetPaneTimer()) {
    m_pDiscPane->OnTimer(id, CDiscPanel::kTargetPanel);
  } else if (id == kTimerPlayMark) {
    // This timer runs once for each start, so it is stopped before the track area handles it.
    KillTimer(GetSafeHwnd(), kTimerPlayMark);
    m_pDiscPane->OnTimer(id, CDiscPanel::kTargetArea);
  } else if (id >= 5000 && id <= 5002) {
    m_pDiscPane->OnTimer(id, CDiscPanel::kTargetPanel);
  } else if (id == kTimerUp || id == kTimerDown) {
    OnRepeatTimer(id);
  } else if (id == kTimerDragUp || id == kTimerDragDown) {
    // The frame is taken away before the list scrolls under it; the next DragMove shows it again.
    EraseDragRect();
    m_pDiscPane->OnTimer(id, CDiscPanel::kTargetPanel);
  } else if (id == CDiscPanel::kTimerSettle) {
    m_pDiscPane->OnTimer(id, CDiscPanel::kTargetPanel);
  } else {
    m_pDiscPane->OnTimer(id, CDiscPanel::kTargetPanel);
  }
}

void CDiscView::OnContextMenu(POINT screen) {
  if (!m_pDiscPane) return;
  // Windows sends (-1, -1) when the menu is asked for by keyboard. It then opens 2 pixels inside
  // the focused spot: a spot at (40, 60) gives (42, 62) in the client area, or (2, 2) without a
  // spot.
  if (screen.x == -1 && screen.y == -1) {
    const KeyHotSpot* spot = CurrentSpot();
    POINT p{spot != nullptr ? spot->rc.left + 2 : 2, spot != nullptr ? spot->rc.top + 2 : 2};
    ClientToScreen(GetSafeHwnd(), &p);
    m_pDiscPane->OnContextMenu(0, p.x, p.y);
    return;
  }
  if (!m_pDiscPane->CanAcceptInput() || HeldByClipEditor()) {
    SetCursor(m_cursors[kCurWait]);
    return;
  }
  m_pDiscPane->OnContextMenu(0, screen.x, screen.y);
}

void CDiscView::OnDropFiles(const std::vector<std::string>& files, POINT client) {
  if (m_pDiscPane) m_pDiscPane->OnDropFiles(files, client);
}

void CDiscView::SaveWindowRect() {
  // Without display flags the view was never set up and has no place worth keeping. The rectangle
  // is stored under the source-window flag whatever mode is shown, so the modes share one place.
  if (m_nDisplayFlags != 0) StoreWindowRect(dispflag::kSourceWindow);
}

bool CDiscView::PreTranslateMessage(MSG* msg) {
  // The pane's tool tips must see the mouse messages of this window to know when to appear; the
  // messages still go on to the base.
  if (msg->hwnd == GetSafeHwnd() && m_pDiscPane &&
      (msg->message == WM_MOUSEMOVE || msg->message == WM_LBUTTONDOWN || msg->message == WM_LBUTTONUP))
    m_pDiscPane->RelayToolTipEvent(*msg);
  return CSubWindowView::PreTranslateMessage(msg);
}

LRESULT CDiscView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE: {
      // The base handles the creation first; its result is the one returned, as it decides whether
      // the window is kept.
      const LRESULT r = CSubWindowView::WindowProc(msg, wParam, lParam);
      DragAcceptFiles(GetSafeHwnd(), true);
      // A view that repaints only its changes must not have the system invalidate it whole at each
      // resize, or InvalidateLayoutChanges would save nothing.
      SetRepaintWholeOnResize(GetSafeHwnd(), !ResizesThroughLayoutChanges());
      return r;
    }
    case WM_LBUTTONDBLCLK:
      if (!IsInputBlocked() && m_pDiscPane) {
        const POINT pt = PointFromLParam(lParam);
        m_pDiscPane->OnLButtonDblClk(static_cast<UINT>(wParam), pt.x, pt.y);
      }
      return 0;
    case WM_MOUSEWHEEL: {
      POINT pt = PointFromLParam(lParam);
      // The wheel message carries screen coordinates, unlike the double click above, whose point
      // is already in the client area.
      ScreenToClient(GetSafeHwnd(), &pt);
      if (m_pDiscPane) m_pDiscPane->OnMouseWheel(LOWORD(wParam), GET_WHEEL_DELTA_WPARAM(wParam), pt.x, pt.y);
      return 0;
    }
    case WM_SETCURSOR:
      return OnSetCursor() ? 1 : CSubWindowView::WindowProc(msg, wParam, lParam);
    case WM_CONTEXTMENU:
      OnContextMenu(PointFromLParam(lParam));
      return 0;
    case WM_TIMER:
      OnTimer(static_cast<UINT_PTR>(wParam));
      return 0;
    case WM_DROPFILES: {
      auto drop = reinterpret_cast<HDROP>(wParam);
      POINT pt{};
      DragQueryPoint(drop, &pt);
      // The names and the point are read before DragFinish, which frees the handle.
      OnDropFiles(DragQueryFiles(drop), pt);
      DragFinish(drop);
      return 0;
    }
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      if (hdr != nullptr && hdr->code == TTN_NEEDTEXT) {
        auto* tip = reinterpret_cast<ToolTipText*>(hdr);
        const std::string caption = CaptionToolText(hdr->idFrom);
        // The caption buttons' text is entered first; the pane then gets the same request and can
        // supply the text for its own parts.
        if (!caption.empty()) tip->text = caption;
        if (m_pDiscPane) m_pDiscPane->OnToolTipNeedText(tip);
      }
      return 0;
    }
    case WM_COMMAND:
      OnCommand(LOWORD(wParam));
      return 0;
    case WM_DESTROY:
      // Saved before the base handles the destruction, while the window still exists and can be
      // asked for its place.
      SaveWindowRect();
      return CSubWindowView::WindowProc(msg, wParam, lParam);
    default:
      return CSubWindowView::WindowProc(msg, wParam, lParam);
  }
}

// ============================================================ registration

void RegisterDiscView(CPartRegistry& registry) {
  // The host is read once, at registration, and kept in the function; each call makes a new view
  // and hands it to the caller as a plain pointer.
  RegisterSubWindowView(registry, viewclass::kDisc, [host = registry.Host()] { return new CDiscView(host); });
}
