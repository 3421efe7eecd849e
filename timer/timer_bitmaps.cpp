// The timer window's rows of the bitmap table (res/bitmap_table.h).
#include "res/bitmap_table.h"
#include "res/row_index.h"
#include "timer/timer_art.h"

namespace res {

using namespace plat;

namespace {

// A row holds a bitmap's id, width, height and painter. A painter takes just the Dc, so rows that
// share one bind its other arguments in a lambda: 525 is piece 0 unselected and 517 the same piece
// selected. A label plate is drawn as large as its bitmap, so the size in the row decides the size
// of the plate.
constexpr BitmapRow kRows[] = {
    {519, 200, 25, DrawTimerClockCaption},
    {636, 130, 18, DrawTimerPlayCaption},
    {634, 130, 18, DrawTimerRecCaption},
    {563, 70, 128, DrawTimerSetButton},
    {2310, 8, 10, DrawTimerColon},
    // The timer lists' row frames (normal, then selected) and the label
    // plates of the timer dialogs.
    {525, 3, 20, [](Dc& dc) { DrawTimerRowFrame(dc, 0, false); }},
    {518, 3, 20, [](Dc& dc) { DrawTimerRowFrame(dc, 1, false); }},
    {524, 16, 1, [](Dc& dc) { DrawTimerRowFrame(dc, 2, false); }},
    {540, 16, 1, [](Dc& dc) { DrawTimerRowFrame(dc, 3, false); }},
    {516, 2, 20, [](Dc& dc) { DrawTimerRowFrame(dc, 4, false); }},
    {517, 3, 20, [](Dc& dc) { DrawTimerRowFrame(dc, 0, true); }},
    {522, 3, 20, [](Dc& dc) { DrawTimerRowFrame(dc, 1, true); }},
    {523, 16, 1, [](Dc& dc) { DrawTimerRowFrame(dc, 2, true); }},
    {476, 16, 1, [](Dc& dc) { DrawTimerRowFrame(dc, 3, true); }},
    {478, 2, 20, [](Dc& dc) { DrawTimerRowFrame(dc, 4, true); }},
    // The dialogs' captions end before their bank titles at x 93 (drawn
    // from x 22).
    {2482, 68, 16, [](Dc& dc) { DrawTimerLabel(dc, "TIMER PLAY"); }},
    {2483, 64, 16, [](Dc& dc) { DrawTimerLabel(dc, "TIMER REC"); }},
    {2484, 40, 14, [](Dc& dc) { DrawTimerLabel(dc, "Start"); }},
    {2485, 34, 14, [](Dc& dc) { DrawTimerLabel(dc, "End"); }},
    {2486, 50, 14, [](Dc& dc) { DrawTimerLabel(dc, "Source"); }},
    {2487, 42, 14, [](Dc& dc) { DrawTimerLabel(dc, "Mode"); }},
    {2488, 34, 14, [](Dc& dc) { DrawTimerLabel(dc, "Rec"); }},
    {2489, 66, 14, [](Dc& dc) { DrawTimerLabel(dc, "Rec Mode"); }},
    {2490, 40, 10, [](Dc& dc) { DrawTimerLabel(dc, "DAY"); }},
    {2491, 40, 10, [](Dc& dc) { DrawTimerLabel(dc, "HOUR"); }},
    {2492, 40, 10, [](Dc& dc) { DrawTimerLabel(dc, "MIN"); }},
    {2493, 44, 10, [](Dc& dc) { DrawTimerLabel(dc, "AM/PM"); }},
    {2494, 44, 10, [](Dc& dc) { DrawTimerLabel(dc, "YEAR"); }},
    {2495, 44, 10, [](Dc& dc) { DrawTimerLabel(dc, "MONTH"); }},
    {2496, 44, 10, [](Dc& dc) { DrawTimerLabel(dc, "TIME"); }},
};

// Two rows with the same id stop the build here; ids used by other blocks are not compared.
static_assert(IdsAreUnique(kRows), "a bitmap id appears twice in the block");

}  // namespace

// A const object at namespace scope has internal linkage unless it is declared extern, so without
// the word other sources could not link to the block. constinit has it filled in at compile time,
// ready before any dynamic initialiser runs.
extern constinit const BitmapBlock kTimerBitmaps{"timer", kRows};

}  // namespace res
