// The radio subsystem's parts: the station database beside the tuner and
// the preset progress window.
#include "radio/radio_parts.h"

#include "app/part_registry.h"
#include "radio/station_database.h"
#include "radio/sync_dialogs.h"

void RegisterRadioParts(CPartRegistry& registry) {
  registry.Provide<CStationDatabaseApi>([](const PartContext& c) -> std::unique_ptr<CStationDatabaseApi> {
    if (c.tuner == nullptr) return nullptr;
    return std::make_unique<CStationDatabase>(
        CStationDatabase::Neighbours{c.tuner, c.mainUnit, c.link, c.document});
  });
  registry.Provide<CPresetProgress>(
      [](const PartContext&) -> std::unique_ptr<CPresetProgress> { return std::make_unique<CPresetProgressWindow>(); });
}
