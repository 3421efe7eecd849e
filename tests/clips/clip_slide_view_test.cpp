// The clip editor's time strip: its 30-second window, the triangle, the
// pins hidden and at the edge, the overlap hit test and the drawing order
// while the deck searches.
#include <gtest/gtest.h>

#include "clips/clip_slide_view.h"
#include "platform/ui/gdi.h"
#include "platform/ui/resources.h"

using namespace plat;

namespace {

constexpr int L = 121;

class ClipSlideViewTest : public ::testing::Test {
 protected:
  void SetUp() override { strip.SetLayout(RECT{121, 114, 577, 168}, nullptr); }
  void At(int seconds) {
    strip.SetPosition(seconds);
    strip.ScrollTo(seconds);
  }
  CClipSildeView strip;
};

TEST_F(ClipSlideViewTest, WindowAndTriangleFollowTheElapsedTime) {
  EXPECT_EQ(strip.Scale(), 14);
  struct Case {
    const char* name;
    int seconds, start, end, triangle;
  } cases[] = {
      {"stopped", -1, 0, 30, L + 10},
      {"at 0 s", 0, 0, 30, L + 20},
      {"at 10 s", 10, 0, 30, L + 20 + 10 * 14},
      {"at 40 s", 40, 25, 55, L + 20 + 15 * 14},
  };
  for (const Case& c : cases) {
    At(c.seconds);
    EXPECT_EQ(strip.WindowStart(), c.start) << c.name;
    EXPECT_EQ(strip.WindowEnd(), c.end) << c.name;
    EXPECT_EQ(strip.TriangleX(), c.triangle) << c.name;
  }
  EXPECT_EQ(strip.TriangleTop(), 168 + 3);
}

TEST_F(ClipSlideViewTest, PinsOutsideTheWindowAreHidden) {
  const int times[] = {20, 25, 40, 55, 56};
  strip.SetMarkTimes(times, 5);
  At(40);
  struct Case {
    const char* name;
    int mark, x;
  } cases[] = {
      {"20 s before the window", 1, -1},
      {"25 s at the window's start", 2, L + 14},
      {"40 s over the triangle", 3, 15 * 14 + L + 14},
      {"55 s at the right end", 4, 30 * 14 + L + 14},
      {"56 s past the window", 5, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(strip.PinX(c.mark), c.x) << c.name;
  // The pin's centre stands over the triangle's centre for the same time.
  EXPECT_EQ(strip.PinX(3) + CClipSildeView::kPinWidth / 2, strip.TriangleX() + 3);
  EXPECT_EQ(strip.PinTop(), 168 - 56 + 2);
}

TEST_F(ClipSlideViewTest, OverlappingHeadsGoToTheLaterPinRightOfItsEdge) {
  const int times[] = {5, 6};
  strip.SetMarkTimes(times, 2);
  At(0);
  const int x1 = strip.PinX(1), x2 = strip.PinX(2), y = strip.PinTop() + 5;
  ASSERT_EQ(x2 - x1, 14);  // heads of 19 overlap by 5 pixels
  struct Case {
    const char* name;
    int x, y, mark;
  } cases[] = {
      {"first head alone", x1 + 2, y, 1},
      {"overlap at the second's edge", x2, y, 2},
      {"overlap right of the edge", x1 + 18, y, 2},
      {"second head alone", x2 + 18, y, 2},
      {"left of both", x1 - 1, y, -1},
      {"below the heads", x1 + 2, strip.PinTop() + 19, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(strip.HitTestPin(c.x, c.y), c.mark) << c.name;
  strip.SetMarkTimes(times, 0);
  EXPECT_EQ(strip.HitTestPin(x1 + 2, y), -1);
}

// While the deck searches the lower-numbered pin lies on top of its
// neighbour; otherwise the later one does. Mark 1 is selected (orange head),
// mark 2 not (grey head): the colour on their overlap tells which is on top.
TEST_F(ClipSlideViewTest, SearchingDrawsThePinsInReverseOrder) {
  Bitmap surface = Bitmap::Create(700, 250);
  Dc dc;
  dc.SelectBitmap(surface);
  dc.FillSolidRect(RECT{0, 0, 700, 250}, RGB(204, 204, 204));
  const int times[] = {5, 6};
  strip.SetMarkTimes(times, 2);
  At(0);
  const int x1 = strip.PinX(1), x2 = strip.PinX(2), y = strip.PinTop() + 17;
  const COLORREF orange = LoadBitmap(CClipSildeView::kBmpPinSelected).GetPixel(x2 + 1 - x1, 17);
  const COLORREF grey = LoadBitmap(CClipSildeView::kBmpPin).GetPixel(1, 17);
  ASSERT_NE(orange, grey);
  struct Case {
    const char* name;
    PlayState state;
    COLORREF onTop;
  } cases[] = {{"playing", PlayState::kPlay, grey},
               {"searching back", PlayState::kSearchBack, orange},
               {"searching back, paused", PlayState::kSearchBackPaused, orange},
               {"stopped", PlayState::kStop, grey}};
  for (const Case& c : cases) {
    strip.SetStateSource([&] { return c.state; });
    strip.SelectPin(dc, 1, true);
    EXPECT_EQ(surface.GetPixel(x2 + 1, y), c.onTop) << c.name;
  }
}

}  // namespace
