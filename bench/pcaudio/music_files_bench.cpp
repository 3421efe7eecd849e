// Registering music files in the library, beside TagLib's own read of the
// same files in the same run (the goal: ours within 2x of TagLib's per file),
// and the database side of a long registration (the goal: 65,000 records in
// under 5 s).
//   BM_TagLibRead        TagLib's length and tags of one 4-minute MP3
//   BM_OurLengthAndTags  our frame walk and tag read of the same file
//   BM_FileRead          the file read through once in 128 KiB reads: the
//                        floor of any walk that sees every frame header
//   BM_RegisterFile      one file registered, as the user adds it (player
//                        open with TagLib, frame walk, tags, records)
//   BM_Insert65000       65,000 files registered with a player that answers
//                        at once: the database's part, per run
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/skin_app.h"
#include "discdb/disc_database.h"
#include "pcaudio/desktop_player.h"
#include "pcaudio/file_media_deck.h"
#include "pcaudio/music_file_info.h"
#include "tests/pcaudio/mp3_bytes.h"

namespace {

constexpr int kFiles = 8;
constexpr int kFourMinutes = 9190;  // frames of 26.12 ms at 128 kbit/s

void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Eight 4-minute MP3 files with a version 1 tag, written once per run (the
// page cache then holds them).
struct Folder {
  benchapp::TempFolder dir{"music-files-bench"};
  std::vector<std::string> paths;
  Folder() {
    for (int i = 0; i < kFiles; ++i) {
      musictest::Mp3Spec spec;
      spec.frames = kFourMinutes;
      spec.padding = (i & 1) != 0;
      spec.v1Tag = true;
      spec.title = "Song " + std::to_string(i);
      spec.artist = "Band";
      spec.genre = 17;
      paths.push_back(dir.path + "/song" + std::to_string(i) + ".mp3");
      Write(paths.back(), musictest::Mp3Bytes(spec));
    }
  }
};

const Folder& Files() {
  static Folder folder;
  return folder;
}

void BM_TagLibRead(benchmark::State& state) {
  const Folder& f = Files();
  std::size_t i = 0;
  for (auto _ : state) {
    TagLib::FileRef file(f.paths[i++ % kFiles].c_str(), true, TagLib::AudioProperties::Accurate);
    benchmark::DoNotOptimize(file.audioProperties()->lengthInMilliseconds());
    benchmark::DoNotOptimize(file.tag()->title().size());
  }
}
BENCHMARK(BM_TagLibRead)->Unit(benchmark::kMicrosecond);

void BM_OurLengthAndTags(benchmark::State& state) {
  const Folder& f = Files();
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& path = f.paths[i++ % kFiles];
    benchmark::DoNotOptimize(musicfile::Mp3SecondsByFrames(path));
    benchmark::DoNotOptimize(musicfile::ReadMp3Tags(path).title.size());
  }
}
BENCHMARK(BM_OurLengthAndTags)->Unit(benchmark::kMicrosecond);

void BM_FileRead(benchmark::State& state) {
  const Folder& f = Files();
  std::vector<char> buffer(128 * 1024);
  std::size_t i = 0;
  for (auto _ : state) {
    const int fd = ::open(f.paths[i++ % kFiles].c_str(), O_RDONLY | O_CLOEXEC);
    std::size_t total = 0;
    for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;) total += static_cast<std::size_t>(got);
    ::close(fd);
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_FileRead)->Unit(benchmark::kMicrosecond);

// A fresh music-file database in a folder of its own and its deck.
struct Library {
  benchapp::TempFolder dir{"music-db-bench"};
  CDiscDatabase db;
  std::unique_ptr<CFileMediaDeck> deck;
  int album = 0;
  explicit Library(MediaPlayerFactory players) {
    const std::string path = dir.path + "/media.2db";
    if (db.Create(path, dbfmt::kFileMedia) != 0 || (!db.IsOpen() && db.Open(path) != 0)) return;
    deck = std::make_unique<CFileMediaDeck>(musicdeck::kFiles, nullptr, nullptr, nullptr, &db, nullptr,
                                            std::move(players));
    if (deck->Load() != 0) deck.reset();
  }
  // Registers one file; a full album makes way for a new one.
  bool Register(const std::string& path) {
    if (deck->GetTrackCount(album) >= musicdeck::kMaxTracks) album = deck->CreateFileAlbum(-1);
    return album >= 0 && deck->RegisterFile(path, album) == 0;
  }
};

void BM_RegisterFile(benchmark::State& state) {
  const Folder& f = Files();
  plat::MediaFilePlayer::Options options;
  options.soundOutput = false;
  Library lib(CDesktopPlayer::Factory(options));
  if (!lib.deck) {
    state.SkipWithError("no library");
    return;
  }
  // A folder's files registered one after the other are one run.
  const std::shared_ptr<void> run = lib.deck->BeginRun();
  std::size_t i = 0;
  for (auto _ : state)
    if (!lib.Register(f.paths[i++ % kFiles])) state.SkipWithError("registration refused");
}
BENCHMARK(BM_RegisterFile)->Unit(benchmark::kMicrosecond);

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
    auto lib = std::make_unique<Library>([] { return std::make_unique<InstantPlayer>(); });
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

}  // namespace
