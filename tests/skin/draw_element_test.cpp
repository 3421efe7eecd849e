// Drawn element root: drawing through the owner's back buffer, the copies
// to the window, and drawing without a back buffer.
#include <gtest/gtest.h>

#include <memory>

#include "skin/draw_element.h"
#include "tests/skin/skin_env.h"

using namespace plat;
using skintest::Canvas;
using skintest::TestWindow;

namespace {

constexpr COLORREF kRed = RGB(220, 30, 30);
constexpr COLORREF kBlue = RGB(20, 40, 200);
constexpr COLORREF kDark = RGB(0x10, 0x10, 0x10);

// Fills its rectangle; counts its paints.
class Patch : public CDrawElement {
 public:
  Patch(Window* owner, Dc* back, RECT rc, COLORREF c) : CDrawElement(owner, back), rc_(rc), c_(c) {}
  void Paint(Dc& dc) override {
    ++paints;
    dc.FillSolidRect(rc_, c_);
  }
  int paints = 0;

 private:
  RECT rc_;
  COLORREF c_;
};

class DrawElementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(win.Open(100, 100, 60, 40, true, kDark));
    test::Flush();
    // The window's picture starts dark.
    ClientDc dc(win.GetSafeHwnd());
    dc.FillSolidRect(RECT{0, 0, 60, 40}, kDark);
  }
  TestWindow win;
  Canvas back{60, 40, kBlue};
};

}  // namespace

TEST_F(DrawElementTest, DrawWithBackBufferPaintsTheBufferAndCopiesTheVisiblePart) {
  Patch p(&win, &back.dc, RECT{10, 10, 30, 20}, kRed);
  Canvas other(60, 40, kDark);  // the paint context the owner would pass
  p.Draw(other.dc);
  EXPECT_EQ(p.paints, 1);
  EXPECT_EQ(back.At(15, 15), kRed);
  EXPECT_EQ(other.At(15, 15), kDark) << "the paint went into the back buffer";
  // BlitClip copied the whole visible client area: the patch and the rest.
  EXPECT_EQ(win.At(15, 15), kRed);
  EXPECT_EQ(win.At(50, 35), kBlue);
}

TEST_F(DrawElementTest, WithoutBackBufferDrawsStraightAndCopiesNothing) {
  Patch p(&win, nullptr, RECT{10, 10, 30, 20}, kRed);
  Canvas target(60, 40, kDark);
  p.Draw(target.dc);
  EXPECT_EQ(target.At(15, 15), kRed);
  EXPECT_EQ(win.At(15, 15), kDark);

  // GetDrawDC gives a window context; EndDraw and EndDrawRect release it
  // and copy nothing more than what was drawn into it.
  Dc* dc = p.GetDrawDC();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->Window(), win.GetSafeHwnd());
  dc->FillSolidRect(RECT{0, 0, 5, 5}, kBlue);
  p.EndDraw(dc);
  EXPECT_EQ(win.At(2, 2), kBlue);
  EXPECT_EQ(win.At(40, 30), kDark);
  p.Redraw();
  EXPECT_EQ(win.At(15, 15), kRed);
}

TEST_F(DrawElementTest, GetDrawDcIsTheBackBufferAndStaysUsable) {
  {
    Patch p(&win, &back.dc, RECT{0, 0, 10, 10}, kRed);
    Dc* dc = p.GetDrawDC();
    EXPECT_EQ(dc, &back.dc);
    p.EndDraw(dc);
    p.EndDrawRect(dc, RECT{0, 0, 10, 10});
  }  // destroying the element leaves the buffer alone
  back.dc.FillSolidRect(RECT{0, 0, 4, 4}, kRed);
  EXPECT_EQ(back.At(1, 1), kRed);
  Patch q(&win, &back.dc, RECT{20, 20, 30, 30}, kRed);
  q.Redraw();
  EXPECT_EQ(win.At(25, 25), kRed);
}

TEST_F(DrawElementTest, EndDrawRectCopiesOnlyTheRectangle) {
  Patch p(&win, &back.dc, RECT{0, 0, 60, 40}, kRed);
  Dc* dc = p.GetDrawDC();
  p.Paint(*dc);
  p.EndDrawRect(dc, RECT{10, 10, 20, 15});
  EXPECT_EQ(win.At(10, 10), kRed);
  EXPECT_EQ(win.At(19, 14), kRed);
  EXPECT_EQ(win.At(20, 14), kDark);
  EXPECT_EQ(win.At(19, 15), kDark);
}

TEST_F(DrawElementTest, RedrawWithoutWindowHandleTakesNothing) {
  TestWindow notYet;
  Patch p(&notYet, &back.dc, RECT{0, 0, 10, 10}, kRed);
  p.Redraw();
  EXPECT_EQ(p.paints, 0);
  EXPECT_EQ(back.At(5, 5), kBlue);
  Patch q(&notYet, nullptr, RECT{0, 0, 10, 10}, kRed);
  q.Redraw();
  EXPECT_EQ(q.paints, 0);
}

TEST_F(DrawElementTest, BlitClipOfAHiddenOwnerCopiesNothing) {
  TestWindow hidden;
  ASSERT_TRUE(hidden.Open(0, 0, 60, 40, false, kDark));
  {
    ClientDc dc(hidden.GetSafeHwnd());
    RECT box;
    EXPECT_EQ(dc.GetClipBox(&box), NULLREGION);
  }
  Patch p(&hidden, &back.dc, RECT{0, 0, 60, 40}, kRed);
  Canvas other(60, 40, kDark);
  p.Draw(other.dc);
  EXPECT_EQ(p.paints, 1);
  EXPECT_EQ(back.At(5, 5), kRed);
  EXPECT_NE(hidden.At(5, 5), kRed);
}

TEST_F(DrawElementTest, BlitFrameCopiesTheRingOnly) {
  back.dc.FillSolidRect(RECT{0, 0, 60, 40}, kRed);
  Patch p(&win, &back.dc, RECT{}, kRed);
  // Equal rectangles: four empty bands, nothing changes.
  p.BlitFrame(RECT{10, 10, 50, 30}, RECT{10, 10, 50, 30});
  for (int y = 0; y < 40; y += 3)
    for (int x = 0; x < 60; x += 3) ASSERT_EQ(win.At(x, y), kDark) << x << "," << y;

  const RECT outer{10, 10, 50, 30}, inner{14, 13, 46, 26};
  p.BlitFrame(outer, inner);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) {
      const bool ring = PtInRect(outer, POINT{x, y}) && !PtInRect(inner, POINT{x, y});
      ASSERT_EQ(win.At(x, y), ring ? kRed : kDark) << x << "," << y;
    }
}

// A derived element that narrows its copies still has its ring copied
// through the root's BlitRect.
TEST_F(DrawElementTest, BlitFrameUsesTheRootCopy) {
  struct Narrow : Patch {
    using Patch::Patch;
    void BlitRect(RECT) override { ++calls; }
    int calls = 0;
  };
  back.dc.FillSolidRect(RECT{0, 0, 60, 40}, kRed);
  Narrow n(&win, &back.dc, RECT{}, kRed);
  n.BlitFrame(RECT{0, 0, 20, 20}, RECT{2, 2, 18, 18});
  EXPECT_EQ(n.calls, 0);
  EXPECT_EQ(win.At(0, 0), kRed);
  EXPECT_EQ(win.At(10, 10), kDark);
}
