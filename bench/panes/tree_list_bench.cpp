// The media trees' node store: building a 2,000-node outline, and
// collapsing and expanding a subtree of 1,000 nodes (target: under 1 ms
// each).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "panes/tree_list.h"

namespace {

// 40 folders of 49 albums each, plus one folder of 40 albums: 2,000 nodes,
// added as the file tree adds them (every node shown).
void Fill(CTreeList& store, const std::vector<std::string>& names) {
  const int root = store.AddNode(-1, 0, 1, 5, -1, "root", 0);
  size_t n = 1;
  while (n < names.size()) {
    const int folder = store.AddNode(root, 0, 1, 5, static_cast<int>(n), names[n], 0);
    ++n;
    for (int a = 0; a < 49 && n < names.size(); ++a, ++n) store.AddNode(folder, 0, 1, 4, static_cast<int>(n), names[n], 0);
  }
}

std::vector<std::string> Names(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back("Album " + std::to_string(i));
  return names;
}

// A tree is rebuilt by Clear and a new fill of the same store.
void BM_Build2000Nodes(benchmark::State& state) {
  const auto names = Names(2000);
  CTreeList store(nullptr, nullptr);
  for (auto _ : state) {
    store.Clear();
    Fill(store, names);
    benchmark::DoNotOptimize(store.GetNodeCount());
  }
}
BENCHMARK(BM_Build2000Nodes)->Unit(benchmark::kMicrosecond);

// The first fill of a new store, with the array's first allocations (their
// page faults dominate on a virtual machine).
void BM_Build2000NodesFreshStore(benchmark::State& state) {
  const auto names = Names(2000);
  for (auto _ : state) {
    CTreeList store(nullptr, nullptr);
    Fill(store, names);
    benchmark::DoNotOptimize(store.GetNodeCount());
  }
}
BENCHMARK(BM_Build2000NodesFreshStore)->Unit(benchmark::kMicrosecond);

// A folder holding 50 sub-folders of 19 albums (1,000 nodes below it) in a
// 2,000-node store: collapse and expand it again.
void BM_CollapseExpand1000(benchmark::State& state) {
  CTreeList store(nullptr, nullptr);
  const int root = store.AddNode(-1, 0, 1, 5, -1, "root", 0);
  const int big = store.AddNode(root, 0, 1, 5, 0, "big", 0);
  for (int f = 0; f < 50; ++f) {
    const int sub = store.AddNode(big, 0, 1, 5, f, "folder", 0);
    for (int a = 0; a < 19; ++a) store.AddNode(sub, 0, 1, 4, a, "album", 0);
  }
  while (store.GetNodeCount() < 2000) store.AddNode(root, 0, 1, 4, 0, "other", 0);
  for (auto _ : state) {
    store.Collapse(big);
    store.Expand(big);
    benchmark::DoNotOptimize(store.GetShownCount());
  }
}
BENCHMARK(BM_CollapseExpand1000)->Unit(benchmark::kMicrosecond);

}  // namespace
