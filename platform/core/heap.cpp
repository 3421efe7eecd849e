#include "platform/core/heap.h"

#include <malloc.h>
#include <time.h>

#include <atomic>

namespace plat {

namespace {
// The free bytes when the pages were last given back, lowered as blocks
// are used again, so that only new growth counts.
std::atomic<std::size_t> g_freeAfterGiveBack{0};

std::chrono::nanoseconds ThreadProcessorTime() {
  timespec ts{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

// The calling thread's processor time when it last looked at the heap.
thread_local std::chrono::nanoseconds t_lastLook{0};
}  // namespace

std::size_t FreeHeapBytes() { return ::mallinfo2().fordblks; }

void GiveBackFreePages() {
  ::malloc_trim(0);
  g_freeAfterGiveBack = FreeHeapBytes();
}

bool GiveBackFreePagesIfGrown() {
  const std::size_t free = FreeHeapBytes();
  std::size_t low = g_freeAfterGiveBack.load();
  if (free < low) {
    g_freeAfterGiveBack = free;
    return false;
  }
  if (free - low < kGiveBackGrowth) return false;
  GiveBackFreePages();
  return true;
}

bool GiveBackFreePagesAfterWork() {
  const std::chrono::nanoseconds now = ThreadProcessorTime();
  if (now - t_lastLook < kLookAfterWork) return false;
  t_lastLook = now;
  return GiveBackFreePagesIfGrown();
}

}  // namespace plat
