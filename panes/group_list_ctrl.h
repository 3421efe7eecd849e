#pragma once
// CGroupListCtrl: the track list of an MD in group mode. The disc shows as
// a two-level tree: loose tracks (before, between and after the groups) at
// the top level in track order, and group rows that expand to show their
// tracks, indented under a connector line. Every row is first mapped to a
// group or a track through CGroupIndex; reads and writes go to what the
// row stands for (a group's name and flag word, a track's title, flag
// word, time and recording mode).
//
// Selection, in-place editing, the playing-row animation, drop markers and
// auto-scroll are the track list's; this list adds the row mapping, the
// tree cell (plus and minus boxes, connector parts), group expansion by
// double click and keys, the drop classes and drag mapping the source
// panel asks for, and the group-mode title paste.
//
// User-interface thread only.
#include <string>
#include <vector>

#include "panes/group_index.h"
#include "panes/track_list.h"
#include "skin/skin_part_painter.h"
#include "units/update_hint.h"

class CAppFrames;
class CAppObjects;
class CMdDeck;

class CGroupListCtrl : public CTrackList {
 public:
  // The connector parts (13 x 16) of the shared atlas: tee, corner and
  // straight line, then their highlighted forms.
  static constexpr int kConnectorTee = 0;
  static constexpr int kConnectorCorner = 1;
  static constexpr int kConnectorLine = 2;
  static constexpr int kConnectorHighlight = 3;
  static const SkinPart kConnectorTable[6];
  // Extra indent of a track inside a group.
  static constexpr int kIndent = 13;
  // The side of the square of a row's box, state image and animation.
  static constexpr int kImageSide = 15;
  // The colour entry of an unselected group row.
  static constexpr int kGroupColour = 18;
  // The state bits of a row's play and record marks.
  static constexpr int kRowMarkBits = 0xF00;
  // Drop classes of ClassifyDropPoint.
  static constexpr int kDropNone = 0;
  static constexpr int kDropInGroup = 1;
  static constexpr int kDropTopLevel = 2;
  static constexpr int kDropGroupEdge = 3;
  static constexpr int kDropGroupStart = 4;
  // Hint of the source window: a group row was expanded or collapsed.
  static constexpr HintCode kHintGroupToggled = HintCode::kGroupRow;
  static constexpr HintCode kHintExpandFocus = HintCode::kKeyNext;
  static constexpr HintCode kHintCollapseFocus = HintCode::kKeyPrevious;

  CGroupListCtrl(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags,
                 plat::COLORREF background, plat::Dc* backBuffer);
  ~CGroupListCtrl() override = default;

  // --- the skinned list's part
  void Initialize() override;
  void CountRows() override;
  void ResetSelectedCount() override;
  int GetRowState(int row) override;
  void SetRowState(int row, int state) override;
  void GetRowTexts(int row, std::string* first, std::string* second) override;
  void GetEditText(int row, int line, std::string* text) override;
  int SetRowName(int name, int row, const std::string& text, int pasting) override;
  int SetRowThirdText(int which, int row, const std::string& text, int pasting) override;
  int GetEditKind(int row, int line) override;
  int GetClickEditKind(int row, int line) override;
  void GetCellRect(int row, plat::RECT* rc) override;
  int GetRowTime(int row) override;
  void GetNumberText(int row, std::string* text) override;
  std::string GetGapText(int row) override;
  int GetColourIndex(int state) override;
  plat::COLORREF GetTextColour(int index, int row) override;
  plat::COLORREF GetNumberColour(int index, int row) override;
  void DrawRow(int row, plat::Dc& dc, plat::RECT rowRect) override;
  void DrawRowMark(plat::Dc& dc, int row, plat::RECT rowRect, int mark) override;
  void OnListEvent(const CUpdateHint& hint, int arg1, int arg2) override;

  // --- the source list's part
  bool PasteTitles(const std::string& text) override;
  int SetSource(FunctionSlot sourceType) override;
  void OnLButtonDblClk(plat::UINT flags, int x, int y) override;

  // --- for the source panel
  void SetDisc(int disc, bool redraw);
  // 1 between two tracks of one group, 2 between top-level rows, 3 at a
  // group's outer edge, 4 at the start of a group, 0 off the rows.
  int ClassifyDropPoint(int x, int y);
  // The dragged row and target row become the dragged track and the track
  // number it takes after the move; both -1 when the drag moves no track.
  void MapDragRows(int* dragged, int* target, int adjusted);
  // Maps a drag of a row to the point and moves the track on the deck (a
  // drop on the track itself joins the group under the point); errors
  // show the deck's text. Returns the deck's result.
  int MoveDraggedRow(int draggedRow, int x, int y);
  // A track dropped on its own place joins the group under the drop mark
  // (the nearest lower group that holds tracks); its selection bit is
  // cleared. Returns the deck's result.
  int JoinGroupUnderMarker(int track);
  int GetTrackForRow(int row, bool first);
  int TrackAtPoint(int x, int y);
  int DropMarkerGroup();
  int GroupRowOf(int row);
  int GetGroupExpandStates(std::vector<std::uint8_t>* out);
  void ToggleGroup(int row);
  void ScrollRowToTop(int row);
  const CGroupIndex& Index() const { return m_index; }

 protected:
  int TrackOfRow(int row) override;
  // The plus and minus boxes, the state images and the animation stand in
  // a square at the right end of the tree cell; the animation leaves the
  // square's last two columns and its last line free.
  plat::RECT StateImageRect(plat::RECT rowRect) override;
  plat::RECT AnimationRect(plat::RECT rowRect) override;

 private:
  CMdDeck* Md() const;
  std::vector<GroupSpan> ReadGroups();
  void BuildIndex();
  void RebuildIndex();
  bool IsShown(int row) const { return row >= 1 && row <= m_index.GetVisibleRows(); }
  bool IsGroupRow(int row) const { return m_index.IsGroupRow(row); }
  bool IsTrackRow(int row) const { return m_index.IsTrackRow(row); }
  bool IsInnerTrack(int row) const { return IsTrackRow(row) && m_index.GetEntry(row, true).nDepth == 3; }
  // Reads the row's text of a variant: a group's name or a track's title.
  void ReadTitle(int variant, int row, std::string* out);
  void Reload(bool redraw);
  void RedrawAll();
  void SendToggled(int row);
  // The group header rows of two rows, when they are not the same group.
  void RedrawGroupHeaders(int row, int other);
  int RowOfTrack(int track) const { return m_index.FindByKey(track, CGroupIndex::kTrack, true); }

  CGroupIndex m_index;
  CSkinPartPainter m_treePainter;
  // The row being drawn, for the colour of an unselected group row.
  int m_nDrawRow = 0;
};
