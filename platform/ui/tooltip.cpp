// Tool tips: a small top-most window of the layer, driven by the relayed
// mouse messages of the owner and by timers of its own.
#include <QCursor>

#include "platform/ui/tooltip.h"
#include "platform/ui/ui_private.h"

namespace plat {

using namespace detail;

namespace {

// These ids are timers of the tip window, so each tick arrives there as WM_TIMER and is handed on
// to ToolTip::OnTimer.
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
constexpr UINT_PTR kLeaveTimer = 3;
// While a tip shows, the pointer is polled at this interval; an owner gets no mouse moves once the
// pointer is outside it, so RelayEvent alone would not notice the leaving.
constexpr UINT kLeaveCheckMs = 100;

// The pointer in screen coordinates: the layer's own record when running offscreen, otherwise what
// Qt reports.
POINT CursorNow() {
  POINT p;
  GetCursorPos(&p);
  if (!IsOffscreen()) {
    const QPoint q = QCursor::pos();
    p = POINT{q.x(), q.y()};
  }
  return p;
}

// "&&" shows one ampersand, a single "&" marks a key and is not shown.
std::string StripPrefixes(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Stepping over the mark and copying what follows covers both cases: "&File" gives "File" and
    // "A&&B" gives "A&B". An ampersand at the very end has nothing after it and is dropped.
    if (s[i] == '&' && i + 1 < s.size()) ++i;
    else if (s[i] == '&') continue;
    out += s[i];
  }
  return out;
}

}  // namespace

// The window keeps no state of the tip: it paints its own window text, which Show() sets, and
// passes its timers to the ToolTip that owns it.
class ToolTip::TipWindow : public Window {
 public:
  explicit TipWindow(ToolTip* owner) : owner_(owner) {}
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case WM_PAINT: {
        PaintDc dc(this);
        RECT rc;
        GetClientRect(this, &rc);
        dc.FillSolidRect(rc, RGB(255, 255, 225));
        dc.FrameRect(rc, Brush::Solid(RGB(118, 118, 118)));
        dc.SelectFont(DefaultFont());
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(0, 0, 0));
        RECT tr{rc.left + 4, rc.top, rc.right - 4, rc.bottom};
        // The marks were already dealt with in TextOf, so DT_NOPREFIX is needed here: without it
        // the "&" left from "&&" would be taken for a mark again.
        dc.DrawText(GetWindowText(this), &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        return 0;
      }
      case WM_TIMER:
        owner_->OnTimer(wp);
        return 0;
      case WM_NCHITTEST:
        // Hit tests look through the tip, so it does not take the mouse from the tool beneath it.
        return HTTRANSPARENT;
      default:
        return DefWindowProc(msg, wp, lp);
    }
  }

 private:
  ToolTip* owner_;
};

namespace {
// Pointers only, not owned: the constructor adds each control and the destructor removes it. As a
// function's static, the list is built at first use and outlives even a ToolTip with static
// lifetime.
std::vector<ToolTip*>& Registry() {
  static std::vector<ToolTip*> all;
  return all;
}
}  // namespace

ToolTip::ToolTip() { Registry().push_back(this); }
ToolTip::~ToolTip() { std::erase(Registry(), this); }

std::vector<ToolTip*> ToolTip::All() { return Registry(); }

std::vector<ToolTip::ToolInfo> ToolTip::Tools() {
  std::vector<ToolInfo> out;
  // A copy: the owner may change its tools while it is asked for a text.
  const auto tools = tools_;
  for (const auto& [id, tool] : tools) {
    // TextOf may run the owner's handler, which can destroy the control; the list then ends with
    // the tools gathered so far.
    if (!IsWindow()) break;
    out.push_back(ToolInfo{id, tool.rect, TextOf(id, tool)});
  }
  return out;
}

// A stored text wins; an empty one is asked of the owner by a synchronous WM_NOTIFY. The handler
// may change the tools or destroy the control, so callers check IsWindow() again afterwards and do
// not rely on `tool`. The answer is not stored, so the owner is asked each time.
std::string ToolTip::TextOf(UINT_PTR id, const Tool& tool) {
  std::string text = tool.text;
  if (text.empty()) {
    ToolTipText req;
    req.hdr = NMHDR{tip_.get(), id, TTN_NEEDTEXT};
    SendMessage(owner_, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&req));
    text = req.text;
  }
  return (style_ & TTS_NOPREFIX) ? text : StripPrefixes(text);
}

bool ToolTip::Create(HWND owner, DWORD style) {
  // This also clears the tools, so tools are added after Create, and a second Create starts with
  // none.
  DestroyWindow();
  if (!plat::IsWindow(owner)) return false;
  tip_ = std::make_unique<TipWindow>(this);
  if (!tip_->CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "", WS_POPUP, 0, 0, 1, 1, owner)) {
    tip_.reset();
    return false;
  }
  // Set before the window is first shown: the tip must neither take the activation from the owner
  // nor receive mouse events.
  if (auto st = StateOf(tip_.get()); st && st->widget) {
    st->widget->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    st->widget->setAttribute(Qt::WA_ShowWithoutActivating);
    st->widget->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  owner_ = owner;
  style_ = style;
  active_ = true;
  hasCurrent_ = shown_ = false;
  return true;
}

void ToolTip::DestroyWindow() {
  tip_.reset();
  owner_ = nullptr;
  tools_.clear();
  hasCurrent_ = shown_ = false;
}

// Both windows must exist. The owner can be destroyed while tip_ is still held, so the other
// methods test this before they use either.
bool ToolTip::IsWindow() const { return tip_ && tip_->GetSafeHwnd() && plat::IsWindow(owner_); }
HWND ToolTip::GetOwner() const { return owner_; }
HWND ToolTip::GetTipWindow() const { return tip_ ? tip_->GetSafeHwnd() : nullptr; }
bool ToolTip::IsShown() const { return shown_ && IsWindow(); }
UINT_PTR ToolTip::ShownTool() const { return shownTool_; }
std::string ToolTip::ShownText() const { return IsShown() ? shownText_ : std::string(); }

bool ToolTip::AddTool(UINT_PTR id, const RECT& rect, const std::string& text) {
  if (!IsWindow()) return false;
  tools_[id] = Tool{rect, text};
  return true;
}

void ToolTip::DelTool(UINT_PTR id) {
  tools_.erase(id);
  if (hasCurrent_ && current_ == id) {
    hasCurrent_ = false;
    // The delay may still be running for the tool just removed.
    if (IsWindow()) KillTimer(tip_.get(), kShowTimer);
    Pop();
  }
}

void ToolTip::SetToolRect(UINT_PTR id, const RECT& rect) {
  auto it = tools_.find(id);
  if (it != tools_.end()) it->second.rect = rect;
}

void ToolTip::UpdateTipText(UINT_PTR id, const std::string& text) {
  auto it = tools_.find(id);
  if (it == tools_.end()) return;
  it->second.text = text;
  // Show() runs again to measure and place the new text, which also restarts the auto-pop time; an
  // empty text with no answer from the owner hides the tip.
  if (IsShown() && shownTool_ == id) Show();
}

bool ToolTip::HasTool(UINT_PTR id) const { return tools_.count(id) != 0; }
int ToolTip::GetToolCount() const { return static_cast<int>(tools_.size()); }

void ToolTip::Activate(bool on) {
  active_ = on;
  if (!on) {
    if (IsWindow()) KillTimer(tip_.get(), kShowTimer);
    hasCurrent_ = false;
    Pop();
  }
}

void ToolTip::RelayEvent(const MSG* msg) {
  if (!msg || !IsWindow()) return;
  const UINT m = msg->message;
  const bool down = m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN ||
                    m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDBLCLK;
  if (m != WM_MOUSEMOVE && !down && m != WM_LBUTTONUP && m != WM_RBUTTONUP && m != WM_MBUTTONUP) return;
  POINT p = PointFromLParam(msg->lParam);
  // A child's point goes through the screen into the owner's client coordinates, in which the tool
  // rectangles are given. For a child at (100, 50), its point (5, 5) becomes (105, 55).
  if (msg->hwnd && msg->hwnd != owner_) {
    if (!ClientToScreen(msg->hwnd, &p)) return;
    ScreenToClient(owner_, &p);
  }
  // Recorded even while inactive, and for button messages too, since Show() places the tip by it.
  lastScreen_ = p;
  ClientToScreen(owner_, &lastScreen_);
  if (!active_) return;
  if (down) {
    // A click hides the tip; it comes back only after the tool was left.
    KillTimer(tip_.get(), kShowTimer);
    Pop();
    return;
  }
  if (m != WM_MOUSEMOVE) return;
  // Without TTS_ALWAYSTIP an owner whose top-level window is not active counts as having no tool
  // under the pointer, which also hides a tip that shows.
  const bool allowed = (style_ & TTS_ALWAYSTIP) || GetActiveWindow() == GetTopLevel(owner_);
  UINT_PTR id = 0;
  bool hit = false;
  if (allowed) {
    // The map runs in id order, so where tools overlap the lowest id wins.
    for (const auto& [tid, t] : tools_) {
      if (PtInRect(t.rect, p)) {
        id = tid;
        hit = true;
        break;
      }
    }
  }
  if (!hit) {
    hasCurrent_ = false;
    KillTimer(tip_.get(), kShowTimer);
    Pop();
    return;
  }
  // Moves inside the same tool do not restart the delay, which counts from entering it. This also
  // keeps a tip away after a click or its auto-pop: both leave current_ set until the pointer
  // leaves the tool.
  if (hasCurrent_ && id == current_) return;
  hasCurrent_ = true;
  current_ = id;
  if (shown_) Show();  // moving from tool to tool changes the tip at once
  else SetTimer(tip_.get(), kShowTimer, kInitialDelayMs);
}

// Leaves hasCurrent_ alone; callers that want the tool to be able to show its tip again clear it
// themselves.
void ToolTip::Pop() {
  if (!shown_) return;
  shown_ = false;
  if (tip_ && tip_->GetSafeHwnd()) {
    KillTimer(tip_.get(), kPopTimer);
    KillTimer(tip_.get(), kLeaveTimer);
    ShowWindow(tip_.get(), SW_HIDE);
  }
}

void ToolTip::Show() {
  auto it = tools_.find(current_);
  if (!IsWindow() || it == tools_.end()) return;
  const std::string text = TextOf(current_, it->second);
  // The owner may have destroyed the control while it was asked for the text.
  if (!IsWindow()) return;
  if (text.empty()) {
    Pop();
    return;
  }
  Dc dc;
  dc.SelectFont(DefaultFont());
  const SIZE ext = dc.GetTextExtent(text);
  // Wide enough for the 4-pixel margins that painting leaves on both sides, with 2 pixels to
  // spare.
  const int w = ext.cx + 10, h = ext.cy + 6;
  const RECT wa = GetWorkArea();
  int x = lastScreen_.x, y = lastScreen_.y + 20;  // below the pointer
  // The right edge is handled first and the left one last, so a tip wider than the work area keeps
  // its beginning in sight.
  if (x + w > wa.right) x = wa.right - w;
  if (x < wa.left) x = wa.left;
  // No room below, so it goes above the pointer: with the pointer at y 1030, a height of 20 and a
  // work area ending at 1040, 1050 + 20 is too low and y becomes 1008.
  if (y + h > wa.bottom) y = lastScreen_.y - h - 2;
  SetWindowText(tip_.get(), text);
  SetWindowPos(tip_.get(), nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);  // top-most from its creation
  ShowWindow(tip_.get(), SW_SHOWNA);
  InvalidateRect(tip_.get(), nullptr, true);
  shown_ = true;
  shownTool_ = current_;
  shownText_ = text;
  // Setting a running timer again restarts it, so each Show() gives the tip its full time.
  SetTimer(tip_.get(), kPopTimer, kAutoPopMs);
  SetTimer(tip_.get(), kLeaveTimer, kLeaveCheckMs);
}

void ToolTip::OnTimer(UINT_PTR timer) {
  if (!IsWindow()) return;
  // Whether the pointer still rests on the current tool.
  auto onTool = [&] {
    auto it = tools_.find(current_);
    // An owner hidden under a resting pointer counts as left.
    if (!hasCurrent_ || it == tools_.end() || !IsWindowVisible(owner_)) return false;
    POINT p = CursorNow();
    ScreenToClient(owner_, &p);
    return PtInRect(it->second.rect, p);
  };
  switch (timer) {
    case kShowTimer:
      // Window timers repeat until killed; this one is to fire once.
      KillTimer(tip_.get(), kShowTimer);
      if (active_ && onTool()) Show();
      else hasCurrent_ = false;
      break;
    case kPopTimer:
      Pop();
      break;
    case kLeaveTimer:
      if (!onTool()) {
        hasCurrent_ = false;
        Pop();
      }
      break;
    default:
      break;
  }
}

}  // namespace plat
