#pragma once
// Small helpers shared by the test programs: a bounded real-time wait, a
// fast test clock that waits for the simulated stereo, and the unit-to-PC
// frame.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/clock.h"

namespace tavtest {

using Bytes = std::vector<std::uint8_t>;

// How long a test waits in real time for something that must happen: long
// enough for a machine busy with other builds and tests, reached only when
// something is wrong.
inline constexpr int kPatienceMs = 30000;

// Waits in real time (bounded) until pred() holds.
inline bool WaitUntil(const std::function<bool()>& pred, int realMs = kPatienceMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
  while (!pred()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// What the test clocks wait for: the far ends of the program's link (the
// simulated stereos, stereo_watch.h) each tell whether they have caught up
// with the program, that is, whether nothing is on its way in either
// direction. A clock moves only while all have: a reply the stereo has sent
// but the program has not read yet never sees its time-out pass, however
// slowly a busy machine runs the threads in between.
class ClockPacing {
 public:
  using CaughtUp = std::function<bool()>;
  static int Add(CaughtUp caughtUp) {
    std::lock_guard<std::mutex> g(Lock());
    const int id = ++NextId();
    Peers()[id] = std::move(caughtUp);
    return id;
  }
  // Once this returns, the peer is not asked again.
  static void Remove(int id) {
    std::lock_guard<std::mutex> g(Lock());
    Peers().erase(id);
  }
  static bool AllCaughtUp() {
    std::lock_guard<std::mutex> g(Lock());
    for (auto& [id, caughtUp] : Peers())
      if (!caughtUp()) return false;
    return true;
  }

 private:
  static std::mutex& Lock() {
    static std::mutex m;
    return m;
  }
  static int& NextId() {
    static int n = 0;
    return n;
  }
  static std::map<int, CaughtUp>& Peers() {
    static std::map<int, CaughtUp> p;
    return p;
  }
};

// Whether the clocks should still wait for bytes that lie unread for the
// program: not once it has taken none of them for a second (its port is
// closed, or it stopped reading), since then nothing it waits for is on its
// way through them.
class UnreadBytes {
 public:
  bool StillAwaited(long unread) {
    std::lock_guard<std::mutex> g(m_lock);
    const auto now = std::chrono::steady_clock::now();
    if (unread != m_unread) {
      m_unread = unread;
      m_since = now;
    }
    return unread > 0 && now - m_since < std::chrono::seconds(1);
  }

 private:
  std::mutex m_lock;
  long m_unread = 0;
  std::chrono::steady_clock::time_point m_since;
};

// A manual clock that a ticker thread moves `stepMs` per real millisecond
// while the watched stereos have caught up (ClockPacing): the fixed waits of
// the link and the connection pass quickly, while an answer on its way holds
// the program's time until it has arrived.
//
// Held, it moves only while a wait sleeps on it (the link's pause before
// each frame), so that the test alone says how much time passes between
// two of its steps; waits for an answer end when it arrives.
class FastClock {
 public:
  explicit FastClock(unsigned stepMs = 5)
      : m_scoped(m_clock), m_ticker([this, stepMs] {
          while (!m_stop.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if ((!m_held.load() || m_clock.BlockedWaits() > 0) && ClockPacing::AllCaughtUp()) m_clock.Advance(stepMs);
          }
        }) {}
  ~FastClock() {
    m_stop = true;
    m_ticker.join();
  }
  FastClock(const FastClock&) = delete;
  FastClock& operator=(const FastClock&) = delete;
  plat::FakeClock& Clock() { return m_clock; }
  void Hold(bool held = true) { m_held = held; }

 private:
  plat::FakeClock m_clock;
  plat::ScopedClock m_scoped;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_held{false};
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
