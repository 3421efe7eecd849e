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

#include "app/skinned_dialog.h"
#include "platform/ui/gdi.h"
#include "skin/focus_navigator.h"

class CCddbManagerWnd;

namespace plat {
class Edit;
}

// A popup dialog in 9-point Arial with owner-drawn OK and Cancel buttons.
plat::DialogTemplate OkCancelTemplate(int cx, int cy, int okX, int cancelX, int buttonY);
// The pictures of those buttons (up, pressed); false for other ids.
bool OkCancelPictures(plat::UINT id, int* up, int* down);
// Tab and Shift+Tab move the frame (clicking a box it lands on); Enter and
// Space on the OK or Cancel item run it; Enter elsewhere and Space on
// quietItem are swallowed. True when the key was taken.
bool FrameKey(plat::Dialog& dialog, CFocusNavigator& navigator, int vk, int okItem, int cancelItem, int quietItem);
// OK and Cancel side by side at the bottom right of the client area.
void PlaceOkCancel(plat::Dialog& dialog);
// Sizes the dialog so that its client area is width x height pixels.
void FitClientArea(plat::Dialog& dialog, int width, int height);
// A control's rectangle in its dialog's client area, grown by 2 pixels: the
// place of its focus frame.
plat::RECT FocusRectOf(plat::Dialog& dialog, plat::UINT id);

// The focus frame of a small dialog: items by rectangle, Tab order.
class CSmallDialogFocus {
 public:
  void Set(plat::Window* owner, std::vector<plat::RECT> items, int current);
  int Current() const { return m_navigator.GetCurrent(); }
  void Move(bool backwards);
  CFocusNavigator& Navigator() { return m_navigator; }

 private:
  CFocusNavigator m_navigator;
  int m_nCount = 0;
};

// What the two small dialogs share: the manager (given, or the document's),
// the font, the focus frame, painting through PaintBackground.
class CCddbSmallDialog : public CSkinnedDialog {
 public:
  ~CCddbSmallDialog() override;
  int GetFocusIndex() const { return m_focus.Current(); }

 protected:
  bool ButtonPictures(plat::UINT id, int* up, int* down) const override;
  CCddbSmallDialog(plat::DialogTemplate t, plat::Window* parent, CCddbManagerWnd* manager);
  // The first steps of opening: the font, the client size, OK and Cancel.
  void OpenWith(int fontHeight, int width, int height);
  // The texts' colours and font; returns the font it replaced.
  plat::Font SelectLabelFont(plat::Dc& dc);
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

  CCddbManagerWnd* m_pManager;
  plat::Font m_font;
  CSmallDialogFocus m_focus;
};

class CCddbConfirmDlg : public CCddbSmallDialog {
 public:
  static constexpr int kTitleBitmap = 1017;

 public:
  static constexpr int kMessageString = 63356;
  CCddbConfirmDlg(plat::Window* parent, CCddbManagerWnd* manager = nullptr);
  bool PreTranslateMessage(plat::MSG* msg) override;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void PaintBackground(plat::Dc& dc) override;
};

class CProxyPasswordDlg : public CCddbSmallDialog {
 public:
  static constexpr plat::UINT kUserId = 1001;
  static constexpr plat::UINT kPasswordId = 1002;
  // Focus items.
  enum { kItemUser, kItemPassword, kItemCheck, kItemOk, kItemCancel, kItemCount };

  CProxyPasswordDlg(plat::Window* parent, CCddbManagerWnd* manager = nullptr);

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
  int m_nSave = 0;
  plat::Edit* m_pUser = nullptr;
  plat::Edit* m_pPassword = nullptr;
};
