/*
 * Plays the presets of a station list as the tracks of one disc, turning deck commands into calls
 * on a stream player. Play, PlayDisc and a step during playback lead to Connect, which checks the
 * address, opens the stream and starts the position timer; OnTimer and OnPlayerEvent follow the
 * stream until StopPlayer ends it. Commands can arrive again while Connect or StopPlayer is still
 * running, so both read their flags anew after each wait. Load must run first: it sizes the track
 * flags and fetches the PC function that display, cue sounds and name storing depend on.
 */
#include "radio/web_radio_deck.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/api/frames.h"
#include "platform/core/paths.h"
#include "radio/web_station_list.h"
#include "units/deck_overrides.h"
#include "units/jacket_copy.h"
#include "units/system_unit.h"
#include "units/unit_document.h"
#include "units/update_hint.h"

// The deck declares every operation that its column of the override table
// makes its own.
static_assert(deckop::FirstMissing<CWebRadioDeck>(deckop::kWebRadio) == deckop::Op::kCount);

using namespace webradio;

namespace {

constexpr int kMarkBits = trackflag::kMark;
constexpr int kSelectedBit = trackflag::kSelected;
constexpr std::size_t kJacketNameBytes = 255;
// 180000 ms is three minutes, the time handed to the popup when it is first shown.
constexpr unsigned kPopupMs = 180000;

// PC function texts.
constexpr int kTextConnecting = 97, kTextCannotPause = 353, kTextCannotFound = 354, kTextDisconnect = 355;

}  // namespace

CWebRadioDeck::CWebRadioDeck(CCommDriver* link, CUnitDocument* document, CSystemUnit* mainUnit,
                             CWebRadioStationList* stations, std::unique_ptr<CStreamPlayer> player,
                             std::unique_ptr<CWebRadioHost> host)
    : CDiscDeck(0x31, link, document, mainUnit, nullptr),
      m_pPlayer(std::move(player)),
      m_pHost(std::move(host)),
      m_pStations(stations) {
  // The player holds a plain pointer to this deck, so the destructor must take it back.
  if (m_pPlayer) m_pPlayer->SetEventSink(this);
}

// The sink goes first, so that the player cannot call into a deck whose members are being
// destroyed. The timers belong to the host's window and would otherwise go on ticking.
CWebRadioDeck::~CWebRadioDeck() {
  if (m_pPlayer) m_pPlayer->SetEventSink(nullptr);
  if (m_pHost) {
    m_pHost->KillTimer(kTimerPosition);
    m_pHost->KillTimer(kTimerBuffering);
  }
}

void CWebRadioDeck::Hint(HintCode code, int v1, int v2, int v3, int v4) {
  if (m_pDocument != nullptr) m_pDocument->Broadcast(CUpdateHint(hint::kCategoryWebRadio, code, v1, v2, v3, v4));
}

// ---------------------------------------------------------------------------
// CDiscDeck

int CWebRadioDeck::Load() {
  m_playState = PlayState::kStop;
  m_nCurrentTrack = 0;
  // -1 stands for no time; 0 is a real reading at the start of a stream.
  m_nElapsed = -1;
  m_nCurrentDisc = 1;
  m_discStates[0] = discstate::kLoaded;
  // Twenty-one entries, so that preset numbers 1 to 20 serve as indices and entry 0 is spare.
  m_trackFlags[0].assign(kPresets + 1, 0);
  m_bDisplayEnabled = true;
  m_pPc = m_pHost ? m_pHost->PcFunction() : nullptr;
  return 0;
}

int CWebRadioDeck::Stop() {
  // The cue depends on the state before the stop, because StopPlayer sets kStop. On a stopped deck
  // only the selection is cleared.
  if (m_playState != PlayState::kStop) PlayCueSound(kCueStop);
  StopPlayer(true);
  return 0;
}

int CWebRadioDeck::GetSelectedPreset() {
  for (int n = 1; n <= kPresets; ++n)
    if ((GetTrackFlags(n, 1) & kSelectedBit) != 0) return n;
  return 0;
}

int CWebRadioDeck::Play() {
  if (m_playState == PlayState::kPause) return Pause();
  if (m_playState == PlayState::kPlay) return 0;
  // Falls back from the current preset to the selected one and then to preset 1. StopPlayer(true)
  // leaves the current preset at 0, so after a plain Stop the selection decides.
  int n = m_nCurrentTrack;
  if (n == 0) n = GetSelectedPreset();
  if (n == 0) n = 1;
  return PlayDisc(1, n);
}

// Returns 0 even when the connection fails; the failure is told through the display, a cue and a
// box instead.
int CWebRadioDeck::PlayDisc(int /*disc*/, int track) {
  Connect(track);
  return 0;
}

bool CWebRadioDeck::IsPlayerReady() const {
  // m_bWaiting lasts from Connect until the first position above zero, so a stream that has not
  // begun to sound cannot be paused.
  return !m_bWaiting && m_pPlayer && m_pPlayer->PlayerState() != player::kStopped && !m_pPlayer->CannotPause();
}

int CWebRadioDeck::Pause() {
  // This path returns the state byte instead of 0, and leaves the state as it is.
  if (!IsPlayerReady()) {
    if (m_playState == PlayState::kPlay) SendDisplay(kCannotPause);
    return PlayStateByte(m_playState);
  }
  // The player's own state picks the direction, not m_playState. In a state other than paused or
  // playing nothing happens.
  const int state = m_pPlayer->PlayerState();
  if (state == player::kPaused) {
    PlayCueSound(kCuePause);
    m_pPlayer->Resume();
    SetPlayState(PlayState::kPlay);
  } else if (state == player::kPlaying) {
    PlayCueSound(kCuePause);
    m_pPlayer->Pause();
    SetPlayState(PlayState::kPause);
  }
  return 0;
}

int CWebRadioDeck::Step(int delta) {
  // The presets form a ring: from 20 forward gives 21, which becomes 1, and from 1 or 0 backward
  // gives 20. From 0 forward gives 1.
  int n = m_nCurrentTrack + delta;
  if (delta < 0 && m_nCurrentTrack <= 1) n = kPresets;
  if (n > kPresets) n = 1;
  // A paused stream is ended first, which puts the state at kStop; the step then only shows the
  // new preset without connecting. The target was worked out above, before the stop.
  if (m_playState == PlayState::kPause) StopPlayerQuietly(false);
  if (m_playState == PlayState::kPlay) {
    PlayDisc(1, n);
  } else {
    m_nCurrentTrack = n;
    ShowCurrentPreset();
    SendDisplay(kShowPreset, n);
    PlayCueSound(delta > 0 ? kCueNext : kCuePrevious);
  }
  return 0;
}

int CWebRadioDeck::Next() { return Step(1); }
int CWebRadioDeck::Previous() { return Step(-1); }

int CWebRadioDeck::GetDiscTime(int /*disc*/, int kind) {
  // Kind 3 is the one time a stream can give; a disc's other times do not exist here and get -1.
  if (kind != 3 || !m_pPlayer) return -1;
  const int s = m_pPlayer->PlayerState();
  return s == player::kPlaying || s == player::kPaused ? m_nElapsed : -1;
}

void CWebRadioDeck::GetDiscTitle(int /*variant*/, std::string* out, int /*disc*/) {
  out->clear();
  if (m_pMainUnit != nullptr) m_pMainUnit->GetFunctionName(kSlot, out);
}

void CWebRadioDeck::GetTrackTitle(int /*variant*/, int track, std::string* out, int /*disc*/) {
  GetPresetName(track, out);
}

int CWebRadioDeck::SetDiscTitle(int, std::string_view, int) { return 0; }

int CWebRadioDeck::SetTrackTitle(int /*variant*/, int track, std::string_view text, int /*disc*/) {
  return SetPresetName(track, std::string(text));
}

int CWebRadioDeck::GetTrackCount(int /*disc*/) { return kPresets; }

// ---------------------------------------------------------------------------
// Jacket pictures

int CWebRadioDeck::SetJacket(bool small, std::string_view sourcePath, int preset) {
  if (m_pStations == nullptr) return deckres::kDatabase;
  if (preset < 1) return 0;
  // The picture is copied before the list is touched, so a failed copy leaves the old entry in
  // place. The list keeps just the name, which JacketPath joins to the folder again.
  const auto taken = CopyIntoJacketFolder(sourcePath, m_strJacketFolder, kJacketNameBytes);
  if (!taken) return deckres::kJacketCopy;
  if (small) {
    m_pStations->SetJacketSam(taken->name, preset);
  } else {
    m_pStations->SetJacketOrg(taken->name, preset);
  }
  SaveStations();
  return 0;
}

int CWebRadioDeck::SetJacketFile(std::string_view sourcePath, int preset) { return SetJacket(false, sourcePath, preset); }
int CWebRadioDeck::SetJacketFile2(std::string_view sourcePath, int preset) { return SetJacket(true, sourcePath, preset); }

int CWebRadioDeck::ClearJacketFiles(int preset) {
  if (m_pStations == nullptr) return deckres::kDatabase;
  if (preset >= 1) {
    m_pStations->SetJacketOrg({}, preset);
    m_pStations->SetJacketSam({}, preset);
    SaveStations();
  }
  return 0;
}

// An empty string covers every failure: no list, a preset below 1, no folder, no name stored, or a
// name that JoinInside turns down.
std::string CWebRadioDeck::JacketPath(bool small, int preset) const {
  if (m_pStations == nullptr || preset < 1 || m_strJacketFolder.empty()) return {};
  const std::string name = small ? m_pStations->GetJacketSam(preset) : m_pStations->GetJacketOrg(preset);
  if (name.empty()) return {};
  const auto path = plat::JoinInside(m_strJacketFolder, name);
  return path ? *path : std::string();
}

void CWebRadioDeck::GetJacketPath(std::string* out, int preset) { *out = JacketPath(false, preset); }
void CWebRadioDeck::GetJacketPath2(std::string* out, int preset) { *out = JacketPath(true, preset); }

// ---------------------------------------------------------------------------
// Presets

int CWebRadioDeck::GetPresetName(int n, std::string* out) const {
  *out = n >= 1 && m_pStations != nullptr ? m_pStations->GetStationName(n) : std::string();
  return 0;
}

int CWebRadioDeck::GetPresetUrl(int n, std::string* out) const {
  *out = n >= 1 && m_pStations != nullptr ? m_pStations->GetStationUrl(n) : std::string();
  return 0;
}

void CWebRadioDeck::SaveStations() {
  if (m_pStations != nullptr) m_pStations->Save();
}

int CWebRadioDeck::SetPresetName(int n, const std::string& name) {
  const int rc = StorePresetName(n, name);
  SaveStations();
  return rc;
}

int CWebRadioDeck::SetPresetUrl(int n, const std::string& url) {
  StorePresetUrl(n, url);
  SaveStations();
  return 0;
}

int CWebRadioDeck::StorePresetName(int n, const std::string& name) {
  // The name is stored as the stereo's display shows it, which takes the
  // PC function.
  if (n < 1 || m_pStations == nullptr || m_pPc == nullptr) return 0;
  // A refused name returns before the list is touched, so the old name stays.
  if (m_pPc->IsSingleByteText(name) == 0) return deckres::kDoubleByteText;
  std::string stored = name;
  m_pPc->MakeDisplayText(&stored, name);
  m_pStations->SetStationName(n, stored);
  Hint(pchint::kTexts);
  return 0;
}

void CWebRadioDeck::StorePresetUrl(int n, const std::string& url) {
  if (n >= 1 && m_pStations != nullptr) {
    m_pStations->SetStationUrl(n, url);
    Hint(pchint::kTexts);
  }
}

void CWebRadioDeck::GetDefaultName(int n, std::string* out) const {
  out->clear();
  if (m_pStations == nullptr || n < 1) return;
  const auto& d = m_pStations->GetDefaultStations();
  // Presets count from 1 and the list from 0: preset 1 reads d[0]. A preset beyond the end of the
  // built-in list leaves the output empty.
  if (static_cast<std::size_t>(n) <= d.size()) *out = d[static_cast<std::size_t>(n - 1)].name;
}

void CWebRadioDeck::GetDefaultUrl(int n, std::string* out) const {
  out->clear();
  if (m_pStations == nullptr || n < 1) return;
  const auto& d = m_pStations->GetDefaultStations();
  if (static_cast<std::size_t>(n) <= d.size()) *out = d[static_cast<std::size_t>(n - 1)].url;
}

// Uses the Store functions rather than the Set functions, so that twenty presets cost one save at
// the end instead of forty.
void CWebRadioDeck::ResetToDefaults() {
  for (int n = 1; n <= kPresets; ++n) {
    std::string name, url;
    GetDefaultName(n, &name);
    GetDefaultUrl(n, &url);
    StorePresetName(n, name);
    StorePresetUrl(n, url);
  }
  SaveStations();
  Hint(pchint::kTexts);
}

int CWebRadioDeck::MovePreset(int from, int to) {
  if (m_pStations != nullptr && m_pStations->MoveStation(from, to) != 0) SaveStations();
  // Selection bits belong to row numbers, not to stations, so after a move they would point at the
  // wrong stations.
  for (int n = 1; n <= kPresets; ++n) SetTrackFlags(n, GetTrackFlags(n, 1) & ~kSelectedBit, 1);
  // A reference, so the changes below move m_nCurrentTrack itself. Stations between the two places
  // shift by one: moving 2 to 5 turns a current 4 into 3, and moving 5 to 2 turns a current 3 into
  // 4.
  int& c = m_nCurrentTrack;
  if (c == from) {
    c = to;
  } else if (from < to && from < c && c <= to) {
    --c;
  } else if (from > to && to <= c && c < from) {
    ++c;
  }
  if (c != 0) ShowCurrentPreset();
  Hint(pchint::kTexts);
  return 0;
}

void CWebRadioDeck::SelectPreset(int n) {
  // The marks are cleared here as well because the test below skips ShowCurrentPreset when the
  // current preset is already 0.
  if (n == 0) {
    for (int p = 1; p <= kPresets; ++p) SetTrackFlags(p, GetTrackFlags(p, 1) & ~kMarkBits, 1);
  }
  if (n != m_nCurrentTrack) {
    m_nCurrentTrack = n;
    ShowCurrentPreset();
    SendDisplay(kShowPreset, n);
  }
}

void CWebRadioDeck::ShowCurrentPreset() {
  // Clearing all rows first keeps the mark on one row at most; with a current preset of 0 no row
  // gets it.
  for (int p = 1; p <= kPresets; ++p) SetTrackFlags(p, GetTrackFlags(p, 1) & ~kMarkBits, 1);
  if (m_nCurrentTrack >= 1) SetTrackFlags(m_nCurrentTrack, GetTrackFlags(m_nCurrentTrack, 1) | kMarkBits, 1);
  Hint(pchint::kTrack, m_nCurrentDisc, m_nCurrentTrack);
}

// ---------------------------------------------------------------------------
// Connect and stop

void CWebRadioDeck::Connect(int n) {
  if (n < 1) return;
  if (m_pPlayer && !m_pPlayer->HasSoundOutput()) {
    // Nothing would be heard and the clock would stand still: say so. As
    // after a failed check, no row stays marked as the station playing.
    if (m_playState != PlayState::kStop) StopPlayerQuietly(true);
    SelectPreset(n);
    PlayCueSound(kCueFailed);
    SendDisplay(kCannotFound);
    ShowMessageWhenPcOff(0, kNoSoundOutput);
    // With the state at kStop this just runs SelectPreset(0), taking back the selection made above
    // for the display.
    StopPlayerQuietly(true);
    return;
  }
  // Cleared before the stop below, because a leftover error would end its loading wait at once.
  m_bError = false;
  if (m_playState != PlayState::kStop) {
    // Keeps StopPlayer from setting kStop, so a change of station while playing is not reported as
    // a stop followed by a play.
    m_bRestarting = true;
    StopPlayerQuietly(true);
    m_bRestarting = false;
  }
  SetPlayState(PlayState::kPlay);
  SelectPreset(n);
  std::string url;
  GetPresetUrl(n, &url);
  PlayCueSound(kCueConnecting);
  SendDisplay(kConnecting);
  // The two flags end at different times: m_bConnecting covers the address check alone, while
  // m_bWaiting goes on until the stream's position passes zero.
  m_bWaiting = true;
  m_bConnecting = true;
  ShowStatus(true, "Connecting...");
  // StopPlayer may run inside this call; it then clears m_bConnecting and cancels the check. A
  // missing player counts as a failed check.
  const int ok = m_pPlayer ? m_pPlayer->CheckUrl(url) : 0;
  if (ok == 0) {
    // Still set means the check itself failed. If a stop cancelled it, no failure cue, message or
    // box follows.
    if (m_bConnecting) {
      StopPlayerQuietly(true);
      m_bConnecting = false;
      PlayCueSound(kCueFailed);
      ShowMessageWhenPcOff(kMsgCannotConnect, m_pPlayer ? m_pPlayer->CheckFailure() : std::string());
      SendDisplay(kCannotFound);
    }
    ShowStatus(false);
    return;
  }
  if (!m_bConnecting) return;  // stopped meanwhile
  m_bConnecting = false;
  // A result other than 0 needs a player, so the pointer is not tested again here.
  m_pPlayer->Open(url);
  StartPositionTimer();
}

void CWebRadioDeck::StopPlayerQuietly(bool clearSelection) {
  // Restores the earlier value rather than true, so a quiet stop nested in another does not switch
  // the display back on too early.
  const bool enabled = m_bDisplayEnabled;
  m_bDisplayEnabled = false;
  StopPlayer(clearSelection);
  m_bDisplayEnabled = enabled;
}

void CWebRadioDeck::StopPlayer(bool clearSelection) {
  if (m_playState == PlayState::kStop) {
    if (clearSelection) SelectPreset(0);
    return;
  }
  // Ignores a second stop that arrives while the first is pumping messages or sending hints; the
  // flag is cleared on the last line.
  if (m_bStopping) return;
  m_bWaiting = false;
  m_bStopping = true;
  // The address is still being checked and its stream is not yet opened, so there is only the
  // check to cancel.
  if (m_bConnecting) {
    m_bConnecting = false;
    if (m_pPlayer) m_pPlayer->CancelCheck();
  } else if (m_pPlayer) {
    const int ready = m_pPlayer->ReadyState();
    if (ready == player::kLoading) {
      if (m_pPlayer->CanStopLoading()) {
        if (m_pPlayer->Exists()) m_pPlayer->CancelLoading();
      } else {
        // Wait for the player, pumping, until it can stop, fails or opens;
        // bounded like the address check.
        m_bLoadingWait = true;
        // OnPlayerEvent ends the wait from inside the pump: code 0 clears m_bLoadingWait and code
        // 5 sets m_bError. The limit of 1500 rounds keeps a silent player from holding the deck
        // forever.
        for (int round = 0; round < 1500 && m_bLoadingWait && !m_bError && !m_pPlayer->CanStopLoading(); ++round)
          if (m_pHost) m_pHost->PumpOneMessage();
        m_bLoadingWait = false;
      }
      m_pPlayer->ClearFileName();
    } else if (ready == player::kInteractive || ready == player::kComplete) {
      if (m_pPlayer->Exists()) m_pPlayer->StopStream();
      m_pPlayer->ClearFileName();
    }
  }
  ShowStatus(false);
  if (m_pHost) m_pHost->KillTimer(kTimerPosition);
  // m_bWaiting is already false here, so this also sends kEndBuffering, which resets
  // m_bBufferingShown and lets the kClear below through.
  EndBuffering();
  SendDisplay(kClear);
  if (!m_bRestarting) SetPlayState(PlayState::kStop);
  if (clearSelection) SelectPreset(0);
  UpdateElapsed(-1);
  m_bStopping = false;
}

// ---------------------------------------------------------------------------
// State, time, timers

void CWebRadioDeck::SetPlayState(PlayState s) {
  if (s == m_playState) return;
  // Stored before the report and the hint, so whoever asks for the state in response gets the new
  // one.
  m_playState = s;
  if (m_pPc != nullptr) m_pPc->ReportSourceState(SlotNumber(kSlot), s);
  Hint(pchint::kPlayState, PlayStateByte(s));
}

void CWebRadioDeck::UpdateElapsed(int s) {
  // The timer polls every 200 ms, but display and hint follow only when the whole second changes.
  if (s == m_nElapsed) return;
  m_nElapsed = s;
  SendDisplay(kShowTime, s);
  // The last two values are minutes and seconds: 125 gives 2 and 5. For -1 the division truncates
  // toward zero, giving 0 and -1.
  Hint(pchint::kTime, s, 0, s / 60, s % 60);
}

void CWebRadioDeck::StartPositionTimer() {
  m_dLastPosition = 0;
  m_dAccumulated = 0;
  if (m_pHost) {
    m_pHost->KillTimer(kTimerPosition);
    m_pHost->SetTimer(kTimerPosition, kPollMs);
  }
}

void CWebRadioDeck::StartBufferingTimer() {
  m_nLastBuffering = -1;
  if (m_pHost) {
    m_pHost->KillTimer(kTimerBuffering);
    m_pHost->SetTimer(kTimerBuffering, kPollMs);
  }
}

void CWebRadioDeck::EndBuffering() {
  ShowStatus(false);
  // While waiting, the display still shows the connecting message, which kEndBuffering would
  // clear.
  if (!m_bWaiting) SendDisplay(kEndBuffering);
  if (m_pHost) m_pHost->KillTimer(kTimerBuffering);
}

// The index is the timer id less 2096: 0 polls the position and 1 the buffering.
void CWebRadioDeck::OnTimer(int index) {
  if (!m_pPlayer || !m_pPlayer->Exists()) return;
  if (index == 0) {
    if (m_pPlayer->PlayerState() != player::kPlaying) return;
    const double position = m_pPlayer->Position();
    // The first position above zero shows that the stream is running: the popup, the connecting
    // message and the looping cue end together, once per connect.
    if (position > 0 && m_bWaiting) {
      ShowStatus(false);
      SendDisplay(kShowPreset, m_nCurrentTrack);
      SendDisplay(kEndBuffering);
      SendDisplay(kClear);
      StopCueSound();
      m_bWaiting = false;
    }
    // A fall in whole seconds means the player began counting again, so the time so far is kept:
    // 95.4 followed by 0.2 adds 95.4, and a later 1.0 shows 96. A small step back within one
    // second, 12.7 to 12.5, is not taken for a restart.
    if (std::floor(position) < std::floor(m_dLastPosition)) {
      m_dAccumulated += m_dLastPosition;
      m_dLastPosition = 0;
    } else {
      m_dLastPosition = position;
    }
    UpdateElapsed(static_cast<int>(m_dAccumulated + m_dLastPosition));
  } else if (index == 1) {
    const int percent = m_pPlayer->BufferingProgress();
    char text[32];
    std::snprintf(text, sizeof text, "Buffer... %3d%%", percent);
    ShowStatus(true, text);
    m_nLastBuffering = percent;
    SendDisplay(kShowBuffering, percent);
    // At 100 the polling ends here, without waiting for the player's event with a equal to 0.
    if (percent > 99) EndBuffering();
  }
}

void CWebRadioDeck::OnPlayerEvent(int code, int a, int b) {
  switch (code) {
    case 0:  // open state changed (old, new)
      if (m_bLoadingWait && b != 0 && m_pPlayer) {
        m_pPlayer->CancelLoading();
        m_bLoadingWait = false;
      }
      break;
    case 2:
      StopCueSound();
      StopPlayer(true);
      break;
    case 3:
      // The stop comes first and with the display off, so its clearing cannot wipe the message
      // sent after it.
      StopPlayerQuietly(true);
      PlayCueSound(kCueFailed);
      SendDisplay(kDisconnect);
      ShowMessageWhenPcOff(kMsgDisconnected);
      break;
    case 4:
      if (a != 0) {
        StartBufferingTimer();
      } else {
        EndBuffering();
      }
      break;
    case 5: {
      if (!m_pPlayer || m_pPlayer->ErrorCode() == player::kIgnoredError) break;
      // Set before the state is tested, so that a loading wait in StopPlayer sees the error in any
      // state.
      m_bError = true;
      if (m_playState != PlayState::kPlay && m_playState != PlayState::kPause) break;
      StopCueSound();
      // Must be read before the stop, which clears it. An error after the stream has begun to play
      // ends it without a message.
      if (m_bWaiting) {
        PlayCueSound(kCueFailed);
        SendDisplay(kCannotFound);
        ShowMessageWhenPcOff(kMsgCannotConnect, m_pPlayer->ErrorText());
      }
      StopPlayerQuietly(true);
      break;
    }
    case 9:
      // Handlers run in this call may stop the deck, so m_bConnecting is read only afterwards.
      if (m_pHost) m_pHost->PumpOneMessage();
      // The program's end stops a connect as the user's Stop would: the
      // end waits for nothing, and no box comes after it.
      if (m_bConnecting && m_pHost && m_pHost->ExitRequested()) StopPlayerQuietly(true);
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Status popup, unit display, cue sounds, boxes

void CWebRadioDeck::ShowStatus(bool show, const std::string& text) {
  CStatusPopupApi* popup = m_pHost ? m_pHost->StatusPopup() : nullptr;
  if (popup == nullptr) return;
  if (show) {
    // A popup already on screen just gets new text, so the busy hint goes out once when it appears
    // and once when it goes.
    if (popup->IsStatusPopupShown()) {
      popup->SetStatusPopupText(text);
    } else {
      popup->ShowStatusPopupText(5, text, kPopupMs, 1);
      if (m_pDocument != nullptr) m_pDocument->Broadcast(CUpdateHint(hint::kCategoryAll, HintCode::kBusy, 1));
    }
  } else if (popup->IsStatusPopupShown()) {
    popup->ShowStatusPopupText(0, {}, 0, 0);
    if (m_pDocument != nullptr) m_pDocument->Broadcast(CUpdateHint(hint::kCategoryAll, HintCode::kBusy, 0));
  }
}

void CWebRadioDeck::SendDisplay(int kind, int value) {
  // A suppressed request is not recorded as the last one either, so it has no effect on the test
  // for repeated clears.
  if (m_pPc == nullptr || !m_bDisplayEnabled) return;
  switch (kind) {
    case kShowTime: m_pPc->ShowTime(SlotNumber(kSlot), 0, value, m_nCurrentTrack, 0); break;
    case kShowPreset: m_pPc->ShowTrackInfo(SlotNumber(kSlot), value, 0); break;
    case kShowBuffering:
      m_pPc->ShowBuffering(SlotNumber(kSlot), value);
      m_bBufferingShown = true;
      break;
    case kConnecting: m_pPc->ShowMessage(SlotNumber(kSlot), kTextConnecting, 0, 0); break;
    case kCannotPause: m_pPc->ShowMessage(SlotNumber(kSlot), kTextCannotPause, 0, 0); break;
    case kCannotFound: m_pPc->ShowMessage(SlotNumber(kSlot), kTextCannotFound, 0, 0); break;
    case kDisconnect: m_pPc->ShowMessage(SlotNumber(kSlot), kTextDisconnect, 0, 0); break;
    case kClear:
      // A clear is dropped while the buffering display is up, and when it would repeat the clear
      // just before it.
      if (!m_bBufferingShown && !(m_nLastDisplayKind == kClear && m_nLastDisplayValue == value))
        m_pPc->ClearDisplay(SlotNumber(kSlot));
      break;
    case kEndBuffering: m_pPc->ClearDisplay(SlotNumber(kSlot)); break;
    default: break;
  }
  // The range test relies on the order of the Display enum, where the four messages stand together
  // from kConnecting to kDisconnect.
  if ((kind >= kConnecting && kind <= kDisconnect) || kind == kEndBuffering) m_bBufferingShown = false;
  m_nLastDisplayKind = kind;
  m_nLastDisplayValue = value;
}

void CWebRadioDeck::StopCueSound() {
  if (m_pHost) m_pHost->StopCue();
}

void CWebRadioDeck::PlayCueSound(int kind) {
  // Comes before the tests, so the looping connecting cue ends even when no new cue may be played.
  StopCueSound();
  if (!m_pHost || m_pPc == nullptr || m_pPc->IsOn() == 0 || !m_bCueSounds || !m_pHost->EffectSoundOn()) return;
  const bool french = m_pHost->FrenchLanguage();
  int resource = 0;
  switch (kind) {
    case kCueConnecting: resource = french ? 2463 : 2461; break;
    case kCueFailed: resource = french ? 2464 : 2462; break;
    case kCuePause: resource = 2448; break;
    case kCueStop: resource = 2447; break;
    default: resource = 2449; break;
  }
  // Only the connecting cue repeats; it goes on until StopCueSound or the next cue.
  m_pHost->PlayCue(resource, kind == kCueConnecting);
}

void CWebRadioDeck::ShowMessageWhenPcOff(int stringId, const std::string& reason) {
  // With the PC function on, the unit's display carries the message and no box is needed.
  if (!m_pHost || (m_pPc != nullptr && m_pPc->IsOn() != 0)) return;
  // A box would hold the program's end until someone answered it.
  if (m_pHost->ExitRequested()) return;
  if (reason.empty()) m_pHost->ShowMessage(stringId);
  else m_pHost->ShowFailure(stringId, reason);
}
