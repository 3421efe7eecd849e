/*
 * Reads and rewrites INI files as lists of lines, so that comments, blank lines and unknown
 * entries survive a change. The GetPrivateProfile functions read and parse the file on each call;
 * the write function does the same under g_iniLock, edits the lines and saves the whole text.
 * IniSnapshot parses a text once into maps for repeated lookups. Both ways compare names without
 * regard to ASCII case and use the first section and the first key of a name.
 */
#include "platform/core/ini.h"

#include "platform/core/whole_file.h"

#include <cstdlib>
#include <mutex>
#include <optional>

#include "platform/core/codepage.h"

namespace plat {
namespace {

// Read-modify-write of every INI file of the process goes through this.
std::mutex g_iniLock;

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The result is a view into `s` and lives no longer than the text behind it.
std::string_view Trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// The file's text; nothing when it is missing (*missing set), unreadable or
// larger than an INI file can be (such a file reads as empty and is never
// rewritten).
std::optional<std::string> ReadFile(const std::string& path, bool* missing = nullptr) {
  std::string text;
  const WholeFile read = ReadWholeFile(path, filelimit::kIniFile, &text);
  // Lets a writer tell a file it may create from one that exists but could not be read.
  if (missing != nullptr) *missing = read == WholeFile::kMissing;
  if (read != WholeFile::kRead) return std::nullopt;
  return text;
}

// The file as lines (without their line ends).
struct IniText {
  std::vector<std::string> lines;
  std::string eol = "\r\n";

  explicit IniText(const std::string& text) {
    // LF is kept only when the text has no CRLF at all; a new, empty or mixed file is written with
    // CRLF throughout.
    if (text.find('\n') != std::string::npos && text.find("\r\n") == std::string::npos) eol = "\n";
    size_t pos = 0;
    while (pos < text.size()) {
      size_t end = text.find('\n', pos);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(pos, end - pos);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(std::move(line));
      // A line end at the very end of the text adds no empty line: "a", LF, "b", LF gives two
      // lines, and so does the text without its last LF.
      pos = end + 1;
    }
  }

  std::string Text() const {
    std::string out;
    for (const auto& l : lines) out += l + eol;
    return out;
  }

  static bool IsHeader(std::string_view line, std::string_view* name) {
    std::string_view t = Trim(line);
    if (t.empty() || t[0] != '[') return false;
    size_t close = t.find(']');
    // A header that lacks its ']' takes the rest of the line as its name; text behind the ']' is
    // ignored, so "[ Main ] x" is the section "Main".
    if (name) *name = Trim(t.substr(1, (close == std::string_view::npos ? t.size() : close) - 1));
    return true;
  }

  static bool IsKey(std::string_view line, std::string_view* key, std::string_view* value) {
    std::string_view t = Trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '[') return false;
    // The first '=' divides the line, so a value may hold more of them: a = "x=1" has the key a
    // and the value x=1.
    size_t eq = t.find('=');
    if (eq == std::string_view::npos) return false;
    if (key) *key = Trim(t.substr(0, eq));
    if (value) {
      std::string_view v = Trim(t.substr(eq + 1));
      // One surrounding pair of quotes is removed after trimming, which lets a value keep blanks
      // at its ends. A lone quote is shorter than 2 and stays.
      if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
      *value = v;
    }
    return true;
  }

  // [begin, end) of the first section of that name: begin is its header.
  bool FindSection(std::string_view section, size_t* begin, size_t* end) const {
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string_view name;
      if (!IsHeader(lines[i], &name) || !EqualNoCase(name, section)) continue;
      // The section runs to the next header of any name, or to the end of the file.
      size_t j = i + 1;
      while (j < lines.size() && !IsHeader(lines[j], nullptr)) ++j;
      *begin = i;
      *end = j;
      return true;
    }
    return false;
  }

  // Line index of the key within a section, or npos.
  size_t FindKey(size_t begin, size_t end, std::string_view key) const {
    // Starts behind the header line at `begin`.
    for (size_t i = begin + 1; i < end; ++i) {
      std::string_view k;
      if (IsKey(lines[i], &k, nullptr) && EqualNoCase(k, key)) return i;
    }
    return std::string::npos;
  }
};

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool HasLineBreak(std::string_view s) {
  return s.find('\n') != std::string_view::npos || s.find('\r') != std::string_view::npos;
}

}  // namespace

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view sDefault, const std::string& file,
                                    size_t bufferSize) {
  // The default stays when the file cannot be read or the section or key is not there; a key with
  // nothing behind its '=' gives an empty string instead.
  std::string result(sDefault);
  if (auto text = ReadFile(file)) {
    IniText ini(*text);
    size_t b, e;
    if (ini.FindSection(section, &b, &e)) {
      size_t i = ini.FindKey(b, e, key);
      if (i != std::string::npos) {
        std::string_view v;
        IniText::IsKey(ini.lines[i], nullptr, &v);
        result.assign(v);
      }
    }
  }
  // The size counts a terminating zero, as for a C buffer: 16 leaves at most 15 bytes. The cut
  // applies to the default as well, and 0 means no limit.
  if (bufferSize > 0) result = TruncateBytes(result, bufferSize - 1);
  return result;
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int nDefault,
                         const std::string& file) {
  // A marker that no INI value can hold (values have no line breaks).
  static const std::string kMissing = "\n";
  std::string v = GetPrivateProfileString(section, key, kMissing, file);
  if (v == kMissing) return nDefault;
  // A value that is present but does not start with a number gives 0, not nDefault; "12abc" gives
  // 12.
  return static_cast<int>(std::strtol(v.c_str(), nullptr, 10));
}

bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const std::string& file) {
  if (!section) return false;
  std::string_view sec = section;
  // A line break (or, in names, the characters that end a name) would let
  // a value written here become other keys or sections of the file.
  if (sec.empty() || HasLineBreak(sec) || sec.find(']') != std::string_view::npos) return false;
  // The test for an empty key comes first, because the later ones read its first character.
  if (key && (Trim(key).empty() || HasLineBreak(key) || std::string_view(key).find('=') != std::string_view::npos ||
              Trim(key)[0] == '[' || Trim(key)[0] == ';'))
    return false;
  if (value && HasLineBreak(value)) return false;

  // Held from the read to the save; otherwise two threads writing different keys could each save a
  // text without the other's change.
  std::lock_guard<std::mutex> g(g_iniLock);
  bool missing = false;
  std::optional<std::string> text = ReadFile(file, &missing);
  // Only a missing file may start out empty. Going on after any other failure would replace the
  // existing content with this one entry.
  if (!text && !missing) return false;
  IniText ini(text.value_or(std::string()));
  size_t b = 0, e = 0;
  bool found = ini.FindSection(sec, &b, &e);
  if (!key) {  // delete the section
    // Deleting what is not there succeeds without rewriting the file.
    if (!found) return true;
    // Takes the header and everything up to the next one, comments included.
    ini.lines.erase(ini.lines.begin() + static_cast<long>(b), ini.lines.begin() + static_cast<long>(e));
  } else if (!value) {  // delete the key
    if (!found) return true;
    size_t i = ini.FindKey(b, e, key);
    if (i == std::string::npos) return true;
    ini.lines.erase(ini.lines.begin() + static_cast<long>(i));
  } else if (!found) {
    ini.lines.push_back("[" + std::string(sec) + "]");
    ini.lines.push_back(std::string(Trim(key)) + "=" + value);
  } else {
    size_t i = ini.FindKey(b, e, key);
    if (i != std::string::npos) {
      std::string_view k;
      IniText::IsKey(ini.lines[i], &k, nullptr);
      // Keeps the key as the file spells it, but the line is built anew: old quotes and blanks
      // around the '=' are gone.
      ini.lines[i] = std::string(k) + "=" + value;
    } else {
      size_t at = e;  // behind the last line of the section that is not blank
      while (at > b + 1 && Trim(ini.lines[at - 1]).empty()) --at;
      // The blank lines that set off the next section stay below the new key. With the header at
      // 0, a key at 1, blanks at 2 and 3 and `e` at 4, the key goes in at 2. An empty section
      // stops at b + 1, right behind its header.
      ini.lines.insert(ini.lines.begin() + static_cast<long>(at), std::string(Trim(key)) + "=" + value);
    }
  }
  return static_cast<bool>(SaveWholeFile(file, ini.Text()));
}

bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, const std::string& file) {
  // The copies supply the terminating zeros that views lack. Their pointers are never null, so
  // this overload cannot delete: an empty value writes "key=".
  std::string s(section), k(key), v(value);
  return WritePrivateProfileString(s.c_str(), k.c_str(), v.c_str(), file);
}

std::vector<std::string> GetPrivateProfileSection(std::string_view section,
                                                  const std::string& file) {
  std::vector<std::string> out;
  auto text = ReadFile(file);
  if (!text) return out;
  IniText ini(*text);
  size_t b, e;
  if (!ini.FindSection(section, &b, &e)) return out;
  for (size_t i = b + 1; i < e; ++i) {
    // Lines come back whole but trimmed, with their quotes, and lines without an '=' are included.
    std::string_view t = Trim(ini.lines[i]);
    if (!t.empty() && t[0] != ';') out.emplace_back(t);
  }
  return out;
}

IniSnapshot::IniSnapshot(const std::string& text) {
  const IniText ini(text);
  // The keys of a section met before (or of no section) are never found.
  std::unordered_map<std::string, std::string>* keys = nullptr;
  for (const std::string& line : ini.lines) {
    std::string_view name, value;
    if (IniText::IsHeader(line, &name)) {
      const auto [it, added] = m_sections.try_emplace(Lower(name));
      // The pointer stays valid while more sections are added, since an unordered_map does not
      // move its elements when it rehashes.
      keys = added ? &it->second : nullptr;
    } else if (keys != nullptr && IniText::IsKey(line, &name, &value)) {
      // Does nothing when the key is already there, so the first of two equal keys wins, as in
      // FindKey.
      keys->try_emplace(Lower(name), value);
    }
  }
}

const std::string* IniSnapshot::Find(std::string_view section, std::string_view key) const {
  // Names were stored in lower case, so the lookup has to fold them the same way. The pointer
  // returned belongs to the snapshot and must not outlive it.
  const auto s = m_sections.find(Lower(section));
  if (s == m_sections.end()) return nullptr;
  const auto k = s->second.find(Lower(key));
  return k == s->second.end() ? nullptr : &k->second;
}

std::string IniSnapshot::GetString(std::string_view section, std::string_view key, std::string_view sDefault,
                                   size_t bufferSize) const {
  const std::string* value = Find(section, key);
  std::string result(value != nullptr ? std::string_view(*value) : sDefault);
  if (bufferSize > 0) result = TruncateBytes(result, bufferSize - 1);
  return result;
}

int IniSnapshot::GetInt(std::string_view section, std::string_view key, int nDefault) const {
  const std::string* value = Find(section, key);
  // Follows GetPrivateProfileInt: the default is for a missing key, while text that is no number
  // gives 0.
  return value != nullptr ? static_cast<int>(std::strtol(value->c_str(), nullptr, 10)) : nDefault;
}

}  // namespace plat
