// Edit field, static text and buttons, drawn by the layer itself so that
// they take input through the layer's routing and show in window pictures.
#include <algorithm>
#include <unordered_map>

#include "platform/core/codepage.h"
#include "platform/ui/controls.h"
#include "platform/ui/shell.h"
#include "platform/ui/ui_private.h"
#include "platform/ui/utf8_text.h"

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

// The multi-line edit field.
constexpr int kBarWidth = 17;           // the scroll bar, and its arrow buttons' height
constexpr int kMinThumb = 8;
constexpr int kWheelLines = 3;          // lines per wheel notch
constexpr size_t kMaxWrapCache = 4096;  // paragraphs whose wrapping is kept

// The part of the parent's picture under a child (transparent statics).
void CopyParentPicture(HWND child, Dc& dc, const RECT& rc) {
  auto st = StateOf(child);
  auto ps = st ? StateOf(st->parent) : nullptr;
  if (!ps || ps->surface.isNull()) {
    // A parent that never drew is all its ground.
    dc.FillSolidRect(rc, ps && !ps->ClientRect().isEmpty() ? ps->background : kFace);
    return;
  }
  Bitmap pic(std::make_shared<BitmapData>(BitmapData{ps->surface.copy(), {}}));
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

// Where a paragraph (text without line breaks) wraps at the width: the
// offsets where its second, third, ... line starts. A line breaks after its
// last space that fits (spaces after the last word hang at its end), else
// after its last character that fits, and keeps at least one character.
std::vector<int> WrapPoints(const Dc& dc, const std::string& para, int width) {
  std::vector<int> cuts;
  if (dc.GetTextExtent(para).cx <= width) return cuts;
  const int n = static_cast<int>(para.size());
  std::vector<int> b;  // the character boundaries
  for (int i = 0; i < n;) {
    b.push_back(i);
    i += (IsDBCSLeadByte(static_cast<unsigned char>(para[static_cast<size_t>(i)])) && i + 1 < n) ? 2 : 1;
  }
  b.push_back(n);
  auto width_of = [&](size_t from, size_t to) {
    return dc.GetTextExtent(para.substr(static_cast<size_t>(b[from]), static_cast<size_t>(b[to] - b[from]))).cx;
  };
  const size_t last = b.size() - 1;
  size_t s = 0;
  while (s < last && width_of(s, last) > width) {
    // The longest run from s that fits: lo fits (or is the one character
    // every line keeps), hi does not.
    size_t lo = s + 1, hi = last;
    while (hi - lo > 1) {
      const size_t mid = lo + (hi - lo) / 2;
      if (width_of(s, mid) <= width) lo = mid;
      else hi = mid;
    }
    size_t cut = lo;
    if (para[static_cast<size_t>(b[lo])] == ' ') {
      while (cut < last && para[static_cast<size_t>(b[cut])] == ' ') ++cut;
    } else {
      for (size_t k = lo; k > s + 1; --k)
        if (para[static_cast<size_t>(b[k] - 1)] == ' ') {
          cut = k;
          break;
        }
    }
    if (cut >= last) break;
    cuts.push_back(b[cut]);
    s = cut;
  }
  return cuts;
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

void Edit::SetTextBackground(COLORREF colour) {
  textBkColor_ = colour;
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
  if (Multi()) {
    const int pad = in.left > 0 ? 1 : 0;
    const int bar = HasStyle(this, WS_VSCROLL) ? kBarWidth : 0;
    const int left = in.left + marginLeft_, top = in.top + pad;
    return RECT{left, top, std::max(left, in.right - bar - marginRight_), std::max(top, in.bottom - pad)};
  }
  TextMetric tm;
  Dc dc;
  dc.SelectFont(GetFont());
  dc.GetTextMetrics(&tm);
  // The text's cell stands a pixel below the field's top, where a frame
  // keeps it from the text and an accented capital ("Ü") rises into; a
  // field lower than that lifts the text into its cell's unused top (the
  // internal leading), so that no descender is cut.
  int top = in.top + 1;
  if (top + tm.tmHeight > in.bottom) top = std::max(in.bottom - tm.tmHeight, in.top - tm.tmInternalLeading);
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
  if (Multi()) {
    const std::vector<Line>& lines = Lines();
    const int line = LineOf(caret_);
    const int vis = VisibleLines();
    int first = firstLine_;
    if (line < first) first = line;
    else if (line >= first + vis) first = line - vis + 1;
    firstLine_ = std::clamp(first, 0, std::max(0, static_cast<int>(lines.size()) - vis));
    if (!HasStyle(this, ES_AUTOHSCROLL)) {
      scroll_ = 0;  // wrapped: nothing lies beyond the right edge
      return;
    }
    const Line& l = lines[static_cast<size_t>(line)];
    const int cx = Extent(l.start, std::min(caret_, l.end));
    const int avail = std::max(GetRect().Width(), 1);
    if (cx < scroll_) scroll_ = cx;
    else if (cx - scroll_ > avail - 1) scroll_ = cx - avail + 1;
    scroll_ = std::max(scroll_, 0);
    return;
  }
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
  linesDirty_ = true;
}

// ------------------------------------------------------------ multi-line
bool Edit::Multi() const { return HasStyle(this, ES_MULTILINE); }

const std::vector<Edit::Line>& Edit::Lines() const {
  const int width = HasStyle(this, ES_AUTOHSCROLL) ? 0 : GetRect().Width();
  if (width != linesWidth_) {
    wraps_.clear();
    linesWidth_ = width;
    linesDirty_ = true;
  }
  if (!linesDirty_) return lines_;
  linesDirty_ = false;
  lines_.clear();
  if (wraps_.size() > kMaxWrapCache) wraps_.clear();
  Dc dc;
  dc.SelectFont(GetFont());
  const int n = static_cast<int>(text_.size());
  int pos = 0;
  for (;;) {
    int stop = pos;
    while (stop < n && text_[static_cast<size_t>(stop)] != '\r' && text_[static_cast<size_t>(stop)] != '\n') ++stop;
    int start = pos;
    if (width > 0 && stop > pos) {
      auto [it, fresh] = wraps_.try_emplace(text_.substr(static_cast<size_t>(pos), static_cast<size_t>(stop - pos)));
      if (fresh) it->second = WrapPoints(dc, it->first, width);
      for (int cut : it->second) {
        lines_.push_back(Line{start, pos + cut});
        start = pos + cut;
      }
    }
    lines_.push_back(Line{start, stop});
    if (stop >= n) break;
    const bool crlf = text_[static_cast<size_t>(stop)] == '\r' && stop + 1 < n && text_[static_cast<size_t>(stop) + 1] == '\n';
    pos = stop + (crlf ? 2 : 1);
  }
  return lines_;
}

int Edit::LineOf(int pos) const {
  const std::vector<Line>& lines = Lines();
  auto it = std::upper_bound(lines.begin(), lines.end(), pos, [](int p, const Line& l) { return p < l.start; });
  return std::max(0, static_cast<int>(it - lines.begin()) - 1);
}

int Edit::LineHeight() const {
  Dc dc;
  dc.SelectFont(GetFont());
  TextMetric tm;
  dc.GetTextMetrics(&tm);
  return std::max(tm.tmHeight, 1);
}

int Edit::VisibleLines() const { return std::max(GetRect().Height() / LineHeight(), 1); }

int Edit::Extent(int from, int to) const {
  if (to <= from) return 0;
  Dc dc;
  dc.SelectFont(GetFont());
  return dc.GetTextExtent(text_.substr(static_cast<size_t>(from), static_cast<size_t>(to - from))).cx;
}

void Edit::ScrollTo(int firstLine) {
  const int most = std::max(0, static_cast<int>(Lines().size()) - VisibleLines());
  firstLine = std::clamp(firstLine, 0, most);
  if (firstLine == firstLine_) return;
  firstLine_ = firstLine;
  Redraw();
}

int Edit::NearestInLine(const Line& line, int x) const {
  Dc dc;
  dc.SelectFont(GetFont());
  int best = line.start, bestDist = 1 << 30;
  for (int i = line.start;; i = NextPos(i)) {
    const int w = dc.GetTextExtent(text_.substr(static_cast<size_t>(line.start), static_cast<size_t>(i - line.start))).cx;
    const int d = std::abs(w - x);
    if (d < bestDist) {
      bestDist = d;
      best = i;
    }
    if (i >= line.end || w > x) break;
  }
  return best;
}

int Edit::HitTestPoint(POINT p) const {
  if (!Multi()) return HitTest(p.x);
  const std::vector<Line>& lines = Lines();
  const RECT fr = GetRect();
  const int lh = LineHeight();
  const int dy = p.y - fr.top;
  const int row = dy >= 0 ? dy / lh : -1 - (-dy - 1) / lh;
  const int line = std::clamp(firstLine_ + row, 0, static_cast<int>(lines.size()) - 1);
  return NearestInLine(lines[static_cast<size_t>(line)], p.x - fr.left + scroll_);
}

void Edit::MoveByLines(int count, bool extend) {
  const std::vector<Line>& lines = Lines();
  const Line& from = lines[static_cast<size_t>(LineOf(caret_))];
  const int x = Extent(from.start, std::min(caret_, from.end));
  const int to = std::clamp(LineOf(caret_) + count, 0, static_cast<int>(lines.size()) - 1);
  MoveCaret(NearestInLine(lines[static_cast<size_t>(to)], x), extend);
}

RECT Edit::BarRect() const {
  if (!Multi() || !HasStyle(this, WS_VSCROLL)) return RECT{};
  const RECT in = Inner();
  return RECT{std::max(in.left, in.right - kBarWidth), in.top, in.right, in.bottom};
}

RECT Edit::ThumbRect() const {
  const RECT bar = BarRect();
  const int count = static_cast<int>(Lines().size()), vis = VisibleLines();
  const int track = bar.Height() - 2 * kBarWidth;
  if (IsRectEmpty(bar) || count <= vis || track < kMinThumb) return RECT{};
  const int len = std::max(kMinThumb, track * vis / count);
  const int top = bar.top + kBarWidth + (track - len) * firstLine_ / (count - vis);
  return RECT{bar.left, top, bar.right, top + len};
}

void Edit::PaintBar(Dc& dc) {
  const RECT bar = BarRect();
  if (IsRectEmpty(bar)) return;
  dc.FillSolidRect(bar, kFace);
  const RECT thumb = ThumbRect();
  const COLORREF arrow = IsRectEmpty(thumb) ? RGB(191, 191, 191) : RGB(96, 96, 96);
  dc.SelectPen(Pen::Solid(1, arrow));
  dc.SelectBrush(Brush::Solid(arrow));
  const int cx = bar.left + bar.Width() / 2;
  const int up = bar.top + kBarWidth / 2, down = bar.bottom - kBarWidth / 2 - 1;
  const POINT upArrow[3] = {{cx - 4, up + 2}, {cx + 4, up + 2}, {cx, up - 2}};
  const POINT downArrow[3] = {{cx - 4, down - 2}, {cx + 4, down - 2}, {cx, down + 2}};
  dc.Polygon(upArrow, 3);
  dc.Polygon(downArrow, 3);
  if (!IsRectEmpty(thumb))
    dc.FillSolidRect(RECT{thumb.left + 2, thumb.top, thumb.right - 2, thumb.bottom},
                     thumbGrab_ >= 0 ? RGB(166, 166, 166) : RGB(205, 205, 205));
}

void Edit::BarPress(POINT p) {
  const RECT bar = BarRect();
  const RECT thumb = ThumbRect();
  const int vis = VisibleLines();
  if (p.y < bar.top + kBarWidth) {
    ScrollTo(firstLine_ - 1);
  } else if (p.y >= bar.bottom - kBarWidth) {
    ScrollTo(firstLine_ + 1);
  } else if (!IsRectEmpty(thumb)) {
    if (p.y < thumb.top) {
      ScrollTo(firstLine_ - vis);
    } else if (p.y >= thumb.bottom) {
      ScrollTo(firstLine_ + vis);
    } else {
      thumbGrab_ = p.y - thumb.top;
      SetCapture(this);
      Redraw();
    }
  }
}

void Edit::PaintLines(Dc& dc, COLORREF fg) {
  const std::vector<Line>& lines = Lines();
  const RECT in = Inner();
  const RECT fr = GetRect();
  const int lh = LineHeight();
  int s, e;
  GetSel(&s, &e);
  const bool showSel = s != e && (focused_ || HasStyle(this, ES_NOHIDESEL));
  const int caretLine = LineOf(caret_);
  const int x0 = fr.left - scroll_;
  dc.SaveDC();
  dc.IntersectClipRect(RECT{in.left, in.top, std::max(in.left, in.right - (HasStyle(this, WS_VSCROLL) ? kBarWidth : 0)), in.bottom});
  auto xOf = [&](const Line& l, int pos) {
    return dc.GetTextExtent(text_.substr(static_cast<size_t>(l.start), static_cast<size_t>(pos - l.start))).cx;
  };
  for (int i = firstLine_, y = fr.top; i < static_cast<int>(lines.size()) && y < fr.bottom; ++i, y += lh) {
    const Line& l = lines[static_cast<size_t>(i)];
    const std::string shown = text_.substr(static_cast<size_t>(l.start), static_cast<size_t>(l.end - l.start));
    if (textBkColor_ != CLR_INVALID && !shown.empty())
      dc.FillSolidRect(RECT{x0, y, x0 + xOf(l, l.end), y + lh}, textBkColor_);
    dc.SetTextColor(fg);
    dc.TextOut(x0, y, shown);
    const int a = std::max(s, l.start), b = std::min(e, l.end);
    if (showSel && a < b) {
      const RECT sr{x0 + xOf(l, a), y, x0 + xOf(l, b), y + lh};
      dc.FillSolidRect(sr, kHighlight);
      dc.SaveDC();
      dc.IntersectClipRect(sr);
      dc.SetTextColor(kHighlightText);
      dc.TextOut(x0, y, shown);
      dc.RestoreDC(-1);
    }
    if (focused_ && caretOn_ && i == caretLine) dc.FillSolidRect(x0 + xOf(l, std::min(caret_, l.end)), y, 1, lh, fg);
  }
  dc.RestoreDC(-1);
}

int Edit::GetLineCount() const {
  return static_cast<int>(SendMessage(const_cast<Edit*>(this), EM_GETLINECOUNT, 0, 0));
}

int Edit::LineIndex(int line) const {
  return static_cast<int>(SendMessage(const_cast<Edit*>(this), EM_LINEINDEX, static_cast<WPARAM>(line), 0));
}

int Edit::GetFirstVisibleLine() const {
  return static_cast<int>(SendMessage(const_cast<Edit*>(this), EM_GETFIRSTVISIBLELINE, 0, 0));
}

bool Edit::LineScroll(int lines) { return SendMessage(this, EM_LINESCROLL, 0, static_cast<LPARAM>(lines)) != 0; }

bool Edit::Insert(const std::string& bytes, bool user) {
  int s, e;
  GetSel(&s, &e);
  const size_t after = text_.size() - static_cast<size_t>(e - s) + bytes.size();
  if (user && after > static_cast<size_t>(limit_)) {
    lostAtLimit_ = true;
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

bool Edit::ComposeTyped(char32_t codePoint) {
  int s, e;
  GetSel(&s, &e);
  if (IsReadOnly() || s != e || caret_ <= 0 || lead_ != 0) return false;
  const int before = PrevPos(caret_);
  std::string utf8 = ToUtf8(text_.substr(static_cast<size_t>(before), static_cast<size_t>(caret_ - before)));
  AppendUtf8(&utf8, codePoint);
  bool lost = false;
  const std::string one = FromUtf8(utf8, GetCodePage(), &lost);
  // Composed means one character of the code page.
  const bool single = one.size() == 1 || (one.size() == 2 && IsDBCSLeadByte(static_cast<unsigned char>(one[0])));
  if (lost || !single) return false;
  anchor_ = before;
  return Insert(one, true);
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
  dc.IntersectClipRect(in);
  dc.SelectFont(GetFont());
  dc.SetBkMode(TRANSPARENT);
  dc.state()->fieldTexts = true;
  const COLORREF fg = !enabled ? kGrayText : textColor_ != CLR_INVALID ? textColor_ : kText;
  if (Multi()) {
    PaintLines(dc, fg);
    PaintBar(dc);
    return;
  }
  const RECT fr = GetRect();
  const int full = XOf(static_cast<int>(text_.size()));
  const int x0 = fr.left + AlignOffset(st->style, full, fr.Width()) - scroll_;
  const std::string shown = Shown();
  if (textBkColor_ != CLR_INVALID && full > 0)
    dc.FillSolidRect(RECT{x0, fr.top, x0 + full, fr.top + LineHeight()}, textBkColor_);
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
      linesDirty_ = true;
      caret_ = anchor_ = 0;
      scroll_ = 0;
      firstLine_ = 0;
      lead_ = 0;
      modified_ = false;
      lostAtLimit_ = lostCharacters_ = false;
      hasUndo_ = false;
      Redraw();
      Changed();
      return 1;
    }
    case WM_GETTEXT:
      if (auto* out = reinterpret_cast<std::string*>(lParam)) *out = text_;
      return static_cast<LRESULT>(text_.size());
    case WM_SETFONT:
      linesDirty_ = true;
      wraps_.clear();
      break;
    case EM_GETLINECOUNT:
      return Multi() ? static_cast<LRESULT>(Lines().size()) : 1;
    case EM_LINEINDEX: {
      const int line = static_cast<int>(wParam) == -1 ? (Multi() ? LineOf(caret_) : 0) : static_cast<int>(wParam);
      if (!Multi()) return line == 0 ? 0 : -1;
      const std::vector<Line>& lines = Lines();
      return line >= 0 && line < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(line)].start : -1;
    }
    case EM_GETFIRSTVISIBLELINE:
      return Multi() ? firstLine_ : 0;
    case EM_LINESCROLL:
      if (!Multi()) return 0;
      ScrollTo(firstLine_ + static_cast<int>(lParam));
      return 1;
    case EM_SCROLLCARET:
      KeepCaretVisible();
      Redraw();
      return 1;
    case WM_MOUSEWHEEL:
      if (Multi()) {
        wheelRest_ += GET_WHEEL_DELTA_WPARAM(wParam);
        const int notches = wheelRest_ / WHEEL_DELTA;
        wheelRest_ -= notches * WHEEL_DELTA;
        if (notches != 0) ScrollTo(firstLine_ - notches * kWheelLines);
        return 0;
      }
      break;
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
    case WM_UNICHAR: {
      if (ComposeTyped(static_cast<char32_t>(wParam))) return 1;
      if (!IsReadOnly()) lostCharacters_ = true;
      return 0;
    }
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
        case 0x01: SetSel(0, -1); return 0;  // Ctrl+A: the whole text, as users expect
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
        case VK_HOME:
          if (Multi() && !ctrl) MoveCaret(Lines()[static_cast<size_t>(LineOf(caret_))].start, shift);
          else MoveCaret(0, shift);
          return 0;
        case VK_END:
          if (Multi() && !ctrl) MoveCaret(Lines()[static_cast<size_t>(LineOf(caret_))].end, shift);
          else MoveCaret(static_cast<int>(text_.size()), shift);
          return 0;
        case VK_UP:
        case VK_DOWN:
          if (Multi()) MoveByLines(wParam == static_cast<WPARAM>(VK_UP) ? -1 : 1, shift);
          return 0;
        case VK_PRIOR:
        case VK_NEXT:
          if (Multi()) MoveByLines(wParam == static_cast<WPARAM>(VK_PRIOR) ? -VisibleLines() : VisibleLines(), shift);
          return 0;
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
      bool lost = false;
      const bool have = GetClipboardText(&clip, &lost);
      CloseClipboard();
      if (!have) return 0;
      if (!Multi()) clip = clip.substr(0, clip.find_first_of("\r\n"));  // one line only
      int s, e;
      GetSel(&s, &e);
      const size_t room = static_cast<size_t>(limit_) - std::min(static_cast<size_t>(limit_), text_.size() - static_cast<size_t>(e - s));
      const bool cut = clip.size() > room;
      if (cut) clip = TruncateBytes(clip, room);
      if (lost) lostCharacters_ = true;
      if (!clip.empty()) Insert(clip, false);
      if (cut) {
        lostAtLimit_ = true;
        Notify(EN_MAXTEXT);
      }
      return 0;
    }
    case WM_UNDO: {
      if (IsReadOnly() || !hasUndo_) return 0;
      std::swap(text_, undoText_);
      linesDirty_ = true;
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
      const POINT p = PointFromLParam(lParam);
      if (PtInRect(BarRect(), p)) {
        BarPress(p);
        return 0;
      }
      if (GetFocus() != this) SetFocus(this);
      if (!GetSafeHwnd()) return 0;
      MoveCaret(HitTestPoint(p), (wParam & MK_SHIFT) != 0);
      selecting_ = true;
      SetCapture(this);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (thumbGrab_ >= 0) {
        const RECT bar = BarRect(), thumb = ThumbRect();
        const int track = bar.Height() - 2 * kBarWidth - thumb.Height();
        const int most = static_cast<int>(Lines().size()) - VisibleLines();
        const int top = std::max(PointFromLParam(lParam).y - thumbGrab_ - bar.top - kBarWidth, 0);
        if (track > 0 && most > 0) ScrollTo((top * most + track / 2) / track);
        return 0;
      }
      if (selecting_ && (wParam & MK_LBUTTON)) MoveCaret(HitTestPoint(PointFromLParam(lParam)), true);
      return 0;
    case WM_LBUTTONUP:
      if (thumbGrab_ >= 0) {
        thumbGrab_ = -1;
        if (GetCapture() == this) ReleaseCapture();
        Redraw();
      }
      if (selecting_) {
        selecting_ = false;
        if (GetCapture() == this) ReleaseCapture();
      }
      return 0;
    case WM_LBUTTONDBLCLK:
      if (const POINT p = PointFromLParam(lParam); PtInRect(BarRect(), p)) {
        BarPress(p);
        return 0;
      }
      anchor_ = WordStart(caret_);
      caret_ = WordEnd(caret_);
      KeepCaretVisible();
      Redraw();
      return 0;
    case WM_CAPTURECHANGED:
      selecting_ = false;
      if (thumbGrab_ >= 0) {
        thumbGrab_ = -1;
        Redraw();
      }
      return 0;
    default:
      break;
  }
  return Control::WindowProc(msg, wParam, lParam);
}

// ================================================================= Static
namespace {
// The texts given as UTF-8 (SetStaticText), by control, until the control's
// window text changes or the control goes.
std::unordered_map<const Window*, std::string>& StaticUtf8Texts() {
  static std::unordered_map<const Window*, std::string> texts;
  return texts;
}
}  // namespace

bool SetStaticText(HWND control, const Utf8& text) {
  auto* label = dynamic_cast<Static*>(control);
  if (label == nullptr || !label->GetSafeHwnd()) return false;
  SetWindowText(label, FromUtf8(text.text));
  StaticUtf8Texts()[label] = text.text;
  InvalidateRect(label, nullptr, true);
  return true;
}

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
  const auto utf8 = StaticUtf8Texts().find(this);
  if (utf8 != StaticUtf8Texts().end()) DrawTextUtf8(dc, Utf8{utf8->second}, &rc, flags | DT_EXPANDTABS);
  else dc.DrawText(GetWindowText(this), &rc, flags | DT_EXPANDTABS);
}

LRESULT Static::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SETTEXT:
    case WM_DESTROY:
      StaticUtf8Texts().erase(this);
      return Control::WindowProc(msg, wParam, lParam);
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
