/*
 * Connects the hard-disk unit with the rest of the program: messages from the status channel
 * become table updates, window hints and notices to the recording job, and the program's play,
 * copy, edit and text requests go out to the unit. Start runs once both start signals are in,
 * opens the database copy and sets start state 3, from which the album and track tables are
 * filled. A change reported by the unit leads to a re-read of the copy, unless m_bOwnEdit says the
 * program made it, and ends in kMsgDone, which refills the tables. Without a usable copy the
 * tables fall back on the unit's own counts and on texts kept as written.
 */
#include "hdunit/hd_manager.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "link/comm_driver.h"
#include "units/disc_deck.h"

using namespace hdmgr;

namespace {
constexpr int kCategoryUnit = 13;
constexpr int kCategoryProgram = 20;
// The forms of opcode 0x50.
constexpr int kFormPlay = 0;
constexpr int kFormPause = 1;
constexpr int kFormSelect = 2;
constexpr int kJobStopping = 5;

// The unit's playing and paused states: all but the MD deck's own two.
bool IsPlayState(PlayState state) {
  return IsPlayingOrPaused(state) && state != PlayState::kPlayUnlitA && state != PlayState::kPlayUnlitB;
}
}  // namespace

// A data link handed in is used as it is; otherwise one is made over the driver, and with neither
// there is none. Each album's flag list starts with slot 0 marked as no track, so that slot t
// belongs to track t.
CHdManager::CHdManager(CHdManagerHost& host, CCommDriver* driver, CFileSystem& fs, std::string folder,
                       CHdUnitFiles* unitFiles, CHdDataLink* dataLink)
    : m_host(host),
      m_driver(driver),
      m_fs(fs),
      m_folder(std::move(folder)),
      m_unitFiles(unitFiles),
      m_driverLink(dataLink == nullptr && driver != nullptr ? std::make_unique<CHdDriverDataLink>(driver) : nullptr),
      m_dataLink(dataLink != nullptr ? dataLink : m_driverLink.get()),
      m_albums(hddb::kAlbums),
      m_flags(hddb::kAlbums, std::vector<std::uint16_t>{kFlagNoTrack}),
      m_unitCounts(hddb::kAlbums, -1) {
  for (int a = 1; a <= hddb::kAlbums; ++a) m_albums[static_cast<std::size_t>(a - 1)].number = a;
  // The channel calls OnMessage directly and not through a queue, so a handler can run in the
  // middle of a status being merged or of a request that waits for the unit.
  m_i2c = std::make_unique<CHdI2cManager>([this](unsigned m, std::uintptr_t w) { OnMessage(m, w); },
                                          CHdI2cManager::kAddress, driver);
  m_db = std::make_unique<CHdDbManager>(m_dbHost, m_fs, m_folder);
}

CHdManager::~CHdManager() {
  // Giving back the access mode needs the channel's command object, so it comes first. The channel
  // goes last and switches the unit's reports off as it is destroyed.
  SetAccessMode(0);
  m_db.reset();
  m_i2c.reset();
}

int CHdManager::CreateChildren() {
  const int result = m_i2c->Start();
  // The read signal is given only when a status really arrived. If the program's own signal came
  // earlier, Start runs inside this call.
  if (result == 0 && m_i2c->State().stateReceived) OnMessage(kStartRead, 0);
  return result;
}

void CHdManager::Busy(bool on) {
  if (on) {
    m_host.Hint(kCategoryProgram, hdhint::kLongOperation, 1);
  } else {
    m_host.Hint(kCategoryProgram, hdhint::kPressEnded, 0);
    m_host.Hint(kCategoryProgram, hdhint::kLongOperation, 0);
  }
}

// Reached directly from the channel and, through Post, from the window's queue. It can be entered
// again while a handler waits for the unit, so handlers should leave the tables usable before they
// ask the unit anything.
void CHdManager::OnMessage(unsigned message, std::uintptr_t wParam) {
  switch (message) {
    case kStartRead:
    case kStartApp:
      // The two signals may come in either order, and the second to arrive begins the start. The
      // state is 1 once the unit has been read, 2 while Start runs and 3 when ready; from 2 on
      // further signals are ignored, also after a start that failed.
      if (m_nStartState >= 2) return;
      if (message == kStartRead) m_nStartState = 1;
      else m_bSecondSignal = true;
      if (m_nStartState == 1 && m_bSecondSignal) {
        m_nStartState = 2;
        Start();
      }
      return;
    case hdmsg::kAlbumChanged:
      // A change of the album that no text written to it explains may have
      // numbered its tracks anew: the texts kept as written go.
      if (wParam == 0 || m_textWriteReports.erase(static_cast<int>(wParam)) == 0)
        ForgetWrittenTexts(static_cast<int>(wParam));
      // The unit changed an album: the database window re-reads it. After
      // the program's own edit, or while the recording job is busy, the
      // copy is already right: the tables are reloaded as after a re-read.
      if (!m_bOwnEdit && !m_host.IsJobBusy() && m_nStartState == 3) {
        // The busy display stays on after this returns; kMsgDone or kMsgFailed ends it when the
        // re-read is over.
        m_host.ShowReading(true);
        Busy(true);
        ToDatabase(static_cast<int>(wParam), wParam == 0 ? 4 : 0);
      } else {
        // The mark covers one report and is used up by it. During CopySelection it has to outlast
        // the report of each single copy, or the later ones would start a re-read in the middle of
        // the copying.
        if (!m_bMultiCopy) m_bOwnEdit = false;
        Post(hddb::kMsgDone, wParam);
      }
      return;
    case hddb::kMsgDone: {
      CDeviceCommand* c = m_i2c->Command();
      if (c != nullptr) {
        // An edit can change the source byte and the time left, so both are asked for afresh. 4
        // and 16 are the channel's two forms of the time left; OnDeviceEvent stores what the unit
        // reports under 0x36 and 0x54.
        c->HdSend36();
        c->HdSend54(m_i2c->State().modeByte, 4);
        c->HdSend54(m_i2c->State().modeByte, 16);
      }
      FillAlbumTable(static_cast<int>(wParam));
      m_host.Hint(kCategoryUnit, hdhint::kTexts, 0);
      EndBusyUnlessEditing();
      return;
    }
    case kReloadAlbum:
      FillAlbumTable(static_cast<int>(wParam));
      EndBusyUnlessEditing();
      return;
    // The tables stay as they are, and unlike after kMsgDone the busy display ends even while an
    // own edit is marked.
    case hddb::kMsgFailed:
      Busy(false);
      m_host.ShowReading(false);
      return;
    case hdmsg::kErrorByteChanged:
    case hdmsg::kFlagChanged:
    case hdmsg::kModeChanged: OnOptionChanged(message); return;
    case hdmsg::kLevelReport: m_host.ToLevelWindow(); return;
    case hdmsg::kSecondStateChanged:
    case hdmsg::kDigitalInputChanged:
      // Passed on only while the unit records or stands by, and only when a job has set its notice
      // function.
      if (m_jobNotice && IsRecordOrStandby(m_i2c->State().state)) m_jobNotice(message, wParam);
      return;
    case hdmsg::kSynchroFirst:
      // The unit records from the CD changer on its own: the program ends.
      // A synchro recording the program's job runs is its own (states 2 to 5).
      if (m_i2c->State().synchroState != PlayState::kRecord) return;
      if (const int job = m_host.JobState(); job >= 2 && job <= 5) return;
      m_bOwnEdit = m_bMultiCopy = false;
      m_host.Ask(kSynchroQuit, false);
      m_host.SendToMain(kBeforeEnd);
      m_host.PostToMain(kEndProgram);
      return;
    case hdmsg::kStateChanged: {
      const PlayState state = m_i2c->State().state;
      if (state == PlayState::kStop) {
        if (m_jobNotice) m_jobNotice(kJobStopped, 0);
        // A stop ends the cursor, and with it the last-played track's mark.
        if (m_nCursorTrack != 0) Cursor(m_nCursorTrack, false);
      }
      if (state == PlayState::kRecord) {
        if (m_jobNotice) {
          m_jobNotice(kJobRecording, 0);
          m_jobNotice(kJobTrackChanged, 0);
        }
        // A recording drops the unit's last edit: nothing is left to undo.
        m_i2c->SetSource(255);
      }
      if (state == PlayState::kRecordStandby && m_jobNotice) m_jobNotice(kJobRecordPause, 0);
      m_host.Hint(kCategoryUnit, hdhint::kState, PlayStateByte(state));
      return;
    }
    case hdmsg::kTrackMoved: OnTrackMoved(); return;
    case hdmsg::kCounterChanged: {
      // The kind and its values: kind 16 its word's two bytes, other kinds
      // their three bytes (255 each when the unit has none).
      const HdCounter& c = m_i2c->State().counter;
      // A word of 0x0105 is sent on as 1 and 5.
      if (c.kind == 16)
        m_host.Hint4(kCategoryUnit, hdhint::kCounter, c.kind, c.word >> 8, c.word & 0xFF, 0);
      else
        m_host.Hint4(kCategoryUnit, hdhint::kCounter, c.kind, c.values[0], c.values[1], c.values[2]);
      return;
    }
    case hdmsg::kSynchroLow:
    case hdmsg::kSynchroHigh:
      if (m_jobNotice) m_jobNotice(message == hdmsg::kSynchroLow ? kJobSynchroLow : kJobSynchroHigh, wParam);
      return;
    case hdmsg::kAlbumMoved: OnAlbumMoved(wParam); return;
    // The snapshot is refreshed even during the start, but the track rows wait for state 3,
    // because m_bDbReady is settled only just before that.
    case hdmsg::kTrackRecord:
      ReloadSnapshot();
      if (m_nStartState == 3) {
        ReloadTrackTable();
        m_host.Hint(kCategoryUnit, hdhint::kTexts, 0);
      }
      return;
    case hdmsg::kNoticeChanged:
      // The channel posts a change to zero as well; only a nonzero low byte is worth a hint.
      if ((m_i2c->State().notice & 0xFF) != 0) m_host.Hint(kCategoryProgram, hdhint::kLevelNotice, 0);
      return;
    // A new source has no hint of its own, so the state hint is repeated with the state unchanged.
    case hdmsg::kSourceChanged: m_host.Hint(kCategoryUnit, hdhint::kState, PlayStateByte(m_i2c->State().state)); return;
    // The open edit or level dialog follows the divide point (handed over
    // at once) and the recording level (posted on).
    case hdmsg::kReport46: m_host.ToModalDialog(message, wParam); return;
    case hdmsg::kCeReport:
    case hdmsg::kLevels: m_host.PostToModalDialog(message, wParam); return;
    default: return;
  }
}

void CHdManager::OnOptionChanged(unsigned message) {
  const CHdState& st = m_i2c->State();
  switch (message) {
    case hdmsg::kErrorByteChanged:
      // A nonzero byte is raised as a program error; zero goes out as a plain unit hint, with
      // which the windows learn that the condition has ended.
      if (st.errorByte != 0) {
        m_host.Prepare();
        m_host.Hint2(kCategoryProgram, hdhint::kError, kErrModeLocked, kCategoryUnit);
      } else {
        m_host.Hint(kCategoryUnit, hdhint::kErrorByte, st.errorByte);
      }
      return;
    case hdmsg::kFlagChanged: m_host.Hint(kCategoryUnit, hdhint::kStatusFlag, st.statusFlag); return;
    default: m_host.Hint(kCategoryUnit, hdhint::kModeByte, st.modeByte); return;
  }
}

// While an own edit is marked the display is left to the code that began the edit. Otherwise the
// first kMsgDone that arrives between two copies of CopySelection would end it.
void CHdManager::EndBusyUnlessEditing() {
  if (m_bOwnEdit) return;
  Busy(false);
  m_host.ShowReading(false);
}

// When the host does not take the message it is handled on the spot instead of being lost. Callers
// must therefore expect OnMessage to have run completely by the time this returns.
void CHdManager::Post(unsigned message, std::uintptr_t wParam) {
  if (!m_host.PostToManager(message, wParam)) OnMessage(message, wParam);
}

void CHdManager::ToDatabase(int album, int how) {
  // The same fallback as in Post: without a window to take the request it is carried out at once.
  if (!m_host.PostToDatabase(album, how)) OnDatabaseRequest(album, how);
}

void CHdManager::OnDatabaseRequest(int album, int how) {
  // Without a copy taken from the unit nothing is copied: the album table
  // is filled again from the unit's own counts.
  const unsigned answer = m_bDbReady ? m_db->OnResyncRequest(album, how) : hddb::kMsgDone;
  // An answer of 0 means there is no result to pass on; any other value is itself the message to
  // post.
  if (answer != 0) Post(answer, static_cast<std::uintptr_t>(album));
}

// Before the start is complete nothing is asked and the start state is the answer. A 0 from the
// last line means the request is under way, not done; the end comes as kMsgDone or kMsgFailed.
int CHdManager::ReReadAlbum(int album) {
  if (m_nStartState != 3) return m_nStartState;
  m_host.ShowReading(true);
  Busy(true);
  ToDatabase(album, 0);
  return 0;
}

// Needs both start signals and runs under the busy display. The one pump lets waiting messages
// through before the long work, and one of them may end the program, hence the test right after
// it.
void CHdManager::Start() {
  ++m_nStarts;
  m_host.ShowReading(true);
  Busy(true);
  m_host.PumpOne();
  if (!m_host.IsEnding()) {
    const int opened = m_db->Open(m_unitFiles, m_dataLink);
    if (opened == -1) {
      // The copy's files or the link: the unit cannot be used.
      m_host.Ask(kNoResponse, false);
      m_host.PostToMain(kEndProgram);
    } else {
      // A copy that could not be taken from the unit leaves the albums
      // "not loaded"; the program goes on without their texts.
      const int synced = opened == 0 ? m_db->SyncAtStart() : opened;
      m_bDbReady = synced == 0 || synced == hddb::kCdTableFull;
      // Has to be set before the table is filled: in any other state FillAlbumTable enters present
      // albums as not loaded.
      m_nStartState = 3;
      FillAlbumTable();
      // The ending test comes last because the program may be closed while the question is open.
      if (synced == hddb::kCdTableFull && m_host.Ask(kCdTableFullQuestion, true) && !m_host.IsEnding()) {
        SetAccessMode(1);
        // The CDs and times are read again only after the table was really cleared. The access
        // mode is requested before and given back after, whatever the result.
        if (m_db->ClearCdTable(0) == 0) m_db->ReloadCdsAndTimes();
        SetAccessMode(0);
      }
    }
  }
  Busy(false);
  m_host.ShowReading(false);
}

// Rebuilds all album entries each time. The flagsOf value decides only whose track flags start
// afresh: 0 for every album, otherwise the one named; the other albums keep their marks.
void CHdManager::FillAlbumTable(int flagsOf) {
  ReloadSnapshot();
  const CHdState& st = m_i2c->State();
  for (int a = 1; a <= hddb::kAlbums; ++a) {
    // The entry is built aside: asking the unit for a count lets notices in,
    // and their handlers read the table, which never shows a half-built
    // entry as loaded.
    HdAlbumEntry e{};
    auto& flags = m_flags[static_cast<std::size_t>(a - 1)];
    e.number = a;
    const bool newFlags = flagsOf == 0 || flagsOf == a;
    // Done before the presence test, so that an album found absent is left with slot 0 alone and
    // no mark can be set in it.
    if (newFlags) flags.assign(1, kFlagNoTrack);
    // An answer of -1, for a map not known yet, counts as absent too.
    if (st.IsAlbumPresent(a) != 1) {
      e.state = kStateAbsent;
      m_albums[static_cast<std::size_t>(a - 1)] = e;
      continue;
    }
    if (m_nStartState != 3) {
      e.state = kStatePresentNotLoaded;
      m_albums[static_cast<std::size_t>(a - 1)] = e;
      continue;
    }
    // Ready: a present album holds recordings. Without the copy its track
    // count is the unit's and its texts and times are not known.
    e.firstTrack = 1;
    e.state = kStatePresentLoaded;
    e.loaded = 2;
    if (m_bDbReady) {
      e.list = m_db->Directory()->ListOfAlbum(a);
      e.trackCount = m_db->TrackCount(a);
      // Added up in 64 bits and capped below, so that many long tracks cannot overflow the 32-bit
      // time. Tracks without a positive time are left out of the sum.
      std::int64_t units = 0;
      for (int t = 1; t <= e.trackCount; ++t) {
        const std::int64_t u = m_db->PlayTimeUnits(a, t);
        if (u > 0) units += u;
      }
      e.time = CPlayTime(static_cast<std::int32_t>(std::min<std::int64_t>(units, INT32_MAX)));
      e.timeKnown = true;
    } else {
      // The unit is asked again only for an album whose flags were reset; for the others the
      // remembered count will do, which saves one request per album.
      e.trackCount = UnitTrackCount(a, flagsOf == 0 || flagsOf == a);
    }
    m_albums[static_cast<std::size_t>(a - 1)] = e;
    // An album with 12 tracks has 13 slots. For a list that was not reset, growing adds slots of 0
    // and shrinking drops the last ones, while the flags in between stay.
    flags.resize(static_cast<std::size_t>(e.trackCount) + 1, 0);
  }
  if (m_nStartState == 3) ReloadTrackTable();
}

int CHdManager::UnitTrackCount(int album, bool ask) {
  // A count of -1 means not asked yet. A failed ask keeps the count known before, and one that was
  // never known is answered as 0.
  int& known = m_unitCounts[static_cast<std::size_t>(album - 1)];
  if (ask || known < 0) {
    HdItemRecord item{};
    if (m_i2c->Command() != nullptr && m_i2c->AskAlbumRecord(album, &item) == 0)
      known = std::min<int>(item.w7, kMaxTracks);
  }
  return std::max(known, 0);
}

// Gives seconds, kNoTrack for impossible numbers, or kTimeUnknown when there is no copy or no time
// for the track. The snapshot's album is answered from the track table, other albums from the
// database.
int CHdManager::TrackTime(int album, int track) const {
  if (album < 1 || album > hddb::kAlbums || track < 1) return kNoTrack;
  if (m_nStartState != 3 || !m_bDbReady) return kTimeUnknown;
  if (album == m_snapshot.album && track <= kMaxTracks) {
    const HdTrackRow& row = TrackRow(track);
    return row.state == 1 ? static_cast<int>(row.time.m_nWholeSeconds) : kTimeUnknown;
  }
  const std::int64_t s = m_db->PlayTimeSeconds(album, track);
  return s >= 0 ? static_cast<int>(std::min<std::int64_t>(s, INT32_MAX)) : kTimeUnknown;
}

// Replaces all flags of one track, unlike SetMarkBits, which touches the mark bits alone. Slots
// that stand for no track are left alone.
void CHdManager::SetTrackFlags(int track, std::uint16_t value, int album) {
  if (album < 1 || album > hddb::kAlbums || Album(album).loaded != 2) return;
  auto& flags = m_flags[static_cast<std::size_t>(album - 1)];
  if (track < 1 || track >= static_cast<int>(flags.size()) || flags[static_cast<std::size_t>(track)] == kFlagNoTrack)
    return;
  flags[static_cast<std::size_t>(track)] = value;
}

int CHdManager::TrackCount(int album) const {
  // During a recording GrowForRecording raises the snapshot's count ahead of the album table, so
  // the snapshot is the better source. It is used only while it matches the unit's present album,
  // since it may lag behind a move.
  if (album == m_snapshot.album && album == m_i2c->State().position.album) return m_snapshot.trackCount;
  return album >= 1 && album <= hddb::kAlbums ? Album(album).trackCount : 0;
}

std::uint16_t CHdManager::TrackFlags(int track, int album) const {
  if (album < 1 || album > hddb::kAlbums || Album(album).loaded != 2) return 0;
  const auto& flags = m_flags[static_cast<std::size_t>(album - 1)];
  if (track < 1 || track >= static_cast<int>(flags.size())) return 0;
  return flags[static_cast<std::size_t>(track)];
}

// --- Mark, cursor and the current album -------------------------------------------

void CHdManager::SetMarkBits(int track, std::uint16_t bits, int album) {
  if (album < 1 || album > hddb::kAlbums) return;
  auto& flags = m_flags[static_cast<std::size_t>(album - 1)];
  const auto set = [&](std::size_t t) {
    if (flags[t] != kFlagNoTrack) flags[t] = static_cast<std::uint16_t>((flags[t] & ~kFlagMarkBits) | bits);
  };
  if (track == 0) {
    for (std::size_t t = 1; t < flags.size(); ++t) set(t);
  } else if (track >= 1 && track < static_cast<int>(flags.size())) {
    set(static_cast<std::size_t>(track));
  }
}

// Keeps a single mark at a time. m_nCursorTrack holds the track number without its album, so the
// old mark is looked for in the album passed in; after an album change OnAlbumMoved has to remove
// it itself. Switching off with track 0 clears the whole album.
void CHdManager::PlaceMark(int track, bool on, int album, std::uint16_t bits) {
  if (on) {
    if (m_nCursorTrack != 0) SetMarkBits(m_nCursorTrack, 0, album);
    SetMarkBits(track, bits, album);
    m_nCursorTrack = track;
  } else {
    SetMarkBits(track, 0, album);
    m_nCursorTrack = 0;
  }
}

void CHdManager::Mark(int track, bool on, int album) {
  PlaceMark(track, on, album == 0 ? m_i2c->State().position.album : album, kFlagMark);
}

// Differs from Mark only in the bits it sets. Both share m_nCursorTrack, so setting one removes
// the other.
void CHdManager::Cursor(int track, bool on) { PlaceMark(track, on, m_i2c->State().position.album, kFlagCursor); }

void CHdManager::ReloadSnapshot() {
  const CHdState& st = m_i2c->State();
  m_snapshot = st.track;
  // A record that names no album is taken as one of the unit's present album.
  if (m_snapshot.album == 0) m_snapshot.album = st.position.album;
}

// Rewrites every row, so that none is left from a longer album shown before. State 1 is a track
// found in the copy and 3 one without an entry there; state 2, the track being recorded, is set by
// GrowForRecording.
void CHdManager::ReloadTrackTable() {
  const int album = m_snapshot.album;
  const int count = std::min(m_snapshot.trackCount, kMaxTracks);
  for (int t = 1; t <= kMaxTracks; ++t) {
    HdTrackRow& row = m_trackTable[static_cast<std::size_t>(t - 1)];
    row = HdTrackRow{};
    row.track = t;
    if (t > count) continue;
    row.entry = m_bDbReady ? m_db->TrackEntry(album, t) : 0;
    row.state = row.entry > 0 ? 1 : 3;
    if (row.entry > 0) {
      const std::int64_t u = m_db->PlayTimeUnits(album, t);
      // A negative time, for one not known, becomes 0, and one too long is capped.
      row.time = CPlayTime(static_cast<std::int32_t>(std::clamp<std::int64_t>(u, 0, INT32_MAX)));
    }
  }
}

// wParam: the previous album in the high word, its track in the low word.
void CHdManager::OnAlbumMoved(std::uintptr_t previous) {
  const CHdState& st = m_i2c->State();
  const int oldAlbum = static_cast<int>((previous >> 16) & 0xFFFF);
  const int oldTrack = static_cast<int>(previous & 0xFFFF);
  // Track 0 is skipped because SetMarkBits would take it as the whole album.
  if (oldTrack != 0) SetMarkBits(oldTrack, 0, oldAlbum);
  // Reset before the new mark is placed; otherwise PlaceMark would clear the old track's number in
  // the new album.
  m_nCursorTrack = 0;
  const int album = st.position.album;
  const int track = st.position.track;
  if (st.state == PlayState::kStop) {
    // When the recording job works on this very album, a stop leaves its marks alone.
    const bool recordingHere = m_host.JobState() != 0 && m_host.JobAlbum() == album;
    if (!recordingHere) {
      Mark(track, false, album);
      Cursor(track, false);
    }
  } else if (IsPlayState(st.state)) {
    Mark(track, true, album);
  } else if (IsRecordOrStandby(st.state)) {
    Cursor(track, true);
  }
  // Only the snapshot is renewed here; the track rows are rebuilt when the unit's next track
  // record arrives.
  ReloadSnapshot();
  m_host.Hint(kCategoryUnit, hdhint::kAlbum, album);
}

void CHdManager::OnTrackMoved() {
  const CHdState& st = m_i2c->State();
  const int album = st.position.album;
  const int track = st.position.track;
  if (st.state == PlayState::kStop || IsPlayState(st.state)) {
    // Stopped on no track: the 0 clears the marks of the whole album at once.
    if (track == 0 && st.state == PlayState::kStop) {
      Mark(0, false, album);
      Cursor(0, false);
    } else {
      Mark(track, true, album);
    }
    m_host.Hint2(kCategoryUnit, hdhint::kTrack, album, track);
    return;
  }
  if (!IsRecordOrStandby(st.state)) return;
  const int job = m_host.JobState();
  const bool tellJob = st.state == PlayState::kRecord && m_jobNotice;
  // Only in these job states does the album grow with the recording; in the others just the cursor
  // moves. For job state 3 the notice goes out before the tables grow, for -2 and -1 after it, so
  // a notice handler sees different counts in the two cases.
  if (job == -2 || job == -1 || job == 3) {
    if (job == 3 && tellJob) m_jobNotice(kJobTrackChanged, 0);
    GrowForRecording(album, track);
    if (job != 3 && tellJob) m_jobNotice(kJobTrackChanged, 0);
  }
  Cursor(track, true);
  // Names both tracks concerned, the one just ended and the new one: 4 and 5 when track 5 begins.
  m_host.Hint2(kCategoryUnit, hdhint::kTrackTitle, track - 1, track);
}

// Makes room for a track that the unit has begun but not yet listed. With 10 tracks in the album
// table and track 12 begun, row 11 gets state 3 and row 12 state 2. The album table keeps its 10
// until it is filled again.
void CHdManager::GrowForRecording(int album, int track) {
  if (album < 1 || album > hddb::kAlbums || track < 1 || track > kMaxTracks) return;
  if (m_snapshot.trackCount < track) m_flags[static_cast<std::size_t>(album - 1)].push_back(0);
  const int stored = Album(album).trackCount;
  if (stored >= track) return;
  m_snapshot.trackCount = track;
  for (int t = stored + 1; t <= track; ++t) {
    HdTrackRow& row = m_trackTable[static_cast<std::size_t>(t - 1)];
    row = HdTrackRow{};
    row.track = t;
    row.state = t == track ? 2 : 3;
  }
}

int CHdManager::RemainingSeconds() const {
  const HdAlbumRange& r = m_i2c->State().range;
  // One value of 250 or more makes the whole time unknown. Otherwise 1, 2 and 3 give 3600 + 120 +
  // 3 = 3723 seconds.
  if (r.leftHours >= 250 || r.leftMinutes >= 250 || r.leftSeconds >= 250) return kUnknownTimeLeft;
  return r.leftHours * 3600 + r.leftMinutes * 60 + r.leftSeconds;
}

// Takes a mode (1 or 2) or gives it back (0). The mode is noted only when the unit accepted it, so
// a failed call can be repeated.
int CHdManager::SetAccessMode(int mode) {
  CDeviceCommand* c = m_i2c->Command();
  if (c == nullptr) return -1;
  if (mode == 1 || mode == 2) {
    // A mode already held stays: asking for 2 while 1 is held answers 0 and changes nothing.
    // Requests are not counted, so one release ends them all.
    if (m_nAccessMode != 0) return 0;
    const int r = c->HdCmd3E(mode);
    if (r == 0) m_nAccessMode = mode;
    return r;
  }
  if (m_nAccessMode == 0) return 0;
  // At the program's end the mode counts as given back as soon as the release is sent, with no
  // result looked at.
  if (m_host.IsEnding()) {
    c->HdSend3E(0);
    m_nAccessMode = 0;
    return 0;
  }
  // The mode is kept while the recording window is up although the answer is 0; the release has to
  // be asked for again later.
  if (m_host.IsRecordingWindowShown()) return 0;
  const int r = c->HdCmd3E(0);
  if (r == 0) m_nAccessMode = 0;
  return r;
}

int CHdManager::SelectAlbum(int album) {
  const CHdState& st = m_i2c->State();
  // The present album and numbers outside the unit's range need no request and count as success.
  if (album == st.position.album || album < 1 || album > st.range.total) return 0;
  constexpr int kFirstTrack = 1;
  // The unit keeps doing what it did: playing goes on in the new album, pause and recording
  // standby become a pause there, and in other states the track is only selected.
  switch (st.state) {
    case PlayState::kPlay: return m_i2c->PlayItem(album, kFirstTrack, kFormPlay);
    case PlayState::kPause:
    case PlayState::kRecordStandby: return m_i2c->PlayItem(album, kFirstTrack, kFormPause);
    default: return m_i2c->PlayItem(album, kFirstTrack, kFormSelect);
  }
}

int CHdManager::PlayItem(int album, int track, int form) {
  // While recording or standing by, album and track are ignored and a plain play command goes out,
  // unless the job is already stopping.
  if (IsRecordOrStandby(m_i2c->State().state)) {
    if (m_host.JobState() == kJobStopping) return 0;
    return m_i2c->Command()->Play();
  }
  if (album < 1 || album > hddb::kAlbums) return 0;
  const HdAlbumEntry& e = Album(album);
  // Track 0 passes as no particular track; other numbers must not lie before the album's first.
  if (e.loaded != 2 || (track != 0 && track < e.firstTrack)) return 0;
  return m_i2c->PlayItem(album, track, form);
}

int CHdManager::CopyIntoPlayList(int album, int track, int playList, int position) {
  // The last own edit still awaits its report from the unit; until then this answers 0 and copies
  // nothing.
  if (m_bOwnEdit) return 0;
  const CHdState& st = m_i2c->State();
  if (album == 0) album = st.position.album;
  if (track == 0) track = st.position.track;
  if (playList == 0) playList = st.range.firstPlayList;
  // The default place is behind the last track: with 7 tracks held, position 8.
  if (position == 0) position = HeldTracks(playList) + 1;
  if (position > kMaxTracks) return kErrAlbumFull;
  // Play lists are numbered from firstPlayList upwards, so a lower number is an ordinary album.
  if (playList < st.range.firstPlayList) return kErrNotPlayList;
  Busy(true);
  const int result = m_i2c->CopyTrack(album, track, playList, position);
  if (result == 0) {
    // Marked only after the unit accepted the copy, so that its report does not start a re-read;
    // the copy on disk is brought up to date right here instead.
    m_bOwnEdit = true;
    if (m_bDbReady) m_db->CopyTrack(album, track, playList, position);
  }
  Busy(false);
  return result;
}

namespace {
bool IsSelected(const HdTrackSet& set, int track) {
  // Track 10 is bit 1 of byte 1. The limit of 400 keeps the index within the first 50 bytes.
  return track >= 1 && track <= 400 && (set.bits[(track - 1) / 8] >> ((track - 1) % 8) & 1) != 0;
}
}  // namespace

// Copies the selected tracks to the end of a play list, by one request when the whole album is
// selected and fits, otherwise track by track. An empty selection answers 0.
int CHdManager::CopySelection(const HdTrackSet& set, int target) {
  const CHdState& st = m_i2c->State();
  const int source = set.album;
  if (target == 0) target = st.range.firstPlayList;
  const int held = HeldTracks(target);
  if (held > kMaxTracks - 1) return kErrAlbumFull;
  const int count = source >= 1 && source <= hddb::kAlbums ? Album(source).trackCount : 0;
  std::vector<int> chosen;
  for (int t = 1; t <= count; ++t)
    if (IsSelected(set, t)) chosen.push_back(t);
  if (target < st.range.firstPlayList) return kErrNotPlayList;
  // When the whole album would not fit, the single copies below are used, which fill the list as
  // far as it goes.
  if (count > 0 && static_cast<int>(chosen.size()) == count && held + count <= kMaxTracks) {
    // The whole album in one request.
    Busy(true);
    const int result = m_i2c->CopyTrack(source, 0, target, held + 1);
    // The unit took one request with track 0, but the database copy is brought up to date track by
    // track.
    if (result == 0 && m_bDbReady)
      for (int t = 1; t <= count; ++t) m_db->CopyTrack(source, t, target, held + t);
    if (result == 0) m_bOwnEdit = true;
    Busy(false);
    return result;
  }
  // Set before the first copy, so that reports arriving during the loop do not use up the own-edit
  // mark.
  m_bMultiCopy = true;
  Busy(true);
  m_host.ShowReading(true);
  int result = 0;
  int position = held;
  for (std::size_t i = 0; i < chosen.size() && i < static_cast<std::size_t>(kMaxTracks); ++i) {
    // Lets the unit's reports and a request to end the program in between two copies.
    m_host.PumpOne();
    if (m_host.IsEnding()) {
      result = kErrCancelled;
      break;
    }
    // With two places free and five tracks chosen, two are copied and the answer is kErrAlbumFull.
    if (position >= kMaxTracks) {
      result = kErrAlbumFull;
      break;
    }
    const int r = m_i2c->CopyTrack(source, chosen[i], target, position + 1);
    if (r == kErrCancelled) {
      result = r;
      break;
    }
    // A track the unit refuses is left out and the copy goes on; the first
    // refusal is the answer, so a copy that lost tracks is not told as done.
    if (r != 0) {
      if (result == 0) result = r;
      continue;
    }
    // Moves on only after an accepted copy, so refusals leave no gaps. With 10 tracks held, tracks
    // 3, 5 and 7 chosen and 5 refused, track 3 goes to 11 and track 7 to 12.
    ++position;
    m_bOwnEdit = true;
    if (m_bDbReady) m_db->CopyTrack(source, chosen[i], target, position);
  }
  m_host.ShowReading(false);
  Busy(false);
  m_bMultiCopy = false;
  return result;
}

int CHdManager::HeldTracks(int album) const {
  if (album < 1 || album > hddb::kAlbums) return 0;
  // The copy follows each copy at once; the table only after the unit's
  // report.
  return m_bDbReady ? m_db->TrackCount(album) : Album(album).trackCount;
}

// Kind 1 erases a single track, the lowest one selected, while other kinds send the whole set. The
// texts kept as written go first, because erasing renumbers the tracks they belong to.
int CHdManager::EraseSelection(const HdTrackSet& set, int kind) {
  ForgetWrittenTexts(set.album);
  if (kind != 1) return m_i2c->EraseSet(set);
  int track = 0;
  for (int t = 1; t <= kMaxTracks && track == 0; ++t)
    if (IsSelected(set, t)) track = t;
  // Without a selected track the current track, and only in its own album:
  // track 0 would have the unit erase the whole album.
  const HdPosition& p = m_i2c->State().position;
  if (track == 0 && set.album == p.album) track = p.track;
  if (track <= 0) return kErrCannotEdit;
  return m_i2c->EditTracks(1, set.album, track, 0, 0);
}

// The track number is passed on unchecked, and the unit takes 0 as the whole album; callers who
// mean one track must rule that out.
int CHdManager::EraseTrack(int album, int track) {
  ForgetWrittenTexts(album);
  return m_i2c->EditTracks(1, album, track, 0, 0);
}

int CHdManager::MoveTrack(int fromAlbum, int fromTrack, int toAlbum, int toTrack) {
  // Only a move to another album can overfill it; within one album the count stays the same.
  if (toAlbum != fromAlbum && toAlbum >= 1 && toAlbum <= hddb::kAlbums && Album(toAlbum).trackCount >= kMaxTracks)
    return -8053;
  ForgetWrittenTexts(fromAlbum);
  if (toAlbum != fromAlbum) ForgetWrittenTexts(toAlbum);
  // Without a track or a position the unit takes the track to the end.
  constexpr int kAtTheEnd = 0xFFFF;
  return m_i2c->EditTracks(2, fromAlbum, fromTrack, toAlbum, fromTrack == 0 || toTrack == 0 ? kAtTheEnd : toTrack);
}

int CHdManager::MoveWithinAlbum(int album, int from, int to) {
  if (album == 0) album = m_i2c->State().position.album;
  ForgetWrittenTexts(album);
  return m_i2c->EditTracks(3, album, from, album, to);
}

int CHdManager::EditCurrentTrack() {
  const HdPosition& p = m_i2c->State().position;
  ForgetWrittenTexts(p.album);
  return m_i2c->EditTracks(0, p.album, p.track, p.album, 0);
}

int CHdManager::QueryCurrentTrack(std::uint32_t* out) {
  const HdPosition& p = m_i2c->State().position;
  return m_i2c->QueryTrack(p.album, p.track, out);
}

int CHdManager::SetCurrentRange(int first, int second) {
  return m_i2c->SetRange(m_i2c->State().position.album, first, second);
}
int CHdManager::Send46(std::uint32_t value) { return m_i2c->Command()->HdSend46(value); }
int CHdManager::Send34() { return m_i2c->Command()->HdSend34(); }

int CHdManager::Cancel() {
  // Source 255 means there is no edit to undo, so no request is sent.
  if (m_i2c->State().source == 255) return -1;
  ForgetWrittenTexts(0);  // the unit's last edit, of whichever album
  const std::uint8_t was = m_i2c->State().source;
  // Set before the request, so that the windows show at once that nothing is left to undo. A
  // failure puts the old source back and repeats the hint, but the written texts stay forgotten.
  m_i2c->SetSource(255);
  m_host.Hint(kCategoryUnit, hdhint::kState, PlayStateByte(m_i2c->State().state));
  const int result = m_i2c->Cancel();
  if (result != 0) {
    m_i2c->SetSource(was);
    m_host.Hint(kCategoryUnit, hdhint::kState, PlayStateByte(m_i2c->State().state));
  }
  return result;
}

// Accepts a title (0) or an artist (2) in character set 1 only. The unit comes first, and nothing
// is kept here unless it took the text; after that the answer is 0, whatever becomes of the
// database copy.
int CHdManager::WriteText(const std::string& raw, int album, int track, int kind, int charset, bool direct) {
  if ((kind != 0 && kind != 2) || charset != 1) return -1;
  std::string text;
  CDiscDeck::FilterTitleText(raw, &text);
  const int result = m_i2c->WriteText(text, album, track, kind, charset);
  if (result != 0) return result;
  const PlayState state = m_i2c->State().state;
  CDeviceCommand* c = m_i2c->Command();
  // With the direct form, or while the unit plays or pauses, the copy gets the text as written;
  // otherwise the names are read back from the unit.
  if (direct || state == PlayState::kPlay || state == PlayState::kPause) {
    if (m_bDbReady) m_db->WriteText(text, album, track, kind == 0 ? hddb::kTitle : hddb::kArtist, charset);
    c->HdSend36();
  } else {
    c->HdSend36();
    // Where the copy cannot read the name back from the unit, it keeps the
    // name as written, as the direct form does, rather than the old one.
    if (m_bDbReady && m_db->RefreshNames(album, track) != 0)
      m_db->WriteText(text, album, track, kind == 0 ? hddb::kTitle : hddb::kArtist, charset);
  }
  if (!m_bDbReady) {
    // No copy to re-read the name into: the text is kept as written, as
    // the direct form keeps it in the copy.
    m_writtenTexts[{album, track}][kind == 0 ? 0 : 1] = text;
    // Announces the album report that this write will cause: the kAlbumChanged handler finds the
    // entry and keeps the texts instead of forgetting them.
    m_textWriteReports.insert(album);
  }
  return 0;
}

bool CHdManager::KnownText(int album, int track, int kind, std::string* out) const {
  // Cleared first, so a track without a kept text leaves an empty string beside the false.
  out->clear();
  if (m_bDbReady) return m_db->ReadText(album, track, kind == 0 ? hddb::kTitle : hddb::kArtist, 1, out) == 0;
  const auto it = m_writtenTexts.find({album, track});
  if (it == m_writtenTexts.end()) return false;
  const std::optional<std::string>& text = it->second[kind == 0 ? 0 : 1];
  // Title and artist are kept separately; a written title does not make the artist known.
  if (!text) return false;
  *out = *text;
  return true;
}

// Album 0 forgets everything. Otherwise the album's texts and its awaited report go together, so
// that a later report cannot be mistaken for that of a text.
void CHdManager::ForgetWrittenTexts(int album) {
  if (album == 0) {
    m_writtenTexts.clear();
    m_textWriteReports.clear();
    return;
  }
  std::erase_if(m_writtenTexts, [album](const auto& entry) { return entry.first.first == album; });
  m_textWriteReports.erase(album);
}

// --- CD information ----------------------------------------------------------

bool CHdManager::RequestCdInfo(int album, int track, int scope) {
  hddb::CdRecord cd;
  if (m_cddb == nullptr || !m_bDbReady || !m_db->CdRecordOf(album, track, &cd) || cd.last < 1) return false;
  // Not pending yet: if the client cannot be attached, a stray answer is ignored by OnCddbAnswer.
  m_cdInfo = {album, track, scope, false};
  CCddbTocRequest toc;
  toc.firstTrack = static_cast<std::uint8_t>(cd.first);
  toc.lastTrack = static_cast<std::uint8_t>(cd.last);
  // Each slot has four bytes, of which the last three are minutes, seconds and frames at 75 to the
  // second: 0, 2, 0 gives 150.
  const auto frames = [&](std::size_t slot) {
    const std::uint8_t* b = cd.slots.data() + 4 * slot;
    return (b[1] * 60 + b[2]) * 75 + b[3];
  };
  for (int t = 1; t <= cd.last; ++t) {
    toc.entries[static_cast<std::size_t>(t)].track = static_cast<std::uint8_t>(t);
    toc.entries[static_cast<std::size_t>(t)].start = frames(static_cast<std::size_t>(t - 1));
  }
  // The slot after the last track's goes to entry 0, which no track uses: for 12 tracks that is
  // slot 12.
  toc.entries[0].start = frames(static_cast<std::size_t>(cd.last));
  if (m_cddb->AttachClient(cddb::kClientHdUnit) != 0) return false;
  // Set before the lookup is requested, so that an answer arriving during that call is accepted.
  m_cdInfo.pending = true;
  m_cddb->RequestLookup(toc, 1);
  return true;
}

// Writes to the unit alone and does not look at the results; the copy learns the names only when
// the caller refreshes them afterwards.
void CHdManager::SendTexts(int album, int track, const std::string& title, const std::string& artist) {
  std::string text;
  CDiscDeck::FilterTitleText(title, &text);
  m_i2c->WriteText(text, album, track, 0, 1);
  CDiscDeck::FilterTitleText(artist, &text);
  m_i2c->WriteText(text, album, track, 2, 1);
}

void CHdManager::OnCddbAnswer(bool failed) {
  // Answers count only while a lookup is pending, and the reset at the end makes a second answer
  // to the same lookup do nothing.
  if (!m_cdInfo.pending || m_cddb == nullptr) return;
  Busy(true);
  if (!failed) {
    const CCddbDiscInfo info = m_cddb->GetResult();
    // Results in another language are dropped without writing anything; the client is still
    // detached below.
    if (info.language == "English") {
      const int album = m_cdInfo.album;
      // The key holds the CD in its high half and the track on that CD in its low half: 0x00030005
      // is track 5 of CD 3.
      const int key = m_db->CdKey(album, m_cdInfo.track);
      const auto onCd = [&](int cdTrack) -> const CCddbTrackInfo& {
        // The clamp keeps the index inside the result's table also for a negative key, whose low
        // half would be far too large.
        return info.tracks[static_cast<std::size_t>(std::clamp(cdTrack, 0, cddb::kMaxTracks))];
      };
      if (m_cdInfo.scope == 1) {
        SendTexts(album, m_cdInfo.track, onCd(key & 0xFFFF).title, onCd(key & 0xFFFF).artist);
        m_i2c->Command()->HdSend36();
        m_db->RefreshNames(album, m_cdInfo.track);
      } else {
        // Track 0 addresses the album itself, which gets the disc's title and artist.
        SendTexts(album, 0, info.title, info.artist);
        for (int t = 1; t <= m_db->TrackCount(album); ++t) {
          const int k = m_db->CdKey(album, t);
          // An album can hold tracks from several CDs; only those with the same high half as the
          // chosen track's key are written. Keys 0x00030001 and 0x00040001 share a track number
          // but not a CD.
          if (key < 0 || k < 0 || (k >> 16) != (key >> 16)) continue;
          SendTexts(album, t, onCd(k & 0xFFFF).title, onCd(k & 0xFFFF).artist);
        }
        // The source and the names are asked for once after all the writes, not after each track.
        m_i2c->Command()->HdSend36();
        m_db->RefreshNames(album, 0);
      }
      m_host.Hint(kCategoryUnit, hdhint::kTexts, m_cdInfo.scope == 1 ? m_cdInfo.track : 0);
    }
  }
  m_cddb->DetachClient();
  Busy(false);
  m_cdInfo = {};
}
