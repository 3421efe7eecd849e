// Loads the media module (media_module.h) when something first plays.
#include "platform/ui/media_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <mutex>

#include "platform/core/trace.h"
#include "platform/ui/testing.h"

namespace plat::media {
namespace {

std::mutex g_moduleMutex;
// The module's file name. An installed program has it beside itself; the
// executables of the build find it through their run path (set where the
// module is built).
std::string g_moduleName = TAVREL_MEDIA_MODULE;
bool g_moduleTried = false;
const Module* g_module = nullptr;

// `name` in the executable's own folder when it lies there, else `name`.
std::string ModulePath(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return name;
  std::string path(exe, static_cast<std::size_t>(n));
  path.erase(path.rfind('/') + 1);
  path += name;
  return access(path.c_str(), R_OK) == 0 ? path : name;
}

const Module* OpenModule(const std::string& name) {
  void* lib = dlopen(ModulePath(name).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) {
    const char* why = dlerror();
    Trace("media: the sound and video module could not be loaded (%s): nothing plays", why ? why : name.c_str());
    return nullptr;
  }
  // The library stays loaded: its players and threads may outlive any user.
  auto entry = reinterpret_cast<EntryPoint>(dlsym(lib, kEntryPoint));
  const Module* m = entry != nullptr ? entry() : nullptr;
  if (m == nullptr || m->version != kVersion || m->size != sizeof(Module)) {
    Trace("media: %s is not this program's sound and video module: nothing plays", name.c_str());
    return nullptr;
  }
  Trace("media: the sound and video module is loaded");
  return m;
}

}  // namespace

const Module* Load() {
  std::lock_guard<std::mutex> lock(g_moduleMutex);
  if (!g_moduleTried) {
    g_moduleTried = true;
    g_module = OpenModule(g_moduleName);
  }
  return g_module;
}

}  // namespace plat::media

namespace plat::test {
void SetMediaModuleName(const std::string& name) {
  std::lock_guard<std::mutex> lock(media::g_moduleMutex);
  media::g_moduleName = name.empty() ? std::string(TAVREL_MEDIA_MODULE) : name;
  media::g_moduleTried = false;
  media::g_module = nullptr;
}
}  // namespace plat::test
