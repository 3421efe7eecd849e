/*
 * Opens disc databases, moving a damaged file aside and starting a fresh one, and gathers the
 * outcome in a report. Opening only fills in that report, so the caller has to hand it to
 * ShowDatabaseOpenReport for the user to hear of it. Failed saves take another path: the installed
 * sink queues them under one lock and posts a task, which later takes the whole queue and shows it
 * in a single box.
 */
#include "app/database_files.h"

#include <mutex>

#include "app/quenday_doc.h"
#include "discdb/disc_database.h"
#include "discdb/file_io.h"
#include "platform/core/codepage.h"
#include "platform/core/paths.h"
#include "platform/core/whole_file.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

namespace {

constexpr int kIdsDatabaseFailed = 63195;  // "Data base file access failed."
constexpr int kIdsDatabaseSetAside = 63920;
constexpr int kIdsFileSetAside = 63930;
constexpr int kIdsDatabaseMended = 63925;
constexpr int kIdsFileNotSaved = 63950;
constexpr int kIdsFileUnreadable = 63951;

// The failed saves not shown yet, and whether a task to show them is on
// its way.
struct SaveNotices {
  // Guards the three fields below, since a save may fail on another thread than the one that shows
  // the box.
  std::mutex lock;
  std::vector<std::pair<std::string, std::string>> pending;  // file, why
  bool posted = false;
  bool silenced = false;
};

SaveNotices& Notices() {
  static SaveNotices notices;
  return notices;
}

void ShowSaveFailures() {
  std::vector<std::pair<std::string, std::string>> failed;
  {
    // The list is taken out under the lock and shown without it: a save that fails while the box
    // is up needs the same non-recursive mutex to queue itself, and with posted cleared it gets a
    // task of its own.
    std::lock_guard<std::mutex> g(Notices().lock);
    failed.swap(Notices().pending);
    Notices().posted = false;
  }
  // Empty when the list was shown or cleared before the posted task ran.
  if (failed.empty()) return;
  std::string text = plat::LoadString(kIdsFileNotSaved);
  for (const auto& [file, why] : failed) text += "\n" + plat::FileNameText(file) + ": " + why;
  plat::MessageBox(nullptr, text, "", plat::MB_OK | plat::MB_ICONWARNING);
}

// The first free name beside `path` for a damaged file; empty when none.
std::string AsideName(const std::string& path, CFileSystem& fs) {
  return plat::DamagedName(path, [&](const std::string& name) { return fs.Exists(name) || plat::DirectoryExists(name); });
}

void TellSetAside(int textId, const std::vector<std::pair<std::string, std::string>>& setAside) {
  if (setAside.empty()) return;
  std::string text = plat::LoadString(textId);
  for (const auto& entry : setAside) text += "\n" + plat::FileNameText(entry.second);
  plat::MessageBox(nullptr, text, "", plat::MB_OK | plat::MB_ICONWARNING);
}

}  // namespace

int OpenOrRenewDatabase(const std::string& path, CDiscDatabase& database, int fileType, DatabaseOpenReport& report,
                        CFileSystem* fs) {
  CFileSystem& files = fs != nullptr ? *fs : CFileSystem::Native();
  const auto type = static_cast<std::uint16_t>(fileType);
  // A folder skips Open and leaves r at 0, which is why a failed rename below returns kCannotOpen
  // for it instead of success.
  const bool folder = plat::DirectoryExists(path);
  int r = 0;
  if (!folder && !files.Exists(path)) {
    r = database.Create(path, type);
    if (r == 0) r = database.Open(path);
    if (r != 0) report.unusable.push_back(path);
    return r;
  }
  if (!folder) {
    r = database.Open(path);
    if (r == 0) {
      if (database.GetLostCount() > 0) report.mended.push_back(path);
      return 0;
    }
    if (r != dbres::kDamaged) {
      report.unusable.push_back(path);
      return r;
    }
  }
  // Damaged: kept under another name, and a fresh file in its place.
  const std::string aside = AsideName(path, files);
  if (aside.empty() || !files.Rename(path, aside)) {
    report.unusable.push_back(path);
    return r != 0 ? r : dbres::kCannotOpen;
  }
  // Noted before the new file is made, so the move is reported even if Create or Open then fails;
  // the path then stands in both setAside and unusable.
  report.setAside.emplace_back(path, aside);
  r = database.Create(path, type);
  if (r == 0) r = database.Open(path);
  if (r != 0) report.unusable.push_back(path);
  return r;
}

void ShowFilesSetAside(const std::vector<std::pair<std::string, std::string>>& setAside) {
  TellSetAside(kIdsFileSetAside, setAside);
}

void ShowDatabaseOpenReport(const DatabaseOpenReport& report) {
  TellSetAside(kIdsDatabaseSetAside, report.setAside);
  if (!report.mended.empty()) {
    std::string text = plat::LoadString(kIdsDatabaseMended);
    for (const std::string& file : report.mended) text += "\n" + plat::FileNameText(file);
    plat::MessageBox(nullptr, text, "", plat::MB_OK | plat::MB_ICONWARNING);
  }
  for (const std::string& file : report.unusable)
    plat::MessageBox(nullptr, plat::LoadString(kIdsDatabaseFailed) + "\n" + file, "", plat::MB_OK | plat::MB_ICONWARNING);
}

void ShowFilesUnreadable(const std::vector<std::string>& files) {
  if (files.empty()) return;
  std::string text = plat::LoadString(kIdsFileUnreadable);
  for (const std::string& file : files) text += "\n" + plat::FileNameText(file);
  plat::MessageBox(nullptr, text, "", plat::MB_OK | plat::MB_ICONWARNING);
}

void InstallSaveFailureNotice() {
  plat::SetSaveFailureSink([](const std::string& path, const std::string& why) {
    std::lock_guard<std::mutex> g(Notices().lock);
    if (Notices().silenced) return;
    Notices().pending.emplace_back(path, why);
    // One task serves the failures queued before it runs: three failed saves in a row post once
    // and give one box naming three files. If posting fails, posted stays false and the next
    // failure tries again.
    if (!Notices().posted) Notices().posted = plat::PostTask(ShowSaveFailures);
  });
}

void RemoveSaveFailureNotice() {
  plat::SetSaveFailureSink(nullptr);
  std::lock_guard<std::mutex> g(Notices().lock);
  Notices().pending.clear();
  Notices().silenced = false;
}

void ShowPendingSaveFailures() { ShowSaveFailures(); }

void SilenceSaveFailureNotices() {
  std::lock_guard<std::mutex> g(Notices().lock);
  Notices().pending.clear();
  Notices().silenced = true;
}

// Paths are compared as plain text, and the answer turns false once the list has been taken for
// the box.
bool SaveFailureToBeTold(const std::string& path) {
  std::lock_guard<std::mutex> g(Notices().lock);
  for (const auto& entry : Notices().pending)
    if (entry.first == path) return true;
  return false;
}

bool IsDatabaseResult(int result) { return result <= -11000 && result >= -11020; }

bool HasClosedDatabase(const CQuendayDoc& doc) {
  for (int k = 0; k < CQuendayDoc::kDbCount; ++k) {
    const CDiscDatabase* db = doc.GetDatabase(static_cast<CQuendayDoc::DbKind>(k));
    // A null entry is skipped: only a database that exists and is closed counts.
    if (db != nullptr && !db->IsOpen()) return true;
  }
  return false;
}
