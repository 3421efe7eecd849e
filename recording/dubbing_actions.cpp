// The dubbing view's actions: registering by drag and drop and with the
// strip's Add control, erasing registered entries, starting and pausing a
// recording, following the main unit's function and the display modes.
#include <algorithm>
#include <utility>
#include <vector>

#include "app/api/hd_unit.h"
#include "app/api/pc_sources.h"
#include "app/api/radio.h"
#include "app/pccd_drive_api.h"
#include "app/deck_error.h"
#include "app/error_message.h"
#include "app/api/app_host.h"
#include "app/quenday_doc.h"
#include "app/source_table.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/window.h"
#include "recording/dubbing_view.h"
#include "recording/rec_job.h"
#include "sourcewin/disc_pane.h"
#include "sourcewin/disc_pane_variants.h"
#include "sourcewin/rec_panel.h"
#include "sourcewin/update_hints.h"
#include "units/disc_deck.h"
#include "units/md_deck.h"
#include "units/source_type.h"
#include "units/system_unit.h"
#include "units/tuner.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

CTuner* Tuner(CQuendayDoc* doc) {
  return doc != nullptr ? doc->GetTuner() : nullptr;
}

FunctionSlot CurrentFunction(const CSystemUnit* unit) {
  return unit != nullptr ? unit->GetCurrentSlot() : slot::kNone;
}

void StopEffectSound(CAppSounds* app) {
  if (app != nullptr) app->StopEffectSound(0);
}

// A pause that lets the unit's reports in.
void Settle(unsigned ms) { CDiscDeck::WaitPumping(ms); }

// A track of this length or shorter cannot be dubbed from PC files.
constexpr int kShortestTrackSeconds = 5;
// The disc kinds of the DVD changer that hold nothing to dub.
constexpr int kDvdVideoKinds[] = {2, 3};
// The MD deck's answers that end an erase loop silently.
constexpr int kEraseEndsQuietly[] = {-8015, -8020};

}  // namespace

// ================================================================== helpers

CAppRecJob* CDubbingView::Job() const {
  CQuendayDoc* doc = Doc();
  return doc != nullptr ? doc->GetRecJob() : nullptr;
}

int CDubbingView::JobState() const {
  const CQuendayDoc* doc = Doc();
  const CAppRecJob* job = doc != nullptr ? doc->GetRecJob() : nullptr;
  return job != nullptr ? job->GetState() : recstate::kIdle;
}

// A registration waiting for REC, a run, or a recording on the deck (also
// the MD held in recording pause): whatever the job holds that closing the
// window would end.
bool CDubbingView::IsJobBusy() const { return JobState() != recstate::kIdle; }

CDiscDeck* CDubbingView::SourceDevice() const {
  if (m_pSource) return m_pSource->GetSourceDevice();
  CQuendayDoc* doc = Doc();
  return doc != nullptr ? doc->GetDeckOfSlot(m_nSourceType) : nullptr;
}

CDiscDeck* CDubbingView::TargetDevice() const {
  CQuendayDoc* doc = Doc();
  if (doc == nullptr) return nullptr;
  return m_nTargetType == slot::kHd ? doc->GetHdUnit() : static_cast<CDiscDeck*>(doc->GetMdA());
}

int CDubbingView::TargetDisc() const { return m_pTarget ? m_pTarget->m_nCurrentItem : 0; }

void CDubbingView::ShowTargetError(int code, StillFailed stillFailed) {
  ShowDeckError(TargetDevice(), code, MB_ICONHAND, std::move(stillFailed));
}

void CDubbingView::Broadcast(int category, HintCode code, int v1, int v2) {
  CQuendayDoc* doc = Doc();
  if (doc == nullptr) return;
  const CUpdateHint h(category, code, v1, v2);
  doc->UpdateAllViews(nullptr, hint::kHintNumber, &h);
}

void CDubbingView::RefreshBothDiscs() {
  for (CDiscPanel* pane : {m_pSource.get(), m_pTarget.get()}) {
    if (pane == nullptr) continue;
    CDiscDeck* deck = pane->GetSourceDevice();
    if (deck == nullptr || pane->m_nSourceType == slot::kTuner) continue;
    const CUpdateHint h(pane->GetCategory(), srchint::kItemSelected, deck->GetCurrentDisc());
    pane->OnUpdate(nullptr, hint::kHintNumber, h);
  }
}

void CDubbingView::StartRecordingWait(unsigned ms) {
  m_bReady = false;
  SetTimer(GetSafeHwnd(), kTimerStartWait, ms, nullptr);
  UpdateCursor();
}

void CDubbingView::EndRecordingWait() {
  KillTimer(GetSafeHwnd(), kTimerStartWait);
  m_bReady = true;
  UpdateCursor();
}

void CDubbingView::ResumePausedSource() {
  CDiscDeck* source = SourceDevice();
  if (source != nullptr && m_nSourceType != slot::kTuner && source->CurrentPlayState() == PlayState::kPause)
    source->Pause();
}

void CDubbingView::SelectTunerStation(int band, int preset) {
  CTuner* tuner = Tuner(Doc());
  if (tuner == nullptr) return;
  if (CurrentFunction(MainUnit()) != slot::kTuner) {
    tuner->SelectBand(band);
  }
  tuner->SelectPreset(band, preset);
  Settle(kTunerSettleMs);
}

void CDubbingView::RegistrationDone() {
  Broadcast(hint::kCategoryAll, srchint::kRecordingMode, 0);
  Broadcast(hint::kCategoryAll, HintCode::kUnitState, 22);
}

// Refusals of the selected tracks of a PC source: a missing file, a track
// too short to dub, a data track on the PC CD; 0 when all may be dubbed.
int CDubbingView::SelectionRefusal(FunctionSlot sourceType, CDiscDeck* source, int disc) {
  if (source == nullptr || !::Facts(nullptr, sourceType).pcInput) return 0;
  std::vector<int> tracks;
  source->GetSelectedTracks(&tracks, disc);
  for (int track : tracks) {
    if (track <= 0) break;
    if (sourceType == slot::kAudioFile) {
      auto* files = dynamic_cast<CFileMediaApi*>(source);
      if (files != nullptr && files->IsTrackFileMissing(track - 1, disc) != 0) return kIdsNotMusicFiles;
      if (source->GetTrackTime(disc, track) <= kShortestTrackSeconds) return kIdsTrackTooShort;
    } else {
      auto* pcCd = dynamic_cast<CPccdDriveApi*>(source);
      if (pcCd != nullptr && pcCd->IsDataTrack(track) != 0) return kIdsDataTracks;
    }
  }
  return 0;
}

// ============================================================ registering

void CDubbingView::RegisterByDrop(POINT from, POINT to) {
  CQuendayDoc* doc = Doc();
  CAppRecJob* job = Job();
  if (doc == nullptr || !m_pSource || !m_pTarget) return;
  // 1. A DVD changer's video disc holds nothing to dub.
  if (m_nSourceType == slot::kDvdChanger) {
    CDiscDeck* dvd = SourceDevice();
    const int kind = dvd != nullptr ? doc->GetDvdDiscKind(dvd->GetCurrentDisc()) : 0;
    for (int k : kDvdVideoKinds)
      if (kind == k) return;
  }
  // 2. Dragged tracks are dubbed in synchro.
  const bool tuner = m_nSourceType == slot::kTuner;
  if (!tuner && m_pStrip) {
    if (CRecFuncPanel* rec = m_pStrip->GetRecPanel(); rec != nullptr && rec->GetSynchroMode() != 1) {
      rec->SetSynchroMode(1);
      CStackMarker().ShowErrorMessage(kIdsSynchroSwitched, MB_OK | MB_ICONINFORMATION);
    }
  }
  // 3. A row under the start and a place to drop on.
  std::uint8_t wholeDisc = 0;
  if (!tuner && !m_pSource->PrepareListDrop(from.x, from.y, &wholeDisc)) return;
  if (!m_pTarget->CanStartTrackDrag(to.x, to.y)) return;
  m_pTarget->TrackDragOver(to.x, to.y);
  // 4.
  int rc = deckres::kInitFailed;
  if (job != nullptr) {
    const int targetDisc = m_pTarget->m_nCurrentItem;
    if (tuner) {
      std::string title;
      if (CTuner* t = Tuner(Doc()); t != nullptr && doc->GetStationDatabase() != nullptr)
        title = doc->GetStationDatabase()->GetPresetName(t->GetPresetNo(), t->GetBand());
      rc = job->RecordWithTitle(targetDisc, title);
    } else {
      rc = job->Register(SourceDevice(), wholeDisc != 0, m_pSource->m_nCurrentItem, targetDisc);
    }
  }
  m_pTarget->ClearDropMarks(0);
  // 5.
  if (rc != 0) {
    ShowTargetError(rc);
    return;
  }
  if (tuner) {
    if (CTuner* t = Tuner(Doc())) t->SaveStation();
  }
  RegistrationDone();
}

void CDubbingView::RegisterSelection() {
  CAppRecJob* job = Job();
  // 1. The tuner remembers its station for the recording; nothing is registered.
  if (m_nSourceType == slot::kTuner) {
    CTuner* tuner = Tuner(Doc());
    if (tuner == nullptr || tuner->GetPresetNo() <= 0) return;
    if (CurrentFunction(MainUnit()) != slot::kTuner) tuner->SelectBand(tuner->GetBand());
    else Settle(kTunerSettleMs);
    tuner->SaveStation();
    return;
  }
  if (!m_pSource || !m_pTarget) return;
  // 2. The selection, checked; the whole disc only with its row selected.
  CDiscDeck* source = SourceDevice();
  const int sourceDisc = m_pSource->m_nCurrentItem;
  if (const int refusal = SelectionRefusal(m_nSourceType, source, sourceDisc); refusal != 0) {
    CStackMarker().ShowErrorMessage(refusal, MB_OK | MB_ICONHAND);
    return;
  }
  std::vector<int> selected;
  if (source != nullptr) source->GetSelectedTracks(&selected, sourceDisc);
  const bool anySelected = !selected.empty() && selected.front() > 0;
  bool wholeDisc = false;
  if (!anySelected) {
    if (!m_pSource->IsLabelStateSet()) return;
    wholeDisc = true;
  }
  // 3.
  const int targetDisc = m_pTarget->m_nCurrentItem;
  if (targetDisc <= 0 || !::Facts(Host(), m_nTargetType).recordingUnit || job == nullptr) return;
  const int rc = job->Register(source, wholeDisc, sourceDisc, targetDisc);
  if (rc != 0) {
    ShowTargetError(rc);
    return;
  }
  if (auto* md = dynamic_cast<CMdDeck*>(TargetDevice())) {
    std::vector<int> tracks;
    md->GetSelectedTracks(&tracks, targetDisc);
    std::vector<int> groups;
    for (int track : tracks) {
      if (track <= 0) break;
      const int g = md->FindGroupOfTrack(targetDisc, track);
      if (g <= 0) continue;
      if (std::find(groups.begin(), groups.end(), g) == groups.end()) groups.push_back(g);
    }
    // The new tracks join the group that holds the chosen tracks.
    if (groups.size() == 1) md->PrepareRecordToGroup(groups.front());
    else if (groups.size() > 1) CStackMarker().ShowErrorMessage(kIdsMultipleGroups, MB_OK | MB_ICONHAND);
  }
  RegistrationDone();
}

void CDubbingView::EraseRegistered() {
  CDiscDeck* target = TargetDevice();
  if (m_nSourceType == slot::kTuner) {
    if (CTuner* tuner = Tuner(Doc())) tuner->ClearSavedStation();
    if (target != nullptr) target->Stop();
    return;
  }
  if (target == nullptr || !m_pTarget) return;
  const int disc = m_pTarget->m_nCurrentItem;
  std::vector<int> tracks;
  target->GetSelectedTracks(&tracks, disc);
  while (!tracks.empty() && tracks.back() <= 0) tracks.pop_back();
  if (tracks.empty()) {
    const int last = target->GetTrackCount(disc);
    if (last > 0) tracks.push_back(last);
  }
  // No step here stops the hard-disk unit (and a disc source) when the last
  // track goes while its job records on its own: this program's hard-disk
  // job has no such recording state (it records its own recordings as -2
  // and -1, and a run as 2 and 3), and erasing goes on only while the job
  // holds a registration, so that step could never run.
  for (auto it = tracks.rbegin(); it != tracks.rend(); ++it) {
    if (JobState() != recstate::kRegistered) break;
    // An erase the stereo's silence cut short is told after the lost link's
    // box when the disc, read again, still holds as many tracks.
    const int count = target->GetTrackCount(disc);
    int rc = 0;
    if (auto* md = dynamic_cast<CMdDeck*>(target)) rc = md->EraseTrack(*it, disc);
    else if (auto* hd = dynamic_cast<CHdUnitApi*>(target)) rc = hd->EraseTrack(*it, disc);
    if (rc == 0) continue;
    bool quiet = false;
    for (int q : kEraseEndsQuietly) quiet = quiet || rc == q;
    if (!quiet) ShowTargetError(rc, [target, disc, count] { return target->GetTrackCount(disc) == count; });
    break;
  }
  // The hint names the destination's source type as its category (not the
  // source's hint category), as it always has: the hard-disk unit's pane
  // takes it, an MD pane leaves it.
  HintPane(m_pTarget.get(), CUpdateHint(SlotNumber(m_nTargetType), srchint::kPressEnded, 0));
}

// ================================================================ recording

void CDubbingView::Record() {
  CAppRecJob* job = Job();
  CDiscDeck* target = TargetDevice();
  int state = JobState();
  if (m_nSourceType == slot::kTuner) {
    CTuner* tuner = Tuner(Doc());
    if (tuner != nullptr && tuner->GetSavedPreset() != 0) {
      SelectTunerStation(tuner->GetSavedBand(), tuner->GetSavedPreset());
      tuner->ClearSavedStation();
      if (target != nullptr) target->Play();
      return;
    }
    if (state == recstate::kDeckArmed) {
      StopEffectSound(Host());
      if (target != nullptr) target->Play();
      return;
    }
    RefreshBothDiscs();
  } else if (state == recstate::kDeckArmed) {
    return;
  }
  if (job == nullptr) return;
  state = JobState();
  if (state >= recstate::kRegistered && state <= recstate::kStopping) {
    RefreshBothDiscs();
    StartRecordingWait(kRecordWaitMs);
    StopEffectSound(Host());
    const int rc = job->RecordInto(m_nSourceType, true, TargetDisc());
    if (rc != 0) {
      ShowTargetError(rc);
      EndRecordingWait();
    }
    return;
  }
  if (state > recstate::kStopping) {
    if (target != nullptr) target->Pause();
    ResumePausedSource();
    return;
  }
  if (state == recstate::kIdle || state == recstate::kDeckRecording) {
    if (m_nTargetType != slot::kHd) RefreshBothDiscs();
    const int rc = job->RecordInto(m_nSourceType, false, TargetDisc());
    if (rc != 0) ShowTargetError(rc);
    return;
  }
  // Armed on the deck: the pause is released.
  StopEffectSound(Host());
  if (target != nullptr) target->Pause();
  ResumePausedSource();
}

// ========================================================= following the unit

void CDubbingView::FollowFunction(FunctionSlot newSlot) {
  const int state = JobState();
  // 1. A registration belongs to its source: the window closes.
  if ((state == recstate::kRegistered || state == recstate::kDeckArmed) && newSlot != m_nSourceType &&
      m_bHidden == 0) {
    // The unit tells of one change more than once: the window says so and
    // closes once.
    if (m_bClosePosted) return;
    m_bClosePosted = true;
    CStackMarker().ShowErrorMessage(kIdsFunctionChanged, MB_OK | MB_ICONINFORMATION);
    PostMessage(this, WM_COMMAND, kCmdClose, 0);
    return;
  }
  // 2.
  if (m_pSource && ::Facts(Host(), m_nSourceType).discChanger)
    HintPane(m_pSource.get(),
             CUpdateHint(GetSourceFunctionCode(m_nSourceType), srchint::kSelectionCleared, m_nMode[kAreaSource]));
  // 3.
  if (newSlot == m_nTargetType || IsPcSideSource(newSlot) || newSlot == m_nSourceType || newSlot == slot::kNone)
    return;
  if (m_pSource) m_pSource->EndInPlaceEdit();
  const FunctionSlot old = m_nSourceType;
  if (m_nMode[kAreaSource] == 1) m_nReturnFunction = old;
  if (!::Facts(Host(), old).discChanger && !::Facts(Host(), old).recordingUnit) m_nLastNonDisc = old;
  m_nSourceType = newSlot;
  const CUpdateHint h(hint::kCategoryAll, mainhint::kFunctionChanged, SlotNumber(newSlot));
  HintPane(m_pStrip.get(), h);
  // The music-file display belongs to the audio files only.
  const bool fileDisplay = m_nMode[kAreaSource] == 1;
  if (fileDisplay != (newSlot == slot::kAudioFile)) {
    CreateSourcePane(newSlot == slot::kAudioFile ? 1 : 0);
    if (m_nFocusArea != kAreaTarget) m_pSource->SetActiveMark(1);
  } else {
    HintPane(m_pSource.get(), h);
  }
  ComputeCategories();
  PlacePanes(true);
  RebuildHotSpots(false);
}

// ============================================================ display modes

void CDubbingView::ChangeDisplayMode(int category, int mode) {
  for (int area : {kAreaSource, kAreaTarget}) {
    const auto a = static_cast<std::size_t>(area);
    if (category != m_nCategory[a] && category != hint::kCategoryAll) continue;
    if (mode == 3 || mode == m_nMode[a]) continue;
    CSystemUnit* unit = MainUnit();
    const bool anotherFunction = area == kAreaSource && (mode == 1 || m_nMode[a] == 1);
    if (anotherFunction && unit != nullptr) {
      const FunctionSlot function = mode == 1 ? slot::kAudioFile : m_nReturnFunction != slot::kNone ? m_nReturnFunction : slot::kCd;
      unit->SelectFunction(function);
      continue;
    }
    if (area == kAreaSource) CreateSourcePane(mode);
    else CreateTargetPane(mode);
    PlacePanes(true);
    RebuildHotSpots(false);
  }
}

void CDubbingView::RequestDisplayMode(int area, int mode) {
  const CSystemUnit* unit = MainUnit();
  const std::uint32_t capabilities = unit != nullptr ? unit->GetCapabilities() : 0;
  // The recording window takes no music-file folders from a system with a
  // USB input or the PC function, and no PC music list with the PC function.
  if (mode == 1 && (capabilities & (caps::kUsb | caps::kPcFunction)) != 0) {
    CStackMarker().ShowErrorMessage(kIdsAudioFileRefused, MB_OK | MB_ICONHAND);
    return;
  }
  if (mode == 2 && (capabilities & caps::kPcFunction) != 0) {
    CStackMarker().ShowErrorMessage(kIdsPcLibraryRefused, MB_OK | MB_ICONHAND);
    return;
  }
  ChangeDisplayMode(m_nCategory[static_cast<std::size_t>(area)], mode);
}
