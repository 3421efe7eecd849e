#pragma once
// A static text child that shows a web address in its own colours and font
// and opens it when clicked. Only http and https addresses are opened
// (through the window layer's opener); any other text is refused there.
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/gdi.h"

class CLinkStatic : public plat::Static {
 public:
  CLinkStatic();
  ~CLinkStatic() override;

  // A visible child of the parent at rc (its client coordinates).
  bool Create(const std::string& text, plat::RECT rc, plat::Window* parent, plat::UINT id = 0xFFFF);
  // The background behind the text (the option dialog uses 0xD9D9D9).
  void SetBackColor(plat::COLORREF colour);
  // Keeps the text and makes it the window text.
  void SetText(const std::string& text);
  const std::string& GetText() const { return m_strText; }
  // (0, 0, width, height) of the text in the label's font.
  plat::RECT GetTextRect() const;
  plat::COLORREF GetTextColour() const { return m_crText; }
  plat::COLORREF GetBackColour() const { return m_crBack; }

 protected:
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 private:
  void ApplyColours();

  plat::COLORREF m_crText;
  plat::COLORREF m_crBack;
  plat::Font m_fontLabel;
  std::string m_strText;
};
