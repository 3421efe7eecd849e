#pragma once
// Files held in memory for the fuzz targets that read through CFileSystem.
// A write that would grow a file past its limit, or (where the readers must
// check a file's size first) a read outside the file, aborts: the fuzzer
// reports it as a crash.
#include <algorithm>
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

// Files of fixed lengths whose bytes are one pattern (the input) repeated,
// with what is written kept page by page over it: files of megabytes made
// and read at no cost. Every read and write must stay inside its file (else
// abort), and nothing makes, renames or removes a file.
class PatternFiles : public CFileSystem {
 public:
  PatternFiles(const std::uint8_t* pattern, std::size_t size) : m_pattern(pattern), m_size(size) {}
  // Adds a file of `size` bytes.
  void Add(const std::string& path, std::uint64_t size) { m_files[path].size = size; }

  std::unique_ptr<CFileStream> Open(const std::string& path, FileMode mode) override {
    auto it = m_files.find(path);
    if (it == m_files.end() || mode == FileMode::kCreate) std::abort();
    return std::make_unique<Stream>(*this, it->second);
  }
  bool Exists(const std::string& path) override { return m_files.count(path) != 0; }
  bool Rename(const std::string&, const std::string&) override { std::abort(); }
  bool Remove(const std::string&) override { std::abort(); }
  std::optional<std::uint64_t> FreeSpace(const std::string&) override { return 0; }

 private:
  static constexpr std::uint64_t kPage = 4096;
  struct File {
    std::uint64_t size = 0;
    std::map<std::uint64_t, Bytes> pages;  // by page number
  };

  class Stream : public CFileStream {
   public:
    Stream(PatternFiles& fs, File& file) : m_fs(fs), m_file(file) {}
    bool ReadAt(std::uint64_t offset, void* data, std::size_t size) override {
      Check(offset, size);
      auto* out = static_cast<std::uint8_t*>(data);
      for (std::size_t done = 0; done < size;) {
        const std::uint64_t at = offset + done;
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size - done, kPage - at % kPage));
        const auto page = m_file.pages.find(at / kPage);
        if (page != m_file.pages.end()) std::memcpy(out + done, page->second.data() + at % kPage, n);
        else m_fs.Fill(out + done, at, n);
        done += n;
      }
      return true;
    }
    bool WriteAt(std::uint64_t offset, const void* data, std::size_t size) override {
      Check(offset, size);
      const auto* in = static_cast<const std::uint8_t*>(data);
      for (std::size_t done = 0; done < size;) {
        const std::uint64_t at = offset + done;
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size - done, kPage - at % kPage));
        Bytes& page = m_file.pages[at / kPage];
        if (page.empty()) {
          page.resize(kPage);
          m_fs.Fill(page.data(), at - at % kPage, kPage);
        }
        std::memcpy(page.data() + at % kPage, in + done, n);
        done += n;
      }
      return true;
    }
    bool Truncate(std::uint64_t size) override { return size == m_file.size; }
    bool Sync() override { return true; }
    std::int64_t Size() override { return static_cast<std::int64_t>(m_file.size); }

   private:
    void Check(std::uint64_t offset, std::size_t size) const {
      if (offset > m_file.size || size > m_file.size - offset) std::abort();
    }
    PatternFiles& m_fs;
    File& m_file;
  };

  // The n bytes of the pattern from position `at` of a file.
  void Fill(std::uint8_t* out, std::uint64_t at, std::size_t n) const {
    if (m_size == 0) {
      std::memset(out, 0, n);
      return;
    }
    for (std::size_t done = 0; done < n;) {
      const std::size_t from = static_cast<std::size_t>((at + done) % m_size);
      const std::size_t run = std::min(n - done, m_size - from);
      std::memcpy(out + done, m_pattern + from, run);
      done += run;
    }
  }

  const std::uint8_t* m_pattern;
  std::size_t m_size;
  std::map<std::string, File> m_files;
};

}  // namespace fuzzfiles
