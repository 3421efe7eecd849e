#pragma once
// CPccdOutput plays the PC CD's audio: a ring buffer (CPccdRingBuffer) that
// the sector reader fills, and a writer thread that moves the ring's bytes
// into a fixed set of buffers of a PCM sink (platform/core/pcm_sink.h). The
// sink hands every buffer back from its own thread; a buffer played adds
// its size to the played position.
//
// Locks: the device lock (Stop, Pause, Prepare, Unprepare, SetFlushFlag),
// then the writer lock, which the writer thread holds for one turn of its
// loop; Stop, Prepare, Unprepare and SetFlushFlag take it after signalling
// the abort or hold event, which makes the writer leave its waits, so the
// sink changes only between the writer's turns. The ring's and the position
// lock are taken last and alone.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "pcaudio/pccd_ring_buffer.h"
#include "platform/core/pcm_sink.h"
#include "platform/core/sync.h"

namespace pcaudio {

// The format the play thread opens: CD audio in five buffers of 15 sectors.
inline constexpr int kOutputBuffers = 5;
inline constexpr size_t kOutputBufferBytes = 35280;
inline constexpr size_t kRingBytes = 1411200;  // 8 s of CD audio
inline constexpr int kDefaultDevice = -1;

class CPccdOutput : public CPccdRingBuffer {
 public:
  explicit CPccdOutput(plat::PcmSinkFactory sinks);
  ~CPccdOutput() override;
  CPccdOutput(const CPccdOutput&) = delete;
  CPccdOutput& operator=(const CPccdOutput&) = delete;

  int Prepare(int channels, int bits, int rate, int count, size_t size, int device);
  int Unprepare();
  int Pause(int pause);
  int Stop();
  void SetPosition(uint32_t bytes);
  uint32_t GetPlayedBytes() const;
  uint32_t GetWrittenBytes() const;
  // The event signalled while every buffer is back from the sink; null when
  // closed or paused.
  std::shared_ptr<plat::Event> GetDrainEvent();
  bool IsPaused() const { return paused_.load(); }
  bool IsOpen() const { return open_.load(); }
  void SetFlushFlag(bool flush);

  // The writer thread's steps.
  int WriteFromBuffer(bool flush);
  int WriteWave(const uint8_t* block);
  int WriteWaveNoWait(const uint8_t* block);

  std::thread::native_handle_type WriterThread() { return writer_.native_handle(); }

 private:
  // Runs f with the writer out of its turn (abort event, writer lock).
  template <typename F>
  int WithWriterHeld(F f);
  int PrepareWaveOut();
  int UnprepareWaveOut();
  void OnBufferDone(bool played);
  void WriterLoop();

  plat::PcmSinkFactory sinks_;
  std::recursive_mutex deviceLock_;
  mutable std::mutex positionLock_;
  std::mutex writerLock_;
  std::shared_ptr<plat::Event> abort_, openEvent_, hold_;

  std::unique_ptr<plat::PcmSink> sink_;
  std::vector<uint8_t> hdrBuf_;  // count x size bytes
  std::vector<uint8_t> block_;   // the writer's block
  int nextHeader_ = 0;
  std::shared_ptr<plat::Semaphore> semReady_;
  std::shared_ptr<plat::Event> evtWoEnd_, evtWoDone_;
  std::atomic<bool> paused_{false}, open_{false};

  int channels_ = 2, bits_ = 16, rate_ = 44100, count_ = kOutputBuffers;
  size_t size_ = kOutputBufferBytes;
  int device_ = kDefaultDevice;
  uint32_t played_ = 0, written_ = 0;

  std::atomic<bool> stopRequest_{false}, flush_{false};
  std::thread writer_;
};

}  // namespace pcaudio
