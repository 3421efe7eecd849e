#pragma once
// The two views of the timer window: one row per timer program with its
// ON/OFF mark, times and source (the record list also its repeat mode,
// weekdays, recording deck and mode). A click on a stored program's mark
// switches it on or off through the unit; a click selects the row; a double
// click right of the number cell opens the program's dialog.
//
// The two are twins: CTimerListView holds what they share, each derived
// view its program numbers, cells, mark zone and click rule.
//
// User-interface thread only.
#include <string>
#include <vector>

#include "platform/core/docview.h"
#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "skin/skin_button.h"
#include "timer/timer_records.h"

class CTimerWin;

class CTimerListView : public plat::Window, public plat::CView {
 public:
  static constexpr int kRowHeight = 18;
  static constexpr int kMarkGlyphSelected = 49;
  static constexpr int kMarkGlyphNormal = 50;
  static constexpr plat::RECT kNumberCell{5, 1, 34, 18};
  static constexpr int kRowAreaLeft = 34;
  // Windows colour values (0xBBGGRR).
  static constexpr plat::COLORREF kNumberColour = 0xAA6E68;
  static constexpr plat::COLORREF kRowColour = 0x954135;
  static constexpr plat::COLORREF kSelectedNumberColour = 0xDFC1CC;
  static constexpr plat::COLORREF kSelectedRowColour = 0xD7AB92;
  static constexpr plat::COLORREF kTextColour = 0xFFF2E2;
  static constexpr plat::COLORREF kLineColour1 = 0xBE8173;
  static constexpr plat::COLORREF kLineColour2 = 0xD1816A;
  // The frame pieces of a row, normal and selected: its left and right
  // ends, its upper and lower edges (tiled along the row) and the divider
  // after the number cell.
  enum FramePiece { kFrameLeft, kFrameRight, kFrameTop, kFrameBottom, kFrameDivider, kFramePieces };
  static constexpr int kFrameBitmaps[2][kFramePieces] = {{525, 518, 524, 540, 516}, {517, 522, 523, 476, 478}};

  explicit CTimerListView(CTimerWin* owner);
  ~CTimerListView() override;

  // Creates the font and the marks, copies the row count and moves the view
  // into its place in the timer window.
  virtual void OnInitialUpdate();
  void OnUpdate(plat::CView* sender, std::intptr_t hint, const plat::CObject* pHint) override;

  int GetSelectedRow() const { return m_nSelected; }
  void SetSelectedRow(int row) { m_nSelected = row; }
  int GetRowCount() const { return m_nRows; }
  // The program shown in row n (1-based).
  virtual int ProgramOfRow(int row) const = 0;
  // The texts of one row's cells as drawn (empty cells left out); for a
  // program that is not stored, none.
  virtual std::vector<std::string> RowTexts(int row) const = 0;
  // How many times the view was drawn.
  int GetDrawCount() const { return m_nDraws; }

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 protected:
  struct Cell {
    int left, right;
  };
  // Where the view lies in the timer window's client area.
  virtual plat::RECT PlaceIn(const plat::RECT& client, int play, int record) const = 0;
  virtual int CountOf(const TimerUnitInfo& info) const = 0;
  // Whether (x, y) lies on the ON/OFF mark of 0-based row r.
  virtual bool OnMark(int x, int y, int r) const = 0;
  // A click on the mark also selects the row.
  virtual bool MarkClickSelects() const = 0;
  virtual CTimerListView* OtherView() const = 0;
  virtual void DrawCells(plat::Dc& dc, int row, int y) = 0;
  void DrawText(plat::Dc& dc, const std::string& text, Cell cell, int y);

  void Draw(plat::Dc& dc);
  void DrawRow(plat::Dc& dc, int row);
  void DrawRowFrame(plat::Dc& dc, bool selected, const plat::RECT& row);
  void DrawFramePieces(plat::Dc& dc, bool selected, const plat::RECT& row);
  void OnLButtonDown(int x, int y);
  void OnLButtonDblClk(int x);
  void RedrawNow();
  bool Stored(int row, StoredTimerProgram* out) const;

  CTimerWin* m_pOwner;
  int m_nSelected = 0;
  int m_nRows = 0;
  plat::Font m_font;
  CSkinButton m_markSelected;
  CSkinButton m_markNormal;
  plat::Bitmap m_frames[2][kFramePieces];
  int m_nDraws = 0;
};

class CTimerPlayView : public CTimerListView {
 public:
  explicit CTimerPlayView(CTimerWin* owner) : CTimerListView(owner) { m_nSelected = 1; }
  int ProgramOfRow(int row) const override { return row; }
  std::vector<std::string> RowTexts(int row) const override;

 protected:
  plat::RECT PlaceIn(const plat::RECT& client, int play, int record) const override;
  int CountOf(const TimerUnitInfo& info) const override { return info.playCount; }
  bool OnMark(int x, int y, int r) const override;
  bool MarkClickSelects() const override { return true; }
  CTimerListView* OtherView() const override;
  void DrawCells(plat::Dc& dc, int row, int y) override;
};

class CTimerRecView : public CTimerListView {
 public:
  explicit CTimerRecView(CTimerWin* owner) : CTimerListView(owner) {}
  int ProgramOfRow(int row) const override { return row + timer::kPlaySlots; }
  std::vector<std::string> RowTexts(int row) const override;

 protected:
  plat::RECT PlaceIn(const plat::RECT& client, int play, int record) const override;
  int CountOf(const TimerUnitInfo& info) const override { return info.recordCount; }
  bool OnMark(int x, int y, int r) const override;
  bool MarkClickSelects() const override { return false; }
  CTimerListView* OtherView() const override;
  void DrawCells(plat::Dc& dc, int row, int y) override;
};
