// The search result window over a library of 10,000 discs of two tracks:
// one request run and listed (the search, the rows' texts and the list
// filled), for a keyword that every disc's title holds, one that a tenth
// of the artists hold, and a genre that a third of the discs carry.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>

#include "bench/skin_app.h"
#include "cdinfo/db_result_dlg.h"
#include "discdb/disc_database.h"
#include "discdb/genre_table.h"
#include "units/system_unit.h"

namespace {

constexpr int kDiscs = 10000;

template <size_t N>
void Put(char (&field)[N], const std::string& text) {
  std::snprintf(field, N, "%s", text.c_str());
}

struct Library {
  benchapp::TempFolder folder{"tavrel-result-bench"};
  CDiscDatabase cd;
  std::unique_ptr<CGenreTable> genres;
  Library() {
    std::ofstream(folder.path + "/genre.ini") << "[ID3]\nID_MAX=3\nID_RANGE=0..2\nID_0=Blues\nID_1=Classic Rock\nID_2=Country\n";
    genres = std::make_unique<CGenreTable>(folder.path + "/");
    const std::string path = folder.path + "/cd.2db";
    cd.Create(path, dbfmt::kFileCd);
    cd.Open(path);
    for (int d = 0; d < kDiscs; ++d) {
      DiscTextInfo info;
      info.genre = static_cast<std::uint8_t>(d % 3);
      info.mediaKind = 1;
      Put(info.title, "Disc " + std::to_string(d));
      Put(info.artist, (d % 10 == 0 ? "Artist " : "Band ") + std::to_string(d));
      const int disc = cd.AddDisc(info);
      for (int t = 0; t < 2; ++t) {
        cd.InsertTrack(disc, t);
        DeckTrackInfo track;
        track.mediaKind = 1;
        Put(track.title, "Track " + std::to_string(t + 1));
        cd.UpdateTrack(disc, t + 1, track);
      }
    }
  }
};

Library& TheLibrary() {
  static Library library;
  return library;
}

void BM_FillResultWindow(benchmark::State& state) {
  benchapp::SkinApp("cdinfo_bench");
  Library& lib = TheLibrary();
  dbresult::Sources sources;
  sources.cd = &lib.cd;
  sources.genres = lib.genres.get();
  sources.capabilities = caps::kCd;
  static const struct {
    int item;
    const char* keyword;
  } kRequests[] = {{3, "Disc"}, {2, "Artist"}, {1, "Blues"}};
  const auto& req = kRequests[state.range(0)];
  auto* dlg = new CDbResultDlg(nullptr, nullptr, sources);
  if (!dlg->OpenResults(nullptr, 1, req.item, "", 0)) state.SkipWithError("no window");
  for (auto _ : state) {
    dlg->ShowResults(1, req.item, req.keyword, 0);
    benchmark::DoNotOptimize(dlg->List().GetItemCount());
  }
  state.counters["rows"] = static_cast<double>(dlg->List().GetItemCount());
  dlg->DestroyWindow();
}
BENCHMARK(BM_FillResultWindow)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
