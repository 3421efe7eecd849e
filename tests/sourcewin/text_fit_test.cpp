// The text-fit check of the source windows: every source the simulated
// K704VT offers, in each title mode, display mode and with the strip, and
// with the stereo's own discs and names. No label may
// be cut by its box.
#include <gtest/gtest.h>

#include "sourcewin/update_hints.h"
#include "tests/common/text_fit.h"
#include "tests/sourcewin/disc_view_rig.h"
#include "units/system_unit.h"
#include "units/update_hint.h"

namespace {

using namespace dvtest;

// Draws the window whole now, so that every label is measured.
void Redraw(BarRig& rig, HWND hwnd) {
  InvalidateRect(hwnd, nullptr, true);
  UpdateWindow(hwnd);
  rig.Settle();
}

bool SwitchTo(BarRig& rig, const SourceWin& w, int source) {
  rig.doc->GetMainUnit()->SelectFunction(source);
  return rig.PumpUntil([&] { return w.view->GetSourceType() == source; });
}

TEST(SourceWindowTextFit, EverySourceAndModeShowsItsLabelsWhole) {
  tavtest::TextFitWatch fit;
  auto rig = swtest::MakeRig("k704vt");
  SourceWin w = OpenFromBar(*rig, View::kKindCd);
  ASSERT_NE(w.view, nullptr);
  // Title, file name (the second title) and both on two lines.
  const unsigned titleModes[] = {32774, 32778, 32780};
  for (int source : {slot::kCd, slot::kMd, slot::kTuner, slot::kOpticalIn, slot::kAudioFile}) {
    ASSERT_TRUE(SwitchTo(*rig, w, source)) << source;
    for (unsigned command : titleModes) {
      SendMessage(w.view, WM_COMMAND, command, 0);
      Redraw(*rig, w.Hwnd());
    }
  }
  // The MD's group mode, and a CD the changer holds but had not read.
  ASSERT_TRUE(SwitchTo(*rig, w, slot::kMd));
  SendMessage(w.view, WM_COMMAND, 32920, 0);
  Redraw(*rig, w.Hwnd());
  ASSERT_TRUE(SwitchTo(*rig, w, slot::kCd));
  EXPECT_TRUE(ClickTreeRow(*rig, w, "CD2"));
  Redraw(*rig, w.Hwnd());
  // The disc databases, and the status strip below.
  w.view->SendSelfHint(srchint::kDisplayModeRequest, 3, 1);
  rig->Settle();
  Redraw(*rig, w.Hwnd());
  const CUpdateHint more(hint::kCategoryAll, srchint::kMore);
  rig->doc->UpdateAllViews(nullptr, hint::kHintNumber, &more);
  Redraw(*rig, w.Hwnd());
  w.view->SendSelfHint(srchint::kDisplayModeRequest, 0, 1);
  Redraw(*rig, w.Hwnd());
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
  rig->app.CloseAllFrames();
}

}  // namespace
