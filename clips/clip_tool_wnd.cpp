/*
 * Runs a black full-screen window that shows one picture at a time. ShowPicture turns a record
 * number into a path and draws it at once; WM_PAINT later redraws from the stored path, so the
 * path and the shown record have to change together. Keys, buttons and larger mouse moves post
 * WM_CLOSE, so the window is closed from the message queue and not inside the handler.
 * PostNcDestroy then tells the owner through the callback.
 */
#include "clips/clip_tool_wnd.h"

#include <cstdlib>

#include "clips/clip_bmp_db.h"

CClipToolWnd::CClipToolWnd(std::function<CClipBmpDB*()> registerSource, std::string clipFolder,
                           std::function<void()> closed)
    : m_registerSource(std::move(registerSource)), m_closed(std::move(closed)), m_folder(std::move(clipFolder)) {}

CClipToolWnd::~CClipToolWnd() {
  m_pImage.reset();
  if (m_bCursorSaved) plat::SetCursor(m_savedCursor);
  if (m_bInputMethodOff && GetSafeHwnd()) plat::SetInputMethodEnabled(this, true);
}

bool CClipToolWnd::Create() {
  const plat::SIZE screen = plat::GetScreenSize();
  m_nWidth = screen.cx;
  m_nHeight = screen.cy;
  if (m_registerSource) m_pRegister = m_registerSource();
  m_pImage = std::make_unique<CClipImage>(0, 0, m_nWidth / 4, m_nHeight / 4, m_folder);
  if (!CreateEx(plat::WS_EX_TOPMOST, "", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0, m_nWidth, m_nHeight, nullptr))
    return false;
  plat::SetWindowBackground(this, plat::RGB(0, 0, 0));
  plat::SetWindowCursor(this, plat::Cursor::Standard(plat::IDC_HIDDEN));
  SetAutoDelete(true);
  plat::InvalidateRect(this, nullptr, true);
  plat::UpdateWindow(this);
  return true;
}

// The register is asked for again because the editor may have had none when Create ran. A record
// already shown, or one without a file name, leaves the present picture in place.
void CClipToolWnd::ShowPicture(std::int32_t recordNo) {
  if (m_pRegister == nullptr && m_registerSource) m_pRegister = m_registerSource();
  if (!m_pImage) m_pImage = std::make_unique<CClipImage>(0, 0, m_nWidth / 4, m_nHeight / 4, m_folder);
  if (m_pRegister == nullptr || recordNo == m_nShown) return;
  const std::string name = m_pRegister->GetFileName(0x11, recordNo);
  if (name.empty()) return;
  // Has to come before the new path and number are stored, since Clear resets both.
  Clear();
  m_strPath = m_pImage->ResolvePicturePath(name);
  m_nShown = recordNo;
  plat::ClientDc dc(this);
  DrawShown(dc);
}

void CClipToolWnd::DrawShown(plat::Dc& dc) {
  if (m_strPath.empty() || !m_pImage) return;
  ++m_nDraws;
  // A quarter of each side is the corner of a centred area half as wide and high: 256, 192 on a
  // 1024 x 768 screen.
  m_pImage->DrawFitHalfScreen(dc, m_strPath, m_nWidth / 4, m_nHeight / 4);
}

void CClipToolWnd::Clear() {
  if (GetSafeHwnd()) {
    plat::ClientDc dc(this);
    plat::RECT rc;
    plat::GetClientRect(this, &rc);
    dc.FillSolidRect(rc, plat::RGB(0, 0, 0));
  }
  m_nShown = -1;
  m_strPath.clear();
}

plat::LRESULT CClipToolWnd::WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (msg) {
    case plat::WM_ERASEBKGND:
      if (!m_bInputMethodOff) {
        plat::SetInputMethodEnabled(this, false);
        m_bInputMethodOff = true;
      }
      break;
    case plat::WM_PAINT: {
      plat::PaintDc dc(this);
      plat::RECT rc;
      plat::GetClientRect(this, &rc);
      dc.FillSolidRect(rc, plat::RGB(0, 0, 0));
      DrawShown(dc);
      return 0;
    }
    case plat::WM_SETCURSOR:
      // Saved once only; a second save would pick up the hidden pointer instead of the user's.
      if (!m_bCursorSaved) {
        m_savedCursor = plat::GetCursor();
        m_bCursorSaved = true;
      }
      plat::SetCursor(plat::Cursor::Standard(plat::IDC_HIDDEN));
      return 1;
    case plat::WM_SYSCOMMAND:
      // The system uses the low four bits of wParam itself, so they are masked off before the
      // comparison.
      if ((wParam & 0xFFF0) == plat::SC_SCREENSAVE) return 0;
      break;
    case plat::WM_KEYDOWN:
    case plat::WM_SYSKEYDOWN:
    case plat::WM_LBUTTONDOWN:
    case plat::WM_MBUTTONDOWN:
    case plat::WM_RBUTTONDOWN:
      plat::PostMessage(this, plat::WM_CLOSE, 0, 0);
      return 0;
    case plat::WM_MOUSEMOVE: {
      const int x = plat::GET_X_LPARAM(lParam);
      const int y = plat::GET_Y_LPARAM(lParam);
      // -1 means no earlier position, so the first move is only recorded. Each move is measured
      // from the one before: x from 100 to 150 keeps the window open, 100 to 151 closes it.
      if (m_nLastX != -1 && (std::abs(x - m_nLastX) > kCloseMove || std::abs(y - m_nLastY) > kCloseMove))
        plat::PostMessage(this, plat::WM_CLOSE, 0, 0);
      m_nLastX = x;
      m_nLastY = y;
      return 0;
    }
    default:
      break;
  }
  return plat::Window::WindowProc(msg, wParam, lParam);
}

void CClipToolWnd::PostNcDestroy() {
  if (m_closed) m_closed();
}
