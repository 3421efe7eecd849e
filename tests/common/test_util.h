#pragma once
// Small helpers shared by the test programs: a bounded real-time wait, a
// fast test clock, and the unit-to-PC frame.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "platform/core/clock.h"

namespace tavtest {

using Bytes = std::vector<std::uint8_t>;

// Waits in real time (bounded) until pred() holds.
inline bool WaitUntil(const std::function<bool()>& pred, int realMs = 5000) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
  while (!pred()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A manual clock that a ticker thread moves `stepMs` per real millisecond:
// the fixed waits of the link and the connection pass quickly, while other
// threads (the simulated stereo, the link's reader) still get real time.
class FastClock {
 public:
  explicit FastClock(unsigned stepMs = 5)
      : m_scoped(m_clock), m_ticker([this, stepMs] {
          while (!m_stop.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            m_clock.Advance(stepMs);
          }
        }) {}
  ~FastClock() {
    m_stop = true;
    m_ticker.join();
  }
  FastClock(const FastClock&) = delete;
  FastClock& operator=(const FastClock&) = delete;
  plat::FakeClock& Clock() { return m_clock; }

 private:
  plat::FakeClock m_clock;
  plat::ScopedClock m_scoped;
  std::atomic<bool> m_stop{false};
  std::thread m_ticker;
};

// A unit-to-PC frame [N][00][60][address][opcode][parameters].
inline Bytes UnitFrame(std::uint8_t address, std::uint8_t opcode, const Bytes& params = {}) {
  Bytes f;
  f.reserve(5 + params.size());
  for (std::uint8_t b : {static_cast<std::uint8_t>(4 + params.size()), std::uint8_t{0x00}, std::uint8_t{0x60}, address, opcode})
    f.push_back(b);
  for (std::uint8_t b : params) f.push_back(b);
  return f;
}

}  // namespace tavtest
