/*
 * Does the bitmap copying and text output for the clip parts and works out the picture names they
 * show. The bitmap functions all end in BlitPart, and the text functions restore the context
 * settings they change. A name can be cut twice: by counted characters in ShortenText, then by
 * real pixel width in WriteNameUpTo.
 */
#include "clips/clip_paint.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/core/codepage.h"
#include "platform/ui/utf8_text.h"

using namespace plat;

namespace clippaint {

void BlitPart(Dc& dc, int x, int y, int w, int h, const Bitmap& bmp, int sx, int sy, DWORD rop) {
  if (bmp.IsNull()) return;
  Dc mem = Dc::CreateCompatible(&dc);
  mem.SelectBitmap(bmp);
  dc.BitBlt(x, y, w, h, &mem, sx, sy, rop);
}

void Blit(Dc& dc, int x, int y, const Bitmap& bmp, DWORD rop) {
  BlitPart(dc, x, y, bmp.Width(), bmp.Height(), bmp, 0, 0, rop);
}

void BlitMasked(Dc& dc, int x, int y, const Bitmap& face, const Bitmap& mask) {
  // The mask goes first: AND blackens the shape and keeps the surroundings, then OR fills in the
  // face. Without the black ground the face would mix with the old pixels.
  Blit(dc, x, y, mask, SRCAND);
  Blit(dc, x, y, face, SRCPAINT);
}

void WriteText(Dc& dc, const Font& font, COLORREF colour, int x, int y, const std::string& text, int mode,
               COLORREF back) {
  const Font oldFont = dc.SelectFont(font);
  const COLORREF oldColour = dc.SetTextColor(colour);
  const int oldMode = dc.SetBkMode(mode);
  const COLORREF oldBack = dc.SetBkColor(back);
  dc.TextOut(x, y, text);
  dc.SetBkColor(oldBack);
  dc.SetBkMode(oldMode);
  dc.SetTextColor(oldColour);
  dc.SelectFont(oldFont);
}

void WriteNameUpTo(Dc& dc, const Font& font, COLORREF colour, int x, int y, int right, const std::string& name,
                   int mode, COLORREF back) {
  const Font oldFont = dc.SelectFont(font);
  const COLORREF oldColour = dc.SetTextColor(colour);
  const int oldMode = dc.SetBkMode(mode);
  const COLORREF oldBack = dc.SetBkColor(back);
  TextMetric tm;
  // The metrics belong to the selected font, so they are read after SelectFont. DT_NOPREFIX below
  // keeps an "&" in a file name from turning into an underline.
  dc.GetTextMetrics(&tm);
  RECT rc{x, y, right, y + tm.tmHeight};
  plat::DrawTextUtf8(dc, plat::Utf8{plat::FileNameUtf8(name)}, &rc,
                     DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  dc.SetBkColor(oldBack);
  dc.SetBkMode(oldMode);
  dc.SetTextColor(oldColour);
  dc.SelectFont(oldFont);
}

// Texts are UTF-8 here; a character of more than one byte takes the width
// of a double-byte character (two).
std::string ShortenText(const std::string& text, int n) {
  struct Char {
    std::size_t begin, size;
    int width;
  };
  std::vector<Char> chars;
  int total = 0;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte tells the length: 0xE3 >> 4 is 14, so three bytes. A stray byte counts as one,
    // which keeps the loop moving.
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // A character cut off at the end of the text must not reach past it.
    len = std::min(len, text.size() - i);
    const int width = len == 1 ? 1 : 2;
    chars.push_back({i, len, width});
    total += width;
    i += len;
  }
  if (total <= n) return text;
  std::string out;
  int running = 0;
  for (const Char& ch : chars) {
    // With n = 14, a name of 20 single-byte letters keeps 13 and is 16 long with the dots.
    if (running + ch.width >= n) break;
    running += ch.width;
    out.append(text, ch.begin, ch.size);
  }
  return out + "...";
}

// Looks for the extension anywhere in the name, since a converted picture has another ending after
// it.
bool IsJpegName(const std::string& name) {
  std::string upper = name;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  return upper.find(".JPG") != std::string::npos || upper.find(".JPEG") != std::string::npos;
}

std::string ShownPictureName(const std::string& name) {
  // Drops the last four bytes without looking at them: "PHOTO.JPG.bmp" becomes "PHOTO.JPG".
  if (IsJpegName(name) && name.size() >= 5) return name.substr(0, name.size() - 4);
  return name;
}

}  // namespace clippaint
