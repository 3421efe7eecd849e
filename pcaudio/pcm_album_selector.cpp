/*
 * Shows a deck's disc slots or albums as a column of fixed-height rows, one of them selected, with
 * mouse and keyboard access. Attach takes the first number and the count from the deck, and
 * LoadRowStates copies each state word into m_rows, where the selected bit is added for drawing. A
 * click on another album only broadcasts a hint; the selection moves when OnUpdateHint receives
 * it, then the rows are redrawn. Entries of m_rows count from 0, but GetRowRect and m_nFocusRow
 * count from 1, and focus row 0 means that the list has no focus.
 */
#include "pcaudio/pcm_album_selector.h"

#include <cstdio>

#include "app/api/hd_unit.h"
#include "app/quenday_doc.h"
#include "pcaudio/pcm_pane_support.h"
#include "skin/focus_highlight.h"
#include "skin/skin_context.h"
#include "units/disc_deck.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

using namespace plat;

namespace selector {
// The second value is the focus offset, chosen so that the focus row equals RowOfItem + 1 in both
// tables. Library items count from 0 while m_nFirst is 1, so it needs 2; play list items count
// from m_nFirst, so 1 is enough.
const SelectorTable kLibrary{false, 2};
const SelectorTable kPlayLists{true, 1};

// Mode 1 gives the background and mode 0 the text colour; any other mode is itself returned as the
// colour. Values are in COLORREF order, blue in the high byte.
COLORREF GetRowColour(std::uint16_t word, int mode) {
  const bool lit = (word & kSelected) != 0;
  if (mode == 1) return lit ? 0xB1675F : 0xCCCCCC;
  if (mode == 0) return lit ? 0xFFFFFF : 0x000000;
  return static_cast<COLORREF>(mode);
}
}  // namespace selector

namespace {

using P = CSkinPartPainter;

constexpr SkinPart kMark[] = {
    {1143, 0, 0, P::kCopy, 966, 32, 5, 5},  // a disc present
    {1144, 0, 0, P::kCopy, 966, 38, 5, 5},  // none
};
constexpr SkinPart kSelectorFrame[] = {
    {1135, 0, 0, P::kTileDown, 943, 39, 6, 5},  {1133, 0, 0, P::kTileAcross, 950, 32, 5, 6},
    {1134, 1, 0, P::kTileAcross, 950, 45, 5, 6}, {1137, 0, 0, P::kCopy, 943, 32, 6, 6},
    {1138, 1, 0, P::kCopy, 943, 45, 6, 6},
};
constexpr SkinPart kTab[] = {
    {1141, 0, 0, P::kCopy, 943, 55, 3, 3},
    {1142, 1, 0, P::kCopy, 950, 52, 3, 3},
};


// The highlight belongs to the document, so its id must be compared before this list treats it as
// its own. Null without a document.
CFocusHighlight* Highlight(const CAppObjects* host) {
  CQuendayDoc* doc = PaneDocument(host);
  return doc != nullptr ? &doc->GetFocusHighlight() : nullptr;
}

}  // namespace

CPcmAlbumSelector::CPcmAlbumSelector(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, Window* view,
                                     std::uint32_t flags)
    : CPcmAlbumSelector(objects, frames, selector::kLibrary, sourceType, view, flags) {}

CPcmAlbumSelector::CPcmAlbumSelector(CAppObjects* objects, CAppFrames* frames, const SelectorTable& table,
                                     FunctionSlot sourceType, Window* view, std::uint32_t flags)
    : CSourcePart(objects, frames, sourceType, view, flags), m_table(table) {
  m_frame.Init(view, kSelectorFrame, static_cast<int>(std::size(kSelectorFrame)), pcmpane::FramesSheet(), nullptr);
  m_tab.Init(view, kTab, static_cast<int>(std::size(kTab)), pcmpane::FramesSheet(), nullptr);
}

void CPcmAlbumSelector::Attach() {
  CDiscDeck* deck = GetDevice();
  if (deck == nullptr) return;
  // Play lists are the deck's second album range. A deck without the CHdUnitApi interface gives an
  // empty list.
  if (m_table.playLists) {
    auto* hd = dynamic_cast<CHdUnitApi*>(deck);
    m_nFirst = hd != nullptr ? hd->GetSecondRangeStart() : 0;
    m_nCount = hd != nullptr ? hd->GetSecondRangeAlbums() : 0;
  } else {
    m_nFirst = 1;
    m_nCount = deck->GetDiscSlotCount();
  }
  // A negative count would become a huge size when LoadRowStates converts it to size_t.
  if (m_nCount < 0) m_nCount = 0;
  LoadRowStates();
  m_nSelected = 0;
  if (!m_rows.empty()) m_rows[0] |= selector::kSelected;
  m_mark.Init(m_pView, kMark, static_cast<int>(std::size(kMark)), pcmpane::FramesSheet(), nullptr);
}

void CPcmAlbumSelector::LoadRowStates() {
  // Resets every word, the selected bit included, so the caller must mark the selected row again
  // afterwards.
  m_rows.assign(static_cast<std::size_t>(m_nCount), 0);
  CDiscDeck* deck = GetDevice();
  if (deck == nullptr) return;
  for (int i = 0; i < m_nCount; ++i) m_rows[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(deck->GetDiscState(m_nFirst + i));
}

// Turns an item number into an index of m_rows: with m_nFirst 5, play list item 7 is row 2. The
// result can be out of range, so callers must check it.
int CPcmAlbumSelector::RowOfItem(int item) const { return m_table.playLists ? item - m_nFirst : item; }

int CPcmAlbumSelector::SetCurrentItem(int item) {
  CSourcePart::SetCurrentItem(item);
  // Reloading drops the old selection mark before the new one is set, which keeps at most one row
  // marked by this method. An item outside the list leaves no row selected and m_nSelected at -1.
  LoadRowStates();
  const int row = RowOfItem(item);
  if (row >= 0 && row < m_nCount) {
    m_rows[static_cast<std::size_t>(row)] |= selector::kSelected;
    m_nSelected = row;
  } else {
    m_nSelected = -1;
  }
  return item;
}

// Takes n from 1, so an index of m_rows needs 1 added; n = 1 starts at the top of the bounds.
RECT CPcmAlbumSelector::GetRowRect(int n) const {
  const int top = m_rcBounds.top + selector::kRowHeight * n - selector::kRowHeight;
  return RECT{m_rcBounds.left, top, m_rcBounds.right, top + selector::kRowHeight};
}

int CPcmAlbumSelector::HitTestRow(int x, int y) const {
  for (int i = 0; i < m_nCount; ++i)
    if (PtInRect(GetRowRect(i + 1), POINT{x, y})) return i;
  return -1;
}

std::string CPcmAlbumSelector::RowText(int i) const {
  char text[32];
  // The number is padded to three places, so album 7 reads "Album  7". A lone library row carries
  // no number.
  if (m_table.playLists) std::snprintf(text, sizeof text, "Album%3d", m_nFirst + i);
  else if (m_nCount < 2) std::snprintf(text, sizeof text, "%s", "MUSIC LIB");
  else std::snprintf(text, sizeof text, "%s%d", "MUSIC LIB", m_nFirst + i);
  return text;
}

void CPcmAlbumSelector::DrawRows(Dc& dc) {
  for (int i = 0; i < m_nCount; ++i) DrawRow(dc, i);
}

void CPcmAlbumSelector::DrawRow(Dc& dc, int i) {
  if (i < 0 || i >= m_nCount) return;
  const Font font = Font::Create(14, 400, "Arial");
  const RECT rc = GetRowRect(i + 1);
  const std::uint16_t w = m_rows[static_cast<std::size_t>(i)];
  const COLORREF back = selector::GetRowColour(w, 1);
  dc.FillSolidRect(rc, back);
  if ((w & selector::kSelected) != 0) {
    m_frame.Draw(dc, rc, -1, false);
    // The tab strip lies 6 pixels beyond the row's right edge and gets the row's background first,
    // so that the row seems to run on into it.
    const RECT strip{rc.right, rc.top, rc.right + 6, rc.bottom};
    dc.FillSolidRect(strip, back);
    m_tab.Draw(dc, strip, -1, false);
  }
  const Font old = dc.SelectFont(font);
  const int mode = dc.SetBkMode(TRANSPARENT);
  const COLORREF oldText = dc.SetTextColor(selector::GetRowColour(w, 0));
  RECT text{rc.left + 16, rc.top + 1, rc.right, rc.bottom};
  // An album's title longer than the narrow row ends in an ellipsis.
  dc.DrawText(RowText(i), &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  // Colour, background mode and font are put back because the caller uses the same dc for the
  // following rows.
  dc.SetTextColor(oldText);
  dc.SetBkMode(mode);
  dc.SelectFont(old);
  m_mark.Draw(dc, RECT{rc.left + 6, rc.top + 6, rc.left + 11, rc.top + 11}, (w & 0x2) != 0 ? 0 : 1, false);
}

void CPcmAlbumSelector::RedrawRows() {
  if (m_pView == nullptr || !m_pView->GetSafeHwnd()) return;
  ClientDc dc(m_pView->GetSafeHwnd());
  DrawRows(dc);
}

// Adds one stop for the whole list: the selected row, or row index value when none is selected. An
// unchanged index tells the caller that no entry was written. A value of 1 also makes the stop the
// focus row, so selected index 3 sets m_nFocusRow to 4.
int CPcmAlbumSelector::AddFocusStop(KeyHotSpot* table, int index, int value) {
  int b = value;
  for (int i = 0; i < m_nCount; ++i) {
    if ((m_rows[static_cast<std::size_t>(i)] & selector::kSelected) != 0) {
      b = i;
      break;
    }
  }
  if (b < 0 || b >= m_nCount) return index;
  const RECT rc = GetRowRect(b + 1);
  SetKeyHotSpot(table, index, selector::kFocusId, rc.left, rc.top, rc.right, rc.bottom, 2, selector::kFocusColour, 1, 0);
  if (value == 1) m_nFocusRow = b + 1;
  return index + 1;
}

// Needs m_nFocusRow to be at least 1, since row 0 would lie above the list. The frame stands 2
// pixels outside the row on each side.
void CPcmAlbumSelector::ShowFocus() {
  CFocusHighlight* focus = Highlight(Objects());
  if (focus == nullptr) return;
  const RECT rc = GetRowRect(m_nFocusRow);
  focus->Set(2, rc.left - 2, rc.top - 2, rc.right + 2, rc.bottom + 2, selector::kFocusId);
  if (m_pView != nullptr) focus->Repaint(m_pView->GetSafeHwnd());
}

void CPcmAlbumSelector::FocusNextRow() {
  // Ignores the key while the list has no focus, and stops at the last row without wrapping.
  if (m_nFocusRow == 0 || m_nFocusRow >= m_nCount) return;
  ++m_nFocusRow;
  ShowFocus();
}

void CPcmAlbumSelector::FocusPrevRow() {
  // Covers both the missing focus (0) and the first row (1).
  if (m_nFocusRow <= 1) return;
  --m_nFocusRow;
  ShowFocus();
}

void CPcmAlbumSelector::RepaintFocusIfOurs() {
  CFocusHighlight* focus = Highlight(Objects());
  if (focus != nullptr && focus->GetId() == selector::kFocusId && m_pView != nullptr)
    focus->Repaint(m_pView->GetSafeHwnd());
}

void CPcmAlbumSelector::OnUpdateHint(void*, int, const CUpdateHint& hint) {
  switch (hint.m_nCode) {
    case HintCode::kItemSelected:
    case HintCode::kPressEnded:
      // The end of a press applies the current item again, which picks up deck states that changed
      // meanwhile and restores the mark that the reload cleared.
      if (hint.m_nCode == HintCode::kPressEnded) {
        LoadRowStates();
        SetCurrentItem(m_nCurrentItem);
      } else {
        SetCurrentItem(hint.As<hintdata::ItemChosen>()->item);
      }
      RedrawRows();
      RepaintFocusIfOurs();
      return;
    case HintCode::kFocusLeavesBack:
    case HintCode::kFocusLeavesForward:
      // With 0 here, the next, previous and activate keys do nothing until the focus enters again.
      m_nFocusRow = 0;
      if (CFocusHighlight* focus = Highlight(Objects())) focus->Clear(m_pView != nullptr ? m_pView->GetSafeHwnd() : nullptr);
      return;
    case HintCode::kFocusEnters:
      if (hint.As<hintdata::FocusEnters>()->itemId != selector::kFocusId) return;
      // Library item 3 gives 3 - 1 + 2 = 4, the 1-based place of row index 3.
      m_nFocusRow = m_nCurrentItem - m_nFirst + m_table.focusOffset;
      ShowFocus();
      RepaintFocusIfOurs();
      return;
    case HintCode::kKeyNext: FocusNextRow(); return;
    case HintCode::kKeyPrevious: FocusPrevRow(); return;
    case HintCode::kActivate: {
      CFocusHighlight* focus = Highlight(Objects());
      // Acts only for key 0 and while the highlight is on this list, as the hint may be meant for
      // another focus stop.
      if (m_nFocusRow == 0 || focus == nullptr || focus->GetId() != selector::kFocusId || hint.As<hintdata::Activate>()->key != 0) return;
      if (m_pView == nullptr || !m_pView->GetSafeHwnd()) return;
      const RECT rc = GetRowRect(m_nFocusRow);
      // A point 2 pixels inside the row's corner, so that the simulated click hits this row and
      // the key takes the same path as the mouse.
      const LPARAM at = MAKELPARAM(rc.left + 2, rc.top + 2);
      // Posted in order: the press is handled before the release.
      PostMessage(m_pView->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
      PostMessage(m_pView->GetSafeHwnd(), WM_LBUTTONUP, 0, at);
      return;
    }
    default: return;
  }
}

void CPcmAlbumSelector::OnClick(UINT, int x, int y) {
  // Library rows do not react to clicks here.
  if (!m_table.playLists) return;
  const int r = HitTestRow(x, y);
  if (r < 0) return;
  auto* hd = dynamic_cast<CHdUnitApi*>(GetDevice());
  // The start is asked from the deck again rather than taken from Attach; m_nFirst serves only
  // when the interface is lacking.
  const int album = r + (hd != nullptr ? hd->GetSecondRangeStart() : m_nFirst);
  if (album != m_nCurrentItem) {
    if (CQuendayDoc* doc = PaneDocument()) {
      // The null sender leaves no view out of the update, so this list's own view is told as well
      // and the selection can follow through OnUpdateHint.
      CUpdateHint h(GetSourceFunctionCode(m_nSourceType), HintCode::kItemSelected, album, album);
      doc->UpdateAllViews(nullptr, 1, &h);
    }
  }
  if (m_nFocusRow > 0) RepaintFocusIfOurs();
}

// Differs from its base only in the table passed on, which selects the second album range, the
// "Album" labels and the reaction to clicks.
CPlayAlbumSelector::CPlayAlbumSelector(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, Window* view,
                                       std::uint32_t flags)
    : CPcmAlbumSelector(objects, frames, selector::kPlayLists, sourceType, view, flags) {}
