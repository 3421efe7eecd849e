#pragma once
// The art of the function-button panels: their faces in the glyph atlas
// (408, at the places the panels cut them) and the backgrounds the buttons
// restore under themselves (2238, 2239, 2241, 2244).
#include "platform/ui/gdi.h"

namespace res {

// Draws every panel face into the atlas; called last by the atlas drawing.
void DrawPanelCells(plat::Dc& atlas);
// The pane ground under the panel buttons.
void DrawPanelBackground(plat::Dc& dc);
// The ground of the dubbing window's recording strip, under its buttons.
void DrawRecStripBackground(plat::Dc& dc);

}  // namespace res
