#include "platform/ui/video_clip.h"

#include <QFile>

#include <cstdint>
#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/gdi.h"
#include "platform/ui/media_module.h"

namespace plat {

struct VideoClipWindow::Impl {
  // Events of the player reach the window from the program's queue, and
  // only while the window lives.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  Bitmap frame;
  bool shown = false;
  bool failed = false;
  // Null where the media module cannot be loaded: every clip then fails.
  std::unique_ptr<media::Player> player;
};

VideoClipWindow::VideoClipWindow() = default;

VideoClipWindow::~VideoClipWindow() {
  if (m_impl) {
    m_impl->alive.reset();
    if (m_impl->player) m_impl->player->Stop();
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
    m_impl = std::make_unique<Impl>();
    Impl* d = m_impl.get();
    HWND self = GetSafeHwnd();
    media::PlayerEvents events;
    // The player's frames and errors are taken on the user-interface
    // thread, where the window lives.
    events.frame = [d, self](int width, int height, const std::vector<std::uint32_t>& pixels) {
      d->frame = Bitmap::FromPixels(width, height, pixels.data());
      d->shown = true;
      if (plat::IsWindow(self)) InvalidateRect(self, nullptr, false);
    };
    events.error = [this, d](media::Error, const std::string&) { Fail(d); };
    if (const media::Module* m = media::Load()) {
      media::PlayerOptions options;
      // Without a sound output the backend would write the clip's sound
      // nowhere: the clip then plays without it.
      options.audio = m->hasAudioOutput();
      options.video = true;
      options.queued = true;
      d->player = m->newPlayer(options, std::move(events));
    }
  }
  m_impl->failed = false;
  m_impl->shown = false;
  if (!m_impl->player) {
    // Nothing can play it: told as a clip that cannot be played.
    Fail(m_impl.get());
    return true;
  }
  m_impl->player->SetLocalFile(path);
  return true;
}

void VideoClipWindow::Fail(Impl* d) {
  if (d->failed) return;
  d->failed = true;
  // Told from the queue, once the player's own call has returned.
  PostTask([this, live = std::weak_ptr<bool>(d->alive)] {
    if (live.expired() || !IsWindow()) return;
    HWND parent = GetParent(GetSafeHwnd());
    if (parent != nullptr)
      SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(GetSafeHwnd()), kNotifyError),
                  reinterpret_cast<LPARAM>(GetSafeHwnd()));
  });
}

void VideoClipWindow::SetSpeed(int permille) {
  if (m_impl && m_impl->player && permille > 0) m_impl->player->SetRate(permille / 1000.0);
}

void VideoClipWindow::Play() {
  if (!m_impl || !m_impl->player) return;
  media::Player& player = *m_impl->player;
  // A clip played to its end starts again from its beginning.
  const std::int64_t end = player.Duration();
  if (end > 0 && player.Position() >= end - 1) player.SetPosition(0);
  player.Play();
}

void VideoClipWindow::Stop() {
  if (m_impl && m_impl->player) m_impl->player->Stop();
}

int VideoClipWindow::GetPosition() const {
  return m_impl && m_impl->player ? static_cast<int>(m_impl->player->Position()) : 0;
}

int VideoClipWindow::GetEnd() const {
  return m_impl && m_impl->player ? static_cast<int>(m_impl->player->Duration()) : 0;
}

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
      if (m_impl && m_impl->player) m_impl->player->Stop();
      break;
    default: break;
  }
  return Window::WindowProc(msg, wParam, lParam);
}

}  // namespace plat
