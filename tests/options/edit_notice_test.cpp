// The warning before a disc name of a grouped MiniDisc is edited: the
// check box silences it until the program starts next time.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/edit_notice_dlg.h"
#include "platform/ui/controls.h"
#include "tests/common/text_fit.h"
#include "tests/options/options_test_util.h"
#include "units/md_deck.h"

using namespace opttest;

namespace {

// Runs the notice modally: sets the box as asked, then presses the button
// (IDOK, IDCANCEL or 0 for Esc). Gives the result and the box as it opened.
struct NoticeRun {
  // Both fields start at -1, which is neither a button's code nor a check state, so a hook that
  // never ran shows up as a failed comparison with 0 or 1.
  int result = -1;
  int shownChecked = -1;
};

NoticeRun RunNotice(CAppHost* host, int tick, int button) {
  NoticeRun run;
  CEditNoticeDlg dlg(host);
  // The hook has to be in place before DoModal, which does not return until the dialog has ended.
  // It holds references to this function's locals, so it is removed again before they go out of
  // scope.
  plat::test::SetDialogHook([&](plat::Dialog& d) {
    run.shownChecked = d.IsDlgButtonChecked(CEditNoticeDlg::kIdDontShow);
    // A click toggles the box, so it is sent only when the box opened in the other state. With
    // tick 1 and a box that opens ticked, nothing is clicked and the tick stays.
    if (tick != run.shownChecked) {
      plat::HWND box = d.GetDlgItem(CEditNoticeDlg::kIdDontShow);
      plat::test::PostMouseDown(box, 3, 3);
      plat::test::PostMouseUp(box, 3, 3);
    }
    if (button == 0) {
      plat::test::PostKeyDown(plat::VK_ESCAPE, &d);
      plat::test::PostKeyUp(plat::VK_ESCAPE, &d);
    } else {
      // The result codes IDOK and IDCANCEL double as the ids of the two buttons. This input is
      // posted after the box's, so the box has changed by the time the dialog closes.
      plat::HWND b = d.GetDlgItem(static_cast<plat::UINT>(button));
      plat::test::PostMouseDown(b, 5, 5);
      plat::test::PostMouseUp(b, 5, 5);
    }
  });
  run.result = dlg.DoModal();
  plat::test::SetDialogHook(nullptr);
  return run;
}

TEST(EditNotice, TickedBoxSilencesUntilTheNextStart) {
  Rig rig;
  ASSERT_TRUE(rig.ok);
  CMdDeck* md = rig.doc->GetMdA();
  ASSERT_NE(md, nullptr);
  EXPECT_EQ(md->IsEditNoticeOff(), 0);

  struct Step {
    int tick;
    int button;
    int result;
    int shownChecked;
    int flagAfter;
  };
  const Step steps[] = {
      {1, plat::IDCANCEL, plat::IDCANCEL, 0, 1},  // ticked and Cancel: edit given up, notice silenced
      {1, plat::IDOK, plat::IDOK, 1, 1},          // opens ticked
      {0, plat::IDOK, plat::IDOK, 1, 0},          // cleared and OK
      {0, 0, plat::IDCANCEL, 0, 0},               // opens clear; Esc cancels
      {1, 0, plat::IDCANCEL, 0, 1},               // Esc keeps the box too
  };
  // The steps share one rig and depend on their order: each one's shownChecked is the flagAfter of
  // the step before. The flag runs 1, 1, 0, 0, 1, so the box opens as 0, 1, 1, 0, 0.
  for (const Step& s : steps) {
    const NoticeRun run = RunNotice(&rig.app, s.tick, s.button);
    EXPECT_EQ(run.result, s.result);
    EXPECT_EQ(run.shownChecked, s.shownChecked);
    EXPECT_EQ(md->IsEditNoticeOff(), s.flagAfter);
  }
}

TEST(EditNotice, ShownAgainAfterARestart) {
  {
    // The inner scope destroys the first rig before the second is built, which stands for ending
    // and restarting the program.
    Rig rig;
    ASSERT_TRUE(rig.ok);
    RunNotice(&rig.app, 1, plat::IDOK);
    EXPECT_EQ(rig.doc->GetMdA()->IsEditNoticeOff(), 1);
  }
  Rig again;
  ASSERT_TRUE(again.ok);
  EXPECT_EQ(again.doc->GetMdA()->IsEditNoticeOff(), 0);
  EXPECT_EQ(RunNotice(&again.app, 0, plat::IDOK).shownChecked, 0);
}

TEST(EditNotice, OpensCentredOverTheEditedWindowAndWholeOnTheScreen) {
  Rig rig;
  ASSERT_TRUE(rig.ok);
  const plat::RECT workArea = plat::GetWorkArea();
  // A fixed work area makes the expected positions independent of the machine's screen. The real
  // one is put back at the end for the tests that follow.
  plat::test::SetWorkArea(plat::RECT{0, 0, 1280, 1000});
  // The source window, with the label's view inside it.
  plat::Window source;
  ASSERT_TRUE(source.CreateEx(0, "Sub Window", plat::WS_POPUP | plat::WS_VISIBLE, 600, 500, 500, 400, nullptr));
  plat::Window view;
  ASSERT_TRUE(view.CreateEx(0, "view", plat::WS_CHILD | plat::WS_VISIBLE, 0, 0, 500, 400, &source));
  struct Case {
    plat::RECT window;
  } cases[] = {{{600, 500, 1100, 900}}, {{1000, 850, 1500, 1250}}};
  for (const Case& c : cases) {
    plat::MoveWindow(&source, c.window.left, c.window.top, c.window.Width(), c.window.Height(), true);
    CEditNoticeDlg dlg(&rig.app, &view);
    plat::RECT at{};
    plat::HWND owner = nullptr;
    // Position and owner are read while the dialog is still open, then it is ended at once.
    plat::test::SetDialogHook([&](plat::Dialog& d) {
      plat::GetWindowRect(&d, &at);
      owner = plat::GetOwner(&d);
      d.EndDialog(plat::IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), plat::IDCANCEL);
    plat::test::SetDialogHook(nullptr);
    // The notice was given the child view, but its owner must be the top-level window around it.
    EXPECT_EQ(owner, static_cast<plat::HWND>(&source));
    const int cx = (c.window.left + c.window.right) / 2, cy = (c.window.top + c.window.bottom) / 2;
    if (c.window.right <= 1280 && c.window.bottom <= 1000) {
      // One pixel of slack covers the halves lost in integer division when a side is odd.
      EXPECT_LE(std::abs((at.left + at.right) / 2 - cx), 1);
      EXPECT_LE(std::abs((at.top + at.bottom) / 2 - cy), 1);
    } else {
      EXPECT_LE(at.right, 1280);
      EXPECT_LE(at.bottom, 1000);
      EXPECT_GE(at.left, 0);
    }
  }
  view.DestroyWindow();
  source.DestroyWindow();
  plat::test::SetWorkArea(workArea);
}

TEST(EditNotice, Screenshot) {
  Rig rig;
  ASSERT_TRUE(rig.ok);
  // The watch is set up before the dialog opens, and its findings are read only after the dialog
  // has closed.
  tavtest::TextFitWatch fit;
  CEditNoticeDlg dlg(&rig.app);
  plat::test::SetDialogHook([&](plat::Dialog& d) {
    plat::test::Snapshot(&d, OutPath("edit_notice.png"));
    EXPECT_EQ(plat::GetWindowText(&d), "Notes when editing disc names");
    d.EndDialog(plat::IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), plat::IDCANCEL);
  plat::test::SetDialogHook(nullptr);
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
}

}  // namespace
