#pragma once
// Whole-file reads and safe rewrites of the radio's small text files.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CFileSystem;

// Files kept aside: (file, where it now lies).
using SetAsideFiles = std::vector<std::pair<std::string, std::string>>;

enum class StationFileRead {
  kRead,      // *out holds the file
  kMissing,   // no such file
  kSetAside,  // damaged: renamed aside (noted), nothing read
  kUnusable,  // there, but neither readable nor movable: left alone
};

// Reads `path` whole when it holds at most plat::filelimit::kStationFile
// bytes and `parses` (when given) accepts it. A file over the limit, or one
// that does not parse, is damaged: never read into memory or written back,
// but renamed to its damaged name (plat::DamagedName) and noted in
// *setAside.
StationFileRead ReadStationFile(CFileSystem& files, const std::string& path,
                                const std::function<bool(std::string_view)>& parses, std::string* out,
                                SetAsideFiles* setAside);

// True for text as the radio's files hold it: no control characters but
// tab, carriage return and line feed.
bool IsStationText(std::string_view data);

// Writes `data` beside `path` and renames it over the old file, so a failed
// write keeps the previous file; false when it failed.
bool ReplaceFile(CFileSystem& files, const std::string& path, std::string_view data);

// Creates `path` with `contents` unless a file is there already.
void InstallFileIfMissing(CFileSystem& files, const std::string& path, std::string_view contents);
