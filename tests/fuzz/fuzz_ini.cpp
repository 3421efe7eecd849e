// The INI reader and writer over any file: lookups by section and key, and
// a write that must keep the file readable.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/core/ini.h"
#include "tests/fuzz/scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzzscratch::Folder() + "fuzz.ini";
  fuzzscratch::WriteInput(path, data, size);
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
