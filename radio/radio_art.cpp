/*
 * Draws the small pictures of the radio panels and dialogs into a device context the caller
 * supplies, in pixels from the origin 0,0. Each function first fills its whole rectangle and then
 * layers shapes over it, so the order of the calls decides what stays visible. Only the caption
 * takes its size from the caller; the other pictures have theirs written in.
 */
#include "radio/radio_art.h"

#include "res/art.h"

namespace res {

using namespace plat;
using namespace res::art;

void DrawRadioCaption(Dc& dc, int width, int height, const char* text) {
  const COLORREF pane = ColorRef(0xAC847C);
  dc.FillSolidRect(RECT{0, 0, width, height}, pane);
  Label(dc, RECT{0, 0, width, height}, text, RGB(0xFF, 0xFF, 0xFF), height + 1);
}

void DrawBandPicture(Dc& dc) {
  dc.FillSolidRect(RECT{0, 0, 66, 47}, RGB(0x3B, 0x3F, 0x46));
  Face(dc, RECT{3, 8, 63, 44}, kNormal, true);
  Well(dc, RECT{8, 13, 58, 25});
  // The dial's scale and its needle.
  for (int x = 11; x <= 55; x += 4) dc.FillSolidRect(RECT{x, 19, x + 1, 23}, kCyanDim);
  dc.FillSolidRect(RECT{30, 14, 32, 24}, kAmber);
  dc.SelectBrush(Brush::Solid(kBodyLight));
  dc.SelectPen(Pen::Solid(1, kBevelHi));
  dc.Ellipse(10, 28, 24, 42);
  dc.Ellipse(42, 28, 56, 42);
  // The aerial.
  dc.SelectPen(Pen::Solid(1, kGlyph));
  dc.MoveTo(48, 8);
  dc.LineTo(60, 1);
}

void DrawPresetDialogPicture(Dc& dc) {
  dc.FillSolidRect(RECT{0, 0, 33, 19}, RGB(0x3B, 0x3F, 0x46));
  Face(dc, RECT{0, 0, 33, 19}, kNormal, true);
  Well(dc, RECT{3, 3, 30, 16});
  for (int x = 6; x <= 27; x += 3) dc.FillSolidRect(RECT{x, 10, x + 1, 14}, kCyanDim);
  dc.FillSolidRect(RECT{15, 5, 17, 15}, kAmber);
}

void DrawStationMarkStrip(Dc& dc, bool selected) {
  const COLORREF back = selected ? RGB(0xF2, 0xBF, 0x0D) : RGB(0x89, 0xCA, 0x9D);
  dc.FillSolidRect(RECT{0, 0, 30, 15}, back);
  for (int f = 0; f < 2; ++f) {
    const int x = 15 * f;
    DrawGlyph(dc, RECT{x, 0, x + 10, 15}, Glyph::Play, kWell, 2);
    // Sound waves: one arc in the first frame, two in the second.
    dc.SelectPen(Pen::Solid(1, kWell));
    for (int w = 0; w <= f; ++w) {
      const int r = 3 + 3 * w;
      // For r = 3 the stroke runs from (x + 10, 4) through (x + 13, 7) to (x + 10, 11). LineTo
      // leaves out its end point, so the 8 here balances the 7 above.
      dc.MoveTo(x + 9 + r / 2, 7 - r);
      dc.LineTo(x + 10 + r, 7);
      dc.LineTo(x + 9 + r / 2, 8 + r);
    }
  }
}

}  // namespace res
