// The texts of the MD edit dialogs: erase, combine, move, undo, the group
// registration choice and the edit failures.
// Rows of the program's string table (res/string_table.h).
#include "res/row_index.h"
#include "res/string_table.h"

namespace res {

namespace {

// Some rows are fragments that get joined with numbers, so their spaces and commas matter: rows
// 63400 and 63401 with album 3 and track 5 give "Move album no.3, track no.5". CMoveTrackDlg loads
// its rows by literal id, so an id changed here has to change there too.
constexpr StringRow kRows[] = {
    {61206, "Are you sure you want to erase selected track?"},
    {61207, "Are you sure you want to erase contents of disc?"},
    {61208, "Are you sure you want to erase current track?"},
    {61215, "Combine track "},
    {61216, "and track "},
    {61217, "and position as track "},
    {61218, "Move track "},
    {61219, "to track "},
    {61281, "Could not begin the editing task. Processing aborted."},
    {61330, "A communication error occurred."},
    {63166, "Are you sure you want to delete the selected data?"},
    {63172, "Undo "},
    {63179, "Are you sure you want to delete the album or folder?"},
    {63261, "Cannot execute if a previously recorded track is included."},
    {63400, "Move album no."},
    {63401, ", track no."},
    {63402, "to album no."},
    {63407, "This editing function cannot be undone. Are you sure you want to proceed?"},
    {63432, "The destination track is dependent on the configuration of the group information. \nUse the buttons below to select the registration method."},
    {63433, "The recording registration destination is dependent on the configuration of the group information. \nUse the buttons below to select the registration method."},
    {63434, "Immediately previous group"},
    {63435, "Outside a group"},
    {63436, "Immediately following group"},
    {63463, "Release the selected group registration."},
    {63464, "Delete all groups."},
};

// Checked at compile time, so a row added under an id already in the block stops the build.
static_assert(IdsAreUnique(kRows), "a string id appears twice in the block");

}  // namespace

// A const at namespace scope has internal linkage unless declared extern; constinit makes the
// compiler refuse an initialiser that would have to run at start-up.
extern constinit const StringBlock kMdEditStrings{"mdedit", kRows};

}  // namespace res
