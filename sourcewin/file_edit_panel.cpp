/*
 * Decides which of the file and disc editing buttons are shown and enabled, and carries out their
 * presses. Visibility starts from kShown by panel kind; UpdateButtons takes each state from the
 * tables and lets the source and the selection override it. OnLButtonDown leads to RunCommand,
 * EraseSelection or the registration methods, which work through the edit dialogs, the device or
 * hints to other panes. Dialogs and hints can end the panel, so the longer paths hold a LifeToken
 * and test it before they go on. m_nMore and m_nLibraryPage each pick one button of a pair that
 * shares one place.
 */
#include "sourcewin/file_edit_panel.h"

#include <array>

#include "app/api/hd_unit.h"
#include "app/api/md_edit.h"
#include "app/api/pc_sources.h"
#include "app/error_message.h"
#include "app/part_registry.h"
#include "app/api/app_host.h"
#include "app/quenday_doc.h"
#include "platform/core/codepage.h"
#include "platform/core/trace.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/msgbox.h"
#include "skin/skin_list.h"
#include "sourcewin/refused_files.h"
#include "sourcewin/view_registry.h"
#include "units/disc_deck.h"
#include "units/md_deck.h"
#include "units/source_type.h"
#include "units/system_unit.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

constexpr int kFileEditBack = 2239;

// A row's position is its button number, which also indexes kShown. Rows 8 and 9 form one pair and
// rows 10 and 11 another; within a pair only the number and the fourth value differ.
constexpr FuncButtonRow kFileEditRows[] = {
    {0, 25, 370, 230, 23, 20, 63148, 'Z', kFileEditBack},
    {1, 50, 370, 253, 23, 20, 61258, 'M', kFileEditBack},
    {2, 53, 370, 1513, 19, 18, 2229, 'O', kFileEditBack},
    {3, 3, 373, 1472, 20, 16, 2230, 'F', kFileEditBack},
    {4, 28, 370, 1495, 17, 18, 2231, 'N', kFileEditBack},
    {5, 225, 370, 414, 23, 20, 61265, funckey::kDelete, kFileEditBack},
    {6, 225, 370, 458, 21, 19, 2222, funckey::kDelete, kFileEditBack},
    {7, 25, 372, 2717, 39, 16, 63363, funckey::kNone, kFileEditBack},
    {8, 25, 370, 1893, 22, 22, 63361, funckey::kNone, kFileEditBack},
    {9, 25, 370, 2604, 22, 22, 63361, funckey::kNone, kFileEditBack},
    {10, 25, 370, 2627, 22, 22, 63482, funckey::kNone, kFileEditBack},
    {11, 25, 370, 1916, 22, 22, 63482, funckey::kNone, kFileEditBack},
};
// Rows are looked up by button number, so a row inserted out of order must stop the build.
static_assert(NumbersArePositions(kFileEditRows));

// By panel kind: MD, CD, other, PC files, database, HD album, HD play list,
// DVD, dubbing target, music library.
using Kinds = std::array<bool, panelkind::kCount>;
// Read down a column for one kind: PC files get registration, new folder, new file album, delete
// registration and More. Both buttons of a pair are marked, and IsButtonShown then picks the one
// whose turn it is.
constexpr Kinds kShown[] = {
    {1, 0, 0, 0, 0, 1, 1, 0, 1, 0},  // Undo
    {1, 0, 0, 0, 0, 1, 1, 0, 0, 0},  // MOVE
    {0, 0, 0, 1, 0, 0, 0, 0, 0, 1},  // File registration
    {0, 0, 0, 1, 0, 0, 0, 0, 0, 0},  // Create new folder
    {0, 0, 0, 1, 0, 0, 0, 0, 0, 0},  // Create new file album
    {1, 0, 0, 0, 1, 1, 0, 0, 1, 0},  // ERASE
    {0, 0, 0, 1, 0, 0, 1, 0, 0, 1},  // Delete registration
    {1, 0, 1, 0, 0, 0, 0, 1, 0, 0},  // BGMD
    {1, 1, 1, 1, 1, 1, 1, 1, 0, 1},  // More
    {1, 1, 1, 1, 1, 1, 1, 1, 0, 1},
    {0, 0, 0, 0, 0, 1, 1, 0, 0, 0},  // MUSIC LIBRARY
    {0, 0, 0, 0, 0, 1, 1, 0, 0, 0},
};

using funcstate::D;
// The rows from kMoreFirst on are only there to fill the table, since UpdateButtons answers for
// those buttons without a lookup.
constexpr FuncStateRow kFileEditIdle[] = {
    {0, 0, 0, D, D, D}, {0, 0, 0, D, D, D}, {0, D, D, D, D, 0}, {0, D, D, D, D, 0},
    {0, D, D, D, D, 0}, {0, 0, 0, D, D, D}, {0, 0, 0, D, D, D}, {0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0},
};
constexpr FuncStateRow kFileEditRecording[] = {
    {0, D, D, D, D, D}, {0, D, D, D, D, D}, {0, D, D, D, D, D}, {0, D, D, D, D, D},
    {0, D, D, D, D, D}, {0, 0, D, D, D, D}, {0, 0, D, D, D, D}, {0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0},
};
constexpr FunctionSlot kFileEditRecTypes[] = {slot::kCd, slot::kPcCd, slot::kAudioFile, slot::kDvdChanger};
constexpr FunctionSlot kFileEditMdTypes[] = {slot::kMd, slot::kHd};
// The recording rows are given twice, so the second and third tables do not differ for this panel.
const FuncStateTables kFileEditTables{kFileEditIdle, kFileEditRecording, kFileEditRecording,
                                      {0, D, D, D, D, 0}, CFileEditPanel::kNewFolder, kFileEditRecTypes, kFileEditMdTypes};

// The registration's own texts.
constexpr const char* kMsgNoFile = "FileName NotFound!";
constexpr const char* kMsgNoModel = "AudioFile Set Miss!";
// RegisterFiles puts the file name in place of %s by searching the text, not by formatting it. The
// marker has to stay, because replacing at a position that was not found throws.
constexpr const char* kMsgUnsupported = "%sはｻﾎﾟｰﾄされていないﾌｫｰﾏｯﾄです。\n登録できませんでした。";
constexpr const char* kMsgTooManyNames =
    "登録領域の限界を超えたため、登録作業を行えませんでした。\n再度、登録を行う場合は、選択数を減らして作業を行ってください。";
constexpr int kMsgPlaying = 63177;
constexpr int kMsgTooManyTracks = 63174;
constexpr int kMsgTrackTooLong = 63175;
constexpr int kMsgAlbumTooLong = 63176;

// Only the count is wanted, so the list is dropped; a missing deck counts as nothing selected.
int SelectedCount(CDiscDeck* deck, int disc) {
  std::vector<int> tracks;
  return deck != nullptr ? deck->GetSelectedTracks(&tracks, disc) : 0;
}

// The name of a file after its folders.
std::string BaseName(const std::string& path) {
  // Only forward slashes separate folders here: music/a.wav gives a.wav, and a name without a
  // slash comes back whole.
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void ShowEditMessage(const std::string& text) { CStackMarker().ShowErrorMessage(text, MB_OK); }
void ShowEditMessage(int id) { CStackMarker().ShowErrorMessage(id, MB_OK); }

// The hints that refresh the buttons, and those that also repaint them.
constexpr HintCode kFileEditRefreshHints[] = {HintCode::kUnitState, HintCode::kCurrentDisc, HintCode::kRecordingMode, HintCode::kTracksReloaded, HintCode::kTracksRefreshed, HintCode::kTracksRebuilt, HintCode::kRefreshButtons, HintCode::kStructureChanged, HintCode::kEraseToList, HintCode::kSelectionCleared};
constexpr HintCode kFileEditRepaintHints[] = {HintCode::kPlayModes, HintCode::kFunctionChanged};

}  // namespace

CFileEditPanel::CFileEditPanel(CAppHost* host, FunctionSlot sourceType, Window* view, std::uint32_t flags, Dc* backBuffer)
    : CFuncPanel(host, sourceType, view, flags, backBuffer, kFileEditRows, kToolIdBase) {
  SetMorePair(kMoreFirst);
  SetCommonHints(kFileEditRefreshHints, kFileEditRepaintHints);
}

CFileEditPanel::~CFileEditPanel() = default;

// Null when there is no device or the device takes no file registration, so callers test the
// result.
CFileRegisterApi* CFileEditPanel::Register() const { return dynamic_cast<CFileRegisterApi*>(m_pDevice); }

void CFileEditPanel::Layout(std::span<const RECT> rects, bool) {
  // The places come from rects[8] and rects[13], so a shorter list leaves the buttons where they
  // are.
  if (rects.size() < 14) return;
  if (Dc* dc = GetDrawDC()) {
    // The buttons still have their old rectangles here, so this clearing has to come before the
    // moves. kLibrarySecond is left out because it shares the rectangle of kLibraryFirst.
    for (int i = kUndo; i <= kLibraryFirst; ++i) {
      Button(i).Hide(*dc);
      BlitRect(Button(i).GetRect());
    }
    EndDrawRect(dc, RECT{0, 0, 0, 0});
  }
  int offset = 0;
  // Places the buttons from right to left, highest number first. A shown button takes its width
  // plus 3 and a hidden one takes nothing, so no gaps appear. With widths 22 and then 23 the left
  // edges are 50 and 76 from the right side, which leaves 3 between the buttons.
  for (int i = ButtonCount() - 1; i >= 0; --i) {
    if (IsButtonShown(i)) offset += Row(i).width + 3;
    // The second button of a pair has already added its width if it is the one shown, so the pair
    // takes one place whichever button is visible.
    if (i == kMoreSecond || i == kLibrarySecond) continue;
    // 370 is the table's base height: a row with 373 sits 3 lower than one with 370.
    MoveButtonQuiet(i, rects[13].right - offset - 25, rects[8].bottom - 370 + Row(i).y);
    if (IsButtonShown(i)) RedrawButton(i);
  }
  // Runs after the loop because the second buttons copy the final rectangles of the first ones.
  for (const auto& [second, first] : {std::pair{kMoreSecond, kMoreFirst}, std::pair{kLibrarySecond, kLibraryFirst}}) {
    const RECT rc = Button(first).GetRect();
    MoveButtonQuiet(second, rc.left, rc.top);
    if (IsButtonShown(second)) RedrawButton(second);
  }
}

bool CFileEditPanel::IsButtonShown(int button) {
  if (button < 0 || button >= ButtonCount()) return false;
  if (m_nSourceType == slot::kTuner && GetDisplayMode() != dispmode::kInfo) return false;
  const int kind = GetPanelKind();
  // A kind outside the table shows nothing, apart from the library pair, which can still be
  // switched on below.
  bool shown = kind >= 0 && kind < panelkind::kCount && kShown[button][static_cast<std::size_t>(kind)];
  const bool dubbing = (m_dwFlags & dispflag::kDubbingWindow) != 0;
  CQuendayDoc* doc = PanelDocument();
  CSystemUnit* unit = doc != nullptr ? doc->GetMainUnit() : nullptr;
  switch (button) {
    case kMoreFirst:
    case kMoreSecond: return shown && !dubbing && m_nMore == (button == kMoreFirst ? 0 : 1);
    case kBgmd: return shown && !dubbing && unit != nullptr && unit->IsDvdSystem();
    case kLibraryFirst:
    case kLibrarySecond:
      // For audio files the music library button depends on the system's capability and the
      // display mode, and this overrides the table's zero.
      if (m_nSourceType == slot::kAudioFile && unit != nullptr && (unit->GetCapabilities() & caps::kMusicLibrary) != 0 &&
          GetDisplayMode() == dispmode::kFiles)
        shown = true;
      return shown && m_nLibraryPage == (button == kLibraryFirst ? 0 : 1);
    default: return shown;
  }
}

// Tells whether the present selection may be erased; IsButtonEnabled relies on it for the HD
// source and for the info display.
bool CFileEditPanel::CanEditSelection() {
  if (GetDisplayMode() == dispmode::kInfo) return m_nSelectionKind == 1 && m_nSelectionFlag != 0;
  if (m_pDevice == nullptr) return true;
  const int disc = m_nCurrentItem;
  if (m_nSourceType == slot::kHd) {
    // Kind 1 is refused and kind 2 passes only with flag 1; after that the disc state must be 2.
    if (m_nSelectionKind == 1 || (m_nSelectionKind == 2 && m_nSelectionFlag != 1)) return false;
    return m_pDevice->GetDiscState(disc) == 2;
  }
  if (auto* md = dynamic_cast<CMdDeck*>(m_pDevice)) {
    std::vector<int> tracks;
    m_pDevice->GetSelectedTracks(&tracks, disc);
    // No selection stands for the whole disc, so each track is checked and one protected track is
    // enough to refuse. A disc without tracks passes.
    if (tracks.empty())
      for (int t = 1; t <= m_pDevice->GetTrackCount(disc); ++t) tracks.push_back(t);
    for (int t : tracks)
      if (md->IsTrackProtected(disc, t) != 0) return false;
  }
  return true;
}

bool CFileEditPanel::IsButtonEnabled(int button) {
  // Asked before the device test, because the info display can have a selection without a device.
  if (button == kErase && (m_nSourceType == slot::kHd || GetDisplayMode() == dispmode::kInfo)) return CanEditSelection();
  // The checks below concern recording units only; with other sources the button stays enabled
  // here.
  if (m_pDevice == nullptr || !::Facts(Host(), m_nSourceType).recordingUnit) return true;
  auto* md = dynamic_cast<CMdDeck*>(m_pDevice);
  const int disc = m_nCurrentItem;
  // On an MD deck these three act on the current disc only.
  if (md != nullptr && (button == kUndo || button == kMove || button == kErase) && !IsCurrentItem()) return false;
  const int selected = SelectedCount(m_pDevice, disc);
  if (button == kMove) {
    if (md == nullptr) {
      // Without an MD deck, selection kind 0 allows at most one selected track, kind 1 bars the
      // move, and other kinds need flag 1.
      if (m_nSelectionKind == 0 ? selected > 1 : (m_nSelectionKind == 1 || m_nSelectionFlag != 1)) return false;
    } else if (m_pDevice->GetTrackCount(disc) < 2 || selected > 1) {
      return false;
    }
  }
  if (button == kMove || button == kErase) {
    if (md != nullptr) {
      std::vector<int> groups;
      // In group mode, tracks selected through a group bar both moving and erasing.
      if (!md->IsReady() || (md->IsGroupMode() && md->GetSelectedGroupTracks(&groups, disc) > 0)) return false;
    } else if (m_pDevice->GetDiscState(disc) != 2) {
      return false;
    }
  }
  if (button == kUndo) {
    // Something to undo: the MD deck's remembered edit, the unit's own.
    if (md != nullptr && md->Edits().GetLastEdit() == 0) return false;
    if (auto* hd = dynamic_cast<CHdUnitApi*>(m_pDevice); hd != nullptr && hd->GetLastEdit() < 0) return false;
    const int rec = GetRecordingStateOfJob();
    // Away from the source side a recording state above 0, or of exactly -1, blocks undo; other
    // negative values do not.
    if (!IsSourceSide() && (rec > 0 || rec == -1)) return false;
  }
  return true;
}

// Overrides the table's code for the delete registration button when the selected entry cannot be
// removed; in other cases the code passes through unchanged.
int CFileEditPanel::FilterBySource(int code) const {
  if (m_nSourceType == slot::kAudioFile && (m_nSelectionKind == 1 || m_nSelectionKind == 2) && m_nSelectionFlag == 0)
    return D;
  if (m_nSourceType == slot::kHd && m_nSelectionKind == 2 && m_nSelectionFlag > 1) return D;
  return code;
}

// Overrides the codes of the three registration buttons by the selected node: registering needs a
// node and is barred for kind 3, a new folder is barred for kinds 2 and 3, a new album only for
// kind 2.
int CFileEditPanel::FilterBySelection(int button, int code) const {
  switch (button) {
    case kRegister: return m_nSelNode == -1 || m_nSelKind == 3 ? D : code;
    case kNewFolder: return m_nSelKind == 2 || m_nSelKind == 3 ? D : code;
    case kNewAlbum: return m_nSelKind == 2 ? D : code;
    default: return code;
  }
}

void CFileEditPanel::UpdateButtons() {
  const bool database = GetDisplayMode() == dispmode::kInfo;
  if (m_pDevice == nullptr && !database) return;
  const int recState = GetRecordingStateOfJob();
  // Stays at this value unless the item shown is the disc the device is on, so another disc's
  // playback does not affect these buttons.
  PlayState playState = kPlayStateOtherDisc;
  if (!database) {
    // Audio files are matched by the selected tree node, the other sources by the current item.
    const int item = m_nSourceType == slot::kAudioFile ? m_nSelNode : m_nCurrentItem;
    if (item == m_pDevice->GetCurrentDisc()) playState = m_pDevice->CurrentPlayState();
  }
  RefreshButtons([&](int n) {
    // The paired buttons keep their state here; ShowMorePair and ShowPair deal with them after the
    // refresh.
    if (n >= kMoreFirst) return funcstate::kKeep;
    int code = StateTableCode(kFileEditTables, m_nSourceType, n, recState, playState);
    if (n == kDeleteRegistration) code = FilterBySource(code);
    // Runs after the source filter, so either of the two can override the table.
    return FilterBySelection(n, code);
  });
  ShowMorePair();
  ShowPair(kLibraryFirst, m_nLibraryPage);
}

void CFileEditPanel::RunCommand(int button) {
  if ((button != kUndo && button != kMove) || GetDisplayMode() != dispmode::kDevice) return;
  const std::shared_ptr<bool> alive = LifeToken();
  // Each hint can lead to the panel being closed, so the token is tested before the second hint
  // and again before members are read.
  SendHint(kHintEditStart, 0);
  if (*alive) SendHint(kHintDialog, 0);
  if (!*alive) return;
  // With no disc chosen a move has nothing to work on. For the HD source the request goes out as a
  // hint to the unit's category, and for the others it ends here.
  if (button == kMove && m_nCurrentItem <= 0) {
    if (m_nSourceType == slot::kHd) SendHintTo(hint::kCategoryHdUnit, srchint::kHdMove, static_cast<int>(m_dwFlags));
    return;
  }
  // The disc state must be 2 for both commands, except for undo on the HD source, which does not
  // depend on the chosen disc.
  if (!(m_nSourceType == slot::kHd && button == kUndo) &&
      (m_pDevice == nullptr || m_pDevice->GetDiscState(m_nCurrentItem) != 2))
    return;
  CMdEditDialogsApi* dialogs = EditDialogs();
  const int code = EditFunctionCode(Host(), GetDisplayMode(), m_nSourceType);
  if (dialogs == nullptr || code == 0) {
    plat::Trace("file edit panel: no edit dialog for button %d", button);
    return;
  }
  // Undo passes zeros for disc and track, while a move names the current disc and leaves the track
  // at 0.
  const int result = button == kUndo ? dialogs->RunEdit(CMdEditDialogsApi::kUndo, code, 0, 0)
                                     : dialogs->RunEdit(CMdEditDialogsApi::kMove, code, m_nCurrentItem, 0);
  if (*alive && button == kMove && result == IDOK && m_nSourceType == slot::kMd && IsSourceSide()) UpdateButtons();
}

void CFileEditPanel::EraseSelection(int all, CSkinListBase* trackList) {
  const std::shared_ptr<bool> alive = LifeToken();
  const bool database = GetDisplayMode() == dispmode::kInfo;
  // Audio files need selection kind 2 and the HD source kind 1; other sources pass. The info
  // display never does.
  const bool eligible = !database && (m_nSourceType == slot::kAudioFile ? m_nSelKind == 2
                                      : m_nSourceType == slot::kHd       ? m_nSelKind == 1
                                                                         : true);
  if (!eligible) {
    // A selection this panel does not erase itself is passed on as a hint to the source's
    // category, with the display flags, and the dialog is not opened.
    SendHintTo(database ? 12 : GetSourceFunctionCode(m_nSourceType), kHintEraseSelection, 6, static_cast<int>(m_dwFlags));
    return;
  }
  SendHint(kHintDialog, 0);
  CMdEditDialogsApi* dialogs = *alive ? EditDialogs() : nullptr;
  const int code = EditFunctionCode(Host(), GetDisplayMode(), m_nSourceType);
  if (dialogs == nullptr || code == 0) {
    plat::Trace("file edit panel: no erase dialog");
    return;
  }
  const bool editMode = (m_dwFlags & dispflag::kDubbingWindow) == 0;
  std::vector<int> tracks;
  // Read before the dialog opens, so the erase works on the selection as it was at the press.
  // Without a list the dialog gets null, not an empty selection.
  if (trackList != nullptr) trackList->GetSelectedItems(&tracks);
  const int result = dialogs->RunErase(code, editMode, m_nCurrentItem, all == 1, trackList != nullptr ? &tracks : nullptr);
  if (!*alive) return;
  if (result == IDOK && !IsSourceSide()) SendHint(kHintErasedOnTarget, 0);
  // Sent whatever the dialog returned, unlike the hint above, which needs IDOK.
  if (*alive && m_nSourceType == slot::kAudioFile) SendHintTo(hint::kCategoryAll, kHintFilesChanged, 1, 255);
  if (*alive && OwnerHwnd() != nullptr) plat::SetFocus(OwnerHwnd());
}

// Picks the button that reacts to a drag: erase for MD and the info display, delete registration
// for file collections. The HD source uses erase for albums and delete registration otherwise; -1
// means that no button takes the drop.
void CFileEditPanel::TrackDragOver(int x, int y) {
  int button = -1;
  if (m_nSourceType == slot::kMd || GetDisplayMode() == dispmode::kInfo) button = kErase;
  else if (::Facts(Host(), m_nSourceType).fileCollection) button = kDeleteRegistration;
  else if (m_nSourceType == slot::kHd) button = GetPanelKind() == panelkind::kHdAlbum ? kErase : kDeleteRegistration;
  PressWhileDraggedOver(button, x, y);
}

void CFileEditPanel::OpenMoveDialog(int track) {
  if (m_nSourceType != slot::kHd || GetDisplayMode() == dispmode::kInfo) return;
  CMdEditDialogsApi* dialogs = EditDialogs();
  if (dialogs == nullptr) {
    plat::Trace("file edit panel: no move dialog");
    return;
  }
  // A track of 0 or less becomes 1, so the dialog starts on the first track.
  dialogs->RunEdit(CMdEditDialogsApi::kMove, 13, m_nCurrentItem, track > 0 ? track : 1);
}

// Lets the user choose music files and registers them one by one under the current item, with a
// message for each kind of failure.
void CFileEditPanel::RegisterFiles() {
  const std::shared_ptr<bool> alive = LifeToken();
  CQuendayDoc* doc = PanelDocument();
  auto* mdA = doc != nullptr ? dynamic_cast<CMdDeck*>(doc->GetMdA()) : nullptr;
  FileDialogRequest request;
  request.save = false;
  request.filter = kFilter;
  if (mdA != nullptr) mdA->NotifyDialog(1);
  const auto chosen = RunOpenFilesDialog(OwnerHwnd(), request);
  // Sent before the test for a cancelled dialog, so that the deck also gets its 0 after a cancel.
  if (mdA != nullptr) mdA->NotifyDialog(0);
  if (!*alive || !chosen) return;
  std::size_t bytes = 0;
  // Each name counts its length plus one: paths of 10 and 20 bytes need 32. Above the limit
  // nothing is registered, not even the names that would fit.
  for (const std::string& path : *chosen) bytes += path.size() + 1;
  if (bytes > kNameBufferBytes) {
    plat::MessageBox(OwnerHwnd(), plat::Utf8{kMsgTooManyNames}, "", MB_OK);
    if (*alive && OwnerHwnd() != nullptr) plat::SetFocus(OwnerHwnd());
    return;
  }
  CFileRegisterApi* files = Register();
  // An empty choice gets a message, whereas a cancelled dialog has already returned without one.
  if (chosen->empty()) {
    ShowEditMessage(kMsgNoFile);
  } else if (m_pDevice == nullptr || files == nullptr) {
    ShowEditMessage(kMsgNoModel);
  } else {
    // Held until the end of this block, so that the run also covers ReportChanged.
    const std::shared_ptr<void> run = files->BeginRun();
    CRefusedFiles refused;  // told once, after the files tried
    for (const std::string& path : *chosen) {
      // Tested again for each file, since playback can change while messages are open. Only the
      // present file is skipped, and the next one is still tried.
      if (m_pDevice->CurrentPlayState() != PlayState::kStop) {
        ShowEditMessage(kMsgPlaying);
        if (!*alive) return;
        continue;
      }
      const int rc = files->RegisterMusicFile(path, m_nCurrentItem);
      bool stop = false;
      // Too many tracks or too long an album ends the run, while a track that is too long, or an
      // unsupported file, costs only itself.
      switch (rc) {
        case CFileRegisterApi::kTooManyTracks: ShowEditMessage(kMsgTooManyTracks); stop = true; break;
        case CFileRegisterApi::kTrackTooLong: ShowEditMessage(kMsgTrackTooLong); break;
        case CFileRegisterApi::kAlbumTooLong: ShowEditMessage(kMsgAlbumTooLong); stop = true; break;
        case CFileRegisterApi::kUnsupported: {
          // The text is the program's own (Japanese) and the name the file
          // system's: both shown as written.
          std::string text = kMsgUnsupported;
          text.replace(text.find("%s"), 2, plat::FileNameUtf8(BaseName(path)));
          CStackMarker().ShowErrorMessage(plat::Utf8{text}, MB_OK);
          break;
        }
        case CFileRegisterApi::kRegistered: break;
        case CFileRegisterApi::kCannotOpen: refused.Add(path); break;
        // Other results are themselves message numbers and are shown as such.
        default: ShowEditMessage(rc); break;
      }
      if (!*alive) return;
      if (stop) break;
    }
    // Also reached after an early stop, so refused files are told and the change is reported for
    // whatever was registered before it.
    refused.Tell(CFileRegisterApi::kCannotOpen, MB_OK);
    if (!*alive) return;
    files->ReportChanged();
  }
  if (*alive && OwnerHwnd() != nullptr) plat::SetFocus(OwnerHwnd());
}

void CFileEditPanel::CreateFolder() {
  if (!IsSourceSide() || m_nSelFlag != 1) return;
  CFileRegisterApi* files = Register();
  // -1 means that there is no parent to open; the trees are only rebuilt.
  if (files != nullptr && files->CreateFolder() >= 0) ShowNewRecord(-1);
}

void CFileEditPanel::CreateFileAlbum() {
  // An album can be made only with selection kind 0 or 3 and a flag of at most 2, and it goes
  // under the selected node.
  if (!IsSourceSide() || m_nSelFlag > 2 || (m_nSelKind != 0 && m_nSelKind != 3)) return;
  CFileRegisterApi* files = Register();
  if (files != nullptr && files->CreateFileAlbum(m_nSelNode) >= 0) ShowNewRecord(m_nSelNode);
}

// The music-file trees are built again (open folders stay open) and the
// folder that got the new record opens: the panes hand the expand hint to
// their trees when it carries their display flags.
void CFileEditPanel::ShowNewRecord(int parent) {
  CQuendayDoc* doc = PanelDocument();
  if (doc == nullptr) return;
  // The rebuild has to come first, so that the expand hint finds a tree that already holds the new
  // record.
  doc->Broadcast(CUpdateHint(hint::kCategoryAll, hintdata::StructureChanged{.kind = 1, .scope = hintdata::StructureChanged::kWholeList}));
  if (parent >= 0)
    doc->Broadcast(CUpdateHint(hint::kCategoryAll, hintdata::ItemDoubleClick{.item = parent, .flags = static_cast<int>(m_dwFlags)}));
}

void CFileEditPanel::OnLButtonDown(unsigned, POINT pt) {
  const std::shared_ptr<bool> alive = LifeToken();
  const int button = PressAndHold(pt);
  if (button < 0) return;
  switch (button) {
    case kUndo:
    case kMove:
      RunCommand(button);
      // Goes out even when RunCommand returned without opening a dialog, as long as the panel
      // still exists.
      if (*alive) SendHint(kHintDialogClosed, 0);
      break;
    case kRegister: RegisterFiles(); break;
    case kNewFolder: CreateFolder(); break;
    case kNewAlbum: CreateFileAlbum(); break;
    case kErase:
    case kDeleteRegistration: EraseSelection(0, nullptr); break;
    case kBgmd: {
      CQuendayDoc* doc = PanelDocument();
      CSystemUnit* unit = doc != nullptr ? doc->GetMainUnit() : nullptr;
      int mode = 0;
      // The mode is switched only when reading it returned 0: a non-zero mode becomes 0, and 0
      // becomes 1.
      if (unit != nullptr && unit->GetBgmdMode(&mode) == 0) {
        m_nBgmd = mode != 0 ? 0 : 1;
        unit->SetBgmdMode(m_nBgmd);
      }
      break;
    }
    case kMoreFirst:
    case kMoreSecond:
      SendHintTo(GetDisplayMode() == dispmode::kInfo ? 12 : hint::kCategoryAll, kHintStatusStrip, 0);
      // The hint may have closed the panel, so the token is tested before the pair changes over.
      if (!*alive) return;
      SetMoreState(m_nMore == 0 ? 1 : 0);
      break;
    case kLibraryFirst:
    case kLibrarySecond: {
      // The other panes are told of the page change first; the page flips between 0 and 1 here
      // only if the panel is still there afterwards.
      if (CQuendayDoc* doc = PaneDocument())
        doc->Broadcast(
            CUpdateHint(GetSourceFunctionCode(m_nSourceType), kHintLibraryPage, static_cast<int>(m_dwFlags), 255));
      if (!*alive) return;
      m_nLibraryPage = m_nLibraryPage == 0 ? 1 : 0;
      ShowPair(kLibraryFirst, m_nLibraryPage);
      break;
    }
    default: break;
  }
  if (*alive) RepaintFocus(-2);
}

