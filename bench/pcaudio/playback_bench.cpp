// A minute of CD playback: the emulated drive on its socket (as
// TAVREL_CD_DRIVE names it) reads at 2x, the capture sink plays in real
// time. Reports the processor time of the play thread and of the output's
// writer thread (thread CPU clocks) as a share of one core, and the sink's
// underruns, which must stay 0.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "pcaudio/pccd_play.h"
#include "sim/mmc_drive.h"

namespace {

double ThreadCpuSeconds(pthread_t thread) {
  clockid_t clock;
  timespec ts{};
  if (pthread_getcpuclockid(thread, &clock) != 0 || clock_gettime(clock, &ts) != 0) return 0;
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_MinuteOfPlayback(benchmark::State& state) {
  const double seconds = static_cast<double>(state.range(0));
  sim::MmcDrive drive(sim::CdImageSpec::Audio(1, seconds + 5));
  drive.SetSpeed(2.0);
  sim::MmcDriveServer server(drive);
  std::string socket = "/tmp/tavrel-bench-cd-" + std::to_string(::getpid()) + ".sock";
  if (!server.Start(socket)) {
    state.SkipWithError("cannot serve the emulated drive");
    return;
  }
  ::setenv("TAVREL_CD_DRIVE", socket.c_str(), 1);
  auto record = std::make_shared<plat::CapturePcmSink::Record>();
  record->keepSamples = false;
  for (auto _ : state) {
    pcaudio::CPccdDrive engine(plat::CapturePcmSink::Factory(record, 1.0), nullptr);
    engine.SetDevice(pcaudio::DriveAddress(0));
    pthread_t play = engine.Player().NativeThread();
    pthread_t writer = engine.Player().Output().WriterThread();
    double play0 = ThreadCpuSeconds(play), writer0 = ThreadCpuSeconds(writer);
    auto start = std::chrono::steady_clock::now();
    if (engine.Play(1 << 24, true, false) != 1) {
      state.SkipWithError("the track did not start");
      break;
    }
    const int32_t target = static_cast<int32_t>(seconds * 75);
    while (engine.Player().GetPlayedSector() < target) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["play_cpu_pct"] = (ThreadCpuSeconds(play) - play0) / wall * 100;
    state.counters["writer_cpu_pct"] = (ThreadCpuSeconds(writer) - writer0) / wall * 100;
    state.counters["seconds_played"] = engine.Player().GetPlayedSector() / 75.0;
    {
      std::lock_guard<std::mutex> lock(record->mutex);
      state.counters["underruns"] = record->underruns;
      if (record->underruns) state.SkipWithError("the sink ran dry");
    }
    engine.Stop();
  }
  ::unsetenv("TAVREL_CD_DRIVE");
}
BENCHMARK(BM_MinuteOfPlayback)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
