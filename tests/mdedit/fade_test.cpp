// The fade dialogs against the simulated stereo: the windows the deck is
// asked to try (0x90) and the closing packet (0x91).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "mdedit/fade_dlg.h"
#include "platform/core/clock.h"
#include "tests/mdedit/mdedit_rig.h"

using plat::IDOK;

namespace mdedittest {
namespace {

constexpr char kTracks[] =
    "model HXR-K704VT\nunits main cd md-a tuner timer\ninfo main 15 05 00 00 00 00 08 00 00 00\n"
    "version md-a 1.10\nfunction cd\n"
    "md-a\n  title Plain\n  track 3:20 sp One\n  track 70:00 sp Long\n";

std::uint16_t Cluster(const sim::Bytes& r, int at) { return static_cast<std::uint16_t>(r[at] << 8 | r[at + 1]); }

using FadeDialogs = EditRig;

TEST_F(FadeDialogs, TimesAndKnobPointsAreExact) {
  EXPECT_EQ(fade::TimeText(650400), "1'05.0");
  EXPECT_EQ(fade::TimeText(650500), "1'05.1");
  // 70 minutes x 214 pixels overflows 32 bits.
  EXPECT_EQ(fade::PointOfKnob(42000000, 214, 245), 36685000u);
  CRateBar out(1, 0);
  EXPECT_EQ(out.GetStartHandle(), 164);
  out.SetEndOffset(0);
  EXPECT_EQ(out.GetEndHandle(), 245);
  // The handles never come closer than 16 pixels.
  CRateBar in(0, 0);
  EXPECT_FALSE(in.MoveHandle(1, -5));
  in.MoveHandle(2, -200);
  EXPECT_EQ(in.GetEndHandle(), 16);
}

// The window the rate bar reports to: it keeps the steps.
class StepSink : public plat::Window {
 public:
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override {
    if (msg == editmsg::kPointStep && static_cast<std::intptr_t>(wParam) == -1) steps.push_back(lParam);
    return plat::Window::WindowProc(msg, wParam, lParam);
  }
  std::vector<plat::LPARAM> steps;
};

// A held arrow steps at once, then each time more than 800 ms have passed
// while the pointer is still on it; the start cannot step before 0.
TEST(RateBar, AHeldArrowRepeatsAfterMoreThan800Ms) {
  struct Action {
    unsigned advanceMs;
    bool pointerAway;  // the pointer leaves the arrow before the advance
  };
  struct Case {
    const char* name;
    int arrow;
    std::vector<Action> actions;
    std::size_t steps;
  };
  const Case cases[] = {
      {"RepeatsOnlyPast800", 1, {{800, false}, {1, false}, {400, false}, {401, false}}, 3},
      {"PointerOffTheArrowStops", 3, {{801, false}, {900, true}, {900, true}}, 2},
      {"StartEarlierAtZeroNeverSteps", 0, {{801, false}, {801, false}}, 0},
  };
  plat::FakeClock clock;
  plat::SetClock(&clock);
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    StepSink sink;
    ASSERT_TRUE(sink.CreateEx(0, "steps", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0, 300, 120, nullptr));
    CRateBar bar(0, 0);
    ASSERT_TRUE(bar.Create(&sink, 0, 0));
    const plat::RECT a = bar.ArrowRect(cs.arrow);
    test::PostMouseDown(&bar, a.left + 4, a.top + 4);
    int held = -2;
    test::PostCall([&] { held = bar.GetHeldArrow(); });
    for (const Action& act : cs.actions) {
      if (act.pointerAway) test::PostMouseMove(&bar, 200, 40);
      test::PostCall([&clock, ms = act.advanceMs] { clock.Advance(ms); });
    }
    if (cs.steps == 3) test::PostCall([&] { EXPECT_TRUE(EditRig::Shot(bar, "rate_bar_held.png")); });
    test::PostMouseUp(&bar, a.left + 4, a.top + 4);
    // The steps posted while the arrow was held queue behind the first flush.
    ASSERT_TRUE(test::Flush());
    ASSERT_TRUE(test::Flush());
    EXPECT_EQ(held, cs.arrow);
    EXPECT_EQ(bar.GetHeldArrow(), -1);
    EXPECT_EQ(sink.steps.size(), cs.steps);
    bar.DestroyWindow();
    sink.DestroyWindow();
  }
  plat::SetClock(nullptr);
}

// The time displays lie under the bar's window: the bar draws their focus
// frame, and the dialog moves it with the keyboard focus.
TEST_F(FadeDialogs, TheRateBarFramesTheFocusedTimeDisplay) {
  Connect(kTracks);
  PlayTrack(1);
  CFadeOutDlg dlg(&app(), editcode::kMdA, nullptr);
  bool checked = false;
  const int code = Run<CFadeOutDlg>(dlg, [&](CFadeOutDlg& d) {
    ASSERT_TRUE(test::Flush());
    // It opens with the focus on the start's time.
    EXPECT_EQ(d.GetCurrent(), 0);
    EXPECT_TRUE(d.GetRateBar()->HasFocusFrame());
    test::PressKey(plat::VK_TAB, d.GetSafeHwnd());
    ASSERT_TRUE(test::Flush());
    EXPECT_EQ(d.GetCurrent(), 1);
    EXPECT_TRUE(d.GetRateBar()->HasFocusFrame());
    d.ClickCurve(2);
    EXPECT_TRUE(Shot(d, "fade_out_dialog_focus.png"));
    test::PressKey(plat::VK_TAB, d.GetSafeHwnd());
    ASSERT_TRUE(test::Flush());
    EXPECT_FALSE(d.GetRateBar()->HasFocusFrame());
    checked = true;
    d.EndDialog(plat::IDCANCEL);
  });
  EXPECT_TRUE(checked) << "the fade-out dialog did not open";
  EXPECT_EQ(code, plat::IDCANCEL);
}

// The handles (16 x 16) hang above the time displays without covering
// them; each display carries its arrows 3 pixels inside its left end and 18
// inside its right end; the keyboard frames of the two times are the
// dialog's own rectangles, one for fade in and one for fade out.
TEST_F(FadeDialogs, TheTimeDisplaysStandClearOfTheHandles) {
  struct Case {
    const char* name;
    int direction;
    plat::RECT startFocus, endFocus;
  };
  const Case cases[] = {
      {"FadeIn", 0, {32, 177, 125, 196}, {190, 177, 283, 196}},
      {"FadeOut", 1, {32, 177, 121, 196}, {190, 177, 282, 196}},
  };
  Connect(kTracks);
  PlayTrack(1);
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    CRateBar bar(cs.direction, 0);
    const plat::RECT displays[2] = {bar.StartTimeRect(), bar.EndTimeRect()};
    for (int which : {1, 2}) {
      const plat::RECT h = bar.HandleRect(which);
      EXPECT_EQ(h.bottom - h.top, fade::kHandleWidth);
      for (const plat::RECT& d : displays) EXPECT_LE(h.bottom, d.top) << "a handle covers a time display";
    }
    for (int i = 0; i < 4; ++i) {
      const plat::RECT& d = displays[i / 2];
      const plat::RECT a = bar.ArrowRect(i);
      EXPECT_EQ(a.left, i % 2 == 0 ? d.left + 3 : d.right - 18) << "arrow " << i;
      EXPECT_EQ(a.top, d.top) << "arrow " << i;
    }
    std::unique_ptr<CFadeDlg> dlg;
    if (cs.direction == 0) dlg = std::make_unique<CFadeInDlg>(&app(), editcode::kMdA, nullptr);
    else dlg = std::make_unique<CFadeOutDlg>(&app(), editcode::kMdA, nullptr);
    plat::RECT focus[2] = {};
    bool opened = false;
    Run<CFadeDlg>(*dlg, [&](CFadeDlg& d) {
      ASSERT_TRUE(test::Flush());
      focus[0] = d.GetItem(0).rc;
      focus[1] = d.GetItem(1).rc;
      opened = true;
      d.EndDialog(plat::IDCANCEL);
    });
    ASSERT_TRUE(opened);
    EXPECT_EQ(focus[0], cs.startFocus);
    EXPECT_EQ(focus[1], cs.endFocus);
  }
}

TEST_F(FadeDialogs, TabVisitsEveryItemInTurn) {
  Connect(kTracks);
  PlayTrack(1);
  CFadeInDlg dlg(&app(), editcode::kMdA, nullptr);
  std::vector<int> seen;
  const int code = Run<CFadeInDlg>(dlg, [&](CFadeInDlg& d) {
    ASSERT_TRUE(test::Flush());
    seen = {d.GetCurrent()};
    for (int i = 0; i < 7; ++i) {
      test::PressKey(plat::VK_TAB, d.GetSafeHwnd());
      ASSERT_TRUE(test::Flush());
      seen.push_back(d.GetCurrent());
    }
    d.EndDialog(plat::IDCANCEL);
  });
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 0})) << "the fade-in dialog did not open";
  EXPECT_EQ(code, plat::IDCANCEL);
}

TEST_F(FadeDialogs, FadeInUntouchedLeavesTheWindowToTheDeck) {
  Connect(kTracks);
  PlayTrack(1);
  CFadeInDlg dlg(&app(), editcode::kMdA, nullptr);
  std::size_t opened = 0;
  const int code = Run<CFadeInDlg>(dlg, [&](CFadeInDlg& d) {
    ASSERT_TRUE(test::Flush());
    opened = Sim().sf_steps.size();
    EXPECT_EQ(d.GetEnd(), 50000u);
    EXPECT_TRUE(d.IsUnset());
    EXPECT_TRUE(Shot(d, "fade_in_dialog.png"));
    // Curve2 goes out at once; a second press sends nothing.
    d.ClickCurve(1);
    d.ClickCurve(1);
    ASSERT_TRUE(test::Flush());
    EXPECT_EQ(Sim().sf_steps.size(), opened + 1);
    EXPECT_EQ(Sim().sf_steps.back()[10], 0);
    Ok(d);
  });
  ASSERT_EQ(code, IDOK);
  const sim::Bytes closing = Sim().sf_steps.back();
  EXPECT_EQ(closing[0], 1);
  EXPECT_EQ(Cluster(closing, 6), 0xFFFE);
  EXPECT_EQ(closing[10], 0);
}

// A curve button shows pressed while it is held down; the curve is chosen,
// lit and sent when it is let go. Enter on a focused curve button chooses
// it; Space does not.
TEST_F(FadeDialogs, ACurveButtonShowsPressedWhileHeldAndChoosesOnRelease) {
  Connect(kTracks);
  PlayTrack(1);
  CFadeInDlg dlg(&app(), editcode::kMdA, nullptr);
  std::size_t opened = 0, sentWhileHeld = 0;
  int pressedWhileHeld = -1, curveWhileHeld = -1;
  plat::COLORREF faceWhileHeld = 0;
  const int code = Run<CFadeInDlg>(dlg, [&](CFadeInDlg& d) {
    ASSERT_TRUE(test::Flush());
    opened = Sim().sf_steps.size();
    const plat::RECT r = d.CurveRect(1);
    test::PostMouseDown(&d, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    test::PostCall([&] {
      pressedWhileHeld = d.GetPressedCurve();
      curveWhileHeld = d.GetCurve();
      faceWhileHeld = test::Grab(&d).GetPixel(r.left + 3, r.top + 3);
      sentWhileHeld = Sim().sf_steps.size();
    });
    test::PostMouseUp(&d, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ASSERT_TRUE(test::Flush());
    EXPECT_EQ(d.GetPressedCurve(), -1);
    EXPECT_EQ(d.GetCurve(), 1);
    ASSERT_TRUE(PumpUntil([&] { return Sim().sf_steps.size() == opened + 1; }));
    EXPECT_EQ(Sim().sf_steps.back()[10], 0);
    // From the keyboard: Space on a curve button does nothing, Enter
    // chooses it.
    d.SetCurrent(4);
    test::PressKey(plat::VK_SPACE, &d);
    ASSERT_TRUE(test::Flush());
    EXPECT_EQ(d.GetCurve(), 1);
    test::PressKey(plat::VK_RETURN, &d);
    ASSERT_TRUE(test::Flush());
    EXPECT_EQ(d.GetCurve(), 2);
    d.EndDialog(plat::IDCANCEL);
  });
  EXPECT_EQ(code, plat::IDCANCEL);
  EXPECT_EQ(pressedWhileHeld, 1);
  EXPECT_EQ(curveWhileHeld, 0);
  EXPECT_EQ(faceWhileHeld, plat::RGB(0xB8, 0xB8, 0xC4)) << "the held button's pressed face";
  EXPECT_EQ(sentWhileHeld, opened);
}

TEST_F(FadeDialogs, FadeInStepsAndAStartPointNearTheEndOfALongTrack) {
  Connect(kTracks);
  PlayTrack(2);
  CFadeInDlg dlg(&app(), editcode::kMdA, nullptr);
  const int code = Run<CFadeInDlg>(dlg, [&](CFadeInDlg& d) {
    ASSERT_TRUE(test::Flush());
    ASSERT_EQ(d.GetTrackLength(), 42000000u);
    d.OnPointChosen(214, 245);
    EXPECT_EQ(d.GetStart(), 36685000u);
    EXPECT_EQ(d.GetEnd(), 36735000u);
    // The end a step later; then an earlier start step is tried.
    Send(d, editmsg::kPointStep, static_cast<plat::WPARAM>(-1), static_cast<plat::LPARAM>(0xFFFF0001));
    EXPECT_EQ(d.GetEnd(), 36736000u);
    EXPECT_FALSE(d.IsUnset());
    const sim::Bytes tried = Sim().sf_steps.back();
    EXPECT_NE(Cluster(tried, 6), 0xFFFE);
    EXPECT_EQ(d.GetRateBar()->GetEndTime(), 36736000u);
    EXPECT_TRUE(Shot(d, "fade_in_dialog_moved.png"));
    Ok(d);
  });
  ASSERT_EQ(code, IDOK);
  const sim::Bytes closing = Sim().sf_steps.back();
  int cluster = 0, sector = 0, group = 0;
  CMdDeck::SplitAddress(36685000, &cluster, &sector, &group);
  EXPECT_EQ(Cluster(closing, 2), cluster);
  EXPECT_EQ(closing[4], sector);
  EXPECT_EQ(closing[5], group);
}

TEST_F(FadeDialogs, FadeOutKnobBackAtTheEndAsksTheDeckAgain) {
  Connect(kTracks);
  PlayTrack(2);
  CFadeOutDlg dlg(&app(), editcode::kMdA, nullptr);
  const int code = Run<CFadeOutDlg>(dlg, [&](CFadeOutDlg& d) {
    ASSERT_TRUE(test::Flush());
    EXPECT_TRUE(d.IsUnset());
    EXPECT_GT(d.GetEnd(), d.GetStart());
    d.OnPointChosen(122, 245);
    EXPECT_FALSE(d.IsUnset());
    EXPECT_TRUE(Shot(d, "fade_out_dialog.png"));
    d.OnPointChosen(245, 245);
    EXPECT_TRUE(d.IsUnset());
    const sim::Bytes asked = Sim().sf_steps.back();
    EXPECT_EQ(Cluster(asked, 2), 0xFFFE);
    EXPECT_EQ(Cluster(asked, 6), 0xFFFF);
    Ok(d);
  });
  ASSERT_EQ(code, IDOK);
  const sim::Bytes closing = Sim().sf_steps.back();
  EXPECT_EQ(closing[0], 2);
  EXPECT_EQ(Cluster(closing, 2), 0xFFFE);
  EXPECT_EQ(Cluster(closing, 6), 0xFFFF);
  EXPECT_EQ(closing[8], 0xFF);
}

}  // namespace
}  // namespace mdedittest
