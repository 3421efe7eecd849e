// Window and thread timers, on the test clock and on real time.
#include <gtest/gtest.h>

#include "platform/core/clock.h"
#include "tests/platform/ui/ui_env.h"

using namespace plat;
using namespace std::chrono_literals;
using uitest::ManualTimers;
using uitest::Probe;

// Checks when window and thread timers fire, in what order, and that killing them stops them.
// Except for one test on real time, each test holds a ManualTimers, so time passes only through
// test::AdvanceTimers and exact counts can be expected. Window timers are seen as WM_TIMER records
// in a Probe, thread timers through a counting callback.
TEST(Timers, SettingTheSameIdAgainRestartsIt) {
  ManualTimers manual;
  Probe w;
  ASSERT_TRUE(w.Popup(0, 0, 10, 10, false));
  const UINT_PTR id = 5000;
  EXPECT_EQ(SetTimer(&w, id, 100), id);
  test::AdvanceTimers(60);
  EXPECT_EQ(SetTimer(&w, id, 100), id);  // restarts: due 100 ms from now
  // Now 120 ms after the first call, so a timer that had kept its first due time would already
  // have fired.
  test::AdvanceTimers(60);
  EXPECT_EQ(w.Count(WM_TIMER), 0);
  test::AdvanceTimers(40);
  ASSERT_EQ(w.Count(WM_TIMER), 1);
  EXPECT_EQ(w.Last(WM_TIMER)->wp, id);
  // Fires at 100 and 200 of these 250 ms, which makes 1 + 2 = 3.
  test::AdvanceTimers(250);  // repeats every 100 ms
  EXPECT_EQ(w.Count(WM_TIMER), 3);
  EXPECT_TRUE(KillTimer(&w, id));
  EXPECT_FALSE(KillTimer(&w, id));
  test::AdvanceTimers(500);
  EXPECT_EQ(w.Count(WM_TIMER), 3);
}

TEST(Timers, TimersFireInTimeOrderWithPointerSizedIdsAndMoveTheFakeClock) {
  ManualTimers manual;
  FakeClock clock(5000);
  ScopedClock scoped(clock);
  Probe w;
  std::vector<std::pair<UINT_PTR, std::uint32_t>> fired;
  w.hook = [&](UINT msg, WPARAM wp, LPARAM, LRESULT*) {
    if (msg == WM_TIMER) fired.emplace_back(wp, GetTickCount());
    return false;
  };
  ASSERT_TRUE(w.Popup(0, 0, 10, 10, false));
  const UINT_PTR big = static_cast<UINT_PTR>(0x7FFF0000) * 4 + 3;  // wider than 32 bits on 64-bit
  SetTimer(&w, big, 300);
  SetTimer(&w, 201, 500);
  SetTimer(&w, 15, 200);
  EXPECT_EQ(test::TimerInterval(&w, 201), 500u);
  EXPECT_EQ(test::AdvanceTimers(600), 6);  // 15@200, big@300, 15@400, 201@500, big@600, 15@600
  // Two timers fall due together at 600, and the order of that tie is left unchecked.
  ASSERT_GE(fired.size(), 4u);
  EXPECT_EQ(fired[0], (std::pair<UINT_PTR, std::uint32_t>{15, 5200}));
  EXPECT_EQ(fired[1], (std::pair<UINT_PTR, std::uint32_t>{big, 5300}));
  EXPECT_EQ(fired[2], (std::pair<UINT_PTR, std::uint32_t>{15, 5400}));
  EXPECT_EQ(fired[3], (std::pair<UINT_PTR, std::uint32_t>{201, 5500}));
  EXPECT_EQ(GetTickCount(), 5600u);
  EXPECT_TRUE(test::FireTimer(&w, 201));
  EXPECT_FALSE(test::FireTimer(&w, 999));
}

TEST(Timers, ThreadTimerCallsItsCallbackUntilKilled) {
  ManualTimers manual;
  int calls = 0;
  UINT_PTR id = SetThreadTimer(500, [&](UINT_PTR) { ++calls; });
  ASSERT_NE(id, 0u);
  // One short of the third period: it fires at 500 and 1000 only.
  test::AdvanceTimers(1499);
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(KillThreadTimer(id));
  test::AdvanceTimers(1000);
  EXPECT_EQ(calls, 2);
}

TEST(Timers, RealTimersDeliverTimerMessages) {
  Probe w;
  ASSERT_TRUE(w.Popup(0, 0, 10, 10, false));
  SetTimer(&w, 7, 10);
  // Real time may deliver more than two, so this waits for a minimum; 10 s is just the limit.
  EXPECT_TRUE(PumpWaitUntil([&] { return w.Count(WM_TIMER) >= 2; }, 10s));
  KillTimer(&w, 7);
  int seen = 0;
  UINT_PTR id = SetThreadTimer(10, [&](UINT_PTR) { ++seen; });
  EXPECT_TRUE(PumpWaitUntil([&] { return seen >= 1; }, 10s));
  KillThreadTimer(id);
}

TEST(Timers, DestroyedWindowLosesItsTimers) {
  ManualTimers manual;
  auto* w = new Probe;
  ASSERT_TRUE(w->Popup(0, 0, 10, 10, false));
  SetTimer(w, 1, 50);
  // Kept so that the timer can still be looked up by window after the delete.
  HWND h = w;
  delete w;
  EXPECT_EQ(test::AdvanceTimers(200), 0);
  EXPECT_FALSE(test::IsTimerSet(h, 1));
}
