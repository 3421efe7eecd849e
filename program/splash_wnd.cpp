// The splash window.
#include "program/splash_wnd.h"

#include "app/api/app_host.h"
#include "platform/core/paths.h"
#include "platform/ui/resources.h"
#include "platform/ui/video_clip.h"

#include <cstdio>
#include <memory>

namespace {

// These three values are shared by the whole program run: one switch, one pointer to the shown
// splash and one factory for clip players. ShowSplash sets the pointer once the window exists and
// then starts either the clips or the drawn animation; from there timer messages drive the
// playback. HideSplash ends both and clears the pointer, so a later ShowSplash would be accepted
// again.
bool g_enabled = true;
CSplashWnd* g_splash = nullptr;
CSplashWnd::ClipPlayerFactory g_playerFactory;

// The desktop's video clip window as the splash's player.
class DesktopClipPlayer : public CSplashWnd::ClipPlayer {
 public:
  bool Create(plat::Window* parent, const plat::RECT& rc) override { return m_window.Create(parent, rc); }
  bool Open(const std::string& path) override { return m_window.Open(path); }
  void SetSpeed(int permille) override { m_window.SetSpeed(permille); }
  void Play() override { m_window.Play(); }
  void Stop() override { m_window.Stop(); }
  int GetPosition() const override { return m_window.GetPosition(); }
  int GetEnd() const override { return m_window.GetEnd(); }

 private:
  plat::VideoClipWindow m_window;
};

// The factory is asked anew for each clip, so a changed factory takes effect with the next clip,
// not with the one playing.
std::unique_ptr<CSplashWnd::ClipPlayer> NewPlayer() {
  if (g_playerFactory) return g_playerFactory();
  return std::make_unique<DesktopClipPlayer>();
}

bool Readable(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}
// The animator outlives the window's messages: it goes, stopped, when the
// splash is hidden, and with it its strip.
std::unique_ptr<CAnimeBitmap>& AnimatorSlot() {
  static std::unique_ptr<CAnimeBitmap> animator;
  return animator;
}
// Makes the animator on first use. A splash that only plays clips never gets one, and HideSplash
// then finds the slot empty.
CAnimeBitmap& Animator() {
  std::unique_ptr<CAnimeBitmap>& animator = AnimatorSlot();
  if (!animator) animator = std::make_unique<CAnimeBitmap>();
  return *animator;
}

}  // namespace

CSplashWnd::CSplashWnd(CAppSettings* settings) : m_pSettings(settings) {}

CSplashWnd::~CSplashWnd() {
  m_pPlayer.reset();
  if (g_splash == this) g_splash = nullptr;
}

void CSplashWnd::EnableSplash(bool enable) { g_enabled = enable; }

void CSplashWnd::SetClipPlayerFactory(ClipPlayerFactory factory) { g_playerFactory = std::move(factory); }

CSplashWnd* CSplashWnd::Current() { return g_splash; }

bool CSplashWnd::Create(plat::Window* parent) {
  m_bitmap = plat::LoadBitmap(kBitmap);
  const plat::SIZE size = m_bitmap.IsNull() ? plat::SIZE{400, 200} : m_bitmap.GetSize();
  // Centred on the screen: the owner is not visible during start-up.
  plat::RECT area = plat::GetWorkArea();
  if (plat::IsRectEmpty(area)) {
    const plat::SIZE s = plat::GetScreenSize();
    area = plat::RECT{0, 0, s.cx, s.cy};
  }
  // On a 1920 x 1080 area at 0,0 the 400 x 200 fallback size lands at x = 760, y = 440.
  const int x = area.left + (area.Width() - size.cx) / 2;
  const int y = area.top + (area.Height() - size.cy) / 2;
  return CreateEx(0, "", plat::WS_POPUP, x, y, size.cx, size.cy, parent != nullptr ? parent->GetSafeHwnd() : nullptr);
}

void CSplashWnd::ShowSplash(CAppSettings* settings, plat::Window* parent) {
  if (!g_enabled || g_splash != nullptr) return;
  auto* splash = new CSplashWnd(settings);
  if (!splash->Create(parent)) {
    // Auto-delete is not on yet, so a window that failed to be created is deleted by hand. After
    // SetAutoDelete the object goes with its window and must not be deleted here.
    delete splash;
    return;
  }
  splash->SetAutoDelete(true);
  g_splash = splash;
  // StartClips shows the window itself when it succeeds; on false nothing is shown yet and the
  // still picture comes first.
  if (splash->StartClips()) return;
  plat::ShowWindow(splash->GetSafeHwnd(), plat::SW_SHOW);
  plat::UpdateWindow(splash->GetSafeHwnd());
  splash->StartAnimation();
}

// The flag is set before the first tick, so PrepareAnimation can tell in between that the strip
// will be needed.
void CSplashWnd::StartAnimation() {
  m_bAnimating = true;
  plat::SetTimer(this, kAnimationTimer, kAnimationMs);
}

void CSplashWnd::OnFirstAnimationTick() {
  // The timer serves once; later ticks carry the animator's own timer id and reach it through
  // WindowProc.
  plat::KillTimer(this, kAnimationTimer);
  CAnimeBitmap& anim = Animator();
  anim.Load(kAnimation, plat::RECT{0, 0, 400, 86}, this, kAnimationMs);
  // The slot is the band from y = 38 to 124, 86 high like the 400 x 86 frame given to Load.
  anim.AddSlot(plat::RECT{0, 38, 400, 124});
  anim.Start();
  // Passes the animator its own timer id right away, so the first frame does not wait for another
  // interval.
  anim.OnTimer(anim.GetTimerId());
}

void CSplashWnd::PrepareAnimation() {
  if (g_splash != nullptr && g_splash->m_bAnimating) plat::LoadBitmap(kAnimation);
}

bool CSplashWnd::StartClips() {
  std::string folder = m_pSettings != nullptr ? m_pSettings->AppPath() : std::string();
  if (folder.empty()) folder = plat::AppPath();
  // The names are appended without a separator, so the folder has to end in one.
  const std::string first = folder + kFirstClip;
  m_strSecondClip = folder + kSecondClip;
  // Both clips are checked before the first starts, so a lone first clip gives way to the drawn
  // animation.
  if (!Readable(first) || !Readable(m_strSecondClip)) return false;
  if (!PlayClip(first)) return false;
  plat::ShowWindow(GetSafeHwnd(), plat::SW_SHOW);
  plat::UpdateWindow(GetSafeHwnd());
  plat::SetTimer(this, kClipTimer, kClipTimerMs);
  return true;
}

bool CSplashWnd::PlayClip(const std::string& path) {
  // The old player goes before the new one is made. On failure m_pPlayer stays null, which lets
  // OnPaint draw the picture again.
  m_pPlayer.reset();
  std::unique_ptr<ClipPlayer> player = NewPlayer();
  plat::RECT rc;
  plat::GetClientRect(GetSafeHwnd(), &rc);
  if (!player || !player->Create(this, rc) || !player->Open(path)) return false;
  m_pPlayer = std::move(player);
  m_pPlayer->SetSpeed(kClipSpeed);
  m_pPlayer->Play();
  return true;
}

void CSplashWnd::OnClipTimer() {
  if (!m_pPlayer) return;
  const int end = m_pPlayer->GetEnd();
  // A clip whose length is not known yet has not ended.
  if (end <= 0 || m_pPlayer->GetPosition() < end - 1) return;
  if (m_nSecondClip != 0) {
    // The second clip loops.
    m_pPlayer->SetSpeed(kClipSpeed);
    m_pPlayer->Play();
    return;
  }
  m_pPlayer->Stop();
  m_nSecondClip = 1;
  if (!PlayClip(m_strSecondClip)) {
    // The second clip cannot play: the drawn animation instead.
    plat::KillTimer(this, kClipTimer);
    plat::InvalidateRect(this, nullptr, false);
    StartAnimation();
  }
}

void CSplashWnd::HideSplash(CAppObjects* objects) {
  if (std::unique_ptr<CAnimeBitmap>& animator = AnimatorSlot()) {
    animator->Stop();
    animator.reset();
  }
  if (g_splash != nullptr) {
    CSplashWnd* s = g_splash;
    // Cleared before the window is destroyed, because the object may delete itself during
    // DestroyWindow.
    g_splash = nullptr;
    s->DestroyWindow();
  }
  // Shown once: its pictures are not kept for another load (1.7 MB).
  plat::ForgetBitmap(kBitmap);
  plat::ForgetBitmap(kAnimation);
  if (objects != nullptr && objects->GetMainWnd() != nullptr) plat::UpdateWindow(objects->GetMainWnd()->GetSafeHwnd());
}

void CSplashWnd::PostNcDestroy() {
  if (g_splash == this) g_splash = nullptr;
  // The player's window went with the splash's: the player (and the clip it
  // plays) goes now with it, not when the splash object is deleted later.
  m_pPlayer.reset();
}

void CSplashWnd::OnPaint() {
  // Made even when a clip covers the window: it validates the paint region, without which WM_PAINT
  // would keep coming.
  plat::PaintDc dc(GetSafeHwnd());
  // The playing clip covers the window.
  if (m_pPlayer) return;
  if (!m_bitmap.IsNull()) {
    plat::Dc mem = plat::Dc::CreateCompatible(&dc);
    mem.SelectBitmap(m_bitmap);
    const plat::SIZE s = m_bitmap.GetSize();
    dc.BitBlt(0, 0, s.cx, s.cy, &mem, 0, 0, plat::SRCCOPY);
  }
  std::string version;
  if (m_pSettings != nullptr) m_pSettings->GetVersionText(&version);
  plat::Font font = plat::Font::Create(16, plat::FW_BOLD, "Arial");
  dc.SelectFont(font);
  dc.SetTextColor(plat::ColorRef(0xA7A7A7));
  dc.SetBkMode(plat::TRANSPARENT);
  const plat::SIZE ext = dc.GetTextExtent(version);
  plat::RECT rc{20, 150, 20 + ext.cx, 150 + ext.cy};
  dc.DrawText(version, &rc, plat::DT_SINGLELINE | plat::DT_NOPREFIX);
}

plat::LRESULT CSplashWnd::WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (msg) {
    case plat::WM_PAINT:
      OnPaint();
      return 0;
    case plat::WM_TIMER:
      if (wParam == kClipTimer && m_pPlayer) OnClipTimer();
      else if (wParam == kAnimationTimer) OnFirstAnimationTick();
      else if (AnimatorSlot()) AnimatorSlot()->OnTimer(wParam);
      return 0;
    case plat::WM_COMMAND:
      // The player cannot play its clip: the drawn animation runs (the
      // player stays).
      if (plat::HIWORD(wParam) == kPlayerFailed && m_pPlayer) {
        StartAnimation();
        return 0;
      }
      break;
    case plat::WM_SYSCOMMAND:
      // The low four bits of the command are used by the system and masked off. Swallowing the
      // close keeps Alt+F4 from ending the splash before HideSplash does.
      if ((wParam & 0xFFF0) == plat::SC_CLOSE) return 0;
      break;
    default:
      break;
  }
  return plat::Window::WindowProc(msg, wParam, lParam);
}
