/*
 * Keeps the presets in memory between loading and saving. The constructor settles the folder and
 * loads, and the getters, setters and MoveStation check their numbers through Station. Save writes
 * the whole array, but only while m_bPresetOpen is set. Load clears that flag when the preset file
 * cannot be used, so changes then live in memory only and the file stays untouched.
 */
#include "radio/web_station_list.h"

#include <algorithm>
#include <utility>

#include "discdb/file_io.h"
#include "platform/core/paths.h"
#include "radio/data_file.h"

namespace {

constexpr const char* kDefaultFile = "WebRadio_def.INF";
constexpr const char* kPresetFile = "WebRadio_Preset.INF";

// Looked for in the current folder when the folder has no built-in list.
constexpr const char* kFallbackFile = "WebRadio.INF";

}  // namespace

CWebRadioStationList::CWebRadioStationList(std::string folder, CFileSystem* files)
    : m_pFiles(files != nullptr ? files : &CFileSystem::Native()),
      m_strFolder(folder.empty() ? plat::AppPath() : std::move(folder)) {
  // File names are appended directly to the folder, so it needs its closing slash. An empty folder
  // makes the bare names refer to the current folder.
  if (!m_strFolder.empty() && m_strFolder.back() != '/') m_strFolder += '/';
  // Without the built-in list in the folder but with WebRadio.INF in the
  // current folder, both files are those of the current folder.
  if (!m_pFiles->Exists(m_strFolder + kDefaultFile) && m_pFiles->Exists(kFallbackFile)) m_strFolder.clear();
  Load();
}

CWebRadioStationList::~CWebRadioStationList() { Close(); }

void CWebRadioStationList::Load() {
  // Drops all changes not yet saved and sets every link back to -1, which ClearAll alone would not
  // do.
  m_stations.fill({});
  m_defaults.clear();
  // Without the built-in list there are no built-in stations.
  std::string data;
  if (ReadStationFile(*m_pFiles, m_strFolder + kDefaultFile, IsStationText, &data, &m_notes) == StationFileRead::kRead)
    m_defaults = ReadDefaultWebRadioStations(data);
  const std::string path = m_strFolder + kPresetFile;
  switch (ReadStationFile(*m_pFiles, path, IsStationText, &data, &m_notes)) {
    case StationFileRead::kRead:
      // Read only when it may be written back as well; otherwise left alone.
      m_bPresetOpen = m_pFiles->Open(path, FileMode::kReadWrite) != nullptr;
      // Stations beyond the last block keep the empty state set above.
      if (m_bPresetOpen) ReadWebRadioPresets(data, m_stations);
      return;
    case StationFileRead::kUnusable: m_bPresetOpen = false; return;
    case StationFileRead::kMissing:
    case StationFileRead::kSetAside: break;  // made afresh
  }
  // Written whole at the first save; never made empty here.
  m_bPresetOpen = true;
  ClearAll();
}

bool CWebRadioStationList::Save() {
  // A file not in use counts as success, so callers report no failure for it.
  if (!m_bPresetOpen) return true;
  return ReplaceFile(*m_pFiles, m_strFolder + kPresetFile, WriteWebRadioPresets(m_stations));
}

void CWebRadioStationList::Close() {
  // Has to come before the flag is cleared, or nothing would be written. A second Close, such as
  // the destructor's, then saves nothing.
  Save();
  m_bPresetOpen = false;
  m_defaults.clear();
}

const WebRadioStation* CWebRadioStationList::Station(int n) const {
  // Maps 1 to index 0 and 20 to index 19; 0 and 21 give null, which the getters turn into an empty
  // string and the setters ignore.
  return n >= 1 && n <= kWebRadioStations ? &m_stations[static_cast<std::size_t>(n - 1)] : nullptr;
}

// The cast is sound because m_stations is not const and this method is called only on a list that
// may be changed.
WebRadioStation* CWebRadioStationList::Slot(int n) { return const_cast<WebRadioStation*>(Station(n)); }

std::string CWebRadioStationList::GetStationName(int n) const { return Station(n) ? Station(n)->name : std::string(); }
std::string CWebRadioStationList::GetStationUrl(int n) const { return Station(n) ? Station(n)->url : std::string(); }
std::string CWebRadioStationList::GetJacketSam(int n) const {
  return Station(n) ? Station(n)->jacketSam : std::string();
}
std::string CWebRadioStationList::GetJacketOrg(int n) const {
  return Station(n) ? Station(n)->jacketOrg : std::string();
}

void CWebRadioStationList::SetStationName(int n, const std::string& text) {
  if (auto* s = Slot(n)) s->name = text;
}
void CWebRadioStationList::SetStationUrl(int n, const std::string& text) {
  if (auto* s = Slot(n)) s->url = text;
}
void CWebRadioStationList::SetJacketSam(const std::string& name, int n) {
  if (auto* s = Slot(n)) s->jacketSam = name;
}
void CWebRadioStationList::SetJacketOrg(const std::string& name, int n) {
  if (auto* s = Slot(n)) s->jacketOrg = name;
}

int CWebRadioStationList::MoveStation(int from, int to) {
  if (from == to || !Station(from) || !Station(to)) return 0;
  const auto first = m_stations.begin();
  if (from < to) {
    // Moving 2 to 4 in A B C D rotates B C D by one place and gives A C D B.
    std::rotate(first + (from - 1), first + from, first + to);
  } else {
    // Moving 4 to 2 brings the last of B C D to the front and gives A D B C.
    std::rotate(first + (to - 1), first + (from - 1), first + from);
  }
  return 1;
}

void CWebRadioStationList::ClearAll() {
  for (auto& s : m_stations) {
    s.name.clear();
    s.url.clear();
    s.jacketSam.clear();
    s.jacketOrg.clear();
  }
}
