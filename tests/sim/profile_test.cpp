// Profiles of the simulated stereo: built-in systems, the text format and
// the sample files.
#include <gtest/gtest.h>

#include <filesystem>

#include "sim/profile.h"
#include "sim/text.h"

namespace {

// Each row gives the expected units of one named system. The DVD variant has a DVD unit in place
// of the CD changer, and "silent" has the same units as "k704vt" and differs only in its flag.
TEST(SimProfile, BuiltInSystemsHaveTheirUnits) {
  struct Case {
    const char* name;
    const char* model;
    bool main, cd, dvd, md_a, tuner, timer, silent;
  } cases[] = {
      {"k704vt", "HXR-K704VT", true, true, false, true, true, true, false},
      {"k704vt-dvd", "HXR-K704VT", true, false, true, true, true, true, false},
      {"md-alone", "HXR-MD5", false, false, false, true, false, false, false},
      {"foreign", "HXR-BV2", true, true, false, true, true, true, false},
      {"silent", "HXR-K704VT", true, true, false, true, true, true, true},
  };
  for (const Case& c : cases) {
    sim::Profile p = sim::Profile::Named(c.name);
    EXPECT_EQ(p.name, c.name);
    EXPECT_EQ(p.model, c.model) << c.name;
    EXPECT_EQ(p.has_main, c.main) << c.name;
    EXPECT_EQ(p.has_cd, c.cd) << c.name;
    EXPECT_EQ(p.has_dvd, c.dvd) << c.name;
    EXPECT_EQ(p.has_md[0], c.md_a) << c.name;
    EXPECT_EQ(p.has_tuner, c.tuner) << c.name;
    EXPECT_EQ(p.has_timer, c.timer) << c.name;
    EXPECT_EQ(p.silent, c.silent) << c.name;
  }
  // Covers the names missing from the table above: a system that is listed must also be found and
  // described.
  for (const std::string& n : sim::Profile::Names()) {
    EXPECT_TRUE(sim::Profile::Find(n)) << n;
    EXPECT_FALSE(sim::Profile::Describe(n).empty()) << n;
  }
  EXPECT_EQ(sim::Profile::Named("md-recording").md_start[0], sim::Profile::MdStart::Recording);
  // An unknown name is reported in two ways: Find gives a false result, while Named throws.
  EXPECT_FALSE(sim::Profile::Find("k705"));
  EXPECT_THROW(sim::Profile::Named("k705"), std::invalid_argument);
}

// Groups are written out of order here, but the title lists them by first track: 1, then 2-3, then
// the group without tracks, which has no number. The disc title comes first under 0. In the second
// form a group without a second name keeps its place with an empty name.
TEST(SimProfile, MdGroupsBecomeTheTitleNotationInBothForms) {
  auto p = sim::Profile::Parse(R"(
units main md-a
md-a
  title Trip
  title2 旅
  track 3:00 sp One
  track 2:30 lp2 protected Two | 二
  track 1:00 Three
  group 2-3 Late | 後
  group 1 Early
  group 0 Empty
)");
  ASSERT_TRUE(p);
  const sim::MdDisc& d = *p->md[0];
  EXPECT_EQ(d.title, "0;Trip//1;Early//2-3;Late//;Empty//");
  EXPECT_EQ(sim::text::MdCodeToUtf8(d.title2), "０；旅／／１；／／２－３；後／／；／／");
  ASSERT_EQ(d.tracks.size(), 3u);
  EXPECT_EQ(d.tracks[1].title, "LP:Two");  // the deck marks LP titles
  EXPECT_EQ(d.tracks[1].mode, 2);
  EXPECT_TRUE(d.tracks[1].protect);
  EXPECT_EQ(sim::text::MdCodeToUtf8(d.tracks[1].title2), "二");
  EXPECT_EQ(d.tracks[2].ms, 60000);
}

// Slots count from 1 in the text and from 0 in the array, so "cd 3" is cd[2].
TEST(SimProfile, DiscsTunerAndTimerLines) {
  auto p = sim::Profile::Parse(R"(
cd 3
  title Café Songs
  track 4:05 First / Guest | 最初
tuner
  band am
  am 531 612
  fm 87.5 108
timer
  clock 2023-12-31 23:59
  program 5 weekly sun 23:30 00:30 tuner am2 record md 2 lp2 on
)");
  ASSERT_TRUE(p);
  const sim::ChangerDisc& cd = *p->cd[2];
  // The file is UTF-8, but titles are kept in other encodings: é becomes the single byte E9, and
  // the second title becomes Shift-JIS, two bytes a character.
  EXPECT_EQ(cd.title, "Caf\xE9 Songs");
  EXPECT_EQ(cd.tracks[0].artist, "Guest");
  EXPECT_EQ(cd.tracks[0].title2, "\x8D\xC5\x8F\x89");
  // FM frequencies are stored in steps of 10 kHz: 87.5 MHz becomes 8750.
  EXPECT_EQ(p->presets[0], (std::vector<int>{8750, 10800}));
  EXPECT_EQ(p->tuner_band, 1);
  ASSERT_EQ(p->programs.size(), 1u);
  // The text names only Sunday. The end time 00:30 is earlier than the start 23:30, so the end day
  // moves on from 0 to 1.
  const auto& b = p->programs[0].bytes;
  // number, weekly, Sunday 23:30 to Monday 00:30, tuner AM 2, MD disc 2 LP2.
  EXPECT_EQ((std::vector<int>(b.begin(), b.begin() + 12)),
            (std::vector<int>{5, 2, 0, 23, 30, 1, 0, 30, 0, 0x22, 4, 0x42}));
  EXPECT_EQ(b[22], 0xFF);
  EXPECT_TRUE(p->programs[0].on);
}

// Lines count from 1. A title outside any section is an unknown statement, although the same word
// is valid under a disc.
TEST(SimProfile, ErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"units main nothing", "line 1: unknown unit nothing"},
      {"cd 6", "line 1: slot 1..5 expected"},
      {"cd 1\n  track 4 Song", "line 2: track time M:SS expected"},
      {"title Loose", "line 1: unknown statement \"title\""},
      {"timer\n program 9 once 1:00 2:00 cd", "line 2: program number 1..8 expected"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(sim::Profile::Parse(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

TEST(SimProfile, SampleFilesParse) {
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(TAVREL_SIM_PROFILES)) {
    if (e.path().extension() != ".txt") continue;  // the folder's README
    std::string error;
    auto p = sim::Profile::FromFile(e.path().string(), &error);
    EXPECT_TRUE(p) << error;
    // A file that fails to parse is reported above, and the loop goes on to the others.
    if (p) {
      EXPECT_EQ(p->name, e.path().stem().string());
    }
    ++files;
  }
  // Without a minimum, a folder with no profiles would pass unchecked.
  EXPECT_GE(files, 2);
}

}  // namespace
