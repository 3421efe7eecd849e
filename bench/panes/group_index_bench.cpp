// The group-mode row index of a full MD: 255 tracks in 99 groups rebuilt
// with three groups open, and one drag mapped (target under 50 µs).
#include <benchmark/benchmark.h>

#include <vector>

#include "panes/group_index.h"

namespace {

// 99 groups of two or three tracks, with loose tracks between some.
std::vector<GroupSpan> FullDisc() {
  std::vector<GroupSpan> groups;
  int track = 1;
  for (int g = 1; g <= 99; ++g) {
    if (g % 10 == 0) ++track;  // a loose track
    const int count = g % 3 == 0 ? 3 : 2;
    groups.push_back({track, track + count - 1, count});
    track += count;
  }
  return groups;
}

void BM_GroupIndexRebuildAndDrag(benchmark::State& state) {
  const std::vector<GroupSpan> groups = FullDisc();
  const int tracks = 255;
  CGroupIndex index;
  index.Build(tracks, groups);
  for (int g : {5, 50, 98}) index.ToggleExpand(index.FindPosition(CGroupIndex::kGroup, g), false);
  for (auto _ : state) {
    index.Rebuild(tracks, groups);
    int dragged = index.FindByKey(index.GetEntry(index.FindPosition(CGroupIndex::kGroup, 50), false).nFirstChild > 0
                                      ? groups[49].first
                                      : 1,
                                  CGroupIndex::kTrack, true);
    int target = index.GetVisibleRows() - 1;
    index.MapDragRows(&dragged, &target, target);
    benchmark::DoNotOptimize(dragged);
    benchmark::DoNotOptimize(target);
  }
}
BENCHMARK(BM_GroupIndexRebuildAndDrag)->Unit(benchmark::kMicrosecond);

}  // namespace
