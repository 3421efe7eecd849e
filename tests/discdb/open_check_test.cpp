// The opening check: a file whose lists a change left half made (by an
// earlier program, or with its journal lost) opens mended, with every list
// whole, every count right and the tracks of each disc numbered 1, 2, ...
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "discdb/disc_database.h"
#include "tests/discdb/test_support.h"

using namespace dbtest;

namespace {

// The records of a file in memory, to break it on purpose.
struct Bytes {
  std::vector<std::uint8_t> bytes;

  DbFileHeader Header() const {
    DbFileHeader h;
    DecodeHeader(bytes.data(), h);
    return h;
  }
  void SetHeader(const DbFileHeader& h) { EncodeHeader(h, bytes.data()); }
  DiscRecord At(int n) const {
    DiscRecord r;
    DecodeRecord(bytes.data() + dbfmt::RecordOffset(n), r);
    return r;
  }
  void PutAt(int n, const DiscRecord& r) { EncodeRecord(r, bytes.data() + dbfmt::RecordOffset(n)); }
  void Put(const DiscRecord& r) { PutAt(r.recordNumber, r); }
  // Takes record n out of the top-level list (the record itself unchanged).
  void UnlinkTop(int n) {
    DbFileHeader h = Header();
    const int next = At(n).next;
    if (h.firstTop == n) h.firstTop = next;
    for (int c = h.firstTop; c != -1; c = At(c).next) {
      if (At(c).next != n) continue;
      DiscRecord before = At(c);
      before.next = next;
      Put(before);
      if (h.lastTop == n) h.lastTop = c;
      break;
    }
    SetHeader(h);
  }
  // Zeroes record n and puts it at the head of the free list.
  void Free(int n) {
    DbFileHeader h = Header();
    DiscRecord empty;
    empty.recordNumber = n;
    empty.next = h.freeHead;
    Put(empty);
    h.freeHead = n;
    ++h.freeCount;
    SetHeader(h);
  }
};

struct Layout {
  int twenty = -1;               // a disc with tracks t1..t20
  std::vector<int> tracks{-1};   // its tracks by number (1-based)
  int three = -1;                // a disc with three tracks
  int folder = -1;               // a folder holding `album`
  int album = -1;                // an album with two file tracks
};

std::vector<std::uint8_t> MakeFile(const std::string& path, Layout& at) {
  CDiscDatabase db;
  EXPECT_EQ(db.Create(path, dbfmt::kFileCd), 0);
  EXPECT_EQ(db.Open(path), 0);
  DiscTextInfo info;
  info.tocKey = {1, 3, 0, 3, 3, 3};
  Set(info.title, "three");
  at.three = db.AddDisc(info);
  for (int t = 0; t < 3; ++t) EXPECT_GE(db.InsertTrack(at.three, t), 0);
  info.tocKey = {1, 20, 0, 2, 2, 2};
  Set(info.title, "twenty");
  at.twenty = db.AddDisc(info);
  for (int t = 1; t <= 20; ++t) {
    at.tracks.push_back(db.InsertTrack(at.twenty, t - 1));
    EXPECT_EQ(db.SetTrackTitle(at.twenty, t, 0, "t" + std::to_string(t)), 0);
  }
  at.folder = db.AddFolder(-1, "folder");
  at.album = db.AddAlbum(at.folder, AlbumInfo{});
  EXPECT_GE(db.InsertTrack(at.album, 0), 0);
  EXPECT_GE(db.InsertTrack(at.album, 1), 0);
  // Two records on the free list.
  info.tocKey = {1, 1, 0, 1, 1, 1};
  const int gone = db.AddDisc(info);
  EXPECT_GE(db.InsertTrack(gone, 0), 0);
  EXPECT_EQ(db.DeleteRecord(gone), 0);
  EXPECT_EQ(db.Close(), 0);
  EXPECT_EQ(CheckFile(path), "");
  return ReadFile(path);
}

// The titles of a disc's tracks 1, 2, ... as the database finds them by
// number, up to its track count.
std::vector<std::string> TrackTitles(CDiscDatabase& db, int disc) {
  std::vector<std::string> titles;
  for (int t = 1; t <= db.GetTrackCount(disc); ++t) {
    std::string title, title2;
    db.GetTrackTitles(disc, t, title, title2);
    titles.push_back(title);
  }
  return titles;
}

std::vector<std::string> Titles(int from, int to) {
  std::vector<std::string> out;
  for (int t = from; t <= to; ++t) out.push_back("t" + std::to_string(t));
  return out;
}

}  // namespace

TEST(OpenCheck, ASoundFileOpensUntouched) {
  TempDir dir;
  const std::string path = dir / "cd.2db";
  Layout at;
  const auto good = MakeFile(path, at);
  CDiscDatabase db;
  ASSERT_EQ(db.Open(path), 0);
  EXPECT_EQ(db.GetMendedCount(), 0);
  ASSERT_EQ(db.Close(), 0);
  EXPECT_EQ(ReadFile(path), good);
}

// A file cut short: the last record alone missing or half there is a write
// a full disk cut short and costs nothing the user had; records missing
// before it are titles lost, counted once.
TEST(OpenCheck, AFileCutShortCountsTheRecordsLostBeforeItsLast) {
  TempDir dir;
  const std::string path = dir / "cd.2db";
  Layout at;
  const auto good = MakeFile(path, at);
  const int count = Bytes{good}.Header().recordCount;
  ASSERT_GT(count, 5);
  const struct {
    const char* name;
    std::uint64_t size;
    int lost;
  } cases[] = {
      {"the last record half there", dbfmt::RecordOffset(count - 1) + dbfmt::kRecordSize / 2, 0},
      {"the last record missing", dbfmt::RecordOffset(count - 1), 0},
      {"three records and a half", dbfmt::RecordOffset(3) + dbfmt::kRecordSize / 2, count - 4},
      {"two whole records missing", dbfmt::RecordOffset(count - 2), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = good;
    bytes.resize(c.size);
    WriteFile(path, bytes);
    CDiscDatabase db;
    ASSERT_EQ(db.Open(path), 0);
    EXPECT_EQ(db.GetLostCount(), c.lost);
    ASSERT_EQ(db.Close(), 0);
    CDiscDatabase again;
    ASSERT_EQ(again.Open(path), 0);
    EXPECT_EQ(again.GetLostCount(), 0);
    ASSERT_EQ(again.Close(), 0);
  }
}

// Each case breaks the file as a change cut short would have left it, opens
// it, and finds it mended: sound (every slot on one list, counts and ends
// right), the disc's tracks as the case expects, and the live count right.
TEST(OpenCheck, AChangeLeftHalfMadeIsMendedWhenTheFileOpens) {
  TempDir dir;
  const std::string path = dir / "cd.2db";
  Layout at;
  const auto good = MakeFile(path, at);
  const int liveBefore = [&] {
    CDiscDatabase db;
    EXPECT_EQ(db.Open(path), 0);
    const int live = db.GetLiveCount();
    EXPECT_EQ(db.Close(), 0);
    return live;
  }();

  struct Case {
    const char* name;
    std::function<void(Bytes&)> breakIt;
    std::vector<std::string> tracks;  // of the disc of twenty
    int liveChange;                   // against the sound file
  };
  const Case cases[] = {
      {"a disc deleted halfway: tracks 4..20 under a count of 17",
       [&](Bytes& f) {
         DiscRecord disc = f.At(at.twenty);
         disc.firstChild = at.tracks[4];
         disc.childCount = 17;
         f.Put(disc);
         for (int t = 1; t <= 3; ++t) f.Free(at.tracks[static_cast<std::size_t>(t)]);
       },
       Titles(4, 20), -3},
      {"a track taken out of its list and not yet put back",
       [&](Bytes& f) {
         DiscRecord before = f.At(at.tracks[6]);
         before.next = at.tracks[8];
         f.Put(before);
         DiscRecord disc = f.At(at.twenty);
         disc.childCount = 19;
         f.Put(disc);
       },
       Titles(1, 20), 0},
      {"a track moved and not yet renumbered: 1 3 4 5 2 6 numbered 1 3 4 5 5 6",
       [&](Bytes& f) {
         DiscRecord one = f.At(at.tracks[1]);
         one.next = at.tracks[3];
         f.Put(one);
         DiscRecord five = f.At(at.tracks[5]);
         five.next = at.tracks[2];
         f.Put(five);
         DiscRecord two = f.At(at.tracks[2]);
         two.next = at.tracks[6];
         two.trackNumber = 5;
         f.Put(two);
       },
       [] {
         auto titles = Titles(1, 20);
         titles.erase(titles.begin() + 1);
         titles.insert(titles.begin() + 4, "t2");
         return titles;
       }(),
       0},
      {"a free record taken off the free list and never written: a live count one too high",
       [&](Bytes& f) {
         DbFileHeader h = f.Header();
         h.freeHead = f.At(h.freeHead).next;
         --h.freeCount;
         f.SetHeader(h);
       },
       Titles(1, 20), 0},
      {"a record freed but not yet on the free list",
       [&](Bytes& f) {
         DiscRecord empty;
         empty.recordNumber = at.tracks[20];
         empty.next = f.Header().freeHead;
         DiscRecord before = f.At(at.tracks[19]);
         before.next = -1;
         f.Put(before);
         DiscRecord disc = f.At(at.twenty);
         disc.lastChild = at.tracks[19];
         disc.childCount = 19;
         f.Put(disc);
         f.Put(empty);
       },
       Titles(1, 19), -1},
      {"tracks whose disc was freed",
       [&](Bytes& f) {
         f.UnlinkTop(at.three);
         f.Free(at.three);
       },
       Titles(1, 20), -4},
      {"a count and a list end that disagree with the list",
       [&](Bytes& f) {
         DiscRecord disc = f.At(at.twenty);
         disc.childCount = 25;
         disc.lastChild = at.tracks[10];
         f.Put(disc);
       },
       Titles(1, 20), 0},
      {"a list that loops back",
       [&](Bytes& f) {
         DiscRecord last = f.At(at.tracks[20]);
         last.next = at.tracks[5];
         f.Put(last);
       },
       Titles(1, 20), 0},
      {"a disc taken off the top level and not yet put back",
       [&](Bytes& f) { f.UnlinkTop(at.twenty); },
       Titles(1, 20), 0},
      {"the free list leading into a live record",
       [&](Bytes& f) {
         DbFileHeader h = f.Header();
         DiscRecord head = f.At(h.freeHead);
         const int second = head.next;
         DiscRecord tail = f.At(second);
         tail.next = at.tracks[1];
         f.Put(tail);
         h.freeCount = 5;
         f.SetHeader(h);
       },
       Titles(1, 20), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes f{good};
    c.breakIt(f);
    WriteFile(path, f.bytes);
    {
      CDiscDatabase db;
      ASSERT_EQ(db.Open(path), 0);
      EXPECT_GT(db.GetMendedCount(), 0);
      EXPECT_EQ(db.GetLiveCount(), liveBefore + c.liveChange);
      EXPECT_EQ(TrackTitles(db, at.twenty), c.tracks);
      ASSERT_EQ(db.Close(), 0);
    }
    EXPECT_EQ(CheckFile(path), "");
    CDiscDatabase again;
    ASSERT_EQ(again.Open(path), 0);
    EXPECT_EQ(again.GetMendedCount(), 0);
    ASSERT_EQ(again.Close(), 0);
  }
}

// A file the check cannot read soundly (a record whose own number is wrong)
// is left as it is for the reads that refuse it.
TEST(OpenCheck, AFileWithABrokenRecordIsLeftAsItIs) {
  TempDir dir;
  const std::string path = dir / "cd.2db";
  Layout at;
  Bytes f{MakeFile(path, at)};
  DiscRecord disc = f.At(at.twenty);
  disc.childCount = 25;
  f.Put(disc);
  DiscRecord track = f.At(at.tracks[3]);
  track.recordNumber = at.tracks[4];
  f.PutAt(at.tracks[3], track);
  WriteFile(path, f.bytes);
  CDiscDatabase db;
  ASSERT_EQ(db.Open(path), 0);
  EXPECT_EQ(db.GetMendedCount(), 0);
  ASSERT_EQ(db.Close(), 0);
  EXPECT_EQ(ReadFile(path), f.bytes);
}
