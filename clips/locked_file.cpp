/*
 * Keeps one file open on a descriptor that carries an exclusive lock, and does all reading and
 * replacing through it. Open comes first: ReadAll and Replace return false while the descriptor is
 * -1, which is also the state after another holder was met. The lock belongs to the opened file
 * and not to its name, so when a file is set aside or replaced the descriptor has to move to the
 * file that now bears the name.
 */
#include "clips/locked_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/core/whole_file.h"

namespace {

int OpenLocked(const std::string& path, bool* heldElsewhere) {
  *heldElsewhere = false;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  // Does not wait for the lock. EWOULDBLOCK means somebody else holds it; errno is read before
  // close, which may change it.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    *heldElsewhere = errno == EWOULDBLOCK;
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

CLockedTextFile::~CLockedTextFile() { Close(); }

int CLockedTextFile::Open(const std::string& path) {
  Close();
  m_path = path;
  bool heldElsewhere = false;
  m_fd = OpenLocked(path, &heldElsewhere);
  return m_fd >= 0 || heldElsewhere ? 1 : 0;
}

bool CLockedTextFile::ReadAll(std::string* text, std::size_t limit) {
  text->clear();
  if (m_fd < 0) return false;
  struct stat st {};
  if (::fstat(m_fd, &st) != 0) return false;
  // An oversized file ends in success with empty text once the fresh file is locked; if that
  // fails, the object is left closed.
  if (!plat::WithinLimit(st.st_size, limit)) {
    // Kept aside while still locked; a fresh file takes its place.
    const std::string aside = plat::SetAsideDamaged(m_path);
    if (aside.empty()) return false;
    bool heldElsewhere = false;
    const int fresh = OpenLocked(m_path, &heldElsewhere);
    ::close(m_fd);
    m_fd = fresh;
    m_setAside = aside;
    return m_fd >= 0;
  }
  text->resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < text->size()) {
    const ssize_t n = ::pread(m_fd, text->data() + done, text->size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  text->resize(done);
  // A file that shrank between fstat and the reads gives false, with the bytes read so far left in
  // text.
  return done == static_cast<size_t>(st.st_size);
}

bool CLockedTextFile::Replace(const std::string& text) {
  if (m_fd < 0) return false;
  // Written whole beside the old file (plat::SaveWholeFile: a failure keeps
  // it and is told once); the new file is locked before it takes the old
  // one's place, so no other opener gets in between.
  int fd = -1;
  plat::SaveOptions options;
  options.beforeRename = [&fd](const std::string& copy) {
    fd = ::open(copy.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return errno;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    const int error = errno;
    ::close(std::exchange(fd, -1));
    return error;
  };
  const plat::SaveResult saved = plat::SaveWholeFile(m_path, text, options);
  // InPlace and the result's own truth are asked separately: once the new file bears the name, the
  // descriptor must change over even if the save is then reported as failed.
  if (!saved.InPlace()) {
    if (fd >= 0) ::close(fd);
    return false;
  }
  ::close(m_fd);
  m_fd = fd;
  return static_cast<bool>(saved);
}

std::pair<std::string, std::string> CLockedTextFile::TakeSetAside() {
  if (m_setAside.empty()) return {};
  return {m_path, std::exchange(m_setAside, std::string())};
}

void CLockedTextFile::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}
