// The progress bar control: range, position, step and the filled part.
#include <gtest/gtest.h>

#include "platform/ui/progress_bar.h"
#include "platform/ui/testing.h"
#include "tests/platform/ui/ui_env.h"

using namespace plat;
using uitest::Probe;

namespace {

// Rows of the table run in order on one bar, so each row starts from the position the row above
// left.
TEST(ProgressBar, RangePositionAndSteps) {
  Probe host;
  ASSERT_TRUE(host.Popup(0, 0, 220, 40));
  ProgressBar bar;
  ASSERT_TRUE(bar.Create(WS_VISIBLE, RECT{10, 10, 112, 22}, &host, 1074));
  EXPECT_EQ(bar.GetLow(), 0);
  EXPECT_EQ(bar.GetHigh(), 100);
  bar.SetRange(0, 4);
  EXPECT_EQ(bar.SetPos(0), 0);
  // The setter answers the step it replaces, 10 on a new bar.
  EXPECT_EQ(bar.SetStep(1), 10);
  // Each call returns the position before it. Out-of-range positions clamp to the ends (9 gives 4,
  // -3 gives 0), while a step from 4 wraps to 1, not 0.
  const struct {
    const char* what;
    int (*act)(ProgressBar&);
    int returned;
    int pos;
  } steps[] = {
      {"step", [](ProgressBar& b) { return b.StepIt(); }, 0, 1},
      {"step", [](ProgressBar& b) { return b.StepIt(); }, 1, 2},
      {"past the end", [](ProgressBar& b) { return b.SetPos(9); }, 2, 4},
      {"wraps", [](ProgressBar& b) { return b.StepIt(); }, 4, 1},
      {"below", [](ProgressBar& b) { return b.SetPos(-3); }, 1, 0},
      {"delta", [](ProgressBar& b) { return static_cast<int>(SendMessage(&b, PBM_DELTAPOS, 3, 0)); }, 0, 3},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(s.act(bar), s.returned) << s.what;
    EXPECT_EQ(bar.GetPos(), s.pos) << s.what;
    EXPECT_EQ(SendMessage(&bar, PBM_GETPOS, 0, 0), s.pos) << s.what;
  }
  // Three quarters of the well are filled.
  const Bitmap shot = test::Grab(&bar);
  // At 3 of 4 the fill ends near x 76 of the 102-pixel bar, so 60 is filled and 90 is not.
  const COLORREF filled = shot.GetPixel(60, 6);
  const COLORREF empty = shot.GetPixel(90, 6);
  EXPECT_NE(filled, empty);
  EXPECT_EQ(shot.GetPixel(10, 6), filled);
  // An empty range shows nothing filled.
  bar.SetRange(0, 0);
  // The narrowed range pulls the position down from 3.
  EXPECT_EQ(bar.GetPos(), 0);
  EXPECT_EQ(test::Grab(&bar).GetPixel(10, 6), empty);
}

}  // namespace
