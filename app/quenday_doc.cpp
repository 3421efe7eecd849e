/*
 * Assembles the program's models and services from the host's part registry and source table, and
 * later serves as the place where they are looked up. OnNewDocument registers the document;
 * CreateComponents then opens the databases, makes the CD-information manager, creates the models,
 * starts them and hands the decks to the recording job, each step relying on the ones before.
 * Afterwards callers find models by source, and the hooks forward to them or fall back to a
 * default when one is absent. CD-information messages read and write the record set by
 * SetLookupTarget. The destructor saves settings while the main unit still exists, then releases
 * everything in a fixed order.
 */
#include "app/quenday_doc.h"

#include <algorithm>

#include "app/api/app_host.h"
#include "app/api/cddb.h"
#include "app/api/hd_unit.h"
#include "app/api/label_export.h"
#include "app/api/pc_sources.h"
#include "app/api/radio.h"
#include "app/api/recording.h"
#include "app/database_files.h"
#include "app/part_registry.h"
#include "app/quenday_app.h"  // appsec
#include "discdb/disc_database.h"
#include "platform/core/codepage.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/ui/app.h"
#include "units/cd_deck.h"
#include "units/dvd_deck.h"
#include "units/md_deck.h"
#include "units/source_type.h"
#include "units/system_unit.h"
#include "units/tuner.h"
#include "units/update_hint.h"

namespace {

// The table is indexed by DbKind, so a change to the order of docdb::Kind needs the same change
// here. The name is joined to the folder without a separator in between.
struct DbFile {
  const char* name;
  int fileType;
};
// In the order of CQuendayDoc::DbKind.
constexpr DbFile kDbFiles[CQuendayDoc::kDbCount] = {
    {dbfile::kCd, 0},           {dbfile::kMdA, 1},          {dbfile::kMdB, 1},
    {dbfile::kPcCd, 0},         {dbfile::kMusicLibrary, 2}, {dbfile::kAudioFiles, 2},
};
// The order in which the files are opened.
constexpr CQuendayDoc::DbKind kOpenOrder[] = {CQuendayDoc::kDbCd,         CQuendayDoc::kDbMdA,
                                              CQuendayDoc::kDbMdB,        CQuendayDoc::kDbPcCd,
                                              CQuendayDoc::kDbAudioFiles, CQuendayDoc::kDbMusicLibrary};
// The order in which they are closed.
constexpr CQuendayDoc::DbKind kCloseOrder[] = {CQuendayDoc::kDbCd,    CQuendayDoc::kDbMdA,
                                               CQuendayDoc::kDbMdB,   CQuendayDoc::kDbPcCd,
                                               CQuendayDoc::kDbMusicLibrary, CQuendayDoc::kDbAudioFiles};

// Track numbers start at 1 and index the record's track array directly, so 99 is also the highest
// index the loops below reach.
constexpr int kTrackLimit = 99;  // tracks of a CD-information record

}  // namespace

// The range and the two single codes are tested before the conditional applies: 13 and 17 come
// back unchanged, 14 gives 255.
int KeepInputAssignment(int code) {
  return (code >= 9 && code <= 13) || code == 17 || code == 18 ? code : 255;
}

CQuendayDoc::CQuendayDoc(CAppHost* host) : m_pHost(host) {}

// The order matters: users go before what they were given pointers to. The recording job precedes
// the decks, and the models precede the databases, station lists and CD-information manager.
CQuendayDoc::~CQuendayDoc() {
  m_pRecJob.reset();
  // The values come from the main-unit model, so they must be read before the models are erased.
  // Without a main unit the stored settings are left as they were.
  if (CSystemUnit* mainUnit = GetMainUnit()) {
    const int pcCd = KeepInputAssignment(mainUnit->GetFunctionCode(slot::kPcCd));
    const int audioFile = KeepInputAssignment(mainUnit->GetFunctionCode(slot::kAudioFile));
    std::string model;
    mainUnit->GetModelName(&model);
    plat::WriteProfileInt(appsec::kConfiguration, "PC-CD", pcCd);
    plat::WriteProfileInt(appsec::kConfiguration, "AUFILE", audioFile);
    plat::WriteProfileString(std::string_view(appsec::kConfiguration), std::string_view("ModelName"),
                             std::string_view(model));
  }
  // The models go in the table's delete order, the main unit first (the PC
  // function after the music library and the web radio), then any other in
  // the order it was made.
  if (const CPartRegistry* parts = Parts())
    for (const SourceRow* row : parts->Sources().InDeleteOrder()) m_models.erase(row->id);
  // Ids already erased above are simply not found. This pass removes what the delete order did not
  // name, or all models when there is no registry.
  for (SourceId id : m_created) m_models.erase(id);
  m_models.clear();
  m_created.clear();
  // The models received database pointers through their contexts, so the databases are closed only
  // once no model is left.
  for (DbKind k : kCloseOrder) {
    if (m_databases[k]) m_databases[k]->Close();
    m_databases[k].reset();
  }
  m_pLabel.reset();
  m_pStations.reset();
  m_pCddb.reset();
  m_pWebStations.reset();
  // Another document may have registered with the host since; its registration must not be
  // cleared.
  if (m_pHost != nullptr && m_pHost->Document() == this) m_pHost->SetDocument(nullptr);
}

// Null for a document without a host. The callers test for it, which is how such a document works
// without parts.
const CPartRegistry* CQuendayDoc::Parts() const {
  return m_pHost != nullptr ? &m_pHost->Parts() : nullptr;
}

// A snapshot of what exists at the moment of the call: a model created before the recording job,
// tuner or main unit gets null for that field. Build the context after the things it should carry.
// The cast is needed because this method is const while parts receive a modifiable document. A
// null row gives a null database.
PartContext CQuendayDoc::ContextFor(const SourceRow* row) const {
  PartContext c;
  c.row = row;
  c.link = m_pHost != nullptr ? m_pHost->GetLink() : nullptr;
  c.document = const_cast<CQuendayDoc*>(this);
  c.mainUnit = GetMainUnit();
  c.database = row != nullptr ? GetDatabase(static_cast<DbKind>(row->database)) : nullptr;
  c.mainWindow = GetMainWindow();
  c.recJob = m_pRecJob.get();
  c.webStations = m_pWebStations.get();
  c.host = m_pHost;
  c.tuner = GetTuner();
  return c;
}

// The exporter is made only once, so a repeated call is harmless. The result is 1 even when no
// exporter is registered.
int CQuendayDoc::OnNewDocument() {
  if (m_pHost != nullptr) m_pHost->SetDocument(this);
  if (!m_pLabel) {
    if (const CPartRegistry* parts = Parts()) m_pLabel = parts->Make<CLabelExportApi>(ContextFor(nullptr));
  }
  return 1;
}

// ======================================================================= databases

CDiscDatabase* CQuendayDoc::GetDatabase(DbKind kind) const {
  return kind >= 0 && kind < kDbCount ? m_databases[kind].get() : nullptr;
}

int CQuendayDoc::CountRegisteredDiscs() const {
  // A database that exists but could not be opened counts 0, like a missing one. With 120 CD, 30
  // MD-A and 15 PC CD records the total is 165, or 150 when the main unit is absent or lacks the
  // PC CD source.
  auto live = [this](DbKind kind) {
    const CDiscDatabase* db = GetDatabase(kind);
    return db != nullptr && db->IsOpen() ? db->GetLiveCount() : 0;
  };
  int count = live(kDbCd) + live(kDbMdA);
  const CSystemUnit* unit = GetMainUnit();
  if (unit != nullptr && (unit->GetCapabilities() & caps::kPcCdSource)) count += live(kDbPcCd);
  return count;
}

// Shows its own report for this one file, unlike OpenDatabases, which gathers the results of
// several files and reports once.
void CQuendayDoc::OpenDatabaseFile(const std::string& path, CDiscDatabase* database, int fileType) {
  if (database == nullptr) return;
  DatabaseOpenReport report;
  OpenOrRenewDatabase(path, *database, fileType, report);
  ShowDatabaseOpenReport(report);
}

void CQuendayDoc::OpenDatabases(UnitPresence units) {
  // A database is made for every source that may be created: one whose
  // unit answered, or one that needs no unit.
  if (const CPartRegistry* parts = Parts()) {
    for (const SourceRow& row : parts->Sources().Rows()) {
      // Must come before the table is indexed with the row's database number.
      if (row.database == docdb::kNone) continue;
      // Any shared bit is enough: presence 0x6 matches units 0x4. A presence of 0 stands for a
      // source that needs no unit.
      if (row.presence != 0 && (units & row.presence) == 0) continue;
      // Several rows may name the same database; the first one makes it and the others share it.
      if (!m_databases[row.database]) m_databases[row.database] = std::make_unique<CDiscDatabase>();
    }
  }
  std::string folder = m_pHost != nullptr ? m_pHost->DatabasePath() : std::string();
  // The host's folder is preferred; the folder under the program's own path is the fallback. It
  // must exist before any file in it can be created.
  if (folder.empty()) folder = plat::AppPath() + dbfile::kFolder;
  plat::CreateDirectories(folder);
  DatabaseOpenReport report;
  // Databases already open are skipped, so a second call opens only what is new or was left
  // closed.
  for (DbKind k : kOpenOrder)
    if (m_databases[k] && !m_databases[k]->IsOpen())
      OpenOrRenewDatabase(folder + kDbFiles[k].name, *m_databases[k], kDbFiles[k].fileType, report);
  ShowDatabaseOpenReport(report);
}

// Returns 0 on every path: a missing manager is not an error, and users of m_pCddb test it
// instead.
int CQuendayDoc::CreateCddbManager() {
  if (m_pCddb) return 0;
  const CPartRegistry* parts = Parts();
  if (parts == nullptr) return 0;
  m_pCddb = parts->Make<CCddbManagerApi>(ContextFor(nullptr));
  if (m_pCddb) {
    m_pCddb->CreateHostWindow(m_pHost != nullptr ? m_pHost->GetMainWnd() : nullptr);
  }
  return 0;
}

// ========================================================================= models

CUnitComponent* CQuendayDoc::GetModel(SourceId id) const {
  auto it = m_models.find(id);
  return it != m_models.end() ? it->second.model.get() : nullptr;
}

// Uses the deck pointer worked out when the model was created, so no cast is needed per lookup. It
// points into the same entry's model and lives exactly as long.
CDiscDeck* CQuendayDoc::GetDeck(SourceId id) const {
  auto it = m_models.find(id);
  return it != m_models.end() ? it->second.deck : nullptr;
}

// Goes from slot to table row to model; null at any step gives null.
CDiscDeck* CQuendayDoc::GetDeckOfSlot(FunctionSlot s) const {
  const CPartRegistry* parts = Parts();
  const SourceRow* row = parts != nullptr ? parts->Sources().FindBySlot(s) : nullptr;
  return row != nullptr ? GetDeck(row->id) : nullptr;
}

// In these getters the cast gives null both for a model that was not created and for one of
// another type.
CSystemUnit* CQuendayDoc::GetMainUnit() const { return dynamic_cast<CSystemUnit*>(GetModel(SourceId::kMainUnit)); }
CCdDeck* CQuendayDoc::GetCdChanger() const { return dynamic_cast<CCdDeck*>(GetDeck(SourceId::kCdChanger)); }
CDvdDeck* CQuendayDoc::GetDvdChanger() const { return dynamic_cast<CDvdDeck*>(GetDeck(SourceId::kDvdChanger)); }
CMdDeck* CQuendayDoc::GetMdA() const { return dynamic_cast<CMdDeck*>(GetDeck(SourceId::kMdA)); }
CMdDeck* CQuendayDoc::GetMdB() const { return dynamic_cast<CMdDeck*>(GetDeck(SourceId::kMdB)); }
// The tuner is stored inside a CHeldModel wrapper, so the lookup casts to the wrapper and then
// takes the tuner out of it.
CTuner* CQuendayDoc::GetTuner() const {
  auto* held = dynamic_cast<CHeldModel<CTuner>*>(GetModel(SourceId::kTuner));
  return held != nullptr ? held->Get() : nullptr;
}

// The pointers are borrowed: a model's pointer is invalid once DropModel or the destructor has
// removed it.
std::vector<std::pair<const SourceRow*, CUnitComponent*>> CQuendayDoc::ModelsInRouteOrder() const {
  std::vector<std::pair<const SourceRow*, CUnitComponent*>> out;
  const CPartRegistry* parts = Parts();
  if (parts == nullptr) return out;
  for (const SourceRow* row : parts->Sources().InRouteOrder())
    if (CUnitComponent* m = GetModel(row->id)) out.emplace_back(row, m);
  return out;
}

// The map and the creation list change together here and in CreateModel; the destructor relies on
// the list to reach leftover models.
void CQuendayDoc::DropModel(SourceId id) {
  m_models.erase(id);
  std::erase(m_created, id);
}

// Called at both moments for a row, but acts only at the one the row names. An existing companion
// is kept.
void CQuendayDoc::MakeCompanion(const SourceRow& row, Companion when) {
  if (row.companion != when) return;
  const CPartRegistry* parts = Parts();
  if (parts == nullptr) return;
  switch (when) {
    case Companion::kWebStationsBefore:
      if (!m_pWebStations) m_pWebStations = parts->Make<CWebRadioStationListApi>(ContextFor(&row));
      return;
    case Companion::kStationDatabaseAfterStart:
      if (!m_pStations) m_pStations = parts->Make<CStationDatabaseApi>(ContextFor(&row));
      return;
    case Companion::kNone: return;
  }
}

CUnitComponent* CQuendayDoc::CreateModel(const CPartRegistry& parts, const SourceRow& row, UnitPresence units) {
  // The same presence test as in OpenDatabases, so a model that passes it has had its database
  // made.
  if (row.presence != 0 && (units & row.presence) == 0) return nullptr;
  // Such a row yields nothing until the main unit exists and reports the capability, so the main
  // unit has to come earlier in the create order.
  if (row.capability != 0) {
    CSystemUnit* mainUnit = GetMainUnit();
    if (mainUnit == nullptr || (mainUnit->GetCapabilities() & row.capability) == 0) return nullptr;
  }
  const CPartRegistry::ModelFactory* make = parts.FindModelFactory(row.id);
  if (make == nullptr) return nullptr;
  // Has to run before the context is built on the next line, otherwise the model would receive a
  // null web-radio station list.
  MakeCompanion(row, Companion::kWebStationsBefore);
  std::unique_ptr<CUnitComponent> model = (*make)(ContextFor(&row));
  if (!model) return nullptr;
  // Taken before ownership moves into the entry, because the local pointer is empty afterwards.
  CUnitComponent* created = model.get();
  ModelEntry entry;
  entry.deck = dynamic_cast<CDiscDeck*>(created);
  entry.model = std::move(model);
  m_models[row.id] = std::move(entry);
  m_created.push_back(row.id);
  return created;
}

// A non-zero result stops the sequence where it is; what was created by then stays owned by the
// document.
int CQuendayDoc::CreateComponents() {
  const UnitPresence units = m_pHost != nullptr ? m_pHost->UnitsPresent() : 0;
  const CPartRegistry* parts = Parts();

  // 1, 2. Databases and the CD-information manager.
  OpenDatabases(units);
  CreateCddbManager();
  if (parts == nullptr) return 0;

  // 3-5. The models, in their order. A model started on creation (the main
  // unit, which identifies the system) is started at once; the recording
  // job follows it: to the MD deck when MD-A answered, else to the
  // hard-disk unit.
  for (const SourceRow* row : parts->Sources().InCreateOrder()) {
    // A model left from an earlier call is reused instead of being created twice.
    CUnitComponent* model = GetModel(row->id);
    if (model == nullptr) model = CreateModel(*parts, *row, units);
    // Start order 0 means start now; the rest wait for step 6, when all models exist.
    if (model == nullptr || row->startOrder != 0) continue;
    if (const int rc = model->Refresh(); rc != 0) return rc;
    // Made once, after the first successful immediate start, so its context already holds the
    // started main unit. Models created later find the job in their own contexts.
    if (!m_pRecJob) {
      PartContext c = ContextFor(row);
      c.recJobKind = (units & presence::kMdA) ? CAppRecJob::kKindMd : CAppRecJob::kKindHd;
      m_pRecJob = parts->Make<CAppRecJob>(c);
    }
  }
  // The changers look their discs up through the CD-information manager.
  if (CCdDeck* cd = GetCdChanger()) cd->SetCddbService(m_pCddb.get());
  if (CDvdDeck* dvd = GetDvdChanger()) dvd->SetCddbService(m_pCddb.get());

  // 6. Start them, in order.
  for (const SourceRow* row : parts->Sources().InStartOrder()) {
    CUnitComponent* model = GetModel(row->id);
    if (model == nullptr) continue;
    const int rc = model->Refresh();
    // Runs whatever the start returned, so the station database is made even if the model is
    // dropped or the start-up is abandoned just below.
    MakeCompanion(*row, Companion::kStationDatabaseAfterStart);
    if (rc == 0) continue;
    switch (row->onStartFailure) {
      // The remaining models stay unstarted and the recording job gets no devices.
      case StartFailure::kAbort: return rc;
      case StartFailure::kDrop:
        // Not usable: go on without it, and without its function.
        DropModel(row->id);
        // Clearing the capability keeps later tests in step with the models: CountRegisteredDiscs,
        // for example, asks for the PC CD capability. The row belongs to the source table, so it
        // is still valid after the model is gone.
        if (CSystemUnit* mainUnit = GetMainUnit(); mainUnit != nullptr && row->capability != 0)
          mainUnit->ClearCapabilities(row->capability);
        break;
      case StartFailure::kIgnore: break;
    }
  }

  // 7. The recording job's devices.
  if (m_pRecJob)
    m_pRecJob->AttachDevices(GetCdChanger(), GetMdA(), GetPcCd(), GetAudioFiles(), GetHdUnit(), GetDvdChanger());
  return 0;
}

int CQuendayDoc::GetDvdDiscKind(int disc) const {
  CDvdDeck* dvd = GetDvdChanger();
  return dvd != nullptr ? dvd->GetDiscKind(disc) : 0;
}

void CQuendayDoc::EndRecordingRemoteMode() {
  if (CMdDeck* md = GetMdA()) md->SetRemoteMode(0);
  else if (auto* hd = dynamic_cast<CHdUnitApi*>(GetHdUnit())) hd->SetRemoteMode(0);
}

// ================================================================ CD information

void CQuendayDoc::SetLookupTarget(CDiscDatabase* database, int record) {
  // The database is borrowed, not owned. The target stays in force until replaced, and messages
  // arriving later use whatever is set then.
  m_pLookupDb = database;
  m_nLookupRecord = record;
}

// Scanning ends at an embedded zero character. The cast keeps bytes above 127 positive: 0x83 is
// passed as 131, not as -125 where char is signed.
bool CQuendayDoc::HasDoubleByteText(std::string_view text) {
  for (char c : text) {
    if (c == '\0') break;
    if (plat::IsDBCSLeadByte(static_cast<unsigned char>(c))) return true;
  }
  return false;
}

// Returns -8003 without a target. For example, kind 0, track 3, artistFlag 1 becomes
// SetTrackArtist with track 3 and variant 1.
int CQuendayDoc::SetLookupText(int variantKind, std::string_view text, int track, int artistFlag) {
  if (m_pLookupDb == nullptr) return -8003;
  const int second = variantKind == 1 ? 0 : 1;
  // Checked before any write, so a refused text leaves the record untouched. The same text is
  // accepted for the second variant.
  if (second == 0 && HasDoubleByteText(text)) return -8009;
  if (track == 0) {
    if (artistFlag != 0) m_pLookupDb->SetArtist(m_nLookupRecord, second, text);
    else m_pLookupDb->SetTitle(m_nLookupRecord, second, text);
  } else {
    if (artistFlag != 0) m_pLookupDb->SetTrackArtist(m_nLookupRecord, track, second, text);
    else m_pLookupDb->SetTrackTitle(m_nLookupRecord, track, second, text);
  }
  return 0;
}

// The output is cleared first, so it is empty when -8003 is returned.
int CQuendayDoc::GetLookupText(int variantKind, std::string* out, int track, int artistFlag) {
  out->clear();
  if (m_pLookupDb == nullptr) return -8003;
  const int second = variantKind == 1 ? 0 : 1;
  std::string first, other;
  if (track == 0) {
    if (artistFlag != 0) {
      *out = m_pLookupDb->GetArtist(m_nLookupRecord, second);
    } else {
      // The database hands out both title variants at once; the wanted one is picked afterwards.
      m_pLookupDb->GetTitles(m_nLookupRecord, first, other);
      *out = second == 0 ? first : other;
    }
  } else {
    if (artistFlag != 0) {
      *out = m_pLookupDb->GetTrackArtist(m_nLookupRecord, track, second);
    } else {
      m_pLookupDb->GetTrackTitles(m_nLookupRecord, track, first, other);
      *out = second == 0 ? first : other;
    }
  }
  return 0;
}

void CQuendayDoc::OnCddbMessage(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  // lParam carries the client number, so answers meant for other clients of the manager are
  // ignored.
  if (lParam != kCddbClient || !m_pCddb) return;
  switch (message) {
    case appmsg::kCddbResultReady: {
      // A non-zero wParam ends the lookup with the record unchanged.
      if (wParam != 0) {
        m_pCddb->DetachClient();
        return;
      }
      const CCddbDiscInfo info = m_pCddb->GetResult();
      // A Japanese answer goes to the second text variant, which takes double-byte characters; any
      // other goes to the first. A text refused there is passed over and the remaining ones are
      // still written.
      const int kind = info.language == "Japanese" ? 0 : 1;
      SetLookupText(kind, info.title, 0, 0);
      SetLookupText(kind, info.artist, 0, 1);
      // An answer claiming 120 tracks is cut to 99.
      const int count = std::min<int>(info.trackCount, kTrackLimit);
      for (int t = 1; t <= count; ++t) {
        SetLookupText(kind, info.tracks[static_cast<size_t>(t)].title, t, 0);
        SetLookupText(kind, info.tracks[static_cast<size_t>(t)].artist, t, 1);
      }
      // The answer's genre, when the genre table knows it, is the disc's.
      if (const int genre = m_pCddb->GenreNumber(info.genre); genre >= 0 && m_pLookupDb != nullptr)
        m_pLookupDb->SetGenre(m_nLookupRecord, static_cast<std::uint8_t>(genre & 0xFF));
      // Sent only after all texts and the genre are written, so views that reread the record find
      // it complete.
      Broadcast(CUpdateHint(hint::kCategoryInfoPane, HintCode::kTextsChanged));
      Broadcast(CUpdateHint(hint::kCategoryInfoPane, HintCode::kRecordChanged));
      // The database changed: the library's tree names the disc anew.
      Broadcast(CUpdateHint(hint::kCategoryInfoPane, HintCode::kDatabaseChanged));
      m_pCddb->DetachClient();
      return;
    }
    case appmsg::kCddbNeedDiscInfo: {
      // Starts from the manager's current data, so fields not overwritten below go back as they
      // came.
      CCddbDiscInfo info = m_pCddb->GetResult();
      // Zeroed so that without a lookup target the track count is 0 and only empty texts are
      // submitted.
      TocKey key{};
      if (m_pLookupDb != nullptr) m_pLookupDb->GetTocKey(m_nLookupRecord, key);
      // The key's second element serves as the track count: 12 fills tracks 1 to 12.
      const int count = std::min<int>(key[1], kTrackLimit);
      info.trackCount = static_cast<std::uint8_t>(count);
      info.language = "English";
      // Kind 1 reads the first text variant, matching the language set above.
      GetLookupText(1, &info.title, 0, 0);
      GetLookupText(1, &info.artist, 0, 1);
      for (int t = 1; t <= count; ++t) {
        GetLookupText(1, &info.tracks[static_cast<size_t>(t)].title, t, 0);
        GetLookupText(1, &info.tracks[static_cast<size_t>(t)].artist, t, 1);
      }
      m_pCddb->SubmitDiscInfo(info);
      return;
    }
    case appmsg::kCddbLookupOver:
      m_pCddb->DetachClient();
      return;
    default:
      return;
  }
}

// ================================================================= label export

int CQuendayDoc::GetLabelExportKind() const { return m_pLabel ? m_pLabel->GetSelectedProgram() : 0; }

void CQuendayDoc::SetLabelExportKind(int kind) {
  if (m_pLabel) m_pLabel->SetSelectedProgram(kind);
}

bool CQuendayDoc::IsLabelProgramPresent(int kind) const { return m_pLabel && m_pLabel->IsProgramInstalled(kind); }

// ======================================================================== hooks

CDiscDeck* CQuendayDoc::DeckOf(DocModel model) const {
  // A source that exists but is not a disc deck also gives null, so HasModel answers false for it.
  const CPartRegistry* parts = Parts();
  const SourceRow* row = parts != nullptr ? parts->Sources().FindByDocModel(static_cast<int>(model)) : nullptr;
  return row != nullptr ? GetDeck(row->id) : nullptr;
}

bool CQuendayDoc::HasModel(DocModel model) const { return DeckOf(model) != nullptr; }

void CQuendayDoc::StopModel(DocModel model) {
  if (CDiscDeck* deck = DeckOf(model)) deck->Stop();
}

void CQuendayDoc::StopMusicLibraryPlayback(int arg) {
  // The playback call belongs to a separate interface, reached by a cast from the deck; a missing
  // model or one without that interface makes this a no-op. The PC-function and hard-disk hooks
  // work the same way.
  if (auto* lib = dynamic_cast<CMusicLibraryApi*>(GetMusicLibrary())) lib->StopPlayback(arg);
}

void CQuendayDoc::EnablePcFunction(int on) {
  if (auto* pc = dynamic_cast<CPcFunctionApi*>(GetPcFunction())) pc->Enable(on);
}

FunctionSlot CQuendayDoc::GetPcSideSlot() const {
  const auto* pc = dynamic_cast<const CPcFunctionApi*>(GetPcFunction());
  const FunctionSlot s = pc != nullptr ? pc->GetPcSideSlot() : slot::kNone;
  return s == slot::kNone ? slot::kPcLibrary : s;
}

void CQuendayDoc::SwitchHdFunction(int input) {
  if (auto* hd = dynamic_cast<CHdUnitApi*>(GetHdUnit())) hd->SwitchFunction(input);
}

void CQuendayDoc::SelectMdInput(int input) {
  if (CMdDeck* md = GetMdA()) md->SelectInput(input);
}

void CQuendayDoc::NotifyMdDialog(int open) {
  if (CMdDeck* md = GetMdA()) md->NotifyDialog(open);
}

void CQuendayDoc::SetAppFunction(FunctionSlot slot) {
  if (m_pHost != nullptr) m_pHost->SetCurrentFunction(slot);
}

plat::HWND CQuendayDoc::GetMainWindow() const {
  return m_pHost != nullptr ? m_pHost->GetMainWnd() : nullptr;
}

plat::LRESULT CQuendayDoc::SendWindowMessage(plat::HWND hwnd, plat::UINT msg, plat::WPARAM w, plat::LPARAM l) {
  // Waits for the window's answer, while PostWindowMessage only queues the message.
  return hwnd != nullptr ? plat::SendMessage(hwnd, msg, w, l) : 0;
}

bool CQuendayDoc::PostWindowMessage(plat::HWND hwnd, plat::UINT msg, plat::WPARAM w, plat::LPARAM l) {
  // The null test matters: on Windows, posting to a null window would put the message in the
  // calling thread's own queue.
  return hwnd != nullptr && plat::PostMessage(hwnd, msg, w, l);
}

std::unique_ptr<CPresetProgress> CQuendayDoc::CreatePresetProgress() {
  // A registered implementation wins; without a host, or when none is made, the base class
  // supplies its own.
  if (const CPartRegistry* parts = Parts())
    if (auto p = parts->Make<CPresetProgress>(ContextFor(nullptr))) return p;
  return CUnitDocument::CreatePresetProgress();
}

// Begin passes 1 and end passes -1, so calls have to be paired: two begins and two ends sum to 0.
void CQuendayDoc::BeginWaitCursor() {
  if (m_pHost != nullptr) m_pHost->DoWaitCursor(1);
}

void CQuendayDoc::EndWaitCursor() {
  if (m_pHost != nullptr) m_pHost->DoWaitCursor(-1);
}
