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
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    *heldElsewhere = errno == EWOULDBLOCK;
    ::close(fd);
    return -1;
  }
  return fd;
}

bool WriteWhole(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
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

bool CLockedTextFile::ReadAll(std::string* text) {
  text->clear();
  if (m_fd < 0) return false;
  struct stat st {};
  if (::fstat(m_fd, &st) != 0) return false;
  if (!plat::WithinLimit(st.st_size, plat::filelimit::kClipDatabase)) {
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
  return done == static_cast<size_t>(st.st_size);
}

bool CLockedTextFile::Replace(const std::string& text) {
  if (m_fd < 0) return false;
  const std::string tmp = m_path + ".new";
  const int out = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) return false;
  bool ok = WriteWhole(out, text) && ::fsync(out) == 0;
  if (::close(out) != 0) ok = false;
  // Lock the new file before it takes the old one's place, so no other
  // opener gets in between.
  int fd = -1;
  if (ok) {
    fd = ::open(tmp.c_str(), O_RDWR | O_CLOEXEC);
    ok = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  }
  if (ok) ok = ::rename(tmp.c_str(), m_path.c_str()) == 0;
  if (!ok) {
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  }
  ::close(m_fd);
  m_fd = fd;
  return true;
}

std::pair<std::string, std::string> CLockedTextFile::TakeSetAside() {
  if (m_setAside.empty()) return {};
  return {m_path, std::exchange(m_setAside, std::string())};
}

void CLockedTextFile::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}
