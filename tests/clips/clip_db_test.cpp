// The clip database: records and their marks, the picture shown at a time
// of the track, and CLIPDB.inf.
#include "clips/clip_db.h"

#include <filesystem>
#include <vector>

#include "clips/clip_bmp_db.h"

#include "tests/clips/clip_folder_fixture.h"

namespace {

// These tests build clip records in CClipDB, change their marks and check both the records and the
// text of CLIPDB.inf. Loaded() opens a database on the fixture's folder, Clip() fills the next
// slot, and Marks() cuts a record down to the pairs in use, giving an empty list for a negative
// count. Some calls take a record number and others a slot index, and the two differ as soon as
// numbers and slots do not match. Mark positions also vary: SetMarkPicture and SetMarkTime count
// from 1, while DeleteMark and ClearMarkPicture count from 0.
std::vector<ClipMark> Marks(const ClipRecord& r) {
  return std::vector<ClipMark>(r.marks.begin(), r.marks.begin() + std::max(0, r.clipCount));
}

class ClipDbTest : public cliptest::ClipFolderTest {
 protected:
  std::unique_ptr<CClipDB> Loaded() {
    auto db = std::make_unique<CClipDB>(m_folder);
    EXPECT_EQ(db->Init(), 1);
    EXPECT_EQ(db->Load(), 1);
    return db;
  }
  // Record `no` in the next slot with marks at the given times.
  static int Clip(CClipDB& db, std::int32_t no, std::vector<ClipMark> marks) {
    // The count serves as the next slot, which holds only while the records fill the slots from 0
    // without gaps.
    const int slot = db.Count();
    db.SetRecordHeader(slot, no, 1);
    for (const ClipMark& m : marks) {
      db.InsertMark(slot, m.time);
      // The clip count after the insertion is the 1-based position of the last mark, so times must
      // be given in rising order for the picture to reach the mark just inserted. A picture of -1
      // leaves the mark without one.
      if (m.picture >= 0) db.SetMarkPicture(no, db.SlotAt(slot).clipCount, m.picture);
    }
    return slot;
  }
};

TEST_F(ClipDbTest, FindingRecordsAndNewNumbers) {
  auto db = Loaded();
  EXPECT_EQ(db->FindRecord(7), 0);  // the first record goes into slot 0
  EXPECT_EQ(db->FindFreeRecordNo(), 0);
  EXPECT_EQ(db->SetRecordHeader(0, 7, 1), 1);
  EXPECT_EQ(db->Count(), 1);
  EXPECT_EQ(db->FindRecord(7), 0);
  EXPECT_EQ(db->FindRecord(8), -1);
  // Slot 0 is in use but by number 7, so number 0 is still free: numbers are searched apart from
  // slots.
  EXPECT_EQ(db->FindFreeRecordNo(), 0);
  EXPECT_EQ(db->SetRecordHeader(0, 7, 0), 1);  // same number: no new record
  EXPECT_EQ(db->Count(), 1);
  db->SetRecordHeader(1, 0, 1);
  EXPECT_EQ(db->FindFreeRecordNo(), 1);
  db->SetRecordHeader(2, 1, 1);
  EXPECT_EQ(db->FindFreeRecordNo(), 2);
  EXPECT_EQ(db->FindFreeSlot(), 3);
  // Slots run from 0 to 2999, so 3000 is the first one refused at the upper end.
  EXPECT_EQ(db->SetRecordHeader(3000, 9, 1), 0);
  EXPECT_EQ(db->SetRecordHeader(-1, 9, 1), 0);
}

TEST_F(ClipDbTest, ThreeThousandClipsAtMost) {
  auto db = Loaded();
  for (int i = 0; i < CClipDB::kSlots; ++i) ASSERT_EQ(db->SetRecordHeader(i, i, 0), 1);
  EXPECT_EQ(db->FindFreeRecordNo(), -1);
  // With all slots counted, a new number is refused even for a slot in use, and slot 5 keeps its
  // old one.
  EXPECT_EQ(db->SetRecordHeader(5, 4000, 0), 0);
  EXPECT_EQ(db->SlotAt(5).recordNo, 5);
  EXPECT_EQ(db->AddMark(4000, 0, 100, 0), -1);  // no record beyond the last slot
  EXPECT_EQ(db->Count(), 3000);
}

TEST_F(ClipDbTest, AddingMarks) {
  struct Case {
    const char* name;
    std::int32_t record;
    std::int32_t seconds;
    // A successful AddMark returns the new number of marks, so 3 after a third one; -1 means the
    // mark was refused.
    int result;
    // For the new record the requested 12 s is not used: its first mark is placed at 0.
    std::vector<ClipMark> marks;  // of the record afterwards
  } cases[] = {
      {"between two marks", 5, 15, 3, {{0, -1}, {15, -1}, {30, -1}}},
      {"after the last", 5, 31, 3, {{0, -1}, {30, -1}, {31, -1}}},
      {"at a used time", 5, 30, -1, {{0, -1}, {30, -1}}},
      {"negative time", 5, -2, -1, {{0, -1}, {30, -1}}},
      {"negative record", -1, 10, -1, {}},
      {"a new record starts at 0 s", 6, 12, 1, {{0, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto db = Loaded();
    Clip(*db, 5, {{0, -1}, {30, -1}});
    EXPECT_EQ(db->AddMark(c.record, 1, 200, c.seconds), c.result);
    ClipRecord r;
    // The negative number is kept away from CopyRecord, and a record that does not exist skips the
    // comparison.
    if (c.record >= 0 && db->CopyRecord(c.record, &r)) {
      EXPECT_EQ(Marks(r), c.marks);
    }
  }
  auto db = Loaded();
  Clip(*db, 5, {{0, -1}});
  // The record starts with its mark at 0, so adding second t makes t + 1 marks, and t = 98 fills
  // the last of the 99 places.
  for (int t = 1; t < kMaxClipMarks; ++t) ASSERT_EQ(db->AddMark(5, 1, 200, t), t + 1);
  // A full record gives -2, apart from the -1 for a refused time or number; InsertMark gives -1
  // when full.
  EXPECT_EQ(db->AddMark(5, 1, 200, 500), -2);
  EXPECT_EQ(db->InsertMark(0, 500), -1);
  ClipRecord r;
  ASSERT_EQ(db->CopyRecord(5, &r), 1);
  EXPECT_EQ(r.clipCount, 99);
  // AddMark was passed 200 each time, but an existing record keeps its track time. Only the new
  // record below takes the media and the time from the call.
  EXPECT_EQ(r.trackTotalTime, -1);
  // A new record's unused pairs are (0, -1).
  db->AddMark(6, 14, 200, 12);
  ASSERT_EQ(db->CopyRecord(6, &r), 1);
  EXPECT_EQ(r.media, 14);
  EXPECT_EQ(r.trackTotalTime, 200);
  EXPECT_EQ(r.marks[98], (ClipMark{0, -1}));
}

TEST_F(ClipDbTest, PictureShownAtATime) {
  auto db = Loaded();
  const int slot = Clip(*db, 3, {{0, 4}, {20, 9}, {40, -1}});
  // The last mark not later than the time decides. At 19 s that is the mark at 0, at 20 s the next
  // one. The mark at 40 has no picture, so from there on the result is -1 and not the earlier
  // picture 9.
  struct Case {
    int index;
    std::int32_t seconds;
    std::int32_t picture;
  } cases[] = {{slot, 0, 4}, {slot, 19, 4}, {slot, 20, 9}, {slot, 39, 9}, {slot, 40, -1},
               {slot, 500, -1}, {-1, 20, -1}, {3000, 20, -1}};
  for (const Case& c : cases) EXPECT_EQ(db->PictureAt(c.index, c.seconds), c.picture) << c.seconds;
  // Position 2 counts from 0, so this removes the mark at 40 and the one at 20 applies from then
  // on.
  db->DeleteMark(slot, 2);
  EXPECT_EQ(db->PictureAt(slot, 500), 9);
  // A clip whose first mark is later than the time shows nothing yet.
  const int late = Clip(*db, 4, {});
  db->InsertMark(late, 10);
  EXPECT_EQ(db->PictureAt(late, 5), -1);
}

TEST_F(ClipDbTest, ChangingMarks) {
  auto db = Loaded();
  const int slot = Clip(*db, 2, {{0, 1}, {10, -1}, {20, 3}});
  // Mark pictures are set once.
  EXPECT_EQ(db->SetMarkPicture(2, 1, 7), 0);
  // Mark 2 is the one at 10 s, which has no picture yet. Positions 0 and 4 fall outside the three
  // marks.
  EXPECT_EQ(db->SetMarkPicture(2, 2, 7), 1);
  EXPECT_EQ(db->SetMarkPicture(2, 4, 7), 0);
  EXPECT_EQ(db->SetMarkPicture(2, 0, 7), 0);
  EXPECT_EQ(db->SetMarkPicture(-1, 1, 7), 0);
  EXPECT_EQ(db->SetMarkPicture(99, 1, 7), 0);
  EXPECT_EQ(db->ClearMarkPicture(slot, 0), 1);
  EXPECT_EQ(db->ClearMarkPicture(slot, 3), 0);
  // Position 3 is the last mark here, whose time goes from 20 to 25, while ClearMarkPicture above
  // refused 3 because it counts from 0.
  EXPECT_EQ(db->SetMarkTime(slot, 3, 25), 1);
  EXPECT_EQ(db->SetMarkTime(slot, 4, 25), 0);
  EXPECT_EQ(db->SetMarkTime(slot, 1, -1), 0);
  EXPECT_EQ(db->HasMarkAt(slot, 25), 1);
  EXPECT_EQ(db->HasMarkAt(slot, 20), 0);
  EXPECT_EQ(db->SetTrackTime(slot, 200), 1);
  EXPECT_EQ(db->SetTrackTime(slot, -1), 0);
  ClipRecord r;
  db->CopyRecord(2, &r);
  EXPECT_EQ(Marks(r), (std::vector<ClipMark>{{0, -1}, {10, 7}, {25, 3}}));
  EXPECT_EQ(db->GetClipCount(1, 2), 3);
  // Clip() stores media 1, so asking with media 0 finds no marks although the record number
  // matches.
  EXPECT_EQ(db->GetClipCount(0, 2), 0);
  EXPECT_EQ(db->GetClipCount(1, -1), 0);

  // Deleting the first mark moves the others forward and empties the last pair.
  EXPECT_EQ(db->DeleteMark(slot, 0), 1);
  r = db->SlotAt(slot);
  EXPECT_EQ(r.clipCount, 2);
  EXPECT_EQ(r.marks[0], (ClipMark{10, 7}));
  EXPECT_EQ(r.marks[1], (ClipMark{25, 3}));
  // An emptied pair is (-1, -1), unlike the (0, -1) of the unused pairs in a record made by
  // AddMark.
  EXPECT_EQ(r.marks[2], (ClipMark{-1, -1}));
  EXPECT_EQ(db->DeleteMark(slot, 2), 0);
  EXPECT_EQ(db->DeleteMark(slot, -1), 0);
}

TEST_F(ClipDbTest, SaveWritesRecordsInSlotOrderAndLoadsBackByteForByte) {
  {
    auto db = Loaded();
    Clip(*db, 1, {{0, 4}, {20, 9}});
    Clip(*db, 2, {{0, -1}});
    Clip(*db, 3, {});
    // This 2 is a slot index and means record 3, which is why 180 appears under that record in the
    // file. DeleteRecord's 2 is a record number.
    db->SetTrackTime(2, 180);
    EXPECT_EQ(db->DeleteRecord(2), 1);
    // Lowering the count is a separate call after a successful deletion. The repeated deletion
    // below returns 0 and gets no such call.
    db->DecrementCount();
    EXPECT_EQ(db->DeleteRecord(2), 0);
    EXPECT_EQ(db->DeleteRecord(-1), 0);
    EXPECT_EQ(db->Save(), 1);
  }
  const std::string text =
      "Record No.1\r\nMEDIA:1\r\nTrack Total Time:-1\r\nCLIP NUM:2\r\n"
      "CLIP TIME:0\r\nBMP Record No.4\r\nCLIP TIME:20\r\nBMP Record No.9\r\n"
      "Record No.3\r\nMEDIA:1\r\nTrack Total Time:180\r\nCLIP NUM:0\r\n";
  EXPECT_EQ(ReadText("CLIPDB.inf"), text);
  {
    // The first database has left its scope, so this one gets the file and reads what was saved.
    auto db = Loaded();
    EXPECT_EQ(db->Count(), 2);
    EXPECT_EQ(db->SlotAt(0).marks[1], (ClipMark{20, 9}));
    EXPECT_EQ(db->Save(), 1);
  }
  EXPECT_EQ(ReadText("CLIPDB.inf"), text);
}

TEST_F(ClipDbTest, LoadingClipTexts) {
  std::string hundredPairs = "Record No.1\r\nMEDIA:0\r\nTrack Total Time:50\r\nCLIP NUM:99\r\n";
  // One pair more than a record can hold. Pair 98 fills the last place, and record 2 after the
  // extra pair is not loaded, so the count is 1.
  for (int i = 0; i < 100; ++i)
    hundredPairs += "CLIP TIME:" + std::to_string(i) + "\r\nBMP Record No." + std::to_string(i) + "\r\n";
  hundredPairs += "Record No.2\r\nMEDIA:0\r\nTrack Total Time:50\r\nCLIP NUM:0\r\n";
  struct Case {
    const char* name;
    std::string text;
    int count;
    // Pairs that the text does not fill read (-1, -1), also when CLIP NUM promises more than
    // follow.
    ClipMark firstMark;
    ClipMark lastStored;  // mark 98
  } cases[] = {
      {"empty", "", 0, {-1, -1}, {-1, -1}},
      {"picture -1", "Record No.4\r\nMEDIA:14\r\nTrack Total Time:-1\r\nCLIP NUM:1\r\nCLIP TIME:0\r\nBMP Record No.-1\r\n",
       1, {0, -1}, {-1, -1}},
      {"count above the pairs that follow", "Record No.4 MEDIA:1 CLIP NUM:3 CLIP TIME:5 BMP Record No.2", 1,
       {5, 2}, {-1, -1}},
      {"a 100th pair ends the walk", hundredPairs, 1, {0, 0}, {98, 98}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteText("CLIPDB.inf", c.text);
    auto db = Loaded();
    EXPECT_EQ(db->Count(), c.count);
    EXPECT_EQ(db->SlotAt(0).marks[0], c.firstMark);
    EXPECT_EQ(db->SlotAt(0).marks[98], c.lastStored);
  }
  // A record count beyond what the file's marks can hold never reaches past them.
  WriteText("CLIPDB.inf", "Record No.4 MEDIA:1 CLIP NUM:5000 CLIP TIME:5 BMP Record No.2");
  auto db = Loaded();
  // Record 4 exists; the 0 comes from the null destination.
  EXPECT_EQ(db->CopyRecord(4, nullptr), 0);
  EXPECT_EQ(db->PictureAt(0, 10), -1);
  EXPECT_EQ(db->InsertMark(0, 10), -1);
  // Index 98 is the last stored pair, the highest a deletion can name whatever count the file
  // gave.
  EXPECT_EQ(db->DeleteMark(0, 98), 1);
}

TEST_F(ClipDbTest, SecondHolderWorksInMemory) {
  WriteText("CLIPDB.inf", "Record No.4\r\nMEDIA:1\r\nTrack Total Time:9\r\nCLIP NUM:0\r\n");
  auto first = Loaded();
  auto second = Loaded();
  EXPECT_TRUE(first->IsFileOpen());
  EXPECT_FALSE(second->IsFileOpen());
  EXPECT_EQ(first->Count(), 1);
  EXPECT_EQ(second->Count(), 0);
  // This record lives only in the second object's memory; its Save returns 1 and the file keeps
  // record 4.
  second->SetRecordHeader(0, 8, 0);
  EXPECT_EQ(second->Save(), 1);
  EXPECT_EQ(ReadText("CLIPDB.inf"), "Record No.4\r\nMEDIA:1\r\nTrack Total Time:9\r\nCLIP NUM:0\r\n");
}

TEST_F(ClipDbTest, RegisterFilesLargerThanARegisterCanBeAreKeptAsideUnread) {
  // Each grown to 64 GiB with holes: never read, kept under its damaged
  // name, and the editor works on with empty, locked files in their place.
  const std::uint64_t kHuge = 64ull << 30;
  for (const char* name : {CClipDB::kFileName, CClipBmpDB::kMainFileName, CClipBmpDB::kTempFileName}) {
    WriteText(name, "Record No.0\r\n");
    std::filesystem::resize_file(m_folder + name, kHuge);
  }
  auto clips = Loaded();
  EXPECT_EQ(clips->Count(), 0);
  EXPECT_EQ(clips->TakeFileSetAside(),
            (std::pair<std::string, std::string>{m_folder + "CLIPDB.inf", m_folder + "CLIPDB.inf.damaged"}));
  EXPECT_EQ(clips->TakeFileSetAside(), (std::pair<std::string, std::string>{}));  // once
  CClipBmpDB pictures(m_folder);
  ASSERT_EQ(pictures.Init(), 1);
  ASSERT_EQ(pictures.Load(), 1);
  // The stock file is listed before the main one, and the checks below depend on that order.
  const auto aside = pictures.TakeFilesSetAside();
  ASSERT_EQ(aside.size(), 2u);
  EXPECT_EQ(aside[0].second, m_folder + "CLIPBMPTEMPDB.inf.damaged");
  EXPECT_EQ(aside[1].second, m_folder + "CLIPBMPDB.inf.damaged");
  for (const char* name : {"CLIPDB.inf", "CLIPBMPDB.inf", "CLIPBMPTEMPDB.inf"}) {
    EXPECT_EQ(std::filesystem::file_size(m_folder + name + ".damaged"), kHuge) << name;
    EXPECT_EQ(std::filesystem::file_size(m_folder + name), 0u) << name;
  }
  // The fresh files are this run's: a record saved is there to load again.
  Clip(*clips, 5, {{3, -1}});
  EXPECT_EQ(clips->Save(), 1);
  // The holder has to go before the next load, or that one would work in memory and never read the
  // fresh file.
  clips.reset();
  EXPECT_EQ(Loaded()->FindRecord(5), 0);
}

}  // namespace
