// Per-frame costs of the drawing model at 1280 x 720: the back buffer
// copied to the window, and glyphs copied through their masks.
#include <benchmark/benchmark.h>

#include "platform/ui/app.h"
#include "platform/ui/gdi.h"
#include "platform/ui/resources.h"
#include "platform/ui/window.h"
#include "res/res.h"

using namespace plat;

namespace {

constexpr int kW = 1280, kH = 720;

// The first call makes the application and later calls return the same one. It is never deleted,
// and argc and argv are static so that they stay valid as long as it does.
Application& App() {
  static int argc = 1;
  static char name[] = "platform_ui_bench";
  static char* argv[] = {name, nullptr};
  static Application* app = [] {
    // The last argument 0 keeps a platform already set in the environment. The variable has to be
    // set before the application is constructed, since Qt picks its platform then.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    auto* a = new Application(argc, argv);
    res::Install();
    return a;
  }();
  return *app;
}

void BM_BackBufferToWindow(benchmark::State& state) {
  App();
  Window w;
  w.CreateEx(0, "bench", WS_POPUP | WS_VISIBLE, 0, 0, kW, kH, nullptr);
  Bitmap back = Bitmap::Create(kW, kH);
  Dc backDc;
  backDc.SelectBitmap(back);
  backDc.FillSolidRect(RECT{0, 0, kW, kH}, RGB(0x2A, 0x2D, 0x32));
  for (auto _ : state) {
    ClientDc dc(&w);
    dc.BitBlt(0, 0, kW, kH, &backDc, 0, 0, SRCCOPY);
    // Reading the last pixel of the copied area gives the loop a result to keep; its cost is
    // included in the figure.
    benchmark::DoNotOptimize(dc.GetPixel(kW - 1, kH - 1));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BackBufferToWindow)->Unit(benchmark::kMicrosecond);

// n masked glyph copies (16 x 16 from the shared atlas) per frame.
void BM_MaskedGlyphs(benchmark::State& state) {
  App();
  Bitmap back = Bitmap::Create(kW, kH);
  Dc backDc;
  backDc.SelectBitmap(back);
  Bitmap atlas = LoadBitmap(408), mask = LoadBitmap(409);
  Dc a, m;
  a.SelectBitmap(atlas);
  m.SelectBitmap(mask);
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      // The factors scatter the glyphs, and the remainders keep each 16-pixel square wholly inside
      // the buffer: i = 40 gives x = 1480 % 1264 = 216 and y = 2120 % 704 = 8.
      int x = (i * 37) % (kW - 16), y = (i * 53) % (kH - 16);
      // Picture and mask are read at the same offset, which wraps after 60 cells: i = 61 reads
      // both at x = 16.
      backDc.MaskedBlt(x, y, 16, 16, &a, (i % 60) * 16, 0, &m, (i % 60) * 16, 0);
    }
    benchmark::ClobberMemory();
  }
  // An item is one glyph, not one frame, so the rates for 1 and 200 glyphs can be compared.
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MaskedGlyphs)->Arg(1)->Arg(200)->Unit(benchmark::kMicrosecond);

// The same masked copy done as the skin does it: a scratch bitmap and five
// raster operations.
void BM_MaskedGlyphStepwise(benchmark::State& state) {
  App();
  Bitmap back = Bitmap::Create(kW, kH);
  Dc backDc;
  backDc.SelectBitmap(back);
  Bitmap atlas = LoadBitmap(408), mask = LoadBitmap(409);
  Dc a, m;
  a.SelectBitmap(atlas);
  m.SelectBitmap(mask);
  for (auto _ : state) {
    // The left half of the scratch bitmap holds the working pixels, the right half the inverted
    // mask. It is made anew in each iteration, so its creation is timed too.
    Bitmap scratch = Bitmap::Create(32, 16);
    Dc s;
    s.SelectBitmap(scratch);
    // The background is combined by XOR twice. Where the mask is black, the picture remains: 0x2A
    // ^ 0xF0 = 0xDA, kept by the AND, and 0xDA ^ 0x2A = 0xF0. Where it is white, the AND gives 0
    // and the second XOR restores 0x2A. The target must therefore stay unchanged until the final
    // copy.
    s.BitBlt(0, 0, 16, 16, &backDc, 100, 100, SRCCOPY);
    s.BitBlt(16, 0, 16, 16, &m, 0, 0, NOTSRCCOPY);
    s.BitBlt(0, 0, 16, 16, &a, 0, 0, SRCINVERT);
    s.BitBlt(0, 0, 16, 16, &s, 16, 0, SRCAND);
    s.BitBlt(0, 0, 16, 16, &backDc, 100, 100, SRCINVERT);
    backDc.BitBlt(100, 100, 16, 16, &s, 0, 0, SRCCOPY);
  }
}
BENCHMARK(BM_MaskedGlyphStepwise)->Unit(benchmark::kMicrosecond);

}  // namespace
