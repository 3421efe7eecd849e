#pragma once
// Function slots (the sources of the main unit, also the source types of
// windows and parts) and the display mode of a window-kind word.
//
// A slot is a FunctionSlot, never a plain number: a number that comes off
// the wire or out of a stored file becomes a slot once, where it is read
// (SlotFromNumber), and a slot goes back to its number only where it is
// written there (SlotNumber).
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <type_traits>

// FunctionSlot: the number of a function of the main unit.
enum class FunctionSlot : int {
  kCd = 0,
  kMd = 1,
  kTuner = 2,
  kTape = 3,
  kAnalogIn1 = 4,  // the first analog input of an MD deck or hard-disk unit
  kAnalogIn = 5,   // also the second analog input
  kInput6 = 6,     // the first digital input of an MD deck or hard-disk unit
  kOpticalIn = 7,  // also the second digital input
  kInput8 = 8,     // the third digital input
  kPcCd = 9,
  kAudioFile = 10,
  kDvd = 11,
  kVideo = 12,
  kHd = 13,
  kDvdChanger = 14,  // also the DVD changer's source type
  kUnassigned15 = 15,  // left unassigned by the main unit (an MD deck's fourth input names it)
  kUsb = 16,
  kUnassigned17 = 17,  // left unassigned by the main unit
  kPc = 18,
  kPcLibrary = 19,
  kMusicLibrary = 20,
  kWebRadio = 21,
  kNone = 255,
};

namespace slot {
using enum FunctionSlot;
// The numbers 0 to kCount - 1 are the main unit's functions.
inline constexpr int kCount = 22;
}  // namespace slot

static_assert(!std::is_convertible_v<int, FunctionSlot>, "a number is no slot");
static_assert(!std::is_convertible_v<FunctionSlot, int>, "a slot is no number");

// The number of a slot, as the stereo and the stored files spell it.
constexpr int SlotNumber(FunctionSlot s) { return static_cast<int>(s); }

// The slot a number from the stereo or a stored file names: any number
// from 0 to slot::kCount - 1 (the unassigned ones too) and 255; any other
// number gives kNone.
constexpr FunctionSlot SlotFromNumber(int n) {
  return n >= 0 && n < slot::kCount ? static_cast<FunctionSlot>(n) : FunctionSlot::kNone;
}

// Writes the slot's number (for diagnostics).
std::ostream& operator<<(std::ostream& out, FunctionSlot s);

// The index of a slot in a table of slot::kCount entries (kNone has none:
// check with SlotHasIndex first).
constexpr bool SlotHasIndex(FunctionSlot s) { return SlotNumber(s) >= 0 && SlotNumber(s) < slot::kCount; }
constexpr std::size_t SlotIndex(FunctionSlot s) { return static_cast<std::size_t>(SlotNumber(s)); }

// DisplayMode: what a source window's pane shows. The stored files and the
// display-mode hints carry it as its number (0 to 3); it becomes a mode once,
// where it is read (DisplayModeFromNumber), and goes back to its number only
// where it is written (DisplayModeNumber).
enum class DisplayMode : int {
  kDevice = 0,  // the unit's own contents
  kFiles = 1,   // the music-file folders
  kList = 2,    // the PC music list
  kInfo = 3,    // the disc databases (the information pane)
};

namespace dispmode {
using enum DisplayMode;
}  // namespace dispmode

static_assert(!std::is_convertible_v<int, DisplayMode>, "a number is no display mode");
static_assert(!std::is_convertible_v<DisplayMode, int>, "a display mode is no number");

constexpr int DisplayModeNumber(DisplayMode m) { return static_cast<int>(m); }

// The display mode a number from a hint or a stored file names: 0 to 3;
// any other number gives kDevice, the mode a window-kind word without a
// mode bit opens in.
constexpr DisplayMode DisplayModeFromNumber(int n) {
  return n >= 0 && n <= 3 ? static_cast<DisplayMode>(n) : DisplayMode::kDevice;
}

// Writes the mode's number (for diagnostics).
std::ostream& operator<<(std::ostream& out, DisplayMode m);

// The bits of a window-kind word (the source window's and the recording
// window's, and the display flags of a pane element): the display mode in
// the low nibble, the window above it, and in the recording window the side
// of the element.
namespace dispflag {
inline constexpr std::uint32_t kModeInfo = 0x1;     // display mode 3: the disc databases
inline constexpr std::uint32_t kModeFiles = 0x2;    // display mode 1: music-file folders
inline constexpr std::uint32_t kModeDevice = 0x4;   // display mode 0: the unit's own contents
inline constexpr std::uint32_t kModeList = 0x8;     // display mode 2: the PC music list
inline constexpr std::uint32_t kModeBits = 0xF;
inline constexpr std::uint32_t kSourceWindow = 0x100;
inline constexpr std::uint32_t kDubbingWindow = 0x200;
inline constexpr std::uint32_t kDubbingSource = 0x10000;
inline constexpr std::uint32_t kDubbingTarget = 0x20000;
}  // namespace dispflag

// The display mode a source window opens in for a window-kind word, from
// its mode bits: kModeInfo gives kInfo, kModeFiles kFiles, kModeList kList,
// anything else kDevice.
DisplayMode DisplayModeFromFlags(int kindWord);
