#pragma once
// The timer window ("Timer Window"): the stereo's clock line, the
// timer-play and timer-record lists (two views), a close box and the
// timer-set button. It owns the PC's copies of the timer unit's state, its
// programs and its clock, talks to the unit (0xC2) through its own command
// object, takes the unit's reports from the main frame's router and keeps
// its rectangle in the profile ("Timer").
//
// The application creates it hidden on first use and keeps it; hiding it
// does not destroy it. The object deletes itself with its window.
//
// User-interface thread only.
#include <array>
#include <cstdint>
#include <memory>

#include "app/api/frames.h"
#include "link/device_command.h"
#include "platform/ui/gdi.h"
#include "platform/ui/tooltip.h"
#include "platform/ui/window.h"
#include "skin/focus_navigator.h"
#include "skin/skin_button.h"
#include "timer/timer_records.h"
#include "timer/timer_texts.h"
#include "units/update_hint.h"

class CAppFrames;
class CAppModal;
class CAppObjects;
class CCommDriver;
class CTimerPlayView;
class CTimerRecView;
class CPartRegistry;
class CSystemUnit;

class CTimerWin : public plat::Window, public CTimerWinApi, public CFocusNavigator {
 public:
  // The hint that tells the views of state and program reports.
  static constexpr int kHintCategory = hint::kCategoryTimer;
  static constexpr HintCode kHintCode = HintCode::kTimerChanged;
  static constexpr std::intptr_t kHintNumber = 0x8000;
  static constexpr plat::UINT kViewId = 0xE900;
  static constexpr int kIdsCloseTip = 61272;       // "Close button(Alt+F4)"
  static constexpr int kIdsSetTip = 63266;         // "TIMER SET button"
  static constexpr int kIdsTimerRunning = 61245;   // "Cannot set during timer operation."
  static constexpr unsigned kKeyGateMs = 500;
  static constexpr plat::POINT kClockAt{91, 27};
  static constexpr plat::POINT kSetButtonAt{220, 15};
  // The report-filter lists installed for the timer's two address bytes.
  static constexpr std::array<std::uint8_t, 8> kFilterC2 = {0xC0, 0x62, 0xE0, 0xE4, 0xBF, 0xE1, 0xE2, 0xF1};
  static constexpr std::array<std::uint8_t, 10> kFilterCA = {0xE0, 0x0F, 0x00, 0x01, 0xC0,
                                                             0xC1, 0xE1, 0xE2, 0xE3, 0xF1};

  // objects: the program's document and link; frames: the other frame
  // windows and the skinned frame; modal: the modal-dialog slot its set
  // dialogs take (each null: none, as with no equipment and no document).
  CTimerWin(CAppObjects* objects, CAppModal* modal, CAppFrames* frames);
  ~CTimerWin() override;

  // CAppFrameApi / CTimerWinApi.
  plat::Window* GetFrameWindow() override { return this; }
  void CreateViews() override;
  int ReadTimerStatus() override;
  void GetClockRecord(TimerClockRecord* out) const override;
  bool OnDeviceEvent(unsigned code, std::uint32_t param) override;
  void ReadUnitAgain() override;

  // The clock into the caller's record (bit 7 of its flags kept).
  void GetClockSetting(CClockSetting* out) const;
  int SetClock(const CClockSetting& clock);
  int SendProgram(const CTimerProgram& program);
  int SendOnOff(int onBits);
  int ReadTimerState();
  // 0xD3 for every stored program (1 to 8 in order).
  void ReadStoredPrograms();
  // One bit-reversed state byte: 0 on bits, 1 stored bits, 2 running byte.
  std::uint8_t GetStateBits(int index) const;
  std::uint8_t GetOnBits() const { return m_state.onBits; }
  std::uint8_t GetStoredBits() const { return m_state.storedBits; }
  const TimerState& GetState() const { return m_state; }
  bool GetStoredProgram(int number, StoredTimerProgram* out) const;
  void GetCapabilities(std::uint8_t out[5]) const;
  const TimerUnitInfo& GetUnitInfo() const { return m_info; }
  const CClockSetting& GetClock() const { return m_clock; }
  timer::TextContext GetTextContext() const;
  // Opens the program dialog of the selected program; nothing while a
  // program runs, a dialog is open or a view is missing.
  void OpenSetDialog();
  // Reads the state and refuses with 61245 while a program runs; true when
  // a dialog may open.
  bool CheckNotRunning();
  bool IsSetDialogOpen() const { return m_bSetDialogOpen != 0; }
  // The program the last OpenSetDialog was for (0 none yet).
  int GetDialogProgram() const { return m_nDialogProgram; }
  // Tells every view with the (8, 255) hint.
  void TellViews();

  CTimerPlayView* GetPlayView() const { return m_pPlayView; }
  CTimerRecView* GetRecView() const { return m_pRecView; }
  CSkinButton& GetCloseBox() { return m_btnClose; }
  CSkinButton& GetSetButton() { return m_btnSet; }
  const plat::ToolTip& GetToolTip() const { return m_toolTip; }
  // How many times the clock line was drawn (tests see which reports redraw).
  int GetClockDrawCount() const { return m_nClockDraws; }
  // The number of programs the window was sized for.
  int PlayCount() const { return m_info.playCount; }
  int RecordCount() const { return m_info.recordCount; }
  // The window rectangle loaded before creation.
  const timer::WindowRect& GetLoadedRect() const { return m_rect; }

  // Whether a move or resize to cx x cy is refused (the window would cover
  // the work area, or be 1-30 pixels high).
  static bool RefusesSize(int cx, int cy, const plat::RECT& workArea);

  // CFocusNavigator: r + 3 items (close box, play list, record rows, set
  // button).
  void RegisterItems() override;
  int SetButtonItem() const { return RecordCount() + 2; }
  int FirstRecordItem() const { return 2; }

  bool PreCreateWindow(plat::CreateStruct& cs) override;
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
  bool PreTranslateMessage(plat::MSG* msg) override;
  void PostNcDestroy() override;

 private:
  int OnCreate();
  void OnShow();
  void Paint(plat::Dc& dc);
  void DrawClock(plat::Dc& dc);
  void RedrawClock();
  void OnLButtonDown(plat::POINT pt);
  // Shows a button pressed while the left button is held.
  void HoldPress(CSkinButton& button);
  bool OnKeyDown(int vk, unsigned flags);
  void ActivateNext();
  void LoadWindowRect();
  void SaveWindowRect();
  void TakeProgram(const StoredTimerProgram& program);
  void SimulateClick(plat::HWND target, int x, int y);
  void ClickRecordRow(int row, int x);
  plat::RECT RecordRowRect(int row) const;
  plat::RECT PlayListRect() const;

  std::unique_ptr<CDeviceCommand> m_pCommand;
  TimerUnitInfo m_info;
  TimerState m_state;
  std::array<std::uint8_t, 3> m_reversed{};
  std::array<StoredTimerProgram, timer::kRecordSlots> m_record{};
  std::array<StoredTimerProgram, timer::kPlaySlots> m_play{};
  CTimerRecView* m_pRecView = nullptr;
  CTimerPlayView* m_pPlayView = nullptr;
  int m_bSetDialogOpen = 0;
  int m_nDialogProgram = 0;
  CClockSetting m_clock;
  CSkinButton m_btnClose;
  CSkinButton m_btnSet;
  plat::Font m_font12;
  plat::Font m_font13;
  plat::Bitmap m_bmTitle;
  plat::Bitmap m_bmPlayCaption;
  plat::Bitmap m_bmRecCaption;
  timer::WindowRect m_rect;
  plat::ToolTip m_toolTip;
  CAppObjects* m_pObjects;
  CAppModal* m_pModal;
  CAppFrames* m_pFrames;
  CSystemUnit* m_pMainUnit = nullptr;
  SourceCapabilities m_caps;
  std::uint32_t m_dwLastKey = 0;
  bool m_bKeyAccepted = false;
  int m_nClockDraws = 0;
};

// The main bar's clock command: the date dialog (withDate) or the weekday
// dialog over the timer window's clock, the window created when missing.
int RunClockDialog(CAppObjects* objects, CAppModal* modal, CAppFrames* frames, bool withDate, plat::Window* parent);

void RegisterTimerParts(CPartRegistry& registry);
