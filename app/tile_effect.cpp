/*
 * Wipes one tile of the strip onto a target, piece by piece. Run cuts the pieces in strip
 * coordinates, CopyPiece shifts each to the destination, and Pause blocks after every piece, the
 * last included. The tile and style counters carry over from one Run to the next.
 */
#include "app/tile_effect.h"

#include "platform/core/clock.h"

// Whole tiles only: a strip 200 wide gives 2, and its last 40 columns are not shown.
CTileEffect::CTileEffect(const plat::Bitmap& strip)
    : m_nTileCount(strip.IsNull() ? 0 : strip.Width() / kTile), m_dcMem(plat::Dc::CreateCompatible()) {
  if (!strip.IsNull()) m_dcMem.SelectBitmap(strip);
}

CTileEffect::~CTileEffect() = default;

void CTileEffect::Pause(std::uint32_t ms) { plat::Sleep(ms); }

std::vector<std::pair<int, int>> CTileEffect::CellOrder(int style) {
  std::vector<std::pair<int, int>> out;
  out.reserve(kCells * kCells);
  switch (style) {
    case 1:  // clockwise rings from the top-left cell inwards
      for (int r = 0; r < kCells / 2; ++r) {
        const int n = kCells - 2 * r;
        for (int i = 0; i < n; ++i) out.emplace_back(r + i, r);                   // right along the top
        // Starting at 1, and below at n - 2, keeps corners from repeating: ring 0 gives 10 + 9 + 9
        // + 8 = 36 cells.
        for (int i = 1; i < n; ++i) out.emplace_back(r + n - 1, r + i);           // down the right side
        for (int i = n - 2; i >= 0; --i) out.emplace_back(r + i, r + n - 1);      // left along the bottom
        for (int i = n - 2; i >= 1; --i) out.emplace_back(r, r + i);              // up the left side
      }
      break;
    case 2:  // even columns, then odd columns, each from the top down
      for (int parity = 0; parity < 2; ++parity)
        for (int c = parity; c < kCells; c += 2)
          for (int row = 0; row < kCells; ++row) out.emplace_back(c, row);
      break;
    case 3:  // rows alternately left to right and right to left
      for (int row = 0; row < kCells; ++row)
        for (int i = 0; i < kCells; ++i) out.emplace_back(row % 2 == 0 ? i : kCells - 1 - i, row);
      break;
    default:
      break;
  }
  return out;
}

void CTileEffect::CopyPiece(plat::Dc& target, const plat::RECT& piece) {
  const int tileLeft = m_nTile * kTile;
  target.BitBlt(piece.left - tileLeft + m_rcDest.left, piece.top + m_rcDest.top, piece.Width(), piece.Height(),
                &m_dcMem, piece.left, piece.top, plat::SRCCOPY);
}

void CTileEffect::Run(plat::Dc& target, const plat::RECT& dest) {
  // Also keeps the modulo at the end from dividing by zero.
  if (m_nTileCount <= 0) return;
  m_rcDest = dest;
  const int tileLeft = m_nTile * kTile;
  if (m_nStyle == 0) {
    for (int k = 0; k < 10; ++k) {
      // The inset falls from 36 (an 8 x 8 box) to 0 (the whole tile), each box covering the last.
      const int inset = 4 * (9 - k);
      CopyPiece(target, plat::RECT{tileLeft + inset, inset, tileLeft + kTile - inset, kTile - inset});
      Pause(kBoxPauseMs);
    }
  } else {
    for (const auto& [c, r] : CellOrder(m_nStyle)) {
      const int x = tileLeft + c * kCell, y = r * kCell;
      CopyPiece(target, plat::RECT{x, y, x + kCell, y + kCell});
      Pause(kCellPauseMs);
    }
  }
  // Both advance together, so with 4 tiles each tile keeps the same style.
  m_nTile = (m_nTile + 1) % m_nTileCount;
  m_nStyle = (m_nStyle + 1) % kStyles;
}
