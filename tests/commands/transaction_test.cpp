// The request/reply transaction: time-outs and the one resend on the test
// clock, error replies, reports held back and routed after the wait, the
// link dropping and the main unit turning off during a wait, nested
// transactions, and the window messages dispatched while a wait runs.
#include <gtest/gtest.h>
#include <time.h>

#include <atomic>
#include <thread>

#include "link/device_command.h"
#include "platform/core/clock.h"
#include "tests/commands/commands_test_util.h"

using cmdtest::CountOf;
using cmdtest::LogText;
using cmdtest::SimRig;
using cmdtest::TestPump;

namespace {

constexpr const char* kRetryB870 = "## Retry(b8:70)\r\n";
constexpr const char* kTimeoutB870 = "## ERROR : Timeout occured(b8:70)\r\n";
constexpr const char* kErrorLine = "## ERROR : 0x0E or 0x0F(no function or impracticable)\r\n";
constexpr const char* kMdStatusFrame = "040060B00F\r\n";  // MD-A, status request

// The driver with no transport (port 7): every send fails and nothing ever
// answers. The test clock moves on by itself whenever the test thread
// would block, so each time-out passes at once.
class TimeoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(driver.Connect(7), 0);  // the reader thread starts before the clock runs by itself
    clock.SetAutoAdvance(true);
  }
  void TearDown() override {
    clock.SetAutoAdvance(false);
    driver.Disconnect();
  }
  std::uint64_t Now() const { return clock.NowMs(); }

  plat::FakeClock clock;
  plat::ScopedClock scoped{clock};
  CCommDriver driver{1};
};

// Moves a manual test clock on, one millisecond at a time, while any wait on
// it is blocked: the 20 ms pause before each serial write passes, the
// transaction's own time-out only moves when the test says so.
class SleepPasser {
 public:
  explicit SleepPasser(plat::FakeClock& clock)
      : m_thread([this, &clock] {
          while (!m_stop) {
            if (clock.BlockedWaits() > 0) clock.Advance(1);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
          }
        }) {}
  ~SleepPasser() {
    m_stop = true;
    m_thread.join();
  }

 private:
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

}  // namespace

// ---------------------------------------------------------------------------
// Time-outs on the test clock

TEST_F(TimeoutTest, NoReplyResendsOnceThenFailsWithNoResponse) {
  struct Case {
    const char* name;
    std::function<int(CDeviceCommand&)> call;
    std::uint64_t elapsedMin, elapsedMax;
    int retries, frames;
  };
  const std::vector<Case> cases = {
      {"request: one resend after 10 s, -10000 after 20 s",
       [](CDeviceCommand& c) {
         MdStatus st;
         return c.GetMdStatus(&st);
       },
       20002, 20100, 1, 2},
      {"wait without a request: no resend",
       [](CDeviceCommand& c) { return c.WaitReply(0x70); }, 10001, 10050, 0, 0},
      {"raised time-out of the connect step (7000 ms)",
       [](CDeviceCommand& c) {
         c.SetTimeout(7000);
         MdStatus st;
         return c.GetMdStatus(&st);
       },
       14002, 14100, 1, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string logBefore = LogText(driver);
    const std::uint64_t start = Now();
    CDeviceCommand md(0xB0, &driver);
    EXPECT_EQ(k.call(md), lres::kNoResponse);
    const std::uint64_t elapsed = Now() - start;
    EXPECT_GE(elapsed, k.elapsedMin);
    EXPECT_LE(elapsed, k.elapsedMax);
    const std::string log = LogText(driver).substr(logBefore.size());
    EXPECT_EQ(CountOf(log, kRetryB870), k.retries) << log;
    EXPECT_EQ(CountOf(log, kTimeoutB870), 1) << log;
    EXPECT_EQ(CountOf(log, kMdStatusFrame), k.frames) << log;
    // The retry line comes between the two frames, the time-out line last.
    if (k.retries == 1) {
      EXPECT_LT(log.find(kMdStatusFrame), log.find(kRetryB870));
      EXPECT_LT(log.find(kRetryB870), log.rfind(kMdStatusFrame));
    }
    EXPECT_EQ(log.rfind(kTimeoutB870) + std::string(kTimeoutB870).size(), log.size());
  }
  EXPECT_EQ(driver.GetRoutingCounter(), 1);
}

TEST_F(TimeoutTest, MainUnitOffEndsAbortableWaitsOnly) {
  driver.SetEventMask(0x10);
  const std::uint8_t off[] = {3, 0xC8, 0x2F, 0};  // the main unit's report 0x2F
  driver.DispatchReport(off);
  ASSERT_TRUE(driver.IsUnitOff());

  CDeviceCommand md(0xB0, &driver);
  std::uint8_t reply[64];
  std::uint64_t start = Now();
  EXPECT_EQ(md.WaitReplyInto(0x70, reply), lres::kCancelled);
  MdStatus st;
  EXPECT_EQ(md.GetMdStatus(&st), lres::kCancelled);
  EXPECT_EQ(Now() - start, 0u);
  // WaitReply is not abortable: it waits its full time.
  EXPECT_EQ(md.WaitReply(0x70), lres::kNoResponse);
  EXPECT_GE(Now() - start, 10001u);
}

TEST_F(TimeoutTest, LinkDownBeforeTheWaitIsACommunicationError) {
  driver.Disconnect();
  CDeviceCommand md(0xB0, &driver);
  const std::uint64_t start = Now();
  MdStatus st;
  EXPECT_EQ(md.GetMdStatus(&st), lres::kCommError);
  EXPECT_EQ(md.WaitReply(0x70), lres::kCommError);
  EXPECT_EQ(Now() - start, 0u);
  EXPECT_EQ(driver.GetRoutingCounter(), 1);
}

// ---------------------------------------------------------------------------
// Against the simulated stereo

TEST(TransactionSim, AnswerAfterTheResendStillSucceeds) {
  plat::FakeClock clock;
  plat::ScopedClock scoped(clock);
  SleepPasser passer(clock);
  TestPump pump;
  SimRig rig(sim::Profile::Named("k704vt"));
  ASSERT_TRUE(rig.connected);
  rig.stereo.InjectFault(sim::Fault::NoAnswer(0xB0, 0x0F, 1));  // the first request goes unanswered

  const std::size_t handled = rig.stereo.FramesHandled();
  bool jumped = false;
  pump.SetTurnScript([&] {
    // Once the unit has ignored the request, ten seconds pass.
    if (!jumped && rig.stereo.FramesHandled() > handled) {
      jumped = true;
      clock.Advance(cmdtx::kReplyTimeoutMs + 1);
    }
  });
  CDeviceCommand md(0xB0, &rig.driver);
  MdStatus st;
  EXPECT_EQ(md.GetMdStatus(&st), 0);
  EXPECT_EQ(st.s[1], rig.stereo.Md(0).play_state);
  EXPECT_EQ(rig.stereo.FramesHandled(), handled + 2);  // the request came twice
  const std::string log = LogText(rig.driver);
  EXPECT_EQ(CountOf(log, kRetryB870), 1) << log;
  EXPECT_EQ(CountOf(log, kMdStatusFrame), 2) << log;
  EXPECT_EQ(CountOf(log, kTimeoutB870), 0) << log;
}

TEST(TransactionSim, ErrorReplyNamingTheRequestIsCannotExecute) {
  SimRig rig(sim::Profile::Named("k704vt"));
  ASSERT_TRUE(rig.connected);
  struct Case {
    const char* name;
    int unit;
    std::function<void(sim::Stereo&)> fault;
    std::function<int(CDeviceCommand&)> call;
  };
  const std::vector<Case> cases = {
      {"0x0F from the unit", 0xB0, [](sim::Stereo& s) { s.InjectFault(sim::Fault::Error(0xB0, 0x0F, 0x0F)); },
       [](CDeviceCommand& c) {
         MdStatus st;
         return c.GetMdStatus(&st);
       }},
      {"0x0E from the unit", 0xC1, [](sim::Stereo& s) { s.InjectFault(sim::Fault::Error(0xC1, 0x4A, 0x0E)); },
       [](CDeviceCommand& c) {
         TunerStation p{0, 1, 0, 0, 0};
         return c.ReadPreset(&p);
       }},
      {"a request the unit does not have", 0x90, [](sim::Stereo&) {},
       [](CDeviceCommand& c) {
         ItemRecord r;
         return c.ReadItemRecord(1, 1, &r);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    k.fault(rig.stereo);
    const std::size_t before = LogText(rig.driver).size();
    CDeviceCommand cmd(k.unit, &rig.driver);
    EXPECT_EQ(k.call(cmd), lres::kCannotExecute);
    EXPECT_EQ(CountOf(LogText(rig.driver).substr(before), kErrorLine), 1);
  }
  EXPECT_EQ(rig.driver.GetRoutingCounter(), 1);
}

TEST(TransactionSim, ReportsOfOtherUnitsGoAtOnceThoseOfTheUnitAfterTheReplyInOrder) {
  TestPump pump;
  SimRig rig(sim::Profile::Named("k704vt"));
  ASSERT_TRUE(rig.connected);
  rig.EnableReports();
  CDeviceCommand cd(0x90, &rig.driver);
  ASSERT_TRUE(rig.stereo.Sync());
  rig.events.Clear();
  rig.stereo.InjectFault(sim::Fault::Late(0x90, 0x0E, 1000));  // the reply waits for the test

  const std::size_t handled = rig.stereo.FramesHandled();
  int step = 0;
  bool cdReportEarly = false;
  pump.SetTurnScript([&] {
    switch (step) {
      case 0:  // a request the changer does not have: its 0x0F names 0xE4, not the request waited for
        cd.SendE4();
        step = 1;
        break;
      case 1:
        if (rig.stereo.FramesHandled() >= handled + 2) {
          rig.stereo.InjectFault(sim::Fault::Burst(1, 0x90));
          rig.stereo.InjectFault(sim::Fault::Burst(1, 0xB0));
          step = 2;
        }
        break;
      case 2:
        if (rig.events.Has(0xB870)) {  // MD-A's report was routed during the wait
          for (unsigned code : rig.events.Codes()) cdReportEarly |= (code >> 8) == 0x98;
          rig.stereo.Advance(1000);  // now the changer answers
          step = 3;
        }
        break;
      default: break;
    }
  });
  TocEntry toc;
  ASSERT_EQ(cd.GetTocEntry(2, &toc), 0);
  EXPECT_EQ(step, 3);
  EXPECT_FALSE(cdReportEarly);
  EXPECT_EQ(toc.disc, 2);
  // MD-A's status first (at once), then the changer's error report and its
  // status (held back), in the order they came.
  ASSERT_EQ(rig.events.Codes(), (std::vector<unsigned>{0xB870, 0x980F, 0x9870}));
  EXPECT_EQ(rig.events.All()[1].lParam, 0xE4);
  EXPECT_EQ(rig.driver.GetRoutingCounter(), 1);
}

TEST(TransactionSim, LinkDroppingOrUnitTurningOffEndsTheWait) {
  struct Case {
    const char* name;
    std::function<void(SimRig&)> during;
    int rc;
  };
  const std::vector<Case> cases = {
      {"link drops: -10004", [](SimRig& r) { r.driver.Disconnect(); }, lres::kCommError},
      {"main unit turns off: -10005", [](SimRig& r) { r.stereo.InjectFault(sim::Fault::UnitOff()); },
       lres::kCancelled},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TestPump pump;
    SimRig rig(sim::Profile::Named("k704vt"));
    ASSERT_TRUE(rig.connected);
    rig.EnableReports();
    rig.stereo.InjectFault(sim::Fault::Late(0xB0, 0x0F, 1000));  // never released
    bool done = false;
    pump.SetTurnScript([&] {
      if (!done) {
        done = true;
        k.during(rig);
      }
    });
    CDeviceCommand md(0xB0, &rig.driver);
    MdStatus st;
    EXPECT_EQ(md.GetMdStatus(&st), k.rc);
    EXPECT_EQ(st.disc, 0);  // the record stays cleared
    EXPECT_EQ(rig.driver.GetRoutingCounter(), 1);
  }
}

// A handler that runs inside a wait starts its own transaction; the reply
// the outer one waits for arrives while the inner one waits. It is kept for
// the outer transaction: no time-out, no resend (a resent edit would act on
// a disc that the first one already changed).
TEST(TransactionSim, NestedTransactionLeavesTheOuterReplyToIt) {
  struct Case {
    const char* name;
    int innerUnit;
    std::uint8_t innerOpcode;
    std::function<int(CDeviceCommand&)> inner;
  };
  const std::vector<Case> cases = {
      {"inner on the CD changer", 0x90, 0x0F,
       [](CDeviceCommand& c) {
         ChangerStatus st;
         return c.GetChangerStatus(&st);
       }},
      {"inner on the same MD deck", 0xB0, 0x0E,
       [](CDeviceCommand& c) {
         MdTocEntry toc;
         return c.GetMdTocEntry(1, &toc);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TestPump pump;
    SimRig rig(sim::Profile::Named("k704vt"));
    ASSERT_TRUE(rig.connected);
    rig.stereo.InjectFault(sim::Fault::Late(static_cast<std::uint8_t>(k.innerUnit), k.innerOpcode, 1000));
    const std::size_t handled = rig.stereo.FramesHandled();
    pump.SetTurnScript([&] {
      // Both requests are in: the outer reply is out, the inner one is held.
      if (rig.stereo.FramesHandled() >= handled + 2) rig.stereo.Advance(1000);
    });
    int innerRc = 1;
    pump.Post([&] {
      CDeviceCommand inner(k.innerUnit, &rig.driver);
      innerRc = k.inner(inner);
    });

    CDeviceCommand md(0xB0, &rig.driver);
    md.SetTimeout(5000);  // bounds a failing run; a kept reply never waits for it
    MdStatus st;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(md.GetMdStatus(&st), 0);
    EXPECT_EQ(innerRc, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4000));
    EXPECT_EQ(st.disc, 1);
    const std::string log = LogText(rig.driver);
    EXPECT_EQ(CountOf(log, kMdStatusFrame), 1) << log;  // sent once, never resent
    EXPECT_EQ(CountOf(log, "## Retry"), 0) << log;
    EXPECT_EQ(rig.driver.GetRoutingCounter(), 1);
  }
}

// Two transactions wait for the same reply, one inside the other, and a
// third runs inside both while both replies arrive: each of the two takes
// one, and neither times out or sends its request again.
TEST(TransactionSim, TwoNestedWaitsForTheSameReplyTakeOneEach) {
  TestPump pump;
  SimRig rig(sim::Profile::Named("k704vt"));
  ASSERT_TRUE(rig.connected);
  rig.stereo.InjectFault(sim::Fault::Late(0xB0, 0x0F, 1000, 2));
  rig.stereo.InjectFault(sim::Fault::Late(0x90, 0x0F, 1000));
  const std::size_t handled = rig.stereo.FramesHandled();
  pump.SetTurnScript([&] {
    // All three requests are in: their replies come together.
    if (rig.stereo.FramesHandled() >= handled + 3) rig.stereo.Advance(1000);
  });
  int middleRc = 1;
  int innerRc = 1;
  pump.Post([&] {
    pump.Post([&] {
      CDeviceCommand inner(0x90, &rig.driver);
      ChangerStatus st;
      innerRc = inner.GetChangerStatus(&st);
    });
    CDeviceCommand middle(0xB0, &rig.driver);
    middle.SetTimeout(5000);
    MdStatus st;
    middleRc = middle.GetMdStatus(&st);
  });

  CDeviceCommand md(0xB0, &rig.driver);
  md.SetTimeout(5000);  // bounds a failing run
  MdStatus st;
  EXPECT_EQ(md.GetMdStatus(&st), 0);
  EXPECT_EQ(middleRc, 0);
  EXPECT_EQ(innerRc, 0);
  EXPECT_EQ(st.disc, 1);
  const std::string log = LogText(rig.driver);
  EXPECT_EQ(CountOf(log, kMdStatusFrame), 2) << log;  // one each, never resent
  EXPECT_EQ(CountOf(log, "## Retry"), 0) << log;
  EXPECT_EQ(rig.driver.GetRoutingCounter(), 1);
}

TEST(TransactionSim, WaitDispatchesWindowMessagesOnePerTurn) {
  TestPump pump;
  SimRig rig(sim::Profile::Named("k704vt"));
  ASSERT_TRUE(rig.connected);
  rig.stereo.InjectFault(sim::Fault::Late(0xC0, 0x0F, 1000));
  std::vector<int> ran;
  for (int i = 0; i < 3; ++i) pump.Post([&ran, i] { ran.push_back(i); });
  pump.SetTurnScript([&] {
    if (pump.Pending() == 0) rig.stereo.Advance(1000);  // the reply comes once the windows had their turns
  });
  CDeviceCommand main(0xC0, &rig.driver);
  int function = -1;
  EXPECT_EQ(main.GetCurrentFunction(&function), 0);
  EXPECT_EQ(function, 0);  // CD
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(pump.MostInOneTurn(), 1);
  EXPECT_GE(pump.Turns(), 3);
}

// While nothing arrives the wait sleeps: a reply held back for 300 ms costs
// the waiting thread a small part of that time, with and without windows.
TEST(TransactionSim, WaitSleepsWhileNothingArrives) {
  for (bool withPump : {false, true}) {
    SCOPED_TRACE(withPump ? "with a message pump" : "without a message pump");
    std::unique_ptr<TestPump> pump;
    if (withPump) pump = std::make_unique<TestPump>();
    SimRig rig(sim::Profile::Named("k704vt"));
    ASSERT_TRUE(rig.connected);
    rig.stereo.InjectFault(sim::Fault::Late(0xC0, 0x0F, 1000));
    std::thread releaser([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      rig.stereo.Advance(1000);
    });
    CDeviceCommand main(0xC0, &rig.driver);
    std::uint8_t word[4];
    const double cpu0 = ThreadCpuMs();
    const auto wall0 = std::chrono::steady_clock::now();
    EXPECT_EQ(main.GetStatusWord(word), 0);
    const double cpu = ThreadCpuMs() - cpu0;
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count();
    releaser.join();
    EXPECT_GE(wall, 250.0);
    EXPECT_LT(cpu, wall * 0.5) << "cpu " << cpu << " ms of " << wall << " ms";
  }
}
