#pragma once
// The timer window's modal dialogs: one timer program (play 109, record
// 110), and the stereo's clock (weekday and time 111, date and time 112).
// The program dialogs build a program from their fields and lists and send
// it through the timer window (0xD4); the clock dialogs send the clock
// (0x63). While open each is the application's modal dialog (device
// reports reach it); a change of the main unit's function ends the
// program dialogs and the date dialog.
//
// User-interface thread only.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/skinned_dialog.h"
#include "skin/focus_navigator.h"
#include "skin/menu_combo.h"
#include "timer/program_form.h"
#include "timer/timer_fields.h"

class CAppModal;
class CAppObjects;
class CTimerWin;

// What the two program dialogs share; the record dialog adds its lists and
// weekday fields.
class CTimerProgramDlg : public CSkinnedDialog, public CFocusNavigator {
 public:
  static constexpr plat::UINT kCancelId = 2;
  static constexpr int kColonBitmap = 2310;
  bool ButtonPictures(plat::UINT id, int* up, int* down) const override;
  // Time fields in order: start hour, minute, AM/PM, end hour, minute, AM/PM.
  static constexpr int kStartHour = 0, kStartMinute = 1, kStartAmPm = 2, kEndHour = 3, kEndMinute = 4, kEndAmPm = 5;

  ~CTimerProgramDlg() override;
  void SetProgram(int number) { m_nProgram = number; }
  int GetProgram() const { return m_nProgram; }
  bool HasAmPm() const { return m_bAmPm; }
  bool IsEndEdited() const { return m_bEndEdited != 0; }
  CTimeEdit& TimeField(int i) { return *m_time[static_cast<std::size_t>(i)]; }
  CMenuButton& SourceList() { return m_source; }
  const std::vector<timer::SourceItem>& SourceChoices() const { return m_items; }
  // Picks a source item as the menu would.
  void ChooseSource(int index);
  // "Memory": the message shown (the dialog stays open), or 0 once sent.
  int Store();
  // The message the last Store showed (0 none).
  int LastMessage() const { return m_nLastMessage; }
  plat::UINT MemoryId() const { return m_nMemoryId; }

  void RegisterItems() override;
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
  bool PreTranslateMessage(plat::MSG* msg) override;

 protected:
  // objects: the program's document and link; modal: the modal-dialog slot
  // it takes while open; frames paint its frame (each null: none).
  CTimerProgramDlg(CAppObjects* objects, CAppModal* modal, CAppFrames* frames, CTimerWin* win, bool record);
  bool OnInitDialog() override;
  bool OnCommand(plat::WPARAM wParam, plat::LPARAM lParam) override;
  void PaintBackground(plat::Dc& dc) override;
  // The record dialog's own parts.
  virtual void CreateExtraControls() {}
  virtual void FillForm(timer::ProgramForm& /*form*/) {}
  virtual void OnTimeStepped(int kind);
  virtual void PaintExtra(plat::Dc& /*dc*/) {}
  std::string SourceTextForBuild() const;
  void Place(CSpinEdit& field, int left, int top, int right, int bottom);

  CAppObjects* m_pObjects;
  CAppModal* m_pModal;
  CAppFrames* m_pFrames;
  CTimerWin* m_pWin;
  bool m_bRecord;
  plat::UINT m_nMemoryId;
  int m_nProgram = 1;
  bool m_bStored = false;
  bool m_bAmPm = false;
  int m_bEndEdited = 0;
  StoredTimerProgram m_stored;
  CTimerProgram m_starting;
  CClockSetting m_startClock, m_endClock;
  std::array<std::unique_ptr<CTimeEdit>, 6> m_time;
  CMenuButton m_source;
  timer::SourceOffer m_offer;
  std::vector<timer::SourceItem> m_items;
  std::string m_openSourceText;  // the stored program's source as the dialog opened it
  int m_nOpenSourceChoice = -1;
  plat::Bitmap m_bmColon;
  plat::Font m_font;
  int m_nLastMessage = 0;
  int m_nTunerBand = 0;

 private:
  void Close(int code);
  void TakeOffer();
};

class CTimerPlayDlg : public CTimerProgramDlg {
 public:
  static constexpr int kDialogId = 109;
  static constexpr plat::UINT kMemoryId = 1043;
  CTimerPlayDlg(CAppObjects* objects, CAppModal* modal, CAppFrames* frames, CTimerWin* win);
};

class CTimerRecDlg : public CTimerProgramDlg {
 public:
  static constexpr int kDialogId = 110;
  static constexpr plat::UINT kMemoryId = 1044;
  CTimerRecDlg(CAppObjects* objects, CAppModal* modal, CAppFrames* frames, CTimerWin* win);

  CPopupMenuCombo& ModeList() { return m_mode; }
  CMenuDropList& RecordList() { return m_record; }
  CRecModeDropList& RecModeList() { return m_recMode; }
  CWeekdaySpin& StartWeekday() { return m_startDay; }
  CWeekdaySpin& EndWeekday() { return m_endDay; }
  void ChooseMode(int index);

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
  void RegisterItems() override;

 protected:
  void CreateExtraControls() override;
  void FillForm(timer::ProgramForm& form) override;
  void OnTimeStepped(int kind) override;
  void PaintExtra(plat::Dc& dc) override;

 private:
  void OnModeChosen(int index);
  void RebuildRecModes();
  CPopupMenuCombo m_mode;
  CMenuDropList m_record;
  CRecModeDropList m_recMode;
  CWeekdaySpin m_startDay{CTimeEdit::kStartGroup};
  CWeekdaySpin m_endDay{CTimeEdit::kEndGroup};
  std::string m_openRecordText;  // the stored program's record text
};

// What the two clock dialogs share: the clock record from the timer
// window, "OK" (Store) and "Cancel", the keyboard, the modal-dialog slot.
class CClockDialog : public CSkinnedDialog, public CFocusNavigator {
 public:
  static constexpr plat::UINT kCancelId = 1070;
  bool ButtonPictures(plat::UINT id, int* up, int* down) const override;

  ~CClockDialog() override;
  // "OK": true when the clock was sent (the dialog ends).
  virtual bool Store() = 0;
  const CClockSetting& Record() const { return m_clock; }

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
  bool PreTranslateMessage(plat::MSG* msg) override;

 protected:
  // objects: the program's document (MD-A's notice); modal: the
  // modal-dialog slot it takes while open; frames paint its frame (each
  // null: none).
  CClockDialog(CAppObjects* objects, CAppModal* modal, CAppFrames* frames, plat::DialogTemplate t, CTimerWin* win,
               plat::UINT okId, bool notifyMd);
  bool OnCommand(plat::WPARAM wParam, plat::LPARAM lParam) override;
  // Enter on an item other than "OK" and "Cancel".
  virtual void OnEnterItem(int /*item*/) {}
  // The modal-dialog slot (and MD-A's notice) and the clock record.
  void Open();

  CAppObjects* m_pObjects;
  CAppModal* m_pModal;
  CAppFrames* m_pFrames;
  CTimerWin* m_pWin;
  CClockSetting m_clock;

 private:
  plat::UINT m_nOkId;
  bool m_bNotifyMd;
};

// The clock of a unit with a weekday (111).
class CClockSetDlg : public CClockDialog {
 public:
  static constexpr int kDialogId = 111;
  static constexpr plat::UINT kGetPcTimeId = 1059;
  static constexpr plat::UINT kOkId = 1058;
  static constexpr int kIdsGetPcTime = 63399;  // "Get PC TIME"
  // The "Get PC TIME" button's picture in the shared skin atlas (normal row,
  // the pressed row below it) and where its label stands in the button.
  static constexpr plat::RECT kGetPcTimeCell{2966, 0, 3116, 26};
  static constexpr plat::POINT kGetPcTimeLabel{35, 7};

  CClockSetDlg(CAppObjects* objects, CAppModal* modal, CAppFrames* frames, CTimerWin* win);
  CWeekdaySpin& Weekday() { return m_weekday; }
  CTimeEdit& Hour() { return m_hour; }
  CTimeEdit& Minute() { return m_minute; }
  CTimeEdit* AmPm() { return m_pAmPm.get(); }
  // The weekday, hour and minute of the platform clock into the fields.
  void TakePcTime();
  bool Store() override;

  void RegisterItems() override;
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 protected:
  bool OnInitDialog() override;
  bool OnCommand(plat::WPARAM wParam, plat::LPARAM lParam) override;
  void OnEnterItem(int item) override;
  void PaintBackground(plat::Dc& dc) override;

 private:
  void ShowAll();
  // The "Get PC TIME" button: its picture and label, pressed or not.
  void DrawGetPcTime(plat::Dc& dc, const plat::RECT& rc, bool pressed);
  CWeekdaySpin m_weekday;
  CTimeEdit m_hour{CTimeEdit::kHour};
  CTimeEdit m_minute{CTimeEdit::kMinute};
  std::unique_ptr<CTimeEdit> m_pAmPm;
  plat::Bitmap m_bmColon;
  plat::Font m_labelFont;
};

// The clock of a unit with a date (112).
class CDateTimeSetDlg : public CClockDialog {
 public:
  static constexpr int kDialogId = 112;
  static constexpr plat::UINT kOkId = 1057;

  CDateTimeSetDlg(CAppObjects* objects, CAppModal* modal, CAppFrames* frames, CTimerWin* win);
  CDateSpinField& Year() { return m_year; }
  CDateSpinField& Month() { return m_month; }
  CDateSpinField& Day() { return m_day; }
  CTimeEdit& Time() { return m_time; }
  // The day corrected for the year and month shown.
  void CorrectDay();
  bool Store() override;

  void RegisterItems() override;
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 protected:
  bool OnInitDialog() override;
  // The skin frame and the four fields' labels.
  void PaintBackground(plat::Dc& dc) override;

 private:
  CDateSpinField m_year, m_month, m_day;
  CTimeEdit m_time{CTimeEdit::kHourMinute};
};

namespace timer {
// A full leap-year rule (400, 4 and not 100).
bool IsLeapYear(int year);
// The day for a year and month: 29 February only in a leap year, at most 30
// in the 30-day months.
int CorrectedDay(int year, int month, int day);
}  // namespace timer
