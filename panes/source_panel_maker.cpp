#include "panes/source_panel_maker.h"

#include "app/part_registry.h"
#include "app/quenday_app.h"

std::unique_ptr<CSourcePanelFactory> SourcePanelFactoryOf(int sourceType) {
  CQuendayApp* app = CQuendayApp::Get();
  return app != nullptr ? app->Parts().MakeKind<CSourcePanelFactory>(sourceType, PartContext{}) : nullptr;
}

std::unique_ptr<CSourcePanel> MakeSourcePanel(int sourceType, plat::Window* view, std::uint32_t flags,
                                              plat::Dc* backBuffer) {
  if (auto factory = SourcePanelFactoryOf(sourceType))
    if (auto panel = factory->NewSourcePanel(sourceType, view, flags, backBuffer)) return panel;
  return std::make_unique<CSourcePanel>(sourceType, view, flags, backBuffer);
}
