#pragma once
// The recording-level scales of the MD deck: levels are signed tenths of a
// dB (kMinusInfinity below every other), taken from one of two tables of
// the deck's settable levels; a scale uses the first entries of a table
// up to a maximum level. The slider maps a scale onto 107 pixels with
// 0 dB at y 54 (the positive levels in the upper half, minus infinity at
// the bottom).
//
// Plain functions, any thread.
#include <cstdint>
#include <string>

namespace reclevel {

inline constexpr int kMinusInfinity = -32768;
inline constexpr int kTrackHeight = 107;
inline constexpr int kZeroY = 54;

// Table A: 481 levels (0 dB at entry 301); table B: 160 (0 dB at 135).
int TableA(int i);
int TableB(int i);
inline constexpr int kTableASize = 481, kTableBSize = 160;

struct Scale {
  int (*table)(int);
  int entries;    // usable entries
  int zeroEntry;  // the entry of 0 dB
  int maximum;    // the highest level
  int Level(int i) const { return table(i); }
};

inline constexpr Scale kScaleL{TableA, 481, 301, 180};
inline constexpr Scale kScaleM{TableA, 422, 301, 120};
inline constexpr Scale kScaleS{TableB, 160, 135, 120};

// What chooses the scale: the connected model (listed in the program's
// model table or not, and its name), the link class, the MD deck's current
// input, and that input's maximum recording gain where the unit tells it
// (0: not told, taken as the full table A).
struct ScaleChoice {
  bool listed = true;
  std::string model;
  int linkClass = 0;
  int input = 0;
  int maxGain = 0;
};
Scale ChooseScale(const ScaleChoice& c);

// The knob's offset from the track's top for a level, and back.
int LevelToKnob(const Scale& s, int level);
int KnobToLevel(const Scale& s, int offset);
// The level one step up or down from `level`.
int NextLevel(const Scale& s, int level, bool up);
// The largest level of the scale not above v (the maximum when v is at or
// above it; the lowest level when v is below every level).
int SnapLevel(const Scale& s, int v);

// "12.5dB", "-3.0dB"; minus infinity is drawn apart (see the dialogs).
std::string LevelText(int level);

}  // namespace reclevel
