// The recording job against the simulated stereo: the registration checks
// and the registration's edge cases, the runs and their errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/pump.h"
#include "platform/core/whole_file.h"
#include "platform/ui/resources.h"

#include "tests/recording/rec_job_rig.h"
#include "tests/recording/scripted_pc_source.h"
#include "units/source_type.h"
#include "units/update_hint.h"

namespace rectest {
namespace {

using unittest::FullHint;
using unittest::ParseProfile;

// A K704VT with the CD changer and MD-A; `md` describes the MD (its tracks
// and capacity), `extra` adds statements.
constexpr char kDiscs[] =
    "cd 1\n  title Salt Air Sketches\n  track 4:12 Opening Light\n  track 3:55 Grey Morning\n"
    "  track 5:03 Rope and Canvas\n"
    "cd 2\n  title Paper Satellites\n  track 3:28 Static Bloom\n  track 4:02 Window Seat\n";

constexpr char kShortDiscs[] =
    "cd 1\n  title Short One\n  track 0:10 Alpha\n  track 0:12 Beta\n  track 0:09 Gamma\n"
    "cd 2\n  title Short Two\n  track 0:08 Delta\n  track 0:11 Epsilon\n";

std::string Profile(const std::string& md, const std::string& discs = kDiscs) {
  return "model HXR-K704VT\nunits main cd md-a tuner timer\ninfo main 15 05 00 00 00 00 08 00 00 00\nfunction cd\n" +
         discs + "md-a\n" + md;
}

std::string Tracks(int n, const std::string& time = "0:10") {
  std::string out;
  for (int i = 0; i < n; ++i) out += "  track " + time + " sp\n";
  return out;
}

class RecJobTest : public ::testing::Test {
 protected:
  void Start(const std::string& profile) { ASSERT_TRUE(r.Start(ParseProfile(profile))); }
  CRecJob& Job() { return *r.job; }

  unittest::FastClock fast;
  RecRig r;
};

// ---------------------------------------------------------------------------
// The registration checks, in their order.

struct CheckCase {
  const char* name;
  std::string md;        // the MD's statements
  bool mdFunction;       // the main unit is switched to the MD
  int sourceDisc;
  int mdDisc;
  bool playMd;           // the MD plays first
  int expected;
};

const CheckCase kChecks[] = {
    {"FunctionIsMd", Tracks(2), true, 1, 1, false, deckres::kRecordOnMdFunction},
    {"MdDiscNotLoaded", Tracks(2), false, 1, 2, false, deckres::kMdNotLoaded},
    // Playing the MD takes the main unit to its function: that check comes first.
    {"MdPlays", Tracks(2), false, 1, 1, true, deckres::kRecordOnMdFunction},
    {"NoSourceDisc", Tracks(2), false, 3, 1, false, deckres::kDiscNotFound},
    {"WriteProtected", Tracks(2) + "  write-protected\n", false, 1, 1, false, deckres::kCannotEdit},
    {"NoTimeLeft", Tracks(1, "1:00") + "  capacity 1\n", false, 1, 1, false, deckres::kNoRecordingTime},
    {"TooLittleTime", Tracks(1) + "  capacity 5\n", false, 1, 1, false, deckres::kNoRecordingTime},
    {"Registers", Tracks(2), false, 1, 1, false, 0},
};

TEST(RegistrationCheck, RefusesInOrderOrRegisters) {
  unittest::FastClock fast;
  for (const CheckCase& c : kChecks) {
    SCOPED_TRACE(c.name);
    RecRig r;
    ASSERT_TRUE(r.Start(ParseProfile(Profile(c.md))));
    if (c.mdFunction) {
      r.unit->SelectFunction(slot::kMd);
      r.Settle();
    }
    if (c.playMd) {
      ASSERT_EQ(r.md->PlayDisc(1, 1), 0);
      r.Settle();
    }
    r.Select(c.sourceDisc, {1, 2});
    EXPECT_EQ(r.job->Register(r.cd.get(), false, c.sourceDisc, c.mdDisc), c.expected);
    EXPECT_EQ(r.job->GetState(), c.expected == 0 ? recstate::kRegistered : recstate::kIdle);
    EXPECT_EQ(r.job->GetRegisteredCount(1), c.expected == 0 ? 2 : 0);
  }
}

// ---------------------------------------------------------------------------
// The registration's edge cases.

TEST_F(RecJobTest, TracksBeyond255AreRefusedAndTheRestFit) {
  Start(Profile(Tracks(253, "0:02") + "  capacity 80\n"));
  r.Select(1, {1, 2, 3});
  EXPECT_EQ(Job().Register(r.cd.get(), false, 1, 1), deckres::kOver255Tracks);
  EXPECT_EQ(Job().GetState(), recstate::kIdle);
  r.cd->SetTrackFlags(3, r.cd->GetTrackFlags(3, 1) & ~trackflag::kSelected, 1);
  EXPECT_EQ(Job().Register(r.cd.get(), false, 1, 1), 0);
  EXPECT_EQ(r.md->GetTrackCount(1), 255);
}

TEST_F(RecJobTest, SynchroStepsStopAt25WithAHint) {
  Start(Profile(Tracks(1), "cd 1\n  title Many\n" + Tracks(30, "0:30")));
  std::vector<int> all;
  for (int t = 1; t <= 30; ++t) all.push_back(t);
  r.Select(1, all);
  EXPECT_EQ(Job().Register(r.cd.get(), false, 1, 1), 0);
  EXPECT_EQ(Job().GetRegisteredCount(1), 25);
  EXPECT_TRUE(r.log.Has(FullHint{hint::kCategoryAll, HintCode::kResultCode, deckres::kProgramFull, 0, 0, 0}));
  // The table is full: a further registration is refused.
  EXPECT_EQ(Job().Register(r.cd.get(), false, 1, 1), deckres::kProgramFull);
}

TEST_F(RecJobTest, TimeCheckIsCumulativeAndRegistersNothingOnOverrun) {
  // 5 minutes of room: 4:12 fits, 4:12 + 3:55 does not.
  Start(Profile(Tracks(1) + "  capacity 5\n"));
  const int left = r.md->GetRecTimeLeft(1);
  ASSERT_GT(left, 4 * 60 + 12);
  ASSERT_LT(left, 4 * 60 + 12 + 3 * 60 + 55);
  r.Select(1, {1, 2});
  EXPECT_EQ(Job().Register(r.cd.get(), false, 1, 1), deckres::kNoRecordingTime);
  EXPECT_EQ(Job().GetState(), recstate::kIdle);
  r.cd->SetTrackFlags(2, r.cd->GetTrackFlags(2, 1) & ~trackflag::kSelected, 1);
  EXPECT_EQ(Job().Register(r.cd.get(), false, 1, 1), 0);
  // The next track would overrun what is registered already.
  r.Select(1, {2});
  r.cd->SetTrackFlags(1, r.cd->GetTrackFlags(1, 1) & ~trackflag::kSelected, 1);
  EXPECT_EQ(Job().Register(r.cd.get(), false, 1, 1), deckres::kNoRecordingTime);
  EXPECT_EQ(Job().GetRegisteredCount(1), 1);
}

TEST_F(RecJobTest, WholeDiscIsOneStepAndRefusesEntryEdits) {
  Start(Profile(Tracks(2)));
  EXPECT_EQ(Job().Register(r.cd.get(), true, 1, 1), 0);
  const CDubDiscTable* table = Job().Table(1);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->steps, 1);
  EXPECT_TRUE(table->wholeDisc);
  EXPECT_EQ(table->GetCount(), 3);
  EXPECT_EQ(table->GetTrackNumber(CDubDiscTable::kSourceTrack, 3), (3 << 8) | 0xAC);
  // The entries show on the MD with the changer's titles.
  std::string title;
  r.md->GetTrackTitle(kTextFirst, 4, &title, 1);
  EXPECT_EQ(title, "Grey Morning");
  EXPECT_EQ(r.md->GetTrackCount(1), 5);
  EXPECT_EQ(Job().DeleteRegistered(3, 1), deckres::kDraggedCandidates);
  EXPECT_EQ(Job().MoveRegistered(3, 4, 1), deckres::kDraggedCandidates);
}

TEST_F(RecJobTest, DeletingTheLastEntryDropsTheRegistration) {
  Start(Profile(Tracks(2)));
  r.Select(1, {1, 2});
  ASSERT_EQ(Job().Register(r.cd.get(), false, 1, 1), 0);
  EXPECT_EQ(Job().DeleteRegistered(1, 1), deckres::kDubRegistration);  // a recorded track
  EXPECT_EQ(Job().DeleteRegistered(4, 1), 0);
  EXPECT_EQ(Job().GetRegisteredCount(1), 1);
  r.log.hints.clear();
  EXPECT_EQ(Job().DeleteRegistered(3, 1), deckres::kRegistrationDropped);
  EXPECT_EQ(Job().GetState(), recstate::kIdle);
  EXPECT_EQ(Job().Table(1), nullptr);
  EXPECT_TRUE(r.log.Has(FullHint{hint::kCategoryAll, HintCode::kTracksRebuilt, 1, 0, 0, 0}));
}

TEST_F(RecJobTest, CancellingARegistrationClearsItsTables) {
  Start(Profile(Tracks(2)));
  r.Select(1, {1, 2});
  ASSERT_EQ(Job().Register(r.cd.get(), false, 1, 1), 0);
  ASSERT_NE(Job().Table(1), nullptr);
  EXPECT_EQ(Job().CancelRegistration(), 0);
  EXPECT_EQ(Job().GetState(), recstate::kIdle);
  EXPECT_EQ(Job().Table(1), nullptr);
  EXPECT_EQ(Job().GetRegisteredCount(1), 0);
}

TEST_F(RecJobTest, TitlesOfEntries) {
  Start(Profile(Tracks(2)));
  // Idle: the setters change nothing.
  EXPECT_EQ(Job().SetEntryTitle(kTextFirst, 3, "X", 1), 0);
  r.Select(1, {1, 2});
  ASSERT_EQ(Job().Register(r.cd.get(), false, 1, 1), 0);
  const std::string wide = "\x93\xfa\x96\x7b";  // two double-byte characters
  EXPECT_EQ(Job().SetEntryTitle(kTextFirst, 3, wide, 1), deckres::kDoubleByteText);
  std::string title;
  Job().GetEntryTitle(kTextFirst, 3, &title, 1);
  EXPECT_EQ(title, "Opening Light");
  EXPECT_EQ(Job().SetEntryTitle(kTextSecond, 3, wide, 1), 0);
  EXPECT_EQ(Job().SetEntryTitle(kTextFirst, 4, "Renamed", 1), 0);
  r.md->GetTrackTitle(kTextFirst, 4, &title, 1);
  EXPECT_EQ(title, "Renamed");
  EXPECT_EQ(Job().MoveRegistered(4, 3, 1), 0);
  r.md->GetTrackTitle(kTextFirst, 3, &title, 1);
  EXPECT_EQ(title, "Renamed");
  EXPECT_EQ(Job().GetEntryFlags(3, 1), CRecJob::kFlagRegistered);
}

// The MD deck moving its discs (a play state of its busy range) refuses a
// registration with its own code.
TEST_F(RecJobTest, RegistrationWhileTheMdChangesDiscsIsRefused) {
  Start(Profile(Tracks(2)));
  MdStatus status = r.md->GetStatus();
  status.s[1] = PlayStateByte(PlayState::kBusyA);
  r.md->OnStatusReport(status);
  r.Select(1, {1});
  EXPECT_EQ(Job().Register(r.cd.get(), false, 1, 1), deckres::kChangingDiscs);
  EXPECT_EQ(Job().GetState(), recstate::kIdle);
}

// A recording mode that leaves the registered tracks too little room drops
// the registration: the deck told the windows, and the MD lists no entry.
TEST_F(RecJobTest, ARecordingModeThatLeavesTooLittleRoomDropsTheRegistration) {
  Start(Profile(Tracks(1, "0:20") + "  capacity 1\n", kShortDiscs));
  r.LoadCd(2);
  ASSERT_EQ(r.md->SetRecMode(2), 0);  // LP2: 80 s free
  r.Settle();
  ASSERT_EQ(Job().Register(r.cd.get(), true, 1, 1), 0);
  ASSERT_EQ(Job().Register(r.cd.get(), true, 2, 1), 0);  // 50 s in all
  ASSERT_EQ(r.md->SetRecMode(0), 0);  // stereo: 40 s free
  r.Settle();
  EXPECT_EQ(Job().GetState(), recstate::kIdle);
  EXPECT_EQ(r.md->GetTrackCount(1), 1);
  EXPECT_TRUE(r.log.Has(hint::kCategoryMdA, mdhint::kError, deckres::kNoRecordingTime));
}

// ---------------------------------------------------------------------------
// Runs.

struct Recorded {
  int seconds;
  std::string title;
};

// The MD disc in `slot` holds one track before the run and then `tracks`,
// with their lengths and titles, on the simulated disc and in the deck's
// database.
void ExpectRecorded(RecRig& r, int slot, const std::vector<Recorded>& tracks) {
  const auto md = r.Sim();  // the state the disc pointer points into
  const sim::MdDisc* disc = md.DiscIn(slot);
  ASSERT_NE(disc, nullptr);
  ASSERT_EQ(disc->tracks.size(), tracks.size() + 1);
  ASSERT_EQ(r.md->GetTocTrackCount(slot), static_cast<int>(tracks.size()) + 1);
  const int record = r.md->GetDiscRecord(slot, 0);
  ASSERT_GE(record, 0);
  EXPECT_EQ(r.mdDb.GetTrackCount(record), static_cast<int>(tracks.size()) + 1);
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    SCOPED_TRACE(i);
    const int track = static_cast<int>(i) + 2;
    EXPECT_NEAR(disc->tracks[i + 1].ms / 1000, tracks[i].seconds, 1);
    EXPECT_EQ(disc->tracks[i + 1].title, tracks[i].title);
    std::string title;
    r.md->GetTrackTitle(kTextFirst, track, &title, slot);
    EXPECT_EQ(title, tracks[i].title);
  }
}

TEST_F(RecJobTest, SynchroRunOfTwoWholeDiscsRecordsTracksWithTitles) {
  Start(Profile(Tracks(1, "0:20"), kShortDiscs));
  r.LoadCd(2);
  ASSERT_EQ(Job().Register(r.cd.get(), true, 1, 1), 0);
  ASSERT_EQ(Job().Register(r.cd.get(), true, 2, 1), 0);
  EXPECT_EQ(Job().GetRegisteredCount(1), 5);
  EXPECT_EQ(Job().Table(1)->steps, 2);
  EXPECT_EQ(Job().Start(), 0);
  r.Settle();
  // One step with track 0 per whole disc.
  const auto steps = r.Sent(0x90, 0xDD);
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].substr(12, 6), "000100");  // disc 1, track 0
  EXPECT_EQ(steps[1].substr(12, 6), "000200");
  EXPECT_EQ(Job().GetState(), recstate::kRecording);
  for (int s = 0; s < 80 && Job().GetState() != recstate::kIdle; ++s) r.Play(1);
  r.Settle();
  EXPECT_EQ(Job().GetState(), recstate::kIdle);
  const auto md = r.Sim();
  ASSERT_EQ(md.Tracks().size(), 6u);
  const std::vector<int> lengths = {10, 12, 9, 8, 11};
  const std::vector<std::string> titles = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"};
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    EXPECT_NEAR(md.Tracks()[i + 1].ms / 1000, lengths[i], 1) << i;
    EXPECT_EQ(md.Tracks()[i + 1].title, titles[i]) << i;
  }
  EXPECT_TRUE(r.log.Has(FullHint{hint::kCategoryAll, HintCode::kTracksRebuilt, 1, 0, 0, 0}));
  EXPECT_TRUE(r.log.Has(FullHint{hint::kCategoryAll, HintCode::kUnitState, 16, 0, 0, 0}));
  EXPECT_GT(r.consumed, 0);
}

// While a run records its entries the MD lists each of them once, as its
// next track: a recorded entry is a track of the disc, and no row stands
// past the last entry. A track the deck records shows its entry's time and
// title before the disc gives them, and its entry's time until it is
// recorded.
TEST_F(RecJobTest, DuringARunEveryEntryIsListedOnceWithItsTimeAndTitle) {
  Start(Profile(Tracks(1, "0:20"), kShortDiscs));
  ASSERT_EQ(Job().Register(r.cd.get(), true, 1, 1), 0);
  ASSERT_EQ(r.md->GetTrackCount(1), 4);
  EXPECT_EQ(Job().Start(), 0);
  r.Settle();
  const std::vector<std::string> titles = {"Alpha", "Beta", "Gamma"};
  constexpr int kEntrySeconds[] = {10, 12, 9};
  std::vector<std::string> seen;
  for (int s = 0; s < 80 && Job().GetState() != recstate::kIdle; ++s) {
    r.Play(1);
    if (Job().GetState() == recstate::kIdle) break;
    const int count = r.md->GetTrackCount(1);
    EXPECT_EQ(count, 4) << "second " << s;
    for (int t = 2; t <= std::min(count, 4); ++t) {
      std::string title;
      r.md->GetTrackTitle(kTextFirst, t, &title, 1);
      EXPECT_EQ(title, titles[static_cast<std::size_t>(t - 2)]) << "second " << s << ", track " << t;
      EXPECT_GT(r.md->GetTrackTime(1, t), 0) << "second " << s << ", track " << t;
    }
    // The track the deck records shows its entry's whole time, also once
    // the disc has given the few seconds recorded so far (as a report in
    // the track's middle makes the deck read them).
    const int recording = r.md->GetCurrentTrack();
    if (IsRecording(r.md->CurrentPlayState()) && recording >= 2 && recording <= 4) {
      if (s % 4 == 3) r.md->OnRecordingTick();
      EXPECT_EQ(r.md->GetTrackTime(1, recording), kEntrySeconds[static_cast<std::size_t>(recording - 2)])
          << "second " << s << ", track " << recording;
    }
  }
  EXPECT_EQ(Job().GetState(), recstate::kIdle);
  EXPECT_EQ(r.md->GetTrackCount(1), 4);
}

// Faults on the wire during a two-disc synchro run with titles: titles the
// deck refused or never answered are written again, and a title that never
// reaches the disc is named in the run's end report. No title is lost
// without a word, and none lands on another track. One run per fault, so
// that the runs go side by side.
constexpr std::uint8_t kMdA = 0xB0, kWriteTitle = 0x98;
struct TitleFaultCase {
  const char* name;
  std::vector<sim::Fault> faults;  // injected once the run has started
  bool allTitled;
};
const TitleFaultCase kTitleFaults[] = {
    {"LateRepliesSixTimes", {sim::Fault::Late(kMdA, kWriteTitle, 3000, 6)}, true},
    {"GarbledFrames", {sim::Fault::Garble(12)}, true},
    {"SilentDeck", {sim::Fault::NoAnswer(kMdA, kWriteTitle, -1)}, false},
    {"StereoSwitchesOff", {sim::Fault::NoAnswer(kMdA, kWriteTitle, -1), sim::Fault::UnitOff(15000)}, false},
};

class RecJobTitleFaults : public ::testing::TestWithParam<TitleFaultCase> {};

TEST_P(RecJobTitleFaults, EveryTitleIsWrittenOrNamed) {
  unittest::FastClock fast;
  const std::vector<std::string> titles = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"};
  const TitleFaultCase& c = GetParam();
  RecRig r;
  ASSERT_TRUE(r.Start(ParseProfile(Profile(Tracks(1, "0:20"), kShortDiscs))));
  r.LoadCd(2);
  ASSERT_EQ(r.job->Register(r.cd.get(), true, 1, 1), 0);
  ASSERT_EQ(r.job->Register(r.cd.get(), true, 2, 1), 0);
  r.job->Start();
  r.Settle();
  for (const sim::Fault& f : c.faults) r.rig->stereo.InjectFault(f);
  for (int s = 0; s < 90 && r.job->GetState() != recstate::kIdle; ++s) r.Play(1);
  r.Settle();
  const auto md = r.Sim();
  const auto untitled = r.job->GetUntitledTracks();
  const bool announced = r.log.Has(FullHint{hint::kCategoryAll, HintCode::kResultCode, deckres::kTitlesNotWritten, 0, 0, 0});
  EXPECT_EQ(announced, !untitled.empty());
  ASSERT_GE(md.Tracks().size(), 1u);
  for (std::size_t i = 1; i < md.Tracks().size() && i <= titles.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string& onDisc = md.Tracks()[i].title;
    const bool named = std::find(untitled.begin(), untitled.end(),
                                 CRecJobApi::UntitledTrack{1, static_cast<int>(i) + 1}) != untitled.end();
    // Its own title, or none and named in the end report.
    if (onDisc != titles[i - 1]) {
      EXPECT_EQ(onDisc, "");
      EXPECT_TRUE(named);
    }
  }
  if (c.allTitled) {
    EXPECT_EQ(r.job->GetState(), recstate::kIdle);
    ASSERT_EQ(md.Tracks().size(), titles.size() + 1);
    for (std::size_t i = 0; i < titles.size(); ++i) EXPECT_EQ(md.Tracks()[i + 1].title, titles[i]) << i;
    EXPECT_TRUE(untitled.empty());
  } else {
    EXPECT_FALSE(untitled.empty());
  }
  // The end report names what is missing, in the MD deck's text.
  if (announced) {
    std::string text;
    r.md->GetErrorText(deckres::kTitlesNotWritten, &text);
    EXPECT_EQ(text.rfind(plat::LoadString(63936), 0), 0u);
    for (const CRecJobApi::UntitledTrack& t : untitled)
      if (t.track > 0) EXPECT_NE(text.find("Disc 1: track " + std::to_string(t.track)), std::string::npos) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(WireFaults, RecJobTitleFaults, ::testing::ValuesIn(kTitleFaults),
                         [](const ::testing::TestParamInfo<TitleFaultCase>& info) { return info.param.name; });

// The MD's database file cannot grow during a run (a full disk): the deck
// records and takes each title, so the end report blames it for none; the
// failed save is told, and the list shows each recorded track with the
// title and time the deck holds. A run to its end, and one the user stops
// on the deck after 3 s.
TEST(RecJobFullDisk, TitlesTheDeckTookAreShownAndNotReportedAsUntitled) {
  unittest::FastClock fast;
  for (const int stopAfter : {0, 3}) {
    SCOPED_TRACE(stopAfter == 0 ? "whole run" : "stopped on the deck");
    RecRig r;
    ASSERT_TRUE(r.Start(ParseProfile(Profile(Tracks(1, "0:20"), kShortDiscs))));
    std::vector<std::string> told;
    plat::SetSaveFailureSink([&](const std::string& file, const std::string&) { told.push_back(file); });
    ASSERT_EQ(r.job->Register(r.cd.get(), true, 1, 1), 0);
    r.mdDisk.growBudget = 0;
    r.job->Start();
    r.Settle();
    if (stopAfter > 0) {
      r.Play(stopAfter);
      r.md->Stop();
      r.Settle();
    }
    for (int s = 0; s < 90 && r.job->GetState() != recstate::kIdle; ++s) r.Play(1);
    r.Settle();
    plat::SetSaveFailureSink(nullptr);
    EXPECT_EQ(r.job->GetState(), recstate::kIdle);
    EXPECT_FALSE(told.empty()) << "the failed save is told";
    EXPECT_TRUE(r.job->GetUntitledTracks().empty());
    EXPECT_FALSE(r.log.Has(hint::kCategoryAll, HintCode::kResultCode, deckres::kTitlesNotWritten));
    const auto md = r.Sim();
    ASSERT_GE(md.Tracks().size(), 2u);
    ASSERT_EQ(r.md->GetTrackCount(1), static_cast<int>(md.Tracks().size()));
    for (std::size_t i = 1; i < md.Tracks().size(); ++i) {
      SCOPED_TRACE(i);
      const int track = static_cast<int>(i) + 1;
      EXPECT_FALSE(md.Tracks()[i].title.empty());
      std::string title;
      r.md->GetTrackTitle(kTextFirst, track, &title, 1);
      EXPECT_EQ(title, md.Tracks()[i].title);
      EXPECT_NEAR(r.md->GetTrackTime(1, track), md.Tracks()[i].ms / 1000, 1);
    }
  }
}

// A stall of the line across track changes: for 15 s every byte of the
// stereo is lost (a track change, a disc summary, the run's end), while the
// recording goes on. At the run's end the job compares what the deck holds
// with what it recorded: every track gets its own title, none another's, or
// is named in the end report. Stalls at several moments of the run; the
// last one hides the run's end, which the job learns when the stereo
// answers again.
TEST(RecJobStall, StallAcrossATrackChangeLeavesNoTrackUntitled) {
  unittest::FastClock fast;
  for (const int at : {5, 8, 11, 20}) {
    SCOPED_TRACE("stall " + std::to_string(at) + " s into the run");
    RecRig r;
    ASSERT_TRUE(r.Start(ParseProfile(Profile(Tracks(1, "0:20"), kShortDiscs))));
    ASSERT_EQ(r.job->Register(r.cd.get(), true, 1, 1), 0);
    r.job->Start();
    r.Settle();
    r.Play(at);
    r.rig->stereo.InjectFault(sim::Fault::Drop(15000));
    for (int s = 0; s < 90 && r.job->GetState() != recstate::kIdle; ++s) {
      r.Play(1);
      // The link watch hears the stereo answer again once the stall is
      // over and the deck has nothing more to say (its run's end lost).
      if (s == 40) r.job->OnLinkAnswered();
    }
    r.Settle();
    r.Play(1);
    EXPECT_EQ(r.job->GetState(), recstate::kIdle);
    const auto untitled = r.job->GetUntitledTracks();
    const auto md = r.Sim();
    ASSERT_EQ(md.Tracks().size(), 4u);
    const std::vector<std::string> titles = {"Alpha", "Beta", "Gamma"};
    for (std::size_t i = 0; i < titles.size(); ++i) {
      SCOPED_TRACE(titles[i]);
      const std::string& onDisc = md.Tracks()[i + 1].title;
      if (onDisc == titles[i]) continue;
      EXPECT_EQ(onDisc, "");
      EXPECT_NE(std::find(untitled.begin(), untitled.end(),
                          CRecJobApi::UntitledTrack{1, static_cast<int>(i) + 2}),
                untitled.end());
    }
    EXPECT_EQ(r.log.Has(FullHint{hint::kCategoryAll, HintCode::kResultCode, deckres::kTitlesNotWritten, 0, 0, 0}),
              !untitled.empty());
    ExpectRecorded(r, 1, {{10, md.Tracks()[1].title}, {12, md.Tracks()[2].title}, {9, md.Tracks()[3].title}});
  }
}

// The stereo is lost 15 s into a run (its line hung up): whether it records
// on is not known, so the job keeps the run, its entries and the titles it
// owes, and tells no end; a registration alone goes with the link.
TEST(RecJobStall, LostLinkKeepsTheRunButNotARegistrationAlone) {
  unittest::FastClock fast;
  for (const bool running : {true, false}) {
    SCOPED_TRACE(running);
    RecRig r;
    ASSERT_TRUE(r.Start(ParseProfile(Profile(Tracks(1, "0:20"), kShortDiscs))));
    ASSERT_EQ(r.job->Register(r.cd.get(), true, 1, 1), 0);
    if (running) {
      r.job->Start();
      r.Settle();
      r.Play(15);
      ASSERT_EQ(r.job->GetState(), recstate::kRecording);
    }
    r.log.hints.clear();
    // What the application does when its link watch finds the line gone.
    r.rig->stereo.InjectFault(sim::Fault::HangUp());
    ASSERT_TRUE(unittest::WaitUntil([&] { return r.rig->driver.IsTransportLost(); }));
    r.rig->driver.Disconnect();
    r.md->Edits().OnLinkLost();
    r.job->OnLinkLost();
    EXPECT_TRUE(r.md->Edits().IsTrackListUnsure());
    if (running) {
      EXPECT_EQ(r.job->GetState(), recstate::kRecording);
      ASSERT_NE(r.job->Table(1), nullptr);
      EXPECT_EQ(r.job->Table(1)->GetCount(), 3);
      EXPECT_TRUE(r.job->GetUntitledTracks().empty());
      EXPECT_FALSE(r.log.Has(hint::kCategoryAll, HintCode::kResultCode, deckres::kTitlesNotWritten));
      EXPECT_FALSE(r.log.Has(FullHint{hint::kCategoryAll, HintCode::kTracksRebuilt, 1, 0, 0, 0}));
    } else {
      EXPECT_EQ(r.job->GetState(), recstate::kIdle);
      EXPECT_EQ(r.job->GetRegisteredCount(1), 0);
      EXPECT_TRUE(r.log.Has(FullHint{hint::kCategoryAll, HintCode::kTracksRebuilt, 1, 0, 0, 0}));
    }
  }
}

// The last track's disc summary is still being handled when the run's end
// reports come in: the deck's handling of the summary tells the windows
// (and reads the deck), and what runs meanwhile routes the reports that
// arrived. However far the run's end got in there, the last track keeps its
// title and every track has its own.
struct LastSummaryCase {
  const char* name;
  bool (*routedInside)(const CRecJob& job);  // the routing inside stops once it holds
};
const LastSummaryCase kLastSummaries[] = {
    {"StopUnderWay", [](const CRecJob& job) { return job.GetState() != recstate::kRecording; }},
    {"RunEnded", [](const CRecJob& job) { return job.GetState() == recstate::kIdle; }},
};

// A window that, at the first hint sent while the summary is handled,
// routes the reports as they arrive until the case's condition holds.
struct RoutingInsideSummary : plat::CView {
  RecRig* rig = nullptr;
  const LastSummaryCase* c = nullptr;
  bool inSummary = false;
  bool routed = false;
  bool reached = false;  // the condition held inside
  void OnUpdate(plat::CView*, std::intptr_t lHint, const plat::CObject*) override {
    if (lHint != hint::kHintNumber || !inSummary || std::exchange(routed, true)) return;
    reached = unittest::WaitUntil([&] {
      unittest::ReportQueue::Report report;
      while (!c->routedInside(*rig->job) && rig->rig->reports.Take(&report)) rig->Deliver(report);
      return c->routedInside(*rig->job);
    });
  }
};

// A report of the MD deck with that opcode (kDiscSummary: its disc summary).
constexpr std::uint8_t kDiscSummary = 0x71;
bool IsMdReport(const unittest::ReportQueue::Report& report, std::uint8_t opcode) {
  const auto address = static_cast<std::uint8_t>((report.code >> 8) & ~unit::kReplyBit);
  return address == kMdA && static_cast<std::uint8_t>(report.code) == opcode;
}

TEST(RecJobLastSummary, LastTrackKeepsItsTitleWhenTheRunEndsMeanwhile) {
  constexpr std::size_t kTracksAtLastStart = 4;  // the one before the run and three recorded
  unittest::FastClock fast;
  for (const LastSummaryCase& c : kLastSummaries) {
    SCOPED_TRACE(c.name);
    RecRig r;
    ASSERT_TRUE(r.Start(ParseProfile(Profile(Tracks(1, "0:20"), kShortDiscs))));
    ASSERT_EQ(r.job->Register(r.cd.get(), true, 1, 1), 0);
    r.job->Start();
    r.Settle();
    // Up to the second the last track starts; from then on the stereo runs
    // to the run's end with nothing routed.
    for (int s = 0; s < 60; ++s) {
      r.rig->stereo.Advance(1000);
      if (r.Sim().Tracks().size() >= kTracksAtLastStart) break;
      r.Settle();
    }
    ASSERT_EQ(r.Sim().Tracks().size(), kTracksAtLastStart);
    ASSERT_EQ(r.job->GetState(), recstate::kRecording);
    r.rig->stereo.Advance(20000);
    ASSERT_EQ(r.Sim().play_state, sim::MdDeck::kStop);

    // The first summary to arrive is the last track's.
    RoutingInsideSummary inside;
    inside.rig = &r;
    inside.c = &c;
    r.doc.AddView(&inside);
    bool seen = false;
    EXPECT_TRUE(unittest::WaitUntil([&] {
      unittest::ReportQueue::Report report;
      while (!seen && r.rig->reports.Take(&report)) {
        seen = IsMdReport(report, kDiscSummary);
        inside.inSummary = seen;
        r.Deliver(report);
        inside.inSummary = false;
      }
      return seen;
    }));
    r.doc.RemoveView(&inside);
    EXPECT_TRUE(inside.routed);
    EXPECT_TRUE(inside.reached);
    r.Settle();
    r.Play(1);
    EXPECT_EQ(r.job->GetState(), recstate::kIdle);
    ExpectRecorded(r, 1, {{10, "Alpha"}, {12, "Beta"}, {9, "Gamma"}});
    EXPECT_TRUE(r.job->GetUntitledTracks().empty());
    // One title write per track: none twice, none elsewhere.
    constexpr std::size_t kTrackDigits = 14;  // where a title write's frame names its track
    std::vector<int> written;
    for (const std::string& frame : r.Sent(kMdA, kWriteTitle))
      written.push_back(std::stoi(frame.substr(kTrackDigits, 2), nullptr, 16));
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<int>{2, 3, 4}));
  }
}

// A blank disc's first recorded track waits a further second under the wait
// cursor before its titles go to the deck; later tracks do not. The deck's
// summary of the first track is held back until its recording status came
// through (as a deck that tells them in that order would), so that the job
// records when it arrives.
TEST(RecJobFirstTrack, WaitsASecondUnderTheWaitCursor) {
  unittest::FastClock fast;
  RecRig r;
  ASSERT_TRUE(r.Start(ParseProfile(Profile("", kShortDiscs))));
  ASSERT_EQ(r.md->GetTocTrackCount(1), 0);
  ASSERT_EQ(r.job->Register(r.cd.get(), true, 1, 1), 0);
  bool inSummary = false;
  std::int64_t underCursor = 0;
  plat::SetPumpHook([&](std::chrono::milliseconds wait) {
    if (inSummary && r.doc.waitCursorDepth > 0) underCursor += wait.count();
    plat::Sleep(static_cast<std::uint32_t>(wait.count()));
    return true;
  });
  struct Unhook {
    ~Unhook() { plat::SetPumpHook(nullptr); }
  } unhook;
  std::vector<std::int64_t> waits;  // per summary handled while the job records
  std::vector<unittest::ReportQueue::Report> held;
  auto deliver = [&](const unittest::ReportQueue::Report& report) {
    const bool measured = IsMdReport(report, kDiscSummary) && r.job->GetState() == recstate::kRecording;
    underCursor = 0;
    inSummary = measured;
    r.Deliver(report);
    inSummary = false;
    if (measured) waits.push_back(underCursor);
  };
  auto route = [&] {
    unittest::ReportQueue::Report report;
    while (r.rig->reports.Take(&report)) {
      if (IsMdReport(report, kDiscSummary) && r.job->GetState() == recstate::kStarting) {
        held.push_back(report);
        continue;
      }
      deliver(report);
      if (r.job->GetState() == recstate::kRecording)
        for (const auto& h : std::exchange(held, {})) deliver(h);
    }
  };
  r.job->Start();
  for (int s = 0; s < 90 && r.job->GetState() != recstate::kIdle; ++s) {
    r.rig->Drain(route);
    r.rig->stereo.Advance(1000);
  }
  r.rig->Drain(route);
  EXPECT_EQ(r.job->GetState(), recstate::kIdle);
  ASSERT_GE(waits.size(), 2u);
  EXPECT_GE(waits[0], static_cast<std::int64_t>(CRecJob::kFirstTrackMs));
  for (std::size_t i = 1; i < waits.size(); ++i) EXPECT_LT(waits[i], static_cast<std::int64_t>(CRecJob::kFirstTrackMs)) << i;
  EXPECT_EQ(r.doc.waitCursorDepth, 0);
  const auto md = r.Sim();
  ASSERT_EQ(md.Tracks().size(), 3u);
  EXPECT_EQ(md.Tracks()[0].title, "Alpha");
  EXPECT_EQ(md.Tracks()[2].title, "Gamma");
}

// While a synchro run records a track, that track alone carries the cursor
// (drawn in the recording colour), the run's first track as well as the
// later ones, in either order the deck's first reports of the run may
// take to the job: the order the stereo sends them (the summary that shows
// the first new track, the status that tells the deck records, then the
// track change), or the track change first while the run still starts,
// then the status (the deck model takes the new track into the database
// itself), then the summary.
struct CursorOrderCase {
  const char* name;
  bool trackChangeFirst;
};
const CursorOrderCase kCursorOrders[] = {{"AsSent", false}, {"TrackChangeStatusSummary", true}};

TEST(RecJobCursor, TheTrackBeingRecordedCarriesTheCursor) {
  unittest::FastClock fast;
  constexpr std::uint8_t kTrackChange = 0x50, kStatus = 0x70;
  constexpr int kTracksBefore = 5;
  for (const CursorOrderCase& c : kCursorOrders) {
    SCOPED_TRACE(c.name);
    RecRig r;
    ASSERT_TRUE(r.Start(ParseProfile(Profile(Tracks(kTracksBefore, "0:20"), kShortDiscs))));
    ASSERT_EQ(r.job->Register(r.cd.get(), true, 1, 1), 0);
    bool changed = !c.trackChangeFirst;
    std::vector<unittest::ReportQueue::Report> statuses, summaries;  // held until the first track change
    auto route = [&] {
      unittest::ReportQueue::Report report;
      while (r.rig->reports.Take(&report)) {
        if (!changed && IsMdReport(report, kStatus)) {
          statuses.push_back(report);
          continue;
        }
        if (!changed && IsMdReport(report, kDiscSummary)) {
          summaries.push_back(report);
          continue;
        }
        r.Deliver(report);
        if (!changed && IsMdReport(report, kTrackChange)) {
          changed = true;
          for (const auto& h : std::exchange(statuses, {})) r.Deliver(h);
          for (const auto& h : std::exchange(summaries, {})) r.Deliver(h);
        }
      }
    };
    r.job->Start();
    std::vector<int> marked;  // the tracks seen carrying the cursor while recorded
    for (int s = 0; s < 90 && r.job->GetState() != recstate::kIdle; ++s) {
      r.rig->Drain(route);
      const int track = r.md->GetCurrentTrack();
      if (r.job->GetState() == recstate::kRecording && IsRecording(r.md->CurrentPlayState()) &&
          track > kTracksBefore && track <= r.md->GetTocTrackCount(1)) {
        for (int t = 1; t <= r.md->GetTocTrackCount(1); ++t) {
          const int mark = r.md->GetTrackFlags(t, 1) & trackflag::kMarkBits;
          EXPECT_EQ(mark == trackflag::kCursor, t == track) << "second " << s << ", track " << t << " of " << track;
        }
        if (marked.empty() || marked.back() != track) marked.push_back(track);
      }
      r.rig->stereo.Advance(1000);
    }
    r.rig->Drain(route);
    EXPECT_EQ(r.job->GetState(), recstate::kIdle);
    EXPECT_EQ(marked, (std::vector<int>{6, 7, 8}));
  }
}

// A synchro run plays the changer's program in order: the changer's kind-0
// play mode (shuffle, repeat) is 0 while it runs, on the unit and in the
// changer's model the views read, and comes back when the run ends.
TEST_F(RecJobTest, SynchroRunSetsTheChangersPlayModeAsideAndRestoresIt) {
  Start(Profile(Tracks(1, "0:20"), kShortDiscs));
  constexpr int kMode = 2;
  ASSERT_EQ(r.cd->SetPlayMode(0, kMode), 0);
  r.Settle();
  ASSERT_EQ(r.cd->GetPlayMode0(), kMode);
  ASSERT_EQ(Job().Register(r.cd.get(), true, 1, 1), 0);
  r.log.hints.clear();
  EXPECT_EQ(Job().Start(), 0);
  EXPECT_EQ(r.cd->GetPlayMode0(), 0);
  EXPECT_TRUE(r.log.Has(FullHint{hint::kCategoryCdChanger, changerhint::kPlayMode0, 0, 0, 0, 0}));
  r.Settle();
  EXPECT_EQ(r.rig->stereo.Cd().play_mode & 7, 0);
  for (int s = 0; s < 60 && Job().GetState() != recstate::kIdle; ++s) r.Play(1);
  r.Settle();
  ASSERT_EQ(Job().GetState(), recstate::kIdle);
  EXPECT_EQ(r.cd->GetPlayMode0(), kMode);
  EXPECT_EQ(r.rig->stereo.Cd().play_mode & 7, kMode);
}

// The first parameter of every synchro command to the changer: the MD
// deck's slots + 1 on a listed model of link class 2; on a model outside the
// model table the partner value its changer shows, 1 when it shows none.
TEST(RecJobPartner, SynchroCommandsCarryThePartnerNumber) {
  const struct {
    const char* name;
    std::string system;
    const char* partner;  // as the commands send it
  } cases[] = {
      {"ListedModel", "model HXR-BV2\nunits main cd md-a tuner timer\npartner 3\n", "02"},
      {"UnlistedShowingAValue", "model XQ-100\nunits main cd md-a timer\npartner 3\n", "03"},
      {"UnlistedShowingNone", "model XQ-100\nunits main cd md-a timer\n", "01"},
  };
  unittest::FastClock fast;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecRig r;
    ASSERT_TRUE(r.Start(ParseProfile(c.system + "function cd\n" + kShortDiscs + "md-a\n" + Tracks(1, "0:20"))));
    ASSERT_EQ(r.job->Register(r.cd.get(), true, 1, 1), 0);
    r.job->Start();
    r.Settle();
    const auto cleared = r.Sent(0x90, 0xDB);
    const auto steps = r.Sent(0x90, 0xDD);
    ASSERT_FALSE(cleared.empty());
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(cleared[0].substr(10, 2), c.partner);
    EXPECT_EQ(steps[0].substr(10, 2), c.partner);
    r.job->Stop();
    r.Settle();
  }
}

TEST_F(RecJobTest, SynchroRunFromTheDvdChanger) {
  Start("model HXR-K704VT\nunits main dvd md-a tuner timer\nfunction dvd\n"
        "dvd 1 cd\n  title Short One\n  track 0:10 Alpha\n  track 0:12 Beta\n  track 0:09 Gamma\n"
        "md-a\n" + Tracks(1, "0:20"));
  ASSERT_EQ(Job().Register(r.dvd.get(), true, 1, 1), 0);
  EXPECT_EQ(Job().GetSourceKind(), deckkind::kDvdChanger);
  EXPECT_EQ(Job().GetRunMode(), runmode::kSynchro);
  EXPECT_EQ(Job().Start(), 0);
  r.Settle();
  const auto steps = r.Sent(0x40, 0xDD);
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].substr(12, 6), "000100");
  for (int s = 0; s < 60 && Job().GetState() != recstate::kIdle; ++s) r.Play(1);
  r.Settle();
  EXPECT_EQ(Job().GetState(), recstate::kIdle);
  ExpectRecorded(r, 1, {{10, "Alpha"}, {12, "Beta"}, {9, "Gamma"}});
  EXPECT_TRUE(r.log.Has(FullHint{hint::kCategoryAll, HintCode::kTracksRebuilt, 1, 0, 0, 0}));
  EXPECT_TRUE(r.log.Has(FullHint{hint::kCategoryAll, HintCode::kUnitState, 16, 0, 0, 0}));
  EXPECT_EQ(r.rig->stereo.Dvd().play_state, sim::Changer::kStop);
}

// Entries registered on MD slot 2 of a three-slot deck that then stands on
// slot 1: the run takes the deck to slot 2 and records there.
TEST_F(RecJobTest, EntriesOnAnotherMdSlotAreRecordedThere) {
  Start("model HXR-K704VT\nunits main cd md-a tuner timer\nfunction cd\n" + std::string(kShortDiscs) + "md-a 1\n" +
        Tracks(1, "0:20") + "md-a 2\n" + Tracks(1, "0:30") + "md-a 3\n" + Tracks(2));
  ASSERT_EQ(r.md->GetDiscSlotCount(), 3);
  r.LoadCd(2);
  ASSERT_TRUE(r.MdToSlot(2, true));
  ASSERT_EQ(Job().Register(r.cd.get(), true, 2, 2), 0);
  ASSERT_TRUE(r.MdToSlot(1, false));
  EXPECT_EQ(Job().GetState(), recstate::kRegistered);
  EXPECT_EQ(Job().Start(), 0);
  r.Settle();
  const auto select = r.Sent(0xB0, 0x50);
  ASSERT_FALSE(select.empty());
  EXPECT_EQ(select.back().substr(10, 8), "00020000");  // slot 2, track 0
  for (int s = 0; s < 60 && Job().GetState() != recstate::kIdle; ++s) r.Play(1);
  r.Settle();
  EXPECT_EQ(Job().GetState(), recstate::kIdle);
  EXPECT_EQ(r.Sim().slot, 2);
  ExpectRecorded(r, 2, {{8, "Delta"}, {11, "Epsilon"}});
  EXPECT_EQ(r.Sim().DiscIn(1)->tracks.size(), 1u);
  EXPECT_EQ(r.Sim().DiscIn(3)->tracks.size(), 2u);
  EXPECT_TRUE(r.log.Has(FullHint{hint::kCategoryAll, HintCode::kTracksRebuilt, 1, 0, 0, 0}));
}

// The disc fills up during the second track (it held more than the deck
// had told): the run ends with the code, the decks stop, the job is idle
// and both tracks keep their titles.
TEST_F(RecJobTest, DiscFillingUpEndsTheRunAndKeepsTitles) {
  Start(Profile(Tracks(1, "0:20") + "  capacity 1\n", kShortDiscs));
  ASSERT_EQ(Job().Register(r.cd.get(), true, 1, 1), 0);
  // 40 s were free; now 15 s are: Alpha (10 s) fits, Beta does not.
  r.rig->stereo.Do([](sim::System& s) { s.md(0)->mutable_state().disc->tracks[0].ms += 25000; });
  EXPECT_EQ(Job().Start(), 0);
  r.Settle();
  for (int s = 0; s < 60 && Job().GetState() != recstate::kIdle; ++s) r.Play(1);
  r.Settle();
  EXPECT_EQ(Job().GetState(), recstate::kIdle);
  EXPECT_TRUE(r.log.Has(FullHint{hint::kCategoryAll, HintCode::kResultCode, deckres::kNoRecordingTime, 0, 0, 0}));
  EXPECT_TRUE(r.log.Has(FullHint{hint::kCategoryAll, HintCode::kTracksRebuilt, 1, 0, 0, 0}));
  EXPECT_TRUE(r.log.Has(FullHint{hint::kCategoryAll, HintCode::kUnitState, 16, 0, 0, 0}));
  EXPECT_EQ(r.Sim().play_state, sim::MdDeck::kStop);
  EXPECT_EQ(r.rig->stereo.Cd().play_state, sim::Changer::kStop);
  const auto md = r.Sim();
  const sim::MdDisc* disc = md.DiscIn(1);
  ASSERT_EQ(disc->tracks.size(), 3u);
  EXPECT_EQ(disc->tracks[1].title, "Alpha");
  EXPECT_EQ(disc->tracks[2].title, "Beta");
  EXPECT_NEAR(disc->tracks[2].ms / 1000, 5, 1);
  EXPECT_EQ(r.md->GetTocTrackCount(1), 3);
}

// Plays the scripted source's tracks into the MD: each track that plays
// for its length ends with the source's track-end report. Up to `seconds`.
// `afterTrackEnd` (with the number of tracks ended) runs once the job took
// the report, before the reports that follow are routed.
void RunTrackByTrack(RecRig& r, ScriptedPcSource& pc, int seconds,
                     const std::function<void(int)>& afterTrackEnd = nullptr) {
  int played = 0;
  int ended = 0;
  for (int s = 0; s < seconds && r.job->GetState() != recstate::kIdle; ++s) {
    r.Play(1);
    if (pc.state != PlayState::kPlay) continue;
    if (++played < pc.GetTrackTime(1, pc.current)) continue;
    played = 0;
    pc.state = PlayState::kPause;
    r.Offer(static_cast<DeviceEventCode>(0x3909), 0);
    if (afterTrackEnd) afterTrackEnd(++ended);
    r.Settle();
  }
}

TEST_F(RecJobTest, TrackByTrackFromPcFilesRecordsEachTrackWithItsTitle) {
  Start(Profile(Tracks(1, "0:20")));
  ScriptedPcSource pc(deckkind::kPcFiles, {{6, "First File"}, {5, "Second File"}});
  r.AttachPc(&pc);
  pc.selected = {1, 2};
  ASSERT_EQ(Job().Register(&pc, false, ScriptedPcSource::kAlbum, 1), 0);
  EXPECT_EQ(Job().GetRunMode(), runmode::kTrackByTrack);
  EXPECT_EQ(Job().Start(), 0);
  r.Settle();
  RunTrackByTrack(r, pc, 60);
  r.Settle();
  EXPECT_EQ(Job().GetState(), recstate::kIdle);
  const auto md = r.Sim();
  ASSERT_EQ(md.Tracks().size(), 3u);
  EXPECT_EQ(md.Tracks()[1].title, "First File");
  EXPECT_EQ(md.Tracks()[2].title, "Second File");
  EXPECT_NEAR(md.Tracks()[1].ms / 1000, 6, 2);
  EXPECT_NEAR(md.Tracks()[2].ms / 1000, 5, 2);
  EXPECT_EQ(r.mdDb.GetTrackCount(r.md->GetDiscRecord(1, 0)), 3);
  EXPECT_EQ(pc.log.front(), "dubbing on");
  EXPECT_EQ(pc.log.back(), "dubbing off");
  EXPECT_TRUE(r.log.Has(FullHint{hint::kCategoryAll, HintCode::kTracksRebuilt, 1, 0, 0, 0}));
}

// On a system headed by its MD deck, which rests on its first track, a run
// that ends leaves no MD track with the cursor of the track being recorded.
TEST_F(RecJobTest, ARunEndedLeavesNoTrackOfAHeadingDeckInTheRecordingColour) {
  Start("model HXR-K704VT\nunits md-a\nmd-a\n" + Tracks(2, "0:20"));
  r.unit->SelectFunction(slot::kAudioFile);
  r.Settle();
  ScriptedPcSource pc(deckkind::kPcFiles, {{6, "First File"}});
  r.AttachPc(&pc);
  pc.selected = {1};
  ASSERT_EQ(Job().Register(&pc, false, ScriptedPcSource::kAlbum, 1), 0);
  ASSERT_EQ(Job().Start(), 0);
  r.Settle();
  RunTrackByTrack(r, pc, 60);
  r.Settle();
  ASSERT_EQ(Job().GetState(), recstate::kIdle);
  ASSERT_EQ(r.Sim().Tracks().size(), 3u);
  for (int track = 1; track <= 3; ++track) EXPECT_EQ(r.md->GetTrackFlags(track, 1), 0) << "track " << track;
}

// The errors of a track-by-track run: the input's flags set before the
// start or once the first track is done, or a disc that fills up; the run ends, the decks stop, the
// job is idle and the tracks recorded keep their titles.
struct RunErrorCase {
  const char* name;
  std::uint8_t inputFlags;
  bool afterFirstTrack;
  int error;
  std::size_t mdTracks;  // on the simulated MD afterwards
  bool titled;           // the recorded track kept its title
  int freeSeconds = 0;   // nonzero: the MD has only that much room left at the start
};

const RunErrorCase kRunErrors[] = {
    {"NoLockAtTheFirstTrack", 0x10, false, deckres::kNoDigitalInput, 1, false},
    {"NoLockAtALaterTrack", 0x10, true, deckres::kNoDigitalInput, 2, true},
    // The disc holds more than the deck had told: it fills up in the
    // first track, which keeps its title.
    {"DiscFillsUp", 0, false, deckres::kNoRecordingTime, 2, true, 4},
};

TEST(RecJobRunErrors, EndTheRunWithTheErrorAndIdle) {
  unittest::FastClock fast;
  for (const RunErrorCase& c : kRunErrors) {
    SCOPED_TRACE(c.name);
    RecRig r;
    ASSERT_TRUE(r.Start(ParseProfile(Profile(Tracks(1, "0:20")))));
    ScriptedPcSource pc(deckkind::kPcFiles, {{6, "First File"}, {5, "Second File"}});
    r.AttachPc(&pc);
    pc.selected = {1, 2};
    ASSERT_EQ(r.job->Register(&pc, false, ScriptedPcSource::kAlbum, 1), 0);
    if (!c.afterFirstTrack) r.rig->stereo.SetMdInputFlags(0, c.inputFlags);
    if (c.freeSeconds > 0)
      r.rig->stereo.Do([&](sim::System& s) {
        auto& disc = *s.md(0)->mutable_state().disc;
        disc.tracks[0].ms = disc.capacity_min * 60000 - c.freeSeconds * 1000;
      });
    r.job->Start();
    r.Settle();
    if (c.afterFirstTrack) {
      // The first track plays to its end; then the input loses its lock.
      for (int s = 0; s < 20 && r.job->GetState() != recstate::kTrackDone; ++s) {
        if (pc.state == PlayState::kPlay && s >= 8) {
          r.rig->stereo.SetMdInputFlags(0, c.inputFlags);
          pc.state = PlayState::kPause;
          r.Offer(static_cast<DeviceEventCode>(0x3909), 0);
        }
        r.Play(1);
      }
    }
    for (int s = 0; s < 30 && r.job->GetState() != recstate::kIdle; ++s) r.Play(1);
    r.Settle();
    EXPECT_EQ(r.job->GetState(), recstate::kIdle);
    EXPECT_TRUE(r.log.Has(FullHint{hint::kCategoryAll, HintCode::kResultCode, c.error, 0, 0, 0}));
    EXPECT_TRUE(r.log.Has(FullHint{hint::kCategoryAll, HintCode::kTracksRebuilt, 1, 0, 0, 0}));
    const auto md = r.Sim();
    EXPECT_EQ(md.play_state, sim::MdDeck::kStop);
    ASSERT_EQ(md.Tracks().size(), c.mdTracks);
    if (c.titled) {
      EXPECT_EQ(md.Tracks()[1].title, "First File");
    }
    EXPECT_EQ(pc.log.back(), "dubbing off");
    EXPECT_EQ(pc.state, PlayState::kStop);
  }
}

// The MD deck in recording pause whose digital input has no lock yet, at
// the first track or again at the next one: the job reads the deck's
// status once a second and releases the pause once the lock comes, and the
// run records every entry. (A lock that never comes ends the run with
// -8011: RecJobRunErrors.)
TEST(RecJobRunLock, ALockThatComesWhileTheDeckPausesIsWaitedFor) {
  constexpr char kMdStatusRead[] = "040060B00F";  // GetMdStatus to MD-A
  constexpr int kReadsBeforeLock = 5;             // of the 11 the job waits for
  const struct {
    const char* name;
    bool lostAfterFirstTrack;  // else: no lock when the run starts
  } cases[] = {{"AtTheFirstTrack", false}, {"LostBetweenTracks", true}};
  unittest::FastClock fast;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecRig r;
    ASSERT_TRUE(r.Start(ParseProfile(Profile(Tracks(1, "0:20")))));
    ScriptedPcSource pc(deckkind::kPcFiles, {{6, "First File"}, {5, "Second File"}});
    r.AttachPc(&pc);
    pc.selected = {1, 2};
    ASSERT_EQ(r.job->Register(&pc, false, ScriptedPcSource::kAlbum, 1), 0);
    // The input locks once the deck was asked for its status a few times
    // after it lost the lock.
    int lostAt = -1;
    auto loseLock = [&] {
      r.rig->stereo.SetMdInputLock(0, false);
      lostAt = r.rig->CountReceived(kMdStatusRead);
    };
    plat::SetPumpHook([&](std::chrono::milliseconds wait) {
      if (lostAt >= 0 && r.rig->CountReceived(kMdStatusRead) - lostAt >= kReadsBeforeLock) {
        r.rig->stereo.SetMdInputLock(0, true);
        lostAt = -1;
      }
      plat::Sleep(static_cast<std::uint32_t>(wait.count()));
      return true;
    });
    struct Unhook {
      ~Unhook() { plat::SetPumpHook(nullptr); }
    } unhook;
    if (!c.lostAfterFirstTrack) loseLock();
    r.job->Start();
    r.Settle();
    // The deck paused after the first track: its input loses the lock.
    RunTrackByTrack(r, pc, 60, [&](int ended) {
      if (c.lostAfterFirstTrack && ended == 1) loseLock();
    });
    r.Settle();
    EXPECT_EQ(r.job->GetState(), recstate::kIdle);
    EXPECT_FALSE(r.log.Has(FullHint{hint::kCategoryAll, HintCode::kResultCode, deckres::kNoDigitalInput, 0, 0, 0}));
    EXPECT_EQ(lostAt, -1) << "the lock came while the job waited";
    const auto md = r.Sim();
    std::vector<std::string> titles;
    for (const sim::MdTrack& t : md.Tracks()) titles.push_back(t.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"", "First File", "Second File"}));
    EXPECT_EQ(pc.log.back(), "dubbing off");
  }
}

// The deck refuses the input as the run starts (the data may not be
// recorded): the run ends before its first track, and the registration
// stays with the title the user typed, so that REC records it once the
// input is mended. The deck's option bits and the source are as before.
TEST_F(RecJobTest, InputNotRecordableAtTheStartKeepsTheRegistration) {
  Start(Profile(Tracks(1, "0:20")));
  ScriptedPcSource pc(deckkind::kPcFiles, {{6, "First File"}, {5, "Second File"}});
  r.AttachPc(&pc);
  pc.selected = {1, 2};
  r.md->SetOptionBit(1, 1);
  r.Settle();
  const int bits = r.md->GetOptionBits();
  ASSERT_NE(bits & 0x02, 0);
  ASSERT_EQ(Job().Register(&pc, false, ScriptedPcSource::kAlbum, 1), 0);
  ASSERT_EQ(Job().SetEntryTitle(kTextFirst, 2, "Typed Title", 1), 0);
  r.rig->stereo.SetMdInputFlags(0, 0x20);
  Job().Start();
  r.Settle();
  r.Play(3);
  EXPECT_EQ(Job().GetState(), recstate::kRegistered);
  EXPECT_TRUE(r.log.Has(FullHint{hint::kCategoryAll, HintCode::kResultCode, deckres::kCopyProtected, 0, 0, 0}));
  EXPECT_EQ(r.Sim().play_state, sim::MdDeck::kStop);
  EXPECT_EQ(r.md->GetOptionBits(), bits);
  EXPECT_EQ(pc.log.back(), "dubbing off");
  EXPECT_EQ(pc.state, PlayState::kStop);
  // Both entries still follow the disc's last track, the first with its
  // typed title.
  const int first = r.md->GetTocTrackCount(1) + 1;
  EXPECT_EQ(r.md->GetTrackCount(1), first + 1);
  std::string title;
  r.md->GetTrackTitle(kTextFirst, first, &title, 1);
  EXPECT_EQ(title, "Typed Title");

  r.rig->stereo.SetMdInputFlags(0, 0);
  Job().Start();
  r.Settle();
  RunTrackByTrack(r, pc, 60);
  r.Settle();
  EXPECT_EQ(Job().GetState(), recstate::kIdle);
  const auto md = r.Sim();
  ASSERT_EQ(static_cast<int>(md.Tracks().size()), first + 1);
  EXPECT_EQ(md.Tracks()[static_cast<std::size_t>(first - 1)].title, "Typed Title");
  EXPECT_EQ(md.Tracks()[static_cast<std::size_t>(first)].title, "Second File");
  EXPECT_EQ(r.md->GetOptionBits(), bits);
}

TEST_F(RecJobTest, TrayOpenedWhileRegisteredDropsTheRegistration) {
  Start(Profile(Tracks(1)));
  r.Select(1, {1});
  ASSERT_EQ(Job().Register(r.cd.get(), false, 1, 1), 0);
  r.Offer(static_cast<DeviceEventCode>(0x9803), 0);
  EXPECT_EQ(Job().GetState(), recstate::kIdle);
  EXPECT_TRUE(r.log.Has(FullHint{hint::kCategoryAll, HintCode::kResultCode, deckres::kTrayOpenedRecording, 0, 0, 0}));
}

// A synchro error of the changer is announced once; the deck records the
// track again and the run goes on.
TEST(RecJobSynchroErrors, AreAnnouncedByTheirCode) {
  unittest::FastClock fast;
  const struct {
    std::uint8_t code;
    int error;
  } cases[] = {{0x10, deckres::kVrtqRetry}, {0x01, deckres::kSyncRetry}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    RecRig r;
    ASSERT_TRUE(r.Start(ParseProfile(Profile(Tracks(1, "0:20"), kShortDiscs))));
    ASSERT_EQ(r.job->Register(r.cd.get(), true, 1, 1), 0);
    r.job->Start();
    r.Settle();
    r.Play(3);
    r.rig->stereo.ChangerSynchroError(false, c.code);
    r.rig->stereo.ChangerSynchroError(false, c.code);  // a second one while the first is handled
    r.Settle();
    EXPECT_EQ(r.log.Count(hint::kCategoryAll, HintCode::kResultCode), 1);
    EXPECT_TRUE(r.log.Has(FullHint{hint::kCategoryAll, HintCode::kResultCode, c.error, 0, 0, 0}));
    for (int s = 0; s < 80 && r.job->GetState() != recstate::kIdle; ++s) r.Play(1);
    r.Settle();
    EXPECT_EQ(r.job->GetState(), recstate::kIdle);
    // The deck dropped the broken track and recorded it again: the disc and
    // the database hold each track once, whole and titled.
    ExpectRecorded(r, 1, {{10, "Alpha"}, {12, "Beta"}, {9, "Gamma"}});
    EXPECT_EQ(r.rig->stereo.Md(0).sync_speed, 1);
  }
}

// Recordings started on the deck or by RecordWithTitle: the job follows
// them and titles the new track once.
TEST_F(RecJobTest, RecordWithTitleTitlesTheNewTrackOnly) {
  Start(Profile(Tracks(1, "0:20")));
  EXPECT_EQ(Job().RecordWithTitle(2, "Fresh Take"), deckres::kMdNotLoaded);
  ASSERT_EQ(Job().RecordWithTitle(1, "Fresh Take"), 0);
  r.Settle();
  EXPECT_EQ(Job().GetState(), recstate::kDeckArmed);
  EXPECT_TRUE(r.log.Has(FullHint{hint::kCategoryAll, HintCode::kTracksReloaded, 1, 0, 0, 0}));
  r.rig->stereo.FrontPanel(unit::kMdA, 0x00);  // recording starts
  r.Play(4);
  EXPECT_EQ(Job().GetState(), recstate::kDeckRecording);
  r.rig->stereo.FrontPanel(unit::kMdA, 0x08);  // a new track
  r.Play(3);
  r.rig->stereo.FrontPanel(unit::kMdA, 0x01);  // stop
  r.Settle();
  r.Play(1);
  EXPECT_EQ(Job().GetState(), recstate::kIdle);
  const auto md = r.Sim();
  ASSERT_EQ(md.Tracks().size(), 3u);
  EXPECT_EQ(md.Tracks()[1].title, "Fresh Take");
  EXPECT_EQ(md.Tracks()[2].title, "");
  EXPECT_EQ(r.mdDb.GetTrackCount(r.md->GetDiscRecord(1, 0)), 3);
  EXPECT_TRUE(r.log.Has(FullHint{hint::kCategoryAll, HintCode::kTracksRebuilt, 1, 0, 0, 0}));
  EXPECT_TRUE(r.log.Has(FullHint{hint::kCategoryAll, HintCode::kUnitState, 16, 0, 0, 0}));
}

TEST_F(RecJobTest, RecordingStartedOnTheDeckIsFollowed) {
  Start(Profile(Tracks(1, "0:20")));
  r.rig->stereo.FrontPanel(unit::kMdA, 0x07);  // recording pause on the deck
  r.Settle();
  r.Play(1);
  EXPECT_EQ(Job().GetState(), recstate::kDeckArmed);
  EXPECT_EQ(Job().DeckRecordingFirst(), 2);
  r.rig->stereo.FrontPanel(unit::kMdA, 0x00);
  r.Play(3);
  EXPECT_EQ(Job().GetState(), recstate::kDeckRecording);
  EXPECT_EQ(Job().GetRegisteredCount(1), 1);
  // The track being recorded is the disc's second, listed once: no row
  // stands after it.
  EXPECT_EQ(r.Sim().Tracks().size(), 2u);
  EXPECT_EQ(r.md->GetTrackCount(1), 2);
  r.rig->stereo.FrontPanel(unit::kMdA, 0x01);
  r.Settle();
  r.Play(1);
  EXPECT_EQ(Job().GetState(), recstate::kIdle);
  EXPECT_EQ(r.Sim().Tracks().size(), 2u);
  EXPECT_EQ(r.mdDb.GetTrackCount(r.md->GetDiscRecord(1, 0)), 2);
}

// A disc the deck flags while it records on its own is forgotten when the
// deck's option bit 3 is set and bit 2 clear: not loaded, not writable, its
// database record gone. Other option bits keep it as it was.
TEST(RecJobDeckRecording, AFlaggedDiscIsForgottenWithOptionBit3Alone) {
  unittest::FastClock fast;
  const struct {
    const char* name;
    bool bit2, bit3;
    bool forgotten;
  } cases[] = {
      {"Bit3Alone", false, true, true},
      {"Bits2And3", true, true, false},
      {"NoBits", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecRig r;
    ASSERT_TRUE(r.Start(ParseProfile(Profile(Tracks(1, "0:20")))));
    ASSERT_EQ(r.md->SetOptionBit(2, c.bit2 ? 1 : 0), 0);
    ASSERT_EQ(r.md->SetOptionBit(3, c.bit3 ? 1 : 0), 0);
    r.Settle();
    const int record = r.md->GetDiscRecord(1, 0);
    ASSERT_GE(record, 0);
    r.rig->stereo.FrontPanel(unit::kMdA, 0x07);  // recording pause on the deck
    r.Settle();
    r.Play(1);
    r.rig->stereo.FrontPanel(unit::kMdA, 0x00);
    r.Play(3);
    ASSERT_EQ(r.job->GetState(), recstate::kDeckRecording);
    ASSERT_EQ(r.md->GetDiscState(1), discstate::kLoaded);
    // The deck raises the disc's flag: its next summary carries it.
    r.rig->stereo.Do([](sim::System& s) { s.md(0)->mutable_state().disc->disc_flag = true; });
    r.Play(1);
    ASSERT_TRUE(r.md->IsDiscFlagSet(1));
    EXPECT_EQ(r.md->GetDiscState(1), c.forgotten ? discstate::kNotLoaded : discstate::kLoaded);
    EXPECT_EQ(r.md->IsDiscWritable(1), c.forgotten ? 0 : 1);
    EXPECT_EQ(r.md->GetDiscRecord(1, 0), c.forgotten ? deckres::kNotLoaded : record);
    // The disc as it now is: found in the database while it is known.
    EXPECT_EQ(r.mdDb.FindDiscByToc(r.md->GetTocKey(1)), c.forgotten ? -1 : record);
    r.rig->stereo.FrontPanel(unit::kMdA, 0x01);
    r.Settle();
    r.Play(1);
    EXPECT_EQ(r.job->GetState(), recstate::kIdle);
  }
}

// A recording started from the recording window without a registration
// joins no group: with a track of a group chosen it is refused (-8060) and
// the deck stops; with none, or only tracks outside the groups, it records.
TEST_F(RecJobTest, APlainRecordingJoinsNoGroup) {
  const struct {
    std::vector<int> chosen;
    bool refused;
  } cases[] = {{{}, false}, {{4}, false}, {{2}, true}, {{2, 3}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen.size());
    RecRig rig;
    ASSERT_TRUE(rig.Start(ParseProfile(Profile(Tracks(4) + "  group 1-2 Pair\n  group 3 Solo\n"))));
    for (int t : c.chosen) rig.md->SetTrackFlags(t, rig.md->GetTrackFlags(t, 1) | trackflag::kSelected, 1);
    rig.log.hints.clear();
    EXPECT_EQ(rig.job->RecordFromFunction(slot::kCd, false), 0);
    rig.Settle();
    EXPECT_EQ(rig.log.Has(hint::kCategoryAll, mdhint20::kError, deckres::kMultipleGroups), c.refused);
    EXPECT_EQ(rig.md->Groups().GetPendingGroup(), 0);
    EXPECT_EQ(rig.Sim().play_state, c.refused ? sim::MdDeck::kStop : sim::MdDeck::kRecordPause);
    rig.md->Stop();
    rig.Settle();
  }
}

// While a recording on the deck finishes, its last reads let other work
// through: a recording asked for then is refused, and taken once the
// finish is over.
TEST_F(RecJobTest, ARecordingAskedForWhileTheLastOneFinishesIsRefused) {
  Start(Profile(Tracks(1, "0:20")));
  struct Watcher : plat::CView {
    CRecJob* job = nullptr;
    std::vector<int> answers;
    void OnUpdate(plat::CView*, std::intptr_t lHint, const plat::CObject* pHint) override {
      const auto* h = dynamic_cast<const CUpdateHint*>(pHint);
      // The deck recording's end, announced as the finish begins.
      if (h != nullptr && lHint == hint::kHintNumber && h->m_nCategory == 20 && h->m_nCode == HintCode::kReady && h->m_nValue1 == 1)
        answers.push_back(job->RecordWithTitle(1, "Too Soon"));
    }
  } watcher;
  watcher.job = &Job();
  r.doc.AddView(&watcher);
  r.rig->stereo.FrontPanel(unit::kMdA, 0x07);  // recording pause on the deck
  r.Settle();
  r.Play(1);
  ASSERT_EQ(Job().GetState(), recstate::kDeckArmed);
  r.rig->stereo.FrontPanel(unit::kMdA, 0x01);  // stopped from the pause
  r.Settle();
  r.Play(1);
  r.doc.RemoveView(&watcher);
  EXPECT_EQ(watcher.answers, std::vector<int>{deckres::kRecordPause});
  EXPECT_EQ(Job().GetState(), recstate::kIdle);
  EXPECT_EQ(r.Sim().play_state, sim::MdDeck::kStop);
  EXPECT_EQ(Job().RecordWithTitle(1, "In Time"), 0);
}

}  // namespace
}  // namespace rectest
