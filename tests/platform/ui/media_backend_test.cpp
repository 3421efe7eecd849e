// The media backend (Qt Multimedia, its plugin and the codec libraries it
// pulls in, some 20 MB of memory) is loaded when something first plays,
// not before: a file opened for its length (as every music file the user
// registers is) and a stream player made with the program's models leave it
// unloaded. A test program of its own: nothing else in it touches media.
// Run again under a private sound server, where a file that plays does load
// it. Where the media module cannot be loaded, nothing plays and each
// player behaves as without a sound device.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/core/clock.h"
#include "platform/ui/app.h"
#include "platform/ui/media_file_player.h"
#include "platform/ui/media_stream.h"
#include "platform/ui/pcm_output.h"
#include "platform/ui/sound.h"
#include "platform/ui/video_clip.h"
#include "tests/platform/ui/ui_env.h"

using namespace std::chrono_literals;

namespace {

bool Mapped(const std::string& part) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(part) != std::string::npos) return true;
  return false;
}

bool BackendLoaded() { return Mapped("/plugins/multimedia/"); }
bool MultimediaLoaded() { return Mapped("libQt6Multimedia"); }

std::string ToneFile() {
  const std::string path = uitest::OutPath("media-backend-tone.wav");
  const auto bytes = plat::MakeWaveFile(std::vector<std::int16_t>(22050, 0), 22050);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path;
}

TEST(MediaBackend, LoadedWhenSomethingFirstPlays) {
  ASSERT_FALSE(BackendLoaded()) << "loaded before the test";
  EXPECT_FALSE(MultimediaLoaded()) << "Qt Multimedia loaded with the program";
  const std::string tone = ToneFile();
  {
    plat::MediaFilePlayer measured;
    ASSERT_EQ(measured.Open(tone), 0);
    EXPECT_EQ(measured.GetEnd(), 1000);
    measured.Close();
  }
  EXPECT_FALSE(BackendLoaded()) << "a file opened for its length";
  EXPECT_FALSE(MultimediaLoaded()) << "a file opened for its length";
  plat::MediaStream stream;
  stream.SetEventHandler([](int, int, int) {});
  EXPECT_EQ(stream.PlayState(), plat::MediaStream::kStopped);
  EXPECT_EQ(stream.ReadyState(), plat::MediaStream::kNotReady);
  stream.Stop();
  stream.Clear();
  EXPECT_FALSE(BackendLoaded()) << "a stream player made, stopped and cleared";
  EXPECT_FALSE(MultimediaLoaded()) << "a stream player made, stopped and cleared";
  plat::MediaFilePlayer played;
  ASSERT_EQ(played.Open(tone), 0);
  ASSERT_EQ(played.Play(), 0);
  // A file plays through the backend only on a sound output.
  EXPECT_EQ(BackendLoaded(), plat::MediaStream::HasAudioOutput()) << "a file played";
  played.Close();
  stream.Open("file://" + tone);
  EXPECT_TRUE(BackendLoaded()) << "a stream opened";
  EXPECT_TRUE(MultimediaLoaded()) << "a stream opened";
}

// Without the module every player behaves as on a desktop without sound:
// effect sounds keep their time in the silent sink, the sound card's sink
// does not open, a music file plays on the clock, and a stream or a clip
// fails with an error, told from the queue.
TEST(MediaBackend, WithoutTheModuleNothingPlaysAndEachPlayerFailsAsWithoutADevice) {
  plat::test::SetMediaModuleName("libtavrel_media_absent.so");
  uitest::ScopeExit restore{[] { plat::test::SetMediaModuleName({}); }};
  const bool loadedBefore = MultimediaLoaded();  // by another test of the program
  plat::FakeClock clock;
  plat::ScopedClock useClock(clock);
  const std::string tone = ToneFile();

  EXPECT_FALSE(plat::HasSoundDevice());
  ASSERT_TRUE(plat::PlaySound(2340, plat::SND_ASYNC | plat::SND_RESOURCE));
  EXPECT_TRUE(plat::IsSoundPlaying()) << "the silent sink keeps the sound's time";
  EXPECT_TRUE(plat::PlaySound(2343, plat::SND_SYNC | plat::SND_RESOURCE)) << "a synchronous sound returns";
  EXPECT_TRUE(plat::StopSound());
  EXPECT_FALSE(plat::IsSoundPlaying());

  auto sink = plat::NewSoundCardSink(-1);
  ASSERT_NE(sink, nullptr);
  EXPECT_FALSE(sink->Open(plat::PcmFormat{}, 4, 4096, [](int, bool) {}));
  EXPECT_FALSE(sink->Write(0, nullptr, 0));
  sink->Close();

  plat::MediaFilePlayer file;
  ASSERT_EQ(file.Open(tone), 0);
  ASSERT_EQ(file.Play(), 0);
  clock.Advance(400);
  EXPECT_EQ(file.GetPosition(), 400);
  EXPECT_EQ(file.GetMode(), plat::MediaFilePlayer::kModePlaying);
  clock.Advance(1000);
  EXPECT_EQ(file.GetMode(), plat::MediaFilePlayer::kModeStopped);

  EXPECT_FALSE(plat::MediaStream::HasAudioOutput());
  plat::MediaStream stream;
  std::vector<int> events;
  stream.SetEventHandler([&](int code, int, int) { events.push_back(code); });
  stream.Open("file://" + tone);
  EXPECT_TRUE(events.empty()) << "told inside Open";
  plat::PumpPending();
  EXPECT_EQ(events, std::vector<int>{5});
  EXPECT_NE(stream.ErrorCode(), 0);
  EXPECT_NE(stream.ErrorText().find("could not be loaded"), std::string::npos) << stream.ErrorText();
  EXPECT_EQ(stream.PlayState(), plat::MediaStream::kStopped);
  stream.Pause();
  stream.Resume();
  stream.Stop();
  stream.Clear();

  uitest::Probe parent;
  ASSERT_TRUE(parent.Popup(0, 0, 160, 120, false));
  constexpr plat::UINT kClipId = 7;
  {
    plat::VideoClipWindow clip;
    ASSERT_TRUE(clip.Create(&parent, plat::RECT{0, 0, 160, 120}, kClipId));
    EXPECT_FALSE(clip.Open(uitest::OutPath("no-such-clip.avi"))) << "a missing file";
    ASSERT_TRUE(clip.Open(tone));
    clip.SetSpeed(1000);
    clip.Play();
    EXPECT_EQ(clip.GetEnd(), 0);
    EXPECT_EQ(parent.Count(plat::WM_COMMAND), 0) << "told inside Open";
    plat::PumpPending();
    const uitest::Probe::Rec* told = parent.Last(plat::WM_COMMAND);
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(plat::HIWORD(told->wp), plat::VideoClipWindow::kNotifyError);
    EXPECT_EQ(plat::LOWORD(told->wp), kClipId);
    clip.Stop();
  }
  parent.DestroyWindow();
  EXPECT_EQ(MultimediaLoaded(), loadedBefore);
}

}  // namespace
