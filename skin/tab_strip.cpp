/*
 * Draws a row of tabs joined to a page panel and answers which tab a point is on. The constructor
 * stores unspaced rectangles; DrawTabs spreads them out and records where each one landed.
 * DrawLabels, HitTest and GetTabRect work from those records, so Draw has to run after
 * SetCurrentTab before the hit areas change.
 */
#include "skin/tab_strip.h"

#include <algorithm>

#include "platform/ui/resources.h"
#include "skin/rule_lines.h"

using namespace plat;

namespace {

constexpr COLORREF kPageFace = RGB(217, 217, 217);
constexpr COLORREF kTabFace = RGB(204, 204, 204);
constexpr COLORREF kLitEdge = RGB(255, 255, 255);
constexpr COLORREF kInnerShadow = RGB(162, 163, 164);
constexpr COLORREF kOuterShadow = RGB(130, 130, 130);
constexpr COLORREF kOutline = RGB(192, 192, 192);
constexpr COLORREF kLabel = RGB(50, 67, 149);

void VLine(Dc& dc, int x, int top, int bottom, COLORREF c) {
  if (bottom > top) dc.FillSolidRect(RECT{x, top, x + 1, bottom}, c);
}

}  // namespace

CTabStrip::CTabStrip(int x, int y, const RECT* sizes, int pageLeft, int pageTop, int pageRight,
                     int pageBottom, int n) {
  m_rcPage = RECT{x, y, x + (pageRight - pageLeft), y + (pageBottom - pageTop)};
  m_nCount = std::clamp(n, 1, kMaxTabs);
  // Every tab starts at the same x here and ends on the page's top edge; DrawTabs adds the
  // horizontal offsets. Without sizes, or with n below 1, the rectangles stay empty and HitTest
  // passes over them.
  for (int i = 0; i < m_nCount && sizes && n > 0; ++i) {
    const int w = sizes[i].Width(), h = sizes[i].Height();
    m_rcTabs[static_cast<size_t>(i)] = RECT{x, y - h, x + w, y};
  }
  m_bmLeft = LoadBitmap(kLeftCorner);
  m_bmRight = LoadBitmap(kRightCorner);
  m_font = Font::Create(12, FW_NORMAL, "Arial");
}

CTabStrip::~CTabStrip() = default;

void CTabStrip::SetTab(int i, int x, int y, const std::string& label) {
  if (i < 0 || i >= m_nCount) return;
  m_labels[static_cast<size_t>(i)] = Label{POINT{x, y}, label};
}

void CTabStrip::SetCurrentTab(int n) { m_nCurrent = n > m_nCount ? 1 : n; }

void CTabStrip::Draw(Dc& dc) {
  // The tabs follow the page because the current one paints over its top edge, and the labels come
  // last because they are placed from the rectangles DrawTabs stores.
  DrawPage(dc);
  DrawTabs(dc);
  DrawLabels(dc);
}

void CTabStrip::DrawPage(Dc& dc) {
  const RECT& p = m_rcPage;
  dc.FillSolidRect(p, kPageFace);
  rulelines::HLine(dc, p.left, p.right, p.top, kLitEdge);
  VLine(dc, p.left, p.top, p.bottom, kLitEdge);
  VLine(dc, p.right - 2, p.top, p.bottom - 1, kInnerShadow);
  rulelines::HLine(dc, p.left, p.right - 1, p.bottom - 2, kInnerShadow);
  VLine(dc, p.right - 1, p.top - 1, p.bottom, kOuterShadow);
  rulelines::HLine(dc, p.left, p.right, p.bottom - 1, kOuterShadow);
  VLine(dc, p.left - 1, p.top, p.bottom - 3, kOutline);
  // The corner bitmaps go over the edge lines drawn above; without a bitmap the corner stays
  // square.
  Dc mem = Dc::CreateCompatible(&dc);
  if (!m_bmLeft.IsNull()) {
    mem.SelectBitmap(m_bmLeft);
    dc.BitBlt(p.left, p.bottom - m_bmLeft.Height(), m_bmLeft.Width(), m_bmLeft.Height(), &mem, 0, 0,
              SRCCOPY);
  }
  if (!m_bmRight.IsNull()) {
    mem.SelectBitmap(m_bmRight);
    dc.BitBlt(p.right - m_bmRight.Width(), p.bottom - m_bmRight.Height(), m_bmRight.Width(),
              m_bmRight.Height(), &mem, 0, 0, SRCCOPY);
  }
}

void CTabStrip::DrawTabs(Dc& dc) {
  // With two tabs 60 wide and tab 0 current, tab 0 spans x + 1 to x + 61, d becomes 1 + 60 + 5 =
  // 66, and tab 1 spans x + 66 to x + 125.
  int d = m_nCurrent == 0 ? 1 : 2;
  for (int i = 0; i < m_nCount; ++i) {
    const size_t k = static_cast<size_t>(i);
    const bool current = i == m_nCurrent;
    RECT r = m_rcTabs[k];
    const int width = r.Width();
    if (current) {
      // The current tab ends 2 below the page's top and covers its light line, so the two look
      // joined. The others end at the page's top and start 2 pixels lower than the current one.
      r.bottom += 1;
      OffsetRect(&r, d, 1);
    } else {
      r.right -= 1;
      r.bottom -= 3;
      OffsetRect(&r, d, 3);
    }
    dc.FillSolidRect(r, current ? kPageFace : kTabFace);
    m_rcHit[k] = r;
    VLine(dc, r.left - 1, r.top + 1, current ? r.bottom - 1 : r.bottom, kLitEdge);
    rulelines::HLine(dc, r.left, r.right, r.top - 1, kLitEdge);
    rulelines::HLine(dc, r.left, r.right, r.top - 2, kOutline);
    const int end = current ? r.bottom - 2 : r.bottom;
    VLine(dc, r.right, r.top, end, RGB(163, 163, 165));
    VLine(dc, r.right + 1, r.top + 1, end, RGB(131, 131, 131));
    VLine(dc, r.right + 2, r.top + 2, end, RGB(155, 157, 152));
    d += width + 5;
  }
}

void CTabStrip::DrawLabels(Dc& dc) {
  const Font old = dc.SelectFont(m_font);
  const COLORREF oldText = dc.SetTextColor(kLabel);
  const COLORREF oldBk = dc.GetBkColor();
  // Text is drawn opaque, so the background colour must match the face of the tab under each
  // label.
  const int oldMode = dc.SetBkMode(OPAQUE);
  for (int i = 0; i < m_nCount; ++i) {
    const size_t k = static_cast<size_t>(i);
    const Label& l = m_labels[k];
    if (l.text.empty()) continue;
    const bool current = i == m_nCurrent;
    dc.SetBkColor(current ? kPageFace : kTabFace);
    dc.TextOut(m_rcHit[k].left + l.at.x - (current ? 0 : 1), m_rcHit[k].top + l.at.y, l.text);
  }
  dc.SetBkMode(oldMode);
  dc.SetBkColor(oldBk);
  dc.SetTextColor(oldText);
  dc.SelectFont(old);
}

int CTabStrip::HitTest(int x, int y) const {
  for (int i = 0; i < m_nCount; ++i) {
    const RECT& r = m_rcHit[static_cast<size_t>(i)];
    if (IsRectEmpty(r)) continue;
    // The right and bottom edges count too, unlike with PtInRect.
    if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) return i;
  }
  return -1;
}

void CTabStrip::GetTabRect(int i, RECT* rc) const {
  if (!rc) return;
  if (i < 0 || i >= m_nCount) {
    *rc = RECT{-1, -1, -1, -1};
    return;
  }
  *rc = m_rcHit[static_cast<size_t>(i)];
}
