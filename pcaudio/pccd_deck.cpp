/*
 * Plays the CD in a PC's CD-ROM drive as a deck of the system. Transport operations act on
 * m_drive, set the playing and paused flags and post reports to the host; OnDeviceEvent handles
 * the report codes, and there the current track changes and most hints go to the views. A poll
 * timer turns the drive's position into elapsed-time reports, and during a search two step timers
 * take its place while the engine is paused. Load comes first: it opens the drive and reads the
 * disc, whose TOC key and data-track table the track choices rely on.
 */
#include "pcaudio/pccd_deck.h"

#include <algorithm>

#include "discdb/disc_database.h"
#include "link/comm_driver.h"
#include "platform/core/scsi.h"
#include "units/deck_overrides.h"
#include "units/system_unit.h"
#include "units/unit_document.h"
#include "units/update_hint.h"

// The deck declares every operation that its column of the override table
// makes its own.
static_assert(deckop::FirstMissing<CPccdDeck>(deckop::kPcCd) == deckop::Op::kCount);

using namespace pccd;
namespace ds = pcaudio::drivestate;

// Both callbacks hold the bare host pointer taken from m_pHost, so m_pHost must be declared before
// m_drive: it is then built first and destroyed last. What the engine reports goes straight to the
// host and does not pass through this class's PostReport.
CPccdDeck::CPccdDeck(CCommDriver* link, CUnitDocument* document, CSystemUnit* mainUnit, CDiscDatabase* database,
                     std::unique_ptr<CPccdHost> host, plat::PcmSinkFactory sinks)
    : CDiscDeck(unit::kPcCd, link, document, mainUnit, database),
      m_pHost(std::move(host)),
      m_drive(
          std::move(sinks), [host = m_pHost.get()](std::uint32_t code) { host->PostReport(code, 0); },
          [host = m_pHost.get()](int id) { host->ShowMessage(id); }) {
  m_nDeckKind = deckkind::kPcCd;
  for (auto& state : m_discStates) state = discstate::kNoDisc;
  // -1 means no database record; 0 is a valid record, as the test in ReadDisc shows.
  for (auto& record : m_records) record = -1;
  // ClearEmphasis sends the same 0, but just when an emphasis had been set, so the link gets its
  // starting state here unconditionally.
  if (m_pLink != nullptr) m_pLink->SetPcAudioActive(0);
}

// The main window's timers are left alone: the window may be gone already,
// and a timer of a model that no longer exists reaches nobody.
CPccdDeck::~CPccdDeck() { m_drive.ClearOpened(); }

void CPccdDeck::GetErrorText(int code, std::string* out) const { CDiscDeck::GetErrorText(code, out); }

void CPccdDeck::Hint(HintCode code, int v1, int v2, int v3, int v4) {
  Broadcast(CUpdateHint(hint::kCategoryPcCd, code, v1, v2, v3, v4));
}

void CPccdDeck::HintPlayState(PlayState state) { Hint(pchint::kPlayState, PlayStateByte(state)); }

void CPccdDeck::StopAllTimers() {
  for (unsigned id : {kTimerPoll, kTimerForward, kTimerBackward}) m_pHost->StopTimer(id);
}

// A failed query gives -1 in place of a drive state.
int CPccdDeck::DriveCode() {
  int code = 0;
  return m_drive.GetDriveState(&code, false) == 0 ? code : -1;
}

// ---------------------------------------------------------------------------
// The disc

void CPccdDeck::ReadTocKey() {
  std::uint8_t key[6] = {};
  // A failed read must not leave part of a key behind, so all six bytes are cleared and the first
  // and last track both read as 0.
  if (m_drive.GetTocKey(key) != 0) std::fill(std::begin(key), std::end(key), 0);
  std::copy(std::begin(key), std::end(key), m_tocKeys[0].begin());
}

// Key bytes 0 and 1 are the first and last track, 3 to 5 the disc's length in minutes, seconds and
// frames. The play state depends on m_discStates, so ReadDisc calls this again after each change
// of that state. The loaded flag is cleared here but not set; ReadDisc sets it.
void CPccdDeck::BuildStatus() {
  const TocKey& key = m_tocKeys[0];
  m_status.disc = m_nCurrentDisc;
  m_status.track = m_nCurrentTrack;
  m_status.state = PlayStateByte(CurrentPlayState());
  m_status.modeByte = m_nPlayMode0 & 7;
  m_status.discCount = 1;
  m_status.first = key[0];
  m_status.last = key[1];
  m_status.minutes = key[3];
  m_status.seconds = key[4];
  m_status.frames = key[5];
  if (DriveCode() == ds::kNoDisc) m_status.loaded = 0;
}

void CPccdDeck::FillDataTracks() {
  const int last = m_tocKeys[0][1];
  // The table is indexed by the track number itself, so it has one entry more than the last track
  // and entry 0 stays unused: a last track of 12 gives 13 entries.
  m_dataTracks.assign(static_cast<std::size_t>(last) + 1, 0);
  for (int t = 1; t <= last; ++t) m_dataTracks[static_cast<std::size_t>(t)] = m_drive.IsAudioTrack(t) ? 0 : 1;
}

// A track outside the table counts as audio, also while the table is empty after OnDiscGone.
int CPccdDeck::IsDataTrack(int track) const {
  return track >= 1 && static_cast<std::size_t>(track) < m_dataTracks.size() ? m_dataTracks[static_cast<std::size_t>(track)] : 0;
}

// When every track is a data track the disc's first track is returned, so the result alone does
// not prove that there is audio.
int CPccdDeck::FirstAudioTrack() {
  const int first = m_tocKeys[0][0], last = m_tocKeys[0][1];
  for (int t = first; t <= last; ++t)
    if (!IsDataTrack(t)) return t;
  return first;
}

// Marks where play, search and Next regard the disc as finished. With tracks 1 to 12 and a data
// track at 12 the result is 11.
int CPccdDeck::LastAudioTrack() {
  const int first = m_tocKeys[0][0], last = m_tocKeys[0][1];
  for (int t = last; t >= first; --t)
    if (!IsDataTrack(t)) return t;
  return last;
}

// Finds the first audio track at or after the given one, with 0 for none. Play mode 1 wraps to the
// start of the disc. With tracks 1 to 12 and data on 12, asking for 12 gives 1 in mode 1 and 0 in
// the other modes.
int CPccdDeck::AudioTrackFrom(int track) {
  const int first = m_tocKeys[0][0], last = m_tocKeys[0][1];
  int t = std::max(track, 1);
  while (t <= last && IsDataTrack(t)) ++t;
  if (t <= last) return t;
  if (m_nPlayMode0 != 1) return 0;
  for (t = first; t <= last; ++t)
    if (!IsDataTrack(t)) return t;
  return 0;
}

// An empty drive is no failure: the result is 0 and the disc state says that there is none. Just a
// drive that cannot be opened gives the message and -1.
int CPccdDeck::Load() {
  if (!m_drive.IsOpened() && m_drive.Open() != 0) {
    m_pHost->ShowMessage(kMsgNoDrive);
    return -1;
  }
  m_nCurrentDisc = 1;
  m_nCurrentTrack = 0;
  const int code = DriveCode();
  if (code != ds::kNoDisc && code != ds::kReadFailed) ReadTocKey();
  m_nLastReported = 0;
  m_nSearch = 0;
  m_bPlaying = m_bPaused = false;
  m_nPlayMode0 = m_nPlayMode1 = m_nPlayMode2 = 0;
  m_nResume = 0;
  m_bReplay = true;
  // ReadDisc returns at once for a disc marked as loaded, so the mark has to go before the call
  // for the disc to be read again.
  m_discStates[0] = discstate::kNoDisc;
  ReadDisc(2, true);
  return 0;
}

// Reads the disc in the drive (not again while it is loaded): its TOC, the
// plausibility of the TOC, its record found or made; queryKind is the
// kind of the CD-information lookup that follows. A disc read later needs
// the database to be loaded; the one found at the start plays without it.
void CPccdDeck::ReadDisc(int queryKind, bool atLoad) {
  if (m_discStates[0] == discstate::kLoaded) return;
  // The key comes first because BuildStatus and FillDataTracks both take their track numbers from
  // it.
  ReadTocKey();
  BuildStatus();
  FillDataTracks();
  if (DriveCode() == ds::kNoDisc || !m_drive.ReadToc()) {
    m_discStates[0] = discstate::kNoDisc;
    BuildStatus();
    return;
  }
  if (!m_drive.IsTocPlausible() || (m_pDatabase == nullptr && !atLoad)) {
    m_discStates[0] = discstate::kNotLoaded;
    BuildStatus();
    return;
  }
  m_discStates[0] = discstate::kLoaded;
  m_status.loaded = 1;
  // Reached without a database just at the start; the disc then plays with no record and no
  // lookup.
  if (m_pDatabase == nullptr) {
    BuildStatus();
    return;
  }
  std::string title;
  DetectCdText(&title);
  const int record = m_pDatabase->FindDiscByToc(m_tocKeys[0]);
  if (record >= 0) {
    // A disc the database knows is marked complete and made current, and the lookup gets 3 as its
    // second argument. A newly made record gets 1 there.
    ResetTrackFlags(1);
    m_records[0] = record;
    m_recordComplete[0] = 1;
    m_pDatabase->SetCurrent(record);
    PrepareCddbQuery(1, 3, queryKind == 2 ? 2 : 3);
  } else if (CreateDiscRecord() >= 0) {
    PrepareCddbQuery(1, 1, queryKind);
  } else {
    m_discStates[0] = discstate::kNotLoaded;
  }
  // Asks the drive about each track again now that the TOC has been read, replacing the answers
  // taken before it.
  FillDataTracks();
  BuildStatus();
}

void CPccdDeck::OnDiscGone() {
  // The lookup is cancelled before the record it belongs to is dropped. No hint is sent from this
  // method; Eject and the kDiscChanged case send kDiscGone themselves after calling it.
  if (m_pCddb != nullptr) m_pCddb->CancelClient(cddb::kClientPcCd);
  // The engine has stopped with the disc: nothing plays on, so that a disc
  // put in later is not taken as playing.
  StopAllTimers();
  ClearEmphasis();
  m_bPlaying = m_bPaused = false;
  m_nSearch = 0;
  m_nLastReported = m_nResume = 0;
  m_status = Status{};
  m_tocKeys[0] = {};
  m_records[0] = -1;
  m_recordComplete[0] = 0;
  m_discStates[0] = discstate::kNoDisc;
  m_nCurrentTrack = 0;
  m_dataTracks.clear();
}

// ---------------------------------------------------------------------------
// Transport

bool CPccdDeck::FunctionCheck(int* result) {
  // The gate that Play, Pause, PauseAt and PlayDisc pass first. Without a usable disc the disc
  // state lands in *result and the caller returns it. Otherwise the main unit is switched to the
  // PC CD function if another one is current, and *result stays as the caller set it.
  const int state = GetDiscState(1);
  if (state == discstate::kNoDisc || state == discstate::kNotLoaded) {
    *result = state;
    return false;
  }
  if (m_pMainUnit != nullptr) {
    FunctionSlot current = slot::kNone;
    m_pMainUnit->GetFunction(&current);
    if (current != slot::kPcCd) {
      FunctionSlot old = slot::kCd;
      m_pMainUnit->SelectFunctionChecked(slot::kPcCd, &old);
    }
  }
  return true;
}

// Callers run this just before they start the drive on the track. The link hears of a change, not
// of each track, so a run of tracks with the same setting sends nothing.
void CPccdDeck::SetEmphasis(int track) {
  const bool wanted = m_drive.HasPreEmphasis(track);
  if (wanted == m_bEmphasis) return;
  m_bEmphasis = wanted;
  if (m_pLink != nullptr) m_pLink->SetPcAudioActive(wanted ? 1 : 0);
}

void CPccdDeck::ClearEmphasis() {
  if (!m_bEmphasis) return;
  m_bEmphasis = false;
  if (m_pLink != nullptr) m_pLink->SetPcAudioActive(0);
}

PlayState CPccdDeck::CurrentPlayState() {
  if (m_discStates[0] != discstate::kLoaded) return kNotLoaded;
  // Paused is tested before playing because a paused deck has both flags set.
  if (m_bPaused) return PlayState::kPause;
  if (m_bPlaying) return PlayState::kPlay;
  return PlayState::kStop;
}

int CPccdDeck::GetSearchState() const {
  if (m_nSearch == 0) return 0;
  // Forward gives 32 and backward 33, and a paused deck adds 2, so a backward search while paused
  // gives 35.
  return (m_nSearch == 1 ? 32 : 33) + (m_bPaused ? 2 : 0);
}

int CPccdDeck::Play() {
  int rc = 0;
  if (!FunctionCheck(&rc)) return rc;
  const PlayState state = CurrentPlayState();
  if (state == PlayState::kPlay) return 0;
  // Pause is a toggle, so calling it on a paused deck resumes.
  if (state == PlayState::kPause) return Pause();
  int track = m_nCurrentTrack;
  if (track == 0 && m_bSelectedPlay) {
    std::vector<int> selected;
    GetSelectedTracks(&selected, 1);
    track = selected.empty() ? 1 : selected.front();
  }
  // The flags are set before the drive starts; if the start fails, Stop clears them again and
  // reports the end.
  m_bPlaying = true;
  m_bPaused = false;
  SetEmphasis(track);
  if (m_drive.PlayTrack(track, m_nPlayMode0 == 2) != 0) {
    Stop();
    return -1;
  }
  m_pHost->StartTimer(kTimerPoll, kPollMs);
  PostReport(kStarted);
  PostReport(kTrack, static_cast<std::uint32_t>(track));
  return 0;
}

// Works as a toggle with three cases: a stopped deck is cued on its current track, a playing one
// is paused and a paused one plays on. With no current track the cue goes through PauseAt, which
// picks the first audio track from 1 on.
int CPccdDeck::Pause() {
  int rc = 0;
  if (!FunctionCheck(&rc)) return rc;
  const PlayState state = CurrentPlayState();
  const bool stoppedOnTrack = state == PlayState::kStop;
  if (stoppedOnTrack) {
    if (m_nCurrentTrack == 0) return PauseAt(m_nCurrentDisc, 1);
    m_bPlaying = true;
    m_pHost->StopTimer(kTimerPoll);
  }
  if (!m_bPaused) {
    if (stoppedOnTrack) {
      SetEmphasis(m_nCurrentTrack);
      rc = m_drive.PlayAt(m_nCurrentTrack, 0, 0, SingleRange(), true);
    } else {
      rc = m_drive.Pause(0);
      // An engine that has played its range out (a single track's end,
      // also while it was asked) has nothing to pause: the source pauses
      // on its own and plays on from the resume seconds.
      if (rc != 0 && DriveCode() == ds::kStopped) rc = 0;
    }
    m_pHost->StopTimer(kTimerPoll);
    m_bPaused = true;
    // The last reported second is kept as the place to resume from. The engine itself stands there
    // too, so m_bReplay is cleared and a plain resume will do.
    m_nResume = m_nLastReported;
    m_bReplay = false;
  } else {
    // The engine can go on by itself just when it is really paused where the deck believes it to
    // be. After a search, a track change or a played-out range the track is started anew at the
    // resume time: 125 seconds become 2:05.
    if (m_bReplay || DriveCode() != ds::kPaused) {
      SetEmphasis(m_nCurrentTrack);
      rc = m_drive.PlayAt(m_nCurrentTrack, m_nResume / 60, m_nResume % 60, SingleRange(), false);
    } else {
      rc = m_drive.Pause(1);
    }
    m_bPaused = false;
    m_nLastReported = m_nResume;
    m_nResume = 0;
    m_pHost->StartTimer(kTimerPoll, kPollMs);
  }
  if (rc != 0) {
    Stop();
    return rc;
  }
  PostReport(kPauseAsked);
  return 0;
}

int CPccdDeck::PauseAt(int /*disc*/, int track) {
  int rc = 0;
  if (!FunctionCheck(&rc)) return rc;
  const int first = m_tocKeys[0][0], last = m_tocKeys[0][1];
  // Numbers below 1 pass this test on purpose, as they ask for the first selected track further
  // down.
  if (track > last || (track >= 1 && track < first)) return 0;
  const PlayState before = CurrentPlayState();
  // Data tracks are skipped first: a cue that finds no audio track does
  // nothing, also while playing.
  if (track >= 1) {
    track = AudioTrackFrom(track);
    if (track == 0) return 0;
  }
  if (m_nSearch == 0) {
    // Outside a search, a Next or Previous and a dubbing run, a cue on a deck that plays or is
    // paused acts as the pause key, whatever track was given.
    if ((m_bPlaying || m_bPaused) && !m_bNavBusy && !m_bSingle) return Pause();
    if (!m_bNavBusy && !m_bSingle && track <= 0) {
      std::vector<int> selected;
      GetSelectedTracks(&selected, 1);
      track = selected.empty() ? 1 : selected.front();
    }
  }
  // Needed a second time because the track may just have come from the selection, which was not
  // checked for data tracks.
  track = AudioTrackFrom(track);
  if (track == 0) return 0;
  // A cue of the current track does nothing, also during a search. Next
  // and Previous in repeat-one go on with the same track: its report
  // starts the search's steps again from the track's start (a paused
  // forward search would otherwise stop at the track's end).
  if (track == m_nCurrentTrack && !m_bNavBusy) return 0;
  // Here just the deck's state moves to the new track and the engine is left as it is. Next and
  // Previous set m_bReplay beforehand, so the later resume starts the engine on that track from
  // 0:00.
  if (m_nSearch != 0 || m_bNavBusy || (m_bSingle && before != PlayState::kStop)) {
    m_nResume = 0;
  } else {
    SetEmphasis(track);
    rc = m_drive.PlayAt(track, 0, 0, SingleRange(), true);
    m_bReplay = false;
    if (rc == 0) m_nResume = 0;
  }
  m_bPaused = true;
  m_bPlaying = true;
  if (rc != 0) {
    Stop();
    return rc;
  }
  m_pHost->StopTimer(kTimerPoll);
  if (before != PlayState::kPause) PostReport(kPauseAsked);
  PostReport(kTrack, static_cast<std::uint32_t>(track));
  return 0;
}

int CPccdDeck::PlayDisc(int /*disc*/, int track) {
  int rc = 0;
  if (!FunctionCheck(&rc)) return rc;
  // Without a track number nothing starts; the caller gets the current play state instead.
  if (track <= 0) return PlayStateByte(CurrentPlayState());
  const int first = m_tocKeys[0][0], last = m_tocKeys[0][1];
  if (track < first || track > last) return 0;
  track = AudioTrackFrom(track);
  if (track == 0) return 0;
  const PlayState before = CurrentPlayState();
  // During a search the engine stays silent and just the track number moves on; SetSearchMode(0)
  // starts the engine at the place reached.
  if (m_nSearch == 0) {
    if (before == PlayState::kPause && track == m_nCurrentTrack) return Pause();
    SetEmphasis(track);
    rc = m_drive.PlayTrack(track, m_nPlayMode0 == 2);
    if (rc == 0) m_pHost->StartTimer(kTimerPoll, kPollMs);
  }
  m_bPaused = false;
  m_bPlaying = true;
  if (rc != 0) {
    Stop();
    return rc;
  }
  if (before != PlayState::kPlay) PostReport(kStarted);
  PostReport(kTrack, static_cast<std::uint32_t>(track));
  return 0;
}

int CPccdDeck::Next() {
  // PostReport may call Next itself when a data track cannot be read, and that happens inside
  // PlayDisc or PauseAt below. The flag stops such a nested call and also tells PauseAt that it is
  // called for a track change.
  if (m_bNavBusy) return 0;
  const PlayState state = CurrentPlayState();
  const int first = m_tocKeys[0][0], last = m_tocKeys[0][1];
  // On a stopped deck just a report goes out; m_nCurrentTrack follows when OnDeviceEvent receives
  // it. From 0 the first step leads to the disc's first track.
  if (state == PlayState::kStop) {
    if (m_nCurrentTrack < last) {
      PostReport(kTrack, static_cast<std::uint32_t>(m_nCurrentTrack == 0 ? first : m_nCurrentTrack + 1));
      m_nLastReported = m_nResume = 0;
    }
    return 0;
  }
  if (state != PlayState::kPlay && state != PlayState::kPause) return 0;
  int current = m_nCurrentTrack;
  const int lastAudio = LastAudioTrack();
  // In repeat-one a search stays on its track: from 5, current becomes 4 and the target is 5
  // again. In mode 1 the last audio track leads to target 1, from where data tracks are skipped.
  if (m_nPlayMode0 == 2 && m_nSearch != 0) --current;
  else if (m_nPlayMode0 == 1 && current >= lastAudio) current = 0;
  if (current >= lastAudio) return 0;
  m_bNavBusy = true;
  if (state == PlayState::kPlay) {
    PlayDisc(m_nCurrentDisc, current + 1);
  } else {
    m_bReplay = true;
    PauseAt(m_nCurrentDisc, current + 1);
    m_nElapsed = 0;
    OnElapsed(0);
    m_nResume = 0;
  }
  m_bNavBusy = false;
  return 0;
}

int CPccdDeck::Previous() {
  if (m_bNavBusy) return 0;
  const PlayState state = CurrentPlayState();
  const int first = m_tocKeys[0][0], last = m_tocKeys[0][1];
  const int current = m_nCurrentTrack;
  if (state == PlayState::kStop) {
    if (current == 0) PostReport(kTrack, static_cast<std::uint32_t>(last));
    else if (current > first) PostReport(kTrack, static_cast<std::uint32_t>(current - 1));
    else return 0;
    m_nLastReported = m_nResume = 0;
    return 0;
  }
  if (state != PlayState::kPlay && state != PlayState::kPause) return 0;
  const int firstAudio = FirstAudioTrack();
  const bool playing = state == PlayState::kPlay;
  int position = 0;
  // On the first audio track without repeat there is nothing before it, so the track starts again
  // whatever the position.
  if (current > firstAudio || (current == firstAudio && m_nPlayMode0 != 0)) {
    if (playing) {
      int t = 0, f = 0;
      if (m_drive.GetPosition(&t, &position, &f) != 0) position = 0;
    } else {
      position = m_nResume;
      m_bReplay = true;
    }
    // Less than one second into the track the step goes to the track before; later the current one
    // starts again. At 0:00 of track 5 the target is 4, at 0:07 it is 5. A backward search that
    // has hit the track's start sets m_bRewound to force the step.
    if (position < 1 || m_bRewound || m_bRestarted) {
      int target = current - 1;
      if (m_nSearch != 0 && m_nPlayMode0 == 2) target = current;
      else if (m_nPlayMode0 == 1 && current == firstAudio) target = LastAudioTrack();
      // Data tracks are skipped downward.
      while (target > first && IsDataTrack(target)) --target;
      m_bNavBusy = true;
      if (playing) PlayDisc(m_nCurrentDisc, target);
      else PauseAt(m_nCurrentDisc, target);
      m_bNavBusy = false;
      return 0;
    }
  }
  // The current track starts again.
  if (playing) {
    SetEmphasis(current);
    if (m_drive.PlayAt(current, 0, 0, SingleRange(), false) == 0) m_pHost->StartTimer(kTimerPoll, kPollMs);
    m_bRestarted = true;
    int t = 0, f = 0;
    // Right after the restart the engine may not stand on this track yet, and then 0 is shown.
    if (m_drive.GetPosition(&t, &position, &f) != 0 || t != current) position = 0;
  } else {
    // Paused, the track is played again from its start at the resume: a
    // resume of the engine would go on where it stood while the time
    // shows 0:00.
    m_bReplay = true;
    position = 0;
  }
  m_nElapsed = position;
  m_nResume = position;
  OnElapsed(position);
  return 0;
}

int CPccdDeck::Stop() {
  // The drive is spared the command just when deck and engine both stand stopped; if either
  // differs, it is sent.
  if (!(CurrentPlayState() == PlayState::kStop && DriveCode() == ds::kStopped)) m_drive.Stop();
  ClearEmphasis();
  StopAllTimers();
  m_nSearch = 0;
  m_bPlaying = m_bPaused = false;
  m_nLastReported = m_nResume = 0;
  // The rest of the stop happens when this report arrives: the track returns to 0 and the views
  // are told.
  PostReport(kEnded);
  return 0;
}

int CPccdDeck::FastForward() {
  if (m_discStates[0] != discstate::kLoaded) return 0;
  // A search moves the deck's time and not the engine, so a later resume must play from the time
  // reached.
  m_bReplay = true;
  SetSearchMode(2);
  return 0;
}

int CPccdDeck::FastReverse() {
  if (m_discStates[0] != discstate::kLoaded) return 0;
  m_bReplay = true;
  SetSearchMode(-2);
  return 0;
}

int CPccdDeck::EndSearch() {
  SetSearchMode(0);
  return 0;
}

void CPccdDeck::SetSearchMode(int mode) {
  if (m_discStates[0] != discstate::kLoaded || CurrentPlayState() == PlayState::kStop) return;
  // The argument is compared with the stored mode as it stands: a forward
  // request (2) during a backward search (2) is ignored.
  if (mode == m_nSearch) return;
  if (mode == 2 || mode == -2) {
    // The engine is silenced for the search and the poll stopped, as its positions would overwrite
    // the time that the step timers count.
    if (!m_bPaused) m_drive.Pause(0);
    m_pHost->StopTimer(kTimerPoll);
    m_pHost->StopTimer(mode == 2 ? kTimerBackward : kTimerForward);
    m_pHost->StartTimer(mode == 2 ? kTimerForward : kTimerBackward, kSearchMs);
    m_nSearch = mode == 2 ? 1 : 2;
    return;
  }
  if (mode != 0) return;
  m_pHost->StopTimer(kTimerForward);
  m_pHost->StopTimer(kTimerBackward);
  m_nSearch = 0;
  // A paused deck stays paused; the place found is stored for the next Pause, which plays from
  // there because of m_bReplay.
  if (m_bPaused) {
    m_bReplay = true;
    m_nResume = m_nLastReported;
    m_nElapsed = m_nLastReported;
    return;
  }
  m_pHost->StartTimer(kTimerPoll, kPollMs);
  SetEmphasis(m_nCurrentTrack);
  // Play goes on from the second the search reached, for example 200 as 3:20.
  if (m_drive.PlayAt(m_nCurrentTrack, m_nLastReported / 60, m_nLastReported % 60, SingleRange(), false) != 0) {
    Stop();
    return;
  }
  HintPlayState(PlayState::kPlay);
  m_nResume = 0;
  m_nElapsed = 0;
}

int CPccdDeck::Eject(int /*disc*/) {
  Stop();
  const int rc = m_drive.ToggleTray();
  // When the tray does not move, the disc's data stay valid, though the deck has been stopped.
  if (rc != 0) return rc;
  OnDiscGone();
  Hint(pchint::kDiscGone);
  return 0;
}

// ---------------------------------------------------------------------------
// Reports

void CPccdDeck::OnTimer(int which) {
  switch (which) {
    case 1: PostReport(kElapsed); break;
    case 2: PostReport(kStepForward); break;
    case 3: PostReport(kStepBackward); break;
    default: break;
  }
}

void CPccdDeck::PostReport(std::uint32_t code, std::uint32_t argument) {
  // A failed read is dealt with before any report goes out: on a data track the deck moves on,
  // otherwise it stops. The report asked for is still posted afterwards.
  if (DriveCode() == ds::kReadFailed) {
    int t = 0, s = 0, f = 0;
    if (m_drive.GetPosition(&t, &s, &f) == 0 && IsDataTrack(t)) {
      Next();
      if (m_bPaused) Pause();
    } else {
      Stop();
    }
  }
  const std::uint32_t disc = static_cast<std::uint32_t>(m_nCurrentDisc);
  switch (code) {
    // Search steps become ordinary elapsed reports one second from the last one, so OnElapsed
    // handles them like the poll's. From 42 a step gives 43 or 41, and backward it does not fall
    // below 0.
    case kStepForward: m_pHost->PostReport(kElapsed, static_cast<std::uint32_t>(m_nLastReported + 1)); break;
    case kStepBackward:
      m_pHost->PostReport(kElapsed, static_cast<std::uint32_t>(std::max(m_nLastReported - 1, 0)));
      break;
    case kStarted: case kDiscChanged: case kEnded: case kDiscReadable: m_pHost->PostReport(code, 0); break;
    case kRangeEnd:
      m_pHost->StopTimer(kTimerPoll);
      m_pHost->PostReport(kRangeEnd, argument);
      break;
    case kTrack: {
      // An argument of 0 means the current track. Track and disc share one value, track 5 of disc
      // 1 being 0x0501, and OnDeviceEvent takes them apart again.
      const std::uint32_t track = argument != 0 ? argument : static_cast<std::uint32_t>(m_nCurrentTrack);
      m_pHost->PostReport(kTrack, (track << 8) | disc);
      break;
    }
    case kPauseAsked: m_pHost->PostReport(kPausedReport, 0); break;
    case kElapsed: {
      int t = 0, s = 0, f = 0;
      // Past the disc's last track the position names the track after it
      // and no seconds. Only a single track's end is taken from it (with
      // the seconds last reported); otherwise the engine's own range-end
      // report decides what follows.
      if (m_drive.GetPosition(&t, &s, &f) != 0) {
        if (!m_bSingle || m_bPaused || m_nCurrentTrack == 0) break;
        s = m_nLastReported;
        f = 0;
      }
      std::uint32_t report = kElapsed, value = static_cast<std::uint32_t>(s);
      // The engine has run into another track than the deck shows. A dubbing run ends there,
      // repeat-one starts its track again, and otherwise the report turns into a track change:
      // engine on 4, deck on 3, gives 0x0401.
      if (t != m_nCurrentTrack && !m_bPaused) {
        if (m_bSingle) {
          EndSingleTrack(s);
          break;
        }
        if (m_nPlayMode0 == 2) {
          PlayDisc(m_nCurrentDisc, m_nCurrentTrack);
          break;
        }
        report = kTrack;
        value = (static_cast<std::uint32_t>(t) << 8) | disc;
      }
      // Within a second (a larger frame than last seen) nothing is posted.
      const bool sameSecond = f > m_nLastFrame;
      // Frames start over with each second, so a frame not above the last one is taken as a new
      // second: 50 after 10 posts nothing, 5 after 60 does.
      m_nLastFrame = f;
      if (!sameSecond) m_pHost->PostReport(report, value);
      break;
    }
    default: break;
  }
}

bool CPccdDeck::OnDeviceEvent(DeviceEventCode code, std::uint32_t param) {
  if (!CUnitComponent::OnDeviceEvent(code, param)) return false;
  switch (code) {
    case kStarted: HintPlayState(PlayState::kPlay); break;
    case kEnded:
      // Also after Stop, which has cleared the flags already: the views
      // learn of the stop either way.
      ClearEmphasis();
      m_pHost->StopTimer(kTimerPoll);
      m_bPlaying = m_bPaused = false;
      m_nLastReported = m_nResume = 0;
      MarkTracks(0, 0, 0);
      m_nCurrentTrack = 0;
      m_nElapsed = 0;
      HintPlayState(PlayState::kStop);
      Hint(pchint::kTrack, 0);
      break;
    case kPausedReport: HintPlayState(PlayState::kPause); break;
    case kDiscChanged:
      OnDiscGone();
      Hint(pchint::kDiscGone);
      break;
    case kRangeEnd:
      // EndSingleTrack sends this report and pauses the deck itself, so repeating or stopping here
      // would spoil the pause.
      if (m_bSingle) break;
      if (m_nPlayMode0 == 1) PlayDisc(1, FirstAudioTrack());
      else if (m_nPlayMode0 == 2) PlayDisc(m_nCurrentDisc, m_nCurrentTrack);
      else Stop();
      break;
    case kCddbCancel:
      if (m_pCddb != nullptr) m_pCddb->CancelClient(cddb::kClientPcCd);
      BuildStatus();
      HintPlayState(CurrentPlayState());
      break;
    case kCddbTexts: Hint(pchint::kTexts); break;
    case kTrack: {
      // The old track's mark must go while m_nCurrentTrack still names it.
      MarkTracks(m_nCurrentTrack, 0, 0);
      m_nCurrentDisc = static_cast<int>(param & 0xFF);
      m_nCurrentTrack = static_cast<int>((param >> 8) & 0xFF);
      m_nLastFrame = 0;
      if (m_nCurrentTrack > 0) MarkTracks(m_nCurrentTrack, 1, 0);
      m_status.disc = m_nCurrentDisc;
      m_status.track = m_nCurrentTrack;
      Hint(pchint::kTrack, m_nCurrentDisc, m_nCurrentTrack);
      // OnElapsed stopped the forward timer at the end of the previous track; the search goes on
      // here from the new track's start.
      if (m_nSearch == 1) {
        m_nLastReported = 0;
        m_nElapsed = 0;
        m_pHost->StartTimer(kTimerForward, kSearchMs);
      }
      break;
    }
    case kElapsed: OnElapsed(static_cast<int>(param)); break;
    case kReadDisc:
      ReadDisc(3);
      Hint(pchint::kDisc, static_cast<int>(param));
      break;
    case kDiscStates: Hint(pchint::kDisc); break;
    case kPauseAsked: break;
    case kDiscReadable:
      m_nCurrentDisc = 1;
      ReadDisc(3);
      Hint(pchint::kDisc, 1);
      break;
    default: break;
  }
  return true;
}

void CPccdDeck::OnElapsed(int seconds) {
  const int length = GetTrackTime(m_nCurrentDisc, m_nCurrentTrack);
  m_nElapsed = seconds;
  const int lastAudio = LastAudioTrack();
  if (m_nSearch == 1) {
    if (length > 0 && seconds >= length) {
      m_pHost->StopTimer(kTimerForward);
      // The step that lands exactly on the length moves on, while one beyond it just holds the
      // time at the end. For 200 seconds, 200 calls Next and 201 shows 200. The last audio track
      // without repeat holds too.
      if (seconds < length + 1 && (m_nCurrentTrack < lastAudio || m_nPlayMode0 != 0)) Next();
      else m_nElapsed = length;
    }
  } else if (m_nSearch == 2) {
    if (seconds <= 0) {
      // Second half of a step back over a track's start. The first report of 0 set m_bRewound and
      // called Previous; the next one, again 0, puts the time at the end of the earlier track, say
      // 180, and the following step of 179 clears the flag.
      if (m_bRewound) {
        m_nElapsed = length;
      } else {
        m_pHost->StopTimer(kTimerBackward);
        // Nothing lies before the first audio track without repeat, so the search ends and a deck
        // that was playing plays on from there.
        if (m_nPlayMode0 == 0 && m_nCurrentTrack <= FirstAudioTrack()) {
          SetSearchMode(0);
        } else {
          m_bRewound = true;
          Previous();
          m_pHost->StartTimer(kTimerBackward, kSearchMs);
        }
      }
    } else {
      m_bRewound = false;
    }
  } else if (length > 0 && seconds >= length && m_nCurrentTrack >= lastAudio) {
    if (m_bSingle) {
      // The time stays where the track ended.
      EndSingleTrack(seconds);
    } else {
      // The last audio track can end before the disc does when data tracks follow, so the end is
      // also taken from the track's length, with the same choices as for kRangeEnd.
      if (m_nPlayMode0 == 1) PlayDisc(1, FirstAudioTrack());
      else if (m_nPlayMode0 == 2) PlayDisc(m_nCurrentDisc, m_nCurrentTrack);
      else Stop();
      m_nElapsed = 0;
    }
  }
  // Views are told once per changed second. m_nLastReported is also the base for search steps and
  // the place a pause remembers.
  if (m_nElapsed != m_nLastReported) {
    HintTime();
    m_nLastReported = m_nElapsed;
    m_bRestarted = false;
  }
}

// A dubbing run takes one track at a time: at its end the run is told
// (0x3809 with the seconds reached), the poll stops and the source pauses
// on the track, also on the disc's last track.
void CPccdDeck::EndSingleTrack(int seconds) {
  m_pHost->PostReport(kRangeEnd, static_cast<std::uint32_t>(seconds));
  m_pHost->StopTimer(kTimerPoll);
  // Pause would set a paused source playing again, hence the test.
  if (!m_bPaused) Pause();
}

void CPccdDeck::HintTime() {
  // GetDisplaySeconds gives -1 when there is no time to show, which appears as 0:00.
  const int shown = std::max(GetDisplaySeconds(), 0);
  Hint(pchint::kTime, m_nTimeMode, 0, shown / 60, shown % 60);
}

// ---------------------------------------------------------------------------
// Times and state

int CPccdDeck::GetDiscTime(int disc, int kind) {
  if (disc == 0) disc = m_nCurrentDisc;
  if (disc != 1 || m_discStates[0] != discstate::kLoaded) return -1;
  // Kind 0 is the disc's length from the key, so 62 minutes and 15 seconds give 3735. Kinds 3 and
  // 4 are the track's elapsed and remaining seconds, which need a deck that plays or is paused;
  // anything else gives -1.
  if (kind == 0) return m_tocKeys[0][3] * 60 + m_tocKeys[0][4];
  if (kind != 3 && kind != 4) return -1;
  const PlayState state = CurrentPlayState();
  if (disc != m_nCurrentDisc || state == PlayState::kStop || state == PlayState::kTrayOpen || state == kNotLoaded)
    return -1;
  if (m_nCurrentTrack == 0) return 0;
  if (kind == 3) return m_nElapsed;
  // The elapsed time can pass the track's length, and the remaining time must not turn negative.
  return std::max(GetTrackTime(disc, m_nCurrentTrack) - m_nElapsed, 0);
}

int CPccdDeck::GetDisplaySeconds() { return GetDiscTime(m_nCurrentDisc, m_nTimeMode == 0 ? 3 : 4); }

int CPccdDeck::SetTimeMode(int mode) {
  m_nTimeMode = mode;
  HintTime();
  return 0;
}

int CPccdDeck::SetPlayMode(int kind, int value) {
  // Other kinds are ignored and still return 0.
  if (kind != 0) return 0;
  m_nPlayMode0 = value;
  m_status.modeByte = value & 7;
  // The drive has to know of repeat-one because it ends its range by itself; the mode change
  // reaches it here, also during play.
  m_drive.SetRangeEnd(value == 2);
  Hint(pchint::kPlayMode, value);
  return 0;
}

int CPccdDeck::GetTrackCount(int disc) {
  if (disc == 0) disc = m_nCurrentDisc;
  // A missing disc is not refused here: its key was cleared by OnDiscGone, so the count comes out
  // as 0.
  if (disc != 1 || m_discStates[0] == discstate::kNotLoaded) return 0;
  return m_tocKeys[0][1];
}

int CPccdDeck::IsDiscPresent(int disc) {
  if (disc == 0) disc = m_nCurrentDisc;
  // Nothing loaded gives -1, disc 1 gives 1 and another number 0, so callers must not treat the
  // result as a plain yes or no.
  if (m_status.loaded == 0) return -1;
  return disc == 1 ? 1 : 0;
}

int CPccdDeck::HasDiscText(int disc) {
  if (disc == 0) disc = m_nCurrentDisc;
  return disc == 1 && m_status.language != 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Drives

int CPccdDeck::GetDriveList(int* table) {
  pcaudio::CCdRomDrive::Table drives;
  const int found = m_drive.ListDrives(&drives);
  // The whole drive table is copied whatever the number found, so the caller's array needs room
  // for all its entries.
  std::copy(drives.begin(), drives.end(), table);
  return found;
}

int CPccdDeck::SelectDrive(int drive) {
  // The old drive is stopped before the change. If the change fails, the old disc's data are kept,
  // but the deck stays stopped.
  Stop();
  const int rc = m_drive.SelectDrive(drive);
  if (rc != 0) return rc;
  OnDiscGone();
  // With a disc in the new drive the report leads to ReadDisc; without one it leads to the hint
  // that the disc is gone.
  PostReport(m_drive.Engine().IsDiscPresent() ? kDiscReadable : kDiscChanged);
  return 0;
}

std::string CPccdDeck::GetDriveName(int drive) {
  const int letter = pcaudio::CScsiDevice::GetDriveLetter(drive);
  if (letter < 'A' || letter > 'Z') return {};
  // The platform function takes an index counted from A, so drive D is passed as 3.
  return "CD-ROM(" + plat::ScsiDriveName(letter - 'A') + ")";
}
