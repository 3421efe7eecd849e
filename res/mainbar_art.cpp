// The main bar's sheets: 989 (body, frame pieces, buttons, dividers, lamps,
// wide volume segments) and 990 (function icons), and the normal volume
// bar's pieces 410 to 412. Faces follow the kit's look: dark graphite with a
// fine lighter bevel, pressed a step darker, lit with a soft cyan glow,
// disabled at half contrast; glyphs are drawn on the pixel grid.
#include "res/mainbar_art.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "res/art.h"

namespace res {

using namespace plat;
using namespace res::art;

namespace {

// The displays' panel (the main bar paints it under its texts).
constexpr COLORREF kPanel = ColorRef(0x954332);
// DisplayFrame starts each panel column with these on rows 0, 18 and 19 and kPanel on rows 1 to
// 17. The end pieces have to meet the panel painted between them, so these rows and colours must
// stay in step with it.
constexpr COLORREF kPanelTop = ColorRef(0x352A25);
constexpr COLORREF kPanelLow1 = ColorRef(0xDACAC0);
constexpr COLORREF kPanelLow2 = ColorRef(0xC5AB9B);
constexpr COLORREF kPanelEdge = RGB(0x18, 0x1C, 0x33);
constexpr COLORREF kIconCyan = RGB(0x86, 0xE6, 0xFF);
constexpr COLORREF kHalo = RGB(0x2E, 0x6C, 0x7E);

// Moves each channel from a toward b by num/den in whole numbers, cutting toward zero. num 0 gives
// a and num equal to den gives b exactly; num is not clamped, so callers keep it within 0 to den.
// From 0x4D to 0x37 at 1/13 the red channel is 77 + (-22 / 13) = 76.
COLORREF MixRatio(COLORREF a, COLORREF b, int num, int den) {
  if (den <= 0) return a;
  auto ch = [&](int ca, int cb) { return ca + (cb - ca) * num / den; };
  return RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)), ch(GetBValue(a), GetBValue(b)));
}

void Px(Dc& dc, int x, int y, COLORREF c) { dc.SetPixel(x, y, c); }
// Pen and brush share the colour, so outline and fill merge into one shape. r and b are exclusive,
// as GDI has them: edges 3 and 8 make a disk five pixels across.
void Disk(Dc& dc, int l, int t, int r, int b, COLORREF c) {
  dc.SelectPen(Pen::Solid(1, c));
  dc.SelectBrush(Brush::Solid(c));
  dc.Ellipse(l, t, r, b);
}
void FrameEdges(Dc& dc, int l, int t, int r, int b, COLORREF c) { dc.FrameRect(RECT{l, t, r, b}, Brush::Solid(c)); }
// GDI's LineTo stops one pixel before its end point, so the last SetPixel completes the line.
// Without it the slanted strokes of the tuner and USB icons would end short.
void Line(Dc& dc, int x0, int y0, int x1, int y1, COLORREF c) {
  dc.SelectPen(Pen::Solid(1, c));
  dc.MoveTo(x0, y0);
  dc.LineTo(x1, y1);
  dc.SetPixel(x1, y1, c);
}
// Polygon joins the last point to the first, so the list names each corner once. A listed corner
// is itself painted, unlike the exclusive right and bottom edges used elsewhere here. With filled
// false, the null brush leaves the inside as it was.
void DrawPoly(Dc& dc, std::initializer_list<POINT> pts, COLORREF c, bool filled) {
  std::vector<POINT> v(pts);
  dc.SelectPen(Pen::Solid(1, c));
  dc.SelectBrush(filled ? Brush::Solid(c) : Brush::Null());
  dc.Polygon(v.data(), static_cast<int>(v.size()));
}

// ---------------------------------------------------------------- icons

enum class BarIcon {
  Disc, Md, Tuner, Tape, Analog, Optical, Coax, File, Video, Track, Preset, Dvd, Usb, Pc, Library,
  Web, Hd, Clock, Option, Record, Stack
};

// A 16 x 16 icon with its top-left at (x, y).
void DrawIcon(Dc& dc, int x, int y, BarIcon icon, COLORREF c) {
  // No case clears a background, so the caller must have painted the ground already, and drawing
  // the same icon again at an offset builds up its halo. The offsets are fixed for a 16 x 16 cell
  // and do not scale.
  switch (icon) {
    case BarIcon::Disc:
    case BarIcon::Dvd:
      OutlineEllipse(dc, x + 1, y + 1, x + 15, y + 15, c);
      OutlineEllipse(dc, x + 6, y + 6, x + 10, y + 10, c);
      Px(dc, x + 4, y + 5, c);
      Px(dc, x + 5, y + 4, c);
      // The two discs share their rings and glints; this 2 x 2 dot inside the hub is what tells a
      // DVD from a CD.
      if (icon == BarIcon::Dvd) FillEdges(dc, x + 7, y + 7, x + 9, y + 9, c);
      break;
    case BarIcon::Md:
      DrawPoly(dc, {{x + 2, y + 2}, {x + 11, y + 2}, {x + 13, y + 4}, {x + 13, y + 13}, {x + 2, y + 13}}, c, false);
      FillEdges(dc, x + 5, y + 8, x + 11, y + 12, c);
      FillEdges(dc, x + 4, y + 4, x + 8, y + 6, c);
      break;
    case BarIcon::Tuner:
      FrameEdges(dc, x + 1, y + 6, x + 15, y + 15, c);
      Disk(dc, x + 3, y + 8, x + 8, y + 13, c);
      for (int i = 0; i < 3; ++i) FillEdges(dc, x + 9, y + 8 + 2 * i, x + 13, y + 9 + 2 * i, c);
      Line(dc, x + 4, y + 5, x + 12, y + 1, c);
      break;
    case BarIcon::Tape:
      FrameEdges(dc, x + 1, y + 3, x + 15, y + 13, c);
      OutlineEllipse(dc, x + 3, y + 5, x + 7, y + 9, c);
      OutlineEllipse(dc, x + 9, y + 5, x + 13, y + 9, c);
      FillEdges(dc, x + 4, y + 11, x + 12, y + 12, c);
      break;
    case BarIcon::Analog:
      OutlineEllipse(dc, x + 1, y + 4, x + 8, y + 11, c);
      OutlineEllipse(dc, x + 8, y + 4, x + 15, y + 11, c);
      FillEdges(dc, x + 4, y + 7, x + 5, y + 8, c);
      FillEdges(dc, x + 11, y + 7, x + 12, y + 8, c);
      FillEdges(dc, x + 2, y + 13, x + 14, y + 14, c);
      break;
    case BarIcon::Optical:
      FrameEdges(dc, x + 3, y + 3, x + 13, y + 13, c);
      FillEdges(dc, x + 6, y + 6, x + 10, y + 10, c);
      // Cuts the frame's two top corners by painting them in kPanel. That works on a kPanel
      // ground, which DrawMainBarIcons lays down; on a button face they would show as two
      // panel-coloured dots.
      Px(dc, x + 3, y + 3, kPanel);
      Px(dc, x + 12, y + 3, kPanel);
      break;
    case BarIcon::Coax:
      OutlineEllipse(dc, x + 2, y + 2, x + 14, y + 14, c);
      OutlineEllipse(dc, x + 5, y + 5, x + 11, y + 11, c);
      FillEdges(dc, x + 7, y + 7, x + 9, y + 9, c);
      break;
    case BarIcon::File:
      DrawPoly(dc, {{x + 3, y + 1}, {x + 10, y + 1}, {x + 13, y + 4}, {x + 13, y + 14}, {x + 3, y + 14}}, c, false);
      FillEdges(dc, x + 9, y + 6, x + 10, y + 11, c);
      FillEdges(dc, x + 10, y + 6, x + 12, y + 7, c);
      Disk(dc, x + 6, y + 9, x + 10, y + 13, c);
      break;
    case BarIcon::Video:
      FrameEdges(dc, x + 1, y + 3, x + 15, y + 13, c);
      DrawPoly(dc, {{x + 6, y + 5}, {x + 10, y + 8}, {x + 6, y + 11}}, c, true);
      break;
    case BarIcon::Track:
      FillEdges(dc, x + 9, y + 2, x + 11, y + 11, c);
      FillEdges(dc, x + 11, y + 2, x + 14, y + 4, c);
      FillEdges(dc, x + 12, y + 4, x + 14, y + 5, c);
      Disk(dc, x + 4, y + 9, x + 11, y + 14, c);
      break;
    case BarIcon::Preset:
      DrawPoly(dc, {{x + 8, y + 1}, {x + 10, y + 6}, {x + 15, y + 6}, {x + 11, y + 9}, {x + 13, y + 14}, {x + 8, y + 11},
                {x + 3, y + 14}, {x + 5, y + 9}, {x + 1, y + 6}, {x + 6, y + 6}},
           c, true);
      break;
    case BarIcon::Usb:
      FillEdges(dc, x + 7, y + 3, x + 9, y + 13, c);
      DrawPoly(dc, {{x + 8, y + 0}, {x + 11, y + 3}, {x + 5, y + 3}}, c, true);
      Line(dc, x + 7, y + 10, x + 3, y + 7, c);
      Disk(dc, x + 2, y + 5, x + 5, y + 8, c);
      Line(dc, x + 8, y + 8, x + 12, y + 6, c);
      FillEdges(dc, x + 12, y + 4, x + 15, y + 7, c);
      Disk(dc, x + 6, y + 12, x + 11, y + 16, c);
      break;
    case BarIcon::Pc:
      FrameEdges(dc, x + 1, y + 2, x + 15, y + 11, c);
      FillEdges(dc, x + 7, y + 11, x + 9, y + 13, c);
      FillEdges(dc, x + 4, y + 13, x + 12, y + 14, c);
      break;
    case BarIcon::Library:
      FillEdges(dc, x + 1, y + 2, x + 4, y + 14, c);
      FillEdges(dc, x + 5, y + 4, x + 8, y + 14, c);
      DrawPoly(dc, {{x + 9, y + 5}, {x + 11, y + 4}, {x + 15, y + 13}, {x + 13, y + 14}}, c, true);
      FillEdges(dc, x + 0, y + 14, x + 16, y + 15, c);
      break;
    case BarIcon::Web:
      OutlineEllipse(dc, x + 1, y + 1, x + 15, y + 15, c);
      OutlineEllipse(dc, x + 5, y + 1, x + 11, y + 15, c);
      FillEdges(dc, x + 1, y + 7, x + 15, y + 8, c);
      FillEdges(dc, x + 3, y + 4, x + 13, y + 5, c);
      FillEdges(dc, x + 3, y + 11, x + 13, y + 12, c);
      break;
    case BarIcon::Hd:
      FrameEdges(dc, x + 1, y + 4, x + 15, y + 13, c);
      FillEdges(dc, x + 3, y + 10, x + 9, y + 11, c);
      FillEdges(dc, x + 11, y + 9, x + 13, y + 11, c);
      FillEdges(dc, x + 2, y + 7, x + 14, y + 8, c);
      break;
    case BarIcon::Clock:
      OutlineEllipse(dc, x + 1, y + 1, x + 15, y + 15, c);
      FillEdges(dc, x + 7, y + 4, x + 9, y + 9, c);
      FillEdges(dc, x + 9, y + 7, x + 12, y + 9, c);
      break;
    case BarIcon::Option:
      for (int i = 0; i < 3; ++i) FillEdges(dc, x + 1, y + 3 + 5 * i, x + 15, y + 4 + 5 * i, c);
      // Each knob is five rows high and centred on its own rail: the second rail lies at y + 8 and
      // its knob covers y + 6 to y + 10.
      FillEdges(dc, x + 4, y + 1, x + 7, y + 6, c);
      FillEdges(dc, x + 10, y + 6, x + 13, y + 11, c);
      FillEdges(dc, x + 6, y + 11, x + 9, y + 16, c);
      break;
    // The button state reaches this icon only through its colour. GlyphOf returns kGlyphOff for a
    // disabled button, so comparing with that constant is how the dimmed red gets chosen.
    case BarIcon::Record:
      // Red in every state; the disabled face's at half contrast.
      Disk(dc, x + 3, y + 3, x + 13, y + 13, c == kGlyphOff ? HalfWay(kRed, kBody) : kRed);
      break;
    case BarIcon::Stack:
      // Each bar starts one pixel further in on both sides and four rows lower, so the widths run
      // 12, 10 and 8.
      for (int i = 0; i < 3; ++i) FillEdges(dc, x + 2 + i, y + 3 + 4 * i, x + 14 - i, y + 5 + 4 * i, c);
      break;
  }
}

// --------------------------------------------------------------- faces

// The colours of a face state: top and bottom of its shade, its bevel.
struct FaceColors {
  COLORREF top, bottom, hi, lo;
};
// Pressed swaps the bevel, dark at top left and light at bottom right, and shades from dark to
// lighter, so the face looks sunk. An unlisted state gets the normal colours.
FaceColors ColorsOf(int state) {
  switch (state) {
    case kPressed: return {RGB(0x28, 0x2B, 0x30), RGB(0x30, 0x33, 0x39), kBevelLo, RGB(0x4C, 0x51, 0x58)};
    case kLit: return {RGB(0x41, 0x5E, 0x6B), RGB(0x2E, 0x45, 0x50), RGB(0x7C, 0xB8, 0xC8), kBevelLo};
    case kDisabled: return {RGB(0x36, 0x39, 0x3E), RGB(0x30, 0x33, 0x38), RGB(0x47, 0x4B, 0x51), RGB(0x1E, 0x20, 0x23)};
    default: return {RGB(0x4D, 0x52, 0x5A), RGB(0x37, 0x3B, 0x41), kBevelHi, kBevelLo};
  }
}

COLORREF GlyphOf(int state) {
  switch (state) {
    case kLit: return kGlyphLit;
    case kDisabled: return kGlyphOff;
    default: return kGlyph;
  }
}

// The body under every row of a cell that lands at bar row barY.
void BodyUnder(Dc& dc, const RECT& r, int barY) {
  // Converts a sheet row to a bar row by its distance from the top of the cell. For the lit
  // toolbar cell, top 76 and barY 31, sheet row 76 takes bar row 31 and sheet row 113 takes 68,
  // which MainBarBodyAt treats as the bottom edge.
  for (int y = r.top; y < r.bottom; ++y) FillEdges(dc, r.left, y, r.right, y + 1, MainBarBodyAt(barY + y - r.top));
}

// A bevelled face over r, whose top lands at bar row barY.
void BarFace(Dc& dc, const RECT& r, int barY, int state, bool rounded) {
  BodyUnder(dc, r, barY);
  const FaceColors fc = ColorsOf(state);
  // Dividing by the height less one lets the last row reach the bottom colour exactly: a 14-row
  // face runs from 0/13 to 13/13. The minimum of 1 covers a face of a single row.
  const int h = std::max(1, r.Height() - 1);
  for (int y = r.top; y < r.bottom; ++y) FillEdges(dc, r.left, y, r.right, y + 1, MixRatio(fc.top, fc.bottom, y - r.top, h));
  // The light edges go first and the dark ones over them, so the top-right and bottom-left corner
  // pixels end up dark on a face that is not rounded.
  FillEdges(dc, r.left, r.top, r.right, r.top + 1, fc.hi);
  FillEdges(dc, r.left, r.top, r.left + 1, r.bottom, fc.hi);
  FillEdges(dc, r.left, r.bottom - 1, r.right, r.bottom, fc.lo);
  FillEdges(dc, r.right - 1, r.top, r.right, r.bottom, fc.lo);
  if (rounded) {
    // Rounding gives the four corner pixels the body colour of the bar row they land on. This is
    // why barY must match the place where the bar puts the button; a wrong value leaves visible
    // specks at the corners.
    Px(dc, r.left, r.top, MainBarBodyAt(barY));
    Px(dc, r.right - 1, r.top, MainBarBodyAt(barY));
    Px(dc, r.left, r.bottom - 1, MainBarBodyAt(barY + r.Height() - 1));
    Px(dc, r.right - 1, r.bottom - 1, MainBarBodyAt(barY + r.Height() - 1));
  }
}

// Draws `draw(dc, dx, dy, colour)` with a soft halo when lit.
template <class F>
void WithHalo(Dc& dc, int state, F draw) {
  // The four halo copies must come before the glyph, which then covers all but their outer rim.
  // draw therefore runs five times for a lit state and has to add dx and dy to each coordinate it
  // uses.
  if (state == kLit) {
    for (POINT o : {POINT{-1, 0}, POINT{1, 0}, POINT{0, -1}, POINT{0, 1}}) draw(dc, o.x, o.y, kHalo);
  }
  // A pressed glyph moves one pixel right and down, along with the sunken bevel.
  const int shift = state == kPressed ? 1 : 0;
  draw(dc, shift, shift, GlyphOf(state));
}

// A button strip of four rows (normal, pressed, lit, disabled) at (x, 0),
// each row landing at bar row barY; draw(dc, cell, state) adds the glyph.
template <class F>
void BarButton(Dc& dc, int x, int w, int h, int barY, bool rounded, F glyph) {
  // The row number is the state itself, so the art's state constants have to keep the row order of
  // the strip. With h 14, the lit row starts at sheet row 28.
  for (int state = 0; state < 4; ++state) {
    const RECT cell{x, state * h, x + w, (state + 1) * h};
    // The clip keeps a shifted or haloed glyph out of the next cell. It has to be undone on every
    // pass, because IntersectClipRect can only narrow the region and the next row would otherwise
    // be clipped away. The restore also puts back pens and brushes the glyph selected.
    dc.SaveDC();
    dc.IntersectClipRect(cell);
    BarFace(dc, cell, barY, state, rounded);
    glyph(dc, cell, state);
    dc.RestoreDC(-1);
  }
}

// A triangle pointing right (dir 1) or left (-1), `rows` rows high, its
// flat side at column x0.
void Triangle(Dc& dc, int x0, int y0, int rows, int dir, COLORREF c) {
  for (int k = 0; k < rows; ++k) {
    // Rows widen to the middle and narrow again: 9 rows give 1, 2, 3, 4, 5, 4, 3, 2, 1, and 8 rows
    // give a blunt tip of two rows, 4 wide. Pointing left, x0 is the rightmost column painted.
    const int w = std::min(k, rows - 1 - k) + 1;
    if (dir > 0) FillEdges(dc, x0, y0 + k, x0 + w, y0 + k + 1, c);
    else FillEdges(dc, x0 - w + 1, y0 + k, x0 + 1, y0 + k + 1, c);
  }
}

// A triangle pointing down (dir 1) or up (-1), `cols` wide.
void TriangleV(Dc& dc, int x0, int y0, int cols, int dir, COLORREF c) {
  for (int k = 0; k < cols; ++k) {
    // Works like Triangle turned on its side. Pointing up, y0 is the lowest row painted, so with 9
    // columns the shape covers y0 - 4 to y0; pointing down it covers y0 to y0 + 4.
    const int hgt = std::min(k, cols - 1 - k) + 1;
    if (dir > 0) FillEdges(dc, x0 + k, y0, x0 + k + 1, y0 + hgt, c);
    else FillEdges(dc, x0 + k, y0 - hgt + 1, x0 + k + 1, y0 + 1, c);
  }
}

void TextIn(Dc& dc, const RECT& r, const char* text, COLORREF c, int px) { Label(dc, r, text, c, px, true); }

// --------------------------------------------------------- parts of 989

void BodyTile(Dc& dc, int x, int y, int w) {
  // Paints the full bar height of 68 rows whatever the piece needs, so the sheet must be free that
  // far below y.
  for (int row = 0; row < 68; ++row) FillEdges(dc, x, y + row, x + w, y + row + 1, MainBarBodyAt(row));
}

void TitlePiece(Dc& dc) {
  const RECT r{0, 76, 57, 106};
  BodyTile(dc, 0, 76, 57);
  FillEdges(dc, 0, 76, 1, 106, RGB(0x50, 0x56, 0x5E));
  // A grip of dots down the left side, under the lamp.
  for (int y = 16; y < 27; y += 3) {
    // Each grip dot is a dark pixel with a lighter one diagonally below it, which reads as a small
    // dent. Sheet row 76 is bar row 0, so the first dot sits at bar row 16, clear of the lamp's 13
    // rows.
    Px(dc, 7, 76 + y, kBevelLo);
    Px(dc, 8, 76 + y + 1, RGB(0x4A, 0x4F, 0x56));
    Px(dc, 10, 76 + y, kBevelLo);
    Px(dc, 11, 76 + y + 1, RGB(0x4A, 0x4F, 0x56));
  }
  RECT word{14, r.top + 1, 56, r.bottom - 1};
  TextIn(dc, word, "Tavrel", kCyan, 12);
}

void RightEnd(Dc& dc) {
  BodyTile(dc, 112, 0, 15);
  // The light line stops at row 66 so that the bar's dark bottom edge runs on unbroken to the dark
  // outer column.
  FillEdges(dc, 125, 0, 126, 67, RGB(0x4A, 0x4F, 0x56));
  FillEdges(dc, 126, 0, 127, 68, kBevelLo);
}

// The display frame: left end (0, 33), right end (17, 33) and the right
// inner piece (10, 33), each 20 high. They close the panel's ends.
void DisplayFrame(Dc& dc) {
  auto column = [&](int x, int row, COLORREF face) {
    // One column of the panel: its top line, face and two low lines.
    Px(dc, x, 33 + row, face);
  };
  // Fills all 20 rows of one column; the edge, shade and corner pixels are then set over it, so
  // these calls have to come first.
  auto panelColumn = [&](int x, COLORREF face) {
    column(x, 0, kPanelTop);
    for (int y = 1; y < 18; ++y) column(x, y, face);
    column(x, 18, kPanelLow1);
    column(x, 19, kPanelLow2);
  };
  // The display sits at bar rows 6 to 25.
  auto corner = [&](int x, int row) { Px(dc, x, 33 + row, MainBarBodyAt(6 + row)); };
  // Left end: an edge, a shade, then the plain panel.
  for (int x = 0; x < 9; ++x) panelColumn(x, kPanel);
  // The edge and its shade cover rows 1 to 17 and leave the top and low lines running to the end.
  // The shade is two thirds of the way from the edge colour to the panel.
  for (int y = 1; y < 18; ++y) Px(dc, 0, 33 + y, kPanelEdge);
  for (int y = 1; y < 18; ++y) Px(dc, 1, 33 + y, MixRatio(kPanelEdge, kPanel, 2, 3));
  corner(0, 0);
  corner(0, 19);
  // Right end and its inner piece: the mirror.
  for (int x = 17; x < 26; ++x) panelColumn(x, kPanel);
  for (int y = 1; y < 18; ++y) Px(dc, 25, 33 + y, kPanelEdge);
  for (int y = 1; y < 18; ++y) Px(dc, 24, 33 + y, MixRatio(kPanelEdge, kPanel, 2, 3));
  // The corners must be cut before the copy that follows, which reads finished pixels back from
  // the sheet: columns 20 to 25 become columns 10 to 15, with edge, shade and cut corners
  // included.
  corner(25, 0);
  corner(25, 19);
  // The inner piece repeats the right end's last six columns.
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 20; ++y) Px(dc, 10 + x, 33 + y, dc.GetPixel(20 + x, 33 + y));
}

void Divider(Dc& dc, int x, bool group) {
  // The 37 rows land on bar rows 31 to 67, so the divider carries the toolbar's shading down to
  // the bottom edge of the bar.
  for (int y = 0; y < 37; ++y) FillEdges(dc, x, y, x + 13, y + 1, MainBarBodyAt(31 + y));
  // Both lengths are centred on row 18: the plain groove covers rows 4 to 32 and the group groove
  // rows 8 to 28, the shorter one with a small cyan stud in the middle.
  const int top = group ? 8 : 4, bottom = group ? 29 : 33;
  FillEdges(dc, x + 6, top, x + 7, bottom, kBevelLo);
  FillEdges(dc, x + 7, top, x + 8, bottom, RGB(0x4E, 0x53, 0x5A));
  if (group) {
    FillEdges(dc, x + 5, 17, x + 9, 21, kBevelLo);
    FillEdges(dc, x + 6, 18, x + 8, 20, kCyanDim);
  }
}

void Lamp(Dc& dc, int x, int y, bool lit) {
  // A lamp lands at the very top of the bar, so its 13 rows take the body colours from bar row 0
  // on.
  for (int row = 0; row < 13; ++row) FillEdges(dc, x, y + row, x + 7, y + row + 1, MainBarBodyAt(row));
  // A small round LED in a dark socket.
  Disk(dc, x + 1, y + 4, x + 6, y + 9, kBevelLo);
  if (lit) {
    // The layers go from the outside in: a 3 x 3 light inside the 5 x 5 socket, four halo pixels
    // around it, then a near-white pixel at the centre, x + 3, y + 6. The centre has to come after
    // the light or it would be covered.
    Disk(dc, x + 2, y + 5, x + 5, y + 8, kCyan);
    Px(dc, x + 3, y + 3, kHalo);
    Px(dc, x + 3, y + 9, kHalo);
    Px(dc, x + 0, y + 6, kHalo);
    Px(dc, x + 6, y + 6, kHalo);
    Px(dc, x + 3, y + 6, RGB(0xD8, 0xF8, 0xFF));
  } else {
    Disk(dc, x + 2, y + 5, x + 5, y + 8, RGB(0x1B, 0x3A, 0x42));
  }
}

// ---------------------------------------------------- small glyph shapes

void CloseMark(Dc& dc, int x, int y, COLORREF c) {
  // Two strokes, each two pixels thick, cross in a mark 6 wide and 5 high. Row 0 paints columns 0,
  // 1, 4 and 5; on row 2 both strokes meet in columns 2 and 3.
  for (int i = 0; i < 5; ++i) {
    Px(dc, x + i, y + i, c);
    Px(dc, x + i + 1, y + i, c);
    Px(dc, x + 5 - i, y + i, c);
    Px(dc, x + 4 - i, y + i, c);
  }
}

void HelpMark(Dc& dc, int x, int y, COLORREF c) {
  static const char* const kRows[] = {".###.", "#...#", "....#", "..##.", "..#..", ".....", "..#.."};
  // The loop limits repeat the size of kRows, seven strings of five characters, and must change
  // with it.
  for (int r = 0; r < 7; ++r)
    for (int k = 0; k < 5; ++k)
      if (kRows[r][k] == '#') Px(dc, x + k, y + r, c);
}

struct ToolbarSpec {
  int x, w;
  BarIcon icon;
  const char* label;
};

}  // namespace

COLORREF MainBarBodyAt(int y) {
  // Rows outside the bar are accepted and take the nearest edge colour. The toolbar cells depend
  // on that, since their last row maps to 68.
  if (y <= 0) return RGB(0x56, 0x5C, 0x64);
  // Row 1 gets the first colour exactly and row 29 the last, as y - 1 runs from 0 to 28. Row 15 is
  // halfway: red is 59 + (-17 * 14 / 28) = 51. Rows 30 and 31, dark then light, form the groove
  // above the toolbar.
  if (y < 30) return MixRatio(RGB(0x3B, 0x3F, 0x46), RGB(0x2A, 0x2D, 0x32), y - 1, 28);
  if (y == 30) return RGB(0x15, 0x17, 0x1A);
  if (y == 31) return RGB(0x42, 0x47, 0x4E);
  if (y < 67) return MixRatio(RGB(0x33, 0x37, 0x3D), RGB(0x24, 0x27, 0x2B), y - 32, 34);
  return RGB(0x0F, 0x10, 0x12);
}

void DrawMainBarSheet(Dc& dc) {
  const SIZE sz = dc.GetSurfaceSize();
  // The ground has to be filled before any piece is drawn; it is what remains in the spare column
  // between neighbouring button strips.
  FillEdges(dc, 0, 0, sz.cx, sz.cy, kGround);

  // Body, right end, title piece, display frame.
  BodyTile(dc, 58, 76, 64);
  RightEnd(dc);
  TitlePiece(dc);
  DisplayFrame(dc);

  // Transport buttons (each lands at its row of the upper bar).
  BarButton(dc, 136, 17, 14, 8, true, [](Dc& d, const RECT& r, int s) {
    WithHalo(d, s, [&](Dc& dd, int dx, int dy, COLORREF c) { Triangle(dd, r.left + 6 + dx, r.top + 2 + dy, 9, 1, c); });
  });
  BarButton(dc, 154, 14, 14, 8, true, [](Dc& d, const RECT& r, int s) {
    WithHalo(d, s, [&](Dc& dd, int dx, int dy, COLORREF c) {
      FillEdges(dd, r.left + 4 + dx, r.top + 3 + dy, r.left + 6 + dx, r.top + 11 + dy, c);
      FillEdges(dd, r.left + 8 + dx, r.top + 3 + dy, r.left + 10 + dx, r.top + 11 + dy, c);
    });
  });
  BarButton(dc, 169, 14, 14, 8, true, [](Dc& d, const RECT& r, int s) {
    WithHalo(d, s, [&](Dc& dd, int dx, int dy, COLORREF c) {
      FillEdges(dd, r.left + 4 + dx, r.top + 4 + dy, r.left + 10 + dx, r.top + 10 + dy, c);
    });
  });
  BarButton(dc, 184, 19, 14, 9, true, [](Dc& d, const RECT& r, int s) {
    WithHalo(d, s, [&](Dc& dd, int dx, int dy, COLORREF c) {
      // The bar fills columns 4 and 5 and the two 4-wide triangles columns 6 to 9 and 10 to 13,
      // touching without a gap. The next button, 19 wide as well, is the exact mirror.
      FillEdges(dd, r.left + 4 + dx, r.top + 3 + dy, r.left + 6 + dx, r.top + 11 + dy, c);
      Triangle(dd, r.left + 9 + dx, r.top + 3 + dy, 8, -1, c);
      Triangle(dd, r.left + 13 + dx, r.top + 3 + dy, 8, -1, c);
    });
  });
  BarButton(dc, 204, 19, 14, 9, true, [](Dc& d, const RECT& r, int s) {
    WithHalo(d, s, [&](Dc& dd, int dx, int dy, COLORREF c) {
      Triangle(dd, r.left + 5 + dx, r.top + 3 + dy, 8, 1, c);
      Triangle(dd, r.left + 9 + dx, r.top + 3 + dy, 8, 1, c);
      FillEdges(dd, r.left + 13 + dx, r.top + 3 + dy, r.left + 15 + dx, r.top + 11 + dy, c);
    });
  });
  // Preset up (338) and down (354).
  BarButton(dc, 338, 15, 15, 8, true, [](Dc& d, const RECT& r, int s) {
    // Up is drawn from its base at row 9 and down from its base at row 5, so both arrows fill rows
    // 5 to 9, the middle of the 15-row cell.
    WithHalo(d, s, [&](Dc& dd, int dx, int dy, COLORREF c) { TriangleV(dd, r.left + 3 + dx, r.top + 9 + dy, 9, -1, c); });
  });
  BarButton(dc, 354, 15, 15, 8, true, [](Dc& d, const RECT& r, int s) {
    WithHalo(d, s, [&](Dc& dd, int dx, int dy, COLORREF c) { TriangleV(dd, r.left + 3 + dx, r.top + 5 + dy, 9, 1, c); });
  });
  BarButton(dc, 284, 36, 17, 7, true, [](Dc& d, const RECT& r, int s) {
    RECT in = r;
    // Text does not go through WithHalo, so the pressed shift is made by hand here, and the lit
    // state shows in the text colour without a halo.
    if (s == kPressed) OffsetRect(&in, 1, 1);
    TextIn(d, in, "BAND", GlyphOf(s), 9);
  });
  BarButton(dc, 1191, 32, 19, 8, true, [](Dc& d, const RECT& r, int s) {
    RECT in = r;
    if (s == kPressed) OffsetRect(&in, 1, 1);
    TextIn(d, in, "EASY", GlyphOf(s), 9);
  });
  // Toolbar switch: a chevron down (the toolbar can open), up while it shows.
  BarButton(dc, 321, 16, 24, 4, true, [](Dc& d, const RECT& r, int s) {
    WithHalo(d, s, [&](Dc& dd, int dx, int dy, COLORREF c) {
      // The pressed row stands for the open toolbar, so the arrow turns over and should not move.
      // Taking 1 off both offsets cancels the shift WithHalo adds, and both arrows fill rows 9 to
      // 13.
      if (s == kPressed) TriangleV(dd, r.left + 3 + dx - 1, r.top + 13 + dy - 1, 9, -1, c);
      else TriangleV(dd, r.left + 3 + dx, r.top + 9 + dy, 9, 1, c);
    });
  });
  // Title buttons: close (bar row 5), help and minimize (bar row 16).
  BarButton(dc, 370, 10, 10, 5, false, [](Dc& d, const RECT& r, int s) {
    WithHalo(d, s, [&](Dc& dd, int dx, int dy, COLORREF c) { CloseMark(dd, r.left + 2 + dx, r.top + 2 + dy, c); });
  });
  BarButton(dc, 381, 10, 10, 16, false, [](Dc& d, const RECT& r, int s) {
    WithHalo(d, s, [&](Dc& dd, int dx, int dy, COLORREF c) { HelpMark(dd, r.left + 2 + dx, r.top + 1 + dy, c); });
  });
  BarButton(dc, 392, 10, 10, 16, false, [](Dc& d, const RECT& r, int s) {
    WithHalo(d, s, [&](Dc& dd, int dx, int dy, COLORREF c) {
      FillEdges(dd, r.left + 2 + dx, r.top + 6 + dy, r.left + 8 + dx, r.top + 8 + dy, c);
    });
  });

  // The toolbar's buttons: 38 high at bar row 31; the face leaves the
  // body's first row and the bar's bottom edge free.
  const ToolbarSpec kToolbar[] = {
      {434, 40, BarIcon::Disc, "CD"},         {567, 48, BarIcon::Dvd, "DVD"},
      {475, 43, BarIcon::Md, "MD"},           {1125, 60, BarIcon::Hd, "HD"},
      {519, 47, BarIcon::Tuner, "TUNER"},     {616, 52, BarIcon::Analog, "OTHERS"},
      {669, 42, BarIcon::Clock, "TIMER"},     {712, 60, BarIcon::Disc, "PCCD"},
      {773, 65, BarIcon::File, "File Media"}, {1272, 48, BarIcon::Pc, "PC"},
      {915, 85, BarIcon::Library, "Disc Library"}, {1001, 95, BarIcon::Record, "Rec window"},
      {839, 75, BarIcon::Option, "Option"},
  };
  // These cells hold more than the face, so they repeat BarButton's clip and restore steps by
  // hand, with the body painted first and an inset face over it.
  for (const ToolbarSpec& b : kToolbar) {
    for (int state = 0; state < 4; ++state) {
      const RECT cell{b.x, state * 38, b.x + b.w, (state + 1) * 38};
      dc.SaveDC();
      dc.IntersectClipRect(cell);
      BodyUnder(dc, cell, 31);
      // The face starts one row into the cell, so its bar row is 32 where the cell's is 31; move
      // one and the other must follow. Its 35 rows end at bar row 66, just above the bottom edge.
      const RECT face{cell.left + 1, cell.top + 1, cell.right - 1, cell.top + 36};
      BarFace(dc, face, 32, state, true);
      const int shift = state == kPressed ? 1 : 0;
      const int ix = face.left + (face.Width() - 16) / 2 + shift;
      // The icon fills face rows 4 to 19 and its halo reaches row 20, so the label can start at
      // row 21. Across, the 40-wide CD button has a 38-wide face and the icon begins (38 - 16) / 2
      // = 11 pixels in.
      const int iy = face.top + 4 + shift;
      if (state == kLit)
        for (POINT o : {POINT{-1, 0}, POINT{1, 0}, POINT{0, -1}, POINT{0, 1}}) DrawIcon(dc, ix + o.x, iy + o.y, b.icon, kHalo);
      DrawIcon(dc, ix, iy, b.icon, GlyphOf(state));
      RECT label{face.left + shift, face.top + 21 + shift, face.right + shift, face.bottom - 2 + shift};
      TextIn(dc, label, b.label, GlyphOf(state), 10);
      dc.RestoreDC(-1);
    }
  }

  // Dividers and lamps.
  Divider(dc, 1097, false);
  Divider(dc, 1111, true);
  Lamp(dc, 1106, 67, true);
  Lamp(dc, 1114, 67, false);

  // The wide volume bar's segments, 2 x 11: lit, unlit, lit disabled,
  // unlit disabled; the second column is the gap.
  const COLORREF seg[4] = {kCyan, RGB(0x1A, 0x3F, 0x49), kGlyphOff, RGB(0x2E, 0x31, 0x36)};
  for (int i = 0; i < 4; ++i) {
    const int x = 222 + 3 * i;
    // The well is painted 2 x 11 and the segment over it 1 x 9, which leaves a dark row above and
    // below as well as the gap column.
    FillEdges(dc, x, 89, x + 2, 100, kWell);
    FillEdges(dc, x, 90, x + 1, 99, seg[i]);
  }
}

void DrawMainBarIcons(Dc& dc) {
  const SIZE sz = dc.GetSurfaceSize();
  // The sheet's ground is the display's panel colour, so an icon copied as a plain rectangle
  // blends in there.
  FillEdges(dc, 0, 0, sz.cx, sz.cy, kPanel);
  const struct {
    int x;
    BarIcon icon;
    COLORREF c;
  } kIcons[] = {
      {0, BarIcon::Disc, kIconCyan},    {17, BarIcon::Md, kIconCyan},      {34, BarIcon::Tuner, kIconCyan},
      {51, BarIcon::Tape, kIconCyan},   {68, BarIcon::Analog, kIconCyan},  {85, BarIcon::Optical, kIconCyan},
      {102, BarIcon::Coax, kIconCyan},  {119, BarIcon::File, kIconCyan},   {136, BarIcon::Video, kIconCyan},
      {153, BarIcon::Track, kGlyph},    {170, BarIcon::Preset, kAmber},    {187, BarIcon::Dvd, kAmber},
      {204, BarIcon::Usb, kIconCyan},   {221, BarIcon::Pc, kIconCyan},     {238, BarIcon::Library, kIconCyan},
      {255, BarIcon::Web, kIconCyan},
  };
  // Icons stand 17 pixels apart, 16 for the picture and one spare; the last starts at 255 and ends
  // at 270.
  for (const auto& i : kIcons) DrawIcon(dc, i.x, 0, i.icon, i.c);
}

void DrawMainBarVolumeLit(Dc& dc) {
  const SIZE sz = dc.GetSurfaceSize();
  FillEdges(dc, 0, 0, sz.cx, sz.cy, kWell);
  for (int y = 1; y < sz.cy - 1; ++y) {
    const int mid = (sz.cy - 1) / 2;
    // The glow is brightest in the middle and reaches plain cyan three rows away. At 15 high, row
    // 7 is the lightest, and rows 1 to 4 and 10 to 13 are all kCyan.
    const int dist = std::abs(y - mid);
    Px(dc, 0, y, MixRatio(RGB(0xB8, 0xF4, 0xFF), kCyan, std::min(dist, 3), 3));
  }
}

void DrawMainBarVolumeUnlit(Dc& dc) {
  const SIZE sz = dc.GetSurfaceSize();
  FillEdges(dc, 0, 0, sz.cx, sz.cy, kWell);
  // Covers the same pixels as the lit segment, column 0 without the first and last row, so
  // swapping the two changes only the colour.
  FillEdges(dc, 0, 1, 1, sz.cy - 1, RGB(0x1A, 0x3F, 0x49));
}

void DrawMainBarVolumeButtons(Dc& dc) {
  const SIZE sz = dc.GetSurfaceSize();
  FillEdges(dc, 0, 0, sz.cx, sz.cy, kGround);
  // Both land at bar row 6, 19 high.
  BarButton(dc, 0, 16, 19, 6, true, [](Dc& d, const RECT& r, int s) {
    WithHalo(d, s, [&](Dc& dd, int dx, int dy, COLORREF c) {
      // Minus and the plus beside it share this bar on rows 8 and 9. The upright of the plus
      // covers rows 5 to 12, three beyond the bar on each side.
      FillEdges(dd, r.left + 4 + dx, r.top + 8 + dy, r.left + 12 + dx, r.top + 10 + dy, c);
    });
  });
  BarButton(dc, 16, 16, 19, 6, true, [](Dc& d, const RECT& r, int s) {
    WithHalo(d, s, [&](Dc& dd, int dx, int dy, COLORREF c) {
      FillEdges(dd, r.left + 4 + dx, r.top + 8 + dy, r.left + 12 + dx, r.top + 10 + dy, c);
      FillEdges(dd, r.left + 7 + dx, r.top + 5 + dy, r.left + 9 + dx, r.top + 13 + dy, c);
    });
  });
}

}  // namespace res
