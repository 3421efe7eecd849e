/*
 * Builds the templates of two notices in code, with their wording taken from the class constants.
 * The constructors pass them to the dialog base, and the button ids become the results the caller
 * tests after DoModal.
 */
#include "app/busy_dialogs.h"

namespace {

plat::DialogTemplate AppBusyTemplate() {
  plat::DialogTemplate t;
  t.cx = 200;
  t.cy = 62;
  t.style = plat::WS_POPUP | plat::WS_BORDER | plat::DS_CENTER;
  t.controls = {
      {plat::ControlKind::Static, 1000, CAppBusyDlg::kText, 10, 12, 180, 18, plat::SS_CENTER},
      {plat::ControlKind::Button, static_cast<plat::UINT>(plat::IDOK), CAppBusyDlg::kButton, 70, 38, 60, 14,
       plat::BS_DEFPUSHBUTTON | plat::WS_TABSTOP},
  };
  return t;
}

plat::DialogTemplate RecordingBusyTemplate() {
  plat::DialogTemplate t;
  t.cx = 210;
  t.cy = 70;
  t.style = plat::WS_POPUP | plat::WS_CAPTION | plat::WS_SYSMENU | plat::DS_CENTER;
  t.caption = CRecordingBusyDlg::kCaption;
  // Continuing the recording is the default button. Starting the program carries IDCANCEL, the one
  // result on which ConnectEquipment stops the MD deck and goes on; with another result it returns
  // 1.
  t.controls = {
      {plat::ControlKind::Static, 1000, CRecordingBusyDlg::kText, 10, 10, 190, 24, plat::SS_LEFT},
      {plat::ControlKind::Button, static_cast<plat::UINT>(plat::IDOK), CRecordingBusyDlg::kContinue, 20, 44, 80, 14,
       plat::BS_DEFPUSHBUTTON | plat::WS_TABSTOP},
      {plat::ControlKind::Button, static_cast<plat::UINT>(plat::IDCANCEL), CRecordingBusyDlg::kStart, 110, 44, 80,
       14, plat::BS_PUSHBUTTON | plat::WS_TABSTOP},
  };
  return t;
}

}  // namespace

CAppBusyDlg::CAppBusyDlg(plat::Window* parent) : plat::Dialog(AppBusyTemplate(), parent) {}

CRecordingBusyDlg::CRecordingBusyDlg(plat::Window* parent) : plat::Dialog(RecordingBusyTemplate(), parent) {}
