#pragma once
// The program's copy of the hard-disk unit's album database: five page files
// in the working folder, byte for byte as the unit keeps them, and one reader
// per file. Every number in them is big-endian. Numbers out of their range
// (album and list 1-510, track entry 1-20,000, CD record 1-500) read as
// absent, and no read or write leaves its file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "discdb/file_io.h"

namespace hddb {

inline constexpr std::uint32_t kPageSize = 16384;
inline constexpr int kAlbums = 510;  // albums and play lists
inline constexpr int kLists = 510;
inline constexpr int kEntries = 20000;
inline constexpr int kCds = 500;
inline constexpr int kTracksPerList = 400;
inline constexpr int kTextSize = 128;
inline constexpr int kSerialSize = 20;

enum Area { kAreaLists = 0, kAreaDirectory = 1, kAreaNames = 2, kAreaTimes = 3, kAreaCds = 4, kAreaCount = 5 };

struct AreaFile {
  const char* name;
  std::uint32_t size;
  int pages;  // 0 for the list file, which is not paged
};
inline constexpr AreaFile kAreaFiles[kAreaCount] = {
    {"pbtracklist.msf", 840480, 0},
    {"pblist.msf", 16384, 1},
    {"namedb.msf", 5439488, 332},
    {"playtime.msf", 245760, 15},
    {"tocdb.msf", 212992, 13},
};

// Area 0: one list record per list.
inline constexpr std::uint32_t kListRecord = 1648;
inline constexpr std::uint32_t kListCountAt = 22;
inline constexpr std::uint32_t kListEntriesAt = 846;  // + 2 x track
constexpr std::uint32_t ListOffset(int list) { return static_cast<std::uint32_t>(list - 1) * kListRecord; }

// Area 1: the album directory.
inline constexpr std::uint32_t kDirListAt = 846;  // + 2 x album
inline constexpr std::uint32_t kDirSerialAt = 1872;
inline constexpr std::uint32_t kDirInUseAt = 1903;  // + album
inline constexpr std::uint32_t kDirShortAt = 848;   // the short copy: all list numbers
inline constexpr std::uint32_t kDirShortSize = 1020;

// A record in a paged file: every page starts with 8 bytes of header.
constexpr std::uint32_t PagedRecord(int page, int slot, std::uint32_t recordSize) {
  return static_cast<std::uint32_t>(page) * kPageSize + 8 + static_cast<std::uint32_t>(slot) * recordSize;
}

// Area 2: name records; kind 1 albums (by list number), kind 2 track entries.
inline constexpr int kNameAlbum = 1;
inline constexpr int kNameEntry = 2;
inline constexpr int kNamesPerPage = 62;
inline constexpr std::uint32_t kNameRecord = 264;
inline constexpr int kEntryNameFirstPage = 9;
enum NamePart { kTitle = 0, kArtist = 1 };
inline constexpr std::uint32_t kNamePartAt[2] = {4, 134};  // character set, 0x09, 128 bytes
constexpr int NamePage(int kind, int n) {
  return (n - 1) / kNamesPerPage + (kind == kNameEntry ? kEntryNameFirstPage : 0);
}
constexpr std::uint32_t NameOffset(int kind, int n) {
  return PagedRecord(NamePage(kind, n), (n - 1) % kNamesPerPage, kNameRecord);
}

// Area 3: track records.
inline constexpr int kEntriesPerPage = 1364;
inline constexpr std::uint32_t kEntryRecord = 12;
constexpr int EntryPage(int n) { return (n - 1) / kEntriesPerPage; }
constexpr std::uint32_t EntryOffset(int n) {
  return PagedRecord(EntryPage(n), (n - 1) % kEntriesPerPage, kEntryRecord);
}

// Area 4: CD records of 103 four-byte slots.
inline constexpr int kCdsPerPage = 39;
inline constexpr std::uint32_t kCdRecord = 412;
constexpr int CdPage(int n) { return (n - 1) / kCdsPerPage; }
constexpr std::uint32_t CdOffset(int n) {
  return PagedRecord(CdPage(n), (n - 1) % kCdsPerPage, kCdRecord);
}

static_assert(kAreaFiles[kAreaLists].size == kLists * kListRecord);
static_assert(kListEntriesAt + 2 * kTracksPerList + 2 <= kListRecord);
static_assert(kDirInUseAt + kAlbums < kPageSize && kDirShortAt + kDirShortSize == kDirListAt + 2 * kAlbums + 2);
static_assert(kAreaFiles[kAreaNames].size == kAreaFiles[kAreaNames].pages * kPageSize);
static_assert(NamePage(kNameAlbum, kLists) < kEntryNameFirstPage);
static_assert(NamePage(kNameEntry, kEntries) == kAreaFiles[kAreaNames].pages - 1);
static_assert(8 + kNamesPerPage * kNameRecord <= kPageSize);
static_assert(kAreaFiles[kAreaTimes].size == kAreaFiles[kAreaTimes].pages * kPageSize);
static_assert(EntryPage(kEntries) == kAreaFiles[kAreaTimes].pages - 1);
static_assert(8 + kEntriesPerPage * kEntryRecord <= kPageSize);
static_assert(kAreaFiles[kAreaCds].size == kAreaFiles[kAreaCds].pages * kPageSize);
static_assert(CdPage(kCds) == kAreaFiles[kAreaCds].pages - 1);
static_assert(8 + kCdsPerPage * kCdRecord <= kPageSize);

constexpr bool ValidList(int n) { return n >= 1 && n <= kLists; }
constexpr bool ValidEntry(int n) { return n >= 1 && n <= kEntries; }
constexpr bool ValidCd(int n) { return n >= 1 && n <= kCds; }

// One name: the character-set byte and the 128 text bytes.
struct NameText {
  std::uint8_t charset = 0;
  std::string text;  // up to the first zero byte
};

// A CD record as the CD-information request needs it.
struct CdRecord {
  int first = 0;
  int last = 0;
  int count = 0;
  std::vector<std::uint8_t> slots;  // four bytes per track 1..last, then the lead-out
};

}  // namespace hddb

// The reader of one file of the copy.
class CHdDbTable {
 public:
  CHdDbTable(CFileSystem& fs, std::string path, int area);
  virtual ~CHdDbTable();
  CHdDbTable(const CHdDbTable&) = delete;
  CHdDbTable& operator=(const CHdDbTable&) = delete;

  // Opens the file for reading and writing; a missing file, or one of
  // another length, is created anew (1). 0 when it was there, -11006 when
  // it could not be created.
  int Open();
  int Area() const { return m_nArea; }
  std::uint32_t Size() const { return hddb::kAreaFiles[m_nArea].size; }

  // 0 when the offset is outside the file or the read fails.
  std::uint8_t ReadByte(std::uint32_t offset) const;
  std::uint16_t ReadWord(std::uint32_t offset) const;
  bool WriteByte(std::uint32_t offset, std::uint8_t value);
  bool WriteWord(std::uint32_t offset, std::uint16_t value);
  bool ReadBytes(std::uint32_t offset, void* data, std::uint32_t size) const;
  bool WriteBytes(std::uint32_t offset, const void* data, std::uint32_t size);

 private:
  bool Inside(std::uint32_t offset, std::uint32_t size) const;

  CFileSystem& m_fs;
  std::string m_path;
  int m_nArea;
  std::unique_ptr<CFileStream> m_pFile;
};

// Area 0: the track lists.
class CHdListTable : public CHdDbTable {
 public:
  using CHdDbTable::CHdDbTable;
  ~CHdListTable() override = default;
  int TrackCount(int list) const;
  bool SetTrackCount(int list, int count);
  // Track t (1..400) of a list: its entry number, 0 when absent.
  int TrackEntry(int list, int track) const;
  bool SetTrackEntry(int list, int track, int entry);
};

// Area 1: the album directory.
class CHdDirTable : public CHdDbTable {
 public:
  using CHdDbTable::CHdDbTable;
  ~CHdDirTable() override = default;
  int ListOfAlbum(int album) const;
  bool AlbumInUse(int album) const;
  // The unit's serial number (the copy's identity), up to its first zero.
  std::string Serial() const;
};

// Area 2: album and track-entry names.
class CHdTitleTable : public CHdDbTable {
 public:
  using CHdDbTable::CHdDbTable;
  ~CHdTitleTable() override = default;
  bool NamePresent(int kind, int n) const;
  hddb::NameText Name(int kind, int n, hddb::NamePart part) const;
  // Marks a free record used by n, then writes the character set, 0x09 and
  // the text (cut or zero-padded to 128 bytes).
  bool WriteName(int kind, int n, hddb::NamePart part, std::uint8_t charset, const std::string& text);
  // The page of a record (0..331), -1 when the number is out of range.
  static int Page(int kind, int n);
  static bool ValidName(int kind, int n);
  // The title or artist of a 264-byte name record held in memory.
  static hddb::NameText Parse(const std::uint8_t* record, hddb::NamePart part);
};

// Area 3: the track records.
class CHdIndexTable : public CHdDbTable {
 public:
  using CHdDbTable::CHdDbTable;
  ~CHdIndexTable() override = default;
  int EntryAlbum(int n) const;
  std::uint32_t EntryTime(int n) const;
  int EntryCd(int n) const;
  int EntryCdTrack(int n) const;
};

// Area 4: the CD records.
class CHdGroupTable : public CHdDbTable {
 public:
  using CHdDbTable::CHdDbTable;
  ~CHdGroupTable() override = default;
  bool CdPresent(int n) const;
  int First(int n) const;
  int Last(int n) const;
  int TrackCount(int n) const;
  // false when the record is not in use.
  bool Record(int n, hddb::CdRecord* out) const;

 private:
  int SlotValue(int n, int slot) const;
};
