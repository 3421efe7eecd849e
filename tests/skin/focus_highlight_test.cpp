// Translucent focus frames and the focus highlight of the views.
#include <gtest/gtest.h>

#include <vector>

#include "skin/focus_highlight.h"
#include "tests/skin/skin_env.h"

using namespace plat;
using skintest::Canvas;
using skintest::TestWindow;

namespace {

int Blend(int src, int dst, int alpha) { return (src * alpha + dst * (255 - alpha) + 127) / 255; }

COLORREF Grey(int v) { return RGB(v, v, v); }

// The window's invalid area seen from its next paint: which of the points
// the paint may draw.
std::vector<bool> PaintedPoints(TestWindow& w, const std::vector<POINT>& pts) {
  std::vector<bool> seen(pts.size(), false);
  w.paint = [&](Dc& dc) {
    for (size_t i = 0; i < pts.size(); ++i) seen[i] = dc.PtVisible(pts[i].x, pts[i].y);
  };
  UpdateWindow(w.GetSafeHwnd());
  w.paint = nullptr;
  return seen;
}

}  // namespace

TEST(AlphaFrame, RingsBlendWithTheirAlphaOnBlack) {
  const struct {
    int style;
    int colour;
    int outer;
    int inner;
  } cases[] = {{1, 255, 107, 43}, {2, 0x53, 128, 51}, {7, 0x53, 128, 51}};
  for (const auto& k : cases) {
    Canvas c(30, 30);
    DrawAlphaFrame(c.dc, 5, 5, 25, 20, k.style);
    const int o = Blend(k.colour, 0, k.outer), i = Blend(k.colour, 0, k.inner);
    EXPECT_EQ(c.At(15, 5), Grey(o)) << k.style;   // top, outer ring
    EXPECT_EQ(c.At(24, 12), Grey(o)) << k.style;  // right
    EXPECT_EQ(c.At(15, 19), Grey(o)) << k.style;  // bottom
    EXPECT_EQ(c.At(15, 6), Grey(i)) << k.style;   // inner ring
    EXPECT_EQ(c.At(6, 12), Grey(i)) << k.style;
    EXPECT_EQ(c.At(15, 12), Grey(0)) << "inside stays";
    EXPECT_EQ(c.At(4, 12), Grey(0)) << "outside stays";
    // Corners are blended twice.
    EXPECT_EQ(c.At(5, 5), Grey(Blend(k.colour, o, k.outer))) << k.style;
    EXPECT_EQ(c.At(6, 6), Grey(Blend(k.colour, i, k.inner))) << k.style;
  }
  EXPECT_EQ(Blend(255, 0, 107), 107);
  Canvas none(10, 10);
  DrawAlphaFrame(none.dc, 0, 0, 10, 10, 0);
  EXPECT_EQ(none.At(0, 0), Grey(0));
}

TEST(AlphaFrame, ClippedAndNarrowFrames) {
  Canvas c(30, 30);
  c.dc.IntersectClipRect(0, 0, 15, 30);
  DrawAlphaFrame(c.dc, 5, 5, 25, 20, 1);
  EXPECT_EQ(c.At(10, 5), Grey(107));
  EXPECT_EQ(c.At(20, 5), Grey(0)) << "outside the clip box";
  EXPECT_EQ(c.At(24, 12), Grey(0));

  // Three pixels wide: both rings, their lines overlap.
  Canvas n(10, 10);
  DrawAlphaFrame(n.dc, 2, 2, 5, 8, 1);
  EXPECT_NE(n.At(3, 4), Grey(0));
  EXPECT_NE(n.At(2, 4), Grey(0));
  EXPECT_NE(n.At(4, 4), Grey(0));
  EXPECT_EQ(n.At(5, 4), Grey(0));
  EXPECT_GT(GetRValue(n.At(3, 4)), 43) << "the inner column is blended more than once";
}

TEST(AlphaFrame, FocusFrameLaterInvalidatesOnlyTheRingInside) {
  TestWindow w;
  ASSERT_TRUE(w.Open(50, 50, 60, 60));
  test::Flush();
  ValidateRect(w.GetSafeHwnd(), nullptr);
  ClientDc dc(w.GetSafeHwnd());
  const COLORREF before = w.At(10, 10);
  DrawFocusFrame(dc, w.GetSafeHwnd(), 10, 10, 40, 40, false, RGB(0xCC, 0xCC, 0xCC), 1);
  EXPECT_EQ(w.At(10, 10), before) << "nothing drawn now";
  const std::vector<POINT> pts = {{10, 10}, {11, 20}, {12, 20}, {39, 39}, {38, 20}, {37, 20},
                                  {20, 20}, {9, 20},  {40, 20}};
  const std::vector<bool> want = {true, true, false, true, true, false, false, false, false};
  EXPECT_EQ(PaintedPoints(w, pts), want);

  dc.FillSolidRect(RECT{0, 0, 60, 60}, Grey(0));
  DrawFocusFrame(dc, w.GetSafeHwnd(), 10, 10, 40, 40, true, RGB(0xCC, 0xCC, 0xCC), 1);
  EXPECT_EQ(w.At(20, 10), Grey(107));
}

TEST(FocusHighlight, FollowsThePaintCycle) {
  TestWindow w;
  ASSERT_TRUE(w.Open(50, 50, 80, 60));
  test::Flush();
  const HWND h = w.GetSafeHwnd();
  ValidateRect(h, nullptr);
  CFocusHighlight hl;
  Canvas c(80, 60);
  EXPECT_TRUE(hl.IsDirectDraw());
  hl.Draw(c.dc, h, false);
  EXPECT_EQ(c.At(0, 0), Grey(0)) << "empty: nothing drawn";

  hl.Set(1, 10, 10, 30, 30, 77);
  EXPECT_EQ(hl.GetId(), 77);
  hl.Draw(c.dc, h, false);  // the paint that Repaint asked for (direct)
  EXPECT_EQ(c.At(20, 10), Grey(107));
  EXPECT_EQ(hl.GetDrawnRect(), (RECT{10, 10, 30, 30}));
  EXPECT_FALSE(hl.IsDirectDraw());

  // An unrequested paint asks for the frame's ring first and draws nothing.
  Canvas d(80, 60);
  hl.Draw(d.dc, h, false);
  EXPECT_EQ(d.At(20, 10), Grey(0));
  EXPECT_TRUE(hl.IsDirectDraw());
  EXPECT_EQ(PaintedPoints(w, {{8, 20}, {10, 20}, {11, 20}, {12, 20}, {20, 20}, {31, 20}, {32, 20}}),
            (std::vector<bool>{true, true, true, false, false, true, false}));

  // Forced: draws and keeps the flag.
  hl.Draw(d.dc, h, true);
  EXPECT_EQ(d.At(20, 10), Grey(107));
  EXPECT_TRUE(hl.IsDirectDraw());

  // Moving: the old ring and the new one (with its margin) are repainted.
  hl.Set(1, 50, 20, 70, 40, 78);
  hl.Repaint(h);
  EXPECT_EQ(PaintedPoints(w, {{10, 20}, {12, 20}, {48, 30}, {51, 30}, {60, 30}}),
            (std::vector<bool>{true, false, true, true, false}));

  // Clear: the ring of the frame goes, the next paint draws none.
  hl.Draw(d.dc, h, false);
  hl.Clear(h);
  EXPECT_EQ(PaintedPoints(w, {{50, 30}, {51, 30}, {48, 30}, {60, 30}}),
            (std::vector<bool>{true, true, false, false}));
  Canvas e(80, 60);
  hl.Draw(e.dc, h, false);
  EXPECT_EQ(e.At(50, 30), Grey(0));
  EXPECT_TRUE(IsRectEmpty(hl.GetRect()));
}
