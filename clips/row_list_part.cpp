/*
 * Shows a window of whole rows, numbered from 1, beside a scroll bar. The bar's position decides
 * the top row when the rows do not all fit: DrawRows copies it into m_nTopRow before painting, and
 * a step of the bar calls DrawRows in turn. Layout must run before the bar is placed, since the
 * bar's rectangle and page come from the trimmed list area.
 */
#include "clips/row_list_part.h"

using namespace plat;

bool CRowListScrollBar::Step(int kind) {
  const int before = GetPos();
  const bool stepped = CScrollBarEx::Step(kind);
  // The busy mark that DrawRows sets while painting keeps a step from starting a second painting
  // inside the first.
  if (GetPos() != before && !IsBusy() && GetSafeHwnd()) {
    ClientDc dc(GetParent(GetSafeHwnd()));
    m_pPart->DrawRows(dc);
  }
  return stepped && GetPos() != before;
}

CRowListPart::CRowListPart() = default;

CRowListPart::~CRowListPart() {
  if (m_pBar) m_pBar->DestroyWindow();
}

void CRowListPart::SetFocus() {
  if (m_pBar && m_pBar->GetSafeHwnd()) plat::SetFocus(m_pBar->GetSafeHwnd());
}

void CRowListPart::DrawRow(int, Dc&, const RECT&) {}

int CRowListPart::LargestTop() const {
  // The top row that puts the last row at the bottom: 10 rows with 4 visible give 7, showing 7 to
  // 10.
  return m_nRowCount > m_nVisibleRows ? m_nRowCount - m_nVisibleRows + 1 : 1;
}

void CRowListPart::Layout(const RECT& rc) {
  m_rcList = rc;
  // Only whole rows count: a height of 100 with rows of 30 gives 3 rows, and the bottom moves up
  // to 90 below the top.
  const int rows = (rc.bottom - rc.top) / m_nRowHeight;
  m_rcList.bottom = rc.top + m_nRowHeight * (rows < 0 ? 0 : rows);
  m_nVisibleRows = rows < 0 ? 0 : rows;
}

bool CRowListPart::Create(const RECT& rc, Window* owner, COLORREF colour, int rowHeight, int rowCount) {
  m_pOwner = owner;
  m_crColour = colour;
  // At least 1, because Layout divides by it.
  m_nRowHeight = rowHeight > 0 ? rowHeight : 1;
  m_nRowCount = rowCount;
  Layout(rc);
  m_nTopRow = 1;
  m_pBar = std::make_unique<CRowListScrollBar>(this);
  const RECT bar{m_rcList.right - 12, m_rcList.top, m_rcList.right + 4, m_rcList.bottom};
  const bool made = m_pBar->Create(bar, owner, colour, 0);
  m_pBar->SetMax(LargestTop());
  m_pBar->SetRange(1, m_nRowCount, false);
  m_pBar->SetPage(m_nVisibleRows);
  m_pBar->SetPos(1, false);
  return made;
}

void CRowListPart::SetRowCount(Dc* dc, int count, bool redraw) {
  m_nRowCount = count;
  if (m_pBar) {
    m_pBar->SetMax(LargestTop());
    m_pBar->SetRange(1, count, false);
    m_pBar->SetPage(m_nVisibleRows);
  }
  // A shorter list pulls the top row back: with 4 visible and the top at 7, a cut from 10 rows to
  // 5 makes it 2.
  if (m_nTopRow > LargestTop()) m_nTopRow = LargestTop();
  if (redraw && dc) DrawRows(*dc);
}

void CRowListPart::OnSize(const RECT& rc, bool redraw) {
  Layout(rc);
  if (m_nTopRow > LargestTop()) m_nTopRow = LargestTop();
  if (m_pBar) {
    m_pBar->SetMax(LargestTop());
    m_pBar->SetBarRect(RECT{m_rcList.right - 12, m_rcList.top, m_rcList.right + 4, m_rcList.bottom}, redraw);
    m_pBar->SetPage(m_nVisibleRows);
  }
  if (redraw) RedrawOnOwner();
}

void CRowListPart::GetVisibleRange(int* first, int* last) const {
  *first = m_nTopRow;
  *last = m_nTopRow + m_nVisibleRows - 1;
}

void CRowListPart::SetTopRow(int row, bool redraw) {
  // A row outside the list leaves the position as it was, but the redraw below still happens.
  if (row > 0 && row <= m_nRowCount) {
    m_nTopRow = row;
    if (m_pBar) m_pBar->SetPos(row, redraw);
  }
  if (redraw) RedrawOnOwner();
}

void CRowListPart::GetRowRect(int row, RECT* rc) const {
  if (row < m_nTopRow || row > m_nTopRow + m_nVisibleRows - 1) {
    SetRectEmpty(rc);
    return;
  }
  // The rectangle stops one pixel short of the next row, leaving a line between rows that belongs
  // to neither.
  const int top = m_rcList.top + (row - m_nTopRow) * m_nRowHeight;
  *rc = RECT{m_rcList.left, top, m_rcList.right - kBarWidth, top + m_nRowHeight - 1};
}

void CRowListPart::DrawRows(Dc& dc) {
  if (m_nVisibleRows < m_nRowCount) {
    if (m_pBar) m_nTopRow = m_pBar->GetPos();
  } else {
    m_nTopRow = 1;
    if (m_pBar) m_pBar->SetPos(1, true);
  }
  BeginDrawRows();
  if (m_pBar) m_pBar->SetBusy(true);
  // Runs over the visible places, not the existing rows: with 3 rows and 5 places DrawRow is also
  // called for 4 and 5, so an override must cope with numbers above the row count.
  for (int row = m_nTopRow; row <= m_nTopRow + m_nVisibleRows - 1; ++row) {
    RECT rc;
    GetRowRect(row, &rc);
    DrawRow(row, dc, rc);
  }
  if (m_pBar) m_pBar->SetBusy(false);
}

// Gives -1 outside the list and 0 inside it but on no row, such as the line between two rows or
// the strip kept for the bar. A place below the last row still gives its number, which can exceed
// the row count.
int CRowListPart::HitTest(int x, int y) const {
  if (!PtInRect(m_rcList, POINT{x, y})) return -1;
  for (int row = m_nTopRow; row <= m_nTopRow + m_nVisibleRows - 1; ++row) {
    RECT rc;
    GetRowRect(row, &rc);
    if (PtInRect(rc, POINT{x, y})) return row;
  }
  return 0;
}

void CRowListPart::GetListRect(RECT* rc) const {
  *rc = m_rcList;
  rc->right -= kBarWidth;
}

void CRowListPart::RedrawOnOwner() {
  if (!m_pOwner || !m_pOwner->GetSafeHwnd()) return;
  ClientDc dc(m_pOwner->GetSafeHwnd());
  DrawRows(dc);
}
