// Drawn scroll bars and the scroll list: thumb geometry, shades, steps, and
// a list of 1,000 rows scrolled by wheel, page, thumb drag and drag-scroll.
#include <gtest/gtest.h>

#include <functional>

#include "skin/scroll_bar.h"
#include "skin/scroll_list.h"
#include "tests/skin/list_env.h"

using namespace plat;
using skintest::Canvas;
using skintest::HintLog;
using skintest::ListView;
using skintest::MemoryList;
using skintest::TestDocument;

namespace {

constexpr COLORREF kBar = RGB(124, 132, 172);
constexpr COLORREF kYellow = RGB(255, 240, 0);

// A bar of 16 x 200 drawn into a canvas, no window.
struct Bar {
  Canvas canvas{16, 200};
  CScrollBarBase bar{nullptr, &canvas.dc};
  Bar(int minimum, int rangeEnd, int maximum, int page, COLORREF base = kBar) {
    bar.Init(RECT{0, 0, 16, 200}, nullptr, base, 0);
    bar.SetMax(maximum);
    bar.SetRange(minimum, rangeEnd, false);
    bar.SetPage(page);
  }
};

}  // namespace

TEST(ScrollBar, ThumbFollowsPageRangeAndPosition) {
  const struct {
    int rangeEnd, maximum, page, pos;
    RECT thumb;
  } cases[] = {
      {10, 5, 6, 1, {0, 16, 16, 116}},    // 100.8 pixels from the track's top
      {10, 5, 6, 5, {0, 83, 16, 184}},    // ends at the down arrow
      {1000, 995, 6, 1, {0, 16, 16, 26}}, // about a pixel, shown 10 long
      {1000, 995, 6, 995, {0, 174, 16, 184}},
      {5, 1, 6, 1, {0, 16, 16, 16}},      // everything fits: no thumb
  };
  for (const auto& c : cases) {
    Bar b(1, c.rangeEnd, c.maximum, c.page);
    b.bar.SetPos(c.pos, true);
    EXPECT_EQ(b.bar.GetThumbRect(), c.thumb) << c.rangeEnd << "/" << c.pos;
    EXPECT_EQ(b.bar.GetUpRect(), (RECT{0, 0, 16, 16}));
    EXPECT_EQ(b.bar.GetDownRect(), (RECT{0, 184, 16, 200}));
  }
}

TEST(ScrollBar, ShadesAndDrawing) {
  Bar b(1, 10, 5, 6, RGB(200, 20, 240));
  const scrollbar::Shades& s = b.bar.GetShades();
  EXPECT_EQ(s.light, RGB(255, 86, 255));
  EXPECT_EQ(s.middle, RGB(233, 53, 255));
  EXPECT_EQ(s.dark, RGB(167, 0, 207));
  EXPECT_EQ(s.outer, RGB(0, 0, 0));
  b.bar.SetPos(1, true);
  // The thumb is a raised frame without a fill of its own; the track and
  // the flat arrows show the base colour.
  EXPECT_EQ(b.canvas.At(0, 16), s.light);
  EXPECT_EQ(b.canvas.At(15, 115), s.outer);
  EXPECT_EQ(b.canvas.At(1, 17), s.middle);
  EXPECT_EQ(b.canvas.At(14, 114), s.dark);
  EXPECT_EQ(b.canvas.At(8, 60), RGB(200, 20, 240));
  EXPECT_EQ(b.canvas.At(8, 150), RGB(200, 20, 240));
  EXPECT_EQ(b.canvas.At(0, 0), RGB(200, 20, 240));
}

TEST(ScrollBar, StepsStopAtTheEndsAndRefuseOutsidePositions) {
  Bar b(1, 100, 91, 10);
  EXPECT_EQ(b.bar.SetPos(0, false), 0);
  EXPECT_EQ(b.bar.SetPos(92, false), 0);
  EXPECT_EQ(b.bar.GetPos(), 1);
  EXPECT_FALSE(b.bar.Step(scrollbar::kStepLineUp));
  EXPECT_FALSE(b.bar.Step(scrollbar::kStepTwoUp));
  EXPECT_TRUE(b.bar.Step(scrollbar::kStepTwoDown));
  EXPECT_EQ(b.bar.GetPos(), 3);
  EXPECT_TRUE(b.bar.Step(scrollbar::kStepPageDown));
  EXPECT_EQ(b.bar.GetPos(), 13);
  EXPECT_TRUE(b.bar.Step(scrollbar::kStepPageUp));
  EXPECT_EQ(b.bar.GetPos(), 3);
  EXPECT_TRUE(b.bar.Step(scrollbar::kStepPageUp));
  EXPECT_EQ(b.bar.GetPos(), 1) << "a page up stops at the minimum";
  EXPECT_TRUE(b.bar.Step(scrollbar::kStepThumb)) << "kind 4 changes nothing";
  EXPECT_TRUE(b.bar.Step(9));
  EXPECT_EQ(b.bar.GetPos(), 1);
  b.bar.SetPos(90, false);
  EXPECT_TRUE(b.bar.Step(scrollbar::kStepTwoDown));
  EXPECT_EQ(b.bar.GetPos(), 91);
  EXPECT_FALSE(b.bar.Step(scrollbar::kStepLineDown));

  // Everything fits: no thumb, no step, and the wheel does nothing.
  Bar fits(1, 5, 1, 6);
  for (int kind = 1; kind <= 7; ++kind) EXPECT_FALSE(fits.bar.Step(kind)) << kind;
  fits.bar.OnMouseWheel(0, -120, 0, 0);
  EXPECT_EQ(fits.bar.GetPos(), 1);
}

TEST(ScrollList, GeometryOfRowsAndHits) {
  Canvas c(200, 120);
  CScrollList list(nullptr, &c.dc);
  list.Layout(RECT{0, 0, 200, 100}, nullptr, kBar, 16, 10, &c.dc);
  EXPECT_EQ(list.GetVisibleRows(), 6);
  EXPECT_EQ(list.GetRowArea(), (RECT{0, 0, 200, 96}));
  EXPECT_EQ(list.GetScrollBar()->GetMaximum(), 5);
  EXPECT_EQ(list.GetScrollBar()->GetRect(), (RECT{184, 0, 200, 96}));

  RECT rc;
  list.GetRowRect(2, &rc);
  EXPECT_EQ(rc, (RECT{0, 16, 184, 31}));
  list.GetRowRect(7, &rc);
  EXPECT_TRUE(IsRectEmpty(rc)) << "first + visible is not shown";
  EXPECT_EQ(list.HitTest(10, 20), 2);
  EXPECT_EQ(list.HitTest(10, 31), 0) << "the row's last pixel line";
  EXPECT_EQ(list.HitTest(190, 20), 0) << "the bar";
  EXPECT_EQ(list.HitTest(10, 97), -1) << "below the row area";

  list.ScrollTo(3, false);
  list.GetRowRect(2, &rc);
  EXPECT_TRUE(IsRectEmpty(rc)) << "above the first visible row";
  for (int bad : {0, 11}) {
    list.ScrollTo(bad, false);
    EXPECT_EQ(list.GetFirstVisible(), 3);
  }

  // Fewer rows than fit: maximum 1, no thumb, the last slot beyond them.
  list.SetRowCount(c.dc, 3, true);
  EXPECT_EQ(list.GetScrollBar()->GetMaximum(), 1);
  EXPECT_FALSE(list.GetScrollBar()->HasThumb());
  int first, last;
  list.GetVisibleRange(&first, &last);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 6);
}

namespace {

// A window with a list of 1,000 rows, 12 of them visible.
class ThousandRows : public ::testing::Test {
 protected:
  void SetUp() override {
    test::SetManualTimers(true);
    ASSERT_TRUE(view.Open());
    list.SetListRect(0, 0, 300, 200);
    list.SetModeWord(listmode::kTitle);
    list.Initialize();
    list.SetScrollTag(7);
    view.list = &list;
    view.RedrawList();
    skintest::Drain();
    doc.log.Clear();
  }
  void TearDown() override { test::SetManualTimers(false); }
  HWND hwnd() { return view.GetSafeHwnd(); }
  CListScrollBar& bar() { return *list.GetScrollBar(); }
  // The hints 154 as (change, tag).
  std::vector<std::pair<int, int>> Scrolls() const {
    std::vector<std::pair<int, int>> out;
    for (const auto& h : doc.log.hints)
      if (h.code == kHintListScrolled) out.push_back({h.v1, h.v2});
    return out;
  }

  TestDocument doc;
  ListView view{300, 200};
  MemoryList list{&view, &view.back.dc, 1000};
};

}  // namespace

TEST_F(ThousandRows, WheelScrollsTwoRowsAndRedrawsTheRows) {
  EXPECT_EQ(list.GetVisibleRows(), 12);
  EXPECT_EQ(bar().GetMaximum(), 989);
  list.SelectRows(5, 1);
  EXPECT_EQ(view.At(100, 4 * 16 + 5), kYellow);

  test::Wheel(hwnd(), 100, 50, 120);  // at the top: nothing
  EXPECT_TRUE(Scrolls().empty());
  test::Wheel(hwnd(), 100, 50, -120);
  EXPECT_EQ(list.GetFirstVisible(), 3);
  EXPECT_EQ(Scrolls(), (std::vector<std::pair<int, int>>{{2, 7}}));
  // Row 5 now shows in the third slot of the window.
  EXPECT_EQ(view.At(100, 2 * 16 + 5), kYellow);
  EXPECT_NE(view.At(100, 4 * 16 + 5), kYellow);
  test::Wheel(hwnd(), 100, 50, 120);
  EXPECT_EQ(list.GetFirstVisible(), 1);
}

TEST_F(ThousandRows, TrackPressPagesAndRepeatsUntilReleased) {
  const RECT thumb = bar().GetThumbRect();
  test::MouseDown(hwnd(), 292, thumb.bottom + 30);
  EXPECT_EQ(list.GetFirstVisible(), 13);
  EXPECT_TRUE(test::IsTimerSet(hwnd(), kTimerBarRepeat));
  EXPECT_TRUE(test::FireTimer(hwnd(), kTimerBarRepeat));
  skintest::Drain();
  EXPECT_EQ(list.GetFirstVisible(), 25);
  test::MouseUp(hwnd(), 292, thumb.bottom + 30);
  EXPECT_FALSE(test::IsTimerSet(hwnd(), kTimerBarRepeat));
  EXPECT_EQ(Scrolls(), (std::vector<std::pair<int, int>>{{12, 7}, {12, 7}}));
  EXPECT_TRUE(list.Selected().empty()) << "a press on the bar selects nothing";

  // Above the thumb pages back.
  const RECT t2 = bar().GetThumbRect();
  test::Click(hwnd(), 292, t2.top - 2);
  EXPECT_EQ(list.GetFirstVisible(), 13);
}

TEST_F(ThousandRows, ArrowAtTheTopRepeatsWithoutScrolling) {
  test::MouseDown(hwnd(), 292, 8);
  EXPECT_EQ(bar().GetUpState(), scrollbar::kPressed);
  EXPECT_TRUE(test::IsTimerSet(hwnd(), kTimerBarRepeat));
  EXPECT_TRUE(Scrolls().empty());
  test::MouseUp(hwnd(), 100, 100);
  EXPECT_EQ(bar().GetUpState(), scrollbar::kFlat) << "released off the arrow";
  EXPECT_FALSE(test::IsTimerSet(hwnd(), kTimerBarRepeat));

  // The down arrow steps one row at once and again while held on it.
  test::MouseDown(hwnd(), 292, 185);
  test::FireTimer(hwnd(), kTimerBarRepeat);
  skintest::Drain();
  EXPECT_EQ(list.GetFirstVisible(), 3);
  test::MouseMove(hwnd(), 100, 185);  // off the arrow: the repeat holds still
  EXPECT_EQ(bar().GetDownState(), scrollbar::kRaised);
  test::FireTimer(hwnd(), kTimerBarRepeat);
  skintest::Drain();
  EXPECT_EQ(list.GetFirstVisible(), 3);
  test::MouseUp(hwnd(), 292, 185);
  EXPECT_EQ(bar().GetDownState(), scrollbar::kRaised);
}

TEST_F(ThousandRows, ThumbDragMapsTheThumbOntoTheRows) {
  const RECT thumb = bar().GetThumbRect();
  EXPECT_EQ(thumb, (RECT{284, 16, 300, 26}));
  test::MouseDown(hwnd(), 292, 20);
  test::MouseMove(hwnd(), 292, 95);
  // Thumb top 91: (91 - 16) x 988 / (160 - 10) + 1.
  EXPECT_EQ(bar().GetThumbRect(), (RECT{284, 91, 300, 101}));
  EXPECT_EQ(list.GetFirstVisible(), 75 * 988 / 150 + 1);
  EXPECT_EQ(Scrolls(), (std::vector<std::pair<int, int>>{{75 * 988 / 150, 7}, {0, 7}}));
  // Beyond the drag zone's bottom the thumb stops at the down arrow.
  test::MouseMove(hwnd(), 300, 175);
  EXPECT_EQ(bar().GetThumbRect().bottom, 176);
  EXPECT_EQ(list.GetFirstVisible(), 989);
  // Outside the drag zone the thumb does not follow.
  test::MouseMove(hwnd(), 250, 60);
  EXPECT_EQ(list.GetFirstVisible(), 989);
  test::MouseUp(hwnd(), 250, 60);
  EXPECT_EQ(GetCapture(), nullptr);
  // The window shows the drawn thumb where it was dragged to.
  EXPECT_EQ(view.At(284, 166), bar().GetShades().light);
}

TEST_F(ThousandRows, DragScrollTimersScrollToTheEndAndTellTheOwner) {
  // A derived list starts these while something is dragged past its edges.
  SetTimer(hwnd(), kTimerDragScrollDown, 500);
  EXPECT_TRUE(test::FireTimer(hwnd(), kTimerDragScrollDown));
  skintest::Drain();
  EXPECT_EQ(list.GetFirstVisible(), 2);
  EXPECT_EQ(test::TimerInterval(hwnd(), kTimerDragScrollDown), kBarRepeatMs);
  list.ScrollTo(989, true);
  EXPECT_TRUE(test::FireTimer(hwnd(), kTimerDragScrollDown));
  skintest::Drain();
  EXPECT_FALSE(test::IsTimerSet(hwnd(), kTimerDragScrollDown));
  ASSERT_FALSE(view.commands.empty());
  EXPECT_EQ(view.commands.back(), kCmdDragScrollEnd);

  view.commands.clear();
  SetTimer(hwnd(), kTimerDragScrollUp, 500);
  test::FireTimer(hwnd(), kTimerDragScrollUp);
  skintest::Drain();
  EXPECT_EQ(list.GetFirstVisible(), 988);
  EXPECT_TRUE(view.commands.empty());
  KillTimer(hwnd(), kTimerDragScrollUp);
}

TEST_F(ThousandRows, PageRepeatRunsOnItsOwnTimer) {
  list.StartPageRepeatDown();
  EXPECT_EQ(list.GetFirstVisible(), 13);
  test::FireTimer(hwnd(), kTimerBarRepeat);  // not the page repeat's: nothing
  test::FireTimer(hwnd(), kTimerPageRepeatDown);
  skintest::Drain();
  EXPECT_EQ(list.GetFirstVisible(), 25);
  list.StopPageRepeatDown();
  EXPECT_FALSE(test::IsTimerSet(hwnd(), kTimerPageRepeatDown));
  test::FireTimer(hwnd(), kTimerPageRepeatDown);
  EXPECT_EQ(list.GetFirstVisible(), 25);
}

TEST_F(ThousandRows, ABusyBarIgnoresTheMouseAndTheWheelAndEndsAHeldPress) {
  // The down arrow is held when the mark is set: the repeat stops, the
  // capture goes back and the arrow is flat, though the release that would
  // have ended the press is then ignored.
  test::MouseDown(hwnd(), 292, 185);
  EXPECT_EQ(list.GetFirstVisible(), 2);
  list.SetBarBusy(true);
  EXPECT_TRUE(list.IsBarBusy());
  EXPECT_FALSE(test::IsTimerSet(hwnd(), kTimerBarRepeat));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(bar().GetDownState(), scrollbar::kFlat);
  test::MouseUp(hwnd(), 292, 185);

  const RECT thumb = bar().GetThumbRect();
  const struct {
    const char* name;
    std::function<void()> act;
  } inputs[] = {
      {"arrow press", [&] { test::Click(hwnd(), 292, 185); }},
      {"track press", [&] { test::Click(hwnd(), 292, thumb.bottom + 30); }},
      {"thumb drag",
       [&] {
         test::MouseDown(hwnd(), 292, thumb.top + 2);
         test::MouseMove(hwnd(), 292, thumb.top + 80);
         test::MouseUp(hwnd(), 292, thumb.top + 80);
       }},
      {"wheel", [&] { test::Wheel(hwnd(), 100, 50, -120); }},
  };
  for (const auto& in : inputs) {
    SCOPED_TRACE(in.name);
    list.SetBarBusy(true);
    doc.log.Clear();
    in.act();
    skintest::Drain();
    EXPECT_EQ(list.GetFirstVisible(), 2);
    EXPECT_TRUE(Scrolls().empty());
    EXPECT_FALSE(test::IsTimerSet(hwnd(), kTimerBarRepeat));
    EXPECT_EQ(bar().GetThumbRect(), thumb);
    // Without the mark the same input scrolls.
    list.SetBarBusy(false);
    in.act();
    skintest::Drain();
    EXPECT_NE(list.GetFirstVisible(), 2);
    list.ScrollTo(2, true);
  }
}
