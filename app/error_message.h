#pragma once
// The one entry for the program's error and warning boxes: at most one box
// of ShowErrorMessage is open at a time, and at most one CErrorMsgDlg (the
// modeless notice of the main bar and the easy view). The guard of each is
// a named lock ("Tavrel_Error_Showing", "Tavrel_Error2_Showing") that exists
// exactly while its box is open; it holds across the program's processes of
// one user too.
//
// A request while a box of the same kind is open shows nothing and returns
// at once: -1 for a box with the OK button only, and for a question the
// answer that leaves things as they are (Cancel, or No for a Yes/No
// question; -1 for Abort/Retry/Ignore), so that a refused question never
// counts as consent.
//
// User-interface thread only.
#include <string>

#include "platform/core/instance_lock.h"
#include "platform/ui/dialog.h"
#include "platform/ui/utf8_text.h"

inline constexpr const char* kErrorShowingName = "Tavrel_Error_Showing";
inline constexpr const char* kError2ShowingName = "Tavrel_Error2_Showing";

// The answer of a box of `style` that could not be shown because another
// was open.
int RefusedBoxAnswer(unsigned style);

// Callers make one on the stack and call the operations on it.
class CStackMarker {
 public:
  CStackMarker() = default;
  virtual ~CStackMarker() = default;

  // Shows the text with the style bits (buttons and icon, msgbox.h),
  // captioned with the program's name; returns the pressed button, or the
  // refused answer (above) when another such box is open.
  int ShowErrorMessage(const std::string& text, unsigned style);
  // The same with a text of the program's own, shown as written.
  int ShowErrorMessage(const plat::Utf8& text, unsigned style);
  // The same with a text of the string table.
  int ShowErrorMessage(int stringId, unsigned style);
};

// The modeless notice: a centred text (control 1110) and OK.
class CErrorMsgDlg : public plat::Dialog {
 public:
  static constexpr int kDialogId = 964;
  static constexpr plat::UINT kTextId = 1110;
  // The text's area in dialog units (two lines of a short text); the
  // dialog grows around a larger one.
  static constexpr plat::SIZE kTextSize{180, 26};

  explicit CErrorMsgDlg(plat::Window* parent, plat::SIZE text = kTextSize);
  ~CErrorMsgDlg() override;

  // Opens the dialog with the text: 0, or -1 (nothing shown) while another
  // CErrorMsgDlg is open.
  int Show(const std::string& text);
  bool HoldsGuard() const { return m_lock.Held(); }

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 protected:
  void OnOK() override;

 private:
  plat::Window* m_pParent;
  plat::InstanceLock m_lock;
};
