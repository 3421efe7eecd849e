#pragma once
// CGroupIndex: the rows of an MD in group mode as a two-level tree kept in
// one flat array in display order. Position 0 holds an empty entry, the
// root (the disc) stands at position 1, and from position 2 on come the
// loose tracks and the groups, each group followed by its tracks. An entry
// is shown when it stands at the top level or its group is expanded; shown
// entries carry their 1-based row, hidden ones 0.
//
// Fields are 16-bit as the deck's numbers are (at most 255 tracks and 99
// groups), which keeps a rebuild within one small allocation.
#include <cstdint>
#include <vector>

struct GroupIndexEntry {
  std::int16_t nDepth = 0;        // 1 the root, 2 top level, 3 a track inside a group
  std::int16_t nRow = 0;          // 0 while hidden
  std::int16_t nSelf = 0;
  std::int16_t nParent = 0;       // -1 for the root
  std::int16_t nFirstChild = 0;   // -1 without children
  std::int16_t nNextSibling = 0;  // -1 for the last child
  std::uint8_t bExpanded = 0;
  std::int16_t nKind = 0;         // kRoot, kGroup or kTrack
  std::int16_t nKey = 0;          // group or track number, -1 for the root
};

// A group of the disc as the deck reports it (tracks from 1, 0 when none).
struct GroupSpan {
  int first = 0;
  int last = 0;
  int count = 0;
};

class CGroupIndex {
 public:
  static constexpr int kRoot = 0;
  static constexpr int kGroup = 3;
  static constexpr int kTrack = 4;
  static constexpr int kBadParent = -3;

  void Clear();
  // Adds an entry as the last child of the entry at parent (-1: the root
  // of an empty index); returns its position, kBadParent for a bad parent.
  int InsertEntry(int parent, bool expanded, int kind, int key);
  // Loose tracks before, between and after the groups at the top level,
  // each group collapsed with its tracks under it.
  void Build(int trackCount, const std::vector<GroupSpan>& groups);
  // Build, keeping the expanded groups when the group count is unchanged.
  void Rebuild(int trackCount, const std::vector<GroupSpan>& groups);
  // Flips a group that has tracks, then numbers the rows again.
  void ToggleExpand(int at, bool byRow);
  void RenumberVisible();

  int GetLastChild(int pos) const;
  GroupIndexEntry GetEntry(int at, bool byRow) const;
  int GetCount() const { return static_cast<int>(m_entries.size()); }
  int GetVisibleRows() const { return m_nVisibleRows; }
  int GetKeyOfRow(int row) const;
  int GetKindOfRow(int row) const;
  // Position of the entry shown in the row; the count when none.
  int FindRow(int row) const;
  // The row (wantRow) or position of the first entry of that key and kind;
  // 0 when none.
  int FindByKey(int key, int kind, bool wantRow) const;
  int GetFirstChild(int at, bool byRow) const;
  int GetNextSibling(int at, bool byRow) const;
  int FindPosition(int kind, int key) const;
  int CountKind(int kind) const;
  bool IsGroupRow(int row) const { return row >= 1 && row <= m_nVisibleRows && GetKindOfRow(row) == kGroup; }
  bool IsTrackRow(int row) const { return row >= 1 && row <= m_nVisibleRows && GetKindOfRow(row) == kTrack; }

  // A track row gives its track; a group row the key of its first child
  // (first set, or expanded) or last child; a group without children the
  // key of the entry before it.
  int GetTrackForRow(int row, bool first) const;
  // The dragged and target rows of a drag become the dragged track and the
  // track number it takes after the move (both -1 when no track moves).
  // adjusted is the drop row under the point in drop mode: above the
  // target (moving down) or not below it (moving up) the drop counts as
  // before the target.
  void MapDragRows(int* dragged, int* target, int adjusted) const;

 private:
  int PositionOf(int at, bool byRow) const { return byRow ? FindRow(at) : at; }

  std::vector<GroupIndexEntry> m_entries;
  int m_nVisibleRows = 0;
};
