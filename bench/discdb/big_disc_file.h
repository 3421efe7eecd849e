#pragma once
// The disc database at its full size, written once per run into a folder of
// its own: 10,000 discs of 20 tracks (210,000 records, about 260 MB), record
// by record as the database lays them out after adding the discs one after
// the other. Disc d has the key KeyOf(d), the title "Disc %05d" and the
// artist "Artist %d" (d % 500); its tracks are titled "Track %02d of disc
// %05d".
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "discdb/disc_database.h"

namespace bigdisc {

constexpr int kDiscs = 10000;
constexpr int kTracks = 20;
constexpr int kPerDisc = kTracks + 1;

inline TocKey KeyOf(int disc) {
  return {1, kTracks, static_cast<std::uint8_t>(disc >> 16), static_cast<std::uint8_t>(disc >> 8),
          static_cast<std::uint8_t>(disc), 0};
}

// Writes the file at `path` with `discs` discs (up to 99,999, which the
// five-digit titles take); false when it could not be written whole.
inline bool WriteBigFile(const std::string& path, int discs = kDiscs) {
  DbFileHeader header;
  header.recordCount = discs * kPerDisc;
  header.firstTop = (discs - 1) * kPerDisc;  // the newest disc heads the list
  header.lastTop = 0;
  std::vector<std::uint8_t> block(dbfmt::kRecordSize * kPerDisc);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  std::uint8_t head[dbfmt::kHeaderSize];
  EncodeHeader(header, head);
  bool ok = std::fwrite(head, 1, sizeof head, f) == sizeof head;
  char text[64];
  for (int d = 0; d < discs && ok; ++d) {
    const int n = d * kPerDisc;
    DiscRecord disc;
    disc.type = dbfmt::kDisc;
    disc.recordNumber = n;
    disc.next = d == 0 ? -1 : n - kPerDisc;
    disc.firstChild = n + 1;
    disc.lastChild = n + kTracks;
    disc.parent = -1;
    disc.mediaKind = 1;
    disc.childCount = kTracks;
    disc.tocKey = KeyOf(d);
    std::snprintf(text, sizeof text, "Disc %05d", d);
    PutText(disc.title, text);
    std::snprintf(text, sizeof text, "Artist %d", d % 500);
    PutText(disc.artist, text);
    disc.cdStart = disc.cdEnd = disc.clipLink = -1;
    EncodeRecord(disc, block.data());
    for (int t = 1; t <= kTracks; ++t) {
      DiscRecord track;
      track.type = dbfmt::kDiscTrack;
      track.recordNumber = n + t;
      track.next = t == kTracks ? -1 : n + t + 1;
      track.firstChild = track.lastChild = -1;
      track.parent = n;
      track.genre = CDiscDatabase::kDeckGenre;
      track.mediaKind = 1;
      track.offsetsFlag = 0xFF;
      track.trackNumber = static_cast<std::uint16_t>(t);
      track.time = static_cast<std::uint16_t>(180 + t);
      std::snprintf(text, sizeof text, "Track %02d of disc %05d", t, d);
      PutText(track.title, text);
      track.cdStart = track.cdEnd = track.clipLink = -1;
      EncodeRecord(track, block.data() + t * dbfmt::kRecordSize);
    }
    ok = std::fwrite(block.data(), 1, block.size(), f) == block.size();
  }
  return std::fclose(f) == 0 && ok;
}

// The file in a folder of its own, removed with the object.
class CBigFile {
 public:
  explicit CBigFile(int discs = kDiscs) {
    std::string dir = (std::filesystem::temp_directory_path() / "tavrel-discdb-bench-XXXXXX").string();
    if (!::mkdtemp(dir.data())) std::abort();
    m_dir = dir;
    m_path = dir + "/cd.2db";
    if (!WriteBigFile(m_path, discs)) std::abort();
  }
  ~CBigFile() {
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }
  const std::string& path() const { return m_path; }

 private:
  std::string m_dir, m_path;
};

inline const std::string& BigFile() {
  static CBigFile file;
  return file.path();
}

// The collection at five times a user's: 50,000 discs (about 1.3 GB).
constexpr int kFiveTimesDiscs = 5 * kDiscs;
inline const std::string& FiveTimesBigFile() {
  static CBigFile file(kFiveTimesDiscs);
  return file.path();
}

// Opens the five-times file in `cd` in place of what it held, and waits for
// its index as a user meets it (built beside the open file long since):
// nullptr, or why it could not.
inline const char* OpenFiveTimesBigFile(CDiscDatabase* cd) {
  // Written once a run (about 1.3 GB) and removed at its end.
  const std::string& path = FiveTimesBigFile();
  if (cd == nullptr || path.empty()) return "no stereo or no database";
  cd->Close();
  if (cd->Open(path) != 0) return "the database did not open";
  while (cd->IsIndexBuilding()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return nullptr;
}

}  // namespace bigdisc
