// CDeviceCommand: the requests of the hard-disk unit (0x60) and the
// decoders of its posted reports.
#include <algorithm>
#include <cstring>

#include "link/device_command.h"
#include "link/device_command_detail.h"

using namespace cmdimpl;

namespace {

// HdCmd98 sends a text in pieces of this size, and the cap below limits it to 8 x 16 = 128 bytes;
// text past that is not sent.
constexpr int kHdTextPieceBytes = 16;
constexpr int kHdMaxTextPieces = 8;
// Divisor that turns the requested table size into the number of replies HdReadTable waits for.
constexpr int kHdTableReplyBytes = 80;

// Parameter bytes p0, p1, ... of a reply (packet + 3) or a stored report.
struct Bytes {
  // Borrowed, with no length beside it: the buffer must outlive the view, and each decoder must
  // stay within the bytes its buffer holds.
  const std::uint8_t* p;
  std::uint8_t operator[](int i) const { return p[i]; }
  // Words and longs travel high byte first: 0x12, 0x34 gives 0x1234. Reading byte by byte also
  // lets a value start at an odd offset.
  std::uint16_t W(int i) const { return static_cast<std::uint16_t>(p[i] << 8 | p[i + 1]); }
  std::uint32_t L(int i) const {
    return static_cast<std::uint32_t>(p[i]) << 24 | static_cast<std::uint32_t>(p[i + 1]) << 16 |
           static_cast<std::uint32_t>(p[i + 2]) << 8 | p[i + 3];
  }
  // Bit 0 is the lowest; the result is 0 or 1.
  std::uint8_t Bit(int i, int bit) const { return (p[i] >> bit) & 1; }
};

// Fills HdStatus by position, so the order here must follow the order of its fields. p9 holds four
// values: 0x9A gives bit 7 = 1, bit 5 = 0, bits 3 to 4 = 3 and bits 0 to 1 = 2. Status replies,
// the answers to HdCmdA0 and HdCmdA1, and report 0x70 all come through here, so a change affects
// each of them.
void DecodeStatus(Bytes b, HdStatus* out) {
  *out = {b[0],          b[1],          b.W(2),        b.W(4),        b[6],          b[7],
          b[8],          b.Bit(9, 7),   b.Bit(9, 5),   static_cast<std::uint8_t>((b[9] >> 3) & 3),
          static_cast<std::uint8_t>(b[9] & 3),         b.Bit(10, 3),  b.Bit(10, 2),  b.Bit(10, 1),
          b.Bit(10, 0),  b[11],         static_cast<std::uint8_t>(b[12] & 0x0F),      b.Bit(12, 5),
          b.Bit(12, 4),  b[13]};
}

// Also filled by position. The words start at p2, p5 and p7, with single bytes between them, so an
// offset can't be worked out from the field's place alone.
void DecodeItem(Bytes b, HdItemRecord* out) {
  *out = {b[0], b[1], b.W(2), b[4], b.W(5), b.W(7), b[9], b[10], b[11], b[12]};
}

void DecodeA2(Bytes b, HdRecordA2* out) {
  *out = {};
  out->p0 = b[0];
  out->v1 = b.L(1);
  out->p5bit0 = b.Bit(5, 0);
  // Six words at p6, p8 up to p16; the last ends at p17, just before the long at p18.
  for (int i = 0; i < 6; ++i) out->values[i] = b.W(6 + 2 * i);
  out->v18 = b.L(18);
  out->v22 = b.L(22);
  out->p26bit0 = b.Bit(26, 0);
  out->p26bit1 = b.Bit(26, 1);
}

// The record's own size sets how much is copied, so the source must hold that many bytes after
// `from`. Both callers pass 4.
void DecodeTable(Bytes b, int from, HdTableRecord* out) { std::memcpy(out->bytes, b.p + from, sizeof out->bytes); }

void DecodeCE(Bytes b, HdRecordCE* out) { *out = {b[0], b.W(1), b.W(3)}; }

// p0, p1, then p3, p4 when p1 is 16, else p2, p3, p4 (replies and reports
// 0x54).
void Decode54(Bytes b, std::uint8_t out[5]) {
  // Cleared first because the branch for 16 writes four bytes only. Parameters 2, 16, 9, 5, 6 give
  // 2, 16, 5, 6, 0, while 2, 1, 9, 5, 6 are copied unchanged.
  std::memset(out, 0, 5);
  out[0] = b[0];
  out[1] = b[1];
  if (b[1] == 16) {
    out[2] = b[3];
    out[3] = b[4];
  } else {
    out[2] = b[2];
    out[3] = b[3];
    out[4] = b[4];
  }
}

// p0, then p2, p3 when p0 is 16, else p1, p2, p3 (reply and report 0x51).
void Decode51(Bytes b, std::uint8_t out[4]) {
  // As in Decode54, the short branch leaves the last byte to this clearing: 16, 9, 5, 6 gives 16,
  // 5, 6, 0. Here the first byte makes the choice, not the second.
  std::memset(out, 0, 4);
  out[0] = b[0];
  if (b[0] == 16) {
    out[1] = b[2];
    out[2] = b[3];
  } else {
    out[1] = b[1];
    out[2] = b[2];
    out[3] = b[3];
  }
}

// Bit 7 forces the first value to 0 while the second still keeps bits 4 to 6: 0x13 gives 1, 1, 3
// and 0x93 gives 0, 1, 3.
HdInput DigitalInput(std::uint8_t d) {
  const auto bits4to6 = static_cast<std::uint8_t>((d >> 4) & 7);
  return {static_cast<std::uint8_t>((d & 0x80) ? 0 : bits4to6), bits4to6, static_cast<std::uint8_t>(d & 0x0F)};
}

// The first value is always 4 and bit 7 is ignored: 0xA5 gives 4, 2, 5.
HdInput AnalogInput(std::uint8_t d) {
  return {4, static_cast<std::uint8_t>((d >> 4) & 7), static_cast<std::uint8_t>(d & 0x0F)};
}

// A query whose reply is decoded by `decode` from its parameters.
template <class Out, class Decode>
int AskDecoded(CDeviceCommand& c, Req id, std::initializer_list<Arg> args, Out* out, Decode decode) {
  *out = {};
  std::uint8_t reply[CDeviceCommand::kPacketBytes];
  const int rc = AskReq(c, id, args, reply);
  // The decoder runs only on an answered request; with any other result the caller gets the
  // cleared record and the code.
  if (rc == 0) decode(Bytes{Params(reply)}, out);
  return rc;
}

// A posted report taken by its sequence number and decoded.
template <class Out, class Decode>
int TakeDecoded(CDeviceCommand& c, std::uint16_t sequence, Out* out, Decode decode) {
  *out = {};
  std::uint8_t params[CDeviceEventStore::kParamBytes];
  const int n = TakeEvent(c, sequence, params);
  if (n < 0) return n;
  decode(Bytes{params}, out);
  // The count from TakeEvent is not passed on, so callers see 0 for success as they do with a
  // query.
  return lres::kOk;
}

}  // namespace

// Static, so a packet that came by another way can be decoded without a command object. It needs
// the whole packet, since Params skips the three leading bytes, and it does not check the opcode.
void CDeviceCommand::HdReadStatusReply(const std::uint8_t* reply, HdStatus* out) {
  DecodeStatus(Bytes{Params(reply)}, out);
}

int CDeviceCommand::HdGetRecord(std::uint32_t index, HdItemRecord* out) {
  return AskDecoded(*this, Req::HdGetRecord, {index}, out, DecodeItem);
}

int CDeviceCommand::HdGetStatus(HdStatus* out) { return AskDecoded(*this, Req::HdGetStatus, {}, out, DecodeStatus); }

int CDeviceCommand::HdGetUnitInfo(HdUnitInfo* out) {
  return AskDecoded(*this, Req::HdGetUnitInfo, {}, out, [](Bytes b, HdUnitInfo* o) {
    o->p0 = b[0];
    o->p1bit0 = b.Bit(1, 0);
    o->p2 = b[2];
    o->p3bit5 = b.Bit(3, 5);
    o->p3bit0 = b.Bit(3, 0);
    o->p4 = b[4];
    o->p5bit0 = b.Bit(5, 0);
    o->p5bit1 = b.Bit(5, 1);
    o->p5bit2 = b.Bit(5, 2);
    // These four tell whether at least one of the named bits is set, not all of them: p5 = 0x04
    // makes p5any01 false and the other three true.
    o->p5any01 = (b[5] & 0x03) != 0;
    o->p5any02 = (b[5] & 0x05) != 0;
    o->p5any12 = (b[5] & 0x06) != 0;
    o->p5any012 = (b[5] & 0x07) != 0;
    o->p7bit0 = b.Bit(7, 0);
    o->p7bit3 = b.Bit(7, 3);
    o->p7bit2 = b.Bit(7, 2);
    o->p7bit1 = b.Bit(7, 1);
    // One byte carries both counts: 0x23 means 3 digital and 2 analog.
    o->digitalCount = b[8] & 0x0F;
    o->analogCount = b[8] >> 4;
    // All three digital and both analog slots are decoded whatever the counts say; a reader of the
    // record has to apply the counts itself.
    for (int i = 0; i < 3; ++i) o->digital[i] = DigitalInput(b[9 + i]);
    for (int i = 0; i < 2; ++i) o->analog[i] = AnalogInput(b[12 + i]);
    for (int i = 0; i < 6; ++i) o->values[i] = b.W(14 + 2 * i);
    o->p26 = b[26];
    o->p27 = b[27];
    o->p28 = b[28];
  });
}

// Sends one request and gathers several replies, one record from each. Returns 0, 1 for an empty
// table, or the failure code; after a failure `out` keeps the records read before it.
int CDeviceCommand::HdReadTable(std::uint32_t size, std::vector<HdTableRecord>* out) {
  out->clear();
  RoutedExchange exchange(*this, Req::HdReadTable, {size & 0xFFFF});
  if (exchange.Started() != 0) return exchange.Started();
  // Uses the same low 16 bits that were sent. Size 200 gives 200 / 80 + 1 = 3 replies, 160 also
  // gives 3, and 0 or 65536 gives 1.
  const int replies = static_cast<int>(size % 65536) / kHdTableReplyBytes + 1;
  std::uint8_t reply[kPacketBytes];
  for (int i = 0; i < replies; ++i) {
    const int rc = exchange.Next(reply);
    if (rc != 0) return rc;
    const Bytes b{Params(reply)};
    HdTableRecord record{};
    DecodeTable(b, 4, &record);
    // Added before the empty check, so a result of 1 comes with one record in `out`.
    out->push_back(record);
    if (i == 0 && b[3] == 0) return 1;  // the table is empty
  }
  return lres::kOk;
}

int CDeviceCommand::HdQueryA2(int a, HdRecordA2* out) { return AskDecoded(*this, Req::HdQueryA2, {a}, out, DecodeA2); }

int CDeviceCommand::HdQuery31(std::uint8_t out[2]) {
  std::memset(out, 0, 2);
  std::uint8_t reply[kPacketBytes];
  const int rc = AskReq(*this, Req::HdQuery31, {}, reply);
  if (rc == 0) std::memcpy(out, Params(reply), 2);
  return rc;
}

int CDeviceCommand::HdQuery36(int* out) {
  *out = 0;
  std::uint8_t reply[kPacketBytes];
  const int rc = AskReq(*this, Req::HdQuery36, {}, reply);
  if (rc == 0) *out = Params(reply)[0];
  return rc;
}

int CDeviceCommand::HdQuery54(int a, int value, std::uint8_t out[5]) {
  std::memset(out, 0, 5);
  std::uint8_t reply[kPacketBytes];
  const int rc = AskReq(*this, Req::HdQuery54, {a, value}, reply);
  if (rc == 0) Decode54(Bytes{Params(reply)}, out);
  return rc;
}

int CDeviceCommand::HdQuery57(std::uint8_t out[2]) {
  std::memset(out, 0, 2);
  std::uint8_t reply[kPacketBytes];
  const int rc = AskReq(*this, Req::HdQuery57, {}, reply);
  if (rc == 0) std::memcpy(out, Params(reply), 2);
  return rc;
}

int CDeviceCommand::HdQueryCE(int a, HdRecordCE* out) { return AskDecoded(*this, Req::HdQueryCE, {a}, out, DecodeCE); }

int CDeviceCommand::HdQuery28(int a, std::uint8_t out[4]) {
  std::memset(out, 0, 4);
  std::uint8_t reply[kPacketBytes];
  const int rc = AskReq(*this, Req::HdQuery28, {a}, reply);
  // The answer to this query has the layout of report 0x51, so HdTakeEvent51 and this method share
  // the decoder.
  if (rc == 0) Decode51(Bytes{Params(reply)}, out);
  return rc;
}

// Only the result code matters here, so no reply buffer is passed; the other commands with a null
// reply work the same way.
int CDeviceCommand::HdCmdEF() { return AskReq(*this, Req::HdCmdEF, {}, nullptr); }

int CDeviceCommand::HdCmd32(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  return AskReq(*this, Req::HdCmd32, {a, b, c, d}, nullptr);
}

int CDeviceCommand::HdCmd32Ex(std::uint32_t a, std::uint32_t b, std::uint32_t* out) {
  *out = 0;
  std::uint8_t reply[kPacketBytes];
  const int rc = AskReq(*this, Req::HdCmd32Ex, {a, b}, reply);
  // The first four parameters form one long, high byte first.
  if (rc == 0) *out = Bytes{Params(reply)}.L(0);
  return rc;
}

int CDeviceCommand::HdCmd33(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  return AskReq(*this, Req::HdCmd33, {a, b, c, d}, nullptr);
}

int CDeviceCommand::HdCmdA8(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  // d1, d0 travel only when a0 is not 0; else 0, 0.
  return AskReq(*this, Req::HdCmdA8, {a, b, c, (a & 0xFF) != 0 ? d : 0u}, nullptr);
}

// Sends the set as up to four transactions, skipping parts that are all zero and marking the last
// one sent with 1. With bits in bytes 0 and 40 only, part 0 goes out with 0 and part 2 with 1. An
// empty set sends nothing and returns 0.
int CDeviceCommand::HdCmdCF(int a, int value, const HdTrackSet& record) {
  // Parts of 16 bytes of the 50-byte set; part 3 holds bytes 48 and 49.
  std::uint8_t parts[4][16] = {};
  // Byte 17 lands in part 1 at index 1; the 14 bytes of part 3 after the set stay zero.
  for (int i = 0; i < 50; ++i) parts[i / 16][i % 16] = record.bits[i];
  int lastPart = -1;
  bool used[4] = {};
  for (int k = 0; k < 4; ++k) {
    used[k] = std::any_of(parts[k], parts[k] + 16, [](std::uint8_t b) { return b != 0; });
    // Must be known before the first send, because the mark depends on whether a later part
    // follows.
    if (used[k]) lastPart = k;
  }
  // The album sits below the count: album 5 with count 3 gives 0x00030005.
  const std::uint32_t header = record.album | static_cast<std::uint32_t>(record.count) << 16;
  for (int k = 0; k < 4; ++k) {
    if (!used[k]) continue;
    const int rc = AskReq(*this, Req::HdCmdCF, {a, value, header, k, Arg(parts[k], 16), k == lastPart ? 1 : 0}, nullptr);
    // Stops at the first failure; the parts before it have already been answered by the unit and
    // are not taken back.
    if (rc != 0) return rc;
  }
  return lres::kOk;
}

int CDeviceCommand::HdCmd35() { return AskReq(*this, Req::HdCmd35, {}, nullptr); }

int CDeviceCommand::HdCmd3E(int a) {
  std::uint8_t reply[kPacketBytes];
  const int rc = AskReq(*this, Req::HdCmd3E, {a}, reply);
  if (rc != 0) return rc;
  // The unit echoes the argument in p0. Only the low byte is compared, so an `a` of 0x101 matches
  // an echo of 1.
  return Params(reply)[0] == static_cast<std::uint8_t>(a) ? lres::kOk : lres::kCommError;
}

int CDeviceCommand::HdCmdA0(int f1, int f2, int f3, int f4, int value, HdStatus* out) {
  // Any nonzero flag counts as 1, f1 being the highest bit: f1 and f3 set give 8 + 2 = 10.
  const int n = 8 * (f1 != 0) + 4 * (f2 != 0) + 2 * (f3 != 0) + (f4 != 0);
  return AskDecoded(*this, Req::HdCmdA0, {n, value}, out, DecodeStatus);
}

int CDeviceCommand::HdCmdA1(int f1, int f2, int a, HdStatus* out) {
  // With f1 set, f2 clear and a = 2 this is 0x40 + 0x10 = 0x50. `a` is not masked, so it must be 0
  // to 3; 4 would already land on the bit of f2.
  const int b = (f1 != 0 ? 0x40 : 0) | (f2 != 0 ? 0x20 : 0) | (a << 3);
  return AskDecoded(*this, Req::HdCmdA1, {b}, out, DecodeStatus);
}

// With r6 nonzero the request goes out without a wait and 0 is returned whatever the send gave.
// With r6 zero it is sent once, and replies are read until one says the work is over.
int CDeviceCommand::HdCmdD1(const HdRecordD1& r) {
  const std::initializer_list<Arg> args = {r.r0, r.r1, r.r2, r.value, r.r6};
  if (r.r6 != 0) {
    SendReq(*this, Req::HdCmdD1, args);
    return lres::kOk;
  }
  // Built and sent by hand instead of through AskReq, because one send is followed by any number
  // of replies. The packet lies in m_packet, so no other request may be built on this object
  // before SendPacket.
  const int size = Build(*this, Req::HdCmdD1, args);
  if (size < 0) return size;
  // Taken before the send so that it covers a reply that comes at once. The scopes end in reverse
  // order: the time-out is restored first, then routing resumes.
  RoutingHold hold(m_pDriver);
  SendPacket(m_packet, size);
  TimeoutRaise raise(*this, cmdtx::kLongReplyTimeoutMs);
  std::uint8_t reply[kPacketBytes];
  for (;;) {
    const int rc = WaitReplyInto(0xD1, reply, cmdtx::kOpCannotNow);
    // The low four bits of p5 decide: 0x11 waits on, 0x10 ends with 0. The time-out applies to
    // each wait separately, so the whole loop may last much longer.
    if (rc != 0 || (Params(reply)[5] & 0x0F) == 0) return rc;
  }
}

// Sends the text in numbered pieces, starting at 1, each a transaction of its own. A failure stops
// the rest, leaving the earlier pieces with the unit.
int CDeviceCommand::HdCmd98(std::uint32_t a, std::uint32_t b, std::uint32_t c, const std::string& text) {
  const int length = static_cast<int>(text.size());
  for (int piece = 1; piece <= kHdMaxTextPieces; ++piece) {
    const int at = (piece - 1) * kHdTextPieceBytes;
    // A remainder of 0 still sends a piece: an empty text gives one piece of zeros, 16 bytes give
    // a full piece and one of zeros, and 20 bytes give two pieces, the second with 4 bytes of
    // text.
    if (length - at < 0) break;
    // Zeroed for each piece, so a short last piece is padded and carries nothing from the one
    // before.
    std::uint8_t bytes[kHdTextPieceBytes] = {};
    std::memcpy(bytes, text.data() + at, static_cast<std::size_t>(std::min(kHdTextPieceBytes, length - at)));
    std::uint8_t reply[kPacketBytes];
    const int rc = AskReq(*this, Req::HdCmd98, {a, b, c, piece, Arg(bytes, kHdTextPieceBytes)}, reply);
    if (rc != 0) return rc;
    // The reply repeats the piece number as a word in p10 and p11.
    if (Bytes{Params(reply)}.W(10) != piece) return -1;  // the unit took another piece
  }
  return lres::kOk;
}

int CDeviceCommand::HdSend3E(int a) { return SendReq(*this, Req::HdSend3E, {a}); }

int CDeviceCommand::HdSend50(std::uint32_t a, std::uint32_t b, int value) {
  return SendReq(*this, Req::HdSend50, {a, b, value});
}

// Only exactly 1 turns the unit on; any other value, 2 included, sends the off request.
int CDeviceCommand::HdSetOnOff(int on) { return SendReq(*this, on == 1 ? Req::HdOn : Req::HdOff, {}); }
int CDeviceCommand::HdSend34() { return SendReq(*this, Req::HdSend34, {}); }
int CDeviceCommand::HdSend46(std::uint32_t a) { return SendReq(*this, Req::HdSend46, {a}); }
int CDeviceCommand::HdSend57(int a, int value) { return SendReq(*this, Req::HdSend57, {a, value}); }
int CDeviceCommand::HdSendCE(int a, std::uint32_t b) { return SendReq(*this, Req::HdSendCE, {a, b}); }
int CDeviceCommand::HdSend54(int a, int value) { return SendReq(*this, Req::HdSend54, {a, value}); }
int CDeviceCommand::HdSend36() { return SendReq(*this, Req::HdSend36, {}); }

// ---------------------------------------------------------------------------
// Posted reports

int CDeviceCommand::HdTakeEvent71(std::uint16_t sequence, HdItemRecord* out) {
  return TakeDecoded(*this, sequence, out, DecodeItem);
}

int CDeviceCommand::HdTakeEvent70(std::uint16_t sequence, HdStatus* out) {
  return TakeDecoded(*this, sequence, out, DecodeStatus);
}

int CDeviceCommand::HdTakeEvent72(std::uint16_t sequence, HdTableEvent* out) {
  return TakeDecoded(*this, sequence, out, [](Bytes b, HdTableEvent* o) {
    o->b0 = b[0];
    // With any other p0 the rest of the event keeps the zeros TakeDecoded gave it, so b0 must be
    // checked before b3 and the record are used.
    if (b[0] != 1) return;
    o->b3 = b[3];
    DecodeTable(b, 4, &o->record);
  });
}

int CDeviceCommand::HdTakeEventA2(std::uint16_t sequence, HdRecordA2* out) {
  return TakeDecoded(*this, sequence, out, DecodeA2);
}

int CDeviceCommand::HdTakeEvent51(std::uint16_t sequence, std::uint8_t out[4]) {
  // The array arrives as a plain pointer, so the `*out = {}` of TakeDecoded would clear one byte
  // only; hence the steps are written out here and in HdTakeEvent54.
  std::memset(out, 0, 4);
  std::uint8_t params[CDeviceEventStore::kParamBytes];
  const int n = TakeEvent(*this, sequence, params);
  if (n < 0) return n;
  Decode51(Bytes{params}, out);
  return lres::kOk;
}

int CDeviceCommand::HdTakeEventCE(std::uint16_t sequence, HdRecordCE* out) {
  return TakeDecoded(*this, sequence, out, DecodeCE);
}

int CDeviceCommand::HdTakeEventC2(std::uint16_t sequence, HdRecordC2* out) {
  // Two values come from p0, with bit 7 set in one and the low four bits set in the other: 0x23
  // gives 0xA3 and 0x2F. The third is a fixed 1, not taken from the report.
  return TakeDecoded(*this, sequence, out, [](Bytes b, HdRecordC2* o) {
    *o = {static_cast<std::uint8_t>(b[0] | 0x80), static_cast<std::uint8_t>(b[0] | 0x0F), 1, b[1], b[2], b[3], b[4]};
  });
}

int CDeviceCommand::HdTakeEvent50(std::uint16_t sequence, HdRecord50* out) {
  return TakeDecoded(*this, sequence, out,
                     [](Bytes b, HdRecord50* o) { *o = {b[0], b[1], b.W(2), b.W(4), b[6], b[7], b[8]}; });
}

int CDeviceCommand::HdTakeEventD1(std::uint16_t sequence, HdRecordD1* out) {
  // p5, decoded last, is the byte whose low four bits end the wait in HdCmdD1.
  return TakeDecoded(*this, sequence, out, [](Bytes b, HdRecordD1* o) { *o = {b[0], b[1], b[2], b.W(3), b[5]}; });
}

int CDeviceCommand::HdTakeEvent54(std::uint16_t sequence, std::uint8_t out[5]) {
  std::memset(out, 0, 5);
  std::uint8_t params[CDeviceEventStore::kParamBytes];
  const int n = TakeEvent(*this, sequence, params);
  if (n < 0) return n;
  Decode54(Bytes{params}, out);
  return lres::kOk;
}
