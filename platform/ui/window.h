#pragma once
// Windows: a window object with a handle (HWND is the object's address) and
// a virtual message handler. Messages are (id, wParam, lParam) and reach the
// handler on the user-interface thread.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/gdi.h"
#include "platform/ui/message.h"
#include "platform/ui/winmsg.h"

namespace plat {

struct CreateStruct {
  DWORD style = 0;
  DWORD exStyle = 0;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  HWND parent = nullptr;
  UINT id = 0;
  std::string title;
};

// WM_WINDOWPOSCHANGING carries a pointer to this record in lParam; a
// handler may change it (or set SWP_NOMOVE / SWP_NOSIZE) before it applies.
struct WindowPos {
  HWND hwnd = nullptr;
  HWND insertAfter = nullptr;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
};

struct WindowPlacement {
  int showCmd = SW_SHOWNORMAL;
  RECT rcNormalPosition;
};

class Window {
 public:
  Window();
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Kinds: WS_CHILD (inside parent), WS_POPUP (borderless top-level,
  // owned by parent when given), WS_CAPTION / WS_OVERLAPPEDWINDOW (a normal
  // frame). The rectangle is in screen coordinates for top-level windows and
  // in the parent's client coordinates for children. WM_CREATE returning -1
  // aborts the creation.
  bool CreateEx(DWORD exStyle, const std::string& title, DWORD style, int x, int y, int cx,
                int cy, HWND parent, UINT id = 0);
  bool Create(const CreateStruct& cs);
  // Called by CreateEx before the window exists: a window class may change
  // its style, place and size there; false cancels the creation.
  virtual bool PreCreateWindow(CreateStruct& /*cs*/) { return true; }
  // Sends WM_DESTROY and WM_NCDESTROY (children first); the object lives on.
  bool DestroyWindow();

  HWND GetSafeHwnd() const;
  bool IsWindow() const { return GetSafeHwnd() != nullptr; }

  // The handler. The default passes everything to DefWindowProc.
  virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
  // DefWindowProc's WM_NCLBUTTONDOWN: HTCAPTION moves the top-level window
  // with the mouse until the left button is released, a border code
  // (HTLEFT .. HTBOTTOMRIGHT) resizes it from that border, keeping to the
  // minimum and maximum tracking sizes that WM_GETMINMAXINFO returns; every
  // step goes through SetWindowPos (WM_WINDOWPOSCHANGING, WM_SIZE).
  //
  // Called for queued messages (posted and input) of this window and of its
  // children before they are dispatched; true consumes the message.
  virtual bool PreTranslateMessage(MSG* msg);
  // After WM_NCDESTROY.
  virtual void PostNcDestroy() {}

  // The layer deletes the object after the window is destroyed, once no
  // handler of it is running any more (never in the middle of a handler).
  void SetAutoDelete(bool on);

  std::shared_ptr<detail::WindowState> state() const { return st_; }

 private:
  std::shared_ptr<detail::WindowState> st_;
};

// ---------------------------------------------------------------- queries
bool DestroyWindow(HWND hwnd);
bool IsWindow(HWND hwnd);
HWND GetParent(HWND hwnd);  // the parent of a child, else the owner
HWND GetOwner(HWND hwnd);
HWND GetTopLevel(HWND hwnd);
UINT GetDlgCtrlID(HWND hwnd);
DWORD GetWindowStyle(HWND hwnd);
DWORD GetWindowExStyle(HWND hwnd);
// Replace the style bits a window keeps (WS_VISIBLE, WS_DISABLED and
// WS_MINIMIZE are not changed this way). WS_EX_APPWINDOW on an owned
// top-level window gives it a taskbar button of its own: the desktop sees it
// as a window without owner while the bit is set.
void SetWindowStyle(HWND hwnd, DWORD style);
void SetWindowExStyle(HWND hwnd, DWORD exStyle);
bool IsChild(HWND parent, HWND hwnd);
bool IsWindowVisible(HWND hwnd);
bool IsIconic(HWND hwnd);
bool IsWindowEnabled(HWND hwnd);
bool EnableWindow(HWND hwnd, bool enable);
bool SetWindowText(HWND hwnd, const std::string& text);
std::string GetWindowText(HWND hwnd);
// WM_SETICON: the picture the desktop shows for a top-level window (its
// title bar, task list and switcher); null when none was set.
bool SetWindowIcon(HWND hwnd, const Icon& icon);
Icon GetWindowIcon(HWND hwnd);

// ------------------------------------------------------ showing and placing
bool ShowWindow(HWND hwnd, int cmd);
bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
bool MoveWindow(HWND hwnd, int x, int y, int cx, int cy, bool repaint = true);
bool GetClientRect(HWND hwnd, RECT* rc);
bool GetWindowRect(HWND hwnd, RECT* rc);  // screen coordinates
bool ClientToScreen(HWND hwnd, POINT* pt);
bool ScreenToClient(HWND hwnd, POINT* pt);
bool GetWindowPlacement(HWND hwnd, WindowPlacement* wp);
bool SetWindowPlacement(HWND hwnd, const WindowPlacement& wp);
bool BringWindowToTop(HWND hwnd);
bool SetForegroundWindow(HWND hwnd);
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
HWND GetForegroundWindow();
// The work area of the primary screen (without task bars), and its size.
RECT GetWorkArea();
SIZE GetScreenSize();
// The border (HTTOP ... HTBOTTOMRIGHT) a drag of the user's is sizing the
// top-level window from, 0 when none is: what WM_SIZING's edge tells.
LRESULT SizingEdge(HWND hwnd);

// A shape for the window (coordinates relative to the window's top-left);
// null restores the rectangle. The window keeps its own copy.
int SetWindowRgn(HWND hwnd, const Region* rgn, bool redraw);
// Copies the window's shape; RGN_ERROR when it has none.
int GetWindowRgn(HWND hwnd, Region* out);

// ----------------------------------------------------------------- painting
bool InvalidateRect(HWND hwnd, const RECT* rc, bool erase);
bool InvalidateRgn(HWND hwnd, const Region* rgn, bool erase);
bool ValidateRect(HWND hwnd, const RECT* rc);
bool GetUpdateRect(HWND hwnd, RECT* rc);
// Sends WM_PAINT now when part of the window is invalid.
bool UpdateWindow(HWND hwnd);
// Colour of DefWindowProc's WM_ERASEBKGND.
void SetWindowBackground(HWND hwnd, COLORREF c);
// Whether a change of the window's size invalidates its whole client area
// (the default) or only what the resize uncovered, the pixels it keeps
// staying valid; a window that turns it off invalidates on WM_SIZE what
// its new layout changes.
void SetRepaintWholeOnResize(HWND hwnd, bool whole);

// ------------------------------------------------------------ mouse and keys
HWND SetCapture(HWND hwnd);
bool ReleaseCapture();
HWND GetCapture();
HWND SetFocus(HWND hwnd);
HWND GetFocus();
// Key state as of the last input message handled: high bit set when down.
std::int16_t GetKeyState(int vk);
std::int16_t GetAsyncKeyState(int vk);
bool IsKeyDown(int vk);
// A press the program makes itself (a button pressed from the keyboard):
// the left button counts as held down (GetKeyState, IsKeyDown, the
// press-and-hold loops) for `ms` of the process clock from now.
void HoldLeftButtonFor(std::uint32_t ms);
bool GetCursorPos(POINT* pt);
bool SetCursorPos(int x, int y);
HWND WindowFromPoint(POINT screenPt);

// The cursor shown now over the window that has the pointer; returns the
// previous one. DefWindowProc's WM_SETCURSOR sets the window's own cursor.
Cursor SetCursor(const Cursor& c);
Cursor GetCursor();
void SetWindowCursor(HWND hwnd, const Cursor& c);
// The input method editor of a window: off, the keys reach the window as
// plain key messages.
void SetInputMethodEnabled(HWND hwnd, bool on);
bool IsInputMethodEnabled(HWND hwnd);
// The hourglass over every window of the program, nestable.
void BeginWaitCursor();
void EndWaitCursor();
bool IsWaitCursorShown();

// ------------------------------------------------------------------- timers
using TimerProc = void (*)(HWND, UINT, UINT_PTR, DWORD);
// Per window; a repeated set of the same id restarts the timer. Delivered
// as WM_TIMER (wParam = id) or to proc when one is given. Returns id.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TimerProc proc = nullptr);
bool KillTimer(HWND hwnd, UINT_PTR id);

}  // namespace plat
