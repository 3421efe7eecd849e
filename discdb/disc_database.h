#pragma once
// CDiscDatabase: one open disc database ("cd.2db", "md1.2db", "md2.2db",
// "pccd.2db", "vrmedia.2db" or "pcmusic.2db") with the operations on disc,
// album, folder and track records.
//
// Discs, albums and folders are addressed by record number, tracks by their
// disc or album and their 1-based track number. A record argument of -1
// means the current record (SetCurrent). Operations return 0 or a record
// number on success and a dbres code otherwise, unless noted.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "discdb/record_file.h"

// The database files and their folder below the program folder.
namespace dbfile {
inline constexpr const char* kFolder = "Database/ver1.01/";
inline constexpr const char* kCd = "cd.2db";
inline constexpr const char* kMdA = "md1.2db";
inline constexpr const char* kMdB = "md2.2db";
inline constexpr const char* kPcCd = "pccd.2db";
inline constexpr const char* kAudioFiles = "vrmedia.2db";
inline constexpr const char* kMusicLibrary = "pcmusic.2db";
}  // namespace dbfile

// A disc as a deck read it (AddDisc). Texts as in the record, NUL-padded.
struct DiscTextInfo {
  std::uint8_t genre = 0;
  std::uint8_t mediaKind = 0;
  std::uint8_t offsetsFlag = 0;
  TocKey tocKey{};
  char title[256]{};
  char title2[256]{};
  char artist[100]{};
  char artist2[100]{};
  char jacket[128]{};
  char jacket2[128]{};
  char url[200]{};
};

// An album (AddAlbum).
struct AlbumInfo {
  std::uint8_t genre = 0;
  std::uint8_t reserved = 0;
  TocKey tocKey{};
  char name[256]{};
  char artist[100]{};
  char artist2[100]{};
  char path[256]{};
  char url[200]{};
};

// A track's description as exchanged by GetTrackInfo / UpdateTrackInfo.
struct TrackInfo {
  std::uint8_t flags = 0;
  std::uint8_t mediaKind = 0;
  std::uint8_t genre = 0;
  std::uint8_t zero = 0;
  std::uint16_t time = 0;  // seconds
  char title[256]{};
  char title2[256]{};
  char artist[100]{};
  char artist2[100]{};
  char path[256]{};  // jacket pictures or file path
  char url[200]{};
};

// A track as a deck read it (UpdateTrack).
struct DeckTrackInfo {
  std::uint8_t flags = 0;
  std::uint8_t mediaKind = 0;
  std::uint16_t time = 0;
  std::uint8_t attribute = 0;
  char title[256]{};
  char title2[256]{};
  char artist[100]{};
  char artist2[100]{};
  char url[200]{};
  std::int32_t cdStart = 0;  // CD frames
  std::int32_t cdEnd = 0;
};

class CDiscDatabase : public CRecordFile {
 public:
  // Search flags (SearchText).
  static constexpr int kSearchDiscTitles = 0x01;  // discs and albums
  static constexpr int kSearchDiscTrackTitles = 0x02;
  static constexpr int kSearchFileTrackTitles = 0x08;
  static constexpr int kSearchArtists = 0x10;
  static constexpr int kSearchContains = 0x100;
  // Genre written on tracks taken from a deck.
  static constexpr std::uint8_t kDeckGenre = 247;

  explicit CDiscDatabase(CFileSystem* fs = nullptr);
  ~CDiscDatabase() override;

  // Creating records; each returns the new record number.
  int AddDisc(const DiscTextInfo& info);          // at the head of the top level
  int AddAlbum(int parent, const AlbumInfo& info);  // parent -1: top level
  int AddFolder(int parent, std::string_view name);
  // An empty track after track b (0: in front); later tracks move up by one.
  int InsertTrack(int record, int b);
  // The same, the new track's record filled by `fill` before it is first
  // written (its kind, number and links stay the database's), and the disc's
  // or album's record changed by `editParent` in the write that counts the
  // new track (its count and links stay the database's).
  int InsertTrack(int record, int b, const std::function<void(DiscRecord&)>& fill,
                  const std::function<void(DiscRecord&)>& editParent = {});

  void SetCurrent(int n) { m_nCurrent = n; }
  // what: 1 first top-level record, 2 parent, 3 first child, 4 next sibling;
  // -1 when there is none or the record cannot be read.
  int GetLink(int record, int what);

  // Field accessors. Getters of text give "" when the record or track cannot
  // be read; setters then change nothing and return the error. `second`
  // selects the second title or artist.
  int GetTrackCount(int record);  // child count, or the read error
  int GetGenre(int record);       // the byte, or the read error
  int SetGenre(int record, std::uint8_t genre);
  void GetTitles(int record, std::string& title, std::string& title2);
  int SetTitles(int record, std::string_view title, std::string_view title2);
  int SetTitle(int record, int second, std::string_view text);
  void GetTrackTitles(int record, int b, std::string& title, std::string& title2);
  int SetTrackTitle(int record, int b, int second, std::string_view text);
  std::string GetArtist(int record, int second);
  int SetArtist(int record, int second, std::string_view text);
  std::string GetTrackArtist(int record, int b, int second);
  int SetTrackArtist(int record, int b, int second, std::string_view text);
  std::string GetJacketFile(int record);
  int SetJacketFile(int record, std::string_view name);
  std::string GetJacketFile2(int record);
  int SetJacketFile2(int record, std::string_view name);
  int GetUrl(int record, std::string& url);  // 0 or the read error
  int SetUrl(int record, std::string_view url);
  std::string GetFilePath(int record);
  int SetFilePath(int record, std::string_view path);
  std::string GetTrackFilePath(int record, int b);
  int GetTocKey(int record, TocKey& key);  // six zero bytes on error
  int SetTocKey(int record, const TocKey& key);
  int GetMediaKind(int record);  // 0 when unreadable

  // Track fields; the getters give the noted value when the track is not found.
  int GetTrackTime(int record, int b);  // 0
  int SetTrackTime(int record, int b, std::uint16_t seconds);
  int GetTrackAttribute(int record, int b);  // 0
  int SetTrackAttribute(int record, int b, std::uint8_t attribute);
  int GetTrackMediaKind(int record, int b);  // 0
  int GetTrackFlags(int record, int b);      // 0
  int SetTrackFlags(int record, int b, std::uint8_t flags);
  int GetTrackRecMode(int record, int b);  // 0 to 3 from bits 1-2 of the flags; 0
  int GetTrackType(int record, int b);     // -1
  int SetTrackType(int record, int b, std::uint8_t type);
  int GetTrackClip(int record, int b);  // -1
  int SetTrackClip(int record, int b, std::int32_t clip);
  int FindTrack(int record, int b);  // record number, -1

  int GetTrackInfo(int record, int b, TrackInfo& info);
  int UpdateTrackInfo(int record, int b, const TrackInfo& info);
  // What UpdateTrackInfo writes into a track's record.
  static void PutTrackInfo(DiscRecord& rec, const TrackInfo& info);
  int UpdateTrack(int record, int b, const DeckTrackInfo& info);

  int MarkOffsetsStored(int disc);
  bool HasStoredOffsets(int disc);
  int SetTrackOffsets(int disc, int b, std::int32_t start, std::int32_t end);
  bool GetTrackOffsets(int disc, int b, std::int32_t& start, std::int32_t& end);

  // Deletes the children and clears the texts, counts, track number and time.
  int ClearTexts(int record);
  // Deletes the tracks numbered in `tracks` (up to the first value below 1)
  // and numbers the rest 1, 2, ... in list order.
  int DeleteTracks(int record, std::span<const std::int32_t> tracks);
  int MoveTrack(int disc, int from, int to);
  int MoveTrackToDisc(int disc, int b, int target, int n);
  // Takes record a out of its list and links it directly after record b.
  int RemoveTrack(int a, int b);
  // Moves record a to the end of target's children (-1: of the top level).
  int MoveRecord(int a, int target);
  // DeleteRecord of each of `records` in turn, as one change: when one of
  // them cannot be deleted, none is.
  int DeleteRecords(std::span<const int> records);

  // The disc or album with that key (surplus tracks trimmed on the way);
  // -1 when none.
  int FindDiscByToc(const TocKey& key);
  // Searches; each returns the number of results.
  int SearchText(int flags, std::string_view text);
  int SelectByGenre(std::uint8_t genre);
  // Reads result i; returns its record number.
  int GetResult(int i, DiscRecord& rec);
  // GetResult of results first, first + 1, ... into `out` and `numbers`
  // (as many as `out` holds, fewer at the end), the records that neighbour
  // each other in the file in one read. Returns how many it read.
  int GetResults(int first, std::span<DiscRecord> out, std::span<int> numbers);
  // GetResults for a result list's rows: the records are read as
  // ReadListedRecords reads them (only the searched texts).
  int GetListedResults(int first, std::span<DiscRecord> out, std::span<int> numbers);
  int GetResultCount() const { return static_cast<int>(m_results.size()); }
  // Empties the result list and gives back its memory (a search of 50,000
  // hits: 256 KB), once the results have been read.
  void ForgetResults() { std::vector<std::int32_t>().swap(m_results); }

  // Clip links of a disc's tracks kept across an MD edit.
  int SaveClipLinks(int disc, int kind);
  int RestoreClipLinks(int disc, int kind);
  void FreeClipLinks();

 private:
  // Reads track b of a record; its record number, or an error.
  int LoadTrack(int record, int b, DiscRecord& rec);
  template <class Fn>
  int Update(int record, Fn&& fn);
  template <class Fn>
  int UpdateTrackRecord(int record, int b, Fn&& fn);
  // A field of a record (or of its track b) through get(rec); `fallback`
  // when the record cannot be read.
  template <class T, class Get>
  T RecordField(int record, T fallback, Get&& get);
  template <class T, class Get>
  T TrackField(int record, int b, T fallback, Get&& get);
  // Gives the tracks at positions from to `to` of a child list (counted
  // from 1, at most to its end) the numbers of their positions, writing
  // only those that change; 0 or the first failure.
  int NumberInListOrder(const std::vector<std::int32_t>& list, int from, int to);
  // Walks the sibling chain from `first` along next, up to and including
  // `last` (kNone: to the end), and writes every record back after
  // renumber(rec); 0 or the first failure.
  template <class Fn>
  int RenumberChain(std::int32_t first, std::int32_t last, Fn&& renumber);
  bool IsInside(int record, int ancestor);
  // FindDiscByToc by a walk over the file, without the index.
  int FindDiscByTocInFile(const TocKey& key);
  // FindDiscByToc while the worker builds the index (WalkKeyCandidates).
  int FindDiscByTocWhileIndexing(const TocKey& key);
  // GetResults, or with `listed` GetListedResults.
  int ResultsFrom(int first, std::span<DiscRecord> out, std::span<int> numbers, bool listed);

  std::vector<std::int32_t> m_clipLinks;
  TocKey m_clipKey{};
  int m_nClipKind = -1;
  bool m_bClipsSaved = false;
};
