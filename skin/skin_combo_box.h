#pragma once
// The skinned edit box with a drop arrow, and the coloured edit inside it.
//
// CSkinComboBox is a child window holding a CColorEdit (control id 1000),
// framed by bitmaps 628, 629 and 630 and carrying a drop arrow (bitmap
// 598). The base has no list: OpenList does nothing, derived boxes supply
// one (mostly a popup menu, see menu_combo.h). The Down key in the edit
// opens the list below the arrow (command 122); the Up key (command 123)
// does nothing here.
#include <cstdint>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "skin/skin_button.h"

// Commands the edit posts to its box (command id, no notification code).
constexpr plat::UINT kCmdEditDown = 122;
constexpr plat::UINT kCmdEditUp = 123;
constexpr plat::UINT kEditControlId = 1000;

// An edit control with colours of its own that turns Up and Down into
// commands for its parent and remembers that it has had the focus.
class CColorEdit : public plat::Edit {
 public:
  CColorEdit();
  // The edit of a skinned box: a visible child (id 1000) at (5, 0) of the
  // box, width - 25 wide, scrolling automatically, in the colours and font
  // given; centred vertically on its text line when that is lower.
  bool CreateInBox(plat::HWND box, int width, int height, plat::COLORREF text,
                   plat::COLORREF back, const plat::Font& font, bool readOnly);
  // Stores both colours and makes the background brush.
  void SetColors(plat::COLORREF text, plat::COLORREF background);
  void SetTextColor(plat::COLORREF text);
  plat::COLORREF GetTextColor() const { return m_crText; }
  plat::COLORREF GetBackColor() const { return m_crBack; }
  // Set when the edit receives the focus; only its owner clears it.
  bool HasSeenFocus() const { return m_bFocusSeen != 0; }
  void ResetFocusSeen() { m_bFocusSeen = 0; }

  // Post command 122 / 123 to the parent window.
  virtual void PostDown();
  virtual void PostUp();

 protected:
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 private:
  std::int32_t m_bFocusSeen = 0;
  plat::COLORREF m_crBack = plat::RGB(255, 255, 255);
  plat::COLORREF m_crText = plat::RGB(0, 0, 0);
  plat::Brush m_brBack;
};

// The frame of the skinned boxes: the left piece at (0, 0), the middle
// piece tiled from its right edge, the right piece at the client's right.
void DrawSkinEditFrame(plat::Dc& dc, const plat::RECT& client, const plat::Bitmap& left,
                       const plat::Bitmap& middle, const plat::Bitmap& right);

// Gives the edit the keyboard focus and selects all its text at once, so
// that what is typed from then on replaces the text. (No click is posted to
// the edit for the focus: handled after the selection, its caret would
// undo it, and keys typed meanwhile would join the old text.)
void SelectAllOf(CColorEdit& edit);

class CSkinComboBox : public plat::Window {
 public:
  static constexpr int kArrowBitmap = 598;
  static constexpr int kFrameLeft = 628;
  static constexpr int kFrameMiddle = 629;
  static constexpr int kFrameRight = 630;

  CSkinComboBox();
  ~CSkinComboBox() override;

  // Called when the edit's text changes; nothing here.
  virtual void OnEditChange();
  // Shows the list at the screen point; nothing here.
  virtual void OpenList(int screenX, int screenY);
  // A visible child at rc (the parent's client coordinates) with the edit
  // in the colours given and the drop arrow.
  virtual bool Create(plat::RECT rc, plat::HWND parent, plat::COLORREF text, plat::COLORREF back);
  // The paint handler: draws the drop arrow.
  virtual void PaintArrow();

  // The arrow is placed only when arrow is 1.
  bool CreateEx(plat::RECT rc, plat::HWND parent, plat::COLORREF text, plat::COLORREF back,
                int arrow);
  // As CreateEx; the edit is read-only unless editable is non-zero.
  bool CreateWithMode(plat::RECT rc, plat::HWND parent, plat::COLORREF text, plat::COLORREF back,
                      int arrow, int editable);

  // The edit's text; empty while the window does not exist.
  std::string GetText() const;
  void SetText(const std::string& text);
  void SetReadOnly();
  void SetEditable();
  void SetEditFocus();
  bool HasEditFocus() const;
  void LimitText(int n);
  // Deletes the selected text.
  void ClearText();
  void SetPasswordChar(char ch);
  void SetTextColor(plat::COLORREF c);
  // Focuses the edit and selects all its text (SelectAllOf).
  void SelectAll();
  void ResetState() { m_nItemCount = 0; }
  int GetItemCount() const { return m_nItemCount; }

  CColorEdit& GetEdit() { return m_edit; }
  CSkinButton& GetArrow() { return m_arrow; }

  // Menu texts: the byte limit by the main window's width, the text cut to
  // n bytes with "..." appended (never inside a double-byte character), and
  // ampersands doubled. The last two replace the caller's string as well.
  static int GetMenuTextLimit();
  static std::string EllipsizeText(std::string& text, int n);
  static std::string EscapeAmpersands(std::string& text);

 protected:
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
  // Draws the frame from the three bitmaps.
  void DrawFrame(plat::Dc& dc);
  // The drop arrow into a paint context of the box.
  void PaintArrowInto(plat::Dc& dc);
  void OnButtonDown(plat::POINT pt);

  int m_nItemCount = 0;
  plat::Brush m_brBack;
  CColorEdit m_edit;
  CSkinButton m_arrow;
  plat::Bitmap m_bmLeft;
  plat::Bitmap m_bmMiddle;
  plat::Bitmap m_bmRight;
  plat::Font m_font;
  bool m_bArrow = false;
};
