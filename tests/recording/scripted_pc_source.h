#pragma once
// A PC-side source for the recording job's track-by-track runs: the PC
// audio files (or the PC CD drive) with a list of tracks on one album. It
// records what the job asks of it and plays only in the test's script: the
// test ends a track by offering its track-end report.
#include <string>
#include <vector>

#include "units/disc_deck.h"

namespace rectest {

class ScriptedPcSource : public CDiscDeck {
 public:
  struct Track {
    int seconds;
    std::string title;
  };
  ScriptedPcSource(int kind, std::vector<Track> tracks) : m_tracks(std::move(tracks)) {
    m_nDeckKind = kind;
    m_discStates.fill(discstate::kLoaded);
  }
  // The album (PC files) or disc the tracks are on.
  static constexpr int kAlbum = 1;

  int Stop() override {
    log.push_back("stop");
    state = PlayState::kStop;
    return 0;
  }
  int Pause() override {
    log.push_back("pause");
    state = state == PlayState::kPlay ? PlayState::kPause : PlayState::kPlay;
    return 0;
  }
  int PauseAt(int disc, int track) override {
    log.push_back("cue " + std::to_string(disc) + "/" + std::to_string(track));
    state = PlayState::kPause;
    current = track;
    return 0;
  }
  void SetSourceFlag() override { log.push_back("dubbing on"); }
  void ClearSourceFlag() override { log.push_back("dubbing off"); }
  PlayState CurrentPlayState() override { return state; }
  int GetCurrentDisc() override { return kAlbum; }
  int GetCurrentTrack() override { return current; }
  int GetDiscSlotCount() override { return 1; }
  int GetTrackCount(int) override { return static_cast<int>(m_tracks.size()); }
  int GetTrackTime(int, int track) override {
    return track >= 1 && track <= GetTrackCount(0) ? m_tracks[static_cast<std::size_t>(track - 1)].seconds : 0;
  }
  void GetTrackTitle(int, int track, std::string* out, int) override {
    *out = track >= 1 && track <= GetTrackCount(0) ? m_tracks[static_cast<std::size_t>(track - 1)].title : "";
  }
  void GetDiscTitle(int, std::string* out, int) override { *out = "Scripted Album"; }
  int GetSelectedTracks(std::vector<int>* out, int) override {
    *out = selected;
    return static_cast<int>(out->size());
  }

  PlayState state = PlayState::kStop;
  int current = 0;
  std::vector<int> selected;
  std::vector<std::string> log;

 private:
  std::vector<Track> m_tracks;
};

}  // namespace rectest
