// The recording job's runs: starting in synchro with a changer or track by
// track from a PC source, following the reports of the decks, and ending.
#include <algorithm>
#include <cstring>
#include <utility>

#include "link/comm_driver.h"
#include "link/device_command.h"
#include "link/wire.h"
#include "recording/rec_job.h"
#include "units/changer_deck.h"
#include "units/md_deck.h"
#include "units/source_type.h"
#include "units/system_unit.h"
#include "units/unit_document.h"
#include "units/update_hint.h"
#include "units/wait_cursor.h"

namespace {
constexpr int kNoLock = 0x10;
constexpr int kNotRecordable = 0x20;
constexpr int kInputBits = kNoLock | kNotRecordable;
// The MD's option bits 2 and 3, and bit 3 alone.
constexpr int kOptionBit3 = 0x08;
constexpr int kOptionBits23 = 0x04 | kOptionBit3;
// Hint codes of category 20 the job sends.
constexpr HintCode kHintRun = HintCode::kTracksReloaded;       // 0 a run starts, 1 the deck records
constexpr HintCode kHintIdle = HintCode::kTracksRebuilt;      // 1 the job is idle again
constexpr HintCode kHintDeckPause = HintCode::kReady; // deck-driven: 0 back to pause, 1 summary
constexpr HintCode kHintStopped = HintCode::kUnitState;    // 16 every window shows the stopped state
constexpr HintCode kHintMdTrack = HintCode::kTracksRefreshed;   // category 3/4: the track being recorded
constexpr HintCode kHintChangerEnd = HintCode::kTextsChanged;
constexpr int kOpStereoLeft = 0x2F;  // the main unit left PC control (switched off)

bool IsRecordingPlay(PlayState s) { return s == PlayState::kRecord || s == PlayState::kRecordUnlit; }

// Writes the titles the run owes the MD deck.
class DeckTitleWriter : public COwedTexts::Writer {
 public:
  DeckTitleWriter(CMdDeck* deck, const CCommDriver* link) : m_pDeck(deck), m_pLink(link) {}
  int Write(const COwedTexts::Text& t) override {
    const int rc = m_pDeck->Titles().WriteTitleText(t.kind, t.text, t.disc, t.track, true, false);
    m_bWritten = m_bWritten || rc == 0;
    return rc;
  }
  // Written, or a text that this variant cannot hold on any disc (a
  // double-byte character in a single-byte title, a disc written in another
  // language): no further try.
  bool Settled(int rc) const override {
    return rc == 0 || rc == deckres::kDoubleByteText || rc == deckres::kOtherLanguage;
  }
  // Without the link a write fails at once: the titles the deck already
  // holds (the deck model wrote them) are still found settled.
  bool Answering() const override { return m_pLink->IsConnected(); }
  bool Written() const { return m_bWritten; }

 private:
  CMdDeck* m_pDeck;
  const CCommDriver* m_pLink;
  bool m_bWritten = false;
};
}  // namespace

// ---------------------------------------------------------------------------
// Starting

int CRecJob::FirstDiscWithEntries(int after) const {
  for (int d = after + 1; d <= kDiscs; ++d)
    if (const CDubDiscTable* t = m_tables[static_cast<std::size_t>(d - 1)].get(); t != nullptr && t->GetCount() > 0 &&
                                                                                  m_pendingEntries[static_cast<std::size_t>(d - 1)] > 0)
      return d;
  return 0;
}

int CRecJob::Start() {
  if (m_pMd == nullptr || m_nState != recstate::kRegistered) return 0;
  m_untitled.clear();
  m_runTracks.clear();
  DeselectRegisteredSources();
  switch (m_nSourceKind) {
    case deckkind::kCdChanger:
    case deckkind::kDvdChanger: StartSynchro(); break;
    case deckkind::kPcCd:
    case deckkind::kPcFiles: StartTrackByTrack(); break;
    default: break;
  }
  return 0;
}

bool CRecJob::OneSlotWholeDisc() const {
  CDiscDeck* source = GetSourceDevice();
  const CDubDiscTable* table = TableOf(0);
  return source != nullptr && source->GetDiscSlotCount() <= 1 && table != nullptr && table->wholeDisc;
}

CDeviceCommand* CRecJob::SynchroChangerCommand() const {
  if (m_pMainUnit != nullptr && m_pMainUnit->GetLinkClass() == linkclass::kMainUnit) {
    if (MainFunctionIs(slot::kCd) && m_pCd != nullptr) return m_pCd->GetCommand();
    if (MainFunctionIs(slot::kDvdChanger) && m_pDvd != nullptr) return m_pDvd->GetCommand();
  }
  return GetSourceCommand();
}

void CRecJob::ClearChangerProgram() {
  if (OneSlotWholeDisc()) return;
  if (CDeviceCommand* command = SynchroChangerCommand()) command->SyncRecordStep(m_nPartner, 0);
}

void CRecJob::StartSynchro() {
  CDiscDeck* source = GetSourceDevice();
  CDeviceCommand* command = GetSourceCommand();
  if (source == nullptr || command == nullptr) return;
  HintAll(kHintRun, 0);
  m_bSynchroRunning = false;
  m_nState = recstate::kStarting;
  m_bDeckEndedRun = false;
  source->SetJobControl(1);
  m_bSynchroError = false;
  if (source->CurrentPlayState() != PlayState::kStop) {
    StopSourceExpected();
    Wait(kStepMs);
  }
  command->SyncRecordStep(m_nPartner, 0);
  const FunctionSlot own = m_nSourceKind == deckkind::kCdChanger ? slot::kCd : slot::kDvdChanger;
  if (!MainFunctionIs(own) && m_pMainUnit != nullptr) {
    m_pMainUnit->SelectFunction(own);
    Wait(kStepMs);
  }
  if (m_pMd->CurrentPlayState() == PlayState::kStop && m_pMd->GetCurrentTrack() != 0) {
    m_pMd->Stop();
    Wait(kStepMs);
  }
  m_nSavedMode2 = source->GetPlayMode2();
  m_nSavedMode0 = source->GetPlayMode0();
  if (!OneSlotWholeDisc()) {
    command->SetPlayMode(0x10, 0, 0);
    Wait(kStepMs);
    if (m_nSavedMode0 != 0) {
      if (auto* changer = dynamic_cast<CChangerDeck*>(source)) changer->SetPlayMode0Copy(0);
      Hint(m_nSourceKind == deckkind::kCdChanger ? 1 : 2, changerhint::kPlayMode0, 0);
    }
  }
  const int disc = FirstDiscWithEntries();
  m_nLastDisc = m_pMd->GetCurrentDisc();
  if (disc != m_pMd->GetCurrentDisc()) {
    m_pMd->PlayDisc(disc, 0);
    return;
  }
  if (ProgramChanger(0)) PrepareMdSynchro();
}

bool CRecJob::ProgramChanger(int fromDisc) {
  CDeviceCommand* command = GetSourceCommand();
  if (command == nullptr) return false;
  if (!OneSlotWholeDisc()) {
    const int disc = FirstDiscWithEntries(fromDisc);
    CDubDiscTable* table = TableOf(disc);
    if (table == nullptr) return false;
    int skip = 0;
    int skipDisc = 0;
    for (int i = 0; i < table->GetCount(); ++i) {
      const int sourceDisc = table->GetCursorTrack(CDubDiscTable::kSourceDisc);
      const int sourceTrack = table->GetCursorTrack(CDubDiscTable::kSourceTrack);
      table->AdvanceCursor();
      if (skip > 0 && sourceDisc == skipDisc) {
        --skip;
        continue;
      }
      int track = sourceTrack;
      if ((sourceTrack & 0xFF) == CDubDiscTable::kWholeDiscMark) {
        // A whole disc: one step with track 0 stands for all its tracks.
        track = 0;
        skip = (sourceTrack >> 8) - 1;
        skipDisc = sourceDisc;
      }
      if (command->SyncRecordStart(m_nPartner, sourceDisc, track, 0, 0) != 0) {
        Stop();
        return false;
      }
      Wait(kStepMs);
    }
  }
  CDiscDeck* source = GetSourceDevice();
  if (source->HasDubCapability() == 0 || m_pMd->HasFeatureBit(0) == 0) m_nSpeed = 1;
  return true;
}

void CRecJob::PrepareMdSynchro() {
  CDeviceCommand* md = m_pMd->GetCommand();
  if (md == nullptr || md->MdCmdD1(1, m_nSpeed, 0, 1) != 0) {
    Stop();
    return;
  }
  md->MdCmdD1(1, m_nSpeed, 0, 3);
}

void CRecJob::StartTrackByTrack() {
  CDiscDeck* source = GetSourceDevice();
  if (source == nullptr) return;
  if (source->CurrentPlayState() != PlayState::kStop) {
    StopSourceExpected();
    Wait(kStepMs);
  }
  HintAll(kHintRun, 0);
  m_nState = recstate::kStarting;
  m_bDeckEndedRun = false;
  const int bits = m_pMd->GetOptionBits();
  for (std::size_t i = 0; i < kSuspendedBits.size(); ++i) {
    m_suspended[i] = (bits >> kSuspendedBits[i]) & 1;
    if (m_suspended[i]) m_pMd->SetOptionBit(kSuspendedBits[i], 0);
  }
  source->SetSourceFlag();
  const int disc = FirstDiscWithEntries();
  m_nLastDisc = m_pMd->GetCurrentDisc();
  if (disc != m_pMd->GetCurrentDisc()) {
    m_pMd->PlayDisc(disc, 0);
    return;
  }
  CueNextPcTrack();
}

void CRecJob::CueNextPcTrack() {
  CDubDiscTable* table = TableOf(0);
  CDiscDeck* source = GetSourceDevice();
  if (table == nullptr || source == nullptr || PendingEntries(0) <= 0) return;
  source->PauseAt(table->GetCursorTrack(CDubDiscTable::kSourceDisc), table->GetCursorTrack(CDubDiscTable::kSourceTrack));
  if (m_pMd->CurrentPlayState() != PlayState::kRecordStandby) m_pMd->Record();
}

// Reads the MD status once a second, up to kLockPolls further reads: first
// (forStandby) until the deck stands in recording pause, else until its
// digital input locks. True when it did.
bool CRecJob::WaitForLock(MdStatus* status, bool forStandby) {
  CDeviceCommand* md = m_pMd->GetCommand();
  if (md == nullptr) return false;
  for (int read = 0; read <= kLockPolls; ++read) {
    if (read > 0) Wait(kPollMs);
    if (md->GetMdStatus(status) != 0) continue;
    if (forStandby ? PlayStateFromByte(status->s[1]) == PlayState::kRecordStandby : (status->s[7] & kNoLock) == 0) return true;
  }
  return false;
}

void CRecJob::ReleaseRecordingPause() {
  CUnitDocument* doc = m_pMd->GetDocument();
  if (doc != nullptr) doc->BeginWaitCursor();
  MdStatus status{};
  const bool standby = WaitForLock(&status, true);
  const bool locked = standby && WaitForLock(&status, false);
  if (doc != nullptr) doc->EndWaitCursor();
  if (!standby) return;
  if (locked) {
    SendMdPause();
    return;
  }
  // The input never locked: the start ends.
  m_nState = recstate::kRegistered;
  StopSourceExpected();
  m_pMd->Stop();
  EndPcDubbing();
  Stop();
  HintAll(mdhint20::kError, deckres::kNoDigitalInput);
  HintAll(kHintRun, 1);
}

void CRecJob::RestoreOptionBits() {
  for (std::size_t i = 0; i < kSuspendedBits.size(); ++i)
    if (m_suspended[i] && m_pMd != nullptr) m_pMd->SetOptionBit(kSuspendedBits[i], 1);
  m_suspended = {};
}

// The deck's pause key as the unit takes it (the model would drop it
// while it still shows the deck stopped on another function).
void CRecJob::SendMdPause() {
  if (CDeviceCommand* md = m_pMd->GetCommand()) md->Pause();
}

void CRecJob::EndPcDubbing() {
  if (m_nRunMode != runmode::kTrackByTrack) return;
  if (CDiscDeck* source = GetSourceDevice()) source->ClearSourceFlag();
}

// ---------------------------------------------------------------------------
// Ending

void CRecJob::EnterStopping() {
  if (IsSynchro()) {
    ClearChangerProgram();
  } else if (m_nRunMode == runmode::kTrackByTrack) {
    CDiscDeck* source = GetSourceDevice();
    const PlayState s = source != nullptr ? source->CurrentPlayState() : PlayState::kNone;
    if (s == PlayState::kPlay || s == PlayState::kPause) StopSourceExpected();
  }
  if (m_nState != recstate::kIdle) m_nState = recstate::kStopping;
}

void CRecJob::RestorePlayMode() {
  CDiscDeck* source = GetSourceDevice();
  if (source == nullptr || OneSlotWholeDisc()) return;
  const int mode = (m_nSavedMode2 << 5) | m_nSavedMode0;
  if (CDeviceCommand* command = SynchroChangerCommand()) command->SetPlayMode(mode, 0, 0);
  if (auto* changer = dynamic_cast<CChangerDeck*>(source)) changer->SetPlayMode0Copy(m_nSavedMode0);
  Hint(m_nSourceKind == deckkind::kCdChanger ? 1 : 2, changerhint::kPlayMode0, m_nSavedMode0);
}

namespace {

// Marks the job as finishing for the lifetime of the scope.
class FinishingScope {
 public:
  explicit FinishingScope(bool* flag) : m_flag(flag), m_before(*flag) { *flag = true; }
  ~FinishingScope() { *m_flag = m_before; }
  FinishingScope(const FinishingScope&) = delete;
  FinishingScope& operator=(const FinishingScope&) = delete;

 private:
  bool* m_flag;
  bool m_before;
};

}  // namespace

void CRecJob::FinishRun() {
  if (m_nState == recstate::kIdle) return;
  const FinishingScope finishing(&m_bFinishing);
  const int disc = m_pMd->GetCurrentDisc();
  m_pMd->SetCurrentTrack(0);
  m_nState = recstate::kIdle;
  m_pMd->ReadRecTime(disc);
  if (std::exchange(m_bDeckEndedRun, false) && m_pMd->GetRecTimeLeft(disc) <= 0) {
    // The deck stopped because its disc is full.
    HintAll(mdhint20::kError, deckres::kNoRecordingTime);
  }
  CatchUpWithDeck(disc);
  if (const CDubDiscTable* table = TableOf(disc))
    m_pMd->ReadTrackTimes(disc, table->GetFirstTrack() + 1, m_pMd->GetTocTrackCount(disc));
  // The tracks whose summary came only as the run was ending, or never.
  OweRunTrackTitles();
  if (const int next = FirstDiscWithEntries(disc); next != 0 && m_pMd->GetDiscSlotCount() > 1) {
    WriteOwedTexts();  // this disc's, before the deck leaves it
    if (IsSynchro()) {
      ClearChangerProgram();
      Wait(kStepMs);
    }
    HintAll(kHintRun, 0);
    m_nLastDisc = disc;
    m_nState = recstate::kStarting;
    m_pMd->PlayDisc(next, 0);
    return;
  }
  DropTables();
  RestoreOptionBits();
  m_pMd->Stop();
  if (IsSynchro()) {
    RestorePlayMode();
    if (CDiscDeck* source = GetSourceDevice()) source->SetJobControl(0);
  } else {
    EndPcDubbing();
    m_pMd->MarkTracks(0, 0, 0);
  }
  m_nSourceKind = deckkind::kNone;
  m_nRunMode = runmode::kNone;
  m_bSynchroRunning = false;
  m_pMd->ReadStatus(true);
  HintAll(kHintIdle, 1);
  HintAll(kHintStopped, 16);
  m_pMd->Groups().FinishRecordToGroup();
  SettleOwedTexts();
}

void CRecJob::FinishDeckRecording() {
  const FinishingScope finishing(&m_bFinishing);
  const int category = (m_pMd->GetStatus().s[7] & kInputBits) != 0 && m_nState == recstate::kDeckRecording
                           ? MdCategory()
                           : 20;
  m_nState = recstate::kIdle;
  Hint(category, kHintDeckPause, 1);
  const int disc = m_pMd->GetCurrentDisc();
  m_pMd->ReadRecTime(disc);
  if (m_nDeckCount > 0 && m_nDeckFirst > 0)
    m_pMd->ReadTrackTimes(disc, m_nDeckFirst, m_nDeckFirst + m_nDeckCount - 1);
  m_pMd->ReadStatus(true);
  HintAll(kHintIdle, 1);
  HintAll(kHintStopped, 16);
  m_pending[0].clear();
  m_pending[1].clear();
  m_pMd->Groups().FinishRecordToGroup();
  SettleOwedTexts();
}

void CRecJob::OweTitle(int disc, int track, int variant, const std::string& text) {
  m_owedTitles.Owe(disc, track, variant, text);
}

void CRecJob::OweEntryTitles(int disc, int track) {
  CDubDiscTable* table = TableOf(disc);
  if (table == nullptr) return;
  NoteRunTrack(disc, track);
  for (RunTrack& t : m_runTracks)
    if (t.disc == disc && t.track == track) t.owed = true;
  for (const int variant : {kTextSecond, kTextFirst}) OweTitle(disc, track, variant, table->GetTitle(variant, track));
  for (const int variant : {kTextSecond, kTextFirst}) {
    const std::string title = table->GetTitle(variant, 0);
    if (title.empty()) continue;
    OweTitle(disc, 0, variant, title);
    table->SetTitle(variant, 0, "");
  }
}

void CRecJob::NoteRunTrack(int disc, int track) {
  if (track <= 0) return;
  for (const RunTrack& t : m_runTracks)
    if (t.disc == disc && t.track == track) return;
  m_runTracks.push_back({disc, track, false});
}

void CRecJob::OweRunTrackTitles() {
  if (m_pMd == nullptr) return;
  for (std::size_t i = 0; i < m_runTracks.size(); ++i) {
    const RunTrack t = m_runTracks[i];
    const CDubDiscTable* table = TableOf(t.disc);
    if (t.owed || table == nullptr) continue;
    const bool entry = t.track > table->GetFirstTrack() && t.track <= table->GetFirstTrack() + table->GetCount();
    if (entry && t.track <= m_pMd->GetTocTrackCount(t.disc)) OweEntryTitles(t.disc, t.track);
  }
}

void CRecJob::CatchUpWithDeck(int disc) {
  const CDubDiscTable* table = TableOf(disc);
  CDeviceCommand* command = m_pMd->GetCommand();
  if (table == nullptr || command == nullptr) return;
  MdTocEntry entry{};
  if (command->GetMdTocEntry(disc, &entry) != 0) return;  // what was heard stands
  if (entry.disc == 0) entry.disc = static_cast<std::uint16_t>(disc);
  const int before = m_pMd->GetTocTrackCount(disc);
  m_pMd->OnSummaryReport(entry);
  const int held = m_pMd->GetTocTrackCount(disc);
  if (held != before) AddMissingRows(disc, held);
  const int last = std::min(held, table->GetFirstTrack() + table->GetCount());
  for (int t = table->GetFirstTrack() + 1; t <= last; ++t) NoteRunTrack(disc, t);
}

void CRecJob::AddMissingRows(int disc, int last) {
  if (disc != m_pMd->GetCurrentDisc()) return;  // rows are added to the deck's disc
  for (int n = m_pMd->GetRecordedTrackCount(disc); n < last; ++n)
    if (m_pMd->AddRecordedTrack(n + 1) != 0) return;
}

bool CRecJob::WriteOwedTexts() {
  // A write pumps messages, and a report handled meanwhile may owe more
  // titles: the round in progress takes them too.
  if (m_pMd == nullptr) return true;
  CCommDriver* link = m_pMd->GetLink();
  if (!m_owedTitles.IsWriting() && (link == nullptr || link->IsUnitOff())) return false;
  DeckTitleWriter writer(m_pMd, link);
  const bool answered = m_owedTitles.WriteRound(writer);
  // The lists show the titles now written (also those of a run's end,
  // after its last hints).
  if (writer.Written()) Hint(MdCategory(), mdhint::kTrackCount, m_pMd->GetTrackCount(0));
  return answered;
}

void CRecJob::SettleOwedTexts() {
  m_owedTitles.Settle([this] { return WriteOwedTexts(); }, [this](std::uint32_t ms) { Wait(ms); }, &m_untitled);
  if (!m_untitled.empty()) HintAll(mdhint20::kError, deckres::kTitlesNotWritten);
}

void CRecJob::OnStereoLeft() {
  // Nothing reaches the decks any more: the run ends here, and the titles
  // it still owes are named in its end report.
  OweRunTrackTitles();
  DropTables();
  m_nState = recstate::kIdle;
  m_nSourceKind = deckkind::kNone;
  m_nRunMode = runmode::kNone;
  m_bSynchroRunning = false;
  m_pending[0].clear();
  m_pending[1].clear();
  HintAll(kHintIdle, 1);
  HintAll(kHintStopped, 16);
  SettleOwedTexts();
}

void CRecJob::OnLinkLost() {
  if (m_nState == recstate::kIdle) return;
  if (m_nState == recstate::kRegistered) {
    OnStereoLeft();
    return;
  }
  // The stereo may well record on: what the run recorded meanwhile is
  // learnt from the deck once it answers again.
  m_bLinkLost = true;
}

void CRecJob::OnLinkAnswered() {
  if (m_pMd == nullptr || m_nState == recstate::kIdle || m_nState == recstate::kRegistered) {
    m_bLinkLost = false;
    return;
  }
  CDeviceCommand* md = m_pMd->GetCommand();
  MdStatus status{};
  if (md == nullptr || md->GetMdStatus(&status) != 0) return;
  const bool lost = std::exchange(m_bLinkLost, false);
  OnMdStatus(status);
  if (PlayStateFromByte(status.s[1]) != PlayState::kStop) return;  // it records on, and is followed
  if (m_nState < 0) {
    // A recording on the deck that ended unheard: its first new track gets
    // the titles still pending.
    if (lost) OwePendingTitlesAfterLoss();
    if (m_nState < 0) {
      m_pMd->StoreTocKey(0);
      FinishDeckRecording();
    }
    return;
  }
  const bool ended = m_nState == recstate::kRecording || m_nState == recstate::kTrackDone ||
                     m_nState == recstate::kStopping || (lost && m_nState == recstate::kStarting);
  if (ended) {
    // The run's end reports were lost: it ends now, with what the deck holds.
    m_bSynchroRunning = false;
    m_pMd->StoreTocKey(0);
    FinishRun();
  }
}

void CRecJob::OwePendingTitlesAfterLoss() {
  CDeviceCommand* command = m_pMd->GetCommand();
  const int disc = m_pMd->GetCurrentDisc();
  MdTocEntry entry{};
  if (command == nullptr || command->GetMdTocEntry(disc, &entry) != 0) return;
  if (entry.disc == 0) entry.disc = static_cast<std::uint16_t>(disc);
  const int before = m_pMd->GetTocTrackCount(disc);
  m_pMd->OnSummaryReport(entry);
  if (m_pMd->GetTocTrackCount(disc) != before) AddMissingRows(disc, m_pMd->GetTocTrackCount(disc));
  const int first = m_nDeckFirst > 0 ? m_nDeckFirst : before + 1;
  if (entry.lastTrack < first) return;  // nothing was recorded
  for (const int variant : {kTextSecond, kTextFirst}) {
    OweTitle(disc, first, variant, m_pending[variant]);
    m_pending[variant].clear();
  }
}

void CRecJob::KeepRegistrationAfterStart() {
  RestoreOptionBits();
  if (IsSynchro()) {
    ClearChangerProgram();
    RestorePlayMode();
    if (CDiscDeck* source = GetSourceDevice()) source->SetJobControl(0);
  }
  m_bSynchroRunning = false;
  FollowDiscEnds();
}

void CRecJob::FollowDiscEnds() {
  if (m_pMd == nullptr || m_nState != recstate::kRegistered) return;
  for (int d = 1; d <= kDiscs; ++d)
    if (CDubDiscTable* table = TableOf(d); table != nullptr && m_pMd->GetTocTrackCount(d) > table->GetFirstTrack())
      table->SetFirstTrack(m_pMd->GetTocTrackCount(d));
}

void CRecJob::ContinueOnDisc(int previousDisc) {
  if (IsSynchro()) {
    if (ProgramChanger(previousDisc)) PrepareMdSynchro();
  } else {
    CueNextPcTrack();
  }
}

// ---------------------------------------------------------------------------
// Reports

bool CRecJob::OnDeviceEvent(DeviceEventCode code, std::uint32_t param) {
  if (m_nState == recstate::kIdle || m_pMd == nullptr) return false;
  const int address = (code >> 8) & 0xF7;
  if (address == unit::kMainUnit && (code & 0xFF) == kOpStereoLeft) {
    OnStereoLeft();
    return false;
  }
  if (address == unit::kCdChanger) return OnCdChangerEvent(code, param);
  if (address == unit::kDvdChanger) return OnChangerEvent(code, param, true);
  if (address == unit::kMdA) return OnMdEvent(static_cast<DeviceEventCode>(code & 0xFEFF), param);
  if (address == unit::kPcFiles) return OnPcEvent(code, param, true);
  if (address == unit::kPcCd) return OnPcEvent(code, param, false);
  return false;
}

bool CRecJob::OnCdChangerEvent(DeviceEventCode code, std::uint32_t param) { return OnChangerEvent(code, param, false); }

bool CRecJob::OnChangerEvent(DeviceEventCode code, std::uint32_t param, bool dvd) {
  CDiscDeck* changer = dvd ? m_pDvd : m_pCd;
  switch (code & 0xFF) {
    case 0x01:
      if (m_bSourceStopExpected) {
        m_bSourceStopExpected = false;
      } else if (m_nState == recstate::kStarting) {
        Stop();
      } else if (m_nState == recstate::kRecording) {
        EnterStopping();
      } else if (changer != nullptr) {
        changer->MarkTracks(0, 0, 0);
      }
      return false;
    case 0x03:
      if (!IsSynchro()) return false;
      if (m_nState > recstate::kRegistered) {
        EnterStopping();
      } else {
        Stop();
        HintAll(mdhint20::kError, deckres::kTrayOpenedRecording);
      }
      return false;
    case 0x52:
      if (m_bSourceStopExpected) m_bSourceStopExpected = false;
      return false;
    case 0xCD: {
      std::uint8_t bytes[33] = {};
      CCommDriver* link = m_pMd->GetLink();
      if (link != nullptr) link->TakeDeviceEvent(static_cast<std::uint16_t>(param), bytes);
      if (m_bSynchroError || bytes[5] == 0) return true;
      m_bSynchroError = true;
      m_bSourceStopExpected = true;
      // The deck drops the track it was recording and records it again.
      if (const int track = m_pMd->GetCurrentTrack(); track > 0 && track == m_pMd->GetTocTrackCount(0))
        m_pMd->DropRecordedTrack(track);
      HintAll(mdhint20::kError, bytes[4] == 0x10 ? deckres::kVrtqRetry : deckres::kSyncRetry);
      return true;
    }
    default: return false;  // the changer follows its own status reports
  }
}

bool CRecJob::OnPcEvent(DeviceEventCode code, std::uint32_t /*param*/, bool files) {
  const int kind = files ? deckkind::kPcFiles : deckkind::kPcCd;
  switch (code & 0xFF) {
    case 0x01:
      if (m_nState < (files ? recstate::kStarting : recstate::kRecording)) return false;
      if (m_bSourceStopExpected)
        m_bSourceStopExpected = false;
      else
        Stop();
      return false;
    case 0x03:
      if (files || m_nSourceKind == kind) Stop();
      return false;
    case 0x09:
      if (m_nState == recstate::kRecording && m_nSourceKind == kind) OnPcTrackEnd(files);
      return false;
    case 0x70: return true;
    default: return false;
  }
}

void CRecJob::OnPcTrackEnd(bool files) {
  const int disc = m_pMd->GetCurrentDisc();
  const int s = SlotOf(disc);
  if (s >= 0) --m_pendingEntries[static_cast<std::size_t>(s)];
  if (files) m_pMd->SetCursorTrack(m_pMd->GetCurrentTrack(), 0, 0);
  SendMdPause();
  m_nState = recstate::kTrackDone;
}

bool CRecJob::OnMdEvent(DeviceEventCode code, std::uint32_t param) {
  std::uint8_t bytes[33] = {};
  auto take = [&] {
    CCommDriver* link = m_pMd->GetLink();
    return link != nullptr && link->TakeDeviceEvent(static_cast<std::uint16_t>(param), bytes) > 0;
  };
  switch (code & 0xFF) {
    case 0x01:
      if (m_bMdStopExpected) {
        m_bMdStopExpected = false;
      } else if (m_nState == recstate::kDeckArmed) {
        --m_nDeckCount;
        m_pMd->StoreTocKey(0);
        FinishDeckRecording();
      } else if (m_nState == recstate::kDeckRecording) {
        if (m_pMd->GetStatus().s[7] & kInputBits) {
          m_pMd->StoreTocKey(0);
          FinishDeckRecording();
        }
      } else if (m_nState == recstate::kRegistered) {
        Stop();
      } else if (m_nState == recstate::kStarting || m_nState == recstate::kRecording) {
        m_bDeckEndedRun = true;
        EnterStopping();
      } else if (m_nState == recstate::kTrackDone && PendingEntries(0) <= 0) {
        StopSourceExpected();
        m_pMd->Stop();
        EnterStopping();
      }
      return false;
    case 0x07:
      if (m_nState != recstate::kStarting || m_nRunMode != runmode::kTrackByTrack) return false;
      ReleaseRecordingPause();
      return true;
    case 0x50:
      if (take()) OnTrackChange(bytes);
      return true;
    case 0x70:
      if (take()) OnMdStatus(CMdDeck::StatusOfReport(bytes));
      return true;
    case 0x71:
      if (take()) OnDiscSummary(bytes);
      return true;
    case 0xC4: return false;
    case 0xD1:
      OnSynchroReport(param);
      return false;  // the deck notes the step's state as well
    default: return false;
  }
}

void CRecJob::OnTrackChange(const std::uint8_t* bytes) {
  const int track = bytes[2];
  const int previous = m_pMd->GetCurrentTrack();
  m_pMd->SetCurrentTrack(track);
  const int cat = MdCategory();
  if (m_nState == recstate::kDeckRecording) {
    m_nDeckFlags = kFlagRecording;
    if (previous > 0 && previous != m_nDeckFirst) m_pMd->SetCursorTrack(previous, 0, 0);
    Hint(cat, kHintMdTrack, previous, track);
  } else if (m_nState == recstate::kDeckArmed) {
    m_nDeckFlags = kFlagRegistered;
  } else if (m_nState == recstate::kRecording) {
    NoteRunTrack(m_pMd->GetCurrentDisc(), track);
    m_pMd->SetCursorTrack(track, 1, 0);
    Hint(cat, kHintMdTrack, previous, track);
  }
}

void CRecJob::OnMdStatus(const MdStatus& status) {
  const PlayState before = m_pMd->CurrentPlayState();
  const PlayState now = PlayStateFromByte(status.s[1]);
  const int flags = status.s[7];
  const bool trackByTrack = m_nRunMode == runmode::kTrackByTrack;
  if (now != before) {
    if (now == PlayState::kTrayOpen && m_nState >= recstate::kRegistered) {
      Stop();
    } else if (IsRecordingPlay(now)) {
      const int state = m_nState;
      if (state == recstate::kDeckArmed) {
        m_nState = recstate::kDeckRecording;
        m_nDeckFlags = kFlagRecording;
      } else if (state == recstate::kStarting) {
        HintAll(kHintRun, 1);
        if ((flags & kInputBits) == 0) m_nState = recstate::kRecording;
      } else if (state == recstate::kTrackDone) {
        Hint(MdCategory(), kHintMdTrack, status.track - 1, status.track);
        if ((flags & kInputBits) == 0) {
          m_nState = recstate::kRecording;
          HintAll(kHintRun, 1);
        }
      }
      if ((state == recstate::kStarting || state == recstate::kTrackDone) && trackByTrack &&
          m_nState == recstate::kRecording) {
        Wait(kPollMs);
        if (CDiscDeck* source = GetSourceDevice()) source->Pause();
      }
    } else if (now == PlayState::kRecordStandby) {
      if (m_nState <= recstate::kIdle) {
        if (m_nState == recstate::kDeckRecording) HintAll(kHintDeckPause, 0);
        if (m_nState == recstate::kIdle) {
          m_nDeckFirst = m_pMd->GetTocTrackCount(0) + 1;
          m_nDeckCount = 0;
          m_untitled.clear();
        }
        ++m_nDeckCount;
        m_nState = recstate::kDeckArmed;
        m_nDeckFlags = kFlagRegistered;
        Hint(MdCategory(), mdhint::kState, PlayStateByte(PlayState::kRecordStandby));
      } else if (m_nState == recstate::kTrackDone && PendingEntries(0) <= 0) {
        StopSourceExpected();
        m_pMd->Stop();
      }
    }
  } else if (now == PlayState::kRecord && status.track != m_pMd->GetCurrentTrack() && status.condition != 4 &&
             m_nState < 0) {
    if (!(m_nState == recstate::kDeckRecording && m_pMd->GetCurrentTrack() == 0 && (m_pMd->GetOptionBits() & 0x08)))
      ++m_nDeckCount;
  }
  // The input's flags count only while the deck records: in recording
  // pause a lock still to come (or lost between tracks) is waited for
  // before the pause is released.
  const bool recording = IsRecordingPlay(now);
  if (m_nState >= recstate::kRegistered && m_nState <= recstate::kTrackDone && recording && (flags & kNoLock)) {
    StopSourceExpected();
    EndPcDubbing();
    m_pMd->Stop();
    Stop();
    if (m_nState != recstate::kIdle) {
      // The decks' reports would end the run; the input lost its lock, so
      // it ends here, keeping the titles already written.
      m_nState = recstate::kStopping;
    }
    m_pMd->OnStatusReport(status);
    HintAll(mdhint20::kError, deckres::kNoDigitalInput);
    return;
  }
  if (m_nState >= recstate::kRegistered && recording && (flags & kNotRecordable)) {
    MdStatus passed = status;
    if (m_nState == recstate::kStarting) {
      m_nState = recstate::kRegistered;
      passed.s[1] = PlayStateByte(PlayState::kStop);
    }
    // The source stops as well, and a PC source leaves its dubbing mode,
    // whichever state the run was in.
    StopSourceExpected();
    EndPcDubbing();
    if (m_nState == recstate::kRegistered) {
      // The registration stays, with the titles typed for it: the user may
      // mend the input and record again. What the start changed goes back;
      // the deck's stop report, which would drop a registration, is the
      // job's own.
      m_bMdStopExpected = true;
      m_pMd->Stop();
      KeepRegistrationAfterStart();
      m_pMd->OnStatusReport(passed);
    } else {
      m_pMd->OnStatusReport(passed);
      Stop();
    }
    HintAll(mdhint20::kError, deckres::kCopyProtected);
    return;
  }
  const int disc = status.disc;
  const int previousDisc = m_pMd->GetCurrentDisc();
  m_pMd->OnStatusReport(status);
  if (m_nState < 0 && now != before && now == PlayState::kStop) {
    // The deck stopped its own recording: it ends at the deck's stop.
    m_pMd->StoreTocKey(0);
    FinishDeckRecording();
    return;
  }
  if (disc != 0 && disc != previousDisc) {
    if (m_nState == recstate::kDeckRecording) {
      m_nDeckCount = 1;
      m_nDeckFirst = IsRecordingPlay(now) && status.condition != 4 && (m_pMd->GetOptionBits() & 0x08) ? 0 : 1;
    } else if (m_nState == recstate::kStarting) {
      ContinueOnDisc(previousDisc == m_nLastDisc ? m_nLastDisc : previousDisc);
    }
  }
}

void CRecJob::OnDiscSummary(const std::uint8_t* bytes) {
  const MdTocEntry entry = CMdDeck::SummaryOfReport(bytes);
  if (m_bSynchroError) return;
  const int disc = entry.disc;
  const int stored = m_pMd->GetTocTrackCount(disc);
  const int last = entry.lastTrack;
  // Noted before the deck model handles the summary: its reads pump
  // messages, and the run may end meanwhile.
  if (m_nState == recstate::kRecording && last > stored) NoteRunTrack(disc, last);
  if (m_bSynchroRunning && last < stored) {
    // A track dropped for a synchro retry leaves the database as well, and
    // is titled again once recorded again.
    m_pMd->DropRecordedTrack(stored);
    for (RunTrack& t : m_runTracks)
      if (t.disc == disc && t.track > last) t.owed = false;
  }
  m_pMd->OnSummaryReport(entry);
  FollowDiscEnds();
  if (m_nState == recstate::kRecording && last != stored && last > 0) {
    if (m_pMd->GetTrackCount(disc) < last) {
      m_pMd->AddRecordedTrack(last);
    } else {
      // A summary lost on the line leaves more than one new track: each is
      // the run's.
      const int from = last > stored ? stored + 1 : last;
      for (int t = from; t <= last; ++t) NoteRunTrack(disc, t);  // a run that ends during the wait owes them
      const int flags = GetEntryFlags(last, disc);
      Wait(kStepMs);
      if (last == 1) {
        const CWaitCursor busy(m_pMd->GetDocument());
        Wait(kFirstTrackMs);
      }
      // The deck model may have taken the tracks into the database already.
      if (m_pMd->GetRecordedTrackCount(disc) < last) {
        AddMissingRows(disc, last - 1);
        if (m_pMd->GetRecordedTrackCount(disc) == last - 1 && m_pMd->AddRecordedTrack(last) == 0) {
          m_pMd->SetTrackFlags(last, flags, disc);
          m_pMd->SetCursorTrack(last, 1, disc);
        }
      } else if (m_nState == recstate::kRecording && m_pMd->GetCurrentTrack() == last) {
        // It has, from the status that told the recording began: the first
        // track of a run has no track change of its own to mark it as the
        // one being recorded, and the mark it took before the disc held it
        // stayed with its entry.
        m_pMd->SetCursorTrack(last, 1, disc);
      }
      // Read from the table now: after a run that ended during the wait
      // the table is gone.
      for (int t = from; t <= last; ++t) OweEntryTitles(disc, t);
      WriteOwedTexts();
    }
  } else if ((m_nState == recstate::kDeckRecording && IsRecordingPlay(m_pMd->CurrentPlayState())) ||
             (m_nState == recstate::kDeckArmed && last > stored)) {
    // (A summary with a new track tells the deck records, also before its
    // status says so.)
    // With option bit 3 set and bit 2 clear, a disc the deck flags while it
    // records is no longer the disc the database knows: it is forgotten and
    // read afresh when the deck stands on it again.
    if ((m_pMd->GetOptionBits() & kOptionBits23) == kOptionBit3 && m_pMd->IsDiscFlagSet(disc))
      m_pMd->ForgetDisc(disc);
    if (m_nDeckFirst == 0 && m_nDeckCount == 1) m_nDeckFirst = m_pMd->GetTocTrackCount(disc);
    if (!m_pMd->IsDiscFlagSet(disc) && (m_pMd->GetStatus().s[7] & kNoLock) == 0 && last > 0) {
      if (m_pMd->GetRecordedTrackCount(disc) < last) m_pMd->AddRecordedTrack(last);
      m_pMd->SetCursorTrack(last, 1, disc);
      for (const int variant : {kTextSecond, kTextFirst}) {
        std::string& title = m_pending[variant];
        OweTitle(disc, last, variant, title);
        title.clear();
      }
      WriteOwedTexts();
    }
  }
  if (m_nState == recstate::kStopping) {
    if (!(IsSynchro() && m_bSynchroRunning)) {
      m_pMd->SetContentsChanged();
      m_pMd->OnRecordingTick();
      m_pMd->Stop();
      FinishRun();
    }
  } else if (m_nState == recstate::kTrackDone && m_nRunMode == runmode::kTrackByTrack && PendingEntries(disc) > 0 &&
             ClosesTrack(disc, last)) {
    if (CDubDiscTable* table = TableOf(disc)) table->AdvanceCursor();
    CueNextPcTrack();
    MdStatus status{};
    if (!WaitForLock(&status, false)) {
      // The input did not lock for the next track: the run ends with the
      // tracks recorded so far.
      StopSourceExpected();
      m_pMd->Stop();
      m_pendingEntries.fill(0);
      HintAll(mdhint20::kError, deckres::kNoDigitalInput);
      FinishRun();
      return;
    }
    SendMdPause();
  } else if (m_nState < 0) {
    HintAll(kHintDeckPause, 1);
    if (m_nState == recstate::kDeckRecording && m_pMd->CurrentPlayState() == PlayState::kStop) {
      m_pMd->Stop();
      m_pMd->StoreTocKey(disc);
      FinishDeckRecording();
    }
  }
}

// A summary that closes the track just recorded (not one that opens the
// next): its last track is the last entry recorded so far.
bool CRecJob::ClosesTrack(int disc, int lastTrack) const {
  const CDubDiscTable* table = TableOf(disc);
  return table != nullptr && lastTrack == table->GetFirstTrack() + table->GetCount() - PendingEntries(disc);
}

void CRecJob::OnSynchroReport(std::uint32_t param) {
  const int state = (param >> 24) & 0x0F;
  const int done = param & 0xFF;
  if (m_bSynchroRunning && done == 0) {
    m_bSynchroRunning = false;
    m_pMd->StoreTocKey(0);
    FinishRun();
    return;
  }
  if (state == 5) m_bSynchroRunning = true;
  if (state == 4 && TableOf(1) != nullptr) {
    m_bMdStopExpected = true;
    m_nState = recstate::kTrackDone;
    if (m_pCd != nullptr) {
      m_pCd->MarkTracks(0, 0, 0);
      Hint(hint::kCategoryCdChanger, kHintChangerEnd, m_pCd->GetCurrentTrack());
    }
  }
  if (state == 3) m_bSynchroError = false;
}
