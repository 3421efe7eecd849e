/*
 * Maps view class names to kinds in the part registry and picks the view a source window creates.
 * The register, query and create calls all go through KindOf, so a name outside the list is
 * refused in the same way everywhere. ChooseSubWindowView uses the same query to fall back when
 * the picked view isn't registered.
 */
#include "sourcewin/view_registry.h"

#include <iterator>
#include <memory>

#include "app/part_registry.h"
#include "sourcewin/sub_window_view.h"
#include "units/system_unit.h"

namespace {

// The class names in the order of their kinds in the registry.
constexpr const char* kClassNames[] = {viewclass::kPlain,    viewclass::kDisc, viewclass::kDubbing,
                                       viewclass::kPlayList, viewclass::kBgmd, viewclass::kPcmList};

// The registry's kind of a class name; -1 for a name not in the list.
int KindOf(const std::string& className) {
  for (int k = 0; k < static_cast<int>(std::size(kClassNames)); ++k)
    if (className == kClassNames[k]) return k;
  return -1;
}

}  // namespace

bool RegisterSubWindowView(CPartRegistry& registry, const std::string& className, SubWindowViewFactory factory) {
  const int kind = KindOf(className);
  if (kind < 0) return false;
  // An empty factory clears the kind but still returns true, because the name itself is valid.
  if (!factory) {
    registry.ProvideKind<CSubWindowView>(kind, nullptr);
    return true;
  }
  registry.ProvideKind<CSubWindowView>(kind, [make = std::move(factory)](const PartContext&) {
    return std::unique_ptr<CSubWindowView>(make());
  });
  return true;
}

void UnregisterSubWindowView(CPartRegistry& registry, const std::string& className) {
  if (const int kind = KindOf(className); kind >= 0) registry.ProvideKind<CSubWindowView>(kind, nullptr);
}

bool IsSubWindowViewRegistered(const CPartRegistry& registry, const std::string& className) {
  const int kind = KindOf(className);
  return kind >= 0 && registry.ProvidesKind<CSubWindowView>(kind);
}

CSubWindowView* NewSubWindowView(const CPartRegistry& registry, const std::string& className) {
  const int kind = KindOf(className);
  // The registry's owning pointer is released, so the caller takes over the new view.
  return kind >= 0 ? registry.MakeKind<CSubWindowView>(kind, PartContext{}).release() : nullptr;
}

ViewChoice ChooseSubWindowView(const CPartRegistry& registry, int windowKind, std::uint32_t capabilities,
                               bool dvdSystem) {
  ViewChoice c;
  if (windowKind == 2) {
    c.picked = viewclass::kDubbing;
    c.created = IsSubWindowViewRegistered(registry, c.picked) ? c.picked : viewclass::kPlain;
    return c;
  }
  // The order sets the precedence: a system with both hard disk and DVD gets the play list,
  // viewClass 1.
  if ((capabilities & caps::kHd) != 0) {
    c.picked = viewclass::kPlayList;
    c.viewClass = 1;
  } else if (dvdSystem) {
    c.picked = viewclass::kBgmd;
    c.viewClass = 2;
  } else if ((capabilities & caps::kMusicLibrary) != 0) {
    c.picked = viewclass::kPcmList;
    c.viewClass = 3;
  } else {
    c.picked = viewclass::kDisc;
  }
  if (IsSubWindowViewRegistered(registry, c.picked)) {
    c.created = c.picked;
  } else {
    // What stands in is a view of one pane.
    c.viewClass = 0;
    // The plain view is named without a check, so NewSubWindowView can still return null for it.
    c.created = IsSubWindowViewRegistered(registry, viewclass::kDisc) ? viewclass::kDisc : viewclass::kPlain;
  }
  return c;
}
