#pragma once
// The program's picture of the hard-disk unit, filled from its replies and
// reports by CHdI2cManager. A plain value.
#include <cstdint>

#include "hdunit/play_time.h"
#include "units/play_state.h"

// The album range of the unit (reply and report 0xA2).
struct HdAlbumRange {
  int firstAlbum = 0;
  int albumCount = 0;
  int firstPlayList = 0;  // the play lists are the albums from here on
  int playListCount = 0;
  int total = 0;          // albums and play lists
  int entriesTotal = 0;
  int entriesUsed = 0;
  // Remaining recordable time; 250 or more in any of them: unknown.
  std::uint8_t leftHours = 0, leftMinutes = 0, leftSeconds = 0;
};

// A track of the unit (reply and report 0x71).
struct HdTrackRecord {
  int album = 0;
  int track = 0;
  int trackCount = 0;  // of the album
  CPlayTime time;
  std::uint8_t flag = 0;
};

// Where the unit stands (status 0x70).
struct HdPosition {
  std::uint8_t mode = 0;
  int album = 0;
  int track = 0;
  std::uint8_t hours = 0, minutes = 0, seconds = 0;  // elapsed
};

// The counter (report 0x51, reply 0x28): kind 16 holds a remaining time in
// one word, other kinds three bytes (255 each when the unit has no value).
struct HdCounter {
  std::uint8_t kind = 0;
  std::uint16_t word = 0;
  std::uint8_t values[3] = {0, 0, 0};
  // Seconds of the three values, -1 when the unit gave none.
  int RunningSeconds() const {
    if (kind == 16 || values[0] == 255) return -1;
    return values[0] * 3600 + values[1] * 60 + values[2];
  }
  bool operator==(const HdCounter& o) const {
    return kind == o.kind && word == o.word && values[0] == o.values[0] && values[1] == o.values[1] &&
           values[2] == o.values[2];
  }
};

// The album ranges of the unit information (reply 0x61): the albums run
// 1 .. firstRangeAlbums; the second range (the play lists) holds
// secondRangeAlbums from secondRangeStart on.
struct HdInfoRanges {
  int firstRangeAlbums = 0;
  int secondRangeAlbums = 0;
  int secondRangeStart = 0;
};

class CHdState {
 public:
  virtual ~CHdState() = default;

  HdInfoRanges info;
  HdAlbumRange range;
  std::uint8_t presence[64] = {};  // bit (n - 1) for album n
  HdTrackRecord track;
  HdPosition position;
  PlayState state = PlayState::kNone;  // the status's state byte, read once
  std::uint8_t secondState = 0;
  bool stateReceived = false;
  std::uint8_t input = 0;        // the unit's current input (function) byte
  std::uint16_t levelWord = 0;   // 0x57
  // The recording level (0xCE): the current step and its level in tenths
  // of a dB, and the level range of the analog inputs [0] and of the
  // digital inputs 8 and 9 [1].
  int recStep = 0;
  int recLevel = 0;
  struct LevelRange {
    int steps = 0, maximum = 0, resetStep = 0;
  } recRange[2];
  HdCounter counter;
  std::uint16_t notice = 0;      // low byte: the notice flag
  std::uint8_t source = 255;     // 255: none
  // The synchro block (report 0xD1): the state byte (21: a synchro
  // recording from the CD changer has begun) and the nibble byte (low: the
  // synchro state, high: the retry flags).
  // The recording switches of the option block (status bits 10.0, 10.1;
  // bit 10.2 the first recording option).
  std::uint8_t smartSpace = 0;
  std::uint8_t levelSync = 0;
  std::uint8_t firstRecOption = 0;
  // The second (status bit 10.3) and the fifth (byte 9 bits 0-1) recording
  // options.
  std::uint8_t secondRecOption = 0;
  std::uint8_t fifthRecOption = 0;
  // The rest of the option block the status carries: the flag word (byte 9
  // bit 7), the error byte (byte 12 bits 0-3; set, the unit's mode cannot
  // be changed while the program runs), the mode byte (byte 13) and the two
  // digital-input words (byte 12 bit 5: digital data that may not be
  // recorded; bit 4: no digital input signal).
  std::uint8_t statusFlag = 0;
  std::uint8_t errorByte = 0;
  std::uint8_t modeByte = 0;
  std::uint8_t protectedInput = 0;
  std::uint8_t noInputSignal = 0;
  PlayState synchroState = PlayState::kNone;
  std::uint8_t synchroNibbles = 0;

  // 1 when album n is present, 0 when not, -1 when the map is all zero.
  int IsAlbumPresent(int album) const;
};
