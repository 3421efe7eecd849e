#pragma once
// The file layer the disc database writes through. The database does every
// access with whole positioned reads and writes, so that a failed write is
// seen at once and the file can be put back as it was; tests substitute a
// layer that fails on purpose.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/whole_file.h"

// One open file.
class CFileStream {
 public:
  virtual ~CFileStream() = default;
  // Reads exactly `size` bytes at `offset`; false on an error or a short read.
  virtual bool ReadAt(std::uint64_t offset, void* data, std::size_t size) = 0;
  // Writes all `size` bytes at `offset`; false when any of them could not be
  // written (some may have been).
  virtual bool WriteAt(std::uint64_t offset, const void* data, std::size_t size) = 0;
  virtual bool Truncate(std::uint64_t size) = 0;
  // Makes the written data durable.
  virtual bool Sync() = 0;
  // The file's length in bytes, -1 when unknown.
  virtual std::int64_t Size() = 0;
};

enum class FileMode {
  kRead,       // existing file, reading only
  kReadWrite,  // existing file, reading and writing
  kCreate,     // created or emptied, reading and writing
};

class CFileSystem {
 public:
  virtual ~CFileSystem() = default;
  // nullptr when the file cannot be opened in that mode.
  virtual std::unique_ptr<CFileStream> Open(const std::string& path, FileMode mode) = 0;
  virtual bool Exists(const std::string& path) = 0;
  // Replaces `to` with `from` in one step.
  virtual bool Rename(const std::string& from, const std::string& to) = 0;
  virtual bool Remove(const std::string& path) = 0;
  // Free bytes on the disk that holds `path` (a file or a folder), nullopt
  // when unknown.
  virtual std::optional<std::uint64_t> FreeSpace(const std::string& path) = 0;
  // Replaces the file at `path` with `data` whole: a copy written beside it
  // and renamed over it, so that a failure keeps the old file. Nothing is
  // told (the caller does: plat::ReportSave). The real file system saves
  // through plat::SaveWholeFile; by default the calls above make the copy
  // ("<path>.new"), and a failure reads as an input/output error.
  virtual plat::SaveResult ReplaceWhole(const std::string& path, std::string_view data);

  // The real file system (POSIX files).
  static CFileSystem& Native();
};
