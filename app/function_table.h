#pragma once
// The main unit's functions: the capability bit that offers each, the main
// bar's command that selects it and the rows the device tree gives it. The
// rows stand in two orders: the main bar's (its search for a first function
// and its function popup) and the capabilities' (the device tree, which also
// walks the capability bits that offer no function). The music library and
// the web radio stand in neither order: the PC pane lists them under the PC
// library when their capability bits are set.
#include <cstdint>
#include <span>

#include "platform/ui/wintypes.h"
#include "units/source_type.h"

// The function commands: each selects its function slot.
inline constexpr plat::UINT kCmdCd = 32779;
inline constexpr plat::UINT kCmdMd = 32781;
inline constexpr plat::UINT kCmdTuner = 32782;
inline constexpr plat::UINT kCmdTape = 32786;
inline constexpr plat::UINT kCmdInput4 = 32839;
inline constexpr plat::UINT kCmdAnalogIn = 32810;
inline constexpr plat::UINT kCmdInput6 = 32840;
inline constexpr plat::UINT kCmdOpticalIn = 32795;
inline constexpr plat::UINT kCmdInput8 = 32841;
inline constexpr plat::UINT kCmdPcCd = 32827;
inline constexpr plat::UINT kCmdAudioFile = 32828;
inline constexpr plat::UINT kCmdDvd = 32784;
inline constexpr plat::UINT kCmdVideo = 32792;
inline constexpr plat::UINT kCmdHd = 32846;
inline constexpr plat::UINT kCmdDvdChanger = 32847;
inline constexpr plat::UINT kCmdUsb = 32918;
inline constexpr plat::UINT kCmdPc = 32931;
inline constexpr plat::UINT kCmdPcLibrary = 32934;

// How a function's command selects it: as it is, as an audio-file source
// (refused while the recording window shows), or as a PC-side function.
enum class FunctionSelect : std::uint8_t { kPlain, kAudioFile, kPcSide };

namespace pane {
// The rows the device tree gives a function: none, one per disc slot, the
// DVD changer's discs and titles, the MD deck's discs (and groups), the
// tuner's bands, the hard-disk unit's albums and play lists, one row for an
// input, one row for a PC-side function.
enum class TreeRows : std::uint8_t { kNone, kDiscSlots, kDvdDiscs, kMdDiscs, kTunerBands, kHdAlbums, kInput, kPcSide };
}  // namespace pane

struct FunctionRow {
  std::uint32_t capability;  // the main unit's capability bit that offers it
  FunctionSlot slot;         // slot::kNone: a capability without a function
  plat::UINT command;        // the main bar's command (0: none)
  FunctionSelect select;
  // The main bar offers it under OTHERS (and searches it as an optional
  // input).
  bool optionalInput;
  pane::TreeRows treeRows;
  // Positions from 1 in each order; 0: not in that order.
  int barOrder;
  int capabilityOrder;
};

// The rows in the main bar's order.
std::span<const FunctionRow* const> FunctionsInBarOrder();
// The rows in the capabilities' order.
std::span<const FunctionRow* const> FunctionsInCapabilityOrder();
// The row of a function slot; null for slot::kNone and a slot no row has.
const FunctionRow* FindFunctionBySlot(FunctionSlot s);
// The row a main-bar command selects; null for any other command.
const FunctionRow* FindFunctionByCommand(plat::UINT command);
