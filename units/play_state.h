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
  // Two numbers a state report may carry that no unit's row names: the
  // source lists read their rows again on them, as on kNone.
  kReloadRowsA = 1,
  kReloadRowsB = 6,
  kStop = 16,
  kPlay = 17,
  kPause = 18,
  kTrayOpen = 19,  // the tray is open (a single-disc deck: no disc)
  kDvdStop = 20,   // a stop-like state of the DVD changer; the PC CD drive with no disc loaded
  kRecord = 21,
  kRecordStandby = 22,  // the recording pause
  kDvdStopB = 24,       // the DVD changer's other stop-like state
  // Playing states of the MD deck the main bar shows with its lamps dark;
  // the level shift takes them as playing, the hard-disk unit does not.
  kPlayUnlitA = 25,
  kPlayUnlitB = 26,
  kRecordUnlit = 27,      // the deck records (as in kRecord), its lamps dark
  kRecordClassOnly = 28,  // the panels class it with the recordings; IsRecording does not
  // The searches: a PC source reports which way and whether it is paused;
  // the DVD changer reads its four as kSearchForward (a search) and
  // kSearchBack (a paused search).
  kSearchForward = 32,
  kSearchBack = 33,
  kSearchForwardPaused = 34,
  kSearchBackPaused = 35,
  // The MD deck works (an edit runs); the first two light the play lamp.
  kBusyA = 48,
  kBusyB = 49,
  kBusyC = 50,
  kBusyD = 51,
  // Further playing states of the hard-disk unit: the play lamp is lit and
  // the current track marked. Between them one state no row classes.
  kPlayOtherA = 52,
  kUnclassified = 53,
  kPlayOtherB = 54,
  kPlayOtherC = 64,
  kPlayOtherD = 65,
  kPlayOtherE = 66,
  // The playing and paused states the web-radio panel takes beside
  // kPlay and kPause.
  kRadioPlay = 81,
  kRadioPause = 82,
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
  bool searching;  // a search state (kSearchForward to kSearchBackPaused)
  bool busy;       // the MD deck works (kBusyA to kBusyD)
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
// The deck records or stands by to record (kRecord, kRecordStandby and
// kRecordUnlit).
inline bool IsRecording(PlayState s) { return FactsOf(s).records; }
// The states on which the source lists read their rows again: no state,
// the two numbers no row names (kReloadRowsA, kReloadRowsB), the tray open
// and the recording pause.
inline bool ListsReloadRows(PlayState s) {
  return s == PlayState::kNone || s == PlayState::kReloadRowsA || s == PlayState::kReloadRowsB ||
         s == PlayState::kTrayOpen || s == PlayState::kRecordStandby;
}
// The two states of a recording the user started at the unit: kRecord and
// its pause, kRecordStandby.
inline bool IsRecordOrStandby(PlayState s) { return s == PlayState::kRecord || s == PlayState::kRecordStandby; }
