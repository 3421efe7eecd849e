/*
 * Runs a row of track-editing buttons for MD decks, hard-disk albums and database views. A press
 * goes from OnLButtonDown to RunCommand, which sends MD group work to RunGroupOperation and the
 * other edits to the shared edit dialogs. Which buttons appear depends on the panel kind, and
 * whether one may be used depends on the deck's selection, groups and play state. Hints sent
 * around an edit tell other receivers that it starts, opens a dialog and ends; since these calls
 * may end the panel, a copy of its life token is held across them.
 */
#include "sourcewin/md_edit_panel.h"

#include <vector>

#include "app/api/md_edit.h"
#include "app/error_message.h"
#include "app/part_registry.h"
#include "app/api/app_host.h"
#include "app/quenday_doc.h"
#include "platform/core/trace.h"
#include "platform/ui/msgbox.h"
#include "units/disc_deck.h"
#include "units/md_deck.h"
#include "units/source_type.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

constexpr int kMdEditBack = 2244;

constexpr FuncButtonRow kMdEditRows[] = {
    {0, 50, 370, 295, 20, 20, 61259, funckey::kNone, kMdEditBack},
    {1, 75, 370, 277, 17, 19, 61260, funckey::kNone, kMdEditBack},
    {2, 100, 370, 316, 20, 19, 61261, funckey::kNone, kMdEditBack},
    {3, 125, 370, 337, 21, 18, 61262, funckey::kNone, kMdEditBack},
    {4, 150, 370, 359, 21, 18, 61263, funckey::kNone, kMdEditBack},
    {5, 175, 370, 381, 16, 18, 61264, funckey::kNone, kMdEditBack},
    {6, 225, 370, 2650, 22, 17, 63420, funckey::kNone, kMdEditBack},
    {7, 200, 370, 2673, 21, 17, 63419, funckey::kNone, kMdEditBack},
};
// The button number serves as the index into the rows, so a row must not be moved without
// renumbering its button.
static_assert(NumbersArePositions(kMdEditRows));

using funcstate::D;
constexpr FuncStateRow kMdEditIdle[] = {
    {D, 0, 0, D, D, D}, {0, 0, 0, D, D, D}, {D, 0, 0, D, D, D}, {0, 0, 0, D, D, D},
    {0, 0, 0, D, D, D}, {0, 0, 0, D, D, D}, {0, 0, 0, D, D, D}, {0, 0, 0, D, D, D},
};
// The MD form is the same table.
constexpr FuncStateRow kMdEditRecording[] = {
    {0, D, D, D, D, D}, {0, D, D, D, D, D}, {0, D, D, D, D, D}, {D, D, D, D, D, D},
    {D, D, D, D, D, D}, {D, D, D, D, D, D}, {0, D, D, D, D, D}, {0, D, D, D, D, D},
};
constexpr FunctionSlot kMdEditRecTypes[] = {slot::kCd, slot::kPcCd, slot::kAudioFile, slot::kDvdChanger};
constexpr FunctionSlot kMdEditMdTypes[] = {slot::kMd};
const FuncStateTables kMdEditTables{kMdEditIdle, kMdEditRecording, kMdEditRecording,
                                    {0, 0, 0, D, D, D}, CMdEditPanel::kFadeIn, kMdEditRecTypes, kMdEditMdTypes};

// Shown by panel kind: Divide and Combine on MD and the hard-disk unit's
// albums, the others on MD only.
bool ShownFor(int button, int kind) {
  if (kind == panelkind::kMd) return true;
  return kind == panelkind::kHdAlbum && (button == CMdEditPanel::kDivide || button == CMdEditPanel::kCombine);
}

// Playing as far as the level edits go: play, the MD deck's two playing
// states and its busy ones.
bool IsPlayingForEdit(PlayState state) {
  return state == PlayState::kPlay || state == PlayState::kPlayUnlitA || state == PlayState::kPlayUnlitB || IsBusy(state);
}

int SelectedTracks(CDiscDeck* deck, int disc, std::vector<int>* out = nullptr) {
  std::vector<int> tracks;
  deck->GetSelectedTracks(&tracks, disc);
  if (out != nullptr) *out = tracks;
  return static_cast<int>(tracks.size());
}

// The list of groups is dropped; callers only test whether the returned number is above 0.
int SelectedGroupTracks(CMdDeck* md, int disc) {
  std::vector<int> groups;
  return md->GetSelectedGroupTracks(&groups, disc);
}

}  // namespace

CMdEditPanel::CMdEditPanel(CAppHost* host, FunctionSlot sourceType, Window* view, std::uint32_t flags, Dc* backBuffer)
    : CFuncPanel(host, sourceType, view, flags, backBuffer, kMdEditRows, kToolIdBase) {
  SetCommonHints(kEditRefreshHints, kEditRepaintHints);
}

CMdEditPanel::~CMdEditPanel() = default;

void CMdEditPanel::Layout(std::span<const RECT> rects, bool redraw) {
  // Rectangles 8 and 13 are read below, so a shorter span leaves the buttons where they are.
  if (rects.size() < 14) return;
  int offset = 0;
  for (int i = ButtonCount() - 1; i >= 0; --i) {
    const bool shown = IsButtonShown(i);
    // Each shown button takes its width plus a gap of 5, counted from the right edge. With two
    // shown buttons 20 wide, x is right - 45, then right - 70. Hidden ones are moved as well but
    // take no space.
    if (shown) offset += Row(i).width + 5;
    const int moved = MoveButton(i, rects[13].right - offset - 20, rects[8].bottom + 32);
    if (shown && moved == 0 && redraw) RedrawButton(i);
  }
}

bool CMdEditPanel::IsButtonShown(int button) {
  if (m_nSourceType == slot::kTuner && GetDisplayMode() != dispmode::kInfo) return false;
  return ShownFor(button, GetPanelKind());
}

void CMdEditPanel::TrackDragOver(int x, int y) {
  // Stays -1, no button's number, when no case below fits. The order counts: MD and info mode are
  // settled before the file-collection and hard-disk cases are looked at.
  int button = -1;
  if (m_nSourceType == slot::kMd || GetDisplayMode() == dispmode::kInfo) button = kLevelShift;
  else if (::Facts(Host(), m_nSourceType).fileCollection) button = kGroupCreate;
  else if (m_nSourceType == slot::kHd) button = GetPanelKind() == panelkind::kHdAlbum ? kLevelShift : kGroupCreate;
  PressWhileDraggedOver(button, x, y);
}

bool CMdEditPanel::IsButtonEnabled(int button) {
  CDiscDeck* deck = m_pDevice;
  // The selection rules below apply to recording units only; with no device or another kind of
  // source the button stays on.
  if (deck == nullptr || !::Facts(Host(), m_nSourceType).recordingUnit) return true;
  if (!IsCurrentItem()) return false;
  const int disc = m_nCurrentItem;
  // Stays null for sources other than MD, and the group rules below then do not apply.
  auto* md = m_nSourceType == slot::kMd ? dynamic_cast<CMdDeck*>(deck) : nullptr;
  std::vector<int> selected;
  const int count = SelectedTracks(deck, disc, &selected);
  bool ok = true;
  switch (button) {
    case kDivide:
    case kAbErase: ok = count <= 1; break;
    case kCombine:
      // Needs two tracks on the disc, but not two selected: none, one or two selected pass, three
      // do not. In group mode a selected group also rules it out.
      ok = deck->GetTrackCount(disc) >= 2 && count <= 2 &&
           !(md != nullptr && md->IsGroupMode() && SelectedGroupTracks(md, disc) > 0);
      break;
    case kGroupCreate:
      if (md == nullptr) return true;
      if (!md->IsGroupMode() || SelectedGroupTracks(md, disc) > 0) return false;
      // Group number 0 means the track is in no group. One selected track that already has a group
      // turns the button off; an empty selection passes.
      for (int t : selected)
        if (md->FindGroupOfTrack(disc, t) != 0) return false;
      return true;
    case kGroupRelease:
      if (md != nullptr && !md->IsGroupMode()) return false;
      // Release works on groups, so selected single tracks turn it off. Like group creation, it
      // returns here and skips the readiness test at the end.
      return count == 0;
    case kFadeIn:
    case kFadeOut:
    // Takes exactly one selected track, or none while the deck is playing. Two selected tracks
    // turn it off even during play.
    case kLevelShift: ok = count == 1 || (count == 0 && IsPlayingForEdit(deck->CurrentPlayState())); break;
    default: return true;
  }
  if (!ok) return false;
  if (md != nullptr) return md->IsReady();
  // Decks other than MD need disc state 2 and a selection kind other than 1 and 2; an MD deck
  // answers with IsReady alone.
  return deck->GetDiscState(disc) == 2 && m_nSelectionKind != 1 && m_nSelectionKind != 2;
}

void CMdEditPanel::UpdateButtons() {
  const bool database = GetDisplayMode() == dispmode::kInfo;
  // Info mode needs no device: the tables are then read with a fixed play state instead of the
  // deck's.
  if (m_pDevice == nullptr && !database) return;
  const int recState = GetRecordingStateOfJob();
  const PlayState playState = database ? kPlayStateOtherDisc : PanelPlayState();
  RefreshButtons([&](int n) { return StateTableCode(kMdEditTables, m_nSourceType, n, recState, playState); });
}

void CMdEditPanel::RunCommand(int button) {
  if (button < 0 || button >= ButtonCount()) return;
  const std::shared_ptr<bool> alive = LifeToken();
  SendHint(kHintEditStart, 0);
  const int code = EditFunctionCode(Host(), GetDisplayMode(), m_nSourceType);
  if (!*alive || code == 0) return;
  SendHint(kHintDialog, 0);
  if (!*alive) return;
  // MD group work leaves before the disc state test and the edit dialogs, as RunGroupOperation
  // does it on the deck itself.
  if (m_nSourceType == slot::kMd && (button == kGroupCreate || button == kGroupRelease)) {
    RunGroupOperation(button);
    return;
  }
  if (button > kLevelShift) return;
  if (GetDisplayMode() != dispmode::kInfo && m_nSourceType != slot::kAudioFile &&
      (m_pDevice == nullptr || m_pDevice->GetDiscState(m_nCurrentItem) != 2))
    return;
  CMdEditDialogsApi* dialogs = EditDialogs();
  if (dialogs == nullptr) {
    plat::Trace("MD edit panel: no edit dialogs for button %d", button);
    return;
  }
  // The button number is passed on unchanged as the kind of edit, so renumbering the buttons would
  // start a different edit.
  const int result = dialogs->RunEdit(button, code, m_nCurrentItem, 0);
  if (!*alive || result != IDOK) return;
  // For fades and level shift, OK in the dialog is followed by a progress run.
  if (button == kFadeIn || button == kFadeOut || button == kLevelShift) {
    dialogs->RunEditProgress(code);
  } else if (m_nSourceType == slot::kMd && IsSourceSide()) {
    UpdateButtons();
  }
}

void CMdEditPanel::RunGroupOperation(int button) {
  auto* md = dynamic_cast<CMdDeck*>(m_pDevice);
  if (md == nullptr) return;
  const std::shared_ptr<bool> alive = LifeToken();
  const int disc = m_nCurrentItem;
  // Counted before the change, because the result code alone does not show whether a group was
  // added or removed.
  const int before = md->GetGroupCount(disc);
  int rc = 0;
  if (button == kGroupCreate) {
    std::vector<int> selected;
    SelectedTracks(md, disc, &selected);
    rc = md->Groups().CreateGroup();
    if (rc == 0) {
      // Clears only the selected bit and keeps the track's other flags. The tracks come from the
      // list read before the group was made.
      for (int t : selected) md->SetTrackFlags(t, md->GetTrackFlags(t, disc) & ~trackflag::kSelected, disc);
    }
  } else {
    // Read once before the question, so the release that follows is the one the user was asked
    // about.
    const int groupTracks = SelectedGroupTracks(md, disc);
    CMdEditDialogsApi* dialogs = EditDialogs();
    if (dialogs == nullptr) {
      plat::Trace("MD edit panel: no question for the group release");
      return;
    }
    if (dialogs->RunChoice(groupTracks > 0 ? kChoiceReleaseSelected : kChoiceReleaseAll) != IDOK) return;
    if (!*alive) return;
    rc = groupTracks > 0 ? md->Groups().ReleaseSelectedGroups() : md->Groups().ReleaseGroup(0, disc);
  }
  if (!*alive) return;
  if (rc != 0) {
    CStackMarker().ShowErrorMessage(plat::Utf8{md->GetErrorTextUtf8(rc)}, MB_OK);
    return;
  }
  const int after = md->GetGroupCount(disc);
  // Told to the document only when the count moved the expected way: creating with 3 groups before
  // and 4 after is sent, 3 and 3 is not.
  if ((button == kGroupCreate && after > before) || (button == kGroupRelease && after < before)) {
    if (CQuendayDoc* doc = PaneDocument())
      doc->Broadcast(CUpdateHint(hint::kCategoryAll, hintdata::StructureChanged{.kind = 0, .scope = slot::kMd}));
  }
}

void CMdEditPanel::OnLButtonDown(unsigned, POINT pt) {
  const std::shared_ptr<bool> alive = LifeToken();
  const int button = PressAndHold(pt);
  if (button < 0) return;
  RunCommand(button);
  if (!*alive) return;
  // Goes out also when RunCommand stopped early, so receivers that got the dialog hint hear of its
  // end.
  SendHint(kHintDialogClosed, 0);
  if (*alive) RepaintFocus(-1);
}

