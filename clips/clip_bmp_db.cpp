#include "clips/clip_bmp_db.h"

#include <algorithm>
#include <climits>
#include <string_view>

#include "clips/register_text.h"

namespace {

// The longest text one entry of a register can take as Save writes it: its
// numbers at their widest and both paths as long as a path can be (each
// names a picture file in the clip folder). A register file is read whole
// up to its table's count of such entries: a full register of long paths
// is far larger than its usual few megabytes, and is still no damage.
constexpr std::size_t kWidestNumber = 11;  // "-2147483648"
constexpr std::size_t kLongestPath = PATH_MAX - 1;
constexpr std::size_t kLongestEntry = std::string_view("Record No.\r\n").size() + kWidestNumber +
                                      2 * (std::string_view("ORGPATH:\"\"\r\n").size() + kLongestPath) +
                                      std::string_view("Sam Num.\r\n").size() + kWidestNumber;

}  // namespace

std::string ClipFileNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(slash + 1);
}

// One register table: a fixed number of entries, the count, and what is
// kept beside it so that adding a picture does not scan the table per
// candidate: the use of every record number a new entry may get, the
// entries by original path (rebuilt after entries move), and a lower bound
// of the first free entry. Only the entries up to the last one ever written
// are held; every later one is free (a register of 297,000 entries holds
// what it uses, not the whole table).
class CClipBmpDB::Table {
 public:
  explicit Table(int size) : m_size(size) {}

  int Size() const { return m_size; }
  // The largest file the table can be saved as.
  std::size_t LongestFile() const { return static_cast<std::size_t>(m_size) * kLongestEntry; }
  // The entries held; every entry from here on is free.
  int Held() const { return static_cast<int>(m_entries.size()); }
  const ClipBmpEntry& At(int i) const { return i < Held() ? m_entries[static_cast<size_t>(i)] : kFree; }
  ClipBmpEntry& Mutable(int i) {
    if (i >= Held()) m_entries.resize(static_cast<size_t>(i) + 1);
    return m_entries[static_cast<size_t>(i)];
  }

  int count = 0;

  void SetNumber(int i, std::int32_t number) {
    if (number == -1) m_firstFreeBound = std::min(m_firstFreeBound, i);
    Use(At(i).recordNo, -1);
    Mutable(i).recordNo = number;
    Use(number, +1);
  }
  void SetOriginal(int i, const std::string& path) {
    if (m_pathIndexValid) {
      Unindex(i);
      if (!path.empty()) m_byPath[path].push_back(i);
    }
    Mutable(i).originalPath = path;
  }
  void Clear(int i) {
    SetNumber(i, -1);
    SetOriginal(i, std::string());
    Mutable(i).samplePath.clear();
    Mutable(i).useCount = 0;
  }
  // Entries first+1 .. last move one place toward the front; `last` becomes
  // free. (Entries past the held ones are free already.)
  void RemoveShifting(int first, int last) {
    Use(At(first).recordNo, -1);
    const int end = std::min(last, Held() - 1);
    if (first <= end) {
      std::move(m_entries.begin() + first + 1, m_entries.begin() + end + 1, m_entries.begin() + first);
      m_entries[static_cast<size_t>(end)] = ClipBmpEntry{};
    }
    m_pathIndexValid = false;
    m_firstFreeBound = std::min(m_firstFreeBound, first);
  }
  // After entries were written directly (loading).
  void Reindex() {
    m_numberUse.clear();
    m_lowestFree = 0;
    for (const ClipBmpEntry& e : m_entries) Use(e.recordNo, +1);
    m_pathIndexValid = false;
    m_firstFreeBound = 0;
  }
  // The first free entry, -1 when none.
  int FirstFree() const {
    while (m_firstFreeBound < Size() && At(m_firstFreeBound).recordNo != -1) ++m_firstFreeBound;
    return m_firstFreeBound < Size() ? m_firstFreeBound : -1;
  }
  // The index of the last entry (in table order) with that original path.
  int FindOriginal(const std::string& path) {
    if (path.empty()) return -1;
    if (!m_pathIndexValid) {
      m_byPath.clear();
      for (int i = 0; i < Held(); ++i)
        if (!At(i).originalPath.empty()) m_byPath[At(i).originalPath].push_back(i);
      m_pathIndexValid = true;
    }
    const auto it = m_byPath.find(path);
    if (it == m_byPath.end() || it->second.empty()) return -1;
    return *std::max_element(it->second.begin(), it->second.end());
  }
  // The smallest record number from 0 to twice the size minus one that no
  // entry carries.
  std::int32_t SmallestFreeNumber() {
    const size_t numbers = 2 * static_cast<size_t>(m_size);
    while (m_lowestFree < numbers && m_lowestFree < m_numberUse.size() && m_numberUse[m_lowestFree] > 0)
      ++m_lowestFree;
    return m_lowestFree < numbers ? static_cast<std::int32_t>(m_lowestFree) : -1;
  }

 private:
  static inline const ClipBmpEntry kFree{};

  void Use(std::int32_t number, int delta) {
    if (number < 0 || static_cast<size_t>(number) >= 2 * static_cast<size_t>(m_size)) return;
    const auto n = static_cast<size_t>(number);
    if (n >= m_numberUse.size()) m_numberUse.resize(n + 1);
    m_numberUse[n] += delta;
    if (m_numberUse[n] == 0) m_lowestFree = std::min(m_lowestFree, n);
  }
  void Unindex(int i) {
    const std::string& old = At(i).originalPath;
    if (old.empty()) return;
    auto it = m_byPath.find(old);
    if (it == m_byPath.end()) return;
    std::erase(it->second, i);
    if (it->second.empty()) m_byPath.erase(it);
  }

  int m_size;
  std::vector<ClipBmpEntry> m_entries;
  std::vector<int> m_numberUse;  // by record number; beyond its end: 0
  size_t m_lowestFree = 0;
  std::unordered_map<std::string, std::vector<int>> m_byPath;
  bool m_pathIndexValid = false;
  mutable int m_firstFreeBound = 0;
};

namespace {
bool UsesSamplePath(ClipBmpKind kind) { return (kind & 0x0F) == 2; }
const std::string& PathOf(const ClipBmpEntry& e, ClipBmpKind kind) {
  return UsesSamplePath(kind) ? e.samplePath : e.originalPath;
}
}  // namespace

CClipBmpDB::CClipBmpDB(std::string clipFolder) : m_folder(std::move(clipFolder)) {}

CClipBmpDB::~CClipBmpDB() { Close(); }

CClipBmpDB::Table* CClipBmpDB::TableOf(ClipBmpKind kind) const {
  return (kind >> 4) == 1 ? m_main.get() : m_temp.get();
}

CClipBmpDB::Table* CClipBmpDB::StrictTableOf(ClipBmpKind kind) const {
  switch (kind >> 4) {
    case 1: return m_main.get();
    case 2: return m_temp.get();
    default: return nullptr;
  }
}

int CClipBmpDB::Init() {
  Open();
  m_temp = std::make_unique<Table>(kTempSize);
  m_main = std::make_unique<Table>(kMainSize);
  m_temp->Reindex();
  m_main->Reindex();
  return 1;
}

int CClipBmpDB::Open() {
  if (m_tempFile.Open(m_folder + kTempFileName) == 0) return 0;
  return m_mainFile.Open(m_folder + kMainFileName);
}

std::vector<std::pair<std::string, std::string>> CClipBmpDB::TakeFilesSetAside() {
  std::vector<std::pair<std::string, std::string>> out;
  for (CLockedTextFile* file : {&m_tempFile, &m_mainFile})
    if (auto aside = file->TakeSetAside(); !aside.first.empty()) out.push_back(std::move(aside));
  return out;
}

int CClipBmpDB::Load() { return LoadTemp() && LoadMain() ? 1 : 0; }

int CClipBmpDB::LoadTemp() { return m_temp && LoadTable(m_tempFile, *m_temp) ? 1 : 0; }

int CClipBmpDB::LoadMain() { return m_main && LoadTable(m_mainFile, *m_main) ? 1 : 0; }

bool CClipBmpDB::LoadTable(CLockedTextFile& file, Table& table) {
  if (!file.IsOpen()) return true;  // held by another: this run works in memory
  std::string text;
  if (!file.ReadAll(&text, table.LongestFile())) return false;
  CRegisterTextWalker walk(text);
  while (!walk.AtEnd() && table.count < table.Size()) {
    ClipBmpEntry& e = table.Mutable(table.count);
    if (walk.Take("Record No.")) {
      e.recordNo = walk.ReadNumber(false);
    } else if (walk.Take("ORGPATH:")) {
      e.originalPath = walk.ReadQuoted();
    } else if (walk.Take("SAMPATH:")) {
      e.samplePath = walk.ReadQuoted();
    } else if (walk.Take("Sam Num.")) {
      e.useCount = walk.ReadNumber(false);
      ++table.count;
    } else {
      walk.Next();
    }
  }
  table.Reindex();
  return true;
}

int CClipBmpDB::Save() {
  bool ok = true;
  if (m_main && m_mainFile.IsOpen() && m_main->count <= kMainSize) ok = SaveTable(m_mainFile, *m_main) && ok;
  if (m_temp && m_tempFile.IsOpen() && m_temp->count < 256) ok = SaveTable(m_tempFile, *m_temp) && ok;
  return ok ? 1 : 0;
}

bool CClipBmpDB::SaveTable(CLockedTextFile& file, const Table& table) {
  std::string text;
  for (int i = 0; i < table.count; ++i) {
    const ClipBmpEntry& e = table.At(i);
    if (e.recordNo == -1) continue;
    AppendNumberLine(&text, "Record No.", e.recordNo);
    AppendQuotedLine(&text, "ORGPATH:", e.originalPath);
    AppendQuotedLine(&text, "SAMPATH:", e.samplePath);
    AppendNumberLine(&text, "Sam Num.", e.useCount);
  }
  return file.Replace(text);
}

int CClipBmpDB::Close() {
  m_tempFile.Close();
  m_mainFile.Close();
  return 1;
}

int CClipBmpDB::FindByPath(ClipBmpKind kind, const std::string& path) {
  Table* t = TableOf(kind);
  if (t == nullptr) return -1;
  if (!UsesSamplePath(kind)) {
    const int i = t->FindOriginal(path);
    return i < 0 ? -1 : t->At(i).recordNo;
  }
  int found = -1;
  for (int i = 0; i < t->Held(); ++i)
    if (t->At(i).samplePath == path) found = t->At(i).recordNo;
  // The free entries after the held ones have empty paths.
  if (path.empty() && t->Held() < t->Size()) found = -1;
  return found;
}

int CClipBmpDB::FindFree(ClipBmpKind kind) const {
  const Table* t = TableOf(kind);
  return t == nullptr ? -1 : t->FirstFree();
}

int CClipBmpDB::FindRecord(ClipBmpKind kind, std::int32_t recordNo) const {
  const Table* t = StrictTableOf(kind);
  if (t == nullptr) return -1;
  for (int i = 0; i < t->Held(); ++i)
    if (t->At(i).recordNo == recordNo) return i;
  // The first entry after the held ones is free.
  return recordNo == -1 && t->Held() < t->Size() ? t->Held() : -1;
}

int CClipBmpDB::AddPicture(ClipBmpKind kind, const std::string& path) {
  Table* t = TableOf(kind);
  if (t == nullptr) return -1;
  const int existing = t->FindOriginal(path);
  if (existing >= 0 && t->At(existing).recordNo != -1) return t->At(existing).recordNo;
  if (t->count >= t->Size()) return -1;
  const int slot = FindFree(kind);
  if (slot < 0) return -1;
  const std::int32_t number = t->SmallestFreeNumber();
  if (number < 0) return -1;
  t->SetNumber(slot, number);
  t->SetOriginal(slot, path);
  ++t->count;
  return number;
}

int CClipBmpDB::SetSample(ClipBmpKind kind, std::int32_t recordNo, const std::string& samplePath) {
  const int i = FindRecord(kind, recordNo);
  if (i < 0) return -1;
  ClipBmpEntry& e = StrictTableOf(kind)->Mutable(i);
  if (e.samplePath != samplePath) {
    e.samplePath = samplePath;
    e.useCount = 1;
  } else {
    ++e.useCount;
  }
  return recordNo;
}

int CClipBmpDB::ReleaseRecord(ClipBmpKind kind, std::int32_t recordNo) {
  const int i = FindRecord(kind, recordNo);
  if (i < 0) return 0;
  Table* t = StrictTableOf(kind);
  if (--t->Mutable(i).useCount > 0) return 1;
  t->RemoveShifting(i, t->Size() - 1);
  return 1;
}

int CClipBmpDB::ReleaseAt(ClipBmpKind kind, int index) {
  if (index < 0 || index > 255) return 0;
  Table* t = StrictTableOf(kind);
  if (t == nullptr) return 0;
  if (t == m_main.get()) {
    if (--t->Mutable(index).useCount <= 0) {
      t->Clear(index);
      t->count = std::max(0, t->count - 1);
    }
    return 1;
  }
  if (index >= t->count) return 1;
  if (--t->Mutable(index).useCount < 1) {
    t->RemoveShifting(index, t->count - 1);
    t->count = std::max(0, t->count - 1);
    t->Clear(t->count);
  }
  return 1;
}

int CClipBmpDB::GetCount(ClipBmpKind kind) const {
  const Table* t = TableOf(kind);
  if (t == nullptr) return 0;
  return t->count > t->Size() ? -1 : t->count;
}

std::string CClipBmpDB::GetFileNameAt(ClipBmpKind kind, int index) const {
  const Table* t = TableOf(kind);
  if (t == nullptr || index < 0 || index >= t->count) return {};
  return ClipFileNameOf(PathOf(t->At(index), kind));
}

std::string CClipBmpDB::GetFileName(ClipBmpKind kind, std::int32_t recordNo) const {
  if (recordNo < 0) return {};
  const int i = FindRecord(kind, recordNo);
  if (i < 0) return {};
  return ClipFileNameOf(PathOf(StrictTableOf(kind)->At(i), kind));
}

ClipBmpEntry CClipBmpDB::EntryAt(ClipBmpKind kind, int index) const {
  const Table* t = TableOf(kind);
  if (t == nullptr || index < 0 || index >= t->Size()) return {};
  return t->At(index);
}

bool CClipBmpDB::IsFileOpen(ClipBmpKind kind) const {
  return (kind >> 4) == 1 ? m_mainFile.IsOpen() : m_tempFile.IsOpen();
}
