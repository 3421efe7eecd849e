// The texts of the CD information and the label export: the search dialog,
// the CDDB lookups and cache, the proxy password and the label programs.
// Rows of the program's string table (res/string_table.h).
#include "res/row_index.h"
#include "res/string_table.h"

namespace res {

namespace {

constexpr StringRow kRows[] = {
    {61236, "The corresponding printing software has not been installed."},
    {61237, "Could not create intermediate file for printing."},
    {61239, "Could not start Etikon."},
    {61243, "Could not save CSV file."},
    {61345, "Set the media correctly."},
    {61346, "Set the item correctly."},
    {61347, "Set the keyword."},
    {63151, "Cannot search data base.\n Cancel to exit."},
    {63356, "Are you sure you want to clear the cache?"},
    {63391, "Corresponding disc found."},
    {63395, "Corresponding disc not found."},
    {63396, "Could not connect to server."},
    {63428, "Did not find a disc from CDDB that is a complete match, \nbut did find a disc with information that almost matches."},
    // The program's own: answers of the CD-information server that could not
    // be used.
    {63931, "The CD-information server did not answer in time."},
    {63932, "The CD-information server's answer was too large to be read."},
    {63960, "The CD-information server's answer could not be read."},
    {63961, "The CD-information server's answer was cut short."},
    {63962, "The CD-information server sent the request to another address. Check the server setting."},
    {63963, "The CD-information server answered with an error."},
    // The program's own: CD information in a script the titles cannot hold.
    {63964, "Some texts of this CD information hold characters that cannot be stored. They were stored as \"?\"."},
    // The program's own: no secret store for the proxy password.
    {63939, "No keyring answers, so the proxy password cannot be stored. It is kept only until the program ends, and never written anywhere in the clear."},
    {63940, "No keyring answers, so the proxy password found in the settings stays there until a keyring can take it."},
};

static_assert(IdsAreUnique(kRows), "a string id appears twice in the block");

}  // namespace

extern constinit const StringBlock kCdinfoStrings{"cdinfo", kRows};

}  // namespace res
