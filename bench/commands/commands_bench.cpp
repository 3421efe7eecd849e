// Round trip of a status request against the simulated stereo on a
// pseudo-terminal (COM1), next to its floor measured in the same run: the
// 20 ms of quiet the line keeps before each serial write (counted from the
// line's last bytes, the previous reply's included, so the hand-over of a
// reply to the asking thread overlaps it) plus the same frames' round trip
// over a bare pseudo-terminal; with the waiting thread's wake-ups and
// processor time per request, asked from a thread of its own and from the
// window thread waiting in the program's event loop. The bound of the
// pseudo-terminal the run uses is pause_plus_floor_ms. For reference only,
// serial_line_38400_ms is the bound the same exchange would have on a real
// serial line (both frames at 38400 baud, ten bits a byte): the
// pseudo-terminal does not pace bytes as a line does, so the round trips
// measured here lie below it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bench/pty_floor.h"

#include "link/comm_driver.h"
#include "link/device_command.h"
#include "link/serial_link.h"
#include "platform/ui/app.h"
#include "sim/stereo.h"

namespace {

constexpr double kBaud = 38400.0;
constexpr double kBitsPerByte = 10.0;  // start bit, 8 data bits, stop bit

// Lower bound of one request/reply on a real serial line at kBaud (not the
// pseudo-terminal measured), in milliseconds.
double SerialLineBoundMs(int requestParams, int replyParams) {
  const int bytes = (5 + requestParams) + (5 + replyParams);  // [N][00][60][address][opcode] + parameters
  return CSerialLink::kWritePauseMs + bytes * kBitsPerByte * 1000.0 / kBaud;
}

struct Rig {
  Rig() : stereo(sim::Profile::Named("k704vt")) {
    const std::string path = stereo.OpenPty();
    ::setenv("TAVREL_COM1", path.c_str(), 1);
    ok = !path.empty() && driver.Connect(1) == 0;
  }
  ~Rig() { driver.Disconnect(); }
  sim::Stereo stereo;
  CCommDriver driver;
  bool ok = false;
};

// The program's event loop: the offscreen application of the window layer,
// made once on the main thread. While it lives, a request asked on the main
// thread waits in its pump, as one asked from a window does.
plat::Application& UiApp() {
  static int argc = 1;
  static char* argv[] = {const_cast<char*>("commands_bench"), nullptr};
  static plat::Application* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new plat::Application(argc, argv);
  }();
  return *app;
}

template <class Ask>
void RoundTrip(benchmark::State& state, int unit, int requestParams, int replyParams, Ask ask) {
  // Arg 1: asked on the window thread, waiting in the program's own event
  // loop; arg 0: asked from a thread of its own, off the window thread.
  const bool onUi = state.range(0) != 0;
  if (onUi) UiApp();
  Rig rig;
  if (!rig.ok) {
    state.SkipWithError("no simulated stereo on a pseudo-terminal");
    return;
  }
  // The floor, in this run: the same frames across a bare pseudo-terminal.
  const double floorMs = benchfloor::Percentile(benchfloor::RoundTripsMs(5 + requestParams, 5 + replyParams, 200), 0.5);
  CDeviceCommand cmd(unit, &rig.driver);
  const auto measure = [&] {
    double totalMs = 0;
    std::vector<double> samples;
    const auto before = benchfloor::ThreadUse::Now();
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      if (ask(cmd) != 0) {
        state.SkipWithError("request failed");
        break;
      }
      samples.push_back(benchfloor::MsSince(t0));
      totalMs += samples.back();
    }
    const auto after = benchfloor::ThreadUse::Now();
    const double n = static_cast<double>(std::max<std::size_t>(samples.size(), 1));
    state.counters["rtt_ms"] = totalMs / n;
    state.counters["median_ms"] = benchfloor::Percentile(samples, 0.5);
    state.counters["floor_ms"] = floorMs;
    state.counters["pause_plus_floor_ms"] = CSerialLink::kWritePauseMs + floorMs;
    state.counters["over_ms"] = benchfloor::Percentile(samples, 0.5) - (CSerialLink::kWritePauseMs + floorMs);
    state.counters["wakeups_per_tx"] = static_cast<double>(after.wakeups - before.wakeups) / n;
    state.counters["preemptions_per_tx"] = static_cast<double>(after.preemptions - before.preemptions) / n;
    state.counters["cpu_ms_per_tx"] = (after.cpuMs - before.cpuMs) / n;
    state.counters["serial_line_38400_ms"] = SerialLineBoundMs(requestParams, replyParams);
  };
  if (onUi) {
    measure();
  } else {
    std::thread off(measure);
    off.join();
  }
  state.SetLabel(onUi ? "waiting in the program's event loop (window thread)" : "waiting off the window thread");
}

// The main unit's status: 0x0F, reply 0x70 with 4 parameters.
void BM_MainStatusRoundTrip(benchmark::State& state) {
  RoundTrip(state, 0xC0, 0, 4, [](CDeviceCommand& c) {
    std::uint8_t word[4];
    return c.GetStatusWord(word);
  });
}

// MD-A's status: 0x0F, reply 0x70 with 13 parameters.
void BM_MdStatusRoundTrip(benchmark::State& state) {
  RoundTrip(state, 0xB0, 0, 13, [](CDeviceCommand& c) {
    MdStatus st;
    return c.GetMdStatus(&st);
  });
}

// The floor alone: the frames of the main unit's (4 parameters) or MD-A's
// (13) status request and reply across a bare pseudo-terminal.
void BM_BarePtyRoundTrip(benchmark::State& state) {
  for (auto _ : state) {
    const auto samples = benchfloor::RoundTripsMs(5, 5 + static_cast<int>(state.range(0)), 500);
    if (samples.empty()) {
      state.SkipWithError("no pseudo-terminal");
      break;
    }
    state.SetIterationTime(benchfloor::Percentile(samples, 0.5) / 1e3);
    state.counters["median_ms"] = benchfloor::Percentile(samples, 0.5);
    state.counters["p99_ms"] = benchfloor::Percentile(samples, 0.99);
  }
}

}  // namespace

BENCHMARK(BM_BarePtyRoundTrip)->Arg(4)->Arg(13)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainStatusRoundTrip)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_MdStatusRoundTrip)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
