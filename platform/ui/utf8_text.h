#pragma once
// Texts of the program's own in UTF-8: its fixed texts (some of them
// Japanese) and its string table. The window layer's text calls take bytes
// in the program's code page (unit and disc texts, whose byte counts
// matter); these take UTF-8 and show every character as written, also
// where the code page has none for it (a Western code page and a Japanese
// text).
#include <string>

#include "platform/ui/gdi.h"

namespace plat {

struct Utf8 {
  std::string text;
};

// The device context's TextOut and DrawText for such a text.
bool TextOutUtf8(Dc& dc, int x, int y, const Utf8& text);
int DrawTextUtf8(Dc& dc, const Utf8& text, RECT* rect, UINT flags);

// Shows the text in a static control (its window text holds it in the code
// page, as far as the code page can, until the window text changes); false
// when the window is no static control.
bool SetStaticText(HWND control, const Utf8& text);

}  // namespace plat
