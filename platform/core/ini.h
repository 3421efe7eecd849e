#pragma once
// Private-profile (INI) files: the program's own data files ("genre.ini",
// the "*.INF" station files). Sections and keys are found without regard
// to (ASCII) case; the first match counts. Keys and values are trimmed of
// blanks, and a value wrapped in one pair of double quotes loses them.
// Lines starting with ';' are comments. Writes keep every other line of the
// file as it was, update a key in place, add a missing key at the end of
// its section and a missing section at the end of the file; the file is
// replaced whole (SaveWholeFile: a failed write keeps the old file and is
// told once). A file that cannot be read is never written. Files keep their line
// ends; new files get CR LF. Values are bytes, not converted.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plat {

// The value, or sDefault when the file, section or key is missing. With a
// bufferSize (the caller's buffer in bytes, terminator included), at most
// bufferSize - 1 bytes are returned, never half a double-byte character.
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view sDefault, const std::string& file,
                                    size_t bufferSize = 0);
// The value read as a decimal integer (leading digits, optional sign), or
// nDefault when missing; a value without leading digits reads 0.
int GetPrivateProfileInt(std::string_view section, std::string_view key, int nDefault,
                         const std::string& file);
// Writes key = value; a null value deletes the key, a null key deletes the
// whole section. Creates the file when needed. False when the file could
// not be written (it is then left as it was).
bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const std::string& file);
bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, const std::string& file);
// The lines of a section ("key=value", trimmed; comments and blank lines
// left out), in file order; empty when missing.
std::vector<std::string> GetPrivateProfileSection(std::string_view section,
                                                  const std::string& file);

// A file's text parsed once, for many lookups: each answers what
// GetPrivateProfileString and GetPrivateProfileInt answer over a file that
// holds this text (an empty text: a missing file).
class IniSnapshot {
 public:
  IniSnapshot() = default;
  explicit IniSnapshot(const std::string& text);
  std::string GetString(std::string_view section, std::string_view key, std::string_view sDefault,
                        size_t bufferSize = 0) const;
  int GetInt(std::string_view section, std::string_view key, int nDefault) const;

 private:
  // The value of a key, nullptr when it is missing.
  const std::string* Find(std::string_view section, std::string_view key) const;

  // By section and key in lower case: the first section of a name and the
  // first key of a name in it.
  std::unordered_map<std::string, std::unordered_map<std::string, std::string>> m_sections;
};

}  // namespace plat
