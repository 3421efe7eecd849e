#include "app/quenday_doc.h"

#include <algorithm>

#include "app/database_files.h"
#include "app/neighbours.h"
#include "app/quenday_app.h"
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

namespace {

// Capability of the main unit: a PC CD drive may be used as a source.
constexpr std::uint32_t kCapPcCd = 0x10000;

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

constexpr int kTrackLimit = 99;  // tracks of a CD-information record

}  // namespace

int KeepInputAssignment(int code) {
  return (code >= 9 && code <= 13) || code == 17 || code == 18 ? code : 255;
}

CQuendayDoc::CQuendayDoc() = default;

CQuendayDoc::~CQuendayDoc() {
  CQuendayApp* app = CQuendayApp::Get();
  m_pRecJob.reset();
  if (m_pMainUnit) {
    const int pcCd = KeepInputAssignment(m_pMainUnit->GetFunctionCode(slot::kPcCd));
    const int audioFile = KeepInputAssignment(m_pMainUnit->GetFunctionCode(slot::kAudioFile));
    std::string model;
    m_pMainUnit->GetModelName(&model);
    plat::WriteProfileInt(appsec::kConfiguration, "PC-CD", pcCd);
    plat::WriteProfileInt(appsec::kConfiguration, "AUFILE", audioFile);
    plat::WriteProfileString(std::string_view(appsec::kConfiguration), std::string_view("ModelName"),
                             std::string_view(model));
    m_pMainUnit.reset();
  }
  m_pCd.reset();
  m_pDvd.reset();
  m_pMdA.reset();
  m_pMdB.reset();
  m_pTuner.reset();
  m_pPcCd.reset();
  m_pAudioFiles.reset();
  m_pMusicLib.reset();
  m_pWebRadio.reset();
  m_pPcFunction.reset();
  m_pHd.reset();
  for (DbKind k : kCloseOrder) {
    if (m_databases[k]) m_databases[k]->Close();
    m_databases[k].reset();
  }
  m_pLabel.reset();
  m_pStations.reset();
  m_pCddb.reset();
  m_pWebStations.reset();
  if (app != nullptr && app->m_pDoc == this) app->m_pDoc = nullptr;
}

CNeighbourFactory* CQuendayDoc::Neighbours() const {
  CQuendayApp* app = CQuendayApp::Get();
  return app != nullptr ? app->GetNeighbours() : nullptr;
}

int CQuendayDoc::OnNewDocument() {
  if (CQuendayApp* app = CQuendayApp::Get()) app->m_pDoc = this;
  if (!m_pLabel) {
    if (CNeighbourFactory* f = Neighbours()) m_pLabel = f->NewLabelExport();
  }
  return 1;
}

// ======================================================================= databases

CDiscDatabase* CQuendayDoc::GetDatabase(DbKind kind) const {
  return kind >= 0 && kind < kDbCount ? m_databases[kind].get() : nullptr;
}

void CQuendayDoc::OpenDatabaseFile(const std::string& path, CDiscDatabase* database, int fileType) {
  if (database == nullptr) return;
  DatabaseOpenReport report;
  OpenOrRenewDatabase(path, *database, fileType, report);
  ShowDatabaseOpenReport(report);
}

void CQuendayDoc::OpenDatabases(UnitPresence units) {
  auto make = [this](DbKind k) {
    if (!m_databases[k]) m_databases[k] = std::make_unique<CDiscDatabase>();
  };
  if (units & (presence::kCdChanger | presence::kDvdChanger)) make(kDbCd);
  if (units & presence::kMdA) make(kDbMdA);
  if (units & presence::kMdB) make(kDbMdB);
  make(kDbPcCd);
  make(kDbAudioFiles);
  make(kDbMusicLibrary);
  CQuendayApp* app = CQuendayApp::Get();
  std::string folder = app != nullptr ? app->m_strDbPath : std::string();
  if (folder.empty()) folder = plat::AppPath() + dbfile::kFolder;
  plat::CreateDirectories(folder);
  DatabaseOpenReport report;
  for (DbKind k : kOpenOrder)
    if (m_databases[k] && !m_databases[k]->IsOpen())
      OpenOrRenewDatabase(folder + kDbFiles[k].name, *m_databases[k], kDbFiles[k].fileType, report);
  ShowDatabaseOpenReport(report);
}

int CQuendayDoc::CreateCddbManager() {
  if (m_pCddb) return 0;
  CNeighbourFactory* f = Neighbours();
  if (f == nullptr) return 0;
  m_pCddb = f->NewCddbManager();
  if (m_pCddb) {
    CQuendayApp* app = CQuendayApp::Get();
    m_pCddb->CreateHostWindow(app != nullptr ? app->GetMainWnd() : nullptr);
  }
  return 0;
}

// ========================================================================= models

int CQuendayDoc::CreateComponents() {
  CQuendayApp* app = CQuendayApp::Get();
  const UnitPresence units = app != nullptr ? app->m_dwUnits : 0;
  CCommDriver* link = app != nullptr ? app->GetLink() : nullptr;
  const plat::HWND mainWnd = GetMainWindow();
  CNeighbourFactory* f = Neighbours();

  // 1, 2. Databases and the CD-information manager.
  OpenDatabases(units);
  CreateCddbManager();

  // 3. The main unit identifies the system.
  if (!m_pMainUnit) m_pMainUnit = std::make_unique<CSystemUnit>(unit::kMainUnit, link, this);
  if (const int rc = m_pMainUnit->Refresh(); rc != 0) return rc;
  CSystemUnit* mainUnit = m_pMainUnit.get();

  // 4. The recording job: to the MD deck when MD-A answered, else to the
  // hard-disk unit.
  if (!m_pRecJob && f != nullptr)
    m_pRecJob = f->NewRecJob(mainUnit, (units & presence::kMdA) ? CAppRecJob::kKindMd : CAppRecJob::kKindHd);

  // 5. The models, in order.
  if ((units & presence::kCdChanger) && !m_pCd)
    m_pCd = std::make_unique<CCdDeck>(unit::kCdChanger, link, this, mainUnit, m_databases[kDbCd].get());
  if ((units & presence::kDvdChanger) && !m_pDvd)
    m_pDvd = std::make_unique<CDvdDeck>(unit::kDvdChanger, link, this, mainUnit, m_databases[kDbCd].get(), nullptr);
  if ((units & presence::kMdA) && !m_pMdA)
    m_pMdA = std::make_unique<CMdDeck>(unit::kMdA, link, this, mainUnit, m_databases[kDbMdA].get(), m_pRecJob.get());
  if ((units & presence::kMdB) && !m_pMdB)
    m_pMdB = std::make_unique<CMdDeck>(unit::kMdB, link, this, mainUnit, m_databases[kDbMdB].get(), m_pRecJob.get());
  if ((units & presence::kTuner) && !m_pTuner) m_pTuner = std::make_unique<CTuner>(unit::kTuner, link, this);
  if (f != nullptr) {
    if ((mainUnit->GetCapabilities() & kCapPcCd) && !m_pPcCd)
      m_pPcCd = f->NewPcCdDeck(link, this, mainUnit, m_databases[kDbPcCd].get(), mainWnd);
    if (!m_pAudioFiles) m_pAudioFiles = f->NewAudioFileDeck(link, this, mainUnit, m_databases[kDbAudioFiles].get(), mainWnd);
    if (!m_pPcFunction) m_pPcFunction = f->NewPcFunction(link, this, mainUnit);
    if (!m_pMusicLib) m_pMusicLib = f->NewMusicLibDeck(link, this, mainUnit, m_databases[kDbMusicLibrary].get(), mainWnd);
    if (!m_pWebStations) m_pWebStations = f->NewWebRadioStationList();
    if (!m_pWebRadio) m_pWebRadio = f->NewWebRadioDeck(link, this, mainUnit, m_pWebStations.get(), mainWnd);
    if ((units & presence::kHdUnit) && !m_pHd) m_pHd = f->NewHdDeck(link, this, mainWnd, mainUnit, m_pRecJob.get());
  }
  // The changers look their discs up through the CD-information manager.
  if (m_pCd) m_pCd->SetCddbService(m_pCddb.get());
  if (m_pDvd) m_pDvd->SetCddbService(m_pCddb.get());

  // 6. Start them, in order.
  for (CDiscDeck* deck : {static_cast<CDiscDeck*>(m_pCd.get()), static_cast<CDiscDeck*>(m_pDvd.get()),
                          static_cast<CDiscDeck*>(m_pMdA.get()), static_cast<CDiscDeck*>(m_pMdB.get())}) {
    if (deck == nullptr) continue;
    if (const int rc = deck->Refresh(); rc != 0) return rc;
  }
  if (m_pTuner) {
    const int rc = m_pTuner->Refresh();
    if (!m_pStations && f != nullptr) m_pStations = f->NewStationDatabase(m_pTuner.get());
    if (rc != 0) return rc;
  }
  if (m_pPcCd && m_pPcCd->Refresh() != 0) {
    // No usable drive: go on without it, and without its function.
    m_pPcCd.reset();
    if (m_pMainUnit) m_pMainUnit->ClearCapabilities(kCapPcCd);
  }
  for (CUnitComponent* model : {static_cast<CUnitComponent*>(m_pAudioFiles.get()), m_pPcFunction.get(),
                                static_cast<CUnitComponent*>(m_pMusicLib.get()),
                                static_cast<CUnitComponent*>(m_pWebRadio.get()),
                                static_cast<CUnitComponent*>(m_pHd.get())})
    if (model != nullptr) model->Refresh();

  // 7. The recording job's devices.
  if (m_pRecJob)
    m_pRecJob->AttachDevices(m_pCd.get(), m_pMdA.get(), m_pPcCd.get(), m_pAudioFiles.get(), m_pHd.get(), m_pDvd.get());
  return 0;
}

int CQuendayDoc::GetDvdDiscKind(int disc) const { return m_pDvd ? m_pDvd->GetDiscKind(disc) : 0; }

// ================================================================ CD information

void CQuendayDoc::SetLookupTarget(CDiscDatabase* database, int record) {
  m_pLookupDb = database;
  m_nLookupRecord = record;
}

bool CQuendayDoc::HasDoubleByteText(std::string_view text) {
  for (char c : text) {
    if (c == '\0') break;
    if (plat::IsDBCSLeadByte(static_cast<unsigned char>(c))) return true;
  }
  return false;
}

int CQuendayDoc::SetLookupText(int variantKind, std::string_view text, int track, int artistFlag) {
  if (m_pLookupDb == nullptr) return -8003;
  const int second = variantKind == 1 ? 0 : 1;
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

int CQuendayDoc::GetLookupText(int variantKind, std::string* out, int track, int artistFlag) {
  out->clear();
  if (m_pLookupDb == nullptr) return -8003;
  const int second = variantKind == 1 ? 0 : 1;
  std::string first, other;
  if (track == 0) {
    if (artistFlag != 0) {
      *out = m_pLookupDb->GetArtist(m_nLookupRecord, second);
    } else {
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
  if (lParam != kCddbClient || !m_pCddb) return;
  switch (message) {
    case cddb::kMsgResultReady: {
      if (wParam != 0) {
        m_pCddb->DetachClient();
        return;
      }
      const CCddbDiscInfo info = m_pCddb->GetResult();
      const int kind = info.language == "Japanese" ? 0 : 1;
      SetLookupText(kind, info.title, 0, 0);
      SetLookupText(kind, info.artist, 0, 1);
      const int count = std::min<int>(info.trackCount, kTrackLimit);
      for (int t = 1; t <= count; ++t) {
        SetLookupText(kind, info.tracks[static_cast<size_t>(t)].title, t, 0);
        SetLookupText(kind, info.tracks[static_cast<size_t>(t)].artist, t, 1);
      }
      Broadcast(CUpdateHint(12, 21));
      Broadcast(CUpdateHint(12, 106));
      m_pCddb->DetachClient();
      return;
    }
    case cddb::kMsgNeedDiscInfo: {
      CCddbDiscInfo info = m_pCddb->GetResult();
      TocKey key{};
      if (m_pLookupDb != nullptr) m_pLookupDb->GetTocKey(m_nLookupRecord, key);
      const int count = std::min<int>(key[1], kTrackLimit);
      info.trackCount = static_cast<std::uint8_t>(count);
      info.language = "English";
      GetLookupText(1, &info.title, 0, 0);
      GetLookupText(1, &info.artist, 0, 1);
      for (int t = 1; t <= count; ++t) {
        GetLookupText(1, &info.tracks[static_cast<size_t>(t)].title, t, 0);
        GetLookupText(1, &info.tracks[static_cast<size_t>(t)].artist, t, 1);
      }
      m_pCddb->SubmitDiscInfo(info);
      return;
    }
    case cddb::kMsgLookupOver:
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
  switch (model) {
    case DocModel::kCdChanger: return m_pCd.get();
    case DocModel::kDvdChanger: return m_pDvd.get();
    case DocModel::kMdA: return m_pMdA.get();
    case DocModel::kMdB: return m_pMdB.get();
    case DocModel::kPcCd: return m_pPcCd.get();
    case DocModel::kAudioFiles: return m_pAudioFiles.get();
    case DocModel::kMusicLibrary: return m_pMusicLib.get();
    case DocModel::kWebRadio: return m_pWebRadio.get();
    case DocModel::kHdUnit: return m_pHd.get();
  }
  return nullptr;
}

bool CQuendayDoc::HasModel(DocModel model) const { return DeckOf(model) != nullptr; }

void CQuendayDoc::StopModel(DocModel model) {
  if (CDiscDeck* deck = DeckOf(model)) deck->Stop();
}

void CQuendayDoc::StopMusicLibraryPlayback(int arg) {
  if (auto* lib = dynamic_cast<CMusicLibraryApi*>(m_pMusicLib.get())) lib->StopPlayback(arg);
}

void CQuendayDoc::EnablePcFunction(int on) {
  if (auto* pc = dynamic_cast<CPcFunctionApi*>(m_pPcFunction.get())) pc->Enable(on);
}

void CQuendayDoc::SwitchHdFunction(int input) {
  if (auto* hd = dynamic_cast<CHdUnitApi*>(m_pHd.get())) hd->SwitchFunction(input);
}

void CQuendayDoc::SelectMdInput(int input) {
  if (m_pMdA) m_pMdA->SelectInput(input);
}

void CQuendayDoc::NotifyMdDialog(int open) {
  if (m_pMdA) m_pMdA->NotifyDialog(open);
}

void CQuendayDoc::SetAppFunction(int slot) {
  if (CQuendayApp* app = CQuendayApp::Get()) app->m_nFunction = slot;
}

plat::HWND CQuendayDoc::GetMainWindow() const {
  CQuendayApp* app = CQuendayApp::Get();
  return app != nullptr ? app->GetMainWnd() : nullptr;
}

plat::LRESULT CQuendayDoc::SendWindowMessage(plat::HWND hwnd, plat::UINT msg, plat::WPARAM w, plat::LPARAM l) {
  return hwnd != nullptr ? plat::SendMessage(hwnd, msg, w, l) : 0;
}

bool CQuendayDoc::PostWindowMessage(plat::HWND hwnd, plat::UINT msg, plat::WPARAM w, plat::LPARAM l) {
  return hwnd != nullptr && plat::PostMessage(hwnd, msg, w, l);
}

std::unique_ptr<CPresetProgress> CQuendayDoc::CreatePresetProgress() {
  if (CNeighbourFactory* f = Neighbours())
    if (auto p = f->NewPresetProgress()) return p;
  return CUnitDocument::CreatePresetProgress();
}

void CQuendayDoc::BeginWaitCursor() {
  if (CQuendayApp* app = CQuendayApp::Get()) app->DoWaitCursor(1);
}

void CQuendayDoc::EndWaitCursor() {
  if (CQuendayApp* app = CQuendayApp::Get()) app->DoWaitCursor(-1);
}
