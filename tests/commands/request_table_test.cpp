// The packets of the command set as they leave the PC, the records their
// replies fill, and the decoders of the hard-disk unit's posted reports.
// A scripted unit on the far end of COM1 records every frame and answers
// with what each test scripts.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "link/device_command.h"
#include "link/device_command_table.h"
#include "tests/commands/commands_test_util.h"

using cmdtest::Bytes;
using cmdtest::PcFrame;
using cmdtest::ScriptedPeer;
using cmdtest::UnitFrame;

namespace {

// A connected driver with a scripted unit at the other end of COM1. The peer is declared before
// the driver, so it is destroyed after it, and TearDown disconnects while the peer still lives.
class PeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(peer.ok());
    ASSERT_EQ(driver.Connect(1), 0);
  }
  void TearDown() override { driver.Disconnect(); }

  // How the unit answers each request frame.
  void Answer(std::function<std::vector<Bytes>(const Bytes& frame)> script) { peer.SetScript(std::move(script)); }

  // The frames sent from request number `from` on, once `count` arrived
  // and the peer has handled all the PC wrote (so that a frame too many
  // shows).
  std::vector<Bytes> Sent(std::size_t from, std::size_t count) {
    EXPECT_TRUE(cmdtest::WaitUntil([&] { return peer.RequestCount() >= from + count && peer.CaughtUp(); }))
        << "the peer has " << peer.RequestCount() << " of " << from + count << " frames";
    auto all = peer.Requests();
    // Everything from the starting point is returned, not just the expected count, so an extra
    // frame makes the caller's comparison fail. The minimum keeps the iterator in range when too
    // few frames came.
    return std::vector<Bytes>(all.begin() + static_cast<long>(std::min(from, all.size())), all.end());
  }

  ScriptedPeer peer;
  CCommDriver driver;
};

// A reply to the request in `frame` from its unit's reply address.
Bytes ReplyTo(const Bytes& frame, std::uint8_t opcode, const Bytes& params) {
  // The address is the fourth byte of a request, after [N][00][60]. A unit replies from its own
  // address with bit 3 set: 0xB0 answers as 0xB8, 0x60 as 0x68.
  return UnitFrame(static_cast<std::uint8_t>(frame[3] | 0x08), opcode, params);
}

}  // namespace

// ---------------------------------------------------------------------------
// The table itself

TEST(RequestTable, RowsAreInOrderAndTheirPacketsFit) {
  const cmdtab::Row* rows = cmdtab::Rows();
  for (std::size_t i = 0; i < cmdtab::kRowCount; ++i) {
    SCOPED_TRACE(rows[i].name);
    // A row's id must equal its index, so a row added in the middle of the table needs its id in
    // the same place.
    EXPECT_EQ(static_cast<std::size_t>(rows[i].id), i);
    std::uint8_t packet[64];
    const int size = cmdtab::BuildPacket(rows[i], 0xB0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, packet);
    // A packet is [length][address][opcode][parameters], and the length doesn't count its own
    // byte: 6 stands at the front of a packet of 7 bytes.
    EXPECT_EQ(size, packet[0] + 1);
    EXPECT_LE(size, 64);
    EXPECT_EQ(packet[2], rows[i].opcode);
    if (rows[i].units & cmdtab::kUnitHd) {
      // The length for the hard-disk unit can also be had from the opcode alone. Both ways must
      // agree for each of its rows.
      EXPECT_EQ(packet[0], cmdtab::HdPacketLength(rows[i].opcode));
    }
    // Answers of the PC go to 0x0A whatever unit is passed in; the other rows take the address
    // given, here 0xB0.
    EXPECT_EQ(packet[1], (rows[i].units & cmdtab::kUnitPcAnswer) ? 0x0A : 0xB0);
  }
}

// The two decoders of the main unit's wire function codes: the status
// reply's and the function report's, which differ only at 0x07.
TEST(FunctionDecoders, StatusAndReportTables) {
  struct Case {
    std::uint8_t wire;
    int status, report;
  };
  // For 0x07 the status reply means 5 and the report 9. The codes 0x01 and 0xFF belong to no
  // function and give 255 in both decoders.
  const Case cases[] = {{0x00, 2, 2},   {0x02, 0, 0},   {0x04, 1, 1},   {0x05, 6, 6},   {0x07, 5, 9},
                        {0x08, 10, 10}, {0x09, 11, 11}, {0x0A, 12, 12}, {0x0B, 13, 13}, {0x0C, 7, 7},
                        {0x0D, 8, 8},   {0x0E, 14, 14}, {0x10, 4, 4},   {0x19, 3, 3},   {0x20, 15, 15},
                        {0x21, 17, 17}, {0x23, 18, 18}, {0x01, 255, 255}, {0xFF, 255, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.wire));
    EXPECT_EQ(FunctionOfStatusCode(c.wire), c.status);
    EXPECT_EQ(UnitFunctionFromCode(c.wire), c.report);
  }
}

// ---------------------------------------------------------------------------
// Requests sent without waiting, and requests a unit does not have

TEST_F(PeerTest, SendOnlyRequestsGoOutAsTheirRowsSayAndUnknownOnesStayHome) {
  // A call that sends several packets adds up their results, and the sum is what rc is compared
  // with. An empty list of frames means that nothing may leave the PC.
  struct Case {
    const char* name;
    int unit;
    std::function<int(CDeviceCommand&)> call;
    int rc;               // expected result
    std::vector<Bytes> frames;  // [address][opcode][parameters] of each frame sent
  };
  // Each byte holds its own index, so an exchange of neighbours shows in the frame: bytes 2, 3, 4,
  // 5 go out as 3, 2, 5, 4.
  const std::array<std::uint8_t, 14> status{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  // Values rise from 0x40, so each byte sent tells which one it was. In the expected frame two
  // zeros follow the first byte and 0x41 doesn't appear; the pairs at 2, 4, 8 and 12 are
  // exchanged, as 0x43 before 0x42.
  std::array<std::uint8_t, 30> text{};
  for (int i = 0; i < 30; ++i) text[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0x40 + i);
  // Each entry leaves as one byte, so 0x102 goes out as 0x02. The rest of the packet after the 12
  // entries is filled with 0xFF.
  const int program[12] = {3, 1, 2, 7, 0, 6, 45, 0x102, 2, 5, 1, 9};
  // The year goes high byte first, 2024 as 07 E8. The leading 1 of the record is not sent.
  ClockRecord clock{1, 2024, 12, 31, 23, 59, 0x11, 0x22};
  // Here the wider fields go low byte first: 0x11223344 as 44 33 22 11, and 0xA0B0 as B0 A0.
  PcRecordC1 c1{{1, 2, 3, 4}, {0x11223344, 0x55667788, 0x01020304}, 0xA0B0};
  // The words go low byte first, 0x1234 as 34 12. The seven flags are packed into the two bytes
  // before the last, 0x25 and 0x18, whose five set bits match the five flags that are true.
  PcRecordE0 e0{0x1234, 0x56, 0x789A, 0xBC, 0xDEF0, 0x11, 0x22334455, 0x66, 0x77, 0x88,
                {true, false, true, true, false, true, true}, 0x99};
  // Unlike the PC's answers, this edit record sends its words high byte first, 0x0304 as 03 04.
  SfEditRecord sf{1, 2, 0x0304, 5, 6, 0x0708, 9, 10, 11};

  // The unit's address decides the form of a request. Eject sends 0x54 with the disc in two bytes
  // to the CD changer, but 0x04 with the disc and a zero to an MD deck. Where a unit has no such
  // request, kCannotExecute comes back and no frame is expected.
  const std::vector<Case> cases = {
      {"Play on MD-A", 0xB0, [](CDeviceCommand& c) { return c.Play(); }, 0, {{0xB0, 0x00}}},
      {"VolumeStep up, down, other", 0xC0,
       [](CDeviceCommand& c) { return c.VolumeStep(0) + c.VolumeStep(1) + c.VolumeStep(7); }, 0,
       {{0xC0, 0x14}, {0xC0, 0x15}, {0xC0, 0x1F}}},
      {"SetPower on and off", 0xC0, [](CDeviceCommand& c) { return c.SetPower(3) + c.SetPower(0); }, 0,
       {{0xC0, 0x2E}, {0xC0, 0x2F}}},
      {"SendOnOff 1 and 2", 0x90, [](CDeviceCommand& c) { return c.SendOnOff(1) + c.SendOnOff(2); }, 0,
       {{0x90, 0x25}, {0x90, 0x26}}},
      {"SetOnOff on the tuner", 0xC1, [](CDeviceCommand& c) { return c.SetOnOff(1); }, lres::kCannotExecute, {}},
      {"SetPlayMode", 0x90, [](CDeviceCommand& c) { return c.SetPlayMode(1, 2, 3); }, 0, {{0x90, 0xC7, 1, 2, 3}}},
      {"SendC0Zero", 0xB0, [](CDeviceCommand& c) { return c.SendC0Zero(); }, 0, {{0xB0, 0xC0, 0x00}}},
      {"SelectFunction 7 on the main unit", 0xC0, [](CDeviceCommand& c) { return c.SelectFunction(7); }, 0,
       {{0xC0, 0x50, 0x0C, 0xFF, 0x00}}},
      {"SelectFunction on MD-A", 0xB0, [](CDeviceCommand& c) { return c.SelectFunction(7); },
       lres::kCannotExecute, {}},
      {"Eject on the CD changer", 0x90, [](CDeviceCommand& c) { return c.Eject(0x0103); }, 0,
       {{0x90, 0x54, 0x01, 0x03}}},
      {"Eject on MD-B", 0xB1, [](CDeviceCommand& c) { return c.Eject(2); }, 0, {{0xB1, 0x04, 0x00, 0x02, 0x00}}},
      {"Eject on the tuner", 0xC1, [](CDeviceCommand& c) { return c.Eject(1); }, lres::kCannotExecute, {}},
      {"EjectCurrent on 0x95", 0x95, [](CDeviceCommand& c) { return c.EjectCurrent(); }, 0,
       {{0x95, 0x54, 0x00, 0x00}}},
      {"Eject on 0x95", 0x95, [](CDeviceCommand& c) { return c.Eject(1); }, lres::kCannotExecute, {}},
      {"PlayItem and PauseItem on the DVD changer", 0x40,
       [](CDeviceCommand& c) { return c.PlayItem(0x0102, 3, 4) + c.PauseItem(2, 5, 6); }, 0,
       {{0x40, 0x50, 0x01, 0x02, 3, 4, 0}, {0x40, 0x50, 0x00, 0x02, 5, 6, 1}}},
      {"PlayItem and PauseItem on MD-A", 0xB0,
       [](CDeviceCommand& c) { return c.PlayItem(1, 3, 4) + c.PauseItem(1, 5, 6); }, 0,
       {{0xB0, 0x50, 0x00, 0x01, 3, 0}, {0xB0, 0x50, 0x00, 0x01, 5, 1}}},
      {"PlayItems and PauseItems on MD-A", 0xB0,
       [](CDeviceCommand& c) { return c.PlayItems(1, 2, 3, 4) + c.PauseItems(1, 2, 3, 4); }, 0,
       {{0xB0, 0xC9, 0, 0x00, 0x01, 2, 3, 4}, {0xB0, 0xC9, 1, 0x00, 0x01, 2, 3, 4}}},
      {"PlayItems on the CD changer", 0x90, [](CDeviceCommand& c) { return c.PlayItems(1, 2, 3, 4); },
       lres::kCannotExecute, {}},
      {"MdSetPoint and MdSetAbPoint", 0xB0,
       [](CDeviceCommand& c) { return c.MdSetPoint(0x0102, 3, 4) + c.MdSetAbPoint(1, 0x0506, 7, 8); }, 0,
       {{0xB0, 0x46, 0x01, 0x02, 3, 4}, {0xB0, 0x38, 1, 0x05, 0x06, 7, 8}}},
      {"MdDivide and MdCombine without executing", 0xB0,
       [](CDeviceCommand& c) { return c.MdDivide(0) + c.MdCombine(1, 2, 0); }, 0, {{0xB0, 0x34}, {0xB0, 0x34}}},
      {"MdSfEditNext", 0xB0, [&](CDeviceCommand& c) { return c.MdSfEditNext(sf); }, 0,
       {{0xB0, 0x91, 1, 2, 0x03, 0x04, 5, 6, 0x07, 0x08, 9, 10, 11}}},
      {"MdCmdD1 in another mode only sends", 0xB0, [](CDeviceCommand& c) { return c.MdCmdD1(1, 2, 3, 5); }, 0,
       {{0xB0, 0xD1, 1, 2, 3, 5}}},
      {"Tuner steps", 0xC1,
       [](CDeviceCommand& c) {
         // Types 0, 1 and 2 take every second opcode, 04, 06, 08 forwards and 05, 07, 09
         // backwards. The next case shows that type 3 is refused.
         return c.StepNext(0) + c.StepNext(1) + c.StepNext(2) + c.StepPrev(0) + c.StepPrev(1) + c.StepPrev(2);
       },
       0, {{0xC1, 0x04}, {0xC1, 0x06}, {0xC1, 0x08}, {0xC1, 0x05}, {0xC1, 0x07}, {0xC1, 0x09}}},
      {"A tuner step of another type", 0xC1, [](CDeviceCommand& c) { return c.StepNext(3); },
       lres::kCannotExecute, {}},
      {"SelectPreset band 1, preset 5", 0xC1, [](CDeviceCommand& c) { return c.SelectPreset(1, 5); }, 0,
       {{0xC1, 0x51, 0x81, 0x05}}},
      {"WritePreset and FM mono/stereo", 0xC1,
       [](CDeviceCommand& c) { return c.WritePreset(3, 0x2238) + c.Send0A(0) + c.Send0A(1); }, 0,
       {{0xC1, 0x50, 3, 0x22, 0x38}, {0xC1, 0x0A}, {0xC1, 0x0B}}},
      {"SetTimerProgram", 0xC2, [&](CDeviceCommand& c) { return c.SetTimerProgram(program); }, 0,
       {{0xC2, 0xD4, 3, 1, 2, 7, 0, 6, 45, 0x02, 2, 5, 1, 9, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
         0xFF, 0xFF}}},
      {"SetClock", 0xC2, [&](CDeviceCommand& c) { return c.SetClock(clock); }, 0,
       {{0xC2, 0x63, 0x07, 0xE8, 12, 31, 23, 59, 0x11, 0x22}}},
      {"HdSend46, HdSend50, HdSendCE", 0x60,
       [](CDeviceCommand& c) {
         // The byte order differs from one field to the next. The first value of HdSend50 goes as
         // 44 33 11 22, and of the second only the low half is sent, 77 88. HdSendCE sends the
         // lowest byte and then the two highest, D4 A1 B2, leaving out C3.
         return c.HdSend46(0x01020304) + c.HdSend50(0x11223344, 0x55667788, 9) + c.HdSendCE(7, 0xA1B2C3D4);
       },
       0,
       {{0x60, 0x46, 0x01, 0x02, 0x03, 0x04},
        {0x60, 0x50, 0x44, 0x33, 0x11, 0x22, 0x77, 0x88, 9},
        {0x60, 0xCE, 7, 0xD4, 0xA1, 0xB2}}},
      {"HdCmdD1 with r6 set only sends", 0x60,
       [](CDeviceCommand& c) { return c.HdCmdD1(HdRecordD1{1, 2, 3, 0x0405, 6}); }, 0,
       {{0x60, 0xD1, 1, 2, 3, 0x04, 0x05, 6}}},
      {"PcReplyStatus (to 0x0A)", 0x02, [&](CDeviceCommand& c) { return c.PcReplyStatus(status); }, 0,
       {{0x0A, 0x70, 0, 1, 3, 2, 5, 4, 6, 7, 8, 9, 10, 11, 12, 13}}},
      {"PcReplyText", 0x02, [&](CDeviceCommand& c) { return c.PcReplyText(text); }, 0,
       {{0x0A, 0xE8, 0x40, 0, 0, 0x43, 0x42, 0x45, 0x44, 0x46, 0x49, 0x48, 0x4A, 0x4D, 0x4C, 0x4E, 0x4F, 0x50, 0x51,
         0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D}}},
      {"PcReplyC1", 0x02, [&](CDeviceCommand& c) { return c.PcReplyC1(c1); }, 0,
       {{0x0A, 0xC1, 1, 2, 3, 4, 0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55, 0x04, 0x03, 0x02, 0x01, 0xB0, 0xA0}}},
      {"PcReplyE0", 0x02, [&](CDeviceCommand& c) { return c.PcReplyE0(e0); }, 0,
       {{0x0A, 0xE0, 0, 0, 0x34, 0x12, 0x56, 0x9A, 0x78, 0xBC, 0, 0, 0, 0xF0, 0xDE, 0x11, 0x55, 0x44, 0x33, 0x22,
         0x66, 0x77, 0x88, 0x25, 0x18, 0x99}}},
      {"PcReplyE4", 0x02, [](CDeviceCommand& c) { return c.PcReplyE4(); }, 0, {{0x0A, 0xE4}}},
  };

  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // All cases share one peer, so its count is noted first and only this case's frames are
    // compared.
    const std::size_t before = peer.RequestCount();
    CDeviceCommand cmd(k.unit, &driver);
    EXPECT_EQ(k.call(cmd), k.rc);
    std::vector<Bytes> want;
    for (const Bytes& body : k.frames) want.push_back(PcFrame(body));
    // With no frames expected this still waits until the peer has caught up, so a frame sent in
    // spite of a refusal would show.
    EXPECT_EQ(Sent(before, want.size()), want);
  }
}

// With a null driver the answers, queries, waits and report decoders called here all return
// kCancelled, whichever unit is addressed.
TEST(CommandWithoutDriver, EveryKindOfRequestReturnsCancelled) {
  CDeviceCommand pc(0x02, nullptr);
  const std::array<std::uint8_t, 14> status{};
  EXPECT_EQ(pc.PcReplyStatus(status), lres::kCancelled);
  EXPECT_EQ(pc.PcReplyE4(), lres::kCancelled);
  CDeviceCommand md(0xB0, nullptr);
  MdStatus st;
  EXPECT_EQ(md.GetMdStatus(&st), lres::kCancelled);
  EXPECT_EQ(md.Eject(1), lres::kCancelled);
  EXPECT_EQ(md.WaitReply(0x70), lres::kCancelled);
  std::vector<TableRecord> table;
  EXPECT_EQ(md.ReadTable(5, &table), lres::kCancelled);
  HdStatus hd;
  EXPECT_EQ(CDeviceCommand(0x60, nullptr).HdTakeEvent70(0, &hd), lres::kCancelled);
}

// ---------------------------------------------------------------------------
// Queries: the request's bytes, and the record its reply fills

TEST_F(PeerTest, HardDiskQueriesSendTheirByteOrdersAndDecodeTheirReplies) {
  // Apart from the three bytes of bit fields, each byte is its index plus 1, so a decoded value
  // shows where it was read. 0xB9 is 1011 1001 in binary, which gives the 1, 1, 3 and 1 checked
  // below.
  const Bytes status{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09,
                     0xB9 /* bits 7, 5, 3-4 = 3, 0-1 = 1 */, 0x0A /* bits 3, 1 */, 0x0B,
                     0x2C /* bits 0-3 = 12, bit 5 */, 0x0D};
  // The reply's opcode is often not the request's: 0x0E is answered by 0x71, 0x0F by 0x70, 0x28 by
  // 0x51 and 0xA8 by 0x33.
  Answer([&](const Bytes& f) -> std::vector<Bytes> {
    switch (f[4]) {
      case 0x0E: return {ReplyTo(f, 0x71, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13})};
      case 0x0F:
      case 0xA0:
      case 0xA1: return {ReplyTo(f, 0x70, status)};
      // HdCmd32Ex sends zero as its first and eighth parameters and is answered under 0x46; the
      // plain HdCmd32, which starts with 0x44 here, is answered under 0x32.
      case 0x32: return {ReplyTo(f, f[5] == 0 && f[12] == 0 ? 0x46 : 0x32, {0x12, 0x34, 0x56, 0x78})};
      case 0x33: return {ReplyTo(f, 0x33, {0})};
      case 0xA8: return {ReplyTo(f, 0x33, {0})};
      case 0x28: return {ReplyTo(f, 0x51, {16, 1, 2, 3})};
      case 0x54: return {ReplyTo(f, 0x54, {5, 16, 7, 8, 9})};
      case 0xCE: return {ReplyTo(f, 0xCE, {1, 0x02, 0x03, 0x04, 0x05})};
      // Repeats the value only for 1. A request for 2 gets 9 back, which is the mismatch tested at
      // the end.
      case 0x3E: return {ReplyTo(f, 0x3E, {static_cast<std::uint8_t>(f[5] == 1 ? 1 : 9)})};
      default: return {};
    }
  });
  CDeviceCommand hd(0x60, &driver);
  // A transaction returns once the unit answered, so its request is the
  // last frame the unit got: [address][opcode][parameters].
  auto last = [&] {
    const auto all = peer.Requests();
    // Leaves out the three leading bytes [N][00][60].
    return all.empty() ? Bytes{} : Bytes(all.back().begin() + 3, all.back().end());
  };

  HdItemRecord item;
  ASSERT_EQ(hd.HdGetRecord(0x01020304, &item), 0);
  // Bytes from the lowest 04, 03, 02, 01 go out as 04, 03, 01, 02, length 6.
  EXPECT_EQ(last(), (Bytes{0x60, 0x0E, 0x04, 0x03, 0x01, 0x02}));
  // The packet's own length counts address, opcode and four parameters. The N of the frame on the
  // line counts two bytes more.
  EXPECT_EQ(hd.GetPacket()[0], 6);
  EXPECT_EQ(item.p0, 1);
  // The two bytes of a word arrive high byte first: parameters 2 and 3 hold 3 and 4 and give
  // 0x0304.
  EXPECT_EQ(item.w2, 0x0304);
  EXPECT_EQ(item.w5, 0x0607);
  EXPECT_EQ(item.w7, 0x0809);
  EXPECT_EQ(item.p12, 13);

  HdStatus st;
  ASSERT_EQ(hd.HdGetStatus(&st), 0);
  EXPECT_EQ(st.w2, 0x0304);
  EXPECT_EQ(st.w4, 0x0506);
  EXPECT_EQ(st.p8, 9);
  EXPECT_EQ((std::array<int, 4>{st.p9bit7, st.p9bit5, st.p9bits3to4, st.p9bits0to1}), (std::array<int, 4>{1, 1, 3, 1}));
  EXPECT_EQ((std::array<int, 4>{st.p10bit3, st.p10bit2, st.p10bit1, st.p10bit0}), (std::array<int, 4>{1, 0, 1, 0}));
  EXPECT_EQ((std::array<int, 3>{st.p12bits0to3, st.p12bit5, st.p12bit4}), (std::array<int, 3>{12, 1, 0}));
  EXPECT_EQ(st.p13, 0x0D);

  ASSERT_EQ(hd.HdCmdA0(1, 0, 1, 1, 0x22, &st), 0);
  // The four flags 1, 0, 1, 1 become the bits of one byte, the first at bit 3: 8 + 2 + 1 = 11.
  EXPECT_EQ(last(), (Bytes{0x60, 0xA0, 11, 0x22}));
  EXPECT_EQ(st.p11, 0x0B);
  ASSERT_EQ(hd.HdCmdA1(1, 1, 3, &st), 0);
  // 0x78 is 0x40 + 0x20 for the two flags plus 3 shifted up by 3 bits.
  EXPECT_EQ(last(), (Bytes{0x60, 0xA1, 0x78}));

  EXPECT_EQ(hd.HdCmd32(0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00), 0);
  // Only parts of the values are sent. The first gives 44 22 11 without its 33, the second is sent
  // whole as 77 88 55 66, the third gives its high half 99 AA and the last its low half FF 00.
  EXPECT_EQ(last(), (Bytes{0x60, 0x32, 0x44, 0x22, 0x11, 0x77, 0x88, 0x55, 0x66, 0x99, 0xAA, 0xFF, 0x00}));
  EXPECT_EQ(hd.HdCmdA8(0x11223300, 0x55667788, 0x99AABBCC, 0xDDEEFF00), 0);  // a0 = 0: no d
  // The lowest byte of the first value is 0, so the last two bytes are zeros in place of the FF 00
  // seen above.
  EXPECT_EQ(last(), (Bytes{0x60, 0xA8, 0x00, 0x22, 0x11, 0x77, 0x88, 0x55, 0x66, 0x99, 0xAA, 0x00, 0x00}));
  std::uint32_t value = 0;
  EXPECT_EQ(hd.HdCmd32Ex(0x01020304, 0x0A0B, &value), 0);
  EXPECT_EQ(last(), (Bytes{0x60, 0x32, 0, 0x04, 0x03, 0x01, 0x02, 0x0A, 0x0B, 0, 0, 0, 0}));
  EXPECT_EQ(value, 0x12345678u);

  std::uint8_t q28[4], q54[5];
  EXPECT_EQ(hd.HdQuery28(3, q28), 0);  // p0 16: p2, p3
  // With 16 in the first byte, parameter 1 is left out, the next two move down and the last place
  // becomes 0. HdQuery54 does the same when its second byte is 16.
  EXPECT_EQ((Bytes(q28, q28 + 4)), (Bytes{16, 2, 3, 0}));
  EXPECT_EQ(hd.HdQuery54(1, 2, q54), 0);  // p1 16: p3, p4
  EXPECT_EQ((Bytes(q54, q54 + 5)), (Bytes{5, 16, 8, 9, 0}));
  HdRecordCE ce;
  EXPECT_EQ(hd.HdQueryCE(4, &ce), 0);
  EXPECT_EQ(last(), (Bytes{0x60, 0xCE, 0, 4, 0, 0}));
  EXPECT_EQ(ce.w1, 0x0203);
  EXPECT_EQ(ce.w3, 0x0405);
  // The echo of 0x3E must name the value sent.
  EXPECT_EQ(hd.HdCmd3E(1), 0);
  EXPECT_EQ(hd.HdCmd3E(2), lres::kCommError);
}

TEST_F(PeerTest, HdReadTableCollectsOneReplyPer80BytesPlusOne) {
  // The script reads both variables by reference, so changing them between requests changes the
  // next answers.
  int replies = 3;
  std::uint8_t sizeByte = 1;
  Answer([&](const Bytes& f) -> std::vector<Bytes> {
    std::vector<Bytes> out;
    for (int i = 0; i < replies; ++i) {
      // A record starts at parameter 4, so 10 + i is its first byte and the 0x77 at parameter 13
      // is bytes[9].
      out.push_back(ReplyTo(f, 0x72, {1, 0, 0, sizeByte, static_cast<std::uint8_t>(10 + i), 0, 0, 0, 0, 0, 0, 0, 0, 0x77}));
    }
    return out;
  });
  CDeviceCommand hd(0x60, &driver);
  std::vector<HdTableRecord> table;
  // 160 / 80 + 1 = 3 replies are collected, one record from each.
  ASSERT_EQ(hd.HdReadTable(160, &table), 0);
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[2].bytes[0], 12);
  EXPECT_EQ(table[2].bytes[9], 0x77);
  // The length goes low byte first: 160, then 0.
  EXPECT_EQ(Sent(0, 1).front(), PcFrame({0x60, 0x72, 1, 160, 0}));

  replies = 1;
  ASSERT_EQ(hd.HdReadTable(0x10000, &table), 0);  // the low 16 bits: 0
  EXPECT_EQ(table.size(), 1u);
  sizeByte = 0;  // the first reply's p3 0: the table is empty
  // A length of 400 would otherwise call for 400 / 80 + 1 = 6 replies. The zero ends the reading
  // after the first one, with result 1 and that single record in the table.
  EXPECT_EQ(hd.HdReadTable(400, &table), 1);
  EXPECT_EQ(table.size(), 1u);
}

TEST_F(PeerTest, HdCmdCFSendsOnlyThePartsThatHoldBits) {
  Answer([](const Bytes& f) { return std::vector<Bytes>{ReplyTo(f, 0x33, {0})}; });
  CDeviceCommand hd(0x60, &driver);
  HdTrackSet set{0x0102, 0x0304, {}};
  // The bits go out in parts of 16 bytes. Byte 40 lies in part 2, which covers bytes 32 to 47;
  // parts 0, 1 and 3 are empty and not sent.
  set.bits[40] = 0x80;
  ASSERT_EQ(hd.HdCmdCF(7, 9, set), 0);
  Bytes part2{0x60, 0xCF, 7, 9, 0x01, 0x02, 0x03, 0x04, 2};
  for (int i = 32; i < 48; ++i) part2.push_back(set.bits[i]);
  // The closing 1 marks the last packet of the set.
  part2.push_back(1);
  EXPECT_EQ(Sent(0, 1), std::vector<Bytes>{PcFrame(part2)});

  HdTrackSet two{1, 2, {}};
  two.bits[0] = 1;
  // Byte 49 is the second byte of part 3. Parts 1 and 2 are empty, so just two packets go out and
  // only the second is marked as last.
  two.bits[49] = 2;
  const std::size_t before = peer.RequestCount();
  ASSERT_EQ(hd.HdCmdCF(7, 9, two), 0);
  const auto sent = Sent(before, 2);
  ASSERT_EQ(sent.size(), 2u);
  // The index is 3 leading bytes plus 8 of the body: address, opcode, the 7 and 9, and two words
  // of two bytes each.
  EXPECT_EQ(sent[0][3 + 8], 0);    // part 0
  EXPECT_EQ(sent[0].back(), 0);    // not the last
  EXPECT_EQ(sent[1][3 + 8], 3);    // part 3: bytes 48 and 49, then zeros
  EXPECT_EQ(sent[1][3 + 9], 0);
  EXPECT_EQ(sent[1][3 + 10], 2);
  EXPECT_EQ(sent[1].back(), 1);
}

TEST_F(PeerTest, HdCmd98SendsTheTextInNumberedPieces) {
  bool wrongEcho = false;
  Answer([&](const Bytes& f) {
    // Repeats the 10 bytes of fields and the piece number in two bytes, whose low byte is the one
    // falsified for the last check.
    Bytes p(f.begin() + 5, f.begin() + 5 + 12);  // the echoed fields, the piece at p10, p11
    if (wrongEcho) p[11] = static_cast<std::uint8_t>(p[11] + 1);
    return std::vector<Bytes>{ReplyTo(f, 0x98, p)};
  });
  CDeviceCommand hd(0x60, &driver);
  struct Case {
    std::size_t length;
    std::size_t pieces;
  };
  // The text goes in pieces of 16, and a full last piece is followed by an empty one: 32
  // characters make 32 / 16 + 1 = 3. The number of pieces stops at 8, so 200 characters are not
  // sent in full.
  for (const Case k : {Case{32, 3}, Case{200, 8}, Case{0, 1}, Case{15, 1}}) {
    SCOPED_TRACE(k.length);
    const std::size_t before = peer.RequestCount();
    ASSERT_EQ(hd.HdCmd98(0x01020304, 0x00AABBCC, 0x00112233, std::string(k.length, 'x')), 0);
    const auto sent = Sent(before, k.pieces);
    ASSERT_EQ(sent.size(), k.pieces);
    // The first value goes as 04 03 01 02. The other two are sent as three bytes each, the low two
    // in order and then the third: 0x00AABBCC as BB CC AA.
    EXPECT_EQ(Bytes(sent[0].begin() + 5, sent[0].begin() + 15),
              (Bytes{0x04, 0x03, 0x01, 0x02, 0xBB, 0xCC, 0xAA, 0x22, 0x33, 0x11}));
    EXPECT_EQ(sent.back()[16], k.pieces);  // piece lo
    const std::size_t inLast = k.length - 16 * (k.pieces - 1);
    // The text of a piece starts at index 17. For 15 characters in the last piece, index 32 must
    // be the closing zero; for 200 characters 88 are left over, so the 16th place of piece 8 still
    // holds a character.
    EXPECT_EQ(sent.back()[17 + std::min<std::size_t>(inLast, 15)], inLast >= 16 ? 'x' : 0);
  }
  wrongEcho = true;
  EXPECT_EQ(hd.HdCmd98(1, 2, 3, "title"), -1);
}

TEST_F(PeerTest, MdEraseTracksSendsTheHalvesThatHoldBits) {
  Answer([](const Bytes& f) { return std::vector<Bytes>{ReplyTo(f, 0x33, {0})}; });
  CDeviceCommand md(0xB0, &driver);
  struct Case {
    const char* name;
    int firstHalfByte;   // -1: none
    int secondHalfByte;
    std::vector<std::pair<int, int>> parts;  // (part, last flag) of each packet
  };
  // The 32 bytes go as two halves of 16, and a half without bits is left out. An empty set still
  // sends one packet, the second half marked as last, so the unit gets a closing packet in every
  // case.
  for (const Case& k : {Case{"first half", 3, -1, {{0, 1}}}, Case{"second half", -1, 5, {{1, 1}}},
                        Case{"none", -1, -1, {{1, 1}}}, Case{"both", 0, 15, {{0, 0}, {1, 1}}}}) {
    SCOPED_TRACE(k.name);
    MdTrackSet set{9, {}};
    if (k.firstHalfByte >= 0) set.bits[k.firstHalfByte] = 0x10;
    if (k.secondHalfByte >= 0) set.bits[16 + k.secondHalfByte] = 0x01;
    const std::size_t before = peer.RequestCount();
    ASSERT_EQ(md.MdEraseTracks(set), 0);
    const auto sent = Sent(before, k.parts.size());
    ASSERT_EQ(sent.size(), k.parts.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
      // Three leading bytes, address and opcode, the record's 9, the part number, 16 bytes of bits
      // and the last flag make 24, so the flag is at index 23.
      ASSERT_EQ(sent[i].size(), 3u + 2 + 1 + 1 + 16 + 1);
      EXPECT_EQ(sent[i][5], 9);
      EXPECT_EQ(sent[i][6], k.parts[i].first);
      EXPECT_EQ(0, std::memcmp(&sent[i][7], set.bits + 16 * k.parts[i].first, 16));
      EXPECT_EQ(sent[i][23], k.parts[i].second);
    }
  }
}

TEST_F(PeerTest, MdWriteTitleSendsPiecesOfSixteenEndingWithAShortOne) {
  // Repeats the first five parameters, which end with the piece number.
  Answer([](const Bytes& f) { return std::vector<Bytes>{ReplyTo(f, 0x98, {f[5], f[6], f[7], f[8], f[9]})}; });
  CDeviceCommand md(0xB0, &driver);
  struct Case {
    std::size_t length;
    std::vector<std::size_t> pieceChars;
  };
  // A piece with fewer than 16 characters ends the title. 32 characters therefore need a third,
  // empty piece, and an empty title still sends one.
  for (const Case& k : {Case{40, {16, 16, 8}}, Case{32, {16, 16, 0}}, Case{0, {0}}}) {
    SCOPED_TRACE(k.length);
    std::string title;
    // The running alphabet makes a lost or exchanged piece show when the pieces are joined.
    for (std::size_t i = 0; i < k.length; ++i) title.push_back(static_cast<char>('A' + i % 26));
    const std::size_t before = peer.RequestCount();
    ASSERT_EQ(md.MdWriteTitle(1, 4, 0, title), 0);
    const auto sent = Sent(before, k.pieceChars.size());
    ASSERT_EQ(sent.size(), k.pieceChars.size());
    std::string joined;
    for (std::size_t i = 0; i < sent.size(); ++i) {
      EXPECT_EQ(Bytes(sent[i].begin() + 3, sent[i].begin() + 10), (Bytes{0xB0, 0x98, 0, 1, 4, 0, static_cast<std::uint8_t>(i + 1)}));
      const std::string piece(sent[i].begin() + 10, sent[i].end());
      ASSERT_EQ(piece.size(), 16u);
      // A short piece is filled with zeros, so its characters end at the first zero; with none it
      // holds all 16.
      EXPECT_EQ(piece.find('\0') == std::string::npos ? 16 : piece.find('\0'), k.pieceChars[i]);
      joined += piece.substr(0, k.pieceChars[i]);
    }
    EXPECT_EQ(joined, title);
  }
}

TEST_F(PeerTest, TextRequestsNameTheirKindAndReadPiecesUntilTheEnd) {
  // The unit's text: 20 characters; each piece echoes the request.
  const std::string text = "ABCDEFGHIJKLMNOPQRST";
  Answer([&](const Bytes& f) {
    const bool md = f[3] == 0xB0;
    // The piece number is the last parameter of the request. The MD form is three bytes shorter
    // than that of the CD and DVD changers, so it stands at index 9 and not 12.
    const int piece = md ? f[9] : f[12];
    Bytes p(f.begin() + 5, f.end());
    for (int i = 0; i < 16; ++i) {
      // Pieces count from 1. The second starts at character 16 and holds the last 4 of the 20,
      // then 12 zeros, which ends the reading after two requests.
      const std::size_t at = static_cast<std::size_t>((piece - 1) * 16 + i);
      p.push_back(at < text.size() ? static_cast<std::uint8_t>(text[at]) : 0);
    }
    return std::vector<Bytes>{ReplyTo(f, 0x48, p)};
  });
  struct Case {
    const char* name;
    int unit;
    std::function<int(CDeviceCommand&, std::string*)> call;
    Bytes firstRequest;
  };
  // The disc goes as two bytes, high byte first, then the track. The changers name the kind of
  // text with a pair of bytes near the end, such as 09 01 for kind 1, while the MD deck uses a
  // single byte.
  const std::vector<Case> cases = {
      {"CD disc text, kind 1", 0x90, [](CDeviceCommand& c, std::string* s) { return c.GetDiscText(2, 0, 1, s); },
       {0x90, 0x48, 0, 2, 0, 0, 0, 0x09, 0x01, 1}},
      {"CD disc artist, kind 2", 0x91, [](CDeviceCommand& c, std::string* s) { return c.GetTrackText(3, 2, s); },
       {0x91, 0x48, 0, 3, 0, 1, 0, 0x69, 0x03, 1}},
      {"DVD track text, kind 6", 0x40, [](CDeviceCommand& c, std::string* s) { return c.GetDiscText(0x0103, 4, 6, s); },
       {0x40, 0x48, 0x01, 0x03, 4, 0, 0x12, 0x61, 0x01, 1}},
      {"MD track text, double-byte", 0xB0, [](CDeviceCommand& c, std::string* s) { return c.GetDiscText(1, 5, 2, s); },
       {0xB0, 0x48, 0, 1, 5, 1, 1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CDeviceCommand cmd(k.unit, &driver);
    const std::size_t before = peer.RequestCount();
    std::string out;
    ASSERT_EQ(k.call(cmd, &out), 0);
    EXPECT_EQ(out, text);
    const auto sent = Sent(before, 2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], PcFrame(k.firstRequest));
    EXPECT_EQ(sent[1].back(), 2);  // the second piece
  }
  // Starts with old text to show that a refused request empties the caller's string as well.
  std::string out = "old";
  EXPECT_EQ(CDeviceCommand(0xC1, &driver).GetDiscText(1, 0, 0, &out), lres::kCannotExecute);
  EXPECT_EQ(out, "");
  EXPECT_EQ(CDeviceCommand(0x90, &driver).GetDiscText(1, 0, 3, &out), lres::kCommError);  // no such CD kind
}

TEST_F(PeerTest, VersionOfAnotherUnitIsACommunicationError) {
  Answer([](const Bytes& f) {
    // The reply's first byte names a unit. A question about 0xB0 is answered with 0xB0, and one
    // about 0xB1 with 0x90, which doesn't fit the request.
    return std::vector<Bytes>{ReplyTo(f, 0xF4, {static_cast<std::uint8_t>(f[5] == 0xB0 ? 0xB0 : 0x90), 0, 0, 0, 7, 1, 9})};
  });
  CDeviceCommand md(0xB0, &driver);
  int a = -1, b = -1, c = -1;
  EXPECT_EQ(md.GetVersion(&a, &b, &c, 0xB0), 0);
  // The values don't come in the order of the reply: the first two are its last bytes, 1 and 9,
  // and the third is the 7 before them.
  EXPECT_EQ((std::array<int, 3>{a, b, c}), (std::array<int, 3>{1, 9, 7}));
  EXPECT_EQ(md.GetVersion(&a, &b, &c, 0xB1), lres::kCommError);
  // A failed call sets all three outputs to zero, so the values of the call before don't remain.
  EXPECT_EQ((std::array<int, 3>{a, b, c}), (std::array<int, 3>{0, 0, 0}));
}

// ---------------------------------------------------------------------------
// Decoders of the hard-disk unit's posted reports

TEST(HdReportDecoders, TakeTheStoredParametersOnce) {
  CCommDriver driver;
  cmdtest::PostedEvents events;
  events.Attach(driver);
  driver.SetEventMode(1);
  CDeviceCommand hd(0x60, &driver);
  // Hands a report from 0x68, the reply address of unit 0x60, straight to the driver, with no
  // connection. The low 16 bits of the posted lParam are the number by which a decoder finds the
  // stored parameters. 0xFFFF is returned when nothing was posted.
  auto post = [&](std::uint8_t op, const Bytes& params) {
    const std::size_t before = events.All().size();
    driver.PostDeviceEvent(0x68, op, params.data(), static_cast<int>(params.size()));
    const auto all = events.All();
    return all.size() > before ? static_cast<std::uint16_t>(all.back().lParam) : std::uint16_t{0xFFFF};
  };

  // 0x6872 whose first byte is not 1 holds only that byte.
  Bytes table{2, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
  HdTableEvent te;
  ASSERT_EQ(hd.HdTakeEvent72(post(0x72, table), &te), 0);
  EXPECT_EQ(te.b0, 2);
  EXPECT_EQ(te.b3, 0);
  EXPECT_EQ(te.record.bytes[0], 0);
  // With 1 in front the same report is decoded in full. The record starts at parameter 4, so
  // parameter 13 becomes bytes[9].
  table[0] = 1;
  table[3] = 0x33;
  table[13] = 0x44;
  ASSERT_EQ(hd.HdTakeEvent72(post(0x72, table), &te), 0);
  EXPECT_EQ(te.b3, 0x33);
  EXPECT_EQ(te.record.bytes[9], 0x44);

  HdRecordC2 c2;
  ASSERT_EQ(hd.HdTakeEventC2(post(0xC2, {0x21, 1, 2, 3, 4}), &c2), 0);
  // The first byte is given in two forms: 0x21 with bit 7 set is 0xA1, and with bits 0 to 3 set it
  // is 0x2F.
  EXPECT_EQ(c2.b0WithBit7, 0xA1);
  EXPECT_EQ(c2.b0WithBits0to3, 0x2F);
  EXPECT_EQ(c2.one, 1);
  EXPECT_EQ(c2.b4, 4);

  std::uint8_t e54[5];
  ASSERT_EQ(hd.HdTakeEvent54(post(0x54, {1, 2, 3, 4, 5}), e54), 0);
  EXPECT_EQ((Bytes(e54, e54 + 5)), (Bytes{1, 2, 3, 4, 5}));
  std::uint8_t e51[4];
  // Five parameters are posted, and the decoder gives the first four.
  ASSERT_EQ(hd.HdTakeEvent51(post(0x51, {7, 1, 2, 3, 0}), e51), 0);
  EXPECT_EQ((Bytes(e51, e51 + 4)), (Bytes{7, 1, 2, 3}));

  HdRecordD1 d1;
  ASSERT_EQ(hd.HdTakeEventD1(post(0xD1, {1, 2, 3, 0x04, 0x05, 6}), &d1), 0);
  EXPECT_EQ(d1.value, 0x0405);
  EXPECT_EQ(d1.r6, 6);

  HdRecordA2 a2;
  // Only a few bytes are set, so that each field is seen to come from its own place. v1 takes
  // bytes 1 to 4, high byte first, and gives 0x01000004; values[5] takes bytes 16 and 17. The 0x02
  // in byte 26 sets bit 1 and leaves bit 0 clear.
  Bytes a2bytes(27, 0);
  a2bytes[1] = 0x01;
  a2bytes[4] = 0x04;
  a2bytes[5] = 0x01;
  a2bytes[16] = 0xAB;
  a2bytes[17] = 0xCD;
  a2bytes[25] = 0x09;
  a2bytes[26] = 0x02;
  ASSERT_EQ(hd.HdTakeEventA2(post(0xA2, a2bytes), &a2), 0);
  EXPECT_EQ(a2.v1, 0x01000004u);
  EXPECT_EQ(a2.p5bit0, 1);
  EXPECT_EQ(a2.values[5], 0xABCD);
  EXPECT_EQ(a2.v22, 9u);
  EXPECT_EQ(a2.p26bit0, 0);
  EXPECT_EQ(a2.p26bit1, 1);

  // A report taken twice: the second take fails and leaves the record zero.
  HdItemRecord item;
  const std::uint16_t seq = post(0x71, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
  ASSERT_EQ(hd.HdTakeEvent71(seq, &item), 0);
  EXPECT_EQ(item.w7, 0x0809);
  // Taking the report removes its stored parameters, so its number can be used only once.
  EXPECT_LT(hd.HdTakeEvent71(seq, &item), 0);
  EXPECT_EQ(item.p12, 0);
}
