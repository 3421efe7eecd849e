/*
 * Asks how to exit and returns the choice as the dialog's result. With m_nPowerOff at 0 it takes
 * the quit form, in which the turn-off button is hidden and the next button moves into its place
 * under a new label. Turning the power off aborts the decks, switches the main unit off and can
 * wait for its reply. That wait pumps messages, so m_bPoweringOff blocks button commands and Esc
 * until it is over. The dialog enters itself in m_pModal on initialisation and takes itself out on
 * WM_DESTROY.
 */
#include "app/power_off_dlg.h"

#include "app/small_dialog.h"
#include "app/api/app_host.h"
#include "app/message_popup.h"
#include "app/quenday_doc.h"
#include "platform/ui/controls.h"
#include "platform/ui/resources.h"
#include "units/cd_deck.h"
#include "units/md_deck.h"
#include "units/system_unit.h"

namespace {

plat::DialogTemplate PowerOffTemplate() {
  plat::DialogTemplate t = ArialTemplate(209, 52, plat::WS_POPUP | plat::DS_CENTER | plat::DS_MODALFRAME);
  using plat::ControlKind;
  const plat::DWORD push = plat::BS_PUSHBUTTON | plat::WS_TABSTOP;
  // ApplyQuitForm repeats the first button's rectangle, 4, 28, 60, 17, so the two must change
  // together.
  t.controls = {
      // Eight dialog units wider than the layout's 52: its label filled the
      // button up to the focus frame.
      {ControlKind::Button, CPowerOffDlg::kTurnOffId, "Turn off power", 4, 28, 60, 17, push},
      {ControlKind::Button, CPowerOffDlg::kKeepOnId, "Do not turn off power", 68, 28, 72, 17, push},
      {ControlKind::Button, CPowerOffDlg::kCancelId, "Cancel", 152, 28, 52, 17, push},
      {ControlKind::Static, CPowerOffDlg::kTextId, "Exit by the following method", 38, 7, 135, 8, plat::SS_CENTER},
  };
  return t;
}

}  // namespace

void ClearModalDialogOnDestroy(CAppModal* modal) {
  if (modal != nullptr) modal->SetModalDialog(nullptr);
}

CPowerOffDlg::CPowerOffDlg(CAppObjects* objects, CAppModal* modal, CAppFrames* frames, plat::Window* parent,
                           int powerOff)
    : CSkinnedDialog(frames, PowerOffTemplate(), parent), m_pObjects(objects), m_pModal(modal), m_nPowerOff(powerOff) {
  SetFocusNavigator(&m_navigator);
  SetSysCloseIgnored(true);
  SetDragByBody(true);
}

// Destroying the window here lets WM_DESTROY still reach this class's WindowProc, which clears the
// pointer in m_pModal. In the base destructor this override would no longer be called and the
// pointer would be left dangling.
CPowerOffDlg::~CPowerOffDlg() {
  if (GetSafeHwnd()) DestroyWindow();
}

bool CPowerOffDlg::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  if (auto* text = dynamic_cast<plat::Static*>(GetDlgItem(kTextId)))
    text->SetColors(plat::RGB(0, 0, 0), plat::CLR_INVALID);
  CQuendayDoc* doc = DocumentOf(m_pObjects);
  if (doc != nullptr) {
    // A deck that is not there counts as not busy. One busy deck is enough to disable turning off,
    // while the other two buttons stay usable.
    const bool cdBusy = doc->GetCdChanger() != nullptr && doc->GetCdChanger()->IsBusy();
    const bool mdBusy = doc->GetMdA() != nullptr && doc->GetMdA()->IsBusy();
    if (cdBusy || mdBusy) plat::EnableWindow(GetDlgItem(kTurnOffId), false);
  }
  m_navigator.SetOwner(this);
  // The quit form is in place before the focus goes to the first button,
  // so that the focus never starts on the hidden one.
  if (m_nPowerOff == 0) ApplyQuitForm();
  if (m_pModal != nullptr) m_pModal->SetModalDialog(this);
  return true;
}

// Runs at initialisation and again on each paint in the quit form. Texts and position are
// therefore compared first and set only when they differ, so a paint that finds the form in place
// does not set them again.
void CPowerOffDlg::ApplyQuitForm() {
  plat::HWND turnOff = GetDlgItem(kTurnOffId);
  plat::ShowWindow(turnOff, plat::SW_HIDE);
  plat::EnableWindow(turnOff, false);
  const std::string quit = plat::LoadString(kQuitTextString);
  if (GetDlgItemText(kTextId) != quit) SetDlgItemText(kTextId, quit);
  // "End" takes the place of "Turn off power".
  plat::HWND keepOn = GetDlgItem(kKeepOnId);
  // The target is in dialog units and is mapped to client pixels. GetWindowRect gives screen
  // coordinates, so the button's corner is converted before the two are compared. Only the
  // position changes; the button keeps its own width of 72 units.
  const plat::RECT was = MapDialogRect(4, 28, 60, 17);
  plat::RECT rc;
  plat::GetWindowRect(keepOn, &rc);
  plat::POINT at{rc.left, rc.top};
  plat::ScreenToClient(this, &at);
  if (at.x != was.left || at.y != was.top)
    plat::SetWindowPos(keepOn, nullptr, was.left, was.top, 0, 0,
                       plat::SWP_NOSIZE | plat::SWP_NOZORDER | plat::SWP_NOACTIVATE);
  const std::string end = plat::LoadString(kEndString);
  if (plat::GetWindowText(keepOn) != end) plat::SetWindowText(keepOn, end);
}

void CPowerOffDlg::Paint() {
  if (m_nPowerOff == 0) ApplyQuitForm();
  plat::PaintDc dc(this);
  m_navigator.DrawIndicator(dc, true);
}

void CPowerOffDlg::TurnOffPower() {
  // Set before anything below can pump messages, so that a click or Esc arriving meanwhile cannot
  // end the dialog early.
  m_bPoweringOff = true;
  for (plat::UINT id : {kTurnOffId, kKeepOnId, kCancelId}) plat::EnableWindow(GetDlgItem(id), false);
  SetDlgItemText(kTextId, kPoweringOffText);
  // Paints the new text at once, before the calls to the units begin.
  plat::UpdateWindow(GetDlgItem(kTextId));
  CQuendayDoc* doc = DocumentOf(m_pObjects);
  if (doc != nullptr) {
    // The decks that exist are asked to abort before the main unit is told to power off. The reply
    // is waited for only when there is an MD deck MD-A.
    if (CCdDeck* cd = doc->GetCdChanger()) cd->RequestAbort();
    if (CMdDeck* md = doc->GetMdA()) md->RequestAbort();
    if (CDiscDeck* hd = doc->GetHdUnit()) hd->RequestAbort();
    if (CSystemUnit* unit = doc->GetMainUnit()) {
      unit->PowerOff();
      // The wait pumps messages: the dialog stays painted, its buttons off.
      if (doc->GetMdA() != nullptr) unit->WaitPowerOffReply();
    }
  }
  m_bPoweringOff = false;
  // Gives IDOK even when there was no document or main unit to switch off. The caller gets the
  // same result from the button that leaves the power on.
  EndDialog(plat::IDOK);
}

bool CPowerOffDlg::OnCommand(plat::WPARAM wParam, plat::LPARAM /*lParam*/) {
  // The high word is the notification and the low word the button's id. The flag also turns away a
  // click that was queued before the buttons were disabled.
  if (plat::HIWORD(wParam) != plat::BN_CLICKED || m_bPoweringOff) return false;
  switch (plat::LOWORD(wParam)) {
    case kTurnOffId:
      TurnOffPower();
      return true;
    case kKeepOnId:
      EndDialog(plat::IDOK);
      return true;
    case kCancelId:
      EndDialog(plat::IDCANCEL);
      return true;
    default:
      return false;
  }
}

void CPowerOffDlg::OnCancel() {
  // Esc while the power goes off: the Cancel button is off as well.
  if (m_bPoweringOff) return;
  plat::Dialog::OnCancel();
}

void CPowerOffDlg::OnLButtonDown(plat::UINT flags, plat::POINT pt) { plat::Dialog::OnLButtonDown(flags, pt); }

plat::LRESULT CPowerOffDlg::WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (msg) {
    case plat::WM_PAINT:
      Paint();
      // The base class does not get WM_PAINT, as Paint has already done the painting.
      return 0;
    case plat::WM_DESTROY: {
      // Clears the entry only while it still names this dialog, so another dialog entered since
      // then stays registered.
      if (m_pModal != nullptr && m_pModal->ModalDialog() == this) ClearModalDialogOnDestroy(m_pModal);
      break;
    }
    default:
      break;
  }
  return CSkinnedDialog::WindowProc(msg, wParam, lParam);
}
