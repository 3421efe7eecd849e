/*
 * Runs a picture-sized modal box with an optional timed animation. Opening loads the bitmaps,
 * sizes the window and may start a timer. After that everything arrives through WindowProc, which
 * paints, advances the effect or closes. A non-null m_pEffect marks the animation as running.
 */
#include "app/about_dlg.h"

#include "app/api/app_host.h"
#include "platform/ui/resources.h"

namespace {

plat::DialogTemplate AboutTemplate() {
  plat::DialogTemplate t;
  t.style = plat::WS_POPUP;  // sized and centred to its picture when it opens
  t.caption = "About";
  return t;
}

}  // namespace

CAboutDlg::CAboutDlg(CAppSettings* settings, plat::Window* parent)
    : plat::Dialog(AboutTemplate(), parent), m_pSettings(settings) {}

CAboutDlg::~CAboutDlg() { StopAnimation(); }

bool CAboutDlg::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  m_bmBack = plat::LoadBitmap(kBackgroundBitmap);
  const int w = m_bmBack.Width(), h = m_bmBack.Height();
  const plat::SIZE screen = plat::GetScreenSize();
  // Centres on the screen, not on the parent: a 400-pixel-wide picture on a 1000-pixel screen gets
  // x = 300.
  plat::SetWindowPos(this, nullptr, (screen.cx - w) / 2, (screen.cy - h) / 2, w, h,
                     plat::SWP_NOZORDER | plat::SWP_NOACTIVATE);
  // The keys are sampled only here, so pressing them later starts nothing.
  if (plat::IsKeyDown(plat::VK_CONTROL)) {
    m_bmTiles = plat::LoadBitmap(plat::IsKeyDown(plat::VK_SHIFT) ? kTilesCtrlShift : kTilesCtrl);
    m_pEffect = std::make_unique<CTileEffect>(m_bmTiles);
    plat::SetTimer(this, kTimerId, kIntervalMs);
  }
  return true;
}

void CAboutDlg::StopAnimation() {
  // Also reached from the destructor, when the window may already be gone.
  if (GetSafeHwnd()) plat::KillTimer(this, kTimerId);
  m_pEffect.reset();
}

void CAboutDlg::Paint() {
  plat::PaintDc dc(this);
  if (!m_bmBack.IsNull()) {
    plat::Dc mem = plat::Dc::CreateCompatible(&dc);
    mem.SelectBitmap(m_bmBack);
    dc.BitBlt(0, 0, m_bmBack.Width(), m_bmBack.Height(), &mem, 0, 0, plat::SRCCOPY);
  }
  std::string version;
  if (m_pSettings != nullptr) m_pSettings->GetVersionText(&version);
  if (version.empty()) return;
  const plat::Font font = plat::Font::Create(16, plat::FW_BOLD, "Arial");
  dc.SelectFont(font);
  dc.SetTextColor(kVersionColor);
  dc.SetBkMode(plat::TRANSPARENT);
  // The rectangle is empty and only gives the starting point; DT_NOCLIP lets the text extend past
  // it.
  plat::RECT rc{kVersionAt.x, kVersionAt.y, kVersionAt.x, kVersionAt.y};
  dc.DrawText(version, &rc, plat::DT_SINGLELINE | plat::DT_LEFT | plat::DT_NOCLIP | plat::DT_NOPREFIX);
}

plat::LRESULT CAboutDlg::WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (msg) {
    case plat::WM_ERASEBKGND:
      // Non-zero reports the background as erased, which avoids flicker before Paint draws the
      // picture.
      return 1;
    case plat::WM_PAINT:
      Paint();
      return 0;
    case plat::WM_TIMER:
      // A tick already queued can still arrive after KillTimer, hence the effect check.
      if (wParam == kTimerId && m_pEffect) {
        plat::ClientDc dc(this);
        m_pEffect->Run(dc, kTileRect);
        return 0;
      }
      break;
    case plat::WM_LBUTTONDOWN:
      StopAnimation();
      EndDialog(plat::IDOK);
      return 0;
    default:
      break;
  }
  return plat::Dialog::WindowProc(msg, wParam, lParam);
}
