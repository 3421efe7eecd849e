// Round trip of a status request against the simulated stereo on a
// pseudo-terminal (COM1), next to the wire's own lower bound for it: the
// 20 ms pause before each serial write plus the bytes of both frames at
// 38400 baud (ten bits a byte).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <thread>

#include "link/comm_driver.h"
#include "link/device_command.h"
#include "link/serial_link.h"
#include "platform/core/pump.h"
#include "sim/stereo.h"

namespace {

constexpr double kBaud = 38400.0;
constexpr double kBitsPerByte = 10.0;  // start bit, 8 data bits, stop bit

// Lower bound of one request/reply on the serial line, in milliseconds.
double WireLowerBoundMs(int requestParams, int replyParams) {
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

// A pump that dispatches nothing and sleeps its turns out, as the window
// layer's pump does while no message comes.
struct IdlePump {
  IdlePump() {
    plat::SetPumpHook([](std::chrono::milliseconds w) {
      if (w.count() > 0) std::this_thread::sleep_for(w);
      return true;
    });
  }
  ~IdlePump() { plat::SetPumpHook(nullptr); }
};

template <class Ask>
void RoundTrip(benchmark::State& state, int unit, int requestParams, int replyParams, Ask ask) {
  std::unique_ptr<IdlePump> pump;
  if (state.range(0) != 0) pump = std::make_unique<IdlePump>();
  Rig rig;
  if (!rig.ok) {
    state.SkipWithError("no simulated stereo on a pseudo-terminal");
    return;
  }
  CDeviceCommand cmd(unit, &rig.driver);
  double totalMs = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (ask(cmd) != 0) {
      state.SkipWithError("request failed");
      break;
    }
    totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["rtt_ms"] = totalMs / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
  state.counters["wire_lower_bound_ms"] = WireLowerBoundMs(requestParams, replyParams);
  state.SetLabel(state.range(0) != 0 ? "waiting on the UI thread (pump turns)" : "waiting off the UI thread");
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

}  // namespace

BENCHMARK(BM_MainStatusRoundTrip)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_MdStatusRoundTrip)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
