// The splash window.
#include "program/splash_wnd.h"

#include "app/api/app_host.h"
#include "platform/ui/resources.h"

namespace {

bool g_enabled = true;
CSplashWnd* g_splash = nullptr;
// The animator outlives the window; it stays stopped until the process ends.
CAnimeBitmap& Animator() {
  static CAnimeBitmap animator;
  return animator;
}

}  // namespace

CSplashWnd::CSplashWnd(CAppHost* host) : m_pHost(host) {}

CSplashWnd::~CSplashWnd() {
  if (g_splash == this) g_splash = nullptr;
}

void CSplashWnd::EnableSplash(bool enable) { g_enabled = enable; }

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
  const int x = area.left + (area.Width() - size.cx) / 2;
  const int y = area.top + (area.Height() - size.cy) / 2;
  return CreateEx(0, "", plat::WS_POPUP, x, y, size.cx, size.cy, parent != nullptr ? parent->GetSafeHwnd() : nullptr);
}

void CSplashWnd::ShowSplash(CAppHost* host, plat::Window* parent) {
  if (!g_enabled || g_splash != nullptr) return;
  auto* splash = new CSplashWnd(host);
  if (!splash->Create(parent)) {
    delete splash;
    return;
  }
  splash->SetAutoDelete(true);
  g_splash = splash;
  // No video clips on this platform: the drawn animation runs.
  CAnimeBitmap& anim = Animator();
  anim.Load(kAnimation, plat::RECT{0, 0, 400, 86}, splash, 120);
  anim.AddSlot(plat::RECT{0, 38, 400, 124});
  plat::ShowWindow(splash->GetSafeHwnd(), plat::SW_SHOW);
  plat::UpdateWindow(splash->GetSafeHwnd());
  anim.Start();
}

void CSplashWnd::HideSplash(CAppHost* host) {
  Animator().Stop();
  if (g_splash != nullptr) {
    CSplashWnd* s = g_splash;
    g_splash = nullptr;
    s->DestroyWindow();
  }
  if (host != nullptr && host->GetMainWnd() != nullptr) plat::UpdateWindow(host->GetMainWnd()->GetSafeHwnd());
}

void CSplashWnd::PostNcDestroy() {
  if (g_splash == this) g_splash = nullptr;
}

void CSplashWnd::OnPaint() {
  plat::PaintDc dc(GetSafeHwnd());
  if (!m_bitmap.IsNull()) {
    plat::Dc mem = plat::Dc::CreateCompatible(&dc);
    mem.SelectBitmap(m_bitmap);
    const plat::SIZE s = m_bitmap.GetSize();
    dc.BitBlt(0, 0, s.cx, s.cy, &mem, 0, 0, plat::SRCCOPY);
  }
  std::string version;
  if (m_pHost != nullptr) m_pHost->GetVersionText(&version);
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
      Animator().OnTimer(wParam);
      return 0;
    case plat::WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == plat::SC_CLOSE) return 0;
      break;
    default:
      break;
  }
  return plat::Window::WindowProc(msg, wParam, lParam);
}
