/*
 * Checks the local copy of a hard-disk unit's album database by running CHdDbManager against a
 * generated unit. The fixture fills a UnitImage with lists, names, play times and CD records, and
 * OpenDb has the manager copy them into a folder. The tests then read, search, edit or re-sync
 * that copy, changing the unit, the host or the files in between, so that an answer shows whether
 * it came from the old copy or from a fresh read. Expected numbers rest on the data set in SetUp,
 * so a change there reaches into the tests below. The last tests use a unit with injected read
 * errors and the real data channel, where the error codes and the stored serial matter.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "discdb/file_io.h"
#include "hdunit/hd_db_manager.h"
#include "link/comm_driver.h"
#include "platform/core/profile.h"
#include "tests/common/scoped_home.h"
#include "tests/hdunit/unit_image.h"

using namespace hddb;
using hdtest::Host;
using hdtest::UnitImage;

namespace {

// --- Page arithmetic -----------------------------------------------------------

static_assert(NameOffset(kNameAlbum, 62) == 16112);
// Numbers start at 1. Offsets 16112 and 16384 + 8 fit records of 264 bytes after 8 bytes at the
// start of a page: 8 + 61 * 264 = 16112 for album 62, the last that fits, so album 63 opens page
// 1.
static_assert(NameOffset(kNameAlbum, 63) == kPageSize + 8);
// The entry names follow the album names in the same page sequence: 510 albums at 62 to a page
// take pages 0 to 8, and entry 20,000 lies 322 pages further, 9 + 322 = 331.
static_assert(NamePage(kNameEntry, 20000) == 331);
static_assert(EntryPage(20000) == 14);
// Fits records of 412 bytes, 39 to a page after 8 bytes: 499 = 12 * 39 + 31, and 8 + 31 * 412 =
// 12780.
static_assert(CdOffset(500) == 12 * kPageSize + 12780);

// The values are unsigned, so the two out-of-range rows add 1 to the page: a result of -1 then
// compares as 0.
struct PageCase {
  const char* name;
  std::uint32_t actual, expected;
};

TEST(HdPages, RecordPositions) {
  const PageCase cases[] = {
      {"album name 62: page 0", NameOffset(kNameAlbum, 62), 16112},
      {"album name 63: page 1", NameOffset(kNameAlbum, 63), 16384 + 8},
      {"entry 20,000 name page", static_cast<std::uint32_t>(CHdTitleTable::Page(kNameEntry, 20000)), 331},
      {"entry 20,000 play-time page", static_cast<std::uint32_t>(EntryPage(20000)), 14},
      {"CD record 500", CdOffset(500), 12 * 16384 + 12780},
      {"list 510", ListOffset(510), 509 * 1648},
      {"entry name out of range", static_cast<std::uint32_t>(CHdTitleTable::Page(kNameEntry, 20001) + 1), 0},
      {"album name out of range", static_cast<std::uint32_t>(CHdTitleTable::Page(kNameAlbum, 511) + 1), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

// --- The copy against a generated unit ----------------------------------------

class AlbumDb : public ::testing::Test {
 protected:
  // Albums 1 and 2 are the ones the host reports as present. Entry 20,000 and CD 500 are the
  // highest valid numbers, so the data also covers the ends of the tables.
  void SetUp() override {
    folder = home.Path() + "/hd";
    std::filesystem::create_directories(folder);
    unit.SetSerial("HD-0001234");
    unit.SetAlbum(1, {1, 2, 20000});
    unit.SetAlbum(2, {3});
    unit.SetAlbum(63, {}, false);
    unit.SetName(kNameAlbum, 1, kTitle, 1, "Blue Evening");
    unit.SetName(kNameAlbum, 1, kArtist, 1, "Mara Quill");
    unit.SetName(kNameAlbum, 2, kTitle, 1, "Harbour Lights");
    // Stored under character set 2, while the reads and searches below work with set 1; the text
    // must therefore stay out of their results.
    unit.SetName(kNameAlbum, 2, kArtist, 2, "Quill in another script");
    unit.SetName(kNameEntry, 1, kTitle, 1, "Morning Quill");
    unit.SetName(kNameEntry, 2, kTitle, 1, "Night Road");
    unit.SetName(kNameEntry, 2, kArtist, 1, "Tessa Vane");
    unit.SetName(kNameEntry, 3, kTitle, 1, "Quill Dance");
    unit.SetName(kNameEntry, 20000, kTitle, 1, "Last Light");
    unit.SetName(kNameEntry, 4, kTitle, 1, "Quill, but free");  // no album: not found
    // Entry 1 belongs to album 1, runs 2584 time units and came from track 3 of CD 500. Entry 2
    // names no CD, which later gives a CD key of -1.
    unit.SetEntry(1, 1, 2584, 500, 3);
    unit.SetEntry(2, 1, 43);
    unit.SetEntry(3, 2, 100000, 1, 1);
    unit.SetEntry(20000, 1, 2583980);
    unit.SetCd(1, 1, 12);
    unit.SetCd(500, 2, 5);
    host.present = {1, 2};
    host.total = 510;
  }

  // Uses EXPECT because an ASSERT needs a function returning void; a failed Open is reported and
  // the test goes on. The manager keeps using the unit and the host after Open, so later changes
  // to either reach it.
  std::unique_ptr<CHdDbManager> OpenDb() {
    auto db = std::make_unique<CHdDbManager>(host, CFileSystem::Native(), folder);
    EXPECT_EQ(db->Open(&unit), 0);
    return db;
  }

  std::string Stored() { return plat::GetProfileString(kSerialSection, kSerialEntry, kNoSerial); }

  tavtest::ScopedHome home;
  std::string folder;
  UnitImage unit;
  Host host;
};

TEST_F(AlbumDb, NewCopyTakesEveryAreaByteForByte) {
  auto db = OpenDb();
  for (int a = kAreaDirectory; a < kAreaCount; ++a) {
    std::ifstream in(folder + "/" + kAreaFiles[a].name, std::ios::binary);
    const std::vector<std::uint8_t> copy((std::istreambuf_iterator<char>(in)), {});
    EXPECT_TRUE(copy == unit.files[kAreaFiles[a].name]) << kAreaFiles[a].name;
  }
  // Each handle opened for the copy must be closed again, as the count has to return to zero.
  EXPECT_EQ(unit.openHandles, 0);
  EXPECT_EQ(db->GetSerial(), "HD-0001234");
  EXPECT_EQ(db->TrackCount(1), 3);
  EXPECT_EQ(db->TrackEntry(1, 3), 20000);
  EXPECT_EQ(db->PlayTimeUnits(1, 1), 2584);
  // One unit is about 0.02322 s: 2584 units give 60.0005 s, cut to 60, while 2583 would give 59.
  EXPECT_EQ(db->PlayTimeSeconds(1, 1), 60);
  EXPECT_EQ(db->PlayTimeUnits(1, 3), 2583980);
  // Album 0 is outside the number range (-110); track 4 is a valid number but album 1 lists three
  // tracks (-101).
  EXPECT_EQ(db->PlayTimeUnits(0, 1), -110);
  EXPECT_EQ(db->PlayTimeUnits(1, 4), -101);
  // The key holds the CD number in the upper 16 bits and the track on that CD in the lower 16.
  EXPECT_EQ(db->CdKey(1, 1), 500 << 16 | 3);
  EXPECT_EQ(db->CdKey(1, 2), -1);
  CdRecord cd;
  ASSERT_TRUE(db->CdRecordOf(1, 1, &cd));
  EXPECT_EQ(cd.first, 2);
  EXPECT_EQ(cd.last, 5);
  EXPECT_EQ(cd.count, 4);
  // Four bytes a slot, and two slots more than tracks. Track t sits in slot t - first + 1, so
  // track 5 of a CD that starts at 2 is slot 4, and the lead-out follows in slot 5; byte 1 of a
  // slot is the minute.
  EXPECT_EQ(cd.slots.size(), 6U * 4);
  EXPECT_EQ(cd.slots[4 * 4 + 1], 15);  // track 5 starts at minute 15
  EXPECT_EQ(cd.slots[5 * 4 + 1], 70);  // lead-out
  std::string text;
  EXPECT_EQ(db->ReadText(1, 0, kTitle, 1, &text), 0);
  EXPECT_EQ(text, "Blue Evening");
  EXPECT_EQ(db->ReadText(2, 0, kArtist, 1, &text), -103);
  EXPECT_EQ(db->ReadText(2, 1, kArtist, 1, &text), 0);  // empty and unset: shown as empty
  EXPECT_EQ(db->ReadText(1, 1, kTitle, 2, &text), -110);
  EXPECT_FALSE(db->IsCdTableFull());
}

// Page contents come from the unit and may hold numbers past the tables: entry 20001, CD 501 and
// album 511 each lie one above the highest. They must read as absent instead of being used as an
// index, and a bad entry must not hide the good one after it in the list.
TEST_F(AlbumDb, NumbersReadFromPagesAreCheckedBeforeUse) {
  unit.SetAlbum(3, {20001, 0, 5});
  unit.SetEntry(5, 3, 10, 501, 1);
  unit.SetEntry(6, 511, 10);
  auto db = OpenDb();
  EXPECT_EQ(db->TrackEntry(3, 1), 0);
  EXPECT_EQ(db->TrackEntry(3, 3), 5);
  EXPECT_EQ(db->CdKey(3, 3), -1);
  EXPECT_EQ(db->PlayTimeUnits(3, 1), -101);
  EXPECT_EQ(db->Directory()->ListOfAlbum(511), 0);
  int album = 0, track = 0;
  EXPECT_FALSE(db->ResolveResult(6, &album, &track));
  EXPECT_EQ(db->GetTrackTitle(20001, 1), "");
}

// The stored serial decides: if it equals the unit's, the start re-syncs, otherwise it rebuilds
// the whole copy. Both ways must end with the unit's serial stored and the changed title in the
// copy.
TEST_F(AlbumDb, StartRebuildsStoresSerialOrResyncs) {
  struct Case {
    const char* name;
    const char* stored;  // nullptr: nothing stored
    bool rebuilds;
  };
  const Case cases[] = {
      {"nothing stored", nullptr, true},
      {"stored \"Nothing\"", "Nothing", true},
      {"another unit", "HD-0009999", true},
      {"the same unit", "HD-0001234", false},
  };
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    plat::WriteProfileString(kSerialSection, kSerialEntry, c.stored);
    // A folder of its own for each case makes Open take a new copy, so nothing carries over from
    // the case before.
    folder = home.Path() + "/run" + std::to_string(++run);
    std::filesystem::create_directories(folder);
    // Undoes the changes the previous case made to the shared unit, before the copy is taken.
    unit.SetName(kNameEntry, 3, kTitle, 1, "Quill Dance");
    unit.SetAlbum(9, {}, false);
    auto db = OpenDb();
    // Drops the list reads made by Open, so that the count covers SyncAtStart alone.
    unit.listOpens = 0;
    // The unit changed since the copy was made.
    unit.SetName(kNameEntry, 3, kTitle, 1, "Quill Dance (edit)");
    // Album 9 gets a track but stays out of use; a re-sync passes it by and keeps the old empty
    // list, which tells the two ways apart.
    unit.SetAlbum(9, {7}, false);
    EXPECT_EQ(db->SyncAtStart(), 0);
    EXPECT_EQ(Stored(), "HD-0001234");
    std::string text;
    db->ReadText(2, 1, kTitle, 1, &text);
    EXPECT_EQ(text, "Quill Dance (edit)");
    // A rebuild reads all 510 lists; a re-sync only the lists in use.
    EXPECT_EQ(db->TrackCount(9), c.rebuilds ? 1 : 0);
    EXPECT_EQ(unit.listOpens > 500, c.rebuilds);
    EXPECT_EQ(host.accessModes.back(), 0);
  }
}

TEST_F(AlbumDb, NameFileOfAnotherLengthIsCreatedAnew) {
  {
    // The inner scope destroys the first manager before its file is cut short.
    auto db = OpenDb();
  }
  std::filesystem::resize_file(folder + "/namedb.msf", 4096);
  unit.opens.clear();
  auto db = OpenDb();
  EXPECT_EQ(std::filesystem::file_size(folder + "/namedb.msf"), kAreaFiles[kAreaNames].size);
  // One open for each name page, 0 to 331. The play-time file still has its right length and is
  // not read again.
  EXPECT_EQ(unit.opens["namedb.msf"], 332);
  EXPECT_EQ(unit.opens["playtime.msf"], 0);
  // Result numbers share one range: 1 to 20000 are entries, and above that lies 20000 + album, so
  // 20001 is album 1.
  EXPECT_EQ(db->GetAlbumTitle(20001, 1), "Blue Evening");
}

TEST_F(AlbumDb, ResyncTakesTheChangedAlbumOnly) {
  auto db = OpenDb();
  unit.SetName(kNameEntry, 3, kTitle, 1, "Renamed");
  unit.SetName(kNameEntry, 1, kTitle, 1, "Also renamed, other album");
  unit.SetAlbum(2, {3, 2});
  EXPECT_EQ(db->OnResyncRequest(2, 0), kMsgDone);
  EXPECT_EQ(db->TrackCount(2), 2);
  std::string text;
  db->ReadText(2, 1, kTitle, 1, &text);
  EXPECT_EQ(text, "Renamed");
  // Entry 1 shares the name page of entries 2 and 3 and came along.
  db->ReadText(1, 1, kTitle, 1, &text);
  EXPECT_EQ(text, "Also renamed, other album");
  db->ReadText(1, 3, kTitle, 1, &text);
  EXPECT_EQ(text, "Last Light");
  // The access mode is set to 1 for the re-sync and put back to 0 at its end.
  EXPECT_EQ((std::vector<int>(host.accessModes.end() - 2, host.accessModes.end())), (std::vector<int>{1, 0}));
}

TEST_F(AlbumDb, EditsWriteTheCopy) {
  auto db = OpenDb();
  EXPECT_EQ(db->WriteText("New Title", 2, 1, kTitle, 1), 0);
  std::string text;
  EXPECT_EQ(db->ReadText(2, 1, kTitle, 1, &text), 0);
  EXPECT_EQ(text, "New Title");
  // Track 3 of album 1 is entry 20000. Position 2 is just behind album 2's single track, so the
  // list grows to two; track 0 as the source is refused below.
  EXPECT_EQ(db->CopyTrack(1, 3, 2, 2), 0);
  EXPECT_EQ(db->TrackCount(2), 2);
  EXPECT_EQ(db->TrackEntry(2, 2), 20000);
  EXPECT_EQ(db->CopyTrack(1, 0, 2, 2), -1);
}

// --- Album search ---------------------------------------------------------------

TEST_F(AlbumDb, FindAlbums) {
  // Results are album numbers plus 20000 or plain entry numbers, in the order the search must
  // return them.
  struct Case {
    const char* name;
    int flags;
    const char* keyword;
    std::vector<int> results;
  };
  const Case cases[] = {
      {"no field asked: nothing", kFindAlbums | kFindTracks, "Quill", {}},
      {"album artist", kFindAlbums | kFindArtist, "Quill", {20001}},
      {"album artist in another script is empty", kFindAlbums | kFindArtist, "script", {}},
      {"album title", kFindAlbums | kFindTitle, "Light", {20002}},
      {"track titles with an album only", kFindTracks | kFindTitle, "Quill", {1, 3}},
      {"case matters", kFindTracks | kFindTitle, "quill", {}},
      {"entry 20,000", kFindTracks | kFindTitle, "Last", {20000}},
      {"albums before tracks, one hit each", kFindAlbums | kFindTracks | kFindTitle | kFindArtist, "Quill",
       {20001, 1, 3}},
      {"absent album not searched", kFindAlbums | kFindTitle, "Evening", {20001}},
  };
  auto db = OpenDb();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int count = db->FindAlbums(c.flags, c.keyword);
    // Must be an ASSERT: the loop below indexes the expected results by this count.
    ASSERT_EQ(count, static_cast<int>(c.results.size()));
    for (int i = 0; i < count; ++i) EXPECT_EQ(db->GetResultAlbum(i), c.results[static_cast<std::size_t>(i)]);
    // Reading past the end has two codes: -11008 when the search found nothing, -11009 when there
    // are hits but the index is too high.
    EXPECT_EQ(db->GetResultAlbum(count), count == 0 ? -11008 : -11009);
  }
  // The copy still holds album 1, yet it drops out: presence is asked of the host at search time,
  // not taken from the copy.
  host.present.erase(1);
  EXPECT_EQ(db->FindAlbums(kFindAlbums | kFindTitle, "Evening"), 0);
}

TEST_F(AlbumDb, ResultTextsAndSelection) {
  auto db = OpenDb();
  EXPECT_EQ(db->GetAlbumTitle(2, 1), "Blue Evening");  // the album holding entry 2
  EXPECT_EQ(db->GetTrackArtist(2, 1), "Tessa Vane");
  EXPECT_EQ(db->GetTrackTitle(20001, 1), "");
  EXPECT_EQ(db->GetAlbumArtist(20002, 1), "");  // another character set
  EXPECT_EQ(db->GetAlbumTitle(20001, 2), "");
  db->SelectResult(20000, true);
  // Shown as album, track and the flag passed in: entry 20000 resolves to album 1, track 3. An
  // album result, as below, stands for its track 1.
  EXPECT_EQ(host.shown, (std::vector<int>{1, 3, 1}));
  db->SelectResult(20002, false);
  EXPECT_EQ(host.shown, (std::vector<int>{2, 1, 0}));
}

TEST_F(AlbumDb, CancelEndsCopiesAndSearches) {
  auto db = OpenDb();
  host.cancelled = true;
  EXPECT_EQ(db->FindAlbums(kFindTracks | kFindTitle, "Quill"), kErrCancelled);
  EXPECT_EQ(db->Rebuild(), kErrCancelled);
  EXPECT_EQ(db->ResyncAlbum(1, 0), kErrCancelled);
  EXPECT_EQ(db->OnResyncRequest(0, 1), 0U);  // the ending program gets no answer

  // Opens on the home folder itself, where no copy lies yet, so Open has to read from the unit.
  CHdDbManager fresh(host, CFileSystem::Native(), home.Path());
  host.cancelled = false;
  // Lets three more pumps pass before the cancel, so that it arrives while the copy is under way.
  host.cancelAfterPumps = host.pumps + 3;
  EXPECT_EQ(fresh.Open(&unit), kErrCancelled);
}

TEST_F(AlbumDb, CopyErrorsEndTheArea) {
  // A unit that fails on demand. A read of size 0 only sets the position and fails through
  // positionFails; a read with data fails from offset failFrom on, and ~0U turns that off.
  struct Fault : UnitImage {
    int OpenFile(const std::string& name) override {
      const int h = UnitImage::OpenFile(name);
      return h;
    }
    int ReadAt(int handle, std::uint32_t offset, std::uint8_t* data, std::uint32_t size) override {
      if (size == 0 && positionFails) return -1;
      if (size != 0 && offset >= failFrom) return -5;
      return UnitImage::ReadAt(handle, offset, data, size);
    }
    bool positionFails = false;
    std::uint32_t failFrom = ~0U;
  };
  Fault faulty;
  faulty.files = unit.files;
  // The first three pages of a file still read well, so the error comes in the middle of an area.
  // A failed read ends as -10002, a failed positioning as -10003.
  faulty.failFrom = 3 * kPageSize;
  CHdDbManager db(host, CFileSystem::Native(), folder);
  EXPECT_EQ(db.Open(&faulty), -10002);
  faulty.failFrom = ~0U;
  faulty.positionFails = true;
  EXPECT_EQ(db.Rebuild(), -10003);
  // A broken rebuild leaves the stored serial as it was.
  EXPECT_NE(db.SyncAtStart(), 0);
  EXPECT_EQ(Stored(), kNoSerial);
}

// --- The data channel as it is -------------------------------------------------

struct Link : CHdDataLink {
  int Send(const std::uint8_t* packet, int size) override {
    sent.emplace_back(packet, packet + size);
    return 0;
  }
  int AwaitClearAnswer() override { return -10000; }
  std::vector<std::vector<std::uint8_t>> sent;
};

TEST_F(AlbumDb, RealDataChannelFailsHonestly) {
  // A serial from an earlier copy, which the failed synchronisation below must leave in place.
  plat::WriteProfileString(kSerialSection, kSerialEntry, "HD-0000042");
  CHdDataChannelFiles channel;
  Link link;
  CHdDbManager db(host, CFileSystem::Native(), folder);
  EXPECT_EQ(db.Open(&channel, &link), -10002);
  EXPECT_EQ(db.SyncAtStart(), -10002);
  EXPECT_EQ(Stored(), "HD-0000042");
  EXPECT_EQ(db.GetSerial(), "");
  EXPECT_EQ(db.OnResyncRequest(0, 0), kMsgFailed);
  EXPECT_EQ(db.ClearCdTable(0x0102), -10000);
  // The failed synchronisation still ends the transfer.
  ASSERT_EQ(link.sent.size(), 2U);
  EXPECT_EQ(link.sent[0], (std::vector<std::uint8_t>{0x05, 0x60, 0x04, 0x02, 0x00}));
  // The first byte equals the packet's length, and the argument 0x0102 goes out high byte first in
  // the last two.
  EXPECT_EQ(link.sent[1], (std::vector<std::uint8_t>{0x06, 0x60, 0x02, 0x02, 0x01, 0x02}));
  EXPECT_EQ(CHdDbManager(host, CFileSystem::Native(), folder).Open(nullptr), -1);
  // A link that is down, or a data channel that does not open: -1, nothing
  // copied.
  host.linkUp = false;
  // An unchanged pump count shows that Open gave up before any copying began.
  const int pumps = host.pumps;
  EXPECT_EQ(CHdDbManager(host, CFileSystem::Native(), folder).Open(&channel, &link), -1);
  EXPECT_EQ(host.pumps, pumps);
  host.linkUp = true;

  // Over the driver: sent on the data channel, no answer waited for.
  CCommDriver driver;
  CHdDriverDataLink driverLink(&driver);
  CHdDbManager overDriver(host, CFileSystem::Native(), folder);
  // The result is left unchecked, since reads over this channel fail as above; the call hands the
  // manager its link for the clear.
  overDriver.Open(&channel, &driverLink);
  EXPECT_EQ(overDriver.ClearCdTable(1), -10101);  // not connected: nothing to send on
  EXPECT_EQ(CHdDriverDataLink(&driver).AwaitClearAnswer(), -10000);
}

}  // namespace
