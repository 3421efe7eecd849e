#include "platform/core/heap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

std::size_t ResidentBytes() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0;
  const int read = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return read == 2 ? static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

// Blocks of a size the heap keeps in its arena, each followed by a small one
// that stays, so that freeing them leaves free blocks between held ones
// rather than at the arena's top (which the heap trims by itself).
class HeldApart {
 public:
  static constexpr std::size_t kBlock = 64 * 1024;
  explicit HeldApart(std::size_t bytes) {
    for (std::size_t i = 0; i < bytes / kBlock; ++i) {
      char* block = static_cast<char*>(std::malloc(kBlock));
      std::memset(block, 1, kBlock);  // resident
      m_blocks.push_back(block);
      m_keepers.push_back(std::make_unique<char[]>(64));
    }
  }
  void FreeBlocks() {
    for (char* block : m_blocks) std::free(block);
    m_blocks.clear();
  }
  ~HeldApart() { FreeBlocks(); }

 private:
  std::vector<char*> m_blocks;
  std::vector<std::unique_ptr<char[]>> m_keepers;
};

}  // namespace

// Blocks freed in the middle of the heap stay resident until their pages are
// given back; that happens once the free bytes have grown by the threshold
// since the last time, and not again for the same free blocks.
TEST(Heap, FreedPagesGoBackOnceTheFreeBytesHaveGrownEnough) {
  plat::GiveBackFreePages();
  constexpr std::size_t kFreed = 16 * 1024 * 1024;
  HeldApart heap(kFreed);
  // Growth below the threshold waits for more.
  HeldApart little(plat::kGiveBackGrowth / 2);
  little.FreeBlocks();
  EXPECT_FALSE(plat::GiveBackFreePagesIfGrown());

  heap.FreeBlocks();
  const std::size_t before = ResidentBytes();
  ASSERT_GE(plat::FreeHeapBytes(), kFreed);
  EXPECT_TRUE(plat::GiveBackFreePagesIfGrown());
  const std::size_t after = ResidentBytes();
  EXPECT_LT(after + kFreed / 2, before) << "resident " << before << " -> " << after;
  // The same free blocks again: nothing to give back.
  EXPECT_FALSE(plat::GiveBackFreePagesIfGrown());
}

namespace {
// Runs the calling thread for `d` of processor time.
void RunFor(std::chrono::milliseconds d) {
  auto now = [] {
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
  };
  const auto until = now() + d;
  volatile unsigned spin = 0;
  while (now() < until) spin = spin + 1;
}
}  // namespace

// The idle pump looks at the heap only after its thread has worked since
// it last looked: freed blocks wait for the next look after work.
TEST(Heap, TheIdleLookWaitsForWorkSinceTheLastLook) {
  plat::GiveBackFreePages();
  HeldApart heap(16 * 1024 * 1024);
  RunFor(plat::kLookAfterWork);
  EXPECT_FALSE(plat::GiveBackFreePagesAfterWork()) << "nothing freed yet";
  heap.FreeBlocks();
  EXPECT_FALSE(plat::GiveBackFreePagesAfterWork()) << "no work since the last look";
  RunFor(plat::kLookAfterWork);
  EXPECT_TRUE(plat::GiveBackFreePagesAfterWork());
}
