/*
 * Keeps the process's one pump hook, its wake-up and the thread that installed them. PumpOnce runs
 * the hook on that thread and sleeps on others. A pumped wait names its object in g_watched, so
 * that WakePumpFor can end the turn when that object is signalled.
 */
#include "platform/core/pump.h"

#include "platform/core/clock.h"
#include "platform/core/sync_internal.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace plat {
namespace {
std::mutex g_pumpLock;
PumpHook g_hook;
PumpWake g_wake;
std::thread::id g_pumpThread;
// The object a pumped wait on the pump thread waits on now.
std::atomic<const void*> g_watched{nullptr};
}  // namespace

void SetPumpHook(PumpHook hook, PumpWake wake) {
  std::lock_guard<std::mutex> g(g_pumpLock);
  g_hook = std::move(hook);
  g_wake = g_hook ? std::move(wake) : nullptr;
  g_pumpThread = g_hook ? std::this_thread::get_id() : std::thread::id();
}

namespace detail {

PumpWatch::PumpWatch(const void* object) : previous_(g_watched.exchange(object)) {}
PumpWatch::~PumpWatch() { g_watched.store(previous_); }

bool PumpWakes() {
  std::lock_guard<std::mutex> g(g_pumpLock);
  return static_cast<bool>(g_wake);
}

void WakePumpFor(const void* object) {
  if (object == nullptr || g_watched.load() != object) return;
  std::lock_guard<std::mutex> g(g_pumpLock);
  // Runs with g_pumpLock held, so the wake-up must not call functions that take it, such as
  // IsPumpThread.
  if (g_wake) g_wake();
}

}  // namespace detail

bool IsPumpThread() {
  std::lock_guard<std::mutex> g(g_pumpLock);
  return g_hook && g_pumpThread == std::this_thread::get_id();
}

bool PumpOnce(std::chrono::milliseconds maxWait) {
  // Copied so that the hook runs without the lock: a handler inside it may start another pumped
  // wait, which locks again.
  PumpHook hook;
  {
    std::lock_guard<std::mutex> g(g_pumpLock);
    if (g_hook && g_pumpThread == std::this_thread::get_id()) hook = g_hook;
  }
  if (hook) {
    bool running = hook(maxWait);
    detail::IdleTurn(static_cast<uint64_t>(maxWait.count()));
    return running;
  }
  Sleep(static_cast<uint32_t>(maxWait.count()));
  return true;
}

}  // namespace plat
