/*
 * Shows the music-file database as a tree of one root, folders and albums, and keeps its current
 * row and the music-file source in step. Fill makes the nodes from the database records and lays
 * them out; Build and Rebuild both clear the tree before calling it. Record numbers link the
 * parts: clicks turn a row into a node and then a record for the source and the hints, while
 * incoming hints are turned from a record back into a node and row. Rows shift when folders open
 * or close, so a row number has to be looked up again after such a change.
 */
#include "panes/file_media.h"

#include <set>

#include "app/api/pc_sources.h"
#include "discdb/disc_database.h"
#include "panes/media_art.h"
#include "skin/focus_highlight.h"
#include "skin/skin_context.h"
#include "units/disc_deck.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

using namespace plat;

namespace {
constexpr int kDbFileMedia = 3;
}  // namespace

CFileMedia::CFileMedia(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, Window* view, std::uint32_t flags,
                       Dc* backBuffer)
    : CMediaBase(objects, frames, sourceType, view, flags, backBuffer) {
  mediaart::BindGlyphs(m_glyphs, this);
  mediaart::BindKindIcons(m_icons, this, m_kindSheet);
}

CFileMedia::~CFileMedia() = default;

// Null when there is no such device or it does not offer this interface, so callers test the
// result before use.
CFileMediaApi* CFileMedia::Source() const { return dynamic_cast<CFileMediaApi*>(GetSourceDevice(slot::kAudioFile)); }

// Expects an emptied tree, as it only adds nodes. Without a database it leaves the entry count at
// 0 and adds not even the root.
void CFileMedia::Fill() {
  m_pDatabase = GetDiscDatabase(kDbFileMedia);
  m_nEntryCount = 0;
  if (m_pDatabase == nullptr) return;
  const int root = AddNode(-1, 0, 1, 0, -1, "FileMedia", 0);
  // Folders hold albums; albums may also sit at the top level. Records of
  // any other kind, and those that do not read soundly, are passed over:
  // the lists go on past them.
  std::vector<std::int32_t> tops, albums;
  m_pDatabase->ListChildren(-1, tops);
  for (const int record : tops) {
    DiscRecord rec;
    if (m_pDatabase->ReadRecord(record, rec) < 0) continue;
    std::string title, title2;
    m_pDatabase->GetTitles(record, title, title2);
    // The second title is the one shown. An album directly under the root becomes a level 2 node,
    // one inside a folder a level 3 node; drawing and selection depend on these levels.
    if (rec.type == dbfmt::kFolder) {
      const int folder = AddNode(root, 0, 1, kKindFolder, record, title2, 0);
      m_pDatabase->ListChildren(record, albums);
      for (const int album : albums) {
        DiscRecord a;
        if (m_pDatabase->ReadRecord(album, a) < 0 || a.type != dbfmt::kAlbum) continue;
        m_pDatabase->GetTitles(album, title, title2);
        AddNode(folder, 0, 1, kKindAlbum, album, title2, 0);
      }
    } else if (rec.type == dbfmt::kAlbum) {
      AddNode(root, 0, 1, kKindAlbum, record, title2, 0);
    }
  }
  Layout(m_rcList, m_pView, kBackground, 16, GetNodeCount(), GetBackBuffer());
  m_nEntryCount = GetNodeCount();
}

void CFileMedia::Build() {
  CreateTreeFont();
  m_rcIcon = RECT{0, 1, 52, 16};
  Clear();
  Fill();
  if (m_nSourceType == slot::kAudioFile) {
    // Only a tree whose window is shown loads or selects albums in the
    // music-file source; a hidden one leaves the source as it is.
    const bool shown = m_pView != nullptr && IsWindowVisible(m_pView);
    const int record = GetCurrentRecord();
    if (record >= 0) {
      if (shown) {
        ShowAlbumTracks(record);
        SelectAlbum(record);
      }
    } else if (CFileMediaApi* source = Source(); source != nullptr && source->GetSelectedAlbum(0) > 0) {
      // The source already has an album selected, so only the tree's current item follows it and
      // nothing is sent back to the source.
      SetCurrentItem(source->GetSelectedAlbum(0));
    } else {
      if (shown) SelectAlbum(-1);
      m_nCurrentItem = -1;
    }
  }
  m_nHoverRow = -1;
}

void CFileMedia::Rebuild() {
  // Clear drops the nodes, so the expanded folders are noted beforehand by the low 16 bits of
  // their record numbers, not by node number.
  std::set<int> open;
  for (int c = IsValid(1) ? GetNode(1).firstChild : 0; c != 0; c = GetNode(c).nextSibling)
    if (GetNodeKind(c) == kKindFolder && IsNodeExpanded(c)) open.insert(GetNodeRecord(c) & 0xFFFF);
  Clear();
  Fill();
  for (int c = IsValid(1) ? GetNode(1).firstChild : 0; c != 0; c = GetNode(c).nextSibling) {
    if (GetNodeKind(c) != kKindFolder) continue;
    if (open.erase(GetNodeRecord(c) & 0xFFFF) == 0) SetExpanded(c, true, false);
  }
  // Albums may have been added or removed above the current item, so its row is looked up afresh.
  SetCurrentItem(m_nCurrentItem);
  if (GetDisplayMode() == dispmode::kFiles) RedrawList();
}

// A negative item, or a record with no node in the tree, puts the current row on row 1, the root;
// m_nCurrentItem still keeps the value passed in.
int CFileMedia::SetCurrentItem(int item) {
  m_nCurrentItem = item;
  const int node = item < 0 ? -1 : FindNodeByRecord(kDbFileMedia, item);
  CMediaBase::SetCurrentRow(node > 0 ? GetNodeRow(node) : 1);
  return item;
}

void CFileMedia::ShowAlbumTracks(int record) {
  if (CFileMediaApi* source = Source()) source->LoadAndShowAlbum(record);
}

void CFileMedia::SelectAlbum(int record) {
  if (CFileMediaApi* source = Source()) source->SelectAlbum(record, 0);
}

// A negative record asks about the current one. The result is 0 without a database, without a
// current record or when the record cannot be read, so callers can treat 0 as nothing usable.
int CFileMedia::GetRecordType(int record) {
  if (m_pDatabase == nullptr) return 0;
  if (record < 0) {
    record = GetCurrentRecord();
    if (record < 0) return 0;
  }
  DiscRecord rec;
  return m_pDatabase->ReadRecord(record, rec) < 0 ? 0 : rec.type;
}

int CFileMedia::GetLastSiblingRecord() { return GetNodeRecord(GetLastSibling(FindNodeByRow(m_nCurrentRow))); }

int CFileMedia::GetRowColourIndex(int node) {
  // The hover colour is tested first and therefore also covers the current row.
  if (m_nHoverRow > 0 && node > 0 && FindNodeByRow(m_nHoverRow) == node) return 14;
  return GetNodeRow(node) == m_nCurrentRow ? 8 : 6;
}

void CFileMedia::ActivateRow(int node) {
  // The type asked for is that of the current record, not of the node passed in, so the folder's
  // row must already be current when this is called.
  if (GetNodeLevel(node) == 2 && GetRecordType(-1) == dbfmt::kFolder) ToggleNode(node);
}

void CFileMedia::SelectRecordRow(int record) {
  const int node = FindNodeByRecord(kDbFileMedia, record);
  if (node <= 0) return;
  if (GetNodeLevel(node) == 3) {
    const int folder = FindParent(node);
    // An album in a closed folder has no row on show, so the folder is opened before the row is
    // looked up.
    if (folder > 0 && !IsNodeExpanded(folder)) ToggleNode(folder);
  }
  CMediaBase::SetCurrentRow(GetNodeRow(node));
  CFileMediaApi* source = Source();
  // An album the source already shows is not selected a second time.
  if (source == nullptr || !source->IsAlbumShown(0, record)) SelectAlbum(record);
}

void CFileMedia::DrawRow(int row, Dc& dc, RECT rc) {
  if (m_nSourceType != slot::kAudioFile) return;
  const int node = FindNodeByRow(row);
  BeginRow(dc, rc, GetRowColourIndex(node));
  // A row without a node gets just its background and the separating line beneath it.
  if (node == 0) {
    dc.FillSolidRect(RECT{rc.left, rc.bottom, rc.right, rc.bottom + 1}, kBackground);
    return;
  }
  const CTreeNode n = GetNode(node);
  RECT a = IconArea(rc, n.level);
  const int top = a.top - 1;
  auto glyph = [&](int x, int part) { m_glyphs.Draw(dc, RECT{x, top, x + 7, top + 16}, part, false); };
  int textLeft = a.left + 21;
  if (n.level == 1) {
    glyph(a.left, mediaart::kRoot);
    textLeft = a.left + 14;
  } else {
    // Offsets from a.left: an album has its branch at 0, its icon at 8 and its text at 28. A
    // folder has its expand glyph at 0, which moves the branch to 8, the icon to 16 and the text
    // to 36.
    int x = a.left;
    if (n.level == 2 && n.kind == kKindFolder) {
      glyph(x, n.expanded != 0 ? mediaart::kExpanded : mediaart::kCollapsed);
      x += 8;
    } else if (n.level == 3) {
      const int folder = n.parent;
      // The folder's vertical line runs on past its albums only if another node follows the
      // folder.
      if (folder > 0 && GetNode(folder).nextSibling != 0) glyph(x - 7, mediaart::kLine);
    }
    glyph(x, n.nextSibling == 0 ? mediaart::kLastBranch : mediaart::kBranch);
    int part = -1;
    if (n.kind == kKindFolder) {
      part = row == m_nCurrentRow ? mediaart::kFolderSelected : mediaart::kFolderSelected + 1;
    } else if (n.kind == kKindAlbum) {
      CFileMediaApi* source = Source();
      // The second album icon marks the album loaded in the source, which need not be the current
      // row.
      part = source != nullptr && source->GetLoadedAlbum() == n.record ? mediaart::kAlbumIcon + 1 : mediaart::kAlbumIcon;
    }
    if (part >= 0) m_icons.Draw(dc, RECT{x + 8, a.top, x + 24, a.top + 16}, part, false);
    textLeft = x + 28;
  }
  EndRow(dc, rc, textLeft, n.name, kBackground, n.kind == kKindFolder || n.kind == kKindAlbum);
}

void CFileMedia::OnLButtonDown(UINT flags, int x, int y) {
  CMediaBase::OnLButtonDown(flags, x, y);
  const int row = HitTest(x, y);
  const int node = FindNodeByRow(row);
  // A click on the row that is already current stops here, so it neither selects again nor sends a
  // hint.
  if (node <= 0 || node > m_nEntryCount || row == m_nCurrentRow) return;
  CMediaBase::SetCurrentRow(row);
  // Row 1 is the root and stands for no album, hence -1.
  const int album = row >= 2 ? GetNodeRecord(node) : -1;
  if (m_nSourceType == slot::kAudioFile) SelectAlbum(album);
  SendToAll(CUpdateHint(hint::kCategoryAudioFiles, hintdata::ItemChosen{.item = album, .record = album}));
  if (CSkinContext::GetFocusHighlight().GetId() == kFocusIdMediaTree)
    CSkinContext::GetFocusHighlight().Repaint(OwnerHwnd());
}

void CFileMedia::OnLButtonDblClk(int x, int y, UINT) {
  const int node = FindNodeByRow(HitTest(x, y));
  if (node <= 0 || node > m_nEntryCount) return;
  const int record = GetNodeRecord(node);
  const int type = GetRecordType(record);
  CFileMediaApi* source = Source();
  // An unreadable record has type 0, and an album that is already loaded is not loaded again.
  if (type == 0 || (source != nullptr && source->GetLoadedAlbum() == record)) return;
  if (type == dbfmt::kFolder) {
    const std::uint32_t rest = m_dwFlags & ~dispflag::kModeBits;
    // True when bits 8 to 15 hold 1, as in 0x0123, or when the flags without the mode bits are
    // exactly the two dubbing flags.
    const bool window = ((m_dwFlags >> 8) & 0xFF) == 1 || rest == (dispflag::kDubbingWindow | dispflag::kDubbingSource);
    if (GetNode(FindNodeByRow(m_nCurrentRow)).firstChild != 0 && IsSourceSide() != 0 && window) ActivateRow(node);
  } else if (GetRecordingState() <= 1) {
    ShowAlbumTracks(m_nCurrentRow == 1 ? -1 : record);
    SendToAll(CUpdateHint(hint::kCategoryAll, HintCode::kAlbumLoaded));
  }
}

// Cases that end in break go on to the base class as well; the arrow keys return early once a
// folder row has the focus.
void CFileMedia::OnListEvent(void* sender, HintCode code, const CUpdateHint& hint) {
  switch (code) {
    case HintCode::kItemSelected:
      if (m_nSourceType == slot::kAudioFile) SelectRecordRow(hint.As<hintdata::ItemChosen>()->record);
      break;
    case HintCode::kFunctionChanged:
    case HintCode::kDisplayModeRequest: RedrawList(); break;
    case HintCode::kBusy: MarkBarBusy(hint.As<hintdata::LongOperation>()->phase); break;
    case HintCode::kStructureChanged: {
      const auto change = hint.As<hintdata::StructureChanged>();
      if (change->kind != 1) break;
      if (change->scope == hintdata::StructureChanged::kWholeList) {
        Rebuild();
      } else {
        // A change to a single row only fetches that title again and renames the node, which
        // leaves the tree's structure alone.
        const int record = GetChildRecord(change->row);
        std::string title;
        if (CDiscDeck* deck = GetSourceDevice(slot::kAudioFile)) deck->GetDiscTitle(2, &title, record);
        SetChildName(title, change->row, -1);
        RedrawList();
      }
      break;
    }
    case HintCode::kItemDoubleClick: {
      const int node = FindNodeByRecord(kDbFileMedia, hint.As<hintdata::ItemDoubleClick>()->item);
      if (node > 0) Expand(node);
      RedrawList();
      break;
    }
    case HintCode::kKeyNext:
    case HintCode::kKeyPrevious: {
      if (m_nFocusRow == 0 || CSkinContext::GetFocusHighlight().GetId() != kFocusIdMediaTree || !hintdata::ArrowIsHorizontal(hint))
        break;
      const int focused = FindNodeByRow(m_nFocusRow);
      if (focused <= 0 || GetNodeRecord(focused) < 0 || GetNodeKind(focused) != kKindFolder ||
          GetNode(focused).firstChild == 0)
        return;
      const int before = FindNodeByRow(m_nCurrentRow);
      const int oldRow = m_nCurrentRow;
      if (code == HintCode::kKeyNext) Expand(focused);
      else Collapse(focused);
      // Collapsing may hide the current album; its nearest shown ancestor, the folder, then takes
      // its place. Expanding hides nothing, so the node stays.
      const int keep = code == HintCode::kKeyNext ? before : GetShownAncestor(before);
      // If the current row is 5 and expanding a folder above it leaves another node in row 5, the
      // choice is sent out again by record so that the row is found anew. If node and row still
      // match, a redraw is enough.
      const bool same = code == HintCode::kKeyNext ? FindNodeByRow(m_nCurrentRow) == keep : keep == before && GetNodeRow(keep) == oldRow;
      if (same) RedrawList();
      else SendToAll(CUpdateHint(hint::kCategoryAudioFiles, hintdata::ItemChosen{.item = GetNodeRecord(keep), .record = GetNodeRecord(keep)}));
      return;
    }
    default: break;
  }
  CMediaBase::OnListEvent(sender, code, hint);
}
