// Registering music files in the library as a user's desktop does it, with a
// sound output present, beside TagLib's own read and a plain read of the
// same files in the same run; and the database side of a long registration.
// The goals: a WAV file registered within 2x of TagLib's read of it, an MP3
// file (whose frames are walked) within 1.5x of a plain read of it,
// and 65,000 records in under 5 s.
//   BM_TagLibRead/<kind>    TagLib's length and tags of one 4-minute file
//   BM_FileRead             the MP3 file read through once in 128 KiB
//                           reads: the floor of any walk that sees every
//                           frame header
//   BM_OurLengthAndTags     our frame walk and tag read of the MP3 file, in
//                           one opening of it, as registration reads it
//   BM_RegisterFile/<kind>  one file registered, as the user adds it (the
//                           player's open, the frame walk of an MP3 file,
//                           tags, records) into albums of 20 files, with the
//                           desktop's sound output
//   BM_Insert65000          65,000 files registered with a player that
//                           answers at once: the database's part, per run
//   BM_ReadAlbumFiles       a folder of 250 half-minute MP3 files (an
//                           album's most a user adds at once) read through
//                           once each in 128 KiB reads: the floor
//   BM_RegisterAlbum        the same 250 files registered into a new album
//                           as the file-library panel does it (one run, the
//                           files one after the other; no window takes the
//                           report of the change), with the desktop's sound
//                           output; goal: within 2x of BM_ReadAlbumFiles
// Kinds: 0 MP3 (128 kbit/s, version 1 tag), 1 WAV (44.1 kHz 16-bit stereo).
// A FLAC file is not a kind the library registers: it is refused by its name
// before it is opened, so there is no registration of one to time.
//
// Run it on a desktop with a sound output, or under the private sound server:
//   scripts/sound-server.sh run build/bench/pcaudio/music_files_bench
// Without an output BM_RegisterFile reports an error rather than measure a
// path no user's desktop runs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/skin_app.h"
#include "discdb/disc_database.h"
#include "pcaudio/desktop_player.h"
#include "pcaudio/file_media_deck.h"
#include "pcaudio/music_file_info.h"
#include "platform/ui/media_stream.h"
#include "tests/pcaudio/mp3_bytes.h"

namespace {

constexpr int kFiles = 8;
constexpr int kAlbumFiles = 20;
constexpr int kFourMinutes = 9190;  // frames of 26.12 ms at 128 kbit/s
constexpr int kSeconds = 240;
enum Kind { kMp3, kWav, kKinds };
constexpr const char* kKindNames[kKinds] = {"mp3", "wav"};

void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A 4-minute WAV file of silence: its header written, its samples left as a
// hole of the file (TagLib and the player read the header only).
bool WriteSilentWave(const std::string& path) {
  constexpr std::uint32_t kRate = 44100, kChannels = 2, kBytesPerSample = 2;
  constexpr std::uint32_t kData = kSeconds * kRate * kChannels * kBytesPerSample;
  std::vector<std::uint8_t> head(44, 0);
  const char* tags[] = {"RIFF", "WAVE", "fmt ", "data"};
  const std::size_t at[] = {0, 8, 12, 36};
  for (int i = 0; i < 4; ++i) std::copy(tags[i], tags[i] + 4, head.begin() + static_cast<std::ptrdiff_t>(at[i]));
  Put32(head, 4, 36 + kData);
  Put32(head, 16, 16);
  Put32(head, 20, 1 | (kChannels << 16));  // PCM, two channels
  Put32(head, 24, kRate);
  Put32(head, 28, kRate * kChannels * kBytesPerSample);
  Put32(head, 32, (kChannels * kBytesPerSample) | (16 << 16));
  Put32(head, 40, kData);
  Write(path, head);
  std::error_code ec;
  std::filesystem::resize_file(path, head.size() + kData, ec);
  return !ec;
}

// An MP3 file of `frames` frames with a version 1 tag of that title by
// "Band", padded when `index` is odd.
void WriteTaggedMp3(const std::string& path, int frames, int index, std::string title) {
  musictest::Mp3Spec spec;
  spec.frames = frames;
  spec.padding = (index & 1) != 0;
  spec.v1Tag = true;
  spec.title = std::move(title);
  spec.artist = "Band";
  spec.genre = 17;
  Write(path, musictest::Mp3Bytes(spec));
}

// Eight files of each kind, written once per run (the page cache then holds
// them).
struct Folder {
  benchapp::TempFolder dir{"music-files-bench"};
  std::array<std::vector<std::string>, kKinds> paths;
  Folder() {
    for (int i = 0; i < kFiles; ++i) {
      paths[kMp3].push_back(dir.path + "/song" + std::to_string(i) + ".mp3");
      WriteTaggedMp3(paths[kMp3].back(), kFourMinutes, i, "Song " + std::to_string(i));
      const std::string wav = dir.path + "/song" + std::to_string(i) + ".wav";
      if (WriteSilentWave(wav)) paths[kWav].push_back(wav);
    }
  }
};

const Folder& Files() {
  static Folder folder;
  return folder;
}

// The files of the benchmark's kind, or none (the benchmark then says why).
const std::vector<std::string>* FilesOf(benchmark::State& state) {
  const auto kind = static_cast<std::size_t>(state.range(0));
  state.SetLabel(kKindNames[kind]);
  const std::vector<std::string>& paths = Files().paths[kind];
  if (paths.size() != kFiles) {
    state.SkipWithError("the files could not be made");
    return nullptr;
  }
  return &paths;
}

void BM_TagLibRead(benchmark::State& state) {
  const std::vector<std::string>* paths = FilesOf(state);
  if (paths == nullptr) return;
  std::size_t i = 0;
  for (auto _ : state) {
    TagLib::FileRef file((*paths)[i++ % kFiles].c_str(), true, TagLib::AudioProperties::Accurate);
    benchmark::DoNotOptimize(file.audioProperties()->lengthInMilliseconds());
    benchmark::DoNotOptimize(file.tag()->title().size());
  }
}
BENCHMARK(BM_TagLibRead)->DenseRange(kMp3, kWav)->Unit(benchmark::kMicrosecond);

void BM_OurLengthAndTags(benchmark::State& state) {
  const std::vector<std::string>& paths = Files().paths[kMp3];
  std::size_t i = 0;
  for (auto _ : state) {
    const musicfile::Mp3Facts facts = musicfile::ReadMp3(paths[i++ % kFiles]);
    benchmark::DoNotOptimize(facts.seconds);
    benchmark::DoNotOptimize(facts.tags.title.size());
  }
}
BENCHMARK(BM_OurLengthAndTags)->Unit(benchmark::kMicrosecond);

void BM_FileRead(benchmark::State& state) {
  const std::vector<std::string>& paths = Files().paths[kMp3];
  std::vector<char> buffer(128 * 1024);
  std::size_t i = 0;
  for (auto _ : state) {
    const int fd = ::open(paths[i++ % kFiles].c_str(), O_RDONLY | O_CLOEXEC);
    std::size_t total = 0;
    for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;) total += static_cast<std::size_t>(got);
    ::close(fd);
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_FileRead)->Unit(benchmark::kMicrosecond);

// A fresh music-file database in a folder of its own and its deck, filling
// albums of so many tracks one after the other.
struct Library {
  benchapp::TempFolder dir{"music-db-bench"};
  CDiscDatabase db;
  std::unique_ptr<CFileMediaDeck> deck;
  int album = 0;
  int albumTracks = musicdeck::kMaxTracks;
  Library(MediaPlayerFactory players, int tracks) : albumTracks(tracks) {
    const std::string path = dir.path + "/media.2db";
    if (db.Create(path, dbfmt::kFileMedia) != 0 || (!db.IsOpen() && db.Open(path) != 0)) return;
    deck = std::make_unique<CFileMediaDeck>(musicdeck::kFiles, nullptr, nullptr, nullptr, &db, nullptr,
                                            std::move(players));
    if (deck->Load() != 0) deck.reset();
  }
  // Registers one file; a full album makes way for a new one.
  bool Register(const std::string& path) {
    if (deck->GetTrackCount(album) >= albumTracks) album = deck->CreateFileAlbum(-1);
    return album >= 0 && deck->RegisterFile(path, album) == 0;
  }
};

void BM_RegisterFile(benchmark::State& state) {
  const std::vector<std::string>* paths = FilesOf(state);
  if (paths == nullptr) return;
  benchapp::SkinApp("music_files_bench");
  if (!plat::MediaStream::HasAudioOutput()) {
    state.SkipWithError("no sound output: run under scripts/sound-server.sh run");
    return;
  }
  // A user's folder of an album's files into an album of its own.
  Library lib(CDesktopPlayer::Factory(), kAlbumFiles);
  if (!lib.deck) {
    state.SkipWithError("no library");
    return;
  }
  // A folder's files registered one after the other are one run.
  const std::shared_ptr<void> run = lib.deck->BeginRun();
  std::size_t i = 0;
  for (auto _ : state)
    if (!lib.Register((*paths)[i++ % kFiles])) state.SkipWithError("registration refused");
}
BENCHMARK(BM_RegisterFile)->DenseRange(kMp3, kWav)->Unit(benchmark::kMicrosecond);

// Answers every open at once with a length of three minutes.
class InstantPlayer : public CMediaPlayer {
 public:
  int Open(const std::string&) override { return 0; }
  int GetEnd() override { return 180000; }
  int GetPosition() override { return 0; }
  int GetMode() override { return kModeStopped; }
  int Play() override { return 0; }
  int PlayFrom(int) override { return 0; }
  int Seek(int) override { return 0; }
  int Pause() override { return 0; }
  int Resume() override { return 0; }
  int Stop() override { return 0; }
  void Close() override {}
};

void BM_Insert65000(benchmark::State& state) {
  constexpr int kRecords = 65000;
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto lib = std::make_unique<Library>([] { return std::make_unique<InstantPlayer>(); }, musicdeck::kMaxTracks);
    // A WAV name: no frame walk or tag read, only the records.
    const std::string path = lib->dir.path + "/tone.wav";
    Write(path, {0, 0, 0, 0});
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    std::shared_ptr<void> run = lib->deck->BeginRun();
    for (int n = 0; n < kRecords; ++n)
      if (!lib->Register(path)) {
        state.SkipWithError("registration refused");
        break;
      }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    run.reset();
    lib.reset();
    state.ResumeTiming();
  }
  state.counters["us_per_record"] = seconds * 1e6 / kRecords / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Insert65000)->Unit(benchmark::kSecond)->Iterations(1);

constexpr int kAlbumOfFiles = 250;
constexpr int kHalfMinute = 1148;  // frames of 26.12 ms

// A folder of an album's half-minute MP3 files, each with a version 1 tag,
// written once per run.
struct AlbumFolder {
  benchapp::TempFolder dir{"music-album-bench"};
  std::vector<std::string> paths;
  AlbumFolder() {
    for (int i = 0; i < kAlbumOfFiles; ++i) {
      paths.push_back(dir.path + "/track" + std::to_string(i + 1) + ".mp3");
      WriteTaggedMp3(paths.back(), kHalfMinute, i, "Track " + std::to_string(i + 1));
    }
  }
};

const AlbumFolder& AlbumFiles() {
  static AlbumFolder folder;
  return folder;
}

void BM_ReadAlbumFiles(benchmark::State& state) {
  const std::vector<std::string>& paths = AlbumFiles().paths;
  std::vector<char> buffer(128 * 1024);
  for (auto _ : state) {
    std::size_t total = 0;
    for (const std::string& path : paths) {
      const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;) total += static_cast<std::size_t>(got);
      ::close(fd);
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_ReadAlbumFiles)->Unit(benchmark::kMillisecond);

void BM_RegisterAlbum(benchmark::State& state) {
  const std::vector<std::string>& paths = AlbumFiles().paths;
  benchapp::SkinApp("music_files_bench");
  if (!plat::MediaStream::HasAudioOutput()) {
    state.SkipWithError("no sound output: run under scripts/sound-server.sh run");
    return;
  }
  Library lib(CDesktopPlayer::Factory(), musicdeck::kMaxTracks);
  if (!lib.deck) {
    state.SkipWithError("no library");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    const int album = lib.deck->CreateFileAlbum(-1);
    state.ResumeTiming();
    const std::shared_ptr<void> run = lib.deck->BeginRun();
    for (const std::string& path : paths)
      if (lib.deck->RegisterMusicFile(path, album) != CFileRegisterApi::kRegistered) {
        state.SkipWithError("registration refused");
        return;
      }
  }
}
BENCHMARK(BM_RegisterAlbum)->Unit(benchmark::kMillisecond);

}  // namespace
