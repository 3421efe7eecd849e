// The disc pane: layout, painting, hit zones, the input gate, the update
// hints, source changes, the splitter and the recording-mode selector.
// Menus, drags, drops and exports are in disc_pane_actions.cpp.
#include "sourcewin/disc_pane.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "app/api/hd_unit.h"
#include "app/api/pc_sources.h"
#include "app/api/app_host.h"
#include "app/quenday_doc.h"
#include "discdb/disc_database.h"
#include "panes/header_source_panel.h"
#include "panes/source_draw_part.h"
#include "panes/source_selector.h"
#include "panes/source_label.h"
#include "panes/source_list.h"
#include "panes/source_panel.h"
#include "panes/track_list.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/rect_tracker.h"
#include "skin/mode_button.h"
#include "skin/skin_context.h"
#include "sourcewin/disc_info_panel.h"
#include "sourcewin/func_panel.h"
#include "units/hint_routes.h"
#include "sourcewin/preset_panels.h"
#include "sourcewin/sub_window_view.h"
#include "sourcewin/track_area.h"
#include "sourcewin/transport_panel.h"
#include "sourcewin/update_hints.h"
#include "units/dvd_deck.h"
#include "units/md_deck.h"
#include "units/system_unit.h"
#include "units/tuner.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

// Right and bottom edges lie outside the rectangle, so two rectangles that share an edge never
// both claim a point, and a rectangle without width or height holds none. HitZone relies on this
// where the left part meets its neighbours.
bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// The association messages of the dubbing window's PC sources.
constexpr int kIdsFileAssociation = 63704;
constexpr int kIdsPcCdAssociation = 63705;

// The row check of a disc tree: whether the tree shows a row for the source
// (the tree answers 1 when it has one).
int TreeRowCheck(CTrackArea* area, FunctionSlot sourceType) {
  // An absent area or tree answers 0, the same as a tree without the row. SelectItem takes that 0
  // as a reason to drop the item of a disc source to -1, while the source-change code selects the
  // device's item only for an answer of exactly 1.
  CMediaBase* tree = area != nullptr ? area->GetMediaTree() : nullptr;
  return tree != nullptr ? tree->IsRowUsable(sourceType) : 0;
}

// A new type for which the old one needs its parts made again.


// The MD's recording-mode button stands in the band below the lists, in
// the time part's upper row at its left (the time part's mode and time
// stand at its right): its face 3 pixels below the time part's top.
int RecModeBaseline(const CSourcePanel* panel, const RECT& right) {
  // The result is a baseline, not a top: PlaceRecModeButton puts the face 24 pixels above it. With
  // the time part's top at 200 this gives 200 + 3 + 24 = 227, and the face then starts at 203, the
  // promised 3 pixels down. Without a time part the band's height, counted up from the bottom of
  // the right part, stands in for its top. The two 24s must change together.
  constexpr int kFaceTop = 3, kBaselineBelowFace = 24;
  const CTimeDisplayPart* time = panel != nullptr ? panel->GetTimePart() : nullptr;
  const int top = time != nullptr ? static_cast<int>(time->GetRect().top)
                                  : static_cast<int>(right.bottom) - CSourcePanel::kBandHeight;
  return top + kFaceTop + kBaselineBelowFace;
}

}  // namespace

// A record that cannot be read (a negative result) counts as type 0, so callers need no error path
// of their own.
int RecordTypeOf(CDiscDatabase& db, int record) {
  DiscRecord rec;
  return db.ReadRecord(record, rec) < 0 ? 0 : rec.type;
}

// ================================================================= splitter

int CSplitterTracker::Track(CAppWaiting* host, Window* view, int x, int minX, int maxX) {
  // Runs a modal drag: it pumps messages itself until the pump returns false or the window is
  // gone, moving an inverted line with the cursor, and returns the distance moved. The pane's
  // rectangles are left for the caller to change. m_trace keeps the places the line was drawn at,
  // beginning afresh with each drag.
  m_trace.clear();
  const HWND hwnd = view != nullptr ? view->GetSafeHwnd() : nullptr;
  if (hwnd == nullptr) return 0;
  RECT client;
  GetClientRect(hwnd, &client);
  // The line is drawn in screen coordinates, 2 pixels wide around the given x: x = 200 covers
  // client columns 199 and 200.
  InvertedFrame line;
  auto place = [&](int at) {
    POINT top{at - 1, client.top};
    ClientToScreen(hwnd, &top);
    line.Show(RECT{top.x, top.y, top.x + 2, top.y + client.Height()}, 2);
    m_trace.push_back(at);
  };
  // The lower limit is applied last, so it wins if the range is ever inverted. The press point
  // goes through the same clamp, which makes the line start inside the range even when the press
  // was a few pixels outside it.
  auto clamp = [&](int at) { return std::max(minX, std::min(maxX, at)); };
  SetCapture(hwnd);
  int at = clamp(x);
  place(at);
  while (host != nullptr ? host->PumpOneMessage() : PumpOneMessage()) {
    // A pumped message can destroy the window, so it is checked before its coordinates are used
    // again. The cursor is then read afresh instead of from the message, and the line moves only
    // when the clamped place really differs.
    if (!IsWindow(hwnd)) break;
    POINT cur;
    GetCursorPos(&cur);
    ScreenToClient(hwnd, &cur);
    const int next = clamp(cur.x);
    if (next != at) {
      at = next;
      place(at);
    }
  }
  line.Hide();
  // Capture is given back only if this window still holds it; another window may have taken it
  // during the loop, and releasing then would end that window's capture.
  if (IsWindow(hwnd) && GetCapture() == hwnd) ReleaseCapture();
  // The distance counts from the clamped start. A press at 98 with a lower limit of 100 starts at
  // 100, so a drag that ends at 130 returns 30 and not 32.
  return at - clamp(x);
}

// ================================================================ the pane

const SkinPart CDiscPanel::kStripParts[5] = {
    {470, 0, 1, CSkinPartPainter::kTileDown, 1281, 32, 7, 7},
    {465, 1, 0, CSkinPartPainter::kTileAcross, 1273, 40, 7, 7},
    {466, 0, 0, CSkinPartPainter::kTileDown, 1265, 32, 7, 7},
    {471, 1, 1, CSkinPartPainter::kCopy, 1281, 40, 7, 7},
    {467, 1, 0, CSkinPartPainter::kCopy, 1265, 40, 7, 7},
};

// The predicates given to the two retired lists answer true while m_nLoopDepth is above zero, that
// is, while a press or a splitter drag is still running further up the call stack. A panel
// replaced from inside its own handler is therefore not destroyed under that handler. Code that
// adds another nested loop here must raise the counter as well.
CDiscPanel::CDiscPanel(CAppHost* host, FunctionSlot sourceType, Window* view, std::uint32_t flags, Dc* backBuffer, bool statusStrip)
    : CSourcePart(host, host, sourceType, view, flags),
      CDrawElement(view, backBuffer),
      m_retiredPanels([this](const CSourcePanel&) { return m_nLoopDepth > 0; }),
      m_retiredFuncPanels([this](const CFuncPanel&) { return m_nLoopDepth > 0; }),
      m_pHost(host) {
  m_bStripShown = statusStrip ? 1 : 0;
  // The source side's tree lists the functions by name, and the hard-disk
  // unit's tree its albums (the recording window's destination tree of the
  // MD only its deck).
  if (NamesItsTree()) m_nSplitterOffset = kTreeNameRoom;
  // The sheets have to be loaded before the strip painter is initialised, because it is handed the
  // address of the frames sheet.
  CSkinContext::LoadSkinSheets();
  m_stripPainter.Init(view, kStripParts, 5, &CSkinContext::GetSkinSheet(CSkinContext::kSheetFrames), nullptr);
}

// The explicit resets fix the order in which the parts go: the track area first, then the source
// panel, the layout, the function panels and the recording-mode button. Without them the order
// would follow the member declarations.
CDiscPanel::~CDiscPanel() {
  m_pTrackArea.reset();
  m_pSourcePanel.reset();
  m_pLayout.reset();
  for (auto& p : m_funcPanels) p.reset();
  m_pRecMode.reset();
}

// An index outside 0 to 2 and an empty slot both give null, so callers have one case to check.
CFuncPanel* CDiscPanel::GetFuncPanel(int index) const {
  return index >= 0 && index < 3 ? m_funcPanels[static_cast<std::size_t>(index)].get() : nullptr;
}

// The old panel is moved to the retired list instead of being destroyed on the spot, since the
// call may come from a hint sent by that very panel. A null argument is allowed and leaves the
// pane without a source panel, which is why the other methods test the pointer before use.
void CDiscPanel::SetSourcePanel(std::unique_ptr<CSourcePanel> panel) {
  m_retiredPanels.Add(std::move(m_pSourcePanel));
  m_pSourcePanel = std::move(panel);
}

// The index is used unchecked and must be 0, 1 or 2. As with the source panel, the one replaced
// goes to the retired list, and null empties the slot.
void CDiscPanel::SetFuncPanel(int index, std::unique_ptr<CFuncPanel> panel) {
  auto& slotRef = m_funcPanels[static_cast<std::size_t>(index)];
  m_retiredFuncPanels.Add(std::move(slotRef));
  slotRef = std::move(panel);
}

int CDiscPanel::SetCurrentItem(int item) { return CSourcePart::SetCurrentItem(item); }

bool CDiscPanel::NamesItsTree() const { return IsSourceSide() != 0 || m_nSourceType == slot::kHd; }

void CDiscPanel::ComputeRects(int left, int top, int right, int bottom, int dx, int dy) {
  if (!m_pLayout) m_pLayout = std::make_unique<CListLayout>(m_pView);
  // Until the user drags the splitter, a tree of function names asks for its
  // names' room again at every layout (a narrow moment gives it back only
  // for as long as it lasts).
  if (!m_bSplitterDragged && NamesItsTree()) m_nSplitterOffset = kTreeNameRoom;
  // The offset goes into the layout and is read back afterwards, so that whatever the layout makes
  // of it becomes the pane's own value. Once the splitter has been dragged, the next layout starts
  // from that value, and a limit applied in a small window then stays in force.
  m_pLayout->m_nSplitOffset = m_nSplitterOffset;
  if (m_nSourceType == slot::kHd)
    m_pLayout->ComputeTall(left, top, right, bottom, m_rects.data(), dx, dy, IsStatusStripShown());
  else
    m_pLayout->Compute(left, top, right, bottom, m_rects.data(), dx, dy, IsStatusStripShown());
  m_nSplitterOffset = m_pLayout->m_nSplitOffset;
}

// Prepares the pane for its source panel: category, title mode, rectangles and track area. The
// track area is made on the first call and kept on later ones, which rebind it only if the source
// has changed. The source panel itself is completed afterwards in FinishSourcePanel, which reads
// the rectangles and the list state set up here.
void CDiscPanel::Attach(TitleMode titleMode, int left, int top, int right, int bottom) {
  m_nCategory = CSubWindowView::SourceWindowCategory(m_nSourceType, m_dwFlags);
  m_titleMode = titleMode;
  ComputeRects(left, top, right, bottom, 0, 0);
  if (!m_pTrackArea) {
    m_pTrackArea = std::make_unique<CTrackArea>(Host(), m_nSourceType, m_pView, m_dwFlags, GetBackBuffer());
    m_pTrackArea->SetLayout(m_rects.data());
    if (CMediaBase* tree = m_pTrackArea->GetMediaTree()) {
      // The pane borrows these rows from the tree and does not own them. They have to be fetched
      // again whenever the tree is rebuilt, as RebuildMediaTree does, or the source panel would be
      // given rows of a tree that is gone.
      m_pMediaRows = tree->GetRowEntries();
      m_nMediaRows = tree->GetEntryCount();
    }
    m_nCurrentItem = m_pTrackArea->m_nCurrentItem;
    m_pTrackArea->CreateModeButtons();
  } else if (m_pTrackArea->m_nSourceType != m_nSourceType) {
    m_pTrackArea->Rebind(m_nSourceType);
  }
  m_bBusy = 0;
  // Dropping the selector here lets FinishSourcePanel make a new one, since it creates the button
  // only while the pointer is empty.
  m_pRecMode.reset();
}

void CDiscPanel::FinishSourcePanel(TitleMode titleMode) {
  if (!m_pSourcePanel) return;
  PassTreeStateToSourcePanel();
  m_pSourcePanel->Create(titleMode, m_nListMode);
  m_pSourcePanel->Layout(m_rects);
  m_pSourcePanel->LayoutButtons(m_rects, false);
  // Its button panels exist now: they take the tree's selection and set
  // their states (and tool tips) from it.
  PassTreeStateToSourcePanel();
  if (CMediaBase* tree = m_pTrackArea ? m_pTrackArea->GetMediaTree() : nullptr) {
    m_pMediaRows = tree->GetRowEntries();
    m_nMediaRows = tree->GetEntryCount();
  }
  if (m_pMediaRows != nullptr) m_pSourcePanel->SetMediaRows(m_pMediaRows, m_nMediaRows);
  // The title-column and time mode buttons (disc sources only): the MD's
  // Group Mode is chosen on the first.
  m_pSourcePanel->RebuildTimeModeButton();
  m_pSourcePanel->SetFuncPanelFlag(IsStatusStripShown() ? 1 : 0);
  // This has to follow the Layout call above, because the selector's baseline is taken from the
  // time part's place. The test for an existing button keeps a second call from making another.
  if (m_nSourceType == slot::kMd && !IsInfoPane() && !m_pRecMode) CreateRecModeButton();
}

// The order matters: the panel is created and laid out, then learns the tree's selection and its
// disc database, and last works out its button states from them. With UpdateButtons any earlier,
// the buttons would show states for no selection.
void CDiscPanel::FinishFuncPanel(CFuncPanel& panel) {
  panel.Create();
  panel.Layout(m_rects, false);
  if (CMediaBase* tree = m_pTrackArea ? m_pTrackArea->GetMediaTree() : nullptr)
    panel.SetSelection(tree->GetCurrentRecord(), tree->GetRecordType(-1), tree->GetCurrentLevel());
  if (!IsInfoPane()) GiveSourceDatabase(panel);
  panel.UpdateButtons();
}

// The slot numbers are a contract with the rest of the pane. The hint routes address slots 0 and 1
// by position, the print-settings hint goes to slot 2, and AddNavigatorItems gives each slot its
// own group of focus items, so a panel cannot change its slot without those places changing too.
void CDiscPanel::CreateFuncPanels() {
  SetFuncPanel(0, std::make_unique<CPlayTransportPanel>(Host(), m_nSourceType, m_pView, m_dwFlags, GetBackBuffer()));
  SetFuncPanel(1, std::make_unique<CDiscInfoPanel>(Host(), m_nSourceType, m_pView, m_dwFlags, GetBackBuffer()));
  SetFuncPanel(2, std::make_unique<CPrintPanel>(Host(), m_nSourceType, m_pView, m_dwFlags, GetBackBuffer()));
  ForFuncPanels([&](CFuncPanel& p) { FinishFuncPanel(p); });
}

void CDiscPanel::LayoutChildren(int width, int height, int x, int y) {
  // The rectangles come first because the children below are placed from m_rects. The
  // recording-mode button comes last: its baseline depends on the time part, which the source
  // panel has just laid out.
  ComputeRects(0, 0, width, height, x, y);
  if (m_pTrackArea) m_pTrackArea->SetLayout(m_rects.data());
  ForFuncPanels([&](CFuncPanel& p) { p.Layout(m_rects, false); });
  if (m_pSourcePanel) {
    m_pSourcePanel->Layout(m_rects);
    m_pSourcePanel->LayoutButtons(m_rects, false);
  }
  if (m_pRecMode) {
    const RECT& r = m_rects[CListLayout::kRightPart];
    PlaceRecModeButton(r.left + 4, 0, 0, RecModeBaseline(m_pSourcePanel.get(), r));
  }
}

bool CDiscPanel::AddWidthChanges(std::span<const RECT, CListLayout::kRectCount> was, std::vector<RECT>* changed) {
  // Decides whether a resize can be repainted in pieces. It can only if each rectangle that
  // changed kept its left, top and bottom. From (0, 0, 400, 300) to (0, 0, 450, 300) passes, while
  // a shifted left edge returns false. The loop runs before anything is added, so on false the
  // caller's list is untouched.
  for (std::size_t i = 0; i < was.size(); ++i) {
    const RECT& before = was[i];
    const RECT& now = m_rects[i];
    const bool onlyRight = before.left == now.left && before.top == now.top && before.bottom == now.bottom;
    if (before != now && !onlyRight) return false;
  }
  // The track area and the left part stay; the pane's ground and the
  // buttons placed from the pane's right side are the view's and the
  // buttons' to tell; the rectangles the lists were once placed in are
  // not painted by.
  const RECT& before = was[CListLayout::kRightPart];
  const RECT& now = m_rects[CListLayout::kRightPart];
  // The source panel names its own changed places if it can. When it answers false, the union of
  // the old and new right part is added instead, which covers both what appeared and what was left
  // behind.
  if (before != now && m_pSourcePanel && !m_pSourcePanel->AddWidthChanges(before, changed)) {
    RECT both;
    UnionRect(&both, before, now);
    changed->push_back(both);
  }
  // The status strip's parts follow its right side.
  if (IsStatusStripShown() && was[CListLayout::kStatusStrip] != m_rects[CListLayout::kStatusStrip]) {
    RECT both;
    UnionRect(&both, was[CListLayout::kStatusStrip], m_rects[CListLayout::kStatusStrip]);
    changed->push_back(both);
  }
  return true;
}

bool CDiscPanel::SnapWindowHeight(int width, int height, int x, int y) {
  // Trims the window so that the shown list ends on a whole row. The row height and the measured
  // rectangle depend on the source and on the list and title modes, so those have to be up to date
  // before the call. The rectangles are recomputed for the size given here, not read from the last
  // layout.
  ComputeRects(0, 0, width, height, x, y);
  int row = 16;
  int measured = height;
  const int mode = m_nListMode;
  auto h = [&](int i) { return m_rects[static_cast<std::size_t>(i)].Height(); };
  if (IsDiscSource(m_nSourceType)) {
    if (mode == 0) {
      row = m_titleMode == listmode::kTitleOverFile ? 32 : 16;
      measured = h(5) - 5;
    } else if (mode == 1) {
      row = 32;
      measured = h(2);
    } else {
      row = 32;
      measured = h(4) - 5;
    }
  } else if (m_nSourceType == slot::kTuner) {
    if (mode == 1) {
      row = 32;
      measured = h(2);
    } else {
      measured = h(4) - 5;
    }
  }
  // With 32-pixel rows and a measured height of 326 the remainder is 6, and the window loses 6
  // pixels. In a very small window the measured height can be negative, and so can its remainder;
  // the test for zero or less keeps that case from enlarging the window.
  const int rest = measured % row;
  if (rest <= 0) return false;
  HWND view = OwnerHwnd();
  HWND frame = view != nullptr ? GetParent(view) : nullptr;
  if (frame == nullptr) return false;
  // A minimised frame has no useful current size, so the remainder is taken from the restored
  // rectangle and shows when the window comes back.
  if (IsIconic(frame)) {
    WindowPlacement wp;
    GetWindowPlacement(frame, &wp);
    wp.rcNormalPosition.bottom -= rest;
    SetWindowPlacement(frame, wp);
    return true;
  }
  // The frame is as large as the pane's view; its size may still be on
  // its way, so the height given is the one that counts. The edge the user
  // drags gives up the remainder: a drag of the top border keeps the
  // bottom where it is (a top drag never moves it, so the frame's bottom
  // holds even while its top is on its way).
  RECT rc;
  GetWindowRect(frame, &rc);
  const LRESULT edge = SizingEdge(frame);
  const bool fromTop = edge == HTTOP || edge == HTTOPLEFT || edge == HTTOPRIGHT;
  // A frame whose bottom is at 700 and whose snapped height is 480 gets its top at 220 when the
  // top border is dragged. In the other cases the top stays and the bottom moves up.
  const int snapped = height - rest;
  MoveWindow(frame, rc.left, fromTop ? rc.bottom - snapped : rc.top, rc.Width(), snapped, true);
  return true;
}

// ================================================================ painting

void CDiscPanel::Paint(Dc& dc) {
  const RECT& pane = m_rects[CListLayout::kPane];
  RECT body = pane;
  if (IsStatusStripShown()) body.bottom -= kStripHeight;
  Region bg = Region::RoundRect(body.left + kInset, body.top + kInset, body.right - kInset, body.bottom - kInset,
                                kCornerEllipse, kCornerEllipse);
  // Cutting the parts out of the ground by XOR keeps their places from being filled first and
  // painted over a moment later, which would flicker. XOR removes only where the two overlap and
  // adds whatever lies outside the ground, as the status strip does below the shortened body; the
  // strip's own fill then covers that area. Empty rectangles are skipped.
  auto xorWith = [&](const RECT& r) {
    if (r.Width() <= 0 || r.Height() <= 0) return;
    Region out;
    out.Combine(bg, Region::Rect(r), RGN_XOR);
    bg = out;
  };
  xorWith(m_rects[CListLayout::kLeftPart]);
  xorWith(m_rects[CListLayout::kRightPart]);
  if (IsStatusStripShown()) xorWith(m_rects[CListLayout::kStatusStrip]);
  dc.FillRgn(bg, Brush::Solid(kPaneColour));
  {
    const Bitmap& sheet = CSkinContext::GetSkinSheet(CSkinContext::kSheetFrames);
    if (!sheet.IsNull()) {
      Dc src;
      src.SelectBitmap(sheet);
      dc.BitBlt(pane.left + 15, 0, kMarkWidth, kMarkHeight, &src, m_bActiveMark == 1 ? kMarkActiveX : kMarkIdleX, 1,
                SRCCOPY);
    }
  }
  if (IsStatusStripShown()) {
    const RECT& s = m_rects[CListLayout::kStatusStrip];
    dc.FillSolidRect(s, kStripColour);
    m_stripPainter.Draw(dc, RECT{s.left + 5, s.top, s.right - 5, s.bottom - 1}, -1, false);
  }
  // The track area keeps to the left part: a paint beside it (a resize
  // repainting the right side) leaves it alone.
  RECT clip, common;
  if (m_pTrackArea &&
      (dc.GetClipBox(&clip) == NULLREGION || IntersectRect(&common, clip, m_rects[CListLayout::kLeftPart])))
    m_pTrackArea->Paint(dc);
  if (m_pSourcePanel) m_pSourcePanel->Paint(dc);
  ForFuncPanels([&](CFuncPanel& p) { p.Paint(dc); });
  // Drawn after the source panel because the selector stands on the time part's band, and painting
  // that band later would cover it.
  DrawRecModeButton(&dc);
}

void CDiscPanel::BlitClip(Dc& dc) {
  // Without a back buffer there is nothing to copy. Otherwise the pane is first cut to the client
  // area, so that no copy reaches outside the window.
  if (GetBackBuffer() == nullptr) return;
  RECT client;
  GetClientRect(OwnerHwnd(), &client);
  RECT r;
  IntersectRect(&r, m_rects[CListLayout::kPane], client);
  (void)dc;
  BlitRect(r);
}

// ================================================================ hit zones

int CDiscPanel::HitZone(int x, int y) {
  // The order of the tests is the priority where areas overlap: the function panels, the edit
  // panels, the left part, the recording-mode selector, and then the list part. Before both the
  // track area and the source panel exist no point has a zone, so presses that arrive early do
  // nothing.
  if (!m_pTrackArea || !m_pSourcePanel) return kZoneNone;
  const POINT pt{x, y};
  auto ownPanels = [&] {
    for (CPaneButtons* p : {m_pSourcePanel->GetFileEditPanel(), m_pSourcePanel->GetMdEditPanel()})
      if (p != nullptr && p->HitTest(pt) != 0) return true;
    return false;
  };
  // A pane of this category offers just its edit panels and the left part. A point on its right
  // part falls to kZoneOther, so a press there never reaches the lists.
  if (m_nCategory == srchint::kCategoryOtherSource && !IsInfoPane()) {
    if (ownPanels()) return kZoneOwnPanels;
    if (Inside(m_rects[CListLayout::kLeftPart], x, y)) return kZoneArea;
    return kZoneOther;
  }
  for (auto& p : m_funcPanels)
    if (p && p->HitTest(pt) != 0) return kZoneFunc;
  if (ownPanels()) return kZoneOwnPanels;
  if (Inside(m_rects[CListLayout::kLeftPart], x, y)) return kZoneArea;
  // The MD's recording-mode selector stands inside the list rectangle: its
  // face and arrow are the pane's own, so that a press opens its menu.
  if (m_pRecMode && (Inside(m_rcRecHit, x, y) || Inside(m_rcRecFace, x, y))) return kZoneOther;
  if (!Inside(m_rects[CListLayout::kRightPart], x, y)) return kZoneOther;
  // A panel that has no answer for the point (no label: the input strip's
  // panel) still takes its presses.
  const int code = m_pSourcePanel->HitTest(pt);
  // The panel's own hit code is merged into the list zone, so the value has to be tested by its
  // kZoneList bit and not by equality. Callers rule out kZoneNone and kZoneArea before they look
  // at that bit.
  return code == CSourcePanel::kHitNothing ? kZoneList : kZoneList | code;
}

// ================================================================ the gate

bool CDiscPanel::IsMediaTreeBusy() const { return m_pTrackArea && m_pTrackArea->IsTreeBusy(); }

// Five separate states close the gate, and each has its own way of opening again. Busy, hold and
// ready follow their hints in OnUpdate, while m_nSettled is cleared when a target erase is done
// and set again by the settle timer. A state that is set and never cleared leaves the pane deaf to
// clicks.
bool CDiscPanel::IsInputBlocked() const {
  return m_bBusy != 0 || m_bPasting != 0 || m_nHold != 0 || m_nReady == 0 || m_nSettled == 0;
}

// ================================================================== mouse

bool CDiscPanel::OnSplitterPress(int x, int y) {
  const RECT& area = m_rects[CListLayout::kLeftPart];
  // The grip reaches the same distance to both sides of the left part's right edge, within that
  // part's height. GetSplitterRect describes the same band, so the two have to agree.
  if (std::abs(x - area.right) > kSplitterGrip || y < area.top || y >= area.bottom) return false;
  const int minX = area.left + kSplitterMinLeft;
  const int maxX = m_rects[CListLayout::kRightPart].right - kSplitterMinRight;
  // Track pumps messages, and one of them may bring a hint that replaces panels. The raised
  // counter keeps the replaced ones alive until the drag is over.
  ++m_nLoopDepth;
  // In a narrow pane the right limit can fall below the left one. Raising it to minX leaves a
  // range of a single point, and the line simply does not move.
  const int moved = m_splitter.Track(Host(), m_pView, x, minX, std::max(minX, maxX));
  --m_nLoopDepth;
  m_nSplitterOffset += moved;
  // From now on ComputeRects keeps the user's offset instead of asking for kTreeNameRoom at each
  // layout.
  m_bSplitterDragged = true;
  if (m_pLayout) m_pLayout->m_nSplitOffset = m_nSplitterOffset;
  const RECT& pane = m_rects[CListLayout::kPane];
  LayoutChildren(pane.Width(), pane.Height(), pane.left, pane.top);
  Redraw();
  SendStatus(0);
  SendHint(hint::kCategoryAll, srchint::kSplitterMoved);
  return true;
}

int CDiscPanel::OnLButtonDown(UINT flags, int x, int y) {
  if (m_nReady == 0 || IsMediaTreeBusy() || IsInputBlocked()) return -1;
  // The splitter is asked before the zones because its grip overlaps the track area on one side
  // and whatever adjoins it on the other. Either of them would otherwise take the press.
  if (OnSplitterPress(x, y)) return -1;
  return DispatchButtonDown(flags, x, y, HitZone(x, y));
}

// The clip-editor button follows the track selected in the list, so the press paths that may
// change the selection end with this call.
void CDiscPanel::RefreshSecondPanel() {
  if (m_funcPanels[1]) m_funcPanels[1]->UpdateButtons();
}

void CDiscPanel::ClickOutsideList() {
  if (m_pSourcePanel) m_pSourcePanel->ClickOutside();
}

int CDiscPanel::DispatchButtonDown(UINT flags, int x, int y, int zone) {
  int result = -1;
  // A press can open a menu, start a drag or change the source, and so replace the very panel
  // whose handler is running. The counter holds such panels until it returns to zero. Each way out
  // of this method has to lower it, including the early return in the window-drag branch.
  ++m_nLoopDepth;
  const bool cat9 = m_nCategory == srchint::kCategoryOtherSource;
  if (zone == kZoneArea) {
    if (m_pSourcePanel) m_pSourcePanel->ClickOutside();
    if (m_pTrackArea) result = m_pTrackArea->OnLButtonDown(flags, x, y);
  } else if (zone != kZoneNone && (zone & kZoneList) != 0) {
    if (m_pSourcePanel) m_pSourcePanel->OnLButtonDown(flags, x, y);
    RefreshSecondPanel();
  } else if (zone == kZoneFunc) {
    for (auto& p : m_funcPanels)
      if (p && p->HitTest(POINT{x, y}) != 0) p->OnLButtonDown(flags, POINT{x, y});
  } else if (zone == kZoneOther) {
    const bool onRec = m_pRecMode && (Inside(m_rcRecHit, x, y) || Inside(m_rcRecFace, x, y));
    const bool onStrip = m_pSourcePanel && m_pSourcePanel->IsOnStripRow(POINT{x, y});
    if (onRec) {
      m_pRecMode->OnLButtonDown(POINT{x, y});
    } else if (onStrip) {
      // Presses outside the pane, and presses on the ground of a pane of the other-source
      // category, move the whole window. Inside panes of the other categories the ground only ends
      // what is active in the source panel.
      m_pSourcePanel->SelectInputFunction(x, y);
    } else if (!(Inside(m_rects[CListLayout::kPane], x, y) && !cat9)) {
      // The empty background drags the window.
      POINT screen{x, y};
      ClientToScreen(OwnerHwnd(), &screen);
      // The caption press is posted, not sent, so the system's own move loop starts after this
      // handler has returned and not nested inside it.
      if (HWND frame = GetParent(OwnerHwnd())) PostMessage(frame, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
      if (m_pSourcePanel) m_pSourcePanel->ClickOutside();
      RefreshSecondPanel();
      --m_nLoopDepth;
      return -1;
    }
    if (m_pSourcePanel) m_pSourcePanel->ClickOutside();
    RefreshSecondPanel();
  }
  --m_nLoopDepth;
  if (m_pSourcePanel && (!cat9 || IsInfoPane())) RefreshSecondPanel();
  return result;
}

void CDiscPanel::OnLButtonUp(UINT flags, int x, int y) {
  if (IsInputBlocked()) return;
  if (m_pSourcePanel && (m_nCategory != srchint::kCategoryOtherSource || IsInfoPane())) {
    m_pSourcePanel->OnLButtonUp(flags, x, y);
    RefreshSecondPanel();
  }
  if (m_pTrackArea) m_pTrackArea->OnLButtonUp(flags, x, y);
}

void CDiscPanel::OnMouseMove(UINT flags, int x, int y) {
  if (IsInputBlocked()) return;
  if (m_pRecMode) m_pRecMode->OnMouseMove(POINT{x, y});
  if (m_pTrackArea) m_pTrackArea->OnMouseMove(flags, x, y);
  if (m_pSourcePanel) m_pSourcePanel->OnMouseMove(flags, x, y);
}

void CDiscPanel::OnLButtonDblClk(UINT flags, int x, int y) {
  if (m_nReady == 0 || IsInputBlocked()) return;
  if (Inside(m_rects[CListLayout::kRightPart], x, y)) {
    if (m_pSourcePanel) {
      m_pSourcePanel->OnLButtonDblClk(flags, x, y);
      RefreshSecondPanel();
    }
  } else if (Inside(m_rects[CListLayout::kLeftPart], x, y) && m_pTrackArea) {
    m_pTrackArea->OnLButtonDblClk(flags, x, y);
  }
}

bool CDiscPanel::OnMouseWheel(UINT flags, int delta, int x, int y) {
  // The wheel goes to whatever lies under the pointer, not to the part with the focus. It does not
  // ask IsInputBlocked, so the lists can still be scrolled while clicks are held back.
  const int zone = HitZone(x, y);
  if (zone == kZoneArea && m_pTrackArea) return m_pTrackArea->OnMouseWheel(flags, delta, x, y);
  if (zone != kZoneNone && (zone & kZoneList) != 0 && m_pSourcePanel) {
    CSkinListBase* list = m_pSourcePanel->GetShownList();
    if (list == nullptr) return false;
    return list->OnMouseWheel(flags, delta, x, y) != 0;
  }
  return false;
}

void CDiscPanel::OnTimer(UINT_PTR id, int target) {
  if (id == kTimerSettle) {
    // The settle timer runs once: it is stopped at its first tick, and that tick opens the input
    // gate closed after a target erase.
    KillTimer(OwnerHwnd(), kTimerSettle);
    m_nSettled = 1;
    return;
  }
  if (id >= 5000 && id <= 5002) {
    if (m_pSourcePanel) m_pSourcePanel->OnTimer(id);
    if (m_pTrackArea) m_pTrackArea->OnTimer(id);
    return;
  }
  if (target == kTargetPanel) {
    if (m_pSourcePanel) m_pSourcePanel->OnTimer(id);
    // OwnsTimer also answers false when there is no track area, which is what allows the pointer
    // to be used here without a test of its own. The same holds for the last branch below.
    if (OwnsTimer(id)) m_pTrackArea->OnTimer(id);
  } else if (target == kTargetArea) {
    if (m_pTrackArea) m_pTrackArea->OnTimer(id);
  } else if (OwnsTimer(id)) {
    m_pTrackArea->OnTimer(id);
  }
}

bool CDiscPanel::OwnsTimer(UINT_PTR id) const { return m_pTrackArea && m_pTrackArea->OwnsTimer(id); }

// ============================================================ update hints

void CDiscPanel::PostToView(WPARAM command) const {
  // The command is posted so that the view acts on it after the current hint has been dealt with,
  // not in the middle of it.
  if (m_pView != nullptr && m_pView->GetSafeHwnd() != nullptr) PostMessage(m_pView, WM_COMMAND, command, 0);
}

void CDiscPanel::SendHint(int category, HintCode code, int v1, int v2, int v3) const {
  sourcelist::Send(Host(), CUpdateHint(category, code, v1, v2, v3));
}

// The pane's display flags travel as the first value, which lets a receiver tell which pane is
// reporting. OnUpdate sends 1 after it has changed the source and 0 for its other reports.
void CDiscPanel::SendStatus(int value) const {
  SendHint(m_nCategory, srchint::kStatus, static_cast<int>(m_dwFlags), value);
}

void CDiscPanel::PassTreeStateToFuncPanels() {
  // Without a tree the function panels are still told: record -1, kind 0, level 0. This clears a
  // selection left over from an earlier tree. PassTreeStateToSourcePanel behaves differently and
  // leaves its panel as it was.
  CMediaBase* tree = m_pTrackArea ? m_pTrackArea->GetMediaTree() : nullptr;
  const int node = tree != nullptr ? tree->GetCurrentRecord() : -1;
  const int kind = tree != nullptr ? tree->GetRecordType(-1) : 0;
  const int level = tree != nullptr ? tree->GetCurrentLevel() : 0;
  ForFuncPanels([&](CFuncPanel& p) { p.SetSelection(node, kind, level); });
  if (m_funcPanels[1] && !IsInfoPane()) GiveSourceDatabase(*m_funcPanels[1]);
}

void CDiscPanel::GiveSourceDatabase(CFuncPanel& panel) const {
  // The disc-information panel's lookup, URL and properties work on the
  // disc database of the pane's source.
  if (auto* info = dynamic_cast<CDiscInfoPanel*>(&panel)) {
    const int index = GetDiscDatabaseIndex(m_nSourceType);
    info->SetDatabaseIndex(index);
    info->SetDatabase(index);
  }
}

void CDiscPanel::PassTreeStateToSourcePanel() {
  if (!m_pSourcePanel) return;
  CMediaBase* tree = m_pTrackArea ? m_pTrackArea->GetMediaTree() : nullptr;
  if (tree == nullptr) return;
  // The information pane's panel reads the database of the selector's node.
  if (auto* header = dynamic_cast<CHeaderSourcePanel*>(m_pSourcePanel.get()); header != nullptr && IsInfoPane())
    if (auto* selector = dynamic_cast<CSourceSelector*>(tree)) header->SetDatabaseIndex(selector->GetCurrentDbIndex());
  // The selection is handed over after the database index above, because a record number means
  // nothing until the panel knows which database it belongs to.
  m_pSourcePanel->SetMediaSelection(tree->GetCurrentRecord(), tree->GetRecordType(-1), tree->GetCurrentLevel());
}

void CDiscPanel::TakeListModeFromArea() {
  if (m_pTrackArea) m_nListMode = m_pTrackArea->GetListMode();
}

void CDiscPanel::ToggleStatusStrip(bool repaintWhenShorter) {
  // The state is flipped before the frame is resized, since the layout that follows the resize
  // asks whether the strip is shown. The frame grows or shrinks by exactly the strip's height, so
  // the space for the lists above stays the same.
  m_bStripShown = m_bStripShown != 0 ? 0 : 1;
  HWND frame = OwnerHwnd() != nullptr ? GetParent(OwnerHwnd()) : nullptr;
  if (frame != nullptr) {
    RECT rc;
    GetWindowRect(frame, &rc);
    const int dh = m_bStripShown != 0 ? kStripHeight : -kStripHeight;
    MoveWindow(frame, rc.left, rc.top, rc.Width(), rc.Height() + dh, m_bStripShown == 0 && repaintWhenShorter);
  }
}

namespace {

// What a disc pane does for a hint of its own category or of category 20,
// step by step in the order given. A route with a target acts only when
// that value of the hint names the pane's display flags.
enum class PaneStep : std::uint8_t {
  kNone,
  kTrackArea,          // hand the hint to the track area
  kSourcePanel,        // hand it to the source panel
  kFuncPanels,         // hand it to every function panel
  kFirstPanel,         // hand it to the first function panel
  kSecondPanel,        // hand it to the second function panel
  kRecButton,          // redraw the recording-mode button
  kStatus,             // send the status hint (0)
  kTreeToFuncPanels,   // pass the tree's state to the function panels
  kTreeToSourcePanel,  // pass the tree's state to the source panel
  kEndInPlaceEdit,     // end the tree's in-place edit
  kCloseEditBoxes,     // close the source panel's edit boxes unwritten
  kSelectValue1,       // select the item of value 1
  kPlainDvdDisc,       // a DVD item naming the current disc becomes the disc
  kPlainDvdDiscKind,   // the same, unless the item is a disc of kind 3
  kGroupModeValue1,    // group mode on or off by value 1
  kKeyboard,           // the keyboard protocol
  kBusyValue1,         // busy or not by value 1, with the view's cursor
  kFileAlbumValue1,    // the audio files select the album of value 1
  kHoldValue1,         // the title-writing hold of value 1, with its cursor
  kExport,             // export to the label program
};

using PaneRoute = hintroute::Route<PaneStep, 7>;

using S = PaneStep;
// The middle number is 0 when the route serves any pane that receives the hint, and otherwise says
// which of the hint's values must equal the pane's display flags. Steps run from left to right and
// their order counts: kItemSelected ends the in-place edit before it switches the item, and
// redraws the parts after that. It uses the full seven steps, so a longer route needs a larger
// capacity in PaneRoute.
constexpr PaneRoute kPaneRoutes[] = {
    {HintCode::kUnitState, 0, {S::kRecButton, S::kTrackArea, S::kFuncPanels, S::kSourcePanel}},
    {HintCode::kTime, 0, {S::kSourcePanel}},
    {HintCode::kTimeRefresh, 0, {S::kSourcePanel}},
    {HintCode::kPanelLists, 0, {S::kSourcePanel}},
    {HintCode::kPanelListsAgain, 0, {S::kSourcePanel}},
    {HintCode::kDiscInfo, 0, {S::kSourcePanel}},
    {HintCode::kTitleWrites, 0, {S::kSourcePanel}},
    {HintCode::kBeginTitleEdit, 0, {S::kSourcePanel}},
    {HintCode::kEraseToList, 0, {S::kSourcePanel}},
    {HintCode::kSelectAll, 0, {S::kSourcePanel}},
    {HintCode::kItemSelected, 0,
     {S::kEndInPlaceEdit, S::kSelectValue1, S::kStatus, S::kRecButton, S::kTrackArea, S::kFuncPanels, S::kSourcePanel}},
    {HintCode::kCurrentDisc, 0, {S::kStatus, S::kRecButton, S::kTrackArea, S::kFuncPanels, S::kSourcePanel}},
    {HintCode::kTextsChanged, 0, {S::kStatus, S::kRecButton, S::kTrackArea, S::kFuncPanels, S::kSourcePanel}},
    {HintCode::kTracksRebuilt, 0, {S::kStatus, S::kRecButton, S::kTrackArea, S::kFuncPanels, S::kSourcePanel}},
    {HintCode::kDiscGone, 0,
     {S::kPlainDvdDisc, S::kStatus, S::kRecButton, S::kTrackArea, S::kFuncPanels, S::kSourcePanel}},
    {HintCode::kCurrentTrack, 0, {S::kFuncPanels, S::kSourcePanel}},
    {HintCode::kDiscContents, 0, {S::kFuncPanels, S::kSourcePanel}},
    {HintCode::kTracksReloaded, 0, {S::kFuncPanels, S::kSourcePanel}},
    {HintCode::kTracksRefreshed, 0, {S::kFuncPanels, S::kSourcePanel}},
    {HintCode::kRecordingMode, 0, {S::kTrackArea, S::kRecButton, S::kFirstPanel}},
    {HintCode::kPressEnded, 0, {S::kTrackArea, S::kSourcePanel}},
    {HintCode::kListScrolled, 0, {S::kTrackArea, S::kSourcePanel}},
    {HintCode::kPlayModes, 0, {S::kFirstPanel}},
    {HintCode::kHoldBegins, 0, {S::kFirstPanel}},
    {HintCode::kHoldEnds, 0, {S::kFirstPanel}},
    {HintCode::kDatabaseChanged, 0, {S::kTrackArea, S::kTreeToFuncPanels, S::kTreeToSourcePanel, S::kSourcePanel}},
    {HintCode::kDiscKind, 0, {S::kPlainDvdDiscKind, S::kTrackArea, S::kSecondPanel, S::kSourcePanel}},
    {HintCode::kGroupMode, 0, {S::kGroupModeValue1, S::kTrackArea, S::kSourcePanel, S::kRecButton}},
    {HintCode::kAlbumLoaded, 0, {S::kTrackArea, S::kSourcePanel, S::kStatus}},
    {HintCode::kEditStarts, 0, {S::kCloseEditBoxes}},
    {HintCode::kEndEdits, 0, {S::kEndInPlaceEdit}},
    {HintCode::kHdIdle, 0, {S::kTrackArea, S::kTreeToSourcePanel, S::kSourcePanel}},
    {HintCode::kSelectionCleared, 1, {S::kFuncPanels}},
    {HintCode::kSelectionChanged, 1, {S::kSourcePanel}},
    {HintCode::kHdMove, 1, {S::kSourcePanel}},
    {HintCode::kReload, 1, {S::kTrackArea}},
    {HintCode::kItemDoubleClick, 2, {S::kTrackArea}},
    {HintCode::kListMode, 2, {S::kTrackArea}},
    {HintCode::kFocusRedraw, 3, {S::kTrackArea, S::kSourcePanel}},
    {HintCode::kFocusLeavesBack, 0, {S::kKeyboard}},
    {HintCode::kFocusLeavesForward, 0, {S::kKeyboard}},
    {HintCode::kFocusEnters, 0, {S::kKeyboard}},
    {HintCode::kKeyNext, 0, {S::kKeyboard}},
    {HintCode::kKeyPrevious, 0, {S::kKeyboard}},
    {HintCode::kActivate, 0, {S::kKeyboard}},
    {HintCode::kSpaceOnRow, 0, {S::kKeyboard}},
    {HintCode::kPagePressed, 0, {S::kKeyboard}},
    {HintCode::kPageReleased, 0, {S::kKeyboard}},
    {HintCode::kPrintSettings, 0, {S::kKeyboard}},
    {HintCode::kBusy, 0, {S::kBusyValue1, S::kSourcePanel, S::kTrackArea}},
    {srchint::kRowDoubleClick, 2,
     {S::kFileAlbumValue1, S::kSelectValue1, S::kTrackArea, S::kSourcePanel, S::kFuncPanels, S::kStatus}},
    {srchint::kTitleWriting, 2, {S::kHoldValue1}},
    {srchint::kPrint, 2, {S::kExport}},
};

static_assert(hint::OneRouteEach(kPaneRoutes), "a hint has one route");

}  // namespace

void CDiscPanel::OnUpdate(CView* sender, std::intptr_t lHint, const CUpdateHint& h) {
  // The category is worked out anew for each hint, because it depends on the source type and the
  // flags, and the test for the pane's own hints below compares against it.
  m_nCategory = CSubWindowView::SourceWindowCategory(m_nSourceType, m_dwFlags);
  // From this line on both parts exist, and HandleKeyboardHint uses them without testing. The
  // toSourcePanel helper tests again nevertheless, as an earlier step of the same hint may have
  // replaced the source panel.
  if (lHint != hint::kHintNumber || !m_pTrackArea || !m_pSourcePanel) return;
  const std::uint32_t flags = m_dwFlags;
  auto toTrackArea = [&] { m_pTrackArea->OnUpdate(sender, 1, h); };
  auto toSourcePanel = [&] {
    if (m_pSourcePanel) m_pSourcePanel->OnUpdate(sender, 1, h);
  };
  auto toFuncPanels = [&] { ForFuncPanels([&](CFuncPanel& p) { p.OnUpdate(sender, 1, &h); }); };
  auto panel = [&](int i) {
    if (m_funcPanels[i]) m_funcPanels[i]->OnUpdate(sender, 1, &h);
  };
  const bool mine = h.m_nCategory == m_nCategory || h.m_nCategory == hint::kCategoryAll;

  if (!mine) {
    // Hints addressed to other categories matter in few cases. A reload or rebuild of tracks
    // refreshes the function panels, a group-mode change is followed, and a source change
    // elsewhere is answered with the pane's status. Any other code reaches the track area only if
    // the pane's flags hold nothing beyond the source-window and mode bits.
    switch (h.m_nCode) {
      case HintCode::kTracksReloaded:
      case HintCode::kTracksRefreshed:
      case HintCode::kTracksRebuilt:
        if (m_nCategory == hint::kCategoryTuner && !IsInfoPane()) panel(0);
        else toFuncPanels();
        return;
      case srchint::kChangeSource: SendStatus(0); return;
      case HintCode::kGroupMode:
        SetGroupMode(h.As<hintdata::GroupMode>()->on);
        toTrackArea();
        toSourcePanel();
        return;
      default:
        if ((flags & dispflag::kSourceWindow) != 0 && flags == (flags & (dispflag::kSourceWindow | dispflag::kModeBits)))
          toTrackArea();
        return;
    }
  }

  // A DVD item that names a title of the changer's current disc becomes the
  // plain disc number.
  auto plainDvdDisc = [&](bool checkKind) {
    // The replacement is made only if the item carries a title and its disc part matches the
    // changer's current disc. An item naming a title on another disc stays as it is.
    if (m_nSourceType != slot::kDvdChanger || m_pDevice == nullptr || m_nCurrentItem < CDvdDeck::kTitleStep) return;
    const int disc = m_pDevice->GetCurrentDisc();
    if (CDvdDeck::TitlePart(m_nCurrentItem) == 0 || CDvdDeck::DiscPart(m_nCurrentItem) != CDvdDeck::DiscPart(disc)) return;
    if (checkKind) {
      auto* dvd = dynamic_cast<CDvdDeck*>(m_pDevice);
      if (dvd != nullptr && dvd->GetDiscKind(m_nCurrentItem) == 3) return;
    }
    SelectItem(CDvdDeck::DiscPart(m_nCurrentItem), false);
  };

  // A hint the table has dealt with ends here. The switch below is for codes whose handling
  // depends on the hint's contents or on the state of the pane, which a row of steps cannot
  // express.
  if (hintroute::Dispatch(kPaneRoutes, h, static_cast<int>(flags), [&](PaneStep step) {
        switch (step) {
          case S::kNone: break;
          case S::kTrackArea: toTrackArea(); break;
          case S::kSourcePanel: toSourcePanel(); break;
          case S::kFuncPanels: toFuncPanels(); break;
          case S::kFirstPanel: panel(0); break;
          case S::kSecondPanel: panel(1); break;
          case S::kRecButton: DrawRecModeButton(nullptr); break;
          case S::kStatus: SendStatus(0); break;
          case S::kTreeToFuncPanels: PassTreeStateToFuncPanels(); break;
          case S::kTreeToSourcePanel: PassTreeStateToSourcePanel(); break;
          case S::kEndInPlaceEdit: EndInPlaceEdit(); break;
          case S::kCloseEditBoxes: CloseEditBoxes(); break;
          case S::kSelectValue1: SelectItem(*hintdata::ChosenItem(h), false); break;
          case S::kPlainDvdDisc: plainDvdDisc(false); break;
          case S::kPlainDvdDiscKind: plainDvdDisc(true); break;
          case S::kGroupModeValue1: SetGroupMode(h.As<hintdata::GroupMode>()->on); break;
          case S::kKeyboard: HandleKeyboardHint(sender, h); break;
          case S::kBusyValue1: {
            const bool busy = h.As<hintdata::LongOperation>()->phase != 0;
            m_bBusy = busy ? 1 : 0;
            PostToView(busy ? kCmdBusyBegins : kCmdBusyEnds);
            break;
          }
          case S::kFileAlbumValue1:
            if (m_nSourceType == slot::kAudioFile)
              if (auto* files = dynamic_cast<CFileMediaApi*>(m_pDevice))
                files->SelectAlbum(h.As<hintdata::RowDoubleClick>()->item, 0);
            break;
          case S::kHoldValue1:
            // The value is stored as it comes, and any value but 0 closes the input gate. Cursor 2
            // is chosen for the value 1 alone, so another non-zero value blocks input under the
            // ordinary cursor 0.
            m_nHold = h.As<hintdata::TitleWriting>()->writing;
            if (m_pCursors != nullptr) SetCursor(m_pCursors[m_nHold == 1 ? 2 : 0]);
            break;
          case S::kExport: ExportToLabelProgram(); break;
        }
      }))
    return;

  // The hints whose handling depends on more than the pane's flags.
  switch (h.m_nCode) {
    case srchint::kChangeSource: {
      const FunctionSlot changed = h.As<hintdata::FunctionChanged>()->slot;
      // A change to the source already shown rebuilds nothing. It merely lets the pane catch up
      // with the device's current disc, provided that disc is above 1 and the tree has a row for
      // the source.
      if (changed == m_nSourceType) {
        if (IsDiscSource(m_nSourceType) && m_pDevice != nullptr) {
          const int disc = DeviceItem();
          if (m_pTrackArea->m_nCurrentItem != disc && disc > 1 && TreeRowCheck(m_pTrackArea.get(), changed) == 1)
            SelectItem(disc, false);
        }
        Redraw();
        return;
      }
      // The source side of the dubbing window does not follow a change to the MD and keeps its own
      // source.
      if ((flags & dispflag::kDubbingSource) != 0 && (flags & dispflag::kDubbingWindow) != 0 && changed == slot::kMd) return;
      ChangeSource(changed);
      SendStatus(1);
      return;
    }
    case srchint::kPresetDragged: {
      bool skip = false;
      if (CTuner* tuner = m_pTuner; tuner != nullptr && m_nSourceType == slot::kTuner) {
        CTuner::Station st;
        tuner->GetCurrentStation(&st);
        // Only the two bits of 0x60 are compared: flags of 0x20 or 0x3F skip the update, while
        // 0x40 and 0x60 do not. A changed band overrides the skip. The first panel's buttons are
        // refreshed in either case.
        skip = (st.flags & 0x60) == 0x20 && !h.As<hintdata::TunerStation>()->bandChanged;
      }
      if (!skip) {
        toTrackArea();
        toSourcePanel();
      }
      if (m_funcPanels[0]) m_funcPanels[0]->UpdateButtons();
      return;
    }
    case HintCode::kReady:
      // A hint that says not ready closes the input gate until a later one opens it. The flag
      // changes at once, whereas the view hears of it through a posted command and reacts a little
      // later.
      if (!h.As<hintdata::Ready>()->ready) {
        m_nReady = 0;
        PostToView(kCmdBusyBegins);
      } else {
        m_nReady = 1;
        PostToView(kCmdBusyEnds);
      }
      return;
    case HintCode::kGroupInfo: case HintCode::kGroupModeEnds: case HintCode::kGroupRow:
      // The source panel goes first because PassGroupMap reads the map from it; the track area
      // gets the hint last, when its map is already current. A row that was merely chosen does not
      // change the grouping, so the map is not passed for it.
      toSourcePanel();
      if (h.m_nCode == HintCode::kGroupModeEnds) SetGroupMode(0);
      else if (h.m_nCode == HintCode::kGroupInfo || h.As<hintdata::GroupRow>()->action != hintdata::GroupRow::kChosen)
        PassGroupMap();
      toTrackArea();
      return;
    case HintCode::kTreeOption:
      if (GetTreeViewOption() == 4) {
        RebuildMediaTree(4);
        PassGroupMap();
      }
      toTrackArea();
      return;
    case srchint::kTitlesChanged:
      // The tree needs rebuilding only when it shows groups, because that view is built from the
      // titles and group data that have just changed. A rebuild leaves it without a group map, so
      // the map is passed straight afterwards.
      if (h.As<hintdata::StructureChanged>()->scope == slot::kMd && GetTreeViewOption() == 4) {
        RebuildMediaTree(GetTreeViewOption());
        PassGroupMap();
      }
      toTrackArea();
      PassTreeStateToSourcePanel();
      toSourcePanel();
      return;
    case srchint::kPlayingAnimation: {
      const auto anim = h.As<hintdata::PlayingAnimation>();
      if (anim->flags == static_cast<int>(flags) && anim->source == m_nSourceType) m_nPaneTimer = anim->frames;
      return;
    }
    case srchint::kRecordsDeleted: {
      const auto deleted = h.As<hintdata::RecordsDeleted>();
      // The track area takes the deletion first, and its tree state is passed on after that. In
      // the reverse order the panels would be given a record that may no longer be there.
      if (deleted->flags == static_cast<int>(flags)) {
        toTrackArea();
        PassTreeStateToFuncPanels();
        PassTreeStateToSourcePanel();
        toSourcePanel();
      }
      if (deleted->areaFlags == static_cast<int>(flags)) toTrackArea();
      return;
    }
    case srchint::kTargetEraseDone:
      if (flags == 0 || flags == dispflag::kDubbingWindow) {
        // Input stays closed for kSettleMs, until OnTimer sees this timer and sets the flag again.
        m_nSettled = 0;
        SetTimer(OwnerHwnd(), kTimerSettle, kSettleMs);
      }
      return;
    case srchint::kMore:
      if ((flags & dispflag::kDubbingWindow) != 0) return;
      ToggleStatusStrip(true);
      SendStatus(0);
      return;
    default:
      toTrackArea();
      return;
  }
}

void CDiscPanel::HandleKeyboardHint(CView* sender, const CUpdateHint& h) {
  switch (h.m_nCode) {
    case srchint::kFocusLeavesBack:
    case srchint::kFocusLeavesForward:
      // The hints for a focus that leaves name the pane it leaves, and other panes ignore them.
      // The remaining keyboard hints carry no such test here and go to both the track area and the
      // source panel, which decide for themselves.
      if (hintdata::FocusLeaving(h)->flags != static_cast<int>(m_dwFlags)) return;
      [[fallthrough]];
    case HintCode::kFocusEnters: case HintCode::kKeyNext: case HintCode::kKeyPrevious: case HintCode::kActivate: case HintCode::kSpaceOnRow: case HintCode::kPagePressed: case HintCode::kPageReleased:
      m_pTrackArea->OnUpdate(sender, 1, h);
      m_pSourcePanel->OnUpdate(sender, 1, h);
      return;
    case HintCode::kPrintSettings:
      if (m_funcPanels[2]) m_funcPanels[2]->OnUpdate(sender, 1, &h);
      return;
    default:
      return;
  }
}

// ============================================================ source change

bool CDiscPanel::NeedsRebuild(FunctionSlot oldType, FunctionSlot newType) {
  // The sources that list items (discs, albums, the PC's lists).
  auto lists = [](FunctionSlot t) { return IsDiscSource(t) || t == slot::kPcLibrary || t == slot::kMusicLibrary; };
  // A rebuild is needed when the kinds of panel differ. Leaving a source with a list always needs
  // one if the new type is a function, even when that too is a list. Moving from one input
  // function to another needs none, and ChangeSource then just rebinds the existing panels.
  if (lists(oldType)) return IsFunctionSlot(newType);
  if (oldType == slot::kTuner) return IsFunctionSlot(newType) && newType != slot::kTuner;
  if (FindInputFunction(oldType) != nullptr)
    return lists(newType) || newType == slot::kTuner || newType == slot::kWebRadio;
  if (oldType == slot::kWebRadio) return newType != slot::kWebRadio;
  return false;
}

void CDiscPanel::ChangeSource(FunctionSlot newType) {
  if (newType == slot::kMd) {
    if (CMdDeck* md = sourcelist::AsMd(::GetSourceDevice(Host(), slot::kMd))) md->StopForEdit();
  } else if (newType == slot::kHd) {
    if (auto* hd = dynamic_cast<CHdUnitApi*>(::GetSourceDevice(Host(), slot::kHd))) hd->StopForEdit();
  }
  // The old type is saved before BindSource makes the pane belong to the new one, because
  // NeedsRebuild compares the two. The track area is rebound before that decision, so both
  // branches find the tree of the new source.
  const FunctionSlot oldType = m_nSourceType;
  BindSource(newType);
  if (m_pTrackArea) m_pTrackArea->Rebind(newType);
  if (NeedsRebuild(oldType, newType)) {
    // This is a copy and not a reference: ComputeRects rewrites m_rects while its arguments still
    // describe the old pane.
    const RECT pane = m_rects[CListLayout::kPane];
    ComputeRects(pane.left, pane.top, pane.right, pane.bottom, 0, 0);
    // Open list edits are ended while their panel is still the pane's own. The next line takes it
    // away.
    if (m_pSourcePanel) m_pSourcePanel->EndListEdits();
    SetSourcePanel(nullptr);
    if (!(newType == slot::kAudioFile && !IsInfoPane())) m_titleMode = listmode::kFileName;
    m_pRecMode.reset();
    // The track area already belongs to the new source, so its list mode is the one the new source
    // panel has to be created with. Taken later, it would leave the panel with the mode of the old
    // source.
    TakeListModeFromArea();
    CreateSourcePanel(m_titleMode);
    for (int i = 0; i < 3; ++i) SetFuncPanel(i, nullptr);
    CreateFuncPanels();
  } else {
    PassTreeStateToFuncPanels();
    ForFuncPanels([&](CFuncPanel& p) { p.Rebind(newType); });
    if (m_pSourcePanel) {
      m_pSourcePanel->SetSourceType(newType);
      m_pSourcePanel->Layout(m_rects);
    }
  }
  if ((IsDiscSource(newType) || newType == slot::kPcLibrary) && newType != slot::kTuner) {
    int item = 0;
    // The PC library has no device item and starts from 0. The other sources take over what their
    // device is showing.
    if (newType != slot::kPcLibrary) item = DeviceItem();
    if (TreeRowCheck(m_pTrackArea.get(), newType) == 1) {
      SelectItem(item, false);
    } else {
      m_nCurrentItem = item;
      SelectItem(-1, false);
    }
  }
  m_nCategory = CSubWindowView::SourceWindowCategory(m_nSourceType, m_dwFlags);
  // The hint is built after the category has been recomputed, so it carries the category of the
  // new source. The track area and the function panels get this one; the source panel gets a hint
  // of its own that also names the title-column mode.
  const CUpdateHint change(m_nCategory, srchint::kChangeSource, SlotNumber(newType));
  if (m_pTrackArea) {
    m_pTrackArea->OnUpdate(nullptr, 1, change);
    m_pTrackArea->CreateModeButtons();
  }
  PassTreeStateToFuncPanels();
  ForFuncPanels([&](CFuncPanel& p) { p.OnUpdate(nullptr, 1, &change); });
  if (m_pSourcePanel) {
    PassTreeStateToSourcePanel();
    m_pSourcePanel->OnUpdate(
        nullptr, 1,
        CUpdateHint(hint::kCategoryAll, hintdata::SourceChanged{.source = newType, .titleColumnMode = m_titleMode}));
    m_pSourcePanel->RebuildTimeModeButton();
  }
  // The message appears once for each arrival at a PC input whose function code is 255. Going from
  // the music files to the PC CD and back shows three messages, since only the last source is
  // remembered, while a repeated change to the same source shows none. Any source that is not a PC
  // input clears the memory.
  const bool pcInput = ::Facts(Host(), newType).pcInput;
  if (pcInput && (m_dwFlags & dispflag::kDubbingWindow) != 0 &&
      m_nAssociationShownFor != newType) {
    CQuendayDoc* doc = PaneDocument();
    CSystemUnit* unit = doc != nullptr ? doc->GetMainUnit() : nullptr;
    if (unit != nullptr && unit->GetFunctionCode(newType) == 255) {
      m_nAssociationShownFor = newType;
      CSkinContext::ShowErrorMessage(newType == slot::kAudioFile ? kIdsFileAssociation : kIdsPcCdAssociation, MB_OK);
    }
  }
  if (!pcInput) m_nAssociationShownFor = slot::kNone;
  // The deck's group mode is applied at the very end, because SetGroupMode needs the new source
  // panel and the new tree.
  if (newType == slot::kMd) {
    if (CMdDeck* md = sourcelist::AsMd(m_pDevice)) SetGroupMode(md->IsGroupMode() ? 1 : 0);
  }
}

// =================================================================== items

int CDiscPanel::DeviceItem() const {
  if (m_pDevice == nullptr) return 0;
  // The music files show the album of their main list.
  if (m_nSourceType == slot::kAudioFile)
    if (auto* files = dynamic_cast<CFileMediaApi*>(m_pDevice)) return files->GetSelectedAlbum(0);
  return m_pDevice->GetCurrentDisc();
}

void CDiscPanel::SelectItem(int item, bool redraw) {
  // A disc source without a row in the tree cannot show an item, so whatever was asked for becomes
  // -1, and the panels below are given that value too.
  if (IsDiscSource(m_nSourceType) && TreeRowCheck(m_pTrackArea.get(), m_nSourceType) == 0) item = -1;
  m_nCurrentItem = item;
  // The edit is ended while the source panel still holds the old item; the new one reaches it a
  // few lines further down.
  EndInPlaceEdit();
  if (m_pTrackArea) m_pTrackArea->SetItem(item, false);
  // The track area sets the list mode to suit the item, so the mode is fetched after SetItem and
  // before the source panel is laid out and given it.
  TakeListModeFromArea();
  if (m_pSourcePanel) {
    m_pSourcePanel->SetCurrentItem(item);
    m_pSourcePanel->Layout(m_rects);
    m_pSourcePanel->SetListMode(m_nListMode);
    m_pSourcePanel->SetCurrentDisc(item);
  }
  ForFuncPanels([&](CFuncPanel& p) { p.SetCurrentItem(item); });
  PassTreeStateToFuncPanels();
  PassTreeStateToSourcePanel();
  const RECT& pane = m_rects[CListLayout::kPane];
  // The item may have brought another list mode, and with it another row height, so the window is
  // fitted again.
  SnapWindowHeight(pane.Width(), pane.Height(), pane.left, pane.top);
  if (redraw) Redraw();
}

void CDiscPanel::RebuildMediaTree(std::uint32_t viewOption) {
  if (!m_pTrackArea) return;
  // Replaces the tree, so everything the pane had derived from the old one is set up again: the
  // rectangles, the group view and the borrowed rows. An option of 4 means the group view, the
  // same number GetTreeViewOption returns, and SetGroupMode passes 0 for the plain view.
  m_pTrackArea->RebuildMediaTree(viewOption);
  m_pTrackArea->SetLayout(m_rects.data());
  if (CMediaBase* tree = m_pTrackArea->GetMediaTree()) {
    tree->SetGroupView(viewOption == 4);
    m_pMediaRows = tree->GetRowEntries();
    m_nMediaRows = tree->GetEntryCount();
    if (m_pSourcePanel && m_pMediaRows != nullptr) m_pSourcePanel->SetMediaRows(m_pMediaRows, m_nMediaRows);
  }
}

std::uint32_t CDiscPanel::GetTreeViewFlags() const {
  CMediaBase* tree = m_pTrackArea ? m_pTrackArea->GetMediaTree() : nullptr;
  return tree != nullptr ? tree->GetViewFlags() : 0u;
}

std::uint32_t CDiscPanel::GetTreeViewOption() const {
  CMediaBase* tree = m_pTrackArea ? m_pTrackArea->GetMediaTree() : nullptr;
  return tree != nullptr && tree->IsGroupView() ? 4u : 0u;
}

void CDiscPanel::SetGroupMode(int on) {
  // Group mode lives in two places, the source panel and the tree, and this method brings both
  // into line. The tree is rebuilt if the panel's mode changed or if the tree's view disagrees
  // with the mode asked for. When neither applies nothing is rebuilt and no hint is sent, so
  // repeated hints end here.
  bool changed = false;
  if (m_pSourcePanel && m_pSourcePanel->SetGroupMode(on)) {
    changed = true;
    PassTreeStateToSourcePanel();
    m_pSourcePanel->Layout(m_rects);
    if (m_pMediaRows != nullptr) m_pSourcePanel->SetMediaRows(m_pMediaRows, m_nMediaRows);
  }
  CMediaBase* tree = m_pTrackArea ? m_pTrackArea->GetMediaTree() : nullptr;
  const bool treeGroups = tree != nullptr && tree->IsGroupView();
  if (changed || treeGroups != (on != 0)) {
    RebuildMediaTree(on != 0 ? 4 : 0);
    // The map of the group mode just taken (none when it did not change).
    if (changed) {
      PassGroupMap();
    } else if (m_pTrackArea) {
      m_pTrackArea->SetGroupMap(nullptr, 0);
    }
    // To the pane's own window.
    const CUpdateHint h(hint::kCategoryAll, srchint::kTitlesChanged, DisplayModeNumber(GetDisplayMode()), 255);
    if (auto* view = dynamic_cast<CView*>(m_pView)) view->OnUpdate(nullptr, hint::kHintNumber, &h);
    else OnUpdate(nullptr, hint::kHintNumber, h);
  }
}

void CDiscPanel::PassGroupMap() {
  if (!m_pTrackArea) return;
  // The vector ends with this function, so the pointer handed on is good only for the length of
  // the call. Without a source panel the map is empty and its count is 0.
  std::vector<std::uint8_t> map;
  if (m_pSourcePanel) m_pSourcePanel->GetGroupMap(&map);
  m_pTrackArea->SetGroupMap(map.data(), static_cast<int>(map.size()));
}

void CDiscPanel::SetMdOption(int value) {
  if (m_pTrackArea) m_pTrackArea->SetMdOption(value);
}

void CDiscPanel::GetSplitterRect(RECT* out) const {
  // The extra 1 makes the right side match OnSplitterPress, since a rectangle's right edge is not
  // part of it. With an edge at 200 and a grip of 3, for example, the band is 197 up to but not
  // including 204, seven columns around the edge.
  const RECT& area = m_rects[CListLayout::kLeftPart];
  *out = RECT{area.right - kSplitterGrip, area.top, area.right + kSplitterGrip + 1, area.bottom};
}

std::uint32_t CDiscPanel::GetFuncButtonState(int button) const {
  return m_funcPanels[0] ? m_funcPanels[0]->GetButtonStateByIndex(button) : 0x8000u;
}

void CDiscPanel::SetActiveMark(std::uint8_t mark) {
  m_bActiveMark = mark;
  if (m_pView == nullptr || m_pView->GetSafeHwnd() == nullptr) return;
  // This repeats the place where Paint copies the mark, 15 pixels in from the pane's left and at
  // the top of the window. If one moves, the other has to move with it, or the old mark stays on
  // the screen.
  const RECT r{m_rects[CListLayout::kPane].left + 15, 0, m_rects[CListLayout::kPane].left + 15 + kMarkWidth,
               kMarkHeight};
  InvalidateRect(OwnerHwnd(), &r, false);
}

// The disc row is selected: its label was pressed (or its title is being
// edited), as a press on the disc's name box leaves it.
bool CDiscPanel::IsLabelStateSet() const {
  if (!m_pSourcePanel) return false;
  if (m_pSourcePanel->IsLabelPressed()) return true;
  return m_pSourcePanel->GetLabel() != nullptr && m_pSourcePanel->GetLabel()->GetEditLine() >= 0;
}

// ============================================================ modes

void CDiscPanel::SetTitleColumnMode(int a, int b, int c, int d) {
  // Columns that correspond to no title mode leave the present mode in place.
  m_titleMode = TitleModeOfColumns(a, b, c, false).value_or(m_titleMode);
  if (m_pSourcePanel) m_pSourcePanel->SetTitleColumnMode(a, b, c, d != 0);
}

void CDiscPanel::SetTitleColumnModeRelayout(int a, int b, int c, int d) {
  // The mode is set before the window is fitted because the row height depends on it: in list mode
  // 0 of a disc source the title-over-file mode has rows of 32 pixels and the others rows of 16.
  m_titleMode = TitleModeOfColumns(a, b, c, true).value_or(m_titleMode);
  const RECT& pane = m_rects[CListLayout::kPane];
  SnapWindowHeight(pane.Width(), pane.Height(), pane.left, pane.top);
  if (m_pSourcePanel) m_pSourcePanel->SetTitleColumnModeEx(a, b, c, d != 0);
}

void CDiscPanel::EndInPlaceEdit() {
  if (m_pSourcePanel) m_pSourcePanel->CommitEdit(1, 0);
}

void CDiscPanel::CommitEdits(int flag) {
  if (m_pSourcePanel) m_pSourcePanel->CommitEdit(0, flag);
}

void CDiscPanel::CloseEditBoxes() {
  if (m_pSourcePanel) m_pSourcePanel->CloseEditBoxes();
}

void CDiscPanel::RefreshStates() {
  if (m_pSourcePanel) m_pSourcePanel->OnUpdate(nullptr, 1, CUpdateHint(hint::kCategoryAll, srchint::kShownAgain));
  if (m_funcPanels[0]) m_funcPanels[0]->UpdateButtons();
}

bool CDiscPanel::HasCreateOption(int value) const {
  return m_pSourcePanel && m_pSourcePanel->GetCreateOption() == value;
}

int CDiscPanel::GetSelectedTracks(int* out, int max) const {
  if (!m_pSourcePanel) return -1;
  CSkinListBase* list = m_pSourcePanel->GetShownList();
  if (list == nullptr) return 0;
  std::vector<int> rows;
  // The return value is the full count, even when it exceeds the room in out. Three rows with room
  // for eight give three entries, a closing 0 and the result 3. Ten rows give eight entries, no
  // closing 0 and the result 10, so the caller must limit its loop to max. The early returns, -1
  // without a panel and 0 without a list, do not touch out.
  const int n = list->GetSelectedItems(&rows);
  for (int i = 0; i < n && i < max && out != nullptr; ++i) out[i] = rows[static_cast<std::size_t>(i)];
  if (out != nullptr && n < max) out[std::max(0, n)] = 0;
  return n;
}

int CDiscPanel::GetListFocusRow() const { return m_pSourcePanel ? m_pSourcePanel->GetCurrentRow() : -1; }

void CDiscPanel::SetTimeMode(int mode) {
  if (!m_pSourcePanel || m_pSourcePanel->GetTimePart() == nullptr) return;
  m_pSourcePanel->GetTimePart()->ChangeTimeMode(mode);
}

int CDiscPanel::GetTimeMode() const {
  if (!m_pSourcePanel || m_pSourcePanel->GetTimePart() == nullptr) return 1;
  return m_pSourcePanel->GetTimePart()->GetTimeMode();
}

void CDiscPanel::SetRepeatMode(int mode) {
  CDiscDeck* deck = ::GetSourceDevice(Host(), m_nSourceType);
  if (deck == nullptr || deck->GetPlayMode0() == mode) return;
  // A result of 0 is announced by a hint, -1 passes silently, and any other value is shown as the
  // deck's error. SetRecMode treats its result in the same way.
  const int rc = deck->SetPlayMode(0, mode);
  if (rc == 0) SendHint(m_nCategory, srchint::kRepeatMode, 0);
  else if (rc != -1) sourcelist::ShowDeckError(deck, rc);
}

// ========================================================= recording mode

int CDiscPanel::GetRecModeCode() const {
  if (m_nSourceType != slot::kMd) return 255;
  CMdDeck* md = sourcelist::AsMd(::GetSourceDevice(Host(), slot::kMd));
  if (md == nullptr) return 255;
  // The low four bits hold the mode and 16 marks a clear option bit 0x8. With that bit clear, mode
  // 2 gives 16 + 2 = 18; with it set, plain 2. A mode outside 1 to 3 leaves the low bits at 0.
  // Callers mask with 0xF, and the 255 for no MD deck then becomes 15, which equals none of the
  // modes.
  int code = (md->GetOptionBits() & 0x8) != 0 ? 0 : 16;
  const int mode = md->GetRecMode();
  if (mode >= 1 && mode <= 3) code |= mode;
  return code;
}

void CDiscPanel::SetRecMode(int mode) {
  CMdDeck* md = sourcelist::AsMd(::GetSourceDevice(Host(), slot::kMd));
  if (md == nullptr) return;
  // A mode that is already set is not sent to the deck again; the hint then carries -1 in place of
  // a mode.
  if (mode == (GetRecModeCode() & 0xF)) {
    SendHint(hint::kCategoryMdA, srchint::kRecordingMode, -1);
    return;
  }
  const int rc = md->SetRecMode(mode);
  if (rc == 0) SendHint(hint::kCategoryMdA, srchint::kRecordingMode, mode);
  else if (rc != -1) sourcelist::ShowDeckError(md, rc);
}

void CDiscPanel::CreateRecModeButton() {
  m_pRecMode = NewModeButton(Objects(), m_pView, 5, m_nSourceType);
  const RECT& r = m_rects[CListLayout::kRightPart];
  PlaceRecModeButton(r.left + 4, 0, 0, RecModeBaseline(m_pSourcePanel.get(), r));
  m_pRecMode->SetMode(GetRecModeCode() & 0xF);
}

void CDiscPanel::PlaceRecModeButton(int x, int, int, int y) {
  // The face reaches 14 pixels further left than its 42-pixel place, where
  // the pane is empty, so that "STEREO" fits whole in the selector's font
  // (it needs 49 pixels).
  m_rcRecFace = RECT{x + 16, y - 24, x + 72, y - 13};
  // With the right part starting at 300, x is 304: the face runs from 320 to 376 and the arrow,
  // after a gap of 3 pixels, from 379 to 390. Both rectangles are stored even when there is no
  // button, so users of them have to check m_pRecMode first, as HitZone does.
  m_rcRecHit = RECT{m_rcRecFace.right + 3, m_rcRecFace.top, m_rcRecFace.right + 14, m_rcRecFace.bottom - 1};
  if (!m_pRecMode) return;
  m_pRecMode->Place(m_rcRecFace, m_rcRecHit);
  // The selector stands on the time part's band: the time part's repaints
  // (a recording's start and end, a refreshed disc) leave its place alone.
  if (CTimeDisplayPart* time = m_pSourcePanel ? m_pSourcePanel->GetTimePart() : nullptr) {
    RECT both;
    UnionRect(&both, m_rcRecFace, m_rcRecHit);
    time->SetKeptPlace(both);
  }
}

void CDiscPanel::DrawRecModeButton(Dc* dc) {
  if (!m_pRecMode || m_pView == nullptr || m_pView->GetSafeHwnd() == nullptr) return;
  const int position = GetRecModeCode() & 0xF;
  if (dc != nullptr) {
    m_pRecMode->Draw(*dc, position);
    return;
  }
  // Outside a paint the pane obtains a drawing context of its own and ends it with the union of
  // face and arrow, which limits the update to the selector's place.
  Dc* draw = GetDrawDC();
  if (draw == nullptr) return;
  m_pRecMode->Draw(*draw, position);
  RECT both;
  UnionRect(&both, m_rcRecFace, m_rcRecHit);
  EndDrawRect(draw, both);
}

// ============================================================ tool tips, focus

bool CDiscPanel::OnToolTipNeedText(ToolTipText* request) {
  bool any = false;
  // The call stands to the left of the "or" on purpose: the other way round, the first panel with
  // a text would keep the remaining panels from being asked.
  ForFuncPanels([&](CFuncPanel& p) { any = p.GetToolTipText(request) || any; });
  if (m_pSourcePanel) any = m_pSourcePanel->GetButtonToolTipText(request) || any;
  return any;
}

int CDiscPanel::RelayToolTipEvent(const MSG& msg) {
  ForFuncPanels([&](CFuncPanel& p) { p.RelayEvent(msg); });
  if (m_pSourcePanel) m_pSourcePanel->NotifyButtonPanels(msg);
  if (m_pRecMode) m_pRecMode->RelayEvent(msg);
  return 1;
}

int CDiscPanel::AddNavigatorItems(KeyHotSpot* table, int first, int partKind, int group) {
  // Each branch writes its entries from index first onwards and returns the next free index, so a
  // return of first means that nothing was added. Callers chain the results, and the table must
  // have room for what the parts add, as nothing here checks its size.
  const bool tuner = m_nSourceType == slot::kTuner;
  const bool web = m_nSourceType == slot::kWebRadio;
  switch (partKind) {
    case 0: case 1: case 2: case 16:
      return m_pTrackArea ? m_pTrackArea->AddFocusItemsOfKind(table, first, partKind, group) : first;
    case 3:
      if (!m_funcPanels[0]) return first;
      // The tuner has its buttons in one panel but spreads them over three focus groups: 0 to 4
      // here, 5 and 6 under part kind 14, and 7 to 9 under kind 12. Renumbering the panel's
      // buttons means changing all three ranges.
      if (tuner) return m_funcPanels[0]->AddNavigatorItemRange(table, first, -5, 0, 4);
      if (web) {
        if (auto* w = dynamic_cast<CWebRadioFuncPanel*>(m_funcPanels[0].get())) return w->AddNavigatorItemsMain(table, first, -5);
      }
      return m_funcPanels[0]->AddNavigatorItems(table, first, -5);
    case 14:
      if ((m_dwFlags & dispflag::kDubbingTarget) == 0) {
        if (m_funcPanels[1]) return m_funcPanels[1]->AddNavigatorItems(table, first, -8);
        if (tuner && m_funcPanels[0]) return m_funcPanels[0]->AddNavigatorItemRange(table, first, -8, 5, 6);
        return first;
      }
      // In the dubbing target the recording-mode selector takes the place of the disc-information
      // panel as a single focus item. Its frame is the union of face and arrow, widened by 2
      // pixels on each side.
      if (m_nSourceType == slot::kHd || !m_pRecMode) return first;
      {
        RECT both;
        UnionRect(&both, m_rcRecFace, m_rcRecHit);
        SetKeyHotSpot(table, first, -8, both.left - 2, both.top - 2, both.right + 2, both.bottom + 2, 2, 0xCCCCCC, 0,
                      0);
        return first + 1;
      }
    case 15:
      return m_funcPanels[2] ? m_funcPanels[2]->AddNavigatorItems(table, first, -9) : first;
    case 7: case 8: case 9: case 11:
      return m_pSourcePanel ? m_pSourcePanel->AddPartHotSpot(table, first, partKind, group != 0) : first;
    case 12: {
      // The entries of the function panel come first and next moves past them, so the source
      // panel's entries follow without overwriting any.
      int next = first;
      if (tuner && m_funcPanels[0]) next = m_funcPanels[0]->AddNavigatorItemRange(table, next, -2, 7, 9);
      // The web radio's More buttons stand with the source panel's.
      if (web)
        if (auto* w = dynamic_cast<CWebRadioFuncPanel*>(m_funcPanels[0].get())) next = w->AddNavigatorItemsMore(table, next, -2);
      return m_pSourcePanel ? m_pSourcePanel->AddPartHotSpot(table, next, partKind, group != 0) : next;
    }
    case 13:
      if ((tuner || web) && m_funcPanels[0]) return first;
      return m_pSourcePanel ? m_pSourcePanel->AddPartHotSpot(table, first, partKind, group != 0) : first;
    default:
      return first;
  }
}

int CDiscPanel::AddDefaultFocusItems(KeyHotSpot* table, int first, int flag) {
  int next = first;
  if (m_pTrackArea) next = m_pTrackArea->AddFocusItems(table, next, flag);
  if (m_funcPanels[0]) next = m_funcPanels[0]->AddNavigatorItems(table, next, -5);
  return next;
}

// A list entered by the keyboard is the record to activate: neither the
// source panel (its rows, id -3) nor the track area (its tree, id -6) moves
// the focus to another record of the table when its list is entered, so
// both answer the index they are given.
int CDiscPanel::ActivateFocusItem(const KeyHotSpot* items, int index) {
  if (items == nullptr) return index;
  return index;
}

bool CDiscPanel::HitTestRow(int x, int y, int* row) {
  const int zone = HitZone(x, y);
  if (zone == kZoneNone || zone == kZoneArea || (zone & kZoneList) == 0 || !m_pSourcePanel) return false;
  CSkinListBase* list = m_pSourcePanel->GetShownList();
  if (row != nullptr) *row = list != nullptr ? list->HitTest(x, y) : -1;
  // True means the point lies on the list part, not that it is on a row. A caller that needs a row
  // has to look at the value as well, which is -1 when no list is shown.
  return true;
}
