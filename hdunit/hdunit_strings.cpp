// The hard-disk unit's texts: the CD-information scope dialog and the
// recording's end report.
// Rows of the program's string table (res/string_table.h).
#include "res/row_index.h"
#include "res/string_table.h"

namespace res {

namespace {

constexpr StringRow kRows[] = {
    {63404, "Get CDDB information for selected track."},
    {63405, "Get CDDB information both for selected track \nand for tracks recorded from the same CD."},
    // The program's own: the lines of a recording's end report (its heading
    // is the shared 63936) that name what the unit was not given.
    {63967, "Album %d: the album's title and artist"},
    {63968, "Album %d: track %d"},
};

static_assert(IdsAreUnique(kRows), "a string id appears twice in the block");

}  // namespace

extern constinit const StringBlock kHdUnitStrings{"hdunit", kRows};

}  // namespace res
