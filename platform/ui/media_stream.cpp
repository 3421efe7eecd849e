#include "platform/ui/media_stream.h"

#include <QIODevice>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/trace.h"
#include "platform/net/http_client.h"
#include "platform/ui/app.h"
#include "platform/ui/media_module.h"
#include "platform/ui/shell.h"

namespace plat {
namespace {

using media::PlayState;
using media::Status;

int PlayStateOf(PlayState s) {
  switch (s) {
    case PlayState::kPlaying: return MediaStream::kPlaying;
    case PlayState::kPaused: return MediaStream::kPaused;
    default: return MediaStream::kStopped;
  }
}

const char* StatusName(Status s) {
  switch (s) {
    case Status::kNoMedia: return "no media";
    case Status::kLoading: return "loading";
    case Status::kLoaded: return "loaded";
    case Status::kStalled: return "stalled";
    case Status::kBuffering: return "buffering";
    case Status::kBuffered: return "buffered";
    case Status::kEnd: return "at its end";
    case Status::kInvalid: return "invalid";
  }
  return "unknown";
}

int ReadyStateOf(Status s) {
  switch (s) {
    case Status::kLoading:
    case Status::kStalled: return MediaStream::kLoading;
    case Status::kLoaded:
    case Status::kBuffering: return MediaStream::kInteractive;
    case Status::kBuffered: return MediaStream::kComplete;
    default: return MediaStream::kNotReady;
  }
}

// The error code of a stream the program gave up (the player's network
// error).
constexpr int kNetworkError = static_cast<int>(media::Error::kNetwork);
// The error code of a stream nothing can play: the media module could not
// be loaded (the player's resource error, as a device that fails).
constexpr int kNoPlayerError = static_cast<int>(media::Error::kResource);
constexpr const char* kNoPlayerText =
    "The stream cannot be played: the program's sound and video module could not be loaded.";

// The bytes of a web stream between the transfer that fetches them (its
// worker thread) and the media player that reads them (its own threads).
// The player opens the stream on the user-interface thread and reads its
// first bytes there: those reads never wait, they take what has come (none
// left reads as the end of what is there). The player's own threads wait
// for more until bytes come, the transfer ends or the stream is given up.
struct StreamPipe {
  static constexpr std::size_t kRoom = 4u << 20;     // held before the transfer waits
  static constexpr std::size_t kLowWater = 1u << 20;  // it goes on below this

  std::mutex mutex;
  std::condition_variable cv;
  std::string data;
  std::size_t readAt = 0;
  std::uint64_t total = 0;
  bool ended = false;    // the transfer is over
  bool aborted = false;  // given up: reads fail at once
  bool refused = false;  // the transfer was told there is no room
  std::thread::id uiThread;
  HttpStream* fetch = nullptr;  // resumed when room comes; set while it runs

  std::size_t Buffered() const { return data.size() - readAt; }

  // From the transfer: false when there is no room (offered again later).
  bool Write(const char* bytes, std::size_t size) {
    std::lock_guard lock(mutex);
    if (aborted) return true;  // dropped: the transfer is being ended
    if (Buffered() >= kRoom) {
      refused = true;
      return false;
    }
    if (readAt > 0 && readAt >= data.size() / 2) {
      data.erase(0, readAt);
      readAt = 0;
    }
    data.append(bytes, size);
    total += size;
    cv.notify_all();
    return true;
  }
  void End() {
    std::lock_guard lock(mutex);
    ended = true;
    cv.notify_all();
  }
  void Abort() {
    std::lock_guard lock(mutex);
    aborted = true;
    cv.notify_all();
  }
  bool AtEnd() {
    std::lock_guard lock(mutex);
    return aborted || (ended && Buffered() == 0);
  }
  // -1 once given up or over; on the user-interface thread never waits.
  long long Read(char* out, long long max) {
    std::unique_lock lock(mutex);
    if (std::this_thread::get_id() != uiThread)
      cv.wait(lock, [&] { return aborted || ended || Buffered() > 0; });
    if (aborted) return -1;
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(0LL, max)), Buffered());
    if (n == 0) return ended ? -1 : 0;
    std::memcpy(out, data.data() + readAt, n);
    readAt += n;
    if (refused && Buffered() < kLowWater && fetch != nullptr) {
      refused = false;
      fetch->Resume();
    }
    return static_cast<long long>(n);
  }
};

// The pipe as the media player's source device.
class PipeDevice : public QIODevice {
 public:
  explicit PipeDevice(std::shared_ptr<StreamPipe> pipe) : pipe_(std::move(pipe)) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  }
  bool isSequential() const override { return true; }
  bool atEnd() const override { return pipe_->AtEnd(); }
  qint64 bytesAvailable() const override {
    std::lock_guard lock(pipe_->mutex);
    return static_cast<qint64>(pipe_->Buffered()) + QIODevice::bytesAvailable();
  }

 protected:
  qint64 readData(char* out, qint64 max) override { return pipe_->Read(out, max); }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  std::shared_ptr<StreamPipe> pipe_;
};

// One web stream being fetched: the pipe and the transfer's worker.
struct Fetch {
  std::shared_ptr<StreamPipe> pipe = std::make_shared<StreamPipe>();
  std::shared_ptr<HttpStream> http = std::make_shared<HttpStream>();
  std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
  std::thread thread;
  // Set by the worker once it ended (read on the user-interface thread).
  HttpResponse::Outcome outcome = HttpResponse::Outcome::kFailed;
  std::string error;
  int status = 0;
  bool declared = false;

  void GiveUp() {
    pipe->Abort();
    http->Abort();
  }
};

}  // namespace

struct MediaStream::Impl {
  // What the player's signals touch is declared before it, so that it
  // outlives the player. `alive` expires with the stream.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  EventHandler handler;
  int playState = kStopped;
  int readyState = kNotReady;
  bool buffering = false;
  // The source the events belong to: a new one with each Open and after
  // each Clear.
  std::uint64_t source = 0;
  // The last error of the source, as the player raised it (playing on
  // after an error resets the player's own).
  int error = 0;
  std::string errorText;
  Limits limits;

  // A web address: fetched by the program, the player reading the bytes
  // through `device` once enough of them have come.
  std::string url;
  bool web = false;
  bool fetching = false;  // the player has not been given the stream yet
  bool heard = false;     // the stream's position moved
  std::unique_ptr<Fetch> fetch;
  std::vector<std::unique_ptr<Fetch>> leftover;  // given up, not yet joined
  std::unique_ptr<PipeDevice> device;  // the player's source while it reads the stream

  // Null where the media module cannot be loaded: every address then fails.
  std::unique_ptr<media::Player> player;

  // The player raises its changes inside its own calls (an address it
  // cannot open fails inside setSource) and its backend's callbacks. They
  // reach the handler from the program's queue once those have returned,
  // so that the handler may stop or clear the player, or show a box. An
  // event of a source given up since, or of a stream destroyed, is dropped.
  void Raise(int code, int a = 0, int b = 0) {
    PostTask([this, code, a, b, of = source, live = std::weak_ptr<bool>(alive)] {
      if (live.expired() || of != source || !handler) return;
      const EventHandler call = handler;
      call(code, a, b);
    });
  }

  // Runs `fn` on the user-interface thread while this stream still plays
  // the source it was posted for.
  void PostForSource(std::function<void(Impl*)> fn) {
    PostTask([this, fn = std::move(fn), of = source, live = std::weak_ptr<bool>(alive)] {
      if (!live.expired() && of == source) fn(this);
    });
  }

  void StartFetch();
  void GiveUpFetch();
  // Takes the player's device from it (after the fetch was given up, so
  // that none of its threads waits for bytes).
  void ReleaseDevice() {
    if (!device) return;
    if (player) player->SetSource({});
    device.reset();
  }
  bool FetchLost();
  void Reap(bool all);
  void OnEnoughBytes();
  void OnFetchEnded();
  void FailFetch(std::string text);
  void OnEndOfMedia();
};

void MediaStream::Impl::Reap(bool all) {
  for (auto it = leftover.begin(); it != leftover.end();) {
    if (!all && !(*it)->done->load()) {
      ++it;
      continue;
    }
    (*it)->GiveUp();
    if ((*it)->thread.joinable()) (*it)->thread.join();
    it = leftover.erase(it);
  }
}

void MediaStream::Impl::GiveUpFetch() {
  if (!fetch) return;
  fetch->GiveUp();
  leftover.push_back(std::move(fetch));
  Reap(false);
}

void MediaStream::Impl::StartFetch() {
  fetch = std::make_unique<Fetch>();
  Fetch* f = fetch.get();
  f->pipe->uiThread = std::this_thread::get_id();
  f->pipe->fetch = f->http.get();
  HttpRequest request;
  request.url = url;
  request.headers = {{"Accept", "*/*"}, {"User-Agent", "Tavrel"}};
  request.maxRedirects = 5;
  request.icyStatusLine = true;
  request.connectTimeoutMs = limits.connectMs;
  request.stallTimeoutMs = limits.stallMs;
  const std::size_t enough = limits.prebufferBytes;
  const std::uint64_t enoughMs = static_cast<std::uint64_t>(limits.prebufferMs);
  // The worker tells the user-interface thread once enough has come to
  // open the player without waiting, and when the transfer ended.
  auto tellEnough = [this] { PostForSource([](Impl* d) { d->OnEnoughBytes(); }); };
  auto tellEnded = [this] { PostForSource([](Impl* d) { d->OnFetchEnded(); }); };
  f->thread = std::thread([f, request, enough, enoughMs, tellEnough, tellEnded] {
    bool told = false;
    std::uint64_t firstMs = 0;
    const HttpResponse r = f->http->Run(request, [&](const char* bytes, std::size_t size) {
      if (!f->pipe->Write(bytes, size)) return false;
      const std::uint64_t now = GetTickCount64();
      if (firstMs == 0) firstMs = now;
      if (!told && (f->pipe->total >= enough || now - firstMs >= enoughMs)) {
        told = true;
        tellEnough();
      }
      return true;
    });
    {
      std::lock_guard lock(f->pipe->mutex);
      f->outcome = r.outcome;
      f->error = r.error;
      f->status = r.status;
      f->declared = f->http->HadDeclaredLength();
      f->pipe->fetch = nullptr;
    }
    f->pipe->End();
    f->done->store(true);
    if (r.outcome != HttpResponse::Outcome::kAborted) tellEnded();
  });
}

void MediaStream::Impl::OnEnoughBytes() {
  if (!fetching || !fetch) return;
  fetching = false;
  ReleaseDevice();
  Trace("stream: the player opens the stream (%llu bytes came)\n",
        static_cast<unsigned long long>(fetch->pipe->total));
  device = std::make_unique<PipeDevice>(fetch->pipe);
  // The player reads its first bytes here, on this thread, from what has
  // come: it never waits for the network.
  player->SetSourceDevice(device.get(), url);
  player->Play();
}

void MediaStream::Impl::FailFetch(std::string text) {
  Trace("stream: %s\n", text.c_str());
  fetching = false;
  readyState = kNotReady;
  error = kNetworkError;
  errorText = std::move(text);
  Raise(5);
}

void MediaStream::Impl::OnFetchEnded() {
  if (!fetch) return;
  using Outcome = HttpResponse::Outcome;
  Outcome outcome;
  std::string why;
  int status = 0;
  bool declared = false;
  std::uint64_t total = 0;
  {
    std::lock_guard lock(fetch->pipe->mutex);
    outcome = fetch->outcome;
    why = fetch->error;
    status = fetch->status;
    declared = fetch->declared;
    total = fetch->pipe->total;
  }
  (void)declared;
  const bool answered = outcome == Outcome::kOk && status >= 200 && status < 300;
  if (!fetching) return;  // the player reads on to the end of what came
  if (answered && total > 0) {
    OnEnoughBytes();
    return;
  }
  if (outcome == Outcome::kOk && !answered) {
    FailFetch("The station's server answered with status " + std::to_string(status) + ".");
  } else if (answered) {
    FailFetch("The station sent nothing.");
  } else if (outcome == Outcome::kTimedOut && status != 0) {
    FailFetch("The station stopped sending (" + why + ").");
  } else if (outcome == Outcome::kTimedOut) {
    FailFetch("The station's server did not answer (" + why + ").");
  } else {
    FailFetch("The station's server could not be reached" + (why.empty() ? std::string() : " (" + why + ")") + ".");
  }
}

// A live stream has no end: one that ends, however it ends, was lost; only
// a stream of an announced length that came whole ended as it should. (The
// transfer's outcome is set before the player can read the end.)
bool MediaStream::Impl::FetchLost() {
  if (!fetch) return false;
  std::lock_guard lock(fetch->pipe->mutex);
  if (!fetch->pipe->ended) return false;
  const bool whole = fetch->outcome == HttpResponse::Outcome::kOk && fetch->status >= 200 && fetch->status < 300 &&
                     fetch->declared;
  return !whole;
}

void MediaStream::Impl::OnEndOfMedia() {
  Trace("stream: the end (web %d, lost %d, heard %d)\n", web ? 1 : 0, web && FetchLost() ? 1 : 0, heard ? 1 : 0);
  if (!web || !FetchLost()) {
    Raise(2);
    return;
  }
  if (heard) {
    // A station lost while it played.
    Raise(3);
  } else {
    error = kNetworkError;
    errorText = "The station stopped sending before anything could be played.";
    Raise(5);
  }
}

MediaStream::MediaStream() = default;

MediaStream::Impl& MediaStream::Player() {
  if (m_impl) return *m_impl;
  m_impl = std::make_unique<Impl>();
  Impl* d = m_impl.get();
  d->handler = m_handler;
  d->limits = m_limits;
  const media::Module* module = media::Load();
  if (module == nullptr) return *d;
  media::PlayerEvents events;
  events.playState = [d](media::PlayState s) {
    const int old = d->playState;
    d->playState = PlayStateOf(s);
    if (old != d->playState) d->Raise(1, old, d->playState);
  };
  events.position = [d](std::int64_t ms) {
    if (ms > 0) d->heard = true;
  };
  events.status = [d](media::Status s) {
    const int old = d->readyState;
    d->readyState = ReadyStateOf(s);
    if (old != d->readyState) {
      d->Raise(0, old, d->readyState);
      d->Raise(7, d->readyState);
    }
    Trace("stream: the player's media is %s\n", StatusName(s));
    const bool buffering = s == Status::kBuffering || s == Status::kStalled;
    if (buffering != d->buffering) {
      d->buffering = buffering;
      d->Raise(4, buffering ? 1 : 0);
    }
    if (s == Status::kEnd) d->OnEndOfMedia();
  };
  events.error = [d](media::Error e, const std::string& text) {
    d->error = static_cast<int>(e);
    Trace("stream: the player failed (%d, %s) at %lld ms\n", static_cast<int>(e), text.c_str(),
          static_cast<long long>(d->player->Position()));
    // What the player says of data it cannot play names its own workings
    // ("Could not open file" for a web page): the user reads what the
    // address sent instead.
    d->errorText = e == media::Error::kFormat || e == media::Error::kResource ? std::string(MediaStream::kNotSoundText)
                                                                            : text;
    // A network stream lost while it played is a disconnect.
    if (e == media::Error::kNetwork && d->player->Position() > 0) {
      d->Raise(3);
    } else {
      d->Raise(5);
    }
  };
  events.sourceChanged = [d] { d->Raise(6); };
  media::PlayerOptions options;
  // Without a sound output the backend would write its samples nowhere
  // (and crash doing so): the stream is then opened without one.
  options.audio = module->hasAudioOutput();
  d->player = module->newPlayer(options, std::move(events));
  return *d;
}

MediaStream::~MediaStream() {
  if (!m_impl) return;
  Impl& d = *m_impl;
  d.handler = nullptr;
  // The player's threads may wait for bytes: they are let go first.
  d.GiveUpFetch();
  if (d.player) d.player->Stop();
  d.ReleaseDevice();
  d.Reap(true);
}

bool MediaStream::HasAudioOutput() {
  const media::Module* module = media::Load();
  return module != nullptr && module->hasAudioOutput();
}

void MediaStream::SetEventHandler(EventHandler handler) {
  m_handler = std::move(handler);
  if (m_impl) m_impl->handler = m_handler;
}

void MediaStream::SetLimits(const Limits& limits) {
  m_limits = limits;
  if (m_impl) m_impl->limits = limits;
}

void MediaStream::Open(const std::string& url) {
  Impl& d = Player();
  d.GiveUpFetch();
  d.ReleaseDevice();
  ++d.source;
  d.error = 0;
  d.errorText.clear();
  d.url = url;
  d.web = IsWebAddress(url);
  d.heard = false;
  if (!d.player) {
    // Nothing can play it: told as a failed device is, from the queue.
    Trace("stream: nothing can play %s\n", url.c_str());
    d.fetching = false;
    d.error = kNoPlayerError;
    d.errorText = kNoPlayerText;
    d.Raise(5);
    return;
  }
  if (!d.web) {
    d.fetching = false;
    d.player->SetSource(url);
    d.player->Play();
    return;
  }
  // Fetched by the program; the player gets the stream once enough of it
  // has come, so that opening it never waits for the network.
  d.fetching = true;
  d.readyState = kLoading;
  d.StartFetch();
}

void MediaStream::Resume() {
  if (m_impl && m_impl->player && !m_impl->fetching) m_impl->player->Play();
}
void MediaStream::Pause() {
  if (m_impl && m_impl->player && !m_impl->fetching) m_impl->player->Pause();
}
void MediaStream::Stop() {
  if (!m_impl) return;
  Impl& d = *m_impl;
  // A stream that waits for bytes is let go before the player stops.
  d.GiveUpFetch();
  d.fetching = false;
  if (d.player) d.player->Stop();
}
void MediaStream::Clear() {
  if (!m_impl) return;  // nothing was ever opened
  Impl& d = *m_impl;
  d.GiveUpFetch();
  d.fetching = false;
  if (d.player) d.player->SetSource({});
  d.device.reset();
  d.readyState = d.player ? ReadyStateOf(d.player->MediaStatus()) : kNotReady;
  ++d.source;
  d.error = 0;
  d.errorText.clear();
  d.web = false;
}

int MediaStream::PlayState() const {
  return m_impl && m_impl->player ? PlayStateOf(m_impl->player->State()) : kStopped;
}
double MediaStream::Position() const {
  return m_impl && m_impl->player ? static_cast<double>(m_impl->player->Position()) / 1000.0 : 0.0;
}
int MediaStream::BufferProgress() const {
  return m_impl && m_impl->player ? static_cast<int>(m_impl->player->BufferProgress() * 100.0f + 0.5f) : 0;
}
int MediaStream::ReadyState() const {
  if (!m_impl || !m_impl->player) return kNotReady;
  if (m_impl->fetching) return kLoading;
  return ReadyStateOf(m_impl->player->MediaStatus());
}
int MediaStream::ErrorCode() const { return m_impl ? m_impl->error : 0; }
std::string MediaStream::ErrorText() const { return m_impl ? m_impl->errorText : std::string(); }

}  // namespace plat
