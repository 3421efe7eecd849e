#include "platform/core/pump.h"

#include <gtest/gtest.h>

#include <thread>

TEST(Pump, TurnsTheInstalledHookOnlyOnItsThread) {
  int turns = 0;
  plat::SetPumpHook([&](std::chrono::milliseconds) { ++turns; return true; });
  EXPECT_TRUE(plat::IsPumpThread());
  plat::PumpOnce(std::chrono::milliseconds(0));
  std::thread([] {
    EXPECT_FALSE(plat::IsPumpThread());
    plat::PumpOnce(std::chrono::milliseconds(1));
  }).join();
  EXPECT_EQ(turns, 1);
  plat::SetPumpHook(nullptr);
  EXPECT_FALSE(plat::IsPumpThread());
}
