/*
 * Paints the time strip and turns seconds into pixels on it. SetLayout fixes the scale and
 * ScrollTo the window of seconds, and pin positions depend on both, so the layout comes first,
 * then the scrolling, then the drawing. The places where pins and triangle were last drawn are
 * remembered, so that the next draw can restore the background there after the window has moved.
 * Setting times, position or window paints nothing by itself.
 */
#include "clips/clip_slide_view.h"

#include <algorithm>
#include <cstdio>

#include "clips/clip_paint.h"
#include "platform/ui/resources.h"

using namespace plat;
using clippaint::Blit;

namespace {
constexpr int kBarPieces = 43;
constexpr int kBarY = 45;
constexpr COLORREF kStripBack = RGB(204, 204, 204);
}  // namespace

CClipSildeView::CClipSildeView()
    : m_bmpTriangle(LoadBitmap(kBmpTriangle)),
      m_bmpTriangleBack(LoadBitmap(kBmpTriangleBack)),
      m_bmpPinBack(LoadBitmap(kBmpPinBack)),
      m_bmpPinMask(LoadBitmap(kBmpPinMask)),
      m_bmpBarLeft(LoadBitmap(kBmpBarLeft)),
      m_bmpBarPiece(LoadBitmap(kBmpBarPiece)),
      m_bmpBarRight(LoadBitmap(kBmpBarRight)),
      m_bmpPinSelected(LoadBitmap(kBmpPinSelected)),
      m_bmpPin(LoadBitmap(kBmpPin)),
      m_font(Font::Create(12, FW_NORMAL, "MS UI Gothic")) {
  m_times.fill(-1);
  m_pinX.fill(-1);
}

void CClipSildeView::SetLayout(const RECT& rc, Window* owner) {
  m_rcStrip = rc;
  m_pOwner = owner;
  // Whole pixels per second: a strip 448 wide gives 428 / 30 = 14. It is kept at 1 or more because
  // ScrollTo divides by it.
  m_nScale = std::max(1, (rc.Width() - 20) / 30);
}

void CClipSildeView::SetMarkTimes(const int* times, int count) {
  // The clamp keeps the copy below inside the array of 99 times.
  m_nMarkCount = std::clamp(count, 0, kMaxMarks);
  m_times.fill(-1);
  std::copy(times, times + m_nMarkCount, m_times.begin());
}

void CClipSildeView::ScrollTo(int seconds) {
  // The window stays at 0 until 15 seconds have passed: 10 gives a start of 0, 40 gives 25. At
  // scale 14 it then ends at 25 + 30 = 55.
  m_nWindowStart = seconds < kLeadIn ? 0 : seconds - kLeadIn;
  m_nWindowEnd = m_nWindowStart + 428 / m_nScale;
}

int CClipSildeView::TriangleX() const {
  if (m_nPosition < 0) return m_rcStrip.left + 10;
  // The triangle moves only during the first 15 seconds, then stands still while the window
  // scrolls. At scale 14, second 8 lies at left + 132, and from second 15 on it stays at left +
  // 230.
  return m_rcStrip.left + 20 + std::min(m_nPosition, kLeadIn) * m_nScale;
}

int CClipSildeView::TriangleTop() const { return m_rcStrip.bottom + m_bmpTriangle.Height() - 1; }

int CClipSildeView::PinTop() const { return m_rcStrip.bottom - kPinHeight + 2; }

int CClipSildeView::PinX(int mark) const {
  if (mark < 1 || mark > m_nMarkCount) return -1;
  const int t = m_times[mark - 1];
  if (t < m_nWindowStart || t > m_nWindowEnd) return -1;
  // Centres the pin on its second: with the window starting at 25 and scale 14, a mark at 40 gets
  // 210 - 9 + 23 = left + 224.
  return (t - m_nWindowStart) * m_nScale + m_rcStrip.left - kPinWidth / 2 + 23;
}

void CClipSildeView::DrawBar(Dc& dc) {
  const int y = m_rcStrip.top + kBarY;
  int x = m_rcStrip.left;
  Blit(dc, x, y, m_bmpBarLeft);
  x += m_bmpBarLeft.Width();
  for (int i = 0; i < kBarPieces; ++i, x += m_bmpBarPiece.Width()) Blit(dc, x, y, m_bmpBarPiece);
  Blit(dc, x, y, m_bmpBarRight);
}

void CClipSildeView::DrawPin(Dc& dc, int mark, bool show) {
  if (mark < 1 || mark > kMaxMarks) return;
  int& drawn = m_pinX[mark - 1];
  if (!show) {
    // Erases at the remembered place, not at PinX, which may already belong to a scrolled window.
    if (drawn > 0) Blit(dc, drawn, PinTop(), m_bmpPinBack);
    return;
  }
  const int x = PinX(mark);
  // Stored even when it is -1, so that a pin now hidden is not erased again later.
  drawn = x;
  if (x < 0) return;
  const int top = PinTop();
  clippaint::BlitMasked(dc, x, top, mark == m_nSelectedMark ? m_bmpPinSelected : m_bmpPin, m_bmpPinMask);
  char text[8];
  std::snprintf(text, sizeof text, "%2d", mark);
  clippaint::WriteText(dc, m_font, RGB(255, 255, 255), x + 3 + (mark < 10 ? 1 : 0), top + 4, text);
}

void CClipSildeView::DrawPins(Dc& dc, bool eraseFirst) {
  if (m_nMarkCount <= 0) return;
  DrawPins(dc, eraseFirst, m_state ? m_state() : PlayState::kNone);
}

void CClipSildeView::DrawPins(Dc& dc, bool eraseFirst, PlayState state) {
  if (m_nMarkCount <= 0) return;
  // During a search the lower-numbered pins lie on top, otherwise the later.
  const bool reverse = SearchesBack(state);
  auto each = [&](auto fn) {
    if (reverse) {
      for (int m = m_nMarkCount; m >= 1; --m) fn(m);
    } else {
      for (int m = 1; m <= m_nMarkCount; ++m) fn(m);
    }
  };
  // All pins are erased before one is drawn. Erasing and drawing pin by pin would cut pieces out
  // of overlapping neighbours.
  if (eraseFirst) each([&](int m) { DrawPin(dc, m, false); });
  each([&](int m) { DrawPin(dc, m, true); });
}

void CClipSildeView::DrawPositionMarker(Dc& dc, bool eraseOld) {
  const int top = TriangleTop();
  // The old place is restored before the new triangle is drawn, since the two can overlap.
  if (eraseOld && m_nLastTriangleX >= 0) Blit(dc, m_nLastTriangleX, top, m_bmpTriangleBack);
  const int x = TriangleX();
  Blit(dc, x, top, m_bmpTriangle);
  m_nLastTriangleX = x;
}

void CClipSildeView::DrawStrip(Dc& dc) {
  DrawBar(dc);
  DrawPins(dc, true);
  DrawPositionMarker(dc, true);
}

void CClipSildeView::SelectPin(Dc& dc, int mark, bool on) {
  m_nSelectedMark = on ? mark : -1;
  // Pins can overlap, so all are redrawn to keep their stacking order.
  DrawPins(dc, true);
}

int CClipSildeView::HitTestPin(int x, int y) const {
  auto inHead = [&](int mark) {
    const int px = PinX(mark);
    if (px < 0) return false;
    return PtInRect(RECT{px, PinTop(), px + kHeadSize, PinTop() + kHeadSize}, POINT{x, y});
  };
  for (int m = 1; m <= m_nMarkCount; ++m) {
    if (!inHead(m)) continue;
    // Where the heads of two successive pins overlap, the point goes to the later one, which
    // normally lies on top.
    if (m < m_nMarkCount && inHead(m + 1) && x >= PinX(m + 1)) return m + 1;
    return m;
  }
  return -1;
}

void CClipSildeView::Reset(Dc& dc) {
  dc.FillSolidRect(RECT{m_rcStrip.left, m_rcStrip.top, m_rcStrip.right, m_rcStrip.top + kPinHeight}, kStripBack);
  // The fill has wiped the pins, so their old places are forgotten before DrawStrip would try to
  // erase there.
  m_pinX.fill(-1);
  m_nPosition = -1;
  ScrollTo(-1);
  DrawStrip(dc);
}
