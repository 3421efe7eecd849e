/*
 * Supplies the fixed tables of image cells that the tree painters draw from, and binds a painter
 * to one of them. The glyphs lie on the shared skin sheet; the two icon sets lie on bitmaps the
 * caller holds, loaded at the first bind.
 */
#include "panes/media_art.h"

#include <array>

#include "platform/ui/resources.h"
#include "skin/skin_context.h"

namespace mediaart {

namespace {

constexpr int kSheet = CSkinContext::kSheetIcons;

template <int N>
constexpr std::array<SkinPart, N> Cells(int bitmap) {
  std::array<SkinPart, N> parts{};
  // Cells stand side by side in the strip, so cell 3 starts at x = 16 * 3 = 48 and ends before 64.
  for (int i = 0; i < N; ++i) parts[i] = SkinPart{bitmap, 0, 0, CSkinPartPainter::kMasked, 16 * i, 0, 16, 16};
  return parts;
}

constexpr auto kSourceCells = Cells<kSourceIconCount>(kSourceIconBitmap);
constexpr auto kKindCells = Cells<kKindIconCount>(kKindIconBitmap);

}  // namespace

const SkinPart kGlyphTable[kGlyphCount] = {
    {kSheet, 0, 0, CSkinPartPainter::kMasked, 203, 32, 7, 16},  {kSheet, 0, 0, CSkinPartPainter::kMasked, 211, 32, 7, 16},
    {kSheet, 0, 0, CSkinPartPainter::kMasked, 219, 32, 7, 16},  {kSheet, 0, 0, CSkinPartPainter::kMasked, 227, 32, 7, 16},
    {kSheet, 0, 0, CSkinPartPainter::kMasked, 235, 32, 7, 16},  {kSheet, 0, 0, CSkinPartPainter::kMasked, 243, 32, 7, 16},
    {kSheet, 0, 0, CSkinPartPainter::kMasked, 1566, 33, 13, 16},
};

void BindGlyphs(CSkinPartPainter& painter, void* owner) {
  painter.Init(owner, kGlyphTable, kGlyphCount, &CSkinContext::GetSkinSheet(kSheet), nullptr);
}

void BindSourceIcons(CSkinPartPainter& painter, void* owner, plat::Bitmap& sheet) {
  // A sheet that is already loaded is used again, so a repeated bind does not load the bitmap
  // twice.
  if (sheet.IsNull()) sheet = plat::LoadBitmap(kSourceIconBitmap);
  painter.Init(owner, kSourceCells.data(), kSourceIconCount, &sheet, nullptr);
}

void BindKindIcons(CSkinPartPainter& painter, void* owner, plat::Bitmap& sheet) {
  if (sheet.IsNull()) sheet = plat::LoadBitmap(kKindIconBitmap);
  painter.Init(owner, kKindCells.data(), kKindIconCount, &sheet, nullptr);
}

}  // namespace mediaart
