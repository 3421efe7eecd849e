/*
 * Draws rows of text under a header row and turns mouse and key messages into selection and column
 * width changes. Row texts come from rows_ or, while source_ is set, from the source alone;
 * GetItemCount and GetItemText hide which one it is. top_ is the first row drawn, and RowRect,
 * HitTest and Paint all measure from it with the same RowHeight, so a change to one must be made
 * in the others. Changes only invalidate the window, and the drawing itself waits for WM_PAINT.
 */
#include "platform/ui/list_view.h"

#include <algorithm>
#include <cstdlib>

namespace plat {
namespace {
constexpr int kCellPad = 4;
constexpr COLORREF kHeaderFace = RGB(72, 80, 140);
constexpr COLORREF kHeaderText = RGB(230, 230, 230);
constexpr COLORREF kSelectedFace = RGB(40, 48, 110);
constexpr int kEdgeGrip = 3;  // pixels either side of a heading's edge that take a drag
}  // namespace

bool ListView::Create(DWORD style, const RECT& rc, HWND parent, UINT id) {
  return CreateEx(0, "", style | WS_CHILD, rc.left, rc.top, rc.Width(), rc.Height(), parent, id);
}

int ListView::InsertColumn(int column, const std::string& heading, int width) {
  column = std::clamp(column, 0, GetColumnCount());
  columns_.insert(columns_.begin() + column, Column{heading, width});
  // Stored rows get an empty cell at the same index, so later texts stay under their own headings:
  // a column put in at 1 turns {"a", "b"} into {"a", "", "b"}.
  for (auto& row : rows_) row.insert(row.begin() + std::min<int>(column, static_cast<int>(row.size())), "");
  InvalidateRect(this, nullptr, false);
  return column;
}

int ListView::GetColumnWidth(int column) const {
  return column >= 0 && column < GetColumnCount() ? columns_[static_cast<std::size_t>(column)].width : 0;
}

int ListView::ColumnEdgeAt(POINT pt) const {
  if (pt.y < 0 || pt.y >= RowHeight()) return -1;
  int x = 0;
  for (int c = 0; c < GetColumnCount(); ++c) {
    x += columns_[static_cast<std::size_t>(c)].width;
    // With widths 100 and 50 the edges lie at 100 and 150, so x from 97 to 103 gives column 0.
    // Where the bands of very narrow columns overlap, the leftmost column wins.
    if (pt.x >= x - kEdgeGrip && pt.x <= x + kEdgeGrip) return c;
  }
  return -1;
}

int ListView::InsertItem(const std::string& text) {
  if (source_ != nullptr) return -1;
  // One cell even when there are no columns yet, so that row[0] exists.
  std::vector<std::string> row(std::max<std::size_t>(columns_.size(), 1));
  row[0] = text;
  rows_.push_back(std::move(row));
  InvalidateRect(this, nullptr, false);
  return GetItemCount() - 1;
}

bool ListView::SetItemText(int item, int column, const std::string& text) {
  if (source_ != nullptr || item < 0 || item >= GetItemCount() || column < 0) return false;
  auto& row = rows_[static_cast<std::size_t>(item)];
  if (column >= static_cast<int>(row.size())) row.resize(static_cast<std::size_t>(column) + 1);
  row[static_cast<std::size_t>(column)] = text;
  InvalidateRect(this, nullptr, false);
  return true;
}

std::string ListView::GetItemText(int item, int column) const {
  if (item < 0 || item >= GetItemCount() || column < 0) return {};
  if (source_ != nullptr) return std::string(source_->ItemText(item, column));
  const auto& row = rows_[static_cast<std::size_t>(item)];
  return column < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(column)] : std::string();
}

void ListView::DeleteAllItems() {
  rows_.clear();
  source_ = nullptr;
  // Cleared without LVN_ITEMCHANGED, unlike SelectItem(-1). The columns stay.
  selected_ = -1;
  top_ = 0;
  InvalidateRect(this, nullptr, false);
}

void ListView::SetItems(std::vector<std::vector<std::string>> rows) {
  const std::size_t columns = std::max<std::size_t>(columns_.size(), 1);
  for (auto& row : rows)
    if (row.size() < columns) row.resize(columns);
  rows_ = std::move(rows);
  source_ = nullptr;
  selected_ = -1;
  top_ = 0;
  InvalidateRect(this, nullptr, false);
}

std::vector<std::vector<std::string>> ListView::TakeItems() {
  std::vector<std::vector<std::string>> rows = std::move(rows_);
  // Clears the moved-from vector, whose state is otherwise unspecified, and resets selection and
  // scroll.
  DeleteAllItems();
  return rows;
}

void ListView::SetItemSource(const ListItemSource* source) {
  DeleteAllItems();
  // Set after DeleteAllItems, which would null it again.
  source_ = source;
}

void ListView::SelectItem(int item) {
  if (item < -1 || item >= GetItemCount()) return;
  if (item == selected_) return;
  selected_ = item;
  if (item >= 0) EnsureVisible(item);
  InvalidateRect(this, nullptr, false);
  // Sent last, so a parent that asks for the selection in its handler gets the new row. Selecting
  // the same row again returns above and sends nothing.
  Notify(LVN_ITEMCHANGED);
}

void ListView::SetColors(COLORREF background, COLORREF textBackground, COLORREF text) {
  background_ = background;
  textBackground_ = textBackground;
  text_ = text;
  InvalidateRect(this, nullptr, false);
}

// lfHeight is negative when it gives the character height, hence the abs: -12 makes rows of 16
// pixels.
int ListView::RowHeight() const { return std::abs(GetFont().GetLogFont().lfHeight) + kCellPad; }

RECT ListView::RowRect(int item) const {
  RECT rc;
  GetClientRect(const_cast<ListView*>(this), &rc);
  const int h = RowHeight();
  const int top = h + (item - top_) * h;  // below the header row
  return RECT{rc.left, top, rc.right, top + h};
}

int ListView::VisibleRows() const {
  RECT rc;
  GetClientRect(const_cast<ListView*>(this), &rc);
  // Counts whole rows below the header and never less than one: a height of 100 with rows of 16
  // gives (100 - 16) / 16 = 5.
  return std::max(1, (rc.Height() - RowHeight()) / RowHeight());
}

void ListView::EnsureVisible(int item) {
  if (item < top_) top_ = item;
  else if (item >= top_ + VisibleRows()) top_ = item - VisibleRows() + 1;
}

int ListView::HitTest(POINT pt) const {
  const int h = RowHeight();
  if (pt.y < h) return -1;
  const int item = top_ + (pt.y - h) / h;
  return item < GetItemCount() ? item : -1;
}

void ListView::Paint() {
  PaintDc dc(this);
  RECT rc;
  GetClientRect(this, &rc);
  dc.FillSolidRect(rc, background_);
  dc.SelectFont(GetFont());
  dc.SetBkMode(TRANSPARENT);
  const int h = RowHeight();
  int x = 0;
  for (const Column& c : columns_) {
    RECT cell{x, 0, x + c.width, h};
    dc.FillSolidRect(cell, kHeaderFace);
    dc.FillSolidRect(cell.right - 1, 0, 1, h, background_);
    dc.SetTextColor(kHeaderText);
    RECT text{cell.left + kCellPad, cell.top, cell.right - kCellPad, cell.bottom};
    dc.DrawText(c.heading, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    x += c.width;
  }
  for (int i = top_; i < GetItemCount() && i < top_ + VisibleRows(); ++i) {
    const RECT row = RowRect(i);
    if (i == selected_) dc.FillSolidRect(row, kSelectedFace);
    x = 0;
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      RECT cell{x + kCellPad, row.top, x + columns_[c].width - kCellPad, row.bottom};
      // Filled column by column, so the space right of the last column keeps background_; a
      // selected row is filled across the whole width instead.
      if (i != selected_) dc.FillSolidRect(RECT{x, row.top, x + columns_[c].width, row.bottom}, textBackground_);
      dc.SetTextColor(text_);
      dc.DrawText(GetItemText(i, static_cast<int>(c)), &cell, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      x += columns_[c].width;
    }
  }
}

LRESULT ListView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_GETDLGCODE:
      // Without this a dialog would take the arrow keys to move the focus between its controls.
      return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN: {
      SetFocus(GetSafeHwnd());
      const POINT pt = PointFromLParam(lParam);
      if (const int edge = ColumnEdgeAt(pt); edge >= 0) {
        sizing_ = edge;
        // Keeps the press's distance from the edge so the edge does not jump: a first column 100
        // wide pressed at x 98 stores -2, and a move to 148 makes it 150 wide.
        sizingFrom_ = pt.x - columns_[static_cast<std::size_t>(edge)].width;
        SetCapture(GetSafeHwnd());
        return 0;
      }
      const int item = HitTest(pt);
      if (item >= 0) SelectItem(item);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (sizing_ >= 0 && sizing_ < GetColumnCount()) {
        const int width = std::max(kMinColumnWidth, PointFromLParam(lParam).x - sizingFrom_);
        if (width != columns_[static_cast<std::size_t>(sizing_)].width) {
          columns_[static_cast<std::size_t>(sizing_)].width = width;
          InvalidateRect(this, nullptr, false);
        }
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      if (sizing_ >= 0) {
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back here; that message
        // then finds no drag to end. When the capture was lost to another window there is nothing
        // to release.
        sizing_ = -1;
        if (msg == WM_LBUTTONUP && GetCapture() == GetSafeHwnd()) ReleaseCapture();
      }
      return 0;
    case WM_SETCURSOR: {
      POINT pt;
      GetCursorPos(&pt);
      ScreenToClient(GetSafeHwnd(), &pt);
      if (sizing_ >= 0 || ColumnEdgeAt(pt) >= 0) {
        SetCursor(LoadCursor(IDC_SIZEWE));
        return 1;
      }
      return Control::WindowProc(msg, wParam, lParam);
    }
    case WM_KEYDOWN:
      // The first and last rows stop the movement. With no row selected, Down reaches row 0
      // through selected_ + 1, and the last branch lets Up start there too.
      if (static_cast<int>(wParam) == VK_UP && selected_ > 0) SelectItem(selected_ - 1);
      else if (static_cast<int>(wParam) == VK_DOWN && selected_ + 1 < GetItemCount()) SelectItem(selected_ + 1);
      else if ((static_cast<int>(wParam) == VK_UP || static_cast<int>(wParam) == VK_DOWN) && selected_ < 0 &&
               GetItemCount() > 0)
        SelectItem(0);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(this, nullptr, false);
      return 0;
    default:
      return Control::WindowProc(msg, wParam, lParam);
  }
}

}  // namespace plat
