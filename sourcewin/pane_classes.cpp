/*
 * Keeps two tables of makers by class name, one for source panels and one for function panels, and
 * builds panels from them. Registering under a known name replaces its maker, and an empty maker
 * removes it.
 */
#include "sourcewin/pane_classes.h"

#include <map>

#include "panes/source_panel.h"
#include "sourcewin/func_panel.h"

namespace {

template <class Maker>
std::map<std::string, Maker>& Table() {
  // Each Maker type gets its own static table, so the same name in both does not clash. It is
  // built on first use.
  static std::map<std::string, Maker> table;
  return table;
}

template <class Maker>
void Register(const std::string& name, Maker maker) {
  if (maker) Table<Maker>()[name] = std::move(maker);
  else Table<Maker>().erase(name);
}

template <class Maker>
const Maker* Find(const std::string& name) {
  const auto& t = Table<Maker>();
  auto it = t.find(name);
  // The pointer stays valid until that name is erased, as map nodes do not move.
  return it != t.end() ? &it->second : nullptr;
}

}  // namespace

void RegisterSourcePanelClass(const std::string& className, SourcePanelMaker maker) {
  Register(className, std::move(maker));
}

bool IsSourcePanelClassRegistered(const std::string& className) {
  return Find<SourcePanelMaker>(className) != nullptr;
}

std::unique_ptr<CSourcePanel> NewSourcePanel(const std::string& className, int sourceType, plat::Window* view,
                                             std::uint32_t flags, plat::Dc* backBuffer) {
  if (const SourcePanelMaker* maker = Find<SourcePanelMaker>(className)) {
    // A maker that returns null also ends at the plain panel.
    if (auto panel = (*maker)(sourceType, view, flags, backBuffer)) return panel;
  }
  return std::make_unique<CSourcePanel>(sourceType, view, flags, backBuffer);
}

void RegisterFuncPanelClass(const std::string& className, FuncPanelMaker maker) {
  Register(className, std::move(maker));
}

std::unique_ptr<CFuncPanel> NewFuncPanel(const std::string& className, int sourceType, plat::Window* view,
                                         std::uint32_t flags, plat::Dc* backBuffer) {
  const FuncPanelMaker* maker = Find<FuncPanelMaker>(className);
  return maker != nullptr ? (*maker)(sourceType, view, flags, backBuffer) : nullptr;
}
