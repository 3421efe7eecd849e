#pragma once
// Paints a skinned area from a table of skin parts: small rectangles cut
// from one skin bitmap, each anchored to a side of the target rectangle and
// drawn in its own way (tiled down, tiled across, copied once, copied
// through a mask). One table frames an area of any size from a 25 x 25
// corner-and-edge picture; another draws one of a row of small icons.
#include <cstdint>

#include "platform/ui/gdi.h"

struct SkinPart {
  std::int32_t nBitmapId;  // the picture the part was cut from; not read when drawing
  std::uint8_t nVAnchor;   // 0: top at the target's top; 1: bottom at the target's bottom
  std::uint8_t nHAnchor;   // 0: left at the target's left; 1: right at the target's right
  std::int32_t nMode;      // one of the modes below
  std::int32_t x;          // the part in the atlas
  std::int32_t y;
  std::int32_t nWidth;
  std::int32_t nHeight;
};

class CSkinPartPainter {
 public:
  // Draw modes of a part.
  static constexpr int kSkip = 0;
  static constexpr int kTileDown = 1;
  static constexpr int kTileAcross = 2;
  static constexpr int kCopy = 3;
  static constexpr int kMasked = 4;

  // The frame of eight parts on sheet 988 (edges first, corners last).
  static const SkinPart kFrameTable[8];
  // The row icons of the lists on sheet 987, masks directly below them, and
  // the alternate set for protected tracks (parts 7 to 10 the same).
  static const SkinPart kRowIconTable[11];
  static const SkinPart kRowIconTableAlt[11];

  CSkinPartPainter();

  // Binds the painter to a table (not owned) and its atlas; mask may be
  // null (masked parts then take their mask from directly below them).
  void Init(void* owner, const SkinPart* parts, int count, const plat::Bitmap* atlas,
            const plat::Bitmap* mask);

  // index < 0 draws every part in table order; 0..count-1 draws that part
  // (as kCopy when copyOnce is set); count or more draws nothing.
  void Draw(plat::Dc& dc, plat::RECT target, int index, bool copyOnce);
  // One part by its mode, a copied-once part stretched from its anchored
  // place to the target's size (halftone).
  void DrawStretched(plat::Dc& dc, plat::RECT target, int index);
  // what = 1: height, 2: width; -1 for an index of count or more.
  std::int32_t GetPartSize(int index, int what) const;
  // (0, 0, width, height) of the part; rc untouched for an index out of range.
  void GetPartRect(int index, plat::RECT* rc) const;

  void* GetOwner() const { return m_pOwner; }
  int GetPartCount() const { return m_nParts; }

 private:
  bool ValidIndex(int index) const { return index >= 0 && index < m_nParts; }
  void Position(const SkinPart& part);
  void DrawPart(plat::Dc& dc, const plat::Dc& atlas, const SkinPart& part, int mode, bool stretch);

  void* m_pOwner = nullptr;
  const SkinPart* m_pParts = nullptr;
  int m_nParts = 0;
  const plat::Bitmap* m_pAtlas = nullptr;
  const plat::Bitmap* m_pMask = nullptr;
  plat::RECT m_rcTarget;
  plat::POINT m_ptPart;
  int m_nMode = 0;
};
