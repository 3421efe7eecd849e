#pragma once
// The skinned edit field with an up and a down arrow that repeat while held,
// and the number field built on it.
//
// CSpinEdit is a child window holding a CColorEdit (id 1000), framed like
// the combo box (628, 629, 630), with the up arrow (599) and the down arrow
// (598). The base does not know what a step is: StepUp and StepDown do
// nothing. The Up and Down keys in the edit step too (commands 123, 122).
#include <cstdint>
#include <string>

#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "skin/skin_button.h"
#include "skin/skin_combo_box.h"

class CSpinEdit : public plat::Window {
 public:
  static constexpr int kDownArrowBitmap = 598;
  static constexpr int kUpArrowBitmap = 599;
  static constexpr std::uint32_t kDefaultRepeatMs = 300;

  CSpinEdit();
  ~CSpinEdit() override;

  // Called when the edit's text changes; nothing here.
  virtual void OnEditChange();
  // One step of the value; nothing here.
  virtual void StepDown();
  virtual void StepUp();
  // Repaints the field now.
  virtual void UpdateNow();
  // The left-button press: steps at once on an arrow and again every
  // repeat period while the button stays down over it.
  virtual void OnArrowPress(plat::POINT pt);

  // A visible child at rc (the parent's client coordinates).
  bool Create(plat::RECT rc, plat::HWND parent, plat::COLORREF text, plat::COLORREF back);

  std::string GetText() const;
  void SetText(const std::string& text);
  void SetReadOnly();
  void ClearText();
  // Selects [start, end) and scrolls the caret into view.
  void SelectText(int start, int end);
  // Focuses the edit and selects all its text (SelectAllOf).
  void SelectAll();
  // Clears the edit's focus-seen flag.
  void ResetFocusFlag();
  // Returns the previous period.
  std::uint32_t SetRepeatPeriod(std::uint32_t ms);
  std::uint32_t GetRepeatPeriod() const { return m_nRepeatMs; }

  CColorEdit& GetEdit() { return m_edit; }
  CSkinButton& GetUpArrow() { return m_up; }
  CSkinButton& GetDownArrow() { return m_down; }

  // One turn of the message pump while the left button is held: false at
  // once when it is up; otherwise handles what is waiting (or waits a few
  // milliseconds for it, without spinning) and returns true.
  static bool PumpWhileButtonDown();

 protected:
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

  std::uint32_t m_nRepeatMs = kDefaultRepeatMs;
  plat::Bitmap m_bmLeft;
  plat::Bitmap m_bmMiddle;
  plat::Bitmap m_bmRight;
  plat::Font m_font;
  plat::Brush m_brBack;
  CColorEdit m_edit;
  CSkinButton m_down;
  CSkinButton m_up;
};

// A decimal number from 1 to a maximum. Every step attempt that is not
// refused at once posts command 32869 to the parent.
class CNumberEdit : public CSpinEdit {
 public:
  static constexpr plat::UINT kCmdStepped = 32869;

  CNumberEdit();
  void StepDown() override;
  void StepUp() override;

  // Shows n as "%d"; no range check.
  void SetValue(int n);
  int GetValue() const { return m_nValue; }
  void SetMaximum(int max) { m_nMax = max; }
  int GetMaximum() const { return m_nMax; }
  void SetSteppingEnabled(bool on) { m_bStepping = on; }
  bool IsSteppingEnabled() const { return m_bStepping; }
  // No full stop and no character above ':' (digits, blanks, signs and the
  // colon pass); the empty text passes.
  static bool IsNumber(const std::string& text);

 private:
  void NotifyParent();

  int m_nMax = 0;
  int m_nValue = 0;
  bool m_bStepping = true;
};
