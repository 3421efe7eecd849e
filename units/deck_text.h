#pragma once
// Small pieces of the decks' texts shared by the unit models' sources.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

namespace decktext {

// A text ends at its first NUL, as the titles of the database and the units do.
inline std::string_view UpToNul(std::string_view text) {
  return text.substr(0, std::min(text.find('\0'), text.size()));
}

// A name with a number after it ("disc3", "track12").
inline std::string Numbered(const char* stem, int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%d", stem, n);
  return buf;
}

}  // namespace decktext
