#pragma once
// Windows and messages: the contract between the user-interface thread and
// everything that talks to it. A message is (id, wParam, lParam); posting is
// thread-safe and queued in order on the user-interface thread. The types
// are the system half's (platform/core/message.h), so that layers without
// windows can name them.
#include "platform/core/message.h"

namespace plat {

// From any thread. False when the window is gone or the queue is closed.
bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// On the user-interface thread the handler runs at once; from a worker
// thread the call blocks until the user-interface thread has handled it.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace plat
