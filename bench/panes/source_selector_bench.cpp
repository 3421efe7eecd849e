// The Disc Library's tree (the source selector) over a CD database of
// 50,000 discs of 20 tracks (written once a run, about 1.3 GB in the
// temporary folder), its index built as the user meets it: the tree made
// and filled as the window's first opening makes it, in memory fresh from
// the system (/0: each fault of a fresh page counts), and the same tree
// filled again as a change of the database refills it (/1).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "bench/discdb/big_disc_file.h"
#include "bench/skin_app.h"
#include "panes/source_selector.h"
#include "tests/common/window_kinds.h"
#include "tests/panes/media_rig.h"

using namespace plat;

namespace {

void BM_SourceSelectorFill50000Discs(benchmark::State& state) {
  const bool refill = state.range(0) != 0;
  state.SetLabel(refill ? "refill of the open tree" : "new tree, first fill");
  benchapp::TempFolder home("source-selector-bench");
  mbtest::BarRig bar((benchapp::SkinApp("source_selector_bench"), sim::Profile::Named("k704vt")), home.path);
  CDiscDatabase* cd = bar.ok ? bar.doc->GetDatabase(docdb::kCd) : nullptr;
  if (const char* why = bigdisc::OpenFiveTimesBigFile(cd)) {
    state.SkipWithError(why);
    return;
  }
  auto make = [&](Window* w, Dc* dc) {
    return std::make_unique<CSourceSelector>(&bar.app, &bar.app, slot::kCd, w, kindword::kSourceInfo, dc);
  };
  panetest::MediaView view;
  if (!view.Open(&bar.app, make)) {
    state.SkipWithError("the tree did not open");
    return;
  }
  const CUpdateHint changed(hint::kCategoryAll, HintCode::kDatabaseChanged);
  for (auto _ : state) {
    if (refill) {
      view.tree->OnListEvent(nullptr, HintCode::kDatabaseChanged, changed);
    } else {
      // The old tree goes and the memory it held goes back to the system,
      // so that the new one meets fresh memory, as a window's first
      // opening does.
      state.PauseTiming();
      view.tree.reset();
      malloc_trim(0);
      state.ResumeTiming();
      view.tree = make(&view, &view.backDc);
      view.tree->SetListRect(view.kTreeRect.left, view.kTreeRect.top, view.kTreeRect.right, view.kTreeRect.bottom, false);
      view.tree->Build();
    }
  }
  state.counters["nodes"] = view.tree->GetNodeCount();
}
BENCHMARK(BM_SourceSelectorFill50000Discs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
