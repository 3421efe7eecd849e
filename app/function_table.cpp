/*
 * Holds one constant table of the main unit's functions and derives both published orders from it
 * at compile time. Each order is an array of pointers into the table, placed by the position
 * number in the row. Static assertions stop the build when positions or identities clash, and the
 * ordering relies on them. The lookup by slot scans the table itself and so also reaches rows that
 * stand in neither order. Nothing changes at run time: returned rows and spans stay valid for the
 * whole program.
 */
#include "app/function_table.h"

#include <array>
#include <cstddef>

#include "units/system_unit.h"

namespace {

using pane::TreeRows;
constexpr FunctionSelect P = FunctionSelect::kPlain;

// clang-format off
constexpr FunctionRow kRows[] = {
  // capability            slot               command          select                     optional rows                  bar cap.
  {caps::kCd,              slot::kCd,         kCmdCd,          P,                         false, TreeRows::kDiscSlots,  1,  1},
  {caps::kDvdChanger,      slot::kDvdChanger, kCmdDvdChanger,  P,                         false, TreeRows::kDvdDiscs,   2,  2},
  {caps::kMd,              slot::kMd,         kCmdMd,          P,                         false, TreeRows::kMdDiscs,    3,  3},
  {caps::kMdB,             slot::kNone,       0,               P,                         false, TreeRows::kNone,       0,  4},
  {caps::kTuner,           slot::kTuner,      kCmdTuner,       P,                         false, TreeRows::kTunerBands, 5,  5},
  {caps::kHd,              slot::kHd,         kCmdHd,          P,                         false, TreeRows::kHdAlbums,   4,  6},
  {caps::kAudioFileInput,  slot::kAudioFile,  kCmdAudioFile,   FunctionSelect::kAudioFile, false, TreeRows::kNone,       13, 7},
  {caps::kAnalog1,         slot::kAnalogIn1,  kCmdInput4,      P,                         true,  TreeRows::kInput,      6,  8},
  {caps::kAnalog2,         slot::kAnalogIn,   kCmdAnalogIn,    P,                         true,  TreeRows::kInput,      7,  9},
  {caps::kInput6,          slot::kInput6,     kCmdInput6,      P,                         true,  TreeRows::kInput,      8,  10},
  {caps::kInput7,          slot::kOpticalIn,  kCmdOpticalIn,   P,                         true,  TreeRows::kInput,      9,  11},
  {caps::kInput8,          slot::kInput8,     kCmdInput8,      P,                         true,  TreeRows::kInput,      10, 12},
  {caps::kTape,            slot::kTape,       kCmdTape,        P,                         true,  TreeRows::kInput,      11, 13},
  {caps::kPcCdSource,      slot::kPcCd,       kCmdPcCd,        P,                         false, TreeRows::kDiscSlots,  12, 14},
  {caps::kStereo2,         slot::kNone,       0,               P,                         false, TreeRows::kNone,       0,  15},
  {caps::kTimer,           slot::kNone,       0,               P,                         false, TreeRows::kNone,       0,  16},
  {caps::kDvd,             slot::kDvd,        kCmdDvd,         P,                         true,  TreeRows::kInput,      14, 17},
  {caps::kVideo,           slot::kVideo,      kCmdVideo,       P,                         true,  TreeRows::kInput,      15, 18},
  {caps::kUsb,             slot::kUsb,        kCmdUsb,         FunctionSelect::kAudioFile, true,  TreeRows::kPcSide,     16, 19},
  {caps::kPcFunction,      slot::kPc,         kCmdPc,          FunctionSelect::kPcSide,   true,  TreeRows::kPcSide,     17, 20},
  {caps::kPcLibrary,       slot::kPcLibrary,  kCmdPcLibrary,   FunctionSelect::kPcSide,   false, TreeRows::kNone,       18, 0},
  {caps::kMusicLibrary,    slot::kMusicLibrary, 0,             FunctionSelect::kPcSide,   false, TreeRows::kNone,       0,  0},
  {caps::kWebRadio,        slot::kWebRadio,   0,               FunctionSelect::kPcSide,   false, TreeRows::kNone,       0,  0},
};
// clang-format on

constexpr std::size_t kRowCount = std::size(kRows);

// Counts the rows with a nonzero position: 18 for the bar, 20 for the capabilities. The result
// sizes the array in Ordered, so it must stay computable at compile time.
template <int FunctionRow::*Order>
constexpr std::size_t CountIn() {
  std::size_t n = 0;
  for (const FunctionRow& r : kRows) n += r.*Order != 0 ? 1 : 0;
  return n;
}

// The rows of an order by their positions; positions run from 1 without a
// gap or a repeat.
template <int FunctionRow::*Order>
constexpr std::array<const FunctionRow*, CountIn<Order>()> Ordered() {
  std::array<const FunctionRow*, CountIn<Order>()> out{};
  // Position p lands at index p - 1 wherever its row stands in the table: the hard disk has bar
  // position 4 and the tuner 5, so they fill indexes 3 and 4 although the tuner's row comes first.
  // Rows at 0 must be skipped, since 0 - 1 would wrap to a huge index.
  for (const FunctionRow& r : kRows)
    if (r.*Order != 0) out[static_cast<std::size_t>(r.*Order - 1)] = &r;
  return out;
}

// Looks for each position from 1 to the number of placed rows and wants exactly one row there.
// Taking out the bar's position 7 alone leaves 17 placed rows and nothing at 7, so the build fails
// until the later rows are renumbered.
template <int FunctionRow::*Order>
constexpr bool PositionsWhole() {
  constexpr std::size_t n = CountIn<Order>();
  for (std::size_t p = 1; p <= n; ++p) {
    int found = 0;
    for (const FunctionRow& r : kRows)
      if (r.*Order == static_cast<int>(p)) ++found;
    if (found != 1) return false;
  }
  for (const FunctionRow& r : kRows)
    if (r.*Order < 0 || r.*Order > static_cast<int>(n)) return false;
  return true;
}
static_assert(PositionsWhole<&FunctionRow::barOrder>(), "the bar's positions run from 1, each once");
static_assert(PositionsWhole<&FunctionRow::capabilityOrder>(), "the capabilities' positions run from 1, each once");

// A row of the bar has a function and a command; one without a function
// lists nothing; slots, commands and capability bits are each used once.
constexpr bool RowsConsistent() {
  for (std::size_t i = 0; i < kRowCount; ++i) {
    const FunctionRow& r = kRows[i];
    if (r.barOrder != 0 && (r.slot == slot::kNone || r.command == 0)) return false;
    if (r.slot == slot::kNone && (r.command != 0 || r.treeRows != pane::TreeRows::kNone || r.optionalInput))
      return false;
    for (std::size_t j = i + 1; j < kRowCount; ++j) {
      const FunctionRow& o = kRows[j];
      if (r.capability == o.capability) return false;
      // Rows without a function or a command share slot::kNone or 0, so those two values are
      // exempt from the uniqueness tests; a capability bit has no such exemption.
      if (r.slot != slot::kNone && r.slot == o.slot) return false;
      if (r.command != 0 && r.command == o.command) return false;
    }
  }
  return true;
}
static_assert(RowsConsistent(), "every function, command and capability bit has one row");

constexpr auto kBarOrder = Ordered<&FunctionRow::barOrder>();
constexpr auto kCapabilityOrder = Ordered<&FunctionRow::capabilityOrder>();

}  // namespace

std::span<const FunctionRow* const> FunctionsInBarOrder() { return kBarOrder; }

// Positions 4, 15 and 16 hold rows with slot::kNone and command 0, so a caller must check before
// using either.
std::span<const FunctionRow* const> FunctionsInCapabilityOrder() { return kCapabilityOrder; }

// Three rows carry slot::kNone, so without the early return the first of them would be found. For
// a real slot at most one row matches, which RowsConsistent ensures.
const FunctionRow* FindFunctionBySlot(FunctionSlot s) {
  if (s == slot::kNone) return nullptr;
  for (const FunctionRow& r : kRows)
    if (r.slot == s) return &r;
  return nullptr;
}

// Five rows have command 0, the music library and the web radio among them, so those two are found
// by slot but not here.
const FunctionRow* FindFunctionByCommand(plat::UINT command) {
  if (command == 0) return nullptr;
  for (const FunctionRow& r : kRows)
    if (r.command == command) return &r;
  return nullptr;
}
