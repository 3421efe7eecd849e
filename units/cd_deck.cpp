/*
 * Keeps the model of the changer's slots in step with the device along two paths. Load reads
 * status, table and TOC entries once and derives a state for each slot the changer has; afterwards
 * OnDeviceEvent fetches a report's bytes from the link and passes them to OnStatus, OnTimeBytes or
 * the slot methods of CChangerDeck. Both paths work on m_status, m_discStates, m_tocEntries and
 * m_tocKeys, and set a slot's TOC key before they look up its record. Windows learn of changes
 * through Hint and HintAll.
 */
#include "units/cd_deck.h"

#include <algorithm>
#include <vector>

#include "discdb/disc_database.h"
#include "link/device_command.h"
#include "link/packet_queue.h"
#include "link/wire.h"
#include "units/deck_overrides.h"
#include "units/source_type.h"
#include "units/system_unit.h"
#include "units/update_hint.h"

// The deck declares every operation that its column of the override table
// makes its own.
static_assert(deckop::FirstMissing<CCdDeck>(deckop::kCd) == deckop::Op::kCount);

namespace ch = changerhint;

CCdDeck::CCdDeck(int unitAddress, CCommDriver* link, CUnitDocument* document, CSystemUnit* mainUnit,
                 CDiscDatabase* database)
    : CChangerDeck(unitAddress, link, document, mainUnit, database, deckkind::kCdChanger, hint::kCategoryCdChanger,
                   slot::kCd, cddb::kClientCdChanger) {}

CCdDeck::~CCdDeck() = default;

// ---------------------------------------------------------------------------
// Load

int CCdDeck::Load() {
  InstallReportFilters({0xBF, 0xC5, 0xE0, 0xE1, 0xE8, 0xF1, 0xFF},
                       {0xC0, 0xC1, 0xC5, 0xE0, 0xE1, 0xE4, 0xE5, 0xE8, 0xF1, 0xFF});
  // Taken before ReadChangerState, which can wait through several settle cycles; the wait and the
  // decision about an unknown current disc below use this same value.
  const FunctionSlot function = MainFunction();
  const int rc = ReadChangerState(function);
  if (rc != 0) return rc;

  // The current disc must be known before the slot loop: the loop compares d with it, and
  // ReadDiscIntoDb reads the current disc, not d.
  m_nCurrentDisc = m_status.disc;
  m_nCurrentTrack = TrackOfStatus(m_status.track);
  if (m_nCurrentTrack > 0) MarkTracks(m_nCurrentTrack, 1, 0);
  SetPlayModesFromStatus();

  for (int d = 1; d <= SlotCount(); ++d) {
    const int s = d - 1;
    TocEntry entry{};
    const bool read = m_pCommand->GetTocEntry(d, &entry) == 0;
    // A failed read leaves the slot's earlier entry in place.
    if (read) m_tocEntries[s] = entry;
    if (!HasPresence(d)) {
      m_discStates[s] = discstate::kNoDisc;
    } else if (read && HasToc(entry)) {
      SetTocKey(d, entry);
      const int known = LoadKnownDisc(d);
      if (known >= 0) {
        // Kind 2 makes StartCddbLookup return 0 without using the service, so loading starts no
        // lookup; ReloadCurrentDisc passes 3, which follows the automatic option.
        PrepareCddbQuery(0, kQueryStoredOffsets, 2);
      } else if (known == -1 && d == m_nCurrentDisc) {
        // An unknown disc is read during loading when it is the current one. With the main unit's
        // link class it also has to wait if another function was selected or the tray is open; it
        // then stays kNotLoaded until ReloadCurrentDisc or ReadUnloadedDisc takes it.
        const bool away = function != slot::kCd || CurrentPlayState() == PlayState::kTrayOpen;
        if (away && LinkClass() == linkclass::kMainUnit) {
          m_discStates[s] = discstate::kNotLoaded;
        } else {
          // Set before the read because ReadCdIntoDb puts the slot back to kNotLoaded when the TOC
          // turns out to be unreadable.
          m_discStates[s] = discstate::kLoaded;
          ReadDiscIntoDb();
          PrepareCddbQuery(0, kQueryReadOffsets, 2);
        }
      } else {
        m_discStates[s] = discstate::kNotLoaded;
      }
    } else {
      m_discStates[s] = discstate::kNotLoaded;
    }
  }

  // The order matters: FinishLoad tests for an open tray and sets the play modes from the status
  // that ResyncAfterLoad has just fetched.
  ResyncAfterLoad();
  FinishLoad();
  return 0;
}

// Both outputs get the same source. With bits 0x30 of text clear it is kDefault; otherwise the
// high half of source decides. For text 0x10, a source of 0x25 gives 2 and so kUnit, 0x31 gives 3
// and so kDefault, and 0x10 gives 1 and so kNone.
void CCdDeck::TextPlan(const TocEntry& entry, TextSource* discTexts, TextSource* trackTexts) const {
  TextSource plan = TextSource::kDefault;
  if ((entry.text & 0x30) != 0) {
    const int source = entry.source >> 4;
    plan = source == 0x2 || source == 0x4 ? TextSource::kUnit : source == 0x3 ? TextSource::kDefault : TextSource::kNone;
  }
  *discTexts = *trackTexts = plan;
}

// ---------------------------------------------------------------------------
// Reports

bool CCdDeck::OnDeviceEvent(DeviceEventCode code, std::uint32_t param) {
  if (!CUnitComponent::OnDeviceEvent(code, param)) return false;
  std::uint8_t bytes[CDeviceEventStore::kParamBytes];
  switch (code & 0xFF) {
    case 0x01: OnStop(); break;
    case 0x20:
      // OnTrayOpened waits and rereads the slots, so the hint follows it and windows find the new
      // slot states.
      OnTrayOpened();
      Hint(ch::kSlotsChanged);
      break;
    case 0x21:
      OnTrayClosed();
      Hint(ch::kSlotsChanged);
      break;
    case 0x50:
    // The report is fetched, but its bytes change nothing here.
    case 0xDA: TakeReport(param, bytes); break;
    case 0x51:
      if (TakeReport(param, bytes)) OnTimeBytes(bytes);
      break;
    case 0x52: {
      const int disc = DiscOfReport(param);
      for (int d = 1; d <= kSlots; ++d) MarkTracks(0, 0, d);
      // This refreshes m_nCurrentDisc and m_nCurrentTrack, so the playing track is marked and
      // announced after it, not before.
      ReloadCurrentDisc();
      Hint(ch::kDiscStates, disc);
      if (IsPlayingOrPaused()) {
        if (m_nCurrentTrack > 0) MarkTracks(m_nCurrentTrack, 1, 0);
        Hint(ch::kTrack, m_nCurrentDisc, m_nCurrentTrack);
      }
      break;
    }
    case 0x53:
      // With a single slot the presence bits are cleared here instead of being asked for;
      // HasPresence then answers false until a table report or ReadChangerTable brings new bits.
      if (SlotCount() == 1) m_changerTable[1] = 0;
      Hint(ch::kDiscStates, DiscOfReport(param));
      break;
    case 0x54:
      if (HasToc(GetTocEntry(0))) {
        MarkTracks(m_nCurrentTrack, 0, 0);
        Hint(ch::kDiscChanging, DiscOfReport(param));
        Hint(ch::kDiscInfo, DiscOfReport(param));
      }
      break;
    case 0x70:
      if (TakeReport(param, bytes)) OnStatus(bytes);
      break;
    case 0x71:
      if (TakeReport(param, bytes)) {
        // The result is 0 when the report names no valid slot, which the next test needs before it
        // indexes with disc - 1.
        const int disc = StoreTocEntry(bytes);
        if (disc != 0 && m_tocEntries[disc - 1].state == 0 && CurrentPlayState() == PlayState::kStop &&
            disc == m_nCurrentDisc) {
          // A zero state for the current disc while stopped is not taken as proof that the disc is
          // gone; the table is read again and its presence bit decides.
          ReadChangerTable();
          if (!HasPresence(disc)) {
            m_discStates[disc - 1] = discstate::kNoDisc;
            HintAll(ch::kLongOperation, 0);
            Hint(ch::kDiscStates, m_nCurrentDisc);
          }
        }
      }
      break;
    case 0x72:
      // The new presence bits take effect in HasPresence at once, but m_discStates is left for the
      // next rescan, stop or status with an open tray.
      if (TakeReport(param, bytes)) std::copy(bytes, bytes + kTableBytes, m_changerTable.begin());
      break;
    default: break;
  }
  return true;
}

// Reached from the stop report and from OnStatus when the state turns to stop. Slot windows are
// told just when settling changed a slot, while the time is cleared either way, with -1 as the
// seconds.
void CCdDeck::OnStop() {
  if (SettleSlotsAfterStop()) Hint(ch::kDiscStates, m_nCurrentDisc);
  MarkTracks(m_nCurrentTrack, 0, 0);
  m_nElapsed = -1;
  Hint(ch::kTime, m_nTimeMode, 0, 0, -1);
}

void CCdDeck::OnStatus(const std::uint8_t* bytes) {
  // The old status and position are kept because each step below acts on the difference between
  // them and the new block.
  const ChangerStatus before = m_status;
  const int prevDisc = m_nCurrentDisc;
  const int prevTrack = m_nCurrentTrack;
  m_status = DecodeStatus(bytes);
  m_nCurrentDisc = m_status.disc;
  m_nCurrentTrack = TrackOfStatus(m_status.track);
  const PlayState state = CurrentPlayState();

  // Comes before the track comparison because it sets m_nCurrentTrack to 0: if track 5 was
  // current, the comparison then sees 5 and 0, removes the mark of 5 and sets no new one.
  if (state == PlayState::kTrayOpen) OnStatusTrayOpen();
  OnPlayModeByte(before.p7, m_status.p7);
  if (m_nCurrentDisc != prevDisc && state != PlayState::kTrayOpen) {
    // The previous track belongs to the previous disc, so prevDisc is passed; 0 would address the
    // disc that is current now.
    MarkTracks(prevTrack, 0, prevDisc);
    Hint(ch::kDiscChanging, m_nCurrentDisc);
  }
  if (m_nCurrentTrack != prevTrack && m_status.p6 != 0) {
    if (prevTrack > 0) MarkTracks(prevTrack, 0, prevDisc);
    if (m_nCurrentTrack > 0) MarkTracks(m_nCurrentTrack, 1, 0);
    Hint(ch::kTrack, m_nCurrentDisc, m_nCurrentTrack);
  }
  // Play states are compared, not raw bytes, so two type bytes that map to the same state cause no
  // hint.
  if (state != PlayStateFromByte(before.type)) {
    if (state == PlayState::kStop) OnStop();
    Hint(ch::kPlayState, PlayStateByte(state));
  }
  ActivityHints(before.p6, m_status.p6, true);
}

// The current disc after a disc change: a slot that is not loaded yet is
// found in the database or read into it. The status is read first, so that
// the slot loaded and marked is that of the disc the changer holds now.
void CCdDeck::ReloadCurrentDisc() {
  RefreshStatus();
  const int disc = m_nCurrentDisc;
  // The result is -1 when the current slot is already loaded, so a repeated disc report does not
  // read the disc again.
  const int s = SlotToReload();
  if (s < 0) return;
  TocEntry entry{};
  const int rc = m_pCommand->GetTocEntry(disc, &entry);
  if (rc == 0) m_tocEntries[s] = entry;
  if (rc != 0 || !HasToc(entry)) {
    // An unreadable disc is not loaded (and gets no record).
    m_discStates[s] = discstate::kNotLoaded;
    return;
  }
  SetTocKey(disc, entry);
  m_discStates[s] = discstate::kLoaded;
  // A result of 0 or more is a known record, -1 an unknown disc that may be added, and anything
  // lower a database failure.
  const int known = LoadKnownDisc(disc);
  if (known >= 0) {
    PrepareCddbQuery(0, kQueryStoredOffsets, 3);
  } else if (known < -1) {
    m_discStates[s] = discstate::kNotLoaded;  // the database failed: nothing is added
  } else {
    ReadDiscIntoDb();
    PrepareCddbQuery(0, kQueryReadOffsets, 3);
  }
}

// True means the slot now has something to show. The disc must be given by number, since 0 is
// refused, and a slot in a state other than kNotLoaded is left alone.
bool CCdDeck::ReadUnloadedDisc(int disc) {
  const int s = SlotIndex(disc);
  if (s < 0 || disc == 0 || m_discStates[s] != discstate::kNotLoaded || !HasPresence(disc) || IsBusy() ||
      m_pDatabase == nullptr)
    return false;
  WaitCursorScope wait(m_pDocument);
  TocEntry entry{};
  if (m_pCommand->GetTocEntry(disc, &entry) != 0 || !HasToc(entry)) return false;
  m_tocEntries[s] = entry;
  SetTocKey(disc, entry);
  const int known = LoadKnownDisc(disc);
  if (known >= 0) return true;
  if (known < -1) return false;  // the database failed: nothing is added
  m_discStates[s] = discstate::kLoaded;
  // A disc the database could not take still shows what was read.
  if (ReadCdIntoDb(disc) >= 0 || HeldOf(disc) != nullptr) return true;
  // ReadCdIntoDb can leave early, for instance when cancelled, with the slot still marked loaded;
  // with neither a record nor held texts that mark has to go.
  m_discStates[s] = discstate::kNotLoaded;
  return false;
}

// ---------------------------------------------------------------------------
// Transport

int CCdDeck::FirstTrackToPlay(int disc) {
  std::vector<int> selected;
  if (GetSelectedTracks(&selected, disc) > 0) return selected.front();
  // Without a selection play starts at the TOC's first track number, which need not be 1.
  return GetTocKey(disc)[0];
}

int CCdDeck::Play() {
  const PlayState state = CurrentPlayState();
  if (state == PlayState::kPlay) return 0;
  if (state == PlayState::kPause) return CDiscDeck::Pause();
  // Going through PlayDisc switches the main unit to this changer first, and a refused switch is
  // returned instead of starting playback.
  if (m_nCurrentTrack > 0) return PlayDisc(m_nCurrentDisc, m_nCurrentTrack);
  if (m_nSelectMode != 0) return PlayDisc(m_nCurrentDisc, FirstTrackToPlay(m_nCurrentDisc));
  return CDiscDeck::Play();
}

int CCdDeck::PlayDisc(int disc, int track) {
  if (const int rc = SelectOwnFunction(); rc != 0) return rc;
  return CDiscDeck::PlayDisc(disc, track);
}

int CCdDeck::Eject(int disc) {
  const int target = disc == 0 ? m_nCurrentDisc : disc;
  // Target and activity are noted before the command goes out, because carrying it out may change
  // both.
  const bool busy = IsPlayingOrPaused();
  const int rc = CDiscDeck::Eject(disc);
  // OnTrayOpened falls back on this slot when the TOC entries do not show which tray opened;
  // OnTrayClosed clears it.
  if (LinkClass() == linkclass::kCdMd && target != m_nCurrentDisc && busy) m_nPendingEject = target;
  return rc;
}

// ---------------------------------------------------------------------------
// State

int CCdDeck::GetDiscTime(int disc, int kind) {
  if (disc == 0) disc = m_status.disc;
  const int s = SlotIndex(disc);
  if (s < 0 || m_discStates[s] != discstate::kLoaded) return -1;
  // Key values 3 and 4 are minutes and seconds: 62 and 15 give 3735.
  if (kind == 0) return m_tocKeys[s][3] * 60 + m_tocKeys[s][4];
  if ((kind == 3 || kind == 4) && disc == m_status.disc && m_status.state != 0) {
    if (m_nCurrentTrack == 0) return 0;
    if (kind == 3) return m_nElapsed;
    if (m_nElapsed < 0) return -1;
    // A 240 second track with 70 elapsed leaves 170. An elapsed time beyond the track's length
    // gives a negative number and is answered with -1.
    const int left = GetTrackTime(disc, m_nCurrentTrack) - m_nElapsed;
    return left >= 0 ? left : -1;
  }
  return -1;
}

// The refusal comes before CDiscDeck is called, so nothing is stored; the second variant passes
// unchecked. The three setters below follow the same rule.
int CCdDeck::SetDiscArtist(int variant, std::string_view text, int disc) {
  if (variant == kTextFirst && HasDoubleByteText(text)) return deckres::kDoubleByteText;
  return CDiscDeck::SetDiscArtist(variant, text, disc);
}

int CCdDeck::SetDiscTitle(int variant, std::string_view text, int disc) {
  if (variant == kTextFirst && HasDoubleByteText(text)) return deckres::kDoubleByteText;
  return CDiscDeck::SetDiscTitle(variant, text, disc);
}

int CCdDeck::SetTrackTitle(int variant, int track, std::string_view text, int disc) {
  if (variant == kTextFirst && HasDoubleByteText(text)) return deckres::kDoubleByteText;
  return CDiscDeck::SetTrackTitle(variant, track, text, disc);
}

int CCdDeck::SetTrackArtist(int variant, int track, std::string_view text, int disc) {
  if (variant == kTextFirst && HasDoubleByteText(text)) return deckres::kDoubleByteText;
  return CDiscDeck::SetTrackArtist(variant, track, text, disc);
}

int CCdDeck::GetTrackCount(int disc) {
  const int s = SlotIndex(disc);
  if (s < 0 || m_discStates[s] == discstate::kNotLoaded) return 0;
  // A disc with tracks 3 to 12 counts 12, in line with ReadCdIntoDb, which writes an entry for
  // every number from 1.
  return m_tocKeys[s][1];
}

void CCdDeck::Reload() {
  WaitCursorScope cursor(m_pDocument);
  const int s = SlotIndex(0);
  // An entry whose source is 0, the value for which HasDiscText answers 0, is not read again.
  if (CurrentPlayState() == PlayState::kTrayOpen || s < 0 || m_tocEntries[s].source == 0 || m_pDatabase == nullptr)
    return;
  HintAll(ch::kLongOperation, 1);
  ReloadDisc(false);
  HintAll(ch::kLongOperation, 0);
  Hint(ch::kDiscInfo);
}

int CCdDeck::IsDiscPresent(int disc) {
  // A zero first byte means the table tells nothing about presence, hence -1 rather than absent;
  // WaitForSettle stops waiting on the same byte.
  if (m_changerTable[0] == 0) return -1;
  return HasPresence(disc) ? 1 : 0;
}

int CCdDeck::SetTimeMode(int mode) {
  if (GetDiscState(0) == discstate::kNoDisc) return 0;
  std::uint8_t bytes[4] = {};
  const int rc = m_pCommand->Query28(mode, bytes);
  if (rc == 0) OnTimeBytes(bytes);
  return rc;
}

int CCdDeck::HasDiscText(int disc) {
  const int s = SlotIndex(disc);
  return s >= 0 && m_tocEntries[s].source != 0 ? 1 : 0;
}

int CCdDeck::CanWriteTitles(int disc) {
  const int s = SlotIndex(disc);
  // Both tests are needed: a disc the database could not take is kLoaded but has m_recordComplete
  // 0.
  return s >= 0 && m_discStates[s] == discstate::kLoaded && m_recordComplete[s] != 0 ? 1 : 0;
}
