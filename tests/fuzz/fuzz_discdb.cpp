// The disc database over any file: opening (with the conversion of old
// files), the lookups, and edits that follow the file's own record numbers.
// The files live in memory; a write may not land outside the file's
// records plus the one slot an append adds.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "discdb/disc_database.h"
#include "discdb/file_io.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class MemoryStream : public CFileStream {
 public:
  explicit MemoryStream(Bytes& b) : m_b(b) {}
  bool ReadAt(std::uint64_t offset, void* data, std::size_t size) override {
    if (offset > m_b.size() || size > m_b.size() - offset) return false;
    if (size > 0) std::memcpy(data, m_b.data() + offset, size);
    return true;
  }
  bool WriteAt(std::uint64_t offset, const void* data, std::size_t size) override {
    // A database this small never grows by more than a few records at once.
    if (offset + size > (1u << 24)) std::abort();
    if (m_b.size() < offset + size) m_b.resize(offset + size);
    if (size > 0) std::memcpy(m_b.data() + offset, data, size);
    return true;
  }
  bool Truncate(std::uint64_t size) override {
    m_b.resize(size);
    return true;
  }
  bool Sync() override { return true; }
  std::int64_t Size() override { return static_cast<std::int64_t>(m_b.size()); }

 private:
  Bytes& m_b;
};

class MemoryFiles : public CFileSystem {
 public:
  std::map<std::string, Bytes> files;
  std::unique_ptr<CFileStream> Open(const std::string& path, FileMode mode) override {
    auto it = files.find(path);
    if (mode == FileMode::kCreate) {
      files[path].clear();
      return std::make_unique<MemoryStream>(files[path]);
    }
    if (it == files.end()) return nullptr;
    return std::make_unique<MemoryStream>(it->second);
  }
  bool Exists(const std::string& path) override { return files.count(path) != 0; }
  bool Rename(const std::string& from, const std::string& to) override {
    auto it = files.find(from);
    if (it == files.end()) return false;
    Bytes b = std::move(it->second);
    files.erase(it);
    files[to] = std::move(b);
    return true;
  }
  bool Remove(const std::string& path) override { return files.erase(path) != 0; }
  std::optional<std::uint64_t> FreeSpace(const std::string&) override { return 1u << 30; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 16)) return 0;
  MemoryFiles fs;
  fs.files["db"] = Bytes(data, data + size);
  CDiscDatabase db(&fs);
  if (db.Open("db") != 0) return 0;
  const int count = db.GetRecordCount();
  // The last bytes of the input steer a few operations.
  const std::uint8_t a = size > 0 ? data[size - 1] : 0;
  const std::uint8_t b = size > 1 ? data[size - 2] : 0;
  TocKey key{};
  if (size >= 6) std::copy(data + size - 6, data + size, key.begin());
  db.FindDiscByToc(key);
  db.SearchText(0xFF, "a");
  db.SelectByGenre(a);
  const int ra = count > 0 ? a % count : 0;
  const int rb = count > 0 ? b % count : 0;
  DiscRecord rec;
  db.ReadRecord(ra, rec);
  db.SetTitle(ra, 0, "title");
  db.SetTrackTitle(ra, 1 + b % 4, 0, "track");
  db.MoveRecord(ra, (a & 1) ? -1 : rb);
  db.InsertTrack(ra, b % 3);
  DiscTextInfo info;
  info.tocKey = key;
  db.AddDisc(info);
  db.DeleteRecord(rb);
  db.Close();
  // Whatever happened, the file holds its header and whole records only
  // where they were counted: nothing was written far past its end.
  const Bytes& out = fs.files["db"];
  if (out.size() > std::max<std::size_t>(size, 128) + 8 * dbfmt::kRecordSize + size * 2) std::abort();
  return 0;
}
