// The media module (media_module.h): everything that plays through Qt
// Multimedia, built as a shared library of its own that the window layer
// loads when something first plays. It uses Qt and nothing of the layer.
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QAudioSink>
#include <QCoreApplication>
#include <QImage>
#include <QIODevice>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QThread>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>

#include "platform/ui/media_module.h"

namespace plat::media {
namespace {

// Puts Qt Multimedia behind the plain interfaces of the module's table: the functions in kModule
// make a QtPlayer, a QtEffectOutput or a SoundCardSink, and the exported function at the end hands
// that table to the loader. The player works on the thread that made it and turns Qt's signals
// into PlayerEvents. Each of the two sound outputs owns a QThread and a context object living on
// it; work is posted to that object, so the QAudioSink is made, used and deleted on the output
// thread. EndOutputThread takes both down in the same order.
static_assert(static_cast<int>(PlayState::kPlaying) == QMediaPlayer::PlayingState);
static_assert(static_cast<int>(PlayState::kPaused) == QMediaPlayer::PausedState);
// QtPlayer passes states, statuses and errors across with bare casts, so a number that differs
// here must stop the build; otherwise callers would be told of the wrong state.
static_assert(static_cast<int>(Status::kNoMedia) == QMediaPlayer::NoMedia);
static_assert(static_cast<int>(Status::kInvalid) == QMediaPlayer::InvalidMedia);
static_assert(static_cast<int>(Status::kBuffered) == QMediaPlayer::BufferedMedia);
static_assert(static_cast<int>(Error::kNetwork) == QMediaPlayer::NetworkError);
static_assert(static_cast<int>(Error::kAccessDenied) == QMediaPlayer::AccessDeniedError);

// Ends an audio output thread: runs `drop` on it (waiting), stops its event
// loop and deletes the thread and its context object. Nothing without one.
void EndOutputThread(QThread*& thread, QObject*& ctx, const std::function<void()>& drop) {
  // The pointers are references and are nulled at the end, so a second call finds no thread and
  // does nothing.
  if (!thread) return;
  // Work posted earlier runs before `drop`, and the wait keeps the loop alive until the sink is
  // gone on its own thread. Calling this from the output thread itself would deadlock.
  if (drop) QMetaObject::invokeMethod(ctx, drop, Qt::BlockingQueuedConnection);
  thread->quit();
  thread->wait();
  // Deleted only after wait() has returned: with the thread over, nothing can still be running in
  // the object's name.
  delete ctx;
  ctx = nullptr;
  delete thread;
  thread = nullptr;
}

// ------------------------------------------------------------- the player

class QtPlayer : public Player {
 public:
  QtPlayer(const PlayerOptions& options, PlayerEvents events) : events_(std::move(events)) {
    if (options.audio) player_.setAudioOutput(&output_);
    // With AutoConnection a signal raised on the player's own thread calls the handler at once,
    // inside the call that caused it; one raised on another thread is queued to the player's
    // thread.
    const Qt::ConnectionType how = options.queued ? Qt::QueuedConnection : Qt::AutoConnection;
    if (options.video) {
      sink_ = std::make_unique<QVideoSink>();
      player_.setVideoSink(sink_.get());
      // The backend may raise its frames on its own threads.
      QObject::connect(sink_.get(), &QVideoSink::videoFrameChanged, sink_.get(), [this](const QVideoFrame& f) {
        if (!events_.frame) return;
        QImage image = f.toImage();
        // A frame that cannot be turned into an image is skipped; the caller simply hears nothing
        // of it.
        if (image.isNull()) return;
        image = image.convertToFormat(QImage::Format_RGB32);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(image.width()) * image.height());
        for (int y = 0; y < image.height(); ++y) {
          const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
          for (int x = 0; x < image.width(); ++x)
            pixels[static_cast<std::size_t>(y) * image.width() + x] = row[x] & 0x00FFFFFFu;
        }
        events_.frame(image.width(), image.height(), pixels);
      }, Qt::QueuedConnection);
    }
    QObject::connect(&player_, &QMediaPlayer::playbackStateChanged, &player_, [this](QMediaPlayer::PlaybackState s) {
      if (events_.playState) events_.playState(static_cast<PlayState>(s));
    }, how);
    QObject::connect(&player_, &QMediaPlayer::positionChanged, &player_, [this](qint64 ms) {
      if (events_.position) events_.position(ms);
    }, how);
    QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged, &player_, [this](QMediaPlayer::MediaStatus s) {
      if (events_.status) events_.status(static_cast<Status>(s));
    }, how);
    QObject::connect(&player_, &QMediaPlayer::errorOccurred, &player_,
                     [this](QMediaPlayer::Error e, const QString& text) {
                       if (events_.error) events_.error(static_cast<Error>(e), text.toStdString());
                     }, how);
    QObject::connect(&player_, &QMediaPlayer::sourceChanged, &player_, [this](const QUrl&) {
      if (events_.sourceChanged) events_.sourceChanged();
    }, how);
  }

  void SetSource(const std::string& url) override {
    player_.setSource(url.empty() ? QUrl() : QUrl(QString::fromStdString(url)));
  }
  void SetLocalFile(const std::string& path) override {
    // fromLocalFile keeps characters such as '#' and '?' as part of the file name, where parsing
    // the path as an address would cut it there.
    player_.setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
  }
  void SetSourceDevice(QIODevice* device, const std::string& url) override {
    // The player does not take ownership of the device: the caller must take the source away
    // before deleting it, as MediaStream does in ReleaseDevice.
    player_.setSourceDevice(device, QUrl(QString::fromStdString(url)));
  }
  void Play() override { player_.play(); }
  void Pause() override { player_.pause(); }
  void Stop() override { player_.stop(); }
  void SetPosition(std::int64_t ms) override { player_.setPosition(ms); }
  void SetRate(double rate) override { player_.setPlaybackRate(rate); }
  std::int64_t Position() const override { return player_.position(); }
  std::int64_t Duration() const override { return player_.duration(); }
  PlayState State() const override { return static_cast<PlayState>(player_.playbackState()); }
  Status MediaStatus() const override { return static_cast<Status>(player_.mediaStatus()); }
  float BufferProgress() const override { return player_.bufferProgress(); }

 private:
  // What the player's signals touch is declared before it, so that it
  // outlives the player.
  PlayerEvents events_;
  QMediaPlayer player_;
  QAudioOutput output_;
  std::unique_ptr<QVideoSink> sink_;
};

// ------------------------------------------------------ the effect sounds

// The samples for the sink, from the start again at the end when looping.
class LoopingSource : public QIODevice {
 public:
  LoopingSource(QByteArray pcm, bool loop) : pcm_(std::move(pcm)), loop_(loop) { open(QIODevice::ReadOnly); }
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override {
    // A looping sound never runs dry, so it reports a full round whatever the position. With 1000
    // bytes and pos_ at 900 this gives 1000 when looping and 100 when not, plus whatever QIODevice
    // itself holds.
    return (loop_ ? pcm_.size() : pcm_.size() - pos_) + QIODevice::bytesAvailable();
  }

 protected:
  qint64 readData(char* data, qint64 max) override {
    qint64 n = 0;
    // The test for an empty array matters when looping: with no bytes to take, `n` would never
    // grow and the loop would not end. Otherwise, with 10 bytes, pos_ at 8 and 6 asked for, a
    // looping source gives the last 2, wraps, gives the first 4 and leaves pos_ at 4; one that
    // does not loop returns 2, and 0 from then on.
    while (n < max && !pcm_.isEmpty()) {
      if (pos_ >= pcm_.size()) {
        if (!loop_) break;
        pos_ = 0;
      }
      const qint64 take = std::min(max - n, pcm_.size() - pos_);
      std::memcpy(data + n, pcm_.constData() + pos_, static_cast<size_t>(take));
      n += take;
      pos_ += take;
    }
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QByteArray pcm_;
  bool loop_;
  qint64 pos_ = 0;
};

// A QAudioSink that lives on a thread of its own, so that a synchronous
// sound blocks its caller without starving the output.
class QtEffectOutput : public EffectOutput {
 public:
  QtEffectOutput() {
    thread_ = new QThread;
    ctx_ = new QObject;
    // A functor invoked on ctx_ runs in the event loop of the thread the object belongs to;
    // without this move it would run on the maker's thread.
    ctx_->moveToThread(thread_);
    thread_->start();
  }
  ~QtEffectOutput() override { EndOutputThread(thread_, ctx_, [this] { DropSink(); }); }

  void Play(Sound sound, bool loop, std::function<bool()> current, Finished finished) override {
    // Play returns before this runs, so the closure owns the samples and both callbacks. Calls are
    // handled in the order they were posted.
    QMetaObject::invokeMethod(
        ctx_,
        [this, sound = std::move(sound), loop, current = std::move(current), finished = std::move(finished)] {
          Begin(sound, loop, current, finished);
        },
        Qt::QueuedConnection);
  }

  // Waits behind any Play already queued, then for the sink to go. `finished` is called on the
  // output thread, so it must not call Stop: the thread would wait for itself.
  void Stop() override { QMetaObject::invokeMethod(ctx_, [this] { DropSink(); }, Qt::BlockingQueuedConnection); }

 private:
  // Output thread only.
  void DropSink() {
    // The sink pulls from source_, so it is stopped and deleted before the source.
    if (sink_) {
      sink_->stop();
      delete sink_;
      sink_ = nullptr;
    }
    delete source_;
    source_ = nullptr;
  }

  void Begin(const Sound& s, bool loop, const std::function<bool()>& current, const Finished& finished) {
    DropSink();
    // The request may have waited in the queue while its caller moved on. The old sound is gone by
    // now all the same, and `finished` is not called for the new one.
    if (!current()) return;  // stopped or replaced meanwhile
    QAudioFormat fmt;
    fmt.setSampleRate(s.rate);
    fmt.setChannelCount(s.channels);
    fmt.setSampleFormat(s.bits == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    const QAudioDevice dev = QMediaDevices::defaultAudioOutput();
    if (dev.isNull() || !dev.isFormatSupported(fmt)) {
      finished("the output does not take the sound's format");
      return;
    }
    // QByteArray copies the samples here: the closure that holds `s` is destroyed once Begin
    // returns, while the sink goes on reading.
    source_ = new LoopingSource(QByteArray(reinterpret_cast<const char*>(s.pcm.data()),
                                           static_cast<qsizetype>(s.pcm.size())),
                                loop);
    sink_ = new QAudioSink(dev, fmt);
    QObject::connect(sink_, &QAudioSink::stateChanged, ctx_, [this, finished](QAudio::State state) {
      if (!sink_) return;
      // Idle means that the source had nothing more to give, which a looping sound with samples
      // does not reach. A stop without an error, as DropSink makes, is not reported as an end.
      if (state == QAudio::IdleState || (state == QAudio::StoppedState && sink_->error() != QAudio::NoError)) {
        sink_->stop();
        finished(nullptr);
      }
    });
    sink_->start(source_);
    if (sink_->error() != QAudio::NoError) finished("the output could not be started");
  }

  QThread* thread_ = nullptr;
  QObject* ctx_ = nullptr;
  QAudioSink* sink_ = nullptr;       // output thread
  LoopingSource* source_ = nullptr;  // output thread
};

// ------------------------------------------------------- the PCM sink

struct Queued {
  int index;
  std::vector<uint8_t> data;
  // Bytes already handed to the device. A buffer may go out over several reads and leaves the
  // queue when this reaches data.size().
  size_t taken = 0;
};

// The queue the device pulls from; shared by the caller's thread and the
// output thread.
class BufferQueue : public QIODevice {
 public:
  explicit BufferQueue(PcmSink::DoneFn done) : done_(std::move(done)) {}

  void Push(int index, const uint8_t* data, size_t length) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The bytes are copied, so the queue does not depend on the caller's memory after Push
    // returns.
    queue_.push_back({index, std::vector<uint8_t>(data, data + length)});
  }
  std::deque<Queued> TakeAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::deque<Queued> all;
    // Swapping empties the queue under the lock and lets the caller send its done notices after
    // the lock is released.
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
    // Indexes are only collected under the lock and reported after it: a done callback may write
    // the next buffer, and Push takes the same mutex, which cannot be locked twice by one thread.
    std::vector<int> finished;
    qint64 copied = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      while (copied < maxLength && !queue_.empty()) {
        Queued& q = queue_.front();
        // One read may span buffers. With two of 100 bytes and 150 asked for, the first goes whole
        // and is reported, and the second stays in front with `taken` at 50. A buffer of length 0
        // is passed over and reported too.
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

// A QAudioSink in pull mode on its own QThread; a buffer's done notice
// comes once the device has taken all of it.
class SoundCardSink : public PcmSink {
 public:
  ~SoundCardSink() override { Close(); }

  bool Open(const PcmFormat& format, int bufferCount, size_t bufferSize, DoneFn done) override {
    // Opening again first ends the earlier output, which hands its waiting buffers back through
    // the old callback.
    Close();
    if (!QCoreApplication::instance() || bufferCount < 1 || bufferSize == 0) return false;
    QAudioFormat qf;
    qf.setSampleRate(format.sampleRate);
    qf.setChannelCount(format.channels);
    qf.setSampleFormat(format.bitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    // Refused before the thread exists, so there is nothing to undo.
    if (device.isNull() || !device.isFormatSupported(qf)) return false;
    done_ = done;
    thread_ = new QThread;
    ctx_ = new QObject;
    ctx_->moveToThread(thread_);
    thread_->start();
    bool ok = false;
    // The call waits for the lambda, which is why it may capture locals by reference and why `ok`
    // and queue_ are set when it returns. The queue is opened and the buffer size set before
    // start(), which needs the one and applies the other.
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
    // Null before Open and after Close. queue_ changes only while the caller waits inside those
    // two, so one calling thread can read it without a lock.
    if (!queue_) return false;
    queue_->Push(index, data, length);
    return true;
  }

  bool Pause() override { return OnOutput([this] { sink_->suspend(); }); }
  bool Restart() override { return OnOutput([this] { sink_->resume(); }); }

  bool Reset() override {
    if (!queue_) return false;
    // `false` tells a buffer handed back from one the device took, which readData reports with
    // `true`. These notices come on the caller's thread, those on the thread that reads.
    for (const Queued& q : queue_->TakeAll()) done_(q.index, false);
    return true;
  }

  void Close() override {
    if (!thread_) return;
    // Must come before the queue is deleted: each buffer still waiting gets its done notice here,
    // and afterwards nobody could send it.
    Reset();
    EndOutputThread(thread_, ctx_, [this] {
      // The sink goes before the queue it pulls from.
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
    // sink_ is looked at on the output thread, where it is made and deleted. As this waits, Pause
    // and Restart must not be called from a done notice that arrives on that thread.
    QMetaObject::invokeMethod(ctx_, [this, f] { if (sink_) f(); }, Qt::BlockingQueuedConnection);
    return true;
  }

  DoneFn done_;
  QThread* thread_ = nullptr;
  QObject* ctx_ = nullptr;
  QAudioSink* sink_ = nullptr;     // output thread
  BufferQueue* queue_ = nullptr;   // created and deleted on the output thread
};

// --------------------------------------------------------------- the table

const Module kModule = {
    kVersion,
    sizeof(Module),
    [] { return !QMediaDevices::defaultAudioOutput().isNull(); },
    [](const PlayerOptions& options, PlayerEvents events) -> std::unique_ptr<Player> {
      return std::make_unique<QtPlayer>(options, std::move(events));
    },
    []() -> std::unique_ptr<EffectOutput> { return std::make_unique<QtEffectOutput>(); },
    []() -> std::unique_ptr<PcmSink> { return std::make_unique<SoundCardSink>(); },
};

}  // namespace
}  // namespace plat::media

// C linkage keeps the name unmangled, so that dlsym finds it under kEntryPoint; the two spellings
// must stay the same. The table is a constant of the library, which the loader never unloads, so
// the pointer stays valid. The loader compares its version and size before using any other entry.
extern "C" __attribute__((visibility("default"))) const plat::media::Module* tavrel_media_module() {
  // The FFmpeg backend plays network streams and WMA files on its own;
  // another one may be asked for through the environment. Chosen before
  // anything of Qt Multimedia runs.
  if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
  return &plat::media::kModule;
}
