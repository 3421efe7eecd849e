#pragma once
// What the timer-play and timer-record dialogs offer and build, without a
// window: the source list (with one item per tuner preset, each carrying
// its own band), the record list, the recording modes, the texts of a
// stored program, and the program built from the dialog's choices with its
// validation message.
#include <functional>
#include <string>
#include <vector>

#include "timer/timer_records.h"

namespace timer {

// Band codes in a source detail (band x 32 + preset; preset 31: the band).
inline constexpr int kBandFm = 0;
inline constexpr int kBandAm = 1;
inline constexpr int kBandLw = 2;
inline constexpr int kBandMw = 3;
inline constexpr int kBandSw = 4;
inline constexpr int kPresetBandOnly = 31;

// Message ids of the dialogs' validation.
inline constexpr int kIdsSameTimes = 61231;     // "The Start time and the End time are the same time."
inline constexpr int kIdsNoSource = 61232;      // "Source has not been set."
inline constexpr int kIdsNoRecord = 61233;      // "Rec has not been set."
inline constexpr int kIdsNoRecordMode = 61234;  // "Rec Mode has not been set."
inline constexpr int kIdsNoMode = 61235;        // "Mode has not been set."

inline constexpr const char* kRepeatNames[] = {"ONCE", "DAILY", "WEEKLY"};
// The recording modes by their mode bits (the top two bits of the disc byte).
inline constexpr const char* kRecModeNames[] = {"STEREO", "LP2", "MONO", "LP4"};

// What the stereo has, as the source and record lists need it.
struct SourceOffer {
  bool tuner = false;
  // Preset counts by band code (FM, AM, LW, MW, SW).
  int presetCount[5] = {};
  std::function<std::string(int preset, int band)> presetName;  // may be empty
  bool cd = false, dvd = false, md = false, csbs = false;
  bool secondMdDeck = false;
  bool tapeA = false, tapeB = false;  // present and the tape unit connected
  bool singleTapeDeck = false;        // the tape unit reports one deck
  int mdDiscSlots = 1;
  bool mdLongPlay = false;
};

// One item of the source list. The plain "TUNER" item takes the tuner's
// current band when the program is built (detail kDetailTunerBand); the
// tape items, and CS/BS in the play dialog, keep the detail of the program
// the dialog started from (kDetailKept).
inline constexpr int kDetailTunerBand = -1;
inline constexpr int kDetailKept = -2;
struct SourceItem {
  std::string text;
  int code = 0;
  int detail = 0;
  bool preset = false;
};

struct RecordItem {
  std::string text;
  int deck = 0;
  int disc = 0;
};

std::vector<SourceItem> SourceItems(const SourceOffer& offer, bool recordDialog);
std::vector<RecordItem> RecordItems(const SourceOffer& offer);
// "STEREO", "LP2", "LP4", "MONO" (the long-play modes with long-play
// support); none for the tape.
std::vector<std::string> RecModeItems(const SourceOffer& offer, bool tape);
bool IsTapeRecordText(const std::string& text);

// The source text of a stored program and the item it opens on (-1: none).
struct SourceChoice {
  std::string text;
  int index = -1;
};
// The text a stored tuner preset opens with: its station name, else its
// band and number ("FM 5", "MW 2").
std::string StoredPresetText(int detail, const SourceOffer& offer);
SourceChoice StoredSourceChoice(const StoredTimerProgram& p, bool stored, const std::vector<SourceItem>& items,
                                const SourceOffer& offer);
std::string StoredRecordText(const StoredTimerProgram& p, const SourceOffer& offer);

// The dialog's values when "Memory" is pressed.
struct ProgramForm {
  int number = 1;
  bool record = false;
  std::string modeText;  // the record dialog's mode list
  int startWeekday = 0, startHour = 0, startMinute = 0;
  int endWeekday = 0, endHour = 0, endMinute = 0;
  std::string sourceText;
  int sourceChoice = -1;
  std::string recordText;
  // The record text the dialog opened with: a record choice left as it
  // opened keeps the stored disc (a one-slot deck shows "MD" for any disc).
  std::string openRecordText;
  // The source the dialog opened with (its text and item): a source left as
  // it opened keeps the stored detail (a CD program's disc, a band-only
  // tuner program's band).
  std::string openSourceText;
  int openSourceChoice = -1;
  std::string recModeText;
  int tunerBand = 0;  // the tuner's current band
};

struct BuiltProgram {
  int error = 0;  // a validation message id, 0 when the program may go
  CTimerProgram program;
};

// The program the dialog starts from: the stored one, or times, source and
// detail 0.
CTimerProgram StartingProgram(const StoredTimerProgram& p, bool stored);
BuiltProgram BuildProgram(const ProgramForm& form, const CTimerProgram& starting,
                          const std::vector<SourceItem>& items, const SourceOffer& offer);

}  // namespace timer
