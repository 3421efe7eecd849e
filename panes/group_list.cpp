/*
 * Shows the discs, albums or play lists of one source as rows and handles their drawing, title
 * editing, dragging and erasing. A row number is turned by MapRowToItem into the device's item, or
 * by RecordOfRow into a database record for the PC music files. After a change the index, the row
 * count and the row states are renewed in that order, since each relies on the one before, and
 * then the list is redrawn. OnListEvent starts this from incoming hints, first by a table and then
 * by a switch. The variant class replaces the list area, the fixed names, the icons, the edit rule
 * and the double click.
 */
#include "panes/group_list.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "app/error_message.h"
#include "app/api/app_host.h"
#include "app/api/radio.h"
#include "app/quenday_doc.h"
#include "app/part_registry.h"
#include "discdb/disc_database.h"
#include "discdb/file_io.h"
#include "panes/list_services.h"
#include "platform/ui/msgbox.h"
#include "skin/focus_highlight.h"
#include "skin/skin_context.h"
#include "units/disc_deck.h"
#include "units/hint_routes.h"
#include "units/md_deck.h"
#include "units/system_unit.h"
#include "units/tuner.h"
#include "app/api/hd_unit.h"
#include "panes/media_art.h"
#include "platform/ui/resources.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

constexpr const char* kAlbumRow = "ALBUM";
constexpr const char* kPlayListRow = "PLAY LIST";

// Opening the file is the test, so a file that exists but may not be read counts as missing.
bool CanOpenForReading(const std::string& path) {
  if (path.empty()) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

}  // namespace

CGroupList::CGroupList(CAppHost* host, FunctionSlot sourceType, Window* view, std::uint32_t flags, COLORREF background, Dc* backBuffer)
    : CSourceList(host, host, sourceType, view, flags, background, backBuffer), m_pHost(host) {}

// Null without a device, or when the device has no albums interface, so callers test the result.
CPcAlbumsApi* CGroupList::Albums() const { return dynamic_cast<CPcAlbumsApi*>(m_pDevice); }

void CGroupList::Initialize() {
  SetPictureLayout(1);
  CSkinListBase::Initialize();
  m_pDatabase = GetDiscDatabase(GetDiscDatabaseIndex(m_nSourceType));
  // Needs the database set just above. CountRows then sizes the PC music list from the index, and
  // ResetRowStates sizes the states from the count.
  RebuildItemIndex();
  CountRows();
  ResetRowStates(true);
  m_nGroupFilter = 0;
}

// ------------------------------------------------------------------- rows

CHdUnitApi* CGroupList::HdUnit() const { return IsHd() ? dynamic_cast<CHdUnitApi*>(m_pDevice) : nullptr; }

// Gives the first item number and the item count of the hard-disk level on show. At the top level,
// or without the unit, it returns false and leaves both values alone, so callers preset them. A
// negative count from the unit is taken as none.
bool CGroupList::GetHdLevel(int* first, int* count) const {
  CHdUnitApi* hd = HdUnit();
  if (hd == nullptr || m_nCurrentItem > kHdAlbums) return false;
  if (m_nCurrentItem == kHdAlbums) {
    *first = 1;
    *count = hd->GetAlbumCount();
  } else {
    *first = hd->GetFirstPlayList();
    *count = hd->GetPlayListCount();
  }
  *count = std::max(0, *count);
  return true;
}

int CGroupList::MapRowToItem(int row) {
  if (!IsHd()) return row;
  if (m_nCurrentItem == kHdTop) return -1 - row;  // -2 the albums, -3 the play lists
  int first = 1, count = 0;
  if (!GetHdLevel(&first, &count)) return row;
  // With exactly the loaded-items filter the rows are the loaded items.
  if (m_nGroupFilter == 0x10) {
    // Counts loaded items until the row is reached: with items 2 and 5 loaded, row 2 gives item 5
    // and row 3 gives 0.
    int seen = 0;
    for (int item = first; item < first + count; ++item)
      if (m_pDevice->GetDiscState(item) == discstate::kLoaded && ++seen == row) return item;
    return 0;
  }
  // Play lists need not start at 1: if the first one were item 51, row 3 would be item 53.
  return first + row - 1;
}

// Sets m_nRowCount by the kind of source. The tuner, and PC music without its albums interface,
// keep the count they had.
void CGroupList::CountRows() {
  if (IsPcAudio()) {
    if (Albums() != nullptr) m_nRowCount = static_cast<int>(m_items.size());
  } else if (m_nSourceType == slot::kPcLibrary) {
    m_nRowCount = 2;  // MUSIC LIBRARY and WEB RADIO
  } else if (IsHd()) {
    int first = 1, count = 0;
    if (m_pDevice != nullptr && m_nCurrentItem == kHdTop) {
      count = (m_nGroupFilter & 0x3) != 0 ? 1 : 2;
    } else if (GetHdLevel(&first, &count) && (m_nGroupFilter & 0x10) != 0) {
      // The full count is kept for the loop bound, as count itself now restarts to number the
      // loaded items.
      const int all = count;
      count = 0;
      for (int item = first; item < first + all; ++item)
        if (m_pDevice->GetDiscState(item) == discstate::kLoaded) ++count;
    }
    m_nRowCount = count;
  } else if (m_pDevice != nullptr && m_nSourceType != slot::kTuner) {
    // A changer's rows only grow: a slot count read short for a moment
    // takes no row away (a new source starts from none, SetSource).
    const int slots = m_pDevice->GetDiscSlotCount();
    if (slots > m_nRowCount) {
      m_nRowCount = slots;
      // Growing the states along with the rows keeps selections and marks; a size that differed
      // would make ResetRowStates clear them all.
      m_states.resize(static_cast<size_t>(slots), 0);
    }
  }
}

// Gives 0 when no row is selected.
int CGroupList::GetFirstSelectedItem() {
  for (int row = 1; row <= m_nRowCount; ++row) {
    if ((GetRowState(row) & kRowSelected) == 0) continue;
    int first = 1, count = 0;
    // Only the play lists need the offset; album numbers start at 1, where it would add nothing.
    if (IsHd() && m_nCurrentItem <= kHdPlayLists && GetHdLevel(&first, &count)) return row + first - 1;
    return row;
  }
  return 0;
}

// Rows count from 1 and the states from 0. A row outside the list reads as 0, and SetRowState
// ignores it.
int CGroupList::GetRowState(int row) {
  if (row < 1 || row > static_cast<int>(m_states.size())) return 0;
  return m_states[static_cast<size_t>(row - 1)];
}

void CGroupList::SetRowState(int row, int state) {
  if (row < 1 || row > static_cast<int>(m_states.size())) return;
  m_states[static_cast<size_t>(row - 1)] = state;
}

// Does a postponed walk of the record tree first, so the caller never sees an index that is still
// owed. 0 means no record.
int CGroupList::RecordOfRow(int row) const {
  if (m_bItemsOwed) WalkRecordTree();
  return row >= 1 && row <= static_cast<int>(m_items.size()) ? m_items[static_cast<size_t>(row - 1)] : 0;
}

// The reverse of RecordOfRow: the 1-based row of a record, or 0 when it is not listed.
int CGroupList::FindItemIndex(int record) const {
  if (m_bItemsOwed) WalkRecordTree();
  const auto it = std::find(m_items.begin(), m_items.end(), record);
  return it == m_items.end() ? 0 : static_cast<int>(it - m_items.begin()) + 1;
}

// A reset, or a changed row count, clears all states and marks the row of the current album again.
// Otherwise only the selection goes and the other bits stay. Call it after CountRows, since it
// takes its size from m_nRowCount.
void CGroupList::ResetRowStates(bool reset) {
  if (reset || static_cast<int>(m_states.size()) != m_nRowCount) {
    m_states.assign(static_cast<size_t>(m_nRowCount), 0);
    if (CPcAlbumsApi* albums = IsPcAudio() ? Albums() : nullptr)
      if (const int row = FindItemIndex(albums->GetCurrentAlbum()); row > 0 && row <= m_nRowCount)
        m_states[static_cast<size_t>(row - 1)] = trackflag::kMark;
  } else {
    for (int& word : m_states) word &= ~kRowSelected;
  }
  m_nSelected = 0;
}

void CGroupList::RebuildItemIndex() {
  m_items.clear();
  m_bItemsOwed = false;
  if (m_pDatabase == nullptr) return;
  if (!IsPcAudio()) {
    // These sources count their rows without the index, so the walk waits until a record is asked
    // for. PC music cannot wait, because CountRows uses the size of m_items.
    m_bItemsOwed = true;
    return;
  }
  WalkRecordTree();
}

// The reference is to the list's own vector, so the next rebuild changes what the caller holds.
const std::vector<int>& CGroupList::GetItemRecords() const {
  if (m_bItemsOwed) WalkRecordTree();
  return m_items;
}

void CGroupList::WalkRecordTree() const {
  m_items.clear();
  // Cleared before the database test, so that without a database the walk is not tried again on
  // each call.
  m_bItemsOwed = false;
  if (m_pDatabase == nullptr) return;
  // Each record once: a damaged list that leads back ends there, and one
  // cut by a record that does not read soundly goes on past it.
  m_pDatabase->ListChildren(m_selection[0], m_items);
}

void CGroupList::SetSelection(int first, int second, int third) {
  // Compared before the base class gets the new values, while the old node can still be told from
  // the new one.
  const bool newNode = first != m_selection[0];
  CSourceList::SetSelection(first, second, third);
  // The records are the children of m_selection[0], so a new node means a new index, count and
  // states. The redraw is left to the caller.
  if (!newNode || !IsPcAudio() || m_pDatabase == nullptr) return;
  RebuildItemIndex();
  CountRows();
  ResetRowStates(true);
}

// The order matters: the count may come from the index, and the states are sized by the count.
// With rebuildIndex off, the records stay as they were.
void CGroupList::Reload(bool reset, bool rebuildIndex) {
  if (rebuildIndex) RebuildItemIndex();
  CountRows();
  ResetRowStates(reset);
  RedrawList();
}

void CGroupList::Paint(Dc& dc) { sourcelist::PaintPage(*this, dc); }

void CGroupList::RedrawList() {
  Dc* dc = GetDrawDC();
  if (dc == nullptr) return;
  Paint(*dc);
  EndDraw(dc);
}

// ---------------------------------------------------------------- drawing

void CGroupList::SetRowHeights() {
  m_nOneLineHeight = kLineHeight;
  m_nTwoLineHeight = 2 * kLineHeight;
}

int CGroupList::GetRowHeight() { return m_nTwoLineHeight; }

// Narrows the cell to the line being edited, so the edit box covers just that text.
void CGroupList::GetEditRect(int row, RECT* rc) {
  GetCellRect(row, rc);
  if (IsTwoLineMode()) {
    if (m_nEditLine == 1) {
      // The second line, a pixel higher than the line itself.
      rc->top += kLineHeight;
      OffsetRect(rc, 0, -1);
    } else {
      // In a cell two lines high this ends the first line's box at top + kLineHeight - 1, exactly
      // where the second line's box begins.
      rc->bottom -= kLineHeight + 1;
    }
    return;
  }
  // One line: the middle half of the cell, where the title is drawn.
  const int top = rc->top, height = rc->bottom - rc->top;
  // A cell from 100 to 140 gives a box from 110 to 131.
  rc->top = top + height / 4;
  rc->bottom = top + 3 * height / 4 + 1;
}

void CGroupList::ClickOutside() { ClearSelection(); }

// Passes the flag on as a hint for the source; nothing in this list changes here.
void CGroupList::BeginUpdate(int flag) {
  sourcelist::Send(Objects(),
      CUpdateHint(GetSourceFunctionCode(m_nSourceType), hintdata::TitleWriting{.writing = flag, .flags = static_cast<int>(m_dwFlags)}));
}

void CGroupList::DrawRow(int row, Dc& dc, RECT rowRect) {
  // The PC library has rows of its own without a device, so only the other sources stop here.
  if (m_pDevice == nullptr && m_nSourceType != slot::kPcLibrary) return;
  // Comes before the range check, so rows past the last one still get their background.
  DrawRowBackground(dc, row, rowRect);
  if (row < 1 || row > m_nRowCount) return;
  DrawNumberCell(dc, row, rowRect);
  // The thumbnail cell starts 26 pixels into the row, after the number;
  // the hard-disk unit's rows have none.
  if (!IsHd()) {
    RECT picture = rowRect;
    OffsetRect(&picture, 26, 0);
    DrawNumberCellAt(dc, row, picture);
  }
  DrawTitleCell(dc, row, rowRect);
}

void CGroupList::GetTitleRect(RECT* rc, RECT rowRect) {
  CSkinListBase::GetTitleRect(rc, rowRect);
  // Without a thumbnail the title can start right after the number. IsEditClick uses the same
  // rectangle, so the clickable area moves with it.
  if (IsHd()) rc->left = rowRect.left + 25;
}

void CGroupList::GetRowTexts(int row, std::string* first, std::string* second) {
  // Both texts are cleared first, so each early return leaves them empty. PC music fills only the
  // first.
  first->clear();
  second->clear();
  if (IsPcAudio()) {
    if (CPcAlbumsApi* albums = Albums(); albums != nullptr && row >= 1 && row <= static_cast<int>(m_items.size()))
      albums->GetAlbumText(kTextSecond, first, m_items[static_cast<size_t>(row - 1)]);
    return;
  }
  if (m_pDevice == nullptr || !IsListedSource(m_nSourceType) || m_nSourceType == slot::kTuner) return;
  const int item = MapRowToItem(row);
  // The title mode decides which of the two callbacks fills which text. The artist callback leaves
  // its text alone except for the hard-disk unit.
  sourcelist::TextsByMode(
      m_titleMode, [&](int variant, std::string* out) { m_pDevice->GetShownDiscTitle(variant, out, item); },
      [&](std::string* out) {
        if (IsHd()) m_pDevice->GetDiscArtist(kTextFirst, out, item);
      },
      first, second);
}

void CGroupList::GetTitleTexts(int row, std::string* first, std::string* second) { GetRowTexts(row, first, second); }

void CGroupList::GetEditText(int row, int line, std::string* text) {
  text->clear();
  // PC music rows have a single text, so the line number plays no part.
  if (IsPcAudio()) {
    std::string unused;
    GetRowTexts(row, text, &unused);
    return;
  }
  if (m_pDevice == nullptr || !Facts(m_nSourceType).discUnit) return;
  const int item = MapRowToItem(row);
  sourcelist::CellTextByMode(
      m_titleMode, line, [&](int variant, std::string* out) { m_pDevice->GetShownDiscTitle(variant, out, item); },
      [&](std::string* out) {
        if (IsHd()) m_pDevice->GetDiscArtist(kTextFirst, out, item);
      },
      text);
}

// Leaves the picture untouched when there is none to load, so the caller can tell by what it
// passed in. For the tuner the row is not looked at.
void CGroupList::GetRowPicture(int row, Bitmap* picture) {
  if (m_nSourceType == slot::kTuner) {
    // The picture of the station the tuner is on.
    CQuendayDoc* doc = PaneDocument();
    CStationDatabaseApi* stations = doc != nullptr ? doc->GetStationDatabase() : nullptr;
    if (stations == nullptr || m_pTuner == nullptr) return;
    std::string path;
    stations->GetJacketSamPath(&path, m_pTuner->GetBand(), m_pTuner->GetPresetNo());
    if (!path.empty()) *picture = Bitmap::FromFile(path);
    return;
  }
  if (m_pDevice == nullptr || IsHd()) return;
  int disc = MapRowToItem(row);
  if (IsPcAudio()) {
    if (row < 1 || row > static_cast<int>(m_items.size())) return;
    // PC music jackets are looked up by database record, not by row.
    disc = m_items[static_cast<size_t>(row - 1)];
  } else if (!Facts(m_nSourceType).discUnit) {
    return;
  }
  // The deck's path helpers join a stored name to the jacket folder only
  // when it stays inside it.
  std::string path, second;
  m_pDevice->GetJacketPath(&path, disc);
  m_pDevice->GetJacketPath2(&second, disc);
  // The second path wins only when its file can be opened; otherwise the first is used as the
  // device gave it.
  if (CanOpenForReading(second)) path = second;
  if (!path.empty()) *picture = Bitmap::FromFile(path);
}

// ---------------------------------------------------------------- editing

int CGroupList::GetEditKind(int row, int) {
  // The result is 0 when there is no device or the disc is not there or not ready, 1 when its
  // title may not be written, and 2 when it may.
  if (m_pDevice == nullptr) return 0;
  if (Facts(m_nSourceType).discUnit) {
    // For an MD the test is whether the list stands on the disc now in the deck; other disc units
    // ask for the state of the row's own disc.
    if (m_nSourceType == slot::kMd) {
      if (m_nCurrentItem != m_pDevice->GetCurrentDisc()) return 0;
    } else if (m_pDevice->GetDiscState(MapRowToItem(row)) != discstate::kLoaded) {
      return 0;
    }
    if (!sourcelist::IsDiscReady(m_pDevice, 0)) return 0;
  }
  if (!m_bTitleWrite) return 1;
  if (CMdDeck* md = sourcelist::AsMd(m_pDevice)) return md->IsDiscWritable(MapRowToItem(row)) == 1 ? 2 : 1;
  return 2;
}

int CGroupList::SetRowName(int name, int row, const std::string& text, int) {
  if (m_pDevice == nullptr) return 0;
  const int item = MapRowToItem(row);
  if (IsHd() && (item == kHdAlbums || item == kHdPlayLists)) return 0;  // fixed names
  // The title is stored under the record of the row. The result is 0 on this path, even for a row
  // outside the list.
  if (IsPcAudio()) {
    CPcAlbumsApi* albums = Albums();
    if (albums != nullptr && row >= 1 && row <= static_cast<int>(m_items.size()))
      albums->SetAlbumTitle(name, text, m_items[static_cast<size_t>(row - 1)]);
    return 0;
  }
  return m_pDevice->SetShownDiscTitle(name, text, item);
}

int CGroupList::SetRowThirdText(int which, int row, const std::string& text, int) {
  if (m_pDevice == nullptr || !IsHd()) return 0;
  const int item = MapRowToItem(row);
  // The two rows of the top level map to -2 and -3 and have no artist to write.
  if (item < 0) return 0;
  return m_pDevice->SetDiscArtist(which, text, item);
}

void CGroupList::ReportEditResult(int result) {
  // Sent whatever the result was, and ahead of the error message.
  if (IsPcAudio())
    sourcelist::Send(Objects(), CUpdateHint(hint::kCategoryAll, hintdata::StructureChanged{.kind = 1, .scope = slot::kAudioFile,
                                                                                          .row = GetEditRow()}));
  // A nonzero result shows the deck's error instead of announcing a written title.
  if (result != 0) sourcelist::ShowDeckError(m_pDevice, result);
  else sourcelist::Send(Objects(), CUpdateHint(hint::kCategoryTitleWrite, listhint::kTitleWritten, 0));
}

// Tests the title rectangle with one extra pixel at the bottom. With Ctrl held the click is not an
// edit, which leaves it free for selecting.
bool CGroupList::IsEditClick(int x, int y, int row) {
  RECT rowRect, title;
  GetRowRect(row, &rowRect);
  GetTitleRect(&title, rowRect);
  return x >= title.left && x < title.right && y >= title.top && y < title.bottom + 1 && !CtrlHeld();
}

bool CGroupList::IsSelectClick(int, int, int) { return true; }

// ------------------------------------------------------------------ mouse

int CGroupList::HitTestChecked(int x, int y) {
  // Either coordinate at 0xFFFF stands for no point and gives row 0, as does a point outside the
  // rows.
  if (x == 0xFFFF || y == 0xFFFF) return 0;
  const int row = HitTest(x, y);
  return row > 0 && row <= m_nRowCount ? row : 0;
}

void CGroupList::OnLButtonDown(UINT flags, int x, int y) {
  CSkinListBase::OnLButtonDown(flags, x, y);
  const int row = HitTest(x, y);
  if (IsPcAudio() && row > static_cast<int>(m_items.size())) return;
  // A click that may start an edit must not also start a drag.
  if (row < 1 || row > m_nRowCount || IsEditClick(x, y, row)) return;
  if (!IsPcAudio() && !IsHd()) return;
  const RECT area = GetRowArea();
  // The strip kBarWidth wide at the right edge is left out, so using the bar there does not begin
  // a drag.
  const bool onBar = x >= area.right - kBarWidth;
  const int recording = GetRecordingState();
  if (!onBar && (recording == 0 || recording == 1)) {
    // Posted, not sent, so this handler returns and the drop state is reset before the drag
    // command is handled.
    if (m_pView != nullptr) PostMessage(m_pView->GetSafeHwnd(), WM_COMMAND, kCmdStartDrag, 0);
    m_drop.Reset();
  }
}

void CGroupList::OnLButtonDblClk(UINT, int x, int y) {
  const RECT rc = GetListRect();
  // Points outside the list rectangle are dropped before the hit test.
  if (x < rc.left || x >= rc.right || y < rc.top || y >= rc.bottom) return;
  const int row = HitTest(x, y);
  if (row < 1 || row > m_nRowCount) return;
  const int item = MapRowToItem(row);
  CSkinListBase::ClickOutside();
  const int code = GetSourceFunctionCode(m_nSourceType);
  const int flags = static_cast<int>(m_dwFlags);
  // The hint for the selected node goes out ahead of the one for the row, so receivers get them in
  // that order.
  if (m_selection[1] == 3 || m_selection[1] == 0)
    sourcelist::Send(Objects(), CUpdateHint(code, hintdata::ItemDoubleClick{.item = m_selection[0], .flags = flags}));
  // PC music is named by database record, other sources by the item number of the device.
  const int value = IsPcAudio() ? RecordOfRow(row) : item;
  sourcelist::Send(Objects(), CUpdateHint(code, hintdata::RowDoubleClick{.item = value, .flags = flags}));
}

int CGroupList::GetDropRow(int x, int y, int flag, int limit) {
  const int row = DropTargetRow(*this, x, y, flag, limit);
  // Only a real row is converted; 0 and negative results pass through as they are.
  return IsHd() && row > 0 ? MapRowToItem(row) : row;
}

void CGroupList::DrawDropLine(int x, int y) {
  if (GetDisplayMode() != dispmode::kFiles || IsHd()) return;
  m_drop.Draw(*this, x, y);
}

void CGroupList::OnTimer(UINT_PTR id) {
  // The two drag timers belong to the drop helper and do not reach the base class.
  if (id == kTimerDragUp || id == kTimerDragDown) {
    m_drop.OnTimer(*this, id);
    return;
  }
  CScrollList::OnTimer(id);
}

// ---------------------------------------------------------------- erasing

int CGroupList::GetSelectedItems(std::vector<int>* items) {
  items->clear();
  for (int row = 1; row <= m_nRowCount; ++row) {
    if ((GetRowState(row) & kRowSelected) == 0) continue;
    if (IsPcAudio()) items->push_back(RecordOfRow(row));
    else items->push_back(MapRowToItem(row));
  }
  const int count = static_cast<int>(items->size());
  // A closing 0 ends the list but is not counted: two selected rows give three entries and the
  // result 2. With no selection the list is just 0.
  items->push_back(0);
  return count;
}

// Returns true when the selection may be erased, otherwise shows a message and returns false.
// Without an albums interface there is nothing to compare, so it agrees.
bool CGroupList::CheckErasable(const std::vector<int>& items) {
  CPcAlbumsApi* albums = Albums();
  if (m_pDevice == nullptr || albums == nullptr) return true;
  // The closing 0 of GetSelectedItems stands in front when nothing is selected.
  if (items.empty() || items.front() <= 0) {
    CStackMarker().ShowErrorMessage(kIdsMyAlbumErase, MB_OK | MB_ICONWARNING);
    return false;
  }
  const int current = albums->GetCurrentAlbum();
  auto refuse = [] {
    CStackMarker().ShowErrorMessage(kIdsCurrentAlbumErase, MB_OK | MB_ICONWARNING);
    return false;
  };
  for (int item : items) {
    if (item == 0) break;
    if (item == current) return refuse();
    // A folder is refused as well when the current album is among its children, since the album
    // would go with it.
    if (albums->GetRecordKind(item) == CPcAlbumsApi::kKindFolder)
      for (int child : albums->GetChildren(item))
        if (child == current) return refuse();
  }
  return true;
}

void CGroupList::RunItemCommand(int command) {
  if (command != 5 && command != 6) return;
  std::vector<int> items;
  GetSelectedItems(&items);
  // The check knows only PC albums, so the hard-disk unit goes straight to the dialog.
  if (!IsHd() && !CheckErasable(items)) return;
  std::unique_ptr<CEraseDialogApi> dialog;
  if (CAppHost* host = Host()) dialog = host->Parts().Make<CEraseDialogApi>(PartContext{.host = host});
  // The erase dialog is an optional part. Without it nothing is erased, and the closing 0 is taken
  // off the reported count.
  if (dialog == nullptr) {
    std::fprintf(stderr, "group list: no erase dialog in this program; %zu item(s) left\n", items.size() - 1);
    return;
  }
  dialog->Run(GetSourceFunctionCode(m_nSourceType), items, 1, 0);
  // Sent after Run whatever came of it, as its outcome is not looked at here; receivers then load
  // their rows afresh.
  sourcelist::Send(Objects(), CUpdateHint(hint::kCategoryAll, hintdata::StructureChanged{.kind = 1, .scope = hintdata::StructureChanged::kWholeList}));
}

// ----------------------------------------------------------------- hints

void CGroupList::SetDisc(int item, bool redraw) {
  // The edit has to end while the list still stands on the disc whose row is being edited.
  EndEdit(1, 0);
  SetCurrentItem(item);
  TakeItem(redraw);
}

// Renews the count and states for a new item or filter but keeps the record index.
void CGroupList::TakeItem(bool redraw) {
  CountRows();
  ResetRowStates(true);
  if (Dc* dc = GetDrawDC()) {
    SetRowCount(*dc, m_nRowCount, false);
    EndDrawRect(dc, RECT{});
  }
  // The PC sources' group rows name a new disc or album by its title on one
  // line, unless the file name was chosen.
  if ((m_nSourceType == slot::kPcCd || IsPcAudio()) && m_titleMode != listmode::kFileName) m_titleMode = listmode::kTitle;
  // A Shift-click after the change starts a range of its own.
  m_nAnchor = 0;
  if (redraw) RedrawList();
}

int CGroupList::SetSource(FunctionSlot sourceType) {
  EndEdit(1, 0);
  BindSource(sourceType);
  // CountRows only lets a changer's rows grow, so without this a source with 5 slots would keep
  // the 300 rows of the one before it.
  m_nRowCount = 0;
  m_pDatabase = GetDiscDatabase(GetDiscDatabaseIndex(m_nSourceType));
  Reload(true, true);
  return 0;
}

void CGroupList::SetGroupFilter(int value, int flag) {
  EndEdit(1, 0);
  // Stored before TakeItem, because CountRows reads the filter.
  CSourceList::SetGroupFilter(value, flag);
  TakeItem(true);
}

namespace {

// What a group list does for a hint about its rows, step by step in the
// order given.
enum class GroupStep : std::uint8_t {
  kNone,
  kEndEdit,         // end the edit in progress
  kReloadRows,      // rebuild the index and reload the rows, keeping their states
  kReloadFresh,     // the same, resetting the rows' states
  kResetRows,       // reload the rows on the same index, resetting their states
  kRedraw,          // redraw the list
};

using GroupRoute = hintroute::Route<GroupStep, 2>;

using G = GroupStep;
// Hints that need nothing but fixed steps. Where the disc or function changes, the edit ends
// first, since the reload may replace the row it belongs to. A loaded album only moves the mark,
// so the records are kept.
constexpr GroupRoute kGroupRoutes[] = {
    {HintCode::kDiscContents, 0, {G::kEndEdit, G::kReloadRows}},
    {HintCode::kDiscGone, 0, {G::kEndEdit, G::kReloadRows}},
    {HintCode::kFunctionChanged, 0, {G::kEndEdit, G::kReloadRows}},
    {HintCode::kCurrentTrack, 0, {G::kReloadRows}},
    {HintCode::kTracksReloaded, 0, {G::kReloadRows}},
    {HintCode::kPressEnded, 0, {G::kReloadRows}},
    {HintCode::kTracksRefreshed, 0, {G::kReloadRows}},
    {HintCode::kTextsChanged, 0, {G::kReloadRows}},
    {HintCode::kTracksRebuilt, 0, {G::kReloadRows}},
    {HintCode::kItemSelected, 0, {G::kRedraw}},
    {HintCode::kOpenRequest, 0, {G::kReloadFresh}},
    {listhint::kOpenItem, 0, {G::kReloadFresh}},
    {HintCode::kAlbumLoaded, 0, {G::kResetRows}},
};

static_assert(hint::OneRouteEach(kGroupRoutes), "a hint has one route");

// A new current disc is taken as new contents.
constexpr const GroupRoute* kNewDiscRoute = hint::FindRoute(kGroupRoutes, HintCode::kDiscContents);

}  // namespace

// The table is tried first, and the switch takes the hints that it does not route. The base class
// gets the hint in either case.
void CGroupList::OnListEvent(const CUpdateHint& hint, int arg1, int arg2) {
  auto step = [&](GroupStep s) {
    switch (s) {
      case G::kNone: break;
      case G::kEndEdit: EndEdit(1, 0); break;
      case G::kReloadRows: Reload(RebuildsRowStates(), true); break;
      case G::kReloadFresh: Reload(true, true); break;
      case G::kResetRows: Reload(true, false); break;
      case G::kRedraw: RedrawList(); break;
    }
  };
  if (!hintroute::Dispatch(kGroupRoutes, hint, 0, step)) {
    // The hints whose handling reads their values or the list's state.
    switch (hint.m_nCode) {
      case listhint::kDeviceState:
        switch (const PlayState state = hint.As<hintdata::UnitState>()->state) {
          case PlayState::kStop:
            // Counted first so that the edit row can be checked against the new count. An edit
            // whose row is gone has its box closed; one whose row remains is ended as usual.
            CountRows();
            if (GetEditRow() > m_nRowCount) CloseEditBox();
            else EndEdit(1, 0);
            if (m_nSourceType == slot::kMd || IsPcAudio()) ResetRowStates(true);
            RedrawList();
            break;
          case PlayState::kPlay: case PlayState::kPause:
            // A pause arrives here too, so the device is asked whether it really plays. The mark
            // then replaces the row's other bits except its selection.
            if (IsPcAudio() && m_pDevice != nullptr && m_pDevice->CurrentPlayState() == PlayState::kPlay)
              if (CPcAlbumsApi* albums = Albums())
                if (const int row = FindItemIndex(albums->GetCurrentAlbum()); row > 0)
                  SetRowState(row, (GetRowState(row) & kRowSelected) | trackflag::kMark);
            RedrawList();
            break;
          case PlayState::kRecord: RedrawList(); break;
          default:
            // Other states reload the rows only when ListsReloadRows says so, and then on the same
            // index.
            if (ListsReloadRows(state)) Reload(true, false);
            break;
        }
        break;
      case HintCode::kCurrentDisc:
        // The disc already on show needs no work; a different one runs the steps for new disc
        // contents.
        if (hint.As<hintdata::CurrentDisc>()->disc != m_nCurrentItem) hintroute::Run(*kNewDiscRoute, hint, 0, step);
        break;
      case listhint::kEditWriteFlag:
        // An open box was allowed under the old setting, which GetEditKind reads, so it closes
        // before the setting changes.
        CloseEditBox();
        m_bTitleWrite = hint.As<hintdata::TitleWrites>()->allowed;
        break;
      case listhint::kDisplayMode: SetDisplayMode(hint.As<hintdata::DisplayModeRequest>()->mode); break;
      case listhint::kBusy: SetBarBusy(hint.As<hintdata::LongOperation>()->phase != 0); break;
      case listhint::kListChanged:
        if (hint.As<hintdata::StructureChanged>()->scope == hintdata::StructureChanged::kWholeList) Reload(true, true);
        break;
      case listhint::kRunItemCommand:
        if (IsPcAudio() || IsHd()) RunItemCommand(hint.As<hintdata::EraseToList>()->command);
        break;
      case listhint::kShiftFocus: {
        const auto scrolled = hint.As<hintdata::ListScrolled>();
        // The focus moves along with the scrolled rows, but only while it stands on a list row and
        // the scroll carries the tag of the source list.
        if (CSkinContext::GetFocusHighlight().GetId() == kFocusIdListRow && GetFocusRow() > 0 &&
            scrolled->tag == kSourceListScrollTag)
          ShiftFocusRow(scrolled->delta);
        break;
      }
      default: break;
    }
  }
  CSourceList::OnListEvent(hint, arg1, arg2);
}

// --------------------------------------------------------------- variant

RECT CGroupListVariant::GetListArea(RECT client) const {
  // The source side of a dubbing window ends left of the middle. For a client area of 800 by 600
  // the right edge is 358 there and 776 otherwise; the bottom is 533 in both.
  const bool half = IsSourceSide() != 0 && (m_dwFlags & dispflag::kDubbingWindow) != 0;
  return RECT{client.left + 105, client.top + 44, half ? client.right / 2 - 42 : client.right - 24, client.bottom - 67};
}

void CGroupListVariant::GetRowTexts(int row, std::string* first, std::string* second) {
  if (IsHd() && (row == 1 || row == 2)) {
    *first = *second = row == 1 ? kAlbumRow : kPlayListRow;
    return;
  }
  // The PC library's two rows are named by the system unit. Without that unit both texts stay
  // empty.
  if (m_nSourceType == slot::kPcLibrary && (row == 1 || row == 2)) {
    first->clear();
    if (const CSystemUnit* unit = PaneMainUnit(Objects()))
      unit->GetFunctionName(row == 1 ? slot::kMusicLibrary : slot::kWebRadio, first);
    *second = *first;
    return;
  }
  CGroupList::GetRowTexts(row, first, second);
}

int CGroupListVariant::LoadDefaultPicture(int row, RECT box, RECT* size, Dc& dc, Bitmap* picture) {
  // The PC library's two functions have their icons: the music library the
  // album of the kind icons, the web radio its source icon; a folder of
  // the music files the folder picture.
  const bool library = m_nSourceType == slot::kPcLibrary && (row == 1 || row == 2);
  const bool folder = IsPcAudio() && Albums() != nullptr && RecordOfRow(row) > 0 &&
                      Albums()->GetRecordKind(RecordOfRow(row)) == CPcAlbumsApi::kKindFolder;
  // The other rows use the base class's picture. For those handled below, the cell is drawn here
  // directly, and size and picture are left untouched.
  if (!library && !folder) return CGroupList::LoadDefaultPicture(row, box, size, dc, picture);
  const ListColours& colours = Colours(GetColourIndex(StateOf(row)));
  const RECT cell{box.left + 1, box.top + 1, box.right + 2, box.bottom + 2};
  // Filled first, so the row colour shows around a picture smaller than the cell.
  dc.FillSolidRect(cell, colours.back);
  if (folder) {
    const Bitmap art = LoadBitmap(kFolderPicture);
    if (!art.IsNull()) {
      Dc mem = Dc::CreateCompatible(&dc);
      mem.SelectBitmap(art);
      dc.BitBlt(box.left + 1, box.top + 1, art.Width(), art.Height(), &mem, 0, 0, SRCCOPY);
    }
    return -1;
  }
  CSkinPartPainter& icons = row == 1 ? m_kindIcons : m_sourceIcons;
  // The icons are bound on first use and kept for later draws.
  if (icons.GetPartCount() == 0) {
    if (row == 1) mediaart::BindKindIcons(m_kindIcons, this, m_kindSheet);
    else mediaart::BindSourceIcons(m_sourceIcons, this, m_sourceSheet);
  }
  const int icon = row == 1 ? mediaart::kAlbumIcon : 2 * SlotNumber(slot::kWebRadio);
  constexpr int kIcon = 16;
  // Centres the icon in the box: at left 0 and width 48 it starts at 17.
  const int x = box.left + 1 + (box.Width() - kIcon) / 2, y = box.top + 1 + (box.Height() - kIcon) / 2;
  icons.Draw(dc, RECT{x, y, x + kIcon, y + kIcon}, icon, false);
  return -1;
}

// Unlike the base class, this asks that each row's own disc be loaded, and for an MD also that it
// be the one in the deck. The results 0, 1 and 2 keep their meaning.
int CGroupListVariant::GetEditKind(int row, int) {
  if (IsHd() || m_nSourceType == slot::kPcLibrary || (IsPcAudio() && row == 1) || m_pDevice == nullptr) return 0;
  const int item = MapRowToItem(row);
  if (m_pDevice->GetDiscState(item) != discstate::kLoaded) return 0;
  if (m_nSourceType == slot::kMd && item != m_pDevice->GetCurrentDisc()) return 0;
  if (!sourcelist::IsDiscReady(m_pDevice, 0)) return 0;
  if (!m_bTitleWrite) return 1;
  if (CMdDeck* md = sourcelist::AsMd(m_pDevice)) return md->IsDiscWritable(item) == 1 ? 2 : 1;
  return 2;
}

void CGroupListVariant::OnLButtonDblClk(UINT, int x, int y) {
  const int row = HitTest(x, y);
  if (row < 1 || row > m_nRowCount) return;
  CSkinListBase::ClickOutside();
  if (m_nSourceType == slot::kPcLibrary) {
    // The PC library has no disc to open, so the double click switches the function at once and
    // sends no hint.
    if (CSystemUnit* unit = PaneMainUnit(Objects())) unit->SelectFunction(row == 1 ? slot::kMusicLibrary : slot::kWebRadio);
    return;
  }
  const int code = GetSourceFunctionCode(m_nSourceType);
  const int flags = static_cast<int>(m_dwFlags);
  if (m_selection[1] == 3 || m_selection[1] == 0)
    sourcelist::Send(Objects(), CUpdateHint(code, hintdata::ItemDoubleClick{.item = m_selection[0], .flags = flags}));
  int value = row;
  // With the current item at -1, row 1 gives -2 and row 2 gives -3, the numbers MapRowToItem uses
  // for the albums and the play lists.
  if (IsHd()) value = m_nCurrentItem - row;
  else if (GetDisplayMode() != dispmode::kDevice) value = RecordOfRow(row);
  sourcelist::Send(Objects(), CUpdateHint(code, hintdata::RowDoubleClick{.item = value, .flags = flags}));
}

