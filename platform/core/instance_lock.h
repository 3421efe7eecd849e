#pragma once
// Named locks across processes, in place of named kernel mutexes that other
// processes test: the single-instance guard ("Lorimesh_Running") and the
// running-program mutexes that the watcher of other device programs looks
// for. A lock is an open-file-description lock (fcntl) on a file in the
// runtime folder (paths.h), so it dies with its process: a crash never
// locks the user out.
#include <string>
#include <string_view>

namespace plat {

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();  // releases
  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock `name`; false when any holder (another process, or
  // another InstanceLock of this one) has it, or the lock file cannot be
  // made. A "Global\" or "Local\" prefix of the name is ignored.
  bool Acquire(std::string_view name);
  // The same on a lock file of its own path (made when missing, with its
  // folder): a lock that belongs to a folder rather than to the runtime
  // folder of one home.
  bool AcquireFile(const std::string& lockFilePath);
  void Release();
  bool Held() const { return fd_ >= 0; }
  // Why the last Acquire failed: the system's error number when the lock
  // file or its folder could not be made or opened (a folder this user
  // cannot write), 0 when another holder has the lock.
  int OpenError() const { return openError_; }

  // Whether some holder has the lock `name` now (the "mutex exists" test).
  static bool IsHeld(std::string_view name);
  static bool IsFileHeld(const std::string& lockFilePath);
  // The lock file of a name: RuntimeDir() + sanitised name + ".lock".
  static std::string LockFilePath(std::string_view name);

 private:
  int fd_ = -1;
  int openError_ = 0;
};

}  // namespace plat
