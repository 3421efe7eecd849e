// The time, weekday and date fields' values and texts, without windows.
#include <gtest/gtest.h>

#include <string>

#include "timer/timer_fields.h"

namespace {

// Builds the record a field is loaded with. The casts keep values up to 255 unchanged, so hour 25
// or minute 70 reaches the field as it is and the out-of-range cases can use this helper too.
CClockSetting At(int mode, int hour, int minute) {
  CClockSetting c;
  c.SetDisplayMode(mode);
  c.hour = static_cast<std::uint8_t>(hour);
  c.minute = static_cast<std::uint8_t>(minute);
  return c;
}

}  // namespace

TEST(TimerFields, TimeFieldStepsAndTexts) {
  struct Case {
    const char* name;
    int kind, mode, hour, minute;
    int steps;  // up (positive) or down
    int wantHour, wantMinute;
    const char* shown;
  } cases[] = {
      {"minute 23:59 up", CTimeEdit::kMinute, 2, 23, 59, 1, 0, 0, "00"},
      {"minute 0:00 down", CTimeEdit::kMinute, 2, 0, 0, -1, 23, 59, "59"},
      {"hour 23 up", CTimeEdit::kHour, 2, 23, 10, 1, 0, 10, " 0"},
      {"AM/PM on 9:15 AM", CTimeEdit::kAmPm, 0, 9, 15, 1, 21, 15, "PM"},
      {"AM/PM on 21:15 PM", CTimeEdit::kAmPm, 1, 21, 15, -1, 9, 15, "AM"},
      {"mode 1 hour 0", CTimeEdit::kHour, 1, 0, 0, 0, 0, 0, "12"},
      {"mode 0 hour 12", CTimeEdit::kHour, 0, 12, 0, 0, 12, 0, " 0"},
      {"hour and minute, 24-hour", CTimeEdit::kHourMinute, 2, 9, 59, 1, 10, 0, "10:00"},
      {"hour and minute, 12-hour", CTimeEdit::kHourMinute, 0, 14, 5, 0, 14, 5, " 2:05 PM"},
      {"no time text in mode 5", CTimeEdit::kHour, 5, 7, 0, 0, 7, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTimeEdit f(c.kind);
    f.SetRecord(At(c.mode, c.hour, c.minute));
    // The sign of steps picks the loop: 1 steps up once, -1 steps down once, and 0 enters neither,
    // so those rows check only how the loaded time is shown.
    for (int i = 0; i < c.steps; ++i) f.StepUp();
    for (int i = 0; i > c.steps; --i) f.StepDown();
    EXPECT_EQ(f.Record().hour, c.wantHour);
    EXPECT_EQ(f.Record().minute, c.wantMinute);
    EXPECT_EQ(f.Shown(), c.shown);
    // What a field shows reads back to the same time.
    f.ReadBack();
    // The text alone can be ambiguous: in mode 0 the hour field shows " 0" for hour 12, yet 12
    // must come back, not 0. The empty text of mode 5 must likewise leave 7:00 as it was.
    EXPECT_EQ(f.Record().hour, c.wantHour);
    EXPECT_EQ(f.Record().minute, c.wantMinute);
  }
}

// An hour out of range blanks the hour field and a minute out of range the
// minute field (and the AM/PM field of the 24-hour mode, which shows the
// minute), each reset to 0; the other fields show their own value.
TEST(TimerFields, OutOfRangeValuesBlankOnlyTheFieldsThatShowThem) {
  struct Case {
    const char* name;
    int kind, mode, hour, minute;
    // Compared exactly, so the width of a blank counts: five spaces for the hour field, eight for
    // the minute and AM/PM fields.
    const char* shown;
    int wantHour, wantMinute;
  } cases[] = {
      {"hour field, hour 25", CTimeEdit::kHour, 2, 25, 5, "     ", 0, 5},
      {"minute field, hour 25", CTimeEdit::kMinute, 2, 25, 5, "05", 25, 5},
      {"AM/PM field, hour 25", CTimeEdit::kAmPm, 0, 25, 5, "PM", 25, 5},
      {"minute field, minute 70", CTimeEdit::kMinute, 2, 7, 70, "        ", 7, 0},
      {"hour field, minute 70", CTimeEdit::kHour, 2, 7, 70, " 7", 7, 70},
      {"24-hour AM/PM field, minute 70", CTimeEdit::kAmPm, 2, 7, 70, "        ", 7, 0},
      {"12-hour AM/PM field, minute 70", CTimeEdit::kAmPm, 0, 7, 70, "AM", 7, 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTimeEdit f(c.kind);
    f.SetRecord(At(c.mode, c.hour, c.minute));
    EXPECT_EQ(f.Shown(), c.shown);
    // No step or read-back comes before this, so loading and showing are enough to cause the
    // reset. It touches one part only: 25:05 becomes 0:05 in the hour field but stays 25:05 in the
    // minute field.
    EXPECT_EQ(f.Record().hour, c.wantHour);
    EXPECT_EQ(f.Record().minute, c.wantMinute);
  }
}

TEST(TimerFields, WeekdayAndDateFields) {
  // One object runs through all the checks, so their order matters: 9 becomes 0, down wraps to 6
  // (SAT), and up wraps back to 0 (SUN).
  CWeekdaySpin day;
  day.SetWeekday(9);
  EXPECT_EQ(day.GetWeekday(), 0) << "above 6: Sunday";
  day.StepDown();
  EXPECT_EQ(day.Shown(), "SAT");
  day.StepUp();
  EXPECT_EQ(day.Shown(), "SUN");
  day.SetEnabled(false);
  day.StepUp();
  // Disabling blanks the text but keeps the weekday; an arrow that still worked would have moved
  // it to 1.
  day.Redraw();
  EXPECT_EQ(day.GetWeekday(), 0) << "disabled arrows do nothing";
  EXPECT_EQ(day.Shown(), "     ");

  struct DateCase {
    const char* name;
    int mode, year, month, day, steps;
    const char* shown;
  } cases[] = {
      {"year 2098 up", CDateSpinField::kYear, 2098, 1, 1, 1, "1998"},
      {"year 1998 down", CDateSpinField::kYear, 1998, 1, 1, -1, "2098"},
      {"month 12 up", CDateSpinField::kMonth, 2024, 12, 1, 1, "1"},
      {"April day 1 down", CDateSpinField::kDay, 2024, 4, 1, -1, "30"},
      {"February 2000 day 29 up", CDateSpinField::kDay, 2000, 2, 29, 1, "1"},
  };
  // Each row crosses the end of a range. Years wrap within 1998 to 2098, and the last day depends
  // on the month and year set: 30 for April, 29 for February 2000, a leap year.
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.name);
    CDateSpinField f;
    f.SetMode(c.mode);
    f.SetYear(c.year);
    f.SetMonth(c.month);
    f.SetDay(c.day);
    for (int i = 0; i < c.steps; ++i) f.StepUp();
    for (int i = 0; i > c.steps; --i) f.StepDown();
    EXPECT_EQ(f.Shown(), c.shown);
  }
  // Setters given a value out of range fall back to the lowest one, even from above: month 13
  // becomes 1, not 12.
  CDateSpinField f;
  f.SetYear(1990);
  f.SetMonth(13);
  f.SetDay(0);
  EXPECT_EQ(f.GetYear(), 1998);
  EXPECT_EQ(f.GetMonth(), 1);
  EXPECT_EQ(f.GetDay(), 1);
}
