// The rows of the recording window and the easy bar in the bitmap table
// (res/bitmap_table.h).
#include "recording/dubbing_art.h"
#include "recording/easy_art.h"
#include "res/art.h"
#include "res/bitmap_table.h"
#include "res/row_index.h"

namespace res {

using namespace plat;

namespace {

constexpr BitmapRow kRows[] = {
    // The recording window's strip.
    {953, 400, 62, DrawRecordingAnimation},
    // The easy bar's recording steps.
    {2416, 260, 24, DrawEasyStepSource},
    {2417, 200, 18, DrawEasySourceHint},
    {2418, 260, 24, DrawEasyStepDisc},
    {2419, 260, 24, DrawEasyStepStation},
    {2420, 260, 24, DrawEasyStepDest},
    {2421, 260, 24, DrawEasyStepSettings},
    {2480, 260, 24, DrawEasyStepMdSpace},
    {2481, 260, 24, DrawEasyStepAlbum},
    {2423, 110, 12, DrawEasyCaptionMode},
    {2424, 110, 12, DrawEasyCaptionErase},
    {2425, 110, 12, DrawEasyCaptionAlbum},
    {2426, 1364, 78, DrawEasyFunctionPictures},
    {2427, 288, 78, DrawEasyDiscPictures},
    {2403, 16, 16, DrawEasyBandPicture},
    {2428, 150, 24, [](Dc& dc) { art::TitlePlate(dc, "EASY MODE"); }},
};

static_assert(IdsAreUnique(kRows), "a bitmap id appears twice in the block");

}  // namespace

extern constinit const BitmapBlock kRecordingBitmaps{"recording", kRows};

}  // namespace res
