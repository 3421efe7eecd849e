#pragma once
// CGenreTable: genre numbers to names and back over "genre.ini" in a
// folder. [ID3] holds the fixed list ("ID_%d", "ID_MAX", "ID_RANGE" as
// "0..79,80..147"), [USER] six genres users name themselves ("USERID_%d"
// their numbers, "USER_%d" their names). Every query reads the file, so a
// name written through one table is seen at once by the others; only the
// parsed ranges are kept. A missing file is no error: names are empty and
// every lookup answers -1.
#include <array>
#include <string>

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
  void LoadRanges();

  std::string m_path;
  std::array<std::array<int, 2>, kMaxRanges> m_ranges{};
  int m_nRanges = 0;
};
