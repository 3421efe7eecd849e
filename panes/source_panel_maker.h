#pragma once
// The source panels of the sources that show more than discs and tracks
// (the tuner's bands and presets, the web radio's stations): a subsystem
// provides them for its source types through the part registry
// (ProvideKind<CSourcePanelFactory>(sourceType, ...)), and a disc pane asks
// MakeSourcePanel for the panel of its source. A source type nobody
// provides gets the plain CSourcePanel. The same factory gives the source's
// own function-button panel (null: the pane's usual panels).
//
// User-interface thread only.
#include <cstdint>
#include <memory>

#include "panes/source_panel.h"

class CAppHost;
class CFuncPanel;

class CSourcePanelFactory {
 public:
  virtual ~CSourcePanelFactory() = default;
  virtual std::unique_ptr<CSourcePanel> NewSourcePanel(FunctionSlot sourceType, plat::Window* view, std::uint32_t flags,
                                                       plat::Dc* backBuffer) = 0;
  // The source's own function-button panel (sourcewin/func_panel.h), null
  // for none.
  virtual std::unique_ptr<CFuncPanel> NewFuncPanel(FunctionSlot sourceType, plat::Window* view, std::uint32_t flags,
                                                   plat::Dc* backBuffer) = 0;
};

// The factory registered for the source type in the host's registry, null
// when none is (or without a host).
std::unique_ptr<CSourcePanelFactory> SourcePanelFactoryOf(CAppHost* host, FunctionSlot sourceType);
// The registered panel of the source type, else a plain CSourcePanel; both
// work for the host.
std::unique_ptr<CSourcePanel> MakeSourcePanel(CAppHost* host, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags,
                                              plat::Dc* backBuffer);
