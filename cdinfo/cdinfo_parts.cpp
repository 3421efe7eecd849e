// The CD-information subsystem's parts: the document's CDDB manager.
#include "app/part_registry.h"
#include "cdinfo/cddb_manager.h"

void RegisterCdinfoParts(CPartRegistry& registry) {
  registry.Provide<CCddbManagerApi>([](const PartContext&) -> std::unique_ptr<CCddbManagerApi> {
    return std::make_unique<CCddbManagerWnd>();
  });
}
