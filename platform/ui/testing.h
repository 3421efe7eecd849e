#pragma once
// Entry points for tests: input through the layer's own routing, timers on
// a test clock, snapshots of windows. Input is queued like real input and
// handled by the pump; the plain calls handle it at once, the Post* calls
// only queue it (for press-and-hold loops that pump themselves).
#include <chrono>
#include <functional>
#include <string>

#include "platform/ui/gdi.h"
#include "platform/ui/window.h"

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

// The window as it is now (pending paints handled first), child windows
// included; and saved as PNG.
Bitmap Grab(HWND hwnd);
bool Snapshot(HWND hwnd, const std::string& pngPath);
// On a real display: whether the window is mapped and exposed, and the
// pixels the display shows for it.
bool IsExposed(HWND hwnd);
Bitmap GrabFromScreen(HWND hwnd);

}  // namespace plat::test
