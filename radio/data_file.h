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

// What the user is told about the files a list read: those set aside as
// damaged (file, where it now lies) and those left alone unread.
struct StationFileNotes {
  SetAsideFiles setAside;
  std::vector<std::string> unreadable;
};

enum class StationFileRead {
  kRead,      // *out holds the file
  kMissing,   // no such file
  kSetAside,  // damaged: renamed aside (noted), nothing read
  kUnusable,  // there, but neither readable nor movable: left alone (noted)
};

// Reads `path` whole when it holds at most plat::filelimit::kStationFile
// bytes and `whole` (when given) accepts it. A file over the limit, or one
// `whole` refuses (the radio's readers refuse what is not text), is damaged:
// never read into memory or written back, but renamed to its damaged name
// (plat::DamagedName) and noted in notes->setAside. A file that is there
// but cannot be read (this user may not) is not damaged: it is left as it
// is and noted in notes->unreadable.
StationFileRead ReadStationFile(CFileSystem& files, const std::string& path,
                                const std::function<bool(std::string_view)>& whole, std::string* out,
                                StationFileNotes* notes);

// True for text as the radio's files hold it, false for binary content. A
// few stray control bytes (a NUL, end-of-file marks behind the text) keep a
// file text, its readers taking each as the end of a value; a file where
// control bytes other than tab, carriage return and line feed make more
// than one byte in 32 is not a station file at all.
bool IsStationText(std::string_view data);

// Writes `data` beside `path` and renames it over the old file
// (CFileSystem::ReplaceWhole), so a failed write keeps the previous file;
// false when it failed, which the user is told once (plat::ReportSave).
bool ReplaceFile(CFileSystem& files, const std::string& path, std::string_view data);

// Writes `path` whole with `contents` unless a file is there already.
void InstallFileIfMissing(CFileSystem& files, const std::string& path, std::string_view contents);
