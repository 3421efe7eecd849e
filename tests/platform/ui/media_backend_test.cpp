// The media backend (Qt Multimedia's plugin and the codec libraries it
// pulls in, some 20 MB of memory) is loaded when something first plays,
// not before: a file opened for its length (as every music file the user
// registers is) and a stream player made with the program's models leave it
// unloaded. A test program of its own: nothing else in it touches media.
// Run again under a private sound server, where a file that plays does load
// it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/ui/media_file_player.h"
#include "platform/ui/media_stream.h"
#include "platform/ui/sound.h"
#include "tests/platform/ui/ui_env.h"

namespace {

bool BackendLoaded() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("/plugins/multimedia/") != std::string::npos) return true;
  return false;
}

std::string ToneFile() {
  const std::string path = uitest::OutPath("media-backend-tone.wav");
  const auto bytes = plat::MakeWaveFile(std::vector<std::int16_t>(22050, 0), 22050);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path;
}

TEST(MediaBackend, LoadedWhenSomethingFirstPlays) {
  ASSERT_FALSE(BackendLoaded()) << "loaded before the test";
  const std::string tone = ToneFile();
  {
    plat::MediaFilePlayer measured;
    ASSERT_EQ(measured.Open(tone), 0);
    EXPECT_EQ(measured.GetEnd(), 1000);
    measured.Close();
  }
  EXPECT_FALSE(BackendLoaded()) << "a file opened for its length";
  plat::MediaStream stream;
  stream.SetEventHandler([](int, int, int) {});
  EXPECT_EQ(stream.PlayState(), plat::MediaStream::kStopped);
  EXPECT_EQ(stream.ReadyState(), plat::MediaStream::kNotReady);
  stream.Stop();
  stream.Clear();
  EXPECT_FALSE(BackendLoaded()) << "a stream player made, stopped and cleared";
  plat::MediaFilePlayer played;
  ASSERT_EQ(played.Open(tone), 0);
  ASSERT_EQ(played.Play(), 0);
  // A file plays through the backend only on a sound output.
  EXPECT_EQ(BackendLoaded(), plat::MediaStream::HasAudioOutput()) << "a file played";
  played.Close();
  stream.Open("file://" + tone);
  EXPECT_TRUE(BackendLoaded()) << "a stream opened";
}

}  // namespace
