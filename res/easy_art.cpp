/*
 * Paints the easy bar's step plates, frame captions and source hint into the bitmap the context
 * holds. StepPlate and Caption lay themselves out from the surface size, so a bitmap must be
 * selected before the call. The source hint takes only its ground from that size and draws its
 * shapes at fixed coordinates.
 */
#include "res/easy_art.h"

#include "res/art.h"

namespace res {

using namespace plat;

namespace {

constexpr COLORREF kPanel = RGB(0xCC, 0xCC, 0xCC);
constexpr COLORREF kInk = RGB(50, 67, 149);
constexpr COLORREF kBadge = RGB(102, 110, 176);

// The badge is always 58 wide and the sentence starts at 62, so only the right part stretches. On
// a 260 x 24 surface the sentence is centred in 198 x 22, above a two-pixel rule.
void StepPlate(Dc& dc, const char* number, const char* text) {
  const SIZE sz = dc.GetSurfaceSize();
  dc.FillSolidRect(RECT{0, 0, sz.cx, sz.cy}, kPanel);
  dc.SelectPen(Pen::Solid(1, kInk));
  dc.SelectBrush(Brush::Solid(kBadge));
  dc.RoundRect(0, 0, 58, sz.cy, 10, 10);
  art::Label(dc, RECT{0, 0, 58, sz.cy}, number, RGB(0xFF, 0xFF, 0xFF), 11);
  dc.FillSolidRect(RECT{62, sz.cy - 2, sz.cx, sz.cy}, kBadge);
  art::Label(dc, RECT{62, 0, sz.cx, sz.cy - 2}, text, kInk, 12);
}

void Caption(Dc& dc, const char* text) {
  const SIZE sz = dc.GetSurfaceSize();
  dc.FillSolidRect(RECT{0, 0, sz.cx, sz.cy}, kPanel);
  art::Label(dc, RECT{0, 0, sz.cx, sz.cy}, text, kInk, 10);
}

}  // namespace

void DrawEasyStepSource(Dc& dc) { StepPlate(dc, "STEP 1", "Choose what to record"); }
void DrawEasyStepDisc(Dc& dc) { StepPlate(dc, "STEP 2", "Choose the CD to record"); }
void DrawEasyStepStation(Dc& dc) { StepPlate(dc, "STEP 2", "Choose the station"); }
void DrawEasyStepDest(Dc& dc) { StepPlate(dc, "STEP 3", "Choose the MD to record on"); }
void DrawEasyStepSettings(Dc& dc) { StepPlate(dc, "STEP 4", "Check and start"); }

void DrawEasySourceHint(Dc& dc) {
  const SIZE sz = dc.GetSurfaceSize();
  dc.FillSolidRect(RECT{0, 0, sz.cx, sz.cy}, kPanel);
  // A disc on the left, a tuner's dial on the right, an arrow to an MD.
  dc.SelectPen(Pen::Solid(1, kInk));
  dc.SelectBrush(Brush::Solid(RGB(0xE8, 0xE8, 0xF4)));
  // Both ellipses centre on (38, 9); the larger goes first, as its fill would cover the hole.
  dc.Ellipse(30, 1, 46, 17);
  dc.Ellipse(36, 7, 40, 11);
  dc.Rectangle(96, 3, 116, 15);
  dc.MoveTo(100, 9);
  dc.LineTo(112, 9);
  dc.MoveTo(130, 9);
  dc.LineTo(154, 9);
  dc.LineTo(150, 5);
  // Back to the tip, since the stroke before ended at (150, 5).
  dc.MoveTo(154, 9);
  dc.LineTo(150, 13);
  dc.SelectBrush(Brush::Solid(kBadge));
  dc.Rectangle(162, 2, 178, 16);
}

void DrawEasyCaptionMode(Dc& dc) { Caption(dc, "Recording mode"); }
void DrawEasyCaptionErase(Dc& dc) { Caption(dc, "Make room"); }
void DrawEasyCaptionAlbum(Dc& dc) { Caption(dc, "Album"); }

}  // namespace res
