// The clip side's rows of the bitmap table (res/bitmap_table.h): the clip
// editor and viewer, the confirmation dialog and the jacket box's defaults.
#include "clips/clip_art.h"
#include "res/bitmap_table.h"
#include "res/edit_art.h"
#include "res/row_index.h"

namespace res {

using namespace plat;

namespace {

constexpr BitmapRow kRows[] = {
    {2369, 435, 187, DrawJacketDefaults},
    {2387, 7, 4, DrawClipTriangle},
    {2397, 7, 4, DrawClipTriangleBack},
    {2399, 19, 56, DrawClipPinBack},
    {2401, 19, 56, DrawClipPinMask},
    {2368, 19, 56, DrawClipPinSelected},
    {2367, 19, 56, DrawClipPin},
    {2388, 10, 16, DrawClipBarLeft},
    {2389, 10, 16, DrawClipBarPiece},
    {2390, 10, 16, DrawClipBarRight},
    {2268, 99, 60, DrawClipPlate},
    {2366, 90, 12, DrawClipDigits},
    {2409, 41, 37, DrawClipFrameSelected},
    {2410, 41, 37, DrawClipFrameMask},
    {2413, 41, 37, DrawClipFrame},
    {2289, 16, 16, DrawClipBmpIcon},
    {2404, 16, 16, DrawClipBmpIconSelected},
    {2290, 16, 16, DrawClipJpgIcon},
    {2405, 16, 16, DrawClipJpgIconSelected},
    {2260, 96, 18, DrawClipEditTitle},
    {2262, 101, 20, DrawClipStockHeader},
    {2261, 101, 6, DrawClipStockBottom},
    {2265, 6, 6, DrawClipCornerTopLeft},
    {2266, 6, 6, DrawClipCornerTopRight},
    {2263, 6, 6, DrawClipCornerBottomLeft},
    {2264, 6, 6, DrawClipCornerBottomRight},
    {2358, 4, 16, DrawClipViewerLeftEdge},
    {2359, 4, 16, DrawClipViewerRightEdge},
    {24080, 437, 80, DrawClipButtonSheet},
    // The confirmation dialog's picture, an edit dialog's title plate.
    {433, 120, 20, [](Dc& dc) { editart::Title(dc, "ERASE"); }},
};

static_assert(IdsAreUnique(kRows), "a bitmap id appears twice in the block");

}  // namespace

extern constinit const BitmapBlock kClipBitmaps{"clips", kRows};

}  // namespace res
