// The link watch against the simulated stereo on a pseudo-terminal, each
// fault of the line injected: a hang-up, a silence while the MD plays (for
// good, and a stall shorter than a request's time-outs), a silence at rest,
// and one lost reply. The watch's clock is a fake the test moves a second
// at a time, with the stereo's.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "link/device_command.h"
#include "platform/core/clock.h"
#include "tests/units/units_test_util.h"
#include "units/link_watch.h"

namespace unittest {
namespace {

constexpr std::uint8_t kMdA = 0xB0, kMdPlay = 0x00, kMdStop = 0x01, kMdStatus = 0x0F, kMdReportsOn = 0x25;

// A request of MD-A that waits for its reply (the clock moves by itself
// through its time-outs).
int AskMdStatus(CCommDriver& driver) {
  CDeviceCommand md(kMdA, &driver);
  MdStatus status{};
  return md.GetMdStatus(&status);
}

struct WatchHost : CLinkWatchHost {
  bool ExpectsReports() override { return expects; }
  void OnLinkLost(bool hungUp) override { calls.push_back(hungUp ? "lost: hung up" : "lost: silent"); }
  void OnLinkAnswered() override { calls.push_back("answered"); }
  bool expects = false;
  std::vector<std::string> calls;
};

class LinkWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig = std::make_unique<SimRig>(sim::Profile::Named("k704vt"));
    ASSERT_TRUE(rig->ok);
    // What the stereo puts on the line, and what it received.
    rig->stereo.SetTrace([this](const std::string& line) {
      std::lock_guard<std::mutex> g(traceLock);
      if (line.find(" tx ") != std::string::npos) ++sent;
      if (line.find("dropped on the line") != std::string::npos) ++dropped;
      if (line.find(" rx ") != std::string::npos) received.push_back(line.substr(line.find(" rx ") + 4));
    });
    heardBefore = rig->driver.GetFramesReceived();
    // A wait that would block moves the clock on by itself (the pause
    // before each frame written, a request's time-outs).
    clock.SetAutoAdvance(true);
    scoped = std::make_unique<plat::ScopedClock>(clock);
    watch = std::make_unique<CLinkWatch>(&rig->driver, &host);
  }
  void TearDown() override {
    watch.reset();
    scoped.reset();
    if (rig) rig->stereo.SetTrace(nullptr);
    rig.reset();
  }
  // Seconds pass for the stereo and the watch alike; the watch looks after
  // each, once the frames the stereo put on the line that second arrived
  // (on a loaded machine too), which the link notes at the second's end.
  void Seconds(int n) {
    for (int i = 0; i < n; ++i) {
      clock.Advance(1000);
      rig->stereo.Advance(1000);
      rig->stereo.Sync();
      WaitUntil([&] {
        std::lock_guard<std::mutex> g(traceLock);
        return rig->driver.GetFramesReceived() - heardBefore >= static_cast<std::uint32_t>(sent - dropped);
      });
      rig->Route();
      watch->Tick();
    }
  }
  // Whether the stereo received the frame (upper-case hexadecimal).
  bool Received(const std::string& hex) {
    return WaitUntil([&] {
      std::lock_guard<std::mutex> g(traceLock);
      return std::find(received.begin(), received.end(), hex) != received.end();
    });
  }
  int CountReceived(const std::string& prefix) {
    std::lock_guard<std::mutex> g(traceLock);
    return static_cast<int>(
        std::count_if(received.begin(), received.end(), [&](const std::string& f) { return f.rfind(prefix, 0) == 0; }));
  }
  void PlayMd() {
    const std::uint8_t reportsOn[3] = {2, kMdA, kMdReportsOn};  // as the deck model's start does
    ASSERT_EQ(rig->driver.Send(reportsOn, 3), 0);
    rig->stereo.FrontPanel(kMdA, kMdPlay);
    host.expects = true;
    Seconds(2);
    ASSERT_EQ(rig->stereo.Md(0).play_state, sim::MdDeck::kPlay);
  }

  std::mutex traceLock;
  int sent = 0, dropped = 0;
  std::vector<std::string> received;
  std::uint32_t heardBefore = 0;
  plat::FakeClock clock;
  std::unique_ptr<plat::ScopedClock> scoped;
  std::unique_ptr<SimRig> rig;
  WatchHost host;
  std::unique_ptr<CLinkWatch> watch;
};

TEST_F(LinkWatchTest, AnsweringStereoIsNeitherProbedNorLost) {
  PlayMd();
  Seconds(40);
  host.expects = false;
  Seconds(40);  // at rest the stereo says nothing, and that is no silence
  EXPECT_EQ(watch->GetState(), CLinkWatch::State::kAnswering);
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(CountReceived("05006" "0C0F4"), 0);
}

// The stereo switches itself off (and says so): the program ends, and
// the silence that follows is no lost link.
TEST_F(LinkWatchTest, StereoThatSwitchedOffIsNotWatched) {
  PlayMd();
  rig->stereo.InjectFault(sim::Fault::UnitOff());
  ASSERT_TRUE(WaitUntil([&] { return rig->driver.IsUnitOff(); }));
  Seconds(40);
  EXPECT_EQ(watch->GetState(), CLinkWatch::State::kAnswering);
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(LinkWatchTest, HangUpIsLostAtOnce) {
  rig->stereo.InjectFault(sim::Fault::HangUp());
  ASSERT_TRUE(WaitUntil([&] { return rig->driver.IsTransportLost(); }));
  watch->Tick();
  EXPECT_EQ(watch->GetState(), CLinkWatch::State::kLost);
  EXPECT_EQ(host.calls, std::vector<std::string>{"lost: hung up"});
  Seconds(30);
  EXPECT_EQ(host.calls.size(), 1u);  // told once
}

// While the MD plays it tells its time every second: a stereo that falls
// silent for good is lost once a request's time-out and its resend would
// have passed, and not before.
TEST_F(LinkWatchTest, SilenceWhileTheMdPlaysIsLostAfterATimeOutAndAProbe) {
  PlayMd();
  rig->stereo.InjectFault(sim::Fault::Drop());
  Seconds(9);
  EXPECT_EQ(watch->GetState(), CLinkWatch::State::kAnswering);
  Seconds(1);
  EXPECT_EQ(watch->GetState(), CLinkWatch::State::kProbing);
  EXPECT_TRUE(Received("05006" "0C0F400"));  // the probe, to the main unit
  Seconds(9);
  EXPECT_TRUE(host.calls.empty());
  Seconds(1);
  EXPECT_EQ(watch->GetState(), CLinkWatch::State::kLost);
  EXPECT_EQ(host.calls, std::vector<std::string>{"lost: silent"});
}

// A 15 s stall: the probe goes out, the stereo's reports come back before
// its time-out: the stereo answers again and nothing is lost.
TEST_F(LinkWatchTest, StallShorterThanTheTimeOutsAnswersAgain) {
  PlayMd();
  rig->stereo.InjectFault(sim::Fault::Drop(15000));
  Seconds(16);
  EXPECT_EQ(watch->GetState(), CLinkWatch::State::kAnswering);
  EXPECT_EQ(host.calls, std::vector<std::string>{"answered"});
  Seconds(30);
  EXPECT_EQ(host.calls, std::vector<std::string>{"answered"});
}

// The deck stops during a stall, so nothing more is reported once the line
// is back: the probes, sent again while the watch waits, find the stereo.
TEST_F(LinkWatchTest, StereoBackWithNothingToReportAnswersTheProbeAgain) {
  PlayMd();
  rig->stereo.InjectFault(sim::Fault::Drop(15000));
  Seconds(3);
  rig->stereo.FrontPanel(kMdA, kMdStop);
  Seconds(16);
  EXPECT_EQ(watch->GetState(), CLinkWatch::State::kAnswering);
  EXPECT_EQ(host.calls, std::vector<std::string>{"answered"});
}

// A key the stereo answers only with reports (Play) goes out into a silent
// line at rest: nothing heard for a request's time-out has the watch probe,
// and the probe unanswered loses the link.
TEST_F(LinkWatchTest, KeyIntoASilentLineAtRestIsLostAfterATimeOutAndAProbe) {
  rig->stereo.InjectFault(sim::Fault::Drop());
  Seconds(30);
  const std::uint8_t play[3] = {2, kMdA, kMdPlay};
  ASSERT_EQ(rig->driver.Send(play, 3), 0);
  Seconds(9);
  EXPECT_EQ(watch->GetState(), CLinkWatch::State::kAnswering);
  Seconds(2);
  EXPECT_EQ(watch->GetState(), CLinkWatch::State::kProbing);
  Seconds(10);
  EXPECT_EQ(host.calls, std::vector<std::string>{"lost: silent"});
}

// At rest nothing is exchanged, so a stereo fallen silent then is seen only
// through the user's first action that sends it something: a key between two
// looks of the watch is told when a request sent at that moment would have
// failed, its time-out and resend passed, not a look or two later. The
// looks fall as the watch's timer sets them.
TEST_F(LinkWatchTest, FirstKeyIntoASilentStereoAtRestIsToldTwoTimeOutsAfterItWentOut) {
  rig->stereo.InjectFault(sim::Fault::Drop());
  Seconds(45);
  EXPECT_TRUE(host.calls.empty());
  clock.Advance(600);
  const std::uint64_t pressed = clock.NowMs();
  const std::uint8_t play[3] = {2, kMdA, kMdPlay};
  ASSERT_EQ(rig->driver.Send(play, 3), 0);
  while (host.calls.empty() && clock.NowMs() < pressed + 3 * CLinkWatch::kSilenceMs) {
    clock.Advance(watch->NextLookInMs());
    watch->Tick();
  }
  EXPECT_EQ(host.calls, std::vector<std::string>{"lost: silent"});
  const std::uint64_t told = clock.NowMs() - pressed;
  EXPECT_GE(told, 2 * CLinkWatch::kSilenceMs);
  EXPECT_LE(told, 2 * CLinkWatch::kSilenceMs + 100);  // the probes' own write pauses
}

// At rest a silent stereo shows itself only when the PC sends it something:
// a request that goes unanswered, and the probe then finds it silent.
TEST_F(LinkWatchTest, SilenceAtRestIsLostWhenARequestGoesUnanswered) {
  rig->stereo.InjectFault(sim::Fault::Drop());
  Seconds(30);
  EXPECT_EQ(watch->GetState(), CLinkWatch::State::kAnswering);
  EXPECT_EQ(AskMdStatus(rig->driver), lres::kNoResponse);
  Seconds(1);
  EXPECT_EQ(watch->GetState(), CLinkWatch::State::kProbing);
  Seconds(10);
  EXPECT_EQ(host.calls, std::vector<std::string>{"lost: silent"});
}

// One reply lost (the deck acted): the probe is answered, so the stereo
// answers; the host hears so, to read what the lost reply would have told.
TEST_F(LinkWatchTest, OneLostReplyIsProbedAndAnswered) {
  rig->stereo.InjectFault(sim::Fault::Lost(kMdA, kMdStatus, 2));  // the request and its resend
  EXPECT_EQ(AskMdStatus(rig->driver), lres::kNoResponse);
  Seconds(2);
  EXPECT_EQ(watch->GetState(), CLinkWatch::State::kAnswering);
  EXPECT_EQ(host.calls, std::vector<std::string>{"answered"});
  // Connected again after a loss, the watch starts afresh.
  watch->Reset();
  Seconds(5);
  EXPECT_EQ(host.calls.size(), 1u);
}


// The idle program sleeps: at rest the watch holds no timer, and the link
// wakes it when a frame goes out (a key into a stereo fallen silent) or its
// line hangs up; the silence is then told as from a watch that never slept.
TEST_F(LinkWatchTest, AtRestTheWatchHoldsNoTimerAndTheLinkWakesIt) {
  CManualUnitTimers timers;
  int wakes = 0;
  rig->driver.SetWakeHook([&] { ++wakes; });
  watch->Start(&timers);
  Seconds(2);
  timers.Advance(1000);  // what start-up exchanged is looked at once
  EXPECT_EQ(timers.Pending(), 0u) << "a look is due at rest";
  wakes = 0;

  rig->stereo.InjectFault(sim::Fault::Drop());
  const std::uint8_t play[3] = {2, kMdA, kMdPlay};
  ASSERT_EQ(rig->driver.Send(play, 3), 0);
  EXPECT_EQ(wakes, 1);
  ASSERT_EQ(rig->driver.Send(play, 3), 0);
  EXPECT_EQ(wakes, 1) << "woken once, not per frame";
  watch->Wake();
  ASSERT_EQ(timers.Pending(), 1u);
  for (int i = 0; i < 40 && host.calls.empty(); ++i) {
    clock.Advance(1000);
    timers.Advance(1000);
  }
  EXPECT_EQ(host.calls, std::vector<std::string>{"lost: silent"});
  EXPECT_EQ(timers.Pending(), 0u) << "a lost link is not watched";
  rig->driver.SetWakeHook(nullptr);
  watch->Stop();
}

}  // namespace
}  // namespace unittest
