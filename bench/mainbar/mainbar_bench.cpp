// The main bar at 1280 pixels over the simulated stereo with a CD playing:
// one full repaint of the bar, and the work of a one-second time update
// (the deck's time hint redrawing the time display).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "platform/ui/app.h"
#include "platform/ui/gdi.h"
#include "bench/skin_app.h"
#include "tests/mainbar/mainbar_rig.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

constexpr int kWidth = 1280;

Application& App() { return benchapp::SkinApp("mainbar_bench"); }

std::string BenchHome() {
  // The bar's program homes, removed at exit.
  static benchapp::TempFolder folder("mainbar-bench");
  return folder.path;
}

// The bar with disc 1, track 3 playing.
std::unique_ptr<mbtest::BarRig> PlayingBar() {
  App();
  mbtest::RigOptions options;
  options.width = kWidth;
  auto rig = std::make_unique<mbtest::BarRig>(sim::Profile::Named("k704vt"), BenchHome(), options);
  if (!rig->ok) return nullptr;
  rig->Panel(0x90, 0x50, {0x00, 0x01, 0x03, 0x00, 0x00});
  rig->stereo.Advance(30000);
  rig->Settle();
  return rig;
}

void BM_FullRepaint(benchmark::State& state) {
  auto rig = PlayingBar();
  if (!rig) {
    state.SkipWithError("no bar");
    return;
  }
  Bitmap target = Bitmap::Create(kWidth, CQuendayView::kBarHeight);
  Dc dc = Dc::CreateCompatible();
  dc.SelectBitmap(target);
  for (auto _ : state) {
    rig->view->PaintBar(dc);
    benchmark::DoNotOptimize(target.GetPixel(600, 15));
  }
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond);

void BM_OneSecondTimeUpdate(benchmark::State& state) {
  auto rig = PlayingBar();
  if (!rig) {
    state.SkipWithError("no bar");
    return;
  }
  // The changer's time hint: category 1, code 5, the seconds in value 4.
  int seconds = 30;
  for (auto _ : state) {
    ++seconds;
    rig->doc->Broadcast(CUpdateHint(hint::kCategoryCdChanger, HintCode::kTime, 1, 0, seconds / 60, seconds % 60));
  }
  benchmark::DoNotOptimize(rig->view->GetTimeText());
}
BENCHMARK(BM_OneSecondTimeUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
