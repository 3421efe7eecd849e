#include "panes/source_part.h"
#include "app/api/recording.h"

#include "app/api/frames.h"
#include "app/api/pc_sources.h"
#include "app/quenday_app.h"
#include "app/quenday_doc.h"
#include "units/disc_deck.h"
#include "units/dvd_deck.h"
#include "units/tuner.h"

CQuendayDoc* PaneDocument() {
  CQuendayApp* app = CQuendayApp::Get();
  return app != nullptr ? app->m_pDoc : nullptr;
}

namespace {

CQuendayDoc* Doc() { return PaneDocument(); }

// The row of each database index: 1 CD, 2 MD-A, 3 PC music files, 5 PC CD,
// 6 music library.
struct DbIndexRow {
  int index;
  CQuendayDoc::DbKind kind;
};
constexpr DbIndexRow kDbIndexRows[] = {
    {1, CQuendayDoc::kDbCd},          {2, CQuendayDoc::kDbMdA},           {3, CQuendayDoc::kDbAudioFiles},
    {5, CQuendayDoc::kDbPcCd},        {6, CQuendayDoc::kDbMusicLibrary},
};

}  // namespace

CDiscDeck* GetSourceDevice(int sourceType) {
  CQuendayDoc* doc = Doc();
  if (doc == nullptr) return nullptr;
  switch (sourceType) {
    case slot::kCd: return doc->GetDeck(SourceId::kCdChanger);
    case slot::kMd: return doc->GetDeck(SourceId::kMdA);
    case slot::kPcCd: return doc->GetDeck(SourceId::kPcCd);
    case slot::kAudioFile: return doc->GetDeck(SourceId::kAudioFiles);
    case slot::kHd: return doc->GetDeck(SourceId::kHdUnit);
    case slot::kDvdChanger: return doc->GetDeck(SourceId::kDvdChanger);
    case slot::kMusicLibrary: return doc->GetDeck(SourceId::kMusicLibrary);
    case slot::kWebRadio: return doc->GetDeck(SourceId::kWebRadio);
    default: return nullptr;
  }
}

bool IsDiscUnit(int sourceType) {
  switch (sourceType) {
    case slot::kCd: case slot::kMd: case slot::kPcCd: case slot::kHd: case slot::kDvdChanger: return true;
    default: return false;
  }
}

bool IsListedSource(int sourceType) {
  return IsDiscSource(sourceType) || sourceType == slot::kTuner || sourceType == slot::kWebRadio;
}

int GetViewKind(int sourceType) {
  if (sourceType == slot::kAudioFile) return 1;
  if (sourceType == slot::kPcLibrary || sourceType == slot::kMusicLibrary || sourceType == slot::kWebRadio) return 2;
  if (sourceType == 15 || sourceType == 17 || sourceType > slot::kWebRadio) return sourceType;
  return 0;
}

CDiscDatabase* GetDiscDatabase(int index) {
  CQuendayDoc* doc = Doc();
  if (doc == nullptr) return nullptr;
  for (const DbIndexRow& r : kDbIndexRows)
    if (r.index == index) return doc->GetDatabase(r.kind);
  return nullptr;
}

int GetDiscDatabaseIndex(int sourceType) {
  switch (sourceType) {
    case slot::kCd: return 1;
    case slot::kMd: return 2;
    case slot::kPcCd: return 5;
    case slot::kAudioFile: return 3;
    case slot::kMusicLibrary: return 6;
    case slot::kDvdChanger: {
      CQuendayDoc* doc = Doc();
      CDiscDeck* dvd = doc != nullptr ? doc->GetDeck(SourceId::kDvdChanger) : nullptr;
      CDiscDatabase* cd = doc != nullptr ? doc->GetDatabase(CQuendayDoc::kDbCd) : nullptr;
      return dvd != nullptr && cd != nullptr && dvd->GetDatabase() == cd ? 1 : -1;
    }
    default: return -1;
  }
}

int GetRecordingState() {
  CQuendayDoc* doc = Doc();
  const CAppRecJob* job = doc != nullptr ? doc->GetRecJob() : nullptr;
  return job != nullptr ? job->GetState() : 0;
}

CSourcePart::CSourcePart(int sourceType, plat::Window* view, std::uint32_t flags)
    : m_pView(view), m_nSourceType(sourceType), m_pDevice(GetSourceDevice(sourceType)), m_dwFlags(flags) {
  CQuendayDoc* doc = Doc();
  m_pTuner = doc != nullptr ? doc->GetTuner() : nullptr;
  m_pStationDb = doc != nullptr ? doc->GetStationDatabase() : nullptr;
  if (IsDiscSource(sourceType)) {
    if (sourceType == slot::kAudioFile) {
      const auto* files = dynamic_cast<const CFileMediaApi*>(m_pDevice);
      m_nCurrentItem = files != nullptr ? files->GetSelectedAlbum(0) : 0;
    } else if (sourceType == slot::kMusicLibrary) {
      const auto* library = dynamic_cast<const CMusicLibraryApi*>(m_pDevice);
      m_nCurrentItem = library != nullptr ? library->GetCurrentAlbum() : 0;
    } else {
      m_nCurrentItem = m_pDevice != nullptr ? m_pDevice->GetCurrentDisc() : 0;
    }
  } else if (sourceType == slot::kTuner) {
    m_nCurrentItem = m_pTuner != nullptr ? m_pTuner->GetBand() + 1 : 0;
  }
}

int CSourcePart::SetCurrentItem(int item) {
  m_nCurrentItem = item;
  return item;
}

int CSourcePart::BindSource(int sourceType) {
  m_nSourceType = sourceType;
  m_pDevice = GetSourceDevice(sourceType);
  if (m_pDevice != nullptr) m_nCurrentItem = m_pDevice->GetCurrentDisc();
  return 0;
}

CDiscDeck* CSourcePart::GetDevice() const { return GetSourceDevice(m_nSourceType); }

CStationDatabaseApi* CSourcePart::GetStationDatabase() const {
  CQuendayDoc* doc = Doc();
  return doc != nullptr ? doc->GetStationDatabase() : nullptr;
}

namespace {

const CDubbingSidesApi* DubbingSides() {
  CQuendayApp* app = CQuendayApp::Get();
  return app != nullptr ? dynamic_cast<const CDubbingSidesApi*>(app->GetRecordingWindow()) : nullptr;
}

}  // namespace

int CSourcePart::GetDubbingSourceType() const {
  if ((m_dwFlags & dispflag::kDubbingWindow) == 0) return kNoSourceType;
  const CDubbingSidesApi* sides = DubbingSides();
  return sides != nullptr ? sides->GetSourceSideType() : kNoSourceType;
}

int CSourcePart::GetDubbingDestType() const {
  if ((m_dwFlags & dispflag::kDubbingWindow) == 0) return kNoSourceType;
  const CDubbingSidesApi* sides = DubbingSides();
  return sides != nullptr ? sides->GetTargetSideType() : kNoSourceType;
}

int CSourcePart::IsSourceSide() const {
  return (m_dwFlags & (dispflag::kSourceWindow | dispflag::kDubbingSource)) != 0 ? 1 : 0;
}

void CSourcePart::SetDisplayMode(int mode) {
  m_dwFlags &= ~dispflag::kModeBits;
  if (mode == 0) m_dwFlags |= dispflag::kModeDevice;
  else if (mode == 1) m_dwFlags |= dispflag::kModeFiles;
  else if (mode == 3) m_dwFlags |= dispflag::kModeInfo;
}

int CSourcePart::CanSwitchSource(int deckType, int newSourceType) const {
  if ((m_dwFlags & dispflag::kDubbingWindow) == 0 || GetSourceDevice(deckType) == nullptr) return 1;
  const int state = GetRecordingState();
  if (state < 0 || state == 2 || state == 3 || state == 6) return 0;
  if (state == 1 && newSourceType != m_nSourceType) return 0;
  return 1;
}
