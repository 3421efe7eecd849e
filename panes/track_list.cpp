/*
 * Shows the tracks of the current item of a disc deck, and lets the user select, play, rename,
 * paste and drag them. The deck model owns the titles, times and track flags; the list keeps a
 * cache of what it read, which CachedRow drops when the device, item or title mode changes and
 * ForgetRows drops on demand. Unit hints reach OnListEvent, which counts the rows again, ends
 * edits and redraws. Drawing a row also starts or ends the one play animation, so the animation
 * follows the deck's flags. RouteTrackPaneHint is the table a pane uses to pass its hints on, in a
 * fixed order of steps.
 */
#include "panes/track_list.h"

#include <algorithm>
#include <typeinfo>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <cstdio>
#include <utility>
#include <vector>

#include "app/api/hd_unit.h"
#include "app/api/recording.h"
#include "app/error_message.h"
#include "app/pccd_drive_api.h"
#include "app/quenday_doc.h"
#include "discdb/disc_database.h"
#include "panes/list_services.h"
#include "panes/source_part.h"
#include "platform/ui/msgbox.h"
#include "skin/anime_bitmap.h"
#include "skin/focus_highlight.h"
#include "skin/skin_context.h"
#include "units/disc_deck.h"
#include "units/dvd_deck.h"
#include "units/md_deck.h"
#include "units/system_unit.h"
#include "units/hint_routes.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

// The strip of a row state, normal and for a protected MD track.
struct StripRow {
  int state;  // 0x800 stands for any selected state
  int strip;
  int protectedStrip;
};
// Searched by exact state once StripOf has reduced it. The last two rows share the playing strip.
constexpr StripRow kStrips[] = {
    {kRowSelected, CTrackList::kStripSelected, CTrackList::kStripSelectedProtected},
    {trackflag::kMarkLow, CTrackList::kStripMarkLow, CTrackList::kStripMarkLowProtected},
    {trackflag::kCursor, CTrackList::kStripCursor, CTrackList::kStripCursorProtected},
    {trackflag::kMark, CTrackList::kStripPlaying, CTrackList::kStripPlayingProtected},
    {0x12, CTrackList::kStripPlaying, CTrackList::kStripPlayingProtected},
};

// Selection outranks the rest: a selected row with the cursor flag gives the selected strip. A
// state that is not in the table gets the playing strip.
int StripOf(int state, bool isProtected) {
  const int key = (state & kRowSelected) != 0 ? kRowSelected : state & 0xFFFF;
  for (const StripRow& r : kStrips)
    if (r.state == key) return isProtected ? r.protectedStrip : r.strip;
  return isProtected ? CTrackList::kStripPlayingProtected : CTrackList::kStripPlaying;
}

// The file type names of the PC audio files and the music library.
struct FileTypeRow {
  int code;
  const char* name;
};
// A code that is not listed shows an empty cell.
constexpr FileTypeRow kFileTypes[] = {
    {CPcAlbumsApi::kTypeDef, "DEF"}, {CPcAlbumsApi::kTypeWma, "WMA"},   {CPcAlbumsApi::kTypeMp3, "MP3"},
    {CPcAlbumsApi::kTypeWave, "WAVE"}, {CPcAlbumsApi::kTypeMidi, "MIDI"},
    {CPcAlbumsApi::kTypeFlac, "FLAC"}, {CPcAlbumsApi::kTypeOgg, "OGG"},
};

// The MD recording modes by code (0: stereo, no text).
constexpr const char* kModeNames[] = {"", "MONO", "LP2", "LP4"};

}  // namespace

CTrackList::CTrackList(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, Window* view, std::uint32_t flags,
                       COLORREF background, Dc* backBuffer)
    : CSourceListEx(objects, frames, sourceType, view, flags, background, backBuffer) {}

CTrackList::~CTrackList() {
  if (m_pAnim) m_pAnim->Stop();
}

// Null when there is no device or when the device is not a collection of files.
CPcAlbumsApi* CTrackList::Albums() const { return dynamic_cast<CPcAlbumsApi*>(m_pDevice); }

bool CTrackList::IsHdPlayList() const {
  // The unit numbers its play lists from its first play-list number on.
  auto* hd = m_nSourceType == slot::kHd ? dynamic_cast<CHdUnitApi*>(m_pDevice) : nullptr;
  const int first = hd != nullptr ? hd->GetFirstPlayList() : 0;
  // The test for a positive number matters: other sources leave first at 0, and every item from 0
  // up would then count as a play list. With first 100, item 99 is an album and item 100 a play
  // list.
  return first > 0 && m_nCurrentItem >= first;
}

void CTrackList::Initialize() {
  CSkinListBase::Initialize();
  // One animation frame, at the origin: AnimationRect uses right and bottom as width and height.
  m_rcAnimCell = RECT{0, 0, 15, 15};
  DeleteAnimation(false);
  EnableEdit(!IsHdPlayList());
}

plat::RECT CTrackList::GetListArea(RECT client) const {
  const bool tuner = m_nSourceType == slot::kTuner;
  // The dubbing window holds two lists side by side, so each stays within its half: a client right
  // of 800 gives 400 - 42 = 358 there and 776 elsewhere.
  const int right = (m_dwFlags & dispflag::kDubbingWindow) != 0 ? client.right / 2 - 42 : client.right - 24;
  return RECT{client.left, client.top + (tuner ? 61 : 100), right, client.bottom - (tuner ? 90 : 67)};
}

// ------------------------------------------------------------------- rows

CTrackList::RowData* CTrackList::CachedRow(int row) {
  if (row < 1 || row > m_nRowCount) return nullptr;
  // Cached texts belong to one device, item and title mode; a change in any of them makes the
  // whole cache stale.
  if (m_pRowsDevice != m_pDevice || m_nRowsItem != m_nCurrentItem || m_rowsMode != m_titleMode) {
    m_rows.clear();
    m_pRowsDevice = m_pDevice;
    m_nRowsItem = m_nCurrentItem;
    m_rowsMode = m_titleMode;
  }
  // One slot more than the rows, so that row numbers index it directly and slot 0 stays unused. A
  // changed row count empties every slot.
  if (m_rows.size() != static_cast<std::size_t>(m_nRowCount) + 1) m_rows.assign(static_cast<std::size_t>(m_nRowCount) + 1, {});
  return &m_rows[static_cast<std::size_t>(row)];
}

// Takes the row count from the model and does not touch the screen; RefreshRowCount does that
// part. The cache goes first, as the rows may be other tracks now.
void CTrackList::CountRows() {
  ForgetRows();
  // A source type without a model keeps the device bound before.
  if (CDiscDeck* deck = GetSourceDevice(m_nSourceType)) m_pDevice = deck;
  if (m_nSourceType == slot::kTuner || m_pDevice == nullptr) {
    m_nRowCount = 0;
    return;
  }
  // A negative answer counts as no tracks.
  m_nRowCount = std::max(0, m_pDevice->GetTrackCount(m_nCurrentItem));
  // Lowered with the count, so that rows added later are noticed again: settled at 12, the list
  // shrinks to 10, and an 11th row then counts as new.
  m_nSettledRows = std::min(m_nSettledRows, m_nRowCount);
}

// Brings the count and the list's scrolling up to date. Callers that need fresh texts on screen
// redraw the list themselves.
void CTrackList::RefreshRowCount() {
  CountRows();
  Dc* dc = GetDrawDC();
  if (dc == nullptr) return;
  SetRowCount(*dc, m_nRowCount, false);
  EndDrawRect(dc, RECT{});
}

int CTrackList::GetRowState(int row) {
  // The selection is among these 16 bits, so the model keeps it together with the play marks.
  return m_pDevice != nullptr ? m_pDevice->GetTrackFlags(row, m_nCurrentItem) & 0xFFFF : 0;
}

void CTrackList::SetRowState(int row, int state) {
  if (m_pDevice != nullptr) m_pDevice->SetTrackFlags(row, state, m_nCurrentItem);
}

// Selection lives in the model's track flags, so the count is derived from there after a change of
// item or source. A negative answer becomes 0.
void CTrackList::ResetSelectedCount() {
  std::vector<int> tracks;
  m_nSelected = m_pDevice != nullptr ? m_pDevice->GetSelectedTracks(&tracks, m_nCurrentItem) : 0;
  if (m_nSelected < 0) m_nSelected = 0;
}

int CTrackList::GetRowTime(int row) {
  if (m_pDevice == nullptr) return 0;
  RowData* cached = CachedRow(row);
  if (cached == nullptr) return m_pDevice->GetTrackTime(m_nCurrentItem, row);
  // A flag of its own marks the time as read, because 0 seconds is a valid time and would
  // otherwise be asked for at every draw.
  if (!cached->time) {
    cached->seconds = m_pDevice->GetTrackTime(m_nCurrentItem, row);
    cached->time = true;
  }
  return cached->seconds;
}

void CTrackList::GetNumberText(int row, std::string* text) {
  char buf[16];
  const SourceRow* source = SourceRowOfSlot(m_nSourceType);
  const int digits = source != nullptr ? source->trackDigits : 0;
  // Pads with zeros to the source's width: with 2 digits row 7 gives "07", and row 123 still shows
  // whole.
  if (digits > 0) std::snprintf(buf, sizeof buf, "%0*d", digits, row);
  else buf[0] = '\0';  // other sources show no number
  *text = buf;
}

bool CTrackList::HasGapColumn() {
  return ::Facts(Objects(), m_nSourceType).panes.gapColumn;
}

// The column shows the file type in a collection of files and the recording mode on other units.
std::string CTrackList::GetGapText(int row) {
  if (m_pDevice == nullptr) return std::string();
  if (::Facts(Objects(), m_nSourceType).fileCollection) {
    CPcAlbumsApi* albums = Albums();
    const int code = albums != nullptr ? albums->GetTrackFileType(row, m_nCurrentItem) : 0;
    for (const FileTypeRow& r : kFileTypes)
      if (r.code == code) return r.name;
    return std::string();
  }
  int mode = 0;
  // Called for the mode it writes; the time it returns is not needed here.
  m_pDevice->GetTrackTimeAndMode(m_nCurrentItem, row, &mode);
  // Mode 2 gives "LP2"; a mode outside the table gives an empty text.
  return mode >= 0 && mode < static_cast<int>(std::size(kModeNames)) ? kModeNames[mode] : "";
}

void CTrackList::GetMarkRect(RECT* rc, RECT r) {
  CSkinListBase::GetMarkRect(rc, r);
  if (m_nSourceType != slot::kDvdChanger) return;
  // From this item number on the cell is just 14 pixels wide: a row ending at 300 starts it at
  // 286, or at 276 for a disc of kind 3.
  if (m_nCurrentItem >= CDvdDeck::kTitleStep) rc->left = r.right - 14;
  if (auto* dvd = dynamic_cast<CDvdDeck*>(m_pDevice); dvd != nullptr && dvd->GetDiscKind(m_nCurrentItem) == 3)
    rc->left -= 10;
}

void CTrackList::GetRowTexts(int row, std::string* first, std::string* second) {
  // Cleared before any check, so every early return leaves empty texts and not those of another
  // row.
  first->clear();
  second->clear();
  // The tuner counts as a listed source, so it has to be ruled out by itself.
  if (m_pDevice == nullptr || !IsListedSource(m_nSourceType) || m_nSourceType == slot::kTuner) return;
  RowData* cached = CachedRow(row);
  if (cached != nullptr && cached->texts) {
    *first = cached->first;
    *second = cached->second;
    return;
  }
  sourcelist::TextsByMode(
      m_titleMode, [&](int variant, std::string* out) { m_pDevice->GetTrackTitle(variant, row, out, m_nCurrentItem); },
      [&](std::string* out) { m_pDevice->GetTrackArtist(kTextFirst, row, out, m_nCurrentItem); }, first, second);
  if (cached != nullptr) {
    cached->first = *first;
    cached->second = *second;
    cached->texts = true;
  }
}

// Reads the model and not the cache, so the edit box opens with what the deck holds now.
void CTrackList::GetEditText(int row, int line, std::string* text) {
  text->clear();
  if (m_pDevice == nullptr || !IsListedSource(m_nSourceType) || m_nSourceType == slot::kTuner) return;
  sourcelist::CellTextByMode(
      m_titleMode, line,
      [&](int variant, std::string* out) { m_pDevice->GetTrackTitle(variant, row, out, m_nCurrentItem); },
      [&](std::string* out) { m_pDevice->GetTrackArtist(kTextFirst, row, out, m_nCurrentItem); }, text);
}

COLORREF CTrackList::GetTextColour(int index, int row) {
  const COLORREF colour = CSkinListBase::GetTextColour(index, row);
  // A row with any state, selected or playing for instance, keeps the colour of that state; the
  // missing-file colour is for plain rows.
  if (StateOf(row) != 0) return colour;
  if (::Facts(Objects(), m_nSourceType).fileCollection) {
    CPcAlbumsApi* albums = Albums();
    if (albums != nullptr && albums->IsAlbumTrackMissing(row, m_nCurrentItem) != 0) return kMissingFileColour;
  } else if (m_nSourceType == slot::kPcCd) {
    // The PC CD model answers through its drive interface.
    const auto* drive = dynamic_cast<const CPccdDriveApi*>(m_pDevice);
    if (drive != nullptr && drive->IsDataTrack(row) != 0) return kMissingFileColour;
  }
  return colour;
}

bool CTrackList::HasStateIcon(int index) { return (index == 1 || index == 2) && m_bAnimating; }

// ---------------------------------------------------------------- drawing

// A paint of the window (a resize, an uncovered part) draws the rows as last
// read; a redraw asked of the list reads them again.
void CTrackList::Paint(Dc& dc) { sourcelist::PaintPage(*this, dc); }

void CTrackList::RedrawRow(int row) {
  // Drops this row's slot alone, so its texts and time are read again while the others stay
  // cached. The size check covers a cache that is empty or was sized for fewer rows.
  if (row >= 1 && static_cast<std::size_t>(row) < m_rows.size()) m_rows[static_cast<std::size_t>(row)] = {};
  CSourceListEx::RedrawRow(row);
}

void CTrackList::RedrawList() {
  // Without this, Paint would show the cached texts again.
  ForgetRows();
  Dc* dc = GetDrawDC();
  if (dc == nullptr) return;
  Paint(*dc);
  EndDraw(dc);
}

int CTrackList::WidthChangeLeft(int wasRight) {
  // The lists built on this one draw rows of their own.
  if (typeid(*this) != typeid(CTrackList)) return CSkinListBase::WidthChangeLeft(wasRight);
  return PlainRowsWidthChangeLeft(wasRight);
}

// Draws the frame for every row, and the cells just for rows that have a track.
void CTrackList::DrawRow(int row, Dc& dc, RECT r) {
  if (m_pDevice == nullptr) return;
  const Font old = dc.SelectFont(m_fontRow);
  DrawRowFrame(dc, row, r);
  if (row >= 1 && row <= m_nRowCount) {
    DrawIconCell(dc, row, r);
    DrawTitleLines(dc, row, r);
    if (!::Facts(Objects(), m_nSourceType).PlaysDiscsOnly()) DrawGapCell(dc, row, r);
    if (m_nSourceType == slot::kDvdChanger && m_nCurrentItem >= CDvdDeck::kTitleStep) {
      RECT time;
      GetMarkRect(&time, r);
      // These items show no time, so the cell is painted over to leave no old text behind.
      dc.FillSolidRect(RECT{time.left, r.top, time.right, r.bottom}, kSourceListBackground);
    } else {
      DrawTimeCell(dc, row, r);
    }
  } else if (m_nAnimSlot >= 0 && m_nAnimRow > m_nRowCount) {
    // The animated track is gone from the list. No drawing of its own row can notice that, so an
    // empty row ends the animation.
    DeleteAnimation(true);
  }
  dc.SelectFont(old);
}

// Chooses between the animation and a still icon from the row's flags. As this happens at each
// draw, redrawing the old and the new row is enough to move the animation.
void CTrackList::DrawRowMark(Dc& dc, int row, RECT rowRect, int mark) {
  const int state = StateOf(row);
  // The selection bit is taken out, so a selected row that plays is still animated.
  const int low = state & ~kRowSelected & 0xFFFF;
  const int recording = GetRecordingState();
  // A low mark moves in recording state 6 or without a running job (0 or less); in the other
  // states it is a still icon.
  const bool animated = low == trackflag::kMark || low == trackflag::kCursor || low == 0x12 ||
                        (low == trackflag::kMarkLow && (recording == 6 || recording <= 0));
  if (animated) {
    StartPlayAnimation(row, state, AnimationRect(rowRect));
    return;
  }
  // The painter is shared by all rows and keeps the table of the row drawn before, so it is set up
  // for each row.
  SelectPartTable(row);
  const RECT image = StateImageRect(rowRect);
  DrawMark(dc, image.left, image.top, image.right, image.bottom, mark);
  // The row that was animated has become a still one, so its animation ends and the windows are
  // told.
  if (row == m_nAnimRow && m_nAnimSlot >= 0) DeleteAnimation(true);
}

RECT CTrackList::StateImageRect(RECT rowRect) {
  RECT cell;
  GetIconRect(&cell, rowRect);
  return cell;
}

RECT CTrackList::AnimationRect(RECT rowRect) {
  RECT cell;
  GetIconRect(&cell, rowRect);
  // One frame's size at the cell's top left, as the static icons sit.
  cell.right = cell.left + m_rcAnimCell.right;
  cell.bottom = cell.top + m_rcAnimCell.bottom;
  return cell;
}

void CTrackList::SelectPartTable(int row) {
  CMdDeck* md = sourcelist::AsMd(m_pDevice);
  // Decks other than MD have no track protection and take the ordinary table.
  const bool isProtected = md != nullptr && md->IsTrackProtected(m_nCurrentItem, TrackOfRow(row)) != 0;
  m_iconPainter.Init(m_pOwner, isProtected ? CSkinPartPainter::kRowIconTableAlt : CSkinPartPainter::kRowIconTable, 11,
                     &CSkinContext::GetSkinSheet(CSkinContext::kSheetIcons), nullptr);
}

// Called at every draw of the playing row. While row and state stay the same the animation runs on
// and at most its place is corrected; a restart at each redraw would throw it back to the first
// frame.
void CTrackList::StartPlayAnimation(int row, int state, RECT cell) {
  bool isProtected = false;
  if (CMdDeck* md = sourcelist::AsMd(m_pDevice)) isProtected = md->IsTrackProtected(m_nCurrentItem, TrackOfRow(row)) != 0;
  if (m_pAnim && row == m_nAnimRow && state == m_nAnimState) {
    // The rows were scrolled or the list was moved, so the slot's rectangle no longer lies on the
    // row.
    if (m_bAnimating && (GetFirstVisible() != m_nAnimTop || m_bAnimMoved)) {
      if (IsRowVisible(row)) {
        if (m_nAnimSlot >= 0) m_pAnim->SetSlotRect(m_nAnimSlot, cell);
        else m_nAnimSlot = m_pAnim->AddSlot(cell);
      }
      m_nAnimTop = GetFirstVisible();
      m_bAnimMoved = false;
    }
    return;
  }
  // No end hint here: the hint with the new frame count follows below.
  DeleteAnimation(false);
  auto anim = std::make_unique<CAnimeBitmap>();
  // A strip that does not load leaves the list without an animation, and the next draw of the row
  // tries again.
  if (anim->Load(StripOf(state, isProtected), m_rcAnimCell, m_pView, kAnimationMs) == 0) return;
  m_pAnim = std::move(anim);
  m_nAnimSlot = m_pAnim->AddSlot(cell);
  m_pAnim->Start();
  m_bAnimating = true;
  m_nAnimRow = row;
  m_nAnimTop = GetFirstVisible();
  m_nAnimState = state;
  sourcelist::SendAnimationHint(Objects(), m_nSourceType, m_dwFlags, m_pAnim->GetFrameCount());
}

// Does nothing without an animation, so callers need not check first, and the end is announced
// once. The hint carries 0xFFFF where a start carries the frame count.
void CTrackList::DeleteAnimation(bool hint) {
  if (!m_pAnim) return;
  sourcelist::EndAnimation(m_pAnim, &m_nAnimSlot);
  m_nAnimRow = 0;
  m_bAnimating = false;
  m_bAnimMoved = false;
  if (hint) sourcelist::SendAnimationHint(Objects(), m_nSourceType, m_dwFlags, 0xFFFF);
}

void CTrackList::StopPlayAnimation() {
  if (sourcelist::StopsPlayAnimation(m_dwFlags)) DeleteAnimation(true);
}

void CTrackList::SetListRectEx(int left, int top, int right, int bottom) {
  SetListRect(left, top, right, bottom);
  // The first visible row may be unchanged after a move, so the flag makes the next draw place the
  // slot anew.
  if (m_nAnimSlot >= 0) m_bAnimMoved = true;
}

// ------------------------------------------------------------------ mouse

bool CTrackList::IsEditClick(int x, int y, int row) {
  RECT cell;
  GetCellRect(row, &cell);
  // With Ctrl held a click in the title cell is no edit click, so it can go on to start a drag.
  return x >= cell.left && x < cell.right && y >= cell.top && y <= cell.bottom && !CtrlHeld();
}

bool CTrackList::IsSelectClick(int x, int, int row) {
  RECT rowRect, time;
  GetRowRect(row, &rowRect);
  GetMarkRect(&time, rowRect);
  return x <= time.right;
}

void CTrackList::ClickOutside() {
  ClearSelection();
  OnSelectionChanged();
}

void CTrackList::OnSelectionChanged() {
  sourcelist::Send(Objects(),
      CUpdateHint(GetSourceFunctionCode(m_nSourceType), hintdata::SelectionChanged{.flags = static_cast<int>(m_dwFlags)}));
}

void CTrackList::OnLButtonDown(UINT flags, int x, int y) {
  if (IsHdPlayList()) {
    // A play list's rows are selected, never edited, and send no click
    // hint.
    const int hit = HitTest(x, y);
    if (hit == -1 || hit > m_nRowCount) ClickOutside();
    else if (hit > 0 && IsSelectClick(x, y, hit)) ClickSelect(hit);
    // Goes past CSkinListBase to the scroll list, because the former's handler would edit the row
    // and send the click hint.
    CScrollList::OnLButtonDown(flags, x, y);
  } else {
    CSkinListBase::OnLButtonDown(flags, x, y);
  }
  // Tested again, since the handlers above may have scrolled the list.
  const int row = HitTest(x, y);
  if (row < 1 || row > m_nRowCount || IsEditClick(x, y, row)) return;
  const RECT area = GetRowArea();
  // The scroll bar covers this strip, and pulling it must not drag a row.
  if (x >= area.right - kBarWidth) return;
  const int recording = GetRecordingState();
  // Dragging is allowed in the recording states 0 and 1, and in no other.
  if (recording != 0 && recording != 1) return;
  // Posted and not sent, so the drag begins after this press has been handled.
  if (m_pView != nullptr) PostMessage(m_pView->GetSafeHwnd(), WM_COMMAND, kCmdStartDrag, 0);
  m_drop.Reset();
}

// Plays the track. On a unit that records, state 1 offers to stop the job instead and a negative
// state does nothing; any source ignores the double click above state 1.
void CTrackList::OnLButtonDblClk(UINT, int x, int y) {
  const int row = HitTest(x, y);
  if (row < 1 || row > m_nRowCount || m_pDevice == nullptr) return;
  const int recording = GetRecordingState();
  if (recording > 1) return;
  if (::Facts(Objects(), m_nSourceType).recordingUnit) {
    if (recording < 0) return;
    if (recording == 1) {
      if (!sourcelist::Ask(kIdsStopRegistration, MB_OKCANCEL | MB_ICONQUESTION)) return;
      CQuendayDoc* doc = PaneDocument();
      CAppRecJob* job = doc != nullptr ? doc->GetRecJob() : nullptr;
      if (job != nullptr) job->Stop();
      return;
    }
  }
  m_pDevice->PlayDisc(m_nCurrentItem, row);
}

void CTrackList::OnTimer(UINT_PTR id) {
  // The animation sees each timer. The drop line then takes its own, and what is left belongs to
  // the scrolling.
  if (m_pAnim) m_pAnim->OnTimer(id);
  if (m_drop.OnTimer(*this, id)) return;
  CScrollList::OnTimer(id);
}

bool CTrackList::GetRowRectAt(int x, int y, RECT* rc) {
  GetRowRect(HitTest(x, y), rc);
  return true;
}

int CTrackList::HitTestChecked(int x, int y) {
  // 0xFFFF in either coordinate stands for no point and gives row 0, which is no track.
  if (x == 0xFFFF || y == 0xFFFF) return 0;
  return HitTest(x, y);
}

int CTrackList::GetDropRow(int x, int y, int flag, int limit) { return DropTargetRow(*this, x, y, flag, limit); }

void CTrackList::DrawDropLine(int x, int y) { m_drop.Draw(*this, x, y); }

// ---------------------------------------------------------------- editing

int CTrackList::GetClickEditKind(int row, int line) {
  if (m_pDevice == nullptr) return 0;
  CMdDeck* md = sourcelist::AsMd(m_pDevice);
  // Item 0 names the deck's current disc, as it does for the models.
  if (md != nullptr && m_nCurrentItem != md->GetCurrentDisc() && m_nCurrentItem != 0) {
    // An MD that is not in the deck cannot be renamed, and the user is told so; the refusals below
    // are silent.
    CStackMarker().ShowErrorMessage(kIdsDiscNotLoaded, MB_OK | MB_ICONWARNING);
    return 0;
  }
  if (auto* dvd = dynamic_cast<CDvdDeck*>(m_pDevice); dvd != nullptr && dvd->GetDiscKind(m_nCurrentItem) == 3) return 0;
  if (!sourcelist::IsDiscReady(m_pDevice, m_nCurrentItem) || GetRowState(row) == trackflag::kNotOnDisc) return 0;
  // In a collection of files the second line counts as a file name, and in file name mode both
  // lines do.
  const bool fileName = ::Facts(Objects(), m_nSourceType).fileCollection && (line == 1 || m_titleMode == listmode::kFileName);
  m_nEditFilter = fileName ? 7 : 2;
  SetEditStyle(m_nEditFilter);
  const bool writable = md == nullptr || md->IsDiscWritable(m_nCurrentItem) != 0;
  // Writing needs all three: title writes allowed by the last hint, a title and not a file name,
  // and a writable disc.
  return m_bTitleWrite && m_nEditFilter == 2 && writable ? 2 : 1;
}

int CTrackList::GetEditKind(int row, int line) {
  if (::Facts(Objects(), m_nSourceType).fileCollection) {
    const bool fileName = (line == 1 && m_titleMode == listmode::kTitleOverFile) || m_titleMode == listmode::kFileName;
    SetEditStyle(fileName ? 7 : 2);
    return fileName ? 1 : 2;
  }
  SetEditStyle(2);
  if (GetRowState(row) == trackflag::kNotOnDisc) return 0;
  if (CMdDeck* md = sourcelist::AsMd(m_pDevice); md != nullptr && md->IsDiscWritable(m_nCurrentItem) == 0) return 1;
  return 2;
}

// Writes a title to the deck and returns the model's result, 0 for success. The cache is dropped
// whatever comes of it, so the next draw shows what the deck really holds.
int CTrackList::SetRowName(int name, int row, const std::string& text, int) {
  if (m_pDevice == nullptr) return 0;
  ForgetRows();
  // Prepared before the write, while the deck still holds the old text. The device and item are
  // copied, so the check still asks for the same track if the list has moved on.
  m_lastWriteFailed = sourcelist::StillReads(
      [deck = m_pDevice, name, row, item = m_nCurrentItem](std::string* out) { deck->GetTrackTitle(name, row, out, item); });
  return m_pDevice->SetTrackTitle(name, row, text, m_nCurrentItem);
}

int CTrackList::SetRowThirdText(int which, int row, const std::string& text, int) {
  if (m_pDevice == nullptr) return 0;
  ForgetRows();
  // Outside the hard-disk unit the artist goes to item 0, the deck's current disc. The reader
  // above the write uses the same item, so both speak of one track.
  const int item = m_nSourceType == slot::kHd ? m_nCurrentItem : 0;
  m_lastWriteFailed = sourcelist::StillReads(
      [deck = m_pDevice, which, row, item](std::string* out) { deck->GetTrackArtist(which, row, out, item); });
  return m_pDevice->SetTrackArtist(which, row, text, item);
}

void CTrackList::ReportEditResult(int result) {
  // A write the stereo's silence cut short: told after the lost link's box
  // when the deck, read again, still holds the old text.
  if (result != 0) sourcelist::ShowDeckError(m_pDevice, result, std::move(m_lastWriteFailed));
  else sourcelist::Send(Objects(), CUpdateHint(hint::kCategoryTitleWrite, listhint::kTitleWritten, 0));
}

void CTrackList::ReportPasteResult(int result) { sourcelist::ShowDeckError(m_pDevice, result); }

// Brackets a run of writes: 1 before the first, 0 after the last. Each 1 needs its 0.
void CTrackList::BeginUpdate(int flag) {
  sourcelist::Send(Objects(),
      CUpdateHint(GetSourceFunctionCode(m_nSourceType), hintdata::TitleWriting{.writing = flag, .flags = static_cast<int>(m_dwFlags)}));
}

void CTrackList::AfterTitleChanged() {
  if (m_nSourceType == slot::kMd)
    sourcelist::Send(Objects(), CUpdateHint(hint::kCategoryAll, hintdata::SelectionChanged{.flags = static_cast<int>(m_dwFlags)}));
}

void CTrackList::CancelRowEdit(int row) {
  // An edit box open on another row is left alone.
  if (GetEditBox() != nullptr && GetEditRow() == row) CloseEditBox();
}

// ------------------------------------------------------ titles as text

int CTrackList::TitleVariantForPaste() const {
  const SourceRow* row = SourceRowOfSlot(m_nSourceType);
  return row != nullptr && row->panes.paste == pane::PasteVariant::kFirst ? kTextFirst : kTextSecond;
}

// Spreads the lines over the rows from 1 on. As pairs, the lines A, B, C give row 1 title A and
// artist B, and row 2 title C with its artist untouched. The first error ends the paste, and the
// rows written before it stay written.
int CTrackList::PasteLines(std::string text, bool pairs) {
  // With a hard-disk unit in the system the text is read as title and artist lines even when no
  // pairs were asked for.
  const bool artists = pairs || (m_pDevice != nullptr && m_pDevice->GetMainUnit() != nullptr &&
                                 (m_pDevice->GetMainUnit()->GetCapabilities() & caps::kHd) != 0);
  const int variant = pairs ? kTextFirst : TitleVariantForPaste();
  // Every line goes to a row; a row past the last track is the model's to
  // refuse.
  for (int row = 1; !text.empty(); ++row) {
    const std::string title = sourcelist::TakeLine(&text);
    if (const int r = SetRowName(variant, row, title, 1); r != 0) return r;
    if (artists && !text.empty()) {
      const std::string artist = sourcelist::TakeLine(&text);
      if (const int r = SetRowThirdText(kTextFirst, row, artist, 1); r != 0) return r;
    }
  }
  return 0;
}

bool CTrackList::RunPaste(const std::string& text, bool pairs) {
  if (!sourcelist::Ask(kIdsOverwriteTexts, MB_YESNO | MB_ICONQUESTION)) return false;
  // An open edit is ended first, as the paste may overwrite its row.
  EndEdit(1, 0);
  BeginUpdate(1);
  const int result = PasteLines(text, pairs);
  if (result != 0) ReportPasteResult(result);
  // Done after an error too, since the rows before it have changed.
  RedrawList();
  BeginUpdate(0);
  return result == 0;
}

bool CTrackList::PasteTitles(const std::string& text) { return RunPaste(text, false); }

bool CTrackList::PasteTitlesHd(const std::string& text) { return RunPaste(text, true); }

// Writes the form that PasteTitlesHd reads, two lines a track. An empty artist still gives its
// line; without it each later title would slip into an artist's place.
void CTrackList::CopyTitlesHd(std::string* out) {
  out->clear();
  if (m_pDevice == nullptr) return;
  for (int row = 1; row <= m_nRowCount; ++row) {
    std::string title, artist;
    m_pDevice->GetTrackTitle(kTextFirst, row, &title, m_nCurrentItem);
    m_pDevice->GetTrackArtist(kTextFirst, row, &artist, m_nCurrentItem);
    *out += title + "\r\n" + artist + "\r\n";
  }
}

void CTrackList::ApplyDatabaseTitles(CDiscDatabase* db, int record) {
  if (db == nullptr || record < 0) return;
  if (!sourcelist::Ask(kIdsOverwriteTexts, MB_YESNO | MB_ICONQUESTION)) return;
  EndEdit(1, 0);
  // The first title of the CD and MD databases, the second of the PC ones.
  int field = -1;
  if (db == GetDiscDatabase(1) || db == GetDiscDatabase(2)) field = 0;
  else if (db == GetDiscDatabase(5) || db == GetDiscDatabase(3)) field = 1;
  // The field read depends on the database and the text written on the list's source, so a first
  // title from the CD database can become the second text of a PC CD track.
  const int variant = m_nSourceType == slot::kCd || m_nSourceType == slot::kMd || m_nSourceType == slot::kDvdChanger
                          ? kTextFirst
                          : kTextSecond;
  // Row by row along the record's list of tracks; the row of a track whose
  // record does not read soundly keeps its title, and the tracks behind it
  // still give theirs.
  std::vector<std::int32_t> tracks;
  if (field >= 0) db->ListChildren(record, tracks);
  // Ends with the shorter of the two: 12 rows and 10 recorded tracks fill rows 1 to 10. Row 1
  // takes tracks[0].
  for (int row = 1; row <= m_nRowCount && static_cast<std::size_t>(row) <= tracks.size(); ++row) {
    DiscRecord rec;
    if (db->ReadRecord(tracks[static_cast<std::size_t>(row - 1)], rec) != 0) continue;
    if (const int result = SetRowName(variant, row, GetText(field == 0 ? rec.title : rec.title2), 0); result != 0) {
      sourcelist::ShowDeckError(m_pDevice, result);
      break;
    }
  }
  RedrawList();
}

// ------------------------------------------------------------ source state

void CTrackList::SetDisc(int item, bool redraw) {
  // Set before the count, which asks the model for the tracks of the current item.
  SetCurrentItem(item);
  CountRows();
  // The same item again (its pane shown anew) keeps the rows added since.
  if (item != m_nSettledItem) m_nSettledRows = m_nRowCount;
  m_nSettledItem = item;
  if (Dc* dc = GetDrawDC()) {
    SetRowCount(*dc, m_nRowCount, false);
    EndDrawRect(dc, RECT{});
  }
  EndEdit(1, 0);
  // A PC CD knows two modes here: anything but file names becomes the title mode.
  if (m_nSourceType == slot::kPcCd && m_titleMode != listmode::kFileName) m_titleMode = listmode::kTitle;
  DeleteAnimation(true);
  // The start of a range selection was a row of the former contents.
  m_nAnchor = 0;
  ResetSelectedCount();
  EnableEdit(!IsHdPlayList());
  // A shorter list pulls the focus back to its last row; an empty one leaves 0, no focus row, and
  // shows nothing.
  if (m_nFocusRow > m_nRowCount) {
    m_nFocusRow = m_nRowCount;
    if (m_nFocusRow > 0) ShowFocusRow(false);
  }
  if (redraw) RedrawList();
}

int CTrackList::SetSource(FunctionSlot sourceType) {
  // Ended while the old device is still bound, so the edit cannot reach a track of the new source.
  EndEdit(1, 0);
  // Also before the binding: the end hint names the source type the animation belonged to.
  DeleteAnimation(true);
  BindSource(sourceType);
  ResetSelectedCount();
  CountRows();
  // What the new source already has is settled, so its rows are not taken for added ones.
  m_nSettledRows = m_nRowCount;
  m_nSettledItem = m_nCurrentItem;
  RedrawList();
  return 0;
}

// Moves the play mark to a track. With nothing animated the row count is read anew first; if the
// track is already the animated one, nothing is redrawn and the animation runs on.
void CTrackList::RedrawTrackChange(int track) {
  if (m_nAnimRow == 0) {
    RefreshRowCount();
    RedrawRow(track);
  } else if (m_nAnimRow != track) {
    // Copied, because redrawing the old row can end the animation and set m_nAnimRow to 0.
    const int old = m_nAnimRow;
    RedrawRow(old);
    RedrawRow(track);
  }
}

void CTrackList::OnDeviceState(PlayState state) {
  switch (state) {
    case PlayState::kStop: {
      // Without an animation no row shows a play mark that the stop would have to remove.
      if (m_nAnimSlot < 0) break;
      RefreshRowCount();
      CloseEditBox();
      const int current = m_pDevice != nullptr ? m_pDevice->GetCurrentTrack() : 0;
      // Read before DeleteAnimation, which sets it to 0.
      const int old = m_nAnimRow;
      if (current <= 0) DeleteAnimation(true);
      if (old == 0) {
        RedrawList();
      } else {
        RedrawRow(old);
        // The deck may stand on another track after the stop, and that row takes over the mark.
        if (current != old && current > 0) RedrawRow(current);
      }
      if (CFocusHighlight& focus = CSkinContext::GetFocusHighlight(); focus.GetId() == kFocusIdListRow)
        focus.Repaint(OwnerHwnd());
      break;
    }
    case PlayState::kPlay: case PlayState::kPause: case PlayState::kRecord:
      RedrawTrackChange(m_pDevice != nullptr ? m_pDevice->GetCurrentTrack() : 0);
      break;
    default:
      // The remaining states matter just where they change the list of tracks.
      if (!ListsReloadRows(state)) break;
      RefreshRowCount();
      // A registration, or a deck standing ready to record, adds its rows
      // after the last: the user sees them, also below a full page.
      if (state == PlayState::kRecordStandby) ShowRowsAdded();
      RedrawList();
      break;
  }
  if (m_nSourceType == slot::kHd) EnableEdit(state != PlayState::kRecordStandby);
}

// Scrolls to the last row once when rows were added: settled at 10 with 12 now, it shows row 12
// and settles at 12, so a second call does not pull the user back.
void CTrackList::ShowRowsAdded() {
  const bool added = m_nRowCount > m_nSettledRows;
  m_nSettledRows = m_nRowCount;
  if (added) ScrollIntoView(m_nRowCount, false);
}

void CTrackList::OnListEvent(const CUpdateHint& hint, int arg1, int arg2) {
  ForgetRows();  // whatever the hint tells, the rows are read again
  CFocusHighlight& focus = CSkinContext::GetFocusHighlight();
  switch (hint.m_nCode) {
    case listhint::kDeviceState: OnDeviceState(hint.As<hintdata::UnitState>()->state); break;
    case HintCode::kCurrentDisc: case HintCode::kDiscGone:
      DeleteAnimation(true);
      // The disc announced is the one already shown, so its rows and an open edit can stay.
      if (const auto disc = hint.As<hintdata::CurrentDisc>(); disc && disc->disc == m_nCurrentItem) break;
      [[fallthrough]];
    case HintCode::kDiscContents: case HintCode::kFunctionChanged: case HintCode::kSourceChanged:
      // The contents are changing, so an edit is ended through EndEdit before the reload; the
      // hints below just close the box.
      EndEdit(1, 0);
      [[fallthrough]];
    case HintCode::kTracksReloaded: case HintCode::kPressEnded: case HintCode::kTracksRefreshed: case HintCode::kTextsChanged: case HintCode::kTracksRebuilt: case HintCode::kOpenRequest: case HintCode::kAlbumLoaded: case listhint::kOpenItem:
      RefreshRowCount();
      if (focus.GetId() == kFocusIdListRow) focus.Repaint(OwnerHwnd());
      CloseEditBox();
      RedrawList();
      break;
    case HintCode::kItemSelected: case HintCode::kDiscKind: RedrawList(); break;
    case HintCode::kCurrentTrack: {
      const int track = hint.As<hintdata::TrackChanged>()->track;
      RedrawTrackChange(track);
      // A recording moved on to a track of its own after the rows shown.
      if (track > m_nSettledRows) {
        RefreshRowCount();
        // The hint may come before the model lists the new track, so the count decides whether
        // there is a row to show.
        if (m_nRowCount > m_nSettledRows) {
          ShowRowsAdded();
          RedrawList();
        }
      }
      if (focus.GetId() == kFocusIdListRow) focus.Repaint(OwnerHwnd());
      break;
    }
    case listhint::kEditWriteFlag:
      CloseEditBox();
      // Kept for GetClickEditKind, which does not offer a writing edit without it.
      m_bTitleWrite = hint.As<hintdata::TitleWrites>()->allowed;
      break;
    case listhint::kDisplayMode: SetDisplayMode(hint.As<hintdata::DisplayModeRequest>()->mode); break;
    case listhint::kBusy: SetBarBusy(hint.As<hintdata::LongOperation>()->phase != 0); break;
    case listhint::kShiftFocus: {
      const auto scrolled = hint.As<hintdata::ListScrolled>();
      // Other lists send this hint too; the tag and the focus owner pick out the scrolls that move
      // this list's focus row.
      if (focus.GetId() == kFocusIdListRow && GetFocusRow() > 0 && scrolled->tag == kSourceListScrollTag)
        ShiftFocusRow(scrolled->delta);
      break;
    }
    case HintCode::kTitleChanged: {
      // A track title of the hard-disk unit may show in its play lists as
      // well as in its album: a list that holds a track of the same CD
      // reads its rows again.
      const auto changed = hint.As<hintdata::TitleChanged>();
      if (auto* hd = m_nSourceType == slot::kHd ? dynamic_cast<CHdUnitApi*>(m_pDevice) : nullptr;
          hd != nullptr && hd->CountTrackInAlbum(changed->list, changed->row, m_nCurrentItem) > 0)
        RedrawList();
      break;
    }
    default: break;
  }
  // The base class gets each hint as well, after the rows are up to date.
  CSourceListEx::OnListEvent(hint, arg1, arg2);
}

namespace {

// What a track pane does for a hint, step by step in the order given.
enum class TrackPaneStep : std::uint8_t {
  // Must stay the first value: a route with fewer than three steps is filled up with it, and it
  // ends the run.
  kNone,
  kSetCurrentItem,  // the hint's value becomes the current item
  kList,            // hand the hint to the track list
  kTime,            // redraw the time
  kRedrawFocus,     // redraw the focus mark
};

using TrackPaneRoute = hintroute::Route<TrackPaneStep, 3>;

using T = TrackPaneStep;
// The order within a row counts: where a hint brings a new item, the item is set before the list
// and the time read from it.
constexpr TrackPaneRoute kTrackPaneRoutes[] = {
    {HintCode::kTime, 0, {T::kTime}},
    {HintCode::kTimeRefresh, 0, {T::kTime}},
    {HintCode::kItemSelected, 0, {T::kSetCurrentItem, T::kList, T::kTime}},
    {HintCode::kRowDoubleClick, 0, {T::kSetCurrentItem, T::kList, T::kTime}},
    {HintCode::kUnitState, 0, {T::kList, T::kTime}},
    {HintCode::kCurrentDisc, 0, {T::kList, T::kTime}},
    {HintCode::kDiscContents, 0, {T::kList, T::kTime}},
    {HintCode::kDiscGone, 0, {T::kList, T::kTime}},
    {HintCode::kPressEnded, 0, {T::kList, T::kTime}},
    {HintCode::kTracksRebuilt, 0, {T::kList, T::kTime}},
    {HintCode::kAlbumLoaded, 0, {T::kList, T::kTime}},
    {HintCode::kActivate, 0, {T::kList, T::kTime}},
    {HintCode::kTextsChanged, 0, {T::kRedrawFocus, T::kList}},
    {HintCode::kCurrentTrack, 0, {T::kList}},
    {HintCode::kPanelLists, 0, {T::kList}},
    {HintCode::kPanelListsAgain, 0, {T::kList}},
    {HintCode::kDiscInfo, 0, {T::kList}},
    {HintCode::kTitleWrites, 0, {T::kList}},
    {HintCode::kBusy, 0, {T::kList}},
    {HintCode::kOpenRequest, 0, {T::kList}},
    {HintCode::kFocusLeavesBack, 0, {T::kList}},
    {HintCode::kFocusLeavesForward, 0, {T::kList}},
    {HintCode::kFocusEnters, 0, {T::kList}},
    {HintCode::kKeyNext, 0, {T::kList}},
    {HintCode::kKeyPrevious, 0, {T::kList}},
    {HintCode::kSpaceOnRow, 0, {T::kList}},
    {HintCode::kPagePressed, 0, {T::kList}},
    {HintCode::kPageReleased, 0, {T::kList}},
    {HintCode::kTitleChanged, 0, {T::kList}},
    {HintCode::kListScrolled, 0, {T::kList}},
};

static_assert(hint::OneRouteEach(kTrackPaneRoutes), "a hint has one route");

}  // namespace

// Runs the steps of a hint's route through the pane's callbacks. A hint without a route is
// ignored, and the value matters just to routes that set the current item.
void RouteTrackPaneHint(HintCode code, int value, const TrackPaneHintTargets& to) {
  const TrackPaneRoute* route = hint::FindRoute(kTrackPaneRoutes, code);
  if (route == nullptr) return;
  for (TrackPaneStep step : route->steps) {
    switch (step) {
      case T::kNone: return;
      case T::kSetCurrentItem: to.setCurrentItem(value); break;
      case T::kList: to.list(); break;
      case T::kTime: to.time(); break;
      case T::kRedrawFocus: to.redrawFocus(); break;
    }
  }
}

int CTrackList::GetSelectedItems(std::vector<int>* items) {
  items->clear();
  if (m_pDevice != nullptr) m_pDevice->GetSelectedTracks(items, m_nCurrentItem);
  // Counts the list itself and does not pass on the model's answer, so the result cannot be
  // negative.
  return static_cast<int>(items->size());
}
