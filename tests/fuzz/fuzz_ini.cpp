// The INI reader and writer over any file: lookups by section and key, and
// a write that must keep the file readable.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/core/ini.h"

namespace {
std::string FilePath() {
  static const std::string path = [] {
    char dir[] = "/tmp/tavrel-fuzz-ini-XXXXXX";
    const char* made = mkdtemp(dir);
    return std::string(made != nullptr ? made : "/tmp") + "/fuzz.ini";
  }();
  return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = FilePath();
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  // Section and key names taken from the input itself, as well as fixed ones.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string section(text.substr(0, size > 4 ? 4 : size));
  const std::string key(text.substr(size > 8 ? 4 : 0, size > 8 ? 4 : 0));
  plat::GetPrivateProfileString(section, key, "d", path, static_cast<std::size_t>(size % 17));
  plat::GetPrivateProfileInt("Genre", "Count", 7, path);
  plat::GetPrivateProfileSection(section, path);
  plat::WritePrivateProfileString(std::string_view("Genre"), std::string_view("Count"), std::string_view("12"), path);
  plat::GetPrivateProfileInt("Genre", "Count", 0, path);
  plat::WritePrivateProfileString(section.c_str(), nullptr, nullptr, path);
  return 0;
}
