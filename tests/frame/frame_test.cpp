// The program's application object and main frame in one process, against
// the simulated stereo on COM1 (a pseudo-terminal), on a fast clock: the
// start-up, the docked frame, the report router, yielding to the tray and
// restarting, the single instance and the idle-time exit.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/app_watcher.h"
#include "tests/common/neighbour_parts.h"
#include "app/quenday_doc.h"
#include "link/comm_driver.h"
#include "link/device_command.h"
#include "units/source_type.h"
#include "mainbar/main_bar_view.h"
#include "platform/core/instance_lock.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/ui/app.h"
#include "platform/ui/dialog.h"
#include "platform/ui/resources.h"
#include "platform/ui/testing.h"
#include "platform/ui/tray.h"
#include "program/main_frame.h"
#include "program/splash_wnd.h"
#include "program/startup.h"
#include "res/res.h"
#include "sim/stereo.h"
#include "skin/skin_button.h"
#include "sourcewin/disc_win_base.h"
#include "sourcewin/sub_window_view.h"
#include "tests/app/app_test_util.h"
#include "tests/common/other_user.h"
#include "tests/frame/program_fixture.h"
#include "tests/common/window_kinds.h"

namespace {

using apptest::Answers;

constexpr const char* kInstanceLock = "Global\\Lorimesh_Running";

// A modal dialog stand-in: records the reports forwarded to it.
class ReportDialog : public plat::Dialog {
 public:
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM w, plat::LPARAM l) override {
    if (msg == appmsg::kDialogReport) reports->push_back("dialog " + std::to_string(w));
    return plat::Dialog::WindowProc(msg, w, l);
  }
  std::vector<std::string>* reports = nullptr;
};

using frametest::Program;

TEST_F(Program, StartsConnectedWithTheFrameDockedAtTheTopOfTheWorkArea) {
  CSplashWnd::EnableSplash(true);
  ASSERT_EQ(app.InitInstance(), 1);
  EXPECT_TRUE(answers.boxes.empty());
  EXPECT_EQ(app.m_strModel, "HXR-K704VT");
  EXPECT_EQ(app.m_nStarting, 0);
  EXPECT_EQ(app.m_nReady, 1);
  ASSERT_NE(app.m_pDoc, nullptr);
  EXPECT_NE(app.m_pDoc->GetMainUnit(), nullptr);
  EXPECT_NE(app.m_pDoc->GetCdChanger(), nullptr);
  EXPECT_NE(app.m_pDoc->GetMdA(), nullptr);
  EXPECT_NE(app.m_pDoc->GetTuner(), nullptr);
  EXPECT_EQ(CSplashWnd::Current(), nullptr);  // shown while the frame was made, gone at the end
  ASSERT_NE(app.GetLink(), nullptr);
  EXPECT_EQ(app.GetLink()->GetEventMask(), 0x55B);
  EXPECT_EQ(app.GetLink()->GetEventMode(), 1);

  ASSERT_NE(Frame(), nullptr);
  EXPECT_TRUE(plat::IsWindowVisible(Hwnd()));
  const plat::RECT w = plat::GetWorkArea();
  plat::RECT r;
  plat::GetWindowRect(Hwnd(), &r);
  EXPECT_EQ(r, (plat::RECT{w.left, w.top, w.right, w.top + 30}));

  // Dragging moves the bar up and down only, inside the work area.
  struct Case {
    plat::RECT asked;
    plat::RECT got;
  } cases[] = {
      {{50, 100, 300, 130}, {w.left, 100, w.right, 130}},
      {{-20, -40, 200, -10}, {w.left, 0, w.right, 30}},
      {{10, w.bottom + 50, 90, w.bottom + 80}, {w.left, w.bottom - 30, w.right, w.bottom}},
  };
  for (const Case& c : cases) {
    plat::RECT rc = c.asked;
    plat::SendMessage(Hwnd(), plat::WM_MOVING, 0, reinterpret_cast<plat::LPARAM>(&rc));
    EXPECT_EQ(rc, c.got) << c.asked.left << "," << c.asked.top;
  }
  // Maximising is refused.
  plat::WindowPos pos{Hwnd(), nullptr, w.left, w.top, w.Width(), w.Height(), 0};
  plat::SendMessage(Hwnd(), plat::WM_WINDOWPOSCHANGING, 0, reinterpret_cast<plat::LPARAM>(&pos));
  EXPECT_EQ(pos.flags & (plat::SWP_NOMOVE | plat::SWP_NOSIZE), plat::SWP_NOMOVE | plat::SWP_NOSIZE);
  // A suspend query is denied while the program runs.
  EXPECT_EQ(plat::SendMessage(Hwnd(), plat::WM_POWERBROADCAST, 0, 0), CMainFrame::kQueryDeny);

  // A second instance is refused and changes nothing.
  CQuendayMain second;
  EXPECT_EQ(second.InitInstance(), 0);
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text, "Already running.");
  EXPECT_EQ(second.GetFrame(), nullptr);
  second.ExitInstance();
  EXPECT_TRUE(plat::InstanceLock::IsHeld(kInstanceLock));
}

// One program per machine, whoever started it: the lock of another user's
// program (its own folders in another home) stops a second start with
// "Already running.", and so does the lock's file when it exists but may
// not be opened (another user's file, left without access for this one).
TEST_F(Program, ASecondStartFindsTheLockOfAnotherUsersProgram) {
  const std::string machine = plat::MachineDir();
  ASSERT_TRUE(testuser::OpenToOthers(home.Path()));
  plat::InstanceLock theirs;
  {
    apptest::ScopedHome otherHome;
    ::setenv("TAVREL_MACHINE_DIR", machine.c_str(), 1);
    ASSERT_TRUE(theirs.Acquire(kInstanceLock));
  }
  EXPECT_EQ(app.InitInstance(), 0);
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text, "Already running.");
  EXPECT_EQ(app.GetFrame(), nullptr);
  app.ExitInstance();
  theirs.Release();

  ASSERT_TRUE(testuser::MakeUnreadable(plat::InstanceLock::LockFilePath(kInstanceLock)));
  CQuendayMain second;
  {
    testuser::ScopedOtherFileUser asAnotherUser;
    EXPECT_EQ(second.InitInstance(), 0);
  }
  ASSERT_EQ(answers.boxes.size(), 2u);
  EXPECT_EQ(answers.boxes[1].text, "Already running.");
  EXPECT_EQ(second.GetFrame(), nullptr);
  second.ExitInstance();
  ::unsetenv("TAVREL_MACHINE_DIR");
}

// A change of the desktop's settings (its work area among them) docks the
// bar to the area, shows it and lays out its parts at the new width; while
// the program lives in the tray the bar stays hidden.
TEST_F(Program, ASettingChangeDocksShowsAndLaysOutTheBar) {
  ASSERT_EQ(app.InitInstance(), 1);
  const plat::RECT area = plat::GetWorkArea();
  const plat::RECT narrower{area.left, area.top, area.right - 200, area.bottom};
  plat::test::SetWorkArea(narrower);
  plat::ShowWindow(Hwnd(), plat::SW_HIDE);
  plat::SendMessage(Hwnd(), plat::WM_SETTINGCHANGE, 0, 0);
  EXPECT_TRUE(plat::IsWindowVisible(Hwnd()));
  plat::RECT r;
  plat::GetWindowRect(Hwnd(), &r);
  EXPECT_EQ(r.left, narrower.left);
  EXPECT_EQ(r.right, narrower.right);
  CQuendayView* view = Frame()->GetView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetButton(CQuendayView::kElClose)->GetRect().right, narrower.Width() - 9);

  plat::SendMessage(Hwnd(), appmsg::kPcConnectionMode, 0, 0);
  ASSERT_TRUE(app.IsTrayIconInPlace());
  plat::SendMessage(Hwnd(), plat::WM_SETTINGCHANGE, 0, 0);
  EXPECT_FALSE(plat::IsWindowVisible(Hwnd()));
  plat::test::SetWorkArea(plat::RECT{});
}

// The bar's new height (the tool bar shown) is the height the normal bar
// comes back with from the easy bar.
TEST_F(Program, TheNormalBarsPlaceFollowsItsNewHeight) {
  ASSERT_EQ(app.InitInstance(), 1);
  plat::RECT r;
  plat::GetWindowRect(Hwnd(), &r);
  ASSERT_EQ(r.Height(), CMainFrame::kHeightPlain);
  app.m_nToolBar = 1;
  plat::SetWindowPos(Hwnd(), nullptr, r.left, r.top, r.Width(), CMainFrame::kHeightToolBar,
                     plat::SWP_NOZORDER | plat::SWP_NOACTIVATE);
  EXPECT_EQ(Frame()->m_rcNormal, (plat::RECT{r.left, r.top, r.right, r.top + CMainFrame::kHeightToolBar}));
}

TEST_F(Program, ADamagedSettingsFileIsToldInTheProgramOnce) {
  {
    std::ofstream out(plat::ProfilePath(), std::ios::app);
    out << "a line that is no setting\n";
  }
  plat::ProfileReload();
  ASSERT_EQ(app.InitInstance(), 1);
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_NE(answers.boxes[0].text.find("settings file"), std::string::npos);
  EXPECT_NE(answers.boxes[0].text.find("damaged"), std::string::npos);
  app.ExitInstance();
  // The next start finds the file repaired and says nothing.
  plat::ProfileReload();
  answers.boxes.clear();
  CQuendayMain again;
  testparts::SetNeighbours(again, &factory);
  ASSERT_EQ(again.InitInstance(), 1);
  EXPECT_TRUE(answers.boxes.empty());
  again.ExitInstance();
  plat::PumpPending();
}

TEST_F(Program, TheMinimisedBarHidesTheSourceWindowsAndShowsTheNotedOneAgain) {
  ASSERT_EQ(app.InitInstance(), 1);
  struct Case {
    const char* name;
    bool source, recording;
    int note;
  };
  const Case cases[] = {
      {"source window", true, false, 1},
      {"recording window", false, true, 2},
      {"both: the recording window comes back", true, true, 2},
      {"none", false, false, 0},
  };
  app.OpenDiscWindow(kindword::kSourceDevice);
  app.OpenDiscWindow(kindword::kDubbingDevice);
  auto* source = dynamic_cast<apptest::FakeDiscWin*>(app.GetSourceWindow());
  auto* recording = dynamic_cast<apptest::FakeDiscWin*>(app.GetRecordingWindow());
  ASSERT_NE(source, nullptr);
  ASSERT_NE(recording, nullptr);
  for (const Case& c : cases) {
    for (auto [w, shown] : {std::pair{source, c.source}, std::pair{recording, c.recording}}) {
      w->hidden = shown ? 0 : 1;
      plat::ShowWindow(w, shown ? plat::SW_SHOW : plat::SW_HIDE);
    }
    plat::ShowWindow(Hwnd(), plat::SW_MINIMIZE);
    EXPECT_EQ(Frame()->m_nShowAgain, c.note) << c.name;
    EXPECT_EQ(app.SubWindowToReopen(), c.note) << c.name;
    EXPECT_FALSE(plat::IsWindowVisible(source)) << c.name;
    EXPECT_FALSE(plat::IsWindowVisible(recording)) << c.name;
    EXPECT_EQ(source->hidden, 1) << c.name;
    EXPECT_EQ(recording->hidden, 1) << c.name;
    plat::ShowWindow(Hwnd(), plat::SW_RESTORE);
    EXPECT_EQ(Frame()->m_nShowAgain, 0) << c.name;
    EXPECT_EQ(app.SubWindowToReopen(), 0) << c.name;
    EXPECT_EQ(plat::IsWindowVisible(source), c.note == 1) << c.name;
    EXPECT_EQ(plat::IsWindowVisible(recording), c.note == 2) << c.name;
    EXPECT_EQ(source->hidden, c.note == 1 ? 0 : 1) << c.name;
  }
}

TEST_F(Program, ReportsReachTheDialogThenTheModelsInTheRoutingOrder) {
  ASSERT_EQ(app.InitInstance(), 1);
  std::vector<std::string> seen;
  Frame()->SetRouteObserver([&seen](const char* name, unsigned code, bool accepted) {
    char line[48];
    std::snprintf(line, sizeof line, "%04X %s%s", code, name, accepted ? "+" : "");
    seen.push_back(line);
  });
  ReportDialog dlg;
  dlg.reports = &seen;
  ASSERT_TRUE(dlg.Create(Frame()));
  app.m_pModalDlg = &dlg;

  // The receivers of this system, in the routing order (no PC CD model:
  // the unit has no PC CD capability); the recording job (idle: it takes
  // nothing) right after the main unit.
  const char* const kOrder[] = {"dialog", "main",    "recording-job", "cd",       "files",
                                "md-a",   "pcfunc",  "library",       "webradio", "tuner"};
  struct Case {
    unsigned code;
    plat::LPARAM param;
    const char* taker;
  } cases[] = {
      {0xC870, 0x00000000, "main"},  // function changed (to CD)
      {0xC8C7, 0x00000012, "main"},  // volume
      {0xB870, 0x00000000, "md-a"},  // MD status
  };
  for (const Case& c : cases) {
    seen.clear();
    plat::SendMessage(Hwnd(), appmsg::kDeviceReport, c.code, c.param);
    std::vector<std::string> want = {"dialog " + std::to_string(c.code)};
    for (const char* r : kOrder) {
      char line[48];
      std::snprintf(line, sizeof line, "%04X %s%s", c.code, r, std::string(r) == c.taker ? "+" : "");
      want.push_back(line);
    }
    EXPECT_EQ(seen, want) << std::hex << c.code;
  }
  app.m_pModalDlg = nullptr;
  dlg.DestroyWindow();

  // A stored timer report without a timer window is taken from the store.
  seen.clear();
  plat::SendMessage(Hwnd(), appmsg::kDeviceReport, 0xCAD0, 0);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), "CAD0 timer-store+");
  seen.clear();
  plat::SendMessage(Hwnd(), appmsg::kDeviceReport, 0xCAD2, 0);
  ASSERT_FALSE(seen.empty());
  EXPECT_NE(seen.back(), "CAD2 timer-store+");
  // With the timer window open it is offered every report, after the tuner.
  app.OpenTimerWindow();
  ASSERT_NE(app.GetTimerWindow(), nullptr);
  for (unsigned code : {0xC870u, 0xCAD0u}) {
    seen.clear();
    plat::SendMessage(Hwnd(), appmsg::kDeviceReport, code, 0);
    ASSERT_GE(seen.size(), 2u);
    char line[48];
    std::snprintf(line, sizeof line, "%04X timer-window", code);
    EXPECT_EQ(seen.back(), line);
    std::snprintf(line, sizeof line, "%04X tuner", code);
    EXPECT_EQ(seen[seen.size() - 2], line);
  }
}

TEST_F(Program, ThePcConnectionModeYieldsToTheTrayAndRestartTakesTheStereoBack) {
  ASSERT_EQ(app.InitInstance(), 1);
  // A shown source window is out of sight while the notice shows, and
  // closed after it.
  app.OpenDiscWindow(kindword::kSourceDevice);
  ASSERT_FALSE(factory.discWins.empty());
  plat::HWND source = factory.discWins.back()->GetSafeHwnd();
  plat::ShowWindow(source, plat::SW_SHOW);
  bool sourceShownAtNotice = true;
  answers.onBox = [&](const Answers::Box&) { sourceShownAtNotice = plat::IsWindowVisible(source); };
  // The views know the program is closing its windows as they go.
  bool closingSeen = false;
  factory.discWins.back()->onDestroy = [&] { closingSeen = app.IsClosingWindows(); };
  plat::SendMessage(Hwnd(), appmsg::kPcConnectionMode, 0, 0);
  answers.onBox = nullptr;
  EXPECT_FALSE(sourceShownAtNotice);
  EXPECT_EQ(app.GetSourceWindow(), nullptr);
  EXPECT_TRUE(closingSeen);
  EXPECT_FALSE(app.IsClosingWindows());
  EXPECT_TRUE(app.IsTrayIconInPlace());
  EXPECT_TRUE(plat::IsTrayIconShown(Hwnd(), 0));
  EXPECT_FALSE(plat::IsWindowVisible(Hwnd()));
  EXPECT_EQ(app.GetLink()->GetEventMask(), 0x010);
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text, "Now in Ostrevan mode.\nMake Tavrel resident in the taskbar.");
  // Once in the tray, a second notice does not yield again.
  plat::SendMessage(Hwnd(), appmsg::kOtherProgram, 0, 0);
  EXPECT_EQ(answers.boxes.size(), 1u);

  // "Restart" from the tray menu.
  Frame()->OnTrayCommand(CMainFrame::kCmdRestart);
  EXPECT_FALSE(app.IsTrayIconInPlace());
  EXPECT_FALSE(plat::IsTrayIconShown(Hwnd(), 0));
  EXPECT_TRUE(plat::IsWindowVisible(Hwnd()));
  EXPECT_EQ(app.GetLink()->GetEventMask(), 0x55B);
  EXPECT_EQ(app.GetLink()->GetEventMode(), 1);
  EXPECT_EQ(app.m_strModel, "HXR-K704VT");
  EXPECT_EQ(answers.boxes.size(), 1u);
}

TEST_F(Program, ADvdSystemFoundOnItsTunerIsPutBackOnItAtStartAndWhenTakenBack) {
  // Connecting reads the units on another function and says so in a popup;
  // once connected the stereo is back on its tuner and the popup is gone.
  std::string error;
  const auto profile = sim::Profile::Parse(
      "units main dvd md-a tuner timer\ninfo main 11 05 00 02 00 00 08 00 00 00\nfunction tuner\n", &error);
  ASSERT_TRUE(profile.has_value()) << error;
  UseStereo(*profile);
  const int tuner = WireCodeOfFunction(SlotNumber(slot::kTuner));

  ASSERT_EQ(app.InitInstance(), 1);
  stereo->Sync();
  EXPECT_EQ(stereo->Main().function, tuner);
  EXPECT_EQ(app.m_pInfoPopup, nullptr);

  plat::SendMessage(Hwnd(), appmsg::kPcConnectionMode, 0, 0);
  ASSERT_TRUE(app.IsTrayIconInPlace());
  Frame()->OnTrayCommand(CMainFrame::kCmdRestart);
  ASSERT_FALSE(app.IsTrayIconInPlace());
  stereo->Sync();
  EXPECT_EQ(stereo->Main().function, tuner);
  EXPECT_EQ(app.m_pInfoPopup, nullptr);
  EXPECT_EQ(app.GetLink()->GetEventMask(), 0x55B);
}

TEST_F(Program, AnotherDeviceProgramMakesItYieldAndRestartWaitsUntilItEnds) {
  // One watched program: its path, presence key and running lock.
  const std::string exe = home.Path() + "/other-program";
  { FILE* f = std::fopen(exe.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
  plat::RegSetString(plat::HKLM, "Software\\Other\\App", "Path", exe);
  plat::RegCreateKey(plat::HKLM, "Software\\Other\\Present");
  plat::WriteProfileString("K704VT\\Configuration", "QVXREG1", "Software\\Other\\App");
  plat::WriteProfileString("K704VT\\Configuration", "QVXVALUE1", "Path");
  plat::WriteProfileString("K704VT\\Configuration", "QVXNAME1", "Other Player");
  plat::WriteProfileString("K704VT\\Configuration", "QVXREGPD1", "Software\\Other\\Present");
  plat::WriteProfileString("K704VT\\Configuration", "QVXMutex11", "OtherPlayer_Running");
  ASSERT_EQ(app.InitInstance(), 1);
  ASSERT_NE(app.GetWatcher(), nullptr);
  EXPECT_TRUE(app.GetWatcher()->IsWatching());
  EXPECT_EQ(app.GetWatcher()->GetProgramName(0), "Other Player");

  plat::InstanceLock other;
  ASSERT_TRUE(other.Acquire("OtherPlayer_Running"));
  // The watcher looks every 500 ms of real time.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!app.IsTrayIconInPlace() && std::chrono::steady_clock::now() < end) plat::PumpOneMessage();
  ASSERT_TRUE(app.IsTrayIconInPlace());
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text,
            "Other Player is running. You cannot start simultaneously.\nMake Tavrel resident in the taskbar.");
  // Restart is refused while the other program runs.
  Frame()->RestartFromTray();
  EXPECT_TRUE(app.IsTrayIconInPlace());
  other.Release();
  Frame()->RestartFromTray();
  EXPECT_FALSE(app.IsTrayIconInPlace());
  EXPECT_TRUE(plat::IsWindowVisible(Hwnd()));
}

TEST_F(Program, TheExitRequestClosesAtTheIdleMomentAndSavesTheValues) {
  ASSERT_EQ(app.InitInstance(), 1);
  app.m_ptBar = plat::POINT{0, 40};
  plat::SendMessage(Hwnd(), appmsg::kExitRequest, 0, 0);
  EXPECT_EQ(app.m_nExitRequested, 1);
  EXPECT_NE(app.GetFrame(), nullptr);  // nothing closes before the idle moment
  app.OnIdle(0);
  EXPECT_EQ(app.GetFrame(), nullptr);
  EXPECT_EQ(app.GetMainWnd(), nullptr);
  EXPECT_TRUE(plat::IsQuitting());
  app.ExitInstance();
  EXPECT_EQ(app.GetLink(), nullptr);
  EXPECT_FALSE(plat::InstanceLock::IsHeld(kInstanceLock));
  EXPECT_EQ(plat::GetProfileString("K704VT\\MainBar", "Position", ""), "0,40");
  EXPECT_EQ(plat::GetProfileString("K704VT\\Configuration", "ModelName", ""), "HXR-K704VT");
  EXPECT_EQ(plat::GetProfileString("K704VT\\MainBar", "EasyWinPos", ""), "0,0,0,0");
  EXPECT_EQ(plat::GetProfileInt("K704VT\\MainBar", "EasyMode", -1), 0);
}

}  // namespace

namespace {

TEST_F(Program, TheStatusPopupStaysItsMinimumTimeAndRefusesASecondShow) {
  ASSERT_EQ(app.InitInstance(), 1);
  CMainFrame* f = Frame();
  EXPECT_EQ(f->ShowStatusPopupText(5, "Please wait.", 0, 0), 0);
  EXPECT_TRUE(f->IsStatusPopupShown());
  EXPECT_EQ(f->ShowStatusPopupText(5, "Again", 0, 0), -1);
  // A hide request within the minimum time keeps it until that is over.
  EXPECT_EQ(f->ShowStatusPopupText(0, {}, 0, 0), 0);
  EXPECT_TRUE(f->IsStatusPopupShown());
  EXPECT_EQ(f->GetPopupState(), 4);
  plat::SendMessage(Hwnd(), plat::WM_TIMER, CMainFrame::kTimerPopupMin, 0);
  EXPECT_FALSE(f->IsStatusPopupShown());
  EXPECT_EQ(f->GetPopupState(), 0);
  // A display time ends it by itself.
  EXPECT_EQ(f->ShowStatusPopup(5, 0, 300), 0);
  plat::SendMessage(Hwnd(), plat::WM_TIMER, CMainFrame::kTimerPopupShow, 0);
  EXPECT_FALSE(f->IsStatusPopupShown());
}

// The two looks of the popup: the plain notice, and the connecting notice
// that stands alone for the desktop under its own title.
TEST_F(Program, TheStatusPopupTakesTheLookOfItsStyle) {
  ASSERT_EQ(app.InitInstance(), 1);
  CMainFrame* f = Frame();
  struct Case {
    int style;
    int height;
    bool ownButton;
  };
  for (const Case& c : {Case{0, 103, false}, Case{1, 144, true}}) {
    SCOPED_TRACE(c.style);
    ASSERT_EQ(f->ShowStatusPopupText(5, "Connecting...", 0, c.style), 0);
    plat::Window* popup = f->GetStatusPopupWindow();
    ASSERT_NE(popup, nullptr);
    plat::RECT rc;
    plat::GetWindowRect(popup->GetSafeHwnd(), &rc);
    EXPECT_EQ(rc.Width(), 138);
    EXPECT_EQ(rc.Height(), c.height);
    EXPECT_EQ((plat::GetWindowExStyle(popup->GetSafeHwnd()) & plat::WS_EX_APPWINDOW) != 0, c.ownButton);
    EXPECT_EQ(plat::GetWindowStyle(popup->GetSafeHwnd()) & plat::WS_SYSMENU, 0u);
    if (c.ownButton) {
      EXPECT_EQ(plat::GetWindowText(popup->GetSafeHwnd()), "Connect Dialog");
    }
    plat::SendMessage(Hwnd(), plat::WM_TIMER, CMainFrame::kTimerPopupMin, 0);
    f->ShowStatusPopupText(0, {}, 0, 0);
    ASSERT_FALSE(f->IsStatusPopupShown());
  }
}

// The popup gives the keys back to the window the user worked in, but not
// from a box that opened over that window while the popup stood: the box's
// Return must not go to the window under it.
TEST_F(Program, TheStatusPopupLeavesTheKeysWithABoxThatOpenedMeanwhile) {
  ASSERT_EQ(app.InitInstance(), 1);
  CMainFrame* f = Frame();
  plat::Window window;
  ASSERT_TRUE(window.CreateEx(0, "window", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0, 200, 100, nullptr));
  plat::SetActiveWindow(window.GetSafeHwnd());
  f->ShowStatusPopupText(5, "Reading...", 0, 0);
  plat::SendMessage(Hwnd(), plat::WM_TIMER, CMainFrame::kTimerPopupMin, 0);
  f->ShowStatusPopupText(0, {}, 0, 0);
  EXPECT_EQ(plat::GetActiveWindow(), window.GetSafeHwnd()) << "given back";

  f->ShowStatusPopupText(5, "Reading...", 0, 0);
  f->ShowStatusPopupText(0, {}, 0, 0);  // goes at its minimum time
  plat::DialogTemplate t;
  t.cx = 120;
  t.cy = 60;
  t.style = plat::WS_POPUP;
  plat::Dialog box(t, window.GetSafeHwnd());
  plat::HWND boxHwnd = nullptr, activeAfter = nullptr;
  answers.onDialog = [&](plat::Dialog& d) {
    boxHwnd = d.GetSafeHwnd();
    plat::SendMessage(Hwnd(), plat::WM_TIMER, CMainFrame::kTimerPopupMin, 0);
    activeAfter = plat::GetActiveWindow();
    return plat::IDOK;
  };
  box.DoModal();
  EXPECT_FALSE(f->IsStatusPopupShown());
  ASSERT_NE(boxHwnd, nullptr);
  EXPECT_EQ(activeAfter, boxHwnd) << "the box keeps the keys";
  window.DestroyWindow();
}

}  // namespace

namespace {

TEST_F(Program, ExitWithPowerOffTurnsTheStereoOffAndEndsThroughTheExitRequest) {
  ASSERT_EQ(app.InitInstance(), 1);
  Frame()->OnTrayCommand(CMainFrame::kCmdExitPowerOff);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (app.m_nExitRequested == 0 && std::chrono::steady_clock::now() < end) plat::PumpOneMessage();
  ASSERT_EQ(app.m_nExitRequested, 1);
  EXPECT_TRUE(app.GetLink()->IsUnitOff());
  app.OnIdle(0);
  EXPECT_EQ(app.GetFrame(), nullptr);
  app.ExitInstance();
  EXPECT_EQ(plat::GetProfileString("K704VT\\Configuration", "ModelName", ""), "HXR-K704VT");
}

}  // namespace

namespace {

// The bar of a running program follows the stereo: a report lights the play
// lamp, a click on Stop stops the stereo and its report puts the lamp out.
// The waits are the program's own bounded pumps, which a quit left pending
// by an earlier program would cut short.
bool PumpUntil(const std::function<bool()>& pred) {
  return plat::PumpWaitUntil(pred, std::chrono::seconds(10));
}

void BarFollowsTheStereo(CQuendayApp& a, sim::Stereo& stereo) {
  auto* view = dynamic_cast<CQuendayView*>(a.m_pMainView);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(PumpUntil([view] { return !view->IsFirstPaintPending(); }));
  const auto lit = [view] { return (view->GetButton(CQuendayView::kElPlay)->GetState() & CSkinButton::kLit) != 0; };
  const auto pumpUntil = PumpUntil;
  stereo.FrontPanel(0x90, 0x00);
  ASSERT_TRUE(pumpUntil(lit)) << "the play report reached the bar";
  const plat::RECT stop = view->GetButton(CQuendayView::kElStop)->GetRect();
  plat::test::Click(view->GetSafeHwnd(), (stop.left + stop.right) / 2, (stop.top + stop.bottom) / 2);
  ASSERT_TRUE(pumpUntil([&] { return stereo.Cd().play_state == sim::Changer::kStop && !lit(); }))
      << "the click stopped the stereo and the bar followed";
}

TEST_F(Program, EasyIsSavedButWithoutAnEasyViewTheBarStaysLiveAcrossARestart) {
  ASSERT_EQ(app.InitInstance(), 1);
  auto* view = dynamic_cast<CQuendayView*>(app.m_pMainView);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(PumpUntil([view] { return !view->IsFirstPaintPending(); }));
  const plat::RECT easy = view->GetButton(CQuendayView::kElEasy)->GetRect();
  plat::test::Click(view->GetSafeHwnd(), (easy.left + easy.right) / 2, (easy.top + easy.bottom) / 2);
  plat::PumpPending();
  EXPECT_EQ(app.m_nEasyMode, 1);
  BarFollowsTheStereo(app, *stereo);
  app.ExitInstance();
  EXPECT_EQ(plat::GetProfileInt("K704VT\\MainBar", "EasyMode", -1), 1);
  // The end took back the quit its frame posted, though no main loop ran.
  EXPECT_FALSE(plat::IsQuitting());

  // The next start reads the choice and still has a live bar.
  auto again = std::make_unique<CQuendayMain>();
  testparts::SetNeighbours(*again, &factory);
  ASSERT_EQ(again->InitInstance(), 1);
  EXPECT_EQ(again->m_nEasyMode, 1);
  BarFollowsTheStereo(*again, *stereo);
  again->ExitInstance();
  EXPECT_EQ(plat::GetProfileInt("K704VT\\MainBar", "EasyMode", -1), 1);
}

}  // namespace

namespace {

// A program that has no source windows yet.
struct NoSourceWindows : apptest::FakeFactory {
  CDiscWinApi* NewDiscWindow(int) override { return nullptr; }
};

TEST_F(Program, IgnoredSilentStereoShowsTheTrayIconWithExitUntilASourceWindowExists) {
  watch.reset();
  stereo.reset();
  stereo = std::make_unique<sim::Stereo>(*sim::Profile::Find("silent"));
  ASSERT_FALSE(tavtest::PutOnCom1(*stereo, watch).empty());
  NoSourceWindows noWindows;
  testparts::SetNeighbours(app, &noWindows);
  answers.QueueBoxAnswers({plat::IDIGNORE, plat::IDOK});
  ASSERT_EQ(app.InitInstance(), 1);
  ASSERT_TRUE(app.IsNoConnectedMode());
  ASSERT_GE(answers.boxes.size(), 2u);
  EXPECT_EQ(answers.boxes[1].text,
            "The connection with the equipment could not be confirmed. \nStart Tavrel as a separate application.");
  EXPECT_EQ(app.GetSourceWindow(), nullptr);
  ASSERT_NE(Frame(), nullptr);
  EXPECT_FALSE(plat::IsWindowVisible(Hwnd()));
  // The tray icon is what the user sees; its menu has "Exit", which ends
  // the program.
  EXPECT_TRUE(plat::IsTrayIconShown(Hwnd(), 0));
  EXPECT_FALSE(plat::GetTrayIconTip(Hwnd(), 0).empty());
  std::vector<std::string> items;
  plat::test::SetMenuHook([&items](const plat::test::MenuTrack& t) {
    for (int i = 0; i < t.menu.GetMenuItemCount(); ++i) items.push_back(t.menu.GetMenuString(i, plat::MF_BYPOSITION));
    return plat::test::FindMenuCommand(t.menu, "Exit");
  });
  plat::SendMessage(Hwnd(), appmsg::kTrayNotify, 0, plat::WM_RBUTTONDOWN);
  plat::test::SetMenuHook(nullptr);
  EXPECT_EQ(items, std::vector<std::string>{"Exit"});
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (app.GetFrame() != nullptr && std::chrono::steady_clock::now() < end) {
    plat::PumpOneMessage(std::chrono::milliseconds(2));
    app.OnIdle(0);
  }
  EXPECT_EQ(app.GetFrame(), nullptr) << "Exit closed the program";
  testparts::SetNeighbours(app, &factory);
}

// Without equipment the main bar stands behind the hidden frame: Ctrl+Shift+B
// in the PC-audio window, the one window shown, switches the key sounds on.
TEST_F(Program, WithoutEquipmentCtrlShiftBInThePcAudioWindowSwitchesTheKeySoundsOn) {
  watch.reset();
  stereo.reset();
  stereo = std::make_unique<sim::Stereo>(*sim::Profile::Find("silent"));
  ASSERT_FALSE(tavtest::PutOnCom1(*stereo, watch).empty());
  RegisterSourceWindowParts(app.Parts());
  answers.QueueBoxAnswers({plat::IDIGNORE, plat::IDOK});
  ASSERT_EQ(app.InitInstance(), 1);
  ASSERT_TRUE(app.IsNoConnectedMode());
  EXPECT_FALSE(plat::IsWindowVisible(Hwnd()));
  auto* window = dynamic_cast<CDiscWinBase*>(app.GetSourceWindow());
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->GetView(), nullptr);
  ASSERT_EQ(app.m_nEffectPattern, 0);
  const plat::HWND v = window->GetView()->GetSafeHwnd();
  plat::test::KeyDown(plat::VK_CONTROL, v);
  plat::test::KeyDown(plat::VK_SHIFT, v);
  plat::test::KeyDown('B', v);
  plat::test::KeyUp('B', v);
  plat::test::KeyUp(plat::VK_SHIFT, v);
  plat::test::KeyUp(plat::VK_CONTROL, v);
  plat::test::Flush();
  EXPECT_EQ(app.m_nEffectPattern, 1);
  EXPECT_EQ(app.m_bEffectOn, 1);
  app.CloseAllFrames();
}

// The fixed pause before connecting draws the shared button sheet and its
// mask with the main bar's sheets: the start-up after the pause finds them
// drawn.
TEST(Startup, ThePauseBeforeConnectingDrawsTheSharedButtonSheet) {
  struct Main : CQuendayMain {
    using CQuendayMain::PrepareDuringPause;
  };
  std::set<int> drawn;
  plat::ResourceTables tables;
  tables.bitmap = [&](int id) {
    drawn.insert(id);
    return plat::Bitmap::Create(4, 4);
  };
  plat::InstallResources(tables);
  Main().PrepareDuringPause();
  res::Install();
  EXPECT_EQ(drawn.count(CSkinButton::kAtlasId), 1u);
  EXPECT_EQ(drawn.count(CSkinButton::kAtlasMaskId), 1u);
}

// Before the connection's first pause the splash shows with its picture
// only: the animation's strip and the dialogs' skin frame are drawn in the
// pause, and the animation's first tick finds its strip drawn.
TEST(Startup, TheSplashShowsFirstAndThePauseDrawsItsStripAndTheSkinFrame) {
  struct Main : CQuendayMain {
    using CQuendayMain::PrepareDuringPause;
  };
  std::vector<int> drawn;
  plat::ResourceTables tables;
  tables.bitmap = [&](int id) {
    drawn.push_back(id);
    return plat::Bitmap::Create(id == CSplashWnd::kAnimation ? 800 : 4, id == CSplashWnd::kAnimation ? 430 : 4);
  };
  plat::InstallResources(tables);
  plat::test::SetManualTimers(true);
  CSplashWnd::EnableSplash(true);
  CSplashWnd::ShowSplash(nullptr, nullptr);
  ASSERT_NE(CSplashWnd::Current(), nullptr);
  EXPECT_EQ(drawn, std::vector<int>{CSplashWnd::kBitmap});
  Main main;
  main.PrepareDuringPause();
  const std::set<int> prepared(drawn.begin(), drawn.end());
  EXPECT_EQ(prepared.count(CSplashWnd::kAnimation), 1u);
  for (int id : CQuendayApp::kFrameBitmaps) EXPECT_EQ(prepared.count(id), 1u) << "skin frame piece " << id;
  const std::size_t before = drawn.size();
  plat::test::AdvanceTimers(CSplashWnd::kAnimationMs);
  EXPECT_EQ(drawn.size(), before) << "the first tick draws its strip again";
  CSplashWnd::HideSplash(nullptr);
  plat::test::SetManualTimers(false);
  res::Install();
}

}  // namespace
