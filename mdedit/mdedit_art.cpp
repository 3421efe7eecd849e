// The MD edit dialogs' pictures: light plates that sit on the skinned
// dialog face, dark wells for the point figures, a rust meter colour. The
// plates, the ink, the meter colour and the title plate are the edit
// dialogs' shared ones (editart, res/edit_art.h).
#include "mdedit/mdedit_art.h"

#include "res/art.h"
#include "res/edit_art.h"

namespace res {

using namespace plat;
using namespace res::art;

namespace {

constexpr COLORREF kPlateLine = RGB(0x93, 0x93, 0x93);
constexpr COLORREF kRail = RGB(0x7A, 0x7A, 0x80);

void EditPlate(Dc& dc) {
  const RECT r = editart::Whole(dc);
  dc.FillSolidRect(r, editart::kPlate);
  dc.SelectPen(Pen::Solid(1, kPlateLine));
  dc.SelectBrush(Brush::Null());
  dc.RoundRect(0, 0, r.right, r.bottom, 6, 6);
}

// A groove the knob runs in, from x0 to x1 at y.
void Rail(Dc& dc, int x0, int x1, int y) {
  dc.FillSolidRect(RECT{x0, y, x1, y + 3}, kRail);
  dc.FillSolidRect(RECT{x0, y + 3, x1, y + 4}, RGB(0xF0, 0xF0, 0xF0));
}

void PointBar(Dc& dc, bool active) {
  EditPlate(dc);
  const RECT r = editart::Whole(dc);
  // The figure well along the bottom.
  dc.FillSolidRect(RECT{8, r.bottom - 20, r.right - 8, r.bottom - 4}, active ? editart::kMeter : RGB(0xBD, 0xBD, 0xC7));
  Rail(dc, 11, r.right - 8, 64);
}

}  // namespace

void DrawAbEraseTitle(Dc& dc) { editart::Title(dc, "A-B ERASE"); }
void DrawCombineTitle(Dc& dc) { editart::Title(dc, "COMBINE"); }
void DrawDivideTitle(Dc& dc) { editart::Title(dc, "DIVIDE"); }
void DrawMoveTitle(Dc& dc) { editart::Title(dc, "MOVE"); }
void DrawUndoTitle(Dc& dc) { editart::Title(dc, "UNDO"); }
void DrawLevelShiftTitle(Dc& dc) { editart::Title(dc, "LEVEL SHIFT"); }
void DrawFadeInTitle(Dc& dc) { editart::Title(dc, "FADE IN"); }
void DrawFadeOutTitle(Dc& dc) { editart::Title(dc, "FADE OUT"); }
void DrawRecLevelTitle(Dc& dc) { editart::Title(dc, "REC LEVEL ADJUST"); }

void DrawRecLevelTrack(Dc& dc) {
  const RECT r = editart::Whole(dc);
  dc.FillSolidRect(r, editart::kPlate);
  // The groove down the middle, a tick at 0 dB (y 54 of the track, which
  // starts one pixel down).
  dc.FillSolidRect(RECT{6, 1, 10, r.bottom - 1}, kRail);
  dc.FillSolidRect(RECT{10, 1, 11, r.bottom - 1}, RGB(0xF0, 0xF0, 0xF0));
  dc.FillSolidRect(RECT{1, 55, 15, 56}, editart::kInk);
}

void DrawRecLevelKnob(Dc& dc) {
  const RECT r = editart::Whole(dc);
  dc.FillSolidRect(r, RGB(0x2E, 0x33, 0x5C));
  dc.FillSolidRect(RECT{1, 1, r.right - 1, r.bottom - 1}, editart::kMeter);
  dc.FillSolidRect(RECT{1, 2, r.right - 1, 3}, RGB(0xFF, 0xFF, 0xFF));
}

namespace {

constexpr COLORREF kMeterWell = RGB(0x1E, 0x22, 0x3A);
constexpr COLORREF kMeterGrid = RGB(0x2C, 0x32, 0x52);

// A column of 16 seven-pixel segments from the bottom: green, then amber,
// then red for the top three.
void MeterColumn(Dc& dc, COLORREF green) {
  const RECT r = editart::Whole(dc);
  dc.FillSolidRect(r, kMeterWell);
  for (int i = 0; i < 16; ++i) {
    const COLORREF c = i >= 13 ? RGB(0xE0, 0x40, 0x3A) : i >= 10 ? RGB(0xE8, 0xB0, 0x30) : green;
    const int bottom = r.bottom - 7 * i;
    dc.FillSolidRect(RECT{0, bottom - 6, r.right, bottom}, c);
  }
}

void Edge(Dc& dc) {
  const RECT r = editart::Whole(dc);
  dc.FillSolidRect(r, RGB(0x8A, 0x8E, 0xA8));
  dc.FillSolidRect(RECT{1, 1, r.right - 1, r.bottom - 1}, RGB(0xB4, 0xB8, 0xCC));
}

}  // namespace

void DrawLevelMeter(Dc& dc) {
  const RECT r = editart::Whole(dc);
  dc.FillSolidRect(r, kMeterWell);
  // Grid lines at the segment steps of 0, -12 and -30 dB.
  for (int index : {14, 7, 4}) dc.FillSolidRect(RECT{0, r.bottom - 7 * (index + 1), r.right, r.bottom - 7 * (index + 1) + 1}, kMeterGrid);
}
void DrawLevelMeterColumn(Dc& dc) { dc.FillSolidRect(editart::Whole(dc), kMeterWell); }
void DrawLevelMeterLeft(Dc& dc) { MeterColumn(dc, RGB(0x4C, 0xC8, 0x6A)); }
void DrawLevelMeterRight(Dc& dc) { MeterColumn(dc, RGB(0x3C, 0xA8, 0xD8)); }
void DrawLevelMeterEdge(Dc& dc) { Edge(dc); }

void DrawDivideSlider(Dc& dc) {
  EditPlate(dc);
  const RECT r = editart::Whole(dc);
  Rail(dc, 6, r.right - 18, 18);
}

void DrawDividePointBar(Dc& dc) {
  const RECT r = editart::Whole(dc);
  dc.FillSolidRect(r, RGB(0x65, 0x6E, 0xAF));
  dc.FillSolidRect(RECT{2, 2, r.right - 2, r.bottom - 2}, RGB(0x4A, 0x52, 0x8A));
  Rail(dc, 6, r.right - 6, 60);
  // The figure well: 0xAF6E65 under white text.
  dc.FillSolidRect(RECT{82, 80, 188, 97}, editart::kMeter);
}

void DrawEditKnob(Dc& dc) {
  Strip(dc, 0, 0, 14, 16, 2, [&](Dc& d, const RECT& r, int state) {
    d.FillSolidRect(r, editart::kPlate);
    Face(d, RECT{r.left + 1, r.top, r.right - 1, r.bottom}, state == kPressed ? kPressed : kNormal, true);
    d.FillSolidRect(RECT{r.left + 6, r.top + 3, r.left + 8, r.bottom - 3}, kCyan);
  });
}

void DrawAbRangeSlider(Dc& dc) {
  EditPlate(dc);
  const RECT r = editart::Whole(dc);
  Rail(dc, 15, r.right - 15, 20);
}

void DrawAPointBar(Dc& dc) { PointBar(dc, false); }
void DrawBPointBar(Dc& dc) { PointBar(dc, false); }
void DrawBPointBarActive(Dc& dc) { PointBar(dc, true); }

void DrawFastSearchStrip(Dc& dc) {
  Strip(dc, 0, 0, 24, 17, 4, [&](Dc& d, const RECT& r, int state) {
    Face(d, r, state);
    DrawGlyph(d, r, Glyph::Rewind, GlyphColor(state));
  });
  Strip(dc, 24, 0, 24, 17, 4, [&](Dc& d, const RECT& r, int state) {
    Face(d, r, state);
    DrawGlyph(d, r, Glyph::Forward, GlyphColor(state));
  });
}

void DrawSwapButton(Dc& dc) {
  const RECT r = editart::Whole(dc);
  Face(dc, r, kNormal, true);
  Label(dc, r, "SWAP", GlyphColor(kNormal), 11);
}

void DrawSwapButtonPressed(Dc& dc) {
  RECT r = editart::Whole(dc);
  Face(dc, r, kPressed, true);
  OffsetRect(&r, 1, 1);
  Label(dc, r, "SWAP", GlyphColor(kPressed), 11);
}

}  // namespace res

// ---------------------------------------------------------------------------
// The fade dialogs' bars: backgrounds, sprite sheets, fade shapes, curve
// buttons. The sheets' places are the ones mdedit/fade_dlg.cpp reads.

namespace res {

namespace {

// The dialogs' face is the plates' grey; the fade fills are the meter colour.
constexpr COLORREF kFaceGrey = editart::kPlate;
constexpr COLORREF kFadeFill = editart::kMeter;
constexpr COLORREF kCurveWell = RGB(0xEE, 0xEE, 0xF2);
constexpr COLORREF kLightWell = RGB(189, 189, 199);
constexpr COLORREF kHandle = RGB(0x50, 0x57, 0x8B);

// The fade level at f (0..1 from the quiet end) of shape 1 (fast, then
// flat) and shape 2 (almost at once).
double ShapeLevel(int shape, double f) {
  if (shape == 1) return 1.0 - (1.0 - f) * (1.0 - f);
  return f * 5.0 < 1.0 ? f * 5.0 : 1.0;
}

void FadeShape(Dc& dc, int shape, bool falling) {
  const RECT r = editart::Whole(dc);
  dc.FillSolidRect(r, kCurveWell);
  for (int x = 0; x < r.right; ++x) {
    double f = static_cast<double>(x) / (r.right - 1);
    if (falling) f = 1.0 - f;
    const int top = r.bottom - static_cast<int>(ShapeLevel(shape, f) * r.bottom + 0.5);
    dc.FillSolidRect(RECT{x, top, x + 1, r.bottom}, kFadeFill);
  }
}

void FadeSprites(Dc& dc, bool fadeOut) {
  dc.FillSolidRect(editart::Whole(dc), kFaceGrey);
  // Knob (0,0) 31 x 16 and handle (32,0) 16 x 16: a raised face with a grip.
  for (const RECT& k : {RECT{0, 0, 31, 16}, RECT{32, 0, 48, 16}}) {
    dc.FillSolidRect(k, RGB(0x2E, 0x33, 0x5C));
    dc.FillSolidRect(RECT{k.left + 1, k.top + 1, k.right - 1, k.bottom - 1}, kHandle);
    dc.FillSolidRect(RECT{k.left + 1, k.top + 1, k.right - 1, k.top + 2}, RGB(0x8C, 0x93, 0xC4));
    const int mid = (k.left + k.right) / 2;
    dc.FillSolidRect(RECT{mid - 1, k.top + 4, mid + 1, k.bottom - 4}, RGB(0xFF, 0xFF, 0xFF));
  }
  // Groove end caps (48,0) and (52,0), 4 x 6: rounded ends of the fill.
  for (int x : {48, 52}) {
    dc.FillSolidRect(RECT{x, 1, x + 4, 5}, kFadeFill);
    dc.FillSolidRect(RECT{x == 48 ? 48 : 55, 0, x == 48 ? 49 : 56, 6}, kFaceGrey);
  }
  // The time displays' wells: start (0,32), end (0,45), 90 x 13.
  const COLORREF start = fadeOut ? kFadeFill : kLightWell;
  const COLORREF end = fadeOut ? kLightWell : kFadeFill;
  dc.FillSolidRect(RECT{0, 32, 90, 45}, start);
  dc.FillSolidRect(RECT{0, 45, 90, 58}, end);
  for (int y : {32, 45}) {
    dc.FillSolidRect(RECT{0, y, 90, y + 1}, RGB(0x93, 0x93, 0x93));
    dc.FillSolidRect(RECT{0, y + 12, 90, y + 13}, RGB(0xF0, 0xF0, 0xF0));
  }
  // The cap of the full-level area (0,58), 3 x 53.
  dc.FillSolidRect(RECT{0, 58, 3, 111}, kFadeFill);
  dc.FillSolidRect(RECT{fadeOut ? 0 : 2, 58, fadeOut ? 1 : 3, 111}, RGB(0x46, 0x4D, 0x8A));
}

// Three 30-pixel rows: normal, lit (chosen), pressed; a small curve of
// the shape beside its name.
void CurveButton(Dc& dc, int shape, bool fadeOut, const char* name) {
  const RECT whole = editart::Whole(dc);
  for (int row = 0; row < 3; ++row) {
    const RECT r{0, row * 30, whole.right, row * 30 + 30};
    const bool lit = row == 1;
    dc.FillSolidRect(r, RGB(0x7C, 0x80, 0x98));
    dc.FillSolidRect(RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1},
                     lit ? kFadeFill : row == 2 ? RGB(0xB8, 0xB8, 0xC4) : RGB(0xE4, 0xE4, 0xEA));
    // The curve in a 12 x 10 box at the top middle.
    const int x0 = r.right / 2 - 6, y1 = r.top + 13;
    const COLORREF ink = lit ? RGB(0xFF, 0xFF, 0xFF) : editart::kInk;
    for (int i = 0; i < 12; ++i) {
      double f = i / 11.0;
      if (fadeOut) f = 1.0 - f;
      const double level = shape == 0 ? f : ShapeLevel(shape, f);
      const int y = y1 - static_cast<int>(level * 9 + 0.5);
      dc.FillSolidRect(RECT{x0 + i, y, x0 + i + 1, y + 2}, ink);
    }
    Label(dc, RECT{r.left, r.top + 14, r.right, r.bottom - 1}, name, ink, 10);
  }
}

}  // namespace

void DrawStartPointBack(Dc& dc) {
  dc.FillSolidRect(editart::Whole(dc), kFaceGrey);
  Rail(dc, 11, 11 + 245, 19);
}

void DrawRateBarBack(Dc& dc) {
  const RECT r = editart::Whole(dc);
  dc.FillSolidRect(r, kFaceGrey);
  // The curve area (11,23)-(256,76) in a thin frame, the handles' rail under it.
  dc.FillSolidRect(RECT{10, 22, 257, 77}, kPlateLine);
  dc.FillSolidRect(RECT{11, 23, 256, 76}, kCurveWell);
  for (int x = 11; x < 256; x += 49) dc.FillSolidRect(RECT{x, 76, x + 1, 80}, kPlateLine);
}

void DrawFadeSpritesIn(Dc& dc) { FadeSprites(dc, false); }
void DrawFadeSpritesOut(Dc& dc) { FadeSprites(dc, true); }
void DrawFadeShapeFastIn(Dc& dc) { FadeShape(dc, 1, false); }
void DrawFadeShapeSteepIn(Dc& dc) { FadeShape(dc, 2, false); }
void DrawFadeShapeFastOut(Dc& dc) { FadeShape(dc, 1, true); }
void DrawFadeShapeSteepOut(Dc& dc) { FadeShape(dc, 2, true); }
void DrawCurve1In(Dc& dc) { CurveButton(dc, 0, false, "Curve1"); }
void DrawCurve2In(Dc& dc) { CurveButton(dc, 1, false, "Curve2"); }
void DrawCurve3In(Dc& dc) { CurveButton(dc, 2, false, "Curve3"); }
void DrawCurve1Out(Dc& dc) { CurveButton(dc, 0, true, "Curve1"); }
void DrawCurve2Out(Dc& dc) { CurveButton(dc, 1, true, "Curve2"); }
void DrawCurve3Out(Dc& dc) { CurveButton(dc, 2, true, "Curve3"); }

}  // namespace res
