// The recording-level dialogs: the level scales and the slider's mapping,
// the MD dialog against the simulated deck (held buttons, reset, the
// deck's own level reports, Cancel), and the hard-disk dialog through the
// stand-in unit.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mdedit/level_adjust_dlg.h"
#include "mdedit/level_scale.h"
#include "app/part_registry.h"
#include "tests/mdedit/mdedit_rig.h"

using plat::IDCANCEL;
using plat::IDOK;

namespace mdedittest {
namespace {

using namespace reclevel;

std::string Profile(const std::string& model, const std::string& units = "") {
  return "model " + model + "\nunits main cd md-a tuner timer" + units +
         "\ninfo main 15 05 00 00 00 00 08 00 00 00\nversion md-a 1.10\nfunction cd\n"
         "md-a\n  title Plain\n  track 3:20 sp One\n" +
         (units.empty() ? "" : "hd\n  album 1 First\n  current 1\n");
}

TEST(LevelScale, TablesHoldTheirLevels) {
  struct Row {
    int (*table)(int);
    int entry, level;
  };
  const Row rows[] = {
      {TableA, 0, kMinusInfinity}, {TableA, 1, -602}, {TableA, 2, -542}, {TableA, 79, -223}, {TableA, 80, -221},
      {TableA, 301, 0},            {TableA, 429, 128}, {TableA, 430, 130}, {TableA, 480, 180},
      {TableB, 0, kMinusInfinity}, {TableB, 1, -705}, {TableB, 125, -47}, {TableB, 126, -45}, {TableB, 135, 0},
      {TableB, 159, 120},
  };
  for (const Row& r : rows) EXPECT_EQ(r.table(r.entry), r.level) << r.entry;
  // Both tables rise strictly.
  for (int i = 1; i < kTableASize; ++i) EXPECT_LT(TableA(i - 1), TableA(i)) << i;
  for (int i = 1; i < kTableBSize; ++i) EXPECT_LT(TableB(i - 1), TableB(i)) << i;
}

TEST(LevelScale, ModelAndInputChooseTheScale) {
  struct Case {
    const char* name;
    ScaleChoice choice;
    int entries, maximum, zero;
  };
  const Case cases[] = {
      {"UnlistedNamedModel", {false, "YDK-W3PTA", 1, 0, 120}, 481, 180, 301},
      {"Unlisted120OnLinkClass2", {false, "XYZ-1", 2, 0, 120}, 422, 120, 301},
      {"Unlisted120Otherwise", {false, "XYZ-1", 1, 0, 120}, 160, 120, 135},
      {"UnlistedOtherMaximum", {false, "XYZ-1", 1, 0, 150}, 481, 150, 301},
      {"UnlistedMaximumNotTold", {false, "XYZ-1", 1, 0, 0}, 481, 180, 301},
      {"ListedMScale", {true, "WPB-E71", 1, 0, 0}, 422, 120, 301},
      {"ListedDigitalInput", {true, "JXQ-H38", 1, 9, 0}, 160, 120, 135},
      {"ListedAnalogInput", {true, "JXQ-H38", 1, 3, 0}, 481, 180, 301},
      {"ListedLScale", {true, "HXR-BV618", 1, 8, 0}, 481, 180, 301},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    const Scale s = ChooseScale(cs.choice);
    EXPECT_EQ(s.entries, cs.entries);
    EXPECT_EQ(s.maximum, cs.maximum);
    EXPECT_EQ(s.zeroEntry, cs.zero);
  }
}

TEST(LevelScale, KnobMappingAndSteps) {
  // Scale L: 0 dB in the middle, +18.0 dB at the top, minus infinity at the
  // bottom; the last step below 0 dB lies right beside 0 dB.
  EXPECT_EQ(LevelToKnob(kScaleL, 0), 54);
  EXPECT_EQ(LevelToKnob(kScaleL, 180), 0);
  EXPECT_EQ(LevelToKnob(kScaleL, kMinusInfinity), 107);
  EXPECT_LE(LevelToKnob(kScaleL, -1) - LevelToKnob(kScaleL, 0), 1);
  EXPECT_EQ(KnobToLevel(kScaleL, 54), 0);
  EXPECT_EQ(KnobToLevel(kScaleL, 0), 180);
  EXPECT_EQ(KnobToLevel(kScaleL, 107), kMinusInfinity);
  // Every level of every scale lies on the track, lower levels lower down,
  // and the knob there reads back a level at most one pixel away.
  for (const Scale& s : {kScaleL, kScaleM, kScaleS}) {
    int previous = -1;
    for (int i = s.entries - 1; i >= 0; --i) {
      const int y = LevelToKnob(s, s.Level(i));
      ASSERT_GE(y, previous) << i;
      ASSERT_LE(y, 107) << i;
      previous = y;
      EXPECT_LE(std::abs(LevelToKnob(s, KnobToLevel(s, y)) - y), 1) << i;
    }
  }
  struct Step {
    const char* name;
    Scale s;
    int from;
    bool up;
    int to;
  };
  const Step steps[] = {
      {"UpFromZero", kScaleL, 0, true, 1},           {"UpAtTheMaximum", kScaleM, 120, true, 120},
      {"DownFromZero", kScaleS, 0, false, -5},        {"DownToMinusInfinity", kScaleS, -705, false, kMinusInfinity},
      {"DownAtMinusInfinity", kScaleL, kMinusInfinity, false, kMinusInfinity},
      {"UpOverTheGapAt129", kScaleL, 128, true, 130},
  };
  for (const Step& st : steps) EXPECT_EQ(NextLevel(st.s, st.from, st.up), st.to) << st.name;
  EXPECT_EQ(SnapLevel(kScaleL, 129), 128);
  EXPECT_EQ(SnapLevel(kScaleM, 150), 120);
  EXPECT_EQ(SnapLevel(kScaleS, -3), -5);
  EXPECT_EQ(LevelText(125), "12.5dB");
  EXPECT_EQ(LevelText(-35), "-3.5dB");
  EXPECT_EQ(LevelText(-5), "-0.5dB");
}

using LevelAdjust = EditRig;

plat::POINT Centre(const plat::RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The deck's level of its current input, as the simulator keeps it.
int DeckLevel(const EditRig& rig) {
  const sim::MdDeck::State st = rig.Sim();
  return static_cast<std::int16_t>(st.levels[st.input & 0x0F]);
}

void SetDeckLevel(CMdDeck* md, int level) {
  int v = level;
  ASSERT_EQ(md->SendLevelTable(&v), 0);
}

// Holds a button of the dialog on the test clock; the number of 200 ms
// ticks until the dialog stopped its repeat (at most `limit`).
int HoldButton(CLevelAdjustDlg& d, const plat::RECT& button, int limit) {
  test::SetManualTimers(true);
  const plat::POINT p = Centre(button);
  test::PostMouseDown(&d, p.x, p.y);
  EXPECT_TRUE(test::Flush());
  int ticks = 0;
  while (test::IsTimerSet(d.GetSafeHwnd(), CLevelAdjustDlg::kRepeatTimer) && ticks < limit) {
    EXPECT_EQ(test::TimerInterval(d.GetSafeHwnd(), CLevelAdjustDlg::kRepeatTimer), 200u);
    test::AdvanceTimers(200);
    ++ticks;
  }
  test::PostMouseUp(&d, p.x, p.y);
  EXPECT_TRUE(test::Flush());
  test::SetManualTimers(false);
  return ticks;
}

TEST_F(LevelAdjust, HoldingUpStepsToTheMaximumAndCancelRestoresTheOpeningLevel) {
  Connect(Profile("HXR-K704VT"));
  SetDeckLevel(md, 175);
  CLevelAdjustDlg dlg(&app(), nullptr);
  bool held = false;
  const int code = Run<CLevelAdjustDlg>(dlg, [&](CLevelAdjustDlg& d) {
    ASSERT_TRUE(test::Flush());
    EXPECT_EQ(d.GetScale().entries, 481);
    EXPECT_EQ(d.GetLevel(), 175);
    EXPECT_EQ(d.GetKnobOffset(), LevelToKnob(kScaleL, 175));
    EXPECT_EQ(Sim().level_reports, 17);
    // The meter runs on the deck's level reports.
    PlayTrack(1);
    ASSERT_TRUE(PumpUntil([&] {
      c->stereo->Advance(200);
      return d.GetMeter().GetLeftFill() > 0;
    }));
    // 175 -> 176 at the press, then one step a tick; the tick at +18.0 dB
    // stops the repeat.
    EXPECT_EQ(HoldButton(d, CLevelAdjustDlg::kUpRect, 20), 5);
    EXPECT_EQ(d.GetLevel(), 180);
    EXPECT_EQ(DeckLevel(*this), 180);
    EXPECT_EQ(d.GetKnobOffset(), 0);
    EXPECT_EQ(d.GetPressState(), CLevelAdjustDlg::kNone);
    EXPECT_TRUE(Shot(d, "rec_level_dialog.png"));
    held = true;
    plat::SendMessage(&d, plat::WM_COMMAND, plat::MAKEWPARAM(IDCANCEL, plat::BN_CLICKED), 0);
  });
  EXPECT_TRUE(held) << "the level dialog did not open";
  EXPECT_EQ(code, IDCANCEL);
  EXPECT_EQ(DeckLevel(*this), 175);
  EXPECT_EQ(Sim().level_reports, 0);
  EXPECT_EQ(app().m_pModalDlg, nullptr);
}

TEST_F(LevelAdjust, HoldingDownStopsAtMinusInfinity) {
  Connect(Profile("HXR-K704VT"));
  SetDeckLevel(md, -542);
  CLevelAdjustDlg dlg(&app(), nullptr);
  const int code = Run<CLevelAdjustDlg>(dlg, [&](CLevelAdjustDlg& d) {
    ASSERT_TRUE(test::Flush());
    // -54.2 -> -60.2 dB at the press, minus infinity at the first tick, the
    // repeat stops at the second.
    EXPECT_EQ(HoldButton(d, CLevelAdjustDlg::kDownRect, 20), 2);
    EXPECT_EQ(d.GetLevel(), kMinusInfinity);
    EXPECT_EQ(DeckLevel(*this), kMinusInfinity);
    EXPECT_EQ(d.GetKnobOffset(), 107);
    EXPECT_TRUE(Shot(d, "rec_level_dialog_minus_infinity.png"));
    Ok(d);
  });
  EXPECT_EQ(code, IDOK);
  EXPECT_EQ(DeckLevel(*this), kMinusInfinity);
}

// Reset at 0 dB sends nothing; a level set on the deck itself changes the
// figure, not the knob; keys step and reset.
TEST_F(LevelAdjust, ResetReportsAndKeys) {
  Connect(Profile("HXR-K704VT"));
  SetDeckLevel(md, 0);
  CLevelAdjustDlg dlg(&app(), nullptr);
  bool checked = false;
  const int code = Run<CLevelAdjustDlg>(dlg, [&](CLevelAdjustDlg& d) {
    ASSERT_TRUE(test::Flush());
    ASSERT_EQ(d.GetLevel(), 0);
    // Behind the dialog's back: a reset that sent would put the deck back to 0.
    SetDeckLevel(md, 35);
    const plat::POINT reset = Centre(CLevelAdjustDlg::kResetRect);
    test::MouseDown(&d, reset.x, reset.y);
    test::MouseUp(&d, reset.x, reset.y);
    EXPECT_EQ(DeckLevel(*this), 35);
    c->stereo->FrontPanel(0xB0, 0xCE, {0, 0, 50, 0, 0});
    ASSERT_TRUE(PumpUntil([&] { return d.GetLevel() == 50; }));
    EXPECT_EQ(d.GetKnobOffset(), 54);
    test::MouseDown(&d, reset.x, reset.y);
    test::MouseUp(&d, reset.x, reset.y);
    EXPECT_EQ(d.GetLevel(), 0);
    EXPECT_EQ(DeckLevel(*this), 0);
    // Space on the up item steps; Enter there does nothing.
    d.SetCurrent(0);
    test::PressKey(plat::VK_SPACE, d.GetSafeHwnd());
    test::PressKey(plat::VK_RETURN, d.GetSafeHwnd());
    ASSERT_TRUE(test::Flush());
    EXPECT_EQ(d.GetLevel(), 1);
    EXPECT_EQ(DeckLevel(*this), 1);
    EXPECT_FALSE(d.IsEnded());
    // Tab walks up, down, reset, OK and Cancel, and round again.
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
      test::PressKey(plat::VK_TAB, d.GetSafeHwnd());
      ASSERT_TRUE(test::Flush());
      seen.push_back(d.GetCurrent());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 0}));
    checked = true;
    d.EndDialog(IDOK);
  });
  EXPECT_TRUE(checked) << "the level dialog did not open";
  EXPECT_EQ(code, IDOK);
}

TEST_F(LevelAdjust, TheRegistryRunsTheDialogOfTheRecorder) {
  Connect(Profile("HXR-K704VT", " hd"));
  CPartRegistry parts;
  parts.SetHost(&app());
  RegisterMdEditParts(parts);
  std::vector<int> opened;
  test::SetDialogHook([&](plat::Dialog& d) {
    opened.push_back(dynamic_cast<CRecLevelAdjustDlg*>(&d) != nullptr ? CRecLevelAdjustDlg::kDialogId
                     : dynamic_cast<CLevelAdjustDlg*>(&d) != nullptr  ? CLevelAdjustDlg::kDialogId
                                                                       : -1);
    d.EndDialog(IDOK);
  });
  EXPECT_EQ(parts.RunDialog(DialogKind::kRecordingLevel, editcode::kMdA, nullptr, -1), IDOK);
  EXPECT_EQ(parts.RunDialog(DialogKind::kRecordingLevel, editcode::kHdUnit, nullptr, -1), IDOK);
  EXPECT_EQ(opened, (std::vector<int>{CLevelAdjustDlg::kDialogId, CRecLevelAdjustDlg::kDialogId}));
  test::SetDialogHook(nullptr);
}

// ---------------------------------------------------------------------------
// The hard-disk unit's dialog

TEST_F(LevelAdjust, HardDiskStepsWaitForTheUnitsConfirmation) {
  Connect(Profile("HXR-K704VT", " hd"));
  FakeHdUnit* unit = hd.made;
  ASSERT_NE(unit, nullptr);
  CRecLevelAdjustDlg dlg(&app(), nullptr);
  bool stepped = false;
  const int code = Run<CRecLevelAdjustDlg>(dlg, [&](CRecLevelAdjustDlg& d) {
    ASSERT_TRUE(test::Flush());
    EXPECT_EQ(unit->levelReports, 1);
    EXPECT_EQ(d.GetStepCount(), 32);
    EXPECT_EQ(d.GetStep(), 20);
    EXPECT_EQ(d.GetLevel(), 0);
    // Step and knob: 32 steps over the track from its bottom, halves down.
    const std::pair<int, int> knobs[] = {{0, 163}, {32, 56}, {16, 110}, {20, 96}};
    for (const auto& [step, top] : knobs) EXPECT_EQ(d.StepToKnob(step), top) << step;
    EXPECT_EQ(d.KnobToStep(110), 16);
    EXPECT_EQ(d.KnobToStep(158), 0);  // the knob's bottom on the track's bottom
    EXPECT_EQ(d.KnobToStep(156), 2);
    EXPECT_EQ(d.GetKnobRect().top, 96);
    // A drag sends the step under the knob; the knob stays until the unit
    // confirms, and a second move meanwhile sends nothing.
    const plat::RECT knob = d.GetKnobRect();
    test::MouseDown(&d, knob.left + 5, knob.top + 2);
    test::MouseMove(&d, knob.left + 5, 110);
    test::MouseMove(&d, knob.left + 5, 56);
    test::MouseUp(&d, knob.left + 5, 56);
    EXPECT_EQ(unit->sentSteps, std::vector<int>{16});
    EXPECT_EQ(d.GetKnobRect().top, 96);
    EXPECT_TRUE(d.IsSending());
    unit->ConfirmStep(&d);
    EXPECT_FALSE(d.IsSending());
    EXPECT_EQ(d.GetStep(), 16);
    EXPECT_EQ(d.GetKnobRect().top, 110);
    EXPECT_EQ(d.GetLevel(), -20);
    // The unit's level reports feed the meter.
    plat::SendMessage(&d, CHdUnitApi::kRecLevelReport, 0xFAFAFDFD, 0);
    EXPECT_GT(d.GetMeter().GetLeftFill(), 0);
    // Up stops below the step count; reset sends the reset step.
    unit->sentSteps.clear();
    unit->recStep = 30;
    unit->ConfirmStep(&d);
    d.StepUp();
    unit->ConfirmStep(&d);
    d.StepUp();
    d.ResetLevel();
    unit->ConfirmStep(&d);
    EXPECT_EQ(unit->sentSteps, (std::vector<int>{31, 20}));
    unit->sentSteps.clear();
    d.StepUp();
    unit->ConfirmStep(&d);
    EXPECT_TRUE(Shot(d, "rec_level_dialog_hd.png"));
    stepped = true;
    plat::SendMessage(&d, plat::WM_COMMAND, plat::MAKEWPARAM(IDCANCEL, plat::BN_CLICKED), 0);
  });
  ASSERT_TRUE(stepped) << "the hard disk's level dialog did not open";
  EXPECT_EQ(code, IDCANCEL);
  // Cancel puts back the step read at opening.
  ASSERT_FALSE(unit->sentSteps.empty());
  EXPECT_EQ(unit->sentSteps.back(), 20);
  EXPECT_EQ(unit->levelReports, 0);
}

}  // namespace
}  // namespace mdedittest
