// Raster operations, masked copies, stretching, blending, shapes, regions.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <fstream>

#include "platform/ui/picture_limits.h"
#include "tests/common/peak_memory.h"

#include "tests/platform/ui/ui_env.h"

using namespace plat;
using uitest::Probe;

namespace {

// A memory context over a new w x h picture filled with one colour.
struct Surface {
  // The order of the two fields matters: the picture is built first and destroyed last, so it
  // exists for the whole life of the context that has it selected.
  Bitmap bmp;
  Dc dc;
  Surface(int w, int h, COLORREF fill) : bmp(Bitmap::Create(w, h)) {
    dc.SelectBitmap(bmp);
    dc.FillSolidRect(0, 0, w, h, fill);
  }
};

}  // namespace

TEST(Colors, TriplesAndColorRefsMeanTheSameColour) {
  // A COLORREF holds red in its lowest byte and blue in its third, so the hex number reads
  // backwards: 0x954332 is blue 0x95, green 0x43, red 0x32.
  EXPECT_EQ(RGB(0x32, 0x43, 0x95), ColorRef(0x954332));
  EXPECT_EQ(GetRValue(ColorRef(0x954332)), 0x32);
  EXPECT_EQ(GetGValue(ColorRef(0x954332)), 0x43);
  EXPECT_EQ(GetBValue(ColorRef(0x954332)), 0x95);
  // The fill goes in through the context and is read back through the picture, so a swap of red
  // and blue in either one alone would show.
  Surface s(1, 1, ColorRef(0x954332));
  EXPECT_EQ(s.bmp.GetPixel(0, 0), RGB(0x32, 0x43, 0x95));
  // Parameter packing keeps negative coordinates.
  EXPECT_EQ(GET_X_LPARAM(MAKELPARAM(-5, 7)), -5);
  // The sign bits of -5 must stay in the low word; if they spilled into the high word, y would no
  // longer read 7.
  EXPECT_EQ(GET_Y_LPARAM(MAKELPARAM(-5, 7)), 7);
}

TEST(RasterOps, EachOperationGivesExactPixels) {
  // Each expected value is the operation worked out bit by bit on the 24 colour bits. SRCERASE is
  // source AND NOT target: 0xFFFF00 & 0xF0F0F0 = 0xF0F000. Inversions must leave the top byte of
  // the COLORREF clear, so NOTSRCCOPY of 0x123456 reads 0xEDCBA9 and not 0xFFEDCBA9.
  struct Case {
    DWORD rop;
    COLORREF src, dst, want;
  } cases[] = {
      {SRCCOPY, 0x123456, 0xABCDEF, 0x123456},
      {SRCAND, 0x0F0F0F, 0x3C3C3C, 0x0C0C0C},
      {SRCPAINT, 0x0F0F00, 0x30F030, 0x3FFF30},
      {SRCINVERT, 0xFF00FF, 0x0F0F0F, 0xF00FF0},
      {NOTSRCCOPY, 0x123456, 0x000000, 0xEDCBA9},
      {SRCERASE, 0xFFFF00, 0x0F0F0F, 0xF0F000},
      {DSTINVERT, 0x000000, 0x00FF10, 0xFF00EF},
      {BLACKNESS, 0xFFFFFF, 0x123456, 0x000000},
      {WHITENESS, 0x000000, 0x123456, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    Surface src(2, 2, c.src), dst(2, 2, c.dst);
    ASSERT_TRUE(dst.dc.BitBlt(0, 0, 2, 2, &src.dc, 0, 0, c.rop));
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x)
        EXPECT_EQ(dst.bmp.GetPixel(x, y), c.want) << std::hex << "rop " << c.rop << " at " << x << "," << y;
  }
}

TEST(RasterOps, CopiesAreClippedToClipSourceAndSurface) {
  Surface src(4, 4, RGB(255, 0, 0)), dst(6, 6, RGB(0, 0, 0));
  // Right and bottom are exclusive, so this leaves columns and rows 1 to 4 open to drawing.
  dst.dc.IntersectClipRect(1, 1, 5, 5);
  dst.dc.BitBlt(-2, 3, 10, 10, &src.dc, 0, 0, SRCCOPY);  // source only covers x -2..1, y 3..6
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      // The source reaches columns -2..1 and the clip begins at 1, which leaves column 1. In
      // height the source reaches rows 3..6 and the clip ends before 5, which leaves rows 3 and 4.
      // Just two pixels turn red.
      bool red = x >= 1 && x < 2 && y >= 3 && y < 5;
      EXPECT_EQ(dst.bmp.GetPixel(x, y), red ? RGB(255, 0, 0) : RGB(0, 0, 0)) << x << "," << y;
    }
  RECT box;
  EXPECT_EQ(dst.dc.GetClipBox(&box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{1, 1, 5, 5}));
  // This rectangle covers column 0 only and merely touches the clip at x = 1; the next one starts
  // at the clip's exclusive corner. Neither shares a pixel with it, while the third shares exactly
  // (4,4).
  EXPECT_FALSE(dst.dc.RectVisible(RECT{0, 0, 1, 6}));
  EXPECT_FALSE(dst.dc.RectVisible(RECT{5, 5, 9, 9}));
  EXPECT_TRUE(dst.dc.RectVisible(RECT{4, 4, 9, 9}));
  // A null region takes the clip away, and the box falls back to the whole 6 x 6 surface.
  dst.dc.SelectClipRgn(nullptr);
  EXPECT_EQ(dst.dc.GetClipBox(&box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{0, 0, 6, 6}));
}

// A tiling gives the pixels of the copies made one by one, each cut at the
// target's edge: at the surface's edges, within a clip of several
// rectangles, with a tile that reaches out of its picture, and within one
// picture.
TEST(RasterOps, TilingGivesThePixelsOfCopyingTileByTile) {
  struct Case {
    const char* what;
    RECT target;
    RECT tile;  // in the source picture
    bool clip;
  };
  // The targets may be larger than the 20 x 16 surface or empty. With an empty one the stepwise
  // loops make no copy, and TileBlt must still report success and change nothing.
  const Case cases[] = {
      {"inside", {2, 3, 17, 12}, {1, 1, 4, 3}, false},
      {"cut at every edge", {-3, -2, 25, 19}, {0, 2, 5, 4}, false},
      {"a line across", {0, 5, 20, 6}, {2, 0, 5, 1}, false},
      {"a line down", {7, 0, 8, 16}, {0, 3, 1, 7}, false},
      {"within a clip of two rectangles", {1, 1, 19, 15}, {1, 0, 4, 2}, true},
      {"a tile out of its picture", {0, 0, 14, 9}, {5, 5, 9, 9}, false},
      {"nothing to cover", {4, 4, 4, 9}, {0, 0, 2, 2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Surface src(7, 7, 0);
    // Each source pixel gets a colour of its own, so a tile shifted by one pixel is noticed. Blue
    // is 7 throughout and the targets are filled with blue 3, so an untouched pixel can't pass for
    // a copied one.
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 7; ++x) src.bmp.SetPixel(x, y, RGB(x * 30, y * 30, 7));
    Surface tiled(20, 16, RGB(1, 2, 3)), stepwise(20, 16, RGB(1, 2, 3));
    for (Surface* s : {&tiled, &stepwise}) {
      if (!c.clip) continue;
      Region both;
      // The two rectangles lie apart, so clipping to their common bounding box instead of the
      // region itself would paint the gap between them and fail the comparison.
      both.Combine(Region::Rect(0, 0, 9, 6), Region::Rect(12, 4, 20, 13), RGN_OR);
      s->dc.SelectClipRgn(&both);
    }
    const int w = c.target.right - c.target.left, h = c.target.bottom - c.target.top;
    const int tw = c.tile.right - c.tile.left, th = c.tile.bottom - c.tile.top;
    EXPECT_TRUE(tiled.dc.TileBlt(c.target.left, c.target.top, w, h, &src.dc, c.tile.left, c.tile.top, tw, th));
    // The reference result: tiles start at the target's top left corner, even when that is off the
    // surface, and the last one in each direction is cut. For the target -3..25 with a tile 5
    // wide, copies start at -3, 2, 7, 12, 17 and 22, the last only 3 wide.
    for (int y = c.target.top; y < c.target.bottom; y += th)
      for (int x = c.target.left; x < c.target.right; x += tw)
        stepwise.dc.BitBlt(x, y, std::min(tw, c.target.right - x), std::min(th, c.target.bottom - y), &src.dc,
                           c.tile.left, c.tile.top, SRCCOPY);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 20; ++x) ASSERT_EQ(tiled.bmp.GetPixel(x, y), stepwise.bmp.GetPixel(x, y)) << x << "," << y;
  }
  // Within one picture: the copies read what the earlier ones wrote.
  Surface one(12, 1, 0), stepwise(12, 1, 0);
  for (Surface* s : {&one, &stepwise})
    for (int x = 0; x < 3; ++x) s->bmp.SetPixel(x, 0, RGB(x * 40 + 1, 0, 0));
  // The tile (columns 0..2) overlaps the target (from column 2). With reds 1, 41, 81, the first
  // copy puts 1, 41, 81 into columns 2..4, which changes the tile's own third pixel to 1. Later
  // copies therefore write 1, 41, 1, and column 7 ends as 1. Reading the tile once beforehand
  // would leave 81 there.
  one.dc.TileBlt(2, 0, 10, 1, &one.dc, 0, 0, 3, 1);
  for (int x = 2; x < 12; x += 3) stepwise.dc.BitBlt(x, 0, std::min(3, 12 - x), 1, &stepwise.dc, 0, 0, SRCCOPY);
  for (int x = 0; x < 12; ++x) EXPECT_EQ(one.bmp.GetPixel(x, 0), stepwise.bmp.GetPixel(x, 0)) << x;
}

TEST(RasterOps, OverlappingCopyWithinOnePicture) {
  Surface s(4, 1, 0);
  for (int x = 0; x < 4; ++x) s.bmp.SetPixel(x, 0, RGB(x * 10, 0, 0));
  // The reds 0, 10, 20, 30 must become 0, 0, 10, 20. Copying left to right in place would read
  // pixels already overwritten and smear the first 0 along the row.
  s.dc.BitBlt(1, 0, 3, 1, &s.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(s.bmp.GetPixel(1, 0), RGB(0, 0, 0));
  EXPECT_EQ(s.bmp.GetPixel(2, 0), RGB(10, 0, 0));
  EXPECT_EQ(s.bmp.GetPixel(3, 0), RGB(20, 0, 0));
}

// The face where the mask is black, the background where it is white: the
// same result by the scratch-bitmap sequence and by the one-call copy.
TEST(RasterOps, MaskedCopyShowsTheFaceOnlyWhereTheMaskIsBlack) {
  const COLORREF bg = RGB(30, 60, 90), faceCol = RGB(200, 180, 20);
  Surface face(4, 1, faceCol), mask(4, 1, RGB(255, 255, 255));
  mask.bmp.SetPixel(1, 0, 0);
  mask.bmp.SetPixel(2, 0, 0);
  Surface direct(4, 1, bg), stepwise(4, 1, bg);
  ASSERT_TRUE(direct.dc.MaskedBlt(0, 0, 4, 1, &face.dc, 0, 0, &mask.dc, 0, 0));
  // Scratch 2w x h: background left, inverted mask right, xor, and, xor.
  Surface scratch(8, 1, 0);
  scratch.dc.BitBlt(0, 0, 4, 1, &stepwise.dc, 0, 0, SRCCOPY);
  // Inverting turns the mask's white into 0 and its black into all ones, which is the form the AND
  // below needs to keep the face's pixels and clear the others.
  scratch.dc.BitBlt(4, 0, 4, 1, &mask.dc, 0, 0, NOTSRCCOPY);
  scratch.dc.BitBlt(0, 0, 4, 1, &face.dc, 0, 0, SRCINVERT);
  // Source and target are halves of the same scratch picture, columns 4..7 and 0..3, and don't
  // overlap.
  scratch.dc.BitBlt(0, 0, 4, 1, &scratch.dc, 4, 0, SRCAND);
  // Where the mask is black the left half holds background ^ face, and this second xor with the
  // background leaves the face: in red, 30 ^ 200 = 214 and 214 ^ 30 = 200. Where it is white the
  // half holds 0, and the xor gives the background. The target must still be unpainted here, as it
  // supplies that background.
  scratch.dc.BitBlt(0, 0, 4, 1, &stepwise.dc, 0, 0, SRCINVERT);
  stepwise.dc.BitBlt(0, 0, 4, 1, &scratch.dc, 0, 0, SRCCOPY);
  const COLORREF want[4] = {bg, faceCol, faceCol, bg};
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(direct.bmp.GetPixel(x, 0), want[x]) << x;
    EXPECT_EQ(stepwise.bmp.GetPixel(x, 0), want[x]) << x;
  }
}

TEST(Stretching, PlainStretchRepeatsPixelsTransparentSkipsTheKey) {
  Surface src(2, 1, 0);
  src.bmp.SetPixel(0, 0, RGB(255, 0, 0));
  src.bmp.SetPixel(1, 0, RGB(0, 0, 255));
  Surface dst(4, 2, RGB(9, 9, 9));
  // In this mode each source pixel becomes a plain 2 x 2 block, so columns 0 and 1 are pure red
  // and columns 2 and 3 pure blue.
  dst.dc.SetStretchBltMode(COLORONCOLOR);
  ASSERT_TRUE(dst.dc.StretchBlt(0, 0, 4, 2, &src.dc, 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(dst.bmp.GetPixel(0, 1), RGB(255, 0, 0));
  EXPECT_EQ(dst.bmp.GetPixel(1, 0), RGB(255, 0, 0));
  EXPECT_EQ(dst.bmp.GetPixel(2, 0), RGB(0, 0, 255));
  EXPECT_EQ(dst.bmp.GetPixel(3, 1), RGB(0, 0, 255));

  Surface t(2, 1, RGB(9, 9, 9));
  // Red is the key here, so the first pixel keeps the target's grey and only the blue one is
  // copied.
  ASSERT_TRUE(t.dc.TransparentBlt(0, 0, 2, 1, &src.dc, 0, 0, 2, 1, RGB(255, 0, 0)));
  EXPECT_EQ(t.bmp.GetPixel(0, 0), RGB(9, 9, 9));
  EXPECT_EQ(t.bmp.GetPixel(1, 0), RGB(0, 0, 255));

  Surface smooth(8, 1, 0);
  smooth.dc.SetStretchBltMode(HALFTONE);
  ASSERT_TRUE(smooth.dc.StretchBlt(0, 0, 8, 1, &src.dc, 0, 0, 2, 1, SRCCOPY));
  // Only the outermost pixels are checked, each in its dominant channel; how the colours mix in
  // between is left open.
  EXPECT_EQ(GetRValue(smooth.bmp.GetPixel(0, 0)), 255);
  EXPECT_EQ(GetBValue(smooth.bmp.GetPixel(7, 0)), 255);
}

TEST(Blending, ConstantAlphaOverBlack) {
  Surface white(4, 1, RGB(255, 255, 255)), dst(4, 1, RGB(0, 0, 0));
  BlendFunction bf;
  // White over black gives 255 * alpha / 255, so each channel must equal the alpha itself, with no
  // rounding error allowed.
  bf.SourceConstantAlpha = 107;
  ASSERT_TRUE(dst.dc.AlphaBlend(0, 0, 2, 1, &white.dc, 0, 0, 2, 1, bf));
  bf.SourceConstantAlpha = 43;
  ASSERT_TRUE(dst.dc.AlphaBlend(2, 0, 1, 1, &white.dc, 0, 0, 1, 1, bf));
  EXPECT_EQ(dst.bmp.GetPixel(0, 0), RGB(107, 107, 107));
  EXPECT_EQ(dst.bmp.GetPixel(2, 0), RGB(43, 43, 43));
  EXPECT_EQ(dst.bmp.GetPixel(3, 0), RGB(0, 0, 0));
  // A source rectangle outside the source picture is refused.
  EXPECT_FALSE(dst.dc.AlphaBlend(0, 0, 1, 1, &white.dc, 4, 0, 1, 1, bf));
}

TEST(Shapes, FillsOutlinesAndLinesKeepTheirPixelEdges) {
  Surface s(10, 10, RGB(0, 0, 0));
  // The right and bottom edges are exclusive: columns 2..4 and rows 2..3 are filled, and the
  // checks sit on both sides of that border.
  s.dc.FillSolidRect(RECT{2, 2, 5, 4}, RGB(1, 2, 3));
  EXPECT_EQ(s.bmp.GetPixel(2, 2), RGB(1, 2, 3));
  EXPECT_EQ(s.bmp.GetPixel(4, 3), RGB(1, 2, 3));
  EXPECT_EQ(s.bmp.GetPixel(5, 3), RGB(0, 0, 0));
  EXPECT_EQ(s.bmp.GetPixel(4, 4), RGB(0, 0, 0));

  Surface r(10, 10, RGB(0, 0, 0));
  r.dc.SelectPen(Pen::Solid(1, RGB(255, 0, 0)));
  r.dc.SelectBrush(Brush::Solid(RGB(0, 255, 0)));
  // The one-pixel outline lies inside the box, on columns 1 and 5 and rows 1 and 4; the brush
  // fills what it encloses.
  r.dc.Rectangle(1, 1, 6, 5);
  EXPECT_EQ(r.bmp.GetPixel(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(r.bmp.GetPixel(5, 4), RGB(255, 0, 0));
  EXPECT_EQ(r.bmp.GetPixel(6, 4), RGB(0, 0, 0));
  EXPECT_EQ(r.bmp.GetPixel(3, 2), RGB(0, 255, 0));

  Surface l(10, 3, RGB(0, 0, 0));
  l.dc.SelectPen(Pen::Solid(1, RGB(255, 255, 255)));
  l.dc.MoveTo(1, 1);
  l.dc.LineTo(5, 1);  // the end point stays undrawn
  EXPECT_EQ(l.bmp.GetPixel(1, 1), RGB(255, 255, 255));
  EXPECT_EQ(l.bmp.GetPixel(4, 1), RGB(255, 255, 255));
  EXPECT_EQ(l.bmp.GetPixel(5, 1), RGB(0, 0, 0));
  // The position still moves to the undrawn end point, so a following LineTo would start by
  // drawing it and joined lines have no gap.
  EXPECT_EQ(l.dc.GetCurrentPosition(), (POINT{5, 1}));

  Surface h(8, 8, RGB(0, 0, 0));
  // An opaque background makes the hatch paint its gaps with the background colour instead of
  // leaving the black surface visible.
  h.dc.SetBkMode(OPAQUE);
  h.dc.SetBkColor(RGB(10, 10, 10));
  h.dc.FillRect(RECT{0, 0, 8, 8}, Brush::Hatch(HS_HORIZONTAL, RGB(200, 200, 200)));
  // One column is enough, since horizontal hatch lines cross every column. The counts are lower
  // bounds, so the test doesn't depend on the row where the pattern starts.
  int lit = 0, bgc = 0;
  for (int y = 0; y < 8; ++y) {
    lit += h.bmp.GetPixel(0, y) == RGB(200, 200, 200);
    bgc += h.bmp.GetPixel(0, y) == RGB(10, 10, 10);
  }
  EXPECT_GE(lit, 1);
  EXPECT_GE(bgc, 4);
}

TEST(Regions, RoundRectUnionXorAndTheirBoxes) {
  // The last two arguments are the full width and height of the corner ellipse, so the radius is
  // 7.5. Pixel (0,0) lies about 10 from the arc's centre and is cut off; (4,4) lies about 5 from
  // it and is inside.
  Region rr = Region::RoundRect(0, 0, 40, 30, 15, 15);
  EXPECT_FALSE(rr.Contains(0, 0));
  EXPECT_FALSE(rr.Contains(39, 29));
  EXPECT_TRUE(rr.Contains(20, 0));
  EXPECT_TRUE(rr.Contains(0, 15));
  EXPECT_TRUE(rr.Contains(4, 4));
  RECT box;
  EXPECT_EQ(rr.GetBox(&box), COMPLEXREGION);
  EXPECT_EQ(box, (RECT{0, 0, 40, 30}));

  Region a = Region::Rect(0, 0, 10, 10), b = Region::Rect(5, 5, 15, 15), u, x;
  EXPECT_EQ(u.Combine(a, b, RGN_OR), COMPLEXREGION);
  EXPECT_TRUE(u.Contains(12, 12));
  // The squares share 5..9 in both directions. Xor drops that part, so (7,7) is out while a point
  // belonging to just one square stays in.
  EXPECT_EQ(x.Combine(a, b, RGN_XOR), COMPLEXREGION);
  EXPECT_FALSE(x.Contains(7, 7));
  EXPECT_TRUE(x.Contains(2, 2));
  EXPECT_TRUE(x.Contains(12, 12));
  Region d;
  EXPECT_EQ(d.Combine(a, a, RGN_DIFF), NULLREGION);
  Region e = Region::Ellipse(0, 0, 10, 10);
  EXPECT_FALSE(e.Contains(0, 0));
  EXPECT_TRUE(e.Contains(5, 5));
}

TEST(Regions, ShapedWindowKeepsItsRegionAndTakesNoClickOutsideIt) {
  Probe w;
  ASSERT_TRUE(w.Popup(100, 100, 60, 40));
  Region shape = Region::RoundRect(0, 0, 60, 40, 15, 15);
  // The region is in the window's own coordinates: it starts at 0,0 although the popup stands at
  // 100,100.
  SetWindowRgn(&w, &shape, true);
  Region got;
  ASSERT_EQ(GetWindowRgn(&w, &got), COMPLEXREGION);
  EXPECT_TRUE(got == shape);
  test::Click(&w, 0, 0);  // the cut corner
  EXPECT_EQ(w.Count(WM_LBUTTONDOWN), 0);
  test::Click(&w, 30, 20);
  // The count runs over both clicks, so a total of 1 also shows that the corner click did not
  // arrive late.
  EXPECT_EQ(w.Count(WM_LBUTTONDOWN), 1);
  EXPECT_TRUE(test::Snapshot(&w, uitest::OutPath("shaped_window.png")));
}

// Where the desktop does not cut windows to their shapes, a shaped window's
// surface is see-through outside the shape and opaque inside it, child
// windows over the corners included, at every size and after the shape
// goes; where it cuts them, the surface stays opaque.
TEST(Regions, PaintedShapeIsSeeThroughOutsideTheOutline) {
  struct Case {
    const char* name;
    int painted;
    int cx, cy;
  };
  const Case cases[] = {
      {"painted, small", 1, 60, 40},
      {"painted, source window", 1, 387, 382},
      {"painted, wide", 1, 844, 445},
      {"cut by the desktop", 0, 60, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The setting is in force while the popup is created and is replaced right after. The
    // differing results below must therefore follow from what the window took on at its creation.
    test::SetPaintedShapes(c.painted);
    Probe w;
    ASSERT_TRUE(w.Popup(10, 10, c.cx, c.cy));
    test::SetPaintedShapes(-1);
    // A child over the top half, corners included (as a view fills its frame).
    Probe child;
    ASSERT_TRUE(child.CreateEx(0, "probe", WS_CHILD | WS_VISIBLE, 0, 0, c.cx, c.cy / 2, &w));
    const Region shape = Region::RoundRect(0, 0, c.cx, c.cy, 15, 15);
    SetWindowRgn(&w, &shape, false);
    // The grabbed surface is one 32-bit value per pixel, row after row, with alpha in the top
    // byte.
    auto alpha = [&](const std::vector<std::uint32_t>& px, int x, int y) {
      return px.at(static_cast<std::size_t>(y) * c.cx + x) >> 24;
    };
    auto px = test::GrabSurface(&w);
    ASSERT_EQ(px.size(), static_cast<std::size_t>(c.cx) * c.cy);
    const unsigned outside = c.painted ? 0u : 255u;
    for (auto [x, y] : {std::pair{0, 0}, {c.cx - 1, 0}, {0, c.cy - 1}, {c.cx - 1, c.cy - 1}})
      EXPECT_EQ(alpha(px, x, y), outside) << x << "," << y;
    // These points lie on or near the outline, just past the corner arcs: 7 is about the arc's
    // radius, and cx - 8 is its mirror image, for instance 59 - 7 = 52 at width 60.
    for (auto [x, y] : {std::pair{7, 0}, {c.cx / 2, c.cy / 2}, {0, 7}, {c.cx - 8, c.cy - 1}})
      EXPECT_EQ(alpha(px, x, y), 255u) << x << "," << y;
    // Row cy / 2 is the first one below the child, which covers rows 0 to cy / 2 - 1, so this is
    // the popup's own background colour. The mask drops alpha, checked above.
    EXPECT_EQ(px.at(static_cast<std::size_t>(c.cy / 2) * c.cx + c.cx / 2) & 0xFFFFFF, 0xF0F0F0u);
    // Without a shape the whole surface is opaque again.
    SetWindowRgn(&w, nullptr, false);
    px = test::GrabSurface(&w);
    EXPECT_EQ(alpha(px, 0, 0), 255u);
    EXPECT_EQ(alpha(px, c.cx - 1, c.cy - 1), 255u);
  }
}

TEST(DeviceContexts, SaveAndRestoreBringBackSelectionAndClip) {
  Surface s(4, 4, 0);
  s.dc.SetTextColor(RGB(1, 1, 1));
  // Both a drawing attribute and the clip are changed after this point, so the restore has to
  // bring back the two together.
  int saved = s.dc.SaveDC();
  s.dc.SetTextColor(RGB(2, 2, 2));
  s.dc.IntersectClipRect(0, 0, 1, 1);
  EXPECT_TRUE(s.dc.RestoreDC(saved));
  EXPECT_EQ(s.dc.GetTextColor(), RGB(1, 1, 1));
  RECT box;
  s.dc.GetClipBox(&box);
  EXPECT_EQ(box, (RECT{0, 0, 4, 4}));
  // -1 asks for the most recent save. The only one was used up by the restore above, so there is
  // nothing left to go back to.
  EXPECT_FALSE(s.dc.RestoreDC(-1));
}

// A JPEG stored progressively is decoded from a copy of its whole picture:
// one whose headers declare a picture too large for that copy is refused
// from its headers (a few hundred bytes declaring 5000 x 5000 pixels once
// took some 175 MB to show); a small one is read as any other picture.
TEST(Pictures, AProgressiveJpegTooLargeToReadIsRefusedFromItsHeaders) {
  auto jpeg = [](bool progressive) {
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(0xFF336699u);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(picture));
    return buffer.data();
  };
  // Writes the JPEG to a file and, unless side is 0, first overwrites the height and width
  // declared in its frame header. The compressed data stays that of the 8 x 8 picture, so the file
  // remains small whatever size it claims.
  auto save = [](const std::string& name, QByteArray bytes, unsigned side) {
    if (side != 0) {
      // The search starts after the two-byte start marker and looks for a frame header, 0xFF
      // followed by 0xC0 to 0xC2. The bound keeps bytes i + 5 to i + 8, which are overwritten
      // below, inside the array.
      for (int i = 2; i + 8 < bytes.size(); ++i) {
        const auto marker = static_cast<unsigned char>(bytes[i + 1]);
        if (static_cast<unsigned char>(bytes[i]) != 0xFF || marker < 0xC0 || marker > 0xC2) continue;
        // After the marker come two length bytes and one precision byte, then height and width,
        // each with the high byte first. A side of 5000 is 0x1388, stored as 0x13, 0x88.
        bytes[i + 5] = bytes[i + 7] = static_cast<char>(side >> 8);
        bytes[i + 6] = bytes[i + 8] = static_cast<char>(side & 0xFF);
        break;
      }
    }
    const std::string path = uitest::OutPath(name);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before its path is returned.
    std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
    return path;
  };
  const std::string huge = save("progressive_5000.jpg", jpeg(true), 5000);
  EXPECT_GT(JpegWholePictureBytesOfFile(huge), kMaxJpegWholePictureBytes);
  const double growth = tavtest::PeakResidentGrowthMB([&] { Bitmap::FromFile(huge); });
  // A negative figure would slip under the limit on the next line, so it has to be ruled out
  // separately.
  EXPECT_GE(growth, 0);
  EXPECT_LT(growth, 16);
  EXPECT_TRUE(Bitmap::FromFile(huge).IsNull());
  const std::string small = save("progressive_8.jpg", jpeg(true), 0);
  // A count above zero shows that the small picture also needs the whole-picture copy; it is
  // accepted because of its size, not because it is taken for another kind of JPEG.
  EXPECT_GT(JpegWholePictureBytesOfFile(small), 0u);
  EXPECT_EQ(Bitmap::FromFile(small).Width(), 8);
  // A file decoded a strip at a time needs no copy.
  EXPECT_EQ(JpegWholePictureBytesOfFile(save("baseline_6300.jpg", jpeg(false), 6300)), 0u);
}
