#pragma once
// Polls a condition that other threads make true, for at most a loaded
// machine's patience of real time (only a failing test waits that long).
#include <chrono>
#include <thread>

#include "tests/common/test_util.h"

namespace pcaudio_test {

template <typename Pred>
bool WaitUntil(Pred pred, int realMs = tavtest::kPatienceMs) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace pcaudio_test
