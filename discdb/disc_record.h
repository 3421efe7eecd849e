#pragma once
// Byte layout of the disc database files ("*.2db"): the 128-byte header and
// the 1232-byte record, both little-endian, texts fixed-width and
// NUL-padded (no terminator when a text fills its field). Also the 640-byte
// record of the old format that is still read for conversion.
//
// Texts are bytes in the program's code page; nothing here converts them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// ---------------------------------------------------------------------------
// Result codes of the disc database (0 is success). The decks show "Data base
// file access failed." for every code of -11000 to -11020 except -11012.
namespace dbres {
inline constexpr int kOk = 0;
inline constexpr int kOpenWhileOpen = -11002;    // Open while a file is open
inline constexpr int kCannotOpen = -11004;       // the file cannot be opened
inline constexpr int kCreateWhileOpen = -11005;  // Create while a file is open
inline constexpr int kCannotCreate = -11006;     // the file cannot be created
inline constexpr int kNotOpen = -11007;          // operation on a closed file
inline constexpr int kNotFound = -11008;         // no such record / track, empty result list
inline constexpr int kNoCurrent = -11009;        // track without parent and no current record
inline constexpr int kBadIndex = -11009;         // result index beyond the result list
inline constexpr int kBadMove = -11009;          // a record moved below itself
inline constexpr int kNoDiskSpace = -11016;      // not enough room to convert an old file
inline constexpr int kNoMemory = -11017;
inline constexpr int kReadFailed = -11018;       // also: record beyond the end, conversion failed
inline constexpr int kWriteFailed = -11019;
inline constexpr int kDamaged = -11020;         // the file's header or a record number in it is broken
}  // namespace dbres

// ---------------------------------------------------------------------------
namespace dbfmt {
inline constexpr std::size_t kHeaderSize = 128;
inline constexpr std::size_t kRecordSize = 1232;
inline constexpr std::size_t kOldRecordSize = 640;
inline constexpr std::uint32_t kVersion = 0x00010001;  // any other value: old format
inline constexpr char kMagic[4] = {'M', 'S', 'D', 'B'};

// File types written at creation (not checked when opening).
inline constexpr std::uint16_t kFileCd = 0;     // cd.2db, pccd.2db
inline constexpr std::uint16_t kFileMd = 1;     // md1.2db, md2.2db
inline constexpr std::uint16_t kFileMedia = 2;  // vrmedia.2db, pcmusic.2db

// Record types.
inline constexpr std::uint8_t kFree = 0;
inline constexpr std::uint8_t kDisc = 1;
inline constexpr std::uint8_t kAlbum = 2;
inline constexpr std::uint8_t kFolder = 3;
inline constexpr std::uint8_t kDiscTrack = 4;
inline constexpr std::uint8_t kFileTrack = 5;

inline constexpr std::int32_t kNone = -1;  // "no record" in every link field

// Field widths.
inline constexpr std::size_t kTitleWidth = 256;
inline constexpr std::size_t kArtistWidth = 100;
inline constexpr std::size_t kJacketWidth = 128;
inline constexpr std::size_t kPathWidth = 256;  // one path over both jacket fields
inline constexpr std::size_t kUrlWidth = 200;

// Byte offsets within a record.
inline constexpr std::size_t kOffType = 0;
inline constexpr std::size_t kOffRecordNumber = 4;
inline constexpr std::size_t kOffNext = 8;
inline constexpr std::size_t kOffFirstChild = 12;
inline constexpr std::size_t kOffLastChild = 16;
inline constexpr std::size_t kOffParent = 20;
inline constexpr std::size_t kOffGenre = 24;
inline constexpr std::size_t kOffMediaKind = 26;
inline constexpr std::size_t kOffTocKey = 34;
inline constexpr std::size_t kOffTitle = 40;
// The bytes before the texts: type, links, numbers, time and key.
inline constexpr std::size_t kHeadSize = kOffTitle;
inline constexpr std::size_t kOffTitle2 = 296;
inline constexpr std::size_t kOffArtist = 552;
inline constexpr std::size_t kOffArtist2 = 652;
inline constexpr std::size_t kOffPictures = 752;
inline constexpr std::size_t kOffUrl = 1008;

inline constexpr std::uint64_t RecordOffset(std::int64_t n) { return kHeaderSize + static_cast<std::uint64_t>(n) * kRecordSize; }
inline constexpr std::uint64_t OldRecordOffset(std::int64_t n) { return kHeaderSize + static_cast<std::uint64_t>(n) * kOldRecordSize; }

// Little-endian access to byte buffers.
inline std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t Get32u(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::int32_t Get32(const std::uint8_t* p) { return static_cast<std::int32_t>(Get32u(p)); }
inline void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void Put32(std::uint8_t* p, std::int32_t v) { Put32(p, static_cast<std::uint32_t>(v)); }
}  // namespace dbfmt

// Six bytes that identify a disc: byte 0 first track, byte 1 last track (the
// number of track records the disc keeps), bytes 2-5 the disc's total time.
// On track records bytes 0-4 are 0 and byte 5 is the track's attribute byte.
using TocKey = std::array<std::uint8_t, 6>;

// The header of a database file, every byte kept so that it is written back
// exactly as it was read.
struct DbFileHeader {
  char magic[4] = {'M', 'S', 'D', 'B'};
  std::int32_t headerSize = 128;
  std::uint32_t version = dbfmt::kVersion;
  std::int32_t reserved12 = 0;
  std::uint16_t fileType = 0;
  std::uint16_t reserved18 = 0;
  std::int32_t recordCount = 0;   // record slots, free ones included
  std::int32_t firstTop = -1;     // head of the top-level list
  std::int32_t lastTop = -1;      // tail of the top-level list
  std::int32_t freeCount = 0;
  std::int32_t freeHead = -1;
  std::int32_t freeTail = 0;      // set by a conversion only, never read
  std::int32_t reserved44 = -1;
  std::uint8_t reserved48[80];

  DbFileHeader();
};

void EncodeHeader(const DbFileHeader& h, std::uint8_t* out);  // 128 bytes
void DecodeHeader(const std::uint8_t* in, DbFileHeader& h);

// One disc, album, folder or track (1232 bytes in the file). A default
// record is the zeroed record.
struct DiscRecord {
  std::uint8_t type = 0;         // dbfmt::kFree .. kFileTrack
  std::uint8_t reserved1 = 0;
  std::uint8_t trackType = 0;    // kind byte of a track, kept by the PC sources
  std::uint8_t reserved3 = 0;
  std::int32_t recordNumber = 0; // the record's own slot
  std::int32_t next = 0;         // next sibling; next free record on the free list
  std::int32_t firstChild = 0;
  std::int32_t lastChild = 0;
  std::int32_t parent = 0;
  std::uint8_t genre = 0;        // 247 on a track written from a deck's description
  std::uint8_t trackFlags = 0;   // bits 1-2: 3 minus the recording mode
  std::uint8_t mediaKind = 0;    // 1 CD, 2 MD, 3 DVD, 6 HD
  std::uint8_t offsetsFlag = 0;  // 1: CD track offsets stored; 0xFF: not applicable
  std::uint16_t childCount = 0;
  std::uint16_t trackNumber = 0; // 1-based position of a track
  std::uint16_t time = 0;        // seconds
  TocKey tocKey{};
  char title[256]{};
  char title2[256]{};            // folders and albums keep their names here
  char artist[100]{};
  char artist2[100]{};
  char pictures[256]{};          // jacket 1 (0-127) and jacket 2 (128-255), or a file path
  char url[200]{};
  std::int32_t cdStart = 0;      // CD frames, -1 when not stored
  std::int32_t cdEnd = 0;
  std::int32_t clipLink = 0;     // clip record of a track, -1 when none
  std::uint8_t reserved[12]{};

  char* jacket() { return pictures; }
  const char* jacket() const { return pictures; }
  char* jacket2() { return pictures + dbfmt::kJacketWidth; }
  const char* jacket2() const { return pictures + dbfmt::kJacketWidth; }
  std::uint8_t attribute() const { return tocKey[5]; }
  bool IsTrack() const { return type == dbfmt::kDiscTrack || type == dbfmt::kFileTrack; }
  bool IsContainer() const { return type >= dbfmt::kDisc && type <= dbfmt::kFolder; }
};

void EncodeRecord(const DiscRecord& r, std::uint8_t* out);  // 1232 bytes
void DecodeRecord(const std::uint8_t* in, DiscRecord& r);
// Decodes only the bytes before the texts (dbfmt::kHeadSize); the texts of
// `r` are left as they are.
void DecodeRecordHead(const std::uint8_t* in, DiscRecord& r);

// ---------------------------------------------------------------------------
// Fixed-width texts. A text is written up to its first NUL, cut to the
// field's width without splitting a double-byte character of the code page,
// and the rest of the field is padded with NULs. Read back it ends at the
// first NUL or at the end of the field.
void PutText(char* field, std::size_t width, std::string_view text);
std::string GetText(const char* field, std::size_t width);
std::string_view TextView(const char* field, std::size_t width);

template <std::size_t N>
void PutText(char (&field)[N], std::string_view text) {
  PutText(field, N, text);
}
template <std::size_t N>
std::string GetText(const char (&field)[N]) {
  return GetText(field, N);
}
