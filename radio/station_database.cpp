// The station database: tables, files and the preset operations.
#include "radio/station_database.h"

#include <algorithm>
#include <utility>

#include "discdb/file_io.h"
#include "platform/core/paths.h"
#include "radio/data_file.h"
#include "platform/core/profile.h"
#include "units/jacket_copy.h"
#include "units/tuner.h"

namespace {

// Keeps the presets in three fixed tables and mirrors them in three preset files, with two
// read-only lists beside them. The constructor settles the folder and the preset counts, then
// LoadAll fills the tables, from each file or, where a file is missing or set aside, from the
// tuner. Setters go through Store, which finds the record with Entry and reports a real change to
// Changed; that saves at once or leaves m_bChanged for the last SaveHold. The flags in m_open tie
// loading to saving: a file whose load failed is not written.
constexpr int kBandFm = 0, kBandAm = 1, kBandLw = 2, kBandMw = 3, kBandSw = 4;
constexpr std::size_t kJacketPathBytes = 255;

constexpr const char* kFmList = "FM.INF";
constexpr const char* kAreaList = "AREA.INF";

}  // namespace

// One of the three preset files: its name and format.
struct CStationDatabase::PresetFile {
  const char* name;
  PresetFileKind kind;
  int slot;  // index of m_open
};

// ---------------------------------------------------------------------------
// Construction and files

CStationDatabase::CStationDatabase(const Neighbours& neighbours, std::string folder, CFileSystem* files)
    : m_n(neighbours),
      m_pFiles(files != nullptr ? files : &CFileSystem::Native()),
      m_strFolder(folder.empty() ? plat::AppPath() : std::move(folder)) {
  // File names are appended directly to the folder, so it must end in a slash. An empty folder
  // stays empty and then means the current folder.
  if (!m_strFolder.empty() && m_strFolder.back() != '/') m_strFolder += '/';
  // Without FM.INF in the folder but with one in the current folder, all
  // the files are those of the current folder; decided once, here.
  if (!m_pFiles->Exists(m_strFolder + kFmList) && m_pFiles->Exists(kFmList)) m_strFolder.clear();
  m_strJacketFolder = plat::GetProfileString("K704VT\\MainBar", "JacketPath");
  // Table sizes in band order FM, AM, LW, MW, SW, that is 20, 10, 10, 10, 10.
  const std::array<std::size_t, 5> tables{m_fm.size(), m_am.size(), m_lwsw.size(), m_am.size(), m_lwsw.size()};
  // Cutting the counts here is what lets the load, save and move code take the first count entries
  // of a table without a further check. A tuner that reports 24 FM presets gets 20, a negative
  // count becomes 0, and without a tuner every count is 0.
  for (int band = 0; band < 5; ++band)
    m_counts[static_cast<std::size_t>(band)] =
        std::clamp(m_n.tuner != nullptr ? m_n.tuner->GetPresetCount(band) : 0, 0,
                   static_cast<int>(tables[static_cast<std::size_t>(band)]));
  LoadAll();
}

CStationDatabase::~CStationDatabase() { Close(); }

// One of the station lists of the folder (FM.INF, AREA.INF), read only;
// empty when it is missing or cannot be read.
std::string CStationDatabase::ReadList(const char* name) {
  std::string data;
  return ReadStationFile(*m_pFiles, m_strFolder + name, IsStationText, &data, &m_notes) == StationFileRead::kRead
             ? data
             : std::string();
}

// AM and MW share one table and one file, so a single count has to be picked. With AM 0 and MW 10
// the file holds 10 presets under band 3; with both at 0 the answer is AM and the file covers no
// presets.
int CStationDatabase::AmFileBand() const {
  // A tuner with MW but no AM presets keeps them in the same file.
  if (m_counts[kBandAm] != 0) return kBandAm;
  return m_counts[kBandMw] != 0 ? kBandMw : kBandAm;
}

// SW wins over LW when both have presets. The -1 makes LoadAll and SavePresets pass over the AM2
// file, so it must not reach Table or m_counts as a band.
int CStationDatabase::Am2FileBand() const {
  if (m_counts[kBandSw] != 0) return kBandSw;
  return m_counts[kBandLw] != 0 ? kBandLw : -1;
}

// The result becomes the m_open flag of the file: false keeps SaveFile from overwriting something
// that could not be read or opened for writing, true also covers a file that does not exist yet.
bool CStationDatabase::LoadPresetFile(PresetFile& file, int band) {
  const std::string path = m_strFolder + file.name;
  const int count = m_counts[static_cast<std::size_t>(band)];
  std::span<StationPreset> table = Table(band).first(static_cast<std::size_t>(count));
  std::string data;
  switch (ReadStationFile(*m_pFiles, path, IsStationText, &data, &m_notes)) {
    case StationFileRead::kRead:
      // Read only when it may be written back as well. A file of fewer
      // blocks leaves the presets behind them at frequency 0, unnamed.
      if (!m_pFiles->Open(path, FileMode::kReadWrite)) return false;
      ReadPresetBlocks(data, file.kind, table);
      return true;
    case StationFileRead::kUnusable: return false;  // there but not usable: left alone
    case StationFileRead::kMissing:
    case StationFileRead::kSetAside: break;         // made afresh from the unit
  }
  // The file is written whole at the first save; until then there is none
  // (never an empty one a kill could leave behind).
  for (int n = 1; n <= count; ++n) {
    // Tuner presets count from 1, table entries from 0. An answer of 0 or below is stored as
    // frequency 0; the names stay empty because LoadAll cleared the tables before.
    const int f = m_n.tuner != nullptr ? m_n.tuner->GetPresetFrequency(band, n) : 0;
    table[static_cast<std::size_t>(n - 1)].frequency = f > 0 ? static_cast<std::uint32_t>(f) : 0;
  }
  return true;
}

// The tables are emptied first because a short file or a failed load leaves entries untouched, and
// they would otherwise show the previous load. Nothing is saved beforehand, so changes still
// waiting for a SaveHold are lost. The counts stay those of the constructor.
void CStationDatabase::LoadAll() {
  m_fm.fill({});
  m_am.fill({});
  m_lwsw.fill({});
  m_open.fill(false);
  m_area.clear();
  m_strAreaAll.clear();
  if (!m_strFolder.empty()) plat::CreateDirectories(m_strFolder);

  PresetFile fm{"FM_Preset.INF", PresetFileKind::kFm, 0};
  PresetFile am{"AM_Preset.INF", PresetFileKind::kAm, 1};
  PresetFile am2{"AM2_Preset.INF", PresetFileKind::kAm2, 2};
  m_open[0] = LoadPresetFile(fm, kBandFm);
  m_strAreaAll = ReadAreaAll(ReadList(kFmList));
  m_open[1] = LoadPresetFile(am, AmFileBand());
  if (Am2FileBand() >= 0) m_open[2] = LoadPresetFile(am2, Am2FileBand());
  m_area = ReadAreaFile(ReadList(kAreaList));
  // Lets Close work again after a reload.
  m_bClosed = false;
}

// A file that is not open counts as success, since there is nothing to write. The whole text is
// built in memory before the old file is touched.
bool CStationDatabase::SaveFile(const PresetFile& file, int band) {
  if (!m_open[static_cast<std::size_t>(file.slot)]) return true;
  const auto presets = Table(band).first(static_cast<std::size_t>(m_counts[static_cast<std::size_t>(band)]));
  const std::string data = WritePresetFile(file.kind, m_strAreaAll, presets);
  return ReplaceFile(*m_pFiles, m_strFolder + file.name, data);
}

bool CStationDatabase::SavePresets() {
  m_bChanged = false;
  // Close clears every flag in m_open, so a setter called after it still changes the table but
  // ends here without writing.
  if (!m_open[0]) return true;
  bool ok = SaveFile({"FM_Preset.INF", PresetFileKind::kFm, 0}, kBandFm);
  // The call stands before "&& ok" so that a failure of one file does not keep the next from being
  // written.
  ok = SaveFile({"AM_Preset.INF", PresetFileKind::kAm, 1}, AmFileBand()) && ok;
  if (Am2FileBand() >= 0) ok = SaveFile({"AM2_Preset.INF", PresetFileKind::kAm2, 2}, Am2FileBand()) && ok;
  return ok;
}

// Saves without looking at m_bChanged, so a usable file that was missing at load is written here
// even when no preset changed. The m_bClosed test makes a second call, such as the destructor's
// after an explicit Close, do nothing.
void CStationDatabase::Close() {
  if (m_bClosed) return;
  SavePresets();
  m_open.fill(false);
  m_area.clear();
  m_bClosed = true;
}

// ---------------------------------------------------------------------------
// Presets

std::span<StationPreset> CStationDatabase::Table(int band) {
  // AM and MW return the same storage, as do LW and SW: changing AM preset 3 changes MW preset 3
  // too. An unknown band gives an empty span, which Entry turns into null.
  switch (band) {
    case kBandFm: return m_fm;
    case kBandAm:
    case kBandMw: return m_am;
    case kBandLw:
    case kBandSw: return m_lwsw;
    default: return {};
  }
}

std::span<const StationPreset> CStationDatabase::Table(int band) const {
  return const_cast<CStationDatabase*>(this)->Table(band);
}

// n counts from 1. The table size is checked besides count because TunerCount passes the tuner's
// uncut number: with 24 FM presets reported, n = 22 passes the first test and is stopped by the
// second.
const StationPreset* CStationDatabase::Entry(int n, int band, int count) const {
  const auto table = Table(band);
  if (n < 1 || n > count || static_cast<std::size_t>(n) > table.size()) return nullptr;
  return &table[static_cast<std::size_t>(n - 1)];
}

StationPreset* CStationDatabase::Entry(int n, int band) {
  return const_cast<StationPreset*>(std::as_const(*this).Entry(n, band, GetPresetCount(band)));
}

// A preset that does not exist is ignored, and storing an equal value returns before Changed, so
// it causes no save.
template <class T>
void CStationDatabase::Store(int n, int band, T StationPreset::*field, const T& value) {
  StationPreset* p = Entry(n, band);
  if (p == nullptr || p->*field == value) return;
  p->*field = value;
  Changed();
}

void CStationDatabase::Changed() {
  m_bChanged = true;
  if (m_nHolds == 0) SavePresets();
}

const StationPreset* CStationDatabase::GetPreset(int n, int band) const { return Entry(n, band, GetPresetCount(band)); }

// Asks the tuner for its present count, whereas GetPresetCount gives the count fixed at
// construction. The name and URL getters use this one; the setters and the frequency use the fixed
// one.
int CStationDatabase::TunerCount(int band) const {
  return m_n.tuner != nullptr ? m_n.tuner->GetPresetCount(band) : GetPresetCount(band);
}

int CStationDatabase::GetPresetCount(int band) const {
  return band >= 0 && band < 5 ? m_counts[static_cast<std::size_t>(band)] : 0;
}

std::uint32_t CStationDatabase::GetPresetFrequency(int n, int band) const {
  const StationPreset* p = GetPreset(n, band);
  return p != nullptr ? p->frequency : 0;
}

void CStationDatabase::SetPresetFrequency(int n, int band, std::uint32_t frequency) {
  Store(n, band, &StationPreset::frequency, frequency);
}

std::string CStationDatabase::GetPresetName(int n, int band) const {
  const StationPreset* p = Entry(n, band, TunerCount(band));
  return p != nullptr ? p->name : std::string();
}

void CStationDatabase::SetPresetName(int n, int band, const std::string& name) {
  Store(n, band, &StationPreset::name, name);
}

// The band comes first here but second in SetPresetUrl and GetPresetName; both are int, so the
// compiler does not notice a swap.
std::string CStationDatabase::GetPresetUrl(int band, int n) const {
  const StationPreset* p = Entry(n, band, TunerCount(band));
  return p != nullptr ? p->url : std::string();
}

void CStationDatabase::SetPresetUrl(int n, int band, const std::string& url) {
  Store(n, band, &StationPreset::url, url);
}

std::string CStationDatabase::GetCurrentPresetUrl() const {
  if (m_n.tuner == nullptr) return {};
  const int preset = m_n.tuner->GetPresetNo();
  const int band = m_n.tuner->GetBand();
  if (preset == CTuner::kNoPreset || band > kBandSw) return {};
  return GetPresetUrl(band, preset);
}

void CStationDatabase::GetJacketSamPath(std::string* out, int band, int n) const {
  const StationPreset* p = GetPreset(n, band);
  *out = p != nullptr ? p->jacketSam : std::string();
}

void CStationDatabase::GetJacketOrgPath(std::string* out, int band, int n) const {
  const StationPreset* p = GetPreset(n, band);
  *out = p != nullptr ? p->jacketOrg : std::string();
}

// A preset without a path gives a null picture without trying a file. size may be null.
plat::Bitmap CStationDatabase::LoadJacketImage(plat::SIZE* size, int band, int n) const {
  std::string path;
  GetJacketSamPath(&path, band, n);
  const plat::Bitmap picture = path.empty() ? plat::Bitmap() : plat::Bitmap::FromFile(path);
  if (size != nullptr) *size = picture.IsNull() ? plat::SIZE{0, 0} : picture.GetSize();
  return picture;
}

void CStationDatabase::SetJacketSam(const std::string& path, int band, int n) {
  Store(n, band, &StationPreset::jacketSam, path);
}

void CStationDatabase::SetJacketOrg(const std::string& path, int band, int n) {
  Store(n, band, &StationPreset::jacketOrg, path);
}

int CStationDatabase::ClearJacketSam(int band, int n) {
  if (n == 0) return 1;
  Store(n, band, &StationPreset::jacketSam, std::string());
  return 0;
}

int CStationDatabase::ClearJacketOrg(int band, int n) {
  if (n == 0) return 1;
  Store(n, band, &StationPreset::jacketOrg, std::string());
  return 0;
}

// field selects which of the two jacket paths is set. The path is stored last, so a failed copy or
// join leaves the old one in place.
int CStationDatabase::ImportJacket(const std::string& source, int band, int n, std::string StationPreset::*field) {
  const auto taken = CopyIntoJacketFolder(source, m_strJacketFolder, kJacketPathBytes);
  if (!taken) return kJacketCopyFailed;
  const auto path = plat::JoinInside(m_strJacketFolder, taken->name);
  if (!path) return kJacketCopyFailed;
  Store(n, band, field, *path);
  return 0;
}

int CStationDatabase::ImportJacketOrg(const std::string& source, int band, int n) {
  return ImportJacket(source, band, n, &StationPreset::jacketOrg);
}

int CStationDatabase::ImportJacketSam(const std::string& source, int band, int n) {
  return ImportJacket(source, band, n, &StationPreset::jacketSam);
}

int CStationDatabase::MovePreset(int band, int from, int to) {
  const int count = GetPresetCount(band);
  // This test must come before the iterators below, which are only valid for places within the
  // table.
  if (band < 0 || band > kBandSw || from == to || from < 1 || to < 1 || from > count || to > count) return 0;
  auto table = Table(band);
  const auto a = table.begin() + (from - 1);
  const auto b = table.begin() + (to - 1);
  // Both rotations shift the presets in between by one and move whole records, name, URL and
  // pictures included. With A B C D E, moving 2 to 5 gives A C D E B, and moving 5 to 2 gives A E
  // B C D.
  if (from < to)
    std::rotate(a, a + 1, b + 1);
  else
    std::rotate(b, a, a + 1);
  Changed();
  return 1;
}

// Searches the names collected so far, so an area whose stations are scattered through the file is
// still listed once, at its first place.
std::vector<std::string> CStationDatabase::GetAreaNames() const {
  std::vector<std::string> names;
  for (const AreaStation& s : m_area)
    if (std::find(names.begin(), names.end(), s.area) == names.end()) names.push_back(s.area);
  return names;
}

std::vector<AreaStation> CStationDatabase::GetAreaStations(const std::string& area) const {
  std::vector<AreaStation> out;
  for (const AreaStation& s : m_area) {
    if (s.area != area) continue;
    // Tested after the area comparison, so only matching stations count towards the 14; the scan
    // ends at the fifteenth match.
    if (out.size() == static_cast<std::size_t>(kAreaSlots)) break;
    out.push_back(s);
  }
  return out;
}
