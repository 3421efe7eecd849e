// Skinned button: atlas cells, placement, faces per state, masked faces,
// kept backgrounds, hit-testing and the redraw rules of the state changes.
#include <gtest/gtest.h>

#include "platform/ui/resources.h"
#include "skin/skin_button.h"
#include "tests/skin/skin_env.h"

using namespace plat;
using skintest::AtlasAt;
using skintest::Canvas;
using skintest::kMarker;

namespace {

// Whether the w x h block at (x, y) of the canvas equals the atlas block at
// (ax, ay); reports the first difference.
::testing::AssertionResult SameAsAtlas(const Canvas& c, int x, int y, int ax, int ay, int w, int h) {
  // The scan goes line by line and stops at the first mismatch, given relative to the block: 0,1
  // is the first pixel of its second line.
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (c.At(x + i, y + j) != AtlasAt(ax + i, ay + j))
        return ::testing::AssertionFailure() << "differs at " << i << "," << j;
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(SkinButton, GlyphCells) {
  // Each cell is the face of row 0; the other faces follow below it at the cell's own height. Many
  // kinds start at 16 * kind (13 at 208, 38 at 608), but others do not, such as 45 at 1035. Cells
  // may overlap: 11 covers 176 to 208 and 12 starts at 192.
  const struct {
    int kind;
    RECT cell;
  } cases[] = {
      {0, {0, 0, 16, 16}},         {4, {64, 0, 80, 16}},        {5, {80, 0, 112, 16}},
      {11, {176, 0, 208, 16}},     {12, {192, 0, 208, 16}},     {13, {208, 0, 256, 16}},
      {32, {989, 0, 1005, 16}},    {38, {608, 0, 640, 32}},     {44, {1012, -1, 1028, 15}},
      {45, {1035, 0, 1051, 16}},   {48, {1104, 0, 1120, 16}},   {49, {1127, 0, 1141, 14}},
      {50, {1150, 0, 1164, 14}},   {62, {992, 0, 1008, 16}},
  };
  for (const auto& c : cases) EXPECT_EQ(CSkinButton::GetGlyphCell(c.kind), c.cell) << c.kind;
}

TEST(SkinButton, PlacedButtonIsHiddenUntilDrawnAndHitTestsByState) {
  Canvas c(40, 40);
  CSkinButton b;
  EXPECT_EQ(b.GetState(), 0u);
  // Placing leaves just kHidden set, and the first Draw clears it. Until then both hit tests
  // refuse a point inside the rectangle, so a button that is not on the screen cannot be clicked.
  b.PlaceGlyph(0, RECT{10, 10, 26, 26});
  EXPECT_EQ(b.GetState(), CSkinButton::kHidden);
  EXPECT_FALSE(b.HitTest(POINT{12, 12}));
  EXPECT_FALSE(b.HitTestAny(POINT{12, 12}));
  b.Draw(c.dc);
  EXPECT_EQ(b.GetState(), 0u);
  // The right and bottom edges are exclusive: with 10..26, pixel 25 is still inside and 26 is not.
  const struct {
    POINT pt;
    bool in;
  } points[] = {{{10, 10}, true}, {{25, 25}, true}, {{26, 20}, false}, {{20, 26}, false}, {{9, 15}, false}};
  for (const auto& p : points) EXPECT_EQ(b.HitTest(p.pt), p.in) << p.pt.x << "," << p.pt.y;
  // This is where the two hit tests part: a disabled button is refused by HitTest but still found
  // by HitTestAny.
  b.Disable(c.dc);
  EXPECT_FALSE(b.HitTest(POINT{12, 12}));
  EXPECT_TRUE(b.HitTestAny(POINT{12, 12}));
  // A new placement drops every earlier state.
  b.LightOn(c.dc);
  b.PlaceGlyph(1, RECT{0, 0, 16, 16});
  EXPECT_EQ(b.GetState(), CSkinButton::kHidden);
}

TEST(SkinButton, FacePerState) {
  // No fixed ranking of the bits gives these rows: pressed wins over lit, lit over disabled, yet
  // disabled over pressed. Keep the combined cases when changing how the face is chosen. kCarried
  // alone leaves the normal face.
  const struct {
    std::uint32_t state;
    int row;
  } cases[] = {
      {0, 0},
      {CSkinButton::kPressed, 1},
      {CSkinButton::kLit, 2},
      {CSkinButton::kDisabled, 3},
      {CSkinButton::kLit | CSkinButton::kDisabled, 2},
      {CSkinButton::kLit | CSkinButton::kPressed, 1},
      {CSkinButton::kPressed | CSkinButton::kDisabled, 3},
      {CSkinButton::kCarried, 0},
  };
  for (int kind : {0, 5, 38, 47, 49}) {
    const RECT cell = CSkinButton::GetGlyphCell(kind);
    for (const auto& k : cases) {
      Canvas c(60, 50, kMarker);
      CSkinButton b;
      b.PlaceGlyph(kind, RECT{3, 4, 3 + cell.Width(), 4 + cell.Height()});
      b.SetState(c.dc, k.state);
      b.Draw(c.dc);
      EXPECT_TRUE(SameAsAtlas(c, 3, 4, cell.left, cell.top + k.row * cell.Height(), cell.Width(),
                              cell.Height()))
          << "kind " << kind << " state " << k.state;
      // The pixels just left and right of the cell must keep the marker, which catches a face
      // drawn too wide or shifted.
      EXPECT_EQ(c.At(2, 4), kMarker);
      EXPECT_EQ(c.At(3 + cell.Width(), 4), kMarker);
    }
  }
  // The faces of a strip differ from row to row.
  EXPECT_NE(AtlasAt(2, 2), AtlasAt(2, 18));
  EXPECT_NE(AtlasAt(8, 8), AtlasAt(8, 40));
}

TEST(SkinButton, KindAboveTheAtlasTopLeavesItsFirstLine) {
  Canvas c(30, 30, kMarker);
  CSkinButton b;
  b.PlaceGlyph(44, RECT{5, 5, 21, 21});
  b.Draw(c.dc);
  EXPECT_EQ(c.At(10, 5), kMarker) << "line -1 of the atlas does not exist";
  EXPECT_TRUE(SameAsAtlas(c, 5, 6, 1012, 0, 16, 15));
}

TEST(SkinButton, StateChangesRedrawOnlyWhenChanged) {
  Canvas c(30, 30);
  CSkinButton b;
  b.PlaceGlyph(0, RECT{0, 0, 16, 16});
  b.Draw(c.dc);
  // Painting the marker over the button makes a later redraw visible; drawn() then looks at one
  // pixel in the middle and one near the corner.
  auto mark = [&] { c.dc.FillSolidRect(RECT{0, 0, 16, 16}, kMarker); };
  auto drawn = [&] { return c.At(8, 8) != kMarker || c.At(1, 1) != kMarker; };

  mark();
  // These four calls ask for what the button already is. The two that return a value give 0, which
  // tells the caller that nothing changed.
  b.Enable(c.dc);
  b.LightOff(c.dc);
  EXPECT_EQ(b.SetPressed(c.dc, 0), 0);
  EXPECT_EQ(b.SetState(c.dc, 0), 0);
  EXPECT_FALSE(drawn()) << "no change, no drawing";

  EXPECT_NE(b.SetPressed(c.dc, 1), 0);
  EXPECT_TRUE(drawn());
  EXPECT_TRUE(SameAsAtlas(c, 0, 0, 0, 16, 16, 16));
  mark();
  EXPECT_EQ(b.SetPressed(c.dc, 3), 0) << "only the low bit counts";
  EXPECT_FALSE(drawn());
  // The marker still covers the button here, so seeing row 1 proves that LightOn redrew it,
  // although the face is the same as before.
  b.LightOn(c.dc);
  EXPECT_TRUE(SameAsAtlas(c, 0, 0, 0, 16, 16, 16)) << "lit and pressed shows row 1";
  EXPECT_NE(b.SetState(c.dc, CSkinButton::kDisabled | 0x10), 0);
  EXPECT_EQ(b.GetState(), CSkinButton::kDisabled);
  EXPECT_TRUE(SameAsAtlas(c, 0, 0, 0, 48, 16, 16));

  // Hidden: the state changes, nothing is drawn; the next Draw shows it.
  b.Hide(c.dc);
  mark();
  b.Enable(c.dc);
  b.LightOn(c.dc);
  EXPECT_FALSE(drawn());
  EXPECT_EQ(b.GetState(), CSkinButton::kHidden | CSkinButton::kLit);
  EXPECT_FALSE(b.HitTestAny(POINT{1, 1}));
  b.Draw(c.dc);
  EXPECT_TRUE(SameAsAtlas(c, 0, 0, 0, 32, 16, 16));
}

TEST(SkinButton, MaskedFaceKeepsTheGroundWhereTheMaskIsWhite) {
  const Bitmap& mask = CSkinButton::GetSharedMask();
  ASSERT_FALSE(mask.IsNull());
  const RECT src{1105, 49, 1115, 58};  // a round mark on the atlas ground
  // From the atlas with its mask, and from an own copy of atlas and mask.
  for (int image : {CSkinButton::kSharedAtlas, CSkinButton::kAtlasId}) {
    for (int row : {0, 1}) {
      Canvas c(20, 20, kMarker);
      CSkinButton b;
      b.Place(RECT{4, 4, 14, 13}, src, image, CSkinButton::kAtlasMaskId);
      b.SetPressed(c.dc, row);
      b.Draw(c.dc);
      int shown = 0, kept = 0;
      for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 10; ++x) {
          const int sy = src.top + 9 * row + y;
          const bool face = mask.GetPixel(src.left + x, sy) == RGB(0, 0, 0);
          ASSERT_EQ(c.At(4 + x, 4 + y), face ? AtlasAt(src.left + x, sy) : kMarker)
              << image << " row " << row << " at " << x << "," << y;
          (face ? shown : kept)++;
        }
      // Both counts guard the loop above: an all-black or all-white mask would match pixel by
      // pixel without testing the masking.
      EXPECT_GT(shown, 20);
      EXPECT_GT(kept, 4) << "the corners stay";
    }
  }
  // Without a mask the whole cell is copied.
  Canvas c(20, 20, kMarker);
  CSkinButton b;
  b.Place(RECT{4, 4, 14, 13}, src, CSkinButton::kSharedAtlas, CSkinButton::kNoMask);
  b.Draw(c.dc);
  EXPECT_TRUE(SameAsAtlas(c, 4, 4, src.left, src.top, 10, 9));
}

TEST(SkinButton, MaskedDrawingStaysOffOncePlacedWithoutMask) {
  const RECT src{1105, 49, 1115, 58};
  Canvas c(20, 20, kMarker);
  CSkinButton b;
  // This first placement has no mask and decides the result: the Place after it passes the mask
  // id, yet the whole cell is copied. A fresh button given the same arguments draws masked, as the
  // test before shows.
  b.PlaceGlyph(0, RECT{0, 0, 16, 16});
  b.Place(RECT{4, 4, 14, 13}, src, CSkinButton::kSharedAtlas, CSkinButton::kAtlasMaskId);
  b.Draw(c.dc);
  EXPECT_TRUE(SameAsAtlas(c, 4, 4, src.left, src.top, 10, 9));
}

// A button on the shared atlas draws its face even after another window
// (the main bar, as it closes) freed the atlas: it loads it again.
TEST(SkinButton, TheSharedAtlasIsLoadedAgainWhenAButtonDrawsFromItAfterItWasFreed) {
  const RECT src{1105, 49, 1115, 58};
  for (const bool row : {false, true}) {
    // Freed anew in each round, so that neither drawing path can lean on the atlas the other one
    // loaded.
    CSkinButton::FreeSharedBitmaps();
    Canvas c(40, 20, kMarker);
    CSkinButton b;
    b.Place(RECT{4, 4, 14, 13}, src, CSkinButton::kSharedAtlas, CSkinButton::kNoMask);
    if (row)
      b.DrawSharedRow(c.dc, 0, RECT{20, 2, 30, 11});
    else
      b.Draw(c.dc);
    EXPECT_TRUE(row ? SameAsAtlas(c, 20, 2, src.left, src.top, 10, 9) : SameAsAtlas(c, 4, 4, src.left, src.top, 10, 9))
        << (row ? "a shared row" : "the button's face");
  }
  // The environment loads the shared bitmaps once for the whole run, so they are put back here for
  // the tests that follow.
  CSkinButton::LoadSharedBitmaps();
}

TEST(SkinButton, DrawSharedRow) {
  Canvas c(40, 20, kMarker);
  CSkinButton b;
  b.PlaceGlyph(2, RECT{0, 0, 16, 16});
  b.DrawSharedRow(c.dc, 2, RECT{20, 2, 36, 18});
  EXPECT_TRUE(SameAsAtlas(c, 20, 2, 32, 32, 16, 16));
  EXPECT_TRUE(b.IsHidden());
  EXPECT_EQ(c.At(5, 5), kMarker);
}

TEST(SkinButton, KeptBackground) {
  const Bitmap back = LoadBitmap(629);  // any known picture
  Canvas c(40, 40, kMarker);
  CSkinButton b;
  b.PlaceGlyph(0, RECT{10, 10, 26, 26});
  // Hide without background: only marked hidden, the face stays.
  b.Draw(c.dc);
  b.Hide(c.dc);
  EXPECT_TRUE(b.IsHidden());
  EXPECT_TRUE(SameAsAtlas(c, 10, 10, 0, 0, 16, 16));

  b.SetBackground(c.dc, 629, RECT{2, 3, 18, 19}, true);
  EXPECT_EQ(b.GetState() & CSkinButton::kBackground, CSkinButton::kBackground);
  EXPECT_TRUE(SameAsAtlas(c, 10, 10, 0, 0, 16, 16)) << "hidden: not drawn now";
  // The button must be shown again first, since Hide puts the background back only when it was
  // visible. Button pixel (0, 0) then comes from picture pixel (2, 3), the corner of the source.
  b.Draw(c.dc);
  b.Hide(c.dc);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(c.At(10 + x, 10 + y), back.GetPixel(2 + x, 3 + y));
  // A source of all zeros keeps the previous one.
  b.FreeBackground();
  b.SetBackground(c.dc, 629, RECT{}, false);
  c.dc.FillSolidRect(RECT{0, 0, 40, 40}, kMarker);
  b.Draw(c.dc);
  b.Hide(c.dc);
  EXPECT_EQ(c.At(10, 10), back.GetPixel(2, 3));
  // Hiding twice copies nothing more.
  c.dc.FillSolidRect(RECT{0, 0, 40, 40}, kMarker);
  b.Hide(c.dc);
  EXPECT_EQ(c.At(10, 10), kMarker);
}

TEST(SkinButton, PlaceWithBitmapUsesTheCallersBitmap) {
  Bitmap own = Bitmap::Create(8, 16);
  {
    Dc dc = Dc::CreateCompatible();
    dc.SelectBitmap(own);
    dc.FillSolidRect(RECT{0, 0, 8, 8}, RGB(1, 2, 3));
    dc.FillSolidRect(RECT{0, 8, 8, 16}, RGB(4, 5, 6));
  }
  Canvas c(20, 20, kMarker);
  {
    CSkinButton b;
    b.PlaceWithBitmap(RECT{2, 2, 10, 10}, RECT{0, 0, 8, 8}, own);
    b.Draw(c.dc);
    EXPECT_EQ(c.At(5, 5), RGB(1, 2, 3));
    // The button is already visible, so the press redraws it at once without another Draw.
    b.SetPressed(c.dc, 1);
    EXPECT_EQ(c.At(5, 5), RGB(4, 5, 6));
  }
  // The button is gone by now; the bitmap still belongs to the caller and must survive it.
  EXPECT_FALSE(own.IsNull());
  EXPECT_EQ(own.GetPixel(0, 0), RGB(1, 2, 3));
}

TEST(SkinButton, ValueAndMoves) {
  CSkinButton b;
  b.PlaceGlyph(3, RECT{10, 20, 26, 36});
  b.SetValue(0x1234);
  EXPECT_EQ(b.GetValue(), 0x1234u);
  // Offset adds to the position while MoveTo sets the top left corner; both keep the 16 x 16 size
  // and the value.
  b.Offset(5, -5);
  EXPECT_EQ(b.GetRect(), (RECT{15, 15, 31, 31}));
  b.MoveTo(0, 1);
  EXPECT_EQ(b.GetRect(), (RECT{0, 1, 16, 17}));
  EXPECT_EQ(b.GetValue(), 0x1234u);
}
