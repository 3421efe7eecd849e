/*
 * Turns a drag position over a source list into an insertion line, auto-scroll timers and a drop
 * row. Each Draw first paints the old line over, then finds the new row and draws there, so m_row
 * has to keep naming the line now on screen. It is -1 while there is none and 0 for the place
 * above row 1. OnTimer moves m_row in step with the list's own scrolling and goes back through
 * Draw when the cursor is inside the list. DropTargetRow uses none of this state; it works from
 * the list alone.
 */
#include "panes/drop_marker.h"

#include <algorithm>

#include "panes/source_list.h"
#include "skin/skin_list.h"

using namespace plat;

namespace {

bool InList(const CSkinListBase& list, int x, int y) {
  const RECT rc = list.GetListRect();
  return x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
}

// The row at a height of the list, also below the last row; 0 when the list
// has no rows.
int RowAt(const CSkinListBase& list, int y) {
  const int height = list.GetRowHeightPx();
  if (height <= 0 || list.GetRowCount() <= 0) return 0;
  // With rows 16 pixels high, first visible row 5 and a point 40 pixels below the top of the row
  // area, this gives 5 + 40 / 16 = 7. A point above the row area counts as the first visible row.
  const int row = list.GetFirstVisible() + std::max(0, y - list.GetRowArea().top) / height;
  return std::clamp(row, 1, list.GetRowCount());
}

void PostToOwner(const CSkinListBase& list, UINT msg, WPARAM wp) {
  if (Window* owner = list.GetOwnerView()) PostMessage(owner->GetSafeHwnd(), msg, wp, 0);
}

void StopScrolling(const CSkinListBase& list) {
  if (Window* owner = list.GetOwnerView()) {
    KillTimer(owner->GetSafeHwnd(), kTimerDragUp);
    KillTimer(owner->GetSafeHwnd(), kTimerDragDown);
  }
  PostToOwner(list, WM_COMMAND, kCmdDragScrollStop);
}

}  // namespace

void CDropMarker::DrawLine(CSkinListBase& list, int row, COLORREF colour) const {
  const int first = list.GetFirstVisible();
  const RECT area = list.GetRowArea();
  int y;
  // The row just above the first visible one is scrolled out or is row 0, so its line goes on the
  // pixel above the row area.
  if (row == first - 1) {
    y = area.top - 1;
  } else {
    RECT rc;
    list.GetRowRect(row, &rc);
    if (IsRectEmpty(rc)) return;
    y = rc.bottom;
  }
  RECT top;
  list.GetRowRect(first, &top);
  const int right = IsRectEmpty(top) ? area.right - CScrollList::kBarWidth : top.right;
  const RECT line{area.left, y, right - 7, y + 1};
  Dc* dc = list.GetDrawDC();
  if (dc == nullptr) return;
  dc->FillSolidRect(line, colour);
  list.EndDrawRect(dc, line);
}

void CDropMarker::Draw(CSkinListBase& list, int x, int y) {
  const bool inside = InList(list, x, y);
  if (m_row >= 0) {
    const bool onRow = m_row >= list.GetFirstVisible() && m_row <= list.GetRowCount();
    // A row outside the visible start or the row count, such as row 0, is painted over in the
    // frame colour of state 0.
    const int state = onRow ? list.GetRowState(m_row) & 0xFFFF : 0;
    DrawLine(list, m_row, CSkinListBase::kColours[list.GetColourIndex(state) % CSkinListBase::kColourCount].frame);
  }
  if (!inside) {
    m_row = -1;
    if (x != -1 || y != -1) StopScrolling(list);
    return;
  }
  int row = RowAt(list, y);
  RECT rc;
  list.GetRowRect(row, &rc);
  // For a row from 100 to 120, y = 109 puts the line under the previous row and y = 110 under this
  // one. In row 1 the upper half gives 0.
  if (!IsRectEmpty(rc) && y < rc.top + (rc.bottom - rc.top) / 2) --row;
  m_row = row;
  DrawLine(list, m_row, kDropMarkerColour);
  int firstVisible = 0, lastVisible = 0;
  list.GetVisibleRange(&firstVisible, &lastVisible);
  Window* owner = list.GetOwnerView();
  // Scrolling starts only at an edge with more rows beyond it; row 0 has nothing above it and
  // falls through to the stop.
  if (m_row == lastVisible && m_row < list.GetRowCount()) {
    if (owner != nullptr) SetTimer(owner->GetSafeHwnd(), kTimerDragDown, kDragScrollMs);
  } else if (m_row < firstVisible && m_row > 0) {
    if (owner != nullptr) SetTimer(owner->GetSafeHwnd(), kTimerDragUp, kDragScrollMs);
  } else {
    StopScrolling(list);
  }
}

bool CDropMarker::OnTimer(CSkinListBase& list, UINT_PTR id) {
  if (id != kTimerDragUp && id != kTimerDragDown) return false;
  if (id == kTimerDragUp && m_row >= list.GetFirstVisible()) --m_row;
  if (id == kTimerDragDown && m_row < list.GetRowCount()) ++m_row;
  // The qualified call runs CScrollList's own handler even where the list overrides OnTimer.
  list.CScrollList::OnTimer(id);
  POINT p{};
  if (Window* owner = list.GetOwnerView(); owner != nullptr && GetCursorPos(&p)) {
    ScreenToClient(owner->GetSafeHwnd(), &p);
    if (InList(list, p.x, p.y)) Draw(list, p.x, p.y);
  }
  return true;
}

int DropTargetRow(const CSkinListBase& list, int x, int y, int halfRow, int dragged) {
  const int hit = list.HitTest(x, y);
  if (hit < 0 || list.GetRowCount() <= 0) return 0;
  const RECT area = list.GetRowArea();
  if (x >= area.right - CScrollList::kBarWidth) return 0;
  // A hit of 0 is inside the list but on no row, and counts as the last row.
  int row = hit == 0 ? list.GetRowCount() : hit;
  // Dragging row 5 over row 3 at 100 to 120 gives 4 for y = 115 and 3 for y = 105.
  if (halfRow && hit > 0) {
    RECT rc;
    list.GetRowRect(row, &rc);
    const int middle = rc.top + (rc.bottom - rc.top) / 2;
    // The middle line itself belongs to the upper half.
    if (y > middle && row < dragged) ++row;
    else if (y <= middle && row > dragged) --row;
  }
  return std::clamp(row, 1, list.GetRowCount());
}
