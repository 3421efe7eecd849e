#pragma once
// The window-less, multi-column skinned list from which every row list of
// the program's windows derives (source, group and track lists, the MD
// group-mode list, the tuner presets, the web radio stations).
//
// On top of the scroll list it keeps:
// - a row model reached only through virtual operations: the derived list
//   answers for the row count (CountRows), each row's 16-bit state word and
//   texts, and writes edited texts back to its data source;
// - the selection in bit 0x800 of every row's state word, with plain, Ctrl
//   and Shift clicks and selection by program;
// - a title mode (TitleMode, units/title_mode.h) that decides the row height (16 or 32
//   pixels), the edit line and what an edit writes back;
// - fixed cell geometry and a colour table indexed by the row state;
// - the in-place title edit (CTitleEdit) and the keyboard focus row;
// - notices to every view through the document's update hints:
//   (20, 109) row clicked, (20, 153, list id, row) title edited and
//   (20, 154, change, scroll tag) list scrolled.
//
// The base runs as it is: it shows empty rows and selects nothing.
// Owners forward paint, mouse, wheel and timer messages (the timers 5000,
// 5001, 5002, 4096 and 8192 are the bar's), the edit box's commands
// (HandleEditCommand) and the list keyboard hints (HandleListKeyHint, from
// the derived list's OnListEvent).
//
// Texts are bytes in the program's code page.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "skin/scroll_list.h"
#include "skin/skin_part_painter.h"
#include "skin/title_edit.h"
#include "units/title_mode.h"

class CUpdateHint;

// Row state bits the base knows.
constexpr int kRowSelected = 0x800;

// The focus highlight's item id of a list row.
constexpr int kFocusIdListRow = -3;

// The title limit of the program (bytes of the code page).
constexpr int kTitleLimit = 255;
// "The number of input characters exceeded the upper limit (255)."
constexpr int kStringTitleTooLong = 61332;
// A title box's limit other than kTitleLimit ("...upper limit (%d)."), and
// typed or pasted characters that cannot be stored.
constexpr int kStringOverTheLimit = 63966;
constexpr int kStringCharactersNotStored = 63965;

// One entry of the colour table.
struct ListColours {
  plat::COLORREF frame;    // side cells, separators, the time cell
  plat::COLORREF text;
  plat::COLORREF back;     // the title cell
  plat::COLORREF gapText;
  plat::COLORREF gapBack;
};

class CSkinListBase : public CScrollList {
 public:
  static constexpr int kColourCount = 19;
  static const ListColours kColours[kColourCount];
  static constexpr int kDefaultPicture = 918;

  CSkinListBase(plat::Window* ownerView, plat::COLORREF barColour, plat::Dc* backBuffer);
  ~CSkinListBase() override;

  // ---------------------------------------------------- drawing and mouse
  void Paint(plat::Dc& dc) override;
  // Copies the rectangle from the back buffer, around an open edit box.
  void BlitRect(plat::RECT rc) override;
  // The same for the list rectangle.
  void BlitAll() override;
  // Keeps the edit box over its row after a scroll.
  void TrackEditWindow() override;
  // After the list's right side moved from wasRight to where it is: the
  // leftmost x whose picture that changed (the list's left unless the
  // list knows its rows).
  virtual int WidthChangeLeft(int wasRight);
  void OnLButtonDown(plat::UINT flags, int x, int y) override;
  void OnLButtonUp(plat::UINT flags, int x, int y) override;

  // ------------------------------------------------ the derived list's part
  // Shift selection from the anchor row.
  virtual void ExtendSelection(int row);
  // Called by Initialize: the derived list may choose its mode word.
  virtual void InitMode();
  // 32 in two-line modes, else 16.
  virtual int GetRowHeight();
  // The cell of the row, narrowed to the current edit line in two-line modes.
  virtual void GetEditRect(int row, plat::RECT* rc);
  // A click outside the rows: ClearSelection.
  virtual void ClickOutside();
  virtual void InitHook();
  // Sets the row count from the data source.
  virtual void CountRows();
  // The first non-zero result of a paste.
  virtual void ReportPasteResult(int result);
  // 1 before, 0 after an edit or a paste writes texts.
  virtual void BeginUpdate(int flag);
  virtual void SetRowState(int row, int state);
  virtual int GetRowState(int row);
  // name 0 the title, 1 the file name; pasting 1 for a paste. Non-zero is
  // an error that ends the paste or the edit's move.
  virtual int SetRowName(int name, int row, const std::string& text, int pasting);
  virtual int SetRowThirdText(int which, int row, const std::string& text, int pasting);
  // 1 read-only, 2 editable, anything else no edit (moving on to a cell).
  virtual int GetEditKind(int row, int line);
  virtual void ReportEditResult(int result);
  virtual void GetLineText(int line, int row, std::string* text);
  virtual void GetEditText(int row, int line, std::string* text);
  virtual void GetCellRect(int row, plat::RECT* rc);
  virtual void GetTitleRect(plat::RECT* rc, plat::RECT rowRect);
  // As GetEditKind, for the edit a click opens.
  virtual int GetClickEditKind(int row, int line);
  virtual bool IsEditClick(int x, int y, int row);
  virtual bool IsSelectClick(int x, int y, int row);
  virtual void BeforeEdit();
  virtual void SetRowHeights();
  virtual void SetDefaultEditStyle();
  virtual void SetEditStyle(int style);
  virtual void ResetSelectedCount();
  // Once, after construction and after the list rectangle is set.
  virtual void Initialize();
  // Redraws one row and copies only its rectangle to the window.
  virtual void RedrawRow(int row);
  virtual void OnSelectionChanged();
  virtual plat::RECT GetDefaultRect();
  // The list keyboard hints and the derived lists' own events.
  virtual void OnListEvent(const CUpdateHint& hint, int arg1, int arg2);
  // The click selection, then OnSelectionChanged; negative stops the click.
  virtual int OnRowClicked(int row);
  // Bytes the edit box takes (capped at the title limit, kTitleLimit).
  virtual int GetItemLimit();
  // The first value of the title-edited hint.
  virtual int GetListId();
  virtual void AfterTitleChanged();

  // Cells; rowRect is the scroll list's row rectangle.
  virtual void DrawRowFrame(plat::Dc& dc, int row, plat::RECT rowRect);
  virtual void DrawIconCell(plat::Dc& dc, int row, plat::RECT rowRect);
  virtual void DrawTitleLines(plat::Dc& dc, int row, plat::RECT rowRect);
  virtual void DrawTimeCell(plat::Dc& dc, int row, plat::RECT rowRect);
  virtual void DrawGapCell(plat::Dc& dc, int row, plat::RECT rowRect);
  virtual void GetNumberText(int row, std::string* text);
  // One row icon by mark: 0, 15, 16, 17 the first; 1, 2, 3, 4 the icons
  // 1, 4, 2, 3; 12, 13 the sixth; others none.
  virtual void DrawMark(plat::Dc& dc, int left, int top, int right, int bottom, int mark);
  virtual void DrawGapBackground(plat::Dc& dc, int left, int top, int right, int bottom, int state);
  virtual bool HasGapColumn();
  virtual std::string GetGapText(int row);
  virtual void DrawRowMark(plat::Dc& dc, int row, plat::RECT rowRect, int mark);
  virtual void GetRowIconRect(int row, plat::RECT* rc);
  virtual void GetIconRect(plat::RECT* rc, plat::RECT rowRect);
  virtual void GetNumberRect(plat::RECT* rc, plat::RECT rowRect);
  virtual void GetMarkRect(plat::RECT* rc, plat::RECT rowRect);
  virtual void GetGapRect(plat::RECT* rc, plat::RECT rowRect);
  virtual void GetRowTexts(int row, std::string* first, std::string* second);
  // Selection 3; else 0x100 4, 0x200 2, 0x300 or 0x12 1; else 0 (17 for
  // list kind 4).
  virtual int GetColourIndex(int state);
  virtual plat::COLORREF GetTextColour(int index, int row);
  // The colour of the row's number; the entry's text colour by default.
  virtual plat::COLORREF GetNumberColour(int index, int row);
  virtual bool HasStateIcon(int index);
  // Seconds; bit 15 set means unknown.
  virtual int GetRowTime(int row);
  virtual void GetRowMarkRect(int row, plat::RECT* rc);
  // A picture the drawing deletes after use; none by default.
  virtual void GetRowPicture(int row, plat::Bitmap* picture);
  // Loads bitmap 918 into the picture, sets size to its (0, 0, w, h);
  // negative cancels the picture.
  virtual int LoadDefaultPicture(int row, plat::RECT box, plat::RECT* size, plat::Dc& dc,
                                 plat::Bitmap* picture);
  virtual void GetTitleTexts(int row, std::string* first, std::string* second);
  virtual void SelectOnly(int row);
  virtual void ToggleRow(int row);
  // Keyboard selection on the focus row: 0 only it, 1 Shift, else toggle.
  virtual void FocusRowAction(int kind);
  virtual bool GetRowRectAt(int x, int y, plat::RECT* rc);
  virtual int GetDropRow(int x, int y, int flag, int limit);
  virtual void DrawDropLine(int a, int b);
  virtual int GetSelectedItems(std::vector<int>* items);
  virtual int GetFirstVisibleRow();
  virtual int GetDisplayNumber(int row);
  virtual int GetInsertRow();

  // ------------------------------------------------------------- program
  void SetModeWord(TitleMode mode) { m_titleMode = mode; }
  TitleMode GetModeWord() const { return m_titleMode; }
  bool IsTwoLineMode() const { return IsTwoLine(m_titleMode); }
  // Switches to a one-line (SetNameMode) or two-line mode by its three
  // flags; unknown combinations and the current mode change nothing.
  void SetNameMode(bool title, bool fileName, bool third);
  void SetNameModeEx(bool title, bool fileName, bool third);
  void SetListRect(int left, int top, int right, int bottom);
  plat::RECT GetListRect() const { return m_rcList; }
  void EnableEdit(bool on) { m_bEditOnClick = on; }
  int GetEditRow() const { return m_nEditRow; }
  // add 1, row 0: all; add 1: that row too; add 0: only that row (0: none).
  void SelectRows(int row, int add);
  void SetRangeSelected(int first, int last, bool select);
  void ClickSelect(int row);
  void ToggleOnRelease(int row);
  // Ends the edit, deselects every row and forgets the anchor.
  void ClearSelection();

  // Shared cells of the picture layout.
  void DrawRowBackground(plat::Dc& dc, int row, plat::RECT rowRect);
  void DrawNumberCell(plat::Dc& dc, int row, plat::RECT rowRect);
  void DrawTitleCell(plat::Dc& dc, int row, plat::RECT rowRect);
  void DrawNumberCellAt(plat::Dc& dc, int row, plat::RECT rowRect);

  // ------------------------------------------------- editing (title_edit)
  // access 2 editable, 1 read-only.
  void BeginEdit(int row, int line, int access);
  void EditCell(int row, int line);
  // end: do not move on; backward: move to the previous cell.
  void EndEdit(int end, int backward);
  void CloseEditBox();
  // The lines of a paste after the box's own, into the following rows.
  void PasteLines(CLineSplitter& lines);
  void SelectEditRow(int row);
  // The owner view's answer to the box's commands; false for other ids.
  bool HandleEditCommand(plat::UINT id);

  // ------------------------------------------------------ keyboard focus
  bool EnterFocus();
  void LeaveFocus();
  void FocusDown();
  void FocusUp();
  void ClickFocusRow();
  void FocusToEdge(int toLast);
  void StopFocusRepeat(int toLast);
  void ShowFocusRow(bool repaint);
  // Where the focus row's keyboard focus frame stands.
  plat::RECT FocusRowFrame();
  // Moves the keyboard-focus row by delta (kept on the rows) and shows the
  // focus frame again; nothing without a focus row.
  void ShiftFocusRow(int delta);
  // Maps the list keyboard hints 134 to 146 to the operations above; the
  // result of EnterFocus for 136, else whether the code was one of them.
  bool HandleListKeyHint(const CUpdateHint& hint);

  // ---------------------------------------------------------------- state
  int GetRowCount() const { return m_nRowCount; }
  int GetSelectedCount() const { return m_nSelected; }
  int GetAnchorRow() const { return m_nAnchor; }
  int GetFocusRow() const { return m_nFocusRow; }
  int GetPressedRow() const { return m_nPressedRow; }
  int GetEditLine() const { return m_nEditLine; }
  // False while an edit is being ended and written back.
  bool IsEditIdle() const { return m_bEditIdle; }
  int GetEditStyle() const { return m_nEditStyle; }
  CTitleEdit* GetEditBox() const { return m_pEdit.get(); }
  const std::string& GetStartingText() const { return m_strStart; }
  plat::RECT GetTimeExtent() const { return m_rcTimeExtent; }
  plat::RECT GetDefaultEditRect() const { return m_rcDefaultEdit; }
  const plat::Font& GetRowFont() const { return m_fontRow; }
  const plat::Font& GetEditFont() const { return m_fontEdit; }
  void SetListKind(int kind) { m_nListKind = kind; }
  void SetPictureLayout(int on) { m_nPictureLayout = on; }
  int GetOneLineHeight() const { return m_nOneLineHeight; }
  static bool IsSelectedState(int state) { return (state & kRowSelected) != 0; }

 protected:
  // WidthChangeLeft for rows of the plain cells: the number, the title
  // lines, the gap and the time. The cells at the right follow the right
  // side; a title line changes only where it is cut in either width.
  int PlainRowsWidthChangeLeft(int wasRight);
  const ListColours& Colours(int index) const;
  int StateOf(int row);
  // The edit line a row shows as being edited, -1 when none.
  int EditLineOf(int row) const;
  // Writes a text by the mode word; 0 when the mode writes nothing.
  int WriteBack(int row, int line, const std::string& text, int pasting);
  void DestroyEditBox();
  void RedrawAllRows();
  bool IsRowVisible(int row) const;
  static bool CtrlHeld();
  static bool ShiftHeld();

  TitleMode m_titleMode = listmode::kFileName;
  int m_nRowCount = 0;
  plat::RECT m_rcList;
  int m_nAnchor = 0;
  int m_nSelected = 0;
  int m_nFocusRow = 0;
  int m_nInsertRow = -1;
  int m_nListKind = 0;
  CSkinPartPainter m_iconPainter;
  std::unique_ptr<CTitleEdit> m_pEdit;
  plat::Font m_fontRow;
  int m_nPressedRow = 0;
  int m_nEditRow = 0;
  int m_nEditLine = -1;
  std::string m_strPendingSecond;
  plat::COLORREF m_crBarColour;
  int m_nOneLineHeight = 16;
  int m_nTwoLineHeight = 32;
  int m_nEditStyle = 0;
  bool m_bSecondLineEmpty = false;
  bool m_bEditWritable = true;
  bool m_bEditIdle = true;
  plat::Font m_fontEdit;
  plat::RECT m_rcDefaultEdit;
  plat::RECT m_rcTimeExtent;
  int m_nPictureLayout = 0;
  bool m_bEditOnClick = true;
  std::string m_strStart;
  plat::RECT m_rcEditBox;  // where the open box lies
};
