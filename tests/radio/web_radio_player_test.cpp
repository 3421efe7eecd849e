// A preset on a loopback audio stream plays through the desktop's media
// player: the address check passes, the stream opens, the elapsed time
// rises and Stop ends it; a station that sends no audio is told once and
// the player plays the next one. The player needs a sound output to
// advance: the test run gives it one (scripts/sound-server.sh, a null sink)
// and then sets TAVREL_REQUIRE_SOUND; elsewhere, without one, the test is
// skipped and says so.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/ui/app.h"
#include "platform/ui/media_stream.h"
#include "radio/web_radio_deck.h"
#include "radio/web_radio_player.h"
#include "radio/web_station_list.h"
#include "tests/radio/stream_server.h"
#include "tests/units/units_test_util.h"

namespace {

using namespace webradio;

// Timers as flags the test polls; message rounds pump the window layer.
class PollingHost : public CWebRadioHost {
 public:
  CPcFunctionApi* PcFunction() override { return nullptr; }
  CStatusPopupApi* StatusPopup() override { return nullptr; }
  void ShowMessage(int id) override { boxes.push_back(id); }
  void ShowFailure(int id, const std::string& reason) override {
    boxes.push_back(id);
    reasons.push_back(reason);
  }
  bool EffectSoundOn() override { return false; }
  bool FrenchLanguage() override { return false; }
  void PlayCue(int, bool) override {}
  void StopCue() override {}
  void SetTimer(unsigned id, unsigned) override { (id == kTimerPosition ? position : buffering) = true; }
  void KillTimer(unsigned id) override { (id == kTimerPosition ? position : buffering) = false; }
  void PumpOneMessage() override { plat::PumpPending(); }
  bool position = false, buffering = false;
  std::vector<int> boxes;
  std::vector<std::string> reasons;
};

// The build's MP3 tone (64 kbit/s), empty when it was not made.
std::string LiveTone() {
  std::ifstream in(std::string(TAVREL_TEST_OUT_DIR) + "/live-tone.mp3", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool SkipWithoutSound() {
  if (plat::MediaStream::HasAudioOutput()) return false;
  if (std::getenv("TAVREL_REQUIRE_SOUND") != nullptr) ADD_FAILURE() << "no sound output although the run gave one";
  return true;
}

// The web radio on the real player, its stations in a folder of its own.
struct PlayerRig {
  PlayerRig()
      : folder((std::filesystem::temp_directory_path() / ("webplayer-" + std::to_string(::getpid()))).string() + "/") {
    std::filesystem::create_directories(folder);
    stations = std::make_unique<CWebRadioStationList>(folder);
    auto owned = std::make_unique<PollingHost>();
    host = owned.get();
    auto ownedPlayer = std::make_unique<CWebRadioPlayer>();
    player = ownedPlayer.get();
    deck = std::make_unique<CWebRadioDeck>(nullptr, &doc, nullptr, stations.get(), std::move(ownedPlayer),
                                           std::move(owned));
    deck->Load();
  }
  ~PlayerRig() {
    deck.reset();
    stations.reset();
    std::filesystem::remove_all(folder);
  }
  // Polls the deck's timers as the main window would, until the elapsed
  // time reaches `seconds`; the times seen rise.
  bool ElapsedReaches(int seconds) {
    std::vector<int> elapsed;
    const bool rose = plat::PumpWaitUntil(
        [&] {
          deck->OnTimer(0);
          if (host->buffering) deck->OnTimer(1);
          if (deck->GetElapsedSeconds() >= 0 && (elapsed.empty() || elapsed.back() != deck->GetElapsedSeconds()))
            elapsed.push_back(deck->GetElapsedSeconds());
          return deck->GetElapsedSeconds() >= seconds;
        },
        std::chrono::seconds(8));
    EXPECT_TRUE(std::is_sorted(elapsed.begin(), elapsed.end()));
    return rose;
  }

  std::string folder;
  unittest::TestDocument doc;
  std::unique_ptr<CWebRadioStationList> stations;
  PollingHost* host = nullptr;
  CWebRadioPlayer* player = nullptr;
  std::unique_ptr<CWebRadioDeck> deck;
};

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// What "at once" allows a step of the window thread: a stalled station holds
// its line for up to 30 s (the stream server's hold), so a step that waited
// for it takes far longer; a busy machine alone may stretch a quick step to
// about a second.
constexpr int kAtOnceMs = 5000;

// How long `fn` held the calling (window) thread.
template <typename Fn>
milliseconds Held(Fn fn) {
  const auto start = Clock::now();
  fn();
  return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

// Whether a task posted now runs within `limit`: the window thread answers.
bool Answers(milliseconds limit = milliseconds(kAtOnceMs)) {
  bool ran = false;
  plat::PostTask([&ran] { ran = true; });
  return plat::PumpWaitUntil([&] { return ran; }, limit);
}

// Polls the deck's timers until `done`.
bool PollUntil(CWebRadioDeck& deck, PollingHost& host, const std::function<bool()>& done, milliseconds limit) {
  return plat::PumpWaitUntil(
      [&] {
        if (host.position) deck.OnTimer(0);
        if (host.buffering) deck.OnTimer(1);
        return done();
      },
      limit);
}

TEST(WebRadioPlayerTest, ALoopbackStreamPlaysWithElapsedTimeRising) {
  if (SkipWithoutSound()) GTEST_SKIP() << "the media player does not advance without a sound output";
  radiotest::StreamServer server;
  ASSERT_TRUE(server.Start());
  server.Add("/tone.wav", {radiotest::Route::Kind::kWav, 200, {}, 8});
  PlayerRig rig;
  CWebRadioDeck& deck = *rig.deck;
  rig.stations->SetStationUrl(1, server.Url("/tone.wav"));
  deck.Play();
  EXPECT_TRUE(rig.host->boxes.empty());
  EXPECT_EQ(deck.CurrentPlayState(), PlayState::kPlay);
  ASSERT_TRUE(rig.host->position);
  EXPECT_TRUE(rig.ElapsedReaches(2)) << "player state " << deck.Player()->PlayerState() << ", ready "
                                     << deck.Player()->ReadyState();
  EXPECT_FALSE(deck.IsWaiting());
  deck.Stop();
  EXPECT_EQ(deck.CurrentPlayState(), PlayState::kStop);
  EXPECT_EQ(deck.GetElapsedSeconds(), -1);
}

// A server that answers 200 with no audio: the player fails as it opens
// the address. The failure is told once, the source stops, and the player
// plays the next station.
TEST(WebRadioPlayerTest, AStationThatSendsNoAudioIsToldOnceAndThePlayerPlaysOn) {
  if (SkipWithoutSound()) GTEST_SKIP() << "the media player does not advance without a sound output";
  using radiotest::Route;
  const std::vector<std::pair<std::string, Route>> silent = {
      {"/empty", Route::Page("audio/mpeg", {})},
      {"/home.html",
       Route::Page("text/html", "<!DOCTYPE html><html><head><title>Radio</title></head><body>Listen live</body></html>\n")},
      {"/notes.txt", Route::Page("text/plain", "Our stream moved. Tune in at the new address.\n")},
      {"/noise", Route::Page("audio/mpeg", radiotest::MakeNoise(64 * 1024), 10'000'000'000ull)},
  };
  radiotest::StreamServer server;
  ASSERT_TRUE(server.Start());
  PlayerRig rig;
  CWebRadioDeck& deck = *rig.deck;
  int preset = 0;
  for (const auto& [path, route] : silent) {
    server.Add(path, route);
    rig.stations->SetStationUrl(++preset, server.Url(path));
  }
  server.Add("/tone.wav", {Route::Kind::kWav, 200, {}, 8});
  rig.stations->SetStationUrl(++preset, server.Url("/tone.wav"));

  for (int n = 1; n <= static_cast<int>(silent.size()); ++n) {
    const std::string& path = silent[static_cast<std::size_t>(n - 1)].first;
    rig.host->boxes.clear();
    rig.host->reasons.clear();
    deck.PlayDisc(1, n);
    EXPECT_TRUE(plat::PumpWaitUntil(
        [&] {
          deck.OnTimer(0);
          return deck.CurrentPlayState() == PlayState::kStop;
        },
        std::chrono::seconds(20)))
        << path << " still plays";
    plat::PumpPending();
    EXPECT_EQ(rig.host->boxes, std::vector<int>{kMsgCannotConnect}) << path;
    EXPECT_EQ(deck.CurrentPlayState(), PlayState::kStop) << path;
    // The reason in the user's words, never the player's own.
    if (path == "/home.html") {
      EXPECT_EQ(rig.host->reasons, std::vector<std::string>{plat::MediaStream::kNotSoundText});
    }
    for (const std::string& reason : rig.host->reasons) EXPECT_EQ(reason.find("Could not open"), std::string::npos) << path;
  }
  rig.host->boxes.clear();
  deck.PlayDisc(1, preset);
  EXPECT_TRUE(rig.ElapsedReaches(1));
  EXPECT_TRUE(rig.host->boxes.empty());
  deck.Stop();
}

// A station that sends a few bytes and then holds the line: playing it
// never holds the windows, Stop and the program's end come at once while it
// stalls, and when nothing comes the user is told it could not connect.
TEST(WebRadioPlayerTest, AStationThatStallsAtOnceNeverHoldsTheWindowsAndIsTold) {
  if (SkipWithoutSound()) GTEST_SKIP() << "the media player does not advance without a sound output";
  radiotest::StreamServer server;
  ASSERT_TRUE(server.Start());
  server.Add("/stall", radiotest::Route::Stalled("audio/mpeg", radiotest::MakeStallBytes()));
  // Each play stalls two connections: the address check's and the stream's.
  auto rig = std::make_unique<PlayerRig>();
  rig->stations->SetStationUrl(1, server.Url("/stall"));
  CWebRadioDeck& deck = *rig->deck;

  // Stop while it stalls.
  EXPECT_LT(Held([&] { deck.PlayDisc(1, 1); }).count(), kAtOnceMs);
  ASSERT_TRUE(plat::PumpWaitUntil([&] { return server.Stalls() >= 2; }, std::chrono::seconds(10)));
  EXPECT_TRUE(Answers()) << "the windows answer while the station stalls";
  EXPECT_LT(Held([&] { deck.Stop(); }).count(), kAtOnceMs);
  EXPECT_EQ(deck.CurrentPlayState(), PlayState::kStop);
  plat::PumpWait(milliseconds(100));
  EXPECT_TRUE(rig->host->boxes.empty()) << "a stop tells nothing";

  // Left to stall, the station is told once it gave nothing in time.
  rig->player->SetStreamLimits({.stallMs = 1500});
  EXPECT_LT(Held([&] { deck.PlayDisc(1, 1); }).count(), kAtOnceMs);
  ASSERT_TRUE(plat::PumpWaitUntil([&] { return server.Stalls() >= 4; }, std::chrono::seconds(10)));
  EXPECT_TRUE(PollUntil(deck, *rig->host, [&] { return deck.CurrentPlayState() == PlayState::kStop; }, std::chrono::seconds(15)));
  EXPECT_EQ(rig->host->boxes, std::vector<int>{kMsgCannotConnect});

  // The program ends while the station stalls.
  rig->player->SetStreamLimits({});
  deck.PlayDisc(1, 1);
  ASSERT_TRUE(plat::PumpWaitUntil([&] { return server.Stalls() >= 6; }, std::chrono::seconds(10)));
  EXPECT_LT(Held([&] { rig.reset(); }).count(), kAtOnceMs) << "the web radio ends at once while its station stalls";
}

// A station that stalls in the middle of playing: Stop, and another preset,
// answer at once; left alone, the stall is told as the station lost, and so
// is a station whose server closes the line.
TEST(WebRadioPlayerTest, AStationThatStallsOrEndsWhilePlayingIsToldAndStopAndAnotherPresetAnswerAtOnce) {
  if (SkipWithoutSound()) GTEST_SKIP() << "the media player does not advance without a sound output";
  using radiotest::Route;
  constexpr int kRate = 8000;  // the tone's bytes a second
  const std::string tone = LiveTone();
  if (tone.empty()) GTEST_SKIP() << "the build made no MP3 tone (ffmpeg)";
  radiotest::StreamServer server;
  ASSERT_TRUE(server.Start());
  server.Add("/stalls", Route::Live("audio/mpeg", tone, kRate, 3000));
  server.Add("/ends", Route::Live("audio/mpeg", tone, kRate, 0, 3000));
  server.Add("/tone.wav", {Route::Kind::kWav, 200, {}, 8});
  PlayerRig rig;
  CWebRadioDeck& deck = *rig.deck;
  rig.stations->SetStationUrl(1, server.Url("/stalls"));
  rig.stations->SetStationUrl(2, server.Url("/ends"));
  rig.stations->SetStationUrl(3, server.Url("/tone.wav"));
  auto playsThenStalls = [&](int stalls) {
    deck.PlayDisc(1, 1);
    EXPECT_TRUE(rig.ElapsedReaches(1));
    EXPECT_TRUE(PollUntil(deck, *rig.host, [&] { return server.Stalls() >= 2 * stalls; }, std::chrono::seconds(10)));
    EXPECT_TRUE(Answers()) << "the windows answer while the station stalls";
  };

  playsThenStalls(1);
  EXPECT_LT(Held([&] { deck.Stop(); }).count(), kAtOnceMs) << "Stop during the stall";
  EXPECT_EQ(deck.CurrentPlayState(), PlayState::kStop);
  EXPECT_EQ(deck.GetElapsedSeconds(), -1);

  playsThenStalls(2);
  EXPECT_LT(Held([&] { deck.PlayDisc(1, 3); }).count(), kAtOnceMs) << "another preset during the stall";
  EXPECT_EQ(deck.GetCurrentTrack(), 3);
  EXPECT_TRUE(rig.ElapsedReaches(1)) << "the other station plays";
  deck.Stop();
  plat::PumpWait(milliseconds(100));
  EXPECT_TRUE(rig.host->boxes.empty()) << "Stop and another preset tell nothing";

  // Left alone: the stall, and the server that closes, are told as the
  // station lost.
  rig.player->SetStreamLimits({.stallMs = 1500});
  for (int preset : {1, 2}) {
    rig.host->boxes.clear();
    deck.PlayDisc(1, preset);
    EXPECT_TRUE(rig.ElapsedReaches(1)) << preset;
    EXPECT_TRUE(PollUntil(deck, *rig.host, [&] { return deck.CurrentPlayState() == PlayState::kStop; }, std::chrono::seconds(20)))
        << preset << " still plays at " << deck.GetElapsedSeconds();
    plat::PumpPending();
    EXPECT_EQ(rig.host->boxes, std::vector<int>{kMsgDisconnected}) << preset;
    EXPECT_EQ(deck.GetElapsedSeconds(), -1) << preset;
  }
}

}  // namespace
