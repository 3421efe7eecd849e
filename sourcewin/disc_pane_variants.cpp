/*
 * Builds the variants of the disc pane, each filling a shared frame with its own source panel and
 * function panels. For those based on CDiscPanelCommon, Attach sets the order: base attach, list
 * mode, source panel, then function panels. The information pane sends each accepted hint through
 * a route table first and a switch second, and keeps its panels on the database selected in the
 * tree. The dubbing strip derives from CDiscPanel directly, and its own Attach creates nothing but
 * a recording panel, to which it forwards most calls.
 */
#include "sourcewin/disc_pane_variants.h"

#include <cstdint>

#include "app/api/label_export.h"
#include "app/quenday_doc.h"
#include "discdb/disc_database.h"
#include "platform/ui/menu.h"
#include "platform/ui/resources.h"
#include "panes/header_source_panel.h"
#include "panes/source_panel.h"
#include "panes/source_panel_maker.h"
#include "panes/source_selector.h"
#include "skin/skin_context.h"
#include "sourcewin/disc_info_panel.h"
#include "units/hint_routes.h"
#include "sourcewin/preset_panels.h"
#include "sourcewin/rec_panel.h"
#include "sourcewin/sub_window_view.h"
#include "sourcewin/track_area.h"
#include "sourcewin/update_hints.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

using namespace plat;

// ================================================================ common

void CDiscPanelCommon::Attach(TitleMode titleMode, int left, int top, int right, int bottom) {
  CDiscPanel::Attach(titleMode, left, top, right, bottom);
  // The list mode is taken before either Create step, so code that runs while the panels are built
  // already finds it set.
  TakeListModeFromArea();
  CreateSourcePanel(titleMode);
  CreateFuncPanels();
}

namespace {

// The source's own first function panel (the tuner's), from the subsystem
// that provides its source panel; null while none does.
std::unique_ptr<CFuncPanel> MakeOwnFuncPanel(CAppHost* host, FunctionSlot type, Window* view, std::uint32_t flags, Dc* back) {
  // A null result is an ordinary outcome here: CDiscPanelStd::CreateFuncPanels then goes on to its
  // web radio test.
  auto factory = SourcePanelFactoryOf(host, type);
  return factory ? factory->NewFuncPanel(type, view, flags, back) : nullptr;
}

}  // namespace

// ================================================================ standard

CDiscPanelStd::CDiscPanelStd(CAppHost* host, FunctionSlot sourceType, Window* view, std::uint32_t flags, Dc* backBuffer, bool statusStrip)
    : CDiscPanelCommon(host, sourceType, view, flags, backBuffer, statusStrip) {}

void CDiscPanelStd::CreateSourcePanel(TitleMode titleMode) {
  // A second call keeps the existing panel and also skips the finishing step, so a different title
  // mode passed then has no effect here.
  if (m_pSourcePanel) return;
  // The panel is stored before FinishSourcePanel, which receives only the title mode and so has to
  // find the panel through the pane.
  SetSourcePanel(MakeSourcePanel(Host(), m_nSourceType, m_pView, m_dwFlags, GetBackBuffer()));
  FinishSourcePanel(titleMode);
}

void CDiscPanelStd::CreateFuncPanels() {
  // Slot 0 stands for the whole set. A source that got no panel leaves it empty, so a later call
  // goes through the choice again.
  if (m_funcPanels[0]) return;
  if (IsDiscSource(m_nSourceType)) {
    CDiscPanel::CreateFuncPanels();
    return;
  }
  // The subsystem's own panel is asked for first; the web radio panel is built only when that
  // yields nothing. Any other source type without its own panel leaves slot 0 empty.
  if (auto own = MakeOwnFuncPanel(Host(), m_nSourceType, m_pView, m_dwFlags, GetBackBuffer())) {
    // The tuner's More pair starts as the status strip stands.
    own->SetMoreState(IsStatusStripShown() ? 1 : 0);
    // The More state has to be set before this line, because the move leaves the local pointer
    // null.
    SetFuncPanel(0, std::move(own));
  } else if (m_nSourceType == slot::kWebRadio) {
    auto web = std::make_unique<CWebRadioFuncPanel>(Host(), m_nSourceType, m_pView, m_dwFlags, GetBackBuffer());
    web->SetMoreState(IsStatusStripShown() ? 1 : 0);
    SetFuncPanel(0, std::move(web));
  }
  ForFuncPanels([&](CFuncPanel& p) { FinishFuncPanel(p); });
}

// ================================================================ folders

CDiscPanelAlt::CDiscPanelAlt(CAppHost* host, FunctionSlot sourceType, Window* view, std::uint32_t flags, Dc* backBuffer, bool statusStrip)
    : CDiscPanelCommon(host, sourceType, view, flags, backBuffer, statusStrip) {}

// Makes a plain CSourcePanel whatever the source type is, where the standard pane lets
// MakeSourcePanel choose.
void CDiscPanelAlt::CreateSourcePanel(TitleMode titleMode) {
  if (m_pSourcePanel) return;
  SetSourcePanel(std::make_unique<CSourcePanel>(Host(), m_nSourceType, m_pView, m_dwFlags, GetBackBuffer()));
  FinishSourcePanel(titleMode);
}

// ================================================================ PC music list

CPcmDiscPanel::CPcmDiscPanel(CAppHost* host, FunctionSlot sourceType, Window* view, std::uint32_t flags, Dc* backBuffer, bool statusStrip)
    : CDiscPanelCommon(host, sourceType, view, flags, backBuffer, statusStrip) {}

void CPcmDiscPanel::CreateSourcePanel(TitleMode titleMode) {
  if (m_pSourcePanel) return;
  SetSourcePanel(MakeSourcePanel(Host(), m_nSourceType, m_pView, m_dwFlags, GetBackBuffer()));
  FinishSourcePanel(titleMode);
}

// Unlike the standard pane, this one never asks a subsystem for its own function panel: a source
// that is neither a disc nor web radio ends with slot 0 as it was.
void CPcmDiscPanel::CreateFuncPanels() {
  if (m_funcPanels[0]) return;
  if (IsDiscSource(m_nSourceType)) {
    CDiscPanel::CreateFuncPanels();
    return;
  }
  if (m_nSourceType == slot::kWebRadio) {
    auto web = std::make_unique<CWebRadioFuncPanel>(Host(), m_nSourceType, m_pView, m_dwFlags, GetBackBuffer());
    web->SetMoreState(IsStatusStripShown() ? 1 : 0);
    SetFuncPanel(0, std::move(web));
    // The panel is reached through its slot because the local pointer was moved from on the line
    // before.
    FinishFuncPanel(*m_funcPanels[0]);
  }
}

// ================================================================ information

CDiscPanelInfo::CDiscPanelInfo(CAppHost* host, FunctionSlot sourceType, Window* view, std::uint32_t flags, Dc* backBuffer, bool statusStrip)
    : CDiscPanelCommon(host, sourceType, view, flags, backBuffer, statusStrip) {}

int CDiscPanelInfo::SelectorDatabaseIndex() const {
  // A dynamic_cast of null gives null, so a missing track area, a missing tree and a tree that is
  // no selector all end in the same fallback: the database belonging to the pane's source type.
  auto* selector = m_pTrackArea ? dynamic_cast<CSourceSelector*>(m_pTrackArea->GetMediaTree()) : nullptr;
  return selector != nullptr ? selector->GetCurrentDbIndex() : GetDiscDatabaseIndex(m_nSourceType);
}

void CDiscPanelInfo::CreateSourcePanel(TitleMode titleMode) {
  if (m_pSourcePanel) return;
  SetSourcePanel(std::make_unique<CHeaderSourcePanel>(Host(), m_nSourceType, m_pView, m_dwFlags, -1, GetBackBuffer()));
  FinishSourcePanel(titleMode);
}

void CDiscPanelInfo::CreateFuncPanels() {
  // There is no early return for existing panels here, so each call builds a fresh pair and hands
  // it to slots 1 and 2.
  auto info = std::make_unique<CDiscInfoPanel>(Host(), m_nSourceType, m_pView, m_dwFlags, GetBackBuffer());
  auto print = std::make_unique<CPrintPanel>(Host(), m_nSourceType, m_pView, m_dwFlags, GetBackBuffer());
  // Both panels get their database while the local pointers still own them. The index comes from
  // the tree's selection when there is a selector, not simply from the source type.
  info->SetDatabaseIndex(SelectorDatabaseIndex());
  info->SetDatabase(SelectorDatabaseIndex());
  print->SetDatabaseIndex(SelectorDatabaseIndex());
  // Slot 0 stays empty in this pane. Code that wants the information and print panels must use
  // slots 1 and 2, as TellSecondAndThird does.
  SetFuncPanel(0, nullptr);
  SetFuncPanel(1, std::move(info));
  SetFuncPanel(2, std::move(print));
  ForFuncPanels([&](CFuncPanel& p) { FinishFuncPanel(p); });
}

void CDiscPanelInfo::TellSecondAndThird(CView* sender, const CUpdateHint& hint) {
  // Either slot may be empty and is then skipped. The information panel in slot 1 hears the hint
  // before the print panel in slot 2.
  for (int i : {1, 2})
    if (m_funcPanels[static_cast<std::size_t>(i)]) m_funcPanels[static_cast<std::size_t>(i)]->OnUpdate(sender, 1, &hint);
}

namespace {

// What an information pane does for a hint of its own category or of
// category 20, step by step in the order given.
enum class InfoStep : std::uint8_t {
  // Being the zero value, this also stands for the unused places at the end of a route: one with
  // four steps leaves three of its seven places as kNone, and the handler ignores them.
  kNone,
  kTrackArea,        // hand the hint to the track area
  kSourcePanel,      // hand it to the source panel
  kSecondAndThird,   // hand it to the information and print panels
  kTreeState,        // pass the tree's state and database on
  kListMode,         // take the list mode from the track area
  kEndInPlaceEdit,   // end the tree's in-place edit
  kSelectValue1,     // select the item of value 1
  kStatus,           // send the status hint (0)
  kExport,           // export to the label program
  kStatusStrip,      // show or hide the status strip
  kKeyboard,         // the keyboard protocol
};

using InfoRoute = hintroute::Route<InfoStep, 7>;
using I = InfoStep;
// Step order matters. Wherever a route has both kTrackArea and kTreeState, the track area comes
// first, so the tree has handled the hint before its state is passed on; kListMode follows
// kTrackArea for the same reason. The route of kInfoRecordChosen fills all seven places, so a
// longer one needs a larger count in InfoRoute.
constexpr InfoRoute kInfoRoutes[] = {
    {HintCode::kItemSelected, 0, {I::kEndInPlaceEdit, I::kSelectValue1, I::kSecondAndThird, I::kSourcePanel}},
    {HintCode::kTextsChanged, 0, {I::kSecondAndThird, I::kSourcePanel}},
    {HintCode::kPanelLists, 0, {I::kSourcePanel}},
    {HintCode::kPanelListsAgain, 0, {I::kSourcePanel}},
    {HintCode::kDiscInfo, 0, {I::kSourcePanel}},
    {HintCode::kRecordChanged, 0, {I::kSourcePanel}},
    {HintCode::kBeginTitleEdit, 0, {I::kSourcePanel}},
    {HintCode::kSelectAll, 0, {I::kSourcePanel}},
    {HintCode::kDatabaseChanged, 0, {I::kTrackArea, I::kTreeState, I::kSourcePanel}},
    {srchint::kRecordDoubleClick, 0,
     {I::kTrackArea, I::kSelectValue1, I::kTreeState, I::kListMode, I::kSourcePanel, I::kSecondAndThird}},
    {srchint::kTitlesChanged, 0, {I::kTrackArea, I::kSourcePanel}},
    {srchint::kEraseToList, 0, {I::kSourcePanel, I::kTrackArea}},
    {srchint::kItemDoubleClick, 2, {I::kTrackArea}},
    {srchint::kSelectionCleared, 1, {I::kSecondAndThird}},
    {srchint::kPrint, 2, {I::kExport}},
    {srchint::kInfoRecordChosen, 3,
     {I::kEndInPlaceEdit, I::kTrackArea, I::kTreeState, I::kListMode, I::kSourcePanel, I::kSecondAndThird,
      I::kStatus}},
    {srchint::kMore, 0, {I::kStatusStrip}},
    {srchint::kFocusLeavesBack, 0, {I::kKeyboard}},
    {srchint::kFocusLeavesForward, 0, {I::kKeyboard}},
    {HintCode::kFocusEnters, 0, {I::kKeyboard}},
    {HintCode::kKeyNext, 0, {I::kKeyboard}},
    {HintCode::kKeyPrevious, 0, {I::kKeyboard}},
    {HintCode::kActivate, 0, {I::kKeyboard}},
    {HintCode::kSpaceOnRow, 0, {I::kKeyboard}},
    {HintCode::kPagePressed, 0, {I::kKeyboard}},
    {HintCode::kPageReleased, 0, {I::kKeyboard}},
    {HintCode::kPrintSettings, 0, {I::kKeyboard}},
};
// Checked at compile time, so adding a second row for a hint that already has one stops the build
// instead of leaving the choice to the search order.
static_assert(hint::OneRouteEach(kInfoRoutes), "a hint has one route");

}  // namespace

void CDiscPanelInfo::OnUpdate(CView* sender, std::intptr_t lHint, const CUpdateHint& h) {
  // Worked out again for every hint, before any early return, so the comparison below uses the
  // category that fits the current source type and flags.
  m_nCategory = CSubWindowView::SourceWindowCategory(m_nSourceType, m_dwFlags);
  // The lambdas below use the source panel and the track area without testing them, so both must
  // exist from here on.
  if (lHint != hint::kHintNumber || !m_pSourcePanel || !m_pTrackArea) return;
  if (h.m_nCategory != m_nCategory && h.m_nCategory != hint::kCategoryAll) return;
  const int flags = static_cast<int>(m_dwFlags);
  auto toTrackArea = [&] { m_pTrackArea->OnUpdate(sender, 1, h); };
  auto toSourcePanel = [&] { m_pSourcePanel->OnUpdate(sender, 1, h); };
  // Brings the panels in line with the tree. It reads the tree as it stands, so it has to run
  // after the track area has handled a hint that may move the selection.
  auto treeState = [&] {
    PassTreeStateToSourcePanel();
    PassTreeStateToFuncPanels();
    // The slots hold base pointers, so the casts find out which panel is which; the information
    // panel takes both the index and the database, the print panel just the index.
    for (int i : {1, 2})
      if (auto* p = m_funcPanels[static_cast<std::size_t>(i)].get()) {
        if (auto* info = dynamic_cast<CDiscInfoPanel*>(p)) {
          // The selected node's database: its lookup, URL and properties.
          info->SetDatabaseIndex(SelectorDatabaseIndex());
          info->SetDatabase(SelectorDatabaseIndex());
        }
        if (auto* print = dynamic_cast<CPrintPanel*>(p)) print->SetDatabaseIndex(SelectorDatabaseIndex());
      }
  };
  // A true result means that a route took the hint, and the switch further down is skipped. The
  // steps capture locals by reference, so they must run during this call and not be kept.
  if (hintroute::Dispatch(kInfoRoutes, h, flags, [&](InfoStep step) {
        switch (step) {
          case I::kNone: break;
          case I::kTrackArea: toTrackArea(); break;
          case I::kSourcePanel: toSourcePanel(); break;
          case I::kSecondAndThird: TellSecondAndThird(sender, h); break;
          case I::kTreeState: treeState(); break;
          case I::kListMode: TakeListModeFromArea(); break;
          case I::kEndInPlaceEdit: EndInPlaceEdit(); break;
          case I::kSelectValue1: {
            // Two routes share this step and their hints carry different payloads: an ItemChosen
            // for kItemSelected, a RecordDoubleClick otherwise. The second is read without a test,
            // so any further route that uses this step must carry one of the two.
            const auto chosen = h.As<hintdata::ItemChosen>();
            SelectItem(chosen ? chosen->item : h.As<hintdata::RecordDoubleClick>()->record, false);
            break;
          }
          case I::kStatus: SendStatus(0); break;
          case I::kExport: ExportToLabelProgram(); break;
          case I::kStatusStrip: ToggleStatusStrip(true); break;
          case I::kKeyboard: HandleKeyboardHint(sender, h); break;
        }
      }))
    return;

  // The hints whose handling depends on more than one value of the hint.
  switch (h.m_nCode) {
    case HintCode::kOpenRequest: {  // an open request from the search
      const auto request = h.As<hintdata::OpenRequest>();
      int record = request->record;
      CDiscDatabase* db = GetDiscDatabase(request->database);
      // A record whose type is not 1 is replaced by the one its link 2 gives. Without a database
      // the requested record goes on unchanged.
      if (db != nullptr && RecordTypeOf(*db, record) != 1) record = db->GetLink(record, 2);
      // The request is recast as a chosen record bearing this pane's own flags, after the record
      // has been settled. The track area and source panel receive this new hint, while the
      // information and print panels receive the original one.
      const CUpdateHint open(hint::kCategoryAll,
                             hintdata::InfoRecordChosen{.database = request->database, .record = record, .flags = flags});
      m_pTrackArea->OnUpdate(sender, 1, open);
      TakeListModeFromArea();
      // The track area has already opened the record, so the state passed on here belongs to the
      // new selection.
      treeState();
      m_pSourcePanel->OnUpdate(sender, 1, open);
      TellSecondAndThird(sender, h);
      return;
    }
    case srchint::kRecordsDeleted: {
      const auto deleted = h.As<hintdata::RecordsDeleted>();
      // The two flag tests are independent, not alternatives. A match on flags updates the tree,
      // the dependent panels and the source panel; a match on areaFlags alone reaches just the
      // track area.
      if (deleted->flags == flags) {
        toTrackArea();
        treeState();
        toSourcePanel();
      }
      if (deleted->areaFlags == flags) toTrackArea();
      return;
    }
    default:
      // Any accepted hint without a route or a case of its own still reaches the track area, so a
      // new hint code needs no entry if that is enough.
      toTrackArea();
      return;
  }
}

void CDiscPanelInfo::OnContextMenu(UINT /*flags*/, int screenX, int screenY) {
  // The track area gets the first chance, and its menu replaces the pane's own when the point hits
  // it.
  if (m_pTrackArea && m_pTrackArea->HitTestMenu(screenX, screenY)) {
    m_pTrackArea->OnContextMenu(0, screenX, screenY);
    return;
  }
  Menu menu = LoadMenu(608).GetSubMenu(0);
  if (menu.IsNull() || !m_pSourcePanel) return;
  auto set = [&](UINT id, bool on) { menu.EnableMenuItem(id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
  const bool tracks = m_nListMode == 0;
  // These commands need list mode 0 and at least one track. In mode 0 with no tracks they are
  // grayed, while 32835, which depends on the mode alone, stays enabled.
  for (UINT id : {32806u, 32898u, 32899u}) set(id, tracks && m_pSourcePanel->GetTrackCount() > 0);
  set(32917, false);
  set(32922, false);
  set(32835, tracks);
  set(32836, false);
  set(32865, m_pSourcePanel->GetSelectedTrackCount() > 0 && HasEraseButton());
  menu.TrackPopupMenu(TPM_RIGHTBUTTON, screenX, screenY, OwnerHwnd());
}

// Common path of the four export commands: 0 writes CSV, 1 and 2 write text reports, and 3 reaches
// the label program through the default case.
void CDiscPanelInfo::ExportInfo(int kind) {
  if (!m_pSourcePanel || !m_pTrackArea) return;
  CQuendayDoc* doc = PaneDocument();
  CLabelExportApi* exporter = doc != nullptr ? doc->GetLabelExport() : nullptr;
  CMediaBase* tree = m_pTrackArea->GetMediaTree();
  CDiscDatabase* db = GetDiscDatabase(SelectorDatabaseIndex());
  // If the exporter, the tree or the database is missing, the command ends silently with nothing
  // exported.
  if (exporter == nullptr || tree == nullptr || db == nullptr) return;
  const TitleMode mode = m_titleMode;
  // Together with the database index read above, this makes the export follow the tree's current
  // selection.
  const int record = tree->GetCurrentRecord();
  switch (kind) {
    case 0: exporter->ExportCsv(db, mode, 1, record); break;
    case 1:
    // The kind is passed on to tell the two reports apart, so 1 and 2 cannot be renumbered here
    // alone.
    case 2: exporter->ExportTextReport(db, mode, 1, record, kind); break;
    default: exporter->ExportToLabelProgram(db, mode, 1, record); break;
  }
}

void CDiscPanelInfo::SaveAsCsv() { ExportInfo(0); }
void CDiscPanelInfo::SaveAsText1() { ExportInfo(1); }
void CDiscPanelInfo::SaveAsText2() { ExportInfo(2); }
void CDiscPanelInfo::ExportToLabelProgram() { ExportInfo(3); }

// ================================================================ dubbing strip

const SkinPart CDubDiscPanel::kFramePartsUnder[3] = {
    {566, 0, 0, CSkinPartPainter::kTileDown, 138, 0, 56, 5},
    {567, 0, 0, CSkinPartPainter::kCopy, 138, 0, 56, 6},
    {944, 1, 0, CSkinPartPainter::kCopy, 138, 13, 56, 6},
};
// Drawn after kFramePartsUnder and therefore on top of it. The constructor passes the length of
// both arrays as a literal 3, which must change along with them.
const SkinPart CDubDiscPanel::kFrameParts[3] = {
    {566, 0, 0, CSkinPartPainter::kTileDown, 138, 7, 56, 5},
    {945, 0, 0, CSkinPartPainter::kCopy, 138, 21, 56, 6},
    {569, 1, 0, CSkinPartPainter::kCopy, 138, 29, 56, 6},
};

CDubDiscPanel::CDubDiscPanel(CAppHost* host, FunctionSlot sourceType, Window* view, std::uint32_t flags, Dc* backBuffer, bool statusStrip)
    : CDiscPanel(host, sourceType, view, flags, backBuffer, statusStrip) {
  const Bitmap* sheet = &CSkinContext::GetSkinSheet(CSkinContext::kSheetFrames);
  m_frameUnder.Init(view, kFramePartsUnder, 3, sheet, nullptr);
  m_frame.Init(view, kFrameParts, 3, sheet, nullptr);
}

// The body of a destructor runs before the members are destroyed, so the recording panel goes
// while the rest of the pane still exists, wherever it is declared.
CDubDiscPanel::~CDubDiscPanel() { m_pRecPanel.reset(); }

void CDubDiscPanel::Attach(TitleMode titleMode, int left, int top, int right, int bottom) {
  // The base Attach is not called, so the category, title mode and rectangles are set here by
  // hand.
  m_nCategory = CSubWindowView::SourceWindowCategory(m_nSourceType, m_dwFlags);
  m_titleMode = titleMode;
  m_rects.fill(RECT{});
  m_rcPane = RECT{left, top, right, bottom};
  m_rects[CListLayout::kPane] = m_rcPane;
  // The panel is made once and kept over repeated calls, but the creation, layout and button
  // refresh below run each time.
  if (!m_pRecPanel) m_pRecPanel = std::make_unique<CRecFuncPanel>(Host(), m_nSourceType, m_pView, m_dwFlags, GetBackBuffer());
  m_pRecPanel->Create();
  m_pRecPanel->Layout(m_rects, false);
  m_pRecPanel->UpdateButtons();
}

void CDubDiscPanel::LayoutChildren(int width, int height, int x, int y) {
  // The size comes before the position in the parameters: 200, 80, 10, 5 gives left 10, top 5,
  // right 210 and bottom 85. Paint places the frame by m_rcFrame, which Attach does not set.
  m_rcFrame = RECT{x, y, x + width, y + height};
  m_rcPane = m_rcFrame;
  m_rects.fill(RECT{});
  m_rects[CListLayout::kPane] = m_rcPane;
  if (m_pRecPanel) m_pRecPanel->Layout(m_rects, true);
}

void CDubDiscPanel::OnUpdate(CView* sender, std::intptr_t /*lHint*/, const CUpdateHint& h) {
  m_nCategory = CSubWindowView::SourceWindowCategory(m_nSourceType, m_dwFlags);
  if (!m_pRecPanel) return;
  const bool mine = h.m_nCategory == m_nCategory || h.m_nCategory == hint::kCategoryAll;
  // Tested ahead of the category check, so a change of disc kind is taken from any category.
  if (h.m_nCode == HintCode::kDiscKind) {
    m_pRecPanel->OnUpdate(sender, 1, &h);
    Redraw();
    return;
  }
  if (!mine) return;
  switch (h.m_nCode) {
    case srchint::kItemSelected:
      // The item is stored in the pane and in the recording panel before the buttons are
      // refreshed, so that the refresh works from the new item.
      SetCurrentItem(h.As<hintdata::ItemChosen>()->item);
      m_pRecPanel->SetCurrentItem(h.As<hintdata::ItemChosen>()->item);
      m_pRecPanel->UpdateButtons();
      Redraw();
      return;
    case HintCode::kTracksRebuilt:
      Redraw();
      m_pRecPanel->UpdateButtons();
      return;
    default:
      m_pRecPanel->UpdateButtons();
      return;
  }
}

int CDubDiscPanel::OnLButtonDown(UINT flags, int x, int y) {
  if (m_pRecPanel && m_pRecPanel->HitTest(POINT{x, y}) != 0) {
    m_pRecPanel->OnLButtonDown(flags, POINT{x, y});
    return -1;
  }
  // A press outside the panel's controls acts as one on the title bar of the parent window, so the
  // strip can be dragged by its background. Non-client mouse messages carry screen coordinates,
  // hence the conversion. Posting lets this handler return before the window starts to move.
  POINT screen{x, y};
  ClientToScreen(OwnerHwnd(), &screen);
  if (HWND frame = GetParent(OwnerHwnd())) PostMessage(frame, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
  return -1;
}

void CDubDiscPanel::Paint(Dc& dc) {
  RECT strip = m_rcFrame;
  OffsetRect(&strip, 2, 0);
  // The width is fixed, whatever m_rcFrame measures: with a left edge of 10 the strip runs from 12
  // to 12 + kFrameWidth.
  strip.right = strip.left + kFrameWidth;
  // Painting goes from back to front: lower frame parts, upper frame parts, then the recording
  // panel over both.
  m_frameUnder.Draw(dc, strip, -1, false);
  m_frame.Draw(dc, strip, -1, false);
  if (m_pRecPanel) m_pRecPanel->Paint(dc);
}

bool CDubDiscPanel::OnToolTipNeedText(ToolTipText* request) {
  return m_pRecPanel && m_pRecPanel->GetToolTipText(request);
}

int CDubDiscPanel::RelayToolTipEvent(const MSG& msg) {
  if (m_pRecPanel) m_pRecPanel->RelayEvent(msg);
  // The result is 1 even when there is no panel to relay to.
  return 1;
}

int CDubDiscPanel::AddDefaultFocusItems(KeyHotSpot* table, int first, int /*flag*/) {
  // Without a panel the index comes back unchanged, so the caller goes on filling the table at the
  // same place.
  return m_pRecPanel ? m_pRecPanel->AddNavigatorItems(table, first, -11) : first;
}

// Any synchro mode other than 0 counts as busy. SetChildState passes its value to the same panel's
// mode setter, and drops it when there is no panel.
bool CDubDiscPanel::IsChildBusy() const { return m_pRecPanel && m_pRecPanel->GetSynchroMode() != 0; }

void CDubDiscPanel::SetChildState(std::uint8_t state) {
  if (m_pRecPanel) m_pRecPanel->SetSynchroMode(state);
}

std::uint32_t CDubDiscPanel::GetFuncButtonState(int button) const {
  // With no panel, callers get the fixed value 0x8000 for every button index.
  return m_pRecPanel ? m_pRecPanel->GetButtonStateByIndex(button) : 0x8000u;
}
