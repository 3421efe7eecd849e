#include "platform/ui/video_clip.h"

#include <QAudioOutput>
#include <QFile>
#include <QImage>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <cstdint>
#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/gdi.h"
#include "platform/ui/media_backend.h"

namespace plat {

struct VideoClipWindow::Impl {
  // Events of the player reach the window from the program's queue, and
  // only while the window lives.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  QMediaPlayer player;
  QAudioOutput output;
  QVideoSink sink;
  Bitmap frame;
  bool shown = false;
  bool failed = false;
};

VideoClipWindow::VideoClipWindow() = default;

VideoClipWindow::~VideoClipWindow() {
  if (m_impl) {
    m_impl->alive.reset();
    m_impl->player.stop();
  }
  if (GetSafeHwnd()) DestroyWindow();
}

bool VideoClipWindow::Create(Window* parent, const RECT& rc, UINT id) {
  return CreateEx(0, "", WS_CHILD | WS_VISIBLE, rc.left, rc.top, rc.Width(), rc.Height(), parent, id);
}

bool VideoClipWindow::Open(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return false;
  file.close();
  if (!m_impl) {
    detail::SelectMediaBackend();
    m_impl = std::make_unique<Impl>();
    Impl* d = m_impl.get();
    // Without a sound output the backend would write the clip's sound
    // nowhere: the clip then plays without it.
    if (detail::HasMediaOutput()) d->player.setAudioOutput(&d->output);
    d->player.setVideoSink(&d->sink);
    HWND self = GetSafeHwnd();
    // The backend may raise its frames and errors on its own threads: they
    // are taken on the user-interface thread, where the sink lives.
    QObject::connect(&d->sink, &QVideoSink::videoFrameChanged, &d->sink, [d, self](const QVideoFrame& f) {
      QImage image = f.toImage();
      if (image.isNull()) return;
      image = image.convertToFormat(QImage::Format_RGB32);
      std::vector<std::uint32_t> pixels(static_cast<std::size_t>(image.width()) * image.height());
      for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
          pixels[static_cast<std::size_t>(y) * image.width() + x] = row[x] & 0x00FFFFFFu;
      }
      d->frame = Bitmap::FromPixels(image.width(), image.height(), pixels.data());
      d->shown = true;
      if (plat::IsWindow(self)) InvalidateRect(self, nullptr, false);
    }, Qt::QueuedConnection);
    QObject::connect(&d->player, &QMediaPlayer::errorOccurred, &d->player,
                     [this, d, live = std::weak_ptr<bool>(d->alive)](QMediaPlayer::Error, const QString&) {
                       if (d->failed) return;
                       d->failed = true;
                       // Told from the queue, once the player's own call has returned.
                       PostTask([this, live] {
                         if (live.expired() || !IsWindow()) return;
                         HWND parent = GetParent(GetSafeHwnd());
                         if (parent != nullptr)
                           SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(GetSafeHwnd()), kNotifyError),
                                       reinterpret_cast<LPARAM>(GetSafeHwnd()));
                       });
                     }, Qt::QueuedConnection);
  }
  m_impl->failed = false;
  m_impl->shown = false;
  m_impl->player.setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
  return true;
}

void VideoClipWindow::SetSpeed(int permille) {
  if (m_impl && permille > 0) m_impl->player.setPlaybackRate(permille / 1000.0);
}

void VideoClipWindow::Play() {
  if (!m_impl) return;
  // A clip played to its end starts again from its beginning.
  const qint64 end = m_impl->player.duration();
  if (end > 0 && m_impl->player.position() >= end - 1) m_impl->player.setPosition(0);
  m_impl->player.play();
}

void VideoClipWindow::Stop() {
  if (m_impl) m_impl->player.stop();
}

int VideoClipWindow::GetPosition() const { return m_impl ? static_cast<int>(m_impl->player.position()) : 0; }

int VideoClipWindow::GetEnd() const { return m_impl ? static_cast<int>(m_impl->player.duration()) : 0; }

bool VideoClipWindow::HasShownFrame() const { return m_impl && m_impl->shown; }

void VideoClipWindow::OnPaint() {
  PaintDc dc(GetSafeHwnd());
  RECT rc;
  GetClientRect(GetSafeHwnd(), &rc);
  if (!m_impl || m_impl->frame.IsNull()) {
    dc.FillSolidRect(rc, RGB(0, 0, 0));
    return;
  }
  Dc mem = Dc::CreateCompatible(&dc);
  mem.SelectBitmap(m_impl->frame);
  dc.SetStretchBltMode(HALFTONE);
  dc.StretchBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, m_impl->frame.Width(), m_impl->frame.Height(),
                SRCCOPY);
}

LRESULT VideoClipWindow::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_DESTROY:
      if (m_impl) m_impl->player.stop();
      break;
    default: break;
  }
  return Window::WindowProc(msg, wParam, lParam);
}

}  // namespace plat
