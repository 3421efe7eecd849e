/*
 * Holds the one table that says what each play state means and looks states up in it. A status
 * byte becomes a PlayState elsewhere, FactsOf finds its row, and the inline helpers of the header
 * read single columns of that row. The columns are independent: kBusyA is both of the playing
 * class and busy, and kRecordClassOnly has the recording class without counting as a recording. A
 * new state needs a row here, or it gets the facts of an unnamed one.
 */
#include "units/play_state.h"

#include <cstddef>
#include <iterator>
#include <ostream>

// The rows in a namespace of their own: the units are built in unity files.
namespace playfacts {

using S = PlayState;
using C = PlayClass;
using L = PlayLamps;

// clang-format off
constexpr PlayStateFacts kPlayStateFacts[] = {
  // state                 class            lamps              search busy   stop   records
  {S::kNone,                C::kOther,       L::kDark,          false, false, false, false},
  {S::kStop,                C::kOther,       L::kDark,          false, false, true,  false},
  {S::kPlay,                C::kPlaying,     L::kPlay,          false, false, false, false},
  {S::kPause,               C::kPaused,      L::kPlayAndPause,  false, false, false, false},
  {S::kTrayOpen,            C::kTrayOpen,    L::kDark,          false, false, true,  false},
  {S::kDvdStop,             C::kOther,       L::kDark,          false, false, true,  false},
  {S::kRecord,              C::kRecording,   L::kPlay,          false, false, false, true},
  {S::kRecordStandby,       C::kRecordPause, L::kPlayAndPause,  false, false, false, true},
  {S::kDvdStopB,            C::kOther,       L::kDark,          false, false, true,  false},
  {S::kPlayUnlitA,          C::kPlaying,     L::kDark,          false, false, false, false},
  {S::kPlayUnlitB,          C::kPlaying,     L::kDark,          false, false, false, false},
  {S::kRecordUnlit,         C::kRecording,   L::kDark,          false, false, false, true},
  {S::kRecordClassOnly,     C::kRecording,   L::kDark,          false, false, false, false},
  {S::kSearchForward,       C::kPlaying,     L::kPlay,          true,  false, false, false},
  {S::kSearchBack,          C::kPlaying,     L::kPlay,          true,  false, false, false},
  {S::kSearchForwardPaused, C::kPaused,      L::kPlayAndPause,  true,  false, false, false},
  {S::kSearchBackPaused,    C::kPaused,      L::kPlayAndPause,  true,  false, false, false},
  {S::kBusyA,               C::kPlaying,     L::kPlay,          false, true,  false, false},
  {S::kBusyB,               C::kPlaying,     L::kPlay,          false, true,  false, false},
  {S::kBusyC,               C::kPlaying,     L::kDark,          false, true,  false, false},
  {S::kBusyD,               C::kPlaying,     L::kDark,          false, true,  false, false},
  {S::kPlayOtherA,          C::kPlaying,     L::kPlay,          false, false, false, false},
  {S::kUnclassified,        C::kOther,       L::kDark,          false, false, false, false},
  {S::kPlayOtherB,          C::kPlaying,     L::kPlay,          false, false, false, false},
  {S::kPlayOtherC,          C::kPlaying,     L::kPlay,          false, false, false, false},
  {S::kPlayOtherD,          C::kPlaying,     L::kPlay,          false, false, false, false},
  {S::kPlayOtherE,          C::kPlaying,     L::kPlay,          false, false, false, false},
  {S::kRadioPlay,           C::kPlaying,     L::kPlay,          false, false, false, false},
  {S::kRadioPause,          C::kPaused,      L::kPlayAndPause,  false, false, false, false},
};
// clang-format on

constexpr bool EachPlayStateOnce() {
  // Compares each pair of rows once, the inner loop starting just after the outer row, so no row
  // is compared with itself.
  for (std::size_t i = 0; i < std::size(kPlayStateFacts); ++i)
    for (std::size_t j = i + 1; j < std::size(kPlayStateFacts); ++j)
      if (kPlayStateFacts[i].state == kPlayStateFacts[j].state) return false;
  return true;
}
// Checked while compiling. FactsOf stops at the first match, so a second row for a state would be
// silently ignored.
static_assert(EachPlayStateOnce(), "a play state has one row of facts");

// The same facts as the kNone row. Its state field reads kNone whatever state was asked for, so
// callers should keep their own state and not take it from here.
constexpr PlayStateFacts kUnnamedPlayState{S::kNone, C::kOther, L::kDark, false, false, false, false};

}  // namespace playfacts

// The reference points to constant data that lasts as long as the program, so it may be kept. Byte
// 17 finds the kPlay row, while byte 6 (kReloadRowsB) has no row and gets the unnamed facts.
const PlayStateFacts& FactsOf(PlayState s) {
  using namespace playfacts;
  for (const PlayStateFacts& f : kPlayStateFacts)
    if (f.state == s) return f;
  return kUnnamedPlayState;
}

// PlayState does not convert to a number by itself, so the number is taken explicitly: kPause is
// written as 18.
std::ostream& operator<<(std::ostream& out, PlayState s) { return out << PlayStateByte(s); }
