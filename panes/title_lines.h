#pragma once
// The text of copied titles, as a paste reads it: one title (or artist) a
// line, lines ended by CR LF, LF or CR. Pure text functions.
#include <string>

namespace sourcelist {

// The first line of a text (without its CR or LF), which is taken off it
// with its line end.
std::string TakeLine(std::string* text);

}  // namespace sourcelist
