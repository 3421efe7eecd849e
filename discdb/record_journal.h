#pragma once
// The undo journal of a disc database file: "<file>.journal" beside it.
//
// A change that writes more than one record keeps in the journal, before it
// writes anything, the file's header and length as they were, and before it
// first overwrites a record, that record as it was. The change is over when
// the journal is cleared. A journal found whole when the file is opened
// belongs to a change that a kill or a crash cut short: playing it back puts
// the file as it was before that change. The database file's own format is
// untouched by it.
//
// Layout (little-endian): a 160-byte head ("2DBUNDO2", the change's serial,
// the old file length or all ones when unknown, the old 128-byte header, a
// checksum of the head), then entries of 1244 bytes (serial, record number,
// the 1232 bytes of the record, a checksum of the entry). The checksum is
// FNV-1a over 64-bit words folded to 32 bits ("2DBUNDO1", written by earlier
// versions: FNV-1a over bytes). An entry of another serial, one cut short or
// one whose checksum fails ends the journal; a cleared journal has a head of
// zeros.
//
// What Begin and Keep make waits in memory until Flush writes it in one
// piece: the file's owner flushes before each write to the database, so
// that the journal always holds what that write overwrites.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "discdb/disc_record.h"
#include "discdb/file_io.h"

class CRecordJournal {
 public:
  static std::string PathOf(const std::string& dbPath) { return dbPath + ".journal"; }

  CRecordJournal(CFileSystem& fs, std::string dbPath);
  CRecordJournal(const CRecordJournal&) = delete;
  CRecordJournal& operator=(const CRecordJournal&) = delete;

  // Starts the journal of a change over a file whose header and length
  // (-1: unknown) were these; false when the journal cannot be made.
  bool Begin(const DbFileHeader& header, std::int64_t size);
  // Keeps record n as it was (1232 bytes).
  bool Keep(std::int32_t n, const std::uint8_t* record);
  // Writes what Begin and Keep made since the last flush; false when it
  // cannot be written.
  bool Flush();
  // Ends the change: the journal no longer undoes anything.
  bool Clear();
  // Removes the journal file (the database is closed, nothing is pending).
  void Remove();

  enum class Replayed { kNothing, kPutBack, kFailed };
  // Plays back a whole journal found beside the database into `db` (open
  // for writing) and makes the file durable. A journal that is cleared, cut
  // in its head or of another kind is passed over unread. Either way the
  // journal file stays: the opener removes it (CRecordFile::Open), and the
  // next change starts it again (Begin).
  static Replayed PlayBack(CFileSystem& fs, const std::string& dbPath, CFileStream& db);

 private:
  CFileSystem& m_fs;
  std::string m_path;
  std::unique_ptr<CFileStream> m_pStream;
  std::uint32_t m_nSerial = 0;
  std::uint64_t m_nEnd = 0;  // where the next entry goes
  std::vector<std::uint8_t> m_pending;  // not yet written, from m_nPendingAt
  std::uint64_t m_nPendingAt = 0;
};
