/*
 * Lists the tracks of an MD disc as a tree, with group rows that open and close over their tracks.
 * The deck holds the titles, times and flags, while the index, built from the deck's track count
 * and group spans, turns a visible row into a kind and a key (the track or group number). Row
 * methods check the deck and the row, map the row to its key and then ask the deck. After a change
 * of disc, source or contents the index has to be rebuilt first, then the rows counted, then
 * drawn. Most hints get this order from a route table; those that depend on their values or on the
 * playing row are handled one by one.
 */
#include "panes/group_list_ctrl.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "app/api/recording.h"
#include "app/error_message.h"
#include "app/quenday_doc.h"
#include "platform/ui/msgbox.h"
#include "skin/focus_highlight.h"
#include "skin/skin_context.h"
#include "units/disc_deck.h"
#include "units/hint_routes.h"
#include "units/md_deck.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

using namespace plat;

// DrawRow picks an entry as a shape constant plus an optional highlight offset, so the order here
// is tied to those constants. The entry count is passed separately to Init.
const SkinPart CGroupListCtrl::kConnectorTable[6] = {
    {987, 0, 0, CSkinPartPainter::kMasked, 1440, 33, 13, 16}, {987, 0, 0, CSkinPartPainter::kMasked, 1454, 33, 13, 16},
    {987, 0, 0, CSkinPartPainter::kMasked, 1566, 33, 13, 16}, {987, 0, 0, CSkinPartPainter::kMasked, 1469, 33, 13, 16},
    {987, 0, 0, CSkinPartPainter::kMasked, 1483, 33, 13, 16}, {987, 0, 0, CSkinPartPainter::kMasked, 1580, 33, 13, 16},
};

namespace {

// Parts of the row icon tables: the plus and minus boxes and their
// selected forms.
constexpr int kPartPlus = 7;
constexpr int kPartMinus = 8;
// Added to either box: a selected plus is 7 + 2 = 9, a selected minus 8 + 2 = 10.
constexpr int kPartSelectedOffset = 2;

}  // namespace

CGroupListCtrl::CGroupListCtrl(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, Window* view,
                               std::uint32_t flags, COLORREF background, Dc* backBuffer)
    : CTrackList(objects, frames, sourceType, view, flags, background, backBuffer) {}

// Callers test the result for null and then list, read and write nothing, so a source without an
// MD deck shows an empty list.
CMdDeck* CGroupListCtrl::Md() const { return sourcelist::AsMd(m_pDevice); }

void CGroupListCtrl::Initialize() {
  CTrackList::Initialize();
  m_treePainter.Init(m_pOwner, kConnectorTable, 6, &CSkinContext::GetSkinSheet(CSkinContext::kSheetIcons), nullptr);
  EnableEdit(true);
  // The index must exist before the count: CountRows reads the visible rows from it.
  BuildIndex();
  RefreshRowCount();
}

// ------------------------------------------------------------------ index

std::vector<GroupSpan> CGroupListCtrl::ReadGroups() {
  std::vector<GroupSpan> groups;
  CMdDeck* md = Md();
  if (md == nullptr) return groups;
  const int count = md->GetGroupCount(m_nCurrentItem);
  // A negative count is taken as 0, because cast to an unsigned size it would ask for an enormous
  // reservation. The loop below then adds nothing.
  groups.reserve(static_cast<std::size_t>(std::max(count, 0)));
  // Groups are numbered from 1, so group g ends up at position g - 1.
  for (int g = 1; g <= count; ++g)
    groups.push_back({md->GetGroupFirstTrack(m_nCurrentItem, g), md->Groups().GetGroupLastTrack(m_nCurrentItem, g),
                      md->GetGroupTrackCount(m_nCurrentItem, g)});
  return groups;
}

void CGroupListCtrl::BuildIndex() {
  // The device is looked up again because the source may have changed. When none is found the
  // former one stays in use.
  if (CDiscDeck* deck = GetSourceDevice(m_nSourceType)) m_pDevice = deck;
  if (Md() == nullptr) {
    m_index.Clear();
    return;
  }
  m_index.Build(std::max(0, m_pDevice->GetTrackCount(m_nCurrentItem)), ReadGroups());
}

// The same steps as BuildIndex, which only Initialize calls; later changes of disc, source or
// contents come through here.
void CGroupListCtrl::RebuildIndex() {
  if (CDiscDeck* deck = GetSourceDevice(m_nSourceType)) m_pDevice = deck;
  if (Md() == nullptr) {
    m_index.Clear();
    return;
  }
  m_index.Rebuild(std::max(0, m_pDevice->GetTrackCount(m_nCurrentItem)), ReadGroups());
}

void CGroupListCtrl::CountRows() {
  if (CDiscDeck* deck = GetSourceDevice(m_nSourceType)) m_pDevice = deck;
  CMdDeck* md = Md();
  if (md == nullptr) {
    m_nRowCount = 0;
    return;
  }
  // With a filled index a collapsed group counts as one row. With an empty one every track and
  // every group counts: 12 tracks in 3 groups give 15 rows.
  m_nRowCount = m_index.GetCount() > 0
                    ? m_index.GetVisibleRows()
                    : std::max(0, md->GetTrackCount(m_nCurrentItem)) + md->GetGroupCount(m_nCurrentItem);
}

// Group rows and rows outside the list give -1, so callers test for a result above 0 before using
// it as a track number.
int CGroupListCtrl::TrackOfRow(int row) { return IsTrackRow(row) ? m_index.GetKeyOfRow(row) : -1; }

// ------------------------------------------------------------ row mapping

int CGroupListCtrl::GetRowState(int row) {
  CMdDeck* md = Md();
  if (md == nullptr || !IsShown(row)) return 0;
  const int key = m_index.GetKeyOfRow(row);
  // The flag calls take the key before the disc, whereas the span, count and time calls take the
  // disc first. Both are plain numbers, so the compiler will not notice a swap.
  if (IsGroupRow(row)) return md->Groups().GetTrackGroupFlags(key, m_nCurrentItem) & 0xFFFF;
  return md->GetTrackFlags(key, m_nCurrentItem) & 0xFFFF;
}

void CGroupListCtrl::SetRowState(int row, int state) {
  CMdDeck* md = Md();
  if (md == nullptr || !IsShown(row)) return;
  const int key = m_index.GetKeyOfRow(row);
  if (!IsGroupRow(row)) {
    md->SetTrackFlags(key, state, m_nCurrentItem);
    return;
  }
  if (m_index.GetEntry(row, true).bExpanded == 0 && (state & kRowSelected) == 0) {
    // A collapsed group takes its hidden tracks out of the selection.
    const int last = md->Groups().GetGroupLastTrack(m_nCurrentItem, key);
    // The test of last keeps a group without a last track out of the loop.
    for (int t = md->GetGroupFirstTrack(m_nCurrentItem, key); last >= 1 && t <= last; ++t) {
      const int flags = md->GetTrackFlags(t, m_nCurrentItem);
      if ((flags & kRowSelected) == 0) continue;
      md->SetTrackFlags(t, flags & ~kRowSelected, m_nCurrentItem);
      // Hidden tracks are part of the selection count (see ResetSelectedCount), so each one
      // cleared lowers it, but not below 0. The group row's own share is not adjusted here.
      if (m_nSelected > 0) --m_nSelected;
    }
  }
  md->Groups().SetTrackGroupFlags(key, state, m_nCurrentItem);
}

// Counts from the deck's flags rather than from the visible rows, so selected tracks in collapsed
// groups are included. Four selected tracks and one selected group give 5.
void CGroupListCtrl::ResetSelectedCount() {
  CMdDeck* md = Md();
  m_nSelected = 0;
  if (md == nullptr) return;
  std::vector<int> tracks;
  m_nSelected = std::max(0, md->GetSelectedTracks(&tracks, m_nCurrentItem));
  for (int g = 1; g <= md->GetGroupCount(m_nCurrentItem); ++g)
    if ((md->Groups().GetTrackGroupFlags(g, m_nCurrentItem) & kRowSelected) != 0) ++m_nSelected;
}

void CGroupListCtrl::ReadTitle(int variant, int row, std::string* out) {
  // Cleared first, so a missing deck or a row that is not shown yields an empty title instead of
  // the caller's old text.
  out->clear();
  CMdDeck* md = Md();
  if (md == nullptr || !IsShown(row)) return;
  const int key = m_index.GetKeyOfRow(row);
  if (IsGroupRow(row)) md->Groups().GetGroupName(variant, out, m_nCurrentItem, key);
  else md->GetTrackTitle(variant, key, out, m_nCurrentItem);
}

void CGroupListCtrl::GetRowTexts(int row, std::string* first, std::string* second) {
  // The group list shows titles only: an artist mode leaves the lines empty.
  sourcelist::TextsByMode(
      m_titleMode, [&](int variant, std::string* out) { ReadTitle(variant, row, out); }, [](std::string* out) { out->clear(); },
      first, second);
}

void CGroupListCtrl::GetEditText(int row, int line, std::string* text) {
  sourcelist::CellTextByMode(
      m_titleMode, line, [&](int variant, std::string* out) { ReadTitle(variant, row, out); },
      [](std::string* out) { out->clear(); }, text);
}

int CGroupListCtrl::GetRowTime(int row) {
  CMdDeck* md = Md();
  if (md == nullptr || !IsShown(row)) return 0;
  const int key = m_index.GetKeyOfRow(row);
  return IsGroupRow(row) ? md->Groups().GetGroupTime(m_nCurrentItem, key) : md->GetTrackTime(m_nCurrentItem, key);
}

void CGroupListCtrl::GetNumberText(int row, std::string* text) {
  text->clear();
  if (!IsShown(row)) return;
  char buf[16];
  // Tracks and groups are numbered separately: group 2 and track 2 both show "002".
  std::snprintf(buf, sizeof buf, "%03d", m_index.GetKeyOfRow(row));
  *text = buf;
}

std::string CGroupListCtrl::GetGapText(int row) {
  CMdDeck* md = Md();
  if (md == nullptr || !IsShown(row)) return std::string();
  const int key = m_index.GetKeyOfRow(row);
  if (IsGroupRow(row)) {
    char buf[16];
    // A group of five tracks shows "5Tr" where a track shows its recording mode.
    std::snprintf(buf, sizeof buf, "%dTr", md->GetGroupTrackCount(m_nCurrentItem, key));
    return buf;
  }
  // The base class is handed the track number, not the row, since group rows push the two apart.
  return CTrackList::GetGapText(key);  // the track's recording mode
}

int CGroupListCtrl::GetColourIndex(int state) {
  // A selected row, then the play and record marks by their own bits; a
  // group row without any state stands in the group colour.
  if (state & kRowSelected) return 3;
  // Both mark bits together (0x300) are a case of their own, not a mix of the two single ones.
  switch (state & kRowMarkBits) {
    case 0x100: return 4;
    case 0x200: return 2;
    case 0x300: return 1;
    default: break;
  }
  // Only the state is passed in, so the row comes from m_nDrawRow, which DrawRow sets for the
  // duration of one row. Outside drawing it is 0 and the group colour is not chosen.
  return state == 0 && IsGroupRow(m_nDrawRow) ? kGroupColour : 0;
}

COLORREF CGroupListCtrl::GetTextColour(int index, int row) {
  // Group titles, like the titles of the tracks inside a group, stand in
  // white.
  if (index == kGroupColour) return Colours(0).text;
  return CTrackList::GetTextColour(index, row);
}

COLORREF CGroupListCtrl::GetNumberColour(int index, int row) {
  // The number of an unselected track inside a group takes the group
  // colour's text, as the group's own number does, whatever mark the track
  // carries.
  if (IsInnerTrack(row) && (StateOf(row) & kRowSelected) == 0) return Colours(kGroupColour).text;
  return CTrackList::GetNumberColour(index, row);
}

// ---------------------------------------------------------------- editing

int CGroupListCtrl::GetClickEditKind(int row, int line) {
  CMdDeck* md = Md();
  if (md == nullptr) return 0;
  // A click on a disc that is not the current one is answered with a message here. GetEditKind
  // refuses silently, so it can be asked without user action. Item 0 passes this test.
  if (m_nCurrentItem != md->GetCurrentDisc() && m_nCurrentItem != 0) {
    CStackMarker().ShowErrorMessage(kIdsDiscNotLoaded, MB_OK | MB_ICONWARNING);
    return 0;
  }
  return GetEditKind(row, line);
}

// Returns 0 for no editing, 2 when the list allows title writing and the deck reports the disc
// writable, and 1 otherwise. A row whose state is exactly kNotOnDisc cannot be edited. The edit
// style is set as a side effect.
int CGroupListCtrl::GetEditKind(int row, int) {
  CMdDeck* md = Md();
  if (md == nullptr || !IsShown(row) || !sourcelist::IsDiscReady(md, m_nCurrentItem) ||
      GetRowState(row) == trackflag::kNotOnDisc)
    return 0;
  SetEditStyle(2);
  return GetTitleWrite() && md->IsDiscWritable(m_nCurrentItem) == 1 ? 2 : 1;
}

// The result is the deck's error code, 0 for success. A missing deck or a row that is not shown
// also gives 0, so PasteTitles does not stop there.
int CGroupListCtrl::SetRowName(int variant, int row, const std::string& text, int) {
  CMdDeck* md = Md();
  if (md == nullptr || !IsShown(row)) return 0;
  const int key = m_index.GetKeyOfRow(row);
  if (IsGroupRow(row)) return md->Groups().BuildGroupTitle(variant, text, m_nCurrentItem, key);
  return md->SetTrackTitle(variant, key, text, m_nCurrentItem);
}

int CGroupListCtrl::SetRowThirdText(int which, int row, const std::string& text, int) {
  CMdDeck* md = Md();
  // Artists belong to tracks: a group row takes none.
  if (md == nullptr || !IsTrackRow(row)) return 0;
  return md->SetTrackArtist(which, m_index.GetKeyOfRow(row), text, 0);
}

bool CGroupListCtrl::PasteTitles(const std::string& source) {
  if (!sourcelist::Ask(kIdsOverwriteTexts, MB_YESNO | MB_ICONQUESTION)) return false;
  // An edit in progress ends before the titles are overwritten. From BeginUpdate(1) on there is no
  // early return, so the closing BeginUpdate(0) is reached after an error too.
  EndEdit(1, 0);
  BeginUpdate(1);
  // Each row takes its title line; a track row then takes its artist line,
  // a group row none. Rows are the shown ones, in display order. The artist
  // goes to the row's own track, not to the track whose number is the row
  // number: group rows push the rows away from the track numbers, so that
  // number would name another track than the line's title did.
  std::string text = source;
  int result = 0;
  // With group 1 in row 1 and its track 1 in row 2, the lines A, B, C become the group's title,
  // the track's title and the track's artist. The loop ends with the text, leaving later rows
  // unchanged, or at the first error.
  for (int row = 1; row <= m_nRowCount && !text.empty() && result == 0; ++row) {
    result = SetRowName(kTextFirst, row, sourcelist::TakeLine(&text), 1);
    if (result == 0 && IsTrackRow(row) && !text.empty()) result = SetRowThirdText(kTextFirst, row, sourcelist::TakeLine(&text), 1);
  }
  // Rows written before the error keep their new titles, so the index and the rows are refreshed
  // in both cases.
  if (result != 0) sourcelist::ShowDeckError(m_pDevice, result);
  RebuildIndex();
  Reload(true);
  BeginUpdate(0);
  return result == 0;
}

void CGroupListCtrl::GetCellRect(int row, RECT* rc) {
  CSkinListBase::GetCellRect(row, rc);
  // The same shift that DrawRow gives the cells of a track inside a group; the two have to agree.
  if (IsInnerTrack(row)) rc->left += kIndent;
}

// ---------------------------------------------------------------- drawing

void CGroupListCtrl::DrawRow(int row, Dc& dc, RECT r) {
  if (m_pDevice == nullptr) return;
  // Has to be set before the drawing steps, because GetColourIndex reads it. It is reset to 0 at
  // the end.
  m_nDrawRow = row;
  const Font old = dc.SelectFont(m_fontRow);
  DrawRowFrame(dc, row, r);
  if (IsShown(row) && row <= m_nRowCount) {
    RECT cells = r;
    if (IsInnerTrack(row)) {
      // The connector fills the indent; the cells start after it.
      const int index = GetColourIndex(StateOf(row));
      dc.FillSolidRect(RECT{r.left, r.top, r.left + kIndent, r.bottom}, Colours(index).frame);
      // The index is read in two ways: GetEntry with false takes a position in the index, with
      // true a visible row. FindRow converts from row to position.
      const int pos = m_index.FindRow(row);
      // A track with a following sibling gets the tee, the last one of its group the corner, which
      // ends the branch.
      const bool more = m_index.GetEntry(pos, false).nNextSibling > 0;
      // Colour indexes 1 (both mark bits) and 3 (selected) use the highlighted connectors.
      const int highlight = index == 1 || index == 3 ? kConnectorHighlight : 0;
      m_treePainter.Draw(dc, RECT{r.left, r.top, r.left + kIndent, r.top + 16},
                         (more ? kConnectorTee : kConnectorCorner) + highlight, false);
      // A connector piece is 16 high and a two-line row 32, so the lower half needs its own
      // vertical piece or the branch would break before the next track. The last track has nothing
      // below to join.
      if (more && IsTwoLineMode())
        m_treePainter.Draw(dc, RECT{r.left, r.top + 16, r.left + kIndent, r.top + 32}, kConnectorLine + highlight,
                           false);
      cells.left += kIndent;
    }
    DrawIconCell(dc, row, cells);
    DrawTitleLines(dc, row, cells);
    // The gap and time cells take the unshifted rectangle, so their columns stay aligned between
    // group rows and indented tracks.
    DrawGapCell(dc, row, r);
    DrawTimeCell(dc, row, r);
  } else if (GetAnimationRow() > m_nRowCount) {
    // Reached for a row outside the list: an animation left on a row that no longer exists, as
    // after collapsing or a shorter disc, is stopped.
    StopPlayAnimation();
  }
  dc.SelectFont(old);
  m_nDrawRow = 0;
}

void CGroupListCtrl::DrawRowMark(Dc& dc, int row, RECT rowRect, int mark) {
  if (!IsGroupRow(row)) {
    CTrackList::DrawRowMark(dc, row, rowRect, mark);
    return;
  }
  const bool expanded = m_index.GetEntry(row, true).bExpanded != 0;
  int part = expanded ? kPartMinus : kPartPlus;
  // Mark 3 is the selected state, as in GetColourIndex.
  if (mark == 3) part += kPartSelectedOffset;
  SelectPartTable(row);
  m_iconPainter.Draw(dc, StateImageRect(rowRect), part, false);
  // In two-line mode the box covers only the upper line, so a vertical piece links an open group
  // to its first track.
  if (expanded && IsTwoLineMode()) {
    RECT icon;
    GetIconRect(&icon, rowRect);
    RECT line{icon.left, rowRect.top + 16, icon.left + kIndent, rowRect.top + 32};
    m_treePainter.Draw(dc, line, kConnectorLine, false);
  }
}

RECT CGroupListCtrl::StateImageRect(RECT rowRect) {
  RECT cell;
  GetIconRect(&cell, rowRect);
  return RECT{cell.right - kImageSide, cell.top, cell.right, cell.top + kImageSide};
}

RECT CGroupListCtrl::AnimationRect(RECT rowRect) {
  RECT square = StateImageRect(rowRect);
  square.right -= 2;
  square.bottom -= 1;
  return square;
}

void CGroupListCtrl::RedrawAll() {
  Dc* dc = GetDrawDC();
  if (dc == nullptr) return;
  Paint(*dc);
  EndDraw(dc);
}

// Does not touch the index: callers whose tracks or groups may have changed run RebuildIndex
// first.
void CGroupListCtrl::Reload(bool redraw) {
  RefreshRowCount();
  if (redraw) RedrawAll();
}

// ------------------------------------------------------------ source state

void CGroupListCtrl::SetDisc(int disc, bool redraw) {
  // The item is set ahead of the base class call because RebuildIndex reads it, and the index has
  // to describe the new disc before the base class may redraw.
  SetCurrentItem(disc);
  RebuildIndex();
  CTrackList::SetDisc(disc, redraw);
}

int CGroupListCtrl::SetSource(FunctionSlot sourceType) {
  // The base class takes the new source first, since RebuildIndex finds the device by the source
  // type.
  const int rc = CTrackList::SetSource(sourceType);
  RebuildIndex();
  Reload(true);
  return rc;
}

// ------------------------------------------------------------------ mouse

void CGroupListCtrl::SendToggled(int row) {
  // toggledByList marks a toggle the list has already carried out. OnListEvent ignores hints
  // marked so; otherwise one coming back would flip the group again.
  sourcelist::Send(Objects(), CUpdateHint(GetWindowCategory(), hintdata::GroupRow{.action = hintdata::GroupRow::kToggled,
                                                                                 .group = row, .toggledByList = true}));
}

// Sends no hint itself. A toggle by the user is followed by SendToggled, while one that arrived as
// a hint is not, which prevents an echo.
void CGroupListCtrl::ToggleGroup(int row) {
  if (!IsGroupRow(row)) return;
  const int key = m_index.GetKeyOfRow(row);
  const int animated = TrackOfRow(GetAnimationRow());
  CMdDeck* md = Md();
  // The animation is tied to a row, and collapsing takes the rows of this group's tracks away. The
  // group is compared by number before the index changes.
  if (md != nullptr && animated > 0 && md->FindGroupOfTrack(m_nCurrentItem, animated) == key) StopPlayAnimation();
  m_index.ToggleExpand(row, true);
  Reload(true);
}

void CGroupListCtrl::OnLButtonDblClk(UINT, int x, int y) {
  const int row = HitTest(x, y);
  if (!IsShown(row) || m_pDevice == nullptr) return;
  if (IsTrackRow(row)) {
    const int recording = GetRecordingState();
    // Only states 0 and 1 let a double click on a track through. In state 1 the target side asks
    // about the registration and does not play, while the other windows go on to play.
    if (recording != 0 && recording != 1) return;
    // On the dubbing window's target side a pending registration is asked
    // about instead.
    const bool target = (m_dwFlags & (dispflag::kSourceWindow | dispflag::kDubbingSource)) == 0;
    if (recording == 1 && target) {
      if (!sourcelist::Ask(kIdsStopRegistration, MB_OKCANCEL | MB_ICONQUESTION)) return;
      CQuendayDoc* doc = PaneDocument();
      if (CAppRecJob* job = doc != nullptr ? doc->GetRecJob() : nullptr) job->CancelRegistration();
      return;
    }
    m_pDevice->PlayDisc(m_nCurrentItem, m_index.GetKeyOfRow(row));
    return;
  }
  if (m_index.GetFirstChild(row, true) <= 0) return;  // a group without tracks
  if (GetRecordingState() != 0) StopPlayAnimation();
  ToggleGroup(row);
  SendToggled(row);
}

void CGroupListCtrl::ScrollRowToTop(int row) {
  const int visible = std::max(1, GetVisibleRows());
  // Keeps the last page full. With 20 rows and 8 visible, row 15 scrolls to 13 and row 3 to 3.
  // When all rows fit, or the row is 0 or less, the result is 1.
  ScrollTo(std::max(1, std::min(row, m_nRowCount - visible + 1)), true);
}

// ---------------------------------------------------------- drag and drop

int CGroupListCtrl::ClassifyDropPoint(int x, int y) {
  const int row = x < 0 || y < 0 ? 0 : HitTest(x, y);
  if (!IsShown(row)) return kDropNone;
  RECT r;
  GetRowRect(row, &r);
  // The half of the row decides whether the drop goes to the gap above or below it. A row from 64
  // to 96 is split at 80, and 80 itself belongs to the upper half.
  const bool upper = y <= (r.top + r.bottom) / 2;
  const GroupIndexEntry e = m_index.GetEntry(row, true);
  const GroupIndexEntry above = m_index.GetEntry(row - 1, true);
  // Depth 3 marks a track inside a group. For row 1 there is no row above, so the entry read for
  // row 0 is not used.
  const bool aboveInTree = row > 1 && (above.nKind == CGroupIndex::kGroup || above.nDepth == 3);
  if (e.nKind == CGroupIndex::kGroup) {
    if (upper) return aboveInTree ? kDropGroupEdge : kDropTopLevel;
    // Below an open or empty group lies the place of its first track. Below a collapsed group with
    // tracks the gap comes after the whole group, hence its edge.
    return e.bExpanded != 0 || e.nFirstChild <= 0 ? kDropGroupStart : kDropGroupEdge;
  }
  if (e.nDepth == 3) {
    // The gap above a group's first track is the group's start; between two of its tracks it is
    // inside. Below the last one it is the edge, where a drop could belong to the group or not.
    if (upper) return m_index.GetEntry(e.nParent, false).nFirstChild == e.nSelf ? kDropGroupStart : kDropInGroup;
    return e.nNextSibling <= 0 ? kDropGroupEdge : kDropInGroup;
  }
  // A track outside the groups meets an edge only in its upper half, and only directly under a
  // group row or a group's track.
  if (e.nKind == CGroupIndex::kTrack) return upper && aboveInTree ? kDropGroupEdge : kDropTopLevel;
  return kDropNone;
}

int CGroupListCtrl::GetTrackForRow(int row, bool first) { return m_index.GetTrackForRow(row, first); }

void CGroupListCtrl::MapDragRows(int* dragged, int* target, int adjusted) {
  m_index.MapDragRows(dragged, target, adjusted);
}

int CGroupListCtrl::JoinGroupUnderMarker(int track) {
  CMdDeck* md = Md();
  if (md == nullptr) return 0;
  // Groups without tracks are passed over backwards: a marker on group 3 with 3 and 2 empty brings
  // g down to 1, and the deck is handed 2. A marker outside all groups leaves -1 and hands over 0.
  int g = DropMarkerGroup();
  while (g > 0 && md->GetGroupTrackCount(m_nCurrentItem, g) <= 0) --g;
  const int rc = md->Groups().MoveTrackInGroup(track, g + 1);
  // The track leaves the selection only once the move has succeeded; after an error it stays
  // selected.
  if (rc == 0) md->SetTrackFlags(track, md->GetTrackFlags(track, m_nCurrentItem) & ~kRowSelected, m_nCurrentItem);
  if (rc != 0) sourcelist::ShowDeckError(md, rc);
  return rc;
}

int CGroupListCtrl::MoveDraggedRow(int draggedRow, int x, int y) {
  CMdDeck* md = Md();
  if (md == nullptr) return 0;
  int from = draggedRow;
  int to = HitTest(x, y);
  const int adjusted = DropTargetRow(*this, x, y, 1, draggedRow);
  // Read while the target is still a row: MapDragRows turns both values into what MoveTrack takes,
  // after which the kind could no longer be looked up.
  const int kindAtPoint = m_index.GetKindOfRow(to);
  MapDragRows(&from, &to, adjusted);
  // A negative value means there is nothing to move. It returns 0 like a successful move, so the
  // caller sees no error.
  if (from < 0 || to < 0) return 0;
  // A drop on its own place: the track joins the group under the point.
  if (from == to && kindAtPoint == CGroupIndex::kTrack) return JoinGroupUnderMarker(from);
  const int rc = md->MoveTrack(from, to);
  if (rc != 0) sourcelist::ShowDeckError(md, rc);
  return rc;
}

int CGroupListCtrl::TrackAtPoint(int x, int y) { return m_index.GetKeyOfRow(x < 0 || y < 0 ? 0 : HitTest(x, y)); }

// Gives a group number, unlike GroupRowOf, which gives the row of the group's header. Both return
// -1 outside the groups.
int CGroupListCtrl::DropMarkerGroup() {
  const int row = GetDropMarkerRow();
  if (!IsShown(row)) return -1;
  const GroupIndexEntry e = m_index.GetEntry(row, true);
  if (e.nKind == CGroupIndex::kGroup) return e.nKey;
  if (e.nDepth == 3) return m_index.GetEntry(e.nParent, false).nKey;
  return -1;
}

int CGroupListCtrl::GroupRowOf(int row) {
  if (!IsShown(row)) return -1;
  const GroupIndexEntry e = m_index.GetEntry(row, true);
  if (e.nKind == CGroupIndex::kGroup) return row;
  if (e.nDepth == 3) return m_index.GetEntry(e.nParent, false).nRow;
  return -1;
}

void CGroupListCtrl::RedrawGroupHeaders(int row, int other) {
  const int first = GroupRowOf(row), second = GroupRowOf(other);
  // Equal results mean the same header, or two rows outside the groups (-1 both times), so no
  // header changes. Moving from a group headed in row 2 to one headed in row 9 redraws both.
  if (first == second) return;
  if (first > 0) RedrawRow(first);
  if (second > 0) RedrawRow(second);
}

int CGroupListCtrl::GetGroupExpandStates(std::vector<std::uint8_t>* out) {
  out->clear();
  CMdDeck* md = Md();
  if (md == nullptr) return 0;
  const int count = md->GetGroupCount(m_nCurrentItem);
  // Groups are looked up by number through their index position, and the state of group g lands at
  // position g - 1.
  for (int g = 1; g <= count; ++g)
    out->push_back(m_index.GetEntry(m_index.FindPosition(CGroupIndex::kGroup, g), false).bExpanded);
  return count;
}

// ----------------------------------------------------------------- hints

namespace {

// What a group list does for a hint about its rows, step by step in the
// order given.
enum class GroupRowStep : std::uint8_t {
  kNone,
  kEndEdit,        // end the edit in progress
  kRebuildIndex,   // rebuild the group index
  kRowCount,       // count the rows again
  kRepaintFocus,   // repaint the focus mark when it is on a row
  kCloseEditBox,   // close the edit box
  kRedrawAll,      // redraw every row
};

using GroupRowRoute = hintroute::Route<GroupRowStep, 6>;

using GR = GroupRowStep;
// An edit ends before the index is rebuilt: its row is translated through the index, so a late
// write could reach another track. The redraw comes last. A selected item neither ends the edit
// nor closes its box.
constexpr GroupRowRoute kGroupRowRoutes[] = {
    {HintCode::kDiscContents, 0, {GR::kEndEdit, GR::kRebuildIndex, GR::kRowCount, GR::kRepaintFocus, GR::kCloseEditBox, GR::kRedrawAll}},
    {HintCode::kFunctionChanged, 0, {GR::kEndEdit, GR::kRebuildIndex, GR::kRowCount, GR::kRepaintFocus, GR::kCloseEditBox, GR::kRedrawAll}},
    {HintCode::kSourceChanged, 0, {GR::kEndEdit, GR::kRebuildIndex, GR::kRowCount, GR::kRepaintFocus, GR::kCloseEditBox, GR::kRedrawAll}},
    {HintCode::kItemSelected, 0, {GR::kRebuildIndex, GR::kRowCount, GR::kRepaintFocus, GR::kRedrawAll}},
    {HintCode::kTracksReloaded, 0, {GR::kRebuildIndex, GR::kRowCount, GR::kRepaintFocus, GR::kCloseEditBox, GR::kRedrawAll}},
    {HintCode::kPressEnded, 0, {GR::kRebuildIndex, GR::kRowCount, GR::kRepaintFocus, GR::kCloseEditBox, GR::kRedrawAll}},
    {HintCode::kTracksRefreshed, 0, {GR::kRebuildIndex, GR::kRowCount, GR::kRepaintFocus, GR::kCloseEditBox, GR::kRedrawAll}},
    {HintCode::kTextsChanged, 0, {GR::kRebuildIndex, GR::kRowCount, GR::kRepaintFocus, GR::kCloseEditBox, GR::kRedrawAll}},
    {HintCode::kTracksRebuilt, 0, {GR::kRebuildIndex, GR::kRowCount, GR::kRepaintFocus, GR::kCloseEditBox, GR::kRedrawAll}},
    {HintCode::kGroupInfo, 0, {GR::kRebuildIndex, GR::kRowCount, GR::kRepaintFocus, GR::kCloseEditBox, GR::kRedrawAll}},
    {HintCode::kOpenRequest, 0, {GR::kRebuildIndex, GR::kRowCount, GR::kRepaintFocus, GR::kCloseEditBox, GR::kRedrawAll}},
    {HintCode::kAlbumLoaded, 0, {GR::kRebuildIndex, GR::kRowCount, GR::kRepaintFocus, GR::kCloseEditBox, GR::kRedrawAll}},
    {HintCode::kRowDoubleClick, 0, {GR::kRebuildIndex, GR::kRowCount, GR::kRepaintFocus, GR::kCloseEditBox, GR::kRedrawAll}},
};

static_assert(hint::OneRouteEach(kGroupRowRoutes), "a hint has one route");

// A new current disc is taken as new contents.
constexpr const GroupRowRoute* kNewDiscRowRoute = hint::FindRoute(kGroupRowRoutes, HintCode::kDiscContents);

}  // namespace

// A hint found in the table runs its steps; the others go to the switch. Afterwards the hint
// passes to CSourceListEx, bypassing CTrackList, except where a case returns early. Without a
// device only that base handling runs.
void CGroupListCtrl::OnListEvent(const CUpdateHint& hint, int arg1, int arg2) {
  if (m_pDevice == nullptr) {
    CSourceListEx::OnListEvent(hint, arg1, arg2);
    return;
  }
  CFocusHighlight& focus = CSkinContext::GetFocusHighlight();
  const int focusRow = GetFocusRow();
  auto step = [&](GroupRowStep s) {
    switch (s) {
      case GR::kNone: break;
      case GR::kEndEdit: EndEdit(1, 0); break;
      case GR::kRebuildIndex: RebuildIndex(); break;
      case GR::kRowCount: RefreshRowCount(); break;
      case GR::kRepaintFocus:
        // The mark is repainted only when the focus is on a list row; other focus places are left
        // alone.
        if (focus.GetId() == kFocusIdListRow) focus.Repaint(OwnerHwnd());
        break;
      case GR::kCloseEditBox: CloseEditBox(); break;
      case GR::kRedrawAll: RedrawAll(); break;
    }
  };
  if (!hintroute::Dispatch(kGroupRowRoutes, hint, 0, step)) {
    // The hints whose handling reads their values or the list's state.
    switch (hint.m_nCode) {
      case listhint::kDeviceState:
        switch (const PlayState state = hint.As<hintdata::UnitState>()->state) {
          case PlayState::kStop: {
            // Only a list that shows the playing row has anything to undo.
            if (m_nAnimSlot < 0) break;
            CloseEditBox();
            const int current = m_pDevice->GetCurrentTrack();
            const int row = RowOfTrack(current);
            // No current track ends the animation: the row read afterwards
            // is then 0 and the whole list is drawn again.
            if (current <= 0) DeleteAnimation(true);
            // Read after the possible DeleteAnimation, so that 0 stands for an animation that has
            // just ended.
            const int animated = GetAnimationRow();
            RefreshRowCount();
            if (animated == 0) {
              RedrawAll();
            } else if (row != animated) {
              RedrawGroupHeaders(animated, row);
              RedrawRow(animated);
              if (row > 0) RedrawRow(row);
            }
            if (focus.GetId() == kFocusIdListRow) focus.Repaint(OwnerHwnd());
            break;
          }
          case PlayState::kPlay: case PlayState::kPause: case PlayState::kRecord: {
            const int row = RowOfTrack(m_pDevice->GetCurrentTrack());
            const int animated = GetAnimationRow();
            if (animated > 0) {
              // The former row is redrawn to lose its playing mark, along with the group headers
              // if the group changed. The new row is drawn in either case.
              if (animated != row) {
                RedrawGroupHeaders(animated, row);
                RedrawRow(animated);
              }
            } else {
              RefreshRowCount();
            }
            if (row > 0) RedrawRow(row);
            break;
          }
          default:
            if (ListsReloadRows(state)) {
              RebuildIndex();
              Reload(true);
            }
            break;
        }
        EnableEdit(true);
        break;
      case HintCode::kCurrentDisc:
        StopPlayAnimation();
        // A disc already shown needs no rebuild. Another one runs the steps for new contents,
        // including the end of a running edit.
        if (hint.As<hintdata::CurrentDisc>()->disc != m_nCurrentItem) hintroute::Run(*kNewDiscRowRoute, hint, 0, step);
        break;
      case HintCode::kDiscGone: {
        StopPlayAnimation();
        const int command = m_titleMode == listmode::kTitle ? 32774 : m_titleMode == listmode::kTitleOverFile ? 32780 : 32778;
        // Posted rather than sent, so the view handles the command after this hint has been dealt
        // with.
        if (m_pView != nullptr) PostMessage(m_pView->GetSafeHwnd(), WM_COMMAND, static_cast<WPARAM>(command), 0);
        break;
      }
      case HintCode::kCurrentTrack: {
        const int track = hint.As<hintdata::TrackChanged>()->track;
        const int row = RowOfTrack(track);
        const int animated = GetAnimationRow();
        // Without a previous row, a valid track or a visible row, single rows cannot show the
        // change, so everything is drawn.
        if (animated == 0 || track < 1 || row < 1) RedrawAll();
        if (animated == 0) {
          RefreshRowCount();
          const int group = GroupRowOf(row);
          // The group's header is drawn as well, unless it is the row itself, which is drawn next.
          if (group > 0 && group != row) RedrawRow(group);
          if (row > 0) RedrawRow(row);
        } else if (animated != row) {
          RedrawGroupHeaders(animated, row);
          RedrawRow(animated);
          if (row > 0) RedrawRow(row);
        }
        if (focus.GetId() == kFocusIdListRow) focus.Repaint(OwnerHwnd());
        break;
      }
      case listhint::kEditWriteFlag:
      case listhint::kDisplayMode:
      case listhint::kShiftFocus:
        CTrackList::OnListEvent(hint, arg1, arg2);
        return;
      case listhint::kBusy: SetBarBusy(hint.As<hintdata::LongOperation>()->phase != 0); break;
      case kHintGroupToggled: {
        const auto group = hint.As<hintdata::GroupRow>();
        const int row = m_index.FindByKey(group->group, CGroupIndex::kGroup, true);
        if (group->action == hintdata::GroupRow::kChosen) {
          // The old selection is cleared so that only the chosen group stays selected. If the
          // group is not listed, nothing is selected and the list scrolls to its top.
          ClickOutside();
          if (row > 0) SelectRows(row, 0);
          ScrollRowToTop(row);
          RedrawAll();
        } else if (group->action == hintdata::GroupRow::kToggled && !group->toggledByList && row > 0) {
          ToggleGroup(row);
        }
        break;
      }
      case kHintExpandFocus:
      case kHintCollapseFocus: {
        if (!hintdata::ArrowIsHorizontal(hint) || !IsGroupRow(focusRow)) break;
        const bool expanded = m_index.GetEntry(focusRow, true).bExpanded != 0;
        // Expanding acts only on a closed group and collapsing only on an open one; an arrow that
        // would change nothing goes on to the base class.
        if (expanded != (hint.m_nCode == kHintCollapseFocus)) break;
        ToggleGroup(focusRow);
        SendToggled(focusRow);
        // The arrow has been used up by the toggle, so the base class does not get it as well.
        return;
      }
      default: break;
    }
  }
  CSourceListEx::OnListEvent(hint, arg1, arg2);
}
