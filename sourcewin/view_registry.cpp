#include "sourcewin/view_registry.h"

#include <map>

namespace {

std::map<std::string, SubWindowViewFactory>& Registry() {
  static std::map<std::string, SubWindowViewFactory> registry;
  return registry;
}

}  // namespace

void RegisterSubWindowView(const std::string& className, SubWindowViewFactory factory) {
  Registry()[className] = std::move(factory);
}

void UnregisterSubWindowView(const std::string& className) { Registry().erase(className); }

bool IsSubWindowViewRegistered(const std::string& className) {
  const auto it = Registry().find(className);
  return it != Registry().end() && it->second;
}

CSubWindowView* NewSubWindowView(const std::string& className) {
  const auto it = Registry().find(className);
  return it != Registry().end() && it->second ? it->second() : nullptr;
}

ViewChoice ChooseSubWindowView(int windowKind, std::uint32_t capabilities, bool dvdSystem) {
  ViewChoice c;
  if (windowKind == 2) {
    c.picked = viewclass::kDubbing;
    c.created = IsSubWindowViewRegistered(c.picked) ? c.picked : viewclass::kPlain;
    return c;
  }
  if ((capabilities & viewcaps::kPlayList) != 0) {
    c.picked = viewclass::kPlayList;
    c.viewClass = 1;
  } else if (dvdSystem) {
    c.picked = viewclass::kBgmd;
    c.viewClass = 2;
  } else if ((capabilities & viewcaps::kPcmList) != 0) {
    c.picked = viewclass::kPcmList;
    c.viewClass = 3;
  } else {
    c.picked = viewclass::kDisc;
  }
  if (IsSubWindowViewRegistered(c.picked)) {
    c.created = c.picked;
  } else {
    // What stands in is a view of one pane.
    c.viewClass = 0;
    c.created = IsSubWindowViewRegistered(viewclass::kDisc) ? viewclass::kDisc : viewclass::kPlain;
  }
  return c;
}
