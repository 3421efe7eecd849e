/*
 * Reads files whole under a size limit and replaces files whole through a temporary copy.
 * SaveWholeFile and CopyWholeFile each hand SaveWhole a function that fills the copy; SaveWhole
 * runs the steps in order, stops at the first failure and passes the outcome to ReportSave when
 * the options ask for it. The fault hook, the failure sink and the set of failing paths share one
 * state under a mutex, and both functions are copied out and called with that mutex released.
 */
#include "platform/core/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

#include "platform/core/trace.h"

namespace plat {
namespace {
constexpr int kMaxDamagedNames = 99;
constexpr int kMaxCopyNames = 100;

bool NameInUse(const std::string& name) {
  // lstat does not follow links, so a dangling symbolic link also counts as a name in use.
  struct stat st {};
  return ::lstat(name.c_str(), &st) == 0;
}

// The test seam and the sink, and the files whose failure was told.
struct SaveState {
  std::mutex lock;
  test::SaveFault fault;
  SaveFailureSink sink;
  std::set<std::string> failing;
};

SaveState& Saves() {
  static SaveState state;
  return state;
}

// The error number a test asks this step to fail with; 0 for none.
int InjectedFault(SaveStep step, const std::string& path) {
  test::SaveFault fault;
  {
    std::lock_guard<std::mutex> g(Saves().lock);
    fault = Saves().fault;
  }
  return fault ? fault(step, path) : 0;
}

// "/a/b.ini" gives "/a", "/b.ini" gives "/", and a bare "b.ini" gives ".", the current folder.
std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes a new file beside `path` that no other save uses: its descriptor,
// or -1 with errno set.
int CreateCopy(const std::string& path, unsigned mode, std::string* copy) {
  static std::atomic<unsigned> counter{0};
  // O_EXCL makes the open fail when the name exists, so the process id and counter need not be
  // unique by themselves: a leftover of an earlier process with the same id only costs a try.
  // Errors other than EEXIST end the search at once.
  for (int tries = 0; tries < kMaxCopyNames; ++tries) {
    *copy = path + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    int fd;
    do {
      fd = ::open(copy->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, static_cast<mode_t>(mode));
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    // write may take only part of the data; the rest goes round again.
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // Without progress the loop would spin for ever, so a write of 0 bytes counts as a full disk.
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

WholeFile ReadWholeFile(const std::string& path, std::size_t limit, std::string* out) {
  out->clear();
  // O_NONBLOCK keeps the open from hanging on a named pipe without a writer; the S_ISREG test then
  // turns such a file away.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return WholeFile::kMissing;
    return errno == EACCES || errno == EPERM ? WholeFile::kNoAccess : WholeFile::kUnreadable;
  }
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
    // Tested before appending, so text never grows past limit; a file of exactly limit bytes is
    // still read.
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
  // The plain name counts as the first, so numbering starts at 2 and 99 names are tried in all.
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

std::string SaveResult::Reason() const { return error == 0 ? std::string() : std::strerror(error); }

namespace {

// The steps of a save, the copy's contents written by `fill` (false with
// errno set when it failed).
SaveResult SaveWhole(const std::string& path, const std::function<bool(int fd)>& fill, const SaveOptions& options) {
  SaveResult result;
  std::string copy;
  int fd = -1;
  // Runs a step: the injected fault, else the step's own outcome (errno).
  auto step = [&](SaveStep s, auto&& run) {
    // Recorded before the step runs, so after a failure result.step names the step that failed.
    result.step = s;
    if (const int injected = InjectedFault(s, path); injected != 0) {
      result.error = injected;
      return false;
    }
    if (run()) return true;
    // A step that fails without setting errno must not look like success, since error 0 means
    // saved.
    result.error = errno != 0 ? errno : EIO;
    return false;
  };
  bool ok = step(SaveStep::kOpen, [&] {
    fd = CreateCopy(path, options.mode, &copy);
    return fd >= 0;
  });
  ok = ok && step(SaveStep::kWrite, [&] { return fill(fd); });
  ok = ok && step(SaveStep::kSync, [&] { return ::fsync(fd) == 0; });
  // The exchange sets fd to -1 even when close fails, so the clean-up close below cannot close the
  // same descriptor twice. That one serves a failed or injected step between kOpen and kClose.
  ok = ok && step(SaveStep::kClose, [&] { return ::close(std::exchange(fd, -1)) == 0; });
  if (fd >= 0) ::close(fd);
  if (ok && options.beforeRename) {
    result.step = SaveStep::kRename;
    result.error = options.beforeRename(copy);
    ok = result.error == 0;
  }
  ok = ok && step(SaveStep::kRename, [&] { return ::rename(copy.c_str(), path.c_str()) == 0; });
  if (!ok) {
    // The name is still empty when an injected fault stopped kOpen before CreateCopy ran.
    if (!copy.empty()) ::unlink(copy.c_str());
  } else {
    // The step's return value is not needed: a failure stays in result with kSyncFolder, which
    // InPlace() tells apart from a save that left the old file.
    step(SaveStep::kSyncFolder, [&] {
      const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dir < 0) return false;
      const bool synced = ::fsync(dir) == 0 || errno == EINVAL;  // a file system that cannot sync folders
      // close may change errno, and the step reads it after this function returns.
      const int error = errno;
      ::close(dir);
      errno = error;
      return synced;
    });
  }
  if (result) Trace("saved %s", path.c_str());
  if (options.tell) ReportSave(path, result);
  return result;
}

}  // namespace

SaveResult SaveWholeFile(const std::string& path, std::string_view data, const SaveOptions& options) {
  return SaveWhole(path, [data](int fd) { return WriteAll(fd, data); }, options);
}

SaveResult CopyWholeFile(const std::string& source, const std::string& path, const SaveOptions& options) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) {
    // The step keeps its default kOpen, and returning here goes past ReportSave.
    SaveResult result;
    result.error = errno;
    return result;
  }
  const SaveResult result = SaveWhole(
      path,
      [in](int fd) {
        char buf[65536];
        for (;;) {
          const ssize_t n = ::read(in, buf, sizeof buf);
          if (n < 0 && errno == EINTR) continue;
          // errno from the read reaches SaveWhole as a kWrite failure, and the half-filled copy is
          // removed.
          if (n < 0) return false;
          if (n == 0) return true;
          if (!WriteAll(fd, std::string_view(buf, static_cast<std::size_t>(n)))) return false;
        }
      },
      options);
  ::close(in);
  return result;
}

void SetSaveFailureSink(SaveFailureSink sink) {
  std::lock_guard<std::mutex> g(Saves().lock);
  Saves().sink = std::move(sink);
}

void ReportSave(const std::string& path, const SaveResult& result) {
  SaveFailureSink sink;
  {
    std::lock_guard<std::mutex> g(Saves().lock);
    if (result) {
      Saves().failing.erase(path);
      return;
    }
    // insert reports false for a path already in the set. For fail, fail, success, fail the user
    // hears of the first and the last, because the success erased the path.
    if (!Saves().failing.insert(path).second) return;  // told already
    sink = Saves().sink;
  }
  const std::string reason = result.Reason();
  Trace("save: %s could not be saved: %s", path.c_str(), reason.c_str());
  if (sink) {
    sink(path, reason);
  } else {
    std::fprintf(stderr, "tavrel: %s could not be saved: %s\n", path.c_str(), reason.c_str());
  }
}

namespace test {
void SetSaveFault(SaveFault fault) {
  std::lock_guard<std::mutex> g(Saves().lock);
  Saves().fault = std::move(fault);
}
}  // namespace test

}  // namespace plat
