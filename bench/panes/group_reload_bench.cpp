// A CD pane's two lists (the changer's slots and the disc's tracks) over the
// simulated stereo, with a CD database of 50,000 discs of 20 tracks beside
// them: both lists reloaded as a disc change reloads them, and beside it
// the same reload followed by the group list's first ask for a row's record
// (a drop, an erase, a title written), which walks the database's top
// level once. The reload should not grow with the collection; the walk is
// what the collection costs the first ask.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

#include "bench/discdb/big_disc_file.h"
#include "bench/skin_app.h"
#include "tests/panes/lists_rig.h"

using namespace plat;

namespace {

void BM_ReloadCdListsBesideABigDatabase(benchmark::State& state) {
  const bool ask = state.range(0) != 0;
  state.SetLabel(ask ? "reload, then a row's record" : "reload");
  benchapp::TempFolder home("group-reload-bench");
  mbtest::BarRig bar((benchapp::SkinApp("group_reload_bench"), sim::Profile::Named("k704vt")), home.path);
  CDiscDatabase* cd = bar.ok ? bar.doc->GetDatabase(docdb::kCd) : nullptr;
  if (const char* why = bigdisc::OpenFiveTimesBigFile(cd)) {
    state.SkipWithError(why);
    return;
  }
  panetest::ListsView view;
  if (!view.Open(&bar.app, slot::kCd, listmode::kFileName)) {
    state.SkipWithError("the lists did not open");
    return;
  }
  const CUpdateHint discChanged(GetSourceFunctionCode(slot::kCd), HintCode::kDiscContents, 0, 0);
  int record = 0;
  for (auto _ : state) {
    view.OnUpdate(nullptr, 0, &discChanged);
    if (ask) record = view.group->RecordOfRow(1);
  }
  benchmark::DoNotOptimize(record);
  state.counters["group_rows"] = view.group->GetRowCount();
  state.counters["track_rows"] = view.tracks->GetRowCount();
}
BENCHMARK(BM_ReloadCdListsBesideABigDatabase)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
