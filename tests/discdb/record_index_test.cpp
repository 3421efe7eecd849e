// The in-memory index of keys and texts: after any operation, a find or a
// search through a database whose index was built before it answers as a
// database opened afresh on the same file does.
#include <gtest/gtest.h>

#include <functional>

#include "discdb/disc_database.h"
#include "tests/discdb/test_support.h"

using namespace dbtest;

namespace {

constexpr TocKey kShared{1, 2, 0, 4, 4, 4};  // two discs carry it
constexpr TocKey kLone{1, 3, 0, 5, 5, 5};
constexpr TocKey kAlbumKey{0, 0, 6, 6, 6, 0};

struct IndexLayout {
  int first = -1;   // kShared, titled "Alpha"
  int second = -1;  // kShared, titled "Beta"
  int lone = -1;    // kLone
  int album = -1;   // kAlbumKey, with two file tracks
};

int AddTitledDisc(CDiscDatabase& db, const TocKey& key, const std::string& title, int tracks) {
  DiscTextInfo info;
  info.tocKey = key;
  Set(info.title, title);
  Set(info.artist, title + " Band");
  const int disc = db.AddDisc(info);
  for (int t = 1; t <= tracks; ++t) {
    EXPECT_GE(db.InsertTrack(disc, t - 1), 0);
    EXPECT_EQ(db.SetTrackTitle(disc, t, 0, title + " song " + std::to_string(t)), 0);
  }
  return disc;
}

// What the finds and searches answer, in one value to compare.
struct Answers {
  std::vector<int> found;
  std::vector<std::vector<int>> searches;
  bool operator==(const Answers&) const = default;
};

Answers Ask(CDiscDatabase& db) {
  Answers a;
  for (const TocKey& key : {kShared, kLone, kAlbumKey, TocKey{9, 9, 9, 9, 9, 9}}) a.found.push_back(db.FindDiscByToc(key));
  const std::pair<int, const char*> searches[] = {
      {0x001, "Alpha"}, {0x111, "Band"}, {0x113, "song"}, {0x10A, "song 2"}, {0x103, ""}, {0x013, "Beta Harbour Band"},
      {0x002, ""},
  };
  for (const auto& [flags, text] : searches) {
    std::vector<int> hits;
    DiscRecord r;
    const int n = db.SearchText(flags, text);
    for (int i = 0; i < n; ++i) hits.push_back(db.GetResult(i, r));
    a.searches.push_back(hits);
  }
  return a;
}

class RecordIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CDiscDatabase db;
    ASSERT_EQ(db.Create(path, dbfmt::kFileCd), 0);
    ASSERT_EQ(db.Open(path), 0);
    at.first = AddTitledDisc(db, kShared, "Alpha", 2);
    at.lone = AddTitledDisc(db, kLone, "Lone", 3);
    at.second = AddTitledDisc(db, kShared, "Beta", 2);
    AlbumInfo album;
    album.tocKey = kAlbumKey;
    Set(album.name, "Album");
    at.album = db.AddAlbum(-1, album);
    ASSERT_GE(db.InsertTrack(at.album, 0), 0);
    ASSERT_EQ(db.SetTrackTitle(at.album, 1, 0, "file song 1"), 0);
    ASSERT_EQ(db.Close(), 0);
    base = ReadFile(path);
  }

  // The answers of a database opened afresh on the file as it is now.
  Answers Fresh() {
    CDiscDatabase db;
    EXPECT_EQ(db.Open(path), 0);
    Answers a = Ask(db);
    EXPECT_EQ(db.Close(), 0);
    return a;
  }

  TempDir dir;
  std::string path = dir / "cd.2db";
  IndexLayout at;
  std::vector<std::uint8_t> base;
};

}  // namespace

TEST_F(RecordIndexTest, AnswersAsTheFileAfterEachOperation) {
  using Operation = std::function<void(CDiscDatabase&, const IndexLayout&)>;
  const std::pair<const char*, Operation> operations[] = {
      {"nothing", [](CDiscDatabase&, const IndexLayout&) {}},
      {"delete the first of a shared key", [](CDiscDatabase& db, const IndexLayout& at) { db.DeleteRecord(at.first); }},
      {"a new disc takes a freed slot before the other",
       [](CDiscDatabase& db, const IndexLayout& at) {
         db.DeleteRecord(at.lone);
         AddTitledDisc(db, kShared, "Gamma", 2);
       }},
      {"key changed", [](CDiscDatabase& db, const IndexLayout& at) { db.SetTocKey(at.first, kLone); }},
      {"too few tracks for its key",
       [](CDiscDatabase& db, const IndexLayout& at) { db.SetTocKey(at.first, TocKey{1, 5, 0, 4, 4, 4}); }},
      {"titles and artists changed",
       [](CDiscDatabase& db, const IndexLayout& at) {
         db.SetTitle(at.second, 0, "Alpha");
         db.SetArtist(at.lone, 1, "Beta Harbour Band");
         db.SetTrackTitle(at.first, 2, 0, "renamed");
       }},
      {"texts cleared", [](CDiscDatabase& db, const IndexLayout& at) { db.ClearTexts(at.lone); }},
      {"track moved to another disc",
       [](CDiscDatabase& db, const IndexLayout& at) { db.MoveTrackToDisc(at.lone, 1, at.second, 1); }},
      // Every rename leaves the old texts unused until the index packs them.
      {"a title renamed again and again",
       [](CDiscDatabase& db, const IndexLayout& at) {
         for (int i = 0; i < 3000; ++i) db.SetTitle(at.lone, 0, "Lone take " + std::to_string(i));
         db.SetTitle(at.lone, 0, "Alpha");
       }},
  };
  for (const auto& [name, run] : operations) {
    SCOPED_TRACE(name);
    WriteFile(path, base);
    CDiscDatabase db;
    ASSERT_EQ(db.Open(path), 0);
    Ask(db);  // builds the index
    run(db, at);
    const Answers mine = Ask(db);
    ASSERT_EQ(db.Close(), 0);
    EXPECT_EQ(mine, Fresh());
  }
}

// A write that fails undoes its change; the index follows the file back.
TEST_F(RecordIndexTest, AnswersAsTheFileAfterAFailedChange) {
  for (int failAt = 1; failAt <= 6; ++failAt) {
    SCOPED_TRACE(failAt);
    WriteFile(path, base);
    CFaultyFileSystem fs;
    CDiscDatabase db(&fs);
    ASSERT_EQ(db.Open(path), 0);
    Ask(db);
    fs.failWriteNo = fs.writes + failAt;
    EXPECT_EQ(db.DeleteRecord(at.first), dbres::kWriteFailed);
    const Answers mine = Ask(db);
    ASSERT_EQ(db.Close(), 0);
    EXPECT_EQ(mine, Fresh());
  }
}

// The file changed behind the index (another program wrote it): the key of
// the record read is checked, and a record that no longer carries it is not
// taken.
TEST_F(RecordIndexTest, FindChecksTheKeyOfTheRecordItReads) {
  WriteFile(path, base);
  CDiscDatabase db;
  ASSERT_EQ(db.Open(path), 0);
  ASSERT_EQ(db.FindDiscByToc(kShared), at.first);
  {
    CDiscDatabase other;
    ASSERT_EQ(other.Open(path), 0);
    ASSERT_EQ(other.SetTocKey(at.first, TocKey{1, 2, 0, 7, 7, 7}), 0);
    ASSERT_EQ(other.Close(), 0);
  }
  EXPECT_EQ(db.FindDiscByToc(kShared), at.second);
  EXPECT_EQ(db.FindDiscByToc(TocKey{1, 2, 0, 7, 7, 7}), at.first);
  ASSERT_EQ(db.Close(), 0);
}

TEST_F(RecordIndexTest, IndexMemoryIsCountedAndFreedOnClose) {
  CDiscDatabase db;
  ASSERT_EQ(db.Open(path), 0);
  EXPECT_EQ(db.GetIndexBytes(), 0u);
  db.SearchText(0x113, "song");
  EXPECT_GT(db.GetIndexBytes(), 0u);
  ASSERT_EQ(db.Close(), 0);
  EXPECT_EQ(db.GetIndexBytes(), 0u);
}

// A large file has its index built by a worker from the moment it opens;
// what is written meanwhile is taken in when the first find takes it over.
TEST_F(RecordIndexTest, AnswersAsTheFileWhenWrittenWhileTheIndexIsBuilt) {
  {
    CDiscDatabase db;
    ASSERT_EQ(db.Open(path), 0);
    for (int d = 0; d < 200; ++d) AddTitledDisc(db, TocKey{1, 20, 1, static_cast<std::uint8_t>(d), 0, 0}, "Filler", 20);
    ASSERT_GT(db.GetRecordCount(), 4096);
    ASSERT_EQ(db.Close(), 0);
  }
  const auto filled = ReadFile(path);
  using Operation = std::function<void(CDiscDatabase&, const IndexLayout&)>;
  const std::pair<const char*, Operation> operations[] = {
      {"nothing", [](CDiscDatabase&, const IndexLayout&) {}},
      {"renamed, re-keyed and deleted",
       [](CDiscDatabase& db, const IndexLayout& at) {
         db.SetTitle(at.second, 0, "Alpha");
         db.SetTocKey(at.lone, kAlbumKey);
         db.DeleteRecord(at.first);
       }},
      {"a disc added at the end", [](CDiscDatabase& db, const IndexLayout&) { AddTitledDisc(db, kLone, "Late", 1); }},
  };
  for (const auto& [name, run] : operations) {
    SCOPED_TRACE(name);
    WriteFile(path, filled);
    CDiscDatabase db;
    ASSERT_EQ(db.Open(path), 0);
    run(db, at);
    const Answers mine = Ask(db);
    EXPECT_FALSE(db.IsIndexBuilding());
    ASSERT_EQ(db.Close(), 0);
    EXPECT_EQ(mine, Fresh());
  }
}
