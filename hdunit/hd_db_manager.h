#pragma once
// The album database copy of the hard-disk unit: opens the five page files,
// keeps them in step with the unit (rebuild, re-sync by album, name
// refresh, the start-up check by the unit's serial number), reads the texts,
// play times and CD tables the deck and the manager need, and searches
// albums and tracks by keyword.
//
// User-interface thread only; long copies pump one message per list or page.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "discdb/file_io.h"
#include "hdunit/hd_record_file.h"
#include "hdunit/hd_tables.h"
#include "link/program_messages.h"

// What the database needs of the hard-disk manager.
class CHdDbHost : public CHdCopyHost {
 public:
  // Access mode 1 while the database copies, 0 after.
  virtual void SetAccessMode(int mode) = 0;
  // The album range of the unit: albums and play lists in all, the first
  // play list and how many there are, and the album-presence bits.
  virtual int AlbumTotal() = 0;
  virtual int FirstPlayList() = 0;
  virtual int PlayListCount() = 0;
  virtual bool IsAlbumPresent(int album) = 0;
  // Opens the data channel the copies travel on: 0, or -1 when the link is
  // down or the channel does not open.
  virtual int OpenDataChannel() = 0;
  // A search result chosen: play the item, or select the album on the unit.
  virtual void ShowResult(int /*album*/, int /*track*/, bool /*play*/) {}
};

// The unit's side of the data channel beyond its files: the packets the
// database sends and the answer to a clear.
class CHdDataLink {
 public:
  virtual ~CHdDataLink() = default;
  virtual int Send(const std::uint8_t* packet, int size) = 0;
  // Waits for the unit's answer to a CD-table clear: 0, -10004 (refused),
  // -10005 (unit off or program ending), -10000 (no answer).
  virtual int AwaitClearAnswer() = 0;
};

class CCommDriver;

// The driver's data channel (channel 30) as the database's packets see it.
// The channel delivers nothing in this system, so a clear of the unit's CD
// table is sent but never answered: it fails at once instead of waiting
// three minutes for an answer that cannot come.
class CHdDriverDataLink : public CHdDataLink {
 public:
  explicit CHdDriverDataLink(CCommDriver* driver) : m_driver(driver) {}
  int Send(const std::uint8_t* packet, int size) override;
  int AwaitClearAnswer() override { return -10000; }

 private:
  CCommDriver* m_driver;
};

namespace hddb {
inline constexpr const char* kSerialSection = "K704VT\\Configuration";
inline constexpr const char* kSerialEntry = "HDDBSerialNo";
inline constexpr const char* kNoSerial = "Nothing";
inline constexpr int kErrOpen = -11006;
inline constexpr int kErrNoResults = -11008;
inline constexpr int kErrBeyondResults = -11009;
inline constexpr int kCdTableFull = -105;
inline constexpr int kResultAlbumBase = 20000;
// Search flags.
inline constexpr int kFindAlbums = 1;
inline constexpr int kFindTracks = 2;
inline constexpr int kFindTitle = 0x10;
inline constexpr int kFindArtist = 0x20;
// The requests of the database window and its answers.
inline constexpr unsigned kMsgResync = appmsg::hd::kDbResync;
inline constexpr unsigned kMsgDone = appmsg::hd::kDbDone;
inline constexpr unsigned kMsgFailed = appmsg::hd::kDbFailed;
}  // namespace hddb

class CHdDbManager {
 public:
  // The copy lives in `folder`.
  CHdDbManager(CHdDbHost& host, CFileSystem& fs, std::string folder);
  ~CHdDbManager();
  CHdDbManager(const CHdDbManager&) = delete;
  CHdDbManager& operator=(const CHdDbManager&) = delete;

  // Opens the five files, checks the link and opens the data channel, and
  // copies the files that were new. `unit` is the data channel's files. 0,
  // -1 (a file could not be opened or created, no `unit`, the link is down
  // or the channel does not open), -10005 or a copy error.
  int Open(CHdUnitFiles* unit, CHdDataLink* link = nullptr);
  // The start-up check: the directory page is copied and its serial number
  // compared with the one stored; another unit (or none stored) rebuilds
  // the copy, the same unit re-syncs every album. The serial is stored only
  // once the rebuild is complete. The unit is told that the transfer ended
  // whatever the result. 0, -105 (the CD table is full) or an error.
  int SyncAtStart();

  std::string GetSerial() const;
  int Rebuild();
  // mode 2 skips an album that is not in use.
  int ResyncAlbum(int album, int mode);
  // how 1: present albums; 2: every album (mode 2); 3: present ones with
  // mode 0, absent ones with mode 2. The play lists' lists follow.
  int ResyncAll(int how);
  // Directory, the list of every album in use, names, play times, CD records.
  int ReloadAll();
  // The CD records and play times whole (after the unit's CD table changed).
  int ReloadCdsAndTimes();
  // One track's name page, an album's and its tracks' (track 0), or all
  // (album 0).
  int RefreshNames(int album, int track);
  // A request of the database window (0x8050): the answer message, 0x8050
  // done or 0x8051 failed, or 0 when the program is ending.
  unsigned OnResyncRequest(int album, int how);

  bool IsCdTableFull() const;
  int EndTransfer();
  int ClearCdTable(int value);

  // --- Readers for the deck and the manager --------------------------------
  // Whether the five files are open; the readers give nothing before.
  bool IsOpen() const;
  int TrackEntry(int album, int track) const;
  int TrackCount(int album) const;
  // Units (or whole seconds); -110 for album or track 0, -101 when absent.
  std::int64_t PlayTimeUnits(int album, int track) const;
  std::int64_t PlayTimeSeconds(int album, int track) const;
  // CD record number in the high half, the track on that CD in the low; -1
  // unless both are set.
  int CdKey(int album, int track) const;
  bool CdRecordOf(int album, int track, hddb::CdRecord* out) const;
  // Track 0 reads the album's name. 0, -103 when the name is in another
  // character set, -110 for character set 2.
  int ReadText(int album, int track, hddb::NamePart part, int charset, std::string* text) const;
  int WriteText(const std::string& text, int album, int track, hddb::NamePart part, int charset);
  // Writes the track of the album into the position of toAlbum's list.
  int CopyTrack(int album, int track, int toAlbum, int position);

  // --- Album search ----------------------------------------------------------
  // The result count, or -10005 when cancelled.
  int FindAlbums(int flags, std::string_view keyword);
  int GetResultAlbum(int n) const;
  std::string GetAlbumTitle(int value, int variant) const;
  std::string GetAlbumArtist(int value, int variant) const;
  std::string GetTrackTitle(int value, int variant) const;
  std::string GetTrackArtist(int value, int variant) const;
  void SelectResult(int value, bool play);
  // A result as album and track (track 0 when the entry is not in its list).
  bool ResolveResult(int value, int* album, int* track) const;

  CHdTitleTable* Names() const { return m_names.get(); }
  CHdDirTable* Directory() const { return m_dir.get(); }

 private:
  struct Done {
    std::set<int> times, names, cds;
  };
  int SyncCopy();
  int CopyAlbumPages(int list, Done* done);
  int ResyncLists();
  std::string ShownText(int kind, int n, hddb::NamePart part, int variant) const;
  int EntryOfResult(int value, int* list) const;

  CHdDbHost& m_host;
  CFileSystem& m_fs;
  std::string m_folder;
  std::unique_ptr<CHdListTable> m_lists;
  std::unique_ptr<CHdDirTable> m_dir;
  std::unique_ptr<CHdTitleTable> m_names;
  std::unique_ptr<CHdIndexTable> m_times;
  std::unique_ptr<CHdGroupTable> m_cds;
  std::unique_ptr<CHdRecordFile> m_copier;
  CHdDataLink* m_link = nullptr;
  std::vector<std::uint16_t> m_results;
};
