/*
 * Draws a translucent focus frame and gets the old one removed when the focus moves.
 * CFocusHighlight works in two steps joined by m_bDirect: Repaint invalidates the old and new
 * rings and sets the flag, then the next unforced Draw lays down the frame and clears it. A blend
 * cannot be undone by drawing again, so the background has to be repainted under the ring.
 */
#include "skin/focus_highlight.h"

#include "platform/ui/window.h"

using namespace plat;

namespace {

// The ring between r and r shrunk by `in` pixels, grown by `out` pixels.
Region Ring(const RECT& r, int out, int in) {
  RECT outer = r, inner = r;
  InflateRect(&outer, out, out);
  InflateRect(&inner, -in, -in);
  Region ring = Region::Rect(outer);
  // A rectangle too small for a hole stays solid: 4 pixels wide with in = 2 leaves an inner width
  // of 0.
  if (!IsRectEmpty(inner)) {
    Region hole = Region::Rect(inner);
    Region cut;
    cut.Combine(ring, hole, RGN_DIFF);
    return cut;
  }
  return ring;
}

}  // namespace

void DrawAlphaFrame(Dc& dc, int left, int top, int right, int bottom, int style) {
  if (style == 0) return;
  const COLORREF colour = style == 1 ? RGB(255, 255, 255) : RGB(0x53, 0x53, 0x53);
  // Index 0 is the outer line and index 1 the fainter inner one; white is blended at 107/255 and
  // then 43/255.
  const int alpha[2] = {style == 1 ? 107 : 128, style == 1 ? 43 : 51};
  RECT clip;
  if (dc.GetClipBox(&clip) == NULLREGION) return;
  const int w = right - left, h = bottom - top;
  if (w + 5 <= 0 || h + 5 <= 0) return;
  Dc mem = Dc::CreateCompatible(&dc);
  mem.SelectBitmap(Bitmap::Create(w + 5, h + 5));
  mem.FillSolidRect(RECT{0, 0, w + 5, h + 5}, colour);
  for (int i = 0; i < 2; ++i) {
    BlendFunction bf;
    bf.BlendOp = AC_SRC_OVER;
    bf.SourceConstantAlpha = static_cast<BYTE>(alpha[i]);
    bf.AlphaFormat = 0;
    const RECT lines[4] = {
        {left + i, top + i, right - i, top + i + 1},              // top
        {right - 1 - i, top + i, right - i, bottom - i},          // right
        {left + i, top + i, left + i + 1, bottom - i},            // left
        {left + i, bottom - 1 - i, right - i, bottom - i},        // bottom
    };
    for (const RECT& line : lines) {
      RECT part;
      if (!IntersectRect(&part, line, clip)) continue;
      // The source bitmap has one colour throughout, so each clipped piece can be read from its
      // corner at 0,0.
      dc.AlphaBlend(part.left, part.top, part.Width(), part.Height(), &mem, 0, 0, part.Width(),
                    part.Height(), bf);
    }
  }
}

void DrawFocusFrame(Dc& dc, HWND window, int left, int top, int right, int bottom, bool now,
                    COLORREF, int style) {
  if (now) {
    DrawAlphaFrame(dc, left, top, right, bottom, style);
    return;
  }
  Region ring = Ring(RECT{left, top, right, bottom}, 0, 2);
  InvalidateRgn(window, &ring, true);
}

CFocusHighlight::CFocusHighlight() = default;

void CFocusHighlight::Set(int style, int left, int top, int right, int bottom, int id) {
  m_nStyle = style;
  m_rcCurrent = RECT{left, top, right, bottom};
  m_nId = id;
}

void CFocusHighlight::Draw(Dc& dc, HWND view, bool force) {
  if (!m_bDirect && !force) {
    Repaint(view);
    return;
  }
  if (IsRectEmpty(m_rcCurrent)) return;
  DrawAlphaFrame(dc, m_rcCurrent.left, m_rcCurrent.top, m_rcCurrent.right, m_rcCurrent.bottom,
                 m_nStyle);
  m_rcDrawn = m_rcCurrent;
  // Clearing the flag makes the next unforced Draw ask for a repaint instead of blending over the
  // existing frame.
  if (!force) m_bDirect = false;
}

void CFocusHighlight::Repaint(HWND view) {
  const bool drawn = !IsRectEmpty(m_rcDrawn), current = !IsRectEmpty(m_rcCurrent);
  if (!drawn && !current) return;
  Region rgn;
  if (drawn) rgn = Ring(m_rcDrawn, 0, 2);
  if (current) {
    Region ring = Ring(m_rcCurrent, 2, 2);
    if (drawn) {
      Region both;
      both.Combine(rgn, ring, RGN_OR);
      rgn = both;
    } else {
      rgn = ring;
    }
  }
  InvalidateRgn(view, &rgn, true);
  m_bDirect = true;
}

void CFocusHighlight::Clear(HWND view) {
  // The rectangle moves to m_rcDrawn so that Repaint still invalidates its ring, while the empty
  // m_rcCurrent leaves the following Draw nothing to lay down.
  m_rcDrawn = m_rcCurrent;
  m_rcCurrent = RECT{};
  Repaint(view);
}
