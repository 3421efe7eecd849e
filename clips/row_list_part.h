#pragma once
// A painted list of fixed-height rows with a windowed scroll bar on its
// right edge. The part lays the rows out, tells which rows are visible, where
// each lies and which row a point hits; a derived list draws one row.
// Rows are numbered from 1, each is one pixel lower than the row height
// (a gap below it) and never reaches into the 16-pixel scroll bar strip.
#include <memory>

#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "skin/scroll_bar_ex.h"

class CRowListPart;

// The part's scroll bar: every step that moves it redraws the part's rows
// on its parent's context, unless the rows are being drawn already.
class CRowListScrollBar : public CScrollBarEx {
 public:
  explicit CRowListScrollBar(CRowListPart* part) : m_pPart(part) {}
  bool Step(int kind) override;

 private:
  CRowListPart* m_pPart;
};

class CRowListPart {
 public:
  static constexpr int kBarWidth = 16;

  CRowListPart();
  virtual ~CRowListPart();
  CRowListPart(const CRowListPart&) = delete;
  CRowListPart& operator=(const CRowListPart&) = delete;

  virtual void SetFocus();
  // Draws one row; rows past the row count are drawn empty.
  virtual void DrawRow(int row, plat::Dc& dc, const plat::RECT& rc);
  virtual void BeginDrawRows() {}

  bool Create(const plat::RECT& rc, plat::Window* owner, plat::COLORREF colour, int rowHeight, int rowCount);
  void SetRowCount(plat::Dc* dc, int count, bool redraw);
  void OnSize(const plat::RECT& rc, bool redraw);
  void GetVisibleRange(int* first, int* last) const;
  void SetTopRow(int row, bool redraw);
  void GetRowRect(int row, plat::RECT* rc) const;
  void DrawRows(plat::Dc& dc);
  // The visible row under the point; 0 inside the part but on no row, -1
  // outside the part.
  int HitTest(int x, int y) const;
  void GetListRect(plat::RECT* rc) const;

  int GetRowCount() const { return m_nRowCount; }
  int GetTopRow() const { return m_nTopRow; }
  int GetVisibleRows() const { return m_nVisibleRows; }
  int GetRowHeight() const { return m_nRowHeight; }
  plat::COLORREF GetColour() const { return m_crColour; }
  const plat::RECT& GetPartRect() const { return m_rcList; }
  CRowListScrollBar* GetScrollBar() const { return m_pBar.get(); }
  plat::Window* GetOwner() const { return m_pOwner; }

 private:
  void Layout(const plat::RECT& rc);
  int LargestTop() const;
  void RedrawOnOwner();

  int m_nRowCount = 0;
  int m_nTopRow = 1;
  int m_nVisibleRows = 0;
  plat::RECT m_rcList{};
  std::unique_ptr<CRowListScrollBar> m_pBar;
  plat::Window* m_pOwner = nullptr;
  plat::COLORREF m_crColour = 0;
  int m_nRowHeight = 1;
};
