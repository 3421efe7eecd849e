/*
 * Lays out and runs three buttons that undo, move or delete registered list entries. A press that
 * PressAndHold accepts goes to RunCommand, or for delete registration straight to EraseSelection,
 * which runs the erase dialog or hands the work to another receiver by hint. UpdateButtons picks
 * the button states from the tables by recording and play state. Handling a hint or running a
 * dialog may end the panel, so a copy of its life token is held across them.
 */
#include "sourcewin/list_edit_panel.h"

#include <vector>

#include "app/api/app_host.h"
#include "app/api/md_edit.h"
#include "platform/core/trace.h"
#include "platform/ui/msgbox.h"
#include "skin/skin_list.h"
#include "units/disc_deck.h"
#include "units/source_type.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

constexpr int kListEditBack = 2239;

// Undo, MOVE and Delete registration as the file-library panel has them.
constexpr FuncButtonRow kListEditRows[] = {
    {0, 25, 370, 230, 23, 20, 63148, 'Z', kListEditBack},
    {1, 50, 370, 253, 23, 20, 61258, 'M', kListEditBack},
    {2, 225, 370, 458, 21, 19, 2222, funckey::kDelete, kListEditBack},
};

// Buttons are addressed by row position, so the rows must stay in the order of kUndo, kMove and
// kDeleteRegistration.
static_assert(NumbersArePositions(kListEditRows));
using funcstate::D;
constexpr FuncStateRow kListEditIdle[] = {{0, 0, 0, D, D, D}, {0, 0, 0, D, D, D}, {0, 0, 0, D, D, D}};
constexpr FuncStateRow kListEditRecording[] = {{0, D, D, D, D, D}, {0, D, D, D, D, D}, {0, 0, D, D, D, D}};
constexpr FunctionSlot kListEditRecTypes[] = {slot::kCd, slot::kPcCd, slot::kAudioFile, slot::kDvdChanger, slot::kMusicLibrary};
constexpr FunctionSlot kListEditMdTypes[] = {slot::kMd};
const FuncStateTables kListEditTables{kListEditIdle, kListEditRecording, kListEditRecording,
                                      {0, 0, 0, 0, 0, 0}, -1, kListEditRecTypes, kListEditMdTypes};

}  // namespace

CListEditPanel::CListEditPanel(CAppHost* host, FunctionSlot sourceType, Window* view, std::uint32_t flags, Dc* backBuffer)
    : CFuncPanel(host, sourceType, view, flags, backBuffer, kListEditRows, kToolIdBase) {
  SetCommonHints(kEditRefreshHints, kEditRepaintHints);
}

void CListEditPanel::Layout(std::span<const RECT> rects, bool redraw) {
  if (rects.size() < 14) return;
  int offset = 0;
  // Runs from the last button to the first because the offset grows leftwards from the right edge.
  // Hidden buttons are moved too but take no width. With two shown buttons 20 wide, x is right -
  // 45, then right - 65.
  for (int i = ButtonCount() - 1; i >= 0; --i) {
    const bool shown = IsButtonShown(i);
    if (shown) offset += Row(i).width;
    const int moved = MoveButton(i, rects[13].right - offset - 25, rects[13].bottom - 26);
    if (shown && moved == 0 && redraw) RedrawButton(i);
  }
}

// Undo falls to the default, so it is not shown for any source.
bool CListEditPanel::IsButtonShown(int button) {
  if (m_nSourceType == slot::kTuner && GetDisplayMode() != dispmode::kInfo) return false;
  switch (button) {
    case kMove: return m_nSourceType != slot::kMusicLibrary;
    case kDeleteRegistration: return true;
    default: return false;
  }
}

void CListEditPanel::TrackDragOver(int x, int y) {
  const bool takes = GetDisplayMode() == dispmode::kInfo || m_nSourceType == slot::kHd || m_nSourceType == slot::kMusicLibrary;
  PressWhileDraggedOver(takes ? kDeleteRegistration : -1, x, y);
}

// Only Move on the hard-disk slot with a device is restricted: the current item needs a track,
// disc state 2 and at most one selected track. No selection leaves it on, two selected tracks turn
// it off.
bool CListEditPanel::IsButtonEnabled(int button) {
  if (button != kMove || m_nSourceType != slot::kHd || m_pDevice == nullptr) return true;
  std::vector<int> selected;
  m_pDevice->GetSelectedTracks(&selected, m_nCurrentItem);
  return m_pDevice->GetTrackCount(m_nCurrentItem) >= 1 && selected.size() <= 1 &&
         m_pDevice->GetDiscState(m_nCurrentItem) == 2;
}

void CListEditPanel::UpdateButtons() {
  if (m_pDevice == nullptr) return;
  const int recState = GetRecordingStateOfJob();
  const PlayState playState = PanelPlayState();
  RefreshButtons([&](int n) { return StateTableCode(kListEditTables, m_nSourceType, n, recState, playState); });
}

void CListEditPanel::RunCommand(int button) {
  if (button < 0 || button >= ButtonCount()) return;
  const std::shared_ptr<bool> alive = LifeToken();
  SendHint(kHintEditStart, 0);
  const int code = EditFunctionCode(Host(), GetDisplayMode(), m_nSourceType);
  if (!*alive || code == 0 || code == 16) return;
  SendHint(kHintDialog, 0);
  if (!*alive || button == kDeleteRegistration) return;
  // Info mode and audio files skip this test; other sources need a device whose current item is in
  // disc state 2.
  if (GetDisplayMode() != dispmode::kInfo && m_nSourceType != slot::kAudioFile &&
      (m_pDevice == nullptr || m_pDevice->GetDiscState(m_nCurrentItem) != 2))
    return;
  CMdEditDialogsApi* dialogs = EditDialogs();
  if (dialogs == nullptr) {
    plat::Trace("list edit panel: no edit dialog for button %d", button);
    return;
  }
  const int result = button == kUndo ? dialogs->RunEdit(CMdEditDialogsApi::kUndo, code, 0, 0)
                                     : dialogs->RunEdit(CMdEditDialogsApi::kMove, code, m_nCurrentItem, 0);
  if (*alive && button == kMove && result == IDOK && m_nSourceType == slot::kMd && IsSourceSide()) UpdateButtons();
}

void CListEditPanel::EraseSelection(int all, CSkinListBase* trackList) {
  const std::shared_ptr<bool> alive = LifeToken();
  if (GetDisplayMode() == dispmode::kInfo) {
    SendHintTo(12, kHintEraseSelection, 2, static_cast<int>(m_dwFlags));
    return;
  }
  const int code = EditFunctionCode(Host(), dispmode::kDevice, m_nSourceType);
  if (code == 0) return;
  SendHint(kHintDialog, 0);
  if (!*alive) return;
  // Without a track list, audio files whose selection kind is not 2 are not erased here but passed
  // on to the source's own function code.
  if (m_nSourceType == slot::kAudioFile && m_nSelKind != 2 && trackList == nullptr) {
    SendHintTo(GetSourceFunctionCode(m_nSourceType), kHintEraseSelection, 2, static_cast<int>(m_dwFlags));
    return;
  }
  CMdEditDialogsApi* dialogs = EditDialogs();
  if (dialogs == nullptr) {
    plat::Trace("list edit panel: no erase dialog");
    return;
  }
  const bool editMode = (m_dwFlags & dispflag::kDubbingWindow) == 0;
  std::vector<int> tracks;
  if (trackList != nullptr) trackList->GetSelectedItems(&tracks);
  // Null and empty differ: null says no track list was given, empty says the given list has
  // nothing selected. Only all == 1 sets the whole-item argument; a button press passes 0.
  const int result = dialogs->RunErase(code, editMode, m_nCurrentItem, all == 1, trackList != nullptr ? &tracks : nullptr);
  if (!*alive) return;
  if (m_nSourceType == slot::kAudioFile) SetButtonPressed(kDeleteRegistration, false);
  const std::uint32_t target = dispflag::kDubbingWindow | dispflag::kDubbingTarget;
  // Both bits must be set; a dubbing window that is not the target sends nothing.
  if (result == IDOK && (m_dwFlags & target) == target) SendHint(kHintErasedOnTarget, 0);
  if (*alive && m_nSourceType == slot::kAudioFile) SendHintTo(hint::kCategoryAll, kHintFilesChanged, 1, 255);
}

void CListEditPanel::OnLButtonDown(unsigned, POINT pt) {
  const std::shared_ptr<bool> alive = LifeToken();
  const int button = PressAndHold(pt);
  if (button < 0) return;
  if (button == kDeleteRegistration) {
    EraseSelection(0, nullptr);
  } else {
    RunCommand(button);
    // Sent even when RunCommand returned early, so a dialog hint it sent is still followed by the
    // closing one.
    if (*alive) SendHint(kHintDialogClosed, 0);
  }
  if (*alive) RepaintFocus(-2);
}

