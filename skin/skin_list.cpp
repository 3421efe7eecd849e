// The skinned list base: rows, selection, cells and colours. The in-place
// edit and the keyboard focus are in skin_list_edit.cpp.
#include "skin/skin_list.h"

#include <algorithm>
#include <cstdio>

#include "platform/ui/resources.h"
#include "skin/focus_highlight.h"
#include "skin/rule_lines.h"
#include "skin/skin_context.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

// Keeps the device context's colours, pen and font across a cell's drawing.
class DcKeep {
 public:
  // The level SaveDC returns is kept, so that nested keepers, such as TitleLineText inside
  // DrawTitleLines, each undo just their own changes. The clip region is restored as well.
  explicit DcKeep(Dc& dc) : dc_(dc), saved_(dc.SaveDC()) {}
  ~DcKeep() { dc_.RestoreDC(saved_); }
  // A copy would restore the same saved level a second time.
  DcKeep(const DcKeep&) = delete;
  DcKeep& operator=(const DcKeep&) = delete;

 private:
  Dc& dc_;
  int saved_;
};

// Cell rectangles are computed from the row's edges and can come out empty or inverted, as the gap
// cell does without a gap column; those are skipped.
void Fill(Dc& dc, const RECT& r, COLORREF c) {
  if (!IsRectEmpty(r)) dc.FillSolidRect(r, c);
}

// Text on an opaque ground.
void Text(Dc& dc, const std::string& text, RECT rc, UINT flags, COLORREF fg, COLORREF bg,
          int tabLength = 0, int leftMargin = 0) {
  // An empty text leaves the ground as the caller filled it and the context's colours untouched.
  if (text.empty()) return;
  dc.SetTextColor(fg);
  dc.SetBkColor(bg);
  dc.SetBkMode(OPAQUE);
  DrawTextParams p;
  if (tabLength > 0) p.iTabLength = tabLength;
  p.iLeftMargin = leftMargin;
  dc.DrawTextEx(text, &rc, flags, &p);
}

// A title line's text: inside the line by one pixel at the left and two at
// the right and the top (the bottom stays); one line, vertically centred,
// tabs four characters wide; a user's title longer than its line ends in an
// ellipsis, as in the trees (the picture layout's first line is cut at the
// line's end instead). Its glyphs may use the whole line as filled (a pixel
// below the line's rectangle): an accented capital ("Ü", "Å") rises a pixel
// over the text's place and an underscore sits a pixel under it, and both
// stay whole.
constexpr UINT kTitleLineFlags =
    DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | DT_EXPANDTABS | DT_NOCLIP;

// Where a title line's text is laid out within the line.
RECT TitleTextBox(RECT line) {
  // For a line (100, 0)-(200, 16) the inflate gives (102, 1)-(198, 15), the offset (102, 2)-(198,
  // 16), and the last step moves the left edge back to 101.
  InflateRect(&line, -2, -1);
  OffsetRect(&line, 0, 1);
  line.left -= 1;
  return line;
}

void TitleLineText(Dc& dc, const std::string& text, RECT line, COLORREF fg, COLORREF bg, int leftMargin,
                   bool ellipsis = true) {
  DcKeep keep(dc);
  // DT_NOCLIP lets glyphs leave the text box, so this clip is what holds them to the line and the
  // pixel below it. The keeper removes it again on return.
  dc.IntersectClipRect(RECT{line.left, line.top, line.right, line.bottom + 1});
  const UINT flags = ellipsis ? kTitleLineFlags : kTitleLineFlags & ~DT_END_ELLIPSIS;
  Text(dc, text, TitleTextBox(line), flags, fg, bg, 4, leftMargin);
}

// Whether TitleLineText shows the whole text in the line: no ellipsis,
// with a pixel to spare.
bool TitleLineFits(Dc& dc, const std::string& text, RECT line, int leftMargin) {
  // Measures with the font selected in dc, so the caller must select the row font first.
  // DT_CALCRECT only computes the size; the ellipsis flag is taken out so that the full width is
  // measured, and the strict comparison at the end keeps the spare pixel.
  if (text.empty()) return true;
  line = TitleTextBox(line);
  DrawTextParams p;
  p.iTabLength = 4;
  p.iLeftMargin = leftMargin;
  RECT need = line;
  dc.DrawTextEx(text, &need, (kTitleLineFlags & ~(DT_END_ELLIPSIS | DT_NOCLIP)) | DT_CALCRECT, &p);
  return need.right - need.left < line.right - line.left;
}

}  // namespace

// GetColourIndex returns positions in this table (0 to 4 and 17), so entries must keep their
// places. Entry 0 also serves every index out of range.
const ListColours CSkinListBase::kColours[kColourCount] = {
    {RGB(124, 132, 172), RGB(255, 255, 255), RGB(50, 67, 149), RGB(168, 214, 238), RGB(100, 97, 157)},
    {RGB(137, 202, 157), RGB(0, 0, 0), RGB(44, 253, 153), RGB(0, 0, 0), RGB(137, 202, 157)},
    {RGB(230, 10, 0), RGB(0, 0, 0), RGB(250, 67, 67), RGB(0, 0, 0), RGB(230, 10, 0)},
    {RGB(242, 191, 13), RGB(0, 0, 0), RGB(255, 240, 0), RGB(0, 0, 0), RGB(242, 191, 13)},
    {RGB(242, 138, 45), RGB(0, 0, 0), RGB(253, 162, 2), RGB(0, 0, 0), RGB(242, 138, 45)},
    {RGB(122, 108, 145), RGB(255, 255, 255), RGB(122, 108, 145), RGB(0, 0, 0), RGB(0, 0, 0)},
    {RGB(108, 99, 132), RGB(255, 255, 255), RGB(108, 99, 132), RGB(0, 0, 0), RGB(0, 0, 0)},
    {RGB(100, 92, 123), RGB(255, 255, 255), RGB(100, 92, 123), RGB(0, 0, 0), RGB(0, 0, 0)},
    {RGB(121, 131, 176), RGB(0, 0, 0), RGB(121, 131, 176), RGB(0, 0, 0), RGB(0, 0, 0)},
    {RGB(250, 67, 67), RGB(0, 0, 0), RGB(250, 67, 67), RGB(0, 0, 0), RGB(0, 0, 0)},
    {RGB(122, 108, 145), RGB(158, 138, 193), RGB(122, 108, 145), RGB(0, 0, 0), RGB(0, 0, 0)},
    {RGB(140, 132, 140), RGB(0, 0, 0), RGB(140, 132, 140), RGB(0, 0, 0), RGB(0, 0, 0)},
    {RGB(138, 135, 143), RGB(255, 255, 255), RGB(100, 92, 123), RGB(239, 224, 255), RGB(114, 110, 128)},
    {RGB(137, 202, 157), RGB(0, 0, 0), RGB(44, 253, 153), RGB(0, 0, 0), RGB(137, 202, 157)},
    {RGB(148, 141, 167), RGB(255, 255, 255), RGB(148, 141, 167), RGB(0, 0, 0), RGB(0, 0, 0)},
    {RGB(124, 132, 172), RGB(255, 255, 255), RGB(69, 86, 169), RGB(0, 0, 0), RGB(0, 0, 0)},
    {RGB(124, 132, 172), RGB(255, 255, 255), RGB(80, 100, 116), RGB(0, 0, 0), RGB(0, 0, 0)},
    {RGB(95, 103, 177), RGB(255, 255, 255), RGB(48, 60, 119), RGB(168, 214, 238), RGB(100, 97, 157)},
    {RGB(124, 132, 172), RGB(168, 214, 238), RGB(75, 73, 188), RGB(168, 214, 238), RGB(75, 73, 188)},
};

// Only stores its arguments. Initialize must run before the list is drawn, because the row font,
// the icon painter and the layout are made there.
CSkinListBase::CSkinListBase(Window* ownerView, COLORREF barColour, Dc* backBuffer)
    : CScrollList(ownerView, backBuffer), m_crBarColour(barColour) {
  m_pOwnerView = ownerView;
  m_pBarDC = backBuffer;
}

CSkinListBase::~CSkinListBase() { DestroyEditBox(); }

const ListColours& CSkinListBase::Colours(int index) const {
  if (index < 0 || index >= kColourCount) index = 0;
  return kColours[index];
}

// Rows outside 1 to m_nRowCount have state 0 without GetRowState being asked. The painting code
// relies on this for the empty rows below the last one.
int CSkinListBase::StateOf(int row) {
  if (row < 1 || row > m_nRowCount) return 0;
  return GetRowState(row) & 0xFFFF;
}

// GetKeyState sets the top bit of its result while the key is down, which makes the value
// negative.
bool CSkinListBase::CtrlHeld() { return GetKeyState(VK_CONTROL) < 0; }
bool CSkinListBase::ShiftHeld() { return GetKeyState(VK_SHIFT) < 0; }

// With m_nFirst = 5 and m_nVisible = 10 the rows 5 to 14 are visible. Rows past the end of the
// list count too, as their places are also painted.
bool CSkinListBase::IsRowVisible(int row) const {
  return row >= m_nFirst && row < m_nFirst + m_nVisible;
}

// ------------------------------------------------------------ base entries

void CSkinListBase::Paint(Dc&) {}

void CSkinListBase::BlitRect(RECT rc) {
  if (IsRectEmpty(rc)) return;
  RECT inner;
  // While the edit box is open and meets the rectangle, the part it covers goes to BlitFrame along
  // with the rectangle, instead of the whole being copied.
  if (m_pEdit && IntersectRect(&inner, rc, m_rcEditBox)) {
    BlitFrame(rc, inner);
    return;
  }
  CDrawElement::BlitRect(rc);
}

void CSkinListBase::BlitAll() { BlitRect(m_rcList); }

int CSkinListBase::WidthChangeLeft(int) { return m_rcList.left; }

// Returns the x from which the rows must be repainted after the list's right edge moved from
// wasRight. It starts at the right edge and moves left as far as a visible row needs. A list
// growing from 280 to 300 has shrink 20; for rows from 0 to 300 without a gap column the title
// ends at 250, so the result is 230 when all titles fit in the old width.
int CSkinListBase::PlainRowsWidthChangeLeft(int wasRight) {
  // The shortcut below knows only plain rows without an edit box; otherwise the whole width is
  // repainted.
  if (m_nPictureLayout || m_pEdit) return m_rcList.left;
  // By how much the narrower of the two lists is narrower than this one.
  const int shrink = std::max(0, static_cast<int>(m_rcList.right) - wasRight);
  Dc dc = Dc::CreateCompatible();
  if (!m_fontRow.IsNull()) dc.SelectFont(m_fontRow);
  int from = m_rcList.right;
  for (int row = GetFirstVisible(); row < GetFirstVisible() + GetVisibleRows(); ++row) {
    RECT r;
    GetRowRect(row, &r);
    if (IsRectEmpty(r)) continue;
    RECT title;
    GetTitleRect(&title, r);
    RECT narrow = title;
    narrow.right -= shrink;
    from = std::min<int>(from, narrow.right);
    // A row past the end has no text, so only its moved title edge counts.
    if (row < 1 || row > m_nRowCount) continue;
    std::string first, second;
    GetRowTexts(row, &first, &second);
    const bool two = IsTwoLineMode();
    RECT line1 = narrow;
    if (two) line1.bottom -= 16;
    RECT line2 = line1;
    OffsetRect(&line2, 0, 16);
    // A title that did not fit the narrower width is cut at another place now, so its whole cell
    // is repainted. The margins 4 and 0 must match those DrawTitleLines passes to TitleLineText.
    if (!TitleLineFits(dc, first, line1, 4) || (two && !TitleLineFits(dc, second, line2, 0)))
      from = std::min<int>(from, title.left);
  }
  return from;
}

// Selects from the anchor to the row, in either direction. With nothing selected and no anchor the
// range starts at row 1, which becomes the anchor; otherwise the anchor stays, so further Shift
// clicks turn about the same row.
void CSkinListBase::ExtendSelection(int row) {
  // Rows may have been removed since the anchor was set.
  if (m_nAnchor > m_nRowCount) m_nAnchor = 0;
  int selected = 0;
  for (int r = 1; r <= m_nRowCount; ++r)
    if (IsSelectedState(StateOf(r))) ++selected;
  if (selected == 0 && m_nAnchor <= 0) {
    SetRangeSelected(1, row, true);
    m_nAnchor = 1;
    return;
  }
  const int lo = std::min(m_nAnchor, row), hi = std::max(m_nAnchor, row);
  SetRangeSelected(lo, hi, true);
  // The count was taken before the range was added. With rows 3 to 7 selected, anchor 3 and a
  // click on 5, rows 6 and 7 are cleared here. With fewer than two selected before, nothing
  // outside the range is cleared.
  if (selected >= 2) {
    SetRangeSelected(1, lo - 1, false);
    SetRangeSelected(hi + 1, m_nRowCount, false);
  }
}

void CSkinListBase::InitMode() {}

int CSkinListBase::GetRowHeight() { return IsTwoLineMode() ? m_nTwoLineHeight : m_nOneLineHeight; }

void CSkinListBase::GetEditRect(int row, RECT* rc) {
  GetCellRect(row, rc);
  if (!IsTwoLineMode()) return;
  if (m_nEditLine == 1) rc->top += m_nOneLineHeight;
  else if (m_nEditLine == 0) rc->bottom -= m_nOneLineHeight;
}

void CSkinListBase::ClickOutside() { ClearSelection(); }
void CSkinListBase::InitHook() {}
void CSkinListBase::CountRows() {}
void CSkinListBase::ReportPasteResult(int) {}
void CSkinListBase::BeginUpdate(int) {}
// The base stores no row states. A derived list must keep what SetRowState writes and return it
// from GetRowState, because the selection code reads each state back through StateOf for its
// counts and colours.
void CSkinListBase::SetRowState(int, int) {}
int CSkinListBase::GetRowState(int) { return 0; }
int CSkinListBase::SetRowName(int, int, const std::string&, int) { return 0; }
int CSkinListBase::SetRowThirdText(int, int, const std::string&, int) { return 0; }
int CSkinListBase::GetEditKind(int, int) { return 2; }
void CSkinListBase::ReportEditResult(int) {}
void CSkinListBase::GetLineText(int, int, std::string*) {}
void CSkinListBase::GetEditText(int, int, std::string*) {}

void CSkinListBase::GetCellRect(int row, RECT* rc) {
  RECT r;
  GetRowRect(row, &r);
  GetTitleRect(rc, r);
}

// In a plain row from x = 0 to 400 the title runs from 37 to 350, and to 319 with a gap column,
// which takes the 31 pixels between. The picture layout starts at 57, after 25 for the number and
// 32 for the picture, and has no time cell to leave room for.
void CSkinListBase::GetTitleRect(RECT* rc, RECT r) {
  if (m_nPictureLayout) {
    *rc = RECT{r.left + 57, r.top, r.right - 7, r.bottom - 1};
    return;
  }
  RECT time;
  GetMarkRect(&time, r);
  *rc = RECT{r.left + 37, r.top, HasGapColumn() ? time.left - 31 : time.left, r.bottom - 1};
}

int CSkinListBase::GetClickEditKind(int, int) { return 2; }
bool CSkinListBase::IsEditClick(int, int, int) { return false; }
// With this and IsEditClick both false, a click on a row selects and edits nothing until a derived
// list overrides them.
bool CSkinListBase::IsSelectClick(int, int, int) { return false; }
void CSkinListBase::BeforeEdit() {}

// The plain row's drawing counts on these heights: its second line is placed 16 pixels below the
// first.
void CSkinListBase::SetRowHeights() {
  m_nOneLineHeight = 16;
  m_nTwoLineHeight = 32;
}

void CSkinListBase::SetDefaultEditStyle() { m_nEditStyle = 2; }
void CSkinListBase::SetEditStyle(int style) { m_nEditStyle = style; }
void CSkinListBase::ResetSelectedCount() { m_nSelected = 0; }

// The order matters: the row count, the mode and the row heights must stand before Layout, which
// takes the count and GetRowHeight. m_rcList must hold the list's place by then.
void CSkinListBase::Initialize() {
  CountRows();
  InitMode();
  InitHook();
  SetRowHeights();
  SetDefaultEditStyle();
  // A row font that is already there, for instance from InitHook, is kept; the edit font is made
  // anew each time.
  if (m_fontRow.IsNull()) m_fontRow = Font::Create(14, FW_NORMAL, "Arial");
  m_fontEdit = Font::Create(12, FW_NORMAL, "Arial");
  m_iconPainter.Init(m_pOwner, CSkinPartPainter::kRowIconTable, 11,
                     &CSkinContext::GetSkinSheet(CSkinContext::kSheetIcons), nullptr);
  Layout(m_rcList, m_pOwner, m_crBarColour, GetRowHeight(), m_nRowCount, m_pBackDC);
  ResetSelectedCount();
  m_rcDefaultEdit = RECT{0, 1, 40, GetRowHeight()};
}

// Repaints one row into the drawing context and then ends the drawing for that row's rectangle
// only. A row out of sight draws nothing, but EndDrawRect is still called to match GetDrawDC.
void CSkinListBase::RedrawRow(int row) {
  Dc* dc = GetDrawDC();
  if (!dc) return;
  const Font old = dc->SelectFont(m_fontRow);
  RECT rc{};
  if (IsRowVisible(row)) {
    GetRowRect(row, &rc);
    DrawRow(row, *dc, rc);
  }
  dc->SelectFont(old);
  // The row's bottom line is drawn at rc.bottom, a pixel outside the rectangle, so the area is
  // enlarged. An empty rectangle must stay empty; enlarged, it would become 5 x 1 pixels at the
  // origin.
  if (!IsRectEmpty(rc)) {
    rc.bottom += 1;
    rc.right += 5;
  }
  // The row was just painted over the focus frame, so the frame is drawn again on top.
  CSkinContext::GetFocusHighlight().Draw(*dc, OwnerHwnd(), false);
  EndDrawRect(dc, rc);
}

void CSkinListBase::OnSelectionChanged() {}
RECT CSkinListBase::GetDefaultRect() { return RECT{}; }
void CSkinListBase::OnListEvent(const CUpdateHint&, int, int) {}

// A negative result from an override makes OnLButtonDown stop before the hint and the edit.
int CSkinListBase::OnRowClicked(int row) {
  ClickSelect(row);
  OnSelectionChanged();
  return 0;
}

int CSkinListBase::GetItemLimit() { return 256; }
int CSkinListBase::GetListId() { return 1; }
void CSkinListBase::AfterTitleChanged() {}

// ------------------------------------------------------------------ mouse

void CSkinListBase::OnLButtonDown(UINT flags, int x, int y) {
  CScrollList::OnLButtonDown(flags, x, y);
  const int row = HitTest(x, y);
  // Below the last row or outside the rows the click goes to ClickOutside, which clears the
  // selection here; row 0 is ignored.
  if (row == -1 || row > m_nRowCount) {
    ClickOutside();
    return;
  }
  if (row == 0) return;
  if (IsSelectClick(x, y, row) && OnRowClicked(row) < 0) return;
  // The hint goes out before BeginEdit; sent after it, it would reach the views with this list's
  // new edit already open.
  CSkinContext::Broadcast(CUpdateHint(hint::kCategoryAll, srchint::kEndEdits));
  if (IsEditClick(x, y, row) && m_bEditOnClick) {
    RECT cell;
    GetCellRect(row, &cell);
    const int line = IsTwoLineMode() && y > cell.top + m_nOneLineHeight ? 1 : 0;
    const int kind = GetClickEditKind(row, line);
    if (kind > 0) BeginEdit(row, line, kind);
  }
}

// Completes the Ctrl click that ClickSelect began. OnSelectionChanged is called for a release on
// any row of the list, also when nothing was toggled.
void CSkinListBase::OnLButtonUp(UINT flags, int x, int y) {
  CScrollList::OnLButtonUp(flags, x, y);
  const int row = HitTest(x, y);
  if (row > 0 && row <= m_nRowCount) {
    ToggleOnRelease(row);
    OnSelectionChanged();
  }
}

// -------------------------------------------------------------- selection

void CSkinListBase::ClickSelect(int row) {
  // A press on a selected row, or with Ctrl, changes no state yet, so a selection of several rows
  // survives the press. ToggleOnRelease does the Ctrl toggle.
  if (IsSelectedState(StateOf(row)) || CtrlHeld()) {
    m_nPressedRow = m_nAnchor = row;
  } else if (ShiftHeld()) {
    ExtendSelection(row);
  } else {
    SelectOnly(row);
  }
}

void CSkinListBase::ToggleOnRelease(int row) {
  // The toggle needs the release on the row that was pressed and Ctrl still held; otherwise the
  // selection stays.
  if (row != m_nPressedRow || !CtrlHeld()) return;
  if (row < 1 || row > m_nRowCount) return;
  const int state = StateOf(row);
  SetRowState(row, (state ^ kRowSelected) & 0xFFFF);
  // state is the value from before the toggle: a row that was selected lowers the count.
  m_nSelected += IsSelectedState(state) ? -1 : 1;
  RedrawRow(row);
}

// Clears the other selected rows, then selects this one and makes it the anchor. Rows that do not
// change are not redrawn. A row outside the list leaves the old selection standing.
void CSkinListBase::SelectOnly(int row) {
  if (row < 1 || row > m_nRowCount) return;
  for (int r = 1; r <= m_nRowCount; ++r) {
    if (r == row) continue;
    const int state = StateOf(r);
    if (IsSelectedState(state)) {
      SetRowState(r, state & ~kRowSelected & 0xFFFF);
      RedrawRow(r);
    }
  }
  m_nSelected = 1;
  m_nAnchor = row;
  // The state is written before RedrawRow, because the drawing reads it back to choose the
  // colours.
  SetRowState(row, (StateOf(row) | kRowSelected) & 0xFFFF);
  RedrawRow(row);
}

// Toggles at once, without waiting for a release or asking for Ctrl.
void CSkinListBase::ToggleRow(int row) {
  if (row < 1 || row > m_nRowCount) return;
  m_nPressedRow = m_nAnchor = row;
  const int state = StateOf(row);
  SetRowState(row, (state ^ kRowSelected) & 0xFFFF);
  m_nSelected += IsSelectedState(state) ? -1 : 1;
  RedrawRow(row);
}

// Changes, counts and redraws only the rows whose selection differs, so m_nSelected stays right
// when ranges overlap. The ends are clamped and an inverted range does nothing; ExtendSelection
// relies on that when its range touches row 1 or the last row.
void CSkinListBase::SetRangeSelected(int first, int last, bool select) {
  first = std::max(first, 1);
  last = std::min(last, m_nRowCount);
  for (int r = first; r <= last; ++r) {
    const int state = StateOf(r);
    if (select && !IsSelectedState(state)) {
      SetRowState(r, (state | kRowSelected) & 0xFFFF);
      RedrawRow(r);
      ++m_nSelected;
    } else if (!select && IsSelectedState(state)) {
      SetRowState(r, state & ~kRowSelected & 0xFFFF);
      RedrawRow(r);
      --m_nSelected;
    }
  }
}

// With add set, row 0 selects every row and another row joins the selection. With add zero, the
// rows other than the given one are cleared; row 0 matches no row, so ClearSelection uses it to
// clear them all.
void CSkinListBase::SelectRows(int row, int add) {
  if (add) {
    if (row == 0) {
      // Every row is counted again below, also those selected already.
      m_nSelected = 0;
      for (int r = 1; r <= m_nRowCount; ++r) {
        SetRowState(r, (StateOf(r) | kRowSelected) & 0xFFFF);
        ++m_nSelected;
        RedrawRow(r);
      }
    } else if (row >= 1 && row <= m_nRowCount) {
      const int state = StateOf(row);
      SetRowState(row, (state | kRowSelected) & 0xFFFF);
      RedrawRow(row);
      // state was read before the write, so a row that was already selected is not counted twice.
      if (!IsSelectedState(state)) ++m_nSelected;
    }
    return;
  }
  if (m_nSelected == 0 || m_nRowCount == 0) return;
  for (int r = 1; r <= m_nRowCount; ++r) {
    if (r == row) continue;
    const int state = StateOf(r);
    if (IsSelectedState(state)) {
      SetRowState(r, state & ~kRowSelected & 0xFFFF);
      --m_nSelected;
      RedrawRow(r);
    }
  }
  if (row >= 1 && row <= m_nRowCount) {
    SetRowState(row, (StateOf(row) | kRowSelected) & 0xFFFF);
    m_nSelected = 1;
    RedrawRow(row);
  }
}

void CSkinListBase::ClearSelection() {
  // The edit ends first, because rows redrawn while it is open leave the edited line unpainted.
  EndEdit(1, 0);
  SelectRows(0, 0);
  m_nAnchor = 0;
}

// ------------------------------------------------------------------ modes

void CSkinListBase::SetNameMode(bool title, bool fileName, bool third) {
  // Handles the one-line combinations: title alone gives kTitle, title and third give
  // kTitleWithThird. A combination without a match, such as title with file name, leaves the mode
  // empty and changes nothing; SetNameModeEx takes that one.
  std::optional<TitleMode> mode;
  if (!title && fileName && third) mode = listmode::kThird;
  else if (title && !fileName && third) mode = listmode::kTitleWithThird;
  else if (title && !fileName && !third) mode = listmode::kTitle;
  else if (!title && fileName && !third) mode = listmode::kFileName;
  // The same mode again returns here, before EndEdit, so that a repeated call does not close an
  // open edit.
  if (!mode || *mode == m_titleMode) return;
  EndEdit(1, 0);
  m_titleMode = *mode;
  // Without the bar only the mode is stored; Initialize takes the matching row height through
  // GetRowHeight.
  if (m_pBar) {
    Relayout(m_rcList, false);
    SetRowHeight(GetRowHeight(), false);
  }
}

void CSkinListBase::SetNameModeEx(bool title, bool fileName, bool third) {
  // Handles the two-line combinations. Third alone means kThirdTwoLines here, while SetNameMode
  // has no match for it.
  std::optional<TitleMode> mode;
  if (title && fileName && !third) mode = listmode::kTitleOverFile;
  else if (title && !fileName && third) mode = listmode::kTitleOverThird;
  else if (!title && fileName && third) mode = listmode::kFileOverThird;
  else if (!title && !fileName && third) mode = listmode::kThirdTwoLines;
  if (!mode || *mode == m_titleMode) return;
  EndEdit(1, 0);
  m_titleMode = *mode;
  if (m_pBar) {
    Relayout(m_rcList, false);
    if (HWND h = OwnerHwnd()) InvalidateRect(h, &m_rcList, true);
    SetRowHeight(m_nTwoLineHeight, false);
  }
}

void CSkinListBase::SetListRect(int left, int top, int right, int bottom) {
  // The keyboard focus frame on a row follows the row's new width, as long
  // as the row stays in sight.
  const CFocusHighlight& fh = CSkinContext::GetFocusHighlight();
  // Must be worked out before m_rcList changes, because FocusRowFrame is compared with the frame
  // as it stands at the old width. The id test leaves a highlight that belongs to something else
  // alone.
  const bool framed = m_nFocusRow > 0 && fh.GetId() == kFocusIdListRow && fh.GetRect() == FocusRowFrame();
  m_rcList = RECT{left, top, right, bottom};
  Relayout(m_rcList, false);
  if (!framed) return;
  int first = 0, last = 0;
  GetVisibleRange(&first, &last);
  // fh is a reference, so GetRect gives the current frame. It is moved only when the row is still
  // in the new visible range and the frame no longer fits it.
  if (m_nFocusRow >= first && m_nFocusRow <= last && fh.GetRect() != FocusRowFrame()) ShowFocusRow(true);
}

// ----------------------------------------------------------------- cells

void CSkinListBase::GetIconRect(RECT* rc, RECT r) { *rc = RECT{r.left, r.top, r.left + 16, r.bottom}; }

// In a plain row the number takes x 16 to 37, between the icon and the title; in the picture
// layout it takes the first 25 pixels.
void CSkinListBase::GetNumberRect(RECT* rc, RECT r) {
  if (m_nPictureLayout) *rc = RECT{r.left, r.top, r.left + 25, r.bottom - 1};
  else *rc = RECT{r.left + 16, r.top, r.left + 37, r.bottom};
}

// This is the cell DrawTimeCell fills, 43 pixels wide and ending 7 before the row's edge. The
// icons of DrawRowMark go into GetIconRect's cell instead.
void CSkinListBase::GetMarkRect(RECT* rc, RECT r) { *rc = RECT{r.right - 50, r.top, r.right - 7, r.bottom}; }

// Without a gap column the title ends where the time begins, so the result is empty and Fill skips
// it.
void CSkinListBase::GetGapRect(RECT* rc, RECT r) {
  RECT title, time;
  GetTitleRect(&title, r);
  GetMarkRect(&time, r);
  *rc = RECT{title.right, r.top, time.left, r.bottom};
}

void CSkinListBase::GetRowIconRect(int row, RECT* rc) {
  RECT r;
  GetRowRect(row, &r);
  GetIconRect(rc, r);
}

void CSkinListBase::GetRowMarkRect(int row, RECT* rc) {
  RECT r;
  GetRowRect(row, &r);
  GetMarkRect(rc, r);
}

void CSkinListBase::GetNumberText(int, std::string*) {}
bool CSkinListBase::HasGapColumn() { return false; }
std::string CSkinListBase::GetGapText(int) { return std::string(); }
void CSkinListBase::GetRowTexts(int, std::string*, std::string*) {}

// The selected bit wins over everything else. The other tests compare the whole low word, so a
// state of 0x100 gives 4, but 0x100 with a further bit falls through to the last line.
int CSkinListBase::GetColourIndex(int state) {
  if (state & kRowSelected) return 3;
  const int low = state & 0xFFFF;
  if (low == 0x100) return 4;
  if (low == 0x200) return 2;
  if (low == 0x300 || low == 0x12) return 1;
  return m_nListKind == 4 ? 17 : 0;
}

COLORREF CSkinListBase::GetTextColour(int index, int) { return Colours(index).text; }
COLORREF CSkinListBase::GetNumberColour(int index, int) { return Colours(index).text; }
bool CSkinListBase::HasStateIcon(int) { return false; }
int CSkinListBase::GetRowTime(int) { return 0; }
void CSkinListBase::GetRowPicture(int, Bitmap*) {}

// On failure size stays as the caller set it, and the caller must draw nothing.
int CSkinListBase::LoadDefaultPicture(int, RECT, RECT* size, Dc&, Bitmap* picture) {
  *picture = LoadBitmap(kDefaultPicture);
  if (picture->IsNull()) return -1;
  *size = RECT{0, 0, picture->Width(), picture->Height()};
  return 0;
}

void CSkinListBase::GetTitleTexts(int, std::string*, std::string*) {}

bool CSkinListBase::GetRowRectAt(int, int, RECT*) { return false; }
int CSkinListBase::GetDropRow(int, int, int, int) { return -1; }
void CSkinListBase::DrawDropLine(int, int) {}
int CSkinListBase::GetSelectedItems(std::vector<int>*) { return 0; }
int CSkinListBase::GetFirstVisibleRow() { return m_nFirst; }
int CSkinListBase::GetDisplayNumber(int row) { return row; }
int CSkinListBase::GetInsertRow() { return -1; }

// In DrawIconCell the mark is the row's colour index, so a selected row (index 3) shows icon 2 and
// an index of 17 shows icon 0, like index 0. A mark not listed draws nothing.
void CSkinListBase::DrawMark(Dc& dc, int left, int top, int right, int bottom, int mark) {
  int icon = -1;
  switch (mark) {
    case 0: case 15: case 16: case 17: icon = 0; break;
    case 1: icon = 1; break;
    case 2: icon = 4; break;
    case 3: icon = 2; break;
    case 4: icon = 3; break;
    case 12: case 13: icon = 5; break;
    default: return;
  }
  m_iconPainter.Draw(dc, RECT{left, top, right, bottom}, icon, false);
}

void CSkinListBase::DrawRowMark(Dc& dc, int, RECT r, int mark) {
  RECT icon;
  GetIconRect(&icon, r);
  DrawMark(dc, icon.left, icon.top, icon.right, icon.bottom, mark);
}

// Tells the cell painters which text line the open edit covers, so that they leave it alone: -1
// for a row not being edited. In kTitle mode the answer is 0 whatever m_nEditLine holds.
int CSkinListBase::EditLineOf(int row) const {
  if (row < 1 || row != m_nEditRow || !m_pEdit) return -1;
  return m_titleMode == listmode::kTitle ? 0 : m_nEditLine;
}

void CSkinListBase::DrawRowFrame(Dc& dc, int row, RECT r) {
  DcKeep keep(dc);
  const ListColours& c = Colours(GetColourIndex(StateOf(row)));
  RECT icon, title, time, gap;
  GetIconRect(&icon, r);
  GetTitleRect(&title, r);
  GetMarkRect(&time, r);
  GetGapRect(&gap, r);
  // A row being edited gets only its lines: filling its cells here would paint over the edit box.
  if (EditLineOf(row) < 0) {
    Fill(dc, RECT{icon.left, icon.top, title.left, icon.bottom}, c.frame);
    Fill(dc, time, c.frame);
    Fill(dc, title, c.back);
    // The title cell's last pixel line, which a row's text line covers: a
    // row without text (past the list's rows) leaves nothing there of the
    // row that stood there before.
    rulelines::HLine(dc, title.left, title.right, title.bottom, c.frame);
    DrawGapBackground(dc, gap.left, gap.top, gap.right, gap.bottom, StateOf(row));
  }
  // For a row from 0 to 32 the separator is at y = 15 and the bottom line at 32, one pixel below
  // the rectangle, which is why RedrawRow enlarges its area.
  if (IsTwoLineMode()) rulelines::HLine(dc, title.left, title.right, title.top + 15, c.frame);
  rulelines::HLine(dc, icon.left, time.right, r.bottom, c.frame);
}

void CSkinListBase::DrawIconCell(Dc& dc, int row, RECT r) {
  DcKeep keep(dc);
  const int index = GetColourIndex(StateOf(row));
  const ListColours& c = Colours(index);
  RECT icon, number;
  GetIconRect(&icon, r);
  GetNumberRect(&number, r);
  RECT both{icon.left, r.top, number.right, r.bottom};
  // A row with a state icon keeps its 16-pixel icon cell out of this fill.
  if (HasStateIcon(index)) both.left += 16;
  Fill(dc, both, c.frame);
  DrawRowMark(dc, row, r, index);
  // The number beside a partial repaint is not laid out.
  if (!dc.RectVisible(RECT{number.left - 1, number.top, number.right, number.bottom + 1})) return;
  std::string text;
  GetNumberText(row, &text);
  RECT rc = number;
  OffsetRect(&rc, 0, 1);
  // A three-digit number is as wide as its cell: it starts a pixel into the
  // icon cell's free edge, so that it does not touch the title cell.
  if (dc.GetTextExtent(text).cx >= rc.right - rc.left) OffsetRect(&rc, -1, 0);
  Text(dc, text, rc, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX, GetNumberColour(index, row), c.frame);
}

void CSkinListBase::DrawTitleLines(Dc& dc, int row, RECT r) {
  RECT line1;
  GetTitleRect(&line1, r);
  // Titles beside a partial repaint are not laid out: their lines and
  // grounds stay within the title cell, a line's height below its top.
  const int reach = std::max<int>(line1.bottom, line1.top + 32) + 1;
  if (!dc.RectVisible(RECT{line1.left, line1.top, line1.right, reach})) return;
  // The texts keep two pixels inside the cell's right side, an ellipsis
  // included: a repaint of the cell's last pixel (its neighbour moved) only
  // fills it.
  const bool textsShow = dc.RectVisible(RECT{line1.left, line1.top, line1.right - 1, reach});
  DcKeep keep(dc);
  if (!m_fontRow.IsNull()) dc.SelectFont(m_fontRow);
  const int index = GetColourIndex(StateOf(row));
  const ListColours& c = Colours(index);
  const bool two = IsTwoLineMode();
  // For a row from 0 to 32 the title cell is 0 to 31, so line1 becomes 0 to 15 and line2 16 to 31.
  // Each ground below is 15 high, which spares the separator DrawRowFrame puts at 15.
  if (two) line1.bottom -= 16;
  RECT line2 = line1;
  OffsetRect(&line2, 0, 16);
  const int editLine = EditLineOf(row);
  // Under an open edit only two narrow bands are filled: pixel rows 0, 1 and 14 of the first line,
  // and 0, 1, 13 and 14 of the second. What lies between belongs to the edit box.
  if (editLine == 0) {
    Fill(dc, RECT{line1.left, line1.top, line1.right, line1.top + 2}, c.back);
    Fill(dc, RECT{line1.left, line1.top + 14, line1.right, line1.top + 15}, c.back);
  } else {
    Fill(dc, RECT{line1.left, line1.top, line1.right, line1.top + 15}, c.back);
  }
  if (two) {
    if (editLine == 1) {
      Fill(dc, RECT{line2.left, line2.top, line2.right, line2.top + 2}, c.back);
      Fill(dc, RECT{line2.left, line2.top + 13, line2.right, line2.top + 15}, c.back);
    } else {
      Fill(dc, RECT{line2.left, line2.top, line2.right, line2.top + 15}, c.back);
    }
  }
  if (!textsShow) return;
  std::string first, second;
  GetRowTexts(row, &first, &second);
  const COLORREF fg = GetTextColour(index, row);
  if (editLine != 0) {
    TitleLineText(dc, first, line1, fg, c.back, 4);
  }
  if (two && editLine != 1) {
    TitleLineText(dc, second, line2, fg, c.back, 0);
  }
}

void CSkinListBase::DrawTimeCell(Dc& dc, int row, RECT r) {
  RECT time;
  GetMarkRect(&time, r);
  // Recorded before the visibility test, so that it is set even when nothing is drawn.
  m_rcTimeExtent = RECT{0, 0, time.right, 0};
  // A time beside a partial repaint is not laid out.
  if (!dc.RectVisible(RECT{time.left, std::min(r.top, time.top), time.right, std::max(r.bottom, time.bottom) + 1})) return;
  DcKeep keep(dc);
  const ListColours& c = Colours(GetColourIndex(StateOf(row)));
  Fill(dc, RECT{time.left, r.top, time.right, r.bottom}, c.frame);
  // The time is in seconds, kept to 16 bits. 185 gives " 3'05"", and with bit 0x8000 set dashes
  // are shown, so 32767 is the largest time that can appear.
  const int value = GetRowTime(row) & 0xFFFF;
  char text[24];
  if (value & 0x8000) std::snprintf(text, sizeof text, "--'--\"");
  else std::snprintf(text, sizeof text, "%2d'%02d\"", value / 60, value % 60);
  RECT rc = time;
  OffsetRect(&rc, 0, 1);
  // A pixel inside the cell's right edge: a coloured row ends there.
  rc.right -= 1;
  Text(dc, text, rc, DT_RIGHT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX, c.text, c.frame);
}

void CSkinListBase::DrawGapCell(Dc& dc, int row, RECT r) {
  if (!HasGapColumn()) return;
  DcKeep keep(dc);
  if (!m_fontEdit.IsNull()) dc.SelectFont(m_fontEdit);
  const int state = StateOf(row);
  const ListColours& c = Colours(GetColourIndex(state));
  RECT gap;
  GetGapRect(&gap, r);
  // The ground comes first, as the text brings gapBack only behind its own glyphs.
  DrawGapBackground(dc, gap.left, gap.top, gap.right, gap.bottom, state);
  RECT rc = gap;
  OffsetRect(&rc, 1, 1);
  Text(dc, GetGapText(row), rc, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX, c.gapText, c.gapBack);
}

void CSkinListBase::DrawGapBackground(Dc& dc, int left, int top, int right, int bottom, int state) {
  if (!HasGapColumn()) return;
  const ListColours& c = Colours(GetColourIndex(state));
  const RECT all{left, top, right, bottom};
  // A row with state 0 gets notched corners: after the two overlapping fills the frame colour is
  // left only at the ends of the top and bottom pixel rows, two pixels at the left and one at the
  // right. Any other state fills the cell evenly. The left edge line is drawn last in both cases.
  if (state != 0) {
    Fill(dc, all, c.gapBack);
  } else {
    Fill(dc, all, c.frame);
    Fill(dc, RECT{left, top + 1, right, bottom - 1}, c.gapBack);
    Fill(dc, RECT{left + 2, top, right - 1, bottom}, c.gapBack);
  }
  Fill(dc, RECT{left, top, left + 1, bottom}, c.frame);
}

// ------------------------------------------------ picture layout cells

void CSkinListBase::DrawRowBackground(Dc& dc, int, RECT r) {
  DcKeep keep(dc);
  // The colours are those of state 0 whatever the row; the cells drawn later take the row's own
  // state.
  const ListColours& c = Colours(GetColourIndex(0));
  RECT number, title;
  GetNumberRect(&number, r);
  GetTitleRect(&title, r);
  Fill(dc, number, c.frame);
  Fill(dc, RECT{r.left + 25, r.top, r.left + 57, r.bottom - 1}, c.back);
  Fill(dc, title, c.back);
  if (IsTwoLineMode()) rulelines::HLine(dc, title.left, title.right, title.top + 31, c.frame);
  RECT both;
  UnionRect(&both, number, title);
  rulelines::HLine(dc, both.left, both.right, both.bottom, c.frame);
  rulelines::HLine(dc, both.left, both.right, both.bottom + 1, c.frame);
}

void CSkinListBase::DrawNumberCell(Dc& dc, int row, RECT r) {
  DcKeep keep(dc);
  const ListColours& c = Colours(GetColourIndex(StateOf(row)));
  const RECT cell{r.left, r.top, r.left + 25, r.bottom};
  Fill(dc, cell, c.frame);
  char text[16];
  // At least three digits: 7 shows as 007, while 1000 keeps all four. The number comes from
  // GetDisplayNumber, which a derived list can make differ from the row.
  std::snprintf(text, sizeof text, "%03d", GetDisplayNumber(row));
  RECT rc = cell;
  OffsetRect(&rc, 0, 3);
  Text(dc, text, rc, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX, c.text, c.frame);
}

void CSkinListBase::DrawTitleCell(Dc& dc, int row, RECT r) {
  DcKeep keep(dc);
  if (!m_fontRow.IsNull()) dc.SelectFont(m_fontRow);
  const int index = GetColourIndex(StateOf(row));
  const ListColours& c = Colours(index);
  std::string first, second;
  GetTitleTexts(row, &first, &second);
  RECT line1;
  GetTitleRect(&line1, r);
  const bool two = IsTwoLineMode();
  if (two) line1.bottom -= 17;
  RECT line2 = line1;
  OffsetRect(&line2, 0, 15);
  // With two lines and line1.top at 0, the first ground covers pixel rows 0 to 13, the frame line
  // is row 14, and the second ground covers 15 to 28. A single line fills 30 rows with two frame
  // rows under it.
  const int fillHeight = two ? 14 : 30;
  const int editLine = EditLineOf(row);
  // A line being edited keeps only a 2-pixel band at its top and one at its
  // bottom, 1 pixel for the first line and 2 for the second.
  auto fillLine = [&](const RECT& line, bool editing, int bottomBand) {
    if (editing) {
      Fill(dc, RECT{line.left, line.top, line.right, line.top + 2}, c.back);
      Fill(dc, RECT{line.left, line.top + fillHeight - bottomBand, line.right, line.top + fillHeight}, c.back);
    } else {
      Fill(dc, RECT{line.left, line.top, line.right, line.top + fillHeight}, c.back);
    }
  };
  fillLine(line1, editLine == 0, 1);
  const int under = two ? 1 : 2;
  Fill(dc, RECT{line1.left, line1.top + fillHeight, line1.right, line1.top + fillHeight + under}, c.frame);
  if (two) {
    fillLine(line2, editLine == 1, 2);
    Fill(dc, RECT{line2.left, line2.bottom + 2, line2.right, line2.bottom + 4}, c.frame);
  }
  const COLORREF fg = GetTextColour(index, row);
  // The first line (an album's or a disc's title) is cut at the line's end,
  // without an ellipsis; the second ends in one.
  if (editLine != 0) {
    TitleLineText(dc, first, line1, fg, c.back, 1, false);
  }
  if (two && editLine != 1) {
    TitleLineText(dc, second, line2, fg, c.back, 0);
  }
}

void CSkinListBase::DrawNumberCellAt(Dc& dc, int row, RECT r) {
  DcKeep keep(dc);
  const ListColours& c = Colours(GetColourIndex(StateOf(row)));
  const RECT cell{r.left + 25, r.top, r.left + 57, r.bottom - 1};
  // The ground is filled before the picture is looked for, so a row without one still shows a
  // clean cell.
  Fill(dc, RECT{cell.left, r.top, cell.right, r.bottom}, c.back);
  Fill(dc, RECT{cell.left, cell.bottom - 2, cell.right, cell.bottom}, c.frame);
  Bitmap picture;
  GetRowPicture(row, &picture);
  RECT size{};
  if (picture.IsNull()) {
    if (LoadDefaultPicture(row, RECT{r.left + 3, r.top + 2, r.left + 27, r.top + 26}, &size, dc,
                           &picture) < 0)
      return;
  } else {
    size = RECT{0, 0, picture.Width(), picture.Height()};
  }
  if (picture.IsNull() || size.Width() <= 0 || size.Height() <= 0) return;
  constexpr int kBox = 24;
  dc.FillSolidRect(RECT{r.left + 4, r.top + 3, r.left + 29, r.top + 28}, RGB(0, 0, 0));
  int w = kBox, h = kBox;
  // The longer side becomes 24 and the other follows in proportion: 48 x 32 gives 24 x 16, set 4
  // pixels down to sit in the middle. The minimum of 1 keeps a very flat or narrow picture from
  // vanishing through integer division.
  if (size.Width() >= size.Height()) h = std::max(1, size.Height() * kBox / size.Width());
  else w = std::max(1, size.Width() * kBox / size.Height());
  const int x = r.left + 3 + (kBox - w) / 2, y = r.top + 2 + (kBox - h) / 2;
  Dc mem = Dc::CreateCompatible(&dc);
  mem.SelectBitmap(picture);
  // HALFTONE averages the source pixels, so a large picture stays recognisable when shrunk.
  dc.SetStretchBltMode(HALFTONE);
  dc.StretchBlt(x, y, w, h, &mem, size.left, size.top, size.Width(), size.Height(), SRCCOPY);
}

// Ends with EndDraw for the whole drawing, where RedrawRow hands over one row's rectangle. Without
// a drawing context there is nothing to end.
void CSkinListBase::RedrawAllRows() {
  Dc* dc = GetDrawDC();
  if (!dc) return;
  RedrawRows(*dc);
  EndDraw(dc);
}
