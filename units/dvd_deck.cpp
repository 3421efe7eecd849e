/*
 * Runs a disc changer whose slots can hold DVD video as well as CDs. For video discs it keeps
 * title times, chapter counts and chapter flag words in memory and makes up title and chapter
 * names; for CD kinds it mostly hands the call to the base deck. A disc argument may also carry a
 * title (disc + kTitleStep * title), which DiscPart and TitlePart split. Device reports enter at
 * OnDeviceEvent, which updates status, slot states and position and sends hints. KindAndDatabase
 * has to run before a base method that uses m_pDatabase, because one pointer serves all slots.
 */
#include "units/dvd_deck.h"

#include <algorithm>
#include <cstdio>

#include "discdb/disc_database.h"
#include "link/device_command.h"
#include "link/packet_queue.h"
#include "link/wire.h"
#include "platform/core/codepage.h"
#include "units/deck_overrides.h"
#include "units/deck_text.h"
#include "units/source_type.h"
#include "units/system_unit.h"
#include "units/update_hint.h"

// The deck declares every operation that its column of the override table
// makes its own.
static_assert(deckop::FirstMissing<CDvdDeck>(deckop::kDvd) == deckop::Op::kCount);

namespace ch = changerhint;

namespace {

// Operations on titles, chapters or DVD video discs that the deck cannot do.
constexpr int kNotSupported = -8031;
// The count a position check starts with: the first time report that misses the target lowers it
// to 1, the second shows the failure.
constexpr int kCheckArmed = 2;
constexpr int kCheckPlay = 0;
constexpr int kCheckPause = 1;

// A name in the program's code page with a number after it.
std::string NumberedWide(const char* utf8Stem, int n) { return plat::FromUtf8(utf8Stem) + std::to_string(n); }

// Titles count from 1 and the upper bound is inclusive, because the title tables are indexed by
// the title number itself.
bool IsTitle(int title) { return title >= 1 && title <= CDvdDeck::kMaxTitles; }

// The changer's four search states read as two, whichever way it searches:
// a search as kSearchForward, a paused search as kSearchBack (the numbers
// 32 and 33 the changer's windows know).
PlayState MapPlayState(int raw) {
  // OnStatus maps both the old and the new byte, so a change from forward to backward search does
  // not count as a new play state.
  const PlayState state = PlayStateFromByte(raw);
  if (state == PlayState::kSearchForward || state == PlayState::kSearchBack) return PlayState::kSearchForward;
  if (state == PlayState::kSearchForwardPaused || state == PlayState::kSearchBackPaused) return PlayState::kSearchBack;
  return state;
}

}  // namespace

// Both databases are kept beside the base's own pointer, so that SelectDatabase can switch between
// them from disc to disc.
CDvdDeck::CDvdDeck(int unitAddress, CCommDriver* link, CUnitDocument* document, CSystemUnit* mainUnit,
                   CDiscDatabase* cdDatabase, CDiscDatabase* videoDatabase)
    : CChangerDeck(unitAddress, link, document, mainUnit, cdDatabase, deckkind::kDvdChanger,
                   hint::kCategoryDvdChanger, slot::kDvdChanger, cddb::kClientDvdChanger),
      m_pCdDatabase(cdDatabase),
      m_pVideoDatabase(videoDatabase) {
  ResetTitleData();
}

CDvdDeck::~CDvdDeck() = default;

// ---------------------------------------------------------------------------
// Kinds, databases, title data

int CDvdDeck::GetDiscKind(int disc) {
  // The kind is worked out from the slot state and the state byte of its TOC. m_discKinds is not
  // consulted: it holds the kind last told by SetDiscKind.
  const int s = SlotIndex(DiscPart(disc));
  if (s < 0) return dvdkind::kUnknown;
  switch (m_discStates[s]) {
    case discstate::kNoDisc: return dvdkind::kNoDisc;
    case discstate::kLoaded: {
      // A byte up to kVideo or inside the CD-like range is taken as the kind itself; a value
      // between or above these reads as unknown.
      const int kind = m_tocEntries[s].state;
      return kind <= dvdkind::kVideo || (kind >= dvdkind::kCdLikeFirst && kind <= dvdkind::kCdLikeLast) ? kind
                                                                                                       : dvdkind::kUnknown;
    }
    // A slot that is not loaded has no known kind, even when its TOC entry is filled in. Callers
    // therefore set kLoaded before they ask for the kind.
    default: return dvdkind::kUnknown;
  }
}

// Kinds other than video, the unknown ones included, get the CD database. Either pointer may be
// null, which the methods below test before they rely on it.
void CDvdDeck::SelectDatabase(int kind) {
  m_pDatabase = kind == dvdkind::kVideo ? m_pVideoDatabase : m_pCdDatabase;
}

// The choice stays in m_pDatabase after the call, so a later call for another slot has to choose
// again before it uses the base deck.
int CDvdDeck::KindAndDatabase(int disc) {
  const int kind = GetDiscKind(disc);
  SelectDatabase(kind);
  return kind;
}

// A chapter count of 0 means not asked yet; -1 means asked without a usable answer.
void CDvdDeck::ResetTitleTimes() {
  m_titleTimes.fill(kTimeUnknown);
  m_chapterCounts.fill(0);
}

// A key of -1 says that m_chapterFlags belongs to no title, so the next GetChapterFlags builds it
// anew.
void CDvdDeck::ResetTitleData() {
  ResetTitleTimes();
  m_nChapterFlagsKey = -1;
}

int CDvdDeck::GetTitleTimeEntry(int title) const { return IsTitle(title) ? m_titleTimes[title] : kTimeUnknown; }
int CDvdDeck::GetChapterCountEntry(int title) const { return IsTitle(title) ? m_chapterCounts[title] : 0; }

bool CDvdDeck::IsStopped() { return CurrentPlayState() == PlayState::kStop; }

PlayState CDvdDeck::CurrentPlayState() { return MapPlayState(m_status.type); }

int CDvdDeck::GetCurrentChapter() {
  const int kind = GetDiscKind(0);
  return kind != dvdkind::kNoDisc && kind != dvdkind::kUnknown ? m_nCurrentChapter : 0;
}

bool CDvdDeck::HasFixedTimeMode() { return GetDiscKind(0) == dvdkind::kCd2 && (m_status.p7 & 0x40) != 0; }

// Tells a slot's kind once per change and returns 1 if it did. Disc 0 stands for the current disc;
// a number outside the slots is ignored.
int CDvdDeck::SetDiscKind(int kind, int disc) {
  if (disc == 0) disc = m_nCurrentDisc;
  if (disc < 1 || disc > kSlots) return 0;
  const int previous = m_discKinds[disc - 1];
  if (kind == previous) return 0;
  // A real kind is refused until the slot is loaded, so m_discStates has to be set before this
  // call. No disc and unknown are accepted in whatever state the slot is.
  if (kind != dvdkind::kNoDisc && kind != dvdkind::kUnknown && m_discStates[disc - 1] != discstate::kLoaded) return 0;
  m_discKinds[disc - 1] = kind;
  Hint(ch::kDiscKind, disc, kind, previous);
  return 1;
}

// Asks the unit on first use and remembers the answer by title. The table describes the current
// disc, hence 0 for another one.
int CDvdDeck::GetTitleChapterCount(int disc, int title) {
  if (disc == 0) disc = m_nCurrentDisc;
  if (disc != m_nCurrentDisc || !IsTitle(title)) return 0;
  if (m_chapterCounts[title] == 0) {
    Query4ERecord answer{};
    // The disc is compared again because the current one may have changed while the answer was
    // awaited. With bit 0 of p3 set, p4 = 12 stores 12; p4 = 120 stores -1, which stops further
    // queries. A failed query leaves 0 and is tried again on the next call.
    if (m_pCommand->Query4E(disc, title, &answer) == 0 && disc == m_nCurrentDisc)
      m_chapterCounts[title] = (answer.p3 & 1) != 0 && answer.p4 < 100 ? answer.p4 : -1;
  }
  // Turns the stored -1 into 0, so callers see no chapters.
  return std::max(m_chapterCounts[title], 0);
}

// Chapter names are made from the number alone, so disc and title are not needed.
void CDvdDeck::GetChapterTitle(int variant, std::string* out, int /*disc*/, int /*title*/, int chapter) {
  *out = variant != 0 ? decktext::Numbered("Chapter", chapter) : NumberedWide("チャプター", chapter);
}

int CDvdDeck::SetChapterTitle(int, int, int, int, std::string_view) { return kNotSupported; }

// Returns a chapter's flag word from a cache that holds a single title. Asking for another title
// replaces the words, and with them the selection made in the former title.
int CDvdDeck::GetChapterFlags(int disc, int title, int chapter) {
  if (disc == 0) disc = m_nCurrentDisc;
  if (disc != m_nCurrentDisc || GetDiscKind(disc) != dvdkind::kVideo || chapter < 1) return trackflag::kNotOnDisc;
  const int count = GetTitleChapterCount(disc, title);
  if (chapter > count) return trackflag::kNotOnDisc;
  // The key joins disc and title in the same form as a packed disc argument, so Play can pass it
  // straight to PlayDisc.
  const int key = disc + kTitleStep * title;
  if (key != m_nChapterFlagsKey) {
    // One word more than there are chapters, so that a chapter number is its own index; index 0 is
    // marked as not on the disc.
    m_chapterFlags.assign(static_cast<std::size_t>(count) + 1, 0);
    m_chapterFlags[0] = trackflag::kNotOnDisc;
    // Fresh words carry no selection, but the chapter playing now gets its mark at once.
    if (title == m_nCurrentTrack && m_nCurrentChapter >= 1 && m_nCurrentChapter <= count)
      m_chapterFlags[static_cast<std::size_t>(m_nCurrentChapter)] = trackflag::kMark;
    m_nChapterFlagsKey = key;
  }
  // ResetTitleTimes drops the counts but not the key, so a count asked again can differ from the
  // size of the cached words.
  return static_cast<std::size_t>(chapter) < m_chapterFlags.size() ? m_chapterFlags[static_cast<std::size_t>(chapter)]
                                                                    : trackflag::kNotOnDisc;
}

void CDvdDeck::SetChapterFlags(int flags, int disc, int title, int chapter) {
  // The read also loads the right title into the cache and proves the chapter in range, so the
  // write below needs no check of its own.
  if (GetChapterFlags(disc, title, chapter) == trackflag::kNotOnDisc) return;
  m_chapterFlags[static_cast<std::size_t>(chapter)] = static_cast<std::uint16_t>(flags);
}

int CDvdDeck::FirstSelectedChapter() {
  // Without a title in the key the words belong to nothing, and no chapter can be selected.
  if (TitlePart(m_nChapterFlagsKey) < 1) return 0;
  for (std::size_t c = 1; c < m_chapterFlags.size(); ++c)
    if (m_chapterFlags[c] != trackflag::kNotOnDisc && (m_chapterFlags[c] & trackflag::kSelected) != 0)
      return static_cast<int>(c);
  return 0;
}

// ---------------------------------------------------------------------------
// Position check

void CDvdDeck::ArmCheck(int op, int disc, int title, int chapter) {
  // Stores the target that the next time reports are compared with. A title or chapter of 0
  // matches whatever the unit reports.
  m_nCheckCount = kCheckArmed;
  m_nCheckOp = op;
  m_nCheckDisc = disc;
  m_nCheckTitle = title;
  m_nCheckChapter = chapter;
}

void CDvdDeck::ShowCheckFailure() {
  const int id = m_nCheckOp == kCheckPlay ? kMsgPlayFailed : kMsgPauseFailed;
  // Disarmed before the box is shown, so that reports handled while it is open do not raise a
  // second one.
  Disarm();
  if (m_messageBox) m_messageBox(id);
}

// ---------------------------------------------------------------------------
// Load

int CDvdDeck::ReadTitleTime(int disc, int title) {
  // Gives the length in seconds: 1 hour, 32 minutes and 10 seconds become 3600 + 1920 + 10 = 5530.
  // A failed request and the all-0xFF answer both give kTimeUnknown.
  ItemRecord item{};
  if (m_pCommand->GetItemRecord(disc, title, &item) != 0) return kTimeUnknown;
  if (item.hours == 0xFF && item.minutes == 0xFF && item.seconds == 0xFF) return kTimeUnknown;
  return item.hours * 3600 + item.minutes * 60 + item.seconds;
}

// Brings the deck into step with the unit: status first, then the slots one after another, then a
// resync for what changed meanwhile. The tuner function and a failed state read end it before any
// slot is touched.
int CDvdDeck::Load() {
  InstallReportFilters({0xBF, 0xC5, 0xDE, 0xE0, 0xE1, 0xE4, 0xE8, 0xF1, 0xF2, 0xFF},
                       {0xC0, 0xC1, 0xC5, 0xE0, 0xE1, 0xE4, 0xE5, 0xE8, 0xF1, 0xF2, 0xF3, 0xFF});
  const FunctionSlot function = MainFunction();
  if (function == slot::kTuner) return lres::kCannotExecute;
  const int rc = ReadChangerState(function);
  if (rc != 0) return rc;

  // Cleared before the slots are read, because reading the current video disc may store a title
  // time in these tables.
  ResetTitleData();
  m_nCurrentDisc = m_status.disc;
  m_nCurrentTrack = TrackOfStatus(m_status.track);
  if (m_nCurrentTrack > 0) MarkTracks(m_nCurrentTrack, 1, 0);
  m_nCurrentChapter = m_status.state;
  SetPlayModesFromStatus();
  // If either of the two 0x18 bits is set, a running deck is stopped first and given time before
  // the play mode is sent.
  if ((m_status.p7 & 0x18) != 0) {
    if (!IsStopped()) Stop();
    WaitPumping(200);
    SetPlayMode(1, 0);
  }

  for (int d = 1; d <= SlotCount(); ++d) {
    const int s = d - 1;
    TocEntry entry{};
    bool read = m_pCommand->GetTocEntry(d, &entry) == 0;
    auto incomplete = [&] {
      const bool noTime = entry.time[0] == 0xFF && entry.time[1] == 0xFF && entry.time[2] == 0xFF &&
                          entry.time[3] == 0xFF;
      return HasToc(entry) && (entry.lastTrack == 0 || noTime);
    };
    // A TOC that exists but still lacks its last track or its time is read again, up to ten more
    // times with a pause between. A failed read ends the loop.
    for (int again = 0; read && again < 10 && incomplete(); ++again) {
      WaitPumping(300);
      read = m_pCommand->GetTocEntry(d, &entry) == 0;
    }
    if (read) m_tocEntries[s] = entry;
    // Presence decides over the TOC: a slot without a disc is settled here even if an entry was
    // read.
    if (!HasPresence(d)) {
      m_discStates[s] = discstate::kNoDisc;
      m_discKinds[s] = dvdkind::kNoDisc;
      continue;
    }
    // Without a usable TOC the slot keeps the state it had.
    if (!read || !HasToc(entry)) continue;
    SetTocKey(d, entry);
    if (entry.state == dvdkind::kVideo) {
      // Video details are read for the current disc alone. Other video slots stay not loaded, with
      // an unknown kind.
      if (d == m_nCurrentDisc) {
        // Has to come before ReadDiscIntoDb, which asks for the kind and gives up on a slot that
        // is not loaded.
        m_discStates[s] = discstate::kLoaded;
        m_discKinds[s] = dvdkind::kVideo;
        ResetTrackFlags(d);
        ReadDiscIntoDb();
        if (CurrentPlayState() == PlayState::kPlay && IsTitle(m_nCurrentTrack))
          m_titleTimes[m_nCurrentTrack] = ReadTitleTime(d, m_nCurrentTrack);
      } else {
        m_discStates[s] = discstate::kNotLoaded;
        m_discKinds[s] = dvdkind::kUnknown;
      }
      continue;
    }
    // Chosen anew for each CD slot, because a video disc in an earlier slot can leave the video
    // database selected.
    SelectDatabase(entry.state);
    const int known = LoadKnownDisc(d);
    // Zero or more is a record already in the database, -1 means none was found, and lower values
    // are database failures. A disc without a record can be read in here if it is the current one,
    // since ReadDiscIntoDb works on that disc.
    if (known >= 0) {
      PrepareCddbQuery(0, kQueryStoredOffsets, 2);
    } else if (known == -1 && d == m_nCurrentDisc) {
      m_discStates[s] = discstate::kLoaded;
      ReadDiscIntoDb();
      PrepareCddbQuery(0, kQueryReadOffsets, 2);
    } else {
      m_discStates[s] = discstate::kNotLoaded;
    }
  }

  // The disc may have moved on while the slots were read, so the chapter is taken again.
  if (ResyncAfterLoad()) {
    m_nCurrentChapter = m_status.state;
    // Without a title there is no chapter. The status field is cleared too, because the time code
    // reads it directly.
    if (m_nCurrentTrack == 0) m_nCurrentChapter = m_status.state = 0;
  }
  FinishLoad();
  return 0;
}

// Texts come from the unit if the high half of the source byte is 2 or 4 and the matching text bit
// is set. Source 0x24 with text 0x10 takes disc texts from the unit and leaves track texts at the
// default.
void CDvdDeck::TextPlan(const TocEntry& entry, TextSource* discTexts, TextSource* trackTexts) const {
  const int source = entry.source >> 4;
  const bool fromUnit = source == 0x2 || source == 0x4;
  *discTexts = fromUnit && (entry.text & 0x10) != 0 ? TextSource::kUnit : TextSource::kDefault;
  *trackTexts = fromUnit && (entry.text & 0x20) != 0 ? TextSource::kUnit : TextSource::kDefault;
}

// Reads the current disc. CDs go into the database and return their record; a video disc has no
// record, so -1 comes back even when it was read in full.
int CDvdDeck::ReadDiscIntoDb() {
  if (m_nAbort != 0) return -1;
  const int disc = m_nCurrentDisc;
  const int s = SlotIndex(disc);
  if (s < 0) return -1;
  const int kind = KindAndDatabase(disc);
  // An unknown kind also puts the slot back to not loaded.
  if (kind == dvdkind::kNoDisc || kind == dvdkind::kUnknown) {
    m_discStates[s] = discstate::kNotLoaded;
    return -1;
  }
  if (kind != dvdkind::kVideo) {
    // The disc's kind is told before its record.
    const int record = ReadCdIntoDb(0, false);
    SetDiscKind(kind, disc);
    if (record >= 0) HintAll(ch::kRecordWritten, record);
    return record;
  }

  // The former value is put back on each way out below, so a caller that was already busy stays
  // busy.
  const int saved = m_nBusy;
  m_nBusy = 1;
  TocEntry entry{};
  const int rc = m_pCommand->GetTocEntry(disc, &entry);
  // A cancelled request leaves the slot as it is; after other errors the TOC read earlier is used.
  if (rc == lres::kCancelled) {
    m_nBusy = saved;
    return -1;
  }
  if (rc == 0) {
    m_tocEntries[s] = entry;
    SetTocKey(disc, entry);
  }
  // Element 1 of the key is the last title, so 0 means there is nothing to play.
  if (m_tocKeys[s][1] == 0) {
    m_discStates[s] = discstate::kNotLoaded;
    m_nBusy = saved;
    return -1;
  }
  ResetTrackFlags(disc);
  m_discTitles[s].clear();
  m_discTitles2[s].clear();
  const int source = m_tocEntries[s].source;
  // Bit 0x04 wins over 0x08: a source of 0x0C asks for text kind 4. With neither bit set the unit
  // is not asked.
  const int textKind = (source & 0x04) != 0 ? 4 : (source & 0x08) != 0 ? 3 : -1;
  std::string title;
  // Without text from the unit the disc is called DVD, followed by the slot number if the changer
  // has several slots.
  if (textKind < 0 || m_pCommand->GetDiscText(disc, 0, textKind, &title) != 0)
    title = SlotCount() == 1 ? std::string("DVD") : decktext::Numbered("DVD", disc);
  // The second title list stays empty, so GetDiscTitle returns an empty string for variant 0.
  m_discTitles[s] = title;
  Disarm();
  m_recordComplete[s] = 1;
  Hint(ch::kSlotsChanged, 0);
  // Told after the titles are stored, so that a window reacting to the hint finds them.
  SetDiscKind(kind, disc);
  m_nBusy = saved;
  return -1;
}

// ---------------------------------------------------------------------------
// Reports

bool CDvdDeck::OnDeviceEvent(DeviceEventCode code, std::uint32_t param) {
  // The base class sees the event first, and its refusal ends the handling here. The low byte of
  // the code then selects the case.
  if (!CUnitComponent::OnDeviceEvent(code, param)) return false;
  std::uint8_t bytes[CDeviceEventStore::kParamBytes];
  switch (code & 0xFF) {
    case 0x01: OnStop(); break;
    case 0x0E:
      // While a position check is armed, this event with P as its low byte counts as a failure at
      // once, without waiting for time reports.
      if (m_nCheckCount != 0 && (param & 0xFF) == 'P') ShowCheckFailure();
      break;
    case 0x20: {
      if (m_pCddb != nullptr) m_pCddb->CancelClient(m_nCddbClient);
      ResetTitleTimes();
      // Only the opened disc's chosen chapters are forgotten.
      const int opened = OnTrayOpened();
      if (opened != 0 && m_nChapterFlagsKey >= 0 && DiscPart(m_nChapterFlagsKey) == opened) m_nChapterFlagsKey = -1;
      Hint(ch::kSlotsChanged, 0);
      break;
    }
    case 0x21:
      OnTrayClosed();
      Hint(ch::kSlotsChanged, 0);
      break;
    case 0x51:
      if (TakeReport(param, bytes)) OnTimeReport(bytes, true);
      break;
    case 0x52: {
      const int disc = DiscOfReport(param);
      // Marks are cleared in all slots before the reload, which then marks what plays now.
      for (int d = 1; d <= kSlots; ++d) MarkTracks(0, 0, d);
      ReloadCurrentDisc();
      Hint(ch::kDiscStates, disc);
      // Follows the reload because SetDiscKind refuses a real kind until the slot is loaded.
      SetDiscKind(GetTocEntry(disc).state, disc);
      if (IsPlayingOrPaused()) {
        if (m_nCurrentTrack > 0) MarkTracks(m_nCurrentTrack, 1, 0);
        Hint(ch::kTrack, m_nCurrentDisc, m_nCurrentTrack);
      }
      break;
    }
    case 0x53: {
      const int disc = DiscOfReport(param);
      if (SlotCount() == 1) m_changerTable[1] = 0;
      Hint(ch::kDiscStates, disc);
      SetDiscKind(GetTocEntry(disc).state, disc);
      break;
    }
    case 0x54:
      if (HasToc(GetTocEntry(0))) {
        const int disc = DiscOfReport(param);
        MarkTracks(m_nCurrentTrack, 0, 0);
        Hint(ch::kDiscChanging, disc);
        SetDiscKind(GetTocEntry(disc).state, disc);
        Hint(ch::kDiscInfo, disc);
      }
      break;
    case 0x70:
      if (TakeReport(param, bytes)) OnStatus(bytes);
      break;
    case 0x71:
      if (TakeReport(param, bytes)) {
        const TocEntry entry = DecodeTocEntry(bytes);
        // The slot number comes from the unit and is used as an index below, so it is checked
        // first.
        if (!IsSlot(entry.disc)) break;
        const int disc = entry.disc;
        const int s = disc - 1;
        const int before = m_tocEntries[s].state;
        m_tocEntries[s] = entry;
        // A zero state on the stopped current disc is confirmed by a fresh changer table before
        // the slot is declared empty.
        if (entry.state == 0 && IsStopped() && disc == m_nCurrentDisc) {
          ReadChangerTable();
          if (!HasPresence(disc)) {
            m_discStates[s] = discstate::kNoDisc;
            HintAll(ch::kLongOperation, 0);
            Hint(ch::kDiscStates, m_nCurrentDisc);
            SetDiscKind(entry.state, disc);
          }
        }
        // Zero empties the slot and 0xFF makes it not loaded; other values leave the slot state
        // alone, so the kind is told below only if the disc was loaded already.
        if (entry.state != before) {
          if (entry.state == 0)
            m_discStates[s] = discstate::kNoDisc;
          else if (entry.state == 0xFF)
            m_discStates[s] = discstate::kNotLoaded;
          m_nTimeMode = 0;
          m_nElapsed = -1;
          Hint(ch::kTime, 0, 0, 0, -1);
          Hint(ch::kSlotsChanged, 0);
        }
        SetDiscKind(entry.state, disc);
      }
      break;
    case 0x72:
      if (TakeReport(param, bytes)) std::copy(bytes, bytes + kTableBytes, m_changerTable.begin());
      break;
    case 0xDA: TakeReport(param, bytes); break;
    default: break;
  }
  return true;
}

// No disc is a kind that SetDiscKind accepts whatever the slot state.
void CDvdDeck::OnSlotEmptied(int disc) { SetDiscKind(dvdkind::kNoDisc, disc); }

void CDvdDeck::OnStop() {
  if (SettleSlotsAfterStop()) {
    Hint(ch::kDiscStates, m_nCurrentDisc);
    SetDiscKind(GetTocEntry(0).state, m_nCurrentDisc);
  }
  MarkTracks(m_nCurrentTrack, 0, 0);
  // With bit 0 of p6 clear, the elapsed time is forgotten.
  if ((m_status.p6 & 1) == 0) m_nElapsed = -1;
  // An unknown time of -1 goes out as 0 minutes and -1 seconds, because C++ division rounds toward
  // zero.
  Hint(ch::kTime, m_nTimeMode, 0, m_nElapsed / 60, m_nElapsed % 60);
}

// Clears the mark of the chapter that played, marks the one that plays now
// and moves the track mark to its title.
void CDvdDeck::MarkChapters(int prevDisc, int prevTitle, int prevChapter) {
  // The old mark is cleared first because the cache holds one title: touching the old title after
  // the new one would throw away the words just marked. If the disc has changed, GetChapterFlags
  // finds nothing to clear.
  if (prevTitle >= 1 && prevChapter >= 1) {
    const int word = GetChapterFlags(prevDisc, prevTitle, prevChapter);
    if (word != trackflag::kNotOnDisc && (word & trackflag::kMarkBits) != 0)
      SetChapterFlags(word & ~trackflag::kMarkBits, prevDisc, prevTitle, prevChapter);
  }
  const int title = m_nCurrentTrack;
  const int chapter = m_nCurrentChapter;
  if (title >= 1 && chapter >= 1) {
    // The mark bits are replaced and the rest kept, so a selected chapter stays selected while it
    // plays.
    const int word = GetChapterFlags(m_nCurrentDisc, title, chapter);
    if (word != trackflag::kNotOnDisc)
      SetChapterFlags((word & ~trackflag::kMarkBits) | trackflag::kMark, m_nCurrentDisc, title, chapter);
  }
  if (prevTitle > 0 && prevTitle != title) MarkTracks(prevTitle, 0, prevDisc);
  if (title > 0) MarkTracks(title, 1, 0);
  // For video the hint carries disc and title packed together, and the chapter takes the place of
  // the track.
  Hint(ch::kTrack, m_nCurrentDisc + kTitleStep * title, chapter);
}

void CDvdDeck::RescanSlots() {
  RescanSlotTocs(false);
  Hint(ch::kSlotsChanged, 0);
}

void CDvdDeck::OnStatus(const std::uint8_t* bytes) {
  // The old status and position are kept, since the steps below act on differences between them
  // and the new report.
  const ChangerStatus before = m_status;
  const int prevDisc = m_nCurrentDisc;
  const int prevTrack = m_nCurrentTrack;
  const int prevChapter = m_nCurrentChapter;
  m_status = DecodeStatus(bytes);
  m_nCurrentDisc = m_status.disc;
  m_nCurrentTrack = TrackOfStatus(m_status.track);
  const bool discChanged = m_nCurrentDisc != prevDisc;
  // Title times, chapter counts and chapter words describe one disc and must not outlive it.
  if (discChanged) ResetTitleData();
  m_nCurrentChapter = m_status.state;
  const PlayState state = CurrentPlayState();

  if (state == PlayState::kTrayOpen) OnStatusTrayOpen();
  OnPlayModeByte(before.p7, m_status.p7);
  if (discChanged && state != PlayState::kTrayOpen) {
    MarkTracks(prevTrack, 0, prevDisc);
    // Sent before the kind, so that listeners know of the new disc when its kind arrives.
    Hint(ch::kDiscChanging, m_nCurrentDisc);
    SetDiscKind(GetTocEntry(0).state, m_nCurrentDisc);
  }
  if (GetDiscKind(0) == dvdkind::kVideo) {
    if (m_status.p6 != 0 && (m_nCurrentTrack != prevTrack || m_nCurrentChapter != prevChapter)) {
      MarkChapters(prevDisc, prevTrack, prevChapter);
      // A value below kTimeUnknown records failed attempts. It is reset for the titles not
      // playing, so that each is asked about afresh when its turn comes.
      if (IsTitle(m_nCurrentTrack))
        for (int t = 1; t <= kMaxTitles; ++t)
          if (t != m_nCurrentTrack && m_titleTimes[t] < kTimeUnknown) m_titleTimes[t] = kTimeUnknown;
    }
  } else if (m_nCurrentTrack != prevTrack && m_status.p6 != 0) {
    if (prevTrack > 0) MarkTracks(prevTrack, 0, prevDisc);
    if (m_nCurrentTrack > 0) MarkTracks(m_nCurrentTrack, 1, 0);
    Hint(ch::kTrack, m_nCurrentDisc, m_nCurrentTrack);
  }
  // Running without a chapter number means there is no time to show yet.
  if (m_status.state < 1 && !IsStopped()) {
    m_nElapsed = -1;
    Hint(ch::kTime, m_nTimeMode, 0, 0, -1);
  }
  // A state of none makes the deck read the slots again.
  if (state == PlayState::kNone) RescanSlots();
  if (state != MapPlayState(before.type)) {
    // Marks and time are settled before the new play state is told.
    if (state == PlayState::kStop) OnStop();
    Hint(ch::kPlayState, PlayStateByte(state));
  }
  ActivityHints(before.p6, m_status.p6, true);
  if ((before.p6 & 0x30) != (m_status.p6 & 0x30) && (m_status.p6 & 0x30) == 0x20 && m_nJobControl != 0)
    SetDiscKind(GetTocEntry(0).state, m_nCurrentDisc);
  // Set after the steps above, so that the fixed mode replaces whatever they left.
  if (HasFixedTimeMode()) m_nTimeMode = kFixedTimeMode;
  // Pausing without a title shows that the disc did not get to the target, so the failure is shown
  // without further waiting.
  if (m_nCheckCount != 0 && state == PlayState::kPause && m_nCurrentTrack == 0) ShowCheckFailure();
}

// Takes the mode from b[0] and hours, minutes and seconds from b[1] to b[3]; 0, 5 and 30 give 330
// seconds. With full false the work ends once the time has been told.
void CDvdDeck::OnTimeReport(const std::uint8_t* b, bool full) {
  const bool noTime = b[1] == 0xFF && b[2] == 0xFF && b[3] == 0xFF;
  const PlayState state = CurrentPlayState();
  const bool idle = state == PlayState::kStop || state == PlayState::kTrayOpen || state == PlayState::kDvdStop;
  // The time is dropped if the report has none, if a running disc has no chapter number, or if the
  // unit is idle while bit 0 of p6 is set.
  if (noTime || (m_status.state < 1 && !IsStopped()) || ((m_status.p6 & 1) != 0 && idle))
    m_nElapsed = -1;
  else
    m_nElapsed = b[1] * 3600 + b[2] * 60 + b[3];
  // A report without a usable time does not change the mode.
  if (m_nElapsed >= 0) m_nTimeMode = b[0];
  const int shown = GetDisplaySeconds();
  Hint(ch::kTime, m_nTimeMode, 0, shown / 60, shown % 60);
  if (!full) return;

  const int disc = m_nCurrentDisc;
  const int title = m_nCurrentTrack;
  // Title lengths are fetched while the title plays. After a second failure or a give-up the value
  // matches neither constant, and the unit is not asked again.
  if (GetDiscKind(0) == dvdkind::kVideo && state == PlayState::kPlay && IsTitle(title) &&
      (m_titleTimes[title] == kTimeUnknown || m_titleTimes[title] == kTimeFailedOnce)) {
    const int old = m_titleTimes[title];
    ItemRecord item{};
    const int rc = m_pCommand->GetItemRecord(disc, title, &item);
    // The request takes time, so its result is used only if the same disc is still current.
    if (m_nCurrentDisc == disc) {
      if (rc != 0) {
        // Each failure lowers the stored value by one, which counts the attempts.
        m_titleTimes[title] = old - 1;
      } else if (item.item == disc && item.n == title) {
        m_titleTimes[title] = item.hours == 0xFF && item.minutes == 0xFF && item.seconds == 0xFF
                                  ? kTimeGiveUp
                                  : item.hours * 3600 + item.minutes * 60 + item.seconds;
      }
      Hint(ch::kSlotsChanged, 0);
      Hint(ch::kTitleTimes, 0, 0, 0);
    }
  }

  // Reports without a time do not count against the check. Starting from 2, one miss leaves 1 and
  // the next one shows the failure, while reaching the target disarms it.
  if (m_nCheckCount != 0 && !noTime) {
    const bool reached = m_nCheckDisc == m_nCurrentDisc &&
                         (m_nCheckTitle < 1 || m_nCheckTitle == m_nCurrentTrack) &&
                         (m_nCheckChapter < 1 || m_nCheckChapter == m_nCurrentChapter);
    if (reached)
      Disarm();
    else if (m_nCheckCount == 1)
      ShowCheckFailure();
    else
      --m_nCheckCount;
  }
}

void CDvdDeck::ReloadCurrentDisc() {
  const int prevDisc = m_nCurrentDisc;
  const int prevTitle = m_nCurrentTrack;
  const int prevChapter = m_nCurrentChapter;
  // The status is read first, so that the slots and marks that follow are
  // those of the disc that plays now: title data go with a disc change, and
  // the title and chapter that play now are marked and told.
  RefreshStatus();
  if (m_nCurrentDisc != prevDisc) ResetTitleData();
  // A disc without a title has no chapter, whatever the status byte holds.
  m_nCurrentChapter = m_nCurrentTrack == 0 ? 0 : m_status.state;
  if (GetDiscKind(0) == dvdkind::kVideo && m_status.p6 != 0 &&
      (m_nCurrentTrack != prevTitle || m_nCurrentChapter != prevChapter))
    MarkChapters(prevDisc, prevTitle, prevChapter);
  const int disc = m_nCurrentDisc;
  const int s = SlotToReload();
  if (s < 0) return;
  TocEntry entry{};
  const int rc = m_pCommand->GetTocEntry(disc, &entry);
  // A failed read leaves an empty entry rather than the TOC of the disc that was there before.
  m_tocEntries[s] = rc == 0 ? entry : TocEntry{};
  SetTocKey(disc, m_tocEntries[s]);
  // Set before the kind is asked for, since a slot that is not loaded reads as unknown.
  m_discStates[s] = discstate::kLoaded;

  // The marks of what plays, before the disc is read.
  const int kind = KindAndDatabase(disc);
  if (HasToc(m_tocEntries[s]) && m_status.p6 != 0) {
    MarkTracks(0, 0, disc);
    if (m_nCurrentTrack > 0) MarkTracks(m_nCurrentTrack, 1, 0);
    Hint(ch::kTrack, disc, m_nCurrentTrack);
    if (kind == dvdkind::kVideo) {
      // Dropping the key forces the words to be built anew; the GetChapterFlags call below is made
      // for that effect, and marks the playing chapter.
      m_nChapterFlagsKey = -1;
      if (m_nCurrentTrack > 0 && m_nCurrentChapter > 0) GetChapterFlags(disc, m_nCurrentTrack, m_nCurrentChapter);
      Hint(ch::kTrack, disc + kTitleStep * m_nCurrentTrack, m_nCurrentChapter);
    }
  }

  // ReadDiscIntoDb also deals with missing and unknown discs, by setting the slot back to not
  // loaded.
  if (kind == dvdkind::kVideo || kind == dvdkind::kNoDisc || kind == dvdkind::kUnknown) {
    ReadDiscIntoDb();
  } else if (const int known = LoadKnownDisc(disc); known < -1) {
    m_discStates[s] = discstate::kNotLoaded;  // the database failed: nothing is added
  } else {
    int type = kQueryStoredOffsets;
    // No record was found, so the disc is read in and the CDDB query uses the offsets just read
    // instead of stored ones.
    if (known == -1) {
      ReadDiscIntoDb();
      type = kQueryReadOffsets;
    }
    PrepareCddbQuery(0, type, 3);
    SetDiscKind(m_tocEntries[s].state, disc);
  }
}

// ---------------------------------------------------------------------------
// Transport

int CDvdDeck::Play() {
  const PlayState state = CurrentPlayState();
  const bool video = GetDiscKind(0) == dvdkind::kVideo;
  // A playing CD needs nothing, while a video disc gets the command again.
  if (state == PlayState::kPlay) return video ? CDiscDeck::Play() : 0;
  // A paused disc goes on through Pause, except a video disc paused without a title, which has to
  // be started.
  if (state == PlayState::kPause) return video && m_nCurrentTrack == 0 ? CDiscDeck::Play() : CDiscDeck::Pause();
  if (m_nSelectMode != 0) {
    // In select mode a chosen chapter goes before chosen tracks, and the first one chosen is where
    // play begins.
    if (const int chapter = FirstSelectedChapter(); chapter > 0) return PlayDisc(m_nChapterFlagsKey, chapter);
    std::vector<int> selected;
    if (GetSelectedTracks(&selected, 0) > 0) return PlayDisc(m_nCurrentDisc, selected.front());
  }
  if (m_nCurrentTrack > 0) return PlayDisc(m_nCurrentDisc, m_nCurrentTrack);
  return CDiscDeck::Play();
}

int CDvdDeck::PlayDisc(int disc, int track) {
  if (const int rc = SelectOwnFunction(); rc != 0) return rc;
  const int d = DiscPart(disc);
  const int title = TitlePart(disc);
  const int kind = KindAndDatabase(d);
  // Without a packed title, track is a title number on a video disc, so the check waits for that
  // title and accepts whichever chapter it starts with.
  if (title == 0) {
    if (kind == dvdkind::kVideo && track >= 1) ArmCheck(kCheckPlay, d == 0 ? m_nCurrentDisc : d, track, 0);
    return CDiscDeck::PlayDisc(d, track);
  }
  // A position that cannot be played is handed back unchanged as the result, and no command is
  // sent. A disc part of 0 is refused here too.
  if (d < 1 || d > kSlots || GetDiscState(d) == discstate::kNoDisc) return disc;
  const TocKey key = GetTocKey(d);
  // The first two elements of the key are the first and last title on the disc.
  if (title < key[0] || title > key[1]) return disc;
  // Armed before the command goes out, so that the first reports it causes are already compared.
  if (kind == dvdkind::kVideo && track >= 1) ArmCheck(kCheckPlay, d, title, track);
  return m_pCommand->PlayItem(d, title, track);
}

bool CDvdDeck::SelectedChapterToPause(int* disc, int* track) {
  if (m_nSelectMode == 0 || FirstSelectedChapter() <= 0) return false;
  *disc = DiscPart(m_nChapterFlagsKey);
  *track = TitlePart(m_nChapterFlagsKey);
  return true;
}

int CDvdDeck::PauseOnDisc(int position, int d, int track) {
  const int kind = KindAndDatabase(d);
  // If this disc is already playing or paused, the requested position is ignored and the plain
  // pause is used.
  if (IsPlayingOrPaused() && d == m_nCurrentDisc) return CDiscDeck::Pause();
  if (const int title = TitlePart(position); title > 0) {
    if (d < 1 || d > kSlots || GetDiscState(d) == discstate::kNoDisc) return position;
    const TocKey key = GetTocKey(d);
    if (title < key[0] || title > key[1]) return position;
    if (kind == dvdkind::kVideo && track >= 1) ArmCheck(kCheckPause, d, title, track);
    return m_pCommand->PauseItem(d, title, track);
  }
  // As in PlayDisc, an unpacked track is a title on a video disc, and its chapter is left open.
  if (kind == dvdkind::kVideo && track >= 1) ArmCheck(kCheckPause, d, track, 0);
  return CDiscDeck::PauseAt(d, track);
}

int CDvdDeck::Eject(int disc) {
  const int d = DiscPart(disc);
  const int target = d == 0 ? m_nCurrentDisc : d;
  // Noted before the base call, which may change the play state.
  const bool busy = IsPlayingOrPaused();
  const int rc = CDiscDeck::Eject(d);
  // On this link class, ejecting a disc other than the current one during play is remembered as
  // pending.
  if (LinkClass() == linkclass::kCdMd && target != m_nCurrentDisc && busy) m_nPendingEject = target;
  return rc;
}

// ---------------------------------------------------------------------------
// Discs, times, titles

int CDvdDeck::GetDiscState(int disc) { return CDiscDeck::GetDiscState(DiscPart(disc)); }

int CDvdDeck::GetTrackTimeAndMode(int disc, int track, int* mode) {
  // Single chapters have no length, so a packed title is treated like an unknown disc and gives
  // -1.
  const int kind = TitlePart(disc) != 0 ? dvdkind::kUnknown : KindAndDatabase(disc);
  if (kind == dvdkind::kNoDisc || kind == dvdkind::kUnknown) {
    *mode = 0;
    return -1;
  }
  if (kind == dvdkind::kVideo) {
    // Track 0 stands for the title playing now. Zero and negative table values, which mark missing
    // times, read as -1.
    const int title = track == 0 ? m_nCurrentTrack : track;
    return IsTitle(title) && m_titleTimes[title] > 0 ? m_titleTimes[title] : -1;
  }
  if (m_pDatabase == nullptr) {
    *mode = 0;
    return -1;
  }
  return CDiscDeck::GetTrackTimeAndMode(disc, track, mode);
}

int CDvdDeck::GetTrackTime(int disc, int track) {
  // The same rules as in GetTrackTimeAndMode, without a mode to report.
  const int kind = TitlePart(disc) != 0 ? dvdkind::kUnknown : KindAndDatabase(disc);
  if (kind == dvdkind::kNoDisc || kind == dvdkind::kUnknown) return -1;
  if (kind == dvdkind::kVideo) {
    const int title = track == 0 ? m_nCurrentTrack : track;
    return IsTitle(title) && m_titleTimes[title] > 0 ? m_titleTimes[title] : -1;
  }
  if (m_pDatabase == nullptr) return -1;
  return CDiscDeck::GetTrackTime(disc, track);
}

int CDvdDeck::GetDiscTime(int disc, int kind) {
  // A packed title is timed as a track of its disc, and only its total is known.
  if (TitlePart(disc) != 0) return kind == 0 ? GetTrackTime(DiscPart(disc), TitlePart(disc)) : -1;
  if (disc == 0) disc = m_status.disc;
  const int s = SlotIndex(disc);
  if (s < 0 || m_discStates[s] != discstate::kLoaded) return -1;
  const int discKind = KindAndDatabase(disc);
  if (kind == 0) {
    // A video disc has no total time.
    if (discKind == dvdkind::kNoDisc || discKind == dvdkind::kVideo || discKind == dvdkind::kUnknown) return -1;
    // Elements 3 and 4 of the key are minutes and seconds: 62 and 15 give 3735.
    return m_tocKeys[s][3] * 60 + m_tocKeys[s][4];
  }
  // Kind 3 is the elapsed and kind 4 the remaining time, both for the current disc while it has a
  // chapter number.
  if ((kind == 3 || kind == 4) && disc == m_status.disc && m_status.state >= 1) {
    if (m_nCurrentTrack == 0) return 0;
    if (kind == 3) return m_nElapsed;
    if (m_nElapsed < 0) return -1;
    // An unknown track length of -1, or an elapsed time past the end, makes this negative and is
    // returned as -1: 240 - 250 gives -10.
    const int left = GetTrackTime(disc, m_nCurrentTrack) - m_nElapsed;
    return left >= 0 ? left : -1;
  }
  return -1;
}

void CDvdDeck::GetDiscTitle(int variant, std::string* out, int disc) {
  // The name of a packed title is that of a track on its disc, so the video branch of
  // GetTrackTitle makes it.
  if (TitlePart(disc) != 0) {
    GetTrackTitle(variant, TitlePart(disc), out, DiscPart(disc));
    return;
  }
  const int kind = KindAndDatabase(disc);
  if (kind == dvdkind::kVideo) {
    // The index is valid here, because GetDiscKind reports video for real slots only.
    const int s = SlotIndex(disc);
    *out = variant != 0 ? m_discTitles[s] : m_discTitles2[s];
    return;
  }
  if (m_pDatabase == nullptr) {
    out->clear();
    return;
  }
  CDiscDeck::GetDiscTitle(variant, out, disc);
}

void CDvdDeck::GetDiscArtist(int variant, std::string* out, int disc) {
  // Cleared first, so that the early returns leave an empty string.
  out->clear();
  if (TitlePart(disc) != 0) return;
  const int kind = KindAndDatabase(disc);
  if (kind == dvdkind::kNoDisc || kind == dvdkind::kVideo || kind == dvdkind::kUnknown || m_pDatabase == nullptr)
    return;
  CDiscDeck::GetDiscArtist(variant, out, disc);
}

void CDvdDeck::GetTrackTitle(int variant, int track, std::string* out, int disc) {
  out->clear();
  // With a packed title, track is a chapter number.
  if (TitlePart(disc) != 0) {
    GetChapterTitle(variant, out, DiscPart(disc), TitlePart(disc), track);
    return;
  }
  const int kind = KindAndDatabase(disc);
  if (kind == dvdkind::kNoDisc || kind == dvdkind::kUnknown) return;
  if (kind == dvdkind::kVideo) {
    *out = variant != 0 ? decktext::Numbered("Title", track) : NumberedWide("タイトル", track);
    return;
  }
  if (m_pDatabase != nullptr) CDiscDeck::GetTrackTitle(variant, track, out, disc);
}

int CDvdDeck::SetDiscTitle(int variant, std::string_view text, int disc) {
  // Goes on to SetTrackTitle with the title as the track; a chapter name, in contrast, ends in
  // kNotSupported.
  if (TitlePart(disc) != 0) return SetTrackTitle(variant, TitlePart(disc), text, DiscPart(disc));
  // Called for the database it selects; the kind itself does not matter here.
  KindAndDatabase(disc);
  // The first text variant refuses double-byte characters before the database is touched.
  if (variant == kTextFirst && HasDoubleByteText(text)) return deckres::kDoubleByteText;
  if (m_pDatabase == nullptr) return deckres::kDatabase;
  return CDiscDeck::SetDiscTitle(variant, text, disc);
}

int CDvdDeck::SetTrackTitle(int variant, int track, std::string_view text, int disc) {
  if (TitlePart(disc) != 0) return SetChapterTitle(variant, DiscPart(disc), TitlePart(disc), track, text);
  KindAndDatabase(disc);
  if (variant == kTextFirst && HasDoubleByteText(text)) return deckres::kDoubleByteText;
  if (m_pDatabase == nullptr) return deckres::kDatabase;
  return CDiscDeck::SetTrackTitle(variant, track, text, disc);
}

int CDvdDeck::SetDiscArtist(int variant, std::string_view text, int disc) {
  if (TitlePart(disc) != 0) return kNotSupported;
  // Selects the database that the null test below and the base method use.
  KindAndDatabase(disc);
  if (variant == kTextFirst && HasDoubleByteText(text)) return deckres::kDoubleByteText;
  if (m_pDatabase == nullptr) return deckres::kDatabase;
  return CDiscDeck::SetDiscArtist(variant, text, disc);
}

void CDvdDeck::GetTrackArtist(int variant, int track, std::string* out, int disc) {
  // The base method works on m_pDatabase, so the slot's database has to be chosen first.
  KindAndDatabase(disc);
  CDiscDeck::GetTrackArtist(variant, track, out, disc);
}

int CDvdDeck::SetTrackArtist(int variant, int track, std::string_view text, int disc) {
  KindAndDatabase(disc);
  return CDiscDeck::SetTrackArtist(variant, track, text, disc);
}

int CDvdDeck::GetTrackCount(int disc) {
  // With a packed title the count is that of its chapters, known for the current disc alone.
  if (TitlePart(disc) != 0) {
    const int d = DiscPart(disc) == 0 ? m_nCurrentDisc : DiscPart(disc);
    return d == m_nCurrentDisc ? GetTitleChapterCount(d, TitlePart(disc)) : 0;
  }
  const int kind = GetDiscKind(disc);
  if (kind == dvdkind::kNoDisc || kind == dvdkind::kUnknown) return 0;
  // The last track number serves as the count. The index is valid, since a slot outside the range
  // has an unknown kind.
  return m_tocKeys[SlotIndex(disc)][1];
}

int CDvdDeck::GetTrackFlags(int track, int disc) {
  // The packed form reads chapter words, and may replace the cached title while doing so.
  if (TitlePart(disc) != 0) return GetChapterFlags(DiscPart(disc), TitlePart(disc), track);
  return CDiscDeck::GetTrackFlags(track, disc);
}

void CDvdDeck::SetTrackFlags(int track, int flags, int disc) {
  if (TitlePart(disc) != 0) {
    SetChapterFlags(flags, DiscPart(disc), TitlePart(disc), track);
    return;
  }
  CDiscDeck::SetTrackFlags(track, flags, disc);
}

void CDvdDeck::Reload() {
  // The wait cursor lasts until the method returns, early returns included.
  WaitCursorScope cursor(m_pDocument);
  const int s = SlotIndex(0);
  // Chooses m_pDatabase before the null test in the next condition.
  KindAndDatabase(0);
  if (CurrentPlayState() == PlayState::kTrayOpen || s < 0 || m_tocEntries[s].source == 0 || m_pDatabase == nullptr)
    return;
  // Sent after the early return, so that the start and end hints stay paired.
  HintAll(ch::kLongOperation, 1);
  ReloadDisc(true);
  HintAll(ch::kLongOperation, 0);
  SetDiscKind(GetTocEntry(0).state, m_nCurrentDisc);
  Hint(ch::kDiscInfo);
}

int CDvdDeck::IsDiscPresent(int disc) {
  // -1 means that the changer table has not been filled in, so presence is not known.
  if (m_changerTable[0] == 0) return -1;
  const int d = DiscPart(disc);
  if (!HasPresence(d)) return 0;
  // On a disc with 5 titles, title 6 is absent. A disc that is not loaded counts 0 titles, so a
  // packed title on it reads as absent too.
  if (TitlePart(disc) != 0 && TitlePart(disc) > GetTrackCount(d)) return 0;
  return 1;
}

int CDvdDeck::SetTimeMode(int mode) {
  if (GetDiscState(0) == discstate::kNoDisc) return 0;
  std::uint8_t bytes[4] = {};
  const int rc = m_pCommand->Query28(mode, bytes);
  // The answer has the layout of a time report. Passing false keeps it from fetching title times
  // or counting against a position check.
  if (rc == 0) OnTimeReport(bytes, false);
  return rc;
}

int CDvdDeck::HasDiscText(int disc) {
  const int s = SlotIndex(DiscPart(disc));
  return s >= 0 && m_tocEntries[s].source != 0 ? 1 : 0;
}

bool CDvdDeck::IsTimeModeAvailable(int mode) {
  const PlayState state = CurrentPlayState();
  const bool noTitle = m_nCurrentTrack == 0;
  const bool stopped = state == PlayState::kStop || state == PlayState::kTrayOpen || state == PlayState::kDvdStop ||
                       state == PlayState::kDvdStopB;
  const bool pausedNoTitle = state == PlayState::kPause && noTitle;
  const bool playingNoTitle =
      (state == PlayState::kPlay || state == PlayState::kSearchForward || state == PlayState::kSearchBack) && noTitle;
  // Modes can be switched only while a title or track is under way, not when stopped, nor when
  // playing, searching or paused without one.
  const bool free = !stopped && !pausedNoTitle && !playingNoTitle;
  const int kind = GetDiscKind(0);
  if (kind == dvdkind::kCd || kind == dvdkind::kCd2) {
    if (free) {
      const bool fixed = HasFixedTimeMode();
      // With a fixed time mode the four usual CD modes are closed and the fixed one alone is open.
      if (!fixed && (mode == 0 || mode == 1 || mode == 4 || mode == 5)) return true;
      if (fixed && mode == kFixedTimeMode) return true;
    }
  } else if (kind == dvdkind::kVideo) {
    if (free) {
      if (mode == 0) return true;
      // These modes need a chapter count, which may send a query to the unit on the first call for
      // a title.
      if (mode >= 1 && mode <= 3 && GetTitleChapterCount(m_nCurrentDisc, m_nCurrentTrack) > 0) return true;
    }
  }
  // The mode in use counts as available even when switching is not possible.
  return mode == m_nTimeMode;
}

// ---------------------------------------------------------------------------
// Jackets and records

int CDvdDeck::SetJacketFile(std::string_view sourcePath, int disc) {
  const int kind = KindAndDatabase(disc);
  // The kind is tested before the database, so a video disc gives kNotSupported even if its
  // database is missing.
  if (kind == dvdkind::kNoDisc || kind == dvdkind::kVideo || kind == dvdkind::kUnknown) return kNotSupported;
  if (m_pDatabase == nullptr) return deckres::kDatabase;
  return CDiscDeck::SetJacketFile(sourcePath, DiscPart(disc));
}

int CDvdDeck::SetJacketFile2(std::string_view sourcePath, int disc) {
  const int kind = KindAndDatabase(disc);
  if (kind == dvdkind::kNoDisc || kind == dvdkind::kVideo || kind == dvdkind::kUnknown) return kNotSupported;
  if (m_pDatabase == nullptr) return deckres::kDatabase;
  return CDiscDeck::SetJacketFile2(sourcePath, DiscPart(disc));
}

int CDvdDeck::ClearJacketFiles(int disc) {
  const int kind = KindAndDatabase(disc);
  if (kind == dvdkind::kNoDisc || kind == dvdkind::kVideo || kind == dvdkind::kUnknown) return kNotSupported;
  if (m_pDatabase == nullptr) return deckres::kDatabase;
  return CDiscDeck::ClearJacketFiles(DiscPart(disc));
}

void CDvdDeck::GetJacketPath(std::string* out, int disc) {
  // The path is emptied first, so a disc without a CD record leaves no old path behind.
  out->clear();
  const int kind = KindAndDatabase(disc);
  if (kind == dvdkind::kNoDisc || kind == dvdkind::kVideo || kind == dvdkind::kUnknown || m_pDatabase == nullptr)
    return;
  CDiscDeck::GetJacketPath(out, DiscPart(disc));
}

void CDvdDeck::GetJacketPath2(std::string* out, int disc) {
  out->clear();
  const int kind = KindAndDatabase(disc);
  if (kind == dvdkind::kNoDisc || kind == dvdkind::kVideo || kind == dvdkind::kUnknown || m_pDatabase == nullptr)
    return;
  CDiscDeck::GetJacketPath2(out, DiscPart(disc));
}

void CDvdDeck::GetUrl(std::string* out, int disc) {
  out->clear();
  const int kind = KindAndDatabase(disc);
  if (kind == dvdkind::kNoDisc || kind == dvdkind::kVideo || kind == dvdkind::kUnknown || m_pDatabase == nullptr)
    return;
  CDiscDeck::GetUrl(out, DiscPart(disc));
}

int CDvdDeck::GetDiscRecord(int disc, int flag) {
  const int kind = KindAndDatabase(disc);
  // -1 is the answer for discs that have no record in the CD database.
  if (kind == dvdkind::kNoDisc || kind == dvdkind::kVideo || kind == dvdkind::kUnknown || m_pDatabase == nullptr)
    return -1;
  return CDiscDeck::GetDiscRecord(DiscPart(disc), flag);
}

int CDvdDeck::FindDiscRecord(int disc) {
  // Chooses the database to search; a packed title is then cut off, since records belong to whole
  // discs.
  KindAndDatabase(disc);
  return CChangerDeck::FindDiscRecord(DiscPart(disc));
}
