// The disc view over the simulated stereo, the CD changer playing: a time
// report (hint 5) reaching the repainted time part (target under 1 ms), and
// a full repaint of the window at 844 x 445 (target under 8 ms). And one
// step of a border resize of the window showing a disc of 255 tracks beside
// the same step showing 6 (target under 1 ms at 255).
#include <benchmark/benchmark.h>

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
  const CUpdateHint report(w.view->GetPane()->GetCategory(), changerhint::kTime, 1, 2, 0, 2);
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

}  // namespace
