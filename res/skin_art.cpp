// The skinned control kit's art. Every face keeps to the palette of art.h:
// graphite faces with a fine bevel, black wells, cyan light, amber marks.
//
// Glyph kinds of the atlas (408), row 0 of each strip; the state rows lie
// below at the cell's height (normal, pressed, lit, disabled):
//   0 play, 1 pause, 2 stop, 3 previous, 4 next            16 x 16
//   5 rewind, 7 forward, 9 record, 11 eject                32 x 16
//   13 list key                                             48 x 16
//   16..31 up, down, left, right, check, plus, minus, close, help,
//          minimise, maximise, dot, square, disc, note, repeat
//   33..37 folder, wave, monitor, globe, star; 40..43 reload, menu,
//          record, eject; 51..60 the digit keys 0 to 9
//   38 disc key 32 x 32; 32 repeat key at 989; 44 list key at (1012, -1)
//   45, 46 the preset marks of a tuner list row (free, chosen)
//   47 the TUNED lamp; 48 a band choice (pressed = chosen)
//   49, 50 ON/OFF marks 14 x 14 (pressed = on; 49 for the chosen row)
// A 32-pixel kind k covers the cells of k and k + 1, kind 13 those of 13 to
// 15, kind 38 that of 39 and kind 32 those of 61 and 62: the kinds 6, 8, 10,
// 12, 14, 15, 39, 61 and 62 have no face of their own. The choice mark of
// the easy panels (10 x 9 at (1105, 49), normal and pressed) lies in the
// disabled row of kind 48, which the band choices never show.
#include "res/skin_art.h"
#include "res/subwin_art.h"

#include <algorithm>
#include <array>
#include <string>

#include "res/album_pane_art.h"
#include "res/pane_art.h"
#include "res/art.h"
#include "res/panel_art.h"
#include "res/sheets.h"

namespace res {

using namespace plat;
using namespace res::art;

namespace {

// A filled circle within the box (l, t)-(r, b).
void Disc(Dc& dc, int l, int t, int r, int b, COLORREF c) {
  dc.SelectPen(Pen::Solid(1, c));
  dc.SelectBrush(Brush::Solid(c));
  dc.Ellipse(l, t, r, b);
}

COLORREF MixPercent(COLORREF a, COLORREF b, int percentOfB) {
  auto ch = [&](int x, int y) { return (x * (100 - percentOfB) + y * percentOfB) / 100; };
  return RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)),
             ch(GetBValue(a), GetBValue(b)));
}

// The glyph with a one-pixel outline, readable on light and dark rows.
void OutlinedGlyph(Dc& dc, const RECT& r, Glyph g, COLORREF fill, COLORREF outline, int pad) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      if (!dx && !dy) continue;
      RECT o = r;
      OffsetRect(&o, dx, dy);
      DrawGlyph(dc, o, g, outline, pad);
    }
  DrawGlyph(dc, r, g, fill, pad);
}

// ------------------------------------------------------------ glyph atlas

struct Kind {
  int kind;
  Glyph glyph;
};

constexpr Kind kSquareKinds[] = {
    {0, Glyph::Play},     {1, Glyph::Pause},    {2, Glyph::Stop},    {3, Glyph::Prev},
    {4, Glyph::Next},     {16, Glyph::Up},      {17, Glyph::Down},   {18, Glyph::Left},
    {19, Glyph::Right},   {20, Glyph::Check},   {21, Glyph::Plus},   {22, Glyph::Minus},
    {23, Glyph::Close},   {24, Glyph::Help},    {25, Glyph::Minimize}, {26, Glyph::Maximize},
    {27, Glyph::Dot},     {28, Glyph::Square},  {29, Glyph::Disc},   {30, Glyph::Note},
    {31, Glyph::Repeat},  {33, Glyph::Folder},  {34, Glyph::Wave},   {35, Glyph::Monitor},
    {36, Glyph::Globe},   {37, Glyph::Star},    {40, Glyph::Reload}, {41, Glyph::Menu},
    {42, Glyph::Record},  {43, Glyph::Eject},
};

constexpr Kind kWideKinds[] = {
    {5, Glyph::Rewind}, {7, Glyph::Forward}, {9, Glyph::Record}, {11, Glyph::Eject}};

// Digit keys: the face with the figure.
void DigitStrip(Dc& dc, int x, int digit) {
  const std::string text(1, static_cast<char>('0' + digit));
  Strip(dc, x, 0, 16, 16, 4, [&](Dc& d, const RECT& r, int state) {
    Face(d, r, state);
    RECT in = r;
    if (state == kPressed) OffsetRect(&in, 1, 1);
    Label(d, in, text, GlyphColor(state), 10, true);
  });
}

// Preset marks of a tuner list row: a free slot (45) and the chosen one (46).
void PresetMarkStrip(Dc& dc, int x, bool chosen) {
  Strip(dc, x, 0, 16, 16, 4, [&](Dc& d, const RECT& r, int state) {
    Face(d, r, state);
    RECT in = r;
    if (state == kPressed) OffsetRect(&in, 1, 1);
    const COLORREF c = GlyphColor(state);
    if (chosen) {
      DrawGlyph(d, in, Glyph::Right, state == kDisabled ? c : state == kNormal ? kCyan : c, 4);
    } else {
      d.FrameRect(RECT{in.left + 5, in.top + 5, in.left + 11, in.top + 11}, Brush::Solid(c));
    }
  });
}

// The TUNED lamp: a lamp in a small display well, dark or glowing.
void LampStrip(Dc& dc, int x) {
  Strip(dc, x, 0, 16, 16, 4, [&](Dc& d, const RECT& r, int state) {
    Well(d, r);
    FillEdges(d, r.left, r.top, r.left + 1, r.bottom, kBevelLo);
    FillEdges(d, r.right - 1, r.top, r.right, r.bottom, kBevelHi);
    const int l = r.left + 4, t = r.top + 4;
    if (state == kLit) {
      Disc(d, l - 2, t - 2, l + 10, t + 10, MixPercent(kWell, kCyan, 22));
      Disc(d, l - 1, t - 1, l + 9, t + 9, MixPercent(kWell, kCyan, 45));
      Disc(d, l, t, l + 8, t + 8, kCyan);
      FillEdges(d, l + 2, t + 2, l + 4, t + 3, RGB(0xD8, 0xF8, 0xFF));
    } else {
      Disc(d, l, t, l + 8, t + 8, state == kDisabled ? RGB(0x24, 0x27, 0x2B) : kCyanDim);
    }
  });
}

// A band choice: a ring on the key, with the lit dot when chosen.
void BandChoiceStrip(Dc& dc, int x) {
  Strip(dc, x, 0, 16, 16, 4, [&](Dc& d, const RECT& r, int state) {
    Face(d, r, state, true);
    RECT in = r;
    if (state == kPressed) OffsetRect(&in, 1, 1);
    const int l = in.left + 3, t = in.top + 3;
    Disc(d, l, t, l + 10, t + 10, kWell);
    OutlineEllipse(d, l, t, l + 10, t + 10, state == kDisabled ? kGlyphOff : kBevelHi);
    if (state == kPressed || state == kLit) Disc(d, l + 3, t + 3, l + 7, t + 7, kGlyphLit);
  });
}

// ON/OFF marks: a check box whose pressed and lit rows show it on.
void OnOffStrip(Dc& dc, int x, COLORREF tick) {
  Strip(dc, x, 0, 14, 14, 4, [&](Dc& d, const RECT& r, int state) {
    Face(d, r, state);
    const RECT box{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
    FillEdges(d, box.left, box.top, box.right, box.bottom, kWell);
    d.FrameRect(box, Brush::Solid(state == kDisabled ? kGlyphOff : kBevelLo));
    if (state == kPressed || state == kLit) {
      RECT g = box;
      InflateRect(&g, 1, 1);
      DrawGlyph(d, g, Glyph::Check, state == kLit ? kGlyphLit : tick, 1);
    }
  });
}

// The choice mark of the easy panels, 10 x 9 on the ground: normal and
// pressed (chosen).
void EasyChoice(Dc& dc, int x, int y) {
  for (int row = 0; row < 2; ++row) {
    const int t = y + 9 * row;
    FillEdges(dc, x, t, x + 10, t + 9, kGround);
    Disc(dc, x + 1, t, x + 10, t + 9, kWell);
    OutlineEllipse(dc, x + 1, t, x + 10, t + 9, kBevelHi);
    if (row == 1) Disc(dc, x + 3, t + 2, x + 8, t + 7, kCyan);
  }
}

// ------------------------------------------------------------ row icons

// The glyphs of the row icons by part: a track, playing, chosen, paused,
// recording, marked.
constexpr std::array<Glyph, 6> kRowGlyphs = {Glyph::Note,  Glyph::Play,   Glyph::Check,
                                             Glyph::Pause, Glyph::Record, Glyph::Star};

void RowIcon(Dc& dc, const RECT& r, Glyph g, COLORREF fill, COLORREF outline) {
  if (g == Glyph::Record) {
    // The record mark is red whatever the row.
    const int l = r.left + (r.Width() - 9) / 2, t = r.top + 3;
    Disc(dc, l - 1, t - 1, l + 10, t + 10, outline);
    Disc(dc, l, t, l + 9, t + 9, kRed);
    return;
  }
  OutlinedGlyph(dc, r, g, fill, outline, 3);
}

// The plus and minus boxes of the trees (parts 7 to 10): plain and chosen.
void ExpandBox(Dc& dc, int x, bool plus, bool chosen) {
  const RECT box{x + 3, 3, x + 12, 12};
  FillEdges(dc, box.left, box.top, box.right, box.bottom, chosen ? kCyan : kWell);
  dc.FrameRect(box, Brush::Solid(chosen ? RGB(0xB8, 0xF0, 0xFF) : kGlyph));
  const COLORREF c = chosen ? kWell : kGlyph;
  FillEdges(dc, box.left + 2, 7, box.right - 2, 8, c);
  if (plus) FillEdges(dc, x + 7, box.top + 2, x + 8, box.bottom - 2, c);
}

// ------------------------------------------------------------ frames

// The edit-box well, 28 high: body, shadow line, black well, light line.
void WellColumn(Dc& dc, int x, int w) {
  FillEdges(dc, x, 0, x + w, 28, kBody);
  FillEdges(dc, x, 1, x + w, 2, kBevelLo);
  FillEdges(dc, x, 2, x + w, 3, RGB(0x0B, 0x0D, 0x10));
  FillEdges(dc, x, 3, x + w, 26, kWell);
  FillEdges(dc, x, 26, x + w, 27, kBevelHi);
}

// A step arrow strip, 12 x 16: a small key with the arrow, normal and
// pressed (a step darker, the arrow lit and one pixel lower).
void StepArrow(Dc& dc, bool up) {
  for (int row = 0; row < 2; ++row) {
    const RECT r{0, row * 8, 12, row * 8 + 8};
    const bool pressed = row == 1;
    FillEdges(dc, r.left, r.top, r.right, r.bottom, kWell);
    const RECT key{1, r.top, 11, r.bottom};
    FillEdges(dc, key.left, key.top, key.right, key.bottom, pressed ? kFacePressed : kFace);
    if (!pressed) FillEdges(dc, key.left, key.top, key.right, key.top + 4, kFaceTop);
    FillEdges(dc, key.left, key.top, key.right, key.top + 1, pressed ? kBevelLo : kBevelHi);
    FillEdges(dc, key.left, key.bottom - 1, key.right, key.bottom, pressed ? kBevelHi : kBevelLo);
    const COLORREF c = pressed ? kGlyphLit : kGlyph;
    const int cx = 5, top = r.top + (pressed ? 3 : 2);
    // A 5 x 3 triangle on the pixel grid.
    for (int i = 0; i < 3; ++i) {
      const int y = up ? top + i : top + 2 - i;
      FillEdges(dc, cx - i, y, cx + i + 1, y + 1, c);
    }
  }
}

}  // namespace

void DrawSkinGlyphAtlas(Dc& dc) {
  DrawGlyphAtlas(dc);
  // The kit owns the atlas left of x 1165: start it afresh.
  FillEdges(dc, 0, 0, 1165, dc.GetSurfaceSize().cy, kGround);
  for (const Kind& k : kSquareKinds) ButtonStrip(dc, 16 * k.kind, 0, 16, 16, k.glyph);
  for (const Kind& k : kWideKinds) ButtonStrip(dc, 16 * k.kind, 0, 32, 16, k.glyph);
  ButtonStrip(dc, 208, 0, 48, 16, Glyph::Menu);
  for (int d = 0; d < 10; ++d) DigitStrip(dc, 16 * (51 + d), d);
  ButtonStrip(dc, 608, 0, 32, 32, Glyph::Disc, "", 4, true);
  ButtonStrip(dc, 989, 0, 16, 16, Glyph::Repeat);
  ButtonStrip(dc, 1012, -1, 16, 16, Glyph::Menu);
  PresetMarkStrip(dc, 1035, false);
  PresetMarkStrip(dc, 1058, true);
  LampStrip(dc, 1081);
  BandChoiceStrip(dc, 1104);
  OnOffStrip(dc, 1127, kAmber);
  OnOffStrip(dc, 1150, kCyan);
  EasyChoice(dc, 1105, 49);
  DrawPanelCells(dc);
  DrawSourcePanelCaptions(dc);
}

void DrawSkinSheet987(Dc& dc) {
  DrawSheet987(dc);
  // Row icons, 15 x 15 (part 5 14 x 15), masks directly below them.
  const int xs[6] = {203, 219, 235, 251, 267, 283};
  FillEdges(dc, 203, 0, 297, 30, kGround);
  for (int i = 0; i < 6; ++i) {
    const int w = i == 5 ? 14 : 15;
    const COLORREF fill = i == 0 ? kGlyph : i == 5 ? kAmber : kWell;
    const COLORREF outline = i == 0 ? kWell : i == 5 ? kWell : kGlyph;
    RowIcon(dc, RECT{xs[i], 0, xs[i] + w, 15}, kRowGlyphs[i], fill, outline);
    MaskFromFace(dc, xs[i], 0, w, 15, xs[i], 15);
  }
  // The expand boxes.
  FillEdges(dc, 1440, 0, 1503, 30, kGround);
  ExpandBox(dc, 1440, true, false);
  ExpandBox(dc, 1456, false, false);
  ExpandBox(dc, 1472, true, true);
  ExpandBox(dc, 1488, false, true);
  MaskFromFace(dc, 1440, 0, 63, 15, 1440, 15);
  // The protected set: the same marks in amber. Parts 3 (x 1614) and 4
  // (x 1620) share nine columns, which stay empty: the pause mark keeps to
  // the left six columns of its cell, the record mark to the right six.
  FillEdges(dc, 1566, 0, 1662, 30, kGround);
  const int alt[3] = {1566, 1582, 1598};
  for (int i = 0; i < 3; ++i)
    RowIcon(dc, RECT{alt[i], 0, alt[i] + 15, 15}, kRowGlyphs[i], kAmber, kWell);
  FillEdges(dc, 1615, 3, 1617, 12, kWell);
  FillEdges(dc, 1618, 3, 1620, 12, kWell);
  FillEdges(dc, 1615, 4, 1616, 11, kAmber);
  FillEdges(dc, 1618, 4, 1619, 11, kAmber);
  // A six-pixel record mark with its corners cut.
  FillEdges(dc, 1630, 4, 1634, 10, kWell);
  FillEdges(dc, 1629, 5, 1635, 9, kWell);
  FillEdges(dc, 1631, 5, 1633, 9, kRed);
  FillEdges(dc, 1630, 6, 1634, 8, kRed);
  RowIcon(dc, RECT{1636, 0, 1650, 15}, kRowGlyphs[5], kAmber, kWell);
  MaskFromFace(dc, 1566, 0, 84, 15, 1566, 15);
}

void DrawSkinSheet988(Dc& dc) {
  DrawSheet988(dc);
  DrawStripCells(dc);
  // The 25 x 25 frame: edges of eight pixels (outline, light bevel, body,
  // a groove), corners rounded by a pixel of ground. Columns 9 to 15 and
  // rows 9 to 15 repeat, so the edges tile.
  const COLORREF topBands[8] = {kBevelLo, kBevelHi, kBodyLight, kBody,
                                kBody,    kBevelLo, kBodyLight, kBody};
  const COLORREF lowBands[8] = {kBevelLo, RGB(0x20, 0x22, 0x26), kBody, kBody,
                                kBody,    kBodyLight, kBevelLo, kBody};
  FillEdges(dc, 0, 0, 25, 25, kBody);
  // Rings from the outside in; the lower and right sides in their shade.
  for (int i = 0; i < 8; ++i) {
    FillEdges(dc, i, i, 25 - i, i + 1, topBands[i]);          // top
    FillEdges(dc, i, i, i + 1, 25 - i, topBands[i]);          // left
    FillEdges(dc, i, 24 - i, 25 - i, 25 - i, lowBands[i]);    // bottom
    FillEdges(dc, 24 - i, i + 1, 25 - i, 25 - i, lowBands[i]);  // right
  }
  FillEdges(dc, 8, 8, 17, 17, kBody);
  for (POINT p : {POINT{0, 0}, POINT{24, 0}, POINT{0, 24}, POINT{24, 24}}) dc.SetPixel(p.x, p.y, kGround);
  // The activity marks, 7 x 15 at (904, 1) lit and (912, 1) dark. Windows
  // copy them to (15, 0), over their top edge and the grey face below it: a
  // short graphite tab hangs from the edge with a small lamp in it, lit cyan
  // while the window is active and dark while it is not, and the rest of
  // the cell is that face, so that below the tab the window goes on as it is.
  const COLORREF face = RGB(0xCC, 0xCC, 0xCC);
  for (int i = 0; i < 2; ++i) {
    const int x = i == 0 ? 904 : 912;
    const bool lit = i == 0;
    FillEdges(dc, x, 1, x + 7, 16, face);
    // The tab: the window's rows 0 to 5, its lower corners rounded off.
    FillEdges(dc, x, 1, x + 7, 7, kBevelLo);
    FillEdges(dc, x + 1, 1, x + 6, 6, kBody);
    FillEdges(dc, x + 1, 1, x + 2, 6, kBodyLight);
    dc.SetPixel(x, 6, face);
    dc.SetPixel(x + 6, 6, face);
    // The lamp, 3 x 2 in the window's rows 2 and 3, with a faint glow
    // beside it when lit.
    if (lit) {
      FillEdges(dc, x + 1, 3, x + 2, 5, MixPercent(kBody, kCyan, 35));
      FillEdges(dc, x + 5, 3, x + 6, 5, MixPercent(kBody, kCyan, 35));
    }
    FillEdges(dc, x + 2, 3, x + 5, 5, lit ? kCyan : MixPercent(kWell, kCyanDim, 60));
    if (lit) dc.SetPixel(x + 2, 3, RGB(0xD8, 0xF8, 0xFF));
  }
  DrawAlbumPaneCells(dc);
}

void DrawStepArrowDown(Dc& dc) { StepArrow(dc, false); }
void DrawStepArrowUp(Dc& dc) { StepArrow(dc, true); }

void DrawEditFrameLeft(Dc& dc) {
  WellColumn(dc, 0, 20);
  // The left end: body, shadow column, the well's inner shadow.
  FillEdges(dc, 0, 0, 1, 28, kBody);
  FillEdges(dc, 1, 1, 2, 27, kBevelLo);
  FillEdges(dc, 2, 3, 3, 26, RGB(0x0B, 0x0D, 0x10));
  dc.SetPixel(1, 1, kBody);
  dc.SetPixel(1, 26, kBody);
}

void DrawEditFrameMiddle(Dc& dc) { WellColumn(dc, 0, 20); }

void DrawEditFrameRight(Dc& dc) {
  WellColumn(dc, 0, 20);
  // The right end: the light edge, then body.
  FillEdges(dc, 18, 1, 19, 27, kBevelHi);
  FillEdges(dc, 19, 0, 20, 28, kBody);
  dc.SetPixel(18, 1, kBody);
  dc.SetPixel(18, 26, kBody);
}

}  // namespace res
