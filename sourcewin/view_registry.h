#pragma once
// The views a source window frame can hold, by run-time class name (also
// the name of the view's window class). Each subsystem that provides a view
// registers it in the program's part registry from its own folder
// ("CDiscView", "CBGMDView", "CDubbingView", "CPlayListView", "CPCMListView");
// this folder registers the plain view ("CSubWindowView"), which shows the
// window frame only.
//
// User-interface thread only.
#include <cstdint>
#include <functional>
#include <string>

class CPartRegistry;
class CSubWindowView;

namespace viewclass {
inline constexpr const char* kPlain = "CSubWindowView";
inline constexpr const char* kDisc = "CDiscView";
inline constexpr const char* kDubbing = "CDubbingView";
inline constexpr const char* kPlayList = "CPlayListView";
inline constexpr const char* kBgmd = "CBGMDView";
inline constexpr const char* kPcmList = "CPCMListView";
}  // namespace viewclass

using SubWindowViewFactory = std::function<CSubWindowView*()>;

// Registers (or replaces) the factory of one of the class names above; any
// other name is refused (false).
bool RegisterSubWindowView(CPartRegistry& registry, const std::string& className, SubWindowViewFactory factory);
// Forgets a class name (tests).
void UnregisterSubWindowView(CPartRegistry& registry, const std::string& className);
bool IsSubWindowViewRegistered(const CPartRegistry& registry, const std::string& className);
// A new view object of the class, null when nobody registered it.
CSubWindowView* NewSubWindowView(const CPartRegistry& registry, const std::string& className);

// The view a frame creates: the class its window kind and the system's
// capabilities (the hard-disk unit's: the play list; the music library's:
// the PC music list) pick (the number the frame keeps: 0 disc or dubbing view, 1
// play list, 2 DVD view, 3 PC music list), and the class it creates, which
// falls back to the disc view and then the plain view (the dubbing window:
// to the plain view) when the one picked is not registered.
struct ViewChoice {
  const char* picked = nullptr;
  int viewClass = 0;
  std::string created;
};
ViewChoice ChooseSubWindowView(const CPartRegistry& registry, int windowKind, std::uint32_t capabilities,
                               bool dvdSystem);
