// The in-memory index of keys and texts: after any operation, a find or a
// search through a database whose index was built before it answers as a
// database opened afresh on the same file does.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "discdb/disc_database.h"
#include "discdb/record_index.h"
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

// Each record's links read back as they were noted, whether they lie near
// the record or far from it, after a record is noted again with other links.
TEST(RecordIndexLinks, NearAndFarLinksReadBackAsNoted) {
  constexpr int kRecords = 80000;
  struct Case {
    const char* name;
    int n, next, parent;
  } cases[] = {
      {"a track: next and parent beside it", 10, 11, 5},
      {"no next, no parent", 20, dbfmt::kNone, dbfmt::kNone},
      {"the nearest steps either way", 40000, 40000 + 32767, 40000 - 32765},
      {"just past them", 40001, 40001 + 32768, 40001 - 32766},
      {"far ahead", 100, 69999, 60000},
      {"far behind", 65000, 0, 1},
      {"itself", 30, 30, 30},
  };
  CRecordIndex index;
  index.Start(kRecords);
  std::uint8_t raw[dbfmt::kRecordSize];
  const auto note = [&](int n, int next, int parent) {
    DiscRecord r;
    r.type = dbfmt::kDiscTrack;
    r.recordNumber = n;
    r.next = next;
    r.parent = parent;
    r.firstChild = r.lastChild = dbfmt::kNone;
    r.genre = 7;
    r.mediaKind = 2;
    EncodeRecord(r, raw);
    index.Note(n, raw, kRecords);
  };
  const auto check = [&](const Case& c, const char* when) {
    std::uint8_t type = 0;
    std::int32_t next = 0;
    CRecordIndex::RowHead head;
    ASSERT_TRUE(index.HeadOf(c.n, type, next)) << c.name << when;
    ASSERT_TRUE(index.RowHeadOf(c.n, head)) << c.name << when;
    EXPECT_EQ(std::make_pair(next, head.parent), std::make_pair(c.next, c.parent)) << c.name << when;
    EXPECT_EQ(type, dbfmt::kDiscTrack);
    EXPECT_EQ(head.genre + head.mediaKind * 256, 7 + 2 * 256);
  };
  for (const Case& c : cases) note(c.n, c.next, c.parent);
  index.Finish();
  for (const Case& c : cases) check(c, "");
  // Each record noted again with the links of the case after it.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& later = cases[(i + 1) % std::size(cases)];
    note(cases[i].n, later.next, later.parent);
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& later = cases[(i + 1) % std::size(cases)];
    check(Case{later.name, cases[i].n, later.next, later.parent}, " (noted again)");
  }
}

// Each record's type, genre and media kind read back as noted, the ones a
// record of ours has and those only a damaged or foreign file holds, also
// after a record is noted again with another record's.
TEST(RecordIndexHeads, TypeGenreAndMediaKindReadBackAsNoted) {
  const std::uint8_t types[] = {dbfmt::kFree,      dbfmt::kDisc,      dbfmt::kAlbum, dbfmt::kFolder,
                                dbfmt::kDiscTrack, dbfmt::kFileTrack, 6,             7,
                                8,                 200,               255};
  const std::uint8_t kinds[] = {0, 1, 2, 6, 16, 20, 31, 32, 33, 247, 255};
  struct Case {
    std::uint8_t type, genre, kind;
  };
  std::vector<Case> cases;
  for (const std::uint8_t type : types)
    for (const std::uint8_t kind : kinds)
      cases.push_back({type, static_cast<std::uint8_t>(cases.size() * 37 % 256), kind});
  const int records = static_cast<int>(cases.size());
  CRecordIndex index;
  std::uint8_t raw[dbfmt::kRecordSize];
  const auto note = [&](int n, const Case& c) {
    DiscRecord r;
    r.type = c.type;
    r.recordNumber = n;
    r.next = r.parent = r.firstChild = r.lastChild = dbfmt::kNone;
    r.genre = c.genre;
    r.mediaKind = c.kind;
    PutText(r.title, "Title " + std::to_string(n));
    EncodeRecord(r, raw);
    index.Note(n, raw, records);
  };
  const auto check = [&](int n, const Case& c, const char* when) {
    SCOPED_TRACE(testing::Message() << "record " << n << " type " << int{c.type} << " kind " << int{c.kind} << when);
    std::uint8_t type = 0;
    std::int32_t next = 0;
    CRecordIndex::RowHead head;
    ASSERT_TRUE(index.HeadOf(n, type, next));
    ASSERT_TRUE(index.RowHeadOf(n, head));
    EXPECT_EQ(int{type}, int{c.type});
    EXPECT_EQ(int{head.genre}, int{c.genre});
    EXPECT_EQ(int{head.mediaKind}, int{c.kind});
    std::string_view title, title2, artist;
    const bool searched = c.type == dbfmt::kDisc || c.type == dbfmt::kAlbum || c.type == dbfmt::kDiscTrack ||
                          c.type == dbfmt::kFileTrack;
    ASSERT_EQ(index.TextsOf(n, title, title2, artist), searched);
    if (searched) EXPECT_EQ(title, "Title " + std::to_string(n));
  };
  index.Start(records);
  for (int n = 0; n < records; ++n) note(n, cases[static_cast<std::size_t>(n)]);
  index.Finish();
  for (int n = 0; n < records; ++n) check(n, cases[static_cast<std::size_t>(n)], "");
  // Each record noted again as the case a type further on (odd and plain
  // pairs swap places), then as itself once more.
  for (const std::size_t shift : {std::size(kinds) + 3, std::size_t{0}}) {
    for (int n = 0; n < records; ++n) note(n, cases[(static_cast<std::size_t>(n) + shift) % cases.size()]);
    for (int n = 0; n < records; ++n)
      check(n, cases[(static_cast<std::size_t>(n) + shift) % cases.size()], shift != 0 ? " (noted as another)" : " (back)");
  }
}

// Each record's texts read back as noted, and the searches find exactly
// the records whose texts hold the text, through rounds of changes that
// leave unused entries among the used ones until the store is packed: a
// record renamed, turned from a track into a disc and back, freed and
// titled again.
TEST(RecordIndexTexts, TextsAndHitsFollowEveryChange) {
  constexpr int kRecords = 3000;
  enum Kind { kTrack, kDisc, kFree };
  struct Noted {
    Kind kind = kTrack;
    std::string title;
  };
  std::vector<Noted> model(kRecords);
  CRecordIndex index;
  std::uint8_t raw[dbfmt::kRecordSize];
  const auto note = [&](int n) {
    DiscRecord r;
    r.type = model[n].kind == kTrack ? dbfmt::kDiscTrack : model[n].kind == kDisc ? dbfmt::kDisc : dbfmt::kFree;
    r.recordNumber = n;
    r.next = r.parent = r.firstChild = r.lastChild = dbfmt::kNone;
    PutText(r.title, model[n].title);
    EncodeRecord(r, raw);
    index.Note(n, raw, kRecords);
  };
  const auto check = [&](int round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<std::int32_t> tracks, discs;
    for (int n = 0; n < kRecords; ++n) {
      std::string_view title, title2, artist;
      const bool known = index.TextsOf(n, title, title2, artist);
      ASSERT_EQ(known, model[n].kind != kFree) << n;
      if (known) ASSERT_EQ(title, model[n].title) << n;
      if (model[n].kind == kTrack) tracks.push_back(n);
      if (model[n].kind == kDisc) discs.push_back(n);
    }
    std::vector<std::int32_t> hits;
    index.Search(CRecordIndex::kDiscTracks, false, true, "Take", hits);
    EXPECT_EQ(hits, tracks);
    index.Search(CRecordIndex::kDiscsAndAlbums, false, true, "Take", hits);
    EXPECT_EQ(hits, discs);
    // One record by its whole title, wherever its entry lies.
    for (int n = round; n < kRecords; n += 301) {
      if (model[n].kind != kTrack) continue;
      index.Search(CRecordIndex::kDiscTracks, false, false, model[n].title, hits);
      EXPECT_EQ(hits, std::vector<std::int32_t>{n}) << model[n].title;
    }
  };
  index.Start(kRecords);
  for (int n = kRecords - 1; n >= 0; --n) {  // as the worker walks: from the end down
    model[n].title = "Take 0 of " + std::to_string(n);
    note(n);
  }
  index.Finish();
  check(0);
  for (int round = 1; round <= 12; ++round) {
    for (int n = 0; n < kRecords; ++n) {
      if ((n + round) % 3 != 0) continue;
      if ((n + round) % 57 == 0) model[n].kind = model[n].kind == kDisc ? kTrack : kDisc;
      if ((n + round) % 91 == 0) model[n].kind = model[n].kind == kFree ? kTrack : kFree;
      model[n].title = "Take " + std::to_string(round) + " of " + std::to_string(n);
      note(n);
    }
    check(round);
  }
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

namespace {

// A database whose index worker stops once it has walked `holdAt` records
// (a multiple of its runs of 128) until released.
class CHeldIndexDatabase : public CDiscDatabase {
 public:
  explicit CHeldIndexDatabase(int holdAt) {
    m_indexWalkGate = [gate = m_gate, holdAt](int walked) {
      std::unique_lock<std::mutex> lock(gate->mutex);
      if (walked < holdAt || gate->released) return;
      gate->heldAt = walked;
      gate->changed.notify_all();
      gate->changed.wait(lock, [&] { return gate->released; });
    };
  }
  ~CHeldIndexDatabase() override {
    Release();
    Close();
  }
  // How far the worker had walked when it stopped; -1 when it did not stop.
  int WaitUntilHeld() {
    std::unique_lock<std::mutex> lock(m_gate->mutex);
    m_gate->changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_gate->heldAt >= 0; });
    return m_gate->heldAt;
  }
  void Release() {
    const std::lock_guard<std::mutex> lock(m_gate->mutex);
    m_gate->released = true;
    m_gate->changed.notify_all();
  }

 private:
  struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    int heldAt = -1;
    bool released = false;
  };
  std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
};

constexpr TocKey kRekeyed{1, 2, 0, 7, 7, 7};
constexpr TocKey kMissing{9, 9, 9, 9, 9, 9};

std::vector<int> FindAll(CDiscDatabase& db) {
  std::vector<int> found;
  for (const TocKey& key : {kShared, kLone, kAlbumKey, kRekeyed, kMissing}) found.push_back(db.FindDiscByToc(key));
  return found;
}

}  // namespace

// A find made while the worker still builds the index answers at once from
// what the worker has walked and a read of the rest: as a database without
// the worker answers, whatever the worker has got to and whatever was
// written meanwhile (records the worker read before they changed, freed
// slots taken again, discs trimmed or deleted on the way).
TEST_F(RecordIndexTest, FindWhileTheWorkerWalksAnswersAsTheFile) {
  struct Layout {
    int front = -1, middle = -1, back = -1;
  } at;
  {
    CDiscDatabase db;
    ASSERT_EQ(db.Create(path, dbfmt::kFileCd), 0);
    ASSERT_EQ(db.Open(path), 0);
    auto fill = [&] {
      for (int d = 0; d < 100; ++d) AddTitledDisc(db, TocKey{1, 20, 1, static_cast<std::uint8_t>(d), 0, 0}, "F", 20);
    };
    at.front = AddTitledDisc(db, kShared, "Front", 2);
    fill();
    at.middle = AddTitledDisc(db, kLone, "Middle", 3);
    fill();
    at.back = AddTitledDisc(db, kShared, "Back", 2);
    AlbumInfo album;
    album.tocKey = kAlbumKey;
    const int a = db.AddAlbum(-1, album);
    ASSERT_GE(db.InsertTrack(a, 0), 0);
    ASSERT_GT(db.GetRecordCount(), 4096);
    ASSERT_EQ(db.Close(), 0);
  }
  const auto big = ReadFile(path);
  // The worker walks from the end: held at 2048 it has walked the back disc
  // only, at 4096 the middle one too.
  const int records = static_cast<int>((big.size() - dbfmt::kHeaderSize) / dbfmt::kRecordSize);
  ASSERT_LT(at.front, records - 4096);
  ASSERT_GE(at.middle, records - 4096);
  ASSERT_LT(at.middle, records - 2048);
  ASSERT_GE(at.back, records - 2048);

  using Operation = std::function<void(CDiscDatabase&)>;
  const std::pair<const char*, Operation> operations[] = {
      {"nothing", [](CDiscDatabase&) {}},
      {"the front disc re-keyed", [&](CDiscDatabase& db) { db.SetTocKey(at.front, kRekeyed); }},
      {"the front disc deleted and its slots taken by a new disc of its key",
       [&](CDiscDatabase& db) {
         db.DeleteRecord(at.front);
         AddTitledDisc(db, kShared, "Late", 2);
       }},
      {"the front disc with too few tracks for the middle one's key",
       [&](CDiscDatabase& db) { db.SetTocKey(at.front, kLone); }},
      {"a surplus track on the front disc", [&](CDiscDatabase& db) { db.InsertTrack(at.front, 2); }},
      {"the back disc re-keyed", [&](CDiscDatabase& db) { db.SetTocKey(at.back, kRekeyed); }},
  };
  for (const int holdAt : {0, 2048, 4096}) {
    for (const auto& [name, run] : operations) {
      SCOPED_TRACE(std::string(name) + ", the worker held at " + std::to_string(holdAt));
      // Without the worker (a file layer other than the real one has none).
      WriteFile(path, big);
      CFaultyFileSystem fs;
      CDiscDatabase plain(&fs);
      ASSERT_EQ(plain.Open(path), 0);
      run(plain);
      const std::vector<int> want = FindAll(plain);
      ASSERT_EQ(plain.Close(), 0);
      const auto wantFile = ReadFile(path);

      WriteFile(path, big);
      CHeldIndexDatabase db(holdAt);
      ASSERT_EQ(db.Open(path), 0);
      ASSERT_EQ(db.WaitUntilHeld(), holdAt);
      run(db);
      EXPECT_EQ(FindAll(db), want);
      EXPECT_TRUE(db.IsIndexBuilding());  // answered without the worker
      db.Release();
      ASSERT_EQ(db.Close(), 0);
      EXPECT_TRUE(ReadFile(path) == wantFile);
    }
  }
}
