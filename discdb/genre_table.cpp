#include "discdb/genre_table.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/core/whole_file.h"

namespace {

constexpr const char* kId3 = "ID3";
constexpr const char* kUser = "USER";

// A file's times are kept in steps of up to two seconds (the kernel's
// clock tick on most file systems, two seconds on the oldest): a change in
// the same step as the stamp last seen may leave the stamp as it was.
constexpr std::chrono::seconds kTimeStep{2};

std::int64_t Nanoseconds(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

std::string Key(const char* form, int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, form, n);
  return buf;
}

}  // namespace

CGenreTable::CGenreTable(const std::string& folder) : m_path(folder + kFileName) {
  for (auto& r : m_ranges) r = {-1, -1};
}

CGenreTable::~CGenreTable() = default;

CGenreTable::Stamp CGenreTable::StampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return {true, st.st_dev, st.st_ino, st.st_size, Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
}

std::shared_ptr<const plat::IniSnapshot> CGenreTable::File() const {
  std::lock_guard<std::mutex> lock(m_fileLock);
  const auto now = std::chrono::system_clock::now();
  const Stamp stamp = StampOf(m_path);
  // The stamp proves the file unchanged once its times lie a whole step
  // before the last read: a later change gets later times. A missing file
  // proves itself: one made is there.
  const auto settled = [&] {
    const std::chrono::nanoseconds newest(std::max(stamp.modified, stamp.changed));
    return !stamp.exists || newest + kTimeStep < m_checkedAt.time_since_epoch();
  };
  if (m_file && stamp == m_stamp && settled()) return m_file;
  std::string text;
  if (plat::ReadWholeFile(m_path, plat::filelimit::kIniFile, &text) != plat::WholeFile::kRead) text.clear();
  if (!m_file || text != m_text) {
    m_file = std::make_shared<const plat::IniSnapshot>(text);
    m_text = std::move(text);
  }
  m_stamp = stamp;
  m_checkedAt = now;
  return m_file;
}

int CGenreTable::GetGenreName(int number, std::string& name) const {
  const auto file = File();
  name = file->GetString(kId3, Key("ID_%d", number), "", kBuffer);
  if (!name.empty()) return 0;
  for (int k = 1; k <= kUserGenres; ++k) {
    const std::string id = file->GetString(kUser, Key("USERID_%d", k), "", kBuffer);
    if (id.empty() || std::atoi(id.c_str()) != number) continue;
    name = file->GetString(kUser, Key("USER_%d", k), "", kBuffer);
    return 0;
  }
  name.clear();
  return -1;
}

int CGenreTable::GetMaxId() const { return File()->GetInt(kId3, "ID_MAX", 0); }

int CGenreTable::GetUserGenre(int index, std::string& name) const {
  const auto file = File();
  name = file->GetString(kUser, Key("USER_%d", index + 1), "", kBuffer);
  if (name.empty()) return -1;
  return file->GetInt(kUser, Key("USERID_%d", index + 1), 0);
}

int CGenreTable::SetUserGenreName(int index, const std::string& name) {
  return plat::WritePrivateProfileString(kUser, Key("USER_%d", index + 1), name, m_path) ? 0 : -1;
}

void CGenreTable::LoadRanges() {
  for (auto& r : m_ranges) r = {-1, -1};
  m_nRanges = 0;
  const std::string text = File()->GetString(kId3, "ID_RANGE", "", kBuffer);
  if (text.empty()) return;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find_first_of(",\r\n", start);
    const std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (m_nRanges < kMaxRanges) {
      auto& r = m_ranges[static_cast<size_t>(m_nRanges)];
      std::sscanf(piece.c_str(), "%d..%d", &r[0], &r[1]);
      ++m_nRanges;
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

int CGenreTable::GetGenreNameByIndex(int index, std::string& name) {
  if (m_nRanges == 0) LoadRanges();
  for (int i = 0; i < m_nRanges; ++i) {
    const auto& r = m_ranges[static_cast<size_t>(i)];
    const int size = r[1] - r[0] + 1;
    // A range written backwards holds no genres; taking its negative size
    // off the index would move every later genre to another position.
    if (size <= 0) continue;
    if (index < size) return GetGenreName(r[0] + index, name);
    index -= size;
  }
  name.clear();
  return -1;
}

int CGenreTable::FindGenreId(const std::string& name) {
  if (m_nRanges == 0) LoadRanges();
  std::string found;
  for (int i = 0; i < m_nRanges; ++i) {
    const auto& r = m_ranges[static_cast<size_t>(i)];
    for (int n = r[0]; n >= 0 && n <= r[1]; ++n)
      if (GetGenreName(n, found) == 0 && found == name) return n;
  }
  for (int k = 0; k < kUserGenres; ++k) {
    const int id = GetUserGenre(k, found);
    if (found == name && !name.empty()) return id;
  }
  return -1;
}
