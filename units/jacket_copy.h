#pragma once
// Taking a picture file into the jacket folder. A file outside the folder
// is copied into it; the copy never replaces a different file of the same
// name but gets a name of its own ("x (2).bmp"; a file there with the same
// contents is taken as it is). Names are cut to `maxNameBytes` without
// splitting a character.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct JacketCopy {
  std::string name;     // the file name in the jacket folder
  std::string created;  // the file this call created, empty when none
};

// nullopt when the source is not a file or the copy fails.
std::optional<JacketCopy> CopyIntoJacketFolder(std::string_view sourcePath, const std::string& jacketFolder,
                                               std::size_t maxNameBytes);
