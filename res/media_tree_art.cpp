#include "res/media_tree_art.h"

#include <cmath>

#include "res/art.h"
#include "res/sheets.h"

namespace res {

using namespace plat;
using namespace res::art;

namespace {

// One masked 16 x 16 icon at cell `cell` of a strip (mask 16 lower).
void IconCell(Dc& dc, int cell, Glyph g, COLORREF c) {
  const int x = 16 * cell;
  RECT r{x, 0, x + 16, 16};
  dc.FillSolidRect(r, kGround);
  DrawGlyph(dc, r, g, c, 2);
  MaskFromFace(dc, x, 0, 16, 16, x, 16);
}

// The glyph of each source type's icon (0 CD to 21 web radio).
constexpr Glyph kSourceGlyphs[22] = {
    Glyph::Disc,    Glyph::Disc,    Glyph::Wave,  Glyph::Square,  Glyph::Monitor, Glyph::Monitor,
    Glyph::Monitor, Glyph::Monitor, Glyph::Monitor, Glyph::Disc,  Glyph::Folder,  Glyph::Disc,
    Glyph::Monitor, Glyph::Square,  Glyph::Disc,  Glyph::Note,    Glyph::Square,  Glyph::Note,
    Glyph::Monitor, Glyph::Note,    Glyph::Note,  Glyph::Globe,
};

}  // namespace

void DrawMediaSourceIcons(Dc& dc) {
  dc.FillSolidRect(RECT{0, 0, 704, 32}, kGround);
  for (int t = 0; t < 22; ++t) {
    // The MD deck in amber, so that a CD and an MD row differ at a glance.
    IconCell(dc, 2 * t, kSourceGlyphs[t], t == 1 ? kAmber : kCyan);
    IconCell(dc, 2 * t + 1, kSourceGlyphs[t], kGlyph);
  }
}

void DrawMediaKindIcons(Dc& dc) {
  dc.FillSolidRect(RECT{0, 0, 320, 32}, kGround);
  // DVD disc kinds 0 to 4: the disc in a colour per kind, current and not.
  const COLORREF kinds[5] = {kGlyph, kCyan, kAmber, RGB(0x9C, 0xE0, 0x7A), kRed};
  for (int k = 0; k < 5; ++k) {
    IconCell(dc, 2 * k, Glyph::Disc, kinds[k]);
    IconCell(dc, 2 * k + 1, Glyph::Disc, kGlyphOff);
  }
  IconCell(dc, 10, Glyph::Folder, kGlyphOff);  // MD group
  IconCell(dc, 11, Glyph::Folder, kCyan);      // MD group with its flag
  IconCell(dc, 12, Glyph::Note, kGlyph);       // file album
  IconCell(dc, 13, Glyph::Play, kCyan);        // the album being played
  IconCell(dc, 14, Glyph::Folder, kCyan);      // folder, selected
  IconCell(dc, 15, Glyph::Folder, kAmber);     // folder
  IconCell(dc, 16, Glyph::Disc, kAmber);       // database MD disc, current
  IconCell(dc, 17, Glyph::Disc, kGlyphOff);
  IconCell(dc, 18, Glyph::Disc, kCyan);        // database CD disc, current
  IconCell(dc, 19, Glyph::Disc, kGlyphOff);
}

void DrawPlayMarkStrip(Dc& dc, COLORREF back, COLORREF mark) {
  dc.FillSolidRect(RECT{0, 0, 128, 16}, back);
  for (int f = 0; f < 8; ++f) {
    const int x = 16 * f;
    DrawGlyph(dc, RECT{x, 0, x + 16, 16}, Glyph::Play, mark, 4);
    // A dot running round the triangle, one eighth of a turn a frame.
    const double a = f * 3.14159265358979 / 4;
    const int dx = x + 8 + static_cast<int>(std::lround(6 * std::cos(a)));
    const int dy = 8 + static_cast<int>(std::lround(6 * std::sin(a)));
    dc.FillSolidRect(RECT{dx - 1, dy - 1, dx + 1, dy + 1}, mark);
  }
}

void DrawTrackTab(Dc& dc, int kind, bool selected) {
  const RECT r{0, 0, 20, 58};
  dc.FillSolidRect(r, selected ? RGB(0xB0, 0x83, 0x79) : RGB(0x7A, 0x6C, 0x91));
  dc.FillSolidRect(RECT{0, 0, 20, 1}, kBevelHi);
  dc.FillSolidRect(RECT{0, 0, 1, 58}, kBevelHi);
  dc.FillSolidRect(RECT{0, 57, 20, 58}, kBevelLo);
  const Glyph glyphs[3] = {Glyph::Disc, Glyph::Folder, Glyph::Menu};
  DrawGlyph(dc, RECT{2, 4, 18, 20}, glyphs[kind % 3], selected ? kWell : kGlyph, 1);
  const char* words[3] = {"U", "F", "D"};
  Label(dc, RECT{0, 26, 20, 50}, words[kind % 3], selected ? kWell : kGlyph, 12);
}

}  // namespace res
