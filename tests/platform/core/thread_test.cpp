/*
 * Checks worker threads: the start handshake, the stop flag, joining, and waits that keep a pump
 * turning meanwhile. Events set by the tests hold most workers in place, so the results do not
 * hang on how fast a thread runs, and the long timeouts pass on a fake clock that advances by
 * itself. The pump hook belongs to the thread that installs it, here the test's own.
 */
#include "platform/core/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/core/clock.h"
#include "platform/core/pump.h"

namespace {

// Takes the hook out even when a failed assertion leaves the test early. The hooks refer to
// locals, so those must be declared before the scope object and thus outlive it.
class PumpHookScope {
 public:
  explicit PumpHookScope(plat::PumpHook hook) { plat::SetPumpHook(std::move(hook)); }
  ~PumpHookScope() { plat::SetPumpHook(nullptr); }
};

TEST(Threads, StartHandshakeConfirmedAndStopFlag) {
  plat::Thread t;
  std::atomic<int> rounds{0};
  ASSERT_TRUE(t.StartConfirmed("Comm Thead Start", [&](plat::Thread& self) {
    self.SignalStarted();
    // The body runs once before the flag is looked at, so `rounds` is above zero even if the stop
    // comes at once.
    do {
      ++rounds;
      plat::Sleep(1);
    } while (!self.StopRequested());
    // This is why StopRequested is false again after the join.
    self.ClearStop();
  }, 5000));
  EXPECT_TRUE(t.IsRunning());
  EXPECT_TRUE(plat::OpenEvent("Comm Thead Start"));
  t.RequestStop();
  EXPECT_TRUE(t.Join());
  EXPECT_FALSE(t.IsRunning());
  EXPECT_FALSE(t.StopRequested());
  EXPECT_GT(rounds.load(), 0);
}

TEST(Threads, HandshakeTimesOutOnTheClockWhenTheThreadNeverConfirms) {
  plat::FakeClock clock;
  plat::ScopedClock use(clock);
  clock.SetAutoAdvance(true);
  plat::Thread t;
  auto release = plat::CreateEvent(true, false);
  uint32_t start = plat::GetTickCount();
  EXPECT_FALSE(t.StartConfirmed("Read USB Thead Start", [&](plat::Thread&) {
    plat::WaitForSingleObject(*release, plat::kInfinite);
  }, 5000));
  // Only the starter's timed wait moves the clock; the worker's endless one adds nothing to the
  // 5000.
  EXPECT_EQ(plat::GetTickCount() - start, 5000u);
  EXPECT_TRUE(t.IsRunning());  // still running: the owner stops it
  release->Set();
  EXPECT_TRUE(t.Join());
}

TEST(Threads, JoinPumpingTurnsThePumpUntilTheThreadEnds) {
  std::atomic<int> turns{0};
  auto pumped = plat::CreateEvent(true, false);
  PumpHookScope hook([&](std::chrono::milliseconds) {
    if (++turns == 3) pumped->Set();
    return true;
  });
  plat::Thread t;
  // The worker ends only after the pump turned: a join that does not pump
  // would wait for ever.
  ASSERT_TRUE(t.Start([&](plat::Thread&) { plat::WaitForSingleObject(*pumped, plat::kInfinite); }));
  EXPECT_TRUE(t.JoinPumping());
  EXPECT_GE(turns.load(), 3);
  EXPECT_FALSE(t.Joinable());
}

TEST(Threads, JoinPumpingTimesOutOnTheFakeClock) {
  plat::FakeClock clock;
  plat::ScopedClock use(clock);
  clock.SetAutoAdvance(true);
  int turns = 0;
  PumpHookScope hook([&](std::chrono::milliseconds) { ++turns; return true; });
  auto release = plat::CreateEvent(true, false);
  plat::Thread t;
  ASSERT_TRUE(t.Start([&](plat::Thread&) { plat::WaitForSingleObject(*release, plat::kInfinite); }));
  // Two minutes pass on the fake clock only. The worker is still blocked afterwards, so it has to
  // be released before the last join.
  EXPECT_FALSE(t.JoinPumping(120000));
  EXPECT_GT(turns, 0);
  release->Set();
  plat::SetPumpHook(nullptr);
  EXPECT_TRUE(t.Join());
}

TEST(Threads, WaitPumpingOffThePumpThreadIsAPlainWait) {
  int turns = 0;
  PumpHookScope hook([&](std::chrono::milliseconds) { ++turns; return true; });
  auto ev = plat::CreateEvent(true, false);
  std::thread([&] {
    EXPECT_EQ(plat::WaitPumping(*ev, 5), plat::WaitResult::Timeout);
  }).join();
  // The hook was installed by the test's thread, so a wait on another thread must not turn it.
  EXPECT_EQ(turns, 0);
}

TEST(Threads, WaitPumpingDoesNotSpinWhenThePumpHasStopped) {
  std::atomic<int> turns{0};
  // A quitting pump returns at once; the wait must still reach its object.
  PumpHookScope hook([&](std::chrono::milliseconds) { ++turns; return false; });
  auto ev = plat::CreateEvent(true, false);
  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ev->Set();
  });
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(plat::WaitPumping(*ev, 30000), plat::WaitResult::Signaled);
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
  setter.join();
  // About one turn per 10 ms slice, however long a busy machine took to set
  // the event; a spinning wait would turn thousands of times.
  EXPECT_LE(turns.load(), waited.count() / 10 + 5) << "in " << waited.count() << " ms";
}

TEST(Threads, StartRefusedWhileRunningAndDestructorJoins) {
  auto release = plat::CreateEvent(true, false);
  std::atomic<bool> ended{false};
  {
    plat::Thread t;
    ASSERT_TRUE(t.Start([&](plat::Thread& self) {
      while (!self.StopRequested()) plat::WaitForSingleObject(*release, 1);
      ended = true;
    }, plat::ThreadPriority::Highest));  // best effort, never a failure
    EXPECT_FALSE(t.Start([](plat::Thread&) {}));
  }
  // `release` is never set, so the worker can leave its loop only through a stop request. It comes
  // from the destructor, which also waits, or `ended` might still be false here.
  EXPECT_TRUE(ended.load());
}

}  // namespace
