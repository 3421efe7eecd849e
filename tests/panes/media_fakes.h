#pragma once
// Stand-ins for the models the media trees reach through interfaces: the
// hard-disk unit's albums, the music-file source and the recording job,
// handed to the program through the part registry.
//
// Header only: the pane and the source-window tests share it.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/api/hd_unit.h"
#include "app/api/pc_sources.h"
#include "app/api/recording.h"
#include "platform/ui/testing.h"
#include "tests/common/neighbour_parts.h"
#include "units/disc_deck.h"
#include "tests/common/hd_unit_stand_in.h"

namespace panetest {

// Answers the program's message boxes and keeps their texts.
struct Boxes {
  explicit Boxes(int answer) {
    plat::test::SetMessageBoxHook([this, answer](const std::string& text, const std::string&, plat::UINT) {
      texts.push_back(text);
      return answer;
    });
  }
  ~Boxes() { plat::test::SetMessageBoxHook(nullptr); }
  std::vector<std::string> texts;
};

// The hard-disk model as the trees see it: albums, their states and the
// play lists, and what it was asked to play.
class FakeHd : public CDiscDeck, public CHdUnitStandIn {
 public:
  FakeHd(CCommDriver* link, CUnitDocument* doc, CSystemUnit* unit) : CDiscDeck(0x60, link, doc, unit, nullptr) {}
  int Refresh() override { return 0; }
  bool SwitchFunction(int) override { return false; }
  int SelectAlbum(int album) override {
    if (onSelect) onSelect();
    selected.push_back(album);
    return 0;
  }
  int GetAlbumCount() override { return albums; }
  int GetAlbumState(int album) override { return recorded.count(album) != 0 ? 0x2 : 0; }
  int GetFirstPlayList() override { return firstPlayList; }
  int GetPlayListCount() override { return playLists; }
  int albums = 3, firstPlayList = 501, playLists = 1;
  std::set<int> recorded{1, 3, 501};
  std::vector<int> selected;
  std::function<void()> onSelect;
};

// The music-file source as the file tree uses it.
class FakeFiles : public CDiscDeck, public CFileMediaApi {
 public:
  FakeFiles(CCommDriver* link, CUnitDocument* doc, CSystemUnit* unit, CDiscDatabase* db)
      : CDiscDeck(0x31, link, doc, unit, db) {}
  int Refresh() override { return 0; }
  int GetDiscText(int, std::string* out, int) override {
    out->clear();
    return 0;
  }
  int IsTrackFileMissing(int, int) override { return 0; }
  int GetSelectedAlbum(int) const override { return selected; }
  int LoadAlbum(int album) override {
    loaded = album;
    return 0;
  }
  void SelectAlbum(int album, int) override { selected = album; }
  int GetLoadedAlbum() const override { return loaded; }
  int selected = 0, loaded = -1;
};

// The recording job: its state, disc 2 receiving, and the aborts asked.
class FakeRecJob : public CAppRecJob {
 public:
  int GetState() const override { return state; }
  int GetRegisteredCount(int disc) const override { return disc == 2 ? 3 : 0; }
  int Abort() override {
    ++aborts;
    return 0;
  }
  int state = 0;
  int aborts = 0;
};

class MediaNeighbours : public testparts::NeighbourFactory {
 public:
  // Parts of the panes' own (the button panels), registered after the
  // neighbours; none by default.
  virtual void RegisterPaneParts(CPartRegistry& /*registry*/) {}

  bool hd = false;
  FakeHd* hdDeck = nullptr;
  FakeFiles* files = nullptr;
  FakeRecJob* recJob = nullptr;
  std::unique_ptr<CAppRecJob> NewRecJob(CSystemUnit*, int) override {
    auto job = std::make_unique<FakeRecJob>();
    recJob = job.get();
    return job;
  }
  std::unique_ptr<CDiscDeck> NewHdDeck(CCommDriver* link, CUnitDocument* doc, plat::HWND, CSystemUnit* unit,
                                       CAppRecJob*) override {
    if (!hd) return nullptr;
    auto deck = std::make_unique<FakeHd>(link, doc, unit);
    hdDeck = deck.get();
    return deck;
  }
  std::unique_ptr<CDiscDeck> NewAudioFileDeck(CCommDriver* link, CUnitDocument* doc, CSystemUnit* unit,
                                              CDiscDatabase* db, plat::HWND) override {
    auto deck = std::make_unique<FakeFiles>(link, doc, unit, db);
    files = deck.get();
    return deck;
  }
};

}  // namespace panetest
