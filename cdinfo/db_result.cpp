/*
 * A search request goes in here and finished display rows come out, with no window involved. The
 * request is clamped first, then goes either to the hard-disk search or over a list of library
 * databases, which are queried for text hits and then for genre hits. The hits of one query are
 * turned into rows before the next query starts. The row store copies the texts into blocks and
 * refers to them by position, so reversing or sorting moves only the small entries. A search adds
 * its rows, then reverses them, then trims the store; sorting can follow at any time.
 */
#include "cdinfo/db_result.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>

#include "app/api/hd_unit.h"
#include "discdb/disc_database.h"
#include "discdb/genre_table.h"
#include "platform/core/pages.h"
#include "units/system_unit.h"

namespace dbresult {

Request Clamp(Request r) {
  // Only the upper end is checked. A media code such as 6 passes through, matches no database in
  // SearchLibrary and so gives no rows.
  if (r.media >= 8) r.media = kMediaAll;
  if (r.item >= 8) r.item = kItemAll;
  return r;
}

Layout ParseLayout(const std::string& text, int screenWidth, int screenHeight) {
  Layout out;
  int v[14];
  const Layout defaults;
  // All fourteen values are preset because sscanf stops at the first piece that does not fit and
  // leaves the rest untouched. An empty text therefore gives the full defaults, and a text of nine
  // numbers gives the default second set of widths.
  for (int i = 0; i < 4; ++i) v[i] = std::array<int, 4>{100, 100, 800, 360}[static_cast<size_t>(i)];
  for (int i = 0; i < kColumns; ++i) v[4 + i] = v[9 + i] = defaults.widths[static_cast<size_t>(i)];
  std::sscanf(text.c_str(), "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
              &v[6], &v[7], &v[8], &v[9], &v[10], &v[11], &v[12], &v[13]);
  plat::RECT rc{v[0], v[1], v[2], v[3]};
  // One bad edge discards the whole rectangle, not just that edge: on a 1024 x 768 screen,
  // "100,100,1200,400" fails on its right edge and becomes 100,100,800,360.
  if (rc.top > rc.bottom || rc.left > rc.right || rc.left <= 0 || rc.top <= 0 || rc.right <= 0 || rc.bottom <= 0 ||
      rc.top >= screenHeight || rc.bottom >= screenHeight || rc.left >= screenWidth || rc.right >= screenWidth)
    rc = defaults.rc;
  // The top left corner stays put and the far edge moves: top 100 with bottom 150 gives bottom
  // 200.
  if (rc.bottom - rc.top < kMinHeight) rc.bottom = rc.top + kMinHeight;
  if (rc.right - rc.left < kMinWidth) rc.right = rc.left + kMinWidth;
  out.rc = rc;
  for (int i = 0; i < kColumns; ++i) {
    const int d = defaults.widths[static_cast<size_t>(i)];
    // The default widths are also the minimum: a stored 80 for the second column becomes 120, a
    // stored 200 stays.
    out.widths[static_cast<size_t>(i)] = std::max(v[4 + i], d);
    out.widths2[static_cast<size_t>(i)] = std::max(v[9 + i], d);
  }
  return out;
}

// Writes the rectangle and one set of widths, nine numbers without spaces. ParseLayout reads them
// back and fills the second set from its defaults. Nine ints of up to 11 characters and eight
// commas need 108 bytes with the terminator, so the buffer cannot overflow.
std::string FormatLayout(const plat::RECT& rc, const std::array<int, kColumns>& w) {
  char text[160];
  std::snprintf(text, sizeof text, "%d,%d,%d,%d,%d,%d,%d,%d,%d", rc.left, rc.top, rc.right, rc.bottom, w[0], w[1], w[2],
                w[3], w[4]);
  return text;
}

namespace {

std::string Upper(std::string s) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // bytes above 127 would be where char is signed.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A record's text may fill its array without a terminator, so the length is bounded by the array.
// The view points into the record and must not outlive it.
std::string_view Field(const char* text, size_t n) { return std::string_view(text, strnlen(text, n)); }

// The match is case-sensitive, unlike the genre lookup, and an empty keyword is found in every
// text.
bool Contains(std::string_view text, const std::string& keyword) { return text.find(keyword) != std::string_view::npos; }

}  // namespace

int GenreIdOf(const CGenreTable& genres, const std::string& keyword) {
  const std::string key = Upper(keyword);
  const int max = genres.GetMaxId();
  for (int i = 0; i < max; ++i) {
    std::string name;
    if (genres.GetGenreName(i, name) == 0 && Upper(name) == key) return i;
  }
  // A user genre is reached only when no numbered one matched. The result is the genre's own
  // number, not its slot u; slots with number -1 are passed over.
  for (int u = 0; u < CGenreTable::kUserGenres; ++u) {
    std::string name;
    const int number = genres.GetUserGenre(u, name);
    if (number != -1 && Upper(name) == key) return number;
  }
  return kNoGenre;
}

int IconOfKind(int kind) {
  if (kind == 1 || kind == 3) return 0;
  if (kind == 0 || (kind >= 16 && kind <= 20)) return 1;
  if (kind == 2) return 2;
  if (kind == 6) return 3;
  return kNoIcon;
}

namespace {

// The texts of the records hit tracks name as parent: from the database's
// index, which holds them since the search, without a read of the file
// (read when it does not); the parent of a run of hits is looked up once.
class ParentTexts {
 public:
  explicit ParentTexts(CDiscDatabase& db) : m_db(db) {}
  // False when record n cannot be read.
  bool Look(int n) {
    if (n == m_record) return m_ok;
    // The number is noted before the read, so a record that cannot be read is not tried again for
    // the next hit with the same parent.
    m_record = n;
    m_ok = m_db.IndexedTexts(n, title, title2, artist);
    if (!m_ok) {
      DiscRecord parent;
      m_ok = m_db.ReadRecord(n, parent) == 0;
      // A failed read empties all three texts; otherwise the previous parent's texts would show up
      // in this row.
      title = m_ok ? Field(parent.title, sizeof parent.title) : std::string_view();
      title2 = m_ok ? Field(parent.title2, sizeof parent.title2) : std::string_view();
      artist = m_ok ? Field(parent.artist, sizeof parent.artist) : std::string_view();
    }
    return m_ok;
  }
  std::string title, title2, artist;

 private:
  CDiscDatabase& m_db;
  // Starts at a number different from kNone, so that even a first Look for kNone is not taken as
  // already answered.
  int m_record = dbfmt::kNone - 1;
  bool m_ok = false;
};

// The texts of a row whose record's genre is named `genre`: views of the
// record, the parent's texts and the genre, valid until the next Look.
std::array<std::string_view, 4> TextsOfRow(ParentTexts& parents, const DiscRecord& rec, std::string_view genre,
                                           const std::string& keyword) {
  // The columns are artist, genre, disc or album title, and track title.
  std::array<std::string_view, 4> t;
  const std::string_view title = Field(rec.title, sizeof rec.title);
  const std::string_view artist = Field(rec.artist, sizeof rec.artist);
  switch (rec.type) {
    case dbfmt::kDisc:
    case dbfmt::kAlbum:
      t = {artist, genre, title, ""};
      break;
    case dbfmt::kDiscTrack: {
      // A disc track found by its title shows the parent's artist and title beside its own title.
      // One found only by its artist shows that artist and the genre, and a genre hit with the
      // keyword in neither shows the genre alone.
      const bool inTitle = Contains(title, keyword);
      if (inTitle) {
        // The disc's title and artist.
        if (parents.Look(rec.parent)) {
          t[0] = parents.artist;
          t[2] = parents.title;
        }
        t[3] = title;
      } else if (Contains(artist, keyword)) {
        t[0] = artist;
      }
      t[1] = genre;
      break;
    }
    case dbfmt::kFileTrack: {
      // The result can be ignored, since a failed Look leaves title2 empty.
      parents.Look(rec.parent);
      t = {artist, genre, parents.title2, Contains(title, keyword) ? title : Field(rec.title2, sizeof rec.title2)};
      break;
    }
    default:
      break;
  }
  return t;
}

std::string GenreName(const CGenreTable* genres, int number) {
  std::string genre;
  if (genres != nullptr && genres->GetGenreName(number, genre) != 0) genre.clear();
  return genre;
}

// The genre names of one search: the genre file is looked up once for each
// genre the rows carry, not once a row.
class GenreNames {
 public:
  explicit GenreNames(const CGenreTable* genres) : m_genres(genres) {}
  const std::string& Of(std::uint8_t number) {
    auto& name = m_names[number];
    // The optional tells "not looked up yet" from "has no name", so a nameless genre also costs
    // one lookup. The 256 slots cover every value of the byte, so no range check is needed.
    if (!name) name = GenreName(m_genres, number);
    return *name;
  }

 private:
  const CGenreTable* m_genres;
  std::array<std::optional<std::string>, 256> m_names;
};

}  // namespace

std::array<std::string, 4> RowTexts(CDiscDatabase& db, const DiscRecord& rec, const CGenreTable* genres,
                                    const std::string& keyword) {
  ParentTexts parents(db);
  const std::string genre = GenreName(genres, rec.genre);
  const std::array<std::string_view, 4> t = TextsOfRow(parents, rec, genre, keyword);
  // The views point into parents and genre, which end with this function, so the texts are copied
  // out.
  return {std::string(t[0]), std::string(t[1]), std::string(t[2]), std::string(t[3])};
}

namespace {

struct Segment {
  CDiscDatabase* db;
  int tag;
  int flags;
};

constexpr int kTitleKinds = CDiscDatabase::kSearchDiscTitles | CDiscDatabase::kSearchDiscTrackTitles |
                            CDiscDatabase::kSearchFileTrackTitles;

// The database searches artists only together with the titles of some
// kinds of record: an artist search runs over every kind and keeps the
// records whose artist holds the keyword.
int TextFlags(int flags, bool* artistsOnly) {
  *artistsOnly = (flags & CDiscDatabase::kSearchArtists) != 0 && (flags & kTitleKinds) == 0;
  // The widened flags also bring in records hit only by title. The caller must drop those with
  // ArtistHolds when artistsOnly is set.
  return *artistsOnly ? flags | kTitleKinds : flags;
}

bool ArtistHolds(const DiscRecord& rec, const std::string& keyword) {
  return Contains(Field(rec.artist, sizeof rec.artist), keyword) || Contains(Field(rec.artist2, sizeof rec.artist2), keyword);
}

// The rows of one query over a database, in hit order. The hits' records
// are read a slice at a time, the neighbours in the file in one read.
void AppendHits(CDiscDatabase& db, int count, int tag, GenreNames& genres, const std::string& keyword,
                Rows& rows, bool artistsOnly = false) {
  constexpr std::size_t kSlice = 256;
  // At most 256 records are held at once, fewer for a small result: 600 hits are read through a
  // buffer of 256, 10 hits through one of 10. A negative count becomes 0 and adds nothing.
  const std::size_t slice = std::min<std::size_t>(kSlice, static_cast<std::size_t>(std::max(count, 0)));
  std::vector<DiscRecord> recs;
  // The reserve comes first so that there is storage to hand to TakePagesNow; the resize then
  // builds the records in that storage without moving it.
  recs.reserve(slice);
  plat::TakePagesNow(recs.data(), slice * sizeof(DiscRecord));
  recs.resize(slice);
  std::vector<int> numbers(recs.size());
  // Parents are remembered by record number, which means something only within one database, so
  // each query gets a fresh object.
  ParentTexts parents(db);
  rows.reserve(rows.size() + static_cast<std::size_t>(std::max(count, 0)));
  for (int first = 0; first < count;) {
    const int read = db.GetListedResults(first, recs, numbers);
    // Without this exit a read that returns nothing would leave first where it is and the loop
    // would not end.
    if (read <= 0) break;
    for (int k = 0; k < read; ++k) {
      const DiscRecord& rec = recs[static_cast<std::size_t>(k)];
      const int number = numbers[static_cast<std::size_t>(k)];
      if (number < 0 || (artistsOnly && !ArtistHolds(rec, keyword))) continue;
      const int icon = rec.type == dbfmt::kDisc || rec.type == dbfmt::kAlbum || rec.type == dbfmt::kDiscTrack ||
                               rec.type == dbfmt::kFileTrack
                           ? IconOfKind(rec.mediaKind)
                           : kNoIcon;
      // Add copies the texts at once, before the next Look or the next slice overwrites what the
      // views point to.
      rows.Add(icon, number, tag, TextsOfRow(parents, rec, genres.Of(rec.genre), keyword));
    }
    first += read;
  }
  db.ForgetResults();  // the rows hold what the window needs of them
}

Rows SearchLibrary(const Sources& s, const Request& r) {
  int flags = 0;
  int genre = kNoGenre;
  switch (r.item) {
    case kItemGenre:
      break;
    case kItemArtist:
      flags = 0x110;
      break;
    case kItemDisc:
      flags = 0x101;
      break;
    case kItemTrack:
      flags = r.media == kMediaFile ? 0x108 : 0x102;
      break;
    default:
      flags = 0x11B;
      break;
  }
  // An "all" search also tries the keyword as a genre name: "Rock" finds texts that hold it and,
  // through the second pass, records of that genre. The passes are not merged, so a record hit by
  // both gets a row from each.
  if ((r.item == kItemGenre || r.item == kItemAll) && s.genres != nullptr) genre = GenreIdOf(*s.genres, r.keyword);

  std::vector<Segment> segments;
  if (r.media == kMediaAll) {
    const bool cdBit = (s.capabilities & (caps::kCd | caps::kDvdChanger)) != 0;
    const bool pccdBit = (s.capabilities & caps::kPcCdSource) != 0;
    if (cdBit && s.cd) segments.push_back({s.cd, kMediaCd, flags});
    if (pccdBit && s.pccd) segments.push_back({s.pccd, kMediaPcCd, flags});
    if ((s.capabilities & caps::kMd) && s.md) segments.push_back({s.md, kMediaMd, flags});
    if ((s.capabilities & caps::kAudioFileInput) && s.file)
      segments.push_back({s.file, kMediaFile, r.item == kItemTrack ? 0x108 : flags});
  } else {
    // A request for a single medium goes by the database pointer alone; the capability bits are
    // consulted only when all media are searched.
    CDiscDatabase* db = r.media == kMediaCd ? s.cd
                        : r.media == kMediaMd ? s.md
                        : r.media == kMediaFile ? s.file
                        : r.media == kMediaPcCd ? s.pccd
                                                : nullptr;
    if (db != nullptr) segments.push_back({db, r.media, flags});
  }

  // Text hits of every segment, then genre hits; the window shows them the
  // other way round (each row goes in at the top).
  Rows rows;
  GenreNames genres(s.genres);
  if (r.item != kItemGenre) {
    for (const Segment& seg : segments) {
      if (!seg.db->IsOpen()) continue;
      bool artistsOnly = false;
      const int n = seg.db->SearchText(TextFlags(seg.flags, &artistsOnly), r.keyword);
      AppendHits(*seg.db, n, seg.tag, genres, r.keyword, rows, artistsOnly);
    }
  }
  if (genre != kNoGenre) {
    for (const Segment& seg : segments) {
      if (!seg.db->IsOpen()) continue;
      const int n = seg.db->SelectByGenre(static_cast<std::uint8_t>(genre & 0xFF));
      AppendHits(*seg.db, n, seg.tag, genres, r.keyword, rows);
    }
  }
  // Text hits A and B followed by genre hit C were added as A, B, C and now stand as C, B, A.
  rows.Reverse();
  rows.Fit();
  return rows;
}

Rows SearchHardDisk(const Sources& s, const Request& r) {
  Rows rows;
  if (s.hd == nullptr) return rows;
  int flags;
  // The hard disk also takes item codes 6 and 7, which Clamp lets through; other codes without a
  // case search with the widest flags.
  switch (r.item) {
    case 3:
      flags = 0x111;
      break;
    case 4:
      flags = 0x112;
      break;
    case 6:
      flags = 0x121;
      break;
    case 7:
      flags = 0x122;
      break;
    default:
      flags = 0x133;
      break;
  }
  const int count = s.hd->FindAlbums(flags, r.keyword);
  if (count <= 0) return rows;
  rows.reserve(static_cast<std::size_t>(count));
  const int variant = r.variant != 0 ? 2 : 1;
  for (int i = 0; i < count; ++i) {
    const int value = s.hd->GetResultAlbum(i);
    // The strings are held in a local array because Add takes views, which must stay valid until
    // it has copied them. The second column here is the track artist, so that is the text kept
    // once.
    const std::string texts[] = {s.hd->GetAlbumArtist(value, variant), s.hd->GetTrackArtist(value, variant),
                                 s.hd->GetAlbumTitle(value, variant), s.hd->GetTrackTitle(value, variant)};
    rows.Add(kHdIcon, value, kMediaHd, {texts[0], texts[1], texts[2], texts[3]});
  }
  rows.Reverse();
  rows.Fit();
  return rows;
}

}  // namespace

Rows Search(const Sources& sources, const Request& request) {
  const Request r = Clamp(request);
  return r.media == kMediaHd ? SearchHardDisk(sources, r) : SearchLibrary(sources, r);
}

Rows::Row Rows::operator[](std::size_t i) const {
  const Entry& e = m_rows[i];
  return Row{IconAt(i), e.value, e.tag, {TextOf(e, 0), TextOf(e, 1), TextOf(e, 2), TextOf(e, 3)}};
}

int Rows::IconAt(std::size_t i) const {
  const std::uint8_t icon = m_rows[i].icon;
  // The byte 0xFF stands for "no icon" in an entry and is widened to kNoIcon again here.
  return icon == kNoSmallIcon ? kNoIcon : icon;
}

const Rows::Block& Rows::BlockOf(std::uint32_t at) const {
  // The last block that starts at or before the place.
  const auto after = std::upper_bound(m_blocks.begin(), m_blocks.end(), at,
                                      [](std::uint32_t place, const Block& b) { return place < b.start; });
  // The first block starts at 0, so there is always a block to step back to. With blocks starting
  // at 0 and 32768, place 40000 lies in the second.
  return *(after - 1);
}

Rows::Place Rows::PlaceOf(const Entry& e, std::size_t c) const {
  if (c == 1 && e.shared != 0) return m_shared[e.shared - 1u];
  std::array<std::uint32_t, 4> ends{};
  // The index into m_longEnds is split over two 16-bit halves, low half first: 70000 is kept as
  // 4464 and 1.
  if ((e.flags & kLongRow) != 0) ends = m_longEnds[e.ends[0] | static_cast<std::uint32_t>(e.ends[1]) << 16];
  else std::copy(e.ends.begin(), e.ends.end(), ends.begin());
  // Each text starts where the one before it ended. Texts of 5, 4, 0 and 7 bytes have ends 5, 9,
  // 9, 16, so the last starts at 9 and is 7 long.
  const std::uint32_t from = c == 0 ? 0 : ends[c - 1];
  return Place{e.at + from, ends[c] - from};
}

std::string_view Rows::TextOf(const Entry& e, std::size_t c) const {
  const Place p = PlaceOf(e, c);
  // An empty text can sit at the very end of its block, a place that already belongs to the next
  // one, so it is answered before any block is looked up.
  if (p.size == 0) return {};
  const Block& b = BlockOf(p.at);  // a text lies in one block
  return std::string_view(b.bytes.get() + (p.at - b.start), p.size);
}

void Rows::reserve(std::size_t rows) {
  m_rows.reserve(rows);
  plat::TakePagesNow(m_rows.data() + m_rows.size(), (m_rows.capacity() - m_rows.size()) * sizeof(Entry));
}

void Rows::Add(int icon, int value, int tag, const std::array<std::string_view, 4>& texts) {
  static_assert(sizeof(Entry) == 20, "a row's entry stays small");
  // The second text kept once: this row takes the place an earlier row
  // wrote it at.
  std::uint8_t shared = 0;
  if (!texts[1].empty()) {
    if (const auto it = m_sharedIndex.find(texts[1]); it != m_sharedIndex.end()) shared = it->second;
  }
  std::size_t bytes = 0;
  for (std::size_t c = 0; c < texts.size(); ++c)
    if (c != 1 || shared == 0) bytes += texts[c].size();
  // A row goes whole into the last block or into a new one, which is what lets TextOf return a
  // single view.
  if (m_blocks.empty() || m_blocks.back().room - m_blocks.back().used < bytes) {
    Block b;
    // The new block starts after the whole room of the last one, used or not, so no place ever
    // belongs to two blocks.
    b.start = m_blocks.empty() ? 0 : m_blocks.back().start + m_blocks.back().room;
    b.room = static_cast<std::uint32_t>(std::max(bytes, kBlockBytes));
    b.bytes = std::make_unique_for_overwrite<char[]>(b.room);
    plat::TakePagesNow(b.bytes.get(), b.room);
    // Moving a Block hands over its pointer but leaves the bytes where they are, so the views in
    // m_sharedIndex survive the growth of m_blocks.
    m_blocks.push_back(std::move(b));
  }
  Block& b = m_blocks.back();
  Entry e{value,
          b.start + b.used,
          {},
          icon == kNoIcon ? kNoSmallIcon : static_cast<std::uint8_t>(icon),
          static_cast<std::uint8_t>(tag),
          shared,
          0};
  std::array<std::uint32_t, 4> ends{};
  std::uint32_t used = 0;
  for (std::size_t c = 0; c < texts.size(); ++c) {
    if (c != 1 || shared == 0) {
      // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
      if (!texts[c].empty()) std::memcpy(b.bytes.get() + b.used + used, texts[c].data(), texts[c].size());
      used += static_cast<std::uint32_t>(texts[c].size());
    }
    // A shared second text adds nothing here, so its end equals the first text's end and the third
    // text follows directly.
    ends[c] = used;
  }
  // The first row with a given second text stores it and registers it for later rows. The limit of
  // 255 keeps the number within a byte, with 0 left for "not shared"; further texts are simply
  // stored in each row.
  if (shared == 0 && !texts[1].empty() && m_shared.size() < kSharedTexts) {
    const Place p{e.at + ends[0], ends[1] - ends[0]};
    m_shared.push_back(p);
    // The key must view the copy in the block, not texts[1], whose storage belongs to the caller.
    // The number is taken after the push, so it counts from 1.
    m_sharedIndex.emplace(std::string_view(b.bytes.get() + b.used + ends[0], p.size),
                          static_cast<std::uint8_t>(m_shared.size()));
  }
  b.used += used;
  // The last end is the largest, so this one test covers all four: 65535 bytes still fit in the
  // entry, 65536 go aside.
  if (used <= UINT16_MAX) {
    std::copy(ends.begin(), ends.end(), e.ends.begin());
  } else {
    const auto at = static_cast<std::uint32_t>(m_longEnds.size());
    m_longEnds.push_back(ends);
    e.ends = {static_cast<std::uint16_t>(at), static_cast<std::uint16_t>(at >> 16), 0, 0};
    e.flags = kLongRow;
  }
  m_rows.push_back(e);
}

void Rows::Reverse() { std::reverse(m_rows.begin(), m_rows.end()); }

void Rows::Fit() {
  m_rows.shrink_to_fit();
  m_longEnds.shrink_to_fit();
  m_shared.shrink_to_fit();
  // Only the last block has room to give back; the others are full to
  // within a row's texts. Its texts move: the views of the shared texts go.
  m_sharedIndex = {};
  if (!m_blocks.empty() && m_blocks.back().used < m_blocks.back().room) {
    Block& last = m_blocks.back();
    auto bytes = std::make_unique_for_overwrite<char[]>(std::max<std::uint32_t>(last.used, 1));
    if (last.used > 0) std::memcpy(bytes.get(), last.bytes.get(), last.used);
    // The block's start is unchanged, so the places kept in the entries and in m_shared still lead
    // to the same texts.
    last.bytes = std::move(bytes);
    last.room = last.used;
  }
  m_blocks.shrink_to_fit();
}

void Rows::Sort(int column, int direction) {
  if (column < 1 || column > 4) return;
  // Texts that differ only after their first 99 bytes count as equal.
  const auto key = [this, c = static_cast<std::size_t>(column - 1)](const Entry& e) { return TextOf(e, c).substr(0, 99); };
  std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Entry& a, const Entry& b) {
    const std::string_view ka = key(a), kb = key(b);  // string_view compares bytes as unsigned
    // Descending swaps the operands instead of reversing the result, so equal rows keep their
    // order in both directions. Any direction other than 2 sorts ascending.
    return direction == 2 ? kb < ka : ka < kb;
  });
}

}  // namespace dbresult
