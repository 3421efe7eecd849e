/*
 * Keeps each area of the album database in a local file and reads and writes its records in place.
 * CHdDbTable does the file work: its range check guards every access, and its byte and word reads
 * give zero when they fail. The area tables add the record layouts and check list, entry or CD
 * numbers before they touch a record. Open has to succeed first; until then reads find nothing and
 * writes fail.
 */
#include "hdunit/hd_tables.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/core/whole_file.h"

using namespace hddb;

CHdDbTable::CHdDbTable(CFileSystem& fs, std::string path, int area)
    : m_fs(fs), m_path(std::move(path)), m_nArea(area) {}

CHdDbTable::~CHdDbTable() = default;

// Gives 0 for an existing copy of the right length, 1 for a new, zeroed one whose data must still
// be fetched, and -11006 when no file could be made.
int CHdDbTable::Open() {
  m_pFile = m_fs.Open(m_path, FileMode::kReadWrite);
  if (m_pFile && m_pFile->Size() == static_cast<std::int64_t>(Size())) return 0;
  if (m_pFile) {
    m_pFile.reset();
    m_fs.Remove(m_path);
  }
  m_pFile = m_fs.Open(m_path, FileMode::kCreate);
  // Something that cannot be opened in the file's place (a folder, a file
  // that may not be read) is set aside: the copy is taken from the unit.
  if (!m_pFile && m_fs.Exists(m_path)) {
    // Under a name no earlier one took, so that a second set-aside neither
    // fails on the first nor replaces it.
    const std::string aside = plat::DamagedName(m_path, [&](const std::string& n) { return m_fs.Exists(n); });
    if (!aside.empty() && m_fs.Rename(m_path, aside)) m_pFile = m_fs.Open(m_path, FileMode::kCreate);
  }
  // A new copy has its full length at once, so that every record reads (as
  // zero) before the unit's data arrives.
  if (!m_pFile || !m_pFile->Truncate(Size())) {
    // With m_pFile empty, Inside refuses every later access.
    m_pFile.reset();
    return -11006;
  }
  return 1;
}

bool CHdDbTable::Inside(std::uint32_t offset, std::uint32_t size) const {
  // Subtracting after the first test avoids a sum that wraps: offset 0xFFFFFFFF with size 2 would
  // add up to 1 in 32 bits and pass.
  return m_pFile && offset <= Size() && size <= Size() - offset;
}

bool CHdDbTable::ReadBytes(std::uint32_t offset, void* data, std::uint32_t size) const {
  return Inside(offset, size) && m_pFile->ReadAt(offset, data, size);
}

bool CHdDbTable::WriteBytes(std::uint32_t offset, const void* data, std::uint32_t size) {
  return Inside(offset, size) && m_pFile->WriteAt(offset, data, size);
}

std::uint8_t CHdDbTable::ReadByte(std::uint32_t offset) const {
  std::uint8_t b = 0;
  return ReadBytes(offset, &b, 1) ? b : 0;
}

// High byte first: the bytes 1 and 2 give 258. A failed read gives 0 as well, the same as a stored
// zero.
std::uint16_t CHdDbTable::ReadWord(std::uint32_t offset) const {
  std::uint8_t b[2] = {0, 0};
  if (!ReadBytes(offset, b, 2)) return 0;
  return static_cast<std::uint16_t>(b[0] << 8 | b[1]);
}

bool CHdDbTable::WriteByte(std::uint32_t offset, std::uint8_t value) { return WriteBytes(offset, &value, 1); }

bool CHdDbTable::WriteWord(std::uint32_t offset, std::uint16_t value) {
  const std::uint8_t b[2] = {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
  return WriteBytes(offset, b, 2);
}

// --- Area 0 ----------------------------------------------------------------

int CHdListTable::TrackCount(int list) const {
  return ValidList(list) ? ReadWord(ListOffset(list) + kListCountAt) : 0;
}

bool CHdListTable::SetTrackCount(int list, int count) {
  return ValidList(list) && count >= 0 && count <= kTracksPerList &&
         WriteWord(ListOffset(list) + kListCountAt, static_cast<std::uint16_t>(count));
}

// Tracks count from 1, so track 1 sits two bytes past kListEntriesAt. The list's track count is
// not consulted; a caller has to stay within TrackCount itself.
int CHdListTable::TrackEntry(int list, int track) const {
  if (!ValidList(list) || track < 1 || track > kTracksPerList) return 0;
  const int entry = ReadWord(ListOffset(list) + kListEntriesAt + 2 * static_cast<std::uint32_t>(track));
  return ValidEntry(entry) ? entry : 0;
}

// Leaves the track count alone; SetTrackCount has to be called as well when a track is added.
bool CHdListTable::SetTrackEntry(int list, int track, int entry) {
  return ValidList(list) && track >= 1 && track <= kTracksPerList && ValidEntry(entry) &&
         WriteWord(ListOffset(list) + kListEntriesAt + 2 * static_cast<std::uint32_t>(track),
                   static_cast<std::uint16_t>(entry));
}

// --- Area 1 ----------------------------------------------------------------

int CHdDirTable::ListOfAlbum(int album) const {
  if (album < 1 || album > kAlbums) return 0;
  const int list = ReadWord(kDirListAt + 2 * static_cast<std::uint32_t>(album));
  return ValidList(list) ? list : 0;
}

bool CHdDirTable::AlbumInUse(int album) const {
  return album >= 1 && album <= kAlbums && ReadByte(kDirInUseAt + static_cast<std::uint32_t>(album)) != 0;
}

std::string CHdDirTable::Serial() const {
  char text[kSerialSize] = {};
  if (!ReadBytes(kDirSerialAt, text, kSerialSize)) return {};
  return std::string(text, strnlen(text, kSerialSize));
}

// --- Area 2 ----------------------------------------------------------------

bool CHdTitleTable::ValidName(int kind, int n) {
  return (kind == kNameAlbum && ValidList(n)) || (kind == kNameEntry && ValidEntry(n));
}

int CHdTitleTable::Page(int kind, int n) { return ValidName(kind, n) ? NamePage(kind, n) : -1; }

bool CHdTitleTable::NamePresent(int kind, int n) const {
  return ValidName(kind, n) && ReadWord(NameOffset(kind, n)) != 0;
}

// The record must hold kNameRecord bytes. Each part is a charset byte, a byte passed over here,
// and text that ends at a zero or at kTextSize.
NameText CHdTitleTable::Parse(const std::uint8_t* record, NamePart part) {
  NameText out;
  const std::uint8_t* field = record + kNamePartAt[part];
  out.charset = field[0];
  const char* text = reinterpret_cast<const char*>(field + 2);
  out.text.assign(text, strnlen(text, kTextSize));
  return out;
}

NameText CHdTitleTable::Name(int kind, int n, NamePart part) const {
  std::uint8_t record[kNameRecord] = {};
  if (!ValidName(kind, n) || !ReadBytes(NameOffset(kind, n), record, kNameRecord)) return {};
  return Parse(record, part);
}

bool CHdTitleTable::WriteName(int kind, int n, NamePart part, std::uint8_t charset, const std::string& text) {
  if (!ValidName(kind, n)) return false;
  const std::uint32_t at = NameOffset(kind, n);
  // The record's first word marks it as present for NamePresent; a new record gets its own number
  // there before its first text.
  if (ReadWord(at) == 0 && !WriteWord(at, static_cast<std::uint16_t>(n))) return false;
  // The zeroed field overwrites the whole part, so no end of a longer old text remains. Text
  // beyond kTextSize bytes is dropped without an error.
  std::uint8_t field[2 + kTextSize] = {};
  field[0] = charset;
  field[1] = 0x09;
  std::memcpy(field + 2, text.data(), std::min<std::size_t>(text.size(), kTextSize));
  return WriteBytes(at + kNamePartAt[part], field, sizeof field);
}

// --- Area 3 ----------------------------------------------------------------

int CHdIndexTable::EntryAlbum(int n) const {
  if (!ValidEntry(n)) return 0;
  const int list = ReadWord(EntryOffset(n) + 2);
  return ValidList(list) ? list : 0;
}

std::uint32_t CHdIndexTable::EntryTime(int n) const {
  if (!ValidEntry(n)) return 0;
  // High word first: the words 1 and 2 make 65538.
  return static_cast<std::uint32_t>(ReadWord(EntryOffset(n) + 4)) << 16 | ReadWord(EntryOffset(n) + 6);
}

int CHdIndexTable::EntryCd(int n) const {
  if (!ValidEntry(n)) return 0;
  const int cd = ReadWord(EntryOffset(n) + 8);
  return ValidCd(cd) ? cd : 0;
}

// Unlike in EntryCd, the stored word comes back without a range check.
int CHdIndexTable::EntryCdTrack(int n) const { return ValidEntry(n) ? ReadWord(EntryOffset(n) + 10) : 0; }

// --- Area 4 ----------------------------------------------------------------

namespace {
constexpr int kSlotFirst = 100;
constexpr int kSlotLast = 101;
constexpr int kSlotLeadOut = 102;
}  // namespace

// Slots are four bytes, and a filled one starts with its own number: slot 101 holding 101, 12
// gives 12. Any other first byte gives 0. The CD number is not checked here; the callers do that.
int CHdGroupTable::SlotValue(int n, int slot) const {
  const std::uint32_t at = CdOffset(n) + 4 * static_cast<std::uint32_t>(slot);
  return ReadByte(at) == slot ? ReadByte(at + 1) : 0;
}

// The presence word lies in the second half of slot 0, which Record does not copy.
bool CHdGroupTable::CdPresent(int n) const { return ValidCd(n) && ReadWord(CdOffset(n) + 2) != 0; }

int CHdGroupTable::First(int n) const { return ValidCd(n) ? SlotValue(n, kSlotFirst) : 0; }

int CHdGroupTable::Last(int n) const { return ValidCd(n) ? SlotValue(n, kSlotLast) : 0; }

int CHdGroupTable::TrackCount(int n) const {
  const int first = First(n);
  const int last = Last(n);
  // First 3 and last 14 give 12 tracks; a missing end or a reversed pair gives 0.
  return first != 0 && last != 0 && last >= first ? last - first + 1 : 0;
}

bool CHdGroupTable::Record(int n, CdRecord* out) const {
  *out = CdRecord{};
  if (!CdPresent(n)) return false;
  out->first = First(n);
  // Slots 100 to 102 are not tracks, so the cap keeps the loop below off them.
  out->last = std::min(Last(n), 99);
  out->count = TrackCount(n);
  std::uint8_t slot[4];
  for (int t = 1; t <= out->last; ++t) {
    ReadBytes(CdOffset(n) + 4 * static_cast<std::uint32_t>(t), slot, 4);
    out->slots.insert(out->slots.end(), slot, slot + 4);
  }
  // The lead-out follows the last track directly: with last 12 it starts at byte 48 of 52. The
  // loop begins at 1 even when first is higher, so track t is found at 4 * (t - 1).
  ReadBytes(CdOffset(n) + 4 * kSlotLeadOut, slot, 4);
  out->slots.insert(out->slots.end(), slot, slot + 4);
  return true;
}
