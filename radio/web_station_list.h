#pragma once
// The twenty web radio presets and the built-in station list, kept in
// WebRadio_Preset.INF and WebRadio_def.INF of the data folder (see
// web_station_file.h); when the folder has no WebRadio_def.INF but the
// current folder has a WebRadio.INF, both are those of the current folder.
// The built-in list is only read: without it there are no built-in
// stations. Save writes the preset file (the web radio saves what the user
// stores at once; Close, and the destructor, save too); a save writes the
// file whole aside and renames it over the old one, and a missing file is
// first written so, never made empty. The preset file is read block by
// block as far as it goes; only a file that cannot be read as text (too
// large, or holding bytes no text file holds) is damaged: kept under its
// damaged name and never written back (FilesSetAside, for the owner to tell
// the user), the program going on with empty presets. A file this user may
// not read is left as it is and never written (FilesUnreadable).
#include <array>
#include <string>
#include <vector>

#include "app/api/radio.h"
#include "radio/data_file.h"
#include "radio/web_station_file.h"

class CFileSystem;

class CWebRadioStationList : public CWebRadioStationListApi {
 public:
  // Loads the files of `folder` (the data folder when empty) through `files`
  // (the real file system when null).
  explicit CWebRadioStationList(std::string folder = {}, CFileSystem* files = nullptr);
  ~CWebRadioStationList() override;
  CWebRadioStationList(const CWebRadioStationList&) = delete;
  CWebRadioStationList& operator=(const CWebRadioStationList&) = delete;

  void Load();
  // Rewrites the preset file; true when it was written (or is not in use).
  bool Save();
  // Saves and forgets the files.
  void Close();

  // The built-in stations in file order (at most 20; none without the file).
  const std::vector<DefaultWebRadioStation>& GetDefaultStations() const { return m_defaults; }

  // n counted from 1; empty outside 1..20, stores nothing outside it.
  std::string GetStationName(int n) const;
  std::string GetStationUrl(int n) const;
  std::string GetJacketSam(int n) const;
  std::string GetJacketOrg(int n) const;
  void SetStationName(int n, const std::string& text);
  void SetStationUrl(int n, const std::string& text);
  void SetJacketSam(const std::string& name, int n);
  void SetJacketOrg(const std::string& name, int n);
  const WebRadioStation* Station(int n) const;

  // Moves the station at `from` to `to`, the ones between one place towards
  // `from`; 0 when nothing moved (same place or outside 1..20), else 1.
  int MoveStation(int from, int to);
  // Empties the texts of every station; links stay.
  void ClearAll();

  const std::string& Folder() const { return m_strFolder; }
  // The files found damaged since the list was made.
  const SetAsideFiles& FilesSetAside() const { return m_notes.setAside; }
  // The files that are there but could not be read, left as they are.
  const std::vector<std::string>& FilesUnreadable() const { return m_notes.unreadable; }

 private:
  WebRadioStation* Slot(int n);

  CFileSystem* m_pFiles;
  std::string m_strFolder;
  std::vector<DefaultWebRadioStation> m_defaults;
  std::array<WebRadioStation, kWebRadioStations> m_stations{};
  bool m_bPresetOpen = false;  // WebRadio_Preset.INF usable
  StationFileNotes m_notes;
};
