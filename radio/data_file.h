#pragma once
// Whole-file reads and safe rewrites of the radio's small text files.
#include <string>
#include <string_view>

class CFileSystem;

// The whole file; *found is false (and the text empty) when it cannot be
// read.
std::string ReadWholeFile(CFileSystem& files, const std::string& path, bool* found);

// Writes `data` beside `path` and renames it over the old file, so a failed
// write keeps the previous file; false when it failed.
bool ReplaceFile(CFileSystem& files, const std::string& path, std::string_view data);

// Creates `path` with `contents` unless a file is there already.
void InstallFileIfMissing(CFileSystem& files, const std::string& path, std::string_view contents);
