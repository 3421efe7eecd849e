// The CD changer model against the simulated stereo (and a scripted changer
// for what the simulator does not build): the five slots, unreadable discs,
// texts in several pieces, default names, the status through play, pause,
// stop and tray, play modes, the reload and the CD-information lookup.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/codepage.h"
#include "platform/core/whole_file.h"
#include "tests/discdb/test_support.h"
#include "platform/core/pump.h"
#include "tests/units/changer_test_util.h"
#include "units/update_hint.h"

using changertest::ChangerRig;
using changertest::FullHint;
using changertest::ParseProfile;

namespace {

constexpr int kCdCategory = hint::kCategoryCdChanger;

const char kHeader[] =
    "model HXR-K704VT\nunits main cd md-a tuner timer\ninfo main 15 05 00 00 00 00 08 00 00 00\nfunction cd\n";

class CdDeckTest : public ::testing::Test {
 protected:
  // Starts the stereo with a profile (a built-in name or a text) and loads
  // the CD changer.
  void Start(const std::string& profile) {
    const auto named = sim::Profile::Find(profile);
    ASSERT_TRUE(r.Start(named ? *named : ParseProfile(profile)));
    deck = &r.MakeCd();
    ASSERT_EQ(deck->Load(), 0);
    r.Settle();
  }
  std::string DiscTitle(int disc, int variant = kTextFirst) {
    std::string t;
    deck->GetDiscTitle(variant, &t, disc);
    return t;
  }
  std::string TrackTitle(int disc, int track, int variant = kTextFirst) {
    std::string t;
    deck->GetTrackTitle(variant, track, &t, disc);
    return t;
  }
  std::string Artist(int disc, int variant = kTextFirst) {
    std::string t;
    deck->GetDiscArtist(variant, &t, disc);
    return t;
  }

  unittest::FastClock fast;
  ChangerRig r;
  CCdDeck* deck = nullptr;
};

// ---------------------------------------------------------------------------
// Load

TEST_F(CdDeckTest, LoadReadsTheCurrentDiscAndMarksTheFiveSlots) {
  Start("k704vt");
  EXPECT_EQ(deck->GetDiscSlotCount(), 5);
  const int states[5] = {discstate::kLoaded, discstate::kNotLoaded, discstate::kNoDisc, discstate::kNotLoaded,
                         discstate::kNotLoaded};
  const int present[5] = {1, 1, 0, 1, 1};
  for (int d = 1; d <= 5; ++d) {
    EXPECT_EQ(deck->GetDiscState(d), states[d - 1]) << d;
    EXPECT_EQ(deck->IsDiscPresent(d), present[d - 1]) << d;
  }
  EXPECT_EQ(deck->GetCurrentDisc(), 1);
  EXPECT_EQ(deck->CurrentPlayState(), PlayState::kStop);

  // The current disc with its English texts and times.
  EXPECT_EQ(DiscTitle(1), "Salt Air Sketches");
  EXPECT_EQ(Artist(1), "Quiet Tide Ensemble");
  EXPECT_EQ(TrackTitle(1, 3), "Rope and Canvas");
  EXPECT_EQ(deck->GetTrackCount(1), 6);
  EXPECT_EQ(deck->GetTrackTime(1, 1), 4 * 60 + 12);
  EXPECT_EQ(deck->GetDiscTime(1, 0), 27 * 60 + 58);
  EXPECT_EQ(deck->HasDiscText(1), 1);
  const int record = deck->GetDiscRecord(1, 1);
  ASSERT_GE(record, 0);
  EXPECT_EQ(deck->FindDiscRecord(1), record);
  EXPECT_TRUE(r.log.Has({hint::kCategoryAll, changerhint::kRecordWritten, record, 0, 0, 0}));
  EXPECT_TRUE(r.log.Has({kCdCategory, changerhint::kPlayState, PlayStateByte(PlayState::kStop), 0, 0, 0}));

  // The other slots show their state.
  EXPECT_EQ(DiscTitle(2), "-Unloaded Disc-");
  EXPECT_EQ(DiscTitle(3), "-No Disc-");
  EXPECT_EQ(deck->GetTrackCount(2), 0);

  // The reports were switched on; a second model finds the disc in the
  // database without asking for its texts, and the first one switches the
  // reports off when it goes.
  EXPECT_TRUE(r.rig->ReceivedFrame("0400609025"));
  r.rig->ClearTrace();
  CCdDeck again(unit::kCdChanger, &r.rig->driver, &r.doc, r.unit.get(), &r.db);
  ASSERT_EQ(again.Load(), 0);
  EXPECT_EQ(again.GetDiscRecord(1, 1), record);
  EXPECT_EQ(r.rig->CountReceived("0C00609048"), 0);
  r.cd.reset();
  EXPECT_TRUE(r.rig->ReceivedFrame("0400609026"));
}

// What the source windows ask of a changer about its slots: the disc
// mask follows the table, titles can be written only to the loaded disc
// with its record, readiness and recordability stay unknown.
TEST_F(CdDeckTest, SlotQueriesOfTheSourceWindows) {
  Start("k704vt");
  const int mask[5] = {1, 1, 0, 1, 1};
  for (int d = 1; d <= 5; ++d) {
    EXPECT_EQ(deck->GetDiscMaskBit(d), mask[d - 1]) << d;
    EXPECT_EQ(deck->CanWriteTitles(d), d == 1 ? 1 : 0) << d;
    EXPECT_EQ(deck->IsDiscReady(d), -1) << d;
    EXPECT_EQ(deck->IsDiscRecordable(d), -1) << d;
  }
  EXPECT_EQ(deck->CanWriteTitles(0), 1);
  EXPECT_EQ(deck->IsHighSpeedCapable(), 1);  // the third capability byte has no 0x80

  deck->Eject(0);
  ASSERT_TRUE(r.RouteUntil([&] { return deck->GetDiscState(1) == discstate::kTrayOpen; }));
  EXPECT_EQ(deck->CanWriteTitles(0), 0);
}

TEST_F(CdDeckTest, DiscWithoutTextsGetsNumberedNames) {
  Start("k704vt");
  r.log.hints.clear();
  ASSERT_EQ(deck->PlayDisc(4, 1), 0);
  ASSERT_TRUE(r.RouteUntil([&] { return deck->GetDiscState(4) == discstate::kLoaded && deck->GetCurrentTrack() == 1; }));
  EXPECT_EQ(deck->GetCurrentDisc(), 4);
  EXPECT_EQ(DiscTitle(4), "disc4");
  EXPECT_EQ(Artist(4), "");
  EXPECT_EQ(TrackTitle(4, 1), "track1");
  EXPECT_EQ(TrackTitle(4, 8), "track8");
  EXPECT_EQ(deck->GetTrackCount(4), 8);
  EXPECT_EQ(deck->GetTrackTime(4, 8), 5 * 60 + 21);
  EXPECT_EQ(deck->HasDiscText(4), 1);  // the numbered names come from the changer's source byte
  EXPECT_TRUE(r.log.Has({kCdCategory, changerhint::kDiscChanging, 4, 0, 0, 0}));
  EXPECT_TRUE(r.log.Has({kCdCategory, changerhint::kDiscStates, 4, 0, 0, 0}));
  EXPECT_TRUE(r.log.Has({kCdCategory, changerhint::kTrack, 4, 1, 0, 0}));
  EXPECT_EQ(deck->GetTrackFlags(1, 4), trackflag::kMark);
  // The disc that played before keeps its record and loses its mark.
  EXPECT_EQ(deck->GetDiscState(1), discstate::kLoaded);
}

TEST_F(CdDeckTest, UnreadableDiscIsNotLoadedAndGetsNoRecord) {
  Start(std::string(kHeader) + "cd 1 unreadable\ncd 2\n  title Second\n  track 3:00 One\n");
  EXPECT_EQ(deck->GetCurrentDisc(), 1);
  EXPECT_EQ(deck->GetDiscState(1), discstate::kNotLoaded);
  EXPECT_EQ(deck->IsDiscPresent(1), 1);
  EXPECT_EQ(DiscTitle(1), "-Unloaded Disc-");
  EXPECT_EQ(deck->GetTrackCount(1), 0);
  EXPECT_EQ(deck->FindDiscRecord(1), -1);
  EXPECT_EQ(deck->GetDiscRecord(1, 0), deckres::kNotLoaded);
  EXPECT_EQ(r.db.GetLiveCount(), 0);

  // The changer refuses to play it; the readable disc loads when it plays.
  deck->PlayDisc(2, 1);
  ASSERT_TRUE(r.RouteUntil([&] { return deck->GetDiscState(2) == discstate::kLoaded; }));
  EXPECT_EQ(DiscTitle(2), "Second");
  EXPECT_EQ(r.db.GetLiveCount(), 2);  // the disc and its track
}

// On a full disk the database takes no new record: a disc read from the
// changer still shows its title, tracks and times, is not writable (there
// is no record to write to), and the failed write is told once, as a failed
// save; once the disk has room a disc read is stored again.
TEST_F(CdDeckTest, ADiscTheFullDatabaseCannotTakeShowsWhatWasReadAndIsToldOnce) {
  ASSERT_TRUE(r.Start(*sim::Profile::Find("k704vt")));
  dbtest::CFaultyFileSystem disk;
  CDiscDatabase full(&disk);
  const std::string path = r.path + ".full";
  std::remove(path.c_str());
  ASSERT_EQ(full.Create(path, dbfmt::kFileCd), 0);
  ASSERT_EQ(full.Open(path), 0);
  disk.growBudget = 0;
  std::vector<std::pair<std::string, std::string>> told;
  plat::SetSaveFailureSink([&](const std::string& file, const std::string& why) { told.emplace_back(file, why); });
  r.cd = std::make_unique<CCdDeck>(unit::kCdChanger, &r.rig->driver, &r.doc, r.unit.get(), &full);
  deck = r.cd.get();
  ASSERT_EQ(deck->Load(), 0);
  r.Settle();

  struct Shown {
    int disc;
    const char* title;
    int tracks;
    int lastTrack;
    const char* lastTitle;
    int lastSeconds;
  };
  const Shown discs[] = {{1, "Salt Air Sketches", 6, 6, "Last Ferry Home", 4 * 60 + 47},
                         {4, "disc4", 8, 8, "track8", 5 * 60 + 21}};
  // Disc 1 is read at the start, disc 4 when a window shows it.
  EXPECT_TRUE(deck->ReadUnloadedDisc(4));
  for (const Shown& d : discs) {
    SCOPED_TRACE(d.disc);
    EXPECT_EQ(deck->GetDiscState(d.disc), discstate::kLoaded);
    EXPECT_EQ(DiscTitle(d.disc), d.title);
    EXPECT_EQ(deck->GetTrackCount(d.disc), d.tracks);
    EXPECT_EQ(TrackTitle(d.disc, d.lastTrack), d.lastTitle);
    EXPECT_EQ(deck->GetTrackTime(d.disc, d.lastTrack), d.lastSeconds);
    EXPECT_EQ(deck->CanWriteTitles(d.disc), 0);
    EXPECT_EQ(deck->GetDiscRecord(d.disc, 0), deckres::kNotLoaded);
  }
  // A title typed for such a disc is refused, not dropped unseen.
  EXPECT_EQ(deck->SetTrackTitle(kTextFirst, 8, "Mine", 4), deckres::kDatabase);
  EXPECT_EQ(deck->SetDiscTitle(kTextFirst, "Mine", 4), deckres::kDatabase);
  EXPECT_EQ(TrackTitle(4, 8), "track8");
  EXPECT_EQ(full.GetLiveCount(), 0);
  ASSERT_EQ(told.size(), 1u) << "told once for both discs";
  EXPECT_EQ(told[0].first, path);
  EXPECT_EQ(told[0].second, std::strerror(ENOSPC));

  // Room again: the next disc read is stored and writable.
  disk.growBudget = -1;
  EXPECT_TRUE(deck->ReadUnloadedDisc(2));
  EXPECT_GE(deck->GetDiscRecord(2, 0), 0);
  EXPECT_EQ(deck->CanWriteTitles(2), 1);
  EXPECT_EQ(DiscTitle(2), "Paper Satellites");
  EXPECT_EQ(told.size(), 1u);
  plat::SetSaveFailureSink(nullptr);
  r.cd.reset();
  deck = nullptr;
}

// Either changer holds a disc its full database could not take without a
// record: every text typed for it is refused with the database's word, not
// dropped unseen, and the disc keeps showing what was read.
TEST(ChangerFullDatabase, EitherChangerRefusesTextsForADiscItHoldsWithoutARecord) {
  struct Case {
    const char* name;
    const char* profile;
    bool dvd;
    int disc;  // a CD the changer reads into the full database
    const char* discTitle;
    const char* trackTitle;  // of track 2
  };
  const Case cases[] = {{"cd changer", "k704vt", false, 1, "Salt Air Sketches", "Grey Morning"},
                        {"dvd changer", "k704vt-dvd", true, 2, "Salt Air Sketches", "Grey Morning"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unittest::FastClock fast;
    ChangerRig r;
    ASSERT_TRUE(r.Start(*sim::Profile::Find(c.profile)));
    dbtest::CFaultyFileSystem disk;
    CDiscDatabase full(&disk);
    const std::string path = r.path + ".full";
    std::remove(path.c_str());
    ASSERT_EQ(full.Create(path, dbfmt::kFileCd), 0);
    ASSERT_EQ(full.Open(path), 0);
    disk.growBudget = 0;
    plat::SetSaveFailureSink([](const std::string&, const std::string&) {});
    CDiscDeck* deck = nullptr;
    if (c.dvd) {
      r.dvd = std::make_unique<CDvdDeck>(unit::kDvdChanger, &r.rig->driver, &r.doc, r.unit.get(), &full, nullptr);
      r.dvd->SetMessageBox([](int) { return 1; });
      deck = r.dvd.get();
    } else {
      r.cd = std::make_unique<CCdDeck>(unit::kCdChanger, &r.rig->driver, &r.doc, r.unit.get(), &full);
      deck = r.cd.get();
    }
    ASSERT_EQ(deck->Load(), 0);
    r.Settle();
    if (c.dvd) {
      ASSERT_EQ(deck->PlayDisc(c.disc, 1), 0);
      ASSERT_TRUE(r.RouteUntil([&] {
        return deck->GetCurrentDisc() == c.disc && deck->GetDiscState(c.disc) == discstate::kLoaded;
      }));
      r.Settle();
    }
    ASSERT_EQ(deck->GetDiscState(c.disc), discstate::kLoaded);
    ASSERT_LT(deck->GetDiscRecord(c.disc, 0), 0) << "held without a record";

    EXPECT_EQ(deck->SetDiscTitle(kTextFirst, "Mine", c.disc), deckres::kDatabase);
    EXPECT_EQ(deck->SetDiscArtist(kTextFirst, "Mine", c.disc), deckres::kDatabase);
    EXPECT_EQ(deck->SetTrackTitle(kTextFirst, 2, "Mine", c.disc), deckres::kDatabase);
    EXPECT_EQ(deck->SetTrackArtist(kTextFirst, 2, "Mine", c.disc), deckres::kDatabase);
    std::string text;
    deck->GetDiscTitle(kTextFirst, &text, c.disc);
    EXPECT_EQ(text, c.discTitle);
    deck->GetTrackTitle(kTextFirst, 2, &text, c.disc);
    EXPECT_EQ(text, c.trackTitle);
    EXPECT_EQ(full.GetLiveCount(), 0);
    plat::SetSaveFailureSink(nullptr);
    r.cd.reset();
    r.dvd.reset();
  }
}

TEST_F(CdDeckTest, ADiscWhoseRecordNoLongerAgreesWithItsKeyIsReadAgainWithTheTitlesItHeld) {
  // CD1's record as a case leaves it while the program is off: the next
  // start reads CD1 from the changer and shows it, with the titles the user
  // gave it that the record still held; CD2's record stays as it was.
  struct Case {
    const char* what;
    bool garble;  // tracks 2-4 overwritten; else the last track gone
    const char* track2;
    const char* track5;
  };
  const Case cases[] = {
      {"tracks garbled", true, "Grey Morning", "Mine Five"},
      {"a track short", false, "Mine Two", "Mine Five"},
  };
  ASSERT_TRUE(r.Start(*sim::Profile::Find("k704vt")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    r.cd.reset();
    r.db.Close();
    std::remove(r.path.c_str());
    ASSERT_EQ(r.db.Create(r.path, dbfmt::kFileCd), 0);
    ASSERT_EQ(r.db.Open(r.path), 0);
    deck = &r.MakeCd();
    ASSERT_EQ(deck->Load(), 0);
    ASSERT_TRUE(deck->ReadUnloadedDisc(2));
    const int cd2 = deck->GetDiscRecord(2, 1);
    const int cd1 = deck->GetDiscRecord(1, 1);
    ASSERT_GE(cd1, 0);
    ASSERT_EQ(deck->SetDiscTitle(kTextFirst, "My Own Title", 1), 0);
    for (const auto& [t, title] : {std::pair{1, "Mine One"}, {2, "Mine Two"}, {5, "Mine Five"}})
      ASSERT_EQ(deck->SetTrackTitle(kTextFirst, t, title, 1), 0);
    std::vector<int> tracks;
    for (int t = 1; t <= 6; ++t) tracks.push_back(r.db.FindTrack(cd1, t));
    r.cd.reset();
    if (c.garble) {
      r.db.Close();
      auto bytes = dbtest::ReadFile(r.path);
      for (int t = 2; t <= 4; ++t)
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(dbfmt::RecordOffset(tracks[t - 1])), dbfmt::kRecordSize,
                    0xA5);
      dbtest::WriteFile(r.path, bytes);
      ASSERT_EQ(r.db.Open(r.path), 0);
    } else {
      const std::vector<int> last{6, 0};
      ASSERT_EQ(r.db.DeleteTracks(cd1, last), 0);
    }

    deck = &r.MakeCd();
    ASSERT_EQ(deck->Load(), 0);
    r.Settle();
    EXPECT_EQ(deck->GetDiscState(1), discstate::kLoaded);
    const int fresh = deck->GetDiscRecord(1, 1);
    EXPECT_GE(fresh, 0);
    EXPECT_EQ(deck->CanWriteTitles(1), 1);
    EXPECT_EQ(deck->GetTrackCount(1), 6);
    EXPECT_EQ(DiscTitle(1), "My Own Title");
    EXPECT_EQ(TrackTitle(1, 1), "Mine One");
    EXPECT_EQ(TrackTitle(1, 2), c.track2);
    EXPECT_EQ(TrackTitle(1, 5), c.track5);
    EXPECT_EQ(TrackTitle(1, 6), "Last Ferry Home");
    EXPECT_EQ(deck->FindDiscRecord(1), fresh);
    EXPECT_EQ(deck->GetDiscRecord(2, 1), cd2);
    EXPECT_EQ(DiscTitle(2), "Paper Satellites");
  }
}

TEST_F(CdDeckTest, TextsOfSeveralPiecesAreReadWholeAndFolded) {
  Start(std::string(kHeader) +
        "cd 1\n"
        "  title Café Élan: Variations on a Harbour Theme\n"  // three pieces
        "  artist Sixteen Chars Ok\n"                          // exactly one piece and an empty one
        "  track 3:00 Überfahrt\n"
        "  track 4:00 Short / Guest Player\n");
  EXPECT_EQ(DiscTitle(1), "Cafe Elan: Variations on a Harbour Theme");
  EXPECT_EQ(Artist(1), "Sixteen Chars Ok");
  EXPECT_EQ(TrackTitle(1, 1), "Uberfahrt");
  EXPECT_EQ(TrackTitle(1, 2), "Short");
  EXPECT_EQ(DiscTitle(1, kTextSecond), "");  // English texts only
}

// ---------------------------------------------------------------------------
// Status

TEST_F(CdDeckTest, StatusFollowsPlayPauseStopAndTray) {
  Start("k704vt");
  r.log.hints.clear();

  ASSERT_EQ(deck->Play(), 0);
  ASSERT_TRUE(r.RouteUntil([&] { return deck->CurrentPlayState() == PlayState::kPlay; }));
  EXPECT_EQ(deck->GetCurrentTrack(), 1);
  EXPECT_EQ(deck->GetTrackFlags(1, 1), trackflag::kMark);
  EXPECT_TRUE(r.log.Has({kCdCategory, changerhint::kPlayState, PlayStateByte(PlayState::kPlay), 0, 0, 0}));
  EXPECT_TRUE(r.log.Has({kCdCategory, changerhint::kTrack, 1, 1, 0, 0}));

  r.Play(2);
  ASSERT_TRUE(r.RouteUntil([&] { return deck->GetElapsedSeconds() == 2; }));
  EXPECT_TRUE(r.log.Has({kCdCategory, changerhint::kTime, 0, 0, 0, 2}));
  EXPECT_EQ(deck->GetDiscTime(0, 3), 2);
  EXPECT_EQ(deck->GetDiscTime(0, 4), 4 * 60 + 12 - 2);

  ASSERT_EQ(deck->Pause(), 0);
  ASSERT_TRUE(r.RouteUntil([&] { return deck->CurrentPlayState() == PlayState::kPause; }));
  EXPECT_TRUE(r.log.Has({kCdCategory, changerhint::kPlayState, PlayStateByte(PlayState::kPause), 0, 0, 0}));

  ASSERT_EQ(deck->Stop(), 0);
  ASSERT_TRUE(r.RouteUntil([&] { return deck->CurrentPlayState() == PlayState::kStop; }));
  r.Settle();
  EXPECT_EQ(deck->GetElapsedSeconds(), -1);
  EXPECT_TRUE(r.log.Has({kCdCategory, changerhint::kTime, 0, 0, 0, -1}));
  EXPECT_EQ(deck->GetTrackFlags(1, 1) & trackflag::kMarkBits, 0);
  EXPECT_EQ(deck->GetDiscTime(0, 3), -1);  // no valid time while stopped

  // The tray opens on the current slot ...
  deck->Eject(0);
  ASSERT_TRUE(r.RouteUntil([&] { return deck->GetDiscState(1) == discstate::kTrayOpen; }));
  r.Settle();
  EXPECT_EQ(DiscTitle(1), "-Tray Open-");
  EXPECT_EQ(deck->GetTocKey(1), TocKey{});
  EXPECT_TRUE(r.log.Has({kCdCategory, changerhint::kTrayOpen, 0, 0, 0, 0}));
  EXPECT_TRUE(r.log.Has({kCdCategory, changerhint::kSlotsChanged, 0, 0, 0, 0}));
  EXPECT_EQ(deck->GetDiscState(2), discstate::kNotLoaded);
  EXPECT_EQ(deck->GetDiscState(3), discstate::kNoDisc);

  // ... and closes again: the slot is not loaded until it plays.
  deck->Eject(0);
  ASSERT_TRUE(r.RouteUntil([&] { return deck->CurrentPlayState() == PlayState::kStop; }));
  r.Settle();
  EXPECT_EQ(deck->GetDiscState(1), discstate::kNotLoaded);
  EXPECT_EQ(deck->IsDiscPresent(1), 1);
}

TEST_F(CdDeckTest, PlayModesAndTheContinueOnlyReport) {
  Start("k704vt");
  ASSERT_EQ(deck->SetPlayMode(0, 2), 0);
  EXPECT_TRUE(r.rig->ReceivedFrame("07006090C7020000"));
  EXPECT_EQ(deck->GetPlayMode0(), 2);
  r.Settle();
  EXPECT_EQ(deck->GetPlayMode0(), 2);

  // The changer's own keys switch to shuffle: the user is told that only
  // Continue works while the program runs.
  r.log.hints.clear();
  r.rig->stereo.FrontPanel(unit::kCdChanger, 0xC7, {0x0A});
  ASSERT_TRUE(r.RouteUntil([&] { return deck->GetUnitPlayMode1() == 1; }));
  EXPECT_EQ(deck->GetPlayMode1(), 1);
  EXPECT_TRUE(r.log.Has({hint::kCategoryAll, changerhint::kPlayModeReport, deckres::kContinueOnly, kCdCategory, 0, 0}));

  // While the recording job controls the changer, the change to 1 or 2 is
  // not taken; the change back to 0 is.
  deck->SetJobControl(1);
  r.log.hints.clear();
  r.rig->stereo.FrontPanel(unit::kCdChanger, 0xC7, {0x12});
  ASSERT_TRUE(r.RouteUntil([&] { return deck->GetUnitPlayMode1() == 2; }));
  EXPECT_EQ(deck->GetPlayMode1(), 1);
  EXPECT_EQ(r.log.Count(hint::kCategoryAll, changerhint::kPlayModeReport), 0);
  r.rig->stereo.FrontPanel(unit::kCdChanger, 0xC7, {0x02});
  ASSERT_TRUE(r.RouteUntil([&] { return deck->GetPlayMode1() == 0; }));
  EXPECT_TRUE(r.log.Has({kCdCategory, changerhint::kPlayMode1, 0, 0, 0, 0}));
  deck->SetJobControl(0);

  // StopChanger sends the byte with play mode 1 cleared even when it is 0.
  r.rig->stereo.FrontPanel(unit::kCdChanger, 0xC7, {0x0A});
  ASSERT_TRUE(r.RouteUntil([&] { return deck->GetPlayMode1() == 1; }));
  r.rig->ClearTrace();
  deck->StopChanger();
  EXPECT_TRUE(r.rig->ReceivedFrame("07006090C7020000"));
  EXPECT_EQ(deck->GetPlayMode1(), 0);
}

// ---------------------------------------------------------------------------
// A changer that reports other slot counts (scripted)

struct SlotCountCase {
  int reported;   // slots the changer says it has
  int expected;   // what the model takes
  const char* title;
};

TEST(CdChangerSlots, SlotCountsNeverReachPastTheFiveSlotTables) {
  for (const SlotCountCase c : {SlotCountCase{200, 5, "disc1"}, SlotCountCase{1, 1, "disc"}}) {
    SCOPED_TRACE(c.reported);
    unittest::FastClock fast;
    using unittest::Bytes;
    unittest::ScriptedUnits changer([&](const Bytes& q) -> unittest::ScriptedUnits::Answer {
      if (q[0] != unit::kCdChanger) return {};
      switch (q[1]) {
        case 0x22: return {true, 0x61, {0, static_cast<std::uint8_t>(c.reported), 0, 0, 0, 0, 0}};
        case 0x0F: return {true, 0x70, {0, 1, 0xFF, 0, 16, 0, 0x20, 0, 0, 0}};
        case 0x72: return {true, 0x72, {1, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
        case 0x0E:
          if (q[3] == 1) return {true, 0x71, {0, 1, 1, 1, 2, 0, 5, 0, 0, 0x00, 0x30}};
          return {true, 0x71, {q[2], q[3], 0, 0, 0, 0, 0, 0, 0, 0, 0}};
        case 0x45: return {true, 0x62, {q[2], q[3], q[4], 0, 2, 30}};
        default: return {};
      }
    });
    ASSERT_TRUE(changer.ok());
    CCommDriver driver;
    unittest::ReportQueue reports;
    reports.Attach(driver);
    ASSERT_EQ(driver.Connect(1), 0);
    driver.SetEventMask(0x001);
    driver.SetEventMode(1);
    unittest::TestDocument doc;
    CDiscDatabase db;
    const std::string path = std::string(std::getenv("TAVREL_HOME")) + "/slots" + std::to_string(c.reported) + ".2db";
    ASSERT_EQ(db.Create(path, dbfmt::kFileCd), 0);
    ASSERT_EQ(db.Open(path), 0);
    {
      CCdDeck deck(unit::kCdChanger, &driver, &doc, nullptr, &db);
      ASSERT_EQ(deck.Load(), 0);
      EXPECT_EQ(deck.GetDiscSlotCount(), c.expected);
      std::string title;
      deck.GetDiscTitle(kTextFirst, &title, 1);
      EXPECT_EQ(title, c.title);
      EXPECT_EQ(deck.GetTrackTime(1, 2), 150);
      int tocRequests = 0;
      for (const Bytes& q : changer.Requests()) tocRequests += q[1] == 0x0E ? 1 : 0;
      EXPECT_EQ(tocRequests, c.expected + 1);  // every slot, and slot 1 again while reading it

      // A TOC report for a disc beyond the slots changes nothing.
      std::vector<TocEntry> before;
      for (int d = 1; d <= 5; ++d) before.push_back(deck.GetTocEntry(d));
      const std::uint8_t entry[11] = {0, 9, 1, 1, 3, 0, 9, 0, 0, 0x30, 0x20};
      driver.PostDeviceEvent(0x98, 0x71, entry, 11);
      unittest::ReportQueue::Report rep;
      ASSERT_TRUE(reports.Take(&rep));
      EXPECT_TRUE(deck.OnDeviceEvent(rep.code, rep.param));
      for (int d = 1; d <= 5; ++d) {
        EXPECT_EQ(deck.GetTocEntry(d).disc, before[d - 1].disc) << d;
        EXPECT_EQ(deck.GetTocEntry(d).lastTrack, before[d - 1].lastTrack) << d;
      }
    }
    db.Close();
    driver.Disconnect();
  }
}

// ---------------------------------------------------------------------------
// Reload

TEST_F(CdDeckTest, ReloadKeepsTheOldRecordUntilTheNewOneIsWritten) {
  Start("k704vt");
  const int old = deck->GetDiscRecord(1, 1);
  ASSERT_GE(old, 0);
  ASSERT_EQ(deck->SetDiscTitle(kTextFirst, "My Own Title", 1), 0);
  ASSERT_EQ(deck->SetDiscArtist(kTextSecond, "Second Artist", 1), 0);
  ASSERT_EQ(r.db.SetGenre(old, 12), 0);
  ASSERT_EQ(r.db.SetTrackClip(old, 2, 77), 0);
  const int live = r.db.GetLiveCount();

  // A read that is cut off half-way (the user aborts while the tracks are
  // read) leaves the disc as it was and no half-written record behind.
  r.log.hints.clear();
  r.rig->ClearTrace();
  plat::SetPumpHook([&](std::chrono::milliseconds) {
    if (r.rig->CountReceived("0700609045") > 0) deck->RequestAbort();  // a track's time was asked
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
  });
  deck->Reload();
  plat::SetPumpHook(nullptr);
  ASSERT_TRUE(deck->IsAbortRequested());
  deck->ClearAbort();
  EXPECT_EQ(deck->GetDiscRecord(1, 1), old);
  EXPECT_EQ(DiscTitle(1), "My Own Title");
  EXPECT_EQ(r.db.GetLiveCount(), live);
  EXPECT_TRUE(r.log.Has({hint::kCategoryAll, changerhint::kLongOperation, 1, 0, 0, 0}));
  EXPECT_TRUE(r.log.Has({hint::kCategoryAll, changerhint::kLongOperation, 0, 0, 0, 0}));
  EXPECT_TRUE(r.log.Has({kCdCategory, changerhint::kDiscInfo, 0, 0, 0, 0}));
  EXPECT_EQ(r.doc.waitCursorDepth, 0);

  // A read that finishes replaces the record and keeps what the user added.
  deck->Reload();
  const int fresh = deck->GetDiscRecord(1, 1);
  ASSERT_GE(fresh, 0);
  EXPECT_NE(fresh, old);
  EXPECT_EQ(DiscTitle(1), "Salt Air Sketches");
  EXPECT_EQ(Artist(1, kTextSecond), "Second Artist");
  EXPECT_EQ(r.db.GetGenre(fresh), 12);
  EXPECT_EQ(r.db.GetTrackClip(fresh, 2), 77);
  EXPECT_EQ(r.db.GetLiveCount(), live);  // the old record is gone
  EXPECT_EQ(deck->FindDiscRecord(1), fresh);
}

// ---------------------------------------------------------------------------
// Titles and CD information

TEST_F(CdDeckTest, FirstVariantTitlesRefuseDoubleByteText) {
  plat::SetCodePage(plat::kCodePageJapanese);
  Start("k704vt");
  const std::string wide = plat::FromUtf8("塩の空気");
  EXPECT_EQ(deck->SetDiscTitle(kTextFirst, wide, 1), deckres::kDoubleByteText);
  EXPECT_EQ(deck->SetTrackTitle(kTextFirst, 1, wide, 1), deckres::kDoubleByteText);
  EXPECT_EQ(deck->SetDiscArtist(kTextFirst, wide, 1), deckres::kDoubleByteText);
  EXPECT_EQ(deck->SetTrackArtist(kTextFirst, 1, wide, 1), deckres::kDoubleByteText);
  EXPECT_EQ(deck->SetDiscTitle(kTextSecond, wide, 1), 0);
  EXPECT_EQ(DiscTitle(1, kTextSecond), wide);
  EXPECT_EQ(DiscTitle(1), "Salt Air Sketches");
  plat::SetCodePage(0);
}

TEST_F(CdDeckTest, LookupNeedsStoredOffsetsAndWritesTheAnswer) {
  Start("k704vt");
  auto& cddb = r.cddb;
  // The changer cannot say where its tracks start.
  EXPECT_EQ(deck->PrepareCddbQuery(0, CChangerDeck::kQueryReadOffsets, 1), lres::kCannotExecute);
  EXPECT_EQ(deck->RequestCddbLookup(), lres::kCannotExecute);
  EXPECT_TRUE(cddb.attaches.empty());

  // Offsets stored by another source make a lookup possible.
  const int record = deck->GetDiscRecord(1, 1);
  for (int t = 1; t <= 6; ++t) ASSERT_EQ(r.db.SetTrackOffsets(record, t, 150 + 20000 * (t - 1), 150 + 20000 * t), 0);
  EXPECT_EQ(deck->PrepareCddbQuery(0, CChangerDeck::kQueryStoredOffsets, 3), 0);  // automatic lookup is off
  EXPECT_TRUE(cddb.attaches.empty());
  ASSERT_EQ(deck->RequestCddbLookup(), 0);
  ASSERT_EQ(cddb.requests.size(), 1u);
  const CCddbTocRequest& q = cddb.requests[0];
  EXPECT_EQ(q.firstTrack, 1);
  EXPECT_EQ(q.lastTrack, 6);
  EXPECT_EQ(q.entries[0].start, 150 + 20000 * 6);
  EXPECT_EQ(q.entries[3].track, 3);
  EXPECT_EQ(q.entries[3].start, 150 + 40000);
  EXPECT_EQ(cddb.attached, cddb::kClientCdChanger);

  // Another client's answer is not this deck's.
  cddb.result.language = "English";
  cddb.result.title = "Looked Up";
  deck->ApplyCddbAnswer(appmsg::kCddbResultReady, 0, cddb::kClientDvdChanger);
  EXPECT_EQ(cddb.detaches, 0);
  EXPECT_EQ(DiscTitle(1), "Salt Air Sketches");

  // An English answer goes to the first variants, a Japanese one to the
  // second (track artists have no second variant).
  cddb.result.artist = "Looked Artist";
  cddb.result.trackCount = 2;
  cddb.result.tracks[1] = {1, "First Track", "Track Artist", ""};
  cddb.result.tracks[2] = {2, "Second Track", "", ""};
  cddb.result.genre = "Rock";
  cddb.genres = {{"Rock", 17}};
  r.log.hints.clear();
  deck->ApplyCddbAnswer(appmsg::kCddbResultReady, 0, cddb::kClientCdChanger);
  EXPECT_EQ(DiscTitle(1), "Looked Up");
  EXPECT_EQ(r.db.GetGenre(record), 17) << "the answer's genre is the disc's";
  EXPECT_EQ(Artist(1), "Looked Artist");
  EXPECT_EQ(TrackTitle(1, 2), "Second Track");
  std::string artist;
  deck->GetTrackArtist(kTextFirst, 1, &artist, 1);
  EXPECT_EQ(artist, "Track Artist");
  EXPECT_TRUE(r.log.Has({kCdCategory, changerhint::kSlotsChanged, 0, 0, 0, 0}));
  EXPECT_EQ(cddb.detaches, 1);

  cddb.result.language = "Japanese";
  cddb.result.title = "Second Form";
  cddb.result.genre = "Unknown";  // no genre: the disc keeps its own
  cddb.result.tracks[1] = {1, "Zweite", "Nobody", ""};
  deck->ApplyCddbAnswer(appmsg::kCddbResultReady, 0, cddb::kClientCdChanger);
  EXPECT_EQ(DiscTitle(1), "Looked Up");
  EXPECT_EQ(DiscTitle(1, kTextSecond), "Second Form");
  EXPECT_EQ(TrackTitle(1, 1, kTextSecond), "Zweite");
  deck->GetTrackArtist(kTextFirst, 1, &artist, 1);
  EXPECT_EQ(artist, "Track Artist");
  EXPECT_EQ(r.db.GetGenre(record), 17);

  // The manager asks for the disc's own texts.
  deck->ApplyCddbAnswer(appmsg::kCddbNeedDiscInfo, 0, cddb::kClientCdChanger);
  ASSERT_EQ(cddb.submitted.size(), 1u);
  EXPECT_EQ(cddb.submitted[0].language, "English");
  EXPECT_EQ(cddb.submitted[0].trackCount, 6);
  EXPECT_EQ(cddb.submitted[0].title, "Looked Up");
  EXPECT_EQ(cddb.submitted[0].tracks[6].title, "Last Ferry Home");
  deck->ApplyCddbAnswer(appmsg::kCddbLookupOver, 0, cddb::kClientCdChanger);
  EXPECT_EQ(cddb.detaches, 3);
}

}  // namespace

// From a stop the pause holds the first selected track in select mode; on
// another function of the main unit it does nothing; while paused it is the
// pause key again.
TEST_F(CdDeckTest, PauseFromAStopHoldsTheFirstSelectedTrackOnlyOnItsOwnFunction) {
  Start("k704vt");
  const auto cd = [&] { return r.rig->stereo.Cd(); };
  deck->SetSelectMode(1);
  deck->SetTrackFlags(3, trackflag::kSelected, 1);
  deck->SetTrackFlags(4, trackflag::kSelected, 1);

  r.unit->SelectFunction(slot::kTuner);
  r.Settle();
  ASSERT_EQ(r.unit->GetCurrentSlot(), slot::kTuner);
  EXPECT_EQ(deck->Pause(), 0);
  r.Settle();
  EXPECT_EQ(cd().play_state, sim::Changer::kStop) << "another function: nothing is sent";
  EXPECT_EQ(r.unit->GetCurrentSlot(), slot::kTuner);

  r.unit->SelectFunction(slot::kCd);
  r.Settle();
  EXPECT_EQ(deck->Pause(), 0);
  ASSERT_TRUE(r.RouteUntil([&] { return deck->CurrentPlayState() == PlayState::kPause; }));
  EXPECT_EQ(cd().play_state, sim::Changer::kPause);
  EXPECT_EQ(cd().disc, 1);
  EXPECT_EQ(cd().track, 3);

  EXPECT_EQ(deck->Pause(), 0);
  ASSERT_TRUE(r.RouteUntil([&] { return deck->CurrentPlayState() == PlayState::kPlay; }));
  EXPECT_EQ(cd().track, 3);
}
