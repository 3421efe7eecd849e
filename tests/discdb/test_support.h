#pragma once
// Helpers of the disc database tests: temporary folders, whole-file reads,
// a file layer that fails on purpose, and a checker of the record tree.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "discdb/disc_database.h"
#include "discdb/file_io.h"

namespace dbtest {

// A fresh folder, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return m_path; }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

std::string DataFile(const std::string& name);  // a committed test file
std::vector<std::uint8_t> ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
bool FileExists(const std::string& path);
std::vector<std::string> ListFolder(const std::string& path);

// The real file system with faults on demand. Reads and writes are counted
// over every file opened through it.
class CFaultyFileSystem : public CFileSystem {
 public:
  // Write number `failWriteNo` (1-based; 0 none) fails, after writing half
  // its bytes when `partial`; with `sticky` every later write fails too,
  // writing nothing.
  int failWriteNo = 0;
  bool partial = true;
  bool sticky = false;
  // Bytes by which files may still grow (a full disk): a write that would
  // grow a file further writes what fits and fails; overwrites succeed.
  std::int64_t growBudget = -1;
  // The rename with this number (1-based; 0 none) fails.
  int failRenameNo = 0;
  // Reported free space; nullopt: the real one.
  std::optional<std::uint64_t> freeSpace;

  int writes = 0;
  int renames = 0;
  int reads = 0;  // reads of any file opened through it

  std::unique_ptr<CFileStream> Open(const std::string& path, FileMode mode) override;
  bool Exists(const std::string& path) override { return CFileSystem::Native().Exists(path); }
  bool Rename(const std::string& from, const std::string& to) override;
  bool Remove(const std::string& path) override { return CFileSystem::Native().Remove(path); }
  std::optional<std::uint64_t> FreeSpace(const std::string& path) override;

  // Decides the fate of one write: how many of `size` bytes at `offset`
  // get written (size: all), for a file now `fileSize` long.
  std::size_t Admit(std::uint64_t offset, std::size_t size, std::int64_t fileSize);
  bool m_bDead = false;
};

// The real file system in a process killed after its first `killAfter`
// changes to the disk (writes, truncations, files made, renamed or removed;
// -1: never): every later change is dropped unseen, as if the process had
// died there, while the caller goes on. `changes` counts them all.
class CKilledFileSystem : public CFileSystem {
 public:
  int killAfter = -1;
  int changes = 0;

  std::unique_ptr<CFileStream> Open(const std::string& path, FileMode mode) override;
  bool Exists(const std::string& path) override { return CFileSystem::Native().Exists(path); }
  bool Rename(const std::string& from, const std::string& to) override;
  bool Remove(const std::string& path) override;
  std::optional<std::uint64_t> FreeSpace(const std::string& path) override {
    return CFileSystem::Native().FreeSpace(path);
  }
  // Counts one change; false when it is dropped.
  bool Alive() {
    const bool alive = killAfter < 0 || changes < killAfter;
    ++changes;
    return alive;
  }
};

// What a reachable live record holds, links aside.
struct Content {
  int type = 0;
  int parent = -1;
  int track = 0;
  std::string title, title2, artist, artist2, pictures, url;
  TocKey key{};
  bool operator==(const Content&) const = default;
};

// Checks the tree of a closed database file. Strict: every slot is on
// exactly one list, counts and list ends agree, tracks are in order, the
// free list holds only free records. Not strict: only that every list ends,
// that the free list holds free records only, and no record is on two lists.
// Returns "" or the first fault found.
std::string CheckFile(const std::string& path, bool strict = true);
// The live records reachable from the top level, by record number.
std::map<int, Content> ReachableRecords(const std::string& path);

// Makes discs.2db at `path` through the database operations (the committed
// file was written from the byte layout by make_fixtures.cpp). Returns 0 or
// the first failing result.
int BuildDiscsFixture(CDiscDatabase& db, const std::string& path);

// Texts of a record field for building descriptions.
template <std::size_t N>
void Set(char (&field)[N], const std::string& text) {
  PutText(field, N, text);
}

}  // namespace dbtest
