/*
 * Paints the shared pieces of the skin's bitmaps straight onto a device context: raised faces,
 * sunken wells, small pictures, centred text and vertical strips of button states. ButtonStrip
 * ties most of them together: Strip walks down the sheet and clips each row, then Face, DrawGlyph
 * and Label paint into it, and HalfContrast greys the disabled row last. Pens and brushes stay
 * selected after a drawing call, so each helper selects what it needs first, and Strip restores
 * the context after each row. No drawing data is kept between calls.
 */
#include "res/art.h"

#include <algorithm>
#include <vector>

namespace res::art {

using namespace plat;

// Pressed has no colour of its own and falls to the default with normal; a pressed button differs
// by its face and its shifted contents instead.
COLORREF GlyphColor(int state) {
  switch (state) {
    case kLit: return kGlyphLit;
    case kDisabled: return kGlyphOff;
    default: return kGlyph;
  }
}

// The null brush leaves whatever lies inside the ellipse untouched.
void OutlineEllipse(Dc& dc, int l, int t, int r, int b, COLORREF c) {
  dc.SelectPen(Pen::Solid(1, c));
  dc.SelectBrush(Brush::Null());
  dc.Ellipse(l, t, r, b);
}

// Builds the button in layers: base colour, upper half, four bevel lines, then the corners. Each
// layer paints over the one before, so the order matters. An empty rectangle draws nothing.
void Face(Dc& dc, const RECT& r, int state, bool rounded) {
  if (IsRectEmpty(r)) return;
  COLORREF base = state == kPressed ? kFacePressed : state == kLit ? kFaceLit : kFace;
  // Pressed uses the same colour for both halves, which makes the face look flat.
  COLORREF top = state == kPressed ? kFacePressed : state == kLit ? RGB(0x3F, 0x58, 0x64) : kFaceTop;
  // A soft vertical shade: the upper half a step lighter.
  dc.FillSolidRect(r, base);
  dc.FillSolidRect(RECT{r.left, r.top, r.right, r.top + r.Height() / 2}, top);
  // Swapping the light and dark edges makes the face look pushed in.
  COLORREF hi = state == kPressed ? kBevelLo : kBevelHi;
  COLORREF lo = state == kPressed ? kBevelHi : kBevelLo;
  if (state == kDisabled) hi = RGB(0x4E, 0x53, 0x5A);
  dc.FillSolidRect(RECT{r.left, r.top, r.right, r.top + 1}, hi);
  dc.FillSolidRect(RECT{r.left, r.top, r.left + 1, r.bottom}, hi);
  // The bottom and right lines come after the top and left ones, so the two corners they share,
  // bottom-left and top-right, take the lo colour.
  dc.FillSolidRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, lo);
  dc.FillSolidRect(RECT{r.right - 1, r.top, r.right, r.bottom}, lo);
  // Rounding replaces just the four corner pixels with kGround, a colour HalfContrast skips. Faces
  // of 4 pixels or less in either direction keep square corners.
  if (rounded && r.Width() > 4 && r.Height() > 4) {
    for (POINT p : {POINT{r.left, r.top}, POINT{r.right - 1, r.top}, POINT{r.left, r.bottom - 1},
                    POINT{r.right - 1, r.bottom - 1}})
      dc.SetPixel(p.x, p.y, kGround);
  }
}

namespace {

// The pen has the brush's colour, so the outline belongs to the shape and the vertices themselves
// are painted.
void FillPoly(Dc& dc, std::initializer_list<POINT> pts, COLORREF c) {
  std::vector<POINT> v(pts);
  dc.SelectPen(Pen::Solid(1, c));
  dc.SelectBrush(Brush::Solid(c));
  dc.Polygon(v.data(), static_cast<int>(v.size()));
}

}  // namespace

// Fits the picture into a centred square and scales its coordinates from the side length s. For an
// 80 x 14 rectangle with pad 2, s is 10 and the square starts 35 to the right and 2 down.
void DrawGlyph(Dc& dc, const RECT& r, Glyph g, COLORREF c, int pad) {
  // The floor of 3 wins over the padding, so in a very small rectangle the picture can reach past
  // the padding or even the rectangle.
  int s = std::max(3, std::min(r.Width(), r.Height()) - 2 * pad);
  int x = r.left + (r.Width() - s) / 2, y = r.top + (r.Height() - s) / 2;
  // Polygon vertices name pixels and so end at e, the last one inside; boxes and ellipses take an
  // exclusive edge and end at x + s.
  int m = s / 2, e = s - 1;
  switch (g) {
    case Glyph::None: break;
    case Glyph::Play: FillPoly(dc, {{x + s / 6, y}, {x + e, y + m}, {x + s / 6, y + e}}, c); break;
    case Glyph::Pause:
      FillEdges(dc, x + s / 6, y, x + s / 6 + std::max(2, s / 3), y + s, c);
      FillEdges(dc, x + e + 1 - s / 6 - std::max(2, s / 3), y, x + e + 1 - s / 6, y + s, c);
      break;
    case Glyph::Stop: FillEdges(dc, x + 1, y + 1, x + s - 1, y + s - 1, c); break;
    case Glyph::Prev:
      FillEdges(dc, x, y, x + std::max(2, s / 5), y + s, c);
      FillPoly(dc, {{x + e, y}, {x + s / 4, y + m}, {x + e, y + e}}, c);
      break;
    case Glyph::Next:
      FillEdges(dc, x + s - std::max(2, s / 5), y, x + s, y + s, c);
      FillPoly(dc, {{x, y}, {x + e - s / 4, y + m}, {x, y + e}}, c);
      break;
    case Glyph::Rewind:
      FillPoly(dc, {{x + m, y}, {x, y + m}, {x + m, y + e}}, c);
      FillPoly(dc, {{x + e, y}, {x + m, y + m}, {x + e, y + e}}, c);
      break;
    case Glyph::Forward:
      FillPoly(dc, {{x, y}, {x + m, y + m}, {x, y + e}}, c);
      FillPoly(dc, {{x + m, y}, {x + e, y + m}, {x + m, y + e}}, c);
      break;
    case Glyph::Record:
      // Ignores c and is red in every state, so its disabled look has to come from HalfContrast.
      dc.SelectPen(Pen::Solid(1, kRed));
      dc.SelectBrush(Brush::Solid(kRed));
      dc.Ellipse(x, y, x + s, y + s);
      break;
    case Glyph::Eject:
      FillPoly(dc, {{x, y + s * 3 / 5}, {x + m, y}, {x + e, y + s * 3 / 5}}, c);
      FillEdges(dc, x, y + s * 4 / 5, x + s, y + s, c);
      break;
    case Glyph::Up: FillPoly(dc, {{x, y + s * 3 / 4}, {x + m, y + s / 4}, {x + e, y + s * 3 / 4}}, c); break;
    case Glyph::Down: FillPoly(dc, {{x, y + s / 4}, {x + m, y + s * 3 / 4}, {x + e, y + s / 4}}, c); break;
    case Glyph::Left: FillPoly(dc, {{x + s * 3 / 4, y}, {x + s / 4, y + m}, {x + s * 3 / 4, y + e}}, c); break;
    case Glyph::Right: FillPoly(dc, {{x + s / 4, y}, {x + s * 3 / 4, y + m}, {x + s / 4, y + e}}, c); break;
    case Glyph::Check: {
      dc.SelectPen(Pen::Solid(2, c));
      dc.MoveTo(x + 1, y + m);
      dc.LineTo(x + s / 3 + 1, y + e - 1);
      dc.LineTo(x + e, y + 1);
      break;
    }
    case Glyph::Plus:
      FillEdges(dc, x, y + m - 1, x + s, y + m + 1, c);
      FillEdges(dc, x + m - 1, y, x + m + 1, y + s, c);
      break;
    case Glyph::Minus: FillEdges(dc, x, y + m - 1, x + s, y + m + 1, c); break;
    case Glyph::Close:
      for (int i = 0; i < s; ++i) {
        dc.SetPixel(x + i, y + i, c);
        dc.SetPixel(x + e - i, y + i, c);
        // Larger crosses get a second pixel per row on each diagonal, held inside the square at
        // the last step.
        if (s > 6) {
          dc.SetPixel(x + i + 1 < x + s ? x + i + 1 : x + i, y + i, c);
          dc.SetPixel(x + e - i - 1 >= x ? x + e - i - 1 : x, y + i, c);
        }
      }
      break;
    case Glyph::Help:
      FillEdges(dc, x + s / 4, y, x + e - s / 4 + 1, y + 2, c);
      FillEdges(dc, x + e - s / 4 - 1, y, x + e - s / 4 + 1, y + m, c);
      FillEdges(dc, x + m - 1, y + m - 1, x + e - s / 4 + 1, y + m + 1, c);
      FillEdges(dc, x + m - 1, y + m - 1, x + m + 1, y + s * 3 / 4, c);
      FillEdges(dc, x + m - 1, y + e - 1, x + m + 1, y + s, c);
      break;
    case Glyph::Minimize: FillEdges(dc, x + 1, y + e - 1, x + s - 1, y + s, c); break;
    case Glyph::Maximize:
      dc.FrameRect(RECT{x, y, x + s, y + s}, Brush::Solid(c));
      FillEdges(dc, x, y, x + s, y + 2, c);
      break;
    case Glyph::Dot:
      dc.SelectPen(Pen::Solid(1, c));
      dc.SelectBrush(Brush::Solid(c));
      dc.Ellipse(x + s / 4, y + s / 4, x + s - s / 4, y + s - s / 4);
      break;
    case Glyph::Square: FillEdges(dc, x + s / 4, y + s / 4, x + s - s / 4, y + s - s / 4, c); break;
    case Glyph::Disc:
      dc.SelectPen(Pen::Solid(1, c));
      dc.SelectBrush(Brush::Null());
      dc.Ellipse(x, y, x + s, y + s);
      // The brush changes from null to solid between the two ellipses: the ring stays hollow and
      // the 3 x 3 hub is filled.
      dc.SelectBrush(Brush::Solid(c));
      dc.Ellipse(x + m - 1, y + m - 1, x + m + 2, y + m + 2);
      break;
    case Glyph::Note:
      FillEdges(dc, x + s * 2 / 3 - 1, y, x + s * 2 / 3 + 1, y + s * 3 / 4, c);
      FillEdges(dc, x + s * 2 / 3, y, x + e + 1, y + 2, c);
      dc.SelectPen(Pen::Solid(1, c));
      dc.SelectBrush(Brush::Solid(c));
      dc.Ellipse(x + s / 6, y + s / 2, x + s * 2 / 3 + 1, y + s);
      break;
    case Glyph::Repeat:
      dc.FrameRect(RECT{x, y + s / 4, x + s, y + s - s / 4}, Brush::Solid(c));
      FillPoly(dc, {{x + m, y}, {x + m + 3, y + s / 4}, {x + m, y + s / 2}}, c);
      break;
    case Glyph::Menu:
      for (int i = 0; i < 3; ++i) FillEdges(dc, x, y + i * s / 3 + 1, x + s, y + i * s / 3 + 2, c);
      break;
    case Glyph::Folder:
      FillEdges(dc, x, y + s / 4, x + s, y + s - 1, c);
      FillEdges(dc, x, y + 1, x + m, y + s / 4, c);
      break;
    case Glyph::Wave:
      for (int i = 0; i < s; i += 2) {
        // One-pixel bars stand two apart, centred vertically. With s = 12 their heights run 12, 9,
        // 6, 12, 6, 9.
        int hgt = (i % 6 == 0) ? s : (i % 4 == 0 ? s / 2 : s * 3 / 4);
        FillEdges(dc, x + i, y + (s - hgt) / 2, x + i + 1, y + (s + hgt) / 2, c);
      }
      break;
    case Glyph::Monitor:
      dc.FrameRect(RECT{x, y, x + s, y + s * 3 / 4}, Brush::Solid(c));
      FillEdges(dc, x + s / 4, y + e, x + s - s / 4, y + s, c);
      break;
    case Glyph::Globe:
      dc.SelectPen(Pen::Solid(1, c));
      dc.SelectBrush(Brush::Null());
      dc.Ellipse(x, y, x + s, y + s);
      dc.Ellipse(x + s / 4, y, x + s - s / 4, y + s);
      FillEdges(dc, x, y + m, x + s, y + m + 1, c);
      break;
    case Glyph::Star:
      // Ten points go clockwise from the top, outer tips alternating with inner notches.
      FillPoly(dc, {{x + m, y}, {x + s * 5 / 8, y + s * 3 / 8}, {x + e, y + s * 3 / 8}, {x + s * 11 / 16, y + s * 5 / 8},
                {x + s * 13 / 16, y + e}, {x + m, y + s * 3 / 4}, {x + s * 3 / 16, y + e},
                {x + s * 5 / 16, y + s * 5 / 8}, {x, y + s * 3 / 8}, {x + s * 3 / 8, y + s * 3 / 8}},
           c);
      break;
    case Glyph::Reload:
      dc.SelectPen(Pen::Solid(1, c));
      dc.SelectBrush(Brush::Null());
      dc.Ellipse(x, y, x + s, y + s);
      FillPoly(dc, {{x + m, y - 1}, {x + m + 3, y + 1}, {x + m, y + 3}}, c);
      break;
  }
}

// Draws one centred line over the existing background. A negative height asks GDI for the
// character height rather than the cell height, and DT_NOPREFIX keeps an ampersand as a plain
// character.
void Label(Dc& dc, const RECT& r, const std::string& text, COLORREF c, int px, bool bold) {
  Font f = Font::Create(-px, bold ? FW_BOLD : FW_NORMAL, "Arial");
  Font old = dc.SelectFont(f);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(c);
  RECT rr = r;
  dc.DrawText(text, &rr, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // Takes f out of the context before it goes out of scope.
  dc.SelectFont(old);
}

// Calls draw once per row with that row's rectangle and index, going downwards from y.
void Strip(Dc& dc, int x, int y, int w, int h, int rows,
           const std::function<void(Dc&, const RECT&, int)>& draw) {
  SIZE sz = dc.GetSurfaceSize();
  for (int row = 0; row < rows; ++row) {
    RECT r{x, y + row * h, x + w, y + (row + 1) * h};
    if (r.bottom > sz.cy) break;  // rows that do not fit the sheet are left out
    // Clip regions only shrink by intersection, so without the restore the second row would be
    // clipped to nothing. The restore also drops pens, brushes and fonts that draw selected.
    dc.SaveDC();
    dc.IntersectClipRect(r);
    draw(dc, r, row);
    dc.RestoreDC(-1);
  }
}

// Halves each channel's distance to about. Division truncates towards zero, so with 100 as the
// middle 200 gives 150, 97 gives 99 and 101 gives 100.
COLORREF HalfWay(COLORREF c, COLORREF about) {
  auto half = [](int v, int mid) { return mid + (v - mid) / 2; };
  return RGB(half(GetRValue(c), GetRValue(about)), half(GetGValue(c), GetGValue(about)),
             half(GetBValue(c), GetBValue(about)));
}

void HalfContrast(Dc& dc, const RECT& r, COLORREF about) {
  for (int py = r.top; py < r.bottom; ++py)
    for (int px = r.left; px < r.right; ++px) {
      const COLORREF c = dc.GetPixel(px, py);
      // Leaving kGround pixels alone keeps the cut corners of a rounded face exact.
      if (c != kGround) dc.SetPixel(px, py, HalfWay(c, about));
    }
}

// The row index doubles as the state, so the state constants must match the order of rows on the
// sheet.
void ButtonStrip(Dc& dc, int x, int y, int w, int h, Glyph g, const std::string& label, int rows,
                 bool rounded) {
  Strip(dc, x, y, w, h, rows, [&](Dc& d, const RECT& r, int row) {
    // The disabled face is the normal one at half contrast, whatever colour
    // its glyph has.
    const int state = row == kDisabled ? kNormal : row;
    Face(d, r, state, rounded);
    RECT in = r;
    if (state == kPressed) OffsetRect(&in, 1, 1);
    if (!label.empty()) {
      // A height of 24 gives 9 pixel text; 12 is raised to 7 and 40 is held at 12.
      int px = std::clamp(h * 4 / 10, 7, 12);
      if (g != Glyph::None) {
        // The picture takes the upper three fifths and the text the rest, overlapping by 2 pixels.
        // At h = 30 they span rows 2 to 18 and 16 to 28.
        RECT gl{in.left, in.top + 2, in.right, in.top + h * 3 / 5};
        DrawGlyph(d, gl, g, GlyphColor(state), 2);
        RECT tl{in.left, in.top + h * 3 / 5 - 2, in.right, in.bottom - 2};
        Label(d, tl, label, GlyphColor(state), px);
      } else {
        Label(d, in, label, GlyphColor(state), px);
      }
    } else {
      DrawGlyph(d, in, g, GlyphColor(state), std::max(2, std::min(w, h) / 5));
    }
    // Must run after the face, picture and text are down, since it reworks finished pixels.
    if (row == kDisabled) HalfContrast(d, r, kFace);
  });
}

// Dark above and light below is the reverse of a normal Face, so the area looks sunken; the sides
// get no line.
void Well(Dc& dc, const RECT& r) {
  dc.FillSolidRect(r, kWell);
  dc.FillSolidRect(RECT{r.left, r.top, r.right, r.top + 1}, kBevelLo);
  dc.FillSolidRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, kBevelHi);
}

// Fills the whole surface with a single state. Disabled relies on Face's softer edge and the
// kGlyphOff text, without the HalfContrast step of ButtonStrip.
void TextButtonFace(Dc& dc, const char* text, int state) {
  const SIZE sz = dc.GetSurfaceSize();
  const RECT r{0, 0, sz.cx, sz.cy};
  Face(dc, r, state, true);
  RECT t = r;
  if (state == kPressed) OffsetRect(&t, 1, 1);
  Label(dc, t, text, GlyphColor(state), 12);
}

// Sizes itself from the surface, so the bitmap's dimensions decide the plate's.
void TitlePlate(Dc& dc, const char* text) {
  const SIZE sz = dc.GetSurfaceSize();
  const RECT r{0, 0, sz.cx, sz.cy};
  Well(dc, r);
  Label(dc, r, text, kCyan, 11);
}

}  // namespace res::art
