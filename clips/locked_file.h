#pragma once
// One register file of the clip folder (the picture registers, the clip
// database), held with an exclusive lock while the clip editor has it open.
// When another holder has the lock, the open still succeeds and the file
// stays closed: the caller then works in memory for this run (loads nothing,
// saves nothing). A save writes a new file beside the old one and puts it
// in its place in one step, so a failed save keeps the previous file.
#include <cstddef>
#include <string>
#include <utility>

class CLockedTextFile {
 public:
  CLockedTextFile() = default;
  ~CLockedTextFile();
  CLockedTextFile(const CLockedTextFile&) = delete;
  CLockedTextFile& operator=(const CLockedTextFile&) = delete;

  // Opens (creating when missing) and locks the file. 1 when open, and also
  // when another holder has the lock (the file then stays closed); 0 when
  // the file cannot be created or opened.
  int Open(const std::string& path);
  bool IsOpen() const { return m_fd >= 0; }
  // The whole file; false when it cannot be read. A file larger than
  // `limit` (the most its kind of file can hold) is damaged: it is not read
  // but kept under its damaged name (TakeSetAside), and an empty file,
  // locked, takes its place.
  bool ReadAll(std::string* text, std::size_t limit);
  // The (file, where it now lies) of a file ReadAll set aside, once; empty
  // when none.
  std::pair<std::string, std::string> TakeSetAside();
  // Replaces the contents; false (the previous file kept) when the new
  // file could not be written whole.
  bool Replace(const std::string& text);
  void Close();

 private:
  int m_fd = -1;
  std::string m_path;
  std::string m_setAside;
};
