// The PC remote animation: a display well with the compact stereo on the
// left and the PC on the right; a wave of cyan lights runs from the stereo
// to the PC, one step a frame, and the stereo's remote lamp blinks amber.
#include "res/dialog_art.h"

#include "res/art.h"

namespace res {

using namespace plat;
using namespace res::art;

namespace {

constexpr int kCellW = 262;
constexpr int kCellH = 100;
constexpr int kRemoteFrames = 4;
constexpr int kLights = 4;

void Dot(Dc& dc, int cx, int cy, int r, COLORREF c) {
  dc.SelectPen(Pen::Solid(1, c));
  dc.SelectBrush(Brush::Solid(c));
  dc.Ellipse(cx - r, cy - r, cx + r + 1, cy + r + 1);
}

// The compact stereo: a graphite body with a display, a disc slot and two
// speakers, standing at (x, y).
void Stereo(Dc& dc, int x, int y, bool lampOn) {
  const RECT body{x, y, x + 74, y + 48};
  Face(dc, body, kNormal);
  const RECT display{x + 8, y + 7, x + 66, y + 21};
  Well(dc, display);
  dc.FillSolidRect(RECT{x + 12, y + 13, x + 44, y + 15}, kCyan);
  dc.FillSolidRect(RECT{x + 48, y + 13, x + 60, y + 15}, kCyanDim);
  dc.FillSolidRect(RECT{x + 8, y + 26, x + 66, y + 28}, kBevelLo);  // disc slot
  for (int i = 0; i < 5; ++i) dc.FillSolidRect(RECT{x + 8 + i * 12, y + 34, x + 16 + i * 12, y + 40}, kBodyLight);
  Dot(dc, x + 68, y + 37, 2, lampOn ? kAmber : kBevelLo);  // remote lamp
  // Speakers on both sides.
  for (int sx : {x - 26, x + 80}) {
    const RECT box{sx, y + 2, sx + 20, y + 48};
    Face(dc, box, kNormal);
    Dot(dc, sx + 10, y + 15, 6, kBevelLo);
    Dot(dc, sx + 10, y + 15, 3, kFacePressed);
    Dot(dc, sx + 10, y + 34, 8, kBevelLo);
    Dot(dc, sx + 10, y + 34, 4, kFacePressed);
  }
}

// The PC: a monitor with a playing track on its screen and a foot.
void Pc(Dc& dc, int x, int y, int frame) {
  const RECT monitor{x, y, x + 64, y + 46};
  Face(dc, monitor, kNormal);
  const RECT screen{x + 5, y + 5, x + 59, y + 38};
  Well(dc, screen);
  DrawGlyph(dc, RECT{x + 8, y + 10, x + 26, y + 33}, Glyph::Play, kCyan, 2);
  // A level meter that moves with the frames.
  static constexpr int kLevels[kRemoteFrames][4] = {{8, 14, 10, 5}, {12, 7, 15, 9}, {6, 12, 8, 14}, {14, 9, 5, 11}};
  for (int i = 0; i < 4; ++i) {
    const int h = kLevels[frame % kRemoteFrames][i];
    dc.FillSolidRect(RECT{x + 30 + i * 6, y + 33 - h, x + 34 + i * 6, y + 33}, i == 3 ? kAmber : kCyan);
  }
  dc.FillSolidRect(RECT{x + 26, y + 46, x + 38, y + 52}, kBody);
  dc.FillSolidRect(RECT{x + 16, y + 52, x + 48, y + 55}, kBevelHi);
}

void RemoteFrame(Dc& dc, int left, int frame) {
  const RECT cell{left, 0, left + kCellW, kCellH};
  dc.FillSolidRect(cell, RGB(0xCC, 0xCC, 0xCC));
  Well(dc, RECT{left + 2, 2, left + kCellW - 2, kCellH - 2});
  Stereo(dc, left + 34, 28, frame % 2 == 0);
  Pc(dc, left + 180, 22, frame);
  // The link: four lights from the stereo to the PC; the lit one walks on.
  for (int i = 0; i < kLights; ++i) {
    const int cx = left + 144 + i * 9;
    const COLORREF c = i == frame ? kCyan : (i + 1 == frame ? kCyanDim : RGB(0x12, 0x2A, 0x31));
    Dot(dc, cx, 48, i == frame ? 3 : 2, c);
  }
  // A line under the units, the label of the mode in small cyan letters.
  dc.FillSolidRect(RECT{left + 10, 84, left + kCellW - 10, 85}, kCyanDim);
  Label(dc, RECT{left + 10, 85, left + kCellW - 10, 97}, "PC REMOTE", kCyan, 9);
}

}  // namespace

void DrawPcRemoteAnimation(Dc& dc) {
  for (int f = 0; f < kRemoteFrames; ++f) RemoteFrame(dc, f * kCellW, f);
}

}  // namespace res
