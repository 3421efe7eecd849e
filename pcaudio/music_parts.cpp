// The music files' and the music library's parts: the two models with their
// timers on the main window, the desktop's file player, and for the library
// its cue sounds and the PC function it mirrors its state to.
#include "app/api/app_host.h"
#include "app/part_registry.h"
#include "app/quenday_doc.h"
#include "pcaudio/desktop_player.h"
#include "pcaudio/main_window_host.h"
#include "pcaudio/music_lib_deck.h"
#include "pcaudio/pc_function.h"
#include "platform/ui/sound.h"

namespace {
// The decks the PC function plays its functions through; it drives no
// other source.
struct PcFunctionDeck {
  FunctionSlot function;
  SourceId deck;
};
constexpr PcFunctionDeck kPcFunctionDecks[] = {
    {slot::kAudioFile, SourceId::kAudioFiles},
    {slot::kMusicLibrary, SourceId::kMusicLibrary},
    {slot::kWebRadio, SourceId::kWebRadio},
};
}  // namespace

void RegisterMusicParts(CPartRegistry& registry) {
  registry.RegisterModel(SourceId::kPcFunction, [](const PartContext& c) -> std::unique_ptr<CUnitComponent> {
    auto* doc = dynamic_cast<CQuendayDoc*>(c.document);
    auto sources = [doc](FunctionSlot function) -> CDiscDeck* {
      if (doc == nullptr) return nullptr;
      for (const PcFunctionDeck& d : kPcFunctionDecks)
        if (d.function == function) return doc->GetDeck(d.deck);
      return nullptr;
    };
    auto yielded = [app = c.host] { return app != nullptr && app->IsTrayIconInPlace(); };
    return std::make_unique<CPcFunction>(c.link, c.document, c.mainUnit, sources, yielded);
  });
  registry.RegisterModel(SourceId::kAudioFiles, [](const PartContext& c) -> std::unique_ptr<CUnitComponent> {
    return std::make_unique<CFileMediaDeck>(musicdeck::kFiles, c.link, c.document, c.mainUnit, c.database,
                                            std::make_unique<CMainWindowHost>(c.mainWindow), CDesktopPlayer::Factory());
  });
  registry.RegisterModel(SourceId::kMusicLibrary, [](const PartContext& c) -> std::unique_ptr<CUnitComponent> {
    CMusicLibDeck::Neighbours n;
    n.playSound = [](int resource) {
      plat::PlaySound(resource, plat::SND_RESOURCE | plat::SND_ASYNC | plat::SND_NODEFAULT);
    };
    n.soundOption = [app = c.host] {
      return app != nullptr && app->IsLibraryEffectSoundOn() != 0;
    };
    auto* doc = dynamic_cast<CQuendayDoc*>(c.document);
    n.pcFunction = [doc]() -> CPcFunctionApi* {
      return doc != nullptr ? dynamic_cast<CPcFunctionApi*>(doc->GetPcFunction()) : nullptr;
    };
    return std::make_unique<CMusicLibDeck>(c.link, c.document, c.mainUnit, c.database,
                                           std::make_unique<CMainWindowHost>(c.mainWindow), CDesktopPlayer::Factory(),
                                           std::move(n));
  });
}
