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
  // Activity marks, 7 x 15: lit and dark.
  dc.FillSolidRect(RECT{904, 1, 911, 16}, kWell);
  DrawGlyph(dc, RECT{904, 4, 911, 13}, Glyph::Dot, kCyan, 0);
  dc.FillSolidRect(RECT{912, 1, 919, 16}, kWell);
  DrawGlyph(dc, RECT{912, 4, 919, 13}, Glyph::Dot, kCyanDim, 0);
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

void DrawSheet989(Dc& dc) {
  Ground(dc);
  // Bar body (tiled across) with the line between the upper row and the
  // toolbar, its right end, and the title piece.
  RECT body{58, 76, 122, 144};
  dc.FillSolidRect(body, kBody);
  dc.FillSolidRect(RECT{58, 76, 122, 77}, kBevelHi);
  dc.FillSolidRect(RECT{58, 77, 122, 91}, kBodyLight);
  dc.FillSolidRect(RECT{58, 105, 122, 106}, kBevelLo);
  dc.FillSolidRect(RECT{58, 106, 122, 107}, kBodyLight);
  dc.FillSolidRect(RECT{58, 143, 122, 144}, kBevelLo);
  RECT cap{112, 0, 127, 68};
  dc.FillSolidRect(cap, kBody);
  dc.FillSolidRect(RECT{112, 0, 127, 1}, kBevelHi);
  dc.FillSolidRect(RECT{112, 1, 127, 15}, kBodyLight);
  dc.FillSolidRect(RECT{125, 0, 126, 68}, kBevelHi);
  dc.FillSolidRect(RECT{126, 0, 127, 68}, kBevelLo);
  dc.FillSolidRect(RECT{112, 67, 127, 68}, kBevelLo);
  RECT title{0, 76, 57, 106};
  dc.FillSolidRect(title, kBody);
  dc.FillSolidRect(RECT{0, 76, 57, 77}, kBevelHi);
  dc.FillSolidRect(RECT{0, 77, 57, 91}, kBodyLight);
  dc.FillSolidRect(RECT{0, 76, 1, 106}, kBevelHi);
  Label(dc, RECT{12, 77, 57, 105}, "Tavrel", kCyan, 11, true);
  // Display frame: left cap, right cap, middle piece (9, 9, 6 x 20).
  for (RECT r : {RECT{0, 33, 9, 53}, RECT{17, 33, 26, 53}, RECT{10, 33, 16, 53}}) {
    dc.FillSolidRect(r, kWell);
    dc.FillSolidRect(RECT{r.left, 33, r.right, 34}, kBevelLo);
    dc.FillSolidRect(RECT{r.left, 52, r.right, 53}, kBevelHi);
  }
  dc.FillSolidRect(RECT{0, 33, 1, 53}, kBevelLo);
  dc.FillSolidRect(RECT{25, 33, 26, 53}, kBevelHi);
  // Transport and title buttons (four rows each).
  ButtonStrip(dc, 136, 0, 17, 14, Glyph::Play);
  ButtonStrip(dc, 154, 0, 14, 14, Glyph::Pause);
  ButtonStrip(dc, 169, 0, 14, 14, Glyph::Stop);
  ButtonStrip(dc, 184, 0, 19, 14, Glyph::Prev);
  ButtonStrip(dc, 204, 0, 19, 14, Glyph::Next);
  ButtonStrip(dc, 284, 0, 36, 17, Glyph::None, "BAND");
  ButtonStrip(dc, 321, 0, 16, 24, Glyph::Down);
  ButtonStrip(dc, 338, 0, 15, 15, Glyph::Up);
  ButtonStrip(dc, 354, 0, 15, 15, Glyph::Down);
  ButtonStrip(dc, 370, 0, 10, 10, Glyph::Close);
  ButtonStrip(dc, 381, 0, 10, 10, Glyph::Help);
  ButtonStrip(dc, 392, 0, 10, 10, Glyph::Minimize);
  ButtonStrip(dc, 1191, 0, 32, 19, Glyph::None, "EASY");
  // The toolbar's function buttons, 38 high.
  const struct { int x, w; Glyph g; const char* text; } tb[] = {
      {434, 40, Glyph::Disc, "CD"},          {567, 48, Glyph::Disc, "DVD"},
      {475, 43, Glyph::Square, "MD"},        {1125, 60, Glyph::Disc, "HD"},
      {519, 47, Glyph::Wave, "TUNER"},       {616, 52, Glyph::Menu, "OTHERS"},
      {669, 42, Glyph::Repeat, "TIMER"},     {712, 60, Glyph::Disc, "PCCD"},
      {773, 65, Glyph::Note, "File Media"},  {1272, 48, Glyph::Monitor, "PC"},
      {915, 85, Glyph::Folder, "Disc Library"}, {1001, 95, Glyph::Record, "Rec window"},
      {839, 75, Glyph::Check, "Option"},
  };
  for (const auto& b : tb) ButtonStrip(dc, b.x, 0, b.w, 38, b.g, b.text, 4, true);
  // Dividers, 13 x 37: a groove; the group divider with a dot.
  for (int x : {1097, 1111}) {
    dc.FillSolidRect(RECT{x, 0, x + 13, 37}, kBody);
    dc.FillSolidRect(RECT{x + 6, 3, x + 7, 34}, kBevelLo);
    dc.FillSolidRect(RECT{x + 7, 3, x + 8, 34}, kBevelHi);
  }
  DrawGlyph(dc, RECT{1111, 15, 1124, 22}, Glyph::Dot, kGlyphOff, 0);
  // Activation lamps, 7 x 13: lit and dark.
  dc.FillSolidRect(RECT{1106, 67, 1113, 80}, kBody);
  DrawGlyph(dc, RECT{1106, 70, 1113, 77}, Glyph::Dot, kCyan, 0);
  dc.FillSolidRect(RECT{1114, 67, 1121, 80}, kBody);
  DrawGlyph(dc, RECT{1114, 70, 1121, 77}, Glyph::Dot, kCyanDim, 0);
  // Segments of the wide volume bar, 2 x 11: lit, dark, lit disabled, dark disabled.
  const COLORREF seg[4] = {kCyan, kCyanDim, kGlyphOff, RGB(0x30, 0x33, 0x38)};
  for (int i = 0; i < 4; ++i) {
    dc.FillSolidRect(RECT{222 + 3 * i, 89, 224 + 3 * i, 100}, kWell);
    dc.FillSolidRect(RECT{222 + 3 * i, 89, 223 + 3 * i, 100}, seg[i]);
  }
}

void DrawSheet990(Dc& dc) {
  Ground(dc);
  const struct { int x; Glyph g; COLORREF c; } icons[] = {
      {0, Glyph::Disc, kCyan},     {17, Glyph::Square, kCyan}, {34, Glyph::Wave, kCyan},
      {51, Glyph::Repeat, kCyan},  {68, Glyph::Right, kCyan},  {85, Glyph::Dot, kAmber},
      {102, Glyph::Menu, kCyan},   {119, Glyph::Note, kCyan},  {136, Glyph::Monitor, kCyan},
      {153, Glyph::Note, kGlyph},  {170, Glyph::Star, kAmber}, {187, Glyph::Disc, kAmber},
      {204, Glyph::Plus, kCyan},   {221, Glyph::Monitor, kAmber}, {238, Glyph::Folder, kCyan},
      {255, Glyph::Globe, kCyan},
  };
  for (const auto& i : icons) {
    RECT r{i.x, 0, i.x + 16, 16};
    dc.FillSolidRect(r, ColorRef(0x954332));  // the function display's panel
    DrawGlyph(dc, r, i.g, i.c, 2);
  }
}

}  // namespace res
