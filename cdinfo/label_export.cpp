/*
 * Gathers a disc's titles, times and jacket name from a database record or a hard-disk album into
 * one labels::LabelDisc, then hands it to a label program or saves it as CSV or a text report. The
 * constructor looks up program folders in settings and settles the selected program, which the
 * destructor stores again. Label exports write an exchange file into the program folder and start
 * the chosen program on it. Saved exports ask for a file name first and read the disc only
 * afterwards. At the end, the disc pane's exporter and the registry entries route requests to the
 * document's exporter, or to a private one when there is none.
 */
#include "cdinfo/label_export.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <algorithm>
#include <vector>

#include "app/api/app_host.h"
#include "app/api/disc_export.h"
#include "app/error_message.h"
#include "app/part_registry.h"
#include "app/quenday_doc.h"
#include "discdb/disc_database.h"
#include "platform/core/codepage.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/core/whole_file.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "platform/ui/shell.h"
#include "units/md_deck.h"
#include "units/source_type.h"

namespace {

constexpr const char* kPrintSection = "K704VT\\PrintApp";

constexpr const char* kSelectApp = "SelectApp";
constexpr const char* kXmlFile = "Label5.INF";
constexpr const char* kTitleFile = "TITLE.INF";
// Put before the jacket's own file name, so "a.jpg" is copied to "TAVREL_TMP_HEADER_a.jpg" in the
// same folder and keeps its extension.
constexpr const char* kJacketCopyPrefix = "TAVREL_TMP_HEADER_";
constexpr const char* kSuffixOld = "(Etikon Ver.4.0-4.1)";
constexpr const char* kSuffixNew = "(Etikon Ver.5.1)";
constexpr int kNotInstalled = 61236;
constexpr int kCannotWrite = 61237;
constexpr int kCannotStart = 61239;
constexpr int kCannotSave = 61243;

// A missing value reads as an empty string, which later makes the program's path empty and the
// program count as not installed. Longer values are cut to 1023 bytes.
std::string Read(plat::Hive hive, const char* key, const char* value) {
  std::string text = plat::RegGetString(hive, key, value).value_or("");
  if (text.size() > 1023) text.resize(1023);
  return text;
}

// A folder value joined with a file below it, one separator between.
std::string Below(std::string folder, const std::string& file) {
  // Without this an unset folder would turn into "/" plus the file, a path at the root of the file
  // system.
  if (folder.empty()) return {};
  if (folder.back() == '/' || folder.back() == '\\') folder.pop_back();
  return plat::FromWindowsPath(folder) + "/" + file;
}

// The regular-file test matters because a directory usually passes the X_OK check as well.
bool IsProgram(const std::string& path) {
  if (path.empty()) return false;
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Writes the file whole (beside the target, renamed over it), so a failed
// write keeps the old file; the caller names the failure in its own box.
plat::SaveResult WriteWhole(const std::string& path, const std::string& text) {
  plat::SaveOptions options;
  options.tell = false;
  return plat::SaveWholeFile(path, text, options);
}

// False means that the source could not be read whole within the label file limit, or that the
// write failed. In the first case the target is not touched.
bool CopyFile(const std::string& from, const std::string& to) {
  std::string bytes;
  if (plat::ReadWholeFile(from, plat::filelimit::kLabelFile, &bytes) != plat::WholeFile::kRead) return false;
  return static_cast<bool>(WriteWhole(to, bytes));
}

// The line under a failure's message that names the file and why.
std::string WhyNotWritten(const std::string& path, const plat::SaveResult& result) {
  return "\n" + plat::FileNameText(path) + ": " + result.Reason();
}

void ShowError(const std::string& text) {
  CStackMarker marker;
  marker.ShowErrorMessage(text, plat::MB_OK | plat::MB_ICONERROR);
}

size_t CommandLength(const std::string& program, const std::vector<std::string>& args) {
  // The 2 stands for the quotes around the program. A program path of 10 bytes with the arguments
  // "/t" (2 bytes) and a 20-byte file gives 12 + 5 + 23 = 40.
  size_t n = program.size() + 2;
  for (const std::string& a : args) n += a.size() + 3;  // a space and the quotes
  return n;
}

// A length equal to the limit is refused too, so with 4096 the longest command started is 4095
// bytes. Callers get the same false for a command that is too long and for a failed start, and
// show one message for both.
bool Start(const std::string& program, const std::vector<std::string>& args, size_t limit) {
  if (CommandLength(program, args) >= limit) return false;
  return plat::StartProgram(program, args);
}

// Tells the MD-A deck that a dialog is up (its remote mode).
void NotifyMdDeck(const CAppObjects* objects, int open) {
  CQuendayDoc* doc = DocumentOf(objects);
  if (doc == nullptr) return;
  if (CMdDeck* md = doc->GetMdA()) md->NotifyDialog(open);
}

}  // namespace

CLabelExport::CLabelExport(CAppObjects* objects, std::string appFolder, std::string jacketFolder)
    : m_pObjects(objects), m_appFolder(std::move(appFolder)), m_jacketFolder(std::move(jacketFolder)) {
  // File names are appended to these folders directly, so the slash has to be there. An empty
  // folder stays empty instead of becoming "/".
  if (!m_appFolder.empty() && m_appFolder.back() != '/') m_appFolder += '/';
  if (!m_jacketFolder.empty() && m_jacketFolder.back() != '/') m_jacketFolder += '/';
  // The paths must be read before the choice is settled below, because IsProgramInstalled builds
  // its answer from these members.
  m_photoRoot = Read(plat::HKLM, kPhotoKey, "RootPath");
  m_templateFolder = Read(plat::HKLM, kPhotoTemplateKey, "DefaultTemplateDirectory");
  m_labelRoot = Read(plat::HKLM, kEtikonKey, "RootPath");
  m_rawPath5 = Read(plat::HKCU, kMediaLabelKey, "AppPath");
  m_rawPath6 = Read(plat::HKLM, kA1LabKey, "");
  m_rawPath9 = Read(plat::HKLM, kLab21Key, "Path");
  m_rawPath7 = Read(plat::HKLM, kSjjKey, "InstalledDir");
  const int stored = plat::GetProfileInt(kPrintSection, kSelectApp, kPhotoLabelTool);
  // A stored number that is no choice, such as 0, 4 or 12, selects choice 8 without checking that
  // it is installed. A setting that was never written reads as 3 and goes through the installed
  // check instead.
  if (stored != 3 && (stored < 5 || stored > 9)) {
    m_nChoice = kEtikon51;
  } else if (IsProgramInstalled(stored)) {
    m_nChoice = stored;
  } else {
    // The loop does not stop at the first hit, so the highest installed choice wins: with 5 and 7
    // present the result is 7. With none present it stays 3.
    m_nChoice = kPhotoLabelTool;
    for (int c = kFirstChoice; c <= kLastChoice; ++c)
      if (IsProgramInstalled(c)) m_nChoice = c;
  }
}

// Stores whatever is selected at the end, including a fallback picked by the constructor. If 7 was
// stored but is gone and 8 was found, 8 is what the next exporter reads.
CLabelExport::~CLabelExport() { plat::WriteProfileInt(kPrintSection, kSelectApp, m_nChoice); }

// Choices 3, 7, 8 and 9 have a folder setting that is joined with a fixed file name, while 5 and 6
// hold the path of a program file. An empty result means there is nothing to start.
std::string CLabelExport::ProgramPath(int choice) const {
  switch (choice) {
    case 3: return Below(m_photoRoot, kPhotoLabelProgram);
    case 5: return plat::FromWindowsPath(m_rawPath5);
    case 6: {
      // The setting names the main program, and its companion in the same folder is wanted:
      // "C:\A1\A1Lab98.exe" becomes "C:\A1\A1LabMd.exe" before conversion. The search is
      // case-sensitive, and a value without that name gives no path. The 11 is the length of the
      // name replaced.
      const size_t at = m_rawPath6.find("A1Lab98.exe");
      if (at == std::string::npos) return {};
      std::string path = m_rawPath6;
      path.replace(at, 11, kA1LabCompanion);
      return plat::FromWindowsPath(path);
    }
    case 7: return Below(m_rawPath7, kSjjProgram);
    case 8: return Below(m_labelRoot, kEtikonProgram);
    case 9: return Below(m_rawPath9, kLab21Companion);
    default: return {};
  }
}

bool CLabelExport::IsProgramInstalled(int choice) const {
  // Loops run from 3 to 9 and rely on 4 being turned down here.
  if (choice != 3 && (choice < 5 || choice > 9)) return false;
  return IsProgram(ProgramPath(choice));
}

labels::LabelDisc CLabelExport::ReadDisc(CDiscDatabase* database, int record) {
  labels::LabelDisc disc;
  // Without a database the exports still run, on a disc with no titles and no tracks.
  if (database == nullptr) return disc;
  database->GetTitles(record, disc.titleA, disc.titleB);
  TocKey key{};
  database->GetTocKey(record, key);
  // Bytes 2 to 4 of the key carry the playing time. All three at 255 mean that the time is
  // unknown, which the file writers test for, so the values are passed on unchanged.
  disc.tocHours = key[2];
  disc.tocMinutes = key[3];
  disc.tocSeconds = key[4];
  disc.mediaKind = database->GetMediaKind(record);
  disc.jacketFile = database->GetJacketFile(record);
  const int count = database->GetTrackCount(record);
  // The database counts tracks from 1, while the vector starts at 0: track 1 ends up in tracks[0].
  // Artists are not filled in for database records.
  for (int b = 1; b <= count; ++b) {
    labels::LabelTrack track;
    database->GetTrackTitles(record, b, track.titleA, track.titleB);
    track.seconds = database->GetTrackTime(record, b);
    disc.tracks.push_back(std::move(track));
  }
  return disc;
}

labels::LabelDisc CLabelExport::ReadAlbum(CDiscDeck* deck, int album) {
  labels::LabelDisc disc;
  // Set before the null check, so that even an empty result is treated as a hard-disk album by the
  // file writers.
  disc.hardDisk = true;
  disc.mediaKind = 6;
  if (deck == nullptr) return disc;
  // Variant 1 of a title goes to titleA and variant 0 to titleB, whereas the artist fields carry
  // the number of their variant.
  deck->GetDiscTitle(1, &disc.titleA, album);
  deck->GetDiscTitle(0, &disc.titleB, album);
  deck->GetDiscArtist(0, &disc.albumArtist0, album);
  deck->GetDiscArtist(1, &disc.albumArtist1, album);
  const int albumSeconds = deck->GetDiscTime(album, 0);
  disc.albumSeconds = albumSeconds < 0 ? labels::kNoTime : albumSeconds;
  const int count = deck->GetTrackCount(album);
  for (int b = 1; b <= count; ++b) {
    labels::LabelTrack track;
    deck->GetTrackTitle(1, b, &track.titleA, album);
    deck->GetTrackTitle(0, b, &track.titleB, album);
    deck->GetTrackArtist(0, b, &track.artist0, album);
    deck->GetTrackArtist(1, b, &track.artist1, album);
    const int seconds = deck->GetTrackTime(album, b);
    // The writers recognise a track without a time only by kNoTime, so any negative answer has to
    // be mapped to it. Otherwise it would be split into minutes and seconds and printed.
    track.seconds = seconds < 0 ? labels::kNoTime : seconds;
    disc.tracks.push_back(std::move(track));
  }
  return disc;
}

void CLabelExport::ExportToLabelProgram(CDiscDatabase* database, TitleMode titleMode, int ignored, int record) {
  (void)ignored;
  ExportLabel(ReadDisc(database, record), titleMode);
}

void CLabelExport::ExportHdToLabelProgram(CDiscDeck* deck, TitleMode titleMode, int album) {
  ExportLabel(ReadAlbum(deck, album), titleMode);
}

// Only choices 3 and 8 have an export format. Each returns as soon as its export has been tried,
// so the message box at the end is reached only when nothing was handed over.
void CLabelExport::ExportLabel(const labels::LabelDisc& disc, TitleMode titleMode) {
  bool any = false;
  for (int c = kFirstChoice; c <= kLastChoice; ++c) any = any || IsProgramInstalled(c);
  std::string message = any ? std::string() : plat::LoadString(kNotInstalled);
  if (m_nChoice == kPhotoLabelTool) {
    if (IsProgramInstalled(kPhotoLabelTool)) {
      ExportTitleFile(disc, titleMode);
      return;
    }
    message += kSuffixOld;
  } else if (m_nChoice == kEtikon51) {
    if (IsProgramInstalled(kEtikon51)) {
      ExportXml(disc, titleMode);
      return;
    }
    message += kSuffixNew;
  } else {
    // The programs that are only detected get nothing: say which versions
    // would be needed.
    message = plat::LoadString(kNotInstalled);
    if (!IsProgramInstalled(kPhotoLabelTool)) message += kSuffixOld;
    if (!IsProgramInstalled(kEtikon51)) message += kSuffixNew;
  }
  ShowError(message);
}

void CLabelExport::ExportXml(const labels::LabelDisc& disc, TitleMode mode) {
  std::string jacketCopy;
  if (!disc.jacketFile.empty()) {
    const auto source = plat::JoinInside(m_jacketFolder, disc.jacketFile);
    const auto copy = plat::JoinInside(m_jacketFolder, kJacketCopyPrefix + disc.jacketFile);
    // Both paths must be accepted. If JoinInside gives no path for either, jacketCopy stays empty
    // and the label goes out without a jacket.
    if (source && copy) {
      jacketCopy = *copy;
      CopyFile(*source, *copy);  // the element names the copy even when this failed
    }
  }
  // Label5Inf writes a jacket element whenever jacketFile is not empty, and takes the image type
  // from its extension. The name is therefore cleared in a copy of the disc when there is no
  // jacket path to refer to.
  labels::LabelDisc named = disc;
  if (jacketCopy.empty()) named.jacketFile.clear();
  m_strExported = m_appFolder + kXmlFile;
  if (const auto written = WriteWhole(m_strExported, labels::Label5Inf(named, mode, jacketCopy, plat::GetCodePage()));
      !written) {
    ShowError(plat::LoadString(kCannotWrite) + kSuffixNew + WhyNotWritten(m_strExported, written));
    return;
  }
  // The file must be completely written before this, since the program receives only its path.
  if (!Start(ProgramPath(kEtikon51), {"/content", m_strExported}, kEtikonCommandMax))
    ShowError(plat::LoadString(kCannotStart));
}

void CLabelExport::ExportTitleFile(const labels::LabelDisc& disc, TitleMode mode) {
  m_strExported = m_appFolder + kTitleFile;
  if (const auto written = WriteWhole(m_strExported, labels::TitleInf(disc, mode)); !written) {
    ShowError(plat::LoadString(kCannotWrite) + "(Etikon)" + WhyNotWritten(m_strExported, written));
    return;
  }
  std::vector<std::string> args = {"/p", Below(m_templateFolder, "MiniDisc/MD.plm"), "/t", m_strExported};
  if (!disc.jacketFile.empty()) {
    // The jacket follows as a last argument without a switch. When JoinInside gives no path, the
    // program is started without it.
    if (auto jacket = plat::JoinInside(m_jacketFolder, disc.jacketFile)) args.push_back(*jacket);
  }
  if (m_photoRoot.empty() || !Start(ProgramPath(kPhotoLabelTool), args, kPhotoCommandMax))
    ShowError(plat::LoadString(kCannotStart));
}

// Returns 0 only when the write failed. Cancelling counts as success, so a caller cannot tell it
// from a saved file.
int CLabelExport::SaveExport(const std::string& defaultName, const std::string& ext, const std::string& filter,
                             const std::function<std::string()>& text) {
  plat::FileDialogRequest request;
  request.save = true;
  request.defaultName = defaultName;
  request.defaultExt = ext;
  request.filter = filter;
  NotifyMdDeck(m_pObjects, 1);
  const std::optional<std::string> path =
      plat::RunFileDialog(m_pObjects != nullptr ? m_pObjects->GetMainWnd() : nullptr, request);
  // Sent before the result is looked at, so that the deck leaves the dialog state after a cancel
  // as well.
  NotifyMdDeck(m_pObjects, 0);
  if (!path) return 1;  // cancelled: nothing written
  if (const auto written = WriteWhole(*path, text()); !written) {
    ShowError(plat::LoadString(kCannotSave) + WhyNotWritten(*path, written));
    return 0;
  }
  return 1;
}

int CLabelExport::ExportCsv(CDiscDatabase* database, TitleMode titleMode, int ignored, int record) {
  (void)ignored;
  return SaveCsv([database, record] { return ReadDisc(database, record); }, titleMode);
}

int CLabelExport::ExportHdCsv(CDiscDeck* deck, TitleMode titleMode, int album) {
  return SaveCsv([deck, album] { return ReadAlbum(deck, album); }, titleMode);
}

int CLabelExport::SaveCsv(const std::function<labels::LabelDisc()>& read, TitleMode titleMode) {
  // Capturing by reference works because SaveExport calls the function before it returns and does
  // not keep it.
  return SaveExport("temp.csv", "csv", "CSV FILE (*.csv)|*.csv||",
                    [&] { return labels::CsvFile(read(), titleMode, plat::GetCodePage()); });
}

int CLabelExport::ExportTextReport(CDiscDatabase* database, TitleMode titleMode, int ignored, int record, int kind) {
  (void)ignored;
  // The file's default name needs only the media kind.
  labels::LabelDisc named;
  // ReportFileName joins a stem for the media with the report kind: a CD (media kind 1) with
  // report kind 2 suggests "CD_data2".
  if (database != nullptr) named.mediaKind = database->GetMediaKind(record);
  return SaveReport(named, [database, record] { return ReadDisc(database, record); }, titleMode, kind);
}

int CLabelExport::ExportHdTextReport(CDiscDeck* deck, TitleMode titleMode, int album, int kind) {
  labels::LabelDisc named;
  named.hardDisk = true;
  return SaveReport(named, [deck, album] { return ReadAlbum(deck, album); }, titleMode, kind);
}

int CLabelExport::SaveReport(const labels::LabelDisc& named, const std::function<labels::LabelDisc()>& read,
                             TitleMode titleMode, int kind) {
  // Checked before the dialog opens. TextReport returns an empty text for other kinds, which would
  // otherwise be saved over the file the user picked.
  if (kind != 1 && kind != 2) {
    ShowError(plat::LoadString(kCannotSave));
    return 0;
  }
  return SaveExport(labels::ReportFileName(named, kind), "txt", "Text FILE (*.txt)|*.txt||", [&] {
    // The date and time of writing.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The C library counts years from 1900 and months from 0, so tm_year 100 with tm_mon 0 is
    // printed as 2000/01.
    const labels::Stamp stamp{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
    return labels::TextReport(read(), titleMode, kind, stamp, plat::GetCodePage());
  });
}

namespace {

std::unique_ptr<CLabelExport> NewLabelExport(CAppObjects* objects, const CAppSettings* settings) {
  if (settings == nullptr) return std::make_unique<CLabelExport>(objects, plat::AppPath(), plat::AppPath() + "Jacket/");
  return std::make_unique<CLabelExport>(objects, settings->AppPath(), settings->JacketPath());
}

// The disc pane's exports over the document's label exporter (its program
// choice is the option dialog's); a program without a document gets an
// exporter of its own.
class CDiscExport : public CDiscExportApi {
 public:
  CDiscExport(CAppObjects* objects, const CAppSettings* settings, CLabelExportApi* label) : m_label(label) {
    if (m_label == nullptr) {
      // This private exporter settles its own choice from the stored setting and writes it back
      // when it is destroyed together with the pane's object.
      m_own = NewLabelExport(objects, settings);
      m_label = m_own.get();
    }
  }

  // Returns 0 without a device. Label program exports return 1 whatever happens, as their errors
  // are shown in a box and not reported back; the other exports pass on the result of saving.
  int Export(CDiscDeck* device, FunctionSlot sourceType, int item, TitleMode titleMode, What what) override {
    if (device == nullptr) return 0;
    if (sourceType == slot::kHd) {
      if (what == kLabelProgram) {
        m_label->ExportHdToLabelProgram(device, titleMode, item);
        return 1;
      }
      return what == kCsv ? m_label->ExportHdCsv(device, titleMode, item)
                          : m_label->ExportHdTextReport(device, titleMode, item, what);
    }
    CDiscDatabase* database = device->GetDatabase();
    // Database exports work on a record number, so the disc's position in the unit is translated
    // first. Hard-disk albums are addressed by the item itself.
    const int record = device->GetDiscRecord(item, 1);
    switch (what) {
      case kCsv: return m_label->ExportCsv(database, titleMode, item, record);
      case kLabelProgram: m_label->ExportToLabelProgram(database, titleMode, item, record); return 1;
      default: return m_label->ExportTextReport(database, titleMode, item, record, what);
    }
  }

 private:
  // Points either to the document's exporter, which is not owned here and must outlive this
  // object, or to the one held in m_own.
  CLabelExportApi* m_label;
  std::unique_ptr<CLabelExport> m_own;
};

}  // namespace

void RegisterLabelExportParts(CPartRegistry& registry) {
  registry.Provide<CLabelExportApi>(
      [](const PartContext& c) -> std::unique_ptr<CLabelExportApi> { return NewLabelExport(c.host, c.host); });
  // The disc pane asks with a context of its own (no host in it): the
  // registry's application is the one whose document and folders count.
  registry.Provide<CDiscExportApi>([&registry](const PartContext& c) -> std::unique_ptr<CDiscExportApi> {
    CAppHost* app = registry.Host();
    // A document named in the context comes first, and the application's document is used only
    // when the context has none of this type. If both are missing, the null exporter passed below
    // makes CDiscExport create its own.
    auto* doc = dynamic_cast<CQuendayDoc*>(c.document);
    if (doc == nullptr && app != nullptr) doc = app->Document();
    return std::make_unique<CDiscExport>(app, app, doc != nullptr ? doc->GetLabelExport() : nullptr);
  });
}
