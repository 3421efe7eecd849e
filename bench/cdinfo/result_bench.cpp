// The search result window over a library of 10,000 discs of two tracks,
// with the program's own genre file: one request run and listed (the
// search, the rows' texts and the list filled), for a keyword that every
// disc's title holds, one that a tenth of the artists hold, a genre that a
// third of the discs carry, and a track title that one track of every disc
// holds (10,000 hits; a deck's tracks carry no genre of the file's, so each
// row looks through the user genres too). The goal: 10,000 hits listed in
// under 150 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/genre_file.h"
#include "bench/discdb/big_disc_file.h"
#include "bench/skin_app.h"
#include "cdinfo/db_result_dlg.h"
#include "discdb/disc_database.h"
#include "discdb/genre_table.h"
#include "platform/ui/app.h"
#include "platform/ui/window.h"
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
    InstallGenreFile(folder.path + "/");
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
        Put(track.title, (t == 0 ? "Song " : "Tune ") + std::to_string(d));
        cd.UpdateTrack(disc, t + 1, track);
      }
    }
  }
};

Library& TheLibrary() {
  static Library library;
  return library;
}

// Runs one request in the result window, over the CD database `cd`, each
// iteration; `paint` also paints the window as the user sees it.
struct Request {
  int item;
  const char* keyword;
};
void RunRequest(benchmark::State& state, CDiscDatabase& cd, CGenreTable* genres, const Request& req, bool paint) {
  dbresult::Sources sources;
  sources.cd = &cd;
  sources.genres = genres;
  sources.capabilities = caps::kCd;
  auto* dlg = new CDbResultDlg(nullptr, nullptr, sources);
  if (!dlg->OpenResults(nullptr, 1, req.item, "", 0)) state.SkipWithError("no window");
  for (auto _ : state) {
    dlg->ShowResults(1, req.item, req.keyword, 0);
    if (paint) {
      plat::UpdateWindow(dlg->GetSafeHwnd());
      plat::PumpPending();
    }
    benchmark::DoNotOptimize(dlg->List().GetItemCount());
  }
  state.counters["rows"] = static_cast<double>(dlg->List().GetItemCount());
  dlg->DestroyWindow();
}

void BM_FillResultWindow(benchmark::State& state) {
  benchapp::SkinApp("cdinfo_bench");
  Library& lib = TheLibrary();
  static const Request kRequests[] = {{3, "Disc"}, {2, "Artist"}, {1, "Blues"}, {4, "Song"}};
  RunRequest(state, lib.cd, lib.genres.get(), kRequests[state.range(0)], false);
}
BENCHMARK(BM_FillResultWindow)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The database a user has: 10,000 discs of 20 tracks with titles, artists
// and the deck's track genre (bench/discdb/big_disc_file.h), its index built
// beside the open file as the program has it long before a search. One
// request run and the window painted: a track title that one track of every
// disc holds (10,000 hits, each row with its disc's title and artist), and a
// disc title every disc holds (10,000 hits). The goal: under 150 ms.
struct FullLibrary {
  benchapp::TempFolder folder{"tavrel-result-full-bench"};
  CDiscDatabase cd;
  std::unique_ptr<CGenreTable> genres;
  bool ok = false;
  explicit FullLibrary(const std::string& path) {
    InstallGenreFile(folder.path + "/");
    genres = std::make_unique<CGenreTable>(folder.path + "/");
    ok = cd.Open(path) == 0;
    while (ok && cd.IsIndexBuilding()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The first search takes the worker's index over.
    if (ok) ok = cd.SearchText(CDiscDatabase::kSearchDiscTitles, "Disc 00000") >= 0;
  }
};

void RunFullSize(benchmark::State& state, FullLibrary& lib) {
  if (!lib.ok) {
    state.SkipWithError("no database");
    return;
  }
  static const Request kRequests[] = {{4, "Track 01 "}, {3, "Disc"}};
  const Request& req = kRequests[state.range(0)];
  state.SetLabel(req.item == 4 ? "track titles" : "disc titles");
  RunRequest(state, lib.cd, lib.genres.get(), req, true);
}

void BM_FillResultWindowFullSize(benchmark::State& state) {
  benchapp::SkinApp("cdinfo_bench");
  static FullLibrary lib(bigdisc::BigFile());
  RunFullSize(state, lib);
}
BENCHMARK(BM_FillResultWindowFullSize)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// The same at five times the collection: 50,000 discs, 50,000 hits. The
// goal: under 250 ms.
void BM_FillResultWindowFiveTimes(benchmark::State& state) {
  benchapp::SkinApp("cdinfo_bench");
  static FullLibrary lib(bigdisc::FiveTimesBigFile());
  RunFullSize(state, lib);
}
BENCHMARK(BM_FillResultWindowFiveTimes)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace
