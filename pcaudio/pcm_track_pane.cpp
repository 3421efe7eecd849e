/*
 * Combines a track list, a time display and a skinned frame into one pane, forwarding the owning
 * view's mouse, timer, hint and paint calls to the two parts. CreateParts has to run before
 * SetRect, because SetRect passes rectangles only to parts that exist and CreateParts does not
 * apply stored ones. Until then the forwarding methods do nothing or return a neutral value.
 * SetCurrentItem hands one item to both parts so that they show the same disc. A TrackPaneTable
 * row holds what differs between the library and play-list panes, and EditOff enforces one of
 * those differences after calls into the list.
 */
#include "pcaudio/pcm_track_pane.h"

#include <algorithm>

#include "app/quenday_doc.h"
#include "panes/source_draw_part.h"
#include "panes/track_list.h"
#include "pcaudio/pcm_pane_support.h"
#include "skin/skin_context.h"
#include "units/source_type.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

using namespace plat;

namespace trackpane {
// The library pane keeps editing in the list off, changes title columns only for sources with a
// file collection and tells all views about it. The play-list row has each of these flags
// reversed.
const TrackPaneTable kLibrary{true, false, true};
const TrackPaneTable kPlayList{false, true, false};
}  // namespace trackpane

namespace {

using P = CSkinPartPainter;

// Edges first, corners last; kind 0 to 3 of DrawSkinPart name an edge.
constexpr SkinPart kPaneFrame[] = {
    {1136, 0, 1, P::kTileDown, 956, 39, 6, 5},   {1135, 0, 0, P::kTileDown, 943, 39, 6, 5},
    {1133, 0, 0, P::kTileAcross, 950, 32, 5, 6}, {1134, 1, 0, P::kTileAcross, 950, 45, 5, 6},
    {1139, 0, 1, P::kCopy, 956, 32, 6, 6},       {1137, 0, 0, P::kCopy, 943, 32, 6, 6},
    {1140, 1, 1, P::kCopy, 956, 45, 6, 6},       {1138, 1, 0, P::kCopy, 943, 45, 6, 6},
};
// The tiled middle comes first so that the two end pieces are painted over its ends.
constexpr SkinPart kPaneStrip[] = {
    {1152, 0, 0, P::kTileAcross, 954, 64, 9, 10},
    {1151, 0, 0, P::kCopy, 943, 64, 10, 10},
    {1153, 0, 1, P::kCopy, 964, 64, 10, 10},
};
// The order must match m_rcLabel, since DrawBackground draws cell i into rectangle i.
constexpr SkinPart kLabels[] = {
    {1148, 0, 0, P::kCopy, 989, 32, 25, 9},
    {1149, 0, 0, P::kCopy, 989, 42, 50, 9},
    {1150, 0, 0, P::kCopy, 989, 52, 24, 9},
};
// The edge of each side and the corners drawn with it.
constexpr int kSideCells[4][3] = {{0, 4, 6}, {1, 5, 7}, {2, 4, 5}, {3, 6, 7}};


// The cast is needed because UpdateAllViews takes a non-const pointer. Callers pass temporaries,
// so the hint is gone once the call's statement ends and no receiver may keep its address. Without
// a document nothing is sent.
void SendToAllViews(const CAppObjects* host, const CUpdateHint& hint) {
  if (CQuendayDoc* doc = PaneDocument(host)) doc->UpdateAllViews(nullptr, 1, const_cast<CUpdateHint*>(&hint));
}

}  // namespace

CPcmTrackPane::CPcmTrackPane(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, Window* view, std::uint32_t flags)
    : CPcmTrackPane(objects, frames, trackpane::kLibrary, sourceType, view, flags) {}

CPcmTrackPane::CPcmTrackPane(CAppObjects* objects, CAppFrames* frames, const TrackPaneTable& table, FunctionSlot sourceType,
                             Window* view, std::uint32_t flags)
    : CSourcePart(objects, frames, sourceType, view, flags), m_table(table) {}

CPcmTrackPane::~CPcmTrackPane() {
  // The music-list pane gives up its list first, the play-list pane its
  // time display.
  if (m_table.noInPlaceEdit) m_pTrackList.reset();
  m_pTimePart.reset();
  // For the music-list pane the pointer is already empty here and this reset does nothing.
  m_pTrackList.reset();
}

// Methods that forward input to the list call this afterwards, so editing is off again whatever
// the list did with the event. It has no effect on the play-list pane.
void CPcmTrackPane::EditOff() {
  if (m_table.noInPlaceEdit && m_pTrackList) m_pTrackList->EnableEdit(false);
}

bool CPcmTrackPane::InList(int x, int y) const { return PtInRect(m_rcList, POINT{x, y}) != 0; }

// Existing parts are kept, so a second call leaves the list's column mode as it was and ignores
// columnMode. The skin painters are set up again and the list mode hint is sent on each call.
void CPcmTrackPane::CreateParts(TitleMode columnMode) {
  if (!m_pTrackList) {
    m_pTrackList = std::make_unique<CTrackList>(Objects(), Frames(), m_nSourceType, m_pView, m_dwFlags, trackpane::kColour, nullptr);
    m_pTrackList->SetModeWord(columnMode);
    m_pTrackList->Initialize();
    m_pTrackList->SetListKind(4);
    // Both kinds of pane start with editing off; only the library pane has it forced off again
    // later.
    m_pTrackList->EnableEdit(false);
  }
  if (!m_pTimePart) {
    m_pTimePart = std::make_unique<CTimeDisplayPart>(Objects(), Frames(), m_nSourceType, m_pView, m_dwFlags, nullptr);
    m_pTimePart->SetStyle(CTimeDisplayPart::kStylePcAudio);
  }
  m_frame.Init(m_pView, kPaneFrame, static_cast<int>(std::size(kPaneFrame)), pcmpane::FramesSheet(), nullptr);
  m_strip.Init(m_pView, kPaneStrip, static_cast<int>(std::size(kPaneStrip)), pcmpane::FramesSheet(), nullptr);
  m_labels.Init(m_pView, kLabels, static_cast<int>(std::size(kLabels)), pcmpane::FramesSheet(), nullptr);
  SendToAllViews(Objects(), CUpdateHint(GetSourceFunctionCode(m_nSourceType), hintdata::ListMode{.mode = 0, .flags = static_cast<int>(m_dwFlags)}));
}

// All places derive from the pane's edges. A pane of 0, 0, 300, 400 gives the list 6, 17, 294,
// 367, the strip 6, 371, 294, 380 and the time display 6, 380, 294, 398, so strip and time display
// touch at row 380.
void CPcmTrackPane::SetRect(int l, int t, int r, int b) {
  m_rcPane = RECT{l, t, r, b};
  m_rcList = RECT{l + 6, t + 17, r - 6, b - 33};
  m_rcTime = RECT{l + 6, b - 20, r - 6, b - 2};
  m_rcStrip = RECT{l + 6, b - 29, r - 6, b - 20};
  m_rcLabel[0] = RECT{l + 9, t + 4, l + 34, t + 13};
  // Centres the middle label in the gap between l + 41 and r - 58, 26 being about half its width
  // of 51. For l = 0 and r = 300 the gap runs from 41 to 242, so the label starts at 41 + 100 - 26
  // = 115.
  const int left = l + 41 + ((r - 58) - (l + 41)) / 2 - 26;
  m_rcLabel[1] = RECT{left, t + 4, left + 51, t + 13};
  m_rcLabel[2] = RECT{r - 58, t + 4, r - 34, t + 13};
  if (m_pTrackList) m_pTrackList->SetListRectEx(m_rcList.left, m_rcList.top, m_rcList.right, m_rcList.bottom);
  if (m_pTimePart) m_pTimePart->SetRect(m_rcTime.left, m_rcTime.top, m_rcTime.right, m_rcTime.bottom);
}

int CPcmTrackPane::SetCurrentItem(int item) {
  CSourcePart::SetCurrentItem(item);
  if (m_pTrackList) {
    m_pTrackList->SetDisc(item, false);
    EditOff();
  }
  if (m_pTimePart) m_pTimePart->SetCurrentItem(item);
  return item;
}

// The background fills the whole pane and would wipe out the list and the time display if it were
// drawn after them.
void CPcmTrackPane::Draw(Dc& dc) {
  DrawBackground(dc);
  if (m_pTrackList) {
    m_pTrackList->Paint(dc);
    EditOff();
  }
  if (m_pTimePart) m_pTimePart->PaintPart(dc);
}

void CPcmTrackPane::DrawBackground(Dc& dc) {
  dc.FillSolidRect(m_rcPane, trackpane::kColour);
  m_frame.Draw(dc, m_rcPane, -1, false);
  m_strip.Draw(dc, m_rcStrip, -1, false);
  for (int i = 0; i < 3; ++i) m_labels.Draw(dc, m_rcLabel[i], i, false);
}

// Kinds 0 to 3 draw one edge with its two corners, for example cells 0, 4 and 6 for kind 0; kind 4
// draws the whole frame and other values are ignored. Without a DC the method opens one on the
// view's window, which own holds until the return.
void CPcmTrackPane::DrawSkinPart(int kind, Dc* dc) {
  if (kind < 0 || kind > 4) return;
  std::unique_ptr<ClientDc> own;
  if (dc == nullptr) {
    if (m_pView == nullptr || !m_pView->GetSafeHwnd()) return;
    own = std::make_unique<ClientDc>(m_pView->GetSafeHwnd());
    dc = own.get();
  }
  if (kind == 4) {
    m_frame.Draw(*dc, m_rcPane, -1, false);
    return;
  }
  // Each cell at its own anchored place: a corner stretched to the pane
  // would paint over the list.
  for (const int cell : kSideCells[kind]) m_frame.Draw(*dc, m_rcPane, cell, false);
}

// Gives -1 until both parts exist. OnMouseWheel relies on this and uses the list without a null
// test of its own.
int CPcmTrackPane::HitTest(int x, int y) const {
  if (!m_pTrackList || !m_pTimePart) return -1;
  if (InList(x, y)) return trackpane::kHitList;
  if (PtInRect(m_rcTime, POINT{x, y})) return trackpane::kHitTime;
  return trackpane::kHitElsewhere;
}

// On entry *from carries the first visible row at the start of the drag; on return *from and *to
// hold the rows of the two points. Both are -1 if the start lies outside the list, and *to alone
// if only the end does.
void CPcmTrackPane::HitTestRows(int x1, int y1, int x2, int y2, int* from, int* to) {
  // Read before the next line overwrites it.
  const int firstAtStart = *from;
  *from = -1;
  *to = -1;
  if (!m_pTrackList || !InList(x1, y1)) return;
  // The list may have scrolled since the press, so the row found now is shifted back by that
  // amount. If the first visible row was 10 and is now 14, a hit on row 16 gives 16 + 10 - 14 =
  // 12. A negative start value counts as 0.
  const int row = m_pTrackList->GetDropRow(x1, y1, 0, -1);
  *from = row + std::max(firstAtStart, 0) - m_pTrackList->GetFirstVisibleRow();
  if (InList(x2, y2)) *to = m_pTrackList->GetDropRow(x2, y2, 1, *from);
}

void CPcmTrackPane::ShowDropMarker(int x, int y) {
  if (m_pTrackList) m_pTrackList->DrawDropLine(x, y);
}

// Kind 9 adds the list and kind 11 the time display's mode button. For another kind, or if the
// part is missing, the index comes back unchanged and the table is not touched.
int CPcmTrackPane::AddFocusStop(KeyHotSpot* table, int index, int kind, int) {
  if (kind == 9 && m_pTrackList) {
    const RECT rc = m_pTrackList->GetListRect();
    SetKeyHotSpot(table, index, -3, rc.left, rc.top, rc.right, rc.bottom, 1, 0x954332, 1, 0);
    return index + 1;
  }
  if (kind == 11 && m_pTimePart) {
    RECT rc = m_pTimePart->GetModeButtonRect();
    // The button's rectangle grows by 4 across and 2 down on each side, then moves 2 left and 1
    // up: 100, 50, 120, 60 becomes 94, 47, 122, 61.
    rc = RECT{rc.left - 4 - 2, rc.top - 2 - 1, rc.right + 4 - 2, rc.bottom + 2 - 1};
    SetKeyHotSpot(table, index, CTimeDisplayPart::kFocusId, rc.left, rc.top, rc.right, rc.bottom, 1,
                  CTimeDisplayPart::kPaneColour, 0, CTimeDisplayPart::kKeyT);
    return index + 1;
  }
  return index;
}

// Creates the mode button on first use, then applies the current mode again, so the mode itself
// does not change.
void CPcmTrackPane::UpdateTimeDisplay() {
  if (!m_pTimePart) return;
  if (m_pTimePart->GetModeButton() == nullptr) m_pTimePart->CreateModeButton();
  m_pTimePart->SetTimeMode(m_pTimePart->GetTimeMode());
}

void CPcmTrackPane::SetTimeDisplayMode(int choice) {
  if (m_pTimePart) m_pTimePart->ChangeTimeMode(choice);
}

void CPcmTrackPane::SetTimeMode(int mode) {
  if (m_pTimePart) m_pTimePart->SetTimeMode(mode);
}

// twoLine 1 selects the extended name mode for the same three switches. Any notify value other
// than 1 changes the columns without a hint.
void CPcmTrackPane::SetTitleColumnMode(int a, int b, int c, int twoLine, int notify) {
  if (!m_pTrackList) return;
  if (!m_table.anySourceTitles && !::Facts(Objects(), m_nSourceType).fileCollection) return;
  if (twoLine == 1) m_pTrackList->SetNameModeEx(a != 0, b != 0, c != 0);
  else m_pTrackList->SetNameMode(a != 0, b != 0, c != 0);
  EditOff();
  if (notify != 1) return;
  // The library's lists hear of the new columns; the play-list pane
  // redraws its own.
  if (m_table.notifyAllViews) SendToAllViews(Objects(), CUpdateHint(hint::kCategoryMusicLibrary, HintCode::kTextsChanged, 0));
  else OnUpdateHint(nullptr, 1, CUpdateHint(hint::kCategoryAll, HintCode::kTextsChanged, 0));
}

// Sender and status are not looked at. RouteTrackPaneHint picks the callbacks by the hint's code;
// a hint without a chosen item passes 0. The callbacks capture by reference and are valid only
// during this call.
void CPcmTrackPane::OnUpdateHint(void*, int, const CUpdateHint& h) {
  if (!m_pTrackList || !m_pTimePart) return;
  RouteTrackPaneHint(h.m_nCode, hintdata::ChosenItem(h).value_or(0),
                     {[&](int item) { SetCurrentItem(item); },
                      [&] {
                        m_pTrackList->OnListEvent(h, 0, 0);
                        EditOff();
                      },
                      [&] { m_pTimePart->OnUpdate(h); },
                      // A view whose focus frame marks the mode button (-16)
                      // redraws it. (Each view draws on its own DC; the hint
                      // carries none.)
                      [&] {
                        SendToAllViews(Objects(), CUpdateHint(GetSourceFunctionCode(m_nSourceType),
                                                              hintdata::FocusRedraw{.focusId = -16, .flags = static_cast<int>(m_dwFlags)}));
                      }});
}

// The time display sees each press, wherever it falls. A press outside the list still reaches the
// list, as ClickOutside.
void CPcmTrackPane::OnButtonDown(UINT flags, int x, int y) {
  if (m_pTimePart) m_pTimePart->OnModeButtonDown(x, y);
  if (!m_pTrackList) return;
  if (InList(x, y)) m_pTrackList->OnLButtonDown(flags, x, y);
  else m_pTrackList->ClickOutside();
  EditOff();
}

// Moves go to the list even when the pointer is outside its rectangle, unlike presses, which are
// tested with InList first.
void CPcmTrackPane::OnMouseMove(UINT flags, int x, int y) {
  if (m_pTimePart) m_pTimePart->OnModeButtonMove(flags, x, y);
  if (!m_pTrackList) return;
  m_pTrackList->OnMouseMove(flags, x, y);
  EditOff();
}

void CPcmTrackPane::OnButtonUp(UINT flags, int x, int y) {
  if (!m_pTrackList) return;
  m_pTrackList->OnLButtonUp(flags, x, y);
  EditOff();
}

void CPcmTrackPane::OnLButtonDblClk(UINT flags, int x, int y) {
  if (!m_pTrackList) return;
  m_pTrackList->OnLButtonDblClk(flags, x, y);
  EditOff();
}

// Returns 0 when the pointer is not over the list, otherwise the list's own answer.
int CPcmTrackPane::OnMouseWheel(UINT flags, int delta, int x, int y) {
  if (HitTest(x, y) != trackpane::kHitList) return 0;
  const int r = m_pTrackList->OnMouseWheel(flags, delta, x, y);
  EditOff();
  return r;
}

void CPcmTrackPane::ClickOutside() {
  if (!m_pTrackList) return;
  m_pTrackList->ClickOutside();
  EditOff();
}

// Only answers whether a drag may begin at this point, 1 inside the list and 0 elsewhere; the drag
// itself is left to the caller.
int CPcmTrackPane::StartListDrag(UINT, int x, int y) {
  if (!m_pTrackList || !InList(x, y)) return 0;
  // The drag starts from a clean marker at the press.
  m_pTrackList->DrawDropLine(-1, -1);
  EditOff();
  return 1;
}

int CPcmTrackPane::GetFirstVisibleRow() const { return m_pTrackList ? m_pTrackList->GetFirstVisibleRow() : 0; }

void CPcmTrackPane::ShowFocusRow() {
  if (!m_pTrackList) return;
  m_pTrackList->ShowFocusRow(true);
  EditOff();
}

void CPcmTrackPane::OnTimer(UINT_PTR id) {
  if (!m_pTrackList) return;
  m_pTrackList->OnTimer(id);
  EditOff();
}

int CPcmTrackPane::SendTimePartValue(const MSG& msg) {
  if (m_pTimePart) m_pTimePart->RelayToolTip(msg);
  return 1;
}

CPlayTrackPane::CPlayTrackPane(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, Window* view,
                               std::uint32_t flags)
    : CPcmTrackPane(objects, frames, trackpane::kPlayList, sourceType, view, flags) {}
