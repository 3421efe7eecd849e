// The source panel's title-column mode button, keyboard hot spots,
// registration check and MD group-mode queries.
#include <algorithm>

#include "app/api/hd_unit.h"
#include "app/api/pc_sources.h"
#include "app/pccd_drive_api.h"
#include "panes/group_list.h"
#include "panes/group_list_ctrl.h"
#include "panes/source_draw_part.h"
#include "panes/source_label.h"
#include "panes/source_panel.h"
#include "panes/track_list.h"
#include "skin/mode_button.h"
#include "units/disc_deck.h"
#include "units/md_deck.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

// Messages of the registration check.
constexpr int kIdsNoInformation = 63354;
constexpr int kIdsNotMusicFiles = 63181;
constexpr int kIdsTooShort = 63260;
constexpr int kIdsDataTracks = 63182;
// A track must run six seconds or longer to be registered.
constexpr int kShortestSeconds = 6;

// A COLORREF keeps blue in the highest of its three bytes, so 0x954332 is red 0x32 (50), green
// 0x43 (67) and blue 0x95 (149).
constexpr COLORREF kLabelSpotColour = 0x954332;

// The mode button's type by the source's button: the disc sources 3; MD 2;
// the file collections 4; the hard-disk unit 8; none 0.
int ModeButtonType(CAppObjects* host, FunctionSlot sourceType) {
  // A source without a row is treated like a row without a mode button: the result is 0 and
  // CreateModeButton makes nothing.
  const SourceRow* row = SourceRowOfSlot(host, sourceType);
  switch (row != nullptr ? row->panes.modeButton : pane::ModeButton::kNone) {
    case pane::ModeButton::kNone: return 0;
    case pane::ModeButton::kMd: return 2;
    case pane::ModeButton::kDisc: return 3;
    case pane::ModeButton::kFiles: return 4;
    case pane::ModeButton::kHd: return 8;
  }
  // Reached only when the row holds a value outside the cases above, which then counts as no
  // button.
  return 0;
}

// Menu 429's command of a title mode (group mode has its own); 0 for none.
struct ModeCommand {
  TitleMode mode;
  UINT normal, group;
  bool hdOnly;
};
// The rows marked for the hard disk hold one command twice, so group mode changes nothing for
// them. GetTitleModePosition takes the first row whose mode matches, so a second row for the same
// mode would never be reached.
constexpr ModeCommand kModeCommands[] = {
    {listmode::kTitle, 32774, 32919, false},          {listmode::kFileName, 32778, 32920, false},
    {listmode::kTitleOverFile, 32780, 32921, false},  {listmode::kThird, 32905, 32905, true},
    {listmode::kTitleOverThird, 32906, 32906, true},  {listmode::kFileOverThird, 32907, 32907, true},
};

// Negative amounts shrink the rectangle: {10, 10, 50, 30} with -3, -3 becomes {13, 13, 47, 27}.
RECT Grown(RECT r, int dx, int dy) { return RECT{r.left - dx, r.top - dy, r.right + dx, r.bottom + dy}; }

// Every spot of the panel draws the white focus frame; only the list's row
// area takes the arrows and Enter as list keys, the others are stepped
// through and clicked.
constexpr int kSpotFrame = 1;
enum class SpotKind : std::uint8_t { kPart = 0, kListRows = 1 };

// Fills the one entry at the given index and does not advance it. The callers step the index
// themselves and hand the next free one back, so several parts can append to the same table in
// turn.
void Spot(KeyHotSpot* table, int index, int id, RECT r, SpotKind kind, COLORREF colour, int value) {
  SetKeyHotSpot(table, index, id, r.left, r.top, r.right, r.bottom, kSpotFrame, colour, static_cast<std::uint8_t>(kind),
                value);
}

}  // namespace

// -------------------------------------------------------------- mode button

bool CSourcePanel::HasModeButtonShown() const {
  // The button can exist while this answers false: CreateModeButton goes by the row's button kind
  // alone, while this also asks whether the tracks are edited and, for the file view, which list
  // is shown.
  if (!m_pModeButton) return false;
  // The sources whose tracks are edited; the audio files only in their
  // track list.
  const SourceRow* row = SourceRowOfSlot(m_nSourceType);
  if (row == nullptr || !row->editsTracks) return false;
  return row->paneView != PaneView::kFiles || m_nListMode == kListTracks;
}

void CSourcePanel::CreateModeButton() {
  // The old button goes first, so a source without a button type, or a panel without a view, ends
  // up with none rather than with the previous source's button.
  m_pModeButton.reset();
  const int type = ModeButtonType(Host(), m_nSourceType);
  if (type == 0 || m_pView == nullptr) return;
  m_pModeButton = NewModeButton(Objects(), m_pView, type, m_nSourceType);
  // The layout makes room for the button's strip, then it is placed there.
  Layout(m_record);
  m_pModeButton->Place(m_rcModeArea, m_rcModeButton);
  // This must follow the assignment above, because GetTitleModePosition asks the button itself
  // which position a command has. Without a button a matching mode would come out as position 0.
  m_pModeButton->SetMode(GetTitleModePosition() & 7);
}

// Turns the track list's title mode into a position on the mode button, by way of the menu command
// for that mode. Position 3 is the fallback when there is no track list, when the mode is not in
// the table, or when a hard-disk mode meets another source.
int CSourcePanel::GetTitleModePosition() {
  const std::optional<TitleMode> mode = m_pTrackList ? std::optional(m_pTrackList->GetModeWord()) : std::nullopt;
  for (const ModeCommand& c : kModeCommands) {
    // An empty optional equals no mode, so without a track list every row is skipped and the loop
    // falls through to 3.
    if (c.mode != mode) continue;
    if (c.hdOnly && m_nSourceType != slot::kHd) return 3;
    const UINT command = m_bGroupMode ? c.group : c.normal;
    const int position = m_pModeButton ? m_pModeButton->CommandToPosition(command) : -1;
    // A command the button does not know comes back negative and is raised to 0, so the result can
    // be masked with 7 and given to SetMode. Masking -1 instead would give 7.
    return std::max(0, position);
  }
  return 3;
}

void CSourcePanel::UpdateModeButton() {
  if (m_pModeButton) m_pModeButton->SetMode(GetTitleModePosition() & 7);
}

void CSourcePanel::RebuildTimeModeButton() {
  // For other sources neither button is touched. For disc sources CreateModeButton also runs the
  // layout again when it makes a button.
  if (!IsDiscSource(m_nSourceType)) return;
  CreateModeButton();
  if (m_pTimePart) m_pTimePart->CreateModeButton();
}

int CSourcePanel::NotifyButtonPanels(const MSG& msg) {
  ForPanels([&](CPaneButtons& p) { p.RelayEvent(msg); });
  // The music files' button hears the mouse only in the track list, the same limit that
  // HasModeButtonShown sets for the file view.
  if (m_pModeButton && (m_nSourceType != slot::kAudioFile || m_nListMode == kListTracks)) m_pModeButton->RelayEvent(msg);
  if (m_pTimePart) m_pTimePart->RelayToolTip(msg);
  return 1;
}

bool CSourcePanel::GetButtonToolTipText(ToolTipText* request) {
  bool any = false;
  // The panel is asked before the earlier result is looked at. With the operands swapped, the
  // first panel that answers would keep the later ones from being asked.
  ForPanels([&](CPaneButtons& p) { any = p.GetToolTipText(request) || any; });
  return any;
}

// ------------------------------------------------------------- hot spots

int CSourcePanel::AddKeyHotSpots(KeyHotSpot* table, int index, bool reset) {
  // Sources outside the listed ones have no label or list spot here. They get one spot for each
  // strip row, drawn 3 pixels inside the row, and the method ends there.
  if (!IsListedSource(m_nSourceType)) {
    for (int row = 0; row < m_nStripRows; ++row)
      Spot(table, index++, kFocusIdListRow, Grown(GetStripRowRect(row), -3, -3), SpotKind::kPart, kPaneColour, 0);
    return index;
  }
  const bool noButton = m_nSourceType == slot::kTuner || (m_nSourceType == slot::kAudioFile && m_nListMode == kListVariant);
  if (!noButton && m_pModeButton) {
    // The button and the label use their table index as their id, so their ids depend on how many
    // spots were added before them. The list and the time part have fixed ids.
    Spot(table, index, index, m_pModeButton->GetButtonRect(), SpotKind::kPart, kPaneColour, 76);
    ++index;
  }
  if (m_nListMode != kListVariant && m_pLabel) {
    Spot(table, index, index, m_pLabel->GetRect(), SpotKind::kPart, kLabelSpotColour, 0);
    ++index;
  }
  if (CSkinListBase* list = GetShownList()) {
    // Shifting by the negated focus row asks for a move back to row 0: from row 5 the shift is -5.
    // Without reset the list keeps its focus row.
    if (reset) list->ShiftFocusRow(-list->GetFocusRow());
    Spot(table, index++, kFocusIdListRow, list->GetRowArea(), SpotKind::kListRows, kLabelSpotColour, 0);
  }
  if (m_pTimePart) Spot(table, index++, -10, m_pTimePart->GetModeButtonRect(), SpotKind::kPart, kPaneColour, 84);
  return index;
}

int CSourcePanel::AddFileEditHotSpots(KeyHotSpot* table, int index) {
  return m_pFileEditPanel ? m_pFileEditPanel->AddHotSpots(table, index, -2) : index;
}

int CSourcePanel::AddMdEditHotSpots(KeyHotSpot* table, int index) {
  return m_pMdEditPanel ? m_pMdEditPanel->AddHotSpots(table, index, -1) : index;
}

// Adds the spots of a single part, chosen by kind, where AddKeyHotSpots adds the main parts
// together. A part that is absent or not usable in the present mode adds nothing, and the index
// comes back unchanged, so a caller can tell by comparing.
int CSourcePanel::AddPartHotSpot(KeyHotSpot* table, int index, int kind, bool reset) {
  switch (kind) {
    case 7:
      if (m_pModeButton && (m_nSourceType == slot::kMd || m_nSourceType == slot::kHd ||
                            (m_nSourceType == slot::kAudioFile && m_nListMode == kListTracks)))
        Spot(table, index++, 0xF0, Grown(m_pModeButton->GetButtonRect(), 1, 1), SpotKind::kPart, kPaneColour, 76);
      return index;
    case 8:
      if (m_pLabel && m_nListMode != kListVariant && GetDisplayMode() != dispmode::kInfo)
        Spot(table, index++, -4, m_pLabel->GetRect(), SpotKind::kPart, kLabelSpotColour, 0);
      return index;
    case 9:
      if (GetDisplayMode() == dispmode::kInfo) return index;
      // A source without a list falls back to AddKeyHotSpots, which adds its strip rows, so this
      // kind can add more than one spot.
      if (!IsListedSource(m_nSourceType)) return AddKeyHotSpots(table, index, reset);
      if (CSkinListBase* list = GetShownList()) {
        if (reset) list->ShiftFocusRow(-list->GetFocusRow());
        Spot(table, index++, kFocusIdListRow, list->GetRowArea(), SpotKind::kListRows, kLabelSpotColour, 0);
      }
      return index;
    case 11:
      if (m_pTimePart && IsDiscSource(m_nSourceType)) {
        // The frame is grown and then moved up and left, so it ends up uneven: {100, 50, 120, 60}
        // grows to {96, 47, 124, 63} and is shifted to {94, 46, 122, 62}.
        RECT r = Grown(m_pTimePart->GetModeButtonRect(), 4, 3);
        OffsetRect(&r, -2, -1);
        Spot(table, index++, 0xF6, r, SpotKind::kPart, kPaneColour, 84);
      }
      return index;
    case 12: return AddFileEditHotSpots(table, index);
    case 13: return IsListedSource(m_nSourceType) ? AddMdEditHotSpots(table, index) : index;
    default: return index;
  }
}

void CSourcePanel::GetAreaRect(int left, int top, int right, int bottom, RECT* out, int area) {
  (void)top;
  RECT r{};
  // The other areas are derived from this one. With left 0, right 400 and bottom 300 it is {113,
  // 24, 399, 269}, and area 4 then starts at y 269 - 46 = 223. The vertical positions are fixed or
  // measured from the bottom, so top plays no part.
  const RECT a1{left + 113, 24, right - 1, bottom - 31};
  switch (area) {
    case 1: r = a1; break;
    case 2: r = RECT{a1.left, a1.top, a1.right, a1.bottom + kFrameBottomHeight}; break;
    case 3: r = RECT{left + 116, 83, a1.right - kListEdgeWidth - 1, 100}; break;
    case 4: r = RECT{left + 116, a1.bottom - 46, a1.right - kListEdgeWidth - 1, a1.bottom - 46 + kListFrameHeight}; break;
    case 5: r = RECT{left + 116, 54, a1.right - kListEdgeWidth - 1, 54 + kListFrameHeight}; break;
    // Leaving here keeps an unknown number from being used as an index into m_rcArea; the caller's
    // rectangle stays as it was.
    default: return;
  }
  m_rcArea[area] = r;
  if (out != nullptr) *out = r;
}

// ----------------------------------------------------------- registration

int CSourcePanel::CheckTracksForRegistration(int all) {
  // Returns 0 when the tracks may be registered, otherwise the id of the message to show. The
  // tracks are all those of the current disc when all is 1, else the rows selected in the track
  // list. An empty choice passes with 0.
  CDiscDeck* deck = m_pDevice;
  if (deck == nullptr) return kIdsNoInformation;
  const int disc = m_nCurrentItem;
  std::vector<int> tracks;
  if (all == 1) {
    const int count = deck->GetTrackCount(disc);
    for (int t = 1; t <= count; ++t) tracks.push_back(t);
  } else if (CSkinListBase* list = m_pTrackList.get()) {
    for (int row = 1; row <= list->GetRowCount(); ++row)
      if (CSkinListBase::IsSelectedState(list->GetRowState(row))) tracks.push_back(row);
  }
  if (m_nSourceType == slot::kAudioFile) {
    auto* files = dynamic_cast<CFileMediaApi*>(deck);
    for (int t : tracks) {
      // Tracks count from 1 here, but this call takes them from 0, hence t - 1. The first track
      // that fails ends the check, and a missing file is reported before a short time.
      if (files != nullptr && files->IsTrackFileMissing(t - 1, disc) != 0) return kIdsNotMusicFiles;
      // The mask keeps the low 15 bits of the time, so a flag above them cannot make a short track
      // look long: 0x8005 counts as 5 seconds and is refused, 6 passes.
      if ((deck->GetTrackTime(disc, t) & 0x7FFF) < kShortestSeconds) return kIdsTooShort;
    }
  } else if (m_nSourceType == slot::kPcCd) {
    auto* drive = dynamic_cast<CPccdDriveApi*>(deck);
    bool data = false;
    // A single data track among the chosen ones refuses the whole registration. Without the drive
    // interface no track counts as data.
    for (int t : tracks) data = data || (drive != nullptr && drive->IsDataTrack(t) != 0);
    if (data) return kIdsDataTracks;
  }
  return 0;
}

// --------------------------------------------------------- MD group mode

namespace {
// Gives null outside group mode and also when the track list is not a group list, so the callers
// need only one test for both.
CGroupListCtrl* GroupCtrl(const std::unique_ptr<CTrackList>& list, bool groupMode) {
  return groupMode ? dynamic_cast<CGroupListCtrl*>(list.get()) : nullptr;
}
}  // namespace

// Fills one byte per track with the number of its group, 0 for a track in none, and returns the
// track count. With six tracks, group 1 on tracks 2 to 3 and group 2 on 5 to 6, the bytes are 0,
// 1, 1, 0, 2, 2. Outside group mode, or without an MD deck, the vector is empty and the result 0.
int CSourcePanel::GetGroupMap(std::vector<std::uint8_t>* groups) {
  groups->clear();
  CMdDeck* md = sourcelist::AsMd(GetDevice());
  if (GroupCtrl(m_pTrackList, m_bGroupMode) == nullptr || md == nullptr) return 0;
  const int disc = m_nCurrentItem;
  const int count = md->GetTrackCount(disc);
  groups->assign(static_cast<std::size_t>(std::max(0, count)), 0);
  for (int g = 1; g <= md->GetGroupCount(disc); ++g) {
    const int first = md->GetGroupFirstTrack(disc, g), last = md->Groups().GetGroupLastTrack(disc, g);
    // The range is clipped to tracks 1 to count, so a group whose stored limits reach beyond the
    // disc cannot write outside the vector.
    for (int t = std::max(1, first); t <= std::min(last, count); ++t) (*groups)[static_cast<std::size_t>(t - 1)] = static_cast<std::uint8_t>(g);
  }
  return count;
}

int CSourcePanel::GetGroupRowKind(int x, int y) {
  CGroupListCtrl* ctrl = GroupCtrl(m_pTrackList, m_bGroupMode);
  return ctrl != nullptr ? ctrl->ClassifyDropPoint(x, y) : 0;
}

int CSourcePanel::GetGroupListValue() {
  CGroupListCtrl* ctrl = GroupCtrl(m_pTrackList, m_bGroupMode);
  return ctrl != nullptr ? ctrl->DropMarkerGroup() : -1;
}

void CSourcePanel::SelectTrackRow(int track) {
  CGroupListCtrl* ctrl = GroupCtrl(m_pTrackList, m_bGroupMode);
  if (ctrl == nullptr) return;
  // Zero or a negative number stands for the track the deck is on now.
  if (track <= 0 && GetDevice() != nullptr) track = GetDevice()->GetCurrentTrack();
  ctrl->ClearSelection();
  // The row is looked up by track key, since the group list's index also tells rows of other kinds
  // apart. The selection is already cleared, so a track without a row leaves nothing selected.
  const int row = ctrl->Index().FindByKey(track, CGroupIndex::kTrack, true);
  if (row > 0) ctrl->SelectRows(row, 1);
}

// ------------------------------------------------------------ pass-throughs

void CSourcePanel::SetTimeDisplayMode(UINT command) {
  const int mode = CTimeDisplayPart::ModeOfCommand(command);
  // A command that is no time mode gives a negative number and is ignored.
  if (m_pTimePart && mode >= 0) m_pTimePart->ChangeTimeMode(mode);
}

void CSourcePanel::CloseEditBoxes() {
  if (m_pTrackList) m_pTrackList->CloseEditBox();
  for (CGroupList* g : {m_pGroupList.get(), m_pGroupVariant.get()})
    if (g != nullptr) g->CloseEditBox();
  if (m_pLabel) m_pLabel->CancelTitleEdit();
}

void CSourcePanel::CommitEdit(int a, int b) {
  // The tuner and the web radio edit preset names in their two lists only.
  if (m_nSourceType == slot::kTuner || m_nSourceType == slot::kWebRadio) {
    if (CSkinListBase* list = EditedTrackList()) list->EndEdit(a, b);
    if (CSkinListBase* variant = EditedGroupVariant()) variant->EndEdit(a, b);
    return;
  }
  // Unlike CloseEditBoxes, which cancels the label's edit, this ends the edits with the caller's
  // two values. The label takes them as plain yes or no.
  if (m_pTrackList) m_pTrackList->EndEdit(a, b);
  if (m_pLabel) m_pLabel->EndTitleEdit(a != 0, b != 0);
  if (m_pGroupList) m_pGroupList->EndEdit(a, b);
  if (m_pGroupVariant) {
    // The music files' folder level (no album chosen) ends its edit
    // whole when it steps back.
    if (m_nSourceType == slot::kAudioFile && m_nCurrentItem <= 0 && b == 1) m_pGroupVariant->EndEdit(b, b);
    else m_pGroupVariant->EndEdit(a, b);
  }
  if (m_bGroupMode) RefreshPanels();
}

int CSourcePanel::GetTrackListTopRow() {
  CSkinListBase* list = GetShownList();
  return list != nullptr ? list->GetFirstVisibleRow() : 0;
}

// Collects row numbers, counted from 1, from whichever list is shown; CheckTracksForRegistration
// reads the track list instead. The caller's vector is emptied first, so it is empty when no list
// is shown.
int CSourcePanel::GetSelectedTracks(std::vector<int>* rows) {
  rows->clear();
  if (CSkinListBase* list = GetShownList())
    for (int row = 1; row <= list->GetRowCount(); ++row)
      if (CSkinListBase::IsSelectedState(list->GetRowState(row))) rows->push_back(row);
  return static_cast<int>(rows->size());
}

void CSourcePanel::GetListArea(RECT* rc) {
  CSkinListBase* list = GetShownList();
  *rc = list != nullptr ? list->GetListRect() : RECT{};
}

void CSourcePanel::ShowFocusRow() {
  if (CSkinListBase* list = GetShownList()) list->ShowFocusRow(true);
}

void CSourcePanel::ListMouseEvent(UINT message, UINT flags, int x, int y) {
  // Points outside the list are dropped before the message is looked at, and messages other than
  // these three are ignored.
  if (HitTest(POINT{x, y}) != kHitList) return;
  CSkinListBase* list = GetShownList();
  switch (message) {
    case WM_LBUTTONDOWN: list->OnLButtonDown(flags, x, y); break;
    case WM_LBUTTONUP: list->OnLButtonUp(flags, x, y); break;
    case WM_MOUSEMOVE: list->OnMouseMove(flags, x, y); break;
    default: break;
  }
}

void CSourcePanel::SetGroupListOption(int value) {
  // The value is kept even when no group list is shown. The group list is given only bit 0x10 of
  // it, the variant the whole value: 0x13 becomes 0x10 for the first and stays 0x13 for the
  // second.
  m_nGroupListOption = value;
  if (m_nListMode == kListGroups && m_pGroupList) m_pGroupList->SetGroupFilter(value & 0x10, 0);
  else if (m_nListMode == kListVariant && m_pGroupVariant) m_pGroupVariant->SetGroupFilter(value, 0);
}

bool CSourcePanel::IsLabelPressed() const { return m_pLabel && m_pLabel->IsPressed(); }

int CSourcePanel::GetTimePartState() const { return m_pTimePart ? m_pTimePart->GetTimeMode() : CTimeDisplayPart::kModeTotal; }

void CSourcePanel::SetFuncPanelFlag(int value) {
  if (m_pFileEditPanel) m_pFileEditPanel->SetMoreState(value);
}

void CSourcePanel::SetHdAlbum(int album) {
  if (m_nSourceType != slot::kHd) return;
  auto* hd = dynamic_cast<CHdUnitApi*>(m_pDevice);
  const int count = hd != nullptr ? hd->GetAlbumCount() : 0;
  // The panels are refreshed only when the album crosses the unit's album count. With 10 albums,
  // going from 3 to 7 does nothing, while 7 to 11 updates both. The old album is read from
  // m_nCurrentItem, so this must run before that member takes the new one.
  if ((album > count) == (m_nCurrentItem > count)) return;
  for (CPaneButtons* p : {m_pFileEditPanel.get(), m_pMdEditPanel.get()}) {
    if (p == nullptr) continue;
    p->SetCurrentItem(album);
    p->Refresh();
  }
}

void CSourcePanel::RequestHotSpotRefresh() {
  // Nothing is redrawn here; the hint carries the panel's flags along with the focus id, under
  // this source's function code.
  sourcelist::Send(Host(), CUpdateHint(GetSourceFunctionCode(m_nSourceType),
                                       hintdata::FocusRedraw{.focusId = -16, .flags = static_cast<int>(m_dwFlags)}));
}
