#pragma once
// The source windows' own art: the sizing grip in the corner of the body
// (bitmap 469) and the pointers of the panes (cursors 105, 106, 751, 752).
#include "platform/ui/gdi.h"

namespace res {

// 469, 12 x 12: three rows of grip dots rising to the right.
void DrawSubWindowCorner(plat::Dc& dc);
// The status strip's frame parts, 7 x 7 each: 465 bottom edge, 466 left
// edge, 467 bottom-left corner, 470 right edge, 471 bottom-right corner.
void DrawStripBottom(plat::Dc& dc);
void DrawStripLeft(plat::Dc& dc);
void DrawStripBottomLeft(plat::Dc& dc);
void DrawStripRight(plat::Dc& dc);
void DrawStripBottomRight(plat::Dc& dc);
// The same parts in the shared sheet 988: 466 at (1265, 32), 470 at
// (1281, 32), 467 at (1265, 40), 465 at (1273, 40), 471 at (1281, 40).
void DrawStripCells(plat::Dc& dc);
// 105 drag of titles (arrow with a page), 106 drop refused (arrow with a
// barred circle), 751 splitter (left-right arrows with a bar), 752 hand over
// a link; a null icon for any other id.
plat::Icon MakeSubWindowCursor(int id);

}  // namespace res
