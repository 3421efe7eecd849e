/*
 * Shows records of a disc database as two skinned lists: one of the discs in a folder or at the
 * top level, one of the tracks of a single disc. Each list keeps a vector of record numbers with a
 * parallel vector of row states; rows count from 1, so row n sits at index n - 1. Texts are read
 * from the database when a row is drawn or edited, through the shared title helpers, which pick
 * the lines by title mode. Update hints drive both lists: a handler re-reads the rows, then passes
 * the new count to the base and redraws where needed.
 */
#include "panes/db_track_lists.h"

#include <algorithm>
#include <cstdio>

#include "app/api/app_host.h"
#include "app/part_registry.h"
#include "app/quenday_doc.h"
#include "discdb/disc_database.h"
#include "panes/drop_marker.h"
#include "panes/hit_rect.h"
#include "panes/list_services.h"
#include "panes/source_part.h"
#include "platform/core/paths.h"
#include "platform/ui/msgbox.h"
#include "units/disc_deck.h"
#include "units/grouptitlestate.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

// The category the information pane's hints travel in.
constexpr int kInfoCategory = 12;

// The children of a record (first child, then next siblings); the top-level
// records for -1. A damaged chain ends at a record seen twice, and goes on
// past a record that does not read soundly.
std::vector<int> ChildrenOf(CDiscDatabase* db, int record) {
  // Without a database the list is simply empty, so callers need no null check of their own.
  if (db == nullptr) return {};
  std::vector<std::int32_t> list;
  db->ListChildren(record, list);
  return {list.begin(), list.end()};
}

void SendInfo(const CAppObjects* host, HintCode code, int v1 = 0, int v2 = 0) {
  sourcelist::Send(host, CUpdateHint(kInfoCategory, code, v1, v2));
}

}  // namespace

// -------------------------------------------------------------- shared

void dbtitle::LinesByMode(TitleMode mode, const std::string& first, const std::string& second, std::string* line1,
                          std::string* line2) {
  // Both lines are cleared first, so a mode that fills one line, or none, leaves no old text
  // behind. The outputs must therefore not be the same strings as the inputs.
  line1->clear();
  line2->clear();
  switch (mode) {
    case listmode::kTitle: *line1 = second; break;
    case listmode::kFileName: *line1 = first; break;
    case listmode::kTitleOverFile:
      *line1 = second;
      *line2 = first;
      break;
    default: break;
  }
}

// Column 0 is the upper line and every other column the lower one. In kTitleOverFile mode column 0
// gives the second title and column 1 the first; in the one-line modes column 1 is empty.
std::string dbtitle::CellByMode(TitleMode mode, int column, const std::string& first, const std::string& second) {
  std::string line1, line2;
  LinesByMode(mode, first, second, &line1, &line2);
  return column == 0 ? line1 : line2;
}

// Gives both titles of a record as the lists show them. A negative record, which is what
// RecordOfRow returns for a row outside the list, yields two empty strings. Only in database 2,
// and only for a record that has tracks, are the stored titles passed through DiscTitleOf with the
// track count; otherwise they are returned as read.
void dbtitle::ShownTitles(const CAppObjects* host, CDiscDatabase* db, int record, std::string* first,
                          std::string* second) {
  first->clear();
  second->clear();
  if (db == nullptr || record < 0) return;
  db->GetTitles(record, *first, *second);
  if (db != GetDiscDatabase(host, 2)) return;  // md1.2db
  const int tracks = db->GetTrackCount(record);
  if (tracks <= 0) return;  // a track's own record
  *first = GroupTitleState::DiscTitleOf(kTitleSingleByte, *first, tracks);
  *second = GroupTitleState::DiscTitleOf(kTitleDoubleByte, *second, tracks);
}

namespace {
void ReadTitles(const CAppObjects* host, CDiscDatabase* db, int record, std::string* first, std::string* second) {
  dbtitle::ShownTitles(host, db, record, first, second);
}
}  // namespace

void dbtitle::RecordLines(const CAppObjects* host, CDiscDatabase* db, int record, TitleMode mode,
                          std::string* line1, std::string* line2) {
  std::string f, s;
  ReadTitles(host, db, record, &f, &s);
  LinesByMode(mode, f, s, line1, line2);
}

std::string dbtitle::RecordCell(const CAppObjects* host, CDiscDatabase* db, int record, TitleMode mode, int column) {
  std::string f, s;
  ReadTitles(host, db, record, &f, &s);
  return CellByMode(mode, column, f, s);
}

// Here the title mode plays no part: the variant alone selects the field, through the same FieldOf
// mapping that SetRowName uses for writing, so a name is read from the field it is written to.
std::string dbtitle::RecordField(const CAppObjects* host, CDiscDatabase* db, int record, int variant) {
  std::string f, s;
  ReadTitles(host, db, record, &f, &s);
  return FieldOf(variant) == 0 ? f : s;
}

// Collects the database records of the discs now in the units that use the given database, so that
// DeleteSelectedItems can spare them. An index without a case here gives an empty list.
std::vector<int> LoadedDiscRecords(CAppObjects* host, int dbIndex) {
  std::vector<CDiscDeck*> decks;
  switch (dbIndex) {
    case 1:
      // Every unit that keeps its titles in cd.2db.
      for (FunctionSlot type : {slot::kCd, slot::kDvdChanger})
        if (GetDiscDatabaseIndex(host, type) == 1)
          if (CDiscDeck* d = GetSourceDevice(host, type)) decks.push_back(d);
      break;
    case 2:
      if (CDiscDeck* d = GetSourceDevice(host, slot::kMd)) decks.push_back(d);
      break;
    case 5:
      if (CDiscDeck* d = GetSourceDevice(host, slot::kPcCd)) decks.push_back(d);
      break;
    default: break;
  }
  std::vector<int> records;
  // Slots count from 1, and a slot whose record is negative adds nothing.
  for (CDiscDeck* d : decks)
    for (int disc = 1; disc <= d->GetDiscSlotCount(); ++disc)
      if (const int r = d->GetDiscRecord(disc, 0); r >= 0) records.push_back(r);
  return records;
}

// ----------------------------------------------------------- disc list

CTrackListPart::CTrackListPart(CAppHost* host, FunctionSlot sourceType, Window* view, std::uint32_t flags, COLORREF background, int dbIndex,
                               Dc* backBuffer)
    : CSourceList(host, host, sourceType, view, flags, background, backBuffer),
      CMediaSourceBinding(host, dbIndex),
      m_pHost(host) {
  // -1 stands for the top level in CountRows, so a new list shows the top-level records until it
  // is given a selection.
  m_selection[0] = -1;
}

CTrackListPart::~CTrackListPart() = default;

void CTrackListPart::Initialize() {
  SetPictureLayout(1);
  // The base counts the rows and resets the selection.
  CSkinListBase::Initialize();
}

// Both heights are equal, so changing between one-line and two-line titles does not alter the row
// height here. The track list switches between 16 and 32 instead.
void CTrackListPart::SetRowHeights() {
  m_nOneLineHeight = 32;
  m_nTwoLineHeight = 32;
}

void CTrackListPart::Paint(Dc& dc) { sourcelist::PaintPage(*this, dc); }

void CTrackListPart::RedrawList() {
  Dc* dc = GetDrawDC();
  // There may be no device context to draw on; one that was obtained has to be handed back through
  // EndDraw.
  if (dc == nullptr) return;
  Paint(*dc);
  EndDraw(dc);
}

// Fills m_records from the selected node and sets the row count. It leaves the row states alone,
// so ResetSelectedCount has to follow to bring them to the same length.
void CTrackListPart::CountRows() {
  CDiscDatabase* db = GetDatabase();
  const int node = m_selection[0];
  // The same list of a database nothing was written to since it was read
  // (the window made, then given its selection) is not walked again.
  const Counted counted{db, node, db != nullptr ? db->GetChangeCount() : 0u};
  if (db != nullptr && counted == m_counted) {
    m_nRowCount = static_cast<int>(m_records.size());
    return;
  }
  m_records.clear();
  // A node that is neither the top level nor a folder has no rows, even if the record has
  // children, such as a disc with its tracks.
  if (db != nullptr && (node == -1 || IsFolderRecord(db, node))) m_records = ChildrenOf(db, node);
  // The key is kept only for an open database. The empty result of a closed one is not remembered
  // under its key, so the records are listed once it opens.
  m_counted = db != nullptr && db->IsOpen() ? counted : Counted{};
  m_nRowCount = static_cast<int>(m_records.size());
}

// Takes its size from m_nRowCount, so it must run after CountRows. All selection is lost.
void CTrackListPart::ResetSelectedCount() {
  m_states.assign(static_cast<std::size_t>(m_nRowCount), 0);
  m_nSelected = 0;
}

// Order matters: the binding is renewed before the rows are counted from its database, and the
// states are sized from that count before the base learns it.
void CTrackListPart::Reload(bool redraw) {
  Bind();
  CountRows();
  ResetSelectedCount();
  if (Dc* dc = GetDrawDC()) {
    SetRowCount(*dc, m_nRowCount, false);
    EndDraw(dc);
  }
  if (redraw) RedrawList();
}

// With records {7, 9}, row 2 gives 9, while rows 0 and 3 give -1. The title, picture and rename
// methods rely on -1 to do nothing for a row that is not there.
int CTrackListPart::RecordOfRow(int row) const {
  return row >= 1 && row <= static_cast<int>(m_records.size()) ? m_records[static_cast<std::size_t>(row - 1)] : -1;
}

int CTrackListPart::GetRowState(int row) {
  return row >= 1 && row <= static_cast<int>(m_states.size()) ? m_states[static_cast<std::size_t>(row - 1)] : 0;
}

void CTrackListPart::SetRowState(int row, int state) {
  if (row >= 1 && row <= static_cast<int>(m_states.size())) m_states[static_cast<std::size_t>(row - 1)] = state;
}

// The background is painted for rows past the last one too, so the unused part of the page is
// covered; the cells need a real row.
void CTrackListPart::DrawRow(int row, Dc& dc, RECT rowRect) {
  DrawRowBackground(dc, row, rowRect);
  if (row < 1 || row > m_nRowCount) return;
  DrawNumberCell(dc, row, rowRect);
  RECT picture = rowRect;
  OffsetRect(&picture, kThumbnailCell.left, 0);
  DrawNumberCellAt(dc, row, picture);
  DrawTitleCell(dc, row, rowRect);
}

void CTrackListPart::GetRowTitle(int variant, int row, std::string* out) {
  *out = dbtitle::RecordField(Objects(), GetDatabase(), RecordOfRow(row), variant);
}

void CTrackListPart::GetRowTexts(int row, std::string* first, std::string* second) {
  dbtitle::RecordLines(Objects(), GetDatabase(), RecordOfRow(row), m_titleMode, first, second);
}

void CTrackListPart::GetEditText(int row, int line, std::string* text) {
  *text = dbtitle::RecordCell(Objects(), GetDatabase(), RecordOfRow(row), m_titleMode, line == 1 ? 1 : 0);
}

// Returns 0 whether or not a title was written. A row outside the list is ignored.
int CTrackListPart::SetRowName(int variant, int row, const std::string& text, int /*pasting*/) {
  if (CDiscDatabase* db = GetDatabase(); db != nullptr && RecordOfRow(row) >= 0)
    db->SetTitle(RecordOfRow(row), dbtitle::FieldOf(variant), text);
  return 0;
}

void CTrackListPart::ReportEditResult(int /*result*/) {
  sourcelist::Send(Objects(), CUpdateHint(hint::kCategoryTitleWrite, listhint::kTitleWritten, 0));
}

// For a row from (0, 0) to (300, 32) the title box runs from x 57 to 293 and from y 0 to 31.
void CTrackListPart::GetTitleRect(RECT* rc, RECT rowRect) {
  *rc = RECT{rowRect.left + 57, rowRect.top, rowRect.right - 7, rowRect.bottom - 1};
}

bool CTrackListPart::IsEditClick(int x, int y, int row) {
  RECT rowRect, title;
  GetRowRect(row, &rowRect);
  GetTitleRect(&title, rowRect);
  // The extra 1 gives back the pixel GetTitleRect takes off the bottom, so the title can be
  // clicked over the full row height.
  return x >= title.left && x < title.right && y >= title.top && y < title.bottom + 1;
}

// Tests only the selected bit, so other bits in the state do not affect the colour.
int CTrackListPart::GetColourIndex(int state) { return (state & kRowSelected) != 0 ? 13 : 12; }

// The name from GetJacketFile2 takes precedence, with GetJacketFile as the fallback. The picture
// is left untouched when there is no record, name or folder, or when the path would leave the
// folder.
void CTrackListPart::GetRowPicture(int row, Bitmap* picture) {
  CDiscDatabase* db = GetDatabase();
  const int record = RecordOfRow(row);
  if (db == nullptr || record < 0) return;
  std::string name = db->GetJacketFile2(record);
  if (name.empty()) name = db->GetJacketFile(record);
  const std::string folder = Host() != nullptr ? Host()->JacketPath() : std::string();
  if (name.empty() || folder.empty()) return;
  // A stored name reaches only files inside the jacket folder.
  if (const auto path = JoinInside(folder, name)) *picture = Bitmap::FromFile(*path);
}

// The base handles the press first, so the selection is up to date before a drag begins. The drag
// command is posted, not sent, and so runs only after this handler has returned.
void CTrackListPart::OnLButtonDown(UINT flags, int x, int y) {
  CSkinListBase::OnLButtonDown(flags, x, y);
  // A press on a row's title text starts no drag.
  const int row = HitTest(x, y);
  if (row >= 1 && row <= m_nRowCount && IsEditClick(x, y, row)) return;
  const RECT area = GetRowArea();
  // The strip at the right edge belongs to the scroll bar, and a press there must not start a
  // drag.
  if (x >= area.right - kBarWidth) return;
  if (m_pView != nullptr) PostMessage(m_pView->GetSafeHwnd(), WM_COMMAND, kCmdStartDrag, 0);
}

void CTrackListPart::ClickOutside() {
  CSkinListBase::ClearSelection();
  SendInfo(Objects(), srchint::kSelectionCleared, static_cast<int>(m_dwFlags));
}

int CTrackListPart::HitTestChecked(int x, int y) {
  // A coordinate of 0xFFFF counts as no position and gives row 0, as does a hit below the last
  // row.
  if (x == 0xFFFF || y == 0xFFFF) return 0;
  const int row = HitTest(x, y);
  return row > 0 && row <= m_nRowCount ? row : 0;
}

int CTrackListPart::GetDropRow(int x, int y, int flag, int limit) {
  // An empty list must leave here: std::clamp requires its lower bound not to exceed the upper,
  // and 1 to 0 would break that.
  if (m_nRowCount < 1) return 0;
  return std::clamp(DropTargetRow(*this, x, y, flag, limit), 1, m_nRowCount);
}

// Hands out record numbers, not rows, in row order, so the result stays usable when the rows are
// counted again.
int CTrackListPart::GetSelectedItems(std::vector<int>* items) {
  items->clear();
  for (int row = 1; row <= m_nRowCount; ++row)
    if ((GetRowState(row) & kRowSelected) != 0) items->push_back(RecordOfRow(row));
  return static_cast<int>(items->size());
}

void CTrackListPart::OnLButtonDblClk(UINT, int x, int y) {
  if (!InRect(GetListRect(), x, y) || m_selection[2] > 1) return;
  const int row = HitTest(x, y);
  if (row < 1 || row > m_nRowCount) return;
  // The record is taken before ClickOutside clears the selection and sends its hint, so the hints
  // below refer to the row that was clicked.
  const int record = RecordOfRow(row);
  ClickOutside();
  if (m_selection[1] == 3 || m_selection[1] == 0)
    sourcelist::Send(Objects(), CUpdateHint(kInfoCategory, hintdata::ItemDoubleClick{.item = m_selection[0], .flags = static_cast<int>(m_dwFlags)}));
  sourcelist::Send(Objects(), CUpdateHint(kInfoCategory, hintdata::RecordDoubleClick{.record = record}));
}

// Asks once for the whole selection, then deletes record by record. The records are copied before
// the dialog opens, so the answer applies to what was selected at that moment.
void CTrackListPart::DeleteSelectedItems() {
  std::vector<int> records;
  GetSelectedItems(&records);
  std::unique_ptr<CEraseDialogApi> dialog;
  if (CAppHost* host = Host()) dialog = host->Parts().Make<CEraseDialogApi>(PartContext{.host = host});
  if (dialog == nullptr) {
    std::fprintf(stderr, "disc list: no erase dialog in this program; %zu record(s) left\n", records.size());
    return;
  }
  if (dialog->Run(kInfoCategory, {}, 1, 0) == IDCANCEL) return;
  CDiscDatabase* db = GetDatabase();
  // Read after the dialog closes, so a disc loaded while it was open is spared too.
  const std::vector<int> loaded = LoadedDiscRecords(Objects(), GetIndex());
  for (int record : records) {
    if (std::find(loaded.begin(), loaded.end(), record) != loaded.end()) {
      // A record in use gets its own message and is skipped; the remaining ones are still deleted.
      sourcelist::Ask(kIdsDataInUse, MB_OK | MB_ICONWARNING);
      continue;
    }
    if (db != nullptr) db->DeleteRecord(record);
  }
  // Sent once after the loop, even when every record was skipped. OnListEvent answers this code
  // with a full reload.
  SendInfo(Objects(), srchint::kRecordsDeleted, static_cast<int>(m_dwFlags));
}

void CTrackListPart::OnListEvent(const CUpdateHint& hint, int arg1, int arg2) {
  switch (hint.m_nCode) {
    case HintCode::kInfoRecordChosen:
      // The index has to change before the rows are counted, since they come from the database it
      // selects. Nothing is redrawn in this case.
      SetIndex(hint.As<hintdata::InfoRecordChosen>()->database);
      CountRows();
      ResetSelectedCount();
      break;
    case HintCode::kTextsChanged: case HintCode::kRecordDoubleClick: case HintCode::kTitleColumnMode: RedrawList(); break;
    case HintCode::kDatabaseChanged: Reload(hint.As<hintdata::DatabaseChanged>()->showsDiscs); break;
    case HintCode::kRecordsDeleted: Reload(true); break;
    case HintCode::kBusy: SetBarBusy(hint.As<hintdata::LongOperation>()->phase != 0); break;
    default: break;
  }
  // The base sees every hint as well, after the rows are up to date.
  CSourceList::OnListEvent(hint, arg1, arg2);
}

// ---------------------------------------------------------- track list

CMdTrackListPart::CMdTrackListPart(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, Window* view,
                                   std::uint32_t flags, COLORREF background, int dbIndex, Dc* backBuffer)
    : CSourceListEx(objects, frames, sourceType, view, flags, background, backBuffer), CMediaSourceBinding(objects, dbIndex) {}

CMdTrackListPart::~CMdTrackListPart() = default;

// Database 5 starts with the second title of each track, the others with the first.
void CMdTrackListPart::InitMode() { m_titleMode = GetIndex() == 5 ? listmode::kTitle : listmode::kFileName; }

void CMdTrackListPart::Paint(Dc& dc) { sourcelist::PaintPage(*this, dc); }

void CMdTrackListPart::RedrawList() {
  Dc* dc = GetDrawDC();
  if (dc == nullptr) return;
  Paint(*dc);
  EndDraw(dc);
}

void CMdTrackListPart::ReloadRows() {
  // ChildrenOf takes -1 as the top level, so without this guard a list with no disc would fill
  // with top-level records instead of tracks.
  if (m_nDiscRecord < 0) return;
  m_tracks = ChildrenOf(GetDatabase(), m_nDiscRecord);
  m_states.assign(m_tracks.size(), 0);
  m_nRowCount = static_cast<int>(m_tracks.size());
}

void CMdTrackListPart::CountRows() { ReloadRows(); }

void CMdTrackListPart::SetRowState(int row, int state) {
  if (row >= 1 && row <= static_cast<int>(m_states.size())) m_states[static_cast<std::size_t>(row - 1)] = state;
}

int CMdTrackListPart::RecordOfRow(int row) const {
  return row >= 1 && row <= static_cast<int>(m_tracks.size()) ? m_tracks[static_cast<std::size_t>(row - 1)] : -1;
}

// The frame is drawn for empty rows as well. The previous font is put back at the end because the
// caller goes on using the same device context.
void CMdTrackListPart::DrawRow(int row, Dc& dc, RECT r) {
  const Font old = dc.SelectFont(GetRowFont());
  DrawRowFrame(dc, row, r);
  if (row >= 1 && row <= m_nRowCount) {
    DrawIconCell(dc, row, r);
    DrawTitleLines(dc, row, r);
    if (HasModeColumn()) DrawGapCell(dc, row, r);
    DrawTimeCell(dc, row, r);
  }
  dc.SelectFont(old);
}

void CMdTrackListPart::GetRowTitle(int variant, int row, std::string* out) {
  *out = dbtitle::RecordField(Objects(), GetDatabase(), RecordOfRow(row), variant);
}

void CMdTrackListPart::GetRowTexts(int row, std::string* first, std::string* second) {
  dbtitle::RecordLines(Objects(), GetDatabase(), RecordOfRow(row), m_titleMode, first, second);
}

void CMdTrackListPart::GetEditText(int row, int line, std::string* text) {
  *text = dbtitle::RecordCell(Objects(), GetDatabase(), RecordOfRow(row), m_titleMode, line == 1 ? 1 : 0);
}

// Writes by disc record and row number, not by the track's own record, so row n must be track n.
// GetModeText and GetRowTime count on the same order.
int CMdTrackListPart::SetRowName(int variant, int row, const std::string& text, int /*pasting*/) {
  if (CDiscDatabase* db = GetDatabase(); db != nullptr && m_nDiscRecord >= 0)
    db->SetTrackTitle(m_nDiscRecord, row, dbtitle::FieldOf(variant), text);
  return 0;
}

// Track 7 becomes "007" in database 2 and "07" elsewhere. The width is a minimum, so track 100
// keeps its three digits in both.
std::string CMdTrackListPart::FormatNumber(int number) const {
  char buf[16];
  std::snprintf(buf, sizeof buf, GetIndex() == 2 ? "%03d" : "%02d", number);
  return buf;
}

void CMdTrackListPart::GetNumberText(int row, std::string* text) { *text = FormatNumber(row); }

std::string CMdTrackListPart::GetModeText(int row) {
  CDiscDatabase* db = GetDatabase();
  if (db == nullptr || m_nDiscRecord < 0) return {};
  switch (db->GetTrackRecMode(m_nDiscRecord, row)) {
    case 1: return "MONO";
    case 2: return "LP2";
    case 3: return "LP4";
    default: return {};
  }
}

int CMdTrackListPart::GetRowTime(int row) {
  CDiscDatabase* db = GetDatabase();
  return db == nullptr || m_nDiscRecord < 0 ? 0 : db->GetTrackTime(m_nDiscRecord, row);
}

// Only stores the disc; the rows remain those of the previous one until CountRows or SetDisc reads
// them.
void CMdTrackListPart::SetSelection(int first, int, int) { m_nDiscRecord = first; }

void CMdTrackListPart::SetDisc(int record, bool redraw) {
  m_nDiscRecord = record;
  ReloadRows();
  if (Dc* dc = GetDrawDC()) {
    SetRowCount(*dc, m_nRowCount, false);
    EndDraw(dc);
  }
  if (redraw) RedrawList();
  EndEdit(1, 0);
  // Anchor and focus belong to rows of the previous disc. Rows start at 1, so 0 means none.
  m_nAnchor = 0;
  m_nFocusRow = 0;
}

void CMdTrackListPart::OnListEvent(const CUpdateHint& hint, int, int) {
  switch (hint.m_nCode) {
    case HintCode::kTextsChanged: case HintCode::kTitleColumnMode: RedrawList(); break;
    case HintCode::kRecordDoubleClick:
      // The edit is ended before the rows under it are replaced.
      EndEdit(1, 0);
      ReloadRows();
      SetRowHeight(m_titleMode == listmode::kTitleOverFile ? 32 : 16, false);
      RedrawList();
      break;
    case HintCode::kInfoRecordChosen:
      SetIndex(hint.As<hintdata::InfoRecordChosen>()->database);
      ReloadRows();
      if (Dc* dc = GetDrawDC()) {
        SetRowCount(*dc, m_nRowCount, false);
        EndDraw(dc);
      }
      break;
    case HintCode::kBusy: SetBarBusy(hint.As<hintdata::LongOperation>()->phase != 0); break;
    default: break;
  }
}
