// The texts of the recording window and the easy bar's step-by-step
// recording.
// Rows of the program's string table (res/string_table.h).
#include "res/row_index.h"
#include "res/string_table.h"

namespace res {

namespace {

constexpr StringRow kRows[] = {
    {61228, "Disc not found."},
    {61279, "The function was changed on the equipment side. \nNow closing the window."},
    // The recording window when a PC source has lost its function code.
    {63157, "The FileMedia association has been corrupted.\nTo perform dubbing normally, specify the association in the Option dialog box\nand then select the FileMedia function again."},
    {63158, "The PCCD association has been corrupted.\nTo perform dubbing normally, specify the association in the Option dialog box\nand then select the PCCD function again."},
    {63163, "Switch to Synchro recording mode."},
    {63369, "High speed"},
    {63370, "Normal speed"},
    {63376, "Deleting from track"},
    {63377, "to track"},
    {63378, "MD recordable time : "},
    {63379, "minutes"},
    {63380, "seconds"},
    {63381, "Dubbing in progress..."},
    {63409, "Closing the window will stop recording. \nDo you want to close the window?"},
    {63429, "Aborting the recording operation because a non-CD disc was loaded."},
    // The easy bar's title buttons.
    {61268, "Cancel button"},
    {63431, "Normal mode button"},
};

static_assert(IdsAreUnique(kRows), "a string id appears twice in the block");

}  // namespace

extern constinit const StringBlock kRecordingStrings{"recording", kRows};

}  // namespace res
