// The source windows' corner grip and pointers, drawn pixel by pixel so that
// they stay sharp at their small sizes.
#include "res/subwin_art.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "res/art.h"

namespace res {

using namespace plat;
using namespace res::art;

void DrawSubWindowCorner(Dc& dc) {
  // On the panes' grey, so that it sits in the corner of the content.
  dc.FillSolidRect(RECT{0, 0, 12, 12}, RGB(0xCC, 0xCC, 0xCC));
  // Dots on the three diagonals nearest the corner: a dark pixel with its
  // light shadow below right.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col <= row; ++col) {
      const int x = 9 - 4 * col, y = 1 + 4 * row;
      dc.FillSolidRect(RECT{x, y, x + 2, y + 2}, kBevelHi);
      dc.FillSolidRect(RECT{x, y, x + 1, y + 1}, kBody);
    }
}

namespace {

constexpr std::uint32_t kInk = 0xFF000000;
constexpr std::uint32_t kPaper = 0xFFFFFFFF;
constexpr std::uint32_t kClear = 0;

// A 32 x 32 pointer from rows of characters: '#' outline, '.' fill, ' '
// clear.
Icon FromRows(const std::vector<const char*>& rows, POINT hot) {
  std::vector<std::uint32_t> px(32 * 32, kClear);
  for (std::size_t y = 0; y < rows.size() && y < 32; ++y)
    for (int x = 0; x < 32 && rows[y][x] != '\0'; ++x) {
      const char c = rows[y][x];
      px[y * 32 + static_cast<std::size_t>(x)] = c == '#' ? kInk : c == '.' ? kPaper : kClear;
    }
  return Icon::FromArgb(32, 32, px.data(), hot);
}

const std::vector<const char*> kArrow = {
    "#",          "##",         "#.#",        "#..#",       "#...#",      "#....#",
    "#.....#",    "#......#",   "#.......#",  "#........#", "#.....#####", "#..#..#",
    "#.# #..#",   "##  #..#",   "#    #..#",  "      #..#", "       ##",
};

std::vector<const char*> WithBadge(const std::vector<const char*>& badge) {
  std::vector<const char*> rows = kArrow;
  rows.resize(18, "");
  for (const char* line : badge) rows.push_back(line);
  return rows;
}

}  // namespace

namespace {

// The strip's frame: a dark outer line and a light inner one on the
// strip's grey, corners rounded by one pixel.
constexpr COLORREF kStripGrey = RGB(0xB7, 0xB7, 0xB7);
constexpr COLORREF kStripDark = RGB(0x5A, 0x5E, 0x66);
constexpr COLORREF kStripLight = RGB(0xE4, 0xE4, 0xE4);

// left/right/bottom: which sides of the 7 x 7 cell at (x, y) carry the frame.
void StripCell(Dc& dc, int x, int y, bool left, bool right, bool bottom) {
  dc.FillSolidRect(RECT{x, y, x + 7, y + 7}, kStripGrey);
  if (left) {
    dc.FillSolidRect(RECT{x, y, x + 1, y + 7}, kStripDark);
    dc.FillSolidRect(RECT{x + 1, y, x + 2, y + 7}, kStripLight);
  }
  if (right) {
    dc.FillSolidRect(RECT{x + 6, y, x + 7, y + 7}, kStripDark);
    dc.FillSolidRect(RECT{x + 5, y, x + 6, y + 7}, kStripLight);
  }
  if (bottom) {
    dc.FillSolidRect(RECT{x, y + 6, x + 7, y + 7}, kStripDark);
    dc.FillSolidRect(RECT{x + (left ? 1 : 0), y + 5, x + (right ? 6 : 7), y + 6}, kStripLight);
  }
  if (left && bottom) dc.SetPixel(x, y + 6, kStripGrey);
  if (right && bottom) dc.SetPixel(x + 6, y + 6, kStripGrey);
}

}  // namespace

void DrawStripBottom(Dc& dc) { StripCell(dc, 0, 0, false, false, true); }
void DrawStripLeft(Dc& dc) { StripCell(dc, 0, 0, true, false, false); }
void DrawStripBottomLeft(Dc& dc) { StripCell(dc, 0, 0, true, false, true); }
void DrawStripRight(Dc& dc) { StripCell(dc, 0, 0, false, true, false); }
void DrawStripBottomRight(Dc& dc) { StripCell(dc, 0, 0, false, true, true); }

void DrawStripCells(Dc& dc) {
  StripCell(dc, 1265, 32, true, false, false);
  StripCell(dc, 1281, 32, false, true, false);
  StripCell(dc, 1265, 40, true, false, true);
  StripCell(dc, 1273, 40, false, false, true);
  StripCell(dc, 1281, 40, false, true, true);
}

Icon MakeSubWindowCursor(int id) {
  switch (id) {
    case 105:  // titles being dragged: the arrow with a page
      return FromRows(WithBadge({"          #########", "          #.......#", "          #.#####.#",
                                 "          #.......#", "          #.#####.#", "          #.......#",
                                 "          #########"}),
                      POINT{0, 0});
    case 106:  // no drop here: the arrow with a barred circle
      return FromRows(WithBadge({"           #####", "          #.....#", "         #.##...#",
                                 "         #..##..#", "         #...##.#", "          #.....#",
                                 "           #####"}),
                      POINT{0, 0});
    case 751:  // the splitter between the panes
      return FromRows({"", "", "", "", "", "", "", "", "           ##", "           ##",
                       "    #      ##      #", "   ##      ##      ##", "  #.########.#######.#",
                       " #..........#........#", "  #.########.#######.#", "   ##      ##      ##",
                       "    #      ##      #", "           ##", "           ##"},
                      POINT{12, 13});
    case 752:  // a link: the pointing hand
      return FromRows({"     ##", "    #..#", "    #..#", "    #..#", "    #..###", "    #..#..###",
                       "    #..#..#..##", " ## #..#..#..#.#", "#..##........#.#", "#...#..........#",
                       " #............#", "  #...........#", "  #..........#", "   #.........#",
                       "    #.......#", "    #########"},
                      POINT{5, 0});
    default: return Icon();
  }
}

}  // namespace res
