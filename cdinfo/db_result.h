#pragma once
// The search behind the search result window, without a window: the
// request's clamping, the stored rectangle and column widths with their
// fallbacks, the genre number of a keyword, and the rows of a disc-library
// or hard-disk search in the order the window shows them (the last hit on
// top, genre hits above text hits), with the sort by column.
//
// User-interface thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ui/wintypes.h"

class CDiscDatabase;
class CGenreTable;
class CHdAlbumSearchApi;
struct DiscRecord;

namespace dbresult {

inline constexpr int kMediaCd = 1, kMediaMd = 2, kMediaFile = 3, kMediaAll = 4, kMediaPcCd = 5, kMediaHd = 7;
inline constexpr int kItemGenre = 1, kItemArtist = 2, kItemDisc = 3, kItemTrack = 4, kItemAll = 5;
inline constexpr int kColumns = 5;
inline constexpr int kNoGenre = 0xFFFF;
inline constexpr int kNoIcon = 0xFFFF;
inline constexpr int kHdIcon = 3;

struct Request {
  int media = kMediaAll;
  int item = kItemAll;
  std::string keyword;
  int variant = 0;
};
// Media codes of 8 or more become 4, item codes of 8 or more 5.
Request Clamp(Request r);

struct Layout {
  plat::RECT rc{100, 100, 800, 360};
  std::array<int, kColumns> widths{64, 120, 120, 120, 120};
  std::array<int, kColumns> widths2{64, 120, 120, 120, 120};
};
inline constexpr const char* kDefaultLayout = "100, 100, 800, 360,\t 64, 120, 120, 120, 120,  64, 120, 120, 120, 120";
inline constexpr int kMinWidth = 300, kMinHeight = 100;
// The stored text read with its fallbacks against the screen's size, then
// made at least 300 x 100.
Layout ParseLayout(const std::string& text, int screenWidth, int screenHeight);
std::string FormatLayout(const plat::RECT& rc, const std::array<int, kColumns>& widths);

// The first genre whose name equals the keyword without regard to case (ID3
// numbers below ID_MAX, then user genres with a number); kNoGenre.
int GenreIdOf(const CGenreTable& genres, const std::string& keyword);
// Icon of a record's media kind: 0 CD/DVD, 1 files, 2 MD, 3 hard disk.
int IconOfKind(int mediaKind);

// The rows of a search in the order the window shows them: each row's
// icon, record number (or the hard disk's result value) and media code of
// its database, and its four texts (columns 1-4). The texts of every row
// lie end to end in blocks of a fixed size (a row's texts never straddle
// two), so that a search of many hits makes no string a row and its texts
// are written once: a growing store is never copied as it grows. The
// second column's text (a library row's genre) is kept once for every row
// that shows it, for up to kSharedTexts different texts.
class Rows {
 public:
  struct Row {
    int icon = kNoIcon;
    int value = -1;  // record number, or the hard disk's result value
    int tag = 0;     // media code of the row's database
    std::array<std::string_view, 4> texts;  // into the rows' blocks: valid while the rows stand unchanged
  };
  static constexpr std::size_t kSharedTexts = 255;
  // The room of a block of texts; a row whose texts are longer has a block
  // of its own.
  static constexpr std::size_t kBlockBytes = 32 * 1024;

  std::size_t size() const { return m_rows.size(); }
  bool empty() const { return m_rows.empty(); }
  Row operator[](std::size_t i) const;
  Row front() const { return (*this)[0]; }
  int IconAt(std::size_t i) const;
  void reserve(std::size_t rows);
  // icon: 0-254 or kNoIcon; tag: a media code (under 256).
  void Add(int icon, int value, int tag, const std::array<std::string_view, 4>& texts);
  // Turns the rows' order round.
  void Reverse();
  // Gives back the room kept for more rows and texts.
  void Fit();
  // Sorts the rows by a column's text (unsigned bytes, at most 99 of
  // each); direction 1 ascending, 2 descending. Equal rows keep their order.
  void Sort(int column, int direction);
  // The blocks the texts take (tests).
  std::size_t BlockCount() const { return m_blocks.size(); }

 private:
  // A row in 20 bytes (a search of 50,000 hits keeps 50,000 of them).
  // Its texts lie from `at` on in the texts' run of places, in which each
  // block takes the places from its start to its start plus its room:
  // text c ends ends[c] places on (text 1 lies elsewhere when `shared`
  // names it). A row of 64 KB of texts or more keeps its ends aside
  // (kLongRow: ends[0] and ends[1] give their place in m_longEnds).
  struct Entry {
    std::int32_t value;
    std::uint32_t at;
    std::array<std::uint16_t, 4> ends;
    std::uint8_t icon;    // kNoIcon as kNoSmallIcon
    std::uint8_t tag;
    std::uint8_t shared;  // 0, or text 1 is m_shared[shared - 1]
    std::uint8_t flags;   // kLongRow
  };
  static constexpr std::uint8_t kNoSmallIcon = 0xFF;
  static constexpr std::uint8_t kLongRow = 1;
  struct Place {
    std::uint32_t at;
    std::uint32_t size;
  };
  // Where text c of a row lies in the run of places.
  Place PlaceOf(const Entry& e, std::size_t c) const;
  struct Block {
    std::uint32_t start = 0;  // its first place in the run
    std::uint32_t room = 0;
    std::uint32_t used = 0;
    std::unique_ptr<char[]> bytes;
  };
  std::string_view TextOf(const Entry& e, std::size_t c) const;
  const Block& BlockOf(std::uint32_t at) const;
  std::vector<Entry> m_rows;
  std::vector<Block> m_blocks;
  std::vector<std::array<std::uint32_t, 4>> m_longEnds;
  // The second column's texts kept once, and while rows are added the
  // index of each (views into the blocks: forgotten when they move).
  std::vector<Place> m_shared;
  std::unordered_map<std::string_view, std::uint8_t> m_sharedIndex;
};

// The databases a library search runs over (null: not open) and the system.
struct Sources {
  CDiscDatabase* cd = nullptr;
  CDiscDatabase* md = nullptr;
  CDiscDatabase* file = nullptr;
  CDiscDatabase* pccd = nullptr;
  std::uint32_t capabilities = 0;
  const CGenreTable* genres = nullptr;
  CHdAlbumSearchApi* hd = nullptr;
};

// The rows of a request, top row first.
Rows Search(const Sources& sources, const Request& request);
// The texts of a library row for a record of a database.
std::array<std::string, 4> RowTexts(CDiscDatabase& db, const DiscRecord& rec, const CGenreTable* genres,
                                    const std::string& keyword);

}  // namespace dbresult
