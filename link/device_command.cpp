// CDeviceCommand: keys, selection, the queries of every unit, the changers'
// requests and the text requests; the helpers that run the request table.
#include "link/device_command.h"

#include <algorithm>
#include <cstring>

#include "link/device_command_detail.h"
#include "link/link_debug.h"

using cmdtab::Req;

namespace cmdimpl {

// The range stops at 0x92, so for 0x93 to 0x95 this is false and the branches of Eject, PlayItem
// and GetItemRecord refuse them; EjectCurrent does not ask here for that reason.
bool IsChanger(int a) { return a == 0x40 || (a >= 0x90 && a <= 0x92); }
bool IsCdChanger(int a) { return a >= 0x90 && a <= 0x92; }
bool IsMd(int a) { return a == 0xB0 || a == 0xB1; }

// Returns the packet size, or a negative result code that callers must test before they use the
// buffer. The packet is written into the command object's own buffer, so the next Build on the
// same object overwrites it. The driver is checked first: without one the answer is kCancelled,
// even for a request the unit does not know.
int Build(CDeviceCommand& c, Req id, std::initializer_list<Arg> args) {
  if (c.GetDriver() == nullptr) return lres::kCancelled;
  const cmdtab::Row& row = cmdtab::RowOf(id);
  if (!cmdtab::UnitKnows(row.units, c.GetUnitAddress())) return lres::kCannotExecute;
  return cmdtab::BuildPacket(row, c.GetUnitAddress(), args, CommandAccess::Packet(c));
}

// Waits for no reply: 0 means only that the driver or the port accepted the packet, not that the
// unit carried it out.
int SendReq(CDeviceCommand& c, Req id, std::initializer_list<Arg> args) {
  const int size = Build(c, id, args);
  if (size < 0) return size;
  return c.SendPacket(CommandAccess::Packet(c), size);
}

// The table row, not the caller, decides how the reply is delivered. `length` is written only for
// a WithLength row, so callers set it beforehand. A null `reply` is allowed, since Transact then
// receives into a scratch buffer of its own.
int AskReq(CDeviceCommand& c, Req id, std::initializer_list<Arg> args, std::uint8_t* reply, int* length) {
  const int size = Build(c, id, args);
  if (size < 0) return size;
  const cmdtab::Row& row = cmdtab::RowOf(id);
  const std::uint8_t* packet = CommandAccess::Packet(c);
  switch (row.wait) {
    // Here the caller's `reply` is never written, so a request whose parameters are read
    // afterwards must not have a Discard row.
    case cmdtab::Wait::Discard: return c.Request(packet, size, row.reply, row.abort);
    case cmdtab::Wait::WithLength: return c.RequestWithLength(packet, size, row.reply, reply, length, row.abort);
    default: return c.RequestInto(packet, size, row.reply, reply, row.abort);
  }
}

// The routing hold is taken in the initialiser list, before the body sends, so a reply that comes
// in ahead of the first Next is not routed away as a report. Callers must test Started before
// Next: after a failed Build nothing was sent and there is no reply to wait for.
RoutedExchange::RoutedExchange(CDeviceCommand& c, Req id, std::initializer_list<Arg> args)
    : m_cmd(c), m_hold(c.GetDriver()), m_nStart(0), m_id(id) {
  const int size = Build(c, id, args);
  if (size < 0) {
    m_nStart = size;
    return;
  }
  // The send result is not kept. With no port installed, a link that is down shows up in the first
  // Next, where Transact returns kCommError.
  c.SendPacket(CommandAccess::Packet(c), size);
}

// Waits without sending, so a time-out is final and nothing is resent, and with no port any 0x0E
// or 0x0F from the unit ends the wait, whichever request it names. The routed variant leaves
// routing alone because m_hold already covers the whole exchange.
int RoutedExchange::Next(std::uint8_t* reply) {
  const cmdtab::Row& row = cmdtab::RowOf(m_id);
  return m_cmd.WaitReplyRouted(row.reply, reply, row.abort);
}

// As Next, for an exchange whose next packet has another opcode than the one in the table row.
int RoutedExchange::NextOf(int opcode, std::uint8_t* reply, int abortOpcode) {
  return m_cmd.WaitReplyRouted(opcode, reply, abortOpcode);
}

// One request may bring several replies; this reads on until the one whose third parameter echoes
// `n`. Each wait has a time-out of its own, so a unit that keeps sending other replies can hold
// the loop longer than one time-out.
int CollectItemReply(CDeviceCommand& c, Req id, int item, int n, std::uint8_t* reply) {
  RoutedExchange exchange(c, id, {item, n});
  if (exchange.Started() != 0) return exchange.Started();
  for (;;) {
    const int rc = exchange.Next(reply);
    if (rc != 0) return rc;
    // Only the low byte of `n` can come back, hence the cast: 300 would be matched as 44. A reply
    // that does not match is overwritten by the next one.
    if (ReplyView{reply}[2] == static_cast<std::uint8_t>(n)) return lres::kOk;
  }
}

// `out` must have room for kParamBytes bytes. It is cleared before anything can fail, so without a
// driver the caller reads zeros and not old data.
int TakeEvent(CDeviceCommand& c, std::uint16_t sequence, std::uint8_t* out) {
  std::memset(out, 0, CDeviceEventStore::kParamBytes);
  if (c.GetDriver() == nullptr) return lres::kCancelled;
  return c.GetDriver()->TakeDeviceEvent(sequence, out);
}

}  // namespace cmdimpl

using namespace cmdimpl;

namespace {

// The wire codes of the function codes 0 to 21.
constexpr std::uint8_t kWireCodes[22] = {0x02, 0x04, 0x00, 0x19, 0x10, 0x07, 0x05, 0x0C, 0x0D, 0x07, 0x08,
                                         0x09, 0x0A, 0x0B, 0x0E, 0x20, 0xFF, 0x21, 0x23, 0x0A, 0x07, 0x08};

// The text kinds of the changers: (X, Y, K) of the request 0x48.
struct TextKind {
  std::uint8_t x, y, k;
};
// The index is the caller's `kind`: kind 3 gives X 0x44, Y 0x11, K 0x00. The order matters,
// because GetCdText uses the same table and accepts only its first kCdTextKinds rows.
constexpr TextKind kDvdTextKinds[9] = {{0x00, 0x00, 0x10}, {0x09, 0x00, 0x01}, {0x69, 0x00, 0x03},
                                       {0x44, 0x11, 0x00}, {0x44, 0x11, 0x01}, {0x61, 0x12, 0x00},
                                       {0x61, 0x12, 0x01}, {0x61, 0x12, 0x02}, {0x61, 0x12, 0x04}};
constexpr int kCdTextKinds = 3;  // the first three of the table, with Y = 0

// Reads a text in pieces of 16 bytes: piece numbers 1 to `lastPiece`; the
// reply carries the echoed piece number at `pieceAt` and the text bytes from
// `textAt` (parameter indexes). `ask` runs the request of one piece.
template <class Ask>
int ReadTextPieces(Ask ask, int pieceAt, int textAt, std::size_t limit, int lastPiece, int afterLast,
                   bool emptyFirstPieceEnds, std::string* out) {
  std::uint8_t reply[CDeviceCommand::kPacketBytes];
  for (int piece = 1; piece <= lastPiece; ++piece) {
    const int rc = ask(piece, reply);
    if (rc != 0) return rc;
    const ReplyView p{reply};
    // An empty text is a success with `out` left empty. The test after the loop would catch most
    // such pieces too; this one also stops at a piece that starts with zero but has a non-zero
    // last byte.
    if (emptyFirstPieceEnds && p[pieceAt] == 1 && p[textAt] == 0) return lres::kOk;
    for (int i = 0; i < 16; ++i) {
      const std::uint8_t ch = p[textAt + i];
      // A zero ends the text of this piece only. Whether another piece is asked for depends on the
      // sixteenth byte, tested below.
      if (ch == 0) break;
      // Tested before the append, so `out` never grows past the limit. With a limit of 255,
      // fifteen full pieces give 240 bytes, the sixteenth adds 15 more, and its last byte, if not
      // zero, ends the reading here.
      if (out->size() >= limit) return lres::kOk;  // cut at the limit
      out->push_back(static_cast<char>(ch));
    }
    if (p[textAt + 15] == 0) return lres::kOk;  // the text is complete
  }
  // Reached when no piece ended with a zero byte and the limit was not hit inside a piece. The
  // caller chooses what that means: kNoText for the changers, kOk for the MD units.
  return afterLast;
}

}  // namespace

// Several functions share a wire code: 5, 9 and 20 give 0x07, 10 and 21 give 0x08, 12 and 19 give
// 0x0A. The way back is therefore ambiguous. Outside 0 to 21 the result is -1.
int WireCodeOfFunction(int functionCode) {
  if (functionCode < 0 || functionCode >= static_cast<int>(std::size(kWireCodes))) return -1;
  return kWireCodes[functionCode];
}

// The inverse of kWireCodes, with the lowest function chosen where a code is shared: 0x07 gives 5,
// 0x08 gives 10, 0x0A gives 12. A code without a case gives 255, and so does 0xFF, the entry of
// function 16. A change to kWireCodes must be repeated here by hand.
int FunctionOfStatusCode(std::uint8_t wireCode) {
  switch (wireCode) {
    case 0x00: return 2;
    case 0x02: return 0;
    case 0x04: return 1;
    case 0x05: return 6;
    case 0x07: return 5;
    case 0x08: return 10;
    case 0x09: return 11;
    case 0x0A: return 12;
    case 0x0B: return 13;
    case 0x0C: return 7;
    case 0x0D: return 8;
    case 0x0E: return 14;
    case 0x10: return 4;
    case 0x19: return 3;
    case 0x20: return 15;
    case 0x21: return 17;
    case 0x23: return 18;
    default: return 255;
  }
}

// Differs from FunctionOfStatusCode for one code only: 0x07 is read as function 9 instead of 5.
int UnitFunctionFromCode(std::uint8_t wireCode) {
  constexpr std::uint8_t kInput6Wire = 0x07;
  constexpr int kInput6Function = 9;
  return wireCode == kInput6Wire ? kInput6Function : FunctionOfStatusCode(wireCode);
}

// ===========================================================================
// Keys and simple sends

int CDeviceCommand::Play() { return SendReq(*this, Req::Play, {}); }
int CDeviceCommand::Stop() { return SendReq(*this, Req::Stop, {}); }
int CDeviceCommand::Pause() { return SendReq(*this, Req::Pause, {}); }
int CDeviceCommand::Record() { return SendReq(*this, Req::Record, {}); }
int CDeviceCommand::Next() { return SendReq(*this, Req::Next, {}); }
int CDeviceCommand::Prev() { return SendReq(*this, Req::Prev, {}); }
int CDeviceCommand::FastForward() { return SendReq(*this, Req::FastForward, {}); }
int CDeviceCommand::FastReverse() { return SendReq(*this, Req::FastReverse, {}); }
int CDeviceCommand::EndSearch() { return SendReq(*this, Req::EndSearch, {}); }

// 0 sends up, 1 sends down, and every other value sends the end request. The result of the send is
// dropped: kOk comes back even without a driver or when the unit does not know the request, so
// callers cannot detect a failure here. SetVolume, SetPlayMode, CmdA1, SendCD and SendC2 do the
// same.
int CDeviceCommand::VolumeStep(int direction) {
  SendReq(*this, direction == 0 ? Req::VolumeUp : direction == 1 ? Req::VolumeDown : Req::VolumeEnd, {});
  return lres::kOk;
}

int CDeviceCommand::SetVolume(int level) {
  SendReq(*this, Req::SetVolume, {level});
  return lres::kOk;
}

int CDeviceCommand::SendC8(int value) { return SendReq(*this, Req::SendC8, {value}); }

int CDeviceCommand::SetPlayMode(int a, int b, int c) {
  SendReq(*this, Req::SetPlayMode, {a, b, c});
  return lres::kOk;
}

int CDeviceCommand::CmdA1(int value) {
  SendReq(*this, Req::CmdA1, {value});
  return lres::kOk;
}

int CDeviceCommand::CmdC0(int value) { return SendReq(*this, Req::CmdC0, {value}); }
int CDeviceCommand::SendC0Zero() { return SendReq(*this, Req::SendC0Zero, {}); }
int CDeviceCommand::SendD0(int value) { return SendReq(*this, Req::SendD0, {value}); }
int CDeviceCommand::Send3E(int value) { return SendReq(*this, Req::Send3E, {value}); }
// Any non-zero value switches on, unlike SendOnOff below, where only 1 does: 2 gives PowerOn here
// and Off there.
int CDeviceCommand::SetPower(int on) { return SendReq(*this, on != 0 ? Req::PowerOn : Req::PowerOff, {}); }
int CDeviceCommand::SendOnOff(int on) { return SendReq(*this, on == 1 ? Req::On : Req::Off, {}); }

// Narrows SendOnOff to 0x40, 0x90 to 0x92, 0xB0 and 0xB1. Other units get kCannotExecute before
// the driver is looked at, so they get it without a driver too.
int CDeviceCommand::SetOnOff(int on) {
  if (!IsChanger(m_nUnit) && !IsMd(m_nUnit)) return lres::kCannotExecute;
  return SendOnOff(on);
}

int CDeviceCommand::SendE4() { return SendReq(*this, Req::SendE4, {}); }
int CDeviceCommand::Send0B() { return SendReq(*this, Req::Send0B, {}); }

int CDeviceCommand::SendCD(int a, int value) {
  SendReq(*this, Req::SendCD, {a, value});
  return lres::kOk;
}

int CDeviceCommand::SendC2(int a, int value) {
  SendReq(*this, Req::SendC2, {a, value});
  return lres::kOk;
}

// ===========================================================================
// Selection and ejection

int CDeviceCommand::SelectFunction(int functionCode) {
  const int wire = WireCodeOfFunction(functionCode);
  // `wire` is negative only for a code outside 0 to 21. Function 16 has the entry 0xFF, which is
  // 255 as an int and passes this test.
  if (m_nUnit == 0xC0 && wire < 0) return lres::kCommError;  // no such function
  return SendReq(*this, Req::SelectFunction, {wire});
}

int CDeviceCommand::Eject(int disc) {
  if (IsChanger(m_nUnit)) return SendReq(*this, Req::EjectChanger, {disc});
  if (IsMd(m_nUnit)) return SendReq(*this, Req::EjectMd, {disc});
  return lres::kCannotExecute;
}

// Only the MD units are singled out; for the others the table row decides through UnitKnows in
// Build, which lets it cover units that IsChanger leaves out.
int CDeviceCommand::EjectCurrent() {
  if (IsMd(m_nUnit)) return SendReq(*this, Req::EjectCurrentMd, {});
  return SendReq(*this, Req::EjectCurrentChanger, {});  // the changers 0x40, 0x90 to 0x95
}

// `last` tells playing from pausing: PlayItem passes 0 and PauseItem passes 1. MdSelectItem takes
// the same flag last, whereas MdSelectItems takes it first.
int CDeviceCommand::SelectChangerItem(int item, int track, int c, int last) {
  return SendReq(*this, Req::SelectChangerItem, {item, track, c, last});
}

int CDeviceCommand::MdSelectItem(int item, int track, int last) {
  return SendReq(*this, Req::MdSelectItem, {item, track, last});
}

int CDeviceCommand::MdSelectItems(int first, int item, int a, int b, int c) {
  return SendReq(*this, Req::MdSelectItems, {first, item, a, b, c});
}

// `c` reaches only the changers; for an MD unit it is ignored.
int CDeviceCommand::PlayItem(int item, int track, int c) {
  if (IsChanger(m_nUnit)) return SelectChangerItem(item, track, c, 0);
  if (IsMd(m_nUnit)) return MdSelectItem(item, track, 0);
  return lres::kCannotExecute;
}

int CDeviceCommand::PauseItem(int item, int track, int c) {
  if (IsChanger(m_nUnit)) return SelectChangerItem(item, track, c, 1);
  if (IsMd(m_nUnit)) return MdSelectItem(item, track, 1);
  return lres::kCannotExecute;
}

int CDeviceCommand::PlayItems(int item, int a, int b, int c) {
  if (!IsMd(m_nUnit)) return lres::kCannotExecute;
  return MdSelectItems(0, item, a, b, c);
}

int CDeviceCommand::PauseItems(int item, int a, int b, int c) {
  if (!IsMd(m_nUnit)) return lres::kCannotExecute;
  return MdSelectItems(1, item, a, b, c);
}

// ===========================================================================
// Queries of every unit

int CDeviceCommand::GetModelName(std::string* out) {
  out->clear();
  std::uint8_t reply[kPacketBytes];
  const int rc = AskReq(*this, Req::GetModelName, {}, reply);
  if (rc != 0) return rc;
  const ReplyView p{reply};
  // Stops at 14 characters, at the end of the parameters or at a zero byte, whichever comes first,
  // so a name that fills its field needs no terminator.
  for (int i = 0; i < 14 && i < p.Count() && p[i] != 0; ++i) out->push_back(static_cast<char>(p[i]));
  // m_pDriver cannot be null here: without a driver Build fails and the method has already
  // returned.
  if (CLinkDebugDlg* dlg = m_pDriver->GetDebugDialog()) dlg->SetModelText(*out);
  return rc;
}

// The outputs are cleared first, so they read 0 after a failure, including a reply for another
// unit. They are not in packet order: `a`, `b` and `c` come from parameters 5, 6 and 4.
int CDeviceCommand::GetVersion(int* a, int* b, int* c, int unit) {
  *a = *b = *c = 0;
  std::uint8_t reply[kPacketBytes];
  const int rc = AskReq(*this, Req::GetVersion, {unit}, reply);
  if (rc != 0) return rc;
  const ReplyView p{reply};
  if (p[0] != static_cast<std::uint8_t>(unit)) return lres::kCommError;  // another unit's version
  *a = p[5];
  *b = p[6];
  *c = p[4];
  return rc;
}

int CDeviceCommand::GetUnitInfo(UnitInfo* out) {
  *out = {};
  std::uint8_t reply[kPacketBytes];
  int length = 0;
  const int rc = AskReq(*this, Req::GetUnitInfo, {}, reply, &length);
  if (rc != 0) return rc;
  const ReplyView p{reply};
  for (int i = 0; i < 6; ++i) out->bytes[i] = p[i];
  // `length` is R, which counts the address and the opcode as well, so more than 9 means at least
  // eight parameters. Parameters beyond the end of the reply read as zero, because the rest of the
  // buffer is cleared. For a shorter reply bytes 6 to 9 keep the zeros set at the start.
  if (length > 9)
    for (int i = 6; i < 10; ++i) out->bytes[i] = p[i];
  return rc;
}

int CDeviceCommand::GetStatusWord(std::uint8_t out[4]) {
  std::memset(out, 0, 4);
  std::uint8_t reply[kPacketBytes];
  const int rc = AskReq(*this, Req::GetStatusWord, {}, reply);
  if (rc == 0) std::memcpy(out, Params(reply), 4);
  return rc;
}

// Sends the same request as GetStatusWord and translates its first byte. After a failure `out` is
// 0, which is also the function of wire code 0x02, so callers must look at the result code. An
// unknown wire code succeeds with 255.
int CDeviceCommand::GetCurrentFunction(int* out) {
  *out = 0;
  std::uint8_t reply[kPacketBytes];
  const int rc = AskReq(*this, Req::GetStatusWord, {}, reply);
  if (rc == 0) *out = FunctionOfStatusCode(ReplyView{reply}[0]);
  return rc;
}

namespace {
// A query whose result is its reply's first parameter.
int AskFirstByte(CDeviceCommand& c, Req id, std::initializer_list<Arg> args, int* out, int onFailure) {
  std::uint8_t reply[CDeviceCommand::kPacketBytes];
  const int rc = AskReq(c, id, args, reply);
  *out = rc == 0 ? ReplyView{reply}[0] : onFailure;
  return rc;
}
}  // namespace

int CDeviceCommand::GetC7(int* out) { return AskFirstByte(*this, Req::GetC7, {}, out, 0); }
int CDeviceCommand::Get6B(int* out) { return AskFirstByte(*this, Req::Get6B, {}, out, 0); }
int CDeviceCommand::GetCF(int* out) { return AskFirstByte(*this, Req::GetCF, {}, out, 0); }
// Unlike its neighbours this leaves 255 after a failure, so a caller that ignores the result code
// sees 255 and not 0.
int CDeviceCommand::GetC8(int* out) { return AskFirstByte(*this, Req::GetC8, {}, out, 255); }
int CDeviceCommand::GetCA(int value, int* out) { return AskFirstByte(*this, Req::GetCA, {value}, out, 0); }

// Waits for the answer but keeps none of it; Query28 is the variant that returns the first four
// parameters.
int CDeviceCommand::Request28(int value) {
  return AskReq(*this, Req::Request28, {value}, nullptr);
}

int CDeviceCommand::Query28(int value, std::uint8_t out[4]) {
  std::memset(out, 0, 4);
  std::uint8_t reply[kPacketBytes];
  const int rc = AskReq(*this, Req::Query28, {value}, reply);
  if (rc == 0) std::memcpy(out, Params(reply), 4);
  return rc;
}

int CDeviceCommand::Query4E(int item, int value, Query4ERecord* out) {
  return AskInto(*this, Req::Query4E, {item, value}, out, [&](const ReplyView& p) {
    *out = {p.Be16(0), p[2], p[3], p[4], p[5]};
  });
}

// ===========================================================================
// Changers

int CDeviceCommand::GetChangerInfo(ChangerInfo* out) {
  // Parameter 5 is skipped: the four bytes come from 2, 3, 4 and 6.
  return AskInto(*this, Req::GetChangerInfo, {}, out, [&](const ReplyView& p) {
    *out = {p.Be16(0), {p[2], p[3], p[4], p[6]}};
  });
}

int CDeviceCommand::GetChangerStatus(ChangerStatus* out) {
  return AskInto(*this, Req::GetChangerStatus, {}, out, [&](const ReplyView& p) {
    *out = {p.Be16(0), p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9]};
  });
}

int CDeviceCommand::GetTocEntry(int disc, TocEntry* out) {
  return AskInto(*this, Req::GetTocEntry, {disc}, out, [&](const ReplyView& p) {
    *out = {p.Be16(0), p[2], p[3], p[4], {p[5], p[6], p[7], p[8]}, p[9], p[10]};
  });
}

int CDeviceCommand::GetItemRecord(int item, int n, ItemRecord* out) {
  if (IsChanger(m_nUnit)) return GetChangerItemRecord(item, n, out);
  if (IsMd(m_nUnit)) return ReadMdItem45(item, n, out);
  *out = {};
  // Reports a missing driver ahead of an unsuitable unit, in the same order as Build, so the
  // result does not depend on which path refused the call.
  return m_pDriver == nullptr ? lres::kCancelled : lres::kCannotExecute;
}

int CDeviceCommand::GetChangerItemRecord(int item, int n, ItemRecord* out) {
  *out = {};
  std::uint8_t reply[kPacketBytes];
  // The reply that ends the collection echoes `n` in its third parameter, so p[2] below is the low
  // byte of `n`.
  const int rc = CollectItemReply(*this, Req::GetChangerItemRecord, item, n, reply);
  if (rc != 0) return rc;
  const ReplyView p{reply};
  *out = {p.Be16(0), p[2], p[3], p[4], p[5], {0, 0}};
  return rc;
}

// Uses another request than GetChangerItemRecord and also keeps parameter 6, which that method
// leaves as zero.
int CDeviceCommand::ReadItemRecord(int item, int n, ItemRecord* out) {
  *out = {};
  std::uint8_t reply[kPacketBytes];
  const int rc = CollectItemReply(*this, Req::ReadItemRecord, item, n, reply);
  if (rc != 0) return rc;
  const ReplyView p{reply};
  *out = {p.Be16(0), p[2], p[3], p[4], p[5], {p[6], 0}};
  return rc;
}

// Returns kOk, 1 for an empty table, or a result code. After a failure part of the way through,
// `out` keeps the records read so far.
int CDeviceCommand::ReadTable(int size, std::vector<TableRecord>* out) {
  out->clear();
  RoutedExchange exchange(*this, Req::ReadTable, {});
  if (exchange.Started() != 0) return exchange.Started();
  std::uint8_t reply[kPacketBytes];
  // Each record counts for 80 of `size`, rounded up: 200 takes three records, as 0, 80 and 160 are
  // below it and 240 is not. The signed cast keeps a negative `size` from turning into a huge
  // unsigned one; with 0 or less the request is still sent but no reply is awaited.
  while (80 * static_cast<long long>(out->size()) < size) {
    const int rc = exchange.Next(reply);
    if (rc != 0) return rc;
    TableRecord record{};
    std::memcpy(record.bytes, Params(reply), sizeof record.bytes);
    out->push_back(record);
    // Only the first record can signal this, and it stays in `out`, so callers must go by the
    // result 1 and not by an empty vector.
    if (out->size() == 1 && record.bytes[0] == 0) return 1;  // the table is empty
  }
  return lres::kOk;
}

// ---------------------------------------------------------------------------
// Texts

int CDeviceCommand::GetDiscText(int item, int track, int kind, std::string* out) {
  // Each unit family has its own text request and its own range of `kind`; type 0 is passed for
  // the changers, while GetCdTrackText passes 1.
  if (m_nUnit == 0x40) return GetDvdText(item, track, 0, kind, out);
  if (IsCdChanger(m_nUnit)) return GetCdText(item, track, 0, kind, out);
  if (IsMd(m_nUnit)) return GetMdText(item, track, kind, out);
  out->clear();
  return m_pDriver == nullptr ? lres::kCancelled : lres::kCannotExecute;
}

int CDeviceCommand::GetTrackText(int item, int kind, std::string* out) { return GetCdTrackText(item, kind, out); }

int CDeviceCommand::GetCdTrackText(int item, int kind, std::string* out) {
  // The disc's artist text: track 0, type 1.
  if (m_nUnit == 0x40) return GetDvdText(item, 0, 1, kind, out);
  if (IsCdChanger(m_nUnit)) return GetCdText(item, 0, 1, kind, out);
  out->clear();
  return m_pDriver == nullptr ? lres::kCancelled : lres::kCannotExecute;
}

int CDeviceCommand::GetCdText(int item, int track, int type, int kind, std::string* out) {
  out->clear();
  // A `kind` outside the table is refused before it is used as an index, and nothing is sent.
  if (kind < 0 || kind >= kCdTextKinds) return lres::kCommError;
  const TextKind& tk = kDvdTextKinds[kind];
  auto ask = [&](int piece, std::uint8_t* reply) {
    return AskReq(*this, Req::CdText, {item, track, type, 0, tk.x, tk.k, piece}, reply);
  };
  return ReadTextPieces(ask, 7, 8, kind == 0 ? 255 : 254, 255, lres::kNoText, true, out);
}

int CDeviceCommand::GetDvdText(int item, int track, int type, int kind, std::string* out) {
  out->clear();
  if (kind < 0 || kind >= static_cast<int>(std::size(kDvdTextKinds))) return lres::kCommError;
  const TextKind& tk = kDvdTextKinds[kind];
  auto ask = [&](int piece, std::uint8_t* reply) {
    // Same request as GetCdText, but with Y from the table where that one sends 0. The order on
    // the wire is Y, X, K, not the order of the table's fields.
    return AskReq(*this, Req::CdText, {item, track, type, tk.y, tk.x, tk.k, piece}, reply);
  };
  return ReadTextPieces(ask, 7, 8, kind == 0 ? 255 : 254, 255, lres::kNoText, true, out);
}

int CDeviceCommand::GetMdText(int item, int track, int kind, std::string* out) {
  out->clear();
  auto ask = [&](int piece, std::uint8_t* reply) {
    return AskReq(*this, Req::MdText, {item, track, kind != 0 ? 1 : 0, piece}, reply);
  };
  // Track 0 may fill all 112 pieces: 112 times 16 is 1792. The other limits are reached in the
  // sixteenth piece.
  const std::size_t limit = track == 0 ? 1792 : kind == 0 ? 255 : 254;
  // The echoed piece number is read only when the empty-first-piece test is on, so index 4 has no
  // effect here. A text that fills every piece is complete, hence kOk after the last one.
  return ReadTextPieces(ask, 4, 5, limit, 112, lres::kOk, false, out);
}

// ---------------------------------------------------------------------------
// Synchro recording

int CDeviceCommand::SendSyncRecordStart(int a, int b, int c, int d) {
  std::uint8_t reply[kPacketBytes];
  return AskReq(*this, Req::SyncRecordStart, {a, b, c, d}, reply);
}

int CDeviceCommand::SyncRecordStart(int a, int b, int c, int d, int wait) {
  // The six 0xDA follow the answer at once: routing stays held from the
  // request to the last of them, so that none is routed as a report
  // between two waits.
  RoutingHold hold(wait != 0 ? m_pDriver : nullptr);
  // With `wait` 0 the method ends with this answer, and `hold` was given no driver.
  int rc = SendSyncRecordStart(a, b, c, d);
  if (rc != 0 || wait == 0) return rc;
  std::uint8_t reply[kPacketBytes];
  for (int i = 0; i < 6; ++i) {
    // Sends nothing, so a missing 0xDA is not asked for again: the first wait that fails ends the
    // loop and its code is returned. Each of the six has its own time-out.
    rc = WaitReplyInto(0xDA, reply);
    if (rc != 0) break;
  }
  return rc;
}

int CDeviceCommand::SendSyncRecordStep(int a, int value) {
  return AskReq(*this, Req::SyncRecordStep, {a, value}, nullptr);
}

int CDeviceCommand::SyncRecordStep(int a, int value) { return SendSyncRecordStep(a, value); }
