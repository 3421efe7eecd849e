#pragma once
// The program's genre file: when the program folder has no "genre.ini", one
// is written from the string table's genre names (numbers 0-147, the six
// user genres numbered 248-253, their names empty).
#include <string>

// false when the file was missing and could not be written.
bool InstallGenreFile(const std::string& folder);
