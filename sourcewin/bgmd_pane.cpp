/*
 * Builds, paints and drives a source pane made of a column of album rows, a track pane with list
 * and time display, and a row of transport buttons. CBgmdPaneElement computes the rectangles,
 * creates the three parts from them and passes painting, mouse input, timers and update hints on
 * to them. A click on a row only sends an item hint; the current item changes when an item hint
 * arrives at OnUpdate, whose route runs Attach to give all parts the same item. Keyboard focus is
 * a separate state: the row panel keeps its focused row and shares one highlight object with the
 * rest of the skin. Layout has to run before the parts are created or moved, because they are
 * placed from its results.
 */
#include "sourcewin/bgmd_pane.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "app/api/hd_unit.h"
#include "app/quenday_doc.h"
#include "panes/source_draw_part.h"
#include "panes/source_list.h"
#include "panes/track_list.h"
#include "platform/core/clock.h"
#include "skin/focus_highlight.h"
#include "skin/skin_context.h"
#include "units/hint_routes.h"
#include "sourcewin/list_layout.h"
#include "sourcewin/sub_window_view.h"
#include "sourcewin/transport_panel.h"
#include "units/disc_deck.h"
#include "units/source_type.h"
#include "units/system_unit.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

using namespace plat;

namespace bgmd {

constexpr auto kDown = CSkinPartPainter::kTileDown;
constexpr auto kAcross = CSkinPartPainter::kTileAcross;
constexpr auto kOnce = CSkinPartPainter::kCopy;

// Anchors: (bottom, right).
const SkinPart kPaneFrameParts[3] = {
    {1145, 0, 0, kOnce, 904, 1, 7, 15},
    {1146, 0, 0, kOnce, 912, 1, 7, 15},
    {1157, 0, 0, kOnce, 920, 106, 31, 21},
};
// DrawRow picks a part by index: 0 for a row with kLitBit, 1 for one without, so the two entries
// may not change places.
const SkinPart kLampParts[2] = {
    {1143, 0, 0, kOnce, 966, 32, 5, 5},
    {1144, 0, 0, kOnce, 966, 38, 5, 5},
};
const SkinPart kSelectedRowParts[5] = {
    {1135, 0, 0, kDown, 943, 39, 6, 5},   {1133, 0, 0, kAcross, 950, 32, 5, 6}, {1134, 1, 0, kAcross, 950, 45, 5, 6},
    {1137, 0, 0, kOnce, 943, 32, 6, 6},   {1138, 1, 0, kOnce, 943, 45, 6, 6},
};
const SkinPart kRowEndParts[2] = {
    {1141, 0, 0, kOnce, 943, 55, 3, 3},
    {1142, 1, 0, kOnce, 950, 52, 3, 3},
};
// DrawSkin addresses these by index: 0 to 3 are the right, left, top and bottom edges, 4 to 7 the
// top right, top left, bottom right and bottom left corners. Reordering the table means changing
// kSides there as well.
const SkinPart kTrackFrameParts[8] = {
    {1136, 0, 1, kDown, 956, 39, 6, 5},   {1135, 0, 0, kDown, 943, 39, 6, 5}, {1133, 0, 0, kAcross, 950, 32, 5, 6},
    {1134, 1, 0, kAcross, 950, 45, 5, 6}, {1139, 0, 1, kOnce, 956, 32, 6, 6}, {1137, 0, 0, kOnce, 943, 32, 6, 6},
    {1140, 1, 1, kOnce, 956, 45, 6, 6},   {1138, 1, 0, kOnce, 943, 45, 6, 6},
};
const SkinPart kTrackBarParts[3] = {
    {1152, 0, 0, kAcross, 954, 64, 9, 10},
    {1151, 0, 0, kOnce, 943, 64, 10, 10},
    {1153, 0, 1, kOnce, 964, 64, 10, 10},
};
// Entry i is drawn into m_rcLabels[i], so the order has to match the rectangles set in
// CAlbumTextPanel::SetRect.
const SkinPart kTrackLabelParts[3] = {
    {1148, 0, 0, kOnce, 989, 32, 25, 9},
    {1149, 0, 0, kOnce, 989, 42, 50, 9},
    {1150, 0, 0, kOnce, 989, 52, 24, 9},
};

}  // namespace bgmd

namespace {

const Bitmap& FramesSheet() { return CSkinContext::GetSkinSheet(CSkinContext::kSheetFrames); }

// The count has to equal the length of the table, since the pointer carries no size. All painters
// bound here draw from the one frames sheet.
void Bind(CSkinPartPainter& painter, void* owner, const SkinPart* parts, int count) {
  painter.Init(owner, parts, count, &FramesSheet(), nullptr);
}

// A missing view and a view without a window both give null, so callers need only one test before
// drawing or posting.
HWND HwndOf(const Window* view) { return view != nullptr ? view->GetSafeHwnd() : nullptr; }

// The hard-disk unit's interface of a device, null for any other.
CHdUnitApi* HdOf(CDiscDeck* device) { return dynamic_cast<CHdUnitApi*>(device); }

}  // namespace

// The number is padded to three places: 7 gives "Album  7", 12 gives "Album 12" and 100 gives
// "Album100". A longer number widens the text, and the buffer holds any int.
std::string BgmdAlbumRowText(int number) {
  char text[32];
  std::snprintf(text, sizeof text, "Album%3d", number);
  return text;
}

// ================================================================ disc rows

CAlbumNoPanel::CAlbumNoPanel(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, Window* view, std::uint32_t flags)
    : CSourcePart(objects, frames, sourceType, view, flags) {
  Bind(m_selected, this, bgmd::kSelectedRowParts, 5);
  Bind(m_endCap, this, bgmd::kRowEndParts, 2);
}

// Reads the number of the first row and the row count from the device. The hard-disk unit lists
// its play lists from its own first number; other devices list their disc slots from 1. Without a
// device it returns before the lamp is bound, and DrawRow then leaves the lamps out.
void CAlbumNoPanel::Attach() {
  m_pDevice = GetDevice();
  if (m_pDevice == nullptr) return;
  if (CHdUnitApi* hd = m_nSourceType == slot::kHd ? HdOf(m_pDevice) : nullptr) {
    m_nFirst = hd->GetFirstPlayList();
    m_nRows = hd->GetPlayListCount();
  } else {
    m_nFirst = 1;
    m_nRows = m_pDevice->GetDiscSlotCount();
  }
  LoadRowStates();
  // The first row counts as current until SetCurrentItem rebuilds the words and marks the real
  // one.
  if (!m_rowStates.empty()) m_rowStates[0] |= kCurrentBit;
  Bind(m_lamp, this, bgmd::kLampParts, 2);
}

// Rewrites every state word from the low eleven bits of the device's state, so a current mark set
// by this class is lost and callers have to set it again. Without a device all words are 0; a
// negative row count gives an empty table.
void CAlbumNoPanel::LoadRowStates() {
  m_rowStates.assign(static_cast<std::size_t>(std::max(m_nRows, 0)), 0);
  if (m_pDevice == nullptr) return;
  for (int i = 0; i < m_nRows; ++i)
    m_rowStates[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(m_pDevice->GetDiscState(m_nFirst + i) & 0x7FF);
}

// Reloading first takes the mark off the former row, so only the new row gets it here. With
// m_nFirst 1, item 3 marks index 2. An item outside the rows still goes to the base class but
// marks nothing.
int CAlbumNoPanel::SetCurrentItem(int item) {
  CSourcePart::SetCurrentItem(item);
  LoadRowStates();
  const int row = item - m_nFirst;
  if (row >= 0 && row < m_nRows) m_rowStates[static_cast<std::size_t>(row)] |= kCurrentBit;
  return item;
}

// An index outside the table reads as 0, which draws as a row that is neither current nor lit.
std::uint16_t CAlbumNoPanel::GetRowState(int index) const {
  return index >= 0 && index < static_cast<int>(m_rowStates.size()) ? m_rowStates[static_cast<std::size_t>(index)] : 0;
}

// The row number n starts at 1: row 1 runs from m_rc.top to m_rc.top + kRowHeight. Callers with an
// index from 0 add 1, while m_nFocusRow already counts from 1. The result is not clipped to
// m_rc.bottom.
RECT CAlbumNoPanel::GetRowRect(int n) const {
  return RECT{m_rc.left, m_rc.top + kRowHeight * n - kRowHeight, m_rc.right, m_rc.top + kRowHeight * n};
}

COLORREF CAlbumNoPanel::GetRowColour(std::uint16_t word, bool text) {
  const bool current = (word & kCurrentBit) != 0;
  if (text) return current ? kCurrentText : kRowText;
  return current ? kCurrentBack : kRowBack;
}

// Returns an index from 0, or -1. PtInRect leaves out the right and bottom edges, so a point on
// the border of two rows belongs to the lower one alone.
int CAlbumNoPanel::HitTestRow(int x, int y) const {
  for (int i = 0; i < m_nRows; ++i)
    if (PtInRect(GetRowRect(i + 1), POINT{x, y})) return i;
  return -1;
}

// A single row shows the bare function name; with two or more, the number follows without a space,
// so index 1 with m_nFirst 1 ends in "2". Without a document or main unit the name part stays
// empty.
std::string CAlbumNoPanel::RowText(int index) const {
  if (m_nSourceType == slot::kHd) return BgmdAlbumRowText(m_nFirst + index);
  std::string name;
  if (CQuendayDoc* doc = PaneDocument(); doc != nullptr && doc->GetMainUnit() != nullptr)
    doc->GetMainUnit()->GetFunctionName(m_nSourceType, &name);
  return m_nRows < 2 ? name : name + std::to_string(m_nFirst + index);
}

// Paints background, selection frame, text and lamp in that order, each over the one before. The
// font, text colour and background mode are put back at the end, because the same device context
// goes on to the next row and to other parts.
void CAlbumNoPanel::DrawRow(Dc& dc, int index) {
  const Font font = Font::Create(14, FW_NORMAL, "Arial");
  const RECT row = GetRowRect(index + 1);
  const std::uint16_t word = GetRowState(index);
  const COLORREF back = GetRowColour(word, false);
  dc.FillSolidRect(row, back);
  if ((word & kCurrentBit) != 0) {
    m_selected.Draw(dc, row, -1, false);
    // The cap reaches 6 pixels beyond the row's right edge, onto the left border of the track
    // pane, and joins the two visually. The track pane therefore has to be painted before the
    // rows, and its left edge has to be redrawn when the current row moves.
    const RECT cap{row.right, row.top, row.right + 6, row.bottom};
    dc.FillSolidRect(cap, back);
    m_endCap.Draw(dc, cap, -1, false);
  }
  const Font old = dc.SelectFont(font);
  const COLORREF oldText = dc.SetTextColor(GetRowColour(word, true));
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  RECT text{row.left + 16, row.top + 1, row.right, row.bottom};
  dc.DrawText(RowText(index), &text, DT_SINGLELINE | DT_VCENTER);
  dc.SetBkMode(oldMode);
  dc.SetTextColor(oldText);
  dc.SelectFont(old);
  if (m_lamp.GetPartCount() > 0)
    m_lamp.Draw(dc, RECT{row.left + 6, row.top + 6, row.left + 11, row.top + 11}, (word & kLitBit) != 0 ? 0 : 1, true);
}

void CAlbumNoPanel::DrawRows(Dc& dc) {
  for (int i = 0; i < m_nRows; ++i) DrawRow(dc, i);
}

// Painting the rows covers the focus frame, so the frame is repainted last, after the inner block
// has released the window's device context.
void CAlbumNoPanel::Redraw() {
  const HWND hwnd = HwndOf(m_pView);
  if (hwnd == nullptr || m_nRows <= 0) return;
  {
    ClientDc dc(hwnd);
    DrawRows(dc);
  }
  RepaintFocusIfOurs();
}

// The highlight is shared by the whole skin. It is repainted only while it carries this panel's
// id, so another part's focus frame is left alone.
void CAlbumNoPanel::RepaintFocusIfOurs() {
  CFocusHighlight& focus = CSkinContext::GetFocusHighlight();
  if (focus.GetId() == kFocusId && HwndOf(m_pView) != nullptr) focus.Repaint(HwndOf(m_pView));
}

// Only announces the choice and changes no state here; the row's mark follows in SetCurrentItem
// when the item hint comes in.
void CAlbumNoPanel::SelectDisc(int number) {
  sourcelist::Send(Objects(), CUpdateHint(GetSourceFunctionCode(m_nSourceType), hintdata::ItemChosen{.item = number, .record = number}));
}

// A press on the row that is already current sends nothing. Row indexes count from 0, so m_nFirst
// is added to get the device's number: with m_nFirst 1, the top row is number 1.
void CAlbumNoPanel::OnButtonDown(UINT, int x, int y) {
  const int row = HitTestRow(x, y);
  if (row < 0) return;
  const int number = row + m_nFirst;
  if (number != m_nCurrentItem) SelectDisc(number);
  if (m_nFocusRow != 0) RepaintFocusIfOurs();
}

// Adds one stop for the whole column, on the row that carries the current mark, and returns the
// next free table index. When there is no such row to place it on, the index comes back unchanged.
// With reset the chosen row also becomes the focused one, stored counting from 1.
int CAlbumNoPanel::AddFocusStop(KeyHotSpot* table, int index, bool reset) {
  int row = reset ? 1 : 0;
  for (int i = 0; i < m_nRows; ++i)
    if ((m_rowStates[static_cast<std::size_t>(i)] & kCurrentBit) != 0) {
      row = i;
      break;
    }
  if (row >= m_nRows) return index;
  const RECT rc = GetRowRect(row + 1);
  SetKeyHotSpot(table, index, kFocusId, rc.left, rc.top, rc.right, rc.bottom, 2, kFocusColour, 1, 0);
  if (reset) m_nFocusRow = row + 1;
  return index + 1;
}

// Gives the highlight its rectangle, 2 pixels outside the row on each side, and this panel's id.
// It does not paint; callers follow it with RepaintFocusIfOurs, which checks that id, so the order
// matters.
void CAlbumNoPanel::ShowFocus() {
  if (m_nFocusRow == 0) return;
  RECT rc = GetRowRect(m_nFocusRow);
  InflateRect(&rc, 2, 2);
  CSkinContext::GetFocusHighlight().Set(2, rc.left, rc.top, rc.right, rc.bottom, kFocusId);
}

// A focus row of 0 means the keyboard focus is not in this column, and the key is ignored. The
// focus stops at the last row and does not wrap round. Moving it selects nothing; that takes
// kActivate.
void CAlbumNoPanel::FocusNextRow() {
  if (m_nFocusRow == 0 || m_nFocusRow >= m_nRows) return;
  ++m_nFocusRow;
  ShowFocus();
  RepaintFocusIfOurs();
}

// The test covers both the first row and 0, the state without focus.
void CAlbumNoPanel::FocusPrevRow() {
  if (m_nFocusRow <= 1) return;
  --m_nFocusRow;
  ShowFocus();
  RepaintFocusIfOurs();
}

void CAlbumNoPanel::OnUpdate(const CUpdateHint& h) {
  CFocusHighlight& focus = CSkinContext::GetFocusHighlight();
  switch (h.m_nCode) {
    case HintCode::kItemSelected:
      SetCurrentItem(h.As<hintdata::ItemChosen>()->item);
      Redraw();
      return;
    case HintCode::kPressEnded:
      LoadRowStates();
      SetCurrentItem(m_nCurrentItem);
      Redraw();
      return;
    case HintCode::kFocusLeavesBack:
    case HintCode::kFocusLeavesForward:
      // With the row at 0, later next, previous and activate hints are ignored until the focus
      // enters again.
      m_nFocusRow = 0;
      if (HwndOf(m_pView) != nullptr) focus.Clear(HwndOf(m_pView));
      return;
    case HintCode::kFocusEnters:
      if (h.As<hintdata::FocusEnters>()->itemId != kFocusId) return;
      // Turns the item number into a row counting from 1: with m_nFirst 5, item 7 is row 3.
      m_nFocusRow = m_nCurrentItem - m_nFirst + 1;
      ShowFocus();
      RepaintFocusIfOurs();
      return;
    case HintCode::kKeyNext: FocusNextRow(); return;
    case HintCode::kKeyPrevious: FocusPrevRow(); return;
    case HintCode::kActivate: {
      // Acts only when a row has the focus, the shared highlight is still this panel's, and the
      // hint's key is 0.
      if (m_nFocusRow == 0 || focus.GetId() != kFocusId || h.As<hintdata::Activate>()->key != 0) return;
      const HWND hwnd = HwndOf(m_pView);
      if (hwnd == nullptr) return;
      // Activation is played as a mouse click 2 pixels inside the row, posted to the view so that
      // it takes the same path as a real click. Sleep holds up the calling thread for 100 ms, so
      // the button-up message is queued that much later than the button-down.
      const RECT rc = GetRowRect(m_nFocusRow);
      const LPARAM at = MAKELPARAM(rc.left + 2, rc.top + 2);
      PostMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
      Sleep(100);
      PostMessage(hwnd, WM_LBUTTONUP, 0, at);
      return;
    }
    default: return;
  }
}

// =============================================================== track pane

CAlbumTextPanel::CAlbumTextPanel(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, Window* view,
                                 std::uint32_t flags, Dc* backBuffer)
    : CSourcePart(objects, frames, sourceType, view, flags), m_pBackBuffer(backBuffer) {}

CAlbumTextPanel::~CAlbumTextPanel() = default;

// The track list of this pane stays read-only. The methods here call this again after most calls
// into the list, so new code that calls the list should do so too.
void CAlbumTextPanel::EditOff() {
  if (m_pList) m_pList->EnableEdit(false);
}

// Creates the list and the time display once; a second call keeps them, but binds the painters and
// sends the list mode hint again.
void CAlbumTextPanel::CreateParts(TitleMode columnMode) {
  if (!m_pList) {
    m_pList = std::make_unique<CTrackList>(Objects(), Frames(), m_nSourceType, m_pView, m_dwFlags, kPanelColour, m_pBackBuffer);
    m_pList->SetModeWord(columnMode);
    m_pList->Initialize();
    m_pList->SetListKind(4);
    EditOff();
  }
  if (!m_pTime) {
    m_pTime = std::make_unique<CTimeDisplayPart>(Objects(), Frames(), m_nSourceType, m_pView, m_dwFlags, m_pBackBuffer);
    m_pTime->SetStyle(CTimeDisplayPart::kStylePcAudio);
  }
  Bind(m_frame, this, bgmd::kTrackFrameParts, 8);
  Bind(m_bar, this, bgmd::kTrackBarParts, 3);
  Bind(m_labels, this, bgmd::kTrackLabelParts, 3);
  sourcelist::Send(Objects(), CUpdateHint(GetSourceFunctionCode(m_nSourceType), hintdata::ListMode{.mode = 0, .flags = static_cast<int>(m_dwFlags)}));
}

int CAlbumTextPanel::SetCurrentItem(int item) {
  CSourcePart::SetCurrentItem(item);
  if (m_pList) m_pList->SetDisc(item, false);
  EditOff();
  if (m_pTime) m_pTime->SetCurrentItem(item);
  return item;
}

// Splits the pane into label line, list, bar and time display. A pane of 0, 0, 300, 200 gives the
// list 6, 17, 294, 167, the bar 6, 171, 294, 180 and the time display 6, 180, 294, 198. May be
// called before the parts exist; the rectangles are then only stored.
void CAlbumTextPanel::SetRect(const RECT& rc) {
  m_rc = rc;
  const int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
  m_rcList = RECT{l + 6, t + 17, r - 6, b - 33};
  m_rcTime = RECT{l + 6, b - 20, r - 6, b - 2};
  m_rcBar = RECT{l + 6, b - 29, r - 6, b - 20};
  m_rcLabels[0] = RECT{l + 9, t + 4, l + 34, t + 13};
  // Centres the middle label between the left label's side and the right label. For l = 0 and r =
  // 300 the space runs from 41 to 242, half of it is 100, and the label starts at 41 + 100 - 26 =
  // 115.
  const int middle = l + 41 + ((r - 58) - (l + 41)) / 2 - 26;
  m_rcLabels[1] = RECT{middle, t + 4, middle + 51, t + 13};
  m_rcLabels[2] = RECT{r - 58, t + 4, r - 34, t + 13};
  if (m_pList) m_pList->SetListRectEx(m_rcList.left, m_rcList.top, m_rcList.right, m_rcList.bottom);
  if (m_pTime) {
    m_pTime->SetRect(m_rcTime.left, m_rcTime.top, m_rcTime.right, m_rcTime.bottom);
    // SetRect runs at every move, so the mode button is created only the first time, once the time
    // display has its rectangle.
    if (m_pTime->GetModeButton() == nullptr) m_pTime->CreateModeButton();
  }
}

// Kinds 0 to 3 draw the right, left, top or bottom edge together with its two corners, and kind 4
// draws the whole frame. Kind 1, for example, draws parts 1, 5 and 7. Any other kind draws
// nothing.
void CAlbumTextPanel::DrawSkin(int kind, Dc* dc) {
  static constexpr int kSides[4][3] = {{0, 4, 6}, {1, 5, 7}, {2, 4, 5}, {3, 6, 7}};
  if (kind < 0 || kind > 4) return;
  // Holds the window context made when the caller passes none, and releases it on every way out of
  // the method.
  std::unique_ptr<ClientDc> own;
  if (dc == nullptr) {
    if (HwndOf(m_pView) == nullptr) return;
    own = std::make_unique<ClientDc>(HwndOf(m_pView));
    dc = own.get();
  }
  if (kind == 4) {
    m_frame.Draw(*dc, m_rc, -1, false);
    return;
  }
  for (int part : kSides[kind]) m_frame.Draw(*dc, m_rc, part, false);
}

// The fill covers the whole pane, so it has to come before the frame, the labels and the two
// parts.
void CAlbumTextPanel::Draw(Dc& dc) {
  dc.FillSolidRect(m_rc, kPanelColour);
  m_frame.Draw(dc, m_rc, -1, false);
  m_bar.Draw(dc, m_rcBar, -1, false);
  for (int i = 0; i < 3; ++i) m_labels.Draw(dc, m_rcLabels[i], i, false);
  if (m_pList) {
    m_pList->Paint(dc);
    EditOff();
  }
  if (m_pTime) m_pTime->PaintPart(dc);
}

// Gives -1 until both the list and the time display exist. OnMouseWheel relies on this: a kHitList
// answer proves that m_pList is set.
int CAlbumTextPanel::HitTest(int x, int y) const {
  if (!m_pList || !m_pTime) return -1;
  if (PtInRect(m_rcList, POINT{x, y})) return kHitList;
  if (PtInRect(m_rcTime, POINT{x, y})) return kHitTime;
  return kHitElsewhere;
}

// The return value says only that the point lies in the list. Whether a row was found there goes
// into m_nDragAnswer, and frame is passed to the list to receive the row's rectangle.
bool CAlbumTextPanel::StartDrag(int x, int y, RECT* frame) {
  if (!m_pList || !PtInRect(m_rcList, POINT{x, y})) return false;
  m_nDragAnswer = m_pList->GetRowRectAt(x, y, frame) ? 1 : 0;
  return true;
}

// The column values and the relayout flag have no effect in this pane. With notify, a
// texts-changed hint goes straight to this object's own OnUpdate and is not sent to the other
// views.
void CAlbumTextPanel::SetTitleColumnMode(int, int, int, bool, bool notify) {
  EditOff();
  if (notify) OnUpdate(CUpdateHint(hint::kCategoryAll, HintCode::kTextsChanged, 0));
}

void CAlbumTextPanel::ShowFocus() {
  if (m_pList) m_pList->ShowFocusRow(true);
}

void CAlbumTextPanel::RedrawFocus(int id) {
  sourcelist::Send(Objects(), CUpdateHint(GetSourceFunctionCode(m_nSourceType),
                                          hintdata::FocusRedraw{.focusId = id, .flags = static_cast<int>(m_dwFlags)}));
}

// A BgmdMode hint ends here, and only mode 0 does something. For the rest, RouteTrackPaneHint
// chooses by hint code among the four actions passed in: set the item, tell the list, tell the
// time display, ask for a focus redraw. A hint without an item counts as item 0.
void CAlbumTextPanel::OnUpdate(const CUpdateHint& h) {
  if (!m_pList || !m_pTime) return;
  if (const auto bgmd = h.As<hintdata::BgmdMode>()) {
    if (bgmd->mode == 0) m_pList->StopPlayAnimation();
    return;
  }
  RouteTrackPaneHint(h.m_nCode, hintdata::ChosenItem(h).value_or(0),
                     {[&](int item) { SetCurrentItem(item); },
                      [&] {
                        m_pList->OnListEvent(h, 0, 0);
                        EditOff();
                      },
                      [&] { m_pTime->OnUpdate(h); }, [&] { RedrawFocus(kRedrawFocusId); }});
}

void CAlbumTextPanel::OnTimer(UINT_PTR id) {
  if (!m_pList) return;
  m_pList->OnTimer(id);
  EditOff();
}

// Sets the mode the display already has, to make it refresh without changing it.
void CAlbumTextPanel::UpdateTimeDisplay() {
  if (m_pTime) m_pTime->SetTimeMode(m_pTime->GetTimeMode());
}

void CAlbumTextPanel::SetTimeMode(int mode) {
  if (m_pTime) m_pTime->SetTimeMode(mode);
}

void CAlbumTextPanel::SetTimeDisplayMode(int mode) {
  if (m_pTime) m_pTime->ChangeTimeMode(mode);
}

int CAlbumTextPanel::AddFocusStop(KeyHotSpot* table, int index, int kind) {
  if (kind == bgmd::kFocusList && m_pList) {
    const RECT r = m_pList->GetListRect();
    SetKeyHotSpot(table, index++, kListFocusId, r.left, r.top, r.right, r.bottom, 1, kListFocusColour, 1, 0);
  } else if (kind == bgmd::kFocusTimeMode && m_pTime) {
    // Growing by 4 and 2 and then shifting by -2 and -1 makes the frame lopsided: 6 pixels more on
    // the left, 3 above, 2 on the right and 1 below. A button at 100, 50, 120, 60 gets 94, 47,
    // 122, 61.
    RECT r = m_pTime->GetModeButtonRect();
    InflateRect(&r, 4, 2);
    OffsetRect(&r, -2, -1);
    SetKeyHotSpot(table, index++, CTimeDisplayPart::kFocusId, r.left, r.top, r.right, r.bottom, 1,
                  CTimeDisplayPart::kPaneColour, 0, CTimeDisplayPart::kKeyT);
  }
  return index;
}

void CAlbumTextPanel::ShowDropMarker(int x, int y) {
  if (m_pList) m_pList->DrawDropLine(x, y);
}

void CAlbumTextPanel::ClickOutside() {
  if (m_pList) m_pList->ClickOutside();
  EditOff();
}

// The time display sees every press in the pane and tests the point against its button itself. A
// press beside the list is reported to the list as a click outside.
void CAlbumTextPanel::OnButtonDown(UINT flags, int x, int y) {
  if (m_pTime) m_pTime->OnModeButtonDown(x, y);
  if (!m_pList) return;
  if (PtInRect(m_rcList, POINT{x, y})) m_pList->OnLButtonDown(flags, x, y);
  else m_pList->ClickOutside();
  EditOff();
}

void CAlbumTextPanel::OnMouseMove(UINT flags, int x, int y) {
  if (m_pTime) m_pTime->OnModeButtonMove(flags, x, y);
  if (m_pList) m_pList->OnMouseMove(flags, x, y);
}

void CAlbumTextPanel::OnButtonUp(UINT flags, int x, int y) {
  if (m_pList) m_pList->OnLButtonUp(flags, x, y);
  EditOff();
}

void CAlbumTextPanel::OnLButtonDblClk(UINT flags, int x, int y) {
  if (m_pList) m_pList->OnLButtonDblClk(flags, x, y);
  EditOff();
}

int CAlbumTextPanel::OnMouseWheel(UINT flags, int delta, int x, int y) {
  if (HitTest(x, y) != kHitList) return 0;
  return m_pList->OnMouseWheel(flags, delta, x, y);
}

void CAlbumTextPanel::RelayEvent(const MSG& msg) {
  if (m_pTime) m_pTime->RelayToolTip(msg);
}

// ===================================================================== pane

CBgmdPaneElement::CBgmdPaneElement(CAppHost* host, FunctionSlot sourceType, Window* view, std::uint32_t flags, Dc* backBuffer)
    : CSourcePart(host, host, sourceType, view, flags), m_pBackBuffer(backBuffer), m_pHost(host) {}

CBgmdPaneElement::~CBgmdPaneElement() = default;

HWND CBgmdPaneElement::ViewHwnd() const { return HwndOf(m_pView); }

// Layout needs the row count before the row panel exists, so it is read from the device here. It
// should follow the same choice between play lists and disc slots as CAlbumNoPanel::Attach, or
// m_rcRows will not fit the rows drawn.
int CBgmdPaneElement::RowCountOfSource() const {
  CDiscDeck* device = GetDevice();
  if (device == nullptr) return 0;
  if (m_nSourceType == slot::kHd) {
    CHdUnitApi* hd = HdOf(device);
    return hd != nullptr ? hd->GetPlayListCount() : 0;
  }
  return device->GetDiscSlotCount();
}

// Derives the part rectangles from the pane that CListLayout computes. A pane of 100, 50, 700, 500
// gives tracks 180, 115, 691, 466, buttons 176, 90, 685, 111 and rows from 107, 121 to a right
// edge of 180. The rows end exactly where the tracks begin. The height of the rows depends on the
// device's count, not on the pane.
void CBgmdPaneElement::Layout(int left, int top, int right, int bottom) {
  CListLayout layout(this);
  layout.ComputeTall(left, top, right, bottom, m_layout, 0, 0, false);
  const RECT p = m_layout[CListLayout::kPane];
  // Copied before the pane entry of m_layout is changed below, so m_rcPane keeps the true top edge
  // for painting and hit tests.
  m_rcPane = p;
  m_rcTracks = RECT{p.left + 80, p.top + 65, p.right - 9, p.bottom - 34};
  m_rcRows = RECT{p.left + 7, p.top + 71, p.left + 80, p.top + 71 + CAlbumNoPanel::kRowHeight * RowCountOfSource()};
  m_rcButtons = RECT{p.left + 76, p.top + 40, p.right - 15, p.top + 61};
  // The transport row starts from these two.
  m_layout[CListLayout::kPane].top = m_rcButtons.top;
  m_layout[CListLayout::kLeftPart].left = m_rcButtons.left - 24;
}

void CBgmdPaneElement::PlaceParts() {
  if (m_pTracks) m_pTracks->SetRect(m_rcTracks);
  if (m_pRows) m_pRows->SetRect(m_rcRows);
  if (m_pTransport) m_pTransport->Layout(std::span<const RECT>(m_layout, 14), false);
}

// Layout comes first because both creation steps place their parts from its rectangles. The
// starting item is the first play list of the hard-disk unit or the current disc of another
// device, and 0 without a device. Nothing is painted here.
void CBgmdPaneElement::Create(TitleMode columnMode, int left, int top, int right, int bottom) {
  Layout(left, top, right, bottom);
  // OnUpdate compares hints with this category, so the pane reacts to hints for its own source and
  // window only after this is set.
  m_nCategory = CSubWindowView::SourceWindowCategory(m_nSourceType, m_dwFlags);
  Bind(m_framePainter, this, bgmd::kPaneFrameParts, 3);
  CreateParts(columnMode);
  CreateTransport();
  int item = 0;
  if (CDiscDeck* device = GetDevice()) {
    CHdUnitApi* hd = m_nSourceType == slot::kHd ? HdOf(device) : nullptr;
    item = hd != nullptr ? hd->GetFirstPlayList() : device->GetCurrentDisc();
  }
  Attach(item, false);
}

// Each part is made only once. The row panel is attached before use because Attach is what reads
// its row count from the device.
void CBgmdPaneElement::CreateParts(TitleMode columnMode) {
  if (!m_pTracks) {
    m_pTracks = std::make_unique<CAlbumTextPanel>(Host(), Host(), m_nSourceType, m_pView, m_dwFlags, m_pBackBuffer);
    m_pTracks->CreateParts(columnMode);
    m_pTracks->SetRect(m_rcTracks);
    m_pTracks->UpdateTimeDisplay();
  }
  if (!m_pRows) {
    m_pRows = std::make_unique<CAlbumNoPanel>(Host(), Host(), m_nSourceType, m_pView, m_dwFlags);
    m_pRows->Attach();
    m_pRows->SetRect(m_rcRows);
  }
}

void CBgmdPaneElement::CreateTransport() {
  if (m_pTransport) return;
  m_pTransport = std::make_unique<CPlayTransportPanel>(Host(), m_nSourceType, m_pView, m_dwFlags, m_pBackBuffer);
  m_pTransport->Create();
  m_pTransport->SetSelection(1, 1, 1);
  m_pTransport->Layout(std::span<const RECT>(m_layout, 14), false);
  m_pTransport->UpdateButtons();
}

// The one place where the item changes for the element and all its parts together. Without repaint
// the caller has to see to the painting, as the hint routes do with the steps that follow.
void CBgmdPaneElement::Attach(int item, bool repaint) {
  m_nCurrentItem = item;
  if (m_pTracks) m_pTracks->SetCurrentItem(item);
  if (m_pRows) m_pRows->SetCurrentItem(item);
  if (m_pTransport) {
    m_pTransport->SetCurrentItem(item);
    m_pTransport->SetSelection(1, 1, 1);
  }
  if (repaint && ViewHwnd() != nullptr) {
    ClientDc dc(ViewHwnd());
    Draw(dc);
  }
}

// Takes the size first and the position second, and turns them into the edges Layout expects.
void CBgmdPaneElement::SetRect(int width, int height, int left, int top) {
  Layout(left, top, left + width, top + height);
  PlaceParts();
}

// Fills the rounded pane body with the rows and the track pane cut out, then draws the parts into
// the gaps. The tracks are drawn before the rows, because the current row's end cap lies over the
// track pane's left border.
void CBgmdPaneElement::Draw(Dc& dc) {
  RECT inner = m_rcPane;
  InflateRect(&inner, -5, -5);
  Region body = Region::RoundRect(inner.left, inner.top, inner.right, inner.bottom, 15, 15);
  Region withoutRows;
  // XOR cuts a hole only where the rectangle lies inside the body; whatever sticks out is added to
  // the shape instead. Rows and tracks share an edge but do not overlap, so the second XOR does
  // not fill the first hole again.
  withoutRows.Combine(body, Region::Rect(m_rcRows), RGN_XOR);
  Region shape;
  shape.Combine(withoutRows, Region::Rect(m_rcTracks), RGN_XOR);
  dc.FillRgn(shape, Brush::Solid(kPaneColour));
  const RECT p = m_rcPane;
  m_framePainter.Draw(dc, RECT{p.left + 13, p.top + 19, p.left + 126, p.top + 40}, 2, false);
  DrawIndicator(dc);
  if (m_pTracks) m_pTracks->Draw(dc);
  if (m_pRows) m_pRows->DrawRows(dc);
  if (m_pTransport) m_pTransport->Draw(dc);
}

void CBgmdPaneElement::DrawIndicator(Dc& dc) {
  const RECT p = m_rcPane;
  // The indicator hangs from the view's top edge down to the pane's.
  m_framePainter.Draw(dc, RECT{p.left + 15, 0, p.left + 22, p.top + 15}, m_bActive ? 0 : 1, false);
}

// Before Create the painter has no parts, so only the flag is kept and the next Draw shows it.
void CBgmdPaneElement::SetActive(bool on) {
  m_bActive = on;
  if (ViewHwnd() == nullptr || m_framePainter.GetPartCount() == 0) return;
  ClientDc dc(ViewHwnd());
  DrawIndicator(dc);
}

// Gives -1 until rows and tracks both exist. Since -1 has every bit set, callers test for it
// before they mask the result.
int CBgmdPaneElement::HitTest(int x, int y) const {
  if (!m_pRows || !m_pTracks) return -1;
  const POINT pt{x, y};
  if (PtInRect(m_rcTracks, pt)) {
    const int h = m_pTracks->HitTest(x, y);
    if (h == -1 || h == CAlbumTextPanel::kHitElsewhere) return bgmd::kHitTracks;
    // Sets bit 0x200 in the track pane's answer and keeps all other bits, so callers can see both
    // the pane and the place within it. An answer of 0x0001 becomes 0x0201.
    return (h & ~0xFF00) | ((((h >> 8) & 0xFF) | 2) << 8);
  }
  if (PtInRect(m_rcRows, pt)) return bgmd::kHitRows;
  if (m_pTransport && PtInRect(m_rcButtons, pt))
    return m_pTransport->HitTest(pt) > 0 ? bgmd::kHitButton : bgmd::kHitOther;
  return bgmd::kHitOther;
}

// Returns true when a part took the press. A press on the pane's own surface is reported to the
// track list as a click outside, but still returns false.
bool CBgmdPaneElement::OnLButtonDown(UINT flags, int x, int y) {
  const POINT pt{x, y};
  if (m_pTracks && PtInRect(m_rcTracks, pt)) {
    m_pTracks->OnButtonDown(flags, x, y);
    return true;
  }
  if (m_pRows && PtInRect(m_rcRows, pt)) {
    m_pRows->OnButtonDown(flags, x, y);
    return true;
  }
  // The mask alone would also accept the -1 of HitTest, so the rectangle is tested as well.
  if (m_pTransport && (HitTest(x, y) & bgmd::kHitButton) != 0 && PtInRect(m_rcButtons, pt)) {
    m_pTransport->OnLButtonDown(flags, pt);
    return true;
  }
  if (PtInRect(m_rcPane, pt)) ClickOutside();
  return false;
}

// No rectangle test here or in OnMouseMove: a press that began in the list has to reach it even
// when the pointer has left the pane.
void CBgmdPaneElement::OnLButtonUp(UINT flags, int x, int y) {
  if (m_pTracks) m_pTracks->OnButtonUp(flags, x, y);
}

void CBgmdPaneElement::OnMouseMove(UINT flags, int x, int y) {
  if (m_pTracks) m_pTracks->OnMouseMove(flags, x, y);
}

void CBgmdPaneElement::OnLButtonDblClk(UINT flags, int x, int y) {
  if (m_pTracks) m_pTracks->OnLButtonDblClk(flags, x, y);
}

// The rows are compared as a whole value, but the tracks by bit, because a track hit also carries
// the place inside the track pane.
int CBgmdPaneElement::OnMouseWheel(UINT flags, int delta, int x, int y) {
  const int hit = HitTest(x, y);
  if (hit == bgmd::kHitRows && m_pRows) return m_pRows->OnMouseWheel(flags, delta, x, y);
  if (hit != -1 && (hit & bgmd::kHitTracks) != 0 && m_pTracks) return m_pTracks->OnMouseWheel(flags, delta, x, y);
  return 0;
}

int CBgmdPaneElement::StartDrag(int x, int y, RECT* frame) {
  const int hit = HitTest(x, y);
  if (hit != -1 && (hit & bgmd::kHitTracks) != 0 && m_pTracks) m_pTracks->StartDrag(x, y, frame);
  if (m_pTracks) m_nDragAnswer = m_pTracks->GetDragAnswer();
  return m_nDragAnswer;
}

// The point -1, -1 stands for no position, so that no drop line stays on show.
void CBgmdPaneElement::ClearDropMarker() {
  if (m_pTracks) m_pTracks->ShowDropMarker(-1, -1);
}

void CBgmdPaneElement::ClickOutside() {
  if (m_pTracks) m_pTracks->ClickOutside();
}

namespace {

// What the element does for a hint of its own category or of category 20,
// step by step in the order given.
enum class ElementStep : std::uint8_t {
  kNone,
  kAttachValue1,   // attach the item of value 1
  kTrackFrame,     // redraw the track pane's frame
  kRows,           // hand the hint to the album rows
  kTracks,         // hand it to the track pane
  kTransport,      // hand it to the transport panel
  kTransportKeys,  // refresh the transport panel's buttons
  kBusyValue1,     // busy or not by value 1, with the view's cursor
  kHoldValue1,     // the title-writing hold of value 1
};

using ElementRoute = hintroute::Route<ElementStep, 5>;
using E = ElementStep;
// The steps of a route run from left to right, and the order matters for an item change: the parts
// first take the new item, then the track pane's left edge is redrawn over the former row's end
// cap, and only then do the rows paint the new cap. The entries without steps keep their hints
// from reaching the default branch of OnUpdate.
constexpr ElementRoute kElementRoutes[] = {
    {HintCode::kRowDoubleClick, 2, {E::kAttachValue1, E::kTrackFrame, E::kRows, E::kTracks, E::kTransport}},
    {HintCode::kItemSelected, 0, {E::kAttachValue1, E::kTrackFrame, E::kRows, E::kTracks, E::kTransport}},
    {HintCode::kUnitState, 0, {E::kRows, E::kTracks, E::kTransport}},
    {HintCode::kCurrentDisc, 0, {E::kRows, E::kTracks, E::kTransport}},
    {HintCode::kDiscGone, 0, {E::kRows, E::kTracks, E::kTransport}},
    {HintCode::kTextsChanged, 0, {E::kRows, E::kTracks, E::kTransport}},
    {HintCode::kTracksRebuilt, 0, {E::kRows, E::kTracks, E::kTransport}},
    {HintCode::kCurrentTrack, 0, {E::kTracks, E::kTransport}},
    {HintCode::kDiscContents, 0, {E::kTracks, E::kTransport}},
    {HintCode::kTracksReloaded, 0, {E::kTracks, E::kTransport}},
    {HintCode::kTracksRefreshed, 0, {E::kTracks, E::kTransport}},
    {HintCode::kSelectionCleared, 1, {E::kTransport}},
    {HintCode::kHoldBegins, 0, {E::kTransport}},
    {HintCode::kHoldEnds, 0, {E::kTransport}},
    {HintCode::kFunctionChanged, 0, {E::kTransportKeys}},
    {HintCode::kFocusLeavesBack, 2, {E::kRows, E::kTracks}},
    {HintCode::kFocusLeavesForward, 2, {E::kRows, E::kTracks}},
    {HintCode::kFocusRedraw, 3, {E::kRows, E::kTracks}},
    {HintCode::kTime, 0, {E::kTracks}},
    {HintCode::kTimeRefresh, 0, {E::kTracks}},
    {HintCode::kPanelLists, 0, {E::kTracks}},
    {HintCode::kPanelListsAgain, 0, {E::kTracks}},
    {HintCode::kDiscInfo, 0, {E::kTracks}},
    {HintCode::kTitleWrites, 0, {E::kTracks}},
    {HintCode::kTitleChanged, 0, {E::kTracks}},
    {HintCode::kReload, 1, {E::kRows}},
    {HintCode::kListMode, 2, {E::kRows}},
    {HintCode::kReady, 0, {}},
    {HintCode::kSelectionChanged, 0, {}},
    {HintCode::kBusy, 0, {E::kBusyValue1, E::kRows, E::kTracks}},
    {HintCode::kTitleWriting, 2, {E::kHoldValue1}},
};
static_assert(hint::OneRouteEach(kElementRoutes), "a hint has one route");

}  // namespace

// Drops hints with another number, hints that come before the parts exist, and hints of a foreign
// category. The table is tried first; the switch below handles what it does not cover.
void CBgmdPaneElement::OnUpdate(CView* sender, std::intptr_t lHint, const CUpdateHint& h) {
  if (lHint != hint::kHintNumber || !m_pRows || !m_pTracks) return;
  if (h.m_nCategory != m_nCategory && h.m_nCategory != hint::kCategoryAll) return;
  const int flags = static_cast<int>(m_dwFlags);
  auto rows = [&] { m_pRows->OnUpdate(h); };
  auto tracks = [&] { m_pTracks->OnUpdate(h); };
  if (hintroute::Dispatch(kElementRoutes, h, flags, [&](ElementStep step) {
        switch (step) {
          case E::kNone: break;
          case E::kAttachValue1: Attach(hintdata::ChosenItem(h).value_or(0), false); break;
          case E::kTrackFrame: m_pTracks->DrawSkin(1, nullptr); break;
          case E::kRows: rows(); break;
          case E::kTracks: tracks(); break;
          case E::kTransport:
            if (m_pTransport) m_pTransport->OnUpdate(sender, lHint, &h);
            break;
          case E::kTransportKeys:
            if (m_pTransport) m_pTransport->UpdateButtons();
            break;
          case E::kBusyValue1:
            m_bBusy = h.As<hintdata::LongOperation>()->phase != 0;
            // The cursor is not set here: the view is sent a command by post and handles it when
            // its message queue gets there.
            if (ViewHwnd() != nullptr)
              PostMessage(ViewHwnd(), WM_COMMAND, m_bBusy ? bgmd::kCmdBusyCursor : bgmd::kCmdArrowCursor, 0);
            break;
          case E::kHoldValue1: m_nHoldValue = h.As<hintdata::TitleWriting>()->writing; break;
        }
      }))
    return;

  // The hints whose handling depends on more than the element's flags.
  switch (h.m_nCode) {
    // Only for flags 0 or the dubbing window. The count starts again at 0, and SetTimer with an id
    // already running replaces that timer, so a repeated hint starts the wait afresh.
    case HintCode::kTargetEraseDone:
      if (m_dwFlags != 0 && m_dwFlags != dispflag::kDubbingWindow) return;
      m_nSettled = 0;
      if (ViewHwnd() != nullptr) SetTimer(ViewHwnd(), bgmd::kSettleTimer, bgmd::kSettleMs);
      return;
    case HintCode::kPlayingAnimation: {
      const auto anim = h.As<hintdata::PlayingAnimation>();
      // A hint for all categories can concern another source or window, so both have to match
      // before the value is taken.
      if (anim->flags == flags && anim->source == m_nSourceType) m_nTimerId = anim->frames;
      return;
    }
    // Codes without a route still go to the rows and the tracks, but not to the transport panel. A
    // new hint code meant for the transport needs an entry in the table.
    default:
      rows();
      tracks();
      return;
  }
}

// Timers 5000 to 5002 go to the track pane whatever the target; others only with target 9. Returns
// 0 for a timer dealt with here and the id itself for one left to the caller.
UINT_PTR CBgmdPaneElement::OnTimer(UINT_PTR id, int target) {
  if (id >= 5000 && id <= 5002) {
    if (m_pTracks) m_pTracks->OnTimer(id);
    return 0;
  }
  if (target != 9) return id;
  if (m_pTracks) m_pTracks->OnTimer(id);
  return 0;
}

void CBgmdPaneElement::RelayEvent(const MSG& msg) {
  if (m_pTracks) m_pTracks->RelayEvent(msg);
  if (m_pTransport) m_pTransport->RelayEvent(msg);
}

bool CBgmdPaneElement::OnToolTipText(ToolTipText* request) {
  return m_pTransport && m_pTransport->GetToolTipText(request);
}

void CBgmdPaneElement::SetTimeMode(int mode) {
  if (m_pTracks) m_pTracks->SetTimeMode(mode);
}

void CBgmdPaneElement::ChangeTimeMode(int mode) {
  if (m_pTracks) m_pTracks->SetTimeDisplayMode(mode);
}

// Gives -1 while there is no track pane or no time display.
int CBgmdPaneElement::GetTimeMode() const {
  return m_pTracks && m_pTracks->GetTimePart() != nullptr ? m_pTracks->GetTimePart()->GetTimeMode() : -1;
}

void CBgmdPaneElement::SetTitleColumnMode(int a, int b, int c, bool notify) {
  if (m_pTracks) m_pTracks->SetTitleColumnMode(a, b, c, false, notify);
}

// Differs from SetTitleColumnMode only in the relayout flag, which CAlbumTextPanel does not use,
// so both have the same effect in this pane.
void CBgmdPaneElement::SetTitleColumnModeRelayout(int a, int b, int c, bool notify) {
  if (m_pTracks) m_pTracks->SetTitleColumnMode(a, b, c, true, notify);
}

// Returns the next free table index. A missing part or an unknown kind returns the index
// unchanged, so calls can be chained without a check in between.
int CBgmdPaneElement::AddNavigatorItems(KeyHotSpot* table, int index, int kind, bool reset) {
  switch (kind) {
    case bgmd::kFocusRows: return m_pRows ? m_pRows->AddFocusStop(table, index, reset) : index;
    case bgmd::kFocusTransport: return m_pTransport ? m_pTransport->AddNavigatorItems(table, index, -5) : index;
    case bgmd::kFocusList:
    case bgmd::kFocusTimeMode: return m_pTracks ? m_pTracks->AddFocusStop(table, index, kind) : index;
    default: return index;
  }
}

// Before CreateTransport has run the answer is 0x8000, not 0.
std::uint32_t CBgmdPaneElement::GetTransportButtonState(int number) const {
  return m_pTransport ? m_pTransport->GetButtonStateByIndex(number) : 0x8000;
}
