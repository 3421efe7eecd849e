#pragma once
// The music-file sources' rig without a stereo: a fresh media database in a
// folder of its own, a main window on a time line (TestHost), and a file
// player double whose files, lengths and refusals the test sets.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "discdb/disc_database.h"
#include "pcaudio/file_media_deck.h"
#include "tests/discdb/test_support.h"
#include "tests/pcaudio/test_host.h"
#include "tests/units/units_test_util.h"

namespace musictest {

// What the player double knows: the length of every file it opens (others
// are refused) and how often it was asked to open one.
struct PlayerFiles {
  std::map<std::string, int> lengthMs;
  int opens = 0;
};

class FakePlayer : public CMediaPlayer {
 public:
  explicit FakePlayer(std::shared_ptr<PlayerFiles> files) : m_files(std::move(files)) {}
  int Open(const std::string& path) override {
    ++m_files->opens;
    auto it = m_files->lengthMs.find(path);
    if (it == m_files->lengthMs.end()) return -1;
    m_end = it->second;
    m_mode = kModeStopped;
    return 0;
  }
  int GetEnd() override { return m_end; }
  int GetPosition() override { return m_position; }
  int GetMode() override { return m_mode; }
  int Play() override { m_mode = kModePlaying; return 0; }
  int PlayFrom(int ms) override { m_position = ms; return Play(); }
  int Seek(int ms) override { m_position = ms < 0 ? 0 : ms; return 0; }
  int Pause() override { m_mode = kModePaused; return 0; }
  int Resume() override { return Play(); }
  int Stop() override { m_mode = kModeStopped; return 0; }
  void Close() override { m_mode = kModeNotReady; }

 private:
  std::shared_ptr<PlayerFiles> m_files;
  int m_end = 0, m_position = 0, m_mode = kModeNotReady;
};

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class MusicRig {
 public:
  explicit MusicRig(const MusicDeckTable& table = musicdeck::kFiles, CFileSystem* fs = nullptr) : db(fs) {
    doc.AddView(&log);
    EXPECT_EQ(db.Create(dir / "media.2db", dbfmt::kFileMedia), 0);
    if (!db.IsOpen()) {
      EXPECT_EQ(db.Open(dir / "media.2db"), 0);
    }
    auto owned = std::make_unique<pccdtest::TestHost>();
    host = owned.get();
    deck = std::make_unique<CFileMediaDeck>(table, nullptr, &doc, nullptr, &db, std::move(owned), Players());
  }
  // A new deck of the table on the given players (and link).
  void MakeDeck(const MusicDeckTable& table, MediaPlayerFactory players, CCommDriver* link = nullptr) {
    deck.reset();
    auto owned = std::make_unique<pccdtest::TestHost>();
    host = owned.get();
    deck = std::make_unique<CFileMediaDeck>(table, link, &doc, nullptr, &db, std::move(owned), std::move(players));
  }
  MediaPlayerFactory Players() {
    return [f = files] { return std::make_unique<FakePlayer>(f); };
  }
  // A file in the rig's folder that the player double opens with that length.
  std::string File(const std::string& name, int ms, const std::vector<std::uint8_t>& bytes = {0, 0, 0, 0}) {
    const std::string path = dir / name;
    WriteBytes(path, bytes);
    files->lengthMs[path] = ms;
    return path;
  }
  // Hands every posted report back to the deck.
  void Pump() {
    std::pair<std::uint32_t, std::uint32_t> r;
    while (host->TakeReport(&r)) deck->OnDeviceEvent(static_cast<DeviceEventCode>(r.first), r.second);
  }
  std::string TrackTitle(int album, int track) {
    std::string text;
    deck->GetTrackTitle(kTextSecond, track, &text, album);
    return text;
  }

  dbtest::TempDir dir;
  unittest::HintLog log;
  unittest::TestDocument doc;
  CDiscDatabase db;
  std::shared_ptr<PlayerFiles> files = std::make_shared<PlayerFiles>();
  pccdtest::TestHost* host = nullptr;
  std::unique_ptr<CFileMediaDeck> deck;
};

}  // namespace musictest
