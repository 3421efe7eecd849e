// The music-file source's playback: the file player driven one file at a
// time, the position poll, the search, the play modes, missing files and
// the dubbing mode.
#include <algorithm>

#include "discdb/disc_database.h"
#include "link/comm_driver.h"
#include "pcaudio/file_media_deck.h"
#include "pcaudio/music_file_info.h"
#include "platform/core/clock.h"
#include "units/system_unit.h"
#include "units/update_hint.h"

using namespace musicdeck;

// The timer ids run on from the table's first one, so a stop covers the position poll and both
// search timers, whichever of them is running.
void CFileMediaDeck::StopTimers() {
  for (int which = 0; which < 3; ++which) m_pHost->StopTimer(TimerId(which));
}

void CFileMediaDeck::FunctionCheck() {
  if (m_pMainUnit == nullptr) return;
  FunctionSlot current = slot::kCd;
  m_pMainUnit->GetFunction(&current);
  if (current != m_table.function) {
    FunctionSlot old = slot::kCd;
    m_pMainUnit->SelectFunctionChecked(m_table.function, &old);
  }
}

// Pause is tested first because PauseAt leaves m_bPlaying and m_bPaused both set, and such a track
// must count as paused.
PlayState CFileMediaDeck::CurrentPlayState() {
  if (m_bPaused) return PlayState::kPause;
  return m_bPlaying ? PlayState::kPlay : PlayState::kStop;
}

// This is the length kept in the track record, in whole seconds, not the length of the open file,
// which is m_nFileMs. A negative time becomes 0.
int CFileMediaDeck::TrackMs(int track) { return std::max(GetTrackTime(m_nPlayingAlbum, track), 0) * 1000; }

// ---------------------------------------------------------------------------
// Files

int CFileMediaDeck::OpenTrack(int track) {
  // Cleared before anything can fail: after a failed open the flag stays false, and the end of a
  // search tests it before it seeks.
  m_bOpened = false;
  if (m_pPlayer) m_pPlayer->Close();
  m_pPlayer = m_players ? m_players() : nullptr;
  const std::string path = m_pDatabase->GetFilePath(FindTrackRecord(m_nPlayingAlbum, track));
  if (!m_pPlayer || path.empty() || m_pPlayer->Open(path) != 0) return -1;
  m_bResumeByPlay = false;
  m_nFileMs = m_pPlayer->GetEnd();
  // Rounded to the nearest second: 185499 ms gives 185, 185500 ms gives 186.
  m_nFileSeconds = (m_nFileMs + 500) / 1000;
  m_pPlayer->Seek(CMediaPlayer::kStart);
  m_nOffset = 0;
  m_bOpened = true;
  return 0;
}

// Remembers a file that would not open, so that NextPlayable and the steps pass over it without
// trying it again. Tracks count from 1 and the marks from 0. The playing album's marks grow as
// needed, while the loaded album's copy is changed only where it already reaches the track.
void CFileMediaDeck::MarkMissing(int track) {
  if (track >= 1) {
    if (m_playingMissing.size() < static_cast<std::size_t>(track)) m_playingMissing.resize(static_cast<std::size_t>(track), 0);
    m_playingMissing[static_cast<std::size_t>(track - 1)] = 1;
  }
  if (const int list = ListOf(m_nPlayingAlbum); list != 0) {
    if (m_nPlayingAlbum == m_nLoadedAlbum && static_cast<std::size_t>(track) <= m_loadedMissing.size())
      m_loadedMissing[static_cast<std::size_t>(track - 1)] = 1;
    Hint(pchint::kTrack, 1, track);
  }
  AnnounceCannotPlay();
}

// Follows the track record's type: nonzero means emphasis, and a record that cannot be read counts
// as none. The link is told only when the state changes, so a run of tracks of the same type sends
// nothing.
void CFileMediaDeck::SetEmphasis(int track) {
  CCommDriver* link = GetLink();
  DiscRecord rec;
  const bool on = m_pDatabase->ReadRecord(FindTrackRecord(m_nPlayingAlbum, track), rec) >= 0 && rec.trackType != 0;
  if (on && !m_bEmphasis) {
    if (link != nullptr) link->SetPcAudioActive(1);
    m_bEmphasis = true;
  } else if (!on && m_bEmphasis) {
    ClearEmphasis();
  }
}

void CFileMediaDeck::ClearEmphasis() {
  if (!m_bEmphasis) return;
  if (CCommDriver* link = GetLink()) link->SetPcAudioActive(0);
  m_bEmphasis = false;
}

// The first track from `track` on in the direction that is not marked
// missing; 0 when none is left (with wrap, once round the album).
int CFileMediaDeck::NextPlayable(int track, int direction, bool wrap) {
  // The loop looks at no more than count tracks, so an album whose files are all missing ends in 0
  // even with wrap. Wrapping works past the last track only: with 3 tracks and track 3 missing,
  // the search goes on at 1, but running below 1 gives 0.
  const int count = GetTrackCount(m_nPlayingAlbum);
  for (int n = 0; n < count; ++n) {
    if (track > count) {
      if (!wrap) return 0;
      track = 1;
    }
    if (track < 1) return 0;
    if (!IsMissing(track)) return track;
    AnnounceCannotPlay();
    track += direction;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Transport

int CFileMediaDeck::Play() {
  // With nothing loaded or an empty album the call returns 0 like a success, but posts no report.
  if (m_nLoaded == 0 || GetTrackCount(m_nLoadedAlbum) == 0) return 0;
  if (CurrentPlayState() == PlayState::kPlay) return 0;
  FunctionCheck();
  PlayCue(kCuePlay);
  // A paused track needs no choosing. Neither does a stopped one with a current track, since
  // CursorStep has already opened its file; both go straight to the player.
  if (CurrentPlayState() != PlayState::kPause) {
    if (m_nCurrentTrack == 0) {
      int track = 1;
      // The selection decides the first track only when no album is playing yet; otherwise the
      // search begins at track 1.
      if (m_nPlayingAlbum < 0) {
        std::vector<int> selected;
        if (GetSelectedTracks(&selected, m_nLoadedAlbum) > 0) track = selected.front();
        m_nPlayingAlbum = m_nLoadedAlbum;
        RefreshMissing(m_nPlayingAlbum, &m_playingMissing);
      }
      // Goes on until a file opens. A file that fails is marked and the next one tried, so with
      // track 2 of 3 unreadable track 3 plays. Once no track is left, the state returns to stopped
      // without a report.
      for (;;) {
        track = NextPlayable(track, 1, false);
        if (track == 0) {
          m_bPlaying = m_bPaused = m_bResumeByPlay = false;
          m_nSearch = m_nLastPosted = 0;
          m_nPlayingAlbum = -1;
          return 0;
        }
        m_pHost->StopTimer(TimerId(0));
        if (OpenTrack(track) == 0) break;
        MarkMissing(track);
        ++track;
      }
      m_nCurrentTrack = track;
      m_nTrackMs = TrackMs(track);
      SetEmphasis(track);
    }
  }
  m_bPlaying = true;
  m_bPaused = false;
  const int rc = m_pPlayer ? m_pPlayer->Play() : -1;
  m_pHost->StartTimer(TimerId(0), kPollMs);
  m_bResumeByPlay = false;
  if (rc == 0) {
    PostReport(kStarted);
    // The track travels in the upper 16 bits and the album in the lower: track 3 of album 18 is
    // 0x00030012. OnTrackChanged takes the track out again and makes it the current one.
    PostReport(kTrack, (static_cast<std::uint32_t>(m_nCurrentTrack) << 16) | static_cast<std::uint32_t>(m_nLoadedAlbum));
  }
  return rc == 0 ? 0 : deckres::kCannotReadDisc;
}

// Opens and starts a given track, and is also the way StepTrack changes tracks. A track of 0 or
// less plays nothing and only loads album - 1. A file that does not open is no error for the
// caller: it is marked and the step moves on to another.
int CFileMediaDeck::PlayDisc(int album, int track) {
  FunctionCheck();
  if (track <= 0) {
    MakeLoadedAlbum(album - 1);
    return 0;
  }
  // Another album: the source's own stop first (the library's with its
  // cue).
  if (album != m_nPlayingAlbum && m_nSearch == 0) {
    Stop();
    if (album != m_nLoadedAlbum) MakeLoadedAlbum(album);
    // Must follow Stop, which sets m_nPlayingAlbum to -1. The missing marks belong to the playing
    // album and are read again with it.
    m_nPlayingAlbum = album;
    RefreshMissing(album, &m_playingMissing);
  }
  if (IsMissing(track)) {
    Stop();
    m_nPlayingAlbum = -1;
    return 0;
  }
  // Asking for the track that is paused means resuming it, which Pause does as the second half of
  // its toggle.
  if (m_bPaused && track == m_nCurrentTrack) return Pause();
  // Kept because m_bPlaying is set below: a change of track during play posts only the track
  // report, not another start.
  const bool wasPlaying = m_bPlaying;
  m_pHost->StopTimer(TimerId(0));
  if (OpenTrack(track) != 0) {
    MarkMissing(track);
    m_bBusy = false;
    // The failed track becomes the current one, so that StepTrack counts on from it and not from
    // the track before.
    m_nCurrentTrack = track;
    StepTrack(1);
    return 0;
  }
  int rc = 0;
  // During a search the new file is only opened. SetSearchMode(0) starts it later at the place the
  // search has reached.
  if (m_nSearch == 0) {
    SetEmphasis(track);
    rc = m_pPlayer->Play();
    m_pHost->StartTimer(TimerId(0), kPollMs);
  }
  m_nTrackMs = TrackMs(track);
  m_bPaused = false;
  m_bPlaying = true;
  m_bResumeByPlay = false;
  if (rc == 0) {
    if (!wasPlaying) PostReport(kStarted);
    PostReport(kTrack, (static_cast<std::uint32_t>(track) << 16) | static_cast<std::uint32_t>(album));
  }
  return rc == 0 ? 0 : deckres::kCannotReadDisc;
}

// A toggle: it pauses a running track and resumes a paused one. From stop it either opens track 1
// through PauseAt or, when the cursor already stands on a track, holds that track ready for Play.
int CFileMediaDeck::Pause() {
  FunctionCheck();
  PlayCue(kCuePause);
  if (CurrentPlayState() == PlayState::kStop) {
    if (m_nCurrentTrack == 0) return PauseAt(m_nLoadedAlbum, 1);
    m_bResumeByPlay = true;
    m_bPaused = true;
    PostReport(kPausedReport);
    return 0;
  }
  // A MIDI file cannot be paused while it runs, so that is only announced. One that PauseAt opened
  // in pause is started with Play instead of Resume.
  if (GetTrackMediaKind(m_nCurrentTrack, m_nPlayingAlbum) == musicfile::kMidi) {
    if (m_bPaused) {
      m_bPaused = false;
      m_bResumeByPlay = false;
      // Both flags must be off here, since Play returns at once while the state reads as playing.
      m_bPlaying = false;
      return Play();
    }
    AnnounceCannotPause();
    return 0;
  }
  int rc = 0;
  if (!m_bPaused) {
    if (m_pPlayer) {
      if (m_bDubbing) {
        // While dubbing the file is closed, not held.
        m_pPlayer->Close();
      } else {
        rc = m_pPlayer->Pause();
      }
    }
    m_bPaused = true;
  } else {
    FunctionCheck();
    // m_bResumeByPlay means the player holds no paused playback that Resume could continue, for
    // example a file freshly opened by PauseAt or put back to its start. Play has to start it.
    if (m_bResumeByPlay || !m_pPlayer) {
      m_bPaused = false;
      m_bPlaying = false;
      Play();
      m_bResumeByPlay = false;
      return 0;
    }
    rc = m_pPlayer->Resume();
    m_bPaused = false;
    // If the player cannot resume, the track is started with Play instead.
    if (rc != 0) {
      m_bPlaying = false;
      return Play();
    }
  }
  if (m_nPlayingAlbum < 0) m_nPlayingAlbum = m_nLoadedAlbum;
  if (rc == 0) PostReport(kPausedReport);
  return 0;
}

// Opens a track and leaves it waiting in pause. Outside a search, dubbing or a step in pause, a
// call while something plays or is paused is just the Pause toggle, and the track asked for is
// ignored.
int CFileMediaDeck::PauseAt(int album, int track) {
  FunctionCheck();
  if (m_nSearch == 0) {
    if ((m_bPlaying || m_bPaused) && !(m_bPaused && m_bBusy) && !m_bDubbing) return Pause();
    if (!m_bBusy && !m_bDubbing) {
      std::vector<int> selected;
      // From stop, the first selected track takes precedence over the one passed in.
      if (GetSelectedTracks(&selected, m_nLoadedAlbum) > 0) track = selected.front();
      else if (track < 1) track = 1;
    }
  }
  MakeLoadedAlbum(album);
  if (m_bDubbing || m_nPlayingAlbum < 0) {
    m_nPlayingAlbum = m_bDubbing ? album : m_nLoadedAlbum;
    RefreshMissing(m_nPlayingAlbum, &m_playingMissing);
  }
  // The track already stands there. Dubbing opens the file all the same.
  if (track == m_nCurrentTrack && !m_bDubbing) return 0;
  const bool wasPaused = m_bPaused;
  m_pHost->StopTimer(TimerId(0));
  if (OpenTrack(track) != 0) {
    MarkMissing(track);
    if (m_bDubbing) {
      m_pHost->ShowMessage(kMsgDubbingMissing);
      Stop();
    }
    return 0;
  }
  m_nTrackMs = TrackMs(track);
  SetEmphasis(track);
  // All three are set together: pause hides playing in CurrentPlayState, and since the file was
  // never started it must later begin by Play.
  m_bPaused = m_bPlaying = m_bResumeByPlay = true;
  if (m_nSearch == 0) m_pHost->StartTimer(TimerId(0), kPollMs);
  if (!wasPaused) PostReport(kPausedReport);
  PostReport(kTrack, (static_cast<std::uint32_t>(track) << 16) | static_cast<std::uint32_t>(album));
  return 0;
}

int CFileMediaDeck::Stop() { return StopPlayback(true); }

// Closes the file, ends any search and forgets the playing album, then posts the report.
// m_nCurrentTrack is left alone here and falls to 0 when OnDeviceEvent handles kStopped.
int CFileMediaDeck::StopPlayback(bool cue) {
  if (cue && CurrentPlayState() != PlayState::kStop) PlayCue(kCueStop);
  if (m_pPlayer) {
    m_pPlayer->Stop();
    m_pPlayer->Seek(CMediaPlayer::kStart);
    m_pPlayer->Close();
  }
  m_bOpened = false;
  m_nOffset = 0;
  ClearEmphasis();
  StopTimers();
  m_nSearch = 0;
  m_bPlaying = m_bPaused = m_bResumeByPlay = false;
  m_nLastPosted = 0;
  m_nPlayingAlbum = -1;
  PostReport(kStopped);
  return 0;
}

// In stop the key only moves the cursor. During play it works only if the playing album is the
// loaded one, and on the last track only in play mode 1, which wraps. m_bBusy keeps a key from
// cutting into a step under way.
int CFileMediaDeck::Next() {
  if (m_bBusy) return 0;
  const int count = GetTrackCount(m_nLoadedAlbum);
  if (CurrentPlayState() == PlayState::kStop || m_nPlayingAlbum < 0) {
    if (m_nCurrentTrack < count) PlayCue(kCueNext);
    CursorStep(1);
  } else if (m_nPlayingAlbum == m_nLoadedAlbum && (m_nCurrentTrack < count || m_nPlayMode0 == 1)) {
    PlayCue(kCueNext);
    StepTrack(1);
  }
  return 0;
}

int CFileMediaDeck::Previous() {
  if (m_bBusy) return 0;
  if (CurrentPlayState() == PlayState::kStop || m_nPlayingAlbum < 0) {
    if (m_nCurrentTrack > 1) PlayCue(kCuePrevious);
    CursorStep(-1);
  } else if (m_nPlayingAlbum == m_nLoadedAlbum) {
    PlayCue(kCuePrevious);
    StepTrack(-1);
  }
  return 0;
}

// Finds the next or previous track and opens it through PauseAt or PlayDisc, depending on the
// state. Play mode 1 wraps round the album; play mode 2 stays on the same track during a search.
void CFileMediaDeck::StepTrack(int direction) {
  const int count = GetTrackCount(m_nPlayingAlbum);
  int target = m_nCurrentTrack;
  if (direction > 0) {
    if (m_nCurrentTrack > count) {
      Stop();
      return;
    }
    int step = 1;
    if (m_nCurrentTrack == count) {
      if (m_nPlayMode0 == 1) {
        // The step of 1 below turns this into track 1.
        target = 0;
      } else if (m_nPlayMode0 == 2 && m_nSearch != 0) {
        step = 0;
      } else {
        Stop();
        return;
      }
    }
    if (m_nPlayMode0 == 2 && m_nSearch != 0) step = 0;
    target += step;
    if (step != 0) {
      // Missing files are passed over, wrapping in play mode 1.
      int tries = 0;
      // Bounded by the track count, because in play mode 1 an album of missing files would
      // otherwise go round forever.
      while (IsMissing(target) && tries++ <= count) {
        AnnounceCannotPlay();
        ++target;
        if (target > count) {
          if (m_nPlayMode0 != 1) {
            Stop();
            return;
          }
          target = 1;
        }
      }
      // Back at the start, or still on a missing file: nothing else can be played.
      if (target == m_nCurrentTrack || IsMissing(target)) {
        Stop();
        return;
      }
    }
  } else {
    // Within the first second the step goes to the track before, later it restarts the current
    // one: at 0.8 s of track 5 it opens track 4, at 1.2 s track 5 begins again. A backward search
    // that has run past the start (m_bRewound) steps whatever the position.
    const int position = (m_pPlayer ? m_pPlayer->GetPosition() : 0) + m_nOffset;
    const bool mayStep = m_nCurrentTrack > 1 || (m_nPlayMode0 != 0 && m_bRewound);
    if (mayStep && (position < 1000 || m_bRewound)) {
      int step = 1;
      if (m_nPlayMode0 == 2 && m_bRewound) step = 0;
      target = m_nCurrentTrack - step;
      // Rewinding past track 1 in play mode 1 carries on in the last track.
      if (m_nPlayMode0 == 1 && m_bRewound && m_nCurrentTrack == 1) target = count;
      while (target >= 1 && IsMissing(target)) {
        AnnounceCannotPlay();
        --target;
      }
      if (target < 1) return;
    } else {
      // The current track starts again.
      if (m_pPlayer) {
        m_pPlayer->Stop();
        m_pPlayer->Seek(CMediaPlayer::kStart);
      }
      m_nOffset = 0;
      if (m_bPaused) {
        // The player was stopped above, so leaving the pause needs Play, not Resume.
        m_bResumeByPlay = true;
      } else if (m_pPlayer) {
        m_pPlayer->Play();
      }
      return;
    }
  }
  // Tells PauseAt that this is a step and not the pause key; without it a step in pause would just
  // resume the old track.
  m_bBusy = true;
  if (m_bPaused) {
    PauseAt(m_nPlayingAlbum, target);
  } else {
    PlayDisc(m_nPlayingAlbum, target);
  }
  m_bBusy = false;
  if (direction < 0 && m_bRewound) m_nLastPosted = GetTrackTime(m_nPlayingAlbum, target);
}

// Moves the cursor in stop: the file is opened but not started. With no current track, forward
// begins at 1 and backward at the last track. It does not wrap; running off either end leaves the
// current track as it was. The new number takes effect with the track report.
void CFileMediaDeck::CursorStep(int direction) {
  if (ListOf(m_nLoadedAlbum) == 0) return;
  if (m_nPlayingAlbum < 0) {
    m_nPlayingAlbum = m_nLoadedAlbum;
    RefreshMissing(m_nPlayingAlbum, &m_playingMissing);
  }
  const int count = GetTrackCount(m_nPlayingAlbum);
  int target = direction > 0 ? (m_nCurrentTrack > 0 ? m_nCurrentTrack + 1 : 1)
                             : (m_nCurrentTrack > 0 ? m_nCurrentTrack - 1 : count);
  for (; target >= 1 && target <= count; target += direction) {
    if (IsMissing(target)) {
      AnnounceCannotPlay();
      continue;
    }
    m_pHost->StopTimer(TimerId(0));
    if (OpenTrack(target) == 0) break;
    MarkMissing(target);
  }
  if (target < 1 || target > count) return;
  m_nTrackMs = TrackMs(target);
  PostReport(kTrack, (static_cast<std::uint32_t>(target) << 16) | static_cast<std::uint32_t>(m_nLoadedAlbum));
}

int CFileMediaDeck::FastForward() {
  m_bResumeByPlay = true;
  SetSearchMode(2);
  return 0;
}

int CFileMediaDeck::FastReverse() {
  m_bResumeByPlay = true;
  SetSearchMode(-2);
  return 0;
}

// Gives 32 for forward and 33 for backward, or 34 and 35 when searching from pause.
int CFileMediaDeck::GetSearchState() const {
  if (m_nSearch == 0) return 0;
  return (m_nSearch == 1 ? 32 : 33) + (m_bPaused ? 2 : 0);
}

// Only the sign of a nonzero mode counts. The player stands still during a search: the timers
// count m_nLastPosted up or down in seconds, and mode 0 takes the player to the second reached.
void CFileMediaDeck::SetSearchMode(int mode) {
  if (mode == 0) {
    if (m_nSearch == 0) return;
    m_pHost->StopTimer(TimerId(1));
    m_pHost->StopTimer(TimerId(2));
    m_nSearch = 0;
    m_bRewound = false;
    // The file of the track reached may still be opening: bounded wait.
    const std::uint64_t until = plat::CurrentClock().NowMs() + kOpenWaitMs;
    while (!m_bOpened && plat::CurrentClock().NowMs() < until) WaitPumping(50);
    if (!m_bOpened || !m_pPlayer) return;
    // The search counts in the record's length, which may differ from the file's, so the target is
    // scaled. At 100 s of a 200 s track whose file lasts 198 s it is 99000 ms. The product needs
    // 64 bits.
    int target = m_nLastPosted * 1000;
    if (m_nFileMs != m_nTrackMs && m_nTrackMs > 0)
      target = static_cast<int>(static_cast<long long>(target) * m_nFileMs / m_nTrackMs);
    if (m_bPaused) {
      m_pPlayer->Seek(target);
      m_bResumeByPlay = true;
    } else {
      m_pPlayer->PlayFrom(target);
      HintPlayState(PlayState::kPlay);
    }
    // Keeps the shown time continuous after scaling: with the player at 99000 ms and the display
    // at 100 s the offset is 1000, which OnPosition adds to each polled position.
    if (m_nFileMs != m_nTrackMs) m_nOffset = m_nLastPosted * 1000 - m_pPlayer->GetPosition();
    m_pHost->StartTimer(TimerId(0), kQuickPollMs);
    return;
  }
  if (m_nLoaded == 0 || CurrentPlayState() == PlayState::kStop) return;
  const int wanted = mode > 0 ? 1 : 2;
  // A search that runs goes on (the other way only after it ends).
  if (m_nSearch != 0) return;
  if (GetTrackMediaKind(m_nCurrentTrack, m_nPlayingAlbum) == musicfile::kMidi) return;
  // In pause the player already stands still, and a second Pause is not needed.
  if (!m_bPaused && m_pPlayer) m_pPlayer->Pause();
  m_nLastPosted = ((m_pPlayer ? m_pPlayer->GetPosition() : 0) + m_nOffset) / 1000;
  // The poll would report the player's own position in between and upset the count.
  m_pHost->StopTimer(TimerId(0));
  m_pHost->StartTimer(TimerId(wanted), kSearchMs);
  m_nSearch = wanted;
  m_nSearchTrack = m_nCurrentTrack;
}

// The poll reports where the player is; the two search timers report one second further or back
// from the last shown second. At a tick each 100 ms a search runs at ten times normal speed.
// Backward stops at 0, which OnPosition takes as the start of the track.
void CFileMediaDeck::OnTimer(int which) {
  switch (which) {
    case 1: PostReport(kPosition, static_cast<std::uint32_t>(m_pPlayer ? m_pPlayer->GetPosition() : 0)); break;
    case 2: PostReport(kPosition, static_cast<std::uint32_t>((m_nLastPosted + 1) * 1000)); break;
    case 3: PostReport(kPosition, static_cast<std::uint32_t>(std::max(m_nLastPosted - 1, 0) * 1000)); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Reports

bool CFileMediaDeck::OnDeviceEvent(DeviceEventCode code, std::uint32_t param) {
  // Reports of another source differ in the high byte and are left to others by returning false.
  if ((static_cast<std::uint32_t>(code) & 0xFF00) != (m_table.reportBase & 0xFF00)) return false;
  switch (static_cast<std::uint32_t>(code) & 0xFF) {
    case kStarted: HintPlayState(PlayState::kPlay); break;
    case kStopped:
      MarkTracks(0, 0, m_listAlbums[0]);
      if (m_listAlbums[1] >= 0) MarkTracks(0, 0, m_listAlbums[1]);
      // With no current track the next Play picks one afresh.
      m_nCurrentTrack = 0;
      HintPlayState(PlayState::kStop);
      m_nElapsedSeconds = 0;
      Hint(pchint::kTrack, 0);
      break;
    case kPausedReport: HintPlayState(CurrentPlayState()); break;
    case kReset:
      m_tocKeys[0] = TocKey{};
      m_discStates[0] = discstate::kTrayOpen;
      Hint(pchint::kDiscGone);
      OnDiscReset();
      break;
    case kDubEnded:
      Pause();
      // After Pause, which may itself set the playing album.
      m_nPlayingAlbum = -1;
      break;
    case kTrack: OnTrackChanged(param); break;
    case kPosition: OnPosition(static_cast<int>(param)); break;
    case musicdeck::kRegistered: {
      // An argument of all ones stands for the album of the first list.
      const int album = static_cast<int>(param) == -1 || param == 0xFFFFFFFFu ? m_listAlbums[0] : static_cast<int>(param);
      if (m_discStates[0] != discstate::kLoaded) MakeLoadedAlbum(album);
      Hint(pchint::kDisc, album);
      break;
    }
    default: break;
  }
  return true;
}

void CFileMediaDeck::OnTrackChanged(std::uint32_t param) {
  // The old track's mark is taken off in both lists before the number changes, or it would stay
  // beside the new one.
  if (m_nCurrentTrack > 0) {
    for (int album : m_listAlbums)
      if (album >= 0) MarkTracks(m_nCurrentTrack, 0, album);
  }
  m_nCurrentTrack = static_cast<int>(param >> 16);
  const int list = ListOf(m_nPlayingAlbum);
  if (list != 0) MarkTracks(m_nCurrentTrack, 1, m_nPlayingAlbum);
  Hint(pchint::kTrack, list != 0 ? list : 1, m_nCurrentTrack);
  // A forward search runs on from the start of the new track. OnPosition stopped its timer at the
  // end of the old one.
  if (m_nSearch == 1) {
    m_nLastPosted = 0;
    m_pHost->StartTimer(TimerId(1), kSearchMs);
  }
}

// Takes positions from the poll and from the searches alike, and decides at a track's end what
// follows. During a search p is already track time, so the offset is added only in normal play.
void CFileMediaDeck::OnPosition(int p) {
  const int count = GetTrackCount(m_nPlayingAlbum);
  if (m_nSearch == 0 && m_nFileMs != m_nTrackMs) {
    m_nElapsedSeconds = (p + m_nOffset) / 1000;
  } else {
    m_nElapsedSeconds = p / 1000;
  }
  if (m_nSearch == 1) {
    if (p >= m_nTrackMs) {
      m_pHost->StopTimer(TimerId(1));
      // Reaching the end exactly on the last track in play mode 0 also steps, and StepTrack then
      // stops the source.
      if (p == m_nTrackMs || m_nCurrentTrack < count || m_nPlayMode0 != 0) {
        StepTrack(1);
      } else {
        // Past the last track's end in play mode 0: the time stays there.
        m_nElapsedSeconds = m_nTrackMs / 1000;
      }
    }
  } else if (m_nSearch == 2) {
    if (p <= 0 && !m_bRewound) {
      m_pHost->StopTimer(TimerId(2));
      if (m_nPlayMode0 != 0 || m_nCurrentTrack > 1) {
        // Remembered to see when the track report has changed the current track.
        m_nSearchTrack = m_nCurrentTrack;
        m_bRewound = true;
        StepTrack(-1);
        m_pHost->StartTimer(TimerId(2), kSearchMs);
      } else {
        SetSearchMode(0);
      }
    } else if (m_bRewound && m_nCurrentTrack != m_nSearchTrack) {
      // The search enters the earlier track from its end: in a 200 s track the time becomes 200
      // and the next tick reports 199.
      m_nElapsedSeconds = GetTrackTime(m_nPlayingAlbum, m_nCurrentTrack);
      m_nSearchTrack = m_nCurrentTrack;
    }
    if (p > 0) m_bRewound = false;
  } else if (m_nFileMs > 0 && p >= m_nFileMs) {
    // Reaching the length is not enough; the track has ended only when the player itself has
    // stopped. Until then the next poll asks again.
    if (!m_pPlayer || m_pPlayer->GetMode() != CMediaPlayer::kModeStopped) return;
    m_pPlayer->Close();
    m_bOpened = false;
    // Dubbing takes one file at a time: its end is reported and no next track is started.
    if (m_bDubbing) {
      m_pHost->StopTimer(TimerId(0));
      PostReport(kDubEnded);
    } else if (m_nPlayMode0 == 2) {
      PlayDisc(m_nPlayingAlbum, m_nCurrentTrack);
    } else if (m_nCurrentTrack < count || m_nPlayMode0 == 1) {
      StepTrack(1);
    } else {
      Stop();
    }
    m_nElapsedSeconds = 0;
  }
  // Polls come several times a second, but a hint goes out only when the whole second changes.
  if (m_nElapsedSeconds != m_nLastPosted) {
    m_nLastPosted = m_nElapsedSeconds;
    HintTime();
  }
}

void CFileMediaDeck::HintTime() {
  // An unknown time of -1 is shown as 0:00; 185 seconds go out as 3 and 5.
  const int shown = std::max(DisplayTime(m_nTimeMode), 0);
  Hint(pchint::kTime, m_nTimeMode, 0, shown / 60, shown % 60);
}

// ---------------------------------------------------------------------------
// Times and modes

int CFileMediaDeck::GetDiscTime(int album, int kind) {
  // Kind 0 is the album's total, 3 the elapsed and 4 the remaining time of the current track. The
  // last two exist only for the loaded album while it plays or is paused.
  if (album < 0) return -1;
  const bool running = CurrentPlayState() != PlayState::kStop && album == m_nLoadedAlbum;
  const int limit = m_table.timeLimit;
  auto capped = [&](int s) { return limit > 0 && s >= limit ? -1 : s; };
  switch (kind) {
    case 0: return AlbumSeconds(album);
    case 3:
      if (!running) return -1;
      return capped(m_nCurrentTrack > 0 ? m_nElapsedSeconds : 0);
    case 4: {
      if (!running) return -1;
      if (m_nCurrentTrack == 0) return 0;
      const int length = GetTrackTime(album, m_nCurrentTrack);
      // An elapsed time beyond the recorded length gives -1 instead of a negative remainder.
      if (m_nElapsedSeconds < 0 || m_nElapsedSeconds > length) return -1;
      return capped(length - m_nElapsedSeconds);
    }
    default: return -1;
  }
}

int CFileMediaDeck::DisplayTime(int mode) { return GetDiscTime(m_nLoadedAlbum, mode == 1 ? 4 : 3); }

int CFileMediaDeck::GetDisplaySeconds() { return DisplayTime(m_nTimeMode); }

int CFileMediaDeck::SetTimeMode(int mode) {
  // The hint goes out at once, so the display changes without waiting for the next second.
  m_nTimeMode = mode;
  HintTime();
  return 0;
}

int CFileMediaDeck::SetPlayMode(int kind, int value) {
  // Only kind 0 is kept. Its value steers the end of a track: 1 wraps round the album, 2 repeats
  // the track, and 0 stops after the last one.
  if (kind != 0) return 0;
  m_nPlayMode0 = value;
  Hint(pchint::kPlayMode, value);
  return 0;
}
