/*
 * Draws pieces of one atlas bitmap into a target rectangle, following a table of parts bound by
 * Init. Draw and DrawStretched store the target, select the atlas into a memory DC and pass each
 * part to DrawPart, which has Position work out the anchored corner and then tiles, copies or
 * masks. Until Init has bound a table and an atlas, drawing does nothing. The table and bitmaps
 * are only pointed to, so they must outlive the painter's use of them.
 */
#include "skin/skin_part_painter.h"

#include <algorithm>

#include "skin/skin_button.h"

using namespace plat;

// clang-format off
const SkinPart CSkinPartPainter::kFrameTable[8] = {
    {474, 0, 0, kTileAcross, 9, 0, 7, 8},   // top edge
    {470, 0, 1, kTileDown, 17, 9, 8, 7},    // right edge
    {465, 1, 0, kTileAcross, 9, 17, 7, 8},  // bottom edge
    {466, 0, 0, kTileDown, 0, 9, 8, 7},     // left edge
    {472, 0, 1, kCopy, 17, 0, 8, 8},        // top-right corner
    {471, 1, 1, kCopy, 17, 17, 8, 8},       // bottom-right corner
    {467, 1, 0, kCopy, 0, 17, 8, 8},        // bottom-left corner
    {468, 0, 0, kCopy, 0, 0, 8, 8},         // top-left corner
};

// The position in the table is the index given to Draw, so the order must not change. Parts 5 and
// 6 are the same picture on purpose of the index: both numbers draw the cell at x 283.
const SkinPart CSkinPartPainter::kRowIconTable[11] = {
    {706, 0, 0, kMasked, 203, 0, 15, 15},
    {707, 0, 0, kMasked, 219, 0, 15, 15},
    {710, 0, 0, kMasked, 235, 0, 15, 15},
    {709, 0, 0, kMasked, 251, 0, 15, 15},
    {708, 0, 0, kMasked, 267, 0, 15, 15},
    {881, 0, 0, kMasked, 283, 0, 14, 15},
    {881, 0, 0, kMasked, 283, 0, 14, 15},
    {7, 0, 0, kMasked, 1440, 0, 15, 15},
    {8, 0, 0, kMasked, 1456, 0, 15, 15},
    {9, 0, 0, kMasked, 1472, 0, 15, 15},
    {10, 0, 0, kMasked, 1488, 0, 15, 15},
};

// Kept in the order of kRowIconTable, so one index picks the matching icon from either table.
const SkinPart CSkinPartPainter::kRowIconTableAlt[11] = {
    {2372, 0, 0, kMasked, 1566, 0, 15, 15},
    {2373, 0, 0, kMasked, 1582, 0, 15, 15},
    {2376, 0, 0, kMasked, 1598, 0, 15, 15},
    {2374, 0, 0, kMasked, 1614, 0, 15, 15},
    {2375, 0, 0, kMasked, 1620, 0, 15, 15},
    {2381, 0, 0, kMasked, 1636, 0, 14, 15},
    {2381, 0, 0, kMasked, 1636, 0, 14, 15},
    {7, 0, 0, kMasked, 1440, 0, 15, 15},
    {8, 0, 0, kMasked, 1456, 0, 15, 15},
    {9, 0, 0, kMasked, 1472, 0, 15, 15},
    {10, 0, 0, kMasked, 1488, 0, 15, 15},
};
// clang-format on

CSkinPartPainter::CSkinPartPainter() = default;

// A null table or a negative count becomes 0 parts, so ValidIndex then refuses every index.
void CSkinPartPainter::Init(void* owner, const SkinPart* parts, int count, const Bitmap* atlas,
                            const Bitmap* mask) {
  m_pOwner = owner;
  m_pParts = parts;
  m_nParts = parts ? std::max(count, 0) : 0;
  m_pAtlas = atlas;
  m_pMask = mask;
}

// In a target of 100 x 60 at the origin, an 8 x 8 part anchored right and bottom lands at (92,
// 52).
void CSkinPartPainter::Position(const SkinPart& part) {
  m_ptPart.x = part.nHAnchor == 1 ? m_rcTarget.right - part.nWidth : m_rcTarget.left;
  m_ptPart.y = part.nVAnchor == 1 ? m_rcTarget.bottom - part.nHeight : m_rcTarget.top;
}

// The mode is passed apart from the part so that Draw can force kCopy on a part that is normally
// tiled. kSkip and unknown modes draw nothing.
void CSkinPartPainter::DrawPart(Dc& dc, const Dc& atlas, const SkinPart& part, int mode,
                                bool stretch) {
  m_nMode = mode;
  Position(part);
  const int x = m_ptPart.x, y = m_ptPart.y, w = part.nWidth, h = part.nHeight;
  switch (mode) {
    case kTileDown:
      // Copies from the part's place down to the target's bottom; the last
      // one is cut there.
      dc.TileBlt(x, y, w, m_rcTarget.bottom - y, &atlas, part.x, part.y, w, h);
      break;
    case kTileAcross:
      // A strip 100 wide with a 7-pixel tile takes 14 whole copies and 2 pixels of another.
      dc.TileBlt(x, y, m_rcTarget.right - x, h, &atlas, part.x, part.y, w, h);
      break;
    case kCopy:
      if (stretch) {
        // The stretch mode belongs to the caller's dc, so the old one is put back after the copy.
        const int oldMode = dc.SetStretchBltMode(HALFTONE);
        dc.StretchBlt(x, y, m_rcTarget.Width(), m_rcTarget.Height(), &atlas, part.x, part.y, w, h,
                      SRCCOPY);
        dc.SetStretchBltMode(oldMode);
        dc.SetBrushOrg(0, 0);
      } else {
        dc.BitBlt(x, y, w, h, &atlas, part.x, part.y, SRCCOPY);
      }
      break;
    case kMasked:
      // A separate mask is read at the part's own coordinates. Without one the mask lies under the
      // picture in the atlas: a part at y 0 and 15 high has its mask at y 15.
      if (m_pMask && !m_pMask->IsNull()) {
        Dc mask = Dc::CreateCompatible(&dc);
        mask.SelectBitmap(*m_pMask);
        SkinMaskedBlt(dc, x, y, w, h, atlas, part.x, part.y, mask, part.x, part.y);
      } else {
        SkinMaskedBlt(dc, x, y, w, h, atlas, part.x, part.y, atlas, part.x, part.y + h);
      }
      break;
    default: break;
  }
}

void CSkinPartPainter::Draw(Dc& dc, RECT target, int index, bool copyOnce) {
  if (!m_pParts || !m_pAtlas || m_pAtlas->IsNull()) return;
  if (index >= m_nParts) return;
  m_rcTarget = target;
  Dc atlas = Dc::CreateCompatible(&dc);
  atlas.SelectBitmap(*m_pAtlas);
  if (index < 0) {
    // Order matters: the edges of kFrameTable run the full length of a side, and the corners,
    // drawn later, cover their ends.
    for (int i = 0; i < m_nParts; ++i) DrawPart(dc, atlas, m_pParts[i], m_pParts[i].nMode, false);
    return;
  }
  const SkinPart& part = m_pParts[index];
  DrawPart(dc, atlas, part, copyOnce ? kCopy : part.nMode, false);
}

void CSkinPartPainter::DrawStretched(Dc& dc, RECT target, int index) {
  if (!ValidIndex(index) || !m_pAtlas || m_pAtlas->IsNull()) return;
  m_rcTarget = target;
  Dc atlas = Dc::CreateCompatible(&dc);
  atlas.SelectBitmap(*m_pAtlas);
  DrawPart(dc, atlas, m_pParts[index], m_pParts[index].nMode, true);
}

// Also returns -1 for a negative index and for any other value of what.
std::int32_t CSkinPartPainter::GetPartSize(int index, int what) const {
  if (!ValidIndex(index)) return -1;
  if (what == 1) return m_pParts[index].nHeight;
  if (what == 2) return m_pParts[index].nWidth;
  return -1;
}

void CSkinPartPainter::GetPartRect(int index, RECT* rc) const {
  if (!ValidIndex(index) || !rc) return;
  *rc = RECT{0, 0, m_pParts[index].nWidth, m_pParts[index].nHeight};
}
