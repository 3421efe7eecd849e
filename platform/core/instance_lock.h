#pragma once
// Named locks across processes, in place of named kernel mutexes that other
// processes test: the single-instance guard ("Global\Lorimesh_Running") and
// the running-program mutexes that the watcher of other device programs
// looks for. A lock is an open-file-description lock (fcntl) on a file, so
// it dies with its process: a crash never locks the user out.
//
// A name with the "Global\" prefix is one lock for the whole machine, every
// user's processes included: its file lies in the machine folder (paths.h,
// /tmp/), made readable and writable by every user, opened without
// following a link and only when it is a plain file. Such a lock counts as
// held also when its file exists but may not be opened (another user's
// file without access for this one, a link or anything else put in its
// place): as a mutex that exists counts, whether or not it may be opened.
// Any other name ("Local\" or none) is a lock of this user, in the runtime
// folder.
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
  // another InstanceLock of this one) has it, when a machine-wide lock's
  // file exists but may not be opened, or when the lock file cannot be made.
  bool Acquire(std::string_view name);
  // The same on a lock file of its own path (made when missing, with its
  // folder): a lock of this user that belongs to a folder rather than to
  // the runtime folder of one home.
  bool AcquireFile(const std::string& lockFilePath);
  void Release();
  bool Held() const { return fd_ >= 0; }
  // Why the last Acquire failed: the system's error number when the lock
  // file or its folder could not be made or opened (a folder this user
  // cannot write), 0 when the lock counts as another's.
  int OpenError() const { return openError_; }

  // Whether the lock `name` counts as held now (the "mutex exists" test).
  static bool IsHeld(std::string_view name);
  static bool IsFileHeld(const std::string& lockFilePath);
  // The lock file of a name: the machine folder (for "Global\" names) or
  // the runtime folder, + sanitised name + ".lock".
  static std::string LockFilePath(std::string_view name);
  // Whether a name is one lock for the whole machine.
  static bool IsMachineWide(std::string_view name);

 private:
  bool AcquireMachineWide(const std::string& folder, const std::string& file);
  int fd_ = -1;
  int openError_ = 0;
};

}  // namespace plat
