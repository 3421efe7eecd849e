#pragma once
// Files read and written whole.
//
// Reads are bounded: every file the program reads at once has a size limit
// that fits its kind; a larger file is never read: it counts as damaged, and
// its reader keeps it under another name (DamagedName) and goes on with its
// defaults. A file the user may not read is not damaged: it is left as it is.
//
// Writes replace a file whole (SaveWholeFile): a complete copy is written
// beside it, made durable and renamed over the old file, so that a kill or a
// full disk at any moment leaves the old file or the new one, never a part.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace plat {

// The limits, by kind of file. Each is far above what the program itself
// writes into such a file.
namespace filelimit {
inline constexpr std::size_t kProfile = 8u << 20;        // the profile store
inline constexpr std::size_t kIniFile = 4u << 20;        // INI files (genre.ini, the sound scheme's)
inline constexpr std::size_t kStationFile = 1u << 20;    // tuner presets, AREA.INF, FM.INF, web-radio lists
inline constexpr std::size_t kClipDatabase = 32u << 20;  // the clip database
inline constexpr std::size_t kCddbAnswer = 1u << 20;     // a cached CD-information answer
inline constexpr std::size_t kTitleCopy = 4u << 20;      // the copied titles of the source panels
inline constexpr std::size_t kLabelFile = 16u << 20;     // a label program's file copied aside
}  // namespace filelimit

enum class WholeFile {
  kRead,        // *out holds the file
  kMissing,     // no such file
  kTooLarge,    // more than the limit: nothing read
  kNoAccess,    // there, but the user may not read it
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

// ---- Writing a file whole ----

// The steps of a save, in order. Up to the rename the old file is untouched.
enum class SaveStep {
  kOpen,        // the copy beside the file is made
  kWrite,       // the data goes into it
  kSync,        // and onto the disk
  kClose,
  kRename,      // the copy takes the file's place
  kSyncFolder,  // the new name onto the disk
};

struct SaveResult {
  int error = 0;  // the system's error number of the failed step; 0: saved
  SaveStep step = SaveStep::kOpen;
  explicit operator bool() const { return error == 0; }
  // The new file took the old one's place (saved, or only its folder's sync
  // failed).
  bool InPlace() const { return error == 0 || step == SaveStep::kSyncFolder; }
  // The system's text for the error ("No space left on device"); empty
  // when saved.
  std::string Reason() const;
};

struct SaveOptions {
  unsigned mode = 0644;  // of a new file, before the process's umask
  // Whether a failure is told to the user (SetSaveFailureSink); false where
  // the caller tells it in its own words.
  bool tell = true;
  // Runs on the complete copy (its path) before it takes the file's place;
  // a non-zero error number fails the save at kRename.
  std::function<int(const std::string& copy)> beforeRename;
};

// Writes `data` into a new file beside `path` (same folder), syncs and
// closes it, renames it over `path` and syncs the folder, checking each
// step. On a failure before the rename the old file stays as it was and the
// copy is removed; a failed sync of the folder is reported too (the new file
// is in place then, but may not yet be on the disk).
SaveResult SaveWholeFile(const std::string& path, std::string_view data, const SaveOptions& options = {});
// The same with the contents of the file `source` (a picture taken into a
// folder of the program). A source that cannot be opened fails at kOpen
// and is not told (it is no save of the program's); one that fails while
// it is read fails at kWrite.
SaveResult CopyWholeFile(const std::string& source, const std::string& path, const SaveOptions& options = {});

// Where failed saves are told: called once for a file that fails to save
// (from the thread that saved, possibly under the saver's locks: the sink
// only notes it) and not again for that file until it has saved once more.
// Without a sink the failure goes to standard error.
using SaveFailureSink = std::function<void(const std::string& path, const std::string& reason)>;
void SetSaveFailureSink(SaveFailureSink sink);
// The same rule for a save made another way (SaveOptions::tell false, or a
// file layer of the caller's): a failure is told, a success lets the next
// failure of that file be told again.
void ReportSave(const std::string& path, const SaveResult& result);

namespace test {
// Called before each step of every save; a non-zero error number makes that
// step fail with it (a full disk, a read-only folder). Null removes it.
using SaveFault = std::function<int(SaveStep step, const std::string& path)>;
void SetSaveFault(SaveFault fault);
}  // namespace test

}  // namespace plat
