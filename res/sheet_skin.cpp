// The shared skin sheets: 987 (row and tree icons, masks below them),
// 988 (frames, marks, small faces, title words), 989 (the main bar: body,
// buttons, display frame, dividers, lamps) and 990 (function icons).
#include "res/art.h"
#include "res/sheets.h"

namespace res {

using namespace plat;
using namespace res::art;

namespace {

void Ground(Dc& dc) {
  SIZE sz = dc.GetSurfaceSize();
  dc.FillSolidRect(RECT{0, 0, sz.cx, sz.cy}, kGround);
}

// A masked icon: the picture at (x, y), its mask directly below it.
void IconWithMask(Dc& dc, int x, int y, int w, int h, Glyph g, COLORREF c) {
  RECT r{x, y, x + w, y + h};
  dc.FillSolidRect(r, kGround);
  DrawGlyph(dc, r, g, c, 2);
  MaskFromFace(dc, x, y, w, h, x, y + h);
}

// Tree connectors, 7 x 16: dotted lines on the pixel grid.
void TreePart(Dc& dc, int x, int y, int kind) {
  const COLORREF c = kGlyphOff;
  auto vdots = [&](int from, int to) {
    for (int yy = from; yy < to; yy += 2) dc.SetPixel(x + 3, y + yy, c);
  };
  auto hdots = [&](int from, int to) {
    for (int xx = from; xx < to; xx += 2) dc.SetPixel(x + xx, y + 8, c);
  };
  switch (kind) {
    case 0: DrawGlyph(dc, RECT{x, y + 4, x + 7, y + 11}, Glyph::Square, kCyan, 0); break;
    case 1:
    case 2:
      dc.FrameRect(RECT{x, y + 5, x + 7, y + 12}, Brush::Solid(kGlyph));
      dc.FillSolidRect(RECT{x + 2, y + 8, x + 5, y + 9}, kGlyph);
      if (kind == 1) dc.FillSolidRect(RECT{x + 3, y + 7, x + 4, y + 10}, kGlyph);
      break;
    case 3: vdots(0, 16); break;
    case 4: vdots(0, 16); hdots(3, 7); break;
    case 5: vdots(0, 9); hdots(3, 7); break;
  }
}

// Group-mode connectors, 13 x 16: tee, corner, straight line; kind + 3
// the same in the highlight colour.
void GroupConnector(Dc& dc, int x, int y, int kind) {
  const COLORREF c = kind >= 3 ? kCyan : kGlyph;
  dc.FillSolidRect(RECT{x, y, x + 13, y + 16}, kGround);
  switch (kind % 3) {
    case 0:
      dc.FillSolidRect(RECT{x + 6, y, x + 7, y + 16}, c);
      dc.FillSolidRect(RECT{x + 6, y + 8, x + 13, y + 9}, c);
      break;
    case 1:
      dc.FillSolidRect(RECT{x + 6, y, x + 7, y + 9}, c);
      dc.FillSolidRect(RECT{x + 6, y + 8, x + 13, y + 9}, c);
      break;
    default: dc.FillSolidRect(RECT{x + 6, y, x + 7, y + 16}, c); break;
  }
  MaskFromFace(dc, x, y, 13, 16, x, y + 16);
}

}  // namespace

void DrawSheet987(Dc& dc) {
  Ground(dc);
  // Row icons (15 x 15, mask below): play mark, pause mark, stop mark,
  // record mark, check, protected mark.
  const struct { int x, w; Glyph g; COLORREF c; } row[] = {
      {203, 15, Glyph::Play, kCyan},   {219, 15, Glyph::Pause, kCyan}, {235, 15, Glyph::Record, kRed},
      {251, 15, Glyph::Stop, kGlyph},  {267, 15, Glyph::Check, kCyan}, {283, 14, Glyph::Star, kAmber},
      {1440, 15, Glyph::Note, kGlyph}, {1456, 15, Glyph::Folder, kAmber}, {1472, 15, Glyph::Disc, kGlyph},
      {1488, 15, Glyph::Repeat, kCyan},
      // The alternate strip of the panes.
      {1566, 15, Glyph::Play, kAmber}, {1582, 15, Glyph::Pause, kAmber}, {1598, 15, Glyph::Record, kRed},
      {1614, 15, Glyph::Stop, kAmber}, {1630, 15, Glyph::Check, kAmber}, {1646, 14, Glyph::Star, kRed},
  };
  for (const auto& i : row) IconWithMask(dc, i.x, 0, i.w, 15, i.g, i.c);
  // Tree connectors at y 32 with their masks below.
  for (int k = 0; k < 6; ++k) {
    int x = 203 + 8 * k;
    dc.FillSolidRect(RECT{x, 32, x + 7, 48}, kGround);
    TreePart(dc, x, 32, k);
    MaskFromFace(dc, x, 32, 7, 16, x, 48);
  }
  // Group-mode connectors at y 33 with their masks below.
  const int connectorX[] = {1440, 1454, 1566, 1469, 1483, 1580};
  for (int k = 0; k < 6; ++k) GroupConnector(dc, connectorX[k], 33, k);
  // Source icons: music library and web radio, shown (cyan) and not (grey).
  IconWithMask(dc, 2026, 0, 16, 16, Glyph::Note, kCyan);
  IconWithMask(dc, 2026, 33, 16, 16, Glyph::Note, kGlyphOff);
  IconWithMask(dc, 2043, 0, 16, 16, Glyph::Globe, kCyan);
  IconWithMask(dc, 2043, 33, 16, 16, Glyph::Globe, kGlyphOff);
}

void DrawSheet988(Dc& dc) {
  Ground(dc);
  // The 25 x 25 frame picture: corners 8 x 8, edges between them.
  RECT f{0, 0, 25, 25};
  dc.FillSolidRect(f, kBody);
  dc.FillSolidRect(RECT{0, 0, 25, 1}, kBevelLo);
  dc.FillSolidRect(RECT{0, 0, 1, 25}, kBevelLo);
  dc.FillSolidRect(RECT{24, 0, 25, 25}, kBevelLo);
  dc.FillSolidRect(RECT{0, 24, 25, 25}, kBevelLo);
  dc.FillSolidRect(RECT{1, 1, 24, 2}, kBevelHi);
  dc.FillSolidRect(RECT{1, 1, 2, 24}, kBevelHi);
  dc.FillSolidRect(RECT{23, 1, 24, 24}, RGB(0x20, 0x22, 0x26));
  dc.FillSolidRect(RECT{1, 23, 24, 24}, RGB(0x20, 0x22, 0x26));
  dc.FillSolidRect(RECT{5, 5, 20, 6}, kBevelLo);
  dc.FillSolidRect(RECT{5, 5, 6, 20}, kBevelLo);
  dc.FillSolidRect(RECT{5, 19, 20, 20}, kBodyLight);
  dc.FillSolidRect(RECT{19, 5, 20, 20}, kBodyLight);
  dc.FillSolidRect(RECT{6, 6, 19, 19}, kFace);
  for (POINT p : {POINT{0, 0}, POINT{24, 0}, POINT{0, 24}, POINT{24, 24}}) dc.SetPixel(p.x, p.y, kGround);
  // The activity marks (904, 1) and (912, 1) are drawn by the control kit's art.
  // Small arrow faces, 11 x 10, four states side by side.
  for (int s = 0; s < 4; ++s) {
    RECT r{989 + 12 * s, 64, 989 + 12 * s + 11, 74};
    Face(dc, r, s);
    DrawGlyph(dc, r, Glyph::Down, GlyphColor(s), 2);
  }
  // Title words of the edit dialogs.
  auto word = [&](int x, int y, int w, int h, const char* text) {
    RECT r{x, y, x + w, y + h};
    dc.FillSolidRect(r, kBody);
    Label(dc, r, text, kCyan, h - 6, true);
  };
  word(1385, 64, 49, 17, "Erase");
  word(1311, 64, 73, 17, "All Erase");
  word(1311, 82, 121, 19, "Group Release");
  word(1311, 102, 146, 19, "Group All Release");
}

}  // namespace res
