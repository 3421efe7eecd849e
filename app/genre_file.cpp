#include "app/genre_file.h"

#include <cstdio>
#include <fstream>

#include "discdb/genre_table.h"
#include "platform/core/paths.h"
#include "platform/ui/resources.h"

namespace {
constexpr int kFirstGenreString = 63000;
constexpr int kGenres = 148;
constexpr int kFirstUserNumber = 248;
}  // namespace

bool InstallGenreFile(const std::string& folder) {
  const std::string path = folder + CGenreTable::kFileName;
  if (plat::FileExists(path)) return true;
  std::string text = "[ID3]\r\n";
  for (int n = 0; n < kGenres; ++n) text += "ID_" + std::to_string(n) + "=" + plat::LoadString(kFirstGenreString + n) + "\r\n";
  text += "ID_MAX=" + std::to_string(kGenres) + "\r\n";
  text += "ID_RANGE=0.." + std::to_string(kGenres - 1) + "\r\n\r\n[USER]\r\n";
  for (int k = 1; k <= CGenreTable::kUserGenres; ++k) {
    text += "USERID_" + std::to_string(k) + "=" + std::to_string(kFirstUserNumber + k - 1) + "\r\n";
    text += "USER_" + std::to_string(k) + "=\r\n";
  }
  const std::string aside = path + ".new";
  {
    std::ofstream out(aside, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
      std::remove(aside.c_str());
      return false;
    }
  }
  return std::rename(aside.c_str(), path.c_str()) == 0;
}
