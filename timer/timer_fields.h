#pragma once
// The small value fields of the timer and clock dialogs and the record
// dialog's two drop lists.
//
//   CTimeEdit        an hour, minute or AM/PM field (or, for the date
//                    dialog, hour and minute together) over a clock record
//   CWeekdaySpin     a day of the week, "SUN" .. "SAT"
//   CDateSpinField   a year (1998-2098), month or day
//   CMenuDropList    the record deck and disc (items 14100..14199)
//   CRecModeDropList the recording mode (items 14300..14399)
//
// The fields are read-only for typing; their arrows (and Up/Down) step the
// value, redraw it and tell the parent. Each keeps the text it shows, so
// its value logic works without a window too.
//
// User-interface thread only.
#include <cstdint>
#include <string>

#include "link/program_messages.h"
#include "skin/menu_combo.h"
#include "skin/spin_edit.h"
#include "timer/timer_records.h"

// Posted to the parent after a time or weekday step, wParam = the kind.
constexpr plat::UINT WM_TIMEFIELD_STEPPED = appmsg::timerfield::kTimeStepped;
// Posted to the dialog when the record list's choice changes.
constexpr plat::UINT WM_DROPLIST_CHOICE = appmsg::timerfield::kDropListChoice;
// Posted after a year (wParam 0) or month (1) step of a date field.
constexpr plat::UINT WM_DATEFIELD_STEPPED = appmsg::timerfield::kDateStepped;

// A spin field whose text is kept as well as shown.
class CShownSpin : public CSpinEdit {
 public:
  // The shown text: the edit's while it exists, else the one kept.
  std::string Shown() const;

 protected:
  void Show(const std::string& text);
  void TellParent(plat::UINT msg, plat::WPARAM wParam);

 private:
  std::string m_text;
};

class CTimeEdit : public CShownSpin {
 public:
  // Kinds: the low four bits name the field, the high bits its group.
  static constexpr int kMinute = 0;
  static constexpr int kHour = 1;
  static constexpr int kAmPm = 3;
  static constexpr int kHourMinute = 4;  // "H:MM" (or "HH:MM"), stepping the minute
  static constexpr int kStartGroup = 0x10;
  static constexpr int kEndGroup = 0x20;
  static constexpr std::uint8_t kAm = 4;
  static constexpr std::uint8_t kPm = 5;

  CTimeEdit() = default;
  explicit CTimeEdit(int kind) : m_nKind(kind) {}

  int Kind() const { return m_nKind; }
  int Field() const { return m_nKind & 0x0F; }
  // The record (and the AM/PM mark the hour implies); then shown.
  void SetRecord(const CClockSetting& clock);
  // Hour, minute, the display-mode bits and the mark into the caller's.
  void GetRecord(CClockSetting* out, std::uint8_t* mark = nullptr) const;
  const CClockSetting& Record() const { return m_clock; }
  std::uint8_t Mark() const { return m_mark; }
  void StepUp() override;
  void StepDown() override;
  void Redraw();
  // Takes the hour or minute back from the shown text.
  void ReadBack();
  // The text for the record in this field's kind.
  std::string Text();

 private:
  void Stepped();
  void StepMinute(int by);
  void StepHour(int by);
  int m_nKind = kMinute;
  CClockSetting m_clock;
  std::uint8_t m_mark = kAm;
};

class CWeekdaySpin : public CShownSpin {
 public:
  CWeekdaySpin() = default;
  explicit CWeekdaySpin(int kind) : m_nKind(kind) {}
  int Kind() const { return m_nKind; }
  // Values above 6 become Sunday.
  void SetWeekday(int day);
  int GetWeekday() const { return m_nWeekday; }
  // Disabled: blank and the arrows do nothing.
  void SetEnabled(bool on);
  bool IsEnabledDay() const { return m_bEnabled != 0; }
  void StepUp() override;
  void StepDown() override;
  void Redraw();
  // Takes the day from its shown name ("SUN" or "sun"); false when none.
  bool ReadBack();

 private:
  void Step(int by);
  int m_nWeekday = 0;
  int m_bEnabled = 1;
  int m_nKind = 0;
};

class CDateSpinField : public CShownSpin {
 public:
  static constexpr int kYear = 0;
  static constexpr int kMonth = 1;
  static constexpr int kDay = 2;
  static constexpr int kFirstYear = 1998;
  static constexpr int kLastYear = 2098;

  static int DaysInMonth(int year, int month);

  void SetMode(int mode) { m_nMode = mode >= kYear && mode <= kDay ? mode : kDay; }
  int Mode() const { return m_nMode; }
  void SetYear(int year) { m_nYear = year >= kFirstYear && year <= kLastYear ? year : kFirstYear; }
  void SetMonth(int month) { m_nMonth = static_cast<std::uint8_t>(month >= 1 && month <= 12 ? month : 1); }
  void SetDay(int day) {
    m_nDay = static_cast<std::uint8_t>(day >= 1 && day <= DaysInMonth(m_nYear, m_nMonth) ? day : 1);
  }
  int GetYear() const { return m_nYear; }
  int GetMonth() const { return m_nMonth; }
  int GetDay() const { return m_nDay; }
  void StepUp() override;
  void StepDown() override;
  void Redraw();
  // The shown number; 0 when it does not read as one.
  int ReadBack() const;

 private:
  void Step(int by);
  std::uint8_t m_nDay = 1;
  std::uint8_t m_nMonth = 1;
  int m_nYear = kFirstYear;
  int m_nMode = kYear;
};

class CMenuDropList : public CMenuComboBase {
 public:
  static constexpr plat::UINT kFirstId = 14100;
  static constexpr plat::UINT kLastId = 14199;
  void AddItem(const std::string& text);
  int GetChosen() const { return m_nChosen; }
  // As a menu choice of item `index` (the box shows it, the dialog is told).
  void Choose(int index);

 protected:
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 private:
  int m_nChosen = 255;
};

class CRecModeDropList : public CMenuComboBase {
 public:
  static constexpr plat::UINT kFirstId = 14300;
  static constexpr plat::UINT kLastId = 14399;
  void AddItem(const std::string& text);
  void DeleteItems();
  int GetChosen() const { return m_nChosen; }
  int GetModeIndex() const { return m_nModeIndex; }
  void SetModeIndex(int index) { m_nModeIndex = index; }
  void Choose(int index);

 protected:
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 private:
  void Take(plat::UINT id);
  int m_nChosen = 255;
  int m_nModeIndex = 0;
};
