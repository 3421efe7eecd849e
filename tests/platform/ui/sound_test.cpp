// Effect sounds on the silent sink, timed by the test clock.
#include <gtest/gtest.h>

#include "platform/core/clock.h"
#include "platform/ui/sound.h"
#include "tests/platform/ui/ui_env.h"

using namespace plat;

TEST(Sounds, PlayStopLoopAndNoStopKeepTheirTiming) {
  FakeClock clock;
  ScopedClock use(clock);
  test::ClearPlayedSounds();
  HasSoundDevice();  // asks the desktop once; the tests play silently anyway

  // 2340 is a 40 ms tone: it plays for 40 ms of the clock.
  ASSERT_TRUE(PlaySound(2340, SND_ASYNC | SND_NODEFAULT | SND_RESOURCE));
  EXPECT_TRUE(IsSoundPlaying());
  clock.Advance(39);
  EXPECT_TRUE(IsSoundPlaying());
  // Only when silent: refused while the sound plays, played once it ended.
  EXPECT_FALSE(PlaySound(2341, SND_ASYNC | SND_NOSTOP));
  clock.Advance(1);
  EXPECT_FALSE(IsSoundPlaying());
  EXPECT_TRUE(PlaySound(2341, SND_ASYNC | SND_NOSTOP));

  // A loop plays until stopped, and a new sound replaces it.
  ASSERT_TRUE(PlaySound(2344, SND_ASYNC | SND_LOOP));
  clock.Advance(60000);
  EXPECT_TRUE(IsSoundPlaying());
  EXPECT_FALSE(PlaySound(2342, SND_ASYNC | SND_NOSTOP));
  ASSERT_TRUE(PlaySound(2342, SND_ASYNC));
  clock.Advance(1000);
  EXPECT_FALSE(IsSoundPlaying());
  ASSERT_TRUE(PlaySound(2344, SND_ASYNC | SND_LOOP));
  EXPECT_TRUE(StopSound());
  EXPECT_FALSE(IsSoundPlaying());
  ASSERT_TRUE(PlaySound(2344, SND_ASYNC | SND_LOOP));
  EXPECT_TRUE(PlaySound(0, SND_PURGE));
  EXPECT_FALSE(IsSoundPlaying());

  // A synchronous sound has ended when the call returns.
  ASSERT_TRUE(PlaySound(2343, SND_SYNC | SND_NODEFAULT));
  EXPECT_FALSE(IsSoundPlaying());
  // A missing resource plays nothing, not even a default sound.
  EXPECT_FALSE(PlaySound(9, SND_ASYNC | SND_NODEFAULT));

  std::vector<int> ids;
  for (auto& p : test::PlayedSounds()) ids.push_back(p.id);
  EXPECT_EQ(ids, (std::vector<int>{2340, 2341, 2344, 2342, 2344, 2344, 2343}));
}
