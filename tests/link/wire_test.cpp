/*
 * Checks the byte-level rules that turn packets into serial frames and back, using fixed byte
 * tables and no link or clock. A packet starts with a count of the bytes after it; a frame starts
 * with N, the count of bytes after N, followed by two header bytes. Building, stripping and
 * reassembly are tested separately, though reassembled frames have the form that stripping takes.
 * The remaining checks cover event codes and the mapping between presence bits and unit addresses.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "link/wire.h"
#include "tests/link/link_test_util.h"

using linktest::Bytes;

TEST(WireFrame, BuildsPcToUnitFrames) {
  struct Case {
    Bytes packet;
    Bytes frame;
  };
  // The two header bytes raise the count by 2: packet count 0x02 becomes N = 0x04, and the whole
  // frame is N + 1 = 5 bytes.
  const Case cases[] = {
      {{0x02, 0xB0, 0x00}, {0x04, 0x00, 0x60, 0xB0, 0x00}},                    // play to MD-A
      {{0x04, 0x90, 0x50, 0x01, 0x02}, {0x06, 0x00, 0x60, 0x90, 0x50, 0x01, 0x02}},
  };
  for (const auto& c : cases) {
    std::uint8_t out[128];
    const int n = wire::BuildFrame(c.packet.data(), static_cast<int>(c.packet.size()), out, sizeof out);
    EXPECT_EQ(Bytes(out, out + n), c.frame);
  }
  // A full 64-byte packet fits the driver's 128-byte frame buffer; a frame
  // that does not fit the buffer is refused rather than overrun.
  std::uint8_t big[64] = {63, 0xC0, 0x10};
  std::uint8_t out[128];
  // Count 63 plus 2 gives N = 65, and N's own byte makes 66. A 65-byte buffer is therefore one
  // short and yields 0.
  EXPECT_EQ(wire::BuildFrame(big, 64, out, sizeof out), 66);
  EXPECT_EQ(out[0], 65);
  EXPECT_EQ(wire::BuildFrame(big, 64, out, 65), 0);
  // The count byte promises 63 more bytes but the caller passes 2 in all, so nothing is built.
  EXPECT_EQ(wire::BuildFrame(big, 2, out, sizeof out), 0);
}

TEST(WireFrame, StripsUnitFramesToReceivedPackets) {
  std::uint8_t pkt[64];
  // The 0xEE fill proves that the trailing 0 is written by the call and was not there before.
  std::memset(pkt, 0xEE, sizeof pkt);
  const Bytes frame{0x06, 0x00, 0x60, 0x98, 0x52, 0x05, 0x07};
  // The result is the packet's full length, N - 1 = 5, while its count byte drops from 6 to 4 or
  // stays in step with that length as the next line pins down.
  ASSERT_EQ(wire::StripFrame(frame.data(), 7, pkt), 5);
  EXPECT_EQ(Bytes(pkt, pkt + 6), (Bytes{0x05, 0x98, 0x52, 0x05, 0x07, 0x00}));  // spare byte is 0
  // Parameters start after count, address and opcode, and the first is the lowest byte: 05 07
  // packs to 0x0705.
  EXPECT_EQ(wire::PackParams(pkt + 3, 2), 0x0705u);

  // N of 2 or less, a frame without opcode, N above 64 and frames cut short
  // yield nothing.
  const Bytes none[] = {{0x02, 0x00, 0x60}, {0x01, 0x00}, {0x03, 0x00, 0x60, 0x98}, {0x41, 0x00, 0x60, 0x98, 0x70}, {0x06, 0x00, 0x60, 0x98, 0x52}};
  for (const auto& f : none) EXPECT_EQ(wire::StripFrame(f.data(), static_cast<int>(f.size()), pkt), 0);

  // The largest frame (N = 64) fills the 64-byte packet buffer exactly.
  Bytes largest(65, 0xAB);
  largest[0] = 64;
  largest[1] = 0x60;
  ASSERT_EQ(wire::StripFrame(largest.data(), 65, pkt), 63);
  EXPECT_EQ(pkt[62], 0xAB);
  EXPECT_EQ(pkt[63], 0x00);
}

TEST(WireFrame, EventCodesAndPresenceBits) {
  EXPECT_EQ(MakeDeviceEventCode(0x98, 0x70), 0x9870);
  EXPECT_EQ(MakeDeviceEventCode(0x02, 0xC0), 0x02C0);
  EXPECT_TRUE(IsEventOfUnit(0xB891, unit::kMdA));
  EXPECT_TRUE(IsEventOfUnit(0x02C0, unit::kPcFunction));
  EXPECT_FALSE(IsEventOfUnit(0xB991, unit::kMdA));
  EXPECT_EQ(wire::PackParams(Bytes{1, 2, 3, 4}.data(), 4), 0x04030201u);

  // Rows with bit 0 are addresses that stand for no unit here, including 0x90, the request form of
  // 0x98.
  const std::pair<std::uint8_t, UnitPresence> bits[] = {
      {0x98, 0x001}, {0xB8, 0x002}, {0xB9, 0x004}, {0xAC, 0x008}, {0xC8, 0x010}, {0xCB, 0x020},
      {0xC9, 0x040}, {0xCA, 0x080}, {0x48, 0x100}, {0x58, 0x200}, {0x68, 0x400},
      {0xCF, 0},     {0x0A, 0},     {0x90, 0},     {0xC0, 0}};
  for (const auto& [addr, bit] : bits) {
    EXPECT_EQ(presence::BitOfReplyAddress(addr), bit) << std::hex << int(addr);
    // A unit is asked at the address it answers from, without the reply bit.
    if (bit != 0) EXPECT_EQ(presence::AddressOf(bit), addr & ~unit::kReplyBit) << std::hex << int(addr);
  }
  EXPECT_EQ(presence::AddressOf(0), 0);
  // Two bits together name no single unit, so the result is 0, as for no bits.
  EXPECT_EQ(presence::AddressOf(presence::kMdA | presence::kMdB), 0);
}

namespace {
// One assembler takes all the bursts, so a frame begun in one burst can finish in a later one.
std::vector<Bytes> Assemble(const std::vector<Bytes>& bursts) {
  CFrameAssembler a;
  std::vector<Bytes> frames;
  for (const auto& b : bursts)
    a.Feed(b.data(), b.size(), [&](const std::uint8_t* f, int n) { frames.emplace_back(f, f + n); });
  return frames;
}
}  // namespace

TEST(FrameAssembler, ResynchronisesOnGarbage) {
  const Bytes attend{0x04, 0x00, 0x60, 0xC8, 0xF0};
  struct Case {
    const char* what;
    std::vector<Bytes> bursts;
    std::vector<Bytes> frames;
  };
  // Either 00 or 60 is accepted as second byte. The three-byte frame comes out here although
  // StripFrame yields nothing for it.
  const Case cases[] = {
      {"clean", {attend}, {attend}},
      {"leading zero skipped", {{0x00, 0x04, 0x00, 0x60, 0xC8, 0xF0}}, {attend}},
      {"bad second byte costs two", {{0x04, 0x55, 0x04, 0x00, 0x60, 0xC8, 0xF0}}, {attend}},
      {"length above 0x40 skipped", {{0x41, 0x04, 0x00, 0x60, 0xC8, 0xF0}}, {attend}},
      {"three bursts", {{0x04}, {0x00, 0x60}, {0xC8, 0xF0}}, {attend}},
      {"two frames in one read", {{0x04, 0x00, 0x60, 0xC8, 0xF0, 0x05, 0x60, 0x00, 0x98, 0x52, 0x01}},
       {attend, {0x05, 0x60, 0x00, 0x98, 0x52, 0x01}}},
      {"short frame still framed", {{0x02, 0x00, 0x60}}, {{0x02, 0x00, 0x60}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Assemble(c.bursts), c.frames) << c.what;

  // The largest frame, N = 64, comes out whole (65 bytes).
  Bytes big(65, 0x11);
  big[0] = 0x40;
  big[1] = 0x00;
  // Split 30 + 35, so the frame completes only on the second feed.
  const auto frames = Assemble({Bytes(big.begin(), big.begin() + 30), Bytes(big.begin() + 30, big.end())});
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0], big);
}
