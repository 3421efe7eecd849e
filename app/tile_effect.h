#pragma once
// CTileEffect: shows the 80 x 80 tiles of a strip one after another in one
// place of a window, each revealed over the old one by a wipe. Four wipe
// styles take turns: 0 a box growing from the centre, 1 an inward spiral of
// 8 x 8 cells, 2 alternating columns, 3 snake rows. One Run is one whole
// wipe with its pauses (0.5 s for style 0, 1 s for the others), on the
// caller's thread; the About dialog calls it from a 2000 ms timer.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/ui/gdi.h"

class CTileEffect {
 public:
  static constexpr int kTile = 80;
  static constexpr int kCell = 8;
  static constexpr int kCells = kTile / kCell;  // cells across and down
  static constexpr int kStyles = 4;
  static constexpr std::uint32_t kBoxPauseMs = 50;
  static constexpr std::uint32_t kCellPauseMs = 10;

  // The strip stays the caller's and must outlive the effect.
  explicit CTileEffect(const plat::Bitmap& strip);
  virtual ~CTileEffect();
  CTileEffect(const CTileEffect&) = delete;
  CTileEffect& operator=(const CTileEffect&) = delete;

  // Reveals the current tile at the destination's top-left corner with the
  // current style, then moves on to the next tile and style. A strip
  // narrower than one tile shows nothing.
  void Run(plat::Dc& target, const plat::RECT& dest);

  int GetCurrentStyle() const { return m_nStyle; }
  int GetCurrentTile() const { return m_nTile; }
  int GetTileCount() const { return m_nTileCount; }
  const plat::RECT& GetDestination() const { return m_rcDest; }

  // The order in which styles 1 to 3 copy their cells: (column, row) pairs.
  static std::vector<std::pair<int, int>> CellOrder(int style);

 protected:
  // The pause between two steps of a wipe (the process clock).
  virtual void Pause(std::uint32_t ms);

 private:
  void CopyPiece(plat::Dc& target, const plat::RECT& piece);

  int m_nStyle = 0;
  int m_nTile = 0;
  int m_nTileCount = 0;
  plat::RECT m_rcDest;
  plat::Dc m_dcMem;  // holds the strip
};
