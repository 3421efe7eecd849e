#pragma once
// CGroupList: the groups of a source window, one row each: the discs of a
// CD, MD or DVD changer (five slots, their state texts when not loaded),
// the albums of the PC audio files and the levels of the hard-disk unit.
// A row shows the item number, a jacket thumbnail (24 x 24, the default
// picture when none) and the title in one or two lines by the mode word.
// Rows are selected, renamed in place, opened by a double click (hint 131),
// dragged (command 33 to the owner, a drop marker and auto-scroll), and
// albums erased through the erase dialog.
//
// CGroupListVariant is the same list with fixed rows for the hard-disk
// unit's top level and another double click.
//
// The list keeps only row states and, for the PC audio files, the database
// record of each row; everything else is read from the unit model.
#include <string>
#include <vector>

#include "panes/drop_marker.h"
#include "panes/source_list.h"
#include "skin/skin_part_painter.h"

class CAppFrames;
class CAppObjects;
class CDiscDatabase;
class CPcAlbumsApi;
class CHdUnitApi;

class CGroupList : public CSourceList {
 public:
  // Levels of the hard-disk unit (the current item).
  static constexpr int kHdTop = -1;
  static constexpr int kHdAlbums = -2;
  static constexpr int kHdPlayLists = -3;

  CGroupList(CAppHost* host, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags, plat::COLORREF background,
             plat::Dc* backBuffer);
  ~CGroupList() override = default;
  // The whole host: the list makes the erase dialog of the part registry, which is handed it.
  CAppHost* Host() const { return m_pHost; }

  // --- the skinned list's part
  void Initialize() override;
  // The scroll range, every visible row and the bar.
  void Paint(plat::Dc& dc) override;
  void CountRows() override;
  // Rows are two lines high in both modes: the thumbnail needs them. The
  // line height places a click and the edit box on a line.
  static constexpr int kLineHeight = 16;
  void SetRowHeights() override;
  int GetRowHeight() override;
  // The edit box: a line of a two-line row, the middle of a one-line row.
  void GetEditRect(int row, plat::RECT* rc) override;
  // A press below the rows clears the selection.
  void ClickOutside() override;
  // A title write tells the pane (129), which holds its input meanwhile.
  void BeginUpdate(int flag) override;
  int GetRowState(int row) override;
  void SetRowState(int row, int state) override;
  void DrawRow(int row, plat::Dc& dc, plat::RECT rowRect) override;
  void GetRowTexts(int row, std::string* first, std::string* second) override;
  void GetTitleTexts(int row, std::string* first, std::string* second) override;
  void GetEditText(int row, int line, std::string* text) override;
  int GetEditKind(int row, int line) override;
  int GetClickEditKind(int row, int line) override { return GetEditKind(row, line); }
  int SetRowName(int name, int row, const std::string& text, int pasting) override;
  int SetRowThirdText(int which, int row, const std::string& text, int pasting) override;
  void ReportEditResult(int result) override;
  bool IsEditClick(int x, int y, int row) override;
  bool IsSelectClick(int x, int y, int row) override;
  void GetRowPicture(int row, plat::Bitmap* picture) override;
  int GetDisplayNumber(int row) override { return MapRowToItem(row); }
  int GetSelectedItems(std::vector<int>* items) override;
  int GetDropRow(int x, int y, int flag, int limit) override;
  void DrawDropLine(int x, int y) override;
  void OnLButtonDown(plat::UINT flags, int x, int y) override;
  void OnTimer(plat::UINT_PTR id) override;
  void OnListEvent(const CUpdateHint& hint, int arg1, int arg2) override;

  // --- the source list's part
  int HitTestChecked(int x, int y) override;
  int SetSource(FunctionSlot sourceType) override;
  void RunItemCommand(int command) override;
  void RebuildItemIndex() override;
  // The PC audio files list the children of the node selected: a new node
  // rebuilds the rows (the list draws them on the hint that follows).
  void SetSelection(int first, int second, int third) override;
  void SetGroupFilter(int value, int flag) override;
  void OnLButtonDblClk(plat::UINT flags, int x, int y) override;

  // The item of a row: the row, except on the hard-disk unit's levels
  // (the top level's rows -2 and -3, the play lists from the unit's first
  // play-list number, and with exactly the loaded-items filter (16) the
  // n-th loaded item).
  virtual int MapRowToItem(int row);
  // The first selected row's item as the edit panels take it (the play
  // lists counted from the unit's first play-list number); 0 for none.
  int GetFirstSelectedItem();
  void GetTitleRect(plat::RECT* rc, plat::RECT rowRect) override;
  // Makes the item current (a running edit is committed first).
  void SetDisc(int item, bool redraw);
  // What a new item (or a new group filter) brings: the rows counted again,
  // their states reset, the scroll range, the PC sources' one-line title,
  // no Shift-click anchor.
  void TakeItem(bool redraw);
  // Every row's word again (reset, or a changed row count), or only the
  // selection cleared.
  void ResetRowStates(bool reset);
  // The record of a row (the PC audio files' album, another source's disc
  // in its database's order), 0 beyond them.
  int RecordOfRow(int row) const;
  // The row of an album record, 0 when it is not listed.
  int FindItemIndex(int record) const;
  // false (with message 63160 or 63159) when the selection holds My Album
  // or the album the PC audio files play, directly or inside a folder.
  bool CheckErasable(const std::vector<int>& items);
  int GetDropMarkerRow() const { return m_drop.Row(); }
  const std::vector<int>& GetItemRecords() const;
  bool GetTitleWrite() const { return m_bTitleWrite; }

 protected:
  // Row count, row words, scroll range, and the rows drawn again.
  void Reload(bool reset, bool rebuildIndex);
  // Whether the hints that reload the rows rebuild every row's word (the
  // variant) or only clear the selection.
  virtual bool RebuildsRowStates() const { return false; }
  void RedrawList();
  CPcAlbumsApi* Albums() const;
  CHdUnitApi* HdUnit() const;
  // The hard-disk unit's album or play-list level: its first item and its
  // item count; false on the top level or without the unit.
  bool GetHdLevel(int* first, int* count) const;
  bool IsPcAudio() const { return m_nSourceType == slot::kAudioFile; }
  void WalkRecordTree() const;
  bool IsHd() const { return m_nSourceType == slot::kHd; }

  std::vector<int> m_states;  // row n at n - 1
  // The record of row n at n - 1. The PC audio files' rows are these
  // records, so theirs are walked at once; another source's rows are its
  // slots, and its database (of up to tens of thousands of discs) is walked
  // only when a row's record is asked for, not on every reload.
  mutable std::vector<int> m_items;
  mutable bool m_bItemsOwed = false;
  CDiscDatabase* m_pDatabase = nullptr;
  bool m_bTitleWrite = true;
  CDropMarker m_drop;

 private:
  CAppHost* m_pHost;
};

class CGroupListVariant : public CGroupList {
 public:
  using CGroupList::CGroupList;
  // The list rectangle in a view's client rectangle.
  plat::RECT GetListArea(plat::RECT client) const;
  void GetRowTexts(int row, std::string* first, std::string* second) override;
  int GetEditKind(int row, int line) override;
  void OnLButtonDblClk(plat::UINT flags, int x, int y) override;
  // The PC library's two rows and the music files' folders draw their own
  // picture into the row's colour (-1); every other row the default.
  int LoadDefaultPicture(int row, plat::RECT box, plat::RECT* size, plat::Dc& dc, plat::Bitmap* picture) override;

  // The folder picture of a folder row.
  static constexpr int kFolderPicture = 919;

 protected:
  bool RebuildsRowStates() const override { return true; }

 private:
  CSkinPartPainter m_kindIcons;
  CSkinPartPainter m_sourceIcons;
  plat::Bitmap m_kindSheet;
  plat::Bitmap m_sourceSheet;
};
