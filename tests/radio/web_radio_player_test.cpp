// A preset on a loopback audio stream plays through the desktop's media
// player: the address check passes, the stream opens, the elapsed time
// rises and Stop ends it. The player needs a sound output to advance: the
// test run gives it one (scripts/sound-server.sh, a null sink) and then
// sets TAVREL_REQUIRE_SOUND; elsewhere, without one, the test is skipped
// and says so.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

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
  bool EffectSoundOn() override { return false; }
  bool FrenchLanguage() override { return false; }
  void PlayCue(int, bool) override {}
  void StopCue() override {}
  void SetTimer(unsigned id, unsigned) override { (id == kTimerPosition ? position : buffering) = true; }
  void KillTimer(unsigned id) override { (id == kTimerPosition ? position : buffering) = false; }
  void PumpOneMessage() override { plat::PumpPending(); }
  bool position = false, buffering = false;
  std::vector<int> boxes;
};

TEST(WebRadioPlayerTest, ALoopbackStreamPlaysWithElapsedTimeRising) {
  if (!plat::MediaStream::HasAudioOutput()) {
    if (std::getenv("TAVREL_REQUIRE_SOUND") != nullptr) FAIL() << "no sound output although the run gave one";
    GTEST_SKIP() << "the media player does not advance without a sound output";
  }
  radiotest::StreamServer server;
  ASSERT_TRUE(server.Start());
  server.Add("/tone.wav", {radiotest::Route::Kind::kWav, 200, {}, 8});
  const std::string folder =
      (std::filesystem::temp_directory_path() / ("webplayer-" + std::to_string(::getpid()))).string() + "/";
  std::filesystem::create_directories(folder);
  {
    CWebRadioStationList stations(folder);
    stations.SetStationUrl(1, server.Url("/tone.wav"));
    unittest::TestDocument doc;
    auto host = std::make_unique<PollingHost>();
    PollingHost* h = host.get();
    CWebRadioDeck deck(nullptr, &doc, nullptr, &stations, std::make_unique<CWebRadioPlayer>(), std::move(host));
    deck.Load();
    deck.Play();
    EXPECT_TRUE(h->boxes.empty());
    EXPECT_EQ(deck.GetPlayState(), kPlaying);
    ASSERT_TRUE(h->position);
    std::vector<int> elapsed;
    const bool rose = plat::PumpWaitUntil(
        [&] {
          deck.OnTimer(0);
          if (h->buffering) deck.OnTimer(1);
          if (deck.GetElapsedSeconds() >= 0 &&
              (elapsed.empty() || elapsed.back() != deck.GetElapsedSeconds()))
            elapsed.push_back(deck.GetElapsedSeconds());
          return deck.GetElapsedSeconds() >= 2;
        },
        std::chrono::seconds(8));
    EXPECT_TRUE(rose) << "player state " << deck.Player()->PlayState() << ", ready " << deck.Player()->ReadyState();
    EXPECT_FALSE(deck.IsWaiting());
    EXPECT_TRUE(std::is_sorted(elapsed.begin(), elapsed.end()));
    deck.Stop();
    EXPECT_EQ(deck.GetPlayState(), kStopped);
    EXPECT_EQ(deck.GetElapsedSeconds(), -1);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
