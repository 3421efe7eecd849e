// The preset panels: the easy view's tuner presets step the tuner (after
// switching the stereo to it) with the keys their tips name; the web-radio row's
// More pair toggles the pane's status strip; tips use the ids button + 1.
#include <gtest/gtest.h>

#include "platform/ui/testing.h"
#include "sourcewin/preset_panels.h"
#include "tests/sourcewin/panel_rig.h"
#include "units/system_unit.h"

using namespace plat;
using paneltest::PanelView;

namespace {

// Member order matters: view is destroyed before bar, so PanelView's destructor can still take the
// view off the application's document. The view opens only when the bar came up, so a test asserts
// ok before anything else.
struct PresetRig {
  PresetRig() : bar(sim::Profile::Named("k704vt"), TAVREL_TEST_OUT_DIR) { ok = bar.ok && view.Open(&bar.app); }
  // Needs a panel already handed over by Adopt, because CentreOf asks it for the button's
  // rectangle. A failed ASSERT_TRUE leaves only Press, and the calling test goes on.
  void Press(int button) {
    const POINT p = view.CentreOf(button);
    test::PostMouseDown(view.GetSafeHwnd(), p.x, p.y);
    test::PostMouseUp(view.GetSafeHwnd(), p.x, p.y);
    ASSERT_TRUE(test::Flush());
    bar.Settle();
  }
  // Asks the panel directly, without the view's WM_NOTIFY. Tip(1) is the text of button 0.
  std::string Tip(int id) {
    ToolTipText req;
    req.hdr.idFrom = static_cast<UINT_PTR>(id);
    view.panel->GetToolTipText(&req);
    return req.text;
  }
  mbtest::BarRig bar;
  PanelView view;
  bool ok = false;
};

TEST(TunerPresetPanel, PresetButtonsSwitchToTheTunerAndStep) {
  PresetRig rig;
  ASSERT_TRUE(rig.ok);
  // Built for the CD's slot, so the hints broadcast further down carry the CD's category, although
  // the presses must end on the tuner.
  auto* panel = rig.view.Adopt(std::make_unique<CTunerPresetPanel>(&rig.bar.app, slot::kCd, &rig.view, dispflag::kSourceWindow, nullptr),
                               [](CFuncPanel& f) { f.Layout({}, false); });
  EXPECT_EQ(panel->GetButtonStateByIndex(CTunerPresetPanel::kRec) & CSkinButton::kDisabled, CSkinButton::kDisabled);
  EXPECT_EQ(rig.Tip(1), "Preset down button(Ctrl+Down Arrow)");
  EXPECT_EQ(rig.Tip(3), "REC button(Ctrl+R)");
  // The keys are those the tips name, as in the tuner window.
  std::array<KeyHotSpot, 4> spots{};
  ASSERT_EQ(panel->AddNavigatorItems(spots.data(), 0, 1), 3);
  EXPECT_EQ(SpotKey(spots[0]), funckey::kDown);
  EXPECT_EQ(rig.Tip(2), "Preset up button(Ctrl+Up Arrow)");
  EXPECT_EQ(SpotKey(spots[1]), funckey::kUp);

  for (const auto& [button, frame] : {std::pair{CTunerPresetPanel::kPresetDown, "60C109"},
                                      std::pair{CTunerPresetPanel::kPresetUp, "60C108"}}) {
    // Emptying the log first makes the count of 1 belong to this press alone. Without it a frame
    // from earlier traffic could pass for the press's own.
    rig.bar.ClearReceived();
    rig.Press(button);
    EXPECT_EQ(rig.bar.CountReceived(frame), 1) << button;
    EXPECT_EQ(rig.bar.Unit()->GetCurrentSlot(), slot::kTuner);
  }
  // The source-change hints disable and enable the presets.
  rig.bar.doc->Broadcast(CUpdateHint(GetSourceFunctionCode(slot::kCd), HintCode::kRecordingMode));
  // The broadcast gets here through PanelView::OnUpdate, which passes hints on to the panel only
  // while forward is true.
  EXPECT_TRUE(panel->Button(CTunerPresetPanel::kPresetUp).GetState() & CSkinButton::kDisabled);
  rig.bar.doc->Broadcast(CUpdateHint(GetSourceFunctionCode(slot::kCd), HintCode::kTracksRebuilt));
  EXPECT_FALSE(panel->Button(CTunerPresetPanel::kPresetUp).GetState() & CSkinButton::kDisabled);
  rig.view.Repaint();
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), paneltest::OutPath("panel_tuner_presets.png")));
}

TEST(WebRadioPanel, MoreTogglesTheStatusStripAndTipsUseButtonIds) {
  PresetRig rig;
  ASSERT_TRUE(rig.ok);
  auto rects = paneltest::PaneRects();
  rects[13] = RECT{0, 10, 400, 100};
  rects[8] = RECT{0, 0, 400, 60};
  auto* panel = rig.view.Adopt(
      std::make_unique<CWebRadioFuncPanel>(&rig.bar.app, slot::kWebRadio, &rig.view, dispflag::kSourceWindow, &rig.view.backDc),
      [&](CFuncPanel& f) { f.Layout(rects, false); });
  EXPECT_EQ(rig.Tip(6), "Edit button");
  EXPECT_EQ(rig.Tip(8), "More button");
  EXPECT_EQ(rig.Tip(9), "");
  const int category = GetSourceFunctionCode(slot::kWebRadio);
  // Two presses on the same button take the state from 0 to 1 and back to 0. The hint log is not
  // cleared in between, so the count of 2 below means one hint a press and none from the layout.
  rig.Press(CWebRadioFuncPanel::kMoreFirst);
  EXPECT_EQ(panel->GetMoreState(), 1);
  rig.Press(CWebRadioFuncPanel::kMoreFirst);
  EXPECT_EQ(panel->GetMoreState(), 0);
  EXPECT_EQ(rig.view.CountHints(category, CWebRadioFuncPanel::kHintStatusStrip), 2);
  // The Edit button without a preset dialog in the program only traces.
  rig.Press(CWebRadioFuncPanel::kEdit);
  std::array<KeyHotSpot, 10> spots{};
  // The spots follow the buttons' order here: spots[3] carries the key that tip id 4 names.
  EXPECT_EQ(panel->AddNavigatorItemsMain(spots.data(), 0, 1), 6);
  EXPECT_EQ(rig.Tip(4), "Preset down button(Ctrl+Down Arrow)");
  EXPECT_EQ(SpotKey(spots[3]), funckey::kDown);
  EXPECT_EQ(SpotKey(spots[4]), funckey::kUp);
  rig.view.Repaint();
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), paneltest::OutPath("panel_web_radio.png")));
}

}  // namespace
