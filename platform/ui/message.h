#pragma once
// Windows and messages: the contract between the user-interface thread and
// everything that talks to it. A message is (id, wParam, lParam); posting is
// thread-safe and queued in order on the user-interface thread.
#include <cstdint>

namespace plat {

class Window;
using HWND = Window*;
using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

constexpr UINT WM_APP = 0x8000;

// From any thread. False when the window is gone or the queue is closed.
bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// On the user-interface thread the handler runs at once; from a worker
// thread the call blocks until the user-interface thread has handled it.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace plat
