// Write failures: a failed write is reported and the file is put back as it
// was; a disk that stops taking writes in the middle of an operation leaves
// a file that opens with every earlier record.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "discdb/disc_database.h"
#include "platform/core/whole_file.h"
#include "tests/discdb/test_support.h"

using namespace dbtest;

namespace {

struct BaseLayout {
  int six = -1;      // a disc with tracks t1..t6
  int folder = -1;   // a folder holding `album`
  int album = -1;    // an album with two file tracks
  int surplus = -1;  // a disc with one track more than its key says
};

// The file every case starts from: discs.2db with more records, and with or
// without records on the free list.
std::vector<std::uint8_t> MakeBase(bool freeRecords, BaseLayout& at) {
  TempDir dir;
  const std::string path = dir / "base.2db";
  WriteFile(path, ReadFile(DataFile("discs.2db")));
  CDiscDatabase db;
  EXPECT_EQ(db.Open(path), 0);
  DiscTextInfo info;
  info.tocKey = {1, 6, 0, 1, 2, 3};
  Set(info.title, "six");
  at.six = db.AddDisc(info);
  for (int t = 1; t <= 6; ++t) {
    EXPECT_GE(db.InsertTrack(at.six, t - 1), 0);
    EXPECT_EQ(db.SetTrackTitle(at.six, t, 0, "t" + std::to_string(t)), 0);
  }
  at.folder = db.AddFolder(-1, "folder");
  AlbumInfo album;
  Set(album.name, "album");
  at.album = db.AddAlbum(at.folder, album);
  EXPECT_GE(db.InsertTrack(at.album, 0), 0);
  EXPECT_GE(db.InsertTrack(at.album, 1), 0);
  info.tocKey = {1, 2, 0, 9, 9, 9};
  Set(info.title, "surplus");
  at.surplus = db.AddDisc(info);
  for (int t = 0; t < 3; ++t) EXPECT_GE(db.InsertTrack(at.surplus, t), 0);
  if (freeRecords) {
    info.tocKey = {1, 1, 0, 0, 0, 0};
    const int gone = db.AddDisc(info);
    EXPECT_GE(db.InsertTrack(gone, 0), 0);
    EXPECT_EQ(db.DeleteRecord(gone), 0);
  }
  EXPECT_EQ(db.Close(), 0);
  EXPECT_EQ(CheckFile(path, false), "");
  return ReadFile(path);
}

using Operation = std::function<int(CDiscDatabase&, const BaseLayout&)>;

struct NamedOperation {
  const char* name;
  Operation run;
};

std::vector<NamedOperation> Operations() {
  return {
      {"AddDisc",
       [](CDiscDatabase& db, const BaseLayout&) {
         DiscTextInfo info;
         Set(info.title, "new");
         return db.AddDisc(info);
       }},
      {"AddAlbum after the head",
       [](CDiscDatabase& db, const BaseLayout&) { return db.AddAlbum(-1, AlbumInfo{}); }},
      {"AddFolder in a folder", [](CDiscDatabase& db, const BaseLayout& at) { return db.AddFolder(at.folder, "sub"); }},
      {"InsertTrack", [](CDiscDatabase& db, const BaseLayout& at) { return db.InsertTrack(at.six, 2); }},
      {"UpdateTrack",
       [](CDiscDatabase& db, const BaseLayout& at) {
         DeckTrackInfo t;
         Set(t.title, "updated");
         return db.UpdateTrack(at.six, 3, t);
       }},
      {"SetTitle", [](CDiscDatabase& db, const BaseLayout& at) { return db.SetTitle(at.six, 1, "renamed"); }},
      {"SetTrackOffsets", [](CDiscDatabase& db, const BaseLayout& at) { return db.SetTrackOffsets(at.six, 2, 1, 2); }},
      {"DeleteRecord", [](CDiscDatabase& db, const BaseLayout& at) { return db.DeleteRecord(at.six); }},
      {"DeleteRecord folder", [](CDiscDatabase& db, const BaseLayout& at) { return db.DeleteRecord(at.folder); }},
      {"DeleteTracks",
       [](CDiscDatabase& db, const BaseLayout& at) {
         const std::int32_t list[] = {2, 5, 0};
         return db.DeleteTracks(at.six, list);
       }},
      {"MoveTrack up", [](CDiscDatabase& db, const BaseLayout& at) { return db.MoveTrack(at.six, 2, 5); }},
      {"MoveTrack down", [](CDiscDatabase& db, const BaseLayout& at) { return db.MoveTrack(at.six, 5, 2); }},
      {"MoveTrackToDisc", [](CDiscDatabase& db, const BaseLayout& at) { return db.MoveTrackToDisc(at.six, 2, 0, 1); }},
      {"ClearTexts", [](CDiscDatabase& db, const BaseLayout& at) { return db.ClearTexts(at.six); }},
      {"MoveRecord", [](CDiscDatabase& db, const BaseLayout& at) { return db.MoveRecord(at.album, -1); }},
      {"RemoveTrack", [](CDiscDatabase& db, const BaseLayout& at) { return db.RemoveTrack(at.six, at.album); }},
      {"FindDiscByToc trimming",
       [](CDiscDatabase& db, const BaseLayout& at) {
         int r = db.FindDiscByToc({1, 2, 0, 9, 9, 9});
         return r == at.surplus ? 0 : (r < 0 ? r : -1);
       }},
  };
}

class WriteFailureTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { base = MakeBase(GetParam(), at); }
  TempDir dir;
  std::string path = dir / "cd.2db";
  BaseLayout at;
  std::vector<std::uint8_t> base;
};

}  // namespace

// Every write of every operation fails in turn (half written): the operation
// reports kWriteFailed, the file is byte for byte what it was, and the same
// database object then does the operation right.
TEST_P(WriteFailureTest, AFailedWriteLeavesTheFileAsItWas) {
  for (const NamedOperation& op : Operations()) {
    SCOPED_TRACE(op.name);
    WriteFile(path, base);
    CFaultyFileSystem counter;
    CDiscDatabase clean(&counter);
    ASSERT_EQ(clean.Open(path), 0);
    ASSERT_GE(op.run(clean, at), 0);
    const int writes = counter.writes;
    ASSERT_EQ(clean.Close(), 0);
    ASSERT_EQ(CheckFile(path), "");
    const auto expected = ReadFile(path);
    ASSERT_GT(writes, 0);

    for (int k = 1; k <= writes; ++k) {
      SCOPED_TRACE(k);
      WriteFile(path, base);
      CFaultyFileSystem fs;
      CDiscDatabase db(&fs);
      ASSERT_EQ(db.Open(path), 0);
      const int live = db.GetLiveCount();
      fs.failWriteNo = k;
      EXPECT_EQ(op.run(db, at), dbres::kWriteFailed);
      EXPECT_EQ(db.GetLiveCount(), live);
      EXPECT_EQ(ReadFile(path), base);
      EXPECT_GE(op.run(db, at), 0);
      ASSERT_EQ(db.Close(), 0);
      EXPECT_EQ(ReadFile(path), expected);
    }
  }
}

// A full disk: no file can grow, though records can still be rewritten. A
// disc with two tracks needs three records (free records need no room) and
// room in the journal for what its changes overwrite.
TEST_P(WriteFailureTest, AFullDiskLeavesTheFileAsItWas) {
  auto addDisc = [](CDiscDatabase& db, int& added) {
    DiscTextInfo info;
    info.tocKey = {1, 2, 0, 0, 0, 0};
    const int disc = db.AddDisc(info);
    int r = disc;
    for (int t = 0; r >= 0; ++t) {
      ++added;
      if (t == 2) return 0;
      r = db.InsertTrack(disc, t);
    }
    return r;
  };
  const std::int64_t plenty = std::int64_t{1} << 30;
  const std::int64_t needed = [&] {
    WriteFile(path, base);
    CFaultyFileSystem fs;
    CDiscDatabase db(&fs);
    EXPECT_EQ(db.Open(path), 0);
    fs.growBudget = plenty;
    int added = 0;
    EXPECT_EQ(addDisc(db, added), 0);
    return plenty - fs.growBudget;
  }();
  EXPECT_GE(needed, GetParam() ? 1232 : 3 * 1232);
  for (std::int64_t room : {std::int64_t{0}, std::int64_t{600}, needed - 1, needed}) {
    SCOPED_TRACE(room);
    WriteFile(path, base);
    CFaultyFileSystem fs;
    CDiscDatabase db(&fs);
    ASSERT_EQ(db.Open(path), 0);
    const int live = db.GetLiveCount();
    fs.growBudget = room;
    int added = 0;
    EXPECT_EQ(addDisc(db, added), room < needed ? dbres::kWriteFailed : 0);
    EXPECT_EQ(db.Close(), 0);
    EXPECT_EQ(CheckFile(path), "");
    // What was added before the disk filled up is whole; the failed record is gone.
    EXPECT_EQ(ReadFile(path).size() % 1232, 128u);
    ASSERT_EQ(db.Open(path), 0);
    EXPECT_EQ(db.GetMendedCount(), 0);
    EXPECT_EQ(db.GetLiveCount(), live + added);
    EXPECT_EQ(db.Close(), 0);
  }
}

// The disk stops taking any write from write k on (it became read-only or
// went away) while a deck reads a disc into the database, or while a disc is
// deleted: the file opens again with every earlier record, and its lists
// and free list stay sound; once the disk is back, the change it cut short
// is there whole or not at all.
TEST_P(WriteFailureTest, ADiskThatStopsMidwayKeepsEveryEarlierRecord) {
  const auto earlier = [&] {
    WriteFile(path, base);
    return ReachableRecords(path);
  }();
  auto readDisc = [&](CDiscDatabase& db) {
    DiscTextInfo info;
    info.tocKey = {1, 4, 0, 2, 2, 2};
    Set(info.title, "read from the deck");
    int disc = db.AddDisc(info);
    if (disc < 0) return disc;
    for (int t = 1; t <= 4; ++t) {
      int r = db.InsertTrack(disc, t - 1);
      DeckTrackInfo track;
      Set(track.title, "track" + std::to_string(t));
      if (r >= 0) r = db.UpdateTrack(disc, t, track);
      if (r < 0) return r;
    }
    return 0;
  };
  auto deleteSix = [&](CDiscDatabase& db) { return db.DeleteRecord(at.six); };
  struct Case {
    const char* name;
    std::function<int(CDiscDatabase&)> run;
    bool deletes;
  };
  for (const Case& c : {Case{"read a disc", readDisc, false}, Case{"delete a disc", deleteSix, true}}) {
    SCOPED_TRACE(c.name);
    WriteFile(path, base);
    int writes;
    {
      CFaultyFileSystem counter;
      CDiscDatabase db(&counter);
      ASSERT_EQ(db.Open(path), 0);
      ASSERT_EQ(c.run(db), 0);
      writes = counter.writes;
      ASSERT_EQ(db.Close(), 0);
    }
    const auto done = ReadFile(path);
    for (int k = 1; k <= writes; ++k)
    for (bool partial : {false, true}) {
      SCOPED_TRACE(testing::Message() << "write " << k << (partial ? " half written" : ""));
      WriteFile(path, base);
      {
        CFaultyFileSystem fs;
        fs.failWriteNo = k;
        fs.sticky = true;
        fs.partial = partial;
        CDiscDatabase db(&fs);
        ASSERT_EQ(db.Open(path), 0);
        EXPECT_EQ(c.run(db), dbres::kWriteFailed);
        EXPECT_EQ(db.Close(), dbres::kWriteFailed);
      }
      if (k == 1 && !partial) {
        EXPECT_EQ(ReadFile(path), base) << "a read-only disk is left untouched";
      }
      EXPECT_EQ(CheckFile(path, false), "");
      auto now = ReachableRecords(path);
      for (const auto& [n, content] : earlier) {
        if (c.deletes && (n == at.six || content.parent == at.six)) continue;
        auto it = now.find(n);
        ASSERT_NE(it, now.end()) << "record " << n << " lost";
        EXPECT_EQ(it->second, content) << "record " << n << " changed";
      }
      // The operation the disk cut short is whole or undone whole when the
      // file opens again, and the file is sound.
      {
        CDiscDatabase db;
        ASSERT_EQ(db.Open(path), 0);
        ASSERT_EQ(db.Close(), 0);
      }
      EXPECT_EQ(CheckFile(path), "");
      if (c.deletes) {
        const auto now = ReadFile(path);
        EXPECT_TRUE(now == base || now == done) << "the deletion was left half done";
      }
      // The file still takes new records.
      CDiscDatabase db;
      ASSERT_EQ(db.Open(path), 0);
      ASSERT_EQ(readDisc(db), 0);
      ASSERT_EQ(db.Close(), 0);
      EXPECT_EQ(CheckFile(path, false), "");
    }
  }
}

// The program is killed in the middle of an operation: after each of the
// operation's changes to the disk in turn (every write, and every file made,
// renamed or removed). The file then opens as it was before the operation
// or as the operation left it, never in between, with every count right.
TEST_P(WriteFailureTest, AKillAtAnyMomentLeavesTheOperationWholeOrNotAtAll) {
  for (const NamedOperation& op : Operations()) {
    SCOPED_TRACE(op.name);
    WriteFile(path, base);
    int changes;
    {
      CKilledFileSystem counter;
      CDiscDatabase db(&counter);
      ASSERT_EQ(db.Open(path), 0);
      ASSERT_GE(op.run(db, at), 0);
      changes = counter.changes;
    }
    ASSERT_GT(changes, 0);
    const auto after = ReadFile(path);
    ASSERT_TRUE(after != base);

    for (int k = 0; k < changes; ++k) {
      SCOPED_TRACE(testing::Message() << "killed after " << k << " of " << changes << " changes");
      WriteFile(path, base);
      if (FileExists(path + ".journal")) std::remove((path + ".journal").c_str());
      {
        CKilledFileSystem fs;
        fs.killAfter = k;
        CDiscDatabase db(&fs);
        ASSERT_EQ(db.Open(path), 0);
        op.run(db, at);
      }
      CDiscDatabase db;
      ASSERT_EQ(db.Open(path), 0);
      ASSERT_EQ(db.Close(), 0);
      EXPECT_EQ(CheckFile(path), "");
      const auto now = ReadFile(path);
      EXPECT_TRUE(now == base || now == after) << "the operation was left half done";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(FreeRecords, WriteFailureTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithFreeRecords" : "NoFreeRecords"; });

// A change the disk does not take is told to the user as a failed save of
// the file: once, and again only after a change of it was saved. The
// opening check's own writes are none of the user's and are not told.
TEST(WriteFailureNotice, AFailedChangeIsToldOnceUntilTheFileSavesAgain) {
  TempDir dir;
  const std::string path = dir / "cd.2db";
  CFaultyFileSystem disk;
  CDiscDatabase db(&disk);
  ASSERT_EQ(db.Create(path, dbfmt::kFileCd), 0);
  ASSERT_EQ(db.Open(path), 0);
  DiscTextInfo info;
  info.tocKey = {1, 2, 0, 0, 0, 0};
  const int disc = db.AddDisc(info);
  ASSERT_GE(disc, 0);
  ASSERT_EQ(db.Close(), 0);
  // The header counts a record the file does not hold: the opening check
  // takes it out, when the disk lets it.
  auto bytes = ReadFile(path);
  bytes[20] += 1;
  WriteFile(path, bytes);

  std::vector<std::pair<std::string, std::string>> told;
  plat::SetSaveFailureSink([&](const std::string& file, const std::string& why) { told.emplace_back(file, why); });
  disk.growBudget = 0;
  ASSERT_EQ(db.Open(path), 0);
  EXPECT_TRUE(told.empty()) << "the opening check that could not write is not told";

  const std::string full = std::strerror(ENOSPC);
  struct Step {
    const char* what;
    std::function<int()> change;
    bool saved;
    std::size_t toldAfter;
  };
  const Step steps[] = {
      {"a disc added", [&] { return db.AddDisc(info); }, false, 1},
      {"a track added", [&] { return db.InsertTrack(disc, 0); }, false, 1},
      {"a title written in place", [&] { return db.SetTitle(disc, 0, "in place"); }, true, 1},
      {"a disc added after the save", [&] { return db.AddDisc(info); }, false, 2},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const int r = s.change();
    if (s.saved) EXPECT_EQ(r, 0);
    else EXPECT_EQ(r, dbres::kWriteFailed);
    ASSERT_EQ(told.size(), s.toldAfter);
    EXPECT_EQ(told.back(), std::make_pair(path, full));
  }
  plat::SetSaveFailureSink(nullptr);
  EXPECT_EQ(db.Close(), 0);
}
