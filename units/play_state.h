#pragma once
// The play state of a source: the state byte of a unit's status (a changer's
// byte 4, an MD deck's s1, the hard-disk unit's state byte), or the state a
// PC-side source keeps in the same numbers.
//
// A play state is a PlayState, never a plain number: the byte becomes a play
// state once, where it is read (PlayStateFromByte), and goes back to its
// number only where it is written or handed on as one (PlayStateByte). What
// a state means (playing, paused, recording, searching...) is read from its
// row of facts (play_state.cpp), not sorted again by each caller.
#include <cstdint>
#include <iosfwd>
#include <type_traits>

enum class PlayState : int {
  kNone = 0,  // no state (a source without a model, or one not read yet)
  kState1 = 1,  // two numbers no unit's row names: the source lists read
  kState6 = 6,  // themselves again on them, as on kNone
  kStop = 16,
  kPlay = 17,
  kPause = 18,
  kTrayOpen = 19,
  kDvdStop = 20,  // a stop-like state of the DVD changer
  kRecord = 21,
  kRecordStandby = 22,  // the recording pause
  kDvdStop2 = 24,  // a stop-like state of the DVD changer
  kPlay25 = 25,  // an MD deck's playing state
  kPlay26 = 26,  // an MD deck's playing state
  kRecord27 = 27,
  kRecord28 = 28,
  kSearch = 32,  // the DVD changer reads 32 and 33 as 32
  kSearch2 = 33,  // the DVD changer reads 34 and 35 as 33
  kSearch34 = 34,
  kSearch35 = 35,
  kBusy48 = 48,  // 48 to 51: the MD deck works (an edit runs)
  kBusy49 = 49,
  kBusy50 = 50,
  kBusy51 = 51,
  kPlay52 = 52,
  kState53 = 53,
  kPlay54 = 54,
  kPlay64 = 64,
  kPlay65 = 65,
  kPlay66 = 66,
  kPlay81 = 81,
  kPause82 = 82,
};

static_assert(!std::is_convertible_v<int, PlayState>, "a number is no play state");
static_assert(!std::is_convertible_v<PlayState, int>, "a play state is no number");

// The play state a state byte names. Every number keeps its value: one no
// row names has no facts (it is neither playing, paused nor stopped).
constexpr PlayState PlayStateFromByte(int byte) { return static_cast<PlayState>(byte); }

// The number of a play state, as the unit and the hints spell it.
constexpr int PlayStateByte(PlayState s) { return static_cast<int>(s); }

// Writes the state's number (for diagnostics).
std::ostream& operator<<(std::ostream& out, PlayState s);

// The class of a state, as the panels' button tables index it.
enum class PlayClass : std::uint8_t {
  kOther = 0,  // stopped, or any state not named below
  kPlaying = 1,
  kPaused = 2,
  kRecording = 3,
  kRecordPause = 4,
  kTrayOpen = 5,
};

// The main bar's play and pause lamps for a state.
enum class PlayLamps : std::uint8_t { kDark, kPlay, kPlayAndPause };

struct PlayStateFacts {
  PlayState state;
  PlayClass cls;
  PlayLamps lamps;
  bool searching;  // a search state (32 to 35)
  bool busy;       // the MD deck works (48 to 51)
  bool stopLike;   // the source stands still (stop, tray open, the DVD changer's stops)
  bool records;    // the deck records, or stands by to record
};

// The facts of a state (a state no row names: kOther, dark, nothing else).
const PlayStateFacts& FactsOf(PlayState s);

inline PlayClass ClassOf(PlayState s) { return FactsOf(s).cls; }
inline PlayLamps LampsOf(PlayState s) { return FactsOf(s).lamps; }
// Playing (the panels' class 1): play, the first two search states, the MD
// deck's playing and busy states and the further playing states.
inline bool IsPlaying(PlayState s) { return ClassOf(s) == PlayClass::kPlaying; }
inline bool IsPaused(PlayState s) { return ClassOf(s) == PlayClass::kPaused; }
inline bool IsPlayingOrPaused(PlayState s) { return IsPlaying(s) || IsPaused(s); }
inline bool IsSearching(PlayState s) { return FactsOf(s).searching; }
inline bool IsBusy(PlayState s) { return FactsOf(s).busy; }
inline bool IsStopLike(PlayState s) { return FactsOf(s).stopLike; }
// The deck records or stands by to record (21, 22 and 27).
inline bool IsRecording(PlayState s) { return FactsOf(s).records; }
// The two states of a recording the user started at the unit: recording
// (21) and its pause (22).
inline bool IsRecordOrStandby(PlayState s) { return s == PlayState::kRecord || s == PlayState::kRecordStandby; }
