// The hard-disk unit's rows of the bitmap table (res/bitmap_table.h).
#include "res/art.h"
#include "res/bitmap_table.h"
#include "res/row_index.h"

namespace res {

using namespace plat;

namespace {

// The recording fader's scale: a dark panel with a second grid and a base
// line under the fader's shape.
void DrawFaderScale(Dc& dc) {
  dc.FillSolidRect(RECT{0, 0, 216, 62}, RGB(0x2B, 0x2F, 0x4A));
  for (int x = 12; x <= 208; x += 14) dc.FillSolidRect(RECT{x, 4, x + 1, 60}, RGB(0x44, 0x4A, 0x70));
  dc.FillSolidRect(RECT{12, 60, 208, 61}, RGB(0xC8, 0xC8, 0xD0));
}

constexpr BitmapRow kRows[] = {
    // The recording-option dialogs: their title, the fader's scale and the
    // dividing rule.
    {939, 120, 19, [](Dc& dc) { art::TitlePlate(dc, "REC OPTION"); }},
    {940, 216, 62, DrawFaderScale},
    {941, 230, 2, [](Dc& dc) {
       dc.FillSolidRect(RECT{0, 0, 230, 1}, ColorRef(0x8C8C8C));
       dc.FillSolidRect(RECT{0, 1, 230, 2}, ColorRef(0xF0F0F0));
     }},
};

static_assert(IdsAreUnique(kRows), "a bitmap id appears twice in the block");

}  // namespace

extern constinit const BitmapBlock kHdUnitBitmaps{"hdunit", kRows};

}  // namespace res
