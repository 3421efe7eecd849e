// The simulated system's further units: the units known by their
// attention answer, the CD changer's aliases, the remote control asking
// the PC (PC function), the hard-disk unit and the timer running its
// programs. Bytes in, bytes out, time moved by the test.
#include <gtest/gtest.h>

#include <memory>

#include "sim/changer.h"
#include "sim/hd_unit.h"
#include "sim/main_unit.h"
#include "sim/md_deck.h"
#include "sim/system.h"
#include "sim/timer_unit.h"
#include "sim/tuner.h"
#include "tests/sim/test_util.h"

namespace {

using sim::Bytes;
using simtest::Frame;
using simtest::MakeText;
using simtest::Only;
using simtest::Out;
using simtest::Params;
using simtest::Send;

// ---------------------------------------------------------------- quiet units, aliases

TEST(SimUnits, QuietUnitsAnswerAttentionAndTellTheirVersion) {
  auto s = MakeText(R"(
units main cd tape unit-50 unit-c3
version unit-50 2.10
version tape 1.3
info tape 01 00
)");
  std::vector<Bytes> want;
  for (uint8_t a : {0xC8, 0x98, 0xAC, 0x58, 0xCB}) want.push_back(Frame(a, 0xF0));
  EXPECT_EQ(Send(*s, 0x0A, 0xF0), want);
  EXPECT_EQ(Send(*s, 0x50, 0xF4, {0}), std::vector<Bytes>{Frame(0x58, 0xF4, {0, 0, 0, 0, 0, 2, 10})});
  EXPECT_EQ(Send(*s, 0xA4, 0xF4, {0}), std::vector<Bytes>{Frame(0xAC, 0xF4, {0, 0, 0, 0, 0, 1, 3})});
  // The tape unit: its deck count and its three-byte status, also in bursts.
  EXPECT_EQ(Send(*s, 0xA4, 0x22), std::vector<Bytes>{Frame(0xAC, 0x61, {1, 0})});
  EXPECT_EQ(Send(*s, 0xA4, 0x0F), std::vector<Bytes>{Frame(0xAC, 0x70, {1, 16, 0})});
  s->AddFault(sim::Fault::Burst(2, 0xA4));
  EXPECT_EQ(Out(*s), (std::vector<Bytes>{Frame(0xAC, 0x70, {1, 16, 0}), Frame(0xAC, 0x70, {1, 16, 0})}));
  // Unit 0xC3 knows nothing else.
  EXPECT_EQ(Send(*s, 0xC3, 0x22), std::vector<Bytes>{Frame(0xCB, 0x0F, {0x22})});

  sim::Fault f;
  ASSERT_TRUE(sim::Fault::Parse("noanswer:unit-50", f));
  EXPECT_EQ(f.unit, 0x50);
  ASSERT_TRUE(sim::Fault::Parse("burst:hd:3", f));
  EXPECT_EQ(f.unit, 0x60);
}

TEST(SimUnits, CdChangerAnswersAtItsAliasesAndReportsFromItsAddress) {
  auto s = MakeText("units main cd\ncd-alias 93\ncd 1\n  track 0:30 One\n");
  // Attention comes from the changer's own reply address.
  EXPECT_EQ(Send(*s, 0x0A, 0xF0), (std::vector<Bytes>{Frame(0xC8, 0xF0), Frame(0x98, 0xF0)}));
  Bytes status = {0, 1, 0xFF, 0, 16, 0, 0x20, 0, 0, 0};
  EXPECT_EQ(Send(*s, 0x90, 0x0F), std::vector<Bytes>{Frame(0x98, 0x70, status)});
  EXPECT_EQ(Send(*s, 0x91, 0x0F), std::vector<Bytes>{Frame(0x99, 0x70, status)});
  EXPECT_EQ(Send(*s, 0x92, 0x0E, {0, 1}).at(0)[3], 0x9A);
  // 0x93..0x95 take only the eject request.
  EXPECT_EQ(Send(*s, 0x95, 0x0F), std::vector<Bytes>{Frame(0x9D, 0x0F, {0x0F})});
  EXPECT_TRUE(Send(*s, 0x96, 0x0F).empty());
  Send(*s, 0x91, 0x25);  // reports on, through an alias
  std::vector<Bytes> r = Send(*s, 0x94, 0x54, {0, 0});
  EXPECT_EQ(Only(r, 0x9B, 0x20).size(), 1u);  // tray open, from the cd-alias address
  EXPECT_EQ(Params(Only(r, 0x9B, 0x70).at(0))[4], 19);
  EXPECT_TRUE(Only(r, 0x98, 0x70).empty());
}

// ---------------------------------------------------------------- PC function

TEST(SimUnits, RemoteControlAsksThePcAndTheAnswersAreKept) {
  auto s = MakeText("units main cd md-a\n");
  ASSERT_TRUE(s->RemoteKey(16));
  EXPECT_EQ(s->TakeBytes(), (Bytes{0x05, 0x00, 0x60, 0x02, 0xC0, 16}));
  ASSERT_TRUE(s->RemoteTextRequest(3, 1, 7, 9, 2));
  EXPECT_EQ(s->TakeBytes(), (Bytes{0x11, 0x00, 0x60, 0x02, 0xE8, 3, 0, 0, 0, 1, 0, 7, 0, 0, 9, 0, 0, 2}));
  ASSERT_TRUE(s->RemoteRequest(0x0F));
  EXPECT_EQ(s->TakeBytes(), (Bytes{0x04, 0x00, 0x60, 0x02, 0x0F}));

  // The PC's frames to 0x0A are taken without an answer.
  Bytes text = {3, 0, 0, 0, 1, 0, 7, 0, 0, 9, 0, 0, 2};
  for (char c : std::string("Walk")) text.push_back(uint8_t(c));
  text.resize(29, 0);
  Bytes message = {0x00, 0x61, 0, 255};
  for (char c : std::string("Connecting")) message.push_back(uint8_t(c));
  message.resize(18, 0);
  Bytes block(24, 0);
  block[4] = '1';
  struct Frame {
    uint8_t op;
    Bytes params;
  } frames[] = {{0x70, {0, 0, 0, 1, 0, 7, 17, 0, 0, 0, 0, 0, 0, 0}}, {0xC1, message}, {0xE8, text}, {0xE0, block}, {0xE4, {}}};
  for (const auto& f : frames) EXPECT_TRUE(Send(*s, 0x0A, f.op, f.params).empty()) << int(f.op);
  const auto& shown = s->pc_display();
  EXPECT_EQ(shown.status[5], 7);
  EXPECT_EQ(shown.status[6], 17);
  EXPECT_EQ(shown.message, "Connecting");
  EXPECT_EQ(shown.message_code, 97);
  EXPECT_EQ(shown.message_seconds, 255);
  EXPECT_EQ(shown.text, "Walk");
  EXPECT_EQ(shown.text_piece, 2);
  EXPECT_EQ(shown.block, block);
  EXPECT_EQ(shown.e4, 1);
  std::vector<sim::Request> answers = s->TakePcAnswers();
  ASSERT_EQ(answers.size(), 5u);
  EXPECT_EQ(answers[2].opcode, 0xE8);
  EXPECT_EQ(answers[2].params, text);
  EXPECT_TRUE(s->pc_answers().empty());
  // Attention to 0x0A is still the attention exchange.
  EXPECT_EQ(Send(*s, 0x0A, 0xF0).size(), 3u);

  // No remote without a main unit, or while the system is off.
  auto alone = MakeText("units md-a\n");
  EXPECT_FALSE(alone->RemoteKey(16));
  EXPECT_FALSE(alone->HasOutput());
  Send(*s, 0xC0, 0x2F);
  EXPECT_FALSE(s->RemoteKey(16));
}

// ---------------------------------------------------------------- hard-disk unit

const char kHdSystem[] = R"(
units main cd tuner timer hd
info main 15 05 00 00 00 00 09 00 00 00
hd
  album 1 Live at the Pier / The Lanterns
  track 0:03 Opening
  track 0:02 Tide / Guest
  album 3 Quiet Hours
  track 1:00 Dawn
  album 501 Favourites
  current 1
)";

TEST(SimUnits, HardDiskUnitDescribesItsAlbums) {
  auto s = MakeText(kHdSystem);
  EXPECT_EQ(Send(*s, 0x0A, 0xF0).back(), Frame(0x68, 0xF0));
  EXPECT_EQ(Send(*s, 0x60, 0xEF), std::vector<Bytes>{Frame(0x68, 0xEF)});

  Bytes info = Params(Send(*s, 0x60, 0x22).at(0));
  ASSERT_EQ(info.size(), 29u);
  EXPECT_EQ(info[8], 0x11);  // one analog and one digital input
  EXPECT_EQ(Bytes(info.begin() + 14, info.end()),
            (Bytes{0x01, 0xFE, 0x01, 0xF4, 0, 10, 0x01, 0xF5, 0x4E, 0x20, 0, 3, 99, 58, 55}));

  EXPECT_EQ(Params(Send(*s, 0x60, 0xA2, {0}).at(0)),
            (Bytes{0, 0, 0, 0, 65, 1, 0, 1, 0x01, 0xF4, 0x01, 0xF5, 0, 10, 0, 2, 0, 1, 0, 0, 0x4E, 0x20, 0, 0, 0, 3, 0}));

  // The presence bitmap in pieces of ten bytes: albums 1, 3 and 501.
  std::vector<Bytes> table = Send(*s, 0x60, 0x72, {1, 64, 0});
  ASSERT_EQ(table.size(), 7u);
  Bytes first = {1, 0, 7, 1, 0x05};
  first.resize(14, 0);
  EXPECT_EQ(Params(table[0]), first);
  EXPECT_EQ(Params(table[6]), (Bytes{1, 0, 7, 7, 0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0}));

  // Track records: index = album (low 16 bits) + track (high 16 bits).
  EXPECT_EQ(Params(Send(*s, 0x60, 0x0E, {1, 0, 0, 2}).at(0)), (Bytes{1, 0xC6, 0, 1, 0, 0, 2, 0, 2, 0, 0, 0, 86}));
  EXPECT_EQ(Params(Send(*s, 0x60, 0x0E, {3, 0, 0, 0}).at(0))[8], 1);  // album alone: its track count
  EXPECT_EQ(Params(Send(*s, 0x60, 0x0E, {2, 0, 0, 1}).at(0))[0], 0);  // no album 2
  EXPECT_EQ(Send(*s, 0x60, 0x0F), std::vector<Bytes>{Frame(0x68, 0x70, {16, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})});
  EXPECT_EQ(Send(*s, 0x60, 0x54, {0, 4}), std::vector<Bytes>{Frame(0x68, 0x54, {0, 4, 99, 58, 55})});
  EXPECT_EQ(Send(*s, 0x60, 0x54, {0, 16}), std::vector<Bytes>{Frame(0x68, 0x54, {0, 16, 0, 0x17, 0x6E})});
  EXPECT_EQ(Send(*s, 0x60, 0x3E, {1}), std::vector<Bytes>{Frame(0x68, 0x3E, {1})});
  EXPECT_EQ(Send(*s, 0x60, 0x36), std::vector<Bytes>{Frame(0x68, 0x36, {0xFF})});
  // An erase in an album the unit does not hold: not now.
  EXPECT_EQ(Send(*s, 0x60, 0x33, {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}), std::vector<Bytes>{Frame(0x68, 0x0E, {0x33})});
}

TEST(SimUnits, HardDiskUnitPlaysTakesTextsAndRecords) {
  auto s = MakeText(kHdSystem);
  Send(*s, 0x60, 0x25);
  std::vector<Bytes> r = Send(*s, 0x60, 0x50, {1, 0, 0, 0, 0, 2, 0});  // play album 1 track 2
  EXPECT_EQ(Only(r, 0x68, 0x70), std::vector<Bytes>{Frame(0x68, 0x70, {17, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0})});
  EXPECT_EQ(Params(Only(r, 0x68, 0x71).at(0))[6], 2);
  EXPECT_EQ(Params(Only(r, 0xC8, 0x70).at(0))[0], 0x20);  // the main unit follows: HD
  s->Advance(2000);  // track 2 (0:02) ends: album 1 has no more tracks
  std::vector<Bytes> out = Out(*s);
  EXPECT_EQ(Params(Only(out, 0x68, 0x51).back()), (Bytes{0, 0, 0, 1, 0}));
  EXPECT_EQ(Only(out, 0x68, 0x01).size(), 1u);
  EXPECT_EQ(s->hd()->state().play_state, sim::HdUnit::kStop);

  // A title of 20 characters in two pieces of 16.
  std::string title = "Morning Light Part 2";
  for (int piece = 1; piece <= 2; ++piece) {
    Bytes p = {3, 0, 0, 0, 0, 1, 0, 0, 9, 5, 0, uint8_t(piece)};
    for (size_t i = 0; i < 16; ++i) {
      size_t at = size_t(piece - 1) * 16 + i;
      p.push_back(at < title.size() ? uint8_t(title[at]) : 0);
    }
    r = Send(*s, 0x60, 0x98, p);
    EXPECT_EQ(Only(r, 0x68, 0x98), std::vector<Bytes>{Frame(0x68, 0x98, Bytes(p.begin(), p.begin() + 12))});
    EXPECT_EQ(Only(r, 0x68, 0xC4).size(), piece == 2 ? 1u : 0u);
  }
  EXPECT_EQ(s->hd()->state().Album(3)->tracks[0].title, title);
  // A piece out of order cannot be taken.
  Bytes bad = {3, 0, 0, 0, 0, 1, 2, 0, 9, 5, 0, 2};
  bad.resize(28, 0);
  EXPECT_EQ(Send(*s, 0x60, 0x98, bad), std::vector<Bytes>{Frame(0x68, 0x0E, {0x98})});

  // Recording into the first free album: standby, then a track of 4 s.
  r = Send(*s, 0x60, 0x50, {0, 0, 0, 0, 0, 0, 17});
  EXPECT_EQ(Params(Only(r, 0x68, 0x70).at(0))[0], 22);
  EXPECT_EQ(Only(r, 0x68, 0x72).size(), 7u);  // album 2 is there now
  Send(*s, 0x60, 0x00);
  s->Advance(4000);
  r = Send(*s, 0x60, 0x01);
  EXPECT_EQ(Only(r, 0x68, 0xC4), std::vector<Bytes>{Frame(0x68, 0xC4, {0, 2, 0, 0})});
  ASSERT_NE(s->hd()->state().Album(2), nullptr);
  EXPECT_EQ(s->hd()->state().Album(2)->tracks.at(0).ms, 4000);
  // Play lists take no recording.
  EXPECT_EQ(Send(*s, 0x60, 0x50, {0xF5, 1, 0, 0, 0, 0, 17}), std::vector<Bytes>{Frame(0x68, 0x0E, {0x50})});

  // Switching off: the unit's farewell report.
  r = Send(*s, 0xC0, 0x2F);
  EXPECT_EQ(Only(r, 0x68, 0xD8), std::vector<Bytes>{Frame(0x68, 0xD8, {0})});
}

TEST(SimUnits, HardDiskProfileLines) {
  std::string error;
  EXPECT_FALSE(sim::Profile::Parse("hd\n  track 1:00 Loose", &error));
  EXPECT_EQ(error, "line 2: track before the first album");
  EXPECT_FALSE(sim::Profile::Parse("hd\n  album 511", &error));
  EXPECT_EQ(error, "line 2: album 1..510 expected");
  EXPECT_FALSE(sim::Profile::Parse("cd-alias 97", &error));
  EXPECT_EQ(error, "line 1: cd-alias 90..95 expected");
  auto p = sim::Profile::Parse("units hd\nversion hd 2.1\ninfo hd 01 02\nhd\n  album 7 Seven / Band\n  capacity 20\n");
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->has_hd);
  EXPECT_FALSE(p->has_main);
  EXPECT_EQ(p->hd_version.major, 2);
  EXPECT_EQ(p->hd_info, (std::vector<uint8_t>{1, 2}));
  ASSERT_EQ(p->hd_albums.size(), 1u);
  EXPECT_EQ(p->hd_albums[0].artist, "Band");
  EXPECT_EQ(p->hd_capacity_h, 20);
}

// ---------------------------------------------------------------- timer programs

const char kTimerSystem[] = R"(
units main cd md-a tuner timer
cd 2
  track 5:00 Long One
md-a
  track 1:00 sp Old
tuner
  fm 87.60 88.20
  am 531 612 693
timer
  clock 2024-05-04 09:30
  program 2 daily 09:31 09:33 tuner am2 on
  program 5 once sat 09:40 09:42 cd 2 record md lp2 on
  program 6 once sun 09:31 09:32 cd 2 record md on
)";

TEST(SimUnits, TimerProgramsPlayAndRecordAtTheirTimes) {
  auto s = MakeText(kTimerSystem);
  for (uint8_t a : {0x90, 0xB0}) Send(*s, a, 0x25);
  EXPECT_EQ(Send(*s, 0xC2, 0xD2), std::vector<Bytes>{Frame(0xCA, 0xD2, {0x32, 0x32, 0, 0})});

  // 09:31: timer play of AM preset 2; the Sunday program stays quiet.
  s->Advance(60000);
  std::vector<Bytes> out = Out(*s);
  EXPECT_EQ(Only(out, 0xCA, 0xD2), std::vector<Bytes>{Frame(0xCA, 0xD2, {0x32, 0x32, 2, 0})});
  EXPECT_EQ(Params(Only(out, 0xC8, 0x70).at(0))[0], 0x00);  // TUNER
  EXPECT_EQ(Only(out, 0xC9, 0x70), std::vector<Bytes>{Frame(0xC9, 0x70, {1, 2, 1, 0x02, 0x64, 0})});
  s->Advance(2 * 60000);  // 09:33: the daily program ends and stays on
  EXPECT_EQ(Only(Out(*s), 0xCA, 0xD2), std::vector<Bytes>{Frame(0xCA, 0xD2, {0x32, 0x32, 0, 0})});

  // Switched off, the system wakes for the timer-record program at 09:40.
  Send(*s, 0xC0, 0x2F);
  s->Advance(7 * 60000);
  EXPECT_TRUE(s->powered());
  out = Out(*s);
  EXPECT_EQ(Only(out, 0xCA, 0xD2), std::vector<Bytes>{Frame(0xCA, 0xD2, {0x32, 0x32, 5, 0})});
  EXPECT_EQ(s->main()->state().function, 0x02);  // the source, not the MD, is the function
  EXPECT_EQ(s->cd()->state().play_state, sim::Changer::kPlay);
  EXPECT_EQ(s->cd()->state().disc, 2);
  EXPECT_EQ(s->md(0)->state().play_state, sim::MdDeck::kRecord);
  EXPECT_EQ(s->md(0)->state().rec_mode, 2);  // LP2

  s->Advance(2 * 60000);  // 09:42: the end; a program set to run once is switched off
  out = Out(*s);
  EXPECT_EQ(Only(out, 0xCA, 0xD2), std::vector<Bytes>{Frame(0xCA, 0xD2, {0x22, 0x32, 0, 0})});
  EXPECT_EQ(Only(out, 0x98, 0x01).size(), 1u);
  EXPECT_EQ(Only(out, 0xB8, 0x01).size(), 1u);
  const auto& tracks = s->md(0)->state().disc->tracks;
  ASSERT_EQ(tracks.size(), 2u);
  EXPECT_EQ(tracks[1].ms, 120000);
  EXPECT_EQ(tracks[1].mode, 2);
  EXPECT_EQ(s->timer()->state().running, 0);
}

}  // namespace
