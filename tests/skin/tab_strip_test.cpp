// The tab strip: current tab rules, hit tests on the drawn tabs, labels,
// and a dialog that switches its pages by clicks on the tabs.
#include <gtest/gtest.h>

#include <vector>

#include "skin/tab_strip.h"
#include "tests/skin/skin_env.h"

using namespace plat;
using skintest::Canvas;
using skintest::TestWindow;

namespace {

// These two greys tell the state of a tab: the current one has the page's colour, the others the
// darker face.
constexpr COLORREF kPage = RGB(217, 217, 217);
constexpr COLORREF kTab = RGB(204, 204, 204);
constexpr COLORREF kLabel = RGB(50, 67, 149);

std::vector<RECT> Sizes(int n) { return std::vector<RECT>(static_cast<size_t>(n), RECT{0, 0, 70, 22}); }

// Samples a tab's face. This works for strips without labels, where no text can cover the middle.
POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

}  // namespace

TEST(TabStrip, CurrentTabAndHitRectangles) {
  // The strip gets a bare pointer to these sizes, so the vector is declared first and outlives it.
  const auto sizes = Sizes(6);
  CTabStrip strip(20, 40, sizes.data(), 0, 0, 460, 160, 6);
  // Hit rectangles come from drawing: this point lies inside the first tab, but only once Draw has
  // run.
  EXPECT_EQ(strip.HitTest(25, 30), -1) << "nothing drawn yet";
  // With six tabs, 7 is above the count and turns into 1, whereas 6 itself, used further down,
  // leaves no tab current.
  strip.SetCurrentTab(7);
  EXPECT_EQ(strip.GetCurrentTab(), 1);
  Canvas c(520, 220);
  strip.Draw(c.dc);
  RECT t0, t1;
  strip.GetTabRect(0, &t0);
  strip.GetTabRect(1, &t1);
  EXPECT_EQ(t0, (RECT{22, 21, 91, 40}));   // not current: a step lower and narrower
  EXPECT_EQ(t1, (RECT{97, 19, 167, 42}));  // current: merges with the page
  EXPECT_EQ(c.At(Centre(t0).x, Centre(t0).y), kTab);
  EXPECT_EQ(c.At(Centre(t1).x, Centre(t1).y), kPage);
  EXPECT_EQ(c.At(200, 100), kPage);
  // Right and bottom belong to the tab here, unlike in the usual half-open RECT test.
  EXPECT_EQ(strip.HitTest(t1.right, t1.bottom), 1) << "edges count";
  EXPECT_EQ(strip.HitTest(t0.left, t0.top), 0);
  EXPECT_EQ(strip.HitTest(200, 100), -1);
  RECT bad;
  strip.GetTabRect(6, &bad);
  // An index without a tab fills the rectangle with -1 instead of leaving it alone.
  EXPECT_EQ(bad, (RECT{-1, -1, -1, -1}));

  // Tab count itself is no tab: every tab is drawn as not current.
  strip.SetCurrentTab(6);
  strip.Draw(c.dc);
  for (int i = 0; i < 6; ++i) {
    RECT r;
    strip.GetTabRect(i, &r);
    EXPECT_EQ(c.At(Centre(r).x, Centre(r).y), kTab) << i;
  }
}

TEST(TabStrip, LabelsAndOneTabForNone) {
  const auto sizes = Sizes(2);
  CTabStrip strip(10, 30, sizes.data(), 0, 0, 200, 100, 2);
  strip.SetTab(0, 8, 4, "General");
  // With two tabs, index 5 has no tab to label and must not disturb the others.
  strip.SetTab(5, 8, 4, "ignored");
  Canvas c(240, 160);
  strip.Draw(c.dc);
  // Pixels of a tab other than its face: its label's.
  auto labelPixels = [&](int i, COLORREF face) {
    RECT r;
    strip.GetTabRect(i, &r);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += c.At(x, y) != face;
    return n;
  };
  // No tab was chosen, so the first is current and its face is the page colour.
  EXPECT_GT(labelPixels(0, kPage), 20);
  EXPECT_EQ(labelPixels(1, kTab), 0) << "a tab without a label shows no text";
  // The label's ink is the label blue (smoothed at the glyphs' edges).
  int ink = 0;
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 240; ++x) {
      const COLORREF p = c.At(x, y);
      // The greys have equal blue and red, so they never count. Full label ink has 149 against 50,
      // a gap of 99, and passes; faint edge pixels may not.
      ink += GetBValue(p) > GetRValue(p) + 60;
    }
  EXPECT_GT(ink, 10) << "labels are written in their own colour";

  CTabStrip one(10, 30, nullptr, 0, 0, 200, 100, 0);
  // A count of 0 is raised to one tab, even with no sizes given.
  EXPECT_EQ(one.GetTabCount(), 1);
}

TEST(TabStrip, DialogSwitchesPagesOnClicks) {
  const auto sizes = Sizes(3);
  CTabStrip strip(12, 36, sizes.data(), 0, 0, 300, 140, 3);
  const COLORREF pageMarks[3] = {RGB(200, 60, 60), RGB(60, 160, 60), RGB(60, 60, 200)};
  TestWindow dlg;
  dlg.paint = [&](Dc& dc) {
    strip.Draw(dc);
    // Indexing by the current tab relies on it staying within 0 to 2, which holds because the hook
    // sets only tabs that HitTest found.
    dc.FillSolidRect(RECT{40, 80, 80, 120}, pageMarks[strip.GetCurrentTab()]);
  };
  dlg.hook = [&](UINT msg, WPARAM, LPARAM lp, LRESULT*) {
    // False passes the message on to the window's normal handling, so painting still works; only
    // the press is consumed.
    if (msg != WM_LBUTTONDOWN) return false;
    const POINT p = PointFromLParam(lp);
    const int tab = strip.HitTest(p.x, p.y);
    if (tab >= 0) {
      strip.SetCurrentTab(tab);
      // Choosing a tab draws nothing by itself. The repaint shows the new page and also renews the
      // hit rectangles.
      InvalidateRect(dlg.GetSafeHwnd(), nullptr, true);
    }
    return true;
  };
  ASSERT_TRUE(dlg.Open(50, 50, 340, 200, true, RGB(217, 217, 217)));
  skintest::Settle(dlg.GetSafeHwnd());
  EXPECT_EQ(test::Grab(dlg.GetSafeHwnd()).GetPixel(60, 100), pageMarks[0]);
  RECT t2;
  // Valid only because the window has painted by now.
  strip.GetTabRect(2, &t2);
  test::Click(dlg.GetSafeHwnd(), Centre(t2).x, Centre(t2).y);
  skintest::Settle(dlg.GetSafeHwnd());
  const Bitmap shot = test::Grab(dlg.GetSafeHwnd());
  EXPECT_EQ(strip.GetCurrentTab(), 2);
  EXPECT_EQ(shot.GetPixel(60, 100), pageMarks[2]);
  // Read again after the click, since a tab's rectangle changes when it becomes current.
  strip.GetTabRect(2, &t2);
  EXPECT_EQ(shot.GetPixel(Centre(t2).x, Centre(t2).y), kPage);
  test::Snapshot(dlg.GetSafeHwnd(), skintest::OutPath("tab_strip.png"));
}
