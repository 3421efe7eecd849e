#pragma once
// CDubDiscTable: the dubbing registration of one MD disc slot.
//
// Entry k (from 1) becomes MD track first + k. Index 0 of the title lists
// holds the MD disc's own titles and index 0 of the flag words is 0; the
// source disc, source track and time lists hold entry k at index k - 1.
// A whole disc registered in synchro mode keeps one entry per track with
// the marker (track count << 8) | 0xAC as its source track.
#include <cstdint>
#include <string>
#include <vector>

class CDubDiscTable {
 public:
  // The per-entry word lists.
  enum List { kSourceDisc, kSourceTrack, kTime, kFlags };
  static constexpr int kWholeDiscMark = 0xAC;

  explicit CDubDiscTable(int firstTrack) : m_first(firstTrack) {}

  // Inserts `value` as the word of MD track `track` (appends when that
  // position lies at or past the end). Only the source-disc list counts
  // the entry.
  void InsertEntry(List list, int track, int value);
  // The list's word of MD track `track`; 0 outside the entries.
  int GetTrackNumber(List list, int track) const;
  // The word at the cursor; 0xFFFF when the list is empty.
  int GetCursorTrack(List list) const;
  // The next entry; wraps to 0 after the last.
  void AdvanceCursor();
  int GetCursor() const { return m_cursor; }
  // Removes the entry of MD track `track` from every per-entry list (a
  // track outside the entries is ignored).
  void DeleteEntry(int track);
  // Moves an entry's source disc, track, time and titles from one MD track
  // to another; the flag words stay by position.
  void MoveEntry(int from, int to);
  int GetFirstTrack() const { return m_first; }
  // The entries follow another last track of the disc (one it gained).
  void SetFirstTrack(int track) { m_first = track; }
  int GetCount() const { return m_count; }

  // Titles: variant 0 or 1; track 0 the disc title, else the entry's MD
  // track. An index outside the list reads "" and writes nothing.
  std::string GetTitle(int variant, int track) const;
  void SetTitle(int variant, int track, const std::string& text);
  // Appends the title of the next entry (the disc title first).
  void AppendTitle(int variant, const std::string& text) { m_titles[variant & 1].push_back(text); }
  void InsertTitle(int variant, int track, const std::string& text);
  // The flag word of MD track `track` (0 outside); the setter stores it
  // inside the entries only.
  int GetFlags(int track) const;
  void SetFlags(int track, int flags);
  void AppendFlags(int flags) { m_flags.push_back(static_cast<std::uint16_t>(flags)); }

  int steps = 0;          // program steps registered on this disc
  bool wholeDisc = false; // a whole disc registered in synchro mode

 private:
  std::vector<std::uint16_t>& Words(List list);
  const std::vector<std::uint16_t>& Words(List list) const;
  // The index of MD track `track` in the per-entry lists; -1 outside.
  int IndexOf(int track) const;

  std::vector<std::string> m_titles[2];
  std::vector<std::uint16_t> m_flags;
  std::vector<std::uint16_t> m_discs, m_tracks, m_times;
  int m_count = 0;
  int m_cursor = 0;
  int m_first;
};
