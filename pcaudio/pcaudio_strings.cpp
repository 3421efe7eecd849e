// The texts of the PC sources: the music files and their albums, the PC CD's
// drive, the PC function's states on the unit's display and the play-list
// tool bar.
// Rows of the program's string table (res/string_table.h).
#include "res/row_index.h"
#include "res/string_table.h"

namespace res {

namespace {

constexpr StringRow kRows[] = {
    {63170, "Cannot move My Album."},
    {63443, "The music file has an unsupported format, \nand could not be registered."},
    {63454, "The file may not be compatible with Tavrel, \nor may reside in a location outside of Tavrel's control. \n\nConfirm which is the case, and then perform the registration process again."},
    {63462, "Could not find a CD-ROM drive that can be used with Tavrel."},
    {63466, "The currently selected CD-ROM drive may not be capable of digital playback."},
    {63473, "Connecting"},
    {63474, "MUSIC LIB"},
    {63475, "WEB RADIO"},
    {63476, "Cannot Play"},
    {63477, "Cannot Pause"},
    {63478, "Cannot Found"},
    {63479, "Disconnect"},
    {63480, "Register to MUSIC LIBRARY."},
    {63485, "Ending dubbing because the music file \nto be dubbed cannot be found."},
    {63392, "PlayList registration"},
};

static_assert(IdsAreUnique(kRows), "a string id appears twice in the block");

}  // namespace

extern constinit const StringBlock kPcaudioStrings{"pcaudio", kRows};

}  // namespace res
