/*
 * Implements events, mutexes and semaphores whose state is guarded by one process-wide lock, and
 * the waits on them. A wait tests and takes an object in one step under that lock, and otherwise
 * blocks on the shared condition variable until some object changes. Set and Release change the
 * state under the lock, let it go and then call Changed, which wakes the blocked waits and a pump
 * turn that watches the object. Named objects are found through a registry that holds weak
 * references, so it does not keep them alive.
 */
#include "platform/core/sync.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/pump.h"
#include "platform/core/sync_internal.h"

namespace plat {

struct SyncAccess {
  static bool IsSignaled(const SyncObject& o) { return o.IsSignaledLocked(); }
  static void Acquire(SyncObject& o) { o.AcquireLocked(); }
};

namespace {

// Named objects of the process, under SyncLock. Entries are removed by the
// destructor of their object.
struct Entry {
  // Identifies the object in Unregister. The weak pointer cannot do that, as it has already
  // expired when the destructor runs.
  SyncObject* raw;
  std::weak_ptr<SyncObject> weak;
};
std::map<std::string, Entry, std::less<>>& Registry() {
  static std::map<std::string, Entry, std::less<>> r;
  return r;
}

// Needs SyncLock held, which the three destructors see to.
void Unregister(SyncObject* self) {
  if (self->Name().empty()) return;
  auto& reg = Registry();
  auto it = reg.find(self->Name());
  // The entry may already name a newer object of the same name.
  if (it != reg.end() && it->second.raw == self) reg.erase(it);
}

template <class T, class Make>
std::shared_ptr<T> CreateNamed(std::string_view name, bool* alreadyExists, Make make) {
  if (alreadyExists) *alreadyExists = false;
  if (name.empty()) return make(std::string());
  // Declared outside the locked block: if this becomes the last reference, dropping it runs a
  // destructor that takes SyncLock, which would deadlock inside the block.
  std::shared_ptr<SyncObject> existing;
  {
    std::lock_guard<std::mutex> g(detail::SyncLock());
    auto it = Registry().find(name);
    // Gives null for an object whose last reference is gone but whose destructor still waits for
    // the lock. The new object then replaces the entry, and the old one's Unregister leaves it
    // alone because `raw` differs.
    if (it != Registry().end()) existing = it->second.weak.lock();
    if (!existing) {
      // Made under the lock so two creators cannot both succeed; the
      // constructors do not take the lock.
      auto obj = make(std::string(name));
      Registry()[std::string(name)] = Entry{obj.get(), obj};
      return obj;
    }
  }
  // Also reported when the object is of another kind and the cast below returns nullptr.
  if (alreadyExists) *alreadyExists = true;
  return std::dynamic_pointer_cast<T>(existing);
}

template <class T>
std::shared_ptr<T> OpenNamed(std::string_view name) {
  if (name.empty()) return nullptr;
  std::shared_ptr<SyncObject> p;  // released after the lock
  {
    std::lock_guard<std::mutex> g(detail::SyncLock());
    auto it = Registry().find(name);
    if (it != Registry().end()) p = it->second.weak.lock();
  }
  return std::dynamic_pointer_cast<T>(p);
}

uint64_t DeadlineFor(uint32_t timeoutMs) {
  if (timeoutMs == kInfinite) return detail::kNoDeadline;
  return CurrentClock().NowMs() + timeoutMs;
}

// Lock held: index of the first signalled object (taking it), or -1.
int TryTake(std::initializer_list<SyncObject*> objects) {
  int i = 0;
  for (SyncObject* o : objects) {
    if (o && SyncAccess::IsSignaled(*o)) {
      SyncAccess::Acquire(*o);
      return i;
    }
    ++i;
  }
  return -1;
}

// Call it after SyncLock is released: it ends in the pump's own lock and the installed wake-up.
// The pointer is compared there, not followed. notify_all is needed because waits on different
// objects share one condition variable.
void Changed(const SyncObject* object) {
  detail::SyncCv().notify_all();
  detail::WakePumpFor(object);
}

}  // namespace

SyncObject::~SyncObject() = default;

// ---- Event ----

Event::Event(bool manualReset, bool initialState, std::string name)
    : SyncObject(std::move(name)), manual_(manualReset), set_(initialState) {}

Event::~Event() {
  std::lock_guard<std::mutex> g(detail::SyncLock());
  Unregister(this);
}

void Event::Set() {
  {
    std::lock_guard<std::mutex> g(detail::SyncLock());
    set_ = true;
  }
  Changed(this);
}

void Event::Reset() {
  std::lock_guard<std::mutex> g(detail::SyncLock());
  set_ = false;
}

bool Event::IsSet() const {
  std::lock_guard<std::mutex> g(detail::SyncLock());
  return set_;
}

void Event::AcquireLocked() {
  // An auto-reset event lets one wait through per Set; a manual one stays set until Reset.
  if (!manual_) set_ = false;
}

// ---- Mutex ----

Mutex::Mutex(bool initialOwner, std::string name) : SyncObject(std::move(name)) {
  if (initialOwner) {
    owner_ = std::this_thread::get_id();
    count_ = 1;
  }
}

Mutex::~Mutex() {
  std::lock_guard<std::mutex> g(detail::SyncLock());
  Unregister(this);
}

bool Mutex::IsSignaledLocked() const {
  // The owner finds its own mutex signalled, so a nested wait succeeds and raises count_ instead
  // of deadlocking.
  return count_ == 0 || owner_ == std::this_thread::get_id();
}

void Mutex::AcquireLocked() {
  owner_ = std::this_thread::get_id();
  ++count_;
}

bool Mutex::Release() {
  {
    std::lock_guard<std::mutex> g(detail::SyncLock());
    if (count_ == 0 || owner_ != std::this_thread::get_id()) return false;
    // A mutex taken twice goes from 2 to 1 here and stays owned; the release that reaches 0 clears
    // the owner and wakes waiters.
    if (--count_ > 0) return true;
    owner_ = std::thread::id();
  }
  Changed(this);
  return true;
}

bool Mutex::IsOwned() const {
  std::lock_guard<std::mutex> g(detail::SyncLock());
  return count_ > 0 && owner_ == std::this_thread::get_id();
}

// ---- Semaphore ----

Semaphore::Semaphore(int32_t initialCount, int32_t maximumCount, std::string name)
    : SyncObject(std::move(name)),
      count_(std::clamp(initialCount, 0, std::max(maximumCount, 0))),
      max_(maximumCount) {}

Semaphore::~Semaphore() {
  std::lock_guard<std::mutex> g(detail::SyncLock());
  Unregister(this);
}

bool Semaphore::Release(int32_t releaseCount, int32_t* previousCount) {
  {
    std::lock_guard<std::mutex> g(detail::SyncLock());
    // Subtracting from the maximum avoids the overflow that count_ + releaseCount could cause.
    // With max_ 5, count_ 3 and releaseCount 3, 3 > 2 refuses the release and changes nothing.
    if (releaseCount < 1 || count_ > max_ - releaseCount) return false;
    if (previousCount) *previousCount = count_;
    count_ += releaseCount;
  }
  Changed(this);
  return true;
}

int32_t Semaphore::Count() const {
  std::lock_guard<std::mutex> g(detail::SyncLock());
  return count_;
}

// ---- Creation ----

std::shared_ptr<Event> CreateEvent(bool manualReset, bool initialState, std::string_view name,
                                   bool* alreadyExists) {
  return CreateNamed<Event>(name, alreadyExists, [&](std::string n) {
    return std::make_shared<Event>(manualReset, initialState, std::move(n));
  });
}

std::shared_ptr<Mutex> CreateMutex(bool initialOwner, std::string_view name, bool* alreadyExists) {
  return CreateNamed<Mutex>(name, alreadyExists, [&](std::string n) {
    return std::make_shared<Mutex>(initialOwner, std::move(n));
  });
}

std::shared_ptr<Semaphore> CreateSemaphore(int32_t initialCount, int32_t maximumCount,
                                           std::string_view name, bool* alreadyExists) {
  // Checked before the name is looked up, so bad counts give nullptr even when the semaphore
  // exists.
  if (maximumCount < 1 || initialCount < 0 || initialCount > maximumCount) return nullptr;
  return CreateNamed<Semaphore>(name, alreadyExists, [&](std::string n) {
    return std::make_shared<Semaphore>(initialCount, maximumCount, std::move(n));
  });
}

std::shared_ptr<Event> OpenEvent(std::string_view name) { return OpenNamed<Event>(name); }
std::shared_ptr<Mutex> OpenMutex(std::string_view name) { return OpenNamed<Mutex>(name); }
std::shared_ptr<Semaphore> OpenSemaphore(std::string_view name) {
  return OpenNamed<Semaphore>(name);
}

// ---- Waits ----

int WaitForAny(std::initializer_list<SyncObject*> objects, uint32_t timeoutMs) {
  uint64_t deadline = DeadlineFor(timeoutMs);
  std::unique_lock<std::mutex> lock(detail::SyncLock());
  for (;;) {
    // Tested again after every wake-up, since the change may concern another object or another
    // thread may have taken this one first.
    int i = TryTake(objects);
    if (i >= 0) return i;
    if (timeoutMs == 0) return -1;
    if (!detail::BlockUntil(lock, deadline)) {
      // One last look: the object may have come with the deadline.
      return TryTake(objects);
    }
  }
}

WaitResult WaitForSingleObject(SyncObject& object, uint32_t timeoutMs) {
  return WaitForAny({&object}, timeoutMs) == 0 ? WaitResult::Signaled : WaitResult::Timeout;
}

WaitResult WaitPumping(SyncObject& object, uint32_t timeoutMs) {
  if (!IsPumpThread()) return WaitForSingleObject(object, timeoutMs);
  constexpr uint64_t kSlice = 10;
  // A pump that the object can wake blocks for the whole remaining time (in
  // turns of at most a second without a deadline); on a manual clock the
  // turns stay short, as the clock moves by turns.
  const detail::PumpWatch watch(&object);
  const uint64_t longest = detail::PumpWakes() && !CurrentClock().IsManual() ? 1000 : kSlice;
  uint64_t deadline = DeadlineFor(timeoutMs);
  for (;;) {
    if (WaitForSingleObject(object, 0) == WaitResult::Signaled) return WaitResult::Signaled;
    uint64_t now = CurrentClock().NowMs();
    if (deadline != detail::kNoDeadline && now >= deadline) return WaitResult::Timeout;
    // With 25 ms left, short turns give 10 and a pump that can be woken gets 25; without a
    // deadline the turn is 10 or 1000. The check above makes deadline - now at least 1, so it
    // cannot wrap.
    uint64_t slice = deadline == detail::kNoDeadline ? longest : (longest == kSlice ? std::min(kSlice, deadline - now) : deadline - now);
    // A pump that no longer runs (the application quits) must not make
    // this loop spin: wait on the object for the slice instead.
    if (!PumpOnce(std::chrono::milliseconds(slice))) {
      if (WaitForSingleObject(object, static_cast<uint32_t>(slice)) == WaitResult::Signaled)
        return WaitResult::Signaled;
    }
  }
}

MutexLock::MutexLock(Mutex& mutex, uint32_t timeoutMs)
    : mutex_(mutex), locked_(WaitForSingleObject(mutex, timeoutMs) == WaitResult::Signaled) {}

MutexLock::~MutexLock() {
  // Must run on the thread that made the lock, as Release refuses any other.
  if (locked_) mutex_.Release();
}

}  // namespace plat
