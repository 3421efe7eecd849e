/*
 * Drives the recording buttons of a pane: REC, registration, synchro or manual mode, dubbing
 * speed, level and setup. UpdateButtons takes a code for each button from the state tables by
 * recording and play state, and ResolveButtonState then keeps it, greys the button or lights it by
 * the rules of the source and the recorder. A press acts in two steps, first on the job, deck or
 * window, then on the panel, with the life token tested in between. m_nSynchro is the shared
 * state: it selects the visible buttons and several rules, and a refresh can clear it.
 */
#include "sourcewin/rec_panel.h"

#include "app/api/hd_unit.h"
#include "app/api/recording.h"
#include "app/part_registry.h"
#include "app/api/app_host.h"
#include "app/quenday_doc.h"
#include "platform/core/trace.h"
#include "units/disc_deck.h"
#include "units/dvd_deck.h"
#include "units/md_deck.h"
#include "units/source_type.h"
#include "units/system_unit.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

constexpr int kRecPanelBack = 2241;
constexpr int kLowBack = 2238;

constexpr FuncButtonRow kRecPanelRows[] = {
    {0, 5, 15, 700, 37, 29, 61267, 'R', kRecPanelBack},
    {1, 5, 60, 586, 37, 29, 61269, 'A', kRecPanelBack},
    {2, 5, 90, 624, 37, 29, 61270, 'U', kRecPanelBack},
    {3, 5, 50, 662, 37, 29, 2228, funckey::kNone, kRecPanelBack},
    {4, 0, 215, 1173, 51, 18, 2226, 'K', kRecPanelBack},
    {5, 0, 240, 1225, 51, 18, 2227, 'K', kRecPanelBack},
    {6, 5, 280, 851, 37, 19, 63155, funckey::kNone, kRecPanelBack},
    {7, 5, 280, 889, 37, 19, 63156, funckey::kNone, kRecPanelBack},
    {8, 5, 310, 927, 37, 19, 2236, funckey::kNone, kLowBack},
    {9, 5, 340, 737, 37, 19, 2237, funckey::kNone, kLowBack},
};
// Button numbers index the rows and the visibility tables, so the two must agree.
static_assert(NumbersArePositions(kRecPanelRows));

using funcstate::D;
constexpr FuncStateRow kRecPanelIdle[] = {
    {0, D, D, 1, 0, D}, {0, D, D, D, 0, D}, {0, D, D, D, 0, D}, {D, D, D, 0, 0, D}, {0, D, D, D, D, 0},
    {0, D, D, D, D, 0}, {0, D, D, D, 0, 0}, {0, D, D, D, 0, 0}, {D, D, D, 0, 0, D}, {0, D, 0, D, D, D},
};
// The MD form (MD and the hard-disk unit) is the same table.
constexpr FuncStateRow kRecPanelRecording[] = {
    {0, 0, 0, D, D, D}, {0, 0, D, D, 0, 0}, {0, 0, D, D, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, D, D, D, D, D},
    {0, D, D, D, D, D}, {0, 0, D, D, D, D}, {0, 0, D, D, D, D}, {D, 0, 0, 0, 0, 0}, {0, D, D, D, D, D},
};
constexpr FunctionSlot kRecPanelRecTypes[] = {slot::kCd, slot::kPcCd, slot::kAudioFile, slot::kDvdChanger};
constexpr FunctionSlot kRecPanelMdTypes[] = {slot::kMd, slot::kHd};
// The idle table comes first; the recording table is passed twice, for the recorders and for the
// MD types.
const FuncStateTables kRecPanelTables{kRecPanelIdle, kRecPanelRecording, kRecPanelRecording,
                                      {D, D, D, 0, 0, D}, CRecFuncPanel::kFader, kRecPanelRecTypes, kRecPanelMdTypes};

// Visibility on the target side by synchro mode (manual, synchro).
constexpr bool kShownManual[] = {true, false, false, true, true, true, false, false, true, true};
constexpr bool kShownSynchro[] = {true, true, true, false, true, true, true, true, true, false};

// Media kinds 2 and 3 of the DVD changer cannot be dubbed synchronously.
bool DvdNotDubbable(const CAppObjects* host, int item) {
  CQuendayDoc* doc = PaneDocument(host);
  auto* dvd = doc != nullptr ? dynamic_cast<CDvdDeck*>(doc->GetDeck(SourceId::kDvdChanger)) : nullptr;
  // Without a DVD changer deck nothing is ruled out.
  if (dvd == nullptr) return false;
  const int kind = dvd->GetDiscKind(item);
  return kind == 2 || kind == 3;
}

bool DubCapable(const CAppObjects* host, FunctionSlot sourceType) {
  // A source type without a device counts as not capable.
  CDiscDeck* deck = GetSourceDevice(host, sourceType);
  return deck != nullptr && deck->HasDubCapability() != 0;
}

// The hints that refresh the buttons, and those that also repaint them.
constexpr HintCode kRecPanelRefreshHints[] = {HintCode::kUnitState, HintCode::kCurrentDisc, HintCode::kRecordingMode, HintCode::kTracksReloaded, HintCode::kTracksRefreshed, HintCode::kTracksRebuilt, HintCode::kSelectionCleared};
constexpr HintCode kRecPanelRepaintHints[] = {HintCode::kPlayModes, HintCode::kFunctionChanged, HintCode::kDiscKind};

}  // namespace

CRecFuncPanel::CRecFuncPanel(CAppHost* host, FunctionSlot sourceType, Window* view, std::uint32_t flags, Dc* backBuffer)
    : CFuncPanel(host, sourceType, view, flags, backBuffer, kRecPanelRows, kToolIdBase) {
  SetCommonHints(kRecPanelRefreshHints, kRecPanelRepaintHints);
}

void CRecFuncPanel::Layout(std::span<const RECT> rects, bool redraw) {
  // Rectangle 13 is the panel's area, so shorter lists cannot be laid out.
  if (rects.size() < 14) return;
  const RECT& area = rects[13];
  for (int i = 0; i < ButtonCount(); ++i) {
    // Buttons up to kFader keep the y of their row; later ones hang from the bottom edge. Their
    // rows are measured for a bottom of 370, so with a bottom of 400 a row y of 310 becomes 340.
    const int y = i <= kFader ? Row(i).y : area.bottom - 370 + Row(i).y;
    if (MoveButton(i, area.left + 5 + Row(i).x, y) == 0 && redraw) RedrawButton(i);
  }
}

// While no dubbing source is set, the function the stereo stands on counts as the source.
FunctionSlot CRecFuncPanel::DubbingSource() const {
  const FunctionSlot dub = GetDubbingSourceType();
  return dub != kNoSourceType ? dub : StereoFunction();
}

bool CRecFuncPanel::JobHighSpeed() const {
  CQuendayDoc* doc = PanelDocument();
  return doc != nullptr && doc->GetRecJob() != nullptr && doc->GetRecJob()->IsHighSpeed();
}

// True for a hard-disk panel whose job is under way and has tracks registered for the current
// album. It lets REC and Undo stay usable while the unit stands on another album.
bool CRecFuncPanel::HoldsRegistration() const {
  if (m_nSourceType != slot::kHd || m_nCurrentItem <= 0) return false;
  CQuendayDoc* doc = PanelDocument();
  const CAppRecJob* job = doc != nullptr ? doc->GetRecJob() : nullptr;
  return job != nullptr && job->GetState() > 0 && job->GetRegisteredCount(m_nCurrentItem) > 0;
}

// A speed choice needs a capable device at both ends. Bits 0x1 and 0x40 offer the CD and the DVD
// changer as source, 0x2 and 0x20 the MD and the hard-disk unit as target. With 0x03 both CD and
// MD must be able to dub; with 0x01 there is no target and the answer is false.
bool CRecFuncPanel::SpeedPossible() const {
  CSystemUnit* unit = PaneMainUnit(Host());
  if (unit == nullptr) return false;
  const std::uint32_t caps = unit->GetCapabilities();
  if ((caps & 0x41) == 0) return false;
  const bool source = ((caps & 0x1) != 0 && DubCapable(Host(), slot::kCd)) || ((caps & 0x40) != 0 && DubCapable(Host(), slot::kDvdChanger));
  const bool target = ((caps & 0x2) != 0 && DubCapable(Host(), slot::kMd)) || ((caps & 0x20) != 0 && DubCapable(Host(), slot::kHd));
  return source && target;
}

bool CRecFuncPanel::IsButtonShown(int button) {
  if (button < 0 || button >= ButtonCount()) return false;
  const std::size_t b = static_cast<std::size_t>(button);
  const bool target = !IsSourceSide();
  // The source side starts with all buttons shown; the target side starts from the table of the
  // mode.
  bool shown = !target || (m_nSynchro != 0 ? kShownSynchro[b] : kShownManual[b]);
  if (m_nSourceType == slot::kTuner && GetDisplayMode() != dispmode::kInfo) return false;
  // The rules below ask about the job and the unit, so without a device the table decides alone.
  if (m_pDevice == nullptr) return shown;
  if (target) {
    if (button == kFader && m_nSourceType == slot::kHd) shown = false;
    // The next two lines leave at most one speed button, the one that matches the job. Without a
    // job that is the normal one.
    if (button == kHighSpeed && !JobHighSpeed()) shown = false;
    if (button == kNormalSpeed && JobHighSpeed()) shown = false;
  }
  if ((button == kHighSpeed || button == kNormalSpeed) && !SpeedPossible()) shown = false;
  return shown;
}

// Takes the code of the state table and returns it, D to grey the button, or kLit. It is more than
// a query: the synchro case can clear m_nSynchro.
int CRecFuncPanel::ResolveButtonState(int button, int code, PlayState playState) {
  if (m_pDevice == nullptr) return code;
  const FunctionSlot source = DubbingSource();
  const FunctionSlot dub = GetDubbingSourceType();
  const int rec = GetRecordingStateOfJob();
  // REC and Undo registration work on the album the registration waits
  // for, also while the unit stands on another.
  const bool current = IsCurrentItem() || HoldsRegistration();
  switch (button) {
    case kRec: {
      CSystemUnit* unit = PaneMainUnit(Host());
      // REC is greyed for a one-slot deck with its tray open, and while the stereo plays the
      // recorder's own function, which would record itself.
      if ((m_pDevice->GetDiscSlotCount() == 1 && playState == PlayState::kTrayOpen) || StereoFunction() == m_nSourceType) return D;
      // Without a main unit this test is passed over and the later ones decide.
      if (::Facts(Host(), dub).pcInput && unit != nullptr && unit->GetFunctionCode(dub) == 255)
        return D;
      // In synchro REC records what is registered: greyed until a track is
      // (and while the deck records on its own).
      if (m_nSynchro != 0 && IsListedSource(dub) && rec < kJobRegistered) return D;
      if (m_nCurrentItem <= 0 || !current) return D;
      return code;
    }
    case kAdd:
    case kUndo: {
      // Registration takes disc sources and the tuner; anything else greys both buttons.
      if (!IsDiscSource(source) && source != slot::kTuner) return D;
      if (button == kAdd && rec == 6) return D;
      if (source == slot::kDvdChanger && DvdNotDubbable(Host(), m_nCurrentItem)) return D;
      if (m_nSourceType == slot::kHd) return current ? code : D;
      if (m_nSourceType == slot::kMd) {
        auto* md = dynamic_cast<CMdDeck*>(m_pDevice);
        // The MD must report exactly 1 for writable; any other answer, or a deck of another class,
        // greys the button.
        return md != nullptr && md->IsDiscWritable(m_nCurrentItem) == 1 && current ? code : D;
      }
      return D;
    }
    case kSynchro:
      if ((source == slot::kDvdChanger && DvdNotDubbable(Host(), m_nCurrentItem)) || source == slot::kTuner ||
          !IsListedSource(source)) {
        if (Dc* dc = GetDrawDC()) {
          Button(button).SetState(*dc, 0);
          EndDrawRect(dc, Button(button).GetRect());
        }
        // A source that cannot be dubbed in synchro drops the panel back to manual, so buttons
        // resolved later in the same pass already see manual mode.
        m_nSynchro = 0;
        return D;
      }
      return m_nSynchro != 0 ? funcstate::kLit : code;
    // The tuner records in manual mode only, so Manual is lit for it whatever the mode says.
    case kManual: return m_nSynchro == 0 || source == slot::kTuner ? funcstate::kLit : code;
    case kHighSpeed:
    case kNormalSpeed:
      // Both the dubbing source and the destination must be able to dub, as a speed concerns the
      // two together.
      return IsDiscSource(dub) && DubCapable(Host(), dub) && DubCapable(Host(), GetDubbingDestType()) ? code : D;
    case kLevel:
      // The MD deck's own level gate; the hard-disk unit's level is set for
      // a manual recording into the album its manager holds as current.
      if (m_nSourceType == slot::kMd) {
        auto* md = dynamic_cast<CMdDeck*>(m_pDevice);
        return md != nullptr && md->CanAdjustLevel(m_nSynchro) ? code : D;
      }
      if (m_nSourceType == slot::kHd) {
        auto* hd = dynamic_cast<CHdUnitApi*>(m_pDevice);
        return m_nSynchro == 0 && hd != nullptr && hd->GetCurrentAlbum(0) > 0 ? code : D;
      }
      return funcstate::kByRule;
    default: return code;
  }
}

void CRecFuncPanel::UpdateButtons() {
  if (m_pDevice == nullptr) return;
  // The mode is corrected before any code is resolved, so no button is judged by a synchro mode
  // the source does not allow.
  if (StereoFunction() == slot::kTuner) m_nSynchro = 0;
  if (GetDubbingSourceType() == slot::kDvdChanger && DvdNotDubbable(Host(), m_nCurrentItem)) m_nSynchro = 0;
  // Both states are read once, so one pass judges all buttons by the same moment.
  const int recState = GetRecordingStateOfJob();
  const PlayState playState = PanelPlayState();
  RefreshButtons([&](int n) {
    return ResolveButtonState(n, StateTableCode(kRecPanelTables, m_nSourceType, n, recState, playState), playState);
  });
}

void CRecFuncPanel::SetSynchroMode(int mode) {
  m_nSynchro = mode != 0 ? 1 : 0;
  SendHint(kHintSynchro, 1);
  UpdateButtons();
}

void CRecFuncPanel::ShowSpeedButton(bool high) {
  // The first argument is the button to show, the second its partner to hide.
  ShowOneOf(high ? kHighSpeed : kNormalSpeed, high ? kNormalSpeed : kHighSpeed);
}

// Handles only the two dialog buttons, and only for a source that is a recording unit. It
// announces the dialog with kHintDialog; the matching kHintDialogClosed is sent by OnLButtonDown.
void CRecFuncPanel::RunCommand(int button) {
  if (button != kLevel && button != kSetup) return;
  if (!::Facts(Host(), m_nSourceType).recordingUnit) return;
  SendHint(kHintDialog, 0);
  CAppHost* app = Host();
  if (app == nullptr) return;
  // The level dialog takes the recorder's function code (3 MD-A, 13 the
  // hard-disk unit), the options dialog its source type.
  const bool level = button == kLevel;
  const DialogKind kind = level ? DialogKind::kRecordingLevel : DialogKind::kRecSetup;
  const int argument = level ? EditFunctionCode(Host(), dispmode::kDevice, m_nSourceType) : SlotNumber(m_nSourceType);
  if (app->Parts().RunDialog(kind, argument, m_pView, -1) == -1)
    plat::Trace("recording panel: no dialog for button %d", button);
}

void CRecFuncPanel::OnLButtonDown(unsigned, POINT pt) {
  // The hints, the deck calls and the dialogs below can destroy the panel, so this token is tested
  // before members are used again.
  const std::shared_ptr<bool> alive = LifeToken();
  const int button = PressAndHold(pt);
  if (button < 0) return;
  CQuendayDoc* doc = PanelDocument();
  CAppRecJob* job = doc != nullptr ? doc->GetRecJob() : nullptr;
  // The first step: what the press does to the job, the deck or the window.
  switch (button) {
    case kAdd: SendHint(kHintAdd, 0); break;
    case kUndo: SendHint(kHintUndo, 0); break;
    case kFader:
      if (m_nSourceType == slot::kMd)
        if (auto* md = dynamic_cast<CMdDeck*>(m_pDevice)) md->Fader();
      break;
    case kHighSpeed:
    case kNormalSpeed:
      // Either speed button flips the job's setting, since only the one for the current speed is
      // shown.
      if (job != nullptr) job->SetHighSpeed(!job->IsHighSpeed());
      break;
    default: break;
  }
  if (!*alive) return;
  // The second step: the window follows.
  switch (button) {
    case kRec: SendHint(kHintRecord, 0); break;
    case kAdd:
    case kUndo:
      // Follows kHintAdd or kHintUndo from the first step, so the window has dealt with the tracks
      // before it hears of the registration.
      SendHint(kHintRegistered, 0);
      if (*alive) UpdateButtons();
      break;
    case kSynchro:
    case kManual:
      m_nSynchro = button == kSynchro ? 1 : 0;
      SendHint(kHintSynchro, m_nSynchro);
      // If the source cannot be dubbed in synchro, this refresh sets the mode just chosen back to
      // manual.
      if (*alive) UpdateButtons();
      break;
    case kHighSpeed:
    // The speed is read back from the job, so the button shows what the job now holds.
    case kNormalSpeed: ShowSpeedButton(JobHighSpeed()); break;
    case kLevel:
    case kSetup:
      RunCommand(button);
      if (*alive) SendHint(kHintDialogClosed, 0);
      break;
    default: break;
  }
  if (*alive) RepaintFocus(-11);
}

