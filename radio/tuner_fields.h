#pragma once
// The small fields of the tuner's preset dialogs.
//
// CFreqDisplay shows the tuner's current frequency; its arrows tune one
// step a press, and the eleventh quick press in a row (less than 500 ms
// apart, counted per direction across every frequency field) or an arrow
// held for a second starts a seek. The seek is ended when the station
// reports come back twice with the frequency the seek started from.
// CPresetNoSpin chooses a target preset 1..maximum with wrap-around and
// tells its parent (0x800B); CPresetNoField shows the current preset and
// steps the tuner's preset; CPresetTextEdit is a plain skinned text field;
// CAreaMenuWnd is a box whose list is a popup menu of areas (0x800A to the
// parent on a choice).
//
// User-interface thread only; the press timing runs on the program's clock.
#include <cstdint>
#include <string>

#include "link/program_messages.h"
#include "platform/ui/menu.h"
#include "skin/skin_combo_box.h"
#include "skin/spin_edit.h"

class CFocusNavigator;
class CSkinButton;
class CTuner;

// What the preset memory dialogs (tuner, web radio) share.
namespace presetdlg {
inline constexpr plat::UINT kMemoryId = 1068;
inline constexpr plat::UINT kMemoryCancelId = 1069;
// The small picture at the dialogs' top-left, and its bitmap.
inline constexpr plat::UINT kPictureId = 0xFFFF;
inline constexpr int kPictureBitmap = 645;
// The pictures of the Memory and Memory Cancel buttons; false for others.
bool MemoryButtonPictures(plat::UINT id, int* up, int* down);
// Tab and Shift+Tab between the focus groups, Up and Down within one;
// false for any other key.
bool MoveFocus(CFocusNavigator& nav, plat::UINT key);
// A drawn button held: pressed until the mouse button is released, then
// released; false when the window went meanwhile.
bool HoldButton(plat::Window* owner, CSkinButton& button);
}  // namespace presetdlg

constexpr plat::UINT WM_TUNER_STATION_CHANGED = appmsg::kStationChanged;
constexpr plat::UINT WM_TUNER_PRESET_NUMBER = appmsg::tuner::kPresetNumber;

class CFreqDisplay : public CSpinEdit {
 public:
  static constexpr std::uint32_t kQuickPressMs = 500;
  static constexpr int kQuickPressesBeforeSeek = 10;
  static constexpr std::uint32_t kHoldSeekMs = 1000;
  enum FastState { kNone = 0, kSeekingUp = 1, kSeekingDown = 2 };

  // regionCode: the main unit's region code (7 until it is known).
  explicit CFreqDisplay(int regionCode = 7);

  void SetTuner(CTuner* tuner) { m_pTuner = tuner; }
  void StepUp() override;
  void StepDown() override;
  void OnArrowPress(plat::POINT pt) override;
  // Shows the current station's frequency and ends a seek that came back
  // to where it started.
  void ShowFrequency();
  // Ends the seek state without telling the tuner.
  void ResetFastState() { m_nFastState = kNone; }
  int GetFastState() const { return m_nFastState; }
  void SetRegionCode(int code) { m_nRegion = code; }

  // The text of a frequency of a band.
  static std::string FormatFrequency(int band, int frequency, int regionCode);
  // Forgets the presses of both directions (the shared counters).
  static void ResetPressCounters();

 private:
  void Press(int direction);
  void StartSeek(int direction);

  CTuner* m_pTuner = nullptr;
  int m_nFastState = kNone;
  int m_nRemembered = 0;
  bool m_bSameOnce = false;
  int m_nRegion;
};

class CPresetNoSpin : public CSpinEdit {
 public:
  void StepUp() override;
  void StepDown() override;
  // v > 0: min(v, maximum); otherwise 1. Nothing shown or posted.
  void SetValue(int v);
  int GetValue() const { return m_nValue; }
  void SetMaximum(int max) { m_nMax = max; }
  int GetMaximum() const { return m_nMax; }
  // Shows the value (or clears the text for v of 255, below 1 or above the
  // maximum) and posts 0x800B (1, 0) to the parent.
  void Announce(int v);
  void Show();

 private:
  int m_nValue = 1;
  int m_nMax = 1;
};

class CPresetNoField : public CSpinEdit {
 public:
  void SetMaximum(int max) { m_nMax = max; }
  void SetTuner(CTuner* tuner) { m_pTuner = tuner; }
  // "%d", or blanks for 255, below 1 or above the maximum.
  void SetValue(int v);
  void StepUp() override;
  void StepDown() override;

 private:
  int m_nMax = 1;
  CTuner* m_pTuner = nullptr;
};

class CPresetTextEdit : public CSkinComboBox {
 public:
  void OpenList(int, int) override {}
  void PaintArrow() override {}
};

class CAreaMenuWnd : public CSkinComboBox {
 public:
  static constexpr plat::UINT kFirstCommand = 15200;
  static constexpr plat::UINT kCommandCount = 100;  // 15200 to 15299
  static constexpr plat::UINT kLastCommand = 15299;
  static constexpr int kNoChoice = 255;

  CAreaMenuWnd();
  plat::Menu& GetMenu() { return m_menu; }
  int GetChoice() const { return m_nChoice; }
  void OpenList(int screenX, int screenY) override;

 protected:
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 private:
  void Choose(int index);
  plat::Menu m_menu;
  int m_nChoice = kNoChoice;
};
