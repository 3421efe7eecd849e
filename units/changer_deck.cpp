/*
 * Holds what the changers have in common: decoding status and TOC blocks, tracking slot states,
 * turning status differences into hints, and copying a disc's TOC and texts into the database.
 * Reads replace m_status, m_changerTable and the per-slot arrays, and the transport, hint and
 * database methods work from those members. Arrays are indexed by slot number minus one, and disc
 * 0 generally stands for the current disc. Several methods pump messages while they wait, so
 * members may change across such a call.
 */
#include "units/changer_deck.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "discdb/disc_database.h"
#include "link/comm_driver.h"
#include "link/device_command.h"
#include "link/packet_queue.h"
#include "link/wire.h"
#include "units/cddb_deck.h"
#include "units/deck_text.h"
#include "units/source_type.h"
#include "units/system_unit.h"
#include "units/unit_document.h"
#include "units/update_hint.h"

namespace {

constexpr std::uint8_t kGenreFromDeck = 247;
constexpr std::uint8_t kMediaCd = 1;
// Marks a track without a known length; as seconds it would be 18:12:15.
constexpr std::uint16_t kNoTime = 0xFFFF;
// Pause between a tray report and the first question about the slots.
constexpr std::uint32_t kTrayWaitMs = 3000;

// Sets the deck's busy flag for the lifetime of the object.
class BusyScope {
 public:
  // Remembers the earlier value, so an inner scope that ends leaves the flag set for the outer
  // one.
  explicit BusyScope(int& flag) : m_flag(flag), m_old(flag) { m_flag = 1; }
  ~BusyScope() { m_flag = m_old; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  int& m_flag;
  int m_old;
};

}  // namespace

CChangerDeck::CChangerDeck(int unitAddress, CCommDriver* link, CUnitDocument* document, CSystemUnit* mainUnit,
                           CDiscDatabase* database, int deckKind, int hintCategory, FunctionSlot functionSlot,
                           int cddbClient)
    : CDiscDeck(unitAddress, link, document, mainUnit, database),
      m_nCategory(hintCategory),
      m_nFunctionSlot(functionSlot),
      m_nCddbClient(cddbClient) {
  // Set in the body because a constructor's initializer list cannot name members of a base class.
  m_nDeckKind = deckKind;
  m_nElapsed = -1;
  m_nPendingEject = 0;
}

CChangerDeck::~CChangerDeck() {
  // Counterpart of the SetOnOff(1) calls in ResyncAfterLoad; the test covers a deck that has no
  // command object.
  if (m_pCommand) m_pCommand->SetOnOff(0);
}

ChangerStatus CChangerDeck::DecodeStatus(const std::uint8_t* b) {
  // Reads ten bytes. The first two form one number with the high byte first: 0x01 and 0x2C give
  // 300. The values are assigned by position, so their order must match the members of
  // ChangerStatus.
  return {static_cast<std::uint16_t>(b[0] << 8 | b[1]), b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9]};
}

TocEntry CChangerDeck::DecodeTocEntry(const std::uint8_t* b) {
  // Reads eleven bytes, again by position; bytes 5 to 8 fill the inner array.
  return {static_cast<std::uint16_t>(b[0] << 8 | b[1]), b[2], b[3], b[4], {b[5], b[6], b[7], b[8]}, b[9], b[10]};
}

// ---------------------------------------------------------------------------
// Helpers

int CChangerDeck::SlotCount() const { return std::clamp(m_changerInfo.discCount, 0, kSlots); }

// Bit 0 stands for slot 1: a table byte of 0x05 means discs in slots 1 and 3. A number outside 1
// to kSlots, also when it comes from m_nCurrentDisc, counts as absent.
bool CChangerDeck::HasPresence(int disc) const {
  if (disc == 0) disc = m_nCurrentDisc;
  if (disc < 1 || disc > kSlots) return false;
  return (m_changerTable[1] >> (disc - 1)) & 1;
}

// A changer without a main unit is its own source.
FunctionSlot CChangerDeck::MainFunction() const {
  return m_pMainUnit != nullptr ? m_pMainUnit->GetCurrentSlot() : m_nFunctionSlot;
}

int CChangerDeck::SelectOwnFunction() {
  if (m_pMainUnit == nullptr || MainFunction() == m_nFunctionSlot) return 0;
  FunctionSlot previous = slot::kNone;
  const int rc = m_pMainUnit->SelectFunctionChecked(m_nFunctionSlot, &previous);
  // The function now in effect decides, not the return code. An error code with the switch done
  // counts as success, and a zero code without the switch becomes kCannotExecute.
  if (MainFunction() != m_nFunctionSlot) return rc != 0 ? rc : lres::kCannotExecute;
  return 0;
}

int CChangerDeck::LinkClass() const {
  // A changer without a main unit takes the same branches as one linked through a main unit.
  return m_pMainUnit != nullptr ? m_pMainUnit->GetLinkClass() : linkclass::kMainUnit;
}

bool CChangerDeck::Unlisted() const { return m_pMainUnit != nullptr && m_pMainUnit->IsUnlisted(); }

void CChangerDeck::Hint(HintCode code, int v1, int v2, int v3, int v4) const {
  Broadcast(CUpdateHint(m_nCategory, code, v1, v2, v3, v4));
}

void CChangerDeck::HintAll(HintCode code, int v1, int v2) const {
  Broadcast(CUpdateHint(hint::kCategoryAll, code, v1, v2));
}

bool CChangerDeck::TakeReport(std::uint32_t sequence, std::uint8_t* out) {
  // Cleared first, so a caller never sees bytes of an earlier report when the fetch fails.
  std::memset(out, 0, CDeviceEventStore::kParamBytes);
  if (m_pLink == nullptr) return false;
  // Only the low 16 bits of the parameter identify the report: 0x12345 asks for 0x2345.
  return m_pLink->TakeDeviceEvent(static_cast<std::uint16_t>(sequence), out) >= 0;
}

TocEntry CChangerDeck::GetTocEntry(int disc) const {
  // An invalid slot gives an empty entry, so callers can pass the result straight to HasToc.
  const int s = SlotIndex(disc);
  return s < 0 ? TocEntry{} : m_tocEntries[s];
}

void CChangerDeck::InstallReportFilters(std::initializer_list<std::uint8_t> unitList,
                                        std::initializer_list<std::uint8_t> replyList) {
  if (m_pLink == nullptr) return;
  const std::vector<std::uint8_t> a(unitList), b(replyList);
  const auto address = static_cast<std::uint8_t>(m_nUnitAddress);
  // The unit has two addresses, one for its own reports and one for replies, and each gets its own
  // list.
  m_pLink->SetReportFilter(address, a.data(), static_cast<int>(a.size()));
  m_pLink->SetReportFilter(unit::ReplyAddress(address), b.data(), static_cast<int>(b.size()));
}

int CChangerDeck::ReadChangerTable() {
  std::vector<TableRecord> records;
  // Asks for at least one record, even when the changer information gives no slots.
  const int rc = m_pCommand->ReadTable(std::max(SlotCount(), 1), &records);
  // Records that did arrive are used even if the call failed; without any, the old table stays.
  // Positive results are turned into 0, so callers need to test for negative values only.
  if (!records.empty()) {
    std::copy(std::begin(records[0].bytes), std::end(records[0].bytes), m_changerTable.begin());
    m_changerTable[9] = 0;
  }
  return rc < 0 ? rc : 0;
}

int CChangerDeck::WaitForSettle(FunctionSlot function) {
  // Captures by reference, so each cycle judges the values just read. Waiting ends when the
  // table's first byte is 0, the high half of p6 is 2, or the tray is open.
  auto unsettled = [&] {
    return m_changerTable[0] != 0 && (m_status.p6 >> 4) != 2 && PlayStateFromByte(m_status.type) != PlayState::kTrayOpen;
  };
  // An unlisted main unit with another function selected skips the wait; a listed one skips it
  // just for the tuner, in the loop condition.
  if (Unlisted() && function != m_nFunctionSlot) return 0;
  for (int cycle = 0; cycle < kSettleCycles && unsettled() && (Unlisted() || function != slot::kTuner); ++cycle) {
    WaitPumping(1000);
    ChangerStatus status{};
    int rc = m_pCommand->GetChangerStatus(&status);
    if (rc == lres::kCancelled) return rc;
    // A failed status request keeps the old status and lets the next cycle try again. Cancelling
    // is the one failure that ends the wait, and running out of cycles still returns 0.
    if (rc == 0) m_status = status;
    WaitPumping(500);
    rc = ReadChangerTable();
    if (rc == lres::kCancelled) return rc;
  }
  return 0;
}

int CChangerDeck::ReadChangerState(FunctionSlot function) {
  // Must come first: ReadChangerTable takes its number of slots from this answer.
  int rc = m_pCommand->GetChangerInfo(&m_changerInfo);
  if (rc != 0) return rc;
  rc = m_pCommand->GetChangerStatus(&m_status);
  if (rc != 0) return rc;
  // The result is ignored, so a failed table read does not fail the load.
  ReadChangerTable();
  return WaitForSettle(function);
}

bool CChangerDeck::ResyncAfterLoad() {
  m_pCommand->SetOnOff(1);
  Hint(changerhint::kPlayState, PlayStateByte(CurrentPlayState()));
  if (m_nCurrentTrack > 0) MarkTracks(m_nCurrentTrack, 1, 0);
  m_pCommand->SetOnOff(1);
  // Read into a local, so a failure leaves status, disc and track as they were.
  ChangerStatus status{};
  if (m_pCommand->GetChangerStatus(&status) != 0) return false;
  m_status = status;
  m_nCurrentDisc = status.disc;
  m_nCurrentTrack = TrackOfStatus(status.track);
  return true;
}

void CChangerDeck::FinishLoad() {
  if (CurrentPlayState() == PlayState::kTrayOpen) {
    const int s = SlotIndex(0);
    // Overrides the state the slot got while loading, since an open tray has no usable disc.
    if (s >= 0) m_discStates[s] = discstate::kTrayOpen;
  }
  SetPlayModesFromStatus();
}

void CChangerDeck::SetPlayModesFromStatus() {
  // One byte holds three modes: bits 0 to 2, bits 3 to 4 and bit 5. A p7 of 0x2A gives 2 for mode
  // 0, 1 for mode 1 and 1 for mode 2.
  m_nPlayMode0 = m_status.p7 & 7;
  m_nPlayMode1 = (m_status.p7 >> 3) & 3;
  m_nPlayMode2 = (m_status.p7 >> 5) & 1;
}

void CChangerDeck::ActivityHints(std::uint8_t before, std::uint8_t after, bool fromStatus) {
  // Two bits alone describe the activity, so a change from 0x12 to 0x15 sends nothing, while 0x12
  // to 0x20 ends the long operation.
  before &= 0x30;
  after &= 0x30;
  if (before == after) return;
  switch (after) {
    case 0x00: HintAll(changerhint::kLongOperation, 0); break;
    case 0x10: HintAll(changerhint::kLongOperation, 1); break;
    case 0x20:
      HintAll(changerhint::kLongOperation, 0);
      // Sent for status reports during a job, not from RefreshStatus, whose caller is itself in
      // the middle of updating the slots.
      if (fromStatus && m_nJobControl != 0) Hint(changerhint::kDiscStates, m_nCurrentDisc);
      break;
    default: break;
  }
}

int CChangerDeck::RefreshStatus() {
  ChangerStatus status{};
  const int rc = m_pCommand->GetChangerStatus(&status);
  if (rc != 0) return rc;
  // Compares with the old status, so it has to run before m_status is replaced.
  ActivityHints(m_status.p6, status.p6, false);
  m_status = status;
  m_nCurrentDisc = status.disc;
  m_nCurrentTrack = TrackOfStatus(status.track);
  return 0;
}

// Compares two mode bytes and sends a hint for each mode that changed, with mode 1 values 1 and 2
// as the exception: they are reported as kContinueOnly and end the method. From 0x00 to 0x08 mode
// 1 becomes 1 and that report goes out; from 0x18 to 0x00 it becomes 0 and an ordinary kPlayMode1
// hint follows.
void CChangerDeck::OnPlayModeByte(std::uint8_t before, std::uint8_t after) {
  const int mode0 = after & 7;
  const int mode1 = (after >> 3) & 3;
  const int mode2 = (after >> 5) & 1;
  const bool ours = MainFunction() == m_nFunctionSlot;
  auto reportContinueOnly = [&] {
    HintAll(changerhint::kPlayModeReport, deckres::kContinueOnly, m_nCategory);
  };
  if (before == after) {
    // An unchanged byte still repeats the report while this changer is the selected source and no
    // job runs.
    if (m_nJobControl == 0 && ours && (mode1 == 1 || mode1 == 2)) reportContinueOnly();
    return;
  }
  if (((before ^ after) & 0x20) != 0) {
    m_nPlayMode2 = mode2;
    Hint(changerhint::kPlayMode2, mode2);
    // With mode 1 active, the changes of modes 1 and 0 in the same byte are not hinted.
    if (mode1 != 0) {
      if (m_nJobControl == 0) {
        m_nPlayMode1 = mode1;
        reportContinueOnly();
      }
      return;
    }
  }
  if (((before ^ after) & 0x18) != 0) {
    if (mode1 == 1 || mode1 == 2) {
      // The report is made when no job runs and either this changer is the selected source or the
      // link class is not kMainUnit.
      if (!(m_nJobControl != 0 || (!ours && LinkClass() == linkclass::kMainUnit))) {
        m_nPlayMode1 = mode1;
        reportContinueOnly();
      }
      return;
    }
    m_nPlayMode1 = mode1;
    Hint(changerhint::kPlayMode1, mode1);
  }
  if (((before ^ after) & 0x07) != 0) {
    m_nPlayMode0 = mode0;
    Hint(changerhint::kPlayMode0, mode0);
  }
}

void CChangerDeck::OnStatusTrayOpen() {
  const int s = SlotIndex(m_nCurrentDisc);
  if (s >= 0) {
    m_discStates[s] = discstate::kTrayOpen;
    // Entry and key go with the disc, so the next disc in this slot cannot be taken for the old
    // one.
    m_tocEntries[s] = {};
    m_tocKeys[s] = {};
  }
  m_nCurrentTrack = 0;
  // At most the current slot stays marked open. Another slot still marked so becomes kNotLoaded if
  // a disc is present, which lets it be read again, or kNoDisc if not.
  for (int d = 1; d <= kSlots; ++d) {
    if (d == m_nCurrentDisc) continue;
    int& state = m_discStates[d - 1];
    if (!HasPresence(d))
      state = discstate::kNoDisc;
    else if (state == discstate::kTrayOpen)
      state = discstate::kNotLoaded;
  }
  Hint(changerhint::kTrayOpen);
}

// Works out which tray opened, since the report is not consulted for it: the first slot that was
// loaded and now reads back with source 0. If none does, the slot noted by Eject is used. The
// result is the slot number, or 0 when neither source names one.
int CChangerDeck::OnTrayOpened() {
  WaitCursorScope cursor(m_pDocument);
  WaitPumping(kTrayWaitMs);
  int found = 0;
  for (int d = 1; d <= SlotCount(); ++d) {
    if (!HasPresence(d)) continue;
    TocEntry entry{};
    if (m_pCommand->GetTocEntry(d, &entry) != 0) continue;
    m_tocEntries[d - 1] = entry;
    // The first match wins, but the loop goes on so that the remaining entries are refreshed too.
    if (found == 0 && m_discStates[d - 1] == discstate::kLoaded && entry.source == 0) found = d;
  }
  int opened = found;
  if (found != 0) OnSlotEmptied(found);
  // Reached when no slot showed the change; the range test keeps 0, the value for no pending
  // eject, out of the index below.
  if (opened == 0 && m_nPendingEject >= 1 && m_nPendingEject <= kSlots) opened = m_nPendingEject;
  if (opened != 0) {
    m_tocKeys[opened - 1] = {};
    m_discStates[opened - 1] = discstate::kTrayOpen;
  }
  return opened;
}

void CChangerDeck::OnTrayClosed() {
  WaitPumping(kTrayWaitMs);
  // The current slot is skipped, so its entry and state stay as they are here.
  RescanSlotTocs(true);
  m_nPendingEject = 0;
}

void CChangerDeck::RescanSlotTocs(bool skipCurrent) {
  ReadChangerTable();
  for (int d = 1; d <= SlotCount(); ++d) {
    if (skipCurrent && d == m_nCurrentDisc) continue;
    if (HasPresence(d)) {
      TocEntry entry{};
      // A slot that does not answer keeps its entry and state until a later scan.
      if (m_pCommand->GetTocEntry(d, &entry) != 0) continue;
      m_tocEntries[d - 1] = entry;
      // Other values of state refresh the entry but leave the slot state alone, so a loaded disc
      // stays loaded.
      if (entry.state == 0xFF) m_discStates[d - 1] = discstate::kNotLoaded;
    } else {
      m_discStates[d - 1] = discstate::kNoDisc;
      OnSlotEmptied(d);
    }
  }
}

bool CChangerDeck::SettleSlotsAfterStop() {
  bool changed = false;
  // Records a change only when the state really differs, so the caller sends no hint for a stop
  // that altered nothing.
  auto set = [&](int s, int state) {
    if (m_discStates[s] == state) return;
    m_discStates[s] = state;
    changed = true;
  };
  for (int d = 1; d <= kSlots; ++d) {
    const int s = d - 1;
    // The current disc is exempt from the presence test, so a missing bit does not turn it into an
    // empty slot here.
    if (d != m_nCurrentDisc && !HasPresence(d))
      set(s, discstate::kNoDisc);
    else if (m_discStates[s] == discstate::kTrayOpen)
      set(s, discstate::kNotLoaded);
  }
  return changed;
}

void CChangerDeck::OnTimeBytes(const std::uint8_t* b) {
  m_nTimeMode = b[0];
  // Three 0xFF bytes or a zero state mean no time. Otherwise 1, 2 and 5 become 3725 seconds.
  if ((b[1] == 0xFF && b[2] == 0xFF && b[3] == 0xFF) || m_status.state == 0)
    m_nElapsed = -1;
  else
    m_nElapsed = b[1] * 3600 + b[2] * 60 + b[3];
  const int shown = GetDisplaySeconds();
  // 205 seconds are sent as 3 and 25. Since division rounds toward zero, -1 would be sent as 0 and
  // -1, the same pair OnStop uses.
  Hint(changerhint::kTime, m_nTimeMode, 0, shown / 60, shown % 60);
}

int CChangerDeck::StoreTocEntry(const std::uint8_t* bytes) {
  const TocEntry entry = DecodeTocEntry(bytes);
  // The number comes from the device, so it is checked before it serves as an index; 0 tells the
  // caller that nothing was stored.
  if (!IsSlot(entry.disc)) return 0;
  m_tocEntries[entry.disc - 1] = entry;
  return entry.disc;
}

// ---------------------------------------------------------------------------
// Shared overrides

int CChangerDeck::GetDiscSlotCount() { return SlotCount(); }

// The bit works in reverse: when it is set, the answer is 0.
int CChangerDeck::HasDubCapability() { return (m_changerInfo.caps[2] & 0x80) == 0 ? 1 : 0; }

int CChangerDeck::GetDiscMaskBit(int disc) { return HasPresence(disc) ? 1 : 0; }

void CChangerDeck::StopForModeReset() {
  if (IsPlayingOrPaused()) {
    Stop();
    WaitPumping(500);
  }
  // Value 0 of mode 1 is sent even if the model already holds it, so the changer is sure to
  // receive the reset.
  SetPlayMode(1, 0);
}

// From a stop, pausing means standing ready at a track. The position comes from the selected
// chapter, then the current track, then the first selected track or 1; in other states the base
// class handles it.
int CChangerDeck::Pause() {
  if (CurrentPlayState() != PlayState::kStop) return CDiscDeck::Pause();
  if (int disc = 0, track = 0; SelectedChapterToPause(&disc, &track)) return PauseAt(disc, track);
  if (m_nCurrentTrack > 0) return PauseAt(m_nCurrentDisc, m_nCurrentTrack);
  if (m_nSelectMode != 0) {
    std::vector<int> selected;
    return PauseAt(m_nCurrentDisc, GetSelectedTracks(&selected, 0) > 0 ? selected.front() : 1);
  }
  return CDiscDeck::Pause();
}

int CChangerDeck::PauseAt(int position, int track) {
  const bool stopped = CurrentPlayState() == PlayState::kStop;
  // While stopped with another source selected nothing is sent, and the call still counts as
  // successful.
  if (m_pMainUnit != nullptr && MainFunction() != m_nFunctionSlot && stopped) return 0;
  int disc = DiscOfPosition(position);
  if (disc == 0) disc = m_status.disc;
  const int s = SlotIndex(disc);
  // A stopped current disc without a TOC has no track to stand at, so this too ends without a
  // command.
  if (s >= 0 && !HasToc(m_tocEntries[s]) && stopped && disc == m_nCurrentDisc) return 0;
  return PauseOnDisc(position, disc, track);
}

int CChangerDeck::PauseOnDisc(int /*position*/, int disc, int track) {
  // With the disc already running the requested track is ignored and a plain pause is sent.
  if (IsPlayingOrPaused() && disc == m_nCurrentDisc) return CDiscDeck::Pause();
  return CDiscDeck::PauseAt(disc, track);
}

int CChangerDeck::SetPlayMode(int kind, int value) {
  std::uint8_t b = m_status.p7;
  switch (kind) {
    case 0:
      if (value == m_nPlayMode0) return 0;
      m_nPlayMode0 = value & 7;
      // Replaces this mode's bits and keeps the others. In the next case, a byte of 0x22 with
      // value 2 for mode 1 becomes 0x32.
      b = static_cast<std::uint8_t>((b & ~0x07) | m_nPlayMode0);
      break;
    case 1:
      if (value == m_nPlayMode1 && value != 0) return 0;
      m_nPlayMode1 = value & 3;
      b = static_cast<std::uint8_t>((b & ~0x18) | (m_nPlayMode1 << 3));
      break;
    case 2:
      if (value == m_nPlayMode2) return 0;
      m_nPlayMode2 = value & 1;
      b = static_cast<std::uint8_t>((b & ~0x20) | (m_nPlayMode2 << 5));
      break;
    default: return 0;
  }
  // Stored before sending, so when the changer reports the same byte back, OnPlayModeByte finds no
  // difference.
  m_status.p7 = b;
  if (m_pCommand) m_pCommand->SetPlayMode(b, 0, 0);
  return 0;
}

void CChangerDeck::StopChanger() {
  // With mode 1 already 0 there is nothing to reset, and playback is left running.
  if (m_nPlayMode1 == 0) return;
  if (CurrentPlayState() != PlayState::kStop) Stop();
  WaitPumping(200);
  SetPlayMode(1, 0);
}

// Forgets the TOC data and leaves m_records alone; FindDiscRecord answers -1 for these slots until
// they are loaded again.
void CChangerDeck::ResetDiscs() {
  for (int s = 0; s < kSlots; ++s) {
    m_discStates[s] = discstate::kNotLoaded;
    m_tocEntries[s] = {};
    m_tocKeys[s] = {};
  }
  m_nCurrentTrack = 0;
  m_status.track = 0;
}

void CChangerDeck::TellDiscsReadAgain() {
  Hint(changerhint::kSlotsChanged);
  Hint(changerhint::kDiscStates, m_nCurrentDisc);
  if (IsPlayingOrPaused() && m_nCurrentTrack > 0) Hint(changerhint::kTrack, m_nCurrentDisc, m_nCurrentTrack);
}

int CChangerDeck::FindDiscRecord(int disc) {
  const int s = SlotIndex(disc);
  if (m_pDatabase == nullptr || s < 0 || m_discStates[s] != discstate::kLoaded) return -1;
  const TocKey& key = m_tocKeys[s];
  // An all-zero key belongs to no disc in particular, and a first track above the last is not a
  // usable TOC.
  if (key[1] == 0 || key[0] > key[1]) return -1;
  const int record = m_pDatabase->FindDiscByToc(key);
  return record < 0 ? -1 : record;
}

// ---------------------------------------------------------------------------
// Reading a CD into the database

int CChangerDeck::ReadUnitText(bool artist, int disc, int track, int* rc, std::string* out) {
  // Cleared first, so a cancelled read gives an empty text and not the caller's earlier one.
  out->clear();
  if (m_nAbort != 0) {
    *rc = lres::kCancelled;
    return -1;
  }
  std::string raw;
  *rc = artist ? m_pCommand->GetTrackText(disc, 1, &raw) : m_pCommand->GetDiscText(disc, track, 1, &raw);
  // Cancelling is the one failure that returns -1. A missing text is replaced by a numbered name,
  // and other errors pass on whatever was received.
  if (*rc == lres::kCancelled) return -1;
  if (*rc == lres::kNoText) {
    *out = decktext::Numbered(artist ? "artist" : track == 0 ? "disc" : "track", track == 0 ? disc : track);
    return 0;
  }
  FoldLatin1(raw, out);
  return 0;
}

// Returns the record number, or a negative value when nothing was stored. The work goes in fixed
// order: TOC, texts and track times from the unit, texts kept from a damaged record, then the
// database.
int CChangerDeck::ReadCdIntoDb(int disc, bool announce) {
  // Stays set on every way out of this long read, early returns included.
  BusyScope busy(m_nBusy);
  if (m_nAbort != 0) return -1;
  if (disc == 0) disc = m_nCurrentDisc;
  const int s = SlotIndex(disc);
  if (s < 0) return -1;
  TocEntry entry{};
  const int rc = m_pCommand->GetTocEntry(disc, &entry);
  if (rc == lres::kCancelled) return rc;
  // A disc whose TOC cannot be read is not written to the database: its
  // zero key would stand for every unreadable disc.
  if (rc != 0 || !HasToc(entry)) {
    m_discStates[s] = discstate::kNotLoaded;
    return -1;
  }
  m_tocEntries[s] = entry;
  SetTocKey(disc, entry);
  m_heldDiscs[s] = {};
  // A copy, so that a change to m_tocKeys while the unit is being read does not alter the key this
  // record is stored under.
  const TocKey key = m_tocKeys[s];
  const int first = key[0];
  const int count = key[1];
  if (m_pDatabase == nullptr) {
    m_discStates[s] = discstate::kNotLoaded;
    return -1;
  }

  // Everything the unit tells of the disc is read before anything is
  // written, so that a database that cannot take the record (a full disk)
  // still leaves the disc shown from what was read.
  TextSource discTexts = TextSource::kNone, trackTexts = TextSource::kNone;
  TextPlan(entry, &discTexts, &trackTexts);
  const std::string defaultTitle = SlotCount() == 1 ? std::string("disc") : decktext::Numbered("disc", disc);

  HeldDisc held;
  // Marks the held data as valid; it is moved to m_heldDiscs just when the database refuses the
  // record.
  held.held = true;
  DiscTextInfo info;
  info.genre = kGenreFromDeck;
  info.mediaKind = kMediaCd;
  info.offsetsFlag = 0;
  info.tocKey = key;
  if (discTexts == TextSource::kUnit) {
    int textRc = 0;
    if (ReadUnitText(false, disc, 0, &textRc, &held.title) < 0) return m_nAbort != 0 ? lres::kCancelled : -1;
    if (ReadUnitText(true, disc, 0, &textRc, &held.artist) < 0) return m_nAbort != 0 ? lres::kCancelled : -1;
  } else if (discTexts == TextSource::kDefault) {
    held.title = defaultTitle;
  }
  PutText(info.title, held.title);
  PutText(info.artist, held.artist);

  std::vector<DeckTrackInfo> tracks;
  // Begins with an unused word, so that the flag of track t is at index t.
  std::vector<std::uint16_t> flags{0};
  for (int t = 1; t <= count; ++t) {
    if (m_nAbort != 0) return lres::kCancelled;
    DeckTrackInfo track;
    track.mediaKind = kMediaCd;
    std::string title;
    std::uint16_t word = 0;
    // Numbers before the first track get entries as well, which keeps track t at index t - 1. On a
    // disc with tracks 3 to 12, tracks 1 and 2 have no time and are flagged kNotOnDisc.
    if (t < first) {
      track.time = kNoTime;
      word = trackflag::kNotOnDisc;
    } else {
      if (trackTexts == TextSource::kUnit) {
        int textRc = 0;
        if (ReadUnitText(false, disc, t, &textRc, &title) < 0) return m_nAbort != 0 ? lres::kCancelled : -1;
      } else if (trackTexts == TextSource::kDefault) {
        title = decktext::Numbered("track", t);
      }
      PutText(track.title, title);
      if (m_nAbort != 0) return lres::kCancelled;
      ItemRecord item{};
      const int itemRc = m_pCommand->GetItemRecord(disc, t, &item);
      if (itemRc == lres::kCancelled) return -1;
      const bool unknown = itemRc != 0 || (item.hours == 0xFF && item.minutes == 0xFF && item.seconds == 0xFF);
      // 0 hours, 4 minutes and 5 seconds give 245; a failed request or three 0xFF bytes give
      // kNoTime.
      track.time = unknown ? kNoTime : static_cast<std::uint16_t>(item.hours * 3600 + item.minutes * 60 + item.seconds);
    }
    held.trackTitles.push_back(title);
    held.trackTimes.push_back(track.time);
    tracks.push_back(track);
    flags.push_back(word);
  }
  m_trackFlags[s] = std::move(flags);

  // A record of this disc that the database could no longer take as it
  // stood (too few tracks, or a broken list of them) gives back the texts
  // it held: the disc's, and those of each track it still had.
  CRecordFile::KeptDisc kept;
  if (m_pDatabase->TakeKeptDisc(key, kept)) {
    const DiscRecord& d = kept.disc;
    info.genre = d.genre;
    std::memcpy(info.title, d.title, sizeof info.title);
    std::memcpy(info.title2, d.title2, sizeof info.title2);
    std::memcpy(info.artist, d.artist, sizeof info.artist);
    std::memcpy(info.artist2, d.artist2, sizeof info.artist2);
    std::memcpy(info.jacket, d.jacket(), sizeof info.jacket);
    std::memcpy(info.jacket2, d.jacket2(), sizeof info.jacket2);
    std::memcpy(info.url, d.url, sizeof info.url);
    held.title = GetText(d.title);
    held.artist = GetText(d.artist);
    for (const DiscRecord& t : kept.tracks) {
      // The kept list may be damaged, so a number outside the disc's range is dropped before it is
      // used as an index.
      if (t.trackNumber < first || t.trackNumber > count) continue;
      DeckTrackInfo& track = tracks[t.trackNumber - 1U];
      std::memcpy(track.title, t.title, sizeof track.title);
      std::memcpy(track.title2, t.title2, sizeof track.title2);
      std::memcpy(track.artist, t.artist, sizeof track.artist);
      held.trackTitles[t.trackNumber - 1U] = GetText(t.title);
    }
  }

  const int record = StoreReadDisc(disc, info, tracks);
  if (record < 0) {
    // The database could not take it (and told the user so, once): the
    // slot is loaded without a record (a title typed for it is refused)
    // and shows what was read.
    m_discStates[s] = discstate::kLoaded;
    m_records[s] = -1;
    // Makes CanWriteTitles answer 0 although the slot is loaded.
    m_recordComplete[s] = 0;
    m_heldDiscs[s] = std::move(held);
    return -1;
  }
  m_records[s] = record;
  m_recordComplete[s] = 1;
  // Sent after m_records is set, so a window that reacts at once finds the record.
  if (announce) HintAll(changerhint::kRecordWritten, record);
  return record;
}

int CChangerDeck::StoreReadDisc(int disc, const DiscTextInfo& info, const std::vector<DeckTrackInfo>& tracks) {
  const int record = m_pDatabase->AddDisc(info);
  if (record < 0) return -1;
  // A record that cannot be written whole is taken away again.
  auto fail = [&] {
    m_pDatabase->DeleteRecord(record);
    return -1;
  };
  m_pDatabase->SetFilePath(record, "");
  // Reading a disc in another slot does not move the database's current record.
  if (disc == m_nCurrentDisc) m_pDatabase->SetCurrent(record);
  for (int t = 1; t <= static_cast<int>(tracks.size()); ++t) {
    // Inserts behind track t - 1, so three tracks go in after 0, 1 and 2 and end up in order; the
    // new row is then filled.
    if (m_pDatabase->InsertTrack(record, t - 1) < 0) return fail();
    if (m_pDatabase->UpdateTrack(record, t, tracks[static_cast<std::size_t>(t - 1)]) < 0) return fail();
  }
  return record;
}

// ---------------------------------------------------------------------------
// Reload

int CChangerDeck::SlotToReload() {
  const int disc = m_nCurrentDisc;
  for (int d = 1; d <= kSlots; ++d) {
    if (d == disc) continue;
    if (!HasPresence(d))
      m_discStates[d - 1] = discstate::kNoDisc;
    else if (m_discStates[d - 1] == discstate::kTrayOpen)
      m_discStates[d - 1] = discstate::kOpenedWhileLoading;
  }
  if (IsPlayingOrPaused() && m_nCurrentTrack > 0) MarkTracks(m_nCurrentTrack, 1, 0);
  const int s = SlotIndex(disc);
  // An already loaded slot gives -1, as an invalid one does: in both cases there is nothing to
  // read.
  return s < 0 || m_discStates[s] == discstate::kLoaded ? -1 : s;
}

void CChangerDeck::ReloadDisc(bool keepBothArtists) {
  const int disc = m_nCurrentDisc;
  const int s = SlotIndex(disc);
  if (s < 0 || m_pDatabase == nullptr) return;
  const int old = m_records[s];
  std::string artist1, artist2, url;
  int genre = -1;
  std::vector<std::pair<int, int>> clips;
  if (old >= 0) {
    if (keepBothArtists) artist1 = m_pDatabase->GetArtist(old, 0);
    artist2 = m_pDatabase->GetArtist(old, 1);
    m_pDatabase->GetUrl(old, url);
    genre = m_pDatabase->GetGenre(old);
    TocKey key{};
    m_pDatabase->GetTocKey(old, key);
    // The lower bound makes an empty key, whose first track is 0, yield no clips.
    for (int t = key[0]; t >= 1 && t <= key[1]; ++t) clips.emplace_back(t, m_pDatabase->GetTrackClip(old, t));
  }

  // The new record is built before the old one goes, so that a failed read
  // loses nothing.
  RefreshStatus();
  // The refresh may show that the changer has moved on; the saved texts would then land on another
  // disc.
  if (m_nCurrentDisc != disc) return;
  TocEntry entry{};
  if (m_pCommand->GetTocEntry(disc, &entry) != 0) return;
  m_tocEntries[s] = entry;
  if (m_discStates[s] == discstate::kNotLoaded) m_discStates[s] = discstate::kLoaded;
  const int record = ReadDiscIntoDb();
  if (record < 0) {
    if (old >= 0) {
      // Still the old disc: the slot keeps its record.
      m_records[s] = old;
      m_pDatabase->SetCurrent(old);
    }
    return;
  }
  if (keepBothArtists) {
    // Artists found by the new read win; the saved ones fill empty fields. Without keepBothArtists
    // the second artist is always restored.
    if (m_pDatabase->GetArtist(record, 0).empty()) m_pDatabase->SetArtist(record, 0, artist1);
    if (m_pDatabase->GetArtist(record, 1).empty()) m_pDatabase->SetArtist(record, 1, artist2);
  } else {
    m_pDatabase->SetArtist(record, 1, artist2);
  }
  if (old >= 0) {
    m_pDatabase->SetUrl(record, url);
    if (genre >= 0) m_pDatabase->SetGenre(record, static_cast<std::uint8_t>(genre));
    for (const auto& [t, clip] : clips) m_pDatabase->SetTrackClip(record, t, clip);
    // Deleted last, after everything worth keeping has been copied. The comparison protects the
    // record if the database returned the same number again.
    if (old != record) m_pDatabase->DeleteRecord(old);
  }
  PrepareCddbQuery(0, kQueryReadOffsets, 2);
}

// ---------------------------------------------------------------------------
// CD information

int CChangerDeck::PrepareCddbQuery(int disc, int type, int kind) {
  if (m_pDatabase == nullptr) return deckres::kDatabase;
  if (disc == 0) disc = m_nCurrentDisc;
  const int s = SlotIndex(disc);
  // A slot without a record gives -1, which also makes stored false.
  const int record = s >= 0 ? m_records[s] : -1;
  const bool stored = record >= 0 && m_pDatabase->HasStoredOffsets(record);
  if (type == kQueryReadOffsets || (type == kQueryStoredOffsets && !stored)) {
    // The offsets would have to come from the unit, and the changers
    // cannot report them (CanReadTrackOffsets).
    return lres::kCannotExecute;
  }
  return StartCddbLookup(m_pCddb, *m_pDatabase, record, m_tocKeys[s], m_nCddbClient, kind);
}

int CChangerDeck::ApplyCddbAnswer(int message, int flag, int client) {
  // Every deck is offered each message, so one with another client's id must be left untouched.
  // The result is 0 either way.
  if (client != m_nCddbClient || m_pCddb == nullptr) return 0;
  // Windows are told to refresh only when titles were written, not for a submission or its end.
  if (ApplyCddbMessage(*this, *m_pCddb, message, flag)) Hint(changerhint::kSlotsChanged);
  return 0;
}
