/*
 * Fills the media tree from the document's databases and keeps its current row in step with the
 * record the program shows. FillRows lists each database's top level and hands the lists to
 * AddDatabaseRows, which adds the nodes; a node carries its database index and record, and the
 * later lookups go by that pair. Clicks and arrow keys send a hint, and SelectRecordRow moves the
 * current row when OnListEvent receives it. m_nDbIndex and m_binding name the database in which a
 * bare record number is searched, so they change together. Rows are renumbered by expanding,
 * collapsing and refilling, so a row number must not be kept across these.
 */
#include "panes/source_selector.h"

#include <memory>
#include <vector>

#include "app/quenday_doc.h"
#include "discdb/disc_database.h"
#include "panes/db_track_lists.h"
#include "panes/media_art.h"
#include "skin/focus_highlight.h"
#include "skin/skin_context.h"
#include "units/system_unit.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

// Ties the index that nodes and hints carry to the document's database kind and to the text of the
// top row.
struct DatabaseRow {
  int dbIndex;
  const char* name;
  CQuendayDoc::DbKind kind;
};
// The table's order is the order of the top rows on screen. An index that is not listed here binds
// to no database.
constexpr DatabaseRow kDatabaseRows[] = {
    {1, "CD", CQuendayDoc::kDbCd},
    {2, "MD", CQuendayDoc::kDbMdA},
    {5, "PCCD", CQuendayDoc::kDbPcCd},
};

}  // namespace

// What FillRows notes of one database between listing and adding. The hold is behind a pointer, so
// it survives the move when the vector of these grows, and it ends with that vector at the end of
// the fill.
struct CSourceSelector::ListedDatabase {
  int dbIndex = 0;
  const char* name = "";
  CDiscDatabase* db = nullptr;
  std::unique_ptr<CRecordFile::CRecordHold> hold;
  std::vector<std::int32_t> tops;
};

// ----------------------------------------------------------------- binding

CMediaSourceBinding::CMediaSourceBinding(const CAppObjects* host, int dbIndex)
    : m_pBindingHost(host), m_nIndex(dbIndex) {
  Bind();
}

void CMediaSourceBinding::Bind() {
  // Cleared first, so that a missing document or an index outside the table leaves no database
  // rather than the one of the former index.
  m_pDatabase = nullptr;
  CQuendayDoc* doc = PaneDocument(m_pBindingHost);
  if (doc == nullptr) return;
  for (const DatabaseRow& r : kDatabaseRows)
    if (r.dbIndex == m_nIndex) m_pDatabase = doc->GetDatabase(r.kind);
}

void CMediaSourceBinding::SetIndex(int dbIndex) {
  m_nIndex = dbIndex;
  Bind();
}

bool CMediaSourceBinding::IsFolderRecord(CDiscDatabase* db, int record) {
  // Database rows carry record -1, so callers may pass a node's record unchecked.
  if (db == nullptr || record < 0) return false;
  return db->TypeOf(record) == dbfmt::kFolder;
}

// ---------------------------------------------------------------- selector

CSourceSelector::CSourceSelector(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, Window* view,
                                 std::uint32_t flags, Dc* backBuffer)
    : CMediaBase(objects, frames, sourceType, view, flags, backBuffer), m_binding(objects, 1) {
  mediaart::BindGlyphs(m_glyphs, this);
  mediaart::BindKindIcons(m_icons, this, m_kindSheet);
}

CSourceSelector::~CSourceSelector() = default;

// Adds one database row with up to three levels of records below it. The result is the anchor for
// the next database, which is why FillRows feeds it back in.
int CSourceSelector::AddDatabaseRows(int anchor, const ListedDatabase& listed) {
  CDiscDatabase* db = listed.db;
  // An empty database gets no row and passes the anchor on. With an empty CD database the MD call
  // still gets -1, and "MD" becomes the first row.
  if (listed.tops.empty()) return anchor;
  const int dbIndex = listed.dbIndex;
  const int top = anchor < 0 ? AddNode(-1, 0, 1, 0, -1, listed.name, dbIndex)
                             : AddNode(anchor, 1, 1, 0, -1, listed.name, dbIndex);
  // Database 2 gives kind 2, and 1 and 5 give kind 3; DrawRow chooses the disc icon by it.
  const int kind = dbIndex == 2 ? 2 : 3;
  std::string title, title2;  // their room serves every row
  auto add = [&](int parent, int rec) {
    dbtitle::ShownTitles(Objects(), db, rec, &title, &title2);
    return AddNode(parent, 0, 1, kind, rec, title, dbIndex);
  };
  // Top-level records, the children of folder records and their children.
  std::vector<std::int32_t> children, grandchildren;
  for (const std::int32_t record : listed.tops) {
    const int row = add(top, record);
    if (!CMediaSourceBinding::IsFolderRecord(db, record)) continue;
    // Link 3 of a folder record leads to its first child. The two vectors are shared by all the
    // folders, which saves an allocation for each.
    db->ListFrom(db->GetLink(record, 3), children);
    for (const std::int32_t child : children) {
      const int childRow = add(row, child);
      if (!CMediaSourceBinding::IsFolderRecord(db, child)) continue;
      db->ListFrom(db->GetLink(child, 3), grandchildren);
      // The descent ends here: a folder among these records gets a row, but its own children are
      // not listed.
      for (const std::int32_t grand : grandchildren) add(childRow, grand);
    }
  }
  return top;
}

void CSourceSelector::FillRows() {
  Clear();
  // The PC CD database is listed when the main unit has the PC CD source; without a main unit the
  // capabilities are 0 and it stays out.
  const bool pcCd = (MainUnitCapabilities(Objects()) & caps::kPcCdSource) != 0;
  // Each database's top level is listed first, so that the store takes
  // room for the whole fill at once. Each record is read from the file
  // once for its links, kind and titles (the holds last through the fill),
  // and not at all where the database's index holds them.
  std::vector<ListedDatabase> listed;
  int nodes = 0;
  for (const DatabaseRow& r : kDatabaseRows) {
    if (r.dbIndex == 5 && !pcCd) continue;
    CMediaSourceBinding binding(Objects(), r.dbIndex);
    CDiscDatabase* db = binding.GetDatabase();
    if (db == nullptr) continue;
    ListedDatabase& l = listed.emplace_back();
    l.dbIndex = r.dbIndex;
    l.name = r.name;
    l.db = db;
    l.hold = std::make_unique<CRecordFile::CRecordHold>(*db);
    // Link 1 of record 0 is where the top-level list starts.
    db->ListFrom(db->GetLink(0, 1), l.tops);
    // Counts the database row and its top records: 3 CD records, no MD and 2 PC CD records give 4
    // + 0 + 3 = 7. Children of folders are not counted, so the tree may still grow past the
    // reserved room.
    if (!l.tops.empty()) nodes += 1 + static_cast<int>(l.tops.size());
  }
  Reserve(nodes);
  int anchor = -1;
  for (const ListedDatabase& l : listed) anchor = AddDatabaseRows(anchor, l);
  // OnLButtonDown takes this as the last node a click may choose.
  m_nEntryCount = GetNodeCount();
}

// The rows are filled before Layout, which is given their count. The database binding comes last,
// because it follows the current row.
void CSourceSelector::Build() {
  m_nSelectionStyle = 3;
  CreateTreeFont();
  m_rcIcon = RECT{0, 1, 52, 16};
  FillRows();
  Layout(m_rcList, m_pView, kBackground, 16, GetNodeCount(), GetBackBuffer());
  const int index = GetNodeDbIndex(m_nCurrentRow);
  // Without a usable index the CD database is the one searched for records.
  m_nDbIndex = index > 0 ? index : 1;
  m_binding.SetIndex(m_nDbIndex);
  m_pDatabase = m_binding.GetDatabase();
}

int CSourceSelector::GetCurrentLevel() {
  return GetNodeCount() == 0 ? 0 : GetNodeLevel(FindNodeByRow(m_nCurrentRow));
}

// -1 stands both for an empty tree and for a database row, so a negative answer means that no disc
// record is current.
int CSourceSelector::GetCurrentRecord() {
  return GetNodeCount() == 0 ? -1 : GetNodeRecord(FindNodeByRow(m_nCurrentRow));
}

// Index 7 is a row that is not current. The current one gets 11 with the selection style that
// Build sets, else 8.
int CSourceSelector::GetRowColourIndex(int node) {
  if (GetNodeCount() == 0 || GetNodeRow(node) != m_nCurrentRow) return 7;
  return m_nSelectionStyle == 3 ? 11 : 8;
}

void CSourceSelector::RedrawRow(int row) {
  int first = 0, last = 0;
  GetVisibleRange(&first, &last);
  // Rows scrolled out of view are skipped, so callers can pass an old or new row without checking
  // it.
  if (row < first || row > last) return;
  RECT rc;
  GetRowRect(row, &rc);
  Dc* dc = GetDrawDC();
  if (dc == nullptr) return;
  const Font old = dc->SelectFont(m_font.IsNull() ? Font::Default() : m_font);
  DrawRow(row, *dc, rc);
  dc->SelectFont(old);
  EndDrawRect(dc, rc);
}

// Searches the record in the database bound last. A record without a row is still stored and
// returned, but the current row stays where it is.
int CSourceSelector::SetCurrentItem(int record) {
  m_nCurrentItem = record;
  SelectRecordRow(m_nDbIndex, record);
  return record;
}

int CSourceSelector::FindRecordNode(int dbIndex, int record) const {
  // Every database row has record -1, so a search by record could not tell them apart; they are
  // found by level and database index instead.
  if (record != -1) return FindNodeByRecord(dbIndex, record);
  for (int i = 1; i <= GetNodeCount(); ++i)
    if (GetNodeLevel(i) == 1 && GetNodeDbIndex(i) == dbIndex) return i;
  return -1;
}

// Makes a record's row current, or a database's row for record -1. Without such a node nothing
// changes.
void CSourceSelector::SelectRecordRow(int dbIndex, int record) {
  const int node = FindRecordNode(dbIndex, record);
  if (node <= 0) return;
  const int parent = FindParent(node);
  // Expanded before the row number is read, since a row inside a closed parent is not on screen
  // and expanding moves the rows below it.
  if (parent > 0 && !IsNodeExpanded(parent)) Expand(parent);
  const int old = m_nCurrentRow;
  // Changed before both redraws: GetRowColourIndex compares with it, so the old row comes out
  // plain and the new one highlighted.
  m_nCurrentRow = GetNodeRow(node);
  RedrawRow(old);
  RedrawRow(m_nCurrentRow);
  if (CSkinContext::GetFocusHighlight().GetId() == kFocusIdMediaTree)
    CSkinContext::GetFocusHighlight().Repaint(OwnerHwnd());
}

void CSourceSelector::SetTitleMode(TitleMode mode) {
  if (mode == m_titleMode) return;
  m_titleMode = mode;
  RenameRows();
}

// Gives the record rows their first or second title, by the title mode. The rows of a database
// whose unit is not in the system keep their names.
void CSourceSelector::RenameRows() {
  const std::uint32_t capabilities = MainUnitCapabilities(Objects());
  const bool second = m_titleMode == listmode::kTitle;
  for (int i = 1; i <= GetNodeCount(); ++i) {
    const int index = GetNodeDbIndex(i);
    // The CD database also counts as present with a DVD changer.
    const bool present = (index == 1 && (capabilities & (caps::kCd | caps::kDvdChanger)) != 0) ||
                         (index == 2 && (capabilities & caps::kMd) != 0) ||
                         (index == 5 && (capabilities & caps::kPcCdSource) != 0);
    const int record = GetNodeRecord(i);
    // Database rows have record -1 and keep their fixed names.
    if (!present || record < 0) continue;
    CMediaSourceBinding binding(Objects(), index);
    std::string title, title2;
    dbtitle::ShownTitles(Objects(), binding.GetDatabase(), record, &title, &title2);
    SetNodeName(i, second ? title2 : title);
  }
}

void CSourceSelector::RenameRecordRow(FunctionSlot sourceType, int record) {
  // Any other source type gives 0 and leaves the tree alone.
  const int index = sourceType == slot::kCd ? 1 : sourceType == slot::kMd ? 2 : sourceType == slot::kPcCd ? 5 : 0;
  if (index == 0) return;
  const int node = FindNodeByRecord(index, record);
  CMediaSourceBinding binding(Objects(), index);
  if (node <= 0 || binding.GetDatabase() == nullptr) return;
  std::string title, title2;
  dbtitle::ShownTitles(Objects(), binding.GetDatabase(), record, &title, &title2);
  SetNodeName(node, sourceType == slot::kPcCd ? title2 : title);
}

void CSourceSelector::ActivateRow(int node) {
  // Toggles while a database row is current; a disc row has nothing to do here.
  if (GetCurrentRecord() < 0) ToggleNode(node);
}

// ------------------------------------------------------------------ drawing

void CSourceSelector::DrawRow(int row, Dc& dc, RECT rc) {
  const int node = FindNodeByRow(row);
  const int colour = GetRowColourIndex(node);
  BeginRow(dc, rc, colour);
  // Past the last node the row is just background, with one more pixel line filled below it.
  if (node == 0) {
    dc.FillSolidRect(RECT{rc.left, rc.bottom, rc.right, rc.bottom + 1}, kBackground);
    return;
  }
  const CTreeNode n = GetNode(node);
  const RECT icon = IconArea(rc, n.level);
  const int glyphTop = icon.top - 1;
  int iconLeft = icon.left;
  if (n.level == 1) {
    // A database row's glyph stands 13 pixels into its icon area, over the
    // column its rows' connectors start from.
    if (n.firstChild != 0)
      m_glyphs.Draw(dc, RECT{icon.left + kDatabaseGlyphLeft, glyphTop, icon.left + kDatabaseGlyphLeft + 7, glyphTop + 16},
                    n.expanded != 0 ? mediaart::kExpanded : mediaart::kCollapsed, false);
  } else {
    const int next = node + 1 <= GetNodeCount() ? node + 1 : 0;
    // The branch ends at the tree's last node or when the next node is a database row. Deeper
    // levels do not end it.
    const bool last = next == 0 || GetNodeLevel(next) == 1;
    m_glyphs.Draw(dc, RECT{icon.left, glyphTop, icon.left + 13, glyphTop + 16}, mediaart::kConnector, false);
    m_glyphs.Draw(dc, RECT{icon.left - 7, glyphTop, icon.left, glyphTop + 16},
                  last ? mediaart::kLastBranch : mediaart::kBranch, false);
    const bool current = row == m_nCurrentRow;
    if (n.kind == 2 || n.kind == 3) {
      // Each kind has two parts, current first: kind 2 gives offsets 0 and 1, kind 3 gives 2 and
      // 3.
      const int part = mediaart::kDiscKindFirst + 2 * n.kind - 4 + (current ? 0 : 1);
      m_icons.Draw(dc, RECT{icon.left + 13, icon.top, icon.left + 29, icon.top + 16}, part, false);
    }
  }
  // Text starts 21 pixels in on a database row, just past its glyph (13 + 7 = 20), and 34 in on a
  // record row, past the icon that ends at 29.
  iconLeft = icon.left + 21 + (n.level > 1 ? 13 : 0);
  EndRow(dc, rc, iconLeft, n.name, kBackground, n.level > 1);
}

// ------------------------------------------------------------------- mouse

void CSourceSelector::OnLButtonDown(UINT flags, int x, int y) {
  CMediaBase::OnLButtonDown(flags, x, y);
  const int row = HitTest(x, y);
  const int node = FindNodeByRow(row);
  // A click on the current row sends nothing, as its record is already the one shown.
  if (node <= 0 || node > m_nEntryCount || row == m_nCurrentRow) return;
  SendToAll(CUpdateHint(hint::kCategoryAll, hintdata::InfoRecordChosen{.database = GetNodeDbIndex(node),
                                                                     .record = GetNodeRecord(node),
                                                                     .flags = static_cast<int>(m_dwFlags)}));
}

void CSourceSelector::OnLButtonDblClk(int x, int y, UINT) {
  const int row = HitTest(x, y);
  // The row must already be current, so a double click on another row does not toggle it.
  if (row != m_nCurrentRow) return;
  const int node = FindNodeByRow(row);
  if (node <= 0 || GetNode(node).firstChild == 0) return;
  if (IsSourceSide() != 0 && ((m_dwFlags >> 8) & 0xFF) == 1) ActivateRow(node);
}

// Works on the focused row, not the current one, and on database rows that have children. If the
// current node lands on another row, the move goes out as a hint: with "CD" closed over four plain
// records and "MD" current on row 2, expanding "CD" puts "MD" on row 6, and the hint names
// database 2, record -1.
void CSourceSelector::ToggleFocusedDatabase(HintCode code) {
  const int node = FindNodeByRow(m_nFocusRow);
  if (node <= 0 || GetNodeRecord(node) != -1 || GetNode(node).firstChild == 0) return;
  // Taken before the toggle, while the row number still leads to the current node.
  const int before = FindNodeByRow(m_nCurrentRow);
  const int oldRow = m_nCurrentRow;
  if (code == HintCode::kKeyNext) Expand(node);
  else Collapse(node);
  // Collapsing may hide the current node, and its nearest shown ancestor then takes over.
  // Expanding hides nothing.
  const int keep = code == HintCode::kKeyNext ? before : GetShownAncestor(before);
  if (keep > 0 && GetNodeRow(keep) == oldRow) {
    RedrawList();
    return;
  }
  SendToAll(CUpdateHint(hint::kCategoryAll, hintdata::InfoRecordChosen{.database = GetNodeDbIndex(keep),
                                                                     .record = GetNodeRecord(keep),
                                                                     .flags = static_cast<int>(m_dwFlags)}));
}

void CSourceSelector::OnListEvent(void* sender, HintCode code, const CUpdateHint& hint) {
  switch (code) {
    case HintCode::kDatabaseChanged: {
      const int node = m_nCurrentRow <= GetNodeCount() ? FindNodeByRow(m_nCurrentRow) : 0;
      // Noted before the refill, which discards the nodes; afterwards the record is found again by
      // this pair.
      const int index = GetNodeDbIndex(node), record = GetNodeRecord(node);
      FillRows();
      // The same record of the same database (a database row is its
      // database's row) stays current wherever the refill put it.
      const int again = node > 0 ? FindRecordNode(index, record) : 0;
      if (again > 0) m_nCurrentRow = GetNodeRow(again);
      RedrawList();
      break;
    }
    case HintCode::kBusy: MarkBarBusy(hint.As<hintdata::LongOperation>()->phase); break;
    case HintCode::kDisplayModeRequest: RedrawList(); break;
    case HintCode::kRecordDoubleClick: SelectRecordRow(m_nDbIndex, hint.As<hintdata::RecordDoubleClick>()->record); break;
    case HintCode::kStructureChanged: {
      const auto change = hint.As<hintdata::StructureChanged>();
      RenameRecordRow(change->scope, change->row);
      break;
    }
    case HintCode::kEraseToList: RedrawList(); break;
    case HintCode::kRecordsDeleted:
      FillRows();
      // The current record may be among the deleted ones, so the database's own row becomes
      // current.
      SelectRecordRow(m_nDbIndex, -1);
      RedrawList();
      break;
    case HintCode::kItemDoubleClick: {
      const int node = FindNodeByRecord(m_nDbIndex, hint.As<hintdata::ItemDoubleClick>()->item);
      if (node > 0) Expand(node);
      RedrawList();
      break;
    }
    case kHintShowRecord: {
      const auto chosen = hint.As<hintdata::InfoRecordChosen>();
      // The index and binding follow the hint before the row does, because later hints that carry
      // a bare record are searched in this database.
      m_nDbIndex = chosen->database;
      m_binding.SetIndex(m_nDbIndex);
      m_pDatabase = m_binding.GetDatabase();
      SelectRecordRow(chosen->database, chosen->record);
      break;
    }
    case HintCode::kKeyNext:
    case HintCode::kKeyPrevious:
      if (m_nFocusRow != 0 && CSkinContext::GetFocusHighlight().GetId() == kFocusIdMediaTree &&
          hintdata::ArrowIsHorizontal(hint)) {
        ToggleFocusedDatabase(code);
        // The arrow is used up here; the base class must not move the focus with it as well.
        return;
      }
      break;
    default: break;
  }
  CMediaBase::OnListEvent(sender, code, hint);
}
