// The play states' facts: every number the units send, sorted as the
// panels, the lamps, the loop sound and the recording checks sort them.
#include "units/play_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

struct SetCase {
  std::string name;
  std::function<bool(PlayState)> test;
  std::vector<int> members;  // the numbers it holds; every other number up to 255 fails it
};

TEST(PlayStateTest, EachFactHoldsExactlyItsStates) {
  const std::vector<SetCase> cases = {
      {"playing", IsPlaying, {17, 25, 26, 32, 33, 48, 49, 50, 51, 52, 54, 64, 65, 66, 81}},
      {"paused", IsPaused, {18, 34, 35, 82}},
      {"recording", IsRecording, {21, 22, 27}},
      {"record or standby", IsRecordOrStandby, {21, 22}},
      {"searching", IsSearching, {32, 33, 34, 35}},
      {"busy", IsBusy, {48, 49, 50, 51}},
      {"stop-like", IsStopLike, {16, 19, 20, 24}},
      {"lamps play", [](PlayState s) { return LampsOf(s) == PlayLamps::kPlay; },
       {17, 21, 32, 33, 48, 49, 52, 54, 64, 65, 66, 81}},
      {"lamps both", [](PlayState s) { return LampsOf(s) == PlayLamps::kPlayAndPause; }, {18, 22, 34, 35, 82}},
      {"class recording", [](PlayState s) { return ClassOf(s) == PlayClass::kRecording; }, {21, 27, 28}},
      {"class record pause", [](PlayState s) { return ClassOf(s) == PlayClass::kRecordPause; }, {22}},
      {"class tray open", [](PlayState s) { return ClassOf(s) == PlayClass::kTrayOpen; }, {19}},
  };
  for (const SetCase& c : cases) {
    for (int n = 0; n <= 255; ++n) {
      const bool member = std::find(c.members.begin(), c.members.end(), n) != c.members.end();
      EXPECT_EQ(c.test(PlayStateFromByte(n)), member) << c.name << ", state " << n;
    }
  }
}

TEST(PlayStateTest, AStateKeepsItsNumberBothWays) {
  for (int n : {0, 16, 22, 53, 82, 99, 200, 255}) {
    EXPECT_EQ(PlayStateByte(PlayStateFromByte(n)), n);
  }
  // A number no row names has no facts.
  EXPECT_EQ(ClassOf(PlayStateFromByte(99)), PlayClass::kOther);
  EXPECT_FALSE(IsStopLike(PlayStateFromByte(99)));
}

}  // namespace
