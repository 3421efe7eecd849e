// The communication driver over real transports: USB over a socket pair
// that plays the adapter, serial over a pseudo-terminal.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "link/program_messages.h"
#include "link/comm_driver.h"
#include "link/link_debug.h"
#include "link/link_notice.h"
#include "link/serial_link.h"
#include "platform/core/sync.h"
#include "platform/core/paths.h"
#include "tests/link/link_test_util.h"

using linktest::Bytes;
using linktest::FakeAdapter;
using linktest::Message;
using linktest::MessageCatcher;
using linktest::UnitFrame;

namespace {

class UsbDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    driver.SetUsbPipeFactory(adapter.Factory());
    catcher.Attach(driver);
    ASSERT_EQ(driver.Connect(CCommDriver::kPortUsb), 0);
    driver.SetEventMask(0x7FF);
    driver.SetEventMode(1);
  }
  // Takes the next received packet within realMs (the way a transaction does).
  Bytes Receive(std::uint8_t key = 255, int realMs = 3000) {
    std::uint8_t out[64];
    int r = 0;
    linktest::WaitUntil([&] { return (r = driver.Receive(out, key, key)) > 0; }, realMs);
    return r > 0 ? Bytes(out, out + r + 1) : Bytes{};
  }

  linktest::FastClock fast;
  FakeAdapter adapter;
  CCommDriver driver;
  MessageCatcher catcher;
};

}  // namespace

TEST_F(UsbDriverTest, SendsPacketsAsWireFramesAndControlFrames) {
  const std::uint8_t play[3] = {0x02, 0xB0, 0x00};
  EXPECT_EQ(driver.Send(play, 3), 0);
  EXPECT_EQ(adapter.Next(), (Bytes{0x04, 0x00, 0x60, 0xB0, 0x00}));
  EXPECT_EQ(driver.SendOn(play, 3, CCommDriver::kChannelUsb), 0);
  EXPECT_EQ(adapter.Next(), (Bytes{0x04, 0x00, 0x60, 0xB0, 0x00}));
  EXPECT_EQ(driver.SendOn(play, 3, CCommDriver::kChannelSerial), lres::kNoTransport);
  EXPECT_EQ(driver.SendOn(play, 3, 5), lres::kNoTransport);

  EXPECT_EQ(driver.SetPcAudioActive(7), 0);
  EXPECT_EQ(adapter.Next(), (Bytes{0x00, 0x60, 0x17, 0x01}));
  EXPECT_EQ(driver.SetPcAudioActive(0), 0);
  EXPECT_EQ(adapter.Next(), (Bytes{0x00, 0x60, 0x17, 0x00}));
  EXPECT_EQ(driver.ResetLink(), 0);
  EXPECT_EQ(adapter.Next(), (Bytes{0x00, 0x60, 0x00}));

  // The data channel carries nothing in this system.
  EXPECT_EQ(driver.OpenDataChannel(), 0);
  EXPECT_EQ(driver.SendOn(play, 3, CCommDriver::kChannelData), 0);
  std::uint8_t out[64];
  EXPECT_EQ(driver.ReceiveOn(out, 255, 255, CCommDriver::kChannelData), 0);

  EXPECT_EQ(driver.Disconnect(), 0);
  EXPECT_TRUE(adapter.Expect({0x00, 0x60, 0x02}));  // the farewell frame
  EXPECT_EQ(driver.Send(play, 3), lres::kNoTransport);
  EXPECT_EQ(driver.Receive(out, 255, 255), lres::kLinkDown);
}

TEST_F(UsbDriverTest, RoutesReportsAsPostedEvents) {
  adapter.Send({0x06, 0x00, 0x60, 0x98, 0x52, 0x05, 0x07});
  Message m;
  ASSERT_TRUE(catcher.WaitFor(appmsg::kDeviceReport, 0x9852, &m));
  EXPECT_EQ(m.lParam, 0x0705);

  const Bytes ten{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  adapter.Send(UnitFrame(0x98, 0x70, ten));
  ASSERT_TRUE(catcher.WaitFor(appmsg::kDeviceReport, 0x9870, &m));
  std::uint8_t out[33];
  ASSERT_EQ(driver.TakeDeviceEvent(static_cast<std::uint16_t>(m.lParam), out), 10);
  EXPECT_EQ(Bytes(out, out + 10), ten);

  // Attention answers and frames that are too short never reach a window.
  adapter.Send({0x02, 0x00, 0x60});
  adapter.Send(UnitFrame(0xC8, 0xF0));
  adapter.Send(UnitFrame(0xC8, 0x70, {1, 2, 3, 4}));
  ASSERT_TRUE(catcher.WaitFor(appmsg::kDeviceReport, 0xC870, &m));
  EXPECT_EQ(catcher.Count(), 3u);
  EXPECT_EQ(driver.GetAnsweredUnits(), presence::kMainUnit);
}

TEST_F(UsbDriverTest, DuringATransactionRepliesAreQueuedAndOnlyListedReportsRouted) {
  const std::uint8_t mainDiscards[] = {0x0F, 0xD1};
  driver.SetReportFilter(0xC8, mainDiscards, 2);
  driver.SuspendRouting(0);
  EXPECT_EQ(driver.GetRoutingCounter(), 0);

  adapter.Send(UnitFrame(0xC8, 0x0F, {0x01}));  // discarded: never queued
  adapter.Send(UnitFrame(0x98, 0xCD, {1, 2, 3, 4, 5, 6}));  // routed at once
  adapter.Send(UnitFrame(0xB8, 0x70, {9}));
  Bytes largest(60, 0x5C);
  adapter.Send(UnitFrame(0xC8, 0x61, largest));  // N = 64

  Message m;
  ASSERT_TRUE(catcher.WaitFor(appmsg::kDeviceReport, 0x98CD, &m));
  EXPECT_TRUE(driver.WaitForPacket(5000));
  Bytes whole{63, 0xC8, 0x61};
  whole.insert(whole.end(), largest.begin(), largest.end());
  whole.push_back(0x00);  // the spare byte after the parameters
  EXPECT_EQ(Receive(0xC8), whole);
  EXPECT_EQ(Receive(), (Bytes{4, 0xB8, 0x70, 9, 0x00}));
  EXPECT_EQ(Receive(255, 100), Bytes{});
  EXPECT_EQ(catcher.Count(), 1u);  // nothing else was posted meanwhile

  // Deferred reports are routed by the transaction itself.
  driver.DispatchReport(Bytes{4, 0xB8, 0x91, 1, 2, 3}.data());
  EXPECT_TRUE(catcher.WaitFor(appmsg::kDeviceReport, 0xB891));
  driver.SuspendRouting(1);
  driver.SuspendRouting(1);
  EXPECT_EQ(driver.GetRoutingCounter(), 1);  // never above 1
}

// The reader thread sleeps until something needs it: reports held back by a
// transaction are routed as soon as routing resumes, and a burst larger
// than one pass's share is routed whole without waiting for more frames.
TEST_F(UsbDriverTest, HeldReportsAreRoutedWhenRoutingResumesAndBurstsWhole) {
  driver.SuspendRouting(0);
  for (int i = 0; i < 3; ++i) adapter.Send(UnitFrame(0xB8, 0x70, {static_cast<std::uint8_t>(i)}));
  EXPECT_TRUE(driver.WaitForPacket(5000));
  ASSERT_TRUE(linktest::WaitUntil([&] { return adapter.AllRead(); }));
  EXPECT_EQ(catcher.Count(), 0u);  // all taken, none routed
  driver.SuspendRouting(1);
  EXPECT_TRUE(catcher.WaitCount(3));

  driver.SuspendRouting(0);
  const int burst = 3 * CCommDriver::kDispatchPerRound + 5;
  for (int i = 0; i < burst; ++i) adapter.Send(UnitFrame(0xB8, 0x70, {static_cast<std::uint8_t>(i)}));
  ASSERT_TRUE(linktest::WaitUntil([&] { return adapter.AllRead(); }));  // the whole burst taken
  driver.SuspendRouting(1);
  EXPECT_TRUE(catcher.WaitCount(3 + static_cast<std::size_t>(burst)));
}

TEST_F(UsbDriverTest, UnitLeaveWithEventModeOffIsEchoedToTheAdapter) {
  driver.SetEventMode(0);
  driver.SuspendRouting(0);  // start-up: a transaction waits, posting is off
  adapter.Send(UnitFrame(0xB8, 0xD8, {0x02}));
  EXPECT_TRUE(adapter.Expect({0xB8, 0xD8, 0x02}));
  adapter.Send(UnitFrame(0x68, 0xD8, {0x05}));
  EXPECT_TRUE(adapter.Expect({0x68, 0xD8, 0x05}));
  EXPECT_EQ(catcher.Count(), 0u);
  driver.SuspendRouting(1);
}

TEST_F(UsbDriverTest, AdapterValueQueryGetsTheAnswer) {
  std::thread answer([&] {
    if (adapter.Expect({0x00, 0x60, 0x12})) adapter.Send({0x00, 0x60, 0x13, 0x01, 0x02});
  });
  std::uint16_t value = 0;
  EXPECT_EQ(driver.QueryUsbAdapter(&value), 0);
  answer.join();
  EXPECT_EQ(value, 0x0102);
  EXPECT_EQ(driver.GetRoutingCounter(), 1);

  // No answer: -1 after 5000 ms of the process clock.
  plat::FakeClock clock;
  clock.SetAutoAdvance(true);
  plat::ScopedClock scoped(clock);
  const std::uint64_t start = clock.NowMs();
  EXPECT_EQ(driver.QueryUsbAdapter(&value), -1);
  EXPECT_GE(clock.NowMs() - start, 5000u);
  EXPECT_EQ(driver.GetRoutingCounter(), 1);
}

TEST_F(UsbDriverTest, MainUnitOffEndsPostingUntilTheNextConnect) {
  adapter.Send(UnitFrame(0xC8, 0x2F));
  ASSERT_TRUE(catcher.WaitFor(appmsg::kDeviceReport, 0xC82F));
  ASSERT_TRUE(linktest::WaitUntil([&] { return driver.IsUnitOff(); }));
  adapter.Send(UnitFrame(0xC8, 0x70, {1, 2, 3, 4}));
  adapter.Send(UnitFrame(0xC8, 0xF0));  // a marker the reader handles after it
  ASSERT_TRUE(linktest::WaitUntil([&] { return driver.GetAnsweredUnits() != 0; }));
  EXPECT_EQ(catcher.Count(), 1u);

  driver.Disconnect();
  FakeAdapter again;
  driver.SetUsbPipeFactory(again.Factory());
  ASSERT_EQ(driver.Connect(CCommDriver::kPortUsb), 0);
  EXPECT_FALSE(driver.IsUnitOff());
  driver.SetEventMode(1);
  again.Send(UnitFrame(0xC8, 0x70, {1, 2, 3, 4}));
  EXPECT_TRUE(catcher.WaitFor(appmsg::kDeviceReport, 0xC870));
}

TEST_F(UsbDriverTest, DeviceRemovalMarksTheLinkDown) {
  EXPECT_EQ(driver.OnDeviceChange(CCommDriver::kDeviceChangeNodesChanged, 0), 0);  // pipes still work
  adapter.Hangup();
  EXPECT_EQ(driver.OnDeviceChange(0x8000, 0), 0);
  EXPECT_EQ(driver.OnDeviceChange(CCommDriver::kDeviceChangeNodesChanged, 0), 1);
  EXPECT_FALSE(driver.IsConnected());
  EXPECT_TRUE(catcher.WaitFor(appmsg::kExitRequest, 0));
}

// The adapter's pipes stop working (unplugged): the link goes down by
// itself, also where no device-change notice comes.
TEST_F(UsbDriverTest, PipesThatStopWorkingTakeTheLinkDown) {
  EXPECT_FALSE(driver.IsTransportLost());
  adapter.Hangup();
  EXPECT_TRUE(linktest::WaitUntil([&] { return driver.IsTransportLost(); }));
  EXPECT_FALSE(driver.IsConnected());
}

TEST(CommDriver, PortWithoutTransportConnectsButCannotSend) {
  CCommDriver driver;
  EXPECT_EQ(driver.Connect(7), 0);
  EXPECT_TRUE(driver.IsConnected());
  const std::uint8_t play[3] = {0x02, 0xB0, 0x00};
  EXPECT_EQ(driver.Send(play, 3), lres::kNoTransport);
  EXPECT_EQ(driver.ResetLink(), lres::kNoTransport);
  std::uint16_t v;
  EXPECT_EQ(driver.QueryUsbAdapter(&v), -1);
  EXPECT_EQ(driver.Disconnect(), 0);
}

TEST(CommDriver, TransportThatDoesNotOpenGives10102) {
  CCommDriver driver;
  ::setenv("TAVREL_COM4", "/nonexistent/tty-none", 1);
  EXPECT_EQ(driver.Connect(4), lres::kOpenFailed);
  EXPECT_FALSE(driver.IsConnected());
  driver.SetUsbPipeFactory([] { return MakeSocketPipePair(-1); });
  EXPECT_EQ(driver.Connect(CCommDriver::kPortUsb), lres::kOpenFailed);
}

// ---------------------------------------------------------------------------
// Serial

TEST(SerialDriver, AttentionExchangeFindsTheUnitsThatAnswer) {
  linktest::FastClock fast;
  linktest::PtyPort pty(2);
  ASSERT_TRUE(pty.ok());
  CCommDriver driver(1);
  ASSERT_EQ(driver.Connect(2), 0);

  std::thread stereo([&] {
    // Answer both attention frames; the 0xCF answer asks for one more 0x0A.
    if (pty.Read(10) != Bytes{0x04, 0x00, 0x60, 0x0A, 0xF0, 0x04, 0x00, 0x60, 0xCF, 0xF0}) return;
    pty.Send(UnitFrame(0xC8, 0xF0));
    pty.Send(UnitFrame(0x98, 0xF0));
    pty.Send(UnitFrame(0xCF, 0xF0));
    pty.Send(UnitFrame(0x77, 0xF0));  // no bit for this one
  });
  EXPECT_EQ(driver.ProbeUnits(), 0);
  stereo.join();
  EXPECT_EQ(driver.GetAnsweredUnits(), presence::kMainUnit | presence::kCdChanger);
  EXPECT_EQ(pty.Read(5), (Bytes{0x04, 0x00, 0x60, 0x0A, 0xF0}));

  // Every frame in and out, and the attention answers, are in the log file.
  const std::string logPath = std::filesystem::current_path().string() + "/SerialLog.txt";
  ASSERT_EQ(driver.GetDebugDialog()->LogPath(), logPath);
  std::ifstream in(logPath, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string log = ss.str();
  EXPECT_NE(log.find("0400600AF0\r\n"), std::string::npos);
  EXPECT_NE(log.find("040060CFF0\r\n"), std::string::npos);
  EXPECT_NE(log.find("040060C8F0\r\n### Attend c8 ###\r\n"), std::string::npos);
  EXPECT_NE(log.find("### Attend 77 ###\r\n"), std::string::npos);
  EXPECT_EQ(driver.GetDebugDialog()->GetLogText(), "");  // level 1: the window stays empty
}

namespace {

// Blocking waits so far of each thread of this process, by thread id.
std::map<int, long> ThreadWaits() {
  std::map<int, long> out;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream status(entry.path() / "status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) out[std::stoi(entry.path().filename().string())] = std::stol(line.substr(24));
  }
  return out;
}

}  // namespace

// A report the line brings reaches the window from the thread that read it
// off the line: the link's threads wake once a report, not once on each
// side of a hand-over between two of them.
TEST(SerialDriver, AReportWakesOneThreadOfTheLink) {
  linktest::PtyPort pty(2);
  ASSERT_TRUE(pty.ok());
  const auto others = ThreadWaits();
  CCommDriver driver;
  MessageCatcher catcher;
  catcher.Attach(driver);
  ASSERT_EQ(driver.Connect(2), 0);
  driver.SetEventMask(0x7FF);
  driver.SetEventMode(1);
  pty.Send(UnitFrame(0x98, 0x52, {0x05, 0x07}));
  ASSERT_TRUE(catcher.WaitCount(1));
  auto linkWaits = [&] {
    long n = 0;
    for (const auto& [tid, waits] : ThreadWaits())
      if (others.count(tid) == 0 && tid != static_cast<int>(::gettid())) n += waits;
    return n;
  };
  const long start = linkWaits();
  constexpr int kReports = 40;
  for (int i = 1; i <= kReports; ++i) {
    pty.Send(UnitFrame(0x98, 0x52, {0x05, static_cast<std::uint8_t>(i)}));
    ASSERT_TRUE(catcher.WaitCount(static_cast<std::size_t>(i) + 1));
  }
  EXPECT_LT(linkWaits() - start, kReports * 3 / 2);
  EXPECT_EQ(catcher.All().back().lParam, 0x2805);
}

TEST(SerialDriver, SilentLinkGives10105) {
  linktest::PtyPort pty(2);
  ASSERT_TRUE(pty.ok());
  CCommDriver driver;
  ASSERT_EQ(driver.Connect(2), 0);
  plat::FakeClock clock;
  clock.SetAutoAdvance(true);
  plat::ScopedClock scoped(clock);
  const std::uint64_t start = clock.NowMs();
  EXPECT_EQ(driver.ProbeUnits(), lres::kNoUnitAnswered);
  EXPECT_GE(clock.NowMs() - start, 2500u);
}

TEST(CommDriver, ReaderThreadThatCannotStartShowsItsBoxAndLeavesNothingOpen) {
  linktest::FastClock fast;
  linktest::PtyPort pty(3);
  ASSERT_TRUE(pty.ok());
  std::vector<std::string> notices;
  SetLinkNoticeHandler([&](std::string_view t) { notices.emplace_back(t); });
  // A mutex under the start event's name keeps the hand-shake from happening.
  struct Case {
    const char* eventName;
    int port;
    int result;
    const char* box;
  };
  const Case cases[] = {
      {"Comm Thead Start", 3, lres::kThreadStart, "Cannot start the Comm communication thread."},
      {"Read Thead Start", 3, lres::kOpenFailed, "Cannot start the communication thread."},
      {"Read USB Thead Start", CCommDriver::kPortUsb, lres::kOpenFailed, "Cannot start the USB communication thread."},
  };
  for (const auto& c : cases) {
    notices.clear();
    auto blocker = plat::CreateMutex(false, c.eventName);
    FakeAdapter adapter;
    CCommDriver driver;
    driver.SetUsbPipeFactory(adapter.Factory());
    EXPECT_EQ(driver.Connect(c.port), c.result) << c.eventName;
    EXPECT_FALSE(driver.IsConnected());
    ASSERT_EQ(notices.size(), 1u) << c.eventName;
    EXPECT_EQ(notices[0], c.box);
    blocker.reset();
    // Nothing was left open: the same port connects now.
    FakeAdapter adapter2;
    driver.SetUsbPipeFactory(adapter2.Factory());
    EXPECT_EQ(driver.Connect(c.port), 0) << c.eventName;
  }
  // The serial link itself reports -10307.
  auto blocker = plat::CreateMutex(false, "Read Thead Start");
  CSerialLink serial;
  EXPECT_EQ(serial.Open(3), lres::kSerialThreadStart);
  EXPECT_FALSE(serial.IsOpen());
  blocker.reset();
  SetLinkNoticeHandler(nullptr);
}
