#pragma once
// CRecordIndex: what the finds and the text searches of an open database
// need of each record, kept in memory beside the file so that neither reads
// the whole file: the TOC keys of discs and albums (each key with the
// ascending record numbers that carry it) and the titles and artists of
// discs, albums and tracks.
//
// Each text is kept once: the searched texts of a kind of record lie end to
// end in one store, which the search runs over as it is. A record whose
// texts change gets a new entry at the store's end; the old one is marked
// unused, and the store is compacted when unused entries fill half of it.
// A record knows where its entry starts; the store keeps each entry's
// record (4 bytes an entry), and a hit's entry is found from the starts
// its records give, which rise through the store.
//
// It also keeps each record's kind and next link, so that a list of
// thousands of records (the discs of a large file) is walked without a
// read of the file, and its parent link, genre and media kind, so that a
// search's result list shows its rows without a read: 10 bytes a record
// beside its texts and its entry's record (Facts).
//
// The record file builds it with one walk over the file when it is first
// needed, keeps it current with every record it writes, and drops it when
// the file changes any other way (a change undone, a file converted or
// reopened). A find re-checks the record it reads against its key; the
// texts (TextsOf) stand as they are, as the search's hits do.
#include <array>
#include <climits>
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
  void Finish();
  // Takes in the 1232 bytes of record n as they now stand in the file of
  // `recordCount` records (what its links are checked against).
  void Note(int n, const std::uint8_t* raw, std::int32_t recordCount);

  // The lowest record number above `after` of a disc or album with that
  // key; -1 when none. While the index is being built, of the records
  // noted so far.
  int NextWithKey(const TocKey& key, int after) const;
  // Record numbers, ascending, of the records of the given kinds whose
  // title or second title (with `artists` also either artist) equals
  // `text` cut to the field's width, or contains it.
  void Search(int kinds, bool artists, bool contains, std::string_view text, std::vector<std::int32_t>& out) const;
  // The title, second title and artist of record n as last noted; false
  // when record n has no searched texts (not a disc, album or track, not
  // noted, or a record whose read fails its check).
  bool TextsOf(int n, std::string_view& title, std::string_view& title2, std::string_view& artist) const;
  // The same with the second artist.
  bool TextsOf(int n, std::string_view& title, std::string_view& title2, std::string_view& artist,
               std::string_view& artist2) const;
  // What a result list's row shows of record n besides its texts and kind:
  // its parent link, genre and media kind; false where HeadOf is.
  struct RowHead {
    std::int32_t parent = dbfmt::kNone;
    std::uint8_t genre = 0;
    std::uint8_t mediaKind = 0;
  };
  bool RowHeadOf(int n, RowHead& head) const;
  // The type and next link of record n as a read of its head gives them;
  // false when the index does not know (not noted, or a record whose read
  // fails its check: the caller reads it and is told).
  bool HeadOf(int n, std::uint8_t& type, std::int32_t& next) const;
  // Bytes held (keys, texts, links and the search stores).
  std::size_t MemoryBytes() const;

 private:
  enum Kind : std::uint8_t { kKindNone, kKindDiscs, kKindDiscTracks, kKindFileTracks };
  static constexpr int kKinds = 3;
  static constexpr int kFields = 4;  // title, second title, second artist, artist
  static constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;
  // 12 bytes: a key and its record, without the 4 bytes of padding that
  // would align the pair to the key's 8.
#pragma pack(push, 4)
  struct KeyEntry {
    std::uint64_t key;
    std::int32_t record;
    bool operator<(const KeyEntry& o) const { return key != o.key ? key < o.key : record < o.record; }
  };
#pragma pack(pop)
  // The searched texts of one kind: the entries lie end to end in blob,
  // each the four fields of a record, each field ending in a NUL. Entry e
  // is that of record records[e], and starts where that record's Facts say;
  // an entry no longer used keeps its start in records[e] instead, as
  // -1 - start (a store holds less than 2 GB of texts: a file of more than
  // 80 million records).
  struct TextStore {
    std::string blob;
    std::vector<std::int32_t> records;
    std::size_t unusedBytes = 0;
  };
  using Fields = std::array<std::string_view, kFields>;

  static Kind KindOf(std::uint8_t type);
  static Fields FieldsOf(const std::uint8_t* raw);
  // Where entry e of s starts.
  std::size_t StartOf(const TextStore& s, std::size_t e) const;
  // The entry of s that holds the byte at `at`, searched upwards from entry
  // `from` (one that starts at or before it), first `guess` entries on.
  std::size_t EntryAt(const TextStore& s, std::size_t at, std::size_t from, std::size_t guess) const;
  static std::size_t EntryEnd(const TextStore& s, std::size_t start);
  static bool EntryEquals(const TextStore& s, std::size_t start, const Fields& fields);
  static std::uint32_t Append(TextStore& s, int n, const Fields& fields);
  void Compact(Kind kind);
  void SearchStore(const TextStore& s, bool artists, bool contains, std::string_view needle, int widthPass,
                   std::vector<std::int32_t>& out) const;

  // What the index keeps of each record, in 10 bytes. A link is kept as
  // its step from the record (a disc's tracks and the discs of a list lie
  // near each other; a link to the record itself is a step of 0); one that
  // does not fit in 16 bits is kept aside in m_farLinks. The type and media
  // kind share a byte (HeadByte); a pair that does not fit in it (a type
  // no record of ours has, a media kind of 32 or more) is kept aside in
  // m_oddHeads. Packed to 2 bytes, as an array of a million records of 12
  // bytes holds 2 MB of padding.
#pragma pack(push, 2)
  struct Facts {
    std::uint32_t entry = kNoEntry;  // where its entry starts in its kind's store
    std::int16_t next = kUnknownStep;
    std::int16_t parent = kNoneStep;
    std::uint8_t genre = 0;
    std::uint8_t head = 0;  // HeadByte(type, media kind): a free record of kind 0
  };
#pragma pack(pop)
  static constexpr int kKindBits = 5;
  static constexpr std::uint8_t kOddHead = 0xFF;
  // The byte a record's type and media kind are kept in; kOddHead when
  // they do not fit in it.
  static std::uint8_t HeadByte(std::uint8_t type, std::uint8_t mediaKind);
  struct TypeAndKind {
    std::uint8_t type;
    std::uint8_t mediaKind;
  };
  TypeAndKind TypeAndKindOf(int n, const Facts& facts) const;
  static constexpr std::int16_t kUnknownStep = INT16_MIN;  // next: the head's read failed its check
  static constexpr std::int16_t kNoneStep = INT16_MIN + 1;  // the link is kNone
  static constexpr std::int16_t kFarStep = INT16_MIN + 2;   // the link is in m_farLinks
  enum LinkField : std::uint8_t { kNextLink, kParentLink };
  // The step a link of record n is kept as, in place of `was`; kFarStep
  // with the link kept aside.
  std::int16_t StepOf(int n, LinkField field, std::int32_t link, std::int16_t was);
  std::int32_t LinkOf(int n, LinkField field, std::int16_t step) const;
  // A link's key in m_farLinks.
  static std::int64_t FarKey(int n, LinkField field) { return static_cast<std::int64_t>(n) * 2 + field; }

  bool m_bBuilt = false;
  bool m_bBuilding = false;  // between Start and Finish: keys unsorted
  std::vector<Facts> m_facts;  // per record
  // Links kept aside, by record and field (FarKey).
  std::unordered_map<std::int64_t, std::int32_t> m_farLinks;
  // Types and media kinds that do not fit in a head byte, by record.
  std::unordered_map<std::int32_t, TypeAndKind> m_oddHeads;
  std::vector<KeyEntry> m_keys;          // sorted by key, then record
  TextStore m_stores[kKinds];
};
