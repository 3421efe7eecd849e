// The search result window over fixture databases: the rows of library
// and hard-disk searches, the genre guard, the sort, the stored layout's
// fallbacks, the window's size, keys and acts; a screenshot.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "app/api/hd_unit.h"
#include "cdinfo/db_result.h"
#include "cdinfo/db_result_dlg.h"
#include "discdb/disc_database.h"
#include "discdb/genre_table.h"
#include "platform/core/profile.h"
#include "platform/ui/testing.h"
#include "tests/cdinfo/shot_path.h"
#include "tests/common/scoped_home.h"
#include "tests/common/text_fit.h"
#include "units/system_unit.h"

namespace {

using Texts = std::array<std::string, 4>;

using cdinfotest::Shot;

template <size_t N>
void Put(char (&field)[N], const std::string& text) {
  std::snprintf(field, N, "%s", text.c_str());
}

// Albums on the unit: value = index + 100.
struct FakeHd : CHdAlbumSearchApi {
  std::vector<std::array<std::string, 4>> albums;
  std::vector<std::pair<int, int>> selected;
  int lastFlags = 0;
  int FindAlbums(int flags, const std::string&) override {
    lastFlags = flags;
    return static_cast<int>(albums.size());
  }
  int GetResultAlbum(int i) override { return 100 + i; }
  std::string GetAlbumArtist(int v, int variant) override { return albums[static_cast<size_t>(v - 100)][0] + (variant == 2 ? "'" : ""); }
  std::string GetTrackArtist(int v, int) override { return albums[static_cast<size_t>(v - 100)][1]; }
  std::string GetAlbumTitle(int v, int) override { return albums[static_cast<size_t>(v - 100)][2]; }
  std::string GetTrackTitle(int v, int) override { return albums[static_cast<size_t>(v - 100)][3]; }
  int SelectResult(int v, int play) override {
    selected.emplace_back(v, play);
    return 0;
  }
};

class DbResultTest : public ::testing::Test {
 protected:
  void TearDown() override {
    cd.Close();
    md.Close();
  }
  void SetUp() override {
    std::ofstream out(home.Path() + "/genre.ini", std::ios::binary);
    out << "[ID3]\r\nID_MAX=10\r\nID_RANGE=0..9\r\nID_0=Blues\r\nID_8=Jazz\r\n[USER]\r\nUSERID_1=248\r\nUSER_1=Lounge\r\n";
    out.close();
    cd.Create(home.Path() + "/cd.2db", dbfmt::kFileCd);
    md.Create(home.Path() + "/md1.2db", dbfmt::kFileMd);
    ASSERT_EQ(cd.Open(home.Path() + "/cd.2db"), 0);
    ASSERT_EQ(md.Open(home.Path() + "/md1.2db"), 0);
    blueLantern = AddDisc(cd, "Blue Lantern", "Corvane", 0, 1, {"Blue Lantern", "Short Notice"});
    tideOfBlue = AddDisc(cd, "Tide of Blue", "Delmora", 8, 1, {});
    bluesMix = AddDisc(md, "Blues Mix", "Various", 0, 2, {});
    sources.cd = &cd;
    sources.md = &md;
    sources.genres = &genres;
    sources.capabilities = caps::kCd | caps::kMd;
    CDbResultDlg::ResetSortDirections();
  }
  static int AddDisc(CDiscDatabase& db, const std::string& title, const std::string& artist, int genre, int kind,
                     const std::vector<std::string>& tracks) {
    DiscTextInfo info;
    info.genre = static_cast<std::uint8_t>(genre);
    info.mediaKind = static_cast<std::uint8_t>(kind);
    Put(info.title, title);
    Put(info.artist, artist);
    const int disc = db.AddDisc(info);
    for (size_t t = 0; t < tracks.size(); ++t) {
      db.InsertTrack(disc, static_cast<int>(t));
      DeckTrackInfo track;
      track.mediaKind = static_cast<std::uint8_t>(kind);
      Put(track.title, tracks[t]);
      db.UpdateTrack(disc, static_cast<int>(t) + 1, track);
    }
    return disc;
  }
  static std::vector<Texts> TextsOf(const dbresult::Rows& rows) {
    std::vector<Texts> out;
    for (std::size_t i = 0; i < rows.size(); ++i) out.push_back(TextsOf(rows[i]));
    return out;
  }
  static Texts TextsOf(const dbresult::Rows::Row& row) {
    return {std::string(row.texts[0]), std::string(row.texts[1]), std::string(row.texts[2]), std::string(row.texts[3])};
  }
  tavtest::ScopedHome home;
  CGenreTable genres{home.Path() + "/"};
  CDiscDatabase cd, md;
  int blueLantern = 0, tideOfBlue = 0, bluesMix = 0;
  dbresult::Sources sources;
};

TEST_F(DbResultTest, LibraryRows) {
  struct Case {
    const char* name;
    dbresult::Request request;
    std::vector<Texts> rows;  // top row first
  } cases[] = {
      {"artist in the CD database", {1, 2, "Corvane"}, {{"Corvane", "Blues", "Blue Lantern", ""}}},
      {"a track title shows its disc", {1, 4, "Notice"}, {{"Corvane", "", "Blue Lantern", "Short Notice"}}},
      {"ALL: no genre named, no genre rows", {1, 5, "Blue"},
       {{"Delmora", "Jazz", "Tide of Blue", ""}, {"Corvane", "", "Blue Lantern", "Blue Lantern"},
        {"Corvane", "Blues", "Blue Lantern", ""}}},
      {"ALL: a text row and a genre row for one disc", {2, 5, "blues"},
       {{"Various", "Blues", "Blues Mix", ""}}},
      {"ALL: keyword in other case names the genre", {2, 5, "Blues"},
       {{"Various", "Blues", "Blues Mix", ""}, {"Various", "Blues", "Blues Mix", ""}}},
      {"GENRE over all media: MD rows above CD rows", {4, 1, "BLUES"},
       {{"Various", "Blues", "Blues Mix", ""}, {"Corvane", "Blues", "Blue Lantern", ""}}},
      {"a user genre", {4, 1, "lounge"}, {}},
      {"media code 9 is ALL", {9, 2, "Delmora"}, {{"Delmora", "Jazz", "Tide of Blue", ""}}},
  };
  for (const Case& c : cases) EXPECT_EQ(TextsOf(dbresult::Search(sources, c.request)), c.rows) << c.name;

  const auto rows = dbresult::Search(sources, {4, 5, "Blues"});
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front().tag, 2) << "genre row of the MD database on top";
  EXPECT_EQ(rows.front().value, bluesMix);
  EXPECT_EQ(rows.front().icon, 2);
  EXPECT_EQ(dbresult::GenreIdOf(genres, "LOUNGE"), 248);
  EXPECT_EQ(dbresult::GenreIdOf(genres, "Rock"), dbresult::kNoGenre);

  sources.capabilities = caps::kHd | caps::kCd;  // a hard-disk system: ALL takes the CD database alone
  EXPECT_EQ(dbresult::Search(sources, {4, 2, "Various"}).size(), 0u);
  EXPECT_EQ(dbresult::Search(sources, {4, 2, "Delmora"}).size(), 1u);
}

// The real files, with their reads counted.
class CountedFiles : public CFileSystem {
 public:
  int reads = 0;
  std::unique_ptr<CFileStream> Open(const std::string& path, FileMode mode) override {
    auto real = Native().Open(path, mode);
    return real ? std::make_unique<Stream>(*this, std::move(real)) : nullptr;
  }
  bool Exists(const std::string& path) override { return Native().Exists(path); }
  bool Rename(const std::string& from, const std::string& to) override { return Native().Rename(from, to); }
  bool Remove(const std::string& path) override { return Native().Remove(path); }
  std::optional<std::uint64_t> FreeSpace(const std::string& path) override { return Native().FreeSpace(path); }

 private:
  struct Stream : CFileStream {
    Stream(CountedFiles& files, std::unique_ptr<CFileStream> real) : files(files), real(std::move(real)) {}
    bool ReadAt(std::uint64_t offset, void* data, std::size_t size) override {
      ++files.reads;
      return real->ReadAt(offset, data, size);
    }
    bool WriteAt(std::uint64_t offset, const void* data, std::size_t size) override {
      return real->WriteAt(offset, data, size);
    }
    bool Truncate(std::uint64_t size) override { return real->Truncate(size); }
    bool Sync() override { return real->Sync(); }
    std::int64_t Size() override { return real->Size(); }
    CountedFiles& files;
    std::unique_ptr<CFileStream> real;
  };
};

// A track's row shows its disc's title and artist as they stand, without a
// read of the disc's record a row: the hits' records are read, a run of
// neighbours at a time, and the discs' texts come from what the search
// already holds.
TEST_F(DbResultTest, TrackRowsReadTheirHitsOnly) {
  CountedFiles files;
  CDiscDatabase big(&files);
  const std::string path = home.Path() + "/pccd.2db";
  ASSERT_EQ(big.Create(path, dbfmt::kFileCd), 0);
  ASSERT_EQ(big.Open(path), 0);
  constexpr int kDiscs = 6;
  std::vector<int> discs;
  for (int d = 0; d < kDiscs; ++d)
    discs.push_back(AddDisc(big, "Disc " + std::to_string(d), "Artist " + std::to_string(d), 0, 1,
                            {"Track 01 of " + std::to_string(d), "Track 02 of " + std::to_string(d)}));
  sources.pccd = &big;
  const dbresult::Request tracks{dbresult::kMediaPcCd, dbresult::kItemTrack, "Track 01"};
  ASSERT_EQ(dbresult::Search(sources, tracks).size(), static_cast<size_t>(kDiscs));  // the index built

  ASSERT_EQ(big.SetTitle(discs[2], 0, "Renamed"), 0);
  ASSERT_EQ(big.SetArtist(discs[2], 0, "Someone Else"), 0);
  files.reads = 0;
  const auto rows = dbresult::Search(sources, tracks);
  EXPECT_LE(files.reads, kDiscs) << "a read a hit at most, none for its disc";
  ASSERT_EQ(rows.size(), static_cast<size_t>(kDiscs));
  EXPECT_EQ(big.GetResultCount(), 0) << "the database keeps no list of the hits beside the rows";
  for (int d = 0; d < kDiscs; ++d) {
    const dbresult::Rows::Row row = rows[static_cast<size_t>(kDiscs - 1 - d)];  // the first hit at the bottom
    const Texts expected = d == 2 ? Texts{"Someone Else", "", "Renamed", "Track 01 of 2"}
                                  : Texts{"Artist " + std::to_string(d), "", "Disc " + std::to_string(d),
                                          "Track 01 of " + std::to_string(d)};
    EXPECT_EQ(TextsOf(row), expected) << d;
    EXPECT_EQ(row.tag, dbresult::kMediaPcCd);
  }
  big.Close();
}

TEST_F(DbResultTest, HardDiskRowsAndFlags) {
  FakeHd hd;
  hd.albums = {{"A1", "T1", "Album 1", "Song 1"}, {"A2", "T2", "Album 2", "Song 2"}};
  sources.hd = &hd;
  struct Case {
    int item, flags;
  } cases[] = {{3, 0x111}, {4, 0x112}, {5, 0x133}, {6, 0x121}, {7, 0x122}, {9, 0x133}};
  for (const Case& c : cases) {
    dbresult::Search(sources, {7, c.item, "x"});
    EXPECT_EQ(hd.lastFlags, c.flags) << c.item;
  }
  const auto rows = dbresult::Search(sources, {7, 5, "x", 1});
  EXPECT_EQ(TextsOf(rows), (std::vector<Texts>{{"A2'", "T2", "Album 2", "Song 2"}, {"A1'", "T1", "Album 1", "Song 1"}}));
  EXPECT_EQ(rows[0].value, 101);
  EXPECT_EQ(rows[0].icon, dbresult::kHdIcon);
  sources.hd = nullptr;
  EXPECT_TRUE(dbresult::Search(sources, {7, 5, "x"}).empty()) << "no hard-disk search: no rows";
}

TEST(DbResultLayout, StoredTextAndFallbacks) {
  using W = std::array<int, 5>;
  struct Case {
    const char* name;
    std::string text;
    plat::RECT rc;
    W widths, widths2;
  } cases[] = {
      {"default text", dbresult::kDefaultLayout, {100, 100, 800, 360}, {64, 120, 120, 120, 120}, {64, 120, 120, 120, 120}},
      {"nine values: the second set defaults", "50,60,700,500,70,130,140,150,160", {50, 60, 700, 500},
       {70, 130, 140, 150, 160}, {64, 120, 120, 120, 120}},
      {"left 0 falls back", "0,60,700,500,64,120,120,120,120", {100, 100, 800, 360}, {64, 120, 120, 120, 120}, {64, 120, 120, 120, 120}},
      {"top below bottom falls back", "50,600,700,500", {100, 100, 800, 360}, {64, 120, 120, 120, 120}, {64, 120, 120, 120, 120}},
      {"beyond the screen falls back", "50,60,1700,500", {100, 100, 800, 360}, {64, 120, 120, 120, 120}, {64, 120, 120, 120, 120}},
      {"narrow widths are raised", "50,60,700,500,30,30,30,30,30", {50, 60, 700, 500}, {64, 120, 120, 120, 120},
       {64, 120, 120, 120, 120}},
      {"a small rectangle grows to 300 x 100", "50,60,100,80", {50, 60, 350, 160}, {64, 120, 120, 120, 120},
       {64, 120, 120, 120, 120}},
  };
  for (const Case& c : cases) {
    const dbresult::Layout l = dbresult::ParseLayout(c.text, 1280, 1024);
    EXPECT_EQ(l.rc, c.rc) << c.name;
    EXPECT_EQ(l.widths, c.widths) << c.name;
    EXPECT_EQ(l.widths2, c.widths2) << c.name;
  }
  EXPECT_EQ(dbresult::FormatLayout({1, 2, 3, 4}, {5, 6, 7, 8, 9}), "1,2,3,4,5,6,7,8,9");
}

TEST(DbResultSort, ByColumnBothWays) {
  dbresult::Rows rows;
  rows.Add(0, 10, 1, {"b", "", "", ""});
  rows.Add(1, 11, 1, {"\xe9", "", "", ""});  // above every ASCII byte
  rows.Add(2, 12, 1, {"a", "", "", ""});
  const auto column1 = [&rows] {
    std::string order;
    for (std::size_t i = 0; i < rows.size(); ++i)
      order += std::string(rows[i].texts[0]) + std::to_string(rows[i].value) + std::to_string(rows.IconAt(i)) + " ";
    return order;
  };
  rows.Sort(1, 1);
  EXPECT_EQ(column1(), "a122 b100 \xe9" "111 ") << "each row's record and icon move with its texts";
  rows.Sort(1, 2);
  EXPECT_EQ(column1(), "\xe9" "111 b100 a122 ");
}

// The rows' texts lie in blocks that no row straddles: every text reads
// back whole, with its row, after the rows filled many blocks, after rows
// longer than a block and than 64 KB, after empty texts, with second texts
// that many rows share (and more different ones than are kept once), and
// after the order was turned round, the room given back, rows added again
// and the rows sorted.
TEST(DbResultRows, TextsReadBackWholeAcrossBlocks) {
  const std::size_t block = dbresult::Rows::kBlockBytes;
  std::vector<std::array<std::string, 4>> added;
  const auto text = [](std::size_t n, char fill) { return std::string(n, fill); };
  const auto second = [&text](int i) {
    // Three texts most rows share, and more different ones than are kept once.
    return i % 5 == 0 ? "genre " + std::to_string(i) : text(static_cast<std::size_t>(i % 3), 'g');
  };
  for (int i = 0; i < 3000; ++i) {
    // Rows of 3 to 141 bytes of texts, so that rows end at every distance
    // from a block's end.
    const std::size_t n = 1 + static_cast<std::size_t>(i % 47);
    added.push_back({text(n, static_cast<char>('a' + i % 26)) + std::to_string(i), second(i), "", text(n, 'T')});
    if (i == 1000) added.push_back({text(block + 5, 'L'), "long", text(block / 2, 'M'), "end"});
    if (i == 1500) added.push_back({text(40000, 'X'), "gg", text(30000, 'Y'), "past 64 KB"});
    if (i == 1700) added.push_back({"a", text(70000, 'Z'), "", "second past 64 KB"});
    if (i == 2000) added.push_back({"", "", "", ""});
  }
  // Icons 0-3 and none, media codes 1-7.
  const auto icon = [](std::size_t i) { return i % 5 == 4 ? dbresult::kNoIcon : static_cast<int>(i % 5); };
  const auto tag = [](std::size_t i) { return 1 + static_cast<int>(i % 7); };
  dbresult::Rows rows;
  const auto add = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
      rows.Add(icon(i), static_cast<int>(i), tag(i), {added[i][0], added[i][1], added[i][2], added[i][3]});
  };
  const std::size_t later = added.size() - 100;  // added after the room is given back
  add(0, later);
  ASSERT_GT(rows.BlockCount(), 4u) << "the texts fill several blocks";
  const auto check = [&](const char* when) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const dbresult::Rows::Row r = rows[i];
      const auto& want = added[static_cast<std::size_t>(r.value)];
      for (std::size_t c = 0; c < 4; ++c)
        ASSERT_EQ(r.texts[c], want[c]) << when << ": row " << i << " (added " << r.value << "), text " << c;
      ASSERT_EQ(rows.IconAt(i), icon(static_cast<std::size_t>(r.value))) << when;
      ASSERT_EQ(r.icon, icon(static_cast<std::size_t>(r.value))) << when;
      ASSERT_EQ(r.tag, tag(static_cast<std::size_t>(r.value))) << when;
    }
  };
  ASSERT_EQ(rows.size(), later);
  check("as added");
  rows.Reverse();
  rows.Fit();
  check("turned round, room given back");
  add(later, added.size());
  ASSERT_EQ(rows.size(), added.size());
  check("more added");
  rows.Reverse();
  EXPECT_EQ(rows[0].value, static_cast<int>(added.size()) - 1);
  rows.Sort(1, 1);
  check("sorted");
  for (std::size_t i = 1; i < rows.size(); ++i)
    ASSERT_LE(rows[i - 1].texts[0].substr(0, 99), rows[i].texts[0].substr(0, 99)) << i;
}

TEST_F(DbResultTest, WindowListsSortsActsAndCloses) {
  tavtest::TextFitWatch fit;
  plat::WriteProfileString(CDbResultDlg::kSection, CDbResultDlg::kValue, "0,0,10,10,30,30,30,30,30");
  auto* dlg = new CDbResultDlg(nullptr, nullptr, sources);
  ASSERT_TRUE(dlg->OpenResults(nullptr, 4, 5, "Blue", 0));
  plat::test::Flush();
  CResultList& list = dlg->List();
  ASSERT_EQ(list.GetItemCount(), 4);
  EXPECT_EQ(list.GetItemText(0, 3), "Blues Mix") << "the MD database's row, found last, is on top";
  EXPECT_EQ(list.Widths(), (std::array<int, 5>{64, 120, 120, 120, 120}));
  plat::RECT win;
  plat::GetWindowRect(dlg->GetSafeHwnd(), &win);
  EXPECT_EQ(win.Width(), 700) << "the fallback rectangle";
  EXPECT_EQ(win.Height(), 260);

  // Headings: Artist ascending, then descending.
  const int y = list.RowHeight() / 2;
  plat::test::Click(list.GetSafeHwnd(), 64 + 10, y);
  EXPECT_EQ(list.GetItemText(0, 1) + "|" + list.GetItemText(3, 1), "Corvane|Various");
  EXPECT_EQ(CDbResultDlg::SortDirection(1), 2);
  plat::test::Click(list.GetSafeHwnd(), 64 + 10, y);
  EXPECT_EQ(list.GetItemText(0, 1), "Various");
  EXPECT_EQ(CDbResultDlg::SortDirection(1), 1);

  // Down and Up, as the list takes the keys, move one row and act on the
  // row they leave selected.
  plat::test::Click(list.GetSafeHwnd(), 100, list.RowRect(0).top + 2);
  plat::test::KeyDown(plat::VK_DOWN, list.GetSafeHwnd());
  EXPECT_EQ(list.GetSelectedItem(), 1);
  EXPECT_EQ(dlg->LastAct()[1], dlg->Rows()[1].value);
  plat::test::KeyDown(plat::VK_DOWN, list.GetSafeHwnd());
  plat::test::KeyDown(plat::VK_UP, list.GetSafeHwnd());
  EXPECT_EQ(list.GetSelectedItem(), 1);
  EXPECT_EQ(dlg->LastAct()[1], dlg->Rows()[1].value);

  // A click acts on the row; Down on the last row acts on it again.
  const plat::RECT last = list.RowRect(3);
  plat::test::Click(list.GetSafeHwnd(), 100, last.top + 2);
  EXPECT_EQ(dlg->LastAct()[1], dlg->Rows()[3].value);
  plat::test::KeyDown(plat::VK_DOWN, list.GetSafeHwnd());
  EXPECT_EQ(dlg->LastAct()[0], 1) << "tag: the CD database";
  EXPECT_EQ(dlg->LastAct()[1], dlg->Rows()[3].value);
  EXPECT_EQ(list.GetSelectedItem(), 3);

  // A new request refills the same window; a keyword with no hits empties it.
  dlg->ShowResults(2, 5, "Blues", 0);
  EXPECT_EQ(list.GetItemCount(), 2);
  plat::test::Snapshot(dlg->GetSafeHwnd(), Shot("search_result"));
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
  dlg->ShowResults(1, 2, "nobody", 0);
  EXPECT_EQ(list.GetItemCount(), 0);

  // The size stays at least 160 x 190.
  plat::SetWindowPos(dlg->GetSafeHwnd(), nullptr, 0, 0, 50, 50, plat::SWP_NOMOVE | plat::SWP_NOZORDER);
  plat::test::Flush();
  plat::GetWindowRect(dlg->GetSafeHwnd(), &win);
  EXPECT_GE(win.Width(), 160);
  EXPECT_GE(win.Height(), 190);

  // The user drags the Artist column's right edge 40 pixels on; a drag
  // from the edge sorts nothing.
  const int edge = 64 + 120;
  const std::string top = list.GetItemText(0, 1);
  plat::test::MouseDown(list.GetSafeHwnd(), edge, y);
  plat::test::MouseMove(list.GetSafeHwnd(), edge + 40, y);
  plat::test::MouseUp(list.GetSafeHwnd(), edge + 40, y);
  EXPECT_EQ(list.Widths(), (std::array<int, 5>{64, 160, 120, 120, 120}));
  EXPECT_EQ(list.GetItemText(0, 1), top);

  // The close button writes the rectangle and the widths.
  const plat::RECT close = dlg->CloseRect();
  plat::test::MouseDown(dlg->GetSafeHwnd(), close.left + 4, close.top + 4);
  plat::test::MouseUp(dlg->GetSafeHwnd(), close.left + 4, close.top + 4);
  plat::test::Flush();
  const std::string stored = plat::GetProfileString(CDbResultDlg::kSection, CDbResultDlg::kValue, "");
  EXPECT_NE(stored.find(",64,160,120,120,120"), std::string::npos) << stored;
}

// The window opens at its stored rectangle to the pixel, whatever that is
// in the dialog's units, its list 10 pixels in from the sides, 25 from the
// top and the bottom.
TEST_F(DbResultTest, WindowOpensAtItsStoredRectangle) {
  struct Case {
    const char* stored;
    plat::RECT window;
  };
  const Case cases[] = {
      {"50,60,753,451,64,120,120,120,120", {50, 60, 753, 451}},
      {"101,99,402,200,64,120,120,120,120", {101, 99, 402, 289}},  // 301 x 101, raised to the least height, 190
      {"", {100, 100, 800, 360}},                                   // the fallback
  };
  for (const Case& c : cases) {
    plat::WriteProfileString(CDbResultDlg::kSection, CDbResultDlg::kValue, c.stored);
    auto* dlg = new CDbResultDlg(nullptr, nullptr, sources);
    ASSERT_TRUE(dlg->OpenResults(nullptr, 4, 5, "Blue", 0)) << c.stored;
    plat::test::Flush();
    plat::RECT win, list;
    plat::GetWindowRect(dlg->GetSafeHwnd(), &win);
    plat::GetWindowRect(dlg->List().GetSafeHwnd(), &list);
    EXPECT_EQ(win, c.window) << c.stored;
    EXPECT_EQ(list, (plat::RECT{win.left + 10, win.top + 25, win.right - 10, win.bottom - 25})) << c.stored;
    EXPECT_EQ(dlg->List().GetItemCount(), 4) << c.stored;
    dlg->Close();
    plat::test::Flush();
  }
}

// The window keeps each row's texts once, in its list (a row keeps only
// its icon, record and database); a sort by a heading moves every row's
// texts with the record it stands for.
TEST_F(DbResultTest, WindowKeepsRowTextsOnceAndSortsThemWithTheirRecords) {
  auto* dlg = new CDbResultDlg(nullptr, nullptr, sources);
  ASSERT_TRUE(dlg->OpenResults(nullptr, 4, 5, "Blue", 0));
  plat::test::Flush();
  CResultList& list = dlg->List();
  ASSERT_EQ(list.GetItemCount(), 4);
  ASSERT_EQ(dlg->Rows().size(), 4u);
  const auto textsAt = [&](int i) {
    Texts t;
    for (int c = 0; c < 4; ++c) t[static_cast<size_t>(c)] = list.GetItemText(i, c + 1);
    return t;
  };
  std::map<std::pair<int, int>, Texts> byRecord;  // (tag, value)
  for (int i = 0; i < 4; ++i) {
    const dbresult::Rows::Row row = dlg->Rows()[static_cast<size_t>(i)];
    byRecord[{row.tag, row.value}] = textsAt(i);
  }
  ASSERT_EQ(byRecord.size(), 4u) << "each row stands for a record of its own";
  const int y = list.RowHeight() / 2;
  for (const int heading : {64 + 10, 64 + 120 + 10, 64 + 10}) {  // Artist, the genre, Artist again
    plat::test::Click(list.GetSafeHwnd(), heading, y);
    ASSERT_EQ(list.GetItemCount(), 4);
    for (int i = 0; i < 4; ++i) {
      const dbresult::Rows::Row row = dlg->Rows()[static_cast<size_t>(i)];
      EXPECT_EQ(textsAt(i), (byRecord[{row.tag, row.value}])) << "heading at " << heading << ", row " << i;
    }
  }
  EXPECT_EQ(textsAt(0)[0], "Various") << "Artist descending after its second click";
  dlg->DestroyWindow();
}

TEST_F(DbResultTest, HardDiskWindowSelectsAndPlays) {
  tavtest::TextFitWatch fit;
  FakeHd hd;
  hd.albums = {{"A1", "T1", "Album 1", "Song 1"}, {"A2", "T2", "Album 2", "Song 2"}};
  sources.hd = &hd;
  auto* dlg = new CDbResultDlg(nullptr, nullptr, sources);
  ASSERT_TRUE(dlg->OpenResults(nullptr, 7, 5, "x", 0));
  CResultList& list = dlg->List();
  ASSERT_EQ(list.GetItemCount(), 2);
  const plat::RECT row = list.RowRect(1);
  plat::test::Click(list.GetSafeHwnd(), 100, row.top + 2);
  plat::test::DoubleClick(list.GetSafeHwnd(), 100, row.top + 2);
  plat::test::Flush();
  plat::test::KeyDown(plat::VK_DOWN, list.GetSafeHwnd());  // on the last row: the last row again
  // The double click's press selects before the double click plays.
  EXPECT_EQ(hd.selected, (std::vector<std::pair<int, int>>{{100, 0}, {100, 0}, {100, 1}, {100, 0}}));
  // Up moves to the top row; Enter plays the album shown selected.
  plat::SetFocus(list.GetSafeHwnd());
  plat::test::KeyDown(plat::VK_UP, list.GetSafeHwnd());
  plat::test::KeyDown(plat::VK_RETURN, list.GetSafeHwnd());
  ASSERT_EQ(list.GetSelectedItem(), 0);
  EXPECT_EQ(hd.selected.back(), std::make_pair(dlg->Rows()[0].value, 1));
  EXPECT_EQ(hd.selected[hd.selected.size() - 2], std::make_pair(dlg->Rows()[0].value, 0));
  plat::test::Snapshot(dlg->GetSafeHwnd(), Shot("search_result_hard_disk"));
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
  plat::DestroyWindow(dlg->GetSafeHwnd());
}

}  // namespace
