// The disc view over the simulated stereo, the CD changer playing: a time
// report (hint 5) reaching the repainted time part (target under 1 ms), and
// a full repaint of the window at 844 x 445 (target under 8 ms). And one
// step of a border resize of the window showing a disc of 255 tracks beside
// the same step showing 6 (target under 1 ms at 255). And a step of a
// border drag as the mouse drives it beside a plain toolkit window resized
// by the same pixel by the window manager, as a user's drag resizes a window
// (target: within 2x of the plain window's processor time
// on a real display; bench/resize_under_x.py runs it under X), and the same
// drag of a window of the layer that draws nothing of its own.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>

#include "bench/skin_app.h"
#include "panes/source_draw_part.h"
#include "panes/source_panel.h"
#include "platform/ui/testing.h"
#include "sourcewin/disc_pane.h"
#include "sourcewin/disc_view.h"
#include "sourcewin/disc_win_base.h"
#include "tests/mainbar/mainbar_rig.h"
#include "tests/panes/lists_rig.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

// The CD source window at 844 x 445 over the stereo of the profile.
struct DiscWindow {
  explicit DiscWindow(const sim::Profile& profile)
      : home("disc-view-bench"), bar((benchapp::SkinApp("disc_view_bench"), profile), home.path) {
    if (!bar.ok) return;
    test::SetWorkArea(RECT{0, 0, 1280, 1000});
    bar.app.Parts().ResetToCore();
    RegisterSourceWindowParts(bar.app.Parts());
    bar.app.OpenDiscWindow(0x104);
    frame = dynamic_cast<CDiscWinBase*>(bar.app.GetSourceWindow());
    view = frame != nullptr ? dynamic_cast<CDiscView*>(frame->GetView()) : nullptr;
    if (view == nullptr || view->GetPane() == nullptr || view->GetPane()->GetSourcePanel() == nullptr) {
      view = nullptr;
      return;
    }
    MoveWindow(frame, 10, 10, 844, 445, true);
  }
  ~DiscWindow() {
    if (bar.ok) bar.app.CloseAllFrames();
  }
  benchapp::TempFolder home;
  mbtest::BarRig bar;
  CDiscWinBase* frame = nullptr;
  CDiscView* view = nullptr;
};

// The window playing disc 1 from its second track, two seconds in.
struct PlayingWindow : DiscWindow {
  PlayingWindow() : DiscWindow(sim::Profile::Named("k704vt")) {
    if (view == nullptr) return;
    CDiscDeck* cd = view->GetPane()->GetSourceDevice();
    if (cd == nullptr) return;
    cd->PlayDisc(1, 2);
    SendMessage(view, WM_COMMAND, CDiscView::kCmdTimeElapsed, 0);
    bar.stereo.Advance(2000);
    time = view->GetPane()->GetSourcePanel()->GetTimePart();
    ok = time != nullptr && bar.PumpUntil([&] { return time->GetShownText() == "  0'02\""; });
  }
  CTimeDisplayPart* time = nullptr;
  bool ok = false;
};

// Each benchmark makes its own window and closes it before it returns: a
// window kept for the whole run would be destroyed among the static objects
// at exit, after some of the toolkit's own.
void BM_TimeReportRepaintsTheTimePart(benchmark::State& state) {
  PlayingWindow w;
  if (!w.ok) {
    state.SkipWithError("no playing disc view");
    return;
  }
  const CUpdateHint report(w.view->GetPane()->GetCategory(), changerhint::kTime, 1, 2, 0, 2);
  for (auto _ : state) w.view->OnUpdate(nullptr, hint::kHintNumber, &report);
}
BENCHMARK(BM_TimeReportRepaintsTheTimePart)->Unit(benchmark::kMicrosecond);

void BM_FullRepaintAt844x445(benchmark::State& state) {
  PlayingWindow w;
  if (!w.ok) {
    state.SkipWithError("no playing disc view");
    return;
  }
  for (auto _ : state) {
    InvalidateRect(w.view->GetSafeHwnd(), nullptr, false);
    UpdateWindow(w.view->GetSafeHwnd());
  }
}
BENCHMARK(BM_FullRepaintAt844x445)->Unit(benchmark::kMicrosecond);

// The window showing disc 1 of the profile, its track list filled.
struct ShownDisc : DiscWindow {
  ShownDisc(const sim::Profile& profile, int tracks) : DiscWindow(profile) {
    if (view == nullptr) return;
    CSourcePanel* panel = view->GetPane()->GetSourcePanel();
    ok = bar.PumpUntil([&] {
      CSkinListBase* list = panel->GetShownList();
      return list != nullptr && list->GetRowCount() == tracks;
    });
  }
  bool ok = false;
};

// arg: the tracks of the shown disc (6: the profile's first disc; 255).
void BM_ResizeStepShowingTracks(benchmark::State& state) {
  const int tracks = static_cast<int>(state.range(0));
  ShownDisc w(tracks == 6 ? sim::Profile::Named("k704vt") : panetest::LongDiscProfile(tracks), tracks);
  if (!w.ok) {
    state.SkipWithError("no disc view with its tracks");
    return;
  }
  int step = 0;
  for (auto _ : state) {
    // One pixel either way around 844 x 445, as a drag moves.
    const int width = 844 - (step++ & 1);
    SetWindowPos(w.frame, nullptr, 0, 0, width, 445, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(w.view->GetSafeHwnd(), nullptr, true);
    UpdateWindow(w.view->GetSafeHwnd());
  }
}
BENCHMARK(BM_ResizeStepShowingTracks)->Arg(6)->Arg(255)->Unit(benchmark::kMicrosecond);

// What the whole process used: system calls that read and wrote (the
// display connection's among them), blocking waits, of every thread.
struct ProcessUse {
  long reads = 0, writes = 0, waits = 0;
  static ProcessUse Now() {
    ProcessUse u;
    std::ifstream io("/proc/self/io");
    for (std::string line; std::getline(io, line);) {
      if (line.rfind("syscr:", 0) == 0) u.reads = std::stol(line.substr(6));
      if (line.rfind("syscw:", 0) == 0) u.writes = std::stol(line.substr(6));
    }
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    u.waits = ru.ru_nvcsw;
    return u;
  }
  void Count(benchmark::State& state) const {
    const ProcessUse end = Now();
    const auto perStep = [&](long n) { return static_cast<double>(n) / static_cast<double>(state.iterations()); };
    state.counters["reads"] = perStep(end.reads - reads);
    state.counters["writes"] = perStep(end.writes - writes);
    state.counters["waits"] = perStep(end.waits - waits);
  }
};

// How far a drag goes out before it comes back: across the toolkit window's
// sizing slack (64 pixels) twice, so that the steps that grow the toolkit's
// window count with the others.
constexpr int kSweep = 160;

// A press in the right border's zone of `view` (width x height), then for
// every iteration a step of a pixel: out for kSweep steps and back for as
// many, the release and the next press (which give the toolkit's window the
// window's size again) counted with the step that ends a sweep; every event
// a step causes handled, the whole process's use counted over the steps.
// `held` runs once the border is first held. The steps must have resized
// `frame`. The benchmarks run whole sweeps (2 * kSweep iterations).
void DragRightBorder(benchmark::State& state, HWND view, HWND frame, int width, int height,
                     const std::function<void()>& held = {}) {
  const int y = height / 2;
  const int start = width - 2;  // inside the right border's zone
  int x = start;
  test::MouseDown(view, x, y);
  PumpPending();
  if (held) held();
  int step = 0;
  const ProcessUse before = ProcessUse::Now();
  for (auto _ : state) {
    const int phase = step++ % (2 * kSweep);
    x += phase < kSweep ? 1 : -1;
    test::PostMouseMove(view, x, y);
    PumpPending();
    if (phase == 2 * kSweep - 1) {
      test::MouseUp(view, x, y);
      PumpPending();
      test::MouseDown(view, x, y);
      PumpPending();
    }
  }
  before.Count(state);
  RECT after;
  GetWindowRect(frame, &after);
  test::MouseUp(view, x, y);
  PumpPending();
  if (after.Width() != width + (x - start)) state.SkipWithError("the drag did not resize the window");
  state.SetLabel(Application::PlatformName());
}

// The window at 844 x 445 shows 844 x 430: its height snaps to whole rows of
// its lists.
constexpr int kDragWidth = 844, kDragHeight = 430;
// Between the dragged window and the main bar below it.
constexpr int kBarGap = 20;

// One step of a drag of the window's right border: the pointer a pixel on,
// the window resized to it (its shape, its view laid out) and repainted,
// every event the step causes handled. The processor time is the whole
// process's, the toolkit's own threads included.
void BM_BorderDragStep(benchmark::State& state) {
  ShownDisc w(sim::Profile::Named("k704vt"), 6);
  if (!w.ok) {
    state.SkipWithError("no disc view with its tracks");
    return;
  }
  if (GetScreenSize().cx <= 10 + kDragWidth + kSweep) {
    state.SkipWithError("the screen is narrower than the window (run it under X)");
    return;
  }
  const HWND view = w.view->GetSafeHwnd();
  if (!PumpWaitUntil([&] { return test::IsExposed(w.frame); }, std::chrono::seconds(10))) {
    state.SkipWithError("the window is not shown");
    return;
  }
  PumpPending();
  RECT rc;
  GetClientRect(view, &rc);
  if (rc.right != kDragWidth || rc.bottom != kDragHeight) {
    state.SkipWithError("the window is not of the plain window's size");
    return;
  }
  // Nothing of the program lies under the window, as nothing lies under the
  // plain window: the main bar moves below it. Under it, each narrower step
  // would uncover a column of the bar, whose repaint would count here.
  const HWND barTop = GetTopLevel(w.bar.ViewHwnd());
  RECT barRect, frameRect;
  GetWindowRect(barTop, &barRect);
  GetWindowRect(w.frame, &frameRect);
  MoveWindow(barTop, barRect.left, frameRect.bottom + kBarGap, barRect.Width(), barRect.Height(), true);
  PumpPending();
  // The rig's clock stands still once the border is held: its ticking
  // thread and the stereo it paces would be counted with the window's work.
  DragRightBorder(state, view, w.frame, rc.right, rc.bottom, [&] { w.bar.clock.Stop(); });
}
BENCHMARK(BM_BorderDragStep)->Iterations(2 * kSweep)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// The window layer's own share of the drag: a shaped top-level window of the
// same size with one child window covering it, as the source window is
// built (the frame paints nothing, the shape is set again on every resize,
// the child fills what it is asked to paint and starts the border drag on a
// press), its right border dragged a pixel a step as the source window's
// is. What the drag costs above this is the source window's own layout and
// painting; what this costs above the plain window is the layer's and the
// toolkit's.
class FilledWindow : public Window {
 public:
  Window* cover = nullptr;  // the frame's: laid over its whole client area
  HWND frame = nullptr;     // the cover's: where a press starts the drag
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_ERASEBKGND) return 1;
    if (msg == WM_PAINT) {
      PaintDc dc(GetSafeHwnd());
      if (cover == nullptr) dc.FillSolidRect(dc.PaintRect(), kFill);
      return 0;
    }
    if (msg == WM_LBUTTONDOWN && frame != nullptr) {
      POINT screen{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      ClientToScreen(GetSafeHwnd(), &screen);
      PostMessage(frame, WM_NCLBUTTONDOWN, HTRIGHT, MAKELPARAM(screen.x, screen.y));
      return 0;
    }
    if (msg == WM_SIZE && cover != nullptr && cover->IsWindow()) {
      const int cx = LOWORD(lp), cy = HIWORD(lp);
      MoveWindow(cover->GetSafeHwnd(), 0, 0, cx, cy, false);
      const Region shape = Region::RoundRect(0, 0, cx + 1, cy + 1, CDiscWinBase::kCornerEllipse,
                                             CDiscWinBase::kCornerEllipse);
      SetWindowRgn(GetSafeHwnd(), &shape, true);
    }
    return Window::WindowProc(msg, wp, lp);
  }
  static constexpr COLORREF kFill = RGB(0x2A, 0x2D, 0x32);
};

void BM_LayerWindowDragStep(benchmark::State& state) {
  benchapp::SkinApp("disc_view_bench");
  FilledWindow top, child;
  if (!top.CreateEx(0, "layer floor", WS_POPUP | WS_CLIPCHILDREN, 10, 10, kDragWidth, kDragHeight, nullptr) ||
      !child.CreateEx(0, "", WS_CHILD | WS_VISIBLE, 0, 0, kDragWidth, kDragHeight, top.GetSafeHwnd())) {
    state.SkipWithError("no window");
    return;
  }
  top.cover = &child;
  child.frame = top.GetSafeHwnd();
  SetRepaintWholeOnResize(top.GetSafeHwnd(), false);
  SetRepaintWholeOnResize(child.GetSafeHwnd(), false);
  SendMessage(top.GetSafeHwnd(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(kDragWidth, kDragHeight));
  ShowWindow(top.GetSafeHwnd(), SW_SHOW);
  if (!PumpWaitUntil([&] { return test::IsExposed(top.GetSafeHwnd()); }, std::chrono::seconds(10))) {
    state.SkipWithError("the window is not shown");
    return;
  }
  PumpPending();
  DragRightBorder(state, child.GetSafeHwnd(), top.GetSafeHwnd(), kDragWidth, kDragHeight);
  top.DestroyWindow();
}
BENCHMARK(BM_LayerWindowDragStep)->Iterations(2 * kSweep)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// The anchor: a plain toolkit window of the same size, a pixel wider or
// narrower a step as the drags sweep, resized by the window manager as a
// user's drag of its border has it resize a window (the toolkit learns the
// size from the display), and repainted.
void BM_PlainWindowResizeStep(benchmark::State& state) {
  benchapp::SkinApp("disc_view_bench");
  test::PlainWindow w(10, 10, kDragWidth, kDragHeight);
  if (!PumpWaitUntil([&] { return w.IsExposed(); }, std::chrono::seconds(10))) {
    state.SkipWithError("the window is not shown");
    return;
  }
  PumpPending();
  int step = 0;
  const ProcessUse before = ProcessUse::Now();
  for (auto _ : state) {
    // The drag's sweep: out a pixel a step for kSweep steps, then back.
    const int phase = step++ % (2 * kSweep);
    const int width = kDragWidth + (phase < kSweep ? phase + 1 : 2 * kSweep - phase - 1);
    if (!w.ResizeByWindowManager(width, kDragHeight)) {
      state.SkipWithError("no window manager to resize the window (run it under X)");
      return;
    }
    if (!PumpWaitUntil([&] { return w.Size().cx == width; }, std::chrono::seconds(10))) {
      state.SkipWithError("the window manager did not resize the window");
      return;
    }
    PumpPending();
  }
  before.Count(state);
  state.SetLabel(Application::PlatformName());
}
BENCHMARK(BM_PlainWindowResizeStep)->Iterations(2 * kSweep)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace
