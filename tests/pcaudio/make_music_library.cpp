// Makes a music library for the real program's check: "pcmusic.2db" in the
// given folder with its first album and one registered tone file.
//   make_music_library DATABASE_FOLDER WAV_FILE
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include "discdb/disc_database.h"
#include "pcaudio/desktop_player.h"
#include "pcaudio/music_lib_deck.h"
#include "platform/ui/sound.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_music_library DATABASE_FOLDER WAV_FILE\n");
    return 2;
  }
  const std::string folder = argv[1], wav = argv[2];
  std::vector<std::int16_t> pcm(22050 * 30);
  // A step of 0.1 radian at 22050 samples a second gives a tone of about 351 Hz; the peak of 6000
  // fits 16 bits.
  for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<std::int16_t>(6000 * std::sin(i * 0.1));
  const auto bytes = plat::MakeWaveFile(pcm, 22050);
  // The temporary stream closes at the end of this statement, so the file is complete before
  // RegisterFile reads it.
  std::ofstream(wav, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  CDiscDatabase db;
  const std::string path = folder + "/" + dbfile::kMusicLibrary;
  if (db.Create(path, dbfmt::kFileMedia) != 0 || (!db.IsOpen() && db.Open(path) != 0)) return 1;
  plat::MediaFilePlayer::Options options;
  options.soundOutput = false;
  CMusicLibDeck deck(nullptr, nullptr, nullptr, &db, nullptr, CDesktopPlayer::Factory(options), {});
  // Load must come first: on a fresh database it adds the album at record 0, which the
  // registration below names as its target.
  if (deck.Load() != 0) return 1;
  const int rc = deck.RegisterFile(wav, 0);
  if (rc != 0) {
    std::fprintf(stderr, "registration refused: %d\n", rc);
    return 1;
  }
  // A failing close also fails the run, so exit code 0 means the database closed without error.
  return db.Close() == 0 ? 0 : 1;
}
