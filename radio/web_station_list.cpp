#include "radio/web_station_list.h"

#include <algorithm>
#include <utility>

#include "discdb/file_io.h"
#include "platform/core/paths.h"
#include "radio/data_file.h"

namespace {

constexpr const char* kDefaultFile = "WebRadio_def.INF";
constexpr const char* kPresetFile = "WebRadio_Preset.INF";

// The built-in stations the program brings along; installed when the data
// folder has none.
constexpr std::string_view kShippedDefaults =
    "1,STNAME=Harbour Jazz,URL=http://harbour-jazz.example/stream,0,\r\n"
    "2,STNAME=Lighthouse Classics,URL=http://lighthouse.example/classics,0,\r\n"
    "3,STNAME=Tide Talk,URL=http://tide-talk.example/live,0,\r\n"
    "4,STNAME=Ridge Rock,URL=http://ridge-rock.example:8000/rock,0,\r\n"
    "5,STNAME=Valley Folk,URL=http://valley-folk.example/folk,0,\r\n"
    "6,STNAME=Summit News,URL=https://summit-news.example/news,0,\r\n"
    "7,STNAME=Orchard Pop,URL=http://orchard-pop.example/pop,0,\r\n"
    "8,STNAME=Pier Sports,URL=http://pier-sports.example/live,0,\r\n"
    "9,STNAME=Meadow Ambient,URL=http://meadow.example:8080/ambient,0,\r\n"
    "10,STNAME=Canal Blues,URL=http://canal-blues.example/blues,0,\r\n"
    "11,STNAME=Quarry Metal,URL=http://quarry.example/metal,0,\r\n"
    "12,STNAME=Willow Chamber,URL=https://willow.example/chamber,0,\r\n"
    "13,STNAME=Dune Dance,URL=http://dune-dance.example/dance,0,\r\n"
    "14,STNAME=Glacier Lounge,URL=http://glacier.example/lounge,0,\r\n"
    "15,STNAME=Prairie Country,URL=http://prairie.example/country,0,\r\n"
    "16,STNAME=Delta Soul,URL=http://delta-soul.example/soul,0,\r\n"
    "17,STNAME=Moor Celtic,URL=http://moor.example/celtic,0,\r\n"
    "18,STNAME=Cove Reggae,URL=http://cove.example/reggae,0,\r\n"
    "19,STNAME=Atlas World,URL=http://atlas-world.example/world,0,\r\n"
    "20,STNAME=Beacon Kids,URL=http://beacon-kids.example/kids,0,\r\n";

}  // namespace

CWebRadioStationList::CWebRadioStationList(std::string folder, CFileSystem* files)
    : m_pFiles(files != nullptr ? files : &CFileSystem::Native()),
      m_strFolder(folder.empty() ? plat::AppPath() : std::move(folder)) {
  if (!m_strFolder.empty() && m_strFolder.back() != '/') m_strFolder += '/';
  Load();
}

CWebRadioStationList::~CWebRadioStationList() { Close(); }

void CWebRadioStationList::Load() {
  m_stations.fill({});
  m_defaults.clear();
  const std::string defaultsPath = m_strFolder + kDefaultFile;
  InstallFileIfMissing(*m_pFiles, defaultsPath, kShippedDefaults);
  std::string data;
  switch (ReadStationFile(*m_pFiles, defaultsPath, IsStationText, &data, &m_notes)) {
    case StationFileRead::kRead: m_defaults = ReadDefaultWebRadioStations(data); break;
    case StationFileRead::kSetAside:
      InstallFileIfMissing(*m_pFiles, defaultsPath, kShippedDefaults);
      m_defaults = ReadDefaultWebRadioStations(kShippedDefaults);
      break;
    default: break;
  }
  const std::string path = m_strFolder + kPresetFile;
  switch (ReadStationFile(*m_pFiles, path, WebRadioPresetsAreWhole, &data, &m_notes)) {
    case StationFileRead::kRead:
      // Read only when it may be written back as well; otherwise left alone.
      m_bPresetOpen = m_pFiles->Open(path, FileMode::kReadWrite) != nullptr;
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
  if (!m_bPresetOpen) return true;
  return ReplaceFile(*m_pFiles, m_strFolder + kPresetFile, WriteWebRadioPresets(m_stations));
}

void CWebRadioStationList::Close() {
  Save();
  m_bPresetOpen = false;
  m_defaults.clear();
}

const WebRadioStation* CWebRadioStationList::Station(int n) const {
  return n >= 1 && n <= kWebRadioStations ? &m_stations[static_cast<std::size_t>(n - 1)] : nullptr;
}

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
    std::rotate(first + (from - 1), first + from, first + to);
  } else {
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
