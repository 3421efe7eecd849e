#pragma once
// Small byte scanners shared by the radio's file readers; none reads past
// the buffer it is given.
#include <cstddef>
#include <string_view>

namespace textscan {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20; }

// Moves *pos behind the line feed of the line it is in (or to the end).
inline void SkipLine(std::string_view b, std::size_t* pos) {
  while (*pos < b.size() && b[*pos] != '\n') ++*pos;
  if (*pos < b.size()) ++*pos;
}

inline bool StartsWith(std::string_view b, std::size_t pos, std::string_view what) {
  return b.size() - pos >= what.size() && b.substr(pos, what.size()) == what;
}

}  // namespace textscan
