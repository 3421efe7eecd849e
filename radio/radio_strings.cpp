// The texts of the tuner presets and the web radio.
// Rows of the program's string table (res/string_table.h).
#include "res/row_index.h"
#include "res/string_table.h"

namespace res {

namespace {

constexpr StringRow kRows[] = {
    {63465, "Cannot store in memory unless the Memory tab is selected. \nThe contents of the memory tab are stored in memory."},
    {63471, "Overwrite all presets."},
    {63483, "Could not connect to WEB RADIO."},
    {63484, "Disconnected from server."},
};

static_assert(IdsAreUnique(kRows), "a string id appears twice in the block");

}  // namespace

extern constinit const StringBlock kRadioStrings{"radio", kRows};

}  // namespace res
