// The stream player's events: an address the player cannot open fails
// inside the player's own call; the failure reaches the handler once that
// call has returned, and the handler may then stop and clear the player,
// which plays on.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/media_stream.h"
#include "tests/platform/ui/ui_env.h"

using namespace plat;
using namespace std::chrono_literals;

namespace {

constexpr int kError = 5;

// A web page where a stream should be: the player fails as it opens it.
std::string NoAudioAddress() {
  const std::string path = uitest::OutPath("media-stream-page.mp3");
  std::ofstream(path, std::ios::binary) << "<html><head><title>Station</title></head><body>Listen</body></html>\n";
  return "file://" + path;
}

}  // namespace

TEST(MediaStream, AnErrorRaisedInsideOpenReachesTheHandlerAfterwardsAndThePlayerLivesOn) {
  const std::string address = NoAudioAddress();
  MediaStream stream;
  bool opening = false;
  int raisedInsideOpen = 0, errors = 0;
  std::vector<std::string> texts;
  stream.SetEventHandler([&](int code, int, int) {
    if (opening) {
      // Stopping and clearing here would pull the player from under its
      // own call: only count it.
      ++raisedInsideOpen;
      return;
    }
    if (code != kError) return;
    ++errors;
    texts.push_back(stream.ErrorText());
    EXPECT_NE(stream.ErrorCode(), 0);
    // What the web radio does with a failed stream.
    stream.Stop();
    stream.Clear();
  });
  for (int round = 1; round <= 2; ++round) {
    opening = true;
    stream.Open(address);
    opening = false;
    EXPECT_EQ(raisedInsideOpen, 0) << "round " << round;
    EXPECT_TRUE(PumpWaitUntil([&] { return errors == round; }, 10s)) << "round " << round;
    PumpPending();
    EXPECT_EQ(errors, round);
    EXPECT_EQ(stream.PlayState(), MediaStream::kStopped);
    EXPECT_EQ(stream.ErrorCode(), 0);
  }
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_FALSE(texts[0].empty()) << "the error keeps its text for the handler";
}

TEST(MediaStream, AnErrorOfAnAddressGivenUpOrOfAStreamDestroyedIsDropped) {
  const std::string address = NoAudioAddress();
  auto errors = std::make_shared<int>(0);
  {
    MediaStream stream;
    stream.SetEventHandler([errors](int code, int, int) { *errors += code == kError; });
    stream.Open(address);
    stream.Stop();
    stream.Clear();
    PumpPending();
    stream.Open(address);
  }
  // A stream kept open gets its error: those of the others would have come
  // before it.
  MediaStream kept;
  int keptErrors = 0;
  kept.SetEventHandler([&keptErrors](int code, int, int) { keptErrors += code == kError; });
  kept.Open(address);
  ASSERT_TRUE(PumpWaitUntil([&] { return keptErrors == 1; }, 10s));
  PumpPending();
  EXPECT_EQ(*errors, 0) << "the address was given up, or its stream destroyed, before its error came";
}
