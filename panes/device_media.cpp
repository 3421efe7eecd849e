/*
 * Builds and runs the tree of sources and their items. The main unit's capabilities decide which
 * functions get rows; these go into a flat table of source and item pairs, and one tree node is
 * added per pair in the same order, so node n belongs to entry n - 1 and row state n - 1. Clicks
 * are looked up in that table and become requests to the units or hints to the windows, and hints
 * coming in refresh the states and redraw. Drawing a marked row starts the play mark. Bands,
 * entries and nodes must be rebuilt in that order.
 */
#include "panes/device_media.h"

#include "panes/source_panel.h"

#include <cstdint>
#include <cstdio>

#include "app/api/hd_unit.h"
#include "app/api/recording.h"
#include "app/function_table.h"
#include "app/quenday_doc.h"
#include "panes/media_art.h"
#include "panes/source_list.h"
#include "platform/core/trace.h"
#include "platform/ui/msgbox.h"
#include "skin/anime_bitmap.h"
#include "skin/focus_highlight.h"
#include "skin/skin_context.h"
#include "units/disc_deck.h"
#include "units/dvd_deck.h"
#include "units/hint_payloads.h"
#include "units/hint_routes.h"
#include "units/md_deck.h"
#include "units/system_unit.h"
#include "units/tuner.h"
#include "units/update_hint.h"

using namespace plat;
using namespace mediaitem;

namespace {

// Gives -1 without a main unit, so callers can compare the result without testing for the unit
// first.
int LinkClass(const CAppObjects* host) {
  CSystemUnit* unit = PaneMainUnit(host);
  return unit != nullptr ? unit->GetLinkClass() : -1;
}

// Stays empty without a main unit. BuildEntries relies on an empty name to leave an unnamed input
// out of the tree.
std::string FunctionName(const CAppObjects* host, FunctionSlot type) {
  std::string name;
  if (CSystemUnit* unit = PaneMainUnit(host)) unit->GetFunctionName(type, &name);
  return name;
}

// The cast gives null both without a device and for a device that lacks this interface, so one
// null test covers both at the callers.
CHdUnitApi* HdApi(const CAppObjects* host) { return dynamic_cast<CHdUnitApi*>(GetSourceDevice(host, slot::kHd)); }

// The format must take a string and then an int, in that order. Longer results are cut to 299
// characters and the terminator.
std::string FormatName(const char* format, const std::string& name, int n) {
  char text[300];
  std::snprintf(text, sizeof text, format, name.c_str(), n);
  return text;
}

std::string Numbered(const char* format, int n) {
  char text[64];
  std::snprintf(text, sizeof text, format, n);
  return text;
}

// A slot without a row in the source table counts as no disc unit.
bool IsDiscUnitType(FunctionSlot type) {
  const SourceRow* row = SourceRowOfSlot(nullptr, type);
  return row != nullptr && row->discUnit;
}

// A function the tree names: a source shown as the unit's own (not the PC
// files or the PC side) or an input of the main unit.
bool NamedInTree(FunctionSlot type) {
  const SourceRow* row = SourceRowOfSlot(nullptr, type);
  return (row != nullptr && row->paneView == PaneView::kDevice) || FindInputFunction(type) != nullptr;
}

// The play-mark strips by source kind and row colour; 0 none.
int PlayMarkStrip(FunctionSlot sourceType, int colourIndex) {
  // The colours are those of GetRowColourIndex. A current MD row (8) gives 740 and a recording one
  // (9) 741; for the other sources 9 has no strip of its own and falls to 737.
  if (sourceType == slot::kMd) {
    if (colourIndex == 5) return 739;
    if (colourIndex == 8 || colourIndex == 10) return 740;
    if (colourIndex == 9) return 741;
    return 739;  // the hover colour takes the plain strip
  }
  if (colourIndex == 8 || colourIndex == 10) return 738;
  return 737;
}

}  // namespace

CDeviceMedia::CDeviceMedia(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, Window* view, std::uint32_t flags,
                           Dc* backBuffer)
    : CMediaBase(objects, frames, sourceType, view, flags, backBuffer) {
  // The bit set here lasts only until SetViewFlags, which replaces the whole value.
  m_dwViewFlags = (flags & dispflag::kDubbingWindow) != 0 ? 0x2 : 0;
  mediaart::BindGlyphs(m_glyphs, this);
  mediaart::BindSourceIcons(m_icons, this, m_iconSheet);
  mediaart::BindKindIcons(m_kinds, this, m_kindSheet);
}

CDeviceMedia::~CDeviceMedia() {
  // The places of m_anim are empty until a mark has been started, and StopPlayMark empties its
  // place again, hence the test.
  for (int k = 0; k < 3; ++k) {
    if (m_anim[k]) m_anim[k]->Stop();
  }
  // The stop timer belongs to the owner window, not to this object, so it has to be ended here if
  // a mark is still running.
  if (m_nPlayMarkRunning != 0 && OwnerHwnd() != nullptr) KillTimer(OwnerHwnd(), kPlayMarkStopTimer);
}

// ------------------------------------------------------------------ entries

void CDeviceMedia::RefreshBands() {
  CTuner* tuner = m_pTuner;
  // Without a tuner only the count is set; the two band rows then take their codes and names from
  // what m_bands already holds.
  if (tuner == nullptr) {
    m_nBandCount = 2;
    return;
  }
  std::array<CTuner::BandListEntry, 3> list;
  int count = 0;
  tuner->GetBandList(&list, &count);
  // The count is capped at the three places of the list, so the copy and the later loops over
  // m_bands stay inside it.
  m_nBandCount = std::min(count, 3);
  for (int i = 0; i < m_nBandCount; ++i) m_bands[i] = Band{list[i].band, list[i].name};
}

// The order of the calls is the order of the rows: entry i becomes node i + 1. A full table
// refuses the entry and returns false; callers that ignore the result only lose the later rows, as
// each further call is refused too.
bool CDeviceMedia::AddEntry(FunctionSlot type, int item) {
  if (m_nEntries >= kMaxEntries) {
    Trace("media tree: the row table is full at %d rows; (%d, %d) and later rows are left out", kMaxEntries,
          type, item);
    return false;
  }
  m_entries[m_nEntries++] = MediaRowEntry{type, item};
  return true;
}

// A unit with one slot gets no source row; its disc row stands for the unit. Group g of disc d is
// stored as d + kPerGroup * g, so division gives the group back and the remainder the disc. An MD
// unit with two slots in group view, disc 1 holding two groups, gives the source row, 1, 1 +
// kPerGroup, 1 + 2 * kPerGroup and 2.
void CDeviceMedia::AddDiscUnitEntries(FunctionSlot type) {
  CDiscDeck* deck = GetSourceDevice(type);
  if (deck == nullptr) return;
  const int n = deck->GetDiscSlotCount();
  if (n > 1) AddEntry(type, kSourceRow);
  for (int d = 1; d <= n; ++d) {
    if (!AddEntry(type, d)) return;
    if (type == slot::kMd && m_bGroupView) {
      auto* md = dynamic_cast<CMdDeck*>(deck);
      const int groups = md != nullptr ? md->GetGroupCount(d) : 0;
      for (int g = 1; g <= groups; ++g)
        if (!AddEntry(type, d + kPerGroup * g)) return;
    }
  }
}

// Writes the table from the start, one function after the other. The rows of a function stay
// together and a header comes before its items, because BuildNodes finds each row's parent from
// the entries before it.
void CDeviceMedia::BuildEntries() {
  m_nEntries = 0;
  const std::uint32_t capabilities = MainUnitCapabilities(Objects());
  const bool sourceSide = IsSourceSide() != 0;
  const bool dubbing = (m_dwFlags & dispflag::kDubbingWindow) != 0;
  const bool dubbingSource = (m_dwFlags & dispflag::kDubbingSource) != 0;
  for (const FunctionRow* function : FunctionsInCapabilityOrder()) {
    if ((capabilities & function->capability) == 0) continue;
    const FunctionSlot type = function->slot;
    switch (function->treeRows) {
      case pane::TreeRows::kNone: break;
      case pane::TreeRows::kDiscSlots:
        if (sourceSide) AddDiscUnitEntries(type);
        break;
      case pane::TreeRows::kDvdDiscs: {
        auto* dvd = dynamic_cast<CDvdDeck*>(GetSourceDevice(type));
        if (!sourceSide || dvd == nullptr) break;
        for (int d = 1; d <= dvd->GetDiscSlotCount(); ++d) {
          AddEntry(type, d);
          // Only a disc of kind 3 is followed by a row for each of its titles. Title 3 of disc 2
          // is stored as 2 + 3 * kPerGroup, which GetRowText shows as "title3".
          if (dvd->GetDiscKind(d) != 3) continue;
          for (int t = 1; t <= dvd->GetTrackCount(d); ++t) AddEntry(type, d + kPerGroup * t);
        }
        break;
      }
      case pane::TreeRows::kMdDiscs:
        // Beside the BGMD pane the MD is that pane's: the tree leaves it out.
        if ((dubbing && dubbingSource) || (m_dwViewFlags & kBesideBgmdPane) != 0) break;
        AddDiscUnitEntries(type);
        break;
      case pane::TreeRows::kTunerBands:
        if (!sourceSide) break;
        AddEntry(type, kSourceRow);
        // The item is the code plus 1 because BuildNodes opens a new top node for item 0: a band
        // with code 0 would otherwise leave its place below the tuner's row.
        for (int b = 0; b < m_nBandCount; ++b) AddEntry(type, m_bands[b].code + 1);
        break;
      case pane::TreeRows::kHdAlbums: {
        if (dubbingSource) break;
        CHdUnitApi* hd = HdApi(Objects());
        if (hd == nullptr) break;
        const int albums = hd->GetAlbumCount();
        const bool recordedOnly = (m_dwViewFlags & kRecordedAlbumsOnly) != 0;
        // A single album gets neither a source row nor the ALBUM header; GetRowText then gives its
        // row the unit's name.
        if (albums > 1) {
          AddEntry(type, kSourceRow);
          AddEntry(type, kAlbumHeader);
        }
        // With kRecordedAlbumsOnly an album is listed only if bit 0x2 of its state is set, the
        // same bit IsOwnDisc asks for before a row may carry the play mark.
        for (int n = 1; n <= albums; ++n)
          if (!recordedOnly || (hd->GetAlbumState(n) & 0x2) != 0) AddEntry(type, n);
        if ((m_dwViewFlags & kHidePlayLists) != 0) break;
        // Play lists continue the numbering of the albums: their state is read with GetAlbumState
        // too, so the item number needs no offset to tell them apart.
        const int first = hd->GetFirstPlayList(), count = hd->GetPlayListCount();
        if (first + count > 1) AddEntry(type, kPlayListHeader);
        for (int n = first; n < first + count; ++n)
          if (!recordedOnly || (hd->GetAlbumState(n) & 0x2) != 0) AddEntry(type, n);
        break;
      }
      case pane::TreeRows::kInput:
        // An input the system's name table leaves unnamed cannot be told
        // apart from the others, so it gets no row.
        if (sourceSide && (dubbing || LinkClass(Objects()) == linkclass::kMainUnit) && !FunctionName(Objects(), type).empty())
          AddEntry(type, 0);
        break;
      case pane::TreeRows::kPcSide:
        if (sourceSide && !dubbing && LinkClass(Objects()) == linkclass::kMainUnit) AddEntry(type, 0);
        break;
    }
  }
}

// Works the label out from the entry and the units as they are now, which lets UpdateVideoRows ask
// for it again after changing an entry's source. A source the tree does not name gives "XX0", and
// a missing deck counts as 0 slots.
std::string CDeviceMedia::GetRowText(FunctionSlot type, int item) const {
  if (!NamedInTree(type)) return "XX0";
  const std::string name = FunctionName(Objects(), type);
  CDiscDeck* deck = GetSourceDevice(type);
  const int slots = deck != nullptr ? deck->GetDiscSlotCount() : 0;
  const SourceRow* row = SourceRowOfSlot(type);
  switch (row != nullptr ? row->panes.treeText : pane::TreeText::kName) {
    case pane::TreeText::kMdGroupsOrDiscSlots:
      // Only a group row is settled here; the disc rows and the source row of the MD go on to the
      // rule for disc slots.
      if (m_bGroupView && item > kPerGroup) return Numbered("Group%d", item / kPerGroup);
      [[fallthrough]];
    case pane::TreeText::kDiscSlots:
      // The number is added only if there are several slots to tell apart: with five slots and the
      // name "MD", item 2 reads "MD2", while a unit with one slot reads "MD".
      if (item == kSourceRow || slots <= 1) return name;
      return FormatName("%s%1d", name, item);
    case pane::TreeText::kTunerBands:
      // A band row's item is its band code + 1, and its name is that of the
      // table entry with the code: counted as a table index, the codes of
      // MW and SW would lie past the table's three entries.
      if (item == kSourceRow) return name;
      for (int b = 0; b < m_nBandCount; ++b)
        if (m_bands[b].code + 1 == item) return m_bands[b].name;
      return name;
    case pane::TreeText::kHdAlbums: {
      CHdUnitApi* hd = HdApi(Objects());
      const int albums = hd != nullptr ? hd->GetAlbumCount() : 0;
      // With one album every row, a play-list header too, is the unit's.
      if (item == kSourceRow || albums <= 1) return name;
      if (item == kAlbumHeader) return "ALBUM";
      if (item == kPlayListHeader) return "PLAY LIST";
      return Numbered("ALBUM%1d", item);
    }
    case pane::TreeText::kDvdDiscsOrTitles:
      // A title row names only its title, as its disc is the row it hangs from. A disc keeps its
      // number if the deck has several slots or if there is no deck to ask.
      if (item > kPerGroup) return Numbered("title%1d", item / kPerGroup);
      if (item >= 1 && item <= 999 && (slots > 1 || deck == nullptr)) return FormatName("%s%1d", name, item);
      return name;
    case pane::TreeText::kName: return name;
  }
  return name;
}

// Adds exactly one node for each entry, in table order; EntryOf and the row states rely on it. For
// a hard-disk unit with two albums the source row opens a top node, the ALBUM header becomes its
// child and the parent of items 1 and 2, and the PLAY LIST header then becomes the next child of
// the top node and the parent of the lists.
void CDeviceMedia::BuildNodes() {
  Clear();
  int top = 0;     // the latest top node
  int parent = 0;  // the latest top node or header
  int mdRow = 0;   // the MD source row in group view
  for (int i = 0; i < m_nEntries; ++i) {
    const MediaRowEntry& e = m_entries[i];
    const std::string text = GetRowText(e.sourceType, e.item);
    const MediaRowEntry* prev = i > 0 ? &m_entries[i - 1] : nullptr;
    // Nodes are numbered from 1 in the order they are added, so the count is also the number of
    // the node added last.
    const int last = GetNodeCount();
    int node = 0;
    const bool sameType = prev != nullptr && prev->sourceType == e.sourceType;
    const bool dvdDisc = e.sourceType == slot::kDvdChanger && e.item >= 1 && e.item <= 999;
    // A change of source opens a top node even without a source row. This is how the single disc
    // of a unit with one slot, item 1, gets to the first level.
    if (e.item == kSourceRow || e.item == 0 || dvdDisc || !sameType) {
      // The very first node has no other to stand beside, so it is added with -1 in place of a
      // relative.
      node = last == 0 ? AddNode(-1, 0, 1, 0, -1, text, 0) : AddNode(top, 1, 1, 0, -1, text, 0);
      top = parent = node;
      // Stays 0 for an MD unit with one slot, which has no source row. Its groups then go through
      // the last branch and hang below the disc, the latest top node.
      mdRow = e.sourceType == slot::kMd && e.item == kSourceRow ? node : 0;
    } else if (e.item == kAlbumHeader || e.item == kPlayListHeader) {
      node = AddNode(top, 0, 1, 0, -1, text, 0);
      parent = node;
    } else if (e.sourceType == slot::kMd && m_bGroupView && mdRow != 0) {
      // prev is not null here: the first entry of the table has no entry of the same source before
      // it and was taken by the first branch.
      if (e.item > kPerGroup) {
        // A group: the first child of its disc, else the sibling of the
        // previous group.
        node = prev->item <= kPerGroup ? AddNode(last, 0, 1, 0, -1, text, 0) : AddNode(last, 1, 1, 0, -1, text, 0);
      } else {
        node = AddNode(mdRow, 0, 1, 0, -1, text, 0);
      }
    } else {
      // The first child of the latest top node or header, or the next
      // sibling of the previous item: its last child either way.
      node = AddNode(parent, 0, 1, 0, -1, text, 0);
    }
    (void)node;
  }
}

// The order matters: the bands and the group view are settled before BuildEntries reads them, and
// the video rows are swapped before BuildNodes takes the texts. The current item is set last,
// since looking it up needs the finished table and nodes.
void CDeviceMedia::Build() {
  ReadHeldDisc();
  CreateTreeFont();
  m_rcIcon = RECT{0, 1, 52, 16};
  RefreshBands();
  // The view flag can turn the group view on here but not off; a group view already chosen
  // survives the rebuild.
  m_bGroupView = (m_dwViewFlags & kViewGroups) != 0 || m_bGroupView;
  BuildEntries();
  m_pRowEntries = m_entries.data();
  m_nEntryCount = m_nEntries;
  UpdateVideoRows();
  Layout(m_rcList, m_pView, kFillColour, 16, m_nEntries, GetBackBuffer());
  BuildNodes();
  RefreshRowStates(0);
  RefreshRowStates(1);
  // The mark is stopped while its animation still exists, as StopPlayMark takes the slot out of
  // it; only then are the animations dropped.
  StopPlayMark();
  for (auto& a : m_anim) a.reset();
  // 0xFFFF stands for no timer, and IsPlayMarkTimer passes over it.
  m_animTimer.fill(0xFFFF);
  SetCurrentItem(m_nCurrentItem);
}

void CDeviceMedia::SetListRect(int left, int top, int right, int bottom, bool redraw) {
  CMediaBase::SetListRect(left, top, right, bottom, redraw);
  // The animation keeps a fixed rectangle, so after the list has moved DrawRow is told to place it
  // anew when it next draws the marked row.
  if (m_nPlayMarkSlot >= 0) m_nReplace = 1;
}

// Numbers outside 1 to m_nEntries, the 0 of no node among them, give null, so callers can pass the
// result of a hit test straight in.
const MediaRowEntry* CDeviceMedia::EntryOf(int node) const {
  return node >= 1 && node <= m_nEntries ? &m_entries[node - 1] : nullptr;
}

// The function the main unit is on, which can differ from m_nSourceType, the source this tree is
// bound to; ActivateRow compares a row with both.
FunctionSlot CDeviceMedia::AppFunction() const {
  CSystemUnit* unit = PaneMainUnit(Objects());
  return unit != nullptr ? unit->GetCurrentSlot() : slot::kNone;
}

// Bit d - 1 stands for disc d: with tracks registered for discs 1 and 3 the mask is 1 + 4 = 5.
// Without a document or a recording job it is 0.
int CDeviceMedia::MdRecordingMask() const {
  CQuendayDoc* doc = PaneDocument();
  const CAppRecJob* job = doc != nullptr ? doc->GetRecJob() : nullptr;
  if (job == nullptr) return 0;
  int mask = 0;
  for (int d = 1; d <= 5; ++d)
    if (job->GetRegisteredCount(d) > 0) mask |= 1 << (d - 1);
  return mask;
}

// Flag 0 only clears the states. Any other value works them out again from m_nSourceType,
// m_nCurrentItem and the recording state, so it has to run after a change to one of these.
void CDeviceMedia::RefreshRowStates(int flag) {
  m_states.fill(0);
  if (flag == 0) return;
  const int recState = GetRecordingState();
  const bool target = (m_dwFlags & dispflag::kDubbingTarget) != 0;
  const int mdMask = target && recState >= 1 && recState <= 3 ? MdRecordingMask() : 0;
  for (int i = 0; i < m_nEntries; ++i) {
    const MediaRowEntry& e = m_entries[i];
    std::uint16_t state = 0;
    const SourceRow* row = SourceRowOfSlot(e.sourceType);
    switch (row != nullptr ? row->panes.treeMark : pane::TreeMark::kSameSource) {
      case pane::TreeMark::kSameItem:
        if (e.sourceType == m_nSourceType && e.item == m_nCurrentItem) state = kRowCurrent;
        break;
      case pane::TreeMark::kMdRecording: {
        const bool current = e.sourceType == m_nSourceType && e.item == m_nCurrentItem;
        if (target && recState >= 1 && recState <= 3) {
          // The limits 1 to 5 keep the shift inside the mask and leave group rows out. With mask 5
          // and disc 2 current, discs 1 and 3 show recording and disc 2 current; if disc 1 is
          // current, recording wins.
          if (e.item >= 1 && e.item <= 5 && (mdMask & (1 << (e.item - 1))) != 0) state = kRowRecording;
          else if (current) state = kRowCurrent;
        } else if (target && (recState < 0 || recState == 6)) {
          // In these states the mask is not read: the current row itself is the one shown as
          // recording.
          if (current) state = kRowRecording;
        } else if (current) {
          state = kRowCurrent;
        }
        break;
      }
      case pane::TreeMark::kSameSource:
        // Here the item is not compared, so every row of the source is marked and CurrentEntry
        // finds the first of them.
        if (e.sourceType == m_nSourceType) state = kRowCurrent;
        break;
    }
    m_states[i] = state;
  }
}

// Takes the first row whose state is exactly kRowCurrent, so a recording row does not count. With
// no such row it is the last entry, and with an empty table -1, which is why the callers test
// m_nEntries first.
int CDeviceMedia::CurrentEntry() const {
  for (int i = 0; i < m_nEntries; ++i)
    if (m_states[i] == kRowCurrent) return i;
  return m_nEntries - 1;
}

// ----------------------------------------------------------- the operations

void CDeviceMedia::GetSourceLabel(FunctionSlot sourceType, std::string* out) {
  if (out != nullptr) *out = FunctionName(Objects(), sourceType);
}

void CDeviceMedia::SwitchSource(FunctionSlot sourceType) {
  // The source is bound before the device and the tuner are read. Sources that are neither disc
  // units nor the tuner keep the current item as it was.
  BindSource(sourceType);
  if (IsDiscUnitType(sourceType) && m_pDevice != nullptr) {
    m_nCurrentItem = m_pDevice->GetCurrentDisc();
    ReadIfUnloaded(m_nCurrentItem);
  } else if (sourceType == slot::kTuner && m_pTuner != nullptr) m_nCurrentItem = m_pTuner->GetBand() + 1;
  RefreshRowStates(1);
}

void CDeviceMedia::ReadHeldDisc() {
  if (IsDiscUnitType(m_nSourceType) && m_pDevice != nullptr) ReadIfUnloaded(m_pDevice->GetCurrentDisc());
}

// A number of 0 or less is no disc and is passed over, as is a disc in any state other than
// kNotLoaded.
void CDeviceMedia::ReadIfUnloaded(int disc) {
  if (m_pDevice != nullptr && disc > 0 && m_pDevice->GetDiscState(disc) == discstate::kNotLoaded)
    m_pDevice->ReadUnloadedDisc(disc);
}

void CDeviceMedia::SelectItem(int item, int) {
  int group = 0;
  // A group row is split into its group and its disc, and the disc becomes the current item: 2 + 3
  // * kPerGroup selects disc 2 and then announces group 3.
  if (m_bGroupView && item > kPerGroup) {
    group = item / kPerGroup;
    item %= kPerGroup;
  }
  m_nCurrentItem = item;
  // The selection alone asks the device nothing: without this read a disc
  // not read yet would show an empty track list until the changer plays it.
  ReadIfUnloaded(item);
  // The windows read the kind of the new current row as they take the
  // hint (the hard-disk unit's ALBUM row lists the albums): its state is
  // set before.
  RefreshRowStates(1);
  const int category = GetSourceFunctionCode(m_nSourceType);
  SendToAll(CUpdateHint(category, hintdata::ItemChosen{.item = item, .record = item}));
  // The group is announced after its disc, so the windows have the disc before they are told a
  // group of it. The mouse is captured for the hover that starts here; OnLButtonUp lets it go.
  if (group != 0) {
    if (OwnerHwnd() != nullptr) SetCapture(OwnerHwnd());
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(OwnerHwnd(), &p);
    OnMouseHover(p.x, p.y, 1);
    SendToAll(CUpdateHint(category, hintdata::GroupRow{.action = hintdata::GroupRow::kChosen, .group = group}));
  }
  RefreshRowStates(1);
}

// A row of another source only asks the unit to change its function and does not select the
// clicked item. On the source side this also holds for a row of the tree's own source while the
// unit is on another function. A click on the current item does nothing.
void CDeviceMedia::ActivateRow(int node) {
  const MediaRowEntry* e = EntryOf(node);
  if (e == nullptr) return;
  if ((e->sourceType != AppFunction() && IsSourceSide() != 0) || e->sourceType != m_nSourceType) {
    if (CSystemUnit* unit = PaneMainUnit(Objects())) unit->SelectFunction(e->sourceType);
  } else if (e->item != m_nCurrentItem) {
    SelectItem(e->item, 0);
  }
}

void CDeviceMedia::UpdateVideoRows() {
  if (IsSourceSide() == 0) return;
  const std::uint32_t capabilities = MainUnitCapabilities(Objects());
  struct Swap {
    std::uint32_t bit;
    FunctionSlot from, to;
  };
  // Each pass changes the first matching row only, and the second pass sees the result of the
  // first. With both bits set and rows for kDvd and then kVideo, the first pass makes both kVideo
  // and the second turns the first back, so the table ends as it began.
  for (const Swap& swap : {Swap{caps::kVideo, slot::kDvd, slot::kVideo}, Swap{caps::kDvd, slot::kVideo, slot::kDvd}}) {
    const auto [bit, from, to] = swap;
    if ((capabilities & bit) == 0) continue;
    for (int i = 0; i < m_nEntries; ++i) {
      if (m_entries[i].sourceType != from) continue;
      m_entries[i].sourceType = to;
      SetNodeName(i + 1, GetRowText(to, m_entries[i].item));
      break;
    }
  }
}

// Nothing is animated here: setting the marked item and redrawing is enough, since DrawRow starts
// the mark when it meets that row. 0 means no item is marked.
void CDeviceMedia::TogglePlayMark() {
  if (m_nMarkedItem != 0) {
    StopPlayMark();
    m_nMarkedItem = 0;
  } else {
    m_nMarkedItem = m_nCurrentItem;
  }
  RedrawList();
}

// Gives the node number, counted from 1, of the source's first row; 0 if the source has none.
int CDeviceMedia::FindEntryByType(FunctionSlot sourceType) {
  for (int i = 0; i < m_nEntries; ++i)
    if (m_entries[i].sourceType == sourceType) return i + 1;
  return 0;
}

int CDeviceMedia::IsSourceEnabled(FunctionSlot sourceType) { return CanSwitchSource(slot::kMd, sourceType); }

bool CDeviceMedia::IsItemExpanded(FunctionSlot sourceType, int item) {
  for (int i = 0; i < m_nEntries; ++i)
    if (m_entries[i].sourceType == sourceType && m_entries[i].item == item) return IsNodeExpanded(i + 1);
  // An item without a row counts as expanded. A unit with one slot has no source row, so the hint
  // handlers treat it as open and take its item instead of kSourceRow.
  return true;
}

// 255 stands for an empty tree and 3 for a second-level row of the hard-disk unit, where the ALBUM
// and PLAY LIST headers hang below a source row. 0 is another row with children, such as the
// source row of a unit with several slots. DVD discs, and MD discs in group view, give 1 even with
// children below them.
int CDeviceMedia::GetRecordType(int) {
  if (m_nEntries == 0) return 255;
  const int i = CurrentEntry();
  const MediaRowEntry& e = m_entries[i];
  const int node = i + 1;
  const int level = GetNodeLevel(node);
  if (GetNode(node).firstChild != 0) {
    if (e.sourceType == slot::kDvdChanger && e.item >= 0) return 1;
    if (m_nSourceType == slot::kHd && level == 2) return 3;
    if (m_nSourceType == slot::kMd && m_bGroupView && e.item >= 0) return 1;
    return 0;
  }
  return m_nSourceType == slot::kHd && level == 2 ? 3 : 1;
}

// The test for an empty table keeps the -1 of CurrentEntry from being used as a node or an index,
// here and in GetCurrentRecord.
int CDeviceMedia::GetCurrentLevel() { return m_nEntries == 0 ? -1 : GetNodeLevel(CurrentEntry() + 1); }

int CDeviceMedia::GetCurrentRecord() { return m_nEntries == 0 ? -1 : m_entries[CurrentEntry()].item; }

int CDeviceMedia::GetRowColourIndex(int node) {
  // Hover wins over the row's own state, and below it current wins over recording.
  if (m_nHoverRow > 0 && FindNodeByRow(m_nHoverRow) == node) return 14;
  const std::uint16_t state = GetRowState(node - 1);
  if ((state & kRowCurrent) != 0) return 8;
  if ((state & kRowRecording) != 0) return 9;
  return 5;
}

void CDeviceMedia::SetViewFlags(std::uint32_t flags) {
  m_dwViewFlags = flags;
  SetGroupView((flags & kViewGroups) != 0);
}

// Knows only the timers of the animations. The timer that ends the mark, kPlayMarkStopTimer, is
// not among them.
bool CDeviceMedia::IsPlayMarkTimer(UINT_PTR id) {
  for (UINT_PTR t : m_animTimer)
    if (t != 0xFFFF && t == id) return true;
  return false;
}

// Answers only for the hard-disk unit; a hovered row of another source gives 0, as does no hovered
// row.
int CDeviceMedia::GetHoverItem() {
  const MediaRowEntry* e = EntryOf(FindNodeByRow(m_nHoverRow));
  return e != nullptr && e->sourceType == slot::kHd ? e->item : 0;
}

// The item is kept even if the source has no row, and the current row is then left alone. If the
// source has rows but none for this item, the current row is set to 0.
int CDeviceMedia::SetCurrentItem(int item) {
  m_nCurrentItem = item;
  if (FindEntryByType(m_nSourceType) == 0) return item;
  int node = 0;
  for (int i = 0; i < m_nEntries && node == 0; ++i)
    if (m_entries[i].sourceType == m_nSourceType && m_entries[i].item == item) node = i + 1;
  CMediaBase::SetCurrentRow(node);
  return item;
}

// ---------------------------------------------------------------- play mark

std::unique_ptr<CAnimeBitmap>& CDeviceMedia::AnimationOf(FunctionSlot sourceType) {
  // The MD has a place of its own for each side, 1 on the source side and 2 on the other; all
  // other sources share place 0. StopPlayMark finds the animation again by the same rule from
  // m_nPlayMarkType.
  if (sourceType == slot::kMd) return m_anim[IsSourceSide() != 0 ? 1 : 2];
  return m_anim[0];
}

void CDeviceMedia::StartPlayMark(RECT rc, FunctionSlot sourceType, int colourIndex) {
  // One mark runs at a time; a second start is ignored until StopPlayMark has cleared the running
  // flag.
  if (m_nPlayMarkRunning != 0) return;
  // A source without removable discs gets no animation, but the running flag and the stop timer
  // are set all the same, so clicks on rows are held off for that time too.
  if (::Facts(Objects(), sourceType).removableDiscs) {
    std::unique_ptr<CAnimeBitmap>& anim = AnimationOf(sourceType);
    anim = std::make_unique<CAnimeBitmap>();
    anim->Load(PlayMarkStrip(sourceType, colourIndex), RECT{0, 0, 16, 16}, m_pView, kPlayMarkFrameMs);
    m_nPlayMarkSlot = anim->AddSlot(RECT{rc.left, rc.top, rc.left + 16, rc.top + 16});
    anim->Start();
    // anim refers to an element of m_anim, so the distance from the start of the array is its
    // index, and the timer goes to the same place in m_animTimer.
    m_animTimer[&anim - m_anim.data()] = anim->GetTimerId();
  }
  m_nPlayMarkType = sourceType;
  m_nPlayMarkRunning = 1;
  // Remembered so that DrawRow can tell when the list has scrolled and the animation must move
  // with its row.
  m_nPlayMarkFirst = GetFirstVisible();
  if (OwnerHwnd() != nullptr) SetTimer(OwnerHwnd(), kPlayMarkStopTimer, kPlayMarkStopMs);
}

// Leaves m_nMarkedItem as it is, and DrawRow starts the mark again for a row still marked. Callers
// that want it gone for good also set the item to 0.
void CDeviceMedia::StopPlayMark() {
  if (m_nPlayMarkRunning == 0) return;
  std::unique_ptr<CAnimeBitmap>& anim = AnimationOf(m_nPlayMarkType);
  if (anim) {
    anim->Stop();
    anim->RemoveSlot(m_nPlayMarkSlot);
    m_animTimer[&anim - m_anim.data()] = 0xFFFF;
    anim.reset();
  }
  if (OwnerHwnd() != nullptr) KillTimer(OwnerHwnd(), kPlayMarkStopTimer);
  m_nPlayMarkSlot = -1;
  m_nPlayMarkNode = 0;
  m_nPlayMarkRunning = 0;
}

// A tick of an animation goes to that animation; any other id is taken as the stop timer and ends
// the mark.
void CDeviceMedia::OnPlayMarkTimer(UINT_PTR id) {
  for (auto& a : m_anim) {
    if (a && a->GetTimerId() == id) {
      a->OnTimer(id);
      return;
    }
  }
  if (m_nPlayMarkSlot >= 0 || m_nPlayMarkRunning != 0) StopPlayMark();
}

// ------------------------------------------------------------------ drawing

bool CDeviceMedia::IsOwnDisc(const MediaRowEntry& e) const {
  // Decides which rows may carry the play mark: an item of the source shown that is really there.
  // For the hard-disk unit that is an album with state bit 0x2, for the others a present disc; the
  // limit kPerGroup keeps group and title rows out.
  if (e.sourceType != m_nSourceType || e.sourceType == slot::kPcCd || e.item < 1) return false;
  if (!IsDiscUnitType(e.sourceType)) return false;
  if (e.sourceType == slot::kHd) {
    CHdUnitApi* hd = HdApi(Objects());
    return hd != nullptr && (hd->GetAlbumState(e.item) & 0x2) != 0;
  }
  CDiscDeck* deck = GetSourceDevice(e.sourceType);
  return deck != nullptr && e.item <= kPerGroup && deck->IsDiscPresent(e.item) > 0;
}

void CDeviceMedia::DrawSourceIcon(Dc& dc, FunctionSlot type, int node, RECT rc) {
  if (!SlotHasIndex(type)) return;
  const MediaRowEntry* e = EntryOf(node);
  if (e == nullptr) return;
  const RECT icon{rc.left, rc.top, rc.left + 16, rc.top + 16};
  if (type == slot::kDvdChanger) {
    auto* dvd = dynamic_cast<CDvdDeck*>(GetSourceDevice(type));
    // The remainder is the disc, so a title's row shows the icon of the disc it belongs to.
    const int disc = e->item % kPerGroup;
    int kind = dvd != nullptr ? dvd->GetDiscKind(disc) : 0;
    // The kind icons hold two parts for each of the kinds 0 to 4; any other
    // kind (a loaded disc's 16-18, 255) shows kind 0's, so that no index
    // reaches past the ten parts.
    if (kind < 0 || kind > 4) kind = 0;
    const bool current = m_nSourceType == slot::kDvdChanger && dvd != nullptr && dvd->GetCurrentDisc() == disc;
    // Each kind has its current part first and the other after it: kind 3 takes part 6 from
    // kDvdKindFirst on for the current disc and part 7 for any other.
    m_kinds.Draw(dc, icon, mediaart::kDvdKindFirst + 2 * kind + (current ? 0 : 1), false);
    return;
  }
  if (type == slot::kMd && m_bGroupView && e->item > kPerGroup) {
    const int g = e->item / kPerGroup;
    // The flags may cover fewer groups than the tree lists; a group beyond them is drawn without
    // an icon.
    if (g >= 1 && g <= static_cast<int>(m_groupFlags.size()))
      m_kinds.Draw(dc, icon, mediaart::kGroupIcon + (m_groupFlags[g - 1] == 1 ? 1 : 0), false);
    return;
  }
  bool active = false;
  // For disc units the icon follows the disc the deck is on, not the row state, so it can differ
  // from the row's colour. The other sources have only the row state to go by.
  if (IsDiscUnitType(type)) {
    CDiscDeck* deck = GetSourceDevice(type);
    active = type == m_nSourceType && deck != nullptr && e->item == deck->GetCurrentDisc();
  } else {
    active = (GetRowState(node - 1) & kRowCurrent) != 0;
  }
  m_icons.Draw(dc, icon, 2 * SlotNumber(type) + (active ? 0 : 1), false);
}

RECT CDeviceMedia::GetPlayMarkRect() {
  const std::unique_ptr<CAnimeBitmap>& anim = AnimationOf(m_nPlayMarkType);
  return anim && m_nPlayMarkSlot >= 0 ? anim->GetSlotRect(m_nPlayMarkSlot) : RECT{};
}

void CDeviceMedia::DrawRow(int row, Dc& dc, RECT rc) {
  const int node = FindNodeByRow(row);
  const MediaRowEntry* e = EntryOf(node);
  if (e == nullptr) {
    // Rows below the end of the tree are filled one pixel past their rectangle, in the colour of
    // the list.
    dc.FillSolidRect(RECT{rc.left, rc.top, rc.right, rc.bottom + 1}, kFillColour);
    dc.SetTextColor(RGB(0xFF, 0xFF, 0xFF));
    return;
  }
  int first = 0, last = 0;
  GetVisibleRange(&first, &last);
  // Checked for whichever row is drawn, because the marked row itself is no longer drawn once it
  // has scrolled out of view.
  if (m_nPlayMarkSlot >= 0 && (GetNodeRow(m_nPlayMarkNode) < first || GetNodeRow(m_nPlayMarkNode) > last))
    StopPlayMark();
  const int colour = GetRowColourIndex(node);
  BeginRow(dc, rc, colour);
  const int level = GetNodeLevel(node);
  const RECT icon = IconArea(rc, level);
  const bool discUnit = IsDiscUnitType(e->sourceType) || e->sourceType == slot::kTuner;
  // The glyph column lies 13 pixels into the icon area; a row's own icon
  // stands right of it. The play mark starts the icon area (a level
  // further right below the first), and on its row the glyphs move a level
  // left to clear it.
  const int glyphColumn = icon.left + kGlyphInset;
  const RECT iconPlace{glyphColumn + kLevelStep, icon.top, glyphColumn + kLevelStep + kIconSide, icon.bottom};
  const int markLeft = icon.left + (level > 1 ? kLevelStep : 0);
  const RECT markPlace{markLeft, icon.top, markLeft + kIconSide, icon.top + kIconSide};
  const int textLeft = iconPlace.right + 4;
  bool markHere = false;
  if (IsOwnDisc(*e) && e->item == m_nMarkedItem) {
    markHere = true;
    // The node is stored before the start, since the glyphs further down compare it with this row
    // to clear room for the mark.
    if (m_nPlayMarkSlot < 0 && m_nPlayMarkRunning == 0) {
      m_nPlayMarkNode = node;
      StartPlayMark(markPlace, e->sourceType, colour);
    } else if (m_nPlayMarkNode == node) {
      std::unique_ptr<CAnimeBitmap>& anim = AnimationOf(m_nPlayMarkType);
      if (anim && (m_nReplace != 0 || m_nPlayMarkFirst != GetFirstVisible())) {
        anim->SetSlotRect(m_nPlayMarkSlot, markPlace);
        m_nPlayMarkFirst = GetFirstVisible();
        m_nReplace = 0;
      }
    }
  } else {
    DrawSourceIcon(dc, e->sourceType, node, iconPlace);
    // The row that carried the mark is no longer the marked item, so its animation must not go on
    // over the icon just drawn.
    if (m_nPlayMarkNode == node) StopPlayMark();
  }

  if (discUnit) {
    const CTreeNode n = GetNode(node);
    const bool mdDisc = e->sourceType == slot::kMd && m_bGroupView && e->item >= 1 && e->item <= kPerGroup;
    auto glyph = [&](int x, int width, int part) {
      m_glyphs.Draw(dc, RECT{x, icon.top - 1, x + width, icon.top + 15}, part, false);
    };
    // Only a first-level row with children gets the open or closed sign. DVD discs and, in group
    // view, MD discs are left out although they can have children.
    if (level == 1 && n.firstChild != 0 && e->sourceType != slot::kDvdChanger && !mdDisc) {
      glyph(glyphColumn, kLevelStep, IsItemExpanded(e->sourceType, e->item) ? mediaart::kExpanded : mediaart::kCollapsed);
    } else if (e->item == kAlbumHeader || e->item == kPlayListHeader) {
      glyph(glyphColumn, kLevelStep, IsNodeExpanded(node) ? mediaart::kExpanded : mediaart::kCollapsed);
      glyph(glyphColumn - kLevelStep, kLevelStep, n.nextSibling == 0 ? mediaart::kLastBranch : mediaart::kBranch);
    } else if (level > 1) {
      int x = glyphColumn;
      if (markHere && m_nPlayMarkNode == node) x -= kLevelStep;
      else if (markHere) glyph(x, kGlyphInset, mediaart::kConnector);
      if (level > 2) {
        const int parent = FindParent(node);
        // The vertical line is drawn past a row only if its parent has a sibling further down.
        // Albums get it while a PLAY LIST header follows their ALBUM header; the lists below that
        // last header do not.
        if (parent > 0 && GetNode(parent).nextSibling != 0) glyph(x - 2 * kLevelStep, kLevelStep, mediaart::kLine);
      }
      glyph(x - kLevelStep, kLevelStep, n.nextSibling == 0 ? mediaart::kLastBranch : mediaart::kBranch);
    }
  }
  EndRow(dc, rc, textLeft, GetNodeName(node), kFillColour);
}

// -------------------------------------------------------------------- mouse

void CDeviceMedia::OnLButtonDown(UINT flags, int x, int y) {
  CMediaBase::OnLButtonDown(flags, x, y);
  const int node = NodeAtPoint(x, y);
  const MediaRowEntry* e = EntryOf(node);
  if (e == nullptr || node > m_nEntryCount) return;
  // The copy keeps the clicked row's values should the table change while the steps below switch
  // sources and send hints.
  const MediaRowEntry entry = *e;
  if (!ConfirmFunctionChange(entry.sourceType)) return;
  CMediaBase::SetCurrentRow(GetNodeRow(node));
  if (IsSourceEnabled(entry.sourceType) == 0) {
    // A source that cannot be switched to ignores the click, except on a DVD row of the disc that
    // is already current: comparing remainders lets another title of that disc through.
    const bool sameDvdDisc = entry.sourceType == slot::kDvdChanger &&
                             entry.item % kPerGroup == m_nCurrentItem % kPerGroup;
    if (!sameDvdDisc) return;
  }
  if (IsPlayMarkRunning()) return;
  if (IsDiscUnitType(entry.sourceType)) {
    ActivateRow(node);
  } else if (entry.sourceType == slot::kTuner) {
    SelectTunerRow(entry.sourceType, entry.item);
  } else {
    auto* md = dynamic_cast<CMdDeck*>(GetSourceDevice(slot::kMd));
    // If the MD cannot select its input, or the hard-disk unit is the source shown, the windows
    // are told of the function directly and the main unit is not asked to change.
    if ((m_nSourceType == slot::kMd && md != nullptr && !md->CanSelectInput()) || m_nSourceType == slot::kHd) {
      SendToAll(CUpdateHint(hint::kCategoryAll, hintdata::FunctionChanged{.slot = entry.sourceType}));
    } else if (CSystemUnit* unit = PaneMainUnit(Objects())) {
      unit->SelectFunction(entry.sourceType);
    }
  }
  if (CSkinContext::GetFocusHighlight().GetId() == kFocusIdMediaTree)
    CSkinContext::GetFocusHighlight().Repaint(OwnerHwnd());
}

void CDeviceMedia::SelectTunerRow(FunctionSlot type, int item) {
  CTuner* tuner = m_pTuner;
  // Undoes the plus 1 of the band rows: item 3 is band code 2. Rows below 1 have no band and give
  // -1, which selectBand ignores.
  auto bandOf = [&](int rowItem) { return rowItem >= 1 ? rowItem - 1 : -1; };
  auto selectBand = [&] {
    const int band = bandOf(item);
    if (tuner != nullptr && band >= 0 && band != tuner->GetBand()) tuner->SelectBand(band);
  };
  if (m_nSourceType == slot::kTuner && AppFunction() == slot::kTuner) {
    selectBand();
  } else {
    // With the tuner's row open, the band is chosen before the function changes and again after
    // it, the second time only if the tuner then reports another one. The current item follows the
    // band the tuner really has. With the row closed the bands are hidden, so the source row
    // becomes current.
    const bool open = IsItemExpanded(type, kSourceRow);
    if (open) selectBand();
    if (CSystemUnit* unit = PaneMainUnit(Objects())) unit->SelectFunction(slot::kTuner);
    if (open) {
      selectBand();
      item = tuner != nullptr ? tuner->GetBand() + 1 : item;
    } else {
      item = kSourceRow;
    }
  }
  m_nCurrentItem = item;
  RefreshRowStates(1);
  if (IsSourceSide() != 0) SendToAll(CUpdateHint(hint::kCategoryTuner, hintdata::ItemChosen{.item = item, .record = item}));
}

void CDeviceMedia::OnLButtonDblClk(int x, int y, UINT flags) {
  const int node = NodeAtPoint(x, y);
  const MediaRowEntry* e = EntryOf(node);
  if (e == nullptr || node > m_nEntryCount || IsPlayMarkRunning()) return;
  const MediaRowEntry entry = *e;
  CDiscDeck* own = GetSourceDevice(m_nSourceType);
  const bool ownSource = entry.sourceType == m_nSourceType;
  // The current DVD disc opens or closes its titles, and this comes before the recording test
  // below, so it works during a recording too.
  if (entry.sourceType == slot::kDvdChanger && ownSource && GetNode(node).firstChild != 0 && own != nullptr &&
      own->GetCurrentDisc() == entry.item % kPerGroup) {
    ToggleNode(node);
    SendToAll(CUpdateHint(hint::kCategoryAll, HintCode::kStructureChanged));
    return;
  }
  if (ownSource && IsDiscUnitType(entry.sourceType) && own != nullptr && entry.item == own->GetCurrentDisc()) return;
  const int recState = GetRecordingState();
  // While the recording state is not 0, only a row of the tree's own source goes on, and only in
  // state 1 and if that source is not the MD.
  if (recState != 0 && !(ownSource && entry.sourceType != slot::kMd && recState == 1)) return;
  // The hard-disk unit has its headers on the second level, and they open and close like a
  // first-level row.
  const int levelLimit = entry.sourceType == slot::kHd ? 2 : 1;
  if (ownSource && entry.sourceType != slot::kDvdChanger && entry.item == m_nCurrentItem &&
      GetNodeLevel(node) <= levelLimit) {
    ToggleNode(node);
    SendToAll(CUpdateHint(GetWindowCategory(), HintCode::kStructureChanged));
    return;
  }
  CDiscDeck* deck = GetSourceDevice(entry.sourceType);
  if (IsDiscUnitType(entry.sourceType) && deck != nullptr) {
    // MD and HD rows show their new state before the request goes out;
    // the other disc units' rows follow it.
    const bool redrawFirst = entry.sourceType == slot::kMd || entry.sourceType == slot::kHd;
    if (redrawFirst) RedrawRow(GetNodeRow(node));
    if (entry.sourceType == slot::kMd && m_bGroupView && entry.item > kPerGroup) {
      // The capture lasts until the button is released, where OnLButtonUp also clears the hover
      // colour.
      if (OwnerHwnd() != nullptr) SetCapture(OwnerHwnd());
      POINT p{};
      GetCursorPos(&p);
      ScreenToClient(OwnerHwnd(), &p);
      OnMouseHover(p.x, p.y, 1);
      SendToAll(CUpdateHint(GetWindowCategory(),
                            hintdata::GroupRow{.action = hintdata::GroupRow::kToggled, .group = entry.item / kPerGroup}));
      return;
    }
    const int disc = entry.item % kPerGroup;
    if (::Facts(Objects(), entry.sourceType).PlaysDiscsOnly() && disc == deck->GetCurrentDisc()) return;
    if (entry.sourceType == slot::kHd) {
      if (auto* hd = dynamic_cast<CHdUnitApi*>(deck)) hd->SelectAlbum(entry.item);
    } else if (deck->CurrentPlayState() == PlayState::kPlay) {
      deck->PlayDisc(entry.item, 1);
    } else if (deck->CurrentPlayState() == PlayState::kPause) {
      deck->PauseAt(entry.item, 1);
    } else {
      // The whole item: a DVD title's row plays that title of its disc.
      deck->PlayDisc(entry.item, 0);
    }
    if (!redrawFirst) RedrawRow(GetNodeRow(node));
    return;
  }
  // What is left are rows that are no disc unit or have no deck; for them the second click counts
  // as another single one.
  OnLButtonDown(flags, x, y);
}

void CDeviceMedia::OnLButtonUp(UINT flags, int x, int y) {
  CMediaBase::OnLButtonUp(flags, x, y);
  if (m_bGroupView && m_nHoverRow > 0) {
    ReleaseCapture();
    // The hover row is cleared before the redraw, as GetRowColourIndex would otherwise give the
    // row its hover colour again; the old number is kept to know which row to redraw.
    const int old = m_nHoverRow;
    m_nHoverRow = -1;
    RedrawRow(old);
  }
}

// ------------------------------------------------------------------- hints

namespace {

// What the media tree does for a hint, step by step in the order given.
enum class MediaStep : std::uint8_t {
  kNone,
  kDropPlayMark,  // stop the play mark and forget its item
  kSelectValue1,  // a disc source takes the item of value 1 (its row when collapsed)
  kRowStates,     // refresh the rows' states
  kRedraw,        // redraw the list
};

using MediaRoute = hintroute::Route<MediaStep, 3>;

using M = MediaStep;
// The order within a route matters: the mark's item is forgotten and the states are refreshed
// before the redraw. DrawRow would otherwise start the mark again and paint old states.
constexpr MediaRoute kMediaRoutes[] = {
    {HintCode::kItemSelected, 0, {M::kDropPlayMark, M::kSelectValue1, M::kRedraw}},
    {HintCode::kDiscGone, 0, {M::kDropPlayMark, M::kRedraw}},
    {HintCode::kTextsChanged, 0, {M::kDropPlayMark, M::kRedraw}},
    {HintCode::kRecordingMode, 0, {M::kRowStates, M::kRedraw}},
    {HintCode::kTracksReloaded, 0, {M::kRowStates, M::kRedraw}},
    {HintCode::kTracksRefreshed, 0, {M::kRowStates, M::kRedraw}},
    {HintCode::kTracksRebuilt, 0, {M::kRowStates, M::kRedraw}},
    {HintCode::kTreeOption, 0, {M::kRedraw}},
    {HintCode::kDisplayModeRequest, 0, {M::kRedraw}},
    {HintCode::kStructureChanged, 0, {M::kRedraw}},
    {HintCode::kHdIdle, 0, {M::kRedraw}},
};

static_assert(hint::OneRouteEach(kMediaRoutes), "a hint has one route");

}  // namespace

// A code with a route never reaches the switch below. Both ways end in the base class, except for
// the arrow keys the tree handles or swallows itself, which return early.
void CDeviceMedia::OnListEvent(void* sender, HintCode code, const CUpdateHint& hint) {
  if (const MediaRoute* route = hint::FindRoute(kMediaRoutes, code)) {
    hintroute::Run(*route, hint, 0, [&](MediaStep step) {
      switch (step) {
        case M::kNone: break;
        case M::kDropPlayMark:
          StopPlayMark();
          m_nMarkedItem = 0;
          break;
        case M::kSelectValue1:
          if (IsDiscSource(m_nSourceType)) {
            // While the source's row is collapsed the item has no visible row, so the source row
            // is made current in its place.
            SetCurrentItem(IsItemExpanded(m_nSourceType, kSourceRow) ? hint.As<hintdata::ItemChosen>()->item : kSourceRow);
            RefreshRowStates(1);
          }
          break;
        case M::kRowStates: RefreshRowStates(1); break;
        case M::kRedraw: RedrawList(); break;
      }
    });
    CMediaBase::OnListEvent(sender, code, hint);
    return;
  }

  // The hints whose handling reads their values or the tree's state.
  CFocusHighlight& highlight = CSkinContext::GetFocusHighlight();
  switch (code) {
    case HintCode::kUnitState:
      if (hint.As<hintdata::UnitState>()->state == PlayState::kRecordStandby) RefreshRowStates(1);
      break;
    case HintCode::kCurrentDisc:
      if (IsDiscUnitType(m_nSourceType) && m_nSourceType != slot::kHd) {
        // An old mark is stopped first, because StartPlayMark refuses to start while one runs; the
        // redraw then starts the mark at the new disc's row.
        if (m_nMarkedItem != 0) StopPlayMark();
        m_nMarkedItem = hint.As<hintdata::CurrentDisc>()->disc;
        RedrawList();
      }
      break;
    case HintCode::kTunerStation: {
      CTuner* tuner = m_pTuner;
      const int band = tuner != nullptr ? tuner->GetBand() : 0;
      // With the tuner's row closed no band row can be seen, so the source row stands for whatever
      // band is on.
      if (IsItemExpanded(slot::kTuner, kSourceRow)) {
        bool listed = false;
        for (int b = 0; b < m_nBandCount; ++b) listed = listed || m_bands[b].code == band;
        m_nCurrentItem = listed ? band + 1 : band;
      } else {
        m_nCurrentItem = kSourceRow;
      }
      RefreshRowStates(1);
      RedrawList();
      break;
    }
    case HintCode::kBusy: {
      const int phase = hint.As<hintdata::LongOperation>()->phase;
      MarkBarBusy(phase);
      if (phase == 0) RedrawList();
      break;
    }
    case HintCode::kGroupRow:
      if (hint.As<hintdata::GroupRow>()->action == hintdata::GroupRow::kToggled) RedrawList();
      break;
    case HintCode::kItemDoubleClick: {
      const int item = hint.As<hintdata::ItemDoubleClick>()->item;
      for (int i = 0; i < m_nEntries; ++i)
        if (m_entries[i].sourceType == m_nSourceType && m_entries[i].item == item) Expand(i + 1);
      RedrawList();
      break;
    }
    case HintCode::kReload:
      if (m_nSourceType != slot::kHd) TogglePlayMark();
      break;
    case HintCode::kKeyNext:
    case HintCode::kKeyPrevious: {
      // The arrows act only while the focus highlight is on this tree and a row has the focus;
      // otherwise the hint goes on to the base class.
      if (m_nFocusRow == 0 || highlight.GetId() != kFocusIdMediaTree || !hintdata::ArrowIsHorizontal(hint)) break;
      const int node = FindNodeByRow(m_nFocusRow);
      const MediaRowEntry* e = EntryOf(node);
      // A row with a positive item or without children has nothing to open or close here, and the
      // key ends at this point without reaching the base class.
      if (e == nullptr || e->item > 0 || GetNode(node).firstChild == 0) return;
      if (code == HintCode::kKeyNext) {
        Expand(node);
        RedrawList();
        return;
      }
      Collapse(node);
      const int current = FindNodeByRow(GetCurrentRow());
      // Closing the branch can hide the current row. The nearest ancestor still shown is then
      // announced as the chosen item; if the current row is still visible, a redraw is enough.
      if (current == 0 || GetNodeRow(current) == 0) {
        const MediaRowEntry* shown = EntryOf(GetShownAncestor(current));
        if (shown != nullptr)
          SendToAll(CUpdateHint(GetSourceFunctionCode(shown->sourceType), hintdata::ItemChosen{.item = shown->item}));
      } else {
        RedrawList();
      }
      return;
    }
    default: break;
  }
  CMediaBase::OnListEvent(sender, code, hint);
}
