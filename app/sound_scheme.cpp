// The desktop's sound scheme and the mp3 alias.
#include "app/sound_scheme.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <sstream>

#include "app/api/app_host.h"
#include "app/quenday_app.h"  // appsec, SoundEventNames
#include "platform/core/ini.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/core/whole_file.h"

namespace soundscheme {
namespace {

constexpr const char* kSchemeRoot = "AppEvents\\Schemes\\Apps\\.Default\\";
constexpr const char* kDriverLine = "TavrelMPEG3=mciqtz.drv";
constexpr const char* kExtensionLine = "mp3=TavrelMPEG3";
// The count must exceed this, so 13 events are the fewest that advance the backup number.
constexpr int kMinEventsForRotation = 12;

// What this run did to Win.ini: the copy it made and the text it wrote.
struct RunState {
  // Set only after the copy succeeded; RestoreIniFiles compares it with the path it would build
  // itself.
  std::string backupPath;
  std::string writtenWinIni;
  // Stays false when the alias line was already there, so that the restore does not take out a
  // line this run did not add.
  bool extensionAdded = false;
} g_run;

// Changes no lengths, so a position found in the lowered text also holds in the original;
// InsertAfterHeader depends on that. The cast matters because tolower is undefined for negative
// char values.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The whole file; false when it cannot be read or is larger than an INI
// file can be (such a file is left alone, never read or rewritten).
bool ReadAll(const std::string& path, std::string* out) {
  return plat::ReadWholeFile(path, plat::filelimit::kIniFile, out) == plat::WholeFile::kRead;
}

// Written whole (a copy renamed over the old file; a failure keeps it and
// is told once).
bool WriteAll(const std::string& path, const std::string& text) {
  return static_cast<bool>(plat::SaveWholeFile(path, text));
}

bool CopyFile(const std::string& from, const std::string& to) {
  std::string text;
  // The target is written only after the source was read whole, so an unreadable source leaves it
  // as it was.
  return ReadAll(from, &text) && WriteAll(to, text);
}

// Inserts `line` CR LF after the line `header` (found without regard to
// case); false when the header is missing.
bool InsertAfterHeader(std::string* text, const std::string& header, const std::string& line) {
  const std::string low = Lower(*text);
  const std::string h = Lower(header);
  std::size_t at = 0;
  for (;;) {
    at = low.find(h, at);
    if (at == std::string::npos) return false;
    // The header must fill its line. A match inside a longer line, such as "x[mci]", is passed
    // over and the search goes on behind it.
    const bool lineStart = at == 0 || low[at - 1] == '\n';
    std::size_t end = at + h.size();
    if (lineStart && (end == low.size() || low[end] == '\r' || low[end] == '\n')) {
      if (end < low.size() && low[end] == '\r') ++end;
      // A header that ends the text without a line break gets one first: "[mci]" becomes "[mci]",
      // CR LF, then the new line with its own CR LF.
      if (end < low.size() && low[end] == '\n') ++end;
      else if (end == low.size()) text->append("\r\n"), end += 2;
      text->insert(end, line + "\r\n");
      return true;
    }
    at = end;
  }
}

// Removes every line that equals `line` without regard to case.
std::string RemoveLine(const std::string& text, const std::string& line) {
  std::string out;
  std::size_t pos = 0;
  const std::string want = Lower(line);
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    const std::size_t end = nl == std::string::npos ? text.size() : nl + 1;
    // The body keeps its line break and goes back unchanged; only the bare copy is compared. From
    // "a=1", "MP3=tavrelmpeg3", "b=2", removing kExtensionLine leaves "a=1" and "b=2" with their
    // own line ends. A line with extra spaces does not match.
    std::string body = text.substr(pos, end - pos);
    std::string bare = body;
    while (!bare.empty() && (bare.back() == '\n' || bare.back() == '\r')) bare.pop_back();
    if (Lower(bare) != want) out += body;
    pos = end;
  }
  return out;
}

std::string Folder() { return plat::AppPath(); }

std::string ProgramFolder(const CAppSettings* settings) {
  const std::string folder = settings != nullptr ? settings->AppPath() : std::string();
  return !folder.empty() ? folder : Folder();
}

// The caller picks the default, which lets it tell a missing number from a stored one.
int BackupNumber(int nDefault) { return plat::GetProfileInt(appsec::kSound, "regbkup", nDefault); }

std::string WinCopyPath(const CAppSettings* settings) {
  int n = BackupNumber(1);
  // Both a missing number and a stored 0 lead to Win1.ini. The number is the one BackupSoundScheme
  // advances, so a scheme backup between BackupIniFiles and RestoreIniFiles can change this path,
  // and the restore then leaves Win.ini alone.
  if (n == 0) n = 1;
  char name[32];
  std::snprintf(name, sizeof name, "Win%d.ini", n);
  return ProgramFolder(settings) + name;
}

// Inside quotes a .reg file takes a backslash as an escape, so C:\a.wav is written as C:\\a.wav.
std::string DoubleBackslashes(const std::string& s) {
  std::string out;
  for (char c : s) {
    out += c;
    if (c == '\\') out += '\\';
  }
  return out;
}

// The event's sound, when its key exists and the value can be read.
std::optional<std::string> EventSound(const char* event) {
  if (!plat::RegKeyExists(plat::HKCU, EventKey(event))) return std::nullopt;
  return plat::RegGetString(plat::HKCU, EventKey(event), "");
}

// Whether the maker's other program manages the event (then it is left alone).
bool OtherProgramManages(const char* event) {
  const std::string flag = std::string(event) + "_Flag";
  if (!plat::RegKeyExists(plat::HKCU, kOtherSoundKey)) return false;
  if (!plat::RegGetDword(plat::HKCU, kOtherSoundKey, flag).has_value()) return false;
  // A missing flag of our own reads as 2 and counts as managed; only a stored 0 lets the event be
  // taken.
  return plat::GetProfileInt(appsec::kSound, flag, 2) != 0;
}

}  // namespace

std::string EventKey(const char* event) { return std::string(kSchemeRoot) + event + "\\.Current"; }

std::string SystemFolder() { return plat::ConfigDir() + "system/"; }

void ResetRunState() { g_run = RunState{}; }

void BackupSoundScheme(const CAppSettings* settings) {
  const int n = BackupNumber(0);
  char name[32];
  std::snprintf(name, sizeof name, "reg%d.reg", n);
  std::string out = "REGEDIT4\r\n\r\n";
  int written = 0;
  for (const char* event : SoundEventNames) {
    const auto sound = EventSound(event);
    if (!sound) continue;
    out += "[HKEY_CURRENT_USER\\" + EventKey(event) + "]\r\n";
    // "@" names the key's default value, which is where the scheme keeps the sound.
    out += "@=\"" + DoubleBackslashes(*sound) + "\"\r\n\r\n";
    ++written;
  }
  if (!WriteAll(ProgramFolder(settings) + name, out)) return;
  // The number runs 0, 1, 2, 3, 1 and so on, so reg0.reg is not written again once the count has
  // moved. A failed write or a backup of 12 events or fewer keeps the number, and the next backup
  // overwrites the same file.
  if (written > kMinEventsForRotation) plat::WriteProfileInt(appsec::kSound, "regbkup", n >= 3 ? 1 : n + 1);
}

void SilenceSystemSounds() {
  for (const char* event : SoundEventNames) {
    if (!plat::RegKeyExists(plat::HKCU, EventKey(event))) continue;
    if (OtherProgramManages(event)) continue;
    const auto sound = plat::RegGetString(plat::HKCU, EventKey(event), "");
    // An empty sound is skipped, which also protects a sound saved by an earlier run that has not
    // been given back yet.
    if (!sound || sound->empty()) continue;
    // The order matters: the sound is saved, then flagged, and only then deleted from the scheme.
    // If either write fails, the desktop keeps its sound.
    if (!plat::WriteProfileString(appsec::kSound, event, *sound)) continue;
    if (!plat::WriteProfileInt(appsec::kSound, std::string(event) + "_Flag", 1)) continue;
    plat::RegDeleteValue(plat::HKCU, EventKey(event), "");
  }
}

void RestoreSystemSounds() {
  for (const char* event : SoundEventNames) {
    const std::string flag = std::string(event) + "_Flag";
    if (plat::GetProfileInt(appsec::kSound, flag, 0) == 0) continue;
    const std::string saved = plat::GetProfileString(appsec::kSound, event, "");
    // A flag without a saved sound has nothing to give back, so only the flag is cleared.
    if (saved.empty()) {
      plat::WriteProfileInt(appsec::kSound, flag, 0);
      continue;
    }
    if (!plat::RegKeyExists(plat::HKCU, EventKey(event))) continue;  // keep both; the next exit tries again
    // A sound chosen for the event since it was silenced stays.
    const auto now = plat::RegGetString(plat::HKCU, EventKey(event), "");
    // An unreadable value counts as no sound. When the write fails, flag and saved sound both stay
    // for the next try.
    if (!(now && !now->empty()) && !plat::RegSetString(plat::HKCU, EventKey(event), "", saved)) continue;
    // The flag goes first: a text left without its flag is ignored by the check above.
    plat::WriteProfileInt(appsec::kSound, flag, 0);
    plat::WriteProfileString(appsec::kSound, event, "");
  }
}

void BackupIniFiles(const CAppSettings* settings) {
  const std::string w = SystemFolder();
  const std::string p = ProgramFolder(settings);
  if (!plat::DirectoryExists(p) || !plat::FileExists(w + "System.ini") || !plat::FileExists(w + "Win.ini")) return;
  // These two copies are made once and not refreshed, so they keep the earliest state seen; the
  // numbered copy below is renewed on each call.
  if (!plat::FileExists(p + "System.ini")) CopyFile(w + "System.ini", p + "System.ini");
  if (!plat::FileExists(p + "Win0.ini")) CopyFile(w + "Win.ini", p + "Win0.ini");
  const std::string copy = WinCopyPath(settings);
  if (CopyFile(w + "Win.ini", copy)) g_run.backupPath = copy;
}

void AddMp3MciDriver() {
  const int state = plat::GetProfileInt(appsec::kSound, "INI_FILE", 255);
  // 1 means that mp3 was already mapped, 2 that the driver line was added here. Both are final, so
  // System.ini is not examined again.
  if (state == 1 || state == 2) return;
  // Stored before the work starts, so each early return below leaves the question open for the
  // next call.
  plat::WriteProfileInt(appsec::kSound, "INI_FILE", 255);
  const std::string sys = SystemFolder() + "System.ini";
  std::string text;
  if (!ReadAll(sys, &text)) return;
  const std::string low = Lower(text);
  if (low.find("mpegvideo=mciqtz.drv") != std::string::npos || low.find(Lower(kDriverLine)) != std::string::npos) {
    const std::string win = SystemFolder() + "Win.ini";
    if (!plat::FileExists(win)) return;
    std::string mp3 = Lower(plat::GetPrivateProfileString("mci extensions", "mp3", "Nothing", win, 16));
    if (mp3 == "mpegvideo" || mp3 == "tavrelmpeg3") {
      plat::WriteProfileInt(appsec::kSound, "INI_FILE", 1);
      return;
    }
  }
  if (!InsertAfterHeader(&text, "[mci]", kDriverLine)) return;
  if (WriteAll(sys, text)) plat::WriteProfileInt(appsec::kSound, "INI_FILE", 2);
}

void AddMp3MciExtension() {
  // Depends on AddMp3MciDriver having stored 2, in this run or an earlier one.
  if (plat::GetProfileInt(appsec::kSound, "INI_FILE", 255) != 2) return;
  const std::string win = SystemFolder() + "Win.ini";
  std::string text;
  if (!ReadAll(win, &text)) return;
  if (Lower(text).find(Lower(kExtensionLine)) != std::string::npos) return;
  if (!InsertAfterHeader(&text, "[mci extensions]", kExtensionLine)) return;
  // BackupIniFiles has to run before this point. A copy made afterwards would contain the alias
  // line, and restoring it would bring the line back.
  if (WriteAll(win, text)) {
    g_run.writtenWinIni = text;
    g_run.extensionAdded = true;
  }
}

void RestoreIniFiles(const CAppSettings* settings) {
  if (plat::GetProfileInt(appsec::kSound, "INI_FILE", 255) != 2) return;
  if (BackupNumber(255) == 255) return;
  const std::string win = SystemFolder() + "Win.ini";
  const std::string copy = WinCopyPath(settings);
  // Only this run's copy, and only over the text this run left.
  if (g_run.backupPath != copy || !plat::FileExists(copy)) return;
  std::string now;
  if (!ReadAll(win, &now)) return;
  // Nothing to undo when this run added nothing.
  if (g_run.extensionAdded) {
    if (now == g_run.writtenWinIni) CopyFile(copy, win);
    else WriteAll(win, RemoveLine(now, kExtensionLine));
  }
  // A second call finds an empty backupPath and does nothing.
  g_run = RunState{};
}

}  // namespace soundscheme
