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
#include "units/update_hint.h"

using namespace plat;

namespace {

struct Lists {
  Lists() : bar((benchapp::SkinApp("panes_bench"), panetest::LongDiscProfile(255)), Home()) {
    if (bar.ok) open = view.Open(&bar.app, slot::kCd, listmode::kFileName);
  }
  static std::string Home() {
    static benchapp::TempFolder folder("panes-bench");
    return folder.path;
  }
  mbtest::BarRig bar;
  panetest::ListsView view;
  bool open = false;
  // The list of 255 tracks, or null (the benchmark skipped) when it is not.
  CTrackList* Tracks(benchmark::State& state) {
    if (open && view.tracks->GetRowCount() == 255) return view.tracks.get();
    state.SkipWithError("no 255-track list");
    return nullptr;
  }
};

void BM_TrackListPageRepaint(benchmark::State& state) {
  Lists lists;
  CTrackList* list = lists.Tracks(state);
  if (list == nullptr) return;
  CTrackList& tracks = *list;
  tracks.ScrollTo(120, false);
  for (auto _ : state) {
    tracks.Redraw();
    benchmark::DoNotOptimize(lists.view.back.GetPixel(400, 40));
  }
}
BENCHMARK(BM_TrackListPageRepaint)->Unit(benchmark::kMicrosecond);

void BM_TrackChangeTwoRows(benchmark::State& state) {
  Lists lists;
  CTrackList* list = lists.Tracks(state);
  if (list == nullptr) return;
  CTrackList& tracks = *list;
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
    tracks.OnListEvent(CUpdateHint(hint::kCategoryCdChanger, HintCode::kCurrentTrack, 1, 5 + (step++ & 1)), 0, 0);
  }
}
BENCHMARK(BM_TrackChangeTwoRows)->Unit(benchmark::kMicrosecond);

}  // namespace
