/*
 * Moves a focus mark over a table of rectangles in an owner window. The group methods work out a
 * target index from m_nCurrent, and MoveTo redraws the old and new frames, stores the index and
 * lets OnItemFocused act on the new item. Items with the same group number have to be neighbours
 * in the table, because GroupFirst and GroupLast stop at the first different number.
 * m_bTranslucent chooses between blended frames and plain pen frames.
 */
#include "skin/focus_navigator.h"

#include "platform/core/clock.h"
#include "skin/focus_highlight.h"
#include "skin/skin_combo_box.h"
#include "skin/skin_context.h"
#include "skin/spin_edit.h"

using namespace plat;

CFocusNavigator::CFocusNavigator() = default;

CFocusNavigator::~CFocusNavigator() = default;

void CFocusNavigator::Init(int n) {
  m_items.assign(static_cast<size_t>(n > 0 ? n : 0), FocusItem{});
  m_nCapacity = n > 0 ? n : 0;
  m_nCount = 0;
  m_nCurrent = 0;
  // The table must have its size before items are registered, since SetItem ignores an index at or
  // above m_nCapacity.
  RegisterItems();
  m_bTranslucent = true;
}

// Starts again at item 0 with pen frames. The table keeps its size, and entries that are not set
// again keep their old contents.
void CFocusNavigator::Rebuild() {
  m_nCurrent = 0;
  RegisterItems();
  m_bTranslucent = false;
}

void CFocusNavigator::RegisterItems() {}

void CFocusNavigator::OnItemFocused() {
  if (!Valid(m_nCurrent)) return;
  const FocusItem& item = m_items[static_cast<size_t>(m_nCurrent)];
  if (item.nKind == FocusItem::kSpinEdit) {
    // The click comes before SelectAll, so the selection is the last thing applied to the control.
    // ClickItem waits 100 ms between button down and up, so moving onto such a control takes at
    // least that long.
    ClickItem();
    if (auto* spin = dynamic_cast<CSpinEdit*>(item.pWindow)) spin->SelectAll();
  } else if (item.nKind == FocusItem::kComboBox) {
    ClickItem();
    if (auto* combo = dynamic_cast<CSkinComboBox*>(item.pWindow)) combo->SelectAll();
  }
}

void CFocusNavigator::SetItem(int index, int group, int left, int top, int right, int bottom,
                              int frameStyle, COLORREF normalColour, int kind, Window* control) {
  if (index < 0 || index >= m_nCapacity) return;
  FocusItem& item = m_items[static_cast<size_t>(index)];
  item.nGroup = group;
  item.rc = RECT{left, top, right, bottom};
  item.nFrameStyle = frameStyle;
  item.crFocus = kFocusColour;
  item.crNormal = normalColour;
  item.nKind = kind;
  item.pWindow = control;
  item.pButton = nullptr;
}

void CFocusNavigator::SetItem(int index, int group, int left, int top, int right, int bottom,
                              int frameStyle, COLORREF normalColour, int kind, CSkinButton* button) {
  // The window overload clears pButton, so the button is stored only afterwards. The cast picks
  // that overload, as a bare nullptr would fit both pointer types.
  SetItem(index, group, left, top, right, bottom, frameStyle, normalColour, kind,
          static_cast<Window*>(nullptr));
  if (index >= 0 && index < m_nCapacity) m_items[static_cast<size_t>(index)].pButton = button;
}

void CFocusNavigator::SetItem(int index, int group, int left, int top, int right, int bottom,
                              int frameStyle, COLORREF normalColour, int kind) {
  SetItem(index, group, left, top, right, bottom, frameStyle, normalColour, kind,
          static_cast<Window*>(nullptr));
}

void CFocusNavigator::SetCount(int count) {
  // The count is held within 0 and m_nCapacity, so loops up to m_nCount stay inside m_items.
  m_nCount = count < 0 ? 0 : count > m_nCapacity ? m_nCapacity : count;
}

RECT CFocusNavigator::GetChildRect(HWND child) const {
  RECT rc;
  GetClientRect(child, &rc);
  POINT at{0, 0};
  ClientToScreen(child, &at);
  POINT origin{0, 0};
  if (m_pOwner) ClientToScreen(m_pOwner->GetSafeHwnd(), &origin);
  // The difference of the two screen positions is the child's place in the owner: a child at
  // 310,220 and an owner at 300,200 give 10,20. The margin moves that corner to 8,18, so a
  // two-pixel frame inside the result surrounds the child.
  OffsetRect(&rc, at.x - origin.x, at.y - origin.y);
  InflateRect(&rc, 2, 2);
  return rc;
}

void CFocusNavigator::DrawFocus(Dc& dc) { DrawItemFrame(dc, m_nCurrent, true); }

void CFocusNavigator::DrawItemFrame(Dc& dc, int index, bool focused) {
  if (!Valid(index)) return;
  const FocusItem& item = m_items[static_cast<size_t>(index)];
  const RECT& r = item.rc;
  // Pen mode removes a frame by drawing over it in the normal colour. In translucent mode an
  // unfocused call only invalidates the ring, and the frame goes with the window's next paint.
  if (!m_bTranslucent) {
    Pen oldPen = dc.SelectPen(Pen::Solid(1, focused ? item.crFocus : item.crNormal));
    Brush oldBrush = dc.SelectBrush(Brush::Null());
    dc.Rectangle(r);
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
    return;
  }
  DrawFocusFrame(dc, m_pOwner ? m_pOwner->GetSafeHwnd() : nullptr, r.left, r.top, r.right,
                 r.bottom, focused, item.crNormal, item.nFrameStyle);
}

int CFocusNavigator::GroupFirst(int index) const {
  while (index > 0 && m_items[static_cast<size_t>(index - 1)].nGroup ==
                          m_items[static_cast<size_t>(index)].nGroup)
    --index;
  return index;
}

int CFocusNavigator::GroupLast(int index) const {
  while (index + 1 < m_nCount && m_items[static_cast<size_t>(index + 1)].nGroup ==
                                     m_items[static_cast<size_t>(index)].nGroup)
    ++index;
  return index;
}

int CFocusNavigator::NextGroupStart() const {
  if (!Valid(m_nCurrent)) return 0;
  const int group = m_items[static_cast<size_t>(m_nCurrent)].nGroup;
  // For groups 0,0,1,1,2, index 1 leads to 2, and index 4 finds no later group and wraps to item
  // 0.
  for (int i = m_nCurrent + 1; i < m_nCount; ++i)
    if (m_items[static_cast<size_t>(i)].nGroup != group) return i;
  return 0;
}

int CFocusNavigator::PrevGroupStart() const {
  if (!Valid(m_nCurrent)) return 0;
  const int group = m_items[static_cast<size_t>(m_nCurrent)].nGroup;
  // Going back relies on groups numbered from 0 without gaps, with the last item in the last
  // group. For groups 0,0,1,1,2, index 0 leads to 4 and index 4 to 2; a number that is not found
  // leads to item 0.
  const int target = group == 0 ? m_items[static_cast<size_t>(m_nCount - 1)].nGroup : group - 1;
  for (int i = 0; i < m_nCount; ++i)
    if (m_items[static_cast<size_t>(i)].nGroup == target) return i;
  return 0;
}

int CFocusNavigator::NextInGroup() const {
  if (!Valid(m_nCurrent)) return m_nCurrent;
  // The end of a group wraps to its start. A group of one item returns the current index, which
  // MoveTo ignores.
  return m_nCurrent < GroupLast(m_nCurrent) ? m_nCurrent + 1 : GroupFirst(m_nCurrent);
}

int CFocusNavigator::PrevInGroup() const {
  if (!Valid(m_nCurrent)) return m_nCurrent;
  return m_nCurrent > GroupFirst(m_nCurrent) ? m_nCurrent - 1 : GroupLast(m_nCurrent);
}

void CFocusNavigator::MoveTo(int target) {
  if (target == m_nCurrent || !Valid(target)) return;
  HWND owner = m_pOwner ? m_pOwner->GetSafeHwnd() : nullptr;
  if (owner) {
    ClientDc dc(owner);
    // The old frame goes first, so where two pen frames overlap the focus colour ends up on top.
    DrawItemFrame(dc, m_nCurrent, false);
  }
  if (owner) {
    ClientDc dc(owner);
    DrawItemFrame(dc, target, true);
  }
  // The index has to change before OnItemFocused, which reads m_nCurrent, as does ClickItem.
  m_nCurrent = target;
  OnItemFocused();
}

void CFocusNavigator::NextGroup() { MoveTo(NextGroupStart()); }
void CFocusNavigator::PrevGroup() { MoveTo(PrevGroupStart()); }
void CFocusNavigator::MoveNextInGroup() { MoveTo(NextInGroup()); }
void CFocusNavigator::MovePrevInGroup() { MoveTo(PrevInGroup()); }

void CFocusNavigator::HitTest(POINT pt) {
  int found = -1;
  for (int i = 0; i < m_nCount; ++i) {
    if (PtInRect(m_items[static_cast<size_t>(i)].rc, pt)) {
      found = i;
      break;
    }
  }
  // Where rectangles overlap, the lowest index wins, and a point outside all items leaves the
  // focus alone. Unlike MoveTo, this path does not call OnItemFocused, so no click is sent to the
  // control.
  if (found < 0 || found == m_nCurrent) return;
  HWND owner = m_pOwner ? m_pOwner->GetSafeHwnd() : nullptr;
  if (owner) {
    ClientDc dc(owner);
    DrawItemFrame(dc, m_nCurrent, false);
    DrawItemFrame(dc, found, true);
  }
  m_nCurrent = found;
}

void CFocusNavigator::ClickItem() {
  if (!Valid(m_nCurrent)) return;
  const FocusItem& item = m_items[static_cast<size_t>(m_nCurrent)];
  HWND target = item.pWindow ? item.pWindow->GetSafeHwnd() : nullptr;
  if (!target) return;
  // The click goes to half the item's width and height, in the control's own coordinates: an 80 x
  // 20 item gives 40,10.
  const LPARAM at = MAKELPARAM(item.rc.Width() / 2, item.rc.Height() / 2);
  SendMessage(target, WM_LBUTTONDOWN, MK_LBUTTON, at);
  plat::Sleep(100);
  // Handling the button-down message may destroy the control, so its handle is checked again
  // before the button-up message.
  if (IsWindow(target)) SendMessage(target, WM_LBUTTONUP, 0, at);
}

void CFocusNavigator::DrawIndicator(Dc& dc, bool active) {
  const Bitmap& sheet = CSkinContext::GetSkinSheet(CSkinContext::kSheetFrames);
  if (sheet.IsNull()) return;
  Dc mem = Dc::CreateCompatible(&dc);
  mem.SelectBitmap(sheet);
  // The two 7-pixel-wide pictures lie side by side in the sheet, with column 911 between them.
  dc.BitBlt(15, 0, 7, 15, &mem, active ? 904 : 912, 1, SRCCOPY);
}

void CFocusNavigator::PaintIndicator(Dc& dc) { DrawIndicator(dc, m_bActive); }

void CFocusNavigator::SetActive(bool active) {
  // The state is stored even while the owner has no window, so a later PaintIndicator draws the
  // right picture.
  m_bActive = active;
  HWND owner = m_pOwner ? m_pOwner->GetSafeHwnd() : nullptr;
  if (!owner) return;
  ClientDc dc(owner);
  DrawIndicator(dc, active);
}

// Activation by mouse click and by other means both count as active; only WA_INACTIVE does not.
void CFocusNavigator::OnActivate(int state) { SetActive(state != WA_INACTIVE); }
