// The tuner's and web radio's rows of the bitmap table (res/bitmap_table.h).
#include "radio/radio_art.h"
#include "res/art.h"
#include "res/bitmap_table.h"
#include "res/row_index.h"

namespace res {

using namespace plat;

namespace {

constexpr BitmapRow kRows[] = {
    // The preset dialogs' Cancel button beside Memory.
    {2334, 60, 24, [](Dc& dc) { art::TextButtonFace(dc, "Cancel", art::kNormal); }},
    {2333, 60, 24, [](Dc& dc) { art::TextButtonFace(dc, "Cancel", art::kPressed); }},
    // The preset dialogs' picture at their top-left.
    {645, 33, 19, DrawPresetDialogPicture},
    // The tuner and web-radio source panels.
    {560, 29, 7, [](Dc& dc) { DrawRadioCaption(dc, 29, 7, "RADIO"); }},
    {561, 61, 7, [](Dc& dc) { DrawRadioCaption(dc, 61, 7, "PRESET LIST"); }},
    {562, 44, 9, [](Dc& dc) { DrawRadioCaption(dc, 44, 9, "URL"); }},
    {606, 66, 47, DrawBandPicture},
    {2436, 30, 15, [](Dc& dc) { DrawStationMarkStrip(dc, false); }},
    {2437, 30, 15, [](Dc& dc) { DrawStationMarkStrip(dc, true); }},
};

static_assert(IdsAreUnique(kRows), "a bitmap id appears twice in the block");

}  // namespace

extern constinit const BitmapBlock kRadioBitmaps{"radio", kRows};

}  // namespace res
