#pragma once
// The hard-disk model as the play-list panes and view use it: play lists
// from 501, tracks by album, selections, its play state, and the moves and
// additions it was asked for; handed to the program through the part
// registry.
//
// Header only: the list-area and the view tests share it.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/panes/media_fakes.h"

namespace musictest {

class PlayListHd : public panetest::FakeHd {
 public:
  using FakeHd::FakeHd;
  int GetSecondRangeStart() override { return 501; }
  int GetSecondRangeAlbums() override { return lists; }
  int GetTrackCount(int album) override {
    const auto it = tracks.find(album);
    return it != tracks.end() ? it->second : 0;
  }
  void GetTrackTitle(int, int track, std::string* out, int album) override {
    *out = "List" + std::to_string(album) + " song " + std::to_string(track);
  }
  int GetDiscState(int album) override { return tracks.count(album) != 0 ? 2 : 4; }
  int GetSelectedTracks(std::vector<int>* out, int album) override {
    *out = album == selectedAlbum ? selected : std::vector<int>{};
    return static_cast<int>(out->size());
  }
  int MoveTrack(int fromAlbum, int fromTrack, int toAlbum, int toTrack) override {
    moves.push_back({fromAlbum, fromTrack, toAlbum, toTrack});
    return 0;
  }
  int CopyToAlbum(int album, int track, int list, int position) override {
    adds.push_back({album, track, list, position});
    return 0;
  }
  int CopyTrackSet(const HdTrackSet& set, int list) override {
    sets.push_back({set, list});
    return 0;
  }
  int GetCurrentDisc() override { return current; }
  PlayState CurrentPlayState() override { return state; }

  int lists = 4;
  std::map<int, int> tracks{{501, 5}, {502, 2}};
  int selectedAlbum = 7;
  std::vector<int> selected;
  std::vector<std::array<int, 4>> moves;
  std::vector<std::array<int, 4>> adds;
  std::vector<std::pair<HdTrackSet, int>> sets;
  int current = 1;
  PlayState state = PlayState::kStop;
};

class PlayListNeighbours : public panetest::MediaNeighbours {
 public:
  std::unique_ptr<CDiscDeck> NewHdDeck(CCommDriver* link, CUnitDocument* doc, plat::HWND, CSystemUnit* unit,
                                       CAppRecJob*) override {
    auto deck = std::make_unique<PlayListHd>(link, doc, unit);
    play = deck.get();
    return deck;
  }
  PlayListHd* play = nullptr;
};

}  // namespace musictest
