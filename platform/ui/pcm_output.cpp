// The sound card's PCM sink: a QAudioSink in pull mode on its own QThread.
#include "platform/ui/pcm_output.h"

#include "platform/ui/ui_private.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

namespace plat {

namespace {

struct Queued {
  int index;
  std::vector<uint8_t> data;
  size_t taken = 0;
};

// The queue the device pulls from; shared by the caller's thread and the
// output thread.
class BufferQueue : public QIODevice {
 public:
  explicit BufferQueue(PcmSink::DoneFn done) : done_(std::move(done)) {}

  void Push(int index, const uint8_t* data, size_t length) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back({index, std::vector<uint8_t>(data, data + length)});
  }
  std::deque<Queued> TakeAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::deque<Queued> all;
    all.swap(queue_);
    return all;
  }
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override {
    std::lock_guard<std::mutex> lock(mutex_);
    qint64 n = 0;
    for (const auto& q : queue_) n += static_cast<qint64>(q.data.size() - q.taken);
    return n + QIODevice::bytesAvailable();
  }

 protected:
  qint64 readData(char* out, qint64 maxLength) override {
    std::vector<int> finished;
    qint64 copied = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      while (copied < maxLength && !queue_.empty()) {
        Queued& q = queue_.front();
        size_t n = std::min(static_cast<size_t>(maxLength - copied), q.data.size() - q.taken);
        std::memcpy(out + copied, q.data.data() + q.taken, n);
        q.taken += n;
        copied += static_cast<qint64>(n);
        if (q.taken == q.data.size()) {
          finished.push_back(q.index);
          queue_.pop_front();
        }
      }
    }
    for (int index : finished) done_(index, true);
    return copied;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  PcmSink::DoneFn done_;
  mutable std::mutex mutex_;
  std::deque<Queued> queue_;
};

class SoundCardSink : public PcmSink {
 public:
  ~SoundCardSink() override { Close(); }

  bool Open(const PcmFormat& format, int bufferCount, size_t bufferSize, DoneFn done) override {
    Close();
    if (!QCoreApplication::instance() || bufferCount < 1 || bufferSize == 0) return false;
    QAudioFormat qf;
    qf.setSampleRate(format.sampleRate);
    qf.setChannelCount(format.channels);
    qf.setSampleFormat(format.bitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull() || !device.isFormatSupported(qf)) return false;
    done_ = done;
    thread_ = new QThread;
    ctx_ = new QObject;
    ctx_->moveToThread(thread_);
    thread_->start();
    bool ok = false;
    QMetaObject::invokeMethod(
        ctx_,
        [&] {
          queue_ = new BufferQueue(done);
          queue_->open(QIODevice::ReadOnly);
          sink_ = new QAudioSink(device, qf);
          sink_->setBufferSize(static_cast<qsizetype>(bufferSize));
          sink_->start(queue_);
          ok = sink_->error() == QAudio::NoError;
        },
        Qt::BlockingQueuedConnection);
    if (!ok) Close();
    return ok;
  }

  bool Write(int index, const uint8_t* data, size_t length) override {
    if (!queue_) return false;
    queue_->Push(index, data, length);
    return true;
  }

  bool Pause() override { return OnOutput([this] { sink_->suspend(); }); }
  bool Restart() override { return OnOutput([this] { sink_->resume(); }); }

  bool Reset() override {
    if (!queue_) return false;
    for (const Queued& q : queue_->TakeAll()) done_(q.index, false);
    return true;
  }

  void Close() override {
    if (!thread_) return;
    Reset();
    detail::EndOutputThread(thread_, ctx_, [this] {
      if (sink_) sink_->stop();
      delete sink_;
      sink_ = nullptr;
      delete queue_;
      queue_ = nullptr;
    });
  }

 private:
  template <typename F>
  bool OnOutput(F f) {
    if (!thread_) return false;
    QMetaObject::invokeMethod(ctx_, [this, f] { if (sink_) f(); }, Qt::BlockingQueuedConnection);
    return true;
  }

  DoneFn done_;
  QThread* thread_ = nullptr;
  QObject* ctx_ = nullptr;
  QAudioSink* sink_ = nullptr;     // output thread
  BufferQueue* queue_ = nullptr;   // created and deleted on the output thread
};

}  // namespace

std::unique_ptr<PcmSink> NewSoundCardSink(int /*device*/) { return std::make_unique<SoundCardSink>(); }

PcmSinkFactory SoundCardSinks() { return [](int device) { return NewSoundCardSink(device); }; }

}  // namespace plat
