#include "platform/ui/media_stream.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

#include <cstdint>

#include "platform/ui/app.h"
#include "platform/ui/media_backend.h"

namespace plat {
namespace {

int PlayStateOf(QMediaPlayer::PlaybackState s) {
  switch (s) {
    case QMediaPlayer::PlayingState: return MediaStream::kPlaying;
    case QMediaPlayer::PausedState: return MediaStream::kPaused;
    default: return MediaStream::kStopped;
  }
}

int ReadyStateOf(QMediaPlayer::MediaStatus s) {
  switch (s) {
    case QMediaPlayer::LoadingMedia:
    case QMediaPlayer::StalledMedia: return MediaStream::kLoading;
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferingMedia: return MediaStream::kInteractive;
    case QMediaPlayer::BufferedMedia: return MediaStream::kComplete;
    default: return MediaStream::kNotReady;
  }
}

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
  QMediaPlayer player;
  QAudioOutput output;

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
};

namespace detail {
// The FFmpeg backend plays network streams and WMA files on its own;
// another one may be asked for through the environment.
void SelectMediaBackend() {
  if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}
bool HasMediaOutput() { return !QMediaDevices::defaultAudioOutput().isNull(); }
}  // namespace detail

MediaStream::MediaStream() = default;

MediaStream::Impl& MediaStream::Player() {
  if (m_impl) return *m_impl;
  detail::SelectMediaBackend();
  m_impl = std::make_unique<Impl>();
  Impl* d = m_impl.get();
  d->handler = m_handler;
  // Without a sound output the backend would write its samples nowhere
  // (and crash doing so): the stream is then opened without one.
  if (HasAudioOutput()) d->player.setAudioOutput(&d->output);
  QObject::connect(&d->player, &QMediaPlayer::playbackStateChanged, [d](QMediaPlayer::PlaybackState s) {
    const int old = d->playState;
    d->playState = PlayStateOf(s);
    if (old != d->playState) d->Raise(1, old, d->playState);
  });
  QObject::connect(&d->player, &QMediaPlayer::mediaStatusChanged, [d](QMediaPlayer::MediaStatus s) {
    const int old = d->readyState;
    d->readyState = ReadyStateOf(s);
    if (old != d->readyState) {
      d->Raise(0, old, d->readyState);
      d->Raise(7, d->readyState);
    }
    const bool buffering = s == QMediaPlayer::BufferingMedia || s == QMediaPlayer::StalledMedia;
    if (buffering != d->buffering) {
      d->buffering = buffering;
      d->Raise(4, buffering ? 1 : 0);
    }
    if (s == QMediaPlayer::EndOfMedia) d->Raise(2);
  });
  QObject::connect(&d->player, &QMediaPlayer::errorOccurred, [d](QMediaPlayer::Error e, const QString& text) {
    d->error = static_cast<int>(e);
    d->errorText = text.toStdString();
    // A network stream lost while it played is a disconnect.
    if (e == QMediaPlayer::NetworkError && d->player.position() > 0) {
      d->Raise(3);
    } else {
      d->Raise(5);
    }
  });
  QObject::connect(&d->player, &QMediaPlayer::sourceChanged, [d](const QUrl&) { d->Raise(6); });
  return *d;
}

MediaStream::~MediaStream() {
  if (!m_impl) return;
  m_impl->handler = nullptr;
  m_impl->player.stop();
}

bool MediaStream::HasAudioOutput() { return detail::HasMediaOutput(); }

void MediaStream::SetEventHandler(EventHandler handler) {
  m_handler = std::move(handler);
  if (m_impl) m_impl->handler = m_handler;
}

void MediaStream::Open(const std::string& url) {
  Impl& d = Player();
  ++d.source;
  d.error = 0;
  d.errorText.clear();
  d.player.setSource(QUrl(QString::fromStdString(url)));
  d.player.play();
}

void MediaStream::Resume() {
  if (m_impl) m_impl->player.play();
}
void MediaStream::Pause() {
  if (m_impl) m_impl->player.pause();
}
void MediaStream::Stop() {
  if (m_impl) m_impl->player.stop();
}
void MediaStream::Clear() {
  if (!m_impl) return;  // nothing was ever opened
  Impl& d = *m_impl;
  d.player.setSource(QUrl());
  ++d.source;
  d.error = 0;
  d.errorText.clear();
}

int MediaStream::PlayState() const { return m_impl ? PlayStateOf(m_impl->player.playbackState()) : kStopped; }
double MediaStream::Position() const {
  return m_impl ? static_cast<double>(m_impl->player.position()) / 1000.0 : 0.0;
}
int MediaStream::BufferProgress() const {
  return m_impl ? static_cast<int>(m_impl->player.bufferProgress() * 100.0f + 0.5f) : 0;
}
int MediaStream::ReadyState() const { return m_impl ? ReadyStateOf(m_impl->player.mediaStatus()) : kNotReady; }
int MediaStream::ErrorCode() const { return m_impl ? m_impl->error : 0; }
std::string MediaStream::ErrorText() const { return m_impl ? m_impl->errorText : std::string(); }

}  // namespace plat
