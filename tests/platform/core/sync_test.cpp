/*
 * Checks waits on events, mutexes and semaphores, alone or several at once, and the sharing of
 * objects by name. The fake clock tests install their clock first, then either move it by hand
 * once a waiter has blocked or let timed waits move it, so that long timeouts cost no real time.
 * Where ownership or waking is at stake, a second thread plays the other side.
 */
#include "platform/core/sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/core/clock.h"

namespace {

using plat::WaitResult;

TEST(FakeClockWaits, TimeOutOnlyWhenTheClockPassesTheDeadline) {
  plat::FakeClock clock;
  plat::ScopedClock use(clock);
  auto ev = plat::CreateEvent(true, false);
  std::atomic<int> result{-1};
  std::thread waiter([&] { result = static_cast<int>(plat::WaitForSingleObject(*ev, 5000)); });
  // The clock may move only after the waiter has blocked. Had it moved earlier, the waiter would
  // count its 5000 ms from the later time and the two steps below would not reach its deadline.
  ASSERT_TRUE(clock.AwaitBlockedWaits(1));
  clock.Advance(4999);
  // Still blocked: a blocked waiter does not return before its deadline.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(result.load(), -1);
  clock.Advance(1);
  waiter.join();
  EXPECT_EQ(result.load(), static_cast<int>(WaitResult::Timeout));
  // The fake clock starts at 1000000, and 4999 + 1 brings it exactly to the deadline.
  EXPECT_EQ(plat::GetTickCount64(), 1000000u + 5000u);
}

TEST(FakeClockWaits, AutoAdvanceRunsTimeOutsWithoutWaiting) {
  plat::FakeClock clock;
  plat::ScopedClock use(clock);
  clock.SetAutoAdvance(true);
  uint32_t start = plat::GetTickCount();
  // Another thread holds the link's send mutex; waits without a deadline
  // (its own, and ours for `taken`) do not move the clock.
  auto taken = plat::CreateEvent(true, false);
  auto release = plat::CreateEvent(true, false);
  std::thread holder([&] {
    auto m = plat::CreateMutex(true, "Send Mutex");
    taken->Set();
    plat::WaitForSingleObject(*release, plat::kInfinite);
    m->Release();
  });
  // Once this returns, the mutex exists and the holder owns it, so opening it by name below cannot
  // come too early.
  ASSERT_EQ(plat::WaitForSingleObject(*taken, plat::kInfinite), WaitResult::Signaled);
  EXPECT_EQ(plat::GetTickCount(), start);
  auto sendMutex = plat::OpenMutex("Send Mutex");
  ASSERT_TRUE(sendMutex);
  for (uint32_t timeout : {5000u, 10000u, 20000u}) {
    uint32_t before = plat::GetTickCount();
    EXPECT_EQ(plat::WaitForSingleObject(*sendMutex, timeout), WaitResult::Timeout);
    EXPECT_EQ(plat::GetTickCount() - before, timeout);
  }
  plat::Sleep(250);
  // The three timeouts and the sleep add up: 5000 + 10000 + 20000 + 250 = 35250.
  EXPECT_EQ(plat::GetTickCount() - start, 35250u);
  release->Set();
  holder.join();
  // The holder's own handle is gone by now; the one opened here keeps the mutex in being.
  EXPECT_EQ(plat::WaitForSingleObject(*sendMutex, 5000), WaitResult::Signaled);
  EXPECT_TRUE(sendMutex->Release());
}

TEST(FakeClockWaits, SignalWakesWaiterBeforeItsDeadline) {
  plat::FakeClock clock;
  plat::ScopedClock use(clock);
  auto ev = plat::CreateEvent(false, false);
  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ev->Set();
  });
  EXPECT_EQ(plat::WaitForSingleObject(*ev, plat::kInfinite), WaitResult::Signaled);
  setter.join();
  // The setter slept in real time, so the fake clock still shows its starting value.
  EXPECT_EQ(clock.NowMs(), 1000000u);
}

TEST(RealClockWaits, ShortTimeOutAndZeroTimeout) {
  auto ev = plat::CreateEvent(true, false);
  EXPECT_EQ(plat::WaitForSingleObject(*ev, 0), WaitResult::Timeout);
  EXPECT_EQ(plat::WaitForSingleObject(*ev, 15), WaitResult::Timeout);
  ev->Set();
  EXPECT_EQ(plat::WaitForSingleObject(*ev, 15), WaitResult::Signaled);
}

TEST(Events, ManualStaysSetAutoResetsOnWait) {
  auto manual = plat::CreateEvent(true, true);
  auto autoEv = plat::CreateEvent(false, true);
  EXPECT_EQ(plat::WaitForSingleObject(*manual, 0), WaitResult::Signaled);
  EXPECT_EQ(plat::WaitForSingleObject(*manual, 0), WaitResult::Signaled);
  EXPECT_EQ(plat::WaitForSingleObject(*autoEv, 0), WaitResult::Signaled);
  EXPECT_EQ(plat::WaitForSingleObject(*autoEv, 0), WaitResult::Timeout);
  manual->Reset();
  EXPECT_FALSE(manual->IsSet());
}

TEST(Mutexes, RecursiveOwnershipAndForeignRelease) {
  auto m = plat::CreateMutex(true);
  EXPECT_TRUE(m->IsOwned());
  EXPECT_EQ(plat::WaitForSingleObject(*m, 0), WaitResult::Signaled);  // owner again
  std::thread([&] {
    EXPECT_FALSE(m->Release());  // not the owner
    EXPECT_EQ(plat::WaitForSingleObject(*m, 0), WaitResult::Timeout);
  }).join();
  // The mutex is owned twice, by its creation and by the wait above, so two releases succeed and
  // the third is refused.
  EXPECT_TRUE(m->Release());
  EXPECT_TRUE(m->Release());
  EXPECT_FALSE(m->Release());
  std::thread([&] {
    plat::MutexLock lock(*m, 0);
    EXPECT_TRUE(lock.Locked());
  }).join();
  // This succeeds at once only because the lock gave the mutex back when it went out of scope in
  // the other thread.
  EXPECT_EQ(plat::WaitForSingleObject(*m, 0), WaitResult::Signaled);
  m->Release();
}

TEST(Semaphores, CountAndMaximum) {
  auto s = plat::CreateSemaphore(2, 3);
  ASSERT_TRUE(s);
  EXPECT_EQ(plat::WaitForSingleObject(*s, 0), WaitResult::Signaled);
  EXPECT_EQ(plat::WaitForSingleObject(*s, 0), WaitResult::Signaled);
  EXPECT_EQ(plat::WaitForSingleObject(*s, 0), WaitResult::Timeout);
  int32_t prev = -1;
  // The count is 0 here, so adding 3 just reaches the maximum; `prev` receives the count from
  // before the release.
  EXPECT_TRUE(s->Release(3, &prev));
  EXPECT_EQ(prev, 0);
  EXPECT_FALSE(s->Release(1));  // would pass the maximum
  // A refused release adds nothing, not even the part that would fit.
  EXPECT_EQ(s->Count(), 3);
  EXPECT_FALSE(plat::CreateSemaphore(4, 3));
}

TEST(WaitForAnyTest, LowestSignalledIndexAndTimeout) {
  auto sem = plat::CreateSemaphore(0, 4);
  auto abort = plat::CreateEvent(true, false);
  EXPECT_EQ(plat::WaitForAny({sem.get(), abort.get()}, 0), -1);
  abort->Set();
  sem->Release(1);
  // Both are signalled and the lower index wins. That wait uses up the semaphore's single count,
  // so the next one finds only the event, which stays set because it is a manual one.
  EXPECT_EQ(plat::WaitForAny({sem.get(), abort.get()}, 100), 0);
  EXPECT_EQ(plat::WaitForAny({sem.get(), abort.get()}, 100), 1);
}

TEST(NamedObjects, CreateOpenExistAndVanishWithLastHandle) {
  bool existed = true;
  auto a = plat::CreateMutex(false, "Tavrel_Error_Showing", &existed);
  ASSERT_TRUE(a);
  EXPECT_FALSE(existed);
  auto b = plat::CreateMutex(true, "Tavrel_Error_Showing", &existed);
  EXPECT_TRUE(existed);
  EXPECT_EQ(a.get(), b.get());
  EXPECT_FALSE(a->IsOwned());  // the second create's arguments do not apply
  EXPECT_EQ(plat::OpenMutex("Tavrel_Error_Showing").get(), a.get());
  // One namespace for all kinds: a name in use by a mutex gives no event.
  EXPECT_FALSE(plat::CreateEvent(true, false, "Tavrel_Error_Showing"));
  EXPECT_FALSE(plat::OpenEvent("Tavrel_Error_Showing"));
  // The name lasts as long as some handle does: `b` still keeps it after this, and with `b` gone
  // it can no longer be opened.
  a.reset();
  EXPECT_TRUE(plat::OpenMutex("Tavrel_Error_Showing"));
  b.reset();
  EXPECT_FALSE(plat::OpenMutex("Tavrel_Error_Showing"));
  EXPECT_FALSE(plat::OpenMutex(""));
  // Unnamed objects are private.
  auto u1 = plat::CreateEvent(true, false);
  auto u2 = plat::CreateEvent(true, false, {}, &existed);
  EXPECT_FALSE(existed);
  EXPECT_NE(u1.get(), u2.get());
}

TEST(NamedObjects, SetThroughOneHandleWakesWaiterOnTheOther) {
  auto ev = plat::CreateEvent(false, false, "Read Thead Start");
  std::thread t([] {
    auto same = plat::OpenEvent("Read Thead Start");
    ASSERT_TRUE(same);
    same->Set();
  });
  // It does not matter which side comes first: an event set before the wait starts stays set until
  // a wait takes it.
  EXPECT_EQ(plat::WaitForSingleObject(*ev, 5000), WaitResult::Signaled);
  t.join();
}

}  // namespace
