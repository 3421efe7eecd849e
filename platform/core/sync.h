#pragma once
// Synchronisation objects in the manner of kernel objects: events (manual
// and auto-reset), mutexes (recursive, owned by a thread) and semaphores,
// each optionally named. Names live in one registry inside the process,
// shared by all three kinds: creating an object under a name that exists
// returns the existing object (and reports that it existed); opening a name
// finds an existing object. A named object disappears when the last
// shared_ptr to it goes away (closing the last handle).
//
// Timed waits measure their deadline on the process clock (clock.h); real
// waiting blocks on a condition variable, never spins.
// Across processes, see instance_lock.h.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace plat {

inline constexpr uint32_t kInfinite = 0xFFFFFFFFu;

enum class WaitResult { Signaled, Timeout, Failed };

class SyncObject {
 public:
  virtual ~SyncObject();
  SyncObject(const SyncObject&) = delete;
  SyncObject& operator=(const SyncObject&) = delete;
  const std::string& Name() const { return name_; }

 protected:
  explicit SyncObject(std::string name) : name_(std::move(name)) {}

 private:
  friend struct SyncAccess;
  // Both called with the process-wide sync lock held.
  virtual bool IsSignaledLocked() const = 0;  // a wait would succeed now
  virtual void AcquireLocked() = 0;           // take what the wait consumed
  std::string name_;
};

class Event : public SyncObject {
 public:
  Event(bool manualReset, bool initialState, std::string name = {});
  ~Event() override;
  void Set();    // SetEvent
  void Reset();  // ResetEvent
  bool IsSet() const;
  bool IsManualReset() const { return manual_; }

 private:
  bool IsSignaledLocked() const override { return set_; }
  void AcquireLocked() override;
  bool manual_;
  bool set_;
};

// A mutex whose owner thread ends without releasing it stays owned (there
// is no "abandoned" state): release on every path (MutexLock helps).
class Mutex : public SyncObject {
 public:
  explicit Mutex(bool initialOwner = false, std::string name = {});
  ~Mutex() override;
  // ReleaseMutex: false when the calling thread does not own it.
  bool Release();
  // True when the calling thread owns it.
  bool IsOwned() const;

 private:
  bool IsSignaledLocked() const override;
  void AcquireLocked() override;
  std::thread::id owner_;
  int count_ = 0;
};

class Semaphore : public SyncObject {
 public:
  Semaphore(int32_t initialCount, int32_t maximumCount, std::string name = {});
  ~Semaphore() override;
  // ReleaseSemaphore: false (and no change) when count would pass maximum
  // or releaseCount < 1. *previousCount receives the count before.
  bool Release(int32_t releaseCount = 1, int32_t* previousCount = nullptr);
  int32_t Count() const;

 private:
  bool IsSignaledLocked() const override { return count_ > 0; }
  void AcquireLocked() override { --count_; }
  int32_t count_;
  int32_t max_;
};

// Create...: an empty name makes a private object. With a name that exists,
// returns the existing object when it is of the same kind (other arguments
// ignored, *alreadyExists = true), or nullptr when it is of another kind.
std::shared_ptr<Event> CreateEvent(bool manualReset, bool initialState,
                                   std::string_view name = {}, bool* alreadyExists = nullptr);
std::shared_ptr<Mutex> CreateMutex(bool initialOwner, std::string_view name = {},
                                   bool* alreadyExists = nullptr);
std::shared_ptr<Semaphore> CreateSemaphore(int32_t initialCount, int32_t maximumCount,
                                           std::string_view name = {}, bool* alreadyExists = nullptr);
// Open...: the existing object of that name and kind, or nullptr.
std::shared_ptr<Event> OpenEvent(std::string_view name);
std::shared_ptr<Mutex> OpenMutex(std::string_view name);
std::shared_ptr<Semaphore> OpenSemaphore(std::string_view name);

// Waits until the object is signalled (and takes it: an auto-reset event is
// reset, a mutex owned, a semaphore decremented) or timeoutMs passes on the
// process clock. timeoutMs 0 tests without blocking; kInfinite never times
// out.
WaitResult WaitForSingleObject(SyncObject& object, uint32_t timeoutMs);
// Waits for the first of several objects; returns its index (the lowest
// when several are signalled), or -1 on time-out.
int WaitForAny(std::initializer_list<SyncObject*> objects, uint32_t timeoutMs);

// As WaitForSingleObject, but on the user-interface thread (pump.h) it
// keeps the message pump turning while it waits, so windows stay alive and
// handlers that the waited-for thread depends on can run. On other threads
// it is a plain wait.
WaitResult WaitPumping(SyncObject& object, uint32_t timeoutMs);

// Holds a mutex for a scope: waits up to timeoutMs; Locked() tells whether
// it was obtained; releases on destruction.
class MutexLock {
 public:
  MutexLock(Mutex& mutex, uint32_t timeoutMs);
  ~MutexLock();
  bool Locked() const { return locked_; }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  Mutex& mutex_;
  bool locked_;
};

}  // namespace plat
