/*
 * Implements the database's file layer on POSIX descriptors, plus a default whole-file replacement
 * built only from the virtual calls. The file system object opens a path and hands out a stream
 * that owns the descriptor until it is destroyed. Reads and writes carry their own offset, so no
 * file position is shared between calls. Failures come back as false, null, -1 or nullopt, not as
 * exceptions.
 */
#include "discdb/file_io.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Compares by subtraction because offset + size could wrap around: with offset 100 below the
// limit, a size of 100 passes and 101 fails.
bool OffsetFits(std::uint64_t offset, std::size_t size) {
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
  return offset <= kMax && size <= kMax - offset;
}

class CPosixStream : public CFileStream {
 public:
  explicit CPosixStream(int fd) : m_fd(fd) {}
  ~CPosixStream() override { ::close(m_fd); }
  // A copy would close the same descriptor twice, perhaps after the number had been reused for
  // another file.
  CPosixStream(const CPosixStream&) = delete;
  CPosixStream& operator=(const CPosixStream&) = delete;

  bool ReadAt(std::uint64_t offset, void* data, std::size_t size) override {
    if (!OffsetFits(offset, size)) return false;
    auto* p = static_cast<char*>(data);
    while (size > 0) {
      ssize_t n = ::pread(m_fd, p, size, static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      // Zero means end of file. Reading 1232 bytes where 1000 remain gets 1000, then 0, and fails
      // with the buffer partly filled.
      if (n <= 0) return false;
      p += n;
      size -= static_cast<std::size_t>(n);
      offset += static_cast<std::uint64_t>(n);
    }
    return true;
  }

  bool WriteAt(std::uint64_t offset, const void* data, std::size_t size) override {
    if (!OffsetFits(offset, size)) return false;
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
      ssize_t n = ::pwrite(m_fd, p, size, static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      // A result of zero counts as failure too, since retrying without progress could loop
      // forever.
      if (n <= 0) return false;
      p += n;
      size -= static_cast<std::size_t>(n);
      offset += static_cast<std::uint64_t>(n);
    }
    return true;
  }

  bool Truncate(std::uint64_t size) override {
    if (!OffsetFits(size, 0)) return false;
    return ::ftruncate(m_fd, static_cast<off_t>(size)) == 0;
  }

  bool Sync() override { return ::fsync(m_fd) == 0; }

  std::int64_t Size() override {
    struct stat st;
    if (::fstat(m_fd, &st) != 0) return -1;
    return static_cast<std::int64_t>(st.st_size);
  }

 private:
  int m_fd;
};

// "a/b.2db" gives "a", "/b.2db" gives "/", and a bare "b.2db" gives ".", the current folder.
std::string FolderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

class CPosixFileSystem : public CFileSystem {
 public:
  std::unique_ptr<CFileStream> Open(const std::string& path, FileMode mode) override {
    int flags = O_CLOEXEC;
    switch (mode) {
      case FileMode::kRead: flags |= O_RDONLY; break;
      case FileMode::kReadWrite: flags |= O_RDWR; break;
      case FileMode::kCreate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    }
    int fd;
    do {
      fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return nullptr;
    struct stat st;
    // A folder can be opened for reading without an error, so the type is checked on the open
    // descriptor, which is closed here because no stream owns it yet.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return nullptr;
    }
    return std::make_unique<CPosixStream>(fd);
  }

  bool Exists(const std::string& path) override {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
  }

  bool Rename(const std::string& from, const std::string& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) return false;
    // Make the new name durable too; a failure here changes nothing visible.
    int dir = ::open(FolderOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
    return true;
  }

  bool Remove(const std::string& path) override { return ::unlink(path.c_str()) == 0; }

  plat::SaveResult ReplaceWhole(const std::string& path, std::string_view data) override {
    plat::SaveOptions options;
    options.tell = false;
    return plat::SaveWholeFile(path, data, options);
  }

  std::optional<std::uint64_t> FreeSpace(const std::string& path) override {
    struct statvfs vfs;
    // The path may name a file that does not exist yet; its folder then answers for the same disk.
    if (::statvfs(path.c_str(), &vfs) != 0 && ::statvfs(FolderOf(path).c_str(), &vfs) != 0) return std::nullopt;
    // f_bavail counts the blocks open to unprivileged users, in units of f_frsize.
    return static_cast<std::uint64_t>(vfs.f_bavail) * static_cast<std::uint64_t>(vfs.f_frsize);
  }
};

}  // namespace

plat::SaveResult CFileSystem::ReplaceWhole(const std::string& path, std::string_view data) {
  const std::string copy = path + ".new";
  plat::SaveResult result;
  // The virtual calls report no error number, so EIO stands for each failure, while step records
  // how far the replacement got.
  result.error = EIO;
  auto out = Open(copy, FileMode::kCreate);
  if (!out) return result;
  result.step = plat::SaveStep::kWrite;
  bool ok = data.empty() || out->WriteAt(0, data.data(), data.size());
  if (ok) {
    // The data is synced before the rename, so the name should not come to point at contents that
    // never reached the disk.
    result.step = plat::SaveStep::kSync;
    ok = out->Sync();
  }
  // Closes the copy before it is renamed or removed.
  out.reset();
  if (ok) {
    result.step = plat::SaveStep::kRename;
    ok = Rename(copy, path);
  }
  if (!ok) {
    Remove(copy);
    return result;
  }
  return {};
}

CFileSystem& CFileSystem::Native() {
  // Built on the first call and shared by all callers; it holds no state of its own.
  static CPosixFileSystem fs;
  return fs;
}
