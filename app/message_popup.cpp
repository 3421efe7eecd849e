/*
 * Runs a small notice window that paints one text, plays a timed animation and, when m_nWithButton
 * is 1, offers a button that stops the web radio. WindowProc drives it: painting is handled here
 * in full, while size, timer and destroy messages go on to CSkinnedDialog after the popup's own
 * step. The offset setters only store values, which OnInitDialog, OnSize and Paint read later. OK,
 * Cancel and the button all lead to StopWebRadio, and none of them closes the window.
 */
#include "app/message_popup.h"

#include "app/api/app_host.h"
#include "app/quenday_doc.h"
#include "platform/ui/resources.h"
#include "skin/anime_bitmap.h"
#include "units/disc_deck.h"

namespace {

plat::DialogTemplate PopupTemplate() { return ArialTemplate(108, 93, plat::WS_POPUP); }

}  // namespace

CMessagePopupDlg::CMessagePopupDlg(CAppObjects* objects, CAppFrames* frames, plat::Window* parent, std::string text,
                                   int withButton)
    : CSkinnedDialog(frames, PopupTemplate(), parent),
      m_pObjects(objects),
      m_strText(std::move(text)),
      m_nWithButton(withButton) {
  SetSysCloseIgnored(true);
  SetDragByBody(true);
}

CMessagePopupDlg::~CMessagePopupDlg() {
  // Destroyed here, while the object is still a CMessagePopupDlg, so that WM_DESTROY reaches this
  // class's WindowProc; in a base destructor the override would be gone.
  if (GetSafeHwnd()) DestroyWindow();
  Teardown();
}

void CMessagePopupDlg::SetAnimationOffset(int x, int y) { m_ptAnimation = plat::POINT{x, y}; }

void CMessagePopupDlg::SetTextOffset(int x, int y) { m_ptText = plat::POINT{x, y}; }

void CMessagePopupDlg::SetText(const std::string& text) {
  m_strText = text;
  if (GetSafeHwnd()) plat::InvalidateRect(this, nullptr, false);
}

bool CMessagePopupDlg::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  m_font = plat::Font::Create(16, plat::FW_NORMAL, "Arial");
  m_rcAnimation = plat::RECT{m_ptAnimation.x, m_ptAnimation.y, m_ptAnimation.x + kFrameSize,
                             m_ptAnimation.y + kFrameSize};
  m_animation.Start(kAnimationBitmap, plat::RECT{0, 0, kFrameSize, kFrameSize}, this, kFrameIntervalMs, m_rcAnimation);
  m_icon = plat::LoadIcon(kIconId);
  plat::SetWindowIcon(this, m_icon);
  // The animation has already started at the old offset, so it moves only when OnSize runs. With
  // the default offset its rectangle goes from 40,31,101,92 to 40,38,101,99, which ends above the
  // button's top edge at 104.
  if (m_nWithButton == 1) {
    m_button.Place(kButtonRect, kButtonSource, CSkinButton::kSharedAtlas, CSkinButton::kNoMask);
    m_ptAnimation.y = kButtonAnimationY;  // in place at the first size change
  }
  m_navigator.SetOwner(this);
  return false;
}

void CMessagePopupDlg::Teardown() {
  m_animation.Stop();
  m_font = plat::Font();
}

void CMessagePopupDlg::OnSize() {
  m_rcAnimation = plat::RECT{m_ptAnimation.x, m_ptAnimation.y, m_ptAnimation.x + kFrameSize,
                             m_ptAnimation.y + kFrameSize};
  m_animation.Move(m_rcAnimation);
}

void CMessagePopupDlg::Paint() {
  plat::PaintDc dc(this);
  const plat::Font old = dc.SelectFont(m_font);
  dc.SetTextColor(kTextColor);
  dc.SetBkColor(kTextBackground);
  dc.SetBkMode(plat::OPAQUE);
  plat::RECT rc{m_ptText.x, m_ptText.y, m_ptText.x, m_ptText.y};
  // This call only measures: it grows the empty rectangle at m_ptText to the text's extent,
  // without which the second call would clip everything away.
  dc.DrawText(m_strText, &rc, plat::DT_CALCRECT | plat::DT_LEFT | plat::DT_NOPREFIX);
  dc.DrawText(m_strText, &rc, plat::DT_LEFT | plat::DT_NOPREFIX);
  dc.SelectFont(old);
  m_navigator.DrawIndicator(dc, true);
  if (m_nWithButton == 1) m_button.Draw(dc);
}

void CMessagePopupDlg::StopWebRadio() {
  CQuendayDoc* doc = DocumentOf(m_pObjects);
  if (doc != nullptr && doc->GetWebRadio() != nullptr) doc->GetWebRadio()->Stop();
}

void CMessagePopupDlg::OnOK() {
  if (m_nWithButton == 1) StopWebRadio();
}

void CMessagePopupDlg::OnCancel() {
  if (m_nWithButton == 1) StopWebRadio();
}

void CMessagePopupDlg::OnLButtonDown(plat::UINT flags, plat::POINT pt) {
  if (m_nWithButton == 1 && m_button.HitTestAny(pt)) {
    plat::ClientDc dc(this);
    m_button.SetPressed(dc, 1);
    // The radio stops on the press, not on the release, and the return keeps the press from
    // starting a drag.
    StopWebRadio();
    return;
  }
  plat::Dialog::OnLButtonDown(flags, pt);  // drags the popup by its body
}

plat::LRESULT CMessagePopupDlg::WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (msg) {
    case plat::WM_PAINT:
      Paint();
      return 0;
    case plat::WM_SIZE:
      OnSize();
      break;
    case plat::WM_TIMER:
      m_animation.OnTimer(wParam);
      break;
    case plat::WM_DESTROY:
      Teardown();
      break;
    default:
      break;
  }
  return CSkinnedDialog::WindowProc(msg, wParam, lParam);
}
