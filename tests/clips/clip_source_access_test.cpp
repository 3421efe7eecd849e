// The clip editor's handle on the track's deck, against the simulated
// stereo: transport, winding and the elapsed time of a CD and an MD track,
// the clip link of the track in the disc database.
#include "clips/clip_source_access.h"

#include "tests/clips/clip_folder_fixture.h"
#include "tests/clips/rig_decks.h"
#include "tests/units/changer_test_util.h"
#include "tests/units/md_test_util.h"

namespace {

using cliptest::RigDecks;

// Sends transport requests through a CClipSourceAccess and runs the simulated stereo until the
// polled state or position shows them carried out. The mark database is built on the fixture's
// folder before a test body starts, while the deck and the disc database come in through a
// RigDecks. The CD and MD tests follow one path: bind a disc key and track, SetDisc, Play, search,
// Pause, Stop. The last test passes no deck and no disc database, to pin what the calls return
// then.
class ClipSourceAccessTest : public cliptest::ClipFolderTest {
 protected:
  void SetUp() override {
    ClipFolderTest::SetUp();
    m_clips = std::make_unique<CClipDB>(m_folder);
    m_clips->Init();
  }
  PlayState State(CClipSourceAccess& access) {
    PlayState state = PlayState::kNone;
    access.GetPlayState(&state);
    return state;
  }
  // Starts from -2 because -1 is a real answer, the position after a stop; -2 coming back means
  // the call wrote nothing.
  int Position(CClipSourceAccess& access) {
    int seconds = -2;
    access.GetPlayPosition(&seconds);
    return seconds;
  }

  tavtest::FastClock m_fast;
  std::unique_ptr<CClipDB> m_clips;
};

TEST_F(ClipSourceAccessTest, CdTrackPlaysPausesWindsAndStops) {
  changertest::ChangerRig r;
  ASSERT_TRUE(r.Start(*sim::Profile::Find("k704vt")));
  CCdDeck& cd = r.MakeCd();
  ASSERT_EQ(cd.Load(), 0);
  r.Settle();
  RigDecks decks(&cd, SourceId::kCdChanger, &r.db);
  // The record of slot 1 serves as the disc key, so the access is bound to track 2 of the disc
  // that SetDisc(1) then selects.
  const int discKey = cd.GetSlotRecord(1);
  CClipSourceAccess access(m_clips.get(), slot::kCd, discKey, 2, &decks);
  ASSERT_EQ(access.SetDisc(1), 1);

  int length = 0;
  ASSERT_EQ(access.GetTrackLength(&length), 1);
  EXPECT_EQ(length, 3 * 60 + 55);

  access.Play();
  // Play only sends the request; the state changes once the stereo's reply has been routed, hence
  // the wait instead of a direct check.
  ASSERT_TRUE(r.RouteUntil([&] { return State(access) == PlayState::kPlay; }));
  int track = 0;
  access.GetCurrentTrack(&track);
  EXPECT_EQ(track, 2);
  EXPECT_EQ(access.GetCurrentDisc(), 1);
  EXPECT_EQ(r.rig->stereo.Cd().track, 2);
  r.Play(3);
  ASSERT_TRUE(r.RouteUntil([&] { return Position(access) == 3; }));
  EXPECT_EQ(access.GetTimeTrack(), 2);

  // Winding runs the time eight times as fast until the search ends.
  access.FastForward();
  // The search has to reach the stereo before the next second is played, or that second would
  // count at normal speed: 3 + 1 * 8 = 11, not 4.
  r.Settle();
  r.Play(1);
  ASSERT_TRUE(r.RouteUntil([&] { return Position(access) == 11; }));
  access.EndSearch();
  r.Settle();
  EXPECT_EQ(r.rig->stereo.Cd().search, 0);
  access.FastReverse();
  r.Settle();
  EXPECT_EQ(r.rig->stereo.Cd().search, -1);
  access.EndSearch();
  r.Settle();

  access.Pause();
  ASSERT_TRUE(r.RouteUntil([&] { return State(access) == PlayState::kPause; }));
  access.Stop();
  ASSERT_TRUE(r.RouteUntil([&] { return State(access) == PlayState::kStop; }));
  r.Settle();
  EXPECT_EQ(Position(access), -1);

  // The track's clip link lives in the disc database.
  std::int32_t clip = 0;
  // A track without a link still answers 1 and writes -1; clip starts at 0, so the -1 must come
  // from the call.
  EXPECT_EQ(access.GetTrackClip(&clip), 1);
  EXPECT_EQ(clip, -1);
  EXPECT_EQ(access.SetTrackClip(7), 1);
  EXPECT_EQ(access.GetTrackClip(&clip), 1);
  EXPECT_EQ(clip, 7);
  // Track 3 of the same disc still has no link, so the 7 was stored for track 2 alone.
  EXPECT_EQ(access.GetTrackClipOf(&clip, discKey, 3), 1);
  EXPECT_EQ(clip, -1);
}

TEST_F(ClipSourceAccessTest, MdTrackPlaysAndReadsItsTime) {
  mdtest::MdRig r;
  ASSERT_TRUE(r.Start(*sim::Profile::Find("k704vt")));
  CMdDeck& md = r.MakeDeck();
  ASSERT_EQ(md.Load(), 0);
  r.Settle();
  RigDecks decks(&md, SourceId::kMdA, &r.db);
  CClipSourceAccess access(m_clips.get(), slot::kMd, md.GetSlotRecord(0), 2, &decks);
  ASSERT_EQ(access.SetDisc(0), 1);

  access.Play();
  ASSERT_TRUE(r.RouteUntil([&] { return State(access) == PlayState::kPlay; }));
  EXPECT_EQ(r.Sim().track, 2);
  r.Play(2);
  access.RefreshPlayTime();
  EXPECT_EQ(Position(access), 2);
  EXPECT_EQ(access.GetTimeTrack(), 2);

  access.FastForward();
  r.Settle();
  r.Play(1);
  EXPECT_TRUE(r.RouteUntil([&] {
    // The position is brought up to date inside the polling loop; 2 seconds played plus one second
    // at eight times the speed gives 10.
    access.UpdatePlayTime(0);
    return Position(access) == 10;
  })) << Position(access);
  access.EndSearch();
  r.Settle();
  EXPECT_EQ(r.Sim().search, 0);

  access.Pause();
  ASSERT_TRUE(r.RouteUntil([&] { return State(access) == PlayState::kPause; }));
  access.Stop();
  ASSERT_TRUE(r.RouteUntil([&] { return State(access) == PlayState::kStop; }));
}

TEST_F(ClipSourceAccessTest, MarkCopyAndSourcesWithoutDeck) {
  m_clips->SetRecordHeader(0, 4, SlotNumber(slot::kCd));
  m_clips->AddMark(4, SlotNumber(slot::kCd), 100, 30);
  RigDecks none(nullptr, SourceId::kCdChanger, nullptr);
  CClipSourceAccess access(m_clips.get(), slot::kCd, 0, 1, &none);
  EXPECT_EQ(access.Marks().recordNo, -1);
  // Key 4 has a header and one mark from the lines above, whereas key 0 had none and gave -1.
  access.Rebind(slot::kCd, 4);
  EXPECT_EQ(access.Marks().recordNo, 4);
  EXPECT_EQ(access.Marks().clipCount, 1);
  EXPECT_EQ(access.LoadMarks(9), 0);
  // A failed load empties the copy; the marks of record 4 do not linger.
  EXPECT_EQ(access.Marks().recordNo, -1);

  // Without deck or database the requests do nothing.
  int value = 0;
  std::int32_t clip = 0;
  EXPECT_EQ(access.GetPlayPosition(&value), 0);
  EXPECT_EQ(access.GetTrackClip(&clip), 0);
  // The request fails, yet clip is overwritten with -1, so a caller never reads a stale link.
  EXPECT_EQ(clip, -1);
  EXPECT_EQ(access.SetTrackClip(3), 0);
  EXPECT_EQ(access.SetDisc(1), 0);
  EXPECT_EQ(access.GetCurrentDisc(), 0);
  access.Play();
  // A source type the clip side does not know.
  access.Rebind(slot::kTuner, -1);
  // A known source without a deck answered 0 above; an unknown source type answers -1.
  EXPECT_EQ(access.GetCurrentDisc(), -1);
  EXPECT_EQ(access.GetTimeTrack(), -1);
  EXPECT_EQ(access.GetPlayMode(), -1);
  PlayState state = PlayState::kNone;
  EXPECT_EQ(access.GetPlayState(&state), 0);
  EXPECT_EQ(access.GetSearchState(&state), 0);
  EXPECT_EQ(access.BindDatabase(slot::kTuner), 0);
}

}  // namespace
