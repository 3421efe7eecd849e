#pragma once
// Files read whole into memory, bounded. Every file the program reads at
// once has a size limit that fits its kind; a larger file is never read:
// it counts as damaged, and its reader keeps it under another name
// (DamagedName) and goes on with its defaults.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace plat {

// The limits, by kind of file. Each is far above what the program itself
// writes into such a file.
namespace filelimit {
inline constexpr std::size_t kProfile = 8u << 20;        // the profile store
inline constexpr std::size_t kIniFile = 4u << 20;        // INI files (genre.ini, the sound scheme's)
inline constexpr std::size_t kStationFile = 1u << 20;    // tuner presets, AREA.INF, FM.INF, web-radio lists
inline constexpr std::size_t kClipDatabase = 32u << 20;  // the clip database and picture register
inline constexpr std::size_t kCddbAnswer = 1u << 20;     // a cached CD-information answer
inline constexpr std::size_t kTitleCopy = 4u << 20;      // the copied titles of the source panels
inline constexpr std::size_t kLabelFile = 16u << 20;     // a label program's file copied aside
}  // namespace filelimit

enum class WholeFile {
  kRead,        // *out holds the file
  kMissing,     // no such file
  kTooLarge,    // more than the limit: nothing read
  kUnreadable,  // not a plain file, or a read error
};

// Reads the file at `path` into *out when it holds at most `limit` bytes.
// *out is empty unless kRead.
WholeFile ReadWholeFile(const std::string& path, std::size_t limit, std::string* out);

// True when `size` bytes (negative: unknown) are within `limit`.
constexpr bool WithinLimit(std::int64_t size, std::size_t limit) {
  return size >= 0 && static_cast<std::uint64_t>(size) <= limit;
}

// The name a damaged file is kept under: "<path>.damaged", else
// "<path>.damaged-2" up to "-99", the first that `taken` does not claim
// (default: no file or folder of that name exists); empty when all are.
std::string DamagedName(const std::string& path, const std::function<bool(const std::string&)>& taken = {});
// Renames the file at `path` to its damaged name: that name, or empty when
// the file could not be moved.
std::string SetAsideDamaged(const std::string& path);

}  // namespace plat
