/*
 * Keeps parallel word and title lists for the entries of one disc and maps MD track numbers onto
 * their indexes. Lookups by track go through IndexOf, which depends on m_first and m_count, so an
 * entry is reachable once its source-disc word has been inserted. The lists can differ in length,
 * so reads and edits check the size of the list they touch.
 */
#include "units/dub_disc_table.h"

#include <algorithm>

std::vector<std::uint16_t>& CDubDiscTable::Words(List list) {
  switch (list) {
    case kSourceDisc: return m_discs;
    case kSourceTrack: return m_tracks;
    case kTime: return m_times;
    case kFlags: break;
  }
  return m_flags;
}

const std::vector<std::uint16_t>& CDubDiscTable::Words(List list) const {
  return const_cast<CDubDiscTable*>(this)->Words(list);
}

int CDubDiscTable::IndexOf(int track) const {
  // With m_first = 5 and two entries, tracks 6 and 7 give 0 and 1; track 5 gives -1 and track 8
  // gives 2, both outside.
  const int i = track - m_first - 1;
  return track >= 1 && i >= 0 && i < m_count ? i : -1;
}

void CDubDiscTable::InsertEntry(List list, int track, int value) {
  // With m_first = 5, track 7 goes to index 1 of a source list but index 2 of the flag words.
  auto& words = Words(list);
  // The flag words keep the disc's word at index 0.
  const int at = std::max(track - m_first - (list == kFlags ? 0 : 1), list == kFlags ? 1 : 0);
  const auto word = static_cast<std::uint16_t>(value);
  if (at >= static_cast<int>(words.size()))
    words.push_back(word);
  else
    words.insert(words.begin() + at, word);
  if (list == kSourceDisc) ++m_count;
}

int CDubDiscTable::GetTrackNumber(List list, int track) const {
  const int i = IndexOf(track);
  const auto& words = Words(list);
  if (list == kFlags) return GetFlags(track);
  return i >= 0 && i < static_cast<int>(words.size()) ? words[static_cast<std::size_t>(i)] : 0;
}

int CDubDiscTable::GetCursorTrack(List list) const {
  const auto& words = Words(list);
  if (words.empty()) return 0xFFFF;
  return m_cursor < static_cast<int>(words.size()) ? words[static_cast<std::size_t>(m_cursor)] : 0xFFFF;
}

void CDubDiscTable::AdvanceCursor() {
  if (++m_cursor >= m_count) m_cursor = 0;
}

void CDubDiscTable::DeleteEntry(int track) {
  const int i = IndexOf(track);
  if (i < 0) return;
  for (auto* words : {&m_discs, &m_tracks, &m_times})
    if (i < static_cast<int>(words->size())) words->erase(words->begin() + i);
  // Titles and flags sit one index higher, so the disc's own title at index 0 is not touched.
  for (auto& titles : m_titles)
    if (i + 1 < static_cast<int>(titles.size())) titles.erase(titles.begin() + i + 1);
  if (i + 1 < static_cast<int>(m_flags.size())) m_flags.erase(m_flags.begin() + i + 1);
  --m_count;
  // The cursor keeps its index and so points at the following entry, or at 0 if none follows.
  if (m_cursor >= m_count) m_cursor = 0;
}

void CDubDiscTable::MoveEntry(int from, int to) {
  const int a = IndexOf(from);
  const int b = IndexOf(to);
  if (a < 0 || b < 0 || a == b) return;
  auto move = [](auto& list, int x, int y) {
    if (x >= static_cast<int>(list.size()) || y >= static_cast<int>(list.size())) return;
    auto value = list[static_cast<std::size_t>(x)];
    // Erasing first makes y count in the shortened list: moving index 0 to 2 in A B C D gives B C
    // A D.
    list.erase(list.begin() + x);
    list.insert(list.begin() + y, value);
  };
  move(m_discs, a, b);
  move(m_tracks, a, b);
  move(m_times, a, b);
  for (auto& titles : m_titles) move(titles, a + 1, b + 1);
}

std::string CDubDiscTable::GetTitle(int variant, int track) const {
  const auto& titles = m_titles[variant & 1];
  // An unknown track gives -1 + 1 = 0, the disc title's index, so the i > 0 test below must stay.
  const int i = track == 0 ? 0 : IndexOf(track) + 1;
  return i >= 0 && (track == 0 || i > 0) && i < static_cast<int>(titles.size()) ? titles[static_cast<std::size_t>(i)]
                                                                              : std::string();
}

void CDubDiscTable::SetTitle(int variant, int track, const std::string& text) {
  auto& titles = m_titles[variant & 1];
  const int i = track == 0 ? 0 : IndexOf(track) + 1;
  if ((track == 0 || i > 0) && i < static_cast<int>(titles.size())) titles[static_cast<std::size_t>(i)] = text;
}

void CDubDiscTable::InsertTitle(int variant, int track, const std::string& text) {
  auto& titles = m_titles[variant & 1];
  // At least 1, so a new title cannot push the disc title from index 0.
  const int at = std::max(track - m_first, 1);
  if (at >= static_cast<int>(titles.size()))
    titles.push_back(text);
  else
    titles.insert(titles.begin() + at, text);
}

int CDubDiscTable::GetFlags(int track) const {
  const int i = IndexOf(track);
  return i >= 0 && i + 1 < static_cast<int>(m_flags.size()) ? m_flags[static_cast<std::size_t>(i + 1)] : 0;
}

void CDubDiscTable::SetFlags(int track, int flags) {
  const int i = IndexOf(track);
  if (i >= 0 && i + 1 < static_cast<int>(m_flags.size())) m_flags[static_cast<std::size_t>(i + 1)] = static_cast<std::uint16_t>(flags);
}
