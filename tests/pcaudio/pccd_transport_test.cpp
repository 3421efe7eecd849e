// The PC CD source's transport at its edges, against the emulated drive.
#include <gtest/gtest.h>

#include "tests/pcaudio/pccd_rig.h"
#include "units/update_hint.h"

namespace {

using pccdtest::PccdRig;
using pccdtest::Spec;
using namespace pccd;

// Plays a track and lets the track report come back.
void PlayTrack(PccdRig& r, int track) {
  // PlayDisc returning 0 does not yet make the track current, so RunUntil pumps the reports until
  // the deck names it. A failed ASSERT here leaves this helper but not the test that called it.
  ASSERT_EQ(r.deck->PlayDisc(1, track), 0);
  ASSERT_TRUE(r.RunUntil([&] { return r.deck->GetCurrentTrack() == track; }));
}

// Play without a track number takes the lowest selected track, or track 1 when none is selected:
// with 2 and 3 selected it starts 2. The drive's own position is read as well, so the deck's
// number is checked against what is really playing.
TEST(PccdTransport, PlayFromStoppedStartsTrackOneOrTheFirstSelectedTrack) {
  struct Case {
    const char* name;
    std::vector<int> selected;
    int expected;
  } cases[] = {{"no selection", {}, 1}, {"tracks 2 and 3 selected", {2, 3}, 2}};
  // At sink speed 2 a 4 second track lasts about 2 seconds of real time, long enough to read the
  // position before the next track begins.
  PccdRig r(Spec(3, 4), 2);
  ASSERT_EQ(r.Start(), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One deck serves both cases, so the flags of all three tracks are set to 0 before the case
    // marks its own.
    for (int t = 1; t <= 3; ++t) r.deck->SetTrackFlags(t, 0, 1);
    for (int t : c.selected) r.deck->SetTrackFlags(t, trackflag::kSelected, 1);
    ASSERT_EQ(r.deck->Play(), 0);
    EXPECT_TRUE(r.RunUntil([&] { return r.deck->GetCurrentTrack() == c.expected; }));
    int t = 0, s = 0, f = 0;
    EXPECT_EQ(r.deck->Drive().GetPosition(&t, &s, &f), 0);
    EXPECT_EQ(t, c.expected);
    // The next case must begin from stopped. Pump hands over the reports still waiting, so that
    // none of them reaches the deck during that case.
    r.deck->Stop();
    r.Pump();
  }
}

// The play mode is 0 for normal, 1 for repeat all and 2 for repeat one. Previous is pressed right
// after the track starts, within its first second, where it would go back a track if there were
// one.
TEST(PccdTransport, NextAndPreviousAtTheEndsOfTheDiscInEachPlayMode) {
  struct Case {
    const char* name;
    int mode;
    bool next;  // Next on the last track, else Previous on the first
    int expected;
  } cases[] = {
      {"Next on the last track, normal: nothing", 0, true, 3},
      {"Next on the last track, repeat all: the first", 1, true, 1},
      {"Next on the last track, repeat one: nothing", 2, true, 3},
      {"Previous on the first track, normal: restarts it", 0, false, 1},
      {"Previous on the first track, repeat all: the last", 1, false, 3},
  };
  // Tracks of 20 seconds at speed 1 cannot end by themselves during a case, so a change of track
  // can come from the button alone.
  PccdRig r(Spec(3, 20), 1);
  ASSERT_EQ(r.Start(), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    r.deck->SetPlayMode(0, c.mode);
    PlayTrack(r, c.next ? 3 : 1);
    if (c.next) r.deck->Next();
    else r.deck->Previous();
    // A fixed step instead of a wait for the expected track: where nothing should happen, that
    // track is current already and a wait would end at once, before a wrong change could show.
    r.Advance(20);
    EXPECT_EQ(r.deck->GetCurrentTrack(), c.expected);
    EXPECT_EQ(r.deck->CurrentPlayState(), PlayState::kPlay);
    r.deck->Stop();
    r.Pump();
  }
}

// The elapsed time decides what Previous does: under one second it goes to the track before, from
// one second on it restarts the current one. Both sides of that limit are tried on track 2, which
// has a track before it.
TEST(PccdTransport, PreviousWithinTheFirstSecondGoesBackAfterItRestartsTheTrack) {
  PccdRig r(Spec(3, 20), 4);
  ASSERT_EQ(r.Start(), 0);
  PlayTrack(r, 2);
  r.deck->Previous();
  EXPECT_TRUE(r.RunUntil([&] { return r.deck->GetCurrentTrack() == 1; }));
  // Track 2 is played afresh and left to run past the one second limit, a quarter of a second of
  // real time at speed 4.
  PlayTrack(r, 2);
  ASSERT_TRUE(r.RunUntil([&] { return r.deck->GetElapsedSeconds() >= 1; }));
  r.deck->Previous();
  r.Advance(20);
  EXPECT_EQ(r.deck->GetCurrentTrack(), 2);
  int t = 0, s = 0, f = 0;
  r.deck->Drive().GetPosition(&t, &s, &f);
  EXPECT_EQ(t, 2);
  EXPECT_EQ(s, 0) << "the track starts again";
  // Paused: the resume position decides the same way.
  r.deck->Pause();
  // The restart just before left the position under one second, so the next Previous goes back to
  // track 1 and the deck stays paused there.
  r.Pump();
  r.deck->Previous();
  r.Advance(20);
  EXPECT_EQ(r.deck->GetCurrentTrack(), 1);
  EXPECT_EQ(r.deck->CurrentPlayState(), PlayState::kPause);
}

// Paused on the first track in normal play, Previous starts the track
// again: the resume plays it from 0:00, not from where the engine stood.
TEST(PccdTransport, PreviousOnAPausedFirstTrackResumesFromItsStart) {
  PccdRig r(Spec(2, 30), 4);
  ASSERT_EQ(r.Start(), 0);
  PlayTrack(r, 1);
  // Three seconds in, a resume from the old position would read 3 or more and fail the check for
  // less than 2 at the end.
  ASSERT_TRUE(r.RunUntil([&] { return r.deck->GetElapsedSeconds() >= 3; }));
  ASSERT_EQ(r.deck->Pause(), 0);
  r.Pump();
  r.deck->Previous();
  r.Advance(20);
  // The elapsed time reads 0 while the deck is still paused; the new start does not wait for the
  // resume.
  EXPECT_EQ(r.deck->GetElapsedSeconds(), 0);
  ASSERT_EQ(r.deck->Pause(), 0);  // resume
  r.Advance(20);
  EXPECT_EQ(r.deck->CurrentPlayState(), PlayState::kPlay);
  int t = 0, s = 0, f = 0;
  ASSERT_EQ(r.deck->Drive().GetPosition(&t, &s, &f), 0);
  EXPECT_EQ(t, 1);
  EXPECT_LT(s, 2) << "played from the track's start";
}

// A cue of the track that is being searched changes nothing; in repeat-one
// a paused forward search that reaches the track's end goes on from the
// same track's start.
TEST(PccdTransport, ASearchKeepsGoingOverTheCurrentTrack) {
  {
    SCOPED_TRACE("a cue of the current track while searching");
    PccdRig r(Spec(3, 60), 1);
    ASSERT_EQ(r.Start(), 0);
    PlayTrack(r, 1);
    r.deck->FastForward();
    r.Advance(200);
    // Emptied so that a paused report found later can come only from the cue. The track hints are
    // counted before it for the same reason.
    r.host->posted.clear();
    const int before = r.Hints(pchint::kTrack);
    EXPECT_EQ(r.deck->PauseAt(1, 1), 0);
    r.Advance(100);
    EXPECT_EQ(r.deck->CurrentPlayState(), PlayState::kPlay);
    // The search state reads 32 for a forward search begun while playing and 34 for one begun
    // while paused, as the second block shows.
    EXPECT_EQ(r.deck->GetSearchState(), 32);
    EXPECT_FALSE(r.host->Posted(kPausedReport));
    EXPECT_EQ(r.Hints(pchint::kTrack), before);
    // 200 ms before the cue and 100 ms after it, at 20 seconds of track a second, make about 6
    // seconds. A cue that restarted the search would leave about 2.
    EXPECT_GE(r.deck->GetElapsedSeconds(), 5) << "the search's seconds go on";
  }
  {
    SCOPED_TRACE("repeat one, paused, past the track's end");
    PccdRig r(Spec(2, 3), 1);
    ASSERT_EQ(r.Start(), 0);
    r.deck->SetPlayMode(0, 2);
    PlayTrack(r, 1);
    ASSERT_EQ(r.deck->Pause(), 0);
    r.Pump();
    r.deck->FastForward();
    EXPECT_EQ(r.deck->GetSearchState(), 34);
    r.Advance(400);  // 3 s of track at 20 s a second, then on
    EXPECT_EQ(r.deck->GetCurrentTrack(), 1);
    EXPECT_EQ(r.deck->GetSearchState(), 34);
    EXPECT_TRUE(r.host->Running(kTimerForward)) << "the search goes on";
    EXPECT_GT(r.deck->GetElapsedSeconds(), 0);
  }
}

// Tracks of one second at speed 10 bring the end of the disc within about a tenth of a second of
// real time.
TEST(PccdTransport, TheEndOfTheDiscFollowsThePlayMode) {
  struct Case {
    const char* name;
    int mode;
    int track;  // playing afterwards, 0: stopped
  } cases[] = {{"normal: stops", 0, 0}, {"repeat all: track 1", 1, 1}, {"repeat one: the last again", 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PccdRig r(Spec(2, 1), 10);
    ASSERT_EQ(r.Start(), 0);
    r.deck->SetPlayMode(0, c.mode);
    PlayTrack(r, 2);
    // Counted once track 2 is playing. In repeat one the current track is 2 before and after the
    // end, so only a further track hint proves that it started again.
    const int starts = r.log.Count(hint::kCategoryPcCd, pchint::kTrack);
    if (c.track == 0) {
      EXPECT_TRUE(r.RunUntil([&] { return r.deck->CurrentPlayState() == PlayState::kStop; }));
      EXPECT_TRUE(r.HasHint(pchint::kPlayState, PlayStateByte(PlayState::kStop)));
      EXPECT_TRUE(r.HasHint(pchint::kTrack, 0));
    } else {
      EXPECT_TRUE(r.RunUntil([&] {
        return r.log.Count(hint::kCategoryPcCd, pchint::kTrack) > starts && r.deck->GetCurrentTrack() == c.track;
      }));
      EXPECT_EQ(r.deck->CurrentPlayState(), PlayState::kPlay);
      EXPECT_TRUE(r.HasHint(pchint::kTrack, 1, c.track));
    }
  }
}

TEST(PccdTransport, SingleTrackModePausesWhenTheNextTrackBegins) {
  PccdRig r(Spec(3, 1), 10);
  ASSERT_EQ(r.Start(), 0);
  r.deck->SetSourceFlag();
  PlayTrack(r, 1);
  EXPECT_TRUE(r.RunUntil([&] { return r.host->Posted(kRangeEnd); }));
  // Posted tells that the engine sent the range end, not that the deck has handled it. Pump
  // delivers a report still waiting before the state is checked.
  r.Pump();
  EXPECT_EQ(r.deck->CurrentPlayState(), PlayState::kPause);
  EXPECT_EQ(r.deck->GetCurrentTrack(), 1);
  EXPECT_FALSE(r.host->Running(kTimerPoll));
}

// As a dubbing run drives it: the track cued paused in single-track mode,
// then resumed. Whether the disc goes on or ends after it, the source
// pauses on the track, its poll stopped, and a press of Play plays again.
TEST(PccdTransport, SingleTrackModeEndsEachTrackPausedWithItsPollStopped) {
  struct Case {
    const char* name;
    int track;
  } cases[] = {{"a middle track", 2}, {"the disc's last track", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PccdRig r(Spec(3, 1), 10);
    ASSERT_EQ(r.Start(), 0);
    r.deck->SetSourceFlag();
    // The cue leaves the track paused, so the Pause that follows resumes it.
    ASSERT_EQ(r.deck->PauseAt(1, c.track), 0);
    r.Pump();
    ASSERT_EQ(r.deck->Pause(), 0);
    r.Pump();
    ASSERT_EQ(r.deck->CurrentPlayState(), PlayState::kPlay);
    r.host->posted.clear();
    EXPECT_TRUE(r.RunUntil([&] { return r.deck->CurrentPlayState() != PlayState::kPlay; }));
    // Some extra time for late reports: one of them could still turn the pause into a stop or move
    // on to another track.
    r.Advance(100);
    EXPECT_EQ(r.deck->CurrentPlayState(), PlayState::kPause);
    EXPECT_EQ(r.deck->GetCurrentTrack(), c.track);
    EXPECT_FALSE(r.host->Running(kTimerPoll));
    EXPECT_FALSE(r.host->Posted(kEnded)) << "the run is not told of a stop";
    const int seconds = r.deck->GetElapsedSeconds();
    r.Advance(1000);
    EXPECT_EQ(r.deck->GetElapsedSeconds(), seconds) << "the time stands still";
    // The run over, Play plays the track again from where it paused.
    r.deck->ClearSourceFlag();
    ASSERT_EQ(r.deck->Play(), 0);
    r.Pump();
    EXPECT_EQ(r.deck->CurrentPlayState(), PlayState::kPlay);
    EXPECT_TRUE(r.host->Running(kTimerPoll));
    EXPECT_EQ(r.deck->Drive().Engine().GetState(), pcaudio::kPlaying);
  }
}

// The search runs on the main window's time line, so the numbers are exact: 2000 ms give 40 s,
// 1000 ms more reach the end of the 60 s track, and 500 ms give 10 s of track 2.
TEST(PccdTransport, FastForwardMovesTwentySecondsASecondAndGoesOnIntoTheNextTrack) {
  PccdRig r(Spec(3, 60), 1);
  ASSERT_EQ(r.Start(), 0);
  PlayTrack(r, 1);
  r.deck->FastForward();
  EXPECT_EQ(r.deck->GetSearchState(), 32);
  EXPECT_EQ(r.deck->Drive().Engine().GetState(), pcaudio::kPaused) << "no audio during a search";
  r.Advance(2000);
  EXPECT_EQ(r.deck->GetElapsedSeconds(), 40);
  EXPECT_TRUE(r.HasHint(pchint::kTime, 0, 0, 0, 40));
  r.Advance(1000);  // the end of track 1: track 2 from its start
  EXPECT_EQ(r.deck->GetCurrentTrack(), 2);
  r.Advance(500);
  EXPECT_EQ(r.deck->GetElapsedSeconds(), 10);
  r.deck->EndSearch();
  EXPECT_EQ(r.deck->GetSearchState(), 0);
  EXPECT_EQ(r.deck->Drive().Engine().GetState(), pcaudio::kPlaying);
  int t = 0, s = 0, f = 0;
  r.deck->Drive().GetPosition(&t, &s, &f);
  EXPECT_EQ(t, 2);
  // At least 10 and not exactly 10, because the audio is running again from the search position
  // when the drive is asked.
  EXPECT_GE(s, 10);
}

TEST(PccdTransport, DataTracksAreSkipped) {
  auto spec = Spec(4, 1);
  spec.tracks[3].control = 0x04;  // track 4 is a data track
  struct Case {
    const char* name;
    int mode;
    int track;  // 0: nothing plays
  } cases[] = {{"normal: nothing", 0, 0}, {"repeat all: track 1", 1, 1}};
  PccdRig r(spec, 10);
  ASSERT_EQ(r.Start(), 0);
  EXPECT_EQ(r.deck->IsDataTrack(4), 1);
  EXPECT_EQ(r.deck->IsDataTrack(3), 0);
  std::string title;
  r.deck->GetTrackTitle(kTextFirst, 4, &title, 0);
  EXPECT_EQ(title, "Tone 4") << "CD-TEXT names the data track too";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    r.deck->SetPlayMode(0, c.mode);
    // The start asks for the data track itself. Its result is not checked, and the state
    // afterwards tells whether a playable track was found.
    r.deck->PlayDisc(1, 4);
    r.Advance(20);
    if (c.track == 0) {
      EXPECT_EQ(r.deck->CurrentPlayState(), PlayState::kStop);
      EXPECT_EQ(r.deck->Drive().Engine().GetState(), pcaudio::kStopped);
    } else {
      EXPECT_EQ(r.deck->GetCurrentTrack(), c.track);
      EXPECT_EQ(r.deck->CurrentPlayState(), PlayState::kPlay);
    }
    r.deck->Stop();
    r.Pump();
  }
  // A cue onto the trailing data track finds no audio track: playing goes
  // on, unpaused.
  r.deck->SetPlayMode(0, 0);
  PlayTrack(r, 1);
  // The cue returns 0 although it changes nothing, so the play state and the track must show that
  // playing went on.
  EXPECT_EQ(r.deck->PauseAt(1, 4), 0);
  r.Advance(20);
  EXPECT_EQ(r.deck->CurrentPlayState(), PlayState::kPlay);
  EXPECT_EQ(r.deck->GetCurrentTrack(), 1);
}

// The tray is opened behind the deck's back, so the removal reaches it through the engine's
// report. Disc state, track, play state, title and timers must all be reset by it.
TEST(PccdTransport, RemovingTheDiscWhilePlayingClearsItAndTellsTheViews) {
  PccdRig r(Spec(2, 30), 1);
  ASSERT_EQ(r.Start(), 0);
  PlayTrack(r, 1);
  // Cleared after the start of playing, so the disc-gone hint awaited below belongs to the
  // removal.
  r.log.hints.clear();
  r.drive.OpenTray();
  EXPECT_TRUE(r.RunUntil([&] { return r.HasHint(pchint::kDiscGone, 0); }));
  EXPECT_EQ(r.deck->GetDiscState(1), discstate::kNoDisc);
  EXPECT_EQ(r.deck->GetCurrentTrack(), 0);
  EXPECT_EQ(r.deck->CurrentPlayState(), kNotLoaded);
  std::string title;
  r.deck->GetDiscTitle(kTextFirst, &title, 0);
  EXPECT_EQ(title, "-No Disc-");
  EXPECT_TRUE(r.host->timers.empty()) << "nothing plays on";
  // The disc back in: read again, and stopped.
  r.drive.CloseTray();
  EXPECT_TRUE(r.RunUntil([&] { return r.deck->GetDiscState(1) == discstate::kLoaded; }));
  EXPECT_EQ(r.deck->CurrentPlayState(), PlayState::kStop);
}

}  // namespace
