/*
 * Holds one constant row for each request and turns a row plus its arguments into the bytes of a
 * packet. A row gives the units that know the request, the opcode, a recipe for the parameter
 * bytes, and the reply opcode with the way to wait for it. RowOf finds the row by using the Req
 * value as an index, UnitKnows tells whether an address may get it, and BuildPacket works through
 * the recipe. The rules that the rows must keep are checked while compiling, so a row that breaks
 * one stops the build.
 */
#include "link/device_command_table.h"

#include <array>
#include <cstring>

namespace cmdtab {
namespace {

// Short names that keep the table readable. They are bit masks and can be joined: ReadTable has
// kChg | kMd, which UnitKnows accepts at 0x91 as well as at 0xB0.
constexpr Units kAny = kUnitAny;
constexpr Units kChg = kUnitChanger;
constexpr Units kMd = kUnitMd;
// UnitKnows does not test this bit, so it ties a row to no address. It matters to BuildPacket,
// which then takes the length byte from kHdLengths, and to HdRowsMatchLengths.
constexpr Units kHd = kUnitHd;
// Makes BuildPacket write a fixed address byte; UnitKnows does not test this bit either.
constexpr Units kPc = kUnitPcAnswer;

// Goes together with reply opcode 0, and RowsFit refuses one without the other. Rows that leave
// out the last columns are of this kind.
constexpr Wait kSend = Wait::None;
constexpr Wait kInto = Wait::Into;
// The reply is awaited, but only its arrival counts. MdErase waits for 0x33 in this way and hands
// over no reply buffer.
constexpr Wait kDisc = Wait::Discard;
// For a reply whose length has a meaning. GetUnitInfo is the one row that uses it, because its
// reply 0x61 can come with or without the parameters after the sixth.
constexpr Wait kLen = Wait::WithLength;
// For exchanges that can take more than one reply, such as MdReadPosition, which gets 0x32 and
// then 0x46. The reply column names the first of them.
constexpr Wait kRouted = Wait::Routed;

// The requests, in the order of Req.
// clang-format off
constexpr Row kRows[] = {
  // --- Keys and simple sends (every unit) ---
  {Req::Play,          "Play",          kAny, 0x00, {}},
  {Req::Stop,          "Stop",          kAny, 0x01, {}},
  {Req::Pause,         "Pause",         kAny, 0x03, {}},
  {Req::Record,        "Record",        kAny, 0x07, {}},
  {Req::Next,          "Next",          kAny, 0x08, {}},
  {Req::Prev,          "Prev",          kAny, 0x09, {}},
  {Req::FastForward,   "FastForward",   kAny, 0x12, {}},
  {Req::FastReverse,   "FastReverse",   kAny, 0x13, {}},
  {Req::EndSearch,     "EndSearch",     kAny, 0x1F, {}},
  {Req::VolumeUp,      "VolumeStep(0)", kAny, 0x14, {}},
  {Req::VolumeDown,    "VolumeStep(1)", kAny, 0x15, {}},
  {Req::VolumeEnd,     "VolumeStep",    kAny, 0x1F, {}},
  {Req::SetVolume,     "SetVolume",     kAny, 0xC8, {A(0)}},
  {Req::SendC8,        "SendC8",        kAny, 0xC8, {A(0)}},
  {Req::SetPlayMode,   "SetPlayMode",   kAny, 0xC7, {A(0), A(1), A(2)}},
  {Req::CmdA1,         "CmdA1",         kAny, 0xA1, {A(0)}},
  {Req::CmdC0,         "CmdC0",         kAny, 0xC0, {A(0)}},
  {Req::SendC0Zero,    "SendC0Zero",    kAny, 0xC0, {K(0)}},
  {Req::SendD0,        "SendD0",        kAny, 0xD0, {A(0)}},
  {Req::Send3E,        "Send3E",        kAny, 0x3E, {A(0)}},
  {Req::PowerOn,       "SetPower(1)",   kAny, 0x2E, {}},
  {Req::PowerOff,      "SetPower(0)",   kAny, 0x2F, {}},
  {Req::On,            "SendOnOff(1)",  kAny, 0x25, {}},
  {Req::Off,           "SendOnOff(0)",  kAny, 0x26, {}},
  {Req::SendE4,        "SendE4",        kAny, 0xE4, {}},
  {Req::Send0B,        "Send0B",        kAny, 0x0B, {}},
  {Req::SendCD,        "SendCD",        kAny, 0xCD, {A(0), A(1)}},
  {Req::SendC2,        "SendC2",        kAny, 0xC2, {A(0), A(1)}},

  // --- Selection and ejection ---
  // (function wire code) / (disc) / (item, track, c, last) / (item, track, last) / (first, item, a, b, c)
  {Req::SelectFunction,      "SelectFunction",    kUnitMain,        0x50, {A(0), K(0xFF), K(0x00)}},
  {Req::EjectChanger,        "Eject",             kChg,             0x54, {Hi(0), Lo(0)}},
  {Req::EjectMd,             "Eject",             kMd,              0x04, {Hi(0), Lo(0), K(0)}},
  {Req::EjectCurrentChanger, "EjectCurrent",      kUnitChangerWide, 0x54, {K(0), K(0)}},
  {Req::EjectCurrentMd,      "EjectCurrent",      kMd,              0x04, {K(0), K(0), K(0)}},
  {Req::SelectChangerItem,   "SelectChangerItem", kChg,             0x50, {Hi(0), Lo(0), A(1), A(2), A(3)}},
  {Req::MdSelectItem,        "MdSelectItem",      kMd,              0x50, {Hi(0), Lo(0), A(1), A(2)}},
  {Req::MdSelectItems,       "MdSelectItems",     kMd,              0xC9, {A(0), Hi(1), Lo(1), A(2), A(3), A(4)}},

  // --- Queries of every unit ---
  {Req::GetModelName,  "GetModelName",  kAny, 0x6A, {},                    0x6A, kInto},
  {Req::GetVersion,    "GetVersion",    kAny, 0xF4, {A(0)},                0xF4, kInto},
  {Req::GetUnitInfo,   "GetUnitInfo",   kAny, 0x22, {},                    0x61, kLen},
  {Req::GetStatusWord, "GetStatusWord", kAny, 0x0F, {},                    0x70, kInto},
  {Req::GetC7,         "GetC7",         kAny, 0xC7, {},                    0xC7, kInto},
  {Req::Get6B,         "Get6B",         kAny, 0x6B, {},                    0x6B, kInto},
  {Req::GetCF,         "GetCF",         kAny, 0xCF, {},                    0xCF, kInto},
  {Req::GetC8,         "GetC8",         kAny, 0xC8, {K(0xFF)},             0xC8, kInto},
  {Req::GetCA,         "GetCA",         kAny, 0xCA, {A(0)},                0xCA, kInto},
  {Req::Request28,     "Request28",     kAny, 0x28, {A(0)},                0x51, kDisc},
  {Req::Query28,       "Query28",       kAny, 0x28, {A(0)},                0x51, kInto},
  {Req::Query4E,       "Query4E",       kAny, 0x4E, {Hi(0), Lo(0), A(1)},  0x4E, kInto},

  // --- Changers ---
  {Req::GetChangerInfo,       "GetChangerInfo",       kChg, 0x22, {},                   0x61, kInto},
  {Req::GetChangerStatus,     "GetChangerStatus",     kChg, 0x0F, {},                   0x70, kInto},
  {Req::GetTocEntry,          "GetTocEntry",          kChg, 0x0E, {Hi(0), Lo(0)},       0x71, kInto},
  {Req::GetChangerItemRecord, "GetChangerItemRecord", kChg, 0x45, {Hi(0), Lo(0), A(1)}, 0x62, kRouted, 0x15},
  {Req::ReadItemRecord,       "ReadItemRecord",       kChg, 0xC9, {Hi(0), Lo(0), A(1)}, 0xC9, kRouted, 0x15},
  {Req::ReadTable,            "ReadTable",            kChg | kMd, 0x72, {},             0x72, kRouted},
  // (item, track, type, Y, X, K, piece)
  {Req::CdText,               "GetCdText",            kChg, 0x48, {Hi(0), Lo(0), A(1), A(2), A(3), A(4), A(5), A(6)}, 0x48, kInto},
  // (item, track, kind flag, piece)
  {Req::MdText,               "GetMdText",            kMd,  0x48, {Hi(0), Lo(0), A(1), A(2), A(3)}, 0x48, kInto},
  {Req::SyncRecordStart,      "SyncRecordStart",      kChg, 0xDD, {A(0), Hi(1), Lo(1), A(2), A(3)}, 0xD0, kInto},
  {Req::SyncRecordStep,       "SyncRecordStep",       kChg, 0xDB, {A(0), A(1)},         0xD0, kDisc},

  // --- MD decks ---
  {Req::GetMdInfo,         "GetMdUnitInfo",     kMd, 0x22, {},                             0x61, kInto},
  {Req::GetMdStatus,       "GetMdStatus",       kMd, 0x0F, {},                             0x70, kInto},
  {Req::GetMdTocEntry,     "GetMdTocEntry",     kMd, 0x0E, {Hi(0), Lo(0)},                 0x71, kInto},
  {Req::ReadMdItem45,      "ReadMdItem45",      kMd, 0x45, {Hi(0), Lo(0), A(1)},           0x62, kRouted},
  {Req::ReadMdItemAA,      "ReadMdItemAA",      kMd, 0xAA, {Hi(0), Lo(0), A(1)},           0xAA, kRouted},
  {Req::GetMd54,           "GetMd54",           kMd, 0x54, {Hi(0), Lo(0)},                 0x54, kInto},
  {Req::MdSetOption,       "MdSetOption",       kMd, 0xA0, {A(0), A(1)},                   0x70, kDisc},
  {Req::GetFaderTime,      "GetFaderTime",      kMd, 0x74, {K(0), A(0), K(0)},             0x74, kInto},
  {Req::SetFaderTime,      "SetFaderTime",      kMd, 0x74, {K(1), A(0), A(1)},             0x74, kDisc},
  {Req::GetSyncLevel,      "GetSyncLevel",      kMd, 0x57, {K(0), K(0)},                   0x57, kInto},
  {Req::SetSyncLevel,      "SetSyncLevel",      kMd, 0x57, {K(1), A(0)},                   0x57, kDisc},
  {Req::ReadLevel,         "ReadLevel",         kMd, 0xC4, {A(0)},                         0xCE, kInto},
  {Req::WriteLevel,        "WriteLevel",        kMd, 0xCE, {A(0), Hi(1), Lo(1), K(0), K(0)}, 0xCE, kInto},
  {Req::MdReadPosition,    "MdReadPosition",    kMd, 0x32, {K(0), K(0), K(0)},             0x32, kRouted},
  {Req::MdSetPoint,        "MdSetPoint",        kMd, 0x46, {Hi(0), Lo(0), A(1), A(2)}},
  {Req::MdDivide,          "MdDivide",          kMd, 0x33, {K(0), K(0), K(0)},             0x33, kDisc},
  {Req::MdDivideCancel,    "MdDivide(0)",       kMd, 0x34, {}},
  {Req::MdErase,           "MdErase",           kMd, 0x33, {K(1), A(0), K(0)},             0x33, kDisc},
  {Req::MdMove,            "MdMove",            kMd, 0x33, {K(2), A(0), A(1)},             0x33, kDisc},
  {Req::MdCheckCombine,    "MdCheckCombine",    kMd, 0x32, {K(3), A(0), A(1)},             0x32, kDisc},
  {Req::MdCombine,         "MdCombine",         kMd, 0x33, {K(3), A(0), A(1)},             0x33, kDisc},
  {Req::MdQueryAbErase,    "MdQueryAbErase",    kMd, 0x37, {A(0)},                         0x38, kInto},
  {Req::MdSetAbPoint,      "MdSetAbPoint",      kMd, 0x38, {A(0), Hi(1), Lo(1), A(2), A(3)}},
  {Req::MdAbErase,         "MdAbErase",         kMd, 0x39, {A(0)},                         0x33, kDisc},
  {Req::MdPrepareUndo,     "MdPrepareUndo",     kMd, 0xD3, {},                             0x33, kDisc},
  {Req::MdUndo,            "MdUndo",            kMd, 0x35, {},                             0x33, kDisc},
  // (first byte, part, 16 bits bytes, last flag)
  {Req::MdEraseTracks,     "MdEraseTracks",     kMd, 0xCF, {A(0), A(1), Run(2, 0, 16), A(3)}, 0x33, kDisc},
  // (item, track, kind, piece, 16 text bytes)
  {Req::MdWriteTitle,      "MdWriteTitle",      kMd, 0x98, {Hi(0), Lo(0), A(1), A(2), A(3), Run(4, 0, 16)}, 0x98, kDisc},
  {Req::MdQueryTitleSpace, "MdQueryTitleSpace", kMd, 0x97, {Hi(0), Lo(0), A(1), A(2)},     0x97, kInto},
  // (f0, f1, f2, f4, f5, f6, f8, f9, f10)
  {Req::MdSfEditStart,     "MdSfEditStart",     kMd, 0x90, {A(0), A(1), Hi(2), Lo(2), A(3), A(4), Hi(5), Lo(5), A(6), A(7), A(8)}, 0x90, kRouted},
  {Req::MdSfEditNext,      "MdSfEditNext",      kMd, 0x91, {A(0), A(1), Hi(2), Lo(2), A(3), A(4), Hi(5), Lo(5), A(6), A(7), A(8)}},
  {Req::MdCmdD1,           "MdCmdD1",           kMd, 0xD1, {A(0), A(1), A(2), A(3)},       0xD1, kInto, 0x0E},

  // --- Hard-disk unit (x0 = lowest byte of x) ---
  {Req::HdGetRecord,   "HdGetRecord",   kHd, 0x0E, {X(0, 0), X(0, 1), X(0, 3), X(0, 2)}, 0x71, kInto},
  {Req::HdGetStatus,   "HdGetStatus",   kHd, 0x0F, {},                                   0x70, kInto},
  {Req::HdGetUnitInfo, "HdGetUnitInfo", kHd, 0x22, {},                                   0x61, kInto},
  {Req::HdReadTable,   "HdReadTable",   kHd, 0x72, {K(1), X(0, 0), X(0, 1)},             0x72, kRouted},
  {Req::HdQueryA2,     "HdQueryA2",     kHd, 0xA2, {A(0)},                               0xA2, kInto},
  {Req::HdQuery31,     "HdQuery31",     kHd, 0x31, {},                                   0x31, kInto},
  {Req::HdQuery36,     "HdQuery36",     kHd, 0x36, {},                                   0x36, kInto},
  {Req::HdQuery54,     "HdQuery54",     kHd, 0x54, {A(0), A(1)},                         0x54, kInto},
  {Req::HdQuery57,     "HdQuery57",     kHd, 0x57, {K(0), K(0)},                         0x57, kInto},
  {Req::HdQueryCE,     "HdQueryCE",     kHd, 0xCE, {K(0), A(0), K(0), K(0)},             0xCE, kInto},
  {Req::HdQuery28,     "HdQuery28",     kHd, 0x28, {A(0)},                               0x51, kInto},
  {Req::HdCmdEF,       "HdCmdEF",       kHd, 0xEF, {},                                   0xEF, kDisc},
  // (a, b, c, d): a0, a2, a3, b1, b0, b3, b2, c3, c2, d1, d0
  {Req::HdCmd32,       "HdCmd32",       kHd, 0x32, {X(0, 0), X(0, 2), X(0, 3), X(1, 1), X(1, 0), X(1, 3), X(1, 2), X(2, 3), X(2, 2), X(3, 1), X(3, 0)}, 0x32, kDisc},
  // (a, b): 0, a0, a1, a3, a2, b1, b0, 0, 0, 0, 0
  {Req::HdCmd32Ex,     "HdCmd32Ex",     kHd, 0x32, {K(0), X(0, 0), X(0, 1), X(0, 3), X(0, 2), X(1, 1), X(1, 0), K(0), K(0), K(0), K(0)}, 0x46, kInto},
  {Req::HdCmd33,       "HdCmd33",       kHd, 0x33, {X(0, 0), X(0, 2), X(0, 3), X(1, 1), X(1, 0), X(1, 3), X(1, 2), X(2, 3), X(2, 2), X(3, 1), X(3, 0)}, 0x33, kDisc},
  {Req::HdCmdA8,       "HdCmdA8",       kHd, 0xA8, {X(0, 0), X(0, 2), X(0, 3), X(1, 1), X(1, 0), X(1, 3), X(1, 2), X(2, 3), X(2, 2), X(3, 1), X(3, 0)}, 0x33, kDisc},
  // (a, value, header (album | count << 16), part, 16 set bytes, last flag)
  {Req::HdCmdCF,       "HdCmdCF",       kHd, 0xCF, {A(0), A(1), X(2, 1), X(2, 0), X(2, 3), X(2, 2), A(3), Run(4, 0, 16), A(5)}, 0x33, kDisc},
  {Req::HdCmd35,       "HdCmd35",       kHd, 0x35, {},                                   0x33, kDisc},
  {Req::HdCmd3E,       "HdCmd3E",       kHd, 0x3E, {A(0)},                               0x3E, kInto},
  {Req::HdCmdA0,       "HdCmdA0",       kHd, 0xA0, {A(0), A(1)},                         0x70, kInto},
  {Req::HdCmdA1,       "HdCmdA1",       kHd, 0xA1, {A(0)},                               0x70, kInto},
  // (r0, r1, r2, value, r6): r0, r1, r2, r5, r4, r6
  {Req::HdCmdD1,       "HdCmdD1",       kHd, 0xD1, {A(0), A(1), A(2), Hi(3), Lo(3), A(4)}, 0xD1, kInto, 0x0E},
  // (a, b, c, piece, 16 text bytes): a0, a1, a3, a2, b1, b0, b2, c1, c0, c2, piece hi, piece lo, text
  {Req::HdCmd98,       "HdCmd98",       kHd, 0x98, {X(0, 0), X(0, 1), X(0, 3), X(0, 2), X(1, 1), X(1, 0), X(1, 2), X(2, 1), X(2, 0), X(2, 2), Hi(3), Lo(3), Run(4, 0, 16)}, 0x98, kInto},
  {Req::HdSend3E,      "HdSend3E",      kHd, 0x3E, {A(0)}},
  {Req::HdSend50,      "HdSend50",      kHd, 0x50, {X(0, 0), X(0, 1), X(0, 3), X(0, 2), X(1, 1), X(1, 0), A(2)}},
  {Req::HdOn,          "HdSetOnOff(1)", kHd, 0x25, {}},
  {Req::HdOff,         "HdSetOnOff(0)", kHd, 0x26, {}},
  {Req::HdSend34,      "HdSend34",      kHd, 0x34, {}},
  {Req::HdSend46,      "HdSend46",      kHd, 0x46, {X(0, 3), X(0, 2), X(0, 1), X(0, 0)}},
  {Req::HdSend57,      "HdSend57",      kHd, 0x57, {A(0), A(1)}},
  {Req::HdSendCE,      "HdSendCE",      kHd, 0xCE, {A(0), X(1, 0), X(1, 3), X(1, 2)}},
  {Req::HdSend54,      "HdSend54",      kHd, 0x54, {A(0), A(1)}},
  {Req::HdSend36,      "HdSend36",      kHd, 0x36, {}},

  // --- Timer and clock ---
  {Req::GetTimerInfo,    "GetTimerInfo",    kAny, 0x22, {},     0x61, kInto},
  {Req::SetTimerProgram, "SetTimerProgram", kAny, 0xD4, {A(0), A(1), A(2), A(3), A(4), A(5), A(6), A(7), A(8), A(9), A(10), A(11),
                                                         K(0xFF), K(0xFF), K(0xFF), K(0xFF), K(0xFF), K(0xFF), K(0xFF), K(0xFF), K(0xFF), K(0xFF), K(0xFF)}},
  {Req::GetTimerProgram, "GetTimerProgram", kAny, 0xD3, {A(0)}, 0xD3, kInto},
  {Req::GetD2,           "GetD2",           kAny, 0xD2, {},     0xD2, kInto},
  {Req::SendD5,          "SendD5",          kAny, 0xD5, {A(0)}},
  {Req::Get23,           "Get23",           kAny, 0x23, {},     0x62, kInto},
  {Req::GetClock,        "GetClock",        kAny, 0x24, {},     0x63, kInto},
  // (year, month, day, hour, minute, p7, p8)
  {Req::SetClock,        "SetClock",        kAny, 0x63, {Hi(0), Lo(0), A(1), A(2), A(3), A(4), A(5), A(6)}},

  // --- Tuner ---
  {Req::TuneStepUp,     "StepNext(0)",    kAny, 0x04, {}},
  {Req::TuneStepDown,   "StepPrev(0)",    kAny, 0x05, {}},
  {Req::FastTuneUp,     "StepNext(1)",    kAny, 0x06, {}},
  {Req::FastTuneDown,   "StepPrev(1)",    kAny, 0x07, {}},
  {Req::NextPreset,     "StepNext(2)",    kAny, 0x08, {}},
  {Req::PrevPreset,     "StepPrev(2)",    kAny, 0x09, {}},
  {Req::Send0C,         "Send0C",         kAny, 0x0C, {}},
  {Req::SelectBand,     "SelectBand",     kAny, 0x03, {A(0)}},
  {Req::Send0F,         "Send0F",         kAny, 0x0F, {}},
  {Req::FmMono,         "Send0A(0)",      kAny, 0x0A, {}},
  {Req::FmStereo,       "Send0A(1)",      kAny, 0x0B, {}},
  {Req::GetTunerStatus, "GetTunerStatus", kAny, 0x0F, {},                      0x70, kInto},
  {Req::GetTunerInfo,   "GetTunerInfo",   kAny, 0x22, {},                      0x61, kInto},
  {Req::ReadPreset,     "ReadPreset",     kAny, 0x4A, {AOr(0, 0x80), A(1)},    0x4A, kInto},
  {Req::WritePreset,    "WritePreset",    kAny, 0x50, {A(0), Hi(1), Lo(1)}},
  {Req::SelectPreset,   "SelectPreset",   kAny, 0x51, {AOr(0, 0x80), A(1)}},
  {Req::MemorizePreset, "MemorizePreset", kAny, 0xD5, {AOr(0, 0x80), A(1)},    0xD0, kDisc},
  {Req::GetDD,          "GetDD",          kAny, 0xDD, {},                      0xDD, kInto},
  {Req::SendBandKey,    "SendBandKey",    kAny, 0xDE, {A(0)}},

  // --- Answers of the PC function (to 0x0A) ---
  // (14 bytes b0..b13): b0, b1, b3, b2, b5, b4, b6..b13
  {Req::PcReplyStatus, "PcReplyStatus", kPc, 0x70, {X(0, 0), X(0, 1), X(0, 3), X(0, 2), X(0, 5), X(0, 4), Run(0, 6, 8)}},
  // (30 bytes q0..q29): q0, 0, 0, q3, q2, q5, q4, q6, q9, q8, q10, q13, q12, q14..q29
  {Req::PcReplyText,   "PcReplyText",   kPc, 0xE8, {X(0, 0), K(0), K(0), X(0, 3), X(0, 2), X(0, 5), X(0, 4), X(0, 6), X(0, 9), X(0, 8), X(0, 10), X(0, 13), X(0, 12), Run(0, 14, 16)}},
  // (four bytes, three 32-bit values, one 16-bit value), lowest byte first
  {Req::PcReplyC1,     "PcReplyC1",     kPc, 0xC1, {A(0), A(1), A(2), A(3), X(4, 0), X(4, 1), X(4, 2), X(4, 3), X(5, 0), X(5, 1), X(5, 2), X(5, 3),
                                                    X(6, 0), X(6, 1), X(6, 2), X(6, 3), X(7, 0), X(7, 1)}},
  // (v1, b1, v2, b2, v3, b3, v4, e1, e2, e3, flag byte 1, flag byte 2, last)
  {Req::PcReplyE0,     "PcReplyE0",     kPc, 0xE0, {K(0), K(0), X(0, 0), X(0, 1), A(1), X(2, 0), X(2, 1), A(3), K(0), K(0), K(0),
                                                    X(4, 0), X(4, 1), A(5), X(6, 0), X(6, 1), X(6, 2), X(6, 3), A(7), A(8), A(9), A(10), A(11), A(12)}},
  {Req::PcReplyE4,     "PcReplyE4",     kPc, 0xE4, {}},
};
// clang-format on

static_assert(std::size(kRows) == kRowCount, "one row per request");

// Compares the id of each row with its position. RowOf does not search, so two swapped rows would
// send each other's opcodes, and one inserted row would shift all the requests after it. A new row
// therefore goes to the same place in the table as its value in Req.
constexpr bool RowsInOrder() {
  for (std::size_t i = 0; i < std::size(kRows); ++i)
    if (static_cast<std::size_t>(kRows[i].id) != i) return false;
  return true;
}
static_assert(RowsInOrder(), "rows in the order of Req");

// Checks each row for its size and for the pairing of reply opcode and wait.
constexpr bool RowsFit() {
  for (const Row& r : kRows) {
    // The 2 stands for the address and the opcode, which the length byte counts together with the
    // parameters. The length byte itself is the 64th byte, so a row can have up to 61 parameter
    // bytes. PcReplyText, with 13 single bytes and a run of 16, has 29 and comes to 31.
    if (2 + r.ParamBytes() > 63) return false;  // the packet buffer holds 64 bytes
    // Both comparisons must give the same answer: a row that is only sent has Wait::None and reply
    // 0, and any other row has a way to wait and an opcode to wait for. As 0 stands for no reply,
    // a row cannot name 0x00 as its reply.
    if ((r.wait == Wait::None) != (r.reply == 0)) return false;
  }
  return true;
}
static_assert(RowsFit(), "every request fits its packet and names its reply");

// The length byte of the hard-disk unit's requests, by opcode.
constexpr std::array<std::uint8_t, 256> MakeHdLengths() {
  // All entries start at 0. A hard-disk opcode missing from the list below keeps that 0 and fails
  // HdRowsMatchLengths, where the expected length is at least 2.
  std::array<std::uint8_t, 256> t{};
  struct E {
    std::uint8_t op, len;
  };
  // Each length counts the address, the opcode and the parameters, but not the length byte itself.
  // Opcode 0x72 has three parameters, so 2 + 3 = 5; 0x98 has twelve single bytes and 16 text
  // bytes, so 2 + 28 = 30.
  constexpr E entries[] = {{0x0E, 6},  {0x0F, 2},  {0x22, 2},  {0x25, 2},  {0x26, 2},  {0x28, 3},  {0x31, 2},
                           {0x32, 13}, {0x33, 13}, {0x34, 2},  {0x35, 2},  {0x36, 2},  {0x3E, 3},  {0x46, 6},
                           {0x50, 9},  {0x54, 4},  {0x57, 4},  {0x72, 5},  {0x98, 30}, {0xA0, 4},  {0xA1, 3},
                           {0xA2, 3},  {0xA8, 13}, {0xCE, 6},  {0xCF, 26}, {0xD1, 8},  {0xEF, 2}};
  // Placed by opcode, so the order of the list is free. A second entry for an opcode would replace
  // the first.
  for (const E& e : entries) t[e.op] = e.len;
  return t;
}
// Computed while compiling, which lets a static_assert compare it with the rows and lets
// BuildPacket look a length up without a search.
constexpr std::array<std::uint8_t, 256> kHdLengths = MakeHdLengths();

// Ties together the two sources of a hard-disk length, the list by opcode and the recipe of the
// row. Rows that share an opcode must therefore have the same number of parameter bytes: HdCmd32
// and HdCmd32Ex both use 0x32 with length 13, and HdCmd32Ex reaches its eleven parameters by
// ending in four zeros.
constexpr bool HdRowsMatchLengths() {
  for (const Row& r : kRows) {
    // Rows of other units are passed over because the same opcode can have another length there:
    // 0x33 counts 13 for the hard-disk unit, but 5 in MdErase.
    if ((r.units & kUnitHd) == 0) continue;
    if (kHdLengths[r.opcode] != 2 + r.ParamBytes()) return false;
  }
  return true;
}
static_assert(HdRowsMatchLengths(), "the hard-disk rows carry the parameters their length byte counts");

// The narrow range, for rows marked kUnitChanger.
bool IsChanger(int a) { return a == 0x40 || (a >= 0x90 && a <= 0x92); }
// Adds 0x93 to 0x95 to the range of IsChanger. EjectCurrentChanger is the only row that uses it,
// so 0x94 may get that request but not EjectChanger.
bool IsChangerWide(int a) { return a == 0x40 || (a >= 0x90 && a <= 0x95); }
bool IsMd(int a) { return a == 0xB0 || a == 0xB1; }

}  // namespace

// Tells whether a row with these unit bits may go to the address. One matching kind is enough.
bool UnitKnows(Units units, int address) {
  // Just these four kinds are bound to addresses. A row with none of their bits, such as one of
  // the hard-disk unit or the PC function, passes at every address, so the caller must pick the
  // right unit for it.
  constexpr int kRestricting = kUnitChanger | kUnitChangerWide | kUnitMd | kUnitMain;
  if ((units & kRestricting) == 0) return true;
  // A miss goes on to the next test because a mask can hold several kinds. For kChg | kMd, address
  // 0xB0 fails here and passes the MD test, while 0x93 fails both and ends at false.
  if ((units & kUnitChanger) && IsChanger(address)) return true;
  if ((units & kUnitChangerWide) && IsChangerWide(address)) return true;
  if ((units & kUnitMd) && IsMd(address)) return true;
  // The main unit has a single address; SelectFunction is the one row bound to it.
  if ((units & kUnitMain) && address == 0xC0) return true;
  return false;
}

// The index is right because RowsInOrder holds. The id is not checked here, so it must be a
// request that has a row. The reference points to constant data and stays valid for the whole run.
const Row& RowOf(Req id) { return kRows[static_cast<std::size_t>(id)]; }
// Gives the first row, for walking through the table. The pointer carries no count, so a walk must
// stop after kRowCount rows.
const Row* Rows() { return kRows; }

// Gives 0 for an opcode without a listed length. An eight-bit opcode cannot index past the 256
// entries. The whole packet is one byte longer than this value, because the length byte does not
// count itself.
int HdPacketLength(std::uint8_t opcode) { return kHdLengths[opcode]; }

// Lays out the length at byte 0, the address at 1, the opcode at 2 and the parameters from 3 on,
// and returns the number of bytes to send. MdErase of track 5 at 0xB0 has the parameters 1, 5, 0,
// so the length is 5, the result is 6 and the packet reads 05 B0 33 01 05 00. The address is not
// compared with the row's units here; that is the task of UnitKnows.
int BuildPacket(const Row& row, int address, std::initializer_list<Arg> args, std::uint8_t* packet) {
  // Clears a fixed 64 bytes, so the buffer must have at least that size even for a short request.
  // What follows the packet's end is 0.
  std::memset(packet, 0, 64);
  const Arg* a = args.begin();
  const std::size_t argCount = args.size();
  // An argument missing from the list counts as 0 and is not read past the end. A list that is too
  // short therefore gives zero bytes, not an error.
  auto argAt = [&](std::size_t n, std::size_t k) -> std::uint8_t { return n < argCount ? a[n].At(k) : 0; };

  // Leaves room for the first three bytes, which are filled in last because the length depends on
  // how far the parameters reach. RowsFit keeps at within the 64 bytes.
  int at = 3;
  for (int i = 0; i < row.ItemCount(); ++i) {
    const Item& it = row.items[i];
    switch (it.src) {
      case Src::Const: packet[at++] = it.value; break;
      // Here value holds bits to set: ReadPreset has 0x80, so band 2 goes out as 0x82. The index
      // picks one byte of the argument, 0 being the lowest, which lets a row send a number in any
      // byte order. HdGetRecord sends 0x11223344 as 44 33 11 22.
      case Src::Byte: packet[at++] = static_cast<std::uint8_t>(argAt(it.arg, it.index) | it.value); break;
      // For a run, value is the number of bytes and index the first of them. The run in
      // PcReplyStatus starts at 6 and has 8 bytes, so it copies b6 to b13 in their order.
      case Src::Run:
        for (int k = 0; k < it.value; ++k) packet[at++] = argAt(it.arg, static_cast<std::size_t>(it.index + k));
        break;
      case Src::None: break;
    }
  }
  // After the loop at is the full packet size, and less 1 it leaves out the length byte. For a
  // hard-disk row the list gives the same number, as HdRowsMatchLengths makes sure.
  const int length = (row.units & kUnitHd) ? kHdLengths[row.opcode] : at - 1;
  packet[0] = static_cast<std::uint8_t>(length);
  // For an answer of the PC function the address argument has no effect.
  packet[1] = static_cast<std::uint8_t>((row.units & kUnitPcAnswer) ? 0x0A : address);
  packet[2] = row.opcode;
  return length + 1;
}

}  // namespace cmdtab
