// The MD deck model against the simulated stereo: loading a disc with
// titles in both forms and groups, the deck's states over its status
// reports, settings, the reload and the MD address arithmetic.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/units/md_test_util.h"
#include "units/update_hint.h"

using mdtest::ExpectWhatTheDeckDoesNotHold;
using mdtest::GiveWhatTheDeckDoesNotHold;
using mdtest::kAllCategories;
using mdtest::kHeader;
using mdtest::kMdCategory;
using mdtest::MdRig;
using mdtest::ParseProfile;
using mdtest::Sjis;

namespace {

class MdDeckTest : public mdtest::MdDeckFixture {
 protected:
  std::string GroupName(int g, int variant = kTextFirst) {
    std::string t;
    deck->Groups().GetGroupName(variant, &t, 0, g);
    return t;
  }
};

// ---------------------------------------------------------------------------
// Loading

TEST_F(MdDeckTest, LoadReadsTracksTitlesTimesAndGroups) {
  Start();
  EXPECT_EQ(deck->GetDiscSlotCount(), 1);
  EXPECT_EQ(deck->GetCurrentDisc(), 1);
  EXPECT_EQ(deck->GetDiscState(1), discstate::kLoaded);
  EXPECT_EQ(deck->CurrentPlayState(), PlayState::kStop);
  EXPECT_TRUE(deck->IsReady());
  EXPECT_EQ(deck->IsDiscWritable(0), 1);
  EXPECT_EQ(deck->GetTrackCount(0), 7);

  // Titles as read while loading: "LP:" goes from the LP2 tracks' titles.
  const std::vector<std::string> titles = {"Early Start",      "Coffee at the Border",  "Wide Open Lanes",
                                           "Dust and Chrome",  "Night Drive",           "Service Station Blues",
                                           "Coming Home"};
  const int seconds[] = {200, 245, 228, 310, 273, 195, 178};
  for (int t = 1; t <= 7; ++t) {
    EXPECT_EQ(TrackTitle(t), titles[static_cast<std::size_t>(t - 1)]) << t;
    int mode = -1;
    EXPECT_EQ(deck->GetTrackTimeAndMode(0, t, &mode), seconds[t - 1]) << t;
    EXPECT_EQ(mode, t == 4 || t == 5 ? 2 : 0) << t;
  }
  EXPECT_EQ(deck->GetDiscTime(0, 0), 1629);
  const int left = deck->GetDiscTime(0, 1);
  EXPECT_GT(left, 0);
  EXPECT_EQ(deck->GetDiscTime(0, 2), 1629 + left);

  // The disc title carries the groups in both forms.
  std::string title, title2;
  deck->GetDiscTitle(kTextFirst, &title, 0);
  deck->GetDiscTitle(kTextSecond, &title2, 0);
  EXPECT_EQ(title, "0;Road Songs//1-3;Morning//4-5;Evening//");
  EXPECT_EQ(title2, sim::text::MdCodeToSjis(r.Sim().disc->title2));
  EXPECT_EQ(deck->GetGroupCount(0), 2);
  EXPECT_EQ(GroupName(0), "Road Songs");
  EXPECT_EQ(GroupName(0, kTextSecond), Sjis("ロードソング"));
  EXPECT_EQ(GroupName(1), "Morning");
  EXPECT_EQ(GroupName(2, kTextSecond), Sjis("夕方"));
  EXPECT_EQ(deck->GetGroupFirstTrack(0, 2), 4);
  EXPECT_EQ(deck->Groups().GetGroupLastTrack(0, 2), 5);
  EXPECT_EQ(deck->FindGroupOfTrack(0, 3), 1);
  EXPECT_EQ(deck->FindGroupOfTrack(0, 6), 0);
  int first = 0, last = 0;
  ASSERT_TRUE(deck->Groups().GetRunBounds(0, 7, &first, &last));
  EXPECT_EQ(first, 6);
  EXPECT_EQ(last, 7);
  EXPECT_EQ(deck->Groups().GetGroupTime(0, 1), 200 + 245 + 228);

  const int record = deck->GetDiscRecord(0, 1);
  ASSERT_GE(record, 0);
  EXPECT_EQ(deck->FindDiscRecord(0), record);
  EXPECT_TRUE(r.log.Has(kAllCategories, mdhint20::kDiscRead, record));
  EXPECT_EQ(r.Sent(0x25), 1);  // reports switched on

  // A second model finds the disc by its key: no track is read again, only
  // the current disc's titles.
  r.rig->ClearTrace();
  CMdDeck again(unit::kMdA, &r.rig->driver, &r.doc, r.unit.get(), &r.db, nullptr);
  ASSERT_EQ(again.Load(), 0);
  EXPECT_EQ(again.GetDiscRecord(0, 1), record);
  EXPECT_EQ(r.Sent(0xAA), 0);
  EXPECT_GT(r.Sent(0x48), 0);
  EXPECT_EQ(again.GetGroupCount(0), 2);
}

TEST_F(MdDeckTest, DiscWrittenInAnotherLanguageShowsTheNotice) {
  Start(std::string(kHeader) + "md-a\n  title Abroad\n  language 1\n  track 3:00 One\n");
  std::string title2;
  deck->GetDiscTitle(kTextSecond, &title2, 0);
  EXPECT_EQ(title2, CMdDeck::OtherLanguageTitle());
  EXPECT_EQ(deck->GetGroupCount(0), 0);
  EXPECT_EQ(GroupName(0), "Abroad");
}

// A deck whose disc-condition byte is 2 at the load: its disc gets a
// minimal record (its single-byte title, genre 0, media kind 2, no track
// records and no other texts) instead of being read.
TEST_F(MdDeckTest, ADiscOfConditionTwoGetsAMinimalRecord) {
  ASSERT_TRUE(r.Start(sim::Profile::Named("k704vt")));
  r.rig->stereo.Do([](sim::System& s) { s.md(0)->mutable_state().condition = 2; });
  deck = &r.MakeDeck();
  r.rig->ClearTrace();
  ASSERT_EQ(deck->Load(), 0);
  EXPECT_EQ(deck->GetDiscState(1), discstate::kLoaded);
  const int record = deck->GetDiscRecord(0, 0);
  ASSERT_GE(record, 0);
  DiscRecord disc;
  ASSERT_EQ(r.db.ReadRecord(record, disc), 0);
  EXPECT_EQ(disc.type, dbfmt::kDisc);
  EXPECT_EQ(disc.genre, 0);
  EXPECT_EQ(disc.mediaKind, 2);
  EXPECT_EQ(disc.childCount, 0);
  EXPECT_EQ(GetText(disc.title), "0;Road Songs//1-3;Morning//4-5;Evening//");
  EXPECT_EQ(GetText(disc.title2), "");
  EXPECT_EQ(GetText(disc.pictures), "");
  EXPECT_EQ(r.db.GetCurrentRecord(), record);
  EXPECT_GT(r.Sent(0x54), 0) << "the recorded time is read";
  EXPECT_EQ(r.Sent(0xAA), 0) << "no track is read";
}

TEST_F(MdDeckTest, GroupSettingFollowsTheFirmware) {
  struct Case {
    const char* version;
    int setting;
  };
  for (const Case c : {Case{"1.05", 0}, Case{"1.06", 16}}) {
    MdRig rig;
    ASSERT_TRUE(rig.Start(ParseProfile(std::string(kHeader) + "version md-a " + c.version +
                                       "\ninfo md 00 01 00 00 20 01\nmd-a\n  title T\n  track 1:00 A\n")));
    rig.rig->stereo.Do([](sim::System& s) { s.md(0)->mutable_state().group_setting = 99; });
    CMdDeck& md = rig.MakeDeck();
    ASSERT_EQ(md.Load(), 0);
    EXPECT_EQ(rig.Sim().group_setting, c.setting) << c.version;
    EXPECT_TRUE(md.CheckGroupSetting()) << c.version;
    EXPECT_EQ(md.CheckFirmware(0), c.setting == 16) << c.version;
  }
}

TEST_F(MdDeckTest, SlotCountBeyondTheTablesIsCut) {
  Start(std::string(kHeader) + "info md 00 09 00 00 00 01\nmd-a\n  title T\n  track 1:00 A\n");
  EXPECT_EQ(deck->GetDiscSlotCount(), CDiscDeck::kSlots);
  EXPECT_EQ(deck->GetDiscState(1), discstate::kLoaded);
  EXPECT_EQ(deck->GetDiscState(5), discstate::kNoDisc);
}

// ---------------------------------------------------------------------------
// States over the status reports

TEST_F(MdDeckTest, PlayPauseAndStopFollowTheDeck) {
  Start();
  r.log.hints.clear();
  r.Panel(0x00);  // play on the deck
  ASSERT_TRUE(r.RouteUntil([&] { return deck->CurrentPlayState() == PlayState::kPlay; }));
  EXPECT_EQ(deck->GetCurrentTrack(), 1);
  EXPECT_EQ(deck->GetTrackFlags(1, 0), trackflag::kMark);
  EXPECT_TRUE(r.log.Has(kMdCategory, mdhint::kState, PlayState::kPlay));
  EXPECT_TRUE(r.log.Has(kMdCategory, mdhint::kTrack, 1));
  r.Play(2);
  EXPECT_EQ(deck->GetElapsedTime(), 2);

  r.Panel(0x08);  // next track: the mark moves
  ASSERT_TRUE(r.RouteUntil([&] { return deck->GetCurrentTrack() == 2; }));
  EXPECT_EQ(deck->GetTrackFlags(1, 0), 0);
  EXPECT_EQ(deck->GetTrackFlags(2, 0), trackflag::kMark);

  r.Panel(0x03);
  ASSERT_TRUE(r.RouteUntil([&] { return deck->CurrentPlayState() == PlayState::kPause; }));
  EXPECT_EQ(deck->GetTrackFlags(2, 0), trackflag::kMark);

  r.log.hints.clear();
  r.Panel(0x01);
  ASSERT_TRUE(r.RouteUntil([&] { return deck->CurrentPlayState() == PlayState::kStop; }));
  EXPECT_EQ(deck->GetTrackFlags(2, 0), 0);
  EXPECT_EQ(deck->GetElapsedTime(), -1);
  EXPECT_TRUE(r.log.Has(kMdCategory, mdhint::kTime, 0));
  EXPECT_TRUE(r.log.Has(kMdCategory, mdhint::kState, PlayState::kStop));
}

// A deck that heads the system rests on its first track: the status that
// stops it names that track, which gets no cursor (the cursor draws the
// track being recorded), whatever track played before.
TEST_F(MdDeckTest, AStopLeavesNoCursorOnTheTrackTheDeckRestsOn) {
  Start("model HXR-K704VT\nunits md-a\nmd-a\n  title Road Songs\n  track 1:00 sp Early Start\n"
        "  track 1:00 sp Wide Open Lanes\n");
  r.Panel(0x00);  // play
  ASSERT_TRUE(r.RouteUntil([&] { return deck->CurrentPlayState() == PlayState::kPlay; }));
  r.Panel(0x08);  // next track
  ASSERT_TRUE(r.RouteUntil([&] { return deck->GetCurrentTrack() == 2; }));
  r.Panel(0x01);
  ASSERT_TRUE(r.RouteUntil([&] { return deck->CurrentPlayState() == PlayState::kStop; }));
  r.Settle();
  EXPECT_EQ(deck->GetCurrentTrack(), 1);
  EXPECT_EQ(deck->GetTrackFlags(1, 0), 0);
  EXPECT_EQ(deck->GetTrackFlags(2, 0), 0);
}

// While the deck records a track of its own (no run of the recording job),
// the track's row shows the time recorded so far as the disc's summary
// grows.
TEST_F(MdDeckTest, ATrackBeingRecordedShowsItsGrowingTime) {
  Start();
  r.Panel(0x07);
  ASSERT_TRUE(r.RouteUntil([&] { return deck->CurrentPlayState() == PlayState::kRecordStandby; }));
  r.Panel(0x00);
  ASSERT_TRUE(r.RouteUntil([&] { return deck->CurrentPlayState() == PlayState::kRecord; }));
  const int track = deck->GetTocTrackCount(0);
  r.Play(3);
  ASSERT_TRUE(r.RouteUntil([&] { return deck->GetTrackTime(0, track) >= 3; }));
  r.Play(2);
  EXPECT_TRUE(r.RouteUntil([&] { return deck->GetTrackTime(0, track) >= 5; }));
  EXPECT_EQ(deck->GetTrackCount(0), track);
}

TEST_F(MdDeckTest, RecordingAddsTheRecordedTrackWithItsTime) {
  Start();
  const int record = deck->GetDiscRecord(0, 1);
  r.Panel(0x07);  // record: standby
  ASSERT_TRUE(r.RouteUntil([&] { return deck->CurrentPlayState() == PlayState::kRecordStandby; }));
  EXPECT_EQ(r.job.standbys, 1);
  r.Panel(0x00);  // start recording
  ASSERT_TRUE(r.RouteUntil([&] { return deck->CurrentPlayState() == PlayState::kRecord; }));
  EXPECT_EQ(r.db.GetTrackCount(record), 8);
  r.Play(3);
  r.Panel(0x01);
  ASSERT_TRUE(r.RouteUntil([&] { return deck->CurrentPlayState() == PlayState::kStop; }));
  r.Settle();
  EXPECT_EQ(deck->GetTrackCount(0), 8);
  EXPECT_EQ(r.db.GetTrackCount(record), 8);
  EXPECT_EQ(deck->GetTrackTime(0, 8), r.Sim().Tracks()[7].ms / 1000);
  EXPECT_EQ(deck->FindDiscRecord(0), record);  // the key follows the disc
}

// A recording paused tells every window that the deck is busy; once the
// deck's disc has been read again they all learn that it is done.
TEST_F(MdDeckTest, ARecordingPausedEndsItsBusyHintToEveryWindow) {
  Start();
  r.Panel(0x07);
  ASSERT_TRUE(r.RouteUntil([&] { return deck->CurrentPlayState() == PlayState::kRecordStandby; }));
  r.Panel(0x00);
  ASSERT_TRUE(r.RouteUntil([&] { return deck->CurrentPlayState() == PlayState::kRecord; }));
  r.Panel(0x03);  // pause: back to standby
  ASSERT_TRUE(r.RouteUntil([&] { return r.log.Has(kAllCategories, mdhint20::kBusy, 0); }));
  r.Panel(0x01);
  ASSERT_TRUE(r.RouteUntil([&] { return deck->CurrentPlayState() == PlayState::kStop; }));
  r.Settle();
  EXPECT_EQ(r.log.Values(kAllCategories, mdhint20::kBusy), (std::vector<int>{0, 1}));
}

TEST_F(MdDeckTest, RecordStandbyIsRefusedForInputsThatCannotBeRecorded) {
  struct Case {
    std::uint8_t inputFlags;
    int code;
  };
  for (const Case c : {Case{0x10, deckres::kNoDigitalInput}, Case{0x20, deckres::kCopyProtected}}) {
    MdRig rig;
    ASSERT_TRUE(rig.Start(*sim::Profile::Find("k704vt")));
    CMdDeck& md = rig.MakeDeck();
    ASSERT_EQ(md.Load(), 0);
    rig.rig->stereo.Do([&](sim::System& s) { s.md(0)->mutable_state().input_flags = c.inputFlags; });
    rig.Settle();
    rig.Panel(0x07);
    ASSERT_TRUE(rig.RouteUntil([&] { return rig.log.Has(kAllCategories, mdhint20::kError, c.code); })) << c.code;
    EXPECT_EQ(rig.job.standbys, 0);
    ASSERT_TRUE(rig.RouteUntil([&] { return rig.Sim().play_state == sim::MdDeck::kStop; }));
  }
}

TEST_F(MdDeckTest, BusyStatesAtStartAreKept) {
  {
    Start("sf-edit");
    EXPECT_TRUE(deck->IsSfEditActive());
  }
  MdRig rig;
  ASSERT_TRUE(rig.Start(*sim::Profile::Find("md-pc-mode")));
  CMdDeck& md = rig.MakeDeck();
  ASSERT_EQ(md.Load(), 0);
  // The deck was taken out of the PC-connection mode while loading.
  EXPECT_EQ(md.GetOstrevanMode(), 1);
  rig.Settle();
  EXPECT_EQ(rig.Sim().pc_mode, 0);
}

TEST_F(MdDeckTest, PcConnectionModeReportTellsTheMainWindow) {
  Start();
  r.Panel(0xCA, {1});
  ASSERT_TRUE(r.RouteUntil([&] { return deck->GetOstrevanMode() == 1; }));
  EXPECT_EQ(r.doc.MessagesOf(unittest::TestDocument::MainWindow(), appmsg::kPcConnectionMode, true), 1);
  EXPECT_TRUE(r.log.Has(kAllCategories, mdhint20::kPcMode, 1));
}

TEST_F(MdDeckTest, EjectAndInsertFollowTheDisc) {
  Start();
  const int record = deck->GetDiscRecord(0, 1);
  r.Panel(0x04);  // eject on the deck
  ASSERT_TRUE(r.RouteUntil([&] { return deck->CurrentPlayState() == PlayState::kTrayOpen; }));
  EXPECT_EQ(deck->GetDiscState(1), discstate::kNoDisc);
  EXPECT_EQ(deck->GetGroupCount(1), 0);
  EXPECT_TRUE(r.log.Has(kMdCategory, mdhint::kNoDisc, 0));
  r.Panel(0x04);  // the disc goes back in
  ASSERT_TRUE(r.RouteUntil([&] { return deck->GetDiscState(1) == discstate::kLoaded; }));
  EXPECT_EQ(deck->GetDiscRecord(1, 1), record);
  EXPECT_EQ(deck->GetGroupCount(0), 2);
}

// ---------------------------------------------------------------------------
// Settings

TEST_F(MdDeckTest, SettingsGoToTheDeck) {
  Start();
  ASSERT_EQ(deck->SetFaderTime(1, 7), 0);
  EXPECT_EQ(r.Sim().fader[1], 7);
  EXPECT_EQ(deck->GetFaderTime(1), 7);
  ASSERT_EQ(deck->SetSyncLevel(5), 0);
  EXPECT_EQ(r.Sim().sync_level, 5);
  EXPECT_EQ(deck->GetSyncLevel(), 5);

  r.log.hints.clear();
  ASSERT_EQ(deck->SetOptionBit(2, 1), 0);
  EXPECT_EQ(r.Sim().option, 0x04);
  EXPECT_EQ(deck->GetOptionBits(), 0x04);
  EXPECT_TRUE(r.log.Has(kMdCategory, mdhint::kPlayModes, 1));

  ASSERT_EQ(deck->SetPlayMode(0, 3), 0);
  r.Settle();
  EXPECT_EQ(r.Sim().play_mode, 3);
  EXPECT_EQ(deck->GetPlayMode0(), 3);
  EXPECT_EQ(deck->SetPlayMode(0, 3), 0);  // unchanged: nothing sent
  EXPECT_EQ(r.Sent(0xA1), 1);

  // SP to LP4: the deck's time left grows fourfold.
  const int left = deck->GetDiscTime(0, 1);
  ASSERT_EQ(deck->SetRecMode(3), 0);
  EXPECT_EQ(deck->GetRecMode(), 3);
  EXPECT_EQ(r.Sim().rec_mode, 3);
  EXPECT_NEAR(deck->GetDiscTime(0, 1), left * 4, 4);
  EXPECT_TRUE(r.log.Has(kMdCategory, mdhint::kTrackCount, 7));

  ASSERT_EQ(deck->SelectInput(1), 0);
  r.Settle();
  EXPECT_EQ(r.Sim().input, 1);
  int level = 0x0123;
  ASSERT_EQ(deck->SendLevelTable(&level), 0);
  int read = 0;
  ASSERT_EQ(deck->ReadLevels(&read), 0);
  EXPECT_EQ(read, 0x0123);
}

// ---------------------------------------------------------------------------
// A deck of three slots, the selection, the recording mode

// A profile of the three-slot deck: a disc in slots 1 and 2, the second one
// with a minute of room and 20 s on it.
const char kThreeSlots[] =
    "model HXR-K704VT\nunits main cd md-a tuner timer\nfunction md\n"
    "md-a 1\n  title First\n  track 3:00 One\n  track 2:00 Two\n"
    "md-a 2\n  title Second\n  capacity 1\n  track 0:20 Only\n";

TEST_F(MdDeckTest, ADiscTheDeckGoesToIsReadAsItsCurrentDisc) {
  Start(kThreeSlots);
  ASSERT_EQ(deck->GetDiscSlotCount(), 3);
  EXPECT_EQ(deck->GetDiscState(2), discstate::kNotLoaded);
  r.log.hints.clear();
  r.Panel(0x50, {0, 2, 0, 0});  // the deck's own keys take it to slot 2
  ASSERT_TRUE(r.RouteUntil([&] { return deck->GetDiscState(2) == discstate::kLoaded; }));
  r.Settle();
  EXPECT_EQ(deck->GetCurrentDisc(), 2);
  std::string title;
  deck->GetDiscTitle(kTextFirst, &title, 0);
  EXPECT_EQ(title, "Second");
  EXPECT_EQ(TrackTitle(1), "Only");
  EXPECT_TRUE(r.log.Has(kMdCategory, mdhint::kDisc, 2));
  // Back on slot 1, whose disc was read at the start.
  r.Panel(0x50, {0, 1, 0, 0});
  ASSERT_TRUE(r.RouteUntil([&] { return deck->GetCurrentDisc() == 1; }));
  r.Settle();
  deck->GetDiscTitle(kTextFirst, &title, 0);
  EXPECT_EQ(title, "First");
  EXPECT_EQ(deck->GetDiscState(2), discstate::kLoaded);
}

TEST_F(MdDeckTest, ARecordingModeThatLeavesRegisteredTracksNoRoomIsToldForAnyDisc) {
  Start(kThreeSlots);
  r.Panel(0x50, {0, 2, 0, 0});
  ASSERT_TRUE(r.RouteUntil([&] { return deck->GetDiscState(2) == discstate::kLoaded; }));
  r.Panel(0x50, {0, 1, 0, 0});
  ASSERT_TRUE(r.RouteUntil([&] { return deck->GetCurrentDisc() == 1; }));
  r.Settle();
  ASSERT_EQ(deck->SetRecMode(2), 0);  // LP2: disc 2 holds 80 s more
  EXPECT_NEAR(deck->GetRecTimeLeft(2), 80, 2);
  // A minute registered for disc 2 fits in LP2, not in SP.
  r.job.state = 1;
  r.job.onlyDisc = 2;
  r.job.titles = {"Long"};
  r.job.trackSeconds = 60;
  r.log.hints.clear();
  ASSERT_EQ(deck->SetRecMode(0), 0);
  EXPECT_TRUE(r.log.Has(kMdCategory, mdhint::kError, deckres::kNoRecordingTime));
  EXPECT_EQ(r.job.timeShort, std::vector<int>{2});
  // Back in LP2 it fits again: the track count goes to the windows.
  r.log.hints.clear();
  ASSERT_EQ(deck->SetRecMode(2), 0);
  EXPECT_FALSE(r.log.Has(kMdCategory, mdhint::kError, deckres::kNoRecordingTime));
  EXPECT_EQ(r.job.timeShort, std::vector<int>{2});
}

TEST_F(MdDeckTest, StopAfterASelectionReadsTheCurrentDiscAgain) {
  Start();
  deck->SetTrackFlags(3, trackflag::kSelected, 0);
  deck->SetSelectModeBit(1, 1);
  ASSERT_EQ(deck->PlayDisc(0, 3), 0);
  ASSERT_TRUE(r.RouteUntil([&] { return deck->CurrentPlayState() == PlayState::kPlay; }));
  r.Settle();
  r.rig->ClearTrace();
  r.log.hints.clear();
  r.Panel(0x01);
  ASSERT_TRUE(r.RouteUntil([&] { return deck->CurrentPlayState() == PlayState::kStop; }));
  r.Settle();
  EXPECT_EQ(r.Sent(0x0F), 1) << "the status is read again";
  EXPECT_EQ(deck->GetCurrentDisc(), 1);
  EXPECT_EQ(deck->GetTrackFlags(3, 0) & trackflag::kMarkBits, 0);
  EXPECT_TRUE(r.log.Has(kMdCategory, mdhint::kDisc, 1));
}

TEST_F(MdDeckTest, ASelectionDropsAPendingOperation) {
  Start();
  struct Case {
    const char* name;
    std::function<void()> select;
    int pendingAfter;
  };
  const Case cases[] = {
      {"selection mode on", [&] { deck->SetSelectMode(1); }, 0},
      {"a selection bit set", [&] { deck->SetSelectModeBit(2, 1); }, 0},
      {"selection mode off", [&] { deck->SetSelectMode(0); }, 1},
      {"a selection bit cleared", [&] { deck->SetSelectModeBit(2, 0); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    deck->SetPendingOperation(1);
    c.select();
    EXPECT_EQ(deck->GetPendingOperation(), c.pendingAfter);
  }
}

// What the source windows and the recording panel ask of the deck.
TEST_F(MdDeckTest, SourceWindowQueriesFollowTheDisc) {
  Start();
  EXPECT_EQ(deck->IsDiscReady(0), 1);
  EXPECT_EQ(deck->IsDiscRecordable(0), 1);
  EXPECT_EQ(deck->CanWriteTitles(0), 1);
  EXPECT_EQ(deck->HasDiscText(0), 1) << "the ready test";
  EXPECT_EQ(deck->GetDiscMaskBit(1), 1);
  EXPECT_EQ(deck->GetDiscMaskBit(2), 0);
  EXPECT_EQ(deck->IsHighSpeedCapable(), 0);  // no feature bit 0

  // The disc's title carries groups: the notice is due until group mode
  // is on or the user switched it off.
  EXPECT_TRUE(deck->Groups().NeedsNameEditNotice());
  deck->SetEditNoticeOff(1);
  EXPECT_FALSE(deck->Groups().NeedsNameEditNotice());
  deck->SetEditNoticeOff(0);
  ASSERT_TRUE(deck->Groups().SetGroupMode(1));
  EXPECT_FALSE(deck->Groups().NeedsNameEditNotice());
  ASSERT_TRUE(deck->Groups().SetGroupMode(0));

  // The fader request goes to the deck as it is.
  ASSERT_EQ(deck->Fader(), 0);
  r.Settle();
  EXPECT_EQ(r.Sent(0x0B), 1);

  // The discs that receive a recording: those the job holds tracks for.
  int mask = -1;
  ASSERT_EQ(deck->GetTrackMask(&mask), 0);
  EXPECT_EQ(mask, 0);
  r.job.titles = {"New One"};
  EXPECT_EQ((deck->GetTrackMask(&mask), mask), 0);  // the job is idle
  r.job.state = 1;
  EXPECT_EQ((deck->GetTrackMask(&mask), mask), 0x1);
  r.job.state = 0;
  r.job.titles.clear();

  // Leaving the disc's tray open: nothing is ready or recordable.
  r.Panel(0x04);
  ASSERT_TRUE(r.RouteUntil([&] { return deck->CurrentPlayState() == PlayState::kTrayOpen; }));
  EXPECT_EQ(deck->IsDiscReady(0), 0);
  EXPECT_EQ(deck->IsDiscRecordable(0), -1);
  EXPECT_EQ(deck->GetDiscMaskBit(1), 0);
  EXPECT_FALSE(deck->Groups().NeedsNameEditNotice());
}

TEST_F(MdDeckTest, SourceWindowQueriesOfOtherDecks) {
  // Before the disc table is read the deck cannot tell.
  {
    MdRig rig;
    ASSERT_TRUE(rig.Start(*sim::Profile::Find("k704vt")));
    CMdDeck& md = rig.MakeDeck();
    EXPECT_EQ(md.IsDiscReady(0), -1);
    EXPECT_EQ(md.GetDiscMaskBit(1), -1);
    EXPECT_EQ(md.IsDiscRecordable(0), -1);
  }
  // A write-protected disc without groups on a deck with feature bit 0.
  Start(std::string(kHeader) + "info md 00 01 01 00 00 01\nmd-a\n  title Plain\n  write-protected\n  track 3:00 One\n");
  EXPECT_EQ(deck->IsDiscRecordable(0), 0);
  EXPECT_EQ(deck->IsDiscReady(0), 1);
  EXPECT_EQ(deck->IsHighSpeedCapable(), 1);
  EXPECT_FALSE(deck->Groups().NeedsNameEditNotice());
}

// The level can be adjusted for the inputs whose level the deck reports.
TEST_F(MdDeckTest, LevelAdjustmentFollowsTheInput) {
  Start();
  struct Case {
    int input;
    bool adjustable;
  };
  for (const Case c : {Case{0, true}, Case{1, true}, Case{3, true}, Case{4, false}, Case{7, false}, Case{8, true},
                       Case{9, true}, Case{10, false}}) {
    ASSERT_EQ(deck->SelectInput(c.input), 0);
    ASSERT_TRUE(r.RouteUntil([&] { return deck->GetInput() == c.input; })) << c.input;
    EXPECT_EQ(deck->CanAdjustLevel(0), c.adjustable) << c.input;
    EXPECT_EQ(deck->CanAdjustLevel(1), c.adjustable) << c.input;
  }
}

TEST_F(MdDeckTest, DiscArtistIsNotAnMdField) {
  Start();
  EXPECT_EQ(deck->SetDiscArtist(kTextFirst, "Someone", 0), lres::kCannotExecute);
  EXPECT_EQ(r.Sent(0x98), 0);
  EXPECT_EQ(r.Sim().Tracks()[0].title, "Early Start");
  EXPECT_EQ(TrackTitle(1), "Early Start");
}

// ---------------------------------------------------------------------------
// Reload

TEST_F(MdDeckTest, ReloadKeepsWhatTheDeckDoesNotHold) {
  Start();
  const int old = deck->GetDiscRecord(0, 1);
  ASSERT_NO_FATAL_FAILURE(GiveWhatTheDeckDoesNotHold(r.db, old));

  // A re-read that fails half-way loses nothing.
  r.rig->stereo.InjectFault(sim::Fault::Error(unit::kMdA, 0xAA, 0x0E, 1));
  deck->Reload();
  EXPECT_EQ(deck->GetDiscRecord(0, 1), old);
  EXPECT_EQ(r.db.GetArtist(old, 1), "Second Artist");
  EXPECT_EQ(r.db.GetTrackClip(old, 3), 41);
  EXPECT_EQ(r.db.GetTrackCount(old), 7);
  EXPECT_EQ(TrackTitle(3), "Wide Open Lanes");

  // A re-read that works builds the new record and keeps the values.
  r.log.hints.clear();
  deck->Reload();
  const int now = deck->GetDiscRecord(0, 1);
  ASSERT_GE(now, 0);
  ExpectWhatTheDeckDoesNotHold(r.db, now);
  EXPECT_EQ(r.db.GetTrackCount(now), 7);
  // The old record is gone: the database holds one disc.
  EXPECT_EQ(r.db.GetLink(0, 1), now);
  EXPECT_EQ(r.db.GetLink(now, 4), -1);
  EXPECT_EQ(r.db.FindDiscByToc(deck->GetTocKey(0)), now);
  EXPECT_EQ(r.log.Values(kAllCategories, mdhint20::kLongOperation), (std::vector<int>{1, 0}));
}

// A record shorter than its disc (a recording the full disk could not
// store) is not taken as the disc at the next start: the disc is read again
// from the deck, and the new record gets back what the deck does not hold,
// as a reload keeps it.
TEST_F(MdDeckTest, ADiscReadAgainForARecordShorterThanItKeepsWhatOnlyTheRecordHeld) {
  Start();
  const int old = deck->GetDiscRecord(0, 1);
  ASSERT_NO_FATAL_FAILURE(GiveWhatTheDeckDoesNotHold(r.db, old));
  const std::int32_t last[] = {7, 0};
  ASSERT_GE(r.db.DeleteTracks(old, last), 0);
  ASSERT_EQ(r.db.GetTrackCount(old), 6);

  deck = &r.MakeDeck();
  ASSERT_EQ(deck->Load(), 0);
  r.Settle();
  const int now = deck->GetDiscRecord(0, 1);
  ASSERT_GE(now, 0);
  EXPECT_EQ(r.db.GetTrackCount(now), 7);
  EXPECT_EQ(TrackTitle(7), "Coming Home");
  ExpectWhatTheDeckDoesNotHold(r.db, now);
}

TEST_F(MdDeckTest, TocRenewedOnTheDeckReloadsTheDisc) {
  Start();
  r.rig->stereo.Do([](sim::System& s) { s.md(0)->mutable_state().disc->tracks[0].title = "Changed"; });
  r.rig->stereo.FrontPanel(unit::kMdA, 0x33, {1, 7, 0});  // an erase on the deck itself
  ASSERT_TRUE(r.RouteUntil([&] { return r.log.Has(kAllCategories, mdhint20::kError, deckres::kTocUpdated); }));
  r.Settle();
  EXPECT_EQ(deck->GetTrackCount(0), 6);
  EXPECT_EQ(TrackTitle(1), "Changed");
}

TEST_F(MdDeckTest, TitleWrittenOnTheDeckIsReadAgain) {
  Start();
  std::vector<std::uint8_t> piece = {0, 1, 0, 0, 1};
  for (char c : std::string("0;Trip//1-3;Am//")) piece.push_back(static_cast<std::uint8_t>(c));
  piece.resize(21, 0);
  r.Panel(0x98, piece);  // a disc title written on the deck; the end comes in a second piece
  std::vector<std::uint8_t> end = {0, 1, 0, 0, 2};
  end.resize(21, 0);
  r.Panel(0x98, end);
  ASSERT_TRUE(r.RouteUntil([&] { return r.log.Count(kAllCategories, mdhint20::kTitlesChanged) > 0; }));
  ASSERT_EQ(deck->Groups().AnnounceEditEnd(), 0);
  EXPECT_EQ(GroupName(0), "Trip");
  EXPECT_EQ(deck->GetGroupCount(0), 1);
  EXPECT_TRUE(r.log.Has(kMdCategory, mdhint::kGroupCount, 0));
  std::string stored, stored2;
  r.db.GetTitles(deck->GetDiscRecord(0, 0), stored, stored2);
  EXPECT_EQ(stored, "0;Trip//1-3;Am//");
  EXPECT_EQ(deck->Edits().GetLastEdit(), mdedit::kGroupEdit);
}

// ---------------------------------------------------------------------------
// MD addresses

TEST(MdTitleTest, LpPrefixGoesFromLongPlayTracksOnly) {
  struct Case {
    const char* title;
    int mode;
    const char* expected;
  };
  const Case cases[] = {{"LP:Night", 2, "Night"}, {"LP: Night", 3, "Night"}, {"LP:  Two", 2, " Two"},
                        {"LP:Night", 0, "LP:Night"}, {"LP:", 3, ""},         {"Night", 2, "Night"}};
  for (const Case& c : cases) EXPECT_EQ(CMdTitles::StripLpPrefix(c.title, c.mode), c.expected) << c.title;
}

TEST(MdAddressTest, AddressesAndTimes) {
  struct Case {
    int cluster, sector, group, count, spTime;
  };
  const Case cases[] = {{0, 0, 0, 0, 0}, {0, 2, 1, 12, 1393}, {1, 0, 0, 176, 20433}, {10, 4, 5, 1787, 207470}};
  for (const Case& c : cases) {
    EXPECT_EQ(CMdDeck::JoinAddress(c.cluster, c.sector, c.group), c.count);
    EXPECT_EQ(CMdDeck::AddressToTimeForMode(c.cluster, c.sector, c.group, 0), c.spTime);
    EXPECT_EQ(CMdDeck::AddressToTimeForMode(c.cluster, c.sector, c.group, 2), c.count * 2322 / 10);
    EXPECT_EQ(CMdDeck::AddressToTimeForMode(c.cluster, c.sector, c.group, 3), c.count * 1161 * 4 / 10);
    int cl = -1, se = -1, gr = -1;
    CMdDeck::SplitSoundGroups(c.count, &cl, &se, &gr);
    EXPECT_EQ(CMdDeck::JoinAddress(cl, se, gr), c.count);
    CMdDeck::SplitAddress(c.spTime + 1, &cl, &se, &gr);
    EXPECT_EQ(cl, c.cluster);
  }
  int m = 0, s = 0, g = 0, h = 0;
  EXPECT_FALSE(CMdDeck::CountToTime(1, 0, 0, &m, &s, &g, &h));
  EXPECT_EQ(s, 2);
  EXPECT_EQ(g, 3);  // 0.0433 s
  EXPECT_FALSE(CMdDeck::CountToTime(30, 2, 85, &m, &s, &g, &h));  // 61.3 s + 0.1277 s + 85 groups
  EXPECT_EQ(m, 1);
  EXPECT_EQ(s, 2);
  EXPECT_TRUE(CMdDeck::CountToTime(0x7FFF, 0, 0, &m, &s, &g, &h));
  EXPECT_EQ(h, 18);
  EXPECT_TRUE(CMdDeck::CountToTime(0x8000, 0, 0, &m, &s, &g, &h));
  EXPECT_EQ(m + s + g + h, 0);
}

}  // namespace
