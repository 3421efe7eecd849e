/*
 * Turns a pane's outer rectangle and the splitter offset into fourteen placed rectangles, first
 * pulling the splitter back when the right part would be too narrow.
 */
#include "sourcewin/list_layout.h"

#include <algorithm>

using plat::RECT;

void CListLayout::EnsureRightWidth(int width) {
  // At width 500 and offset 150 the right part is 207 wide, 43 short, so the offset drops to 107.
  // The lower offset is stored and does not grow back here when the pane widens.
  const int right = width - (m_nSplitOffset + kLeftBase);
  if (right < kRightMin && m_nSplitOffset > 0) m_nSplitOffset = std::max(0, m_nSplitOffset - (kRightMin - right));
}

void CListLayout::Compute(int left, int top, int right, int bottom, RECT* out, int dx, int dy, bool strip) {
  const int w = right - left;
  const int h = bottom - top - (strip ? kStripHeight : 0);
  for (int i = 0; i < kRectCount; ++i) out[i] = RECT{};
  EnsureRightWidth(w);
  const int o = m_nSplitOffset;
  const int leftWidth = o + kLeftBase;
  const int x1 = (leftWidth - 66) / 2;
  out[0] = RECT{24, 101, o + 131, h - 82};
  out[1] = RECT{x1, 32, x1 + 66, 77};
  out[2] = RECT{o + 149, 43, w - 6, h - 83};
  out[3] = RECT{o + 148, 44, w - 20, 75};
  out[4] = RECT{o + 149, 100, w - 6, h - 85};
  out[5] = RECT{o + 149, 100, w - 6, h - 85};
  out[6] = RECT{o + 149, h - 69, w - 6, h - 32};
  out[7] = RECT{o + 149, 86, w - 23, 133};
  out[kLeftPart] = RECT{0, 24, leftWidth, h - 28};
  out[kRightPart] = RECT{leftWidth, 24, w, h - 28};
  out[10] = RECT{o + 149, 65, w - 6, h - 76};
  out[11] = RECT{o + 149, 157, w - 6, h - 42};
  // h already excludes the strip, so h + kStripHeight is the full pane height. Without a strip
  // this rectangle stays empty.
  if (strip) out[kStatusStrip] = RECT{0, h - 2, w, h + kStripHeight};
  out[kPane] = RECT{left, top, right, bottom};
  for (int i = 0; i < kRectCount; ++i) plat::OffsetRect(&out[i], dx, dy);
}

int CListLayout::ComputeTall(int left, int top, int right, int bottom, RECT* out, int dx, int dy, bool strip) {
  Compute(left, top, right, bottom, out, dx, dy, strip);
  for (int i : {2, 4, 5}) out[i].bottom += kTallExtra;
  return kTallExtra;
}
