#include "platform/core/instance_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/paths.h"

namespace plat {
namespace {

std::string_view StripScope(std::string_view name) {
  for (std::string_view prefix : {std::string_view("Global\\"), std::string_view("Local\\")}) {
    if (name.substr(0, prefix.size()) == prefix) return name.substr(prefix.size());
  }
  return name;
}

// Open-file-description locks: owned by the open file (not the process or
// thread), released when it is closed or the process dies, and testable
// without taking them.
struct flock WholeFileLock(short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;
  return fl;
}

}  // namespace

std::string InstanceLock::LockFilePath(std::string_view name) {
  std::string file;
  for (char c : StripScope(name)) {
    unsigned char u = static_cast<unsigned char>(c);
    bool ok = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
              c == '_' || c == '-' || c == '.' || c == ' ';
    file += ok ? c : '_';
  }
  if (file.empty() || file[0] == '.') file = '_' + file;
  return RuntimeDir() + file + ".lock";
}

InstanceLock::~InstanceLock() { Release(); }

InstanceLock::InstanceLock(InstanceLock&& other) noexcept : fd_(other.fd_), openError_(other.openError_) {
  other.fd_ = -1;
}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    openError_ = other.openError_;
    other.fd_ = -1;
  }
  return *this;
}

bool InstanceLock::Acquire(std::string_view name) { return AcquireFile(LockFilePath(name)); }

bool InstanceLock::AcquireFile(const std::string& lockFilePath) {
  Release();
  openError_ = 0;
  // Close-on-exec: a program we start must not inherit (and keep) the lock.
  int fd = ::open(lockFilePath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0 && errno == ENOENT) {
    // A missing folder is made, or says itself why it cannot be.
    const std::size_t slash = lockFilePath.rfind('/');
    if (slash != std::string::npos && slash > 0) {
      if (const int error = MakeDirectories(lockFilePath.substr(0, slash)); error != 0) {
        openError_ = error;
        return false;
      }
      fd = ::open(lockFilePath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    }
  }
  if (fd < 0) {
    openError_ = errno;
    return false;
  }
  struct flock fl = WholeFileLock(F_WRLCK);
  int r;
  do {
    r = ::fcntl(fd, F_OFD_SETLK, &fl);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void InstanceLock::Release() {
  if (fd_ >= 0) {
    ::close(fd_);  // drops the lock; the file stays (removing it would race)
    fd_ = -1;
  }
}

bool InstanceLock::IsHeld(std::string_view name) { return IsFileHeld(LockFilePath(name)); }

bool InstanceLock::IsFileHeld(const std::string& lockFilePath) {
  int fd = ::open(lockFilePath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;  // never taken
  // Only asks; taking even a shared lock here could make a concurrent
  // Acquire fail.
  struct flock fl = WholeFileLock(F_WRLCK);
  bool held = ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
  ::close(fd);
  return held;
}

}  // namespace plat
