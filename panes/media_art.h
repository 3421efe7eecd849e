#pragma once
// The pictures the media trees draw: the tree glyphs of the shared skin
// sheet, the source icons (bitmap 2434) and the kind icons (bitmap 2435),
// each 16 x 16 with its mask directly below, and the play-mark strips
// (737 to 741, 16 x 16 frames side by side).
#include "skin/skin_part_painter.h"

namespace mediaart {

inline constexpr int kSourceIconBitmap = 2434;
inline constexpr int kKindIconBitmap = 2435;
inline constexpr int kSourceIconCount = 44;  // two per source type 0..21
inline constexpr int kKindIconCount = 20;

// The tree glyphs: root mark, collapsed, expanded, vertical line, branch,
// last branch, and the 13-pixel connector.
enum Glyph { kRoot = 0, kCollapsed, kExpanded, kLine, kBranch, kLastBranch, kConnector, kGlyphCount };
extern const SkinPart kGlyphTable[kGlyphCount];

// Kind icons of bitmap 2435.
inline constexpr int kDvdKindFirst = 0;     // two per disc kind 0..4: current, other
inline constexpr int kGroupIcon = 10;       // MD group without (10) and with (11) its flag
inline constexpr int kAlbumIcon = 12;       // file album; 13 the album being played
inline constexpr int kFolderSelected = 14;  // 15 a folder
inline constexpr int kDiscKindFirst = 16;   // the selector: kind k current 2k - 4 + 16, other 2k - 3 + 16

// Binds a painter to one of the tables: the tree glyphs over the shared
// icon sheet, the icons over their bitmap, loaded into `sheet` (kept by
// the tree for the painter's life).
void BindGlyphs(CSkinPartPainter& painter, void* owner);
void BindSourceIcons(CSkinPartPainter& painter, void* owner, plat::Bitmap& sheet);
void BindKindIcons(CSkinPartPainter& painter, void* owner, plat::Bitmap& sheet);

}  // namespace mediaart
