// The source window at 844 x 445: one step of a border resize, that is the
// new size applied (the window's shape rebuilt, the view laid out) and the
// window repainted.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "app/part_registry.h"
#include "app/quenday_app.h"
#include "platform/ui/app.h"
#include "platform/ui/testing.h"
#include "platform/ui/window.h"
#include "bench/skin_app.h"
#include "sourcewin/disc_win_base.h"
#include "sourcewin/sub_window_view.h"

using namespace plat;

namespace {

Application& App() {
  static Application& app = []() -> Application& {
    Application& a = benchapp::SkinApp("sourcewin_bench");
    // A work area that holds the window (the offscreen screen is smaller).
    test::SetWorkArea(RECT{0, 0, 1280, 1000});
    return a;
  }();
  return app;
}

// A source window of 844 x 445 with the plain view (no stereo is connected),
// owned by a stand-in bar. The window makes its view through the
// application's part registry.
struct OpenWindow {
  OpenWindow() {
    App();
    CPartRegistry& parts = host.Parts();
    RegisterSourceWindowParts(parts);
    owner.CreateEx(0, "owner", WS_POPUP, 0, 0, 100, 30, nullptr);
    frame = static_cast<CDiscWinBase*>(parts.NewWindow(WindowKind::kSourceWindow, 0x104));
    if (!frame->CreateEx(0, "Sub Window", WS_OVERLAPPEDWINDOW, 0, 0, 844, 445, &owner)) {
      delete frame;
      frame = nullptr;
      return;
    }
    if (frame->GetView() == nullptr) {
      owner.DestroyWindow();
      frame = nullptr;
      return;
    }
    MoveWindow(frame, 10, 10, 844, 445, true);
  }
  ~OpenWindow() { owner.DestroyWindow(); }
  HWND View() const { return frame->GetView()->GetSafeHwnd(); }
  CQuendayApp host;
  Window owner;
  CDiscWinBase* frame = nullptr;
};

void BM_ResizeStep(benchmark::State& state) {
  OpenWindow w;
  if (w.frame == nullptr) {
    state.SkipWithError("no window");
    return;
  }
  int step = 0;
  for (auto _ : state) {
    // One pixel either way around 844 x 445, as a drag moves.
    const int width = 844 - (step++ & 1);
    SetWindowPos(w.frame, nullptr, 0, 0, width, 445, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(w.View(), nullptr, true);
    UpdateWindow(w.View());
  }
}
BENCHMARK(BM_ResizeStep)->Unit(benchmark::kMicrosecond);

// Its parts: the shape alone, and the repaint alone.
void BM_ShapeOnly(benchmark::State& state) {
  App();
  CDiscWinBase frame(nullptr, nullptr, 0x104);
  for (auto _ : state) benchmark::DoNotOptimize(frame.MakeSkinRegion(844, 445).IsEmpty());
}
BENCHMARK(BM_ShapeOnly)->Unit(benchmark::kMicrosecond);

void BM_RepaintOnly(benchmark::State& state) {
  OpenWindow w;
  if (w.frame == nullptr) {
    state.SkipWithError("no window");
    return;
  }
  for (auto _ : state) {
    InvalidateRect(w.View(), nullptr, true);
    UpdateWindow(w.View());
  }
}
BENCHMARK(BM_RepaintOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
