// The disc database at its full size: 10,000 discs of 20 tracks (210,000
// records, about 260 MB). Open, lookup by TOC key, title search, adding a
// disc as a deck reads it, and deleting a disc with its tracks (each with
// and without the index of keys and texts to keep current).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/discdb/big_disc_file.h"
#include "discdb/disc_database.h"

namespace {

using namespace bigdisc;

int AddDiscAsADeck(CDiscDatabase& db, int serial) {
  DiscTextInfo info;
  info.genre = CDiscDatabase::kDeckGenre;
  info.mediaKind = 1;
  info.tocKey = {1, kTracks, 0xFF, static_cast<std::uint8_t>(serial >> 8), static_cast<std::uint8_t>(serial), 1};
  PutText(info.title, "New disc");
  const int disc = db.AddDisc(info);
  for (int t = 1; t <= kTracks; ++t) {
    db.InsertTrack(disc, t - 1);
    DeckTrackInfo track;
    track.mediaKind = 1;
    track.time = 200;
    PutText(track.title, "track" + std::to_string(t));
    db.UpdateTrack(disc, t, track);
  }
  return disc;
}

void BM_Open(benchmark::State& state) {
  const std::string& path = BigFile();
  for (auto _ : state) {
    CDiscDatabase db;
    if (db.Open(path) != 0) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(db.GetLiveCount());
    db.Close();
  }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMicrosecond);

// arg: the disc looked up (0 is first in the file, 9999 last); -1 a key
// that no disc has.
void BM_FindDiscByToc(benchmark::State& state) {
  CDiscDatabase db;
  db.Open(BigFile());
  const int disc = static_cast<int>(state.range(0));
  const TocKey key = disc < 0 ? TocKey{9, 9, 9, 9, 9, 9} : KeyOf(disc);
  db.FindDiscByToc(key);  // the first find builds the index (BM_FirstFind)
  for (auto _ : state) {
    int found = db.FindDiscByToc(key);
    if (found != (disc < 0 ? -1 : disc * kPerDisc)) state.SkipWithError("wrong record");
  }
  db.Close();
}
BENCHMARK(BM_FindDiscByToc)->Arg(0)->Arg(5000)->Arg(9999)->Arg(-1)->Unit(benchmark::kMillisecond);

// arg: 0 exact disc title, 1 "contains" over disc and track titles and
// artists (a disc's tracks), 2 "contains" over track titles with a hit on
// every disc (each hit's record found in the store's entries).
void BM_SearchTitle(benchmark::State& state) {
  CDiscDatabase db;
  db.Open(BigFile());
  const int kind = static_cast<int>(state.range(0));
  db.SearchText(0x113, "");  // builds the index and its search blocks
  for (auto _ : state) {
    int hits = kind == 2   ? db.SearchText(CDiscDatabase::kSearchContains | CDiscDatabase::kSearchDiscTrackTitles, "Track 07 of")
               : kind == 1 ? db.SearchText(0x113, "disc 04242")
                           : db.SearchText(0x001, "Disc 04242");
    if (hits != (kind == 2 ? kDiscs : kind == 1 ? kTracks : 1)) state.SkipWithError("wrong hits");
  }
  db.Close();
}
BENCHMARK(BM_SearchTitle)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Open, then at once the first find (arg 0: a disc in the middle of the
// file; 1: a key that no disc has), made while the worker still builds the
// index beside the open file: its goal is under 50 ms on the user-interface
// thread. Then the memory the index holds once built.
void BM_FirstFind(benchmark::State& state) {
  const std::string& path = BigFile();
  const bool missing = state.range(0) != 0;
  const TocKey key = missing ? TocKey{9, 9, 9, 9, 9, 9} : KeyOf(kDiscs / 2);
  for (auto _ : state) {
    CDiscDatabase db;
    db.Open(path);
    if (db.FindDiscByToc(key) != (missing ? -1 : kDiscs / 2 * kPerDisc)) state.SkipWithError("wrong record");
    state.PauseTiming();
    db.SearchText(0x113, "");  // the index and its search blocks
    state.counters["index_with_search_blocks_MB"] = static_cast<double>(db.GetIndexBytes()) / (1 << 20);
    db.Close();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstFind)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The first find as the user makes it: some time after the file opened, when
// the worker that builds the index beside the open file has finished (the
// wait is outside the timing). Its goal: under 50 ms on the user-interface
// thread.
void BM_FirstFindAfterOpen(benchmark::State& state) {
  const std::string& path = BigFile();
  for (auto _ : state) {
    state.PauseTiming();
    CDiscDatabase db;
    db.Open(path);
    while (db.IsIndexBuilding()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    state.ResumeTiming();
    if (db.FindDiscByToc(KeyOf(kDiscs / 2)) != kDiscs / 2 * kPerDisc) state.SkipWithError("wrong record");
    state.PauseTiming();
    db.Close();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstFindAfterOpen)->Unit(benchmark::kMillisecond);

double ResidentMB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  return 0;
}

constexpr int kMmapThreshold = 128 * 1024;  // the heap's own starting value

// Resident size once every heap gave back what it holds free (the worker
// that builds the index allocates in an arena of its own).
double TrimmedResidentMB() {
  ::malloc_trim(0);
  return ResidentMB();
}

// What the index costs the program's memory: the file opened, the index
// built beside it by the worker and taken over by a first search, as the
// program does at start and at the user's first search. Counters: the
// index's own count of the bytes it holds, the growth of the resident size
// from before the open, and the resident size it keeps (the process with
// the index less the process once the file closed), each read after the
// heaps gave back their free memory, so that neither what earlier
// benchmarks or repetitions freed nor the heap's reuse of it moves the
// figures.
void BM_ResidentIndex(benchmark::State& state) {
  const std::string& path = BigFile();
  // Large blocks each in a mapping of their own, given back when freed: the
  // heap's default raises that threshold after the first such block is
  // freed, and blocks freed by earlier repetitions then stay resident.
  ::mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
  for (auto _ : state) {
    const double before = TrimmedResidentMB();
    CDiscDatabase db;
    db.Open(path);
    while (db.IsIndexBuilding()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    db.SearchText(0x113, "disc 04242");
    state.counters["index_MB"] = static_cast<double>(db.GetIndexBytes()) / (1 << 20);
    const double with = TrimmedResidentMB();
    db.Close();
    const double after = TrimmedResidentMB();
    state.counters["resident_growth_MB"] = with - before;
    state.counters["resident_kept_MB"] = with - after;
  }
}
BENCHMARK(BM_ResidentIndex)->Iterations(1)->Unit(benchmark::kMillisecond);

// A disc and its 20 tracks, added as a deck reads a new disc (each one
// removed again outside the timing).
void BM_AddDisc(benchmark::State& state) {
  CDiscDatabase db;
  db.Open(BigFile());
  // arg 1: with the index built, so that every write keeps it current.
  if (state.range(0) != 0) db.SearchText(0x113, "");
  int serial = 0;
  for (auto _ : state) {
    int disc = AddDiscAsADeck(db, serial++);
    state.PauseTiming();
    db.DeleteRecord(disc);
    state.ResumeTiming();
  }
  db.Close();
}
BENCHMARK(BM_AddDisc)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_DeleteDisc(benchmark::State& state) {
  CDiscDatabase db;
  db.Open(BigFile());
  if (state.range(0) != 0) db.SearchText(0x113, "");
  int serial = 0;
  for (auto _ : state) {
    state.PauseTiming();
    int disc = AddDiscAsADeck(db, serial++);
    state.ResumeTiming();
    if (db.DeleteRecord(disc) != 0) state.SkipWithError("delete failed");
  }
  db.Close();
}
BENCHMARK(BM_DeleteDisc)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
