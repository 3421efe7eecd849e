// Throughput of the frame assembler and the packet queue; the latency from
// a frame's last byte on a pseudo-terminal to its posted device event and to
// the handler of its window; the wake-ups of an idle connected driver.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "link/program_messages.h"
#include "bench/pty_floor.h"
#include "link/comm_driver.h"
#include "link/packet_queue.h"
#include "link/wire.h"
#include "platform/ui/app.h"
#include "platform/ui/window.h"

namespace {

std::vector<std::uint8_t> MakeStream(int frames) {
  std::vector<std::uint8_t> s;
  for (int i = 0; i < frames; ++i) {
    const int params = i % 11;
    s.push_back(static_cast<std::uint8_t>(4 + params));
    s.push_back(i % 2 ? 0x00 : 0x60);
    s.push_back(0x00);
    s.push_back(0x98);
    s.push_back(0x70);
    for (int p = 0; p < params; ++p) s.push_back(static_cast<std::uint8_t>(p));
    if (i % 50 == 0) s.push_back(0x00);  // a little garbage to skip now and then
  }
  return s;
}

void BM_FrameAssembler(benchmark::State& state) {
  const auto stream = MakeStream(4096);
  std::int64_t frames = 0;
  for (auto _ : state) {
    CFrameAssembler a;
    a.Feed(stream.data(), stream.size(), [&](const std::uint8_t* f, int n) {
      benchmark::DoNotOptimize(f);
      benchmark::DoNotOptimize(n);
      ++frames;
    });
  }
  state.SetItemsProcessed(frames);
  state.SetBytesProcessed(static_cast<std::int64_t>(stream.size()) * state.iterations());
}
BENCHMARK(BM_FrameAssembler);

void BM_AssembleStripQueue(benchmark::State& state) {
  // The reader path: assemble, strip to a packet, queue, take.
  const auto stream = MakeStream(200);
  auto queue = std::make_unique<CPacketQueue>();
  std::int64_t frames = 0;
  std::uint8_t out[64];
  for (auto _ : state) {
    CFrameAssembler a;
    a.Feed(stream.data(), stream.size(), [&](const std::uint8_t* f, int n) {
      std::uint8_t packet[wire::kPacketBufferBytes];
      const int r = wire::StripFrame(f, n, packet);
      if (r > 0) queue->Push(packet + 1, r);
      ++frames;
    });
    while (queue->Take(out) > 0) benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(frames);
}
BENCHMARK(BM_AssembleStripQueue);

void BM_PacketQueueKeyedTake(benchmark::State& state) {
  // A transaction's keyed take from a queue half full of other units' packets.
  auto queue = std::make_unique<CPacketQueue>();
  std::uint8_t out[64];
  for (auto _ : state) {
    state.PauseTiming();
    queue->Clear();
    for (int i = 0; i < 127; ++i) {
      const std::uint8_t p[4] = {0x98, 0x70, 1, 2};
      queue->Push(p, 4);
    }
    const std::uint8_t reply[4] = {0xB8, 0x70, 1, 2};
    queue->Push(reply, 4);
    state.ResumeTiming();
    benchmark::DoNotOptimize(queue->Take(out, 0xB8, 0xB8));
  }
}
BENCHMARK(BM_PacketQueueKeyedTake);

// Frame's last byte written on the pseudo-terminal -> WM_APP posted.
void BM_PtyFrameToPostedEvent(benchmark::State& state) {
  int master = -1, slave = -1;
  char name[256] = {};
  if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  ::setenv("TAVREL_COM1", name, 1);

  std::mutex lock;
  std::condition_variable cv;
  std::uint64_t posted = 0;
  std::chrono::steady_clock::time_point postedAt;

  CCommDriver driver;
  LinkMessageSink sink;
  sink.post = [&](plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM) {
    const auto now = std::chrono::steady_clock::now();
    {
      std::lock_guard<std::mutex> g(lock);
      postedAt = now;
      ++posted;
    }
    cv.notify_all();
    return true;
  };
  sink.send = [](plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM) { return plat::LRESULT{0}; };
  driver.SetMessageSink(sink);
  driver.SetNotifyWnd(reinterpret_cast<plat::HWND>(static_cast<std::uintptr_t>(0x1000)));
  if (driver.Connect(1) != 0) {
    state.SkipWithError("connect failed");
    ::close(master);
    ::close(slave);
    return;
  }
  driver.SetEventMask(0x7FF);
  driver.SetEventMode(1);

  const std::uint8_t frame[7] = {0x06, 0x00, 0x60, 0x98, 0x52, 0x05, 0x07};
  std::vector<double> samples;
  unsigned seed = 12345;
  for (auto _ : state) {
    // Frames arrive at any moment of the reader's rounds, not in step with them.
    seed = seed * 1103515245u + 12345u;
    std::this_thread::sleep_for(std::chrono::microseconds((seed >> 8) % 10000));
    std::uint64_t before;
    {
      std::lock_guard<std::mutex> g(lock);
      before = posted;
    }
    [[maybe_unused]] ssize_t w = ::write(master, frame, 6);
    const auto sent = std::chrono::steady_clock::now();
    w = ::write(master, frame + 6, 1);  // the last byte
    std::unique_lock<std::mutex> g(lock);
    if (!cv.wait_for(g, std::chrono::seconds(2), [&] { return posted > before; })) {
      state.SkipWithError("no event posted");
      break;
    }
    const double us = std::chrono::duration<double, std::micro>(postedAt - sent).count();
    samples.push_back(us);
    state.SetIterationTime(us / 1e6);
  }
  driver.Disconnect();
  ::close(master);
  ::close(slave);
  if (!samples.empty()) {
    std::sort(samples.begin(), samples.end());
    state.counters["median_us"] = samples[samples.size() / 2];
    state.counters["p99_us"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
  }
}
BENCHMARK(BM_PtyFrameToPostedEvent)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

// A report's last byte on the pseudo-terminal -> its WM_APP in the handler
// of the notify window, with the real platform event loop turning (offscreen),
// beside the floor measured in the same run: the last byte's way across a
// bare pseudo-terminal to a thread blocked on it for the whole run. Floor
// and report samples alternate, so that both meet the same load of the
// machine; the goal is a p99 within 1 ms of the floor's.
class CReportWindow : public plat::Window {
 public:
  std::function<void()> onReport;
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) override {
    if (msg == appmsg::kDeviceReport && onReport) onReport();
    return plat::Window::WindowProc(msg, wp, lp);
  }
};

void BM_PtyReportToWindowHandler(benchmark::State& state) {
  static int argc = 1;
  static char arg0[] = "link_bench";
  static char* argv[] = {arg0, nullptr};
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // One per process, kept to its end.
  static plat::Application* app = new plat::Application(argc, argv);
  benchmark::DoNotOptimize(app);
  benchfloor::RawPty floorPty;
  std::vector<double> floor;
  unsigned floorSeed = 12345;
  std::optional<benchfloor::BlockedReader> floorReader;

  benchfloor::RawPty pty;
  if (!pty.ok() || !floorPty.ok()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  floorReader.emplace(floorPty);
  ::setenv("TAVREL_COM1", ::ttyname(pty.slave), 1);
  CReportWindow window;
  if (!window.CreateEx(0, "reports", plat::WS_POPUP, 0, 0, 10, 10, nullptr)) {
    state.SkipWithError("no window");
    return;
  }
  std::atomic<bool> handled{false};
  benchfloor::Clock::time_point handledAt;
  window.onReport = [&] {
    handledAt = benchfloor::Clock::now();
    handled = true;
  };
  CCommDriver driver;
  driver.SetNotifyWnd(window.GetSafeHwnd());
  if (driver.Connect(1) != 0) {
    state.SkipWithError("connect failed");
    return;
  }
  driver.SetEventMask(0x7FF);
  driver.SetEventMode(1);

  // The stereo's side writes each report at a random moment while the
  // user-interface thread waits in its event loop.
  std::mutex lock;
  std::condition_variable cv;
  int go = 0;
  bool stop = false;
  benchfloor::Clock::time_point sent;
  std::thread stereo([&] {
    const std::uint8_t frame[7] = {0x06, 0x00, 0x60, 0x98, 0x52, 0x05, 0x07};
    unsigned seed = 12345;
    for (int done = 0;; ++done) {
      {
        std::unique_lock<std::mutex> g(lock);
        cv.wait(g, [&] { return stop || go > done; });
        if (stop) return;
      }
      seed = seed * 1103515245u + 12345u;
      std::this_thread::sleep_for(std::chrono::microseconds((seed >> 8) % 10000));
      [[maybe_unused]] ssize_t w = ::write(pty.master, frame, 6);
      sent = benchfloor::Clock::now();
      w = ::write(pty.master, frame + 6, 1);
    }
  });
  std::vector<double> samples;
  for (auto _ : state) {
    floor.push_back(floorReader->OnceMs(&floorSeed));
    handled = false;
    {
      std::lock_guard<std::mutex> g(lock);
      ++go;
    }
    cv.notify_all();
    if (!plat::PumpWaitUntil([&] { return handled.load(); }, std::chrono::seconds(2))) {
      state.SkipWithError("the report never reached the window");
      break;
    }
    const double ms = std::chrono::duration<double, std::milli>(handledAt - sent).count();
    samples.push_back(ms);
    state.SetIterationTime(ms / 1e3);
  }
  {
    std::lock_guard<std::mutex> g(lock);
    stop = true;
  }
  cv.notify_all();
  stereo.join();
  driver.Disconnect();
  window.DestroyWindow();
  state.counters["median_us"] = benchfloor::Percentile(samples, 0.5) * 1e3;
  state.counters["p99_us"] = benchfloor::Percentile(samples, 0.99) * 1e3;
  state.counters["floor_median_us"] = benchfloor::Percentile(floor, 0.5) * 1e3;
  state.counters["floor_p99_us"] = benchfloor::Percentile(floor, 0.99) * 1e3;
  state.counters["p99_over_floor_us"] = (benchfloor::Percentile(samples, 0.99) - benchfloor::Percentile(floor, 0.99)) * 1e3;
}
BENCHMARK(BM_PtyReportToWindowHandler)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);

// Context switches of each thread of this process, by thread id.
std::map<int, long> ThreadSwitches() {
  std::map<int, long> out;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream status(entry.path() / "status");
    long total = 0;
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
        total += std::stol(line.substr(line.find(':') + 1));
    }
    out[std::stoi(entry.path().filename().string())] = total;
  }
  return out;
}

// A connected driver with nothing arriving: wake-ups a second of the threads
// it started (its reader thread and the serial link's).
void BM_IdleConnectedDriver(benchmark::State& state) {
  benchfloor::RawPty pty;
  if (!pty.ok()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  ::setenv("TAVREL_COM1", ::ttyname(pty.slave), 1);
  const auto before = ThreadSwitches();
  CCommDriver driver;
  if (driver.Connect(1) != 0) {
    state.SkipWithError("connect failed");
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  for (auto _ : state) {
    auto start = ThreadSwitches();
    for (const auto& [tid, n] : before) start.erase(tid);
    const auto t0 = benchfloor::Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const auto end = ThreadSwitches();
    const double seconds = benchfloor::MsSince(t0) / 1e3;
    long woken = 0;
    for (const auto& [tid, n] : start) {
      auto it = end.find(tid);
      if (it != end.end()) woken += it->second - n;
    }
    state.counters["driver_threads"] = static_cast<double>(start.size());
    state.counters["wakeups_per_s"] = static_cast<double>(woken) / seconds;
  }
  driver.Disconnect();
}
BENCHMARK(BM_IdleConnectedDriver)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
