// The Disc Library window opened over the simulated stereo, its CD database
// at full size (10,000 discs of 20 tracks) beside the stereo's own few
// discs: the window made (its tree of the databases and the list of the
// chosen one filled) and painted. The goal: under 0.25 s at full size.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

#include "bench/discdb/big_disc_file.h"
#include "bench/skin_app.h"
#include "panes/media_base.h"
#include "platform/ui/testing.h"
#include "sourcewin/disc_pane.h"
#include "sourcewin/disc_view.h"
#include "sourcewin/disc_win_base.h"
#include "sourcewin/track_area.h"
#include "tests/mainbar/mainbar_rig.h"

using namespace plat;

namespace {

constexpr int kDiscLibrary = 0x101;  // the source window's word for the Disc Library

struct LibraryRig {
  LibraryRig()
      : home("disc-library-bench"),
        bar((benchapp::SkinApp("disc_library_bench"), sim::Profile::Named("k704vt")), home.path) {
    if (!bar.ok) return;
    test::SetWorkArea(RECT{0, 0, 1280, 1000});
    bar.app.Parts().ResetToCore();
    RegisterSourceWindowParts(bar.app.Parts());
    cd = bar.doc->GetDatabase(docdb::kCd);
    ownPath = bar.app.DatabasePath() + dbfile::kCd;
  }
  // The CD database: the full-size file, or the stereo's own.
  bool Use(bool full) {
    if (cd == nullptr) return false;
    cd->Close();
    if (cd->Open(full ? bigdisc::BigFile() : ownPath) != 0) return false;
    // As the user meets it: the index built beside the open file long since.
    while (cd->IsIndexBuilding()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return true;
  }
  // Opens the window and paints it; the rows of its tree, -1 when it did not open.
  int Open() {
    bar.app.OpenDiscWindow(kDiscLibrary);
    PumpPending();
    auto* frame = dynamic_cast<CDiscWinBase*>(bar.app.GetSourceWindow());
    auto* view = frame != nullptr ? dynamic_cast<CDiscView*>(frame->GetView()) : nullptr;
    CDiscPanel* pane = view != nullptr ? view->GetPane() : nullptr;
    CTrackArea* area = pane != nullptr ? pane->GetTrackArea() : nullptr;
    CMediaBase* tree = area != nullptr ? area->GetMediaTree() : nullptr;
    return tree != nullptr ? tree->GetNodeCount() : -1;
  }
  void Close() {
    bar.app.CloseAllFrames();
    PumpPending();
  }
  benchapp::TempFolder home;
  mbtest::BarRig bar;
  CDiscDatabase* cd = nullptr;
  std::string ownPath;
};

// A rig of its own, closed before the benchmark returns: one kept for the
// whole run would be destroyed among the static objects at exit, after some
// of the toolkit's own.
void BM_OpenDiscLibrary(benchmark::State& state) {
  LibraryRig rig;
  const bool full = state.range(0) != 0;
  state.SetLabel(full ? "10,000 discs" : "the stereo's discs");
  if (!rig.bar.ok || !rig.Use(full)) {
    state.SkipWithError("no stereo or no database");
    return;
  }
  int rows = 0;
  for (auto _ : state) {
    rows = rig.Open();
    state.PauseTiming();
    rig.Close();
    state.ResumeTiming();
  }
  if (rows < 0) state.SkipWithError("no Disc Library tree");
  state.counters["tree_rows"] = rows;
}
BENCHMARK(BM_OpenDiscLibrary)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
