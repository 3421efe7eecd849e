#include "platform/core/pump.h"

#include "platform/core/clock.h"
#include "platform/core/sync_internal.h"

#include <mutex>
#include <thread>

namespace plat {
namespace {
std::mutex g_lock;
PumpHook g_hook;
std::thread::id g_pumpThread;
}  // namespace

void SetPumpHook(PumpHook hook) {
  std::lock_guard<std::mutex> g(g_lock);
  g_hook = std::move(hook);
  g_pumpThread = g_hook ? std::this_thread::get_id() : std::thread::id();
}

bool IsPumpThread() {
  std::lock_guard<std::mutex> g(g_lock);
  return g_hook && g_pumpThread == std::this_thread::get_id();
}

bool PumpOnce(std::chrono::milliseconds maxWait) {
  PumpHook hook;
  {
    std::lock_guard<std::mutex> g(g_lock);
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
