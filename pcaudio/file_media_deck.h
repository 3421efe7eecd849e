#pragma once
// CFileMediaDeck: the audio files on the PC's disks as a source like a disc
// changer whose discs are File Albums. Albums and folders are records of
// the source's disc database; a file track holds its file's path, length,
// kind, emphasis flag and tag texts. Files are registered into albums,
// moved, renumbered, deleted and played one at a time on a file player
// (CMediaPlayer). Its timers run on the main window and its state changes
// come back to it as device reports, which it turns into update hints.
//
// The music library (CMusicLibDeck) is the same source with other values:
// the table MusicDeckTable holds everything in which the two differ, so one
// implementation serves both.
//
// User-interface thread only, but for the host's PostReport.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/api/pc_sources.h"
#include "panes/list_services.h"
#include "pcaudio/media_player.h"
#include "pcaudio/music_file_info.h"
#include "pcaudio/pccd_deck.h"
#include "units/disc_deck.h"
#include "units/update_hint.h"
#include "units/source_type.h"

// Everything in which the music files and the music library differ.
struct MusicDeckTable {
  int unitAddress;
  std::uint32_t reportBase;  // started; +1 stopped, ... (low byte the code)
  FunctionSlot function;     // the main unit's slot the source plays on
  unsigned firstTimer;       // position poll; +1 forward, +2 backward
  int hintCategory;
  const char* firstAlbum;    // the album made in an empty database
  bool firstAlbumArtists;    // its artist fields carry its name too
  bool albumTitleFromUnit;   // record 0 takes the function's name at Load
  int timeLimit;             // display times at or above it read -1 (0: none)
};

namespace musicdeck {
extern const MusicDeckTable kFiles;
extern const MusicDeckTable kLibrary;

// Report codes (the low byte; the high byte is the table's).
inline constexpr std::uint32_t kStarted = 0x00;
inline constexpr std::uint32_t kStopped = 0x01;
inline constexpr std::uint32_t kPausedReport = 0x02;
inline constexpr std::uint32_t kReset = 0x03;
inline constexpr std::uint32_t kDubEnded = 0x09;
inline constexpr std::uint32_t kTrack = 0x50;
inline constexpr std::uint32_t kPosition = 0x51;
inline constexpr std::uint32_t kRegistered = 0x71;
// Messages (string-table ids).
inline constexpr int kMsgUnsupported = 63443;
inline constexpr int kMsgCannotOpen = CFileRegisterApi::kCannotOpen;
inline constexpr int kMsgTooManyTracks = 63174;
inline constexpr int kMsgTrackTooLong = 63175;
inline constexpr int kMsgAlbumTooLong = 63176;
inline constexpr int kMsgNotIntoFolder = 63164;
inline constexpr int kMsgMyAlbum = 63170;
inline constexpr int kMsgDatabase = 63195;
inline constexpr int kMsgDubbingMissing = 63485;
// Limits.
inline constexpr int kMaxTracks = 255;
inline constexpr int kMaxTrackSeconds = 32767;
// An album's total lives in its key as hours, minutes and seconds of one
// byte each: 255:59:59 is the most it can hold.
inline constexpr int kMaxAlbumSeconds = 255 * 3600 + 59 * 60 + 59;
inline constexpr std::size_t kPathField = 256;
inline constexpr std::uint8_t kNoGenre = 247;
inline constexpr unsigned kPollMs = 200;
inline constexpr unsigned kQuickPollMs = 100;
inline constexpr unsigned kSearchMs = 100;
// The longest wait for a file to open at the end of a search.
inline constexpr unsigned kOpenWaitMs = 2000;
}  // namespace musicdeck

class CFileMediaDeck : public CDiscDeck,
                       public CFileMediaApi,
                       public CModelTimerApi,
                       public CPcEraseApi,
                       public CFileRegisterApi,
                       public CPcSearchApi,
                       public CPcAlbumsApi {
 public:
  CFileMediaDeck(const MusicDeckTable& table, CCommDriver* link, CUnitDocument* document, CSystemUnit* mainUnit,
                 CDiscDatabase* database, std::unique_ptr<CPccdHost> host, MediaPlayerFactory players);
  ~CFileMediaDeck() override;

  const MusicDeckTable& Table() const { return m_table; }

  // --- CDiscDeck ------------------------------------------------------------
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
  int Eject(int) override { return 0; }
  void ClearSourceFlag() override { m_bDubbing = false; }
  void SetSourceFlag() override { m_bDubbing = true; }
  int GetDiscState(int) override { return discstate::kLoaded; }
  int GetTrackTime(int album, int track) override;
  int GetDiscTime(int album, int kind) override;
  int GetTrackCount(int album) override;
  int GetCurrentDisc() override { return m_nLoadedAlbum; }
  int GetDiscSlotCount() override { return 1; }
  int GetTrackFlags(int track, int album) override;
  void SetTrackFlags(int track, int flags, int album) override;
  void Reload() override;
  PlayState CurrentPlayState() override;
  int IsDiscPresent(int) override { return m_nLoaded & 1; }
  int SetTimeMode(int mode) override;
  int GetDisplaySeconds() override;
  int SetPlayMode(int kind, int value) override;
  // 1 once the loaded album has been read.
  int HasDiscText(int) override { return m_recordComplete[0] != 0 ? 1 : 0; }
  void GetJacketPath2(std::string* out, int album) override;
  int GetDiscRecord(int album, int flag) override;
  void GetUrl(std::string* out, int album) override;
  int FindTrackRecord(int album, int track) override;

  // --- The library tree -------------------------------------------------------
  // Registers a file as the album's next track: 0 or a message id.
  int RegisterFile(const std::string& path, int album);
  int CreateFolder() override;
  int CreateFileAlbum(int parent) override;
  // --- CFileRegisterApi (the file-library panel) --------------------------------
  // RegisterFile with its refusals in the panel's results.
  int RegisterMusicFile(const std::string& path, int album) override;
  std::shared_ptr<void> BeginRun() override;
  // The source's "files registered" report for the shown album.
  void ReportChanged() override;
  int MoveTracks(int count, const int* records, int destination, int position) override;
  int MoveTracksToAlbum(int source, int count, const int* tracks, int destination, int position) override;
  int MoveTrack(int source, int track, int destination, int position) override;
  // The tracks marked selected in the source album to a position of the
  // destination; the selected tracks of the main list's album to the end of
  // the destination. 0 or a message id, as MoveTracksToAlbum.
  int MoveSelectedTracks(int source, int destination, int position);
  int AppendSelectedTracks(int destination);
  int DeleteTracks(const std::vector<int>* tracks, int album) override;
  int DeleteRecords(const std::vector<int>& records);
  int DeleteItems(const std::vector<int>& records, int) override { return DeleteRecords(records); }
  void SelectAlbum(int album, int list) override;
  // Makes an album the loaded one (the file tree's double click).
  int LoadAlbum(int album) override;
  bool IsAlbumShown(int list, int album) const override;
  int GetLoadedAlbum() const override { return m_nLoadedAlbum; }
  int GetSelectedAlbum(int list) const override;
  int CountChildren(int record);
  int GetDiscText(int variant, std::string* out, int album) override;
  int SetAlbumTitles(std::string_view text, int album);
  int IsTrackFileMissing(int index, int album) override;
  int GetTrackMediaKind(int track, int album);
  // --- CPcAlbumsApi (the source lists: a folder's albums, a track's kind) ---------
  int GetCurrentAlbum() const override { return m_nLoadedAlbum; }
  int GetRecordKind(int record) override;
  std::vector<int> GetChildren(int record) override;
  void GetAlbumText(int variant, std::string* out, int record) override;
  int SetAlbumTitle(int variant, const std::string& text, int record) override;
  int GetTrackFileType(int track, int album) override;
  int IsAlbumTrackMissing(int track, int album) override { return IsTrackFileMissing(track - 1, album); }
  // Counts the album's tracks and sums their times into its key.
  int RecountAlbum(int album);
  // The kept file length in seconds (the album check's length).
  int GetFileSeconds() const { return m_nFileSeconds; }
  bool IsMissing(int track) const;

  // --- Playback -----------------------------------------------------------------
  void OnTimer(int which);
  void SetSearchMode(int mode) override;
  int GetSearchState() const;
  int GetPlayingAlbum() const { return m_nPlayingAlbum; }

  // --- CModelTimerApi ----------------------------------------------------------------
  unsigned FirstTimerId() const override { return m_table.firstTimer; }
  void OnModelTimer(unsigned id) override { OnTimer(static_cast<int>(id - m_table.firstTimer) + 1); }

 protected:
  // What the music library adds; the music files do nothing.
  enum Cue { kCuePlay, kCuePause, kCueStop, kCueNext, kCuePrevious };
  virtual void PlayCue(Cue) {}
  virtual void AnnounceCannotPlay() {}
  virtual void AnnounceCannotPause() {}
  // The title a registered file gets instead of its name ("" keeps it).
  virtual std::string RegisteredTitle(const std::string&, int) { return {}; }
  virtual bool TakesTagTitle(const std::string&) { return true; }
  virtual void OnStatusRebuilt() {}
  virtual void OnDiscReset() {}
  // Every hint of the source passes here.
  virtual void Hint(HintCode code, int v1 = 0, int v2 = 0, int v3 = 0, int v4 = 0);
  // The play-state hint of that state, through Hint.
  void HintPlayState(PlayState state);
  // The seconds the time mode shows (modes 0 and 1 here).
  virtual int DisplayTime(int mode);
  // The stop with or without its cue.
  int StopPlayback(bool cue);

  int ElapsedSeconds() const { return m_nElapsedSeconds; }
  int TimeMode() const { return m_nTimeMode; }
  int LoadedAlbum() const { return m_nLoadedAlbum; }
  int AlbumSeconds(int album);
  CPccdHost& Host() { return *m_pHost; }

 private:
  // What a file gives when it is measured: the player opened it and its
  // seconds.
  struct FileFacts {
    bool opened = false;
    int seconds = 0;
    // An MP3 file's own tags, read with its frames.
    std::optional<musicfile::Mp3Tags> mp3Tags;
  };
  FileFacts MeasureFile(const std::string& path, int kind);
  // What a file's tags give its track record: an MP3 file's emphasis flag,
  // the second title and artist, an MP3 file's version 1 genre.
  struct TrackTags {
    std::optional<std::uint8_t> type;
    std::optional<std::string> title2, artist2;
    std::optional<std::uint8_t> genre;
  };
  TrackTags TagsOf(const std::string& path, int kind, const FileFacts& facts);
  // The tags into a track's record image (a file being registered), or into
  // the stored record (a file read again).
  static void PutTags(DiscRecord& rec, const TrackTags& tags);
  void WriteTags(int album, int track, int record, const TrackTags& tags);
  std::uint32_t Report(std::uint32_t code) const { return (m_table.reportBase & 0xFF00) | code; }
  void PostReport(std::uint32_t code, std::uint32_t argument = 0);
  unsigned TimerId(int which) const { return m_table.firstTimer + static_cast<unsigned>(which); }
  void StopTimers();
  void FunctionCheck();
  // Tree helpers.
  int AlbumCheck(int album, int seconds);
  int ListOf(int album);  // 1, 2 or 0
  std::vector<std::uint16_t>* FlagArray(int list);
  void RefillFlags(int list);
  void RefreshMissing(int album, std::vector<std::uint8_t>* out);
  void ReadAlbumKey();
  void BuildStatus();
  void MakeLoadedAlbum(int album);
  void MarkMissing(int track);
  // Playback helpers.
  int OpenTrack(int track);
  void SetEmphasis(int track);
  void ClearEmphasis();
  int NextPlayable(int track, int direction, bool wrap);
  void StepTrack(int direction);
  void CursorStep(int direction);
  void OnTrackChanged(std::uint32_t param);
  void OnPosition(int ms);
  void HintTime();
  int TrackMs(int track);

  const MusicDeckTable& m_table;
  std::unique_ptr<CPccdHost> m_pHost;
  MediaPlayerFactory m_players;
  std::unique_ptr<CMediaPlayer> m_pPlayer;
  int m_nLoaded = 0;
  int m_nLoadedAlbum = 0;
  int m_nPlayingAlbum = -1;
  std::array<int, 2> m_listAlbums{0, 0};
  std::array<std::vector<std::uint16_t>, 2> m_listFlags;
  std::vector<std::uint8_t> m_loadedMissing, m_playingMissing;
  int m_nFileMs = 0, m_nFileSeconds = 0, m_nTrackMs = 0, m_nOffset = 0;
  int m_nElapsedSeconds = 0, m_nLastPosted = 0;
  bool m_bPlaying = false, m_bPaused = false, m_bResumeByPlay = false, m_bBusy = false;
  bool m_bDubbing = false, m_bEmphasis = false, m_bOpened = false, m_bRewound = false;
  int m_nSearch = 0, m_nSearchTrack = 0;
};
