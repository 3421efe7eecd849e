#pragma once
// Dialogs: a top-level window laid out in dialog units of its font, with
// child controls, modal (DoModal runs a message loop of its own until
// EndDialog) or modeless (Create). The keyboard works as in every dialog:
// Tab and Shift+Tab move between the controls with WS_TABSTOP, Enter
// presses the focused push button or else the default button (IDOK unless
// SetDefID named another), Esc sends IDCANCEL. IDOK and IDCANCEL reach
// OnOK and OnCancel, which end the dialog with that code.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/window.h"

namespace plat {

// Dialog styles.
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_CENTER = 0x0800;       // centred in the work area
constexpr DWORD DS_CENTERMOUSE = 0x1000;  // centred on the pointer

enum class ControlKind { Button, Edit, Static };

// One control of a dialog template, in dialog units.
struct DialogControl {
  ControlKind kind;
  UINT id;
  std::string text;  // code-page bytes
  int x, y, cx, cy;
  DWORD style;  // besides WS_CHILD | WS_VISIBLE
  DWORD exStyle = 0;
};

struct DialogTemplate {
  // Position (relative to the owner's client area, or the screen without
  // an owner, unless centred) and size, in dialog units.
  int x = 0, y = 0, cx = 0, cy = 0;
  // WS_POPUP, WS_CAPTION | WS_SYSMENU for a title bar, WS_VISIBLE (modeless
  // dialogs show when created), DS_CENTER, DS_CENTERMOUSE.
  DWORD style = WS_POPUP | DS_CENTER;
  DWORD exStyle = 0;
  std::string caption;
  std::string fontFace = "Arial";
  int fontPoints = 9;
  std::vector<DialogControl> controls;
};

// Dialog base units of a font: the average width of the Latin letters and
// the line height. A dialog unit is a quarter of the first horizontally and
// an eighth of the second vertically.
SIZE DialogBaseUnits(const Font& font);
// The font of a template ("Arial" 9 points is 12 pixels high).
Font DialogFont(const std::string& face, int points);
RECT MapDialogRect(const Font& font, const RECT& dlu);

class Dialog : public Window {
 public:
  explicit Dialog(DialogTemplate t = {}, HWND parent = nullptr);
  ~Dialog() override;

  // Runs the dialog modally and returns the code EndDialog gave; -1 when it
  // could not be created. The owner is disabled meanwhile; device reports,
  // timers and other windows' posted messages go on being handled.
  virtual int DoModal();
  // Creates the dialog modeless (shown when the template has WS_VISIBLE).
  bool Create(HWND parent = nullptr);
  // Ends a modal dialog with the code (once the loops opened inside it
  // have ended); hides a modeless one. Valid before DoModal's loop starts:
  // then DoModal returns at once.
  void EndDialog(int code);
  bool IsModal() const { return modal_; }
  bool IsEnded() const { return ended_; }
  int GetResult() const { return result_; }

  const DialogTemplate& Template() const { return tpl_; }
  DialogTemplate& Template() { return tpl_; }
  Font GetFont() const { return font_; }
  // Dialog units to pixels with the dialog's font.
  RECT MapDialogRect(const RECT& dlu) const;
  RECT MapDialogRect(int x, int y, int cx, int cy) const;

  // Controls made here belong to the dialog and go with its window.
  Button* AddButton(UINT id, const std::string& text, int x, int y, int cx, int cy,
                    DWORD style = BS_PUSHBUTTON | WS_TABSTOP);
  Edit* AddEdit(UINT id, int x, int y, int cx, int cy,
                DWORD style = WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, DWORD exStyle = 0);
  Static* AddStatic(UINT id, const std::string& text, int x, int y, int cx, int cy,
                    DWORD style = SS_LEFT);
  // Takes a control created by the caller as a child of the dialog.
  void Adopt(std::unique_ptr<Window> control);

  HWND GetDlgItem(UINT id) const;
  bool SetDlgItemText(UINT id, const std::string& text);
  std::string GetDlgItemText(UINT id) const;
  bool CheckDlgButton(UINT id, int state);
  int IsDlgButtonChecked(UINT id) const;
  void SetDefID(UINT id) { defId_ = id; }
  UINT GetDefID() const { return defId_; }
  // Focus to the next / previous tab stop, or to a control (an edit field
  // gets its whole text selected, as with Tab).
  void NextDlgCtrl();
  void PrevDlgCtrl();
  void GotoDlgCtrl(HWND control);

  // The close command of the system menu (and the title bar's close
  // button) does nothing.
  void SetSysCloseIgnored(bool on) { ignoreSysClose_ = on; }
  // A left press on the body (no control) drags the dialog.
  void SetDragByBody(bool on) { dragByBody_ = on; }

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool PreTranslateMessage(MSG* msg) override;

 protected:
  // After the controls of the template exist; true puts the focus on the
  // first tab stop.
  virtual bool OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  // Commands other than IDOK and IDCANCEL; true when handled.
  virtual bool OnCommand(WPARAM wParam, LPARAM lParam);
  // A left press on the dialog's own body (not on a control).
  virtual void OnLButtonDown(UINT flags, POINT pt);

 private:
  bool Build(HWND owner);
  void Place(HWND owner);
  HWND NextTabStop(HWND from, bool backwards) const;
  std::vector<HWND> TabStops() const;
  bool PressButton(UINT id);

  DialogTemplate tpl_;
  HWND parent_ = nullptr;
  Font font_;
  std::vector<std::unique_ptr<Window>> owned_;
  UINT defId_ = IDOK;
  bool modal_ = false;
  bool ended_ = false;
  int result_ = -1;
  bool ignoreSysClose_ = false;
  bool dragByBody_ = false;
  int swallowChar_ = 0;  // the character of a key the dialog took
  HWND lastFocus_ = nullptr;
};

HWND GetDlgItem(HWND dialog, UINT id);

}  // namespace plat
