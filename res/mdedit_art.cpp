// The MD edit dialogs' pictures: light plates that sit on the skinned
// dialog face, dark wells for the point figures, a rust meter colour.
#include "res/mdedit_art.h"

#include "res/art.h"

namespace res {

using namespace plat;
using namespace res::art;

namespace {

constexpr COLORREF kPlate = RGB(0xC9, 0xC9, 0xC9);
constexpr COLORREF kPlateLine = RGB(0x93, 0x93, 0x93);
constexpr COLORREF kInk = RGB(50, 67, 149);
constexpr COLORREF kMeter = RGB(0x65, 0x6E, 0xAF);
constexpr COLORREF kRail = RGB(0x7A, 0x7A, 0x80);

// Pictures measure themselves against the surface they are given, so edges taken from this
// rectangle follow its size, while fixed offsets do not.
RECT Whole(const Dc& dc) {
  const SIZE sz = dc.GetSurfaceSize();
  return RECT{0, 0, sz.cx, sz.cy};
}

void Title(Dc& dc, const char* text) {
  const RECT r = Whole(dc);
  dc.FillSolidRect(r, kPlate);
  // The text rectangle ends where this two-pixel rule starts, so the rule does not count in
  // placing the title.
  dc.FillSolidRect(RECT{0, r.bottom - 2, r.right, r.bottom}, kInk);
  Label(dc, RECT{0, 0, r.right, r.bottom - 2}, text, kInk, 13);
}

void Plate(Dc& dc) {
  const RECT r = Whole(dc);
  // The square fill comes first and the null brush then adds just the outline, so the pixels
  // outside the rounded corners stay plate-coloured. It covers the whole surface, so callers draw
  // it before anything else.
  dc.FillSolidRect(r, kPlate);
  dc.SelectPen(Pen::Solid(1, kPlateLine));
  dc.SelectBrush(Brush::Null());
  dc.RoundRect(0, 0, r.right, r.bottom, 6, 6);
}

// A groove the knob runs in, from x0 to x1 at y.
void Rail(Dc& dc, int x0, int x1, int y) {
  // Three dark rows with a light one beneath read as a sunken groove, four rows in all. x1 is
  // exclusive.
  dc.FillSolidRect(RECT{x0, y, x1, y + 3}, kRail);
  dc.FillSolidRect(RECT{x0, y + 3, x1, y + 4}, RGB(0xF0, 0xF0, 0xF0));
}

void Arrow(Dc& dc, Glyph g, COLORREF face) {
  Strip(dc, 0, 0, 10, 13, 2, [&](Dc& d, const RECT& r, int state) {
    d.FillSolidRect(r, state == kPressed ? RGB(0x44, 0x4A, 0x80) : face);
    DrawGlyph(d, r, g, RGB(0xFF, 0xFF, 0xFF), 2);
  });
}

void PointBar(Dc& dc, bool active) {
  Plate(dc);
  const RECT r = Whole(dc);
  // The figure well along the bottom.
  dc.FillSolidRect(RECT{8, r.bottom - 20, r.right - 8, r.bottom - 4}, active ? kMeter : RGB(0xBD, 0xBD, 0xC7));
  Rail(dc, 11, r.right - 8, 64);
}

}  // namespace

void DrawAbEraseTitle(Dc& dc) { Title(dc, "A-B ERASE"); }
void DrawCombineTitle(Dc& dc) { Title(dc, "COMBINE"); }
void DrawDivideTitle(Dc& dc) { Title(dc, "DIVIDE"); }
void DrawMoveTitle(Dc& dc) { Title(dc, "MOVE"); }
void DrawUndoTitle(Dc& dc) { Title(dc, "UNDO"); }
void DrawLevelShiftTitle(Dc& dc) { Title(dc, "LEVEL SHIFT"); }
void DrawFadeInTitle(Dc& dc) { Title(dc, "FADE IN"); }
void DrawFadeOutTitle(Dc& dc) { Title(dc, "FADE OUT"); }

namespace {

constexpr COLORREF kMeterWell = RGB(0x1E, 0x22, 0x3A);
constexpr COLORREF kMeterGrid = RGB(0x2C, 0x32, 0x52);

// A column of 16 seven-pixel segments from the bottom: green, then amber,
// then red for the top three.
void MeterColumn(Dc& dc, COLORREF green) {
  const RECT r = Whole(dc);
  dc.FillSolidRect(r, kMeterWell);
  for (int i = 0; i < 16; ++i) {
    const COLORREF c = i >= 13 ? RGB(0xE0, 0x40, 0x3A) : i >= 10 ? RGB(0xE8, 0xB0, 0x30) : green;
    // Segments step up by 7 but paint 6 rows, leaving a dark gap row above each. All 16 need 112
    // rows: there, segment 15 has bottom 7 and covers rows 1 to 6. Indexes 0 to 9 are green, 10 to
    // 12 amber.
    const int bottom = r.bottom - 7 * i;
    dc.FillSolidRect(RECT{0, bottom - 6, r.right, bottom}, c);
  }
}

void Edge(Dc& dc) {
  const RECT r = Whole(dc);
  dc.FillSolidRect(r, RGB(0x8A, 0x8E, 0xA8));
  dc.FillSolidRect(RECT{1, 1, r.right - 1, r.bottom - 1}, RGB(0xB4, 0xB8, 0xCC));
}

}  // namespace

void DrawLevelMeter(Dc& dc) {
  // The grid uses the 7-pixel step of MeterColumn, and each line falls on the gap row above its
  // segment. For index 7 that is 56 rows up from the bottom, so a new step must be changed in both
  // places.
  const RECT r = Whole(dc);
  dc.FillSolidRect(r, kMeterWell);
  // Grid lines at the segment steps of 0, -12 and -30 dB.
  for (int index : {14, 7, 4}) dc.FillSolidRect(RECT{0, r.bottom - 7 * (index + 1), r.right, r.bottom - 7 * (index + 1) + 1}, kMeterGrid);
}
void DrawLevelMeterColumn(Dc& dc) { dc.FillSolidRect(Whole(dc), kMeterWell); }
void DrawLevelMeterLeft(Dc& dc) { MeterColumn(dc, RGB(0x4C, 0xC8, 0x6A)); }
void DrawLevelMeterRight(Dc& dc) { MeterColumn(dc, RGB(0x3C, 0xA8, 0xD8)); }
void DrawLevelMeterEdge(Dc& dc) { Edge(dc); }

void DrawDivideSlider(Dc& dc) {
  Plate(dc);
  const RECT r = Whole(dc);
  Rail(dc, 6, r.right - 18, 18);
}

void DrawDividePointBar(Dc& dc) {
  const RECT r = Whole(dc);
  // Filling the whole surface and then a smaller rectangle leaves a two-pixel border.
  dc.FillSolidRect(r, RGB(0x65, 0x6E, 0xAF));
  dc.FillSolidRect(RECT{2, 2, r.right - 2, r.bottom - 2}, RGB(0x4A, 0x52, 0x8A));
  Rail(dc, 6, r.right - 6, 60);
  // The figure well: 0xAF6E65 under white text.
  dc.FillSolidRect(RECT{82, 80, 188, 97}, kMeter);
}

void DrawEditKnob(Dc& dc) {
  Strip(dc, 0, 0, 14, 16, 2, [&](Dc& d, const RECT& r, int state) {
    // The plate colour goes under the face so that its rounded corners and the free column on each
    // side blend with the plate. The cyan mark fills columns 6 and 7, the middle of the 14.
    d.FillSolidRect(r, kPlate);
    Face(d, RECT{r.left + 1, r.top, r.right - 1, r.bottom}, state == kPressed ? kPressed : kNormal, true);
    d.FillSolidRect(RECT{r.left + 6, r.top + 3, r.left + 8, r.bottom - 3}, kCyan);
  });
}

void DrawAbRangeSlider(Dc& dc) {
  Plate(dc);
  const RECT r = Whole(dc);
  Rail(dc, 15, r.right - 15, 20);
}

void DrawAPointBar(Dc& dc) { PointBar(dc, false); }
void DrawBPointBar(Dc& dc) { PointBar(dc, false); }
void DrawBPointBarActive(Dc& dc) { PointBar(dc, true); }

void DrawPointArrowLeftA(Dc& dc) { Arrow(dc, Glyph::Left, RGB(0x50, 0x57, 0x8B)); }
void DrawPointArrowRightA(Dc& dc) { Arrow(dc, Glyph::Right, RGB(0x50, 0x57, 0x8B)); }
void DrawPointArrowLeft(Dc& dc) { Arrow(dc, Glyph::Left, kMeter); }
void DrawPointArrowRight(Dc& dc) { Arrow(dc, Glyph::Right, kMeter); }

void DrawFastSearchStrip(Dc& dc) {
  Strip(dc, 0, 0, 24, 17, 4, [&](Dc& d, const RECT& r, int state) {
    Face(d, r, state);
    DrawGlyph(d, r, Glyph::Rewind, GlyphColor(state));
  });
  // The second strip starts where the first one's 24 columns end, so the picture must be 48 wide.
  Strip(dc, 24, 0, 24, 17, 4, [&](Dc& d, const RECT& r, int state) {
    Face(d, r, state);
    DrawGlyph(d, r, Glyph::Forward, GlyphColor(state));
  });
}

void DrawSwapButton(Dc& dc) {
  const RECT r = Whole(dc);
  Face(dc, r, kNormal, true);
  Label(dc, r, "SWAP", GlyphColor(kNormal), 11);
}

void DrawSwapButtonPressed(Dc& dc) {
  RECT r = Whole(dc);
  Face(dc, r, kPressed, true);
  // The shift comes after the face is drawn, so the label moves and the button's outline stays
  // put.
  OffsetRect(&r, 1, 1);
  Label(dc, r, "SWAP", GlyphColor(kPressed), 11);
}

}  // namespace res
