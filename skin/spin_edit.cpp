/*
 * A framed text field with two arrows, and a number field built on it that steps between 1 and
 * m_nMax. Arrow presses and the up and down commands both end in StepUp or StepDown, which do
 * nothing in CSpinEdit and count in CNumberEdit, where the parent is then told by a posted
 * command. While an arrow is held, messages are handled in a nested loop, so the window may be
 * gone when that loop ends.
 */
#include "skin/spin_edit.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/clock.h"
#include "platform/ui/app.h"
#include "platform/ui/resources.h"

using namespace plat;

namespace {

// The longest int, -2147483648, takes 11 characters and the terminator, so 16 bytes are enough.
std::string Decimal(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", n);
  return buf;
}

}  // namespace

// ------------------------------------------------------------ CSpinEdit

CSpinEdit::CSpinEdit()
    : m_bmLeft(LoadBitmap(CSkinComboBox::kFrameLeft)),
      m_bmMiddle(LoadBitmap(CSkinComboBox::kFrameMiddle)),
      m_bmRight(LoadBitmap(CSkinComboBox::kFrameRight)),
      m_font(Font::Create(14, FW_NORMAL, "Arial")) {}

// The inner edit goes first because it lives inside the field's window. Either window may already
// be gone.
CSpinEdit::~CSpinEdit() {
  if (m_edit.GetSafeHwnd()) m_edit.DestroyWindow();
  if (GetSafeHwnd()) DestroyWindow();
}

void CSpinEdit::OnEditChange() {}
void CSpinEdit::StepDown() {}
void CSpinEdit::StepUp() {}

// The erase flag is needed because the frame is painted in WM_ERASEBKGND. UpdateWindow paints at
// once instead of waiting for the queue.
void CSpinEdit::UpdateNow() {
  if (!GetSafeHwnd()) return;
  InvalidateRect(this, nullptr, true);
  UpdateWindow(this);
}

bool CSpinEdit::Create(RECT rc, HWND parent, COLORREF text, COLORREF back) {
  const int w = rc.Width(), h = rc.Height();
  if (!Window::CreateEx(0, "", WS_CHILD | WS_VISIBLE, rc.left, rc.top, w, h, parent, 0)) return false;
  m_brBack = Brush::Solid(back);
  if (!m_edit.CreateInBox(GetSafeHwnd(), w, h, text, back, m_font, false)) return false;
  // The arrows are placed from the right edge: in a field of 60 x 30 the up arrow takes (40, 5) to
  // (60, 13) and the down arrow (40, 17) to (60, 25).
  m_up.Place(RECT{w - 20, 5, w, 13}, RECT{0, 0, 12, 8}, kUpArrowBitmap, -1);
  m_down.Place(RECT{w - 20, h - 13, w, h - 5}, RECT{0, 0, 12, 8}, kDownArrowBitmap, -1);
  return true;
}

std::string CSpinEdit::GetText() const {
  if (!m_edit.GetSafeHwnd()) return std::string();
  return m_edit.GetText();
}

void CSpinEdit::SetText(const std::string& text) { m_edit.SetText(text); }
void CSpinEdit::SetReadOnly() { m_edit.SetReadOnly(true); }
void CSpinEdit::ClearText() {
  if (m_edit.GetSafeHwnd()) m_edit.Clear();
}
void CSpinEdit::SelectText(int start, int end) { m_edit.SetSel(start, end); }
void CSpinEdit::SelectAll() { SelectAllOf(m_edit); }
void CSpinEdit::ResetFocusFlag() { m_edit.ResetFocusSeen(); }

// Returns the old period so a caller can restore it later.
std::uint32_t CSpinEdit::SetRepeatPeriod(std::uint32_t ms) {
  const std::uint32_t previous = m_nRepeatMs;
  m_nRepeatMs = ms;
  return previous;
}

bool CSpinEdit::PumpWhileButtonDown() {
  if (!IsKeyDown(VK_LBUTTON)) return false;
  // Handles what waits; with nothing waiting it sleeps until something
  // arrives (at most a few milliseconds), so the loop never spins.
  PumpOneMessage(std::chrono::milliseconds(5));
  return true;
}

// Steps once at the press, then again each time more than m_nRepeatMs has passed, and returns only
// when the button is released or the window is gone.
void CSpinEdit::OnArrowPress(POINT pt) {
  CSkinButton* arrow = nullptr;
  bool up = false;
  if (m_up.HitTest(pt)) {
    arrow = &m_up;
    up = true;
  } else if (m_down.HitTest(pt)) {
    arrow = &m_down;
  } else {
    return;
  }
  {
    // The inner block releases this DC before the step and the message loop run.
    ClientDc dc(GetSafeHwnd());
    arrow->SetPressed(dc, 1);
  }
  up ? StepUp() : StepDown();
  std::uint32_t tick = GetTickCount();
  while (PumpWhileButtonDown()) {
    if (!GetSafeHwnd()) return;  // the field went away while the button was held
    const std::uint32_t now = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32.
    if (now - tick > m_nRepeatMs) {
      tick = now;
      POINT cursor;
      GetCursorPos(&cursor);
      ScreenToClient(GetSafeHwnd(), &cursor);
      // Dragging off the arrow pauses the stepping, and coming back resumes it.
      if (arrow->HitTest(cursor)) up ? StepUp() : StepDown();
    }
  }
  if (!GetSafeHwnd()) return;
  ClientDc dc(GetSafeHwnd());
  arrow->SetPressed(dc, 0);
}

LRESULT CSpinEdit::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND:
      if (auto* dc = reinterpret_cast<Dc*>(wParam)) {
        RECT client;
        GetClientRect(GetSafeHwnd(), &client);
        DrawSkinEditFrame(*dc, client, m_bmLeft, m_bmMiddle, m_bmRight);
      }
      return 1;
    case WM_PAINT: {
      PaintDc dc(GetSafeHwnd());
      m_up.Draw(dc);
      m_down.Draw(dc);
      return 0;
    }
    case WM_LBUTTONDOWN:
      OnArrowPress(PointFromLParam(lParam));
      // The default handler must not run for a window destroyed during the press.
      if (!GetSafeHwnd()) return 0;
      break;
    case WM_COMMAND:
      if (lParam == 0 && HIWORD(wParam) == 0 &&
          (LOWORD(wParam) == kCmdEditDown || LOWORD(wParam) == kCmdEditUp)) {
        LOWORD(wParam) == kCmdEditDown ? StepDown() : StepUp();
        // Selects the whole text, so the next key typed replaces it.
        if (m_edit.GetSafeHwnd()) m_edit.SetSel(0, -1);
        return 0;
      }
      if (LOWORD(wParam) == kEditControlId && HIWORD(wParam) == EN_CHANGE &&
          lParam == reinterpret_cast<LPARAM>(&m_edit)) {
        OnEditChange();
        return 0;
      }
      break;
    default:
      break;
  }
  return Window::WindowProc(msg, wParam, lParam);
}

// ------------------------------------------------------------ CNumberEdit

CNumberEdit::CNumberEdit() = default;

// Refuses only a dot and characters above the colon. Empty text passes and atoi reads it as 0, so
// StepUp turns it into 1.
bool CNumberEdit::IsNumber(const std::string& text) {
  for (unsigned char ch : text)
    if (ch == '.' || ch > ':') return false;
  return true;
}

// The value is stored first, so a handler run by the text change already finds the new number.
void CNumberEdit::SetValue(int n) {
  m_nValue = n;
  SetText(Decimal(n));
}

// Posted, so the parent handles it after the step has returned.
void CNumberEdit::NotifyParent() {
  if (GetSafeHwnd()) PostMessage(GetParent(this), WM_COMMAND, kCmdStepped, 0);
}

// m_nValue decides whether stepping is allowed, but the step starts from the typed text: with
// value 5 and text "8" the result is 9. The parent is notified even when the text was left
// unchanged.
void CNumberEdit::StepUp() {
  if (m_nValue >= m_nMax || !m_bStepping) return;
  const std::string text = GetText();
  if (IsNumber(text)) {
    const int a = std::atoi(text.c_str());
    if (a < m_nMax) SetValue(a + 1);
  }
  NotifyParent();
}

// The mirror of StepUp with 1 as the floor: "2" becomes 1, and "1" stays.
void CNumberEdit::StepDown() {
  if (m_nValue <= 1 || !m_bStepping) return;
  const std::string text = GetText();
  if (IsNumber(text)) {
    const int a = std::atoi(text.c_str());
    if (a > 1) SetValue(a - 1);
  }
  NotifyParent();
}
