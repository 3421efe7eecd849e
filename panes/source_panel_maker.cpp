/*
 * Chooses a source's panel by trying the registry's factory first and building the plain panel
 * when that gives none.
 */
#include "panes/source_panel_maker.h"

#include "app/api/app_host.h"
#include "app/part_registry.h"

std::unique_ptr<CSourcePanelFactory> SourcePanelFactoryOf(CAppHost* host, FunctionSlot sourceType) {
  return host != nullptr ? host->Parts().MakeKind<CSourcePanelFactory>(SlotNumber(sourceType), PartContext{.host = host})
                         : nullptr;
}

std::unique_ptr<CSourcePanel> MakeSourcePanel(CAppHost* host, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags,
                                              plat::Dc* backBuffer) {
  // The factory is destroyed when this statement ends, so the panel it makes must not refer back
  // to it.
  if (auto factory = SourcePanelFactoryOf(host, sourceType))
    if (auto panel = factory->NewSourcePanel(sourceType, view, flags, backBuffer)) return panel;
  // Also reached when a factory exists but returns null, so the result is never null.
  return std::make_unique<CSourcePanel>(host, sourceType, view, flags, backBuffer);
}
