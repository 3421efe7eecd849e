#include "platform/core/pump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/core/sync.h"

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

// With a wake-up installed, a pumped wait asks the pump to block for its whole
// remaining time, and setting the object it waits on ends that turn.
TEST(Pump, APumpedWaitBlocksInOneTurnUntilItsObjectIsSet) {
  std::mutex m;
  std::condition_variable cv;
  bool woken = false;
  int turns = 0;
  long longest = 0;
  plat::SetPumpHook(
      [&](std::chrono::milliseconds w) {
        ++turns;
        longest = std::max<long>(longest, static_cast<long>(w.count()));
        std::unique_lock<std::mutex> g(m);
        cv.wait_for(g, w, [&] { return woken; });
        woken = false;
        return true;
      },
      [&] {
        {
          std::lock_guard<std::mutex> g(m);
          woken = true;
        }
        cv.notify_all();
      });
  auto event = plat::CreateEvent(false, false);
  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    event->Set();
  });
  const auto t0 = std::chrono::steady_clock::now();
  // Set long before the deadline, however slowly a busy machine runs the
  // setter: the turn ended then, not at the deadline.
  EXPECT_EQ(plat::WaitPumping(*event, 30000), plat::WaitResult::Signaled);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(15000));
  setter.join();
  EXPECT_LE(turns, 2);
  EXPECT_GT(longest, 1000);
  plat::SetPumpHook(nullptr);
}
