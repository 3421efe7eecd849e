/*
 * Runs the shared frame of a preset memory dialog and leaves what its buttons, keys and tuner
 * messages do to the derived class. Messages enter through PreTranslateMessage, OnCommand and
 * WindowProc, which pass them to virtual methods. What NotifyMdOpen and BecomeModal set up on
 * opening is taken back when the window is destroyed.
 */
#include "radio/preset_memory_dlg.h"

#include "app/api/app_host.h"
#include "app/error_message.h"
#include "link/program_messages.h"
#include "platform/ui/resources.h"
#include "radio/tuner_fields.h"
#include "units/unit_document.h"
#include "units/update_hint.h"

namespace {
constexpr plat::WPARAM kFunctionChangeReport = 0xC870;

// The picture control's size here is only a start, as ShowPicture fits it to its bitmap.
plat::DialogTemplate PresetTemplate() {
  plat::DialogTemplate t;
  t.cx = 200;
  t.cy = 167;
  t.style = plat::WS_POPUP | plat::DS_CENTERMOUSE;
  using plat::ControlKind;
  // Owner-drawn buttons do not paint themselves; their pictures come from ButtonPictures.
  const plat::DWORD owner = plat::BS_OWNERDRAW;
  t.controls = {
      {ControlKind::Button, presetdlg::kMemoryId, "Memory", 103, 146, 30, 14, owner},
      {ControlKind::Button, presetdlg::kMemoryCancelId, "Memory Cancel", 151, 146, 30, 14, owner},
      {ControlKind::Static, presetdlg::kPictureId, "", 11, 10, 19, 11, plat::SS_BITMAP},
  };
  return t;
}
}  // namespace

CPresetMemoryDlg::CPresetMemoryDlg(CAppModal* modal, CAppFrames* frames, plat::HWND parent)
    : CSkinnedDialog(frames, PresetTemplate(), parent), m_pModal(modal) {}

void CPresetMemoryDlg::NotifyMdOpen() {
  if (CUnitDocument* doc = Document()) doc->NotifyMdDialog(1);
}

void CPresetMemoryDlg::ShowPicture() {
  auto* picture = dynamic_cast<plat::Static*>(GetDlgItem(presetdlg::kPictureId));
  if (picture == nullptr) return;
  const plat::Bitmap bitmap = plat::LoadBitmap(presetdlg::kPictureBitmap);
  picture->SetBitmap(bitmap);
  // The zero position is ignored because of SWP_NOMOVE. Without a bitmap the control keeps the
  // template's size.
  if (!bitmap.IsNull())
    plat::SetWindowPos(picture, nullptr, 0, 0, bitmap.Width(), bitmap.Height(),
                       plat::SWP_NOMOVE | plat::SWP_NOZORDER | plat::SWP_NOACTIVATE);
}

void CPresetMemoryDlg::CommitTitleEdits() {
  if (CUnitDocument* doc = Document()) doc->Broadcast(CUpdateHint(hint::kCategoryAll, HintCode::kEndEdits));
}

void CPresetMemoryDlg::BecomeModal() {
  // The registration must not outlive the window, so WM_DESTROY withdraws it.
  if (CAppModal* app = m_pModal) app->SetModalDialog(this);
}

bool CPresetMemoryDlg::QuestionCanShow() { return !plat::InstanceLock::IsHeld(kErrorShowingName); }

void CPresetMemoryDlg::DrawLabel(plat::Dc& dc, plat::RECT box, const std::string& text) {
  // DT_NOPREFIX draws an ampersand in a name as it is, not as an underline.
  dc.DrawText(text, &box, plat::DT_LEFT | plat::DT_TOP | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
}

bool CPresetMemoryDlg::ButtonPictures(plat::UINT id, int* up, int* down) const {
  return presetdlg::MemoryButtonPictures(id, up, down);
}

bool CPresetMemoryDlg::PreTranslateMessage(plat::MSG* msg) {
  // Keys come here before the base class, whose dialog handling could use them up. A key HandleKey
  // refuses still gets there.
  if (msg->message == plat::WM_KEYDOWN && HandleKey(static_cast<plat::UINT>(msg->wParam))) return true;
  return CSkinnedDialog::PreTranslateMessage(msg);
}

bool CPresetMemoryDlg::OnCommand(plat::WPARAM wParam, plat::LPARAM lParam) {
  const plat::UINT id = plat::LOWORD(wParam);
  if (id == presetdlg::kMemoryId) {
    OnMemory();
    return true;
  }
  if (id == presetdlg::kMemoryCancelId) {
    OnMemoryCancel();
    return true;
  }
  // The derived class is asked first, and the base sees only what it leaves.
  return OnOtherCommand(id) || CSkinnedDialog::OnCommand(wParam, lParam);
}

plat::LRESULT CPresetMemoryDlg::WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (msg) {
    case plat::WM_PAINT:
      // The base does not see this message, so Paint has to do all the drawing.
      Paint();
      return 0;
    case WM_TUNER_STATION_CHANGED:
      OnStationChanged();
      return 0;
    case WM_TUNER_PRESET_NUMBER:
      OnPresetNumber(wParam);
      return 0;
    case appmsg::kDialogReport:
      // Reports of other kinds, and those the dialog does not agree to, are dropped here.
      if (wParam == kFunctionChangeReport && EndsOnFunctionChange(lParam)) EndDialog(plat::IDCANCEL);
      return 0;
    case plat::WM_DESTROY: {
      CAppModal* app = m_pModal;
      // Cleared only while this dialog is still the registered one, so another that has taken its
      // place stays registered.
      if (app != nullptr && app->ModalDialog() == this) app->SetModalDialog(nullptr);
      OnClosing();
      if (CUnitDocument* doc = Document()) doc->NotifyMdDialog(0);
      // Leaves the switch so that the base class also handles the destruction.
      break;
    }
    default:
      break;
  }
  return CSkinnedDialog::WindowProc(msg, wParam, lParam);
}
