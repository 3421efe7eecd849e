// The PC CD source's part: the document's PC CD model, its timers on the
// main window, its reports posted to the main window and its messages
// through the program's message boxes.
//
// TAVREL_SILENT_AUDIO=1 plays the CD into a silent output that keeps the
// pace of the process clock, for a desktop without a sound output (the
// checks under a virtual display).
#include <cstdlib>
#include <memory>

#include "app/api/cddb.h"
#include "app/part_registry.h"
#include "app/quenday_doc.h"
#include "pcaudio/main_window_host.h"
#include "pcaudio/pccd_deck.h"
#include "platform/core/pcm_sink.h"
#include "platform/ui/pcm_output.h"

namespace {

plat::PcmSinkFactory CdOutput() {
  const char* silent = std::getenv("TAVREL_SILENT_AUDIO");
  if (silent == nullptr || *silent == '\0' || *silent == '0') return plat::SoundCardSinks();
  auto record = std::make_shared<plat::CapturePcmSink::Record>();
  record->keepSamples = false;
  return plat::CapturePcmSink::Factory(record);
}

}  // namespace

void RegisterPcaudioParts(CPartRegistry& registry) {
  registry.RegisterModel(SourceId::kPcCd, [](const PartContext& c) -> std::unique_ptr<CUnitComponent> {
    auto deck = std::make_unique<CPccdDeck>(c.link, c.document, c.mainUnit, c.database,
                                            std::make_unique<CMainWindowHost>(c.mainWindow), CdOutput());
    if (auto* doc = dynamic_cast<CQuendayDoc*>(c.document)) deck->SetCddbService(doc->GetCddbManager());
    return deck;
  });
}
