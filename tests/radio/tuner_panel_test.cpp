// The tuner's function panel: which buttons show by layout kind, flags and
// More toggle, the states while a dubbing target records, the keys and
// tips, and the buttons against the simulated stereo (the switch to the
// tuner first, band and preset steps, reload, and a reload pressed while
// the presets are being reconciled, which does nothing).
#include <gtest/gtest.h>

#include <set>

#include "radio/station_database.h"
#include "radio/sync_dialogs.h"
#include "radio/tuner_panel.h"
#include "radio/radio_parts.h"
#include "sourcewin/disc_pane.h"
#include "sourcewin/disc_view.h"
#include "tests/radio/panel_view.h"
#include "tests/sourcewin/panel_rig.h"
#include "tests/sourcewin/sourcewin_rig.h"
#include "units/system_unit.h"
#include "units/tuner.h"

using namespace plat;
using paneltest::PanelView;

namespace {

// A simulated stereo with a view that hosts one tuner panel. The view is declared after the bar,
// so it is destroyed first, while the application it was opened on still exists. Tests have to
// check ok before using the rest.
struct Rig {
  explicit Rig(bool dvd = false)
      : bar(radiotest::RadioPanelRig::Stereo(dvd), TAVREL_TEST_OUT_DIR, radiotest::RadioPanelRig::Options()) {
    // The view is opened only if the stereo came up.
    ok = bar.ok && view.Open(&bar.app);
  }
  // The view takes ownership of the panel, and the returned pointer is only borrowed. The panel is
  // laid out with Rects, so positions in the tests derive from those rectangles.
  CTunerPanel* Adopt(FunctionSlot sourceType, std::uint32_t flags) {
    return view.Adopt(std::make_unique<CTunerPanel>(&bar.app, sourceType, &view, flags, &view.backDc),
                      [](CFuncPanel& f) { f.Layout(Rects(), false); });
  }
  // The top strip from y 10, the lower reference line (the track area's
  // bottom) at y 120.
  static std::array<RECT, 14> Rects() {
    auto r = paneltest::PaneRects();
    // Entry 8 is the track area; its bottom of 120 is the line on which the lower buttons are
    // placed.
    r[8] = RECT{0, 0, 400, 120};
    return r;
  }
  // Clicks by posted mouse messages, then settles so that resulting commands have reached the
  // simulated stereo. A failed assertion here leaves only this helper, not the calling test.
  void Press(int button) {
    const POINT p = view.CentreOf(button);
    test::PostMouseDown(view.GetSafeHwnd(), p.x, p.y);
    test::PostMouseUp(view.GetSafeHwnd(), p.x, p.y);
    ASSERT_TRUE(test::Flush());
    bar.Settle();
  }
  // Collects the numbers of the visible buttons among 0 to 9, to be compared with a case's set as
  // a whole.
  std::set<int> Shown() {
    std::set<int> shown;
    for (int b = 0; b < 10; ++b)
      if (view.panel->IsButtonShown(b)) shown.insert(b);
    return shown;
  }
  mbtest::BarRig bar;
  PanelView view{420, 150};
  bool ok = false;
};

// Flag sets for the three places a panel can stand in: a source window, and the source and target
// sides of a dubbing window.
constexpr std::uint32_t kWindow = dispflag::kSourceWindow | dispflag::kModeDevice;
constexpr std::uint32_t kDubSource = dispflag::kDubbingWindow | dispflag::kDubbingSource;
constexpr std::uint32_t kDubTarget = dispflag::kDubbingWindow | dispflag::kDubbingTarget;

TEST(TunerPanel, ShownButtonsByLayoutKindFlagsAndToggle) {
  // The More toggle swaps button 7 for 8. The dubbing source side has neither of them, and the
  // target side also loses 4. Button 9 appears only on a DVD system.
  struct Case {
    const char* name;
    bool dvd;
    FunctionSlot type;
    std::uint32_t flags;
    int more, kind;
    std::set<int> shown;
  } const cases[] = {
      {"tuner window", false, slot::kTuner, kWindow, 0, 0, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"tuner window, More on", false, slot::kTuner, kWindow, 1, 0, {0, 1, 2, 3, 4, 5, 6, 8}},
      {"an input shows the tuner's kind", false, slot::kTape, kWindow, 0, 0, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"another source", false, slot::kCd, kWindow, 0, 2, {0, 1, 2, 3, 4, 5, 7}},
      {"dubbing source side: no More", false, slot::kTuner, kDubSource, 0, 0, {0, 1, 2, 3, 4, 5, 6}},
      {"dubbing target side", false, slot::kTuner, kDubTarget, 0, 8, {0, 1, 2, 3, 5, 6}},
      {"a DVD system adds BGMD", true, slot::kTuner, kWindow, 0, 0, {0, 1, 2, 3, 4, 5, 6, 7, 9}},
  };
  for (const Case& c : cases) {
    // A new rig for each case, because the kind of stereo is fixed when it is built.
    Rig rig(c.dvd);
    ASSERT_TRUE(rig.ok) << c.name;
    CTunerPanel* panel = rig.Adopt(c.type, c.flags);
    panel->SetMoreState(c.more);
    EXPECT_EQ(panel->LayoutKind(), c.kind) << c.name;
    EXPECT_EQ(rig.Shown(), c.shown) << c.name;
    // What follows presses the BGMD button, which only the DVD case shows.
    if (!c.dvd) continue;
    // BGMD switches the unit's background-music mode over.
    int before = -1, after = -1;
    // The mode is read before and after the press, and only a change is required, so the test does
    // not depend on the mode the unit starts in.
    ASSERT_EQ(rig.bar.Unit()->GetBgmdMode(&before), 0);
    rig.Press(CTunerPanel::kBgmd);
    ASSERT_EQ(rig.bar.Unit()->GetBgmdMode(&after), 0);
    EXPECT_NE(before, after);
  }
}

TEST(TunerPanel, LowerButtonsStandOnTheTrackAreasBottomLine) {
  Rig rig;
  ASSERT_TRUE(rig.ok);
  CTunerPanel* panel = rig.Adopt(slot::kTuner, kWindow);
  // Entry 13 gives the top strip and the right edge, entry 8 the lower line. With a bottom of 120
  // the URL button is expected at y 122, Search and More at 120.
  const int top = Rig::Rects()[13].top, bottom = Rig::Rects()[8].bottom, right = Rig::Rects()[13].right;
  struct Case {
    int button, x, y;
  } const cases[] = {
      {CTunerPanel::kBand, 108, top + 5},
      {CTunerPanel::kUrl, 20, bottom + 2},      // below the tree, not over its frame
      {CTunerPanel::kSearch, 50, bottom},
      {CTunerPanel::kMoreFirst, right - 50, bottom},  // on the line of the other panels' More
  };
  for (const Case& c : cases) {
    const RECT rc = panel->Button(c.button).GetRect();
    EXPECT_EQ(rc.left, c.x) << "button " << c.button;
    EXPECT_EQ(rc.top, c.y) << "button " << c.button;
  }
}

TEST(TunerPanel, StatesFollowTheDubbingTargetAndTheAddress) {
  // Short names for the table below: D is disabled outright, R leaves the state to the button's
  // own rule.
  const int D = funcstate::kDisabled, R = funcstate::kByRule;
  using S = PlayState;
  // Recording disables buttons 0 to 4, while recording pause disables only 0 and 4. A missing
  // address disables button 5 alone. The three recording states must give the same row.
  struct Case {
    const char* name;
    PlayState targetState;
    bool hasUrl;
    std::array<int, 7> codes;  // buttons 0 to 6
  } const cases[] = {
      {"idle target", S::kStop, true, {R, R, R, R, R, R, R}},
      {"target recording", S::kRecord, true, {D, D, D, D, D, R, R}},
      {"target recording, lamps dark", S::kRecordUnlit, true, {D, D, D, D, D, R, R}},
      {"target in a state classed with the recordings", S::kRecordClassOnly, true, {D, D, D, D, D, R, R}},
      {"target in recording pause", S::kRecordStandby, true, {D, R, R, R, D, R, R}},
      {"no address on the preset", S::kStop, false, {R, R, R, R, R, D, R}},
  };
  for (const Case& c : cases) {
    // Both functions are called on the class, so this table needs neither a stereo nor a window.
    const int mode = CTunerPanel::StateModeOf(c.targetState);
    for (int b = 0; b < 7; ++b)
      EXPECT_EQ(CTunerPanel::ButtonCode(b, mode, c.hasUrl), c.codes[static_cast<std::size_t>(b)]) << c.name << " button " << b;
  }
}

TEST(TunerPanel, TipsKeysAndTheUrlButtonFollowThePreset) {
  Rig rig;
  ASSERT_TRUE(rig.ok);
  CTunerPanel* panel = rig.Adopt(slot::kTuner, kWindow);
  // The preset keys follow their tips: Ctrl+Down steps down, Ctrl+Up up.
  std::array<KeyHotSpot, 12> spots{};
  // Eight stops match the eight buttons that this window shows with More off; the array has room
  // to spare.
  ASSERT_EQ(panel->AddFocusStops(spots.data(), 0, 1), 8);
  EXPECT_EQ(SpotKey(spots[0]), funckey::kF5);
  EXPECT_EQ(SpotKey(spots[1]), 'B');
  EXPECT_EQ(SpotKey(spots[2]), funckey::kDown);
  EXPECT_EQ(SpotKey(spots[3]), funckey::kUp);
  ToolTipText req;
  // A button's tool id is the panel's base plus its number plus one.
  req.hdr.idFrom = static_cast<UINT_PTR>(panel->GetIdBase() + CTunerPanel::kPresetDown + 1);
  ASSERT_TRUE(panel->GetToolTipText(&req));
  EXPECT_EQ(req.text, "Preset down button(Ctrl+Down Arrow)");

  // No address on the current preset: URL is disabled and ignores a press.
  EXPECT_TRUE(panel->Button(CTunerPanel::kUrl).GetState() & CSkinButton::kDisabled);
  // Counts attempts to open something outside the program; the press on the disabled button must
  // cause none.
  int opened = 0;
  test::SetShellHook([&](const test::ShellRequest&) {
    ++opened;
    return test::ShellAnswer::Done;
  });
  rig.Press(CTunerPanel::kUrl);
  EXPECT_EQ(opened, 0);

  // With an address the button opens it; only web addresses leave the
  // program, anything else is refused with a message, and a desktop
  // without a browser is told as such.
  auto* db = dynamic_cast<CStationDatabase*>(rig.bar.doc->GetStationDatabase());
  CTuner* tuner = rig.bar.doc->GetTuner();
  ASSERT_NE(db, nullptr);
  const radiotest::KeptFile file(db->Folder() + "FM_Preset.INF");
  // The addresses are set in the band the tuner is on, since the URL button follows the current
  // preset.
  const int band = tuner->GetBand();
  std::vector<std::string> urls, boxes;
  // The hook captures this by reference, so each case can switch the browser on or off without
  // installing a new hook.
  bool browser = true;
  // Replaces the counting hook above. Without a browser it fails before noting the address, so
  // urls stays empty in that case.
  test::SetShellHook([&](const test::ShellRequest& r) {
    if (!browser) return test::ShellAnswer::Failed;
    urls.push_back(r.target);
    return test::ShellAnswer::Done;
  });
  // Keeps the text and answers OK in place of the user, so a refusal can be checked without anyone
  // closing a box.
  test::SetMessageBoxHook([&](const std::string& text, const std::string&, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  const struct {
    const char* url;
    bool browser;
    const char* opened;  // null: none
    const char* box;     // null: none
  } cases[] = {
      {"http://harbour.example/live", true, "http://harbour.example/live", nullptr},
      {"file:///etc/passwd", true, nullptr, "Only web addresses (http or https) are opened."},
      {"http://harbour.example/live", false, nullptr, "no web browser was found on this desktop."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.url) + (c.browser ? "" : " without a browser"));
    // Every preset of the band gets the address, so the case holds whichever preset is current.
    for (int n = 1; n <= db->GetPresetCount(band); ++n) db->SetPresetUrl(n, band, c.url);
    // Refreshes the button states after the change in the database; the press below needs the URL
    // button enabled.
    panel->UpdateButtons();
    ASSERT_FALSE(panel->Button(CTunerPanel::kUrl).GetState() & CSkinButton::kDisabled);
    browser = c.browser;
    // Both lists are emptied so that each case sees only the results of its own press.
    urls.clear();
    boxes.clear();
    rig.Press(CTunerPanel::kUrl);
    EXPECT_EQ(urls, c.opened != nullptr ? std::vector<std::string>{c.opened} : std::vector<std::string>{});
    // Asserted, not just expected, because boxes[0] is read next and an empty list would make that
    // invalid.
    ASSERT_EQ(boxes.size(), c.box != nullptr ? 1u : 0u);
    if (c.box != nullptr) EXPECT_NE(boxes[0].find(c.box), std::string::npos) << boxes[0];
  }
  // The hooks refer to local variables of this test, so they are removed before those go out of
  // scope.
  test::SetShellHook(nullptr);
  test::SetMessageBoxHook(nullptr);
  for (int n = 1; n <= db->GetPresetCount(band); ++n) db->SetPresetUrl(n, band, "");
  rig.view.Repaint();
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), paneltest::OutPath("tuner_function_panel.png")));
}

TEST(TunerPanel, ButtonsSwitchToTheTunerStepAndReload) {
  Rig rig;
  ASSERT_TRUE(rig.ok);
  CTunerPanel* panel = rig.Adopt(slot::kTuner, kWindow);
  // The stereo must start on another source, otherwise the first press would not show the switch
  // to the tuner.
  ASSERT_NE(rig.bar.Unit()->GetCurrentSlot(), slot::kTuner);
  const int tunerHints = GetSourceFunctionCode(slot::kTuner);

  // The first press has to switch the source and still carry out its step; the later ones find the
  // tuner already selected.
  struct Case {
    int button;
    const char* frame;
  } const steps[] = {{CTunerPanel::kPresetDown, "60C109"}, {CTunerPanel::kPresetUp, "60C108"}, {CTunerPanel::kBand, "60C103FF"}};
  for (const Case& c : steps) {
    // Clearing first makes the count of 1 belong to this press alone.
    rig.bar.ClearReceived();
    rig.Press(c.button);
    EXPECT_EQ(rig.bar.CountReceived(c.frame), 1) << c.button;
    EXPECT_EQ(rig.bar.Unit()->GetCurrentSlot(), slot::kTuner) << c.button;
  }

  // Reload reconciles the presets; pressed again meanwhile it does nothing.
  auto* db = dynamic_cast<CStationDatabase*>(rig.bar.doc->GetStationDatabase());
  ASSERT_NE(db, nullptr);
  ASSERT_GT(db->GetPresetCount(CTuner::kBandFm), 0) << rig.bar.doc->GetTuner()->GetPresetCount(0);
  // The unit holds 8750 for this preset, so storing 9990 creates the mismatch that makes the
  // reconciliation ask its question.
  db->SetPresetFrequency(1, CTuner::kBandFm, 9990);
  int asked = 0;
  // Runs in the middle of the reconciliation, which is the only time its busy state can be
  // checked: the Band button is disabled, and a second Reload must send no further presets hint.
  db->SetMismatchQuestion([&](const std::string&) {
    ++asked;
    EXPECT_TRUE(db->IsSyncing());
    EXPECT_TRUE(panel->Button(CTunerPanel::kBand).GetState() & CSkinButton::kDisabled);
    const int hintsBefore = rig.view.CountHints(tunerHints, CTunerPanel::kHintPresets);
    // Calls the handler directly, so the press takes effect inside the question and the hint count
    // can be compared right after it.
    panel->OnLButtonDown(0, rig.view.CentreOf(CTunerPanel::kReload));
    EXPECT_EQ(rig.view.CountHints(tunerHints, CTunerPanel::kHintPresets), hintsBefore);
    return 3;  // all the main unit's data
  });
  const int hintsAtReload = rig.view.CountHints(tunerHints, CTunerPanel::kHintPresets);
  rig.Press(CTunerPanel::kReload);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(db->IsSyncing());
  EXPECT_FALSE(panel->Button(CTunerPanel::kBand).GetState() & CSkinButton::kDisabled);
  // Answer 3 takes the unit's value, so the 9990 stored above is replaced by 8750.
  EXPECT_EQ(db->GetPresetFrequency(1, CTuner::kBandFm), 8750u);
  // Exactly one hint more than before the press: the accepted reload sends it, the press during
  // the question adds none.
  EXPECT_EQ(rig.view.CountHints(tunerHints, CTunerPanel::kHintPresets), hintsAtReload + 1);

  // More flips the pair and asks the pane to resize.
  rig.Press(CTunerPanel::kMoreFirst);
  EXPECT_EQ(panel->GetMoreState(), 1);
  EXPECT_EQ(rig.view.CountHints(tunerHints, CTunerPanel::kHintMore), 1);
}

// In the source window: the tuner's panel made while the status strip shows
// starts on its second More button, so that its More press takes the strip
// away and shows the first button again; and F5 gives no key sound while
// the presets are being reconciled.
TEST(TunerPanel, InTheSourceWindowMoreFollowsTheStripAndF5WaitsForTheReconciliation) {
  auto rig = std::make_unique<mbtest::BarRig>(radiotest::RadioPanelRig::Stereo(), TAVREL_TEST_OUT_DIR,
                                              radiotest::RadioPanelRig::Options());
  ASSERT_TRUE(rig->ok);
  test::SetWorkArea(RECT{0, 0, 1280, 1000});
  // The parts are reset to the core set, and those of the source window and the radio are
  // registered before the click that opens the window.
  rig->app.Parts().ResetToCore();
  RegisterSourceWindowParts(rig->app.Parts());
  RegisterRadioParts(rig->app.Parts());
  swtest::ClickKind(*rig, CQuendayView::kKindCd);
  rig->Settle();
  CDiscWinBase* frame = swtest::SourceFrame(*rig);
  ASSERT_NE(frame, nullptr);
  auto* view = dynamic_cast<CDiscView*>(frame->GetView());
  ASSERT_NE(view, nullptr);
  // Shows the status strip while the disc source is still selected. This has to come before the
  // switch to the tuner, because the test is about a panel made while the strip is already
  // visible.
  view->SendSelfHint(srchint::kMore);
  ASSERT_TRUE(view->GetPane()->IsStatusStripShown());
  rig->doc->GetMainUnit()->SelectFunction(slot::kTuner);
  // The view follows the unit's change of source with a delay, so the panel is fetched only once
  // the view reports the tuner.
  ASSERT_TRUE(rig->PumpUntil([&] { return view->GetSourceType() == slot::kTuner; }));
  rig->Settle();
  auto* tuner = dynamic_cast<CTunerPanel*>(view->GetPane()->GetFuncPanel(0));
  ASSERT_NE(tuner, nullptr);
  // The strip must have survived the change of source, or the More state checked next would mean
  // nothing.
  ASSERT_TRUE(view->GetPane()->IsStatusStripShown());
  EXPECT_EQ(tuner->GetMoreState(), 1);
  EXPECT_TRUE(tuner->Button(CTunerPanel::kMoreFirst).IsHidden());
  EXPECT_FALSE(tuner->Button(CTunerPanel::kMoreSecond).IsHidden());
  // The click goes to the second More button, the visible one of the pair, at the centre of its
  // rectangle.
  const RECT more = tuner->Button(CTunerPanel::kMoreSecond).GetRect();
  test::Click(view->GetSafeHwnd(), (more.left + more.right) / 2, (more.top + more.bottom) / 2);
  rig->Settle();
  EXPECT_FALSE(view->GetPane()->IsStatusStripShown());
  EXPECT_EQ(tuner->GetMoreState(), 0);

  auto* db = dynamic_cast<CStationDatabase*>(rig->doc->GetStationDatabase());
  ASSERT_NE(db, nullptr);
  // Checked before, during and after the reconciliation, so that the key is shown to be blocked
  // only for its duration.
  EXPECT_TRUE(view->IsKeyEnabled(VK_F5));
  // As in the reload test, a frequency that differs from the unit's makes the reconciliation stop
  // to ask.
  db->SetPresetFrequency(1, CTuner::kBandFm, 9990);
  int asked = 0;
  db->SetMismatchQuestion([&](const std::string&) {
    ++asked;
    EXPECT_FALSE(view->IsKeyEnabled(VK_F5));
    return 3;
  });
  db->SyncWithUnit();
  // The question was asked and answered within SyncWithUnit, so the count is final when the call
  // returns.
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(view->IsKeyEnabled(VK_F5));
  // Closes the source window while the rig that runs it still exists.
  rig->app.CloseAllFrames();
}

}  // namespace
