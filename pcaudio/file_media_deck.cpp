// The music-file source's library: loading, the album and folder tree,
// registering files with their refusals, moving and deleting.
#include "pcaudio/file_media_deck.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "discdb/disc_database.h"
#include "link/comm_driver.h"
#include "pcaudio/music_file_info.h"
#include "platform/core/codepage.h"
#include "units/deck_overrides.h"
#include "units/system_unit.h"
#include "units/update_hint.h"

// The deck declares every operation that its column of the override table
// makes its own.
static_assert(deckop::FirstMissing<CFileMediaDeck>(deckop::kFiles) == deckop::Op::kCount);

using namespace musicdeck;

namespace musicdeck {
const MusicDeckTable kFiles{0x31, 0x3900, slot::kAudioFile, 2064, hint::kCategoryAudioFiles, "My Album", true, false, 0};
const MusicDeckTable kLibrary{0x32, 0x3A00, slot::kMusicLibrary, 2080, hint::kCategoryMusicLibrary, "MUSIC LIB", false, true, 60000};
}  // namespace musicdeck

namespace {

void Copy(char* field, std::size_t size, std::string_view text) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

TocKey KeyOf(int count, int seconds) {
  TocKey key{};
  key[0] = count > 0 ? 1 : 0;
  key[1] = static_cast<std::uint8_t>(count);
  key[2] = static_cast<std::uint8_t>(seconds / 3600);
  key[3] = static_cast<std::uint8_t>(seconds / 60 % 60);
  key[4] = static_cast<std::uint8_t>(seconds % 60);
  return key;
}

int KeySeconds(const TocKey& key) { return key[2] * 3600 + key[3] * 60 + key[4]; }

// The file kind by the name's extension: only the kinds of the file-kind
// table register and play.
int FileKindOf(const std::string& path) { return musicfile::KindOfName(path); }

}  // namespace

CFileMediaDeck::FileFacts CFileMediaDeck::MeasureFile(const std::string& path, int kind) {
  FileFacts facts;
  // MP3 lengths come from their frames, unless a version 2 tag stands
  // before them (the walk would start inside the tag, whose bytes can look
  // like a frame header): then the player's measure holds. The tags are
  // read in the same opening of the file.
  std::optional<musicfile::Mp3Facts> mp3;
  if (kind == musicfile::kMp3) mp3 = musicfile::ReadMp3(path);
  if (mp3 && mp3->startsWithFrames && mp3->seconds) {
    // A file that starts with its frames is one the player takes: opening
    // it would only read the same frames again.
    facts.opened = true;
    facts.seconds = *mp3->seconds;
    m_nFileMs = facts.seconds * 1000;
    facts.mp3Tags = std::move(mp3->tags);
    return facts;
  }
  auto player = m_players ? m_players() : nullptr;
  if (!player || player->Open(path) != 0) return facts;
  facts.opened = true;
  m_nFileMs = player->GetEnd();
  facts.seconds = (m_nFileMs + 500) / 1000;
  player->Close();
  if (mp3) {
    if (mp3->seconds) facts.seconds = *mp3->seconds;
    facts.mp3Tags = std::move(mp3->tags);
  }
  return facts;
}

// Only an MP3 file's own bytes give its track anything: the emphasis flag of
// its first frame header and, when it starts with a frame, its version 1
// tag. A file that starts with a version 2 tag keeps its name as title.
CFileMediaDeck::TrackTags CFileMediaDeck::TagsOf(const std::string& path, int kind, const FileFacts& facts) {
  TrackTags t;
  if (kind != musicfile::kMp3) return t;
  // Read with the frames, unless the player refused the file.
  const musicfile::Mp3Tags tags = facts.mp3Tags ? *facts.mp3Tags : musicfile::ReadMp3Tags(path);
  t.type = tags.emphasis;
  if (tags.hasV1) {
    if (TakesTagTitle(tags.title)) t.title2 = tags.title;
    t.artist2 = tags.artist;
    t.genre = tags.genre;
  }
  return t;
}

void CFileMediaDeck::PutTags(DiscRecord& rec, const TrackTags& tags) {
  if (tags.type) rec.trackType = *tags.type;
  if (tags.title2) PutText(rec.title2, *tags.title2);
  if (tags.artist2) PutText(rec.artist2, *tags.artist2);
  if (tags.genre) rec.genre = *tags.genre;
}

void CFileMediaDeck::WriteTags(int album, int track, int record, const TrackTags& tags) {
  if (tags.type) m_pDatabase->SetTrackType(album, track, *tags.type);
  if (tags.title2) m_pDatabase->SetTrackTitle(album, track, 1, *tags.title2);
  if (tags.artist2) m_pDatabase->SetTrackArtist(album, track, 1, *tags.artist2);
  if (tags.genre) m_pDatabase->SetGenre(record, *tags.genre);
}

CFileMediaDeck::CFileMediaDeck(const MusicDeckTable& table, CCommDriver* link, CUnitDocument* document,
                               CSystemUnit* mainUnit, CDiscDatabase* database, std::unique_ptr<CPccdHost> host,
                               MediaPlayerFactory players)
    : CDiscDeck(table.unitAddress, link, document, mainUnit, database),
      m_table(table),
      m_pHost(std::move(host)),
      m_players(std::move(players)) {
  m_nDeckKind = deckkind::kPcFiles;
  m_discStates[0] = discstate::kLoaded;
  m_nCurrentDisc = 1;  // the one slot
  if (link != nullptr) link->SetPcAudioActive(0);
}

CFileMediaDeck::~CFileMediaDeck() {
  if (m_pPlayer) m_pPlayer->Close();
}

void CFileMediaDeck::Hint(HintCode code, int v1, int v2, int v3, int v4) {
  Broadcast(CUpdateHint(m_table.hintCategory, code, v1, v2, v3, v4));
}

void CFileMediaDeck::HintPlayState(PlayState state) { Hint(pchint::kPlayState, PlayStateByte(state)); }

void CFileMediaDeck::PostReport(std::uint32_t code, std::uint32_t argument) {
  m_pHost->PostReport(Report(code), argument);
}

// ---------------------------------------------------------------------------
// Loading and the status

int CFileMediaDeck::Load() {
  CDiscDatabase* db = m_pDatabase;
  if (db == nullptr) return deckres::kDatabase;
  if (db->GetLiveCount() == 0) {
    AlbumInfo info;
    info.genre = kNoGenre;
    Copy(info.name, sizeof info.name, m_table.firstAlbum);
    if (m_table.firstAlbumArtists) {
      Copy(info.artist, sizeof info.artist, m_table.firstAlbum);
      Copy(info.artist2, sizeof info.artist2, m_table.firstAlbum);
    }
    const int record = db->AddAlbum(-1, info);
    if (record < 0) return record;
  }
  if (m_table.albumTitleFromUnit && m_pMainUnit != nullptr) {
    std::string name;
    m_pMainUnit->GetFunctionName(m_table.function, &name);
    if (!name.empty()) db->SetTitle(0, 1, name);
  }
  m_nLoadedAlbum = 0;
  m_records[0] = 0;
  ReadAlbumKey();
  db->SetCurrent(0);
  m_discStates[0] = discstate::kLoaded;
  m_nLoaded = 1;
  m_recordComplete[0] = 1;
  RefillFlags(1);
  RefreshMissing(m_nLoadedAlbum, &m_loadedMissing);
  BuildStatus();
  if (m_nCurrentTrack >= 254) m_nCurrentTrack = 0;
  return 0;
}

void CFileMediaDeck::ReadAlbumKey() {
  TocKey key{};
  if (m_pDatabase->GetTocKey(m_nLoadedAlbum, key) < 0) key = TocKey{};
  m_tocKeys[0] = key;
}

void CFileMediaDeck::BuildStatus() { OnStatusRebuilt(); }

void CFileMediaDeck::MakeLoadedAlbum(int album) {
  DiscRecord rec;
  if (m_pDatabase->ReadRecord(album, rec) < 0 || rec.type == dbfmt::kFolder) return;
  // Leaving the album that plays stops it (the library's stop with its cue).
  if (m_bPlaying && album != m_nLoadedAlbum) Stop();
  m_pDatabase->SetCurrent(album);
  m_nLoadedAlbum = album;
  m_records[0] = album;
  ReadAlbumKey();
  BuildStatus();
  m_discStates[0] = discstate::kLoaded;
  m_recordComplete[0] = 1;
  RefreshMissing(album, &m_loadedMissing);
  if (album == m_nPlayingAlbum && m_nCurrentTrack > 0) MarkTracks(m_nCurrentTrack, 1, album);
  Hint(pchint::kDisc, album, album);
}

// ---------------------------------------------------------------------------
// Lists and flags

int CFileMediaDeck::ListOf(int album) {
  if (album < 0) return 0;
  DiscRecord rec;
  if (m_pDatabase->ReadRecord(album, rec) >= 0 && rec.type == dbfmt::kFileTrack) album = rec.parent;
  if (album == m_listAlbums[0]) return 1;
  if (album == m_listAlbums[1]) return 2;
  return 0;
}

std::vector<std::uint16_t>* CFileMediaDeck::FlagArray(int list) {
  return &m_listFlags[list == 2 ? 1 : 0];
}

void CFileMediaDeck::RefillFlags(int list) {
  const int album = m_listAlbums[list == 2 ? 1 : 0];
  const int count = album >= 0 ? GetTrackCount(album) : 0;
  FlagArray(list)->assign(static_cast<std::size_t>(std::max(count, 0)) + 1, 0);
}

int CFileMediaDeck::GetTrackFlags(int track, int album) {
  const int list = ListOf(album);
  const auto* flags = FlagArray(list);
  if (track < 0 || static_cast<std::size_t>(track) >= flags->size()) return 0;
  return (*flags)[static_cast<std::size_t>(track)];
}

void CFileMediaDeck::SetTrackFlags(int track, int flags, int album) {
  const int list = ListOf(album);
  auto* array = FlagArray(list);
  if (track < 0 || static_cast<std::size_t>(track) >= array->size()) return;
  if (GetTrackFlags(track, album) == trackflag::kNotOnDisc) return;
  (*array)[static_cast<std::size_t>(track)] = static_cast<std::uint16_t>(flags);
}

void CFileMediaDeck::SelectAlbum(int album, int list) {
  if (list == 0) m_listAlbums[1] = -1;
  const int index = list == 2 ? 1 : 0;
  m_listAlbums[static_cast<std::size_t>(index)] = album;
  RefillFlags(index + 1);
  if (album == m_nPlayingAlbum && m_nCurrentTrack > 0) MarkTracks(m_nCurrentTrack, 1, album);
  RefreshMissing(m_nLoadedAlbum, &m_loadedMissing);
}

int CFileMediaDeck::LoadAlbum(int album) {
  if (album == m_nLoadedAlbum) return 0;
  MakeLoadedAlbum(album);
  return album == m_nLoadedAlbum ? 0 : -1;
}

bool CFileMediaDeck::IsAlbumShown(int list, int album) const {
  if (album < 0) return false;
  if (list == 0) return album == m_listAlbums[0] || album == m_listAlbums[1];
  return album == m_listAlbums[list == 2 ? 1 : 0];
}

int CFileMediaDeck::GetSelectedAlbum(int list) const { return m_listAlbums[list == 2 ? 1 : 0]; }

void CFileMediaDeck::RefreshMissing(int album, std::vector<std::uint8_t>* out) {
  out->clear();
  const int count = album >= 0 ? GetTrackCount(album) : 0;
  for (int t = 1; t <= count; ++t) {
    std::error_code ec;
    const std::string path = m_pDatabase->GetFilePath(FindTrackRecord(album, t));
    out->push_back(path.empty() || !std::filesystem::exists(path, ec) ? 1 : 0);
  }
}

bool CFileMediaDeck::IsMissing(int track) const {
  return track >= 1 && static_cast<std::size_t>(track) <= m_playingMissing.size() &&
         m_playingMissing[static_cast<std::size_t>(track - 1)] != 0;
}

int CFileMediaDeck::IsTrackFileMissing(int index, int album) {
  if (album < 0) album = m_nLoadedAlbum;
  const std::string path = m_pDatabase->GetFilePath(FindTrackRecord(album, index + 1));
  std::error_code ec;
  return path.empty() || !std::filesystem::exists(path, ec) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Records and texts

int CFileMediaDeck::FindTrackRecord(int album, int track) {
  if (album < 0) album = m_nLoadedAlbum;
  if (track < 1) return -1;
  TocKey key{};
  m_pDatabase->GetTocKey(album, key);
  if (track > key[1]) return -1;
  // By its number, so that a track stays found behind one whose record is
  // damaged.
  return m_pDatabase->FindTrack(album, track);
}

int CFileMediaDeck::GetTrackCount(int album) {
  if (album < 0 || m_pDatabase == nullptr) return 0;
  return std::max(m_pDatabase->GetTrackCount(album), 0);
}

int CFileMediaDeck::CountChildren(int record) {
  if (record >= 0) return GetTrackCount(record);
  return static_cast<int>(GetChildren(-1).size());
}

int CFileMediaDeck::GetTrackTime(int album, int track) {
  if (album < 0) album = m_nLoadedAlbum;
  const int record = FindTrackRecord(album, track);
  if (record < 0) return -1;
  DiscRecord rec;
  return m_pDatabase->ReadRecord(record, rec) < 0 ? -1 : rec.time;
}

int CFileMediaDeck::GetTrackMediaKind(int track, int album) {
  if (album < 0) album = m_nLoadedAlbum;
  const int record = FindTrackRecord(album, track);
  if (record < 0) return -1;
  DiscRecord rec;
  return m_pDatabase->ReadRecord(record, rec) < 0 ? -1 : rec.mediaKind;
}

int CFileMediaDeck::GetRecordKind(int record) {
  DiscRecord rec;
  return m_pDatabase->ReadRecord(record, rec) < 0 ? -1 : rec.type;
}

std::vector<int> CFileMediaDeck::GetChildren(int record) {
  // Each record once, and on past one that does not read soundly.
  std::vector<std::int32_t> children;
  m_pDatabase->ListChildren(record, children);
  return {children.begin(), children.end()};
}

void CFileMediaDeck::GetAlbumText(int variant, std::string* out, int record) {
  std::string first, second;
  m_pDatabase->GetTitles(record, first, second);
  *out = variant != kTextSecond ? first : second;
}

int CFileMediaDeck::SetAlbumTitle(int variant, const std::string& text, int record) {
  return m_pDatabase->SetTitle(record, variant == kTextSecond ? 1 : 0, text);
}

int CFileMediaDeck::GetTrackFileType(int track, int album) { return std::max(0, GetTrackMediaKind(track, album)); }

int CFileMediaDeck::AlbumSeconds(int album) {
  TocKey key{};
  m_pDatabase->GetTocKey(album, key);
  return KeySeconds(key);
}

int CFileMediaDeck::GetDiscText(int, std::string* out, int album) {
  switch (m_discStates[0]) {
    case discstate::kLoaded: {
      std::string first;
      m_pDatabase->GetTitles(album, first, *out);
      return 0;
    }
    case discstate::kTrayOpen: *out = "-Tray Open-"; return 0;
    case discstate::kNotLoaded: *out = "-Unloaded Disc-"; return 0;
    default: *out = "-No Disc-"; return 0;
  }
}

int CFileMediaDeck::SetAlbumTitles(std::string_view text, int album) {
  if (m_discStates[0] != discstate::kLoaded) return 0;
  const int rc = m_pDatabase->SetTitle(album, 0, text);
  return rc < 0 ? rc : m_pDatabase->SetTitle(album, 1, text);
}

void CFileMediaDeck::GetJacketPath2(std::string* out, int album) { CDiscDeck::GetJacketPath2(out, album); }

int CFileMediaDeck::GetDiscRecord(int album, int flag) {
  if (flag == 1 && GetTrackCount(album) == 0) return deckres::kBlankDisc;
  return ListOf(album) != 0 ? album : m_nLoadedAlbum;
}

void CFileMediaDeck::GetUrl(std::string* out, int) {
  out->clear();
  m_pDatabase->GetUrl(m_listAlbums[0], *out);
}

int CFileMediaDeck::CreateFolder() { return m_pDatabase->AddFolder(-1, "Folder"); }

int CFileMediaDeck::CreateFileAlbum(int parent) {
  AlbumInfo info;
  info.genre = kNoGenre;
  Copy(info.name, sizeof info.name, "File Album");
  return m_pDatabase->AddAlbum(parent, info);
}

int CFileMediaDeck::RecountAlbum(int album) {
  // Over the album's list as the lists show it, past a track whose record
  // the disk damaged, so that a recount never hides the tracks behind it.
  std::vector<std::int32_t> tracks;
  m_pDatabase->ListFrom(m_pDatabase->GetLink(album, 3), tracks);
  int count = 0, seconds = 0;
  for (const std::int32_t r : tracks) {
    ++count;
    DiscRecord rec;
    if (m_pDatabase->ReadRecord(r, rec) == 0) seconds += rec.time;
  }
  return m_pDatabase->SetTocKey(album, KeyOf(count, seconds));
}

// Keeps every file: the tracks' lengths and tags are read again.
void CFileMediaDeck::Reload() {
  const int album = m_nLoadedAlbum;
  const int count = GetTrackCount(album);
  for (int t = 1; t <= count; ++t) {
    const int record = FindTrackRecord(album, t);
    const std::string path = m_pDatabase->GetFilePath(record);
    const int kind = FileKindOf(path);
    const FileFacts facts = MeasureFile(path, kind);
    if (facts.opened)
      m_pDatabase->SetTrackTime(album, t, static_cast<std::uint16_t>(std::min(facts.seconds, kMaxTrackSeconds)));
    WriteTags(album, t, record, TagsOf(path, kind, facts));
  }
  RecountAlbum(album);
  ReadAlbumKey();
  RefreshMissing(album, &m_loadedMissing);
  Hint(pchint::kReloaded);
}

// ---------------------------------------------------------------------------
// Registration

int CFileMediaDeck::AlbumCheck(int album, int seconds) {
  TocKey key{};
  m_pDatabase->GetTocKey(album, key);
  if (GetTrackCount(album) >= kMaxTracks) return kMsgTooManyTracks;
  if (seconds > kMaxTrackSeconds) return kMsgTrackTooLong;
  if (seconds + KeySeconds(key) > kMaxAlbumSeconds) return kMsgAlbumTooLong;
  return 0;
}

std::shared_ptr<void> CFileMediaDeck::BeginRun() {
  return m_pDatabase != nullptr ? std::make_shared<CRecordFile::CRecordHold>(*m_pDatabase) : nullptr;
}

int CFileMediaDeck::RegisterFile(const std::string& path, int album) {
  // Only the count can be checked before the file is measured.
  if (GetTrackCount(album) >= kMaxTracks) return kMsgTooManyTracks;
  const int kind = FileKindOf(path);
  if (kind == musicfile::kUnsupported) return kMsgUnsupported;
  // The path must fit its field whole; a cut path would name another file.
  if (path.size() >= kPathField) return kMsgCannotOpen;
  // The album's records are read by every step below.
  const std::shared_ptr<void> hold = BeginRun();
  const FileFacts facts = MeasureFile(path, kind);
  if (!facts.opened) return kMsgCannotOpen;
  m_nFileSeconds = facts.seconds;
  if (int rc = AlbumCheck(album, m_nFileSeconds); rc != 0) return rc;

  const int count = GetTrackCount(album);
  TrackInfo info;
  // The titles are texts (the file's path and its name as the lists show
  // them); the path kept for opening the file stays the file system's.
  const std::string shownPath = plat::FileNameText(path);
  Copy(info.title, sizeof info.title, shownPath);
  std::string title = RegisteredTitle(shownPath, count + 1);
  if (title.empty()) title = musicfile::FileNameOf(shownPath);
  Copy(info.title2, sizeof info.title2, title);
  Copy(info.path, sizeof info.path, path);
  info.genre = kNoGenre;
  info.mediaKind = static_cast<std::uint8_t>(kind);
  info.time = static_cast<std::uint16_t>(m_nFileSeconds);
  // The track is written whole at once (its facts, its path and its tags),
  // and the album's count and time grow in the write that counts it (the
  // first-track byte waits for a recount).
  const TrackTags tags = TagsOf(path, kind, facts);
  const int seconds = m_nFileSeconds;
  const int record = m_pDatabase->InsertTrack(
      album, count,
      [&](DiscRecord& rec) {
        CDiscDatabase::PutTrackInfo(rec, info);
        PutText(rec.pictures, path);
        PutTags(rec, tags);
      },
      [&](DiscRecord& par) {
        const TocKey key = par.tocKey;
        TocKey grown = KeyOf(key[1] + 1, KeySeconds(key) + seconds);
        grown[0] = key[0];
        par.tocKey = grown;
      });
  if (record < 0) return kMsgDatabase;
  if (int list = ListOf(album); list != 0) FlagArray(list)->push_back(0);
  if (album == m_nLoadedAlbum) m_loadedMissing.push_back(0);
  if (album == m_nLoadedAlbum) ReadAlbumKey();
  return 0;
}

int CFileMediaDeck::RegisterMusicFile(const std::string& path, int album) {
  switch (const int rc = RegisterFile(path, album)) {
    case 0: return CFileRegisterApi::kRegistered;
    case kMsgTooManyTracks: return CFileRegisterApi::kTooManyTracks;
    case kMsgTrackTooLong: return CFileRegisterApi::kTrackTooLong;
    case kMsgAlbumTooLong: return CFileRegisterApi::kAlbumTooLong;
    case kMsgUnsupported: return CFileRegisterApi::kUnsupported;
    default: return rc;  // a message of its own (cannot open, database)
  }
}

void CFileMediaDeck::ReportChanged() { PostReport(musicdeck::kRegistered, 0xFFFFFFFFu); }

// ---------------------------------------------------------------------------
// Moving and deleting

int CFileMediaDeck::MoveTracks(int count, const int* records, int destination, int position) {
  if (destination == -1 && position < 1) position = 1;
  // Every record first: nothing moves unless all can.
  struct Place {
    int record, parent, before;  // before: the previous sibling, -1 at the head
  };
  std::vector<Place> places;
  for (int i = 0; i < count; ++i) {
    DiscRecord rec;
    if (m_pDatabase->ReadRecord(records[i], rec) < 0) return kMsgDatabase;
    // Folders live at the top level only; the caller learns nothing moved.
    if (destination != -1 && rec.type == dbfmt::kFolder) return deckres::kCannotEdit;
    if (records[i] == 0) return kMsgMyAlbum;
    const int parent = rec.parent;
    const std::vector<int> siblings = GetChildren(parent);
    const auto at = std::find(siblings.begin(), siblings.end(), records[i]);
    const int before = at == siblings.begin() ? -1 : *std::prev(at);
    places.push_back({records[i], parent, before});
  }
  // The row it was dropped on, counted as the lists show the destination's
  // records: on past one that does not read soundly.
  int anchor = -1;
  if (const std::vector<int> rows = GetChildren(destination);
      position > 0 && static_cast<std::size_t>(position) <= rows.size())
    anchor = rows[static_cast<std::size_t>(position - 1)];
  int after = anchor;
  std::size_t moved = 0;
  int failure = 0;
  for (; moved < places.size(); ++moved) {
    const int record = places[moved].record;
    if (record == anchor) continue;
    const int rc = anchor < 0 ? m_pDatabase->MoveRecord(record, destination) : m_pDatabase->RemoveTrack(record, after);
    if (rc < 0) {
      failure = kMsgDatabase;
      break;
    }
    after = record;
  }
  if (failure != 0) {
    // Back where they were, in reverse order of moving.
    for (std::size_t i = moved; i-- > 0;) {
      const Place& p = places[i];
      if (p.before >= 0) {
        m_pDatabase->RemoveTrack(p.record, p.before);
      } else {
        m_pDatabase->MoveRecord(p.record, p.parent);
        std::vector<int> rest = GetChildren(p.parent);
        if (!rest.empty() && rest.front() != p.record) {
          // To the head: after moving to the end, every other sibling that
          // was after it goes behind it again.
          rest.erase(std::find(rest.begin(), rest.end(), p.record), rest.end());
          int prev = p.record;
          for (int r : rest) {
            m_pDatabase->RemoveTrack(r, prev);
            prev = r;
          }
        }
      }
    }
    return failure;
  }
  Hint(pchint::kTexts);
  return 0;
}

int CFileMediaDeck::MoveTrack(int source, int track, int destination, int position) {
  return MoveTracksToAlbum(source, 1, &track, destination, position);
}

int CFileMediaDeck::MoveTracksToAlbum(int source, int count, const int* tracks, int destination, int position) {
  DiscRecord dest;
  if (m_pDatabase->ReadRecord(destination, dest) < 0) return kMsgDatabase;
  if (dest.type == dbfmt::kFolder) return kMsgNotIntoFolder;
  if (count < 1) return 0;
  const int currentRecord = m_nCurrentTrack > 0 ? FindTrackRecord(m_nPlayingAlbum, m_nCurrentTrack) : -1;
  int result = 0;
  if (source == destination) {
    const int rc = m_pDatabase->MoveTrack(source, tracks[0], position);
    if (rc < 0) return kMsgDatabase;
  } else {
    if (position < 1) position = 1;
    for (int i = 0; i < count; ++i) SetTrackFlags(tracks[i], GetTrackFlags(tracks[i], source) & ~trackflag::kSelected, source);
    // From the last listed track to the first; a refusal ends the moves, and
    // what moved before it is counted and shown below.
    for (int i = count; i-- > 0 && result == 0;) {
      // The album check weighs the track being moved.
      if (result = AlbumCheck(destination, GetTrackTime(source, tracks[i])); result != 0) break;
      if (source == m_nPlayingAlbum && tracks[i] == m_nCurrentTrack) Stop();
      if (m_pDatabase->MoveTrackToDisc(source, tracks[i], destination, position) < 0) result = kMsgDatabase;
      RecountAlbum(source);
      RecountAlbum(destination);
    }
  }
  RecountAlbum(source);
  RecountAlbum(destination);
  if (source == m_nLoadedAlbum || destination == m_nLoadedAlbum) ReadAlbumKey();
  for (int list = 1; list <= 2; ++list) {
    const int album = m_listAlbums[static_cast<std::size_t>(list - 1)];
    if (album == source || album == destination) RefillFlags(list);
  }
  if (currentRecord >= 0) {
    for (int album : m_listAlbums) {
      const int n = GetTrackCount(album);
      for (int t = 1; t <= n; ++t)
        if (FindTrackRecord(album, t) == currentRecord) {
          m_nCurrentTrack = t;
          MarkTracks(t, 1, album);
        }
    }
  }
  RefreshMissing(m_nPlayingAlbum, &m_playingMissing);
  Hint(pchint::kTexts);
  if (source != destination) Hint(pchint::kTime, 0, 0, 0, 0);
  return result;
}

int CFileMediaDeck::MoveSelectedTracks(int source, int destination, int position) {
  std::vector<int> selected;
  const int count = GetTrackCount(source);
  for (int t = 1; t <= count; ++t)
    if ((GetTrackFlags(t, source) & trackflag::kSelected) != 0) selected.push_back(t);
  if (selected.empty()) return 0;
  return MoveTracksToAlbum(source, static_cast<int>(selected.size()), selected.data(), destination, position);
}

int CFileMediaDeck::AppendSelectedTracks(int destination) {
  return MoveSelectedTracks(m_listAlbums[0], destination, GetTrackCount(destination) + 1);
}

int CFileMediaDeck::DeleteTracks(const std::vector<int>* tracks, int album) {
  int rc = 0;
  if (tracks != nullptr) {
    std::vector<std::int32_t> list;
    int before = 0;
    bool current = false;
    for (int t : *tracks) {
      if (t < 1) break;
      list.push_back(t);
      if (album == m_nPlayingAlbum && t < m_nCurrentTrack) ++before;
      if (album == m_nPlayingAlbum && t == m_nCurrentTrack) current = true;
    }
    list.push_back(0);
    rc = m_pDatabase->DeleteTracks(album, list);
    if (rc >= 0) {
      if (current) {
        Stop();
      } else if (album == m_nPlayingAlbum) {
        m_nCurrentTrack -= before;
      }
    }
  } else {
    for (int t = GetTrackCount(album); t >= 1 && rc >= 0; --t) {
      const std::int32_t one[] = {t, 0};
      rc = m_pDatabase->DeleteTracks(album, one);
    }
    Stop();
  }
  if (rc < 0) return rc;
  RecountAlbum(album);
  if (album == m_nLoadedAlbum) {
    ReadAlbumKey();
    if (album == m_nPlayingAlbum) RefreshMissing(album, &m_playingMissing);
    RefreshMissing(album, &m_loadedMissing);
  }
  for (int list = 1; list <= 2; ++list)
    if (m_listAlbums[static_cast<std::size_t>(list - 1)] == album) RefillFlags(list);
  BuildStatus();
  if (m_nCurrentTrack > 0 && ListOf(m_nPlayingAlbum) != 0) MarkTracks(m_nCurrentTrack, 1, m_nPlayingAlbum);
  Hint(pchint::kTexts);
  Hint(pchint::kDisc, m_listAlbums[0]);
  return 0;
}

int CFileMediaDeck::DeleteRecords(const std::vector<int>& records) {
  auto shown = [&](int r) { return r == m_listAlbums[0] || r == m_listAlbums[1]; };
  std::vector<int> list;
  for (int r : records) {
    if (r < 1) break;
    list.push_back(r);
  }
  // A shown album stays, and the caller learns that nothing was deleted.
  for (int r : list) {
    if (shown(r)) return deckres::kCannotEdit;
    for (int c : GetChildren(r))
      if (shown(c)) return deckres::kCannotEdit;
  }
  // A folder's albums go before it, from its last. The delete is one
  // change: what cannot be deleted (a damaged album, a record whose list
  // cannot be mended) leaves every record where it was.
  std::vector<int> doomed;
  for (int r : list) {
    DiscRecord rec;
    if (int rc = m_pDatabase->ReadRecord(r, rec); rc < 0) return rc;
    if (rec.type == dbfmt::kFolder) {
      const std::vector<int> children = GetChildren(r);
      doomed.insert(doomed.end(), children.rbegin(), children.rend());
    }
    doomed.push_back(r);
  }
  if (int rc = m_pDatabase->DeleteRecords(doomed); rc < 0) return rc;
  Hint(pchint::kTexts);
  Hint(pchint::kTime, 0, 0, 0, 0);
  return 0;
}
