/*
 * Keeps the rows of a grouped disc in one array in display order, linked by parent, first-child
 * and next-sibling positions. Build lays out the tree from the group spans through InsertEntry and
 * then numbers the shown rows; Rebuild does the same but carries over which groups stood open.
 * ToggleExpand changes a flag and the row numbers, so positions hold until the next insertion or
 * build. The queries turn rows into positions by searching those numbers, and MapDragRows builds
 * on them to turn a drag between rows into track numbers.
 */
#include "panes/group_index.h"

#include <algorithm>

namespace {

// Narrows without a check. With 255 tracks, 99 groups, the root and the empty entry there are at
// most 356 positions, far inside 16 bits.
std::int16_t S16(int v) { return static_cast<std::int16_t>(v); }

// Group numbers start at 1. A number outside the list gives zeros, so Build can ask for the group
// after the last one.
GroupSpan SpanOf(const std::vector<GroupSpan>& groups, int g) {
  return g >= 1 && g <= static_cast<int>(groups.size()) ? groups[static_cast<std::size_t>(g - 1)] : GroupSpan{};
}

// The first track after the loose run that ends before group g: the group's
// first track, or past the disc when the group has none and an earlier
// group did not reach the end.
int NextGroupStart(const std::vector<GroupSpan>& groups, int g, int previousLast, int trackCount) {
  const int first = SpanOf(groups, g).first;
  if (first <= 0 && previousLast < trackCount) return trackCount + 1;
  return first;
}

}  // namespace

void CGroupIndex::Clear() {
  m_entries.clear();
  m_nVisibleRows = 0;
}

// Walks the sibling chain from the first child. Position 0 is never a child, so both 0 and -1 end
// the walk.
int CGroupIndex::GetLastChild(int pos) const {
  if (pos < 0 || pos >= GetCount()) return -1;
  int child = m_entries[static_cast<std::size_t>(pos)].nFirstChild;
  if (child <= 0) return -1;
  while (m_entries[static_cast<std::size_t>(child)].nNextSibling > 0)
    child = m_entries[static_cast<std::size_t>(child)].nNextSibling;
  return child;
}

int CGroupIndex::InsertEntry(int parent, bool expanded, int kind, int key) {
  if (m_entries.empty()) {
    if (parent != -1) return kBadParent;
    m_entries.resize(2);
    GroupIndexEntry& root = m_entries[1];
    root = GroupIndexEntry{1, 0, 1, -1, -1, -1, static_cast<std::uint8_t>(expanded ? 1 : 0), S16(kind), S16(key)};
    return 1;
  }
  if (parent < 0 || parent >= GetCount()) return kBadParent;
  // A copy, because the insertion below may move the array.
  const GroupIndexEntry p = m_entries[static_cast<std::size_t>(parent)];
  const int last = GetLastChild(parent);
  int pos = parent + 1;
  int row = 0;
  if (last < 0) {
    row = p.bExpanded != 0 ? p.nRow + 1 : 0;
  } else {
    // Looking one level below the last child is enough, as the tree has only groups and their
    // tracks. The new entry goes behind that whole subtree, not right behind its head.
    const int lastOfLast = GetLastChild(last);
    pos = (lastOfLast < 0 ? last : lastOfLast) + 1;
    const GroupIndexEntry& prev = m_entries[static_cast<std::size_t>(last)];
    const int prevRow = prev.bExpanded != 0 && lastOfLast > 0 ? m_entries[static_cast<std::size_t>(lastOfLast)].nRow
                                                              : prev.nRow;
    row = p.bExpanded != 0 ? prevRow + 1 : 0;
  }
  GroupIndexEntry e{S16(p.nDepth + 1), S16(row), S16(pos), S16(parent), -1, -1,
                    static_cast<std::uint8_t>(kind != kTrack && expanded ? 1 : 0), S16(kind), S16(key)};
  const bool atEnd = pos >= GetCount();
  if (!atEnd) {
    // Everything from pos on moves up by one.
    for (GroupIndexEntry& x : m_entries) {
      // Links hold positions, so each one at or past pos must follow its entry. The -1 of a
      // missing link stays, being below pos.
      auto shift = [pos](std::int16_t& v) {
        if (v >= pos) ++v;
      };
      shift(x.nSelf);
      shift(x.nParent);
      shift(x.nFirstChild);
      shift(x.nNextSibling);
    }
  }
  m_entries.insert(m_entries.begin() + pos, e);
  if (last < 0) m_entries[static_cast<std::size_t>(parent)].nFirstChild = S16(pos);
  else m_entries[static_cast<std::size_t>(last)].nNextSibling = S16(pos);
  // An appended entry already has its row, but m_nVisibleRows is not updated for it; Build
  // renumbers once at its end.
  if (!atEnd) RenumberVisible();
  return pos;
}

// Example: 5 tracks and one group of tracks 2 to 3 give total 6. Track 1 goes to position 2, the
// group to 3, its tracks to 4 and 5; next then becomes 6, so tracks 4 and 5 follow loose at 6 and
// 7.
void CGroupIndex::Build(int trackCount, const std::vector<GroupSpan>& groups) {
  Clear();
  const int groupCount = static_cast<int>(groups.size());
  const int total = groupCount + trackCount;
  m_entries.reserve(static_cast<std::size_t>(total + 2));
  int next = NextGroupStart(groups, 1, SpanOf(groups, 1).last, trackCount);
  int pos = InsertEntry(-1, true, kRoot, -1);
  if (total < pos) return;
  int i = 1;
  int g = 1;
  // Positions 2 to total + 1 take the entries, so the loop ends by position even when the spans do
  // not add up to the track count.
  while (pos <= total) {
    if (i < next) {
      pos = InsertEntry(1, false, kTrack, i++);
      continue;
    }
    const int group = pos = InsertEntry(1, false, kGroup, g);
    const GroupSpan span = SpanOf(groups, g);
    while (i < next + span.count && trackCount >= next && pos <= total) pos = InsertEntry(group, false, kTrack, i++);
    next = NextGroupStart(groups, g + 1, span.last, trackCount);
    ++g;
  }
  RenumberVisible();
}

void CGroupIndex::Rebuild(int trackCount, const std::vector<GroupSpan>& groups) {
  const int groupCount = static_cast<int>(groups.size());
  if (CountKind(kGroup) != groupCount) {
    Build(trackCount, groups);
    return;
  }
  // Indexed by group number, so an open state stays with the number, whatever tracks the group now
  // has.
  std::vector<std::uint8_t> open(static_cast<std::size_t>(groupCount) + 1, 0);
  for (const GroupIndexEntry& e : m_entries)
    if (e.nKind == kGroup && e.nKey >= 1 && e.nKey <= groupCount) open[static_cast<std::size_t>(e.nKey)] = e.bExpanded;
  Build(trackCount, groups);
  for (int g = 1; g <= groupCount; ++g)
    if (open[static_cast<std::size_t>(g)] != 0) ToggleExpand(FindPosition(kGroup, g), false);
}

void CGroupIndex::ToggleExpand(int at, bool byRow) {
  const int pos = PositionOf(at, byRow);
  // Also turns away the root and the count that FindPosition and FindRow return for no match.
  if (pos < 2 || pos >= GetCount()) return;
  GroupIndexEntry& e = m_entries[static_cast<std::size_t>(pos)];
  if (e.nKind != kGroup || e.nFirstChild <= 0) return;
  e.bExpanded = e.bExpanded != 0 ? 0 : 1;
  RenumberVisible();
}

void CGroupIndex::RenumberVisible() {
  int row = 0;
  bool open = true;
  for (std::size_t p = 2; p < m_entries.size(); ++p) {
    GroupIndexEntry& e = m_entries[p];
    // A track inside a group takes the flag of the last top-level entry passed. Track 1, a closed
    // group of two and track 4 get the rows 1, 2, 0, 0, 3.
    if (e.nDepth <= 2) open = e.bExpanded != 0;
    e.nRow = e.nDepth <= 2 || open ? S16(++row) : S16(0);
  }
  m_nVisibleRows = row;
}

GroupIndexEntry CGroupIndex::GetEntry(int at, bool byRow) const {
  const int pos = PositionOf(at, byRow);
  if (pos < 0 || pos >= GetCount()) return GroupIndexEntry{};
  return m_entries[static_cast<std::size_t>(pos)];
}

int CGroupIndex::FindRow(int row) const {
  // Hidden entries carry row 0, so a search for 0 would find one of them.
  if (row >= 1) {
    for (int p = 2; p < GetCount(); ++p)
      if (m_entries[static_cast<std::size_t>(p)].nRow == row) return p;
  }
  return GetCount();
}

int CGroupIndex::GetKeyOfRow(int row) const {
  const int pos = FindRow(row);
  return pos < GetCount() && pos > 0 ? m_entries[static_cast<std::size_t>(pos)].nKey : -1;
}

// A row that is not there reads as a track, which is why IsGroupRow and IsTrackRow check the range
// first.
int CGroupIndex::GetKindOfRow(int row) const {
  const int pos = FindRow(row);
  return pos < GetCount() ? m_entries[static_cast<std::size_t>(pos)].nKind : kTrack;
}

// The kind is needed because group 3 and track 3 share a key. With wantRow a hidden entry gives 0
// too, the same as no match.
int CGroupIndex::FindByKey(int key, int kind, bool wantRow) const {
  for (int p = 1; p < GetCount(); ++p) {
    const GroupIndexEntry& e = m_entries[static_cast<std::size_t>(p)];
    if (e.nKey == key && e.nKind == kind) return wantRow ? e.nRow : e.nSelf;
  }
  return 0;
}

int CGroupIndex::GetFirstChild(int at, bool byRow) const { return GetEntry(at, byRow).nFirstChild; }

int CGroupIndex::GetNextSibling(int at, bool byRow) const { return GetEntry(at, byRow).nNextSibling; }

int CGroupIndex::FindPosition(int kind, int key) const {
  for (int p = 1; p < GetCount(); ++p) {
    const GroupIndexEntry& e = m_entries[static_cast<std::size_t>(p)];
    if (e.nKind == kind && e.nKey == key) return p;
  }
  return GetCount();
}

int CGroupIndex::CountKind(int kind) const {
  // Skips position 0, whose zero kind would count as a root; the minimum keeps the start valid for
  // an empty index.
  return static_cast<int>(std::count_if(m_entries.begin() + std::min<std::ptrdiff_t>(1, GetCount()), m_entries.end(),
                                        [kind](const GroupIndexEntry& e) { return e.nKind == kind; }));
}
int CGroupIndex::GetTrackForRow(int row, bool first) const {
  const int pos = FindRow(row);
  const GroupIndexEntry e = GetEntry(pos, false);
  if (e.nKind == kTrack) return e.nKey;
  if (e.nFirstChild <= 0) return GetEntry(pos - 1, false).nKey;
  if (first || e.bExpanded != 0) return GetEntry(e.nFirstChild, false).nKey;
  return GetEntry(GetLastChild(pos), false).nKey;
}

void CGroupIndex::MapDragRows(int* dragged, int* target, int adjusted) const {
  // A drop on the dragged row leaves both values as they came in, still rows.
  if (*dragged == *target) return;
  if (!IsTrackRow(*dragged)) {
    *dragged = *target = -1;
    return;
  }
  const bool down = *dragged < *target;
  const bool before = down ? adjusted < *target : adjusted <= *target;
  const int row = *target;
  *dragged = GetKeyOfRow(*dragged);
  if (IsTrackRow(row)) {
    // The number is the one after the track has left its old place. Dragging track 2 down to track
    // 4 gives 3 before it and 4 after it; dragging track 4 up to track 2 gives 2 or 3.
    const int t = GetKeyOfRow(row);
    *target = down ? (before ? t - 1 : t) : (before ? t : t + 1);
    return;
  }
  if (!IsGroupRow(row)) {
    *target = -1;
    return;
  }
  const int pos = FindRow(row);
  const GroupIndexEntry g = GetEntry(pos, false);
  if (g.nFirstChild > 0) {
    const int first = GetEntry(g.nFirstChild, false).nKey;
    const int last = GetEntry(GetLastChild(pos), false).nKey;
    // An open group shows its tracks below its row, so even a drop after the row lands ahead of
    // them. For a closed group of tracks 4 to 6, a drop after it gives 6 moving down and 7 moving
    // up.
    if (before || g.bExpanded != 0) *target = down ? first - 1 : first;
    else *target = down ? last : last + 1;
    return;
  }
  // An empty group: the nearest row above that holds a track decides.
  int above = row - 1;
  while (above >= 1 && !IsTrackRow(above) && !(IsGroupRow(above) && GetFirstChild(above, true) > 0)) --above;
  const int t = above >= 1 ? GetTrackForRow(above, before) : 0;
  *target = !down && !before ? t + 1 : t;
}

