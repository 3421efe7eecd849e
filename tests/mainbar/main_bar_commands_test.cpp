// The main bar's commands and clicks over the simulated stereo: the function
// table and its searches, the function commands and toolbar buttons
// switching the stereo, the source, recording and timer windows through
// stand-ins of their subsystems, the transport buttons with their 500 ms
// repeat on the test clock, the title buttons, the toolbar switch, exit
// with and without power-off, the recording-source rules of the systems
// without a main unit, the clock setting, beep patterns, time modes, text
// variants and web pages.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/program_messages.h"
#include "app/error_message.h"
#include "app/function_table.h"
#include "mainbar/main_bar_view.h"
#include "app/api/frames.h"
#include "app/api/recording.h"
#include "app/part_registry.h"
#include "tests/common/neighbour_parts.h"
#include "app/option_dlg.h"
#include "app/power_off_dlg.h"
#include "link/device_command.h"
#include "platform/core/instance_lock.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/ui/app.h"
#include "platform/ui/dialog.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "platform/ui/testing.h"
#include "tests/mainbar/mainbar_test_util.h"
#include "units/source_type.h"
#include "tests/common/seen_hint.h"
#include "units/update_hint.h"
#include "tests/common/window_kinds.h"

using namespace plat;
using mbtest::BarRig;
using mbtest::Centre;
using mbtest::HintLog;
using mbtest::Hint;
using mbtest::MakeRig;
using mbtest::RigOptions;
using View = CQuendayView;

namespace {

using tavtest::SeenHint;

sim::Profile Parsed(const char* text) {
  std::string error;
  auto p = sim::Profile::Parse(text, &error);
  EXPECT_TRUE(p.has_value()) << error;
  return p.value_or(sim::Profile{});
}

void Command(BarRig& rig, UINT id) { SendMessage(rig.ViewHwnd(), WM_COMMAND, id, 0); }

void ClickAt(BarRig& rig, const RECT& rc) {
  const POINT p = Centre(rc);
  test::Click(rig.ViewHwnd(), p.x, p.y);
}

void ClickKind(BarRig& rig, int kind) {
  CSkinButton* b = rig.view->GetFunctionButton(kind);
  ASSERT_NE(b, nullptr) << kind;
  ClickAt(rig, b->GetRect());
}

// The slot the stereo itself is set to, as the program's function code.
int StereoFunctionCode(BarRig& rig) { return FunctionOfStatusCode(rig.stereo.Main().function); }

// Waits until the stereo stands on the code the unit model maps to the slot
// and its function reports have come back.
bool StereoOn(BarRig& rig, FunctionSlot s) {
  const int code = rig.Unit()->GetFunctionCode(s);
  const auto on = [&] { return rig.Unit()->GetCurrentSlot() == s && StereoFunctionCode(rig) == code; };
  if (!rig.PumpUntil(on)) return false;
  rig.Settle();
  return on();
}

// The recording job as a stand-in: a state set by the test, its stops counted.
class FakeRecJob : public CAppRecJob {
 public:
  int GetState() const override { return state; }
  int Stop() override {
    ++stops;
    return 0;
  }
  int state = 0;
  int stops = 0;
};

// A source or recording window; the view posts it command 19 to hide it.
class FakeDiscWindow : public Window, public CDiscWinApi {
 public:
  explicit FakeDiscWindow(int kind) : kindWord(kind) {}
  Window* GetFrameWindow() override { return this; }
  int IsHidden() const override { return hidden; }
  void SetHidden(int flag) override { hidden = flag; }
  bool HasView() const override { return hasView; }
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == WM_COMMAND) commands.push_back(static_cast<int>(w));
    return Window::WindowProc(msg, w, l);
  }
  int kindWord;
  int hidden = 0;
  bool hasView = true;
  std::vector<int> commands;
};

// Any other frame (the search result window).
class FakeFrameWindow : public Window, public CAppFrameApi {
 public:
  Window* GetFrameWindow() override { return this; }
};

class FakeTimerWindow : public Window, public CTimerWinApi {
 public:
  Window* GetFrameWindow() override { return this; }
  void CreateViews() override {}
  int ReadTimerStatus() override {
    ++reads;
    return 0;
  }
  void GetClockRecord(TimerClockRecord* out) const override {
    *out = TimerClockRecord{};
    out->flags = clockFlags;
  }
  int clockFlags = 0;
  int reads = 0;
};

// The subsystems above the core as stand-ins: it keeps the windows it made.
class Neighbours : public testparts::NeighbourFactory {
 public:
  CDiscWinApi* NewDiscWindow(int kindWord) override {
    discKinds.push_back(kindWord);
    windows.push_back(std::make_unique<FakeDiscWindow>(kindWord));
    return windows.back().get();
  }
  CTimerWinApi* NewTimerWindow() override {
    timers.push_back(std::make_unique<FakeTimerWindow>());
    timers.back()->clockFlags = timerClockFlags;
    return timers.back().get();
  }
  std::unique_ptr<CAppRecJob> NewRecJob(CSystemUnit*, int) override {
    auto job = std::make_unique<FakeRecJob>();
    recJob = job.get();
    return job;
  }
  int RunClockDialog(bool dateAndTime, Window*) override {
    clockDialogs.push_back(dateAndTime);
    return clockResult;
  }
  std::vector<int> discKinds;
  std::vector<std::unique_ptr<FakeDiscWindow>> windows;
  std::vector<std::unique_ptr<FakeTimerWindow>> timers;
  FakeRecJob* recJob = nullptr;
  int timerClockFlags = TimerClockRecord::kClockSet;
  std::vector<bool> clockDialogs;
  int clockResult = IDOK;
};

// Builds the document again with the stand-ins registered (the recording
// job is made with the document).
void Redocument(BarRig& rig, Neighbours& neighbours) {
  testparts::SetNeighbours(rig.app, &neighbours);
  rig.doc->RemoveView(rig.view.get());
  rig.doc.reset();
  rig.doc = std::make_unique<CQuendayDoc>(&rig.app);
  rig.doc->OnNewDocument();
  ASSERT_EQ(rig.doc->CreateComponents(), 0);
  rig.doc->AddView(rig.view.get());
  rig.app.m_nFunction = rig.Unit()->GetCurrentSlot();
  rig.Settle();
}

// Stands in for the main frame: keeps what reaches it.
class MainWindowLog : public Window {
 public:
  struct Msg {
    UINT msg;
    WPARAM w;
    LPARAM l;
  };
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    switch (msg) {
      case WM_COMMAND:
      case WM_CLOSE:
      case WM_NCLBUTTONDOWN:
      case appmsg::kExitRequest:
        log.push_back({msg, w, l});
        return 0;
      default: return Window::WindowProc(msg, w, l);
    }
  }
  int Count(UINT msg, WPARAM w = static_cast<WPARAM>(-1)) const {
    int n = 0;
    for (const Msg& m : log)
      if (m.msg == msg && (w == static_cast<WPARAM>(-1) || m.w == w)) ++n;
    return n;
  }
  std::vector<Msg> log;
};

// Message boxes answered and kept.
struct Boxes {
  Boxes() {
    test::SetMessageBoxHook([this](const std::string& text, const std::string&, UINT type) {
      shown.push_back({text, type});
      if (!answers.empty()) {
        const int a = answers.front();
        answers.erase(answers.begin());
        return a;
      }
      return (type & MB_TYPEMASK) == MB_OKCANCEL ? IDCANCEL : IDOK;
    });
  }
  ~Boxes() { test::SetMessageBoxHook(nullptr); }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& b : shown) out.push_back(b.first);
    return out;
  }
  std::vector<std::pair<std::string, UINT>> shown;
  std::vector<int> answers;
};

// Modal dialogs counted, each ended by `answer`.
struct Dialogs {
  explicit Dialogs(std::function<void(Dialog&)> answer = nullptr) : onDialog(std::move(answer)) {
    test::SetDialogHook([this](Dialog& d) {
      ++count;
      if (dynamic_cast<CPowerOffDlg*>(&d) != nullptr) ++powerOff;
      if (dynamic_cast<COptionDlg*>(&d) != nullptr) ++options;
      if (onDialog) onDialog(d);
      else d.EndDialog(IDCANCEL);
    });
  }
  ~Dialogs() { test::SetDialogHook(nullptr); }
  std::function<void(Dialog&)> onDialog;
  int count = 0;
  int powerOff = 0;
  int options = 0;
};

std::string Text(int id) { return LoadString(id); }

}  // namespace

// ------------------------------------------------------- function table

TEST(BarCommandsTable, RowsAndTheFirstAvailableFunctionOfEachSystem) {
  const auto rows = FunctionsInBarOrder();
  EXPECT_EQ(rows.front()->slot, slot::kCd);
  EXPECT_EQ(rows.back()->slot, slot::kPcLibrary);
  // The optional inputs: the analog and digital inputs, tape, DVD, video,
  // USB and PC.
  int optional = 0;
  for (const FunctionRow* r : rows) optional += r->optionalInput ? 1 : 0;
  EXPECT_EQ(optional, 10);

  struct Case {
    const char* profile;
    FunctionSlot firstFunction, firstOptional;
  };
  const Case cases[] = {
      {"k704vt", slot::kCd, slot::kAnalogIn1},
      {"md-alone", slot::kMd, slot::kAnalogIn1},  // an MD deck heads the system
  };
  for (const Case& c : cases) {
    auto rig = MakeRig(c.profile);
    EXPECT_EQ(rig->view->FirstFunction(), c.firstFunction) << c.profile;
    EXPECT_EQ(rig->view->FirstOptionalInput(), c.firstOptional) << c.profile;
  }
  {
    // Without optional inputs; without equipment the PC CD (first) and the
    // audio files.
    auto plain = MakeRig(Parsed("info main 15 00 00 00 00 00 00 00 00 00\n"));
    EXPECT_EQ(plain->view->FirstOptionalInput(), slot::kNone);
    RigOptions none;
    none.equipment = false;
    auto alone = MakeRig("k704vt", none);
    EXPECT_EQ(alone->view->FirstFunction(), slot::kPcCd);
    EXPECT_EQ(alone->view->FirstOptionalInput(), slot::kNone);
  }
}

// ------------------------------------------------ function commands

TEST(BarCommandsFunctions, EveryFunctionCommandSwitchesTheStereo) {
  auto rig = MakeRig("k704vt");
  const std::uint32_t capabilities = rig->Unit()->GetCapabilities();
  int switched = 0;
  // Round the table twice so that every available row is left and entered.
  for (int round = 0; round < 2; ++round) {
    for (const FunctionRow* row : FunctionsInBarOrder()) {
      if ((capabilities & row->capability) != row->capability) continue;
      Command(*rig, row->command);
      ASSERT_TRUE(StereoOn(*rig, row->slot)) << row->command;
      EXPECT_EQ(rig->app.m_nFunction, row->slot) << row->command;
      ++switched;
    }
  }
  EXPECT_EQ(switched, 2 * 8);  // CD, MD, TUNER, 4, OPTICAL IN, AudioFile, PC, PC LIBRARY

  // The PC-side functions without a PC function model: selected directly;
  // the PC LIBRARY command does nothing while one of them is current.
  struct PcCase {
    UINT command;
    FunctionSlot slot;
  };
  for (const PcCase& c : {PcCase{32932, slot::kMusicLibrary}, PcCase{32934, slot::kMusicLibrary},
                          PcCase{32933, slot::kWebRadio}, PcCase{32779, slot::kCd}, PcCase{32934, slot::kPcLibrary}}) {
    Command(*rig, c.command);
    ASSERT_TRUE(StereoOn(*rig, c.slot)) << c.command;
  }
  // The menus' own ids are not the table's.
  EXPECT_FALSE(rig->view->OnCommand(10000));
  EXPECT_FALSE(rig->view->OnCommand(32900));
}

TEST(BarCommandsFunctions, PcSourcesAreRefusedWhileTheRecordingWindowShows) {
  auto rig = MakeRig("k704vt");
  Boxes boxes;
  FakeDiscWindow rec(kindword::kDubbingDevice);
  ASSERT_TRUE(rec.CreateEx(0, "rec", WS_POPUP, 0, 100, 50, 50, nullptr));
  rig->app.SetFrame(WindowKind::kRecordingWindow, &rec);
  for (UINT command : {32931u, 32932u, 32933u, 32934u}) {
    Command(*rig, command);
    EXPECT_EQ(rig->Unit()->GetCurrentSlot(), slot::kCd) << command;
  }
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>(4, Text(63481)));
  // The audio files are refused only on a system with USB; this one has none.
  Command(*rig, 32828);
  EXPECT_TRUE(StereoOn(*rig, slot::kAudioFile));
  rig->app.SetFrame(WindowKind::kRecordingWindow, nullptr);
}

// --------------------------------------------------------- the toolbar

TEST(BarCommandsToolbar, EachFunctionButtonSwitchesAndShowsTheSourceWindow) {
  Neighbours neighbours;
  auto rig = MakeRig("k704vt");
  testparts::SetNeighbours(rig->app, &neighbours);
  HintLog log;
  rig->doc->AddView(&log);
  struct Case {
    int kind;
    FunctionSlot slot;
    int windowKind;
  };
  const Case cases[] = {
      {View::kKindMd, slot::kMd, 4},          {View::kKindTuner, slot::kTuner, 4},
      {View::kKindOthers, slot::kAnalogIn1, 4},              {View::kKindFileMedia, slot::kAudioFile, 2},
      {View::kKindPc, slot::kPcLibrary, 8},   {View::kKindCd, slot::kCd, 4},
  };
  for (const Case& c : cases) {
    log.hints.clear();
    ClickKind(*rig, c.kind);
    ASSERT_TRUE(StereoOn(*rig, c.slot)) << c.kind;
    EXPECT_FALSE(rig->view->IsBusy());
    if (&c == &cases[0]) {
      // The first opens the source window ("Sub Window").
      ASSERT_EQ(neighbours.discKinds, (std::vector<int>{static_cast<int>(c.windowKind | dispflag::kSourceWindow)}));
      ASSERT_EQ(rig->app.GetSourceWindow(), neighbours.windows[0].get());
      neighbours.windows[0]->hidden = 1;
    } else {
      // Later ones tell it the source and the display mode, and show it.
      EXPECT_EQ(neighbours.discKinds.size(), 1u);
      EXPECT_TRUE(log.Has(GetSourceFunctionCode(c.slot), HintCode::kDisplayModeRequest, DisplayModeNumber(DisplayModeFromFlags(c.windowKind)))) << c.kind;
      EXPECT_EQ(neighbours.windows[0]->hidden, 0);
      EXPECT_TRUE(IsWindowVisible(neighbours.windows[0].get()));
    }
  }
  // Disc Library: the current function stays on a main-unit system.
  log.hints.clear();
  ClickKind(*rig, View::kKindDiscLibrary);
  EXPECT_TRUE(log.Has(GetSourceFunctionCode(slot::kCd), HintCode::kDisplayModeRequest, 3));
  EXPECT_EQ(rig->Unit()->GetCurrentSlot(), slot::kCd);

  // A press that leaves the button before the release opens nothing.
  log.hints.clear();
  const RECT md = rig->view->GetFunctionButton(View::kKindMd)->GetRect();
  test::PostMouseDown(rig->ViewHwnd(), md.left + 3, md.top + 3);
  test::PostMouseMove(rig->ViewHwnd(), 300, 15, MK_LBUTTON);
  test::PostMouseUp(rig->ViewHwnd(), 300, 15);
  ASSERT_TRUE(test::Flush());
  rig->Settle();
  EXPECT_EQ(rig->Unit()->GetCurrentSlot(), slot::kCd);
  EXPECT_TRUE(log.hints.empty());
  EXPECT_FALSE(rig->view->GetFunctionButton(View::kKindMd)->GetState() & CSkinButton::kPressed);
  rig->doc->RemoveView(&log);
}

TEST(BarCommandsToolbar, OthersWithoutAnOptionalInputDoesNothing) {
  Neighbours neighbours;
  auto rig = MakeRig(Parsed("info main 15 00 00 00 00 00 00 00 00 00\n"));
  testparts::SetNeighbours(rig->app, &neighbours);
  EXPECT_EQ(rig->view->GetFunctionButton(View::kKindOthers), nullptr);
  FunctionSlot s = slot::kCd;
  int windowKind = 0;
  rig->view->ResolveButtonKind(View::kKindOthers, &s, &windowKind);
  EXPECT_EQ(s, slot::kNone);
  EXPECT_EQ(windowKind, 4);
  rig->ClearReceived();
  rig->view->ShowSourceWindow(s, windowKind, View::kKindOthers);
  rig->Settle();
  EXPECT_EQ(rig->CountReceived("60C050"), 0) << "no function sent";
  EXPECT_EQ(rig->Unit()->GetCurrentSlot(), slot::kCd);
  EXPECT_TRUE(neighbours.discKinds.empty());
  EXPECT_FALSE(rig->view->IsBusy());
}

TEST(BarCommandsToolbar, TimerButtonWarnsSetsTheClockAndStopsWhileATimerRuns) {
  Neighbours neighbours;
  neighbours.timerClockFlags = 0;  // the unit's clock has not been set
  auto rig = MakeRig("k704vt");
  testparts::SetNeighbours(rig->app, &neighbours);
  Boxes boxes;
  rig->stereo.Do([](sim::System& s) { s.timer()->mutable_state().running = 1; });
  ClickKind(*rig, View::kKindTimer);
  ASSERT_EQ(neighbours.timers.size(), 1u);
  FakeTimerWindow& timer = *neighbours.timers[0];
  EXPECT_EQ(rig->app.GetTimerWindow(), &timer);
  EXPECT_EQ(timer.reads, 1);
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[0].first, Text(61230));
  EXPECT_EQ(boxes.shown[0].second & MB_ICONMASK, MB_ICONWARNING);
  EXPECT_EQ(boxes.shown[1].first, Text(61245));
  EXPECT_EQ(boxes.shown[1].second & MB_ICONMASK, MB_ICONERROR);
  EXPECT_TRUE(neighbours.clockDialogs.empty()) << "no clock dialog during a timer operation";
  EXPECT_FALSE(IsWindowVisible(&timer)) << "stopped before showing the window";
  EXPECT_EQ(rig->Unit()->GetCurrentSlot(), slot::kCd);

  // The timer at rest: the date-and-time dialog (the unit keeps dates),
  // then the window shows.
  rig->stereo.Do([](sim::System& s) { s.timer()->mutable_state().running = 0; });
  boxes.shown.clear();
  ClickKind(*rig, View::kKindTimer);
  EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{Text(61230)}));
  EXPECT_EQ(neighbours.clockDialogs, (std::vector<bool>{true}));
  EXPECT_EQ(neighbours.timers.size(), 1u) << "the window is made once";
  EXPECT_TRUE(IsWindowVisible(&timer));

  // The clock setting command asks the unit again; a cancelled dialog is its result.
  neighbours.clockResult = IDCANCEL;
  Command(*rig, 32783);
  EXPECT_EQ(neighbours.clockDialogs.size(), 2u);
  EXPECT_EQ(rig->view->OpenClockSetting(), IDCANCEL);
  // With the clock set the window shows without questions.
  ShowWindow(&timer, SW_HIDE);
  timer.clockFlags = TimerClockRecord::kClockSet;
  boxes.shown.clear();
  ClickKind(*rig, View::kKindTimer);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_TRUE(IsWindowVisible(&timer));
}

TEST(BarCommandsToolbar, OptionButtonRunsTheOptionDialog) {
  auto rig = MakeRig("k704vt");
  Dialogs dialogs;
  ClickKind(*rig, View::kKindOption);
  EXPECT_EQ(dialogs.options, 1);
  EXPECT_EQ(dialogs.count, 1);
  EXPECT_FALSE(rig->view->GetFunctionButton(View::kKindOption)->GetState() & CSkinButton::kPressed);
}

// ------------------------------------------ recording window and rules

TEST(BarCommandsRecording, RecWindowPicksARecordableSourceOnTheMainUnit) {
  struct Case {
    FunctionSlot start;
    int box;  // string id, 0 none
    FunctionSlot end;
    int kindWord;
  };
  const Case cases[] = {
      {slot::kTuner, 0, slot::kTuner, kindword::kDubbingDevice},
      {slot::kMd, 0, slot::kCd, kindword::kDubbingDevice},                // the first function
      {slot::kAudioFile, 63424, slot::kCd, kindword::kDubbingDevice},     // the PC function's system
      {slot::kPcLibrary, 63481, slot::kCd, kindword::kDubbingDevice},
  };
  Neighbours neighbours;
  auto rig = MakeRig("k704vt");
  testparts::SetNeighbours(rig->app, &neighbours);
  Boxes boxes;
  for (const Case& c : cases) {
    rig->Unit()->SelectFunction(c.start);
    ASSERT_TRUE(StereoOn(*rig, c.start));
    boxes.shown.clear();
    neighbours.discKinds.clear();
    rig->app.SetFrame(WindowKind::kRecordingWindow, nullptr);
    ClickKind(*rig, View::kKindRecWindow);
    ASSERT_TRUE(StereoOn(*rig, c.end)) << c.start << " now " << rig->Unit()->GetCurrentSlot() << " code "
                                       << StereoFunctionCode(*rig) << " boxes " << boxes.shown.size();
    EXPECT_EQ(boxes.Texts(), c.box != 0 ? std::vector<std::string>{Text(c.box)} : std::vector<std::string>{})
        << c.start;
    EXPECT_EQ(neighbours.discKinds, (std::vector<int>{c.kindWord})) << c.start;
    EXPECT_FALSE(rig->view->IsBusy());
  }
  // Open and shown: only restored. Hidden: shown again and told (MD's category).
  FakeDiscWindow& rec = *neighbours.windows.back();
  ASSERT_EQ(rig->app.GetRecordingWindow(), &rec);
  ShowWindow(&rec, SW_MINIMIZE);
  neighbours.discKinds.clear();
  rig->view->OpenRecordingWindow();
  EXPECT_FALSE(IsIconic(&rec));
  EXPECT_TRUE(neighbours.discKinds.empty());
  HintLog log;
  rig->doc->AddView(&log);
  rec.hidden = 1;
  ShowWindow(&rec, SW_HIDE);
  rig->view->OpenRecordingWindow();
  EXPECT_EQ(rec.hidden, 0);
  EXPECT_TRUE(IsWindowVisible(&rec));
  EXPECT_TRUE(log.Has(GetSourceFunctionCode(slot::kMd), HintCode::kTextsChanged, 0));
  // With the source window shown as well, it is hidden first (command 19).
  FakeDiscWindow sub(kindword::kSourceDevice);
  ASSERT_TRUE(sub.CreateEx(0, "sub", WS_POPUP, 0, 0, 10, 10, nullptr));
  rig->app.SetFrame(WindowKind::kSourceWindow, &sub);
  rec.hidden = 1;
  rig->view->OpenRecordingWindow();
  PumpPending();
  EXPECT_EQ(sub.commands, (std::vector<int>{19}));
  rig->app.SetFrame(WindowKind::kSourceWindow, nullptr);
  rig->doc->RemoveView(&log);
  // A recording window left without its view is closed and made anew.
  rec.hasView = false;
  rec.hidden = 1;
  neighbours.discKinds.clear();
  rig->view->OpenRecordingWindow();
  EXPECT_FALSE(rec.IsWindow());
  EXPECT_EQ(neighbours.discKinds, (std::vector<int>{kindword::kDubbingDevice}));
  EXPECT_EQ(rig->app.GetRecordingWindow(), neighbours.windows.back().get());
}

TEST(BarCommandsRecording, SystemsWithoutAMainUnitSwitchForDiscLibraryAndRecording) {
  // Link class 1: a CD and MD deck system. Disc Library from TAPE switches
  // to MD; from CD nothing changes.
  {
    Neighbours neighbours;
    auto rig = MakeRig(Parsed("model WPB-Z6K\nunits main cd md-a\nfunction cd\n"
                              "cd 1\n  title One\n  track 3:00 A\nmd-a\n  title M\n  track 3:00 sp B\n"));
    testparts::SetNeighbours(rig->app, &neighbours);
    ASSERT_EQ(rig->Unit()->GetLinkClass(), linkclass::kCdMd);
    struct Case {
      FunctionSlot start, end;
    };
    for (const Case& c :
         {Case{slot::kTape, slot::kMd}, Case{slot::kCd, slot::kCd}, Case{slot::kAnalogIn1, slot::kMd}}) {
      rig->Unit()->SelectFunction(c.start);
      rig->Settle();
      ASSERT_EQ(rig->Unit()->GetCurrentSlot(), c.start);
      rig->view->ShowSourceWindow(rig->app.m_nFunction, 1, View::kKindDiscLibrary);
      rig->Settle();
      EXPECT_EQ(rig->Unit()->GetCurrentSlot(), c.end) << c.start;
    }
    // The recording window from MD: the first available function (CD).
    rig->view->OpenRecordingWindow();
    rig->Settle();
    EXPECT_EQ(rig->Unit()->GetCurrentSlot(), slot::kCd);
    EXPECT_EQ(neighbours.discKinds.back(), kindword::kDubbingDevice);
  }
  // Link class 0: an MD deck alone. The recording window from MD switches
  // to the first optional input; Disc Library from there back to MD.
  {
    Neighbours neighbours;
    auto rig = MakeRig("md-alone");
    testparts::SetNeighbours(rig->app, &neighbours);
    ASSERT_EQ(rig->Unit()->GetLinkClass(), linkclass::kMdDeck);
    ASSERT_EQ(rig->Unit()->GetCurrentSlot(), slot::kMd);
    const FunctionSlot input = rig->view->FirstOptionalInput();
    ASSERT_NE(input, slot::kNone);
    ClickKind(*rig, View::kKindRecWindow);
    rig->Settle();
    EXPECT_EQ(rig->Unit()->GetCurrentSlot(), input);
    EXPECT_EQ(neighbours.discKinds, (std::vector<int>{kindword::kDubbingDevice}));
    rig->view->ShowSourceWindow(rig->app.m_nFunction, 1, View::kKindDiscLibrary);
    rig->Settle();
    EXPECT_EQ(rig->Unit()->GetCurrentSlot(), slot::kMd);
  }
}

TEST(BarCommandsRecording, OpeningAWindowAsksBeforeTheRecordingStops) {
  Neighbours neighbours;
  auto rig = MakeRig("k704vt");
  Redocument(*rig, neighbours);
  ASSERT_NE(neighbours.recJob, nullptr);
  FakeRecJob& job = *neighbours.recJob;
  Boxes boxes;
  job.state = 3;  // a track is being recorded
  ASSERT_TRUE(rig->view->IsRecording());

  // Cancel: nothing changes.
  ClickKind(*rig, View::kKindMd);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].first, Text(61280));
  EXPECT_EQ(boxes.shown[0].second, MB_OKCANCEL | MB_ICONWARNING);
  EXPECT_EQ(job.stops, 0);
  EXPECT_EQ(rig->Unit()->GetCurrentSlot(), slot::kCd);
  // A question refused because another box is open counts as Cancel.
  {
    InstanceLock other;
    ASSERT_TRUE(other.Acquire(kErrorShowingName));
    ClickKind(*rig, View::kKindMd);
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(job.stops, 0);
    EXPECT_EQ(rig->Unit()->GetCurrentSlot(), slot::kCd);
  }
  // OK: the job stops and the window opens.
  boxes.answers = {IDOK};
  ClickKind(*rig, View::kKindMd);
  EXPECT_EQ(job.stops, 1);
  EXPECT_TRUE(StereoOn(*rig, slot::kMd));
  // A registration in progress: the MD deck itself stops.
  job.state = -1;
  boxes.answers = {IDOK};
  rig->ClearReceived();
  EXPECT_TRUE(rig->view->ConfirmStopRecording(0));
  ASSERT_TRUE(rig->PumpUntil([&] { return rig->CountReceived("60B001") >= 1; }));
  EXPECT_EQ(job.stops, 1);
  EXPECT_EQ(boxes.shown.back().second, MB_OKCANCEL);

  // While recording with its window up, only the timer button takes clicks.
  job.state = 3;
  FakeDiscWindow rec(kindword::kDubbingDevice);
  ASSERT_TRUE(rec.CreateEx(0, "rec", WS_POPUP, 0, 100, 50, 50, nullptr));
  rig->app.SetFrame(WindowKind::kRecordingWindow, &rec);
  boxes.shown.clear();
  ClickKind(*rig, View::kKindCd);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(rig->Unit()->GetCurrentSlot(), slot::kMd);
  rig->app.SetFrame(WindowKind::kRecordingWindow, nullptr);
  job.state = 0;
}

// ------------------------------------------------------ click dispatch

TEST(BarClicks, DisplaysOpenTheirMenusUnlessLocked) {
  auto rig = MakeRig("k704vt");
  View& v = *rig->view;
  int menus = 0;
  test::SetMenuHook([&](const test::MenuTrack&) -> UINT_PTR {
    ++menus;
    return 0;
  });
  const RECT fn = v.GetElementRect(View::kElFunction);
  const RECT disc = v.GetElementRect(View::kElDisc);
  const RECT time = v.GetElementRect(View::kElTime);
  const int gap = (v.GetFunctionButton(View::kKindCd)->GetRect().right + v.GetFunctionButton(View::kKindMd)->GetRect().left) / 2;
  struct Case {
    POINT at;
    bool locked;
    int menus;
  };
  const Case cases[] = {
      {Centre(fn), false, 1},
      {Centre(fn), true, 0},
      {Centre(disc), false, 1},
      {POINT{disc.left - 5, disc.top - 1}, false, 1},  // the disc display's wider hit area
      {Centre(time), false, 1},
      {Centre(time), true, 0},
      {POINT{gap, 50}, false, 0},                         // the toolbar row between buttons
  };
  for (const Case& c : cases) {
    if (c.locked) Hint(*rig, hint::kCategoryAll, HintCode::kTracksRebuilt, 0);
    menus = 0;
    test::Click(rig->ViewHwnd(), c.at.x, c.at.y);
    EXPECT_EQ(menus, c.menus) << c.at.x << "," << c.at.y << (c.locked ? " locked" : "");
    if (c.locked) Hint(*rig, hint::kCategoryAll, HintCode::kTracksRebuilt, 1);
  }
  test::SetMenuHook(nullptr);
}

// ------------------------------------------------------ transport

class BarTransport : public ::testing::Test {
 protected:
  void SetUp() override {
    rig = MakeRig("k704vt");
    ASSERT_TRUE(rig->ok);
  }
  // Holds the element's button for `ms` of the test clock (1 ms a pump turn).
  void Hold(int element, int ms) {
    const POINT p = Centre(rig->view->GetButton(element)->GetRect());
    rig->ClearReceived();
    rig->clock.Stop();
    test::PostMouseDown(rig->ViewHwnd(), p.x, p.y);
    for (int i = 0; i < ms; ++i) test::PostCall([this] { rig->clock.Advance(1); });
    test::PostMouseUp(rig->ViewHwnd(), p.x, p.y);
    ASSERT_TRUE(test::Flush());
    rig->clock.Run();
    rig->Settle();
  }
  std::unique_ptr<BarRig> rig;
};

TEST_F(BarTransport, ActAtThePressAndStepButtonsRepeatEvery500Ms) {
  struct Case {
    FunctionSlot slot;
    int element;
    const char* frame;  // unit address and opcode
    int ms, count;
  };
  const Case cases[] = {
      {slot::kCd, View::kElNext, "609008", 1250, 3},       // at once, 500 and 1000 ms
      {slot::kCd, View::kElPrevious, "609009", 1250, 3},
      {slot::kCd, View::kElNext, "609008", 300, 1},
      {slot::kCd, View::kElPlay, "609000", 1250, 1},      // play does not repeat
      {slot::kCd, View::kElStop, "609001", 1250, 1},
      {slot::kTuner, View::kElPresetUp, "60C108", 1100, 3},
      {slot::kTuner, View::kElPresetDown, "60C109", 600, 2},
      {slot::kTuner, View::kElBand, "60C103", 1250, 1},
  };
  for (const Case& c : cases) {
    if (rig->Unit()->GetCurrentSlot() != c.slot) {
      rig->Unit()->SelectFunction(c.slot);
      ASSERT_TRUE(StereoOn(*rig, c.slot));
    }
    ASSERT_TRUE(rig->view->IsShown(c.element)) << c.element;
    Hold(c.element, c.ms);
    EXPECT_EQ(rig->CountReceived(c.frame), c.count) << c.element << " held " << c.ms;
    EXPECT_FALSE(rig->view->GetButton(c.element)->GetState() & CSkinButton::kPressed) << c.element;
  }
}

TEST_F(BarTransport, NothingWhileLockedOrBeforeTheRelease) {
  // The transport lock keeps presses out.
  Hint(*rig, hint::kCategoryAll, HintCode::kTracksRebuilt, 0);
  Hold(View::kElPlay, 10);
  EXPECT_EQ(rig->CountReceived("609000"), 0);
  Hint(*rig, hint::kCategoryAll, HintCode::kTracksRebuilt, 1);
  // The pointer off the button: no repeat, the button released at the end.
  const RECT next = rig->view->GetButton(View::kElNext)->GetRect();
  rig->ClearReceived();
  rig->clock.Stop();
  test::PostMouseDown(rig->ViewHwnd(), next.left + 2, next.top + 2);
  test::PostMouseMove(rig->ViewHwnd(), 300, 15, MK_LBUTTON);
  for (int i = 0; i < 1200; ++i) test::PostCall([this] { rig->clock.Advance(1); });
  test::PostMouseUp(rig->ViewHwnd(), 300, 15);
  ASSERT_TRUE(test::Flush());
  rig->clock.Run();
  rig->Settle();
  EXPECT_EQ(rig->CountReceived("609008"), 1);
}

// ------------------------------------------------- title buttons, exit

class BarTitle : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(main.CreateEx(0, "main", WS_POPUP | WS_VISIBLE, 0, 200, 1280, 68, nullptr));
    rig = MakeRig("k704vt");
    ASSERT_TRUE(rig->ok);
    rig->app.SetMainWnd(&main);
  }
  void TearDown() override {
    if (rig) rig->app.SetMainWnd(&rig->host);
    rig.reset();
    main.DestroyWindow();
  }
  RECT Rect(int element) { return rig->view->GetButton(element)->GetRect(); }
  MainWindowLog main;
  std::unique_ptr<BarRig> rig;
};

TEST_F(BarTitle, CloseButtonIsRefusedWhileTheUnitIsBusy) {
  Dialogs dialogs;
  Hint(*rig, hint::kCategoryCdChanger, HintCode::kTracksReloaded, 0);  // the busy watchdog runs
  ClickAt(*rig, Rect(View::kElClose));
  EXPECT_EQ(dialogs.count, 0);
  Hint(*rig, hint::kCategoryCdChanger, HintCode::kTracksReloaded, 1);
  // Released away from the button: nothing.
  const RECT close = Rect(View::kElClose);
  test::PostMouseDown(rig->ViewHwnd(), close.left + 2, close.top + 2);
  test::PostMouseMove(rig->ViewHwnd(), 300, 15, MK_LBUTTON);
  test::PostMouseUp(rig->ViewHwnd(), 300, 15);
  ASSERT_TRUE(test::Flush());
  EXPECT_EQ(dialogs.count, 0);
  // Also while locked the close button asks; Cancel exits nothing.
  Hint(*rig, hint::kCategoryAll, HintCode::kTracksRebuilt, 0);
  ClickAt(*rig, Rect(View::kElClose));
  EXPECT_EQ(dialogs.powerOff, 1);
  Hint(*rig, hint::kCategoryAll, HintCode::kTracksRebuilt, 1);
  PumpPending();
  EXPECT_EQ(main.Count(appmsg::kExitRequest), 0);
  EXPECT_TRUE(rig->stereo.Powered());
  EXPECT_FALSE(rig->view->IsExiting());
}

TEST_F(BarTitle, ExitTwiceQuicklyShowsOneDialog) {
  Dialogs dialogs([&](Dialog& d) {
    // The second exit arrives while the dialog is open.
    PostMessage(rig->ViewHwnd(), WM_COMMAND, 32772, 0);
    test::PostCall([&d] { d.EndDialog(IDCANCEL); });
  });
  PostMessage(rig->ViewHwnd(), WM_COMMAND, 32772, 0);
  PostMessage(rig->ViewHwnd(), WM_COMMAND, 32772, 0);
  ASSERT_TRUE(test::Flush());
  EXPECT_EQ(dialogs.powerOff, 1);
  EXPECT_FALSE(rig->view->IsExiting());
  // Done: the next exit asks again; "Do not turn off power" requests the exit.
  dialogs.onDialog = [](Dialog& d) { test::PostCall([&d] { SendMessage(&d, WM_COMMAND, CPowerOffDlg::kKeepOnId, 0); }); };
  Command(*rig, 32772);
  EXPECT_EQ(dialogs.powerOff, 2);
  PumpPending();
  EXPECT_EQ(main.Count(appmsg::kExitRequest), 1);
  EXPECT_TRUE(rig->stereo.Powered());
}

TEST_F(BarTitle, ExitWithPowerOffTurnsTheStereoOffFirst) {
  Dialogs dialogs([](Dialog& d) {
    test::PostCall([&d] { SendMessage(&d, WM_COMMAND, CPowerOffDlg::kTurnOffId, 0); });
  });
  ASSERT_TRUE(rig->stereo.Powered());
  ClickAt(*rig, Rect(View::kElClose));
  EXPECT_EQ(dialogs.powerOff, 1);
  EXPECT_FALSE(rig->stereo.Powered()) << "off before the dialog closed";
  PumpPending();
  EXPECT_EQ(main.Count(appmsg::kExitRequest), 1);
  EXPECT_EQ(main.Count(WM_CLOSE), 0);
}

TEST_F(BarTitle, HelpEasyMinimizeAndTheTitle) {
  std::vector<test::ShellRequest> shell;
  bool viewer = true;
  test::SetShellHook([&](const test::ShellRequest& r) {
    shell.push_back(r);
    return viewer ? test::ShellAnswer::Done : test::ShellAnswer::Failed;
  });
  // Not installed yet: the help button says so, and where it belongs.
  const std::string help = AppPath() + kHelpFileName;
  std::remove(help.c_str());
  {
    Boxes boxes;
    ClickAt(*rig, Rect(View::kElHelp));
    EXPECT_TRUE(shell.empty());
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_NE(boxes.Texts()[0].find("it is not installed in the program folder (" + help + ")"), std::string::npos)
        << boxes.Texts()[0];
  }
  // The help file in the program folder opens with the desktop's viewer.
  { FILE* f = std::fopen(help.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
  ClickAt(*rig, Rect(View::kElHelp));
  ASSERT_EQ(shell.size(), 1u);
  EXPECT_EQ(shell[0].kind, test::ShellRequest::OpenFile);
  EXPECT_EQ(shell[0].target, help);
  Command(*rig, 32776);
  EXPECT_EQ(shell.size(), 2u);
  // A desktop with nothing to show it: F1 says so.
  {
    Boxes boxes;
    viewer = false;
    test::PressKey(VK_F1, rig->ViewHwnd());
    PumpPending();
    EXPECT_EQ(shell.size(), 3u);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{
                                 "The help could not be opened: no program to show it was found on this desktop."});
  }
  test::SetShellHook(nullptr);

  // The title drags the main window: a caption press at the screen point.
  POINT at{20, 15};
  test::Click(rig->ViewHwnd(), at.x, at.y);
  ClientToScreen(rig->ViewHwnd(), &at);
  PumpPending();
  ASSERT_EQ(main.Count(WM_NCLBUTTONDOWN, HTCAPTION), 1);
  EXPECT_EQ(main.log.back().l, MAKELPARAM(at.x, at.y));

  // Minimize keeps the place and minimises.
  ClickAt(*rig, Rect(View::kElMinimize));
  EXPECT_TRUE(IsIconic(&main));
  ShowWindow(&main, SW_RESTORE);

  // Easy mode: windows hidden or closed, the frame told to switch.
  Neighbours neighbours;
  testparts::SetNeighbours(rig->app, &neighbours);
  rig->app.OpenTimerWindow();
  ASSERT_NE(rig->app.GetTimerWindow(), nullptr);
  FakeDiscWindow rec(kindword::kDubbingDevice);
  ASSERT_TRUE(rec.CreateEx(0, "rec", WS_POPUP, 0, 100, 50, 50, nullptr));
  rig->app.SetFrame(WindowKind::kRecordingWindow, &rec);
  FakeFrameWindow result;
  ASSERT_TRUE(result.CreateEx(0, "result", WS_POPUP | WS_VISIBLE, 0, 200, 50, 50, nullptr));
  rig->app.SetFrame(WindowKind::kSearchResult, &result);
  ClickAt(*rig, Rect(View::kElEasy));
  PumpPending();
  EXPECT_EQ(rig->app.m_nEasyMode, 1);
  EXPECT_EQ(rig->app.GetFrame(WindowKind::kSearchResult), nullptr);
  EXPECT_FALSE(result.IsWindow());
  EXPECT_EQ(main.Count(WM_COMMAND, 128), 1);
  EXPECT_EQ(rec.commands, (std::vector<int>{19}));
  EXPECT_EQ(rig->app.GetTimerWindow(), nullptr);
  EXPECT_FALSE(neighbours.timers[0]->IsWindow());
  // Without an easy view the normal bar stays live; once the easy main bar
  // is there and active, the bar takes no clicks.
  EXPECT_FALSE(rig->app.IsEasyBarActive());
  ClickAt(*rig, Rect(View::kElMinimize));
  EXPECT_TRUE(IsIconic(&main));
  ShowWindow(&main, SW_RESTORE);
  Window easyView;
  rig->app.m_pEasyView = &easyView;
  ClickAt(*rig, Rect(View::kElMinimize));
  EXPECT_FALSE(IsIconic(&main));
  rig->app.m_pEasyView = nullptr;
  rig->app.m_nEasyMode = 0;
  rig->app.SetFrame(WindowKind::kRecordingWindow, nullptr);
  testparts::SetNeighbours(rig->app, nullptr);
}

TEST_F(BarTitle, ToolbarSwitchResizesTheMainWindow) {
  test::SetWorkArea(RECT{0, 0, 1600, 900});
  rig->app.m_nBarOffset = 40;
  RECT before;
  GetWindowRect(&main, &before);
  // The focus on a toolbar button goes back to the first spot when the
  // toolbar goes away.
  View& v = *rig->view;
  v.BuildFocusSpots(true);
  v.NextGroup();
  ASSERT_EQ(v.GetFocusSpot(v.GetFocusIndex()).id, View::kGroupToolbar);
  ClickAt(*rig, Rect(View::kElToolbarSwitch));
  EXPECT_EQ(rig->app.m_nToolBar, 0);
  EXPECT_EQ(v.GetFocusIndex(), 0);
  for (int i = 0; i < v.GetFocusSpotCount(); ++i) EXPECT_NE(v.GetFocusSpot(i).id, View::kGroupToolbar) << i;
  RECT r;
  GetWindowRect(&main, &r);
  EXPECT_EQ(r, (RECT{before.left, before.top, before.left + 1560, before.top + 30}));
  EXPECT_FALSE(rig->view->GetButton(View::kElToolbarSwitch)->GetState() & CSkinButton::kPressed);
  ClickAt(*rig, Rect(View::kElToolbarSwitch));
  EXPECT_EQ(rig->app.m_nToolBar, 1);
  GetWindowRect(&main, &r);
  EXPECT_EQ(r.Height(), 68);
  EXPECT_TRUE(rig->view->GetButton(View::kElToolbarSwitch)->GetState() & CSkinButton::kPressed);
  test::SetWorkArea(RECT{});
}

TEST_F(BarTitle, TrayCommandsGoToTheFrameAndExitWithoutEquipmentCloses) {
  for (UINT id : {32924u, 32925u, 32926u}) {
    Command(*rig, id);
    EXPECT_EQ(main.Count(WM_COMMAND, id), 1) << id;
  }
  RigOptions none;
  none.equipment = false;
  rig->app.SetMainWnd(&rig->host);
  rig.reset();
  rig = MakeRig("k704vt", none);
  rig->app.SetMainWnd(&main);
  Dialogs dialogs;
  Command(*rig, 32772);
  PumpPending();
  EXPECT_EQ(dialogs.count, 0);
  EXPECT_EQ(main.Count(WM_CLOSE), 1);
}

// ------------------------------------------------- settings commands

TEST(BarCommandsSettings, BeepPatternsWriteBeepModeAndCycle) {
  auto rig = MakeRig("k704vt");
  CQuendayApp& app = rig->app;
  app.StartEffectTimer();
  struct Case {
    UINT command;
    int pattern;
    const char* folder;
  };
  const Case cases[] = {{32901, 1, "Beep1/"}, {32902, 2, "Beep2/"}, {32903, 0, ""}, {32902, 2, "Beep2/"}};
  for (const Case& c : cases) {
    app.SetLoopSound(2, 0);
    app.SetLoopSound(3, 1);
    Command(*rig, c.command);
    EXPECT_EQ(app.m_nEffectPattern, c.pattern) << c.command;
    EXPECT_EQ(app.m_bEffectOn, c.pattern != 0 ? 1 : 0) << c.command;
    EXPECT_EQ(GetProfileInt(appsec::kConfiguration, "BeepMode", -1), c.pattern) << c.command;
    EXPECT_EQ(app.m_strSoundPath, c.pattern != 0 ? app.m_strAppPath + c.folder : std::string()) << c.command;
    EXPECT_EQ(app.GetLoopSound(0), -1);
    EXPECT_EQ(app.GetLoopSound(1), -1);
  }
  // 2 -> off -> 1 -> 2.
  for (int expected : {0, 1, 2, 0}) {
    rig->view->CycleEffectSoundPattern();
    EXPECT_EQ(app.m_nEffectPattern, expected);
    EXPECT_EQ(GetProfileInt(appsec::kConfiguration, "BeepMode", -1), expected);
  }
  // The PC LIBRARY sounds.
  Command(*rig, 32936);
  EXPECT_EQ(app.IsLibraryEffectSoundOn(), 1);
  EXPECT_EQ(GetProfileInt(appsec::kSound, "LIBCONT", -1), 1);
  Command(*rig, 32937);
  EXPECT_EQ(app.IsLibraryEffectSoundOn(), 0);
  EXPECT_EQ(GetProfileInt(appsec::kSound, "LIBCONT", -1), 0);
  app.KillEffectTimer();
}

TEST(BarCommandsSettings, TimeModesAndTextVariants) {
  auto rig = MakeRig("k704vt");
  CDiscDeck* cd = rig->doc->GetCdChanger();
  struct Case {
    UINT command;
    int appMode, deckMode;
  };
  const Case cases[] = {{32843, 1, 0}, {32844, 2, 1}, {32845, 3, 4}, {32851, 4, 5},
                        {32852, 5, 6}, {32853, 6, 2}, {32854, 7, 3}, {32842, 0, 3}};
  for (const Case& c : cases) {
    Command(*rig, c.command);
    rig->Settle();
    EXPECT_EQ(rig->app.m_nTimeMode, c.appMode) << c.command;
    EXPECT_EQ(cd->GetTimeMode(), c.deckMode) << c.command;
  }
  // Without a source model only the application's mode changes.
  rig->Unit()->SelectFunction(slot::kTuner);
  ASSERT_TRUE(StereoOn(*rig, slot::kTuner));
  Command(*rig, 32844);
  EXPECT_EQ(rig->app.m_nTimeMode, 2);

  HintLog log;
  rig->doc->AddView(&log);
  Command(*rig, 32793);
  EXPECT_EQ(rig->app.m_textVariant, TextVariant::kSecond);
  EXPECT_TRUE(log.Has(hint::kCategoryAll, HintCode::kTextsChanged, 0));
  ASSERT_NE(rig->view->GetLastBroadcast(), nullptr);
  EXPECT_EQ(rig->view->GetLastBroadcast()->m_nCode, HintCode::kTextsChanged);
  Command(*rig, 32794);
  EXPECT_EQ(rig->app.m_textVariant, TextVariant::kFirst);
  rig->doc->RemoveView(&log);
}

TEST(BarCommandsSettings, WebPagesOpenOnlyWebAddresses) {
  auto rig = MakeRig("k704vt");
  std::vector<std::string> opened;
  test::SetShellHook([&](const test::ShellRequest& r) {
    if (r.kind == test::ShellRequest::OpenUrl) opened.push_back(r.target);
    return test::ShellAnswer::Done;
  });
  struct Case {
    const char* value;
    bool opens;
  };
  const Case cases[] = {
      {"http://www.example.com/support/", true}, {"HTTPS://cd.example.org/?q=1", true},
      {"", false},                               {"file:///etc/passwd", false},
      {"/usr/bin/xterm", false},                 {"javascript:alert(1)", false},
      {"http://", false},                        {"http://host/a b", false},
  };
  for (const char* name : {"SUPPORTHP", "CDDBHP"}) {
    const UINT command = std::string(name) == "SUPPORTHP" ? 32864 : 32916;
    for (const Case& c : cases) {
      opened.clear();
      WriteProfileString(std::string_view(appsec::kOption), std::string_view(name), std::string_view(c.value));
      Command(*rig, command);
      EXPECT_EQ(opened, c.opens ? std::vector<std::string>{c.value} : std::vector<std::string>{})
          << name << " = " << c.value;
    }
  }
  test::SetShellHook(nullptr);
}
