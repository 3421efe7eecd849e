// Effect sounds into the silent sink: the two patterns, the conditions under
// which nothing plays, and the loop channels with their 500 ms timer (on the
// test clock).
#include <gtest/gtest.h>

#include "app/quenday_app.h"
#include "platform/core/clock.h"
#include "platform/ui/app.h"
#include "platform/ui/sound.h"
#include "platform/ui/testing.h"

namespace {

std::vector<int> PlayedIds() {
  std::vector<int> ids;
  for (const auto& s : plat::test::PlayedSounds()) ids.push_back(s.id);
  return ids;
}

class EffectSounds : public ::testing::Test {
 protected:
  EffectSounds() : scoped(clock) {}
  void SetUp() override {
    plat::test::SetManualTimers(true);
    plat::StopSound();
    plat::test::ClearPlayedSounds();
    app.m_bEffectOn = 1;
    app.m_nEffectPattern = 1;
  }
  void TearDown() override {
    app.KillEffectTimer();
    plat::StopSound();
    plat::test::SetManualTimers(false);
  }

  plat::FakeClock clock;
  plat::ScopedClock scoped;
  CQuendayApp app;
};

TEST_F(EffectSounds, BothPatternsPlayTheirResources) {
  const int expected[2][8] = {{2343, 2347, 2344, 2346, 2345, 2342, 2341, 2340},
                              {2351, 2355, 2352, 2354, 2353, 2350, 2349, 2348}};
  for (int pattern = 1; pattern <= 2; ++pattern) {
    app.m_nEffectPattern = pattern;
    plat::test::ClearPlayedSounds();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(app.PlayEffectSound(i, 0, i % 2), 1) << pattern << " " << i;
    EXPECT_EQ(PlayedIds(), std::vector<int>(std::begin(expected[pattern - 1]), std::end(expected[pattern - 1])));
    const auto played = plat::test::PlayedSounds();
    EXPECT_EQ(played[0].flags & plat::SND_ASYNC, plat::SND_ASYNC);  // no wait
    EXPECT_EQ(played[1].flags & plat::SND_ASYNC, 0u);              // wait: synchronous
  }
  app.m_nEffectPattern = 1;
  plat::test::ClearPlayedSounds();
  EXPECT_EQ(app.PlayEffectSound(3, 1, 0), 1);
  EXPECT_EQ(app.m_nLooping, 1);
  ASSERT_EQ(plat::test::PlayedSounds().size(), 1u);
  EXPECT_EQ(plat::test::PlayedSounds()[0].flags & plat::SND_LOOP, plat::SND_LOOP);
  EXPECT_TRUE(plat::IsSoundPlaying());
  EXPECT_EQ(app.StopEffectSound(1), 1);
  EXPECT_FALSE(plat::IsSoundPlaying());
  EXPECT_EQ(app.m_nLooping, 0);
}

TEST_F(EffectSounds, NothingPlaysWhenOffMutedWithoutPatternOrOutOfRange) {
  app.StartEffectTimer();
  ASSERT_EQ(app.SetLoopSound(4, 0), 1);
  struct Case {
    int on, muted, pattern, index;
  };
  for (const Case& c : {Case{0, 0, 1, 2}, Case{1, 1, 1, 2}, Case{1, 0, 0, 2}, Case{1, 0, 1, 8}, Case{1, 0, 1, -1}}) {
    app.m_bEffectOn = static_cast<std::uint8_t>(c.on);
    app.m_bEffectMuted = static_cast<std::uint8_t>(c.muted);
    app.m_nEffectPattern = c.pattern;
    EXPECT_EQ(app.PlayEffectSound(c.index, 0, 0), 0);
    if (c.index == 2) plat::test::AdvanceTimers(500);  // the loop stays silent too
  }
  app.m_bEffectOn = 0;
  EXPECT_EQ(app.StopEffectSound(0), 0);
  EXPECT_TRUE(plat::test::PlayedSounds().empty());
  EXPECT_EQ(app.GetLoopSound(0), 4);  // the channel keeps its sound
}

TEST_F(EffectSounds, LoopChannelsFollowTheTimer) {
  EXPECT_EQ(app.SetLoopSound(2, 0), 0);  // no timer yet
  app.StartEffectTimer();
  EXPECT_EQ(app.SetLoopSound(8, 0), 0);
  EXPECT_EQ(app.SetLoopSound(-2, 0), 0);
  EXPECT_EQ(app.GetLoopSound(0), -1);
  // Without a looped sound the timer has nothing to do and does not tick.
  EXPECT_EQ(plat::test::AdvanceTimers(2000), 0);

  // Channel 0 loops within 500 ms.
  EXPECT_EQ(app.SetLoopSound(2, 0), 1);
  plat::test::AdvanceTimers(500);
  EXPECT_EQ(PlayedIds(), std::vector<int>{2344});
  EXPECT_EQ(plat::test::PlayedSounds()[0].flags & plat::SND_LOOP, plat::SND_LOOP);
  EXPECT_EQ(app.m_bLoopPlaying, 1);

  // Channel 1 takes over only when the output falls silent.
  EXPECT_EQ(app.SetLoopSound(3, 1), 1);
  plat::test::AdvanceTimers(1000);
  EXPECT_EQ(PlayedIds().size(), 1u);
  EXPECT_EQ(app.StopEffectSound(0), 1);
  plat::test::AdvanceTimers(500);
  EXPECT_EQ(PlayedIds().back(), 2346);

  // A single sound cuts the loop; the loop comes back at the next tick after it.
  plat::test::ClearPlayedSounds();
  EXPECT_EQ(app.PlayEffectSound(7, 0, 0), 1);
  EXPECT_EQ(app.m_bLoopPlaying, 0);
  plat::test::AdvanceTimers(500);
  EXPECT_EQ(PlayedIds(), (std::vector<int>{2340, 2346}));

  // Clearing channel 1 stops its loop; channel 0 plays at the next tick.
  plat::test::ClearPlayedSounds();
  EXPECT_EQ(app.SetLoopSound(-1, 1), 1);
  EXPECT_FALSE(plat::IsSoundPlaying());
  EXPECT_EQ(app.GetLoopSound(1), -1);
  plat::test::AdvanceTimers(500);
  EXPECT_EQ(PlayedIds(), std::vector<int>{2344});
  EXPECT_EQ(app.SetLoopSound(-1, 0), 1);
  EXPECT_EQ(plat::test::AdvanceTimers(1000), 0);
  EXPECT_EQ(PlayedIds().size(), 1u);

  // The end of the program kills the timer and stops a looping sound.
  EXPECT_EQ(app.SetLoopSound(2, 0), 1);
  plat::test::AdvanceTimers(500);
  ASSERT_TRUE(plat::IsSoundPlaying());
  app.KillEffectTimer();
  EXPECT_FALSE(plat::IsSoundPlaying());
  EXPECT_EQ(plat::test::AdvanceTimers(1000), 0);
}

}  // namespace
