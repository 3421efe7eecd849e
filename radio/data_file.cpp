#include "radio/data_file.h"

#include <algorithm>

#include "discdb/file_io.h"
#include "platform/core/paths.h"
#include "platform/core/whole_file.h"

namespace {

constexpr char kEndOfFileMark = 0x1A;
// A text file may carry a few stray control bytes (a NUL, a mark); a file
// where more than one byte in this many is one holds no text.
constexpr std::size_t kStrayControlBytes = 4;
constexpr std::size_t kControlShareOfBinary = 32;

// Renames a damaged file aside; its new name, or empty when it could not move.
std::string SetAside(CFileSystem& files, const std::string& path) {
  const std::string aside = plat::DamagedName(
      path, [&](const std::string& name) { return files.Exists(name) || plat::DirectoryExists(name); });
  return !aside.empty() && files.Rename(path, aside) ? aside : std::string();
}

}  // namespace

StationFileRead ReadStationFile(CFileSystem& files, const std::string& path,
                                const std::function<bool(std::string_view)>& whole, std::string* out,
                                StationFileNotes* notes) {
  out->clear();
  if (!files.Exists(path)) return StationFileRead::kMissing;
  auto unusable = [&] {
    if (notes != nullptr) notes->unreadable.push_back(path);
    return StationFileRead::kUnusable;
  };
  auto file = files.Open(path, FileMode::kRead);
  if (!file) return unusable();
  const std::int64_t size = file->Size();
  if (size < 0) return unusable();
  bool damaged = !plat::WithinLimit(size, plat::filelimit::kStationFile);
  if (!damaged) {
    std::string data(static_cast<std::size_t>(size), '\0');
    if (size > 0 && !file->ReadAt(0, data.data(), data.size())) return unusable();
    damaged = whole && !whole(data);
    if (!damaged) {
      *out = std::move(data);
      return StationFileRead::kRead;
    }
  }
  file.reset();
  const std::string aside = SetAside(files, path);
  if (aside.empty()) return unusable();
  if (notes != nullptr) notes->setAside.emplace_back(path, aside);
  return StationFileRead::kSetAside;
}

bool IsStationText(std::string_view data) {
  // End-of-file marks that an old editor left behind the text.
  while (!data.empty() && data.back() == kEndOfFileMark) data.remove_suffix(1);
  const auto stray = static_cast<std::size_t>(std::count_if(data.begin(), data.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n';
  }));
  return stray <= kStrayControlBytes || stray * kControlShareOfBinary <= data.size();
}

bool ReplaceFile(CFileSystem& files, const std::string& path, std::string_view data) {
  const plat::SaveResult result = files.ReplaceWhole(path, data);
  plat::ReportSave(path, result);
  return static_cast<bool>(result);
}

void InstallFileIfMissing(CFileSystem& files, const std::string& path, std::string_view contents) {
  if (!files.Exists(path)) ReplaceFile(files, path, contents);
}
