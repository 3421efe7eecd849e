// The MD deck's longer sessions: S.F Edit (fade in, fade out, level
// shift) with its progress reports, recording with its track-change
// reports, synchro recording with the CD changer, and the settings and
// level reports. Bytes in, bytes out, time moved by the test.
#include <gtest/gtest.h>

#include <memory>

#include "sim/changer.h"
#include "sim/main_unit.h"
#include "sim/md_deck.h"
#include "sim/system.h"
#include "tests/sim/test_util.h"

namespace {

using sim::Bytes;
using simtest::Frame;
using simtest::MakeText;
using simtest::Only;
using simtest::Out;
using simtest::Params;
using simtest::Send;

Bytes Addr(int64_t ms) { return sim::MdDeck::Address(ms, 0); }

// An S.F Edit request: kind, track, start address, end address, parameter.
Bytes SfRequest(uint8_t kind, uint8_t track, const Bytes& start, const Bytes& end, uint8_t param) {
  Bytes b = {kind, track};
  b.insert(b.end(), start.begin(), start.end());
  b.insert(b.end(), end.begin(), end.end());
  b.push_back(param);
  return b;
}

const Bytes kDeckChoice = {0xFF, 0xFE, 0, 0};
const Bytes kTrackEnd = {0xFF, 0xFF, 0xFF, 0xFF};

const char kDeck[] = R"(
units main cd md-a
cd 1
  track 0:03 One
  track 0:02 Two
cd 2
  track 0:04 Three
md-a
  track 1:00 sp Alpha
  track 2:00 mono Bravo
  track 3:00 sp protected Charlie
  track 0:03 sp Short
  track 5:00 lp2 Echo
)";

// ---------------------------------------------------------------- S.F Edit

TEST(SimMdSession, FadeInIsTriedThenAppliedWithProgressReports) {
  auto s = MakeText(kDeck);
  Send(*s, 0xB0, 0x25);
  // Fade in on track 1: start at 0, the end left to the deck (5 s later).
  std::vector<Bytes> r = Send(*s, 0xB0, 0x90, SfRequest(1, 1, {0, 0, 0, 0}, kDeckChoice, 2));
  EXPECT_EQ(Only(r, 0xB8, 0x90), std::vector<Bytes>{Frame(0xB8, 0x90, SfRequest(1, 1, {0, 0, 0, 0}, Addr(5000), 2))});
  Bytes st = Params(Only(r, 0xB8, 0x70).at(0));
  EXPECT_EQ(st[4], 17);  // the deck plays the window...
  EXPECT_EQ(st[5], 4);   // ...in S.F Edit
  s->Advance(7000);
  EXPECT_EQ(s->md(0)->state().track, 1);
  EXPECT_LT(s->md(0)->state().pos_ms, 5000);  // over and over
  Out(*s);

  // The closing packet: the deck stops trying and works on the track.
  r = Send(*s, 0xB0, 0x91, SfRequest(1, 1, {0, 0, 0, 0}, kDeckChoice, 3));
  EXPECT_EQ(Only(r, 0xB8, 0x91), std::vector<Bytes>{Frame(0xB8, 0x91, {1, 1, 0})});
  EXPECT_EQ(Only(r, 0xB8, 0x01).size(), 1u);
  EXPECT_EQ(Send(*s, 0xB0, 0x00), std::vector<Bytes>{Frame(0xB8, 0x0E, {0x00})});  // busy
  s->Advance(10000);
  std::vector<Bytes> out = Out(*s);
  std::vector<Bytes> progress = Only(out, 0xB8, 0x91);
  ASSERT_EQ(progress.size(), 11u);  // 10 % .. 100 %, then done
  EXPECT_EQ(Params(progress[0]), (Bytes{1, 1, 10}));
  EXPECT_EQ(Params(progress[9]), (Bytes{1, 1, 100}));
  EXPECT_EQ(Params(progress[10]), (Bytes{1, 1, 0xFF}));
  EXPECT_EQ(Params(Only(out, 0xB8, 0x70).back())[5], 0);  // out of S.F Edit
  const sim::MdTrack& t = s->md(0)->state().disc->tracks[0];
  EXPECT_EQ(t.fade_in.start_ms, 0);
  EXPECT_EQ(t.fade_in.end_ms, 5000);
  EXPECT_EQ(t.fade_in.curve, 3);
  EXPECT_FALSE(s->HasOutput());
  s->Advance(5000);
  EXPECT_TRUE(Only(Out(*s), 0xB8, 0x91).empty());
}

TEST(SimMdSession, FadeOutAndLevelShiftWindowsAndRefusals) {
  auto s = MakeText(kDeck);
  Send(*s, 0xB0, 0x25);
  // Fade out on track 2 (mono, 2:00): the deck's own window is the last 5 s.
  std::vector<Bytes> r = Send(*s, 0xB0, 0x90, SfRequest(2, 2, kDeckChoice, kTrackEnd, 2));
  Bytes mono_start = sim::MdDeck::Address(115000, 1), mono_end = sim::MdDeck::Address(120000, 1);
  EXPECT_EQ(Only(r, 0xB8, 0x90), std::vector<Bytes>{Frame(0xB8, 0x90, SfRequest(2, 2, mono_start, mono_end, 2))});
  // Cancelled: the deck stops trying and leaves S.F Edit.
  r = Send(*s, 0xB0, 0x34);
  EXPECT_EQ(Params(Only(r, 0xB8, 0x70).at(0))[5], 0);
  EXPECT_EQ(s->md(0)->state().play_state, sim::MdDeck::kStop);

  // Level shift of track 4: the whole track; each step is a new 0x90, the
  // closing packet carries the last one (-6 dB).
  for (uint8_t level : {0x00, 0xFE, 0xFA}) {
    r = Send(*s, 0xB0, 0x90, SfRequest(0, 4, {0, 0, 0, 0}, kTrackEnd, level));
    EXPECT_EQ(Only(r, 0xB8, 0x90), std::vector<Bytes>{Frame(0xB8, 0x90, SfRequest(0, 4, {0, 0, 0, 0}, Addr(3000), level))});
  }
  Send(*s, 0xB0, 0x91, SfRequest(0, 4, {0, 0, 0, 0}, kTrackEnd, 0xFA));
  s->Advance(10000);
  s->TakeBytes();
  EXPECT_EQ(s->md(0)->state().disc->tracks[3].level_db, -6);

  // What the deck refuses: an LP2 track, a protected one, no such track, a
  // paused deck.
  for (uint8_t track : {5, 3, 9})
    EXPECT_EQ(Send(*s, 0xB0, 0x90, SfRequest(1, track, {0, 0, 0, 0}, kDeckChoice, 2)),
              std::vector<Bytes>{Frame(0xB8, 0x0E, {0x90})})
        << int(track);
  Send(*s, 0xB0, 0x50, {0, 1, 1, 1});
  EXPECT_EQ(Send(*s, 0xB0, 0x90, SfRequest(1, 1, {0, 0, 0, 0}, kDeckChoice, 2)), std::vector<Bytes>{Frame(0xB8, 0x0E, {0x90})});
  // A closing packet outside S.F Edit does nothing; one without a track
  // to work on ends the edit with an error.
  EXPECT_TRUE(Send(*s, 0xB0, 0x91, SfRequest(1, 1, {0, 0, 0, 0}, kDeckChoice, 2)).empty());
  Send(*s, 0xB0, 0x01);
  Send(*s, 0xB0, 0x90, SfRequest(1, 0, {0, 0, 0, 0}, kDeckChoice, 2));
  r = Send(*s, 0xB0, 0x91, SfRequest(1, 0, {0, 0, 0, 0}, kDeckChoice, 2));
  EXPECT_EQ(Only(r, 0xB8, 0x91), std::vector<Bytes>{Frame(0xB8, 0x91, {1, 0, 0xFE})});
  EXPECT_EQ(s->md(0)->state().s2, 0);
}

// ---------------------------------------------------------------- recording

TEST(SimMdSession, RecordingReportsStandbyAndEveryNewTrack) {
  auto s = MakeText(kDeck);
  Send(*s, 0xB0, 0x25);
  std::vector<Bytes> r = Send(*s, 0xB0, 0x07);
  EXPECT_EQ(Only(r, 0xB8, 0x07), std::vector<Bytes>{Frame(0xB8, 0x07)});  // ready to record
  EXPECT_TRUE(Only(r, 0xB8, 0x50).empty());
  // Without a lock on the digital input the status says so (byte 10).
  s->md(0)->mutable_state().input_flags = 0x10;
  EXPECT_EQ(Params(Send(*s, 0xB0, 0x0F).at(0))[10], 0x10);
  s->md(0)->mutable_state().input_flags = 0;

  // Time left: 80 minutes less the SP time used (mono and LP2 count half).
  auto left = [&](int64_t used_ms) {
    sim::Hms h = sim::ToHms(80 * 60000 - (60000 + 60000 + 180000 + 3000 + 150000) - used_ms);
    return Bytes{h.h, h.m, h.s};
  };
  r = Send(*s, 0xB0, 0x03);  // recording: track 6
  Bytes change = {0, 1, 6};
  Bytes l0 = left(0);
  change.insert(change.end(), l0.begin(), l0.end());
  EXPECT_EQ(Only(r, 0xB8, 0x50), std::vector<Bytes>{Frame(0xB8, 0x50, change)});
  s->Advance(3000);
  EXPECT_TRUE(Only(Out(*s), 0xB8, 0x50).empty());
  EXPECT_TRUE(Only(Send(*s, 0xB0, 0x03), 0xB8, 0x50).empty());  // standby again
  r = Send(*s, 0xB0, 0x03);                                     // track 7
  EXPECT_EQ(Params(Only(r, 0xB8, 0x50).at(0))[2], 7);
  s->Advance(2000);
  r = Send(*s, 0xB0, 0x08);  // a track mark: track 8
  EXPECT_EQ(Params(Only(r, 0xB8, 0x50).at(0))[2], 8);
  s->Advance(1000);
  Send(*s, 0xB0, 0x01);
  const auto& tracks = s->md(0)->state().disc->tracks;
  ASSERT_EQ(tracks.size(), 8u);
  EXPECT_EQ((std::vector<int>{tracks[5].ms, tracks[6].ms, tracks[7].ms}), (std::vector<int>{3000, 2000, 1000}));

  // Playing into the next track is a track change too.
  Send(*s, 0xB0, 0x50, {0, 1, 4, 0});
  s->TakeBytes();
  s->Advance(3000);
  EXPECT_EQ(Params(Only(Out(*s), 0xB8, 0x50).at(0))[2], 5);
}

TEST(SimMdSession, SynchroRecordingCopiesTheChangersProgram) {
  auto s = MakeText(kDeck);
  for (uint8_t a : {0x90, 0xB0}) Send(*s, a, 0x25);
  // The changer's program: track 2 of disc 1, then the whole of disc 2.
  EXPECT_EQ(Send(*s, 0x90, 0xDB, {1, 0}), std::vector<Bytes>{Frame(0x98, 0xD0, {0})});
  std::vector<Bytes> r = Send(*s, 0x90, 0xDD, {1, 0, 1, 2, 0});
  ASSERT_EQ(r.size(), 7u);
  EXPECT_EQ(r[0], Frame(0x98, 0xD0, {1}));
  EXPECT_EQ(Only(r, 0x98, 0xDA), std::vector<Bytes>(6, Frame(0x98, 0xDA, {1, 0, 1, 2})));
  EXPECT_EQ(Send(*s, 0x90, 0xDD, {1, 0, 2, 0, 0}).at(0), Frame(0x98, 0xD0, {2}));
  for (Bytes bad : {Bytes{1, 0, 3, 1, 0}, Bytes{1, 0, 1, 7, 0}})  // an empty slot, no such track
    EXPECT_EQ(Send(*s, 0x90, 0xDD, bad), std::vector<Bytes>{Frame(0x98, 0x0E, {0xDD})});

  // Prepare (answer state 2), then start: the deck records, the changer plays.
  EXPECT_EQ(Send(*s, 0xB0, 0xD1, {1, 1, 0, 1}), std::vector<Bytes>{Frame(0xB8, 0xD1, {1, 1, 0, 2})});
  r = Send(*s, 0xB0, 0xD1, {1, 1, 0, 3});
  EXPECT_EQ(Only(r, 0xB8, 0xD1), std::vector<Bytes>{Frame(0xB8, 0xD1, {1, 1, 0, 5})});
  EXPECT_EQ(Params(Only(r, 0xB8, 0x70).at(0))[4], 21);
  EXPECT_EQ(Params(Only(r, 0xB8, 0x50).at(0))[2], 6);
  EXPECT_EQ(Params(Only(r, 0x98, 0x70).at(0))[2], 2);  // disc 1, track 2
  EXPECT_EQ(s->main()->state().function, 0x02);         // CD stays the function

  s->Advance(2000);  // disc 1 track 2 ends: the next MD track, from disc 2
  std::vector<Bytes> out = Out(*s);
  EXPECT_EQ(Params(Only(out, 0xB8, 0x50).at(0))[2], 7);
  EXPECT_EQ(Only(out, 0x98, 0x52), std::vector<Bytes>{Frame(0x98, 0x52, {0, 2})});
  s->Advance(4000);  // disc 2 ends the program
  out = Out(*s);
  std::vector<Bytes> d1 = Only(out, 0xB8, 0xD1);
  EXPECT_EQ(d1, (std::vector<Bytes>{Frame(0xB8, 0xD1, {1, 1, 0, 4}), Frame(0xB8, 0xD1, {0, 1, 0, 0})}));
  EXPECT_EQ(Only(out, 0xB8, 0x01).size(), 1u);
  EXPECT_EQ(Only(out, 0x98, 0x01).size(), 1u);
  const auto& tracks = s->md(0)->state().disc->tracks;
  ASSERT_EQ(tracks.size(), 7u);
  EXPECT_EQ(tracks[5].ms, 2000);
  EXPECT_EQ(tracks[6].ms, 4000);
  EXPECT_FALSE(s->cd()->state().synchro);

  // Stopping the MD deck before the end stops the changer too.
  Send(*s, 0xB0, 0xD1, {1, 1, 0, 1});
  Send(*s, 0xB0, 0xD1, {1, 1, 0, 3});
  s->Advance(1000);
  r = Send(*s, 0xB0, 0x01);
  EXPECT_EQ(Only(r, 0xB8, 0xD1), std::vector<Bytes>{Frame(0xB8, 0xD1, {0, 1, 0, 0})});
  EXPECT_EQ(s->cd()->state().play_state, sim::Changer::kStop);
  EXPECT_EQ(s->md(0)->state().disc->tracks.back().ms, 1000);
  // Mode 0 ends an armed synchro; without anything to play nothing starts.
  EXPECT_EQ(Send(*s, 0xB0, 0xD1, {1, 1, 0, 0}), std::vector<Bytes>{Frame(0xB8, 0xD1, {0, 1, 0, 0})});
  EXPECT_EQ(Send(*s, 0xB0, 0xD1, {1, 1, 0, 3}), std::vector<Bytes>{Frame(0xB8, 0x0E, {0xD1})});
  auto empty = MakeText("units main cd md-a\nmd-a\n  track 1:00 One\n");
  EXPECT_EQ(Send(*empty, 0xB0, 0xD1, {1, 1, 0, 1}), std::vector<Bytes>{Frame(0xB8, 0x0E, {0xD1})});
}

// The three-slot deck: each slot's disc answers, the deck goes to another
// slot, titles go only to the disc it stands on.
TEST(SimMdSession, ThreeSlotDeckAnswersForEachSlot) {
  auto s = MakeText("units main cd md-a\nmd-a 1\n  track 1:00 One\nmd-a 3\n  title Third\n  track 0:30 A\n"
                    "  track 0:40 B\n");
  Send(*s, 0xB0, 0x25);
  EXPECT_EQ(Params(Send(*s, 0xB0, 0x22).at(0))[1], 3);          // three slots
  EXPECT_EQ(Params(Send(*s, 0xB0, 0x72).at(0))[1], 0x05);       // slots 1 and 3 hold a disc
  EXPECT_EQ(Params(Send(*s, 0xB0, 0x0E, {0, 3}).at(0))[4], 2);  // slot 3: two tracks
  EXPECT_EQ(Params(Send(*s, 0xB0, 0x0E, {0, 2}).at(0))[2], 0);  // slot 2: empty
  EXPECT_EQ(Send(*s, 0xB0, 0x98, {0, 3, 0, 0, 1, 'X', 0}), std::vector<Bytes>{Frame(0xB8, 0x0E, {0x98})});
  std::vector<Bytes> r = Send(*s, 0xB0, 0x50, {0, 3, 0, 0});  // to slot 3, stopped
  const Bytes status = Params(Only(r, 0xB8, 0x70).at(0));
  EXPECT_EQ(status[1], 3);
  EXPECT_EQ(status[4], sim::MdDeck::kStop);
  EXPECT_EQ(s->md(0)->state().Tracks().size(), 2u);
  EXPECT_EQ(s->md(0)->state().DiscIn(1)->tracks.size(), 1u);
  EXPECT_EQ(Send(*s, 0xB0, 0x98, {0, 3, 0, 0, 1, 'X', 0}).at(0), Frame(0xB8, 0x98, {0, 3, 0, 0, 1}));
  EXPECT_EQ(s->md(0)->state().DiscIn(3)->title, "X");
  Send(*s, 0xB0, 0x50, {0, 2, 0, 0});  // an empty slot: no disc
  EXPECT_EQ(s->md(0)->state().play_state, sim::MdDeck::kNoDisc);
}

// A synchro error: the changer reports it, the deck drops the track it was
// recording, reports the retry and records the track again at normal speed.
TEST(SimMdSession, SynchroErrorRecordsTheTrackAgain) {
  auto s = MakeText(kDeck);
  for (uint8_t a : {0x90, 0xB0}) Send(*s, a, 0x25);
  Send(*s, 0x90, 0xDD, {1, 0, 2, 0, 0});
  Send(*s, 0xB0, 0xD1, {1, 255, 0, 1});
  Send(*s, 0xB0, 0xD1, {1, 255, 0, 3});
  s->Advance(2000);
  Out(*s);
  s->cd()->SynchroError(0x10);
  std::vector<Bytes> out = Out(*s);
  EXPECT_EQ(Only(out, 0x98, 0xCD), std::vector<Bytes>{Frame(0x98, 0xCD, {0, 0, 0, 0, 0x10, 1})});
  s->cd()->SynchroError(0x10);  // while the retry is pending: reported, no second retry
  s->Advance(1000);
  out = Out(*s);
  EXPECT_EQ(Only(out, 0xB8, 0xD1), std::vector<Bytes>{Frame(0xB8, 0xD1, {1, 1, 0, 3})});
  std::vector<Bytes> toc = Only(out, 0xB8, 0x71);
  ASSERT_EQ(toc.size(), 2u);
  EXPECT_EQ(Params(toc[0])[4], 5);  // without the broken track
  EXPECT_EQ(Params(toc[1])[4], 6);  // the track again
  s->Advance(5000);
  const auto& tracks = s->md(0)->state().disc->tracks;
  ASSERT_EQ(tracks.size(), 6u);
  EXPECT_EQ(tracks[5].ms, 4000);
}

// The stereo's own synchro key: the deck records the changer's current disc.
TEST(SimMdSession, SynchroStartedOnTheStereo) {
  auto s = MakeText(std::string(kDeck) + "  synchro-key 2\n");
  s->Advance(1000);
  EXPECT_EQ(s->md(0)->state().play_state, sim::MdDeck::kStop);
  s->Advance(1500);
  EXPECT_EQ(s->md(0)->state().play_state, sim::MdDeck::kRecord);
  EXPECT_TRUE(s->cd()->state().synchro);
  EXPECT_EQ(s->md(0)->state().disc->tracks.size(), 6u);
}

// ---------------------------------------------------------------- settings and levels

TEST(SimMdSession, SettingsChangedOnTheDeckAreReportedAndLevelsFlow) {
  auto s = MakeText(kDeck);
  Send(*s, 0xB0, 0x25);
  // Asked by the PC: answered once, not reported again.
  EXPECT_EQ(Send(*s, 0xB0, 0x57, {1, 6}), std::vector<Bytes>{Frame(0xB8, 0x57, {6})});
  struct Case {
    uint8_t op;
    Bytes params;
    Bytes report;
  } cases[] = {
      {0x57, {1, 5}, {5}},
      {0x74, {1, 2, 9}, {2, 9}},
      {0xCE, {3, 0x02, 0x40, 0, 0}, {3, 0x02, 0x40, 0, 0}},
      {0xCA, {1}, {1}},
  };
  for (const Case& c : cases) {
    s->FrontPanel(sim::Request{0xB0, c.op, c.params});
    EXPECT_EQ(Out(*s), std::vector<Bytes>{Frame(0xB8, c.op, c.report)}) << int(c.op);
  }
  EXPECT_EQ(Send(*s, 0xB0, 0xC4, {3}), std::vector<Bytes>{Frame(0xB8, 0xCE, {3, 0x02, 0x40, 0, 0})});
  EXPECT_EQ(Send(*s, 0xB0, 0xC4, {1}), std::vector<Bytes>{Frame(0xB8, 0xCE, {1, 0x01, 0x00, 0, 0})});

  // Level reports every 200 ms while asked for: silence when stopped.
  Send(*s, 0xB0, 0xC2, {17, 255});
  s->Advance(1000);
  std::vector<Bytes> levels = Only(Out(*s), 0xB8, 0xC2);
  ASSERT_EQ(levels.size(), 5u);
  EXPECT_EQ(Params(levels[0]), (Bytes{17, 0x80, 0x80, 0x80, 0x80}));
  Send(*s, 0xB0, 0x50, {0, 1, 1, 0});
  s->Advance(200);
  EXPECT_EQ(Params(Only(Out(*s), 0xB8, 0xC2).at(0)), (Bytes{17, uint8_t(-12), uint8_t(-14), uint8_t(-6), uint8_t(-8)}));
  Send(*s, 0xB0, 0xC2, {0, 255});
  s->Advance(1000);
  EXPECT_TRUE(Only(Out(*s), 0xB8, 0xC2).empty());
}

}  // namespace
