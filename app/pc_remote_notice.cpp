/*
 * Shows a modeless notice with an animation and one button. A click, Return, Space and the
 * dialog's own OK and Cancel all end in CancelAction, which asks the document to switch the PC
 * function off and leaves the window open. Open creates the window, OnInitDialog places the parts
 * and starts the animation, and WindowProc passes timer, size, paint and activation messages on to
 * them. Teardown stops the animation when the window goes.
 */
#include "app/pc_remote_notice.h"

#include "app/api/app_host.h"
#include "app/quenday_doc.h"
#include "platform/ui/app.h"
#include "platform/ui/resources.h"
#include "skin/anime_bitmap.h"
#include "skin/skin_context.h"

namespace {

plat::DialogTemplate NoticeTemplate() {
  // Its own task-bar button and a system menu.
  plat::DialogTemplate t = ArialTemplate(187, 50, plat::WS_POPUP | plat::WS_VISIBLE | plat::WS_SYSMENU);
  t.exStyle = plat::WS_EX_APPWINDOW;
  return t;
}

}  // namespace

void CPcRemoteDlg::Navigator::RegisterItems() {
  const plat::RECT b = kButtonRect;
  // The focus area is one pixel larger than the button on each side: 119, 149 to 186, 176 for a
  // button at 120, 150 to 185, 175.
  SetItem(0, 0, b.left - 1, b.top - 1, b.right + 1, b.bottom + 1, 2, kFace, FocusItem::kArea);
  SetCount(1);
}

CPcRemoteDlg::CPcRemoteDlg(CAppObjects* objects, CAppWaiting* waiting, plat::Window* view)
    : plat::Dialog(NoticeTemplate(), view), m_pObjects(objects), m_pWaiting(waiting) {
  SetSysCloseIgnored(true);
  SetDragByBody(true);
  m_framePainter.Init(this, CSkinPartPainter::kFrameTable, 8, &CSkinContext::GetSkinSheet(CSkinContext::kSheetFrames),
                      nullptr);
  m_icon = plat::LoadIcon(kIconId);
}

// The window is destroyed here, while the object is still a CPcRemoteDlg, so that WM_DESTROY
// reaches this class's WindowProc. Teardown then runs a second time, and for a notice whose window
// was never made it runs only here.
CPcRemoteDlg::~CPcRemoteDlg() {
  if (GetSafeHwnd()) DestroyWindow();
  Teardown();
}

std::unique_ptr<CPcRemoteDlg> CPcRemoteDlg::Open(CAppObjects* objects, CAppWaiting* waiting, plat::Window* view) {
  auto notice = std::make_unique<CPcRemoteDlg>(objects, waiting, view);
  // On failure the unique_ptr deletes the half-made notice, whose destructor finds no window to
  // destroy.
  if (!notice->Create(view)) return nullptr;
  return notice;
}

bool CPcRemoteDlg::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  m_button.Place(kButtonRect, kButtonSource, CSkinButton::kSharedAtlas, CSkinButton::kNoMask);
  m_navigator.SetOwner(this);
  m_navigator.Init(1);
  const plat::SIZE screen = plat::GetScreenSize();
  // Replaces the template's size in dialog units by pixels and centres the notice: on a 1920 x
  // 1080 screen its corner lands at 810, 445.
  plat::MoveWindow(this, screen.cx / 2 - kWidth / 2, screen.cy / 2 - kHeight / 2, kWidth, kHeight);
  // The first rectangle is kAnimationRect moved to the origin, 262 x 100; the last one keeps its
  // place in the window.
  m_animation.Start(kAnimationBitmap, plat::RECT{0, 0, kAnimationRect.Width(), kAnimationRect.Height()}, this,
                    kFrameIntervalMs, kAnimationRect);
  plat::SetWindowIcon(this, m_icon);
  plat::SetWindowText(this, kTitle);
  return false;
}

void CPcRemoteDlg::Teardown() { m_animation.Stop(); }

void CPcRemoteDlg::CancelAction() {
  if (CQuendayDoc* doc = DocumentOf(m_pObjects)) doc->EnablePcFunction(0);
}

// Neither OnOK nor OnCancel calls the base class, whose handling would end the dialog; the notice
// has to stay until its owner destroys it.
void CPcRemoteDlg::OnOK() { CancelAction(); }

void CPcRemoteDlg::OnCancel() { CancelAction(); }

// The region is built from the new size each time, so the rounded corners stay at the window's
// edges.
void CPcRemoteDlg::OnSize(int width, int height) {
  const plat::Region shape = plat::Region::RoundRect(0, 0, width, height, kCornerEllipse, kCornerEllipse);
  plat::SetWindowRgn(this, &shape, true);
}

void CPcRemoteDlg::Paint() {
  plat::PaintDc dc(this);
  plat::RECT rc;
  plat::GetClientRect(this, &rc);
  // The fill comes first because WM_ERASEBKGND leaves the background alone; the focus mark comes
  // last so that nothing covers it.
  dc.FillSolidRect(rc, kFace);
  m_framePainter.Draw(dc, rc, -1, false);
  m_button.Draw(dc);
  m_navigator.PaintIndicator(dc);
  m_navigator.DrawFocus(dc);
}

void CPcRemoteDlg::OnLButtonDown(plat::UINT flags, plat::POINT pt) {
  if (!m_button.HitTest(pt)) {
    plat::Dialog::OnLButtonDown(flags, pt);  // drags the notice by its body
    return;
  }
  {
    plat::ClientDc dc(this);
    m_button.SetPressed(dc, 1);
  }
  CAppWaiting* waiting = m_pWaiting;
  // Asks for the pointer's present position, since pt only tells where the press began.
  auto pointerOver = [this] {
    plat::POINT p;
    plat::GetCursorPos(&p);
    plat::ScreenToClient(this, &p);
    return m_button.HitTest(p);
  };
  // Held down: the pump runs, and the face follows the pointer.
  while (waiting != nullptr ? waiting->PumpOneMessage() : plat::PumpOneMessage()) {
    if (!GetSafeHwnd()) return;  // the view closed the notice meanwhile
    plat::ClientDc dc(this);
    m_button.SetPressed(dc, pointerOver() ? 1 : 0);
  }
  if (!GetSafeHwnd()) return;
  {
    plat::ClientDc dc(this);
    m_button.SetPressed(dc, 0);
  }
  // The pointer has to be over the button when the loop ends, so sliding off it before letting go
  // withdraws the press.
  if (pointerOver()) CancelAction();
}

bool CPcRemoteDlg::PreTranslateMessage(plat::MSG* msg) {
  // Messages for other windows can pass through here too; they go straight to the base class.
  const bool ours = msg->hwnd == this || plat::IsChild(this, msg->hwnd);
  if (ours && msg->message == plat::WM_KEYDOWN) {
    const int vk = static_cast<int>(msg->wParam);
    if (vk == plat::VK_RETURN || vk == plat::VK_SPACE) {
      // Remembers the character belonging to the key, so that a WM_CHAR following it is dropped as
      // well. Space stores ' ', and the next ' ' is swallowed once and sets the field back to 0.
      // Any other key pressed in between clears it.
      m_nSwallowChar = vk == plat::VK_RETURN ? '\r' : ' ';
      if (m_navigator.GetCurrent() == 0) CancelAction();
      return true;
    }
    m_nSwallowChar = 0;
  } else if (ours && msg->message == plat::WM_CHAR && m_nSwallowChar != 0 &&
             static_cast<int>(msg->wParam) == m_nSwallowChar) {
    m_nSwallowChar = 0;
    return true;
  } else if (ours && msg->message == plat::WM_KEYUP) {
    const int vk = static_cast<int>(msg->wParam);
    // The release is consumed like the press, so the base class does not see half a keystroke.
    if (vk == plat::VK_RETURN || vk == plat::VK_SPACE) return true;
  }
  return plat::Dialog::PreTranslateMessage(msg);
}

plat::LRESULT CPcRemoteDlg::WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (msg) {
    case plat::WM_ERASEBKGND:
      return 1;  // the paint covers the whole client area
    case plat::WM_PAINT:
      Paint();
      return 0;
    case plat::WM_SIZE:
      OnSize(plat::LOWORD(static_cast<std::uintptr_t>(lParam)), plat::HIWORD(static_cast<std::uintptr_t>(lParam)));
      // Unlike erase and paint, the remaining cases break, so the base class handles these
      // messages too.
      break;
    case plat::WM_TIMER:
      m_animation.OnTimer(wParam);
      break;
    case plat::WM_ACTIVATE:
      m_navigator.OnActivate(plat::LOWORD(wParam));
      break;
    case plat::WM_DESTROY:
      Teardown();
      break;
    default:
      break;
  }
  return plat::Dialog::WindowProc(msg, wParam, lParam);
}
