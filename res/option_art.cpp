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

void ButtonFace(Dc& dc, const char* text, int state) {
  const RECT r = Whole(dc);
  Face(dc, r, state, true);
  RECT t = r;
  if (state == kPressed) OffsetRect(&t, 1, 1);
  Label(dc, t, text, GlyphColor(state), 12);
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

void DrawOptionTitle(Dc& dc) {
  const RECT r = Whole(dc);
  Well(dc, r);
  Label(dc, r, "OPTION", kCyan, 11);
}

void DrawOptionOk(Dc& dc) { ButtonFace(dc, "OK", kNormal); }
void DrawOptionOkPressed(Dc& dc) { ButtonFace(dc, "OK", kPressed); }
void DrawOptionCancel(Dc& dc) { ButtonFace(dc, "Cancel", kNormal); }
void DrawOptionCancelPressed(Dc& dc) { ButtonFace(dc, "Cancel", kPressed); }
void DrawLabelProgramIcon(Dc& dc) { LabelIcon(dc, kCyan); }
void DrawLabelProgramIconOld(Dc& dc) { LabelIcon(dc, kAmber); }

}  // namespace res
