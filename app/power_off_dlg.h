#pragma once
// CPowerOffDlg: the small modal dialog that asks how the program should
// end. With power-off allowed it offers "Turn off power", "Do not turn off
// power" and "Cancel"; without (the plain quit confirmation of the run
// without equipment) it asks "Do you want to quit?" with "End" and
// "Cancel". When the user chooses to turn the power off, the dialog stops
// the running deck operations and sends the power-off command itself
// before it closes; the caller carries out the exit.
//
// While it is open it is the host's current modal dialog (device
// reports reach it, an exit request or the PC remote notice cancels it).
//
// User-interface thread only.
#include "app/skinned_dialog.h"
#include "skin/focus_navigator.h"

class CAppModal;
class CAppObjects;

class CPowerOffDlg : public CSkinnedDialog {
 public:
  static constexpr int kDialogId = 115;
  static constexpr plat::UINT kTurnOffId = 1018;
  static constexpr plat::UINT kKeepOnId = 1020;
  static constexpr plat::UINT kCancelId = 1021;
  static constexpr plat::UINT kTextId = 1091;
  static constexpr int kQuitTextString = 63384;  // "Do you want to quit?"
  static constexpr int kEndString = 63385;       // "End"
  static constexpr const char* kPoweringOffText = "Now doing power off procedure...";

  // powerOff 1: the dialog may turn the stereo off; 0: the quit form. The
  // program's document holds the decks it stops and the main unit it turns
  // off; the frames paint the dialog frame.
  CPowerOffDlg(CAppObjects* objects, CAppModal* modal, CAppFrames* frames, plat::Window* parent, int powerOff);
  ~CPowerOffDlg() override;

  int GetPowerOffFlag() const { return m_nPowerOff; }
  // The power-off steps are running (from the press until the end).
  bool IsPoweringOff() const { return m_bPoweringOff; }
  const CFocusNavigator& GetNavigator() const { return m_navigator; }

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 protected:
  bool OnInitDialog() override;
  void OnCancel() override;
  bool OnCommand(plat::WPARAM wParam, plat::LPARAM lParam) override;
  // A press on the body drags the dialog (shared by the program's small
  // skinned dialogs): the dialog gets a caption press at the pointer.
  void OnLButtonDown(plat::UINT flags, plat::POINT pt) override;

 private:
  void ApplyQuitForm();
  void TurnOffPower();
  void Paint();

  CAppObjects* m_pObjects;
  CAppModal* m_pModal;
  CFocusNavigator m_navigator;
  int m_nPowerOff;
  bool m_bPoweringOff = false;
};

// The destruction step of the dialogs that are the program's current modal
// dialog while they are open: the pointer is cleared.
void ClearModalDialogOnDestroy(CAppModal* modal);
