#include "discdb/record_file.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/core/heap.h"
#include "platform/core/trace.h"
#include "platform/core/whole_file.h"

using namespace dbfmt;
namespace res = dbres;

namespace {

// Records walked at a time by a scan, and the file size from which the
// index is built by a worker while the file is open (below it, the first
// find builds it in a few milliseconds).
constexpr int kScanChunk = 128;
constexpr int kBackgroundIndexRecords = 4096;
// ReadRecords takes records this near each other (a skipped record costs a
// copy, far less than a read of its own), at most this many at a time.
constexpr std::int32_t kRunGap = 4;
constexpr std::int32_t kRunRecords = 64;

// How far a header's count and the records the file's length holds may
// disagree: changes cut short by a full disk or a kill leave a few records
// counted and missing, or written and not yet counted; never more than the
// file holds, or than this many in a smaller file. A count beyond that is
// not believed, and nothing is sized from it.
constexpr std::int64_t kRecordsAmiss = 4096;
bool CountFitsSlots(std::int64_t count, std::int64_t slots) {
  return count - slots <= std::max(slots, kRecordsAmiss) && slots - count <= std::max(count, kRecordsAmiss);
}

// Old header: the same 128 bytes with the fields in other places.
struct OldHeader {
  std::int32_t recordCount;
  std::uint16_t fileType;
  std::int32_t firstTop;
  std::int32_t lastTop;
  std::int32_t freeHead;
  std::int32_t reserved;
  std::uint8_t reserved80[80];
  std::int32_t freeCount;
};

OldHeader DecodeOldHeader(const std::uint8_t* in) {
  OldHeader h;
  h.recordCount = Get32(in + 16);
  h.fileType = static_cast<std::uint16_t>(Get32u(in + 20) & 0xFFFF);
  h.firstTop = Get32(in + 24);
  h.lastTop = Get32(in + 28);
  h.freeHead = Get32(in + 32);
  h.reserved = Get32(in + 36);
  std::memcpy(h.reserved80, in + 40, 80);
  h.freeCount = Get32(in + 120);
  return h;
}

// Copies a text field of the old record into a wider new one.
void CopyOldText(std::uint8_t* to, std::size_t toWidth, const std::uint8_t* from, std::size_t fromWidth) {
  const void* nul = std::memchr(from, 0, fromWidth);
  std::size_t n = nul ? static_cast<const std::uint8_t*>(nul) - from : fromWidth;
  std::memcpy(to, from, n);
  std::memset(to + n, 0, toWidth - n);
}

void ConvertOldRecord(const std::uint8_t* old, std::uint8_t* out) {
  static constexpr std::uint8_t kModeFlags[4] = {0xC6, 0xC4, 0xC2, 0xC0};
  std::memset(out, 0, kRecordSize);
  std::memcpy(out, old, 27);
  out[25] = old[25] <= 3 ? kModeFlags[old[25]] : old[25];
  out[27] = 0xFF;
  std::memcpy(out + 28, old + 28, 12);
  CopyOldText(out + kOffTitle, kTitleWidth, old + 40, 100);
  CopyOldText(out + kOffTitle2, kTitleWidth, old + 140, 100);
  CopyOldText(out + kOffArtist, kArtistWidth, old + 240, 100);
  if (old[340] != 0) {
    CopyOldText(out + kOffPictures, kPathWidth, old + 340, 100);
  } else {
    CopyOldText(out + kOffPictures, kJacketWidth, old + 440, 64);
    CopyOldText(out + kOffPictures + kJacketWidth, kJacketWidth, old + 504, 64);
  }
  CopyOldText(out + kOffUrl, kUrlWidth, old + 568, 60);
  Put32(out + 1208, -1);
  Put32(out + 1212, -1);
  Put32(out + 1216, -1);
}

}  // namespace

class CRecordFile::CRecordCache {
 public:
  // Record n lives in slot n modulo their count: a run of neighbouring
  // records (an album's tracks) shares none.
  // The first `size` bytes of record n.
  bool Get(int n, std::uint8_t* out, std::size_t size = kRecordSize) const {
    const std::size_t slot = SlotOf(n);
    if (m_records[slot] != n) return false;
    std::memcpy(out, BytesOf(slot), size);
    return true;
  }
  // Whether record n is held with exactly these bytes.
  bool Holds(int n, const std::uint8_t* bytes) const {
    const std::size_t slot = SlotOf(n);
    return m_records[slot] == n && std::memcmp(BytesOf(slot), bytes, kRecordSize) == 0;
  }
  void Put(int n, const std::uint8_t* bytes) {
    const std::size_t slot = SlotOf(n);
    m_records[slot] = n;
    std::memcpy(m_bytes.get() + slot * kRecordSize, bytes, kRecordSize);
  }
  void Clear() { m_records.fill(kNone); }

 private:
  static constexpr std::size_t kSlots = 512;
  // The slots' bytes, of which only those of the slots used are ever
  // written (a hold over a few records touches a few pages).
  static constexpr std::size_t kBytes = kSlots * kRecordSize;
  static std::size_t SlotOf(int n) { return static_cast<std::size_t>(n) % kSlots; }
  const std::uint8_t* BytesOf(std::size_t slot) const { return m_bytes.get() + slot * kRecordSize; }
  std::array<std::int32_t, kSlots> m_records = [] {
    std::array<std::int32_t, kSlots> none;
    none.fill(kNone);
    return none;
  }();
  std::unique_ptr<std::uint8_t[]> m_bytes = std::make_unique_for_overwrite<std::uint8_t[]>(kBytes);
};

class CRecordFile::CIndexBuild {
 public:
  CIndexBuild(std::unique_ptr<CFileStream> stream, int records, std::function<void(int)> gate)
      : m_stream(std::move(stream)), m_records(records), m_gate(std::move(gate)), m_thread([this] { Run(); }) {}
  ~CIndexBuild() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
  }
  CIndexBuild(const CIndexBuild&) = delete;
  CIndexBuild& operator=(const CIndexBuild&) = delete;

  bool Running() const { return !m_done.load(); }
  // The walk goes from the end of the file down: the records from this one
  // to the end of the walk are in the index being built.
  int From() const { return m_from.load(); }
  // Adds the records walked so far that carry `key` as discs or albums (as
  // the walk read them), ascending, to `out`; returns From() as it was.
  int WalkedWithKey(const TocKey& key, std::vector<std::int32_t>& out) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    for (int n = m_index.NextWithKey(key, kNone); n != kNone; n = m_index.NextWithKey(key, n)) out.push_back(n);
    return m_from.load();
  }
  // Waits for the walk and hands over its index; false when it failed.
  bool Take(CRecordIndex& into) {
    m_thread.join();
    if (!m_ok) return false;
    into = std::move(m_index);
    return true;
  }
  // Records written since the walk started (user-interface thread only):
  // they are taken in again as they then stand.
  std::vector<std::int32_t> written;

 private:
  void Run() {
    m_index.Start(m_records);
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(kScanChunk) * kRecordSize);
    m_ok = true;
    // From the end down: a find made meanwhile reads the file from its start
    // up to here (CRecordFile::WalkKeyCandidates).
    for (int end = m_records; end > 0; end -= kScanChunk) {
      if (m_gate) m_gate(m_records - end);
      if (m_stop.load()) m_ok = false;
      const int begin = std::max(end - kScanChunk, 0);
      const auto count = static_cast<std::size_t>(end - begin);
      if (m_ok && !m_stream->ReadAt(RecordOffset(begin), buffer.data(), count * kRecordSize)) m_ok = false;
      if (!m_ok) break;
      const std::lock_guard<std::mutex> lock(m_mutex);
      for (std::size_t i = 0; i < count; ++i) m_index.Note(begin + static_cast<int>(i), buffer.data() + i * kRecordSize, m_records);
      m_from = begin;
    }
    if (m_ok) {
      const std::lock_guard<std::mutex> lock(m_mutex);
      m_index.Finish();
    }
    // The stores' storage as it grew through the walk, and the read buffer,
    // are free now: their pages go back to the system before the walk says
    // it is done, so that the window thread taking the index never waits
    // for them.
    std::vector<std::uint8_t>().swap(buffer);
    plat::GiveBackFreePages();
    m_done = true;
  }

  std::unique_ptr<CFileStream> m_stream;
  const int m_records;
  const std::function<void(int)> m_gate;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_done{false};
  std::atomic<int> m_from{m_records};
  bool m_ok = false;
  std::mutex m_mutex;  // guards m_index while the walk runs
  CRecordIndex m_index;
  std::thread m_thread;  // last: it starts once the rest is made
};

CRecordFile::CRecordFile(CFileSystem* fs) : m_fs(fs ? *fs : CFileSystem::Native()) {}

CRecordFile::CRecordHold::CRecordHold(CRecordFile& file) : m_holds(file.m_pHolds) { ++*file.m_pHolds; }

CRecordFile::CRecordHold::~CRecordHold() {
  if (const std::shared_ptr<int> holds = m_holds.lock()) --*holds;
}

CRecordFile::CRecordCache* CRecordFile::HeldRecords() {
  if (*m_pHolds <= 0 || !m_pStream || &m_fs != &CFileSystem::Native()) {
    m_pRecords.reset();
    return nullptr;
  }
  if (!m_pRecords) m_pRecords = std::make_unique<CRecordCache>();
  return m_pRecords.get();
}

CRecordFile::~CRecordFile() = default;

// ---------------------------------------------------------------------------
// Files

int CRecordFile::Create(const std::string& path, std::uint16_t fileType) {
  if (m_pStream) return res::kCreateWhileOpen;
  // The file appears under its name only once its header is complete.
  const std::string temp = path + ".tmp";
  auto stream = m_fs.Open(temp, FileMode::kCreate);
  if (!stream) return res::kCannotCreate;
  DbFileHeader header;
  header.fileType = fileType;
  std::uint8_t bytes[kHeaderSize];
  EncodeHeader(header, bytes);
  bool ok = stream->WriteAt(0, bytes, kHeaderSize) && stream->Sync();
  stream.reset();
  if (!ok) {
    m_fs.Remove(temp);
    return res::kWriteFailed;
  }
  // The journal of an earlier file of that name undoes nothing here.
  const std::string journal = CRecordJournal::PathOf(path);
  if (m_fs.Exists(journal) && !m_fs.Remove(journal)) {
    m_fs.Remove(temp);
    return res::kCannotCreate;
  }
  if (!m_fs.Rename(temp, path)) {
    m_fs.Remove(temp);
    return res::kCannotCreate;
  }
  return 0;
}

int CRecordFile::ReadHeaderFrom(CFileStream& stream, DbFileHeader& header) {
  std::uint8_t bytes[kHeaderSize];
  if (!stream.ReadAt(0, bytes, kHeaderSize)) return res::kReadFailed;
  DecodeHeader(bytes, header);
  return 0;
}

// The counts are possible and every list end of the header lies among the
// records it counts. The file may hold fewer records than that: a record
// whose write failed on a full disk is counted by the header written before
// it (see RecordsInFile).
bool CRecordFile::HeaderIsSound(const DbFileHeader& h) {
  auto link = [&](std::int32_t n) { return n == kNone || (n >= 0 && n < h.recordCount); };
  return h.recordCount >= 0 && h.freeCount >= 0 && h.freeCount <= h.recordCount && link(h.firstTop) &&
         link(h.lastTop) && link(h.freeHead);
}

// The header is as long as this format's, and its count fits the file's
// length (see CountFitsSlots): checked before anything is sized from it.
bool CRecordFile::HeaderFitsFile(const DbFileHeader& h, std::int64_t size) {
  if (h.headerSize != static_cast<std::int32_t>(kHeaderSize) || size < static_cast<std::int64_t>(kHeaderSize))
    return false;
  const std::int64_t slots = (size - static_cast<std::int64_t>(kHeaderSize)) / static_cast<std::int64_t>(kRecordSize);
  return CountFitsSlots(h.recordCount, slots);
}

std::int32_t CRecordFile::RecordsInFile(const DbFileHeader& h, std::int64_t size) {
  if (size < static_cast<std::int64_t>(kHeaderSize)) return 0;
  const std::int64_t whole = (size - static_cast<std::int64_t>(kHeaderSize)) / static_cast<std::int64_t>(kRecordSize);
  return static_cast<std::int32_t>(std::min<std::int64_t>(whole, h.recordCount));
}

// An old file is its header and whole 640-byte records, with its counts and
// list ends among them.
bool CRecordFile::HasOldShape(const std::uint8_t* bytes, std::int64_t size) {
  if (size < static_cast<std::int64_t>(kHeaderSize) || (size - kHeaderSize) % kOldRecordSize != 0) return false;
  const std::int64_t slots = (size - kHeaderSize) / kOldRecordSize;
  const OldHeader h = DecodeOldHeader(bytes);
  auto link = [&](std::int32_t n) { return n == kNone || (n >= 0 && n < h.recordCount); };
  return h.recordCount >= 0 && h.recordCount <= slots && CountFitsSlots(h.recordCount, slots) && h.freeCount >= 0 &&
         h.freeCount <= h.recordCount && link(h.firstTop) && link(h.lastTop) && link(h.freeHead);
}

// The last slot, and in a larger file samples spread evenly over the slots,
// must each carry their own number: a header that counts records the file
// does not hold (a file grown with holes, a copy cut short and padded)
// fails here before anything walks the file. The records of a small file
// are checked as they are read.
bool CRecordFile::RecordsBearOut(CFileStream& stream, std::int32_t count, std::uint64_t (*offset)(std::int64_t)) {
  constexpr std::int64_t kSampledAbove = 4096;
  constexpr std::int64_t kSamples = 64;
  if (count <= 0) return true;
  auto carriesItsNumber = [&](std::int64_t n) {
    std::uint8_t bytes[kOffRecordNumber + 4];
    return stream.ReadAt(offset(n), bytes, sizeof bytes) && bytes[kOffType] <= kFileTrack &&
           Get32(bytes + kOffRecordNumber) == n;
  };
  if (!carriesItsNumber(count - 1)) return false;
  if (count <= kSampledAbove) return true;
  for (std::int64_t k = 0; k < kSamples; ++k)
    if (!carriesItsNumber(k * count / kSamples)) return false;
  return true;
}

int CRecordFile::Open(const std::string& path) {
  if (m_pStream) return res::kOpenWhileOpen;
  auto stream = m_fs.Open(path, FileMode::kReadWrite);
  if (!stream) return res::kCannotOpen;
  // A change cut short: the file goes back to what it was before it.
  const CRecordJournal::Replayed replayed = CRecordJournal::PlayBack(m_fs, path, *stream);
  if (replayed == CRecordJournal::Replayed::kFailed) return res::kWriteFailed;
  CRecordJournal(m_fs, path).Remove();
  const std::int64_t size = stream->Size();
  if (size >= 0 && size < static_cast<std::int64_t>(kHeaderSize)) return res::kDamaged;
  std::uint8_t bytes[kHeaderSize];
  if (!stream->ReadAt(0, bytes, kHeaderSize)) return res::kReadFailed;
  DbFileHeader header;
  DecodeHeader(bytes, header);
  int result = 0;
  // Records the header counts that the file does not hold (writes that
  // failed on a full disk) read as failed reads; the opening check takes
  // them out of the count.
  const std::int32_t held = header.version == kVersion ? RecordsInFile(header, size) : -1;
  if (header.version == kVersion && size >= 0 && !HeaderFitsFile(header, size)) {
    plat::Trace("discdb: %s: refused: a header of %d bytes counting %d records on a file of %lld bytes",
                path.c_str(), static_cast<int>(header.headerSize), static_cast<int>(header.recordCount),
                static_cast<long long>(size));
    return res::kDamaged;
  }
  if (header.version == kVersion &&
      (size < 0 || !HeaderIsSound(header) || !RecordsBearOut(*stream, held, RecordOffset)))
    return res::kDamaged;
  if (header.version != kVersion) {
    if (!HasOldShape(bytes, size)) return res::kDamaged;
    // (An old file's records are all read by its conversion, which needs
    // room for all of them first.)
    // The converted file and a backup of the old one are written before the
    // old one goes; all must fit on the disk.
    const std::int64_t count = DecodeOldHeader(bytes).recordCount;
    const std::int64_t oldSize = stream->Size();
    stream.reset();
    if (count < 0) return res::kReadFailed;
    const std::uint64_t needed = static_cast<std::uint64_t>(count) * kRecordSize + kHeaderSize +
                                 static_cast<std::uint64_t>(oldSize > 0 ? oldSize : 0);
    auto free = m_fs.FreeSpace(path);
    if (free && *free <= needed) return res::kNoDiskSpace;
    result = ConvertOldFile(path);
  } else {
    m_header = header;
    m_pStream = std::move(stream);
  }
  m_nCurrent = -1;
  m_nKnownSize = -1;
  ForgetChild();
  m_index.Drop();
  m_pRecords.reset();
  m_pIndexBuild.reset();
  ++m_nWriteGen;
  m_path = path;
  m_pJournal = std::make_unique<CRecordJournal>(m_fs, path);
  m_bJournalPending = false;
  m_nMended = 0;
  m_nLost = 0;
  m_nWriteError = 0;  // an error of the file opened before is not this one's
  m_bSaveFailing = false;
  m_kept.clear();
  // A file that cannot be mended (a record that cannot be read, a disk
  // that takes no writes) opens as it is.
  const bool shortFile = m_pStream && held >= 0 && held < m_header.recordCount;
  if (shortFile) {
    plat::Trace("discdb: %s: the header counts %d records, the file holds %d", path.c_str(),
                static_cast<int>(m_header.recordCount), static_cast<int>(held));
    m_nLost = std::max(static_cast<int>(m_header.recordCount - held) - 1, 0);
  }
  if (m_pStream &&
      (m_header.recordCount <= kCheckedAtOpen || replayed == CRecordJournal::Replayed::kPutBack || shortFile)) {
    // The opening check is none of the user's changes: a disk that takes
    // no writes leaves the file as it is, untold.
    m_bOpening = true;
    m_nMended = std::max(MendTree(shortFile ? held : m_header.recordCount), 0);
    m_bOpening = false;
  }
  if (replayed == CRecordJournal::Replayed::kPutBack)
    plat::Trace("discdb: %s: a change cut short was undone from its journal", path.c_str());
  if (m_nMended > 0) plat::Trace("discdb: %s: the opening check mended %d records", path.c_str(), m_nMended);
  if (m_pStream && &m_fs == &CFileSystem::Native()) StartIndexBuild(path);
  return result;
}

int CRecordFile::Close() {
  if (!m_pStream) return res::kNotOpen;
  int result = WriteHeader();
  // A journal still pending is played back at the next Open.
  if (m_pJournal && !m_bJournalPending) m_pJournal->Remove();
  m_pJournal.reset();
  m_pStream.reset();
  m_nKnownSize = -1;
  m_header = DbFileHeader{};
  m_results.clear();
  m_kept.clear();
  ForgetChild();
  m_index.Drop();
  m_pRecords.reset();
  m_pIndexBuild.reset();
  ++m_nWriteGen;
  return result;
}

int CRecordFile::WriteHeader() {
  if (!m_pStream) return res::kNotOpen;
  std::uint8_t bytes[kHeaderSize];
  EncodeHeader(m_header, bytes);
  m_bHeaderPending = false;
  if (!Protect(kNone)) return res::kWriteFailed;
  return WriteRaw(0, bytes, kHeaderSize) ? 0 : res::kWriteFailed;
}

int CRecordFile::ReadOldRecord(int n, CFileStream& stream, std::uint8_t* buffer) {
  if (n < 0) return res::kReadFailed;
  return stream.ReadAt(OldRecordOffset(n), buffer, kOldRecordSize) ? 0 : res::kReadFailed;
}

// The converted file is written beside the old one and takes its name only
// when it is complete; the old file is kept as "<name>.bak". Whatever fails,
// the old file stays as it was (and so does an older backup).
int CRecordFile::ConvertOldFile(const std::string& path) {
  auto old = m_fs.Open(path, FileMode::kRead);
  if (!old) return res::kReadFailed;
  std::uint8_t bytes[kHeaderSize];
  if (!old->ReadAt(0, bytes, kHeaderSize)) return res::kReadFailed;
  const OldHeader oh = DecodeOldHeader(bytes);
  if (oh.recordCount < 0) return res::kReadFailed;

  DbFileHeader header;
  header.fileType = oh.fileType;
  header.recordCount = oh.recordCount;
  header.firstTop = oh.firstTop;
  header.lastTop = oh.lastTop;
  header.freeCount = oh.freeCount;
  header.freeHead = oh.freeHead;
  header.reserved44 = oh.reserved;
  std::memcpy(header.reserved48, oh.reserved80, 80);

  std::vector<std::uint8_t> oldRec(kOldRecordSize);
  // The last record of the free list (a broken list cannot loop for ever).
  header.freeTail = -1;
  for (std::int32_t f = oh.freeHead, steps = 0; f >= 0 && f < oh.recordCount && steps < oh.recordCount; ++steps) {
    if (ReadOldRecord(f, *old, oldRec.data()) != 0) return res::kReadFailed;
    header.freeTail = f;
    f = Get32(oldRec.data() + kOffNext);
  }

  const std::string temp = path + ".tmp";
  const std::string backup = path + ".bak";
  const std::string backupTemp = path + ".bak.tmp";
  auto fail = [&](std::unique_ptr<CFileStream>& open) {
    open.reset();
    m_fs.Remove(temp);
    m_fs.Remove(backupTemp);
    return res::kReadFailed;
  };

  auto out = m_fs.Open(temp, FileMode::kCreate);
  if (!out) return res::kReadFailed;
  EncodeHeader(header, bytes);
  if (!out->WriteAt(0, bytes, kHeaderSize)) return fail(out);
  std::vector<std::uint8_t> newRec(kRecordSize);
  for (std::int32_t n = 0; n < oh.recordCount; ++n) {
    if (ReadOldRecord(n, *old, oldRec.data()) != 0) return fail(out);
    ConvertOldRecord(oldRec.data(), newRec.data());
    if (!out->WriteAt(RecordOffset(n), newRec.data(), kRecordSize)) return fail(out);
  }
  if (!out->Sync()) return fail(out);
  out.reset();

  // The backup: a full copy of the old file, put in place in one step.
  auto copy = m_fs.Open(backupTemp, FileMode::kCreate);
  if (!copy) return fail(copy);
  const std::int64_t size = old->Size();
  if (size < 0) return fail(copy);
  std::vector<std::uint8_t> block(1 << 20);
  for (std::uint64_t at = 0; at < static_cast<std::uint64_t>(size);) {
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), size - at));
    if (!old->ReadAt(at, block.data(), n) || !copy->WriteAt(at, block.data(), n)) return fail(copy);
    at += n;
  }
  if (!copy->Sync()) return fail(copy);
  copy.reset();
  if (!m_fs.Rename(backupTemp, backup)) return fail(copy);
  old.reset();
  if (!m_fs.Rename(temp, path)) return fail(copy);

  auto stream = m_fs.Open(path, FileMode::kReadWrite);
  if (!stream) return res::kCannotOpen;
  if (ReadHeaderFrom(*stream, m_header) != 0) return res::kReadFailed;
  m_pStream = std::move(stream);
  return 0;
}

// ---------------------------------------------------------------------------
// Changes

void CRecordFile::BeginChange(bool oneRecord) {
  if (m_nDepth++ > 0) return;
  m_bChangeFailed = false;
  m_bTxOneRecord = oneRecord;
  m_bTxJournaled = false;
  if (m_bJournalPending && m_pStream) {
    // A change that could not be undone in place: the file goes back from
    // the journal first, and this change, worked out on what the file held
    // before, is refused.
    m_bChangeFailed = true;
    if (CRecordJournal::PlayBack(m_fs, m_path, *m_pStream) == CRecordJournal::Replayed::kPutBack) {
      m_bJournalPending = false;
      if (m_pJournal) m_pJournal->Clear();
      ReadHeaderFrom(*m_pStream, m_header);
      m_nKnownSize = -1;
      ForgetChild();
      m_index.Drop();
      m_pIndexBuild.reset();
      if (m_pRecords) m_pRecords->Clear();
      ++m_nWriteGen;
    }
  }
  m_txHeader = m_header;
  if (m_nKnownSize < 0 && m_pStream) m_nKnownSize = m_pStream->Size();
  m_nTxSize = m_nKnownSize;
  m_txSaved.clear();
  m_txUndo.clear();
}

// A change that fails in any way is undone as a whole. A change that wrote
// through the journal is over when the journal is cleared: when that fails,
// the change is undone too (the journal would undo it at the next Open).
// When the file could not be put back, the journal stays to do it.
int CRecordFile::EndChange(int result) {
  bool failed = m_bChangeFailed;
  if (--m_nDepth == 0) {
    if (!failed && result >= 0 && m_bTxJournaled && !m_pJournal->Clear()) failed = true;
    if (failed || result < 0) {
      const bool whole = Rollback();
      if (m_bTxJournaled) {
        if (whole) m_pJournal->Clear();
        else m_bJournalPending = true;
      }
    }
    // What the user changed and the file could not take is told as a failed
    // save of the file, once: again only after a change of it was saved.
    if (failed && !m_bOpening) {
      m_bSaveFailing = true;
      plat::ReportSave(m_path, plat::SaveResult{m_nWriteError != 0 ? m_nWriteError : EIO, plat::SaveStep::kWrite});
    } else if (m_bSaveFailing && result >= 0 && m_bTxWrote) {
      m_bSaveFailing = false;
      plat::ReportSave(m_path, plat::SaveResult{});
    }
    m_bChangeFailed = false;
    m_bTxWrote = false;
    m_bTxJournaled = false;
    m_txSaved.clear();
    m_txUndo.clear();
  }
  return failed ? res::kWriteFailed : result;
}

bool CRecordFile::Protect(int n) {
  if (m_nDepth == 0) return true;
  if (m_bChangeFailed) return false;
  // The journal starts before the change's first write; a change of one
  // record starts it only if it writes a second time after all.
  if (!m_bTxJournaled && (!m_bTxOneRecord || m_bTxWrote)) {
    errno = 0;
    bool ok = m_pJournal && m_pJournal->Begin(m_txHeader, m_nTxSize);
    for (auto it = m_txUndo.begin(); ok && it != m_txUndo.end(); ++it)
      ok = m_pJournal->Keep(it->first, it->second.data());
    if (!ok) {
      m_nWriteError = errno != 0 ? errno : EIO;
      m_bChangeFailed = true;
      return false;
    }
    m_bTxJournaled = true;
  }
  if (n >= 0 && !SaveOriginal(n)) {
    m_bChangeFailed = true;
    return false;
  }
  return true;
}

bool CRecordFile::SaveOriginal(int n) {
  if (n >= m_txHeader.recordCount) return true;  // a new slot: cut off by the undo
  if (m_txSaved.count(n) != 0) return true;
  std::vector<std::uint8_t> bytes(kRecordSize);
  // Held records are what the file holds: every write goes through them.
  const CRecordCache* held = HeldRecords();
  if (!(held && held->Get(n, bytes.data())) && !m_pStream->ReadAt(RecordOffset(n), bytes.data(), kRecordSize))
    return false;
  if (m_bTxJournaled && !m_pJournal->Keep(n, bytes.data())) return false;
  m_txSaved.insert(n);
  m_txUndo.emplace_back(n, std::move(bytes));
  return true;
}

bool CRecordFile::WriteRaw(std::uint64_t offset, const void* data, std::size_t size) {
  // What the journal keeps reaches it before anything it undoes is written.
  errno = 0;
  if (m_nDepth > 0 && m_bTxJournaled && !m_pJournal->Flush()) {
    m_nWriteError = errno != 0 ? errno : EIO;
    m_bChangeFailed = true;
    return false;
  }
  ++m_nWriteGen;
  if (m_nDepth > 0) m_bTxWrote = true;
  errno = 0;
  if (m_pStream->WriteAt(offset, data, size)) {
    if (m_nKnownSize >= 0) m_nKnownSize = std::max<std::int64_t>(m_nKnownSize, static_cast<std::int64_t>(offset + size));
    return true;
  }
  m_nWriteError = errno != 0 ? errno : EIO;
  m_nKnownSize = -1;  // part of it may have been written
  if (m_nDepth > 0) m_bChangeFailed = true;
  return false;
}

// Puts back every record the change touched and the header, and cuts a
// grown file back to its old length.
bool CRecordFile::Rollback() {
  m_header = m_txHeader;
  m_bHeaderPending = false;
  ForgetChild();
  if (!m_bTxWrote) return true;
  m_index.Drop();  // records it took in are put back
  if (m_pRecords) m_pRecords->Clear();
  if (m_pIndexBuild)
    for (const auto& [n, bytes] : m_txUndo) m_pIndexBuild->written.push_back(n);
  bool ok = true;
  for (auto it = m_txUndo.rbegin(); it != m_txUndo.rend(); ++it)
    ok = m_pStream->WriteAt(RecordOffset(it->first), it->second.data(), kRecordSize) && ok;
  std::uint8_t bytes[kHeaderSize];
  EncodeHeader(m_txHeader, bytes);
  ok = m_pStream->WriteAt(0, bytes, kHeaderSize) && ok;
  if (m_nTxSize >= 0 && m_pStream->Size() > m_nTxSize) ok = m_pStream->Truncate(static_cast<std::uint64_t>(m_nTxSize)) && ok;
  m_nKnownSize = -1;
  // When the file could not be put back, keep working with what it holds.
  if (!ok) {
    ReadHeaderFrom(*m_pStream, m_header);
    m_pIndexBuild.reset();
  }
  ++m_nWriteGen;
  return ok;
}

int CRecordFile::PutRecordAt(int n, const DiscRecord& rec) {
  if (n < 0) return res::kWriteFailed;
  if (!IsRecord(n)) return res::kDamaged;  // a number taken from a broken record
  std::uint8_t bytes[kRecordSize];
  EncodeRecord(rec, bytes);
  // A held record is what the file holds: the same bytes need no write.
  if (const CRecordCache* held = HeldRecords(); held != nullptr && !m_bHeaderPending && held->Holds(n, bytes))
    return m_bChangeFailed && m_nDepth > 0 ? res::kWriteFailed : 0;
  if (!Protect(n)) return res::kWriteFailed;
  if (!WriteRaw(RecordOffset(n), bytes, kRecordSize)) {
    // What the file holds there now is not known.
    m_index.Drop();
    m_pIndexBuild.reset();
    if (m_pRecords) m_pRecords->Clear();
    return res::kWriteFailed;
  }
  if (CRecordCache* held = HeldRecords()) held->Put(n, bytes);
  if (m_index.IsBuilt()) m_index.Note(n, bytes, m_header.recordCount);
  else if (m_pIndexBuild) m_pIndexBuild->written.push_back(n);
  if (m_bHeaderPending) return WriteHeader();
  return 0;
}

int CRecordFile::PutRecord(const DiscRecord& rec) { return PutRecordAt(rec.recordNumber, rec); }

// ---------------------------------------------------------------------------
// Records

int CRecordFile::ReadRecord(int n, DiscRecord& rec) {
  if (!m_pStream) return res::kNotOpen;
  n = Resolve(n);
  if (n < 0 || n >= m_header.recordCount) return res::kReadFailed;
  std::uint8_t bytes[kRecordSize];
  CRecordCache* held = HeldRecords();
  if (!held || !held->Get(n, bytes)) {
    if (!m_pStream->ReadAt(RecordOffset(n), bytes, kRecordSize)) return res::kReadFailed;
    if (held) held->Put(n, bytes);
  }
  DecodeRecord(bytes, rec);
  return CheckRecord(n, rec);
}

void CRecordFile::ReadRecords(std::span<const std::int32_t> numbers, std::span<DiscRecord> out, std::span<int> codes) {
  ReadRecordRuns(numbers, out, codes, false);
}

void CRecordFile::ReadListedRecords(std::span<const std::int32_t> numbers, std::span<DiscRecord> out,
                                    std::span<int> codes) {
  ReadRecordRuns(numbers, out, codes, true);
}

bool CRecordFile::IndexedRowInto(int n, DiscRecord& rec) const {
  std::string_view title, title2, artist, artist2;
  std::uint8_t type = kFree;
  std::int32_t next = kNone;
  CRecordIndex::RowHead head;
  if (!m_index.IsBuilt() || !m_index.TextsOf(n, title, title2, artist, artist2) || !m_index.HeadOf(n, type, next) ||
      !m_index.RowHeadOf(n, head) || !IsLink(next) || !IsLink(head.parent))
    return false;
  rec = DiscRecord{};
  rec.type = type;
  rec.recordNumber = n;
  rec.next = next;
  rec.firstChild = rec.lastChild = kNone;
  rec.parent = head.parent;
  rec.genre = head.genre;
  rec.mediaKind = head.mediaKind;
  const auto put = [](char* field, std::size_t width, std::string_view text) {
    std::memcpy(field, text.data(), std::min(text.size(), width));
  };
  put(rec.title, kTitleWidth, title);
  put(rec.title2, kTitleWidth, title2);
  put(rec.artist, kArtistWidth, artist);
  put(rec.artist2, kArtistWidth, artist2);
  return true;
}

void CRecordFile::ReadRecordRuns(std::span<const std::int32_t> numbers, std::span<DiscRecord> out,
                                 std::span<int> codes, bool listed) {
  const std::size_t count = std::min({numbers.size(), out.size(), codes.size()});
  // Held records, and records the file cannot hold, go the one-by-one way;
  // a listed record the index holds needs no read.
  const bool held = HeldRecords() != nullptr;
  std::vector<std::size_t> order;
  order.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (listed && m_pStream && IsRecord(numbers[i]) && IndexedRowInto(numbers[i], out[i])) codes[i] = 0;
    else if (!m_pStream || held || !IsRecord(numbers[i])) codes[i] = ReadRecord(numbers[i], out[i]);
    else order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return numbers[a] < numbers[b]; });
  std::vector<std::uint8_t> block;
  for (std::size_t at = 0; at < order.size();) {
    // A run: records no further apart than kRunGap, at most kRunRecords.
    const std::int32_t first = numbers[order[at]];
    std::size_t end = at + 1;
    while (end < order.size() && numbers[order[end]] - numbers[order[end - 1]] <= kRunGap &&
           numbers[order[end]] - first < kRunRecords)
      ++end;
    const std::int32_t last = numbers[order[end - 1]];
    const auto span = static_cast<std::size_t>(last - first + 1);
    block.resize(span * kRecordSize);
    if (m_pStream->ReadAt(RecordOffset(first), block.data(), block.size())) {
      for (std::size_t k = at; k < end; ++k) {
        const std::size_t i = order[k];
        DecodeRecord(block.data() + static_cast<std::size_t>(numbers[i] - first) * kRecordSize, out[i]);
        codes[i] = CheckRecord(numbers[i], out[i]);
      }
    } else {
      // A record of the run is missing: each one tells its own result.
      for (std::size_t k = at; k < end; ++k) codes[order[k]] = ReadRecord(numbers[order[k]], out[order[k]]);
    }
    at = end;
  }
}

bool CRecordFile::IndexedTexts(int n, std::string& title, std::string& title2, std::string& artist) const {
  std::string_view t, t2, a;
  if (!m_pStream || !m_index.IsBuilt() || !m_index.TextsOf(n, t, t2, a)) return false;
  title.assign(t);
  title2.assign(t2);
  artist.assign(a);
  return true;
}

void CRecordFile::ListFrom(int first, std::vector<std::int32_t>& out) { ListOwned(first, out, std::nullopt); }

void CRecordFile::ListChildren(int parent, std::vector<std::int32_t>& out) {
  out.clear();
  if (!m_pStream) return;
  if (parent < 0) {
    ListOwned(m_header.firstTop, out, kNone);
    return;
  }
  DiscRecord rec;
  if (ReadRecordHead(parent, rec) == 0) ListOwned(rec.firstChild, out, parent);
}

void CRecordFile::ListOwned(int first, std::vector<std::int32_t>& out, std::optional<std::int32_t> owner) {
  out.clear();
  if (!m_pStream || !IsRecord(first)) return;
  const bool indexed = IndexAtHand();
  std::vector<bool> seen(static_cast<std::size_t>(m_header.recordCount));
  bool broken = false;
  for (std::int32_t r = first; IsRecord(r) && !seen[static_cast<std::size_t>(r)];) {
    seen[static_cast<std::size_t>(r)] = true;
    out.push_back(r);
    std::uint8_t type = kFree;
    std::int32_t next = kNone;
    if (!indexed || !m_index.HeadOf(r, type, next) || !IsLink(next)) {
      DiscRecord rec;
      const int read = ReadRecordHead(r, rec);
      next = read == 0 ? rec.next : kNone;
      broken = read == res::kDamaged;
    }
    r = next;
  }
  if (broken) ListPastDamage(out, seen, owner);
}

void CRecordFile::ListPastDamage(std::vector<std::int32_t>& out, std::vector<bool>& seen,
                                 std::optional<std::int32_t> owner) {
  // Unless the caller knows it, the owner of the list: none for the top
  // list; another list's as its first record that reads soundly names it.
  if (!owner && out.front() == m_header.firstTop) owner = kNone;
  DiscRecord rec;
  for (const std::int32_t r : out) {
    if (owner) break;
    if (ReadRecordHead(r, rec) == 0 && rec.type != kFree) owner = rec.parent;
  }
  if (!owner || BuildIndex() < 0) return;
  const bool top = *owner == kNone;
  std::vector<std::int32_t> rest;
  std::unordered_set<std::int32_t> members, pointed;
  CRecordIndex::RowHead head;
  std::uint8_t type = kFree;
  std::int32_t next = kNone;
  for (std::int32_t n = 0; n < m_header.recordCount; ++n) {
    if (seen[static_cast<std::size_t>(n)] || !m_index.HeadOf(n, type, next) || type < kDisc || type > kFileTrack ||
        (top && (type == kDiscTrack || type == kFileTrack)) || !m_index.RowHeadOf(n, head) || head.parent != *owner)
      continue;
    rest.push_back(n);
    members.insert(n);
  }
  for (const std::int32_t n : rest)
    if (m_index.HeadOf(n, type, next) && members.count(next)) pointed.insert(next);
  // Each run of them in its own order, from the record no other of them
  // leads to; what a loop leaves in record order.
  auto take = [&](std::int32_t r) {
    while (members.count(r) && !seen[static_cast<std::size_t>(r)]) {
      seen[static_cast<std::size_t>(r)] = true;
      out.push_back(r);
      if (!m_index.HeadOf(r, type, next)) break;
      r = next;
    }
  };
  for (const std::int32_t n : rest)
    if (!pointed.count(n)) take(n);
  for (const std::int32_t n : rest) take(n);
}

int CRecordFile::TypeOf(int n) {
  std::uint8_t type = kFree;
  std::int32_t next = kNone;
  if (IsRecord(n) && IndexAtHand() && m_index.HeadOf(n, type, next) && IsLink(next)) return type;
  DiscRecord rec;
  const int r = ReadRecordHead(n, rec);
  return r < 0 ? r : rec.type;
}

int CRecordFile::ReadRecordHead(int n, DiscRecord& rec) {
  if (!m_pStream) return res::kNotOpen;
  n = Resolve(n);
  if (n < 0 || n >= m_header.recordCount) return res::kReadFailed;
  std::uint8_t bytes[kRecordSize];
  CRecordCache* held = HeldRecords();
  if (!held || !held->Get(n, bytes, kHeadSize)) {
    // A held record is read whole, so that the next full read finds it.
    const std::size_t size = held ? kRecordSize : kHeadSize;
    if (!m_pStream->ReadAt(RecordOffset(n), bytes, size)) return res::kReadFailed;
    if (held) held->Put(n, bytes);
  }
  DecodeRecordHead(bytes, rec);
  return CheckRecord(n, rec);
}

int CRecordFile::CheckRecord(int n, const DiscRecord& rec) const {
  if (rec.type == kFree) return IsLink(rec.next) ? 0 : res::kDamaged;
  const bool fits = rec.recordNumber == n && IsLink(rec.next) && IsLink(rec.parent) &&
                    IsLink(rec.firstChild) && IsLink(rec.lastChild);
  return fits ? 0 : res::kDamaged;
}

int CRecordFile::WriteRecord(int n, const DiscRecord& rec) {
  if (!m_pStream) return res::kNotOpen;
  n = Resolve(n);
  if (n < 0 || n >= m_header.recordCount) return res::kWriteFailed;
  CChange change(*this, CChange::kOneRecord);
  return change.End(PutRecordAt(n, rec));
}

int CRecordFile::NewRecord(int type, int parent, DiscRecord& rec, const std::function<void(DiscRecord&)>& editParent) {
  if (!m_pStream) return res::kNotOpen;
  const bool track = type == kDiscTrack || type == kFileTrack;
  if (track && parent == -1 && m_nCurrent == -1) return res::kNoCurrent;
  CChange change(*this);
  rec.type = static_cast<std::uint8_t>(type);
  rec.reserved1 = 0;

  std::int32_t slot;
  if (m_header.freeHead != kNone) {
    // A free slot leaves the free list before it is written, so that a
    // failure can at worst leave it unused, never a broken free list.
    DiscRecord freeRec;
    int r = ReadRecord(m_header.freeHead, freeRec);
    if (r < 0) return change.End(r);
    slot = m_header.freeHead;
    m_header.freeHead = freeRec.next;
    --m_header.freeCount;
    r = WriteHeader();
    if (r < 0) return change.End(r);
  } else {
    // A new slot at the end: the header counts it once it is written.
    slot = m_header.recordCount++;
    m_bHeaderPending = true;
  }
  rec.recordNumber = slot;
  rec.firstChild = kNone;
  rec.lastChild = kNone;

  int r;
  if (!track && parent == kNone) {
    rec.parent = kNone;
    const std::int32_t head = m_header.firstTop;
    // The header (count and list ends) is written right after the record.
    if (head == kNone) {
      rec.next = kNone;
      m_header.firstTop = m_header.lastTop = slot;
      m_bHeaderPending = true;
      r = PutRecord(rec);
    } else if (type == kDisc) {
      rec.next = head;
      m_header.firstTop = slot;
      m_bHeaderPending = true;
      r = PutRecord(rec);
    } else {
      // Albums and folders go directly after the head.
      DiscRecord headRec;
      r = ReadRecord(head, headRec);
      if (r == 0) {
        rec.next = headRec.next;
        if (m_header.lastTop == head) m_header.lastTop = slot;
        m_bHeaderPending = true;
        r = PutRecord(rec);
        headRec.next = slot;
        if (r == 0) r = PutRecord(headRec);
      }
    }
  } else {
    rec.parent = parent == kNone ? m_nCurrent : parent;
    r = LinkChild(rec.parent, rec, editParent);
  }
  m_bHeaderPending = false;
  r = change.End(r);
  return r < 0 ? r : slot;
}

int CRecordFile::ReadWithChildren(int n, DiscRecord& rec, std::vector<std::int32_t>& out) {
  const int r = ReadRecord(n, rec);
  return r < 0 ? r : ChildList(rec, out);
}

int CRecordFile::ChildList(const DiscRecord& parent, std::vector<std::int32_t>& out) {
  out.clear();
  DiscRecord rec;
  for (std::int32_t c = parent.firstChild; c != kNone; c = rec.next) {
    if (out.size() >= static_cast<std::size_t>(m_header.recordCount)) return res::kReadFailed;  // a loop
    int r = ReadRecordHead(c, rec);
    if (r < 0) return r;
    out.push_back(c);
  }
  return 0;
}

int CRecordFile::LinkChild(int parent, DiscRecord& rec, const std::function<void(DiscRecord&)>& editParent) {
  DiscRecord par;
  if (ReadRecord(parent, par) != 0) return res::kReadFailed;
  if (editParent) {
    // The links and the count are the file's, whatever the edit did.
    DiscRecord edited = par;
    editParent(edited);
    edited.recordNumber = par.recordNumber;
    edited.type = par.type;
    edited.next = par.next;
    edited.parent = par.parent;
    edited.firstChild = par.firstChild;
    edited.lastChild = par.lastChild;
    edited.childCount = par.childCount;
    par = edited;
  }
  ForgetChild();
  rec.parent = parent;
  int r;
  if (rec.IsTrack()) {
    // Tracks stay in ascending order of track number: in front of the first
    // one whose number is equal or greater.
    DiscRecord cur;
    std::int32_t prevNo = kNone, curNo = par.firstChild;
    for (int steps = 0; curNo != kNone; ++steps) {
      if (steps >= m_header.recordCount) return res::kReadFailed;
      r = ReadRecordHead(curNo, cur);
      if (r < 0) return r;
      if (cur.trackNumber >= rec.trackNumber) break;
      prevNo = curNo;
      curNo = cur.next;
    }
    // The record before the new one is written back whole.
    DiscRecord prev;
    if (prevNo != kNone && (r = ReadRecord(prevNo, prev)) < 0) return r;
    // The journal takes both records the link rewrites before the first
    // write, in one piece.
    if ((prevNo != kNone && !Protect(prevNo)) || !Protect(parent)) return res::kWriteFailed;
    rec.next = curNo;
    r = PutRecord(rec);
    if (r < 0) return r;
    if (prevNo == kNone) {
      par.firstChild = rec.recordNumber;
    } else {
      prev.next = rec.recordNumber;
      r = PutRecord(prev);
      if (r < 0) return r;
    }
    if (curNo == kNone) par.lastChild = rec.recordNumber;
  } else {
    // Other children go to the front.
    r = LinkIntoChain(kNone, rec, par.firstChild, par.lastChild);
    if (r < 0) return r;
  }
  ++par.childCount;
  r = PutRecordAt(parent, par);
  // A track now stands in front of every other of its number or above: it
  // is the one a find of its number meets first.
  if (r == 0 && rec.IsTrack()) m_cache = {rec.recordNumber, rec.trackNumber, parent};
  return r;
}

int CRecordFile::LinkAfter(int after, DiscRecord& rec) {
  if (rec.parent == kNone) return LinkTopAfter(after, rec);
  DiscRecord par;
  if (ReadRecord(rec.parent, par) != 0) return res::kReadFailed;
  ForgetChild();
  const int r = LinkIntoChain(after, rec, par.firstChild, par.lastChild);
  if (r < 0) return r;
  ++par.childCount;
  return PutRecordAt(rec.parent, par);
}

int CRecordFile::LinkTopAfter(int after, DiscRecord& rec) {
  rec.parent = kNone;
  const int r = LinkIntoChain(after, rec, m_header.firstTop, m_header.lastTop);
  if (r < 0) return r;
  return WriteHeader();
}

int CRecordFile::LinkIntoChain(int after, DiscRecord& rec, std::int32_t& first, std::int32_t& last) {
  if (after == kNone) {
    rec.next = first;
    const int r = PutRecord(rec);
    if (r < 0) return r;
    if (first == kNone) last = rec.recordNumber;
    first = rec.recordNumber;
    return 0;
  }
  DiscRecord prev;
  int r = ReadRecord(after, prev);
  if (r < 0) return r;
  rec.next = prev.next;
  r = PutRecord(rec);
  if (r < 0) return r;
  prev.next = rec.recordNumber;
  r = PutRecord(prev);
  if (r < 0) return r;
  if (rec.next == kNone || last == after) last = rec.recordNumber;
  if (first == kNone) first = rec.recordNumber;
  return 0;
}

int CRecordFile::Unlink(DiscRecord& rec) {
  if (rec.parent == kNone) return UnlinkTop(rec);
  DiscRecord par;
  if (ReadRecord(rec.parent, par) != 0) return res::kReadFailed;
  ForgetChild();
  int r = UnlinkFromChain(rec, rec.parent, par.firstChild, par.lastChild);
  if (r < 0) return r;
  if (par.childCount > 0) --par.childCount;
  return PutRecordAt(rec.parent, par);
}

int CRecordFile::UnlinkTop(DiscRecord& rec) {
  int r = UnlinkFromChain(rec, kNone, m_header.firstTop, m_header.lastTop);
  if (r < 0) return r;
  return WriteHeader();
}

int CRecordFile::UnlinkFromChain(const DiscRecord& rec, std::int32_t owner, std::int32_t& first,
                                 std::int32_t& last) {
  const std::int32_t self = rec.recordNumber;
  if (first == self) {
    first = rec.next;
    if (last == self) last = kNone;
    return 0;
  }
  DiscRecord prev;
  std::int32_t prevNo = first;
  for (int steps = 0;; ++steps) {
    if (prevNo == kNone || steps >= m_header.recordCount) return res::kNotFound;
    int r = ReadRecordHead(prevNo, prev);
    if (r == res::kDamaged) {
      prevNo = LinkerPastDamage(owner, self);
      if (prevNo < 0) return prevNo;
      break;
    }
    if (r < 0) return r;
    if (prev.next == self) break;
    prevNo = prev.next;
  }
  int r = ReadRecord(prevNo, prev);
  if (r < 0) return r;
  prev.next = rec.next;
  r = PutRecord(prev);
  if (r < 0) return r;
  if (last == self) last = prevNo;
  return 0;
}

int CRecordFile::LinkerPastDamage(std::int32_t owner, std::int32_t self) {
  const int built = BuildIndex();
  if (built < 0) return built;
  std::int32_t found = kNone;
  CRecordIndex::RowHead head;
  std::uint8_t type = kFree;
  std::int32_t next = kNone;
  DiscRecord rec;
  for (std::int32_t n = 0; n < m_header.recordCount; ++n) {
    if (n == self || !m_index.HeadOf(n, type, next) || next != self || type < kDisc || type > kFileTrack ||
        !m_index.RowHeadOf(n, head) || head.parent != owner)
      continue;
    // Two of them, or one the file no longer holds as the index does,
    // leave it unknown which record leads to it.
    if (found != kNone || ReadRecordHead(n, rec) != 0 || rec.next != self || rec.parent != owner) return res::kDamaged;
    found = n;
  }
  // None that reads soundly: the damaged record may be the one.
  return found == kNone ? res::kDamaged : found;
}

// Unlinks one record, zeroes it and puts it at the head of the free list.
int CRecordFile::FreeOne(int n) {
  DiscRecord rec;
  int r = ReadRecord(n, rec);
  if (r < 0) return r;
  if (rec.type < kDisc || rec.type > kFileTrack) return 0;
  r = Unlink(rec);
  if (r < 0 && r != res::kNotFound) return r;  // a record outside its list is freed all the same
  return FreeUnlinked(n);
}

int CRecordFile::FreeUnlinked(int n) {
  DiscRecord empty;
  empty.recordNumber = n;
  empty.next = m_header.freeHead;
  int r = PutRecordAt(n, empty);
  if (r < 0) return r;
  m_header.freeHead = n;
  ++m_header.freeCount;
  ForgetChild();
  return WriteHeader();
}

// Children first, each followed by its own descendants, in list order; the
// record itself last (it heads the free list afterwards).
int CRecordFile::DeleteTree(int n) {
  DiscRecord rec;
  int r = ReadRecord(n, rec);
  if (r < 0) return r;
  if (!rec.IsContainer()) return FreeOne(n);
  struct Frame {
    std::int32_t record;
    std::int32_t nextChild;
  };
  std::vector<Frame> stack{{n, rec.firstChild}};
  int budget = m_header.recordCount;  // a looping list cannot go on for ever
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.nextChild == kNone) {
      r = FreeOne(top.record);
      if (r < 0) return r;
      stack.pop_back();
      continue;
    }
    if (--budget < 0) return res::kReadFailed;
    const std::int32_t child = top.nextChild;
    r = ReadRecordHead(child, rec);
    if (r < 0) return r;
    top.nextChild = rec.next;
    if (rec.IsContainer()) {
      stack.push_back({child, rec.firstChild});
    } else {
      r = FreeOne(child);
      if (r < 0) return r;
    }
  }
  return 0;
}

int CRecordFile::DeleteRecord(int n) {
  if (!m_pStream) return res::kNotOpen;
  CChange change(*this);
  return change.End(DeleteTree(Resolve(n)));
}

int CRecordFile::FindChild(int parent, int trackNumber, DiscRecord& rec) {
  DiscRecord par;
  int r = ReadRecord(parent, par);
  if (r < 0) return r;
  parent = Resolve(parent);
  auto matches = [&](const DiscRecord& c, int t) {
    return c.type != kFree && c.trackNumber == t && c.parent == parent;
  };
  if (trackNumber >= 0 && trackNumber <= 0xFFFF && m_cache.parent == parent) {
    if (m_cache.track == trackNumber && ReadRecord(m_cache.record, rec) == 0 && matches(rec, trackNumber)) return 0;
    if (m_cache.track == trackNumber - 1 && ReadRecord(m_cache.record, rec) == 0 && rec.next != kNone) {
      const std::int32_t next = rec.next;
      if (ReadRecord(next, rec) == 0 && matches(rec, trackNumber)) {
        m_cache = {next, trackNumber, parent};
        return 0;
      }
    }
  }
  DiscRecord cur;
  std::int32_t c = par.firstChild;
  for (int steps = 0; c != kNone && steps < m_header.recordCount; ++steps) {
    r = ReadRecordHead(c, cur);
    if (r < 0) {
      ForgetChild();
      // The tracks behind a record that does not read soundly are still
      // the parent's: each names its parent and its number.
      if (r == res::kDamaged && FindChildOffList(parent, trackNumber, rec) == 0) return 0;
      return r;  // a track that cannot be read is not a missing one
    }
    if (cur.trackNumber == trackNumber) {
      r = ReadRecord(c, rec);
      if (r < 0) {
        ForgetChild();
        return r;
      }
      m_cache = {c, trackNumber, parent};
      return 0;
    }
    c = cur.next;
  }
  ForgetChild();
  return res::kNotFound;
}

int CRecordFile::FindChildOffList(int parent, int trackNumber, DiscRecord& rec) {
  const int r = BuildIndex();
  if (r < 0) return r;
  CRecordIndex::RowHead head;
  std::uint8_t type = kFree;
  std::int32_t next = kNone;
  for (std::int32_t n = 0; n < m_header.recordCount; ++n) {
    if (!m_index.HeadOf(n, type, next) || (type != kDiscTrack && type != kFileTrack) ||
        !m_index.RowHeadOf(n, head) || head.parent != parent)
      continue;
    if (ReadRecord(n, rec) == 0 && rec.parent == parent && rec.trackNumber == trackNumber) {
      m_cache = {n, trackNumber, parent};
      return 0;
    }
  }
  return res::kNotFound;
}

void CRecordFile::StartIndexBuild(const std::string& path) {
  if (m_header.recordCount < kBackgroundIndexRecords) return;
  if (auto stream = m_fs.Open(path, FileMode::kRead))
    m_pIndexBuild = std::make_unique<CIndexBuild>(std::move(stream), m_header.recordCount, m_indexWalkGate);
}

bool CRecordFile::IsIndexBuilding() const { return m_pIndexBuild && m_pIndexBuild->Running(); }

int CRecordFile::WalkKeyCandidates(const TocKey& key, const std::function<int(int)>& fn) {
  if (!m_pStream || !m_pIndexBuild) return res::kReadFailed;
  // From the start of the file up to where the worker has got to: it walks
  // from the end down, so that the two walks meet instead of both reading
  // the whole file, and a disc early in the file is answered at once.
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(kScanChunk) * kRecordSize);
  auto until = [&] { return std::min(m_header.recordCount, m_pIndexBuild->From()); };
  int n = 0;
  for (int limit; n < (limit = until());) {
    const int count = std::min(kScanChunk, limit - n);
    if (!m_pStream->ReadAt(RecordOffset(n), buffer.data(), static_cast<std::size_t>(count) * kRecordSize))
      return res::kReadFailed;
    const unsigned gen = m_nWriteGen;
    int i = 0;
    while (i < count) {
      const std::uint8_t* raw = buffer.data() + static_cast<std::size_t>(i) * kRecordSize;
      const int at = n + i++;
      if ((raw[kOffType] != kDisc && raw[kOffType] != kAlbum) ||
          std::memcmp(raw + kOffTocKey, key.data(), key.size()) != 0)
        continue;
      if (const int r = fn(at); r != 0) return r;
      if (!m_pIndexBuild) return res::kReadFailed;  // a write failed: the caller walks the file
      if (m_nWriteGen != gen) break;                // the rest of the buffer may be stale
    }
    n += i;
  }
  // From there on, the worker's keys as it read them, and the records
  // written since its walk began (they may carry the key now).
  std::vector<std::int32_t> candidates;
  m_pIndexBuild->WalkedWithKey(key, candidates);
  candidates.insert(candidates.end(), m_pIndexBuild->written.begin(), m_pIndexBuild->written.end());
  std::erase_if(candidates, [&](std::int32_t c) { return c < n || !IsRecord(c); });
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  for (const std::int32_t c : candidates) {
    if (const int r = fn(c); r != 0) return r;
    if (!m_pIndexBuild) return res::kReadFailed;
  }
  return 0;
}

bool CRecordFile::AdoptIndexBuild() {
  const std::unique_ptr<CIndexBuild> build = std::move(m_pIndexBuild);
  if (!build->Take(m_index)) return false;
  std::vector<std::int32_t> written = build->written;
  std::sort(written.begin(), written.end());
  written.erase(std::unique(written.begin(), written.end()), written.end());
  static const std::uint8_t kGone[kRecordSize] = {};  // a record cut off with the file
  std::uint8_t bytes[kRecordSize];
  for (const std::int32_t n : written) {
    if (n >= m_header.recordCount) {
      m_index.Note(n, kGone, m_header.recordCount);
    } else if (m_pStream->ReadAt(RecordOffset(n), bytes, kRecordSize)) {
      m_index.Note(n, bytes, m_header.recordCount);
    } else {
      m_index.Drop();
      return false;
    }
  }
  return true;
}

bool CRecordFile::IndexAtHand() {
  if (m_index.IsBuilt()) return true;
  return m_pIndexBuild && !m_pIndexBuild->Running() && AdoptIndexBuild();
}

int CRecordFile::BuildIndex() {
  if (!m_pStream) return res::kNotOpen;
  if (m_index.IsBuilt()) return 0;
  if (m_pIndexBuild && AdoptIndexBuild()) return 0;
  m_index.Start(m_header.recordCount);
  const int r = ScanRecords([&](int n, const std::uint8_t* raw) {
    m_index.Note(n, raw, m_header.recordCount);
    return 0;
  });
  if (r < 0) {
    m_index.Drop();
    return r;
  }
  m_index.Finish();
  return 0;
}

// ---------------------------------------------------------------------------
// The opening check

namespace {

// The links and numbers of one record, as read or as they should be.
struct TreeNode {
  std::uint8_t type = kFree;
  std::int32_t next = kNone;
  std::int32_t firstChild = kNone;
  std::int32_t lastChild = kNone;
  std::int32_t parent = kNone;
  std::uint16_t childCount = 0;
  std::uint16_t trackNumber = 0;
  bool operator==(const TreeNode&) const = default;
};

bool IsLive(std::uint8_t type) { return type >= kDisc && type <= kFileTrack; }
bool IsTrackType(std::uint8_t type) { return type == kDiscTrack || type == kFileTrack; }
bool IsContainerType(std::uint8_t type) { return type >= kDisc && type <= kFolder; }

}  // namespace

int CRecordFile::MendTree(std::int32_t held) {
  // Only the records the file holds are walked; a link to one it lacks
  // ends its list as a link out of the file does.
  const std::int32_t count = std::clamp(held, 0, m_header.recordCount);
  auto inFile = [&](std::int32_t n) { return n >= 0 && n < count; };
  std::vector<TreeNode> found(static_cast<std::size_t>(count));
  bool sound = true;
  int r = ScanRecords([&](int n, const std::uint8_t* raw) {
    DiscRecord rec;
    DecodeRecordHead(raw, rec);
    if (rec.type > kFileTrack || CheckRecord(n, rec) != 0) {
      sound = false;
      return 1;
    }
    found[static_cast<std::size_t>(n)] = {rec.type,   rec.next,       rec.firstChild, rec.lastChild,
                                          rec.parent, rec.childCount, rec.trackNumber};
    return 0;
  }, count);
  if (r < 0) return r;
  if (!sound) return 0;
  auto at = [&](std::int32_t n) -> const TreeNode& { return found[static_cast<std::size_t>(n)]; };

  // The lists, owner by owner (kNone: the top level), as the links give
  // them: a list ends at a link out of the file, a free record, a record
  // already in a list, or a track at the top level.
  enum : std::uint8_t { kUnseen, kListed, kFreed };
  std::vector<std::uint8_t> seen(static_cast<std::size_t>(count), kUnseen);
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> lists;
  std::vector<std::int32_t> owners;  // in the order their lists were taken
  auto takeList = [&](std::int32_t owner, std::int32_t head) {
    std::vector<std::int32_t> pending{owner};
    std::vector<std::int32_t> heads{head};
    while (!pending.empty()) {
      const std::int32_t o = pending.back();
      std::int32_t c = heads.back();
      pending.pop_back();
      heads.pop_back();
      std::vector<std::int32_t>& list = lists[o];
      owners.push_back(o);
      for (; inFile(c) && seen[static_cast<std::size_t>(c)] == kUnseen && IsLive(at(c).type); c = at(c).next) {
        if (o == kNone && IsTrackType(at(c).type)) break;
        seen[static_cast<std::size_t>(c)] = kListed;
        list.push_back(c);
        if (IsContainerType(at(c).type)) {
          pending.push_back(c);
          heads.push_back(at(c).firstChild);
        }
      }
    }
  };
  takeList(kNone, m_header.firstTop);

  // Live records no list reaches go back under the parent they name, as a
  // new record would be linked there; a record whose parent is not in the
  // tree (yet) waits for it.
  std::vector<std::int32_t> strays;
  for (std::int32_t n = 0; n < count; ++n)
    if (seen[static_cast<std::size_t>(n)] == kUnseen && IsLive(at(n).type)) strays.push_back(n);
  for (bool placed = true; placed;) {
    placed = false;
    for (std::int32_t& n : strays) {
      if (n == kNone || seen[static_cast<std::size_t>(n)] != kUnseen) continue;
      const TreeNode& rec = at(n);
      const std::int32_t p = rec.parent;
      const bool top = p == kNone && !IsTrackType(rec.type);
      const bool under = inFile(p) && seen[static_cast<std::size_t>(p)] == kListed && IsContainerType(at(p).type);
      if (!top && !under) continue;
      std::vector<std::int32_t>& list = lists[p];
      auto pos = list.end();
      if (IsTrackType(rec.type)) {
        pos = std::find_if(list.begin(), list.end(),
                           [&](std::int32_t c) { return at(c).trackNumber >= rec.trackNumber; });
      } else if (p != kNone) {
        pos = list.begin();
      } else if (!list.empty()) {
        pos = rec.type == kDisc ? list.begin() : list.begin() + 1;
      }
      list.insert(pos, n);
      seen[static_cast<std::size_t>(n)] = kListed;
      if (IsContainerType(rec.type)) takeList(n, rec.firstChild);
      n = kNone;
      placed = true;
    }
  }

  // The free list as it is, then every other record: free ones, and live
  // ones with no parent left to go under.
  std::vector<std::int32_t> freeList;
  for (std::int32_t c = m_header.freeHead;
       inFile(c) && seen[static_cast<std::size_t>(c)] == kUnseen && at(c).type == kFree; c = at(c).next) {
    seen[static_cast<std::size_t>(c)] = kFreed;
    freeList.push_back(c);
  }
  std::vector<std::int32_t> unlisted;
  for (std::int32_t n = 0; n < count; ++n)
    if (seen[static_cast<std::size_t>(n)] == kUnseen) unlisted.push_back(n);
  freeList.insert(freeList.begin(), unlisted.begin(), unlisted.end());

  // The links as they should be.
  std::vector<TreeNode> want = found;
  DbFileHeader header = m_header;
  for (const std::int32_t o : owners) {
    std::vector<std::int32_t>& list = lists[o];
    const bool numbered =
        o != kNone && (at(o).type == kDisc || at(o).type == kAlbum) &&
        std::all_of(list.begin(), list.end(), [&](std::int32_t c) { return IsTrackType(at(c).type); });
    if (numbered) {
      std::stable_sort(list.begin(), list.end(),
                       [&](std::int32_t a, std::int32_t b) { return at(a).trackNumber < at(b).trackNumber; });
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
      TreeNode& node = want[static_cast<std::size_t>(list[i])];
      node.next = i + 1 < list.size() ? list[i + 1] : kNone;
      node.parent = o;
      if (numbered) node.trackNumber = static_cast<std::uint16_t>(i + 1);
    }
    const std::int32_t first = list.empty() ? kNone : list.front();
    const std::int32_t last = list.empty() ? kNone : list.back();
    if (o == kNone) {
      header.firstTop = first;
      header.lastTop = last;
    } else {
      TreeNode& owner = want[static_cast<std::size_t>(o)];
      owner.firstChild = first;
      owner.lastChild = last;
      owner.childCount = static_cast<std::uint16_t>(list.size());
    }
  }
  for (std::size_t i = 0; i < freeList.size(); ++i) {
    TreeNode& node = want[static_cast<std::size_t>(freeList[i])];
    node = TreeNode{};
    node.next = i + 1 < freeList.size() ? freeList[i + 1] : kNone;
  }
  header.freeHead = freeList.empty() ? kNone : freeList.front();
  header.freeCount = static_cast<std::int32_t>(freeList.size());
  header.recordCount = count;

  // Written as one change: a kill meanwhile leaves the file as it was found.
  CChange change(*this);
  int written = 0;
  DiscRecord rec;
  r = 0;
  for (std::int32_t n = 0; n < count && r >= 0; ++n) {
    const TreeNode& node = want[static_cast<std::size_t>(n)];
    // Of a free record only the link to the next one is read.
    if (node.type == kFree ? at(n).type == kFree && at(n).next == node.next : node == at(n)) continue;
    if (node.type == kFree) {
      rec = DiscRecord{};  // a freed record is zeroed
      rec.recordNumber = n;
      rec.next = node.next;
    } else {
      if ((r = ReadRecord(n, rec)) < 0) break;
      rec.next = node.next;
      rec.firstChild = node.firstChild;
      rec.lastChild = node.lastChild;
      rec.parent = node.parent;
      rec.childCount = node.childCount;
      rec.trackNumber = node.trackNumber;
    }
    r = PutRecordAt(n, rec);
    ++written;
  }
  const bool headerMended = header.firstTop != m_header.firstTop || header.lastTop != m_header.lastTop ||
                            header.freeHead != m_header.freeHead || header.freeCount != m_header.freeCount ||
                            header.recordCount != m_header.recordCount;
  if (r >= 0 && headerMended) {
    m_header = header;
    r = WriteHeader();
  }
  r = change.End(r);
  return r < 0 ? r : written + (headerMended ? 1 : 0);
}

int CRecordFile::TrackList(const DiscRecord& parent, std::vector<std::int32_t>& out) {
  out.clear();
  std::unordered_set<std::int32_t> seen;
  DiscRecord rec;
  for (std::int32_t c = parent.firstChild; c != kNone; c = rec.next) {
    if (!IsRecord(c) || !seen.insert(c).second) return kChainBroken;
    const int r = ReadRecordHead(c, rec);
    if (r == res::kDamaged) return kChainBroken;
    if (r < 0) {
      // A record the file does not hold (cut short) is a broken link; any
      // other failed read is the read's.
      const std::int64_t size = m_pStream->Size();
      return size >= 0 && static_cast<std::int64_t>(RecordOffset(c) + kRecordSize) > size ? kChainBroken : r;
    }
    if (!rec.IsTrack() || rec.parent != parent.recordNumber) return kChainBroken;
    out.push_back(c);
  }
  return 0;
}

void CRecordFile::KeepTexts(const DiscRecord& disc, std::vector<DiscRecord> tracks) {
  for (const KeptDisc& kept : m_kept)
    if (kept.key == disc.tocKey) return;  // the first one found keeps its place
  m_kept.push_back(KeptDisc{disc.tocKey, disc, std::move(tracks)});
}

bool CRecordFile::TakeKeptDisc(const TocKey& key, KeptDisc& out) {
  for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
    if (it->key != key) continue;
    out = std::move(*it);
    m_kept.erase(it);
    return true;
  }
  return false;
}

int CRecordFile::TrimToKey(DiscRecord& rec) {
  const std::size_t want = rec.tocKey[1];
  std::vector<std::int32_t> tracks;
  int r = TrackList(rec, tracks);
  if (r != 0) return r;
  if (tracks.size() < want) {
    // Not the disc as its key describes it: it is read again from its unit,
    // and gets back the texts it held.
    std::vector<DiscRecord> held(tracks.size());
    for (std::size_t i = 0; i < tracks.size(); ++i)
      if ((r = ReadRecord(tracks[i], held[i])) < 0) return r;
    KeepTexts(rec, std::move(held));
    r = DeleteTree(rec.recordNumber);
    return r < 0 ? r : 0;
  }
  // Surplus tracks are the last ones of the list (the highest numbers).
  while (tracks.size() > want) {
    r = DeleteTree(tracks.back());
    if (r < 0) return r;
    tracks.pop_back();
  }
  r = ReadRecord(rec.recordNumber, rec);
  if (r < 0) return r;
  const std::int32_t last = tracks.empty() ? kNone : tracks.back();
  const std::int32_t first = tracks.empty() ? kNone : tracks.front();
  if (rec.childCount != want || rec.lastChild != last || rec.firstChild != first) {
    rec.childCount = static_cast<std::uint16_t>(want);
    rec.firstChild = first;
    rec.lastChild = last;
    r = PutRecord(rec);
    if (r < 0) return r;
  }
  return 1;
}

bool CRecordFile::TrimTracksToKey(DiscRecord& rec) {
  if (!m_pStream) return false;
  return SettleToKey(rec) == 1;
}

int CRecordFile::SettleToKey(DiscRecord& rec) {
  int r;
  {
    CChange change(*this);
    r = change.End(TrimToKey(rec));
  }
  if (r != kChainBroken) return r;
  CChange change(*this);
  change.End(FreeBrokenDisc(rec));  // when it cannot be freed it stays, not taken
  return 0;
}

int CRecordFile::FreeBrokenDisc(const DiscRecord& rec) {
  // Its tracks that read soundly, wherever the broken list left them.
  std::vector<std::int32_t> numbers;
  std::vector<DiscRecord> tracks;
  int r = ScanRecords([&](int n, const std::uint8_t* raw) {
    if (raw[kOffType] != kDiscTrack && raw[kOffType] != kFileTrack) return 0;
    DiscRecord track;
    DecodeRecord(raw, track);
    if (CheckRecord(n, track) != 0 || track.parent != rec.recordNumber) return 0;
    numbers.push_back(n);
    tracks.push_back(track);
    return 0;
  });
  KeepTexts(rec, std::move(tracks));
  if (r < 0) return r;
  DiscRecord disc = rec;
  r = Unlink(disc);
  if (r < 0) return r;
  if ((r = FreeUnlinked(rec.recordNumber)) < 0) return r;
  for (const std::int32_t n : numbers)
    if ((r = FreeUnlinked(n)) < 0) return r;
  return 0;
}
