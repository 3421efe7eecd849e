// The painted row list: whole rows, the visible range, row rectangles, hit
// tests and the scroll bar that redraws the rows once per step.
#include <gtest/gtest.h>

#include <vector>

#include "clips/row_list_part.h"
#include "platform/ui/window.h"

using namespace plat;

namespace {

// Records the rows it is asked to draw.
class RecordingList : public CRowListPart {
 public:
  void BeginDrawRows() override { ++passes; }
  // Steps the bar from inside a drawing when a test asks for it. The flag is cleared before the
  // step, so a drawing started by the step could not step again without end.
  void DrawRow(int row, Dc&, const RECT&) override {
    rows.push_back(row);
    if (stepInside) {
      stepInside = false;
      GetScrollBar()->Step(scrollbar::kStepLineDown);
    }
  }
  int passes = 0;
  std::vector<int> rows;
  bool stepInside = false;
};

class RowListPartTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(owner.CreateEx(0, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr)); }
  void TearDown() override { owner.DestroyWindow(); }
  // A part at 10, 20 to 110, 120 (100 high) with rows of 17 pixels.
  void Make(int rows) { ASSERT_TRUE(list.Create(RECT{10, 20, 110, 120}, &owner, RGB(145, 151, 197), 17, rows)); }

  Window owner;
  RecordingList list;
};

TEST_F(RowListPartTest, KeepsWholeRowsAndPlacesTheBarOnTheRightEdge) {
  Make(3);
  // Of the 100 pixels of height, 5 rows of 17 fill 85. The part is cut to 20 + 85 = 105 and the
  // remaining 15 pixels are given up.
  EXPECT_EQ(list.GetPartRect(), (RECT{10, 20, 110, 105}));
  EXPECT_EQ(list.GetVisibleRows(), 5);
  int first = 0, last = 0;
  list.GetVisibleRange(&first, &last);
  // Rows count from 1. The range covers the rows that have room, so it ends at 5 although only 3
  // exist.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 5);
  EXPECT_EQ(list.GetScrollBar()->GetMaximum(), 1);
  RECT bar{};
  GetWindowRect(list.GetScrollBar()->GetSafeHwnd(), &bar);
  EXPECT_EQ(bar.Width(), 16);
  EXPECT_EQ(bar.Height(), 85);
  RECT rc;
  list.GetListRect(&rc);
  // The list is the part without the 16 pixels of the bar: 110 - 16 = 94.
  EXPECT_EQ(rc, (RECT{10, 20, 94, 105}));
}

TEST_F(RowListPartTest, TopRowsFollowTheBarsLimits) {
  Make(3);
  list.SetRowCount(nullptr, 12, false);
  // The last top row is the one that still fills the view: 12 - 5 + 1 = 8.
  EXPECT_EQ(list.GetScrollBar()->GetMaximum(), 8);
  EXPECT_EQ(list.GetScrollBar()->GetPos(), 1);
  struct Case {
    const char* name;
    int row, top;
  } cases[] = {{"last top row", 8, 8}, {"row 0 refused", 0, 8}, {"past the count refused", 13, 8}, {"first", 1, 1}};
  // The cases build on one another: a refused row leaves the top at the 8 set by the first case.
  for (const Case& c : cases) {
    list.SetTopRow(c.row, false);
    EXPECT_EQ(list.GetTopRow(), c.top) << c.name;
  }
  list.SetTopRow(8, true);
  int first = 0, last = 0;
  list.GetVisibleRange(&first, &last);
  EXPECT_EQ(first, 8);
  EXPECT_EQ(last, 12);
  // Only the call with true has drawn; the earlier ones with false left no rows behind.
  EXPECT_EQ(list.rows, (std::vector<int>{8, 9, 10, 11, 12}));
}

TEST_F(RowListPartTest, RowRectanglesAndHitTests) {
  Make(12);
  list.SetTopRow(3, false);
  // Row n starts at 20 + 17 * (n - 3), and its rectangle is 16 high, leaving one pixel as a gap.
  // Row 5 thus runs from 54 to 70. A row out of view gives an empty rectangle, which replaces what
  // the caller passed in.
  struct RectCase {
    const char* name;
    int row;
    RECT rc;
  } rects[] = {
      {"top row", 3, {10, 20, 94, 36}},
      {"third visible", 5, {10, 54, 94, 70}},
      {"last visible", 7, {10, 88, 94, 104}},
      {"just below the last visible", 8, {}},
      {"above the top row", 2, {}},
  };
  for (const RectCase& c : rects) {
    RECT rc{1, 1, 1, 1};
    list.GetRowRect(c.row, &rc);
    EXPECT_EQ(rc, c.rc) << c.name;
  }
  // Three kinds of answer: the row number, 0 for a point in the part but on no row (the gap at 36,
  // the bar), and -1 for a point outside.
  struct HitCase {
    const char* name;
    int x, y, row;
  } hits[] = {
      {"first row", 12, 22, 3},
      {"gap below the first row", 50, 36, 0},
      {"second row's top", 50, 37, 4},
      {"scroll bar strip", 100, 40, 0},
      {"left of the part", 9, 40, -1},
      {"below the whole rows", 50, 106, -1},
  };
  for (const HitCase& c : hits) EXPECT_EQ(list.HitTest(c.x, c.y), c.row) << c.name;
}

TEST_F(RowListPartTest, DrawingCoversEveryVisibleRowAndFollowsTheBar) {
  Make(12);
  {
    ClientDc dc(owner.GetSafeHwnd());
    list.DrawRows(dc);
  }
  EXPECT_EQ(list.rows, (std::vector<int>{1, 2, 3, 4, 5}));
  list.rows.clear();
  // A step of the bar redraws the rows from its new position once.
  EXPECT_TRUE(list.GetScrollBar()->Step(scrollbar::kStepLineDown));
  // One pass for the direct call and one for the step.
  EXPECT_EQ(list.passes, 2);
  EXPECT_EQ(list.rows, (std::vector<int>{2, 3, 4, 5, 6}));
  // Rows past the count are still drawn (empty) when everything fits.
  list.rows.clear();
  list.SetRowCount(nullptr, 2, false);
  ClientDc dc(owner.GetSafeHwnd());
  list.DrawRows(dc);
  // The step had moved the top to 2; with 2 rows all fit, so it returns to 1.
  EXPECT_EQ(list.GetTopRow(), 1);
  EXPECT_EQ(list.rows, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(RowListPartTest, SteppingWhileDrawingStartsNoSecondDrawing) {
  Make(12);
  list.stepInside = true;
  ClientDc dc(owner.GetSafeHwnd());
  list.DrawRows(dc);
  EXPECT_EQ(list.passes, 1);
  EXPECT_EQ(list.rows.size(), 5u);
  // The bar keeps its new position although the running drawing went on alone, with its 5 rows.
  EXPECT_EQ(list.GetScrollBar()->GetPos(), 2);
}

}  // namespace
