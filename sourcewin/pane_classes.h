#pragma once
// The source panels (and foreign function panels) a disc pane may hold, by
// class name. The subsystems
// that build a source panel of their own (the tuner's and the web radio's,
// the information pane's header panel) register a maker here from their
// folder; a pane asks for the class its source needs and gets the plain
// CSourcePanel when nobody registered that name.
//
// User-interface thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/gdi.h"
#include "platform/ui/window.h"

class CFuncPanel;
class CSourcePanel;

namespace panelclass {
inline constexpr const char* kPlain = "CSourcePanel";
inline constexpr const char* kTuner = "CTunerSourcePanel";
inline constexpr const char* kWebRadio = "CWebRadioSourcePanel";
inline constexpr const char* kHeader = "CHeaderSourcePanel";
// Function-button panels of other subsystems.
inline constexpr const char* kTunerPanel = "CTunerPanel";
}  // namespace panelclass

using SourcePanelMaker =
    std::function<std::unique_ptr<CSourcePanel>(int sourceType, plat::Window* view, std::uint32_t flags,
                                                plat::Dc* backBuffer)>;

// Registers (or, with an empty maker, forgets) the maker of a class name.
void RegisterSourcePanelClass(const std::string& className, SourcePanelMaker maker);
bool IsSourcePanelClassRegistered(const std::string& className);
// A source panel of the class; the plain source panel when the name is not
// registered.
std::unique_ptr<CSourcePanel> NewSourcePanel(const std::string& className, int sourceType, plat::Window* view,
                                             std::uint32_t flags, plat::Dc* backBuffer);

// The function-button panels of other subsystems (the tuner's own panel),
// the same way; without a maker the pane falls back to a panel of its own.
using FuncPanelMaker = std::function<std::unique_ptr<CFuncPanel>(int sourceType, plat::Window* view,
                                                                 std::uint32_t flags, plat::Dc* backBuffer)>;
void RegisterFuncPanelClass(const std::string& className, FuncPanelMaker maker);
// Null when the name is not registered.
std::unique_ptr<CFuncPanel> NewFuncPanel(const std::string& className, int sourceType, plat::Window* view,
                                         std::uint32_t flags, plat::Dc* backBuffer);
