// The track list of a 255-track CD over the simulated stereo: a visible page
// repainted (target under 2 ms), and the two rows a track change redraws
// while the playing row is animated (target under 0.2 ms).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/skin_app.h"
#include "tests/panes/lists_rig.h"

using namespace plat;

namespace {

struct BenchFolder {
  std::string path;
  BenchFolder() {
    std::string tmpl = std::filesystem::temp_directory_path().string() + "/panes-bench-XXXXXX";
    if (::mkdtemp(tmpl.data()) != nullptr) path = tmpl;
  }
  ~BenchFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

struct Lists {
  Lists() : bar((benchapp::SkinApp("panes_bench"), panetest::LongDiscProfile(255)), Home()) {
    if (bar.ok) open = view.Open(bar.doc.get(), slot::kCd, listmode::kFileName);
  }
  static std::string Home() {
    static BenchFolder folder;
    return folder.path;
  }
  mbtest::BarRig bar;
  panetest::ListsView view;
  bool open = false;
};

void BM_TrackListPageRepaint(benchmark::State& state) {
  Lists lists;
  CTrackList& tracks = *lists.view.tracks;
  if (!lists.open || tracks.GetRowCount() != 255) {
    state.SkipWithError("no 255-track list");
    return;
  }
  tracks.ScrollTo(120, false);
  for (auto _ : state) {
    tracks.Redraw();
    benchmark::DoNotOptimize(lists.view.back.GetPixel(400, 40));
  }
}
BENCHMARK(BM_TrackListPageRepaint)->Unit(benchmark::kMicrosecond);

void BM_TrackChangeTwoRows(benchmark::State& state) {
  Lists lists;
  CTrackList& tracks = *lists.view.tracks;
  if (!lists.open || tracks.GetRowCount() != 255) {
    state.SkipWithError("no 255-track list");
    return;
  }
  // Track 3 plays: its row carries the animation.
  CDiscDeck* cd = tracks.GetDevice();
  cd->MarkTracks(3, 1, 0);
  tracks.Redraw();
  if (tracks.GetAnimationRow() != 3) {
    state.SkipWithError("no animation");
    return;
  }
  int step = 0;
  for (auto _ : state) {
    // The cursor moves between tracks 5 and 6 (hint 8): rows 3 and the new one.
    tracks.OnListEvent(CUpdateHint(hint::kCategoryCdChanger, 8, 1, 5 + (step++ & 1)), 0, 0);
  }
}
BENCHMARK(BM_TrackChangeTwoRows)->Unit(benchmark::kMicrosecond);

}  // namespace
