// The transport panels over the simulated stereo: each button's request
// per source, repeat while held, search from press to release, the reload
// question, the state tables and the tool tips of both dubbing sides.
#include <gtest/gtest.h>

#include "app/api/pc_sources.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/testing.h"
#include "sourcewin/transport_panel.h"
#include "tests/sourcewin/panel_rig.h"
#include "units/disc_deck.h"
#include "units/system_unit.h"
#include "platform/ui/resources.h"

using namespace plat;
using paneltest::PanelView;
using PlayTransport = CPlayTransportPanel;

namespace {

// Drives transport panels by posted mouse input and document hints, then checks the frames the
// simulated stereo received, the hints the view got and the button states. A test makes a rig,
// asserts its ok flag, opens a panel for one source, clears the received frames and presses a
// button. The rig's clock stands still during a press, so hold times are exact to the millisecond.
// At the end a fake PC source takes the place of the deck, to check how fast wind ends on sources
// that have a search mode of their own.
struct TransportRig {
  explicit TransportRig(const char* profile = "k704vt") : bar(sim::Profile::Named(profile), TAVREL_TEST_OUT_DIR) {
    // The result goes into a flag because gtest's ASSERT macros cannot be used in a constructor.
    // Tests assert it before they use the rig, and the view is not opened if the stereo failed to
    // start.
    ok = bar.ok && view.Open(&bar.app);
  }
  // Builds the panel on the deck's current disc and hands it to the view, which owns it from then
  // on. The returned pointer is borrowed and dies when view.panel is reset.
  PlayTransport* Open(FunctionSlot source, std::uint32_t flags = dispflag::kSourceWindow | dispflag::kModeDevice) {
    auto p = std::make_unique<PlayTransport>(&bar.app, source, &view, flags, &view.backDc);
    // The current item has to match the deck's disc for fast wind to search; on another disc a
    // press sends no search frame.
    if (p->m_pDevice != nullptr) p->SetCurrentItem(p->m_pDevice->GetCurrentDisc());
    const auto rects = paneltest::PaneRects();
    return view.Adopt(std::move(p), [&](CFuncPanel& f) { f.Layout(rects, false); });
  }
  // Presses a button, holds it for ms on the stopped test clock, releases
  // it at (releaseX, releaseY) or on the button.
  void Press(int button, int ms = 0, const POINT* releaseAt = nullptr) {
    const POINT p = view.CentreOf(button);
    const POINT up = releaseAt != nullptr ? *releaseAt : p;
    // With the clock stopped, time passes only through the posted Advance calls, so a slow machine
    // cannot add a repeat to a held button.
    bar.clock.Stop();
    test::PostMouseDown(view.GetSafeHwnd(), p.x, p.y);
    // One posted call per millisecond, queued between button down and button up, so that the
    // panel's press loop handles them while the button is held. With ms 0 the release follows the
    // press at once.
    for (int i = 0; i < ms; ++i) test::PostCall([this] { bar.clock.Advance(1); });
    test::PostMouseUp(view.GetSafeHwnd(), up.x, up.y);
    ASSERT_TRUE(test::Flush());
    // The clock has to run again before Settle, which lets the stereo's traffic finish.
    bar.clock.Run();
    bar.Settle();
  }
  // Declared before view and so destroyed after it: the view is opened on bar.app and must not
  // outlive it.
  mbtest::BarRig bar;
  PanelView view;
  bool ok = false;
};

// The frame each button sends for a source, with the stereo on it.
TEST(TransportPanel, EachButtonSendsItsRequest) {
  struct Case {
    const char* profile;
    FunctionSlot source;
    int button;
    const char* frame;  // unit address and opcode
  };
  // The last two digits are the opcode and the digits before them the unit. Next is 08 on all
  // three units: 609008 on the CD, 60B008 on the MD, 604008 on the DVD changer.
  const Case cases[] = {
      {"k704vt", slot::kCd, PlayTransport::kPlay, "609000"},        {"k704vt", slot::kCd, PlayTransport::kPause, "609003"},
      {"k704vt", slot::kCd, PlayTransport::kNext, "609008"},        {"k704vt", slot::kCd, PlayTransport::kPrevious, "609009"},
      {"k704vt", slot::kCd, PlayTransport::kFastForward, "609012"}, {"k704vt", slot::kCd, PlayTransport::kFastReverse, "609013"},
      {"k704vt", slot::kMd, PlayTransport::kPlay, "60B000"},        {"k704vt", slot::kMd, PlayTransport::kNext, "60B008"},
      {"k704vt", slot::kMd, PlayTransport::kPause, "60B003"},
      {"k704vt-dvd", slot::kDvdChanger, PlayTransport::kPlay, "604000"},
      {"k704vt-dvd", slot::kDvdChanger, PlayTransport::kNext, "604008"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.profile) + " " + std::to_string(SlotNumber(c.source)) + " button " + std::to_string(c.button));
    // A new rig for each row, since the rows differ in profile and a row must not inherit the
    // source or play state of the one before.
    TransportRig rig(c.profile);
    ASSERT_TRUE(rig.ok);
    rig.bar.Unit()->SelectFunction(c.source);
    rig.bar.Settle();
    rig.Open(c.source);
    // Selecting the source and opening the panel may send frames of their own. They are dropped
    // here, so that the count below covers the press alone.
    rig.bar.ClearReceived();
    rig.Press(c.button);
    EXPECT_EQ(rig.bar.CountReceived(c.frame), 1);
  }
}

TEST(TransportPanel, NextHeldRepeatsEvery500MsAndPlayDoesNot) {
  TransportRig rig;
  ASSERT_TRUE(rig.ok);
  rig.Open(slot::kCd);
  const struct {
    int button, ms;
    const char* frame;
    // Next sends at the press and then at 500 and 1000 ms, so 1200 ms gives 3 frames. Previous is
    // let go at 400 ms, before its first repeat, and gives 1. Play gives 1 however long it is
    // held.
    int count;
  } cases[] = {{PlayTransport::kNext, 1200, "609008", 3}, {PlayTransport::kPrevious, 400, "609009", 1}, {PlayTransport::kPlay, 1200, "609000", 1}};
  for (const auto& c : cases) {
    rig.bar.ClearReceived();
    rig.Press(c.button, c.ms);
    EXPECT_EQ(rig.bar.CountReceived(c.frame), c.count) << c.button;
    EXPECT_EQ(rig.view.panel->Button(c.button).GetState() & CSkinButton::kPressed, 0u);
  }
}

TEST(TransportPanel, FastWindSearchesUntilTheReleaseEvenOutsideTheButton) {
  TransportRig rig;
  ASSERT_TRUE(rig.ok);
  PlayTransport* panel = rig.Open(slot::kCd);
  const int category = GetSourceFunctionCode(slot::kCd);
  const POINT outside{400, 100};
  rig.bar.ClearReceived();
  // The button goes up at a point off the button. The search still has to end there: one start
  // frame (12), one end frame (1F) and one hint to the view, with the direction back at 0.
  rig.Press(PlayTransport::kFastForward, 300, &outside);
  EXPECT_EQ(rig.bar.CountReceived("609012"), 1);
  EXPECT_EQ(rig.bar.CountReceived("60901F"), 1);
  EXPECT_EQ(rig.view.CountHints(category, PlayTransport::kHintSearchEnded), 1);
  EXPECT_EQ(panel->GetSearchDirection(), 0);
  EXPECT_EQ(panel->Button(PlayTransport::kFastForward).GetState() & CSkinButton::kPressed, 0u);

  // The view's key hints start and end a search the same way.
  rig.bar.ClearReceived();
  // 37 is the left arrow's key code, 0x25, so this search runs backwards: direction -2 and frame
  // 609013. The end hint carries the same key.
  rig.bar.doc->Broadcast(CUpdateHint(category, PlayTransport::kHintStartSearch, 37));
  rig.bar.Settle();
  EXPECT_EQ(panel->GetSearchDirection(), -2);
  rig.bar.doc->Broadcast(CUpdateHint(category, PlayTransport::kHintEndSearch, 37));
  rig.bar.Settle();
  EXPECT_EQ(rig.bar.CountReceived("609013"), 1);
  EXPECT_EQ(rig.bar.CountReceived("60901F"), 1);
  EXPECT_EQ(panel->GetSearchDirection(), 0);
}

TEST(TransportPanel, FastWindOnAnotherDiscEndsTheMarkWithoutASearch) {
  TransportRig rig;
  ASSERT_TRUE(rig.ok);
  PlayTransport* panel = rig.Open(slot::kCd);
  // Selecting the disc after the deck's current one makes the panel show a disc that is not in
  // play. Fast wind then sends nothing, but the view must still hear that the search ended and the
  // button must come up.
  panel->SetCurrentItem(panel->m_pDevice->GetCurrentDisc() + 1);
  panel->UpdateButtons();
  rig.bar.ClearReceived();
  rig.Press(PlayTransport::kFastForward, 100);
  EXPECT_EQ(rig.bar.CountReceived("609012"), 0);
  EXPECT_EQ(rig.view.CountHints(GetSourceFunctionCode(slot::kCd), PlayTransport::kHintSearchEnded), 1);
  EXPECT_EQ(panel->Button(PlayTransport::kFastForward).GetState() & CSkinButton::kPressed, 0u);
}

TEST(TransportPanel, ReloadAsksFirstAndCancelSendsNothing) {
  // Each answer gets its own rig, so the hint counts below start from zero both times.
  for (const int answer : {IDCANCEL, IDOK}) {
    TransportRig rig;
    ASSERT_TRUE(rig.ok);
    std::vector<std::string> boxes;
    // The application knows of the reload while it asks, and after it no more.
    bool reloadingWhileAsked = false;
    // The hook answers in place of the user while the press is still being handled, which is the
    // one moment when the reloading flag can be seen set.
    test::SetMessageBoxHook([&](const std::string& text, const std::string&, UINT) {
      boxes.push_back(text);
      reloadingWhileAsked = rig.bar.app.IsReloading();
      return answer;
    });
    rig.Open(slot::kCd);
    rig.bar.ClearReceived();
    ASSERT_FALSE(rig.bar.app.IsReloading());
    rig.Press(PlayTransport::kReload);
    // Removed before the asserts that follow: a failed one returns from the test, and the hook
    // refers to locals of this loop.
    test::SetMessageBoxHook(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], LoadString(61337));
    EXPECT_TRUE(reloadingWhileAsked);
    EXPECT_FALSE(rig.bar.app.IsReloading());
    const int category = GetSourceFunctionCode(slot::kCd);
    // Cancel must leave no trace, neither a frame to the stereo nor a reloading hint. OK gives one
    // hint at the start and one at the end.
    if (answer == IDCANCEL) {
      EXPECT_TRUE(rig.bar.Received().empty());
      EXPECT_EQ(rig.view.CountHints(category, PlayTransport::kHintReloading), 0);
    } else {
      EXPECT_EQ(rig.view.CountHints(category, PlayTransport::kHintReloading), 1);
      EXPECT_EQ(rig.view.CountHints(category, PlayTransport::kHintReloaded), 1);
    }
  }
}

TEST(TransportPanel, EjectOpensTheTray) {
  TransportRig rig;
  ASSERT_TRUE(rig.ok);
  PlayTransport* panel = rig.Open(slot::kMd);
  rig.bar.ClearReceived();
  rig.Press(PlayTransport::kEject);
  EXPECT_EQ(rig.bar.CountReceived("60B004"), 1);
  // The frame shows only that the request went out. This waits until the deck object itself has
  // left state 2, which happens once the stereo's report has come back.
  EXPECT_TRUE(rig.bar.PumpUntil([&] { return panel->m_pDevice->GetDiscState(0) != 2; }));
}

// A panel whose recording job state the test sets.
class RecStatePanel : public PlayTransport {
 public:
  using PlayTransport::PlayTransport;
  // Takes the place of the real job's state, so a row can test a recording state with no recording
  // running. The buttons follow a new value once UpdateButtons is called.
  int GetRecordingStateOfJob() const override { return recState; }
  int recState = 0;
};

TEST(TransportPanel, StateTablesByRecordingAndPlayState) {
  TransportRig rig;
  ASSERT_TRUE(rig.ok);
  // Built by hand because TransportRig::Open makes a plain PlayTransport. The steps are otherwise
  // the same: current disc first, then layout as the view adopts the panel.
  auto owned = std::make_unique<RecStatePanel>(&rig.bar.app, slot::kCd, &rig.view, dispflag::kSourceWindow | dispflag::kModeDevice,
                                               &rig.view.backDc);
  owned->SetCurrentItem(owned->m_pDevice->GetCurrentDisc());
  const auto rects = paneltest::PaneRects();
  RecStatePanel* panel = rig.view.Adopt(std::move(owned), [&](CFuncPanel& f) { f.Layout(rects, false); });
  // E stands for enabled and unlit, so it is zero; L and D can be combined, as the last row does
  // for Play.
  constexpr std::uint32_t E = 0, L = CSkinButton::kLit, D = CSkinButton::kDisabled;
  struct Case {
    const char* name;
    bool playing, otherDisc;
    int recState;
    std::array<std::uint32_t, 9> looks;  // reload ... fast forward
  };
  // The rows share one panel and one deck, so their order counts. The last row expects Play lit
  // although the deck is stopped, and it follows a row that left Play lit. Rows three and four
  // differ only in the disc: recording state 1 changes the table only when another disc is
  // selected.
  const Case cases[] = {
      {"stopped, idle", false, false, 0, {E, E, E, E, E, E, E, E, E}},
      {"playing, idle", true, false, 0, {D, E, L, E, E, E, E, E, E}},
      {"playing, registered: the idle table", true, false, 1, {D, E, L, E, E, E, E, E, E}},
      {"other disc, registered: the recording table", true, true, 1, {D, D, E, E, E, E, E, E, E}},
      {"other disc, recording", true, true, 3, {D, D, L, D, E, D, D, D, D}},
      // Disabling keeps a lit Play lit; Pause loses its light first.
      {"no selection", false, false, 0, {D, D, L | D, D, D, D, D, D, D}},
  };
  bool playing = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The deck is commanded only when a row's play state differs from the row before, here from
    // the first row to the second and again at the last.
    if (c.playing != playing) {
      rig.bar.ClearReceived();
      if (c.playing) panel->m_pDevice->Play();
      else panel->m_pDevice->Stop();
      // Play and Stop take effect through the stereo, so the deck's state changes some time after
      // the call. Without the wait, UpdateButtons could still work from the old state.
      ASSERT_TRUE(rig.bar.PumpUntil([&] { return (panel->m_pDevice->CurrentPlayState() == PlayState::kPlay) == c.playing; }));
      playing = c.playing;
    }
    const int disc = panel->m_pDevice->GetCurrentDisc();
    panel->SetCurrentItem(c.otherDisc ? disc + 1 : disc);
    // A first value of -1 means that nothing is selected, which disables all nine buttons.
    panel->SetSelection(std::string(c.name) == "no selection" ? -1 : 0, 1, 0);
    panel->recState = c.recState;
    panel->UpdateButtons();
    // Only the lit and disabled bits are compared; other state bits do not matter to this table.
    for (int n = 0; n < 9; ++n)
      EXPECT_EQ(panel->Button(n).GetState() & (L | D), c.looks[static_cast<std::size_t>(n)]) << "button " << n;
  }
}

TEST(TransportPanel, TipsKeysAndIdsOnBothDubbingSides) {
  TransportRig rig;
  ASSERT_TRUE(rig.ok);
  PanelView target;
  ASSERT_TRUE(target.Open(&rig.bar.app, 30, 200));
  PlayTransport* src = rig.Open(slot::kCd, dispflag::kDubbingWindow | dispflag::kDubbingSource);
  auto owned = std::make_unique<PlayTransport>(&rig.bar.app, slot::kMd, &target, dispflag::kDubbingWindow | dispflag::kDubbingTarget,
                                       &target.backDc);
  owned->SetCurrentItem(owned->m_pDevice->GetCurrentDisc());
  const auto rects = paneltest::PaneRects();
  PlayTransport* dst = target.Adopt(std::move(owned), [&](CFuncPanel& f) { f.Layout(rects, false); });
  EXPECT_EQ(src->GetIdBase(), PlayTransport::kToolIdBase);
  // Both dubbing panels can be open at once, so the target's tools are moved up by 200. An id is
  // base plus button index: fast forward, index 8, is 37 on the source side and 237 on the target
  // side.
  EXPECT_EQ(dst->GetIdBase(), PlayTransport::kToolIdBase + 200);
  EXPECT_EQ(dst->GetPanelKind(), panelkind::kDubbingTarget);

  // The text is filled in beforehand, so an answer can be told from a request the panel ignored.
  // Each side must leave the other side's ids alone.
  auto tip = [](CFuncPanel* p, int id) {
    ToolTipText req;
    req.hdr.idFrom = static_cast<UINT_PTR>(id);
    req.text = "untouched";
    p->GetToolTipText(&req);
    return req.text;
  };
  EXPECT_EQ(tip(src, 29), "Reload button(F5)");
  EXPECT_EQ(tip(dst, 229), "Reload button(F5)");
  EXPECT_EQ(tip(dst, 237), "Fast-forward button(Ctrl+Right Arrow)");
  EXPECT_EQ(tip(src, 229), "untouched");
  EXPECT_EQ(tip(dst, 29), "untouched");
  EXPECT_TRUE(src->ToolTips().HasTool(29));
  EXPECT_TRUE(dst->ToolTips().HasTool(235));

  // Keyboard-focus records in button order with their keys.
  std::array<KeyHotSpot, 12> spots{};
  // The array has room for 12 records; nine are filled from index 0, one for each button.
  EXPECT_EQ(src->AddNavigatorItems(spots.data(), 0, 3), 9);
  const int keys[] = {0x74, 'E', 'P', 0x3F, 'S', 0x26, 0x28, 0x25, 0x27};
  for (int n = 0; n < 9; ++n) EXPECT_EQ(SpotKey(spots[static_cast<std::size_t>(n)]), keys[n]) << n;
  // An index beyond the buttons reads as hidden.
  EXPECT_EQ(src->GetButtonStateByIndex(42), CSkinButton::kHidden);
}

TEST(TransportPanel, HiddenButtonsLoseToolAndKeyAndTakeNoPress) {
  TransportRig rig;
  ASSERT_TRUE(rig.ok);
  // The database mode shows no transport at all.
  PlayTransport* panel = rig.Open(slot::kCd, dispflag::kSourceWindow | dispflag::kModeInfo);
  EXPECT_EQ(panel->GetPanelKind(), panelkind::kDatabase);
  std::array<KeyHotSpot, 12> spots{};
  EXPECT_EQ(panel->AddNavigatorItems(spots.data(), 0, 3), 0);
  EXPECT_EQ(panel->ToolTips().GetToolCount(), 0);
  // 0 means that no button was hit. A hit gives the button's index plus one, so that button 0 can
  // be told from a miss.
  EXPECT_EQ(panel->HitTest(rig.view.CentreOf(PlayTransport::kPlay)), 0);
  rig.bar.ClearReceived();
  // The press lands where Play would be. A hidden button keeps a place that CentreOf can find, but
  // it must not react there.
  rig.Press(PlayTransport::kPlay);
  EXPECT_EQ(rig.bar.CountReceived("609000"), 0);
}

TEST(TransportPanel, DisabledButtonIsHitButTakesNoPress) {
  TransportRig rig;
  ASSERT_TRUE(rig.ok);
  PlayTransport* panel = rig.Open(slot::kCd);
  // With no selection the buttons are disabled but stay visible, so the hit test still finds Play
  // while the press sends nothing.
  panel->SetSelection(-1, 0, 0);
  panel->UpdateButtons();
  EXPECT_EQ(panel->HitTest(rig.view.CentreOf(PlayTransport::kPlay)), PlayTransport::kPlay + 1);
  rig.bar.ClearReceived();
  rig.Press(PlayTransport::kPlay);
  EXPECT_EQ(rig.bar.CountReceived("609000"), 0);
}

TEST(TransportPanel, MoveToTheSamePlaceDoesNothing) {
  TransportRig rig;
  ASSERT_TRUE(rig.ok);
  PlayTransport* panel = rig.Open(slot::kCd);
  const RECT rc = panel->GetButtonRect(PlayTransport::kStop);
  // -1 reports that the button was already there and nothing was done; a move of three pixels
  // returns 0.
  EXPECT_EQ(panel->MoveButton(PlayTransport::kStop, rc.left, rc.top), -1);
  EXPECT_FALSE(panel->Button(PlayTransport::kStop).IsHidden());
  EXPECT_EQ(panel->MoveButton(PlayTransport::kStop, rc.left + 3, rc.top), 0);
}

// An owner that rebuilds its panels while a press is held: the press loop
// never touches the deleted panel again.
TEST(TransportPanel, PanelDeletedDuringAHeldPressIsLeftAlone) {
  TransportRig rig;
  ASSERT_TRUE(rig.ok);
  rig.Open(slot::kCd);
  const POINT p = rig.view.CentreOf(PlayTransport::kNext);
  // The steps of TransportRig::Press are written out here because the panel has to be deleted
  // between button down and button up.
  rig.bar.clock.Stop();
  test::PostMouseDown(rig.view.GetSafeHwnd(), p.x, p.y);
  for (int i = 0; i < 300; ++i) test::PostCall([&] { rig.bar.clock.Advance(1); });
  // Runs from within the press loop, 300 ms into the hold, so the panel is destroyed while its own
  // press is still being handled.
  test::PostCall([&] { rig.view.panel.reset(); });
  // These 600 ms take the hold to 900 ms, past the repeat due at 500. A loop that went on after
  // the deletion would send a second Next, so the count of 1 below shows that it stopped.
  for (int i = 0; i < 600; ++i) test::PostCall([&] { rig.bar.clock.Advance(1); });
  test::PostMouseUp(rig.view.GetSafeHwnd(), p.x, p.y);
  ASSERT_TRUE(test::Flush());
  rig.bar.clock.Run();
  rig.bar.Settle();
  EXPECT_EQ(rig.view.panel, nullptr);
  EXPECT_EQ(rig.bar.CountReceived("609008"), 1);
}

TEST(TransportPanel, Gallery) {
  TransportRig rig;
  ASSERT_TRUE(rig.ok);
  PlayTransport* panel = rig.Open(slot::kCd);
  panel->m_pDevice->Play();
  // The picture is to show the playing state, so the deck must report it before the buttons are
  // updated and the view is painted.
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return panel->m_pDevice->CurrentPlayState() == PlayState::kPlay; }));
  panel->UpdateButtons();
  rig.view.Repaint();
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), paneltest::OutPath("panel_transport_cd_playing.png")));
}

// The easy view's transport: REC acts at the release with the wizard's
// hint; its tools have their own id base.
TEST(DiscTransportPanel, RecStartsTheEasyRecordingAtTheRelease) {
  TransportRig rig;
  ASSERT_TRUE(rig.ok);
  auto p = std::make_unique<CDiscTransportPanel>(&rig.bar.app, slot::kCd, &rig.view, dispflag::kSourceWindow, &rig.view.backDc);
  p->SetCurrentItem(p->m_pDevice->GetCurrentDisc());
  // This panel is laid out without pane rectangles, unlike those made by TransportRig::Open.
  auto* panel = rig.view.Adopt(std::move(p), [](CFuncPanel& f) { f.Layout({}, false); });
  EXPECT_EQ(panel->GetIdBase(), CDiscTransportPanel::kToolIdBase);
  // Checked first because a hidden button takes no press, and the hint count below would then fail
  // for the wrong reason.
  ASSERT_FALSE(panel->Button(PlayTransport::kRec).IsHidden());
  rig.Press(PlayTransport::kRec, 200);
  EXPECT_EQ(rig.view.CountHints(GetSourceFunctionCode(slot::kCd), PlayTransport::kHintEasyRecord), 1);
  EXPECT_EQ(panel->Button(PlayTransport::kRec).GetState() & CSkinButton::kPressed, 0u);
  rig.view.Repaint();
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), paneltest::OutPath("panel_easy_transport.png")));
}

}  // namespace

namespace {

// A playing PC source: it winds on FastForward and FastReverse and stops
// winding only when its search mode is set back to 0; the unit's end of a
// search is no request it takes.
class FakePcSource : public CDiscDeck, public CPcSearchApi {
 public:
  PlayState CurrentPlayState() override { return PlayState::kPlay; }
  // Matches the SetCurrentItem(1) in the test below; were the discs different, fast wind would
  // start no search.
  int GetCurrentDisc() override { return 1; }
  int GetTrackCount(int) override { return 5; }
  int FastForward() override { return SetMode(2); }
  int FastReverse() override { return SetMode(-2); }
  // Only counts the call and leaves the mode as it is, so a panel that ended the search this way
  // would be caught twice: by the count and by a mode that is still 2 or -2.
  int EndSearch() override {
    ++endSearches;
    return 0;
  }
  void SetSearchMode(int m) override { SetMode(m); }
  // Fast wind and the search mode setter both come through here, so modes holds every change in
  // order and mode the latest one.
  int SetMode(int m) {
    modes.push_back(m);
    mode = m;
    return 0;
  }
  int mode = 0, endSearches = 0;
  std::vector<int> modes;
};

}  // namespace

// Fast wind released on the PC CD, the music files and the music library,
// from the source window's panel and the easy bar's: the source leaves its
// search and plays on, by its mouse button or by the view's key hints.
TEST(TransportPanel, FastWindReleasedOnAPcSourceEndsItsSearch) {
  TransportRig rig;
  ASSERT_TRUE(rig.ok);
  for (const bool easy : {false, true}) {
    for (const FunctionSlot source : {slot::kPcCd, slot::kAudioFile, slot::kMusicLibrary}) {
      SCOPED_TRACE((easy ? "easy bar, source " : "source window, source ") + std::to_string(SlotNumber(source)));
      FakePcSource deck;
      std::unique_ptr<PlayTransport> p =
          easy ? std::make_unique<CDiscTransportPanel>(&rig.bar.app, source, &rig.view, dispflag::kSourceWindow, &rig.view.backDc)
               : std::make_unique<PlayTransport>(&rig.bar.app, source, &rig.view,
                                                 dispflag::kSourceWindow | dispflag::kModeDevice, &rig.view.backDc);
      // The fake has to be in place before the current item, layout and buttons are set, so that
      // they work with its disc and play state.
      p->m_pDevice = &deck;
      p->SetCurrentItem(1);
      const auto rects = paneltest::PaneRects();
      PlayTransport* panel = rig.view.Adopt(std::move(p), [&](CFuncPanel& f) { f.Layout(rects, false); });
      panel->SetSelection(1, 2, 0);
      panel->UpdateButtons();
      rig.Press(PlayTransport::kFastForward, 300);
      // Exactly one start and one stop: 2 from FastForward at the press, 0 from SetSearchMode at
      // the release.
      EXPECT_EQ(deck.modes, (std::vector<int>{2, 0}));
      EXPECT_EQ(deck.mode, 0) << "still winding";
      const int category = GetSourceFunctionCode(source);
      rig.bar.doc->Broadcast(CUpdateHint(category, PlayTransport::kHintStartSearch, 37));
      rig.bar.doc->Broadcast(CUpdateHint(category, PlayTransport::kHintEndSearch, 37));
      rig.bar.Settle();
      // The list is not cleared in between, so the key hints add -2 and 0 to the two entries from
      // the mouse press.
      EXPECT_EQ(deck.modes, (std::vector<int>{2, 0, -2, 0}));
      EXPECT_EQ(deck.endSearches, 0);
      EXPECT_EQ(panel->GetSearchDirection(), 0);
      // The deck is a local of this loop and dies at the end of the pass, while the view lives on.
      // The panel points at the deck and so has to go first.
      rig.view.panel.reset();
    }
  }
}
