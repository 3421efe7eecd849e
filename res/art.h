#pragma once
// Drawing helpers of the skin generator: one calm palette (dark graphite
// body, black display wells, cyan text, amber warnings) and crisp vector
// glyphs on the pixel grid.
#include <functional>
#include <string>

#include "platform/ui/gdi.h"

namespace res::art {

using plat::COLORREF;
using plat::RECT;
using plat::RGB;

// The ground of every sheet: pixels of this colour are "no face" (their
// mask is white). No face uses it.
constexpr COLORREF kGround = RGB(0x1C, 0x1E, 0x21);
constexpr COLORREF kBody = RGB(0x2A, 0x2D, 0x32);
constexpr COLORREF kBodyLight = RGB(0x34, 0x38, 0x3E);
constexpr COLORREF kFace = RGB(0x3B, 0x3F, 0x46);
constexpr COLORREF kFaceTop = RGB(0x48, 0x4D, 0x55);
constexpr COLORREF kFacePressed = RGB(0x2F, 0x32, 0x38);
constexpr COLORREF kFaceLit = RGB(0x35, 0x4A, 0x55);
constexpr COLORREF kBevelHi = RGB(0x6E, 0x75, 0x7E);
constexpr COLORREF kBevelLo = RGB(0x12, 0x13, 0x16);
constexpr COLORREF kGlyph = RGB(0xD9, 0xDF, 0xE6);
constexpr COLORREF kGlyphLit = RGB(0x6F, 0xE2, 0xFF);
constexpr COLORREF kGlyphOff = RGB(0x6B, 0x71, 0x79);
constexpr COLORREF kWell = RGB(0x05, 0x07, 0x09);
constexpr COLORREF kCyan = RGB(0x5F, 0xD8, 0xF2);
constexpr COLORREF kCyanDim = RGB(0x1D, 0x4A, 0x55);
constexpr COLORREF kAmber = RGB(0xFF, 0xB3, 0x47);
constexpr COLORREF kRed = RGB(0xE2, 0x4B, 0x45);

// Face states of a strip: 0 normal, 1 pressed, 2 lit, 3 disabled.
enum State { kNormal = 0, kPressed = 1, kLit = 2, kDisabled = 3 };

enum class Glyph {
  None, Play, Pause, Stop, Prev, Next, Rewind, Forward, Record, Eject, Up, Down, Left, Right,
  Check, Plus, Minus, Close, Help, Minimize, Maximize, Dot, Square, Disc, Note, Repeat, Menu,
  Folder, Wave, Monitor, Globe, Star, Reload
};

// A solid rectangle by its left, top, right and bottom edges.
inline void FillEdges(plat::Dc& dc, int l, int t, int r, int b, COLORREF c) { dc.FillSolidRect(RECT{l, t, r, b}, c); }
// The one-pixel outline of the ellipse in the box (l, t)-(r, b), not filled.
void OutlineEllipse(plat::Dc& dc, int l, int t, int r, int b, COLORREF c);

COLORREF GlyphColor(int state);
// A bevelled button face over r.
void Face(plat::Dc& dc, const RECT& r, int state, bool rounded = false);
// A glyph centred in r, size about the smaller side minus pad.
void DrawGlyph(plat::Dc& dc, const RECT& r, Glyph g, COLORREF c, int pad = 3);
// A text label centred in r.
void Label(plat::Dc& dc, const RECT& r, const std::string& text, COLORREF c, int px,
           bool bold = true);
// Each state row of a strip (cell w x h at x, y; rows below at step h).
void Strip(plat::Dc& dc, int x, int y, int w, int h, int rows,
           const std::function<void(plat::Dc&, const RECT&, int state)>& draw);
// The colour half way from c to `about`.
COLORREF HalfWay(COLORREF c, COLORREF about);
// Every pixel of r brought half way to `about`, pixels of the ground left
// as they are: a face at half contrast.
void HalfContrast(plat::Dc& dc, const RECT& r, COLORREF about);
// A standard button strip: face, then glyph or label; the disabled row is
// the normal face at half contrast.
void ButtonStrip(plat::Dc& dc, int x, int y, int w, int h, Glyph g, const std::string& label = "",
                 int rows = 4, bool rounded = false);
// A black display well with a fine bevel.
void Well(plat::Dc& dc, const RECT& r);
// A whole bitmap as one rounded button face with its text (the faces of the
// dialogs' text buttons), in the given state.
void TextButtonFace(plat::Dc& dc, const char* text, int state);
// A whole bitmap as a title plate: a display well with cyan lettering.
void TitlePlate(plat::Dc& dc, const char* text);

}  // namespace res::art
