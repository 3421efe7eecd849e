// The application core's art: a raised grey bevel for the dialog frame, a
// rotating ring of lights for the busy animation, and the About picture
// with its tile strips, in the graphite, cyan and amber of the skin.
#include "res/app_art.h"

#include <algorithm>
#include <cmath>

#include "res/art.h"

namespace res {

using namespace plat;
using namespace res::art;

namespace {

// ------------------------------------------------------------ dialog frame
// The frame of a large virtual rectangle; each piece is a window onto it.
constexpr int kVirtual = 1000;
constexpr int kFrameWidth = 7;

COLORREF FrameColor(int ring, bool lightSide) {
  switch (ring) {
    case 0: return RGB(0x2A, 0x2D, 0x32);                                      // graphite outline
    case 1: return lightSide ? RGB(0xF5, 0xF6, 0xF7) : RGB(0x5E, 0x62, 0x68);  // outer bevel
    case 2: return RGB(0xBE, 0xC1, 0xC5);
    case 3: return RGB(0xB2, 0xB5, 0xBA);
    case 4: return RGB(0xBE, 0xC1, 0xC5);
    case 5: return lightSide ? RGB(0x86, 0x8A, 0x90) : RGB(0xF0, 0xF1, 0xF2);  // inner bevel, inset
    default: return RGB(0xD6, 0xD7, 0xD8);
  }
}

// Fills the whole surface with the part of the virtual frame whose top-left
// lies at (ox, oy).
void FramePiece(Dc& dc, int ox, int oy) {
  const SIZE s = dc.GetSurfaceSize();
  for (int y = 0; y < s.cy; ++y)
    for (int x = 0; x < s.cx; ++x) {
      const int vx = ox + x, vy = oy + y;
      const int dl = vx, dt = vy, dr = kVirtual - 1 - vx, db = kVirtual - 1 - vy;
      const int ring = std::min(std::min(dl, dr), std::min(dt, db));
      // Top and left edges are lit, bottom and right in shade; on a corner's
      // diagonal the upper-left half counts as lit.
      const bool light = std::min(dl, dt) < std::min(dr, db) || (std::min(dl, dt) == std::min(dr, db) && dt <= dr);
      dc.SetPixel(x, y, ring < kFrameWidth ? FrameColor(ring, light) : RGB(0xCC, 0xCC, 0xCC));
    }
}

constexpr int kFar = kVirtual - kFrameWidth;
constexpr int kMid = kVirtual / 2;

// ------------------------------------------------------------- busy lights
constexpr int kAnimCell = 61;
constexpr int kAnimFrames = 12;

void DrawDot(Dc& dc, int cx, int cy, int r, COLORREF c) {
  dc.SelectPen(Pen::Solid(1, c));
  dc.SelectBrush(Brush::Solid(c));
  dc.Ellipse(cx - r, cy - r, cx + r + 1, cy + r + 1);
}

COLORREF MixFraction(COLORREF a, COLORREF b, double t) {
  auto m = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  return RGB(m(GetRValue(a), GetRValue(b)), m(GetGValue(a), GetGValue(b)), m(GetBValue(a), GetBValue(b)));
}

void BusyFrame(Dc& dc, int left, int lit) {
  const RECT cell{left, 0, left + kAnimCell, kAnimCell};
  dc.FillSolidRect(cell, RGB(0xCC, 0xCC, 0xCC));
  const int cx = left + kAnimCell / 2, cy = kAnimCell / 2;
  // A graphite disc with a fine lighter rim.
  DrawDot(dc, cx, cy, 28, kBevelHi);
  DrawDot(dc, cx, cy, 27, kBody);
  DrawDot(dc, cx, cy, 24, kWell);
  // Twelve lights; the lit one trails two fading ones.
  for (int i = 0; i < kAnimFrames; ++i) {
    const double a = (i * 30 - 90) * M_PI / 180.0;
    const int x = cx + static_cast<int>(std::lround(17 * std::cos(a)));
    const int y = cy + static_cast<int>(std::lround(17 * std::sin(a)));
    const int behind = (lit - i + kAnimFrames) % kAnimFrames;
    COLORREF c = kCyanDim;
    if (behind == 0) c = kCyan;
    else if (behind == 1) c = MixFraction(kCyan, kCyanDim, 0.45);
    else if (behind == 2) c = MixFraction(kCyan, kCyanDim, 0.75);
    DrawDot(dc, x, y, behind == 0 ? 4 : 3, c);
  }
  DrawDot(dc, cx, cy, 3, kAmber);
}

// A disc seen from above, in one colour: a broad ring and the hub.
void DiscEmblem(Dc& dc, int cx, int cy, int r, COLORREF c) {
  DrawDot(dc, cx, cy, r, c);
  DrawDot(dc, cx, cy, r * 3 / 4, MixFraction(c, kWell, 0.55));
  DrawDot(dc, cx, cy, r / 3, c);
  DrawDot(dc, cx, cy, std::max(1, r / 8), kWell);
}

// ---------------------------------------------------------------- About
constexpr Glyph kTileGlyphs[10] = {Glyph::Disc,   Glyph::Play,   Glyph::Note,  Glyph::Wave,  Glyph::Record,
                                   Glyph::Repeat, Glyph::Globe,  Glyph::Star,  Glyph::Folder, Glyph::Monitor};

// Ten tiles: a graphite face, a display well and a large glyph; the glyphs
// take the two colours in turn so that a wipe from one tile to the next shows.
void Tiles(Dc& dc, COLORREF first, COLORREF second) {
  for (int i = 0; i < 10; ++i) {
    const RECT t{i * 80, 0, i * 80 + 80, 80};
    const COLORREF c = i % 2 == 0 ? first : second;
    dc.FillSolidRect(t, kBody);
    Face(dc, RECT{t.left + 3, t.top + 3, t.right - 3, t.bottom - 3}, kNormal, true);
    const RECT well{t.left + 8, t.top + 8, t.right - 8, t.bottom - 8};
    Well(dc, well);
    dc.FrameRect(well, Brush::Solid(MixFraction(c, kWell, 0.6)));
    DrawGlyph(dc, RECT{t.left + 14, t.top + 14, t.right - 14, t.bottom - 14}, kTileGlyphs[i], c, 1);
  }
}

// ---------------------------------------------------------------- splash
// The picture (400 x 224) and ten animation frames of 400 x 86 that run in
// its band at y 38: the computer on the left, the stereo on the right and a
// pulse of light running along the link between them while it connects.
constexpr int kSplashBand = 38;
constexpr int kSplashFrameW = 400;
constexpr int kSplashFrameH = 86;
constexpr int kSplashFrames = 10;
constexpr int kLinkDots = 10;

void SplashFrame(Dc& dc, int left, int top, int frame) {
  const RECT cell{left, top, left + kSplashFrameW, top + kSplashFrameH};
  dc.FillSolidRect(cell, kBody);
  const RECT well{left + 12, top + 4, left + kSplashFrameW - 12, top + kSplashFrameH - 4};
  Well(dc, well);
  // The two ends of the link.
  const RECT pc{left + 24, top + 19, left + 72, top + 67};
  const RECT stereo{left + kSplashFrameW - 72, top + 19, left + kSplashFrameW - 24, top + 67};
  DrawGlyph(dc, pc, Glyph::Monitor, kGlyph, 4);
  DiscEmblem(dc, (stereo.left + stereo.right) / 2, (stereo.top + stereo.bottom) / 2, 20,
             frame % 2 == 0 ? kCyan : MixFraction(kCyan, kWell, 0.25));
  // The link: dim dots, the lit one trailing two fading ones.
  const int x0 = left + 96, step = (kSplashFrameW - 192) / (kLinkDots - 1), cy = top + kSplashFrameH / 2;
  for (int i = 0; i < kLinkDots; ++i) {
    const int behind = (frame - i + kSplashFrames) % kSplashFrames;
    COLORREF c = kCyanDim;
    int r = 3;
    if (behind == 0) c = kCyan, r = 6;
    else if (behind == 1) c = MixFraction(kCyan, kCyanDim, 0.4), r = 5;
    else if (behind == 2) c = MixFraction(kCyan, kCyanDim, 0.7), r = 4;
    DrawDot(dc, x0 + i * step, cy, r, c);
  }
}

}  // namespace

void DrawSplashPicture(Dc& dc) {
  const SIZE s = dc.GetSurfaceSize();
  dc.FillSolidRect(RECT{0, 0, s.cx, s.cy}, kBody);
  dc.FillSolidRect(RECT{0, 0, s.cx, 1}, kBevelHi);
  dc.FillSolidRect(RECT{0, 0, 1, s.cy}, kBevelHi);
  dc.FillSolidRect(RECT{0, s.cy - 1, s.cx, s.cy}, kBevelLo);
  dc.FillSolidRect(RECT{s.cx - 1, 0, s.cx, s.cy}, kBevelLo);
  // The name and the model above the band.
  Label(dc, RECT{12, 4, 132, 36}, "Tavrel", kCyan, 24);
  Label(dc, RECT{236, 8, 388, 34}, "HXR-K704VT", kGlyph, 14);
  // The band shows the first frame until the animation runs.
  SplashFrame(dc, 0, kSplashBand, 0);
  // An amber rule over the version text (drawn by the window at y 150).
  dc.FillSolidRect(RECT{20, 140, 180, 142}, kAmber);
  Label(dc, RECT{12, 186, 388, 210}, "Starting: connecting to the stereo", kGlyphOff, 13, false);
}

void DrawSplashAnimation(Dc& dc) {
  for (int f = 0; f < kSplashFrames; ++f) SplashFrame(dc, (f % 2) * kSplashFrameW, (f / 2) * kSplashFrameH, f);
}

void DrawFrameBottom(Dc& dc) { FramePiece(dc, kMid, kFar); }
void DrawFrameBottomLeft(Dc& dc) { FramePiece(dc, 0, kFar); }
void DrawFrameBottomRight(Dc& dc) { FramePiece(dc, kFar, kFar); }
void DrawFrameLeft(Dc& dc) { FramePiece(dc, 0, kMid); }
void DrawFrameRight(Dc& dc) { FramePiece(dc, kFar, kMid); }
void DrawFrameTop(Dc& dc) { FramePiece(dc, kMid, 0); }
void DrawFrameTopLeft(Dc& dc) { FramePiece(dc, 0, 0); }
void DrawFrameTopRight(Dc& dc) { FramePiece(dc, kFar, 0); }

void DrawBusyAnimation(Dc& dc) {
  for (int f = 0; f < kAnimFrames; ++f) BusyFrame(dc, f * kAnimCell, f);
}

void DrawAboutPicture(Dc& dc) {
  const SIZE s = dc.GetSurfaceSize();
  const RECT all{0, 0, s.cx, s.cy};
  dc.FillSolidRect(all, kBody);
  // A fine bevel round the body.
  dc.FillSolidRect(RECT{0, 0, s.cx, 1}, kBevelHi);
  dc.FillSolidRect(RECT{0, 0, 1, s.cy}, kBevelHi);
  dc.FillSolidRect(RECT{0, s.cy - 1, s.cx, s.cy}, kBevelLo);
  dc.FillSolidRect(RECT{s.cx - 1, 0, s.cx, s.cy}, kBevelLo);
  // The display well with the name.
  Well(dc, RECT{16, 34, 292, 130});
  Label(dc, RECT{16, 44, 292, 98}, "Tavrel", kCyan, 40);
  Label(dc, RECT{16, 96, 292, 124}, "HXR-K704VT", kGlyph, 16);
  // The place of the tiles (the tile effect runs there): a disc on a tile.
  Face(dc, RECT{315, 45, 389, 119}, kNormal, true);
  Well(dc, RECT{320, 50, 384, 114});
  DiscEmblem(dc, 352, 82, 26, kCyan);
  // An amber line over the version text.
  dc.FillSolidRect(RECT{20, 148, 180, 150}, kAmber);
}

void DrawAboutTiles(Dc& dc) { Tiles(dc, kCyan, kAmber); }
void DrawAboutTilesAlt(Dc& dc) { Tiles(dc, kAmber, kGlyph); }

}  // namespace res
