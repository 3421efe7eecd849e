#pragma once
// The drop marker of a source list while something is dragged over it: a
// line of one pixel in 0x4080FF under the row that a drop would follow
// (under the previous row when the point is in a row's upper half), drawn
// at once, and the owner view's auto-scroll timers at the list's edges
// (4096 up, 8192 down, 500 ms; elsewhere both killed and command 40
// posted to the owner).
#include "platform/ui/window.h"

class CSkinListBase;

class CDropMarker {
 public:
  // The point is in the owner's client coordinates; a point outside the
  // list takes the marker away ((-1, -1) without stopping the timers).
  void Draw(CSkinListBase& list, int x, int y);
  // The auto-scroll timers: the marker row follows the scroll and is drawn
  // again at the cursor. False for other ids.
  bool OnTimer(CSkinListBase& list, plat::UINT_PTR id);
  void Reset() { m_row = -1; }
  int Row() const { return m_row; }

 private:
  void DrawLine(CSkinListBase& list, int row, plat::COLORREF colour) const;
  int m_row = -1;
};

// The row a drop at the point lands on: with halfRow, a point below the
// middle of a row above the dragged row moves it one down, a point above
// the middle of a row below the dragged row one up; clamped to 1..rows;
// 0 on the scroll bar or outside.
int DropTargetRow(const CSkinListBase& list, int x, int y, int halfRow, int dragged);
