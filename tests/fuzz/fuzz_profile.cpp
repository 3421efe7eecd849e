// The profile store over any file: read (a damaged file is moved aside and
// its readable part kept), asked, written and read again. What the store
// writes itself always reads back without damage.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/profile.h"
#include "tests/fuzz/scratch.h"

namespace {
std::string Home() {
  static const std::string home = [] {
    const std::string path = fuzzscratch::Folder();
    ::setenv("TAVREL_HOME", path.c_str(), 1);
    return path;
  }();
  return home;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string home = Home();
  // Only the profile itself each time: the copies set aside go.
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(home, ec)) std::filesystem::remove_all(e.path(), ec);
  fuzzscratch::WriteInput(plat::ProfilePath(), data, size);
  plat::ProfileReload();
  plat::GetProfileInt("K704VT\\MainBar", "Port", 1);
  plat::GetProfileString("K704VT\\MainBar", "AppPath", "");
  for (const std::string& key : plat::RegEnumKeys(plat::HKCU, "Software"))
    plat::RegEnumValues(plat::HKCU, "Software\\" + key);
  plat::ProfileTakeWarning();
  const std::string text(reinterpret_cast<const char*>(data), size < 64 ? size : 64);
  plat::WriteProfileString(std::string_view("K704VT\\Option"), std::string_view("Fuzz"), std::string_view(text));
  plat::WriteProfileInt("K704VT\\Option", "Count", static_cast<int>(size));
  plat::ProfileReload();
  if (plat::GetProfileInt("K704VT\\Option", "Count", -1) != static_cast<int>(size)) std::abort();
  if (plat::GetProfileString("K704VT\\Option", "Fuzz", "missing") != text) std::abort();
  if (!plat::ProfileTakeWarning().empty()) std::abort();
  return 0;
}
