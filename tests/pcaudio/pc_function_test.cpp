// The PC function against the simulated stereo: the remote's keys driving
// the music library, the numeric entry, the time key, the on/off key, and
// what the stereo's display receives (the function name, titles in
// 16-character pieces, "Cannot Play", times). The display worker's waits
// run on a fake clock the test moves.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/quenday_app.h"
#include "pcaudio/music_lib_deck.h"
#include "pcaudio/pc_function.h"
#include "platform/core/clock.h"
#include "platform/core/profile.h"
#include "tests/pcaudio/music_rig.h"
#include "tests/units/deck_rig_test_util.h"
#include "units/system_unit.h"

namespace {

using namespace musictest;
using namespace pcfunc;

constexpr char kPcSystem[] =
    "model HXR-K704VT\n"
    "units main cd md-a tuner timer\n"
    "info main 15 05 00 00 00 00 08 00 00 00\n"
    "function cd\n";

class PcRig : public unittest::DeckRig {
 public:
  PcRig() {
    EXPECT_TRUE(StartWith(unittest::ParseProfile(kPcSystem), "pcfunc-", dbfmt::kFileMedia));
    // The clock runs five times faster than real time on a thread of its
    // own: the link spaces its frames on it, the worker's waits run out.
    scoped = std::make_unique<plat::ScopedClock>(clock);
    runner = std::thread([this] {
      while (!stopRunner) {
        if (running && tavtest::ClockPacing::AllCaughtUp()) clock.Advance(5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    auto owned = std::make_unique<pccdtest::TestHost>();
    host = owned.get();
    CMusicLibDeck::Neighbours n;
    n.pcFunction = [this]() -> CPcFunctionApi* { return pc.get(); };
    pc = std::make_unique<CPcFunction>(
        &rig->driver, &doc, unit.get(),
        [this](FunctionSlot function) -> CDiscDeck* {
          if (function != slot::kMusicLibrary) return nullptr;
          return counting ? static_cast<CDiscDeck*>(counting.get()) : library.get();
        },
        [this] { return yielded; });
    library = std::make_unique<CMusicLibDeck>(&rig->driver, &doc, unit.get(), &db, std::move(owned),
                                              [f = files] { return std::make_unique<FakePlayer>(f); }, std::move(n));
    EXPECT_EQ(library->Load(), 0);
    library->SelectAlbum(0, 0);
    pc->Start();
  }
  ~PcRig() override {
    running = true;
    pc.reset();
    library.reset();
    stopRunner = true;
    runner.join();
    scoped.reset();
    Release();
  }
  void OfferToDecks(DeviceEventCode code, std::uint32_t param) override {
    if (static_cast<std::uint32_t>(code) == 0x02C0) ++keysSeen;
    if (pc && pc->OnDeviceEvent(code, param)) return;
    if (library) library->OnDeviceEvent(code, param);
  }
  // Tracks with these titles (each file 10 s long) in the library's album.
  void Tracks(const std::vector<std::string>& titles) {
    for (std::size_t i = 0; i < titles.size(); ++i) {
      const std::string path = dir / ("f" + std::to_string(i + 1) + ".wav");
      WriteBytes(path, {0, 0, 0, 0});
      files->lengthMs[path] = 10000;
      ASSERT_EQ(library->RegisterFile(path, 0), 0);
      ASSERT_EQ(db.SetTrackTitle(0, static_cast<int>(i) + 1, 1, titles[i]), 0);
    }
    library->SelectAlbum(0, 0);
  }
  void Numbered(int count) {
    std::vector<std::string> titles;
    for (int i = 1; i <= count; ++i) titles.push_back("Song " + std::to_string(i));
    Tracks(titles);
  }
  // Routes the stereo's reports and the library's own; keeps what the PC sent.
  void Pump() {
    rig->stereo.Sync();
    for (auto& a : rig->stereo.TakePcAnswers()) frames.push_back(a);
    for (int i = 0; i < 3; ++i) {
      Route();
      std::pair<std::uint32_t, std::uint32_t> r;
      while (host->TakeReport(&r)) library->OnDeviceEvent(static_cast<DeviceEventCode>(r.first), r.second);
    }
  }
  // A remote key, `gapMs` of the clock after the last one.
  void Key(int code, int gapMs = 200) {
    clock.Advance(static_cast<std::uint64_t>(gapMs));
    ASSERT_TRUE(rig->stereo.RemoteKey(static_cast<std::uint8_t>(code)));
    const int before = keysSeen;
    ASSERT_TRUE(RouteUntil([&] { return keysSeen > before; }));
    Pump();
  }
  // The real-time bound of a wait for the stereo (generous: a loaded
  // machine slows the worker, a passing wait ends at once).
  static constexpr int kWaitMs = 20000;
  // What the display shows once pred holds (real time bounded).
  bool DisplayUntil(const std::function<bool(const sim::System::PcDisplay&)>& pred) {
    return unittest::WaitUntil(
        [&] {
          Tick();
          return pred(rig->stereo.PcShows());
        },
        kWaitMs);
  }
  void Tick() { Pump(); }
  // Whether the PC sent a frame that pred accepts (waits for it in real time).
  bool Sent(const std::function<bool(const sim::Request&)>& pred) {
    return unittest::WaitUntil(
        [&] {
          Tick();
          return std::any_of(frames.begin(), frames.end(), pred);
        },
        kWaitMs);
  }
  std::string Dump() const {
    std::string out;
    for (const auto& f : frames) {
      char line[64];
      std::snprintf(line, sizeof line, "\n%02X ", f.opcode);
      out += line + (f.opcode == 0xE8 ? Chars(f, 13, 16) : f.opcode == 0xC1 ? Chars(f, 4, 14) : f.opcode == 0xE0 ? Chars(f, 5, 3) : "");
    }
    return out + "\nslot " + std::to_string(SlotNumber(unit->GetCurrentSlot())) + " on " + std::to_string(pc->IsOn()) +
           " track " + std::to_string(library->GetCurrentTrack()) + " state " + std::to_string(PlayStateByte(library->CurrentPlayState())) +
           "\npending 7: " + std::to_string(pc->Worker().IsPending(7)) + " 9: " + std::to_string(pc->Worker().IsPending(9));
  }
  static std::string Chars(const sim::Request& r, std::size_t from, std::size_t n) {
    std::string t;
    for (std::size_t i = from; i < from + n && i < r.params.size() && r.params[i] != 0; ++i)
      t.push_back(static_cast<char>(r.params[i]));
    return t;
  }
  static bool Message(const sim::Request& r, const std::string& text) {
    return r.opcode == 0xC1 && Chars(r, 4, 14) == text;
  }
  static bool Title(const sim::Request& r, const std::string& text) {
    return r.opcode == 0xE8 && Chars(r, 13, 16) == text;
  }
  int Track() { return library->GetCurrentTrack(); }
  PlayState State() { return library->CurrentPlayState(); }

  dbtest::TempDir dir;
  std::shared_ptr<PlayerFiles> files = std::make_shared<PlayerFiles>();
  plat::FakeClock clock;
  std::atomic<bool> running{true}, stopRunner{false};
  std::thread runner;
  std::unique_ptr<plat::ScopedClock> scoped;
  pccdtest::TestHost* host = nullptr;
  std::unique_ptr<CMusicLibDeck> library;
  std::unique_ptr<CDiscDeck> counting;
  std::unique_ptr<CPcFunction> pc;
  std::vector<sim::Request> frames;
  int keysSeen = 0;
  // The program lives on as a tray icon after yielding the stereo.
  bool yielded = false;
};

TEST(NumberEntry, DigitsStayInsideTheRange) {
  struct Case {
    const char* name;
    int min, max;
    std::vector<int> digits;
    std::vector<int> taken;  // 1 taken, 0 refused, per digit
    bool activeAfter;
    int value;
    const char* shown;  // Format with "-" / "-"
  };
  const Case cases[] = {
      {"three digits to 120", 1, 120, {1, 2, 0}, {1, 1, 1}, false, 120, "120"},
      {"121 refused at its third digit", 1, 120, {1, 2, 1}, {1, 1, 0}, true, 12, "12-"},
      {"leading zero", 1, 120, {10, 1, 2}, {1, 1, 1}, false, 12, " 12"},
      {"first digit too large", 1, 120, {2}, {0}, true, 0, "---"},
      {"two digits", 1, 12, {1, 3}, {1, 0}, true, 1, "1-"},
      {"zero as the only digit of 1..9", 1, 9, {10}, {0}, true, 0, "-"},
      {"not a digit", 1, 99, {11}, {0}, true, 0, "--"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CNumberEntry e;
    ASSERT_EQ(e.Begin(c.min, c.max), 1);
    EXPECT_EQ(e.Begin(c.min, c.max), 0) << "refused while active";
    for (std::size_t i = 0; i < c.digits.size(); ++i) EXPECT_EQ(e.AddDigit(c.digits[i]), c.taken[i]) << i;
    EXPECT_EQ(e.IsActive(), c.activeAfter);
    EXPECT_EQ(e.GetValue(), c.value);
    std::string shown;
    ASSERT_EQ(e.Format(&shown, "-", "-"), 1);
    EXPECT_EQ(shown, c.shown);
  }
  CNumberEntry e;
  EXPECT_EQ(e.Begin(-1, 5), 0);
  EXPECT_EQ(e.Begin(5, 4), 0);
  ASSERT_EQ(e.Begin(1, 120), 1);
  std::string shown;
  e.Format(&shown, " ", "-");
  EXPECT_EQ(shown, " --");
}

TEST(PcFunction, ThePowerKeyTurnsItOnWithTheLibrarysName) {
  PcRig r;
  // The library's album carries the name the system gives the function.
  std::string album, function;
  r.library->GetDiscText(0, &album, 0);
  r.unit->GetFunctionName(slot::kMusicLibrary, &function);
  EXPECT_EQ(album, function.empty() ? "MUSIC LIB" : function);
  r.Numbered(3);
  EXPECT_EQ(r.pc->IsOn(), 0);
  r.Key(kKeyPower);
  EXPECT_EQ(r.pc->IsOn(), 1);
  EXPECT_EQ(r.unit->GetCurrentSlot(), slot::kMusicLibrary);
  EXPECT_TRUE(r.Sent([](const auto& f) { return PcRig::Message(f, "MUSIC LIB") && f.p16(0) == 0x62; }));
  // After its 2 seconds the name leaves the message line.
  EXPECT_TRUE(r.DisplayUntil([](const auto& d) { return d.message.empty(); }));
  // The album time, 0:30 of three 10 s tracks, in a block that names the
  // first field alone: the flag bytes 0x00 and 0x08.
  EXPECT_TRUE(r.Sent([](const auto& f) {
    return f.opcode == 0xE0 && PcRig::Chars(f, 14, 4) == "   0" && PcRig::Chars(f, 18, 2) == "30";
  }));
  auto it = std::find_if(r.frames.begin(), r.frames.end(), [](const auto& f) {
    return f.opcode == 0xE0 && PcRig::Chars(f, 18, 2) == "30";
  });
  ASSERT_NE(it, r.frames.end());
  EXPECT_EQ((std::vector<int>{it->p(21), it->p(22), it->p(23)}), (std::vector<int>{0x00, 0x08, 1}));
}

// While the program lives on as a tray icon after yielding the stereo to
// another program, the PC function does not come on, and turning it off
// tells no window.
TEST(PcFunction, YieldedItStaysOffAndGoesOffUntold) {
  PcRig r;
  r.Numbered(3);
  r.yielded = true;
  EXPECT_EQ(r.pc->Enable(1), 0);
  EXPECT_EQ(r.pc->IsOn(), 0);
  EXPECT_EQ(r.log.Count(hint::kCategoryAll, HintCode::kPcRemote), 0);
  r.yielded = false;
  ASSERT_EQ(r.pc->Enable(1), 1);
  EXPECT_EQ(r.log.Values(hint::kCategoryAll, HintCode::kPcRemote), std::vector<int>{1});
  r.yielded = true;
  EXPECT_EQ(r.pc->Enable(0), 1);
  EXPECT_EQ(r.pc->IsOn(), 0);
  EXPECT_EQ(r.log.Values(hint::kCategoryAll, HintCode::kPcRemote), std::vector<int>{1});
}

TEST(PcFunction, PlayShowsTheTitleAndAnswersItsPieces) {
  PcRig r;
  r.Tracks({"Twenty Characters..", "Second"});
  r.Key(kKeyPower);
  r.Key(kKeyPlay);
  EXPECT_EQ(r.State(), PlayState::kPlay);
  EXPECT_EQ(r.Track(), 1);
  // The status frame: track 1, playing.
  EXPECT_TRUE(r.Sent([](const auto& f) { return f.opcode == 0x70 && f.p16(4) == 1 && f.p(6) == 17; }));
  // The block and an empty text first, the title after a second.
  EXPECT_TRUE(r.Sent([](const auto& f) { return PcRig::Title(f, "Twenty Character"); }));
  // The display asks for the second piece: characters 17 to 20, the rest zero.
  r.Pump();
  r.frames.clear();
  ASSERT_TRUE(r.rig->stereo.RemoteTextRequest(3, 0, 1, 9, 2));
  ASSERT_TRUE(r.Sent([](const auto& f) { return f.opcode == 0xE8 && f.p16(11) == 2; }));
  auto it = std::find_if(r.frames.begin(), r.frames.end(), [](const auto& f) { return f.opcode == 0xE8; });
  const std::vector<std::uint8_t> chars(it->params.begin() + 13, it->params.end());
  EXPECT_EQ(chars, (std::vector<std::uint8_t>{'s', '.', '.', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// A source that only counts what the keys ask of it.
class CountingDeck : public CDiscDeck {
 public:
  int Play() override {
    ++plays;
    state = PlayState::kPlay;
    return 0;
  }
  int Pause() override {
    ++pauses;
    return 0;
  }
  PlayState CurrentPlayState() override { return state; }
  int plays = 0, pauses = 0;
  PlayState state = PlayState::kStop;
};

TEST(PcFunction, HeldKeysCountOnce) {
  PcRig r;
  r.Key(kKeyPower);
  auto owned = std::make_unique<CountingDeck>();
  CountingDeck* deck = owned.get();
  r.counting = std::move(owned);
  r.running = false;  // the keys' times exactly as sent
  r.Key(kKeyPlay);
  r.Key(kKeyPlay, 50);  // a remote repeating a held key every 50 ms
  r.Key(kKeyPlay, 50);
  r.Key(kKeyPlay, 50);
  EXPECT_EQ(deck->plays, 1);
  r.Key(kKeyPlay, 150);  // let go and pressed again
  EXPECT_EQ(deck->plays, 2);
  r.Key(kKeyPause, 10);  // another key counts at once
  EXPECT_EQ(deck->pauses, 1);
  r.running = true;
  r.counting.reset();
}

TEST(PcFunction, DigitsAndTheNumericEntry) {
  {
    SCOPED_TRACE("nine tracks");
    PcRig r;
    r.Numbered(9);
    r.Key(kKeyPower);
    r.Key(kKeyEntry);
    EXPECT_FALSE(r.pc->Entry().IsActive());
    r.Key(7);
    EXPECT_EQ(r.Track(), 7);
    EXPECT_EQ(r.State(), PlayState::kPlay);
  }
  PcRig r;
  r.Numbered(120);
  r.Key(kKeyPower);
  struct Case {
    std::vector<int> keys;
    int track;      // playing afterwards
    bool entryOpen;
  };
  const Case cases[] = {
      {{kKeyEntry, 1, 2, 10}, 120, false},
      {{kKeyEntry, 1, 2, 1}, 120, true},  // the third digit refused
      {{kKeyEntry}, 120, false},          // the open entry cancelled
      {{kKeyEntry, 10, 1, 2}, 12, false},
  };
  for (const Case& c : cases) {
    for (int k : c.keys) r.Key(k);
    EXPECT_EQ(r.Track(), c.track);
    EXPECT_EQ(r.pc->Entry().IsActive(), c.entryOpen);
  }
}

TEST(PcFunction, TheTimeKeyStepsThroughTheLibrarysTimes) {
  PcRig r;
  r.Numbered(3);
  r.Key(kKeyPower);
  r.Key(kKeyTime);  // stopped: only 0xE4
  EXPECT_TRUE(r.DisplayUntil([](const auto& d) { return d.e4 == 1; }));
  EXPECT_EQ(r.pc->GetTimeModeStep(), 0);
  r.Key(kKeyPlay);
  std::vector<int> steps;
  for (int i = 0; i < 3; ++i) {
    r.Key(kKeyTime);
    steps.push_back(r.library->GetTimeMode());
  }
  EXPECT_EQ(steps, (std::vector<int>{1, 4, 0}));
  EXPECT_TRUE(r.DisplayUntil([](const auto& d) { return d.e4 == 2; }));
}

TEST(PcFunction, ThePowerKeyOnWebRadioTurnsItOff) {
  PcRig r;
  r.Key(kKeyPower);  // on, MUSIC LIBRARY
  r.Key(kKeyPower);  // WEB RADIO
  EXPECT_EQ(r.unit->GetCurrentSlot(), slot::kWebRadio);
  EXPECT_TRUE(r.Sent([](const auto& f) { return PcRig::Message(f, "WEB RADIO"); }));
  r.Key(kKeyPower);  // off
  EXPECT_EQ(r.pc->IsOn(), 0);
  // This system has the capability 0x100000: function 18.
  EXPECT_EQ(r.unit->GetCurrentSlot(), (r.unit->GetCapabilities() & caps::kPcFunction) != 0 ? slot::kPc : slot::kPcLibrary);
  EXPECT_EQ(plat::GetProfileInt(appsec::kConfiguration, "PCFunction", 0), SlotNumber(slot::kMusicLibrary));
}

TEST(PcFunction, AMissingFileSaysCannotPlay) {
  PcRig r;
  r.Numbered(3);
  std::filesystem::remove(r.dir / "f2.wav");
  r.Key(kKeyPower);
  r.Key(kKeyPlay);
  r.Key(kKeyNext);
  EXPECT_EQ(r.Track(), 3);
  EXPECT_TRUE(r.Sent([](const auto& f) { return PcRig::Message(f, "Cannot Play") && f.p(3) == 2; }));
  EXPECT_TRUE(r.Sent([](const auto& f) { return PcRig::Title(f, "Song 3"); })) << r.Dump();
}

}  // namespace

namespace {

using pcdisplay::DisplayBlock;
using pcdisplay::MessageRecord;
using pcdisplay::TextRecord;

DisplayBlock Block(const std::string& second) {
  DisplayBlock b;
  std::copy_n(second.begin(), std::min<std::size_t>(second.size(), 3), b.second.begin());
  b.flags = pcdisplay::kSecond;
  return b;
}

bool ShowsBlock(const sim::Request& f, const std::string& second) {
  return f.opcode == 0xE0 && PcRig::Chars(f, 5, 3) == second;
}

// Where the first frame after `from` that pred accepts stands; -1 none.
int IndexOf(const std::vector<sim::Request>& frames, std::size_t from,
            const std::function<bool(const sim::Request&)>& pred) {
  for (std::size_t i = from; i < frames.size(); ++i)
    if (pred(frames[i])) return static_cast<int>(i);
  return -1;
}

TEST(PcDisplayWorker, HigherRequestsInterruptAndTheInterruptedStartAgain) {
  PcRig r;
  CPcFunctionThread& w = r.pc->Worker();
  // Request 4 served, then replaced by itself at once.
  w.SetBlock4(Block("A4"));
  ASSERT_TRUE(r.Sent([](const auto& f) { return ShowsBlock(f, "A4"); }));
  w.SetBlock4(Block("B4"));
  ASSERT_TRUE(r.Sent([](const auto& f) { return ShowsBlock(f, "B4"); }));
  // A title, interrupted by "Cannot Play" for 2 s, starts again from its block.
  r.frames.clear();
  TextRecord record = TextRecord::Empty();
  record.kind = 3;
  record.track = 4;
  w.SetTitle(Block("T7"), 1000, record, "Interrupted title", 1000);
  ASSERT_TRUE(r.Sent([](const auto& f) { return ShowsBlock(f, "T7"); }));
  MessageRecord cannot;
  cannot.code = 0x160;
  cannot.duration = 2;
  std::copy_n("Cannot Play", 11, cannot.text.begin());
  w.SetMessage9(cannot);
  ASSERT_TRUE(r.Sent([](const auto& f) { return PcRig::Title(f, "Interrupted titl"); }));
  const int message = IndexOf(r.frames, 0, [](const auto& f) { return PcRig::Message(f, "Cannot Play"); });
  ASSERT_GE(message, 0);
  const int again = IndexOf(r.frames, static_cast<std::size_t>(message), [](const auto& f) { return ShowsBlock(f, "T7"); });
  const int title = IndexOf(r.frames, 0, [](const auto& f) { return PcRig::Title(f, "Interrupted titl"); });
  EXPECT_GT(again, message) << r.Dump();
  EXPECT_GT(title, again) << r.Dump();
  EXPECT_EQ(IndexOf(r.frames, 0, [](const auto& f) { return PcRig::Title(f, "Interrupted titl"); }), title)
      << "the title came only once, after the message";
}

TEST(PcDisplayWorker, ABlinkingEntryEndsWhenWithdrawnAndTheIdleWorkerSleeps) {
  PcRig r;
  CPcFunctionThread& w = r.pc->Worker();
  const DisplayBlock blocks[2] = {Block("1--"), Block(" --")};
  w.SetBlocks10(blocks, 2, 500, false);
  auto count = [&](const std::string& second) {
    r.Pump();
    return std::count_if(r.frames.begin(), r.frames.end(), [&](const auto& f) { return ShowsBlock(f, second); });
  };
  ASSERT_TRUE(unittest::WaitUntil([&] { return count("1--") >= 3; })) << "it blinks";
  // The worker's first default block, sent before the blinking, must not
  // count as the idle one.
  r.frames.clear();
  w.Release10();
  w.ClearAll();
  // Idle: the default block (value byte 50) once, then nothing until woken.
  ASSERT_TRUE(r.Sent([](const auto& f) { return f.opcode == 0xE0 && f.p(20) == 50; }));
  const auto blinks = count("1--");
  const std::size_t frames = r.frames.size();
  const std::uint64_t then = r.clock.NowMs();
  ASSERT_TRUE(unittest::WaitUntil([&] { return r.clock.NowMs() >= then + 2000; }));
  r.Pump();
  EXPECT_EQ(count("1--"), blinks);
  EXPECT_EQ(r.frames.size(), frames) << r.Dump();
}

}  // namespace
