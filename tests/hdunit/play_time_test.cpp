/*
 * Checks the conversions between counts of 0.02322-second units and clock figures, in both
 * directions. Two tables feed CPlayTime and UnitsToTime row by row, each row traced by name, with
 * values sitting on either side of a rounding step or limit; SecondsToUnits is checked with single
 * calls.
 */
#include "hdunit/play_time.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct PlayTimeCase {
  const char* name;
  std::int32_t count;
  std::uint32_t whole, minutes, secOfMinute, secOfHour;
};

const PlayTimeCase kPlayTimes[] = {
    {"zero", 0, 0, 0, 0, 0},
    {"just under one second", 43, 0, 0, 0, 0},
    {"one minute", 2584, 60, 1, 0, 60},
    {"minutes beyond the hour", 200001, 4644, 77, 24, 1044},
    {"negative count reads as zero", -100, 0, 0, 0, 0},
};

TEST(PlayTime, CountToFigures) {
  for (const auto& c : kPlayTimes) {
    SCOPED_TRACE(c.name);
    const CPlayTime t(c.count);
    EXPECT_EQ(t.m_nCount, c.count);
    // The double keeps the sign: -100 gives -2.322 here, while the whole-second figures below read
    // 0.
    EXPECT_DOUBLE_EQ(t.m_dSeconds, c.count * 0.02322);
    EXPECT_EQ(t.m_nWholeSeconds, c.whole);
    EXPECT_EQ(t.m_nMinutes, c.minutes);
    EXPECT_EQ(t.m_nSecOfMinute, c.secOfMinute);
    EXPECT_EQ(t.m_nSecOfHour, c.secOfHour);
  }
  const CPlayTime none;
  EXPECT_EQ(none.m_nCount, 0);
  EXPECT_EQ(none.m_dSeconds, 0.0);
}

struct UnitsCase {
  const char* name;
  std::uint32_t units;
  HdTime time;
  int result;
};

const UnitsCase kUnits[] = {
    {"43 units stay below a second", 43, {43, 0, 0, 0}, 0},
    {"44 units are one second", 44, {0, 1, 0, 0}, 0},
    {"last time under the limit", 2583979, {42, 59, 39, 16}, 0},
    {"60,000 seconds", 2583980, {0, 0, 40, 16}, 1},
    {"no 32-bit overflow in the product", 4000000000U, {0, 0, 0, 0}, 1},
};

TEST(PlayTime, UnitsToTime) {
  for (const auto& c : kUnits) {
    SCOPED_TRACE(c.name);
    HdTime t;
    EXPECT_EQ(hdtime::UnitsToTime(c.units, &t), c.result);
    // The product, 9,288,000,000,000, needs 64 bits. This row's time fields are only fillers, so
    // hours alone is compared.
    if (c.units == 4000000000U) {
      // 4e9 x 2322 / 100000 = 92,880,000 s.
      EXPECT_EQ(t.hours, 92880000 / 3600);
      continue;
    }
    EXPECT_EQ(t.remainder, c.time.remainder);
    EXPECT_EQ(t.second, c.time.second);
    EXPECT_EQ(t.minute, c.time.minute);
    EXPECT_EQ(t.hours, c.time.hours);
  }
}

TEST(PlayTime, SecondsToUnits) {
  std::uint32_t out = 0;
  // 60 x 100000 / 2322 is 2583.98, cut to 2583, so converting back gives just under 60 seconds.
  EXPECT_EQ(hdtime::SecondsToUnits(60, &out), 2583U);
  EXPECT_EQ(out, 2583U);
  EXPECT_EQ(hdtime::SecondsToUnits(0, nullptr), 0U);
  EXPECT_EQ(hdtime::SecondsToUnits(1, nullptr), 43U);
}

}  // namespace
