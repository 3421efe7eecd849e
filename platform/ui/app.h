#pragma once
// The application object and the user-interface thread's message pump.
#include <chrono>
#include <functional>

#include "platform/ui/wintypes.h"

namespace plat {

// Created once per process on the thread that becomes the user-interface
// thread; installs the pump of platform/core/pump.h.
class Application {
 public:
  Application(int& argc, char** argv);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application* Instance();
  // The main loop: runs until PostQuitMessage; returns its code.
  int Run();
  // The name of the window system in use ("offscreen", "xcb", ...).
  static const char* PlatformName();
};

bool IsUiThread();

// One turn of the pump: handles what is pending (posted messages, input,
// timers, paints); when nothing is pending waits at most maxWait for
// something to arrive, without spinning. Returns whether the left mouse
// button is held down now (press-and-hold loops run until it is released).
bool PumpOneMessage(std::chrono::milliseconds maxWait = std::chrono::milliseconds(10));
// Pumps until done() or the timeout; returns done().
bool PumpWaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
// Pumps for the given time.
void PumpWait(std::chrono::milliseconds duration);
// Handles everything pending now, without waiting.
void PumpPending();

// A nested loop that runs until EndModalLoop; returns its code.
int RunModalLoop();
// Ends the innermost modal loop with the code; false when none runs.
bool EndModalLoop(int code);
// A modal loop of its own (a dialog's): it ends when EndModalLoopFor names
// its key, once the loops started inside it have ended. key is not null.
int RunModalLoopFor(const void* key);
bool EndModalLoopFor(const void* key, int code);
bool IsModalLoopRunning(const void* key);
int ModalLoopDepth();

// Ends the main loop and the modal loops; PumpOnce then reports quitting.
void PostQuitMessage(int code);
bool IsQuitting();
// Closes the open message boxes, file choosers and menus as Escape would,
// so that their callers go on with the cancelling answer (the program is
// asked to end from outside while one is open).
void CloseForeignModals();
// Takes back a quit that no main loop consumed (a program ended without
// running its loop); true when one was pending.
bool ConsumeQuit();

// Called by the main and modal loops when no message is pending, with a
// count that starts at 0 after each message; return true to be called again.
using IdleHook = std::function<bool(long count)>;
void SetIdleHook(IdleHook hook);

// Called for every queued message (posted and input) before the windows'
// own pre-translation; true consumes it.
using PreTranslateHook = std::function<bool(MSG* msg)>;
void SetPreTranslateHook(PreTranslateHook hook);

// Runs fn on the user-interface thread in queue order (from any thread).
bool PostTask(std::function<void()> fn);

// Runs fn at the first turn of the pump outside every handler of ours: no
// message, timer, task or paint handler is running then, nor a nested loop
// one of them runs, so no call into any window or any part of one is on
// the stack. The place to delete an object a running call may still be in
// (plat::RetiredObjects). User-interface thread only; the tasks not run
// when the application ends are dropped.
void RunOutsideHandlers(std::function<void()> fn);

// A timer of the thread rather than of a window: fn(id) every elapse ms
// until killed. Returns the id (never 0).
UINT_PTR SetThreadTimer(UINT elapseMs, std::function<void(UINT_PTR id)> fn);
bool KillThreadTimer(UINT_PTR id);

}  // namespace plat
