#pragma once
// The simulated stereo on a pseudo-terminal with the driver connected to it,
// and a test clock that moves on by itself while the channel waits.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "link/program_messages.h"
#include "hdunit/hd_i2c_manager.h"
#include "link/comm_driver.h"
#include "platform/core/clock.h"
#include "sim/stereo.h"
#include "tests/common/stereo_watch.h"
#include "tests/common/test_util.h"

namespace hdtest {

using Posted = std::pair<unsigned, std::uintptr_t>;

// The stereo with a hard-disk unit: albums 1 and 2, play lists 501 and 502.
inline const char* const kHdProfile =
    "units main hd\n"
    "hd\n"
    "  album 1 Blue Evening / Mara Quill\n"
    "  track 3:20 Morning\n"
    "  track 4:00 Night Road\n"
    "  album 2 Harbour\n"
    "  track 2:00 Dance\n"
    "  album 501 Favourites\n"
    "  track 2:00 Dance\n"
    "  album 502 Short List\n"
    "  track 2:00 Dance\n"
    "  current 1\n";


// The stereo on a pseudo-terminal, the driver connected to it and the
// driver's reports collected.
class Rig {
 public:
  explicit Rig(const std::string& profileText) {
    std::string why;
    auto profile = sim::Profile::Parse(profileText, &why);
    if (!profile) {
      ADD_FAILURE() << why;
      return;
    }
    stereo = std::make_unique<sim::Stereo>(*profile);
    if (tavtest::PutOnCom1(*stereo, watch).empty()) return;
    LinkMessageSink sink;
    sink.post = [this](plat::HWND, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
      if (m == appmsg::kDeviceReport) {
        std::lock_guard<std::mutex> g(lock);
        reports.emplace_back(static_cast<std::uint16_t>(w), static_cast<std::uint32_t>(l));
      }
      return true;
    };
    sink.send = [](plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM) { return plat::LRESULT{0}; };
    driver.SetMessageSink(sink);
    driver.SetNotifyWnd(reinterpret_cast<plat::HWND>(std::uintptr_t{0x3000}));
    if (driver.Connect(1) != 0) return;
    driver.SetEventMask(0x55B);
    driver.SetEventMode(1);
    ok = true;
  }
  ~Rig() { driver.Disconnect(); }

  // Offers the collected reports to the channel until `pred` holds.
  bool RouteUntil(CHdI2cManager& i2c, const std::function<bool()>& pred) {
    return RouteUntil([&](std::uint16_t code, std::uint32_t param) { i2c.OnDeviceEvent(code, param); }, pred);
  }
  bool RouteUntil(const std::function<void(std::uint16_t, std::uint32_t)>& to, const std::function<bool()>& pred) {
    return tavtest::WaitUntil([&] {
      std::deque<std::pair<std::uint16_t, std::uint32_t>> taken;
      {
        std::lock_guard<std::mutex> g(lock);
        taken.swap(reports);
      }
      for (const auto& [code, param] : taken) to(code, param);
      return pred();
    });
  }

  std::unique_ptr<sim::Stereo> stereo;
  std::unique_ptr<tavtest::StereoWatch> watch;  // after the stereo: it goes first
  CCommDriver driver;
  std::mutex lock;
  std::deque<std::pair<std::uint16_t, std::uint32_t>> reports;
  bool ok = false;
};

// Moves the test clock on in small steps while the channel waits and the
// stereo has caught up (tavtest::ClockPacing), so that unanswered asks time
// out at once and answered ones are taken.
class ClockDriver {
 public:
  ClockDriver() : m_scoped(m_clock), m_thread([this] {
    while (!m_stop) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (tavtest::ClockPacing::AllCaughtUp()) m_clock.Advance(10);
    }
  }) {}
  ~ClockDriver() {
    m_stop = true;
    m_thread.join();
  }
  plat::FakeClock& Clock() { return m_clock; }

 private:
  plat::FakeClock m_clock;
  plat::ScopedClock m_scoped;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

}  // namespace hdtest
