#pragma once
// The types of window messages, and posting them from code that has no
// window (the link's threads). A message is (id, wParam, lParam). The
// window half of the platform layer installs its PostMessage and
// SendMessage here while its application lives (as it installs the pump,
// pump.h); until then a post fails and a send returns 0.
#include <cstdint>

namespace plat {

class Window;
using HWND = Window*;
using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

constexpr UINT WM_APP = 0x8000;

using PostHook = bool (*)(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
using SendHook = LRESULT (*)(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Null hooks remove them.
void SetMessageHooks(PostHook post, SendHook send);
// From any thread, through the installed hooks: false (0) without them.
bool PostToWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendToWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace plat
