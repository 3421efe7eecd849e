/*
 * Builds an edit field inside a bitmap frame with a drop arrow and routes its input to two hooks,
 * OpenList and OnEditChange, which are empty here for derived boxes to fill. The box window is
 * created first, then the edit as its child, then the arrow is placed. The Down key travels as a
 * command posted from the edit to the box, while a mouse press is followed to its release in
 * OnButtonDown; both end in OpenList with a screen point. The frame is painted as the background,
 * the arrow in WM_PAINT.
 */
#include "skin/skin_combo_box.h"

#include <cstdio>

#include "platform/core/clock.h"
#include "platform/core/codepage.h"
#include "platform/ui/app.h"
#include "platform/ui/resources.h"
#include "skin/skin_context.h"
#include "skin/spin_edit.h"

using namespace plat;

// ------------------------------------------------------------ CColorEdit

CColorEdit::CColorEdit() : m_brBack(Brush::Solid(RGB(255, 255, 255))) {}

bool CColorEdit::CreateInBox(HWND box, int width, int height, COLORREF text, COLORREF back,
                             const Font& font, bool readOnly) {
  const DWORD style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | (readOnly ? ES_READONLY : 0);
  if (!Create(style, RECT{5, 0, width - 20, height}, box, kEditControlId)) return false;
  SetColors(text, back);
  SetFont(font, false);
  const RECT fr = GetRect();
  RECT rc;
  GetClientRect(this, &rc);
  // The text rectangle depends on the font, so SetFont must come first. In a box 22 high with a
  // text rectangle 14 high the edit moves to y = (22 - 14) / 2 = 4.
  if (fr.Height() < rc.Height()) {
    const int h = fr.Height();
    MoveWindow(this, 5, (height - h) / 2, rc.Width(), h, true);
  }
  return true;
}

void CColorEdit::SetColors(COLORREF text, COLORREF background) {
  m_crText = text;
  m_crBack = background;
  m_brBack = Brush::Solid(background);
  // The class name is needed: this method hides the base's, and a plain call would call itself
  // without end.
  Edit::SetColors(text, background);
}

void CColorEdit::SetTextColor(COLORREF text) {
  m_crText = text;
  Edit::SetTextColor(text);
}

void CColorEdit::PostDown() {
  // Posted, not sent, so the edit finishes with the key before the list opens. The box's
  // WM_COMMAND test looks for the zero high word and zero lParam.
  PostMessage(GetParent(this), WM_COMMAND, kCmdEditDown, 0);
}

void CColorEdit::PostUp() {
  PostMessage(GetParent(this), WM_COMMAND, kCmdEditUp, 0);
}

LRESULT CColorEdit::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_KEYDOWN) {
    if (wParam == static_cast<WPARAM>(VK_UP)) PostUp();
    else if (wParam == static_cast<WPARAM>(VK_DOWN)) PostDown();
  }
  const LRESULT r = Edit::WindowProc(msg, wParam, lParam);
  if (msg == WM_SETFOCUS) m_bFocusSeen = 1;
  return r;
}

// ------------------------------------------------------------ the frame

void DrawSkinEditFrame(Dc& dc, const RECT& client, const Bitmap& left, const Bitmap& middle,
                       const Bitmap& right) {
  Dc mem = Dc::CreateCompatible(&dc);
  int x = 0;
  if (!left.IsNull()) {
    mem.SelectBitmap(left);
    dc.BitBlt(0, 0, left.Width(), left.Height(), &mem, 0, 0, SRCCOPY);
    x = left.Width();
  }
  // A middle piece of zero width would not advance x, and the loop would not end.
  if (!middle.IsNull() && middle.Width() > 0) {
    mem.SelectBitmap(middle);
    // With x = 5, a piece 10 wide and client.right = 32 the tiles start at 5, 15 and 25. The last
    // runs past the edge, and the right piece is drawn after it.
    for (; x < client.right; x += middle.Width())
      dc.BitBlt(x, 0, middle.Width(), middle.Height(), &mem, 0, 0, SRCCOPY);
  }
  if (!right.IsNull()) {
    mem.SelectBitmap(right);
    dc.BitBlt(client.right - right.Width() - client.left, 0, right.Width(), right.Height(), &mem, 0,
              0, SRCCOPY);
  }
}

void SelectAllOf(CColorEdit& edit) {
  const HWND h = edit.GetSafeHwnd();
  if (!h) return;
  // Focus and selection at once: what is typed from here on replaces the
  // text, also keys typed before the field showed.
  SetFocus(h);
  edit.SetSel(0, -1);
}

// ------------------------------------------------------------ CSkinComboBox

CSkinComboBox::CSkinComboBox()
    : m_bmLeft(LoadBitmap(kFrameLeft)),
      m_bmMiddle(LoadBitmap(kFrameMiddle)),
      m_bmRight(LoadBitmap(kFrameRight)),
      m_font(Font::Create(12, FW_NORMAL, "Arial", false, false, DEFAULT_CHARSET)) {}

CSkinComboBox::~CSkinComboBox() {
  if (m_edit.GetSafeHwnd()) m_edit.DestroyWindow();
  if (GetSafeHwnd()) DestroyWindow();
}

void CSkinComboBox::OnEditChange() {}

void CSkinComboBox::OpenList(int, int) {}

bool CSkinComboBox::Create(RECT rc, HWND parent, COLORREF text, COLORREF back) {
  return CreateWithMode(rc, parent, text, back, 1, 1);
}

bool CSkinComboBox::CreateEx(RECT rc, HWND parent, COLORREF text, COLORREF back, int arrow) {
  return CreateWithMode(rc, parent, text, back, arrow, 1);
}

bool CSkinComboBox::CreateWithMode(RECT rc, HWND parent, COLORREF text, COLORREF back, int arrow,
                                   int editable) {
  const int w = rc.Width(), h = rc.Height();
  if (!Window::CreateEx(0, "", WS_CHILD | WS_VISIBLE, rc.left, rc.top, w, h, parent, 0))
    return false;
  m_brBack = Brush::Solid(back);
  if (!m_edit.CreateInBox(GetSafeHwnd(), w, h, text, back, m_font, editable == 0)) return false;
  m_bArrow = arrow == 1;
  // For a box 120 x 22 the arrow lies at (100, 4)-(120, 12), beside the edit, which ends at width
  // - 20. Any arrow value other than 1 leaves the button unplaced and undrawn.
  if (m_bArrow) m_arrow.Place(RECT{w - 20, h - 18, w, h - 10}, RECT{0, 0, 12, 8}, kArrowBitmap, -1);
  return true;
}

void CSkinComboBox::PaintArrow() {
  PaintDc dc(GetSafeHwnd());
  PaintArrowInto(dc);
}

void CSkinComboBox::PaintArrowInto(Dc& dc) {
  if (m_bArrow) m_arrow.Draw(dc);
}

void CSkinComboBox::DrawFrame(Dc& dc) {
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  DrawSkinEditFrame(dc, client, m_bmLeft, m_bmMiddle, m_bmRight);
}

std::string CSkinComboBox::GetText() const {
  if (!m_edit.GetSafeHwnd()) return std::string();
  return m_edit.GetText();
}

void CSkinComboBox::SetText(const std::string& text) { m_edit.SetText(text); }
void CSkinComboBox::SetReadOnly() { m_edit.SetReadOnly(true); }
void CSkinComboBox::SetEditable() { m_edit.SetReadOnly(false); }
void CSkinComboBox::SetEditFocus() { SetFocus(&m_edit); }
bool CSkinComboBox::HasEditFocus() const { return m_edit.GetSafeHwnd() && GetFocus() == &m_edit; }
void CSkinComboBox::LimitText(int n) { m_edit.LimitText(n); }
void CSkinComboBox::ClearText() {
  if (m_edit.GetSafeHwnd()) m_edit.Clear();
}
void CSkinComboBox::SetPasswordChar(char ch) { m_edit.SetPasswordChar(ch); }
void CSkinComboBox::SetTextColor(COLORREF c) { m_edit.SetTextColor(c); }

void CSkinComboBox::SelectAll() { SelectAllOf(m_edit); }

// The steps are lower bounds: 1024 to 1151 gives 197. Without a main window the width counts as 0
// and gives 130, as does any width under 640.
int CSkinComboBox::GetMenuTextLimit() {
  RECT rc;
  const HWND main = CSkinContext::GetMainWindow();
  const int width = (main && GetWindowRect(main, &rc)) ? rc.Width() : 0;
  if (width >= 1152) return 252;
  if (width >= 1024) return 197;
  if (width >= 800) return 157;
  if (width >= 720) return 137;
  if (width >= 640) return 117;
  return 130;
}

std::string CSkinComboBox::EllipsizeText(std::string& text, int n) {
  // A negative n cuts nothing. With n = 5, "abcdefgh" becomes "abcde...", so the result can be
  // three bytes longer than n.
  if (n < 0 || text.size() < static_cast<size_t>(n)) return text;
  // Character by character, so that a double-byte character is never split.
  text = TruncateBytes(text, static_cast<size_t>(n)) + "...";
  return text;
}

// A menu takes a single ampersand as the mark of a shortcut letter, so "A&B" becomes "A&&B". Call
// it once and after EllipsizeText: a later cut could split a pair.
std::string CSkinComboBox::EscapeAmpersands(std::string& text) {
  std::string out;
  out.reserve(text.size() + 4);
  for (char ch : text) {
    out += ch;
    if (ch == '&') out += '&';
  }
  text = out;
  return text;
}

// Follows the whole press in one call: shows the arrow pressed, pumps messages until the button is
// up, and opens the list only if the cursor is then still on the arrow.
void CSkinComboBox::OnButtonDown(POINT pt) {
  if (!m_arrow.HitTest(pt)) return;
  {
    // The block gives the device context back before the message loop runs.
    ClientDc dc(GetSafeHwnd());
    m_arrow.SetPressed(dc, 1);
  }
  while (CSpinEdit::PumpWhileButtonDown()) {
    if (!GetSafeHwnd()) return;  // the box went away while the button was held
  }
  if (!GetSafeHwnd()) return;
  {
    ClientDc dc(GetSafeHwnd());
    m_arrow.SetPressed(dc, 0);
  }
  POINT cursor;
  GetCursorPos(&cursor);
  POINT local = cursor;
  ScreenToClient(GetSafeHwnd(), &local);
  if (m_arrow.HitTest(local)) OpenList(cursor.x, cursor.y);
}

LRESULT CSkinComboBox::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND:
      if (auto* dc = reinterpret_cast<Dc*>(wParam)) DrawFrame(*dc);
      return 1;
    case WM_PAINT:
      PaintArrow();
      return 0;
    case WM_LBUTTONDOWN:
      OnButtonDown(PointFromLParam(lParam));
      // The window may have been destroyed during the message loop, and the base must not be
      // called for it then.
      if (!GetSafeHwnd()) return 0;
      break;
    case WM_COMMAND:
      if (lParam == 0 && HIWORD(wParam) == 0 && LOWORD(wParam) == kCmdEditDown) {
        const RECT arrow = m_arrow.GetRect();
        POINT at{arrow.left + 2, arrow.top + 2};
        ClientToScreen(GetSafeHwnd(), &at);
        OpenList(at.x, at.y);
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
