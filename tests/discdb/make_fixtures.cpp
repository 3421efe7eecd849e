// Writes the small database files that the disc database tests open, from
// the byte layout alone (it shares no code with the database):
//
//   discs.2db                what the operations of BuildDiscsFixture (see
//                            test_support.cpp) must produce, byte for byte
//   old_discs.2db            a file of the old 640-byte record size
//   old_discs_converted.2db  what converting old_discs.2db must give
//   overcounted.2db          discs.2db with a header that counts
//                            337,530,474 records and one record that does
//                            not read soundly: a damaged file whose count
//                            must size nothing
//
// Usage: discdb_make_fixtures <folder>. Run it only to remake the files.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

class Image {
 public:
  explicit Image(std::size_t size) : m_bytes(size, 0) {}
  void U8(std::size_t at, unsigned v) { m_bytes.at(at) = static_cast<std::uint8_t>(v); }
  void U16(std::size_t at, unsigned v) {
    U8(at, v & 0xFF);
    U8(at + 1, (v >> 8) & 0xFF);
  }
  void I32(std::size_t at, std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) U8(at + i, (u >> (8 * i)) & 0xFF);
  }
  void Text(std::size_t at, std::size_t width, const std::string& s) {
    if (s.size() > width) std::abort();
    for (std::size_t i = 0; i < width; ++i) U8(at + i, i < s.size() ? static_cast<unsigned char>(s[i]) : 0);
  }
  void Fill(std::size_t at, std::size_t n, unsigned v) {
    for (std::size_t i = 0; i < n; ++i) U8(at + i, v);
  }
  bool Save(const std::string& path) const {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(m_bytes.data(), 1, m_bytes.size(), f) == m_bytes.size();
    return std::fclose(f) == 0 && ok;
  }

 private:
  std::vector<std::uint8_t> m_bytes;
};

// ---------------------------------------------------------------------------
// Current format: 128-byte header, 1232-byte records.

struct Header {
  std::uint16_t fileType = 0;
  std::int32_t count = 0, first = -1, last = -1, freeCount = 0, freeHead = -1, freeTail = 0, word44 = -1;
  std::vector<std::uint8_t> tail = std::vector<std::uint8_t>(80, 0xFF);  // bytes 48-127
};

void WriteHeader(Image& img, const Header& h) {
  img.Text(0, 4, "MSDB");
  img.I32(4, 128);
  img.I32(8, 0x00010001);
  img.I32(12, 0);
  img.U16(16, h.fileType);
  img.U16(18, 0);
  img.I32(20, h.count);
  img.I32(24, h.first);
  img.I32(28, h.last);
  img.I32(32, h.freeCount);
  img.I32(36, h.freeHead);
  img.I32(40, h.freeTail);
  img.I32(44, h.word44);
  for (int i = 0; i < 80; ++i) img.U8(48 + i, h.tail[i]);
}

struct Rec {
  unsigned type = 0, trackType = 0;
  std::int32_t number = 0, next = -1, first = -1, last = -1, parent = -1;
  unsigned genre = 0, flags = 0, media = 0, offsets = 0, children = 0, track = 0, time = 0;
  unsigned key[6] = {0, 0, 0, 0, 0, 0};
  std::string title, title2, artist, artist2, jacket, jacket2, path, url;
  std::int32_t cdStart = -1, cdEnd = -1, clip = -1;
};

void WriteRec(Image& img, const Rec& r) {
  const std::size_t b = 128 + static_cast<std::size_t>(r.number) * 1232;
  img.U8(b + 0, r.type);
  img.U8(b + 2, r.trackType);
  img.I32(b + 4, r.number);
  img.I32(b + 8, r.next);
  img.I32(b + 12, r.first);
  img.I32(b + 16, r.last);
  img.I32(b + 20, r.parent);
  img.U8(b + 24, r.genre);
  img.U8(b + 25, r.flags);
  img.U8(b + 26, r.media);
  img.U8(b + 27, r.offsets);
  img.U16(b + 28, r.children);
  img.U16(b + 30, r.track);
  img.U16(b + 32, r.time);
  for (int i = 0; i < 6; ++i) img.U8(b + 34 + i, r.key[i]);
  img.Text(b + 40, 256, r.title);
  img.Text(b + 296, 256, r.title2);
  img.Text(b + 552, 100, r.artist);
  img.Text(b + 652, 100, r.artist2);
  if (!r.path.empty()) {
    img.Text(b + 752, 256, r.path);
  } else {
    img.Text(b + 752, 128, r.jacket);
    img.Text(b + 880, 128, r.jacket2);
  }
  img.Text(b + 1008, 200, r.url);
  img.I32(b + 1208, r.cdStart);
  img.I32(b + 1212, r.cdEnd);
  img.I32(b + 1216, r.clip);
}

// A free record: zero but for its number and the next free record.
void WriteFree(Image& img, std::int32_t number, std::int32_t next) {
  const std::size_t b = 128 + static_cast<std::size_t>(number) * 1232;
  img.I32(b + 4, number);
  img.I32(b + 8, next);
}

const std::string kSjisTitle = "\x83\x69\x83\x43\x83\x67";  // three double-byte characters

Image DiscsImage(std::int32_t count) {
  Image img(128 + 5 * 1232);
  Header h;
  h.count = count;
  h.first = 0;
  h.last = 3;
  h.freeCount = 1;
  h.freeHead = 4;
  WriteHeader(img, h);

  Rec disc;
  disc.type = 1;
  disc.number = 0;
  disc.next = 3;
  disc.first = 1;
  disc.last = 2;
  disc.genre = 5;
  disc.media = 1;
  disc.offsets = 1;
  disc.children = 2;
  unsigned key[6] = {1, 2, 0, 10, 20, 30};
  std::memcpy(disc.key, key, sizeof key);
  disc.title = "Night Drive";
  disc.title2 = kSjisTitle;
  disc.artist = "The Lanterns";
  disc.jacket = "nd.jpg";
  disc.jacket2 = "nd_back.jpg";
  disc.url = "http://example.invalid/nd";
  WriteRec(img, disc);

  Rec t1;
  t1.type = 4;
  t1.number = 1;
  t1.next = 2;
  t1.parent = 0;
  t1.genre = 247;
  t1.media = 1;
  t1.offsets = 0xFF;
  t1.track = 1;
  t1.time = 200;
  t1.title = "Intro";
  t1.artist = "The Lanterns";
  t1.cdStart = 0;
  t1.cdEnd = 14999;
  WriteRec(img, t1);

  Rec t2 = t1;
  t2.number = 2;
  t2.next = -1;
  t2.track = 2;
  t2.time = 315;
  t2.key[5] = 4;
  t2.title = "Outro";
  t2.artist = "";
  t2.cdStart = 15000;
  t2.cdEnd = 38624;
  WriteRec(img, t2);

  Rec album;
  album.type = 2;
  album.number = 3;
  album.genre = 9;
  album.offsets = 0xFF;
  album.title2 = "Road Mix";
  album.artist = "Various";
  album.path = "C:\\Music\\Road Mix";
  WriteRec(img, album);

  WriteFree(img, 4, -1);
  return img;
}

bool MakeDiscs(const std::string& folder) { return DiscsImage(5).Save(folder + "/discs.2db"); }

bool MakeOvercounted(const std::string& folder) {
  Image img = DiscsImage(337530474);
  img.U8(128 + 3 * 1232, 0x41);  // the album's type byte: no type there is
  return img.Save(folder + "/overcounted.2db");
}

// ---------------------------------------------------------------------------
// Old format: same header size with the fields elsewhere, 640-byte records.

struct OldRec {
  unsigned type = 0, trackType = 0;
  std::int32_t number = 0, next = -1, first = -1, last = -1, parent = -1;
  unsigned genre = 0, mode = 0, media = 0, byte27 = 0, children = 0, track = 0, time = 0;
  unsigned key[6] = {0, 0, 0, 0, 0, 0};
  std::string title, title2, artist, path, jacket, jacket2, url;
};

void WriteOldRec(Image& img, const OldRec& r) {
  const std::size_t b = 128 + static_cast<std::size_t>(r.number) * 640;
  img.U8(b + 0, r.type);
  img.U8(b + 2, r.trackType);
  img.I32(b + 4, r.number);
  img.I32(b + 8, r.next);
  img.I32(b + 12, r.first);
  img.I32(b + 16, r.last);
  img.I32(b + 20, r.parent);
  img.U8(b + 24, r.genre);
  img.U8(b + 25, r.mode);
  img.U8(b + 26, r.media);
  img.U8(b + 27, r.byte27);
  img.U16(b + 28, r.children);
  img.U16(b + 30, r.track);
  img.U16(b + 32, r.time);
  for (int i = 0; i < 6; ++i) img.U8(b + 34 + i, r.key[i]);
  img.Text(b + 40, 100, r.title);
  img.Text(b + 140, 100, r.title2);
  img.Text(b + 240, 100, r.artist);
  img.Text(b + 340, 100, r.path);
  img.Text(b + 440, 64, r.jacket);
  img.Text(b + 504, 64, r.jacket2);
  img.Text(b + 568, 60, r.url);
  img.Fill(b + 628, 12, 0xEE);  // dropped by the conversion
}

const std::string kFullTitle(100, 'T');  // fills its old field: no NUL
const std::string kFullUrl = "http://example.invalid/" + std::string(60 - 23, 'u');

// The seven records of old_discs.2db: a disc with two tracks, two free
// records and an album with one song.
std::vector<OldRec> OldRecords() {
  OldRec disc;
  disc.type = 1;
  disc.number = 0;
  disc.next = 4;
  disc.first = 1;
  disc.last = 3;
  disc.genre = 247;
  disc.mode = 0;
  disc.media = 2;
  disc.byte27 = 0x55;
  disc.children = 2;
  unsigned key[6] = {1, 2, 0, 12, 34, 0};
  std::memcpy(disc.key, key, sizeof key);
  disc.title = kFullTitle;
  disc.title2 = "Second";
  disc.artist = "Artist A";
  disc.jacket = "front.jpg";
  disc.jacket2 = "back.jpg";
  disc.url = "http://example.invalid/a";

  OldRec t1;
  t1.type = 4;
  t1.number = 1;
  t1.next = 3;
  t1.parent = 0;
  t1.mode = 2;
  t1.media = 2;
  t1.track = 1;
  t1.time = 181;
  t1.key[5] = 7;
  t1.title = "Track One";

  OldRec free2;
  free2.number = 2;
  free2.next = 5;
  free2.first = free2.last = free2.parent = 0;

  OldRec t2 = t1;
  t2.number = 3;
  t2.next = -1;
  t2.mode = 7;
  t2.track = 2;
  t2.time = 65;
  t2.key[5] = 0;
  t2.title = "Track Two";

  OldRec album;
  album.type = 2;
  album.number = 4;
  album.first = 6;
  album.last = 6;
  album.mode = 1;
  album.children = 1;
  album.title2 = "Old Album";
  album.path = "C:\\Old\\Album";
  album.jacket = "ignored.jpg";
  album.url = kFullUrl;

  OldRec free5 = free2;
  free5.number = 5;
  free5.next = -1;

  OldRec song;
  song.type = 5;
  song.number = 6;
  song.parent = 4;
  song.mode = 3;
  song.track = 1;
  song.time = 240;
  song.title = "Song";
  song.path = "C:\\Old\\Album\\song.wav";
  return {disc, t1, free2, t2, album, free5, song};
}

bool MakeOld(const std::string& folder) {
  Image img(128 + 7 * 640);
  img.Text(0, 4, "MSDB");
  img.I32(4, 128);
  img.I32(8, 0x00010000);
  img.I32(16, 7);   // record count
  img.I32(20, 1);   // file type
  img.I32(24, 0);   // first top-level record
  img.I32(28, 4);   // last top-level record
  img.I32(32, 2);   // free head
  img.I32(36, -1);  // reserved word
  for (int i = 0; i < 80; ++i) img.U8(40 + i, 0xA0 + (i % 16));
  img.I32(120, 2);  // free count
  for (const OldRec& r : OldRecords()) WriteOldRec(img, r);
  return img.Save(folder + "/old_discs.2db");
}

// An old record as the conversion must write it: every field keeps its
// value but for the mode byte, which becomes `flags`; the offsets flag is
// 0xFF and byte 27 is dropped. (An album's path covers the jacket fields.)
Rec Converted(const OldRec& o, unsigned flags) {
  Rec r;
  r.type = o.type;
  r.trackType = o.trackType;
  r.number = o.number;
  r.next = o.next;
  r.first = o.first;
  r.last = o.last;
  r.parent = o.parent;
  r.genre = o.genre;
  r.flags = flags;
  r.media = o.media;
  r.offsets = 0xFF;
  r.children = o.children;
  r.track = o.track;
  r.time = o.time;
  std::memcpy(r.key, o.key, sizeof r.key);
  r.title = o.title;
  r.title2 = o.title2;
  r.artist = o.artist;
  r.path = o.path;
  r.jacket = o.jacket;
  r.jacket2 = o.jacket2;
  r.url = o.url;
  return r;
}

// old_discs.2db as the conversion must write it.
bool MakeConverted(const std::string& folder) {
  Image img(128 + 7 * 1232);
  Header h;
  h.fileType = 1;
  h.count = 7;
  h.first = 0;
  h.last = 4;
  h.freeCount = 2;
  h.freeHead = 2;
  h.freeTail = 5;
  h.word44 = -1;
  for (int i = 0; i < 80; ++i) h.tail[i] = static_cast<std::uint8_t>(0xA0 + (i % 16));
  WriteHeader(img, h);

  // The flags byte each record's mode becomes, in record order (free
  // records go through the same field mapping).
  const unsigned flags[] = {0xC6, 0xC2, 0xC6, 7, 0xC4, 0xC6, 0xC0};
  const std::vector<OldRec> old = OldRecords();
  if (old.size() != sizeof flags / sizeof flags[0]) std::abort();
  for (std::size_t i = 0; i < old.size(); ++i) WriteRec(img, Converted(old[i], flags[i]));
  return img.Save(folder + "/old_discs_converted.2db");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  if (!MakeDiscs(folder) || !MakeOld(folder) || !MakeConverted(folder) || !MakeOvercounted(folder)) {
    std::fprintf(stderr, "cannot write the files in %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
