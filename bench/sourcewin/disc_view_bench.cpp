// The disc view over the simulated stereo, the CD changer playing: a time
// report (hint 5) reaching the repainted time part (target under 1 ms), and
// a full repaint of the window at 844 x 445 (target under 8 ms).
#include <benchmark/benchmark.h>

#include "bench/skin_app.h"
#include "panes/source_draw_part.h"
#include "panes/source_panel.h"
#include "platform/ui/testing.h"
#include "sourcewin/disc_pane.h"
#include "sourcewin/disc_view.h"
#include "sourcewin/disc_win_base.h"
#include "tests/mainbar/mainbar_rig.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

struct PlayingWindow {
  PlayingWindow()
      : home("disc-view-bench"), bar((benchapp::SkinApp("disc_view_bench"), sim::Profile::Named("k704vt")), home.path) {
    if (!bar.ok) return;
    test::SetWorkArea(RECT{0, 0, 1280, 1000});
    bar.app.Parts().ResetToCore();
    RegisterSourceWindowParts(bar.app.Parts());
    bar.app.OpenDiscWindow(0x104);
    frame = dynamic_cast<CDiscWinBase*>(bar.app.GetSourceWindow());
    view = frame != nullptr ? dynamic_cast<CDiscView*>(frame->GetView()) : nullptr;
    if (view == nullptr || view->GetPane() == nullptr || view->GetPane()->GetSourcePanel() == nullptr) return;
    MoveWindow(frame, 10, 10, 844, 445, true);
    CDiscDeck* cd = view->GetPane()->GetSourceDevice();
    if (cd == nullptr) return;
    cd->PlayDisc(1, 2);
    SendMessage(view, WM_COMMAND, CDiscView::kCmdTimeElapsed, 0);
    bar.stereo.Advance(2000);
    time = view->GetPane()->GetSourcePanel()->GetTimePart();
    ok = time != nullptr && bar.PumpUntil([&] { return time->GetShownText() == "  0'02\""; });
  }
  ~PlayingWindow() {
    if (bar.ok) bar.app.CloseAllFrames();
  }
  benchapp::TempFolder home;
  mbtest::BarRig bar;
  CDiscWinBase* frame = nullptr;
  CDiscView* view = nullptr;
  CTimeDisplayPart* time = nullptr;
  bool ok = false;
};

PlayingWindow& Window() {
  static PlayingWindow w;
  return w;
}

void BM_TimeReportRepaintsTheTimePart(benchmark::State& state) {
  PlayingWindow& w = Window();
  if (!w.ok) {
    state.SkipWithError("no playing disc view");
    return;
  }
  const CUpdateHint report(w.view->GetPane()->GetCategory(), 5, 1, 2, 0, 2);
  for (auto _ : state) w.view->OnUpdate(nullptr, hint::kHintNumber, &report);
}
BENCHMARK(BM_TimeReportRepaintsTheTimePart)->Unit(benchmark::kMicrosecond);

void BM_FullRepaintAt844x445(benchmark::State& state) {
  PlayingWindow& w = Window();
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

}  // namespace
