// The recording panel on the dubbing window's target side over the
// simulated stereo: which buttons synchro and manual recording show, the
// tuner's fall-back to manual, Ctrl+K on Synchro, the hints of Add, Undo
// and REC, the dialogs behind Level and Set up, the speed pair.
#include <gtest/gtest.h>

#include "app/part_registry.h"
#include "platform/ui/testing.h"
#include "sourcewin/disc_pane_variants.h"
#include "sourcewin/rec_panel.h"
#include "tests/sourcewin/panel_rig.h"
#include "units/system_unit.h"

using namespace plat;
using paneltest::PanelView;
using RecButtons = CRecFuncPanel;

namespace {

// The MD's panel as the dubbing window's target side, in a narrow, tall view. The view owns the
// panel and the panel member only points at it. The constructor goes on to build the panel even
// when ok is false, so each test asserts ok first.
struct RecPanelRig {
  RecPanelRig() : bar(sim::Profile::Named("k704vt"), TAVREL_TEST_OUT_DIR), view(120, 400) {
    ok = bar.ok && view.Open(&bar.app, 30, 30);
    auto p = std::make_unique<RecButtons>(&bar.app, slot::kMd, &view, dispflag::kDubbingWindow | dispflag::kDubbingTarget,
                                     &view.backDc);
    // Done before Adopt, whose first refresh should already find the deck's current disc selected.
    if (p->m_pDevice != nullptr) p->SetCurrentItem(p->m_pDevice->GetCurrentDisc());
    auto rects = paneltest::PaneRects();
    // Replaces the 30-pixel strip of PaneRects with a column 390 high, to suit a view of 120 by
    // 400.
    rects[13] = RECT{0, 0, 200, 390};
    panel = view.Adopt(std::move(p), [&](CFuncPanel& f) { f.Layout(rects, false); });
  }
  // CentreOf gives a point for a hidden or greyed button too, so a test that expects an effect has
  // to know that the button is shown and enabled.
  void Press(int button) {
    const POINT p = view.CentreOf(button);
    test::PostMouseDown(view.GetSafeHwnd(), p.x, p.y);
    test::PostMouseUp(view.GetSafeHwnd(), p.x, p.y);
    ASSERT_TRUE(test::Flush());
    bar.Settle();
  }
  // The indices come out in ascending order, so an expected list has to name the buttons in that
  // order as well. Comparing whole lists also proves that the buttons left out are hidden.
  std::vector<int> Shown() {
    std::vector<int> out;
    for (int n = 0; n < panel->ButtonCount(); ++n)
      if (!panel->Button(n).IsHidden()) out.push_back(n);
    return out;
  }
  mbtest::BarRig bar;
  PanelView view;
  RecButtons* panel = nullptr;
  bool ok = false;
};

const int kCategory = GetSourceFunctionCode(slot::kMd);

// The dubbing window's view while the window is being made: it knows its two
// sides, and the application does not list the window yet.
class DubbingSidesView : public PanelView, public CDubbingSidesApi {
 public:
  DubbingSidesView() : PanelView(120, 400) {}
  // The target must be the slot the panel is built for, the MD. The test reads both sides back
  // through the panel's GetDubbingSourceType and GetDubbingDestType.
  FunctionSlot GetSourceSideType() const override { return slot::kCd; }
  FunctionSlot GetTargetSideType() const override { return slot::kMd; }
};

// A recording panel whose recording job state the test sets.
class RecPanelAtState : public RecButtons {
 public:
  using RecButtons::RecButtons;
  // Takes the place of the real job's state: 0 is nothing registered, 1 a registered track and -1
  // a deck that records on its own. A change to recState shows on the buttons only at the next
  // refresh.
  int GetRecordingStateOfJob() const override { return recState; }
  int recState = 0;
};

// In synchro REC records the registered tracks: from the first refresh it
// is greyed while nothing is registered (and while the deck records on its
// own), and enabled once a track is; in manual it records alone.
TEST(RecPanel, RecInSynchroWaitsForARegisteredTrack) {
  mbtest::BarRig bar(sim::Profile::Named("k704vt"), TAVREL_TEST_OUT_DIR);
  ASSERT_TRUE(bar.ok);
  // With no recording window listed, the panel cannot learn the two sides from the application,
  // which leaves the view to supply them.
  ASSERT_EQ(bar.app.GetRecordingWindow(), nullptr);
  DubbingSidesView view;
  ASSERT_TRUE(view.Open(&bar.app, 30, 30));
  auto p = std::make_unique<RecPanelAtState>(&bar.app, slot::kMd, &view,
                                           dispflag::kDubbingWindow | dispflag::kDubbingTarget, &view.backDc);
  ASSERT_NE(p->m_pDevice, nullptr);
  p->SetCurrentItem(p->m_pDevice->GetCurrentDisc());
  auto rects = paneltest::PaneRects();
  rects[13] = RECT{0, 0, 200, 390};
  // Adopt is a template and returns the panel's own type, so the test can reach recState, which
  // the view's CFuncPanel pointer would not offer.
  RecPanelAtState* panel = view.Adopt(std::move(p), [&](CFuncPanel& f) { f.Layout(rects, false); });
  EXPECT_EQ(panel->GetDubbingSourceType(), slot::kCd);
  EXPECT_EQ(panel->GetDubbingDestType(), slot::kMd);
  ASSERT_EQ(panel->GetSynchroMode(), 1);
  const auto recGreyed = [&] { return (panel->Button(RecButtons::kRec).GetState() & CSkinButton::kDisabled) != 0; };
  EXPECT_TRUE(recGreyed()) << "the first refresh, nothing registered";
  // Add has to stay enabled while REC is greyed, since registering a track is what frees REC.
  EXPECT_FALSE(panel->Button(RecButtons::kAdd).GetState() & CSkinButton::kDisabled);
  struct Case {
    const char* name;
    int synchro, recState;
    bool greyed;
  };
  const Case cases[] = {
      {"synchro, nothing registered", 1, 0, true},
      {"synchro, the deck records alone", 1, -1, true},
      {"synchro, a track registered", 1, 1, false},
      {"manual, nothing registered", 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The state is set first because SetSynchroMode does the refresh that reads it. The first
    // three cases set mode 1 while it is already 1, so the call must refresh even when the mode
    // stays the same.
    panel->recState = c.recState;
    panel->SetSynchroMode(c.synchro);
    EXPECT_EQ(recGreyed(), c.greyed);
  }
}

TEST(RecPanel, SynchroAndManualShowTheirButtonsAndCtrlKPressesSynchro) {
  RecPanelRig rig;
  ASSERT_TRUE(rig.ok);
  // The speed pair needs high-speed dubbing on both sides; this system has
  // none.
  EXPECT_EQ(rig.Shown(), (std::vector<int>{RecButtons::kRec, RecButtons::kAdd, RecButtons::kUndo, RecButtons::kSynchro, RecButtons::kManual,
                                           RecButtons::kLevel}));
  EXPECT_TRUE(rig.panel->Button(RecButtons::kSynchro).GetState() & CSkinButton::kLit);
  std::array<KeyHotSpot, 12> spots{};
  const int count = rig.panel->AddNavigatorItems(spots.data(), 0, 1);
  int first = -1;
  // Stops at the first spot with the key K. Without one, first stays -1 and the assertion below
  // ends the test before it is used as an index.
  for (int i = 0; i < count && first < 0; ++i)
    if (SpotKey(spots[static_cast<std::size_t>(i)]) == 'K') first = i;
  ASSERT_GE(first, 0);
  EXPECT_EQ(spots[static_cast<std::size_t>(first)].rc.top, rig.panel->GetButtonRect(RecButtons::kSynchro).top);

  rig.Press(RecButtons::kManual);
  EXPECT_EQ(rig.panel->GetSynchroMode(), 0);
  // The hint's value is the new mode, 0 for manual. It must be the last one logged, so nothing may
  // be broadcast after it.
  EXPECT_EQ(rig.view.hints.back(), (tavtest::SeenHint{kCategory, RecButtons::kHintSynchro, 0}));
  EXPECT_EQ(rig.Shown(), (std::vector<int>{RecButtons::kRec, RecButtons::kFader, RecButtons::kSynchro, RecButtons::kManual, RecButtons::kLevel,
                                           RecButtons::kSetup}));
  EXPECT_TRUE(rig.panel->Button(RecButtons::kManual).GetState() & CSkinButton::kLit);
  rig.view.Repaint();
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), paneltest::OutPath("panel_recording_manual.png")));
  rig.Press(RecButtons::kSynchro);
  EXPECT_EQ(rig.panel->GetSynchroMode(), 1);
  rig.view.Repaint();
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), paneltest::OutPath("panel_recording_synchro.png")));
}

TEST(RecPanel, TheTunerTurnsEveryRefreshToManual) {
  RecPanelRig rig;
  ASSERT_TRUE(rig.ok);
  rig.bar.Unit()->SelectFunction(slot::kTuner);
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return rig.bar.Unit()->GetCurrentSlot() == slot::kTuner; }));
  // The wait above matters: the tuner has to be the unit's current function before this refresh.
  // Synchro is asked for, yet the mode reads back as 0.
  rig.panel->SetSynchroMode(1);
  EXPECT_EQ(rig.panel->GetSynchroMode(), 0);
  EXPECT_TRUE(rig.panel->Button(RecButtons::kAdd).IsHidden());
  EXPECT_FALSE(rig.panel->Button(RecButtons::kFader).IsHidden());
  EXPECT_TRUE(rig.panel->Button(RecButtons::kSynchro).GetState() & CSkinButton::kDisabled);
  EXPECT_TRUE(rig.panel->Button(RecButtons::kManual).GetState() & CSkinButton::kLit);
}

TEST(RecPanel, PressesTellTheDubbingWindowAndOpenTheTargetsDialogs) {
  RecPanelRig rig;
  ASSERT_TRUE(rig.ok);
  std::vector<std::pair<DialogKind, int>> opened;
  for (DialogKind kind : {DialogKind::kRecordingLevel, DialogKind::kRecSetup})
    rig.bar.app.Parts().RegisterDialog(kind, [&opened, kind](int argument, Window*) {
      opened.push_back({kind, argument});
      return 1;
    });
  const struct {
    int button;
    std::vector<HintCode> codes;  // hints in order
  } cases[] = {
      {RecButtons::kAdd, {RecButtons::kHintAdd, RecButtons::kHintRegistered}},
      {RecButtons::kUndo, {RecButtons::kHintUndo, RecButtons::kHintRegistered}},
  };
  for (const auto& c : cases) {
    rig.view.hints.clear();
    // A press on a greyed button would send no hints, and this tells that case apart from wrong
    // hints.
    ASSERT_FALSE(rig.panel->Button(c.button).GetState() & CSkinButton::kDisabled) << c.button;
    rig.Press(c.button);
    std::vector<HintCode> codes;
    for (const auto& h : rig.view.hints)
      if (h.category == kCategory) codes.push_back(h.code);
    EXPECT_EQ(codes, c.codes) << c.button;
  }
  // Level is disabled while the deck stands idle; the dubbing view runs
  // the command through the panel.
  EXPECT_TRUE(rig.panel->Button(RecButtons::kLevel).GetState() & CSkinButton::kDisabled);
  rig.view.hints.clear();
  // RunCommand does not go through the button, so its disabled state does not stop the dialog.
  // Exactly one entry in opened also shows that the set-up dialog stayed shut.
  rig.panel->RunCommand(RecButtons::kLevel);
  EXPECT_EQ(rig.view.CountHints(kCategory, RecButtons::kHintDialog), 1);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], (std::pair{DialogKind::kRecordingLevel, 3})) << "MD-A's function code";
}

TEST(RecPanel, ShowSpeedButtonSwapsThePair) {
  RecPanelRig rig;
  ASSERT_TRUE(rig.ok);
  rig.panel->ShowSpeedButton(true);
  EXPECT_FALSE(rig.panel->Button(RecButtons::kHighSpeed).IsHidden());
  EXPECT_TRUE(rig.panel->Button(RecButtons::kNormalSpeed).IsHidden());
  // The tool comes and goes with its button: the same id must be gone once the high-speed button
  // is hidden again.
  EXPECT_TRUE(rig.panel->ToolTips().HasTool(RecButtons::kToolIdBase + 200 + RecButtons::kHighSpeed + 1));
  rig.panel->ShowSpeedButton(false);
  EXPECT_TRUE(rig.panel->Button(RecButtons::kHighSpeed).IsHidden());
  EXPECT_FALSE(rig.panel->Button(RecButtons::kNormalSpeed).IsHidden());
  EXPECT_FALSE(rig.panel->ToolTips().HasTool(RecButtons::kToolIdBase + 200 + RecButtons::kHighSpeed + 1));
}

// The dubbing strip's state byte is its recording panel's synchro mode:
// setting it switches the panel, which tells the windows and shows the
// mode's buttons.
TEST(RecPanel, TheStripsStateIsThePanelsSynchroMode) {
  mbtest::BarRig bar(sim::Profile::Named("k704vt"), TAVREL_TEST_OUT_DIR);
  ASSERT_TRUE(bar.ok);
  PanelView view(120, 400);
  ASSERT_TRUE(view.Open(&bar.app, 30, 30));
  // The strip brings its own recording panel, so the view adopts none: it logs hints but forwards
  // nothing. Declared after view and bar, the strip is destroyed before both.
  CDubDiscPanel strip(&bar.app, slot::kMd, &view, dispflag::kDubbingWindow | dispflag::kDubbingTarget, &view.backDc,
                      false);
  strip.Attach(listmode::kFileName, 0, 0, 120, 400);
  CRecFuncPanel* rec = strip.GetRecPanel();
  ASSERT_NE(rec, nullptr);
  ASSERT_EQ(rec->GetSynchroMode(), 1);
  EXPECT_TRUE(strip.IsChildBusy());
  struct Case {
    std::uint8_t state;
    int synchro;
    int shownButton, hiddenButton;
  };
  // The strip starts in mode 1, so beginning with state 0 makes both cases a real change, each
  // with one synchro hint.
  const Case cases[] = {{0, 0, RecButtons::kFader, RecButtons::kAdd}, {1, 1, RecButtons::kAdd, RecButtons::kFader}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    view.hints.clear();
    strip.SetChildState(c.state);
    EXPECT_EQ(rec->GetSynchroMode(), c.synchro);
    EXPECT_EQ(strip.IsChildBusy(), c.synchro != 0);
    EXPECT_EQ(view.CountHints(kCategory, RecButtons::kHintSynchro), 1);
    EXPECT_FALSE(rec->Button(c.shownButton).IsHidden());
    EXPECT_TRUE(rec->Button(c.hiddenButton).IsHidden());
  }
}

}  // namespace
