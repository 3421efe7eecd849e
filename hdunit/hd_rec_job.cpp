/*
 * Dubs registered CD tracks onto the hard-disk unit and follows recordings the unit makes from an
 * input. One signed state drives it: registration fills a table, StartSynchro programs the changer
 * and sends the D1 record, and the unit's notices then move the state on until Finish returns it
 * to idle. Negative states stand for input recordings, which have no table and keep their entries
 * in m_own. Texts for the unit pass through one queue of owed texts, written as tracks begin and
 * tried again at the end. Waits pump messages, so notices can re-enter these methods; m_bFinishing
 * and m_bWriting guard the parts that must not nest.
 */
#include "hdunit/hd_rec_job.h"

#include "app/source_table.h"
#include "hdunit/hd_deck.h"
#include "link/comm_driver.h"
#include "link/device_command.h"
#include "link/wire.h"
#include "units/cd_deck.h"
#include "units/system_unit.h"
#include "units/unit_document.h"
#include "units/update_hint.h"

using namespace deckres;

namespace {
// The sign and the order of these values carry meaning: below zero is an input recording, above
// kRegistered a dub that has started. Several checks compare with < and >, so a new value must fit
// that order.
constexpr int kIdle = 0;
constexpr int kRegistered = 1;
constexpr int kStarting = 2;
constexpr int kRecordingState = 3;
constexpr int kStopping = 5;
constexpr int kOwnPaused = -2;
constexpr int kOwnRecording = -1;
// D1 forms.
constexpr int kFormStart = 1;
constexpr int kFormContinue = 3;
constexpr int kFormStop = 5;
// The changer's play-mode byte: program play.
constexpr int kProgramMode = 0x10;

// The unit's input byte for the function it records from; any function
// not listed records through input 0.
struct InputOfFunction {
  FunctionSlot function;
  int input;
};
constexpr InputOfFunction kInputBytes[] = {
    {slot::kAudioFile, 1},
    {slot::kDvd, 2},
    {slot::kVideo, 8},
    {slot::kHd, 9},
};
constexpr int kOtherInput = 0;

constexpr int InputByteOf(FunctionSlot function) {
  for (const InputOfFunction& row : kInputBytes)
    if (row.function == function) return row.input;
  return kOtherInput;
}

// Writes the texts the job owes the unit without updating the copy.
class UnitTextWriter : public COwedTexts::Writer {
 public:
  // The deck is only borrowed; WriteOwedTexts makes a writer on the stack for a single round.
  explicit UnitTextWriter(CHdDeck* deck) : m_pDeck(deck) {}
  int Write(const COwedTexts::Text& t) override { return m_pDeck->SendText(t.text, t.disc, t.track, t.kind); }

 private:
  CHdDeck* m_pDeck;
};
}  // namespace

CHdRecJob::CHdRecJob(CSystemUnit* mainUnit) : m_pMainUnit(mainUnit) {}

CHdRecJob::~CHdRecJob() = default;

// The changer is replaced at each call, but the unit only when the cast succeeds: null or another
// deck type leaves the former unit in place.
void CHdRecJob::AttachDevices(CDiscDeck* cd, CDiscDeck*, CDiscDeck*, CDiscDeck*, CDiscDeck* hd, CDiscDeck*) {
  m_pCd = cd;
  if (auto* deck = dynamic_cast<CHdDeck*>(hd)) m_pHd = deck;
}

void CHdRecJob::Hint(int category, HintCode code, int value) const {
  // The main unit's document is preferred and the hard-disk deck's is the fallback; with neither,
  // the hint is dropped.
  CUnitDocument* doc = m_pMainUnit != nullptr ? m_pMainUnit->GetDocument() : nullptr;
  if (doc == nullptr && m_pHd != nullptr) doc = m_pHd->GetDocument();
  if (doc != nullptr) doc->Broadcast(CUpdateHint(category, code, value));
}

void CHdRecJob::Wait(std::uint32_t ms) const {
  // The link's routing is switched around the pumped wait, so notices can arrive and change the
  // job's state before this returns. Callers must not rely on state they read before it.
  CCommDriver* link = m_pHd != nullptr ? m_pHd->GetLink() : nullptr;
  if (link != nullptr) link->SuspendRouting(0);
  CDiscDeck::WaitPumping(ms);
  if (link != nullptr) link->SuspendRouting(1);
}

FunctionSlot CHdRecJob::MainFunction() const {
  FunctionSlot s = slot::kNone;
  if (m_pMainUnit != nullptr) m_pMainUnit->GetFunction(&s);
  return s;
}

// --- Registration ---------------------------------------------------------------------------

int CHdRecJob::Checks() const {
  // The first refusal wins and 0 lets the registration go on. Idle and registered both pass, which
  // is how more tracks can join a job that has not started.
  if (MainFunction() == slot::kHd) return kRegisterOnHdd;
  const PlayState unit = m_pHd != nullptr ? m_pHd->CurrentPlayState() : PlayState::kNone;
  if (unit == PlayState::kPlay || unit == PlayState::kPause) return kDubWhilePlaying;
  if (m_nState > kRegistered) return kDubbing;
  if (m_nState < 0 || m_nState == 6) return kRecordPause;
  return 0;
}

int CHdRecJob::CountChecks(int album, int count) const {
  // Once a table exists, the entries waiting in it count as if already stored: with 12 tracks in
  // the album and 3 registered, 2 more are checked as 17 against kMaxTracks. The unit pointer is
  // used unchecked, so callers must have tested it, as Register does.
  const int stored = m_table ? m_nStored + m_table->GetCount() : m_pHd->UnitTrackCount(album);
  if (stored + count > hdmgr::kMaxTracks) return kOver400;
  if (count > m_pHd->FreeEntries()) return kOver20000;
  return 0;
}

int CHdRecJob::Register(CDiscDeck* source, bool wholeDisc, int sourceDisc, int album) {
  if (m_pHd == nullptr || source == nullptr) return -1;
  if (m_pHd->IsPlayList(album)) return kRecordPlayList;
  // Only the first registration may switch the unit's album; later ones join the job already bound
  // to m_nAlbum. The former album is read before the switch, so that Finish can go back to it.
  if (m_nState == kIdle) {
    m_nPreviousAlbum = m_pHd->GetCurrentDisc();
    if (album != 0 && album != m_nPreviousAlbum) m_pHd->SelectAlbum(album);
  }
  m_pSource = source;
  return wholeDisc ? RegisterDisc(sourceDisc, album) : RegisterTracks(sourceDisc, album);
}

void CHdRecJob::CreateTable(int album) {
  m_nStored = m_pHd->UnitTrackCount(album);
  // The table counts its entries after the album's last track.
  m_table = std::make_unique<CDubDiscTable>(m_nStored);
  std::string title, artist;
  m_pHd->GetDiscTitle(kTextFirst, &title, album);
  m_pHd->GetDiscArtist(kTextFirst, &artist, album);
  m_table->AppendTitle(kTextFirst, title);
  m_table->AppendTitle(kTextSecond, {});
  // The album's own place before the entries', as for the titles.
  m_table->AppendFlags(0);
  // Index 0 is the album's artist, so an entry's artist sits at its track number minus m_nStored:
  // with 5 stored tracks, track 7 is at index 2.
  m_artists.assign(1, artist);
  m_nState = kRegistered;
}

void CHdRecJob::AddEntry(int disc, int track, int seconds) {
  // The position is worked out before the first insert, so that disc, track and time land in the
  // same entry whatever the inserts do to the count.
  const int at = m_nStored + m_table->GetCount() + 1;
  m_table->InsertEntry(CDubDiscTable::kSourceDisc, at, disc);
  m_table->InsertEntry(CDubDiscTable::kSourceTrack, at, track);
  m_table->InsertEntry(CDubDiscTable::kTime, at, seconds);
  m_table->AppendFlags(kFlagRegistered);
  // The source's texts are read now, at registration, and later edits change the job's copy.
  // Titles, flags and artists are appended rather than placed by number, so entries must be added
  // in track order and each needs its place in every list, even an empty one.
  std::string title, artist;
  m_pSource->GetTrackTitle(kTextFirst, track, &title, disc);
  m_pSource->GetTrackArtist(kTextFirst, track, &artist, disc);
  m_table->AppendTitle(kTextFirst, title);
  m_table->AppendTitle(kTextSecond, {});
  m_artists.push_back(artist);
  ++m_table->steps;
}

int CHdRecJob::RegisterTracks(int disc, int album) {
  if (const int rc = Checks(); rc != 0) return rc;
  if (album == 0) album = m_pHd->GetCurrentDisc();
  // The album argument counts only for the first registration; later calls add to m_nAlbum. If a
  // check below refuses the first one, the state is still idle and the next call sets both values
  // again.
  if (m_nState == kIdle) {
    m_nAlbum = album;
    m_nTimeSum = 0;
  } else if (m_table && m_table->wholeDisc) {
    return kDraggedCandidates;
  }
  std::vector<int> tracks;
  m_pSource->GetSelectedTracks(&tracks, disc);
  if (const int rc = CountChecks(m_nAlbum, static_cast<int>(tracks.size())); rc != 0) return rc;
  if (tracks.empty()) return kTrackNotFound2;
  int seconds = 0;
  // The time check covers what is already registered as well: with 3000 seconds in the job and 600
  // chosen, the unit must have at least 3600 left.
  for (int t : tracks) seconds += m_pSource->GetTrackTime(disc, t);
  // The sum grows only with tracks that are taken.
  if (m_nTimeSum + seconds > m_pHd->RemainingSeconds()) return kNoRecordingTime;
  // Only the attached CD deck can be the source. The test stands before CreateTable, which moves
  // the state to registered, so a refusal leaves no empty job behind.
  if (m_pSource != m_pCd) return kNoToc;
  if (!m_table) CreateTable(m_nAlbum);
  if (m_table->GetCount() >= kMaxSteps) return kProgramFull;
  m_nSourceDisc = disc;
  for (int t : tracks) {
    // The table can fill up partway through the selection. The tracks taken so far stay
    // registered, the user gets the hint, and the call still returns 0.
    if (m_table->GetCount() >= kMaxSteps) {
      Hint(hint::kCategoryAll, HintCode::kResultCode, kProgramFull);
      break;
    }
    const int s = m_pSource->GetTrackTime(disc, t);
    AddEntry(disc, t, s);
    m_nTimeSum += s;
  }
  Hint(hint::kCategoryAll, HintCode::kTextsChanged, 0);
  return 0;
}

int CHdRecJob::RegisterDisc(int disc, int album) {
  if (album == 0) album = m_pHd->GetCurrentDisc();
  if (const int rc = Checks(); rc != 0) return rc;
  // A whole disc must be the only registration, so it is taken from idle alone; the code returned
  // tells whether a disc or single tracks are in the way.
  if (m_nState != kIdle) return m_table && m_table->wholeDisc ? kDraggedCandidates : kCandidateTrack;
  m_nAlbum = album;
  m_nTimeSum = 0;
  const int count = m_pSource->GetTrackCount(disc);
  if (const int rc = CountChecks(album, count); rc != 0) return rc;
  const int seconds = m_pSource->GetDiscTime(disc, 0);
  if (seconds > m_pHd->RemainingSeconds()) return kNoRecordingTime;
  if (m_pSource != m_pCd) return kNoToc;
  CreateTable(album);
  // From here on this mark makes RegisterTracks and DeleteRegistered refuse, and makes
  // StartSynchro play the disc without a track program.
  m_table->wholeDisc = true;
  m_nSourceDisc = disc;
  // An album that already holds tracks keeps the title and artist CreateTable read from the unit;
  // only an empty one takes over the disc's.
  if (m_nStored == 0) {
    std::string title, artist;
    m_pSource->GetDiscTitle(kTextFirst, &title, disc);
    m_pSource->GetDiscArtist(kTextFirst, &artist, disc);
    SetTitle(kTextFirst, title, album);
    SetArtist(kTextFirst, artist, album);
  }
  for (int t = 1; t <= count; ++t) AddEntry(disc, t, m_pSource->GetTrackTime(disc, t));
  // The disc's own total, the figure checked against the remaining time above, is kept instead of
  // a sum of track times.
  m_nTimeSum = seconds;
  Hint(hint::kCategoryAll, HintCode::kTextsChanged, 0);
  return 0;
}

int CHdRecJob::DeleteRegistered(int track, int album) {
  if (m_nState == kStarting || m_nState == kRecordingState) return kDubbing;
  if (m_table && m_table->wholeDisc) return kDraggedCandidates;
  if (!m_table || (album != 0 && album != m_nAlbum)) return kRegistrationDropped;
  // Track 0 removes all entries, last one first, so the numbers of those before it stay valid.
  // Removing the final entry ends the job and returns kRegistrationDropped, which also ends the
  // loop.
  if (track == 0) {
    int rc = 0;
    while (rc != kRegistrationDropped) rc = DeleteRegistered(m_nStored + m_table->GetCount(), album);
    return rc;
  }
  // Only registered tracks can be removed here: with 5 stored and 3 registered, the numbers 6 to 8
  // are accepted.
  if (track <= m_nStored || track > m_nStored + m_table->GetCount()) return kDubRegistration;
  // The time has to be read before DeleteEntry, after which this number no longer stands for the
  // same entry.
  m_nTimeSum -= m_table->GetTrackNumber(CDubDiscTable::kTime, track);
  const std::size_t index = static_cast<std::size_t>(track - m_nStored);
  if (index < m_artists.size()) m_artists.erase(m_artists.begin() + static_cast<std::ptrdiff_t>(index));
  m_table->DeleteEntry(track);
  if (m_table->GetCount() == 0) {
    // In the registered state Stop runs Finish, which frees the table, so nothing after this call
    // may use m_table.
    Stop();
    return kRegistrationDropped;
  }
  Hint(hint::kCategoryAll, HintCode::kTextsChanged, 0);
  return 0;
}

// --- Texts and values of registered tracks -----------------------------------------------------

int CHdRecJob::GetRegisteredCount(int album) const {
  // Input recordings, with their negative states, report no registered tracks, and neither does a
  // job that is stopping.
  if (!m_table || m_nState <= 0 || m_nState == kStopping) return 0;
  return album == m_nAlbum || album == 0 ? m_table->GetCount() : 0;
}

int CHdRecJob::GetRegisteredTime(int album, int track) {
  if (!m_table || m_nState < 0 || (album != 0 && album != m_nAlbum)) return 0;
  return m_table->GetTrackNumber(CDubDiscTable::kTime, track);
}

int CHdRecJob::GetRegisteredFlags(int track, int album) {
  if (!m_table || (album != 0 && album != m_nAlbum)) return 0;
  return m_table->GetFlags(track);
}

int CHdRecJob::SetRegisteredFlags(int track, int flags, int album) {
  // Without a registration the flags go to m_nPendingFlags, whatever the track, and the call still
  // reports success.
  if (m_nState <= 0 || !m_table) {
    m_nPendingFlags = flags;
    return 0;
  }
  if (album == 0 || album == m_nAlbum) m_table->SetFlags(track, flags);
  return 0;
}

void CHdRecJob::AlbumText(bool artist, int variant, std::string* out, int album) const {
  // The output is cleared first, so each early return below hands back an empty text. Album 0
  // stands for the job's own album.
  out->clear();
  if (m_nState == kIdle || (album != 0 && album != m_nAlbum)) return;
  // The text arrays hold kTextFirst at index 1 and the other variant at index 0; all the text
  // methods use this mapping.
  const int v = variant == kTextFirst ? 1 : 0;
  if (m_nState < 0) {
    *out = m_ownAlbum[artist ? 1 : 0][v];
    return;
  }
  // The table keeps both variants of a title, but m_artists only the kTextFirst one, so the other
  // variant of a dub's artist reads as empty.
  if (!m_table) return;
  if (!artist) *out = m_table->GetTitle(v, 0);
  else if (v == 1 && !m_artists.empty()) *out = m_artists.front();
}

void CHdRecJob::EntryText(bool artist, int variant, int track, std::string* out) const {
  out->clear();
  const int v = variant == kTextFirst ? 1 : 0;
  if (m_nState < 0) {
    if (const OwnEntry* e = OwnEntryOf(track)) *out = artist ? e->artist[v] : e->title[v];
    return;
  }
  if (!m_table) return;
  if (!artist) {
    *out = m_table->GetTitle(v, track);
    return;
  }
  // Index 0 belongs to the album, and tracks stored before the job give 0 or less, so the test for
  // at least 1 keeps both out.
  const int index = track - m_nStored;
  if (v == 1 && index >= 1 && index < static_cast<int>(m_artists.size())) *out = m_artists[static_cast<std::size_t>(index)];
}

int CHdRecJob::SetAlbumText(bool artist, int variant, std::string_view text, int album) {
  const int v = variant == kTextFirst ? 1 : 0;
  // Only the kTextFirst variant is sent to the unit, and it may not hold double-byte text; the
  // other variant is kept in the job.
  if (v == 1 && HasDoubleByteText(text)) return kDoubleByteText;
  if (album != 0 && album != m_nAlbum) return -1;
  if (m_nState < 0) {
    m_ownAlbum[artist ? 1 : 0][v] = std::string(text);
    if (v == 1) WriteText(std::string(text), m_nAlbum, 0, artist ? COwedTexts::kArtist : COwedTexts::kTitle);
    return 0;
  }
  if (!m_table) return -1;
  // For a dub only the job's copy changes here; OnTrackChanged sends the album's texts when the
  // first new track begins.
  if (!artist) m_table->SetTitle(v, 0, std::string(text));
  else if (v == 1 && !m_artists.empty()) m_artists.front() = std::string(text);
  return 0;
}

int CHdRecJob::SetEntryText(bool artist, int variant, int track, std::string_view text, int album) {
  const int v = variant == kTextFirst ? 1 : 0;
  if (v == 1 && HasDoubleByteText(text)) return kDoubleByteText;
  if (album != 0 && album != m_nAlbum) return -1;
  if (m_nState < 0) {
    // In an input recording a track can be named only once OnTrackChanged has made its entry;
    // before that the call returns -1.
    OwnEntry* e = OwnEntryOf(track);
    if (e == nullptr) return -1;
    (artist ? e->artist : e->title)[v] = std::string(text);
    if (v == 1) WriteText(std::string(text), m_nAlbum, track, artist ? COwedTexts::kArtist : COwedTexts::kTitle);
    return 0;
  }
  if (!m_table) return -1;
  if (!artist) {
    m_table->SetTitle(v, track, std::string(text));
    return 0;
  }
  const int index = track - m_nStored;
  if (v == 1 && index >= 1 && index < static_cast<int>(m_artists.size()))
    m_artists[static_cast<std::size_t>(index)] = std::string(text);
  return 0;
}

// --- Texts owed to the unit ------------------------------------------------------------------

void CHdRecJob::WriteText(const std::string& text, int album, int track, int kind) {
  // The text is queued before the write is tried, so one the unit misses stays owed for a later
  // round.
  m_owed.Owe(album, track, kind, text);
  WriteOwedTexts();
}

bool CHdRecJob::WriteOwedTexts() {
  // With no unit attached the round counts as done, so settling does not wait for a device that is
  // not there.
  if (m_pHd == nullptr) return true;
  UnitTextWriter writer(m_pHd);
  return m_owed.WriteRound(writer);
}

void CHdRecJob::SettleOwedTexts() {
  // The pauses between tries pump messages, so callers set m_bFinishing first. Texts given up on
  // are collected in m_untitled, from which the callers decide whether to report
  // kTitlesNotWritten.
  m_owed.Settle([this] { return WriteOwedTexts(); }, [this](std::uint32_t ms) { Wait(ms); }, &m_untitled);
}

// The pointer leads into m_own->entries. Do not hold it while entries are added or after the
// recording has ended.
CHdRecJob::OwnEntry* CHdRecJob::OwnEntryOf(int track) {
  if (!m_own) return nullptr;
  for (OwnEntry& e : m_own->entries)
    if (e.track == track) return &e;
  return nullptr;
}

// --- Running ---------------------------------------------------------------------------------

int CHdRecJob::RecordFromInput(FunctionSlot inputSlot, bool start, int album) {
  if (m_pHd == nullptr) return -1;
  if (m_pHd->IsPlayList(album)) return kRecordPlayList;
  // The current album must be read before SelectAlbum changes it. OnRecordPause takes a nonzero
  // m_nPreviousAlbum as the sign that the program started the recording.
  m_nPreviousAlbum = m_pHd->GetCurrentDisc();
  if (album != 0 && album != m_nPreviousAlbum) m_pHd->SelectAlbum(album);
  const int rc = RecordFromTarget(inputSlot, start, album);
  // A refused recording leaves no album to go back to for a later one.
  if (rc != 0) m_nPreviousAlbum = 0;
  return rc;
}

int CHdRecJob::RecordFromTarget(FunctionSlot inputSlot, bool start, int album) {
  const int input = InputByteOf(inputSlot);
  // The unit is switched only when its input differs from the wanted one, and a failed switch
  // refuses the recording before anything else has happened.
  if (m_pHd->GetInputByte() != input && !m_pHd->SwitchFunction(input)) return kInputMismatch;
  if (start) {
    Start();
    return 0;
  }
  // The length of an input recording is unknown beforehand, so room for one track, a free entry
  // and some remaining time are all that is asked.
  if (m_pHd->UnitTrackCount(album) + 1 > hdmgr::kMaxTracks) return kOver400;
  if (m_pHd->FreeEntries() <= 0) return kOver20000;
  if (m_pHd->RemainingSeconds() <= 0) return kNoRecordingTime;
  // The job's state does not change here. The unit's record-pause notice does that, through
  // OnRecordPause.
  m_pHd->RecordIntoAlbum(album);
  return 0;
}

int CHdRecJob::RecordWithTitle(int album, std::string_view title) {
  const int rc = RecordFromInput(MainFunction(), false, album);
  // The title waits until the recording's first track begins and OnTrackChanged gives it an entry.
  // A refusal clears it, so that it cannot name a later recording.
  m_pendingTitle = rc == 0 ? std::string(title) : std::string();
  return rc;
}

int CHdRecJob::Start() {
  if (m_nState != kRegistered || !m_table || m_pSource == nullptr) return -1;
  StartSynchro();
  return 0;
}

// The record carries the dubbing speed the job keeps. No text goes out
// while the exchange waits for its answers (the wait lets the unit's
// notices in); what came meanwhile is written after it.
void CHdRecJob::SendD1(int form) {
  HdRecordD1 r{1, static_cast<std::uint8_t>(m_nSpeed), static_cast<std::uint8_t>(form),
               static_cast<std::uint16_t>(m_nAlbum), 0};
  // The former value is restored because a D1 can go out while texts are already being written.
  // Only the outermost user of the flag then catches up on a track change.
  const bool was = m_bWriting;
  m_bWriting = true;
  m_pHd->UnitCommand()->HdCmdD1(r);
  m_bWriting = was;
  if (!was) OnTrackChanged();
}

void CHdRecJob::StartSynchro() {
  CDeviceCommand* changer = m_pSource->GetCommand();
  m_untitled.clear();
  DeselectRegisteredSources();
  Hint(hint::kCategoryAll, HintCode::kTracksReloaded, 0);
  // The state moves on before the first wait, so that calls arriving during the waits find a dub
  // under way and new registrations are refused. m_bStarted tells Finish that the changer has to
  // be put back.
  m_nState = kStarting;
  m_bStarted = true;
  // Finish gives this control back with 0, so each way out after this point has to go through it.
  m_pSource->SetJobControl(1);
  if (m_pSource->CurrentPlayState() != PlayState::kStop) {
    m_pSource->Stop();
    Wait(kStepMs);
  }
  if (MainFunction() != slot::kCd && m_pMainUnit != nullptr) {
    m_pMainUnit->SelectFunction(slot::kCd);
    Wait(kStepMs);
  }
  if (m_pHd->CurrentPlayState() == PlayState::kStop && m_pHd->GetCurrentTrack() != 0) {
    m_pHd->Stop();
    Wait(kStepMs);
  }
  // Both play modes are read before SetPlayMode overwrites them; Finish restores them.
  m_nSavedMode2 = m_pSource->GetPlayMode2();
  m_nSavedMode0 = m_pSource->GetPlayMode0();
  if (m_table->wholeDisc) {
    changer->SetPlayMode(0, 0, 0);
    Wait(kStepMs);
  } else {
    changer->SetPlayMode(kProgramMode, 0, 0);
    changer->SyncRecordStep(m_nSourceDisc, 0);
    Wait(kStepMs);
    if (m_nSavedMode0 != 0) Hint(hint::kCategoryCdChanger, HintCode::kPlayMode, 0);
    // Each registered track goes into the changer's program with its own source disc and a pause
    // after it. If the changer refuses one, the job ends before any D1 start has reached the unit.
    for (int i = 0; i < m_table->GetCount(); ++i) {
      const int track = m_nStored + 1 + i;
      if (changer->SyncRecordStart(m_nSourceDisc, m_table->GetTrackNumber(CDubDiscTable::kSourceDisc, track),
                                   m_table->GetTrackNumber(CDubDiscTable::kSourceTrack, track), 0, 0) != 0) {
        Finish();
        return;
      }
      Wait(kStepMs);
    }
  }
  SendD1(kFormStart);
  // Phase 1 waits for nibble 2 from the unit, which makes it 2. In phase 2 a unit in record
  // standby gets the continue form, and phase 3 keeps later notices from sending it again.
  m_nPhase = 1;
}

int CHdRecJob::Stop() {
  // A job that was only registered is dropped at once. A running one merely asks the unit to stop:
  // its state stays until nibble 4 or 5 arrives and OnSynchroLow calls Finish.
  if (m_nState == kRegistered) {
    Finish();
    return 0;
  }
  if (m_nState == kStarting || m_nState == kRecordingState) {
    SendD1(kFormStop);
    m_bStopRequested = true;
    Hint(hint::kCategoryAll, HintCode::kTracksRebuilt, 0);
    return 0;
  }
  return m_nState;
}

// The source's tracks the registration took are chosen no more: the run
// takes them as it starts, and after it a click chooses anew.
void CHdRecJob::DeselectRegisteredSources() {
  // A whole-disc registration did not come from selected tracks, so there is nothing to deselect.
  if (!m_table || m_table->wholeDisc) return;
  for (int i = 0; i < m_table->GetCount(); ++i) {
    const int entry = m_nStored + 1 + i;
    const int disc = m_table->GetTrackNumber(CDubDiscTable::kSourceDisc, entry);
    const int track = m_table->GetTrackNumber(CDubDiscTable::kSourceTrack, entry);
    const int flags = m_pSource->GetTrackFlags(track, disc);
    if ((flags & trackflag::kSelected) != 0) m_pSource->SetTrackFlags(track, flags & ~trackflag::kSelected, disc);
  }
}

void CHdRecJob::Finish() {
  // The last tries below pump messages, and a report handled meanwhile may
  // end the run again.
  if (m_bFinishing) return;
  m_bFinishing = true;
  // A registration dropped before its start never touched the changer, so there is nothing to
  // restore for it.
  if (m_bStarted && m_pSource != nullptr) {
    const PlayState s = m_pSource->CurrentPlayState();
    if (s == PlayState::kPlay || s == PlayState::kPause) {
      m_pSource->Stop();
      Wait(kStepMs);
    }
    if (CDeviceCommand* changer = m_pSource->GetCommand()) {
      changer->SyncRecordStep(m_nSourceDisc, 0);
      // The two saved modes are packed into one byte, with mode 2 from bit 5 up: mode 0 of 1 and
      // mode 2 of 2 give 1 | 64 = 65.
      changer->SetPlayMode(m_nSavedMode0 | m_nSavedMode2 << 5, 0, 0);
    }
    m_pSource->SetJobControl(0);
  }
  // The owed titles' last tries, while the job still counts as busy (no new
  // registration starts meanwhile).
  SettleOwedTexts();
  m_table.reset();
  m_artists.clear();
  // The album number is set aside before the fields are cleared, because the check below still
  // needs it.
  const int album = m_nAlbum;
  m_nAlbum = m_nTimeSum = m_nStored = 0;
  m_nState = kIdle;
  m_nPhase = 0;
  m_nTitled = 0;
  m_bStarted = false;
  if (m_pHd != nullptr) {
    // If the target album is not present on the unit after the run, for instance because nothing
    // was recorded into it, the album current before the job is selected again.
    if (album != 0 && m_pHd->IsDiscPresent(album) == 0 && m_nPreviousAlbum != 0) m_pHd->SelectAlbum(m_nPreviousAlbum);
    m_pHd->Stop();
  }
  m_nPreviousAlbum = 0;
  // The hints go out after the fields are reset, so a view that asks the job while handling them
  // finds it idle.
  Hint(hint::kCategoryAll, HintCode::kTracksRebuilt, 1);
  Hint(hint::kCategoryCdChanger, HintCode::kUnitState, PlayStateByte(m_pSource != nullptr ? m_pSource->CurrentPlayState() : PlayState::kNone));
  if (!m_untitled.empty()) Hint(hint::kCategoryAll, HintCode::kResultCode, kTitlesNotWritten);
  m_bFinishing = false;
}

// --- The link ---------------------------------------------------------------------------------

bool CHdRecJob::RecordsElsewhere() const { return m_nState < 0 || (m_nState > kRegistered && m_nState <= kStopping); }

void CHdRecJob::OnLinkLost() {
  // This must be noted before OnStopped or Finish resets the state to idle. A job that was only
  // registered does not count as a lost run.
  m_bRunLost = RecordsElsewhere();
  // Nothing reaches the unit any more: the owed texts' last tries fail at
  // once and are named in the end report.
  if (m_nState < 0) OnStopped();
  else if (m_nState != kIdle) Finish();
}

void CHdRecJob::OnLinkAnswered() {
  // The status is read afresh because the play state tested below must not date from before the
  // loss. If the read fails, m_bRunLost stays set for the next answer.
  if (m_pHd == nullptr || m_pHd->ReadStatus() != 0) return;
  if (!m_bRunLost) return;
  m_bRunLost = false;
  // The job already ended its side when the link went, so a unit still recording is stopped. The
  // flag is cleared first, so later answers leave new recordings alone.
  if (IsRecordOrStandby(m_pHd->CurrentPlayState())) m_pHd->Stop();
}

// --- Notices and reports ------------------------------------------------------------------------

void CHdRecJob::OnNotice(unsigned message, std::uintptr_t wParam) {
  if (message == hdmgr::kStartApp) {
    m_bSignalled = true;
    return;
  }
  // Notices are ignored until kStartApp has been received.
  if (!m_bSignalled) return;
  switch (message) {
    case hdmgr::kJobSynchroLow: OnSynchroLow(static_cast<int>(wParam & 0x0F)); break;
    case hdmgr::kJobSynchroHigh:
      if (wParam == 0) {
        m_bBusy = false;
      } else if (wParam == 0x10 || wParam == 0x20) {
        m_bBusy = true;
        m_bStopRequested = true;
      }
      break;
    case hdmgr::kJobRecordPause: OnRecordPause(); break;
    case hdmgr::kJobRecording:
      if (m_nState == kOwnPaused) m_nState = kOwnRecording;
      break;
    case hdmgr::kJobStopped: OnStopped(); break;
    case hdmgr::kJobTrackChanged: OnTrackChanged(); break;
    case hdmgr::kJobInputError: OnInputError(); break;
    default: break;
  }
}

// The unit refuses its digital input: what it records would be lost, so the
// user is told why.
void CHdRecJob::OnInputError() {
  const bool running = m_nState == kStarting || m_nState == kRecordingState;
  const bool registering = m_nState == kOwnPaused || m_nState == kOwnRecording;
  if (m_pHd == nullptr || (!running && !registering)) return;
  // The unit's state gives the reason, and copy protection is named ahead of a missing signal when
  // both are set.
  const CHdState& st = m_pHd->State();
  if (st.protectedInput != 0) Hint(hint::kCategoryAll, HintCode::kResultCode, kCopyProtected);
  else if (st.noInputSignal != 0) Hint(hint::kCategoryAll, HintCode::kResultCode, kNoDigitalInput);
}

void CHdRecJob::OnSynchroLow(int nibble) {
  // The notice brings only the low nibble; the high one comes from the unit's stored state. A
  // stored 0x1E gives 0x10 here, and with nibble 14 during recording that reports kSyncRetry.
  const int high = m_pHd != nullptr ? m_pHd->State().synchroNibbles & 0xF0 : 0;
  if (m_nState == kStarting) {
    if (nibble == 2) {
      if (m_nPhase == 1) m_nPhase = 2;
      // Nibble 2 and the record-pause notice may come in either order. If the pause came first it
      // was ignored in phase 1, so standby is tested here; if it comes later, OnRecordPause sends
      // the continue form.
      if (m_pHd->CurrentPlayState() == PlayState::kRecordStandby && m_nPhase == 2) {
        SendD1(kFormContinue);
        m_nPhase = 3;
      }
    } else if (nibble == 3) {
      // The state has to change before OnTrackChanged, which sends a dub's texts only while
      // recording. The call is needed because the first track may have begun already.
      m_nState = kRecordingState;
      m_bBusy = m_bStopRequested = false;
      Hint(hint::kCategoryAll, HintCode::kTracksReloaded, 1);
      OnTrackChanged();
    } else if ((nibble == 4 && high == 0) || nibble == 5) {
      Finish();
    }
  } else if (m_nState == kRecordingState) {
    if (nibble == 4 || nibble == 5) Finish();
    else if (nibble == 14 && high == 0x10) Hint(hint::kCategoryAll, HintCode::kResultCode, kSyncRetry);
    else if (nibble == 14 && high == 0x20) Hint(hint::kCategoryAll, HintCode::kResultCode, kVrtqRetry);
  } else if (m_nState <= 0 && nibble >= 3 && nibble <= 5) {
    m_bBusy = m_bStopRequested = false;
  }
}

void CHdRecJob::OnRecordPause() {
  if (m_nState == kOwnRecording) {
    m_nState = kOwnPaused;
  } else if (m_nState == kIdle && m_pHd != nullptr) {
    m_nAlbum = m_pHd->GetCurrentDisc();
    // A recording the program started keeps the album that was current
    // before it chose the target; the unit's own recording has none other.
    if (m_nPreviousAlbum == 0) m_nPreviousAlbum = m_nAlbum;
    // Tracks already in the album are not part of this recording: with 5 stored, first is 6, and
    // OnTrackChanged makes no entry for a lower number.
    m_nStored = m_pHd->UnitTrackCount(m_nAlbum);
    m_own = std::make_unique<OwnRecording>();
    m_own->first = m_nStored + 1;
    m_untitled.clear();
    for (auto& side : m_ownAlbum)
      for (auto& text : side) text.clear();
    m_nState = kOwnPaused;
    Hint(hint::kCategoryAll, HintCode::kTracksReloaded, 1);
  } else if (m_nState == kStarting && m_nPhase == 2) {
    SendD1(kFormContinue);
    m_nPhase = 3;
  }
}

void CHdRecJob::OnStopped() {
  // Only input recordings end here; a dub ends through Finish. Both share m_bFinishing, since
  // settling the texts pumps messages.
  if (m_nState >= 0 || m_bFinishing) return;
  m_bFinishing = true;
  // The typed titles still owed get their last tries before the recording
  // counts as ended.
  SettleOwedTexts();
  // A first track of 1 and no entries mean that the album was empty and nothing was recorded into
  // it, so the unit goes back to the album chosen before.
  if (m_own && m_own->first == 1 && m_own->entries.empty() && m_pHd != nullptr && m_nPreviousAlbum != 0 &&
      m_nPreviousAlbum != m_pHd->GetCurrentDisc())
    m_pHd->SelectAlbum(m_nPreviousAlbum);
  m_nPreviousAlbum = 0;
  m_nState = kIdle;
  m_own.reset();
  m_pendingTitle.clear();
  m_nAlbum = m_nStored = 0;
  if (m_pHd != nullptr) m_pHd->Stop();
  Hint(hint::kCategoryAll, HintCode::kTracksRebuilt, 1);
  if (!m_untitled.empty()) Hint(hint::kCategoryAll, HintCode::kResultCode, kTitlesNotWritten);
  m_bFinishing = false;
}

void CHdRecJob::OnTrackChanged() {
  if (m_pHd == nullptr) return;
  const int track = m_pHd->GetCurrentTrack();
  if (m_nState == kOwnRecording || m_nState == kOwnPaused) {
    // A text the unit missed gets another try as each track begins.
    WriteOwedTexts();
    if (track >= m_own->first && OwnEntryOf(track) == nullptr) {
      OwnEntry e;
      e.track = track;
      e.state = 2;
      m_own->entries.push_back(e);
      // The station a tuner drag armed the recording with names its track.
      if (track == m_own->first && !m_pendingTitle.empty()) {
        // The title is taken out of the member before it is set, because writing it can let
        // further notices in. The clear is needed since a moved-from string has no defined
        // content.
        const std::string title = std::move(m_pendingTitle);
        m_pendingTitle.clear();
        SetEntryTitle(kTextFirst, track, title, m_nAlbum);
      }
    }
    return;
  }
  if (m_nState != kRecordingState || !m_table) return;
  // Each track once, and never while the texts of another are being sent
  // (the link's waits let further notices in).
  if (track <= m_nStored || track <= m_nTitled || m_bWriting) return;
  m_bWriting = true;
  // The track is marked before its texts are queued, so a repeated notice for it does nothing.
  m_nTitled = track;
  // The texts are owed first and written in one go, after those the unit
  // missed before.
  std::string title, artist;
  // The album's texts go out once, with the first new track: with 5 stored, that is track 6.
  if (track == m_nStored + 1) {
    AlbumText(false, kTextFirst, &title, m_nAlbum);
    AlbumText(true, kTextFirst, &artist, m_nAlbum);
    m_owed.Owe(m_nAlbum, 0, COwedTexts::kTitle, title);
    m_owed.Owe(m_nAlbum, 0, COwedTexts::kArtist, artist);
  }
  EntryText(false, kTextFirst, track, &title);
  EntryText(true, kTextFirst, track, &artist);
  m_owed.Owe(m_nAlbum, track, COwedTexts::kTitle, title);
  m_owed.Owe(m_nAlbum, track, COwedTexts::kArtist, artist);
  WriteOwedTexts();
  m_bWriting = false;
  // A track that began while these were sent gets its texts now.
  if (m_pHd->GetCurrentTrack() > m_nTitled) OnTrackChanged();
}

bool CHdRecJob::OnDeviceEvent(DeviceEventCode code, std::uint32_t param) {
  if (m_nState == kIdle || m_pSource == nullptr || m_pSource != m_pCd) return false;
  // The event's second byte is the sender's address. Bit 3 is masked out on both sides, so 0x31
  // and 0x39 count as the same unit.
  if (((code >> 8) & 0xF7) != (m_pCd->GetUnitAddress() & 0xF7)) return false;
  return OnCdChangerEvent(code, param);
}

bool CHdRecJob::OnCdChangerEvent(DeviceEventCode code, std::uint32_t param) {
  switch (code & 0xFF) {
    case 0x01:
    case 0x52: m_bStopRequested = false; return false;
    case 0x03:
    case 0x20:  // the tray opened
      if (m_nState >= kStarting && m_nState <= kStopping) {
        Hint(hint::kCategoryAll, HintCode::kResultCode, kTrayOpenedRecording);
        // The stop form must go out before Finish, because its record carries m_nAlbum, which
        // Finish sets to 0.
        SendD1(kFormStop);
        Finish();
      }
      return false;
    case 0x70:
      // The job takes the changer's status itself: the changer follows it,
      // and an open tray ends a running recording.
      CopyTextRecord(param);
      // The play state is tested only after CopyTextRecord has passed the new status to the
      // changer's model; before that it would be the old one.
      if (m_pCd->CurrentPlayState() == PlayState::kTrayOpen && m_nState >= kStarting && m_nState <= kStopping) {
        Hint(hint::kCategoryAll, HintCode::kResultCode, kTrayOpenedRecording);
        Finish();
      }
      return true;
    default: return false;
  }
}

// The changer's stored status record goes to the changer's model as its
// own status report would.
void CHdRecJob::CopyTextRecord(std::uint32_t param) {
  auto* cd = dynamic_cast<CCdDeck*>(m_pCd);
  CCommDriver* link = m_pCd->GetLink();
  std::uint8_t record[CDeviceEventStore::kParamBytes] = {};
  // The event's parameter names a record held by the link. It is taken even when the deck is not a
  // CCdDeck; only handing it on needs that type.
  if (link == nullptr || link->TakeDeviceEvent(static_cast<std::uint16_t>(param), record) <= 0) return;
  if (cd != nullptr) cd->OnStatus(record);
}
