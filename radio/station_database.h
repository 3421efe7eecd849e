#pragma once
// CStationDatabase: the PC's side of the tuner presets. For every preset of
// the tuner it keeps the frequency the PC last knew, the station's name and
// the texts attached to it (address, jacket pictures, carried texts), in the
// preset files of the data folder (preset_file.h); it reads the area list
// AREA.INF for the area call and the whole-country area name from FM.INF.
// Both lists are only read, never made: without FM.INF the area line is
// empty, without AREA.INF the area call finds no station. When the data
// folder has no FM.INF but the current folder has, every file is that of
// the current folder.
//
// A preset file is read block by block as far as it goes: one of fewer
// blocks than the band has presets leaves the others at frequency 0 and
// unnamed, and lines of unknown keys are skipped. Only a file that cannot
// be read as text (larger than a station file may be, or holding bytes no
// text file holds) is damaged: it is never read or written back but kept
// under its damaged name (FilesSetAside, for the owner to tell the user),
// and the program goes on with the unit's presets or without the list. A
// file this user may not read is left as it is, never written
// (FilesUnreadable, told likewise).
//
// Bands: 0 FM, 1 AM, 2 LW, 3 MW, 4 SW. AM and MW share one table of 10, LW
// and SW another of 10, FM has 20; counts the tuner reports beyond a table
// are cut to it. The preset counts are copied from the tuner when the
// database is built and stay fixed.
//
// A save writes each file whole aside and renames it over the old one, so
// a failed save keeps the previous file (and is told, plat::ReportSave). A
// missing preset file is not made at load: it is written at the first save.
// The presets are saved when they change: each setter, move, clearing and
// jacket import saves by itself, unless a SaveHold lives; then the changes
// are saved once, when the last hold ends (a preset the user stores with
// its name, URL and frequency, the area call, the synchronisation). Nothing
// unchanged is written again.
//
// User-interface thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "app/api/radio.h"
#include "platform/ui/gdi.h"
#include "radio/data_file.h"
#include "radio/preset_file.h"

class CCommDriver;
class CFileSystem;
class CSystemUnit;
class CTuner;
class CUnitDocument;

class CStationDatabase : public CStationDatabaseApi {
 public:
  static constexpr int kFmPresets = 20;
  static constexpr int kAmPresets = 10;
  static constexpr int kLwSwPresets = 10;
  static constexpr int kAreaSlots = 14;
  static constexpr int kJacketCopyFailed = -8025;

  struct Neighbours {
    CTuner* tuner = nullptr;
    CSystemUnit* mainUnit = nullptr;  // the function switch of the synchronisation
    CCommDriver* link = nullptr;
    CUnitDocument* document = nullptr;  // MD-A notices, wait cursor, progress dialogs
  };
  // The answer of the frequency question of the synchronisation: 0 "All PC
  // data", 1 "Yes", 2 "No", 3 "All main unit data"; any other value: closed
  // without a button.
  using MismatchQuestion = std::function<int(const std::string& message)>;

  // Copies the tuner's preset counts and loads the files of `folder` (the
  // data folder when empty) through `files` (the real file system when null).
  explicit CStationDatabase(const Neighbours& neighbours, std::string folder = {}, CFileSystem* files = nullptr);
  ~CStationDatabase() override;
  CStationDatabase(const CStationDatabase&) = delete;
  CStationDatabase& operator=(const CStationDatabase&) = delete;

  // While one lives, changes are saved when the last one ends, once.
  class SaveHold {
   public:
    explicit SaveHold(CStationDatabase& db) : m_db(db) { ++m_db.m_nHolds; }
    ~SaveHold() {
      if (--m_db.m_nHolds == 0 && m_db.m_bChanged) m_db.SavePresets();
    }
    SaveHold(const SaveHold&) = delete;
    SaveHold& operator=(const SaveHold&) = delete;

   private:
    CStationDatabase& m_db;
  };

  void LoadAll();
  // Rewrites the preset files from the tables: false when one of them could
  // not be written (it then keeps its previous contents).
  bool SavePresets();
  // Saves and forgets the files; the destructor calls it.
  void Close();

  int GetPresetCount(int band) const;
  std::uint32_t GetPresetFrequency(int n, int band) const;
  void SetPresetFrequency(int n, int band, std::uint32_t frequency);
  std::string GetPresetName(int n, int band) const override;
  void SetPresetName(int n, int band, const std::string& name);
  std::string GetPresetUrl(int band, int n) const;
  void SetPresetUrl(int n, int band, const std::string& url);
  // The URL of the tuner's current preset; empty off a preset.
  std::string GetCurrentPresetUrl() const override;
  void GetJacketSamPath(std::string* out, int band, int n) const override;
  void GetJacketOrgPath(std::string* out, int band, int n) const override;
  void SetJacketSam(const std::string& path, int band, int n);
  void SetJacketOrg(const std::string& path, int band, int n);
  // The small jacket picture (JacketSAM) of a preset read from its file,
  // with its size in *size; a null picture (size 0 x 0) when the preset has
  // none or its file cannot be read. The caller keeps the picture.
  plat::Bitmap LoadJacketImage(plat::SIZE* size, int band, int n) const;
  // n = 0: 1 and nothing; otherwise empties the path (n within the count),
  // saves and returns 0.
  int ClearJacketSam(int band, int n) override;
  int ClearJacketOrg(int band, int n) override;
  // Copies a picture into the jacket folder (under a name of its own when a
  // different picture has its name there) and stores it: 0, or
  // kJacketCopyFailed with the stored path unchanged. The presets are saved.
  int ImportJacketOrg(const std::string& source, int band, int n) override;
  int ImportJacketSam(const std::string& source, int band, int n) override;
  // 1 when moved (and saved); 0 for equal places, places outside 1..count or
  // another band.
  int MovePreset(int band, int from, int to) override;
  // The stations of an area in file order, at most kAreaSlots.
  std::vector<AreaStation> GetAreaStations(const std::string& area) const;
  const std::string& GetAreaAll() const { return m_strAreaAll; }
  // The areas of AREA.INF, each once, in file order.
  std::vector<std::string> GetAreaNames() const;
  // The whole preset, null for no preset.
  const StationPreset* GetPreset(int n, int band) const;

  // Reconciles the PC's preset frequencies with the tuner's (preset_sync.cpp).
  void SyncWithUnit();
  // The question of the synchronisation; the frequency dialog by default.
  void SetMismatchQuestion(MismatchQuestion question) { m_ask = std::move(question); }
  bool IsSyncing() const { return m_nSyncing != 0; }
  bool IsBusy() const override { return IsSyncing(); }
  const Neighbours& GetNeighbours() const { return m_n; }

  // The files found damaged since the database was built, kept under other
  // names (the program goes on with the unit's presets or its own lists).
  const SetAsideFiles& FilesSetAside() const { return m_notes.setAside; }
  // The files that are there but could not be read, left as they are.
  const std::vector<std::string>& FilesUnreadable() const { return m_notes.unreadable; }

  // The folder of the files and the jacket folder in use.
  const std::string& Folder() const { return m_strFolder; }
  void SetJacketFolder(std::string folder) { m_strJacketFolder = std::move(folder); }

 private:
  struct PresetFile;
  std::span<StationPreset> Table(int band);
  std::span<const StationPreset> Table(int band) const;
  StationPreset* Entry(int n, int band);
  // Stores a field of a preset; a change is saved (Changed).
  template <class T>
  void Store(int n, int band, T StationPreset::*field, const T& value);
  // A preset changed: saved now, or when the last hold ends.
  void Changed();
  const StationPreset* Entry(int n, int band, int count) const;
  int TunerCount(int band) const;
  // The band whose count a file is read and written with, -1 for none.
  int AmFileBand() const;
  int Am2FileBand() const;
  bool LoadPresetFile(PresetFile& file, int band);
  bool SaveFile(const PresetFile& file, int band);
  std::string ReadList(const char* name);
  int ImportJacket(const std::string& source, int band, int n, std::string StationPreset::*field);
  int ComparePresets();

  Neighbours m_n;
  CFileSystem* m_pFiles;
  std::string m_strFolder;
  std::string m_strJacketFolder;
  std::string m_strAreaAll;
  std::vector<AreaStation> m_area;
  std::array<StationPreset, kAmPresets> m_am{};
  std::array<StationPreset, kLwSwPresets> m_lwsw{};
  std::array<StationPreset, kFmPresets> m_fm{};
  std::array<int, 5> m_counts{};  // FM, AM, LW, MW, SW
  std::array<bool, 3> m_open{};   // FM, AM, AM2 preset files usable
  StationFileNotes m_notes;
  int m_nSyncing = 0;
  bool m_bClosed = false;
  int m_nHolds = 0;
  bool m_bChanged = false;  // since the last save
  MismatchQuestion m_ask;
};
