/*
 * Runs one side of a source or dubbing window: a media tree or selector, a jacket part, the mode
 * tabs beside the tree and the mode buttons below it. CreateMediaTree picks the tree class from
 * the display mode and the tab set from the unit's capabilities; SetLayout then derives the
 * rectangles that painting, focus spots and mouse handling share. The mode buttons first appear
 * with SetLayout, so it must run before they can be drawn or pressed. Mouse, timer and hint calls
 * go on to the tree, jacket or buttons, and a press on a tab returns the wanted mode to the caller
 * instead of switching here. OnUpdate runs a table of steps for fixed hints and a switch for the
 * rest.
 */
#include "sourcewin/track_area.h"

#include <algorithm>
#include <cstdint>

#include "app/api/pc_sources.h"
#include "app/api/recording.h"
#include "app/api/app_host.h"
#include "app/part_registry.h"
#include "app/quenday_doc.h"
#include "discdb/disc_record.h"
#include "panes/device_media.h"
#include "panes/file_media.h"
#include "panes/media_base.h"
#include "panes/source_selector.h"
#include "platform/ui/menu.h"
#include "platform/ui/resources.h"
#include "skin/focus_highlight.h"
#include "skin/skin_context.h"
#include "units/hint_routes.h"
#include "units/disc_deck.h"
#include "units/dvd_deck.h"
#include "units/md_deck.h"
#include "units/system_unit.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

// The tab parts (normal, selected) of each tab, by the system's kind.
constexpr int kTabsHd[] = {819, 822, 818, 821};
// Four tabs; the second and third use the same pair of images, so only their place tells them
// apart.
constexpr int kTabsPc[] = {819, 822, 820, 823, 820, 823, 818, 821};
constexpr int kTabsPlain[] = {819, 822, 820, 823, 818, 821};

// Indexed by DisplayModeNumber, the same numbering TabToMode answers with, so the order here must
// match it.
constexpr std::uint32_t kModeNibble[4] = {dispflag::kModeDevice, dispflag::kModeFiles, dispflag::kModeList,
                                          dispflag::kModeInfo};

// Gives 0 without a document or main unit; every capability test then fails and the plain tab set
// is chosen.
std::uint32_t Capabilities(const CAppObjects* host) {
  CQuendayDoc* doc = PaneDocument(host);
  CSystemUnit* unit = doc != nullptr ? doc->GetMainUnit() : nullptr;
  return unit != nullptr ? unit->GetCapabilities() : 0;
}

// Returns null without a host, so callers test the result and go on without that part. A missing
// document only leaves the context's document, unit and tuner null.
template <class Factory>
std::unique_ptr<Factory> MakeFactory(CAppHost* host) {
  CQuendayDoc* doc = PaneDocument(host);
  if (host == nullptr) return nullptr;
  PartContext context;
  context.host = host;
  context.document = doc;
  context.mainUnit = doc != nullptr ? doc->GetMainUnit() : nullptr;
  context.tuner = doc != nullptr ? doc->GetTuner() : nullptr;
  return host->Parts().Make<Factory>(context);
}

// Moves each edge outwards by its own amount; negative amounts shrink, as when Paint passes -1
// four times to get the inside of the tree frame.
RECT Grown(RECT r, int left, int top, int right, int bottom) {
  return RECT{r.left - left, r.top - top, r.right + right, r.bottom + bottom};
}

// The models' state taken from the document at every question (the models
// are made anew when the stereo reconnects).
class CDocumentModeState final : public CModeSelectorState {
 public:
  explicit CDocumentModeState(CAppObjects* objects) : m_pObjects(objects) {}

  int GetRecJobState() const override { return Models().GetRecJobState(); }
  PlayState GetMdPlayState() const override { return Models().GetMdPlayState(); }
  bool IsMdGroupMode() const override { return Models().IsMdGroupMode(); }
  bool HasDvdChanger() const override { return Models().HasDvdChanger(); }
  bool IsDvdTimeModeAvailable(int mode) const override { return Models().IsDvdTimeModeAvailable(mode); }
  FunctionSlot GetCurrentFunction() const override { return Models().GetCurrentFunction(); }

 private:
  // Refills one cached struct on each question, so an answer never rests on a deck or unit that
  // has since been replaced. The returned reference shows new values after the next call; use it
  // at once and don't keep its pointers.
  const CModeSelectorModels& Models() const {
    CQuendayDoc* doc = PaneDocument(m_pObjects);
    CSystemUnit* unit = doc != nullptr ? doc->GetMainUnit() : nullptr;
    m_models.recJob = doc != nullptr ? doc->GetRecJob() : nullptr;
    m_models.mdDeckA = doc != nullptr ? doc->GetMdA() : nullptr;
    m_models.dvdDeck = doc != nullptr ? doc->GetDvdChanger() : nullptr;
    m_models.currentFunction = unit != nullptr ? unit->GetCurrentSlot() : slot::kNone;
    return m_models;
  }
  CAppObjects* m_pObjects;
  mutable CModeSelectorModels m_models;
};

}  // namespace

// The caller owns the result, but it keeps only the raw pointer to the objects, which must outlive
// it.
std::unique_ptr<CModeSelectorState> NewDocumentModeState(CAppObjects* objects) {
  return std::make_unique<CDocumentModeState>(objects);
}

CTrackArea::CTrackArea(CAppHost* host, FunctionSlot sourceType, Window* view, std::uint32_t flags, Dc* backBuffer)
    : CSourcePart(host, host, sourceType, view, flags), CDrawElement(view, backBuffer), m_pHost(host) {
  m_frame.Init(this, CSkinPartPainter::kFrameTable, 8, &CSkinContext::GetSkinSheet(CSkinContext::kSheetFrames),
               nullptr);
  CreateMediaTree();
}

CTrackArea::~CTrackArea() = default;

// Creates only what is absent: RebuildMediaTree drops the tree and calls this again, and the
// jacket lives on. Capabilities and tabs are read afresh each time. With no factory for the jacket
// or the list tree that pointer stays null, which is why the other methods test both.
void CTrackArea::CreateMediaTree() {
  if (!m_pJacket) {
    if (auto factory = MakeFactory<CJacketPartFactory>(Host()))
      m_pJacket = factory->NewJacketPart(m_nSourceType, m_pView, m_dwFlags, GetBackBuffer());
  }
  const DisplayMode mode = GetDisplayMode();
  if (!m_pTree) {
    // The area's own mode bits are cleared first, so that the tree's flags carry exactly one mode,
    // the one it is built for.
    const std::uint32_t flags = (m_dwFlags & ~dispflag::kModeBits) | kModeNibble[DisplayModeNumber(mode)];
    switch (mode) {
      case dispmode::kDevice: m_pTree = std::make_unique<CDeviceMedia>(Host(), Host(), m_nSourceType, m_pView, flags, GetBackBuffer()); break;
      case dispmode::kFiles: m_pTree = std::make_unique<CFileMedia>(Host(), Host(), m_nSourceType, m_pView, flags, GetBackBuffer()); break;
      case dispmode::kList:
        if (auto factory = MakeFactory<CPcmMediaFactory>(Host()))
          m_pTree = factory->NewPcmMedia(m_nSourceType, m_pView, flags, GetBackBuffer());
        break;
      default: m_pTree = std::make_unique<CSourceSelector>(Host(), Host(), m_nSourceType, m_pView, flags, GetBackBuffer()); break;
    }
  }
  m_dwCapabilities = Capabilities(Host());
  const bool dubbing = (m_dwFlags & dispflag::kDubbingWindow) != 0;
  // The hard-disk test comes first, so a unit with both capabilities gets the hard-disk tabs. In
  // the dubbing window the count drops by one for the hard-disk and PC sets, which leaves out
  // their last tab; the plain set keeps three and IsTabShown hides its last one there.
  if ((m_dwCapabilities & caps::kHd) != 0) {
    m_pTabParts = kTabsHd;
    m_nTabs = dubbing ? 1 : 2;
  } else if ((m_dwCapabilities & caps::kPcFunction) != 0) {
    m_pTabParts = kTabsPc;
    m_nTabs = dubbing ? 3 : 4;
  } else {
    m_pTabParts = kTabsPlain;
    m_nTabs = 3;
  }
  if (m_pTree) {
    m_pTree->SetViewFlags(m_dwViewOption);
    m_pTree->Build();
    m_pTree->SetScrollTag(kTreeScrollTag);
  }
  // Runs after Build, because GetListMode asks the tree for its record type.
  if (m_pJacket) m_pJacket->SetListMode(GetListMode());
}

// Turns a tab's place into a display mode number, or -1 when there is no such tab. Only the
// four-tab PC set matches place for place; the shorter sets skip modes, so their last tab stands
// for mode 3: tab 1 on a hard-disk unit, tab 2 on a plain one.
int CTrackArea::TabToMode(int tab) const {
  if (tab < 0 || tab >= m_nTabs) return -1;
  if (tab == 1 && (m_dwCapabilities & caps::kHd) != 0) return 3;
  if (tab == 2 && (m_dwCapabilities & caps::kPcFunction) == 0) return 3;
  return tab;
}

// Drawing and hit testing both ask here, so a hidden tab can be neither seen nor pressed. The side
// that is not the source shows its first tab alone.
bool CTrackArea::IsTabShown(int tab) const {
  if (tab < 0 || tab >= m_nTabs) return false;
  if (IsSourceSide() == 0) return tab == 0;
  // All flags outside the mode bits must equal these two exactly; one more flag and the tabs are
  // shown without this limit.
  if ((m_dwFlags & ~dispflag::kModeBits) == (dispflag::kDubbingWindow | dispflag::kDubbingSource))
    return (m_dwCapabilities & caps::kPcFunction) != 0 || tab <= 1;
  return true;
}

// Expects kPaneRects rectangles in the pane's order; null keeps the old layout. The steps build on
// each other: the strip hangs from the tree, the button faces from the strip, the tabs from the
// tree frame, and the buttons are placed last.
void CTrackArea::SetLayout(const RECT* rects) {
  if (rects == nullptr) return;
  for (int i = 0; i < kPaneRects; ++i) m_paneRects[i] = rects[i];
  m_rcArea = rects[kRectArea];
  const RECT tree = rects[kRectTree];
  // With an area of {0,0,200,400} and a tree of {30,80,190,300} this gives a header of
  // {3,58,195,75}, a jacket strip of {3,305,194,313} and a tree frame of {26,77,195,302}.
  m_rcInner = RECT{m_rcArea.left, m_rcArea.top, m_rcArea.right - 4, m_rcArea.bottom - 6};
  m_rcHeader = RECT{m_rcArea.left + 3, m_rcArea.top + 58, m_rcArea.right - 5, m_rcArea.top + 75};
  m_rcJacketStrip = RECT{m_rcArea.left + 3, tree.bottom + 5, m_rcArea.right - 6, tree.bottom + 13};
  m_rcTreeFrame = Grown(tree, 4, 3, 5, 2);
  const RECT& strip = m_rcJacketStrip;
  // In the same example the play face is {10,314,177,326} with its arrow at {179,315,191,328}. The
  // repeat face is {10,332,177,389}: its bottom follows the area's, so it has height only while
  // the area ends more than 43 pixels below the tree.
  m_rcPlayFace = RECT{strip.left + 7, strip.bottom + 1, strip.right - 17, strip.bottom + 13};
  m_rcPlayArrow = RECT{m_rcPlayFace.right + 2, m_rcPlayFace.top + 1, m_rcPlayFace.right + 14, m_rcPlayFace.top + 14};
  m_rcRepeatFace = RECT{strip.left + 7, strip.bottom + 19, strip.right - 17, m_rcInner.bottom - 5};
  m_rcRepeatArrow = RECT{m_rcRepeatFace.right + 2, m_rcRepeatFace.top, m_rcRepeatFace.right + 14, m_rcRepeatFace.top + 14};
  if (m_pTree) m_pTree->SetListRect(tree.left, tree.top, tree.right, tree.bottom, false);
  // The tabs stand left of the tree frame, one below the other.
  int top = m_rcTreeFrame.top;
  for (int i = 0; i < 4; ++i) {
    if (i >= m_nTabs) {
      m_rcTabs[i] = RECT{};
      continue;
    }
    const Bitmap selected = LoadBitmap(m_pTabParts[2 * i + 1]);
    // The selected image gives the size, with 20 by 58 when it can't be loaded. For a frame
    // starting at {26,77} the first tab is then {6,77,26,135} and the next starts at 136, one
    // pixel clear of it.
    const int w = selected.IsNull() ? 20 : selected.Width(), h = selected.IsNull() ? 58 : selected.Height();
    m_rcTabs[i] = RECT{m_rcTreeFrame.left - w, top, m_rcTreeFrame.left, top + h};
    top += h + 1;
  }
  if (m_pJacket) m_pJacket->Layout(rects, kPaneRects);
  CreateModeButtons();
}

// ------------------------------------------------------------ focus spots

int CTrackArea::AddFocusItemsOfKind(KeyHotSpot* table, int first, int kind, int flag) {
  // Writes records from index first on and returns the next free index, so calls can be chained.
  // The table's size is not passed in: the caller must leave room. A null table returns before
  // anything else, the tree's focus included.
  if (table == nullptr) return first;
  int n = first;
  const bool infoPane = GetDisplayMode() == dispmode::kInfo;
  const bool dubbing = (m_dwFlags & dispflag::kDubbingWindow) != 0;
  switch (kind) {
    case 0: {
      static constexpr COLORREF kTabColours[4] = {0x00916C7A, 0x0084636C, 0x007B5C64, 0x00B08379};
      int last = m_nTabs;
      if (IsSourceSide() == 0) last = 1;
      else if ((m_dwCapabilities & caps::kHd) != 0 && dubbing) last = 1;
      else if ((m_dwCapabilities & caps::kHd) != 0 && (m_dwFlags & dispflag::kSourceWindow) != 0) last = 2;
      else if ((m_dwCapabilities & caps::kHd) == 0 && dubbing) last = 2;
      for (int i = 0; i < std::min(last, m_nTabs); ++i) {
        const RECT& r = m_rcTabs[i];
        SetKeyHotSpot(table, n++, -15, r.left, r.top, r.right, r.bottom, 1, kTabColours[i], 0, i);
      }
      break;
    }
    case 1: {
      const RECT& r = m_rcTreeFrame;
      SetKeyHotSpot(table, n++, kFocusIdMediaTree, r.left, r.top, r.right, r.bottom, 1, kAreaColour, 1, 0);
      break;
    }
    case 2:
      if (!infoPane && m_pJacket) {
        const RECT r = Grown(m_pJacket->GetRect(), 2, 2, 2, 2);
        SetKeyHotSpot(table, n++, -14, r.left, r.top, r.right, r.bottom, 1, kAreaColour, 0, 0);
      }
      break;
    case 16: {
      if (infoPane) break;
      // The mark rings the button's face and arrow with its line above and
      // left of the face, so that it runs clear of the mode's name, and
      // starts right of a tab that reaches down beside the button.
      auto spot = [&](const RECT& face, const RECT& arrow, int value) {
        // With the face {10,314,177,326} and the arrow {179,315,191,328} the mark starts as
        // {8,312,191,328}. A shown tab that overlaps it in height and ends at x = 26 moves its
        // left side to 28.
        RECT u{face.left - 2, std::min(face.top, arrow.top) - 2, arrow.right, std::max(face.bottom + 2, arrow.bottom)};
        for (int tab = 0; tab < m_nTabs; ++tab) {
          const RECT& r = m_rcTabs[tab];
          if (IsTabShown(tab) && r.top < u.bottom && u.top < r.bottom) u.left = std::max(u.left, r.right + 2);
        }
        SetKeyHotSpot(table, n++, kFocusIdModeButtons, u.left, u.top, u.right, u.bottom, 1, kAreaColour, 0, value);
      };
      if (GetDevice() != nullptr && SlotCount() > 1 && m_nSourceType != slot::kWebRadio)
        spot(m_rcPlayFace, m_rcPlayArrow, 0);
      // The two sides share this rectangle: CreateModeButtons puts the repeat button there on the
      // source side and the MD button on the other. The value 91 is also the key for which
      // OnUpdate opens the repeat button's menu.
      const bool sourcePane = IsSourceSide() != 0 && IsDiscSource(m_nSourceType);
      if (sourcePane || (IsSourceSide() == 0 && SlotCount() > 1 && m_nSourceType != slot::kHd))
        spot(m_rcRepeatFace, m_rcRepeatArrow, 91);
      break;
    }
    default: break;
  }
  if (flag == 1 && m_pTree) m_pTree->DropFocus();
  return n;
}

// The order of the calls is the order of the records: tabs, mode buttons, tree. Only the last call
// passes the flag on, so the tree drops its focus once at most. The jacket, kind 2, is not among
// them.
int CTrackArea::AddFocusItems(KeyHotSpot* table, int first, int flag) {
  int n = AddFocusItemsOfKind(table, first, 0, 0);
  n = AddFocusItemsOfKind(table, n, 16, 0);
  return AddFocusItemsOfKind(table, n, 1, flag);
}

int CTrackArea::GetFocusOffset() const { return m_pTree ? m_pTree->GetFocusRow() : 0; }

bool CTrackArea::IsTreeBusy() const { return m_pTree && m_pTree->IsBusy(); }

// ------------------------------------------------------------- mode buttons

int CTrackArea::SlotCount() const {
  // No deck counts as no slots, so every "more than one slot" test also fails without a device.
  CDiscDeck* deck = GetDevice();
  return deck != nullptr ? deck->GetDiscSlotCount() : 0;
}

// Drawing, presses and pointer moves all ask this, and likewise PlayModeShown and SeamlessShown,
// so a button that exists but doesn't apply now stays both unseen and dead.
bool CTrackArea::RepeatShown() const {
  return m_pRepeat && IsDiscSource(m_nSourceType) && m_nSourceType != slot::kTuner && IsSourceSide() != 0 &&
         GetDisplayMode() != dispmode::kInfo;
}

bool CTrackArea::PlayModeShown() const { return m_pPlayMode && GetDevice() != nullptr && SlotCount() > 1; }

bool CTrackArea::SeamlessShown() const {
  return m_pSeamless && m_nSourceType == slot::kMd && SlotCount() > 1;
}

namespace {

// A button of the type asked for at its face and arrow: one of that type
// and source already there moves (every layout comes here, each step of a
// border drag among them, and building a button anew makes its tool tip and
// font anew).
void PlaceModeButton(CAppObjects* host, std::unique_ptr<CModeButton>& button, Window* owner, int type, FunctionSlot sourceType,
                     const RECT& face, const RECT& arrow) {
  if (button && button->GetModeType() == type && !button->IsFixed() && button->GetSourceType() == sourceType) {
    // Works out where the arrow would land if the button moved so that its text met the new face's
    // right and top. Text ending at 177, top 314, with its arrow at {179,315,191,328}, moved to a
    // face ending at 187, top 324, gives {189,325,201,338}. Only if that is the arrow asked for is
    // a move enough; otherwise the button is built anew.
    RECT moved = button->GetButtonRect();
    OffsetRect(&moved, face.right - button->GetTextRect().right, face.top - button->GetTextRect().top);
    if (moved == arrow) {
      button->Move(face);
      return;
    }
  }
  button = NewModeButton(host, owner, type, sourceType);
  button->Place(face, arrow);
}

}  // namespace

// Run again whenever the layout, the source or the disc kind changes, since each can alter a
// button's type or place. The play mode button is made even where it doesn't apply; PlayModeShown
// decides on its use.
void CTrackArea::CreateModeButtons() {
  CDiscDeck* deck = GetDevice();
  if (IsSourceSide() != 0) {
    // The button's type follows the kind of the current disc in a DVD deck, so a new disc may need
    // a new button and not just a new value.
    int type = 0;
    if (auto* dvd = dynamic_cast<CDvdDeck*>(deck)) {
      const int kind = dvd->GetDiscKind(dvd->GetCurrentDisc());
      if (kind == 0 || kind == 3 || kind == 255) type = 13;
    }
    PlaceModeButton(Objects(), m_pRepeat, m_pView, type, m_nSourceType, m_rcRepeatFace, m_rcRepeatArrow);
    // Only the two low bits count, giving 0 to 3; without a deck the button shows 3.
    m_pRepeat->SetMode(deck != nullptr ? deck->GetPlayMode0() & 3 : 3);
  } else if (m_nSourceType == slot::kMd) {
    // Dropped first, so that no button is left when the deck is no longer an MD deck or has a
    // single slot.
    m_pSeamless.reset();
    if (auto* md = dynamic_cast<CMdDeck*>(deck); md != nullptr && md->GetDiscSlotCount() > 1) {
      m_pSeamless = NewModeButton(Objects(), m_pView, 9, m_nSourceType);
      m_pSeamless->Place(m_rcRepeatFace, m_rcRepeatArrow);
      // The button's mode is the reverse of the option bit: bit 0x4 set gives 0, clear gives 1.
      // SetMdOption and DrawModeButtons turn it round the same way, and all three must agree.
      m_pSeamless->SetMode((md->GetOptionBits() & 0x4) == 0 ? 1 : 0);
    }
  }
  PlaceModeButton(Objects(), m_pPlayMode, m_pView, m_nSourceType == slot::kHd ? 7 : 6, m_nSourceType, m_rcPlayFace,
                  m_rcPlayArrow);
  // A value below 1 shows as 1 and anything higher as 0; with no deck it is 0.
  m_pPlayMode->SetMode(deck != nullptr && deck->GetPlayMode2() < 1 ? 1 : 0);
}

// Does nothing without an MD deck and its button. Bit number 2 is the mask 0x4 read elsewhere;
// value 1 sets the button to 0.
void CTrackArea::SetMdOption(int value) {
  auto* md = dynamic_cast<CMdDeck*>(GetDevice());
  if (md == nullptr || !m_pSeamless) return;
  md->SetOptionBit(2, value);
  m_pSeamless->SetMode(value != 1 ? 1 : 0);
  RedrawModeButtons();
}

void CTrackArea::DrawModeButtons(Dc& dc) {
  // Spans the places of both buttons. It is cleared only where the repeat button doesn't apply, so
  // that one drawn there earlier leaves nothing behind.
  const RECT area{m_rcPlayFace.left, m_rcPlayFace.top, m_rcRepeatArrow.right, m_rcRepeatFace.bottom};
  if (!IsDiscSource(m_nSourceType) || IsSourceSide() == 0 || GetDisplayMode() == dispmode::kInfo)
    dc.FillSolidRect(area, kAreaColour);
  // Each shows the device's value of now (its menu or the unit may have
  // changed it since the button was made).
  CDiscDeck* deck = GetDevice();
  auto* md = dynamic_cast<CMdDeck*>(deck);
  if (RepeatShown()) m_pRepeat->Draw(dc, deck != nullptr ? deck->GetPlayMode0() & 3 : 3);
  if (PlayModeShown()) m_pPlayMode->Draw(dc, deck != nullptr && deck->GetPlayMode2() < 1 ? 1 : 0);
  if (SeamlessShown()) m_pSeamless->Draw(dc, md != nullptr && (md->GetOptionBits() & 0x4) == 0 ? 1 : 0);
}

// May be called before the window exists and then does nothing. Each device context got from
// GetDrawDC must be given back through EndDraw.
void CTrackArea::RedrawModeButtons() {
  if (GetOwner() == nullptr || GetOwner()->GetSafeHwnd() == nullptr) return;
  Dc* dc = GetDrawDC();
  if (dc == nullptr) return;
  DrawModeButtons(*dc);
  // The lowest tab reaches down beside the buttons: drawn again over the fill.
  DrawTabs(*dc);
  EndDraw(dc);
}

void CTrackArea::DrawTabs(Dc& dc) {
  const int mode = DisplayModeNumber(GetDisplayMode());
  for (int i = 0; i < m_nTabs; ++i) {
    if (!IsTabShown(i)) continue;
    const bool selected = TabToMode(i) == mode;
    // Images lie in pairs, normal then selected: on a plain unit tab 1 takes entry 3, part 823,
    // when selected and entry 2, part 820, when not.
    const Bitmap face = LoadBitmap(m_pTabParts[2 * i + (selected ? 1 : 0)]);
    if (face.IsNull()) continue;
    const RECT r = m_rcTabs[i];
    dc.FillSolidRect(r, kAreaColour);
    Dc mem = Dc::CreateCompatible();
    mem.SelectBitmap(face);
    // An unselected tab sits one pixel further right and down and gives up its last column and
    // row, so an image of the selected one's size still ends inside the rectangle. The fill before
    // it covers the line left bare at the top and left.
    const int shift = selected ? 0 : 1;
    dc.BitBlt(r.left + shift, r.top + shift, face.Width() - shift, face.Height() - shift, &mem, 0, 0, SRCCOPY);
  }
}

// Dark above and left with light below and right makes the tree look sunken. The light lines come
// later and so take the top right and bottom left corners.
void CTrackArea::DrawTreeFrame(Dc& dc) {
  const RECT f = m_rcTreeFrame;
  const COLORREF dark = 0x007B5C64, light = 0x00B08379;
  dc.FillSolidRect(RECT{f.left, f.top, f.right, f.top + 1}, dark);
  dc.FillSolidRect(RECT{f.left, f.top, f.left + 1, f.bottom}, dark);
  dc.FillSolidRect(RECT{f.left, f.bottom - 1, f.right, f.bottom}, light);
  dc.FillSolidRect(RECT{f.right - 1, f.top, f.right, f.bottom}, light);
}

// Paints from back to front, so the order matters: the area's fill would wipe anything drawn
// before it, and the tabs go last because the buttons' fill can run over the lowest one. Until
// SetLayout gives a non-empty area nothing is painted.
void CTrackArea::Paint(Dc& dc) {
  if (IsRectEmpty(m_rcArea)) return;
  dc.FillSolidRect(m_rcArea, kAreaColour);
  m_frame.Draw(dc, m_rcArea, -1, false);
  dc.FillSolidRect(m_rcHeader, kHeaderColour);
  dc.FillSolidRect(m_rcJacketStrip, 0x0084636C);
  if (m_pTree) {
    m_pTree->FillBackground(dc, Grown(m_rcTreeFrame, -1, -1, -1, -1));
  } else {
    dc.FillSolidRect(m_rcTreeFrame, CMediaBase::kFillColour);
  }
  DrawTreeFrame(dc);
  if (m_pJacket) m_pJacket->Paint(dc);
  if (m_pTree) m_pTree->Paint(dc);
  if (IsDiscSource(m_nSourceType)) DrawModeButtons(dc);
  DrawTabs(dc);
}

void CTrackArea::RedrawTree() {
  if (!m_pTree || GetOwner() == nullptr || GetOwner()->GetSafeHwnd() == nullptr) return;
  Dc* dc = GetDrawDC();
  if (dc == nullptr) return;
  m_pTree->Paint(*dc);
  EndDraw(dc);
}

int CTrackArea::SetCurrentItem(int item) {
  m_nCurrentItem = item;
  return item;
}

// The tree takes the item before PassTreeState reads its level and record; the other way round the
// jacket would get the state of the old item.
void CTrackArea::SetItem(int item, bool redraw) {
  SetCurrentItem(item);
  if (m_pTree) m_pTree->SetCurrentItem(item);
  if (redraw) RedrawTree();
  if (m_pJacket) m_pJacket->SetItem(item);
  PassTreeState();
}

void CTrackArea::PassTreeState() {
  if (m_pJacket && m_pTree) m_pJacket->SetTreeState(m_pTree->GetCurrentLevel(), m_pTree->GetCurrentRecord());
}

// Record types 1 and 2 give 0, type 0 gives 1 and all others 2. Having no tree counts as type 0.
int CTrackArea::GetListMode() const {
  const int kind = m_pTree ? m_pTree->GetRecordType(-1) : 0;
  if (kind == 1 || kind == 2) return 0;
  return kind == 0 ? 1 : 2;
}

void CTrackArea::SetGroupMap(const std::uint8_t* map, int count) {
  static constexpr std::uint8_t kNone = 0;
  if (m_pTree) m_pTree->SetGroupFlags(count > 0 && map != nullptr ? map : &kNone, std::max(0, count));
}

void CTrackArea::SetJacketFile(const std::string& name) {
  if (m_pJacket) m_pJacket->SetPictureFile(name);
}

void CTrackArea::Rebind(FunctionSlot sourceType) {
  // The video inputs show no rows of their own: the tree starts afresh.
  if (m_pTree && (sourceType == slot::kDvd || sourceType == slot::kVideo)) m_pTree->Build();
  // The tree and jacket switch first, then BindSource; the device lookup and CreateModeButtons
  // below work on the newly bound source and so must follow it.
  if (m_pTree) m_pTree->SwitchSource(sourceType);
  if (m_pJacket) m_pJacket->Rebind(sourceType);
  BindSource(sourceType);
  // The music files' main list shows the album the file tree stands on.
  auto* files = dynamic_cast<CFileMedia*>(m_pTree.get());
  auto* deck = dynamic_cast<CFileMediaApi*>(GetDevice());
  if (sourceType == slot::kAudioFile && files != nullptr && deck != nullptr) {
    const int node = files->FindNodeByRow(files->GetCurrentRow());
    // A row without a node, or node 0, falls back to record 0. A negative record means no album:
    // the deck gets -1 and the tree's current item is cleared to match.
    const int record = node > 0 ? files->GetNodeRecord(node) : 0;
    deck->SelectAlbum(record < 0 ? -1 : record, 0);
    if (record < 0) files->SetCurrentItem(-1);
  }
  CreateModeButtons();
  PassTreeState();
}

// Keeps the option even in list mode, where the tree is left as it is; the option then takes
// effect the next time CreateMediaTree runs.
void CTrackArea::RebuildMediaTree(std::uint32_t viewOption) {
  const DisplayMode mode = GetDisplayMode();
  m_dwViewOption = viewOption;
  if (mode == dispmode::kList) return;
  // The tree's place in its list stays across the rebuild.
  const int first = m_pTree ? m_pTree->GetFirstVisible() : 0;
  // CreateMediaTree makes a tree only when there is none, so the old one has to go first.
  m_pTree.reset();
  CreateMediaTree();
  if (!m_pTree) return;
  m_pTree->SetListRect(m_paneRects[kRectTree].left, m_paneRects[kRectTree].top, m_paneRects[kRectTree].right,
                       m_paneRects[kRectTree].bottom, false);
  // The build inside CreateMediaTree ran before the new tree had its list rectangle; this one runs
  // with it set.
  m_pTree->Build();
  m_pTree->SetScrollTag(kTreeScrollTag);
  // An empty row area means the tree has no room laid out yet, so there is nothing to scroll.
  if (first > 0 && !IsRectEmpty(m_pTree->GetRowArea())) m_pTree->ScrollTo(first, false);
  if (m_nSourceType == slot::kHd && mode == dispmode::kDevice && (m_dwCapabilities & caps::kHd) != 0) {
    // The hard-disk unit's rows may have changed with the view: every pane
    // goes to the current album's row, or to the unit's first row when
    // the tree no longer shows the album.
    const MediaRowEntry* rows = m_pTree->GetRowEntries();
    int found = -1, firstOfType = -1;
    // Looks only at rows of this source. With current item 7 and rows holding 3, 5 and 7 it ends
    // on the third; if 7 is gone it falls back to the first. If two rows hold the item, the later
    // one wins.
    for (int i = 0; rows != nullptr && i < m_pTree->GetEntryCount(); ++i) {
      if (rows[i].sourceType != m_nSourceType) continue;
      if (firstOfType < 0) firstOfType = i;
      if (rows[i].item == m_nCurrentItem) found = i;
    }
    const int row = found >= 0 ? found : firstOfType;
    if (row >= 0) {
      if (CQuendayDoc* doc = ::PaneDocument(Host())) {
        // The null sender leaves no view out, and the kItemSelected route below redraws tree and
        // jacket, so nothing is painted here.
        const CUpdateHint h(GetSourceFunctionCode(m_nSourceType), HintCode::kItemSelected, rows[row].item, rows[row].item);
        doc->UpdateAllViews(nullptr, hint::kHintNumber, &h);
      }
      return;
    }
  }
  // Reached for all other sources and modes, and when no row belongs to the source: the selection
  // is then put back in this tree alone.
  m_pTree->SetCurrentItem(m_nCurrentItem);
  RedrawTree();
}

// -------------------------------------------------------------------- mouse

int CTrackArea::OnLButtonDown(UINT flags, int x, int y) {
  // Returns the display mode to switch to, or -1 when the press was used up or asks for no switch.
  // Tabs are tried first, then the buttons, and the jacket or tree last.
  const POINT p{x, y};
  if (IsSourceSide() != 0) {
    for (int i = 0; i < m_nTabs; ++i) {
      if (!IsTabShown(i) || !PtInRect(m_rcTabs[i], p)) continue;
      const bool lockedInfoTab = i == 3 && ((m_dwFlags >> 8) & 0xFF) == 2;
      if (lockedInfoTab || i == DisplayModeNumber(GetDisplayMode()) || GetRecordingState() != 0) return -1;
      return TabToMode(i);
    }
  }
  if (RepeatShown() && m_pRepeat->OnLButtonDown(p)) return -1;
  // Takes presses in device mode only, though the button is drawn and follows the pointer without
  // that limit.
  if (PlayModeShown() && GetDisplayMode() == dispmode::kDevice && m_pPlayMode->OnLButtonDown(p)) return -1;
  if (SeamlessShown() && m_pSeamless->OnLButtonDown(p)) return -1;
  // Without a jacket the rectangle is empty and contains no point, so the press goes to the tree.
  // The other branch may therefore use the jacket without a test.
  const RECT jacket = m_pJacket ? m_pJacket->GetRect() : RECT{};
  if (!PtInRect(jacket, p)) {
    if (m_pTree) m_pTree->OnLButtonDown(flags, x, y);
  } else if (IsListedSource(m_nSourceType) && m_nSourceType != slot::kTuner && m_pTree) {
    const int kind = m_pTree->GetRecordType(-1);
    // Only record types 1 and 2 make the jacket clickable, the same two for which GetListMode
    // gives 0.
    if (kind == 1 || kind == 2) m_pJacket->OnClick(x, y);
  }
  return -1;
}

void CTrackArea::OnLButtonUp(UINT flags, int x, int y) {
  // Passed on wherever the pointer is, so that a press begun in the tree also ends there when
  // released outside it.
  if (m_pTree) m_pTree->OnLButtonUp(flags, x, y);
}

void CTrackArea::OnMouseMove(UINT flags, int x, int y) {
  const POINT p{x, y};
  // The buttons hear moves outside their faces too, and so can tell when the pointer has left
  // them.
  if (RepeatShown()) m_pRepeat->OnMouseMove(p);
  if (PlayModeShown()) m_pPlayMode->OnMouseMove(p);
  if (SeamlessShown()) m_pSeamless->OnMouseMove(p);
  if (m_pTree && PtInRect(m_rcInner, POINT{x, y})) {
    m_pTree->OnMouseMove(flags, x, y);
    // Unlike OnMouseMove, this call takes the flags last; the tree's double-click handler does the
    // same.
    m_pTree->OnMouseHover(x, y, flags);
  }
}

void CTrackArea::OnLButtonDblClk(UINT flags, int x, int y) {
  if (m_pTree) m_pTree->OnLButtonDblClk(x, y, flags);
}

bool CTrackArea::OnMouseWheel(UINT flags, int delta, int x, int y) {
  // Compares with a client rectangle, while Windows delivers wheel positions in screen
  // coordinates, so the caller converts them first. False means the wheel was not used here.
  if (!m_pTree || !PtInRect(m_rcInner, POINT{x, y})) return false;
  return m_pTree->OnMouseWheel(flags, delta, x, y) != 0;
}

// Lets the owner ask whose timer has fired. Without a tree no timer belongs to this area, whatever
// its number.
bool CTrackArea::OwnsTimer(UINT_PTR id) const {
  if (!m_pTree) return false;
  return id == CDeviceMedia::kPlayMarkStopTimer || m_pTree->IsPlayMarkTimer(id) || (id >= 5000 && id <= 5002);
}

void CTrackArea::OnTimer(UINT_PTR id) {
  if (!m_pTree) return;
  if (id >= 5000 && id <= 5002) {
    m_pTree->OnTimer(id);
    return;
  }
  // Outside device mode any number beyond 5000 to 5002 is passed on too, so ask OwnsTimer before
  // calling.
  if (m_pTree->IsPlayMarkTimer(id) || id == CDeviceMedia::kPlayMarkStopTimer || GetDisplayMode() != dispmode::kDevice)
    m_pTree->OnPlayMarkTimer(id);
}

// ------------------------------------------------------------------- menus

bool CTrackArea::HitTestMenu(int screenX, int screenY) const {
  POINT p{screenX, screenY};
  if (GetOwner() != nullptr) ScreenToClient(GetOwner()->GetSafeHwnd(), &p);
  return PtInRect(m_rcInner, p);
}

void CTrackArea::ShowFileMenu(int x, int y) {
  Menu bar = LoadMenu(kMenuFile);
  Menu menu;
  // The popup is found by its caption rather than by place, so renaming it in the resource means
  // no menu appears.
  for (int i = 0; i < bar.GetMenuItemCount(); ++i)
    if (bar.GetMenuString(static_cast<UINT>(i), MF_BYPOSITION) == "FILE") menu = bar.GetSubMenu(i);
  if (menu.IsNull()) return;
  const int kind = m_pTree ? m_pTree->GetRecordType(-1) : 0;
  const int record = m_pTree ? m_pTree->GetCurrentRecord() : -1;
  CDiscDeck* deck = GetDevice();
  const bool playingCurrent = deck != nullptr && record >= 0 && deck->GetCurrentDisc() == record &&
                              deck->CurrentPlayState() == PlayState::kPlay;
  // Sets the state both ways, so each item is right whatever state it was loaded in.
  auto grey = [&](UINT id, bool on) { menu.EnableMenuItem(id, MF_BYCOMMAND | (on ? MF_GRAYED : MF_ENABLED)); };
  grey(kCmdNewFolder, kind == dbfmt::kAlbum || kind == dbfmt::kFolder);
  grey(kCmdNewAlbum, kind == dbfmt::kAlbum);
  // Registering needs a current record that is not a folder and not the one now playing; without a
  // tree the record is -1, which greys it as well.
  grey(kCmdRegisterFile, kind == dbfmt::kFolder || record < 0 || playingCurrent);
  // The choice is not returned: without TPM_RETURNCMD Windows sends it to the owner window as a
  // command message.
  menu.TrackPopupMenu(TPM_RIGHTBUTTON, x, y, GetOwner() != nullptr ? GetOwner()->GetSafeHwnd() : nullptr);
}

void CTrackArea::ShowHdMenu(int x, int y) {
  Menu menu = LoadMenu(kMenuHdView).GetSubMenu(0);
  if (menu.IsNull()) return;
  // The two items act as a pair with one check mark between them; without a tree the mark is on
  // the "all albums" item.
  const bool registered = m_pTree && (m_pTree->GetViewFlags() & CDeviceMedia::kRecordedAlbumsOnly) != 0;
  menu.CheckMenuItem(kCmdRegisteredAlbums, MF_BYCOMMAND | (registered ? MF_CHECKED : MF_UNCHECKED));
  menu.CheckMenuItem(kCmdAllAlbums, MF_BYCOMMAND | (registered ? MF_UNCHECKED : MF_CHECKED));
  menu.TrackPopupMenu(TPM_RIGHTBUTTON, x, y, GetOwner() != nullptr ? GetOwner()->GetSafeHwnd() : nullptr);
}

// Hit testing uses client coordinates, while the menus are opened at the screen position. The
// jacket comes first and ends the search even in the info display, where it opens nothing.
void CTrackArea::OnContextMenu(UINT, int screenX, int screenY) {
  POINT p{screenX, screenY};
  if (GetOwner() != nullptr) ScreenToClient(GetOwner()->GetSafeHwnd(), &p);
  const bool infoPane = GetDisplayMode() == dispmode::kInfo;
  if (m_pJacket && PtInRect(m_pJacket->GetRect(), p)) {
    if (IsSourceSide() == 0) m_nContextFlag = 1;
    if (!infoPane) m_pJacket->ShowMenu(screenX, screenY);
    return;
  }
  const DisplayMode mode = GetDisplayMode();
  if (mode == dispmode::kFiles) ShowFileMenu(screenX, screenY);
  else if (mode == dispmode::kDevice && m_nSourceType == slot::kHd && IsSourceSide() != 0) ShowHdMenu(screenX, screenY);
}

// ------------------------------------------------------------------- hints

namespace {

// What the track area does for a hint, step by step in the order given.
enum class AreaStep : std::uint8_t {
  // Must stay at value zero: a route has room for five steps, and the places a shorter one leaves
  // out are zero-filled.
  kNone,
  kTree,         // hand the hint to the tree
  kModeButtons,  // redraw the mode buttons
  kNewButtons,   // create the mode buttons again
  kJacket,       // redraw the jacket
  kJacketHint,   // hand the hint to the jacket
  kRedrawTree,   // redraw the tree
  kRedraw,       // redraw the whole area
  kButtonFocus,  // repaint the focus highlight when it stands on a mode button
};

using AreaRoute = hintroute::Route<AreaStep, 5>;
using A = AreaStep;
// The order inside a route matters. The tree takes the hint before it is redrawn, new buttons are
// made before the area is painted, and the focus mark comes last because the painting before it
// would cover it.
constexpr AreaRoute kAreaRoutes[] = {
    {HintCode::kPlayMode2, 0, {A::kModeButtons, A::kTree, A::kButtonFocus}},
    {HintCode::kRepeatMode, 0, {A::kModeButtons, A::kTree, A::kButtonFocus}},
    {HintCode::kPlayMode, 0, {A::kModeButtons, A::kTree, A::kButtonFocus}},
    {HintCode::kRecordingMode, 0, {A::kModeButtons, A::kTree, A::kButtonFocus}},
    {HintCode::kGroupMode, 0, {A::kModeButtons}},
    {HintCode::kCurrentDisc, 0, {A::kTree, A::kJacket, A::kRedrawTree}},
    {HintCode::kItemSelected, 0, {A::kTree, A::kJacket, A::kRedrawTree}},
    {HintCode::kTextsChanged, 0, {A::kTree, A::kJacket, A::kRedrawTree}},
    {HintCode::kAlbumLoaded, 0, {A::kTree, A::kJacket, A::kRedrawTree}},
    {HintCode::kRowDoubleClick, 0, {A::kTree, A::kJacket, A::kRedrawTree}},
    {HintCode::kDiscGone, 0, {A::kJacket, A::kTree, A::kRedraw, A::kButtonFocus}},
    {HintCode::kFunctionChanged, 0, {A::kNewButtons, A::kJacket, A::kTree, A::kRedraw, A::kButtonFocus}},
    {HintCode::kDiscKind, 0, {A::kNewButtons, A::kJacket, A::kTree, A::kRedraw}},
    {HintCode::kTunerStation, 0, {A::kTree, A::kJacket}},
    {HintCode::kListMode, 0, {A::kJacketHint}},
    {HintCode::kInitialiseImage, 0, {A::kJacketHint}},
    {HintCode::kRegisterImage, 0, {A::kJacketHint}},
};
static_assert(hint::OneRouteEach(kAreaRoutes), "a hint has one route");

}  // namespace

// Acts on hint number 1 only. A hint found in the table is done after its steps; the others go
// through the switch, where those without a case go to the tree alone.
void CTrackArea::OnUpdate(void* sender, std::intptr_t lHint, const CUpdateHint& hint) {
  if (lHint != 1) return;
  auto tree = [&] {
    if (m_pTree) m_pTree->OnListEvent(sender, hint.m_nCode, hint);
  };
  auto redrawJacket = [&] {
    if (m_pJacket) m_pJacket->Redraw();
  };
  if (hintroute::Dispatch(kAreaRoutes, hint, 0, [&](AreaStep step) {
        switch (step) {
          case A::kNone: break;
          case A::kTree: tree(); break;
          case A::kModeButtons: RedrawModeButtons(); break;
          case A::kNewButtons: CreateModeButtons(); break;
          case A::kJacket: redrawJacket(); break;
          case A::kJacketHint:
            if (m_pJacket) m_pJacket->OnUpdate(hint);
            break;
          case A::kRedrawTree: RedrawTree(); break;
          case A::kRedraw: Redraw(); break;
          case A::kButtonFocus:
            if (CSkinContext::GetFocusHighlight().GetId() == kFocusIdModeButtons && GetOwner() != nullptr &&
                GetOwner()->GetSafeHwnd() != nullptr)
              CSkinContext::GetFocusHighlight().Repaint(GetOwner()->GetSafeHwnd());
            break;
        }
      }))
    return;

  // The hints whose handling depends on their values or the display mode.
  switch (hint.m_nCode) {
    case HintCode::kUnitState:
      // Only an opening tray concerns the tree; any other state change just refreshes the buttons.
      // The payload is read by the type that belongs to the code, so a sender must pair the two
      // correctly.
      if (hint.As<hintdata::UnitState>()->state == PlayState::kTrayOpen) tree();
      else RedrawModeButtons();
      break;
    case HintCode::kActivate:
      // Key 91 opens the repeat button's menu, and the tree still gets the hint afterwards.
      if (hint.As<hintdata::Activate>()->key == 91 && m_pRepeat) m_pRepeat->PopupMenu();
      tree();
      break;
    case HintCode::kPressEnded:
      // A disc without tracks shows its jacket again.
      if (CDiscDeck* deck = GetDevice(); IsDiscSource(m_nSourceType) && deck != nullptr &&
                                         deck->GetTrackCount(m_nCurrentItem) <= 0)
        redrawJacket();
      break;
    case HintCode::kRecordDoubleClick:
    case HintCode::kInfoRecordChosen:
      // The tree moves to the chosen record first, so that PassTreeState hands the jacket the new
      // one before any redraw.
      tree();
      PassTreeState();
      if (GetDisplayMode() == dispmode::kInfo) redrawJacket();
      break;
    default: tree(); break;
  }
}
