// The recording job: devices, registration, entries and their titles,
// moving and deleting entries, and dropping the registration.
#include "recording/rec_job.h"

#include <algorithm>
#include <vector>

#include "link/comm_driver.h"
#include "link/device_command.h"
#include "units/changer_deck.h"
#include "units/md_deck.h"
#include "units/source_type.h"
#include "units/system_unit.h"
#include "units/unit_document.h"
#include "units/update_hint.h"

namespace {
// A disc's own tracks and the entries registered behind them share this limit. With 250 tracks on
// the disc, five more still fit and six are refused.
constexpr int kMaxTracks = 255;

// The MD deck's input for the main unit's function code it records from;
// a code not listed leaves the input as it is.
struct InputOfCode {
  int functionCode;
  int input;
};
constexpr InputOfCode kMdInputs[] = {
    {0, 0}, {3, 0}, {9, 0}, {10, 1}, {11, 2}, {16, 3}, {12, 8}, {13, 9},
};
// Stands for "no row found". It must stay a value that no row of kMdInputs uses as its input,
// since callers compare against it to leave the input alone.
constexpr int kKeepInput = -1;

// Scans the table and returns the first match: code 12 gives 8, while code 5 has no row and gives
// kKeepInput.
constexpr int MdInputOf(int functionCode) {
  for (const InputOfCode& row : kMdInputs)
    if (row.functionCode == functionCode) return row.input;
  return kKeepInput;
}
}  // namespace

CRecJob::CRecJob(CSystemUnit* mainUnit, int destination) : m_pMainUnit(mainUnit), m_nDestination(destination) {}

CRecJob::~CRecJob() = default;

// Stores the decks without taking ownership, then works out the partner value from the kind of
// main unit. With no main unit, or a link class not named here, m_nPartner keeps its earlier
// value.
void CRecJob::AttachDevices(CDiscDeck* cd, CDiscDeck* mdA, CDiscDeck* pcCd, CDiscDeck* audioFiles, CDiscDeck* hd,
                            CDiscDeck* dvd) {
  m_pCd = cd;
  // The cast gives null when the deck passed in is not a CMdDeck, so the other methods test m_pMd
  // before using it.
  m_pMd = dynamic_cast<CMdDeck*>(mdA);
  m_pPcCd = pcCd;
  m_pFiles = audioFiles;
  m_pHd = hd;
  m_pDvd = dvd;
  if (m_pMainUnit == nullptr) return;
  if (m_pMainUnit->IsUnlisted()) {
    // An unlisted unit takes the partner value the changer shows (the CD
    // changer's, else the DVD changer's), 1 when it shows none.
    const auto* changer = dynamic_cast<const CChangerDeck*>(m_pCd != nullptr ? m_pCd : m_pDvd);
    const int value = changer != nullptr ? changer->GetPartnerValue() : 0;
    m_nPartner = value != 0 ? value : 1;
  } else if (m_pMainUnit->GetLinkClass() == linkclass::kCdMd) {
    m_nPartner = 1;
  } else if (m_pMainUnit->GetLinkClass() == linkclass::kMainUnit) {
    // One more than the MD deck's slot count: three slots give 4, and no MD deck gives 1.
    m_nPartner = (m_pMd != nullptr ? m_pMd->GetDiscSlotCount() : 0) + 1;
  }
}

// ---------------------------------------------------------------------------
// Helpers

int CRecJob::SlotOf(int disc) const {
  if (disc == 0 && m_pMd != nullptr) disc = m_pMd->GetCurrentDisc();
  return disc >= 1 && disc <= kDiscs ? disc - 1 : -1;
}

// Null has two causes, a disc number out of range or no registration for that slot. The job keeps
// ownership, and DropTables ends the pointer's life, so fetch it again after any call that may
// reach Stop.
CDubDiscTable* CRecJob::TableOf(int disc) const {
  const int s = SlotOf(disc);
  return s < 0 ? nullptr : m_tables[static_cast<std::size_t>(s)].get();
}

const CDubDiscTable* CRecJob::Table(int disc) const { return TableOf(disc); }

int CRecJob::PendingEntries(int disc) const {
  const int s = SlotOf(disc);
  return s < 0 ? 0 : m_pendingEntries[static_cast<std::size_t>(s)];
}

// Looks at the tables of all discs, because the registration lives on as long as one disc still
// has an entry.
bool CRecJob::AnyEntries() const {
  return std::any_of(m_tables.begin(), m_tables.end(), [](const auto& t) { return t && t->GetCount() > 0; });
}

int CRecJob::MdCategory() const { return m_pMd != nullptr ? m_pMd->GetCategory() : 3; }

// Goes out through the main unit's document, or the MD deck's when the main unit or its document
// is absent. With neither, the hint is dropped silently.
void CRecJob::Hint(int category, HintCode code, int v1, int v2) const {
  CUnitDocument* doc = m_pMainUnit != nullptr ? m_pMainUnit->GetDocument() : nullptr;
  if (doc == nullptr && m_pMd != nullptr) doc = m_pMd->GetDocument();
  if (doc != nullptr) doc->Broadcast(CUpdateHint(category, code, v1, v2));
}

// The link is read once and kept, so the same driver that had its routing held back gets it
// switched on again. Messages are pumped meanwhile, so other code of the program can run before
// this returns.
void CRecJob::Wait(std::uint32_t ms) const {
  CCommDriver* link = m_pMd != nullptr ? m_pMd->GetLink() : nullptr;
  if (link != nullptr) link->SuspendRouting(0);
  CDiscDeck::WaitPumping(ms);
  if (link != nullptr) link->SuspendRouting(1);
}

// Starts from slot::kNone, so that is the answer when there is no main unit.
FunctionSlot CRecJob::MainFunction() const {
  FunctionSlot s = slot::kNone;
  if (m_pMainUnit != nullptr) m_pMainUnit->GetFunction(&s);
  return s;
}

bool CRecJob::MainFunctionIs(FunctionSlot s) const { return MainFunction() == s; }

// Derives the deck from m_nSourceKind alone, so that field must be set before anything here asks
// for the source. It is null for kNone and also for a kind whose deck was not attached.
CDiscDeck* CRecJob::GetSourceDevice() const {
  switch (m_nSourceKind) {
    case deckkind::kCdChanger: return m_pCd;
    case deckkind::kPcCd: return m_pPcCd;
    case deckkind::kPcFiles: return m_pFiles;
    case deckkind::kDvdChanger: return m_pDvd;
    default: return nullptr;
  }
}

// PC sources give null because the job handles them track by track and programs no changer.
CDeviceCommand* CRecJob::GetSourceCommand() const {
  if (!IsChangerSource()) return nullptr;
  CDiscDeck* source = GetSourceDevice();
  return source != nullptr ? source->GetCommand() : nullptr;
}

// An exact fit counts as room: 300 seconds left accept 300 but not 301. Without an MD deck there
// is no room at all.
bool CRecJob::HasRoom(int disc, int seconds) const {
  return m_pMd != nullptr && m_pMd->GetRecTimeLeft(disc) >= seconds;
}

void CRecJob::SendTimeFigures(int disc) {
  if (m_pMd == nullptr) return;
  int a = 0, b = 0, c = 0;
  m_pMd->GetTimeFigures(&a, &b, &c, disc);
  if (CUnitDocument* doc = m_pMd->GetDocument()) doc->Broadcast(CUpdateHint(MdCategory(), mdhint::kTimeFigures, a, b, c));
}

// ---------------------------------------------------------------------------
// Registration

int CRecJob::CheckCanRegister(int sourceDisc, int mdDisc) {
  CDiscDeck* source = GetSourceDevice();
  if (m_pMd == nullptr || source == nullptr) return deckres::kInitFailed;
  if (m_bFinishing) return deckres::kDubbing;
  if (MainFunctionIs(slot::kMd)) return deckres::kRecordOnMdFunction;
  if (mdDisc != m_pMd->GetCurrentDisc()) return deckres::kMdNotLoaded;
  if (source->IsBusy()) return deckres::kReadingToc;
  // PC-file sources keep the state of their albums in the second slot.
  const int stateDisc = IsPcFiles() ? 2 : sourceDisc;
  const int sourceState = source->GetDiscState(stateDisc);
  if (!IsPcFiles() && sourceState == discstate::kNotLoaded) return deckres::kNotLoaded;
  const PlayState play = m_pMd->CurrentPlayState();
  if (play == PlayState::kPlay || play == PlayState::kPause) return deckres::kDubWhilePlaying;
  if (sourceState == discstate::kNoDisc) return deckres::kDiscNotFound;
  if (sourceState == discstate::kOpenedWhileLoading) return deckres::kNoToc;
  // Changed contents end the checks here, before the disc state, write protection and remaining
  // time are looked at. RegisterTracks and RegisterDisc still compare the time with HasRoom
  // afterwards.
  if (m_pMd->IsContentsChanged()) return 0;
  // A play state in the deck's busy range: it moves its discs.
  if (m_pMd->IsDeckBusy()) return deckres::kChangingDiscs;
  if (m_pMd->IsBusy() || !m_pMd->IsReady()) return deckres::kReadingToc;
  if (play == PlayState::kTrayOpen) return deckres::kDiscNotFound;
  const int mdState = m_pMd->GetDiscState(mdDisc);
  if (mdState == discstate::kNoDisc || mdState == discstate::kOpenedWhileLoading) return deckres::kDiscNotFound;
  if (mdState == discstate::kNotLoaded) return deckres::kNotLoaded;
  if (m_pMd->IsDiscWritable(mdDisc) == 0) return deckres::kCannotEdit;
  const int left = m_pMd->GetRecTimeLeft(mdDisc);
  if (left < 0) return deckres::kNoRecordingTime;
  // Stands between the two time tests, so with exactly 0 seconds left a run in progress is
  // reported as kDubbing and not as missing time.
  if (m_nState > recstate::kRegistered) return deckres::kDubbing;
  if (left == 0) return deckres::kNoRecordingTime;
  if (m_nState < 0) return deckres::kRecordPause;
  return 0;
}

// Entry point for both kinds of registration. It sets the source kind first, since the checks and
// helpers find the source through it, and clears it again if no registration came about.
int CRecJob::Register(CDiscDeck* source, bool wholeDisc, int sourceDisc, int mdDisc) {
  if (source == nullptr) return deckres::kInitFailed;
  // A registration holds one source: another one is refused while it lasts.
  if (Busy() && m_nSourceKind != source->GetDeckKind()) return deckres::kDubbing;
  m_nSourceKind = source->GetDeckKind();
  // The kind matches, but the deck must also be the very one attached for that kind. Otherwise
  // later calls would read another deck than the caller meant.
  if (GetSourceDevice() != source) {
    if (!Busy()) m_nSourceKind = deckkind::kNone;
    return deckres::kInitFailed;
  }
  const int rc = wholeDisc ? RegisterDisc(sourceDisc, mdDisc) : RegisterTracks(sourceDisc, mdDisc);
  // Still idle means the registration was refused. A kind left behind would make GetSourceDevice
  // name a source that nothing is registered from.
  if (!Busy()) m_nSourceKind = deckkind::kNone;
  return rc;
}

// Makes one table for each MD slot, not just the target, so entries can later be added for other
// discs. Needs a non-null m_pMd, which CheckCanRegister has established. From its last line on,
// Busy() is true.
void CRecJob::CreateTables() {
  // The slot count is held between 1 and kDiscs, the size of m_tables: a deck reporting 0 slots
  // still gets one table, and one reporting 8 gets five.
  const int slots = std::min(std::max(m_pMd->GetDiscSlotCount(), 1), kDiscs);
  for (int d = 1; d <= slots; ++d) {
    auto table = std::make_unique<CDubDiscTable>(m_pMd->GetTocTrackCount(d));
    std::string first, second;
    // The qualified call runs CDiscDeck's own version and bypasses any override in CMdDeck.
    m_pMd->CDiscDeck::GetDiscTitle(kTextFirst, &first, d);
    m_pMd->CDiscDeck::GetDiscTitle(kTextSecond, &second, d);
    // The titles appended first take position 0, which GetTitle reads as the disc's title. The
    // entries' titles are inserted at their track numbers after it.
    table->AppendTitle(kTextFirst, first);
    table->AppendTitle(kTextSecond, second);
    table->AppendFlags(0);
    m_tables[static_cast<std::size_t>(d - 1)] = std::move(table);
  }
  m_pendingEntries.fill(0);
  m_registeredTime.fill(0);
  m_nState = recstate::kRegistered;
}

// Clears the selected flag of each registered source track, leaving its other flags untouched. It
// reads the tables, so it must run before DropTables.
void CRecJob::DeselectRegisteredSources() {
  CDiscDeck* source = GetSourceDevice();
  if (source == nullptr) return;
  for (const auto& table : m_tables) {
    if (!table) continue;
    for (int k = 1; k <= table->GetCount(); ++k) {
      // GetFirstTrack() is the number of tracks before the first entry: with 10 tracks on the
      // disc, entry k = 1 is track 11.
      const int mdTrack = table->GetFirstTrack() + k;
      const int track = table->GetTrackNumber(CDubDiscTable::kSourceTrack, mdTrack);
      // A whole disc registered in synchro mode took no chosen tracks.
      if ((track & 0xFF) == CDubDiscTable::kWholeDiscMark) continue;
      const int disc = table->GetTrackNumber(CDubDiscTable::kSourceDisc, mdTrack);
      const int flags = source->GetTrackFlags(track, disc);
      if ((flags & trackflag::kSelected) != 0) source->SetTrackFlags(track, flags & ~trackflag::kSelected, disc);
    }
  }
}

// Clears the run's track list together with the tables and both per-disc sums, because these
// describe the entries and mean nothing without them. State, source kind and run mode are left for
// the caller to reset.
void CRecJob::DropTables() {
  for (auto& t : m_tables) t.reset();
  m_runTracks.clear();
  m_pendingEntries.fill(0);
  m_registeredTime.fill(0);
}

// Writes one entry at mdTrack, with titleTrack telling the two uses apart. At 0, sourceTrack is a
// real track that supplies the title, and its time is added to the sum. Otherwise sourceTrack is a
// whole-disc code, titleTrack supplies the title, and the caller adds the time.
int CRecJob::AddEntry(int sourceTrack, int mdTrack, int time, int sourceDisc, int mdDisc, int titleTrack) {
  CDubDiscTable* table = TableOf(mdDisc);
  CDiscDeck* source = GetSourceDevice();
  if (table == nullptr || source == nullptr) return deckres::kInitFailed;
  if (sourceDisc == 0 && !IsPcFiles()) sourceDisc = source->GetCurrentDisc();
  table->InsertEntry(CDubDiscTable::kSourceDisc, mdTrack, sourceDisc);
  table->InsertEntry(CDubDiscTable::kSourceTrack, mdTrack, sourceTrack);
  table->InsertEntry(CDubDiscTable::kTime, mdTrack, time);
  std::string title;
  source->GetTrackTitle(IsPcFiles() ? kTextSecond : kTextFirst, titleTrack != 0 ? titleTrack : sourceTrack, &title,
                        sourceDisc);
  table->InsertTitle(kTextSecond, mdTrack, "");
  table->InsertTitle(kTextFirst, mdTrack, title);
  table->InsertEntry(CDubDiscTable::kFlags, mdTrack, kFlagRegistered);
  // The index cannot be -1 here, because TableOf found a table for the same disc above.
  const auto s = static_cast<std::size_t>(SlotOf(mdDisc));
  ++m_pendingEntries[s];
  if (titleTrack == 0) m_registeredTime[s] += time;
  SendTimeFigures(mdDisc);
  return 0;
}

// Registers the source's chosen tracks in the order GetSelectedTracks lists them. The track limit
// and the time are tested before the tables are made, so those refusals leave no empty
// registration behind.
int CRecJob::RegisterTracks(int sourceDisc, int mdDisc) {
  if (const int rc = CheckCanRegister(sourceDisc, mdDisc); rc != 0) return rc;
  CDiscDeck* source = GetSourceDevice();
  std::vector<int> selected;
  const int n = source->GetSelectedTracks(&selected, sourceDisc);
  const int mdTracks = m_pMd->GetTrackCount(mdDisc);
  if (n + mdTracks > kMaxTracks) return deckres::kOver255Tracks;
  if (n == 0) return deckres::kTrackNotFound;
  const int s = SlotOf(mdDisc);
  // Starts from the time already registered for this disc, so the room test covers old and new
  // entries together: 600 seconds registered plus a track of 200 needs 800.
  int sum = Busy() && s >= 0 ? m_registeredTime[static_cast<std::size_t>(s)] & 0xFFFF : 0;
  std::vector<int> times;
  for (const int track : selected) {
    // A negative track time is counted as 0, so it cannot lower the sum and make room that is not
    // there.
    const int t = std::max(source->GetTrackTime(sourceDisc, track), 0);
    sum += t;
    if (!HasRoom(mdDisc, sum)) return deckres::kNoRecordingTime;
    times.push_back(t);
  }
  const int mode = IsChangerSource() ? runmode::kSynchro : runmode::kTrackByTrack;
  const bool created = !Busy();
  if (created) CreateTables();
  m_nRunMode = mode;
  CDubDiscTable* table = TableOf(mdDisc);
  const bool singleDisc = source->GetDiscSlotCount() <= 1;
  // A one-disc changer source registered as a whole takes no single tracks in addition.
  if (IsSynchro() && singleDisc && table->wholeDisc) return deckres::kDraggedCandidates;
  if (IsSynchro() && table->steps >= kMaxSteps) return deckres::kProgramFull;
  for (int i = 0; i < n; ++i) {
    // The program can fill up partway. With 23 steps used and four tracks chosen, two are added,
    // the error hint goes out, and the call still returns 0 with those two kept.
    if (IsSynchro() && table->steps >= kMaxSteps) {
      HintAll(mdhint20::kError, deckres::kProgramFull);
      break;
    }
    AddEntry(selected[static_cast<std::size_t>(i)], mdTracks + 1 + i, times[static_cast<std::size_t>(i)], sourceDisc,
             mdDisc, 0);
    ++table->steps;
  }
  return 0;
}

// Registers every track of the source disc. In synchro mode the whole disc is one program step,
// whatever its number of tracks. Track by track, each track is a step of its own.
int CRecJob::RegisterDisc(int sourceDisc, int mdDisc) {
  if (const int rc = CheckCanRegister(sourceDisc, mdDisc); rc != 0) return rc;
  CDiscDeck* source = GetSourceDevice();
  const int n = source->GetTrackCount(sourceDisc);
  const int mdTracks = m_pMd->GetTrackCount(mdDisc);
  if (n + mdTracks > kMaxTracks) return deckres::kOver255Tracks;
  if (n == 0) return deckres::kTrackNotFound2;
  int whole = 0;
  for (int i = 1; i <= n; ++i) whole += std::max(source->GetTrackTime(sourceDisc, i), 0);
  const int s = SlotOf(mdDisc);
  const int registered = Busy() && s >= 0 ? m_registeredTime[static_cast<std::size_t>(s)] & 0xFFFF : 0;
  if (!HasRoom(mdDisc, whole + registered)) return deckres::kNoRecordingTime;
  const int mode = IsChangerSource() ? runmode::kSynchro : runmode::kTrackByTrack;
  const bool existed = Busy();
  if (!existed) {
    // Only a disc without recorded tracks may take over the source's title, and only when this
    // call starts the registration. The present titles are read before CreateTables, while the job
    // is still idle.
    const bool blank = m_pMd->GetTocTrackCount(mdDisc) == 0;
    std::string mdFirst, mdSecond;
    if (blank) {
      m_pMd->CDiscDeck::GetDiscTitle(kTextFirst, &mdFirst, mdDisc);
      m_pMd->CDiscDeck::GetDiscTitle(kTextSecond, &mdSecond, mdDisc);
    }
    CreateTables();
    m_nRunMode = mode;
    if (blank) {
      std::string title;
      if (IsChangerSource() && mdFirst.empty()) {
        source->GetDiscTitle(kTextFirst, &title, sourceDisc);
        if (!title.empty()) SetTitle(kTextFirst, title, mdDisc);
      } else if (!IsChangerSource() && mdSecond.empty()) {
        source->GetDiscTitle(kTextSecond, &title, sourceDisc);
        if (!title.empty() && !HasDoubleByteText(title)) SetTitle(kTextFirst, title, mdDisc);
      }
    }
  }
  m_nRunMode = mode;
  CDubDiscTable* table = TableOf(mdDisc);
  // With a one-disc changer, a whole disc cannot join an existing registration. The code tells
  // whether that registration holds the whole disc or single tracks.
  if (existed && IsSynchro() && source->GetDiscSlotCount() <= 1)
    return table->wholeDisc ? deckres::kDraggedCandidates : deckres::kCandidateTrack;
  if (IsSynchro() && table->steps >= kMaxSteps) return deckres::kProgramFull;
  for (int i = 1; i <= n; ++i) {
    // Each entry of a whole disc carries the same code, the track count above the mark's low byte:
    // 12 tracks give (12 << 8) | kWholeDiscMark. The last argument i lets AddEntry still fetch
    // each track's own title.
    if (IsSynchro())
      AddEntry((n << 8) | CDubDiscTable::kWholeDiscMark, mdTracks + i, std::max(source->GetTrackTime(sourceDisc, i), 0),
               sourceDisc, mdDisc, i);
    else
      AddEntry(i, mdTracks + i, std::max(source->GetTrackTime(sourceDisc, i), 0), sourceDisc, mdDisc, 0);
  }
  if (IsSynchro()) {
    // AddEntry left the time out for these entries because titleTrack was set, so the disc's total
    // is added once here. The figures must be sent again afterwards, as those sent by AddEntry
    // lacked it.
    m_registeredTime[static_cast<std::size_t>(s)] += whole;
    ++table->steps;
    table->wholeDisc = true;
    SendTimeFigures(mdDisc);
  } else {
    table->steps += n;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Entries

int CRecJob::GetRegisteredCount(int disc) const {
  if (m_nState < 0) return m_nDeckCount;
  if (m_nState == recstate::kStopping) return 0;
  const CDubDiscTable* table = TableOf(disc);
  if (table == nullptr) return 0;
  // Once a run has recorded them (and until it has let its tables go), the
  // entries the disc holds already are its tracks: only those after the
  // disc's last track follow it.
  if (m_pMd == nullptr) return table->GetCount();
  return std::clamp(table->GetFirstTrack() + table->GetCount() - m_pMd->GetTocTrackCount(disc), 0, table->GetCount());
}

int CRecJob::GetListedCount(int disc) const {
  const int count = GetRegisteredCount(disc);
  // A recording on the deck counts its tracks from its first one: those the
  // disc holds already are listed as the disc's tracks.
  if (m_nState >= 0 || m_pMd == nullptr || m_nDeckFirst <= 0) return count;
  return std::clamp(m_nDeckFirst + count - 1 - m_pMd->GetTocTrackCount(disc), 0, count);
}

int CRecJob::GetEntryTimeAndMode(int disc, int track, int* mode) {
  *mode = m_pMd != nullptr ? m_pMd->GetRecMode() & 3 : 0;
  return GetEntryTime(disc, track);
}

int CRecJob::GetEntryTime(int disc, int track) {
  if (m_nState < 0) return 0;
  const CDubDiscTable* table = TableOf(disc);
  return table != nullptr ? table->GetTrackNumber(CDubDiscTable::kTime, track) : 0;
}

int CRecJob::GetEntryFlags(int track, int disc) {
  // A recording on the deck has no table, so one flag word serves whichever track is asked for.
  if (m_nState < 0) return m_nDeckFlags;
  const CDubDiscTable* table = TableOf(disc);
  return table != nullptr ? table->GetFlags(track) : 0;
}

void CRecJob::SetEntryFlags(int track, int flags, int disc) {
  if (m_nState <= 0) {
    m_nDeckFlags = flags & 0xFFFF;
    return;
  }
  if (CDubDiscTable* table = TableOf(disc)) table->SetFlags(track, flags);
}

int CRecJob::SetRegisteredFlags(int track, int flags, int disc) {
  SetEntryFlags(track, flags, disc);
  return 0;
}

// Leaves *out untouched while idle, so a caller that needs a defined result must clear it first,
// as GetRegisteredTitle does.
void CRecJob::GetTitle(int variant, std::string* out, int disc) {
  if (m_nState == recstate::kIdle) return;
  if (m_nState < 0) {
    *out = m_pending[variant & 1];
    return;
  }
  const CDubDiscTable* table = TableOf(disc);
  *out = table != nullptr ? table->GetTitle(variant, 0) : std::string();
}

void CRecJob::GetEntryTitle(int variant, int track, std::string* out, int disc) {
  if (m_nState < 0) {
    *out = m_pending[variant & 1];
    return;
  }
  const CDubDiscTable* table = TableOf(disc);
  *out = table != nullptr ? table->GetTitle(variant, track) : std::string();
}

int CRecJob::GetRegisteredTitle(int variant, int track, std::string* out, int disc) {
  out->clear();
  if (track == 0)
    GetTitle(variant, out, disc);
  else
    GetEntryTitle(variant, track, out, disc);
  return 0;
}

int CRecJob::SetTitle(int variant, std::string_view text, int disc) { return SetEntryTitle(variant, 0, text, disc); }

// Track 0 is the disc's title. The first variant refuses double-byte text. While idle the call
// returns 0 without storing anything, and during a deck recording the text goes to m_pending,
// whatever the track.
int CRecJob::SetEntryTitle(int variant, int track, std::string_view text, int disc) {
  if (m_nState == recstate::kIdle) return 0;
  if (variant == kTextFirst && HasDoubleByteText(text)) return deckres::kDoubleByteText;
  if (m_nState < 0) {
    m_pending[variant & 1] = std::string(text);
    return 0;
  }
  if (CDubDiscTable* table = TableOf(disc)) table->SetTitle(variant, track, std::string(text));
  return 0;
}

int CRecJob::SetRegisteredTitle(int variant, int track, std::string_view text, int disc) {
  return SetEntryTitle(variant, track, text, disc);
}

int CRecJob::MoveRegistered(int from, int to, int disc) {
  if (from == to) return 0;
  if (m_nState > recstate::kRegistered) return deckres::kDubbing;
  CDubDiscTable* table = TableOf(disc);
  if (table == nullptr) return deckres::kDubRegistration;
  // The entries of a whole disc share one program step, so single ones cannot be moved out of
  // their order.
  if (table->wholeDisc) return deckres::kDraggedCandidates;
  if (from <= table->GetFirstTrack() || to <= table->GetFirstTrack()) return deckres::kDubRegistration;
  table->MoveEntry(from, to);
  Hint(MdCategory(), mdhint::kTrackCount, m_pMd != nullptr ? m_pMd->GetTrackCount(disc) : 0);
  return 0;
}

// Takes out one entry, or all entries of the disc when track is 0. Removing the last entry on any
// disc ends the registration through Stop and returns kRegistrationDropped, after which table
// pointers are no longer valid.
int CRecJob::DeleteRegistered(int track, int disc) {
  if (m_nState > recstate::kRegistered) return deckres::kDubbing;
  CDubDiscTable* table = TableOf(disc);
  if (table == nullptr) return deckres::kDubRegistration;
  if (table->wholeDisc) return deckres::kDraggedCandidates;
  if (track == 0) {
    // Every entry, from the last track down.
    for (int t = table->GetFirstTrack() + table->GetCount(); t > table->GetFirstTrack(); --t) {
      const int rc = DeleteRegistered(t, disc);
      // The registration was dropped with the disc's last entry, which is what was asked for, so
      // the caller gets 0.
      if (rc == deckres::kRegistrationDropped) return 0;
      if (rc != 0) return rc;
      // Fetched again on each pass because the recursive call may have changed or freed the table.
      table = TableOf(disc);
      if (table == nullptr) return 0;
    }
    return 0;
  }
  if (track <= table->GetFirstTrack() || track > table->GetFirstTrack() + table->GetCount())
    return deckres::kDubRegistration;
  const auto s = static_cast<std::size_t>(SlotOf(disc));
  // The time has to be read before DeleteEntry, since afterwards the track number belongs to the
  // next entry or to none.
  m_registeredTime[s] -= table->GetTrackNumber(CDubDiscTable::kTime, track);
  table->DeleteEntry(track);
  --table->steps;
  --m_pendingEntries[s];
  if (!AnyEntries()) {
    Stop();
    return deckres::kRegistrationDropped;
  }
  SendTimeFigures(disc);
  Hint(MdCategory(), mdhint::kTitles, 0);
  return 0;
}

// ---------------------------------------------------------------------------
// Stopping

void CRecJob::StopSource() {
  if (CDiscDeck* source = GetSourceDevice()) source->Stop();
  if (m_pMd != nullptr) m_pMd->SetJobControl(0);
}

void CRecJob::StopSourceExpected() {
  CDiscDeck* source = GetSourceDevice();
  if (source == nullptr) return;
  // Set before the stop goes out, so that the source's report finds the flag already up.
  m_bSourceStopExpected = true;
  source->Stop();
}

// For a changer, the source is stopped and its play mode put back first. The MD deck follows after
// a pause of 100 ms, during which reports are held back.
void CRecJob::StopDecks() {
  if (IsChangerSource()) {
    StopSourceExpected();
    RestorePlayMode();
  }
  Wait(100);
  if (m_pMd != nullptr) m_pMd->Stop();
}

// Works in two ways. A run past its start, on a deck with a known play state, is only told to
// stop, and its tables stay for the reports that follow. Otherwise everything is dropped at once
// and the job is idle on return.
int CRecJob::Stop() {
  if (m_nState > recstate::kStarting && m_pMd != nullptr && m_pMd->CurrentPlayState() != PlayState::kNone) {
    // The decks' reports end the run; the registration stays until then.
    StopDecks();
    return 0;
  }
  if (m_nState == recstate::kStarting && m_pMd != nullptr) {
    StopDecks();
    m_pMd->Stop();
  }
  // Must come before DropTables, because the titles it collects are still in the tables.
  OweRunTrackTitles();
  DropTables();
  RestoreOptionBits();
  m_nSourceKind = deckkind::kNone;
  m_nState = recstate::kIdle;
  m_nRunMode = runmode::kNone;
  HintAll(HintCode::kTracksRebuilt, 1);
  // Left until the job is idle. m_owedTitles is separate from the tables, so the titles can still
  // be written after those are gone.
  if (!m_owedTitles.IsEmpty()) SettleOwedTexts();
  return 0;
}

// ---------------------------------------------------------------------------
// Recordings on the deck

void CRecJob::BeginDeckRecording() {
  m_untitled.clear();
  m_nState = recstate::kDeckArmed;
  m_nDeckFirst = m_pMd != nullptr ? m_pMd->GetTocTrackCount(0) + 1 : 1;
  m_nDeckCount = 1;
  m_nDeckFlags = kFlagRegistered;
  HintAll(HintCode::kTracksReloaded, 1);
}

void CRecJob::OnDeckStandby() {
  // Any other state means the job already has a registration, a run or a recording, which must not
  // be overwritten.
  if (m_nState == recstate::kIdle) BeginDeckRecording();
}

int CRecJob::RecordWithTitle(int mdDisc, std::string_view title) {
  if (m_pMd == nullptr) return deckres::kInitFailed;
  if (MainFunctionIs(slot::kMd)) return deckres::kRecordOnMdFunction;
  if (mdDisc != m_pMd->GetCurrentDisc()) return deckres::kMdNotLoaded;
  if (m_pMd->GetDiscState(mdDisc) == discstate::kNoDisc) return deckres::kDiscNotFound;
  if (m_pMd->IsDiscWritable(mdDisc) == 0) return deckres::kCannotEdit;
  if (m_pMd->GetTocTrackCount(mdDisc) + 1 > kMaxTracks) return deckres::kOver255Tracks;
  // Also refuses while only a registration exists, since every state but kIdle counts here.
  if (m_nState != recstate::kIdle || m_bFinishing) return deckres::kRecordPause;
  if (m_pMd->GetRecTimeLeft(mdDisc) <= 0) return deckres::kNoRecordingTime;
  // A stopped deck that still has a track selected is set to track 0 before recording, with half a
  // second in between for it to follow.
  if (m_pMd->CurrentPlayState() == PlayState::kStop && m_pMd->GetCurrentTrack() != 0) {
    m_pMd->Stop();
    m_pMd->SetCurrentTrack(0);
    Wait(500);
  }
  // Double-byte text goes to the second variant because SetEntryTitle refuses it in the first.
  m_pending[HasDoubleByteText(title) ? kTextSecond : kTextFirst] = std::string(title);
  m_pMd->Record();
  return 0;
}

// Matches the deck's input to the main unit's function, then starts the registered job or a plain
// recording, as startJob says.
int CRecJob::RecordFromFunction(FunctionSlot functionSlot, bool startJob) {
  if (m_pMd == nullptr || m_pMainUnit == nullptr) return deckres::kInitFailed;
  if (m_bFinishing) return deckres::kDubbing;
  const int input = MdInputOf(m_pMainUnit->GetFunctionCode(functionSlot));
  // An unlisted code or an input already set needs no switch, so CanSelectInput is not even asked
  // then.
  if (input != kKeepInput && input != m_pMd->GetInput()) {
    if (!m_pMd->CanSelectInput()) return deckres::kInputMismatch;
    if (!MainFunctionIs(slot::kDvdChanger)) m_pMd->SelectInput(input);
  }
  if (startJob) {
    Start();
    return 0;
  }
  m_pMd->Record();
  if (m_pMd->IsDiscFlagSet(m_pMd->GetCurrentDisc())) return deckres::kNoRecordingTime;
  // A plain recording joins no group: tracks chosen in a group refuse it
  // (the deck stops and tells the windows).
  m_pMd->PrepareRecordToGroup(0);
  return 0;
}
