#pragma once
// The web radio as a source: a disc of twenty presets (the station list)
// played as internet streams. Playing a preset checks its address, then
// hands it to the stream player and follows the stream through the
// player's events and two poll timers (position 2096, buffering 2097;
// 2098 is reserved). Progress shows in the main frame's status popup; the
// unit's display and cue sounds follow through the PC function, and are
// off without one.
//
// User-interface thread only. The address check and the stop of a loading
// stream pump window messages, so the deck's slots may be entered again
// meanwhile; the connecting, stopping, loading-wait and error flags keep
// those re-entries safe.
#include <memory>
#include <string>

#include "app/api/pc_sources.h"
#include "app/api/radio.h"
#include "radio/stream_player.h"
#include "radio/web_radio_host.h"
#include "units/disc_deck.h"
#include "units/update_hint.h"
#include "units/source_type.h"

class CWebRadioStationList;

namespace webradio {
inline constexpr FunctionSlot kSlot = slot::kWebRadio;
inline constexpr int kPresets = 20;
inline constexpr unsigned kTimerPosition = 2096, kTimerBuffering = 2097;
inline constexpr unsigned kPollMs = 200;
// Texts of the string table.
inline constexpr int kMsgCannotConnect = 63483, kMsgDisconnected = 63484;
// Told in place of a stream whose clock would never move.
inline constexpr const char* kNoSoundOutput =
    "There is no sound output to play WEB RADIO on: the computer has no sound device, or its sound server is not "
    "running.";
// Display kinds (SendDisplay).
enum Display : int {
  kShowTime = 1, kShowPreset, kShowBuffering, kConnecting, kCannotPause, kCannotFound, kDisconnect, kClear, kEndBuffering
};
// Cue sounds.
enum Cue : int { kCueConnecting, kCueFailed, kCuePause, kCueStop, kCueNext, kCuePrevious };
}  // namespace webradio

class CWebRadioDeck : public CDiscDeck, public PlayerEventSink, public CModelTimerApi, public CPresetMoveApi {
 public:
  // The station list is not owned and may be null.
  CWebRadioDeck(CCommDriver* link, CUnitDocument* document, CSystemUnit* mainUnit, CWebRadioStationList* stations,
                std::unique_ptr<CStreamPlayer> player, std::unique_ptr<CWebRadioHost> host);
  ~CWebRadioDeck() override;

  // --- CDiscDeck -----------------------------------------------------------
  int Load() override;
  int Stop() override;
  int Play() override;
  int PlayDisc(int disc, int track) override;
  int Pause() override;
  int Next() override;
  int Previous() override;
  int GetDiscTime(int disc, int kind) override;
  void GetDiscTitle(int variant, std::string* out, int disc) override;
  void GetTrackTitle(int variant, int track, std::string* out, int disc) override;
  int SetDiscTitle(int variant, std::string_view text, int disc) override;
  int SetTrackTitle(int variant, int track, std::string_view text, int disc) override;
  int GetTrackCount(int disc) override;
  int GetCurrentTrack() override { return m_nCurrentTrack; }
  PlayState CurrentPlayState() override { return m_playState; }
  int GetElapsedSeconds() override { return m_nElapsed; }
  int SetJacketFile(std::string_view sourcePath, int preset) override;
  int SetJacketFile2(std::string_view sourcePath, int preset) override;
  int ClearJacketFiles(int preset) override;
  void GetJacketPath(std::string* out, int preset) override;
  void GetJacketPath2(std::string* out, int preset) override;

  // --- Presets -----------------------------------------------------------------
  int GetPresetName(int n, std::string* out) const;
  int GetPresetUrl(int n, std::string* out) const;
  // 0, or -8009 for a name with double-byte characters (nothing stored).
  // What the user stores is saved at once (the station list's file), as are
  // the reset to the built-in list, a moved station and a changed picture.
  int SetPresetName(int n, const std::string& name);
  int SetPresetUrl(int n, const std::string& url);
  void GetDefaultName(int n, std::string* out) const;
  void GetDefaultUrl(int n, std::string* out) const;
  void ResetToDefaults();
  // The station goes from place from to place to; the current preset
  // stays on its station and every selection ends.
  int MovePreset(int from, int to) override;
  void SelectPreset(int n);
  // The first preset marked as selected (0x800), 0 when none.
  int GetSelectedPreset();

  // --- Timers and player events -----------------------------------------------
  unsigned FirstTimerId() const override { return webradio::kTimerPosition; }
  void OnModelTimer(unsigned id) override { OnTimer(static_cast<int>(id - webradio::kTimerPosition)); }
  void OnTimer(int index);
  void OnPlayerEvent(int code, int a, int b) override;

  CStreamPlayer* Player() const { return m_pPlayer.get(); }
  bool IsConnecting() const { return m_bConnecting; }
  bool IsWaiting() const { return m_bWaiting; }

 private:
  void Connect(int n);
  void StopPlayer(bool clearSelection);
  void StopPlayerQuietly(bool clearSelection);  // with the display disabled
  bool IsPlayerReady() const;
  void SetPlayState(PlayState s);
  void UpdateElapsed(int s);
  void ShowCurrentPreset();
  void StartPositionTimer();
  void StartBufferingTimer();
  void EndBuffering();
  void ShowStatus(bool show, const std::string& text = {});
  void SendDisplay(int kind, int value = 0);
  void PlayCueSound(int kind);
  void StopCueSound();
  // The box of the string (0: none) with the reason below it.
  void ShowMessageWhenPcOff(int stringId, const std::string& reason = {});
  int SetJacket(bool small, std::string_view sourcePath, int preset);
  std::string JacketPath(bool small, int preset) const;
  // Stores without saving.
  int StorePresetName(int n, const std::string& name);
  void StorePresetUrl(int n, const std::string& url);
  void SaveStations();
  void Hint(HintCode code, int v1 = 0, int v2 = 0, int v3 = 0, int v4 = 0);
  int Step(int delta);

  std::unique_ptr<CStreamPlayer> m_pPlayer;
  std::unique_ptr<CWebRadioHost> m_pHost;
  CWebRadioStationList* m_pStations;
  CPcFunctionApi* m_pPc = nullptr;
  bool m_bStopping = false;
  bool m_bConnecting = false;
  bool m_bWaiting = false;
  bool m_bCueSounds = true;
  PlayState m_playState = PlayState::kStop;
  double m_dLastPosition = 0;
  double m_dAccumulated = 0;
  int m_nLastBuffering = -1;
  bool m_bRestarting = false;
  bool m_bLoadingWait = false;
  bool m_bError = false;
  int m_nLastDisplayKind = 0;
  int m_nLastDisplayValue = -1;
  bool m_bBufferingShown = false;
  bool m_bDisplayEnabled = true;
};
