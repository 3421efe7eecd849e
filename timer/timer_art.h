#pragma once
// The timer window's pictures.
#include "platform/ui/gdi.h"

namespace res {

void DrawTimerClockCaption(plat::Dc& dc);  // 519: 200 x 25, the clock's label and its well
void DrawTimerPlayCaption(plat::Dc& dc);   // 636: 130 x 18
void DrawTimerRecCaption(plat::Dc& dc);    // 634: 130 x 18
void DrawTimerSetButton(plat::Dc& dc);     // 563: 70 x 128, the set button's four faces at x 38
void DrawTimerColon(plat::Dc& dc);         // 2310: 8 x 10, the colon between hour and minute fields
// The list rows' frame pieces (0 left end, 1 right end, 2 upper edge, 3
// lower edge, 4 the divider after the number cell), normal or selected.
void DrawTimerRowFrame(plat::Dc& dc, int piece, bool selected);
// A label plate of the timer dialogs, as large as the bitmap.
void DrawTimerLabel(plat::Dc& dc, const char* text);

}  // namespace res
