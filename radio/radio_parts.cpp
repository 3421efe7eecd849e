// The radio subsystem's parts: the station database beside the tuner and
// the preset progress window, the web radio's station list and source.
#include "radio/radio_parts.h"

#include "app/api/app_host.h"
#include "app/database_files.h"
#include "app/part_registry.h"
#include "app/quenday_doc.h"
#include "radio/source_panels.h"
#include "radio/station_database.h"
#include "radio/sync_dialogs.h"
#include "radio/web_radio_deck.h"
#include "radio/web_radio_player.h"
#include "radio/web_radio_preset_dlg.h"
#include "radio/web_station_list.h"

void RegisterRadioParts(CPartRegistry& registry) {
  RegisterRadioPanels(registry);
  registry.Provide<CStationDatabaseApi>([](const PartContext& c) -> std::unique_ptr<CStationDatabaseApi> {
    // Without a tuner there is no station database, so code that asks for one must cope with null,
    // as CPresetUrlPart::Text does.
    if (c.tuner == nullptr) return nullptr;
    auto stations =
        std::make_unique<CStationDatabase>(CStationDatabase::Neighbours{c.tuner, c.mainUnit, c.link, c.document});
    // Both lists are read straight after construction, before the database is handed over, so the
    // user hears of file trouble found while it was built.
    ShowFilesSetAside(stations->FilesSetAside());
    ShowFilesUnreadable(stations->FilesUnreadable());
    return stations;
  });
  registry.Provide<CPresetProgress>(
      [](const PartContext&) -> std::unique_ptr<CPresetProgress> { return std::make_unique<CPresetProgressWindow>(); });
  registry.Provide<CWebRadioStationListApi>(
      [](const PartContext&) -> std::unique_ptr<CWebRadioStationListApi> {
        auto list = std::make_unique<CWebRadioStationList>();
        ShowFilesSetAside(list->FilesSetAside());
        ShowFilesUnreadable(list->FilesUnreadable());
        return list;
      });
  registry.RegisterModel(SourceId::kWebRadio, [](const PartContext& c) -> std::unique_ptr<CUnitComponent> {
    // The deck takes the concrete station list. If the context holds none, or another
    // implementation of the interface, the cast gives null and the deck is built with that.
    return std::make_unique<CWebRadioDeck>(c.link, c.document, c.mainUnit, dynamic_cast<CWebRadioStationList*>(c.webStations),
                                           std::make_unique<CWebRadioPlayer>(),
                                           MakeAppWebRadioHost(c.host, c.host, c.host, c.document, c.mainWindow));
  });
  // The registry is captured by reference and asked for its host when the dialog opens, so it must
  // outlive this entry.
  registry.RegisterDialog(DialogKind::kWebRadioPresets, [&registry](int, plat::Window* parent) {
    CAppHost* app = registry.Host();
    CQuendayDoc* doc = app != nullptr ? app->Document() : nullptr;
    // Each step passes null on: without a host, a document or a deck of this class, the dialog is
    // still opened, with a null deck.
    auto* deck = doc != nullptr ? dynamic_cast<CWebRadioDeck*>(doc->GetDeck(SourceId::kWebRadio)) : nullptr;
    return CWebRadioPresetDlg(app, app, deck, parent != nullptr ? parent->GetSafeHwnd() : nullptr).DoModal();
  });
}
