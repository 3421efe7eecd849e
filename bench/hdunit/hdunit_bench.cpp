// The album search over a full unit: 20,000 named track entries in 50 albums
// and 500 named albums. Target: under 50 ms per search.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "discdb/file_io.h"
#include "hdunit/hd_db_manager.h"
#include "tests/hdunit/unit_image.h"

namespace {

using namespace hddb;

// The unit, the host and the opened manager are made before the timed loop, so the time reported
// is that of the searches alone.
void BM_FindAlbumsFullUnit(benchmark::State& state) {
  hdtest::UnitImage unit;
  hdtest::Host host;
  for (int album = 1; album <= 50; ++album) {
    std::vector<int> entries;
    for (int t = 1; t <= kTracksPerList; ++t) {
      // Entry numbers run on from album to album, so no two tracks share one: at 400 tracks a
      // list, track 1 of album 2 is entry 401.
      const int entry = (album - 1) * kTracksPerList + t;
      entries.push_back(entry);
      unit.SetEntry(entry, album, 1000);
      unit.SetName(kNameEntry, entry, kTitle, 1, "Track title number " + std::to_string(entry));
      unit.SetName(kNameEntry, entry, kArtist, 1, "Some artist of the album " + std::to_string(album));
    }
    unit.SetAlbum(album, entries);
  }
  // Albums past the 50th get a name and a place in the host's set, but no track list.
  for (int album = 1; album <= kCds; ++album) {
    unit.SetName(kNameAlbum, album, kTitle, 1, "Album " + std::to_string(album));
    host.present.insert(album);
  }
  const std::string folder = std::filesystem::temp_directory_path() / ("hdunit_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  {
    // The inner block destroys the manager before its folder is removed, while the unit and host
    // it was given still exist.
    CHdDbManager db(host, CFileSystem::Native(), folder);
    db.Open(&unit);
    for (auto _ : state) {
      // Matches nothing, so every candidate's texts are tested.
      benchmark::DoNotOptimize(db.FindAlbums(kFindAlbums | kFindTracks | kFindTitle | kFindArtist, "no such words"));
    }
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FindAlbumsFullUnit)->Unit(benchmark::kMillisecond);

}  // namespace
