// The file format and CRecordFile: creating, opening, the record lists, the
// free list, trimming to the key, and the conversion of old files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "discdb/disc_database.h"
#include "tests/common/peak_memory.h"
#include "tests/discdb/test_support.h"

using namespace dbtest;

namespace {

// Access to the list operations for building odd files.
class CTestFile : public CDiscDatabase {
 public:
  using CDiscDatabase::CDiscDatabase;
  using CRecordFile::LinkChild;
};

DiscRecord Track(int number, const char* title) {
  DiscRecord r;
  r.trackNumber = static_cast<std::uint16_t>(number);
  PutText(r.title, title);
  return r;
}

int AddDiscWithTracks(CDiscDatabase& db, TocKey key, int tracks, const char* title = "disc") {
  DiscTextInfo info;
  info.tocKey = key;
  Set(info.title, title);
  int disc = db.AddDisc(info);
  for (int t = 0; t < tracks; ++t) EXPECT_GE(db.InsertTrack(disc, t), 0);
  return disc;
}

std::vector<int> TopLevel(CDiscDatabase& db) {
  std::vector<int> out;
  for (int n = db.GetLink(-1, 1); n != -1; n = db.GetLink(n, 4)) out.push_back(n);
  return out;
}

std::vector<int> FreeList(CDiscDatabase& db) {
  std::vector<int> out;
  DiscRecord r;
  for (int n = db.GetHeader().freeHead; n != -1 && db.ReadRecord(n, r) == 0; n = r.next) out.push_back(n);
  return out;
}

class RecordFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = dir / "cd.2db";
    ASSERT_EQ(db.Create(path, dbfmt::kFileMd), 0);
    ASSERT_EQ(db.Open(path), 0);
  }
  void TearDown() override {
    if (db.IsOpen()) {
      EXPECT_EQ(db.Close(), 0);
      EXPECT_EQ(CheckFile(path), "");
    }
  }
  TempDir dir;
  std::string path;
  CTestFile db;
};

}  // namespace

TEST(RecordFileFormat, NewFileHoldsOnlyTheHeader) {
  TempDir dir;
  CDiscDatabase db;
  const std::string path = dir / "md1.2db";
  ASSERT_EQ(db.Create(path, dbfmt::kFileMd), 0);
  auto bytes = ReadFile(path);
  ASSERT_EQ(bytes.size(), 128u);
  EXPECT_EQ(std::memcmp(bytes.data(), "MSDB", 4), 0);
  EXPECT_EQ(dbfmt::Get32(&bytes[4]), 128);
  EXPECT_EQ(dbfmt::Get32u(&bytes[8]), 0x00010001u);
  EXPECT_EQ(dbfmt::Get16(&bytes[16]), 1);
  EXPECT_EQ(dbfmt::Get32(&bytes[20]), 0);   // records
  EXPECT_EQ(dbfmt::Get32(&bytes[24]), -1);  // top-level head
  EXPECT_EQ(dbfmt::Get32(&bytes[28]), -1);
  EXPECT_EQ(dbfmt::Get32(&bytes[32]), 0);   // free count
  EXPECT_EQ(dbfmt::Get32(&bytes[36]), -1);  // free head
  EXPECT_EQ(dbfmt::Get32(&bytes[40]), 0);
  EXPECT_EQ(dbfmt::Get32(&bytes[44]), -1);
  for (int i = 48; i < 128; ++i) EXPECT_EQ(bytes[i], 0xFF) << i;
  EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"md1.2db"});

  ASSERT_EQ(db.Open(path), 0);
  EXPECT_EQ(db.GetCurrentRecord(), -1);
  EXPECT_EQ(AddDiscWithTracks(db, {1, 0, 0, 0, 0, 0}, 0), 0);
  EXPECT_EQ(db.Close(), 0);
}

TEST(RecordFileFormat, StateAndArgumentErrors) {
  TempDir dir;
  CDiscDatabase db;
  const std::string path = dir / "cd.2db";
  DiscRecord r;
  EXPECT_EQ(db.Open(dir / "missing.2db"), dbres::kCannotOpen);
  EXPECT_EQ(db.Create(dir / "no/such/folder.2db", 0), dbres::kCannotCreate);
  EXPECT_EQ(db.ReadRecord(0, r), dbres::kNotOpen);
  EXPECT_EQ(db.WriteRecord(0, r), dbres::kNotOpen);
  EXPECT_EQ(db.NewRecord(1, -1, r), dbres::kNotOpen);
  EXPECT_EQ(db.DeleteRecord(0), dbres::kNotOpen);
  EXPECT_EQ(db.FindDiscByToc({}), dbres::kNotOpen);
  EXPECT_EQ(db.Close(), dbres::kNotOpen);

  ASSERT_EQ(db.Create(path, 0), 0);
  ASSERT_EQ(db.Open(path), 0);
  EXPECT_EQ(db.Open(path), dbres::kOpenWhileOpen);
  EXPECT_EQ(db.Create(path, 0), dbres::kCreateWhileOpen);
  // Record -1 while no current record is set, a record beyond the end.
  EXPECT_EQ(db.ReadRecord(-1, r), dbres::kReadFailed);
  EXPECT_EQ(db.ReadRecord(0, r), dbres::kReadFailed);
  EXPECT_EQ(db.WriteRecord(0, r), dbres::kWriteFailed);
  // A track without parent and no current record changes nothing.
  EXPECT_EQ(db.NewRecord(dbfmt::kDiscTrack, -1, r), dbres::kNoCurrent);
  EXPECT_EQ(db.GetRecordCount(), 0);
  // A track under a record that does not exist is not allocated.
  EXPECT_EQ(db.NewRecord(dbfmt::kDiscTrack, 7, r), dbres::kReadFailed);
  EXPECT_EQ(db.GetRecordCount(), 0);
  EXPECT_EQ(db.Close(), 0);
  EXPECT_EQ(ReadFile(path).size(), 128u);
}

TEST_F(RecordFileTest, DeletedDiscAndTracksAreReusedDiscFirst) {
  const int disc = AddDiscWithTracks(db, {1, 3, 0, 0, 0, 0}, 3);
  ASSERT_EQ(disc, 0);
  const int other = AddDiscWithTracks(db, {1, 1, 0, 0, 0, 0}, 1);
  ASSERT_EQ(db.DeleteRecord(disc), 0);
  EXPECT_EQ(FreeList(db), (std::vector<int>{0, 3, 2, 1}));
  EXPECT_EQ(db.GetHeader().freeCount, 4);
  EXPECT_EQ(db.GetLiveCount(), 2);
  EXPECT_EQ(TopLevel(db), std::vector<int>{other});
  DiscRecord r;
  ASSERT_EQ(db.ReadRecord(0, r), 0);
  DiscRecord zero;
  zero.next = 3;
  std::uint8_t a[dbfmt::kRecordSize], b[dbfmt::kRecordSize];
  EncodeRecord(r, a);
  EncodeRecord(zero, b);
  EXPECT_EQ(std::memcmp(a, b, sizeof a), 0) << "a freed record is zero but for its number and link";

  EXPECT_EQ(AddDiscWithTracks(db, {1, 3, 0, 0, 0, 0}, 0), 0);
  EXPECT_EQ(db.InsertTrack(0, 0), 3);
  EXPECT_EQ(db.InsertTrack(0, 1), 2);
  EXPECT_EQ(db.InsertTrack(0, 2), 1);
  EXPECT_EQ(db.InsertTrack(0, 3), 6);  // free list empty: a new slot at the end
  EXPECT_EQ(db.GetRecordCount(), 7);
}

TEST_F(RecordFileTest, TracksAreKeptInNumberOrder) {
  const int disc = AddDiscWithTracks(db, {1, 3, 0, 0, 0, 0}, 0);
  for (int t = 1; t <= 3; ++t) {
    DiscRecord track = Track(t, ("old" + std::to_string(t)).c_str());
    ASSERT_GT(db.NewRecord(dbfmt::kDiscTrack, disc, track), 0);
  }
  DiscRecord fresh = Track(2, "new2");
  const int n = db.NewRecord(dbfmt::kDiscTrack, disc, fresh);
  std::vector<std::string> order;
  DiscRecord r;
  for (int c = db.GetLink(disc, 3); c != -1; c = db.GetLink(c, 4)) {
    ASSERT_EQ(db.ReadRecord(c, r), 0);
    order.push_back(GetText(r.title));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"old1", "new2", "old2", "old3"}));
  EXPECT_EQ(db.GetTrackCount(disc), 4);
  // A track without parent goes under the current record.
  db.SetCurrent(disc);
  DiscRecord last = Track(9, "nine");
  const int nine = db.NewRecord(dbfmt::kDiscTrack, -1, last);
  EXPECT_EQ(db.GetLink(disc, 2), -1);
  EXPECT_EQ(db.GetLink(nine, 2), disc);
  EXPECT_EQ(db.FindTrack(disc, 9), nine);
  EXPECT_EQ(db.FindTrack(disc, 2), n);
}

TEST_F(RecordFileTest, TopLevelOrderOfDiscsAlbumsAndFolders) {
  const int first = AddDiscWithTracks(db, {}, 0, "first");
  const int second = AddDiscWithTracks(db, {}, 0, "second");
  AlbumInfo album;
  Set(album.name, "album");
  const int al = db.AddAlbum(-1, album);
  // A disc heads the list; an album goes directly after the head.
  EXPECT_EQ(TopLevel(db), (std::vector<int>{second, al, first}));
  EXPECT_EQ(db.GetHeader().lastTop, first);
  const int folder = db.AddFolder(-1, "folder");
  EXPECT_EQ(TopLevel(db), (std::vector<int>{second, folder, al, first}));
  // Children other than tracks go to the front of their list.
  const int sub1 = db.AddFolder(folder, "sub1");
  const int sub2 = db.AddAlbum(folder, album);
  EXPECT_EQ(db.GetLink(folder, 3), sub2);
  EXPECT_EQ(db.GetLink(sub2, 4), sub1);
  EXPECT_EQ(db.GetTrackCount(folder), 2);
}

TEST_F(RecordFileTest, AlbumAfterASingleHeadBecomesTheTail) {
  const int disc = AddDiscWithTracks(db, {}, 0);
  AlbumInfo album;
  const int al = db.AddAlbum(-1, album);
  EXPECT_EQ(TopLevel(db), (std::vector<int>{disc, al}));
  EXPECT_EQ(db.GetHeader().lastTop, al);
}

TEST_F(RecordFileTest, TrimmingMakesTracksAgreeWithTheKey) {
  struct Case {
    int tracks;
    bool stays;
  };
  for (Case c : {Case{10, true}, Case{12, true}, Case{8, false}}) {
    SCOPED_TRACE(c.tracks);
    const int disc = AddDiscWithTracks(db, {1, 10, 0, 0, 0, 0}, c.tracks);
    const int live = db.GetLiveCount();
    DiscRecord r;
    ASSERT_EQ(db.ReadRecord(disc, r), 0);
    EXPECT_EQ(db.TrimTracksToKey(r), c.stays);
    if (c.stays) {
      EXPECT_EQ(r.childCount, 10);
      EXPECT_EQ(db.GetTrackCount(disc), 10);
      EXPECT_EQ(db.FindTrack(disc, 10), r.lastChild);
      EXPECT_EQ(db.FindTrack(disc, 11), -1);
      EXPECT_EQ(db.GetLiveCount(), live - (c.tracks - 10));
      EXPECT_EQ(db.DeleteRecord(disc), 0);
    } else {
      EXPECT_EQ(db.GetLiveCount(), live - c.tracks - 1);
      ASSERT_EQ(db.ReadRecord(disc, r), 0);
      EXPECT_EQ(r.type, dbfmt::kFree);
    }
  }
}

TEST_F(RecordFileTest, TrimmingWalksTheListWhateverTheNumbers) {
  // Twelve tracks whose last numbers are below the count, and a child count
  // that disagrees with the list: the list decides.
  const int disc = AddDiscWithTracks(db, {1, 10, 0, 0, 0, 0}, 0);
  for (int t = 1; t <= 12; ++t) {
    DiscRecord track = Track(t <= 10 ? t : 10, "t");
    ASSERT_GT(db.NewRecord(dbfmt::kDiscTrack, disc, track), 0);
  }
  DiscRecord r;
  ASSERT_EQ(db.ReadRecord(disc, r), 0);
  r.childCount = 30;
  ASSERT_EQ(db.WriteRecord(disc, r), 0);
  EXPECT_TRUE(db.TrimTracksToKey(r));
  EXPECT_EQ(r.childCount, 10);
  int walked = 0;
  for (int c = db.GetLink(disc, 3); c != -1; c = db.GetLink(c, 4)) ++walked;
  EXPECT_EQ(walked, 10);
}

// ---------------------------------------------------------------------------
// The committed files

TEST(RecordFileFormat, OperationsWriteTheFormatByteForByte) {
  TempDir dir;
  CDiscDatabase db;
  const std::string path = dir / "cd.2db";
  ASSERT_EQ(BuildDiscsFixture(db, path), 0);
  ASSERT_EQ(db.Close(), 0);
  EXPECT_EQ(ReadFile(path), ReadFile(DataFile("discs.2db")));
}

TEST(RecordFileFormat, OpensAFileOfTheFormat) {
  TempDir dir;
  const std::string path = dir / "cd.2db";
  WriteFile(path, ReadFile(DataFile("discs.2db")));
  CDiscDatabase db;
  ASSERT_EQ(db.Open(path), 0);
  EXPECT_EQ(db.GetLiveCount(), 4);
  EXPECT_EQ(TopLevel(db), (std::vector<int>{0, 3}));
  std::string t1, t2;
  db.GetTitles(0, t1, t2);
  EXPECT_EQ(t1, "Night Drive");
  EXPECT_EQ(t2, "\x83\x69\x83\x43\x83\x67");
  EXPECT_EQ(db.GetJacketFile2(0), "nd_back.jpg");
  EXPECT_TRUE(db.HasStoredOffsets(0));
  std::int32_t start = 0, end = 0;
  EXPECT_TRUE(db.GetTrackOffsets(0, 2, start, end));
  EXPECT_EQ(start, 15000);
  EXPECT_EQ(end, 38624);
  EXPECT_EQ(db.GetTrackAttribute(0, 2), 4);
  EXPECT_EQ(db.GetFilePath(3), "C:\\Music\\Road Mix");
  EXPECT_EQ(db.FindDiscByToc({1, 2, 0, 10, 20, 30}), 0);
  EXPECT_EQ(FreeList(db), std::vector<int>{4});

  // Changed, closed and opened again, the file keeps everything.
  ASSERT_EQ(db.SetArtist(3, 1, "Second artist"), 0);
  ASSERT_EQ(db.DeleteRecord(0), 0);
  auto before = ReachableRecords(path);
  ASSERT_EQ(db.Close(), 0);
  EXPECT_EQ(CheckFile(path), "");
  ASSERT_EQ(db.Open(path), 0);
  EXPECT_EQ(db.GetArtist(3, 1), "Second artist");
  EXPECT_EQ(db.FindDiscByToc({1, 2, 0, 10, 20, 30}), -1);
  ASSERT_EQ(db.Close(), 0);
  EXPECT_EQ(ReachableRecords(path), before);
}

// ---------------------------------------------------------------------------
// Conversion of old files

namespace {

class ConvertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldBytes = ReadFile(DataFile("old_discs.2db"));
    ASSERT_EQ(oldBytes.size(), 128u + 7 * 640);
    WriteFile(path, oldBytes);
  }
  TempDir dir;
  std::string path = dir / "md1.2db";
  std::vector<std::uint8_t> oldBytes;
  // Room for the converted file and the backup copy of the old one.
  std::uint64_t needed = 7 * 1232 + 128 + (128 + 7 * 640);
};

}  // namespace

TEST_F(ConvertTest, ConvertsByteForByteAndKeepsABackup) {
  CDiscDatabase db;
  ASSERT_EQ(db.Open(path), 0);
  EXPECT_TRUE(db.IsCurrentVersion());
  EXPECT_EQ(db.GetCurrentRecord(), -1);
  // Records keep their numbers and links.
  EXPECT_EQ(db.FindDiscByToc({1, 2, 0, 12, 34, 0}), 0);
  EXPECT_EQ(db.GetTrackRecMode(0, 1), 2);
  EXPECT_EQ(db.GetTrackFlags(0, 2), 7);
  EXPECT_EQ(db.GetTrackFilePath(4, 1), "C:\\Old\\Album\\song.wav");
  ASSERT_EQ(db.Close(), 0);
  EXPECT_EQ(ReadFile(path), ReadFile(DataFile("old_discs_converted.2db")));
  EXPECT_EQ(ReadFile(path + ".bak"), oldBytes);
  EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{"md1.2db", "md1.2db.bak"}));
  EXPECT_EQ(CheckFile(path), "");
}

TEST_F(ConvertTest, NotEnoughRoomLeavesTheFileUntouched) {
  struct Case {
    std::int32_t records;
    std::uint64_t free;
  };
  // 100 records cannot be converted in 100 000 bytes; the fixture needs
  // more than `needed`.
  for (Case c : {Case{100, 100000}, Case{7, needed}}) {
    SCOPED_TRACE(c.records);
    auto bytes = oldBytes;
    bytes.resize(128 + static_cast<std::size_t>(c.records) * 640, 0);
    dbfmt::Put32(&bytes[16], c.records);
    WriteFile(path, bytes);
    CFaultyFileSystem fs;
    fs.freeSpace = c.free;
    CDiscDatabase db(&fs);
    EXPECT_EQ(db.Open(path), dbres::kNoDiskSpace);
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(ReadFile(path), bytes);
    EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"md1.2db"});
  }
  WriteFile(path, oldBytes);
  CFaultyFileSystem fs;
  fs.freeSpace = needed + 1;
  CDiscDatabase db(&fs);
  EXPECT_EQ(db.Open(path), 0);
  EXPECT_EQ(db.Close(), 0);
}

TEST_F(ConvertTest, AFailureKeepsTheOldFileAndTheOlderBackup) {
  const std::vector<std::uint8_t> olderBackup = {'o', 'l', 'd', 'e', 'r'};
  // Count the writes and renames of a conversion that succeeds.
  int writes, renames;
  {
    CFaultyFileSystem fs;
    CDiscDatabase db(&fs);
    ASSERT_EQ(db.Open(path), 0);
    writes = fs.writes;
    renames = fs.renames;
    ASSERT_EQ(renames, 2);
    ASSERT_EQ(db.Close(), 0);
  }
  struct Case {
    int write;
    int rename;
    bool backupReplaced;
  };
  std::vector<Case> cases;
  for (int w = 1; w <= writes; ++w) cases.push_back({w, 0, false});
  cases.push_back({0, 1, false});
  cases.push_back({0, 2, true});  // the backup is in place, the old file stays too
  for (Case c : cases) {
    SCOPED_TRACE(testing::Message() << "write " << c.write << " rename " << c.rename);
    WriteFile(path, oldBytes);
    WriteFile(path + ".bak", olderBackup);
    CFaultyFileSystem fs;
    fs.failWriteNo = c.write;
    fs.failRenameNo = c.rename;
    CDiscDatabase db(&fs);
    EXPECT_EQ(db.Open(path), dbres::kReadFailed);
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(ReadFile(path), oldBytes);
    EXPECT_EQ(ReadFile(path + ".bak"), c.backupReplaced ? oldBytes : olderBackup);
    EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{"md1.2db", "md1.2db.bak"}));
  }
  // Once the disk behaves, the same file converts.
  CDiscDatabase db;
  ASSERT_EQ(db.Open(path), 0);
  ASSERT_EQ(db.Close(), 0);
  EXPECT_EQ(ReadFile(path), ReadFile(DataFile("old_discs_converted.2db")));
  EXPECT_EQ(ReadFile(path + ".bak"), oldBytes);
}

TEST_F(ConvertTest, ABrokenOldFileIsNotConverted) {
  // Records missing from the end of the file, a negative count, more free
  // records than records, a list end past the records, a size that is no
  // whole number of old records.
  struct Case {
    std::size_t at;
    std::int32_t value;
    std::size_t extraBytes;
  };
  for (Case c : {Case{16, 9, 0}, Case{16, -3, 0}, Case{120, 8, 0}, Case{24, 7, 0}, Case{16, 7, 100}}) {
    SCOPED_TRACE(testing::Message() << c.at << " " << c.value);
    auto bytes = oldBytes;
    dbfmt::Put32(&bytes[c.at], c.value);
    bytes.resize(bytes.size() + c.extraBytes, 0);
    WriteFile(path, bytes);
    CDiscDatabase db;
    EXPECT_EQ(db.Open(path), dbres::kDamaged);
    EXPECT_EQ(ReadFile(path), bytes);
    EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"md1.2db"});
  }
  // A free list that loops does not stop the conversion.
  auto bytes = oldBytes;
  dbfmt::Put32(&bytes[128 + 5 * 640 + 8], 2);
  WriteFile(path, bytes);
  CDiscDatabase db;
  ASSERT_EQ(db.Open(path), 0);
  EXPECT_EQ(db.GetRecordCount(), 7);
  EXPECT_EQ(db.Close(), 0);
}

// ---------------------------------------------------------------------------
// Damaged files

TEST(DamagedFile, BrokenRecordNumbersRefuseTheEditAndLeaveTheFileAsItWas) {
  // Two discs and a folder; one number field of a record is broken, then an
  // edit runs into it. It must be refused, with every byte (the other disc
  // included) and the file's size as they were.
  TempDir dir;
  const std::string path = dir / "cd.2db";
  int discA, discB, folder, trackA1;
  {
    CDiscDatabase db;
    ASSERT_EQ(db.Create(path, dbfmt::kFileCd), 0);
    ASSERT_EQ(db.Open(path), 0);
    discA = AddDiscWithTracks(db, {1, 2, 0, 1, 1, 1}, 2, "A");
    discB = AddDiscWithTracks(db, {1, 2, 0, 2, 2, 2}, 2, "B");
    folder = db.AddFolder(-1, "folder");
    DiscRecord t;
    trackA1 = db.FindChild(discA, 1, t) == 0 ? t.recordNumber : -1;
    ASSERT_EQ(db.Close(), 0);
  }
  const auto good = ReadFile(path);
  using Edit = std::function<int(CDiscDatabase&)>;
  const Edit retitleTrack = [&](CDiscDatabase& db) { return db.SetTrackTitle(discA, 1, 0, "x"); };
  const Edit moveA = [&](CDiscDatabase& db) { return db.MoveRecord(discA, folder); };
  const Edit moveBIntoA = [&](CDiscDatabase& db) { return db.MoveRecord(discB, discA); };
  struct Case {
    const char* name;
    int record;
    std::size_t field;  // byte offset inside the record
    std::int32_t value;
    Edit edit;
  };
  const Case cases[] = {
      {"track's own number is the other disc's", trackA1, 4, discB, retitleTrack},
      {"track's own number far past the end", trackA1, 4, 1000000000, retitleTrack},
      {"disc's next far past the end", discA, 8, 1000000000, moveA},
      {"disc's parent past the end", discA, 20, 4000, moveA},
      {"disc's last child past the end", discA, 16, 77, moveBIntoA},
      {"disc's own number is the other disc's", discA, 4, discB, moveA},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = good;
    dbfmt::Put32(&bytes[dbfmt::RecordOffset(c.record) + c.field], c.value);
    WriteFile(path, bytes);
    CDiscDatabase db;
    ASSERT_EQ(db.Open(path), 0);
    EXPECT_EQ(c.edit(db), dbres::kDamaged);
    EXPECT_EQ(db.Close(), 0);
    EXPECT_EQ(ReadFile(path), bytes);
  }
}

TEST(DamagedFile, AHeaderItsRecordsDoNotBearOutIsRefused) {
  // Each case is refused at once, before anything walks the records: a count
  // of 50,000,000 records over a file of holes, and a large file whose last
  // slot holds a record but whose middle is holes.
  TempDir dir;
  const std::string path = dir / "md1.2db";
  const auto good = ReadFile(DataFile("discs.2db"));
  const std::int32_t records = static_cast<std::int32_t>((good.size() - 128) / 1232);
  auto grownTo = [&](std::int32_t count, bool lastRecordWritten) {
    WriteFile(path, good);
    std::vector<std::uint8_t> header(good.begin(), good.begin() + 128);
    dbfmt::Put32(&header[20], count);
    auto file = CFileSystem::Native().Open(path, FileMode::kReadWrite);
    EXPECT_TRUE(file->WriteAt(0, header.data(), header.size()));
    EXPECT_TRUE(file->Truncate(dbfmt::RecordOffset(count)));
    if (lastRecordWritten) {
      std::vector<std::uint8_t> last(good.end() - 1232, good.end());
      dbfmt::Put32(&last[4], count - 1);
      EXPECT_TRUE(file->WriteAt(dbfmt::RecordOffset(count - 1), last.data(), last.size()));
    }
  };
  struct Case {
    const char* name;
    std::int32_t count;
    bool lastRecordWritten;
  };
  const Case cases[] = {
      {"fifty million records of holes", 50000000, false},
      {"holes before a last record", 200000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grownTo(c.count, c.lastRecordWritten);
    const auto size = CFileSystem::Native().Open(path, FileMode::kRead)->Size();
    CDiscDatabase db;
    EXPECT_EQ(db.Open(path), dbres::kDamaged);
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(CFileSystem::Native().Open(path, FileMode::kRead)->Size(), size);
  }
  // The file as it was opens.
  WriteFile(path, good);
  CDiscDatabase db;
  ASSERT_EQ(db.Open(path), 0);
  EXPECT_EQ(db.GetRecordCount(), records);
  EXPECT_EQ(db.Close(), 0);
}

// The type word is not looked at when a file is opened: a CD database whose
// word names MD discs, file media or no kind at all opens with its titles,
// and the word stays as it was.
TEST(OpenFile, ATypeWordOfAnotherKindOpensWithItsTitles) {
  TempDir dir;
  const std::string path = dir / "cd.2db";
  const auto good = ReadFile(DataFile("discs.2db"));
  for (std::uint16_t word : {dbfmt::kFileMd, dbfmt::kFileMedia, std::uint16_t{0x7A7A}}) {
    SCOPED_TRACE(word);
    auto bytes = good;
    dbfmt::Put16(&bytes[16], word);
    WriteFile(path, bytes);
    CDiscDatabase db;
    ASSERT_EQ(db.Open(path), 0);
    DiscRecord disc;
    ASSERT_EQ(db.ReadRecord(0, disc), 0);
    EXPECT_EQ(GetText(disc.title), "Night Drive");
    EXPECT_EQ(db.GetRecordCount(), static_cast<std::int32_t>((good.size() - 128) / 1232));
    EXPECT_EQ(db.Close(), 0);
    EXPECT_EQ(dbfmt::Get16(&ReadFile(path)[16]), word);
  }
}

TEST(DamagedFile, AHeaderThatDoesNotFitTheFileIsRefusedUntouched) {
  TempDir dir;
  const std::string path = dir / "md1.2db";
  const auto good = ReadFile(DataFile("discs.2db"));
  const std::int32_t records = static_cast<std::int32_t>((good.size() - 128) / 1232);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  auto with = [&](std::size_t at, std::int32_t value) {
    auto b = good;
    dbfmt::Put32(&b[at], value);
    return b;
  };
  auto flipped = good;
  flipped[8] ^= 0x01;  // the version word
  const Case cases[] = {
      {"empty", {}},
      {"shorter than a header", std::vector<std::uint8_t>(good.begin(), good.begin() + 100)},
      {"version flipped", flipped},
      {"negative count", with(20, -1)},
      {"top list past the records", with(24, records)},
      {"free head past the records", with(36, records + 5)},
      {"more free than records", with(32, records + 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(path, c.bytes);
    CDiscDatabase db;
    EXPECT_EQ(db.Open(path), dbres::kDamaged);
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(ReadFile(path), c.bytes);
    EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"md1.2db"});
  }
}

// A header whose count is far from the records the file's length holds, or
// whose size is not this format's, cannot be real: the file is refused as it
// is before anything is sized from its count (overcounted.2db, 6,288 bytes
// counting 337,530,474 records, one of its five unsound, once had the index
// sized from that count: 1.6 GB at every start). A few records missing are
// a full disk's doing: the file opens and its count is mended.
TEST(DamagedFile, AHeaderFarFromTheFileIsRefusedInBoundedMemory) {
  TempDir dir;
  const std::string path = dir / "cd.2db";
  const auto overcounted = ReadFile(DataFile("overcounted.2db"));
  ASSERT_EQ(overcounted.size(), 6288u);
  const auto good = ReadFile(DataFile("discs.2db"));
  const std::int32_t records = static_cast<std::int32_t>((good.size() - 128) / 1232);
  auto with = [&](std::size_t at, std::int32_t value) {
    auto b = good;
    dbfmt::Put32(&b[at], value);
    return b;
  };
  // The opening, a find and a search, as the program starts with the file.
  auto use = [&] {
    CDiscDatabase db;
    if (db.Open(path) != 0) return;
    db.FindDiscByToc(TocKey{1, 2, 0, 10, 20, 30});
    db.SearchText(0xFF, "a");
    db.Close();
  };
  constexpr double kBoundMB = 64;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::uint64_t zeroTailTo;  // the file grown to this size without writing
  };
  const Case cases[] = {
      {"337,530,474 records counted over five, one unsound", overcounted, 0},
      {"the same count over five sound records", with(20, 337530474), 0},
      {"4097 records more than a small file holds", with(20, records + 4097), 0},
      {"a header size of 0x7fffffff", with(4, 0x7fffffff), 0},
      {"a zero tail of 64 GiB", good, std::uint64_t{64} << 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(path, c.bytes);
    if (c.zeroTailTo != 0) std::filesystem::resize_file(path, c.zeroTailTo);
    const double growth = tavtest::PeakResidentGrowthMB(use);
    EXPECT_GE(growth, 0);
    EXPECT_LT(growth, kBoundMB);
    CDiscDatabase db;
    EXPECT_EQ(db.Open(path), dbres::kDamaged);
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(std::filesystem::file_size(path), c.zeroTailTo != 0 ? c.zeroTailTo : c.bytes.size());
    std::vector<std::uint8_t> now(c.bytes.size());
    EXPECT_TRUE(CFileSystem::Native().Open(path, FileMode::kRead)->ReadAt(0, now.data(), now.size()));
    EXPECT_EQ(now, c.bytes);
    std::filesystem::remove(path);
  }
  // 4096 records missing from a small file: opened, and the count mended.
  WriteFile(path, with(20, records + 4096));
  CDiscDatabase db;
  ASSERT_EQ(db.Open(path), 0);
  EXPECT_EQ(db.GetRecordCount(), records);
  EXPECT_EQ(db.Close(), 0);
  EXPECT_EQ(CheckFile(path), "");
}

// A full disk in the middle of a new record's writes: the header written
// before the record already counts it, and the record is missing from the
// file (wholly, or half written). On a disk that is still full the file
// opens as it is, the missing record reading as a failed read; with room
// on the disk the opening check takes it out of the count and out of the
// lists that name it. Either way every stored title is there.
TEST(FullDisk, AHeaderCountingRecordsTheFileLacksOpensWithEveryTitle) {
  TempDir dir;
  const std::string path = dir / "cd.2db";
  const TocKey key = {1, 2, 0, 4, 5, 6};
  int disc = -1, lastTrack = -1;
  {
    CDiscDatabase db;
    ASSERT_EQ(db.Create(path, dbfmt::kFileCd), 0);
    ASSERT_EQ(db.Open(path), 0);
    disc = AddDiscWithTracks(db, key, 2, "Kept");
    ASSERT_EQ(db.SetTrackTitle(disc, 2, 0, "Second"), 0);
    lastTrack = db.FindTrack(disc, 2);
    ASSERT_EQ(db.Close(), 0);
  }
  const auto good = ReadFile(path);
  const std::int32_t records = static_cast<std::int32_t>((good.size() - 128) / 1232);
  auto counting = [&](std::int32_t count) {
    auto b = good;
    dbfmt::Put32(&b[20], count);
    return b;
  };
  // A third track: the disc and its last track name the missing record.
  auto namedByDisc = counting(records + 1);
  dbfmt::Put32(&namedByDisc[dbfmt::RecordOffset(disc) + 16], records);
  namedByDisc[dbfmt::RecordOffset(disc) + 28] = 3;
  dbfmt::Put32(&namedByDisc[dbfmt::RecordOffset(lastTrack) + 8], records);
  auto halfWritten = counting(records + 1);
  halfWritten.resize(halfWritten.size() + 600, 0x5A);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"a new disc never written", counting(records + 1)},
      {"a new disc half written", halfWritten},
      {"a new track its disc names", namedByDisc},
      {"three new records never written", counting(records + 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto expectTitles = [&](CDiscDatabase& db) {
      DiscRecord rec;
      EXPECT_EQ(db.ReadRecord(records, rec), dbres::kReadFailed);
      std::string title, title2;
      db.GetTitles(disc, title, title2);
      EXPECT_EQ(title, "Kept");
      db.GetTrackTitles(disc, 2, title, title2);
      EXPECT_EQ(title, "Second");
    };
    // The disk is still full: nothing can be written, the file opens as it is.
    WriteFile(path, c.bytes);
    {
      CFaultyFileSystem full;
      full.growBudget = 0;
      CDiscDatabase db(&full);
      ASSERT_EQ(db.Open(path), 0);
      expectTitles(db);
      db.Close();
    }
    EXPECT_EQ(ReadFile(path), c.bytes);
    // With room again the count and the lists drop the missing records.
    CDiscDatabase db;
    ASSERT_EQ(db.Open(path), 0);
    EXPECT_EQ(db.GetRecordCount(), records);
    expectTitles(db);
    EXPECT_EQ(db.FindDiscByToc(key), disc);
    EXPECT_EQ(db.GetTrackCount(disc), 2);
    EXPECT_EQ(db.InsertTrack(disc, 2), records) << "the next record takes the first missing slot";
    ASSERT_EQ(db.Close(), 0);
    EXPECT_EQ(CheckFile(path), "");
  }
}

// A journal left by an earlier version (its head "2DBUNDO1", its sums taken
// byte by byte) still puts the file back: a change killed after each of its
// writes in turn, its journal rewritten in the earlier kind, opens as the
// file was before the change.
TEST(Journal, OneOfTheEarlierKindIsPlayedBack) {
  auto byteSum = [](const std::uint8_t* p, std::size_t n) {
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
  };
  constexpr std::size_t kHeadSum = 152, kHead = 160, kEntrySum = 1240, kEntry = 1244;
  TempDir dir;
  const std::string path = dir / "discs.2db";
  const std::string journal = path + ".journal";
  // A disc with a track, to which a second is added.
  WriteFile(path, ReadFile(DataFile("discs.2db")));
  int disc;
  {
    CDiscDatabase db;
    ASSERT_EQ(db.Open(path), 0);
    DiscTextInfo info;
    info.tocKey = {1, 2, 0, 0, 0, 0};
    disc = db.AddDisc(info);
    ASSERT_GE(db.InsertTrack(disc, 0), 0);
    ASSERT_EQ(db.Close(), 0);
  }
  const auto base = ReadFile(path);
  int converted = 0;
  for (int k = 1; k < 12; ++k) {
    SCOPED_TRACE(k);
    WriteFile(path, base);
    std::remove(journal.c_str());
    {
      CKilledFileSystem fs;
      fs.killAfter = k;
      CDiscDatabase db(&fs);
      ASSERT_EQ(db.Open(path), 0);
      db.InsertTrack(disc, 1);
    }
    if (!FileExists(journal)) continue;
    auto bytes = ReadFile(journal);
    if (bytes.size() < kHead || std::memcmp(bytes.data(), "2DBUNDO2", 8) != 0) continue;
    bytes[7] = '1';
    dbfmt::Put32(&bytes[kHeadSum], byteSum(bytes.data(), kHeadSum));
    for (std::size_t at = kHead; at + kEntry <= bytes.size(); at += kEntry)
      dbfmt::Put32(&bytes[at + kEntrySum], byteSum(&bytes[at], kEntrySum));
    WriteFile(journal, bytes);
    ++converted;
    CDiscDatabase db;
    ASSERT_EQ(db.Open(path), 0);
    ASSERT_EQ(db.Close(), 0);
    EXPECT_EQ(ReadFile(path), base);
  }
  EXPECT_GT(converted, 0);
}
