// The check that keeps the program's private messages one number each.
#include "link/program_messages.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace {
using appmsg::MessageName;
using appmsg::NumbersAreUnique;

constexpr plat::UINT kNoShares[1][2] = {{0, 0}};  // a pair that matches no number

constexpr MessageName kDistinct[] = {{0x8000, "a"}, {0x8001, "b"}, {0x8002, "c"}};
constexpr MessageName kTwoOnOne[] = {{0x8000, "a"}, {0x8001, "b"}, {0x8001, "c"}};
constexpr MessageName kThreeOnOne[] = {{0x8001, "a"}, {0x8001, "b"}, {0x8001, "c"}};
constexpr MessageName kBelowApp[] = {{0x7FFF, "a"}, {0x8001, "b"}};
constexpr plat::UINT kShare8001[][2] = {{0x8001, 0x8001}};
constexpr plat::UINT kShareMismatched[][2] = {{0x8001, 0x8002}};

// The check itself, on small tables: a listed share passes, an unlisted one,
// three on a number, a number below WM_APP, and a listed share that is no
// longer (or never was) a pair do not.
static_assert(NumbersAreUnique(kDistinct, kShare8001) == false, "a listed share must still be a pair");
static_assert(NumbersAreUnique(kTwoOnOne, kShare8001));
static_assert(!NumbersAreUnique(kThreeOnOne, kShare8001));
static_assert(!NumbersAreUnique(kBelowApp, kShare8001));
static_assert(!NumbersAreUnique(kTwoOnOne, kShareMismatched));

TEST(ProgramMessages, AnUnlistedShareIsRefused) {
  EXPECT_FALSE(NumbersAreUnique(kTwoOnOne, kNoShares));
  EXPECT_TRUE(NumbersAreUnique(kTwoOnOne, kShare8001));
}

TEST(ProgramMessages, EveryMessageHasItsOwnName) {
  std::set<std::string> names;
  for (const auto& m : appmsg::kAllMessages) {
    EXPECT_TRUE(names.insert(m.name).second) << m.name << " listed twice";
  }
  EXPECT_TRUE(NumbersAreUnique(appmsg::kAllMessages, appmsg::kSharedNumbers));
  EXPECT_EQ(appmsg::kDeviceReport, plat::WM_APP);
}
}  // namespace
