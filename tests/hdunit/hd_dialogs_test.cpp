// The recording-option dialogs and the CD-information scope dialog,
// offscreen, with their screenshots.
#include <gtest/gtest.h>

#include <vector>

#include "hdunit/hd_dialogs.h"
#include "mdedit/level_adjust_dlg.h"
#include "tests/common/text_fit.h"
#include "tests/hdunit/hd_program_rig.h"
#include "units/md_deck.h"

namespace {

using hdtest::HdProgram;

std::string Out(const char* name) { return std::string(TAVREL_TEST_OUT_DIR) + "/" + name; }

// Both messages are sent, not posted, so the dialog has handled the press and the release by the
// time this returns. What the dialog posts in answer still waits for a Flush.
void Click(plat::Dialog& d, plat::POINT pt) {
  const plat::LPARAM at = plat::MAKELPARAM(pt.x, pt.y);
  plat::SendMessage(d.GetSafeHwnd(), plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, at);
  plat::SendMessage(d.GetSafeHwnd(), plat::WM_LBUTTONUP, 0, at);
}

// Takes the route of a button's click notification: the id in the low word, BN_CLICKED in the high
// word. The control's window is left 0, so the id alone picks the command.
void Command(plat::Dialog& d, int id) {
  plat::SendMessage(d.GetSafeHwnd(), plat::WM_COMMAND, plat::MAKEWPARAM(id, plat::BN_CLICKED), 0);
}

class RecOption : public HdProgram {
 protected:
  // Reads the simulated unit's own state, not the dialog's or the deck's, and syncs first so that
  // what the program has just sent is counted.
  int UnitLevel() {
    stereo->Sync();
    return stereo->Hd().level_word[0];
  }
  int UnitOptions() {
    stereo->Sync();
    return stereo->Hd().options;
  }
};

TEST_F(RecOption, LevelGoesOutAtEachStepAndBackOnCancelSwitchesOnlyOnOk) {
  tavtest::TextFitWatch fit;  // every text of the dialog whole
  // Seeded before the start, so that the first dialog opens on a known level: the 3 is what Cancel
  // must bring back.
  beforeStart = [](sim::System& s) {
    s.hd()->mutable_state().level_word[0] = 3;
    // The byte holds -6 as 0xFA. The display's "-6dB" below shows that it is read back as a signed
    // value, not as 250.
    s.hd()->mutable_state().level_word[1] = static_cast<std::uint8_t>(-6);
  };
  ASSERT_TRUE(Start("hard-disk"));
  std::vector<int> levels;
  answers.onDialog = [&](plat::Dialog& d) {
    // A cast to a reference throws std::bad_cast when another dialog opens, so the steps below
    // cannot run on the wrong one.
    auto& dlg = dynamic_cast<CRecOptionDlg&>(d);
    EXPECT_EQ(dlg.Display().GetLevel(), 3);
    EXPECT_EQ(dlg.Display().GetText(), "-6dB");
    // The unit is read after each step, not once at the end: from 3 this gives 4 and then 5. A
    // dialog that held the level back until OK would give 3 twice.
    for (int step = 0; step < 2; ++step) {
      dlg.Display().StepUp();
      plat::test::Flush();
      levels.push_back(UnitLevel());
    }
    // The unit's level report shows in the display.
    EXPECT_TRUE(AdvanceUntil([&] { return dlg.Display().GetDb() == -10; }, 100, 50));
    Click(dlg, {63 + 5, 58 + 5});  // Smart Space ON
    EXPECT_EQ(dlg.GetSmartSpace(), 1);
    plat::test::Snapshot(dlg.GetSafeHwnd(), Out("rec_option_dlg.png"));
    EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
    Command(dlg, plat::IDCANCEL);
    return plat::IDCANCEL;
  };
  CRecOptionDlg cancelled(&app, &app, app.GetFrame(), deck);
  cancelled.DoModal();
  EXPECT_EQ(levels, (std::vector<int>{4, 5}));
  EXPECT_EQ(UnitLevel(), 3) << "the level at opening is sent back";
  EXPECT_EQ(UnitOptions(), 0) << "no switch is written on Cancel";

  // Replaces the first handler before the second dialog runs. The unit stands at level 3 with no
  // options again, so what OK writes can be told from what was there.
  answers.onDialog = [&](plat::Dialog& d) {
    auto& dlg = dynamic_cast<CRecOptionDlg&>(d);
    Click(dlg, {63 + 5, 58 + 5});   // Smart Space ON
    Click(dlg, {63 + 5, 102 + 5});  // Track Mark Level Sync ON
    Command(dlg, plat::IDOK);
    return plat::IDOK;
  };
  CRecOptionDlg accepted(&app, &app, app.GetFrame(), deck);
  accepted.DoModal();
  // The two switches turned on are the values 1 and 2 of the option byte, 3 together. The level
  // was not stepped this time, so it stays 3.
  EXPECT_EQ(UnitOptions(), 3);
  EXPECT_EQ(UnitLevel(), 3);
}

TEST_F(HdProgram, FaderTimesStayWithinOneToFifteenSeconds) {
  tavtest::TextFitWatch fit;  // every text of the dialog whole
  ASSERT_TRUE(Start("k704vt", true, false));
  CMdDeck* md = doc->GetMdA();
  ASSERT_NE(md, nullptr);
  // The checks on the dialog sit in the handler, which would be skipped without a failure if no
  // dialog opened. The count is tested after DoModal for that reason.
  int shown = 0;
  answers.onDialog = [&](plat::Dialog& d) {
    ++shown;
    auto& dlg = dynamic_cast<CRecFaderDlg&>(d);
    const auto centre = [](plat::RECT r) { return plat::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
    // Times are in tenths of a second, so the whole range from 10 to 150 is 140 tenths. At a tenth
    // a click, 160 clicks run on against the stop.
    for (int i = 0; i < 160; ++i) Click(dlg, centre(CRecFaderDlg::ArrowRect(0)));
    EXPECT_EQ(dlg.GetFadeIn(), 10) << "the left arrow stops at 1.0 s";
    for (int i = 0; i < 160; ++i) Click(dlg, centre(CRecFaderDlg::ArrowRect(1)));
    EXPECT_EQ(dlg.GetFadeIn(), 150) << "the right arrow stops at 15.0 s";
    // The fade-out handle dragged fully left and fully right.
    struct Drag {
      int toX, tenths;
      const char* shown;
    };
    // The fade-out runs the other way from the fade-in: far left is the longest time, 150 tenths,
    // and far right the shortest, 10.
    for (const Drag& drag : {Drag{0, 150, "15.0s"}, Drag{400, 10, "1.0s"}}) {
      // Taken anew on each pass, because the first drag has moved the handle and the second must
      // press where it now stands.
      const plat::POINT from = centre(dlg.HandleRect(1));
      plat::SendMessage(dlg.GetSafeHwnd(), plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, plat::MAKELPARAM(from.x, from.y));
      plat::SendMessage(dlg.GetSafeHwnd(), plat::WM_MOUSEMOVE, plat::MK_LBUTTON, plat::MAKELPARAM(drag.toX, from.y));
      plat::SendMessage(dlg.GetSafeHwnd(), plat::WM_LBUTTONUP, 0, plat::MAKELPARAM(drag.toX, from.y));
      EXPECT_EQ(dlg.GetFadeOut(), drag.tenths);
      EXPECT_EQ(CRecFaderDlg::TimeText(dlg.GetFadeOut()), drag.shown);
    }
    plat::test::Snapshot(dlg.GetSafeHwnd(), Out("rec_fader_dlg.png"));
    EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
    Command(dlg, plat::IDCANCEL);
    return plat::IDCANCEL;
  };
  CRecFaderDlg dlg(&app, &app, app.GetFrame(), md);
  EXPECT_EQ(dlg.DoModal(), plat::IDCANCEL);
  EXPECT_EQ(shown, 1) << "the dialog showed and was driven";
}

// The manager window as the scope dialog sees it: what was posted to it.
class PostLog : public plat::Window {
 public:
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override {
    // Just the two mark messages are kept, so the window's other traffic cannot upset the exact
    // comparison in the test. Both still go on to the base class.
    if (msg == hddeck::kMarkTrack || msg == hddeck::kMarkSameCd)
      posted.push_back({static_cast<int>(msg), static_cast<int>(wParam), static_cast<int>(lParam)});
    return Window::WindowProc(msg, wParam, lParam);
  }
  // One entry a message, in order of arrival: the message, its wParam, its lParam.
  std::vector<std::vector<int>> posted;
};

TEST(HdCddbScope, EachSwitchOfTheChoicePostsItsMarksOnce) {
  tavtest::TextFitWatch fit;  // every text of the dialog whole
  apptest::Answers answers;
  PostLog manager;
  // An empty popup is enough, since the dialog needs no more than a window handle to post its
  // marks to.
  ASSERT_TRUE(manager.CreateEx(0, "HDManager", plat::WS_POPUP, 0, 0, 0, 0, nullptr));
  answers.onDialog = [&](plat::Dialog& d) {
    auto& dlg = dynamic_cast<CHdCddbDlg&>(d);
    Click(dlg, {200, 95});  // the same-CD choice
    Click(dlg, {200, 95});  // already checked: nothing
    // Lets the posted mark arrive before the choice is switched back.
    plat::test::Flush();
    plat::test::Snapshot(dlg.GetSafeHwnd(), Out("hd_cddb_dlg.png"));
    EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
    Click(dlg, {200, 65});  // back to this track
    plat::test::Flush();
    Command(dlg, plat::IDCANCEL);
    return plat::IDCANCEL;
  };
  CHdCddbDlg dlg(nullptr, 4, 7, manager.GetSafeHwnd());
  EXPECT_EQ(dlg.DoModal(), plat::IDCANCEL);
  // Three clicks give two entries, because the second click on the checked choice posts nothing.
  // The 4 and 7 given to the dialog come back as wParam and lParam.
  EXPECT_EQ(manager.posted,
            (std::vector<std::vector<int>>{{static_cast<int>(hddeck::kMarkSameCd), 4, 7},
                                           {static_cast<int>(hddeck::kMarkTrack), 4, 7}}));
  EXPECT_EQ(dlg.GetChoice(), 0);
  manager.DestroyWindow();
}

}  // namespace

namespace {

// The recording-level dialog on the unit: its range and step come from the
// unit, a step waits for the unit's confirmation, and Cancel puts back the
// step read at opening.
TEST_F(HdProgram, RecordingLevelDialogStepsTheUnitAndWaitsForItsConfirmation) {
  ASSERT_TRUE(Start("hard-disk"));
  // The unit's own step, read after a sync. The dialog's GetStep and the deck's GetRecLevelStep
  // are the program's view of it and are checked apart.
  const auto unitStep = [&] {
    stereo->Sync();
    return stereo->Hd().rec_step[0];
  };
  const auto reportsOn = [&] {
    stereo->Sync();
    return stereo->Hd().level_reports;
  };
  int steps = 0, maximum = 0, reset = 0;
  deck->GetRecLevelRange(true, &steps, &maximum, &reset);
  EXPECT_EQ((std::vector<int>{steps, maximum, reset}), (std::vector<int>{41, 55, 29}));
  answers.onDialog = [&](plat::Dialog& d) {
    auto& dlg = dynamic_cast<CRecLevelAdjustDlg&>(d);
    EXPECT_EQ((std::vector<int>{dlg.GetStepCount(), dlg.GetStep(), dlg.GetResetStep(), dlg.GetLevel()}),
              (std::vector<int>{85, 60, 60, 0}));
    EXPECT_EQ(reportsOn(), 18);
    dlg.StepUp();
    // From here until the unit confirms, further steps are ignored. That is why two calls of
    // StepUp end at 61 and not at 62.
    EXPECT_TRUE(dlg.IsSending());
    dlg.StepUp();  // dropped until the unit confirms
    EXPECT_TRUE(AdvanceUntil([&] { return !dlg.IsSending(); }, 100, 20));
    EXPECT_EQ(dlg.GetStep(), 61);
    // Level 0 belongs to step 60, the reset step, so one step up adds 5 to the level.
    EXPECT_EQ(dlg.GetLevel(), 5);
    EXPECT_EQ(dlg.GetKnobRect().top, dlg.StepToKnob(61));
    // Accepted now that the last step is confirmed, which takes the unit to 62 and gives Cancel
    // two steps to undo.
    dlg.StepUp();
    EXPECT_TRUE(AdvanceUntil([&] { return !dlg.IsSending(); }, 100, 20));
    EXPECT_EQ(unitStep(), 62);
    Command(dlg, plat::IDCANCEL);
    return plat::IDCANCEL;
  };
  CRecLevelAdjustDlg dlg(&app, app.GetFrame());
  EXPECT_EQ(dlg.DoModal(), plat::IDCANCEL);
  EXPECT_EQ(reportsOn(), 0) << "closing switches the level reports off";
  // Waits for the deck to hear of the restored step first; the next check then asks the unit
  // itself.
  EXPECT_TRUE(AdvanceUntil([&] { return deck->GetRecLevelStep() == 60; }, 100, 20));
  EXPECT_EQ(unitStep(), 60) << "Cancel sends the step read at opening";
}

}  // namespace

namespace {

// The recording panel's Set up button opens the target's set-up dialog
// through the registry: the fader of the MD deck, the unit's recording
// options; other source types open nothing.
TEST_F(HdProgram, RecordingSetUpOpensTheTargetsDialog) {
  ASSERT_TRUE(Start("hard-disk"));
  std::vector<std::string> opened;
  answers.onDialog = [&](plat::Dialog& d) {
    // A pointer cast gives null for another type, so each dialog is named by its class and an
    // unexpected one shows up as "other".
    opened.push_back(dynamic_cast<CRecFaderDlg*>(&d) != nullptr    ? "fader"
                     : dynamic_cast<CRecOptionDlg*>(&d) != nullptr ? "options"
                                                                   : "other");
    // Closes the dialog at once, so RunDialog returns IDCANCEL for a type that has a dialog and -1
    // for one that has none.
    Command(d, plat::IDCANCEL);
    return plat::IDCANCEL;
  };
  const struct {
    int sourceType;
    int result;
  } cases[] = {{1, plat::IDCANCEL}, {13, plat::IDCANCEL}, {3, -1}};
  for (const auto& c : cases)
    EXPECT_EQ(app.Parts().RunDialog(DialogKind::kRecSetup, c.sourceType, app.GetFrame(), -2), c.result) << c.sourceType;
  // Two entries for three cases: type 1 opened the fader, type 13 the options, and type 3 added
  // nothing.
  EXPECT_EQ(opened, (std::vector<std::string>{"fader", "options"}));
}

}  // namespace
