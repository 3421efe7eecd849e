// The hard-disk unit's texts: the CD-information scope dialog.
// Rows of the program's string table (res/string_table.h).
#include "res/row_index.h"
#include "res/string_table.h"

namespace res {

namespace {

constexpr StringRow kRows[] = {
    {63404, "Get CDDB information for selected track."},
    {63405, "Get CDDB information both for selected track \nand for tracks recorded from the same CD."},
};

static_assert(IdsAreUnique(kRows), "a string id appears twice in the block");

}  // namespace

extern constinit const StringBlock kHdUnitStrings{"hdunit", kRows};

}  // namespace res
