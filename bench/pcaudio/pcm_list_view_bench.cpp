// The source window with the music-list view over a music-file database of
// 65,000 generated file records (650 File Albums of 100 tracks): opened from
// the bar, turned to the music files and split, until its first painted
// frame (target under 2 s).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/skin_app.h"
#include "discdb/disc_database.h"
#include "pcaudio/pcm_list_view.h"
#include "tests/pcaudio/library_neighbours.h"
#include "tests/sourcewin/disc_view_rig.h"
#include "units/system_unit.h"

void RegisterMusicPaneParts(CPartRegistry& registry);

using namespace plat;

namespace {

constexpr int kAlbums = 650;
constexpr int kTracksPerAlbum = 100;

// The constructor fills the store step by step and sets ok only at its very end, so an early
// return leaves ok false and the benchmark reports an error instead of timing a partly filled
// list. Members are destroyed in reverse order: the rig goes before the neighbours it was given
// and the folder it was opened on.
struct Library {
  Library() {
    benchapp::SkinApp("music_panes_bench");
    n.realFiles = true;
    mbtest::RigOptions options;
    options.parts = [this](CPartRegistry& parts) { testparts::Install(parts, &n); };
    rig = std::make_unique<mbtest::BarRig>(sim::Profile::Named("k704vt"), home.path, options);
    if (!rig->ok) return;
    test::SetWorkArea(RECT{0, 0, 1280, 1000});
    rig->app.Parts().ResetToCore();
    RegisterSourceWindowParts(rig->app.Parts());
    RegisterMusicPaneParts(rig->app.Parts());
    CDiscDatabase* db = GetDiscDatabase(&rig->app, 3);
    if (db == nullptr) return;
    for (int a = 0; a < kAlbums; ++a) {
      const int album = db->AddAlbum(-1, AlbumInfo{});
      if (album < 0) return;
      // Track numbers start at 1. InsertTrack makes the record and UpdateTrackInfo then fills it,
      // so the insertion has to come first.
      for (int t = 1; t <= kTracksPerAlbum; ++t) {
        if (db->InsertTrack(album, t) < 0) return;
        TrackInfo info;
        const std::string path = home.path + "/a" + std::to_string(a) + "/t" + std::to_string(t) + ".wav";
        // snprintf bounds each text by its array and ends it with a zero; a longer path would be
        // cut short, not overrun the record.
        std::snprintf(info.path, sizeof info.path, "%s", path.c_str());
        std::snprintf(info.title, sizeof info.title, "%s", path.c_str());
        std::snprintf(info.title2, sizeof info.title2, "Track %d of album %d", t, a);
        info.time = 180;
        db->UpdateTrackInfo(album, t, info);
      }
    }
    ok = true;
  }
  benchapp::TempFolder home{"music-panes-bench"};
  musictest::LibraryNeighbours n;
  std::unique_ptr<mbtest::BarRig> rig;
  bool ok = false;
};

void BM_MusicListViewOpenOn65000Records(benchmark::State& state) {
  // Static, so the 65,000 records are built once, before the timed loop, and all iterations use
  // the same store.
  static Library lib;
  if (!lib.ok) {
    state.SkipWithError("no library");
    return;
  }
  for (auto _ : state) {
    dvtest::SourceWin w = dvtest::OpenFromBar(*lib.rig, CQuendayView::kKindCd);
    // A missing frame and a view of another class both end as null here, so one check covers both.
    auto* view = w.frame != nullptr ? dynamic_cast<CPCMListView*>(w.frame->GetView()) : nullptr;
    if (view == nullptr) {
      state.SkipWithError("no music-list view");
      return;
    }
    lib.rig->doc->GetMainUnit()->SelectFunction(slot::kAudioFile);
    // The selection is not taken as done when the call returns: messages are pumped until the view
    // itself reports the new source, and that wait is part of the measured time.
    lib.rig->PumpUntil([&] { return view->GetSourceType() == slot::kAudioFile; });
    view->SendSelfHint(splitview::kHintToggleSplit);
    // The first painted frame.
    InvalidateRect(view->GetSafeHwnd(), nullptr, false);
    UpdateWindow(view->GetSafeHwnd());
    benchmark::DoNotOptimize(view->IsSplit());
    // Closing the window and letting the program settle is left out of the time, and the next
    // iteration again has to open its window from the bar.
    state.PauseTiming();
    lib.rig->app.CloseAllFrames();
    lib.rig->Settle();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MusicListViewOpenOn65000Records)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
