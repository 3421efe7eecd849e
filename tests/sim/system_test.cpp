// The simulated system alone: bytes in, bytes out, time moved by the test.
#include <gtest/gtest.h>

#include <memory>

#include "sim/changer.h"
#include "sim/main_unit.h"
#include "sim/md_deck.h"
#include "sim/system.h"
#include "sim/text.h"
#include "sim/timer_unit.h"
#include "sim/tuner.h"
#include "tests/sim/test_util.h"

namespace {

using sim::Bytes;
using simtest::Frame;
using simtest::MakeText;
using simtest::Only;
using simtest::Params;
using simtest::Send;

std::unique_ptr<sim::System> Make(const std::string& name) {
  return std::make_unique<sim::System>(sim::Profile::Named(name));
}

// ---------------------------------------------------------------- link

TEST(SimSystem, AttentionIsAnsweredByTheUnitsOfEachProfile) {
  struct Case {
    const char* profile;
    Bytes answers;
  } cases[] = {
      {"k704vt", {0xC8, 0x98, 0xB8, 0xC9, 0xCA}},
      {"k704vt-dvd", {0xC8, 0x48, 0xB8, 0xC9, 0xCA}},
      {"md-alone", {0xB8}},
      {"foreign", {0xC8, 0x98, 0xB8, 0xC9, 0xCA}},
      {"silent", {}},
  };
  for (const Case& c : cases) {
    auto s = Make(c.profile);
    for (uint8_t target : {0x0A, 0xCF}) {
      std::vector<Bytes> got = Send(*s, target, 0xF0);
      std::vector<Bytes> want;
      for (uint8_t a : c.answers) want.push_back(Frame(a, 0xF0));
      EXPECT_EQ(got, want) << c.profile << " attention to " << int(target);
    }
  }
}

TEST(SimSystem, UsbAdapterControlFrames) {
  auto s = Make("k704vt");
  s->set_usb(true);
  const uint8_t reset[] = {0x00, 0x60, 0x00};
  s->ReceiveUsb(reset, sizeof reset);
  std::vector<sim::System::Chunk> out = s->TakeOutput();
  ASSERT_EQ(out.size(), 5u);  // one packet per attention answer
  EXPECT_EQ(out[0].bytes, Frame(0xC8, 0xF0));

  const uint8_t query[] = {0x00, 0x60, 0x12};
  s->ReceiveUsb(query, sizeof query);
  out = s->TakeOutput();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].bytes, (Bytes{0x00, 0x60, 0x13, 0x01, 0x02}));

  const uint8_t audio[] = {0x00, 0x60, 0x17, 0x01};
  s->ReceiveUsb(audio, sizeof audio);
  EXPECT_TRUE(s->pc_audio());

  // A wire frame in a USB write is a request like any other.
  Bytes req = simtest::Req(0xC0, 0x6B);
  s->ReceiveUsb(req.data(), req.size());
  out = s->TakeOutput();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].bytes, Frame(0xC8, 0x6B, {7}));
}

// ---------------------------------------------------------------- main unit

TEST(SimSystem, MainUnitIdentifiesItself) {
  auto s = Make("k704vt");
  Bytes name = {'H', 'X', 'R', '-', 'K', '7', '0', '4', 'V', 'T', 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Send(*s, 0xC0, 0x6A), std::vector<Bytes>{Frame(0xC8, 0x6A, name)});
  // Version reply: unit asked, 0, 0, 0, then c, a, b (here 1.2.0).
  EXPECT_EQ(Send(*s, 0xC0, 0xF4, {0}), std::vector<Bytes>{Frame(0xC8, 0xF4, {0, 0, 0, 0, 0, 1, 2})});
  EXPECT_EQ(Send(*s, 0xC0, 0x22),
            std::vector<Bytes>{Frame(0xC8, 0x61, {0x15, 0x05, 0, 0, 0, 0, 0x08, 0, 0, 0})});
  EXPECT_EQ(Send(*s, 0xC0, 0x0F), std::vector<Bytes>{Frame(0xC8, 0x70, {0x02, 0, 0, 0})});
  EXPECT_EQ(Send(*s, 0xC0, 0x6B), std::vector<Bytes>{Frame(0xC8, 0x6B, {7})});
  // Every unit tells its own version.
  EXPECT_EQ(Send(*s, 0xB0, 0xF4, {0}), std::vector<Bytes>{Frame(0xB8, 0xF4, {0, 0, 0, 0, 0, 1, 10})});

  // Without a main unit the MD deck gives the model name.
  auto md = Make("md-alone");
  EXPECT_TRUE(Send(*md, 0xC0, 0x6A).empty());
  std::vector<Bytes> r = Send(*md, 0xB0, 0x6A);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(std::string(r[0].begin() + 5, r[0].begin() + 12), "HXR-MD5");
}

TEST(SimSystem, AnMdDeckHeadingTheSystemNeverShowsTrackZeroAtRest) {
  // Track 0 in its status would tell the PC that the deck left PC control.
  for (const auto& [profile, track] : {std::pair{"md-alone", 1}, std::pair{"k704vt", 0}}) {
    auto s = Make(profile);
    Send(*s, 0xB0, 0x01);  // stop
    std::vector<Bytes> r = Only(Send(*s, 0xB0, 0x0F), 0xB8, 0x70);
    ASSERT_EQ(r.size(), 1u) << profile;
    EXPECT_EQ(Params(r[0]).at(2), track) << profile;
  }
}

// In recording standby the deck heading the system shows the new track it
// is about to record, one past the disc's last: a track inside the disc is
// one the program would not let it record over. A deck under a main unit
// shows no track then, as before.
TEST(SimSystem, AnMdDeckHeadingTheSystemShowsTheTrackItWillRecordInStandby) {
  for (const auto& [profile, heads] : {std::pair{"md-alone", true}, std::pair{"k704vt", false}}) {
    auto s = Make(profile);
    Send(*s, 0xB0, 0x01);  // stop
    const int tracks = static_cast<int>(s->md(0)->state().disc->tracks.size());
    ASSERT_GT(tracks, 0) << profile;
    Send(*s, 0xB0, 0x07);  // recording standby
    std::vector<Bytes> r = Only(Send(*s, 0xB0, 0x0F), 0xB8, 0x70);
    ASSERT_EQ(r.size(), 1u) << profile;
    EXPECT_EQ(Params(r[0]).at(4), 22) << profile;
    EXPECT_EQ(Params(r[0]).at(2), heads ? tracks + 1 : 0) << profile;
  }
}

TEST(SimSystem, FunctionSwitchingReportsAndStopsTheOldSource) {
  auto s = Make("k704vt");
  Send(*s, 0x90, 0x25);
  Send(*s, 0x90, 0x00);  // CD plays
  ASSERT_EQ(s->cd()->state().play_state, sim::Changer::kPlay);

  std::vector<Bytes> r = Send(*s, 0xC0, 0x50, {0x00, 0xFF, 0x00});  // TUNER
  EXPECT_EQ(Only(r, 0xC8, 0x70), std::vector<Bytes>{Frame(0xC8, 0x70, {0x00, 0, 0, 0})});
  EXPECT_EQ(Only(r, 0x98, 0x01).size(), 1u);  // the CD changer stopped
  EXPECT_EQ(s->main()->state().function, 0x00);
  // Selecting the same function again reports nothing.
  EXPECT_TRUE(Send(*s, 0xC0, 0x50, {0x00, 0xFF, 0x00}).empty());
  // The MD records the function the stereo plays: recording keeps it.
  Send(*s, 0xB0, 0x07);
  ASSERT_EQ(s->md(0)->state().play_state, sim::MdDeck::kRecordPause);
  EXPECT_EQ(s->main()->state().function, 0x00);
  Send(*s, 0xB0, 0x01);
  // Playing the MD switches the main unit to MD.
  Send(*s, 0xB0, 0x00);
  EXPECT_EQ(s->main()->state().function, 0x04);
  // An unknown function code cannot be executed.
  EXPECT_EQ(Send(*s, 0xC0, 0x50, {0x77, 0xFF, 0x00}), std::vector<Bytes>{Frame(0xC8, 0x0E, {0x50})});
}

TEST(SimSystem, VolumeStepsLevelsAndQueries) {
  auto s = Make("k704vt");
  EXPECT_EQ(Send(*s, 0xC0, 0xC7), std::vector<Bytes>{Frame(0xC8, 0xC7, {64})});
  EXPECT_EQ(Send(*s, 0xC0, 0x14), std::vector<Bytes>{Frame(0xC8, 0xC7, {72})});
  EXPECT_EQ(Send(*s, 0xC0, 0x15), std::vector<Bytes>{Frame(0xC8, 0xC7, {64})});
  EXPECT_TRUE(Send(*s, 0xC0, 0x1F).empty());
  EXPECT_EQ(Send(*s, 0xC0, 0xC8, {250}), std::vector<Bytes>{Frame(0xC8, 0xC7, {250})});
  EXPECT_EQ(Send(*s, 0xC0, 0x14), std::vector<Bytes>{Frame(0xC8, 0xC7, {255})});
  EXPECT_TRUE(Send(*s, 0xC0, 0x14).empty());  // already at the top
  // BGMD mode.
  EXPECT_EQ(Send(*s, 0xC0, 0xD0, {1}), std::vector<Bytes>{Frame(0xC8, 0xCF, {1})});
  EXPECT_EQ(Send(*s, 0xC0, 0xCF), std::vector<Bytes>{Frame(0xC8, 0xCF, {1})});
}

TEST(SimSystem, UnknownRequestsGetNoSuchFunction) {
  auto s = Make("k704vt");
  std::string trace;
  s->SetTrace([&](const std::string& l) { trace += l + "\n"; });
  EXPECT_EQ(Send(*s, 0x90, 0x77, {1}), std::vector<Bytes>{Frame(0x98, 0x0F, {0x77})});
  EXPECT_NE(trace.find("rx 050060907701"), std::string::npos) << trace;
  EXPECT_NE(trace.find("tx 050060980F77"), std::string::npos) << trace;
  EXPECT_NE(trace.find("no such function 77"), std::string::npos) << trace;
  // Units that are not there stay silent.
  EXPECT_TRUE(Send(*s, 0x40, 0x0F).empty());
}

// ---------------------------------------------------------------- CD changer

// Reads a CD text the way the PC does: pieces 1, 2, ... until the 16th
// byte of a piece is 0. Returns the text and the number of pieces.
std::pair<std::string, int> ReadCdText(sim::System& s, uint8_t disc, uint8_t track, uint8_t type, uint8_t x, uint8_t k) {
  std::string text;
  for (int piece = 1; piece <= 255; ++piece) {
    Bytes head = {0, disc, track, type, 0, x, k, uint8_t(piece)};
    std::vector<Bytes> r = Send(s, 0x90, 0x48, head);
    EXPECT_EQ(r.size(), 1u);
    if (r.size() != 1) break;
    Bytes p = Params(r[0]);
    EXPECT_EQ(p.size(), 24u);
    EXPECT_EQ(Bytes(p.begin(), p.begin() + 8), head);  // the request is echoed
    for (size_t i = 8; i < 24 && p[i]; ++i) text.push_back(char(p[i]));
    if (p[23] == 0) return {text, piece};
  }
  return {text, -1};
}

TEST(SimSystem, CdTextsTravelIn16BytePieces) {
  auto s = MakeText(R"(
cd 1
  title Sixteen Chars!!!
  artist A Rather Long Artist Name That Needs Three Pieces
  title2 紙の衛星
  track 3:00 Song / Singer
cd 2
  track 2:00
)");
  struct Case {
    uint8_t disc, track, type, x, k;
    std::string text;
    int pieces;
  } cases[] = {
      {1, 0, 0, 0x09, 0x01, "Sixteen Chars!!!", 2},
      {1, 0, 1, 0x09, 0x01, "A Rather Long Artist Name That Needs Three Pieces", 4},
      {1, 0, 0, 0x69, 0x03, "\x8E\x86\x82\xCC\x89\x71\x90\xAF", 1},
      {1, 1, 0, 0x00, 0x10, "Song", 1},
      {1, 1, 1, 0x09, 0x01, "Singer", 1},
      {2, 0, 0, 0x09, 0x01, "", 1},
      {3, 0, 0, 0x09, 0x01, "", 1},  // empty slot
  };
  for (const Case& c : cases) {
    auto [text, pieces] = ReadCdText(*s, c.disc, c.track, c.type, c.x, c.k);
    EXPECT_EQ(text, c.text) << int(c.disc) << "/" << int(c.track);
    EXPECT_EQ(pieces, c.pieces) << c.text;
  }
}

TEST(SimSystem, CdTocTableAndTrackTimes) {
  auto s = Make("k704vt");
  EXPECT_EQ(Send(*s, 0x90, 0x22), std::vector<Bytes>{Frame(0x98, 0x61, {0, 5, 0, 0, 0, 0, 0})});
  // Disc 1: 6 tracks, 27:58 in all, with text; disc 4 without text; slot 3 empty.
  EXPECT_EQ(Send(*s, 0x90, 0x0E, {0, 1}),
            std::vector<Bytes>{Frame(0x98, 0x71, {0, 1, 1, 1, 6, 0, 27, 58, 0, 0x30, 0x20})});
  EXPECT_EQ(Params(Send(*s, 0x90, 0x0E, {0, 4})[0])[10], 0x30);
  EXPECT_EQ(Params(Send(*s, 0x90, 0x0E, {0, 3})[0])[2], 0);
  EXPECT_EQ(Send(*s, 0x90, 0x72), std::vector<Bytes>{Frame(0x98, 0x72, {1, 0x1B, 0, 0, 0, 0, 0, 0, 0, 0, 0})});
  EXPECT_EQ(Send(*s, 0x90, 0x45, {0, 1, 3}), std::vector<Bytes>{Frame(0x98, 0x62, {0, 1, 3, 0, 5, 3})});
  EXPECT_EQ(Send(*s, 0x90, 0x45, {0, 1, 9}), std::vector<Bytes>{Frame(0x98, 0x62, {0, 1, 9, 0xFF, 0xFF, 0xFF})});
  EXPECT_EQ(Send(*s, 0x90, 0x0F),
            std::vector<Bytes>{Frame(0x98, 0x70, {0, 1, 0xFF, 0, 16, 0, 0x20, 0, 0, 0})});
}

TEST(SimSystem, PlayingTrackReportsItsTimeAndMovesOn) {
  auto s = MakeText("cd 2\n track 0:03 One\n track 0:02 Two\n");
  // Reports go out only after 0x25.
  EXPECT_TRUE(Send(*s, 0x90, 0x00).size() == 0);
  Send(*s, 0x90, 0x01);
  Send(*s, 0x90, 0x25);
  std::vector<Bytes> r = Send(*s, 0x90, 0x50, {0, 2, 1, 0, 0});
  EXPECT_EQ(Only(r, 0x98, 0x70), std::vector<Bytes>{Frame(0x98, 0x70, {0, 2, 1, 1, 17, 0, 0x20, 0, 0, 0})});
  EXPECT_EQ(s->main()->state().function, 0x02);

  s->Advance(2999);
  std::vector<Bytes> out = simtest::Cut(s->TakeBytes());
  // Seconds 0, 1, 2 of track 1 in the elapsed-track mode.
  std::vector<Bytes> times = Only(out, 0x98, 0x51);
  ASSERT_EQ(times.size(), 3u);
  EXPECT_EQ(Params(times[2]), (Bytes{0, 0, 0, 2, 1}));

  s->Advance(1);  // track 1 ends: track 2 starts
  out = simtest::Cut(s->TakeBytes());
  EXPECT_EQ(Params(Only(out, 0x98, 0x70).at(0))[2], 2);
  EXPECT_EQ(Params(Only(out, 0x98, 0x51).at(0)), (Bytes{0, 0, 0, 0, 2}));

  // Time in the remaining-disc mode.
  EXPECT_EQ(Send(*s, 0x90, 0x28, {3}), std::vector<Bytes>{Frame(0x98, 0x51, {3, 0, 0, 2, 2})});
  s->Advance(2000);  // the disc ends
  out = simtest::Cut(s->TakeBytes());
  EXPECT_EQ(Only(out, 0x98, 0x01).size(), 1u);
  EXPECT_EQ(s->cd()->state().play_state, sim::Changer::kStop);
}

TEST(SimSystem, ChangerDiscChangePauseAndTray) {
  auto s = Make("k704vt");
  Send(*s, 0x90, 0x25);
  std::vector<Bytes> r = Send(*s, 0x90, 0x50, {0, 5, 2, 0, 1});  // pause at disc 5 track 2
  EXPECT_EQ(Only(r, 0x98, 0x54), std::vector<Bytes>{Frame(0x98, 0x54, {0, 5})});
  EXPECT_EQ(Only(r, 0x98, 0x52), std::vector<Bytes>{Frame(0x98, 0x52, {0, 5})});
  EXPECT_EQ(s->cd()->state().play_state, sim::Changer::kPause);
  EXPECT_EQ(Send(*s, 0x90, 0x50, {0, 3, 1, 0, 0}), std::vector<Bytes>{Frame(0x98, 0x0E, {0x50})});
  r = Send(*s, 0x90, 0x54, {0, 0});
  EXPECT_EQ(Only(r, 0x98, 0x20).size(), 1u);
  EXPECT_EQ(Params(Only(r, 0x98, 0x70).at(0))[4], 19);
  r = Send(*s, 0x90, 0x54, {0, 0});
  EXPECT_EQ(Only(r, 0x98, 0x21).size(), 1u);
  EXPECT_EQ(Only(r, 0x98, 0x72).size(), 1u);
  // Play mode byte.
  Send(*s, 0x90, 0xC7, {0x08, 0, 0});
  EXPECT_EQ(Params(Send(*s, 0x90, 0x0F)[0])[7], 0x08);
}

// ---------------------------------------------------------------- MD decks

const char kFiveTracks[] = R"(
units main md-a
md-a
  title Mix
  track 1:00 sp Alpha | アルファ
  track 2:00 sp Bravo
  track 3:00 sp protected Charlie
  track 4:00 sp Delta
  track 5:00 lp2 Echo
)";

std::vector<std::string> TrackTitles(sim::System& s, bool wide = false) {
  std::vector<std::string> titles;
  std::vector<Bytes> toc = Send(s, 0xB0, 0x0E, {0, 1});
  int last = Params(toc.at(0))[4];
  for (int t = 1; t <= last; ++t) {
    std::string text;
    for (int piece = 1; piece <= 112; ++piece) {
      Bytes p = Params(Send(s, 0xB0, 0x48, {0, 1, uint8_t(t), uint8_t(wide), uint8_t(piece)}).at(0));
      for (size_t i = 5; i < 21 && p[i]; ++i) text.push_back(char(p[i]));
      if (p[20] == 0) break;
    }
    titles.push_back(wide ? sim::text::MdCodeToUtf8(text) : text);
  }
  return titles;
}

TEST(SimSystem, MdEraseAndMoveRenumberTracksAndTitles) {
  auto s = MakeText(kFiveTracks);
  using V = std::vector<std::string>;
  EXPECT_EQ(TrackTitles(*s), (V{"Alpha", "Bravo", "Charlie", "Delta", "LP:Echo"}));

  EXPECT_EQ(Send(*s, 0xB0, 0x33, {1, 2, 0}), std::vector<Bytes>{Frame(0xB8, 0x33, {0})});
  EXPECT_EQ(TrackTitles(*s), (V{"Alpha", "Charlie", "Delta", "LP:Echo"}));
  EXPECT_EQ(Send(*s, 0xB0, 0x33, {2, 1, 3}), std::vector<Bytes>{Frame(0xB8, 0x33, {0})});
  EXPECT_EQ(TrackTitles(*s), (V{"Charlie", "Delta", "Alpha", "LP:Echo"}));
  EXPECT_EQ(TrackTitles(*s, true), (V{"", "", "アルファ", ""}));
  // Times moved with their tracks; the TOC shows 4 tracks, 13 minutes.
  EXPECT_EQ(Send(*s, 0xB0, 0xAA, {0, 1, 3}), std::vector<Bytes>{Frame(0xB8, 0xAA, {0, 1, 3, 0, 1, 0, 0xC6, 0})});
  EXPECT_EQ(Params(Send(*s, 0xB0, 0x0E, {0, 1})[0]), (Bytes{0, 1, 1, 1, 4, 0, 13, 0, 0, 0, 0, 0, 0}));

  // A protected track, a track beyond the disc and an unknown sub-command
  // cannot be executed.
  for (Bytes p : {Bytes{1, 1, 0}, Bytes{1, 9, 0}, Bytes{2, 1, 7}, Bytes{7, 0, 0}})
    EXPECT_EQ(Send(*s, 0xB0, 0x33, p), std::vector<Bytes>{Frame(0xB8, 0x0E, {0x33})});
  // Erasing several tracks: tracks 2 and 4 in the first half.
  Bytes set = {0, 0, 0x0A};
  set.resize(18, 0);
  set.push_back(1);
  EXPECT_EQ(Send(*s, 0xB0, 0xCF, set), std::vector<Bytes>{Frame(0xB8, 0x33, {0})});
  EXPECT_EQ(TrackTitles(*s), (V{"Charlie", "Alpha"}));
}

TEST(SimSystem, MdDivideCombineAbEraseAndUndo) {
  auto s = MakeText(kFiveTracks);
  using V = std::vector<std::string>;
  // Divide track 2 (2:00) at the point the deck proposes, moved to 0:30.
  Send(*s, 0xB0, 0x50, {0, 1, 2, 1});  // pause at track 2
  std::vector<Bytes> r = Send(*s, 0xB0, 0x32, {0, 0, 0});
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0], Frame(0xB8, 0x32, {0, 0, 0}));
  EXPECT_EQ(r[1], Frame(0xB8, 0x46, sim::MdDeck::Address(60000, 0)));  // the middle
  Bytes at = sim::MdDeck::Address(30000, 0);
  Send(*s, 0xB0, 0x46, at);  // its report: MdReportsWhereTheDividePointStands
  EXPECT_TRUE(Send(*s, 0xB0, 0xD3).size() == 1);  // prepare the undo
  EXPECT_EQ(Send(*s, 0xB0, 0x33, {0, 0, 0}), std::vector<Bytes>{Frame(0xB8, 0x33, {0})});
  const auto& tracks = s->md(0)->state().disc->tracks;
  ASSERT_EQ(tracks.size(), 6u);
  EXPECT_NEAR(tracks[1].ms, 30000, 20);
  EXPECT_NEAR(tracks[2].ms, 90000, 20);
  EXPECT_EQ(TrackTitles(*s), (V{"Alpha", "Bravo", "", "Charlie", "Delta", "LP:Echo"}));

  // Combine the two halves again; different modes cannot be combined.
  EXPECT_EQ(Send(*s, 0xB0, 0x32, {3, 5, 6}), std::vector<Bytes>{Frame(0xB8, 0x0E, {0x32})});
  EXPECT_EQ(Send(*s, 0xB0, 0x32, {3, 2, 3}), std::vector<Bytes>{Frame(0xB8, 0x32, {3, 2, 3})});
  EXPECT_EQ(Send(*s, 0xB0, 0x33, {3, 2, 3}), std::vector<Bytes>{Frame(0xB8, 0x33, {0})});
  EXPECT_EQ(TrackTitles(*s), (V{"Alpha", "Bravo", "Charlie", "Delta", "LP:Echo"}));
  EXPECT_NEAR(s->md(0)->state().disc->tracks[1].ms, 120000, 40);

  // A-B erase of 0:10 to 0:40 on track 4 (4:00).
  Send(*s, 0xB0, 0x50, {0, 1, 4, 1});
  Send(*s, 0xB0, 0x38, [] { Bytes b = {0}; Bytes a = sim::MdDeck::Address(10000, 0); b.insert(b.end(), a.begin(), a.end()); return b; }());
  Send(*s, 0xB0, 0x38, [] { Bytes b = {1}; Bytes a = sim::MdDeck::Address(40000, 0); b.insert(b.end(), a.begin(), a.end()); return b; }());
  EXPECT_EQ(Params(Send(*s, 0xB0, 0x37, {1}).at(0))[0], 1);
  EXPECT_EQ(Send(*s, 0xB0, 0x39, {1}), std::vector<Bytes>{Frame(0xB8, 0x33, {0})});
  EXPECT_NEAR(s->md(0)->state().disc->tracks[3].ms, 210000, 40);

  // Undo brings back the disc as it was when the undo was prepared.
  EXPECT_EQ(Send(*s, 0xB0, 0x35), std::vector<Bytes>{Frame(0xB8, 0x33, {0})});
  EXPECT_EQ(s->md(0)->state().disc->tracks.size(), 5u);
  EXPECT_EQ(s->md(0)->state().disc->tracks[3].ms, 240000);
  EXPECT_EQ(Send(*s, 0xB0, 0x35), std::vector<Bytes>{Frame(0xB8, 0x0E, {0x35})});
}

TEST(SimSystem, MdReportsWhereTheDividePointStands) {
  auto s = MakeText(kFiveTracks);
  Send(*s, 0xB0, 0x25);
  Send(*s, 0xB0, 0x50, {0, 1, 2, 1});  // pause at track 2 (2:00)
  ASSERT_EQ(Send(*s, 0xB0, 0x32, {0, 0, 0}).size(), 2u);
  // Each move is answered with the deck's report of the point; a point
  // beyond the track's end stops at the end.
  const Bytes at = sim::MdDeck::Address(30000, 0);
  Bytes step = at;
  ++step[3];  // one sound group on
  const struct {
    Bytes asked, reported;
  } cases[] = {
      {sim::MdDeck::Address(500000, 0), sim::MdDeck::Address(120000, 0)},
      {at, at},
      {step, step},
      {at, at},
  };
  for (const auto& c : cases) EXPECT_EQ(Send(*s, 0xB0, 0x46, c.asked), std::vector<Bytes>{Frame(0xB8, 0x46, c.reported)});
  // The divide takes the last point.
  EXPECT_EQ(Send(*s, 0xB0, 0x33, {0, 0, 0}).at(0), Frame(0xB8, 0x33, {0}));
  EXPECT_NEAR(s->md(0)->state().disc->tracks[1].ms, 30000, 20);
}

// A rehearsal holds the track it started on: a deck playing under it never
// moves on to the next track, the edit is carried out on that track, and
// once the rehearsal is cancelled the deck plays on as before.
TEST(SimSystem, MdRehearsalsHoldTheirTrack) {
  const struct {
    const char* name;
    std::uint8_t start;  // 0x32 (divide) or 0x37 (A-B erase)
    Bytes begin;
  } cases[] = {{"Divide", 0x32, {0, 0, 0}}, {"AbErase", 0x37, {0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = MakeText(kFiveTracks);
    Send(*s, 0xB0, 0x50, {0, 1, 1, 0});  // Alpha (1:00) plays
    s->Advance(50000);
    ASSERT_FALSE(Send(*s, 0xB0, c.start, c.begin).empty());
    s->Advance(30000);  // beyond Alpha's end
    EXPECT_EQ(s->md(0)->state().track, 1);
    EXPECT_EQ(s->md(0)->state().play_state, sim::MdDeck::kPlay);
    Send(*s, 0xB0, 0x34);
    s->Advance(60000);
    EXPECT_EQ(s->md(0)->state().track, 2);
  }
  // The divide plays the seconds after its point, and divides its track
  // though the deck was sent elsewhere meanwhile.
  auto s = MakeText(kFiveTracks);
  Send(*s, 0xB0, 0x50, {0, 1, 2, 0});  // Bravo (2:00) plays
  ASSERT_EQ(Send(*s, 0xB0, 0x32, {0, 0, 0}).size(), 2u);
  Send(*s, 0xB0, 0x46, sim::MdDeck::Address(30000, 0));
  s->Advance(sim::MdDeck::kRehearsalMs + 500);
  EXPECT_EQ(s->md(0)->state().track, 2);
  EXPECT_LT(s->md(0)->state().pos_ms, 30000 + sim::MdDeck::kRehearsalMs);
  Send(*s, 0xB0, 0x50, {0, 1, 4, 0});  // Delta
  EXPECT_EQ(Send(*s, 0xB0, 0x33, {0, 0, 0}).at(0), Frame(0xB8, 0x33, {0}));
  const auto& tracks = s->md(0)->state().disc->tracks;
  ASSERT_EQ(tracks.size(), 6u);
  EXPECT_NEAR(tracks[1].ms, 30000, 20);
  EXPECT_NEAR(tracks[2].ms, 90000, 20);
  EXPECT_EQ(tracks[4].ms, 240000);
}

TEST(SimSystem, MdTitlesAreWrittenInPieces) {
  auto s = MakeText(kFiveTracks);
  auto write = [&](uint8_t track, uint8_t kind, const std::string& text) {
    std::vector<Bytes> replies;
    for (size_t piece = 1, pos = 0; ; ++piece, pos += 16) {
      Bytes p = {0, 1, track, kind, uint8_t(piece)};
      for (size_t i = 0; i < 16; ++i) p.push_back(pos + i < text.size() ? uint8_t(text[pos + i]) : 0);
      for (Bytes& f : Send(*s, 0xB0, 0x98, p)) replies.push_back(f);
      if (text.size() < pos + 16) break;
    }
    return replies;
  };
  std::string forty(40, 'x');
  forty.replace(0, 5, "Forty");
  std::vector<Bytes> r = write(2, 0, forty);
  ASSERT_EQ(r.size(), 3u);  // 16 + 16 + 8
  EXPECT_EQ(r[2], Frame(0xB8, 0x98, {0, 1, 2, 0, 3}));
  EXPECT_EQ(write(0, 0, std::string(32, 'D')).size(), 3u);  // ends with an empty piece
  EXPECT_EQ(TrackTitles(*s)[1], forty);
  EXPECT_EQ(s->md(0)->state().disc->title, std::string(32, 'D'));
  EXPECT_EQ(write(3, 1, sim::text::Utf8ToMdCode("チャーリー")).size(), 1u);
  EXPECT_EQ(TrackTitles(*s, true)[2], "チャーリー");

  // The capacity shrinks by what the other titles use.
  Bytes cap = Params(Send(*s, 0xB0, 0x97, {0, 1, 1, 0}).at(0));
  int other = 32 + 40 + 7 + 5 + 7;  // disc, track 2, Charlie, Delta, LP:Echo
  EXPECT_EQ(cap[4] << 8 | cap[5], sim::MdDeck::kTextCapacity - other);
  // A title beyond the capacity cannot be written.
  std::string huge(size_t(sim::MdDeck::kTextCapacity - other + 1), 'h');
  r = write(1, 0, huge);
  EXPECT_EQ(r.back(), Frame(0xB8, 0x0E, {0x98}));
  EXPECT_EQ(TrackTitles(*s)[0], "Alpha");
}

TEST(SimSystem, MdRecordsANewTrack) {
  auto s = MakeText(kFiveTracks);
  Send(*s, 0xB0, 0x25);
  std::vector<Bytes> r = Send(*s, 0xB0, 0x07);
  EXPECT_EQ(Params(Only(r, 0xB8, 0x70).at(0))[4], 22);  // recording standby
  r = Send(*s, 0xB0, 0x00);
  EXPECT_EQ(Params(Only(r, 0xB8, 0x70).at(0))[4], 21);
  EXPECT_EQ(Params(Only(r, 0xB8, 0x71).at(0))[4], 6);  // the new track is on the TOC
  Bytes before = Params(Send(*s, 0xB0, 0x54, {0, 1})[0]);
  s->Advance(5000);
  std::vector<Bytes> out = simtest::Cut(s->TakeBytes());
  EXPECT_EQ(Only(out, 0xB8, 0x51).size(), 6u);  // seconds 0 to 5
  EXPECT_EQ(s->md(0)->state().disc->tracks[5].ms, 5000);
  Bytes after = Params(Send(*s, 0xB0, 0x54, {0, 1})[0]);
  auto seconds = [](const Bytes& p) { return p[2] * 3600 + p[3] * 60 + p[4]; };  // remaining time
  EXPECT_EQ(seconds(before), 67 * 60 + 30);
  EXPECT_EQ(seconds(before) - seconds(after), 5);
  r = Send(*s, 0xB0, 0x01);
  EXPECT_EQ(Params(Only(r, 0xB8, 0x70).at(0))[4], 16);
  EXPECT_EQ(Params(Only(r, 0xB8, 0x71).at(0))[7], 5);  // recorded time settles on the TOC
}

TEST(SimSystem, MdStartStatesOfTheProfiles) {
  auto rec = Make("md-recording");
  Bytes st = Params(Send(*rec, 0xB0, 0x0F).at(0));
  EXPECT_EQ(st.size(), 13u);
  EXPECT_EQ(st[4], 21);
  EXPECT_EQ(Params(Send(*Make("sf-edit"), 0xB0, 0x0F).at(0))[5], 4);
  EXPECT_EQ(Send(*Make("md-pc-mode"), 0xB0, 0xCA, {0xFF}), std::vector<Bytes>{Frame(0xB8, 0xCA, {1})});
  EXPECT_EQ(Send(*Make("k704vt"), 0xB0, 0xCA, {0xFF}), std::vector<Bytes>{Frame(0xB8, 0xCA, {0})});
  // The default MD has 7 tracks, groups in its title and double-byte titles.
  auto s = Make("k704vt");
  EXPECT_EQ(TrackTitles(*s).size(), 7u);
  EXPECT_EQ(s->md(0)->state().disc->title, "0;Road Songs//1-3;Morning//4-5;Evening//");
}

// ---------------------------------------------------------------- tuner, timer, DVD

TEST(SimSystem, TunerPresetsAndStation) {
  auto s = Make("k704vt");
  EXPECT_EQ(Send(*s, 0xC1, 0x22), std::vector<Bytes>{Frame(0xC9, 0x61, {0, 0, 0, 0, 0x5A, 0, 0})});
  EXPECT_EQ(Send(*s, 0xC1, 0x0F), std::vector<Bytes>{Frame(0xC9, 0x70, {0, 1, 0, 0x22, 0x38, 0})});
  EXPECT_EQ(Send(*s, 0xC1, 0x4A, {0x81, 2}), std::vector<Bytes>{Frame(0xC9, 0x4A, {0x81, 2, 1, 0x02, 0x64})});
  EXPECT_EQ(Send(*s, 0xC1, 0x4A, {0x81, 11}), std::vector<Bytes>{Frame(0xC9, 0x0E, {0x4A})});
  // Selecting FM preset 3 reports the station (89.10 MHz).
  EXPECT_EQ(Send(*s, 0xC1, 0x51, {0x80, 3}), std::vector<Bytes>{Frame(0xC9, 0x70, {0, 3, 0, 0x22, 0xCE, 0})});
  // Preset upload: tune to 99.99 MHz, mono, store as preset 3.
  Send(*s, 0xC1, 0x50, {0, 0x27, 0x0F});
  Send(*s, 0xC1, 0x0A);
  EXPECT_EQ(Only(Send(*s, 0xC1, 0xD5, {0x80, 3}), 0xC9, 0xD0), std::vector<Bytes>{Frame(0xC9, 0xD0, {0x80, 3})});
  EXPECT_EQ(s->tuner()->state().presets[0][2], 9999);
  Bytes preset = Params(Send(*s, 0xC1, 0x4A, {0x80, 3}).at(0));
  EXPECT_EQ(preset[3] << 8 | preset[4], 9999);
  EXPECT_EQ(preset[2] & 0x80, 0x80);  // stored as mono
  // Tuning steps of 100 kHz in area 7; the band key answers with 0xDD.
  std::vector<Bytes> r = Send(*s, 0xC1, 0x04);
  EXPECT_EQ(Params(r.at(0))[3] << 8 | Params(r.at(0))[4], 10009);
  EXPECT_EQ(Send(*s, 0xC1, 0xDE, {2}), std::vector<Bytes>{Frame(0xC9, 0xDD, {2})});
  // Band 0xFF is the band key: it steps through the bands with presets (FM, AM here).
  Send(*s, 0xC1, 0x03, {0xFF});
  EXPECT_EQ(s->tuner()->state().band, sim::Tuner::kAm);
  Send(*s, 0xC1, 0x03, {0xFF});
  EXPECT_EQ(s->tuner()->state().band, sim::Tuner::kFm);
}

// A tuner that comes back on its last band: a band chosen while another
// function plays is lost when the function comes to the tuner; chosen on
// the tuner, it is the band it comes back on. Without the statement the
// tuner keeps the band chosen.
TEST(SimSystem, TunerComesBackOnItsLastBand) {
  for (const bool lastBand : {true, false}) {
    SCOPED_TRACE(lastBand);
    sim::Profile p = sim::Profile::Named("k704vt");
    p.tuner_last_band = lastBand;
    sim::System s(p);
    Send(s, 0xC1, 0x03, {sim::Tuner::kAm});  // AM while the CD plays
    ASSERT_EQ(s.tuner()->state().band, sim::Tuner::kAm);
    Send(s, 0xC0, 0x50, {0x00});  // the function: tuner
    EXPECT_EQ(s.tuner()->state().band, lastBand ? sim::Tuner::kFm : sim::Tuner::kAm);
    Send(s, 0xC1, 0x03, {sim::Tuner::kAm});
    Send(s, 0xC0, 0x50, {0x02});  // CD, and back to the tuner
    Send(s, 0xC0, 0x50, {0x00});
    EXPECT_EQ(s.tuner()->state().band, sim::Tuner::kAm);
  }
}

TEST(SimSystem, TimerClockAndPrograms) {
  auto s = Make("k704vt");
  EXPECT_EQ(Send(*s, 0xC2, 0x22), std::vector<Bytes>{Frame(0xCA, 0x61, {3, 0, 3, 0, 5, 0})});
  // 2024-05-04 was a Saturday.
  EXPECT_EQ(Send(*s, 0xC2, 0x24), std::vector<Bytes>{Frame(0xCA, 0x63, {1, 0x07, 0xE8, 5, 4, 9, 30, 0, 6})});
  s->Advance(60000 * 31);
  s->TakeBytes();  // the clock's reports of each minute
  EXPECT_EQ(Params(Send(*s, 0xC2, 0x24)[0])[5], 10);
  EXPECT_EQ(Send(*s, 0xC2, 0xD2), std::vector<Bytes>{Frame(0xCA, 0xD2, {0x01, 0x09, 0, 0})});
  Bytes prog = Params(Send(*s, 0xC2, 0xD3, {1}).at(0));
  ASSERT_EQ(prog.size(), 23u);
  EXPECT_EQ(Bytes(prog.begin(), prog.begin() + 10), (Bytes{1, 1, 0xFF, 7, 0, 0xFF, 7, 45, 0, 3}));

  // Setting a program reports it and the new state.
  Bytes set = {2, 1, 0xFF, 6, 30, 0xFF, 7, 0, 2, 1, 0xFF, 0xFF};
  set.resize(23, 0xFF);
  std::vector<Bytes> r = Send(*s, 0xC2, 0xD4, set);
  EXPECT_EQ(Only(r, 0xCA, 0xD3), std::vector<Bytes>{Frame(0xCA, 0xD3, Bytes(set.begin(), set.begin() + 12))});
  EXPECT_EQ(Only(r, 0xCA, 0xD2), std::vector<Bytes>{Frame(0xCA, 0xD2, {0x01, 0x0B, 0, 0})});
  EXPECT_EQ(Send(*s, 0xC2, 0xD5, {0xFF}), std::vector<Bytes>{Frame(0xCA, 0xD2, {0x0B, 0x0B, 0, 0})});
  // Setting the clock; the weekday follows the date when 255 is given.
  r = Send(*s, 0xC2, 0x63, {0x07, 0xE9, 1, 1, 23, 59, 0, 255});
  EXPECT_EQ(r, std::vector<Bytes>{Frame(0xCA, 0x63, {1, 0x07, 0xE9, 1, 1, 23, 59, 0, 3})});
  s->TakeBytes();
  s->Advance(60000);  // midnight: the date report, then the time
  const std::vector<Bytes> midnight = simtest::Cut(s->TakeBytes());
  EXPECT_EQ(Only(midnight, 0xCA, 0xD0), std::vector<Bytes>{Frame(0xCA, 0xD0, {1, 0x07, 0xE9, 1, 2})});
  EXPECT_EQ(Only(midnight, 0xCA, 0x63), std::vector<Bytes>{Frame(0xCA, 0x63, {1, 0x07, 0xE9, 1, 2, 0, 0, 0, 4})});
  s->Advance(60000 * 5);  // one report a minute
  const std::vector<Bytes> times = Only(simtest::Cut(s->TakeBytes()), 0xCA, 0x63);
  ASSERT_EQ(times.size(), 5u);
  EXPECT_EQ(times.back(), Frame(0xCA, 0x63, {1, 0x07, 0xE9, 1, 2, 0, 5, 0, 4}));
}

TEST(SimSystem, DvdTitlesAndChapters) {
  auto s = Make("k704vt-dvd");
  EXPECT_EQ(Params(Send(*s, 0x40, 0x0E, {0, 1}).at(0)), (Bytes{0, 1, 3, 1, 2, 0, 76, 35, 0, 0, 0x24}));
  EXPECT_EQ(Send(*s, 0x40, 0x4E, {0, 1, 1}), std::vector<Bytes>{Frame(0x48, 0x4E, {0, 1, 1, 1, 14, 0})});
  EXPECT_EQ(Send(*s, 0x40, 0x4E, {0, 1, 5}), std::vector<Bytes>{Frame(0x48, 0x4E, {0, 1, 5, 0, 0, 0})});
  Bytes text = Params(Send(*s, 0x40, 0x48, {0, 1, 0, 0, 0x11, 0x44, 0x01, 1}).at(0));
  EXPECT_EQ(std::string(text.begin() + 8, text.begin() + 24), "Harbour Festival");
  Send(*s, 0x40, 0x25);
  std::vector<Bytes> r = Send(*s, 0x40, 0x50, {0, 1, 1, 4, 0});  // title 1, chapter 4
  Bytes st = Params(Only(r, 0x48, 0x70).at(0));
  EXPECT_EQ(st[2], 1);
  EXPECT_EQ(st[3], 4);
  EXPECT_EQ(s->main()->state().function, 0x19);
  EXPECT_EQ(Send(*s, 0x40, 0x50, {0, 1, 2, 9, 0}), std::vector<Bytes>{Frame(0x48, 0x0E, {0x50})});
}

// ---------------------------------------------------------------- faults

TEST(SimSystem, NoAnswerFault) {
  auto s = Make("k704vt");
  s->AddFault(sim::Fault::NoAnswer(0xC0, 0x6A, 2));
  EXPECT_TRUE(Send(*s, 0xC0, 0x6A).empty());
  EXPECT_EQ(Send(*s, 0xC0, 0x6B).size(), 1u);  // other requests are answered
  EXPECT_TRUE(Send(*s, 0xC0, 0x6A).empty());
  EXPECT_EQ(Send(*s, 0xC0, 0x6A).size(), 1u);  // the two times are used up
  // For ever, for every unit: a silent link.
  s->AddFault(sim::Fault::NoAnswer());
  EXPECT_TRUE(Send(*s, 0x0A, 0xF0).empty());
  EXPECT_TRUE(Send(*s, 0xB0, 0x0F).empty());
}

TEST(SimSystem, LateAnswerFaultAnswersAfterTheTimeOut) {
  auto s = Make("k704vt");
  s->AddFault(sim::Fault::Late(0xB0, 0x0F, 11000));
  EXPECT_TRUE(Send(*s, 0xB0, 0x0F).empty());
  s->Advance(10000);
  // The resend after 10 s is answered at once.
  EXPECT_EQ(Only(Send(*s, 0xB0, 0x0F), 0xB8, 0x70).size(), 1u);
  s->Advance(999);
  EXPECT_FALSE(s->HasOutput());
  s->Advance(1);
  EXPECT_EQ(Only(simtest::Cut(s->TakeBytes()), 0xB8, 0x70).size(), 1u);
}

TEST(SimSystem, CannotExecuteFault) {
  for (uint8_t code : {0x0E, 0x0F}) {
    auto s = Make("k704vt");
    s->AddFault(sim::Fault::Error(0xB0, 0x33, code));
    EXPECT_EQ(Send(*s, 0xB0, 0x33, {1, 1, 0}), std::vector<Bytes>{Frame(0xB8, code, {0x33})});
    EXPECT_EQ(s->md(0)->state().disc->tracks.size(), 7u);  // nothing was erased
    EXPECT_EQ(Send(*s, 0xB0, 0x33, {1, 1, 0}), std::vector<Bytes>{Frame(0xB8, 0x33, {0})});
  }
}

TEST(SimSystem, LostReplyFault) {
  auto s = Make("k704vt");
  s->AddFault(sim::Fault::Lost(0xB0, 0x33));
  // The deck erases the track, but its answer never comes.
  EXPECT_TRUE(Only(Send(*s, 0xB0, 0x33, {1, 1, 0}), 0xB8, 0x33).empty());
  EXPECT_EQ(s->md(0)->state().disc->tracks.size(), 6u);
  EXPECT_EQ(Only(Send(*s, 0xB0, 0x33, {1, 1, 0}), 0xB8, 0x33).size(), 1u);  // once
  EXPECT_EQ(s->md(0)->state().disc->tracks.size(), 5u);
}

TEST(SimSystem, HollowFaultAnswersWithoutActing) {
  auto s = Make("k704vt");
  s->AddFault(sim::Fault::Hollow(0xB0, 0x33));
  // The deck says it is done but erases nothing; once.
  EXPECT_EQ(Send(*s, 0xB0, 0x33, {1, 1, 0}), std::vector<Bytes>{Frame(0xB8, 0x33, {0})});
  EXPECT_EQ(s->md(0)->state().disc->tracks.size(), 7u);
  EXPECT_EQ(Only(Send(*s, 0xB0, 0x33, {1, 1, 0}), 0xB8, 0x33).size(), 1u);
  EXPECT_EQ(s->md(0)->state().disc->tracks.size(), 6u);
}

// The line between the stereo and the PC: the stereo's bytes are lost for
// a while (the units still act on what the PC sends) or go out late, in
// their order; a drop for good lasts until the faults are cleared.
TEST(SimSystem, LineDropsAndDelaysTheStereosBytes) {
  auto s = Make("k704vt");
  s->AddFault(sim::Fault::Drop(3000, 1000));
  EXPECT_EQ(Send(*s, 0xC0, 0x6B).size(), 1u);
  s->Advance(1000);
  EXPECT_TRUE(Send(*s, 0xB0, 0x33, {1, 1, 0}).empty());
  EXPECT_EQ(s->md(0)->state().disc->tracks.size(), 6u);  // acted on
  s->Advance(2999);
  EXPECT_TRUE(Send(*s, 0xC0, 0x6B).empty());
  s->Advance(1);
  EXPECT_EQ(Send(*s, 0xC0, 0x6B).size(), 1u);

  s->AddFault(sim::Fault::Delay(500, 2000));
  EXPECT_TRUE(Send(*s, 0xC0, 0x6B).empty());
  EXPECT_TRUE(Send(*s, 0xC0, 0x6A).empty());
  s->Advance(499);
  EXPECT_FALSE(s->HasOutput());
  s->Advance(1);
  const std::vector<Bytes> late = simtest::Cut(s->TakeBytes());
  ASSERT_EQ(late.size(), 2u);
  EXPECT_EQ(late[0], Frame(0xC8, 0x6B, {7}));
  EXPECT_EQ(late[1][4], 0x6A);
  s->Advance(1500);
  EXPECT_EQ(Send(*s, 0xC0, 0x6B).size(), 1u);  // the delay is over

  s->AddFault(sim::Fault::Drop());
  s->Advance(600000);
  EXPECT_TRUE(Send(*s, 0xC0, 0x6B).empty());
  s->ClearFaults();
  EXPECT_EQ(Send(*s, 0xC0, 0x6B).size(), 1u);

  s->AddFault(sim::Fault::HangUp(2000, 100));
  int64_t down = 0;
  EXPECT_FALSE(s->TakeHangUp(&down));
  s->Advance(100);
  EXPECT_TRUE(s->TakeHangUp(&down));
  EXPECT_EQ(down, 2000);
  EXPECT_FALSE(s->TakeHangUp(&down));  // once
}

TEST(SimSystem, GarbledAndSplitFrames) {
  auto s = Make("k704vt");
  s->AddFault(sim::Fault::Garble());
  Bytes out;
  Bytes req = simtest::Req(0xC0, 0x6B);
  s->ReceiveStream(req.data(), req.size());
  out = s->TakeBytes();
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), (Bytes{0x00, 0x41, 0x04, 0x55}));
  EXPECT_EQ(simtest::Cut(out), std::vector<Bytes>{Frame(0xC8, 0x6B, {7})});  // a careful reader recovers

  s->AddFault(sim::Fault::Split());
  s->ReceiveStream(req.data(), req.size());
  std::vector<sim::System::Chunk> chunks = s->TakeOutput();
  ASSERT_EQ(chunks.size(), 3u);
  Bytes joined;
  for (const auto& c : chunks) {
    EXPECT_TRUE(c.split);
    joined.insert(joined.end(), c.bytes.begin(), c.bytes.end());
  }
  EXPECT_EQ(joined, Frame(0xC8, 0x6B, {7}));
}

TEST(SimSystem, UnitSwitchingOff) {
  auto s = Make("k704vt");
  s->AddFault(sim::Fault::UnitOff(500));
  s->Advance(499);
  EXPECT_FALSE(s->HasOutput());
  s->Advance(1);
  EXPECT_EQ(simtest::Cut(s->TakeBytes()), (std::vector<Bytes>{Frame(0xC8, 0x2F), Frame(0xB8, 0xD8, {0})}));
  EXPECT_FALSE(s->powered());
  EXPECT_TRUE(Send(*s, 0xC0, 0x6A).empty());
  // The power-off request does the same; power on brings the answers back.
  Send(*s, 0xC0, 0x2E);
  EXPECT_EQ(Send(*s, 0xC0, 0x6B).size(), 1u);
  EXPECT_EQ(Send(*s, 0xC0, 0x2F), (std::vector<Bytes>{Frame(0xC8, 0x2F), Frame(0xB8, 0xD8, {0})}));
}

TEST(SimSystem, ReportBurstAndUsbPauseNotice) {
  auto s = Make("k704vt");
  s->AddFault(sim::Fault::Burst(30, 0x90));
  std::vector<Bytes> out = simtest::Cut(s->TakeBytes());
  EXPECT_EQ(out.size(), 30u);
  EXPECT_EQ(Only(out, 0x98, 0x70).size(), 30u);
  s->AddFault(sim::Fault::Burst(10));  // from every unit in turn
  out = simtest::Cut(s->TakeBytes());
  EXPECT_EQ(out.size(), 10u);
  EXPECT_EQ(Only(out, 0xC8, 0x70).size(), 2u);

  s->AddFault(sim::Fault::UsbPause(20));  // not on a serial link
  EXPECT_FALSE(s->HasOutput());
  s->set_usb(true);
  s->AddFault(sim::Fault::UsbPause(0x0114, 100));
  s->Advance(100);
  EXPECT_EQ(s->TakeBytes(), (Bytes{0x00, 0x60, 0x11, 0x01, 0x14}));
}

TEST(SimSystem, FaultSpecsFromTheCommandLine) {
  struct Case {
    const char* spec;
    sim::Fault::Kind kind;
    int unit, opcode, count;
  } cases[] = {
      {"noanswer", sim::Fault::Kind::NoAnswer, -1, -1, -1},
      {"noanswer:c0:6a*2", sim::Fault::Kind::NoAnswer, 0xC0, 0x6A, 2},
      {"late:md-a:0f:12000", sim::Fault::Kind::Late, 0xB0, 0x0F, 1},
      {"error:cd:*:0f*3", sim::Fault::Kind::Error, 0x90, -1, 3},
      {"garble*4", sim::Fault::Kind::Garble, -1, -1, 4},
      {"split", sim::Fault::Kind::Split, -1, -1, 1},
      {"off@5000", sim::Fault::Kind::UnitOff, -1, -1, 1},
      {"burst:tuner:50", sim::Fault::Kind::Burst, 0xC1, -1, 1},
      {"usbpause:20@100", sim::Fault::Kind::UsbPause, -1, -1, 1},
      {"lost:md-a:33", sim::Fault::Kind::Lost, 0xB0, 0x33, 1},
      {"hollow:md-a:33*2", sim::Fault::Kind::Hollow, 0xB0, 0x33, 2},
      {"drop", sim::Fault::Kind::Drop, -1, -1, 1},
      {"delay:800:5000@100", sim::Fault::Kind::Delay, -1, -1, 1},
      {"hangup:20000", sim::Fault::Kind::HangUp, -1, -1, 1},
  };
  for (const Case& c : cases) {
    sim::Fault f;
    std::string error;
    ASSERT_TRUE(sim::Fault::Parse(c.spec, f, &error)) << error;
    EXPECT_EQ(f.kind, c.kind) << c.spec;
    EXPECT_EQ(f.unit, c.unit) << c.spec;
    EXPECT_EQ(f.opcode, c.opcode) << c.spec;
    EXPECT_EQ(f.count, c.count) << c.spec;
  }
  sim::Fault f;
  ASSERT_TRUE(sim::Fault::Parse("late:md-a:0f:12000", f));
  EXPECT_EQ(f.delay_ms, 12000);
  ASSERT_TRUE(sim::Fault::Parse("error:cd:*:0f*3", f));
  EXPECT_EQ(f.code, 0x0F);
  ASSERT_TRUE(sim::Fault::Parse("off@5000", f));
  EXPECT_EQ(f.after_ms, 5000);
  ASSERT_TRUE(sim::Fault::Parse("drop:15000@2000", f));
  EXPECT_EQ(f.for_ms, 15000);
  EXPECT_EQ(f.after_ms, 2000);
  ASSERT_TRUE(sim::Fault::Parse("drop", f));
  EXPECT_EQ(f.for_ms, -1);
  ASSERT_TRUE(sim::Fault::Parse("delay:800:5000@100", f));
  EXPECT_EQ(f.delay_ms, 800);
  EXPECT_EQ(f.for_ms, 5000);
  for (const char* bad : {"boom", "noanswer:radio", "error:cd:33:10", "usbpause", "late:c0:6a:x", "delay", "drop:x",
                          "hangup:-5"})
    EXPECT_FALSE(sim::Fault::Parse(bad, f)) << bad;
}

}  // namespace
