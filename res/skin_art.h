#pragma once
// The art of the skinned control kit: the glyph kinds of the shared atlas
// (408, mask 409 from it), the row icons of sheet 987, the frame and the
// activity marks of sheet 988, the small step arrows (598 down, 599 up) and
// the three pieces of the edit-box frame (628 left, 629 middle, 630 right).
#include "platform/ui/gdi.h"

namespace res {

void DrawSkinGlyphAtlas(plat::Dc& dc);  // 408: the generic atlas with the kit's cells
void DrawSkinSheet987(plat::Dc& dc);    // the generic sheet with the kit's row icons
void DrawSkinSheet988(plat::Dc& dc);    // the generic sheet with the kit's frame and marks
void DrawStepArrowDown(plat::Dc& dc);   // 598, 12 x 16: normal and pressed rows of 12 x 8
void DrawStepArrowUp(plat::Dc& dc);     // 599
void DrawEditFrameLeft(plat::Dc& dc);   // 628, 20 x 28
void DrawEditFrameMiddle(plat::Dc& dc); // 629, 20 x 28
void DrawEditFrameRight(plat::Dc& dc);  // 630, 20 x 28

}  // namespace res
