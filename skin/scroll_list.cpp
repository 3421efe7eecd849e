/*
 * Shows a window of whole rows over a longer list and keeps it in step with a scroll bar object.
 * Layout creates or reuses the bar and must come before scrolling can work; later size changes go
 * through Relayout. While there are more rows than fit, the bar's position is the authority:
 * RedrawRows copies it into m_nFirst before it draws the slots, and ScrollTo therefore writes
 * both. Mouse, wheel and timer input is passed straight to the bar.
 */
#include "skin/scroll_list.h"

using namespace plat;

CScrollList::CScrollList(Window* owner, Dc* backBuffer) : CDrawElement(owner, backBuffer) {}

CScrollList::~CScrollList() = default;

void CScrollList::Paint(Dc&) {}

void CScrollList::DrawRow(int, Dc&, RECT) {}

void CScrollList::TrackEditWindow() {}

// The part row left over is dropped: 205 pixels at height 20 give 10 rows. A height of 0 would
// otherwise divide by zero.
int CScrollList::WholeRows(const RECT& rc, int height) const {
  if (height <= 0 || rc.bottom <= rc.top) return 0;
  return (rc.bottom - rc.top) / height;
}

// The first row at which the last page is full: 50 rows with 10 visible give 41, which shows 41 to
// 50.
int CScrollList::MaxPosition() const { return m_nTotal < m_nVisible ? 1 : m_nTotal - m_nVisible + 1; }

void CScrollList::Layout(RECT rc, Window* owner, COLORREF barColour, int rowHeight, int totalRows,
                         Dc* barDc) {
  m_rcRows = rc;
  m_nRowHeight = rowHeight;
  m_nVisible = WholeRows(rc, rowHeight);
  // The area ends with the last whole row, and the bar below takes the same bottom edge, so both
  // stay equally high.
  m_rcRows.bottom = rc.top + rowHeight * m_nVisible;
  m_nFirst = 1;
  m_nTotal = totalRows;
  m_pOwnerView = owner;
  m_crBar = barColour;
  m_pBarDC = barDc;
  const RECT bar{m_rcRows.right - kBarWidth, m_rcRows.top, m_rcRows.right, m_rcRows.bottom};
  // A second Layout keeps the existing bar object and only initialises it again.
  if (!m_pBar) m_pBar = std::make_unique<CListScrollBar>(this, owner, barDc);
  m_pBar->Init(bar, owner, barColour, 0);
  // Page and maximum first, so that the bar is drawn with its real thumb.
  m_pBar->SetPage(m_nVisible);
  m_pBar->SetMax(MaxPosition());
  m_pBar->SetRange(m_nFirst, m_nFirst + totalRows - 1, true);
  m_pBar->SetPos(m_nFirst, true);
  m_pBar->SetListRect(m_rcRows);
}

void CScrollList::RedrawRows(Dc& dc) {
  if (!m_pBar) return;
  // Equal counts also take the other branch: a list that just fits has nothing to scroll and
  // starts at row 1.
  if (m_nVisible < m_nTotal) {
    m_nFirst = m_pBar->GetPos();
  } else {
    m_nFirst = 1;
    // The bar looks the same at the position it has.
    m_pBar->SetPos(1, m_pBar->GetPos() != 1);
  }
  TrackEditWindow();
  m_pBar->SetSuppress(true);
  for (int slot = m_nFirst; slot < m_nFirst + m_nVisible; ++slot) {
    RECT rc;
    GetRowRect(slot, &rc);
    // A row beside what may be drawn (a paint of another part) is left
    // alone; its glyphs and its line may reach a pixel past its rectangle.
    if (!dc.RectVisible(RECT{rc.left, rc.top - 1, rc.right, rc.bottom + 2})) continue;
    DrawRow(slot, dc, rc);
  }
  m_pBar->SetSuppress(false);
}

void CScrollList::SetRowCount(Dc& dc, int total, bool redraw) {
  // Stored before the check for a bar, because MaxPosition below reads it and a list without a bar
  // still keeps its count.
  m_nTotal = total;
  if (!m_pBar) return;
  m_pBar->SetMax(MaxPosition());
  m_pBar->SetRange(1, total, redraw);
  m_pBar->SetPage(m_nVisible);
  if (redraw) RedrawRows(dc);
}

// Works from the row area already cut to whole rows: 200 pixels at height 30 leave 6 rows and 180
// pixels. Relayout with a larger rectangle makes the area grow again.
void CScrollList::SetRowHeight(int height, bool redraw) {
  m_nRowHeight = height;
  RECT rc = m_rcRows;
  rc.bottom = rc.top + height * WholeRows(rc, height);
  Relayout(rc, redraw);
}

// The first visible row is not touched here; the redraw takes it from the bar.
void CScrollList::Relayout(RECT rc, bool redraw) {
  m_nVisible = WholeRows(rc, m_nRowHeight);
  m_rcRows = rc;
  m_rcRows.bottom = rc.top + m_nRowHeight * m_nVisible;
  if (!m_pBar) return;
  m_pBar->SetListRect(m_rcRows);
  m_pBar->SetMax(MaxPosition());
  m_pBar->SetBarRect(RECT{m_rcRows.right - kBarWidth, m_rcRows.top, m_rcRows.right, m_rcRows.bottom},
                     redraw);
  m_pBar->SetPage(m_nVisible);
  if (redraw) {
    Dc* dc = GetDrawDC();
    // Without a device context the new geometry still holds and just the drawing is left out.
    // EndDraw pairs with a context that was obtained.
    if (!dc) return;
    RedrawRows(*dc);
    EndDraw(dc);
  }
}

void CScrollList::GetVisibleRange(int* first, int* last) const {
  if (first) *first = m_nFirst;
  if (last) *last = m_nFirst + m_nVisible - 1;
}

// The row is checked against the total, not against MaxPosition. With a redraw, m_nFirst is then
// read back from the bar, so the bar has the last word near the end of the list.
void CScrollList::ScrollTo(int row, bool redraw) {
  if (row >= 1 && row <= m_nTotal) {
    m_nFirst = row;
    if (m_pBar) m_pBar->SetPos(row, redraw);
  }
  if (redraw && m_pBar) {
    Dc* dc = GetDrawDC();
    if (!dc) return;
    RedrawRows(*dc);
    EndDraw(dc);
  }
}

// With rows 1 to 10 visible, row 15 scrolls to 6 and shows 6 to 15. A row already visible causes
// no redraw, even when one is asked for.
void CScrollList::ScrollIntoView(int row, bool redraw) {
  int first = 0, last = 0;
  GetVisibleRange(&first, &last);
  if (row > last) ScrollTo(row - m_nVisible + 1, redraw);
  else if (row < first) ScrollTo(row, redraw);
}

void CScrollList::GetRowRect(int row, RECT* rc) const {
  if (!rc) return;
  if (row < m_nFirst || row >= m_nFirst + m_nVisible) {
    *rc = RECT{};
    return;
  }
  rc->left = m_rcRows.left;
  rc->top = m_rcRows.top + (row - m_nFirst) * m_nRowHeight;
  rc->right = m_rcRows.right - kBarWidth;
  rc->bottom = rc->top + m_nRowHeight - 1;
}

int CScrollList::HitTest(int x, int y) const {
  const POINT p{x, y};
  if (!PtInRect(m_rcRows, p)) return -1;
  // The loop covers slots, not rows: with 3 rows in 10 slots, a point in the seventh slot still
  // returns 7.
  for (int slot = m_nFirst; slot < m_nFirst + m_nVisible; ++slot) {
    RECT rc;
    GetRowRect(slot, &rc);
    if (PtInRect(rc, p)) return slot;
  }
  return 0;
}

void CScrollList::RedrawBar() {
  if (m_pBar) m_pBar->Redraw(4);
}

void CScrollList::SetBarBusy(bool on) {
  if (!m_pBar) return;
  // A press in progress ends first, since the busy bar ignores the release that would end it.
  if (on) m_pBar->EndPress();
  m_pBar->SetDisabled(on);
}

void CScrollList::SetScrollTag(int tag) {
  if (m_pBar) m_pBar->SetTag(tag);
}

void CScrollList::StartPageRepeatUp() {
  if (m_pBar) m_pBar->StartPageRepeatUp();
}
void CScrollList::StopPageRepeatUp() {
  if (m_pBar) m_pBar->StopPageRepeatUp();
}
void CScrollList::StartPageRepeatDown() {
  if (m_pBar) m_pBar->StartPageRepeatDown();
}
void CScrollList::StopPageRepeatDown() {
  if (m_pBar) m_pBar->StopPageRepeatDown();
}

// The result says that a bar was there to take the wheel, not that the list moved.
int CScrollList::OnMouseWheel(UINT flags, int delta, int x, int y) {
  if (!m_pBar) return 0;
  m_pBar->OnMouseWheel(flags, delta, x, y);
  return 1;
}

void CScrollList::OnMouseMove(UINT flags, int x, int y) {
  if (m_pBar) m_pBar->OnMouseMove(flags, x, y);
}

void CScrollList::OnLButtonDown(UINT flags, int x, int y) {
  if (m_pBar) m_pBar->OnLButtonDown(flags, x, y);
}

void CScrollList::OnLButtonUp(UINT flags, int x, int y) {
  if (m_pBar) m_pBar->OnLButtonUp(flags, x, y);
}

void CScrollList::OnTimer(UINT_PTR id) {
  if (m_pBar) m_pBar->OnTimer(id);
}
