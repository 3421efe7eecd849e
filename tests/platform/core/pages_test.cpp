#include "platform/core/pages.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

// Taking a block's pages keeps what the block and its neighbours hold,
// whatever the block's ends (inside one page, across pages, at a page's
// edge, empty or nowhere).
TEST(TakePagesNow, KeepsWhatTheBlockAndItsNeighboursHold) {
  constexpr std::size_t kBytes = 5 * 4096 + 123;
  struct Case {
    const char* name;
    std::size_t from, bytes;
  };
  const Case cases[] = {
      {"inside one page", 10, 100},
      {"across pages", 100, 3 * 4096 + 7},
      {"the whole buffer", 0, kBytes},
      {"from a page's edge", 4096, 4096},
      {"empty", 50, 0},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> buffer(kBytes);
    for (std::size_t i = 0; i < kBytes; ++i) buffer[i] = static_cast<unsigned char>(i * 7 + 1);
    plat::TakePagesNow(buffer.data() + c.from, c.bytes);
    std::size_t changed = 0;
    for (std::size_t i = 0; i < kBytes; ++i) changed += buffer[i] != static_cast<unsigned char>(i * 7 + 1);
    EXPECT_EQ(changed, 0u) << c.name;
  }
  plat::TakePagesNow(nullptr, 4096);  // nothing to take
}
