// The music-file source's library: the first album, registering files with
// every refusal, the lengths and tags it reads itself, moving and deleting.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "pcaudio/desktop_player.h"
#include "pcaudio/music_file_info.h"
#include "platform/core/codepage.h"
#include "tests/pcaudio/mp3_bytes.h"
#include "tests/pcaudio/music_rig.h"
#include "units/update_hint.h"

namespace {

using namespace musictest;
using namespace musicdeck;

// The record numbers of the children of a record (-1: the top level).
std::vector<int> Children(CDiscDatabase& db, int record) {
  std::vector<int> out;
  for (int r = record >= 0 ? db.GetLink(record, 3) : db.GetLink(0, 1); r >= 0; r = db.GetLink(r, 4)) out.push_back(r);
  return out;
}

TEST(MusicFiles, AFreshDatabaseHoldsOnlyMyAlbumWhichCannotMove) {
  MusicRig r;
  EXPECT_EQ(r.deck->HasDiscText(0), 0) << "nothing read yet";
  ASSERT_EQ(r.deck->Load(), 0);
  EXPECT_EQ(r.deck->HasDiscText(0), 1) << "the loaded album is read";
  EXPECT_EQ(r.db.GetLiveCount(), 1);
  std::string title;
  r.deck->GetDiscText(0, &title, 0);
  EXPECT_EQ(title, "My Album");
  EXPECT_EQ(r.db.GetArtist(0, 0), "My Album");
  EXPECT_EQ(r.db.GetGenre(0), kNoGenre);
  EXPECT_EQ(r.deck->GetCurrentDisc(), 0);
  EXPECT_EQ(r.deck->GetDiscState(0), discstate::kLoaded);
  const int folder = r.deck->CreateFolder();
  const int records[] = {0};
  EXPECT_EQ(r.deck->MoveTracks(1, records, folder, 0), kMsgMyAlbum);
  EXPECT_EQ(Children(r.db, folder), std::vector<int>{});
  // A second start finds the album and adds none.
  ASSERT_EQ(r.deck->Load(), 0);
  EXPECT_EQ(r.db.GetLiveCount(), 2);
}

TEST(MusicFiles, RegistrationRefusesWhatItCannotKeep) {
  struct Case {
    const char* name;
    std::string file;  // in the rig's folder
    int lengthMs;      // the player's length; -1: the player refuses the file
    int tracksBefore;  // already in the album
    int albumSeconds;  // the album's total before
    int expected;
    int opens;  // files the player was asked to open
    std::vector<std::uint8_t> bytes = {0, 0, 0, 0};
  };
  Mp3Spec fourSeconds;
  fourSeconds.frames = 153;  // 153 x 26.0625 ms
  const std::string longName(260, 'x');
  const Case cases[] = {
      // It starts with its frames: they measure it, the player is not asked.
      {"capital extension", "song.MP3", 4000, 0, 0, 0, 0, Mp3Bytes(fourSeconds)},
      {"wav", "tone.wav", 2000, 0, 0, 0, 1},
      {"midi as rmi", "tune.RMI", 2000, 0, 0, 0, 1},
      {"unsupported extension", "notes.txt", 4000, 0, 0, kMsgUnsupported, 0},
      // Kinds a desktop player would take, outside the file-kind table.
      {"flac", "tide.flac", 9000, 0, 0, kMsgUnsupported, 0},
      {"ogg", "tide.ogg", 9000, 0, 0, kMsgUnsupported, 0},
      {"no extension", "README", 4000, 0, 0, kMsgUnsupported, 0},
      {"player refuses", "broken.wma", -1, 0, 0, kMsgCannotOpen, 1},
      {"path longer than its field", longName + ".wav", 2000, 0, 0, kMsgCannotOpen, 0},
      {"256th track", "last.wav", 2000, 255, 0, kMsgTooManyTracks, 0},
      {"nine hours", "long.wav", 32400 * 1000, 0, 0, 0, 1},
      {"32768 seconds", "longer.wav", 32768 * 1000, 0, 0, kMsgTrackTooLong, 1},
      // The key holds 255:59:59 at most.
      {"album over its limit", "more.wav", 61 * 1000, 0, 255 * 3600 + 58 * 60 + 59, kMsgAlbumTooLong, 1},
      {"album at its limit", "fits.wav", 60 * 1000, 0, 255 * 3600 + 58 * 60 + 59, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MusicRig r;
    ASSERT_EQ(r.deck->Load(), 0);
    const int album = r.deck->CreateFileAlbum(-1);
    for (int t = 0; t < c.tracksBefore; ++t) ASSERT_GE(r.db.InsertTrack(album, t), 0);
    TocKey key{};
    key[1] = static_cast<std::uint8_t>(c.tracksBefore);
    key[2] = static_cast<std::uint8_t>(c.albumSeconds / 3600);
    key[3] = static_cast<std::uint8_t>(c.albumSeconds / 60 % 60);
    key[4] = static_cast<std::uint8_t>(c.albumSeconds % 60);
    ASSERT_EQ(r.db.SetTocKey(album, key), 0);
    std::string path = r.dir / c.file;
    if (c.file.size() > 200) {
      r.files->lengthMs[path] = c.lengthMs;  // the player would take it
    } else if (c.lengthMs >= 0) {
      path = r.File(c.file, c.lengthMs, c.bytes);
    }
    EXPECT_EQ(r.deck->RegisterFile(path, album), c.expected);
    EXPECT_EQ(r.files->opens, c.opens);
    const int count = r.deck->GetTrackCount(album);
    EXPECT_EQ(count, c.tracksBefore + (c.expected == 0 ? 1 : 0));
    if (c.expected == 0) {
      EXPECT_EQ(r.db.GetFilePath(r.deck->FindTrackRecord(album, count)), path);
      EXPECT_EQ(r.deck->GetTrackTime(album, count), (c.lengthMs + 500) / 1000);
      EXPECT_EQ(r.deck->GetDiscTime(album, 0), c.albumSeconds + (c.lengthMs + 500) / 1000);
    }
  }
}

TEST(MusicFiles, ARegisteredTrackKeepsPathNameKindAndTime) {
  MusicRig r;
  ASSERT_EQ(r.deck->Load(), 0);
  const std::string a = r.File("first.wav", 2600), b = r.File("second.WMA", 61400);
  ASSERT_EQ(r.deck->RegisterFile(a, 0), 0);
  ASSERT_EQ(r.deck->RegisterFile(b, 0), 0);
  EXPECT_EQ(r.deck->GetTrackCount(0), 2);
  EXPECT_EQ(r.TrackTitle(0, 2), "second.WMA");
  std::string full;
  r.deck->GetTrackTitle(kTextFirst, 2, &full, 0);
  EXPECT_EQ(full, b);
  EXPECT_EQ(r.deck->GetTrackMediaKind(1, 0), musicfile::kWav);
  EXPECT_EQ(r.deck->GetTrackMediaKind(2, 0), musicfile::kWma);
  EXPECT_EQ(r.deck->GetTrackMediaKind(3, 0), -1);
  EXPECT_EQ(r.deck->GetTrackTime(0, 2), 61);
  TocKey key = r.deck->GetTocKey(0);
  EXPECT_EQ((std::vector<int>{key[0], key[1], key[2], key[3], key[4]}), (std::vector<int>{0, 2, 0, 1, 4}));
  EXPECT_EQ(r.db.GetGenre(r.deck->FindTrackRecord(0, 1)), kNoGenre);
  // A file gone from the disk shows as missing.
  std::filesystem::remove(a);
  EXPECT_EQ(r.deck->IsTrackFileMissing(0, -1), 1);
  EXPECT_EQ(r.deck->IsTrackFileMissing(1, -1), 0);
}

// A file's name from the file system (UTF-8) is kept as text in the code
// page, so the lists show it as it was typed; the path the file is opened by
// stays the file system's.
TEST(MusicFiles, ANameBeyondAsciiIsShownAsTypedAndItsFileStaysFound) {
  const struct {
    int codePage;
    const char* name;   // UTF-8, as the file system has it
    const char* shown;  // the code page's bytes for it
  } cases[] = {
      {plat::kCodePageWestern, "\u00dcnnamed_\u00d6lfile.wav", "\xDCnnamed_\xD6lfile.wav"},
      {plat::kCodePageJapanese, "\u6e2f\u306e\u6b4c.wav", "\x8D\x60\x82\xCC\x89\xCC.wav"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    plat::SetCodePage(c.codePage);
    MusicRig r;
    ASSERT_EQ(r.deck->Load(), 0);
    const std::string path = r.File(c.name, 2000);
    ASSERT_EQ(r.deck->RegisterFile(path, 0), 0);
    EXPECT_EQ(r.TrackTitle(0, 1), c.shown);
    EXPECT_EQ(plat::ToUtf8(r.TrackTitle(0, 1)), c.name);
    std::string full;
    r.deck->GetTrackTitle(kTextFirst, 1, &full, 0);
    EXPECT_EQ(plat::ToUtf8(full), path);
    EXPECT_EQ(r.db.GetFilePath(r.deck->FindTrackRecord(0, 1)), path);
    EXPECT_EQ(r.deck->IsTrackFileMissing(0, -1), 0);
  }
  plat::SetCodePage(0);
}

TEST(MusicFiles, Mp3LengthComesFromItsFrames) {
  struct Case {
    const char* name;
    Mp3Spec spec;
    int seconds;
  };
  auto spec = [](std::uint8_t h1, int rate, int sample, bool pad, int frames, int junk = 0) {
    Mp3Spec s;
    s.h1 = h1, s.rateIndex = rate, s.sampleIndex = sample, s.padding = pad, s.frames = frames, s.junk = junk;
    return s;
  };
  auto withMore = [](Mp3Spec s, std::vector<Mp3Stretch> more) {
    s.more = std::move(more);
    return s;
  };
  auto cut = [](Mp3Spec s, int bytes) {
    s.cut = bytes;
    return s;
  };
  auto trailer = [](Mp3Spec s, int bytes) {
    s.trailer = bytes, s.v1Tag = true;
    return s;
  };
  const Case cases[] = {
      // 1000 x 417 bytes at 16 bytes a millisecond: 26062.5 ms.
      {"MPEG-1 128k 44.1k", spec(0xFB, 9, 0, false, 1000), 27},
      {"MPEG-1 padded", spec(0xFB, 9, 0, true, 100), 3},            // 100 x 26.125 ms
      {"MPEG-1 320k 48k", spec(0xFB, 14, 1, false, 500), 12},       // 500 x 24 ms exactly
      {"MPEG-2 64k 22.05k", spec(0xF3, 8, 0, false, 300), 8},       // 300 x 26 ms
      {"bit-rate index 0 as 128k", spec(0xFB, 0, 0, false, 1000), 27},
      {"bytes before the first frame", spec(0xFB, 9, 0, false, 1000, 10), 27},
      // The file is read a window at a time: a long run of bytes before the
      // first frame and frames that go on over several windows.
      {"a long stretch before the first frame", spec(0xFB, 9, 0, false, 300, 200000), 8},  // 7818.75 ms
      {"MPEG-2.5 ends the walk", spec(0xE3, 8, 0, false, 300), 0},
      // A long file is checked in places and counted by its bytes where it
      // keeps one bit rate: the same seconds as frame by frame.
      {"another bit rate near the end", withMore(spec(0xFB, 9, 0, false, 1000), {{14, 100}}), 29},  // + 100 x 26.1
      {"another bit rate in the middle", withMore(spec(0xFB, 9, 0, false, 1000), {{14, 700}, {9, 1000}}), 71},
      {"a last frame cut short counts whole", cut(spec(0xFB, 9, 0, false, 768), 400), 21},  // 20016 ms
      {"bytes and a tag after the frames", trailer(spec(0xFB, 9, 0, false, 1000), 20000), 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MusicRig r;
    ASSERT_EQ(r.deck->Load(), 0);
    const std::string path = r.File("walk.mp3", 99000, Mp3Bytes(c.spec));
    ASSERT_EQ(r.deck->RegisterFile(path, 0), 0);
    EXPECT_EQ(r.deck->GetTrackTime(0, 1), c.seconds);
  }
  // Too short to walk: the player's length stands.
  MusicRig r;
  ASSERT_EQ(r.deck->Load(), 0);
  ASSERT_EQ(r.deck->RegisterFile(r.File("tiny.mp3", 5400, {0xFF, 0xFB}), 0), 0);
  EXPECT_EQ(r.deck->GetTrackTime(0, 1), 5);
}

// An MP3 file that starts with its frames is measured by them alone, without
// the desktop player's reading it again; every other file is still the
// player's to take or refuse. Whatever the path, a file registers exactly
// when the desktop player takes it, with the length of its frames.
TEST(MusicFiles, AnMp3ThatStartsWithItsFramesIsNotOpenedAgainByThePlayer) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool measuredAlone;  // by its frames, the player not asked
  };
  auto spec = [](std::uint8_t h1, int rate, int sample, int frames) {
    Mp3Spec s;
    s.h1 = h1, s.rateIndex = rate, s.sampleIndex = sample, s.frames = frames, s.v1Tag = true;
    return s;
  };
  auto bytes = [](Mp3Spec s) { return Mp3Bytes(s); };
  auto withEmphasis = [](Mp3Spec s, std::uint8_t emphasis) {
    s.emphasis = emphasis;
    return Mp3Bytes(s);
  };
  // The second header names another sample rate than the first.
  std::vector<std::uint8_t> otherRate = Mp3Bytes(spec(0xFB, 9, 0, 40));
  otherRate[static_cast<std::size_t>(FrameBytes(spec(0xFB, 9, 0, 40))) + 2] ^= 0x04;
  std::vector<std::uint8_t> garbage(4000, 0x41);
  const Case cases[] = {
      {"MPEG-1 layer III", bytes(spec(0xFB, 9, 0, 40)), true},
      {"MPEG-1 layer III with checksums", bytes(spec(0xFA, 9, 0, 40)), true},
      {"MPEG-2 layer III", bytes(spec(0xF3, 8, 0, 40)), true},
      {"one frame", bytes(spec(0xFB, 9, 0, 1)), false},
      {"free bit rate", bytes(spec(0xFB, 0, 0, 40)), false},
      {"bad bit rate", bytes(spec(0xFB, 15, 0, 40)), false},
      {"reserved sample rate", bytes(spec(0xFB, 9, 3, 40)), false},
      {"reserved emphasis", withEmphasis(spec(0xFB, 9, 0, 40), 2), false},
      {"layer II", bytes(spec(0xFD, 9, 0, 40)), false},
      {"reserved layer", bytes(spec(0xF9, 9, 0, 40)), false},
      {"MPEG-2.5", bytes(spec(0xE3, 8, 0, 40)), false},
      {"second header of another sample rate", otherRate, false},
      {"not audio", garbage, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MusicRig r;
    int opens = 0;
    r.MakeDeck(kFiles, [&opens] {
      ++opens;
      return std::make_unique<CDesktopPlayer>();
    });
    ASSERT_EQ(r.deck->Load(), 0);
    const std::string path = r.File("song.mp3", 0, c.bytes);
    CDesktopPlayer player;
    const bool taken = player.Open(path) == 0 && player.GetEnd() > 0;
    player.Close();
    const int rc = r.deck->RegisterFile(path, 0);
    EXPECT_EQ(rc == 0, taken) << "registration " << rc;
    EXPECT_EQ(opens == 0, c.measuredAlone);
    if (c.measuredAlone) {
      EXPECT_TRUE(taken);
      EXPECT_EQ(r.deck->GetTrackTime(0, 1), musicfile::Mp3SecondsByFrames(path).value_or(-1));
    }
  }
}

// Files whose frames change from one to the next: the padding coming and
// going, the bit rate, the version, a frame a byte longer or shorter than
// its header says, over several of the reader's windows. The walk sees
// every header, so it counts exactly the time of the frames laid down.
TEST(MusicFiles, Mp3WalkFollowsEveryFrameHeader) {
  struct Frame {
    std::uint8_t h1 = 0xFB;
    int rateIndex = 9;
    int sampleIndex = 0;
    bool padding = false;
    int slip = 0;  // bytes more (or fewer) than the header says
  };
  struct Laid {
    std::vector<std::uint8_t> bytes;
    double ms = 0;  // the frames' time, added frame by frame
  };
  auto lay = [](const std::vector<Frame>& frames, std::size_t foreignAfter = 0) {
    Laid out;
    for (std::size_t n = 0; n < frames.size(); ++n) {
      const Frame& f = frames[n];
      Mp3Spec spec;
      spec.h1 = f.h1, spec.rateIndex = f.rateIndex, spec.sampleIndex = f.sampleIndex, spec.padding = f.padding;
      spec.frames = 1;
      std::vector<std::uint8_t> frame = Mp3Bytes(spec);
      const bool one = (f.h1 & 0xF8) == 0xF8;
      const int rates1[] = {128, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 128};
      const int rates2[] = {128, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 128};
      out.ms += static_cast<double>(frame.size()) / ((one ? rates1 : rates2)[f.rateIndex] / 8);
      frame.resize(frame.size() + static_cast<std::size_t>(f.slip), 0);
      out.bytes.insert(out.bytes.end(), frame.begin(), frame.end());
      // Bytes that are no frame header end the walk there.
      if (n + 1 == foreignAfter) out.bytes.insert(out.bytes.end(), 100, 0x11);
    }
    return out;
  };
  auto seconds = [](double ms) { return static_cast<int>(ms + 999) / 1000; };
  constexpr int kFrames = 3000;  // about 1.2 MB: several windows
  std::vector<Frame> comingAndGoing(kFrames), variable(kFrames), slipping(kFrames), versions(kFrames);
  std::uint32_t seed = 12345;
  auto random = [&seed](int below) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(below));
  };
  for (int n = 0; n < kFrames; ++n) {
    const auto i = static_cast<std::size_t>(n);
    comingAndGoing[i].padding = n % 25 != 0;
    variable[i].rateIndex = 1 + random(14);
    variable[i].padding = random(2) == 1;
    variable[i].sampleIndex = random(3);
    slipping[i].padding = true;
    slipping[i].slip = n % 97 == 40 ? 1 : n % 89 == 30 ? -1 : 0;
    versions[i].h1 = n / 500 % 2 == 0 ? 0xFB : 0xF3;
    versions[i].rateIndex = n / 700 % 2 == 0 ? 9 : 12;
  }
  struct Case {
    const char* name;
    Laid file;
    double countedMs;  // of the frames the walk reaches
  };
  const Laid stopped = lay(comingAndGoing, 2000);
  const Laid stoppedHead = lay(std::vector<Frame>(comingAndGoing.begin(), comingAndGoing.begin() + 2000));
  Case cases[] = {
      {"padding coming and going", lay(comingAndGoing), 0},
      {"a bit rate of its own in every frame", lay(variable), 0},
      {"frames a byte longer or shorter than their headers", lay(slipping), 0},
      {"MPEG-1 and MPEG-2 stretches", lay(versions), 0},
      {"foreign bytes after 2000 frames end the walk", stopped, stoppedHead.ms},
  };
  const std::string path = std::string(TAVREL_TEST_OUT_DIR) + "/walk_" + std::to_string(::getpid()) + ".mp3";
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.countedMs == 0) c.countedMs = c.file.ms;
    {
      std::FILE* f = std::fopen(path.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fwrite(c.file.bytes.data(), 1, c.file.bytes.size(), f);
      std::fclose(f);
    }
    EXPECT_EQ(musicfile::Mp3SecondsByFrames(path), seconds(c.countedMs));
    EXPECT_EQ(musicfile::ReadMp3(path).seconds, seconds(c.countedMs));
  }
  std::filesystem::remove(path);
}

// A huge file (sparse here) is never read into memory: its tag is read
// from its end, and its length is not walked (the player's length stands).
TEST(MusicFiles, AHugeFileIsReadInPlaces) {
  Mp3Spec spec;
  spec.v1Tag = true, spec.title = "Far End", spec.artist = "Nobody", spec.genre = 17, spec.emphasis = 1;
  const std::vector<std::uint8_t> bytes = Mp3Bytes(spec);
  const std::vector<std::uint8_t> frames(bytes.begin(), bytes.end() - 128), tag(bytes.end() - 128, bytes.end());
  const std::string path = std::string(TAVREL_TEST_OUT_DIR) + "/huge_" + std::to_string(::getpid()) + ".mp3";
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(frames.data(), 1, frames.size(), f);
    ASSERT_EQ(::fseeko(f, (off_t{64} << 30) - 128, SEEK_SET), 0);
    std::fwrite(tag.data(), 1, tag.size(), f);
    std::fclose(f);
  }
  const musicfile::Mp3Tags tags = musicfile::ReadMp3Tags(path);
  EXPECT_TRUE(tags.hasV1);
  EXPECT_EQ(tags.title, "Far End");
  EXPECT_EQ(tags.artist, "Nobody");
  EXPECT_EQ(tags.emphasis, 1);
  EXPECT_EQ(musicfile::Mp3SecondsByFrames(path), std::nullopt);
  std::filesystem::remove(path);
}

TEST(MusicFiles, Mp3TagsAndEmphasis) {
  struct Case {
    const char* name;
    Mp3Spec spec;
    std::string title, artist;
    int genre;
    int emphasis;
  };
  auto tagged = [](const std::string& title, const std::string& artist, std::uint8_t emphasis, bool v2) {
    Mp3Spec s;
    s.v1Tag = true, s.title = title, s.artist = artist, s.genre = 17, s.emphasis = emphasis, s.v2Tag = v2;
    return s;
  };
  Mp3Spec plain;
  Mp3Spec v2WithProtection = tagged("", "", 1, true);
  v2WithProtection.v1Tag = false;
  v2WithProtection.h1 = 0xFB;  // bit 0x02 set: this header decides
  Mp3Spec v2Unprotected = v2WithProtection;
  v2Unprotected.h1 = 0xF9;  // MPEG-1 without the bit: scanned past, none decides
  Mp3Spec v2FarAhead = v2WithProtection;
  v2FarAhead.junk = 300000;  // the deciding header several read windows in
  const Case cases[] = {
      {"version 1 tag", tagged("Evening", "The Band  ", 0, false), "Evening", "The Band", 17, 0},
      {"emphasis in the first header", tagged("Evening", "", 1, false), "Evening", "", 17, 1},
      {"title beginning with a blank", tagged(" Lead", "Someone", 0, false), "", "Someone", 17, 0},
      {"behind a version 2 tag", tagged("Hidden", "Nobody", 3, true), "tagged.mp3", "", kNoGenre, 1},
      {"version 2 tag, header with the bit", v2WithProtection, "tagged.mp3", "", kNoGenre, 1},
      {"version 2 tag, no header with the bit", v2Unprotected, "tagged.mp3", "", kNoGenre, 0},
      {"version 2 tag, the header far into the file", v2FarAhead, "tagged.mp3", "", kNoGenre, 1},
      {"no tag", plain, "tagged.mp3", "", kNoGenre, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MusicRig r;
    ASSERT_EQ(r.deck->Load(), 0);
    const std::string path = r.File("tagged.mp3", 1000, Mp3Bytes(c.spec));
    ASSERT_EQ(r.deck->RegisterFile(path, 0), 0);
    EXPECT_EQ(r.TrackTitle(0, 1), c.title);
    std::string first;
    r.deck->GetTrackTitle(kTextFirst, 1, &first, 0);
    EXPECT_EQ(first, path);
    EXPECT_EQ(r.db.GetTrackArtist(0, 1, 1), c.artist);
    const int record = r.deck->FindTrackRecord(0, 1);
    EXPECT_EQ(r.db.GetGenre(record), c.genre);
    DiscRecord rec;
    ASSERT_GE(r.db.ReadRecord(record, rec), 0);
    EXPECT_EQ(rec.trackType, c.emphasis);
    // Reading the album again follows the same rules.
    r.deck->Reload();
    EXPECT_EQ(r.TrackTitle(0, 1), c.title) << "after a reload";
    EXPECT_EQ(r.db.GetTrackArtist(0, 1, 1), c.artist) << "after a reload";
    EXPECT_EQ(r.db.GetGenre(record), c.genre) << "after a reload";
  }
}

TEST(MusicFiles, MovingTracksWithinAndBetweenAlbums) {
  MusicRig r;
  ASSERT_EQ(r.deck->Load(), 0);
  for (const char* name : {"a.wav", "b.wav", "c.wav"}) ASSERT_EQ(r.deck->RegisterFile(r.File(name, 10000), 0), 0);
  // Within one album only the first listed track moves.
  const int both[] = {1, 2};
  ASSERT_EQ(r.deck->MoveTracksToAlbum(0, 2, both, 0, 3), 0);
  EXPECT_EQ((std::vector<std::string>{r.TrackTitle(0, 1), r.TrackTitle(0, 2), r.TrackTitle(0, 3)}),
            (std::vector<std::string>{"b.wav", "c.wav", "a.wav"}));
  // Into another album: both keys recounted.
  const int other = r.deck->CreateFileAlbum(-1);
  const int two[] = {1, 2};
  ASSERT_EQ(r.deck->MoveTracksToAlbum(0, 2, two, other, 1), 0);
  EXPECT_EQ(r.deck->GetTrackCount(0), 1);
  EXPECT_EQ(r.deck->GetTrackCount(other), 2);
  EXPECT_EQ(r.deck->GetDiscTime(other, 0), 20);
  EXPECT_EQ(r.deck->GetDiscTime(0, 0), 10);
  EXPECT_EQ(r.TrackTitle(other, 1), "b.wav");
  // Never into a folder.
  const int folder = r.deck->CreateFolder();
  EXPECT_EQ(r.deck->MoveTracksToAlbum(other, 1, two, folder, 1), kMsgNotIntoFolder);
}

TEST(MusicFiles, AMoveThatFailsHalfWayPutsTheTreeBack) {
  // The writes of moving one album, counted on a copy first.
  auto build = [](MusicRig& r, std::vector<int>* albums, int* folder) {
    ASSERT_EQ(r.deck->Load(), 0);
    for (int i = 0; i < 3; ++i) albums->push_back(r.deck->CreateFileAlbum(-1));
    *folder = r.deck->CreateFolder();
  };
  int oneMove = 0;
  {
    dbtest::CFaultyFileSystem fs;
    MusicRig r(kFiles, &fs);
    std::vector<int> albums;
    int folder = -1;
    build(r, &albums, &folder);
    const int before = fs.writes;
    ASSERT_EQ(r.deck->MoveTracks(1, &albums[0], folder, 0), 0);
    oneMove = fs.writes - before;
    ASSERT_GT(oneMove, 0);
  }
  dbtest::CFaultyFileSystem fs;
  MusicRig r(kFiles, &fs);
  std::vector<int> albums;
  int folder = -1;
  build(r, &albums, &folder);
  const std::vector<int> top = Children(r.db, -1);
  fs.failWriteNo = fs.writes + oneMove + 1;  // the second record's move
  EXPECT_EQ(r.deck->MoveTracks(3, albums.data(), folder, 0), kMsgDatabase);
  EXPECT_EQ(Children(r.db, -1), top);
  EXPECT_EQ(Children(r.db, folder), std::vector<int>{});
  // A record that cannot be read stops the move before anything moved.
  const int bad[] = {albums[0], 9999};
  EXPECT_EQ(r.deck->MoveTracks(2, bad, folder, 0), kMsgDatabase);
  EXPECT_EQ(Children(r.db, -1), top);
  // A folder never goes into a folder, and says so.
  const int sub[] = {r.deck->CreateFolder()};
  EXPECT_EQ(r.deck->MoveTracks(1, sub, folder, 0), deckres::kCannotEdit);
  // Into the folder at the end, then to the top level's head.
  ASSERT_EQ(r.deck->MoveTracks(2, albums.data(), folder, 0), 0);
  EXPECT_EQ(Children(r.db, folder), (std::vector<int>{albums[0], albums[1]}));
  ASSERT_EQ(r.deck->MoveTracks(1, &albums[1], -1, 0), 0);
  EXPECT_EQ(Children(r.db, -1).at(1), albums[1]);
}

TEST(MusicFiles, DeletingKeepsShownAlbumsAndRecountsTheRest) {
  MusicRig r;
  ASSERT_EQ(r.deck->Load(), 0);
  const int folder = r.deck->CreateFolder();
  const int inside = r.deck->CreateFileAlbum(folder);
  const int loose = r.deck->CreateFileAlbum(-1);
  for (const char* name : {"a.wav", "b.wav", "c.wav"}) ASSERT_EQ(r.deck->RegisterFile(r.File(name, 5000), loose), 0);
  // A shown album (in a folder or not) is not deleted, and the caller hears so.
  r.deck->SelectAlbum(inside, 2);
  EXPECT_EQ(r.deck->DeleteRecords({folder, 0}), deckres::kCannotEdit);
  EXPECT_EQ(r.db.GetLink(inside, 2), folder);
  r.deck->SelectAlbum(0, 0);
  const std::vector<int> tracks{2, 0};
  ASSERT_EQ(r.deck->DeleteTracks(&tracks, loose), 0);
  EXPECT_EQ(r.deck->GetTrackCount(loose), 2);
  EXPECT_EQ(r.deck->GetDiscTime(loose, 0), 10);
  EXPECT_EQ(r.TrackTitle(loose, 2), "c.wav");
  ASSERT_EQ(r.deck->DeleteRecords({folder, loose, 0}), 0);
  EXPECT_EQ(Children(r.db, -1), std::vector<int>{0});
}

}  // namespace

namespace {

// A track whose record the disk damaged hides none of the tracks after it:
// each is still found with its time, kind and title, the damaged one is
// found empty, and the file is left as it is.
TEST(MusicFiles, TheTracksBehindADamagedOneAreStillFound) {
  MusicRig r;
  ASSERT_EQ(r.deck->Load(), 0);
  for (int t = 1; t <= 4; ++t)
    ASSERT_EQ(r.deck->RegisterFile(r.File("t" + std::to_string(t) + ".wav", t * 10000), 0), 0);
  const int second = r.deck->FindTrackRecord(0, 2);
  ASSERT_GE(second, 0);
  const std::string path = r.db.GetPath();
  ASSERT_EQ(r.db.Close(), 0);
  auto bytes = dbtest::ReadFile(path);
  std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(dbfmt::RecordOffset(second)), dbfmt::kRecordSize, 0xA5);
  dbtest::WriteFile(path, bytes);
  ASSERT_EQ(r.db.Open(path), 0);

  EXPECT_EQ(r.deck->FindTrackRecord(0, 2), -1);
  EXPECT_EQ(r.deck->GetTrackTime(0, 2), -1);
  for (int t : {1, 3, 4}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(r.deck->GetTrackTime(0, t), t * 10);
    EXPECT_EQ(r.deck->GetTrackMediaKind(t, 0), musicfile::kWav);
    EXPECT_EQ(r.TrackTitle(0, t), "t" + std::to_string(t) + ".wav");
  }
  ASSERT_EQ(r.db.Close(), 0);
  EXPECT_EQ(dbtest::ReadFile(path), bytes);

  // A reload counts the album again: past the damage, so that the tracks
  // behind it stay in the album.
  ASSERT_EQ(r.db.Open(path), 0);
  r.deck->Reload();
  EXPECT_EQ(r.deck->GetTrackCount(0), 4);
  for (int t : {3, 4}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(r.deck->GetTrackTime(0, t), t * 10);
  }
}

// The music library's walks over its folders and albums go past a record
// the disk damaged: a folder's albums and the top level are listed whole,
// in their order, a shown album behind the damage still keeps its folder
// from being deleted (the file left as it is), and a move to a place behind
// the damage puts the album there.
TEST(MusicFiles, TheAlbumsBehindADamagedOneAreStillWalked) {
  struct Case {
    const char* what;
    bool top;          // damaged on the top level's list, else on the folder's
    std::size_t at;    // the damaged record's place on that list
    std::size_t field;  // its 4 bytes at this offset point out of the file; kRecordSize: all garbled
  };
  const Case cases[] = {
      {"an album of the folder garbled whole", false, 1, dbfmt::kRecordSize},
      {"the folder's first album garbled whole", false, 0, dbfmt::kRecordSize},
      {"an album of the folder leading out of the file", false, 1, dbfmt::kOffNext},
      {"an album of the top level garbled whole", true, 2, dbfmt::kRecordSize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MusicRig r;
    ASSERT_EQ(r.deck->Load(), 0);
    const int folder = r.deck->CreateFolder();
    for (int i = 0; i < 4; ++i) ASSERT_GE(r.deck->CreateFileAlbum(folder), 0);
    for (int i = 0; i < 3; ++i) ASSERT_GE(r.deck->CreateFileAlbum(-1), 0);
    // Top: My Album, the loose albums newest first, the folder.
    const std::vector<int> top = Children(r.db, -1);
    const std::vector<int> inside = Children(r.db, folder);
    ASSERT_EQ(top.size(), 5u);
    ASSERT_EQ(inside.size(), 4u);
    const int damaged = (c.top ? top : inside).at(c.at);
    const int mover = top[1];  // a loose album in front of any damage
    ASSERT_NE(mover, damaged);
    r.deck->SelectAlbum(inside.back(), 2);  // shown, behind the damage

    const std::string path = r.db.GetPath();
    ASSERT_EQ(r.db.Close(), 0);
    auto bytes = dbtest::ReadFile(path);
    const std::size_t record = dbfmt::RecordOffset(damaged);
    if (c.field == dbfmt::kRecordSize)
      std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(record), dbfmt::kRecordSize, 0xA5);
    else
      dbfmt::Put32(&bytes[record + c.field], 1000000);
    dbtest::WriteFile(path, bytes);
    ASSERT_EQ(r.db.Open(path), 0);

    EXPECT_EQ(r.deck->GetChildren(folder), inside);
    EXPECT_EQ(r.deck->GetChildren(-1), top);
    EXPECT_EQ(r.deck->CountChildren(-1), 5);
    EXPECT_EQ(r.deck->DeleteRecords({folder, 0}), deckres::kCannotEdit);
    ASSERT_EQ(r.db.Close(), 0);
    EXPECT_EQ(dbtest::ReadFile(path), bytes) << "nothing deleted";
    ASSERT_EQ(r.db.Open(path), 0);

    // Dropped on the folder's third row: behind its third album.
    ASSERT_EQ(r.deck->MoveTracks(1, &mover, folder, 3), 0);
    std::vector<int> moved = inside;
    moved.insert(moved.begin() + 3, mover);
    EXPECT_EQ(r.deck->GetChildren(folder), moved);
    EXPECT_EQ(r.deck->GetTrackCount(folder), 5);

    // Nothing shown: a folder holding a damaged album is not deleted, not
    // even in part, and the caller hears it.
    if (c.top) continue;
    r.deck->SelectAlbum(0, 0);
    ASSERT_EQ(r.db.Close(), 0);
    bytes = dbtest::ReadFile(path);
    ASSERT_EQ(r.db.Open(path), 0);
    EXPECT_LT(r.deck->DeleteRecords({folder, 0}), 0);
    ASSERT_EQ(r.db.Close(), 0);
    EXPECT_EQ(dbtest::ReadFile(path), bytes) << "nothing deleted";
    ASSERT_EQ(r.db.Open(path), 0);
  }
}

// A folder or album behind a record the disk damaged, on the same list, can
// still be moved and deleted: the record before it is found past the
// damage. Where the one before it is the damaged record itself (whose link
// cannot be rewritten), or a folder to delete holds it, the edit is refused
// whole and the file is left as it was.
TEST(MusicFiles, EditsBehindADamagedRecordSucceedOrChangeNothing) {
  enum Edit { kMove, kDelete };
  struct Case {
    const char* what;
    bool top;           // the damaged record on the top level's list, else on the folder's
    std::size_t at;     // its place on that list
    Edit edit;
    bool inFolder;      // the edited record: one of the folder's, else of the top level
    std::size_t which;  // its place on that list
    bool done;          // else refused
  };
  const Case cases[] = {
      {"a folder two behind a damaged top record deleted", true, 2, kDelete, false, 4, true},
      {"an album two behind a damaged album moved to the top", false, 1, kMove, true, 3, true},
      {"an album two behind a damaged album deleted", false, 1, kDelete, true, 3, true},
      {"an album behind a damaged first album moved to the top", false, 0, kMove, true, 2, true},
      {"the album right behind a damaged top record moved", true, 2, kMove, false, 3, false},
      {"the album right behind a damaged top record deleted", true, 2, kDelete, false, 3, false},
      {"the album right behind a damaged album moved", false, 1, kMove, true, 2, false},
      {"a folder holding a damaged album deleted", false, 1, kDelete, false, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MusicRig r;
    ASSERT_EQ(r.deck->Load(), 0);
    const int folder = r.deck->CreateFolder();
    for (int i = 0; i < 4; ++i) ASSERT_GE(r.deck->CreateFileAlbum(folder), 0);
    for (int i = 0; i < 3; ++i) ASSERT_GE(r.deck->CreateFileAlbum(-1), 0);
    // Top: My Album, the loose albums newest first, the folder.
    const std::vector<int> top = Children(r.db, -1);
    const std::vector<int> inside = Children(r.db, folder);
    ASSERT_EQ(top.size(), 5u);
    ASSERT_EQ(top.back(), folder);
    ASSERT_EQ(inside.size(), 4u);
    const int damaged = (c.top ? top : inside).at(c.at);
    const int edited = (c.inFolder ? inside : top).at(c.which);
    const int live = r.db.GetLiveCount();

    const std::string path = r.db.GetPath();
    ASSERT_EQ(r.db.Close(), 0);
    auto bytes = dbtest::ReadFile(path);
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(dbfmt::RecordOffset(damaged)), dbfmt::kRecordSize, 0xA5);
    dbtest::WriteFile(path, bytes);
    ASSERT_EQ(r.db.Open(path), 0);

    const int rc = c.edit == kDelete ? r.deck->DeleteRecords({edited, 0})
                                     : r.deck->MoveTracks(1, &edited, c.inFolder ? -1 : folder, 0);
    if (!c.done) {
      EXPECT_EQ(rc, c.edit == kDelete ? dbres::kDamaged : kMsgDatabase);
      ASSERT_EQ(r.db.Close(), 0);
      EXPECT_EQ(dbtest::ReadFile(path), bytes) << "nothing changed";
      continue;
    }
    ASSERT_EQ(rc, 0);
    std::vector<int> from = c.inFolder ? inside : top;
    from.erase(std::find(from.begin(), from.end(), edited));
    EXPECT_EQ(r.deck->GetChildren(c.inFolder ? folder : -1), from);
    if (c.edit == kMove) {
      // Into the folder at its end; to the top level behind My Album.
      std::vector<int> to = c.inFolder ? top : inside;
      to.insert(c.inFolder ? to.begin() + 1 : to.end(), edited);
      EXPECT_EQ(r.deck->GetChildren(c.inFolder ? -1 : folder), to);
      EXPECT_EQ(r.db.GetLiveCount(), live);
    } else {
      EXPECT_EQ(r.db.GetLiveCount(), live - (edited == folder ? 1 + static_cast<int>(inside.size()) : 1));
    }
    DiscRecord rec;
    EXPECT_EQ(r.db.ReadRecord(damaged, rec), dbres::kDamaged) << "left as it is";
  }
}

TEST(MusicFiles, ReloadKeepsEveryFileAndReadsLengthsAgain) {
  using namespace musictest;
  MusicRig r;
  ASSERT_EQ(r.deck->Load(), 0);
  const std::string a = r.File("a.wav", 4000), b = r.File("b.wav", 6000);
  ASSERT_EQ(r.deck->RegisterFile(a, 0), 0);
  ASSERT_EQ(r.deck->RegisterFile(b, 0), 0);
  ASSERT_EQ(r.deck->SetTrackTitle(kTextSecond, 1, "edited", 0), 0);
  r.files->lengthMs[b] = 9000;  // the file changed on the disk
  r.deck->Reload();
  EXPECT_EQ(r.db.GetFilePath(r.deck->FindTrackRecord(0, 1)), a);
  EXPECT_EQ(r.db.GetFilePath(r.deck->FindTrackRecord(0, 2)), b);
  EXPECT_EQ(r.deck->GetTrackTime(0, 2), 9);
  EXPECT_EQ(r.deck->GetDiscTime(0, 0), 13);
  EXPECT_TRUE(r.log.Has({hint::kCategoryAudioFiles, pchint::kReloaded, 0, 0, 0, 0}));
}

}  // namespace

// The file-library panel and the erase dialog reach the deck only through
// their interfaces.
TEST(MusicFiles, ThePanelsRegisterAndEraseThroughTheirInterfaces) {
  struct Case {
    const char* name;
    const char* file;
    int lengthMs;  // -1: the player refuses the file
    int tracksBefore;
    int albumSeconds;  // the album's total before
    int expected;
  };
  const Case cases[] = {
      {"registered", "a.wav", 2000, 0, 0, CFileRegisterApi::kRegistered},
      {"unknown format", "a.txt", 2000, 0, 0, CFileRegisterApi::kUnsupported},
      {"album full", "a.wav", 2000, 255, 0, CFileRegisterApi::kTooManyTracks},
      {"track too long", "a.wav", 32768 * 1000, 0, 0, CFileRegisterApi::kTrackTooLong},
      {"album too long", "a.wav", 61 * 1000, 0, 255 * 3600 + 58 * 60 + 59, CFileRegisterApi::kAlbumTooLong},
      // A refusal without a result of its own comes as its message.
      {"player refuses", "a.wma", -1, 0, 0, kMsgCannotOpen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MusicRig r;
    ASSERT_EQ(r.deck->Load(), 0);
    auto* files = dynamic_cast<CFileRegisterApi*>(static_cast<CDiscDeck*>(r.deck.get()));
    ASSERT_NE(files, nullptr);
    const int album = files->CreateFileAlbum(-1);
    ASSERT_GE(album, 1);
    for (int t = 0; t < c.tracksBefore; ++t) ASSERT_GE(r.db.InsertTrack(album, t), 0);
    TocKey key{};
    key[1] = static_cast<std::uint8_t>(c.tracksBefore);
    key[2] = static_cast<std::uint8_t>(c.albumSeconds / 3600);
    key[3] = static_cast<std::uint8_t>(c.albumSeconds / 60 % 60);
    key[4] = static_cast<std::uint8_t>(c.albumSeconds % 60);
    ASSERT_EQ(r.db.SetTocKey(album, key), 0);
    std::string path = r.dir / c.file;
    if (c.lengthMs >= 0) path = r.File(c.file, c.lengthMs);
    EXPECT_EQ(files->RegisterMusicFile(path, album), c.expected);
  }

  MusicRig r;
  ASSERT_EQ(r.deck->Load(), 0);
  CDiscDeck* deck = r.deck.get();
  auto* files = dynamic_cast<CFileRegisterApi*>(deck);
  auto* erase = dynamic_cast<CPcEraseApi*>(deck);
  ASSERT_TRUE(files != nullptr && erase != nullptr);
  const int folder = files->CreateFolder();
  EXPECT_EQ(Children(r.db, -1), (std::vector<int>{0, folder}));
  for (const char* name : {"a.wav", "b.wav", "c.wav"}) ASSERT_EQ(files->RegisterMusicFile(r.File(name, 3000), 0), 0);
  // The panel's report after its files reaches the shown album's views.
  r.log.hints.clear();
  files->ReportChanged();
  r.Pump();
  EXPECT_TRUE(r.log.Has(hint::kCategoryAudioFiles, pchint::kDisc, 0));
  // The erase dialog deletes chosen tracks, then whole records.
  const std::vector<int> second = {2};
  EXPECT_EQ(erase->DeleteTracks(&second, 0), 0);
  EXPECT_EQ(r.deck->GetTrackCount(0), 2);
  EXPECT_EQ(r.TrackTitle(0, 2), "c.wav");
  EXPECT_EQ(erase->DeleteItems({folder}, 0), 0);
  EXPECT_EQ(Children(r.db, -1), std::vector<int>{0});
  EXPECT_EQ(erase->DeleteTracks(nullptr, 0), 0);
  EXPECT_EQ(r.deck->GetTrackCount(0), 0);
}
