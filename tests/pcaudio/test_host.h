#pragma once
// A main window for the PC-side sources' tests: timers on a time line the
// test moves, reports kept in a queue for the test to hand back, and the
// message boxes asked for.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "pcaudio/pccd_deck.h"

namespace pccdtest {

class TestHost : public CPccdHost {
 public:
  void StartTimer(unsigned id, unsigned ms) override {
    std::lock_guard<std::mutex> lock(mutex);
    timers[id] = {ms, now + ms};
  }
  void StopTimer(unsigned id) override {
    std::lock_guard<std::mutex> lock(mutex);
    timers.erase(id);
  }
  void PostReport(std::uint32_t code, std::uint32_t argument) override {
    std::lock_guard<std::mutex> lock(mutex);
    queue.push_back({code, argument});
    posted.push_back(code);
  }
  void ShowMessage(int stringId) override { messages.push_back(stringId); }

  bool TakeReport(std::pair<std::uint32_t, std::uint32_t>* out) {
    std::lock_guard<std::mutex> lock(mutex);
    if (queue.empty()) return false;
    *out = queue.front();
    queue.pop_front();
    return true;
  }
  bool Running(unsigned id) {
    std::lock_guard<std::mutex> lock(mutex);
    return timers.count(id) != 0;
  }
  // The first timer due at or before `until`, or 0.
  unsigned Due(std::uint64_t until, std::uint64_t* at) {
    std::lock_guard<std::mutex> lock(mutex);
    unsigned id = 0;
    for (auto& [timer, t] : timers)
      if (t.due <= until && (id == 0 || t.due < *at)) {
        id = timer;
        *at = t.due;
      }
    if (id != 0) timers[id].due += timers[id].period;
    return id;
  }
  bool Posted(std::uint32_t code) {
    std::lock_guard<std::mutex> lock(mutex);
    return std::find(posted.begin(), posted.end(), code) != posted.end();
  }

  struct Timer {
    unsigned period;
    std::uint64_t due;
  };
  std::mutex mutex;
  std::map<unsigned, Timer> timers;
  std::deque<std::pair<std::uint32_t, std::uint32_t>> queue;
  std::vector<std::uint32_t> posted;
  std::vector<int> messages;
  std::uint64_t now = 0;
};

}  // namespace pccdtest
