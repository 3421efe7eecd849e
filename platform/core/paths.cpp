/*
 * Turns environment variables into the program's folders, and makes, tests and joins paths. The
 * folder getters read the environment anew on each call and mostly pass their choice to Ensure,
 * which adds the slash and makes what is missing through MakeDirectories. Ensure drops the error
 * and returns the path regardless, so a caller that needs the reason asks MakeDirectories or
 * FolderWriteError.
 */
#include "platform/core/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace plat {
namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string WithSlash(std::string p) {
  if (p.empty() || p.back() != '/') p += '/';
  return p;
}

std::string Home() {
  std::string h = Env("HOME");
  return h.empty() ? std::string("/tmp") : h;
}

std::string Ensure(std::string dir, mode_t mode = 0755) {
  dir = WithSlash(std::move(dir));
  if (!DirectoryExists(dir)) {
    CreateDirectories(dir);
    // mkdir's mode is narrowed by the umask, chmod's is not, so 0700 and 01777 come out exact.
    if (mode != 0755) ::chmod(dir.c_str(), mode);
  }
  return dir;
}

}  // namespace

std::string AppPath() {
  std::string home = Env("TAVREL_HOME");
  if (!home.empty()) return Ensure(WithSlash(home) + "data");
  std::string xdg = Env("XDG_DATA_HOME");
  // A relative value is ignored, as the XDG base directory specification asks; it would shift with
  // the working directory.
  if (!xdg.empty() && xdg[0] == '/') return Ensure(WithSlash(xdg) + "tavrel");
  return Ensure(Home() + "/.local/share/tavrel");
}

std::string ConfigDir() {
  std::string home = Env("TAVREL_HOME");
  if (!home.empty()) return Ensure(home);
  std::string xdg = Env("XDG_CONFIG_HOME");
  if (!xdg.empty() && xdg[0] == '/') return Ensure(WithSlash(xdg) + "tavrel");
  return Ensure(Home() + "/.config/tavrel");
}

std::string RuntimeDir() {
  std::string home = Env("TAVREL_HOME");
  if (!home.empty()) return Ensure(WithSlash(home) + "run", 0700);
  std::string xdg = Env("XDG_RUNTIME_DIR");
  if (!xdg.empty() && xdg[0] == '/') return Ensure(WithSlash(xdg) + "tavrel", 0700);
  return Ensure("/tmp/tavrel-" + std::to_string(::getuid()), 0700);
}

std::string MachineDir() {
  const std::string machine = Env("TAVREL_MACHINE_DIR");
  // Only gets its slash; unlike the folder below, it is not made here.
  if (!machine.empty()) return WithSlash(machine);
  const std::string home = Env("TAVREL_HOME");
  if (!home.empty()) return Ensure(WithSlash(home) + "machine", 01777);
  return "/tmp/";
}

std::string HomeFolder() {
  const std::string home = Env("TAVREL_HOME");
  return WithSlash(home.empty() ? Home() : home);
}

bool IsInsideHome(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  auto normal = [&](const std::string& p) {
    ec.clear();
    fs::path abs = fs::absolute(fs::path(p), ec);
    fs::path real = fs::weakly_canonical(abs, ec);
    return (ec ? abs.lexically_normal() : real).string();
  };
  // The slash on both sides makes the prefix test stop at a whole component: "/home/u/" does not
  // match "/home/u2/", while the home itself counts as inside.
  const std::string home = WithSlash(normal(HomeFolder()));
  const std::string inside = WithSlash(normal(path));
  return inside.compare(0, home.size(), home) == 0;
}

std::string FromWindowsPath(std::string_view path) {
  std::string out(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::optional<std::string> JoinInside(std::string_view folder, std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
  // Converted before the checks, so a leading backslash is refused as absolute and "a\..\b" is
  // split like "a/../b".
  std::string n = FromWindowsPath(name);
  if (n[0] == '/') return std::nullopt;
  if (n.size() >= 2 && n[1] == ':' &&
      ((n[0] >= 'A' && n[0] <= 'Z') || (n[0] >= 'a' && n[0] <= 'z')))
    return std::nullopt;
  size_t start = 0;
  while (start <= n.size()) {
    size_t end = n.find('/', start);
    if (end == std::string::npos) end = n.size();
    // Compares the whole component: "a/../b" is refused, "a..b" passes.
    if (n.compare(start, end - start, "..") == 0) return std::nullopt;
    start = end + 1;
  }
  std::string out(folder);
  if (!out.empty() && out.back() != '/') out += '/';
  return out + n;
}

int MakeDirectories(const std::string& path) {
  if (path.empty()) return ENOENT;
  std::string cur;
  size_t i = 0;
  // Makes each prefix in turn: "/a/b" gives "" (skipped), "/a", then "/a/b".
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    cur = path.substr(0, j);
    if (!cur.empty() && ::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) {
      // A parent we may not create (it exists already, e.g. "/home") is fine.
      const int error = errno;
      // The stat in here may overwrite errno, hence the copy taken before it.
      if (!DirectoryExists(cur)) return error;
    }
    i = j + 1;
  }
  // EEXIST also comes from a plain file of that name, which ends here as ENOTDIR.
  return DirectoryExists(path) ? 0 : ENOTDIR;
}

bool CreateDirectories(const std::string& path) { return MakeDirectories(path) == 0; }

int FolderWriteError(const std::string& folder) {
  if (const int error = MakeDirectories(folder); error != 0) return error;
  // Making a file needs both write and search permission; AT_EACCESS tests the effective user, as
  // open does.
  return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace plat
