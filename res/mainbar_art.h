#pragma once
// The art of the main bar: sheet 989 (the bar's body, its right end and
// title piece, the display frame, the title, transport and toolbar buttons,
// the dividers, the activation lamps and the wide volume segments), sheet
// 990 (the function icons and the track display's icons) and the normal
// volume bar's segments (410 lit, 411 unlit) and buttons (412).
//
// Every face is drawn over the bar body row it lands on, so buttons need no
// mask: their rounded corners show the body that lies under them.
#include "platform/ui/gdi.h"

namespace res {

void DrawMainBarSheet(plat::Dc& dc);         // 989, 1320 x 152
void DrawMainBarIcons(plat::Dc& dc);         // 990, 272 x 16
void DrawMainBarVolumeLit(plat::Dc& dc);     // 410, 2 x 15
void DrawMainBarVolumeUnlit(plat::Dc& dc);   // 411, 2 x 15
void DrawMainBarVolumeButtons(plat::Dc& dc); // 412, 32 x 76: minus and plus, four rows of 19

// The colour of the bar body at a row of the bar (0 to 67).
plat::COLORREF MainBarBodyAt(int y);

}  // namespace res
