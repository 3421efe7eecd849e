#pragma once
// The program's text code page. Unit and database texts are kept as bytes
// in this code page, because byte counts matter (255-character limits,
// 16-byte pieces, lead-byte tests). Conversion to and from UTF-8 happens at
// the edges (windows, file names). The code page is the profile value
// "CodePage" of "Software\Zelmora Corporation\Tavrel\Configuration" (HKCU);
// when missing it follows the user's locale: 932 (Shift-JIS) for Japanese,
// else 1252 (Western).
#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

inline constexpr int kCodePageJapanese = 932;
inline constexpr int kCodePageWestern = 1252;

int GetCodePage();
// Sets the code page for this process (tests); 0 forgets it, so the next
// GetCodePage reads the profile and locale again. Not stored.
void SetCodePage(int codePage);

// Bytes of the code page to UTF-8; invalid bytes become '?'.
std::string ToUtf8(std::string_view bytes);
std::string ToUtf8(std::string_view bytes, int codePage);
// UTF-8 to the code page. What can be composed is composed first (NFC: an
// "e" followed by a combining acute accent is the one character the code
// page holds); characters it lacks (and invalid UTF-8) become '?', and
// *lost, when given, tells whether any did.
std::string FromUtf8(std::string_view utf8);
std::string FromUtf8(std::string_view utf8, int codePage);
std::string FromUtf8(std::string_view utf8, int codePage, bool* lost);
// The text composed (NFC); invalid UTF-8 stays as it is.
std::string ComposeUtf8(std::string_view utf8);

// Names from the file system (paths and file names as the desktop, its
// file dialogs and its drops give them) are UTF-8. A name that is shown
// or kept as a text is decoded by one of these; a name that is opened
// again stays as the file system gave it.
// The name in the code page (what it lacks becomes '?').
std::string FileNameText(std::string_view name);
// The name as UTF-8 for a text shown as written (plat::Utf8): composed,
// each byte that starts no character U+FFFD.
std::string FileNameUtf8(std::string_view name);

// The code point that starts at utf8[*at], and *at moved past it. A
// malformed, overlong, surrogate or cut sequence is kUtf8Replacement and
// moves *at by one byte.
inline constexpr char32_t kUtf8Replacement = 0xFFFD;
char32_t NextUtf8(std::string_view utf8, std::size_t* at);
// Appends a code point (up to U+10FFFF) in UTF-8.
void AppendUtf8(std::string* out, char32_t codePoint);

// Whether a byte starts a double-byte character in the code page.
bool IsDBCSLeadByte(unsigned char byte);
bool IsDBCSLeadByteEx(int codePage, unsigned char byte);

// The longest prefix of at most maxBytes bytes that does not split a
// double-byte character.
std::string TruncateBytes(std::string_view text, size_t maxBytes);
size_t TruncatedLength(std::string_view text, size_t maxBytes);

}  // namespace plat
