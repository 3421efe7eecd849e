/*
 * Paints the small pictures of the easy recording panels with GDI calls into the surface of the Dc
 * it is given. The step plates go through StepPlate, the captions through EasyCaption, and the
 * function and disc strips through FunctionPlate, while the source hint and the aerial are drawn
 * stroke by stroke. Nothing is remembered between calls, but the pens and brushes selected here
 * are not put back afterwards.
 */
#include "recording/easy_art.h"

#include "res/art.h"

namespace res {

using namespace plat;

namespace {

constexpr COLORREF kEasyPanel = RGB(0xCC, 0xCC, 0xCC);
constexpr COLORREF kEasyInk = RGB(50, 67, 149);
constexpr COLORREF kBadge = RGB(102, 110, 176);

// The badge takes x 0 to 58, and after a 4 px gap the sentence starts at 62 with a 2 px rule under
// it. On a 260 x 24 surface the rule fills y 22 to 24, and the sentence is centred or placed
// within y 0 to 22, clear of it.
void StepPlate(Dc& dc, const char* number, const char* text) {
  const SIZE sz = dc.GetSurfaceSize();
  dc.FillSolidRect(RECT{0, 0, sz.cx, sz.cy}, kEasyPanel);
  dc.SelectPen(Pen::Solid(1, kEasyInk));
  dc.SelectBrush(Brush::Solid(kBadge));
  dc.RoundRect(0, 0, 58, sz.cy, 10, 10);
  art::Label(dc, RECT{0, 0, 58, sz.cy}, number, RGB(0xFF, 0xFF, 0xFF), 11);
  dc.FillSolidRect(RECT{62, sz.cy - 2, sz.cx, sz.cy}, kBadge);
  art::Label(dc, RECT{62, 0, sz.cx, sz.cy - 2}, text, kEasyInk, 12);
}

void EasyCaption(Dc& dc, const char* text) {
  const SIZE sz = dc.GetSurfaceSize();
  dc.FillSolidRect(RECT{0, 0, sz.cx, sz.cy}, kEasyPanel);
  art::Label(dc, RECT{0, 0, sz.cx, sz.cy}, text, kEasyInk, 10);
}

}  // namespace

void DrawEasyStepSource(Dc& dc) { StepPlate(dc, "STEP 1", "Choose what to record"); }
void DrawEasyStepDisc(Dc& dc) { StepPlate(dc, "STEP 2", "Choose the CD to record"); }
void DrawEasyStepStation(Dc& dc) { StepPlate(dc, "STEP 2", "Choose the station"); }
void DrawEasyStepDest(Dc& dc) { StepPlate(dc, "STEP 3", "Choose the MD to record on"); }
void DrawEasyStepSettings(Dc& dc) { StepPlate(dc, "STEP 4", "Check and start"); }
void DrawEasyStepMdSpace(Dc& dc) { StepPlate(dc, "STEP 4", "Make room on the MD"); }
void DrawEasyStepAlbum(Dc& dc) { StepPlate(dc, "STEP 4", "Choose the album"); }

void DrawEasySourceHint(Dc& dc) {
  const SIZE sz = dc.GetSurfaceSize();
  dc.FillSolidRect(RECT{0, 0, sz.cx, sz.cy}, kEasyPanel);
  // A disc on the left, a tuner's dial on the right, an arrow to an MD.
  dc.SelectPen(Pen::Solid(1, kEasyInk));
  dc.SelectBrush(Brush::Solid(RGB(0xE8, 0xE8, 0xF4)));
  dc.Ellipse(30, 1, 46, 17);
  // Shares the centre (38, 9) with the large circle and must follow it, as that one is filled and
  // would cover the hole.
  dc.Ellipse(36, 7, 40, 11);
  dc.Rectangle(96, 3, 116, 15);
  dc.MoveTo(100, 9);
  dc.LineTo(112, 9);
  dc.MoveTo(130, 9);
  dc.LineTo(154, 9);
  // LineTo moves the current position, so the pen has to return to the tip at (154, 9) before the
  // second barb.
  dc.LineTo(150, 5);
  dc.MoveTo(154, 9);
  dc.LineTo(150, 13);
  dc.SelectBrush(Brush::Solid(kBadge));
  dc.Rectangle(162, 2, 178, 16);
}

void DrawEasyCaptionMode(Dc& dc) { EasyCaption(dc, "Recording mode"); }
void DrawEasyCaptionErase(Dc& dc) { EasyCaption(dc, "Make room"); }
void DrawEasyCaptionAlbum(Dc& dc) { EasyCaption(dc, "Album"); }

namespace {

// The room a plate's label keeps from each side of the plate.
constexpr int kLabelMargin = 4;
constexpr int kLabelPx = 10;
constexpr int kSmallestLabelPx = 7;

// The label's size in pixels: the plate's size, smaller for a label that
// would otherwise reach the plate's sides.
int LabelPx(Dc& dc, const char* label, int w) {
  int px = kLabelPx;
  // Sizes 10, 9 and 8 are measured and the first that fits wins; 7 is the floor and is returned
  // unmeasured. A 36 px plate leaves 28 px for text, so a label 30 px wide at size 10 and 27 px at
  // size 9 gets 9.
  for (; px > kSmallestLabelPx; --px) {
    Font f = Font::Create(-px, FW_BOLD, "Arial");
    Font old = dc.SelectFont(f);
    const int width = dc.GetTextExtent(label).cx;
    // A font must not be destroyed while selected, and f ends with this pass of the loop.
    dc.SelectFont(old);
    if (width <= w - 2 * kLabelMargin) break;
  }
  return px;
}

// One picture: a rounded plate with its label, dark when normal, lit blue.
void FunctionPlate(Dc& dc, int x, int w, const char* label, bool lit, bool disc) {
  const int h = 39;
  // The lit face lies one plate height below the normal one, so a strip needs 78 px of height for
  // both.
  const int y = lit ? h : 0;
  dc.FillSolidRect(RECT{x, y, x + w, y + h}, kEasyPanel);
  dc.SelectPen(Pen::Solid(1, lit ? RGB(0x2A, 0x3C, 0x9A) : RGB(0x80, 0x80, 0x88)));
  dc.SelectBrush(Brush::Solid(lit ? RGB(0x5F, 0xD8, 0xF2) : RGB(0xE6, 0xE6, 0xEE)));
  dc.RoundRect(x + 1, y + 2, x + w - 1, y + h - 2, 8, 8);
  if (disc) {
    dc.SelectBrush(Brush::Solid(lit ? RGB(0xFF, 0xFF, 0xFF) : RGB(0xC8, 0xC8, 0xD4)));
    dc.Ellipse(x + w / 2 - 7, y + 5, x + w / 2 + 7, y + 19);
    // The hole takes the plate's own colour for this state, so it looks cut through. With x 0 and
    // w 36 the disc spans 11 to 25 and the hole 16 to 20.
    dc.SelectBrush(Brush::Solid(lit ? RGB(0x5F, 0xD8, 0xF2) : RGB(0xE6, 0xE6, 0xEE)));
    dc.Ellipse(x + w / 2 - 2, y + 10, x + w / 2 + 2, y + 14);
    art::Label(dc, RECT{x, y + 19, x + w, y + h - 3}, label, kEasyInk, LabelPx(dc, label, w));
  } else {
    art::Label(dc, RECT{x, y, x + w, y + h}, label, kEasyInk, LabelPx(dc, label, w));
  }
}

struct FunctionPicture {
  int width;
  const char* label;
  bool disc;
};
// Order and widths fix where each picture lands, since x is a running sum: CD at 0, the first "1"
// at 52, the first "2" at 88, and the strip ends at 1364. A changed width shifts every later
// picture. With fewer than 31 initialisers the remaining entries would have a null label.
constexpr FunctionPicture kFunctionPictures[31] = {
    {52, "CD", true},     {36, "1", true},       {36, "2", true},      {36, "3", true},     {36, "4", true},
    {36, "5", true},      {52, "PC-CD", true},   {52, "MD", true},     {36, "1", true},     {36, "2", true},
    {36, "3", true},      {44, "FM", false},     {44, "AM", false},    {44, "MW", false},   {44, "SW", false},
    {44, "LW", false},    {44, "BAND", false},   {44, "BAND", false},  {52, "FILES", false}, {52, "HDD", false},
    {52, "DVD", true},    {44, "ANALOG", false}, {44, "DIGITAL", false}, {44, "DIG 1", false}, {44, "DIG 2", false},
    {44, "DIG 3", false}, {44, "TAPE", false},   {52, "DVD", true},    {52, "VIDEO", false}, {44, "USB", false},
    {44, "PC", false},
};

}  // namespace

void DrawEasyFunctionPictures(Dc& dc) {
  const SIZE sz = dc.GetSurfaceSize();
  dc.FillSolidRect(RECT{0, 0, sz.cx, sz.cy}, kEasyPanel);
  int x = 0;
  for (const FunctionPicture& p : kFunctionPictures) {
    FunctionPlate(dc, x, p.width, p.label, false, p.disc);
    FunctionPlate(dc, x, p.width, p.label, true, p.disc);
    x += p.width;
  }
}

void DrawEasyDiscPictures(Dc& dc) {
  static const char* const kLabels[8] = {"CD1", "CD2", "CD3", "CD4", "CD5", "MD1", "MD2", "MD3"};
  const SIZE sz = dc.GetSurfaceSize();
  dc.FillSolidRect(RECT{0, 0, sz.cx, sz.cy}, kEasyPanel);
  // All plates are 36 px wide here, so MD1 at index 5 starts at 180 and the strip ends at 288.
  for (int i = 0; i < 8; ++i) {
    FunctionPlate(dc, 36 * i, 36, kLabels[i], false, true);
    FunctionPlate(dc, 36 * i, 36, kLabels[i], true, true);
  }
}

void DrawEasyBandPicture(Dc& dc) {
  // A small aerial with its waves.
  dc.FillSolidRect(RECT{0, 0, 16, 16}, RGB(0x59, 0x70, 0xB6));
  dc.SelectPen(Pen::Solid(1, RGB(0xFF, 0xD5, 0x9A)));
  dc.MoveTo(8, 6);
  dc.LineTo(8, 15);
  dc.MoveTo(4, 15);
  dc.LineTo(13, 15);
  // The larger circle is drawn last; with a filled brush it would cover the smaller one and the
  // top of the mast.
  dc.SelectBrush(Brush::Null());
  dc.Ellipse(5, 3, 12, 10);
  dc.Ellipse(2, 0, 15, 13);
}

}  // namespace res
