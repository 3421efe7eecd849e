#pragma once
// The stand-ins of the pane tests with the real music library beside them:
// the library runs on the player double and its posted reports are handed
// back by PumpLibrary.
//
// Header only: the media-tree and the list-area tests share it.
#include <memory>

#include "pcaudio/music_lib_deck.h"
#include "tests/panes/media_fakes.h"
#include "tests/pcaudio/music_rig.h"

namespace musictest {

class LibraryNeighbours : public panetest::MediaNeighbours {
 public:
  std::unique_ptr<CDiscDeck> NewMusicLibDeck(CCommDriver* link, CUnitDocument* doc, CSystemUnit* unit,
                                             CDiscDatabase* db, plat::HWND) override {
    auto owned = std::make_unique<pccdtest::TestHost>();
    host = owned.get();
    CMusicLibDeck::Neighbours around;
    around.pcFunction = [this] { return pc; };
    auto deck = std::make_unique<CMusicLibDeck>(link, doc, unit, db, std::move(owned),
                                                [f = files] { return std::make_unique<FakePlayer>(f); }, around);
    library = deck.get();
    return deck;
  }
  // With realFiles the music-file source is the real deck too (on the same
  // player double), so that its File Albums hold files.
  std::unique_ptr<CDiscDeck> NewAudioFileDeck(CCommDriver* link, CUnitDocument* doc, CSystemUnit* unit,
                                              CDiscDatabase* db, plat::HWND wnd) override {
    if (!realFiles) return MediaNeighbours::NewAudioFileDeck(link, doc, unit, db, wnd);
    auto deck = std::make_unique<CFileMediaDeck>(musicdeck::kFiles, link, doc, unit, db,
                                                 std::make_unique<pccdtest::TestHost>(),
                                                 [f = files] { return std::make_unique<FakePlayer>(f); });
    fileDeck = deck.get();
    return deck;
  }
  // Hands the library's posted reports back to it.
  void PumpLibrary() {
    std::pair<std::uint32_t, std::uint32_t> r;
    while (host->TakeReport(&r)) library->OnDeviceEvent(static_cast<DeviceEventCode>(r.first), r.second);
  }
  pccdtest::TestHost* host = nullptr;
  std::shared_ptr<PlayerFiles> files = std::make_shared<PlayerFiles>();
  CMusicLibDeck* library = nullptr;
  bool realFiles = false;
  // The PC function the library asks about titles (none: every title goes).
  CPcFunctionApi* pc = nullptr;
  CFileMediaDeck* fileDeck = nullptr;
};

}  // namespace musictest
