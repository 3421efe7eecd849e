#include "res/pane_art.h"

#include "res/art.h"

namespace res {

using namespace plat;
using namespace res::art;

namespace {

constexpr int kFrame = 15;
constexpr int kPlayFrames = 4;

// One strip: a play triangle whose light runs from dim to bright over the
// four frames, on the row colour of the state; a protected track adds a
// small lock in the frame's lower right corner.
void PlayStrip(Dc& dc, COLORREF ground, COLORREF glyph, bool locked) {
  dc.FillSolidRect(RECT{0, 0, kFrame * kPlayFrames, kFrame}, ground);
  for (int f = 0; f < kPlayFrames; ++f) {
    const int x0 = f * kFrame;
    const int level = 90 + f * 55;  // brightness of this frame, 90..255
    const COLORREF c = RGB(GetRValue(glyph) * level / 255, GetGValue(glyph) * level / 255, GetBValue(glyph) * level / 255);
    for (int i = 0; i < 5; ++i)  // a triangle pointing right, 5 columns
      dc.FillSolidRect(RECT{x0 + 4 + i, 3 + i, x0 + 5 + i, 12 - i}, c);
    // A tick that walks along the bottom edge: the frame is visibly new.
    dc.FillSolidRect(RECT{x0 + 2 + f * 3, 13, x0 + 4 + f * 3, 14}, glyph);
    if (locked) {
      dc.FillSolidRect(RECT{x0 + 10, 8, x0 + 14, 12}, kAmber);
      dc.FillSolidRect(RECT{x0 + 11, 6, x0 + 13, 8}, kAmber);
      dc.FillSolidRect(RECT{x0 + 12, 7, x0 + 12 + 0, 8}, ground);
    }
  }
}

const COLORREF kSelectedGround = RGB(242, 191, 13);
const COLORREF kCursorGround = RGB(230, 10, 0);
const COLORREF kMarkLowGround = RGB(242, 138, 45);
const COLORREF kPlayingGround = RGB(137, 202, 157);
const COLORREF kDark = RGB(0x10, 0x12, 0x14);

}  // namespace

void DrawStripSelected(Dc& dc) { PlayStrip(dc, kSelectedGround, kDark, false); }
void DrawStripCursor(Dc& dc) { PlayStrip(dc, kCursorGround, RGB(0xFF, 0xFF, 0xFF), false); }
void DrawStripMarkLow(Dc& dc) { PlayStrip(dc, kMarkLowGround, kDark, false); }
void DrawStripPlaying(Dc& dc) { PlayStrip(dc, kPlayingGround, kDark, false); }
void DrawStripSelectedProtected(Dc& dc) { PlayStrip(dc, kSelectedGround, kDark, true); }
void DrawStripCursorProtected(Dc& dc) { PlayStrip(dc, kCursorGround, RGB(0xFF, 0xFF, 0xFF), true); }
void DrawStripMarkLowProtected(Dc& dc) { PlayStrip(dc, kMarkLowGround, kDark, true); }
void DrawStripPlayingProtected(Dc& dc) { PlayStrip(dc, kPlayingGround, kDark, true); }

void DrawFolderPicture(Dc& dc) {
  Well(dc, RECT{0, 0, 24, 24});
  dc.FillSolidRect(RECT{3, 6, 11, 9}, kAmber);    // the tab
  dc.FillSolidRect(RECT{3, 8, 21, 19}, kAmber);   // the body
  dc.FillSolidRect(RECT{4, 10, 20, 18}, RGB(0xD9, 0x93, 0x30));
}

// The source panels' captions: dark plates with cyan capitals on the
// panel's colour, 12 pixels high; the panels cut part n at these places.
namespace {
struct CaptionCell {
  int x, y, w;
  const char* text;
};
constexpr CaptionCell kCaptionCells[15] = {
    {3660, 0, 40, "DISC"},    {3702, 0, 40, "TITLE"},  {3744, 0, 52, "DISPLAY"}, {3798, 0, 36, "No."},
    {3836, 0, 56, "TITLE"},   {3894, 0, 40, "TIME"},   {3936, 0, 40, "FILES"},   {3660, 14, 40, "ALBUM"},
    {3702, 14, 40, "DVD"},    {3744, 14, 40, "TITLE"}, {3786, 14, 36, "No."},    {3824, 14, 60, "CHAPTER"},
    {3886, 14, 40, "HDD"},    {3928, 14, 40, "ALBUM"}, {3660, 28, 36, "No."},
};
constexpr COLORREF kPanelColour = ColorRef(0xAC847C);
constexpr COLORREF kUpperColour = ColorRef(0xBC8C80);
// The information pane's list and upper backgrounds.
constexpr COLORREF kInfoListColour = ColorRef(0x8F878A);
constexpr COLORREF kInfoUpperColour = ColorRef(0x968E91);
}  // namespace

void DrawSourcePanelCaptions(Dc& dc) {
  constexpr int kHeight = 12;
  for (const CaptionCell& c : kCaptionCells) {
    dc.FillSolidRect(RECT{c.x, c.y, c.x + c.w, c.y + kHeight}, kPanelColour);
    dc.SelectPen(Pen::Solid(1, kBevelLo));
    dc.SelectBrush(Brush::Solid(kBody));
    dc.RoundRect(c.x, c.y, c.x + c.w, c.y + kHeight, 5, 5);
    dc.FillSolidRect(RECT{c.x + 2, c.y + 1, c.x + c.w - 2, c.y + 2}, kBevelHi);
    Label(dc, RECT{c.x + 1, c.y, c.x + c.w - 1, c.y + kHeight}, c.text, kCyan, 8);
  }
  // The panels' frames, each a 10 x 10 picture whose corners and edges the
  // panels cut: the list background (3660, 60: light upper and left edges,
  // dark lower and right ones on the panel's colour), the upper background
  // (3672, 60: the same on its own colour, a light line over it at the top
  // and left), the panel frame (3684, 60: an outline at the left, right and
  // bottom round a dark foot) and the list frame (3696, 60: dark edges).
  // The information pane cuts its two backgrounds from (3708, 60) and
  // (3720, 60).
  const COLORREF light = RGB(0x9E, 0xA6, 0xCA), dark = RGB(0x4E, 0x55, 0x78), outline = RGB(0x2A, 0x2D, 0x32);
  const auto bevel = [&](int x, int y, COLORREF face, COLORREF top, int topWidth) {
    dc.FillSolidRect(RECT{x, y, x + 10, y + 10}, face);
    dc.FillSolidRect(RECT{x, y, x + 10, y + 1}, top);
    dc.FillSolidRect(RECT{x, y, x + 1, y + 10}, top);
    if (topWidth > 1) {
      dc.FillSolidRect(RECT{x + 1, y + 1, x + 10, y + 2}, face);
      dc.FillSolidRect(RECT{x + 1, y + 1, x + 2, y + 10}, face);
    }
    dc.FillSolidRect(RECT{x, y + 9, x + 10, y + 10}, dark);
    dc.FillSolidRect(RECT{x + 9, y, x + 10, y + 10}, dark);
  };
  bevel(3660, 60, kPanelColour, light, 1);
  bevel(3672, 60, kUpperColour, RGB(0xC8, 0xCE, 0xE6), 2);
  // The information pane's two backgrounds, the same on its own colours:
  // (3708, 60) and (3720, 60).
  bevel(3708, 60, kInfoListColour, RGB(0xA8, 0xA4, 0xB0), 1);
  bevel(3720, 60, kInfoUpperColour, RGB(0xC4, 0xC0, 0xCA), 2);
  dc.FillSolidRect(RECT{3684, 60, 3694, 70}, dark);
  dc.FillSolidRect(RECT{3684, 60, 3685, 70}, outline);
  dc.FillSolidRect(RECT{3693, 60, 3694, 70}, outline);
  dc.FillSolidRect(RECT{3684, 69, 3694, 70}, outline);
  dc.FillSolidRect(RECT{3696, 60, 3701, 65}, dark);
  // The input strip's row corners (6 x 6, top-left, top-right, bottom-left,
  // bottom-right): the own row's in amber from (3720, 28), the others' in
  // the frame's grey from (3720, 36); a dot of the frame colour rounds the
  // outer ring's corner.
  const COLORREF rings[2] = {kAmber, RGB(0x68, 0x73, 0x9D)};
  for (int set = 0; set < 2; ++set)
    for (int corner = 0; corner < 4; ++corner) {
      const int x = 3720 + corner * 6, y = 28 + set * 8;
      dc.FillSolidRect(RECT{x, y, x + 6, y + 6}, kPanelColour);
      const bool right = corner == 1 || corner == 3, bottom = corner >= 2;
      const int cx = right ? x + 5 : x, cy = bottom ? y + 5 : y;
      // An L of two pixels' width bent round the corner, its tip cut.
      dc.FillSolidRect(RECT{right ? x : x + 1, bottom ? y + 4 : y, right ? x + 5 : x + 6, bottom ? y + 6 : y + 2},
                       rings[set]);
      dc.FillSolidRect(RECT{right ? x + 4 : x, bottom ? y : y + 1, right ? x + 6 : x + 2, bottom ? y + 5 : y + 6},
                       rings[set]);
      dc.SetPixel(cx, cy, kPanelColour);
    }
  // The dubbing window's arrow from a strip row to the destination (48 x
  // 9): part 0 for the panel's own source (amber), part 1 for the others
  // (grey), at (3720, 44) and (3770, 44); a shaft and a head at its right.
  for (int part = 0; part < 2; ++part) {
    const int x = 3720 + part * 50, y = 44;
    dc.FillSolidRect(RECT{x, y, x + 48, y + 9}, kPanelColour);
    const COLORREF c = part == 0 ? kAmber : RGB(0x68, 0x73, 0x9D);
    dc.FillSolidRect(RECT{x, y + 3, x + 40, y + 6}, c);
    for (int i = 0; i < 5; ++i) dc.FillSolidRect(RECT{x + 40 + i, y + i, x + 41 + i, y + 9 - i}, c);
  }
}

}  // namespace res
