// Edit field, static text and buttons, drawn by the layer itself so that
// they take input through the layer's routing and show in window pictures.
#include <algorithm>

#include "platform/core/codepage.h"
#include "platform/ui/controls.h"
#include "platform/ui/shell.h"
#include "platform/ui/ui_private.h"

namespace plat {

using namespace detail;

namespace {

constexpr UINT_PTR kCaretTimer = 0x7EC0A001;
constexpr UINT kCaretBlinkMs = 530;

constexpr COLORREF kFace = RGB(240, 240, 240);
constexpr COLORREF kWindow = RGB(255, 255, 255);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kGrayText = RGB(109, 109, 109);
constexpr COLORREF kHighlight = RGB(0, 120, 215);
constexpr COLORREF kHighlightText = RGB(255, 255, 255);

// The part of the parent's picture under a child (transparent statics).
void CopyParentPicture(HWND child, Dc& dc, const RECT& rc) {
  auto st = StateOf(child);
  auto ps = st ? StateOf(st->parent) : nullptr;
  if (!ps || ps->surface.isNull()) {
    dc.FillSolidRect(rc, kFace);
    return;
  }
  Bitmap pic(std::make_shared<BitmapData>(BitmapData{ps->surface}));
  Dc src;
  src.SelectBitmap(pic);
  dc.BitBlt(rc.left, rc.top, rc.Width(), rc.Height(), &src, st->normalRect.left + rc.left,
            st->normalRect.top + rc.top, SRCCOPY);
}

bool HasStyle(const Window* w, DWORD bits) {
  return (GetWindowStyle(const_cast<Window*>(w)) & bits) != 0;
}

void SetStyleBits(Window* w, DWORD bits, bool on) {
  if (auto st = StateOf(w)) {
    if (on) st->style |= bits;
    else st->style &= ~bits;
  }
}

}  // namespace

// ================================================================ Control
void Control::SetFont(const Font& font, bool redraw) {
  SendMessage(this, WM_SETFONT, reinterpret_cast<WPARAM>(&font), redraw ? 1 : 0);
}

Font Control::GetFont() const {
  return font_.IsNull() ? DefaultFont() : font_;
}

UINT Control::GetDlgCtrlID() const { return plat::GetDlgCtrlID(const_cast<Control*>(this)); }

void Control::Notify(WORD code) {
  HWND self = GetSafeHwnd();
  HWND parent = GetParent(self);
  if (!self || !parent) return;
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<int>(GetDlgCtrlID()), code),
              reinterpret_cast<LPARAM>(self));
}

LRESULT Control::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SETFONT:
      if (const auto* f = reinterpret_cast<const Font*>(wParam)) font_ = *f;
      if (lParam) InvalidateRect(this, nullptr, true);
      return 0;
    case WM_GETFONT:
      if (auto* out = reinterpret_cast<Font*>(lParam)) *out = GetFont();
      return 0;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProc(msg, wParam, lParam);
      InvalidateRect(this, nullptr, true);
      return r;
    }
    case WM_ENABLE:
      InvalidateRect(this, nullptr, true);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers the whole control
    default:
      return DefWindowProc(msg, wParam, lParam);
  }
}

// =================================================================== Edit
bool Edit::Create(DWORD style, const RECT& rc, HWND parent, UINT id, DWORD exStyle) {
  if (!CreateEx(exStyle, "", style | WS_CHILD, rc.left, rc.top, rc.Width(), rc.Height(), parent, id))
    return false;
  if (style & ES_PASSWORD) password_ = '*';
  SetWindowCursor(this, Cursor::Standard(IDC_IBEAM));
  EnableTextInput(this, true);
  return true;
}

void Edit::SetText(const std::string& text) { SetWindowText(this, text); }

void Edit::LimitText(int maxBytes) { limit_ = maxBytes > 0 ? maxBytes : kDefaultLimit; }

void Edit::SetSel(int start, int end, bool noScroll) {
  const int n = static_cast<int>(text_.size());
  if (start < 0) {
    anchor_ = caret_;
  } else {
    if (end < 0 || end > n) end = n;
    start = std::min(start, n);
    // Never inside a double-byte character: back to its start.
    start = start >= n ? n : PrevPos(start + 1);
    end = end >= n ? n : PrevPos(end + 1);
    anchor_ = start;
    caret_ = end;
  }
  if (!noScroll) KeepCaretVisible();
  Redraw();
}

void Edit::GetSel(int* start, int* end) const {
  if (start) *start = std::min(anchor_, caret_);
  if (end) *end = std::max(anchor_, caret_);
}

void Edit::ReplaceSel(const std::string& text, bool canUndo) {
  if (!canUndo) {
    int s, e;
    GetSel(&s, &e);
    Replace(s, e, text);
    caret_ = anchor_ = s + static_cast<int>(text.size());
    KeepCaretVisible();
    Redraw();
    Changed();
    return;
  }
  Insert(text, false);
}

bool Edit::IsReadOnly() const { return HasStyle(this, ES_READONLY); }

void Edit::SetReadOnly(bool on) {
  SetStyleBits(this, ES_READONLY, on);
  Redraw();
}

void Edit::SetPasswordChar(char ch) {
  password_ = ch;
  SetStyleBits(this, ES_PASSWORD, ch != 0);
  KeepCaretVisible();
  Redraw();
}

void Edit::SetMargins(int left, int right) {
  marginLeft_ = std::max(left, 0);
  marginRight_ = std::max(right, 0);
  KeepCaretVisible();
  Redraw();
}

void Edit::SetColors(COLORREF text, COLORREF background) {
  textColor_ = text;
  bkColor_ = background;
  Redraw();
}

void Edit::SetTextColor(COLORREF text) {
  textColor_ = text;
  Redraw();
}

RECT Edit::Inner() const {
  RECT rc;
  GetClientRect(const_cast<Edit*>(this), &rc);
  auto st = StateOf(const_cast<Edit*>(this));
  int b = 0;
  if (st && (st->exStyle & WS_EX_CLIENTEDGE)) b = 2;
  else if (st && (st->style & WS_BORDER)) b = 1;
  InflateRect(&rc, -b, -b);
  return rc;
}

RECT Edit::GetRect() const {
  RECT in = Inner();
  TextMetric tm;
  Dc dc;
  dc.SelectFont(GetFont());
  dc.GetTextMetrics(&tm);
  const int border = in.left;  // a framed field keeps a pixel between frame and text
  const int top = in.top + (border > 0 ? 1 : 0);
  return RECT{in.left + marginLeft_, top, in.right - marginRight_, top + tm.tmHeight};
}

int Edit::PrevPos(int pos) const {
  int i = 0, prev = 0;
  const int n = static_cast<int>(text_.size());
  while (i < pos && i < n) {
    prev = i;
    i += (IsDBCSLeadByte(static_cast<unsigned char>(text_[static_cast<size_t>(i)])) && i + 1 < n) ? 2 : 1;
  }
  return prev;
}

int Edit::NextPos(int pos) const {
  const int n = static_cast<int>(text_.size());
  if (pos >= n) return n;
  return pos + ((IsDBCSLeadByte(static_cast<unsigned char>(text_[static_cast<size_t>(pos)])) && pos + 1 < n) ? 2 : 1);
}

int Edit::WordStart(int pos) const {
  while (pos > 0 && text_[static_cast<size_t>(pos - 1)] == ' ') --pos;
  while (pos > 0 && text_[static_cast<size_t>(pos - 1)] != ' ') pos = PrevPos(pos);
  return pos;
}

int Edit::WordEnd(int pos) const {
  const int n = static_cast<int>(text_.size());
  while (pos < n && text_[static_cast<size_t>(pos)] != ' ') pos = NextPos(pos);
  while (pos < n && text_[static_cast<size_t>(pos)] == ' ') ++pos;
  return pos;
}

std::string Edit::Shown() const {
  if (!password_) return text_;
  int chars = 0;
  for (int i = 0; i < static_cast<int>(text_.size()); i = NextPos(i)) ++chars;
  return std::string(static_cast<size_t>(chars), password_);
}

int Edit::XOf(int pos) const {
  Dc dc;
  dc.SelectFont(GetFont());
  if (password_) {
    int chars = 0;
    for (int i = 0; i < pos; i = NextPos(i)) ++chars;
    return dc.GetTextExtent(std::string(static_cast<size_t>(chars), password_)).cx;
  }
  return dc.GetTextExtent(text_.substr(0, static_cast<size_t>(pos))).cx;
}

namespace {
// Where the text starts in the formatting rectangle when it fits.
int AlignOffset(DWORD style, int textWidth, int avail) {
  if (textWidth >= avail) return 0;
  if (style & ES_CENTER) return (avail - textWidth) / 2;
  if (style & ES_RIGHT) return avail - textWidth - 1;
  return 0;
}
}  // namespace

int Edit::HitTest(int x) const {
  const RECT fr = GetRect();
  const int full = XOf(static_cast<int>(text_.size()));
  const int tx = x - fr.left - AlignOffset(GetWindowStyle(const_cast<Edit*>(this)), full, fr.Width()) + scroll_;
  int best = 0, bestDist = 1 << 30;
  const int n = static_cast<int>(text_.size());
  for (int i = 0;; i = NextPos(i)) {
    int d = std::abs(XOf(i) - tx);
    if (d < bestDist) {
      bestDist = d;
      best = i;
    }
    if (i >= n) break;
  }
  return best;
}

void Edit::KeepCaretVisible() {
  const RECT fr = GetRect();
  const int avail = std::max(fr.Width(), 1);
  const int full = XOf(static_cast<int>(text_.size()));
  if (full < avail) {
    scroll_ = 0;
    return;
  }
  const int cx = XOf(caret_);
  if (cx - scroll_ < 0) scroll_ = cx;
  if (cx - scroll_ > avail - 1) scroll_ = cx - avail + 1;
  scroll_ = std::clamp(scroll_, 0, std::max(0, full - avail + 1));
}

void Edit::Redraw() {
  if (GetSafeHwnd()) InvalidateRect(this, nullptr, false);
}

void Edit::Changed() {
  Notify(EN_UPDATE);
  Notify(EN_CHANGE);
}

void Edit::Replace(int from, int to, const std::string& bytes) {
  text_.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), bytes);
}

bool Edit::Insert(const std::string& bytes, bool user) {
  int s, e;
  GetSel(&s, &e);
  const size_t after = text_.size() - static_cast<size_t>(e - s) + bytes.size();
  if (user && after > static_cast<size_t>(limit_)) {
    Notify(EN_MAXTEXT);
    return false;
  }
  if (bytes.empty() && s == e) return false;
  undoText_ = text_;
  undoCaret_ = caret_;
  hasUndo_ = true;
  Replace(s, e, bytes);
  caret_ = anchor_ = s + static_cast<int>(bytes.size());
  modified_ = true;
  KeepCaretVisible();
  Redraw();
  Changed();
  return true;
}

void Edit::DeleteRange(int from, int to) {
  if (from >= to) return;
  anchor_ = from;
  caret_ = to;
  Insert(std::string(), false);
}

void Edit::TypeChars(const std::string& bytes) {
  if (IsReadOnly()) return;
  Insert(bytes, true);
}

void Edit::MoveCaret(int pos, bool extend) {
  caret_ = std::clamp(pos, 0, static_cast<int>(text_.size()));
  if (!extend) anchor_ = caret_;
  caretOn_ = true;
  KeepCaretVisible();
  Redraw();
}

void Edit::Paint() {
  PaintDc dc(this);
  RECT rc;
  GetClientRect(this, &rc);
  auto st = StateOf(this);
  const bool enabled = IsWindowEnabled(this);
  const bool readOnly = IsReadOnly();
  const COLORREF bk = bkColor_ != CLR_INVALID ? bkColor_ : (readOnly || !enabled) ? kFace : kWindow;
  dc.FillSolidRect(rc, bk);
  if (st->exStyle & WS_EX_CLIENTEDGE) {
    dc.FillSolidRect(rc.left, rc.top, rc.Width(), 1, RGB(160, 160, 160));
    dc.FillSolidRect(rc.left, rc.top, 1, rc.Height(), RGB(160, 160, 160));
    dc.FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, RGB(255, 255, 255));
    dc.FillSolidRect(rc.right - 1, rc.top, 1, rc.Height(), RGB(255, 255, 255));
    dc.FrameRect(RECT{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1}, Brush::Solid(RGB(105, 105, 105)));
  } else if (st->style & WS_BORDER) {
    dc.FrameRect(rc, Brush::Solid(focused_ ? kHighlight : RGB(122, 122, 122)));
  }
  const RECT in = Inner();
  const RECT fr = GetRect();
  dc.IntersectClipRect(in);
  dc.SelectFont(GetFont());
  dc.SetBkMode(TRANSPARENT);
  const COLORREF fg = !enabled ? kGrayText : textColor_ != CLR_INVALID ? textColor_ : kText;
  const int full = XOf(static_cast<int>(text_.size()));
  const int x0 = fr.left + AlignOffset(st->style, full, fr.Width()) - scroll_;
  const std::string shown = Shown();
  dc.SetTextColor(fg);
  dc.TextOut(x0, fr.top, shown);
  int s, e;
  GetSel(&s, &e);
  if (s != e && (focused_ || (st->style & ES_NOHIDESEL))) {
    RECT sr{x0 + XOf(s), fr.top, x0 + XOf(e), fr.bottom};
    dc.FillSolidRect(sr, kHighlight);
    dc.SaveDC();
    dc.IntersectClipRect(sr);
    dc.SetTextColor(kHighlightText);
    dc.TextOut(x0, fr.top, shown);
    dc.RestoreDC(-1);
  }
  if (focused_ && caretOn_) dc.FillSolidRect(x0 + XOf(caret_), fr.top, 1, fr.Height(), fg);
}

LRESULT Edit::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETTEXT: {
      const auto* t = reinterpret_cast<const std::string*>(lParam);
      text_ = t ? *t : std::string();
      caret_ = anchor_ = 0;
      scroll_ = 0;
      lead_ = 0;
      modified_ = false;
      hasUndo_ = false;
      Redraw();
      Changed();
      return 1;
    }
    case WM_GETTEXT:
      if (auto* out = reinterpret_cast<std::string*>(lParam)) *out = text_;
      return static_cast<LRESULT>(text_.size());
    case WM_SETFOCUS:
      focused_ = true;
      caretOn_ = true;
      SetTimer(this, kCaretTimer, kCaretBlinkMs);
      Redraw();
      Notify(EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      focused_ = false;
      lead_ = 0;
      KillTimer(this, kCaretTimer);
      Redraw();
      Notify(EN_KILLFOCUS);
      return 0;
    case WM_TIMER:
      if (wParam == kCaretTimer) {
        caretOn_ = !caretOn_;
        Redraw();
        return 0;
      }
      break;
    case WM_SIZE:
      KeepCaretVisible();
      Redraw();
      return 0;
    case WM_CHAR: {
      const auto ch = static_cast<unsigned char>(wParam & 0xFF);
      if (lead_) {
        std::string two{lead_, static_cast<char>(ch)};
        lead_ = 0;
        TypeChars(two);
        return 0;
      }
      switch (ch) {
        case 0x08: {  // Backspace
          if (IsReadOnly()) return 0;
          int s, e;
          GetSel(&s, &e);
          if (s != e) DeleteRange(s, e);
          else if (caret_ > 0) DeleteRange(PrevPos(caret_), caret_);
          return 0;
        }
        case 0x03: Copy(); return 0;
        case 0x16: Paste(); return 0;
        case 0x18: Cut(); return 0;
        case 0x1A: Undo(); return 0;
        default: break;
      }
      if (ch < 0x20 || ch == 0x7F) return 0;  // Tab, Enter, Esc and the like are no text
      if (IsDBCSLeadByte(ch)) {
        lead_ = static_cast<char>(ch);
        return 0;
      }
      TypeChars(std::string(1, static_cast<char>(ch)));
      return 0;
    }
    case WM_KEYDOWN: {
      const bool shift = IsKeyDown(VK_SHIFT), ctrl = IsKeyDown(VK_CONTROL);
      int s, e;
      GetSel(&s, &e);
      switch (static_cast<int>(wParam)) {
        case VK_LEFT:
          if (!shift && s != e) MoveCaret(s, false);
          else MoveCaret(ctrl ? WordStart(caret_) : PrevPos(caret_), shift);
          return 0;
        case VK_RIGHT:
          if (!shift && s != e) MoveCaret(e, false);
          else MoveCaret(ctrl ? WordEnd(caret_) : NextPos(caret_), shift);
          return 0;
        case VK_HOME: MoveCaret(0, shift); return 0;
        case VK_END: MoveCaret(static_cast<int>(text_.size()), shift); return 0;
        case VK_DELETE:
          if (shift) {
            Cut();
          } else if (!IsReadOnly()) {
            if (s != e) DeleteRange(s, e);
            else if (caret_ < static_cast<int>(text_.size())) DeleteRange(caret_, NextPos(caret_));
          }
          return 0;
        case VK_INSERT:
          if (ctrl) Copy();
          else if (shift) Paste();
          return 0;
        default:
          return 0;
      }
    }
    case WM_COPY: {
      int s, e;
      GetSel(&s, &e);
      if (s == e || password_) return 0;
      if (OpenClipboard(this)) {
        EmptyClipboard();
        SetClipboardText(text_.substr(static_cast<size_t>(s), static_cast<size_t>(e - s)));
        CloseClipboard();
      }
      return 0;
    }
    case WM_CUT:
    case WM_CLEAR: {
      if (IsReadOnly()) return 0;
      int s, e;
      GetSel(&s, &e);
      if (s == e) return 0;
      if (msg == WM_CUT) {
        if (password_) return 0;
        SendMessage(this, WM_COPY, 0, 0);
      }
      DeleteRange(s, e);
      return 0;
    }
    case WM_PASTE: {
      if (IsReadOnly()) return 0;
      std::string clip;
      if (!OpenClipboard(this)) return 0;
      const bool have = GetClipboardText(&clip);
      CloseClipboard();
      if (!have) return 0;
      clip = clip.substr(0, clip.find_first_of("\r\n"));  // one line only
      int s, e;
      GetSel(&s, &e);
      const size_t room = static_cast<size_t>(limit_) - std::min(static_cast<size_t>(limit_), text_.size() - static_cast<size_t>(e - s));
      const bool cut = clip.size() > room;
      if (cut) clip = TruncateBytes(clip, room);
      if (!clip.empty()) Insert(clip, false);
      if (cut) Notify(EN_MAXTEXT);
      return 0;
    }
    case WM_UNDO: {
      if (IsReadOnly() || !hasUndo_) return 0;
      std::swap(text_, undoText_);
      const int c = undoCaret_;
      undoCaret_ = caret_;
      caret_ = anchor_ = std::min(c, static_cast<int>(text_.size()));
      modified_ = true;
      KeepCaretVisible();
      Redraw();
      Changed();
      return 1;
    }
    case WM_LBUTTONDOWN: {
      if (GetFocus() != this) SetFocus(this);
      if (!GetSafeHwnd()) return 0;
      const POINT p = PointFromLParam(lParam);
      MoveCaret(HitTest(p.x), (wParam & MK_SHIFT) != 0);
      selecting_ = true;
      SetCapture(this);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (selecting_ && (wParam & MK_LBUTTON)) MoveCaret(HitTest(PointFromLParam(lParam).x), true);
      return 0;
    case WM_LBUTTONUP:
      if (selecting_) {
        selecting_ = false;
        if (GetCapture() == this) ReleaseCapture();
      }
      return 0;
    case WM_LBUTTONDBLCLK:
      anchor_ = WordStart(caret_);
      caret_ = WordEnd(caret_);
      KeepCaretVisible();
      Redraw();
      return 0;
    case WM_CAPTURECHANGED:
      selecting_ = false;
      return 0;
    default:
      break;
  }
  return Control::WindowProc(msg, wParam, lParam);
}

// ================================================================= Static
bool Static::Create(const std::string& text, DWORD style, const RECT& rc, HWND parent, UINT id) {
  return CreateEx(0, text, style | WS_CHILD, rc.left, rc.top, rc.Width(), rc.Height(), parent, id);
}

void Static::SetColors(COLORREF text, COLORREF background) {
  textColor_ = text;
  bkColor_ = background;
  if (GetSafeHwnd()) InvalidateRect(this, nullptr, true);
}

void Static::SetBitmap(const Bitmap& bitmap) {
  bitmap_ = bitmap;
  if (GetSafeHwnd()) InvalidateRect(this, nullptr, true);
}

void Static::Paint() {
  PaintDc dc(this);
  RECT rc;
  GetClientRect(this, &rc);
  const DWORD style = GetWindowStyle(this);
  if (bkColor_ == CLR_INVALID) CopyParentPicture(this, dc, rc);
  else dc.FillSolidRect(rc, bkColor_);
  if ((style & SS_TYPEMASK) == SS_BITMAP) {
    if (!bitmap_.IsNull()) {
      Dc src;
      src.SelectBitmap(bitmap_);
      dc.BitBlt(0, 0, bitmap_.Width(), bitmap_.Height(), &src, 0, 0, SRCCOPY);
    }
    return;
  }
  UINT flags = 0;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: flags = DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: flags = DT_RIGHT | DT_WORDBREAK; break;
    case SS_LEFTNOWORDWRAP: flags = DT_LEFT; break;
    default: flags = DT_LEFT | DT_WORDBREAK; break;
  }
  if (style & SS_CENTERIMAGE) flags = (flags & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
  if (style & SS_NOPREFIX) flags |= DT_NOPREFIX;
  dc.SelectFont(GetFont());
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(IsWindowEnabled(this) ? textColor_ : kGrayText);
  dc.DrawText(GetWindowText(this), &rc, flags | DT_EXPANDTABS);
}

LRESULT Static::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_NCHITTEST:
      return (GetWindowStyle(this) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_LBUTTONDOWN:
      if (GetWindowStyle(this) & SS_NOTIFY) Notify(STN_CLICKED);
      return 0;
    default:
      return Control::WindowProc(msg, wParam, lParam);
  }
}

// ================================================================= Button
bool Button::Create(const std::string& text, DWORD style, const RECT& rc, HWND parent, UINT id) {
  return CreateEx(0, text, style | WS_CHILD, rc.left, rc.top, rc.Width(), rc.Height(), parent, id);
}

DWORD Button::GetButtonStyle() const { return GetWindowStyle(const_cast<Button*>(this)) & BS_TYPEMASK; }

void Button::SetButtonStyle(DWORD type, bool redraw) {
  if (auto st = StateOf(this)) st->style = (st->style & ~BS_TYPEMASK) | (type & BS_TYPEMASK);
  if (redraw && GetSafeHwnd()) InvalidateRect(this, nullptr, true);
}

void Button::SetCheck(int state) {
  checked_ = state;
  if (GetSafeHwnd()) InvalidateRect(this, nullptr, true);
}

int Button::GetState() const {
  return checked_ | (pushed_ ? BST_PUSHED : 0) | (focused_ ? BST_FOCUS : 0);
}

void Button::Click() {
  if (!GetSafeHwnd() || !IsWindowEnabled(this)) return;
  Release(true);
}

void Button::Release(bool click) {
  pushed_ = false;
  InvalidateRect(this, nullptr, true);
  if (!click) return;
  if (GetButtonStyle() == BS_AUTOCHECKBOX) SetCheck(checked_ == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
  Notify(BN_CLICKED);
}

void Button::Paint() {
  PaintDc dc(this);
  RECT rc;
  GetClientRect(this, &rc);
  const DWORD type = GetButtonStyle();
  const bool enabled = IsWindowEnabled(this);
  if (type == BS_OWNERDRAW) {
    DrawItemStruct di;
    di.CtlID = GetDlgCtrlID();
    di.itemState = (pushed_ ? ODS_SELECTED : 0) | (enabled ? 0 : ODS_DISABLED) | (focused_ ? ODS_FOCUS : 0);
    di.hwndItem = this;
    di.hDC = &dc;
    di.rcItem = rc;
    if (HWND parent = GetParent(this)) SendMessage(parent, WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
    return;
  }
  dc.SelectFont(GetFont());
  dc.SetBkMode(TRANSPARENT);
  const std::string text = GetWindowText(this);
  if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX) {
    auto st = StateOf(this);
    dc.FillSolidRect(rc, st ? st->background : kFace);
    const int box = 13, y = (rc.Height() - box) / 2;
    RECT b{0, y, box, y + box};
    dc.FillSolidRect(b, !enabled ? kFace : pushed_ ? RGB(204, 228, 247) : kWindow);
    dc.FrameRect(b, Brush::Solid(!enabled ? RGB(188, 188, 188) : pushed_ ? RGB(0, 84, 153) : RGB(51, 51, 51)));
    if (checked_ == BST_CHECKED) {
      dc.SelectPen(Pen::Solid(2, enabled ? RGB(33, 33, 33) : RGB(160, 160, 160)));
      POINT tick[3] = {{3, y + 6}, {5, y + 9}, {10, y + 3}};
      dc.Polyline(tick, 3);
    }
    RECT tr{box + 5, 0, rc.right, rc.bottom};
    dc.SetTextColor(enabled ? kText : RGB(160, 160, 160));
    dc.DrawText(text, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (focused_) {
      RECT m = tr;
      dc.DrawText(text, &m, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
      const int h = m.Height();
      RECT f{tr.left - 1, (rc.Height() - h) / 2 - 1, m.right + 1, (rc.Height() + h) / 2 + 1};
      dc.SelectPen(Pen::Create(PS_DOT, 1, RGB(0, 0, 0)));
      dc.SelectBrush(Brush::Null());
      dc.Rectangle(f);
    }
    return;
  }
  const bool def = type == BS_DEFPUSHBUTTON;
  const COLORREF face = !enabled ? RGB(204, 204, 204) : pushed_ ? RGB(204, 228, 247) : RGB(225, 225, 225);
  const COLORREF edge = !enabled                 ? RGB(191, 191, 191)
                        : pushed_                ? RGB(0, 84, 153)
                        : (def || focused_)      ? kHighlight
                                                 : RGB(173, 173, 173);
  dc.FillSolidRect(rc, face);
  dc.FrameRect(rc, Brush::Solid(edge));
  if (def && enabled) dc.FrameRect(RECT{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1}, Brush::Solid(edge));
  RECT tr = rc;
  if (pushed_) OffsetRect(&tr, 1, 1);
  dc.SetTextColor(enabled ? kText : RGB(160, 160, 160));
  dc.DrawText(text, &tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (focused_) {
    dc.SelectPen(Pen::Create(PS_DOT, 1, RGB(0, 0, 0)));
    dc.SelectBrush(Brush::Null());
    dc.Rectangle(rc.left + 3, rc.top + 3, rc.right - 3, rc.bottom - 3);
  }
}

LRESULT Button::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_GETDLGCODE: {
      const DWORD type = GetButtonStyle();
      if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (type == BS_PUSHBUTTON || type == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      return DLGC_BUTTON;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (GetFocus() != this) SetFocus(this);
      if (!GetSafeHwnd()) return 0;
      tracking_ = true;
      pushed_ = true;
      SetCapture(this);
      InvalidateRect(this, nullptr, true);
      return 0;
    case WM_MOUSEMOVE:
      if (tracking_) {
        RECT rc;
        GetClientRect(this, &rc);
        const bool in = PtInRect(rc, PointFromLParam(lParam));
        if (in != pushed_) {
          pushed_ = in;
          InvalidateRect(this, nullptr, true);
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (tracking_) {
        RECT rc;
        GetClientRect(this, &rc);
        const bool in = PtInRect(rc, PointFromLParam(lParam));
        tracking_ = false;
        if (GetCapture() == this) ReleaseCapture();
        Release(in);
      }
      return 0;
    case WM_CAPTURECHANGED:
      if (tracking_) {
        tracking_ = false;
        Release(false);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == static_cast<WPARAM>(VK_SPACE) && !spaceDown_) {
        spaceDown_ = true;
        pushed_ = true;
        InvalidateRect(this, nullptr, true);
      }
      return 0;
    case WM_KEYUP:
      if (wParam == static_cast<WPARAM>(VK_SPACE) && spaceDown_) {
        spaceDown_ = false;
        Release(true);
      }
      return 0;
    case WM_CHAR:
      return 0;
    case WM_SETFOCUS:
      focused_ = true;
      InvalidateRect(this, nullptr, true);
      return 0;
    case WM_KILLFOCUS:
      focused_ = false;
      if (spaceDown_) {
        spaceDown_ = false;
        Release(false);
        return 0;
      }
      InvalidateRect(this, nullptr, true);
      return 0;
    default:
      return Control::WindowProc(msg, wParam, lParam);
  }
}

}  // namespace plat
