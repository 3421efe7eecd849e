#include <gtest/gtest.h>

#include "link/usb_link.h"
#include "platform/core/devices.h"
#include "platform/core/profile.h"
#include "tests/link/link_test_util.h"

using linktest::Bytes;
using linktest::FakeAdapter;

namespace {
class UsbLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(link.Open(), 0);
  }
  // Reads everything the link has queued by now.
  std::vector<Bytes> Frames(std::size_t want) {
    std::vector<Bytes> frames;
    linktest::WaitUntil([&] {
      std::uint8_t out[wire::kMaxFrameBytes];
      int n;
      while ((n = link.Read(out)) > 0) frames.emplace_back(out, out + n);
      return frames.size() >= want;
    });
    return frames;
  }
  linktest::FastClock fast;
  FakeAdapter adapter;
  CUsbLink link{MakeSocketPipePair(adapter.TakeLinkFd())};
};
}  // namespace

TEST_F(UsbLinkTest, QueuesUnitFramesAndControlFramesAsTheAdapterSendsThem) {
  adapter.Send({0x05, 0x00, 0x60, 0xC8, 0x70, 0x01, 0x02, 0x03});  // only N + 1 bytes count
  adapter.Send({0x41, 0x00, 0x60, 0xC8, 0x70});                    // N above 64: dropped
  adapter.Send({0x04, 0x33, 0x60, 0xC8, 0x70});                    // not 00 or 60: dropped
  adapter.Send({0x08, 0x00, 0x60, 0xC8, 0x70, 0x01});              // cut short: dropped
  adapter.Send({0x00, 0x60, 0x13, 0x01, 0x02});                    // control frame, as read
  Bytes largest(65, 0x42);
  largest[0] = 64;
  largest[1] = 0x00;
  adapter.Send(largest);  // one transfer of 65 bytes, kept whole

  const auto frames = Frames(3);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0], (Bytes{0x05, 0x00, 0x60, 0xC8, 0x70, 0x01}));
  EXPECT_EQ(frames[1], (Bytes{0x00, 0x60, 0x13, 0x01, 0x02}));
  EXPECT_EQ(frames[2], largest);
}

TEST_F(UsbLinkTest, WritePauseNoticeSetsThePauseAndIsNotQueued) {
  EXPECT_EQ(link.GetWritePause(), 10u);
  adapter.Send({0x00, 0x60, 0x11, 0x00, 0x14});
  adapter.Send({0x04, 0x00, 0x60, 0xC8, 0xF0});  // a marker behind it
  const auto frames = Frames(1);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0][4], 0xF0);
  EXPECT_EQ(link.GetWritePause(), 30u);

  // Writes wait the pause on the process clock before they go out.
  const std::uint64_t start = fast.Clock().NowMs();
  const Bytes reset{0x00, 0x60, 0x00};
  EXPECT_EQ(link.SendReset(), 0);
  EXPECT_GE(fast.Clock().NowMs() - start, 30u);
  EXPECT_EQ(adapter.Next(), reset);
}

TEST_F(UsbLinkTest, PipeStateFollowsTheAdapter) {
  EXPECT_EQ(link.GetPipeState(), CUsbPipePair::kPipeWorking);
  adapter.Hangup();
  EXPECT_EQ(link.GetPipeState(), CUsbPipePair::kPipeFailed);
  const std::uint8_t b[3] = {0x00, 0x60, 0x00};
  EXPECT_EQ(link.Write(b, 3), lres::kUsbWrite);
}

TEST(UsbLink, OpenWithoutAdapterGives10402AndClosedUseGives10405) {
  // No adapter ids configured: the libusb pipes find no device.
  CUsbLink none;
  EXPECT_EQ(none.Open(), lres::kUsbNoDevice);
  CUsbLink badSocket{MakeSocketPipePair(-1)};
  EXPECT_EQ(badSocket.Open(), lres::kUsbNoDevice);
  std::uint8_t b[65] = {0x00, 0x60, 0x00};
  EXPECT_EQ(badSocket.Write(b, 3), lres::kUsbNotOpen);
  EXPECT_EQ(badSocket.Read(b), lres::kUsbNotOpen);
  EXPECT_EQ(badSocket.GetPipeState(), CUsbPipePair::kPipeInvalid);
}

TEST(UsbLink, OpenEmptiesTheInPipeFirst) {
  linktest::FastClock fast;
  FakeAdapter adapter;
  adapter.Send({0x04, 0x00, 0x60, 0xC8, 0x70});  // stale, before the link opened
  CUsbLink link{MakeSocketPipePair(adapter.TakeLinkFd())};
  ASSERT_EQ(link.Open(), 0);
  std::uint8_t out[65];
  EXPECT_EQ(link.Read(out), 0);
}
