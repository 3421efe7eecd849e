#pragma once
// One turn of the user-interface thread's message pump, reachable from code
// that has no window (thread joins, pumped waits). The window half of the
// platform layer installs the real pump at start; until then a turn only
// sleeps briefly, so a wait never spins the processor. Waits that pump:
// WaitPumping (sync.h) and Thread::JoinPumping (thread.h).
#include <chrono>
#include <functional>

namespace plat {

// fn(maxWait): handle what is pending; when nothing is, wait at most maxWait
// for something to arrive. Returns false once the application is quitting.
using PumpHook = std::function<bool(std::chrono::milliseconds maxWait)>;
// Ends a turn that waits for something to arrive; called from any thread.
using PumpWake = std::function<void()>;

// With a wake-up, a pumped wait blocks in one turn for its whole remaining
// time and the object it waits on ends that turn when it is signalled;
// without one it turns in short slices.
void SetPumpHook(PumpHook hook, PumpWake wake = nullptr);
// True on the thread that installed the pump hook (the user-interface thread).
bool IsPumpThread();
// One turn of the pump; on a thread without the pump it just sleeps maxWait
// (on the process clock, clock.h).
bool PumpOnce(std::chrono::milliseconds maxWait = std::chrono::milliseconds(10));

}  // namespace plat
