// The timer's records and texts: source names and details, times in each
// display mode, the clock line, the record list's cells, the unit's
// answers and reports, and the stored window rectangle.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "app/api/radio.h"
#include "link/device_command_records.h"
#include "sim/profile.h"
#include "timer/program_form.h"
#include "timer/timer_records.h"
#include "timer/timer_texts.h"

namespace {

using namespace timer;

// Stands in for the station database and answers from a map the test fills. A preset missing from
// the map gives an empty string, which lets the text functions fall back to the band and number.
class StationNames : public CStationDatabaseApi {
 public:
  std::string GetPresetName(int n, int band) const override {
    // The map's key is band first, while the arguments come number first. Swapping the pair would
    // look up band 3, preset 1 when AM 3 is wanted.
    auto it = names.find({band, n});
    return it != names.end() ? it->second : std::string();
  }
  std::map<std::pair<int, int>, std::string> names;
};

// Runs each code and detail through the play list's text and the record list's text with the same
// context. The tuner texts agree in both lists, while the record list drops disc numbers and the
// second MD deck's letter.
TEST(TimerTexts, SourceCellsOfBothLists) {
  StationNames stations;
  // Band 1, preset 3 is the detail 0x23 used below, since the band sits above the low five bits: 1
  // * 32 + 3 = 35.
  stations.names[{1, 3}] = "Radio Three";
  struct Case {
    const char* name;
    int code, detail;
    bool secondMd, withStations;
    const char* play;
    const char* record;
  };
  // A tuner detail is band * 32 + number: 0x67 is 3 * 32 + 7, MW 7, and 0x9E is 4 * 32 + 30, SW
  // 30. Number 31 means the band alone, so 0x1F gives TUNER, as does band 5 in 0xA3. For MD only
  // the low four bits count: 0x33 is disc 3, 0x0F is all discs and 0 names no disc.
  const Case cases[] = {
      {"band alone", 0, 0x1F, false, true, "TUNER", "TUNER"},
      {"band above SW", 0, 0xA3, false, true, "TUNER", "TUNER"},
      {"AM 3 named", 0, 0x23, false, true, "Radio Three", "Radio Three"},
      {"AM 3 unnamed", 0, 0x23, false, false, "AM 3", "AM 3"},
      {"FM preset 0 counts as 1", 0, 0x00, false, false, "FM 1", "FM 1"},
      {"MW 7", 0, 0x67, false, true, "MW 7", "MW 7"},
      {"SW 30", 0, 0x9E, false, true, "SW 30", "SW 30"},
      {"CD disc 4", 2, 4, false, false, "CD 4", "CD"},
      {"CD no disc", 2, 0, false, false, "CD", "CD"},
      {"DVD disc 2", 25, 2, false, false, "DVD 2", "DVD"},
      {"DVD no disc", 25, 0, false, false, "DVD", "DVD"},
      {"MD alone", 4, 0x00, false, false, "MD", "MD"},
      {"MD all", 4, 0x0F, false, false, "MD ALL", "MD"},
      {"MD disc 3, high bits ignored", 4, 0x33, false, false, "MD 3", "MD"},
      {"MD-B alone", 4, 0x00, true, false, "MD-B", "MD"},
      {"MD-B all", 4, 0x0F, true, false, "MD-B ALL", "MD"},
      {"MD-B disc 2", 4, 0x02, true, false, "MD-B 2", "MD"},
      {"tape B", 5, 0, false, false, "TAPE", "TAPE"},
      {"tape A", 6, 0, false, false, "TAPE", "TAPE"},
      {"MD A", 13, 1, false, false, "MD-A", "MD-A"},
      {"video 2", 17, 0, false, false, "VIDEO2", "VIDEO2"},
      {"unused code", 3, 0, false, false, "", ""},
      {"above 25", 26, 0, false, false, "", ""},
  };
  for (const Case& c : cases) {
    TextContext ctx;
    // A null database must be accepted: the preset then shows as band and number. MW 7 reaches the
    // same fallback with a database present, because its name comes back empty.
    ctx.stations = c.withStations ? &stations : nullptr;
    ctx.secondMdDeck = c.secondMd;
    EXPECT_EQ(PlaySourceText(c.code, c.detail, ctx), c.play) << c.name;
    EXPECT_EQ(RecordSourceText(c.code, c.detail, ctx), c.record) << c.name;
  }
  // The dialog tells the tape decks apart where both lists print a bare TAPE, and it writes MD A
  // with a space where the list view has a hyphen.
  EXPECT_STREQ(SourceDialogName(5), "TAPE B");
  EXPECT_STREQ(SourceDialogName(13), "MD A");
  EXPECT_STREQ(SourceViewName(13), "MD-A");
}

TEST(TimerTexts, TimesAndTheClockLineByDisplayMode) {
  struct Case {
    const char* name;
    int mode, hour, minute;
    const char* program;
    const char* clock;
  };
  // Mode 0 counts noon and midnight as hour 0, mode 1 counts them as 12, and mode 2 runs to 23. So
  // 0:05 is " 0:05 AM" in mode 0 and "12:05 AM" in mode 1. One-digit hours are padded with a
  // blank. The blanks after NOW are part of the expected text: four in the 12-hour modes, three in
  // mode 2. Another mode gives empty text.
  const Case cases[] = {
      {"mode 0 midnight", 0, 0, 5, " 0:05 AM", " 0:05AM NOW    "},
      {"mode 0 noon", 0, 12, 0, " 0:00 PM", " 0:00PM NOW    "},
      {"mode 0 evening", 0, 23, 59, "11:59 PM", "11:59PM NOW    "},
      {"mode 1 midnight", 1, 0, 5, "12:05 AM", "12:05AM NOW    "},
      {"mode 1 noon", 1, 12, 30, "12:30 PM", "12:30PM NOW    "},
      {"mode 1 morning", 1, 9, 7, " 9:07 AM", " 9:07AM NOW    "},
      {"mode 2 padded", 2, 7, 3, " 7:03", " 7:03 NOW   "},
      {"mode 2 evening", 2, 21, 45, "21:45", "21:45 NOW   "},
      {"other mode", 5, 21, 45, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgramTimeText(c.mode, c.hour, c.minute), c.program) << c.name;
    CClockSetting clock;
    // The flags are assigned before the display mode because the mode is kept in bits of the same
    // byte; the other order would wipe it. Neither date nor weekday is flagged, so the line starts
    // with the time.
    clock.flags = CClockSetting::kClockSet;
    clock.SetDisplayMode(c.mode);
    clock.hour = static_cast<std::uint8_t>(c.hour);
    clock.minute = static_cast<std::uint8_t>(c.minute);
    EXPECT_EQ(ClockLineText(clock), c.clock) << c.name;
  }
}

// Takes one clock through four states by changing a field or clearing a flag at a time, so each
// expectation depends on the steps before it.
TEST(TimerTexts, ClockLineDateWeekdayAndUnsetClock) {
  CClockSetting clock;
  // With both kinds flagged the date wins and the weekday is not printed.
  clock.flags = CClockSetting::kClockSet | CClockSetting::kDateClock | CClockSetting::kWeekdayClock;
  clock.SetDisplayMode(2);
  clock.year = 2024;
  clock.month = 5;
  clock.day = 4;
  clock.hour = 9;
  clock.minute = 30;
  clock.weekday = 6;
  // Month and day are not padded, but the hour is. The two blanks before 9:30 are the separator
  // and the hour's padding.
  EXPECT_EQ(ClockLineText(clock), "2024/5/4  9:30 NOW   ");
  // Masking out one bit keeps the display mode and the other flags in the byte, so the line
  // changes only from date to weekday.
  clock.flags &= static_cast<std::uint8_t>(~CClockSetting::kDateClock);
  EXPECT_EQ(ClockLineText(clock), "SAT - 9:30 NOW   ");
  // Weekdays run from 0 for Sunday to 6 for Saturday. With 7 the name and its dash are both left
  // out, and the time still shows.
  clock.weekday = 7;
  EXPECT_EQ(ClockLineText(clock), " 9:30 NOW   ");
  clock.flags &= static_cast<std::uint8_t>(~CClockSetting::kClockSet);
  EXPECT_EQ(ClockLineText(clock), "**** **:**");
}

TEST(TimerTexts, RecordListCells) {
  struct Case {
    const char* name;
    int deck, discMode, slots;
    bool secondMd;
    const char* deckText;
    const char* modeText;
  };
  // The top two bits of the disc-and-mode byte choose the mode: 0 stereo, 1 LP2, 2 mono, 3 LP4.
  // Thus 0xC3 is LP4 on disc 3 and 0x4F is LP2 on all discs. A disc number shows only when there
  // is more than one slot, but ALL shows even with one. Tape has no mode text, although the top
  // bits of its 0xFF would read as LP4.
  const Case cases[] = {
      {"LP2 on all discs", 4, 0x4F, 1, false, "MD ALL", "LP2"},
      {"mono, no disc named", 4, 0x80, 1, false, "MD", "MONO"},
      {"LP4 disc 3 of a changer", 4, 0xC3, 3, false, "MD 3", "LP4"},
      {"stereo disc 3 of one slot", 4, 0x03, 1, false, "MD", "STEREO"},
      {"MD-B all", 4, 0x0F, 1, true, "MD-B ALL", "STEREO"},
      {"MD-B disc 2 of a changer", 4, 0x02, 5, true, "MD-B 2", "STEREO"},
      {"tape", 5, 0xFF, 1, false, "TAPE", ""},
      {"no deck", 0xFF, 0xFF, 1, false, "", ""},
  };
  for (const Case& c : cases) {
    TextContext ctx;
    ctx.mdDiscSlots = c.slots;
    ctx.secondMdDeck = c.secondMd;
    EXPECT_EQ(RecordDeckText(c.deck, c.discMode, ctx), c.deckText) << c.name;
    EXPECT_EQ(RecordModeText(c.deck, c.discMode), c.modeText) << c.name;
  }
  EXPECT_STREQ(RepeatText(0), "ONCE");
  EXPECT_STREQ(RepeatText(2), "WEEKLY");
  // Codes outside the tables give an empty string, not a null pointer, so a cell can print the
  // result as it is.
  EXPECT_STREQ(RepeatText(3), "");
  EXPECT_STREQ(WeekdayText(0), "SUN");
  EXPECT_STREQ(WeekdayText(0xFF), "");
}

// The record text a stored program opens with in its dialog: the disc is
// the low four bits of the disc-and-mode byte.
TEST(TimerTexts, RecordTextOfAStoredProgramInItsDialog) {
  struct Case {
    const char* name;
    int deck, discMode, slots;
    bool singleTape;
    const char* text;
  };
  // 0x33 and 0x1F carry stray bits above the disc number; masked to four bits they are 3 and 15,
  // disc 3 and all discs. 0x81 names disc 1, but with one slot the number is dropped.
  const Case cases[] = {
      {"disc 3 in LP2", 4, 0x43, 5, false, "MD 3"},
      {"disc 3 with bits 4-5 set", 4, 0x33, 5, false, "MD 3"},
      {"all discs with bit 4 set", 4, 0x1F, 5, false, "MD ALL"},
      {"one slot", 4, 0x81, 1, false, "MD"},
      {"tape of a two-deck unit", 5, 0xFF, 1, false, "TAPE B"},
      {"tape of a one-deck unit", 5, 0xFF, 1, true, "TAPE"},
  };
  for (const Case& c : cases) {
    StoredTimerProgram p;
    // The record word holds the deck in its high byte and the disc-and-mode byte in its low one:
    // deck 4 with 0x43 makes 0x0443. The next field repeats the low byte, so both are filled
    // alike.
    p.recordWord = c.deck << 8 | c.discMode;
    p.recordDiscMode = static_cast<std::uint8_t>(c.discMode);
    SourceOffer offer;
    offer.md = true;
    offer.mdDiscSlots = c.slots;
    offer.singleTapeDeck = c.singleTape;
    EXPECT_EQ(StoredRecordText(p, offer), c.text) << c.name;
  }
}

// The source a stored tuner program opens with in its dialog: the station
// name, else the band and number, with the list on the preset's item.
TEST(TimerTexts, SourceTextOfAStoredTunerProgramInItsDialog) {
  SourceOffer offer;
  offer.tuner = true;
  offer.presetCount[kBandFm] = 5;
  offer.presetCount[kBandAm] = 2;
  offer.presetCount[kBandMw] = 2;
  // Only FM 1 has a name; the other presets return an empty string and so exercise the
  // band-and-number text.
  offer.presetName = [](int n, int band) { return n == 1 && band == kBandFm ? std::string("Radio One") : std::string(); };
  const std::vector<SourceItem> items = SourceItems(offer, false);
  struct Case {
    const char* name;
    int detail;
    const char* text;
    const char* item;  // the item the list opens on (nullptr: none)
  };
  // MW 2 is 3 * 32 + 2 = 98. Its text says MW while its list item is labelled AM, with two blanks
  // before the digit, so text and item are compared separately. The TV band still gets a text but
  // has no item, hence index -1.
  const Case cases[] = {
      {"named FM preset", 0x01, "Radio One", "Radio One"},
      {"FM preset without a name", 0x05, "FM 5", "FM  5"},
      {"MW preset", 3 * 32 + 2, "MW 2", "AM  2"},
      {"the band alone", 1 * 32 + 31, "TUNER", "TUNER"},
      {"a TV band preset", 5 * 32 + 3, "TV 3", nullptr},
  };
  for (const Case& c : cases) {
    StoredTimerProgram p;
    // With nothing above the low byte the source code is 0, the tuner.
    p.sourceWord = c.detail;
    p.sourceDetail = static_cast<std::uint8_t>(c.detail);
    const SourceChoice choice = StoredSourceChoice(p, true, items, offer);
    EXPECT_EQ(choice.text, c.text) << c.name;
    if (c.item == nullptr) {
      EXPECT_EQ(choice.index, -1) << c.name;
    } else {
      // Stops the test before a negative index is cast to an unsigned one and reads outside the
      // list.
      ASSERT_GE(choice.index, 0) << c.name;
      EXPECT_EQ(items[static_cast<std::size_t>(choice.index)].text, c.item) << c.name;
      // The item for the band alone carries -1, although the program's own detail is 63. For a
      // preset the item's detail must equal the program's, which identifies it where the label
      // alone would not.
      EXPECT_EQ(items[static_cast<std::size_t>(choice.index)].detail, c.item == std::string("TUNER") ? -1 : c.detail)
          << c.name;
    }
  }
}

TEST(TimerRecords, ProgramsFromReportsAndReplies) {
  // The order is number, repeat, start weekday, hour and minute, end weekday, hour and minute,
  // source code and detail, record deck, disc-and-mode byte.
  const std::array<std::uint8_t, 12> report = {5, 2, 6, 21, 0, 6, 22, 30, 0, 0x23, 4, 0x4F};
  StoredTimerProgram p;
  p.TakeReport(report);
  EXPECT_EQ(p.number, 5);
  EXPECT_EQ(p.repeat, 2);
  EXPECT_EQ(p.startWeekday, 6);
  EXPECT_EQ(p.endMinute, 30);
  EXPECT_EQ(p.SourceCode(), 0);
  EXPECT_EQ(p.sourceDetail, 0x23);
  EXPECT_EQ(p.RecordDeck(), 4);
  EXPECT_EQ(p.recordDiscMode, 0x4F);
  EXPECT_EQ(p.word12, 0) << "reports fill only the first twelve fields";

  TimerProgramRecord r{};
  r.v[0] = 2;
  // The high byte is the source code and the low byte the detail, which the next field repeats:
  // 0x0203 is code 2, detail 3.
  r.w8 = 0x0203;
  r.v9 = 3;
  r.w10 = 0xFFFF;
  r.v11 = 0xFF;
  r.w12 = 0x1234;
  r.v22 = 0x56;
  const StoredTimerProgram q = StoredTimerProgram::FromReply(r);
  EXPECT_EQ(q.SourceCode(), 2);
  EXPECT_EQ(q.sourceDetail, 3);
  EXPECT_EQ(q.word12, 0x1234) << "kept as read";
  EXPECT_EQ(q.param22, 0x56);
}

TEST(TimerRecords, StateBitsAndSwitching) {
  // The on bits come first, then the stored bits, with program n at bit n - 1. Stored 0x05
  // therefore means programs 1 and 3. Numbers 0 and 9 lie outside the byte and count as not
  // stored.
  TimerState s{0x11, 0x05, 0};
  EXPECT_TRUE(s.IsStored(1));
  EXPECT_FALSE(s.IsStored(2));
  EXPECT_TRUE(s.IsStored(3));
  EXPECT_FALSE(s.IsStored(0));
  EXPECT_FALSE(s.IsStored(9));
  EXPECT_FALSE(s.ToggledOnBits(2).has_value()) << "an empty program is not switched";
  s.storedBits = 0x1F;
  // The call returns the new bits and leaves the state alone, so both lines start from 0x11:
  // clearing program 5's 0x10 gives 0x01, and setting program 2's 0x02 gives 0x13.
  EXPECT_EQ(s.ToggledOnBits(5), 0x01) << "program 5 off with on bits 0x11";
  EXPECT_EQ(s.ToggledOnBits(2), 0x13);
  EXPECT_EQ(ReverseBits(0x01), 0x80);
  EXPECT_EQ(ReverseBits(0x05), 0xA0);
  EXPECT_EQ(ReverseBits(0xF0), 0x0F);
}

TEST(TimerRecords, ClockReportsTellWhetherAShownFieldChanged) {
  CClockSetting c;
  c.flags = CClockSetting::kDateClock | (2 << CClockSetting::kModeShift);
  // The first byte says whether the clock is set, then come year high and low, month, day, hour,
  // minute, spare byte and weekday. 0x07E8 is 2024.
  const std::array<std::uint8_t, 9> first = {1, 0x07, 0xE8, 5, 4, 9, 30, 0x00, 6};
  EXPECT_TRUE(c.TakeClockBytes(first));
  EXPECT_TRUE(c.IsSet());
  EXPECT_EQ(c.year, 2024);
  EXPECT_EQ(c.DisplayMode(), 2) << "mode and clock kind are not the report's";
  EXPECT_EQ(c.flags & CClockSetting::kDateClock, CClockSetting::kDateClock);
  EXPECT_FALSE(c.TakeClockBytes(first)) << "the same values again";
  std::array<std::uint8_t, 9> spare = first;
  spare[7] = 0x5A;
  EXPECT_FALSE(c.TakeClockBytes(spare)) << "the spare byte alone";
  EXPECT_EQ(c.spare, 0x5A);
  std::array<std::uint8_t, 9> minute = spare;
  minute[6] = 31;
  EXPECT_TRUE(c.TakeClockBytes(minute));

  // 0xD0: the date; hour, minute, spare byte and weekday stay.
  EXPECT_FALSE(c.TakeDateBytes(std::array<std::uint8_t, 5>{1, 0x07, 0xE8, 5, 4}));
  EXPECT_TRUE(c.TakeDateBytes(std::array<std::uint8_t, 5>{1, 0x07, 0xE8, 5, 5}));
  EXPECT_EQ(c.day, 5);
  EXPECT_EQ(c.hour, 9);
  EXPECT_EQ(c.minute, 31);
  EXPECT_EQ(c.spare, 0x5A);
  EXPECT_EQ(c.weekday, 6);
  // The date is the same as before; the change of the set flag alone counts as a visible change,
  // since an unset clock shows asterisks.
  EXPECT_TRUE(c.TakeDateBytes(std::array<std::uint8_t, 5>{0, 0x07, 0xE8, 5, 5})) << "clock no longer set";
  EXPECT_FALSE(c.IsSet());

  c.year = 2025;
  c.weekday = 255;
  // The request leaves out the leading set flag and starts with the year, high byte first: 2025 is
  // 0x07E9. The spare byte goes back as last received, and weekday 255 is sent unchanged.
  EXPECT_EQ(c.SetRequestBytes(), (std::array<std::uint8_t, 8>{0x07, 0xE9, 5, 5, 9, 31, 0x5A, 255}));
}

TEST(TimerRecords, UnitInfoAndPresetOrdinals) {
  const TimerUnitInfo info = TimerUnitInfo::FromBytes(std::array<std::uint8_t, 6>{0xFD, 0xFF, 1, 0x21, 3, 9});
  EXPECT_EQ(info.ClockKindBits(), 0x01);
  // Each input is cut to its field before packing: 0xFD keeps its low two bits, 1, and 0xFF keeps
  // five, 0x1F. Together 0x01, 0x7C and 0x80 make 0xFD.
  EXPECT_EQ(info.word, 0x01u | 0x1Fu << 2 | 0x01u << 7);
  EXPECT_EQ(info.playCount, 1);
  EXPECT_EQ(info.recordCount, 3);

  // The ordinal counts through the bands in turn. With 10 FM and 5 AM presets, 16 is the first of
  // the next band: 4 * 32 + 1 = 0x81 for SW, or 2 * 32 + 1 = 0x41 for LW. Likewise 12 is AM 2,
  // 0x22. The last argument is the old detail, returned when the ordinal runs past the bands.
  EXPECT_EQ(PresetDetailFromOrdinal(16, 10, 5, 0, 4, 7), 0x81);
  EXPECT_EQ(PresetDetailFromOrdinal(16, 10, 5, 3, 0, 7), 0x41);
  EXPECT_EQ(PresetDetailFromOrdinal(16, 10, 5, 3, 4, 7), 0x81) << "SW replaces LW";
  EXPECT_EQ(PresetDetailFromOrdinal(16, 10, 5, 0, 0, 7), 7) << "no band: left as it was";
  EXPECT_EQ(PresetDetailFromOrdinal(10, 10, 5, 0, 0, 7), 10);
  EXPECT_EQ(PresetDetailFromOrdinal(12, 10, 5, 0, 0, 7), 0x22);
}

TEST(TimerRecords, StoredWindowRectangle) {
  struct Case {
    const char* name;
    const char* stored;
    int play, record;
    WindowRect expected;
  };
  // A stored rectangle is kept only if it is 563 wide, has the height the program counts need and
  // lies on the screen with its left edge above 0. Otherwise the window goes to 100, 100 at the
  // right size. The heights fit 141 plus 20 per program: 221 for 1 + 3, 301 for 3 + 5, and 141
  // when the unit gave no counts.
  const Case cases[] = {
      {"fits 1 + 3", "100, 100, 663, 321", 1, 3, {100, 100, 663, 321}},
      {"height of another layout", "100, 100, 663, 300", 1, 3, {100, 100, 663, 321}},
      {"moved, fits 3 + 5", "40,60,603,361", 3, 5, {40, 60, 603, 361}},
      {"starts at x 0", "0, 100, 563, 321", 1, 3, {100, 100, 663, 321}},
      {"negative top", "100, -5, 663, 216", 1, 3, {100, 100, 663, 321}},
      {"wider", "100, 100, 700, 321", 1, 3, {100, 100, 663, 321}},
      {"below the screen", "100, 700, 663, 921", 1, 3, {100, 100, 663, 321}},
      {"right of the screen", "900, 100, 1463, 321", 1, 3, {100, 100, 663, 321}},
      {"foreign text", "left, top", 1, 3, {100, 100, 663, 321}},
      {"unit did not answer", "100, 100, 663, 241", 0, 0, {100, 100, 663, 241}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseWindowRect(c.stored, c.play, c.record, 1280, 800), c.expected) << c.name;
  EXPECT_EQ(RequiredHeight(1, 3), 221);
}

}  // namespace

namespace {

// The simulated timer's profile statements.
TEST(SimTimerProfile, ClockKindCountsModeAndUnsetClock) {
  struct Case {
    const char* name;
    const char* lines;
    bool ok;
    std::uint8_t kind, play, record, mode;
    bool set;
  };
  // Mode 12 is stored as 0, 12am as 1, and the default is 2; another number such as 7 is kept raw,
  // but 25 is refused. Kind bit 0 is the date and bit 1 the weekday, and both are set by default.
  const Case cases[] = {
      {"defaults", "", true, 0x03, 3, 5, 2, true},
      {"weekday 1 + 2, 12-hour", "  programs weekday 1 2\n  mode 12\n", true, 0x02, 1, 2, 0, true},
      {"date 3 + 5, mode 1, unset", "  programs date 3 5\n  mode 12am\n  clock unset\n", true, 0x01, 3, 5, 1, false},
      {"raw mode", "  mode 7\n", true, 0x03, 3, 5, 7, true},
      {"four play programs", "  programs date 4 5\n", false, 0, 0, 0, 0, true},
      {"no record program", "  programs date 1 0\n", false, 0, 0, 0, 0, true},
      {"unknown kind", "  programs clock 1 1\n", false, 0, 0, 0, 0, true},
      {"unknown mode", "  mode 25\n", false, 0, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto p = sim::Profile::Parse(std::string("timer\n") + c.lines, &error);
    ASSERT_EQ(p.has_value(), c.ok) << c.name << ": " << error;
    // A refused profile has no values to compare, so the numbers in those rows are never read.
    if (!p) continue;
    EXPECT_EQ(p->clock_kind, c.kind) << c.name;
    EXPECT_EQ(p->play_programs, c.play) << c.name;
    EXPECT_EQ(p->record_programs, c.record) << c.name;
    EXPECT_EQ(p->display_mode, c.mode) << c.name;
    EXPECT_EQ(p->clock_set, c.set) << c.name;
  }
}

}  // namespace
