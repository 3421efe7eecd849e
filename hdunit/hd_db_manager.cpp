/*
 * Keeps a local copy of the unit's album database in five page files and answers reads, edits and
 * searches from it. Open builds the tables and the copier that fills them, so it has to succeed
 * before a copy can run. Copies stop at the first result other than 0 and hand it up. Readers go
 * from album to list through the directory, from list and track to an entry, and from the entry to
 * its name, time or CD. A search leaves its hits in m_results as single numbers, which the result
 * getters decode again.
 */
#include "hdunit/hd_db_manager.h"

#include <utility>

#include "hdunit/play_time.h"
#include "link/comm_driver.h"
#include "platform/core/profile.h"

using namespace hddb;

namespace {

// Negative, so that callers can tell a real key by testing it for 0 or more.
constexpr int kCdKeyAbsent = -1;
constexpr int kErrZero = -110;
constexpr int kErrAbsent = -101;
constexpr int kErrCharset = -103;
constexpr int kErrNoAnswer = -10000;
// Names in another character set are neither shown nor matched by a search.
constexpr int kShownCharset = 1;

// Sets the access mode for one request and puts it back after.
class AccessMode {
 public:
  explicit AccessMode(CHdDbHost& host) : m_host(host) { m_host.SetAccessMode(1); }
  // Sets 0 whatever the mode was before, so these scopes must not be nested: the inner one would
  // end the access of the outer one.
  ~AccessMode() { m_host.SetAccessMode(0); }
  AccessMode(const AccessMode&) = delete;
  AccessMode& operator=(const AccessMode&) = delete;

 private:
  CHdDbHost& m_host;
};

}  // namespace

int CHdDriverDataLink::Send(const std::uint8_t* packet, int size) {
  return m_driver == nullptr ? -1 : m_driver->SendOn(packet, size, CCommDriver::kChannelData);
}

CHdDbManager::CHdDbManager(CHdDbHost& host, CFileSystem& fs, std::string folder)
    : m_host(host), m_fs(fs), m_folder(std::move(folder)) {}

CHdDbManager::~CHdDbManager() = default;

// Opens or creates all five tables first, then needs the unit and its data channel, and only then
// makes the copier. An early -1 therefore leaves m_copier unset on a first call, and the public
// copy methods answer -1.
int CHdDbManager::Open(CHdUnitFiles* unit, CHdDataLink* link) {
  const auto path = [this](int area) { return m_folder + "/" + kAreaFiles[area].name; };
  m_lists = std::make_unique<CHdListTable>(m_fs, path(kAreaLists), kAreaLists);
  m_dir = std::make_unique<CHdDirTable>(m_fs, path(kAreaDirectory), kAreaDirectory);
  m_names = std::make_unique<CHdTitleTable>(m_fs, path(kAreaNames), kAreaNames);
  m_times = std::make_unique<CHdIndexTable>(m_fs, path(kAreaTimes), kAreaTimes);
  m_cds = std::make_unique<CHdGroupTable>(m_fs, path(kAreaCds), kAreaCds);
  // Indexed by area number in the loops below and handed to the copier, so the order must be that
  // of the kArea constants. A swapped pair would fill one table because another was new.
  CHdDbTable* const tables[kAreaCount] = {m_lists.get(), m_dir.get(), m_names.get(), m_times.get(), m_cds.get()};
  bool isNew[kAreaCount] = {};
  for (int a = 0; a < kAreaCount; ++a) {
    const int result = tables[a]->Open();
    if (result < 0) return -1;
    isNew[a] = result == 1;
  }
  if (unit == nullptr || m_host.OpenDataChannel() != 0) return -1;
  m_link = link;
  m_copier = std::make_unique<CHdRecordFile>(*unit, m_host, tables);

  int result = 0;
  // Fills only the tables that were created just now. If only the names file was new, ReadNames(0)
  // is the one copy made, and the other files keep what they hold.
  for (int a = 0; a < kAreaCount && result == 0; ++a) {
    m_host.PumpOne();
    if (m_host.IsCancelled()) {
      result = kErrCancelled;
      // Leaves the loop and not the method, so that the access mode is still set back to 0 below.
      break;
    }
    if (!isNew[a]) continue;
    m_host.SetAccessMode(1);
    switch (a) {
      case kAreaLists: result = m_copier->CopyList(0); break;
      case kAreaDirectory: result = m_copier->ReadDirectory(false); break;
      case kAreaNames: result = m_copier->ReadNames(0); break;
      case kAreaTimes: result = m_copier->ReadTimes(0); break;
      default: result = m_copier->ReadCds(0); break;
    }
  }
  m_host.SetAccessMode(0);
  return result;
}

std::string CHdDbManager::GetSerial() const { return m_dir ? m_dir->Serial() : std::string(); }

// Copies everything without comparing. It does not set the access mode itself: SyncAtStart and
// OnResyncRequest hold it around the call.
int CHdDbManager::Rebuild() {
  if (!m_copier) return -1;
  int result = m_copier->CopyList(0);
  if (result == 0) result = m_copier->ReadNames(0);
  if (result == 0) result = m_copier->ReadCds(0);
  if (result == 0) result = m_copier->ReadDirectory(false);
  if (result == 0) result = m_copier->ReadTimes(0);
  return result;
}

// Wraps SyncCopy so that each of its early returns still passes through EndTransfer. That packet
// goes out while the access mode is still 1, and its own result is dropped in favour of the
// copy's.
int CHdDbManager::SyncAtStart() {
  if (!m_copier) return -1;
  AccessMode mode(m_host);
  const int result = SyncCopy();
  EndTransfer();
  return result;
}

int CHdDbManager::SyncCopy() {
  // The directory comes first because it holds the serial number and also maps albums to the lists
  // that ResyncAlbum copies.
  int result = m_copier->ReadDirectory(false);
  if (result != 0) return result;
  const std::string serial = GetSerial();
  // A directory without the unit's identity cannot tell this copy's unit.
  if (serial.empty()) return kErrRead;
  const std::string stored = plat::GetProfileString(kSerialSection, kSerialEntry, kNoSerial);
  // The default text is tested on its own, so that it never counts as a match, even for a unit
  // whose serial reads the same.
  if (stored == kNoSerial || stored != serial) {
    result = Rebuild();
    // Stored only for a complete copy: a broken rebuild is done again at the
    // next start instead of being taken for this unit's copy.
    if (result == 0) plat::WriteProfileString(kSerialSection, kSerialEntry, serial);
  } else {
    // The loop runs over the host's total, and ResyncAlbum answers -1 above kAlbums, so a larger
    // total would end the re-sync as an error.
    for (int album = 1; album <= m_host.AlbumTotal() && result == 0; ++album) result = ResyncAlbum(album, 2);
    if (result == 0) result = m_copier->ReadCds(0);
  }
  if (result != 0) return result;
  // A full table is reported only after a good copy; a copy error takes precedence.
  return IsCdTableFull() ? kCdTableFull : 0;
}

// Copies the play-time and name pages that the tracks of a list lie on. Pages already in done are
// skipped, so two entries on one page cost one request, and a second call with the same done
// fetches only pages not seen before.
int CHdDbManager::CopyAlbumPages(int list, Done* done) {
  std::vector<int> entries;
  // The count comes from the copied file and is held to the list's capacity, so that a bad count
  // cannot lead the loop past it.
  const int count = std::min(m_lists->TrackCount(list), kTracksPerList);
  for (int t = 1; t <= count; ++t) {
    if (const int e = m_lists->TrackEntry(list, t)) entries.push_back(e);
  }
  for (const int e : entries) {
    // The copier takes pages counted from 1, because 0 asks for the whole file: an entry on page 0
    // is requested as page 1.
    const int page = EntryPage(e) + 1;
    if (!done->times.insert(page).second) continue;
    if (const int r = m_copier->ReadTimes(page)) return r;
  }
  std::vector<int> namePages{NamePage(kNameAlbum, list)};
  for (const int e : entries) namePages.push_back(NamePage(kNameEntry, e));
  for (const int page : namePages) {
    if (!done->names.insert(page).second) continue;
    if (const int r = m_copier->ReadNames(0, page)) return r;
  }
  return 0;
}

// Brings one album up to date: the pages its tracks use, its list, and last the CD records those
// tracks point to. An album without a list has nothing to copy and counts as success.
int CHdDbManager::ResyncAlbum(int album, int mode) {
  if (!m_copier || album < 1 || album > kAlbums) return -1;
  // Any other mode goes on with an album that is not in use, provided it has a list.
  if (mode == 2 && !m_dir->AlbumInUse(album)) return 0;
  const int list = m_dir->ListOfAlbum(album);
  if (list == 0) return 0;
  Done done;
  int result = CopyAlbumPages(list, &done);
  if (result == 0) result = m_copier->CopyList(list);
  // The first pass followed the old list. The list just copied may name other entries, and this
  // pass fetches the pages only they need.
  if (result == 0) result = CopyAlbumPages(list, &done);
  if (result != 0) return result;
  const int count = std::min(m_lists->TrackCount(list), kTracksPerList);
  for (int t = 1; t <= count; ++t) {
    // Read after the time pages are fresh, since the CD number of an entry comes from them. Doing
    // this earlier could fetch the CDs of the former tracks.
    const int cd = m_times->EntryCd(m_lists->TrackEntry(list, t));
    if (cd == 0 || !done.cds.insert(CdPage(cd) + 1).second) continue;
    if (const int r = m_copier->ReadCds(CdPage(cd) + 1)) return r;
  }
  return 0;
}

// Copies only the lists of the play lists that are present, not the pages of their tracks. It does
// not check m_copier, so callers must have done so; ResyncAll does, and OnResyncRequest comes here
// only after ResyncAlbum succeeded.
int CHdDbManager::ResyncLists() {
  const int first = m_host.FirstPlayList();
  for (int p = first; p < first + m_host.PlayListCount(); ++p) {
    if (!m_host.IsAlbumPresent(p)) continue;
    const int list = m_dir->ListOfAlbum(p);
    if (list == 0) continue;
    if (const int r = m_copier->CopyList(list)) return r;
  }
  return 0;
}

// Walks the albums in the way asked for and ends with the play lists. With how 3, an absent album
// is still copied when the directory says it is in use.
int CHdDbManager::ResyncAll(int how) {
  if (!m_copier || how < 1 || how > 3) return -1;
  for (int album = 1; album <= m_host.AlbumTotal(); ++album) {
    const bool present = m_host.IsAlbumPresent(album);
    int result = 0;
    if (how == 1) result = present ? ResyncAlbum(album, 0) : 0;
    else if (how == 2) result = ResyncAlbum(album, 2);
    else result = ResyncAlbum(album, present ? 0 : 2);
    if (result != 0) return result;
  }
  return ResyncLists();
}

// Unlike Rebuild it copies lists one at a time, and only for albums in use, so the directory has
// to be read before the loop.
int CHdDbManager::ReloadAll() {
  if (!m_copier) return -1;
  int result = m_copier->ReadDirectory(false);
  for (int album = 1; album <= kAlbums && result == 0; ++album) {
    if (m_dir->AlbumInUse(album)) result = m_copier->CopyList(album);
  }
  if (result == 0) result = m_copier->ReadNames(0);
  if (result == 0) result = m_copier->ReadTimes(0);
  if (result == 0) result = m_copier->ReadCds(0);
  return result;
}

int CHdDbManager::ReloadCdsAndTimes() {
  if (!m_copier) return -1;
  const int result = m_copier->ReadCds(0);
  return result != 0 ? result : m_copier->ReadTimes(0);
}

// A given album overrides how. For album 0, how 0 rebuilds, 1 to 3 go to ResyncAll and anything
// higher reloads; a negative how also reaches ResyncAll, which refuses it, and so answers failed.
unsigned CHdDbManager::OnResyncRequest(int album, int how) {
  AccessMode mode(m_host);
  int result = 0;
  if (album != 0) {
    result = ResyncAlbum(album, 0);
    if (result == 0) result = ResyncLists();
  } else if (how == 0) {
    result = Rebuild();
  } else if (how <= 3) {
    result = ResyncAll(how);
  } else {
    result = ReloadAll();
  }
  // A cancelled host gives no answer message, even when the copy itself went through.
  if (result == kErrCancelled || m_host.IsCancelled()) return 0;
  return result == 0 ? kMsgDone : kMsgFailed;
}

int CHdDbManager::RefreshNames(int album, int track) {
  if (!m_copier) return -1;
  AccessMode mode(m_host);
  if (album == 0) return m_copier->ReadNames(0);
  if (track != 0) {
    const int entry = TrackEntry(album, track);
    return entry == 0 ? -1 : m_copier->ReadNames(0, NamePage(kNameEntry, entry));
  }
  const int list = m_dir->ListOfAlbum(album);
  if (list == 0) return -1;
  // A set, because tracks often share a name page with each other or with the album; each page is
  // then read once.
  std::set<int> pages{NamePage(kNameAlbum, list)};
  for (int t = 1; t <= std::min(m_lists->TrackCount(list), kTracksPerList); ++t) {
    if (const int e = m_lists->TrackEntry(list, t)) pages.insert(NamePage(kNameEntry, e));
  }
  for (const int page : pages) {
    if (const int r = m_copier->ReadNames(0, page)) return r;
  }
  return 0;
}

// Stops at the first free record, so only a table without a gap counts as full.
bool CHdDbManager::IsCdTableFull() const {
  for (int n = 1; n <= kCds; ++n) {
    if (!m_cds->CdPresent(n)) return false;
  }
  return true;
}

int CHdDbManager::EndTransfer() {
  if (m_link == nullptr) return -1;
  const std::uint8_t packet[] = {0x05, 0x60, 0x04, 0x02, 0x00};
  return m_link->Send(packet, sizeof packet);
}

// Sends the value high byte first, 0x0102 as 01 02, and cuts it to 16 bits. A failed send returns
// at once, as no answer could follow it.
int CHdDbManager::ClearCdTable(int value) {
  if (m_link == nullptr) return kErrNoAnswer;
  const std::uint8_t packet[] = {0x06, 0x60, 0x02, 0x02, static_cast<std::uint8_t>(value >> 8),
                                 static_cast<std::uint8_t>(value)};
  const int sent = m_link->Send(packet, sizeof packet);
  if (sent < 0) return sent;
  return m_link->AwaitClearAnswer();
}

// --- Readers ---------------------------------------------------------------

// The readers answer "nothing" while the copy is not open (its files could
// not be opened or copied).
bool CHdDbManager::IsOpen() const { return m_dir && m_lists && m_times && m_cds && m_names; }

int CHdDbManager::TrackCount(int album) const {
  return IsOpen() ? m_lists->TrackCount(m_dir->ListOfAlbum(album)) : 0;
}

// Answers 0 for a track outside the list and for a copy that is not open; the other readers rely
// on that 0 as "no such track".
int CHdDbManager::TrackEntry(int album, int track) const {
  if (!IsOpen()) return 0;
  const int list = m_dir->ListOfAlbum(album);
  if (track < 1 || track > m_lists->TrackCount(list)) return 0;
  return m_lists->TrackEntry(list, track);
}

std::int64_t CHdDbManager::PlayTimeUnits(int album, int track) const {
  if (album == 0 || track == 0) return kErrZero;
  const int entry = TrackEntry(album, track);
  // TrackEntry gives 0 while the copy is not open, so the left test also keeps m_times from being
  // used then. An entry that belongs to no album counts as absent.
  if (entry == 0 || m_times->EntryAlbum(entry) == 0) return kErrAbsent;
  return m_times->EntryTime(entry);
}

std::int64_t CHdDbManager::PlayTimeSeconds(int album, int track) const {
  const std::int64_t units = PlayTimeUnits(album, track);
  // Negative values are error codes and must not be converted as a time.
  if (units < 0) return units;
  return CPlayTime(static_cast<std::int32_t>(units)).m_nWholeSeconds;
}

int CHdDbManager::CdKey(int album, int track) const {
  if (!IsOpen()) return kCdKeyAbsent;
  const int entry = TrackEntry(album, track);
  const int cd = m_times->EntryCd(entry);
  const int cdTrack = m_times->EntryCdTrack(entry);
  if (cd == 0 || cdTrack == 0) return kCdKeyAbsent;
  // CD 3, track 5 gives 3 * 65536 + 5 = 196613. Callers shift right by 16 to compare CDs alone.
  return cd << 16 | cdTrack;
}

bool CHdDbManager::CdRecordOf(int album, int track, CdRecord* out) const {
  if (!IsOpen()) return false;
  return m_cds->Record(m_times->EntryCd(TrackEntry(album, track)), out);
}

// Clears the text first, so that every error leaves it empty.
int CHdDbManager::ReadText(int album, int track, NamePart part, int charset, std::string* text) const {
  text->clear();
  if (charset == 2) return kErrZero;
  if (!IsOpen()) return kErrAbsent;
  const int kind = track == 0 ? kNameAlbum : kNameEntry;
  const int n = track == 0 ? m_dir->ListOfAlbum(album) : TrackEntry(album, track);
  const NameText name = m_names->Name(kind, n, part);
  // A name never written has character set 0 and no text. It reads as an empty name in any set
  // instead of failing as a wrong one.
  if (name.charset == charset || (name.charset == 0 && name.text.empty())) {
    *text = name.text;
    return 0;
  }
  return kErrCharset;
}

// Changes the local names table only; nothing is sent to the unit here. The tables must be open.
int CHdDbManager::WriteText(const std::string& text, int album, int track, NamePart part, int charset) {
  const int kind = track == 0 ? kNameAlbum : kNameEntry;
  const int n = track == 0 ? m_dir->ListOfAlbum(album) : TrackEntry(album, track);
  return m_names->WriteName(kind, n, part, static_cast<std::uint8_t>(charset), text) ? 0 : -1;
}

int CHdDbManager::CopyTrack(int album, int track, int toAlbum, int position) {
  if (album == 0 || track == 0 || toAlbum == 0 || position == 0) return -1;
  const int entry = TrackEntry(album, track);
  const int list = m_dir->ListOfAlbum(toAlbum);
  if (!m_lists->SetTrackEntry(list, position, entry)) return -1;
  // The count becomes the position itself, so the track written is the last of the list: position
  // 3 leaves three tracks. A list is therefore filled in ascending order.
  return m_lists->SetTrackCount(list, position) ? 0 : -1;
}

// --- Album search --------------------------------------------------------------

namespace {

// One page of a table held in memory while a search walks through it.
class PageCache {
 public:
  explicit PageCache(const CHdDbTable& table) : m_table(table), m_page(kPageSize) {}
  // The bytes at a file offset, nullptr when its page cannot be read.
  const std::uint8_t* At(std::uint32_t offset) {
    const std::uint32_t page = offset / kPageSize;
    // The starting value ~0U matches no page number, so the first call always reads.
    if (page != m_loaded) {
      if (!m_table.ReadBytes(page * kPageSize, m_page.data(), kPageSize)) return nullptr;
      m_loaded = page;
    }
    // The pointer holds only until At is asked for another page, which overwrites the buffer.
    return m_page.data() + offset % kPageSize;
  }

 private:
  const CHdDbTable& m_table;
  std::vector<std::uint8_t> m_page;
  std::uint32_t m_loaded = ~0U;
};

}  // namespace

// Collects albums first, then tracks, as far as the flags ask. Matching is by exact bytes, so case
// counts, and an empty keyword finds every name in the shown character set. A cancelled search
// leaves the hits found so far in m_results.
int CHdDbManager::FindAlbums(int flags, std::string_view keyword) {
  m_results.clear();
  PageCache names(*m_names);
  PageCache times(*m_times);
  // One hit in artist or title is enough. With neither flag set nothing matches.
  const auto matches = [&](int kind, int n) {
    if (!CHdTitleTable::ValidName(kind, n)) return false;
    const std::uint8_t* record = names.At(NameOffset(kind, n));
    // The record's first two bytes, high byte first, are 0 when it holds no name.
    if (record == nullptr || (record[0] << 8 | record[1]) == 0) return false;
    for (const auto& [flag, part] : {std::pair{kFindArtist, kArtist}, std::pair{kFindTitle, kTitle}}) {
      if ((flags & flag) == 0) continue;
      const NameText name = CHdTitleTable::Parse(record, part);
      if (name.charset != kShownCharset) continue;
      if (name.text.find(keyword) != std::string::npos) return true;
    }
    return false;
  };
  if (flags & kFindAlbums) {
    for (int album = 1; album <= kCds; ++album) {
      if (m_host.IsCancelled()) return kErrCancelled;
      if (!m_host.IsAlbumPresent(album)) continue;
      // Albums are stored above the base so that they cannot be taken for entries: album 12
      // becomes 20012, entry 12 stays 12.
      if (matches(kNameAlbum, m_dir->ListOfAlbum(album))) m_results.push_back(static_cast<std::uint16_t>(kResultAlbumBase + album));
    }
  }
  if (flags & kFindTracks) {
    for (int entry = 1; entry <= kEntries; ++entry) {
      if (m_host.IsCancelled()) return kErrCancelled;
      // The album that holds the entry (area 3, offset 2).
      const std::uint8_t* record = times.At(EntryOffset(entry));
      // Read through a cache of its own, so the pointer stays good while the names cache moves on
      // to other pages.
      if (record == nullptr || !ValidList(record[2] << 8 | record[3])) continue;
      if (matches(kNameEntry, entry)) m_results.push_back(static_cast<std::uint16_t>(entry));
    }
  }
  return static_cast<int>(m_results.size());
}

// Takes an index from 0 and returns the stored number as it is, so a track hit comes back as its
// entry number.
int CHdDbManager::GetResultAlbum(int n) const {
  if (m_results.empty()) return kErrNoResults;
  if (n < 0 || n >= static_cast<int>(m_results.size())) return kErrBeyondResults;
  return m_results[static_cast<std::size_t>(n)] > 0 ? m_results[static_cast<std::size_t>(n)] : -1;
}

std::string CHdDbManager::ShownText(int kind, int n, NamePart part, int variant) const {
  if (variant != 1) return {};
  const NameText name = m_names->Name(kind, n, part);
  return name.charset == kShownCharset ? name.text : std::string();
}

// The entry of a track result (0 for an album result) and the list number of
// the album that holds it.
int CHdDbManager::EntryOfResult(int value, int* list) const {
  // 20012 gives the list of album 12 and returns 0; 350 gives what the play-time table names as
  // its album and returns 350.
  if (value > kResultAlbumBase) {
    *list = m_dir->ListOfAlbum(value - kResultAlbumBase);
    return 0;
  }
  *list = m_times->EntryAlbum(value);
  return ValidEntry(value) ? value : 0;
}

std::string CHdDbManager::GetAlbumTitle(int value, int variant) const {
  int list = 0;
  EntryOfResult(value, &list);
  return ShownText(kNameAlbum, list, kTitle, variant);
}

std::string CHdDbManager::GetAlbumArtist(int value, int variant) const {
  int list = 0;
  EntryOfResult(value, &list);
  return ShownText(kNameAlbum, list, kArtist, variant);
}

// Empty for an album result, which has no track of its own.
std::string CHdDbManager::GetTrackTitle(int value, int variant) const {
  int list = 0;
  const int entry = EntryOfResult(value, &list);
  return entry == 0 ? std::string() : ShownText(kNameEntry, entry, kTitle, variant);
}

std::string CHdDbManager::GetTrackArtist(int value, int variant) const {
  int list = 0;
  const int entry = EntryOfResult(value, &list);
  return entry == 0 ? std::string() : ShownText(kNameEntry, entry, kArtist, variant);
}

// An album result points at its first track. For a track result the album comes from the play-time
// table and the position from a search of that album's list.
bool CHdDbManager::ResolveResult(int value, int* album, int* track) const {
  *album = 0;
  *track = 0;
  if (value > kResultAlbumBase && value <= kResultAlbumBase + kAlbums) {
    *album = value - kResultAlbumBase;
    *track = 1;
    return true;
  }
  if (!ValidEntry(value)) return false;
  *album = m_times->EntryAlbum(value);
  if (*album == 0) return false;
  const int list = m_dir->ListOfAlbum(*album);
  const int count = std::min(m_lists->TrackCount(list), kTracksPerList);
  for (int t = 1; t <= count; ++t) {
    if (m_lists->TrackEntry(list, t) == value) {
      *track = t;
      break;
    }
  }
  return true;
}

// A number that does not resolve is ignored, and the host is not called.
void CHdDbManager::SelectResult(int value, bool play) {
  int album = 0;
  int track = 0;
  if (ResolveResult(value, &album, &track)) m_host.ShowResult(album, track, play);
}
