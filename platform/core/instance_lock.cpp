#include "platform/core/instance_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/paths.h"

namespace plat {
namespace {

constexpr std::string_view kGlobal = "Global\\";
constexpr std::string_view kLocal = "Local\\";

// Every user opens a machine-wide lock file to take it.
constexpr mode_t kMachineFileMode = 0666;
// A created file that another already made is opened again this often.
constexpr int kOpenAttempts = 8;

std::string_view StripScope(std::string_view name) {
  for (std::string_view prefix : {kGlobal, kLocal}) {
    if (name.substr(0, prefix.size()) == prefix) return name.substr(prefix.size());
  }
  return name;
}

std::string FileName(std::string_view name) {
  std::string file;
  for (char c : StripScope(name)) {
    unsigned char u = static_cast<unsigned char>(c);
    bool ok = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
              c == '_' || c == '-' || c == '.' || c == ' ';
    file += ok ? c : '_';
  }
  if (file.empty() || file[0] == '.') file = '_' + file;
  return file + ".lock";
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

bool TakeLock(int fd) {
  struct flock fl = WholeFileLock(F_WRLCK);
  int r;
  do {
    r = ::fcntl(fd, F_OFD_SETLK, &fl);
  } while (r != 0 && errno == EINTR);
  return r == 0;
}

bool SomeoneHolds(int fd) {
  // Only asks; taking even a shared lock here could make a concurrent
  // Acquire fail.
  struct flock fl = WholeFileLock(F_WRLCK);
  return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

// The machine folder, opened, when it keeps one user's files from another:
// owned by the system or by this user, and, when others may write in it,
// sticky (nobody removes or replaces another's file). -1 with errno else.
int OpenMachineFolder(const std::string& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return -1;
  struct stat st {};
  const bool owned = ::fstat(dir, &st) == 0 && (st.st_uid == 0 || st.st_uid == ::geteuid());
  const bool othersWrite = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  if (!owned || (othersWrite && (st.st_mode & S_ISVTX) == 0)) {
    ::close(dir);
    errno = EPERM;
    return -1;
  }
  return dir;
}

bool IsPlainFile(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool InstanceLock::IsMachineWide(std::string_view name) { return name.substr(0, kGlobal.size()) == kGlobal; }

std::string InstanceLock::LockFilePath(std::string_view name) {
  return (IsMachineWide(name) ? MachineDir() : RuntimeDir()) + FileName(name);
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

bool InstanceLock::Acquire(std::string_view name) {
  if (IsMachineWide(name)) return AcquireMachineWide(MachineDir(), FileName(name));
  return AcquireFile(LockFilePath(name));
}

bool InstanceLock::AcquireMachineWide(const std::string& folder, const std::string& file) {
  Release();
  openError_ = 0;
  const int dir = OpenMachineFolder(folder);
  if (dir < 0) {
    openError_ = errno;
    // A missing folder (in a test's home that cannot be written) says why
    // it could not be made.
    if (openError_ == ENOENT) {
      if (const int made = MakeDirectories(folder); made != 0) openError_ = made;
    }
    return false;
  }
  int fd = -1;
  for (int attempt = 0; attempt < kOpenAttempts && fd < 0; ++attempt) {
    // An existing file is opened as it is (never created over: a file of
    // another user in a sticky folder must not be taken by O_CREAT).
    fd = ::openat(dir, file.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) break;
    if (errno != ENOENT) {
      // It exists but may not be opened: it counts as held.
      ::close(dir);
      return false;
    }
    fd = ::openat(dir, file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                  kMachineFileMode);
    if (fd >= 0) {
      // Whatever this user's mask took away: every user may open it.
      ::fchmod(fd, kMachineFileMode);
      break;
    }
    if (errno != EEXIST) {
      openError_ = errno;
      ::close(dir);
      return false;
    }
  }
  ::close(dir);
  if (fd < 0) return false;  // made and removed again by others each time
  if (!IsPlainFile(fd) || !TakeLock(fd)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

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
  if (!TakeLock(fd)) {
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

bool InstanceLock::IsHeld(std::string_view name) {
  if (!IsMachineWide(name)) return IsFileHeld(LockFilePath(name));
  const int dir = OpenMachineFolder(MachineDir());
  if (dir < 0) return false;  // no machine folder: nothing made there
  const int fd = ::openat(dir, FileName(name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  const int error = errno;
  ::close(dir);
  if (fd < 0) return error != ENOENT;  // there, but not to be opened: held
  const bool held = !IsPlainFile(fd) || SomeoneHolds(fd);
  ::close(fd);
  return held;
}

bool InstanceLock::IsFileHeld(const std::string& lockFilePath) {
  int fd = ::open(lockFilePath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;  // never taken
  const bool held = SomeoneHolds(fd);
  ::close(fd);
  return held;
}

}  // namespace plat
