// The picture registers: adding, binding and releasing pictures, the text
// files they are kept in, and the lock that makes a second holder work in
// memory.
#include "clips/clip_bmp_db.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/whole_file.h"
#include "tests/clips/clip_folder_fixture.h"

namespace {

// These tests drive CClipBmpDB against real text files in the fixture's folder: a test writes a
// file or adds pictures, then checks entries, return values and the text that Save leaves. Most
// get their object from Loaded(), which runs Init and then Load. An object holds its files until
// it is destroyed, so tests that reload them end a scope or reset the pointer first. The main and
// the stock table share one set of calls but differ in size and in what a release by index does to
// the later entries.
constexpr ClipBmpKind kMainTable = 0x10;
constexpr ClipBmpKind kStockTable = 0x20;

// Builds one complete entry with a use count of 0 and an empty sample, in the layout Save writes.
// For n = 4 the original path is /clip/P4.bmp.
std::string StockEntry(int n) {
  return "Record No." + std::to_string(n) + "\r\nORGPATH:\"/clip/P" + std::to_string(n) +
         ".bmp\"\r\nSAMPATH:\"\"\r\nSam Num.0\r\n";
}

class ClipBmpDbTest : public cliptest::ClipFolderTest {
 protected:
  // Init has to come before Load, which returns 0 without it. Both also return 1 for a holder that
  // did not get the files, so success here does not prove that a file was read.
  std::unique_ptr<CClipBmpDB> Loaded() {
    auto db = std::make_unique<CClipBmpDB>(m_folder);
    EXPECT_EQ(db->Init(), 1);
    EXPECT_EQ(db->Load(), 1);
    return db;
  }
  std::string Pic(const std::string& name) const { return m_folder + name; }
};

TEST_F(ClipBmpDbTest, SamePictureOnTwoMarksIsCountedAndReleasedInTurn) {
  auto db = Loaded();
  const int a = db->AddPicture(kMainTable, Pic("A.bmp"));
  const int b = db->AddPicture(kMainTable, Pic("B.bmp"));
  // A path already in the table returns its existing record number and takes no second entry.
  EXPECT_EQ(db->AddPicture(kMainTable, Pic("A.bmp")), a);
  EXPECT_EQ(db->SetSample(kMainTable, a, Pic("SAM_A.bmp")), a);
  // The first sample bound to the record makes the count 1, and binding the same sample again
  // makes it 2.
  EXPECT_EQ(db->EntryAt(kMainTable, 0).useCount, 1);
  EXPECT_EQ(db->SetSample(kMainTable, a, Pic("SAM_A.bmp")), a);
  EXPECT_EQ(db->EntryAt(kMainTable, 0).useCount, 2);
  // A different sample starts the count again.
  db->SetSample(kMainTable, b, Pic("SAM_B.bmp"));
  EXPECT_EQ(db->SetSample(kMainTable, b, Pic("SAM_B2.bmp")), b);
  EXPECT_EQ(db->EntryAt(kMainTable, 1).useCount, 1);

  // Two uses need two releases: the first takes the count from 2 to 1 and keeps the entry, the
  // second removes it.
  EXPECT_EQ(db->ReleaseRecord(kMainTable, a), 1);
  EXPECT_EQ(db->EntryAt(kMainTable, 0).useCount, 1);
  EXPECT_EQ(db->ReleaseRecord(kMainTable, a), 1);
  // Gone, the following entry moved forward; the count stays a high-water mark.
  EXPECT_EQ(db->EntryAt(kMainTable, 0).recordNo, b);
  EXPECT_EQ(db->EntryAt(kMainTable, 1), ClipBmpEntry{});
  EXPECT_EQ(db->GetCount(kMainTable), 2);
  EXPECT_EQ(db->FindByPath(clipbmp::kMainOriginal, Pic("A.bmp")), -1);
  EXPECT_EQ(db->FindByPath(clipbmp::kMainOriginal, Pic("B.bmp")), b);
  // Once the entry is gone its number is unknown, so a further release gives 0 and a binding gives
  // -1; neither creates a new entry.
  EXPECT_EQ(db->ReleaseRecord(kMainTable, a), 0);
  EXPECT_EQ(db->SetSample(kMainTable, a, Pic("SAM_A.bmp")), -1);
}

TEST_F(ClipBmpDbTest, NewRecordTakesTheSmallestFreeNumber) {
  WriteText("CLIPBMPDB.inf", "Record No.0\r\nORGPATH:\"/c/A\"\r\nSAMPATH:\"\"\r\nSam Num.1\r\n"
                             "Record No.1\r\nORGPATH:\"/c/B\"\r\nSAMPATH:\"\"\r\nSam Num.1\r\n"
                             "Record No.3\r\nORGPATH:\"/c/C\"\r\nSAMPATH:\"\"\r\nSam Num.1\r\n");
  auto db = Loaded();
  // Numbers 0, 1 and 3 are taken, so the gap at 2 is filled first and the next new picture gets 4.
  // /c/C is already record 3, which leaves the count at three loaded entries plus two new ones.
  EXPECT_EQ(db->AddPicture(kMainTable, "/c/D"), 2);
  EXPECT_EQ(db->AddPicture(kMainTable, "/c/E"), 4);
  EXPECT_EQ(db->AddPicture(kMainTable, "/c/C"), 3);
  EXPECT_EQ(db->GetCount(kMainTable), 5);
  // Released numbers are given again, lowest first.
  db->ReleaseRecord(kMainTable, 1);
  // Record 1 was loaded with a use count of 1, so a single release was enough to free its number.
  EXPECT_EQ(db->AddPicture(kMainTable, "/c/F"), 1);
}

TEST_F(ClipBmpDbTest, FullStockRefusesNewPictures) {
  auto db = Loaded();
  // Records run from 0 to 254 when the table starts empty, so each add returns its own loop index.
  for (int i = 0; i < CClipBmpDB::kTempSize; ++i) ASSERT_EQ(db->AddPicture(kStockTable, "/c/" + std::to_string(i)), i);
  EXPECT_EQ(db->AddPicture(kStockTable, "/c/one more"), -1);
  // The search for a known path still answers when the table is full; only a new path is refused.
  EXPECT_EQ(db->AddPicture(kStockTable, "/c/7"), 7);  // already there
  EXPECT_EQ(db->GetCount(kStockTable), 255);
}

TEST_F(ClipBmpDbTest, LoadingRegisterTexts) {
  std::string stock300;
  for (int i = 0; i < 300; ++i) stock300 += StockEntry(i);
  struct Case {
    const char* name;
    std::string text;
    int count;
    // A default ClipBmpEntry stands for a free slot. The unclosed entry is the exception: its
    // number and path are already stored in slot 1, but without a Sam Num it is not counted, so
    // the count stays 1.
    ClipBmpEntry atCount;  // the slot after the counted entries
  } cases[] = {
      {"empty file", "", 0, {}},
      {"second entry never closed",
       StockEntry(4) + "Record No.9\r\nORGPATH:\"/clip/Q.bmp\"\r\n", 1, {9, "/clip/Q.bmp", "", 0}},
      {"300 entries, the first 255 kept", stock300, 255, {}},
      {"signs and noise are passed over", "xxRecord No. -12 ORGPATH: \"/a b\" junk Sam Num.+3", 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The text must be in place before Loaded() reads it. The object of the previous pass is
    // destroyed at the end of its loop body, which frees the file for this one.
    WriteText("CLIPBMPTEMPDB.inf", c.text);
    auto db = Loaded();
    EXPECT_EQ(db->GetCount(kStockTable), c.count);
    EXPECT_EQ(db->EntryAt(kStockTable, c.count), c.atCount);
  }
  WriteText("CLIPBMPTEMPDB.inf", "Record No. -12 ORGPATH: \"/a b\" junk Sam Num.+3");
  // Signs are dropped, so -12 loads as 12 and +3 as 3, and the missing SAMPATH leaves the sample
  // empty.
  EXPECT_EQ(Loaded()->EntryAt(kStockTable, 0), (ClipBmpEntry{12, "/a b", "", 3}));
}

TEST_F(ClipBmpDbTest, SaveWritesFourLinesPerEntryAndLoadsBackByteForByte) {
  {
    auto db = Loaded();
    db->AddPicture(kMainTable, Pic("A.bmp"));
    db->SetSample(kMainTable, 0, Pic("SAM_A.bmp"));
    db->AddPicture(kMainTable, Pic("B.bmp"));
    db->SetSample(kMainTable, 1, Pic("SAM_B.bmp"));
    // Binding the same sample twice gives B the Sam Num.2 expected below, while A, bound once, has
    // 1.
    db->SetSample(kMainTable, 1, Pic("SAM_B.bmp"));
    db->AddPicture(kStockTable, Pic("C.bmp"));
    EXPECT_EQ(db->Save(), 1);
  }
  const std::string main = "Record No.0\r\nORGPATH:\"" + Pic("A.bmp") + "\"\r\nSAMPATH:\"" + Pic("SAM_A.bmp") +
                           "\"\r\nSam Num.1\r\n"
                           "Record No.1\r\nORGPATH:\"" + Pic("B.bmp") + "\"\r\nSAMPATH:\"" + Pic("SAM_B.bmp") +
                           "\"\r\nSam Num.2\r\n";
  EXPECT_EQ(ReadText("CLIPBMPDB.inf"), main);
  EXPECT_EQ(ReadText("CLIPBMPTEMPDB.inf"), "Record No.0\r\nORGPATH:\"" + Pic("C.bmp") + "\"\r\nSAMPATH:\"\"\r\nSam Num.0\r\n");
  {
    // Loading and saving without a change must give the same bytes, so a field lost or altered in
    // reading would show up in the comparison.
    auto db = Loaded();
    EXPECT_EQ(db->Save(), 1);
  }
  EXPECT_EQ(ReadText("CLIPBMPDB.inf"), main);
  // An emptied table leaves an empty file.
  {
    auto db = Loaded();
    // The stock count falls to 0 with this release, so Save has no entry to write.
    db->ReleaseAt(kStockTable, 0);
    db->Save();
  }
  EXPECT_EQ(ReadText("CLIPBMPTEMPDB.inf"), "");
}

TEST_F(ClipBmpDbTest, ARegisterOfLongPathsLoadsBackWhole) {
  // 40 MB of entries: pictures in a clip folder of a long path, as a full
  // register of the usual paths grows as large.
  const std::string deep = m_folder + std::string(900, 'd') + "/";
  constexpr int kEntries = 20000;
  {
    auto db = Loaded();
    for (int i = 0; i < kEntries; ++i) {
      const std::string name = "PICTURE_" + std::to_string(i) + ".JPG.bmp";
      // The register keeps paths as text, so neither the deep folder nor the pictures have to
      // exist.
      const int record = db->AddPicture(kMainTable, deep + name);
      ASSERT_EQ(db->SetSample(kMainTable, record, deep + "SAM_" + name), record);
    }
    ASSERT_EQ(db->Save(), 1);
  }
  // 32u << 20 is 33,554,432 bytes. The 900-letter folder name alone, twice in each of 20,000
  // entries, makes 36,000,000, so the file is sure to pass that size.
  ASSERT_GT(std::filesystem::file_size(m_folder + CClipBmpDB::kMainFileName), 32u << 20);
  auto db = Loaded();
  // An empty list means the file was read and not put aside as too large.
  EXPECT_TRUE(db->TakeFilesSetAside().empty());
  EXPECT_EQ(db->GetCount(kMainTable), kEntries);
  EXPECT_EQ(db->EntryAt(kMainTable, kEntries - 1).samplePath, deep + "SAM_PICTURE_19999.JPG.bmp");
}

TEST_F(ClipBmpDbTest, ReleasingByIndex) {
  struct Case {
    const char* name;
    ClipBmpKind kind;
    int index;
    // 0 means the index or the table was refused. Index 7 lies within the table but past the five
    // entries, so it returns 1 and changes nothing.
    int result;
    int stockCount;
    std::string firstTwo;  // file names of stock entries 0 and 1
  } cases[] = {
      {"stock index above 255", kStockTable, 256, 0, 5, "P0 P1"},
      {"main index above 255", kMainTable, 300, 0, 5, "P0 P1"},
      {"negative index", kStockTable, -1, 0, 5, "P0 P1"},
      {"stock index beyond the count", kStockTable, 7, 1, 5, "P0 P1"},
      {"no such table", 0x30, 0, 0, 5, "P0 P1"},
      {"first stock entry", kStockTable, 0, 1, 4, "P1 P2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto db = Loaded();
    for (int i = 0; i < 5; ++i) db->AddPicture(kStockTable, "/c/P" + std::to_string(i));
    EXPECT_EQ(db->ReleaseAt(c.kind, c.index), c.result);
    EXPECT_EQ(db->GetCount(kStockTable), c.stockCount);
    // Releasing stock entry 0 moves the later ones forward, so P0 P1 becomes P1 P2 and the slot at
    // the new count of 4 is empty.
    EXPECT_EQ(db->GetFileNameAt(clipbmp::kStockOriginal, 0) + " " + db->GetFileNameAt(clipbmp::kStockOriginal, 1),
              c.firstTwo);
    EXPECT_EQ(db->EntryAt(kStockTable, c.stockCount), ClipBmpEntry{});
  }
  // The main table frees the entry in place.
  auto db = Loaded();
  db->AddPicture(kMainTable, "/c/M0");
  db->AddPicture(kMainTable, "/c/M1");
  EXPECT_EQ(db->ReleaseAt(kMainTable, 0), 1);
  EXPECT_EQ(db->EntryAt(kMainTable, 0), ClipBmpEntry{});
  // The count drops from 2 to 1 here, whereas ReleaseRecord keeps the main count and closes the
  // gap. Record number 0 is free again, so M2 receives it.
  EXPECT_EQ(db->GetCount(kMainTable), 1);
  EXPECT_EQ(db->AddPicture(kMainTable, "/c/M2"), 0);
}

// The main table holds only the entries it has used; every later one of its
// 297,000 reads, and is found, as free.
TEST_F(ClipBmpDbTest, EntriesPastTheUsedOnesAreFree) {
  auto db = Loaded();
  db->AddPicture(kMainTable, "/c/A");
  db->AddPicture(kMainTable, "/c/B");
  // Free entries carry record number -1, so looking for -1 finds the first free slot, here the one
  // after A and B.
  EXPECT_EQ(db->FindRecord(kMainTable, -1), 2);
  EXPECT_EQ(db->FindFree(kMainTable), 2);
  // A and B both have an empty sample path, yet an empty search text matches neither.
  EXPECT_EQ(db->FindByPath(clipbmp::kMainSample, ""), -1);
  EXPECT_EQ(db->EntryAt(kMainTable, CClipBmpDB::kMainSize - 1), ClipBmpEntry{});
  // A release moves the later entries forward up to the table's end.
  EXPECT_EQ(db->ReleaseRecord(kMainTable, 0), 1);
  EXPECT_EQ(db->EntryAt(kMainTable, 0).originalPath, "/c/B");
  EXPECT_EQ(db->EntryAt(kMainTable, 1), ClipBmpEntry{});
  EXPECT_EQ(db->FindRecord(kMainTable, -1), 1);
  // B kept record number 1 when it moved to slot 0, so number 0 is the smallest free one.
  EXPECT_EQ(db->AddPicture(kMainTable, "/c/C"), 0);
}

TEST_F(ClipBmpDbTest, FileNamesByIndexAndRecord) {
  auto db = Loaded();
  db->AddPicture(kMainTable, "/clip/Photo.JPG.bmp");
  db->SetSample(kMainTable, 0, "/clip/SAM_Photo.JPG.bmp");
  db->AddPicture(kMainTable, "no-folder.bmp");
  struct Case {
    const char* name;
    // The lookups run while the table is being built, so all of them see the same three calls'
    // worth of data. A name is the part after the last slash; a path without a slash gives an
    // empty name.
    std::string got, want;
  } cases[] = {
      {"original by index", db->GetFileNameAt(clipbmp::kMainOriginal, 0), "Photo.JPG.bmp"},
      {"sample by index", db->GetFileNameAt(clipbmp::kMainSample, 0), "SAM_Photo.JPG.bmp"},
      {"index at the count", db->GetFileNameAt(clipbmp::kMainOriginal, 2), ""},
      {"negative index", db->GetFileNameAt(clipbmp::kMainOriginal, -1), ""},
      {"path without folder", db->GetFileNameAt(clipbmp::kMainOriginal, 1), ""},
      {"original by record", db->GetFileName(clipbmp::kMainOriginal, 0), "Photo.JPG.bmp"},
      {"unknown record", db->GetFileName(clipbmp::kMainOriginal, 5), ""},
      {"negative record", db->GetFileName(clipbmp::kMainOriginal, -1), ""},
      {"no such table", db->GetFileName(0x31, 0), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
  EXPECT_EQ(db->FindByPath(clipbmp::kMainSample, "/clip/SAM_Photo.JPG.bmp"), 0);
  EXPECT_EQ(db->FindByPath(clipbmp::kMainOriginal, "/clip/photo.jpg.bmp"), -1);  // case matters
}

TEST_F(ClipBmpDbTest, SecondHolderWorksInMemoryAndLeavesTheFilesAlone) {
  WriteText("CLIPBMPDB.inf", "Record No.0\r\nORGPATH:\"/c/A\"\r\nSAMPATH:\"\"\r\nSam Num.1\r\n");
  auto first = Loaded();
  EXPECT_TRUE(first->IsFileOpen(kMainTable));
  // The first object holds the files, so this one starts empty although the file has a record.
  auto second = Loaded();
  EXPECT_FALSE(second->IsFileOpen(kMainTable));
  EXPECT_FALSE(second->IsFileOpen(kStockTable));
  EXPECT_EQ(second->GetCount(kMainTable), 0);
  second->AddPicture(kMainTable, "/c/B");
  // Save reports success without writing, so a caller cannot tell from the result that nothing
  // reached the disk; IsFileOpen tells it.
  EXPECT_EQ(second->Save(), 1);
  EXPECT_EQ(ReadText("CLIPBMPDB.inf"), "Record No.0\r\nORGPATH:\"/c/A\"\r\nSAMPATH:\"\"\r\nSam Num.1\r\n");
  // The lock goes with the first holder's save and close.
  first->AddPicture(kMainTable, "/c/C");
  EXPECT_EQ(first->Save(), 1);
  EXPECT_EQ(Loaded()->GetCount(kMainTable), 0);  // still held by `first`
  // Saving alone did not let go of the files; destroying the holder does. The next load sees A
  // from the original text and C, but not B from the second holder.
  first.reset();
  EXPECT_EQ(Loaded()->GetCount(kMainTable), 2);
}

TEST_F(ClipBmpDbTest, FailedSaveKeepsThePreviousFile) {
  const std::string before = "Record No.0\r\nORGPATH:\"/c/A\"\r\nSAMPATH:\"\"\r\nSam Num.1\r\n";
  WriteText("CLIPBMPDB.inf", before);
  auto db = Loaded();
  db->AddPicture(kMainTable, "/c/B");
  // A disk too full for the new file: the old one stays, and the user
  // hears of it once.
  std::vector<std::string> told;
  plat::SetSaveFailureSink([&](const std::string& path, const std::string&) { told.push_back(path); });
  // Only the write step fails, with ENOSPC; 0 lets the other steps go on.
  plat::test::SetSaveFault([](plat::SaveStep step, const std::string&) { return step == plat::SaveStep::kWrite ? ENOSPC : 0; });
  // Checks made while the hooks are set use EXPECT, because a failing ASSERT would leave the test
  // before they are cleared and the sink refers to the local vector.
  EXPECT_EQ(db->Save(), 0);
  EXPECT_EQ(db->Save(), 0);
  plat::test::SetSaveFault(nullptr);
  plat::SetSaveFailureSink(nullptr);
  EXPECT_EQ(ReadText("CLIPBMPDB.inf"), before);
  // Two failed saves of two files give two reports, one for each path, with the main table's
  // first.
  EXPECT_EQ(told, (std::vector<std::string>{m_folder + "CLIPBMPDB.inf", m_folder + "CLIPBMPTEMPDB.inf"}));
  // The failure did not touch the entries in memory, so a later save still writes /c/B.
  EXPECT_EQ(db->Save(), 1);
  EXPECT_NE(ReadText("CLIPBMPDB.inf").find("/c/B"), std::string::npos);
}

TEST_F(ClipBmpDbTest, FolderThatCannotHoldTheFilesWorksInMemory) {
  CClipBmpDB db(m_folder + "missing/");
  // The folder is never created, so Open fails, but Init, Load and Save still return 1 and
  // pictures can be added.
  EXPECT_EQ(db.Open(), 0);
  EXPECT_EQ(db.Init(), 1);
  EXPECT_EQ(db.Load(), 1);
  EXPECT_EQ(db.AddPicture(kMainTable, "/c/A"), 0);
  EXPECT_EQ(db.Save(), 1);
}

TEST_F(ClipBmpDbTest, BeforeInitNothingIsFound) {
  CClipBmpDB db(m_folder);
  // Without Init there is no table to work on: adding and finding give -1, the count is 0 and Load
  // refuses.
  EXPECT_EQ(db.AddPicture(kMainTable, "/c/A"), -1);
  EXPECT_EQ(db.FindRecord(kMainTable, 0), -1);
  EXPECT_EQ(db.GetCount(kStockTable), 0);
  EXPECT_EQ(db.Load(), 0);
}

}  // namespace
