// The texts of the clip side: the clip editor's tool tips and questions, and
// the messages of the pictures (clips and jackets).
// Rows of the program's string table (res/string_table.h).
#include "res/row_index.h"
#include "res/string_table.h"

namespace res {

namespace {

constexpr StringRow kRows[] = {
    {2243, "Image file registration button"},
    {2245, "Add Mark button"},
    {2246, "Full screen display (Ctrl + >)"},
    {63441, "Exceeded the number of clips that can be created. \nTo add a new clip, first delete another clip registration."},
    {63162, "This image file cannot be displayed."},
    {63167, "Could not open the file."},
    {63168, "Decoding of compressed file failed. The file is an image file that cannot be displayed."},
    {63180, "The file is of a format that cannot be registered as a jacket."},
    {63421, "Too many files have been selected. \nReduce the number of files selected and register them."},
    {63422, "Are you sure you want to delete \nthe currently selected marker?"},
    {63423, "Are you sure you want to delete \nthe currently selected image?"},
    {63425, "Are you sure you want to delete \nthe currently selected image file?"},
    {63438, "Are you sure you want to delete \nthe currently selected plate?"},
    {63440, "Exceeded the number of marks that can be registered. \nTo add a new mark, first delete a mark (plate)."},
    {63442, "Exceeded the number of images that can be registered. \nTo add a new image, first delete another image."},
    {63467, "Cannot register a jacket image for a DVD."},
};

static_assert(IdsAreUnique(kRows), "a string id appears twice in the block");

}  // namespace

extern constinit const StringBlock kClipStrings{"clips", kRows};

}  // namespace res
