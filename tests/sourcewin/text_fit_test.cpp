// The text-fit check of the source windows: every source the simulated
// K704VT offers, in each title mode, display mode and with the strip, and
// with the stereo's own discs and names, some of them accented capitals and
// Japanese. No label may be cut by its box or its row, or touch another.
#include <gtest/gtest.h>

#include <iterator>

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

// The K704VT whose first CD and MD carry titles of accented capitals (the
// code page's single bytes) and Japanese (Shift-JIS): a capital's accent
// rises over the other letters and must stay whole in every list and tree.
sim::Profile AccentedTitles() {
  sim::Profile p = sim::Profile::Named("k704vt");
  const char* const latin[] = {"\xDC" "BER_\xC5" "LAND", "\xC9" "T\xC9 \xD1" "O", "\xC4" "RA_\xD6" "ST"};
  const char* const japanese = "\x83\x5E\x83\x43\x83\x67\x83\x8B";  // タイトル
  if (p.cd[0]) {
    p.cd[0]->title = "\xC5LAND \xDC";
    p.cd[0]->title2 = japanese;
    for (size_t i = 0; i < p.cd[0]->tracks.size() && i < std::size(latin); ++i) {
      p.cd[0]->tracks[i].title = latin[i];
      p.cd[0]->tracks[i].title2 = japanese;
    }
  }
  if (p.md[0])
    for (size_t i = 0; i < p.md[0]->tracks.size() && i < std::size(latin); ++i) p.md[0]->tracks[i].title = latin[i];
  return p;
}

bool SwitchTo(BarRig& rig, const SourceWin& w, FunctionSlot source) {
  rig.doc->GetMainUnit()->SelectFunction(source);
  return rig.PumpUntil([&] { return w.view->GetSourceType() == source; });
}

TEST(SourceWindowTextFit, EverySourceAndModeShowsItsLabelsWhole) {
  tavtest::TextFitWatch fit;
  auto rig = MakeRigOf(AccentedTitles());
  SourceWin w = OpenFromBar(*rig, View::kKindCd);
  ASSERT_NE(w.view, nullptr);
  // Title, file name (the second title) and both on two lines.
  const unsigned titleModes[] = {32774, 32778, 32780};
  for (FunctionSlot source : {slot::kCd, slot::kMd, slot::kTuner, slot::kOpticalIn, slot::kAudioFile}) {
    ASSERT_TRUE(SwitchTo(*rig, w, source)) << SlotNumber(source);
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
  // A title edited in place: the box over its row, and the row around it.
  CTrackList* tracks = w.Panel().GetTrackList();
  ASSERT_NE(tracks, nullptr);
  const POINT row1 = ListRowPoint(*tracks, 1);
  for (int click = 0; click < 2 && tracks->GetEditBox() == nullptr; ++click) {
    test::Click(w.Hwnd(), row1.x, row1.y);
    rig->Settle();
  }
  ASSERT_NE(tracks->GetEditBox(), nullptr);
  Redraw(*rig, w.Hwnd());
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
  rig->app.CloseAllFrames();
}

}  // namespace
