/*
 * Ties a clip source to the deck that plays it, the disc database that links its tracks to clips,
 * and a copy of the clip's marks. A fixed table leads from the source type to the deck and
 * database, which are fetched through CClipDeckSource. Rebind switches the source and loads the
 * marks. Playback calls go through CurrentDeck and do nothing when it finds no deck. Play, Pause
 * and GetTrackLength use the stored disc, so TakeCurrentDisc or SetDisc has to come before them.
 */
#include "clips/clip_source_access.h"

#include "app/quenday_doc.h"
#include "discdb/disc_database.h"
#include "panes/source_part.h"
#include "units/disc_deck.h"
#include "units/md_deck.h"

namespace {

// The sources a clip can belong to: the deck that plays them, its place
// among the handle's decks, and the disc database that links their tracks
// to clips.
struct ClipSourceRow {
  FunctionSlot sourceType;
  SourceId deck;
  // Index into m_decks, so it must stay within that array.
  int deckSlot;
  docdb::Kind database;
};

// The two changers have separate decks but share the kCd database, which is why SlotsAreDistinct
// does not compare databases.
constexpr ClipSourceRow kClipSources[] = {
    {slot::kCd, SourceId::kCdChanger, 0, docdb::kCd},
    {slot::kDvdChanger, SourceId::kDvdChanger, 1, docdb::kCd},
    {slot::kMd, SourceId::kMdA, 2, docdb::kMdA},
    {slot::kPcCd, SourceId::kPcCd, 3, docdb::kPcCd},
    {slot::kAudioFile, SourceId::kAudioFiles, 4, docdb::kAudioFiles},
};

// Compares each pair of rows once while compiling, so a duplicate stops the build. Two types with
// one deck place would make CurrentDeck return the other source's deck.
constexpr bool SlotsAreDistinct() {
  for (size_t i = 0; i < std::size(kClipSources); ++i)
    for (size_t j = i + 1; j < std::size(kClipSources); ++j)
      if (kClipSources[i].deckSlot == kClipSources[j].deckSlot ||
          kClipSources[i].sourceType == kClipSources[j].sourceType)
        return false;
  return true;
}
static_assert(SlotsAreDistinct(), "one row and one deck place per source type");

// A null result means the type has no row, and callers use it to tell an unsupported source from
// one whose deck is missing.
const ClipSourceRow* RowOf(FunctionSlot sourceType) {
  for (const ClipSourceRow& row : kClipSources)
    if (row.sourceType == sourceType) return &row;
  return nullptr;
}

}  // namespace

CDiscDeck* CDocumentClipDecks::Deck(SourceId id) { return m_pDoc ? m_pDoc->GetDeck(id) : nullptr; }

CDiscDatabase* CDocumentClipDecks::Database(docdb::Kind kind) {
  // The cast relies on docdb::Kind and CQuendayDoc::DbKind numbering the databases alike.
  return m_pDoc ? m_pDoc->GetDatabase(static_cast<CQuendayDoc::DbKind>(kind)) : nullptr;
}

CClipSourceAccess::CClipSourceAccess(CClipDB* clipDb, FunctionSlot sourceType, int discKey, int track,
                                     CClipDeckSource* decks)
    : m_nSourceType(sourceType), m_nDiscKey(discKey), m_nTrack(track), m_pClipDb(clipDb), m_pDecks(decks) {
  // Needs the deck source and clip database pointers, which the initialisers have set by now. No
  // clip is chosen yet, hence record -1.
  Rebind(sourceType, -1);
}

CClipSourceAccess::~CClipSourceAccess() = default;

int CClipSourceAccess::BindDatabase(FunctionSlot sourceType) {
  const ClipSourceRow* row = RowOf(sourceType);
  if (row == nullptr || m_pDecks == nullptr) return 0;
  m_pDatabase = m_pDecks->Database(row->database);
  return m_pDatabase != nullptr ? 1 : 0;
}

int CClipSourceAccess::BindDeck(FunctionSlot sourceType) {
  const ClipSourceRow* row = RowOf(sourceType);
  if (row == nullptr || m_pDecks == nullptr) return 0;
  m_pDeck = m_pDecks->Deck(row->deck);
  // Also kept under the type's own place, where CurrentDeck looks for it. A null stored here makes
  // CurrentDeck ask again later.
  m_decks[static_cast<size_t>(row->deckSlot)] = m_pDeck;
  return m_pDeck != nullptr ? 1 : 0;
}

// Switches the source type and clip but keeps the disc key and track given to the constructor. The
// results of the two binds are not passed on, so a missing deck or database shows up in the later
// calls.
void CClipSourceAccess::Rebind(FunctionSlot sourceType, std::int32_t clipRecordNo) {
  m_nSourceType = sourceType;
  BindDatabase(sourceType);
  BindDeck(sourceType);
  m_nClipRecordNo = clipRecordNo;
  LoadMarks(clipRecordNo);
}

int CClipSourceAccess::LoadMarks(std::int32_t clipRecordNo) {
  // Emptied first so that no marks of the previous clip remain when there is no clip database.
  m_marks = ClipRecord{};
  m_marks.media = 0;
  if (m_pClipDb == nullptr) return 0;
  const int result = m_pClipDb->CopyRecord(clipRecordNo, &m_marks);
  // After a failed copy the record number is set to -1, so the marks do not pass for those of a
  // real record.
  if (result == 0) m_marks.recordNo = -1;
  return result;
}

int CClipSourceAccess::GetTrackClip(std::int32_t* out) { return GetTrackClipOf(out, m_nDiscKey, m_nTrack); }

// The result only says whether there was a database to ask. What is known about the track's clip
// is in *out, which is -1 without a database.
int CClipSourceAccess::GetTrackClipOf(std::int32_t* out, int discKey, int track) {
  if (m_pDatabase == nullptr) {
    *out = -1;
    return 0;
  }
  *out = m_pDatabase->GetTrackClip(discKey, track);
  return 1;
}

int CClipSourceAccess::SetTrackClip(std::int32_t clipRecordNo) {
  if (m_pDatabase == nullptr) return 0;
  m_nClipRecordNo = clipRecordNo;
  // The database reports success as 0, which is turned round here into this class's 1.
  return m_pDatabase->SetTrackClip(m_nDiscKey, m_nTrack, clipRecordNo) == 0 ? 1 : 0;
}

CDiscDeck* CClipSourceAccess::CurrentDeck() {
  const ClipSourceRow* row = RowOf(m_nSourceType);
  if (row == nullptr) return nullptr;
  // A reference into the array, so a deck fetched on the next line is kept for later calls.
  CDiscDeck*& deck = m_decks[static_cast<size_t>(row->deckSlot)];
  if (deck == nullptr && m_pDecks != nullptr) deck = m_pDecks->Deck(row->deck);
  return deck;
}

bool CClipSourceAccess::IsPcSource() const {
  return ::Facts(nullptr, m_nSourceType).pcInput;
}

// Stores the deck's disc even when it is negative, but then returns 0, so the result must be
// checked before playing.
int CClipSourceAccess::TakeCurrentDisc() {
  CDiscDeck* deck = CurrentDeck();
  if (m_pDatabase == nullptr || deck == nullptr) return 0;
  m_nDisc = deck->GetCurrentDisc();
  return m_nDisc >= 0 ? 1 : 0;
}

int CClipSourceAccess::SetDisc(int disc) {
  if (m_pDatabase == nullptr || CurrentDeck() == nullptr) return 0;
  m_nDisc = disc;
  return m_nDisc >= 0 ? 1 : 0;
}

void CClipSourceAccess::Play() {
  if (CDiscDeck* deck = CurrentDeck()) {
    UpdatePlayTime(0);
    deck->PlayDisc(m_nDisc, m_nTrack);
  }
}

void CClipSourceAccess::Pause() {
  if (CDiscDeck* deck = CurrentDeck()) deck->PauseAt(m_nDisc, m_nTrack);
}

void CClipSourceAccess::Stop() {
  if (CDiscDeck* deck = CurrentDeck()) deck->Stop();
}

void CClipSourceAccess::FastForward() {
  CDiscDeck* deck = CurrentDeck();
  if (deck == nullptr) return;
  // A stopped PC source ignores fast forward. Other decks get the call in any state.
  if (IsPcSource() && deck->CurrentPlayState() == PlayState::kStop) return;
  deck->FastForward();
}

void CClipSourceAccess::FastReverse() {
  if (CDiscDeck* deck = CurrentDeck()) deck->FastReverse();
}

void CClipSourceAccess::EndSearch() {
  CDiscDeck* deck = CurrentDeck();
  if (deck == nullptr) return;
  // An audio file deck is told to play before its search ends, except when it is paused.
  if (m_nSourceType == slot::kAudioFile && deck->CurrentPlayState() != PlayState::kPause)
    deck->Play();
  // The search state of PC sources is kept by the deck source, where GetSearchState reads it too,
  // so their search is ended there and not on the deck.
  if (IsPcSource())
    m_pDecks->EndPcSearch(m_nSourceType);
  else
    deck->EndSearch();
}

// The cast gives null both for other decks and for no deck at all, so one test covers both cases.
void CClipSourceAccess::UpdatePlayTime(int /*flag*/) {
  // The MD deck is asked for its time; the changers keep theirs from the
  // time reports the units send while they play.
  if (auto* md = dynamic_cast<CMdDeck*>(CurrentDeck())) md->UpdatePlayTime();
}

void CClipSourceAccess::RefreshPlayTime() { UpdatePlayTime(0); }

// *seconds is written only when there is a deck, so check for 1 before using it. GetTrackLength,
// GetCurrentTrack and GetPlayState follow the same rule.
int CClipSourceAccess::GetPlayPosition(int* seconds) {
  CDiscDeck* deck = CurrentDeck();
  if (deck == nullptr) return 0;
  *seconds = deck->GetElapsedSeconds();
  return 1;
}

int CClipSourceAccess::GetTimeTrack() {
  CDiscDeck* deck = CurrentDeck();
  // Without a deck, a source type in the table gives 0 and an unknown one -1.
  if (deck == nullptr) return RowOf(m_nSourceType) ? 0 : -1;
  if (auto* md = dynamic_cast<CMdDeck*>(deck)) return md->GetTimeTrack();
  return deck->GetCurrentTrack();
}

int CClipSourceAccess::GetTrackLength(int* seconds) {
  CDiscDeck* deck = CurrentDeck();
  if (deck == nullptr) return 0;
  *seconds = deck->GetTrackTime(m_nDisc, m_nTrack);
  return 1;
}

int CClipSourceAccess::GetCurrentTrack(int* track) {
  CDiscDeck* deck = CurrentDeck();
  if (deck == nullptr) return 0;
  *track = deck->GetCurrentTrack();
  return 1;
}

int CClipSourceAccess::GetCurrentDisc() {
  CDiscDeck* deck = CurrentDeck();
  if (deck == nullptr) return RowOf(m_nSourceType) ? 0 : -1;
  return deck->GetCurrentDisc();
}

int CClipSourceAccess::GetPlayState(PlayState* state) {
  CDiscDeck* deck = CurrentDeck();
  if (deck == nullptr) return 0;
  *state = deck->CurrentPlayState();
  return 1;
}

// Returns 0 for sources that are not PC inputs and leaves *state alone, so the caller has to use
// GetPlayState for them.
int CClipSourceAccess::GetSearchState(PlayState* state) {
  if (!IsPcSource() || CurrentDeck() == nullptr) return 0;
  *state = m_pDecks->PcSearchState(m_nSourceType);
  return 1;
}

void CClipSourceAccess::SetPlayMode(int value) {
  if (CDiscDeck* deck = CurrentDeck()) deck->SetPlayMode(0, value);
}

void CClipSourceAccess::ResetPlayMode() { SetPlayMode(0); }

int CClipSourceAccess::GetPlayMode() {
  CDiscDeck* deck = CurrentDeck();
  // Tells a missing deck from an unknown source type in the same way as GetTimeTrack and
  // GetCurrentDisc.
  if (deck == nullptr) return RowOf(m_nSourceType) ? 0 : -1;
  return deck->GetPlayMode0();
}
