// The MD edit dialogs' rows of the bitmap table (res/bitmap_table.h); the
// point arrows, which the hard-disk unit shows too, are in the shared block.
#include "mdedit/mdedit_art.h"
#include "res/bitmap_table.h"
#include "res/row_index.h"

namespace res {

using namespace plat;

namespace {

// Ties each bitmap id to a width, a height and the function that paints it, checks the ids at
// compile time and exports the rows as one named block. Sizes and painters must change together,
// since several painters use fixed coordinates: a meter column stacks 16 segments of 7 pixels,
// which fills exactly 112, and a curve button paints three rows of 30, hence 90. Ids 897 to 900
// share one painter that fits its frame to the surface it gets.
constexpr BitmapRow kRows[] = {
    {430, 120, 20, DrawAbEraseTitle},
    {431, 120, 20, DrawCombineTitle},
    {432, 120, 20, DrawDivideTitle},
    {434, 120, 20, DrawMoveTitle},
    {963, 120, 20, DrawUndoTitle},
    {627, 120, 20, DrawLevelShiftTitle},
    {438, 120, 20, DrawFadeInTitle},
    {552, 120, 20, DrawFadeOutTitle},
    {892, 170, 20, DrawRecLevelTitle},
    {901, 16, 109, DrawRecLevelTrack},
    {902, 14, 5, DrawRecLevelKnob},
    {893, 187, 112, DrawLevelMeter},
    {894, 1, 112, DrawLevelMeterColumn},
    {895, 1, 112, DrawLevelMeterLeft},
    {896, 1, 112, DrawLevelMeterRight},
    {897, 199, 6, DrawLevelMeterEdge},
    {898, 199, 6, DrawLevelMeterEdge},
    {899, 8, 124, DrawLevelMeterEdge},
    {900, 6, 124, DrawLevelMeterEdge},
    {846, 285, 36, DrawDivideSlider},
    {847, 275, 100, DrawDividePointBar},
    {848, 14, 32, DrawEditKnob},
    {851, 322, 40, DrawAbRangeSlider},
    {852, 150, 100, DrawAPointBar},
    {853, 150, 100, DrawBPointBar},
    {854, 150, 100, DrawBPointBarActive},
    {571, 48, 68, DrawFastSearchStrip},
    {526, 273, 36, DrawStartPointBack},
    {527, 273, 114, DrawRateBarBack},
    {528, 96, 111, DrawFadeSpritesIn},
    {529, 96, 111, DrawFadeSpritesOut},
    {536, 247, 53, DrawFadeShapeFastIn},
    {537, 230, 53, DrawFadeShapeSteepIn},
    {538, 247, 53, DrawFadeShapeFastOut},
    {539, 230, 53, DrawFadeShapeSteepOut},
    {680, 45, 90, DrawCurve1In},
    {681, 60, 90, DrawCurve2In},
    {682, 50, 90, DrawCurve3In},
    {683, 45, 90, DrawCurve1Out},
    {684, 60, 90, DrawCurve2Out},
    {685, 50, 90, DrawCurve3Out},
    {588, 52, 22, DrawSwapButton},
    {589, 52, 22, DrawSwapButtonPressed},
};

// Sees this table alone, so an id that another block also uses would still compile.
static_assert(IdsAreUnique(kRows), "a bitmap id appears twice in the block");

}  // namespace

// A namespace-scope const is private to its source file by default; extern makes the block
// linkable from others, and constinit rules out start-up code, so static initializers elsewhere
// can't find it unset.
extern constinit const BitmapBlock kMdEditBitmaps{"mdedit", kRows};

}  // namespace res
