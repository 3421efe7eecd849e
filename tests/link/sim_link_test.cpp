// The link against the simulated stereo: over a real pseudo-terminal (the
// COM port) and over the adapter's socket-pair pipes (USB).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "link/program_messages.h"
#include "link/comm_driver.h"
#include "link/device_command.h"
#include "platform/core/sync.h"
#include "sim/stereo.h"
#include "tests/common/stereo_watch.h"
#include "tests/link/link_test_util.h"

using linktest::Message;
using linktest::MessageCatcher;

namespace {

UnitPresence ExpectedPresence(const sim::Profile& p) {
  if (p.silent) return 0;
  UnitPresence bits = 0;
  if (p.has_main) bits |= presence::kMainUnit;
  if (p.has_cd) bits |= presence::kCdChanger;
  if (p.has_dvd) bits |= presence::kDvdChanger;
  if (p.has_md[0]) bits |= presence::kMdA;
  if (p.has_md[1]) bits |= presence::kMdB;
  if (p.has_tuner) bits |= presence::kTuner;
  if (p.has_timer) bits |= presence::kTimer;
  return bits;
}

// The stereo's frames as it traced them ("rx" what it received).
class StereoTrace {
 public:
  void Attach(sim::Stereo& s) {
    s.SetTrace([this](const std::string& line) {
      std::lock_guard<std::mutex> g(m_lock);
      m_lines.push_back(line);
    });
  }
  bool Received(const std::string& hex) {
    return linktest::WaitUntil([&] {
      std::lock_guard<std::mutex> g(m_lock);
      return std::any_of(m_lines.begin(), m_lines.end(),
                         [&](const std::string& l) { return l.find(" rx " + hex) != std::string::npos; });
    });
  }

 private:
  std::mutex m_lock;
  std::vector<std::string> m_lines;
};

class SimSerialTest : public ::testing::Test {
 protected:
  void Start(const sim::Profile& profile) {
    stereo = std::make_unique<sim::Stereo>(profile);
    trace.Attach(*stereo);
    ASSERT_FALSE(tavtest::PutOnCom1(*stereo, watch).empty());
    catcher.Attach(driver);
    ASSERT_EQ(driver.Connect(1), 0);
  }
  void TearDown() override {
    driver.Disconnect();
    watch.reset();
    stereo.reset();
  }

  linktest::FastClock fast;
  std::unique_ptr<sim::Stereo> stereo;
  std::unique_ptr<tavtest::StereoWatch> watch;
  StereoTrace trace;
  CCommDriver driver;
  MessageCatcher catcher;
};

}  // namespace

class SimProfileTest : public ::testing::TestWithParam<std::string> {};

TEST_P(SimProfileTest, ConnectFindsThePresenceBits) {
  linktest::FastClock fast;
  const sim::Profile profile = sim::Profile::Named(GetParam());
  sim::Stereo stereo(profile);
  const std::string path = stereo.OpenPty();
  ASSERT_FALSE(path.empty());
  tavtest::StereoWatch watch(stereo, path);
  ::setenv("TAVREL_COM1", path.c_str(), 1);
  CCommDriver driver;
  ASSERT_EQ(driver.Connect(1), 0);
  const UnitPresence want = ExpectedPresence(profile);
  EXPECT_EQ(driver.ProbeUnits(), want != 0 ? 0 : lres::kNoUnitAnswered);
  EXPECT_EQ(driver.GetAnsweredUnits(), want);
  driver.Disconnect();
}

INSTANTIATE_TEST_SUITE_P(EveryProfile, SimProfileTest, ::testing::ValuesIn(sim::Profile::Names()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string n = info.param;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

TEST_F(SimSerialTest, PacketGoesOutAsItsFrameAndReportsArriveAsEvents) {
  Start(sim::Profile::Named("k704vt"));
  driver.SetEventMask(0x55B);
  driver.SetEventMode(1);
  catcher.Clear();

  const std::uint8_t status[3] = {0x02, 0x90, 0x0F};  // ask the CD changer for its status
  ASSERT_EQ(driver.Send(status, 3), 0);
  EXPECT_TRUE(trace.Received("04006090" "0F"));

  // Reports: the main unit's four bytes travel in lParam, the CD changer's
  // ten through the device-event store.
  stereo->InjectFault(sim::Fault::Burst(1, 0xC0));
  stereo->InjectFault(sim::Fault::Burst(1, 0x90));
  Message m;
  ASSERT_TRUE(catcher.WaitFor(appmsg::kDeviceReport, 0xC870, &m));
  EXPECT_EQ(m.lParam & 0xFF, stereo->Main().function);
  ASSERT_TRUE(catcher.WaitFor(appmsg::kDeviceReport, 0x9870, &m));
  std::uint8_t params[33];
  EXPECT_EQ(driver.TakeDeviceEvent(static_cast<std::uint16_t>(m.lParam), params), 10);
}

TEST_F(SimSerialTest, GarbledAndSplitFramesResynchronise) {
  Start(sim::Profile::Named("k704vt"));
  driver.SetEventMask(0x55B);
  driver.SetEventMode(1);
  catcher.Clear();

  stereo->InjectFault(sim::Fault::Garble(3));
  stereo->InjectFault(sim::Fault::Split(3));
  stereo->InjectFault(sim::Fault::Burst(6, 0xC0));
  ASSERT_TRUE(catcher.WaitCount(6));
  // Whatever the junk could have made up arrives before a report sent last.
  tavtest::ReportMarker marker;
  ASSERT_TRUE(marker.Send(*stereo, driver));
  std::vector<Message> msgs;
  ASSERT_TRUE(linktest::WaitUntil([&] {
    msgs = catcher.All();
    return !msgs.empty() && marker.Take(static_cast<DeviceEventCode>(msgs.back().wParam),
                                        static_cast<std::uint32_t>(msgs.back().lParam));
  }));
  msgs.pop_back();
  ASSERT_EQ(msgs.size(), 6u);  // every report once, none made up from the junk
  for (const auto& msg : msgs) {
    EXPECT_EQ(msg.wParam, 0xC870u);
    EXPECT_EQ(msg.lParam & 0xFF, stereo->Main().function);
  }
}

TEST_F(SimSerialTest, UnitOffIsPostedOnceAndEndsPosting) {
  Start(sim::Profile::Named("k704vt"));
  driver.SetEventMask(0x55B);
  driver.SetEventMode(1);
  catcher.Clear();
  stereo->InjectFault(sim::Fault::UnitOff());
  ASSERT_TRUE(catcher.WaitFor(appmsg::kDeviceReport, 0xC82F));
  EXPECT_TRUE(linktest::WaitUntil([&] { return driver.IsUnitOff(); }));
}

// The stereo's terminal hangs up: the link goes down at once (a request
// then fails at once instead of waiting for its time-outs) and says so;
// when the stereo's terminal comes back under the same name, connecting
// again reaches the stereo.
TEST(SimLinkLoss, HangUpTakesTheLinkDownAndAReconnectAnswersAgain) {
  linktest::FastClock fast;
  sim::Stereo stereo(sim::Profile::Named("k704vt"));
  const std::string link = std::string(TAVREL_TEST_OUT_DIR) + "/hangup-com1";
  ASSERT_FALSE(stereo.OpenPty(link).empty());
  // The clock waits for the stereo on either terminal, so that no answer
  // times out only because the machine is busy.
  std::optional<tavtest::StereoWatch> watch(std::in_place, stereo, link);
  ::setenv("TAVREL_COM1", link.c_str(), 1);
  CCommDriver driver;
  ASSERT_EQ(driver.Connect(1), 0);
  ASSERT_EQ(driver.ProbeUnits(), 0);
  EXPECT_FALSE(driver.IsTransportLost());

  stereo.InjectFault(sim::Fault::HangUp(3000));
  EXPECT_TRUE(linktest::WaitUntil([&] { return driver.IsTransportLost(); }));
  EXPECT_FALSE(driver.IsConnected());
  CDeviceCommand main(unit::kMainUnit, &driver);
  std::string name;
  // Held, the clock moves only while something waits on it: a request that
  // waited for its time-outs would show here, a slow thread would not.
  fast.Hold();
  const std::uint64_t before = plat::GetTickCount64();
  EXPECT_EQ(main.GetModelName(&name), lres::kCommError);
  EXPECT_LT(plat::GetTickCount64() - before, 1000u);
  fast.Hold(false);

  stereo.Advance(3000);
  ASSERT_TRUE(linktest::WaitUntil([&] { return !stereo.PtyPath().empty(); }));
  watch.reset();
  watch.emplace(stereo, link);
  driver.Disconnect();
  ASSERT_EQ(driver.Connect(1), 0);
  EXPECT_FALSE(driver.IsTransportLost());
  ASSERT_EQ(driver.ProbeUnits(), 0);
  EXPECT_EQ(main.GetModelName(&name), 0);
  EXPECT_EQ(name, "HXR-K704VT");
  driver.Disconnect();
}

// What the link watch reads: every frame from the stereo is counted, the
// probe asks an answering unit for what every unit answers, and a request
// the stereo never answers is counted once its resend went unanswered too.
TEST(SimLinkLoss, FramesProbesAndUnansweredRequestsAreCounted) {
  // The trace outlives the stereo: the stereo's thread writes to it until
  // the stereo is gone.
  StereoTrace trace;
  sim::Stereo stereo(sim::Profile::Named("k704vt"));
  trace.Attach(stereo);
  const std::string path = stereo.OpenPty();
  ASSERT_FALSE(path.empty());
  tavtest::StereoWatch watch(stereo, path);
  ::setenv("TAVREL_COM1", path.c_str(), 1);
  CCommDriver driver;
  EXPECT_EQ(driver.SendProbe(), lres::kNoTransport);  // nobody answered yet
  ASSERT_EQ(driver.Connect(1), 0);
  {
    linktest::FastClock fast;
    ASSERT_EQ(driver.ProbeUnits(), 0);
  }
  const std::uint32_t frames = driver.GetFramesReceived();
  EXPECT_GT(frames, 0u);
  ASSERT_EQ(driver.SendProbe(), 0);
  EXPECT_TRUE(trace.Received("05006" "0C0F400"));  // the main unit's version
  EXPECT_TRUE(linktest::WaitUntil([&] { return driver.GetFramesReceived() == frames + 1; }));

  stereo.InjectFault(sim::Fault::Drop());
  plat::FakeClock clock;
  clock.SetAutoAdvance(true);
  plat::ScopedClock scoped(clock);
  CDeviceCommand md(unit::kMdA, &driver);
  MdStatus status{};
  EXPECT_EQ(md.GetMdStatus(&status), lres::kNoResponse);
  EXPECT_EQ(driver.GetUnanswered(), 1u);
  EXPECT_EQ(driver.GetFramesReceived(), frames + 1);
  EXPECT_TRUE(driver.IsConnected());  // a silent stereo is no lost line
  driver.Disconnect();
}

TEST(SimLinkTimeouts, SilentLinkGives10105AndHeldSendLockGives10308) {
  sim::Stereo stereo(sim::Profile::Named("silent"));
  const std::string path = stereo.OpenPty();
  ASSERT_FALSE(path.empty());
  ::setenv("TAVREL_COM1", path.c_str(), 1);
  CCommDriver driver;
  ASSERT_EQ(driver.Connect(1), 0);

  plat::FakeClock clock;
  clock.SetAutoAdvance(true);
  plat::ScopedClock scoped(clock);
  EXPECT_EQ(driver.ProbeUnits(), lres::kNoUnitAnswered);

  // Another thread holds the send lock for good.
  linktest::SendLockHolder holder;
  const std::uint64_t start = clock.NowMs();
  const std::uint8_t play[3] = {0x02, 0xB0, 0x00};
  EXPECT_EQ(driver.Send(play, 3), lres::kSerialSendLock);
  EXPECT_GE(clock.NowMs() - start, 5000u);
  holder.Release();
}

TEST(SimUsb, ResetValueQueryPauseNoticeAndPcAudio) {
  linktest::FastClock fast;
  sim::Stereo stereo(sim::Profile::Named("k704vt"));
  const int fd = stereo.OpenUsbSocketPair();
  ASSERT_GE(fd, 0);
  tavtest::StereoWatch watch(stereo, fd);
  CCommDriver driver;
  MessageCatcher catcher;
  catcher.Attach(driver);
  driver.SetUsbPipeFactory([fd] { return MakeSocketPipePair(fd); });
  ASSERT_EQ(driver.Connect(CCommDriver::kPortUsb), 0);

  // Over USB the units answer once the link is reset; no attention frames.
  EXPECT_EQ(driver.ResetLink(), 0);
  EXPECT_EQ(driver.ProbeUnits(), 0);
  EXPECT_EQ(driver.GetAnsweredUnits(), ExpectedPresence(sim::Profile::Named("k704vt")));

  std::uint16_t value = 0;
  EXPECT_EQ(driver.QueryUsbAdapter(&value), 0);
  EXPECT_EQ(value, sim::Profile::Named("k704vt").usb_value);

  EXPECT_EQ(driver.SetPcAudioActive(1), 0);
  EXPECT_TRUE(linktest::WaitUntil([&] { return stereo.PcAudio(); }));
  EXPECT_EQ(driver.SetPcAudioActive(0), 0);
  EXPECT_TRUE(linktest::WaitUntil([&] { return !stereo.PcAudio(); }));

  // The pause notice is no report; reports behind it still arrive.
  driver.SetEventMask(0x55B);
  driver.SetEventMode(1);
  stereo.InjectFault(sim::Fault::UsbPause(20));
  stereo.InjectFault(sim::Fault::Burst(1, 0xC0));
  EXPECT_TRUE(catcher.WaitFor(appmsg::kDeviceReport, 0xC870));
  EXPECT_EQ(catcher.Count(), 1u);
  driver.Disconnect();
}
