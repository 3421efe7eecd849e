/*
 * Imitates playback: a worker thread waits as long as each queued buffer would sound, appends its
 * bytes to a shared record and then calls the done notice. Open starts the worker, Write feeds its
 * queue, and Close hands back what is still queued and joins the worker. mutex_ guards the queue
 * and the flags; wake_ rouses an idle worker, while interrupt_ cuts short the wait for a buffer in
 * progress. Notices are called with mutex_ released.
 */
#include "platform/core/pcm_sink.h"

#include "platform/core/sync.h"

namespace plat {

namespace {
// Wakes the capture sink's player out of a buffer's wait.
std::shared_ptr<Event> NewInterrupt() { return std::make_shared<Event>(false, false); }
}  // namespace

CapturePcmSink::~CapturePcmSink() { Close(); }

bool CapturePcmSink::Open(const PcmFormat& format, int bufferCount, size_t bufferSize,
                          DoneFn done) {
  // A worker left from an earlier Open must be joined first, because assigning to a joinable
  // std::thread ends the process.
  Close();
  if (bufferCount < 1 || bufferSize == 0 || format.BytesPerSecond() <= 0) return false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    format_ = format;
    done_ = std::move(done);
    open_ = true;
    paused_ = stop_ = dry_ = false;
  }
  {
    std::lock_guard<std::mutex> lock(record_->mutex);
    record_->open = true;
    record_->paused = false;
    ++record_->opens;
  }
  auto interrupt = NewInterrupt();
  interrupt_ = interrupt;
  thread_ = std::thread([this, interrupt] {
    for (;;) {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return stop_ || (!paused_ && !queue_.empty()); });
      if (stop_) return;
      uint64_t generation = generation_;
      size_t bytes = queue_.front().data.size();
      lock.unlock();
      // At 176400 bytes a second and speed 2, 17640 bytes take 50 ms.
      auto ms = static_cast<uint32_t>(static_cast<double>(bytes) * 1000.0 /
                                      (format_.BytesPerSecond() * speed_));
      if (WaitForSingleObject(*interrupt, ms) == WaitResult::Signaled) continue;
      lock.lock();
      // mutex_ was free during the wait, so the front may be another buffer by now: Reset raises
      // generation_ to show that. A paused buffer stays queued and is timed again from its start.
      if (generation != generation_ || paused_ || queue_.empty() || stop_) continue;
      Queued played = std::move(queue_.front());
      queue_.pop_front();
      dry_ = queue_.empty();
      DoneFn done = done_;
      {
        std::lock_guard<std::mutex> rec(record_->mutex);
        if (record_->keepSamples) {
          record_->captured.insert(record_->captured.end(), played.data.begin(), played.data.end());
        }
      }
      lock.unlock();
      if (done) done(played.index, true);
    }
  });
  return true;
}

bool CapturePcmSink::Write(int index, const uint8_t* data, size_t length) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!open_) return false;
  // Running dry is no underrun by itself, as the stream may have ended; it counts once more data
  // arrives.
  if (dry_ && !paused_) {
    std::lock_guard<std::mutex> rec(record_->mutex);
    ++record_->underruns;
  }
  dry_ = false;
  queue_.push_back({index, std::vector<uint8_t>(data, data + length)});
  wake_.notify_all();
  return true;
}

bool CapturePcmSink::Pause() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_) return false;
    paused_ = true;
  }
  std::lock_guard<std::mutex> rec(record_->mutex);
  record_->paused = true;
  if (interrupt_) interrupt_->Set();
  return true;
}

bool CapturePcmSink::Restart() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_) return false;
    paused_ = false;
    wake_.notify_all();
  }
  std::lock_guard<std::mutex> rec(record_->mutex);
  record_->paused = false;
  return true;
}

bool CapturePcmSink::Reset() {
  std::deque<Queued> returned;
  DoneFn done;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_) return false;
    returned.swap(queue_);
    ++generation_;
    dry_ = false;
    done = done_;
  }
  if (interrupt_) interrupt_->Set();
  for (const Queued& q : returned) {
    if (done) done(q.index, false);
  }
  return true;
}

// Must not run inside a played notice, since the worker would then join itself.
void CapturePcmSink::Close() {
  if (!thread_.joinable()) return;
  // Reset refuses a closed sink, so it comes before open_ is cleared; otherwise the queued buffers
  // would get no notice.
  Reset();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    open_ = false;
    wake_.notify_all();
  }
  if (interrupt_) interrupt_->Set();
  thread_.join();
  interrupt_.reset();
  std::lock_guard<std::mutex> rec(record_->mutex);
  record_->open = false;
  record_->paused = false;
}

PcmSinkFactory CapturePcmSink::Factory(std::shared_ptr<Record> record, double speed) {
  return [record, speed](int) {
    auto sink = std::make_unique<CapturePcmSink>(speed);
    sink->record_ = record;
    return std::unique_ptr<PcmSink>(std::move(sink));
  };
}

}  // namespace plat
