#pragma once
// The requests of the command set as one table: per request its opcode, the
// units that know it, its parameter layout and the reply it awaits. A row
// reads like the protocol tables, e.g.
//
//   {Req::HdGetRecord, "HdGetRecord", kUnitHd, 0x0E, {X(0, 0), X(0, 1), X(0, 3), X(0, 2)}, 0x71}
//
// is "0x0E x0, x1, x3, x2, awaiting 0x71" with x0 the lowest byte of the
// first argument; bulk data (texts, bit sets) travel as runs of bytes of an
// argument. The hard-disk unit's length table is checked against its rows
// when the table is compiled.
//
// Used by the command set (device_command*.cpp) and its tests.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace cmdtab {

// ---------------------------------------------------------------------------
// Who knows a request (a unit address set).
enum Units : std::uint16_t {
  kUnitAny = 0,             // every address
  kUnitChanger = 1 << 0,    // 0x40, 0x90 to 0x92
  kUnitChangerWide = 1 << 1,  // 0x40, 0x90 to 0x95
  kUnitMd = 1 << 2,         // 0xB0, 0xB1
  kUnitMain = 1 << 3,       // 0xC0
  kUnitPcAnswer = 1 << 4,   // answers of the PC function: sent to 0x0A
  kUnitHd = 1 << 5,         // the hard-disk unit's requests: L from its length table
};
constexpr Units operator|(Units a, Units b) { return static_cast<Units>(static_cast<int>(a) | static_cast<int>(b)); }

// Whether a unit at `address` knows a request of `units`. Only the changer,
// MD and main-unit bits restrict the address.
bool UnitKnows(Units units, int address);

// ---------------------------------------------------------------------------
// Parameter items. Arguments are seen as byte images: an integer argument
// as its four bytes, lowest first (x0 to x3); a record as its bytes.
enum class Src : std::uint8_t { None, Const, Byte, Run };  // None ends the list
// (Byte with a nonzero `value` ORs that mask into the byte.)

struct Item {
  Src src;
  std::uint8_t arg;    // argument index
  std::uint8_t index;  // byte of the argument (Byte, Run: first byte)
  std::uint8_t value;  // Const: the byte; Run: the number of bytes
};

// A constant byte.
constexpr Item K(int v) { return {Src::Const, 0, 0, static_cast<std::uint8_t>(v)}; }
// The low byte of argument n.
constexpr Item A(int n) { return {Src::Byte, static_cast<std::uint8_t>(n), 0, 0}; }
// High and low byte of a 16-bit argument n (sent as Hi(n), Lo(n)).
constexpr Item Hi(int n) { return {Src::Byte, static_cast<std::uint8_t>(n), 1, 0}; }
constexpr Item Lo(int n) { return {Src::Byte, static_cast<std::uint8_t>(n), 0, 0}; }
// The low byte of argument n with the bits of `mask` set.
constexpr Item AOr(int n, int mask) {
  return {Src::Byte, static_cast<std::uint8_t>(n), 0, static_cast<std::uint8_t>(mask)};
}
// Byte k (0 lowest) of argument n.
constexpr Item X(int n, int k) {
  return {Src::Byte, static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(k), 0};
}
// `count` bytes of argument n from byte k on.
constexpr Item Run(int n, int k, int count) {
  return {Src::Run, static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(count)};
}

// ---------------------------------------------------------------------------
// How the reply is awaited.
enum class Wait : std::uint8_t {
  None,        // sent without waiting
  Into,        // RequestInto: the reply is decoded
  Discard,     // Request: the reply is awaited, only the result counts
  WithLength,  // RequestWithLength: the reply and its length
  Routed,      // routing suspended by the request, replies by WaitReplyRouted
};

inline constexpr int kMaxItems = 24;

enum class Req : std::uint16_t {
  // Keys and simple sends.
  Play, Stop, Pause, Record, Next, Prev, FastForward, FastReverse, EndSearch,
  VolumeUp, VolumeDown, VolumeEnd, SetVolume, SendC8, SetPlayMode, CmdA1, CmdC0, SendC0Zero, SendD0,
  Send3E, PowerOn, PowerOff, On, Off, SendE4, Send0B, SendCD, SendC2,
  // Selection and ejection.
  SelectFunction, EjectChanger, EjectMd, EjectCurrentChanger, EjectCurrentMd, SelectChangerItem,
  MdSelectItem, MdSelectItems,
  // Queries of every unit.
  GetModelName, GetVersion, GetUnitInfo, GetStatusWord, GetC7, Get6B, GetCF, GetC8, GetCA, Request28,
  Query28, Query4E,
  // Changers.
  GetChangerInfo, GetChangerStatus, GetTocEntry, GetChangerItemRecord, ReadItemRecord, ReadTable,
  CdText, MdText, SyncRecordStart, SyncRecordStep,
  // MD decks.
  GetMdInfo, GetMdStatus, GetMdTocEntry, ReadMdItem45, ReadMdItemAA, GetMd54, MdSetOption,
  GetFaderTime, SetFaderTime, GetSyncLevel, SetSyncLevel, ReadLevel, WriteLevel, MdReadPosition,
  MdSetPoint, MdDivide, MdDivideCancel, MdErase, MdMove, MdCheckCombine, MdCombine, MdQueryAbErase,
  MdSetAbPoint, MdAbErase, MdPrepareUndo, MdUndo, MdEraseTracks, MdWriteTitle, MdQueryTitleSpace,
  MdSfEditStart, MdSfEditNext, MdCmdD1,
  // Hard-disk unit.
  HdGetRecord, HdGetStatus, HdGetUnitInfo, HdReadTable, HdQueryA2, HdQuery31, HdQuery36, HdQuery54,
  HdQuery57, HdQueryCE, HdQuery28, HdCmdEF, HdCmd32, HdCmd32Ex, HdCmd33, HdCmdA8, HdCmdCF, HdCmd35,
  HdCmd3E, HdCmdA0, HdCmdA1, HdCmdD1, HdCmd98, HdSend3E, HdSend50, HdOn, HdOff, HdSend34, HdSend46,
  HdSend57, HdSendCE, HdSend54, HdSend36,
  // Timer and clock.
  GetTimerInfo, SetTimerProgram, GetTimerProgram, GetD2, SendD5, Get23, GetClock, SetClock,
  // Tuner.
  TuneStepUp, TuneStepDown, FastTuneUp, FastTuneDown, NextPreset, PrevPreset, Send0C, SelectBand,
  Send0F, FmMono, FmStereo, GetTunerStatus, GetTunerInfo, ReadPreset, WritePreset, SelectPreset,
  MemorizePreset, GetDD, SendBandKey,
  // Answers of the PC function.
  PcReplyStatus, PcReplyText, PcReplyC1, PcReplyE0, PcReplyE4,
  Count
};

struct Row {
  Req id;
  const char* name;
  Units units;
  std::uint8_t opcode;
  Item items[kMaxItems];    // ended by the first unused item
  std::uint8_t reply = 0;   // awaited reply opcode (Wait::None: 0)
  Wait wait = Wait::None;
  std::uint8_t abort = 0;   // abort opcode of the wait, 0 for none

  constexpr int ItemCount() const {
    int n = 0;
    while (n < kMaxItems && items[n].src != Src::None) ++n;
    return n;
  }
  // The number of parameter bytes the items make.
  constexpr int ParamBytes() const {
    int bytes = 0;
    for (int i = 0; i < ItemCount(); ++i) bytes += items[i].src == Src::Run ? items[i].value : 1;
    return bytes;
  }
};

// The row of a request.
const Row& RowOf(Req id);
// Every row, in the order of Req.
const Row* Rows();
inline constexpr std::size_t kRowCount = static_cast<std::size_t>(Req::Count);

// The length byte L that the hard-disk unit's requests carry, by opcode;
// 0 for an opcode that has no entry.
int HdPacketLength(std::uint8_t opcode);

// ---------------------------------------------------------------------------
// The byte image of one argument.
struct Arg {
  Arg(std::uint32_t v)  // NOLINT: integers convert implicitly
      : small{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
              static_cast<std::uint8_t>(v >> 24)} {}
  Arg(int v) : Arg(static_cast<std::uint32_t>(v)) {}  // NOLINT
  Arg(const std::uint8_t* bytes, std::size_t count) : data(bytes), size(count) {}
  // Byte k of the image; 0 beyond its end.
  std::uint8_t At(std::size_t k) const {
    if (data != nullptr) return k < size ? data[k] : 0;
    return k < 4 ? small[k] : 0;
  }

  std::uint8_t small[4] = {};
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

// Builds the unit packet of `row` for `address` into `packet` (64 bytes):
// [L][address][opcode][items...], L = 2 + the parameter bytes. Returns the
// packet size L + 1.
int BuildPacket(const Row& row, int address, std::initializer_list<Arg> args, std::uint8_t* packet);

// Reading a received packet [R][address][opcode][p0 ...].
struct ReplyView {
  const std::uint8_t* packet;
  std::uint8_t operator[](int i) const { return packet[3 + i]; }  // p_i
  std::uint16_t Be16(int i) const { return static_cast<std::uint16_t>(packet[3 + i] << 8 | packet[4 + i]); }
  std::uint32_t Be32(int i) const {
    return static_cast<std::uint32_t>(packet[3 + i]) << 24 | static_cast<std::uint32_t>(packet[4 + i]) << 16 |
           static_cast<std::uint32_t>(packet[5 + i]) << 8 | packet[6 + i];
  }
  int Count() const { return packet[0] > 3 ? packet[0] - 3 : 0; }  // parameters
  std::uint8_t Address() const { return packet[1]; }
  std::uint8_t Opcode() const { return packet[2]; }
};

}  // namespace cmdtab
