// Throughput of the frame assembler and the packet queue, and the latency
// from a frame's last byte on a pseudo-terminal to its posted device event.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/comm_driver.h"
#include "link/packet_queue.h"
#include "link/wire.h"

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

}  // namespace
