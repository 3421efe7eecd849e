/*
 * Runs a recording as a walk over a list of step codes: an index picks the step, and each change
 * of step builds a new panel and destroys the old one. Go moves the index, tells the view to block
 * or unblock its controls, and starts or stops the recording job. The document's hints come back
 * through OnUpdate, which sets and clears the flags that MayAct reads. A lock is taken by clearing
 * its flag and starting a timer on the view; it ends through a hint or through SetTimeoutDone and
 * SetPauseDone.
 */
#include "recording/easy_wizard.h"

#include <algorithm>
#include <array>

#include "app/api/radio.h"
#include "app/deck_error.h"
#include "app/error_message.h"
#include "app/api/app_host.h"
#include "app/quenday_doc.h"
#include "panes/source_part.h"
#include "platform/ui/message.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "recording/easy_record_panel.h"
#include "recording/easy_step_panels.h"
#include "recording/rec_job.h"
#include "units/dvd_deck.h"
#include "units/md_deck.h"
#include "units/system_unit.h"
#include "units/tuner.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

namespace {

constexpr int kStrNonCdLoaded = 63429;

// The hint codes the wizard follows (category 20 unless a unit's own).
int DiscSlots(CDiscDeck* deck) { return deck != nullptr ? deck->GetDiscSlotCount() : 0; }

}  // namespace

CEasyWizard::CEasyWizard(plat::Window* view, CAppHost* host) : m_pView(view), m_pHost(host) { BuildSteps(); }

// The panel is dropped while the members still exist, because closing its window can call back
// into the wizard.
CEasyWizard::~CEasyWizard() { DropPanel(); }

CQuendayDoc* CEasyWizard::Doc(CAppObjects* host) { return DocumentOf(host); }
CSystemUnit* CEasyWizard::MainUnit(CAppObjects* host) { return Doc(host) != nullptr ? Doc(host)->GetMainUnit() : nullptr; }
CMdDeck* CEasyWizard::MdDeck(CAppObjects* host) { return Doc(host) != nullptr ? Doc(host)->GetMdA() : nullptr; }
CTuner* CEasyWizard::Tuner(CAppObjects* host) { return Doc(host) != nullptr ? Doc(host)->GetTuner() : nullptr; }
// The cast gives null both without a job and for a job of another class, so callers need only one
// null test.
CRecJob* CEasyWizard::Job(CAppObjects* host) {
  return Doc(host) != nullptr ? dynamic_cast<CRecJob*>(Doc(host)->GetRecJob()) : nullptr;
}

FunctionSlot CEasyWizard::CurrentFunction(const CAppSettings* settings) {
  return settings != nullptr ? settings->CurrentFunction() : slot::kNone;
}

std::vector<CEasyWizard::Band> CEasyWizard::TunerBands(CAppObjects* host) {
  std::vector<Band> bands;
  CTuner* tuner = Tuner(host);
  if (tuner == nullptr) return bands;
  std::array<CTuner::BandListEntry, 3> list{};
  int count = 0;
  tuner->GetBandList(&list, &count);
  // The clamp keeps the loop inside the three-entry array whatever count comes back: 5 reads three
  // entries, -1 reads none.
  for (int i = 0; i < std::clamp(count, 0, 3); ++i)
    bands.push_back({list[static_cast<size_t>(i)].band, list[static_cast<size_t>(i)].name});
  return bands;
}

void CEasyWizard::SelectFunction(CAppObjects* host, FunctionSlot slot) {
  if (CSystemUnit* unit = MainUnit(host)) unit->SelectFunction(slot);
}

// Without a main unit or document the shape keeps its defaults, so there is still a step list. The
// call also overwrites the source and destination types, including one set by SetSource, but
// leaves the index alone.
void CEasyWizard::BuildSteps() {
  EasySystemShape shape;
  CQuendayDoc* doc = Doc(m_pHost);
  if (CSystemUnit* unit = MainUnit(m_pHost)) {
    shape.linkClass = unit->GetLinkClass();
    shape.capabilities = unit->GetCapabilities();
  }
  if (doc != nullptr) {
    shape.cdSlots = DiscSlots(doc->GetDeck(SourceId::kCdChanger));
    shape.mdSlots = DiscSlots(doc->GetMdA());
    CDvdDeck* dvd = doc->GetDvdChanger();
    shape.dvdSlots = DiscSlots(dvd);
    // The kind is that of the disc in the changer now, so the steps can go stale when the disc
    // changes; the kDiscKind hint builds them again.
    if (dvd != nullptr) shape.dvdDiscKind = doc->GetDvdDiscKind(dvd->GetCurrentDisc());
  }
  const EasySteps steps = BuildEasySteps(shape);
  m_main = steps.main;
  m_tuner = steps.tuner;
  m_nSourceType = steps.sourceType;
  m_nDestType = steps.destType;
  // A system that reports no MD deck but the hard-disk unit records into
  // the unit, as the recording window does.
  if (m_nDestType == slot::kMd && doc != nullptr && doc->GetMdA() == nullptr && doc->GetHdUnit() != nullptr)
    m_nDestType = slot::kHd;
}

// The index counts in the list of the current source type, so changing that type can change the
// step without moving the index. In a list of four steps 0 to 3 are valid; -1 or 4 gives -1, which
// shows no panel.
int CEasyWizard::CurrentStep() const {
  const auto& list = StepsInUse();
  return m_nIndex >= 0 && m_nIndex < static_cast<int>(list.size()) ? list[static_cast<size_t>(m_nIndex)] : -1;
}

void CEasyWizard::Start() {
  m_nIndex = 0;
  ShowStep();
}

// Posted, not sent: the view handles the command after the running call is done, and several
// commands arrive in the order they were posted.
void CEasyWizard::Post(plat::UINT command) const {
  if (m_pView != nullptr && m_pView->GetSafeHwnd()) plat::PostMessage(m_pView, plat::WM_COMMAND, command, 0);
}

// Lets the panel choose its cursor again after a lock or busy flag has changed, without waiting
// for the mouse to move.
void CEasyWizard::PostCursor() const {
  if (m_pPanel && m_pPanel->GetSafeHwnd()) plat::PostMessage(m_pPanel.get(), plat::WM_SETCURSOR, 0, 0);
}

void CEasyWizard::SetViewTimer(plat::UINT_PTR id, plat::UINT ms) const {
  if (m_pView != nullptr && m_pView->GetSafeHwnd()) plat::SetTimer(m_pView, id, ms);
}

void CEasyWizard::KillViewTimer(plat::UINT_PTR id) const {
  if (m_pView != nullptr && m_pView->GetSafeHwnd()) plat::KillTimer(m_pView, id);
}

// The leading :: is needed because this member hides the free function of the same name.
void CEasyWizard::ShowDeckError(CDiscDeck* deck, int code) const { ::ShowDeckError(deck, code, plat::MB_ICONHAND); }

std::unique_ptr<CEasyStepPanel> CEasyWizard::MakePanel(int step) {
  switch (step) {
    case easystep::kSource: return std::make_unique<CEasySourcePanel>(this);
    case easystep::kSourceDisc: return std::make_unique<CEasyDiscPanel>(this, false);
    case easystep::kStation: return std::make_unique<CEasyStationPanel>(this);
    case easystep::kDestDisc: return std::make_unique<CEasyDiscPanel>(this, true);
    case easystep::kSettings: return std::make_unique<CEasyRecordPanel>(this);
    case easystep::kProgress: return std::make_unique<CEasyProgressPanel>(this);
    default: return nullptr;
  }
}

void CEasyWizard::DropPanel() {
  // The panel's window goes first: its destruction still reaches the wizard.
  std::unique_ptr<CEasyStepPanel> panel = std::move(m_pPanel);
  // m_pPanel is already null here, so a call that comes back during the destruction, such as
  // PostCursor or a second DropPanel, finds no panel and does nothing.
  if (panel && panel->GetSafeHwnd()) panel->DestroyWindow();
}

void CEasyWizard::ShowStep() {
  // The old panel is held until the new one has been opened and is destroyed last, also when the
  // index has left the list and no new panel follows.
  std::unique_ptr<CEasyStepPanel> previous = std::move(m_pPanel);
  const int step = CurrentStep();
  if (step >= 0) {
    // Coming back from the settings step, a tuner recording may already be prepared; it is stopped
    // before another station can be chosen.
    if (step == easystep::kStation) Abort();
    m_pPanel = MakePanel(step);
    // A panel that fails to open is discarded, but the index stays on its step.
    if (m_pPanel && !m_pPanel->Open()) m_pPanel.reset();
    if (step == easystep::kStation || step == easystep::kProgress) Post(kCmdBlockView);
    // For the tuner the job is prepared as soon as the settings appear. The later kRecord move
    // then only sets the waiting deck going, in StartPreparedRecording.
    if (step == easystep::kSettings && m_nSourceType == slot::kTuner) StartTunerRecording();
  }
  if (previous && previous->GetSafeHwnd()) previous->DestroyWindow();
}

void CEasyWizard::Go(int move) {
  m_nLastMove = move;
  switch (move) {
    case kNext:
      ++m_nIndex;
      // Posted before ShowStep, which may post a block for the new step; the block then arrives
      // last and holds.
      Post(kCmdUnblockView);
      ShowStep();
      break;
    case kBack:
      --m_nIndex;
      Post(kCmdUnblockView);
      ShowStep();
      break;
    case kCancel:
      Abort();
      DropPanel();
      Post(kCmdUnblockView);
      break;
    case kRecord:
      // While either timer lock holds, the move is ignored and the index stays where it is.
      if (!m_bTimeoutDone || !m_bPauseDone) return;
      if (::Facts(m_pHost, m_nSourceType).discChanger) StartDiscRecording();
      else StartPreparedRecording();
      break;
    case kStop:
      --m_nIndex;
      // Abort sets m_bAborted, so the job's closing hint does not post kCmdRecordingEnded a second
      // time beside the one below.
      Abort();
      DropPanel();
      Post(kCmdRecordingEnded);
      break;
    default:
      break;
  }
}

void CEasyWizard::StartDiscRecording() {
  // The step advances before the job is asked, so that a refusal can use Go(kBack): from index 3
  // to 4, then back to 3 with its panel shown again.
  ++m_nIndex;
  ShowStep();
  Post(kCmdBlockView);
  m_bAborted = false;
  m_bStarted = true;
  if (m_nSourceType != CurrentFunction(m_pHost)) SelectFunction(m_pHost, m_nSourceType);
  CDiscDeck* source = GetSourceDevice(m_pHost, m_nSourceType);
  CMdDeck* md = MdDeck(m_pHost);
  // The destination (the MD, or the hard-disk unit of a system without
  // one) tells the job's refusals: an MD that is not there has no text.
  CDiscDeck* dest = GetSourceDevice(m_pHost, m_nDestType);
  if (source != nullptr) m_nSourceDisc = source->GetCurrentDisc();
  if (dest != nullptr) m_nDestDisc = dest->GetCurrentDisc();
  CQuendayDoc* document = Doc(m_pHost);
  CAppRecJob* job = document != nullptr ? document->GetRecJob() : nullptr;
  // Without a job the result is kInitFailed, which takes the refusal path. That code must stay
  // non-zero, since job is used unchecked below.
  const int registered = job != nullptr ? job->Register(source, true, m_nSourceDisc, m_nDestDisc) : deckres::kInitFailed;
  if (registered != 0) {
    Go(kBack);
    ShowDeckError(dest, registered);
    return;
  }
  const int state = job->GetState();
  if (state < recstate::kRegistered || state > recstate::kStopping) return;
  if (md != nullptr) md->UpdatePlayTime(0);
  // The lock is taken before RecordInto, so a hint that releases it during that call is not
  // overwritten afterwards.
  m_bTimeoutDone = false;
  SetViewTimer(kTimerTimeout, kStartLockMs);
  PostCursor();
  const int started = job->RecordInto(m_nSourceType, true, m_nDestDisc);
  if (started != 0) {
    Go(kBack);
    ShowDeckError(dest, started);
    // Nothing was started, so the lock is released at once instead of holding for up to 50000 ms.
    m_bTimeoutDone = true;
    KillViewTimer(kTimerTimeout);
    PostCursor();
  }
}

void CEasyWizard::StartTunerRecording() {
  m_bAborted = false;
  m_bStarted = true;
  Post(kCmdBlockView);
  if (m_nSourceType != CurrentFunction(m_pHost)) SelectFunction(m_pHost, m_nSourceType);
  CMdDeck* md = MdDeck(m_pHost);
  CTuner* tuner = Tuner(m_pHost);
  if (md != nullptr) m_nDestDisc = md->GetCurrentDisc();
  // The title stays empty when there is no tuner or no station database; the recording is still
  // requested.
  std::string title;
  if (tuner != nullptr) {
    m_nPreset = tuner->GetPresetNo();
    CQuendayDoc* doc = Doc(m_pHost);
    if (doc != nullptr && doc->GetStationDatabase() != nullptr)
      title = doc->GetStationDatabase()->GetPresetName(m_nPreset, tuner->GetBand());
  }
  CRecJob* job = Job(m_pHost);
  const int rc = job != nullptr ? job->RecordWithTitle(m_nDestDisc, title) : deckres::kInitFailed;
  if (rc != 0) {
    ShowDeckError(md, rc);
    return;
  }
  if (CQuendayDoc* doc = Doc(m_pHost)) {
    doc->Broadcast(CUpdateHint(hint::kCategoryAll, HintCode::kRecordingMode, 0));
    doc->Broadcast(CUpdateHint(hint::kCategoryAll, hintdata::UnitState{.state = PlayState::kRecordStandby}));
  }
}

void CEasyWizard::StartPreparedRecording() {
  CRecJob* job = Job(m_pHost);
  // Only an armed deck may be started. In any other state the move has no effect and the settings
  // step stays.
  if (job == nullptr || job->GetState() != recstate::kDeckArmed) return;
  if (CDiscDeck* dest = GetSourceDevice(m_pHost, m_nDestType)) dest->Play();
  ++m_nIndex;
  ShowStep();
}

void CEasyWizard::Abort() {
  // Set before anything is stopped, so an end hint that arrives during the stop already counts as
  // aborted.
  m_bAborted = true;
  CTuner* tuner = Tuner(m_pHost);
  if (tuner != nullptr && tuner->GetSavedBand() != 0) tuner->ClearSavedStation();
  // The document's job, into the MD or the hard-disk unit.
  CQuendayDoc* doc = Doc(m_pHost);
  CAppRecJob* job = doc != nullptr ? doc->GetRecJob() : nullptr;
  // A disc recording whose job is idle leaves the destination deck untouched; with the tuner as
  // source the deck is stopped whatever the job's state.
  if (m_nSourceType == slot::kTuner || (job != nullptr && job->GetState() != recstate::kIdle)) {
    if (CDiscDeck* dest = GetSourceDevice(m_pHost, m_nDestType)) dest->Stop();
  }
  if (job != nullptr) job->Stop();
}

void CEasyWizard::AbortTuner() {
  if (m_nSourceType == slot::kTuner) Abort();
}

void CEasyWizard::StartTuner() {
  if (m_nSourceType == slot::kTuner) StartTunerRecording();
}

void CEasyWizard::ActivatePanel() {
  if (m_pPanel && m_pPanel->GetSafeHwnd()) plat::SetActiveWindow(m_pPanel.get());
}

void CEasyWizard::RedrawDiscPanel() {
  const int step = CurrentStep();
  if (step != easystep::kSourceDisc && step != easystep::kDestDisc) return;
  if (auto* panel = dynamic_cast<CEasyDiscPanel*>(m_pPanel.get())) panel->RedrawRows();
}

void CEasyWizard::GetSource(FunctionSlot* type, int* disc, int* preset) const {
  *type = m_nSourceType;
  *disc = m_nSourceDisc;
  // For other sources *preset is left unwritten, so the caller must give it a value first.
  if (m_nSourceType == slot::kTuner && preset != nullptr) *preset = m_nPreset;
}

void CEasyWizard::GetDestination(FunctionSlot* type, int* disc) const {
  *type = m_nDestType;
  *disc = m_nDestDisc;
}

// Without a disc source or its deck, the last known disc number is kept.
void CEasyWizard::ReadSourceDisc() {
  if (!IsDiscSource(m_nSourceType)) return;
  if (CDiscDeck* deck = GetSourceDevice(m_pHost, m_nSourceType)) m_nSourceDisc = deck->GetCurrentDisc();
}

void CEasyWizard::ReadDestDisc() {
  if (!IsDiscSource(m_nDestType)) return;
  if (CDiscDeck* deck = GetSourceDevice(m_pHost, m_nDestType)) m_nDestDisc = deck->GetCurrentDisc();
}

void CEasyWizard::ReadPreset() {
  if (CTuner* tuner = Tuner(m_pHost)) m_nPreset = tuner->GetPresetNo();
}

void CEasyWizard::OnUpdate(const CUpdateHint& hint) {
  switch (hint.m_nCode) {
    case HintCode::kCurrentDisc:
      // Held from the disc change until kItemSelected or kDiscContents arrives; only then are the
      // disc numbers read again.
      m_bDeviceBusy = true;
      PostCursor();
      break;
    case HintCode::kItemSelected:
    case HintCode::kDiscContents:
      m_bDeviceBusy = false;
      ReadDestDisc();
      ReadSourceDisc();
      RedrawDiscPanel();
      PostCursor();
      break;
    case HintCode::kRecordingMode:
      if (m_pPanel && m_pPanel->GetSafeHwnd()) plat::InvalidateRect(m_pPanel.get(), nullptr, false);
      break;
    case HintCode::kTracksReloaded:
      // Only a hint with read set releases the start lock; otherwise the timer keeps running.
      if (hint.As<hintdata::TracksReloaded>()->read) {
        m_bTimeoutDone = true;
        KillViewTimer(kTimerTimeout);
      }
      PostCursor();
      break;
    case HintCode::kTunerStation:
      if (m_nSourceType == slot::kTuner && CurrentStep() == easystep::kStation) {
        auto* panel = dynamic_cast<CEasyStationPanel*>(m_pPanel.get());
        if (panel != nullptr && panel->PresetList() != nullptr && Tuner(m_pHost) != nullptr)
          panel->PresetList()->ShowBand(Tuner(m_pHost)->GetBand());
      }
      break;
    case HintCode::kTracksRebuilt:
      if (hint.As<hintdata::TracksRebuilt>()->ended) {
        KillViewTimer(kTimerTimeout);
        m_bTimeoutDone = true;
        if (CurrentStep() == easystep::kProgress) DropPanel();
        if (!m_bAborted) Post(kCmdRecordingEnded);
        m_bStarted = false;
      } else {
        // Setting the same timer id again replaces the running time, so what was left of the 50000
        // ms start lock becomes a fresh 30000 ms.
        SetViewTimer(kTimerTimeout, kSettleLockMs);
        m_bTimeoutDone = false;
        PostCursor();
      }
      break;
    case HintCode::kBusy:
      m_bUnitBusy = hint.As<hintdata::LongOperation>()->phase != 0;
      PostCursor();
      break;
    case HintCode::kDiscKind:
      if (CQuendayDoc* doc = Doc(m_pHost);
          m_pPanel && m_nSourceType == slot::kDvdChanger && doc != nullptr && doc->GetDvdChanger() != nullptr) {
        const int kind = doc->GetDvdDiscKind(doc->GetDvdChanger()->GetCurrentDisc());
        if (kind == 2 || kind == 3) {
          CStackMarker marker;
          marker.ShowErrorMessage(plat::LoadString(kStrNonCdLoaded), plat::MB_OK);
          Abort();
          DropPanel();
        }
      }
      // The steps are rebuilt only with no panel open, including one just dropped above, so the
      // list does not change under the step being shown.
      if (!m_pPanel) BuildSteps();
      break;
    case HintCode::kBusyFor:
      m_bPauseDone = false;
      // A negative time becomes 0 first; cast directly to unsigned, -1 would become a pause of
      // about 49 days.
      SetViewTimer(kTimerPause, static_cast<plat::UINT>(std::max(hint.As<hintdata::BusyFor>()->milliseconds, 0)));
      PostCursor();
      break;
    default:
      break;
  }
}
