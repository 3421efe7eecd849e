#pragma once
// A static text child that shows a text in its own colours and font and,
// when it takes clicks, opens its text as a web address. As any static
// text it takes clicks only with the notify style (SS_NOTIFY); without it a
// press goes through to the window below. Only http and https addresses
// are opened (through the window layer's opener); any other text is
// refused there.
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/gdi.h"

class CLinkStatic : public plat::Static {
 public:
  CLinkStatic();
  ~CLinkStatic() override;

  // A child of the parent at rc (its client coordinates) with the styles
  // given: visible and without the notify style unless the owner asks.
  bool Create(const std::string& text, plat::RECT rc, plat::Window* parent, plat::UINT id = 0xFFFF,
              plat::DWORD style = plat::WS_CHILD | plat::WS_VISIBLE);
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
