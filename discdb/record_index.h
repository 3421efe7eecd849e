#pragma once
// CRecordIndex: what the finds and the text searches of an open database
// need of each record, kept in memory beside the file so that neither reads
// the whole file: the TOC keys of discs and albums (each key with the
// ascending record numbers that carry it) and the titles and artists of
// discs, albums and tracks.
//
// The record file builds it with one walk over the file when it is first
// needed, keeps it current with every record it writes, and drops it when
// the file changes any other way (a change undone, a file converted or
// reopened). Whoever uses an entry re-checks it against the record read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "discdb/disc_record.h"

class CRecordIndex {
 public:
  // Records whose texts are searched, by kind.
  static constexpr int kDiscsAndAlbums = 0x1;
  static constexpr int kDiscTracks = 0x2;
  static constexpr int kFileTracks = 0x4;

  bool IsBuilt() const { return m_bBuilt; }
  // Empties the index; it is built again before its next use.
  void Drop();
  // Building: Start, Note every record in file order, Finish.
  void Start(int recordCount);
  void Finish() { m_bBuilt = true; }
  // Takes in the 1232 bytes of record n as they now stand in the file.
  void Note(int n, const std::uint8_t* raw);

  // The lowest record number above `after` of a disc or album with that
  // key; -1 when none.
  int NextWithKey(const TocKey& key, int after) const;
  // Record numbers, ascending, of the records of the given kinds whose
  // title or second title (with `artists` also either artist) equals
  // `text` cut to the field's width, or contains it.
  void Search(int kinds, bool artists, bool contains, std::string_view text, std::vector<std::int32_t>& out);
  // Bytes held (keys, texts and the search stores).
  std::size_t MemoryBytes() const;

 private:
  enum Kind : std::uint8_t { kKindNone, kKindDiscs, kKindDiscTracks, kKindFileTracks };
  static constexpr int kKinds = 3;
  struct Slot {
    Kind kind = kKindNone;
    bool keyed = false;  // a disc or album: its key is in m_byKey
    std::uint64_t key = 0;
  };
  // The texts of one kind in one block for the search: each field ends in a
  // NUL; `fields` names the record and width of each, by its start.
  struct TextBlock {
    bool dirty = true;
    std::string blob;
    std::vector<std::uint32_t> starts;
    std::vector<std::int32_t> records;
    std::vector<std::uint8_t> isArtist;
  };

  void Forget(int n);
  void Rebuild(int kind);
  void SearchBlock(const TextBlock& block, bool artists, bool contains, std::string_view needle, int widthPass,
                   std::vector<std::int32_t>& out) const;

  bool m_bBuilt = false;
  std::vector<Slot> m_slots;
  // Per record: title, second title, second artist, artist, each ending in
  // a NUL (empty for records without searched texts).
  std::vector<std::string> m_texts;
  std::unordered_map<std::uint64_t, std::vector<std::int32_t>> m_byKey;
  TextBlock m_blocks[kKinds];
};
