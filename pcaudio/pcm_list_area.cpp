/*
 * Runs one list area of a source window: it lays out, builds, paints and feeds events to a column
 * of album rows, a track pane, a transport panel, an edit panel and, for the library, a mode
 * button. Create builds these children from the rectangles Layout computes, and the handlers test
 * the child pointers because the area can exist before that. Mouse input is sorted by HitTest,
 * while update hints run through a route table first and a switch second. SetCurrentItem passes
 * the current album on to the children. What differs between the library and the play lists comes
 * from a ListAreaTable row.
 */
#include "pcaudio/pcm_list_area.h"

#include <array>
#include <cstdint>

#include "app/api/app_host.h"
#include "app/api/hd_unit.h"
#include "app/api/pc_sources.h"
#include "app/quenday_doc.h"
#include "panes/source_list.h"
#include "panes/track_list.h"
#include "pcaudio/file_media_deck.h"
#include "pcaudio/pcm_album_selector.h"
#include "pcaudio/pcm_track_pane.h"
#include "skin/mode_button.h"
#include "skin/skin_button.h"
#include "skin/skin_list.h"
#include "skin/skin_context.h"
#include "sourcewin/list_edit_panel.h"
#include "sourcewin/sub_window_view.h"
#include "sourcewin/transport_panel.h"
#include "units/disc_deck.h"
#include "units/hint_routes.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

using P = CSkinPartPainter;

// Parts are drawn by their index in this array, so the order is fixed: 0 and 1 are picked by
// m_bHeader, 2 is kPartCaption and 3 is kPartModeLabel. An entry put in the middle would shift the
// ones after it.
constexpr SkinPart kLibraryParts[] = {
    {1145, 0, 0, P::kCopy, 904, 1, 7, 15},      // header mark, active
    {1146, 0, 0, P::kCopy, 912, 1, 7, 15},      // inactive
    {1157, 0, 0, P::kCopy, 1439, 31, 175, 19},  // caption
    {485, 0, 0, P::kCopy, 1402, 31, 35, 11},    // the mode button's label
};
// Has the same first three positions as the library's array. Index 3 is missing, which holds
// because Draw asks for it only when a mode button exists, and this variant's table creates none.
constexpr SkinPart kPlayListParts[] = {
    {1145, 0, 0, P::kCopy, 904, 1, 7, 15},
    {1146, 0, 0, P::kCopy, 912, 1, 7, 15},
    {1147, 0, 0, P::kCopy, 920, 0, 113, 21},
};
constexpr int kPartCaption = 2;
constexpr int kPartModeLabel = 3;
constexpr int kModeButtonType = 4 | CModeButton::kFixed;
constexpr COLORREF kModeAreaFill = 0xC9C9C9;

// The column-mode commands of the mode button's menu and their words.
struct ColumnCommand {
  TitleMode mode;
  UINT command;
};
// ShowColumnMode turns the current mode into a menu position through the command given here, so a
// mode missing from this list is shown at the fallback position.
constexpr ColumnCommand kColumnCommands[] = {
    {listmode::kTitle, 32774}, {listmode::kFileName, 32778}, {listmode::kTitleOverFile, 32780}};

// PtInRect leaves out the right and bottom edges, so rectangles that share an edge do not overlap:
// a point at x = L + 80 belongs to the pane, not to the selector that ends there.
bool Inside(const RECT& r, int x, int y) { return PtInRect(r, POINT{x, y}) != 0; }

// Gives null both for no window object and for one without a handle, so callers need a single test
// before drawing.
HWND Hwnd(Window* w) { return w != nullptr ? w->GetSafeHwnd() : nullptr; }

}  // namespace

namespace listarea {
// The part counts, 4 here and 3 below, are written by hand and must agree with the lengths of the
// arrays they go with.
const ListAreaTable kLibrary{false, kLibraryParts, 4, true, true, true};
const ListAreaTable kPlayLists{true, kPlayListParts, 3, false, false, false};
}  // namespace listarea

CPcmListArea::CPcmListArea(CAppHost* host, FunctionSlot sourceType, Window* view, std::uint32_t flags)
    : CPcmListArea(host, listarea::kLibrary, sourceType, view, flags) {}

// The host is handed to the base twice, as its objects and as its frames. No child is built here;
// that waits for Create.
CPcmListArea::CPcmListArea(CAppHost* host, const ListAreaTable& table, FunctionSlot sourceType, Window* view, std::uint32_t flags)
    : CSourcePart(host, host, sourceType, view, flags), m_table(table), m_pHost(host) {}

// Releases the children in a set order, selector first and mode button last, instead of the
// reverse order of their declaration. The base part is still whole while they go.
CPcmListArea::~CPcmListArea() {
  m_pSelector.reset();
  m_pPane.reset();
  m_pTransport.reset();
  m_pEditPanel.reset();
  m_pModeButton.reset();
}

// Computes every rectangle from the pane frame that CListLayout returns, but moves no child.
// Create and Move call it first and then hand the results on.
void CPcmListArea::Layout(int left, int top, int right, int bottom) {
  CListLayout layout(m_pView);
  layout.ComputeTall(left, top, right, bottom, m_layout.data(), 0, 0, false);
  m_rcFrame = m_layout[CListLayout::kPane];
  // All offsets count from the frame's edges. For a frame of 0, 0, 400, 300 the pane is 80, 65,
  // 391, 266 and the play-list selector 7, 71, 80, 241, which is 170 pixels or ten rows high.
  const auto [L, T, R, B] = m_rcFrame;
  m_rcPane = RECT{L + 80, T + 65, R - 9, B - 34};
  m_rcSelector = RECT{L + 7, T + 71, L + 80, T + 241};
  if (!m_table.playLists) {
    // The library's selector is just as tall as its disc slots: three slots end it at T + 71 + 51.
    // Without a deck the rectangle is empty and no point hits it.
    CDiscDeck* deck = GetDevice();
    m_rcSelector.bottom = T + 71 + selector::kRowHeight * (deck != nullptr ? deck->GetDiscSlotCount() : 0);
  }
  m_rcTransport = RECT{L + 76, T + 40, R - 15, T + 61};
  m_rcEditPanel = RECT{R - 93, B - 34, R - 27, B - 7};
  m_rcModeArrow = RECT{R - 20, T + 25, R - 9, T + 35};
  m_rcModeButton = RECT{R - 97, T + 25, R - 22, T + 35};
  // Changes m_layout only after m_rcFrame has been copied from it. The two panels are laid out
  // from the narrowed values, while drawing and hit tests keep the full frame.
  m_layout[CListLayout::kPane].top = m_rcTransport.top;
  m_layout[CListLayout::kLeftPart].left = m_rcTransport.left - 24;
}

void CPcmListArea::LayoutPanels(bool redraw) {
  if (m_pTransport) m_pTransport->Layout(m_layout, redraw);
  if (m_pEditPanel) m_pEditPanel->Layout(m_layout, redraw);
}

// Layout has to run before any child is built, since the children take their places from it. The
// mode and the item are set last, when there are children to receive them.
void CPcmListArea::Create(std::optional<TitleMode> columnMode, int left, int top, int right, int bottom) {
  Layout(left, top, right, bottom);
  m_nCategory = CSubWindowView::SourceWindowCategory(m_nSourceType, m_dwFlags);
  m_columnMode = columnMode;
  m_painter.Init(m_pView, m_table.parts, m_table.partCount,
                 &CSkinContext::GetSkinSheet(CSkinContext::kSheetFrames), nullptr);
  if (!m_pPane) {
    if (m_table.playLists) m_pPane = std::make_unique<CPlayTrackPane>(Objects(), Frames(), m_nSourceType, m_pView, m_dwFlags);
    else m_pPane = std::make_unique<CPcmTrackPane>(Objects(), Frames(), m_nSourceType, m_pView, m_dwFlags);
    // Without a column mode the pane starts with file names, but m_columnMode stays empty, so
    // ShowColumnMode finds no match and uses its fallback position.
    m_pPane->CreateParts(columnMode.value_or(listmode::kFileName));
    m_pPane->SetRect(m_rcPane.left, m_rcPane.top, m_rcPane.right, m_rcPane.bottom);
    m_pPane->UpdateTimeDisplay();
  }
  if (!m_pSelector) {
    if (m_table.playLists) m_pSelector = std::make_unique<CPlayAlbumSelector>(Objects(), Frames(), m_nSourceType, m_pView, m_dwFlags);
    else m_pSelector = std::make_unique<CPcmAlbumSelector>(Objects(), Frames(), m_nSourceType, m_pView, m_dwFlags);
    m_pSelector->Attach();
    m_pSelector->SetBounds(m_rcSelector.left, m_rcSelector.top, m_rcSelector.right, m_rcSelector.bottom);
  }
  if (!m_pTransport) {
    m_pTransport = std::make_unique<CPlayTransportPanel>(Host(), m_nSourceType, m_pView, m_dwFlags, nullptr);
    m_pTransport->Create();
    m_pTransport->SetSelection(1, 1, 1);
    m_pTransport->Layout(m_layout, false);
    m_pTransport->UpdateButtons();
  }
  if (!m_pEditPanel) {
    m_pEditPanel = std::make_unique<CListEditPanel>(Host(), m_nSourceType, m_pView, m_dwFlags, nullptr);
    m_pEditPanel->Create();
    m_pEditPanel->Layout(m_layout, false);
    m_pEditPanel->UpdateButtons();
  }
  if (m_table.modeButton && m_pView != nullptr) {
    m_pModeButton = NewModeButton(Objects(), m_pView, kModeButtonType, m_nSourceType);
    m_pModeButton->Place(m_rcModeButton, m_rcModeArrow);
    ShowColumnMode();
  }
  // Play lists start at the hard-disk unit's second range, or at 0 when the device is no such
  // unit. For a file deck, SelectAlbum comes before GetCurrentDisc, so the item is the disc the
  // deck reports after that selection.
  int item = 0;
  if (m_table.playLists) {
    auto* hd = dynamic_cast<CHdUnitApi*>(GetDevice());
    item = hd != nullptr ? hd->GetSecondRangeStart() : 0;
  } else if (CDiscDeck* library = GetDevice()) {
    if (auto* files = dynamic_cast<CFileMediaApi*>(library)) files->SelectAlbum(0, 0);
    item = library->GetCurrentDisc();
  }
  SetCurrentItem(item, 0);
}

// Takes a size and then a position, and turns them into edges for Layout. The panels are asked to
// redraw here, unlike in Create.
void CPcmListArea::Move(int width, int height, int x, int y) {
  Layout(x, y, x + width, y + height);
  if (m_pPane) m_pPane->SetRect(m_rcPane.left, m_rcPane.top, m_rcPane.right, m_rcPane.bottom);
  if (m_pSelector) m_pSelector->SetBounds(m_rcSelector.left, m_rcSelector.top, m_rcSelector.right, m_rcSelector.bottom);
  LayoutPanels(true);
  if (m_pModeButton) m_pModeButton->Move(m_rcModeButton);
}

void CPcmListArea::DrawModeButton(Dc& dc) {
  if (!m_pModeButton) return;
  // Reaches 16 pixels past the button so that the fill also covers the arrow: that begins 2 pixels
  // right of the button and is 11 wide, so it ends at 13.
  const RECT area{m_rcModeButton.left - 3, m_rcModeButton.top - 1, m_rcModeButton.right + 16, m_rcModeButton.bottom + 1};
  dc.FillSolidRect(area, kModeAreaFill);
  m_pModeButton->Draw(dc, -1);
}

void CPcmListArea::Draw(Dc& dc) {
  const RECT f = m_rcFrame;
  Region back = Region::RoundRect(f.left + 5, f.top + 5, f.right - 5, f.bottom - 5, 15, 15);
  // XOR with a rectangle inside the frame cuts it out of the region, so the fill below leaves the
  // selector and the pane to paint themselves. Any piece lying outside the rounded frame would be
  // added to the fill instead.
  back.Combine(back, Region::Rect(m_rcSelector), RGN_XOR);
  back.Combine(back, Region::Rect(m_rcPane), RGN_XOR);
  dc.FillRgn(back, Brush::Solid(listarea::kFill));
  m_painter.Draw(dc, RECT{f.left + 13, f.top + 19, f.left + 126, f.top + 40}, kPartCaption, false);
  if (m_pModeButton) {
    const RECT label{m_rcModeButton.left - 39, m_rcModeButton.top, m_rcModeButton.left - 4, m_rcModeButton.top + 11};
    m_painter.Draw(dc, label, kPartModeLabel, false);
  }
  // Only the value 1 shows the active mark; any other value shows the inactive one.
  // RedrawHeaderMark draws the same rectangle on its own, so the two must change together.
  m_painter.Draw(dc, RECT{f.left + 15, 0, f.left + 22, f.top + 15}, m_bHeader == 1 ? 0 : 1, false);
  if (m_pPane) m_pPane->Draw(dc);
  if (m_pSelector) {
    // The selector's place below its rows takes the area's colour.
    const int rowsBottom = m_rcSelector.top + selector::kRowHeight * m_pSelector->GetRowCount();
    // The background region left out the whole selector, so nothing else fills this strip. Four
    // play lists use 68 of the 170 pixels, and the remaining 102 are filled here.
    if (rowsBottom < m_rcSelector.bottom)
      dc.FillSolidRect(RECT{m_rcSelector.left, rowsBottom, m_rcSelector.right, m_rcSelector.bottom}, listarea::kFill);
    m_pSelector->DrawRows(dc);
  }
  if (m_pTransport) m_pTransport->Paint(dc);
  if (m_pEditPanel) m_pEditPanel->Paint(dc);
  // Comes last because it fills its own area first and would be covered by anything of the
  // background drawn later.
  DrawModeButton(dc);
}

// Paints at once through a client DC, without waiting for a paint message; with no window handle
// it does nothing.
void CPcmListArea::RedrawAll() {
  if (!Hwnd(m_pView)) return;
  ClientDc dc(Hwnd(m_pView));
  Draw(dc);
}

void CPcmListArea::RedrawHeaderMark() {
  if (!Hwnd(m_pView)) return;
  ClientDc dc(Hwnd(m_pView));
  m_painter.Draw(dc, RECT{m_rcFrame.left + 15, 0, m_rcFrame.left + 22, m_rcFrame.top + 15}, m_bHeader == 1 ? 0 : 1,
                 false);
}

void CPcmListArea::RedrawModeButton() {
  if (!m_pModeButton || !Hwnd(m_pView)) return;
  ClientDc dc(Hwnd(m_pView));
  DrawModeButton(dc);
}

void CPcmListArea::SetHeaderFlag(int value) {
  m_bHeader = value;
  RedrawHeaderMark();
}

// Passes the item to the base, then to the pane, the selector and the panels, without asking for a
// repaint of the area. The edit panel gets it only for play lists; the library resets the
// transport panel's selection instead.
int CPcmListArea::SetCurrentItem(int item) {
  CSourcePart::SetCurrentItem(item);
  if (m_pPane) m_pPane->SetCurrentItem(item);
  if (m_pSelector) m_pSelector->SetCurrentItem(item);
  // The qualified call runs the base's version even if the panel overrides SetCurrentItem; the
  // same goes for the edit panel below.
  if (m_pTransport) m_pTransport->CSourcePart::SetCurrentItem(item);
  if (m_table.playLists) {
    if (m_pEditPanel) m_pEditPanel->CSourcePart::SetCurrentItem(item);
  } else if (m_pTransport) {
    m_pTransport->SetSelection(1, 1, 1);
  }
  return item;
}

// Repaints the whole area only for a redraw value of exactly 1, and after the children have the
// new item.
void CPcmListArea::SetCurrentItem(int item, int redraw) {
  SetCurrentItem(item);
  if (redraw == 1) RedrawAll();
}

// Before the transport panel exists, every button number is reported as hidden.
std::uint32_t CPcmListArea::GetFuncButtonState(int number) const {
  return m_pTransport ? m_pTransport->GetButtonStateByIndex(number) : CSkinButton::kHidden;
}

// Returns -1 until both selector and pane exist. Within the pane the part hit is or-ed into the
// zone, so callers should test with listarea::InPane; comparing with kZonePane matches only a
// point on no particular part. The pane and the selector are tried before the panels.
int CPcmListArea::HitTest(int x, int y) const {
  if (!m_pSelector || !m_pPane) return -1;
  if (Inside(m_rcPane, x, y)) {
    const int part = m_pPane->HitTest(x, y);
    return part == -1 || part == trackpane::kHitElsewhere ? listarea::kZonePane : listarea::kZonePane | part;
  }
  if (Inside(m_rcSelector, x, y)) return listarea::kZoneSelector;
  if (m_pEditPanel && m_pEditPanel->HitTest(POINT{x, y}) != 0) return listarea::kZoneEditPanel;
  if (m_pTransport && m_pTransport->HitTest(POINT{x, y}) != 0) return listarea::kZoneTransport;
  return listarea::kZoneElsewhere;
}

// Uses both pointers untested, relying on the check at the top of OnUpdateHint.
void CPcmListArea::Both(void* sender, const CUpdateHint& h) {
  m_pSelector->OnUpdateHint(sender, 1, h);
  m_pPane->OnUpdateHint(sender, 1, h);
}

// The sender is dropped: the panel gets a null one, with the hint passed by address under
// hint::kHintNumber.
void CPcmListArea::PanelUpdate(void*, const CUpdateHint& h) {
  if (m_pTransport) m_pTransport->OnUpdate(nullptr, hint::kHintNumber, &h);
}

namespace {

// What the list area does for a hint of its category or of category 20,
// step by step in the order given. A route with a target acts only when
// that value of the hint names the area's display flags; a route with no
// steps ignores the hint.
enum class AreaStep : std::uint8_t {
  kNone,
  kSelector,           // hand the hint to the album selector
  kPane,               // hand it to the track pane
  kModeButton,         // redraw the mode button
  kTransport,          // hand it to the transport panel
  kSelectValue1,       // make the item of value 1 current, without a redraw
  kPaneSkin,           // redraw the pane's skin part 1
  kTransportButtons,   // update the transport panel's buttons
  kEditButtons,        // update the edit panel's buttons
};

using AreaRoute = hintroute::Route<AreaStep, 6>;

using A = AreaStep;
// The number after the code says which value of the hint is the target, 0 meaning none. Order
// matters: for kItemSelected the new item becomes current before the selector and the pane see the
// hint. That route has six steps, the number given to AreaRoute. An empty route is not the same as
// a missing one, since an unlisted code goes on to the switch in OnUpdateHint.
constexpr AreaRoute kAreaRoutes[] = {
    {HintCode::kUnitState, 0, {A::kSelector, A::kPane, A::kModeButton, A::kTransport}},
    {HintCode::kCurrentDisc, 0, {A::kSelector, A::kPane, A::kModeButton, A::kTransport}},
    {HintCode::kDiscGone, 0, {A::kSelector, A::kPane, A::kModeButton, A::kTransport}},
    {HintCode::kTextsChanged, 0, {A::kSelector, A::kPane, A::kModeButton, A::kTransport}},
    {HintCode::kTracksRebuilt, 0, {A::kSelector, A::kPane, A::kModeButton, A::kTransport}},
    {HintCode::kItemSelected, 0,
     {A::kSelectValue1, A::kPaneSkin, A::kSelector, A::kPane, A::kModeButton, A::kTransport}},
    {HintCode::kRowDoubleClick, 2, {A::kSelectValue1, A::kPaneSkin, A::kSelector, A::kPane, A::kTransport}},
    {HintCode::kCurrentTrack, 0, {A::kPane, A::kModeButton, A::kTransport}},
    {HintCode::kDiscContents, 0, {A::kPane, A::kModeButton, A::kTransport}},
    {HintCode::kTracksReloaded, 0, {A::kPane, A::kModeButton, A::kTransport}},
    {HintCode::kTracksRefreshed, 0, {A::kPane, A::kModeButton, A::kTransport}},
    {HintCode::kTime, 0, {A::kPane}},
    {HintCode::kTimeRefresh, 0, {A::kPane}},
    {HintCode::kPanelLists, 0, {A::kPane}},
    {HintCode::kPanelListsAgain, 0, {A::kPane}},
    {HintCode::kDiscInfo, 0, {A::kPane}},
    {HintCode::kTitleWrites, 0, {A::kPane}},
    {HintCode::kTitleChanged, 0, {A::kPane}},
    {HintCode::kFunctionChanged, 0, {A::kTransportButtons, A::kEditButtons}},
    {HintCode::kSelectionCleared, 1, {A::kTransport}},
    {HintCode::kSelectionChanged, 1, {A::kEditButtons}},
    {HintCode::kReload, 1, {A::kSelector}},
    {HintCode::kListMode, 2, {A::kSelector}},
    {HintCode::kFocusLeavesBack, 2, {A::kSelector, A::kPane}},
    {HintCode::kFocusLeavesForward, 2, {A::kSelector, A::kPane}},
    {HintCode::kFocusRedraw, 3, {A::kSelector, A::kPane}},
    {HintCode::kHoldBegins, 0, {A::kTransport}},
    {HintCode::kHoldEnds, 0, {A::kTransport}},
    {HintCode::kReady, 0, {}},
    {HintCode::kTargetEraseDone, 0, {}},
    {HintCode::kTitleWriting, 0, {}},
    {HintCode::kPressEnded, 0, {A::kSelector, A::kPane}},
    {HintCode::kFocusEnters, 0, {A::kSelector, A::kPane}},
    {HintCode::kKeyNext, 0, {A::kSelector, A::kPane}},
    {HintCode::kKeyPrevious, 0, {A::kSelector, A::kPane}},
    {HintCode::kActivate, 0, {A::kSelector, A::kPane}},
    {HintCode::kSpaceOnRow, 0, {A::kSelector, A::kPane}},
    {HintCode::kPagePressed, 0, {A::kSelector, A::kPane}},
    {HintCode::kPageReleased, 0, {A::kSelector, A::kPane}},
};

static_assert(hint::OneRouteEach(kAreaRoutes), "a hint has one route");

}  // namespace

// Drops hints with a status other than 1, hints that come before the selector and pane exist, and
// those of a foreign category. The steps below rely on this and use the two pointers unchecked. A
// true result from Dispatch ends the work; otherwise the switch decides.
void CPcmListArea::OnUpdateHint(void* sender, int status, const CUpdateHint& h) {
  if (status != 1 || !m_pSelector || !m_pPane) return;
  if (h.m_nCategory != m_nCategory && h.m_nCategory != hint::kCategoryAll) return;
  const int flags = static_cast<int>(m_dwFlags);
  if (hintroute::Dispatch(kAreaRoutes, h, flags, [&](AreaStep step) {
        switch (step) {
          case A::kNone: break;
          case A::kSelector: m_pSelector->OnUpdateHint(sender, 1, h); break;
          case A::kPane: m_pPane->OnUpdateHint(sender, 1, h); break;
          case A::kModeButton: RedrawModeButton(); break;
          case A::kTransport: PanelUpdate(sender, h); break;
          // A hint that names no item selects item 0. The whole area is not painted here; the
          // later steps of the route deal with the children one by one.
          case A::kSelectValue1: SetCurrentItem(hintdata::ChosenItem(h).value_or(0), 0); break;
          case A::kPaneSkin: m_pPane->DrawSkinPart(1, nullptr); break;
          case A::kTransportButtons:
            if (m_pTransport) m_pTransport->UpdateButtons();
            break;
          case A::kEditButtons:
            if (m_pEditPanel) m_pEditPanel->UpdateButtons();
            break;
        }
      }))
    return;

  // The hints whose handling depends on more than the area's flags.
  switch (h.m_nCode) {
    case HintCode::kBusy:
      // Posted rather than sent, so the view handles the command after this hint has returned. A
      // phase other than 0 gives command 34, phase 0 gives 35.
      if (Hwnd(m_pView)) PostMessage(Hwnd(m_pView), WM_COMMAND, h.As<hintdata::LongOperation>()->phase != 0 ? 34 : 35, 0);
      Both(sender, h);
      return;
    case HintCode::kPlayingAnimation: {
      const auto anim = h.As<hintdata::PlayingAnimation>();
      // The source must match in either variant, but the display flags are compared only where the
      // table asks for it. Only the frame count is kept; nothing is drawn.
      if (anim->source != m_nSourceType || (m_table.animationNeedsFlags && anim->flags != flags)) return;
      m_nAnimTimer = static_cast<std::uint32_t>(anim->frames);
      return;
    }
    default:
      // Hints without a route go to the selector and the pane for the library, but to the selector
      // alone for play lists.
      if (m_table.hintsToBoth) Both(sender, h);
      else m_pSelector->OnUpdateHint(sender, 1, h);
      return;
  }
}

// Returns the next free index of the table. A kind whose child is absent, or an unknown kind,
// returns the index unchanged, so calls can be chained without leaving gaps.
int CPcmListArea::AddFocusStops(KeyHotSpot* table, int index, int kind, int reset) {
  switch (kind) {
    case 1: return m_pSelector ? m_pSelector->AddFocusStop(table, index, reset) : index;
    case 3: return m_pTransport ? m_pTransport->AddNavigatorItems(table, index, -5) : index;
    case 7: {
      if (!m_pModeButton) return index;
      const RECT rc = m_pModeButton->GetRect();
      // The stop is one pixel larger than the button on each side.
      SetKeyHotSpot(table, index, -16, rc.left - 1, rc.top - 1, rc.right + 1, rc.bottom + 1, 2, listarea::kFill, 0, 76);
      return index + 1;
    }
    case 9: case 11: return m_pPane ? m_pPane->AddFocusStop(table, index, kind, reset) : index;
    case 12: return m_pEditPanel ? m_pEditPanel->AddNavigatorItems(table, index, -2) : index;
    default: return index;
  }
}

// Only the ids -3 and selector::kFocusId act here; others, such as the mode button's -16, are
// passed over.
void CPcmListArea::ActivateFocusItem(const KeyHotSpot* items, int index) {
  const int id = items[index].id;
  if (id == -3 && m_pPane) m_pPane->ShowFocusRow();
  else if (id == selector::kFocusId && m_pSelector) m_pSelector->ShowFocus();
}

void CPcmListArea::SetTimeDisplayMode(int choice) {
  if (m_pPane) m_pPane->SetTimeDisplayMode(choice);
}

void CPcmListArea::SetTimeMode(int mode) {
  if (m_pPane) m_pPane->SetTimeMode(mode);
}

void CPcmListArea::OnTimer(UINT_PTR id, int zone) {
  // Timers 5000 to 5002 reach the pane whatever the zone. Any other id, say 7, reaches it only
  // when the zone is the edit panel.
  if ((id >= 5000 && id <= 5002) || zone == listarea::kZoneEditPanel) {
    if (m_pPane) m_pPane->OnTimer(id);
  }
}

void CPcmListArea::OnLButtonDblClk(UINT flags, int x, int y) {
  if (m_pPane) m_pPane->OnLButtonDblClk(flags, x, y);
}

void CPcmListArea::OnLButtonUp(UINT flags, int x, int y) {
  if (m_pPane) m_pPane->OnButtonUp(flags, x, y);
}

// The point (-1, -1) stands for no position and takes a mark away. For the edit panel's zone only
// that panel is told; for other zones the pane's marker goes, and for play lists outside the pane
// the panel's mark as well.
void CPcmListArea::ClearDropMarks(int zone) {
  if (!m_pPane) return;
  if (zone == listarea::kZoneEditPanel) {
    if (m_pEditPanel) m_pEditPanel->TrackDragOver(-1, -1);
    return;
  }
  m_pPane->ShowDropMarker(-1, -1);
  if (m_table.playLists && zone != listarea::kZonePane && m_pEditPanel) m_pEditPanel->TrackDragOver(-1, -1);
}

void CPcmListArea::ShowColumnMode() {
  if (!m_pModeButton) return;
  // Position 3 stands when no command matches m_columnMode, which includes an empty one. A command
  // the menu does not know gives a negative position, raised to 0, and the mask keeps the low
  // three bits.
  int position = 3;
  for (const ColumnCommand& c : kColumnCommands)
    if (c.mode == m_columnMode) position = std::max(0, m_pModeButton->CommandToPosition(c.command));
  m_pModeButton->SetMode(position & 7);
}

void CPcmListArea::ApplyColumnMode(int a, int b, int c, int twoLine, int notify) {
  // Columns that name no known mode leave m_columnMode as it was, although the pane still receives
  // them. Play lists never change it here.
  if (m_table.modeButton)
    if (const std::optional<TitleMode> mode = TitleModeOfColumns(a, b, c, twoLine == 1)) m_columnMode = mode;
  if (m_pPane) m_pPane->SetTitleColumnMode(a, b, c, twoLine, notify);
  // The selector names the mode the list now shows.
  ShowColumnMode();
  if (notify == 1 && m_pModeButton && Hwnd(m_pView)) {
    ClientDc dc(Hwnd(m_pView));
    DrawModeButton(dc);
  }
}

void CPcmListArea::SetTitleColumnMode(int a, int b, int c, int notify) { ApplyColumnMode(a, b, c, 0, notify); }

void CPcmListArea::SetTitleColumnModeTwoLine(int a, int b, int c, int notify) { ApplyColumnMode(a, b, c, 1, notify); }

// The message is offered to each child that exists, with no test of whose area it falls in, and
// the result is 1 regardless.
int CPcmListArea::RelayToolTipEvent(const MSG& msg) {
  if (m_pPane) m_pPane->SendTimePartValue(msg);
  if (m_pEditPanel) m_pEditPanel->RelayEvent(msg);
  if (m_pTransport) m_pTransport->RelayEvent(msg);
  if (m_pModeButton) m_pModeButton->RelayEvent(msg);
  return 1;
}

bool CPcmListArea::ForwardToolTipText(ToolTipText* request) {
  bool took = false;
  // The call stands before "|| took" so that both panels are asked even when the first has
  // answered; the other way round, the second call would be skipped.
  if (m_pTransport) took = m_pTransport->GetToolTipText(request) || took;
  if (m_pEditPanel) took = m_pEditPanel->GetToolTipText(request) || took;
  return took;
}

// Gives the press to at most one of pane, selector, transport panel and edit panel, and returns 1
// if one took it. A panel press needs both the panel's own hit test and its rectangle. The mode
// button sees every press, without affecting the result.
int CPcmListArea::OnLButtonDown(UINT flags, int x, int y) {
  const int zone = HitTest(x, y);
  bool took = false;
  if (m_pPane && Inside(m_rcPane, x, y)) {
    m_pPane->OnButtonDown(flags, x, y);
    took = true;
  } else if (m_pSelector && Inside(m_rcSelector, x, y)) {
    // In the library a press on an album row counts as taken but selects nothing.
    if (m_table.playLists) m_pSelector->OnClick(flags, x, y);
    took = true;
  } else if (zone == listarea::kZoneTransport && Inside(m_rcTransport, x, y)) {
    m_pTransport->OnLButtonDown(flags, POINT{x, y});
    took = true;
  } else if (zone == listarea::kZoneEditPanel && Inside(m_rcEditPanel, x, y)) {
    m_pEditPanel->OnLButtonDown(flags, POINT{x, y});
    took = true;
  }
  if (!took && Inside(m_rcFrame, x, y) && m_pPane) m_pPane->ClickOutside();
  // Done on every press, and after the edit panel has handled its own, so a button pressed there
  // still acts on the album selection as it was.
  if (m_pEditPanel) {
    m_pEditPanel->SetAlbumSelected(false);
    m_pEditPanel->UpdateButtons();
  }
  if (m_pModeButton) m_pModeButton->OnLButtonDown(POINT{x, y});
  return took ? 1 : 0;
}

void CPcmListArea::OnMouseMove(UINT flags, int x, int y) {
  if (m_pPane) m_pPane->OnMouseMove(flags, x, y);
  if (m_pModeButton) m_pModeButton->OnMouseMove(POINT{x, y});
}

int CPcmListArea::OnMouseWheel(UINT flags, int delta, int x, int y) {
  const int zone = HitTest(x, y);
  if (!m_table.playLists && zone == listarea::kZoneSelector && m_pSelector)
    return m_pSelector->OnMouseWheel(flags, delta, x, y);
  if (listarea::InPane(zone) && m_pPane) return m_pPane->OnMouseWheel(flags, delta, x, y);
  return 0;
}

// The pane's first visible row is noted even when no drag began. OnDrop uses it as the starting
// value for the source row.
int CPcmListArea::BeginDrag(UINT flags, int x, int y) {
  int result = 0;
  if (listarea::InPane(HitTest(x, y)) && m_pPane) result = m_pPane->StartListDrag(flags, x, y);
  if (m_pPane) m_nDragStartRow = m_pPane->GetFirstVisibleRow();
  return result;
}

void CPcmListArea::DragOver(int x, int y) {
  if (m_pPane) m_pPane->ShowDropMarker(x, y);
  if (m_pEditPanel) m_pEditPanel->TrackDragOver(x, y);
}

// Moves a track within the current album, so the album is given as both source and destination.
// Zero means no error, and it is also the answer when the device is not of the expected type, so
// OnDrop then shows no message.
int CPcmListArea::MoveTrack(int from, int to) {
  const int album = m_nCurrentItem;
  if (m_table.playLists) {
    auto* hd = dynamic_cast<CHdUnitApi*>(GetDevice());
    return hd != nullptr ? hd->MoveTrack(album, from, album, to) : 0;
  }
  auto* library = dynamic_cast<CFileMediaDeck*>(GetDevice());
  return library != nullptr ? library->MoveTrack(album, from, album, to) : 0;
}

// Acts only on drags that began in the pane. A drop in the pane moves a track, and a drop on the
// edit panel's delete button erases the selection.
void CPcmListArea::OnDrop(int x1, int y1, int x2, int y2) {
  if (!m_pPane || !listarea::InPane(HitTest(x1, y1))) return;
  const int end = HitTest(x2, y2);
  int from = m_nDragStartRow, to = -1;
  if (listarea::InPane(end)) {
    // The marker goes before the rows are checked, so it also disappears when the drop turns out
    // to do nothing.
    m_pPane->ShowDropMarker(-1, -1);
    m_pPane->HitTestRows(x1, y1, x2, y2, &from, &to);
    // Both rows must be above 0 and differ: 3 to 5 moves the track, while 3 to 3 or 0 to 4 is
    // ignored.
    if (from == to || from <= 0 || to <= 0) return;
    const int result = MoveTrack(from, to);
    if (result != 0) sourcelist::ShowDeckError(GetDevice(), result);
    return;
  }
  if (end != listarea::kZoneEditPanel || !m_pEditPanel) return;
  m_pPane->HitTestRows(x1, y1, x2, y2, &from, &to);
  // Here the end point must lie on no row, hence to below 0, and unlike in a move a source row of
  // 0 is accepted.
  if (m_pEditPanel->HitTestButton(POINT{x2, y2}, CListEditPanel::kDeleteRegistration) == 1 && from >= 0 && to < 0)
    m_pEditPanel->EraseSelection(0, m_pPane->GetTrackList());
  // The delete button, pressed by the last move over it, comes up also when
  // the drop falls on another of the panel's buttons.
  m_pEditPanel->TrackDragOver(-1, -1);
}

// The play-list behaviour follows from the table alone: it picks the pane and selector classes in
// Create, the starting album, and whether a press on an album row is passed on.
CPlayListArea::CPlayListArea(CAppHost* host, FunctionSlot sourceType, Window* view, std::uint32_t flags)
    : CPcmListArea(host, listarea::kPlayLists, sourceType, view, flags) {}
