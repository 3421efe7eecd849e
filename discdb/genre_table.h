#pragma once
// CGenreTable: genre numbers to names and back over "genre.ini" in a
// folder. [ID3] holds the fixed list ("ID_%d", "ID_MAX", "ID_RANGE" as
// "0..79,80..147"), [USER] six genres users name themselves ("USERID_%d"
// their numbers, "USER_%d" their names). Every query answers from the file
// as it is now, so a name written through one table (or by the user in the
// file) is seen at once by the others: the file's keys are kept as last read
// and read again when its stamp (identity, size, times) differs; a stamp
// younger than the file system's time steps can hide a change, so the text
// is then read and compared until the stamp has settled. Only the parsed
// ranges are kept for good. A missing file is no error: names are empty and
// every lookup answers -1.
#include <sys/types.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/core/ini.h"

class CGenreTable {
 public:
  static constexpr const char* kFileName = "genre.ini";
  static constexpr int kMaxRanges = 10;
  static constexpr int kUserGenres = 6;
  // Names and the range text are read into 128-byte buffers.
  static constexpr size_t kBuffer = 128;

  // folder ends with a separator.
  explicit CGenreTable(const std::string& folder);
  virtual ~CGenreTable();

  // 0 and the name of a number (an ID3 genre, else a user genre with that
  // number); -1 and an empty name when neither exists.
  int GetGenreName(int number, std::string& name) const;
  int GetMaxId() const;
  // The name of user genre index (0-5); -1 when the name is empty, else its
  // number (0 when the number is missing).
  int GetUserGenre(int index, std::string& name) const;
  // 0, or -1 when the file could not be written.
  int SetUserGenreName(int index, const std::string& name);
  // The name at a position of the ranges' order; -1 beyond them.
  int GetGenreNameByIndex(int index, std::string& name);
  // The number of exactly this name; -1 when none.
  int FindGenreId(const std::string& name);

  const std::string& GetPath() const { return m_path; }
  int GetRangeCount() const { return m_nRanges; }

 private:
  // What identifies the file as it is: a file replaced or written has
  // another stamp (bar the time steps, see File()).
  struct Stamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0, changed = 0;  // nanoseconds
    bool operator==(const Stamp&) const = default;
  };
  static Stamp StampOf(const std::string& path);

  // The file's keys as the file holds them now.
  std::shared_ptr<const plat::IniSnapshot> File() const;
  void LoadRanges();

  std::string m_path;
  mutable std::mutex m_fileLock;
  mutable std::shared_ptr<const plat::IniSnapshot> m_file;
  mutable std::string m_text;  // what m_file was parsed from
  mutable Stamp m_stamp;
  mutable std::chrono::system_clock::time_point m_checkedAt;  // when m_text was last read against the file
  std::array<std::array<int, 2>, kMaxRanges> m_ranges{};
  int m_nRanges = 0;
};
