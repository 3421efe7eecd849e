#pragma once
// Shared by the clock, the synchronisation objects and the pump: one lock
// for the state of every object, one condition variable that every change
// (an object signalled, the clock advanced) wakes.
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace plat::detail {

std::mutex& SyncLock();
std::condition_variable& SyncCv();

// Blocks the caller (lock held) until notified or until the deadline
// (clock ms, kNoDeadline for none) may have passed. Handles the manual
// clock and its auto-advance. Returns false when the deadline has passed.
inline constexpr uint64_t kNoDeadline = UINT64_MAX;
bool BlockUntil(std::unique_lock<std::mutex>& lock, uint64_t deadline);

// A turn of idle time of `ms` spent outside BlockUntil (a pump turn): with
// an auto-advancing manual clock the clock moves as a blocked wait of that
// length would move it.
void IdleTurn(uint64_t ms);

// A pumped wait on the pump thread names the object it waits on for its
// scope (nested waits restore the outer one's).
class PumpWatch {
 public:
  explicit PumpWatch(const void* object);
  ~PumpWatch();
  PumpWatch(const PumpWatch&) = delete;
  PumpWatch& operator=(const PumpWatch&) = delete;

 private:
  const void* previous_;
};
// True when the installed pump can be woken from its turn.
bool PumpWakes();
// Called after `object` was signalled: ends the pump's turn when a pumped
// wait waits on it.
void WakePumpFor(const void* object);

}  // namespace plat::detail
