// The timer window's pictures: dark caption plates with cyan lettering on
// the light window face, the set button (a clock with a pencil), the frame
// pieces of the list rows, and the label plates of the timer dialogs.
#include "timer/timer_art.h"

#include "res/art.h"

namespace res {

using namespace plat;
using namespace res::art;

namespace {

constexpr COLORREF kWindowFace = RGB(0xCD, 0xCD, 0xCD);

void TimerPlate(Dc& dc, const RECT& r, const char* text) {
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
  TimerPlate(dc, RECT{0, 2, 66, 23}, "CLOCK");
  // The well the clock line is written into (in the window's light face).
  const RECT well{70, 2, 200, 23};
  dc.FillSolidRect(well, kWindowFace);
  dc.FillSolidRect(RECT{well.left, well.top, well.right, well.top + 1}, RGB(0x9A, 0x9A, 0x9A));
  dc.FillSolidRect(RECT{well.left, well.top, well.left + 1, well.bottom}, RGB(0x9A, 0x9A, 0x9A));
  dc.FillSolidRect(RECT{well.left, well.bottom - 1, well.right, well.bottom}, RGB(0xF4, 0xF4, 0xF4));
  dc.FillSolidRect(RECT{well.right - 1, well.top, well.right, well.bottom}, RGB(0xF4, 0xF4, 0xF4));
}

void DrawTimerPlayCaption(Dc& dc) { TimerPlate(dc, RECT{0, 0, 130, 18}, "TIMER PLAY"); }

void DrawTimerRecCaption(Dc& dc) { TimerPlate(dc, RECT{0, 0, 130, 18}, "TIMER REC"); }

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

// The row frames: a light upper edge and a dark lower one, bevelled ends
// and the divider after the number cell; the selected row's frame is lit
// in cyan. Row colours (0xBBGGRR): 0x954135, the selected 0xD7AB92.
void DrawTimerRowFrame(Dc& dc, int piece, bool selected) {
  const SIZE sz = dc.GetSurfaceSize();
  const COLORREF light = selected ? kCyan : ColorRef(0xBE8173);
  const COLORREF dark = selected ? ColorRef(0xA07A5A) : RGB(0x1A, 0x20, 0x4C);
  const COLORREF body = selected ? ColorRef(0xD7AB92) : ColorRef(0x954135);
  dc.FillSolidRect(RECT{0, 0, sz.cx, sz.cy}, body);
  switch (piece) {
    case 0:  // left end: light outer column, a softer inner one
      dc.FillSolidRect(RECT{0, 0, 1, sz.cy}, light);
      dc.FillSolidRect(RECT{1, 1, 2, sz.cy - 1}, selected ? kGlyphLit : ColorRef(0xA65A4A));
      dc.FillSolidRect(RECT{0, sz.cy - 1, sz.cx, sz.cy}, dark);
      dc.FillSolidRect(RECT{0, 0, sz.cx, 1}, light);
      break;
    case 1:  // right end: dark outer column
      dc.FillSolidRect(RECT{sz.cx - 1, 0, sz.cx, sz.cy}, dark);
      dc.FillSolidRect(RECT{sz.cx - 2, 1, sz.cx - 1, sz.cy - 1}, selected ? ColorRef(0xC09A80) : ColorRef(0x7A3428));
      dc.FillSolidRect(RECT{0, 0, sz.cx - 1, 1}, light);
      dc.FillSolidRect(RECT{0, sz.cy - 1, sz.cx, sz.cy}, dark);
      break;
    case 2: dc.FillSolidRect(RECT{0, 0, sz.cx, sz.cy}, light); break;  // upper edge
    case 3: dc.FillSolidRect(RECT{0, 0, sz.cx, sz.cy}, dark); break;   // lower edge
    case 4:  // the divider after the number cell
      dc.FillSolidRect(RECT{0, 0, 1, sz.cy}, dark);
      dc.FillSolidRect(RECT{1, 0, 2, sz.cy}, light);
      break;
    default: break;
  }
}

// A label of the timer dialogs: a dark plate with cyan lettering on the
// dialog's face, as the timer window's captions.
void DrawTimerLabel(Dc& dc, const char* text) {
  const SIZE sz = dc.GetSurfaceSize();
  dc.FillSolidRect(RECT{0, 0, sz.cx, sz.cy}, ColorRef(0xC9C9C9));
  dc.SelectPen(Pen::Solid(1, kBevelLo));
  dc.SelectBrush(Brush::Solid(kBody));
  dc.RoundRect(0, 0, sz.cx, sz.cy, 5, 5);
  dc.FillSolidRect(RECT{2, 1, sz.cx - 2, 2}, kBevelHi);
  Label(dc, RECT{2, 0, sz.cx - 2, sz.cy}, text, kCyan, sz.cy >= 14 ? 10 : 8);
}

}  // namespace res
