// The disc deck interface: result texts, titles by slot state and variant,
// the setters' refusals, track flags and marks, records, jacket pictures,
// the transport requests on a scripted link and the pumped wait.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "discdb/disc_database.h"
#include "link/comm_driver.h"
#include "platform/core/clock.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/core/pump.h"
#include "tests/units/scoped_code_page.h"
#include "tests/units/units_test_util.h"
#include "units/disc_deck.h"
#include "units/unit_strings.h"

namespace fs = std::filesystem;
using unittest::Bytes;
using unittest::ScopedCodePage;

namespace {

// A deck whose slots the test sets up directly.
class TestDeck : public CDiscDeck {
 public:
  explicit TestDeck(CDiscDatabase* db, int kind = deckkind::kCdChanger, CCommDriver* link = nullptr)
      : CDiscDeck(unit::kCdChanger, link, nullptr, nullptr, db) {
    m_nDeckKind = kind;
  }
  void Put(int disc, int state, TocKey key, int record, int complete = 1) {
    const auto s = static_cast<std::size_t>(disc - 1);
    m_discStates[s] = state;
    m_tocKeys[s] = key;
    m_records[s] = record;
    m_recordComplete[s] = complete;
    ResetTrackFlags(disc);
  }
  void SetCurrent(int disc, int track) {
    m_nCurrentDisc = disc;
    m_nCurrentTrack = track;
  }
  int MarkedTrack() const { return m_nMarkedTrack; }
  using CDiscDeck::LoadKnownDisc;

  void GetLiveDiscTitles(int, std::string* first, std::string* second) override {
    if (!live) return;
    *first = "live title";
    *second = "live title 2";
  }
  bool live = false;
};

void WriteFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DiscDeckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base = plat::AppPath() + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    jacket = base + "Jacket/";
    ASSERT_TRUE(plat::CreateDirectories(jacket));
    ASSERT_TRUE(plat::WriteProfileString("K704VT\\MainBar", "JacketPath", jacket));
    ASSERT_EQ(db.Create(base + "cd.2db", dbfmt::kFileCd), 0);
    ASSERT_EQ(db.Open(base + "cd.2db"), 0);
    // Disc A: tracks 1-3, with a URL and a track artist.
    discA = AddDisc({1, 3, 0, 40, 12, 0}, "Title A", "Title A2", "Artist A", "Artist A2",
                    {{"One", "One2"}, {"Two", "Two2"}, {"Three", "Three2"}});
    ASSERT_EQ(db.SetUrl(discA, "http://a.example/"), 0);
    ASSERT_EQ(db.SetTrackArtist(discA, 2, 0, "Singer"), 0);
    // Disc B: its first track is 2 (track 1 is not on the disc).
    discB = AddDisc({2, 4, 0, 30, 0, 0}, "Title B", "", "", "", {{"-", ""}, {"Bee", ""}, {"Cee", ""}, {"Dee", ""}});
    deck = std::make_unique<TestDeck>(&db);
    deck->Put(1, discstate::kLoaded, {1, 3, 0, 40, 12, 0}, discA);
    deck->Put(2, discstate::kLoaded, {2, 4, 0, 30, 0, 0}, discB);
    deck->SetCurrent(1, 2);
  }
  void TearDown() override {
    deck.reset();
    db.Close();
  }

  int AddDisc(TocKey key, const std::string& t1, const std::string& t2, const std::string& a1, const std::string& a2,
              const std::vector<std::pair<std::string, std::string>>& tracks) {
    DiscTextInfo info;
    info.mediaKind = 1;
    info.tocKey = key;
    PutText(info.title, t1);
    PutText(info.title2, t2);
    PutText(info.artist, a1);
    PutText(info.artist2, a2);
    const int disc = db.AddDisc(info);
    EXPECT_GE(disc, 0);
    for (std::size_t i = 0; i < tracks.size(); ++i) {
      const int t = static_cast<int>(i) + 1;
      EXPECT_GE(db.InsertTrack(disc, t - 1), 0);
      EXPECT_EQ(db.SetTrackTitle(disc, t, 0, tracks[i].first), 0);
      EXPECT_EQ(db.SetTrackTitle(disc, t, 1, tracks[i].second), 0);
      EXPECT_EQ(db.SetTrackTime(disc, t, static_cast<std::uint16_t>(60 * t)), 0);
    }
    return disc;
  }

  std::string DiscTitle(CDiscDeck& d, int variant, int disc) {
    std::string s;
    d.GetDiscTitle(variant, &s, disc);
    return s;
  }
  std::string DiscArtist(CDiscDeck& d, int variant, int disc) {
    std::string s;
    d.GetDiscArtist(variant, &s, disc);
    return s;
  }
  std::string TrackTitle(CDiscDeck& d, int variant, int track, int disc) {
    std::string s;
    d.GetTrackTitle(variant, track, &s, disc);
    return s;
  }
  std::string Jacket(int disc, int which = 1) {
    std::string s;
    if (which == 1)
      deck->GetJacketPath(&s, disc);
    else
      deck->GetJacketPath2(&s, disc);
    return s;
  }
  int FilesIn(const std::string& folder) {
    return static_cast<int>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
  }

  std::string base, jacket;
  CDiscDatabase db;
  int discA = -1, discB = -1;
  std::unique_ptr<TestDeck> deck;
};

// ---------------------------------------------------------------------------

TEST(DiscDeckErrors, TextsOfTheResultCodes) {
  ScopedCodePage cp(plat::kCodePageJapanese);
  const std::pair<int, std::string> cases[] = {
      {-8000, "Disc device initialization failed."},
      {-8003, "Data base file access failed."},
      {-8009, "Double-byte characters cannot be used in this title."},
      {-8019, "FUNCTION\x83\x47\x83\x89\x81\x5B"},  // its fixed text, in the code page
      {-8020, "Communication error occurred."},
      {-8024, "Track not found."},
      {-8027, "Cannot execute. \nChange the function to MD and then retry."},
      {-8031, "Communication error occurred."},
      {-8037, "Track not found."},
      {-8060, "Cannot register in multiple groups."},
      {-8061, "A group name cannot contain \";\" or \"//\"."},
      {-11000, "Data base file access failed."},
      {-11008, "Data base file access failed."},
      {-11012, "Communication error occurred."},
      {-11020, "Data base file access failed."},
      {-11021, "Communication error occurred."},
      {-10000, "No response from disc device."},
      {-10005, "Communication error occurred."},
  };
  TestDeck deck(nullptr);
  const CUnitComponent& root = deck;
  for (const auto& [code, text] : cases) {
    std::string out;
    root.GetErrorText(code, &out);
    EXPECT_EQ(out, text) << code;
  }
  // Every deck code has a message of its own, none of them empty.
  for (int code = -8061; code <= -8000; ++code) {
    if (code == -8019 || code == -8020 || code == -8031) continue;
    const int id = CDiscDeck::DeckErrorStringId(code);
    EXPECT_NE(id, 0) << code;
    EXPECT_FALSE(LoadUnitString(id).empty()) << code;
  }
}

TEST(DiscDeckErrors, MessageTextsAreWholeInAnyCodePage) {
  // The boxes take the UTF-8 text: the fixed Japanese one stays whole also
  // where the code page has no characters for it.
  for (int codePage : {plat::kCodePageJapanese, plat::kCodePageWestern}) {
    ScopedCodePage cp(codePage);
    TestDeck deck(nullptr);
    const CUnitComponent& root = deck;
    EXPECT_EQ(root.GetErrorTextUtf8(-8019), "FUNCTION\u30a8\u30e9\u30fc") << codePage;
    EXPECT_EQ(root.GetErrorTextUtf8(-8024), "Track not found.") << codePage;
  }
}

TEST_F(DiscDeckTest, TitlesFollowTheSlotStateAndVariant) {
  struct Case {
    int state;
    std::string title1, title2, artist1, artist2;
  };
  const Case cases[] = {
      {discstate::kLoaded, "Title A", "Title A2", "Artist A", "Artist A2"},
      {discstate::kTrayOpen, "-Tray Open-", "-Tray Open-", "-Tray Open-", "-Tray Open-"},
      {discstate::kNotLoaded, "-Unloaded Disc-", "-Unloaded Disc-", "-Unloaded Disc-", "-Unloaded Disc-"},
      {discstate::kNoDisc, "-No Disc-", "-No Disc-", "-No Disc-", "-No Disc-"},
      {discstate::kOpenedWhileLoading, "-No Disc-", "-No Disc-", "-No Disc-", "-No Disc-"},
      {9, "-No Disc-", "-No Disc-", "-No Disc-", "-No Disc-"},
  };
  for (const Case& c : cases) {
    deck->Put(1, c.state, {1, 3, 0, 40, 12, 0}, discA);
    for (int disc : {0, 1}) {  // 0 is the current disc
      SCOPED_TRACE(testing::Message() << "state " << c.state << " disc " << disc);
      EXPECT_EQ(DiscTitle(*deck, kTextFirst, disc), c.title1);
      EXPECT_EQ(DiscTitle(*deck, kTextSecond, disc), c.title2);
      EXPECT_EQ(DiscTitle(*deck, 7, disc), c.title1);  // titles: any nonzero flag is the first
      EXPECT_EQ(DiscArtist(*deck, kTextFirst, disc), c.artist1);
      EXPECT_EQ(DiscArtist(*deck, 7, disc), c.artist2);  // artists: only 1 is the first
      EXPECT_EQ(TrackTitle(*deck, kTextFirst, 2, disc), c.state == discstate::kLoaded ? "Two" : "");
    }
  }
  deck->Put(1, discstate::kLoaded, {1, 3, 0, 40, 12, 0}, discA);

  // Without a current disc, and for slots outside 1-5: empty.
  deck->SetCurrent(0, 0);
  EXPECT_EQ(DiscTitle(*deck, kTextFirst, 0), "");
  EXPECT_EQ(DiscTitle(*deck, kTextFirst, 6), "");
  deck->SetCurrent(1, 2);

  // Without a database the disc title still tells the state; artists and
  // tracks are empty whatever the state.
  TestDeck bare(nullptr);
  bare.Put(1, discstate::kTrayOpen, {}, -1);
  bare.Put(2, discstate::kLoaded, {1, 3, 0, 0, 0, 0}, discA);
  EXPECT_EQ(DiscTitle(bare, kTextFirst, 1), "-Tray Open-");
  EXPECT_EQ(DiscArtist(bare, kTextFirst, 1), "");
  EXPECT_EQ(DiscTitle(bare, kTextFirst, 2), "");
  EXPECT_EQ(TrackTitle(bare, kTextFirst, 1, 2), "");

  // The MD deck supplies the disc titles it holds.
  TestDeck md(&db, deckkind::kMdDeck);
  md.Put(1, discstate::kLoaded, {1, 3, 0, 0, 0, 0}, discA);
  md.live = true;
  EXPECT_EQ(DiscTitle(md, kTextFirst, 1), "live title");
  EXPECT_EQ(DiscTitle(md, kTextSecond, 1), "live title 2");
  EXPECT_EQ(DiscArtist(md, kTextFirst, 1), "Artist A");

  // TitleEquals compares with the current disc's titles.
  EXPECT_EQ(deck->TitleEquals(kTextFirst, 0, "Title A"), 1);
  EXPECT_EQ(deck->TitleEquals(kTextSecond, 0, "Title A"), 0);
  EXPECT_EQ(deck->TitleEquals(kTextSecond, 1, "Artist A2"), 1);
  EXPECT_EQ(deck->TitleEquals(kTextFirst, 4, "Three"), 1);
  EXPECT_EQ(deck->TitleEquals(kTextFirst, 4, "Two"), 0);
}

TEST_F(DiscDeckTest, TrackTextsStayWithinTheLoadedDisc) {
  std::string s;
  struct Case {
    const char* what;
    int variant, track, disc;
    std::string title, artist;
  };
  const Case cases[] = {
      {"first variant", kTextFirst, 1, 1, "One", ""},
      {"second variant", kTextSecond, 1, 1, "One2", ""},
      {"track artist", kTextFirst, 2, 0, "Two", "Singer"},
      {"artist of the second variant", kTextSecond, 2, 0, "Two2", ""},
      {"track 0", kTextFirst, 0, 1, "", ""},
      {"beyond the record's tracks", kTextFirst, 4, 1, "", ""},
      {"slot outside 1-5", kTextFirst, 1, 6, "", ""},
  };
  for (const Case& c : cases) {
    deck->GetTrackTitle(c.variant, c.track, &s, c.disc);
    EXPECT_EQ(s, c.title) << c.what;
    deck->GetTrackArtist(c.variant, c.track, &s, c.disc);
    EXPECT_EQ(s, c.artist) << c.what;
  }
  // A loaded slot without a record reads nothing, not the database's current record.
  db.SetCurrent(discA);
  deck->Put(3, discstate::kLoaded, {1, 3, 0, 0, 0, 0}, -1);
  deck->GetTrackTitle(kTextFirst, 1, &s, 3);
  EXPECT_EQ(s, "");
  EXPECT_EQ(DiscTitle(*deck, kTextFirst, 3), "");

  // Times and recording modes from the slot's record.
  int mode = -1;
  EXPECT_EQ(deck->GetTrackTime(1, 3), 180);
  EXPECT_EQ(deck->GetTrackTime(0, 0), 120);  // current disc and track
  EXPECT_EQ(deck->GetTrackTimeAndMode(1, 1, &mode), 60);
  EXPECT_EQ(mode, 3);  // flags 0: recording-mode code 3
  EXPECT_EQ(deck->GetTrackTime(3, 1), 0);
  TestDeck bare(nullptr);
  EXPECT_EQ(bare.GetTrackTime(1, 1), -1);
  EXPECT_EQ(bare.GetTrackTimeAndMode(1, 1, &mode), -1);
  EXPECT_EQ(mode, 0);
}

TEST_F(DiscDeckTest, SettersWriteTheChosenVariantOrRefuse) {
  std::string s;
  struct Case {
    const char* what;
    int result;
    std::function<int()> set;
  };
  const Case cases[] = {
      {"disc title, first", 0, [&] { return deck->SetDiscTitle(kTextFirst, "New A", 1); }},
      {"disc title, second", 0, [&] { return deck->SetDiscTitle(5, "New A2", 0); }},
      {"disc artist, second", 0, [&] { return deck->SetDiscArtist(kTextSecond, "Who2", 1); }},
      {"track title", 0, [&] { return deck->SetTrackTitle(kTextFirst, 3, "Tres", 1); }},
      {"track title, second", 0, [&] { return deck->SetTrackTitle(kTextSecond, 3, "Tres2", 1); }},
      {"track artist", 0, [&] { return deck->SetTrackArtist(kTextFirst, 1, "Voice", 0); }},
      {"track artist, second: nothing", 0, [&] { return deck->SetTrackArtist(kTextSecond, 3, "X", 1); }},
      {"below the first track", deckres::kTrackNotFound, [&] { return deck->SetTrackTitle(kTextFirst, 1, "X", 2); }},
      {"track 0", deckres::kTrackNotFound, [&] { return deck->SetTrackTitle(kTextFirst, 0, "X", 1); }},
      {"beyond the disc: nothing", 0, [&] { return deck->SetTrackTitle(kTextFirst, 4, "X", 1); }},
      {"slot outside 1-5: nothing", 0, [&] { return deck->SetDiscTitle(kTextFirst, "X", 6); }},
  };
  for (const Case& c : cases) EXPECT_EQ(c.set(), c.result) << c.what;

  std::string t1, t2;
  db.GetTitles(discA, t1, t2);
  EXPECT_EQ(t1, "New A");
  EXPECT_EQ(t2, "New A2");
  EXPECT_EQ(db.GetArtist(discA, 1), "Who2");
  EXPECT_EQ(db.GetArtist(discA, 0), "Artist A");
  db.GetTrackTitles(discA, 3, t1, t2);
  EXPECT_EQ(t1, "Tres");
  EXPECT_EQ(t2, "Tres2");
  EXPECT_EQ(db.GetTrackArtist(discA, 1, 0), "Voice");
  EXPECT_EQ(db.GetTrackArtist(discA, 3, 1), "");
  db.GetTrackTitles(discB, 1, t1, t2);
  EXPECT_EQ(t1, "-");

  // A slot that is not loaded, or loaded without a record, is not written.
  db.SetCurrent(discA);
  for (int state : {discstate::kTrayOpen, discstate::kNotLoaded, discstate::kNoDisc}) {
    deck->Put(2, state, {2, 4, 0, 30, 0, 0}, discB);
    EXPECT_EQ(deck->SetDiscTitle(kTextFirst, "Lost", 2), 0) << state;
  }
  deck->Put(3, discstate::kLoaded, {1, 3, 0, 0, 0, 0}, -1);
  EXPECT_EQ(deck->SetDiscTitle(kTextFirst, "Lost", 3), 0);
  EXPECT_EQ(deck->SetTrackTitle(kTextFirst, 1, "Lost", 3), 0);
  db.GetTitles(discB, t1, t2);
  EXPECT_EQ(t1, "Title B");
  db.GetTitles(discA, t1, t2);
  EXPECT_EQ(t1, "New A");

  // Without a database every setter gives -8003.
  TestDeck bare(nullptr);
  bare.Put(1, discstate::kLoaded, {1, 3, 0, 0, 0, 0}, discA);
  EXPECT_EQ(bare.SetDiscTitle(kTextFirst, "X", 1), deckres::kDatabase);
  EXPECT_EQ(bare.SetDiscArtist(kTextFirst, "X", 1), deckres::kDatabase);
  EXPECT_EQ(bare.SetTrackTitle(kTextFirst, 1, "X", 1), deckres::kDatabase);
  EXPECT_EQ(bare.SetTrackArtist(kTextFirst, 1, "X", 1), deckres::kDatabase);
}

TEST_F(DiscDeckTest, PcFilesDeckPassesTheRecordStraightThrough) {
  TestDeck files(&db, deckkind::kPcFiles);
  // No slot is loaded: the disc argument is the record itself.
  EXPECT_EQ(DiscTitle(files, kTextFirst, discB), "Title B");
  EXPECT_EQ(TrackTitle(files, kTextFirst, 3, discB), "Cee");
  EXPECT_EQ(files.SetTrackArtist(kTextFirst, 2, "Band", discB), 0);
  EXPECT_EQ(db.GetTrackArtist(discB, 2, 0), "Band");
  EXPECT_EQ(files.SetDiscTitle(kTextSecond, "Album B2", discB), 0);
  std::string t1, t2;
  db.GetTitles(discB, t1, t2);
  EXPECT_EQ(t2, "Album B2");
  EXPECT_EQ(files.GetDiscRecord(discB, 1), discB);

  const std::string picture = base + "pictures/front.bmp";
  WriteFile(picture, "front");
  EXPECT_EQ(files.SetJacketFile(picture, discB), 0);
  EXPECT_EQ(db.GetJacketFile(discB), "front.bmp");
  std::string path;
  files.GetJacketPath(&path, discB);
  EXPECT_EQ(path, jacket + "front.bmp");

  // Its track flags live in the first array, without a state check.
  files.Put(1, discstate::kNotLoaded, {1, 3, 0, 0, 0, 0}, -1);
  files.SetTrackFlags(2, trackflag::kSelected, discB);
  EXPECT_EQ(files.GetTrackFlags(2, 12345), trackflag::kSelected);
  EXPECT_EQ(files.GetTrackCount(discB), 3);
}

TEST_F(DiscDeckTest, TrackFlagsMarksCursorAndSelection) {
  // Disc B: track 1 is not on the disc.
  EXPECT_EQ(deck->GetTrackFlags(1, 2), trackflag::kNotOnDisc);
  deck->SetTrackFlags(1, trackflag::kSelected, 2);
  EXPECT_EQ(deck->GetTrackFlags(1, 2), trackflag::kNotOnDisc);
  EXPECT_EQ(deck->GetTrackFlags(0, 2), 0);
  EXPECT_EQ(deck->GetTrackFlags(5, 2), 0);  // beyond the array
  deck->SetTrackFlags(5, trackflag::kSelected, 2);

  // Selection: ascending, only tracks of the disc.
  deck->SetTrackFlags(3, trackflag::kSelected, 2);
  deck->SetTrackFlags(2, trackflag::kSelected | trackflag::kMark, 2);
  std::vector<int> selected;
  EXPECT_EQ(deck->GetSelectedTracks(&selected, 2), 2);
  EXPECT_EQ(selected, (std::vector<int>{2, 3}));
  // The base counts last - first + 1 tracks: 1 to 3 are looked at.
  EXPECT_EQ(deck->GetTrackCount(2), 3);

  // The mark moves from track to track and keeps the selection bit.
  deck->MarkTracks(2, 1, 1);
  deck->MarkTracks(3, 1, 1);
  EXPECT_EQ(deck->GetTrackFlags(2, 1), 0);
  EXPECT_EQ(deck->GetTrackFlags(3, 1), trackflag::kMark);
  EXPECT_EQ(deck->MarkedTrack(), 3);
  // The cursor replaces the mark bits of the marked track.
  deck->SetTrackFlags(1, trackflag::kSelected, 1);
  deck->SetCursorTrack(1, 1, 1);
  EXPECT_EQ(deck->GetTrackFlags(3, 1), 0);
  EXPECT_EQ(deck->GetTrackFlags(1, 1), trackflag::kSelected | trackflag::kCursor);
  // Off with track 0: the remembered track.
  deck->SetCursorTrack(0, 0, 1);
  EXPECT_EQ(deck->GetTrackFlags(1, 1), trackflag::kSelected);
  EXPECT_EQ(deck->MarkedTrack(), 0);
  // MarkTracks off with track 0 clears every track's mark bits.
  deck->SetTrackFlags(1, trackflag::kMark, 1);
  deck->SetTrackFlags(2, trackflag::kCursor | trackflag::kSelected, 1);
  deck->SetTrackFlags(3, trackflag::kMarkLow, 1);
  deck->MarkTracks(0, 0, 1);
  EXPECT_EQ(deck->GetTrackFlags(1, 1), 0);
  EXPECT_EQ(deck->GetTrackFlags(2, 1), trackflag::kSelected);
  EXPECT_EQ(deck->GetTrackFlags(3, 1), 0);

  // A slot that is not loaded has no words.
  deck->Put(1, discstate::kNotLoaded, {1, 3, 0, 40, 12, 0}, discA);
  deck->SetTrackFlags(1, trackflag::kSelected, 1);
  EXPECT_EQ(deck->GetTrackFlags(1, 1), 0);
  EXPECT_EQ(deck->GetTrackCount(1), 0);

  // Selection mode.
  EXPECT_EQ(deck->SetSelectModeBit(selectbit::kSourceWindow, 1), selectbit::kSourceWindow);
  EXPECT_EQ(deck->SetSelectModeBit(selectbit::kDubbingWindow, 1), selectbit::kSourceWindow | selectbit::kDubbingWindow);
  EXPECT_EQ(deck->SetSelectModeBit(selectbit::kSourceWindow | selectbit::kDubbingWindow, 0), 0);
  EXPECT_EQ(deck->SetSelectMode(1), 1);
}

TEST_F(DiscDeckTest, KnownDiscsRecordsAndUrls) {
  // A slot whose key is in the database is loaded from its record.
  TestDeck fresh(&db);
  fresh.SetCurrent(3, 0);
  fresh.Put(3, discstate::kNotLoaded, {2, 4, 0, 30, 0, 0}, -1, 0);
  EXPECT_EQ(fresh.GetDiscRecord(3, 0), deckres::kNotLoaded);
  db.SetCurrent(discA);
  EXPECT_EQ(fresh.LoadKnownDisc(3), discB);
  EXPECT_EQ(fresh.GetDiscState(3), discstate::kLoaded);
  EXPECT_EQ(fresh.GetDiscRecord(3, 1), discB);
  EXPECT_EQ(db.GetCurrentRecord(), discB);  // the current disc's record
  EXPECT_EQ(fresh.GetTrackFlags(1, 3), trackflag::kNotOnDisc);
  EXPECT_EQ(fresh.GetTrackFlags(2, 3), 0);
  EXPECT_EQ(fresh.IsKnownRecord(discB), 1);
  EXPECT_EQ(fresh.IsKnownRecord(discA), 0);
  EXPECT_EQ(fresh.IsKnownRecord(-1), 0);
  fresh.Put(4, discstate::kNotLoaded, {1, 9, 0, 0, 0, 0}, -1, 0);
  EXPECT_EQ(fresh.LoadKnownDisc(4), -1);
  EXPECT_EQ(fresh.GetDiscState(4), discstate::kNotLoaded);

  // GetDiscRecord: loaded and complete, and with flag 1 not blank.
  deck->Put(3, discstate::kLoaded, {1, 3, 0, 0, 0, 0}, discA, 0);
  EXPECT_EQ(deck->GetDiscRecord(3, 0), deckres::kNotLoaded);
  deck->Put(3, discstate::kLoaded, {0, 0, 0, 0, 0, 0}, discA);
  EXPECT_EQ(deck->GetDiscRecord(3, 0), discA);
  EXPECT_EQ(deck->GetDiscRecord(3, 1), deckres::kBlankDisc);
  EXPECT_EQ(deck->GetDiscRecord(1, 1), discA);

  // URLs of the disc and of a track.
  std::string url;
  deck->GetUrl(&url, 0);
  EXPECT_EQ(url, "http://a.example/");
  deck->GetUrl(&url, 3);  // blank disc
  EXPECT_EQ(url, "");
  ASSERT_EQ(db.SetUrl(db.FindTrack(discA, 2), "http://a.example/two"), 0);
  EXPECT_EQ(deck->FindTrackRecord(0, 0), db.FindTrack(discA, 2));  // current disc and track
  deck->GetTrackUrl(&url, 1, 2);
  EXPECT_EQ(url, "http://a.example/two");
  EXPECT_EQ(deck->FindTrackRecord(6, 1), -1);
  deck->Put(5, discstate::kLoaded, {1, 3, 0, 0, 0, 0}, -1);
  EXPECT_EQ(deck->FindTrackRecord(5, 1), -1);  // no record: not the database's current one
  deck->GetTrackUrl(&url, 5, 1);
  EXPECT_EQ(url, "");
}

TEST_F(DiscDeckTest, JacketPicturesAreCopiedUnderNamesOfTheirOwn) {
  const std::string coverOne = base + "pictures/cover.bmp";
  const std::string coverTwo = base + "other/cover.bmp";
  WriteFile(coverOne, "picture one");
  WriteFile(coverTwo, "picture two");

  EXPECT_EQ(deck->SetJacketFile(coverOne, 1), 0);
  EXPECT_EQ(db.GetJacketFile(discA), "cover.bmp");
  EXPECT_EQ(Jacket(1), jacket + "cover.bmp");
  EXPECT_EQ(ReadFile(jacket + "cover.bmp"), "picture one");

  // Another picture of the same name does not replace disc A's.
  EXPECT_EQ(deck->SetJacketFile(coverTwo, 2), 0);
  EXPECT_EQ(db.GetJacketFile(discB), "cover (2).bmp");
  EXPECT_EQ(ReadFile(jacket + "cover.bmp"), "picture one");
  EXPECT_EQ(ReadFile(Jacket(2)), "picture two");

  // The same picture again is the file that is there.
  EXPECT_EQ(deck->SetJacketFile2(coverOne, 2), 0);
  EXPECT_EQ(db.GetJacketFile2(discB), "cover.bmp");
  EXPECT_EQ(Jacket(2, 2), jacket + "cover.bmp");
  EXPECT_EQ(FilesIn(jacket), 2);

  // A picture in the jacket folder is taken by its name.
  EXPECT_EQ(deck->SetJacketFile(jacket + "cover (2).bmp", 1), 0);
  EXPECT_EQ(db.GetJacketFile(discA), "cover (2).bmp");
  EXPECT_EQ(deck->SetJacketFile(base + "Jacket/../Jacket/cover.bmp", 1), 0);
  EXPECT_EQ(db.GetJacketFile(discA), "cover.bmp");
  EXPECT_EQ(FilesIn(jacket), 2);

  // A name longer than the record's field gets a copy whose name fits.
  const std::string longName = std::string(200, 'n') + ".bmp";
  WriteFile(base + "pictures/" + longName, "long");
  EXPECT_EQ(deck->SetJacketFile2(base + "pictures/" + longName, 1), 0);
  const std::string stored = db.GetJacketFile2(discA);
  EXPECT_EQ(stored.size(), dbfmt::kJacketWidth);
  EXPECT_EQ(stored.substr(stored.size() - 4), ".bmp");
  EXPECT_EQ(ReadFile(Jacket(1, 2)), "long");

  // Failures leave the record as it was.
  struct Failure {
    const char* what;
    std::string path;
    int disc, result;
  };
  deck->Put(3, discstate::kNotLoaded, {}, -1);
  const Failure failures[] = {
      {"missing file", base + "pictures/none.bmp", 1, deckres::kJacketCopy},
      {"a folder", base + "pictures/", 1, deckres::kJacketCopy},
      {"a folder by name", base + "pictures", 1, deckres::kJacketCopy},
      {"disc not loaded", coverOne, 3, deckres::kNotLoaded},
  };
  for (const Failure& f : failures) EXPECT_EQ(deck->SetJacketFile(f.path, f.disc), f.result) << f.what;
  EXPECT_EQ(db.GetJacketFile(discA), "cover.bmp");
  EXPECT_EQ(FilesIn(jacket), 3);

  EXPECT_EQ(deck->ClearJacketFiles(1), 0);
  EXPECT_EQ(Jacket(1), "");
  EXPECT_EQ(Jacket(1, 2), "");
  EXPECT_EQ(deck->ClearJacketFiles(3), deckres::kNotLoaded);

  TestDeck bare(nullptr);
  bare.Put(1, discstate::kLoaded, {1, 3, 0, 0, 0, 0}, discA);
  EXPECT_EQ(bare.SetJacketFile(coverOne, 1), deckres::kDatabase);
  EXPECT_EQ(bare.SetJacketFile2(coverOne, 1), deckres::kDatabase);
  EXPECT_EQ(bare.ClearJacketFiles(1), deckres::kDatabase);
}

TEST_F(DiscDeckTest, JacketNamesFromRecordsStayInsideTheFolder) {
  struct Case {
    std::string stored, path;
  };
  const Case cases[] = {
      {"front.bmp", jacket + "front.bmp"},
      {"sub/front.bmp", jacket + "sub/front.bmp"},
      {"../profile", ""},
      {"sub/../../x.bmp", ""},
      {"/etc/passwd", ""},
      {"C:\\Pictures\\x.bmp", ""},
      {"..\\x.bmp", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(db.SetJacketFile(discA, c.stored), 0);
    ASSERT_EQ(db.SetJacketFile2(discA, c.stored), 0);
    EXPECT_EQ(Jacket(1), c.path) << c.stored;
    EXPECT_EQ(Jacket(1, 2), c.path) << c.stored;
  }
  // Only a loaded slot with a record has pictures.
  ASSERT_EQ(db.SetJacketFile(discA, "front.bmp"), 0);
  deck->Put(1, discstate::kTrayOpen, {1, 3, 0, 40, 12, 0}, discA);
  EXPECT_EQ(Jacket(1), "");

  // Without a jacket folder nothing is copied or found.
  ASSERT_TRUE(plat::WriteProfileString("K704VT\\MainBar", "JacketPath", nullptr));
  TestDeck noFolder(&db);
  noFolder.Put(1, discstate::kLoaded, {1, 3, 0, 40, 12, 0}, discA);
  EXPECT_EQ(noFolder.GetJacketFolder(), "");
  std::string path;
  noFolder.GetJacketPath(&path, 1);
  EXPECT_EQ(path, "");
  WriteFile(base + "pictures/x.bmp", "x");
  EXPECT_EQ(noFolder.SetJacketFile(base + "pictures/x.bmp", 1), deckres::kJacketCopy);
}

// ---------------------------------------------------------------------------
// Requests on a scripted changer.

TEST(DiscDeckLink, TransportRequestsAndRefusedArguments) {
  unittest::FastClock fast;
  unittest::ScriptedUnits units([](const Bytes& r) -> unittest::ScriptedUnits::Answer {
    if (r.size() == 3 && r[0] == 0x90 && r[1] == 0x28) return {true, 0x51, {r[2], 0, 1, 2}};
    return {};
  });
  ASSERT_TRUE(units.ok());
  CCommDriver driver;
  ASSERT_EQ(driver.Connect(1), 0);
  unittest::MarkAnswered(driver, {0x98});
  TestDeck deck(nullptr, deckkind::kCdChanger, &driver);
  deck.Put(2, discstate::kLoaded, {2, 5, 0, 40, 10, 0}, -1);
  deck.Put(3, discstate::kNoDisc, {}, -1);
  deck.SetCurrent(2, 3);

  // Refused: nothing is sent and the disc argument comes back.
  EXPECT_EQ(deck.PlayDisc(6, 1), 6);
  EXPECT_EQ(deck.PlayDisc(-1, 1), -1);
  EXPECT_EQ(deck.PlayDisc(3, 1), 3);        // no disc in the slot
  EXPECT_EQ(deck.PlayDisc(2, 1), 2);        // below the first track
  EXPECT_EQ(deck.PlayTracks(2, 3, 1, 4), 2);
  EXPECT_EQ(deck.PauseAt(0, 1), 2);         // the current disc, below its first track
  EXPECT_EQ(deck.PauseTracks(2, 1, 2, 3), 2);

  // Sent.
  EXPECT_EQ(deck.PlayDisc(2, 0), 0);
  EXPECT_EQ(deck.PlayDisc(2, 4), 0);
  EXPECT_EQ(deck.PauseAt(0, 3), 0);
  deck.MarkTracks(3, 1, 0);
  EXPECT_EQ(deck.GetTrackFlags(3, 2), trackflag::kMark);
  EXPECT_EQ(deck.Stop(), 0);
  EXPECT_EQ(deck.GetTrackFlags(3, 2), 0);  // Stop forgets the mark
  EXPECT_EQ(deck.MarkedTrack(), 0);
  EXPECT_EQ(deck.SendC0Sequence(), 0);
  EXPECT_EQ(deck.Eject(0), 0);
  EXPECT_EQ(deck.SetTimeMode(2), 0);  // waits for the time report
  EXPECT_EQ(deck.GetTimeMode(), 2);
  const std::vector<Bytes> expected = {
      {0x90, 0x50, 0, 2, 0, 0, 0}, {0x90, 0x50, 0, 2, 4, 0, 0}, {0x90, 0x50, 0, 2, 3, 0, 1}, {0x90, 0x01},
      {0x90, 0xC0, 19},            {0x90, 0xC0, 0},             {0x90, 0x54, 0, 2},          {0x90, 0x28, 2},
  };
  EXPECT_EQ(units.Requests(), expected);

  // An empty current slot asks for no time.
  deck.SetCurrent(3, 0);
  EXPECT_EQ(deck.SetTimeMode(1), 0);
  EXPECT_EQ(deck.GetTimeMode(), 2);
  EXPECT_EQ(deck.Play(), 0);
  ASSERT_TRUE(unittest::WaitUntil([&] { return units.Requests().size() == expected.size() + 1; }));
  EXPECT_EQ(units.Requests().back(), (Bytes{0x90, 0x00}));
  driver.Disconnect();

  // A deck without a command object refuses every request.
  struct LinkLess : CDiscDeck {
    LinkLess() = default;
  } hd;
  EXPECT_EQ(hd.GetUnitAddress(), 0);
  EXPECT_EQ(hd.Play(), lres::kCannotExecute);
  EXPECT_EQ(hd.GetDiscState(1), discstate::kNotLoaded);
  EXPECT_EQ(hd.GetJacketFolder(), "");
}

// ---------------------------------------------------------------------------

TEST(DiscDeckWait, WaitPumpingDispatchesUntilTheTimeHasPassed) {
  plat::FakeClock clock;
  clock.SetAutoAdvance(true);
  plat::ScopedClock scoped(clock);
  struct HookGuard {
    ~HookGuard() { plat::SetPumpHook(nullptr); }
  } guard;

  int turns = 0;
  plat::SetPumpHook([&](std::chrono::milliseconds) {
    ++turns;
    return true;
  });
  std::uint64_t start = clock.NowMs();
  CDiscDeck::WaitPumping(500);
  EXPECT_GE(clock.NowMs() - start, 500u);
  EXPECT_GE(turns, 1);

  // A pump that reports the application ending is not spun: the rest of
  // the time is slept.
  turns = 0;
  plat::SetPumpHook([&](std::chrono::milliseconds) {
    ++turns;
    return false;
  });
  start = clock.NowMs();
  CDiscDeck::WaitPumping(300);
  EXPECT_GE(clock.NowMs() - start, 300u);
  EXPECT_LE(turns, 2);

  start = clock.NowMs();
  CDiscDeck::WaitPumping(0);
  EXPECT_EQ(clock.NowMs(), start);
}

}  // namespace
