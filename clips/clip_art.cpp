// The clip editor's pictures, on the editor's light face RGB (204, 204,
// 204) and the lists' blue RGB (145, 151, 197).
#include "clips/clip_art.h"

#include <string>

#include "res/art.h"

namespace res {

using namespace plat;
using namespace res::art;

namespace {

// Pictures with cut corners or partial shapes fill their ground with the face or list colour
// first, so these values have to match the surface the picture lies on, or the corners show.
constexpr COLORREF kEditorFace = RGB(204, 204, 204);
constexpr COLORREF kListBlue = RGB(145, 151, 197);
constexpr COLORREF kListDeep = RGB(69, 86, 169);
constexpr COLORREF kPinOrange = RGB(0xF0, 0x7A, 0x22);
constexpr COLORREF kPinGrey = RGB(0x8C, 0x92, 0x9A);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The bar's rows inside a 16-pixel band: rows 6 to 10.
void BarBand(Dc& dc, int x, int w, int top) {
  dc.FillSolidRect(RECT{x, top + 6, x + w, top + 7}, kBevelHi);
  dc.FillSolidRect(RECT{x, top + 7, x + w, top + 10}, kBody);
  dc.FillSolidRect(RECT{x, top + 10, x + w, top + 11}, kBevelLo);
}

// The pin's shape: a 19 x 19 head with cut corners and a needle of three
// columns down to the bar.
void PinShape(Dc& dc, COLORREF c) {
  // The two rectangles overlap: one leaves out columns 0 and 18, the other rows 0 and 18, so just
  // the four corner pixels of the head stay unpainted. The pins and their mask share this shape,
  // which keeps their outlines identical.
  dc.FillSolidRect(RECT{1, 0, 18, 19}, c);
  dc.FillSolidRect(RECT{0, 1, 19, 18}, c);
  dc.FillSolidRect(RECT{8, 19, 11, 56}, c);
}

void Pin(Dc& dc, COLORREF head) {
  // Black outside the shape, exactly where DrawClipPinMask is white: the pairing that an AND with
  // the mask followed by an OR with the picture needs.
  dc.FillSolidRect(RECT{0, 0, 19, 56}, kBlack);
  PinShape(dc, RGB(0x30, 0x33, 0x38));  // the outline
  // Inset by one pixel, so the dark shape painted before it remains as a ring around the head.
  dc.FillSolidRect(RECT{1, 1, 18, 18}, head);
  // The highlight on the head's top row is a light grey; a pure white head would keep its own
  // colour, since the grey would darken it.
  dc.FillSolidRect(RECT{2, 1, 17, 2}, RGB(0xFF, 0xFF, 0xFF) == head ? head : RGB(0xE8, 0xE8, 0xE8));
  // Lights the middle of the needle's three columns and stops a row short, so row 55 stays dark as
  // the tip.
  dc.FillSolidRect(RECT{9, 19, 10, 55}, kBevelHi);
}

void ClipFrame(Dc& dc, COLORREF c) {
  // The inside is black and the border two pixels wide. DrawClipFrameMask has the same border in
  // black around a white inside, so a change of width has to be made in both.
  dc.FillSolidRect(RECT{0, 0, 41, 37}, kBlack);
  dc.FillSolidRect(RECT{0, 0, 41, 2}, c);
  dc.FillSolidRect(RECT{0, 35, 41, 37}, c);
  dc.FillSolidRect(RECT{0, 0, 2, 37}, c);
  dc.FillSolidRect(RECT{39, 0, 41, 37}, c);
}

// A small picture sheet with a coloured tag: the stock list's file icons.
void FileIcon(Dc& dc, bool selected, COLORREF tag, const char* letter) {
  // The icon carries its own ground, so the selected and plain versions differ in this fill alone.
  dc.FillSolidRect(RECT{0, 0, 16, 16}, selected ? kListDeep : kListBlue);
  dc.FillSolidRect(RECT{2, 1, 14, 15}, RGB(0x30, 0x33, 0x38));
  dc.FillSolidRect(RECT{3, 2, 13, 14}, RGB(0xF4, 0xF4, 0xF4));
  dc.FillSolidRect(RECT{3, 8, 13, 14}, tag);
  Label(dc, RECT{3, 8, 13, 14}, letter, kWhite, 7);
  // a hill and a sun on the sheet
  dc.FillSolidRect(RECT{9, 3, 11, 5}, kPinOrange);
  dc.FillSolidRect(RECT{4, 6, 8, 8}, RGB(0x4C, 0x8C, 0x4C));
}

void ClipCorner(Dc& dc, bool right, bool bottom) {
  dc.FillSolidRect(RECT{0, 0, 6, 6}, kEditorFace);
  dc.SelectPen(Pen::Solid(1, RGB(83, 90, 141)));
  dc.SelectBrush(Brush::Solid(kListBlue));
  // A 12 x 12 rounded box is shifted so that one quarter falls on the 6 x 6 picture. For the top
  // right, x runs from -6 to 6 and y from 0 to 12. The other quarters lie outside and rely on the
  // dc clipping them.
  const int x = right ? -6 : 0, y = bottom ? -6 : 0;
  dc.RoundRect(x, y, x + 12, y + 12, 8, 8);
}

}  // namespace

void DrawClipTriangle(Dc& dc) {
  dc.FillSolidRect(RECT{0, 0, 7, 4}, kEditorFace);
  // Each row is two pixels wider than the one above: row 0 fills column 3 alone, row 3 fills
  // columns 0 to 6, so the tip points up.
  for (int row = 0; row < 4; ++row) dc.FillSolidRect(RECT{3 - row, row, 4 + row, row + 1}, kPinOrange);
}

void DrawClipTriangleBack(Dc& dc) { dc.FillSolidRect(RECT{0, 0, 7, 4}, kEditorFace); }

void DrawClipPinBack(Dc& dc) {
  dc.FillSolidRect(RECT{0, 0, 19, 56}, kEditorFace);
  // A top of 45 puts the bar on rows 51 to 55, the last five of the picture, where the pin's
  // needle ends.
  BarBand(dc, 0, 19, 45);
}

void DrawClipPinMask(Dc& dc) {
  dc.FillSolidRect(RECT{0, 0, 19, 56}, kWhite);
  PinShape(dc, kBlack);
}

void DrawClipPinSelected(Dc& dc) { Pin(dc, kPinOrange); }
void DrawClipPin(Dc& dc) { Pin(dc, kPinGrey); }

void DrawClipBarLeft(Dc& dc) {
  dc.FillSolidRect(RECT{0, 0, 10, 16}, kEditorFace);
  BarBand(dc, 2, 8, 0);
  // A cap one pixel wide, without the bar's top and bottom rows, rounds the end; column 0 stays
  // face colour. DrawClipBarRight mirrors this with its cap in column 8.
  dc.FillSolidRect(RECT{1, 7, 2, 10}, kBevelLo);
}

void DrawClipBarPiece(Dc& dc) {
  dc.FillSolidRect(RECT{0, 0, 10, 16}, kEditorFace);
  // The bar fills the whole width, without caps, so that pieces set side by side join without a
  // gap; the tick in column 0 then repeats every 10 pixels.
  BarBand(dc, 0, 10, 0);
  dc.FillSolidRect(RECT{0, 12, 1, 14}, kBevelHi);  // a tick every piece
}

void DrawClipBarRight(Dc& dc) {
  dc.FillSolidRect(RECT{0, 0, 10, 16}, kEditorFace);
  BarBand(dc, 0, 8, 0);
  dc.FillSolidRect(RECT{8, 7, 9, 10}, kBevelLo);
}

void DrawClipPlate(Dc& dc) {
  dc.FillSolidRect(RECT{0, 0, 99, 60}, kListBlue);
  dc.SelectPen(Pen::Solid(1, kBevelLo));
  dc.SelectBrush(Brush::Solid(kBody));
  dc.RoundRect(0, 0, 99, 60, 8, 8);
  // Runs from x 4 to 94 to stay clear of the rounded corners, whose curve takes up 4 pixels at
  // each end.
  dc.FillSolidRect(RECT{4, 1, 95, 2}, kBevelHi);
  // the picture area's well and the label band
  Well(dc, RECT{51, 3, 93, 36});
  dc.FillSolidRect(RECT{7, 39, 92, 55}, RGB(150, 157, 193));
}

void DrawClipDigits(Dc& dc) {
  dc.FillSolidRect(RECT{0, 0, 90, 12}, kBody);
  // Digit d owns the cell starting at 9 * d, so 7 covers columns 63 to 71; a reader can find a
  // digit by that product.
  for (int d = 0; d < 10; ++d) Label(dc, RECT{9 * d, 0, 9 * d + 9, 12}, std::string(1, char('0' + d)), kCyan, 11);
}

void DrawClipFrameSelected(Dc& dc) { ClipFrame(dc, kPinOrange); }
void DrawClipFrame(Dc& dc) { ClipFrame(dc, RGB(0x55, 0x5A, 0x62)); }

void DrawClipFrameMask(Dc& dc) {
  dc.FillSolidRect(RECT{0, 0, 41, 37}, kBlack);
  dc.FillSolidRect(RECT{2, 2, 39, 35}, kWhite);
}

void DrawClipBmpIcon(Dc& dc) { FileIcon(dc, false, RGB(0x3C, 0x6E, 0xB4), "B"); }
void DrawClipBmpIconSelected(Dc& dc) { FileIcon(dc, true, RGB(0x3C, 0x6E, 0xB4), "B"); }
void DrawClipJpgIcon(Dc& dc) { FileIcon(dc, false, RGB(0xC0, 0x50, 0x28), "J"); }
void DrawClipJpgIconSelected(Dc& dc) { FileIcon(dc, true, RGB(0xC0, 0x50, 0x28), "J"); }

void DrawClipEditTitle(Dc& dc) { TitlePlate(dc, "CLIP EDIT"); }

void DrawClipStockHeader(Dc& dc) {
  dc.FillSolidRect(RECT{0, 0, 101, 20}, kEditorFace);
  dc.SelectPen(Pen::Solid(1, RGB(83, 90, 141)));
  dc.SelectBrush(Brush::Solid(kListDeep));
  // The box is 28 high on a 20-high picture, so its lower rounding falls below the edge and the
  // sides run straight down. DrawClipStockBottom does the reverse, starting at -8 so that just the
  // lower rounding shows.
  dc.RoundRect(0, 0, 101, 28, 8, 8);
  Label(dc, RECT{0, 2, 101, 20}, "CLIP STOCK", kWhite, 10);
}

void DrawClipStockBottom(Dc& dc) {
  dc.FillSolidRect(RECT{0, 0, 101, 6}, kEditorFace);
  dc.SelectPen(Pen::Solid(1, RGB(83, 90, 141)));
  dc.SelectBrush(Brush::Solid(kListBlue));
  dc.RoundRect(0, -8, 101, 6, 8, 8);
}

void DrawClipButtonSheet(Dc& dc) {
  dc.FillSolidRect(RECT{0, 0, 437, 80}, kEditorFace);
  ButtonStrip(dc, 0, 0, 23, 16, Glyph::Play, "", 4, true);
  ButtonStrip(dc, 138, 0, 23, 16, Glyph::Rewind, "", 4, true);
  // The rewind strip, 23 wide from 138, reaches column 160, where this one starts; the order of
  // the two calls decides that shared column.
  ButtonStrip(dc, 160, 0, 23, 16, Glyph::Forward, "", 4, true);
  ButtonStrip(dc, 184, 0, 18, 16, Glyph::Pause, "", 4, true);
  ButtonStrip(dc, 207, 0, 18, 16, Glyph::Stop, "", 4, true);
  // The recycle bin: a lid and a ribbed can.
  Strip(dc, 414, 0, 23, 20, 4, [](Dc& d, const RECT& r, int state) {
    Face(d, r, state, true);
    const COLORREF ink = GlyphColor(state);
    // Centres the bin in its 23 x 20 cell, the 13-pixel lid leaving 5 columns on each side. When
    // pressed, everything moves one pixel right and down.
    const int x = r.left + 6 + (state == kPressed ? 1 : 0), y = r.top + 3 + (state == kPressed ? 1 : 0);
    d.FillSolidRect(RECT{x - 1, y + 1, x + 12, y + 3}, ink);
    d.FillSolidRect(RECT{x + 4, y, x + 7, y + 1}, ink);
    d.FillSolidRect(RECT{x, y + 4, x + 11, y + 14}, ink);
    // The ribs are drawn in the body colour over the inked can, at columns 2, 5 and 8 of its 11,
    // so they look like slots.
    for (int rib = 0; rib < 3; ++rib) d.FillSolidRect(RECT{x + 2 + 3 * rib, y + 6, x + 3 + 3 * rib, y + 12}, kBody);
  });
}

void DrawClipCornerTopLeft(Dc& dc) { ClipCorner(dc, false, false); }
void DrawClipCornerTopRight(Dc& dc) { ClipCorner(dc, true, false); }
void DrawClipCornerBottomLeft(Dc& dc) { ClipCorner(dc, false, true); }
void DrawClipCornerBottomRight(Dc& dc) { ClipCorner(dc, true, true); }

// The viewer's edge pieces beside the picture area: a bevelled 4-pixel
// rail, light towards the outside on the left, towards the picture on the right.
void ViewerEdge(Dc& dc, bool right) {
  const COLORREF shades[4] = {RGB(232, 232, 240), RGB(196, 198, 220), RGB(150, 154, 190), RGB(112, 117, 165)};
  // The right edge reads the shades backwards: its column 0 gets the darkest and column 3 the
  // lightest, a mirror image of the left edge.
  for (int x = 0; x < 4; ++x) dc.FillSolidRect(RECT{x, 0, x + 1, 16}, shades[right ? 3 - x : x]);
  // Drawn after the columns, because it replaces their last row with one shade.
  dc.FillSolidRect(RECT{0, 15, 4, 16}, RGB(133, 140, 186));
}
void DrawClipViewerLeftEdge(Dc& dc) { ViewerEdge(dc, false); }
void DrawClipViewerRightEdge(Dc& dc) { ViewerEdge(dc, true); }


namespace {

// One default jacket: a disc or a box on a tinted field with its caption.
struct JacketDefault {
  // Top left corner of the cell in the sheet; the size is fixed at 66 x 46 by DrawJacketDefaults.
  int x, y;
  // Also used for the disc's hole and the box's window, so that they look cut through.
  COLORREF field;
  const char* caption;
  bool disc;
};

// Cells sit on a grid of 67 x 47 starting at x 34, which leaves a one-pixel gap. The last column
// ends at 369 + 66 = 435 and the last row at 141 + 46 = 187, the sheet's size. Position comes from
// x and y, not from the order of entries, and four grid places stay empty.
constexpr JacketDefault kJacketDefaults[20] = {
    {34, 0, RGB(0x3A, 0x4E, 0x8C), "CD", true},        {101, 0, RGB(0x5A, 0x3A, 0x7C), "DVD", true},
    {168, 0, RGB(0x6A, 0x3A, 0x6C), "DVD-RW", true},   {235, 0, RGB(0x4A, 0x3A, 0x8C), "DVD-R", true},
    {302, 0, RGB(0x5A, 0x2A, 0x5C), "DVD VIDEO", true}, {369, 0, RGB(0x7A, 0x3A, 0x5C), "DVD-RAM", true},
    {34, 47, RGB(0x2A, 0x6A, 0x6C), "MD", false},       {101, 47, RGB(0x2A, 0x5A, 0x7C), "MD DATA", false},
    {168, 47, RGB(0x3A, 0x7A, 0x5C), "Hi-MD", false},    {235, 47, RGB(0x4C, 0x5C, 0x6C), "HDD", false},
    {34, 94, RGB(0x7C, 0x5A, 0x2A), "TUNER", false},     {101, 94, RGB(0x5C, 0x5C, 0x5C), "AUDIO", false},
    {168, 94, RGB(0x3C, 0x6C, 0x8C), "PC CD", true},     {34, 141, RGB(0x6C, 0x4C, 0x3C), "LIBRARY", false},
    {101, 141, RGB(0x2C, 0x6C, 0x4C), "MUSIC", false},   {168, 141, RGB(0x3C, 0x7C, 0x3C), "FOLDER", false},
    {235, 141, RGB(0x2C, 0x7C, 0x6C), "ALBUM", false},   {235, 94, RGB(0x6C, 0x3C, 0x3C), "PLAYLIST", false},
    {302, 47, RGB(0x4C, 0x4C, 0x8C), "LIBRARY", false},  {369, 47, RGB(0x2C, 0x5C, 0x8C), "WEB RADIO", false},
};

}  // namespace

void DrawJacketDefaults(Dc& dc) {
  dc.FillSolidRect(RECT{0, 0, 435, 187}, RGB(0x84, 0x72, 0xA0));
  for (const JacketDefault& d : kJacketDefaults) {
    const RECT box{d.x, d.y, d.x + 66, d.y + 46};
    dc.FillSolidRect(box, d.field);
    dc.FillSolidRect(RECT{box.left, box.top, box.right, box.top + 1}, RGB(0xC8, 0xC8, 0xD8));
    dc.FillSolidRect(RECT{box.left, box.bottom - 1, box.right, box.bottom}, RGB(0x20, 0x20, 0x30));
    if (d.disc) {
      dc.SelectPen(Pen::Solid(1, RGB(0x20, 0x20, 0x30)));
      dc.SelectBrush(Brush::Solid(RGB(0xD8, 0xDC, 0xE8)));
      // The disc is 24 pixels across and centred in the cell's width, 21 + 24 + 21 = 66; the
      // 6-pixel hole shares its centre at (33, 16).
      dc.Ellipse(box.left + 21, box.top + 4, box.left + 45, box.top + 28);
      dc.SelectBrush(Brush::Solid(d.field));
      dc.Ellipse(box.left + 30, box.top + 13, box.left + 36, box.top + 19);
    } else {
      dc.FillSolidRect(RECT{box.left + 21, box.top + 5, box.left + 45, box.top + 28}, RGB(0xD8, 0xDC, 0xE8));
      dc.FillSolidRect(RECT{box.left + 24, box.top + 8, box.left + 42, box.top + 17}, d.field);
    }
    // The caption starts at row 30, below both drawings, which end at row 28.
    Label(dc, RECT{box.left + 1, box.top + 30, box.right - 1, box.bottom - 2}, d.caption, kWhite, 9);
  }
}

}  // namespace res
