/*
 * Runs two small dialogs around the CDDB manager: a question that clears the cache, and the proxy
 * login with its save choice. Both get the manager through CCddbSmallDialog, given directly or
 * found through the document, and allow for there being none. m_focus holds the framed item as an
 * index; SmallDialogKey moves it on Tab and passes Enter and Space to the dialog, which turns the
 * index into an action. The login loads its fields from the manager on opening and hands them back
 * in OnOK.
 */
#include "cdinfo/cddb_small_dlgs.h"

#include <memory>

#include "app/api/app_host.h"
#include "app/power_off_dlg.h"
#include "app/api/app_names.h"
#include "app/quenday_doc.h"
#include "cdinfo/cddb_manager.h"
#include "platform/core/profile.h"
#include "platform/ui/controls.h"
#include "platform/ui/resources.h"

namespace {

constexpr int kBoxLeft = 90;  // right of the longest label

// Null without a document, or when its manager is of another type; the dialogs test m_pManager
// before they use it.
CCddbManagerWnd* DocumentManager(const CAppObjects* objects) {
  CQuendayDoc* doc = DocumentOf(objects);
  return doc != nullptr ? dynamic_cast<CCddbManagerWnd*>(doc->GetCddbManager()) : nullptr;
}

// Tab, Shift+Tab, Enter and Space of a small dialog; true when taken.
template <class Act>
bool SmallDialogKey(const plat::MSG& msg, CSmallDialogFocus& focus, Act act) {
  // For Enter and Space act decides whether the key is used up: on false the caller hands it on to
  // the base class, which is how a space reaches an edit box.
  if (msg.message != plat::WM_KEYDOWN) return false;
  switch (static_cast<int>(msg.wParam)) {
    case plat::VK_TAB:
      focus.Move(plat::IsKeyDown(plat::VK_SHIFT));
      return true;
    case plat::VK_RETURN:
    case plat::VK_SPACE:
      return act(static_cast<int>(msg.wParam));
    default:
      return false;
  }
}

}  // namespace

// ------------------------------------------------------------ shared part

CCddbSmallDialog::CCddbSmallDialog(CAppObjects* objects, CAppFrames* frames, plat::DialogTemplate t,
                                   plat::Window* parent, CCddbManagerWnd* manager)
    : CSmallDialog(frames, std::move(t), parent),
      m_pManager(manager != nullptr ? manager : DocumentManager(objects)) {}

// ---------------------------------------------------------- cache question

CCddbConfirmDlg::CCddbConfirmDlg(CAppObjects* objects, CAppFrames* frames, plat::Window* parent,
                                 CCddbManagerWnd* manager)
    : CCddbSmallDialog(objects, frames, OkCancelTemplate(140, 62, 30, 80, 42), parent, manager) {}

bool CCddbConfirmDlg::OnInitDialog() {
  // Room for the question at (35, 50) and the buttons below it.
  OpenWith(14, 320, 124);
  // Index 0 is OK, where the frame starts, and PreTranslateMessage counts on this order. The
  // keyboard focus goes to the window itself, so Tab has only the frame to move.
  m_focus.Set(this, {FocusRectOf(*this, plat::IDOK), FocusRectOf(*this, plat::IDCANCEL)}, 0);
  plat::SetFocus(GetSafeHwnd());
  return false;
}

void CCddbConfirmDlg::OnOK() {
  // Without a manager there is nothing to clear, and the dialog still ends with IDOK.
  if (m_pManager != nullptr) m_pManager->ClearCache();
  EndDialog(plat::IDOK);
}

void CCddbConfirmDlg::PaintBackground(plat::Dc& dc) {
  CSkinnedDialog::PaintBackground(dc);
  DrawTitlePicture(dc, kTitleBitmap);
  plat::Font old = SelectLabelFont(dc);
  dc.TextOut(35, 50, plat::LoadString(kMessageString));
  dc.SelectFont(old);
  m_focus.Navigator().DrawFocus(dc);
}

bool CCddbConfirmDlg::PreTranslateMessage(plat::MSG* msg) {
  if (SmallDialogKey(*msg, m_focus, [this](int) {
        if (m_focus.Current() == 0) OnOK();
        else OnCancel();
        return true;
      }))
    return true;
  return CSkinnedDialog::PreTranslateMessage(msg);
}

// ------------------------------------------------------------ proxy login

CProxyPasswordDlg::CProxyPasswordDlg(CAppObjects* objects, CAppFrames* frames, plat::Window* parent,
                                     CCddbManagerWnd* manager)
    : CCddbSmallDialog(objects, frames, OkCancelTemplate(171, 82, 103, 135, 61), parent, manager) {}

bool CProxyPasswordDlg::OnInitDialog() {
  // Room for the boxes' right edge at 310 and the buttons below the check box.
  OpenWith(13, 326, 172);
  // The fields are read first, as the boxes are created with their text.
  if (m_pManager != nullptr) {
    m_strUsername = m_pManager->GetProxyUsername();
    m_strPassword = m_pManager->GetProxyPassword();
  }
  auto makeBox = [this](plat::UINT id, int top, bool password, const std::string& text) {
    auto box = std::make_unique<plat::Edit>();
    box->Create(plat::WS_VISIBLE | plat::ES_AUTOHSCROLL | plat::WS_TABSTOP | (password ? plat::ES_PASSWORD : 0),
                plat::RECT{kBoxLeft, top, 310, top + 25}, GetSafeHwnd(), id);
    box->SetFont(m_font, false);
    box->SetColors(cdinfobox::kText, cdinfobox::kFace);
    box->SetText(text);
    plat::Edit* raw = box.get();
    Adopt(std::move(box));
    return raw;
  };
  m_pUser = makeBox(kUserId, 55, false, m_strUsername);
  m_pPassword = makeBox(kPasswordId, 85, true, m_strPassword);
  const int stored = plat::GetProfileInt(appsec::kOption, "CDDBPwdSaveStatus", 0);
  m_nSave = stored == 1 ? 1 : 0;
  // The glyph mask ends before this cell, so the cell is copied whole, as
  // the option dialog's choices that share it are.
  CSkinButton::LoadSharedBitmaps();
  m_check.Place(CheckRect(), kCheckCell, CSkinButton::kSharedAtlas, CSkinButton::kNoMask);

  plat::Dc measure = plat::Dc::CreateCompatible();
  measure.SelectFont(m_font);
  const plat::SIZE label = measure.GetTextExtent("Save Password");
  const plat::RECT check = CheckRect();
  // One frame covers the check box and its label, with 2 pixels around them. The numbers 92 and
  // 116 are where PaintBackground writes the label, so they have to change together: a label 80
  // pixels wide puts the right edge at 92 + 80 + 2 = 174.
  const plat::RECT checkItem{check.left - 2, std::min<int>(check.top, 116) - 2, 92 + label.cx + 2,
                             std::max<int>(check.bottom, 116 + label.cy) + 2};
  // The order must be that of the kItem constants, by which FocusMoved and PreTranslateMessage
  // choose.
  m_focus.Set(this,
              {FocusRectOf(*this, kUserId), FocusRectOf(*this, kPasswordId), checkItem, FocusRectOf(*this, plat::IDOK),
               FocusRectOf(*this, plat::IDCANCEL)},
              kItemUser);
  FocusMoved();
  return false;
}

// Only the two boxes need the keyboard focus, to take typed text; for the check box and the
// buttons the window holds it, and PreTranslateMessage handles their keys.
void CProxyPasswordDlg::FocusMoved() {
  switch (m_focus.Current()) {
    case kItemUser: GotoDlgCtrl(m_pUser->GetSafeHwnd()); break;
    case kItemPassword: GotoDlgCtrl(m_pPassword->GetSafeHwnd()); break;
    default: plat::SetFocus(GetSafeHwnd()); break;
  }
  plat::InvalidateRect(GetSafeHwnd(), nullptr, true);
}

// Changes the field and redraws the check box alone; the setting is not written before OnOK.
void CProxyPasswordDlg::Toggle() {
  m_nSave = m_nSave != 0 ? 0 : 1;
  plat::RECT rc = CheckRect();
  plat::InvalidateRect(GetSafeHwnd(), &rc, true);
}

void CProxyPasswordDlg::OnOK() {
  // Without a manager nothing is stored, not even the save choice, and both fields end empty.
  if (m_pManager == nullptr) {
    m_strUsername.clear();
    m_strPassword.clear();
    EndDialog(plat::IDOK);
    return;
  }
  m_nSave = m_nSave == 1 ? 1 : 0;
  plat::WriteProfileInt(appsec::kOption, "CDDBPwdSaveStatus", m_nSave);
  // The fields keep what was typed in either case, while an unchecked box hands the manager an
  // empty password along with the name.
  m_strUsername = m_pUser->GetText();
  m_strPassword = m_pPassword->GetText();
  // The password is kept only in the secret store, and only when asked to.
  m_pManager->StoreProxyCredentials(m_strUsername, m_nSave == 1 ? m_strPassword : std::string());
  EndDialog(plat::IDOK);
}

void CProxyPasswordDlg::OnLButtonDown(plat::UINT flags, plat::POINT pt) {
  if (plat::PtInRect(CheckRect(), pt)) {
    Toggle();
    return;
  }
  CSkinnedDialog::OnLButtonDown(flags, pt);
}

void CProxyPasswordDlg::PaintBackground(plat::Dc& dc) {
  CSkinnedDialog::PaintBackground(dc);
  DrawTitlePicture(dc, kTitleBitmap);
  plat::Font old = SelectLabelFont(dc);
  dc.TextOut(18, 60, "User Name");
  dc.TextOut(18, 92, "Password");
  dc.TextOut(92, 116, "Save Password");
  m_check.SetState(dc, m_nSave != 0 ? CSkinButton::kPressed : 0);
  m_check.Draw(dc);
  dc.SelectFont(old);
  m_focus.Navigator().DrawFocus(dc);
}

bool CProxyPasswordDlg::PreTranslateMessage(plat::MSG* msg) {
  const bool taken = SmallDialogKey(*msg, m_focus, [this](int vk) {
    switch (m_focus.Current()) {
      case kItemOk: OnOK(); return true;
      case kItemCancel: OnCancel(); return true;
      case kItemCheck:
        // Space toggles; Enter is used up without effect, so it does not reach the base class.
        if (vk == plat::VK_SPACE) Toggle();
        return true;
      default:
        return vk == plat::VK_RETURN;  // Space is typed in the boxes
    }
  });
  if (taken) {
    // After Tab the keyboard focus has to follow the frame. The other keys taken leave the frame
    // in place, and OnOK or OnCancel may already have ended the dialog.
    if (msg->message == plat::WM_KEYDOWN && static_cast<int>(msg->wParam) == plat::VK_TAB) FocusMoved();
    return true;
  }
  return CSkinnedDialog::PreTranslateMessage(msg);
}
