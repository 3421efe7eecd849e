#pragma once
// Opening the document's disc database files, and what the user is told
// about files that could not be used as they were.
//
// A file that does not exist is made. A damaged file (one the database
// refuses as damaged, or a folder where the file should be) is never
// deleted: it is renamed aside to "<file>.damaged" ("<file>.damaged-2" and
// on when that name is taken) and a fresh file is made in its place. A file
// that can be neither opened nor made (a read-only data folder, a read
// error, a disk too full to convert an old file) stays as it is and its
// database closed.
#include <string>
#include <utility>
#include <vector>

class CDiscDatabase;
class CFileSystem;
class CQuendayDoc;

struct DatabaseOpenReport {
  std::vector<std::pair<std::string, std::string>> setAside;  // file, where it now lies
  std::vector<std::string> unusable;                          // files left closed
  std::vector<std::string> mended;                            // files that lost titles when mended
};

// Opens `path` for `database` (created with `fileType` when missing) and
// notes in `report` what the user must hear. `fs` is the file layer for the
// renames (nullptr: the real one; the database has its own). Returns 0 or
// the database's result.
int OpenOrRenewDatabase(const std::string& path, CDiscDatabase& database, int fileType, DatabaseOpenReport& report,
                        CFileSystem* fs = nullptr);

// Tells the user, once, which files were set aside, once which files were
// found cut short and mended with titles lost (a file whose last record
// alone a full disk cut short is not named), and names each file that
// cannot be used in a message of its own.
void ShowDatabaseOpenReport(const DatabaseOpenReport& report);

// The same rule for the program's other files (settings, preset and station
// lists, clip registers, cached answers): a file that could not be used was
// kept under another name (plat::DamagedName) and the program goes on with
// its defaults. Tells the user so, once, in one box naming where each file
// (file, where it now lies) was kept; nothing when the list is empty.
void ShowFilesSetAside(const std::vector<std::pair<std::string, std::string>>& setAside);

// Files that are there but cannot be read (this user may not read them):
// left as they are, and the program goes on without them. Tells the user
// so, once, in one box naming each; nothing when the list is empty.
void ShowFilesUnreadable(const std::vector<std::string>& files);

// Failed saves (plat::SaveWholeFile and the savers that report through
// plat::ReportSave) are told in a box on the user-interface thread after the
// save, never inside it (a save may run under its saver's locks, or on
// another thread): one box names each file that failed meanwhile, and why.
// The application installs this for its life.
void InstallSaveFailureNotice();
void RemoveSaveFailureNotice();
// Shows the failures not shown yet, now: the end of the program, whose
// last saves come after the last turn of the message loop.
void ShowPendingSaveFailures();
// Forgets the failures not shown yet and tells no more while the notice is
// installed: start-up ends for a folder it cannot write and names that
// folder itself.
void SilenceSaveFailureNotices();

// True while a failed save of the file `path` waits to be told by the
// notice above: a box of the failed change's own would only repeat it in
// fewer words.
bool SaveFailureToBeTold(const std::string& path);

// True for the result codes of the disc database (-11000 to -11020).
bool IsDatabaseResult(int result);
// True when one of the document's databases exists but is closed: its file
// has been named to the user already.
bool HasClosedDatabase(const CQuendayDoc& doc);
