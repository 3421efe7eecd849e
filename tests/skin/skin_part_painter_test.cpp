// Skin part painter: the frame table at its own size and larger, tiles cut
// at the far side, single parts, masked icons and the part sizes.
#include <gtest/gtest.h>

#include "skin/skin_context.h"
#include "skin/skin_part_painter.h"
#include "tests/skin/skin_env.h"

using namespace plat;
using skintest::Canvas;
using skintest::kMarker;

namespace {

// Expected colours are read from the sheet the painter is bound to, so the tests compare positions
// and survive a redrawn picture as long as the part layout stays the same.
COLORREF Frame(int x, int y) { return skintest::SheetAt(988, x, y); }
COLORREF Icons(int x, int y) { return skintest::SheetAt(987, x, y); }

// Both painters are bound anew for each test. Their mask argument is null, which for the icons
// means that the mask is taken from the sheet itself.
class PainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame.Init(this, CSkinPartPainter::kFrameTable, 8, &CSkinContext::GetSkinSheet(988), nullptr);
    icons.Init(this, CSkinPartPainter::kRowIconTable, 11, &CSkinContext::GetSkinSheet(987), nullptr);
  }
  CSkinPartPainter frame;
  CSkinPartPainter icons;
};

}  // namespace

TEST_F(PainterTest, FrameAtItsOwnSizeReproducesThePicture) {
  Canvas c(45, 45, kMarker);
  // Part -1 draws the whole table. The target is 25 x 25, the picture's own size.
  frame.Draw(c.dc, RECT{10, 10, 35, 35}, -1, false);
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 25; ++x) {
      // The frame has no centre part, so the 9 x 9 middle (8 to 16 both ways) must keep the
      // marker.
      const bool inside = x > 7 && x < 17 && y > 7 && y < 17;
      ASSERT_EQ(c.At(10 + x, 10 + y), inside ? kMarker : Frame(x, y)) << x << "," << y;
    }
  // One pixel outside each of two opposite corners: the right and bottom of the target are
  // exclusive.
  EXPECT_EQ(c.At(9, 9), kMarker);
  EXPECT_EQ(c.At(35, 35), kMarker);
}

TEST_F(PainterTest, LargerFrameTilesTheEdgesAndCoversTheirEndsWithCorners) {
  const int W = 100, H = 40;
  Canvas c(W, H, kMarker);
  frame.Draw(c.dc, RECT{0, 0, W, H}, -1, false);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      // Corners are tested before edges because the edge tiles run the full side and the corners
      // cover their ends. Along the top, x = 50 takes column 9 + 50 % 7 = 10, while x = 92 already
      // starts the right corner at column 17.
      const bool left = x < 8, right = x >= W - 8, top = y < 8, bottom = y >= H - 8;
      COLORREF want = kMarker;
      if (top && left) want = Frame(x, y);
      else if (top && right) want = Frame(17 + x - (W - 8), y);
      else if (bottom && left) want = Frame(x, 17 + y - (H - 8));
      else if (bottom && right) want = Frame(17 + x - (W - 8), 17 + y - (H - 8));
      else if (top) want = Frame(9 + x % 7, y);  // tiles from the target's left
      else if (bottom) want = Frame(9 + x % 7, 17 + y - (H - 8));
      else if (left) want = Frame(x, 9 + y % 7);  // tiles from the target's top
      else if (right) want = Frame(17 + x - (W - 8), 9 + y % 7);
      ASSERT_EQ(c.At(x, y), want) << x << "," << y;
    }
}

TEST_F(PainterTest, TilesAreCutAtTheTargetsFarSide) {
  Canvas c(30, 30, kMarker);
  frame.Draw(c.dc, RECT{2, 2, 6, 20}, 0, false);  // top edge, 4 wide
  // The fourth target column shows tile column 9 + 3 = 12; the remaining three columns of the 7
  // wide tile are cut off at x = 6.
  EXPECT_EQ(c.At(5, 2), Frame(12, 0));
  EXPECT_EQ(c.At(6, 2), kMarker);
  frame.Draw(c.dc, RECT{10, 2, 30, 5}, 3, false);  // left edge, 3 high
  EXPECT_EQ(c.At(10, 4), Frame(0, 11));
  EXPECT_EQ(c.At(10, 5), kMarker);
}

TEST_F(PainterTest, SinglePartsAndCopyOnce) {
  Canvas c(50, 50, kMarker);
  // The right edge copied once at the top right instead of tiled.
  frame.Draw(c.dc, RECT{0, 0, 50, 50}, 1, true);
  // The part is 8 x 7, so it lies at x = 50 - 8 = 42 and ends at row 6. Row 7 staying marked is
  // what tells a single copy from tiling.
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(c.At(42 + x, y), Frame(17 + x, 9 + y));
  EXPECT_EQ(c.At(45, 7), kMarker);
  EXPECT_EQ(c.At(41, 3), kMarker);
  // An index of the part count or more draws nothing, stretched or not.
  Canvas d(50, 50, kMarker);
  frame.Draw(d.dc, RECT{0, 0, 50, 50}, 8, false);
  frame.DrawStretched(d.dc, RECT{0, 0, 50, 50}, 8);
  // Both calls above share this canvas, so one sparse scan covers the two of them.
  for (int y = 0; y < 50; y += 7)
    for (int x = 0; x < 50; x += 7) ASSERT_EQ(d.At(x, y), kMarker);
  // An unbound painter draws nothing.
  CSkinPartPainter none;
  none.Draw(d.dc, RECT{0, 0, 50, 50}, -1, false);
  EXPECT_EQ(d.At(0, 0), kMarker);
  EXPECT_EQ(none.GetPartSize(0, 1), -1);
}

TEST_F(PainterTest, StretchedCornerFillsTheTargetFromItsAnchor) {
  Canvas c(40, 40, kMarker);
  frame.DrawStretched(c.dc, RECT{4, 4, 20, 36}, 7);  // top-left corner, 16 x 32
  // The 8 x 8 corner is enlarged twice across and four times down. Only coverage is checked, at
  // the first and last pixel and just outside, not the scaled colours.
  EXPECT_EQ(c.At(3, 3), kMarker);
  EXPECT_NE(c.At(4, 4), kMarker);
  EXPECT_NE(c.At(19, 35), kMarker);
  EXPECT_EQ(c.At(20, 20), kMarker);
  EXPECT_EQ(c.dc.GetStretchBltMode(), BLACKONWHITE) << "the mode is given back";
  // A tiled part keeps its mode.
  Canvas t(40, 40, kMarker);
  frame.DrawStretched(t.dc, RECT{0, 0, 30, 20}, 0);
  // Despite the larger target the top edge repeats at its own size: x = 25 shows column 9 + 4 =
  // 13, and row 8 is untouched because the part is only 8 high.
  EXPECT_EQ(t.At(25, 3), Frame(9 + 25 % 7, 3));
  EXPECT_EQ(t.At(5, 8), kMarker);
}

TEST_F(PainterTest, MaskedIconTakesItsMaskFromBelowOrFromTheMaskBitmap) {
  for (int part = 0; part < 11; ++part) {
    const SkinPart& p = CSkinPartPainter::kRowIconTable[part];
    Canvas c(20, 20, kMarker);
    icons.Draw(c.dc, RECT{2, 3, 18, 19}, part, false);
    int shown = 0;
    for (int y = 0; y < p.nHeight; ++y)
      for (int x = 0; x < p.nWidth; ++x) {
        // The mask lies directly below its icon, one part height further down. Black there lets
        // the icon through; any other colour must leave the background as it was.
        const bool face = Icons(p.x + x, p.y + p.nHeight + y) == RGB(0, 0, 0);
        ASSERT_EQ(c.At(2 + x, 3 + y), face ? Icons(p.x + x, p.y + y) : kMarker)
            << "part " << part << " at " << x << "," << y;
        shown += face;
      }
    // Without this a part whose mask hid everything would pass the loop above.
    EXPECT_GT(shown, 10) << "part " << part;
  }
  // With a mask bitmap of its own (all black: the whole part shows).
  Bitmap black = Bitmap::Create(2100, 96);
  CSkinPartPainter own;
  // The owner may be null: drawing works without one.
  own.Init(nullptr, CSkinPartPainter::kRowIconTable, 11, &CSkinContext::GetSkinSheet(987), &black);
  Canvas c(20, 20, kMarker);
  own.Draw(c.dc, RECT{0, 0, 20, 20}, 0, false);
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 15; ++x) ASSERT_EQ(c.At(x, y), Icons(203 + x, y));
}

TEST_F(PainterTest, PartSizesAndRects) {
  // The second argument picks the dimension: 2 is the width, 1 the height. A part index outside
  // the table gives -1.
  EXPECT_EQ(icons.GetPartSize(5, 2), 14);
  EXPECT_EQ(icons.GetPartSize(5, 1), 15);
  EXPECT_EQ(icons.GetPartSize(11, 1), -1);
  EXPECT_EQ(frame.GetPartSize(1, 2), 8);
  EXPECT_EQ(frame.GetPartSize(1, 1), 7);
  RECT rc{1, 2, 3, 4};
  frame.GetPartRect(0, &rc);
  // The rectangle holds the part's size from the origin, not its place on the sheet. Index 8 is
  // past the end and leaves the caller's rectangle as it was.
  EXPECT_EQ(rc, (RECT{0, 0, 7, 8}));
  frame.GetPartRect(8, &rc);
  EXPECT_EQ(rc, (RECT{0, 0, 7, 8}));
  EXPECT_EQ(frame.GetOwner(), this);
}
