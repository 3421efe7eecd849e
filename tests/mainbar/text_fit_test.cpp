// The text-fit check of the main bar: every function the simulated systems
// offer, with the bar's tool bar shown, its discs and tracks from the
// stereo. No text may be cut by its box (long titles end in an ellipsis).
#include <gtest/gtest.h>

#include "mainbar/main_bar_view.h"
#include "platform/ui/testing.h"
#include "tests/common/text_fit.h"
#include "tests/mainbar/mainbar_test_util.h"
#include "units/system_unit.h"

namespace {

TEST(MainBarTextFit, EveryFunctionOfTheSystemsShowsItsTextsWhole) {
  tavtest::TextFitWatch fit;
  for (const char* profile : {"k704vt", "k704vt-dvd", "md-alone"}) {
    mbtest::BarRig rig(mbtest::Profile(profile), mbtest::OutDir());
    ASSERT_TRUE(rig.ok) << profile;
    CSystemUnit* unit = rig.doc->GetMainUnit();
    for (int s = 0; s < slot::kCount; ++s) {
      if (unit->GetFunctionCode(SlotFromNumber(s)) == 255) continue;
      unit->SelectFunction(SlotFromNumber(s));
      rig.Settle();
      plat::InvalidateRect(rig.ViewHwnd(), nullptr, true);
      plat::UpdateWindow(rig.ViewHwnd());
    }
  }
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
}

}  // namespace
