#pragma once
// CPccdDeck: the PC's CD-ROM drive as a source like the stereo's CD
// changer: a disc deck of unit address 0x30 with one disc slot, the disc
// database "pccd.2db" and the engine behind its drive wrapper
// (CCdRomDrive). Views, panels, dialogs and the recording job use it
// through the CDiscDeck operations; the option dialog through
// CPccdDriveApi. Its timers run on the main window (2048 position poll,
// 2049 forward search, 2050 backward search) and its state changes come
// back to it as device reports 0x38xx, which it turns into update hints of
// category 10.
//
// The host is the deck's seam to the program: the main window's timers,
// posting a report to the main window (from any thread), and message
// boxes. Tests give it one of their own.
//
// User-interface thread only, but for the host's PostReport.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/api/pc_sources.h"
#include "app/pccd_drive_api.h"
#include "pcaudio/cdrom_drive.h"
#include "units/cddb_service.h"
#include "units/disc_deck.h"
#include "units/update_hint.h"

class CPccdHost {
 public:
  virtual ~CPccdHost() = default;
  virtual void StartTimer(unsigned id, unsigned ms) = 0;
  virtual void StopTimer(unsigned id) = 0;
  // A report to the main window (WM_APP, code, argument); any thread.
  virtual void PostReport(std::uint32_t code, std::uint32_t argument) = 0;
  // A message box with an OK button.
  virtual void ShowMessage(int stringId) = 0;
};

namespace pccd {
// Timers of the main window.
inline constexpr unsigned kTimerPoll = 2048;
inline constexpr unsigned kTimerForward = 2049;
inline constexpr unsigned kTimerBackward = 2050;
inline constexpr unsigned kPollMs = 10;
inline constexpr unsigned kSearchMs = 50;
// Reports.
inline constexpr std::uint32_t kStarted = 0x3800;
inline constexpr std::uint32_t kEnded = 0x3801;
inline constexpr std::uint32_t kPausedReport = 0x3802;
inline constexpr std::uint32_t kDiscChanged = 0x3803;
inline constexpr std::uint32_t kRangeEnd = 0x3809;
inline constexpr std::uint32_t kCddbCancel = 0x3820;
inline constexpr std::uint32_t kCddbTexts = 0x3821;
inline constexpr std::uint32_t kTrack = 0x3850;
inline constexpr std::uint32_t kElapsed = 0x3851;
inline constexpr std::uint32_t kReadDisc = 0x3852;
inline constexpr std::uint32_t kDiscStates = 0x3853;
inline constexpr std::uint32_t kPauseAsked = 0x3870;
inline constexpr std::uint32_t kDiscReadable = 0x3871;
// Report codes PostReport takes for the search steps.
inline constexpr std::uint32_t kStepForward = 2;
inline constexpr std::uint32_t kStepBackward = 3;
// Messages.
inline constexpr int kMsgNoDrive = 63462;
// The play-state code while no disc is loaded.
inline constexpr PlayState kNotLoaded = PlayState::kDvdStop;
// The status block's text flags and CD-TEXT language byte.
inline constexpr std::uint8_t kDiscText = 0x10;
inline constexpr std::uint8_t kTrackText = 0x20;
inline constexpr std::uint8_t kEnglishOnly = 32;
inline constexpr std::uint8_t kJapaneseOnly = 48;
inline constexpr std::uint8_t kBothLanguages = 64;
}  // namespace pccd

class CPccdDeck : public CDiscDeck,
                  public CPccdDriveApi,
                  public CModelTimerApi,
                  public CCddbClient,
                  public CPcSearchApi {
 public:
  // What the views read of the disc (a changer-style status record).
  struct Status {
    int disc = 0, track = 0, state = 0, modeByte = 0, discCount = 1;
    std::uint8_t loaded = 0;
    std::uint8_t first = 0, last = 0, minutes = 0, seconds = 0, frames = 0;
    std::uint8_t textFlags = 0, language = 0;
  };

  CPccdDeck(CCommDriver* link, CUnitDocument* document, CSystemUnit* mainUnit, CDiscDatabase* database,
            std::unique_ptr<CPccdHost> host, plat::PcmSinkFactory sinks);
  ~CPccdDeck() override;

  // --- CDiscDeck ------------------------------------------------------------
  void GetErrorText(int code, std::string* out) const override;
  int Load() override;
  bool OnDeviceEvent(DeviceEventCode code, std::uint32_t param) override;
  int Stop() override;
  int Play() override;
  int PlayDisc(int disc, int track) override;
  int Pause() override;
  int PauseAt(int disc, int track) override;
  int Next() override;
  int Previous() override;
  int FastForward() override;
  int FastReverse() override;
  // The button released: the search ends.
  int EndSearch() override;
  int Eject(int disc) override;
  void ClearSourceFlag() override { m_bSingle = false; }
  void SetSourceFlag() override { m_bSingle = true; }
  int GetDiscTime(int disc, int kind) override;
  int SetDiscArtist(int variant, std::string_view text, int disc) override;
  int SetDiscTitle(int variant, std::string_view text, int disc) override;
  int SetTrackTitle(int variant, int track, std::string_view text, int disc) override;
  // The CD changer's: a first-variant text with a double-byte character is
  // refused (-8009), the rest is the base's.
  int SetTrackArtist(int variant, int track, std::string_view text, int disc) override;
  int GetTrackCount(int disc) override;
  int GetDiscSlotCount() override { return m_status.discCount; }
  void Reload() override;
  PlayState CurrentPlayState() override;
  int IsDiscPresent(int disc) override;
  // Stores the time mode and shows the time in it.
  int SetTimeMode(int mode) override;
  int GetDisplaySeconds() override;
  int SetPlayMode(int kind, int value) override;
  int HasDiscText(int disc) override;

  // --- Further operations -------------------------------------------------------
  void OnTimer(int which);
  int GetSearchState() const;
  int IsDataTrack(int track) const override;
  // The search: 2 forward, -2 backward, 0 ends it.
  void SetSearchMode(int mode) override;
  void PostReport(std::uint32_t code, std::uint32_t argument = 0);
  // Makes the database record of the current disc: its number, or -1.
  int CreateDiscRecord();
  int PrepareCddbQuery(int disc, int type, int kind);
  int StartCddbLookup() { return PrepareCddbQuery(0, 3, 1); }
  int StartCddbSubmit() { return PrepareCddbQuery(0, 3, 4); }
  int ApplyCddbAnswer(int message, int result, int client);
  void SetCddbService(CCddbService* service) { m_pCddb = service; }
  const Status& GetStatus() const { return m_status; }
  pcaudio::CCdRomDrive& Drive() { return m_drive; }

  // --- CPccdDriveApi ----------------------------------------------------------------
  int GetDriveList(int* table) override;
  int GetCurrentDrive() override { return m_drive.GetCurrentDriveIndex(); }
  bool IsDriveAvailable(int drive) override { return pcaudio::CCdRomDrive::IsStreamAccurate(drive); }
  int SelectDrive(int drive) override;
  std::string GetDriveName(int drive) override;

  // --- CModelTimerApi, CCddbClient -----------------------------------------------------
  unsigned FirstTimerId() const override { return pccd::kTimerPoll; }
  void OnModelTimer(unsigned id) override { OnTimer(static_cast<int>(id - pccd::kTimerPoll) + 1); }
  void OnCddbAnswer(int message, int code, int client) override { ApplyCddbAnswer(message, code, client); }

 private:
  bool FunctionCheck(int* result);
  void SetEmphasis(int track);
  void ClearEmphasis();
  int DriveCode();
  int FirstAudioTrack();
  int LastAudioTrack();
  // Skips data tracks upward (wrapping in play mode 1); 0 when none is left.
  int AudioTrackFrom(int track);
  void ReadTocKey();
  void BuildStatus();
  void FillDataTracks();
  void ReadDisc(int queryKind, bool atLoad = false);
  // The status block's text flags and language byte from the disc's
  // CD-TEXT; the English disc title when there is one.
  void DetectCdText(std::string* englishTitle);
  void OnDiscGone();
  void OnElapsed(int seconds);
  void EndSingleTrack(int seconds);
  void Hint(HintCode code, int v1 = 0, int v2 = 0, int v3 = 0, int v4 = 0);
  // The play-state hint of that state.
  void HintPlayState(PlayState state);
  void HintTime();
  bool SingleRange() const { return m_bSingle || m_nPlayMode0 == 2; }
  void StopAllTimers();
  enum class TextField { kDiscTitle, kDiscArtist, kTrackTitle, kTrackArtist };
  int SetTitleChecked(TextField field, int variant, int track, std::string_view text, int disc);

  std::unique_ptr<CPccdHost> m_pHost;
  pcaudio::CCdRomDrive m_drive;
  CCddbService* m_pCddb = nullptr;
  Status m_status;
  bool m_bPlaying = false, m_bPaused = false;
  int m_nSearch = 0;  // 0 none, 1 forward, 2 backward
  bool m_bSingle = false;
  bool m_bSelectedPlay = true;
  int m_nLastReported = 0, m_nResume = 0, m_nLastFrame = 0;
  bool m_bNavBusy = false, m_bRewound = false, m_bReplay = false, m_bRestarted = false;
  bool m_bEmphasis = false;
  std::vector<std::uint8_t> m_dataTracks;
};
