/*
 * Paints the title plate, sized from the bitmap selected in the context, and the point arrows,
 * whose cells are fixed at 10 x 13.
 */
#include "res/edit_art.h"

#include "res/art.h"

namespace res {

using namespace plat;
using namespace res::art;

namespace editart {

RECT Whole(const Dc& dc) {
  const SIZE sz = dc.GetSurfaceSize();
  return RECT{0, 0, sz.cx, sz.cy};
}

void Title(Dc& dc, const char* text) {
  const RECT r = Whole(dc);
  dc.FillSolidRect(r, kPlate);
  dc.FillSolidRect(RECT{0, r.bottom - 2, r.right, r.bottom}, kInk);
  Label(dc, RECT{0, 0, r.right, r.bottom - 2}, text, kInk, 13);
}

}  // namespace editart

namespace {

void Arrow(Dc& dc, Glyph g, COLORREF face) {
  // Two rows give states 0 and 1 only: normal at y 0 to 12 in the caller's face colour, pressed at
  // 13 to 25 in one darker blue shared by all four arrows.
  Strip(dc, 0, 0, 10, 13, 2, [&](Dc& d, const RECT& r, int state) {
    d.FillSolidRect(r, state == kPressed ? RGB(0x44, 0x4A, 0x80) : face);
    DrawGlyph(d, r, g, RGB(0xFF, 0xFF, 0xFF), 2);
  });
}

}  // namespace

void DrawPointArrowLeftA(Dc& dc) { Arrow(dc, Glyph::Left, RGB(0x50, 0x57, 0x8B)); }
void DrawPointArrowRightA(Dc& dc) { Arrow(dc, Glyph::Right, RGB(0x50, 0x57, 0x8B)); }
void DrawPointArrowLeft(Dc& dc) { Arrow(dc, Glyph::Left, editart::kMeter); }
void DrawPointArrowRight(Dc& dc) { Arrow(dc, Glyph::Right, editart::kMeter); }

}  // namespace res
