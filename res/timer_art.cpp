// The timer window's pictures: dark caption plates with cyan lettering on
// the light window face, and the set button (a clock with a pencil).
#include "res/timer_art.h"

#include "res/art.h"

namespace res {

using namespace plat;
using namespace res::art;

namespace {

constexpr COLORREF kWindowFace = RGB(0xCD, 0xCD, 0xCD);

void Plate(Dc& dc, const RECT& r, const char* text) {
  dc.FillSolidRect(r, kWindowFace);
  dc.SelectPen(Pen::Solid(1, kBevelLo));
  dc.SelectBrush(Brush::Solid(kBody));
  dc.RoundRect(r.left, r.top, r.right, r.bottom, 6, 6);
  dc.FillSolidRect(RECT{r.left + 3, r.top + 1, r.right - 3, r.top + 2}, kBevelHi);
  Label(dc, RECT{r.left + 6, r.top, r.right - 6, r.bottom}, text, kCyan, 11);
}

}  // namespace

void DrawTimerClockCaption(Dc& dc) {
  dc.FillSolidRect(RECT{0, 0, 200, 25}, kWindowFace);
  Plate(dc, RECT{0, 2, 66, 23}, "CLOCK");
  // The well the clock line is written into (in the window's light face).
  const RECT well{70, 2, 200, 23};
  dc.FillSolidRect(well, kWindowFace);
  dc.FillSolidRect(RECT{well.left, well.top, well.right, well.top + 1}, RGB(0x9A, 0x9A, 0x9A));
  dc.FillSolidRect(RECT{well.left, well.top, well.left + 1, well.bottom}, RGB(0x9A, 0x9A, 0x9A));
  dc.FillSolidRect(RECT{well.left, well.bottom - 1, well.right, well.bottom}, RGB(0xF4, 0xF4, 0xF4));
  dc.FillSolidRect(RECT{well.right - 1, well.top, well.right, well.bottom}, RGB(0xF4, 0xF4, 0xF4));
}

void DrawTimerPlayCaption(Dc& dc) { Plate(dc, RECT{0, 0, 130, 18}, "TIMER PLAY"); }

void DrawTimerRecCaption(Dc& dc) { Plate(dc, RECT{0, 0, 130, 18}, "TIMER REC"); }

void DrawTimerSetButton(Dc& dc) {
  dc.FillSolidRect(RECT{0, 0, 70, 128}, kWindowFace);
  for (int state = 0; state < 4; ++state) {
    const RECT r{38, state * 32, 70, state * 32 + 32};
    Face(dc, r, state, true);
    const COLORREF ink = GlyphColor(state);
    // A clock face with its hands.
    const int cx = r.left + 14 + (state == kPressed ? 1 : 0), cy = r.top + 15 + (state == kPressed ? 1 : 0);
    dc.SelectPen(Pen::Solid(2, ink));
    dc.SelectBrush(Brush::Null());
    dc.Ellipse(cx - 9, cy - 9, cx + 10, cy + 10);
    dc.FillSolidRect(RECT{cx, cy - 6, cx + 2, cy + 1}, ink);
    dc.FillSolidRect(RECT{cx, cy, cx + 5, cy + 2}, ink);
    // A pencil across its lower right.
    const COLORREF pencil = state == kDisabled ? kGlyphOff : kAmber;
    for (int i = 0; i < 8; ++i) dc.FillSolidRect(RECT{cx + 4 + i, cy + 11 - i, cx + 7 + i, cy + 13 - i}, pencil);
  }
}

void DrawTimerColon(Dc& dc) {
  dc.FillSolidRect(RECT{0, 0, 8, 10}, kWindowFace);
  const COLORREF ink = ColorRef(0xB06F66);
  dc.FillSolidRect(RECT{2, 1, 6, 4}, ink);
  dc.FillSolidRect(RECT{2, 6, 6, 9}, ink);
}

}  // namespace res
