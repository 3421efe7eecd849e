#include "discdb/genre_table.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/ini.h"

namespace {

constexpr const char* kId3 = "ID3";
constexpr const char* kUser = "USER";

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

int CGenreTable::GetGenreName(int number, std::string& name) const {
  name = plat::GetPrivateProfileString(kId3, Key("ID_%d", number), "", m_path, kBuffer);
  if (!name.empty()) return 0;
  for (int k = 1; k <= kUserGenres; ++k) {
    const std::string id = plat::GetPrivateProfileString(kUser, Key("USERID_%d", k), "", m_path, kBuffer);
    if (id.empty() || std::atoi(id.c_str()) != number) continue;
    name = plat::GetPrivateProfileString(kUser, Key("USER_%d", k), "", m_path, kBuffer);
    return 0;
  }
  name.clear();
  return -1;
}

int CGenreTable::GetMaxId() const { return plat::GetPrivateProfileInt(kId3, "ID_MAX", 0, m_path); }

int CGenreTable::GetUserGenre(int index, std::string& name) const {
  name = plat::GetPrivateProfileString(kUser, Key("USER_%d", index + 1), "", m_path, kBuffer);
  if (name.empty()) return -1;
  return plat::GetPrivateProfileInt(kUser, Key("USERID_%d", index + 1), 0, m_path);
}

int CGenreTable::SetUserGenreName(int index, const std::string& name) {
  return plat::WritePrivateProfileString(kUser, Key("USER_%d", index + 1), name, m_path) ? 0 : -1;
}

void CGenreTable::LoadRanges() {
  for (auto& r : m_ranges) r = {-1, -1};
  m_nRanges = 0;
  const std::string text = plat::GetPrivateProfileString(kId3, "ID_RANGE", "", m_path, kBuffer);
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
