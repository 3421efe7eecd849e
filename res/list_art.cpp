#include "res/list_art.h"

#include <vector>

#include "res/art.h"
#include "res/skin_art.h"

namespace res {

using namespace plat;
using namespace res::art;

namespace {

std::uint32_t Argb(COLORREF c) {
  return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
         (static_cast<std::uint32_t>(GetGValue(c)) << 8) | static_cast<std::uint32_t>(GetBValue(c));
}

// A 5-row arrow head, 9 pixels at its base, with a one-pixel dark outline,
// on the pixel grid of a 16 x 16 icon.
std::vector<std::uint32_t> ArrowPixels(bool up) {
  std::vector<std::uint32_t> px(16 * 16, 0);
  auto put = [&](int x, int y, std::uint32_t v) {
    if (x >= 0 && x < 16 && y >= 0 && y < 16) px[static_cast<size_t>(y * 16 + x)] = v;
  };
  const std::uint32_t fill = Argb(kGlyph), line = Argb(kBevelLo);
  for (int i = 0; i < 5; ++i) {
    const int y = up ? 5 + i : 10 - i;  // the tip row first
    for (int x = 7 - i - 1; x <= 7 + i + 1; ++x) put(x, y, line);
  }
  // The outline row beyond the base and the tip's cap.
  for (int x = 1; x <= 13; ++x) put(x, up ? 10 : 5, line);
  put(7, up ? 4 : 11, line);
  for (int i = 0; i < 5; ++i) {
    const int y = up ? 5 + i : 10 - i;
    for (int x = 7 - i; x <= 7 + i; ++x) put(x, y, fill);
  }
  return px;
}

// One mode selector face: a small key with a down-pointing arrow.
void ModeFace(Dc& dc, int x, int y, int state, COLORREF key, COLORREF keyTop, COLORREF arrow) {
  const RECT r{x, y, x + 11, y + 10};
  const bool pressed = state == 2, hot = state == 1, off = state == 3;
  COLORREF face = pressed ? kFacePressed : key;
  COLORREF top = pressed ? kFacePressed : hot ? RGB(0x3F, 0x58, 0x64) : keyTop;
  if (hot && key != kFace) top = keyTop;
  FillEdges(dc, r.left, r.top, r.right, r.bottom, face);
  FillEdges(dc, r.left, r.top, r.right, r.top + 5, top);
  const COLORREF hi = off ? RGB(0x4E, 0x53, 0x5A) : pressed ? kBevelLo : kBevelHi;
  const COLORREF lo = pressed ? kBevelHi : kBevelLo;
  FillEdges(dc, r.left, r.top, r.right, r.top + 1, hi);
  FillEdges(dc, r.left, r.top, r.left + 1, r.bottom, hi);
  FillEdges(dc, r.left, r.bottom - 1, r.right, r.bottom, lo);
  FillEdges(dc, r.right - 1, r.top, r.right, r.bottom, lo);
  const COLORREF c = off ? kGlyphOff : hot ? kGlyphLit : arrow;
  const int dx = pressed ? 1 : 0;
  // A 5 x 3 arrow head.
  for (int i = 0; i < 3; ++i) FillEdges(dc, x + 3 + i + dx, y + 4 + i, x + 8 - i + dx, y + 5 + i, c);
}

void ModeFaces(Dc& dc, const int xs[4], int y, COLORREF key, COLORREF keyTop, COLORREF arrow) {
  for (int s = 0; s < 4; ++s) ModeFace(dc, xs[s], y, s, key, keyTop, arrow);
}

// A tab page corner: the page's edge lines meeting in a rounded corner.
void TabCorner(Dc& dc, bool left) {
  const COLORREF page = RGB(217, 217, 217), white = RGB(255, 255, 255);
  const COLORREF inner = RGB(162, 163, 164), outer = RGB(130, 130, 130), cut = RGB(192, 192, 192);
  FillEdges(dc, 0, 0, 4, 4, page);
  if (left) {
    FillEdges(dc, 0, 0, 1, 2, white);
    FillEdges(dc, 1, 2, 4, 3, inner);
    FillEdges(dc, 2, 3, 4, 4, outer);
    dc.SetPixel(0, 2, cut);
    dc.SetPixel(1, 3, cut);
    dc.SetPixel(0, 3, cut);
  } else {
    FillEdges(dc, 2, 0, 3, 2, inner);
    FillEdges(dc, 3, 0, 4, 2, outer);
    FillEdges(dc, 0, 2, 2, 3, inner);
    FillEdges(dc, 0, 3, 2, 4, outer);
    dc.SetPixel(2, 2, outer);
    dc.SetPixel(3, 2, cut);
    dc.SetPixel(2, 3, cut);
    dc.SetPixel(3, 3, cut);
  }
}

}  // namespace

Icon MakeScrollArrowIcon(bool up) {
  const std::vector<std::uint32_t> px = ArrowPixels(up);
  return Icon::FromArgb(16, 16, px.data());
}

void DrawTabCornerLeft(Dc& dc) { TabCorner(dc, true); }
void DrawTabCornerRight(Dc& dc) { TabCorner(dc, false); }

void DrawDefaultPicture(Dc& dc) {
  // A disc in a black display well: the picture of a row without one.
  Well(dc, RECT{0, 0, 48, 48});
  dc.SelectPen(Pen::Solid(1, kCyanDim));
  dc.SelectBrush(Brush::Solid(RGB(0x16, 0x2C, 0x33)));
  dc.Ellipse(6, 6, 42, 42);
  dc.SelectPen(Pen::Solid(1, kCyan));
  dc.SelectBrush(Brush::Null());
  dc.Ellipse(6, 6, 42, 42);
  dc.Ellipse(14, 14, 34, 34);
  dc.SelectBrush(Brush::Solid(kWell));
  dc.Ellipse(20, 20, 28, 28);
}

void DrawKitSheet988(Dc& dc) {
  DrawSkinSheet988(dc);
  const int xs[4] = {138, 162, 150, 174};  // normal, hot, pressed, disabled
  // Kind 0: the play and repeat selectors, graphite with a light arrow.
  ModeFaces(dc, xs, 70, kFace, kFaceTop, kGlyph);
  // Kind 1: the display selectors, graphite with a cyan arrow.
  ModeFaces(dc, xs, 59, kFace, kFaceTop, kCyan);
  // Kind 2: the recording mode, a light key with a red arrow.
  ModeFaces(dc, xs, 48, RGB(0xB8, 0xBC, 0xC2), RGB(0xCC, 0xCF, 0xD4), kRed);
  // Kind 4: a fixed display mode, a light key; its disabled face is that
  // of kind 3.
  const int fixed[3] = {1450, 1462, 1474};
  for (int s = 0; s < 3; ++s)
    ModeFace(dc, fixed[s], 53, s, RGB(0xB8, 0xBC, 0xC2), RGB(0xCC, 0xCF, 0xD4), RGB(0x66, 0x66, 0x66));
  DrawMusicListCells(dc);
}

}  // namespace res
