/*
 * Turns the numeric fields of timer programs and of the clock into the strings the timer window
 * shows. Source, weekday and repeat codes go through constant tables, and a code without an entry
 * gives an empty string instead of an error. The source and deck cells first unpack the bit fields
 * of a detail value and use the plain source name when it holds no number. Nothing is kept between
 * calls: what depends on the unit comes in through TextContext or the clock record.
 */
#include "timer/timer_texts.h"

#include <array>
#include <cstdio>

#include "app/api/radio.h"

namespace timer {

namespace {

struct SourceName {
  int code;
  const char* dialog;
  const char* view;
};

constexpr SourceName kSourceNames[] = {
    {0, "TUNER", "TUNER"},     {1, "PHONO", "PHONO"}, {2, "CD", "CD"},          {4, "MD", "MD"},
    {5, "TAPE B", "TAPE"},     {6, "TAPE A", "TAPE"}, {7, "CS/BS", "CS/BS"},    {8, "OPTICAL", "OPTICAL"},
    {12, "MD-QZ", "MD-QZ"},    {13, "MD A", "MD-A"},  {14, "MS", "MS"},         {16, "VIDEO1", "VIDEO1"},
    {17, "VIDEO2", "VIDEO2"},  {18, "VIDEO3", "VIDEO3"}, {24, "VCD", "VCD"},    {25, "DVD", "DVD"},
};

// Runs at compile time. FindSource scans in any order, but strict ascent also rules out a
// duplicate code, whose second row would never be found.
constexpr bool CodesAscend() {
  for (std::size_t i = 1; i < std::size(kSourceNames); ++i)
    if (kSourceNames[i - 1].code >= kSourceNames[i].code) return false;
  return kSourceNames[std::size(kSourceNames) - 1].code == kSourceDvd;
}
static_assert(CodesAscend(), "source names ascend by code and end with the DVD");

// Null for a code without a row, such as 3 or 9; the two name functions turn that into "".
const SourceName* FindSource(int code) {
  for (const SourceName& s : kSourceNames)
    if (s.code == code) return &s;
  return nullptr;
}

constexpr std::array<const char*, 7> kWeekdays = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
constexpr std::array<const char*, 3> kRepeats = {"ONCE", "DAILY", "WEEKLY"};
constexpr std::array<const char*, 5> kBandForms = {"FM %d", "AM %d", "LW %d", "MW %d", "SW %d"};

template <class... Args>
std::string Format(const char* format, Args... args) {
  // Longer text, such as a long name argument, is cut to 63 characters and still terminated.
  char buf[64];
  std::snprintf(buf, sizeof buf, format, args...);
  return buf;
}

const char* MdName(const TextContext& ctx) { return ctx.secondMdDeck ? "MD-B" : "MD"; }

// Hours of the 12-hour modes: mode 0 counts 0-11, mode 1 shows 0 and 12 as 12.
int TwelveHour(int mode, int hour) {
  // Hour 12 gives 0 in mode 0 and 12 in mode 1; hour 13 gives 1 in both.
  const int h = hour >= 12 ? hour - 12 : hour;
  return mode == 1 && h == 0 ? 12 : h;
}

}  // namespace

const char* SourceViewName(int code) {
  const SourceName* s = FindSource(code);
  return s != nullptr ? s->view : "";
}

const char* SourceDialogName(int code) {
  const SourceName* s = FindSource(code);
  return s != nullptr ? s->dialog : "";
}

const char* WeekdayText(int weekday) {
  return weekday >= 0 && weekday < static_cast<int>(kWeekdays.size()) ? kWeekdays[static_cast<std::size_t>(weekday)]
                                                                       : "";
}

const char* RepeatText(int repeat) {
  return repeat >= 0 && repeat < static_cast<int>(kRepeats.size()) ? kRepeats[static_cast<std::size_t>(repeat)] : "";
}

std::string TunerText(int detail, const CStationDatabaseApi* stations) {
  // The low five bits are the preset, the three above them the band: 0x45 is preset 5 of band 2,
  // "LW 5" if the station has no name. Preset 0 counts as 1.
  int number = detail & 0x1F;
  if (number < 1) number = 1;
  const int band = (detail >> 5) & 0x07;
  // The band test also keeps the index into kBandForms within its five entries.
  if (number == 31 || band > 4) return "TUNER";
  if (stations != nullptr) {
    std::string name = stations->GetPresetName(number, band);
    if (!name.empty()) return name;
  }
  return Format(kBandForms[static_cast<std::size_t>(band)], number);
}

std::string PlaySourceText(int code, int detail, const TextContext& ctx) {
  if (code == kSourceTuner) return TunerText(detail, ctx.stations);
  // Detail 0 names no disc and falls through to the plain "CD"; the DVD line works alike.
  if (code == kSourceCd && detail > 0) return Format("CD %d", detail);
  if (code == kSourceDvd && detail > 0) return Format("DVD %d", detail);
  if (code == kSourceMd) {
    // Only the low four bits count here: 0 is the deck alone, 15 all discs, anything else a disc
    // number.
    const int disc = detail & 0x0F;
    if (disc == 0) return MdName(ctx);
    if (disc == 15) return Format("%s ALL", MdName(ctx));
    return Format("%s %d", MdName(ctx), disc);
  }
  return SourceViewName(code);
}

std::string RecordSourceText(int code, int detail, const TextContext& ctx) {
  if (code == kSourceTuner) return TunerText(detail, ctx.stations);
  return SourceViewName(code);
}

std::string RecordDeckText(int deck, int discMode, const TextContext& ctx) {
  if (deck != kDeckMd) return SourceViewName(deck);
  const int disc = discMode & 0x0F;
  if (disc == 0) return "MD";
  if (disc == 15) return Format("%s ALL", MdName(ctx));
  // A deck with a single slot shows its name without the disc number.
  if (ctx.mdDiscSlots >= 2) return Format("%s %d", MdName(ctx), disc);
  return MdName(ctx);
}

std::string RecordModeText(int deck, int discMode) {
  if (deck != kDeckMd) return {};
  // The top two bits hold the mode beside the disc number that RecordDeckText reads: 0x43 is LP2
  // on disc 3.
  switch (discMode & 0xC0) {
    case 0x80: return "MONO";
    case 0x40: return "LP2";
    case 0xC0: return "LP4";
    default: return "STEREO";
  }
}

std::string ProgramTimeText(int mode, int hour, int minute) {
  switch (mode) {
    case 0:
    // AM or PM is taken from the 24-hour value before TwelveHour reduces it: 13:05 in mode 1
    // becomes " 1:05 PM".
    case 1: return Format(hour < 12 ? "%2d:%02d AM" : "%2d:%02d PM", TwelveHour(mode, hour), minute);
    case 2: return Format("%2d:%02d", hour, minute);
    default: return {};
  }
}

std::string ClockLineText(const CClockSetting& clock) {
  if (!clock.IsSet()) return "**** **:**";
  std::string line;
  // A date takes precedence over a weekday. With neither, or with a weekday above 6, the line
  // holds the time alone.
  if ((clock.flags & CClockSetting::kDateClock) != 0)
    line = Format("%d/%d/%d ", clock.year, clock.month, clock.day);
  else if ((clock.flags & CClockSetting::kWeekdayClock) != 0 && clock.weekday < 7)
    line = Format("%s -", WeekdayText(clock.weekday));
  const int mode = clock.DisplayMode();
  switch (mode) {
    case 0:
    case 1:
      line += Format(clock.hour < 12 ? "%2d:%02dAM NOW    " : "%2d:%02dPM NOW    ", TwelveHour(mode, clock.hour),
                     clock.minute);
      break;
    case 2: line += Format("%2d:%02d NOW   ", clock.hour, clock.minute); break;
    default: break;
  }
  return line;
}

}  // namespace timer
