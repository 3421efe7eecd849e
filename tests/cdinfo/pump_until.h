#pragma once
// Pumps the user-interface thread until a condition holds (worker threads
// post their ends there); the bound only ends a failing test.
#include <chrono>
#include <thread>

#include "platform/ui/testing.h"
#include "tests/common/test_util.h"

namespace cdinfotest {

template <class Pred>
bool PumpUntil(Pred pred) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(tavtest::kPatienceMs);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    plat::test::Flush();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  plat::test::Flush();
  return true;
}

}  // namespace cdinfotest
