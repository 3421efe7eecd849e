// CDeviceCommand: the requests of the MD decks (0xB0, 0xB1).
#include <algorithm>
#include <cstring>

#include "link/device_command.h"
#include "link/device_command_detail.h"

using namespace cmdimpl;

namespace {

// The row of MdWriteTitle sends exactly this many text bytes, so the two sizes must change
// together.
constexpr int kTitlePieceBytes = 16;
// Pieces are numbered 1 to 112, which gives room for 112 * 16 = 1792 bytes of text.
constexpr int kMaxTitlePieces = 112;

// Takes three parameter bytes from position at: the descriptor, then the value. Input(p, 6)
// therefore uses p6, p7 and p8, and the next input starts at 9.
MdInputDescriptor Input(const ReplyView& p, int at) { return {p[at], p.Be16(at + 1)}; }

// The mode byte of an item record 0x62 of an MD deck.
std::uint8_t MdModeByte(std::uint8_t mode) {
  switch (mode) {
    case 1: return 0xC4;
    case 2: return 0xC2;
    case 3: return 0xC0;
    default: return 0xC6;
  }
}

}  // namespace

int CDeviceCommand::GetMdUnitInfo(MdUnitInfo* out) {
  return AskInto(*this, Req::GetMdInfo, {}, out, [&](const ReplyView& p) {
    *out = {p.Be16(0), p[2], p[3], p[4], p[5]};
  });
}

// Sends the same request as GetMdUnitInfo. longForm does not change what is asked, only how far
// the reply is decoded, so pass true only for a deck whose reply carries the inputs.
int CDeviceCommand::GetMdInfoBlock(MdInfoBlock* out, bool longForm) {
  return AskInto(*this, Req::GetMdInfo, {}, out, [&](const ReplyView& p) {
    out->slots = p.Be16(0);
    out->p2 = p[2];
    out->p3 = p[3];
    out->p4 = p[4];
    out->version = p[5];
    if (longForm) {
      out->input6 = Input(p, 6);
      out->input7 = Input(p, 9);
      out->input8 = Input(p, 12);
      out->analog1 = Input(p, 15);
      out->analog2 = Input(p, 18);
      // Only the low four bits of the version count: 0x14 gives 4 and reads p21 to p23, while 0x13
      // gives 3 and leaves extra alone.
      if ((out->version & 0x0F) >= 4) out->extra = Input(p, 21);
    }
  });
}

int CDeviceCommand::GetMdStatus(MdStatus* out) {
  return AskInto(*this, Req::GetMdStatus, {}, out, [&](const ReplyView& p) {
    out->disc = p.Be16(0);
    out->track = p[2];
    // Shifts by three: s[0] comes from p3 and s[8] from p11.
    for (int i = 0; i < 9; ++i) out->s[i] = p[3 + i];
    out->condition = p[12];
  });
}

// Asks for the whole status block but keeps just p12, the byte that GetMdStatus stores as
// condition.
int CDeviceCommand::GetMdStatusByte(int* out) {
  return AskInto(*this, Req::GetMdStatus, {}, out, [&](const ReplyView& p) { *out = p[12]; });
}

int CDeviceCommand::GetMdTocEntry(int item, MdTocEntry* out) {
  return AskInto(*this, Req::GetMdTocEntry, {item}, out, [&](const ReplyView& p) {
    *out = {p.Be16(0), p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p.Be16(11)};
  });
}

// Reads through request 0xAA, not 0x45. For a unit that is not an MD deck nothing is sent: the
// record is cleared, and the code tells a missing driver from a unit that cannot do this.
int CDeviceCommand::GetMdItemRecord(int item, int n, ItemRecord* out) {
  if (!IsMd(m_nUnit)) {
    *out = {};
    return m_pDriver == nullptr ? lres::kCancelled : lres::kCannotExecute;
  }
  return ReadMdItemAA(item, n, out);
}

// Differs from ReadMdItemAA in the last two bytes: here extra gets 0 and a mode byte translated
// from p6, there p6 and p7 unchanged. The record is cleared first, so it stays zero when no reply
// is collected.
int CDeviceCommand::ReadMdItem45(int item, int n, ItemRecord* out) {
  *out = {};
  std::uint8_t reply[kPacketBytes];
  const int rc = CollectItemReply(*this, Req::ReadMdItem45, item, n, reply);
  if (rc != 0) return rc;
  const ReplyView p{reply};
  *out = {p.Be16(0), p[2], p[3], p[4], p[5], {0, MdModeByte(p[6])}};
  return rc;
}

int CDeviceCommand::ReadMdItemAA(int item, int n, ItemRecord* out) {
  *out = {};
  std::uint8_t reply[kPacketBytes];
  const int rc = CollectItemReply(*this, Req::ReadMdItemAA, item, n, reply);
  if (rc != 0) return rc;
  const ReplyView p{reply};
  *out = {p.Be16(0), p[2], p[3], p[4], p[5], {p[6], p[7]}};
  return rc;
}

// The time starts at p2, as hours, minutes and seconds: 1, 2, 3 gives 3600 + 120 + 3 = 3723.
int CDeviceCommand::GetMd54(int item, int* seconds) {
  return AskInto(*this, Req::GetMd54, {item}, seconds, [&](const ReplyView& p) {
    *seconds = p[2] * 3600 + p[3] * 60 + p[4];
  });
}

int CDeviceCommand::MdSetOption(int a, int value) { return AskReq(*this, Req::MdSetOption, {a, value}, nullptr); }

// Shares opcode 0x74 with SetFaderTime; the row's first parameter is 0 to read and 1 to set.
int CDeviceCommand::GetFaderTime(int which, int* out) {
  return AskInto(*this, Req::GetFaderTime, {which}, out, [&](const ReplyView& p) { *out = p[1]; });
}

int CDeviceCommand::SetFaderTime(int which, int value) {
  return AskReq(*this, Req::SetFaderTime, {which, value}, nullptr);
}

int CDeviceCommand::GetSyncLevel(int* out) {
  return AskInto(*this, Req::GetSyncLevel, {}, out, [&](const ReplyView& p) { *out = p[0]; });
}

int CDeviceCommand::SetSyncLevel(int value) { return AskReq(*this, Req::SetSyncLevel, {value}, nullptr); }

// Asks with 0xC4 but is answered by 0xCE, the reply WriteLevel also waits for, so both decode the
// level from p1 and p2.
int CDeviceCommand::ReadLevel(int which, int* out) {
  *out = 0;
  std::uint8_t reply[kPacketBytes];
  const int rc = AskReq(*this, Req::ReadLevel, {which}, reply);
  if (rc == 0) *out = ReplyView{reply}.Be16(1);
  return rc;
}

int CDeviceCommand::WriteLevel(int which, int* inOut) {
  // Saved before the clearing below, or 0 would be sent as the level. Afterwards *inOut holds the
  // level from the reply, or 0 on failure.
  const int value = *inOut;
  *inOut = 0;
  std::uint8_t reply[kPacketBytes];
  const int rc = AskReq(*this, Req::WriteLevel, {which, value}, reply);
  if (rc == 0) *inOut = ReplyView{reply}.Be16(1);
  return rc;
}

int CDeviceCommand::MdReadPosition(MdPoint* out) {
  *out = {};
  RoutedExchange exchange(*this, Req::MdReadPosition, {});
  if (exchange.Started() != 0) return exchange.Started();
  std::uint8_t reply[kPacketBytes];
  int rc = exchange.Next(reply);  // 0x32
  // The position is in the second reply, 0x46, which overwrites the first in the same buffer. The
  // first serves only as a sign that the exchange goes on.
  if (rc == 0) rc = exchange.NextOf(0x46, reply);
  if (rc != 0) return rc;
  const ReplyView p{reply};
  *out = {p.Be16(0), p[2], p[3]};
  return rc;
}

// The row names no reply, so kOk does not mean that the deck accepted the point.
int CDeviceCommand::MdSetPoint(int item, int a, int b) {
  SendReq(*this, Req::MdSetPoint, {item, a, b});
  return lres::kOk;
}

// With execute 0 the prepared step is called off by request 0x34 and no reply is awaited.
// MdCombine and MdAbErase use the same cancel request, which carries no track.
int CDeviceCommand::MdDivide(int execute) {
  if (execute != 0) return AskReq(*this, Req::MdDivide, {}, nullptr);
  SendReq(*this, Req::MdDivideCancel, {});
  return lres::kOk;
}

int CDeviceCommand::MdErase(int track) { return AskReq(*this, Req::MdErase, {track}, nullptr); }
// Opcode 0x33 serves several edits, told apart by the first parameter: 0 divides, 1 erases, 2
// moves, 3 combines. Moving track 3 to 7 sends 2, 3, 7.
int CDeviceCommand::MdMove(int track, int to) { return AskReq(*this, Req::MdMove, {track, to}, nullptr); }

// Sends the parameters of MdCombine under 0x32 instead of 0x33. The reply's contents are dropped,
// so the answer lies in the return code alone.
int CDeviceCommand::MdCheckCombine(int track, int other) {
  return AskReq(*this, Req::MdCheckCombine, {track, other}, nullptr);
}

int CDeviceCommand::MdCombine(int track, int other, int execute) {
  if (execute != 0) return AskReq(*this, Req::MdCombine, {track, other}, nullptr);
  SendReq(*this, Req::MdDivideCancel, {});
  return lres::kOk;
}

int CDeviceCommand::MdQueryAbErase(int track, AbEraseInfo* out) {
  return AskInto(*this, Req::MdQueryAbErase, {track}, out, [&](const ReplyView& p) {
    *out = {p[0], p.Be16(1), p[3], p[4]};
  });
}

int CDeviceCommand::MdSetAbPoint(int which, int item, int a, int b) {
  SendReq(*this, Req::MdSetAbPoint, {which, item, a, b});
  return lres::kOk;
}

int CDeviceCommand::MdAbErase(int track, int execute) {
  if (execute != 0) return AskReq(*this, Req::MdAbErase, {track}, nullptr);
  return SendReq(*this, Req::MdDivideCancel, {});
}

int CDeviceCommand::MdPrepareUndo() { return AskReq(*this, Req::MdPrepareUndo, {}, nullptr); }
int CDeviceCommand::MdUndo() { return AskReq(*this, Req::MdUndo, {}, nullptr); }

// Sends only the halves of the bitmap that are needed, and marks the final packet with last = 1.
// Bits in bits[3] and bits[20] give two packets, (part 0, last 0) and (part 1, last 1); bits[3]
// alone gives (part 0, last 1).
int CDeviceCommand::MdEraseTracks(const MdTrackSet& set) {
  auto any = [&](int part) {
    return std::any_of(set.bits + 16 * part, set.bits + 16 * part + 16, [](std::uint8_t b) { return b != 0; });
  };
  auto send = [&](int part, int last) {
    return AskReq(*this, Req::MdEraseTracks, {set.first, part, Arg(set.bits + 16 * part, 16), last}, nullptr);
  };
  const bool first = any(0);
  const bool second = any(1);
  if (first && second) {
    const int rc = send(0, 0);
    // Without the first half the second must not go out, because its last flag would close an
    // incomplete set.
    if (rc != 0) return rc;
    return send(1, 1);
  }
  // One packet: the half with bits, the second one when neither has.
  return send(first ? 0 : 1, 1);
}

int CDeviceCommand::MdWriteTitle(int item, int track, int kind, const std::string& text) {
  const int length = static_cast<int>(text.size());
  for (int piece = 1; piece <= kMaxTitlePieces; ++piece) {
    const int at = (piece - 1) * kTitlePieceBytes;
    // Stops only below zero, so a text that fills its pieces is followed by a zero piece while the
    // limit allows: 32 bytes give three pieces, 20 bytes two, and an empty text one.
    if (length - at < 0) break;  // the pieces end once the text is used up
    // Zeroed anew for each piece, so the bytes after a short end go out as 0.
    std::uint8_t bytes[kTitlePieceBytes] = {};
    std::memcpy(bytes, text.data() + at, static_cast<std::size_t>(std::min(kTitlePieceBytes, length - at)));
    const int rc = AskReq(*this, Req::MdWriteTitle, {item, track, kind, piece, Arg(bytes, kTitlePieceBytes)}, nullptr);
    if (rc != 0) return rc;
  }
  return lres::kOk;
}

int CDeviceCommand::MdQueryTitleSpace(int item, int track, int kind, int* out) {
  *out = 0;
  std::uint8_t reply[kPacketBytes];
  const int rc = AskReq(*this, Req::MdQueryTitleSpace, {item, track, kind}, reply);
  if (rc == 0) *out = ReplyView{reply}.Be16(4);
  return rc;
}

int CDeviceCommand::MdSfEditStart(SfEditRecord* record, int wait) {
  const SfEditRecord& r = *record;
  // Nine values make eleven bytes, since f2 and f6 take two each. The order must match the row's
  // argument numbers.
  const std::initializer_list<Arg> args = {r.f0, r.f1, r.f2, r.f4, r.f5, r.f6, r.f8, r.f9, r.f10};
  if (wait == 0) return SendReq(*this, Req::MdSfEditStart, args);

  RoutedExchange exchange(*this, Req::MdSfEditStart, args);
  // The record still holds the caller's values here. It is cleared only after a successful start,
  // because the arguments come from it.
  if (exchange.Started() != 0) return exchange.Started();
  *record = {};
  std::uint8_t reply[kPacketBytes];
  int rc = exchange.Next(reply);
  // A first reply with p1 = 0 is not the result; the next one replaces it in the buffer.
  if (rc == 0 && ReplyView{reply}[1] == 0) rc = exchange.Next(reply);  // a second 0x90 follows
  if (rc != 0) return rc;
  const ReplyView p{reply};
  *record = {p[0], p[1], p.Be16(2), p[4], p[5], p.Be16(6), p[8], p[9], p[10]};
  return rc;
}

int CDeviceCommand::MdSfEditNext(const SfEditRecord& r) {
  return SendReq(*this, Req::MdSfEditNext, {r.f0, r.f1, r.f2, r.f4, r.f5, r.f6, r.f8, r.f9, r.f10});
}

// Modes 0 and 1 wait for the deck to reach an end state; any other mode is just sent.
int CDeviceCommand::MdCmdD1(int a, int b, int c, int mode) {
  if (mode != 0 && mode != 1) return SendReq(*this, Req::MdCmdD1, {a, b, c, mode});
  const int size = Build(*this, Req::MdCmdD1, {a, b, c, mode});
  if (size < 0) return size;
  // Both guards must exist before the packet goes out, so that they cover its first reply. They
  // end at each return below.
  RoutingHold hold(m_pDriver);
  TimeoutRaise raise(*this, cmdtx::kLongReplyTimeoutMs);
  SendPacket(m_packet, size);
  const std::uint8_t until = mode == 0 ? 0 : 2;
  std::uint8_t reply[kPacketBytes];
  // Replies with another state are dropped and the wait starts again; a failed wait ends the loop.
  for (;;) {
    const int rc = WaitReplyInto(0xD1, reply, cmdtx::kOpCannotNow);
    if (rc != 0) return rc;
    // The state is in the low four bits of p3: for mode 1, 0x12 gives 2 and ends the wait.
    if ((ReplyView{reply}[3] & 0x0F) == until) return rc;
  }
}
