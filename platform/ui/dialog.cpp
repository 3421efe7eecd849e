// Dialogs: template layout in dialog units, the dialog keyboard, modal and
// modeless runs.
#include "platform/ui/dialog.h"

#include <algorithm>

#include "platform/ui/app.h"
#include "platform/ui/testing.h"
#include "platform/ui/ui_private.h"

namespace plat {

using namespace detail;

namespace {

// While set, DoModal hands the shown dialog to this hook, and the hook takes the place of the
// automatic cancel used offscreen.
test::DialogHook g_dialogHook;

// Rounds to the nearest integer, halves away from zero, with the product held in 64 bits; c must
// be positive. MulDiv(7, 6, 4) is (42 + 2) / 4 = 11, and MulDiv(-7, 6, 4) is -11.
int MulDiv(int a, int b, int c) {
  const long long p = static_cast<long long>(a) * b;
  return static_cast<int>((p >= 0 ? p + c / 2 : p - c / 2) / c);
}

// Direct children only, in the order of AllWindows(). That order decides which of two equal ids
// GetDlgItem finds and how Tab walks the dialog.
std::vector<HWND> ChildrenOf(HWND parent) {
  std::vector<HWND> out;
  for (auto& st : AllWindows())
    if (st->alive && st->parent == parent) out.push_back(st->self);
  return out;
}

}  // namespace

SIZE DialogBaseUnits(const Font& font) {
  Dc dc;
  dc.SelectFont(font);
  const SIZE s = dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  TextMetric tm;
  dc.GetTextMetrics(&tm);
  // The sample has 52 letters, so this is their average width rounded to the nearest pixel: 338
  // pixels give 338 / 26 = 13, then (13 + 1) / 2 = 7.
  return SIZE{(s.cx / 26 + 1) / 2, tm.tmHeight};
}

Font DialogFont(const std::string& face, int points) {
  // At 96 pixels to the inch, 9 points become 9 * 96 / 72 = 12, passed as a height of -12.
  return Font::Create(-MulDiv(points, 96, 72), FW_NORMAL, face.empty() ? std::string("Arial") : face);
}

// Horizontal units are quarters of the base width, vertical ones eighths of the base height. With
// a base of 6 by 13, x = 50 gives 75 and y = 14 gives 22.75, rounded to 23. Each edge is rounded
// on its own, so equal sizes at different positions can differ by a pixel.
RECT MapDialogRect(const Font& font, const RECT& dlu) {
  const SIZE b = DialogBaseUnits(font);
  return RECT{MulDiv(dlu.left, b.cx, 4), MulDiv(dlu.top, b.cy, 8), MulDiv(dlu.right, b.cx, 4),
              MulDiv(dlu.bottom, b.cy, 8)};
}

HWND GetDlgItem(HWND dialog, UINT id) {
  for (HWND h : ChildrenOf(dialog))
    if (GetDlgCtrlID(h) == id) return h;
  return nullptr;
}

// ================================================================= Dialog
Dialog::Dialog(DialogTemplate t, HWND parent) : tpl_(std::move(t)), parent_(parent) {}

// Derived parts of the object are already gone here, so a message sent during the destruction runs
// Dialog's own handlers and no override. The controls in owned_ still exist, because members are
// destroyed after this body.
Dialog::~Dialog() {
  if (GetSafeHwnd()) plat::DestroyWindow(this);
}

RECT Dialog::MapDialogRect(const RECT& dlu) const {
  // Before Build has set font_, the font is worked out from the template, so units can be
  // converted without a window.
  return plat::MapDialogRect(font_.IsNull() ? DialogFont(tpl_.fontFace, tpl_.fontPoints) : font_, dlu);
}

RECT Dialog::MapDialogRect(int x, int y, int cx, int cy) const {
  return MapDialogRect(RECT{x, y, x + cx, y + cy});
}

// The font comes first because both the window size and the controls depend on it. Callers send
// WM_INITDIALOG and show the window afterwards.
bool Dialog::Build(HWND owner) {
  font_ = DialogFont(tpl_.fontFace, tpl_.fontPoints);
  const RECT size = MapDialogRect(0, 0, tpl_.cx, tpl_.cy);
  // WS_VISIBLE is taken out so that the window stays hidden until its controls exist and
  // WM_INITDIALOG has run. Place and Create read the removed bits from tpl_.style, which keeps
  // them.
  DWORD style = tpl_.style & ~(WS_VISIBLE | WS_CHILD | DS_CENTER | DS_CENTERMOUSE | DS_MODALFRAME);
  if ((style & WS_CAPTION) != WS_CAPTION) style |= WS_POPUP;
  if (!CreateEx(tpl_.exStyle, tpl_.caption, style, 0, 0, size.Width(), size.Height(), owner)) return false;
  Place(owner);
  // Return presses IDOK unless the template holds a default push button; with several of them the
  // last one wins.
  defId_ = IDOK;
  for (const DialogControl& c : tpl_.controls) {
    switch (c.kind) {
      case ControlKind::Button:
        AddButton(c.id, c.text, c.x, c.y, c.cx, c.cy, c.style);
        if ((c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) defId_ = c.id;
        break;
      case ControlKind::Edit:
        // Setting the text sends EN_CHANGE, so OnCommand can be called for this field before
        // WM_INITDIALOG.
        if (Edit* e = AddEdit(c.id, c.x, c.y, c.cx, c.cy, c.style, c.exStyle); e && !c.text.empty())
          e->SetText(c.text);
        break;
      case ControlKind::Static:
        AddStatic(c.id, c.text, c.x, c.y, c.cx, c.cy, c.style);
        break;
    }
  }
  return GetSafeHwnd() != nullptr;
}

// DS_CENTERMOUSE takes precedence over DS_CENTER. With neither, the template position counts from
// the owner's client origin, or from the screen's origin without an owner.
void Dialog::Place(HWND owner) {
  RECT wr;
  GetWindowRect(this, &wr);
  const int w = wr.Width(), h = wr.Height();
  const RECT wa = GetWorkArea();
  int x, y;
  if (tpl_.style & DS_CENTERMOUSE) {
    POINT c;
    GetCursorPos(&c);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. In a work area from 0 to 800 a dialog 1000 wide gets the bounds 0 and 0, so its
    // left edge stays in view.
    x = std::clamp(c.x - w / 2, wa.left, std::max(wa.left, wa.right - w));
    y = std::clamp(c.y - h / 2, wa.top, std::max(wa.top, wa.bottom - h));
  } else if (tpl_.style & DS_CENTER) {
    x = wa.left + (wa.Width() - w) / 2;
    y = wa.top + (wa.Height() - h) / 2;
  } else {
    POINT o{0, 0};
    if (owner) ClientToScreen(owner, &o);
    const RECT p = MapDialogRect(tpl_.x, tpl_.y, 0, 0);
    x = o.x + p.left;
    y = o.y + p.top;
  }
  SetWindowPos(this, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Position and size are in dialog units. The window must exist already, otherwise the result is
// null. The dialog owns the button; the returned pointer lasts until owned_ is cleared, at the end
// of DoModal or at the start of the next run.
Button* Dialog::AddButton(UINT id, const std::string& text, int x, int y, int cx, int cy, DWORD style) {
  if (!GetSafeHwnd()) return nullptr;
  auto b = std::make_unique<Button>();
  if (!b->Create(text, style | WS_VISIBLE, MapDialogRect(x, y, cx, cy), this, id)) return nullptr;
  b->SetFont(font_, false);
  Button* raw = b.get();
  owned_.push_back(std::move(b));
  return raw;
}

Edit* Dialog::AddEdit(UINT id, int x, int y, int cx, int cy, DWORD style, DWORD exStyle) {
  if (!GetSafeHwnd()) return nullptr;
  auto e = std::make_unique<Edit>();
  if (!e->Create(style | WS_VISIBLE, MapDialogRect(x, y, cx, cy), this, id, exStyle)) return nullptr;
  e->SetFont(font_, false);
  Edit* raw = e.get();
  owned_.push_back(std::move(e));
  return raw;
}

Static* Dialog::AddStatic(UINT id, const std::string& text, int x, int y, int cx, int cy, DWORD style) {
  if (!GetSafeHwnd()) return nullptr;
  auto s = std::make_unique<Static>();
  if (!s->Create(text, style | WS_VISIBLE, MapDialogRect(x, y, cx, cy), this, id)) return nullptr;
  s->SetFont(font_, false);
  Static* raw = s.get();
  owned_.push_back(std::move(s));
  return raw;
}

// Takes over ownership and nothing else: the caller creates the control and sets its font. Adopt
// after the window is built, for instance in OnInitDialog, since DoModal and Create empty owned_
// before they build.
void Dialog::Adopt(std::unique_ptr<Window> control) {
  if (control) owned_.push_back(std::move(control));
}

HWND Dialog::GetDlgItem(UINT id) const { return plat::GetDlgItem(const_cast<Dialog*>(this), id); }

bool Dialog::SetDlgItemText(UINT id, const std::string& text) { return SetWindowText(GetDlgItem(id), text); }

std::string Dialog::GetDlgItemText(UINT id) const { return GetWindowText(GetDlgItem(id)); }

bool Dialog::CheckDlgButton(UINT id, int state) {
  auto* b = dynamic_cast<Button*>(GetDlgItem(id));
  if (!b) return false;
  b->SetCheck(state);
  return true;
}

// A missing id, or one that is no Button, reads the same as an unticked box.
int Dialog::IsDlgButtonChecked(UINT id) const {
  auto* b = dynamic_cast<Button*>(GetDlgItem(id));
  return b ? b->GetCheck() : BST_UNCHECKED;
}

std::vector<HWND> Dialog::TabStops() const {
  std::vector<HWND> out;
  for (HWND h : ChildrenOf(const_cast<Dialog*>(this))) {
    if ((GetWindowStyle(h) & WS_TABSTOP) && IsWindowVisible(h) && IsWindowEnabled(h)) out.push_back(h);
  }
  return out;
}

// A null `from`, or one that is no tab stop, leads to the first stop, or to the last when going
// backwards.
HWND Dialog::NextTabStop(HWND from, bool backwards) const {
  const std::vector<HWND> stops = TabStops();
  if (stops.empty()) return nullptr;
  // The dialog's child that holds `from`.
  while (from && GetParent(from) != this && IsChild(const_cast<Dialog*>(this), from)) from = GetParent(from);
  auto it = std::find(stops.begin(), stops.end(), from);
  if (it == stops.end()) return backwards ? stops.back() : stops.front();
  size_t i = static_cast<size_t>(it - stops.begin());
  // Adding the size before subtracting keeps the unsigned index from wrapping below zero: with
  // three stops, going back from 0 gives (0 + 3 - 1) % 3 = 2.
  i = backwards ? (i + stops.size() - 1) % stops.size() : (i + 1) % stops.size();
  return stops[i];
}

void Dialog::NextDlgCtrl() {
  if (HWND h = NextTabStop(GetFocus(), false)) GotoDlgCtrl(h);
}

void Dialog::PrevDlgCtrl() {
  if (HWND h = NextTabStop(GetFocus(), true)) GotoDlgCtrl(h);
}

void Dialog::GotoDlgCtrl(HWND control) {
  if (!plat::IsWindow(control)) return;
  SetFocus(control);
  // An edit field reached this way has its whole text selected, so typing replaces it. A derived
  // field that leaves DLGC_HASSETSEL out of its answer keeps its selection.
  if (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
    if (auto* e = dynamic_cast<Edit*>(control)) e->SelectAll();
  }
}

// A disabled control blocks the command, but a missing one does not: the command then goes out
// with a null handle, so Escape also works in a dialog without a Cancel button.
bool Dialog::PressButton(UINT id) {
  HWND ctl = GetDlgItem(id);
  if (ctl && !IsWindowEnabled(ctl)) return false;
  SendMessage(this, WM_COMMAND, MAKEWPARAM(static_cast<int>(id), BN_CLICKED), reinterpret_cast<LPARAM>(ctl));
  return true;
}

// Returns the code given to EndDialog, or -1 when the dialog already has a window or cannot be
// built.
int Dialog::DoModal() {
  if (GetSafeHwnd()) return -1;
  HWND owner = parent_ ? GetTopLevel(parent_) : nullptr;
  modal_ = true;
  ended_ = false;
  result_ = -1;
  owned_.clear();
  if (!Build(owner)) {
    modal_ = false;
    return -1;
  }
  // The dialog stands over its owner, or without one over the window it
  // was opened from: a press on that window (the desktop raises it; an
  // ownerless dialog leaves it usable) would otherwise bury the dialog the
  // program waits on behind it.
  const HWND openedFrom = owner ? owner : GetActiveWindow();
  const bool focusFirst = SendMessage(this, WM_INITDIALOG, 0, 0) != 0;
  // OnInitDialog may already have called EndDialog or destroyed the window; the dialog is then
  // never shown.
  if (!ended_ && GetSafeHwnd()) {
    if (openedFrom && plat::IsWindow(openedFrom)) KeepAbove(this, openedFrom);
    // Only an owner that was enabled is disabled and later enabled again, so a nested dialog does
    // not free a window that an outer one holds disabled.
    const bool disableOwner = owner && IsWindowEnabled(owner);
    if (disableOwner) EnableWindow(owner, false);
    ShowWindow(this, SW_SHOW);
    if (focusFirst && GetSafeHwnd()) {
      if (HWND first = NextTabStop(nullptr, false)) GotoDlgCtrl(first);
    }
    if (g_dialogHook) {
      test::DialogHook hook = g_dialogHook;  // the hook may replace itself
      hook(*this);
    } else if (IsOffscreen()) {
      // Nobody can answer: the dialog counts as cancelled.
      ReportUnanswered("dialog: " + tpl_.caption);
      EndDialog(IDCANCEL);
    }
    if (!ended_ && GetSafeHwnd()) RunModalLoopFor(this);
    // The owner is enabled before the dialog hides, so that it can take the activation back. It
    // may have been destroyed during the run, hence the check.
    if (disableOwner && plat::IsWindow(owner)) EnableWindow(owner, true);
    if (GetSafeHwnd()) {
      const bool wasActive = GetActiveWindow() == this;
      ShowWindow(this, SW_HIDE);
      if (wasActive && owner && IsWindowVisible(owner)) SetActiveWindow(owner);
    }
  }
  // The windows go before the control objects behind them are freed.
  if (GetSafeHwnd()) plat::DestroyWindow(this);
  owned_.clear();
  modal_ = false;
  return ended_ ? result_ : IDCANCEL;
}

// Modeless: returns while the dialog is still open. EndDialog merely hides such a dialog, so a
// further Create returns false until the window has been destroyed.
bool Dialog::Create(HWND parent) {
  if (GetSafeHwnd()) return false;
  parent_ = parent;
  modal_ = false;
  ended_ = false;
  result_ = -1;
  owned_.clear();
  if (!Build(parent ? GetTopLevel(parent) : nullptr)) return false;
  const bool focusFirst = SendMessage(this, WM_INITDIALOG, 0, 0) != 0;
  if (GetSafeHwnd() && (tpl_.style & WS_VISIBLE)) {
    ShowWindow(this, SW_SHOW);
    if (focusFirst) {
      if (HWND first = NextTabStop(nullptr, false)) GotoDlgCtrl(first);
    }
  }
  return GetSafeHwnd() != nullptr;
}

// The result is stored before the loop is told to end, because DoModal reads it once the loop
// returns.
void Dialog::EndDialog(int code) {
  result_ = code;
  ended_ = true;
  if (modal_) EndModalLoopFor(this, code);
  else if (GetSafeHwnd()) ShowWindow(this, SW_HIDE);
}

// True lets the focus go to the first tab stop; an override that sets the focus itself returns
// false.
bool Dialog::OnInitDialog() { return true; }
void Dialog::OnOK() { EndDialog(IDOK); }
void Dialog::OnCancel() { EndDialog(IDCANCEL); }
bool Dialog::OnCommand(WPARAM, LPARAM) { return false; }

void Dialog::OnLButtonDown(UINT, POINT pt) {
  if (!dragByBody_) return;
  POINT s = pt;
  ClientToScreen(this, &s);
  // Passed on as a press on the caption, with the point in screen coordinates as that message
  // expects.
  SendMessage(this, WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTCAPTION), MAKELPARAM(s.x, s.y));
}

LRESULT Dialog::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      return OnInitDialog() ? 1 : 0;
    case WM_COMMAND: {
      const UINT id = LOWORD(wParam);
      if (HIWORD(wParam) == BN_CLICKED && id == IDOK) {
        OnOK();
        return 0;
      }
      if (HIWORD(wParam) == BN_CLICKED && id == IDCANCEL) {
        OnCancel();
        return 0;
      }
      // The return value is not used. Clicks with IDOK or IDCANCEL do not get here; other
      // notifications from controls with those ids do.
      OnCommand(wParam, lParam);
      return 0;
    }
    // Closing takes the same path as Cancel, so an override of OnCancel sees it, and a disabled
    // Cancel button blocks it.
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(IDCANCEL);
      if (!cancel || IsWindowEnabled(cancel))
        SendMessage(this, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_SYSCOMMAND:
      // The low four bits of the command are reserved for the system and masked off: 0xF063 still
      // counts as SC_CLOSE, 0xF060.
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        if (!ignoreSysClose_) SendMessage(this, WM_CLOSE, 0, 0);
        return 0;
      }
      break;
    case WM_LBUTTONDOWN:
      OnLButtonDown(static_cast<UINT>(wParam), PointFromLParam(lParam));
      return 0;
    case WM_ACTIVATE:
      // The focused control is remembered when the dialog loses activation and gets the focus back
      // on return, unless the focus is already inside. A nonzero high word means the window is
      // minimized, and the focus is left alone.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND f = GetFocus();
        if (f && IsChild(this, f)) lastFocus_ = f;
      } else if (!HIWORD(wParam)) {
        HWND f = GetFocus();
        if (!f || (f != this && !IsChild(this, f))) {
          if (plat::IsWindow(lastFocus_) && IsChild(this, lastFocus_)) SetFocus(lastFocus_);
          else if (HWND first = NextTabStop(nullptr, false)) SetFocus(first);
          else SetFocus(this);
        }
      }
      return 0;
    case WM_NCDESTROY:
      lastFocus_ = nullptr;
      if (modal_ && !ended_) {
        // Destroyed from outside while running: the run ends as cancelled.
        ended_ = true;
        result_ = IDCANCEL;
        EndModalLoopFor(this, IDCANCEL);
      }
      break;
    default:
      break;
  }
  return DefWindowProc(msg, wParam, lParam);
}

// True means the key is used up and must not be dispatched. The focused control is asked first
// which keys it wants for itself.
bool Dialog::PreTranslateMessage(MSG* m) {
  if (m->message == WM_KEYDOWN) {
    // A new key press drops a pending character, so a leftover one cannot swallow later input.
    swallowChar_ = 0;
    HWND focus = GetFocus();
    if (focus && focus != this && !IsChild(this, focus)) return false;
    const LRESULT code = (focus && focus != this) ? SendMessage(focus, WM_GETDLGCODE, m->wParam, reinterpret_cast<LPARAM>(m)) : 0;
    if (code & DLGC_WANTALLKEYS) return false;
    switch (static_cast<int>(m->wParam)) {
      case VK_TAB: {
        if ((code & DLGC_WANTTAB) || IsKeyDown(VK_CONTROL)) return false;
        swallowChar_ = '\t';
        if (HWND next = NextTabStop(focus, IsKeyDown(VK_SHIFT))) GotoDlgCtrl(next);
        return true;
      }
      case VK_RETURN: {
        // A focused push button is pressed itself; from other controls Return goes to the default
        // button.
        const UINT id = (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) ? GetDlgCtrlID(focus) : defId_;
        swallowChar_ = '\r';
        PressButton(id);
        return true;
      }
      case VK_ESCAPE:
        swallowChar_ = 0x1B;
        PressButton(IDCANCEL);
        return true;
      default:
        return false;
    }
  }
  // The WM_CHAR that follows a handled Tab, Return or Escape is dropped here; otherwise it would
  // reach the control that has just received the focus.
  if (m->message == WM_CHAR && swallowChar_ && static_cast<int>(m->wParam) == swallowChar_) {
    swallowChar_ = 0;
    return true;
  }
  return false;
}

namespace test {
// An empty hook brings back the normal run.
void SetDialogHook(DialogHook hook) { g_dialogHook = std::move(hook); }
}  // namespace test

}  // namespace plat
