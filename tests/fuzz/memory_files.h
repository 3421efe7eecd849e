#pragma once
// Files held in memory for the fuzz targets that read through CFileSystem.
// A write that would grow a file past its limit, or (where the readers must
// check a file's size first) a read outside the file, aborts: the fuzzer
// reports it as a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "discdb/file_io.h"

namespace fuzzfiles {

using Bytes = std::vector<std::uint8_t>;

struct Limits {
  // A write may grow a file up to this many bytes; 0: writes never grow a
  // file (a file resized by Truncate keeps the size it was given).
  std::size_t maxSize = 0;
  // A read outside the file is a fault of the reader, not the failure a
  // short file on disk gives.
  bool readsStayInside = false;
};

class MemoryStream : public CFileStream {
 public:
  MemoryStream(Bytes& b, const Limits& limits) : m_b(b), m_limits(limits) {}
  bool ReadAt(std::uint64_t offset, void* data, std::size_t size) override {
    if (offset > m_b.size() || size > m_b.size() - offset) {
      if (m_limits.readsStayInside) std::abort();
      return false;
    }
    if (size > 0) std::memcpy(data, m_b.data() + offset, size);
    return true;
  }
  bool WriteAt(std::uint64_t offset, const void* data, std::size_t size) override {
    if (offset > m_b.size() || size > m_b.size() - offset) {
      if (offset > m_limits.maxSize || size > m_limits.maxSize - offset) std::abort();
      m_b.resize(offset + size);
    }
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
  Limits m_limits;
};

class MemoryFiles : public CFileSystem {
 public:
  explicit MemoryFiles(Limits limits) : m_limits(limits) {}
  std::map<std::string, Bytes> files;
  std::unique_ptr<CFileStream> Open(const std::string& path, FileMode mode) override {
    if (mode == FileMode::kCreate) files[path].clear();
    auto it = files.find(path);
    if (it == files.end()) return nullptr;
    return std::make_unique<MemoryStream>(it->second, m_limits);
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
  // A gigabyte free: enough for any file the targets make, small enough
  // that a header claiming a huge file is refused before it is copied.
  std::optional<std::uint64_t> FreeSpace(const std::string&) override { return 1u << 30; }

 private:
  Limits m_limits;
};

}  // namespace fuzzfiles
