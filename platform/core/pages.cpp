#include "platform/core/pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace plat {

void TakePagesNow(void* at, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  if (at == nullptr || page == 0) return;
  // Only the pages the block holds whole: the ends may share theirs with
  // other blocks, which are already taken or will be by their own writes.
  const auto from = (reinterpret_cast<std::uintptr_t>(at) + page - 1) / page * page;
  const auto to = (reinterpret_cast<std::uintptr_t>(at) + bytes) / page * page;
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
  (void)at;
  (void)bytes;
#endif
}

}  // namespace plat
