#pragma once
// The program's genre file: when the program folder has no "genre.ini", one
// is written from the string table's genre names (numbers 0-147, the six
// user genres numbered 248-253, their names empty). A file larger than an
// INI file can be is damaged: it is kept under its damaged name (noted in
// *setAside: file, where it now lies) and a fresh one takes its place.
#include <string>
#include <utility>
#include <vector>

// false when the file was missing and could not be written.
bool InstallGenreFile(const std::string& folder,
                      std::vector<std::pair<std::string, std::string>>* setAside = nullptr);
