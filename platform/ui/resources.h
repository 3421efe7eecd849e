#pragma once
// Resources by numeric id: bitmaps, icons, cursors, WAVE sounds and texts.
// The tables themselves live in res/ and are installed once at start; an
// id that no table knows gives a visible placeholder and a trace line.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/gdi.h"

namespace plat {

// A row of the menu tables: one item at a nesting depth; an item with
// MF_POPUP (menu.h) opens a sub-menu that holds the rows of the next depth
// after it. Texts in UTF-8.
struct MenuRow {
  int depth;
  UINT flags;
  UINT id;
  const char* text;
};

struct ResourceTables {
  // Each returns a null object / nullptr / empty vector for an unknown id.
  std::function<Bitmap(int id)> bitmap;
  std::function<const char*(int id)> string;  // UTF-8
  std::function<Icon(int id)> icon;
  std::function<Icon(int id)> cursor;  // picture with its hot spot
  std::function<std::vector<std::uint8_t>(int id)> wave;  // a RIFF WAVE file
  std::function<std::vector<MenuRow>(int id)> menu;       // empty when unknown
};
void InstallResources(ResourceTables tables);

// A bitmap of its own (copies share nothing with other loads of the id).
// A missing id gives a framed neutral box with the id written in it.
Bitmap LoadBitmap(int id);
bool HasBitmap(int id);
// The pictures drawn are kept for the loads after; a picture shown once
// (the start-up's) is given up when it has been: the next load of the id
// draws it again, and the copies loaded before keep their pixels.
void ForgetBitmap(int id);
// The text in the program's code page; empty (and a trace line) when missing.
std::string LoadString(int id);
bool HasString(int id);
// A missing icon gives a placeholder picture.
Icon LoadIcon(int id);
// IDC_* ids give the desktop's shapes; others come from the tables; a
// missing id gives the arrow.
Cursor LoadCursor(int id);
std::vector<std::uint8_t> LoadWave(int id);
// The rows of a menu of the tables (Menu::Load builds the menu from them).
std::vector<MenuRow> LoadMenuRows(int id);

// The placeholder a missing bitmap id gives.
Bitmap MakePlaceholderBitmap(int id, int w = 96, int h = 40);

}  // namespace plat
