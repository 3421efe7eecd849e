// The source panel of a 255-track CD over the simulated stereo: all titles
// copied to the copy file and the clipboard (target under 5 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/skin_app.h"
#include "panes/source_panel.h"
#include "tests/panes/lists_rig.h"
#include "tests/panes/panel_record.h"

using namespace plat;

namespace {

void BM_CopyTitlesOfAFullDisc(benchmark::State& state) {
  static benchapp::TempFolder home("source-panel-bench");
  mbtest::BarRig bar((benchapp::SkinApp("source_panel_bench"), panetest::LongDiscProfile(255)), home.path);
  panetest::ListsView view;
  if (!bar.ok || !view.Open(&bar.app, slot::kCd, listmode::kFileName) || view.tracks->GetRowCount() != 255) {
    state.SkipWithError("no 255-track disc");
    return;
  }
  CSourcePanel panel(&bar.app, slot::kCd, &view, 0x104, &view.backDc);
  panel.Layout(panetest::PanelRecordFilling(panetest::ListsView::kWidth, panetest::ListsView::kHeight));
  panel.Create(listmode::kFileName, 0);
  panel.CopyTitles();
  if (!HaveCopiedTitles()) {
    state.SkipWithError("the copy file was not written");
    return;
  }
  for (auto _ : state) panel.CopyTitles();
}
BENCHMARK(BM_CopyTitlesOfAFullDisc)->Unit(benchmark::kMicrosecond);

}  // namespace
