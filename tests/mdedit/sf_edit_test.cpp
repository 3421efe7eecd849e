// The S.F Edit dialogs against the simulated stereo: the progress dialog
// following the deck's work to its end, its error, and a silent deck.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mdedit/edit_progress_dlg.h"
#include "skin/level_ctrl.h"
#include "mdedit/level_meter.h"
#include "mdedit/level_shift_dlg.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/resources.h"
#include "tests/mdedit/mdedit_rig.h"

using plat::IDCANCEL;
using plat::IDOK;

namespace mdedittest {
namespace {

constexpr char kTwoTracks[] =
    "model HXR-K704VT\nunits main cd md-a tuner timer\ninfo main 15 05 00 00 00 00 08 00 00 00\n"
    "version md-a 1.10\nfunction cd\n"
    "md-a\n  title Plain\n  track 3:20 sp One\n  track 4:05 sp Two\n";

plat::LPARAM Percent(int value) { return static_cast<plat::LPARAM>(value) << 16; }

using ProgressDialog = EditRig;

// A level shift of +2 dB on track 1 sent and applied: the deck works by
// itself, 10 percent a second, and the dialog follows to the end.
TEST_F(ProgressDialog, FollowsTheDeckToTheEnd) {
  Connect(kTwoTracks);
  PlayTrack(1);
  SfEditRecord request{0, 1, 0, 0, 0, 0xFFFF, 0xFF, 0xFF, 2};
  ASSERT_EQ(md->StartSfEdit(&request, 1), 0);
  request = SfEditRecord{0, 1, 0, 0, 0, 0xFFFF, 0xFF, 0xFF, 2};
  ASSERT_EQ(md->Edits().ContinueSfEdit(request), 0);
  // The closing packet is sent without waiting for an answer: the deck's
  // clock moves only once the deck has taken it and works by itself.
  ASSERT_TRUE(PumpUntil([&] { return Sim().sf_applying; }));
  // The watchdog on the test clock, which stands still: a busy machine's
  // slow second is not a silent deck.
  test::SetManualTimers(true);
  CEditProgressDlg dlg(&app(), &app(), &app(), nullptr);
  std::vector<int> seen;
  bool shot = false;
  Run<CEditProgressDlg>(dlg, [&](CEditProgressDlg& d) {
    ASSERT_TRUE(test::Flush());
    EXPECT_EQ(app().m_pModalDlg, &d);
    for (int s = 0; s < 15 && !d.IsEnded(); ++s) {
      const int before = d.GetPercent();
      c->stereo->Advance(1000);
      // The dialog takes the second's report before the next one.
      ASSERT_TRUE(PumpUntil([&] { return d.GetPercent() != before || d.IsEnded(); })) << "second " << s;
      if (seen.empty() || seen.back() != d.GetPercent()) seen.push_back(d.GetPercent());
      if (d.GetPercent() == 40 && !shot) shot = Shot(d, "edit_progress_dialog.png");
      // Enter and Escape do not end it.
      if (s == 1) {
        test::PressKey(plat::VK_ESCAPE, &d);
        test::PressKey(plat::VK_RETURN, &d);
        ASSERT_TRUE(test::Flush());
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(d.GetBar()->GetPos(), d.GetPercent());
      }
    }
  });
  test::SetManualTimers(false);
  EXPECT_TRUE(dlg.IsEnded());
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 100);
  EXPECT_TRUE(shot);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Sim().Tracks()[0].level_db, 2);
  EXPECT_EQ(app().m_pModalDlg, nullptr);
}

// The deck's error ends it after the communication message; values above
// 100 other than the two codes are ignored.
TEST_F(ProgressDialog, ErrorReportEndsItWithItsMessage) {
  Connect(kTwoTracks);
  CEditProgressDlg dlg(&app(), &app(), &app(), nullptr);
  Run<CEditProgressDlg>(dlg, [&](CEditProgressDlg& d) {
    ASSERT_TRUE(test::Flush());
    Send(d, appmsg::kDialogReport, CEditProgressDlg::kReportProgress, Percent(30));
    Send(d, appmsg::kDialogReport, CEditProgressDlg::kReportProgress, Percent(0x90));
    EXPECT_EQ(d.GetPercent(), 30);
    EXPECT_EQ(d.GetLowerText(), "Exceed 30 percent");
    Send(d, appmsg::kDialogReport, CEditProgressDlg::kReportProgress, Percent(0xFE));
  });
  EXPECT_EQ(boxes, std::vector<std::string>{plat::LoadString(61330)});
}

// The watchdog on the test clock: 10 s for the first new percentage, 20 s
// after each; a repeated percentage does not restart it. The deck's edit
// is cancelled.
TEST_F(ProgressDialog, SilentDeckIsGivenUpOnTheWatchdog) {
  struct Case {
    const char* name;
    std::vector<std::pair<unsigned, int>> reports;  // after ms, percent
    unsigned endsAfterMs;
  };
  const Case cases[] = {
      {"NothingAtAll", {}, 10000},
      {"OnePercentageThenSilence", {{4000, 10}}, 24000},
      {"RepeatedPercentageIsAStall", {{4000, 10}, {10000, 10}, {15000, 10}}, 24000},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    Connect(kTwoTracks);
    boxes.clear();
    test::SetManualTimers(true);
    CEditProgressDlg dlg(&app(), &app(), &app(), nullptr);
    unsigned endedAt = 0;
    Run<CEditProgressDlg>(dlg, [&](CEditProgressDlg& d) {
      ASSERT_TRUE(test::Flush());
      unsigned now = 0;
      std::size_t next = 0;
      while (!d.IsEnded() && now < 40000) {
        if (next < cs.reports.size() && cs.reports[next].first == now)
          Send(d, appmsg::kDialogReport, CEditProgressDlg::kReportProgress, Percent(cs.reports[next++].second));
        test::AdvanceTimers(1000);
        now += 1000;
        ASSERT_TRUE(test::Flush());
        if (d.IsEnded() && endedAt == 0) endedAt = now;
      }
    });
    test::SetManualTimers(false);
    EXPECT_EQ(endedAt, cs.endsAfterMs);
    EXPECT_EQ(boxes, std::vector<std::string>{plat::LoadString(61281)});
    c.reset();
  }
}

}  // namespace
}  // namespace mdedittest

namespace mdedittest {
namespace {

// ---------------------------------------------------------------------------
// The dB level controls (no window needed for the values).

TEST(LevelControls, StepWithinTheirLimitsAndReportOnlyRealSteps) {
  std::vector<int> told;
  CLevelCtrl level([&](int code) { told.push_back(code); });
  EXPECT_EQ(level.GetLevelIndex(), 6);
  for (int i = 0; i < 8; ++i) level.StepUp();
  EXPECT_EQ(level.GetLevelIndex(), 12);
  EXPECT_EQ(told.size(), 6u);
  EXPECT_EQ(told.back(), 12);
  level.SetLevelIndex(13);
  level.SetLevelIndex(-1);
  EXPECT_EQ(level.GetLevelIndex(), 12);
  level.SetLevelIndex(0);
  EXPECT_EQ(told.size(), 6u);
  level.StepDown();
  EXPECT_EQ(told.size(), 6u);
  level.StepUp();
  EXPECT_EQ(told.back(), -10);
  EXPECT_STREQ(CLevelCtrl::Text(2), " - 8dB");
  EXPECT_STREQ(CLevelCtrl::Text(6), "   0dB");
  EXPECT_EQ(static_cast<unsigned char>(CLevelCtrl::Code(0)), 0xF4);

  CLevelCtrl2 threshold;
  threshold.SetValue(4);
  threshold.SetValue(-74);
  EXPECT_EQ(threshold.GetValue(), 0);
  threshold.StepUp();
  EXPECT_EQ(threshold.GetValue(), 0);
  threshold.SetValue(-71);
  threshold.StepDown();
  EXPECT_EQ(threshold.GetValue(), -73);
  threshold.StepDown();
  EXPECT_EQ(threshold.GetValue(), -73);
  EXPECT_EQ(CLevelCtrl2::Text(0), " 0dB");
  EXPECT_EQ(CLevelCtrl2::Text(-8), "-8dB");
  EXPECT_EQ(CLevelCtrl2::Text(-72), "-72dB");
}

TEST(LevelMeter, BarIndexFollowsTheThresholds) {
  const std::pair<int, int> cases[] = {{-128, 0}, {-127, 1}, {-50, 1}, {-49, 2}, {-12, 7}, {-1, 13}, {0, 14}, {1, 15}, {127, 15}};
  for (const auto& [db, index] : cases) EXPECT_EQ(CLevelMeter::BarIndex(db), index) << db;
}

// ---------------------------------------------------------------------------
// Level shift

using LevelShift = EditRig;

TEST_F(LevelShift, StepsGoToTheDeckAndOkAppliesTheShift) {
  Connect(kTwoTracks);
  PlayTrack(2);
  CLevelShiftDlg dlg(&app(), editcode::kMdA, nullptr);
  const int code = Run<CLevelShiftDlg>(dlg, [&](CLevelShiftDlg& d) {
    ASSERT_TRUE(test::Flush());
    EXPECT_EQ(d.GetRequest().f1, 2);
    const std::size_t opened = Sim().sf_steps.size();
    // Up three steps, down one: +4 dB; a step past +12 sends nothing.
    for (int i = 0; i < 3; ++i) d.GetLevelCtrl()->StepUp();
    d.GetLevelCtrl()->StepDown();
    ASSERT_TRUE(test::Flush());
    const sim::MdDeck::State st = Sim();
    ASSERT_EQ(st.sf_steps.size(), opened + 4);
    EXPECT_EQ(st.sf_steps.back()[10], 4);
    EXPECT_EQ(st.sf_steps.back()[6], 0xFF);
    EXPECT_EQ(st.sf_steps.back()[7], 0xFF);
    // The meter scrolls with the deck's level reports.
    for (int i = 0; i < 6; ++i) {
      c->stereo->Advance(200);
      for (int k = 0; k < 30; ++k) plat::PumpOneMessage();
    }
    EXPECT_GT(d.GetMeter().GetLeftFill(), 7);
    EXPECT_TRUE(Shot(d, "level_shift_dialog.png"));
    // Enter acts on OK and Cancel only: on the level control it does
    // nothing; Tab to OK and Enter send the closing packet.
    ASSERT_EQ(d.GetCurrent(), 0);
    test::PressKey(plat::VK_RETURN, &d);
    ASSERT_TRUE(test::Flush());
    EXPECT_FALSE(d.IsEnded());
    EXPECT_EQ(Sim().sf_steps.size(), opened + 4);
    test::PressKey(plat::VK_TAB, &d);
    test::PressKey(plat::VK_RETURN, &d);
    ASSERT_TRUE(test::Flush());
    EXPECT_TRUE(d.IsEnded());
  });
  EXPECT_EQ(code, IDOK);
  EXPECT_EQ(Sim().sf_steps.back()[10], 4);
  // The deck applies the shift by itself.
  for (int i = 0; i < 12; ++i) c->stereo->Advance(1000);
  EXPECT_EQ(Sim().Tracks()[1].level_db, 4);
  EXPECT_FALSE(Sim().level_reports);
}

TEST_F(LevelShift, OkAtZeroDecibelsSendsNothingAndCancels) {
  Connect(kTwoTracks);
  PlayTrack(1);
  CLevelShiftDlg dlg(&app(), editcode::kMdA, nullptr);
  std::size_t opened = 0;
  const int code = Run<CLevelShiftDlg>(dlg, [&](CLevelShiftDlg& d) {
    ASSERT_TRUE(test::Flush());
    opened = Sim().sf_steps.size();
    d.GetLevelCtrl()->StepUp();
    d.GetLevelCtrl()->StepDown();
    Ok(d);
  });
  EXPECT_EQ(code, IDCANCEL);
  EXPECT_EQ(Sim().sf_steps.size(), opened + 2);
  for (int i = 0; i < 12; ++i) c->stereo->Advance(1000);
  EXPECT_EQ(Sim().Tracks()[0].level_db, 0);
  EXPECT_EQ(Sim().remote_mode, 0);
}

}  // namespace
}  // namespace mdedittest
