#include "app/error_message.h"

#include "app/api/app_host.h"
#include "app/quenday_app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

int RefusedBoxAnswer(unsigned style) {
  if ((style & plat::MB_TYPEMASK) == plat::MB_OK) return -1;
  if (plat::IsButtonOf(style, plat::IDCANCEL)) return plat::IDCANCEL;
  if (plat::IsButtonOf(style, plat::IDNO)) return plat::IDNO;
  return -1;
}

namespace {

// The application the boxes belong to: its main window owns them and they
// play its message-box sound. The boxes are asked for from everywhere in
// the program, by code that holds no host (models, panes, free helpers), so
// this is the one place they find it; null when no application exists.
CAppHost* BoxHost() { return CQuendayApp::Get(); }

// One box at a time (the guard), the focus given back after it.
template <class Text>
int ShowGuarded(const Text& text, unsigned style) {
  if (plat::InstanceLock::IsHeld(kErrorShowingName)) return RefusedBoxAnswer(style);
  plat::InstanceLock guard;
  if (!guard.Acquire(kErrorShowingName)) return RefusedBoxAnswer(style);
  const plat::HWND focus = plat::GetFocus();
  CAppHost* app = BoxHost();
  if (app != nullptr) app->PlayEffectSound(CQuendayApp::kMessageBoxSound, 0, 0);
  const int result = plat::MessageBox(app != nullptr ? app->GetMainWnd() : nullptr, text, plat::AppName(), style);
  guard.Release();
  if (focus != nullptr && plat::IsWindow(focus)) plat::SetFocus(focus);
  return result;
}

}  // namespace

int CStackMarker::ShowErrorMessage(const std::string& text, unsigned style) { return ShowGuarded(text, style); }

int CStackMarker::ShowErrorMessage(const plat::Utf8& text, unsigned style) { return ShowGuarded(text, style); }

int CStackMarker::ShowErrorMessage(int stringId, unsigned style) {
  return ShowGuarded(plat::LoadString(stringId), style);
}

// ================================================================ CErrorMsgDlg

namespace {

plat::DialogTemplate ErrorMsgTemplate(plat::SIZE text) {
  plat::DialogTemplate t;
  t.cx = text.cx + 20;
  t.cy = text.cy + 44;
  t.style = plat::WS_POPUP | plat::WS_CAPTION | plat::WS_SYSMENU | plat::DS_CENTER;
  t.caption = plat::AppName();
  t.controls = {
      {plat::ControlKind::Static, CErrorMsgDlg::kTextId, "Message", 10, 12, text.cx, text.cy, plat::SS_CENTER},
      {plat::ControlKind::Button, static_cast<plat::UINT>(plat::IDOK), "OK", (t.cx - 50) / 2, text.cy + 20, 50, 14,
       plat::BS_DEFPUSHBUTTON | plat::WS_TABSTOP},
  };
  return t;
}

}  // namespace

CErrorMsgDlg::CErrorMsgDlg(plat::Window* parent, plat::SIZE text)
    : plat::Dialog(ErrorMsgTemplate(text), parent), m_pParent(parent) {}

CErrorMsgDlg::~CErrorMsgDlg() {
  if (GetSafeHwnd()) DestroyWindow();
  m_lock.Release();
}

int CErrorMsgDlg::Show(const std::string& text) {
  if (plat::InstanceLock::IsHeld(kError2ShowingName)) return -1;
  if (!m_lock.Acquire(kError2ShowingName)) return -1;
  if (CAppHost* app = BoxHost()) app->PlayEffectSound(CQuendayApp::kMessageBoxSound, 0, 0);
  if (GetSafeHwnd()) DestroyWindow();  // a notice closed earlier: start afresh
  // DestroyWindow released the guard; take it again for the new window.
  if (!m_lock.Held() && !m_lock.Acquire(kError2ShowingName)) return -1;
  if (!Create(m_pParent)) {
    m_lock.Release();
    return -1;
  }
  SetDlgItemText(kTextId, text);
  plat::ShowWindow(this, plat::SW_SHOW);
  return 0;
}

void CErrorMsgDlg::OnOK() {
  m_lock.Release();
  plat::Dialog::OnOK();
}

plat::LRESULT CErrorMsgDlg::WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (msg == plat::WM_DESTROY) m_lock.Release();
  return plat::Dialog::WindowProc(msg, wParam, lParam);
}
