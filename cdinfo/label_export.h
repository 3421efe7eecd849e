#pragma once
// CLabelExport: a disc's titles to a label-printing program, and the CSV
// file and text reports of a disc.
//
// The label programs are found through settings that hold their folders
// (the keys and values the programs' installers are expected to write into
// our profile store); a program counts as installed when its file exists
// and is executable. The choice lives in "K704VT\PrintApp" "SelectApp".
// Programs are started with an argument vector, never through a shell, and
// nothing read from a database becomes a program or an option.
//
// User-interface thread only.
#include <functional>
#include <string>

#include "app/api/label_export.h"
#include "cdinfo/label_files.h"

class CAppObjects;
class CDiscDatabase;

class CLabelExport : public CLabelExportApi {
 public:
  // Choices of label program.
  static constexpr int kPhotoLabelTool = 3;
  static constexpr int kEtikon51 = 8;
  static constexpr int kFirstChoice = 3;
  static constexpr int kLastChoice = 9;

  // Where the programs are looked up (HKLM unless said).
  static constexpr const char* kPhotoKey = "SOFTWARE\\Zelmora Corporation\\Fotoklavier";
  static constexpr const char* kPhotoTemplateKey = "SOFTWARE\\Zelmora Corporation\\Fotoklavier\\LabelTool";
  static constexpr const char* kEtikonKey = "Software\\Zelmora Corporation\\Stampora\\Etikon";
  static constexpr const char* kMediaLabelKey = "Software\\Zelmora Corporation\\MD Label";  // HKCU
  static constexpr const char* kA1LabKey = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\A1Lab98.exe";
  static constexpr const char* kSjjKey = "SOFTWARE\\HISAGO\\SJJLIGHT";
  static constexpr const char* kLab21Key = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\lab21.exe";
  // Program files below the folders.
  static constexpr const char* kPhotoLabelProgram = "Goodies/LabelTool.exe";
  static constexpr const char* kEtikonProgram = "Etikon.exe";
  static constexpr const char* kA1LabCompanion = "A1LabMd.exe";
  static constexpr const char* kSjjProgram = "EXE/SJSFRM.EXE";
  static constexpr const char* kLab21Companion = "lab21md.exe";
  // Longest argument vectors started (the command-line buffers).
  static constexpr size_t kEtikonCommandMax = 4096;
  static constexpr size_t kPhotoCommandMax = 2048;

  // Detection and choice; appFolder and jacketFolder end in '/'. objects:
  // the program's (its main window owns the save dialog; null: none).
  CLabelExport(CAppObjects* objects, std::string appFolder, std::string jacketFolder);
  ~CLabelExport() override;

  int GetSelectedProgram() const override { return m_nChoice; }
  void SetSelectedProgram(int choice) override { m_nChoice = choice; }
  bool IsProgramInstalled(int choice) const override;
  // The program file of a choice (empty when it has none).
  std::string ProgramPath(int choice) const;

  void ExportToLabelProgram(CDiscDatabase* database, TitleMode titleMode, int ignored, int record) override;
  int ExportCsv(CDiscDatabase* database, TitleMode titleMode, int ignored, int record) override;
  int ExportTextReport(CDiscDatabase* database, TitleMode titleMode, int ignored, int record, int kind) override;

  void ExportHdToLabelProgram(CDiscDeck* deck, TitleMode titleMode, int album) override;
  int ExportHdCsv(CDiscDeck* deck, TitleMode titleMode, int album) override;
  int ExportHdTextReport(CDiscDeck* deck, TitleMode titleMode, int album, int kind) override;
  // The record of a database, or an album of the hard-disk unit read
  // through its deck's text and time slots, as the exports see it.
  static labels::LabelDisc ReadDisc(CDiscDatabase* database, int record);
  static labels::LabelDisc ReadAlbum(CDiscDeck* deck, int album);
  // The last file written ("Label5.INF" or "TITLE.INF" in the program folder).
  const std::string& GetExportedFile() const { return m_strExported; }

 private:
  void ExportLabel(const labels::LabelDisc& disc, TitleMode mode);
  // The source is read (read) only once the user has chosen the file.
  int SaveCsv(const std::function<labels::LabelDisc()>& read, TitleMode mode);
  int SaveReport(const labels::LabelDisc& named, const std::function<labels::LabelDisc()>& read, TitleMode mode, int kind);
  void ExportXml(const labels::LabelDisc& disc, TitleMode mode);
  void ExportTitleFile(const labels::LabelDisc& disc, TitleMode mode);
  // Common frame of the saved exports: the save dialog, then the text.
  int SaveExport(const std::string& defaultName, const std::string& ext, const std::string& filter,
                 const std::function<std::string()>& text);

  CAppObjects* m_pObjects;
  std::string m_appFolder;
  std::string m_jacketFolder;
  std::string m_photoRoot, m_templateFolder, m_labelRoot;
  std::string m_rawPath5, m_rawPath6, m_rawPath7, m_rawPath9;
  std::string m_strExported;
  int m_nChoice = kPhotoLabelTool;
};

// The part registry's entry for the label exporter.
class CPartRegistry;
void RegisterLabelExportParts(CPartRegistry& registry);
