/*
 * Reads and edits the disc, album, folder and track records of a record file: single fields, the
 * order and numbering of tracks, moves and deletions in the record tree, and lookups by key, text
 * or genre. Field setters share one path: read the whole record, let a lambda edit it, write it
 * back inside a CChange. Structural edits open one CChange around their steps, and once it is open
 * each return goes through End. Negative results are errors. Searches leave record numbers in
 * m_results for the result getters to read, and clip links are held in members from a save until
 * the next restore.
 */
#include "discdb/disc_database.h"

#include <cstring>
#include <new>

using namespace dbfmt;
namespace res = dbres;

namespace {

// Copies a NUL-padded description field into a record field of the same
// width.
void CopyField(char* to, const char* from, std::size_t width) { PutText(to, width, TextView(from, width)); }

// N is deduced from both arrays, so fields of different widths do not compile instead of being cut
// or overrun.
template <std::size_t N>
void CopyField(char (&to)[N], const char (&from)[N]) {
  CopyField(to, from, N);
}

// Copies the titles and the artists (both variants of each) between a
// record and a description, either way.
template <class To, class From>
void CopyNames(To& to, const From& from) {
  // The copy works in either direction because the record and the descriptions use the same four
  // member names. Each pair must also have equal widths, or the array overload does not match.
  CopyField(to.title, from.title);
  CopyField(to.title2, from.title2);
  CopyField(to.artist, from.artist);
  CopyField(to.artist2, from.artist2);
}

}  // namespace

CDiscDatabase::CDiscDatabase(CFileSystem* fs) : CRecordFile(fs) {}

CDiscDatabase::~CDiscDatabase() { FreeClipLinks(); }

// Common path of the setters for a record's own fields. The change opens only after the read and
// the edit, so a failed read returns its error with nothing written. fn gets the complete record,
// and what it leaves alone is written back as it was read.
template <class Fn>
int CDiscDatabase::Update(int record, Fn&& fn) {
  DiscRecord rec;
  int r = ReadRecord(record, rec);
  if (r < 0) return r;
  fn(rec);
  CChange change(*this, CChange::kOneRecord);
  return change.End(PutRecordAt(Resolve(record), rec));
}

// Fills rec with track b of the record and returns that track's own record number, not b. Callers
// test for a negative value and may use the result as a link target.
int CDiscDatabase::LoadTrack(int record, int b, DiscRecord& rec) {
  int r = FindChild(record, b, rec);
  if (r < 0) return r;
  return rec.recordNumber;
}

// For getters that cannot report an error: a failed read gives the fallback. T is taken from the
// fallback, so its type also sets what the getter returns.
template <class T, class Get>
T CDiscDatabase::RecordField(int record, T fallback, Get&& get) {
  DiscRecord rec;
  if (ReadRecord(record, rec) != 0) return fallback;
  return get(rec);
}

// Same as RecordField for track b of a record; a missing track and a failed read both give the
// fallback.
template <class T, class Get>
T CDiscDatabase::TrackField(int record, int b, T fallback, Get&& get) {
  DiscRecord rec;
  if (LoadTrack(record, b, rec) < 0) return fallback;
  return get(rec);
}

// Works like Update, but the record comes from a search among the children. PutRecord needs no
// number because the loaded record carries its own, so fn must leave recordNumber alone.
template <class Fn>
int CDiscDatabase::UpdateTrackRecord(int record, int b, Fn&& fn) {
  DiscRecord rec;
  int r = LoadTrack(record, b, rec);
  if (r < 0) return r;
  fn(rec);
  CChange change(*this, CChange::kOneRecord);
  return change.End(PutRecord(rec));
}

// Gives the records at positions from..to of the list their position as track number. Positions
// count from 1, so from must be at least 1, and a `to` past the end stops at the last entry. With
// list {7, 9, 12}, from 2 and to 3, record 9 becomes track 2 and record 12 track 3.
int CDiscDatabase::NumberInListOrder(const std::vector<std::int32_t>& list, int from, int to) {
  DiscRecord rec;
  for (int pos = from; pos <= to && pos <= static_cast<int>(list.size()); ++pos) {
    int r = ReadRecord(list[pos - 1], rec);
    if (r < 0) return r;
    // A record that already has the right number is not written again.
    if (rec.trackNumber == pos) continue;
    rec.trackNumber = static_cast<std::uint16_t>(pos);
    r = PutRecord(rec);
    if (r < 0) return r;
  }
  return 0;
}

// Walks the next links from first up to and including last and rewrites each record after renumber
// has edited it. With last as kNone it runs to the end of the list, and with first as kNone it
// does nothing. The step limit ends the walk if the links form a loop.
template <class Fn>
int CDiscDatabase::RenumberChain(std::int32_t first, std::int32_t last, Fn&& renumber) {
  DiscRecord rec;
  std::int32_t c = first;
  for (int steps = 0; c != kNone && steps < GetRecordCount(); ++steps) {
    int r = ReadRecord(c, rec);
    if (r < 0) return r;
    renumber(rec);
    r = PutRecord(rec);
    if (r < 0) return r;
    if (c == last) break;
    // The link is taken from the edited record, so renumber must not change next.
    c = rec.next;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Creating records

int CDiscDatabase::AddDisc(const DiscTextInfo& info) {
  DiscRecord rec;
  rec.genre = info.genre;
  rec.mediaKind = info.mediaKind;
  rec.offsetsFlag = info.offsetsFlag;
  rec.tocKey = info.tocKey;
  CopyNames(rec, info);
  CopyField(rec.jacket(), info.jacket, kJacketWidth);
  CopyField(rec.jacket2(), info.jacket2, kJacketWidth);
  CopyField(rec.url, info.url);
  rec.cdStart = rec.cdEnd = rec.clipLink = -1;
  return NewRecord(kDisc, kNone, rec);
}

// The album's name goes into title2 and its path into the pictures field, where GetFilePath reads
// it; title is not filled. An offsetsFlag of 0xFF differs from the 1 that HasStoredOffsets looks
// for, so a new album reports no stored offsets.
int CDiscDatabase::AddAlbum(int parent, const AlbumInfo& info) {
  DiscRecord rec;
  rec.genre = info.genre;
  rec.tocKey = info.tocKey;
  CopyField(rec.title2, info.name);
  CopyField(rec.artist, info.artist);
  CopyField(rec.artist2, info.artist2);
  CopyField(rec.pictures, info.path);
  CopyField(rec.url, info.url);
  rec.mediaKind = 0;
  rec.offsetsFlag = 0xFF;
  rec.cdStart = rec.cdEnd = rec.clipLink = -1;
  return NewRecord(kAlbum, parent, rec);
}

int CDiscDatabase::AddFolder(int parent, std::string_view name) {
  DiscRecord rec;
  PutText(rec.title2, name);
  return NewRecord(kFolder, parent, rec);
}

int CDiscDatabase::InsertTrack(int record, int b) { return InsertTrack(record, b, {}); }

// Adds a track behind track b and returns what NewRecord returns. With four tracks and b = 2,
// tracks 3 and 4 become 4 and 5 and the new one is track 3; b = 0 puts it first. The walk over the
// list comes before the change opens, so a broken list is reported before anything has been
// written.
int CDiscDatabase::InsertTrack(int record, int b, const std::function<void(DiscRecord&)>& fill,
                               const std::function<void(DiscRecord&)>& editParent) {
  if (!IsOpen()) return res::kNotOpen;
  record = Resolve(record);
  if (record == kNone) return res::kNoCurrent;
  DiscRecord parent;
  int r = ReadRecord(record, parent);
  if (r < 0) return r;
  // The tracks after track b, found in one walk along the list.
  std::vector<std::int32_t> later;
  DiscRecord track;
  int walked = 0;
  for (std::int32_t c = parent.firstChild; c != kNone; c = track.next) {
    if (++walked > GetRecordCount()) return res::kReadFailed;  // a loop
    r = ReadRecordHead(c, track);
    if (r < 0) return r;
    if (static_cast<int>(track.trackNumber) > b) later.push_back(c);
  }

  CChange change(*this);
  // The tracks after track b move up by one.
  for (std::int32_t n : later) {
    // The walk kept only record numbers, so each record is read in full before it is written back.
    r = ReadRecord(n, track);
    if (r < 0) return change.End(r);
    ++track.trackNumber;
    r = PutRecord(track);
    if (r < 0) return change.End(r);
  }
  DiscRecord rec;
  if (fill) fill(rec);
  // Set after fill has run, so the caller's function cannot upset the numbering. The parent's type
  // decides the kind of the new track: below a disc it is a disc track, below any other type a
  // file track.
  rec.trackNumber = static_cast<std::uint16_t>(b + 1);
  return change.End(NewRecord(parent.type == kDisc ? kDiscTrack : kFileTrack, record, rec, editParent));
}

// Follows one link chosen by what: 1 is the first top-level record, for which record is ignored, 2
// the parent, 3 the first child and 4 the next record. An error also gives kNone, so callers
// cannot tell it from the end of a list.
int CDiscDatabase::GetLink(int record, int what) {
  if (!IsOpen()) return kNone;
  if (what == 1) return GetHeader().firstTop;
  DiscRecord rec;
  if (ReadRecordHead(record, rec) != 0) return kNone;
  switch (what) {
    case 2: return rec.parent;
    case 3: return rec.firstChild;
    case 4: return rec.next;
    default: return kNone;
  }
}

// ---------------------------------------------------------------------------
// Fields of any record

int CDiscDatabase::GetTrackCount(int record) {
  DiscRecord rec;
  int r = ReadRecordHead(record, rec);
  return r < 0 ? r : rec.childCount;
}

int CDiscDatabase::GetGenre(int record) {
  DiscRecord rec;
  int r = ReadRecord(record, rec);
  return r < 0 ? r : rec.genre;
}

int CDiscDatabase::SetGenre(int record, std::uint8_t genre) {
  return Update(record, [&](DiscRecord& rec) { rec.genre = genre; });
}

// Asks the index first and reads the file only if the index has no answer. The artist is fetched
// because IndexedTexts returns it too, and is dropped. Both texts stay empty if the record cannot
// be read.
void CDiscDatabase::GetTitles(int record, std::string& title, std::string& title2) {
  title.clear();
  title2.clear();
  std::string artist;
  if (IndexedTexts(record, title, title2, artist)) return;
  DiscRecord rec;
  if (ReadRecord(record, rec) != 0) return;
  title = GetText(rec.title);
  title2 = GetText(rec.title2);
}

int CDiscDatabase::SetTitles(int record, std::string_view title, std::string_view title2) {
  return Update(record, [&](DiscRecord& rec) {
    PutText(rec.title, title);
    PutText(rec.title2, title2);
  });
}

int CDiscDatabase::SetTitle(int record, int second, std::string_view text) {
  return Update(record, [&](DiscRecord& rec) { PutText(second ? rec.title2 : rec.title, text); });
}

void CDiscDatabase::GetTrackTitles(int record, int b, std::string& title, std::string& title2) {
  title.clear();
  title2.clear();
  DiscRecord rec;
  if (LoadTrack(record, b, rec) < 0) return;
  title = GetText(rec.title);
  title2 = GetText(rec.title2);
}

int CDiscDatabase::SetTrackTitle(int record, int b, int second, std::string_view text) {
  return UpdateTrackRecord(record, b, [&](DiscRecord& rec) { PutText(second ? rec.title2 : rec.title, text); });
}

std::string CDiscDatabase::GetArtist(int record, int second) {
  return RecordField(record, std::string{}, [&](const DiscRecord& rec) {
    return second ? GetText(rec.artist2) : GetText(rec.artist);
  });
}

int CDiscDatabase::SetArtist(int record, int second, std::string_view text) {
  return Update(record, [&](DiscRecord& rec) { PutText(second ? rec.artist2 : rec.artist, text); });
}

std::string CDiscDatabase::GetTrackArtist(int record, int b, int second) {
  return TrackField(record, b, std::string{}, [&](const DiscRecord& rec) {
    return second ? GetText(rec.artist2) : GetText(rec.artist);
  });
}

int CDiscDatabase::SetTrackArtist(int record, int b, int second, std::string_view text) {
  return UpdateTrackRecord(record, b, [&](DiscRecord& rec) { PutText(second ? rec.artist2 : rec.artist, text); });
}

// Both jacket names are reached through accessors and not as arrays, so their width has to be
// passed along.
std::string CDiscDatabase::GetJacketFile(int record) {
  return RecordField(record, std::string{}, [&](const DiscRecord& rec) {
    return GetText(rec.jacket(), kJacketWidth);
  });
}

int CDiscDatabase::SetJacketFile(int record, std::string_view name) {
  return Update(record, [&](DiscRecord& rec) { PutText(rec.jacket(), kJacketWidth, name); });
}

std::string CDiscDatabase::GetJacketFile2(int record) {
  return RecordField(record, std::string{}, [&](const DiscRecord& rec) {
    return GetText(rec.jacket2(), kJacketWidth);
  });
}

int CDiscDatabase::SetJacketFile2(int record, std::string_view name) {
  return Update(record, [&](DiscRecord& rec) { PutText(rec.jacket2(), kJacketWidth, name); });
}

// Unlike the getters that return a string, this one reports a failed read, so an empty url with
// result 0 means that the record really has none.
int CDiscDatabase::GetUrl(int record, std::string& url) {
  url.clear();
  DiscRecord rec;
  int r = ReadRecord(record, rec);
  if (r < 0) return r;
  url = GetText(rec.url);
  return 0;
}

int CDiscDatabase::SetUrl(int record, std::string_view url) {
  return Update(record, [&](DiscRecord& rec) { PutText(rec.url, url); });
}

// The path shares the pictures field with what AddAlbum and PutTrackInfo store there.
std::string CDiscDatabase::GetFilePath(int record) {
  return RecordField(record, std::string{}, [&](const DiscRecord& rec) { return GetText(rec.pictures); });
}

int CDiscDatabase::SetFilePath(int record, std::string_view path) {
  return Update(record, [&](DiscRecord& rec) { PutText(rec.pictures, path); });
}

std::string CDiscDatabase::GetTrackFilePath(int record, int b) {
  return TrackField(record, b, std::string{}, [&](const DiscRecord& rec) { return GetText(rec.pictures); });
}

int CDiscDatabase::GetTocKey(int record, TocKey& key) {
  key = {};
  DiscRecord rec;
  int r = ReadRecordHead(record, rec);
  if (r < 0) return r;
  key = rec.tocKey;
  return 0;
}

int CDiscDatabase::SetTocKey(int record, const TocKey& key) {
  return Update(record, [&](DiscRecord& rec) { rec.tocKey = key; });
}

// Returns 0 for a failed read as well as for media kind 0.
int CDiscDatabase::GetMediaKind(int record) {
  DiscRecord rec;
  return ReadRecord(record, rec) == 0 ? rec.mediaKind : 0;
}

// ---------------------------------------------------------------------------
// Track fields

int CDiscDatabase::GetTrackTime(int record, int b) {
  return TrackField(record, b, 0, [](const DiscRecord& rec) { return int{rec.time}; });
}

int CDiscDatabase::SetTrackTime(int record, int b, std::uint16_t seconds) {
  return UpdateTrackRecord(record, b, [&](DiscRecord& rec) { rec.time = seconds; });
}

// A track keeps its attribute in byte 5 of its tocKey, so SetTocKey on a track's record would
// replace the attribute too.
int CDiscDatabase::GetTrackAttribute(int record, int b) {
  return TrackField(record, b, 0, [](const DiscRecord& rec) { return int{rec.tocKey[5]}; });
}

int CDiscDatabase::SetTrackAttribute(int record, int b, std::uint8_t attribute) {
  return UpdateTrackRecord(record, b, [&](DiscRecord& rec) { rec.tocKey[5] = attribute; });
}

int CDiscDatabase::GetTrackMediaKind(int record, int b) {
  return TrackField(record, b, 0, [](const DiscRecord& rec) { return int{rec.mediaKind}; });
}

int CDiscDatabase::GetTrackFlags(int record, int b) {
  return TrackField(record, b, 0, [](const DiscRecord& rec) { return int{rec.trackFlags}; });
}

int CDiscDatabase::SetTrackFlags(int record, int b, std::uint8_t flags) {
  return UpdateTrackRecord(record, b, [&](DiscRecord& rec) { rec.trackFlags = flags; });
}

// Bits 1 and 2 of the flags hold the mode counted backwards: flags 0x00 give 3, 0x02 give 2 and
// 0x06 give 0. A track that cannot be loaded also gives 0.
int CDiscDatabase::GetTrackRecMode(int record, int b) {
  DiscRecord rec;
  if (LoadTrack(record, b, rec) < 0) return 0;
  return 3 - ((rec.trackFlags >> 1) & 3);
}

// The fallback is -1 because 0 can be a stored type, while SetTrackType takes a byte and so cannot
// store -1.
int CDiscDatabase::GetTrackType(int record, int b) {
  return TrackField(record, b, -1, [](const DiscRecord& rec) { return int{rec.trackType}; });
}

int CDiscDatabase::SetTrackType(int record, int b, std::uint8_t type) {
  return UpdateTrackRecord(record, b, [&](DiscRecord& rec) { rec.trackType = type; });
}

// Here -1 stands both for a track without a clip and for a track that could not be loaded.
int CDiscDatabase::GetTrackClip(int record, int b) {
  return TrackField(record, b, -1, [](const DiscRecord& rec) { return int{rec.clipLink}; });
}

int CDiscDatabase::SetTrackClip(int record, int b, std::int32_t clip) {
  return UpdateTrackRecord(record, b, [&](DiscRecord& rec) { rec.clipLink = clip; });
}

// Replaces the various error codes by -1, for callers that only need a record number or a sign
// that there is none.
int CDiscDatabase::FindTrack(int record, int b) {
  DiscRecord rec;
  int r = LoadTrack(record, b, rec);
  return r < 0 ? -1 : r;
}

int CDiscDatabase::GetTrackInfo(int record, int b, TrackInfo& info) {
  info = TrackInfo{};
  DiscRecord rec;
  int r = LoadTrack(record, b, rec);
  if (r < 0) return r;
  info.flags = rec.trackFlags;
  info.mediaKind = rec.mediaKind;
  info.genre = rec.genre;
  info.time = rec.time;
  CopyNames(info, rec);
  CopyField(info.path, rec.pictures);
  CopyField(info.url, rec.url);
  return 0;
}

// Overwrites the descriptive fields and also resets the offsets and the clip link, so an existing
// track loses both. Track number, type, tocKey and list links are not touched.
void CDiscDatabase::PutTrackInfo(DiscRecord& rec, const TrackInfo& info) {
  rec.trackFlags = info.flags;
  rec.mediaKind = info.mediaKind;
  rec.genre = info.genre;
  rec.time = info.time;
  CopyNames(rec, info);
  CopyField(rec.pictures, info.path);
  CopyField(rec.url, info.url);
  rec.offsetsFlag = 0xFF;
  rec.cdStart = rec.cdEnd = rec.clipLink = -1;
}

int CDiscDatabase::UpdateTrackInfo(int record, int b, const TrackInfo& info) {
  return UpdateTrackRecord(record, b, [&](DiscRecord& rec) { PutTrackInfo(rec, info); });
}

// Writes what a deck reports. The genre is always kDeckGenre, and the pictures field keeps its old
// path because the deck's description is not copied there. The clip link is reset, so a caller who
// wants to keep it has to use SaveClipLinks before and RestoreClipLinks afterwards.
int CDiscDatabase::UpdateTrack(int record, int b, const DeckTrackInfo& info) {
  return UpdateTrackRecord(record, b, [&](DiscRecord& rec) {
    rec.genre = kDeckGenre;
    rec.trackFlags = info.flags;
    rec.mediaKind = info.mediaKind;
    rec.time = info.time;
    rec.tocKey[5] = info.attribute;
    CopyNames(rec, info);
    CopyField(rec.url, info.url);
    rec.cdStart = info.cdStart;
    rec.cdEnd = info.cdEnd;
    rec.offsetsFlag = 0xFF;
    rec.clipLink = -1;
  });
}

int CDiscDatabase::MarkOffsetsStored(int disc) {
  return Update(disc, [](DiscRecord& rec) { rec.offsetsFlag = 1; });
}

// Only the value 1 counts; 0xFF, which new albums get, means no stored offsets.
bool CDiscDatabase::HasStoredOffsets(int disc) {
  DiscRecord rec;
  return ReadRecord(disc, rec) == 0 && rec.offsetsFlag == 1;
}

// Two records are written, the track and then its disc, so an outer change encloses the changes
// that the two helpers open themselves. The disc is marked only after the track was written, so
// its flag does not announce offsets that failed to be stored.
int CDiscDatabase::SetTrackOffsets(int disc, int b, std::int32_t start, std::int32_t end) {
  CChange change(*this);
  int r = UpdateTrackRecord(disc, b, [&](DiscRecord& rec) {
    rec.cdStart = start;
    rec.cdEnd = end;
  });
  if (r >= 0) r = MarkOffsetsStored(disc);
  return change.End(r);
}

// On failure start and end keep the values the caller gave them.
bool CDiscDatabase::GetTrackOffsets(int disc, int b, std::int32_t& start, std::int32_t& end) {
  DiscRecord rec;
  if (LoadTrack(disc, b, rec) < 0) return false;
  start = rec.cdStart;
  end = rec.cdEnd;
  return true;
}

// ---------------------------------------------------------------------------
// Structure

int CDiscDatabase::ClearTexts(int record) {
  if (!IsOpen()) return res::kNotOpen;
  record = Resolve(record);
  DiscRecord rec;
  std::vector<std::int32_t> children;
  int r = ReadWithChildren(record, rec, children);
  if (r < 0) return r;
  CChange change(*this);
  for (std::int32_t child : children) {
    r = DeleteTree(child);
    if (r < 0) return change.End(r);
  }
  // Deleting the children can have rewritten this record, so the copy read before the deletions
  // must not be written back.
  r = ReadRecord(record, rec);
  if (r < 0) return change.End(r);
  PutText(rec.title, "");
  PutText(rec.title2, "");
  PutText(rec.artist, "");
  PutText(rec.artist2, "");
  PutText(rec.pictures, "");
  PutText(rec.url, "");
  rec.childCount = 0;
  rec.firstChild = rec.lastChild = kNone;
  rec.trackNumber = 0;
  rec.time = 0;
  return change.End(PutRecordAt(record, rec));
}

// Deletes the listed tracks and numbers the rest from 1 without gaps: taking {2, 4} out of five
// tracks leaves the old 1, 3 and 5 as 1, 2 and 3. The list ends at its first value below 1 or at
// its end.
int CDiscDatabase::DeleteTracks(int record, std::span<const std::int32_t> tracks) {
  if (!IsOpen()) return res::kNotOpen;
  record = Resolve(record);
  std::vector<std::int32_t> doomed;
  try {
    doomed.reserve(tracks.size());
  } catch (const std::bad_alloc&) {
    return res::kNoMemory;
  }
  DiscRecord rec;
  for (std::int32_t t : tracks) {
    if (t < 1) break;
    // All track numbers are turned into record numbers before the first deletion, so they refer to
    // the list as the caller saw it. One that cannot be found ends the call with nothing deleted.
    int r = LoadTrack(record, t, rec);
    if (r < 0) return r;
    doomed.push_back(r);
  }
  CChange change(*this);
  for (std::int32_t n : doomed) {
    int r = DeleteTree(n);
    if (r < 0) return change.End(r);
  }
  DiscRecord parent;
  std::vector<std::int32_t> rest;
  int r = ReadWithChildren(record, parent, rest);
  if (r < 0) return change.End(r);
  return change.End(NumberInListOrder(rest, 1, static_cast<int>(rest.size())));
}

// Moves a track within its disc so that it ends up as track `to`, and renumbers only what lies
// between the two places. Both ends must exist, otherwise the result is kNotFound whatever the
// lookup reported.
int CDiscDatabase::MoveTrack(int disc, int from, int to) {
  if (!IsOpen()) return res::kNotOpen;
  disc = Resolve(disc);
  DiscRecord moved, target;
  const int fromNo = LoadTrack(disc, from, moved);
  const int toNo = LoadTrack(disc, to, target);
  if (fromNo < 0 || toNo < 0) return res::kNotFound;
  DiscRecord parent;
  std::vector<std::int32_t> list;
  int r = ReadWithChildren(disc, parent, list);
  if (r < 0) return r;

  CChange change(*this);
  // Moving down places the track behind track `to`. For A B C D E with from 2 and to 4 the order
  // becomes A C D B E, and positions 2 to 4 are numbered again.
  if (from < to) {
    r = Unlink(moved);
    if (r < 0) return change.End(r);
    moved.trackNumber = static_cast<std::uint16_t>(to);
    r = LinkAfter(toNo, moved);
    if (r < 0) return change.End(r);
    // Positions from..to get the numbers from..to in list order.
    r = ReadRecord(disc, parent);
    if (r == 0) r = ChildList(parent, list);
    if (r < 0) return change.End(r);
    return change.End(NumberInListOrder(list, from, to));
  }
  // from >= to: the moved track goes in front of track `to`; the tracks from
  // there up to the one that stood before it move up by one.
  auto before = [&](std::int32_t n) {
    // The search starts at the second entry because the first has no predecessor; for that one the
    // result is kNone, which stands for the front of the list.
    for (std::size_t i = 1; i < list.size(); ++i)
      if (list[i] == n) return list[i - 1];
    return kNone;
  };
  // Moving up, with from 4 and to 2 in A B C D E: beforeTo is A and beforeFrom is C. D is linked
  // behind A as track 2, then B to C become 3 and 4, and E is left alone.
  const std::int32_t beforeTo = before(toNo);
  const std::int32_t beforeFrom = before(fromNo);
  r = Unlink(moved);
  if (r < 0) return change.End(r);
  moved.trackNumber = static_cast<std::uint16_t>(to);
  r = LinkAfter(beforeTo, moved);
  if (r < 0) return change.End(r);
  int number = to + 1;
  // This needs the moved record's new follower, so it must run after LinkAfter. If from equals to,
  // beforeFrom lies ahead of the start and is not met; the walk then runs to the end and gives the
  // tracks the numbers they had.
  return change.End(RenumberChain(moved.next, beforeFrom, [&](DiscRecord& rec) {
    rec.trackNumber = static_cast<std::uint16_t>(number++);
  }));
}

// Takes track b out of one disc and puts it into another as track n. The source is closed up
// before the target is opened, so both lists are numbered without gaps: with b = 2 of four tracks,
// the old 3 and 4 become 2 and 3.
int CDiscDatabase::MoveTrackToDisc(int disc, int b, int target, int n) {
  if (!IsOpen()) return res::kNotOpen;
  disc = Resolve(disc);
  target = Resolve(target);
  DiscRecord moved;
  int r = LoadTrack(disc, b, moved);
  if (r < 0) return r;
  CChange change(*this);
  // Out of the disc; the tracks that followed it close the gap.
  const std::int32_t follower = moved.next;
  // The follower was saved above because unlinking may change the links held in the moved record.
  r = Unlink(moved);
  if (r < 0) return change.End(r);
  int number = b;
  r = RenumberChain(follower, kNone, [&](DiscRecord& rec) {
    rec.trackNumber = static_cast<std::uint16_t>(number++);
  });
  if (r < 0) return change.End(r);
  // Into the target as track n; the tracks after it move up by one.
  moved.trackNumber = static_cast<std::uint16_t>(n);
  // LinkChild is given no position, so the track number has to be set in the record before this
  // call.
  r = LinkChild(target, moved);
  if (r < 0) return change.End(r);
  return change.End(RenumberChain(moved.next, kNone, [](DiscRecord& rec) { ++rec.trackNumber; }));
}

// True when `record` is `ancestor` or lies below it.
bool CDiscDatabase::IsInside(int record, int ancestor) {
  DiscRecord rec;
  for (int steps = 0; record != kNone && steps <= GetRecordCount(); ++steps) {
    if (record == ancestor) return true;
    if (ReadRecord(record, rec) != 0) return false;
    record = rec.parent;
  }
  return false;
}

// Deletes nothing: it takes record a out of its place and links it directly behind record b, under
// b's parent. The track numbers are not adjusted here.
int CDiscDatabase::RemoveTrack(int a, int b) {
  if (!IsOpen()) return res::kNotOpen;
  a = Resolve(a);
  b = Resolve(b);
  // Linking a record after itself or into its own subtree would cut it off.
  if (IsInside(b, a)) return res::kBadMove;
  DiscRecord rec, anchor;
  int r = ReadRecord(a, rec);
  if (r < 0) return r;
  CChange change(*this);
  r = Unlink(rec);
  // The anchor is read only after the unlink, because b may be a neighbour of a whose links have
  // just been rewritten.
  if (r == 0) r = ReadRecord(b, anchor);
  if (r < 0) return change.End(r);
  rec.parent = anchor.parent;
  return change.End(LinkAfter(b, rec));
}

// Moves a record with its subtree to the end of the target's children, or to the end of the top
// level if the target is kNone. A target inside the moved subtree is refused, as it would form a
// loop.
int CDiscDatabase::MoveRecord(int a, int target) {
  if (!IsOpen()) return res::kNotOpen;
  a = Resolve(a);
  if (target != kNone && IsInside(target, a)) return res::kBadMove;
  DiscRecord rec, parent;
  int r = ReadRecord(a, rec);
  if (r < 0) return r;
  CChange change(*this);
  r = Unlink(rec);
  if (r < 0) return change.End(r);
  // The last top record is looked up after the unlink, since the moved record may itself have been
  // the last one. The target below is read after the unlink for the same reason.
  if (target == kNone) return change.End(LinkTopAfter(GetHeader().lastTop, rec));
  r = ReadRecord(target, parent);
  if (r < 0) return change.End(r);
  rec.parent = target;
  return change.End(LinkAfter(parent.lastChild, rec));
}

// Stops at the first deletion that fails and returns its error; the records behind it in the list
// are not tried.
int CDiscDatabase::DeleteRecords(std::span<const int> records) {
  if (!IsOpen()) return res::kNotOpen;
  CChange change(*this);
  for (const int n : records) {
    const int r = DeleteTree(Resolve(n));
    if (r < 0) return change.End(r);
  }
  return change.End(0);
}

// ---------------------------------------------------------------------------
// Lookups

int CDiscDatabase::FindDiscByToc(const TocKey& key) {
  if (!IsOpen()) return res::kNotOpen;
  // While the worker still builds the index, what it has walked and a read
  // of the rest of the file answer at once instead of waiting for it.
  if (IsIndexBuilding()) return FindDiscByTocWhileIndexing(key);
  if (BuildIndex() != 0) return FindDiscByTocInFile(key);
  for (int n = Index().NextWithKey(key, kNone); n != kNone; n = Index().NextWithKey(key, n)) {
    DiscRecord rec;
    const int r = ReadRecord(n, rec);
    if (r < 0) return r;
    if ((rec.type != kDisc && rec.type != kAlbum) || rec.tocKey != key) {
      // The index does not hold what the file holds: ask the file, and
      // build the index again at the next find.
      Index().Drop();
      return FindDiscByTocInFile(key);
    }
    const int t = SettleToKey(rec);
    if (t < 0) return t;
    if (t == 1) return n;
    // It had too few tracks, or a broken list of them, and is not the disc:
    // the next record with the key.
  }
  return kNone;
}

// The lambda steers the walk by its result: 0 goes on, 1 stops with the record found, and a
// negative value stops with an error. A read failure is not passed on as such but leads to a scan
// of the file.
int CDiscDatabase::FindDiscByTocWhileIndexing(const TocKey& key) {
  int found = kNone;
  const int r = WalkKeyCandidates(key, [&](int n) {
    DiscRecord rec;
    const int read = ReadRecord(n, rec);
    if (read == res::kReadFailed) return read;
    // A record written since the worker read it may no longer carry the key.
    if ((rec.type != kDisc && rec.type != kAlbum) || rec.tocKey != key) return 0;
    // Tested only after type and key, so an error other than kReadFailed on a record that no
    // longer matches skips the record instead of ending the search.
    if (read < 0) return read;
    const int t = SettleToKey(rec);
    if (t < 0) return t;
    if (t == 0) return 0;  // not the disc: too few tracks, or a broken list of them
    found = n;
    return 1;
  });
  if (r == res::kReadFailed) return FindDiscByTocInFile(key);
  return r < 0 ? r : found;
}

// Compares type and key in the raw bytes first, so only records that match are decoded and
// checked. The lambda's results mean the same as in the walk during indexing.
int CDiscDatabase::FindDiscByTocInFile(const TocKey& key) {
  int found = kNone;
  int r = ScanRecords([&](int n, const std::uint8_t* raw) {
    if (raw[kOffType] != kDisc && raw[kOffType] != kAlbum) return 0;
    if (std::memcmp(raw + kOffTocKey, key.data(), key.size()) != 0) return 0;
    DiscRecord rec;
    DecodeRecord(raw, rec);
    if (int bad = CheckRecord(n, rec); bad < 0) return bad;
    const int t = SettleToKey(rec);
    if (t < 0) return t;
    if (t == 0) return 0;  // not the disc: too few tracks, or a broken list of them
    found = n;
    return 1;
  });
  return r < 0 ? r : found;
}

// Replaces the result list and returns its length; the hits are then fetched through GetResult or
// GetResults. The list is emptied before the index is built, so old hits do not survive an error.
// There is no scan of the file to fall back on here.
int CDiscDatabase::SearchText(int flags, std::string_view text) {
  if (!IsOpen()) return res::kNotOpen;
  m_results.clear();
  // Cuts the text at its first NUL. Without one, find gives npos, and the smaller value is the
  // full length.
  text = text.substr(0, std::min(text.find('\0'), text.size()));
  const int kinds = ((flags & kSearchDiscTitles) ? CRecordIndex::kDiscsAndAlbums : 0) |
                    ((flags & kSearchDiscTrackTitles) ? CRecordIndex::kDiscTracks : 0) |
                    ((flags & kSearchFileTrackTitles) ? CRecordIndex::kFileTracks : 0);
  const int r = BuildIndex();
  if (r < 0) return r;
  Index().Search(kinds, (flags & kSearchArtists) != 0, (flags & kSearchContains) != 0, text, m_results);
  return static_cast<int>(m_results.size());
}

// Fills the same result list as SearchText, so each call discards the hits of the other. Folders
// are left out, and the genre is compared in the raw record without decoding it.
int CDiscDatabase::SelectByGenre(std::uint8_t genre) {
  if (!IsOpen()) return res::kNotOpen;
  m_results.clear();
  int r = ScanRecords([&](int n, const std::uint8_t* raw) {
    const std::uint8_t type = raw[kOffType];
    if (type >= kDisc && type <= kFileTrack && type != kFolder && raw[24] == genre) m_results.push_back(n);
    return 0;
  });
  return r < 0 ? r : static_cast<int>(m_results.size());
}

// Returns the record number of hit i, counted from 0, and fills rec. An empty list gives
// kNotFound, while an index outside a filled list gives kBadIndex.
int CDiscDatabase::GetResult(int i, DiscRecord& rec) {
  if (m_results.empty()) return res::kNotFound;
  if (i < 0 || i >= static_cast<int>(m_results.size())) return res::kBadIndex;
  const std::int32_t n = m_results[static_cast<std::size_t>(i)];
  int r = ReadRecord(n, rec);
  return r < 0 ? r : n;
}

int CDiscDatabase::GetResults(int first, std::span<DiscRecord> out, std::span<int> numbers) {
  return ResultsFrom(first, out, numbers, false);
}

int CDiscDatabase::GetListedResults(int first, std::span<DiscRecord> out, std::span<int> numbers) {
  return ResultsFrom(first, out, numbers, true);
}

// Fetches as many hits as remain and as fit into both spans: with 10 hits, first 8 and room for 5
// it returns 2. A first outside the list gives 0, not an error.
int CDiscDatabase::ResultsFrom(int first, std::span<DiscRecord> out, std::span<int> numbers, bool listed) {
  const int total = static_cast<int>(m_results.size());
  if (first < 0 || first >= total) return 0;
  const auto count = static_cast<std::size_t>(std::min<std::int64_t>(total - first, std::min(out.size(), numbers.size())));
  const std::span<const std::int32_t> wanted(m_results.data() + first, count);
  if (listed) ReadListedRecords(wanted, out, numbers);
  else ReadRecords(wanted, out, numbers);
  // Entries that were read get their record number; a negative entry stays, so the caller can see
  // which hit failed.
  for (std::size_t i = 0; i < count; ++i)
    if (numbers[i] >= 0) numbers[i] = wanted[i];
  return static_cast<int>(count);
}

// ---------------------------------------------------------------------------
// Clip links across an MD edit

int CDiscDatabase::SaveClipLinks(int disc, int kind) {
  FreeClipLinks();
  DiscRecord rec;
  int r = ReadRecord(disc, rec);
  if (r < 0) return r;
  const int count = rec.tocKey[1];
  if ((rec.type != kDisc && rec.type != kAlbum) || count == 0 || rec.childCount == 0) return 0;
  m_clipLinks.resize(static_cast<std::size_t>(count));
  for (int t = 1; t <= count; ++t) m_clipLinks[static_cast<std::size_t>(t - 1)] = GetTrackClip(disc, t);
  m_clipKey = rec.tocKey;
  m_nClipKind = kind;
  m_bClipsSaved = true;
  return 0;
}

// Writes the saved links back by track number, provided that the kind and the track count in the
// key match the save; the rest of the key may differ. If they do not match, nothing is written and
// the result is 0.
int CDiscDatabase::RestoreClipLinks(int disc, int kind) {
  int r = 0;
  DiscRecord rec;
  if (m_bClipsSaved && kind == m_nClipKind && ReadRecord(disc, rec) == 0 && rec.tocKey[1] != 0 &&
      rec.tocKey[1] == m_clipKey[1]) {
    CChange change(*this);
    for (int t = 1; t <= static_cast<int>(m_clipLinks.size()) && r >= 0; ++t) {
      DiscRecord track;
      // A track that is no longer there is passed over, and the others still get their links.
      if (LoadTrack(disc, t, track) < 0) continue;
      track.clipLink = m_clipLinks[static_cast<std::size_t>(t - 1)];
      r = PutRecord(track);
    }
    r = change.End(r);
  }
  // The save is dropped whether or not it was used, so each one serves a single restore.
  FreeClipLinks();
  return r < 0 ? r : 0;
}

// Returns the members to the state in which RestoreClipLinks writes nothing.
void CDiscDatabase::FreeClipLinks() {
  m_clipLinks.clear();
  m_clipKey = {};
  m_nClipKind = -1;
  m_bClipsSaved = false;
}
