// The windowed scroll bar: pages of ten rows, thumbs without a minimum
// length, the busy flag, repeat timers and the hover capture.
#include <gtest/gtest.h>

#include "skin/scroll_bar_ex.h"
#include "tests/skin/skin_env.h"

using namespace plat;
using skintest::TestWindow;

namespace {

// Drives a scroll bar that is a real child window with simulated mouse, wheel and timer input, and
// checks its position, arrow states, capture and timers. Step is virtual, so the counting subclass
// sees the calls made by input handling and passes them on to the base, which does the moving.
// Timers are manual: a held arrow repeats when a test fires or advances them. Mouse points are
// relative to the bar, which is 16 x 200 and sits at (10, 10) of its host.
class CountingBar : public CScrollBarEx {
 public:
  int steps = 0;
  bool Step(int kind) override {
    ++steps;
    return CScrollBarEx::Step(kind);
  }
};

class ScrollBarExTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::SetManualTimers(true);
    ASSERT_TRUE(win.Open(60, 60, 120, 240));
    ASSERT_TRUE(bar.Create(RECT{10, 10, 26, 210}, &win, RGB(124, 132, 172), 0));
    SetActiveWindow(win.GetSafeHwnd());
  }
  void TearDown() override { test::SetManualTimers(false); }
  // The maximum is the last position that still fills a page, rangeEnd - page + 1: 100 - 10 + 1 =
  // 91. The position is set last, once the limits are in place.
  void Setup(int rangeEnd, int maximum, int page, int pos) {
    bar.SetMax(maximum);
    bar.SetRange(1, rangeEnd, false);
    bar.SetPage(page);
    bar.SetPos(pos, true);
  }
  HWND h() { return bar.GetSafeHwnd(); }

  TestWindow win;
  CountingBar bar;
};

}  // namespace

TEST_F(ScrollBarExTest, CreatesItsChildAndRefusesWithFlag) {
  EXPECT_EQ(GetWindowText(h()), "ScrollBarEx");
  EXPECT_EQ(GetDlgCtrlID(h()), CScrollBarEx::kControlId);
  EXPECT_EQ(GetParent(h()), win.GetSafeHwnd());
  CScrollBarEx other;
  EXPECT_FALSE(other.Create(RECT{0, 0, 16, 100}, &win, RGB(0, 0, 0), 1));
  EXPECT_EQ(other.GetSafeHwnd(), nullptr);
}

TEST_F(ScrollBarExTest, PagesMoveTenRowsAndThumbsKeepTheirLength) {
  // From 85 a page of ten would reach 95, so it stops at 91 and still reports a move; the next
  // page down has nowhere to go and returns false.
  Setup(100, 91, 10, 85);
  EXPECT_TRUE(bar.Step(scrollbar::kStepPageDown));
  EXPECT_EQ(bar.GetPos(), 91);
  EXPECT_FALSE(bar.Step(scrollbar::kStepPageDown));
  EXPECT_TRUE(bar.Step(scrollbar::kStepPageUp));
  EXPECT_EQ(bar.GetPos(), 81);

  Setup(1008, 991, 18, 1);  // 18 x 168 / 1008 = 3 pixels
  EXPECT_EQ(bar.GetThumbRect().Height(), 3);
  // The window shows the bar: the thumb's light edge on the base colour.
  skintest::Settle(win.GetSafeHwnd());
  const Bitmap shot = test::Grab(win.GetSafeHwnd());
  // The bar lies at (10, 10) of the window.
  EXPECT_EQ(shot.GetPixel(10, 26), scrollbar::MakeShades(RGB(124, 132, 172)).light);
  // Window point (18, 110) is (8, 100) in the bar, well below the short thumb, so the plain track
  // shows.
  EXPECT_EQ(shot.GetPixel(18, 110), RGB(124, 132, 172));
}

TEST_F(ScrollBarExTest, ArrowRepeatEndsWithTheRelease) {
  Setup(100, 91, 10, 1);
  // y = 195 lies in the down arrow, the last 16 pixels. The press moves one row at once and starts
  // the timer for further rows.
  test::MouseDown(h(), 8, 195);
  EXPECT_EQ(bar.GetPos(), 2);
  EXPECT_EQ(bar.GetDownState(), scrollbar::kPressed);
  EXPECT_TRUE(test::IsTimerSet(h(), CScrollBarEx::kRepeatTimer));
  test::FireTimer(h(), CScrollBarEx::kRepeatTimer);
  skintest::Drain();
  EXPECT_EQ(bar.GetPos(), 3);
  test::MouseUp(h(), 8, 195);
  EXPECT_FALSE(test::IsTimerSet(h(), CScrollBarEx::kRepeatTimer));
  EXPECT_EQ(bar.GetDownState(), scrollbar::kRaised);
  // The count is kept as well as the position, so a late tick would show even if it moved nothing.
  const int steps = bar.steps;
  test::AdvanceTimers(1000);
  EXPECT_EQ(bar.steps, steps);
  EXPECT_EQ(bar.GetPos(), 3);

  // A double click is swallowed; the wheel moves two rows.
  test::Wheel(h(), 8, 100, -120);
  EXPECT_EQ(bar.GetPos(), 5);
}

TEST_F(ScrollBarExTest, ThumbDragTellsTheDerivedBar) {
  Setup(100, 91, 10, 1);
  const RECT thumb = bar.GetThumbRect();
  test::MouseDown(h(), 8, thumb.top + 2);
  const int before = bar.steps;
  test::MouseMove(h(), 8, thumb.top + 42);
  EXPECT_GT(bar.GetPos(), 1);
  // One mouse move makes one Step call, which is how a subclass learns of a drag.
  EXPECT_EQ(bar.steps, before + 1);
  test::MouseUp(h(), 8, thumb.top + 42);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ScrollBarExTest, BusyBarIgnoresTheMouseAndShowsTheWaitCursor) {
  Setup(100, 91, 10, 50);
  bar.SetBusy(true);
  test::MouseMove(h(), 8, 100);
  EXPECT_EQ(GetCursor(), LoadCursor(IDC_WAIT));
  test::MouseDown(h(), 8, 195);
  test::MouseUp(h(), 8, 195);
  test::Wheel(h(), 8, 100, 120);
  EXPECT_EQ(bar.GetPos(), 50);
  // Setup places the bar through SetPos, which does not go through Step, so the count is still 0
  // unless the mouse or wheel got through.
  EXPECT_EQ(bar.steps, 0);
  EXPECT_FALSE(test::IsTimerSet(h(), CScrollBarEx::kRepeatTimer));
  EXPECT_EQ(bar.GetUpState(), scrollbar::kFlat);
}

TEST_F(ScrollBarExTest, HoverRaisesTheArrowsAndTakesTheWheel) {
  Setup(100, 91, 10, 50);
  test::MouseMove(h(), 8, 100);
  EXPECT_EQ(bar.GetUpState(), scrollbar::kRaised);
  EXPECT_EQ(bar.GetDownState(), scrollbar::kRaised);
  EXPECT_EQ(GetCapture(), h());
  EXPECT_EQ(GetFocus(), h());
  // x = 60 is outside the 16 pixel width. Leaving has to flatten the arrows and give the capture
  // back, or the bar would keep taking the mouse from other windows.
  test::MouseMove(h(), 60, 100);  // captured: the bar sees the pointer leave
  EXPECT_EQ(bar.GetUpState(), scrollbar::kFlat);
  EXPECT_EQ(GetCapture(), nullptr);
}
