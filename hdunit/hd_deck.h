#pragma once
// CHdDeck: the hard-disk unit as one more disc deck. A disc is an album of
// the unit (1..510; from the unit's first play-list number on, its play
// lists) and a track a track of that album. The deck keeps almost nothing
// itself: its hidden manager window "HDManager" owns the manager
// (CHdManager: the status channel and the album database copy); the deck
// adds the album and track defaulting, the hand-over of albums being
// recorded to the recording job and a few checks.
//
// Album and track defaulting: an album outside 0..510 is 0, and 0 is the
// unit's current album; track 0 is the current track of the current album
// and refused (-110) for any other album.
//
// User-interface thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/api/hd_unit.h"
#include "hdunit/hd_manager.h"
#include "link/program_messages.h"
#include "platform/ui/window.h"
#include "units/disc_deck.h"
#include "units/update_hint.h"

class CAppHost;
class CErrorMsgDlg;
class CAppRecJob;
class CHdRecJob;
class CHdDeck;

namespace hddeck {
inline constexpr int kAddress = 0x60;
inline constexpr int kMaxAlbum = 510;
inline constexpr int kNoTrack = -110;
// Messages of the manager window.
inline constexpr unsigned kCddbAnswer = appmsg::kCddbResultReady;
using appmsg::hd::kCdInfoTrack;
using appmsg::hd::kCdInfoSameCd;
using appmsg::hd::kMarkTrack;
using appmsg::hd::kMarkSameCd;
// The unit's files as a new deck's copy reads them: the data channel's
// (which delivers none), or what a test puts in their place. An empty
// factory restores the data channel.
using UnitFilesFactory = std::function<std::unique_ptr<CHdUnitFiles>()>;
void SetUnitFilesFactory(UnitFilesFactory factory);
// Who answers for an album (track 0) or a track, by the recording job's
// state (CHdDeck::Classify): the unit and its album copy (kUnit); a track
// registered for a recording that has not reached the unit yet (kJobEntry);
// a new track of a recording the unit started by itself (kRegisteringEntry);
// a place without a track (kEmptyEntry); a track on the unit of the album
// being recorded, whose texts go to the copy at once (kUnitDirect); the
// album of a registered or running recording (kJobAlbum); an album the unit
// records into by itself, new (kRegisteringNewAlbum) or with tracks
// (kRegisteringAlbum, its texts go to the copy at once).
enum Class { kUnit = 0, kJobEntry = 1, kRegisteringEntry = 2, kEmptyEntry = 3, kUnitDirect = 4,
             kJobAlbum = 5, kRegisteringNewAlbum = 6, kRegisteringAlbum = 7 };
}  // namespace hddeck

// A hidden window of the deck's (destroyed with it).
class CHdHiddenWnd : public plat::Window {
 public:
  explicit CHdHiddenWnd(CHdDeck& deck) : m_deck(deck) {}
  ~CHdHiddenWnd() override;

 protected:
  CHdDeck& m_deck;
};

// The hidden child window of the main window that carries the unit's
// reports and the start, CD-information and scope messages to the manager.
class CHdManagerWnd : public CHdHiddenWnd {
 public:
  using CHdHiddenWnd::CHdHiddenWnd;
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
};

// The hidden database window "HDDBManager": takes the manager's re-read
// requests (0x8050, wParam the album, lParam how) in message order.
class CHdDbWnd : public CHdHiddenWnd {
 public:
  using CHdHiddenWnd::CHdHiddenWnd;
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
};

class CHdDeck : public CDiscDeck, public CHdUnitApi, public CHdManagerHost, public CCddbClient {
 public:
  // The notice that the unit's titles and times cannot be read shows (a
  // window that leaves the others free, said once).
  bool IsUnknownTextsNoticeShown() const;
  // `folder` holds the album database copy; `fs` is its file seam. The
  // host gives the main frame's status popup, the modal dialog and the
  // exit request (null: none of them).
  CHdDeck(int address, CCommDriver* link, CUnitDocument* document, plat::HWND mainWindow, CSystemUnit* mainUnit,
          CAppRecJob* recJob, CFileSystem& fs, std::string folder, CAppHost* host);
  ~CHdDeck() override;

  // --- CDiscDeck ---------------------------------------------------------------
  // The text of deckres::kTitlesNotWritten names the album tracks the
  // recording job could not give their titles.
  void GetErrorText(int code, std::string* out) const override;
  int Load() override;
  bool OnDeviceEvent(DeviceEventCode code, std::uint32_t param) override;
  int Stop() override;
  int Play() override;
  int PlayDisc(int album, int track) override;
  int Pause() override;
  int PauseAt(int album, int track) override;
  int Next() override;
  int Previous() override;
  int FastForward() override;
  int FastReverse() override;
  int EndSearch() override;
  int Record() override;
  int SendC0Sequence() override;
  void StopForModeReset() override;
  int GetDiscState(int album) override;
  int GetTrackTime(int album, int track) override;
  int GetDiscTime(int album, int kind) override;
  void GetDiscTitle(int variant, std::string* out, int album) override;
  void GetDiscArtist(int variant, std::string* out, int album) override;
  void GetTrackTitle(int variant, int track, std::string* out, int album) override;
  void GetTrackArtist(int variant, int track, std::string* out, int album) override;
  int SetDiscArtist(int variant, std::string_view text, int album) override;
  int SetDiscTitle(int variant, std::string_view text, int album) override;
  int SetTrackTitle(int variant, int track, std::string_view text, int album) override;
  int SetTrackArtist(int variant, int track, std::string_view text, int album) override;
  int GetTrackCount(int album) override;
  int GetCurrentDisc() override;
  int GetCurrentTrack() override;
  int GetDiscSlotCount() override;
  int GetTrackFlags(int track, int album) override;
  void SetTrackFlags(int track, int flags, int album) override;
  int GetSelectedTracks(std::vector<int>* out, int album) override;
  int GetElapsedSeconds() override;
  int GetDisplaySeconds() override;
  void Reload() override;
  // Asks the unit for its status; a change of state comes as its report would.
  int ReadStatus();
  PlayState CurrentPlayState() override;
  // The three play-mode queries read the unit's option block: whether its
  // flag word is set (2), its error byte (1) and its mode byte (0).
  int GetPlayMode2() override;
  int GetPlayMode1() override;
  int GetPlayMode0() override;
  int IsDiscPresent(int album) override;
  // Asks the unit for its counter in that kind (0x28; the answer is taken
  // as its counter report); the unit's result.
  int SetTimeMode(int mode) override;
  // The kind of the counter the unit last gave (16: the share of the disk
  // still free, in hundredths of a per cent).
  int GetTimeMode() override;
  int SetPlayMode(int kind, int value) override;
  // 1 for an album the unit holds once the start is over (its texts can be
  // written), else 0.
  int HasDiscText(int album) override;
  // The unit always dubs at high speed.
  int HasDubCapability() override { return 1; }
  int SetSelectMode(int flag) override;
  void SetCursorTrack(int track, int on, int album) override;
  void MarkTracks(int track, int on, int album) override;

  // --- CCddbClient: the lookup manager's answers for client 2 ------------------------
  void OnCddbAnswer(int message, int code, int client) override;

  // --- CHdUnitApi ----------------------------------------------------------------
  bool SwitchFunction(int input) override;
  // The media trees' view of the albums: the unit's album range and play
  // lists, and the album's state: an album on the unit (its presence bit)
  // holds recordings (state 2) whether or not the album copy has loaded
  // it; otherwise the state GetDiscState gives.
  int GetAlbumCount() override { return State().range.albumCount; }
  int GetAlbumState(int album) override {
    return State().IsAlbumPresent(album) == 1 ? hdmgr::kStatePresentLoaded : GetDiscState(album);
  }
  int GetFirstPlayList() override { return State().range.firstPlayList; }
  int GetPlayListCount() override { return State().range.playListCount; }
  int SelectAlbum(int album) override;
  int StopForEdit() override;
  int GetCurrentAlbum(int none) override { return none != 0 ? 0 : State().position.album; }
  bool CanLookUpTrack(int album, int track) override { return CanRequestCdInfo(album, track); }
  int StartCddbLookup(int album, int track) override { return RequestCdInfo(album, track); }
  int SetRemoteMode(int mode) override { return m_mgr->SetAccessMode(mode); }
  void GetAlbumArtist(int variant, std::string* out, int album) override { GetDiscArtist(variant, out, album); }
  int SetAlbumArtist(int variant, std::string_view text, int album) override {
    return SetDiscArtist(variant, text, album);
  }
  // The edits: the manager's requests on the current album and track.
  int EnterEditMode() override;
  int CancelEdit() override { return m_mgr->Send34(); }
  int GetTimeTrack() const override { return State().counter.kind; }
  int UpdatePlayTime(int kind) override { return SetTimeMode(kind); }
  int CheckDivide(int album) override;
  int BeginDivide(std::uint32_t* position) override;
  int MoveDividePoint(std::uint32_t position) override { return m_mgr->Send46(position); }
  int DivideTrack() override { return m_mgr->EditCurrentTrack(); }
  int BeginCombine(int first, int second, int album) override;
  int CombineTracks(int first, int second, int album) override { return MoveWithinAlbum(first, second, album); }
  int MoveTrack(int fromAlbum, int fromTrack, int toAlbum, int toTrack) override;
  int GetFirstRangeAlbums() override { return State().info.firstRangeAlbums; }
  int GetSecondRangeAlbums() override { return State().info.secondRangeAlbums; }
  int GetSecondRangeStart() override { return State().info.secondRangeStart; }
  int GetLastEdit() const override { return GetSourceKind(); }
  int UndoLastEdit() override { return m_mgr->Cancel(); }
  int EraseTrack(int track, int album) override;
  // The set's `count` field carries the erase kind (1: its first track).
  int EraseTracks(const HdTrackSet& set) override;
  std::uint32_t SecondsToUnits(int seconds) override;
  int UnitsToTime(std::uint32_t units, int* frames, int* seconds, int* minutes, int* hours) override;
  std::uint32_t ConvertPosition(int count) override { return static_cast<std::uint32_t>(count); }
  int CheckRecordingAtStart() override;
  void PostStartSignal() override;
  CHdAlbumSearchApi* GetAlbumSearch() override;
  int GetRecInput() override { return State().input; }
  void GetRecLevelRange(bool digital, int* steps, int* maximum, int* resetStep) override;
  int GetRecLevelStep() override { return State().recStep; }
  int GetRecLevelValue() override { return State().recLevel; }
  int SetRecLevelStep(int step) override;
  void EnableLevelReport(int on) override;

  // --- The unit's own operations ------------------------------------------------------
  int GetAlbumCount() const { return State().range.albumCount; }
  int GetPlayListCount() const { return State().range.playListCount; }
  int GetFirstPlayListNumber() const { return State().range.firstPlayList; }
  bool IsPlayList(int album) const { return GetFirstPlayListNumber() > 0 && album >= GetFirstPlayListNumber(); }
  int GetInputByte() const { return State().input; }
  // The five recording-option words (the third Track Mark Level Sync, the
  // fourth Smart Space).
  void GetRecordingOptions(int out[5]) const;
  // The first byte of the fifth recording-option word.
  int GetOptionByte() const;
  // Always 0.
  int GetZero() const { return 0; }
  int GetLevelIndex() const { return State().levelWord >> 8; }
  int GetLevelDb() const { return static_cast<signed char>(State().levelWord & 0xFF); }
  // The source byte (the edit the unit can undo) decoded into the MD decks'
  // edit kinds: 0 gives 4 (divide), 1 gives 1 (erase), 2 gives 2 (move), 3
  // gives 8 (combine), 4 gives 16 (a title), 255 gives -1 (none), others 0.
  int GetSourceKind() const;
  void OnSourceActivated();
  int RecordIntoAlbum(int album);
  // Options the unit keeps: 0 Smart Space, 1 Track Mark Level Sync.
  int SetUnitOption(int kind, int value);
  // The unit's level options through opcode 0x57 or 0xCE: kind 1 the Track
  // Mark Level Sync level index, kinds 2 and 3 the unit's two others; -1
  // for any other kind.
  int SetLevelOption(int index) { return SetLevelOption(1, index); }
  int SetLevelOptionAlt(int index) { return SetLevelOptionAlt(1, index); }
  int SetLevelOption(int kind, int value);
  int SetLevelOptionAlt(int kind, int value);
  // Has the manager read an album of the unit again.
  int RereadAlbum(int album) { return m_mgr->ReReadAlbum(album); }
  // The unit's edit of two tracks inside one album (0: the current one): it
  // joins track `to` to the end of track `from`; -8006 when either track
  // number is 0.
  int MoveWithinAlbum(int from, int to, int album);
  int CopyTrack(int album, int track, int toAlbum, int position);
  // CHdUnitApi: copies into a play list of the unit.
  int CopyToAlbum(int album, int track, int toAlbum, int position) override {
    return CopyTrack(album, track, toAlbum, position);
  }
  int CopyTrackSet(const HdTrackSet& set, int toAlbum) override;
  // The number of tracks of otherAlbum recorded from the same CD as the
  // track of the album.
  int CountTrackInAlbum(int album, int track, int otherAlbum) override;
  int RequestCdInfo(int album, int track);
  bool CanRequestCdInfo(int album, int track);
  // Album texts of the unit (text variant 1 only).
  int SetAlbumTitleDirect(int variant, std::string_view text, int album) {
    return SetText(false, false, variant, 0, text, album, true);
  }
  int SetTrackTitleDirect(int variant, int track, std::string_view text, int album) {
    return SetText(true, false, variant, track, text, album, true);
  }
  // The free track entries of the unit.
  int FreeEntries() const { return State().range.entriesTotal - State().range.entriesUsed; }
  // The remaining recordable time in seconds.
  int RemainingSeconds() const { return m_mgr->RemainingSeconds(); }
  // The track count of an album as the unit gives it (the copy may lack it).
  int UnitTrackCount(int album);
  // Writes a title (kind 0) or artist (2) straight to the unit, leaving the
  // copy alone (the recording job's titles).
  int SendText(const std::string& text, int album, int track, int kind);
  // The level window: told 0x803C when the unit reports its level.
  void SetLevelWindow(plat::HWND hwnd) { m_hLevelWnd = hwnd; }
  // The album and track a request resolves to; false when it cannot.
  bool Resolve(int* album, int* track);
  // What the recording job makes of an album (track 0) or a track.
  int Classify(int album, int track) const;

  CHdManager* GetManager() const { return m_mgr.get(); }
  plat::HWND GetManagerWindow() const { return m_wnd.GetSafeHwnd(); }
  CHdRecJob* GetHdRecJob() const;
  const CHdState& State() const { return m_mgr->StatusChannel()->State(); }
  CDeviceCommand* UnitCommand() const { return m_mgr->StatusChannel()->Command(); }
  bool SelectPlay() const { return m_bSelectPlay; }

 private:
  friend class CHdManagerWnd;
  friend class CHdDbWnd;
 public:
  // CHdManagerHost
  void Hint(int category, HintCode kind, std::intptr_t value) override;
  void ShowReading(bool shown) override;
  bool Ask(const std::string& text, bool withCancel) override;
  void PostToMain(unsigned message) override;
  void ToModalDialog(unsigned message, std::uintptr_t wParam) override;
  void PostToModalDialog(unsigned message, std::uintptr_t wParam) override;
  void Hint2(int category, HintCode kind, std::intptr_t value, std::intptr_t value2) override;
  void Hint4(int category, HintCode kind, int value, int value2, int value3, int value4) override;
  void SendToMain(unsigned message) override;
  void Prepare() override { StopForModeReset(); }
  void ToLevelWindow() override;
  bool IsRecordingWindowShown() override;
  bool IsJobBusy() override;
  int JobState() override;
  int JobAlbum() override;
  bool PostToManager(unsigned message, std::uintptr_t wParam) override;
  bool PostToDatabase(int album, int how) override;
  bool IsEnding() override;
  void PumpOne() override;

 private:
  int ResolveAlbum(int album) const;
  int KnownTrackCount(int album) const;
  // The unit's counter: for kind 16 the share of the disk still free (in
  // hundredths of a per cent), else seconds; -1 when it has no value.
  int RunningValue() const;
  static constexpr int kNoCounter = -1;
  int FirstTrackToPlay();
  int SetText(bool track, bool artist, int variant, int trackNo, std::string_view text, int album, bool direct);
  void GetText(bool track, bool artist, int variant, int trackNo, std::string* out, int album);
  // Tells the user once that the unit's texts and times cannot be known.
  void NoteUnknownTexts();
  // Opens the notice that leaves the windows free; false when another
  // such notice is open.
  bool ShowUnknownTextsNotice();
  void OnJobNotice(unsigned message, std::uintptr_t wParam);
  void MarkScope(int album, int track, bool sameCd);

  plat::HWND m_hMain;
  CAppHost* m_pHost;
  CAppRecJob* m_pJob;
  std::unique_ptr<CHdUnitFiles> m_files;
  std::unique_ptr<CHdManager> m_mgr;
  CHdManagerWnd m_wnd{*this};
  CHdDbWnd m_dbWnd{*this};
  plat::HWND m_hLevelWnd = nullptr;
  bool m_bSelectPlay = false;
  bool m_bStartSignalled = false;
  // Track flag words of albums the copy does not hold (index 0 unused).
  std::vector<std::vector<std::uint16_t>> m_flags;
  std::map<int, int> m_counts;  // track counts the unit gave, by album
  bool m_bUnknownNoted = false;
  // The notice that the unit's texts and times are unknown (modeless).
  std::unique_ptr<CErrorMsgDlg> m_pNotice;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
