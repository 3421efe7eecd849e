/*
 * Builds the small dialogs' common parts: templates, button placement, key handling, the focus
 * frame and a popup animation. A CSmallDialog hands its focus navigator to the skinned base on
 * construction, and OpenWith then creates the font, sizes the client area and places the buttons.
 * FrameKey and CSmallDialogFocus::Move step the same kind of navigator and repaint the whole
 * window to show the frame at its new place.
 */
#include "app/small_dialog.h"

#include <utility>

#include "platform/ui/controls.h"
#include "platform/ui/resources.h"
#include "skin/anime_bitmap.h"

using smalldlg::kFrame;
using smalldlg::kLabelFace;
using smalldlg::kLabelText;

// ------------------------------------------------------------- focus frame

plat::DialogTemplate ArialTemplate(int cx, int cy, plat::DWORD style) {
  plat::DialogTemplate t;
  t.cx = cx;
  t.cy = cy;
  t.style = style;
  t.fontFace = "Arial";
  t.fontPoints = 9;
  return t;
}

plat::DialogTemplate OkCancelTemplate(int cx, int cy, int okX, int cancelX, int buttonY) {
  plat::DialogTemplate t = ArialTemplate(cx, cy, plat::WS_POPUP | plat::DS_CENTER | plat::DS_MODALFRAME);
  // Owner drawing makes the buttons arrive as WM_DRAWITEM, where the base asks ButtonPictures for
  // their bitmaps.
  const plat::DWORD push = plat::BS_OWNERDRAW | plat::WS_TABSTOP;
  t.controls = {
      {plat::ControlKind::Button, plat::IDOK, "OK", okX, buttonY, 30, 14, push},
      {plat::ControlKind::Button, plat::IDCANCEL, "Cancel", cancelX, buttonY, 30, 14, push},
  };
  return t;
}

// ---------------------------------------------------------------- animation

CPopupAnimation::CPopupAnimation() = default;

CPopupAnimation::~CPopupAnimation() { Stop(); }

void CPopupAnimation::Start(int bitmapId, plat::RECT frame, plat::Window* owner, plat::UINT intervalMs,
                            plat::RECT place) {
  // A restart first drops the old animator with its slot.
  Stop();
  m_pAnimator = std::make_unique<CAnimeBitmap>();
  // After a failed load the animator object stays but m_nSlot is -1, so Move does nothing and Stop
  // skips RemoveSlot.
  if (m_pAnimator->Load(bitmapId, frame, owner, intervalMs) == 0) return;
  m_nTimer = m_pAnimator->GetTimerId();
  m_nSlot = m_pAnimator->AddSlot(place);
  m_pAnimator->Start();
}

void CPopupAnimation::Move(plat::RECT place) {
  if (m_pAnimator && m_nSlot >= 0) m_pAnimator->SetSlotRect(m_nSlot, place);
}

void CPopupAnimation::OnTimer(plat::WPARAM timerId) {
  if (m_pAnimator) m_pAnimator->OnTimer(timerId);
}

void CPopupAnimation::Stop() {
  if (m_pAnimator) {
    m_pAnimator->Stop();
    // The slot number belongs to this animator, so it is given back before the reset.
    if (m_nSlot >= 0) m_pAnimator->RemoveSlot(m_nSlot);
    m_pAnimator.reset();
  }
  m_nSlot = -1;
}

// ---------------------------------------------------------------- keys

bool FrameKey(plat::Dialog& dialog, CFocusNavigator& nav, int vk, int okItem, int cancelItem, int quietItem) {
  const int current = nav.GetCurrent();
  const int count = nav.GetCount();
  const auto run = [&](plat::UINT id) {
    // SendMessage returns only after the command was handled, and the dialog may be closed by
    // then; nothing after it touches the dialog.
    plat::SendMessage(dialog.GetSafeHwnd(), plat::WM_COMMAND, id, 0);
    return true;
  };
  switch (vk) {
    case plat::VK_TAB:
      if (count > 0) {
        // Going back adds count - 1 instead of subtracting 1, which keeps the sum from going
        // negative: with 4 items, Shift+Tab on item 0 gives (0 + 3) % 4 = 3, and Tab on item 3
        // gives 0.
        nav.SetCurrent((current + (plat::IsKeyDown(plat::VK_SHIFT) ? count - 1 : 1)) % count);
        nav.ClickItem();
        plat::InvalidateRect(dialog.GetSafeHwnd(), nullptr, true);
      }
      return true;
    case plat::VK_RETURN:
    case plat::VK_SPACE:
      if (current == okItem) return run(plat::IDOK);
      if (current == cancelItem) return run(plat::IDCANCEL);
      // Space on any other item returns false and is left to the caller.
      return vk == plat::VK_RETURN || current == quietItem;
    default:
      return false;
  }
}

bool OkCancelPictures(plat::UINT id, int* up, int* down) {
  // For other ids the outputs stay untouched.
  if (id != plat::IDOK && id != plat::IDCANCEL) return false;
  *up = id == plat::IDOK ? 444 : 435;
  *down = id == plat::IDOK ? 443 : 436;
  return true;
}

void FitClientArea(plat::Dialog& dialog, int width, int height) {
  plat::RECT win, client;
  plat::GetWindowRect(dialog.GetSafeHwnd(), &win);
  plat::GetClientRect(dialog.GetSafeHwnd(), &client);
  // The border is the window size less the client size: a 206 x 129 window with a 200 x 100 client
  // needs 306 x 179 for a 300 x 150 client.
  plat::SetWindowPos(dialog.GetSafeHwnd(), nullptr, 0, 0, width + win.Width() - client.Width(),
                     height + win.Height() - client.Height(), plat::SWP_NOMOVE | plat::SWP_NOZORDER);
}

// OK and Cancel side by side at the bottom right.
void PlaceOkCancel(plat::Dialog& dialog) {
  plat::RECT client;
  plat::GetClientRect(dialog.GetSafeHwnd(), &client);
  // In a client 300 wide, OK spans 144 to 214 and Cancel 220 to 290, both ending 12 pixels above
  // the bottom.
  plat::MoveWindow(dialog.GetDlgItem(plat::IDOK), client.right - 156, client.bottom - 36, 70, 24);
  plat::MoveWindow(dialog.GetDlgItem(plat::IDCANCEL), client.right - 80, client.bottom - 36, 70, 24);
}

plat::RECT FocusRectOf(plat::Dialog& dialog, plat::UINT id) {
  plat::RECT rc;
  plat::GetWindowRect(dialog.GetDlgItem(id), &rc);
  plat::POINT tl{rc.left, rc.top}, br{rc.right, rc.bottom};
  plat::ScreenToClient(dialog.GetSafeHwnd(), &tl);
  plat::ScreenToClient(dialog.GetSafeHwnd(), &br);
  return plat::RECT{tl.x - 2, tl.y - 2, br.x + 2, br.y + 2};
}

void CSmallDialogFocus::Set(plat::Window* owner, std::vector<plat::RECT> items, int current) {
  m_nCount = static_cast<int>(items.size());
  m_navigator.SetOwner(owner);
  // The items are filled in after Init and the current one is chosen last, when its item exists.
  m_navigator.Init(m_nCount);
  for (int i = 0; i < m_nCount; ++i) {
    const plat::RECT& r = items[static_cast<size_t>(i)];
    m_navigator.SetItem(i, i, r.left, r.top, r.right, r.bottom, 0, kFrame, FocusItem::kArea,
                        static_cast<plat::Window*>(nullptr));
  }
  m_navigator.SetCount(m_nCount);
  m_navigator.SetCurrent(current);
}

void CSmallDialogFocus::Move(bool backwards) {
  // With no items the remainder below would divide by zero.
  if (m_nCount == 0) return;
  m_navigator.SetCurrent((m_navigator.GetCurrent() + (backwards ? m_nCount - 1 : 1)) % m_nCount);
  if (plat::Window* owner = m_navigator.GetOwner()) plat::InvalidateRect(owner->GetSafeHwnd(), nullptr, true);
}

// ------------------------------------------------------------ the dialog

CSmallDialog::CSmallDialog(CAppFrames* frames, plat::DialogTemplate t, plat::Window* parent)
    : CSkinnedDialog(frames, std::move(t), parent ? parent->GetSafeHwnd() : nullptr) {
  // Set in the body because m_focus is constructed only after the base class.
  SetFocusNavigator(&m_focus.Navigator());
  SetDragByBody(true);
}


CSmallDialog::~CSmallDialog() {
  // The window has to go while this class is still whole: WM_DESTROY then reaches the WindowProc
  // below, which frees the font, and m_focus still exists.
  if (GetSafeHwnd()) DestroyWindow();
}

plat::Font CSmallDialog::SelectLabelFont(plat::Dc& dc) {
  dc.SetTextColor(kLabelText);
  dc.SetBkColor(kLabelFace);
  // Opaque mode fills the cells behind the text with kLabelFace.
  dc.SetBkMode(plat::OPAQUE);
  return dc.SelectFont(m_font);
}

void CSmallDialog::OpenWith(int fontHeight, int width, int height) {
  plat::Dialog::OnInitDialog();
  m_font = plat::Font::Create(fontHeight, plat::FW_NORMAL, "Arial");
  // The client size comes first, since PlaceOkCancel measures from the right and bottom edges.
  FitClientArea(*this, width, height);
  PlaceOkCancel(*this);
}

plat::LRESULT CSmallDialog::WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (msg == plat::WM_PAINT) {
    plat::PaintDc dc(this);
    PaintBackground(dc);
    // The paint ends here; PaintDc has validated the area.
    return 0;
  }
  if (msg == plat::WM_DESTROY) m_font.DeleteObject();
  return CSkinnedDialog::WindowProc(msg, wParam, lParam);
}

bool CSmallDialog::ButtonPictures(plat::UINT id, int* up, int* down) const {
  return OkCancelPictures(id, up, down);
}
