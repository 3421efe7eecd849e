// CMdDeck: construction, loading, status and reports, transport and
// settings. The titles, edits and groups are its collaborators' (md_titles,
// md_edits, md_groups); the MD address arithmetic is in md_deck_address.cpp.
#include "units/md_deck.h"

#include <algorithm>
#include <cstring>

#include "discdb/disc_database.h"
#include "link/comm_driver.h"
#include "link/device_command.h"
#include "link/wire.h"
#include "platform/core/codepage.h"
#include "units/deck_overrides.h"
#include "units/grouptitlestate.h"
#include "units/source_type.h"
#include "units/system_unit.h"
#include "units/unit_document.h"
#include "units/update_hint.h"

// The deck declares every operation that its column of the override table
// makes its own.
static_assert(deckop::FirstMissing<CMdDeck>(deckop::kMd) == deckop::Op::kCount);

namespace {

// The wait for a stopped deck to settle before its play mode changes.
constexpr std::uint32_t kStopSettleMs = 500;

// Reports the deck never hands on: from its own address, and from its
// reply address (normally, and while an edit or a title write runs).
constexpr std::uint8_t kDiscardUnit[] = {0xC0, 0x20, 0x21, 0x23, 0x31, 0x99, 0x9A, 0xB1, 0xB2, 0xBF,
                                         0xC5, 0xD2, 0xD4, 0xDA, 0xDF, 0xE0, 0xE1, 0xE2, 0xE4, 0xE8,
                                         0xE9, 0xEC, 0xED, 0xEF, 0xF1, 0xFC, 0xFD, 0xFE, 0xFF};
// Sent to the link by InstallFilters for the deck's reply address. The codes that OnDeviceEvent
// acts on there, such as 0xC4, 0xC7, 0xCA and 0xCE, must stay out of this list, or their cases
// would get nothing from that address.
constexpr std::uint8_t kDiscardReply[] = {0x09, 0x23, 0x99, 0xC0, 0xC1, 0xC3, 0xC5, 0xC6, 0xD0, 0xD2, 0xD4,
                                          0xDA, 0xE0, 0xE4, 0xE8, 0xED, 0xF1, 0xF2, 0xFC, 0xFD, 0xFE, 0xFF};
// Added to the reply list while InstallFilters runs with `edit` set. Outside an edit OnDeviceEvent
// answers 0xC4 with a full Reload and 0xC7 with a titles-changed hint, which must not be set off
// in the middle of the deck's own writing.
constexpr std::uint8_t kDiscardDuringEdit[] = {0xC4, 0x31, 0xC7};

// Input code -> function code it names, and the slot when the main unit's
// function map has none.
struct InputFunction {
  int input, code;
  FunctionSlot fallbackSlot;
};
// AnnounceInput first looks for a slot of the main unit whose function code equals `code`, and
// takes the last column when no slot has it. Input 9, for example, looks for code 13 and falls
// back to kAnalogIn. An input with no row here is not announced.
constexpr InputFunction kInputFunctions[] = {
    {0, 9, slot::kInput6},         {1, 10, slot::kOpticalIn},  {2, 11, slot::kInput8},
    {3, 16, slot::kUnassigned15},  {8, 12, slot::kAnalogIn1},  {9, 13, slot::kAnalogIn}};

// Seconds per recording-mode factor: SP stereo 1, mono and LP2 2, LP4 4.
int ModeFactor(int mode) { return mode == 3 ? 4 : (mode == 1 || mode == 2) ? 2 : 1; }

// 1 h 2 min 3 s gives 3723. The deck marks an unknown time with 255 in all three fields, so
// callers test for that first; passed through here it would come out as 933555 seconds.
int Seconds(int h, int m, int s) { return h * 3600 + m * 60 + s; }

}  // namespace

// ---------------------------------------------------------------------------
// Construction

CMdDeck::CMdDeck(int unitAddress, CCommDriver* link, CUnitDocument* document, CSystemUnit* mainUnit,
                 CDiscDatabase* database, CRecJobApi* recJob)
    : CDiscDeck(unitAddress, link, document, mainUnit, database), m_pRecJob(recJob) {
  m_nDeckKind = deckkind::kMdDeck;
  m_nCategory = unitAddress == unit::kMdB ? hint::kCategoryMdB : hint::kCategoryMdA;
  // -1 stands for an unknown playing time. GetDiscTime clamps it to 0 before calculating with it,
  // while the kTime hint passes it on as it is.
  m_nElapsed = -1;
}

// The deck is told to switch off and its group setting is cleared only while the link is still
// connected. ClearGroupSetting stops a deck that is running and waits for it, so leaving can take
// a moment.
CMdDeck::~CMdDeck() {
  m_edits.m_lastEdit = {};
  m_titles.ReleaseCodec();
  if (m_pCommand && m_pLink != nullptr && m_pLink->IsConnected()) {
    m_pCommand->SendOnOff(0);
    ClearGroupSetting();
  }
  if (m_pDatabase != nullptr) {
    for (int s = 0; s < kSlots; ++s) {
      const int record = m_records[static_cast<std::size_t>(s)];
      // A slot's record that ended up without tracks is not worth keeping, so it goes with the
      // deck. A record that holds tracks stays in the database for FindDiscByToc to find when the
      // disc is loaded again.
      if (record >= 0 && m_pDatabase->GetTrackCount(record) == 0) m_pDatabase->DeleteRecord(record);
    }
  }
}

void CMdDeck::SetHost(CMdDeckHost* host) { m_pHost = host; }

// Without a host a shared default object answers, so callers use Host() without a test for null.
CMdDeckHost& CMdDeck::Host() const {
  static CMdDeckHost none;
  return m_pHost != nullptr ? *m_pHost : none;
}

// The base text comes first. Only when the error is about titles that could not be written, and a
// recording job is there to ask, are lines for the untitled items appended to it.
void CMdDeck::GetErrorText(int code, std::string* out) const {
  CDiscDeck::GetErrorText(code, out);
  if (code != deckres::kTitlesNotWritten || m_pRecJob == nullptr) return;
  constexpr int kDiscTitleLine = 63937, kTrackTitleLine = 63938;
  AppendUntitledLines(*m_pRecJob, kDiscTitleLine, kTrackTitleLine, out);
}

std::string CMdDeck::OtherLanguageTitle() { return plat::FromUtf8("(他言語)", plat::kCodePageJapanese); }

void CMdDeck::Hint(HintCode code, int v1, int v2, int v3, int v4) const {
  Broadcast(CUpdateHint(m_nCategory, code, v1, v2, v3, v4));
}

// Unlike Hint, which carries this deck's own category (A or B), this reaches the receivers of all
// categories. It is used for what concerns the whole program, such as errors and long operations.
void CMdDeck::HintAll(HintCode code, int v1) const { Broadcast(CUpdateHint(hint::kCategoryAll, code, v1)); }

// True also means that m_pRecJob is not null, and callers rely on it: they use the pointer after
// this test without another check.
bool CMdDeck::JobActive() const { return m_pRecJob != nullptr && m_pRecJob->GetState() > 0; }

// Disc 0 means the current disc, and a negative count from the job becomes 0. GetTrackCount can
// therefore add this to the tracks on the disc without a test.
int CMdDeck::JobCount(int disc) const {
  if (m_pRecJob == nullptr) return 0;
  if (disc == 0) disc = m_nCurrentDisc;
  return std::max(m_pRecJob->GetListedCount(disc), 0);
}

int CMdDeck::SlotTrackCount(int disc) const {
  // From the key whatever the slot's state (a disc being read is not loaded yet).
  const int s = SlotIndex(disc);
  // Key fields 0 and 1 are the first and last track: 1 and 12 give 12 tracks. A last track of 0
  // means an empty disc, and a broken pair is held between 0 and kMaxTracks.
  if (s < 0) return 0;
  const TocKey& key = m_tocKeys[static_cast<std::size_t>(s)];
  return key[1] == 0 ? 0 : std::clamp(key[1] - key[0] + 1, 0, kMaxTracks);
}

std::vector<std::uint16_t>& CMdDeck::Words(int disc) {
  static std::vector<std::uint16_t> none;
  const int s = SlotIndex(disc);
  if (s < 0) {
    none.clear();
    return none;
  }
  return m_trackFlags[static_cast<std::size_t>(s)];
}

// Builds a packet by hand: byte 0 is the length without itself, byte 1 the unit address, byte 2
// the opcode, and the parameters follow from byte 3. One parameter gives at = 4, a length byte of
// 3 and 4 bytes sent. The parameters must fit in what the buffer has left after those three bytes.
void CMdDeck::SendRaw(std::uint8_t opcode, std::initializer_list<std::uint8_t> params) {
  if (m_pLink == nullptr) return;
  std::uint8_t packet[wire::kPacketBufferBytes] = {};
  int at = 3;
  for (std::uint8_t p : params) packet[at++] = p;
  packet[0] = static_cast<std::uint8_t>(at - 1);
  packet[1] = static_cast<std::uint8_t>(m_nUnitAddress);
  packet[2] = opcode;
  m_pLink->Send(packet, at);
}

// Both lists are handed over in full on each call, so a call with `edit` false after an edit gives
// the reply list without the three extra codes again.
void CMdDeck::InstallFilters(bool edit) {
  if (m_pLink == nullptr) return;
  const auto address = static_cast<std::uint8_t>(m_nUnitAddress);
  m_pLink->SetReportFilter(address, kDiscardUnit, static_cast<int>(std::size(kDiscardUnit)));
  std::vector<std::uint8_t> reply(std::begin(kDiscardReply), std::end(kDiscardReply));
  if (edit) reply.insert(reply.end(), std::begin(kDiscardDuringEdit), std::end(kDiscardDuringEdit));
  m_pLink->SetReportFilter(unit::ReplyAddress(address), reply.data(), static_cast<int>(reply.size()));
}

// ---------------------------------------------------------------------------
// Loading

int CMdDeck::ReadUnitInfo() {
  if (!m_pCommand) return lres::kCannotExecute;
  // The long information block is asked for when the main unit counts itself as unlisted and its
  // model text is neither of the two below. All other decks, and a deck without a main unit, use
  // the short query. Both give the slot count and the same three capability bytes.
  bool longForm = false;
  if (m_pMainUnit != nullptr && m_pMainUnit->IsUnlisted()) {
    const std::string& model = m_pMainUnit->GetModelText();
    longForm = model != "YDK-W3PTA" && model != "HXR-TW361";
  }
  int slots = 0;
  std::uint8_t p2 = 0, p3 = 0, p4 = 0;
  if (longForm) {
    MdInfoBlock block{};
    const int rc = m_pCommand->GetMdInfoBlock(&block, true);
    if (rc != 0) return rc;
    slots = block.slots;
    p2 = block.p2, p3 = block.p3, p4 = block.p4;
  } else {
    MdUnitInfo info{};
    const int rc = m_pCommand->GetMdUnitInfo(&info);
    if (rc != 0) return rc;
    slots = info.slots;
    p2 = info.p2, p3 = info.p3, p4 = info.p4;
  }
  // The slot tables hold five discs whatever the deck says.
  m_nSlotCount = std::clamp(slots, 0, kSlots);
  // Byte 0 of m_features is what HasFeatureBit, Eject, AnnounceInput and CanSelectInput test. The
  // third byte is kept apart as m_nOptionCaps, whose bit 0x20 decides whether the group setting is
  // used at all.
  m_features = {p2, p3};
  m_nOptionCaps = p4;
  return 0;
}

// Brings the deck from connected to usable: filters, unit information, version, status, changer
// table, then each slot. A failure in the unit information, the status or the table ends the load
// at once. A slot that fails does not: the others are still loaded, and the first slot error is
// returned at the end.
int CMdDeck::Load() {
  if (!m_pCommand) return lres::kCannotExecute;
  m_edits.m_lastEdit = {};
  InstallFilters(false);
  int rc = ReadUnitInfo();
  if (rc != 0) return rc;

  int sub = 0;
  // An unreadable version becomes 0.0, for which CheckFirmware denies both features. This has to
  // come before SetGroupSetting, which picks the value it sends by the firmware version.
  if (m_pCommand->GetVersion(&m_nFwMajor, &m_nFwMinor, &sub, m_nUnitAddress) != 0) m_nFwMajor = m_nFwMinor = 0;
  if (m_nOptionCaps & 0x20) SetGroupSetting();
  if (QueryOstrevanMode(255) != 0) SendRaw(0xCA, {0});

  // Makes OnStatus take the next block as its starting point. Without it the block would be
  // compared with what an earlier session left, and hints would go out for changes that did not
  // happen.
  m_bStatusRead = false;
  rc = ReadStatus();
  if (rc != 0) return rc;
  // The program works with this play mode at 0. A deck that is not stopped is stopped first and
  // given kStopSettleMs to settle before the mode is changed.
  if (m_nPlayMode1 != 0) {
    if (CurrentPlayState() != PlayState::kStop) {
      CDiscDeck::Stop();
      WaitPumping(kStopSettleMs);
    }
    SetPlayMode(1, 0);
  }

  std::vector<TableRecord> table;
  // At least one entry is asked for even when the deck told of no slots. A negative result is an
  // error; a positive one, or an empty list, leaves the changer table zeroed, so that no disc
  // counts as present.
  rc = m_pCommand->ReadTable(std::max(m_nSlotCount, 1), &table);
  if (rc < 0) return rc;
  m_changerTable.fill(0);
  if (rc == 0 && !table.empty()) std::copy(table[0].bytes, table[0].bytes + 9, m_changerTable.begin());
  m_bTableRead = true;
  if (CurrentPlayState() != PlayState::kTrayOpen) {
    int polls = 0;
    // The wait ends early, without an error and with no slot loaded, when the table's first byte
    // is 0. Otherwise the status is read again after each pause, up to kReadyPolls times. A status
    // that cannot be read simply counts as one more poll.
    while (!IsReady()) {
      if (m_changerTable[0] == 0) return 0;
      if (++polls > kReadyPolls) return deckres::kInitFailed;
      WaitPumping(kReadyPollMs);
      ReadStatus();
    }
  }

  int result = 0;
  for (int disc = 1; disc <= m_nSlotCount; ++disc) {
    rc = LoadSlot(disc);
    if (rc != 0 && result == 0) result = rc;
  }

  m_pCommand->SendOnOff(1);
  GetFaderTime(1);
  GetFaderTime(2);
  GetSyncLevel();
  // Loading the slots can take long, and the deck may have moved on meanwhile. The status is read
  // again so that the cursor is set on the track that is current now.
  ReadStatus();
  if (m_nCurrentTrack > 0) SetCursorTrack(m_nCurrentTrack, 1, 0);
  return result;
}

int CMdDeck::ReadTocEntry(int disc) {
  const int s = SlotIndex(disc);
  if (s < 0 || !m_pCommand) return lres::kCannotExecute;
  // Read into a local first, so that a failed command leaves the slot's last known entry
  // untouched. ReadRecTime does the same with the time left.
  MdTocEntry entry{};
  const int rc = m_pCommand->GetMdTocEntry(disc, &entry);
  if (rc == 0) m_discInfo[static_cast<std::size_t>(s)] = entry;
  return rc;
}

int CMdDeck::ReadRecTime(int disc) {
  const int s = SlotIndex(disc);
  if (s < 0 || !m_pCommand) return lres::kCannotExecute;
  int seconds = 0;
  const int rc = m_pCommand->GetMd54(disc, &seconds);
  if (rc == 0) m_recTime[static_cast<std::size_t>(s)] = seconds;
  return rc;
}

// Derives the slot's key from m_discInfo, so the TOC entry must have been read before.
// SlotTrackCount and GetDiscTime read the key and not the entry: until this runs they go on
// answering for the disc as it was.
void CMdDeck::StoreTocKey(int disc) {
  const int s = SlotIndex(disc);
  if (s < 0) return;
  const MdTocEntry& e = m_discInfo[static_cast<std::size_t>(s)];
  // A disc with tracks 1 to 12 and 0 h 58 min 30 s gets {1, 12, 0, 58, 30, 0}.
  m_tocKeys[static_cast<std::size_t>(s)] = {e.firstTrack, e.lastTrack, e.hours, e.minutes, e.seconds, 0};
  // The record keeps the key of the disc as it now is, so that the disc is
  // found again with its tracks.
  const int record = m_records[static_cast<std::size_t>(s)];
  if (m_pDatabase != nullptr && record >= 0) m_pDatabase->SetTocKey(record, m_tocKeys[static_cast<std::size_t>(s)]);
  // The flag words follow the track count; the words of the tracks that
  // stay keep their marks.
  auto& words = m_trackFlags[static_cast<std::size_t>(s)];
  // One word more than there are tracks, because word 0 belongs to no track and word t to track t:
  // 12 tracks make 13 words.
  const std::size_t size = static_cast<std::size_t>(e.lastTrack) + 1;
  if (words.empty()) {
    ResetTrackFlags(disc);
  } else {
    words.resize(size, 0);
    // Word 0 must keep this mark, since resize leaves it as it was and it stands for no track of
    // the disc.
    words[0] = trackflag::kNotOnDisc;
  }
}

// Works from m_discStates and m_discInfo, so it must run after both are set; a slot that is not
// kLoaded comes out as not writable. Flag bits 0x01 and 0x04 each forbid writing while 0x02 does
// not: flags 0x02 can be writable, flags 0x06 cannot.
void CMdDeck::UpdateWritable(int disc) {
  const int s = SlotIndex(disc);
  if (s < 0) return;
  const MdTocEntry& e = m_discInfo[static_cast<std::size_t>(s)];
  m_writable[static_cast<std::size_t>(s)] = m_discStates[static_cast<std::size_t>(s)] == discstate::kLoaded &&
                                                    (e.flags & 0x05) == 0 && e.state != 255 && e.state != 2
                                                ? 1
                                                : 0;
}

// Decides what a slot holds. No disc, or an unreadable one, clears the record; a disc the database
// knows is taken from there with only its titles read afresh; an unknown disc is read in full, but
// only if it is the current one. Returning 0 does not mean loaded: m_discStates tells that.
int CMdDeck::LoadSlot(int disc) {
  const int s = SlotIndex(disc);
  if (s < 0) return 0;
  ForgetDeckOnly(disc);
  const auto si = static_cast<std::size_t>(s);
  m_writable[si] = 0;
  m_recordComplete[si] = 0;
  // Byte 1 of the changer table has one bit per slot: disc 3 has s = 2 and bit 0x04. Callers must
  // refresh the table before loading a slot whose disc may have changed.
  if ((m_changerTable[1] & (1u << s)) == 0) {
    m_discStates[si] = discstate::kNoDisc;
    m_discInfo[si] = {};
    m_tocKeys[si] = {};
    m_trackFlags[si].clear();
    m_records[si] = -1;
    return 0;
  }
  int rc = ReadTocEntry(disc);
  if (rc != 0) {
    m_discStates[si] = discstate::kNotLoaded;
    return rc;
  }
  const MdTocEntry& info = m_discInfo[si];
  // The deck has a disc there but tells nothing usable of it yet. This is no error, so loading
  // goes on with the other slots.
  if (info.state == 0 || info.state == 255) {
    m_discStates[si] = discstate::kNotLoaded;
    m_records[si] = -1;
    return 0;
  }
  // The key has to stand before the search below, which looks for the disc by it. The flag words
  // are then reset, because StoreTocKey alone would keep the marks of the tracks before.
  StoreTocKey(disc);
  ResetTrackFlags(disc);
  const bool current = disc == m_nCurrentDisc;
  int record = m_pDatabase != nullptr ? m_pDatabase->FindDiscByToc(m_tocKeys[si]) : -1;
  if (record < -1) {
    // The search failed: the disc may well be known, so it is not added again.
    m_discStates[si] = discstate::kNotLoaded;
    m_records[si] = -1;
    return record;
  }
  if (record >= 0 && IsKnownRecord(record) && m_records[si] != record) record = -1;  // another slot's disc
  if (record < 0) {
    m_records[si] = -1;
    // An unknown disc in another slot waits as kNotLoaded. It is read once the deck changes to it,
    // when ReselectDisc makes it current and calls this method again.
    if (!current) {
      m_discStates[si] = discstate::kNotLoaded;
      return 0;
    }
    // A status condition of 2 asks for the minimal form: a record with the first title and no
    // tracks.
    rc = ReadDiscIntoDatabase(disc, m_status.condition == 2);
    if (rc != 0) return rc;
  } else {
    m_discStates[si] = discstate::kLoaded;
    m_records[si] = record;
    m_recordComplete[si] = 1;
    if (current) {
      m_pDatabase->SetCurrent(record);
      rc = m_titles.ReadDiscTitle(kTextFirst);
      if (rc == 0) {
        // The second title of a disc in another language is not read from the deck; a fixed text
        // stands in for it.
        if (m_titles.IsForeignLanguage(disc)) {
          m_titles.m_rawTitle[1] = OtherLanguageTitle();
        } else {
          rc = m_titles.ReadDiscTitle(kTextSecond);
        }
      }
      m_titles.AfterTitlesRead();
    }
  }
  ReadRecTime(disc);
  UpdateWritable(disc);
  return rc;
}

// Reads titles and tracks from the deck into a new record. The slot gets the record's number only
// after the last track is written, so a read that fails or is aborted never leaves it pointing at
// half a disc. On failure the slot is left without a record, and a caller that had one must put it
// back, as ReloadDisc does.
int CMdDeck::ReadDiscIntoDatabase(int disc, bool minimal, const CarriedTexts* carried) {
  const int s = SlotIndex(disc);
  if (s < 0 || !m_pCommand) return lres::kCannotExecute;
  const auto si = static_cast<std::size_t>(s);
  m_records[si] = -1;  // the new record comes; a reload keeps the old one itself
  StoreTocKey(disc);
  ResetTrackFlags(disc);
  m_nBusy = 1;
  // Clears the busy flag on each way out of this method, the early returns included. While the
  // flag is set, PlayDisc does not turn away a disc that shows no tracks.
  struct BusyEnd {
    int& flag;
    ~BusyEnd() { flag = 0; }
  } busyEnd{m_nBusy};

  // Taken before the new titles replace the codec's contents. The comparison at the end then tells
  // the views only if the number of groups really changed.
  const int groupsBefore = m_titles.m_bTitlesRead ? m_titles.LoadCodec().GroupCount() : 0;
  int rc = m_titles.ReadDiscTitle(kTextFirst);
  if (rc != 0) return rc;
  if (!minimal) {
    if (m_titles.IsForeignLanguage(disc)) {
      m_titles.m_rawTitle[1] = OtherLanguageTitle();
    } else if ((rc = m_titles.ReadDiscTitle(kTextSecond)) != 0) {
      return rc;
    }
  } else {
    m_titles.m_rawTitle[1].clear();
  }
  m_titles.AfterTitlesRead();

  // Without a database the disc still counts as loaded, but has no record; what is shown of it has
  // to come from the deck.
  if (m_pDatabase == nullptr) {
    m_discStates[si] = discstate::kLoaded;
    m_records[si] = -1;
    return 0;
  }
  DiscTextInfo info;
  info.genre = minimal ? 0 : CDiscDatabase::kDeckGenre;
  info.mediaKind = 2;
  info.offsetsFlag = 0;
  info.tocKey = m_tocKeys[si];
  PutText(info.title, m_titles.m_rawTitle[0]);
  // A record of this disc that the database could no longer take as it
  // stood (fewer tracks than the disc, as a recording on a full disk
  // leaves it, or a broken list of them) gives back what the deck does not
  // hold, as a reload keeps it. The titles are the disc's own, read from
  // the deck. What was taken of it goes back to be held when no record
  // takes it.
  CarriedTexts taken;
  // Kept texts are looked for only on a full read for which the caller brought none. A reload
  // passes those of the old record, which then take precedence.
  const bool fromDatabase = carried == nullptr && !minimal && TakeCarried(info.tocKey, &taken);
  if (fromDatabase) carried = &taken;
  if (carried != nullptr) {
    if (carried->genre >= 0) info.genre = static_cast<std::uint8_t>(carried->genre);
    PutText(info.artist2, carried->artist2);
    PutText(info.url, carried->url);
  }
  // Passes the code through, so it can stand in a return statement. It moves `taken` away, and so
  // may be called only on the way out.
  auto holdTaken = [&](int code) {
    if (fromDatabase) m_uncarried.push_back(std::move(taken));
    return code;
  };
  const int record = m_pDatabase->AddDisc(info);
  if (record < 0) return holdTaken(record);
  m_pDatabase->SetFilePath(record, {});
  // Removes what was written of a disc that could not be read whole.
  auto fail = [&](int code) {
    m_pDatabase->DeleteRecord(record);
    return holdTaken(code);
  };
  // The minimal form ends here: no tracks are inserted, and yet the record counts as complete.
  if (minimal) {
    ForgetDeckOnly(disc);
    m_records[si] = record;
    m_discStates[si] = discstate::kLoaded;
    m_recordComplete[si] = 1;
    if (disc == m_nCurrentDisc) m_pDatabase->SetCurrent(record);
    ReadRecTime(disc);
    return 0;
  }
  int a = 0, b = 0, c = 0;
  GetTimeFigures(&a, &b, &c, disc);
  Hint(mdhint::kTimeFigures, a, b, c);

  const int count = SlotTrackCount(disc);  // the slot is not loaded yet
  for (int t = 1; t <= count; ++t) {
    if (IsAbortRequested()) return fail(-1);
    // The second argument is the track after which the row goes in, so 0 puts track 1 at the
    // front. Rows must go in by rising number for t to be the number of the new row.
    const int inserted = m_pDatabase->InsertTrack(record, t - 1);
    if (inserted < 0) return fail(inserted);
    ItemRecord item{};
    rc = m_pCommand->GetMdItemRecord(disc, t, &item);
    if (rc != 0) return fail(rc);
    // Bits 1 and 2 of the flag byte count down as the mode counts up: 0xC6 gives 3 - 3 = 0 and
    // 0xC0 gives 3 - 0 = 3. The table in AddRecordedTrack holds the same relation the other way
    // round.
    const int mode = 3 - ((item.extra[0] >> 1) & 3);
    std::string title;
    rc = m_titles.ReadTrackTitleFromDeck(disc, t, mode, &title);
    if (rc != 0) return fail(rc);
    DeckTrackInfo track;
    track.flags = item.extra[0];
    track.mediaKind = 2;
    track.time = item.hours == 255 && item.minutes == 255 && item.seconds == 255
                     ? 0xFFFF
                     : static_cast<std::uint16_t>(Seconds(item.hours, item.minutes, item.seconds));
    track.attribute = item.extra[1];
    PutText(track.title, title);
    rc = m_pDatabase->UpdateTrack(record, t, track);
    if (rc < 0) return fail(rc);
    if (carried == nullptr) continue;
    // Clip links are kept by track number. A number that the disc no longer has is never asked for
    // in this loop, so its link falls away.
    if (const auto clip = carried->clips.find(t); clip != carried->clips.end()) {
      rc = m_pDatabase->SetTrackClip(record, t, clip->second);
      if (rc < 0) return fail(rc);
    }
  }
  ForgetDeckOnly(disc);  // the new record holds what the deck holds now
  m_records[si] = record;
  m_discStates[si] = discstate::kLoaded;
  m_recordComplete[si] = 1;
  if (disc == m_nCurrentDisc) m_pDatabase->SetCurrent(record);
  if (m_titles.LoadCodec().GroupCount() != groupsBefore) Hint(mdhint::kGroupCount);
  HintAll(mdhint20::kDiscRead, record);
  return 0;
}

// Needs a database and a valid record, which ReloadDisc checks beforehand. A negative genre is
// kept as it is, and ReadDiscIntoDatabase then leaves its own default in place. Without
// `withClips` the track loop does not run.
CMdDeck::CarriedTexts CMdDeck::CarriedOf(int record, bool withClips) {
  CarriedTexts carried;
  carried.genre = m_pDatabase->GetGenre(record);
  carried.artist2 = m_pDatabase->GetArtist(record, 1);
  if (m_pDatabase->GetUrl(record, carried.url) != 0) carried.url.clear();
  const int count = withClips ? m_pDatabase->GetTrackCount(record) : 0;
  for (int t = 1; t <= count; ++t)
    if (const int clip = m_pDatabase->GetTrackClip(record, t); clip >= 0) carried.clips.emplace(t, clip);
  return carried;
}

// Looks first among the texts put aside in this session, then among the discs the database kept.
// What is found is taken out of its place, so the caller must put it back into m_uncarried if no
// record takes it.
bool CMdDeck::TakeCarried(const TocKey& key, CarriedTexts* out) {
  for (auto it = m_uncarried.begin(); it != m_uncarried.end(); ++it) {
    if (it->key != key) continue;
    *out = std::move(*it);
    m_uncarried.erase(it);
    return true;
  }
  CRecordFile::KeptDisc kept;
  if (!m_pDatabase->TakeKeptDisc(key, kept)) return false;
  *out = {};
  // Needed for the way back: when the new record fails, these texts go to m_uncarried, where the
  // next call finds them by this key.
  out->key = key;
  out->genre = kept.disc.genre;
  out->artist2 = GetText(kept.disc.artist2);
  out->url = GetText(kept.disc.url);
  // The first of a number the file held stands for it.
  for (const DiscRecord& track : kept.tracks)
    if (track.clipLink >= 0) out->clips.emplace(track.trackNumber, track.clipLink);
  return true;
}

void CMdDeck::Reload() { ReloadDisc(true); }

// Reads the current disc again into a second record and removes the old one only when the new one
// stands. With `keepClips` false the tracks lose their clip links, while genre, artist and address
// are still carried over. The two kLongOperation hints must stay paired on each way out.
int CMdDeck::ReloadDisc(bool keepClips) {
  HintAll(mdhint20::kLongOperation, 1);
  const int disc = m_nCurrentDisc;
  const int s = SlotIndex(disc);
  if (s < 0) {
    HintAll(mdhint20::kLongOperation, 0);
    return lres::kCannotExecute;
  }
  const auto si = static_cast<std::size_t>(s);
  // What the deck does not hold is kept from the old record; the old record
  // goes only once the new one stands.
  const int oldRecord = m_records[si];
  // These copies undo what ReadDiscIntoDatabase changes in the slot early on: it drops the record,
  // stores a new key and resets the flag words before it knows whether the disc can be read.
  const int oldState = m_discStates[si];
  const int oldComplete = m_recordComplete[si];
  const TocKey oldKey = m_tocKeys[si];
  const auto oldWords = m_trackFlags[si];
  const bool fromOld = m_pDatabase != nullptr && oldRecord >= 0;
  const CarriedTexts carried = fromOld ? CarriedOf(oldRecord, keepClips) : CarriedTexts{};

  ReadTocEntry(disc);
  // The read runs in remote mode, with half a second for the deck to take it. The mode is switched
  // off again at the end only if it was off before.
  const bool remoteWasOn = m_bRemote;
  if (!remoteWasOn) {
    SetRemoteMode(1);
    WaitPumping(500);
  }
  const int rc = ReadDiscIntoDatabase(disc, false, fromOld ? &carried : nullptr);
  if (rc == 0 && m_pDatabase != nullptr && m_records[si] >= 0) {
    const int record = m_records[si];
    // The test for a different number keeps the new record from being deleted should the database
    // have given it the old one's number.
    if (oldRecord >= 0 && oldRecord != record) m_pDatabase->DeleteRecord(oldRecord);
  } else if (rc != 0) {
    // The read failed, so the slot goes back to the old record with its state, key and marks, and
    // the database's current record is pointed at it again.
    m_records[si] = oldRecord;
    m_discStates[si] = oldState;
    m_recordComplete[si] = oldComplete;
    m_tocKeys[si] = oldKey;
    m_trackFlags[si] = oldWords;
    if (m_pDatabase != nullptr && oldRecord >= 0) m_pDatabase->SetCurrent(oldRecord);
  }
  ReadRecTime(disc);
  UpdateWritable(disc);
  if (!remoteWasOn) SetRemoteMode(0);
  Hint(mdhint::kTitles, 0);
  int a = 0, b = 0, c = 0;
  GetTimeFigures(&a, &b, &c, disc);
  Hint(mdhint::kTimeFigures, a, b, c);
  HintAll(mdhint20::kLongOperation, 0);
  return rc;
}

// Forgets what the deck knows of its discs but deletes no record: the slots merely let go of
// theirs. After this the discs have to be loaded anew.
void CMdDeck::ResetDiscs() {
  for (int s = 0; s < kSlots; ++s) {
    const auto si = static_cast<std::size_t>(s);
    m_deckOnly[si].clear();
    MarkTracks(0, 0, s + 1);
    m_discStates[si] = discstate::kNotLoaded;
    m_tocKeys[si] = {};
    m_discInfo[si] = {};
    m_writable[si] = 0;
    m_recTime[si] = 0;
    m_records[si] = -1;
    m_recordComplete[si] = 0;
    m_trackFlags[si].clear();
  }
  m_titles.m_bTitlesRead = false;
  m_titles.ReleaseCodec();
}

// ---------------------------------------------------------------------------
// Status

int CMdDeck::ReadStatus(bool atRest) {
  if (!m_pCommand) return lres::kCannotExecute;
  MdStatus status{};
  const int rc = m_pCommand->GetMdStatus(&status);
  // A block that was asked for takes the same path as one the deck reports by itself, so a plain
  // ReadStatus can send hints, load a slot or end a recording.
  if (rc == 0) OnStatus(status, atRest);
  return rc;
}

// Bits 0 to 2, bits 3 and 4, and bit 5 each hold one mode: 0x2A gives 2, 1 and 1. Bit 6 has no
// field; SetPlayMode and OnStatus read it from the byte itself.
void CMdDeck::ApplyPlayModes(int playModeByte) {
  m_nPlayMode0 = playModeByte & 0x07;
  m_nPlayMode1 = (playModeByte >> 3) & 0x03;
  m_nPlayMode2 = (playModeByte >> 5) & 0x01;
}

// Compares a new status block with the last one and acts on each difference. The play state change
// is handled first, then modes, options and input, and the track last. Any handler called from
// here already sees the new status, disc and track.
void CMdDeck::OnStatus(const MdStatus& status, bool atRest) {
  const MdStatus old = m_status;
  // Stored before anything is acted on. OnPlayStateChange may read the status again and so enter
  // this method a second time; that inner call then compares with this block and does not handle
  // the same change twice.
  m_status = status;
  // 0 means no current disc, which is also what a number beyond the deck's slots becomes.
  const int disc = status.disc >= 1 && status.disc <= m_nSlotCount ? status.disc : 0;
  const int track = status.track <= kMaxTracks ? status.track : 0;
  ApplyPlayModes(status.s[4]);
  if (!m_bStatusRead) {
    // The first block has nothing to be compared with.
    m_bStatusRead = true;
    m_nCurrentDisc = disc;
    m_nCurrentTrack = track;
    m_bDeckBusy = ::IsBusy(PlayStateFromByte(status.s[1]));
    return;
  }
  const bool discChanged = disc != m_nCurrentDisc;
  const bool trackChanged = track != m_nCurrentTrack;
  m_nCurrentDisc = disc;
  m_nCurrentTrack = track;

  const PlayState state = PlayStateFromByte(status.s[1]);
  const PlayState was = PlayStateFromByte(old.s[1]);
  if (state != was) OnPlayStateChange(was, state);

  if (status.s[4] != old.s[4]) {
    if (m_nPlayMode1 != 0) Broadcast(CUpdateHint(hint::kCategoryAll, mdhint20::kError, deckres::kContinueOnly, 3));
    if ((status.s[4] ^ old.s[4]) & 0x40) Hint(mdhint::kPlayModes);
    if ((status.s[4] ^ old.s[4]) & 0x07) Hint(mdhint::kPlayMode0, m_nPlayMode0);
  }
  if (status.s[5] != old.s[5]) {
    if ((status.s[5] ^ old.s[5]) & 0x08) Hint(mdhint::kSetting, (status.s[5] & 0x08) ? 0 : 1);
    if ((status.s[5] ^ old.s[5]) & 0x04) Hint(mdhint::kPlayModes, (status.s[5] >> 2) & 1);
  }
  if (status.s[6] != old.s[6]) Hint(mdhint::kSetting, status.s[6]);
  // The low four bits name the input. Bits 0x10 and 0x20 of the same byte are looked at in
  // OnRecordStandby and must not count as a change of input.
  if ((status.s[7] & 0x0F) != (old.s[7] & 0x0F)) AnnounceInput(status.s[7] & 0x0F);
  if (status.s[8] != old.s[8]) {
    // Translates the byte into the hint's own values: 1 starts a long operation with 1, 4 with 2,
    // and both 0 and 2 end it. Other values send nothing.
    switch (status.s[8]) {
      case 0:
      case 2: HintAll(mdhint20::kLongOperation, 0); break;
      case 1: HintAll(mdhint20::kLongOperation, 1); break;
      case 4: HintAll(mdhint20::kLongOperation, 2); break;
      default: break;
    }
  }
  if (trackChanged || discChanged) {
    // The track a status that stops the deck names, or one read as a
    // recording ends, is where the deck rests (a deck that heads the system
    // rests on its first track): it gets no cursor, which would draw it as
    // the track being recorded.
    const bool resting = atRest || (state == PlayState::kStop && was != PlayState::kStop);
    if (track > 0) {
      if (state == PlayState::kPlay || state == PlayState::kPause)
        MarkTracks(track, 1, 0);
      else if (!resting)
        SetCursorTrack(track, 1, 0);
    }
    if (m_groups.m_bGroupMode) m_groups.m_nLastChangedGroup = FindGroupOfTrack(0, track);
    Hint(mdhint::kTrack, disc, track);
  }
  if (state != was) Hint(mdhint::kState, PlayStateByte(state));
  // Group play switched on in the deck itself ends the program's own group mode, as the two would
  // compete over which tracks are played.
  if ((status.s[4] ^ old.s[4]) & 0x20) {
    const int bit = (status.s[4] >> 5) & 1;
    Hint(mdhint::kGroupPlay, bit);
    if (bit != 0) m_groups.m_bGroupMode = false;
  }
  const bool changed = old.disc != status.disc || old.track != status.track || old.condition != status.condition ||
                       !std::equal(std::begin(old.s), std::end(old.s), std::begin(status.s));
  // While option bit 0x08 is set, any change in the block, even of the track alone, ends group
  // mode.
  if ((status.s[5] & 0x08) && changed) m_groups.m_bGroupMode = false;
}

// Called by OnStatus when the play state byte has changed. The new state is handled first, then
// two transitions that depend on the old one: a disc coming in after the tray was open, and the
// end of a recording.
void CMdDeck::OnPlayStateChange(PlayState from, PlayState to) {
  const bool wasRecording = IsRecording(from);
  const bool recording = IsRecording(to);
  m_bDeckBusy = ::IsBusy(to);
  switch (to) {
    case PlayState::kStop:
      Hint(mdhint::kTime, 0, 0, 0, 0);
      m_nElapsed = -1;
      if (m_nSelectMode != 0) {
        // The selection's play ended: the current disc is read from the
        // deck again (a changed disc selects its track).
        m_nSelectBits = 0;
        CDiscDeck::SetSelectMode(0);
        MarkTracks(0, 0, 0);
        const int disc = m_nCurrentDisc;
        // With the disc at 0 the OnStatus inside ReadStatus sees a disc change and sets the cursor
        // and sends the hints for it. If the status cannot be read, the old number is put back, so
        // that the deck does not stay without a current disc.
        m_nCurrentDisc = 0;
        if (ReadStatus() != 0) m_nCurrentDisc = disc;
        Hint(mdhint::kDisc, m_nCurrentDisc);
      }
      // While the job runs the track marks are left alone, since the deck also stops between its
      // steps.
      if (!JobActive()) MarkTracks(0, 0, 0);
      break;
    case PlayState::kPlay:
    case PlayState::kPause:
      if (m_nCurrentTrack > 0) MarkTracks(m_nCurrentTrack, 1, 0);
      break;
    case PlayState::kTrayOpen: {
      std::vector<TableRecord> table;
      if (m_pCommand && m_pCommand->ReadTable(std::max(m_nSlotCount, 1), &table) >= 0) {
        m_changerTable.fill(0);
        if (!table.empty()) std::copy(table[0].bytes, table[0].bytes + 9, m_changerTable.begin());
      }
      // The disc left the deck: its slot shows no disc and nothing of it
      // can be undone.
      if (const int s = SlotIndex(m_nCurrentDisc == 0 ? 1 : m_nCurrentDisc); s >= 0) {
        const auto si = static_cast<std::size_t>(s);
        // A table that still lists the disc means it is merely out on the tray; if the bit is
        // gone, the slot is empty.
        m_discStates[si] = (m_changerTable[1] & (1u << s)) ? discstate::kTrayOpen : discstate::kNoDisc;
        m_writable[si] = 0;
      }
      m_edits.m_lastEdit = {};
      m_titles.m_bTitlesRead = false;
      m_groups.m_bGroupMode = false;
      m_titles.ReleaseCodec();
      // Cleared only now, because the slot of the leaving disc was looked up by this number above.
      m_nCurrentDisc = 0;
      Hint(mdhint::kNoDisc);
      if (from == PlayState::kPlay || from == PlayState::kPause) Hint(mdhint::kTime, 0, 0, 0, 0);
      break;
    }
    case PlayState::kRecord:
    case PlayState::kRecordUnlit: OnRecordingStart(m_nCurrentTrack); break;
    case PlayState::kRecordStandby: OnRecordStandby(from); break;
    default: break;
  }
  if (from == PlayState::kTrayOpen && to != PlayState::kTrayOpen && m_nCurrentDisc > 0) {
    // A disc came in.
    if (m_status.condition == 3) {
      m_edits.m_lastEdit = {};
    } else {
      // LoadSlot trusts the presence bits, and those read while the tray was open may lack this
      // disc. The table must be read first, or the slot could be taken for empty.
      std::vector<TableRecord> table;
      if (m_pCommand && m_pCommand->ReadTable(std::max(m_nSlotCount, 1), &table) >= 0) {
        m_changerTable.fill(0);
        if (!table.empty()) std::copy(table[0].bytes, table[0].bytes + 9, m_changerTable.begin());
      }
      m_edits.m_lastEdit = {};
      LoadSlot(m_nCurrentDisc);
      Hint(mdhint::kDisc, m_nCurrentDisc);
    }
  }
  if (wasRecording && !recording) {
    // The recording ended: the database takes the tracks' final times.
    ReadTocEntry(m_nCurrentDisc);
    // The deck no longer records, so without this flag, and with no job active, OnRecordingTick
    // would return at once and the final times would be lost.
    m_bTocChanged = true;
    OnRecordingTick();
    // Reset after the tick, which still needs the first recorded track to know from where the
    // times are to be read again.
    m_nRecordFirstTrack = 0;
  }
}

void CMdDeck::OnRecordingStart(int track) {
  m_edits.m_lastEdit = {};
  const int disc = m_nCurrentDisc;
  const int s = SlotIndex(disc);
  if (s < 0 || m_discStates[static_cast<std::size_t>(s)] != discstate::kLoaded || track < 1) return;
  // Keeps the lowest track of the recording, as the end of it reads the times of all tracks from
  // there on. 0 means that nothing has been recorded yet.
  if (m_nRecordFirstTrack == 0 || track < m_nRecordFirstTrack) m_nRecordFirstTrack = track;
  const int record = m_records[static_cast<std::size_t>(s)];
  if (m_pDatabase != nullptr && record >= 0 && m_pDatabase->GetTrackCount(record) < track) AddRecordedTrack(track);
  if (!JobActive()) return;
  for (const int variant : {kTextFirst, kTextSecond}) {
    std::string title;
    m_pRecJob->GetRegisteredTitle(variant, track, &title, disc);
    if (title.empty()) continue;
    // The deck may refuse a title while it starts to record. A kCannotExecute is tried again after
    // a second, up to ten times; success or any other error ends the attempts for this variant.
    for (int attempt = 0; attempt < 10; ++attempt) {
      const int rc = m_titles.WriteTitleToDeck(variant, title, disc, track, false, false);
      if (rc != lres::kCannotExecute) break;
      WaitPumping(1000);
    }
  }
}

// Without a job this checks whether the user's recording may go ahead, and stops the deck with an
// error if not. The checks run in order: an existing track would be recorded over, no digital
// signal arrives, the source is copy-protected. During a job they are all skipped.
void CMdDeck::OnRecordStandby(PlayState from) {
  if (!JobActive()) {
    const int tracks = GetTocTrackCount(0);
    if (from == PlayState::kStop && m_nCurrentTrack >= 1 && m_nCurrentTrack <= tracks) {
      WaitPumping(2000);
      CDiscDeck::Stop();
      HintAll(mdhint20::kError, deckres::kNoOverwrite);
      return;
    }
    // The bit is set while the input has no signal. The deck gets ten polls, 100 ms apart, to
    // clear it before the recording is given up.
    if (m_status.s[7] & 0x10) {
      bool locked = false;
      for (int poll = 0; poll < 10 && !locked; ++poll) {
        WaitPumping(100);
        MdStatus now{};
        if (m_pCommand && m_pCommand->GetMdStatus(&now) == 0) {
          // Only this byte is taken over. The rest of m_status stays as it was, so that OnStatus
          // still notices other changes when the next block comes.
          m_status.s[7] = now.s[7];
          locked = (now.s[7] & 0x10) == 0;
        }
      }
      if (!locked) {
        CDiscDeck::Stop();
        HintAll(mdhint20::kError, deckres::kNoDigitalInput);
        return;
      }
    }
    if (m_status.s[7] & 0x20) {
      CDiscDeck::Stop();
      HintAll(mdhint20::kError, deckres::kCopyProtected);
      return;
    }
    if (m_pRecJob != nullptr) m_pRecJob->OnDeckStandby();
  }
  if (from == PlayState::kRecord) {
    if (m_nCurrentTrack > 0) SetCursorTrack(m_nCurrentTrack, 1, 0);
    HintAll(mdhint20::kBusy, 0);
    // Remembers that every window was told of a busy deck. OnRecordingTick then owes them all the
    // matching hint that it is done.
    m_bBusyToAll = true;
  }
}

void CMdDeck::AnnounceInput(int input) {
  // Nothing is announced while the host's link flag is on, or when feature bit 0x04 is missing.
  // CanSelectInput tests the same bit for the opposite case.
  if (Host().IsLinkFlagOn() || (m_features[0] & 0x04) == 0) return;
  for (const InputFunction& f : kInputFunctions) {
    if (f.input != input) continue;
    FunctionSlot found = slot::kNone;
    if (m_pMainUnit != nullptr)
      for (int s = 0; s < slot::kCount && found == slot::kNone; ++s)
        if (m_pMainUnit->GetFunctionCode(SlotFromNumber(s)) == f.code) found = SlotFromNumber(s);
    HintAll(mdhint20::kFunction, SlotNumber(found != slot::kNone ? found : f.fallbackSlot));
    return;
  }
}

// ---------------------------------------------------------------------------
// Reports

int CMdDeck::TakeLongReport(std::uint32_t param, std::uint8_t* out) {
  // `out` must hold 33 bytes. It is zeroed first, so a short report leaves zeros behind its end;
  // callers still use the bytes only when the result is above 0.
  std::memset(out, 0, 33);
  if (m_pLink == nullptr) return -1;
  return m_pLink->TakeDeviceEvent(static_cast<std::uint16_t>(param), out);
}

// Stores the entry but leaves the slot's key alone, because OnRecordingTick needs the count from
// before to compare with. That follow-up runs only for the current disc, and only if its last
// track or total time changed.
void CMdDeck::OnTocReport(const MdTocEntry& entry) {
  const int disc = entry.disc;
  const int s = disc >= 1 && disc <= m_nSlotCount ? disc - 1 : -1;
  if (s < 0) return;
  const auto si = static_cast<std::size_t>(s);
  const MdTocEntry old = m_discInfo[si];
  m_discInfo[si] = entry;
  const PlayState state = CurrentPlayState();
  if (disc == m_nCurrentDisc && entry.state != 0 && entry.state != 255 && state != PlayState::kDvdStop &&
      state != PlayState::kDvdStopB &&
      (entry.lastTrack != old.lastTrack || entry.hours != old.hours || entry.minutes != old.minutes ||
       entry.seconds != old.seconds))
    OnRecordingTick();
}

void CMdDeck::OnTableReport(const std::uint8_t* bytes) {
  // Kept so that a repeated report of the same disc does not load it again.
  const int busyBefore = m_changerTable[0];
  m_changerTable.fill(0);
  std::copy(bytes, bytes + 9, m_changerTable.begin());
  m_bTableRead = true;
  // The first byte names the disc the deck is busy with. On a deck of
  // several slots a change takes the deck to that disc; while the recording
  // job runs the deck, the disc is its to follow.
  const int busy = m_changerTable[0];
  if (m_nSlotCount > 1 && busy != busyBefore && busy >= 1 && busy <= m_nSlotCount && !JobActive())
    ReselectDisc(busy);
}

// The disc number is set first, since LoadSlot reads titles, and unknown discs, only for the
// current one. The last edit, titles and codec belong to the disc before and are dropped so that
// nothing of them is applied to the new one.
void CMdDeck::ReselectDisc(int disc) {
  m_nCurrentDisc = disc;
  m_edits.m_lastEdit = {};
  m_titles.m_bTitlesRead = false;
  m_groups.m_bGroupMode = false;
  m_titles.ReleaseCodec();
  LoadSlot(disc);
  Hint(mdhint::kDisc, disc);
}

// Unpacks 13 bytes: the disc number with its high byte first, the track, nine status bytes and the
// condition. Bytes 0x00 0x03 at the start name disc 3.
MdStatus CMdDeck::StatusOfReport(const std::uint8_t* bytes) {
  MdStatus status{};
  status.disc = static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
  status.track = bytes[2];
  std::copy(bytes + 3, bytes + 12, status.s);
  status.condition = bytes[12];
  return status;
}

MdTocEntry CMdDeck::SummaryOfReport(const std::uint8_t* bytes) {
  MdTocEntry e{};
  e.disc = static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
  e.state = bytes[2];
  e.firstTrack = bytes[3];
  e.lastTrack = bytes[4];
  e.hours = bytes[5], e.minutes = bytes[6], e.seconds = bytes[7];
  e.language = bytes[8];
  e.flags = bytes[9];
  e.p10 = bytes[10];
  e.value = static_cast<std::uint16_t>(bytes[11] << 8 | bytes[12]);
  return e;
}

// The main unit gets the block before the deck acts on it, while the deck's own fields still hold
// the state before.
void CMdDeck::OnStatusReport(const MdStatus& status) {
  if (m_pMainUnit != nullptr) m_pMainUnit->OnLeavePcControl(status);
  OnStatus(status);
}

int CMdDeck::GetRecTimeLeft(int disc) const {
  const int s = SlotIndex(disc);
  return s < 0 ? 0 : m_recTime[static_cast<std::size_t>(s)];
}

// Turns the deck's reports into state and hints. Short reports carry their value in `param`; for
// long ones `param` only names the data, which TakeLongReport fetches from the link. False comes
// back only when the base class turned the event away; an unknown code is still true.
bool CMdDeck::OnDeviceEvent(DeviceEventCode code, std::uint32_t param) {
  if (!CUnitComponent::OnDeviceEvent(code, param)) return false;
  std::uint8_t bytes[33];
  const std::uint8_t p0 = static_cast<std::uint8_t>(param & 0xFF);
  switch (code & 0xFF) {
    case 0x07: break;
    case 0x31:
      m_nLevelNotice = p0;
      if (p0 != 0) HintAll(mdhint20::kLevelNotice);
      break;
    case 0x50:
      TakeLongReport(param, bytes);
      OnRecordingTick();
      break;
    case 0x51:
      if (TakeLongReport(param, bytes) > 0) {
        const bool unknown = bytes[1] == 255 && bytes[2] == 255 && bytes[3] == 255;
        m_nTimeTrack = bytes[0];
        // An unknown time becomes -1. On record standby the time counts as 0 whatever the deck
        // reports, since nothing of the track is recorded yet. UpdatePlayTime follows the same
        // rule.
        m_nElapsed = unknown                                     ? -1
                     : CurrentPlayState() == PlayState::kRecordStandby ? 0
                                                                 : Seconds(bytes[1], bytes[2], bytes[3]);
        Hint(mdhint::kTime, m_nTimeTrack, 0, 0, m_nElapsed);
      }
      break;
    case 0x57: m_nSyncLevel = p0; break;
    case 0x70:
      if (TakeLongReport(param, bytes) > 0) OnStatusReport(StatusOfReport(bytes));
      break;
    case 0x71:
      if (TakeLongReport(param, bytes) > 0) OnTocReport(SummaryOfReport(bytes));
      break;
    case 0x72:
      if (TakeLongReport(param, bytes) > 0) OnTableReport(bytes);
      break;
    case 0x74: {
      // Any number other than 2 is stored as the first fader. The index is then 1 or 2, as in
      // GetFaderTime.
      const int which = p0 == 2 ? 2 : 1;
      m_fader[static_cast<std::size_t>(which)] = static_cast<int>((param >> 8) & 0xFF);
      break;
    }
    case 0xC2:
      if (m_nLevelFlag == 0) TakeLongReport(param, bytes);
      break;
    case 0xCE:
      if (m_nMonitorFlag == 0 && TakeLongReport(param, bytes) > 0) m_nLevel = bytes[1] << 8 | bytes[2];
      break;
    case 0xC4:
      HintAll(mdhint20::kError, deckres::kTocUpdated);
      Reload();
      break;
    case 0xC7:
      // The two bits are gathered over several reports, so a second one does not wipe out what the
      // first told.
      m_groups.m_nChangedTitles |= p0 & 0x03;
      HintAll(mdhint20::kTitlesChanged);
      break;
    case 0xC8: break;
    case 0xCA:
      m_nOstrevan = p0;
      if (p0 != 0) {
        if (CUnitDocument* doc = GetDocument())
          doc->PostWindowMessage(doc->GetMainWindow(), appmsg::kPcConnectionMode, 0, 0);
        HintAll(mdhint20::kPcMode, p0);
      }
      break;
    case 0xD1:
      if ((((param >> 24) & 0xFF) & 0x0F) <= 1) m_bRecordStepDone = true;
      break;
    default: break;
  }
  return true;
}

// ---------------------------------------------------------------------------
// After an edit, and while recording

void CMdDeck::OnRecordingTick() {
  // Brings record, key, flag words and times in line with a changed TOC. It acts after an edit,
  // during a recording or while a job is active, and otherwise returns. The last edit says how the
  // tracks moved; the tracks of a recording are added after that.
  const PlayState state = CurrentPlayState();
  const bool recording = IsRecording(state);
  if (!m_bTocChanged && !JobActive() && !recording) return;
  m_bTocChanged = false;
  const int disc = m_nCurrentDisc;
  const int s = SlotIndex(disc);
  if (s < 0) return;
  const auto si = static_cast<std::size_t>(s);
  const int record = m_records[si];
  ReadRecTime(disc);
  // Both counts are taken before StoreTocKey runs below, the new one straight from the TOC entry.
  // The point erase needs their difference.
  const int oldCount = GetTocTrackCount(disc);
  const int newCount = m_discInfo[si].lastTrack >= m_discInfo[si].firstTrack && m_discInfo[si].lastTrack != 0
                           ? m_discInfo[si].lastTrack - m_discInfo[si].firstTrack + 1
                           : 0;
  const LastEdit& last = m_edits.m_lastEdit;
  switch (last.kind) {
    case mdedit::kDivide:
      // The new key gives the second half its flag word and number before the times of both halves
      // are read.
      StoreTocKey(disc);
      ReadTrackTimes(disc, last.first, last.second);
      break;
    case mdedit::kCombine: {
      StoreTocKey(disc);
      // Removing a track moves the later ones down by one. Combining 5 with 3 leaves the result at
      // 4, while combining 3 with 5 leaves it at 3.
      const int combined = last.first > last.second ? last.first - 1 : last.first;
      SetCursorTrack(combined, 1, 0);
      ReadTrackTimes(disc, combined, combined);
      break;
    }
    case mdedit::kPointErase:
      m_edits.DropTrackClips(record, {last.first});
      // With the same number of tracks the erase only shortened one, so its time is read again.
      // With fewer, the whole track is gone, and its row and flag word go too.
      if (newCount == oldCount) {
        ReadTrackTimes(disc, last.first, last.first);
      } else if (m_pDatabase != nullptr && record >= 0) {
        // DeleteTracks takes a list ended by 0, so the closing 0 is needed.
        const std::int32_t list[] = {last.first, 0};
        m_pDatabase->DeleteTracks(record, list);
        RemoveTrackWord(last.first);
      }
      break;
    case mdedit::kRefreshOnly: m_edits.m_lastEdit = {}; break;
    default: break;
  }
  StoreTocKey(disc);
  if (m_nRecordFirstTrack > 0) {
    const int count = SlotTrackCount(disc);
    // Rows are added for tracks the deck has and the record does not, one after the other. The
    // times are then read from the first recorded track on, as an earlier one may have been
    // unfinished at the last look.
    if (m_pDatabase != nullptr && record >= 0)
      for (int t = m_pDatabase->GetTrackCount(record) + 1; t <= count; ++t) AddRecordedTrack(t);
    ReadTrackTimes(disc, m_nRecordFirstTrack, count);
  }
  UpdateWritable(disc);
  Hint(mdhint::kTrackCount, GetTrackCount(disc));
  Hint(mdhint::kBusy, 1);
  // A recording paused told every window that the deck is busy: they all
  // learn that it is done, not the deck's own windows alone (a source
  // window beside it would otherwise take no press after a dubbing).
  if (m_bBusyToAll) {
    m_bBusyToAll = false;
    HintAll(mdhint20::kBusy, 1);
  }
}

// Adds a row and a flag word for a track the deck just made. A track the database refuses gets an
// entry in m_deckOnly instead, where ReadTrackTimes and NoteDeckTitle leave what the deck tells of
// it.
int CMdDeck::AddRecordedTrack(int track) {
  const int disc = m_nCurrentDisc;
  const int s = SlotIndex(disc);
  if (s < 0 || m_pDatabase == nullptr || track < 1 || track > kMaxTracks) return deckres::kDatabase;
  const int record = m_records[static_cast<std::size_t>(s)];
  if (record < 0) return deckres::kNotLoaded;
  // A track the record could not take is shown from what the deck tells
  // of it. One past the stored tracks that it already could not take, or
  // one after such a gap, is not tried again this session: each try would
  // be told again, and a row put in after the gap would carry another
  // track's number. A row put in among the stored tracks (a divide) is
  // always tried.
  auto& kept = m_deckOnly[static_cast<std::size_t>(s)];
  const int stored = m_pDatabase->GetTrackCount(record);
  // With 10 tracks stored and 11 refused earlier, 11 is not tried again, and 12 is turned away as
  // well, since it lies beyond the gap. Both still get their entry.
  if (stored >= 0 && track > stored && (kept.contains(track) || (!kept.empty() && track > stored + 1))) {
    kept[track];
    return deckres::kDatabase;
  }
  const int inserted = m_pDatabase->InsertTrack(record, track - 1);
  if (inserted < 0) {
    kept[track];
    return inserted;
  }
  // Indexed by the recording mode 0 to 3. ReadDiscIntoDatabase gets the mode back from bits 1 and
  // 2 of these values. They serve until ReadTrackTimes stores the flags the deck itself reports.
  static constexpr std::uint8_t kFlagsOfMode[4] = {0xC6, 0xC4, 0xC2, 0xC0};
  DeckTrackInfo info;
  info.flags = kFlagsOfMode[m_status.s[6] & 3];
  info.mediaKind = 2;
  const int rc = m_pDatabase->UpdateTrack(record, track, info);
  InsertTrackWord(track);
  // Positive results are no errors, so callers get either 0 or a negative code.
  return std::min(rc, 0);
}

int CMdDeck::GetRecordedTrackCount(int disc) const {
  const int record = GetSlotRecord(disc);
  return m_pDatabase != nullptr && record >= 0 ? std::max(m_pDatabase->GetTrackCount(record), 0) : 0;
}

void CMdDeck::DropRecordedTrack(int track) {
  const int record = GetSlotRecord(0);
  if (m_pDatabase != nullptr && record >= 0 && track >= 1 && m_pDatabase->GetTrackCount(record) >= track) {
    const std::int32_t list[] = {track, 0};
    m_pDatabase->DeleteTracks(record, list);
  }
  // Runs even when the record had no such row, because the flag word and the kept entries can
  // exist without one.
  RemoveTrackWord(track);
}

// Reads times and flags for a range of tracks. Each goes to the record if it has the row and takes
// the time, otherwise to m_deckOnly. The first deck error ends the run, and what was stored until
// then stays.
int CMdDeck::ReadTrackTimes(int disc, int first, int last) {
  const int s = SlotIndex(disc);
  if (s < 0 || m_pDatabase == nullptr || !m_pCommand) return deckres::kDatabase;
  const int record = m_records[static_cast<std::size_t>(s)];
  if (record < 0) return deckres::kNotLoaded;
  const int stored = std::max(m_pDatabase->GetTrackCount(record), 0);
  auto& deckOnly = m_deckOnly[static_cast<std::size_t>(s)];
  last = std::min(last, kMaxTracks);
  for (int t = std::max(first, 1); t <= last; ++t) {
    const auto only = deckOnly.find(t);
    // Ends at the first track that has neither a row nor a kept entry, since there is no place to
    // put its time.
    if (t > stored && only == deckOnly.end()) break;
    ItemRecord item{};
    const int rc = m_pCommand->GetMdItemRecord(disc, t, &item);
    if (rc != 0) return rc;
    const bool unknown = item.hours == 255 && item.minutes == 255 && item.seconds == 255;
    const int seconds = unknown ? 0xFFFF : Seconds(item.hours, item.minutes, item.seconds);
    if (t > stored || m_pDatabase->SetTrackTime(record, t, static_cast<std::uint16_t>(seconds)) < 0) {
      deckOnly[t].seconds = seconds;
      continue;
    }
    // -1 makes GetTrackTime use the record's time again. The entry itself stays, as it may still
    // hold a title.
    if (only != deckOnly.end()) only->second.seconds = -1;
    m_pDatabase->SetTrackFlags(record, t, item.extra[0]);
    m_pDatabase->SetTrackAttribute(record, t, item.extra[1]);
  }
  return 0;
}

// 0xFFFF stands for not found, for an empty disc and for a failed search alike. An empty disc is
// one whose last track is 0 or lies just below its first.
int CMdDeck::FindDiscRecord(int disc) {
  const int s = SlotIndex(disc);
  if (s < 0 || m_pDatabase == nullptr) return 0xFFFF;
  const auto si = static_cast<std::size_t>(s);
  const TocKey& key = m_tocKeys[si];
  if (m_discStates[si] != discstate::kLoaded || key[1] == 0 || key[1] + 1 == key[0]) return 0xFFFF;
  const int record = m_pDatabase->FindDiscByToc(key);
  return record < 0 ? 0xFFFF : record;
}

// ---------------------------------------------------------------------------
// Discs, times and tracks

const MdTocEntry& CMdDeck::GetDiscInfo(int disc) const {
  static const MdTocEntry none{};
  const int s = SlotIndex(disc);
  return s < 0 ? none : m_discInfo[static_cast<std::size_t>(s)];
}

int CMdDeck::IsDiscWritable(int disc) const {
  const int s = SlotIndex(disc);
  return s < 0 ? 0 : m_writable[static_cast<std::size_t>(s)];
}

int CMdDeck::IsDiscFlagSet(int disc) const { return (GetDiscInfo(disc).flags & 0x02) ? 1 : 0; }

// Drops the slot's disc and, unlike ResetDiscs, deletes its record from the database. The presence
// bits stay, so the disc can be loaded again.
void CMdDeck::ForgetDisc(int disc) {
  const int s = SlotIndex(disc);
  if (s < 0) return;
  ForgetDeckOnly(disc);
  const auto si = static_cast<std::size_t>(s);
  m_discStates[si] = discstate::kNotLoaded;
  m_writable[si] = 0;
  const int record = m_records[si];
  if (m_pDatabase != nullptr && record >= 0) {
    // The database's current record is the disc's no more.
    if (m_pDatabase->GetCurrentRecord() == record) m_pDatabase->SetCurrent(-1);
    m_pDatabase->DeleteRecord(record);
  }
  m_records[si] = -1;
  m_recordComplete[si] = 0;
}

int CMdDeck::GetDiscKind(int disc) const {
  const int s = SlotIndex(disc);
  if (s < 0 || m_discStates[static_cast<std::size_t>(s)] != discstate::kLoaded) return 0;
  const MdTocEntry& e = m_discInfo[static_cast<std::size_t>(s)];
  // This flag comes before the state, so a disc that has it is 254 whatever else is told of it.
  // For state 1 the flag 0x01 then decides between 17 and 1.
  if (e.flags & 0x04) return 254;
  switch (e.state) {
    case 1: return (e.flags & 0x01) ? 17 : 1;
    case 2: return 2;
    case 3: return 3;
    default: return 255;
  }
}

int CMdDeck::HasFeatureBit(int bit) const { return bit >= 0 && bit < 8 && (m_features[0] & (1u << bit)) ? 1 : 0; }

bool CMdDeck::CheckFirmware(int feature) const {
  // Version 1.05 becomes 105, which is not enough for feature 0, while 1.06 becomes 106 and is.
  // Feature 1 likewise needs more than 2.00.
  const int version = m_nFwMajor * 100 + m_nFwMinor;
  switch (feature) {
    case 0: return version > 105;
    case 1: return version > 200;
    default: return false;
  }
}

bool CMdDeck::IsOptionActive() const { return Host().IsLinkFlagOn() && (m_status.s[5] & 0x18) != 0; }

int CMdDeck::IsDiscReady(int disc) {
  // -1 says that the table has not been read and nothing is known yet, which is not the same as 0,
  // a disc that is not ready.
  if (!m_bTableRead) return -1;
  return GetDiscState(disc) == discstate::kLoaded ? 1 : 0;
}

int CMdDeck::IsDiscRecordable(int disc) {
  if (GetDiscState(disc) != discstate::kLoaded) return -1;
  return IsDiscWritable(disc) != 0 ? 1 : 0;
}

int CMdDeck::CanWriteTitles(int /*disc*/) { return IsReady() ? 1 : 0; }

int CMdDeck::IsDiscPresent(int disc) {
  if (!m_bTableRead) return -1;
  if (disc == 0) disc = m_nCurrentDisc;
  if (disc < 1 || disc > kSlots) return 0;
  return (m_changerTable[1] & (1u << (disc - 1))) ? 1 : 0;
}

int CMdDeck::RegisteredSeconds(int disc) {
  if (!JobActive()) return 0;
  const int count = JobCount(disc);
  const int first = GetTocTrackCount(disc);
  int total = 0;
  // Registered entries are numbered on from the disc's own tracks: with 10 on the disc and 3
  // registered, entries 11 to 13 are added up. A negative time counts as 0.
  for (int i = 1; i <= count; ++i) total += std::max(m_pRecJob->GetRegisteredTime(disc, first + i), 0);
  return total;
}

int CMdDeck::GetDiscTime(int disc, int kind) {
  if (disc == 0) disc = m_nCurrentDisc;
  const int s = SlotIndex(disc);
  if (s < 0 || m_discStates[static_cast<std::size_t>(s)] == discstate::kNoDisc) return -1;
  const auto si = static_cast<std::size_t>(s);
  const bool loaded = m_discStates[si] == discstate::kLoaded;
  const TocKey& key = m_tocKeys[si];
  const int tocTime = loaded ? Seconds(key[2], key[3], key[4]) : 0;
  // With 3000 s recorded, 1440 s left and 600 s registered by the job, kind 0 gives 3000, kind 1
  // gives 840 and kind 2 gives 4440. Kinds 3 and 4 are the elapsed and the remaining time of the
  // current track, and are 0 for other discs.
  switch (kind) {
    case 0: return tocTime;
    case 1:
    case 5: return m_recTime[si] - RegisteredSeconds(disc);
    case 2: return tocTime + m_recTime[si];
    case 3: return disc == m_nCurrentDisc ? std::max(m_nElapsed, 0) : 0;
    case 4: {
      if (disc != m_nCurrentDisc || m_nCurrentTrack < 1) return 0;
      const int length = GetTrackTime(disc, m_nCurrentTrack);
      return std::max(length - std::max(m_nElapsed, 0), 0);
    }
    default: return -1;
  }
}

void CMdDeck::GetTimeFigures(int* a, int* b, int* c, int disc) {
  *a = GetDiscTime(disc, 0);
  *b = GetDiscTime(disc, 1);
  *c = GetDiscTime(disc, 2);
}

int CMdDeck::GetTrackTimeAndMode(int disc, int track, int* mode) {
  *mode = 0;
  if (track == 0) track = m_nCurrentTrack;
  // A track past the end of the disc can only be a registered entry, so the job gives its time and
  // the mode stays 0.
  if (track > GetTocTrackCount(disc))
    return m_pRecJob != nullptr ? m_pRecJob->GetRegisteredTime(disc == 0 ? m_nCurrentDisc : disc, track) : 0;
  const DeckOnlyTrack* only = DeckOnlyOf(disc, track);
  // A time kept for a track the database refused goes before the stored one. 0xFFFF is the stored
  // mark for an unknown time and leaves here as -1.
  const int seconds =
      only != nullptr && only->seconds >= 0 ? only->seconds : CDiscDeck::GetTrackTimeAndMode(disc, track, mode);
  return seconds == 0xFFFF ? -1 : RunTrackTime(disc, track, seconds);
}

int CMdDeck::GetTrackTime(int disc, int track) {
  if (track == 0) track = m_nCurrentTrack;
  if (track > GetTocTrackCount(disc))
    return m_pRecJob != nullptr ? m_pRecJob->GetRegisteredTime(disc == 0 ? m_nCurrentDisc : disc, track) : 0;
  const DeckOnlyTrack* only = DeckOnlyOf(disc, track);
  const int seconds = only != nullptr && only->seconds >= 0 ? only->seconds : CDiscDeck::GetTrackTime(disc, track);
  return seconds == 0xFFFF ? -1 : RunTrackTime(disc, track, seconds);
}

int CMdDeck::RunTrackTime(int disc, int track, int seconds) {
  // A track a run records is on the disc before its time is, and the disc
  // gives only the seconds recorded so far until the track ends: until
  // then it shows the time of its registered entry.
  if (m_pRecJob == nullptr || m_pRecJob->GetState() <= 0) return seconds;
  if (disc == 0) disc = m_nCurrentDisc;
  const bool beingRecorded = disc == m_nCurrentDisc && track == m_nCurrentTrack && IsRecording(CurrentPlayState());
  // A finished track with a time keeps its own. The registered time is used for a track being
  // recorded, or one whose time is still 0, and only if it is above 0.
  if (seconds != 0 && !beingRecorded) return seconds;
  const int entry = m_pRecJob->GetRegisteredTime(disc, track);
  return entry > 0 ? entry : seconds;
}

int CMdDeck::GetTrackCount(int disc) { return GetTocTrackCount(disc) + JobCount(disc); }
int CMdDeck::GetCurrentDisc() { return m_nCurrentDisc; }
int CMdDeck::GetCurrentTrack() { return m_nCurrentTrack; }
int CMdDeck::GetDiscSlotCount() { return m_nSlotCount; }
PlayState CMdDeck::CurrentPlayState() { return PlayStateFromByte(m_status.s[1]); }

int CMdDeck::GetTrackFlags(int track, int disc) {
  if (track > GetTocTrackCount(disc) && JobActive())
    return m_pRecJob->GetRegisteredFlags(track, disc == 0 ? m_nCurrentDisc : disc);
  return CDiscDeck::GetTrackFlags(track, disc);
}

void CMdDeck::SetTrackFlags(int track, int flags, int disc) {
  if (track > GetTocTrackCount(disc) && JobActive()) {
    m_pRecJob->SetRegisteredFlags(track, flags, disc == 0 ? m_nCurrentDisc : disc);
    return;
  }
  CDiscDeck::SetTrackFlags(track, flags, disc);
  // Group data is held for the current disc alone, so a change on another disc must not touch it.
  if (disc == 0 || disc == m_nCurrentDisc) m_groups.UpdateGroupWord(track);
}

void CMdDeck::InsertTrackWord(int track) {
  auto& words = Words(0);
  if (words.empty() || track < 1) return;
  // Word t belongs to track t, so a new track 3 goes in at index 3 and the old word 3 moves to 4.
  // A number past the end is appended, and the list is cut again to kMaxTracks words besides word
  // 0.
  const auto at = static_cast<std::size_t>(std::min<int>(track, static_cast<int>(words.size())));
  words.insert(words.begin() + static_cast<std::ptrdiff_t>(at), 0);
  if (words.size() > static_cast<std::size_t>(kMaxTracks) + 1) words.resize(static_cast<std::size_t>(kMaxTracks) + 1);
}

const CMdDeck::DeckOnlyTrack* CMdDeck::DeckOnlyOf(int disc, int track) const {
  const int s = SlotIndex(disc);
  if (s < 0 || track < 1) return nullptr;
  const auto& kept = m_deckOnly[static_cast<std::size_t>(s)];
  const auto it = kept.find(track);
  return it == kept.end() ? nullptr : &it->second;
}

// Keeps a title that the deck took and the database did not. Once the database has it, the mark is
// cleared and GetTrackTitle reads the record again; the entry stays, as its time may still be
// needed.
void CMdDeck::NoteDeckTitle(int disc, int track, bool single, const std::string& text, bool stored) {
  const int s = SlotIndex(disc);
  if (s < 0 || track < 1) return;
  auto& kept = m_deckOnly[static_cast<std::size_t>(s)];
  const std::size_t form = single ? 0 : 1;
  if (stored) {
    if (const auto it = kept.find(track); it != kept.end()) it->second.titled[form] = false;
    return;
  }
  DeckOnlyTrack& only = kept[track];
  only.titled[form] = true;
  only.title[form] = text;
}

void CMdDeck::ForgetDeckOnly(int disc) {
  const int s = SlotIndex(disc);
  if (s >= 0) m_deckOnly[static_cast<std::size_t>(s)].clear();
}

// Moves the kept entries to their new numbers after tracks were moved, removed or added.
// `numberAfter` gives the new number for an old one, and below 1 drops the entry. A second map is
// filled so that a moved entry cannot overwrite one that has yet to move.
void CMdDeck::RenumberDeckOnly(const std::function<int(int)>& numberAfter) {
  const int s = SlotIndex(0);
  if (s < 0) return;
  auto& kept = m_deckOnly[static_cast<std::size_t>(s)];
  std::map<int, DeckOnlyTrack> renumbered;
  for (auto& [t, only] : kept)
    if (const int after = numberAfter(t); after >= 1) renumbered.emplace(after, std::move(only));
  kept = std::move(renumbered);
}

void CMdDeck::RemoveTrackWord(int track) {
  // What is kept of the later tracks moves down with them.
  RenumberDeckOnly([track](int t) { return t == track ? 0 : t > track ? t - 1 : t; });
  auto& words = Words(0);
  if (track < 1 || static_cast<std::size_t>(track) >= words.size()) return;
  words.erase(words.begin() + track);
  if (m_nMarkedTrack == track) m_nMarkedTrack = 0;
}

int CMdDeck::SetSelectMode(int flag) {
  // Entering a selection drops an operation that was waiting, so that it is not carried out on
  // tracks chosen for something else. Leaving one does not.
  if (flag != 0) m_nPendingOperation = 0;
  return CDiscDeck::SetSelectMode(flag);
}

int CMdDeck::SetSelectModeBit(int bits, int on) {
  if (on != 0 && bits != 0) m_nPendingOperation = 0;
  return CDiscDeck::SetSelectModeBit(bits, on);
}

void CMdDeck::GetLiveDiscTitles(int disc, std::string* first, std::string* second) {
  // The raw titles are those of the current disc. For any other disc, or before they are read, the
  // caller's strings stay as they were.
  if (!m_titles.m_bTitlesRead || (disc != 0 && disc != m_nCurrentDisc)) return;
  *first = m_titles.m_rawTitle[0];
  *second = m_titles.m_rawTitle[1];
}

void CMdDeck::GetDiscTitle(int variant, std::string* out, int disc) {
  const int job = m_pRecJob != nullptr ? m_pRecJob->GetState() : 0;
  // In these two job states the title registered for the disc is shown, asked for as track 0, and
  // not the one on the disc.
  if (job == 1 || job == 2) {
    m_pRecJob->GetRegisteredTitle(variant != 0 ? kTextFirst : kTextSecond, 0, out, disc == 0 ? m_nCurrentDisc : disc);
    return;
  }
  CDiscDeck::GetDiscTitle(variant, out, disc);
}

void CMdDeck::GetShownDiscTitle(int variant, std::string* out, int disc) {
  GetDiscTitle(variant, out, disc);
  // The state texts of an empty or unread slot stand as they are.
  if (GetDiscState(disc) != discstate::kLoaded) return;
  *out = GroupTitleState::DiscTitleOf(variant, *out, GetTrackCount(disc));
}

int CMdDeck::SetShownDiscTitle(int variant, std::string_view text, int disc) {
  // On a disc whose title also holds its groups, the shown text is only a part. BuildGroupTitle
  // puts it back in as group 0; writing it directly would replace the group data along with it.
  if (m_groups.IsCodecDisc(disc)) return m_groups.BuildGroupTitle(variant, text, disc, 0);
  return SetDiscTitle(variant, text, disc);
}

void CMdDeck::GetDiscArtist(int variant, std::string* out, int disc) { CDiscDeck::GetDiscArtist(variant, out, disc); }

int CMdDeck::SetDiscTitle(int variant, std::string_view text, int disc) {
  return m_titles.SetDiscTitle(variant, text, disc);
}

int CMdDeck::SetTrackTitle(int variant, int track, std::string_view text, int disc) {
  return m_titles.SetTrackTitle(variant, track, text, disc);
}

int CMdDeck::SetDiscArtist(int /*variant*/, std::string_view /*text*/, int /*disc*/) {
  // An MD has no artist: writing the artist as track 1's title would put
  // it on the wrong track.
  return lres::kCannotExecute;
}

// Asks in this order: the job for a track past the disc's end, the record, then a title kept
// because the database refused it. An empty result during a job falls back to the registered
// title.
void CMdDeck::GetTrackTitle(int variant, int track, std::string* out, int disc) {
  out->clear();
  if (track > GetTocTrackCount(disc)) {
    if (JobActive())
      m_pRecJob->GetRegisteredTitle(variant != 0 ? kTextFirst : kTextSecond, track, out,
                                    disc == 0 ? m_nCurrentDisc : disc);
    return;
  }
  CDiscDeck::GetTrackTitle(variant, track, out, disc);
  if (const DeckOnlyTrack* only = DeckOnlyOf(disc, track); only != nullptr) {
    // The same numbering as in NoteDeckTitle: 0 for the single form, which a variant other than 0
    // asks for, and 1 for the other.
    const std::size_t form = variant != 0 ? 0 : 1;
    if (only->titled[form]) *out = only->title[form];
  }
  // A track a run records has no title on the disc yet: its entry's title.
  if (out->empty() && track > 0 && m_pRecJob != nullptr && m_pRecJob->GetState() > 0)
    m_pRecJob->GetRegisteredTitle(variant != 0 ? kTextFirst : kTextSecond, track, out,
                                  disc == 0 ? m_nCurrentDisc : disc);
}

// ---------------------------------------------------------------------------
// Transport

namespace {
bool IsRecordingState(PlayState s) {
  return IsRecording(s) || s == PlayState::kRecordClassOnly;
}
}  // namespace

// The track from which Play and Pause begin: the current one, else the first selected, else the
// first of the first selected group, else 1. 0 means there is nothing to choose from, and the
// caller leaves the start to the deck.
int CMdDeck::StartTrack() {
  if (m_nCurrentTrack > 0) return m_nCurrentTrack;
  if (m_nSelectMode == 0) return 0;
  std::vector<int> tracks;
  if (GetSelectedTracks(&tracks, 0) > 0) return tracks.front();
  if (GetSelectedGroupTracks(&tracks, 0) > 0) {
    const int first = GetGroupFirstTrack(0, tracks.front());
    if (first > 0) return first;
  }
  return CurrentPlayState() == PlayState::kTrayOpen ? 0 : 1;
}

int CMdDeck::Play() {
  const PlayState state = CurrentPlayState();
  if (state == PlayState::kPlay) return 0;
  // Both states are left with the pause key, so they go to Pause and not to a new start, which
  // would begin the track afresh.
  if (state == PlayState::kPause || state == PlayState::kRecordStandby) return Pause();
  const int start = StartTrack();
  return start > 0 ? PlayDisc(0, start) : CDiscDeck::Play();
}

int CMdDeck::PlayDisc(int disc, int track) {
  const PlayState state = CurrentPlayState();
  // Choosing the current disc without a track starts nothing; the windows are only told to show
  // it.
  if ((disc == 0 || disc == m_nCurrentDisc) && track == 0 && state != PlayState::kTrayOpen) {
    Hint(mdhint::kDisc, disc == 0 ? m_nCurrentDisc : disc);
    return 0;
  }
  if (disc == 0) disc = m_nCurrentDisc;
  if (GetTocTrackCount(disc) == 0 && m_nBusy == 0) return 0;
  // The main unit is switched to the MD before playing, so that the deck is heard. While recording
  // this is left out, as it would change the source being recorded.
  if (!IsRecordingState(state) && m_pMainUnit != nullptr) {
    FunctionSlot previous = slot::kCd;
    m_pMainUnit->SelectFunctionChecked(slot::kMd, &previous);
  }
  // Group mode plays just the run of tracks around `track`, which needs firmware above 1.05. The
  // deck is stopped first and given time. If no run is found, play goes on in the normal way
  // below.
  if (m_groups.m_bGroupMode && CheckFirmware(0)) {
    CDiscDeck::Stop();
    WaitPumping(100);
    WaitPumping(100);
    int first = 0, last = 0;
    if (m_groups.GetRunBounds(disc, track, &first, &last)) return PlayTracks(disc, track, first, last);
  }
  return CDiscDeck::PlayDisc(disc, track);
}

// True for deck A when it is stopped and the main unit has another function selected. Pause and
// PauseAt then do nothing and report success.
bool CMdDeck::IsOffFunction() const {
  return m_nUnitAddress == unit::kMdA && m_pMainUnit != nullptr && m_pMainUnit->GetCurrentSlot() != slot::kMd &&
         PlayStateFromByte(m_status.s[1]) == PlayState::kStop;
}

int CMdDeck::Pause() {
  if (IsOffFunction()) return 0;
  if (CurrentPlayState() == PlayState::kStop) {
    const int start = StartTrack();
    if (start > 0) return CDiscDeck::PauseAt(m_nCurrentDisc, start);
  }
  return CDiscDeck::Pause();
}

int CMdDeck::PauseAt(int disc, int track) {
  if (IsOffFunction()) return 0;
  const int job = m_pRecJob != nullptr ? m_pRecJob->GetState() : 0;
  // In state 1 the pause key belongs to the job, which takes its own step. In any later state it
  // is ignored, so that a running recording is not disturbed.
  if (job == 1) return m_pRecJob->PauseStep();
  if (job > 0) return 0;
  if (disc == 0) disc = m_nCurrentDisc;
  const PlayState state = CurrentPlayState();
  if ((state == PlayState::kPlay || state == PlayState::kPause) && disc == m_nCurrentDisc) return Pause();
  if (m_groups.m_bGroupMode && CheckFirmware(0)) {
    int first = 0, last = 0;
    if (m_groups.GetRunBounds(disc, track, &first, &last)) return PauseTracks(disc, track, first, last);
  }
  return CDiscDeck::PauseAt(disc, track);
}

int CMdDeck::Record() {
  const PlayState state = CurrentPlayState();
  if (!IsRecordingState(state)) {
    if (state == PlayState::kPlay || state == PlayState::kPause) CDiscDeck::Stop();
    WaitPumping(100);
  }
  // OnRecordingTick reads the last edit to explain a changed TOC. Left in place, an earlier divide
  // or erase would be applied again to the tracks of this recording.
  m_edits.m_lastEdit = {};
  return CDiscDeck::Record();
}

int CMdDeck::Eject(int disc) {
  if (!m_pCommand) return lres::kCannotExecute;
  // Only a deck with several slots and feature bit 0x01 is told which disc to eject. Any other
  // ejects its current disc whatever number was passed.
  if (m_nSlotCount > 1 && (m_features[0] & 0x01)) return CDiscDeck::Eject(disc);
  return m_pCommand->EjectCurrent();
}

int CMdDeck::UpdatePlayTime() { return UpdatePlayTime(m_nTimeMode); }

int CMdDeck::UpdatePlayTime(int value) {
  if (!m_pCommand) return lres::kCannotExecute;
  std::uint8_t time[4] = {};
  const int rc = m_pCommand->Query28(value, time);
  if (rc != 0) return rc;
  const bool unknown = time[1] == 255 && time[2] == 255 && time[3] == 255;
  m_nTimeTrack = time[0];
  m_nElapsed = unknown ? -1 : CurrentPlayState() == PlayState::kRecordStandby ? 0 : Seconds(time[1], time[2], time[3]);
  Hint(mdhint::kTime, m_nTimeTrack, 0, 0, m_nElapsed);
  // While a job runs, the disc's time figures are sent with every tenth update. The counter moves
  // only during a job, because the test before it comes first.
  if (JobActive() && ++m_nTimeTicks % 10 == 0) {
    int a = 0, b = 0, c = 0;
    GetTimeFigures(&a, &b, &c, 0);
    Hint(mdhint::kTimeFigures, a, b, c);
  }
  return 0;
}

void CMdDeck::StopForModeReset() {
  const PlayState state = CurrentPlayState();
  if (state == PlayState::kPlay || state == PlayState::kPause) {
    Stop();
    WaitPumping(kStopSettleMs);
  }
  SetPlayMode(1, 0);
}

// Changes one group of bits in the play mode byte and sends the whole byte. From 0x00, kind 1 with
// value 2 gives 0x10. If nothing changes, nothing is sent and the result is 0.
int CMdDeck::SetPlayMode(int kind, int value) {
  int byte = m_status.s[4];
  switch (kind) {
    case 0: byte = (byte & ~0x07) | (value & 0x07); break;
    case 1: byte = (byte & ~0x18) | ((value & 0x03) << 3); break;
    case 2: byte = (byte & ~0x20) | ((value & 0x01) << 5); break;
    case 3: byte = (byte & ~0x40) | ((value & 0x01) << 6); break;
    default: return 0;
  }
  if (byte == m_status.s[4]) return 0;
  // Stored before sending, so the deck's report of the same byte shows no difference and OnStatus
  // sends no hints for it.
  m_status.s[4] = static_cast<std::uint8_t>(byte);
  ApplyPlayModes(byte);
  return m_pCommand ? m_pCommand->CmdA1(byte) : lres::kCannotExecute;
}

// ---------------------------------------------------------------------------
// Settings

int CMdDeck::SetOptionBit(int bit, int on) {
  if (!m_pCommand || bit < 0 || bit > 7) return lres::kCannotExecute;
  const int old = m_status.s[5];
  const int value = on != 0 ? old | (1 << bit) : old & ~(1 << bit);
  // The command carries the option byte and the recording mode together, so the one that is not
  // being changed goes along with its present value. SetRecMode does the same the other way round.
  const int rc = m_pCommand->MdSetOption(value, m_status.s[6]);
  if (rc != 0) return rc;
  ReadStatus();
  // Compares with what the deck reports afterwards, so the hint goes out only if the deck really
  // took the change.
  if (((old ^ m_status.s[5]) & 0x08) != 0) Hint(mdhint::kGroupPlay, (m_status.s[5] >> 3) & 1);
  return 0;
}

// Converts the time left on the other loaded discs without asking the deck: 3600 s in mode 0
// become 14400 in mode 3, and going on to mode 1 gives 14400 * 2 / 4 = 7200. The current disc is
// skipped, because SetRecMode reads its time anew.
void CMdDeck::ScaleRecTimes(int from, int to) {
  const int f = ModeFactor(from), t = ModeFactor(to);
  if (f == t) return;
  for (int s = 0; s < kSlots; ++s) {
    if (s + 1 == m_nCurrentDisc || m_discStates[static_cast<std::size_t>(s)] != discstate::kLoaded) continue;
    auto& v = m_recTime[static_cast<std::size_t>(s)];
    v = v * t / f;
  }
}

int CMdDeck::SetRecMode(int mode) {
  if (!m_pCommand || mode < 0 || mode > 3) return lres::kCannotExecute;
  const int old = m_status.s[6];
  if (mode == old) return 0;
  const int rc = m_pCommand->MdSetOption(m_status.s[5], mode);
  if (rc != 0) return rc;
  ReadStatus();
  // Set by hand after the read, since the status may still give the old mode, and the next call
  // compares with this byte.
  m_status.s[6] = static_cast<std::uint8_t>(mode);
  ScaleRecTimes(old, mode);
  const int disc = m_nCurrentDisc;
  ReadRecTime(disc);
  // Every disc the job registers tracks for must still hold them.
  int shortDisc = 0;
  // Runs after the times were scaled and read, as it compares against the time in the new mode.
  // The search ends at the first disc on which the registered tracks no longer fit, and the job is
  // told of that one.
  if (m_pRecJob != nullptr && m_pRecJob->GetState() == 1)
    for (int d = 1; d <= m_nSlotCount && shortDisc == 0; ++d)
      if (JobCount(d) > 0 && RegisteredSeconds(d) > m_recTime[static_cast<std::size_t>(d - 1)]) shortDisc = d;
  if (shortDisc != 0) {
    Hint(mdhint::kError, deckres::kNoRecordingTime);
    m_pRecJob->OnRecordingTimeShort(shortDisc);
  } else {
    Hint(mdhint::kTrackCount, GetTrackCount(disc));
  }
  int a = 0, b = 0, c = 0;
  GetTimeFigures(&a, &b, &c, disc);
  Hint(mdhint::kTimeFigures, a, b, c);
  return 0;
}

// Gives the last known value when the deck does not answer, and 0 for a kind other than 1 or 2.
// GetSyncLevel falls back in the same way.
int CMdDeck::GetFaderTime(int kind) {
  if (!m_pCommand || (kind != 1 && kind != 2)) return 0;
  int value = 0;
  if (m_pCommand->GetFaderTime(kind, &value) == 0) m_fader[static_cast<std::size_t>(kind)] = value;
  return m_fader[static_cast<std::size_t>(kind)];
}

int CMdDeck::SetFaderTime(int kind, int value) {
  if (!m_pCommand || (kind != 1 && kind != 2)) return lres::kCannotExecute;
  const int rc = m_pCommand->SetFaderTime(kind, value);
  if (rc == 0) m_fader[static_cast<std::size_t>(kind)] = value;
  return rc;
}

int CMdDeck::GetSyncLevel() {
  if (!m_pCommand) return m_nSyncLevel;
  int level = 0;
  if (m_pCommand->GetSyncLevel(&level) == 0) m_nSyncLevel = level;
  return m_nSyncLevel;
}

int CMdDeck::SetSyncLevel(int level) {
  if (!m_pCommand) return lres::kCannotExecute;
  const int rc = m_pCommand->SetSyncLevel(level);
  if (rc == 0) m_nSyncLevel = level;
  return rc;
}

int CMdDeck::Fader() { return m_pCommand ? m_pCommand->Send0B() : lres::kCannotExecute; }

bool CMdDeck::CanAdjustLevel(int /*synchro*/) const {
  if (!IsReady()) return false;
  const int input = GetInput();
  // These are the inputs that have a row in kInputFunctions.
  return input <= 3 || input == 8 || input == 9;
}

int CMdDeck::GetTrackMask(int* mask) const {
  int bits = 0;
  if (JobActive())
    for (int disc = 1; disc <= m_nSlotCount; ++disc)
      if (JobCount(disc) > 0) bits |= 1 << (disc - 1);
  *mask = bits;
  return 0;
}

int CMdDeck::SelectInput(int code) {
  if (!m_pCommand) return lres::kCannotExecute;
  // Only the low four bits of the code name the input. If it is already selected, nothing is sent.
  if ((code & 0x0F) == GetInput()) return 0;
  return m_pCommand->SendCD(code, 0);
}

bool CMdDeck::CanSelectInput() const { return (m_features[0] & 0x04) == 0; }

int CMdDeck::SendLevel(int a, int b) { return m_pCommand ? m_pCommand->SendC2(a, b) : lres::kCannotExecute; }

int CMdDeck::ReadLevels(int* level) {
  if (!m_pCommand) return lres::kCannotExecute;
  const int rc = m_pCommand->ReadLevel(GetInput(), level);
  if (rc == 0) m_nLevel = *level;
  return rc;
}

int CMdDeck::SendLevelTable(int* level) {
  if (!m_pCommand) return lres::kCannotExecute;
  const int rc = m_pCommand->WriteLevel(GetInput(), level);
  // `level` goes both ways: WriteLevel gets a pointer to it, and what stands there after a success
  // is kept as the level.
  if (rc == 0) m_nLevel = *level;
  return rc;
}

int CMdDeck::SetRemoteMode(int on) {
  if (!m_pCommand) return lres::kCannotExecute;
  m_bRemote = on != 0;
  return m_pCommand->Send3E(on != 0 ? 2 : 0);
}

// A query that fails leaves the mode at 0, which reads as off. Load calls this with 255 and sends
// a raw 0xCA with 0 if the answer is not 0.
int CMdDeck::QueryOstrevanMode(int arg) {
  if (!m_pCommand) return 0;
  int mode = 0;
  m_pCommand->GetCA(arg, &mode);
  m_nOstrevan = mode;
  return mode;
}

int CMdDeck::SetGroupSetting() {
  // Firmware above 1.05 gets 16, older firmware 0. CheckGroupSetting expects the same value back,
  // so the two must be changed together.
  return m_pCommand ? m_pCommand->SendC8(CheckFirmware(0) ? 16 : 0) : lres::kCannotExecute;
}

bool CMdDeck::CheckGroupSetting() {
  // A deck without the group setting counts as being in order, since there is nothing to compare.
  if ((m_nOptionCaps & 0x20) == 0 || !m_pCommand) return true;
  // Starts at a value that is neither 16 nor 0, so a query that brings no answer counts as a wrong
  // setting.
  int value = 255;
  m_pCommand->GetC8(&value);
  return value == (CheckFirmware(0) ? 16 : 0);
}

int CMdDeck::ClearGroupSetting() {
  if (!m_pCommand) return lres::kCannotExecute;
  // The setting is cleared on a stopped deck, so a running one is stopped first and given half a
  // second.
  if (CurrentPlayState() != PlayState::kStop) {
    CDiscDeck::Stop();
    WaitPumping(500);
  }
  return m_pCommand->SendC8(0);
}

// Prepares the deck for an edit: sends the edit key if the host wants it, turns selection on and
// stops a recording or standby. Plain play is not stopped here. The host then carries out the
// pending operation, whose result is returned.
int CMdDeck::StopForEdit() {
  if (m_pCommand && Host().WantsEditKey()) m_pCommand->SendE4();
  // The base method is called directly, because the deck's own SetSelectMode would clear the
  // pending operation that is run at the end.
  CDiscDeck::SetSelectMode(1);
  const PlayState state = CurrentPlayState();
  if (IsRecordOrStandby(state)) CDiscDeck::Stop();
  return Host().RunPendingOperation();
}
