// The disc pane's user actions on whole discs, albums and tracks: menu 608
// and its commands, the paste of all titles, the clip commands, moving
// tracks, presets and albums by a drag, files dropped from the desktop and
// the exports of the current disc's titles.
#include <algorithm>
#include <vector>

#include "app/api/disc_export.h"
#include "app/api/frames.h"
#include "app/api/hd_unit.h"
#include "app/api/md_edit.h"
#include "app/api/pc_sources.h"
#include "app/api/radio.h"
#include "app/api/app_host.h"
#include "app/part_registry.h"
#include "app/quenday_doc.h"
#include "discdb/disc_database.h"
#include "panes/group_list_ctrl.h"
#include "panes/pane_buttons.h"
#include "panes/source_list.h"
#include "panes/source_panel.h"
#include "platform/core/clock.h"
#include "platform/core/trace.h"
#include "platform/ui/msgbox.h"
#include "sourcewin/refused_files.h"
#include "platform/ui/app.h"
#include "platform/ui/menu.h"
#include "platform/ui/resources.h"
#include "skin/skin_context.h"
#include "sourcewin/disc_pane.h"
#include "sourcewin/func_panel.h"
#include "sourcewin/track_area.h"
#include "sourcewin/update_hints.h"
#include "units/dvd_deck.h"
#include "units/md_deck.h"
#include "units/tuner.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

// Messages of the moves and the dropped files.
constexpr int kIdsNotToFileAlbum = 63164;
constexpr int kIdsUseTrackName = 63165;
constexpr int kIdsTooManyTracks = 63174;
constexpr int kIdsTrackTooLong = 63175;
constexpr int kIdsAlbumTooLong = 63176;
constexpr int kIdsPlaying = 63177;
constexpr int kIdsMultipleAtOnce = 63233;
constexpr int kIdsMultipleGroups = 63415;
// The group-registration choice of a recording ("Immediately previous
// group" answers 32, "Outside a group" 16).
constexpr int kChoiceRecordGroup = 0x30;
constexpr int kChoiceIntoGroup = 32;
constexpr int kIdsReselectTrack = 63700;
constexpr int kIdsMovingPlayed = 63701;
constexpr int kIdsPathTooLong = 63702;
constexpr int kIdsOnlyFileAlbum = 63703;
// The longest file name the pane takes.
constexpr std::size_t kMaxPath = 256;
// The wait between the two hints of a registered file.
constexpr unsigned kRegisteredPauseMs = 100;
// Record kinds of the file tree.
constexpr int kKindAlbum = 2;
constexpr int kKindFolder = 3;

void ShowPaneWarning(int id) { CSkinContext::ShowErrorMessage(id, MB_OK | MB_ICONWARNING); }

// The result texts of a move into an album.
// The refusal of a move of the music files: the limits by their numbers, or
// the message the source names by its id ("Cannot move My Album.", the
// limits, a database failure); nothing for success or a code of the deck.
void ShowAlbumResult(int rc) {
  // Results 1 to 3 are translated to a message here, and a larger one is itself a message id: 2
  // shows 63175, while 63702 shows message 63702.
  switch (rc) {
    case 1: ShowPaneWarning(kIdsTooManyTracks); break;
    case 2: ShowPaneWarning(kIdsTrackTooLong); break;
    case 3: ShowPaneWarning(kIdsAlbumTooLong); break;
    default:
      // The test keeps 0 and negative results silent, so a caller may hand over a result without
      // looking at it first, as MoveToFileAlbum does.
      if (rc > 3) ShowPaneWarning(rc);
      break;
  }
}

// Moves row `from` of the item's list to `to` by the call the source's kind
// of move uses; the unit's result (0 when nothing was called).
int MoveListRow(pane::TrackMove kind, FunctionSlot sourceType, CDiscDeck* deck, CMdDeck* md, int item, int from, int to) {
  // The kind comes from the source's row, not from the device, so the casts check that the device
  // really offers the interface. A device without it gives 0, which the caller takes as nothing to
  // report. The MiniDisc case uses md unchecked: the caller must have ruled out null, as
  // MoveTrackInList does.
  switch (kind) {
    case pane::TrackMove::kMdDeck: return md->MoveTrack(from, to);
    case pane::TrackMove::kFileMedia:
      // The item is passed as both the source and the target album, which makes this a move within
      // one list.
      if (auto* files = dynamic_cast<CFileMediaApi*>(deck)) return files->MoveTrack(item, from, item, to);
      return 0;
    case pane::TrackMove::kHdUnit:
      if (auto* hd = dynamic_cast<CHdUnitApi*>(deck)) return hd->MoveTrack(item, from, item, to);
      return 0;
    case pane::TrackMove::kPresets:
      if (auto* presets = dynamic_cast<CPresetMoveApi*>(deck)) return presets->MovePreset(from, to);
      return 0;
    case pane::TrackMove::kNone: break;
  }
  // Reached for kNone, which is also what MoveTrackInList passes for a slot that has no source
  // row.
  Trace("disc pane: no move of rows for source %d", sourceType);
  return 0;
}

}  // namespace

CDiscDeck* CDiscPanel::GetSourceDevice() const {
  // The device attached to the pane comes first, and the host is asked only without one. The :: is
  // needed because this member hides the global function of the same name.
  return m_pDevice != nullptr ? m_pDevice : ::GetSourceDevice(Host(), m_nSourceType);
}

int CDiscPanel::DiscKindOfCurrent() const {
  // This asks the DVD changer's slot whatever source the pane itself shows, so the answer means
  // something only in a DVD pane; IsDeadDvd checks the source type before it calls. Without a DVD
  // deck the kind is -1.
  auto* dvd = dynamic_cast<CDvdDeck*>(::GetSourceDevice(Host(), slot::kDvdChanger));
  return dvd != nullptr ? dvd->GetDiscKind(m_nCurrentItem) : -1;
}

bool CDiscPanel::IsDeadDvd() const {
  if (m_nSourceType != slot::kDvdChanger) return false;
  // The -1 of a missing deck is not among the three kinds, so a pane without its changer does not
  // count as dead.
  const int kind = DiscKindOfCurrent();
  return kind == 0 || kind == 3 || kind == 255;
}

bool CDiscPanel::IsShowingDeckDisc() const {
  CDiscDeck* deck = GetSourceDevice();
  return deck != nullptr && deck->GetCurrentDisc() == m_nCurrentItem;
}

// =================================================================== menu 608

int CDiscPanel::FindClipTrack() const {
  // Picks the one track a clip command acts on: the selected track, or the deck's current track
  // when nothing is selected. Two or more selected tracks give -1, which both clip commands take
  // as nothing to do.
  CDiscDeck* deck = GetSourceDevice();
  if (deck == nullptr) return -1;
  // Item 0 is accepted for the audio files only; for the other sources the items start at 1, so
  // item 0 there gives -1.
  const int least = m_nSourceType == slot::kAudioFile ? 0 : 1;
  if (m_nCurrentItem < least) return -1;
  std::vector<int> tracks;
  const int n = deck->GetSelectedTracks(&tracks, m_nCurrentItem);
  if (n == 0) return deck->GetCurrentTrack();
  if (n == 1) return tracks.front();
  return -1;
}

// This does more than read states: with one selected track that has a clip number it opens the
// clip window if there is none. The erase state is worked out last because it also depends on the
// buttons shown.
CDiscPanel::MenuState CDiscPanel::ComputeMenuState() {
  MenuState s;
  if (!m_pSourcePanel) return s;
  const bool dead = IsDeadDvd();
  const int trackCount = m_pSourcePanel->GetTrackCount();
  // List mode 0 with at least one row is the condition shared by the exports, copy and paste, so
  // an empty list greys all of them.
  const bool tracksListed = m_nListMode == 0 && trackCount > 0;
  s.csv = s.text1 = s.text2 = !dead && tracksListed;
  // Clips: exactly one selected track of a disc with a clip number.
  CAppHost* app = Host();
  CDiscDeck* deck = GetSourceDevice();
  CDiscWinApi* recWin = app != nullptr ? app->GetRecordingWindow() : nullptr;
  std::vector<int> selected;
  const int selectedCount = deck != nullptr ? deck->GetSelectedTracks(&selected, m_nCurrentItem) : 0;
  // A count of 1 can only come from an existing deck, so deck needs no further null test inside
  // this block. The clip items also stay grey while the recording window exists and is not hidden.
  if (selectedCount == 1 && (recWin == nullptr || recWin->IsHidden() != 0) && !dead) {
    CDiscDatabase* db = GetDiscDatabase(GetDiscDatabaseIndex(m_nSourceType));
    const int record = deck->GetDiscRecord(m_nCurrentItem, 1);
    // Without a database the clip number is -1 and both clip items stay off; 0 is a valid clip
    // number.
    const int clip = db != nullptr ? db->GetTrackClip(record, selected.front()) : -1;
    if (clip >= 0 && app != nullptr) {
      // The clip count can only be asked of the clip window, so one is opened first when none
      // exists. The pointer is then fetched again at each use instead of assuming that the opening
      // worked.
      if (app->GetClipWindow() == nullptr) {
        app->OpenClipWindow(m_nSourceType, record, selected.front(), m_nCurrentItem, 0);
        if (CClipWinApi* clips = app->GetClipWindow()) clips->SaveClipDatabases();
      }
      if (CClipWinApi* clips = app->GetClipWindow()) {
        // Having a clip number is enough for the erase item, but playing needs at least one stored
        // clip. A track whose number has a count of 0 can have its clip erased but not played.
        s.clipErase = true;
        s.clipPlay = clips->GetClipCount(m_nSourceType, clip) > 0;
      }
    }
  }
  // Titles.
  if (!dead && tracksListed) {
    s.copy = true;
    // Paste needs titles copied before and a pane that is not an information pane. A MiniDisc pane
    // must also be showing the disc that is in the deck.
    s.paste = HaveCopiedTitles() && !IsInfoPane() && (m_nSourceType != slot::kMd || IsShowingDeckDisc());
  }
  // Erase.
  const int job = GetRecordingState();
  if (m_nSourceType == slot::kMd) {
    CMdDeck* md = sourcelist::AsMd(deck);
    // A MiniDisc allows erasing in recording states 0 and 1, whereas the audio files below allow
    // it only while the state is under 1.
    s.erase = md != nullptr && md->IsDiscWritable(0) != 0 && IsShowingDeckDisc() && (job == 0 || job == 1);
    // Group mode takes back the copy and paste set above, so this has to run after the titles
    // block. A marked group also rules out erasing.
    if (md != nullptr && md->IsGroupMode()) {
      s.copy = s.paste = false;
      std::vector<int> groups;
      if (md->GetSelectedGroupTracks(&groups, m_nCurrentItem) > 0) s.erase = false;
    }
  } else if (m_nSourceType == slot::kAudioFile) {
    // In list mode 0 only the recording state counts; in any other mode something must be selected
    // in the group list. With state 0, mode 2 and no group selected the item is off, and with
    // state 1 it is off in every mode.
    s.erase = !(job >= 1 || (m_nListMode != 0 && m_pSourcePanel->GetGroupSelectionCount() == 0));
  } else if (::Facts(Host(), m_nSourceType).PlaysDiscsOnly()) {
    s.erase = false;
  } else {
    s.erase = true;
  }
  // An Erase that could not open its dialog would do nothing.
  s.erase = s.erase && HasEraseButton();
  return s;
}

// The query and the press share this one search, so the menu item is enabled by the same button
// that the command then uses. The source panel's file-edit panel is searched before the function
// panels.
bool CDiscPanel::UseEraseButton(bool press) {
  // A button counts only when both flags are clear, that is, when it is shown and enabled.
  auto ready = [](std::uint32_t state) { return (state & (CSkinButton::kHidden | CSkinButton::kDisabled)) == 0; };
  if (CPaneButtons* files = m_pSourcePanel ? m_pSourcePanel->GetFileEditPanel() : nullptr) {
    // Either of the two buttons leads to the same EraseSelection call; the first one that is ready
    // settles the answer.
    for (int button : {CPaneButtons::kEraseButton, CPaneButtons::kDeleteRegistrationButton}) {
      if (!ready(files->GetButtonState(button))) continue;
      if (press) files->EraseSelection(0, nullptr);
      return true;
    }
  }
  CFuncPanel* found = nullptr;
  // ForFuncPanels visits every existing panel and cannot be stopped, so the test of found in the
  // loop condition is what makes the first match win. The erase itself waits until the walk is
  // over.
  ForFuncPanels([&](CFuncPanel& panel) {
    for (int n = 0; n < panel.ButtonCount() && found == nullptr; ++n)
      if (panel.Row(n).key == funckey::kDelete && ready(panel.Button(n).GetState())) found = &panel;
  });
  if (found != nullptr && press) found->EraseSelection(0, nullptr);
  return found != nullptr;
}

void CDiscPanel::OnContextMenu(UINT /*flags*/, int screenX, int screenY) {
  // The track area is asked first and shows its own menu for a point it claims, whatever the
  // source type. Menu 608 is for disc sources only.
  if (m_pTrackArea && m_pTrackArea->HitTestMenu(screenX, screenY)) {
    m_pTrackArea->OnContextMenu(0, screenX, screenY);
    return;
  }
  if (!IsDiscSource(m_nSourceType)) return;
  // A popup can be tracked only from a submenu, not from the loaded menu bar, hence the first
  // submenu.
  Menu menu = LoadMenu(608).GetSubMenu(0);
  if (menu.IsNull()) return;
  const MenuState s = ComputeMenuState();
  auto set = [&](UINT id, bool on) { menu.EnableMenuItem(id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
  set(32806, s.csv);
  set(32898, s.text1);
  set(32899, s.text2);
  set(32835, s.copy);
  set(32836, s.paste);
  set(32917, s.clipPlay);
  set(32922, s.clipErase);
  set(32865, s.erase);
  // The flags do not ask for the choice to be returned, so it arrives at the owner window as an
  // ordinary command.
  menu.TrackPopupMenu(TPM_RIGHTBUTTON, screenX, screenY, OwnerHwnd());
}

// ================================================================== exports

void CDiscPanel::Export(int kind) {
  if (!m_pSourcePanel) return;
  CDiscDeck* deck = GetSourceDevice();
  CAppHost* app = Host();
  PartContext context;
  context.document = PaneDocument();
  context.host = app;
  // A new exporter is made for each export and goes when this method returns, so nothing is
  // carried from one export to the next.
  std::unique_ptr<CDiscExportApi> exporter =
      app != nullptr ? app->Parts().Make<CDiscExportApi>(context) : nullptr;
  if (exporter == nullptr || deck == nullptr) {
    Trace("disc pane: no exporter for export %d", kind);
    return;
  }
  // The label program is open to every source type; the other kinds need a disc source.
  if (kind != CDiscExportApi::kLabelProgram && !IsDiscSource(m_nSourceType)) return;
  exporter->Export(deck, m_nSourceType, m_nCurrentItem, m_titleMode, static_cast<CDiscExportApi::What>(kind));
}

// These numbers are cast to CDiscExportApi::What in Export, so they must stay in step with the
// values of that enumeration.
void CDiscPanel::SaveAsCsv() { Export(0); }
void CDiscPanel::SaveAsText1() { Export(1); }
void CDiscPanel::SaveAsText2() { Export(2); }
void CDiscPanel::ExportToLabelProgram() { Export(3); }

// =================================================================== titles

void CDiscPanel::OnPasteAllText() {
  if (!m_pSourcePanel) return;
  // The flag and the posted command go out before the paste starts, so the pane already counts as
  // pasting if messages are handled while it runs. Both are taken back in the reverse order
  // afterwards.
  m_bPasting = 1;
  PostToView(kCmdBusyBegins);
  // While the depth is above 0 the parts that were replaced are kept. Should the source change
  // during the paste, the old source panel therefore outlives the PasteTitles call still running
  // in it.
  ++m_nLoopDepth;
  m_pSourcePanel->PasteTitles();
  --m_nLoopDepth;
  m_bPasting = 0;
  PostToView(kCmdBusyEnds);
}

// ==================================================================== clips

void CDiscPanel::OnClipPlayback() {
  CAppHost* app = Host();
  CDiscDeck* deck = GetSourceDevice();
  const int track = FindClipTrack();
  // A negative track covers several selected tracks as well as an item below the source's lowest,
  // so neither shows a clip nor starts the disc.
  if (app == nullptr || deck == nullptr || track < 0 || !::Facts(Host(), m_nSourceType).trackClips) return;
  app->ShowTrackClip(m_nSourceType, deck->GetDiscRecord(m_nCurrentItem, 1), track, m_nCurrentItem, 1);
  deck->PlayDisc(m_nCurrentItem, track);
}

void CDiscPanel::OnEraseClip() {
  CAppHost* app = Host();
  CDiscDeck* deck = GetSourceDevice();
  const int track = FindClipTrack();
  if (app == nullptr || deck == nullptr || track < 0) return;
  const int record = deck->GetDiscRecord(m_nCurrentItem, 1);
  // The clip window does the deleting, so it is opened when missing, and its pointer is fetched
  // afresh below because there may still be none.
  if (app->GetClipWindow() == nullptr) app->OpenClipWindow(m_nSourceType, record, track, m_nCurrentItem, 0);
  CClipWinApi* clips = app->GetClipWindow();
  if (clips != nullptr && ::Facts(Host(), m_nSourceType).trackClips) clips->DeleteTrackClip(m_nSourceType, record, track);
}

// ==================================================================== drags

int CDiscPanel::HitTest(int x, int y) {
  // The result is a zone bit with the source panel's part code in the low bits, for example 0x201
  // for part 1 of the list area. Callers separate them with the masks 0xF00 and 0xF.
  const int zone = HitZone(x, y);
  if (zone == kZoneNone || !m_pSourcePanel) return zone;
  // A point of the list area elsewhere than on a part the panel names is
  // the list area alone.
  if (zone == (kZoneList | CSourcePanel::kHitElsewhere)) return kZoneList;
  return zone;
}

bool CDiscPanel::CanBeginDrag() {
  // An information pane may start a drag without the tests below. It is limited at the other end:
  // OnDropTracks accepts its drops only on the pane's own panels.
  if (IsInfoPane()) return true;
  // The track edit state must be exactly 1; any other value refuses the drag.
  if (!m_pSourcePanel || m_pSourcePanel->IsTrackEditActive() != 1) return false;
  if (m_nSourceType == slot::kMd) {
    CMdDeck* md = sourcelist::AsMd(GetSourceDevice());
    if (md == nullptr || md->IsDiscWritable(0) == 0) return false;
  }
  return GetRecordingState() == 0;
}

void CDiscPanel::StartDrag(UINT /*flags*/, int x, int y) {
  int row = 0;
  HitTestRow(x, y, &row);
  CSkinListBase* list = m_pSourcePanel ? m_pSourcePanel->GetShownList() : nullptr;
  // The first visible row at the time of the press is kept for the whole drag. The drop methods
  // hand it to DropOnLists as the starting value of their from row.
  m_nDragStartRow = list != nullptr ? list->GetFirstVisible() : 0;
}

bool CDiscPanel::CanStartTrackDrag(int x, int y) {
  if (!::Facts(Host(), m_nSourceType).recordingUnit) return false;
  const int code = HitTest(x, y);
  // The hard-disk unit lists an album's tracks in list mode 2 (its tree's
  // albums are records of kind 3); a drop there registers into the album.
  const bool tracksListed = m_nListMode == 0 || (m_nSourceType == slot::kHd && m_nListMode == 2);
  // A code of 0x201 or 0x202 passes, as the zone is 0x200 and the part is 1 or 2. A code of 0x209,
  // the pane's own panels, has part 9 and is refused.
  return code != kZoneNone && (code & 0xF00) == kZoneList && ((code & 0xF) == 1 || (code & 0xF) == 2) &&
         tracksListed;
}

void CDiscPanel::TrackDragOver(int x, int y) {
  if (!IsInfoPane() && !::Facts(Host(), m_nSourceType).panes.dragsRows) return;
  if (m_pSourcePanel) m_pSourcePanel->TrackDragOver(x, y);
  const DisplayMode mode = GetDisplayMode();
  // Passing the pointer to the tree sets its hover item, which MoveToFileAlbum and MoveToHdAlbum
  // later read as the target. The two pairs of source and display mode are those for which
  // OnDropTracks takes a drop on the track area, so keep both places alike.
  if (m_pTrackArea && ((m_nSourceType == slot::kHd && mode == dispmode::kDevice) || (m_nSourceType == slot::kAudioFile && mode == dispmode::kFiles)))
    if (CMediaBase* tree = m_pTrackArea->GetMediaTree()) tree->OnMouseHover(x, y, 0);
}

// The zone names the part whose marks are cleared: kZoneArea clears the tree, kZoneList clears the
// source panel, and any other value clears both. The point (-1, -1) lies outside everything and so
// removes the mark.
void CDiscPanel::ClearDropMarks(int zone) {
  if (zone != kZoneList && m_pTrackArea)
    if (CMediaBase* tree = m_pTrackArea->GetMediaTree()) tree->OnMouseHover(-1, -1, 0);
  if (zone != kZoneArea && m_pSourcePanel) m_pSourcePanel->TrackDragOver(-1, -1);
}

void CDiscPanel::OnDropTracks(int fromX, int fromY, int toX, int toY) {
  if (!IsInfoPane() && !::Facts(Host(), m_nSourceType).panes.dragsRows) return;
  const int start = HitTest(fromX, fromY);
  // The drag must have started in the list area; a drop from anywhere else in the pane is ignored.
  if (start == kZoneNone || (start & 0xF00) != kZoneList) return;
  const int target = HitTest(toX, toY);
  if (target != kZoneNone && (target & 0xF00) == kZoneList) {
    // Both bits of 0x9 must be set. A plain list code such as 0x201 shares bit 0x1 and would pass
    // a test for any common bit, but 0x201 & 0x9 is 1 and not 9.
    const bool ownPanels = (target & 0x9) == 0x9;
    if (IsInfoPane() && !ownPanels) return;
    if (ownPanels) {
      if (m_pSourcePanel) m_pSourcePanel->DropOnEraseButton(fromX, fromY, toX, toY, m_nDragStartRow);
    } else if (m_nSourceType == slot::kAudioFile && ListsAlbums()) {
      ReorderAlbums(toX, toY);
    } else if (m_nSourceType == slot::kTuner) {
      MovePreset(fromX, fromY, toX, toY);
    } else {
      MoveTrackInList(fromX, fromY, toX, toY);
    }
    ClearDropMarks(kZoneList);
    return;
  }
  if (target == kZoneArea) {
    const DisplayMode mode = GetDisplayMode();
    if (m_nSourceType == slot::kAudioFile && mode == dispmode::kFiles) MoveToFileAlbum(fromX, fromY, toX, toY);
    else if (m_nSourceType == slot::kHd && mode == dispmode::kDevice) MoveToHdAlbum(fromX, fromY, toX, toY);
    // The clearing has to follow the move, because the move reads the tree's hover item to find
    // its target and this call takes the hover away.
    ClearDropMarks(kZoneArea);
  }
}

void CDiscPanel::MoveTrackInList(int fromX, int fromY, int toX, int toY) {
  // Only create option 0 lists tracks; with any other option the rows are albums, which this
  // method does not move.
  if (!m_pSourcePanel || m_pSourcePanel->GetCreateOption() != 0) return;
  const SourceRow* row = SourceRowOfSlot(m_nSourceType);
  const pane::TrackMove move = row != nullptr ? row->panes.move : pane::TrackMove::kNone;
  if (move == pane::TrackMove::kHdUnit && m_nCurrentItem < 0) return;
  CDiscDeck* deck = GetSourceDevice();
  if (deck == nullptr) return;
  std::vector<int> selected;
  // Exactly one track must be selected. None or several bring up the message, while most of the
  // other refusals in this method are silent.
  if (deck->GetSelectedTracks(&selected, m_nCurrentItem) != 1) {
    ShowPaneWarning(kIdsReselectTrack);
    return;
  }
  if (GetRecordingState() != 0) return;
  // A target of 0 stands for no row, since rows count from 1. If the drop finds no row, it stays 0
  // and the test below ends the move.
  int from = m_nDragStartRow, to = 0;
  m_pSourcePanel->DropOnLists(fromX, fromY, toX, toY, &from, &to);
  if (from <= 0 || to <= 0 || from == to) return;
  int writable = 1;
  const bool mdDeck = move == pane::TrackMove::kMdDeck;
  CMdDeck* md = mdDeck ? sourcelist::AsMd(deck) : nullptr;
  if (mdDeck) {
    // The deck's own move takes no disc number and works on the disc inside it, so the shown disc
    // must be that one.
    if (md == nullptr || !IsShowingDeckDisc()) return;
    writable = md->IsDiscWritable(0) != 0 ? 1 : 0;
  }
  if (m_pSourcePanel->IsTrackEditActive() != 1 || writable != 1) return;
  if (mdDeck) {
    // The deck's group edit follows the drop point, and the selected tracks'
    // flag 0x800 is cleared before the move.
    if (auto* groups = dynamic_cast<CGroupListCtrl*>(m_pSourcePanel->GetTrackList()); groups != nullptr && md->IsGroupMode())
      md->Groups().SetGroupEditState(groups->ClassifyDropPoint(toX, toY));
    for (int t : selected) deck->SetTrackFlags(t, deck->GetTrackFlags(t, m_nCurrentItem) & ~0x800, m_nCurrentItem);
  }
  // For a MiniDisc source md is known to be set here, which MoveListRow relies on.
  const int rc = MoveListRow(move, m_nSourceType, deck, md, m_nCurrentItem, from, to);
  // Neither 0 nor -1 is reported; any other result is shown as a deck error.
  if (rc != 0 && rc != -1) sourcelist::ShowDeckError(deck, rc);
}

void CDiscPanel::MovePreset(int fromX, int fromY, int toX, int toY) {
  if (!m_pSourcePanel) return;
  int from = m_nDragStartRow, to = 0;
  m_pSourcePanel->DropOnLists(fromX, fromY, toX, toY, &from, &to);
  if (from <= 0 || to <= 0 || from == to) return;
  CTuner* tuner = m_pTuner;
  CStationDatabaseApi* stations = GetStationDatabase();
  if (tuner == nullptr || stations == nullptr) return;
  const int band = tuner->GetBand();
  // The station database is changed first, and only its result of 1 lets the tuner's presets be
  // uploaded and the views told. A refused move leaves the tuner as it was.
  if (stations->MovePreset(band, from, to) != 1) return;
  tuner->UploadPresets(band, from, to);
  SendHint(hint::kCategoryAll, srchint::kPresetDragged, 1);
}

void CDiscPanel::MoveToFileAlbum(int fromX, int fromY, int toX, int toY) {
  if (!m_pSourcePanel || !m_pTrackArea || GetRecordingState() != 0) return;
  CMediaBase* tree = m_pTrackArea->GetMediaTree();
  auto* files = dynamic_cast<CFileMediaApi*>(GetSourceDevice());
  if (tree == nullptr || files == nullptr) return;
  // The file tree's hover item is the record of the node under the point.
  const int targetRecord = tree->GetHoverItem();
  const int targetKind = tree->GetRecordType(targetRecord);
  if (ListsAlbums()) {
    // Albums can only go into a folder, and not into the one already shown; both cases end without
    // a message.
    if (targetKind != kKindFolder || targetRecord == m_nCurrentItem) return;
    // The vector's size is also the limit given to GetSelectedTracks, so at most 256 albums move
    // in one drag.
    std::vector<int> list(256, 0);
    const int n = GetSelectedTracks(list.data(), static_cast<int>(list.size()));
    if (n <= 0) return;
    // The target's child count serves as the position for albums. The track move further down
    // passes that count plus 1.
    const int rc = files->MoveTracks(n, list.data(), targetRecord, files->CountChildren(targetRecord));
    if (rc != 0) ShowAlbumResult(rc);
    else SendHint(hint::kCategoryAll, srchint::kTitlesChanged, 1, 255);
    return;
  }
  // The target starts at -1 so that a drop beside the lists can be told from one on a row: a
  // result of 0 or more means that the lists took the drop, and no album move follows.
  int from = m_nDragStartRow, to = -1;
  m_pSourcePanel->DropOnLists(fromX, fromY, toX, toY, &from, &to);
  if (from <= 0 || to >= 0) return;
  if (targetKind != kKindAlbum) {
    ShowPaneWarning(kIdsNotToFileAlbum);
    return;
  }
  if (targetRecord == m_nCurrentItem) {
    ShowPaneWarning(kIdsUseTrackName);
    return;
  }
  CDiscDeck* deck = GetSourceDevice();
  std::vector<int> selected;
  const int n = deck->GetSelectedTracks(&selected, m_nCurrentItem);
  // The track being played must stay where it is. The test applies only when the shown album is
  // the device's current one, since the same track number in another album is a different track.
  if (IsShowingDeckDisc() &&
      std::find(selected.begin(), selected.end(), deck->GetCurrentTrack()) != selected.end()) {
    ShowPaneWarning(kIdsMovingPlayed);
    return;
  }
  // With nothing selected the dragged row moves alone.
  if (n <= 0) selected.assign(1, from);
  // To the end of the target: behind its last track.
  const int rc = files->MoveTracksToAlbum(m_nCurrentItem, static_cast<int>(selected.size()), selected.data(),
                                          targetRecord, files->CountChildren(targetRecord) + 1);
  ShowAlbumResult(rc);
}

void CDiscPanel::ReorderAlbums(int toX, int toY) {
  if (GetRecordingState() != 0 || !m_pSourcePanel || m_pSourcePanel->IsTrackEditActive() != 1) return;
  const int code = HitTest(toX, toY);
  // 514 is 0x202, part 2 of the list area, and only a drop there reorders; 513 (0x201) and every
  // other code end here.
  if (code == 513 || code != 514) return;
  auto* files = dynamic_cast<CFileMediaApi*>(GetSourceDevice());
  CSkinListBase* list = m_pSourcePanel->GetShownList();
  if (files == nullptr || list == nullptr) return;
  std::vector<int> records(256, 0);
  const int n = GetSelectedTracks(records.data(), static_cast<int>(records.size()));
  if (n <= 0) return;
  // The row under the point counted among all the rows (the first visible
  // one is row 1 of the list's window).
  const int position = list->HitTest(toX, toY) + list->GetFirstVisible() - 1;
  // The pane's own item is the target, so the albums stay in their folder and only their position
  // changes. With row 3 under the point and 5 as the first visible row, that position is 3 + 5 - 1
  // = 7.
  const int rc = files->MoveTracks(n, records.data(), m_nCurrentItem, position);
  if (rc != 0) ShowAlbumResult(rc);
  else SendHint(hint::kCategoryAll, srchint::kTitlesChanged, 1, 255);
}

void CDiscPanel::MoveToHdAlbum(int fromX, int fromY, int toX, int toY) {
  if (!m_pSourcePanel || !m_pTrackArea) return;
  int from = m_nDragStartRow, to = -1;
  m_pSourcePanel->DropOnLists(fromX, fromY, toX, toY, &from, &to);
  if (from <= 0 || to >= 0) return;
  CDiscDeck* deck = GetSourceDevice();
  auto* hd = dynamic_cast<CHdUnitApi*>(deck);
  CMediaBase* tree = m_pTrackArea->GetMediaTree();
  if (deck == nullptr || hd == nullptr || tree == nullptr) return;
  int album = m_nCurrentItem;
  // With no album open the rows are the albums themselves, so the dragged row becomes the album
  // and from turns to 0. Dragging row 4 in that list gives album 4 and track 0.
  if (album < 1) {
    album = from;
    from = 0;
  }
  // Here the hover item has to be turned into a record number through the tree, unlike in
  // MoveToFileAlbum, where it is the record already.
  const int target = tree->GetNodeRecord(tree->GetHoverItem());
  const int boundary = hd->GetFirstPlayList();
  if (target < 0) {
    ShowPaneWarning(kIdsNotToFileAlbum);
    return;
  }
  // Records below the first play list and those from it on do not mix. With a boundary of 100,
  // album 5 may go to 99 but not to 100; such a drop is ignored without a message.
  if ((target < boundary) != (album < boundary)) return;
  if (target == album) {
    ShowPaneWarning(kIdsUseTrackName);
    return;
  }
  std::vector<int> selected;
  if (deck->GetSelectedTracks(&selected, album) >= 2) {
    ShowPaneWarning(kIdsMultipleAtOnce);
    return;
  }
  const int rc = hd->MoveTrack(album, from, target, 0);
  if (rc != 0 && rc != -1) sourcelist::ShowDeckError(deck, rc);
}

bool CDiscPanel::PrepareListDrop(int x, int y, std::uint8_t* out) {
  const int code = HitTest(x, y);
  int whole = 0;
  if (code != kZoneNone && (code & 0xF00) == kZoneList && ((code & 0xF) == 1 || (code & 0xF) == 2)) {
    // Part 1 of the list area gives 1 and part 2 gives 0. Elsewhere the output byte is left
    // untouched, so a caller should set it beforehand.
    whole = (code & 0xF) == 1 ? 1 : 0;
    if (out != nullptr) *out = static_cast<std::uint8_t>(whole);
  }
  // The PC sources' tracks must be music the stereo can record: the source
  // panel says why not.
  if ((m_nSourceType == slot::kPcCd || m_nSourceType == slot::kAudioFile) && m_pSourcePanel) {
    // The result is 0 when the tracks may be registered, and otherwise the id of the message that
    // says why not.
    if (const int refusal = m_pSourcePanel->CheckTracksForRegistration(whole); refusal != 0) {
      ShowPaneWarning(refusal);
      return false;
    }
  }
  return true;
}

void CDiscPanel::ChooseRecordGroup() {
  CMdDeck* md = sourcelist::AsMd(GetSourceDevice());
  if (md == nullptr || !md->IsGroupMode() || !m_pSourcePanel) return;
  // A value of 0 or less means that no group is marked, and the method then ends without asking.
  const int group = m_pSourcePanel->GetGroupListValue();
  CAppHost* app = Host();
  if (group <= 0 || app == nullptr) return;
  auto dialogs = app->Parts().Make<CMdEditDialogsApi>(PartContext{.host = app});
  if (!dialogs) return;
  // The choice is asked for first and the pending group looked up after the answer, so a group
  // that became pending while the dialog was open still counts.
  if (dialogs->RunChoice(kChoiceRecordGroup) == kChoiceIntoGroup && md->Groups().GetPendingGroup() == 0) {
    m_pSourcePanel->TrackDragOver(-1, -1);
    md->PrepareRecordToGroup(group);
  } else {
    ShowPaneWarning(kIdsMultipleGroups);
  }
}

// ============================================================ dropped files

void CDiscPanel::OnDropFiles(const std::vector<std::string>& files, POINT pt) {
  if (!IsListedSource(m_nSourceType) || files.empty() || !m_pSourcePanel || !m_pTrackArea) return;
  // A picture on the jacket.
  CJacketPartApi* jacket = m_pTrackArea->GetJacket();
  if (jacket != nullptr) {
    // The right and bottom edges are outside the box, as usual for rectangles. The list test below
    // treats its edges the same way.
    const RECT box = jacket->GetRect();
    if (pt.x >= box.left && pt.x < box.right && pt.y >= box.top && pt.y < box.bottom &&
        m_pSourcePanel->GetCreateOption() == 0) {
      // The name keeps its case: file names are case-sensitive here.
      const std::string& name = files.front();
      // Only the first of the dropped files can become the picture. A longer name is passed over
      // silently, and the return still keeps the drop from being taken as music files.
      if (name.size() <= kMaxPath) jacket->SetPictureFile(name);
      return;
    }
  }
  // Music files into an album.
  const DisplayMode mode = GetDisplayMode();
  const bool fileSource = (m_nSourceType == slot::kAudioFile && mode == dispmode::kFiles) ||
                          (m_nSourceType == slot::kMusicLibrary && mode == dispmode::kList);
  const RECT list = m_pSourcePanel->GetListRect();
  if (!fileSource || pt.x < list.left || pt.x >= list.right || pt.y < list.top || pt.y >= list.bottom) return;
  CDiscDeck* deck = GetSourceDevice();
  auto* reg = dynamic_cast<CFileRegisterApi*>(deck);
  if (deck == nullptr || reg == nullptr) return;
  // Files are registered only while the device is stopped; any other play state is refused with a
  // message.
  if (deck->CurrentPlayState() != PlayState::kStop) {
    ShowPaneWarning(kIdsPlaying);
    return;
  }
  CMediaBase* tree = m_pTrackArea->GetMediaTree();
  int album = -1;
  // When the tree reports an album as its own type, the files go into the shown album wherever
  // they land in the list. Otherwise the row under the point has to name the album.
  if (tree != nullptr && tree->GetRecordType(-1) == kKindAlbum) {
    album = m_nCurrentItem;
  } else if (tree != nullptr) {
    CSkinListBase* shown = m_pSourcePanel->GetShownList();
    const int row = shown != nullptr ? shown->HitTest(pt.x, pt.y) : 0;
    // A row above 0 implies that a list was found, so shown can be used here. Row 2 with 5 as the
    // first visible row asks the tree for child 6.
    const int child = row > 0 ? tree->GetChildRecord(row + shown->GetFirstVisible() - 1) : -1;
    // A folder is not accepted as the target, so album stays -1 and the message below appears.
    if (child >= 0 && tree->GetRecordType(child) != kKindFolder) album = child;
  }
  if (album < 0) {
    ShowPaneWarning(kIdsOnlyFileAlbum);
    return;
  }
  RegisterDroppedFiles(*reg, files, album);
}

void CDiscPanel::RegisterDroppedFiles(CFileRegisterApi& reg, const std::vector<std::string>& files, int album) {
  CDiscDeck* deck = GetSourceDevice();
  const int category = m_nSourceType == slot::kAudioFile ? hint::kCategoryAudioFiles : hint::kCategoryMusicLibrary;
  // The handle is held, not used: the run lasts until it is released on return, after every file
  // has been tried and the refused ones have been told.
  const std::shared_ptr<void> run = reg.BeginRun();
  CRefusedFiles refused;  // told once, after the files tried
  for (const std::string& name : files) {
    // The length is counted in bytes: a name of 256 passes and one of 257 is refused. The files
    // after it are still tried.
    if (name.size() > kMaxPath) {
      ShowPaneWarning(kIdsPathTooLong);
      continue;
    }
    const int rc = reg.RegisterMusicFile(name, album);
    if (rc == CFileRegisterApi::kRegistered) {
      SendHint(category, srchint::kItemSelected, m_nCurrentItem, m_nCurrentItem);
      // The lists take the first hint before the count follows.
      PumpWait(std::chrono::milliseconds(kRegisteredPauseMs));
      // The track count is asked for again after each file, so every hint carries the number
      // including the file just added.
      SendHint(category, srchint::kFileRegistered, m_nCurrentItem, deck != nullptr ? deck->GetTrackCount(0) : 0);
      continue;
    }
    // A break leaves only the switch and so reaches the break that ends the whole loop; a continue
    // goes on with the next file. A full album therefore stops the registration, while a track
    // that is too long is merely skipped.
    switch (rc) {
      case CFileRegisterApi::kTooManyTracks: ShowPaneWarning(kIdsTooManyTracks); break;
      case CFileRegisterApi::kAlbumTooLong: ShowPaneWarning(kIdsAlbumTooLong); break;
      case CFileRegisterApi::kTrackTooLong: ShowPaneWarning(kIdsTrackTooLong); continue;
      // Files that cannot be opened are collected, so that many of them do not each bring up a
      // message of their own.
      case CFileRegisterApi::kCannotOpen: refused.Add(name); continue;
      default:
        // Any other positive result is a message id; 0 and negative ones are passed over silently.
        if (rc > 0) ShowPaneWarning(rc);
        continue;
    }
    break;  // no more files fit the album
  }
  refused.Tell(CFileRegisterApi::kCannotOpen, MB_OK | MB_ICONWARNING);
}
