#pragma once
// CRecordFile: one open disc database file and the tree of linked records
// kept in it (top-level list, child lists, free list).
//
// Every change is made so that nothing already stored can be lost: a record
// is written before the header that counts it and before any record that
// points at it, and when a write fails the change is undone (every record it
// touched and the header are put back, a grown file is cut back) and the
// operation returns dbres::kWriteFailed. Any other failure of an operation
// undoes its writes the same way. A change of more than one record keeps
// what it overwrites in the file's journal first (record_journal.h), so
// that a kill in its middle leaves the file as it was before the change:
// the next Open puts it back.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "discdb/disc_record.h"
#include "discdb/file_io.h"
#include "discdb/record_index.h"
#include "discdb/record_journal.h"

class CRecordFile {
 public:
  // `fs` is the file layer to use (not owned); nullptr for the real one.
  explicit CRecordFile(CFileSystem* fs = nullptr);
  // Frees the result list; does not close the file (the owner calls Close).
  virtual ~CRecordFile();
  CRecordFile(const CRecordFile&) = delete;
  CRecordFile& operator=(const CRecordFile&) = delete;

  // Makes a file with a fresh header and no records, and leaves it closed.
  int Create(const std::string& path, std::uint16_t fileType);
  // Opens a file for reading and writing; a file of the old record size is
  // converted first. The current record becomes -1. A file whose header
  // cannot be real (shorter than a header, counts that cannot be, list ends
  // outside the records it counts, an unknown version on a file that does
  // not have the old shape) is refused with dbres::kDamaged and left as it
  // is; so is a file whose records do not bear out its header (its last
  // record, and in a large file samples spread over it, must each carry
  // their own number). The file type word is not looked at: it is written
  // at creation, and the records of every kind have the one form.
  // A header may count records the file does not hold: a record whose write
  // failed on a full disk is counted by the header written before it. The
  // file opens with every record it holds; a missing record reads as
  // dbres::kReadFailed until the opening check takes it out of the count.
  // A header whose size is not this format's, or whose count is far from
  // the records the file's length holds (more missing, or more past the
  // count, than the file holds again and than 4096), is refused as
  // damaged before anything is sized from it.
  // A change cut short by a kill is undone first from the file's journal
  // (dbres::kWriteFailed when that fails, and the journal stays). Then the
  // opening check (MendTree) runs on a file of up to kCheckedAtOpen records,
  // and on any file a journal was played back into or that lacks records
  // its header counts.
  int Open(const std::string& path);
  // Writes the header, closes the file and empties the result list.
  int Close();
  // The file last opened.
  const std::string& GetPath() const { return m_path; }
  // The system's error number of the last write to the file or its journal
  // that failed (ENOSPC on a full disk; EIO when the system gave none), 0
  // before any.
  int GetLastWriteError() const { return m_nWriteError; }
  // How many records (and the header) the last Open's check rewrote; 0 when
  // the file was sound.
  int GetMendedCount() const { return m_nMended; }
  // How many records the last Open found missing from a file cut short,
  // beyond the last one (whose write a full disk may have cut short, as the
  // header counts a new record before it is written): titles the user has
  // lost. 0 when nothing more than that last record was missing.
  int GetLostCount() const { return m_nLost; }
  // Files of up to this many records (5 MB) are checked at every Open.
  static constexpr int kCheckedAtOpen = 4096;
  bool IsOpen() const { return m_pStream != nullptr; }

  // Reads or writes the 1232 bytes of record n (-1: the current record).
  // A record in use whose own number is not n, or whose links lead outside
  // the records, reads as dbres::kDamaged.
  int ReadRecord(int n, DiscRecord& rec);
  int WriteRecord(int n, const DiscRecord& rec);
  // ReadRecord of each of `numbers` into the same place of `out`, with its
  // result in `codes` (both at least as long as `numbers`): records that
  // lie near each other in the file come in one read of it, so a list of
  // results costs a read a run of neighbours, not one a record.
  void ReadRecords(std::span<const std::int32_t> numbers, std::span<DiscRecord> out, std::span<int> codes);
  // ReadRecords for the rows of a result list (a search's hits): where the
  // index is built and holds a record, nothing is read from the file: its
  // type, number, next and parent links, genre, media kind, title, second
  // title, artist and second artist come from the index, and the rest of
  // it is left as a default record's (no children). The others are read
  // as ReadRecords reads them. A hit a disc lies a disc's tracks away from
  // the next, so that each would be a read of its own.
  void ReadListedRecords(std::span<const std::int32_t> numbers, std::span<DiscRecord> out, std::span<int> codes);
  // The title, second title and artist of record n as the index holds
  // them, without a read of the file; false when the index is not built or
  // holds no texts of record n (the caller reads the record).
  bool IndexedTexts(int n, std::string& title, std::string& title2, std::string& artist) const;
  // The list that starts at record `first` (a header's or a record's first
  // link), along the next links as reads of the records' heads give them:
  // each record once (a link back to one already listed ends the list), up
  // to and with the first whose read fails. Where the index is built (or a
  // worker has finished it) the links come from it, so a list of thousands
  // of records costs no read of the file. A record that does not read
  // soundly hides none of the list behind it: the others of the list's
  // owner that read soundly follow it, run by run in their links' order.
  void ListFrom(int first, std::vector<std::int32_t>& out);
  // ListFrom over the children of `parent` (a negative one: the top level,
  // not the current record). As their owner is known, a first child that
  // does not read soundly hides none of the others either.
  void ListChildren(int parent, std::vector<std::int32_t>& out);
  // The type of record n as ReadRecordHead reads it, or that read's error;
  // from the index where it holds the record.
  int TypeOf(int n);
  // Allocates a record for the image, sets its type, links it (top level, or
  // under `parent`; a track without parent goes under the current record)
  // and writes it. Returns the new record number. `editParent` changes the
  // parent's record in the same write that counts the new child (its count
  // and links stay the file's).
  int NewRecord(int type, int parent, DiscRecord& rec, const std::function<void(DiscRecord&)>& editParent = {});
  // Deletes a record and, for discs, albums and folders, all below it.
  int DeleteRecord(int n);
  // Reads the child of `parent` with that track number: 0, kNotFound, or
  // the error of a record on the way that cannot be read. A track the list
  // no longer reaches, as a record before it on the list does not read
  // soundly, is found by the parent and number it names.
  int FindChild(int parent, int trackNumber, DiscRecord& rec);
  // Makes the tracks of a disc agree with its key (byte 1 = track count):
  // surplus tracks are deleted; a disc with too few is deleted with its
  // tracks. True when the disc stays (and `rec` is re-read).
  bool TrimTracksToKey(DiscRecord& rec);
  // A disc the file can no longer take as it stands, found by its key: one
  // with fewer tracks than its key says (deleted with them), or one whose
  // list of tracks is broken (a link to a record the file does not hold, to
  // a record that does not read soundly, to one that is no track of it, or
  // back into itself), which is taken out of its list and freed with every
  // track of it that reads soundly. Its texts and those of the tracks it
  // still held are kept here, for the disc read again from its unit to get
  // them back (TakeKeptDisc); they are forgotten at Open and Close.
  struct KeptDisc {
    TocKey key{};
    DiscRecord disc;
    std::vector<DiscRecord> tracks;  // in the order the file held them
  };
  // The texts kept of a disc with `key`, handed over and forgotten; false
  // when none are kept.
  bool TakeKeptDisc(const TocKey& key, KeptDisc& out);

  int GetLiveCount() const { return m_header.recordCount - m_header.freeCount; }
  int GetRecordCount() const { return m_header.recordCount; }
  bool IsCurrentVersion() const { return m_header.version == dbfmt::kVersion; }
  const DbFileHeader& GetHeader() const { return m_header; }
  int GetCurrentRecord() const { return m_nCurrent; }
  // A count that moves with every write, undone change, open and close of
  // the file through this object: what was read with the same count still
  // stands (as long as no other program writes the file).
  unsigned GetChangeCount() const { return m_nWriteGen; }
  // Memory held by the index of keys and texts.
  std::size_t GetIndexBytes() const { return m_index.MemoryBytes(); }
  // While a hold lives, the records read and written are kept in memory, so
  // that a run of work reading the same records again and again (files
  // registered one after the other into an album) reads each from the file
  // once. Nothing else may write the file meanwhile. Holds nest; one that
  // outlives the file object is harmless.
  class CRecordHold {
   public:
    explicit CRecordHold(CRecordFile& file);
    ~CRecordHold();
    CRecordHold(const CRecordHold&) = delete;
    CRecordHold& operator=(const CRecordHold&) = delete;

   private:
    std::weak_ptr<int> m_holds;
  };

  // True while the index is being built beside the open file (a large file
  // has it built by a worker from the moment it opens; a find by TOC
  // meanwhile uses what the worker has walked and reads the rest of the
  // file's keys itself, and the first search, or find once the walk is
  // over, takes it over, waiting for the rest of the walk if need be).
  bool IsIndexBuilding() const;

 protected:
  // List operations; the record image must carry its own number, next and
  // parent.
  int LinkChild(int parent, DiscRecord& rec, const std::function<void(DiscRecord&)>& editParent = {});
  int LinkAfter(int after, DiscRecord& rec);
  int LinkTopAfter(int after, DiscRecord& rec);
  int Unlink(DiscRecord& rec);
  int UnlinkTop(DiscRecord& rec);
  // Puts rec into the list from `first` to `last` (linked by next) after
  // the record `after` (kNone: at the front) and writes rec and the record
  // before it; the caller writes back the record or header that holds the
  // two ends.
  int LinkIntoChain(int after, DiscRecord& rec, std::int32_t& first, std::int32_t& last);
  // Takes rec out of the list of `owner` (kNone: the top level) from
  // `first` to `last` (linked by next); the caller writes back the record
  // or header that holds the two ends. Past a record on the list that does
  // not read soundly, the one before rec is the owner's record that reads
  // soundly and leads to it (LinkerPastDamage); where that is not known,
  // dbres::kDamaged and nothing is written.
  int UnlinkFromChain(const DiscRecord& rec, std::int32_t owner, std::int32_t& first, std::int32_t& last);
  // The one record of `owner`'s list that reads soundly and whose next link
  // is `self`, as the index (built for it if need be) and a read of it say;
  // dbres::kDamaged when there is none or more than one, or the index holds
  // it otherwise than the file.
  int LinkerPastDamage(std::int32_t owner, std::int32_t self);

  void AddResult(const DiscRecord& rec) { m_results.push_back(rec.recordNumber); }
  int WriteHeader();
  int ConvertOldFile(const std::string& path);
  int ReadOldRecord(int n, CFileStream& stream, std::uint8_t* buffer);

  // Record numbers of the child list of `parent`, in list order.
  int ChildList(const DiscRecord& parent, std::vector<std::int32_t>& out);
  // Reads record n into `rec` and its child list into `out`.
  int ReadWithChildren(int n, DiscRecord& rec, std::vector<std::int32_t>& out);
  // TrimTracksToKey inside a running change: 1 the disc stays, 0 it was
  // deleted, kChainBroken its list of tracks is broken (nothing written),
  // or an error.
  int TrimToKey(DiscRecord& rec);
  static constexpr int kChainBroken = 2;
  // TrimToKey as a change of its own, and a disc whose list is broken taken
  // away in another (left as it is when that fails): 1 the disc stays and
  // `rec` is re-read, 0 it is not the disc, or an error.
  int SettleToKey(DiscRecord& rec);
  // The rest of a list ListFrom found broken by a record that does not
  // read soundly: the owner's other records that do, as the index gives
  // their kinds, links and parents, appended to `out` and marked `seen`.
  // The owner is `owner` where the caller knows it, else as the list names
  // it.
  void ListPastDamage(std::vector<std::int32_t>& out, std::vector<bool>& seen, std::optional<std::int32_t> owner);
  // ListFrom with the list's owner when the caller knows it.
  void ListOwned(int first, std::vector<std::int32_t>& out, std::optional<std::int32_t> owner);
  // FindChild past a list broken by a record that does not read soundly:
  // the track of `parent` with that number among the records that do, as
  // the index gives their kinds and parents (built for it if need be).
  int FindChildOffList(int parent, int trackNumber, DiscRecord& rec);
  // The tracks of `parent` in list order; kChainBroken when the list cannot
  // be its own (see KeptDisc), a read error of a record the file holds.
  int TrackList(const DiscRecord& parent, std::vector<std::int32_t>& out);
  // Frees a disc whose list of tracks is broken and every track naming it
  // that reads soundly, keeping their texts.
  int FreeBrokenDisc(const DiscRecord& rec);
  void KeepTexts(const DiscRecord& disc, std::vector<DiscRecord> tracks);
  // Puts record n, already out of every list, on the free list.
  int FreeUnlinked(int n);
  int DeleteTree(int n);
  int Resolve(int n) const { return n == -1 ? m_nCurrent : n; }
  bool IsRecord(std::int32_t n) const { return n >= 0 && n < m_header.recordCount; }
  bool IsLink(std::int32_t n) const { return n == dbfmt::kNone || IsRecord(n); }
  // ReadRecord for a walk along links: only the numbers before the texts
  // are read (the texts of `rec` are left as they were).
  int ReadRecordHead(int n, DiscRecord& rec);
  // ReadRecords, or with `listed` ReadListedRecords.
  void ReadRecordRuns(std::span<const std::int32_t> numbers, std::span<DiscRecord> out, std::span<int> codes,
                      bool listed);
  // What ReadListedRecords takes of record n from the index, into `rec`;
  // false when the index does not hold it.
  bool IndexedRowInto(int n, DiscRecord& rec) const;
  // 0, or kDamaged when record n as read cannot be that record.
  int CheckRecord(int n, const DiscRecord& rec) const;

  // Walks every record slot in file order (the first `limit` ones when
  // from 0) with fn(n, raw record bytes); fn returns 0 to go on, anything
  // else stops the walk and is returned. A record that cannot be read ends
  // the walk with kReadFailed. fn may change the file.
  template <class Fn>
  int ScanRecords(Fn&& fn, int limit = -1);

  // A change: writes made while one is open are undone when any of them
  // fails, and survive a kill whole or not at all. Changes nest; the
  // outermost one decides. A change that writes one record only (kOneRecord)
  // needs no journal: one whole record written is never half.
  class CChange {
   public:
    enum Kind { kRecords, kOneRecord };
    explicit CChange(CRecordFile& file, Kind kind = kRecords) : m_file(file) {
      m_file.BeginChange(kind == kOneRecord);
    }
    ~CChange() {
      if (!m_bEnded) m_file.EndChange(0);
    }
    CChange(const CChange&) = delete;
    CChange& operator=(const CChange&) = delete;
    // Ends the change; returns `result`, or kWriteFailed when a write failed.
    int End(int result) {
      m_bEnded = true;
      return m_file.EndChange(result);
    }

   private:
    CRecordFile& m_file;
    bool m_bEnded = false;
  };

  // Writes a record at its own number; inside a change, a header change
  // that is waiting (a new slot at the end) is written right after it.
  int PutRecord(const DiscRecord& rec);
  int PutRecordAt(int n, const DiscRecord& rec);
  void ForgetChild() { m_cache = {}; }
  // The index of keys and texts, built by one walk over the file when it
  // is not: 0 or the read error.
  int BuildIndex();
  CRecordIndex& Index() { return m_index; }
  // While the worker builds the index: calls fn(n), in ascending order, for
  // every record n that may be a disc or album with `key`, without waiting
  // for the worker: what it has walked is answered from its keys (and the
  // records written since its walk began), the rest of the file is read
  // here. fn reads the record and checks its key; it returns 0 to go on,
  // anything else ends the walk and is returned. dbres::kReadFailed when a
  // read or a write failed on the way (the caller walks the file instead).
  int WalkKeyCandidates(const TocKey& key, const std::function<int(int)>& fn);

  std::vector<std::int32_t> m_results;  // record numbers of the last search
  int m_nCurrent = -1;
  // Called on the worker that builds the index with the number of records
  // it has walked, before it reads each run of them (tests hold it there).
  std::function<void(int)> m_indexWalkGate;

 private:
  struct ChildCache {
    std::int32_t record = -1;
    std::int32_t track = -1;
    std::int32_t parent = -1;
  };

  void BeginChange(bool oneRecord);
  int EndChange(int result);
  // Puts the file back from the records kept in memory; false when it
  // could not be written.
  bool Rollback();
  // Before every write inside a change: the journal holds what the write
  // overwrites (record n, or -1 for the header). False when it cannot,
  // or the change has failed already: the write must not happen.
  bool Protect(int n);
  // Keeps record n as it was before the change first writes it; false when
  // it cannot be read or journaled.
  bool SaveOriginal(int n);
  // The opening check: the tree of lists as the file should hold it is
  // worked out from every record's links and written where it differs.
  // Every list ends and holds each record once; a record in a list names
  // its owner as parent; child counts, list ends and the header's ends and
  // free count agree with the lists; a live record that no list reaches
  // goes back under the parent it names (a track in number order), or is
  // freed when that parent is gone; a free record off the free list goes
  // onto it; the tracks of a disc or album are numbered 1, 2, ... in list
  // order. A file with a record that does not read soundly is left to the
  // reads that refuse it. Records from `held` on, which the header counts
  // but the file does not hold, end the lists that name them and leave the
  // count. Returns the number of records written (and the header), or the
  // failure of a read or a write.
  int MendTree(std::int32_t held);
  bool WriteRaw(std::uint64_t offset, const void* data, std::size_t size);
  int FreeOne(int n);
  int ReadHeaderFrom(CFileStream& stream, DbFileHeader& header);
  static bool HeaderIsSound(const DbFileHeader& header);
  static bool HeaderFitsFile(const DbFileHeader& header, std::int64_t size);
  // The whole records a file of `size` bytes holds, at most as many as the
  // header counts.
  static std::int32_t RecordsInFile(const DbFileHeader& header, std::int64_t size);
  static bool HasOldShape(const std::uint8_t* header, std::int64_t size);
  // The last record slot of a file, and samples of a large one, carry their
  // own numbers.
  static bool RecordsBearOut(CFileStream& stream, std::int32_t count, std::uint64_t (*offset)(std::int64_t));

  void StartIndexBuild(const std::string& path);
  bool AdoptIndexBuild();
  // The index built, or taken over from a worker that has finished it,
  // without waiting for one that has not.
  bool IndexAtHand();

  // The records kept while a hold lives. Kept exact: every record written
  // goes through it, and anything else that changes the file (a change
  // undone, the file reopened) empties it. Only over the real file layer: a
  // test's layer that fails reads on purpose sees every read.
  class CRecordCache;
  CRecordCache* HeldRecords();
  // The index built by a worker thread over a read of its own of the file.
  class CIndexBuild;

  CFileSystem& m_fs;
  std::unique_ptr<CFileStream> m_pStream;
  DbFileHeader m_header;
  ChildCache m_cache;
  CRecordIndex m_index;
  std::shared_ptr<int> m_pHolds = std::make_shared<int>(0);  // holds alive
  std::unique_ptr<CRecordCache> m_pRecords;
  std::unique_ptr<CIndexBuild> m_pIndexBuild;
  bool m_bHeaderPending = false;  // header counts a slot not yet written
  unsigned m_nWriteGen = 0;       // bumped by every write, undo, open and close

  // The journal of changes; a failed rollback leaves it pending, to be
  // played back before the next change (or at the next Open).
  std::string m_path;
  std::unique_ptr<CRecordJournal> m_pJournal;
  bool m_bJournalPending = false;
  int m_nMended = 0;
  int m_nLost = 0;
  int m_nWriteError = 0;
  bool m_bSaveFailing = false;  // a failed change was told, none saved since
  bool m_bOpening = false;      // the opening check runs
  std::vector<KeptDisc> m_kept;

  // The change in progress.
  int m_nDepth = 0;
  bool m_bChangeFailed = false;
  bool m_bTxWrote = false;
  bool m_bTxOneRecord = false;
  bool m_bTxJournaled = false;
  DbFileHeader m_txHeader;
  std::int64_t m_nTxSize = -1;
  // The file's length as this object's own writes left it (-1: ask the
  // file), so that a change need not ask the file for it.
  std::int64_t m_nKnownSize = -1;
  std::unordered_set<std::int32_t> m_txSaved;
  std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>> m_txUndo;
};

template <class Fn>
int CRecordFile::ScanRecords(Fn&& fn, int limit) {
  if (!m_pStream) return dbres::kNotOpen;
  constexpr int kChunk = 128;
  std::vector<std::uint8_t> buffer(kChunk * dbfmt::kRecordSize);
  // The end is read again after each chunk: fn may change the file.
  auto end = [&] { return limit >= 0 ? std::min(limit, m_header.recordCount) : m_header.recordCount; };
  int n = 0;
  while (n < end()) {
    int count = std::min(kChunk, end() - n);
    if (!m_pStream->ReadAt(dbfmt::RecordOffset(n), buffer.data(), count * dbfmt::kRecordSize)) {
      // Find the exact record that fails: take the records one by one.
      count = 1;
      if (!m_pStream->ReadAt(dbfmt::RecordOffset(n), buffer.data(), dbfmt::kRecordSize)) return dbres::kReadFailed;
    }
    const unsigned gen = m_nWriteGen;
    int i = 0;
    while (i < count) {
      int r = fn(n + i, buffer.data() + i * dbfmt::kRecordSize);
      ++i;
      if (r != 0) return r;
      if (m_nWriteGen != gen) break;  // the rest of the buffer may be stale
    }
    n += i;
  }
  return 0;
}
