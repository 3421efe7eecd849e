// The program's ways out and back, against the simulated stereo: the close
// command of the window manager (Alt+F4), the idle-time close of an exit
// request, the bar chosen at start ("EasyMode"), the changer's special play
// mode at start, and taking the stereo back from the tray after the discs
// or the MD's group function changed meanwhile, or with the equipment gone.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/api/frames.h"
#include "app/quenday_doc.h"
#include "link/comm_driver.h"
#include "link/program_messages.h"
#include "mainbar/main_bar_view.h"
#include "platform/core/profile.h"
#include "platform/ui/app.h"
#include "platform/ui/winmsg.h"
#include "program/main_frame.h"
#include "program/startup.h"
#include "sim/stereo.h"
#include "tests/app/app_test_util.h"
#include "tests/frame/program_fixture.h"
#include "units/cd_deck.h"
#include "units/md_deck.h"
#include "units/source_type.h"
#include "units/update_hint.h"
#include "tests/common/window_kinds.h"

namespace exitrestart {

using frametest::Program;

constexpr const char* kPowerOffQuestion = "Exit by the following method";

bool PumpUntil(const std::function<bool()>& done) { return plat::PumpWaitUntil(done, std::chrono::seconds(10)); }

CQuendayView* BarOf(CQuendayApp& app) { return dynamic_cast<CQuendayView*>(app.m_pMainView); }

// The close command, as the window manager sends it for Alt+F4.
void PressAltF4(plat::HWND frame) { plat::SendMessage(frame, plat::WM_SYSCOMMAND, plat::SC_CLOSE, 0); }

TEST_F(Program, TheCloseCommandWaitsForBusyWorkAndOtherwiseAsksThePowerOffQuestion) {
  ASSERT_EQ(app.InitInstance(), 1);
  CQuendayView* bar = BarOf(app);
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(PumpUntil([bar] { return !bar->IsFirstPaintPending(); }));

  // Busy work of each kind keeps the program: nothing is asked, nothing ends.
  struct Case {
    const char* what;
    std::function<void()> begin;
    std::function<void()> end;
  };
  apptest::FakeDiscWin* window = nullptr;
  auto open = [&](int kindWord) {
    app.OpenDiscWindow(kindWord);
    window = factory.discWins.back();
  };
  auto close = [&] {
    app.CloseAllFrames();
    window = nullptr;
  };
  const Case cases[] = {
      {"the bar switching the function",
       [&] { app.m_pDoc->Broadcast(CUpdateHint(hint::kCategoryAll, HintCode::kBusy, 1)); },
       [&] { app.m_pDoc->Broadcast(CUpdateHint(hint::kCategoryAll, HintCode::kBusy, 0)); }},
      {"the source window's view in an edit",
       [&] {
         open(kindword::kSourceDevice);
         window->busy = true;
       },
       close},
      {"the recording window's view, no source window",
       [&] {
         open(kindword::kDubbingDevice);
         window->busy = true;
       },
       close},
  };
  for (const Case& c : cases) {
    c.begin();
    PressAltF4(Hwnd());
    plat::PumpPending();
    EXPECT_TRUE(answers.dialogs.empty()) << c.what;
    EXPECT_EQ(app.m_nExitRequested, 0) << c.what;
    c.end();
  }
  // A busy recording window does not count while the source window stands.
  open(kindword::kSourceDevice);
  app.OpenDiscWindow(kindword::kDubbingDevice);
  factory.discWins.back()->busy = true;
  PressAltF4(Hwnd());
  ASSERT_EQ(answers.dialogs.size(), 1u);
  close();
  answers.dialogs.clear();

  // Nothing busy: the bar's Exit asks how to end. Cancel keeps the program.
  PressAltF4(Hwnd());
  ASSERT_EQ(answers.dialogs, std::vector<std::string>{kPowerOffQuestion});
  plat::PumpPending();
  EXPECT_EQ(app.m_nExitRequested, 0);
  // "Do not turn off power" ends it through the exit request, and a shown
  // recording window's MD leaves remote mode.
  open(kindword::kDubbingDevice);
  plat::ShowWindow(window->GetSafeHwnd(), plat::SW_SHOW);
  stereo->Do([](sim::System& s) { s.md(0)->mutable_state().remote_mode = 2; });
  answers.onDialog = [](plat::Dialog&) { return plat::IDOK; };
  PressAltF4(Hwnd());
  EXPECT_EQ(answers.dialogs.size(), 2u);
  ASSERT_TRUE(PumpUntil([this] { return app.m_nExitRequested == 1; }));
  stereo->Sync();
  EXPECT_EQ(stereo->Md(0).remote_mode, 0);
  EXPECT_TRUE(stereo->Powered());
}

TEST_F(Program, TheTrayExitEndsTheRecordingDecksRemoteModeWhileItsWindowShows) {
  ASSERT_EQ(app.InitInstance(), 1);
  app.OpenDiscWindow(kindword::kDubbingDevice);
  plat::ShowWindow(factory.discWins.back()->GetSafeHwnd(), plat::SW_SHOW);
  stereo->Do([](sim::System& s) { s.md(0)->mutable_state().remote_mode = 2; });
  Frame()->OnTrayCommand(CMainFrame::kCmdExitKeepOn);
  ASSERT_TRUE(PumpUntil([this] { return app.m_nExitRequested == 1; }));
  stereo->Sync();
  EXPECT_EQ(stereo->Md(0).remote_mode, 0);
  EXPECT_TRUE(stereo->Powered());
}

TEST_F(Program, AnExitRequestClosesOnlyFromTheMainLoopOnceNoTransactionWaits) {
  ASSERT_EQ(app.InitInstance(), 1);
  CCommDriver* link = app.GetLink();
  ASSERT_NE(link, nullptr);
  ASSERT_EQ(link->GetRoutingCounter(), 1);
  plat::SendMessage(Hwnd(), appmsg::kExitRequest, 0, 0);

  // A transaction waits for its reply (its counter is down): the idle moments
  // keep the program, and the request stays.
  link->SuspendRouting(0);
  app.OnIdle(0);
  app.OnIdle(1);
  EXPECT_NE(app.GetFrame(), nullptr);
  EXPECT_EQ(app.m_nExitRequested, 1);
  link->SuspendRouting(1);

  // Inside a modal loop (its caller still runs) the program does not close
  // either; the dialog registered as modal is cancelled.
  plat::Dialog dialog;
  ASSERT_TRUE(dialog.Create(Frame()));
  app.m_pModalDlg = &dialog;
  int idles = 0;
  plat::SetIdleHook([this, &idles](long count) {
    ++idles;
    return app.OnIdle(count);
  });
  plat::PostTask([] { plat::PostTask([] { plat::EndModalLoop(7); }); });
  EXPECT_EQ(plat::RunModalLoop(), 7);
  plat::SetIdleHook(nullptr);
  EXPECT_GT(idles, 0);
  EXPECT_NE(app.GetFrame(), nullptr);
  EXPECT_FALSE(dialog.IsWindow() && plat::IsWindowVisible(dialog.GetSafeHwnd()));
  app.m_pModalDlg = nullptr;

  // Back in the main loop with nothing waiting: the program closes.
  app.OnIdle(0);
  EXPECT_EQ(app.GetFrame(), nullptr);
}

// The easy main bar as the frame shows it: it records the yield's steps.
class FakeEasyView : public plat::Window, public plat::CView, public CEasyViewApi {
 public:
  explicit FakeEasyView(std::vector<std::string>* log) : m_log(log) { SetAutoDelete(true); }
  plat::Window* GetFrameWindow() override { return this; }
  bool CreateView(plat::Window* frame, unsigned childId) override {
    m_log->push_back("created");
    return CreateEx(0, "EasyView", plat::WS_CHILD | plat::WS_VISIBLE, 0, 0, 655, 255, frame, childId);
  }
  plat::CView* GetDocView() override { return this; }
  void LayoutParts(int, int) override {}
  void OnActivate(int) override {}
  void CloseStepPanel() override { m_log->push_back("close step panel"); }
  void OnUpdate(plat::CView*, std::intptr_t, const plat::CObject*) override {}
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM w, plat::LPARAM l) override {
    if (msg == appmsg::recording::kDeleteWizard) m_log->push_back("yield notice");
    return plat::Window::WindowProc(msg, w, l);
  }

 private:
  std::vector<std::string>* m_log;
};

TEST_F(Program, EasyModeOneStartsTheEasyBarAndAnyOtherValueTheNormalBarWithTheEasyViewMade) {
  struct Case {
    int stored;
    int viewMode;
    int easyMode;
  } cases[] = {{1, 2, 1}, {0, 1, 0}, {2, 1, 0}, {-1, 1, 0}};
  for (const Case& c : cases) {
    std::vector<std::string> log;
    auto program = std::make_unique<CQuendayMain>();
    testparts::SetNeighbours(*program, &factory);
    program->Parts().RegisterWindow(WindowKind::kEasyView, [&log](int) { return new FakeEasyView(&log); });
    plat::WriteProfileInt("K704VT\\mainBar", "EasyMode", c.stored);
    ASSERT_EQ(program->InitInstance(), 1) << c.stored;
    EXPECT_EQ(log, std::vector<std::string>{"created"}) << c.stored;
    EXPECT_EQ(program->GetFrame()->m_nViewMode, c.viewMode) << c.stored;
    EXPECT_EQ(program->m_nEasyMode, c.easyMode) << c.stored;

    // Giving the stereo up in easy mode ends the step-by-step recording.
    if (c.viewMode == 2) {
      log.clear();
      plat::SendMessage(program->GetFrame()->GetSafeHwnd(), appmsg::kPcConnectionMode, 0, 0);
      EXPECT_EQ(log, (std::vector<std::string>{"close step panel", "yield notice"}));
    }
    program->ExitInstance();
    program.reset();
    plat::PumpPending();
  }
}

TEST_F(Program, StartUpPutsAChangerLeftInASpecialPlayModeBackToPlainPlay) {
  stereo->Do([](sim::System& s) {
    auto& cd = s.cd()->mutable_state();
    cd.play_mode = 0x08;  // play mode 1 (bits 3-4) set
    cd.play_state = sim::Changer::kPlay;
    cd.track = 1;
  });
  ASSERT_EQ(app.InitInstance(), 1);
  stereo->Sync();
  EXPECT_EQ(stereo->Cd().play_mode & 0x18, 0);
  EXPECT_EQ(stereo->Cd().play_state, sim::Changer::kStop);
  EXPECT_EQ(app.m_pDoc->GetCdChanger()->GetPlayMode1(), 0);
}

// The discs the stereo holds after the user changed them while the program
// sat in the tray.
sim::ChangerDisc NewCd() {
  sim::ChangerDisc d;
  d.title = "Harbour Lights";
  for (int ms : {181000, 204000, 233000}) d.tracks.push_back(sim::CdTrack{ms, "Tide", "", "", ""});
  return d;
}
sim::MdDisc NewMd() {
  sim::MdDisc d;
  d.title = "Night Bus";
  for (int ms : {150000, 171000}) {
    sim::MdTrack t;
    t.ms = ms;
    t.title = "Stop";
    d.tracks.push_back(t);
  }
  return d;
}

std::string DiscTitle(CDiscDeck* deck, int disc) {
  std::string title;
  deck->GetDiscTitle(kTextFirst, &title, disc);
  return title;
}

TEST_F(Program, RestartReadsTheDiscsChangedWhileTheProgramSatInTheTray) {
  ASSERT_EQ(app.InitInstance(), 1);
  CQuendayView* bar = BarOf(app);
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(PumpUntil([bar] { return !bar->IsFirstPaintPending(); }));
  EXPECT_EQ(bar->GetDiscText(), "Salt Air Sketches");
  plat::SendMessage(Hwnd(), appmsg::kPcConnectionMode, 0, 0);
  ASSERT_TRUE(app.IsTrayIconInPlace());

  stereo->Do([](sim::System& s) {
    s.cd()->mutable_state().slots[0] = NewCd();
    sim::ChangerDisc third = NewCd();
    third.title = "Third Slot";
    third.tracks.pop_back();
    s.cd()->mutable_state().slots[2] = third;
    s.md(0)->mutable_state().disc = NewMd();
    s.cd()->mutable_state().play_mode = 0x10;
  });
  Frame()->OnTrayCommand(CMainFrame::kCmdRestart);
  ASSERT_FALSE(app.IsTrayIconInPlace());
  EXPECT_TRUE(plat::IsWindowVisible(Hwnd()));
  EXPECT_EQ(DiscTitle(app.m_pDoc->GetCdChanger(), 1), "Harbour Lights");
  // The slot that was empty holds a disc now (read when a window asks).
  EXPECT_NE(app.m_pDoc->GetCdChanger()->GetDiscState(3), 0);
  EXPECT_EQ(DiscTitle(app.m_pDoc->GetMdA(), 0), "Night Bus");
  EXPECT_EQ(app.m_pDoc->GetMdA()->GetTrackCount(0), 2);
  EXPECT_EQ(bar->GetDiscText(), "Harbour Lights");
  stereo->Sync();
  EXPECT_EQ(stereo->Cd().play_mode & 0x18, 0);
}

// The tuner's preset dialog writing an area's presets, as the frame sees it.
class BusyPresetDialog : public plat::Dialog, public CBusyDialogApi {
 public:
  BusyPresetDialog() : plat::Dialog(plat::DialogTemplate{}, nullptr) {}
  bool IsBusy() const override { return busy; }
  bool busy = true;
};

// While the tuner is current and its preset dialog writes presets, the
// program gives the stereo up only once the writing is done: the yield is
// asked again later. With another function current it yields at once.
TEST_F(Program, GivingUpTheStereoWaitsForTheTunersPresetDialogToFinishWriting) {
  ASSERT_EQ(app.InitInstance(), 1);
  BusyPresetDialog dlg;
  app.SetModalDialog(&dlg);
  app.SetCurrentFunction(slot::kTuner);
  plat::SendMessage(Hwnd(), appmsg::kPcConnectionMode, 0, 0);
  EXPECT_FALSE(app.IsTrayIconInPlace()) << "yielded while the dialog wrote presets";
  // Asked again while still busy: it waits again.
  plat::SendMessage(Hwnd(), plat::WM_TIMER, CMainFrame::kTimerYieldAgain, 0);
  plat::PumpPending();
  EXPECT_FALSE(app.IsTrayIconInPlace());
  dlg.busy = false;
  plat::SendMessage(Hwnd(), plat::WM_TIMER, CMainFrame::kTimerYieldAgain, 0);
  ASSERT_TRUE(PumpUntil([&] { return app.IsTrayIconInPlace(); }));
  app.SetModalDialog(nullptr);
  Frame()->OnTrayCommand(CMainFrame::kCmdRestart);
  ASSERT_FALSE(app.IsTrayIconInPlace());

  // Busy, but another function is current: the yield comes at once.
  dlg.busy = true;
  app.SetModalDialog(&dlg);
  app.SetCurrentFunction(slot::kCd);
  plat::SendMessage(Hwnd(), appmsg::kPcConnectionMode, 0, 0);
  EXPECT_TRUE(app.IsTrayIconInPlace());
  app.SetModalDialog(nullptr);
}

TEST_F(Program, RestartWithTheMdGroupFunctionSwitchedOnStaysInTheTray) {
  // An MD deck with the group function.
  sim::Profile profile = *sim::Profile::Find("k704vt");
  profile.md_info = {0x00, 0x01, 0x00, 0x00, 0x20, 0x01};
  UseStereo(profile);
  ASSERT_EQ(app.InitInstance(), 1);
  plat::SendMessage(Hwnd(), appmsg::kPcConnectionMode, 0, 0);
  ASSERT_TRUE(app.IsTrayIconInPlace());
  answers.boxes.clear();
  const int expected = stereo->Md(0).group_setting;
  stereo->Do([expected](sim::System& s) { s.md(0)->mutable_state().group_setting = expected == 0 ? 16 : 0; });

  Frame()->OnTrayCommand(CMainFrame::kCmdRestart);
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text,
            "The MD group function is ON. \nTurn off the MD group function in the equipment before starting Tavrel.");
  EXPECT_TRUE(app.IsTrayIconInPlace());
  EXPECT_FALSE(plat::IsWindowVisible(Hwnd()));
  EXPECT_EQ(app.GetLink()->GetEventMask(), 0x010);

  // Once the function is off again the restart takes the stereo back.
  stereo->Do([expected](sim::System& s) { s.md(0)->mutable_state().group_setting = static_cast<uint8_t>(expected); });
  Frame()->OnTrayCommand(CMainFrame::kCmdRestart);
  EXPECT_FALSE(app.IsTrayIconInPlace());
  EXPECT_TRUE(plat::IsWindowVisible(Hwnd()));
}

TEST_F(Program, ARestartThatEndsWithoutEquipmentOpensTheSourceWindowInsteadOfTheBar) {
  ASSERT_EQ(app.InitInstance(), 1);
  plat::SendMessage(Hwnd(), appmsg::kPcConnectionMode, 0, 0);
  ASSERT_TRUE(app.IsTrayIconInPlace());
  answers.boxes.clear();
  // The main unit gives no model name now; the user runs on without it.
  stereo->InjectFault(sim::Fault::Error(0xC0, 0x6A, 0x0E, -1));
  answers.QueueBoxAnswers({plat::IDIGNORE, plat::IDOK});

  Frame()->OnTrayCommand(CMainFrame::kCmdRestart);
  ASSERT_EQ(answers.boxes.size(), 2u);
  EXPECT_EQ(answers.boxes[0].text, "Equipment does not respond. Check connection.");
  EXPECT_TRUE(app.IsNoConnectedMode());
  EXPECT_FALSE(plat::IsWindowVisible(Hwnd()));
  auto* source = dynamic_cast<apptest::FakeDiscWin*>(app.GetSourceWindow());
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->kindWord, kindword::kSourceFiles);
}

TEST_F(Program, TheBarTakesTheKeysTheFrameHeld) {
  // The desktop may focus the frame before it holds its bar (while the
  // start-up runs): once the bar is there it has the keys.
  CQuendayDoc doc(&app);
  doc.OnNewDocument();
  auto* frame = new CMainFrame(&app);
  ASSERT_TRUE(frame->CreateFrame());
  frame->SetAutoDelete(true);
  plat::ShowWindow(frame->GetSafeHwnd(), plat::SW_SHOW);
  plat::SetFocus(frame->GetSafeHwnd());
  ASSERT_EQ(plat::GetFocus(), frame->GetSafeHwnd());
  ASSERT_TRUE(frame->HostView(&doc));
  EXPECT_EQ(plat::GetFocus(), frame->GetView()->GetSafeHwnd());
  // Focused again later, the frame hands the keys on at once.
  plat::SetFocus(nullptr);
  plat::SetFocus(frame->GetSafeHwnd());
  EXPECT_EQ(plat::GetFocus(), frame->GetView()->GetSafeHwnd());
  frame->DestroyWindow();
  plat::PumpPending();
}

}  // namespace exitrestart
