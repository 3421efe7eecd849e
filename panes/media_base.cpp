/*
 * Carries the behaviour that media trees share: painting the rows in the tree's font, redrawing
 * single rows when the current or hovered row changes, and moving a keyboard focus through the
 * rows. Points map to rows and rows to nodes, whose links and records the node store holds.
 * OnListEvent turns hints into focus moves, page scrolling and redraws. A focus row of 0 means
 * that the tree has no focus, and the focus moves then do nothing.
 */
#include "panes/media_base.h"

#include "panes/source_panel.h"

#include <chrono>

#include "app/api/recording.h"
#include "app/quenday_doc.h"
#include "discdb/disc_database.h"
#include "platform/ui/msgbox.h"
#include "units/disc_deck.h"
#include "panes/source_list.h"
#include "panes/source_panel.h"
#include "platform/ui/app.h"
#include "platform/ui/message.h"
#include "skin/focus_highlight.h"
#include "skin/skin_context.h"
#include "skin/skin_list.h"
#include "units/hint_payloads.h"
#include "units/source_type.h"
#include "units/update_hint.h"

using namespace plat;

CMediaBase::CMediaBase(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, Window* view, std::uint32_t flags,
                       Dc* backBuffer)
    : CTreeList(view, backBuffer), CSourcePart(objects, frames, sourceType, view, flags) {}

CMediaBase::~CMediaBase() = default;

COLORREF CMediaBase::EntryBack(int index) {
  // An index outside the colour table, such as -1, gives the plain fill colour instead of a read
  // past the table.
  return index >= 0 && index < CSkinListBase::kColourCount ? CSkinListBase::kColours[index].frame : kFillColour;
}

COLORREF CMediaBase::EntryText(int index) {
  return index >= 0 && index < CSkinListBase::kColourCount ? CSkinListBase::kColours[index].text
                                                          : RGB(0xFF, 0xFF, 0xFF);
}

void CMediaBase::BeginRow(Dc& dc, RECT rc, int colourIndex) const {
  dc.FillSolidRect(rc, EntryBack(colourIndex));
  dc.SetTextColor(EntryText(colourIndex));
  dc.SetBkMode(TRANSPARENT);
}

void CMediaBase::EndRow(Dc& dc, RECT rc, int textLeft, const std::string& name, COLORREF lineColour,
                        bool userTitle) const {
  // The name's glyphs may use the whole row: an accented capital ("Ü")
  // rises a pixel over the name's place and stays whole.
  RECT t{textLeft, rc.top + 2, rc.right, rc.bottom};
  // DT_NOCLIP turns off DrawText's own clipping, so the clip rectangle keeps a long name inside
  // the row. It must be undone before the line is filled, because that line lies one pixel below
  // the row.
  const int saved = dc.SaveDC();
  dc.IntersectClipRect(RECT{textLeft, rc.top, rc.right, rc.bottom});
  dc.DrawText(name, &t, DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP | (userTitle ? DT_END_ELLIPSIS : 0u));
  dc.RestoreDC(saved);
  dc.FillSolidRect(RECT{rc.left, rc.bottom, rc.right, rc.bottom + 1}, lineColour);
}

RECT CMediaBase::IconArea(RECT rc, int level) const {
  // Levels 0 and 1 get no indent; level 3 gives 7 * 2 = 14 pixels.
  const int indent = 7 * (level > 1 ? level - 1 : 0);
  return RECT{rc.left + m_rcIcon.left + indent, rc.top + m_rcIcon.top, rc.left + m_rcIcon.right + indent,
              rc.top + m_rcIcon.bottom};
}

void CMediaBase::CreateTreeFont() {
  if (m_font.IsNull()) m_font = Font::Create(14, FW_NORMAL, "Arial");
}

void CMediaBase::Paint(Dc& dc) {
  const Font old = dc.SelectFont(m_font.IsNull() ? Font::Default() : m_font);
  RedrawRows(dc);
  dc.SelectFont(old);
  // A paint of another part (a border drag's strip) leaves the bar alone:
  // the bar draws itself whenever it changes.
  if (const CListScrollBar* bar = GetScrollBar(); bar != nullptr && !dc.RectVisible(bar->GetRect())) return;
  RedrawBar();
}

void CMediaBase::BlitAll() { BlitRect(m_rcList); }

void CMediaBase::RedrawList() {
  if (GetScrollBar() == nullptr) return;
  Dc* dc = GetDrawDC();
  if (dc == nullptr) return;
  SetRowCount(*dc, CountShownRows(), false);
  Paint(*dc);
  EndDraw(dc);
}

void CMediaBase::SetListRect(int left, int top, int right, int bottom, bool redraw) {
  // BlitAll and the mouse tests use this rectangle too, so it has to change together with the
  // layout.
  m_rcList = RECT{left, top, right, bottom};
  Relayout(m_rcList, redraw);
}

// Copies the bytes into the tree. A null pointer or a negative count keeps the old flags, while a
// count of 0 with a valid pointer empties them.
void CMediaBase::SetGroupFlags(const std::uint8_t* bytes, int count) {
  if (bytes == nullptr || count < 0) return;
  m_groupFlags.assign(bytes, bytes + count);
}

// A failed read also gives 0, so a caller cannot tell it from a record whose type byte is 0.
int CMediaBase::GetRecordType(int record) {
  if (m_pDatabase == nullptr || m_nEntryCount == 0) return 0;
  if (record < 0) {
    record = GetNodeRecord(FindNodeByRow(GetCurrentRow()));
    if (record < 0) return 0;
  }
  DiscRecord rec;
  if (m_pDatabase->ReadRecord(record, rec) < 0) return 0;
  return rec.type;
}

void CMediaBase::FillBackground(Dc& dc, RECT rc) { dc.FillSolidRect(rc, kFillColour); }

// Gives the current node's own record when n is 0 or less, or when its type is neither 0 nor 3.
// Otherwise it follows the sibling links: n = 3 takes two steps from the first child and gives the
// third child's record, or -1 if the chain ends (link 0) before that.
int CMediaBase::GetChildRecord(int n) {
  const int node = FindNodeByRow(GetCurrentRow());
  if (!IsValid(node)) return -1;
  const int own = m_nodes[node].record;
  const int type = GetRecordType(-1);
  if (type != 0 && type != 3) return own;
  if (n <= 0) return own;
  int c = m_nodes[node].firstChild;
  for (int k = 1; k < n && c != 0; ++k) c = m_nodes[c].nextSibling;
  return c != 0 ? m_nodes[c].record : -1;
}

int CMediaBase::NodeAtPoint(int x, int y) {
  if (!PtInRect(m_rcList, POINT{x, y})) return -1;
  return FindNodeByRow(HitTest(x, y));
}

void CMediaBase::RedrawRow(int row) {
  RECT rc;
  GetRowRect(row, &rc);
  if (IsRectEmpty(rc)) return;
  Dc* dc = GetDrawDC();
  if (dc == nullptr) return;
  const Font old = dc->SelectFont(m_font.IsNull() ? Font::Default() : m_font);
  // The focus row is hidden while DrawRow runs and put back right after, so the tree's focus
  // itself does not move.
  const int focus = m_nFocusRow;
  m_nFocusRow = 0;
  DrawRow(row, *dc, rc);
  m_nFocusRow = focus;
  dc->SelectFont(old);
  EndDrawRect(dc, rc);
}

void CMediaBase::SetCurrentRow(int row) {
  if (row == m_nCurrentRow) return;
  const int old = m_nCurrentRow;
  // Stored before the two redraws, so that drawing code asking for the current row already gets
  // the new one and the old row loses its mark.
  m_nCurrentRow = row;
  RedrawRow(old);
  RedrawRow(row);
}

void CMediaBase::OnMouseHover(int x, int y, UINT) {
  const int old = m_nHoverRow;
  if (!PtInRect(m_rcList, POINT{x, y})) {
    m_nHoverRow = -1;
  } else {
    const int row = HitTest(x, y);
    const int node = FindNodeByRow(row);
    // A row counts as hovered when its node index lies between 1 and the entry count; otherwise
    // the hover row becomes -1.
    m_nHoverRow = node > 0 && node <= m_nEntryCount ? row : -1;
  }
  // Mouse moves within the same row end here and cause no redraw.
  if (old == m_nHoverRow) return;
  if (old > 0) RedrawRow(old);
  if (m_nHoverRow > 0) RedrawRow(m_nHoverRow);
}

void CMediaBase::SendToAll(const CUpdateHint& hint) const { sourcelist::Send(Objects(), hint); }

// ------------------------------------------------------------ keyboard focus

void CMediaBase::SetHighlightOn(int row) {
  RECT rc;
  GetRowRect(row, &rc);
  CSkinContext::GetFocusHighlight().Set(1, rc.left - 2, rc.top - 2, rc.right + 2, rc.bottom + 2,
                                        kFocusIdMediaTree);
}

void CMediaBase::MarkBarBusy(int value) {
  if (value >= 1) SetBarBusy(true);
  else if (value == 0) SetBarBusy(false);
}

// Starts at the first visible row. An empty tree answers false, which makes OnListEvent pass the
// focus on.
bool CMediaBase::TakeFocus() {
  if (m_nEntryCount == 0) return false;
  m_nFocusRow = GetFirstVisible();
  SetHighlightOn(m_nFocusRow);
  return true;
}

void CMediaBase::DropFocus() {
  // The highlight is shared, so a tree without the focus must not clear it for another element.
  if (m_nFocusRow == 0) return;
  m_nFocusRow = 0;
  CSkinContext::GetFocusHighlight().Clear(OwnerHwnd());
}

// At the last visible row the list scrolls along: with rows 4 to 9 visible and the focus on 9, the
// focus goes to 10 and ScrollTo gets 5, provided the tree has at least 10 entries.
void CMediaBase::FocusDown() {
  if (m_nFocusRow == 0) return;
  int first = 0, last = 0;
  GetVisibleRange(&first, &last);
  if (m_nFocusRow == last) {
    if (m_nFocusRow < m_nEntryCount) {
      ++m_nFocusRow;
      ScrollTo(first + 1, true);
      SetHighlightOn(m_nFocusRow);
    }
    return;
  }
  if (m_nFocusRow >= m_nEntryCount) return;
  // The visible range can reach past the rows that have nodes; stepping back over those keeps the
  // focus on a real row.
  int lastShown = last;
  while (lastShown > first && FindNodeByRow(lastShown) == 0) --lastShown;
  if (m_nFocusRow < lastShown) {
    ++m_nFocusRow;
    SetHighlightOn(m_nFocusRow);
  }
}

void CMediaBase::FocusUp() {
  if (m_nFocusRow == 0) return;
  int first = 0, last = 0;
  GetVisibleRange(&first, &last);
  if (m_nFocusRow == first) {
    // Row 1 is the upper limit, since 0 would mean that the focus is gone.
    if (m_nFocusRow > 1) {
      --m_nFocusRow;
      ScrollTo(first - 1, true);
      SetHighlightOn(m_nFocusRow);
    }
    return;
  }
  --m_nFocusRow;
  SetHighlightOn(m_nFocusRow);
}

void CMediaBase::HighlightFocusRow() {
  if (m_nFocusRow == 0) return;
  SetHighlightOn(m_nFocusRow);
  CSkinContext::GetFocusHighlight().Repaint(OwnerHwnd());
}

void CMediaBase::MoveFocus(int delta) {
  if (m_nFocusRow == 0) return;
  m_nFocusRow += delta;
  HighlightFocusRow();
}

void CMediaBase::OnListEvent(void*, HintCode code, const CUpdateHint& hint) {
  CFocusHighlight& highlight = CSkinContext::GetFocusHighlight();
  switch (code) {
    case HintCode::kFunctionChanged:
      if (GetDisplayMode() != dispmode::kInfo) RedrawList();
      break;
    case srchint::kFocusLeavesBack:
    case srchint::kFocusLeavesForward: DropFocus(); break;
    case srchint::kFocusEnters: {
      const auto enters = hint.As<hintdata::FocusEnters>();
      if (enters->itemId != kFocusIdMediaTree) break;
      if (!TakeFocus()) {
        // Hands the focus on with the tab value that came in the hint, so it does not get stuck on
        // an empty tree.
        SendToAll(hintdata::FocusLeavingHint(GetSourceFunctionCode(m_nSourceType), enters->tab, true,
                                             static_cast<int>(m_dwFlags)));
      } else {
        highlight.Repaint(OwnerHwnd());
      }
      break;
    }
    case srchint::kKeyNext:
      if (!hintdata::ArrowIsHorizontal(hint)) FocusDown();
      break;
    case srchint::kKeyPrevious:
      if (!hintdata::ArrowIsHorizontal(hint)) FocusUp();
      break;
    case srchint::kActivate: {
      if (m_nFocusRow == 0 || hint.As<hintdata::Activate>()->key != 0 || OwnerHwnd() == nullptr) break;
      RECT rc;
      GetRowRect(m_nFocusRow, &rc);
      // Activation is played as a left click 2 pixels inside the focused row, so the owner view
      // treats it like a mouse press. The release follows after a wait of 100 ms.
      const LPARAM at = MAKELPARAM(rc.left + 2, rc.top + 2);
      PostMessage(OwnerHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
      PumpWait(std::chrono::milliseconds(100));
      PostMessage(OwnerHwnd(), WM_LBUTTONUP, 0, at);
      break;
    }
    case srchint::kPagePressed:
      if (m_nFocusRow == 0) break;
      // The press hint starts the page repeat and the release hint stops it; a down value of 0
      // selects the upward one.
      if (hint.As<hintdata::PagePressed>()->down == 0) StartPageRepeatUp();
      else StartPageRepeatDown();
      break;
    case srchint::kPageReleased:
      if (m_nFocusRow == 0) break;
      if (hint.As<hintdata::PageReleased>()->down == 0) StopPageRepeatUp();
      else StopPageRepeatDown();
      break;
    case HintCode::kListScrolled: {
      const auto scrolled = hint.As<hintdata::ListScrolled>();
      // The focus follows the scroll: a delta of 2 takes it from row 4 to row 6. The id and tag
      // tests leave out scrolls with another tag and times when another element holds the
      // highlight.
      if (highlight.GetId() == kFocusIdMediaTree && m_nFocusRow != 0 && scrolled->tag == kMediaTreeScrollTag)
        MoveFocus(scrolled->delta);
      break;
    }
    default: break;
  }
}

bool CMediaBase::ConfirmFunctionChange(FunctionSlot type) {
  // Picking the pane's present source is accepted at once, without calling ConfirmRecordingAbort.
  return type == m_nSourceType || ConfirmRecordingAbort(Objects());
}
