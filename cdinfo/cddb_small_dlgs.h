#pragma once
// The two small skinned dialogs of the CD-information options:
// - CCddbConfirmDlg asks "Are you sure you want to clear the cache?"; OK
//   clears the CDDB cache folder through the manager.
// - CProxyPasswordDlg takes the proxy's user name and password and whether
//   the password is saved. On OK (with a manager) the flag goes to the
//   profile ("CDDBPwdSaveStatus"), the user name to the profile and the
//   password to the secret store, only while "Save Password" is on: off
//   removes a kept one. The caller reads the two texts afterwards.
//
// Both are opened by the option dialog's CD-information page. Without a
// manager (no document yet) they do nothing but close. Tab and Shift+Tab
// move the focus frame; Enter or Space acts on the framed button; a press
// on the body moves the window.
//
// User-interface thread only.
#include <string>
#include <vector>

#include "app/small_dialog.h"
#include "platform/ui/gdi.h"
#include "skin/skin_button.h"

class CAppObjects;
class CCddbManagerWnd;

// The edit boxes of the CD-information dialogs: white text on blue.
namespace cdinfobox {
inline constexpr plat::COLORREF kText = plat::RGB(255, 255, 255);
inline constexpr plat::COLORREF kFace = plat::RGB(102, 111, 176);
}  // namespace cdinfobox

namespace plat {
class Edit;
}

// The two CD-information dialogs: a small dialog with the manager (given,
// or the program's document's; without the program's objects: none). The
// frames paint the dialog frame.
class CCddbSmallDialog : public CSmallDialog {
 protected:
  CCddbSmallDialog(CAppObjects* objects, CAppFrames* frames, plat::DialogTemplate t, plat::Window* parent,
                   CCddbManagerWnd* manager);

  CCddbManagerWnd* m_pManager;
};

class CCddbConfirmDlg : public CCddbSmallDialog {
 public:
  static constexpr int kTitleBitmap = 1017;

 public:
  static constexpr int kMessageString = 63356;
  CCddbConfirmDlg(CAppObjects* objects, CAppFrames* frames, plat::Window* parent, CCddbManagerWnd* manager = nullptr);
  bool PreTranslateMessage(plat::MSG* msg) override;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void PaintBackground(plat::Dc& dc) override;
};

class CProxyPasswordDlg : public CCddbSmallDialog {
 public:
  static constexpr int kTitleBitmap = 1018;
  // The check box's cell of the glyph atlas (row 1 is the checked look).
  static constexpr plat::RECT kCheckCell{1610, 0, 1624, 14};
  static constexpr plat::UINT kUserId = 1001;
  static constexpr plat::UINT kPasswordId = 1002;
  // Focus items.
  enum { kItemUser, kItemPassword, kItemCheck, kItemOk, kItemCancel, kItemCount };

  CProxyPasswordDlg(CAppObjects* objects, CAppFrames* frames, plat::Window* parent,
                    CCddbManagerWnd* manager = nullptr);

  const std::string& GetUsername() const { return m_strUsername; }
  const std::string& GetPassword() const { return m_strPassword; }
  int GetSavePassword() const { return m_nSave; }
  plat::RECT CheckRect() const { return plat::RECT{76, 114, 90, 128}; }
  plat::Edit* UserBox() const { return m_pUser; }
  plat::Edit* PasswordBox() const { return m_pPassword; }
  bool PreTranslateMessage(plat::MSG* msg) override;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnLButtonDown(plat::UINT flags, plat::POINT pt) override;
  void PaintBackground(plat::Dc& dc) override;

 private:
  void Toggle();
  void FocusMoved();

  std::string m_strUsername, m_strPassword;
  CSkinButton m_check;
  int m_nSave = 0;
  plat::Edit* m_pUser = nullptr;
  plat::Edit* m_pPassword = nullptr;
};
