/*
 * Fills a small table with the PC sources the main unit offers, shows them as a tree, and turns a
 * click on a row into a change of function. Initialize builds the table, then the tree, then the
 * marks, and each step reads the one before. Entry i of the table belongs to tree node i + 1, and
 * the lookups, drawing and mouse code rely on that match, while rows are reached through
 * GetNodeRow and FindNodeByRow. The bound source type and the current item together decide which
 * PC-side entry is marked. Library albums are loaded and selected through the music library
 * device, if there is one.
 */
#include "pcaudio/pcm_media.h"

#include "app/api/pc_sources.h"
#include "app/function_table.h"
#include "app/quenday_doc.h"
#include "panes/media_art.h"
#include "pcaudio/pcm_pane_support.h"
#include "skin/focus_highlight.h"
#include "skin/skin_context.h"
#include "units/disc_deck.h"
#include "units/source_type.h"
#include "units/system_unit.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

// The PC sources in the order of the tree; each is listed when the main
// unit has the capability its function row names.
constexpr FunctionSlot kPcSources[] = {slot::kPcLibrary, slot::kMusicLibrary, slot::kWebRadio};
// BuildSourceTable writes entries without a bounds check, so the table must have room for each
// source in this list.
static_assert(std::size(kPcSources) == CPcmMedia::kMaxEntries);


}  // namespace

namespace pcmmedia {
RowPlaces PlacesOf(int iconCellLeft, int level, int margin) {
  constexpr int kCell = 7;
  const int glyph = iconCellLeft + kCell * (level > 1 ? level - 1 : 0);
  RowPlaces p{};
  p.mark = glyph;
  p.branch = glyph - kCell;
  p.line = glyph - 2 * kCell;
  p.icon = glyph;
  // The text rectangle from 21 (14 past the mark), drawn 2 pixels further
  // left, then the margin.
  p.text = (level == 1 ? glyph + 14 : glyph + 21) - 2 + margin;
  return p;
}
}  // namespace pcmmedia

CPcmMedia::CPcmMedia(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, Window* view, std::uint32_t flags,
                     Dc* backBuffer)
    : CMediaBase(objects, frames, sourceType, view, flags, backBuffer) {
  mediaart::BindGlyphs(m_glyphs, this);
  mediaart::BindSourceIcons(m_icons, this, m_iconSheet);
  // Points into this object's own table, which BuildSourceTable refills in place, so the pointer
  // stays good across a rebuild.
  m_pRowEntries = m_entries.data();
}

CPcmMedia::~CPcmMedia() = default;

// Null when the device is missing or does not offer the file media interface; callers test for it.
CFileMediaApi* CPcmMedia::Library() const { return dynamic_cast<CFileMediaApi*>(GetSourceDevice(slot::kMusicLibrary)); }

std::string CPcmMedia::GetSourceName(FunctionSlot sourceType) const {
  std::string name;
  if (CSystemUnit* unit = pcmpane::MainUnit(Objects())) unit->GetFunctionName(sourceType, &name);
  return name;
}

// Leaves the table empty for a pane that is not on the source side, or when both dubbing flags are
// set. The music library entry keeps the album selected at this moment; the other entries carry 0.
int CPcmMedia::BuildSourceTable() {
  m_nEntryCount = 0;
  const std::uint32_t caps = pcmpane::MainUnit(Objects()) != nullptr ? pcmpane::MainUnit(Objects())->GetCapabilities() : 0;
  const bool dubbingBoth = (m_dwFlags & dispflag::kDubbingWindow) != 0 && (m_dwFlags & dispflag::kDubbingSource) != 0;
  if (IsSourceSide() == 0 || dubbingBoth) return 0;
  CFileMediaApi* library = Library();
  for (FunctionSlot source : kPcSources) {
    const FunctionRow* function = FindFunctionBySlot(source);
    if (function == nullptr || (caps & function->capability) == 0) continue;
    const int value = source == slot::kMusicLibrary && library != nullptr ? library->GetSelectedAlbum(0) : 0;
    m_entries[static_cast<std::size_t>(m_nEntryCount++)] = MediaRowEntry{source, value};
  }
  return m_nEntryCount;
}

// Adds one node per entry in table order, which keeps node i + 1 matched to entry i. With the PC
// library as top node, the sources after it are attached to it with second argument 0; when it is
// not listed, the first source becomes the top node and later ones are added with 1.
void CPcmMedia::BuildTree() {
  Clear();
  int top = -1;  // the last top-level node
  for (int i = 0; i < m_nEntryCount; ++i) {
    const MediaRowEntry& e = m_entries[static_cast<std::size_t>(i)];
    const std::string name = GetSourceName(e.sourceType);
    int node;
    if (top < 0) node = AddNode(-1, 0, 1, 0, SlotNumber(e.sourceType), name, e.item);
    else if (e.sourceType == slot::kPcLibrary || GetNodeLevel(top) != 1 || SlotFromNumber(GetNode(top).record) != slot::kPcLibrary)
      node = AddNode(top, 1, 1, 0, SlotNumber(e.sourceType), name, e.item);
    else node = AddNode(top, 0, 1, 0, SlotNumber(e.sourceType), name, e.item);
    if (top < 0 || GetNodeLevel(node) == 1) top = node;
  }
  Layout(m_rcList, m_pView, kBackground, 16, GetNodeCount(), GetBackBuffer());
}

void CPcmMedia::Initialize() {
  CreateTreeFont();
  m_rcIcon = RECT{0, 1, 52, 16};
  BuildSourceTable();
  BuildTree();
  // Clears the old marks first; the second call can then set the current row, which needs the
  // nodes BuildTree has just made.
  SetRowMarks(0);
  SetRowMarks(1);
  if (m_nSourceType == slot::kMusicLibrary) {
    // An empty table has no entry to take an album from: no album is loaded.
    const int v = m_nEntryCount > 0 ? GetMarkedValue() : -1;
    CFileMediaApi* library = Library();
    if (v >= 0) {
      LoadLibraryAlbum(v);
      SelectLibraryAlbum(v);
    } else if (const int w = library != nullptr ? library->GetSelectedAlbum(0) : -1; w >= 0) {
      SetCurrentItem(w);
    } else {
      // Bits 8-15 of the flags hold the window number, so flags of 0x0200 give 2. Only windows 1
      // and 2 with a view pass -1 on to the library; the pane's own item becomes -1 in either
      // case.
      const int window = static_cast<int>((m_dwFlags >> 8) & 0xFF);
      if ((window == 1 || window == 2) && m_pView != nullptr) SelectLibraryAlbum(-1);
      SetCurrentItem(-1);
    }
  }
  m_nHoverRow = -1;
}

// Flag 0 only clears. Otherwise a PC-side entry needs both its source type and its item to match,
// and also becomes the current row; other entries need the type alone. Set m_nSourceType and
// m_nCurrentItem before calling.
void CPcmMedia::SetRowMarks(int flag) {
  for (int i = 0; i < m_nEntryCount; ++i) {
    const MediaRowEntry& e = m_entries[static_cast<std::size_t>(i)];
    m_marks[static_cast<std::size_t>(i)] = 0;
    if (flag == 0) continue;
    if (IsPcSideSource(e.sourceType)) {
      if (e.sourceType == m_nSourceType && e.item == m_nCurrentItem) {
        m_marks[static_cast<std::size_t>(i)] = 1;
        CMediaBase::SetCurrentRow(GetNodeRow(i + 1));
      }
    } else if (e.sourceType == m_nSourceType) {
      m_marks[static_cast<std::size_t>(i)] = 1;
    }
  }
}

// The last entry is the fallback: its item is returned when no earlier entry is marked, without
// looking at its own mark. A result of 0 or more therefore does not prove that a mark exists.
int CPcmMedia::GetMarkedValue() const {
  if (m_nEntryCount == 0) return -1;
  for (int i = 0; i < m_nEntryCount - 1; ++i)
    if (m_marks[static_cast<std::size_t>(i)] == 1) return m_entries[static_cast<std::size_t>(i)].item;
  return m_entries[static_cast<std::size_t>(m_nEntryCount - 1)].item;
}

// Gives -1 for an empty table and 2 while another source than the PC library is bound. Otherwise
// the level of the marked node decides, with the last node as fallback: 0 at the top level, 2
// below it.
int CPcmMedia::GetRecordKind() {
  if (m_nEntryCount == 0) return -1;
  if (m_nSourceType != slot::kPcLibrary) return 2;
  for (int i = 0; i < m_nEntryCount - 1; ++i)
    if (m_marks[static_cast<std::size_t>(i)] == 1) return GetNodeLevel(i + 1) == 1 ? 0 : 2;
  return GetNodeLevel(m_nEntryCount) == 1 ? 0 : 2;
}

int CPcmMedia::GetLastSiblingRecord() {
  const int last = GetLastSibling(FindNodeByRow(m_nCurrentRow));
  return IsValid(last) && last > 0 ? GetNode(last).dbIndex : -1;
}

// Hover wins over the current row: 14 under the pointer, 8 for the current row, 6 otherwise. A
// hover row of -1, as Initialize sets it, matches nothing.
int CPcmMedia::GetRowColourIndex(int node) {
  if (m_nHoverRow > 0 && node > 0 && FindNodeByRow(m_nHoverRow) == node) return 14;
  return node > 0 && GetNodeRow(node) == m_nCurrentRow ? 8 : 6;
}

// The result is a node number, one more than the table index, so 0 is free to mean not found.
int CPcmMedia::FindEntryByType(FunctionSlot sourceType) {
  for (int i = 0; i < m_nEntryCount; ++i)
    if (m_entries[static_cast<std::size_t>(i)].sourceType == sourceType) return i + 1;
  return 0;
}

// Returns a node number despite its name; callers pass it through GetNodeRow to get the row. 0
// means the bound source has no entry with this item.
int CPcmMedia::FindRowOfItem(int item) const {
  for (int i = 0; i < m_nEntryCount; ++i) {
    const MediaRowEntry& e = m_entries[static_cast<std::size_t>(i)];
    if (e.sourceType == m_nSourceType && e.item == item) return i + 1;
  }
  return 0;
}

void CPcmMedia::SelectRowOfItem(int item) {
  // When the bound source is not listed at all, the current row stays as it was.
  if (const_cast<CPcmMedia*>(this)->FindEntryByType(m_nSourceType) == 0) return;
  const int r = FindRowOfItem(item);
  // An item outside the rows selects none and leaves the rows alone.
  if (r > 0) CMediaBase::SetCurrentRow(GetNodeRow(r));
  else if (r == 0) CMediaBase::SetCurrentRow(0);
}

// The item is stored even if no row matches it, so a later structure change can try the selection
// again.
int CPcmMedia::SetCurrentItem(int item) {
  m_nCurrentItem = item;
  SelectRowOfItem(item);
  return item;
}

void CPcmMedia::LoadLibraryAlbum(int album) {
  if (CFileMediaApi* library = Library()) library->LoadAndShowAlbum(album);
}

void CPcmMedia::SelectLibraryAlbum(int album) {
  if (CFileMediaApi* library = Library()) library->SelectAlbum(album, 0);
}

// The marks are compared with the item, so they are renewed last. For the music library the album
// stored when the table was built is loaded and selected first, and the item is then read back
// from the device. With 5 in the entry and 5 read back, the row is marked; with a different number
// it is not.
void CPcmMedia::BindSource(FunctionSlot sourceType) {
  CSourcePart::BindSource(sourceType);
  if (sourceType == slot::kPcLibrary || sourceType == slot::kWebRadio) {
    m_nCurrentItem = 0;
  } else if (sourceType == slot::kMusicLibrary) {
    // A pane without a library entry loads no album.
    if (const int entry = FindEntryByType(slot::kMusicLibrary); entry > 0) {
      const int v = m_entries[static_cast<std::size_t>(entry - 1)].item;
      LoadLibraryAlbum(v);
      SelectLibraryAlbum(v);
    }
    if (CDiscDeck* library = GetSourceDevice(slot::kMusicLibrary)) m_nCurrentItem = library->GetCurrentDisc();
  }
  SetRowMarks(1);
}

void CPcmMedia::SelectRowFunction(int node) {
  if (node <= 0 || node > m_nEntryCount) return;
  const FunctionSlot type = m_entries[static_cast<std::size_t>(node - 1)].sourceType;
  CSystemUnit* unit = pcmpane::MainUnit(Objects());
  if (unit == nullptr) return;
  FunctionSlot current = slot::kNone;
  unit->GetFunction(&current);
  // A source already bound is selected again only on the source side, and only if the unit is
  // currently on another function.
  if (type == m_nSourceType && (current == type || IsSourceSide() == 0)) return;
  unit->SelectFunction(type);
}

// -------------------------------------------------------------------- drawing

void CPcmMedia::DrawSourceIcon(Dc& dc, int node, RECT rc) {
  if (node <= 0 || node > m_nEntryCount) return;
  const FunctionSlot type = m_entries[static_cast<std::size_t>(node - 1)].sourceType;
  if (type != slot::kMusicLibrary && type != slot::kWebRadio) return;
  // The sheet holds two images per source: slot number 3 would use image 6 while bound and 7 while
  // not.
  m_icons.Draw(dc, rc, 2 * SlotNumber(type) + (m_nSourceType == type ? 0 : 1), false);
}

void CPcmMedia::DrawRow(int row, Dc& dc, RECT rc) {
  if (!IsPcSideSource(m_nSourceType)) return;
  const int node = FindNodeByRow(row);
  BeginRow(dc, rc, GetRowColourIndex(node));
  if (node <= 0) {
    dc.FillSolidRect(RECT{rc.left, rc.bottom, rc.right, rc.bottom + 1}, kBackground);
    return;
  }
  const CTreeNode n = GetNode(node);
  TextMetric tm;
  const int margin = dc.GetTextMetrics(&tm) ? tm.tmAveCharWidth : 0;
  const pcmmedia::RowPlaces p = pcmmedia::PlacesOf(rc.left + m_rcIcon.left, n.level, margin);
  const int top = rc.top + m_rcIcon.top;
  // Tree glyphs are 7 by 16 pixels and start one pixel above the icon.
  auto glyph = [&](int x, int part) { m_glyphs.Draw(dc, RECT{x, top - 1, x + 7, top + 15}, part, false); };
  if (n.level == 1) {
    glyph(p.mark, mediaart::kRoot);
  } else {
    // The vertical line is carried past a level 3 row only if its parent has a later sibling to
    // connect to.
    if (n.level == 3 && n.parent > 0 && GetNode(n.parent).nextSibling != 0) glyph(p.line, mediaart::kLine);
    if (n.level <= 3) glyph(p.branch, n.nextSibling == 0 ? mediaart::kLastBranch : mediaart::kBranch);
    DrawSourceIcon(dc, node, RECT{p.icon, top, p.icon + 16, top + 16});
  }
  EndRow(dc, rc, p.text, n.name, kBackground);
}

// -------------------------------------------------------------------- mouse

void CPcmMedia::OnLButtonDown(UINT flags, int x, int y) {
  CMediaBase::OnLButtonDown(flags, x, y);
  const int row = HitTest(x, y);
  const int node = FindNodeByRow(row);
  // A click on the current row or outside the entries ends here, after the base class has already
  // handled it.
  if (node <= 0 || node > m_nEntryCount || row == m_nCurrentRow) return;
  const FunctionSlot type = m_entries[static_cast<std::size_t>(node - 1)].sourceType;
  // Asked before anything changes, so a refusal leaves both the row and the function alone.
  if (!ConfirmFunctionChange(type)) return;
  CMediaBase::SetCurrentRow(row);
  CQuendayDoc* doc = PaneDocument();
  // Disc units go through SelectRowFunction, which skips a needless change. Other sources go to
  // the document's PC function if it has one, and to the main unit otherwise.
  if (Facts(type).discUnit) {
    SelectRowFunction(node);
  } else if (auto* pc = doc != nullptr ? dynamic_cast<CPcFunctionApi*>(doc->GetPcFunction()) : nullptr) {
    pc->SetFunction(type);
  } else if (CSystemUnit* unit = pcmpane::MainUnit(Objects())) {
    unit->SelectFunction(type);
  }
  // The current row has just moved, so a highlight resting on the tree has to be repainted.
  if (CSkinContext::GetFocusHighlight().GetId() == kFocusIdMediaTree)
    CSkinContext::GetFocusHighlight().Repaint(OwnerHwnd());
}

// The cases leave the switch with break, so the base class still receives the hint after the
// handling here.
void CPcmMedia::OnListEvent(void* sender, HintCode code, const CUpdateHint& hint) {
  switch (code) {
    case HintCode::kFunctionChanged:
    case HintCode::kDisplayModeRequest: RedrawList(); break;
    case HintCode::kBusy: SetBarBusy(hint.As<hintdata::LongOperation>()->phase != 0); break;
    case HintCode::kStructureChanged: {
      const auto change = hint.As<hintdata::StructureChanged>();
      if (change->kind != 1) break;
      // A whole-list change looks up the current item's row again; a single-row change only
      // renames that child, with an empty title if no device is bound.
      if (change->scope == hintdata::StructureChanged::kWholeList) {
        SelectRowOfItem(m_nCurrentItem);
        RedrawList();
      } else {
        std::string title;
        if (m_pDevice != nullptr) m_pDevice->GetDiscTitle(1, &title, change->row);
        SetChildName(title, change->row, -1);
        RedrawList();
      }
      break;
    }
    default: break;  // the PC sources have no folders to open or close
  }
  CMediaBase::OnListEvent(sender, code, hint);
}
