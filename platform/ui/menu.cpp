// Popup menus on QMenu. The menu is built from our records each time it is
// shown; a test hook may answer in place of the person.
#include <QAction>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <functional>

#include "platform/core/codepage.h"
#include "platform/core/trace.h"
#include "platform/ui/menu.h"
#include "platform/ui/testing.h"
#include "platform/ui/ui_private.h"

namespace plat {
namespace detail {

// MakeItem gives each item one of three shapes: a separator with every other field empty, a
// sub-menu with `sub` and MF_POPUP set and id 0, or a command with `sub` null. Code that walks the
// items relies on this and tests `sub` before it looks at the id.
struct MenuItem {
  UINT flags = 0;  // MF_SEPARATOR / MF_POPUP and the state bits
  UINT id = 0;
  std::string text;
  std::shared_ptr<MenuData> sub;
};

// Held through shared_ptr by Menu handles and by parent items alike, so a change made through one
// of them shows through the others.
struct MenuData {
  std::vector<MenuItem> items;
};

}  // namespace detail

using namespace detail;

namespace {

constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED;

test::MenuHook g_menuHook;
// True while a menu is up or the hook is answering; TrackPopupMenu then returns 0 for a nested
// call.
bool g_tracking = false;

// A null `menu` means not found. The pointer owns nothing, and the index holds only until that
// menu's items change.
struct Found {
  MenuData* menu = nullptr;
  size_t index = 0;
};

// Depth first in item order, so the first of several items with the same id wins. Sub-menu items
// and separators never match, though their stored id is 0.
Found FindCommand(MenuData* m, UINT id) {
  for (size_t i = 0; i < m->items.size(); ++i) {
    MenuItem& it = m->items[i];
    if (it.sub) {
      Found f = FindCommand(it.sub.get(), id);
      if (f.menu) return f;
    } else if (!(it.flags & MF_SEPARATOR) && it.id == id) {
      return Found{m, i};
    }
  }
  return Found{};
}

// By position looks only at this menu's own items; by command also searches its sub-menus.
// MF_BYCOMMAND is 0, so it is simply the absence of MF_BYPOSITION. A null menu is answered as not
// found, which spares callers their own check.
Found Locate(MenuData* m, UINT item, UINT flags) {
  if (!m) return Found{};
  if (flags & MF_BYPOSITION) {
    if (item < m->items.size()) return Found{m, item};
    return Found{};
  }
  return FindCommand(m, item);
}

MenuItem MakeItem(UINT flags, UINT_PTR id, const std::string& text, std::shared_ptr<MenuData> sub) {
  MenuItem it;
  // Lookup bits must not be stored as state: MF_BYPOSITION | MF_GRAYED (0x0401) is kept as 0x0001.
  it.flags = flags & (kStateBits | MF_SEPARATOR | MF_POPUP);
  if (sub) it.flags |= MF_POPUP;
  if (it.flags & MF_SEPARATOR) {
    it.flags = MF_SEPARATOR;
    return it;
  }
  it.id = sub ? 0 : static_cast<UINT>(id);
  it.text = text;
  it.sub = std::move(sub);
  return it;
}

bool Enabled(const MenuItem& it) { return !(it.flags & (MF_GRAYED | MF_DISABLED)); }

// Whether `id` is a command a person could pick: an enabled item reached
// through enabled sub-menus.
bool Pickable(const MenuData& m, UINT_PTR id) {
  for (const MenuItem& it : m.items) {
    // Skipping a disabled sub-menu rules out everything below it. The search goes on past a
    // disabled command, so a later enabled item with the same id still counts.
    if (!Enabled(it) || (it.flags & MF_SEPARATOR)) continue;
    if (it.sub) {
      if (Pickable(*it.sub, id)) return true;
    } else if (it.id == id) {
      return true;
    }
  }
  return false;
}

// With a null parent the caller owns the result.
QMenu* BuildQMenu(const MenuData& m, QWidget* parent) {
  auto* q = new QMenu(parent);
  for (const MenuItem& it : m.items) {
    if (it.flags & MF_SEPARATOR) {
      q->addSeparator();
    } else if (it.sub) {
      // QMenu::addMenu does not take ownership of a menu passed to it; making `q` the parent is
      // what frees the whole tree along with the root.
      QMenu* sub = BuildQMenu(*it.sub, q);
      sub->setTitle(ToQString(it.text));
      q->addMenu(sub)->setEnabled(Enabled(it));
    } else {
      QAction* a = q->addAction(ToQString(it.text));
      // TrackPopupMenu reads the chosen command back from this data.
      a->setData(QVariant::fromValue<uint>(it.id));
      a->setEnabled(Enabled(it));
      if (it.flags & MF_CHECKED) {
        a->setCheckable(true);
        a->setChecked(true);
      }
    }
  }
  return q;
}

// Rows come parent first, and `i` is shared by all levels, so each row is used once. For depths 0,
// 1, 1, 0 with the first row a popup, the inner call takes rows 1 and 2 and stops at row 3, which
// becomes the outer menu's second item. A popup with no deeper rows gets an empty sub-menu.
std::shared_ptr<MenuData> Build(const std::vector<MenuRow>& rows, size_t& i, int depth) {
  auto m = std::make_shared<MenuData>();
  while (i < rows.size() && rows[i].depth >= depth) {
    const MenuRow& r = rows[i++];
    std::shared_ptr<MenuData> sub;
    if (r.flags & MF_POPUP) sub = Build(rows, i, depth + 1);
    m->items.push_back(MakeItem(r.flags, r.id, r.text ? FromUtf8(r.text) : std::string(), sub));
  }
  return m;
}

}  // namespace

Menu::Menu() = default;

Menu Menu::CreatePopupMenu() { return Menu(std::make_shared<MenuData>()); }

Menu Menu::Load(int id) {
  std::vector<MenuRow> rows = LoadMenuRows(id);
  if (rows.empty()) return Menu();
  size_t i = 0;
  return Menu(Build(rows, i, rows.front().depth));
}

bool Menu::AppendMenu(UINT flags, UINT_PTR id, const std::string& text) {
  if (!d_ || (flags & MF_POPUP)) return false;  // a sub-menu is appended as a Menu
  d_->items.push_back(MakeItem(flags, id, text, nullptr));
  return true;
}

// Shares the popup's data instead of copying it, so later changes through `popup` show here too. A
// menu is refused as its own item: it would keep itself alive, and the recursive walks would not
// end.
bool Menu::AppendMenu(UINT flags, const Menu& popup, const std::string& text) {
  if (!d_ || !popup.d_ || popup.d_ == d_) return false;
  d_->items.push_back(MakeItem(flags | MF_POPUP, 0, text, popup.d_));
  return true;
}

bool Menu::InsertMenu(UINT position, UINT flags, UINT_PTR id, const std::string& text) {
  if (!d_ || (flags & MF_POPUP)) return false;
  if (flags & MF_BYPOSITION) {
    // A position past the end is cut to the item count: 9 in a menu of 3 inserts at 3, which
    // appends.
    size_t at = std::min<size_t>(position, d_->items.size());
    d_->items.insert(d_->items.begin() + static_cast<long>(at), MakeItem(flags, id, text, nullptr));
    return true;
  }
  Found f = FindCommand(d_.get(), position);
  if (!f.menu) return false;
  // Goes into the menu where the command was found, which may be a sub-menu of this one.
  f.menu->items.insert(f.menu->items.begin() + static_cast<long>(f.index), MakeItem(flags, id, text, nullptr));
  return true;
}

bool Menu::InsertMenu(UINT position, UINT flags, const Menu& popup, const std::string& text) {
  if (!d_ || !popup.d_ || popup.d_ == d_) return false;
  MenuItem item = MakeItem(flags | MF_POPUP, 0, text, popup.d_);
  if (flags & MF_BYPOSITION) {
    size_t at = std::min<size_t>(position, d_->items.size());
    d_->items.insert(d_->items.begin() + static_cast<long>(at), std::move(item));
    return true;
  }
  Found f = FindCommand(d_.get(), position);
  if (!f.menu) return false;
  f.menu->items.insert(f.menu->items.begin() + static_cast<long>(f.index), std::move(item));
  return true;
}

bool Menu::ModifyMenu(UINT position, UINT flags, UINT_PTR id, const std::string& text) {
  Found f = Locate(d_.get(), position, flags);
  if (!f.menu || (flags & MF_POPUP)) return false;
  MenuItem& it = f.menu->items[f.index];
  // A sub-menu item keeps its children when its text or state changes, and MakeItem then ignores
  // the id given. Turning it into a separator lets them go.
  std::shared_ptr<MenuData> keep = (flags & MF_SEPARATOR) ? nullptr : it.sub;
  it = MakeItem(flags, id, text, keep);
  return true;
}

bool Menu::DeleteMenu(UINT position, UINT flags) {
  Found f = Locate(d_.get(), position, flags);
  if (!f.menu) return false;
  f.menu->items.erase(f.menu->items.begin() + static_cast<long>(f.index));
  return true;
}

// `flags` carries both the way to look up the item and its new state. MF_GRAYED on an item that
// was MF_DISABLED returns 2 and leaves 1; MF_ENABLED is 0 and clears both bits.
UINT Menu::EnableMenuItem(UINT item, UINT flags) {
  Found f = Locate(d_.get(), item, flags);
  if (!f.menu) return kMenuNoItem;
  MenuItem& it = f.menu->items[f.index];
  UINT before = it.flags & (MF_GRAYED | MF_DISABLED);
  it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return before;
}

UINT Menu::CheckMenuItem(UINT item, UINT flags) {
  Found f = Locate(d_.get(), item, flags);
  if (!f.menu) return kMenuNoItem;
  MenuItem& it = f.menu->items[f.index];
  UINT before = it.flags & MF_CHECKED;
  it.flags = (it.flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  return before;
}

// -1 tells a null handle from an empty menu, which gives 0.
int Menu::GetMenuItemCount() const { return d_ ? static_cast<int>(d_->items.size()) : -1; }

UINT Menu::GetMenuItemID(int position) const {
  if (!d_ || position < 0 || static_cast<size_t>(position) >= d_->items.size()) return kMenuNoItem;
  const MenuItem& it = d_->items[static_cast<size_t>(position)];
  if (it.sub) return kMenuNoItem;
  return (it.flags & MF_SEPARATOR) ? 0 : it.id;
}

UINT Menu::GetMenuState(UINT item, UINT flags) const {
  Found f = Locate(d_.get(), item, flags);
  if (!f.menu) return kMenuNoItem;
  const MenuItem& it = f.menu->items[f.index];
  // The item count sits above the low byte: a grayed sub-menu of 3 items gives 0x0311. Test
  // MF_POPUP before MF_SEPARATOR, since a count of 8 sets the same bit, 0x0800.
  if (it.sub) return (static_cast<UINT>(it.sub->items.size()) << 8) | (it.flags & 0xFF) | MF_POPUP;
  return it.flags;
}

std::string Menu::GetMenuString(UINT item, UINT flags) const {
  Found f = Locate(d_.get(), item, flags);
  return f.menu ? f.menu->items[f.index].text : std::string();
}

Menu Menu::GetSubMenu(int position) const {
  if (!d_ || position < 0 || static_cast<size_t>(position) >= d_->items.size()) return Menu();
  return Menu(d_->items[static_cast<size_t>(position)].sub);
}

RECT PlacePopupMenu(SIZE s, UINT flags, POINT pt, const RECT& scr) {
  // Right wins over centre when both are given, as bottom does over middle below. Centred menus
  // are not turned, only kept inside the screen.
  const bool right = flags & TPM_RIGHTALIGN, centre = !right && (flags & TPM_CENTERALIGN);
  const bool bottom = flags & TPM_BOTTOMALIGN, middle = !bottom && (flags & TPM_VCENTERALIGN);
  int left = right ? pt.x - s.cx : centre ? pt.x - s.cx / 2 : pt.x;
  int top = bottom ? pt.y - s.cy : middle ? pt.y - s.cy / 2 : pt.y;
  // Turned to the other side of the point where it would leave the screen.
  if (!right && !centre && left + s.cx > scr.right) left = pt.x - s.cx;
  if (right && left < scr.left) left = pt.x;
  if (!bottom && !middle && top + s.cy > scr.bottom) top = pt.y - s.cy;
  if (bottom && top < scr.top) top = pt.y;
  // The outer max decides when the menu is larger than the screen: 2000 wide on 0 to 1920 gives
  // -80, then 0, so the left edge stays visible. The same holds for the top.
  left = std::max(scr.left, std::min(left, scr.right - s.cx));
  top = std::max(scr.top, std::min(top, scr.bottom - s.cy));
  return RECT{left, top, left + s.cx, top + s.cy};
}

UINT_PTR Menu::TrackPopupMenu(UINT flags, int x, int y, HWND owner) const {
  if (!d_ || d_->items.empty() || g_tracking || !IsUiThread()) return 0;
  const SIZE screen = GetScreenSize();
  std::unique_ptr<QMenu> q(BuildQMenu(*d_, nullptr));
  // The style is applied before measuring, because the size hint depends on it.
  q->ensurePolished();
  const QSize hint = q->sizeHint();
  const RECT rc = PlacePopupMenu(SIZE{hint.width(), hint.height()}, flags, POINT{x, y},
                                 RECT{0, 0, screen.cx, screen.cy});
  UINT_PTR chosen = 0;
  g_tracking = true;
  if (g_menuHook) {
    test::MenuTrack t{*this, flags, POINT{x, y}, rc, owner};
    test::MenuHook hook = g_menuHook;  // the hook may replace itself
    chosen = hook(t);
    // A hook's answer must pass the same limits a person has, so a grayed command counts as no
    // choice.
    if (chosen && !Pickable(*d_, chosen)) {
      Trace("menu: answer %lu is no command that can be picked", static_cast<unsigned long>(chosen));
      chosen = 0;
    }
  } else if (IsOffscreen()) {
    ReportUnanswered("popup menu");
  } else {
    BeginForeignModal();
    // Runs an event loop until the menu closes and returns null when nothing was picked.
    QAction* a = q->exec(QPoint(rc.left, rc.top));
    EndForeignModal();
    if (a) chosen = a->data().toUInt();
  }
  g_tracking = false;
  if (flags & TPM_RETURNCMD) return chosen;
  // The posted command is cut to its low 16 bits, so 0x12345 arrives as 0x2345; TPM_RETURNCMD
  // gives it whole. The 1 returned below says the menu was tracked, even if nothing was chosen.
  if (chosen && owner) PostMessage(owner, WM_COMMAND, static_cast<WPARAM>(chosen & 0xFFFF), 0);
  return 1;
}

namespace test {

void SetMenuHook(MenuHook hook) { g_menuHook = std::move(hook); }

// Compares the whole stored text, including any "&" and tab part, and returns the first match
// depth first. Disabled items are found too, though TrackPopupMenu would reject them as an answer.
UINT_PTR FindMenuCommand(const Menu& menu, const std::string& text) {
  std::function<UINT_PTR(const MenuData&)> walk = [&](const MenuData& m) -> UINT_PTR {
    for (const MenuItem& it : m.items) {
      if (it.sub) {
        if (UINT_PTR id = walk(*it.sub)) return id;
      } else if (!(it.flags & MF_SEPARATOR) && it.text == text) {
        return it.id;
      }
    }
    return 0;
  };
  return menu.data() ? walk(*menu.data()) : 0;
}

Bitmap RenderMenu(const Menu& menu) {
  if (!menu.data()) return Bitmap();
  std::unique_ptr<QMenu> q(BuildQMenu(*menu.data(), nullptr));
  q->ensurePolished();
  // The menu is never shown, so nothing else gives it its size.
  q->resize(q->sizeHint());
  QImage img(q->size(), QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    // The inner scope ends the painter before the image is handed on.
    QPainter p(&img);
    q->render(&p);
  }
  auto d = std::make_shared<BitmapData>();
  d->img = img;
  return Bitmap(d);
}

}  // namespace test
}  // namespace plat
