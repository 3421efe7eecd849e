/*
 * Makes sure the program folder has a genre file, building the full text in memory and saving it
 * in one call; an existing file is judged by its size alone, not by its contents.
 */
#include "app/genre_file.h"

#include <filesystem>
#include <system_error>

#include "discdb/genre_table.h"
#include "platform/core/paths.h"
#include "platform/core/whole_file.h"
#include "platform/ui/resources.h"

namespace {
constexpr int kFirstGenreString = 63000;
constexpr int kGenres = 148;
constexpr int kFirstUserNumber = 248;
}  // namespace

bool InstallGenreFile(const std::string& folder, std::vector<std::pair<std::string, std::string>>* setAside) {
  const std::string path = folder + CGenreTable::kFileName;
  if (plat::FileExists(path)) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // A size that cannot be read leaves the file in place, and so does one exactly at the limit.
    if (ec || size <= plat::filelimit::kIniFile) return true;
    const std::string aside = plat::SetAsideDamaged(path);
    if (aside.empty()) return true;  // left as it is: the table reads its defaults
    // Noted before the save, so the entry stays even when writing the new file fails and the
    // result is false.
    if (setAside != nullptr) setAside->emplace_back(path, aside);
  }
  std::string text = "[ID3]\r\n";
  for (int n = 0; n < kGenres; ++n) text += "ID_" + std::to_string(n) + "=" + plat::LoadString(kFirstGenreString + n) + "\r\n";
  // ID_MAX is the count, 148, while the range below ends at the last number, 147.
  text += "ID_MAX=" + std::to_string(kGenres) + "\r\n";
  text += "ID_RANGE=0.." + std::to_string(kGenres - 1) + "\r\n\r\n[USER]\r\n";
  for (int k = 1; k <= CGenreTable::kUserGenres; ++k) {
    text += "USERID_" + std::to_string(k) + "=" + std::to_string(kFirstUserNumber + k - 1) + "\r\n";
    text += "USER_" + std::to_string(k) + "=\r\n";
  }
  return static_cast<bool>(plat::SaveWholeFile(path, text));
}
