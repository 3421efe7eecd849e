#pragma once
// A PCM output device with a fixed set of buffers: open with a format, a
// buffer count and a buffer size; queue one buffer at a time; every buffer
// comes back through the done notice, from another thread, once it has been
// played (played = true) or when a reset hands it back unplayed
// (played = false). Pause holds the output, Restart continues it. Reset
// returns every queued buffer before it returns. Close resets first.
//
// The sound card's sink lives in the window layer (platform/ui/pcm_output.h);
// CapturePcmSink keeps every sample it plays, at the pace of the process
// clock, for tests and benchmarks.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace plat {

class Event;

struct PcmFormat {
  int channels = 2;
  int bitsPerSample = 16;
  int sampleRate = 44100;
  int BytesPerSecond() const { return channels * bitsPerSample / 8 * sampleRate; }
};

class PcmSink {
 public:
  using DoneFn = std::function<void(int buffer, bool played)>;
  virtual ~PcmSink() = default;
  virtual bool Open(const PcmFormat& format, int bufferCount, size_t bufferSize, DoneFn done) = 0;
  // Queues `length` bytes (at most the buffer size) as buffer `index`; the
  // sink copies them.
  virtual bool Write(int index, const uint8_t* data, size_t length) = 0;
  virtual bool Pause() = 0;
  virtual bool Restart() = 0;
  virtual bool Reset() = 0;
  virtual void Close() = 0;
};

// Opens the sink of a device (-1 the default device).
using PcmSinkFactory = std::function<std::unique_ptr<PcmSink>(int device)>;

// Plays by waiting each buffer's duration (divided by `speed`) on the
// process clock and appending its bytes to what it captured. Counts an
// underrun whenever it ran dry while playing and more data came later.
class CapturePcmSink : public PcmSink {
 public:
  explicit CapturePcmSink(double speed = 1.0) : speed_(speed) {}
  ~CapturePcmSink() override;
  bool Open(const PcmFormat& format, int bufferCount, size_t bufferSize, DoneFn done) override;
  bool Write(int index, const uint8_t* data, size_t length) override;
  bool Pause() override;
  bool Restart() override;
  bool Reset() override;
  void Close() override;

  // Shared state, readable by a test while the sink plays (also after the
  // sink was closed and destroyed).
  struct Record {
    std::mutex mutex;
    std::vector<uint8_t> captured;
    int underruns = 0;
    int opens = 0;
    bool open = false;
    bool paused = false;
    bool keepSamples = true;
  };
  std::shared_ptr<Record> Captured() const { return record_; }
  // A factory whose sinks all write into one record.
  static PcmSinkFactory Factory(std::shared_ptr<Record> record, double speed = 1.0);

 private:
  struct Queued {
    int index;
    std::vector<uint8_t> data;
  };
  double speed_;
  std::shared_ptr<Record> record_ = std::make_shared<Record>();
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Queued> queue_;
  DoneFn done_;
  PcmFormat format_;
  bool open_ = false, paused_ = false, stop_ = false, dry_ = false, playing_ = false;
  uint64_t generation_ = 0;
  std::shared_ptr<Event> interrupt_;
  std::thread thread_;
};

}  // namespace plat
