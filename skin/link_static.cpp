#include "skin/link_static.h"

#include "platform/ui/shell.h"

using namespace plat;

namespace {

// The desktop's window-text and button-face colours.
constexpr COLORREF kWindowText = RGB(0, 0, 0);
constexpr COLORREF kButtonFace = RGB(240, 240, 240);

}  // namespace

CLinkStatic::CLinkStatic() : m_crText(kWindowText), m_crBack(kButtonFace), m_fontLabel(Font::Default()) {}

CLinkStatic::~CLinkStatic() = default;

bool CLinkStatic::Create(const std::string& text, RECT rc, Window* parent, UINT id, DWORD style) {
  m_strText = text;
  // One line, unless the owner gives the label another kind of text.
  if ((style & SS_TYPEMASK) == 0) style |= SS_LEFTNOWORDWRAP;
  if (!Static::Create(text, style | WS_CHILD, rc, parent ? parent->GetSafeHwnd() : nullptr, id))
    return false;
  SetFont(m_fontLabel, false);
  ApplyColours();
  return true;
}

void CLinkStatic::ApplyColours() {
  if (GetSafeHwnd()) SetColors(m_crText, m_crBack);
}

void CLinkStatic::SetBackColor(COLORREF colour) {
  m_crBack = colour;
  ApplyColours();
}

void CLinkStatic::SetText(const std::string& text) {
  m_strText = text;
  if (GetSafeHwnd()) SetWindowText(this, text);
}

RECT CLinkStatic::GetTextRect() const {
  Dc dc = Dc::CreateCompatible();
  dc.SelectBitmap(Bitmap::Create(1, 1));
  dc.SelectFont(m_fontLabel);
  const SIZE sz = dc.GetTextExtent(m_strText);
  return RECT{0, 0, sz.cx, sz.cy};
}

LRESULT CLinkStatic::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // A press reaches the label only when it takes clicks (the notify
  // style); its address opens only as a web page (http or https).
  if (msg == WM_LBUTTONDOWN) OpenUrl(GetWindowText(this));
  return Static::WindowProc(msg, wParam, lParam);
}
