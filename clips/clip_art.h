#pragma once
// The clip editor's pictures: the time strip (bar, pins, triangle), the
// plates of the marks with their digits and picture frames, the stock
// list's icons, and the editor's title, stock header and list corners.
#include "platform/ui/gdi.h"

namespace res {

void DrawClipTriangle(plat::Dc& dc);        // 2387: 7 x 4, the elapsed-time triangle
void DrawClipTriangleBack(plat::Dc& dc);    // 2397: 7 x 4
void DrawClipPinBack(plat::Dc& dc);         // 2399: 19 x 56, the strip under a pin
void DrawClipPinMask(plat::Dc& dc);         // 2401: 19 x 56, black pin on white
void DrawClipPinSelected(plat::Dc& dc);     // 2368: 19 x 56, orange head
void DrawClipPin(plat::Dc& dc);             // 2367: 19 x 56, grey head
void DrawClipBarLeft(plat::Dc& dc);         // 2388: 10 x 16
void DrawClipBarPiece(plat::Dc& dc);        // 2389: 10 x 16
void DrawClipBarRight(plat::Dc& dc);        // 2390: 10 x 16
void DrawClipPlate(plat::Dc& dc);           // 2268: 99 x 60
void DrawClipDigits(plat::Dc& dc);          // 2366: 90 x 12, digits 0-9 of 9 x 12
void DrawClipFrameSelected(plat::Dc& dc);   // 2409: 41 x 37
void DrawClipFrameMask(plat::Dc& dc);       // 2410: 41 x 37
void DrawClipFrame(plat::Dc& dc);           // 2413: 41 x 37
void DrawClipBmpIcon(plat::Dc& dc);         // 2289: 16 x 16
void DrawClipBmpIconSelected(plat::Dc& dc); // 2404: 16 x 16
void DrawClipJpgIcon(plat::Dc& dc);         // 2290: 16 x 16
void DrawClipJpgIconSelected(plat::Dc& dc); // 2405: 16 x 16
void DrawClipEditTitle(plat::Dc& dc);       // 2260: 96 x 18, "CLIP EDIT"
void DrawClipStockHeader(plat::Dc& dc);     // 2262: 101 x 20, "CLIP STOCK"
void DrawClipStockBottom(plat::Dc& dc);     // 2261: 101 x 6
void DrawClipCornerTopLeft(plat::Dc& dc);     // 2265: 6 x 6
void DrawClipCornerTopRight(plat::Dc& dc);    // 2266: 6 x 6
void DrawClipCornerBottomLeft(plat::Dc& dc);  // 2263: 6 x 6
void DrawClipCornerBottomRight(plat::Dc& dc); // 2264: 6 x 6
void DrawClipViewerLeftEdge(plat::Dc& dc);    // 2358: 4 x 16
void DrawClipViewerRightEdge(plat::Dc& dc);   // 2359: 4 x 16
// 2369: 435 x 187, the jacket box's 20 default pictures of 66 x 46 (CD, MD
// kinds, DVD kinds, tuner, PC sources ...), placed as the jacket part reads them.
void DrawJacketDefaults(plat::Dc& dc);
// 24080: 437 x 80, the editor's transport faces (play at x 0, fast reverse
// 138, fast forward 160, pause 184, stop 207, 16 high) and the recycle bin
// (x 414, 23 x 20), four state rows each; in the shared atlas these columns
// belong to the kit's glyph kinds.
void DrawClipButtonSheet(plat::Dc& dc);

}  // namespace res
