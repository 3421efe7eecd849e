// The PC CD source's part: the document's PC CD model, its timers on the
// main window, its reports posted to the main window and its messages
// through the program's message boxes.
#include "app/api/cddb.h"
#include "app/part_registry.h"
#include "app/quenday_doc.h"
#include "pcaudio/main_window_host.h"
#include "pcaudio/pccd_deck.h"
#include "platform/ui/pcm_output.h"

void RegisterPcaudioParts(CPartRegistry& registry) {
  registry.RegisterModel(SourceId::kPcCd, [](const PartContext& c) -> std::unique_ptr<CUnitComponent> {
    auto deck = std::make_unique<CPccdDeck>(c.link, c.document, c.mainUnit, c.database,
                                            std::make_unique<CMainWindowHost>(c.mainWindow), plat::SoundCardSinks());
    if (auto* doc = dynamic_cast<CQuendayDoc*>(c.document)) deck->SetCddbService(doc->GetCddbManager());
    return deck;
  });
}
