#pragma once
// The message texts of the unit models, by string id, from the program's
// string table (in the program's code page).
#include <string>

namespace unitstr {
inline constexpr int kNoResponse = 63191;     // "No response from disc device."
inline constexpr int kNoText = 63234;         // "Text information not found."
inline constexpr int kNoToc = 63236;          // "TOC information not found."
inline constexpr int kCannotExecute = 63240;  // "Cannot execute this operation."
inline constexpr int kCommError = 63241;      // "Communication error occurred."
// The decks' result texts (CDiscDeck::GetErrorText) that others name.
inline constexpr int kDatabaseFailed = 63195;  // "Data base file access failed."
inline constexpr int kDoubleByteText = 63186;  // a double-byte character in a single-byte title
inline constexpr int kGroupNameRefused = 63416;  // a group name with ";" or "//"
}  // namespace unitstr

// The text of a string id; empty for an id the table does not hold.
std::string LoadUnitString(int id);
