#pragma once
// Popup menus: built at run time or loaded from the menu tables by id, and
// tracked at a point. A Menu is a handle: copies name the same menu, and a
// sub-menu appended to a menu lives as long as either holds it.
//
// Item texts are bytes in the program's code page. "&" marks the next
// letter as the item's key and "&&" shows one ampersand; a tab separates
// the text from a key name shown at the right.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/resources.h"
#include "platform/ui/window.h"

namespace plat {

// Item flags (AppendMenu, InsertMenu, ModifyMenu) and states.
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
// GetMenuState and the enable/check calls answer this for a missing item.
constexpr UINT kMenuNoItem = 0xFFFFFFFF;

// TrackPopupMenu flags: which button picks, where the point lies on the
// menu, and whether the choice is returned instead of posted.
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

namespace detail {
struct MenuData;
}

class Menu {
 public:
  // A null handle; CreatePopupMenu gives a menu.
  Menu();
  static Menu CreatePopupMenu();
  // The menu of the tables with this id (a bar whose items are popups);
  // a null menu and a trace line when the id is unknown.
  static Menu Load(int id);

  bool IsNull() const { return !d_; }
  // Drops this handle (the menu lives on while other handles hold it).
  void DestroyMenu() { d_.reset(); }

  bool AppendMenu(UINT flags, UINT_PTR id = 0, const std::string& text = {});
  bool AppendMenu(UINT flags, const Menu& popup, const std::string& text);
  // Before the item at `position` (MF_BYPOSITION; past the end appends) or
  // before the item with command `position` (MF_BYCOMMAND, also inside
  // sub-menus). False when no such item.
  bool InsertMenu(UINT position, UINT flags, UINT_PTR id = 0, const std::string& text = {});
  bool InsertMenu(UINT position, UINT flags, const Menu& popup, const std::string& text);
  // Replaces the item (text, id and flags).
  bool ModifyMenu(UINT position, UINT flags, UINT_PTR id = 0, const std::string& text = {});
  bool DeleteMenu(UINT position, UINT flags);
  bool RemoveMenu(UINT position, UINT flags) { return DeleteMenu(position, flags); }

  // MF_ENABLED / MF_GRAYED / MF_DISABLED with MF_BYCOMMAND or MF_BYPOSITION;
  // return the previous state, kMenuNoItem when no such item.
  UINT EnableMenuItem(UINT item, UINT flags);
  // MF_CHECKED / MF_UNCHECKED likewise.
  UINT CheckMenuItem(UINT item, UINT flags);

  int GetMenuItemCount() const;
  // The command of the item at a position: 0 for a separator, kMenuNoItem
  // for a sub-menu or a missing position.
  UINT GetMenuItemID(int position) const;
  // The item's flags (MF_GRAYED, MF_CHECKED, MF_POPUP, MF_SEPARATOR, ...);
  // kMenuNoItem when no such item.
  UINT GetMenuState(UINT item, UINT flags) const;
  std::string GetMenuString(UINT item, UINT flags) const;
  // The sub-menu at a position; a null menu when that item has none.
  Menu GetSubMenu(int position) const;

  // Shows the menu at the screen point, aligned by the TPM_* flags and kept
  // on the screen, owned by `owner`. With TPM_RETURNCMD returns the chosen
  // command (0 when none); otherwise posts WM_COMMAND with the chosen
  // command to the owner after the menu has closed and returns non-zero
  // when the menu was shown. Only one menu tracks at a time.
  UINT_PTR TrackPopupMenu(UINT flags, int x, int y, HWND owner) const;

  std::shared_ptr<detail::MenuData> data() const { return d_; }
  bool operator==(const Menu& o) const { return d_ == o.d_; }

 private:
  explicit Menu(std::shared_ptr<detail::MenuData> d) : d_(std::move(d)) {}
  std::shared_ptr<detail::MenuData> d_;
};

inline Menu CreatePopupMenu() { return Menu::CreatePopupMenu(); }
inline Menu LoadMenu(int id) { return Menu::Load(id); }
inline UINT_PTR TrackPopupMenu(const Menu& menu, UINT flags, int x, int y, HWND owner) {
  return menu.TrackPopupMenu(flags, x, y, owner);
}

// Where a menu of the given size shows for the point and flags: aligned as
// asked, then turned to the other side of the point where it would leave
// the screen, then kept inside it.
RECT PlacePopupMenu(SIZE menuSize, UINT flags, POINT pt, const RECT& screen);

}  // namespace plat
