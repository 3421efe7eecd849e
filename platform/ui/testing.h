#pragma once
// Entry points for tests: input through the layer's own routing, timers on
// a test clock, snapshots of windows. Input is queued like real input and
// handled by the pump; the plain calls handle it at once, the Post* calls
// only queue it (for press-and-hold loops that pump themselves).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/gdi.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"

namespace plat {
class Dialog;
}

namespace plat::test {

enum class Button { Left, Right, Middle };

// Client coordinates of hwnd; extra = MK_SHIFT / MK_CONTROL held.
void PostMouseDown(HWND hwnd, int x, int y, Button b = Button::Left, WPARAM extra = 0);
void PostMouseUp(HWND hwnd, int x, int y, Button b = Button::Left, WPARAM extra = 0);
void PostMouseMove(HWND hwnd, int x, int y, WPARAM extra = 0);
void PostDoubleClick(HWND hwnd, int x, int y);
void PostWheel(HWND hwnd, int x, int y, int delta);
// Key input goes to hwnd, or to the focus window when hwnd is null.
void PostKeyDown(int vk, HWND hwnd = nullptr);
void PostKeyUp(int vk, HWND hwnd = nullptr);
void PostChar(unsigned ch, HWND hwnd = nullptr);
// Characters as a key or the input method types them (UTF-8).
void PostText(const std::string& utf8, HWND hwnd = nullptr);
// Runs fn on the user-interface thread in queue order (e.g. between input).
void PostCall(std::function<void()> fn);

// Queue and handle at once.
void MouseDown(HWND hwnd, int x, int y, Button b = Button::Left, WPARAM extra = 0);
void MouseUp(HWND hwnd, int x, int y, Button b = Button::Left, WPARAM extra = 0);
void MouseMove(HWND hwnd, int x, int y, WPARAM extra = 0);
void Click(HWND hwnd, int x, int y, Button b = Button::Left);
void DoubleClick(HWND hwnd, int x, int y);
void Wheel(HWND hwnd, int x, int y, int delta);
void KeyDown(int vk, HWND hwnd = nullptr);
void KeyUp(int vk, HWND hwnd = nullptr);
// Down, the character it types (if any), up.
void PressKey(int vk, HWND hwnd = nullptr);
// Handles everything queued so far (pumps until a marker queued now is
// reached); false when that took longer than the timeout.
bool Flush(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

// Timers on the test clock: while on, window and thread timers do not run
// on real time but when AdvanceTimers moves the test clock past them.
void SetManualTimers(bool on);
bool ManualTimers();
// Moves the test clock on by ms, firing due timers in time order (queued
// messages are handled between them); returns how many fired.
int AdvanceTimers(unsigned ms);
// Fires the window's timer now when it is set; false when it is not.
bool FireTimer(HWND hwnd, UINT_PTR id);
bool IsTimerSet(HWND hwnd, UINT_PTR id);
// Interval of a set timer, 0 when none.
unsigned TimerInterval(HWND hwnd, UINT_PTR id);

// Overrides the work area the layer reports (empty restores the screen's).
void SetWorkArea(const RECT& rc);

// Frameless top-levels created from now on paint see-through pixels
// outside their shapes (1), leave cutting to the desktop (0), or do what the
// platform needs (-1: on Wayland they paint them).
void SetPaintedShapes(int on);
// The pixels the window's surface hands to the desktop, row by row as
// 0xAARRGGBB (the window's width a row).
std::vector<std::uint32_t> GrabSurface(HWND hwnd);
// The bytes the window's own picture holds now: none until it first draws
// where it can be seen, none once it is destroyed.
std::size_t SurfaceBytes(HWND hwnd);

// What the toolkit last copied of the window's picture to its own store (its
// last paint event's region); empty once taken.
Region TakeToolkitRepaint(HWND hwnd);

// A plain toolkit window, frameless like the layer's top-levels, that fills
// what it is asked to paint with one colour: what the window benchmarks
// measure the layer's windows against. Shown at once.
class PlainWindow {
 public:
  PlainWindow(int x, int y, int width, int height);
  ~PlainWindow();
  PlainWindow(const PlainWindow&) = delete;
  PlainWindow& operator=(const PlainWindow&) = delete;
  // The new size applied; the repaint follows on the next pump turn.
  void Resize(int width, int height);
  // The new size asked of the X11 window manager, which resizes the window
  // as it does under a user's drag of a border; the toolkit learns it from
  // the display. False without a window manager's display (offscreen).
  bool ResizeByWindowManager(int width, int height);
  // The size the toolkit holds for the window now.
  SIZE Size() const;
  // Whether the display shows it (as IsExposed for the layer's windows).
  bool IsExposed() const;

 private:
  struct Impl;
  Impl* m_impl;
};

// The window the desktop keeps `hwnd` above (a dialog's transient parent;
// null for a plain top-level, which the desktop stacks on its own).
HWND KeptAbove(HWND hwnd);

// The window as it is now (pending paints handled first), child windows
// included; and saved as PNG.
Bitmap Grab(HWND hwnd);
bool Snapshot(HWND hwnd, const std::string& pngPath);
// On a real display: whether the window is mapped and exposed, and the
// pixels the display shows for it.
bool IsExposed(HWND hwnd);
Bitmap GrabFromScreen(HWND hwnd);

// ------------------------------------------------- answering for the person
// Message boxes, popup menus and modal dialogs wait for a person. A test
// answers them through these hooks; without a hook, on a display-less run
// (offscreen), the layer answers as if the thing were closed at once
// (CloseAnswer, no menu command, IDCANCEL) and tells the unanswered
// handler, so that no test ever waits on one.
using MessageBoxHook =
    std::function<int(const std::string& text, const std::string& caption, UINT type)>;
// The answer must be a button of the box; any other makes MessageBox fail (0).
void SetMessageBoxHook(MessageBoxHook hook);
// The box as the desktop shows it: its body under a plain title bar whose
// buttons take their usual room and whose title is elided to what is left.
Bitmap RenderMessageBox(const std::string& text, const std::string& caption, UINT type);
// Whether the box is wide enough for its whole title beside those buttons.
bool MessageBoxTitleFits(const std::string& text, const std::string& caption, UINT type);

struct MenuTrack {
  Menu menu;
  UINT flags = 0;
  POINT pt;     // the point given
  RECT rect;    // where the menu shows, on the screen
  HWND owner = nullptr;
};
// Returns the command picked, 0 for none. A command that a person could
// not pick (greyed, a separator, missing) counts as none.
using MenuHook = std::function<UINT_PTR(const MenuTrack& track)>;
void SetMenuHook(MenuHook hook);
// The command of the first item with exactly this text (sub-menus too), 0
// when none.
UINT_PTR FindMenuCommand(const Menu& menu, const std::string& text);
// The menu as the desktop draws it.
Bitmap RenderMenu(const Menu& menu);

// Called when a modal dialog has been shown, before its loop runs: the hook
// may end it at once or queue input (Post*) that the loop then handles.
using DialogHook = std::function<void(Dialog& dialog)>;
void SetDialogHook(DialogHook hook);

// Told about every box, menu, dialog or desktop request that nobody
// answered (typically: fail the test).
void SetUnansweredHandler(std::function<void(const std::string& what)> handler);

// Addresses opened, files shown and programs started: a hook sees each
// request and may carry it out itself (Done, Failed) or let it go on.
struct ShellRequest {
  enum Kind { OpenUrl, OpenFile, StartProgram } kind;
  std::string target;
  std::vector<std::string> args;
  std::string workDir;
};
enum class ShellAnswer { PassOn, Done, Failed };
using ShellHook = std::function<ShellAnswer(const ShellRequest& request)>;
void SetShellHook(ShellHook hook);

// Drops files (file: URLs; others are offered too and must be refused) on
// the window at a client point, the way the desktop's drag and drop does.
void DropUrls(HWND hwnd, int x, int y, const std::vector<std::string>& urls);

// The window that stands in for a tray icon where there is no tray.
HWND TrayStandInWindow(HWND owner, UINT id);

// ---------------------------------------------------------------- text fit
// A text that does not stand free: its box, the clip or the picture's edge
// cuts its ink (a label too long or too tall for its place, a glyph's top
// cut by its row), or it lies over or touches something else drawn (another
// text, a face, a frame line, a control), or a control stands on a line.
// `window` is the window whose handler drew it (its top-level window's title
// in `title`); the box is in the coordinates of the picture it was drawn on
// (a control's: its parent's client area); `inkWidth` and `inkHeight` are
// what the text needs; `meets` says what it meets, empty when it is cut.
struct ClippedText {
  HWND window = nullptr;
  std::string title;
  std::string text;
  RECT box{};
  int inkWidth = 0;
  int inkHeight = 0;
  std::string meets;
};
// Told about every such text while set (null stops it). Texts cut on
// purpose (an ellipsis asked for, no clipping asked for) are not told.
void SetClippedTextHook(std::function<void(const ClippedText&)> hook);
// The file the screen's texts are written to (as TAVREL_SCREEN_TEXT names
// it; empty stops it), and writing it at once.
void SetScreenTextFile(const std::string& path);
void WriteScreenTextNow();

// Sounds: the silent sink on or off, and what has been started.
void SetNullSoundSink(bool on);
struct PlayedSound {
  int id;
  UINT flags;
};
std::vector<PlayedSound> PlayedSounds();
void ClearPlayedSounds();
// The file name the sound and video module is loaded by from now on (empty:
// the build's own), as if nothing had loaded it yet: a name that does not
// load shows what plays without it. The effect sounds keep the answer they
// had (use it before the first sound).
void SetMediaModuleName(const std::string& name);

}  // namespace plat::test
