// Someone at the CD changer: the tray opened and closed, discs taken out
// and put in, through the Stereo, its console and the stereo-sim program.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "sim/console.h"
#include "sim/stereo.h"
#include "tests/sim/test_util.h"

extern char** environ;

namespace {

using sim::Bytes;
using simtest::Frame;
using simtest::Only;
using simtest::Params;
using simtest::Req;
using simtest::Write;

// The k704vt stereo on a socket pair with the CD changer's reports on.
struct Rig {
  sim::Stereo s{sim::Profile::Named("k704vt")};
  int fd = s.OpenSocketPair();
  Rig() {
    Write(fd, Req(0x90, 0x25));
    Frames();
  }
  ~Rig() { close(fd); }
  // What the stereo sent since the last look.
  std::vector<Bytes> Frames() {
    EXPECT_TRUE(s.Sync());
    return simtest::Cut(simtest::Drain(fd));
  }
  std::optional<sim::ChangerDisc> TakeOut(int slot) {
    return s.Do([&](sim::System& sys) { return sys.cd()->TakeOut(slot); });
  }
  bool PutIn(int slot, sim::ChangerDisc disc) {
    return s.Do([&](sim::System& sys) { return sys.cd()->PutIn(slot, std::move(disc)); });
  }
};

sim::ChangerDisc Plain(int tracks) {
  sim::ChangerDisc d;
  d.tracks.assign(size_t(tracks), sim::CdTrack{60000, {}, {}, {}, {}});
  return d;
}

TEST(SimCdTray, AnEmptiedSlotAndTheNewDiscsTocsAreReported) {
  Rig r;
  ASSERT_GE(r.fd, 0);
  // With the tray closed nobody reaches the discs.
  EXPECT_FALSE(r.TakeOut(2));
  EXPECT_FALSE(r.PutIn(3, Plain(2)));
  EXPECT_TRUE(r.Frames().empty());

  ASSERT_TRUE(r.s.CdTray(true));
  EXPECT_EQ(Only(r.Frames(), 0x98, 0x20).size(), 1u);
  std::optional<sim::ChangerDisc> taken = r.TakeOut(2);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->title, "Paper Satellites");
  EXPECT_EQ(r.Frames(), std::vector<Bytes>{Frame(0x98, 0x53, {0, 2})});
  EXPECT_FALSE(r.TakeOut(3));  // empty
  ASSERT_TRUE(r.PutIn(3, *taken));
  EXPECT_FALSE(r.PutIn(3, Plain(2)));  // holds a disc
  EXPECT_FALSE(r.PutIn(6, Plain(2)));
  // A disc put in and taken out again before the tray closes is not read.
  ASSERT_TRUE(r.PutIn(2, Plain(3)));
  ASSERT_TRUE(r.TakeOut(2));
  EXPECT_EQ(r.Frames(), std::vector<Bytes>{Frame(0x98, 0x53, {0, 2})});
  EXPECT_TRUE(r.Frames().empty());  // putting in alone reports nothing

  ASSERT_TRUE(r.s.CdTray(false));
  std::vector<Bytes> out = r.Frames();
  EXPECT_EQ(Only(out, 0x98, 0x21).size(), 1u);
  std::vector<Bytes> tocs = Only(out, 0x98, 0x71);
  ASSERT_EQ(tocs.size(), 1u);
  const Bytes toc = Params(tocs[0]);
  ASSERT_EQ(toc.size(), 11u);
  EXPECT_EQ(toc[1], 3);  // the slot
  EXPECT_EQ(toc[2], 1);  // an audio CD
  EXPECT_EQ(toc[4], 5);  // its last track
  // The report is what the changer answers for that slot.
  Write(r.fd, Req(0x90, 0x0E, {0, 3}));
  EXPECT_EQ(Params(Only(r.Frames(), 0x98, 0x71).at(0)), toc);
  // The table: discs in slots 1, 3, 4 and 5.
  EXPECT_EQ(Params(Only(out, 0x98, 0x72).at(0))[1], 0x1D);
  EXPECT_TRUE(r.s.Cd().slots[2].has_value());
  EXPECT_FALSE(r.s.Cd().slots[1].has_value());
}

TEST(SimCdTray, PlayClosesTheTrayAndReportsTheNewDisc) {
  Rig r;
  ASSERT_TRUE(r.s.CdTray(true));
  EXPECT_TRUE(r.s.CdTray(true));  // already open: no second press
  std::vector<Bytes> out = r.Frames();
  EXPECT_EQ(Only(out, 0x98, 0x20).size(), 1u);
  EXPECT_TRUE(Only(out, 0x98, 0x21).empty());
  ASSERT_TRUE(r.PutIn(3, Plain(4)));
  Write(r.fd, Req(0x90, 0x00));
  out = r.Frames();
  EXPECT_EQ(Only(out, 0x98, 0x21).size(), 1u);
  ASSERT_EQ(Only(out, 0x98, 0x71).size(), 1u);
  EXPECT_EQ(Params(Only(out, 0x98, 0x71)[0])[4], 4);
  EXPECT_FALSE(r.s.Cd().tray_open);
  // Closed and opened again: the disc is not new any more.
  ASSERT_TRUE(r.s.CdTray(true));
  ASSERT_TRUE(r.s.CdTray(false));
  EXPECT_TRUE(Only(r.Frames(), 0x98, 0x71).empty());
}

TEST(SimCdTray, ConsoleLines) {
  sim::Stereo s(sim::Profile::Named("k704vt"));
  sim::Console console(s);
  struct Case {
    const char* line;
    const char* answer;  // the start of the answer
  };
  const Case cases[] = {
      {"", ""},
      {"out 2", "out: open the tray first"},
      {"open", "tray open"},
      {"out 2", "took \"Paper Satellites\" (5 tracks) out of slot 2"},
      {"out 3", "out: slot 3 is empty"},
      {"out 9", "out: slot 1..5"},
      {"in 1", "in: slot 1 holds a disc"},
      {"in 4 x", "in: slot 1..5, tracks 1..99"},
      {"in 3", "put \"Paper Satellites\" (5 tracks) into slot 3"},
      {"  in   2 ", "put a disc without title (8 tracks) into slot 2"},
      {"slots", "tray open: 1=\"Salt Air Sketches\" (6 tracks) 2=a disc without title (8 tracks) 3=\"Paper"},
      {"close", "tray closed"},
      {"in 2", "in: open the tray first"},
      {"frobnicate", "unknown: frobnicate"},
      // The main unit's function knob: by name or by wire code; a code
      // the unit does not have leaves it where it is.
      {"function 07", "function 07"},
      {"function tuner", "function 00"},
      {"function 01", "function 00"},
      {"function tape", "function: cd, md, tuner, dvd or a wire code in hex"},
      {"fault drop:15000", "fault: drop delay=0 for=15000 after=0"},
      {"fault lost:md-a:33", "fault: lost unit=176 op=51 count=1"},
      {"fault wobble", "fault \"wobble\": unknown kind"},
      {"clear", "faults cleared"},
      {"input nolock", "MD-A input without lock"},
      {"input b lock", "no MD-B"},
      {"input a open", "input: [a|b] lock|nolock"},
  };
  for (const Case& c : cases) {
    const std::string answer = console.Run(c.line);
    EXPECT_EQ(answer.rfind(c.answer, 0), 0u) << c.line << " -> " << answer;
  }
  EXPECT_EQ(s.Cd().slots[2]->title, "Paper Satellites");
  EXPECT_EQ(s.Cd().slots[1]->tracks.size(), 8u);
  EXPECT_FALSE(s.Cd().tray_open);
  // The MD's input lost its lock; "input a lock" gives it back, keeping
  // its other flag.
  EXPECT_EQ(s.Md(0).input_flags, 0x10);
  s.SetMdInputFlags(0, 0x30);
  EXPECT_EQ(console.Run("input a lock"), "MD-A input locked");
  EXPECT_EQ(s.Md(0).input_flags, 0x20);
}

// The remote's keys and text requests go to the PC; "pc" prints what the
// PC's frames put on the display.
TEST(SimCdTray, ConsoleDrivesThePcAndShowsItsDisplay) {
  sim::Stereo s(sim::Profile::Named("k704vt"));
  const int fd = s.OpenSocketPair();
  ASSERT_GE(fd, 0);
  sim::Console console(s);
  EXPECT_EQ(console.Run("key play"), "key 16 sent");
  EXPECT_EQ(simtest::ReadBytes(fd, 6), (Bytes{0x05, 0x00, 0x60, 0x02, 0xC0, 16}));
  EXPECT_EQ(console.Run("key 0"), "key 10 sent");
  EXPECT_EQ(simtest::ReadBytes(fd, 6), (Bytes{0x05, 0x00, 0x60, 0x02, 0xC0, 10}));
  EXPECT_EQ(console.Run("key loud").rfind("key: a code", 0), 0u);
  EXPECT_EQ(console.Run("text 3 2"), "asked for piece 2 of track 3");
  EXPECT_EQ(simtest::ReadBytes(fd, 18),
            (Bytes{0x11, 0x00, 0x60, 0x02, 0xE8, 3, 0, 0, 0, 1, 0, 3, 0, 0, 9, 0, 0, 2}));
  // A block (album 1, track 2, 0:07), a message and a title piece from the PC.
  Bytes block{0, 0, ' ', ' ', '1', ' ', ' ', '2', 0, 0, 0, 0, 0, 0, ' ', ' ', ' ', '0', '0', '7', 0, 0x03, 0x08, 1};
  Bytes frame{uint8_t(4 + block.size()), 0x00, 0x60, 0x0A, 0xE0};
  frame.insert(frame.end(), block.begin(), block.end());
  Write(fd, frame);
  Write(fd, Bytes{0x16, 0x00, 0x60, 0x0A, 0xC1, 0x01, 0x60, 0, 2, 'C', 'a', 'n', 'n', 'o', 't', ' ', 'P', 'l', 'a', 'y', 0, 0, 0});
  Bytes text{0x21, 0x00, 0x60, 0x0A, 0xE8, 3, 0, 0, 0, 1, 0, 2, 0, 0, 9, 0, 0, 1};
  for (char c : std::string("Grey Morning")) text.push_back(uint8_t(c));
  text.resize(text.size() + 4, 0);
  Write(fd, text);
  Write(fd, Bytes{0x12, 0x00, 0x60, 0x0A, 0x70, 0, 0, 0, 1, 0, 2, 17, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(console.Run("pc"),
            "PC: [1] [2] [] 0:07 message \"Cannot Play\" title 1 \"Grey Morning\" state 17 number 2");
  close(fd);
}

// "md", "state" and "tuner" show the discs, decks and tuner as JSON lines: the MD's titles
// as the deck keeps them (group notation, double-byte forms in UTF-8).
TEST(SimCdTray, ConsoleShowsTheMdDiscAndTheStereosState) {
  sim::Stereo s(sim::Profile::Named("k704vt"));
  sim::Console console(s);
  const std::string md = console.Run("md");
  EXPECT_EQ(md.rfind("{\"deck\":\"a\",\"state\":16,", 0), 0u) << md;
  for (const char* part : {"\"title\":\"0;Road Songs//1-3;Morning//4-5;Evening//\"",
                           "{\"n\":1,\"ms\":200000,\"mode\":\"sp\",\"title\":\"Early Start\",\"title2\":\"早起き\"",
                           "{\"n\":4,\"ms\":310000,\"mode\":\"lp2\","})
    EXPECT_NE(md.find(part), std::string::npos) << part << " in " << md;
  EXPECT_EQ(console.Run("md b"), "no MD-B");
  EXPECT_EQ(console.Run("md c"), "md: a or b");
  const std::string state = console.Run("state");
  EXPECT_EQ(state.rfind("{\"power\":1,\"function\":", 0), 0u) << state;
  EXPECT_NE(state.find("\"cd\":{\"state\":16,\"disc\":1,"), std::string::npos) << state;
  EXPECT_NE(state.find("\"md_a\":{\"state\":16,"), std::string::npos) << state;
  // The tuner: the station it plays and each band's presets.
  EXPECT_EQ(console.Run("tuner"),
            "{\"band\":\"fm\",\"frequency\":8760,\"preset\":1,\"mono\":0,\"presets\":{"
            "\"fm\":[8760,8820,8910,9040,9130,9280,9350,9490,9580,9670,9760,9830,9950,10020,10110,10240,10360,10480,"
            "10610,10730],\"am\":[531,612,693,747,810,909,990,1089,1215,1458]}}");
}

// "hd" shows where the hard-disk unit stands and its albums with their
// tracks' times and titles.
TEST(SimCdTray, ConsoleShowsTheHardDisksAlbums) {
  auto profile = sim::Profile::Parse(
      "model HXR-K704VT\nunits main cd hd\nhd\n  album 1 Mornings\n  track 0:30 Kettle\n  album 3 Empty\n"
      "  current 1\n");
  ASSERT_TRUE(profile);
  sim::Stereo s(*profile);
  EXPECT_EQ(sim::Console(s).Run("hd"),
            "{\"state\":16,\"album\":1,\"track\":0,\"albums\":[{\"n\":1,\"title\":\"Mornings\",\"tracks\":["
            "{\"ms\":30000,\"title\":\"Kettle\"}]},{\"n\":3,\"title\":\"Empty\",\"tracks\":[]}]}");
  // The digital input's state, as the unit's status carries it.
  sim::Console console(s);
  EXPECT_EQ(console.Run("hd digital protected"), "hd digital protected");
  EXPECT_EQ(s.Hd().digital, 0x20);
  EXPECT_EQ(console.Run("hd digital unlocked"), "hd digital unlocked");
  EXPECT_EQ(s.Hd().digital, 0x10);
  EXPECT_EQ(console.Run("hd digital loud"), "hd digital: protected, unlocked or ok");
  EXPECT_EQ(console.Run("hd digital ok"), "hd digital ok");
  EXPECT_EQ(s.Hd().digital, 0);
  sim::Stereo without(sim::Profile::Named("k704vt"));
  EXPECT_EQ(sim::Console(without).Run("hd"), "no hard-disk unit");
  EXPECT_EQ(sim::Console(without).Run("hd digital ok"), "no hard-disk unit");
}

// "timer" shows the clock and the stored programs as one JSON line, the
// clock moving with the stereo's time.
TEST(SimCdTray, ConsoleShowsTheTimersClockAndPrograms) {
  sim::Stereo s(sim::Profile::Named("k704vt"));
  sim::Console console(s);
  EXPECT_EQ(console.Run("timer"),
            "{\"clock\":{\"set\":1,\"date\":\"2024-05-04\",\"time\":\"09:30\",\"weekday\":\"sat\",\"mode\":2},"
            "\"on\":1,\"stored\":9,\"running\":0,\"programs\":["
            "{\"n\":1,\"on\":1,\"repeat\":\"daily\",\"start_day\":null,\"start\":\"07:00\",\"end_day\":null,"
            "\"end\":\"07:45\",\"source\":0,\"detail\":3,\"record\":255,\"disc_mode\":255},"
            "{\"n\":4,\"on\":0,\"repeat\":\"weekly\",\"start_day\":\"sat\",\"start\":\"21:00\",\"end_day\":\"sat\","
            "\"end\":\"22:00\",\"source\":0,\"detail\":5,\"record\":4,\"disc_mode\":1}]}");
  s.Advance(31 * 60 * 1000);
  EXPECT_NE(console.Run("timer").find("\"time\":\"10:01\""), std::string::npos) << console.Run("timer");
  sim::Profile none = sim::Profile::Named("k704vt");
  none.has_timer = false;
  sim::Stereo without(none);
  EXPECT_EQ(sim::Console(without).Run("timer"), "no timer");
}

TEST(SimCdTray, StereoSimConsoleAnswersOnStandardOutput) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in[0], 0);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addclose(&fa, in[1]);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  const char* argv[] = {TAVREL_STEREO_SIM, "--profile", "k704vt", "--console", nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, TAVREL_STEREO_SIM, &fa, nullptr, const_cast<char**>(argv), environ), 0);
  posix_spawn_file_actions_destroy(&fa);
  close(in[0]);
  close(out[1]);
  const std::string lines = "open\nout 1\nclose\n";
  ASSERT_EQ(write(in[1], lines.data(), lines.size()), ssize_t(lines.size()));
  close(in[1]);  // the program keeps running at the end of its input
  std::string text;
  while (std::count(text.begin(), text.end(), '\n') < 4) {
    Bytes b = simtest::ReadBytes(out[0], 1);
    if (b.empty()) break;
    text.push_back(char(b[0]));
  }
  EXPECT_NE(text.find("\ntray open\ntook \"Salt Air Sketches\" (6 tracks) out of slot 1\ntray closed\n"),
            std::string::npos)
      << text;
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  close(out[0]);
}

}  // namespace
