#pragma once
// The texts of the timer window and its views: source names, the source
// detail, times in the clock's display modes, the clock line, repeat modes,
// weekdays, recording decks and modes.
#include <string>

#include "timer/timer_records.h"

class CStationDatabaseApi;

namespace timer {

// The names of a source code in the views and in the dialogs; empty for an
// unused code.
const char* SourceViewName(int code);
const char* SourceDialogName(int code);
// "SUN" .. "SAT" for 0-6, else empty.
const char* WeekdayText(int weekday);
// "ONCE", "DAILY", "WEEKLY" for 0-2, else empty.
const char* RepeatText(int repeat);

// What the texts need beyond the program itself.
struct TextContext {
  const CStationDatabaseApi* stations = nullptr;  // may be null
  bool secondMdDeck = false;                       // the MD deck is MD-B
  int mdDiscSlots = 1;                             // disc slots of the MD-A deck
};

// A tuner source detail: the preset's station name, "FM %d" and the like,
// or "TUNER" for the band alone.
std::string TunerText(int detail, const CStationDatabaseApi* stations);
// The source cell of the play list and of the record list.
std::string PlaySourceText(int code, int detail, const TextContext& ctx);
std::string RecordSourceText(int code, int detail, const TextContext& ctx);
// The record list's deck and mode cells.
std::string RecordDeckText(int deck, int discMode, const TextContext& ctx);
std::string RecordModeText(int deck, int discMode);

// A program time in a display mode (0 and 1: 12-hour forms, 2: 24-hour);
// empty for another mode.
std::string ProgramTimeText(int mode, int hour, int minute);
// The window's clock line.
std::string ClockLineText(const CClockSetting& clock);

}  // namespace timer
