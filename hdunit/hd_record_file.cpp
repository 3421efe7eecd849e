/*
 * Pulls the unit's files into the local tables piece by piece. The public reads turn a page number
 * or a kind of name into a page range for CopyPages, which fetches page after page through
 * CopyRange; the lists go through CopyOneList, since each is a file of its own. Both paths end in
 * WriteBytes of the area's table, so that table has to be open. An error or a cancel ends a copy
 * at once, and what was written before it stays in the table.
 */
#include "hdunit/hd_record_file.h"

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace hddb;

// The table pointers are copied, so the array may go, but the tables, the unit and the host must
// outlive this object.
CHdRecordFile::CHdRecordFile(CHdUnitFiles& unit, CHdCopyHost& host, CHdDbTable* const (&tables)[kAreaCount])
    : m_unit(unit), m_host(host) {
  for (int a = 0; a < kAreaCount; ++a) m_tables[a] = tables[a];
}

// The number is written in hexadecimal: list 26 is pb00001a.msf.
std::string CHdRecordFile::ListFileName(int list) {
  char name[32];
  std::snprintf(name, sizeof name, "pb%06x.msf", static_cast<unsigned>(list));
  return name;
}

// Reads [offset, offset + size) of the area's unit file into the copy; the
// count that came back in *got.
int CHdRecordFile::CopyRange(int area, std::uint32_t offset, std::uint32_t size, int* got) {
  *got = 0;
  const int handle = m_unit.OpenFile(kAreaFiles[area].name);
  if (handle < 0) return kErrRead;
  std::vector<std::uint8_t> buffer(size);
  int result = 0;
  // The empty read tests the position first, so that a bad offset reports kErrPosition instead of
  // kErrRead.
  if (m_unit.ReadAt(handle, offset, nullptr, 0) < 0) {
    result = kErrPosition;
  } else {
    const int n = m_unit.ReadAt(handle, offset, buffer.data(), size);
    // A result of -1 passes as a read without data: the result and *got both stay 0.
    if (n < -1) {
      result = kErrRead;
    } else if (n > 0) {
      const auto count = std::min(static_cast<std::uint32_t>(n), size);
      if (!m_tables[area]->WriteBytes(offset, buffer.data(), count)) result = kErrRead;
      *got = static_cast<int>(count);
    }
  }
  m_unit.CloseFile(handle);
  return result;
}

int CHdRecordFile::CopyPages(int area, int first, int last) {
  for (int page = first; page <= last; ++page) {
    m_host.PumpOne();
    if (m_host.IsCancelled()) return kErrCancelled;
    int got = 0;
    const int result = CopyRange(area, static_cast<std::uint32_t>(page) * kPageSize, kPageSize, &got);
    if (result != 0) return result;
    // A short page is taken as the end of the file and ends the copy with success.
    if (got != static_cast<int>(kPageSize)) break;
  }
  return 0;
}

int CHdRecordFile::CopyOneList(int list) {
  const int handle = m_unit.OpenFile(ListFileName(list));
  if (handle < 0) return 0;  // a list the unit does not have
  std::uint8_t record[kListRecord];
  int result = 0;
  if (m_unit.ReadAt(handle, 0, nullptr, 0) < 0) {
    result = kErrPosition;
  } else {
    const int n = m_unit.ReadAt(handle, 0, record, kListRecord);
    if (n < -1) {
      result = kErrRead;
    } else if (n > 0 && !m_tables[kAreaLists]->WriteBytes(ListOffset(list), record,
                                                          std::min<std::uint32_t>(n, kListRecord))) {
      result = kErrRead;
    }
  }
  m_unit.CloseFile(handle);
  return result;
}

int CHdRecordFile::CopyList(int list) {
  if (list != 0 && !ValidList(list)) return -1;
  // CopyOneList counts a file that does not open as success, so without this probe a dead channel
  // would look like a full copy. List 1 is probed even when another list is asked for.
  const int probe = m_unit.OpenFile(ListFileName(1));
  if (probe < 0) return kErrRead;
  m_unit.CloseFile(probe);
  const int first = list == 0 ? 1 : list;
  const int last = list == 0 ? kLists : list;
  for (int n = first; n <= last; ++n) {
    m_host.PumpOne();
    if (m_host.IsCancelled()) return kErrCancelled;
    const int result = CopyOneList(n);
    if (result != 0) return result;
  }
  return 0;
}

int CHdRecordFile::ReadDirectory(bool shortForm) {
  if (!shortForm) return CopyPages(kAreaDirectory, 0, 0);
  int got = 0;
  return CopyRange(kAreaDirectory, kDirShortAt, kDirShortSize, &got);
}

// A page of 0 or more wins over kind, which is then not looked at.
int CHdRecordFile::ReadNames(int kind, int page) {
  const int pages = kAreaFiles[kAreaNames].pages;
  if (page >= 0) return page < pages ? CopyPages(kAreaNames, page, page) : -1;
  switch (kind) {
    case 0: return CopyPages(kAreaNames, 0, pages - 1);
    case kNameAlbum: return CopyPages(kAreaNames, 0, kEntryNameFirstPage - 1);
    case kNameEntry: return CopyPages(kAreaNames, kEntryNameFirstPage, pages - 1);
    default: return -1;
  }
}

// Pages count from 1 here and from 0 in CopyPages: page 3 copies 2..2.
int CHdRecordFile::ReadTimes(int page) {
  const int pages = kAreaFiles[kAreaTimes].pages;
  if (page < 0 || page > pages) return -1;
  return page == 0 ? CopyPages(kAreaTimes, 0, pages - 1) : CopyPages(kAreaTimes, page - 1, page - 1);
}

int CHdRecordFile::ReadCds(int page) {
  const int pages = kAreaFiles[kAreaCds].pages;
  if (page < 0 || page > pages) return -1;
  return page == 0 ? CopyPages(kAreaCds, 0, pages - 1) : CopyPages(kAreaCds, page - 1, page - 1);
}
