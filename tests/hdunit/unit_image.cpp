/*
 * Builds a unit's database in memory as byte buffers keyed by file name and serves them through
 * open, read and close calls. The setters write fields straight into those buffers at the layout's
 * offsets, and reads copy from the same buffers, so a change shows at the next read even on an
 * open handle. The open counters let a test see which files were asked for and whether handles
 * were given back.
 */
#include "tests/hdunit/unit_image.h"

#include <algorithm>
#include <cstring>

#include "hdunit/hd_record_file.h"

using namespace hddb;

namespace hdtest {

UnitImage::UnitImage() {
  for (int a = kAreaDirectory; a < kAreaCount; ++a) files[kAreaFiles[a].name].assign(kAreaFiles[a].size, 0);
  // Page headers and unread bytes carry a pattern, so that a copy shows
  // they came across.
  for (auto& [name, bytes] : files) {
    // Only the area files exist at this point, so list files, created later, carry no marks.
    for (std::uint32_t p = 0; p < bytes.size(); p += kPageSize) bytes[p] = 0xA5;
  }
  // List 1 can be opened even if no album is ever set.
  List(1);
}

// High byte first: 501 is stored as 01 F5. Bits above the low 16 are dropped, and at() throws
// outside the buffer.
void UnitImage::Put16(std::vector<std::uint8_t>& f, std::uint32_t at, int value) {
  f.at(at) = static_cast<std::uint8_t>(value >> 8);
  f.at(at + 1) = static_cast<std::uint8_t>(value);
}

std::vector<std::uint8_t>& UnitImage::List(int list) {
  auto& f = files[CHdRecordFile::ListFileName(list)];
  if (f.empty()) f.assign(kListRecord, 0);
  return f;
}

void UnitImage::SetSerial(const std::string& serial) {
  auto& d = files[kAreaFiles[kAreaDirectory].name];
  // Clearing first keeps the tail of a longer earlier serial from surviving a shorter one.
  std::fill_n(d.begin() + kDirSerialAt, kSerialSize, 0);
  std::copy_n(serial.begin(), std::min<std::size_t>(serial.size(), kSerialSize), d.begin() + kDirSerialAt);
}

void UnitImage::SetAlbum(int album, const std::vector<int>& entries, bool inUse) {
  auto& d = files[kAreaFiles[kAreaDirectory].name];
  Put16(d, kDirListAt + 2 * album, album);
  d.at(kDirInUseAt + album) = inUse ? 1 : 0;
  auto& l = List(album);
  Put16(l, kListCountAt, static_cast<int>(entries.size()));
  // Entries are numbered from 1, so the first lands two bytes past kListEntriesAt. Entries beyond
  // a new, smaller count keep their old bytes.
  for (std::size_t t = 0; t < entries.size(); ++t) Put16(l, kListEntriesAt + 2 * (t + 1), entries[t]);
}

void UnitImage::SetName(int kind, int n, NamePart part, std::uint8_t charset, const std::string& text) {
  auto& f = files[kAreaFiles[kAreaNames].name];
  const std::uint32_t at = NameOffset(kind, n);
  Put16(f, at, n);
  f.at(at + kNamePartAt[part]) = charset;
  f.at(at + kNamePartAt[part] + 1) = 0x09;
  std::fill_n(f.begin() + at + kNamePartAt[part] + 2, kTextSize, 0);
  std::copy_n(text.begin(), std::min<std::size_t>(text.size(), kTextSize), f.begin() + at + kNamePartAt[part] + 2);
}

void UnitImage::SetEntry(int entry, int list, std::uint32_t units, int cd, int cdTrack) {
  auto& f = files[kAreaFiles[kAreaTimes].name];
  const std::uint32_t at = EntryOffset(entry);
  Put16(f, at + 2, list);
  // The units go in as two words, high one first: 2583980 becomes 0027 and 6DAC.
  Put16(f, at + 4, static_cast<int>(units >> 16));
  Put16(f, at + 6, static_cast<int>(units & 0xFFFF));
  Put16(f, at + 8, cd);
  Put16(f, at + 10, cdTrack);
}

void UnitImage::SetCd(int n, int first, int last) {
  auto& f = files[kAreaFiles[kAreaCds].name];
  const std::uint32_t at = CdOffset(n);
  Put16(f, at + 2, 1);
  // Each track has a four-byte slot, so track 99 ends at byte 399, just before the closing slots
  // 100 to 102. Slot 0 overlaps the word set above, so first must be at least 1.
  for (int t = first; t <= last; ++t) {
    f.at(at + 4 * t) = static_cast<std::uint8_t>(t);
    f.at(at + 4 * t + 1) = static_cast<std::uint8_t>(t * 3);  // minutes
    f.at(at + 4 * t + 2) = 10;
    f.at(at + 4 * t + 3) = 20;
  }
  f.at(at + 400) = 100;
  f.at(at + 401) = static_cast<std::uint8_t>(first);
  f.at(at + 404) = 101;
  f.at(at + 405) = static_cast<std::uint8_t>(last);
  f.at(at + 408) = 102;
  f.at(at + 409) = 70;
}

int UnitImage::OpenFile(const std::string& name) {
  // Counted before the check below, so failed opens count too.
  ++opens[name];
  if (name.rfind("pb0", 0) == 0) ++listOpens;
  if (failOpen.count(name) != 0 || files.count(name) == 0) return -1;
  ++openHandles;
  m_handles.push_back(name);
  return static_cast<int>(m_handles.size()) - 1;
}

int UnitImage::ReadAt(int handle, std::uint32_t offset, std::uint8_t* data, std::uint32_t size) {
  const auto& f = files.at(m_handles.at(static_cast<std::size_t>(handle)));
  if (offset > f.size()) return -2;
  // A read across the end is shortened, and one starting exactly at the end returns 0.
  const auto n = std::min<std::size_t>(size, f.size() - offset);
  if (n > 0) std::memcpy(data, f.data() + offset, n);
  return static_cast<int>(n);
}

// The name stays in m_handles, so handle numbers are never reused.
void UnitImage::CloseFile(int /*handle*/) { --openHandles; }

}  // namespace hdtest
