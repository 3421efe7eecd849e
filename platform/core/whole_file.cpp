#include "platform/core/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace plat {
namespace {
constexpr int kMaxDamagedNames = 99;

bool NameInUse(const std::string& name) {
  struct stat st {};
  return ::lstat(name.c_str(), &st) == 0;
}
}  // namespace

WholeFile ReadWholeFile(const std::string& path, std::size_t limit, std::string* out) {
  out->clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? WholeFile::kMissing : WholeFile::kUnreadable;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return WholeFile::kUnreadable;
  }
  if (!WithinLimit(st.st_size, limit)) {
    ::close(fd);
    return WholeFile::kTooLarge;
  }
  // The size is only a hint (the file may grow meanwhile): the limit holds
  // for what is read.
  std::string text;
  text.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  WholeFile result = WholeFile::kRead;
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result = WholeFile::kUnreadable;
      break;
    }
    if (n == 0) break;
    if (text.size() + static_cast<std::size_t>(n) > limit) {
      result = WholeFile::kTooLarge;
      break;
    }
    text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (result == WholeFile::kRead) *out = std::move(text);
  return result;
}

std::string DamagedName(const std::string& path, const std::function<bool(const std::string&)>& taken) {
  auto inUse = [&](const std::string& name) { return taken ? taken(name) : NameInUse(name); };
  const std::string base = path + ".damaged";
  if (!inUse(base)) return base;
  for (int n = 2; n <= kMaxDamagedNames; ++n) {
    const std::string name = base + "-" + std::to_string(n);
    if (!inUse(name)) return name;
  }
  return {};
}

std::string SetAsideDamaged(const std::string& path) {
  const std::string aside = DamagedName(path);
  if (aside.empty() || std::rename(path.c_str(), aside.c_str()) != 0) return {};
  return aside;
}

}  // namespace plat
