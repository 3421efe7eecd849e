#pragma once
// The source windows' own art: the sizing grip in the corner of the body
// (bitmap 469) and the pointers of the panes (cursors 105, 106, 751, 752).
#include "platform/ui/gdi.h"

namespace res {

// 469, 12 x 12: three rows of grip dots rising to the right.
void DrawSubWindowCorner(plat::Dc& dc);
// 105 drag of titles (arrow with a page), 106 drop refused (arrow with a
// barred circle), 751 splitter (left-right arrows with a bar), 752 hand over
// a link; a null icon for any other id.
plat::Icon MakeSubWindowCursor(int id);

}  // namespace res
