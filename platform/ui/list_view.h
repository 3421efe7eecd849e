#pragma once
// A report-style list control: a header row of columns and one row of
// texts per item, drawn by the layer. One row at most is selected (the
// whole row shows it); a left press selects the row under it, Up and Down
// move the selection and keep it in view. A column's width is dragged by
// the right edge of its heading (the sizing cursor shows over it). The parent hears LVN_ITEMCHANGED
// through WM_COMMAND (code in the high word) when the selection changes.
// Texts are bytes of the program's code page.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/gdi.h"

namespace plat {

constexpr WORD LVN_ITEMCHANGED = 0x0701;

// Rows whose texts their owner keeps, asked for cell by cell as the list
// draws them, so that a list of many rows holds no text of its own.
class ListItemSource {
 public:
  virtual int ItemCount() const = 0;
  // The text of a cell; empty for a column the row has no text in.
  virtual std::string_view ItemText(int item, int column) const = 0;

 protected:
  ~ListItemSource() = default;
};

class ListView : public Control {
 public:
  bool Create(DWORD style, const RECT& rc, HWND parent, UINT id);

  int InsertColumn(int column, const std::string& heading, int width);
  int GetColumnCount() const { return static_cast<int>(columns_.size()); }
  int GetColumnWidth(int column) const;
  // The column whose heading's right edge lies under a client point (a few
  // pixels either side), -1 for none.
  int ColumnEdgeAt(POINT pt) const;
  static constexpr int kMinColumnWidth = 8;
  // Appends a row with the first column's text; 0-based index.
  int InsertItem(const std::string& text);
  bool SetItemText(int item, int column, const std::string& text);
  std::string GetItemText(int item, int column) const;
  int GetItemCount() const { return source_ != nullptr ? source_->ItemCount() : static_cast<int>(rows_.size()); }
  void DeleteAllItems();
  // Every row at once, in place of the rows there were: row i's texts by
  // column (a row shorter than the columns is filled with empty texts), no
  // row selected, the first row on top; one repaint for them all.
  void SetItems(std::vector<std::vector<std::string>> rows);
  // Takes every row's texts out of the list, which is left empty.
  std::vector<std::vector<std::string>> TakeItems();
  // The rows are the source's (null: none), in place of the rows there
  // were, as with SetItems; again after the source's rows changed. The
  // source outlives its use; InsertItem and SetItemText do nothing while
  // it is set, and DeleteAllItems and SetItems let it go.
  void SetItemSource(const ListItemSource* source);

  // -1 when no row is selected.
  int GetSelectedItem() const { return selected_; }
  void SelectItem(int item);  // -1 clears the selection

  void SetColors(COLORREF background, COLORREF textBackground, COLORREF text);
  // Row geometry, in client coordinates.
  int RowHeight() const;
  RECT RowRect(int item) const;
  // The row under a client point, -1 for none.
  int HitTest(POINT pt) const;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Column {
    std::string heading;
    int width;
  };
  void Paint();
  int VisibleRows() const;
  void EnsureVisible(int item);

  std::vector<Column> columns_;
  int sizing_ = -1;      // the column whose edge is dragged
  int sizingFrom_ = 0;   // the press's x less the column's width then
  std::vector<std::vector<std::string>> rows_;
  const ListItemSource* source_ = nullptr;
  int selected_ = -1;
  int top_ = 0;
  COLORREF background_ = RGB(255, 255, 255);
  COLORREF textBackground_ = RGB(255, 255, 255);
  COLORREF text_ = RGB(0, 0, 0);
};

}  // namespace plat
