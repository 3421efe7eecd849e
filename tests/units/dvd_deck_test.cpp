// The DVD changer model against the simulated stereo: DVD video discs with
// titles and chapters, the time modes, the check that a requested chapter
// was reached, CD-like discs in the CD database, the tray and the
// CD-information client of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/codepage.h"
#include "tests/units/changer_test_util.h"
#include "units/update_hint.h"

using changertest::ChangerRig;
using changertest::FullHint;

namespace {

constexpr int kDvdCategory = hint::kCategoryDvdChanger;

class DvdDeckTest : public ::testing::Test {
 protected:
  void Start(sim::Profile profile = sim::Profile::Named("k704vt-dvd")) {
    ASSERT_TRUE(r.Start(profile));
    deck = &r.MakeDvd();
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
  // Plays a disc (with a title: disc + 1000 x title, and a chapter) and
  // waits until the changer reports it.
  void PlayAndWait(int disc, int track, int expectDisc, int expectTitle) {
    ASSERT_EQ(deck->PlayDisc(disc, track), 0);
    ASSERT_TRUE(r.RouteUntil([&] {
      return deck->CurrentPlayState() == PlayState::kPlay && deck->GetCurrentDisc() == expectDisc &&
             deck->GetCurrentTrack() == expectTitle && deck->GetDiscState(expectDisc) == discstate::kLoaded;
    }));
    r.Settle();
  }

  unittest::FastClock fast;
  ChangerRig r;
  CDvdDeck* deck = nullptr;
};

TEST_F(DvdDeckTest, VideoDiscHasNumberedTitlesAndChapters) {
  plat::SetCodePage(plat::kCodePageJapanese);
  Start();
  const int states[5] = {discstate::kLoaded, discstate::kNotLoaded, discstate::kNotLoaded, discstate::kNoDisc,
                         discstate::kNoDisc};
  const int kinds[5] = {dvdkind::kVideo, dvdkind::kUnknown, dvdkind::kUnknown, dvdkind::kNoDisc, dvdkind::kNoDisc};
  for (int d = 1; d <= 5; ++d) {
    EXPECT_EQ(deck->GetDiscState(d), states[d - 1]) << d;
    EXPECT_EQ(deck->GetDiscKind(d), kinds[d - 1]) << d;
  }

  // The disc's title comes from the changer; titles and chapters are numbered.
  EXPECT_EQ(DiscTitle(1), "Harbour Festival Live");
  EXPECT_EQ(deck->GetTrackCount(1), 2);
  EXPECT_EQ(TrackTitle(1, 2), "Title2");
  EXPECT_EQ(TrackTitle(1, 2, kTextSecond), plat::FromUtf8("タイトル") + "2");
  EXPECT_EQ(DiscTitle(2001), "Title2");  // disc 1, title 2
  EXPECT_EQ(deck->GetTrackCount(1001), 14);
  EXPECT_EQ(deck->GetTrackCount(2001), 3);
  EXPECT_EQ(TrackTitle(1001, 3), "Chapter3");
  EXPECT_EQ(TrackTitle(1001, 3, kTextSecond), plat::FromUtf8("チャプター") + "3");
  std::string artist = "x";
  deck->GetDiscArtist(kTextFirst, &artist, 1);
  EXPECT_EQ(artist, "");
  EXPECT_EQ(deck->IsDiscPresent(2001), 1);
  EXPECT_EQ(deck->IsDiscPresent(3001), 0);  // no third title

  // Nothing of a DVD video disc is kept in a database.
  EXPECT_EQ(deck->SetTrackTitle(kTextFirst, 3, "Encore", 1001), -8031);
  EXPECT_EQ(deck->SetChapterTitle(kTextFirst, 1, 1, 3, "Encore"), -8031);
  EXPECT_EQ(deck->SetDiscArtist(kTextFirst, "Someone", 1001), -8031);
  EXPECT_EQ(deck->SetDiscTitle(kTextFirst, "Festival", 1), deckres::kDatabase);
  EXPECT_EQ(deck->SetJacketFile("/tmp/cover.bmp", 1), -8031);
  EXPECT_EQ(deck->GetDiscRecord(1, 0), -1);
  EXPECT_EQ(r.db.GetLiveCount(), 0);

  // Chapter flags exist for the chapters of the titles of the current disc.
  EXPECT_EQ(deck->GetTrackFlags(3, 1001), 0);
  EXPECT_EQ(deck->GetTrackFlags(15, 1001), trackflag::kNotOnDisc);
  deck->SetTrackFlags(3, trackflag::kSelected, 1001);
  EXPECT_EQ(deck->GetChapterFlags(1, 1, 3), trackflag::kSelected);
  EXPECT_EQ(deck->GetChapterFlags(2, 1, 3), trackflag::kNotOnDisc);  // not the current disc
  plat::SetCodePage(0);
}

TEST_F(DvdDeckTest, ChapterPlayFollowsTitleChapterAndTimeModes) {
  Start();
  r.log.hints.clear();
  PlayAndWait(1001, 4, 1, 1);  // title 1, chapter 4
  EXPECT_EQ(deck->GetCurrentChapter(), 4);
  EXPECT_EQ(deck->GetChapterFlags(1, 1, 4), trackflag::kMark);
  EXPECT_EQ(deck->GetTrackFlags(1, 1), trackflag::kMark);
  EXPECT_TRUE(r.log.Has({kDvdCategory, changerhint::kTrack, 1001, 4, 0, 0}));
  EXPECT_EQ(deck->GetPositionCheck()[0], 2);

  // The first time report confirms the chapter and brings the title's time.
  r.Play(1);
  ASSERT_TRUE(r.RouteUntil([&] { return deck->GetTrackTime(1, 1) > 0; }));
  EXPECT_EQ(deck->GetTrackTime(1, 1), 3600 + 4 * 60 + 30);
  EXPECT_EQ(deck->GetDiscTime(1001, 0), 3600 + 4 * 60 + 30);
  EXPECT_EQ(deck->GetTrackTime(1, 2), -1);  // not asked yet
  EXPECT_EQ(deck->GetPositionCheck()[0], 0);
  EXPECT_TRUE(r.log.Has({kDvdCategory, changerhint::kTitleTimes, 0, 0, 0, 0}));
  EXPECT_TRUE(r.messages.empty());

  // Time modes of a DVD video title with chapters.
  for (int mode = 0; mode <= 3; ++mode) EXPECT_TRUE(deck->IsTimeModeAvailable(mode)) << mode;
  EXPECT_FALSE(deck->IsTimeModeAvailable(4));
  ASSERT_EQ(deck->SetTimeMode(2), 0);
  EXPECT_EQ(deck->GetTimeMode(), 2);
  EXPECT_GE(deck->GetElapsedSeconds(), 0);
  EXPECT_GE(r.log.Count(kDvdCategory, changerhint::kTime), 1);

  // A chapter the changer does not reach within two time reports is
  // reported once.
  r.rig->stereo.InjectFault(sim::Fault::NoAnswer(unit::kDvdChanger, 0x50, 1));
  ASSERT_EQ(deck->PlayDisc(2001, 2), 0);
  EXPECT_EQ(deck->GetPositionCheck()[0], 2);
  r.Play(3);
  ASSERT_TRUE(r.RouteUntil([&] { return !r.messages.empty(); }));
  r.Play(1);
  EXPECT_EQ(r.messages, std::vector<int>{CDvdDeck::kMsgPlayFailed});
  EXPECT_EQ(deck->GetCurrentTrack(), 1);

  // Stopped: only the current time mode may be chosen.
  deck->Stop();
  ASSERT_TRUE(r.RouteUntil([&] { return deck->CurrentPlayState() == PlayState::kStop; }));
  EXPECT_FALSE(deck->IsTimeModeAvailable(0));
  EXPECT_TRUE(deck->IsTimeModeAvailable(2));
}

TEST_F(DvdDeckTest, CdLikeDiscsUseTheCdDatabaseAndVideoDiscsTheirDefaultTitle) {
  Start();
  r.log.hints.clear();
  PlayAndWait(2, 1, 2, 1);
  EXPECT_EQ(deck->GetDiscKind(2), dvdkind::kCd);
  EXPECT_GE(r.log.Count(kDvdCategory, changerhint::kDiscKind), 1);
  EXPECT_EQ(DiscTitle(2), "Salt Air Sketches");
  std::string artist;
  deck->GetDiscArtist(kTextFirst, &artist, 2);
  EXPECT_EQ(artist, "Quiet Tide Ensemble");
  EXPECT_EQ(TrackTitle(2, 2), "Grey Morning");
  EXPECT_EQ(deck->GetTrackCount(2), 3);
  EXPECT_EQ(deck->GetTrackTime(2, 1), 4 * 60 + 12);
  EXPECT_EQ(deck->GetDiscTime(2, 0), 13 * 60 + 10);
  const int record = deck->GetDiscRecord(2, 1);
  ASSERT_GE(record, 0);
  EXPECT_EQ(deck->FindDiscRecord(2), record);
  EXPECT_EQ(deck->GetTrackFlags(1, 2), trackflag::kMark);
  EXPECT_TRUE(r.log.Has({kDvdCategory, changerhint::kTrack, 2, 1, 0, 0}));
  // Time modes of a CD-like disc.
  for (int mode : {0, 1, 4, 5}) EXPECT_TRUE(deck->IsTimeModeAvailable(mode)) << mode;
  for (int mode : {2, 3, 6}) EXPECT_FALSE(deck->IsTimeModeAvailable(mode)) << mode;
  // The video disc that played before keeps its title; asking for it does
  // not leave the CD disc's track artists without their database.
  EXPECT_EQ(DiscTitle(1), "Harbour Festival Live");
  EXPECT_EQ(deck->SetTrackArtist(kTextFirst, 1, "Guest", 2), 0);
  EXPECT_EQ(DiscTitle(1), "Harbour Festival Live");
  deck->GetTrackArtist(kTextFirst, 1, &artist, 2);
  EXPECT_EQ(artist, "Guest");

  // A kind-2 disc (reported here by hand: the simulator has none) offers
  // mode 6 only while its play-mode byte fixes the time mode.
  auto post = [&](std::uint8_t opcode, std::vector<std::uint8_t> params) {
    r.rig->driver.PostDeviceEvent(0x48, opcode, params.data(), static_cast<int>(params.size()));
    r.Route();
  };
  post(0x71, {0, 2, 2, 1, 3, 0, 13, 10, 0, 0x30, 0x20});
  EXPECT_EQ(deck->GetDiscKind(2), dvdkind::kCd2);
  EXPECT_FALSE(deck->IsTimeModeAvailable(6));
  EXPECT_TRUE(deck->IsTimeModeAvailable(4));
  EXPECT_EQ(deck->HasNoTrackTime(), 0);
  const ChangerStatus s = deck->GetStatus();
  post(0x70, {0, 2, s.track, s.state, s.type, 0, s.p6, 0x40, 0, 0});
  EXPECT_TRUE(deck->HasFixedTimeMode());
  EXPECT_NE(deck->HasNoTrackTime(), 0) << "the same bit tells that the track has no time to show";
  EXPECT_EQ(deck->GetTimeMode(), CDvdDeck::kFixedTimeMode);
  EXPECT_TRUE(deck->IsTimeModeAvailable(6));
  EXPECT_FALSE(deck->IsTimeModeAvailable(0));

  // A video disc without a title of its own.
  PlayAndWait(3, 1, 3, 1);
  EXPECT_EQ(deck->GetDiscKind(3), dvdkind::kVideo);
  EXPECT_EQ(DiscTitle(3), "DVD3");
  EXPECT_EQ(deck->GetTrackCount(3), 1);
  EXPECT_EQ(deck->GetTrackCount(1003), 24);
}

// A disc the changer goes to that it has not read yet: its playing track is
// marked and told, and its kind announced, before the disc is read into the
// database.
TEST_F(DvdDeckTest, ADiscChangedToIsMarkedBeforeItIsRead) {
  Start();
  r.log.hints.clear();
  PlayAndWait(2, 1, 2, 1);
  const std::vector<FullHint>& hints = r.log.hints;
  const auto marked = std::find(hints.begin(), hints.end(), FullHint{kDvdCategory, changerhint::kTrack, 2, 1, 0, 0});
  const auto read = std::find_if(hints.begin(), hints.end(), [](const FullHint& h) {
    return h.category == hint::kCategoryAll && h.code == changerhint::kRecordWritten;
  });
  const auto kind = std::find_if(hints.begin(), hints.end(), [](const FullHint& h) {
    return h.category == kDvdCategory && h.code == changerhint::kDiscKind && h.v1 == 2;
  });
  ASSERT_NE(read, hints.end());
  ASSERT_NE(kind, hints.end());
  EXPECT_LT(marked - hints.begin(), read - hints.begin());
  EXPECT_LT(kind - hints.begin(), read - hints.begin()) << "the disc's kind is told before its record";
  EXPECT_EQ(deck->GetTrackFlags(1, 2), trackflag::kMark);
}

// The tray opening at a slot other than the playing disc's keeps the
// chapters chosen on that disc; the title times and chapter counts are read
// again. (The simulated changer opens at its current disc: the report comes
// by hand, with every disc still in its slot.)
TEST_F(DvdDeckTest, TrayOpeningElsewhereKeepsThePlayingDiscsChosenChapters) {
  Start();
  PlayAndWait(1001, 1, 1, 1);
  ASSERT_GT(deck->GetTitleChapterCount(1, 1), 0);
  deck->SetTrackFlags(3, trackflag::kSelected, 1001);  // disc 1, title 1, chapter 3
  ASSERT_EQ(deck->GetChapterFlags(1, 1, 3), trackflag::kSelected);
  r.rig->driver.PostDeviceEvent(0x48, 0x20, nullptr, 0);
  r.Route();
  EXPECT_EQ(deck->GetChapterCountEntry(1), 0) << "title data are read again";
  EXPECT_EQ(deck->GetDiscState(1), discstate::kLoaded);
  EXPECT_EQ(deck->GetChapterFlags(1, 1, 3), trackflag::kSelected);
}

// A pause at a title and chapter the changer does not reach within two
// time reports is told once, as a pause.
TEST_F(DvdDeckTest, APauseTheChangerDoesNotMakeIsToldOnce) {
  Start();
  PlayAndWait(2, 1, 2, 1);  // the CD-like disc 2 plays
  r.rig->stereo.InjectFault(sim::Fault::NoAnswer(unit::kDvdChanger, 0x50, 1));
  ASSERT_EQ(deck->PauseAt(2001, 2), 0);  // disc 1, title 2, chapter 2
  EXPECT_EQ(deck->GetPositionCheck()[0], 2);
  EXPECT_EQ(deck->GetPositionCheck()[1], 1);  // a pause
  r.Play(3);
  ASSERT_TRUE(r.RouteUntil([&] { return !r.messages.empty(); }));
  r.Play(2);
  EXPECT_EQ(r.messages, std::vector<int>{CDvdDeck::kMsgPauseFailed});
  EXPECT_EQ(deck->GetPositionCheck()[0], 0);
}

// A fresh DVD rig per case of a table: the stereo, the main unit and the
// changer loaded.
struct DvdCase {
  unittest::FastClock fast;
  ChangerRig r;
  CDvdDeck* deck = nullptr;
  bool Start() {
    if (!r.Start(sim::Profile::Named("k704vt-dvd"))) return false;
    deck = &r.MakeDvd();
    if (deck->Load() != 0) return false;
    r.Settle();
    return true;
  }
};

// The playing title's time is asked at a time report; a failed request is
// asked again at the next one, and after a second failure never again.
TEST(DvdTitleTimes, AskedAgainOnceThenGivenUp) {
  struct Case {
    int failures;
    int entry;  // the title's time entry at the end
  };
  const Case cases[] = {{1, 3600 + 4 * 60 + 30}, {2, CDvdDeck::kTimeGiveUp}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failures);
    DvdCase t;
    ASSERT_TRUE(t.Start());
    t.r.rig->ClearTrace();
    t.r.rig->stereo.InjectFault(sim::Fault::Error(unit::kDvdChanger, 0x45, 0x0E, c.failures));
    ASSERT_EQ(t.deck->PlayDisc(1001, 1), 0);
    ASSERT_TRUE(t.r.RouteUntil([&] { return t.deck->CurrentPlayState() == PlayState::kPlay; }));
    t.r.Play(5);
    EXPECT_EQ(t.deck->GetTitleTimeEntry(1), c.entry);
    EXPECT_EQ(t.r.rig->CountReceived("0700604045"), 2) << "the first request and one more";
    t.r.Play(2);
    EXPECT_EQ(t.r.rig->CountReceived("0700604045"), 2);
  }
}

// The changer's reports of a disc taken out, a disc chosen and a slot's
// TOC, each with the hints it gives the DVD window.
TEST(DvdReports, DiscReportsGiveTheirHints) {
  struct Case {
    const char* name;
    std::uint8_t opcode;
    std::vector<std::uint8_t> params;
    std::vector<FullHint> hints;  // of the DVD window, in order
    int disc, state;              // a disc's state afterwards
  };
  const Case cases[] = {
      {"disc 2 taken out", 0x53, {0, 2}, {{kDvdCategory, changerhint::kDiscStates, 2, 0, 0, 0}}, 2,
       discstate::kNotLoaded},
      {"disc 3 chosen", 0x54, {0, 3},
       {{kDvdCategory, changerhint::kDiscChanging, 3, 0, 0, 0}, {kDvdCategory, changerhint::kDiscInfo, 3, 0, 0, 0}}, 3,
       discstate::kNotLoaded},
      {"no disc in slot 3", 0x71, {0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {{kDvdCategory, changerhint::kTime, 0, 0, 0, -1},
        {kDvdCategory, changerhint::kSlotsChanged, 0, 0, 0, 0},
        {kDvdCategory, changerhint::kDiscKind, 3, dvdkind::kNoDisc, dvdkind::kUnknown, 0}},
       3, discstate::kNoDisc},
      {"an unreadable disc in slot 4", 0x71, {0, 4, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0},
       {{kDvdCategory, changerhint::kTime, 0, 0, 0, -1},
        {kDvdCategory, changerhint::kSlotsChanged, 0, 0, 0, 0},
        {kDvdCategory, changerhint::kDiscKind, 4, dvdkind::kUnknown, dvdkind::kNoDisc, 0}},
       4, discstate::kNotLoaded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DvdCase t;
    ASSERT_TRUE(t.Start());
    t.r.log.hints.clear();
    t.r.rig->driver.PostDeviceEvent(0x48, c.opcode, c.params.data(), static_cast<int>(c.params.size()));
    t.r.Route();
    std::vector<FullHint> dvd;
    for (const FullHint& h : t.r.log.hints)
      if (h.category == kDvdCategory) dvd.push_back(h);
    EXPECT_EQ(dvd, c.hints);
    EXPECT_EQ(t.deck->GetDiscState(c.disc), c.state);
  }
}

TEST_F(DvdDeckTest, TrayOpenCancelsOnlyItsOwnLookup) {
  Start();
  EXPECT_NE(deck->GetCddbClient(), cddb::kClientCdChanger);
  // The CD changer's answers are not the DVD changer's.
  deck->ApplyCddbAnswer(appmsg::kCddbLookupOver, 0, cddb::kClientCdChanger);
  EXPECT_EQ(r.cddb.detaches, 0);
  deck->ApplyCddbAnswer(appmsg::kCddbLookupOver, 0, cddb::kClientDvdChanger);
  EXPECT_EQ(r.cddb.detaches, 1);

  r.log.hints.clear();
  deck->Eject(0);
  ASSERT_TRUE(r.RouteUntil([&] { return deck->GetDiscState(1) == discstate::kTrayOpen; }));
  r.Settle();
  EXPECT_EQ(r.cddb.cancels, std::vector<int>{cddb::kClientDvdChanger});
  EXPECT_TRUE(r.log.Has({kDvdCategory, changerhint::kSlotsChanged, 0, 0, 0, 0}));
  EXPECT_EQ(DiscTitle(1), "-Tray Open-");
  EXPECT_EQ(deck->GetChapterCountEntry(1), 0);
}

TEST_F(DvdDeckTest, LoadWhileTheFunctionIsTunerDoesNothing) {
  sim::Profile p = sim::Profile::Named("k704vt-dvd");
  p.function = 0x00;  // TUNER
  ASSERT_TRUE(r.Start(p));
  CDvdDeck& dvd = r.MakeDvd();
  r.rig->ClearTrace();
  EXPECT_EQ(dvd.Load(), lres::kCannotExecute);
  for (int d = 1; d <= 5; ++d) EXPECT_EQ(dvd.GetDiscState(d), discstate::kNotLoaded) << d;
  EXPECT_EQ(r.rig->CountReceived("0400604022"), 0);  // no changer information asked
}

}  // namespace

// From a stop the pause holds the title of the first selected chapter in
// select mode, and a pause at a title's chapter holds that chapter; on
// another function of the main unit neither does anything.
TEST_F(DvdDeckTest, PauseFromAStopHoldsTheSelectedTitleOrTheChapterAskedFor) {
  Start();
  const auto dvd = [&] { return r.rig->stereo.Dvd(); };
  PlayAndWait(2001, 1, 1, 2);  // the chapters of the disc's titles are known
  deck->Stop();
  ASSERT_TRUE(r.RouteUntil([&] { return deck->CurrentPlayState() == PlayState::kStop; }));
  r.Settle();

  r.unit->SelectFunction(slot::kTuner);
  r.Settle();
  ASSERT_EQ(r.unit->GetCurrentSlot(), slot::kTuner);
  EXPECT_EQ(deck->PauseAt(2001, 2), 0);
  r.Settle();
  EXPECT_EQ(dvd().play_state, sim::Changer::kStop) << "another function: nothing is sent";

  r.unit->SelectFunction(slot::kDvdChanger);
  r.Settle();
  EXPECT_EQ(deck->PauseAt(2001, 2), 0);
  ASSERT_TRUE(r.RouteUntil([&] { return deck->CurrentPlayState() == PlayState::kPause; }));
  EXPECT_EQ(dvd().play_state, sim::Changer::kPause);
  EXPECT_EQ(dvd().track, 2);
  EXPECT_EQ(dvd().chapter(), 2);
  deck->Stop();
  ASSERT_TRUE(r.RouteUntil([&] { return deck->CurrentPlayState() == PlayState::kStop; }));
  r.Settle();

  deck->SetSelectMode(1);
  deck->SetTrackFlags(3, trackflag::kSelected, 2001);  // title 2, chapter 3
  ASSERT_EQ(deck->GetChapterFlags(1, 2, 3), trackflag::kSelected);
  EXPECT_EQ(deck->Pause(), 0);
  ASSERT_TRUE(r.RouteUntil([&] { return deck->CurrentPlayState() == PlayState::kPause; }));
  EXPECT_EQ(dvd().disc, 1);
  EXPECT_EQ(dvd().track, 2);
}
