/*
 * Turns numeric ids into usable objects by asking the installed tables' functions, each of which
 * may be unset. Bitmaps and icons are drawn once and then served from a cache by id, while texts,
 * cursors, sounds and menu rows are asked for on each call. A miss leaves a trace line and gives a
 * placeholder picture, the arrow or an empty value. Nothing here takes a lock, although the tables
 * and caches are shared by every function.
 */
#include <QPainter>

#include <map>

#include "platform/core/codepage.h"
#include "platform/core/trace.h"
#include "platform/ui/resources.h"
#include "platform/ui/ui_private.h"

namespace plat {

using namespace detail;

namespace {
ResourceTables g_tables;
std::map<int, QImage> g_bitmapCache;
std::map<int, Icon> g_iconCache;
}  // namespace

// Both caches are emptied with the switch, or an id already loaded would go on showing the earlier
// tables' picture.
void InstallResources(ResourceTables tables) {
  g_tables = std::move(tables);
  g_bitmapCache.clear();
  g_iconCache.clear();
}

Bitmap MakePlaceholderBitmap(int id, int w, int h) {
  Bitmap b = Bitmap::Create(w, h);
  Dc dc;
  dc.SelectBitmap(b);
  dc.FillSolidRect(RECT{0, 0, w, h}, RGB(0x5A, 0x5E, 0x66));
  dc.FrameRect(RECT{0, 0, w, h}, Brush::Solid(RGB(0xB4, 0xBA, 0xC2)));
  dc.FrameRect(RECT{2, 2, w - 2, h - 2}, Brush::Solid(RGB(0x3A, 0x3D, 0x42)));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0xE8, 0xEC, 0xF0));
  // A third of the height, kept within 8 to 14: the default 40 gives 13, an icon's 32 gives 10.
  Font f = Font::Create(-std::clamp(h / 3, 8, 14), FW_BOLD, "Arial");
  dc.SelectFont(f);
  RECT r{0, 0, w, h};
  dc.DrawText("#" + std::to_string(id), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  return b;
}

Bitmap LoadBitmap(int id) {
  auto it = g_bitmapCache.find(id);
  if (it == g_bitmapCache.end()) {
    Bitmap made = g_tables.bitmap ? g_tables.bitmap(id) : Bitmap();
    if (made.IsNull()) {
      Trace("resources: bitmap %d missing, placeholder shown", id);
      made = MakePlaceholderBitmap(id);
    }
    // A placeholder is kept like a real picture, so a missing id is traced once, not at each load.
    it = g_bitmapCache.emplace(id, made.data()->img).first;
  }
  // Each load is a picture of its own (the pixels are copied on first write).
  auto d = std::make_shared<BitmapData>();
  d->img = it->second;
  return Bitmap(d);
}

void ForgetBitmap(int id) { g_bitmapCache.erase(id); }

bool HasBitmap(int id) {
  if (g_bitmapCache.count(id)) return true;
  // Drawn to know: kept for the load that usually follows.
  const Bitmap made = g_tables.bitmap ? g_tables.bitmap(id) : Bitmap();
  if (made.IsNull()) return false;
  g_bitmapCache.emplace(id, made.data()->img);
  return true;
}

std::string LoadString(int id) {
  const char* s = g_tables.string ? g_tables.string(id) : nullptr;
  // Only a null pointer counts as missing; an empty text comes back as it is, without a trace.
  if (!s) {
    Trace("resources: string %d missing", id);
    return std::string();
  }
  return FromUtf8(s);
}

bool HasString(int id) { return g_tables.string && g_tables.string(id) != nullptr; }

Icon LoadIcon(int id) {
  auto it = g_iconCache.find(id);
  if (it != g_iconCache.end()) return it->second;
  Icon icon = g_tables.icon ? g_tables.icon(id) : Icon();
  if (icon.IsNull()) {
    Trace("resources: icon %d missing, placeholder shown", id);
    Bitmap face = MakePlaceholderBitmap(id, 32, 32);
    icon = Icon::FromBitmap(face, Bitmap());
  }
  g_iconCache.emplace(id, icon);
  return icon;
}

Cursor LoadCursor(int id) {
  // Ids from IDC_ARROW upward never reach the tables, so a cursor of the tables needs an id below
  // it.
  if (id >= IDC_ARROW) return Cursor::Standard(id);
  Icon pic = g_tables.cursor ? g_tables.cursor(id) : Icon();
  if (pic.IsNull()) {
    Trace("resources: cursor %d missing, arrow used", id);
    return Cursor::Standard(IDC_ARROW);
  }
  return Cursor::FromIcon(pic);
}

std::vector<std::uint8_t> LoadWave(int id) {
  std::vector<std::uint8_t> w = g_tables.wave ? g_tables.wave(id) : std::vector<std::uint8_t>();
  if (w.empty()) Trace("resources: sound %d missing", id);
  return w;
}

std::vector<MenuRow> LoadMenuRows(int id) {
  std::vector<MenuRow> rows = g_tables.menu ? g_tables.menu(id) : std::vector<MenuRow>();
  if (rows.empty()) Trace("resources: menu %d missing", id);
  return rows;
}

}  // namespace plat
