// The texts of the timer window and its program dialogs.
// Rows of the program's string table (res/string_table.h).
#include "res/row_index.h"
#include "res/string_table.h"

namespace res {

namespace {

constexpr StringRow kRows[] = {
    {61231, "The Start time and the End time are the same time."},
    {61232, "Source has not been set."},
    {61233, "Rec has not been set."},
    {61234, "Rec Mode has not been set."},
    {61235, "Mode has not been set."},
    {63266, "TIMER SET button"},
    {63399, "Get PC TIME"},
};

static_assert(IdsAreUnique(kRows), "a string id appears twice in the block");

}  // namespace

extern constinit const StringBlock kTimerStrings{"timer", kRows};

}  // namespace res
