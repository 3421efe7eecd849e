#pragma once
// The copier: brings the unit's album database files into the program's
// copy over the data channel. What it needs of the channel is three
// operations on the unit's files (CHdUnitFiles); the copier knows the names,
// sizes, offsets and page rules, the channel how the bytes travel.
#include <cstdint>
#include <string>

#include "hdunit/hd_tables.h"

// The unit's files as the data channel offers them.
class CHdUnitFiles {
 public:
  virtual ~CHdUnitFiles() = default;
  // A handle (0 or more) for a file of the unit, or a negative result.
  virtual int OpenFile(const std::string& name) = 0;
  // Reads up to `size` bytes at `offset`; the number read, or a value below
  // -1 on an error. A read of 0 bytes only positions (0 or negative).
  virtual int ReadAt(int handle, std::uint32_t offset, std::uint8_t* data, std::uint32_t size) = 0;
  virtual void CloseFile(int handle) = 0;
};

// The driver's data channel. How the unit delivers its files on that channel
// is not known, so no file of the unit opens: every copy fails, and the
// program goes on without the unit's album texts instead of keeping an
// empty copy that claims to be complete.
class CHdDataChannelFiles : public CHdUnitFiles {
 public:
  int OpenFile(const std::string& /*name*/) override { return -1; }
  int ReadAt(int, std::uint32_t, std::uint8_t*, std::uint32_t) override { return -2; }
  void CloseFile(int) override {}
};

// Long copies turn the message pump once per list or page and stop when the
// program is ending.
class CHdCopyHost {
 public:
  virtual ~CHdCopyHost() = default;
  virtual void PumpOne() = 0;
  virtual bool IsCancelled() = 0;
};

namespace hddb {
inline constexpr int kErrRead = -10002;
inline constexpr int kErrPosition = -10003;
inline constexpr int kErrCancelled = -10005;
}  // namespace hddb

class CHdRecordFile {
 public:
  CHdRecordFile(CHdUnitFiles& unit, CHdCopyHost& host, CHdDbTable* const (&tables)[hddb::kAreaCount]);

  // One list, or 0 for all 510. A single list whose file does not open is
  // skipped; when the first list file does not open at all the channel
  // delivers nothing and the copy fails.
  int CopyList(int list);
  // The directory page whole, or in its short form only the list numbers.
  int ReadDirectory(bool shortForm);
  // One name page, or by kind: 0 all 332 pages, 1 the album pages, 2 the
  // track-entry pages.
  int ReadNames(int kind, int page = -1);
  // One page (1-based) or 0 for all.
  int ReadTimes(int page);
  int ReadCds(int page);
  // The pages first..last (0-based) of one area.
  int CopyPages(int area, int first, int last);

  // The unit's file name of a list: "pb%06x.msf".
  static std::string ListFileName(int list);

 private:
  int CopyOneList(int list);
  int CopyRange(int area, std::uint32_t offset, std::uint32_t size, int* got);

  CHdUnitFiles& m_unit;
  CHdCopyHost& m_host;
  CHdDbTable* m_tables[hddb::kAreaCount];
};
