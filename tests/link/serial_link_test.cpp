#include <fcntl.h>
#include <gtest/gtest.h>

#include <string>

#include "link/serial_link.h"
#include "platform/core/sync.h"
#include "tests/link/link_test_util.h"

using linktest::Bytes;
using linktest::PtyPort;

namespace {
std::vector<Bytes> ReadFrames(CSerialLink& link, std::size_t want) {
  std::vector<Bytes> frames;
  linktest::WaitUntil([&] {
    std::uint8_t out[wire::kMaxFrameBytes];
    int n;
    while ((n = link.Read(out)) > 0) frames.emplace_back(out, out + n);
    return frames.size() >= want;
  });
  return frames;
}
}  // namespace

TEST(SerialLink, RefusesBadPortsAndClosedUse) {
  CSerialLink link;
  EXPECT_EQ(link.Open(5), lres::kSerialBadPort);
  EXPECT_EQ(link.Open(0), lres::kSerialBadPort);
  EXPECT_EQ(link.Close(), lres::kSerialNotOpen);
  std::uint8_t b[65] = {4, 0, 0x60, 0x0A, 0xF0};
  EXPECT_EQ(link.Write(b, 5), lres::kSerialNotOpen);
  EXPECT_EQ(link.Read(b), lres::kSerialNotOpen);

  ::setenv("TAVREL_COM2", "/nonexistent/tty-none", 1);
  EXPECT_EQ(link.Open(2), lres::kSerialOpen);
  // A file that is no terminal is no COM port.
  const std::string plain = std::string(TAVREL_TEST_OUT_DIR) + "/not-a-tty";
  ::close(::open(plain.c_str(), O_CREAT | O_WRONLY, 0644));
  ::setenv("TAVREL_COM2", plain.c_str(), 1);
  EXPECT_EQ(link.Open(2), lres::kSerialOpen);
  EXPECT_FALSE(link.IsOpen());
}

TEST(SerialLink, PortIsNotShared) {
  PtyPort pty(3);
  ASSERT_TRUE(pty.ok());
  CSerialLink a, b;
  ASSERT_EQ(a.Open(3), 0);
  EXPECT_EQ(b.Open(3), lres::kSerialOpen);
  EXPECT_EQ(a.Close(), 0);
  EXPECT_EQ(b.Open(3), 0);
}

TEST(SerialLink, CollectsWholeFramesFromGarbledAndSplitInput) {
  PtyPort pty(1);
  ASSERT_TRUE(pty.ok());
  CSerialLink link;
  ASSERT_EQ(link.Open(1), 0);
  const Bytes attend{0x04, 0x00, 0x60, 0xC8, 0xF0};
  Bytes largest(65, 0x21);
  largest[0] = 0x40;
  largest[1] = 0x60;

  pty.Send({0x00});
  pty.Send(attend);  // leading 00 skipped
  pty.Send({0x04, 0x55});
  pty.Send(attend);  // a bad second byte costs two bytes
  pty.Send({0x05, 0x00});
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  pty.Send({0x60, 0x98});
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  pty.Send({0x52, 0x01});  // three bursts, queued once
  pty.Send(largest);       // N = 64 kept whole

  const auto frames = ReadFrames(link, 4);
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[0], attend);
  EXPECT_EQ(frames[1], attend);
  EXPECT_EQ(frames[2], (Bytes{0x05, 0x00, 0x60, 0x98, 0x52, 0x01}));
  EXPECT_EQ(frames[3], largest);
  EXPECT_EQ(link.Close(), 0);
}

TEST(SerialLink, WritesFramesWholeAndClosesPromptly) {
  PtyPort pty(1);
  ASSERT_TRUE(pty.ok());
  CSerialLink link;
  ASSERT_EQ(link.Open(1), 0);
  const Bytes frame{0x04, 0x00, 0x60, 0x0A, 0xF0};
  ASSERT_EQ(link.Write(frame.data(), 5), 0);
  EXPECT_EQ(pty.Read(5), frame);
  // Close wakes the reader at once and the port can be opened again.
  EXPECT_EQ(link.Close(), 0);
  EXPECT_FALSE(link.IsOpen());
  EXPECT_EQ(link.Open(1), 0);
}

TEST(SerialLink, SendLockTimesOutWith10308) {
  PtyPort pty(1);
  ASSERT_TRUE(pty.ok());
  CSerialLink link;
  ASSERT_EQ(link.Open(1), 0);

  // Another thread holds the send mutex and does not let go.
  linktest::SendLockHolder holder;
  {
    plat::FakeClock clock;
    clock.SetAutoAdvance(true);
    plat::ScopedClock scoped(clock);
    const std::uint64_t start = clock.NowMs();
    const std::uint8_t frame[5] = {0x04, 0x00, 0x60, 0x0A, 0xF0};
    EXPECT_EQ(link.Write(frame, 5), lres::kSerialSendLock);
    EXPECT_GE(clock.NowMs() - start, 5000u);
  }
  holder.Release();
  // Free again: the write goes out.
  const std::uint8_t frame[5] = {0x04, 0x00, 0x60, 0x0A, 0xF0};
  EXPECT_EQ(link.Write(frame, 5), 0);
}

TEST(SerialLink, ResetPulsesTakeTheirTimeOnAPseudoTerminal) {
  PtyPort pty(1);
  ASSERT_TRUE(pty.ok());
  CSerialLink link;
  ASSERT_EQ(link.Open(1), 0);
  plat::FakeClock clock;
  clock.SetAutoAdvance(true);
  plat::ScopedClock scoped(clock);
  const std::uint64_t start = clock.NowMs();
  link.ResetUnit();  // the pty refuses the modem-control calls: no error
  EXPECT_EQ(clock.NowMs() - start, 1400u);
  EXPECT_TRUE(link.IsOpen());
}

TEST(SerialLink, TheWritePauseRunsFromTheLinesLastBytes) {
  struct Case {
    std::uint64_t lineLastMs;
    std::uint64_t nowMs;
    std::uint32_t left;
  };
  const std::uint64_t now = 500000;
  for (const Case& c : {Case{0, now, 20}, Case{now, now, 20}, Case{now - 5, now, 15}, Case{now - 20, now, 0},
                        Case{now - 900, now, 0}, Case{now + 5, now, 20}})
    EXPECT_EQ(CSerialLink::PauseLeftMs(c.lineLastMs, c.nowMs), c.left) << c.lineLastMs;

  PtyPort pty(1);
  ASSERT_TRUE(pty.ok());
  CSerialLink link;
  ASSERT_EQ(link.Open(1), 0);
  plat::FakeClock clock;
  clock.SetAutoAdvance(true);
  plat::ScopedClock scoped(clock);
  const Bytes answer{0x04, 0x00, 0x60, 0xC8, 0xF0};
  const std::uint8_t frame[5] = {0x04, 0x00, 0x60, 0x0A, 0xF0};
  // An answer arrives; the program takes 12 ms over it: the next frame
  // waits only for the rest of the pause.
  pty.Send(answer);
  ASSERT_EQ(ReadFrames(link, 1).size(), 1u);
  const std::uint64_t arrived = clock.NowMs();
  clock.Advance(12);
  ASSERT_EQ(link.Write(frame, 5), 0);
  EXPECT_EQ(clock.NowMs() - arrived, CSerialLink::kWritePauseMs);
  // A frame after a quiet line goes out at once; the next one waits the
  // whole pause after it.
  clock.Advance(50);
  const std::uint64_t quiet = clock.NowMs();
  ASSERT_EQ(link.Write(frame, 5), 0);
  EXPECT_EQ(clock.NowMs(), quiet);
  ASSERT_EQ(link.Write(frame, 5), 0);
  EXPECT_EQ(clock.NowMs() - quiet, CSerialLink::kWritePauseMs);
  EXPECT_EQ(pty.Read(15).size(), 15u);
}
