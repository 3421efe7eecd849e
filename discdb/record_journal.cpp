#include "discdb/record_journal.h"

#include <cstring>
#include <utility>
#include <vector>

using namespace dbfmt;

namespace {

// Journals of the first kind, written by earlier versions, sum their bytes
// one by one; they are still played back.
constexpr char kJournalMagic[8] = {'2', 'D', 'B', 'U', 'N', 'D', 'O', '2'};
constexpr char kByteSumMagic[8] = {'2', 'D', 'B', 'U', 'N', 'D', 'O', '1'};
constexpr std::size_t kOffSerial = 8;
constexpr std::size_t kOffOldSize = 16;
constexpr std::size_t kOffOldHeader = 24;
constexpr std::size_t kOffHeadSum = kOffOldHeader + kHeaderSize;
constexpr std::size_t kJournalHeadSize = 160;
static_assert(kOffHeadSum + 4 <= kJournalHeadSize);

constexpr std::size_t kOffEntryNumber = 4;
constexpr std::size_t kOffEntryRecord = 8;
constexpr std::size_t kOffEntrySum = kOffEntryRecord + kRecordSize;
constexpr std::size_t kEntrySize = kOffEntrySum + 4;

constexpr std::uint64_t kUnknownSize = ~std::uint64_t{0};

void Put64(std::uint8_t* p, std::uint64_t v) {
  Put32(p, static_cast<std::uint32_t>(v));
  Put32(p + 4, static_cast<std::uint32_t>(v >> 32));
}

std::uint64_t Get64(const std::uint8_t* p) { return Get32u(p) | (static_cast<std::uint64_t>(Get32u(p + 4)) << 32); }

// FNV-1a over the bytes: the sum of the first kind of journal.
std::uint32_t ByteChecksum(const std::uint8_t* data, std::size_t size) {
  std::uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
  return h;
}

// FNV-1a over little-endian 64-bit words, folded to 32 bits: enough to tell
// an entry cut short or never written from a whole one, in an eighth of the
// steps of a sum byte by byte (each change sums two or more records).
std::uint32_t Checksum(const std::uint8_t* data, std::size_t size) {
  constexpr std::uint64_t kPrime = 1099511628211ull;
  std::uint64_t h = 14695981039346656037ull;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) h = (h ^ Get64(data + i)) * kPrime;
  for (; i < size; ++i) h = (h ^ data[i]) * kPrime;
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

}  // namespace

CRecordJournal::CRecordJournal(CFileSystem& fs, std::string dbPath) : m_fs(fs), m_path(PathOf(dbPath)) {}

bool CRecordJournal::Begin(const DbFileHeader& header, std::int64_t size) {
  // Made afresh once per opening of the database: nothing of an earlier
  // session stays in it.
  if (!m_pStream) m_pStream = m_fs.Open(m_path, FileMode::kCreate);
  if (!m_pStream) return false;
  ++m_nSerial;
  m_pending.assign(kJournalHeadSize, 0);
  std::uint8_t* head = m_pending.data();
  std::memcpy(head, kJournalMagic, sizeof kJournalMagic);
  Put32(head + kOffSerial, m_nSerial);
  Put64(head + kOffOldSize, size >= 0 ? static_cast<std::uint64_t>(size) : kUnknownSize);
  EncodeHeader(header, head + kOffOldHeader);
  Put32(head + kOffHeadSum, Checksum(head, kOffHeadSum));
  m_nPendingAt = 0;
  m_nEnd = kJournalHeadSize;
  return true;
}

bool CRecordJournal::Keep(std::int32_t n, const std::uint8_t* record) {
  if (!m_pStream) return false;
  if (m_pending.empty()) m_nPendingAt = m_nEnd;
  const std::size_t at = m_pending.size();
  m_pending.resize(at + kEntrySize);
  std::uint8_t* entry = m_pending.data() + at;
  Put32(entry, m_nSerial);
  Put32(entry + kOffEntryNumber, n);
  std::memcpy(entry + kOffEntryRecord, record, kRecordSize);
  Put32(entry + kOffEntrySum, Checksum(entry, kOffEntrySum));
  m_nEnd += kEntrySize;
  return true;
}

bool CRecordJournal::Flush() {
  if (m_pending.empty()) return true;
  if (!m_pStream || !m_pStream->WriteAt(m_nPendingAt, m_pending.data(), m_pending.size())) return false;
  m_pending.clear();
  return true;
}

bool CRecordJournal::Clear() {
  static const std::uint8_t kZeros[kJournalHeadSize] = {};
  m_pending.clear();
  return m_pStream && m_pStream->WriteAt(0, kZeros, kJournalHeadSize);
}

void CRecordJournal::Remove() {
  m_pStream.reset();
  if (m_fs.Exists(m_path)) m_fs.Remove(m_path);
}

CRecordJournal::Replayed CRecordJournal::PlayBack(CFileSystem& fs, const std::string& dbPath, CFileStream& db) {
  const std::string path = PathOf(dbPath);
  if (!fs.Exists(path)) return Replayed::kNothing;
  auto journal = fs.Open(path, FileMode::kRead);
  if (!journal) return Replayed::kFailed;
  std::uint8_t head[kJournalHeadSize];
  // A head cut short or cleared: the change it began wrote nothing yet, or
  // had ended.
  if (!journal->ReadAt(0, head, kJournalHeadSize)) return Replayed::kNothing;
  const bool byteSums = std::memcmp(head, kByteSumMagic, sizeof kByteSumMagic) == 0;
  if (!byteSums && std::memcmp(head, kJournalMagic, sizeof kJournalMagic) != 0) return Replayed::kNothing;
  const auto sum = byteSums ? ByteChecksum : Checksum;
  if (Get32u(head + kOffHeadSum) != sum(head, kOffHeadSum)) return Replayed::kNothing;
  const std::uint32_t serial = Get32u(head + kOffSerial);
  const std::uint64_t oldSize = Get64(head + kOffOldSize);
  DbFileHeader old;
  DecodeHeader(head + kOffOldHeader, old);
  // The journal of this file: the same kind of file, of this format.
  std::uint8_t now[kHeaderSize];
  if (db.Size() < static_cast<std::int64_t>(kHeaderSize)) return Replayed::kNothing;
  if (!db.ReadAt(0, now, kHeaderSize)) return Replayed::kFailed;
  DbFileHeader current;
  DecodeHeader(now, current);
  if (std::memcmp(current.magic, old.magic, sizeof old.magic) != 0 || current.version != kVersion ||
      old.version != kVersion || current.fileType != old.fileType)
    return Replayed::kNothing;

  std::vector<std::uint8_t> entry(kEntrySize);
  for (std::uint64_t at = kJournalHeadSize; journal->ReadAt(at, entry.data(), kEntrySize); at += kEntrySize) {
    const std::int32_t n = Get32(entry.data() + kOffEntryNumber);
    if (Get32u(entry.data()) != serial || Get32u(entry.data() + kOffEntrySum) != sum(entry.data(), kOffEntrySum) ||
        n < 0 || n >= old.recordCount)
      break;
    if (!db.WriteAt(RecordOffset(n), entry.data() + kOffEntryRecord, kRecordSize)) return Replayed::kFailed;
  }
  std::uint8_t bytes[kHeaderSize];
  EncodeHeader(old, bytes);
  if (!db.WriteAt(0, bytes, kHeaderSize)) return Replayed::kFailed;
  // Records added by the change go with the length the file had.
  const std::int64_t size = db.Size();
  if (oldSize != kUnknownSize && size >= 0 && static_cast<std::uint64_t>(size) > oldSize && !db.Truncate(oldSize))
    return Replayed::kFailed;
  return db.Sync() ? Replayed::kPutBack : Replayed::kFailed;
}
