#pragma once
// The art of the kit's lists, scroll bars, tab strips and mode selectors:
// the scroll arrow icons (475 down, 477 up), the tab page corners (978
// bottom-left, 979 bottom-right), the default row picture (918) and the
// mode selector faces on sheet 988.
#include "platform/ui/gdi.h"

namespace res {

plat::Icon MakeScrollArrowIcon(bool up);  // 475 (down), 477 (up), 16 x 16
void DrawTabCornerLeft(plat::Dc& dc);     // 978, 4 x 4
void DrawTabCornerRight(plat::Dc& dc);    // 979, 4 x 4
void DrawDefaultPicture(plat::Dc& dc);    // 918, 48 x 48
// Sheet 988 of the kit with the mode selector faces (11 x 10, normal, hot,
// pressed, disabled): kinds 0, 1 and 2 at x 138, 150, 162, 174 on rows
// 70, 59 and 48, kind 4 at x 1450, 1462, 1474 on row 53.
void DrawKitSheet988(plat::Dc& dc);
// The music-list and play-list areas' cells on sheet 988 (music_list_art).
void DrawMusicListCells(plat::Dc& dc);

}  // namespace res
