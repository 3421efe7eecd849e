#pragma once
// The art of the source lists: the animated state pictures of a track row
// (strips of four 15 x 15 frames side by side: 711 selected, 712 cursor,
// 713 marked, 642 playing; for a protected MD track 2380, 651, 2378,
// 2377 with a small lock) and the folder picture of an album row (919,
// 24 x 24).
#include "platform/ui/gdi.h"

namespace res {

void DrawStripSelected(plat::Dc& dc);           // 711, 60 x 15
void DrawStripCursor(plat::Dc& dc);             // 712
void DrawStripMarkLow(plat::Dc& dc);            // 713
void DrawStripPlaying(plat::Dc& dc);            // 642
void DrawStripSelectedProtected(plat::Dc& dc);  // 2380
void DrawStripCursorProtected(plat::Dc& dc);    // 651
void DrawStripMarkLowProtected(plat::Dc& dc);   // 2378
void DrawStripPlayingProtected(plat::Dc& dc);   // 2377
void DrawFolderPicture(plat::Dc& dc);           // 919, 24 x 24
// The source panels' caption parts and the edges of their upper background,
// drawn into the glyph atlas (408) from x 3660 (the panels cut them there).
void DrawSourcePanelCaptions(plat::Dc& dc);

}  // namespace res
