#pragma once
// The working heart of the hard-disk unit model: owns the status channel and
// the album database copy, runs the start once both start signals have
// come, keeps the album table and the per-album track flag lists, brackets
// every transfer with the access mode, and carries the edits, copies and
// texts that go to the unit.
//
// User-interface thread only; the status channel's change messages and the
// start signals arrive through OnMessage.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "hdunit/hd_db_manager.h"
#include "hdunit/hd_i2c_manager.h"
#include "hdunit/play_time.h"
#include "app/api/hd_unit.h"
#include "link/comm_driver.h"
#include "link/program_messages.h"
#include "units/cddb_service.h"
#include "units/update_hint.h"

class CCommDriver;

// What the manager needs of the program around it.
class CHdManagerHost {
 public:
  virtual ~CHdManagerHost() = default;
  // A document hint of category 13 (the unit) or 20 (the program).
  virtual void Hint(int category, HintCode kind, std::intptr_t value) = 0;
  // The deck's "Reading..." notice.
  virtual void ShowReading(bool shown) = 0;
  // A message box with OK (and Cancel when asked); true for OK.
  virtual bool Ask(const std::string& text, bool withCancel) = 0;
  // Posts a message to the main window (0x800D: the program ends).
  virtual void PostToMain(unsigned message) = 0;
  // The application's ending flag.
  virtual bool IsEnding() = 0;
  // Turns the message pump once.
  virtual void PumpOne() = 0;
  // Hands a message to the application's open modal dialog, if any, and
  // waits for it to be handled.
  virtual void ToModalDialog(unsigned /*message*/, std::uintptr_t /*wParam*/) {}
  // Posts a message to the application's open modal dialog, if any.
  virtual void PostToModalDialog(unsigned /*message*/, std::uintptr_t /*wParam*/) {}
  // A hint with two values (the error hint (20, 28, code, category)).
  virtual void Hint2(int category, HintCode kind, std::intptr_t value, std::intptr_t /*value2*/) {
    Hint(category, kind, value);
  }
  // A hint with four values (the counter: its kind and its three bytes).
  virtual void Hint4(int category, HintCode kind, int value, int value2, int /*value3*/, int /*value4*/) {
    Hint2(category, kind, value, value2);
  }
  // Sends a message to the main window (0x800F before the program ends).
  virtual void SendToMain(unsigned /*message*/) {}
  // Stops a playing unit and sets its play option 1 back (before an error
  // is shown).
  virtual void Prepare() {}
  // Tells the registered level window that the unit's level switch or
  // level changed.
  virtual void ToLevelWindow() {}
  // Whether the recording window is there and shown (the unit then stays
  // in its access mode).
  virtual bool IsRecordingWindowShown() { return false; }
  // Whether the recording job is busy (its state is not idle).
  virtual bool IsJobBusy() { return false; }
  // The recording job's state (0 idle, -2/-1 registering, 1..5 running)
  // and the album it records into.
  virtual int JobState() { return 0; }
  virtual int JobAlbum() { return 0; }
  // Posts a message to the manager window, or a request (album, how) to the
  // database window; they come back through CHdManager::OnMessage and
  // CHdManager::OnDatabaseRequest in message order. False when the host has
  // no windows: the manager then handles them at once.
  virtual bool PostToManager(unsigned /*message*/, std::uintptr_t /*wParam*/) { return false; }
  virtual bool PostToDatabase(int /*album*/, int /*how*/) { return false; }
};

namespace hdmgr {
using appmsg::hd::kStartRead;
using appmsg::hd::kStartApp;
inline constexpr unsigned kEndProgram = appmsg::kExitRequest;
inline constexpr unsigned kBeforeEnd = appmsg::kCancelDialog;
// Reload the album tables after the recording job's own change of an album
// (wParam the album).
using appmsg::hd::kReloadAlbum;
inline constexpr int kErrModeLocked = -8042;
// A copy or a walk over the tracks given up: the copy's own code.
using hddb::kErrCancelled;
inline constexpr std::uint16_t kFlagCursor = 0x200;
inline constexpr std::uint16_t kFlagMark = 0x300;
inline constexpr std::uint16_t kFlagMarkBits = 0x700;
inline constexpr std::uint16_t kFlagSelected = 0x800;
inline constexpr const char* kSynchroQuit =
    "Synchro recording with the CD changer has begun. Quitting application.";
// What the manager tells the recording job (wParam as the message names).
using appmsg::hd::kJobSynchroLow;
using appmsg::hd::kJobSynchroHigh;
using appmsg::hd::kJobRecordPause;
using appmsg::hd::kJobRecording;
using appmsg::hd::kJobStopped;
using appmsg::hd::kJobTrackChanged;
// The digital-input words changed while the unit records.
inline constexpr unsigned kJobInputError = appmsg::hd::kDigitalInputChanged;
inline constexpr int kErrAlbumFull = -8052;
inline constexpr int kErrNotPlayList = -8006;
inline constexpr int kErrCannotEdit = -8006;  // "Cannot edit this disc."
inline constexpr int kMaxTracks = 400;
inline constexpr int kStatePresentLoaded = 2;
inline constexpr int kStatePresentNotLoaded = 4;
inline constexpr int kStateAbsent = 5;
inline constexpr std::uint16_t kFlagNoTrack = 0x1000;
inline constexpr int kUnknownTimeLeft = 900000;
// A track time the program does not know (no copy holds it): shown as
// dashes.
inline constexpr int kTimeUnknown = -101;
inline constexpr int kNoTrack = -110;
inline constexpr const char* kNoResponse = "Equipment does not respond. Check connection.";
inline constexpr const char* kCdTableFullQuestion = "Data full for access to CDDB in the equipment. Delete?";
}  // namespace hdmgr

struct HdAlbumEntry {
  int number = 0;
  int list = 0;
  int state = hdmgr::kStatePresentNotLoaded;
  int trackCount = 0;
  int firstTrack = 0;
  CPlayTime time;
  // Whether `time` is the album's: only the copy's play times give it.
  bool timeKnown = false;
  std::uint8_t loaded = 0;
};

// One row of the current album's track table: the track's entry in the
// copy and its play time; state 1 found in the copy, 3 not (or added by a
// running recording), 2 the newest recorded track, 0 beyond the album.
struct HdTrackRow {
  int track = 0;
  int entry = 0;
  CPlayTime time;
  std::uint8_t state = 0;
};

class CHdManager {
 public:
  // `unitFiles` and `dataLink` are the data channel's sides (no `dataLink`:
  // the driver's data channel); `folder` holds the album database copy.
  CHdManager(CHdManagerHost& host, CCommDriver* driver, CFileSystem& fs, std::string folder,
             CHdUnitFiles* unitFiles, CHdDataLink* dataLink);
  ~CHdManager();
  CHdManager(const CHdManager&) = delete;
  CHdManager& operator=(const CHdManager&) = delete;

  // Reads the unit through the status channel; on success the first start
  // signal is taken. Returns the read's result.
  int CreateChildren();
  // The status channel's change messages and the start signals.
  void OnMessage(unsigned message, std::uintptr_t wParam);

  // Where the unit's recording notices go (the recording job).
  void SetJobNotice(std::function<void(unsigned message, std::uintptr_t wParam)> notice) {
    m_jobNotice = std::move(notice);
  }

  int StartState() const { return m_nStartState; }
  int Starts() const { return m_nStarts; }
  // 0 none, 1 normal access, 2 the second form. Mode 0 is not sent while
  // the recording window shows: the mode in force stays.
  int SetAccessMode(int mode);
  int AccessMode() const { return m_nAccessMode; }

  const HdAlbumEntry& Album(int album) const { return m_albums.at(static_cast<std::size_t>(album - 1)); }
  int AlbumState(int album) const { return album >= 1 && album <= hddb::kAlbums ? Album(album).state : 0; }
  // The tracks of an album: for the current album the unit's track record,
  // which a recording grows as it reaches each new track; else the table's.
  int TrackCount(int album) const;
  std::uint16_t TrackFlags(int track, int album) const;
  // The play mark (on: moved from the cursor track to this one) and the
  // cursor; off clears the track's (track 0: every track's) mark bits. The
  // cursor always lies in the current album; album 0 is the current one.
  void Mark(int track, bool on, int album);
  void Cursor(int track, bool on);
  int CursorTrack() const { return m_nCursorTrack; }
  // The unit's track record of the current album as last reloaded.
  const HdTrackRecord& Snapshot() const { return m_snapshot; }
  // Rows 1..400 of the current album.
  const HdTrackRow& TrackRow(int track) const { return m_trackTable.at(static_cast<std::size_t>(track - 1)); }
  // Remaining recordable time in seconds; 900,000 when the unit does not know.
  int RemainingSeconds() const;
  // A track's play time in whole seconds once the start is over: the track
  // table's for the current album, else the copy's; kTimeUnknown when the
  // copy does not hold it, kNoTrack for album or track 0.
  int TrackTime(int album, int track) const;
  // Whether the copy of the unit's album database was taken at the start.
  bool HasCopy() const { return m_bDbReady; }

  // Makes another album (1..the albums and play lists) the unit's current
  // one at its track 1: playing on, paused while paused or record-paused,
  // else stopped.
  int SelectAlbum(int album);
  // Plays (form 0) or pauses at (form 1) a track of a loaded album (track 0
  // or from the album's first track on); while the unit records, its plain
  // Play unless the recording job is stopping.
  int PlayItem(int album, int track, int form);

  // Copies the track of the album to the position of the play list (0s: the
  // current album and track, the first play list, one past its last track).
  int CopyIntoPlayList(int album, int track, int playList, int position);
  // Copies the selected tracks of a set's album (all of them, or the whole
  // album when the set selects every track) to the end of a play list
  // (0: the first one). 0, -8052 past 400 tracks, -8006 no play list,
  // -10005 cancelled.
  int CopySelection(const HdTrackSet& set, int target);
  // Erases tracks: kind 1 the first selected track of the set (or the
  // current track when none is), other kinds the set as a whole.
  int EraseSelection(const HdTrackSet& set, int kind);
  // Erases one track (0xFFFF: the album) and moves one (position 0: the end).
  int EraseTrack(int album, int track);
  int MoveTrack(int fromAlbum, int fromTrack, int toAlbum, int toTrack);
  // Opcode 0x33 form 3 within one album (0: the current one): the unit
  // joins track `to` to the end of track `from`.
  int MoveWithinAlbum(int album, int from, int to);
  // Opcode 0x33 form 0 on the current album and track.
  int EditCurrentTrack();
  // The unit's value of the current track (opcode 0x32, reply 0x46).
  int QueryCurrentTrack(std::uint32_t* out);
  // Opcode 0x32 form 3 with the current album and two values.
  int SetCurrentRange(int first, int second);
  int Send46(std::uint32_t value);
  int Send34();
  // Undoes the unit's last edit (opcode 0x35): -1 when the source byte says
  // there is none.
  int Cancel();
  // Re-reads an album of the copy (0: all) once the start is over: 0, or the
  // start state while it is not.
  int ReReadAlbum(int album);
  // The database window's side of a re-read request: answers the manager
  // with 0x8050 (done) or 0x8051 (failed).
  void OnDatabaseRequest(int album, int how);
  // The track flag word of a loaded album (0x1000 slots stay as they are).
  void SetTrackFlags(int track, std::uint16_t value, int album);
  bool OwnEditRunning() const { return m_bOwnEdit; }
  // Titles (kind 0) and artists (kind 2) in character set 1 only, cleaned
  // as every unit's titles are (CDiscDeck::FilterTitleText). Without the
  // copy, whose re-read would bring the text back, the text is kept as
  // written (see KnownText).
  int WriteText(const std::string& text, int album, int track, int kind, int charset, bool direct);
  // The title (kind 0) or artist (kind 2) of an album (track 0) or a track
  // as the program knows it: from the copy; without the copy, as the
  // program wrote it to the unit since it started, until the unit reports
  // a change of the album that is not that text (an edit, a recording: its
  // tracks may be numbered anew). False when the program does not know it.
  bool KnownText(int album, int track, int kind, std::string* out) const;

  // --- CD information (client 2) ----------------------------------------------
  void SetCddbService(CCddbService* service) { m_cddb = service; }
  // Looks up the CD a track was recorded from: scope 1 that track, 3 every
  // track of the album from the same CD. False when nothing was started.
  bool RequestCdInfo(int album, int track, int scope);
  // The lookup's answer (0x8011): only an English one is written to the unit.
  void OnCddbAnswer(bool failed);
  bool CdInfoPending() const { return m_cdInfo.pending; }

  // The album search of the copy; a result is selected (or played) on the
  // unit.
  CHdAlbumSearchApi* AlbumSearch() { return &m_search; }

  CHdI2cManager* StatusChannel() { return m_i2c.get(); }
  CHdDbManager* Database() { return m_db.get(); }

 private:
  // The database's view of the manager.
  class DbHost : public CHdDbHost {
   public:
    explicit DbHost(CHdManager& m) : m_m(m) {}
    void PumpOne() override { m_m.m_host.PumpOne(); }
    bool IsCancelled() override { return m_m.m_host.IsEnding(); }
    void SetAccessMode(int mode) override { m_m.SetAccessMode(mode); }
    int AlbumTotal() override { return m_m.m_i2c->State().range.total; }
    int FirstPlayList() override { return m_m.m_i2c->State().range.firstPlayList; }
    int PlayListCount() override { return m_m.m_i2c->State().range.playListCount; }
    bool IsAlbumPresent(int album) override { return m_m.m_i2c->State().IsAlbumPresent(album) == 1; }
    int OpenDataChannel() override {
      CCommDriver* d = m_m.m_driver;
      return d != nullptr && d->IsConnected() && d->OpenDataChannel() == 0 ? 0 : -1;
    }
    void ShowResult(int album, int track, bool play) override {
      if (play) {
        m_m.PlayItem(album, track, 0);
        return;
      }
      m_m.SelectAlbum(album);
      m_m.m_host.Hint(hint::kCategoryHdUnit, hdhint::kAlbum, album);
    }

   private:
    CHdManager& m_m;
  };

  // The copy's search as the search result window asks for it.
  class Search : public CHdAlbumSearchApi {
   public:
    explicit Search(CHdManager& m) : m_m(m) {}
    int FindAlbums(int flags, const std::string& keyword) override {
      const int found = m_m.m_db->FindAlbums(flags, keyword);
      return found < 0 ? -1 : found;
    }
    int GetResultAlbum(int i) override { return m_m.m_db->GetResultAlbum(i); }
    std::string GetAlbumArtist(int value, int variant) override { return m_m.m_db->GetAlbumArtist(value, variant); }
    std::string GetTrackArtist(int value, int variant) override { return m_m.m_db->GetTrackArtist(value, variant); }
    std::string GetAlbumTitle(int value, int variant) override { return m_m.m_db->GetAlbumTitle(value, variant); }
    std::string GetTrackTitle(int value, int variant) override { return m_m.m_db->GetTrackTitle(value, variant); }
    int SelectResult(int value, int play) override {
      m_m.m_db->SelectResult(value, play != 0);
      return 0;
    }

   private:
    CHdManager& m_m;
  };

  void Start();
  // The album table; the flag lists of `flagsOf` (0: of every album) are
  // made anew.
  void FillAlbumTable(int flagsOf = 0);
  void Post(unsigned message, std::uintptr_t wParam);
  void ToDatabase(int album, int how);
  void EndBusyUnlessEditing();
  // The tracks an album holds now.
  int HeldTracks(int album) const;
  // An album's track count as the unit gives it; asked again when `ask`,
  // else the count it gave last (asked once).
  int UnitTrackCount(int album, bool ask);
  void OnOptionChanged(unsigned message);
  void Busy(bool on);
  void SendTexts(int album, int track, const std::string& title, const std::string& artist);
  void ReloadSnapshot();
  void ReloadTrackTable();
  void OnAlbumMoved(std::uintptr_t previous);
  void OnTrackMoved();
  // A recording reached `track`: the flag list and the track table grow.
  void GrowForRecording(int album, int track);
  void SetMarkBits(int track, std::uint16_t bits, int album);
  // Moves `bits` from the cursor track to `track` (on) or clears them.
  void PlaceMark(int track, bool on, int album, std::uint16_t bits);
  // The texts kept as written for an album (0: every album) are forgotten.
  void ForgetWrittenTexts(int album);

  CHdManagerHost& m_host;
  CCommDriver* m_driver;
  CFileSystem& m_fs;
  std::string m_folder;
  CHdUnitFiles* m_unitFiles;
  std::unique_ptr<CHdDataLink> m_driverLink;
  CHdDataLink* m_dataLink;
  DbHost m_dbHost{*this};
  Search m_search{*this};
  std::unique_ptr<CHdI2cManager> m_i2c;
  std::unique_ptr<CHdDbManager> m_db;
  int m_nStartState = 0;
  bool m_bSecondSignal = false;
  int m_nStarts = 0;
  bool m_bDbReady = false;  // the copy was synchronised with the unit
  int m_nAccessMode = 0;
  bool m_bOwnEdit = false;
  bool m_bMultiCopy = false;
  CCddbService* m_cddb = nullptr;
  struct CdInfoRequest {
    int album = 0, track = 0, scope = 0;
    bool pending = false;
  } m_cdInfo;
  std::function<void(unsigned, std::uintptr_t)> m_jobNotice;
  std::vector<HdAlbumEntry> m_albums;
  std::vector<std::vector<std::uint16_t>> m_flags;  // per album, index 0 holds 0x1000
  std::vector<int> m_unitCounts;                     // per album, -1 not asked
  // Without the copy: the texts written since the start, by album and track
  // (title, artist), and the albums whose next change report is a text's.
  std::map<std::pair<int, int>, std::array<std::optional<std::string>, 2>> m_writtenTexts;
  std::set<int> m_textWriteReports;
  int m_nCursorTrack = 0;
  HdTrackRecord m_snapshot;
  std::array<HdTrackRow, hdmgr::kMaxTracks> m_trackTable{};
};
