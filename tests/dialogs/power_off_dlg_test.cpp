// The power-off dialog: its two forms, its three ways out by mouse and
// keyboard, the registration as the application's modal dialog, dragging
// by the body, and turning the simulated stereo off.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/power_off_dlg.h"
#include "tests/common/test_util.h"
#include "tests/common/text_fit.h"
#include "app/quenday_app.h"
#include "platform/ui/app.h"
#include "platform/ui/controls.h"
#include "platform/ui/resources.h"
#include "platform/ui/testing.h"
#include "skin/skin_context.h"
#include "tests/dialogs/dialogs_test_util.h"
#include "units/cd_deck.h"
#include "units/md_deck.h"

using plat::HWND;
namespace test = plat::test;

namespace {

constexpr plat::UINT kTurnOff = CPowerOffDlg::kTurnOffId;
constexpr plat::UINT kKeepOn = CPowerOffDlg::kKeepOnId;
constexpr plat::UINT kCancel = CPowerOffDlg::kCancelId;
constexpr plat::UINT kText = CPowerOffDlg::kTextId;

// Records the caption presses that drag the window.
class RecordedPowerOff : public CPowerOffDlg {
 public:
  using CPowerOffDlg::CPowerOffDlg;
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override {
    if (msg == plat::WM_NCLBUTTONDOWN) captionPresses.push_back(static_cast<int>(wParam));
    return CPowerOffDlg::WindowProc(msg, wParam, lParam);
  }
  std::vector<int> captionPresses;
};

// Runs the dialog; `drive` runs once it shows (it queues input or ends it).
// A dialog that never shows fails the test.
int RunDialog(CPowerOffDlg& dlg, const std::function<void(CPowerOffDlg&)>& drive) {
  bool shown = false;
  test::SetDialogHook([&](plat::Dialog&) {
    shown = true;
    drive(dlg);
  });
  const int code = dlg.DoModal();
  test::SetDialogHook(nullptr);
  EXPECT_TRUE(shown) << "the power-off dialog did not open";
  return code;
}

// A click in the middle of a control of the dialog, queued.
void PostClick(const CPowerOffDlg& dlg, plat::UINT id) {
  HWND ctl = dlg.GetDlgItem(id);
  plat::RECT rc;
  plat::GetClientRect(ctl, &rc);
  test::PostMouseDown(ctl, rc.Width() / 2, rc.Height() / 2);
  test::PostMouseUp(ctl, rc.Width() / 2, rc.Height() / 2);
}

plat::POINT PlaceOf(const CPowerOffDlg& dlg, plat::UINT id) {
  plat::RECT rc;
  plat::GetWindowRect(dlg.GetDlgItem(id), &rc);
  plat::POINT p{rc.left, rc.top};
  plat::ScreenToClient(const_cast<CPowerOffDlg*>(&dlg), &p);
  return p;
}

class PowerOffDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    app.LoadSkinBitmaps();
    ASSERT_TRUE(owner.CreateEx(0, "owner", plat::WS_POPUP, 0, 0, 200, 30, nullptr));
    plat::ShowWindow(&owner, plat::SW_SHOW);
  }
  void TearDown() override { owner.DestroyWindow(); }

  dlgtest::ScopedHome home;
  CQuendayApp app;
  plat::Window owner;
};

TEST_F(PowerOffDialog, PowerOffFormShowsThreeChoicesAndRegistersItself) {
  CPowerOffDlg dlg(&app, &owner, 1);
  const int code = RunDialog(dlg, [&](CPowerOffDlg& d) {
    EXPECT_EQ(app.m_pModalDlg, &d);
    EXPECT_EQ(d.GetDlgItemText(kText), "Exit by the following method");
    EXPECT_EQ(d.GetDlgItemText(kTurnOff), "Turn off power");
    EXPECT_EQ(d.GetDlgItemText(kKeepOn), "Do not turn off power");
    EXPECT_EQ(d.GetDlgItemText(kCancel), "Cancel");
    for (plat::UINT id : {kTurnOff, kKeepOn, kCancel}) {
      EXPECT_TRUE(plat::IsWindowVisible(d.GetDlgItem(id))) << id;
      EXPECT_TRUE(plat::IsWindowEnabled(d.GetDlgItem(id))) << id;
    }
    EXPECT_EQ(plat::GetFocus(), d.GetDlgItem(kTurnOff));
    // 209 x 52 dialog units, centred in the work area.
    plat::RECT rc;
    plat::GetClientRect(&d, &rc);
    const plat::RECT size = d.MapDialogRect(0, 0, 209, 52);
    EXPECT_EQ(rc.Width(), size.Width());
    EXPECT_EQ(rc.Height(), size.Height());
    // The active-window indicator at (15, 0) in the active look, over the
    // skinned face.
    const plat::Bitmap shot = test::Grab(&d);
    const plat::Bitmap& sheet = CSkinContext::GetSkinSheet(CSkinContext::kSheetFrames);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{3, 7}, std::pair{6, 14}})
      EXPECT_EQ(shot.GetPixel(15 + x, y), sheet.GetPixel(904 + x, 1 + y)) << x << "," << y;
    EXPECT_EQ(shot.GetPixel(rc.Width() / 2, 4 * rc.Height() / 5 + 8), kFrameFace);
    EXPECT_TRUE(test::Snapshot(&d, dlgtest::OutPath("power_off_dialog.png")));
    d.EndDialog(plat::IDCANCEL);
  });
  EXPECT_EQ(code, plat::IDCANCEL);
  EXPECT_EQ(app.m_pModalDlg, nullptr);
}

TEST_F(PowerOffDialog, QuitFormOffersEndAndCancelOnly) {
  CPowerOffDlg dlg(&app, &owner, 0);
  const int code = RunDialog(dlg, [&](CPowerOffDlg& d) {
    ASSERT_TRUE(test::Flush());  // the first paint
    EXPECT_EQ(d.GetDlgItemText(kText), "Do you want to quit?");
    EXPECT_FALSE(plat::IsWindowVisible(d.GetDlgItem(kTurnOff)));
    EXPECT_FALSE(plat::IsWindowEnabled(d.GetDlgItem(kTurnOff)));
    EXPECT_EQ(d.GetDlgItemText(kKeepOn), "End");
    // "End" stands where "Turn off power" was, with its own size.
    const plat::RECT was = d.MapDialogRect(4, 28, 60, 17);
    EXPECT_EQ(PlaceOf(d, kKeepOn).x, was.left);
    EXPECT_EQ(PlaceOf(d, kKeepOn).y, was.top);
    plat::RECT rc;
    plat::GetClientRect(d.GetDlgItem(kKeepOn), &rc);
    EXPECT_EQ(rc.Width(), d.MapDialogRect(0, 0, 72, 17).Width());
    EXPECT_EQ(plat::GetFocus(), d.GetDlgItem(kKeepOn));
    EXPECT_TRUE(test::Snapshot(&d, dlgtest::OutPath("power_off_quit_dialog.png")));
    test::PostKeyDown(plat::VK_RETURN);
    test::PostKeyUp(plat::VK_RETURN);
  });
  EXPECT_EQ(code, plat::IDOK);
}

// Both forms' texts stand free in their buttons and on the dialog: no
// label touches its button's edge or its focus frame.
TEST_F(PowerOffDialog, EveryTextOfBothFormsStandsFree) {
  tavtest::TextFitWatch fit;
  for (int powerOff : {1, 0}) {
    CPowerOffDlg dlg(&app, &owner, powerOff);
    RunDialog(dlg, [&](CPowerOffDlg& d) {
      ASSERT_TRUE(test::Flush());
      plat::InvalidateRect(&d, nullptr, true);
      for (plat::UINT id : {kTurnOff, kKeepOn, kCancel, kText}) plat::InvalidateRect(d.GetDlgItem(id), nullptr, true);
      ASSERT_TRUE(test::Flush());
      EXPECT_TRUE(test::Snapshot(&d, dlgtest::OutPath(powerOff != 0 ? "fit_power_off.png" : "fit_power_off_quit.png")));
      d.EndDialog(plat::IDCANCEL);
    });
  }
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
}

struct Way {
  const char* name;
  int powerOff;
  std::function<void(CPowerOffDlg&)> drive;
  int code;
};

void Keys(std::initializer_list<int> keys) {
  for (int vk : keys) {
    test::PostKeyDown(vk);
    test::PostKeyUp(vk);
  }
}

TEST_F(PowerOffDialog, EveryWayOutEndsWithItsCode) {
  const std::vector<Way> ways = {
      {"click do not turn off", 1, [](CPowerOffDlg& d) { PostClick(d, kKeepOn); }, plat::IDOK},
      {"click cancel", 1, [](CPowerOffDlg& d) { PostClick(d, kCancel); }, plat::IDCANCEL},
      {"click end", 0, [](CPowerOffDlg& d) { PostClick(d, kKeepOn); }, plat::IDOK},
      {"click cancel of the quit form", 0, [](CPowerOffDlg& d) { PostClick(d, kCancel); }, plat::IDCANCEL},
      {"escape", 1, [](CPowerOffDlg&) { Keys({plat::VK_ESCAPE}); }, plat::IDCANCEL},
      {"escape in the quit form", 0, [](CPowerOffDlg&) { Keys({plat::VK_ESCAPE}); }, plat::IDCANCEL},
      {"tab to do not turn off, enter", 1, [](CPowerOffDlg&) { Keys({plat::VK_TAB, plat::VK_RETURN}); }, plat::IDOK},
      {"tab twice to cancel, space", 1, [](CPowerOffDlg&) { Keys({plat::VK_TAB, plat::VK_TAB, plat::VK_SPACE}); },
       plat::IDCANCEL},
      {"shift tab to cancel, enter", 1,
       [](CPowerOffDlg&) {
         test::PostKeyDown(plat::VK_SHIFT);
         Keys({plat::VK_TAB});
         test::PostKeyUp(plat::VK_SHIFT);
         Keys({plat::VK_RETURN});
       },
       plat::IDCANCEL},
      {"tab from end to cancel, enter", 0, [](CPowerOffDlg&) { Keys({plat::VK_TAB, plat::VK_RETURN}); },
       plat::IDCANCEL},
      // Without a document there is nothing to turn off: the choice still ends.
      {"turn off power without equipment", 1, [](CPowerOffDlg&) { Keys({plat::VK_RETURN}); }, plat::IDOK},
  };
  for (const Way& w : ways) {
    CPowerOffDlg dlg(&app, &owner, w.powerOff);
    EXPECT_EQ(RunDialog(dlg, w.drive), w.code) << w.name;
    EXPECT_EQ(app.m_pModalDlg, nullptr) << w.name;
  }
}

TEST_F(PowerOffDialog, ExitRequestCancelsTheRegisteredDialog) {
  CPowerOffDlg dlg(&app, &owner, 1);
  // What the main frame does on its cancel message and the idle handler on
  // an exit request: end the registered dialog with IDCANCEL.
  const int code = RunDialog(dlg, [&](CPowerOffDlg&) {
    test::PostCall([&] {
      ASSERT_NE(app.m_pModalDlg, nullptr);
      app.m_pModalDlg->EndDialog(plat::IDCANCEL);
    });
  });
  EXPECT_EQ(code, plat::IDCANCEL);
  EXPECT_EQ(app.m_pModalDlg, nullptr);
}

TEST_F(PowerOffDialog, SharedDestroyStepClearsTheModalDialog) {
  CPowerOffDlg other(&app, &owner, 1);
  app.m_pModalDlg = &other;
  ClearModalDialogOnDestroy(&app);
  EXPECT_EQ(app.m_pModalDlg, nullptr);
}

TEST_F(PowerOffDialog, BodyPressDragsTheDialog) {
  RecordedPowerOff dlg(&app, &owner, 1);
  RunDialog(dlg, [&](CPowerOffDlg& d) {
    test::PostMouseDown(&d, 5, 10);
    test::PostMouseUp(&d, 5, 10);
    test::PostCall([&] { d.EndDialog(plat::IDCANCEL); });
  });
  EXPECT_EQ(dlg.captionPresses, (std::vector<int>{static_cast<int>(plat::HTCAPTION)}));
}

TEST_F(PowerOffDialog, ActivationFollowsTheIndicator) {
  CPowerOffDlg dlg(&app, &owner, 1);
  RunDialog(dlg, [&](CPowerOffDlg& d) {
    plat::SendMessage(&d, plat::WM_ACTIVATE, plat::WA_INACTIVE, 0);
    EXPECT_FALSE(d.GetNavigator().IsActive());
    plat::SendMessage(&d, plat::WM_ACTIVATE, 1, 0);
    EXPECT_TRUE(d.GetNavigator().IsActive());
    d.EndDialog(plat::IDCANCEL);
  });
}

// ------------------------------------------------------- with the stereo

// Reads the current disc into the database, as the changer does when a
// new disc comes (the read is the deck's own, not public).
struct DiscReader : CCdDeck {
  static int Read(CCdDeck& deck) {
    int (CCdDeck::*read)() = &DiscReader::ReadDiscIntoDb;
    return (deck.*read)();
  }
};

class PowerOffWithStereo : public ::testing::Test {
 protected:
  dlgtest::ScopedHome home;
};

TEST_F(PowerOffWithStereo, TurnOffPowerAbortsTheDecksAndTurnsTheStereoOff) {
  dlgtest::Connected c("k704vt");
  ASSERT_TRUE(c.ok);
  ASSERT_NE(c.doc->GetMdA(), nullptr);
  ASSERT_TRUE(c.stereo->Powered());
  CPowerOffDlg dlg(&c.app, &c.main, 1);
  std::string during;
  std::vector<bool> enabledDuring;
  const int code = RunDialog(dlg, [&](CPowerOffDlg& d) {
    PostClick(d, kTurnOff);
    // Handled while the power-off waits for the stereo: the dialog shows
    // what it does, and Esc cannot cancel it any more.
    test::PostCall([&] {
      during = d.GetDlgItemText(kText);
      for (plat::UINT id : {kTurnOff, kKeepOn, kCancel}) enabledDuring.push_back(plat::IsWindowEnabled(d.GetDlgItem(id)));
    });
    Keys({plat::VK_ESCAPE});
  });
  EXPECT_EQ(code, plat::IDOK);
  EXPECT_EQ(during, "Now doing power off procedure...");
  EXPECT_EQ(enabledDuring, (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(c.stereo->Powered());
  EXPECT_TRUE(c.doc->GetCdChanger()->IsAbortRequested());
  EXPECT_TRUE(c.doc->GetMdA()->IsAbortRequested());
  EXPECT_EQ(c.app.m_pModalDlg, nullptr);
}

// The K704VT with its CD changer and tuner but no MD deck.
constexpr const char* kWithoutMd = R"(
model HXR-K704VT
units main cd tuner timer
info main 05 05 00 00 00 00 08 00 00 00
function cd
cd 1
  title Salt Air Sketches
  track 4:12 Opening Light
  track 3:55 Grey Morning
tuner
  band fm
timer
  clock 2024-05-04 09:30
)";

TEST_F(PowerOffWithStereo, WithoutMdDeckThePowerStillGoesOff) {
  dlgtest::Connected c(kWithoutMd);
  ASSERT_TRUE(c.ok);
  ASSERT_EQ(c.doc->GetMdA(), nullptr);
  ASSERT_NE(c.doc->GetCdChanger(), nullptr);
  ASSERT_TRUE(c.stereo->Powered());
  CPowerOffDlg dlg(&c.app, &c.main, 1);
  EXPECT_EQ(RunDialog(dlg, [&](CPowerOffDlg& d) { PostClick(d, kTurnOff); }), plat::IDOK);
  // Nothing to wait for without an MD deck: the dialog ends once the request
  // is written, so the stereo may take the frame a moment later.
  EXPECT_TRUE(tavtest::WaitUntil([&] { return !c.stereo->Powered(); }));
  EXPECT_TRUE(c.doc->GetCdChanger()->IsAbortRequested());
}

TEST_F(PowerOffWithStereo, EscapeAndKeepingThePowerSendNothing) {
  dlgtest::Connected c("k704vt");
  ASSERT_TRUE(c.ok);
  for (auto drive : {std::function<void(CPowerOffDlg&)>([](CPowerOffDlg&) { Keys({plat::VK_ESCAPE}); }),
                     std::function<void(CPowerOffDlg&)>([](CPowerOffDlg& d) { PostClick(d, kKeepOn); })}) {
    ASSERT_TRUE(c.stereo->Sync());
    const size_t before = c.stereo->FramesHandled();
    CPowerOffDlg dlg(&c.app, &c.main, 1);
    RunDialog(dlg, drive);
    ASSERT_TRUE(c.stereo->Sync());
    EXPECT_EQ(c.stereo->FramesHandled(), before);
    EXPECT_TRUE(c.stereo->Powered());
    EXPECT_FALSE(c.doc->GetCdChanger()->IsAbortRequested());
  }
}

TEST_F(PowerOffWithStereo, BusyCdChangerLeavesOnlyEndingWithoutPowerOff) {
  dlgtest::Connected c("k704vt");
  ASSERT_TRUE(c.ok);
  CCdDeck* cd = c.doc->GetCdChanger();
  ASSERT_NE(cd, nullptr);
  bool opened = false;
  int code = 0;
  // The dialog opens while the changer reads its disc into the database
  // (the read waits for the stereo and pumps meanwhile).
  test::PostCall([&] {
    EXPECT_TRUE(cd->IsBusy());
    CPowerOffDlg dlg(&c.app, &c.main, 1);
    code = RunDialog(dlg, [&](CPowerOffDlg& d) {
      opened = true;
      EXPECT_FALSE(plat::IsWindowEnabled(d.GetDlgItem(kTurnOff)));
      EXPECT_TRUE(plat::IsWindowVisible(d.GetDlgItem(kTurnOff)));
      EXPECT_TRUE(plat::IsWindowEnabled(d.GetDlgItem(kKeepOn)));
      EXPECT_EQ(plat::GetFocus(), d.GetDlgItem(kKeepOn));
      Keys({plat::VK_RETURN});  // "Do not turn off power"
    });
  });
  DiscReader::Read(*cd);
  ASSERT_TRUE(test::Flush());
  EXPECT_TRUE(opened);
  EXPECT_EQ(code, plat::IDOK);
  EXPECT_FALSE(cd->IsBusy());
  EXPECT_TRUE(c.stereo->Powered());
}

}  // namespace
