#pragma once
// Text forms of the stereo: single-byte titles, Shift-JIS double-byte
// titles (CD text) and the MD decks' own double-byte code, in which every
// character is a pair of bytes:
//   0xF840-0xF87E  ASCII 0x20-0x5E      0xF880-0xF89F  ASCII 0x5F-0x7E
//   0xF997-0xF9EA  half-width katakana (with their voiced forms)
//   0xF6BF-0xF6C3, 0xF6C9-0xF6DC, 0xF6E5-0xF6E7  the circled numbers,
//                  Roman numerals and a few signs of the PC's code page
//   any other pair is a Shift-JIS character as it stands.
#include <string>
#include <string_view>

namespace sim::text {

// UTF-8 <-> Shift-JIS (the PC's double-byte code page). Characters that
// have no form in the target are dropped.
std::string Utf8ToSjis(std::string_view utf8);
std::string SjisToUtf8(std::string_view sjis);

// Shift-JIS text (single bytes allowed) <-> the MD decks' double-byte code.
std::string SjisToMdCode(std::string_view sjis);
std::string MdCodeToSjis(std::string_view code);

// Convenience: UTF-8 straight to and from the MD code.
inline std::string Utf8ToMdCode(std::string_view s) { return SjisToMdCode(Utf8ToSjis(s)); }
inline std::string MdCodeToUtf8(std::string_view s) { return SjisToUtf8(MdCodeToSjis(s)); }

// Full-width form of an ASCII text (digits and the group notation signs),
// written as UTF-8; used to build the double-byte group notation.
std::string FullWidth(std::string_view ascii);

}  // namespace sim::text
