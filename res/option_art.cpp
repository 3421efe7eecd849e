// The option dialog's pictures: a graphite title plate with cyan lettering,
// bevelled OK and Cancel faces, and two small label-sheet icons.
#include "res/option_art.h"

#include "res/art.h"

namespace res {

using namespace plat;
using namespace res::art;

namespace {

RECT Whole(const Dc& dc) {
  const SIZE sz = dc.GetSurfaceSize();
  return RECT{0, 0, sz.cx, sz.cy};
}

// A sheet of labels with a coloured band; the band's colour tells the two
// programs apart.
void LabelIcon(Dc& dc, COLORREF band) {
  const RECT r = Whole(dc);
  dc.FillSolidRect(r, RGB(0xD9, 0xD9, 0xD9));
  dc.SelectPen(Pen::Solid(1, kBevelLo));
  dc.SelectBrush(Brush::Solid(RGB(0xF4, 0xF4, 0xF0)));
  dc.Rectangle(2, 1, 14, 15);
  dc.FillSolidRect(RECT{3, 2, 13, 6}, band);
  for (int y = 8; y <= 12; y += 2) dc.FillSolidRect(RECT{4, y, 12, y + 1}, kGlyphOff);
}

}  // namespace

void DrawOptionTitle(Dc& dc) { TitlePlate(dc, "OPTION"); }

void DrawOptionOk(Dc& dc) { TextButtonFace(dc, "OK", kNormal); }
void DrawOptionOkPressed(Dc& dc) { TextButtonFace(dc, "OK", kPressed); }
void DrawOptionCancel(Dc& dc) { TextButtonFace(dc, "Cancel", kNormal); }
void DrawOptionCancelPressed(Dc& dc) { TextButtonFace(dc, "Cancel", kPressed); }
void DrawLabelProgramIcon(Dc& dc) { LabelIcon(dc, kCyan); }
void DrawLabelProgramIconOld(Dc& dc) { LabelIcon(dc, kAmber); }

}  // namespace res
