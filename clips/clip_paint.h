#pragma once
// Small drawing steps the clip editor's parts share.
#include <string>

#include "platform/ui/gdi.h"

namespace clippaint {

// Copies the whole bitmap (or its part sx, sy, w, h) to x, y of dc with rop.
void Blit(plat::Dc& dc, int x, int y, const plat::Bitmap& bmp, plat::DWORD rop = plat::SRCCOPY);
void BlitPart(plat::Dc& dc, int x, int y, int w, int h, const plat::Bitmap& bmp, int sx, int sy,
              plat::DWORD rop = plat::SRCCOPY);
// Draws face through mask: the mask's black pixels take the face, the rest
// of dc stays (mask white outside the shape, face black outside it).
void BlitMasked(plat::Dc& dc, int x, int y, const plat::Bitmap& face, const plat::Bitmap& mask);

// Writes text at x, y in the font and colour, transparent or (mode
// OPAQUE) on back, and puts the context's font, colours and mode back.
void WriteText(plat::Dc& dc, const plat::Font& font, plat::COLORREF colour, int x, int y, const std::string& text,
               int mode = plat::TRANSPARENT, plat::COLORREF back = 0);
// The same for a picture's file name (UTF-8, as the file system has it),
// shown as written and ending before `right` with "..." when it is wider.
void WriteNameUpTo(plat::Dc& dc, const plat::Font& font, plat::COLORREF colour, int x, int y, int right,
                   const std::string& name, int mode = plat::TRANSPARENT, plat::COLORREF back = 0);

// Shortens text to n bytes: whole characters (a double-byte character
// counts two) are kept while their running length stays below n, and "..."
// takes the place of the first that would reach n.
std::string ShortenText(const std::string& text, int n);
// A picture name as shown: a converted JPEG ("PHOTO.JPG.bmp") loses the
// ".bmp" it was given.
bool IsJpegName(const std::string& name);
std::string ShownPictureName(const std::string& name);

}  // namespace clippaint
