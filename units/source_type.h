#pragma once
// Function slots (the sources of the main unit, also the source types of
// windows and parts) and the update-hint category of a source type.

// FunctionSlot: the number of a function of the main unit.
namespace slot {
inline constexpr int kCd = 0;
inline constexpr int kMd = 1;
inline constexpr int kTuner = 2;
inline constexpr int kTape = 3;
inline constexpr int kAnalogIn1 = 4;  // the first analog input of an MD deck or hard-disk unit
inline constexpr int kAnalogIn = 5;   // also the second analog input
inline constexpr int kInput6 = 6;     // the first digital input of an MD deck or hard-disk unit
inline constexpr int kOpticalIn = 7;  // also the second digital input
inline constexpr int kInput8 = 8;     // the third digital input
inline constexpr int kPcCd = 9;
inline constexpr int kAudioFile = 10;
inline constexpr int kDvd = 11;
inline constexpr int kVideo = 12;
inline constexpr int kHd = 13;
inline constexpr int kDvdChanger = 14;  // also the DVD changer's source type
inline constexpr int kUsb = 16;
inline constexpr int kPc = 18;
inline constexpr int kPcLibrary = 19;
inline constexpr int kMusicLibrary = 20;
inline constexpr int kWebRadio = 21;
inline constexpr int kCount = 22;
inline constexpr int kNone = 255;
}  // namespace slot

// The update-hint category of a source type: 0 gives 1, 14 gives 2, 2 gives
// 6, 9 gives 10, 10 gives 11, 13 gives 13, 19 gives 15, 20 gives 16, 21
// gives 17, every other type 3 (MD-B, which has no source type of its own,
// uses 4).
int GetSourceFunctionCode(int sourceType);

// True for the disc units (CD, MD-A, PC CD, hard-disk unit, DVD changer),
// the PC audio files (10) and the music library (20).
bool IsDiscSource(int sourceType);
// The display mode (0 to 3) a source window opens in for a window-kind
// word, from its low nibble: 0x1 gives 3 (the disc library), 0x2 gives 1,
// 0x8 gives 2, anything else 0.
int DisplayModeFromFlags(int kindWord);
