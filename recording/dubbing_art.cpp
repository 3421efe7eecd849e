/*
 * Paints a strip of equal cells side by side, each a disc with a bright sector above a lamp
 * labelled REC. A cell's picture depends only on its frame number, which sets both the sector's
 * angle and the lamp's red. Both return to their start after the last frame, so the strip can loop
 * without a jump.
 */
#include "recording/dubbing_art.h"

#include <cmath>

#include "res/art.h"

namespace res {

using namespace plat;

namespace {

constexpr int kDubFrameWidth = 50;
constexpr int kDubFrameHeight = 62;
constexpr int kDubFrames = 8;

void DrawFrame(Dc& dc, int x0, int frame) {
  dc.FillSolidRect(RECT{x0, 0, x0 + kDubFrameWidth, kDubFrameHeight}, ColorRef(0xCCCCCC));
  // The disc: a silver face, the hub, and a bright sector that turns.
  const int cx = x0 + kDubFrameWidth / 2;
  const int cy = 22;
  const int r = 18;
  dc.SelectPen(Pen::Solid(1, RGB(0x55, 0x5A, 0x62)));
  dc.SelectBrush(Brush::Solid(RGB(0xB8, 0xBE, 0xC8)));
  // GDI leaves out the right and bottom edges, so the extra 1 keeps the disc centred on cx, cy.
  dc.Ellipse(cx - r, cy - r, cx + r + 1, cy + r + 1);
  const double angle = frame * (2.0 * 3.14159265358979 / kDubFrames);
  const double spread = 0.45;
  const POINT sector[3] = {
      POINT{cx, cy},
      POINT{cx + static_cast<int>(std::lround((r - 2) * std::cos(angle - spread))),
            cy + static_cast<int>(std::lround((r - 2) * std::sin(angle - spread)))},
      POINT{cx + static_cast<int>(std::lround((r - 2) * std::cos(angle + spread))),
            cy + static_cast<int>(std::lround((r - 2) * std::sin(angle + spread)))},
  };
  dc.SelectPen(Pen::Solid(1, RGB(0xF4, 0xF6, 0xFA)));
  dc.SelectBrush(Brush::Solid(RGB(0xF4, 0xF6, 0xFA)));
  dc.Polygon(sector, 3);
  dc.SelectPen(Pen::Solid(1, RGB(0x55, 0x5A, 0x62)));
  dc.SelectBrush(Brush::Solid(RGB(0x70, 0x76, 0x80)));
  // Drawn after the sector, so the hub covers its tip at the centre.
  dc.Ellipse(cx - 4, cy - 4, cx + 5, cy + 5);
  // The REC lamp: brightest at the first frame, dimmest half-way.
  const int phase = frame < kDubFrames / 2 ? frame : kDubFrames - frame;
  // Phase runs 0 1 2 3 4 3 2 1, so red falls from 0xF0 to 0x90 at frame 4; the label's red, 0x30
  // lower, stays positive.
  const int red = 0xF0 - phase * 0x18;
  dc.SelectPen(Pen::Solid(1, RGB(0x60, 0x10, 0x10)));
  dc.SelectBrush(Brush::Solid(RGB(red, 0x20, 0x20)));
  dc.Ellipse(x0 + 5, 46, x0 + 15, 56);
  art::Label(dc, RECT{x0 + 16, 44, x0 + kDubFrameWidth - 1, 58}, "REC", RGB(red - 0x30, 0x10, 0x10), 10);
}

}  // namespace

void DrawRecordingAnimation(Dc& dc) {
  for (int f = 0; f < kDubFrames; ++f) DrawFrame(dc, f * kDubFrameWidth, f);
}

}  // namespace res
