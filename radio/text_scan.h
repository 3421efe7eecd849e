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

// The line at *pos without its line end (LF or CR LF); *pos moves behind it.
inline std::string_view TakeLine(std::string_view b, std::size_t* pos) {
  const std::size_t line = *pos;
  SkipLine(b, pos);
  std::string_view text = b.substr(line, *pos - line);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// A line of the form "Key = value" (the line's end excluded): a letter
// first and an equals sign in it.
inline bool IsKeyLine(std::string_view line) {
  const bool letter = !line.empty() && ((line[0] >= 'A' && line[0] <= 'Z') || (line[0] >= 'a' && line[0] <= 'z'));
  return letter && line.find('=') != std::string_view::npos;
}

inline bool StartsWith(std::string_view b, std::size_t pos, std::string_view what) {
  return b.size() - pos >= what.size() && b.substr(pos, what.size()) == what;
}

}  // namespace textscan
