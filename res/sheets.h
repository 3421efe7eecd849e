#pragma once
// Drawing functions of the generated bitmaps, one per bitmap id.
#include "platform/ui/gdi.h"

namespace res {

void DrawGlyphAtlas(plat::Dc& dc);  // 408
void DrawGlyphMask(plat::Dc& dc);   // 409, from 408
void DrawSheet987(plat::Dc& dc);
void DrawSheet988(plat::Dc& dc);

// Fills the mask cell (mx, my) from the face cell (fx, fy) of the same
// picture: black where the face shows, white where the ground stays.
void MaskFromFace(plat::Dc& dc, int fx, int fy, int w, int h, int mx, int my);

}  // namespace res
