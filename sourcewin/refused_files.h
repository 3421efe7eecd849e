#pragma once
// The music files a registration run could not open (a file the player
// refuses, or a path too long for its record): told once after the run, as
// the string table's text followed by the files' names, instead of one
// nameless box per file. The names are those after the last folder, in the
// order tried; past kNamesShown the rest are counted.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

class CRefusedFiles {
 public:
  static constexpr std::size_t kNamesShown = 10;

  void Add(const std::string& path) { m_paths.push_back(path); }
  bool Empty() const { return m_paths.empty(); }
  // `text` (UTF-8), a blank line, then one name a line.
  std::string Text(const std::string& text) const;
  // Shows the program's one box (style bits of msgbox.h) with the string
  // table's text `stringId` when a file was refused, and forgets them.
  void Tell(int stringId, unsigned style);

 private:
  std::vector<std::string> m_paths;
};
