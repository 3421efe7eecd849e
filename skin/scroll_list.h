#pragma once
// The window-less vertical list of equally high rows with its drawn scroll
// bar along the right edge (16 pixels). It keeps the geometry (row area,
// row height, visible rows), the total number of rows and the first
// visible row, and asks its derived class to draw each visible slot. Rows
// are numbered from 1; the bar's position is the first visible row.
//
// The owner lays the list out once (Layout), forwards its mouse, wheel and
// timer messages, and copies the back buffer to the window when it paints.
// Operations that use the bar need Layout first; the others check for it.
#include <memory>

#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "skin/draw_element.h"
#include "skin/scroll_bar.h"

class CScrollList : public CDrawElement {
 public:
  static constexpr int kBarWidth = 16;

  CScrollList(plat::Window* owner, plat::Dc* backBuffer);
  ~CScrollList() override;

  // Nothing: rows are drawn by RedrawRows.
  void Paint(plat::Dc& dc) override;
  // The visible slots from the first visible row on, through DrawRow, with
  // the bar's own list redraw suppressed meanwhile.
  virtual void RedrawRows(plat::Dc& dc);
  // One slot; called for every visible slot, also beyond the total.
  virtual void DrawRow(int row, plat::Dc& dc, plat::RECT rowRect);
  virtual void Layout(plat::RECT rc, plat::Window* owner, plat::COLORREF barColour, int rowHeight,
                      int totalRows, plat::Dc* barDc);
  // Called by RedrawRows once the first visible row is known.
  virtual void TrackEditWindow();
  // 1, or 0 without a bar.
  virtual int OnMouseWheel(plat::UINT flags, int delta, int x, int y);
  virtual void OnMouseMove(plat::UINT flags, int x, int y);
  virtual void OnLButtonDown(plat::UINT flags, int x, int y);
  virtual void OnLButtonUp(plat::UINT flags, int x, int y);
  virtual void OnTimer(plat::UINT_PTR id);

  // The caller brackets a redraw with GetDrawDC / EndDraw.
  void SetRowCount(plat::Dc& dc, int total, bool redraw);
  void SetRowHeight(int height, bool redraw);
  void Relayout(plat::RECT rc, bool redraw);
  // last may lie beyond the total (the last slot shown).
  void GetVisibleRange(int* first, int* last) const;
  // Rows outside 1 to the total change nothing (a redraw still happens).
  void ScrollTo(int row, bool redraw);
  // Scrolls the least that shows the row: a row below the visible rows
  // comes to the bottom, one above them to the top.
  void ScrollIntoView(int row, bool redraw);
  // Empty unless the row is visible; bottom is the row's last pixel line.
  void GetRowRect(int row, plat::RECT* rc) const;
  // -1 outside the row area, 0 on no row (bar, last pixel line, below the
  // rows), else the visible row.
  int HitTest(int x, int y) const;
  void RedrawBar();
  // The bar's busy mark: while set the bar ignores presses, moves,
  // releases and the wheel (the owner view shows the wait cursor). Cleared
  // when the bar is laid out anew; nothing without a bar.
  void SetBarBusy(bool on);
  bool IsBarBusy() const { return m_pBar && m_pBar->IsDisabled(); }
  void SetScrollTag(int tag);
  void StartPageRepeatUp();
  void StopPageRepeatUp();
  void StartPageRepeatDown();
  void StopPageRepeatDown();

  int GetTotalRows() const { return m_nTotal; }
  int GetFirstVisible() const { return m_nFirst; }
  int GetVisibleRows() const { return m_nVisible; }
  int GetRowHeightPx() const { return m_nRowHeight; }
  plat::RECT GetRowArea() const { return m_rcRows; }
  CListScrollBar* GetScrollBar() const { return m_pBar.get(); }
  plat::Window* GetOwnerView() const { return m_pOwnerView; }

 protected:
  // Whole rows of the height in the rectangle's height.
  int WholeRows(const plat::RECT& rc, int height) const;
  int MaxPosition() const;

  plat::Dc* m_pBarDC = nullptr;
  int m_nTotal = 0;
  int m_nFirst = 0;
  int m_nVisible = 0;
  plat::RECT m_rcRows;
  std::unique_ptr<CListScrollBar> m_pBar;
  plat::Window* m_pOwnerView = nullptr;
  plat::COLORREF m_crBar = 0;
  int m_nRowHeight = 0;
};
