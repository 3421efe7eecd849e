/*
 * Keeps two trees of keys and values in memory, backed by one text file. The Reg functions go
 * through Locked, which takes the store's mutex, lets Sync read the file if it has changed, and
 * runs the operation; a change then ends in Save, which writes the whole file or, under a hold,
 * marks it as behind. The profile functions put the application's base key before a section name
 * and call the Reg functions. Write and Parse are two halves of one format, so a change to either
 * must be matched in the other.
 */
#include "platform/core/profile.h"

#include "platform/core/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>

#include "platform/core/paths.h"
#include "platform/core/trace.h"

// File layout (text, one line each):
//   ; comment
//   [HKCU\Software\Zelmora Corporation\Tavrel\K704VT\MainBar]
//   "Port"=dword:0000000a
//   "AppPath"=sz:"/home/user/.local/share/tavrel/"
// Key names in headers escape control bytes and '%' as %XX; value names and
// strings are quoted with \\ \" \n \r \t and \xHH escapes.

namespace plat {
namespace {

// Folds ASCII letters without asking the locale; bytes from 0x80 up pass unchanged, so names in
// any encoding keep their bytes.
char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string FoldText(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Fold(c);
  return out;
}

// Splits a key path at backslashes, dropping empty pieces.
std::vector<std::string> Segments(std::string_view key) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i <= key.size()) {
    size_t j = key.find('\\', i);
    if (j == std::string_view::npos) j = key.size();
    if (j > i) out.emplace_back(key.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

// Joins the first count segments. A count of 0 gives the empty string, which is the root's key in
// the tree.
std::string Join(const std::vector<std::string>& segs, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    if (i) out += '\\';
    out += segs[i];
  }
  return out;
}

// isDword tells which of the two data fields counts. The other one stays zero or empty, which
// SetValue relies on when it compares all of them.
struct Value {
  std::string name;
  bool isDword = false;
  uint32_t dword = 0;
  std::string str;
};

struct Key {
  std::string display;  // full path as first written
  std::vector<Value> values;

  // The pointer leads into the values vector and holds only until a value is added or erased.
  Value* Find(std::string_view name) {
    std::string f = FoldText(name);
    for (Value& v : values)
      if (FoldText(v.name) == f) return &v;
    return nullptr;
  }
};

using Tree = std::map<std::string, Key>;  // folded full path -> key

// The numbers match Store::Index and the hive names that Parse accepts; all three must change
// together.
const char* HiveName(int h) { return h == 0 ? "HKCU" : "HKLM"; }

// ---- Text form ----

std::string HeaderEscape(std::string_view s) {
  std::string out;
  for (char c : s) {
    unsigned char u = static_cast<unsigned char>(c);
    // Control bytes would break the line format, and '%' itself is escaped so that reading back is
    // unambiguous: 50% becomes 50%25. A ']' needs no escape, because Parse takes the last
    // character of the line as the closing one.
    if (u < 0x20 || u == 0x7F || c == '%') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// On false, *out may hold the part decoded so far. Raw control bytes are refused, since
// HeaderEscape does not write them.
bool HeaderUnescape(std::string_view s, std::string* out) {
  out->clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      if (static_cast<unsigned char>(s[i]) < 0x20) return false;
      *out += s[i];
      continue;
    }
    // Both digits must be there: %25 has its last digit at i + 2 = 2, inside a size of 3, while %2
    // fails here.
    if (i + 2 >= s.size()) return false;
    int a = Hex(s[i + 1]), b = Hex(s[i + 2]);
    if (a < 0 || b < 0) return false;
    *out += static_cast<char>(a * 16 + b);
    i += 2;
  }
  return true;
}

std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    // Where char is signed, bytes from 0x80 up are negative and would pass as control bytes
    // without this cast.
    unsigned char u = static_cast<unsigned char>(c);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (u < 0x20 || u == 0x7F) {
          char buf[5];
          // Two digits are written each time and Unquote reads exactly two, so a digit that
          // follows in the text is not taken into the escape.
          std::snprintf(buf, sizeof buf, "\\x%02X", u);
          out += buf;
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

// Reads a quoted string at s[*pos]; advances *pos behind it.
bool Unquote(std::string_view s, size_t* pos, std::string* out) {
  out->clear();
  size_t i = *pos;
  if (i >= s.size() || s[i] != '"') return false;
  for (++i; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      *pos = i + 1;
      return true;
    }
    if (static_cast<unsigned char>(c) < 0x20) return false;
    if (c != '\\') {
      *out += c;
      continue;
    }
    if (++i >= s.size()) return false;
    switch (s[i]) {
      case '\\': *out += '\\'; break;
      case '"': *out += '"'; break;
      case 'n': *out += '\n'; break;
      case 'r': *out += '\r'; break;
      case 't': *out += '\t'; break;
      case 'x': {
        if (i + 2 >= s.size()) return false;
        int a = Hex(s[i + 1]), b = Hex(s[i + 2]);
        if (a < 0 || b < 0) return false;
        *out += static_cast<char>(a * 16 + b);
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return false;
}

// The methods take no lock themselves: the caller holds mu through the whole operation, including
// any use of a Key or Value pointer it was given.
class Store {
 public:
  std::mutex mu;

  // Makes sure the store in memory belongs to the current file, and is
  // what that file holds now: another process (the installer writing
  // "AppPath") may have replaced it since it was read. Held changes not yet
  // written stay, and are written over it when the hold ends.
  void Sync() {
    std::string path = ProfilePathNow();
    if (loaded_ && path == path_) {
      // A file that has gone is not read as empty: what was read stays,
      // and the next change writes it back.
      const FileStamp now = FileStamp::Of(path_);
      if (pending_ || now == stamp_ || !now.exists) return;
    } else {
      // Flush writes to path_, so it has to run before path_ takes the new value.
      if (loaded_) Flush();  // held changes belong to the file they were made in
      path_ = path;
    }
    Load();
    // Taken after Load, which may itself move the file aside or rewrite it; an earlier stamp would
    // cause a needless second read.
    stamp_ = FileStamp::Of(path_);
    loaded_ = true;
  }

  void Forget() {
    if (loaded_) Flush();
    loaded_ = false;
  }

  // Holds: while one is in place, Save only notes that the file is behind.
  void Hold() { ++held_; }
  // Holds nest by counting, and the write happens when the count reaches 0. True while others
  // remain means that nothing has failed yet, not that the file is written.
  bool Release() {
    if (held_ > 0 && --held_ == 0) return Flush();
    return true;
  }

  // Writes the file; false when it could not be replaced. Under a hold the
  // writing waits for its end.
  bool Save() {
    // True here says the change is noted; whether it can be written shows when the hold ends.
    if (held_ > 0) {
      pending_ = true;
      return true;
    }
    return Noted(Write());
  }

  Key* FindKey(Hive hive, std::string_view key) {
    auto& t = trees_[Index(hive)];
    auto it = t.find(FoldText(Join(Segments(key), Segments(key).size())));
    return it == t.end() ? nullptr : &it->second;
  }

  // Walks down from the root and creates each missing level: A\B visits the empty path, then a,
  // then a\b. SubKeys and Write rely on each key having its parents in the tree. The reference
  // outlasts later insertions, since map nodes do not move, but not a deletion or a Load.
  Key& MakeKey(Hive hive, std::string_view key) {
    auto& t = trees_[Index(hive)];
    auto segs = Segments(key);
    Key* k = nullptr;
    for (size_t n = 0; n <= segs.size(); ++n) {
      std::string folded = FoldText(Join(segs, n));
      auto it = t.find(folded);
      if (it == t.end()) {
        std::string parent = n ? t[FoldText(Join(segs, n - 1))].display : std::string();
        Key nk;
        // Builds on the parent's stored spelling, not the caller's: after Soft\X, making SOFT\Y
        // gives Soft\Y. The first level gets no leading backslash.
        nk.display = n == 0 ? std::string() : (n == 1 ? segs[0] : parent + "\\" + segs[n - 1]);
        it = t.emplace(folded, std::move(nk)).first;
      }
      k = &it->second;
    }
    return *k;
  }

  bool DeleteKey(Hive hive, std::string_view key) {
    auto& t = trees_[Index(hive)];
    auto segs = Segments(key);
    if (segs.empty()) return false;  // the root stays
    std::string folded = FoldText(Join(segs, segs.size()));
    auto it = t.find(folded);
    if (it == t.end()) return false;
    // The trailing backslash keeps neighbours out: deleting a removes a\b but leaves ab. Keys with
    // a common prefix lie together in the sorted map, so the loop can stop at the first mismatch.
    std::string prefix = folded + "\\";
    t.erase(it);
    for (auto i = t.lower_bound(prefix); i != t.end() && i->first.compare(0, prefix.size(), prefix) == 0;)
      i = t.erase(i);
    return true;
  }

  std::vector<std::string> SubKeys(Hive hive, std::string_view key) {
    auto& t = trees_[Index(hive)];
    auto segs = Segments(key);
    std::string folded = FoldText(Join(segs, segs.size()));
    std::vector<std::string> out;
    if (!t.count(folded)) return out;
    // The root has an empty prefix, which every path matches, so the loop then runs over the whole
    // tree.
    std::string prefix = folded.empty() ? std::string() : folded + "\\";
    for (auto i = t.lower_bound(prefix); i != t.end() && i->first.compare(0, prefix.size(), prefix) == 0; ++i) {
      if (i->first.size() == prefix.size()) continue;  // the key itself (root)
      // A further backslash marks a deeper level: under a, the path a\b is listed and a\b\c is
      // skipped. Nothing is lost by that, because a\b has an entry of its own.
      if (i->first.find('\\', prefix.size()) != std::string::npos) continue;
      const std::string& d = i->second.display;
      size_t cut = d.rfind('\\');
      out.push_back(cut == std::string::npos ? d : d.substr(cut + 1));
    }
    return out;
  }

  bool Flush() {
    if (!pending_) return true;
    // Cleared before the write, so a failed one is not repeated by the next Flush. The values
    // remain in memory, and a later Save writes the whole tree again.
    pending_ = false;
    return Noted(Write());
  }

  bool Write() {
    std::string text = "; Tavrel profile: [key] lines, then \"value\"=dword:hex or \"value\"=sz:\"text\"\n";
    for (int h = 0; h < 2; ++h) {
      for (auto& [folded, key] : trees_[h]) {
        bool hasChildren = false;
        auto next = trees_[h].upper_bound(folded);
        if (next != trees_[h].end() &&
            next->first.compare(0, folded.size() + 1, folded + "\\") == 0)
          hasChildren = true;
        // An empty key gets a header when no child follows directly, because nothing else in the
        // file would bring it back. A parent without values can be left out: reading a child's
        // header makes it again through MakeKey.
        if (key.values.empty() && (hasChildren || folded.empty())) continue;
        text += "\n[";
        text += HiveName(h);
        if (!key.display.empty()) text += "\\" + HeaderEscape(key.display);
        text += "]\n";
        for (const Value& v : key.values) {
          text += Quote(v.name);
          if (v.isDword) {
            char buf[24];
            // Eight digits with leading zeros, so 10 is written as 0000000a; Parse accepts shorter
            // numbers as well.
            std::snprintf(buf, sizeof buf, "=dword:%08x\n", v.dword);
            text += buf;
          } else {
            text += "=sz:" + Quote(v.str) + "\n";
          }
        }
      }
    }
    return WriteAtomically(text);
  }

  std::string TakeWarning() {
    std::string w;
    w.swap(warning_);
    return w;
  }

 private:
  static size_t Index(Hive h) { return h == Hive::CurrentUser ? 0 : 1; }

  // The file as the store last read or wrote it. A file written anew (by
  // us or by another process) is another file (a rename put it there) or
  // has another time or size, so one stat() tells whether it must be read
  // again.
  struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long seconds = 0, nanoseconds = 0;

    // A failed stat() gives the default stamp, the same as for a file that does not exist.
    static FileStamp Of(const std::string& path) {
      struct stat st {};
      if (::stat(path.c_str(), &st) != 0) return FileStamp{};
      return FileStamp{true, st.st_dev, st.st_ino, st.st_size, static_cast<long long>(st.st_mtim.tv_sec),
                       static_cast<long long>(st.st_mtim.tv_nsec)};
    }
    bool operator==(const FileStamp&) const = default;
  };

  // After a write: the file is ours, so it is not read back.
  bool Noted(bool written) {
    if (written) stamp_ = FileStamp::Of(path_);
    return written;
  }

  static std::string ProfilePathNow() { return ConfigDir() + "profile"; }

  // A failed save keeps the old file and is told once (SaveWholeFile). A
  // file this user may not read is never written over.
  bool WriteAtomically(const std::string& text) {
    // Changes are still made in memory, but each save reports false.
    if (noAccess_) return false;
    SaveOptions options;
    // Read and write for the owner, nothing for others.
    options.mode = 0600;
    return static_cast<bool>(SaveWholeFile(path_, text, options));
  }

  // Moves the old file aside under a name that does not exist yet.
  std::string PutAside() {
    char stamp[32];
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string base = path_ + ".damaged-" + stamp;
    std::string aside = base;
    for (int n = 2; FileExists(aside) && n < 1000; ++n) aside = base + "-" + std::to_string(n);
    if (::rename(path_.c_str(), aside.c_str()) != 0) return std::string();
    return aside;
  }

  // Once the move succeeds, path_ names no file until the next write; Load makes one at once when
  // part of the contents could be parsed.
  void Damaged(const std::string& why) {
    std::string aside = PutAside();
    warning_ = "The settings file " + path_ + " " + why + "; ";
    warning_ += aside.empty() ? std::string("it could not be moved aside")
                              : "the old file was kept as " + aside;
    warning_ += ". Missing settings start from their defaults.";
    std::fprintf(stderr, "tavrel: %s\n", warning_.c_str());
    Trace("profile: %s", warning_.c_str());
  }

  void Load() {
    // Everything from the previous read goes first, so a missing or unreadable file leaves empty
    // trees and callers get their defaults.
    trees_[0].clear();
    trees_[1].clear();
    warning_.clear();
    noAccess_ = false;
    std::string text;
    switch (ReadWholeFile(path_, filelimit::kProfile, &text)) {
      case WholeFile::kRead: break;
      case WholeFile::kMissing: return;
      case WholeFile::kTooLarge:
        Damaged("was larger than a settings file can be");
        return;
      case WholeFile::kNoAccess:
        // Not damaged: someone else's file. It stays as it is.
        noAccess_ = true;
        warning_ = "The settings file " + path_ + " cannot be read: " + std::strerror(EACCES) +
                   ". It is left as it is; the settings start from their defaults and changes are not saved.";
        std::fprintf(stderr, "tavrel: %s\n", warning_.c_str());
        Trace("profile: %s", warning_.c_str());
        return;
      case WholeFile::kUnreadable:
        Damaged("could not be read");
        return;
    }
    int bad = Parse(text);
    if (bad > 0) {
      Damaged("was damaged (" + std::to_string(bad) + " unreadable line" + (bad > 1 ? "s" : "") +
              " left out)");
      // Must follow Damaged: the old file has to be moved away before its name is written again.
      // Under a hold this just marks the store as behind.
      Save();  // what could be read, so that nothing of it is lost later
    }
  }

  // Returns the number of lines that could not be read.
  int Parse(const std::string& text) {
    int bad = 0;
    Key* cur = nullptr;
    bool inBadSection = false;
    size_t pos = 0;
    while (pos < text.size()) {
      size_t end = text.find('\n', pos);
      // The last line may lack its line break.
      if (end == std::string::npos) end = text.size();
      std::string_view line(text.data() + pos, end - pos);
      pos = end + 1;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      size_t b = line.find_first_not_of(" \t");
      if (b == std::string_view::npos || line[b] == ';' || line[b] == '#') continue;
      line.remove_prefix(b);
      while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
      if (line[0] == '[') {
        // The section counts as bad until its header has been read completely, so the early exits
        // below leave no key for the following values to land in.
        cur = nullptr;
        inBadSection = true;
        if (line.back() != ']') {
          ++bad;
          continue;
        }
        std::string_view inner = line.substr(1, line.size() - 2);
        std::string_view hiveName = inner.substr(0, inner.find('\\'));
        int h = hiveName == "HKCU" ? 0 : hiveName == "HKLM" ? 1 : -1;
        std::string path;
        // The rest still begins with a backslash, as in \Software\X; MakeKey drops the empty piece
        // before it.
        if (h < 0 || !HeaderUnescape(inner.substr(hiveName.size()), &path)) {
          ++bad;
          continue;
        }
        // A header that appears twice leads to the same key, so the values of both sections are
        // merged.
        cur = &MakeKey(h == 0 ? Hive::CurrentUser : Hive::LocalMachine, path);
        inBadSection = false;
        continue;
      }
      if (!cur) {
        // Values of a header that could not be read are lost with it; one
        // damaged line is counted for the header already.
        if (!inBadSection) ++bad;
        continue;
      }
      Value v;
      size_t p = 0;
      if (!Unquote(line, &p, &v.name) || line.substr(p, 1) != "=") {
        ++bad;
        continue;
      }
      std::string_view rest = line.substr(p + 1);
      if (rest.substr(0, 6) == "dword:") {
        std::string_view hex = rest.substr(6);
        // Eight hex digits are the most that fit into 32 bits; a longer number is refused rather
        // than cut.
        if (hex.empty() || hex.size() > 8) {
          ++bad;
          continue;
        }
        uint32_t d = 0;
        bool ok = true;
        for (char c : hex) {
          int x = Hex(c);
          if (x < 0) ok = false;
          // Each digit shifts the earlier ones up by four bits: 1f gives 1, then 1 * 16 + 15 = 31.
          // A bad digit counts as 0 here, and ok discards the result afterwards.
          d = d * 16 + static_cast<uint32_t>(x < 0 ? 0 : x);
        }
        if (!ok) {
          ++bad;
          continue;
        }
        v.isDword = true;
        v.dword = d;
      } else if (rest.substr(0, 3) == "sz:") {
        size_t q = 3;
        // The closing quote must end the line; text behind it makes the whole line unreadable.
        if (!Unquote(rest, &q, &v.str) || q != rest.size()) {
          ++bad;
          continue;
        }
      } else {
        ++bad;
        continue;
      }
      // For a repeated name the later line wins, its spelling included, but it keeps the earlier
      // one's place in the order.
      if (Value* old = cur->Find(v.name)) {
        *old = std::move(v);
      } else {
        cur->values.push_back(std::move(v));
      }
    }
    return bad;
  }

  // Indexed by Index(): 0 is the current user, 1 the local machine.
  Tree trees_[2];
  std::string path_;
  FileStamp stamp_;
  bool loaded_ = false;
  // Number of ProfileWriteHold objects now in place.
  int held_ = 0;
  bool pending_ = false;  // changes made under a hold, not yet written
  std::string warning_;
  bool noAccess_ = false;  // the file is there but this user may not read it
};

// Built on first use, which the language makes thread-safe, so it does not depend on the order in
// which globals are set up.
Store& TheStore() {
  static Store s;
  return s;
}

// Guards g_base alone. SectionKey releases it on return, before the store's mutex is taken, so the
// two are not held together.
std::mutex g_baseLock;
std::string g_base = "Software\\Zelmora Corporation\\Tavrel";

std::string SectionKey(std::string_view section) {
  std::lock_guard<std::mutex> g(g_baseLock);
  return g_base + "\\" + std::string(section);
}

template <class F>
auto Locked(F f) {
  Store& s = TheStore();
  std::lock_guard<std::mutex> g(s.mu);
  s.Sync();
  return f(s);
}

}  // namespace

bool RegKeyExists(Hive hive, std::string_view key) {
  return Locked([&](Store& s) { return s.FindKey(hive, key) != nullptr; });
}

bool RegCreateKey(Hive hive, std::string_view key) {
  return Locked([&](Store& s) {
    // An existing key needs no write.
    if (s.FindKey(hive, key)) return true;
    s.MakeKey(hive, key);
    return s.Save();
  });
}

bool RegDeleteKey(Hive hive, std::string_view key) {
  // When nothing was deleted, the file is not written and the result is false.
  return Locked([&](Store& s) { return s.DeleteKey(hive, key) && s.Save(); });
}

std::optional<uint32_t> RegGetDword(Hive hive, std::string_view key, std::string_view value) {
  return Locked([&](Store& s) -> std::optional<uint32_t> {
    Key* k = s.FindKey(hive, key);
    Value* v = k ? k->Find(value) : nullptr;
    if (!v || !v->isDword) return std::nullopt;
    return v->dword;
  });
}

std::optional<std::string> RegGetString(Hive hive, std::string_view key, std::string_view value) {
  return Locked([&](Store& s) -> std::optional<std::string> {
    Key* k = s.FindKey(hive, key);
    Value* v = k ? k->Find(value) : nullptr;
    if (!v || v->isDword) return std::nullopt;
    return v->str;
  });
}

namespace {
bool SetValue(Hive hive, std::string_view key, std::string_view value, bool isDword,
              uint32_t d, std::string_view str) {
  return Locked([&](Store& s) {
    Key& k = s.MakeKey(hive, key);
    Value* v = k.Find(value);
    if (!v) {
      k.values.push_back(Value{std::string(value), isDword, d, std::string(str)});
    } else {
      // Setting the value it already has succeeds without a write, so repeated identical settings
      // cost no file access beyond the check in Sync.
      if (v->isDword == isDword && v->dword == d && v->str == str) return true;
      v->isDword = isDword;
      v->dword = d;
      v->str = std::string(str);
    }
    return s.Save();
  });
}
}  // namespace

bool RegSetDword(Hive hive, std::string_view key, std::string_view value, uint32_t data) {
  return SetValue(hive, key, value, true, data, {});
}

bool RegSetString(Hive hive, std::string_view key, std::string_view value, std::string_view data) {
  return SetValue(hive, key, value, false, 0, data);
}

bool RegDeleteValue(Hive hive, std::string_view key, std::string_view value) {
  return Locked([&](Store& s) {
    Key* k = s.FindKey(hive, key);
    Value* v = k ? k->Find(value) : nullptr;
    if (!v) return false;
    // The values lie in one block, so the distance from its start is the index to erase. The key
    // stays, even without values.
    k->values.erase(k->values.begin() + (v - k->values.data()));
    return s.Save();
  });
}

std::vector<std::string> RegEnumKeys(Hive hive, std::string_view key) {
  return Locked([&](Store& s) { return s.SubKeys(hive, key); });
}

std::vector<std::string> RegEnumValues(Hive hive, std::string_view key) {
  return Locked([&](Store& s) {
    std::vector<std::string> out;
    if (Key* k = s.FindKey(hive, key))
      for (const Value& v : k->values) out.push_back(v.name);
    return out;
  });
}

void SetRegistryKey(std::string_view company, std::string_view appName) {
  std::lock_guard<std::mutex> g(g_baseLock);
  g_base = "Software\\" + std::string(company) + "\\" + std::string(appName);
}

std::string ProfileKey() {
  std::lock_guard<std::mutex> g(g_baseLock);
  return g_base;
}

int GetProfileInt(std::string_view section, std::string_view entry, int nDefault) {
  auto v = RegGetDword(HKCU, SectionKey(section), entry);
  // Undoes the cast in WriteProfileInt: -1 is stored as ffffffff and comes back as -1.
  return v ? static_cast<int>(*v) : nDefault;
}

bool WriteProfileInt(std::string_view section, std::string_view entry, int value) {
  return RegSetDword(HKCU, SectionKey(section), entry, static_cast<uint32_t>(value));
}

std::string GetProfileString(std::string_view section, std::string_view entry,
                             std::string_view sDefault) {
  auto v = RegGetString(HKCU, SectionKey(section), entry);
  return v ? *v : std::string(sDefault);
}

bool WriteProfileString(const char* section, const char* entry, const char* value) {
  if (!section) return false;
  // Tested before value, so a null entry deletes the section and all keys below it whatever value
  // holds.
  if (!entry) return RegDeleteKey(HKCU, SectionKey(section));
  if (!value) return RegDeleteValue(HKCU, SectionKey(section), entry);
  return RegSetString(HKCU, SectionKey(section), entry, value);
}

// A string_view cannot say null here, so this form stores and does not delete; an empty value is
// kept as an empty string.
bool WriteProfileString(std::string_view section, std::string_view entry, std::string_view value) {
  return RegSetString(HKCU, SectionKey(section), entry, value);
}

// Has to stay the same path as Store::ProfilePathNow, which the store really uses.
std::string ProfilePath() { return ConfigDir() + "profile"; }

void ProfileReload() {
  Store& s = TheStore();
  std::lock_guard<std::mutex> g(s.mu);
  // Bypasses Locked, whose Sync might read a file just to have it forgotten. Held changes are
  // written first, so they are not lost.
  s.Forget();
}

ProfileWriteHold::ProfileWriteHold() {
  Store& s = TheStore();
  std::lock_guard<std::mutex> g(s.mu);
  s.Hold();
}

ProfileWriteHold::~ProfileWriteHold() {
  Store& s = TheStore();
  std::lock_guard<std::mutex> g(s.mu);
  // The last hold writes the file here. A destructor has no result, so the outcome of that write
  // is not passed on.
  s.Release();
}

std::string ProfileTakeWarning() {
  // Going through Locked makes sure the file has been read, so a warning is found even when this
  // is the first call to the store.
  return Locked([&](Store& s) { return s.TakeWarning(); });
}

}  // namespace plat
