// The cells of the compact album panes on the frames sheet (988): the
// rounded frame of a selected row and of a track pane (blue 0xB1675F on
// the panes' grey 0xCCCCCC), the row lamps, the joints between a selected
// row and its track pane, the bar over the time display, the column
// labels, the pane's title plate and the strip between two panes.
#include "res/album_pane_art.h"

#include "res/art.h"

namespace res {

using namespace plat;
using namespace res::art;

namespace {

constexpr COLORREF kPaneGrey = 0xCCCCCC;
constexpr COLORREF kRowBlue = 0xB1675F;
constexpr COLORREF kRim = 0xD89A8C;    // the light rim inside the frame
constexpr COLORREF kShade = 0x8A4A42;  // the bar's and strip's shade

// A 6 x 6 corner at (x, y): grey outside the quarter circle, blue inside.
// (cx, cy) is the circle's centre relative to the cell.
void Corner(Dc& dc, int x, int y, int cx, int cy) {
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 6; ++i) {
      const int dx = 2 * i + 1 - 2 * cx, dy = 2 * j + 1 - 2 * cy;
      const int d2 = dx * dx + dy * dy;  // in half pixels
      const COLORREF c = d2 > 144 ? kPaneGrey : d2 > 100 ? kRim : kRowBlue;
      dc.SetPixel(x + i, y + j, c);
    }
}

}  // namespace

void DrawAlbumPaneCells(Dc& dc) {
  // Frame: corners, then the edges with their light rim.
  Corner(dc, 943, 32, 6, 6);  // top-left
  Corner(dc, 956, 32, 0, 6);  // top-right
  Corner(dc, 943, 45, 6, 0);  // bottom-left
  Corner(dc, 956, 45, 0, 0);  // bottom-right
  FillEdges(dc, 950, 32, 955, 38, kRowBlue);
  FillEdges(dc, 950, 32, 955, 33, kRim);
  FillEdges(dc, 950, 45, 955, 51, kRowBlue);
  FillEdges(dc, 950, 50, 955, 51, kRim);
  FillEdges(dc, 943, 39, 949, 44, kRowBlue);
  FillEdges(dc, 943, 39, 944, 44, kRim);
  FillEdges(dc, 956, 39, 962, 44, kRowBlue);
  FillEdges(dc, 961, 39, 962, 44, kRim);
  // Lamps: lit green, dark grey, each in a fine dark ring.
  for (int i = 0; i < 2; ++i) {
    const int y = i == 0 ? 32 : 38;
    FillEdges(dc, 966, y, 971, y + 5, RGB(0x40, 0x40, 0x40));
    FillEdges(dc, 967, y + 1, 970, y + 4, i == 0 ? RGB(0x3C, 0xE0, 0x50) : RGB(0x90, 0x90, 0x90));
    dc.SetPixel(966, y, kPaneGrey);
    dc.SetPixel(970, y, kPaneGrey);
    dc.SetPixel(966, y + 4, kPaneGrey);
    dc.SetPixel(970, y + 4, kPaneGrey);
  }
  // The joints of a selected row to the pane beside it: blue with the grey
  // of the row's neighbours rounded off into the corner.
  FillEdges(dc, 943, 55, 946, 58, kRowBlue);
  dc.SetPixel(943, 55, kPaneGrey);
  FillEdges(dc, 950, 52, 953, 55, kRowBlue);
  dc.SetPixel(950, 54, kPaneGrey);
  // The bar over the time display: rounded ends, a shaded middle.
  FillEdges(dc, 943, 64, 974, 74, kRowBlue);
  FillEdges(dc, 947, 67, 971, 71, kShade);
  FillEdges(dc, 947, 67, 971, 68, RGB(0x30, 0x18, 0x14));
  // Column labels over the track list.
  const RECT labels[3] = {{989, 32, 1014, 41}, {989, 42, 1039, 51}, {989, 52, 1013, 61}};
  const char* texts[3] = {"No.", "Title", "Time"};
  for (int i = 0; i < 3; ++i) {
    dc.FillSolidRect(labels[i], kRowBlue);
    Label(dc, labels[i], texts[i], RGB(0xFF, 0xFF, 0xFF), 9, true);
  }
  // The title plate of the pane.
  const RECT plate{920, 106, 951, 127};
  dc.FillSolidRect(plate, kPaneGrey);
  FillEdges(dc, 921, 108, 950, 125, kRowBlue);
  Label(dc, RECT{921, 108, 950, 125}, "MD", RGB(0xFF, 0xFF, 0xFF), 13, true);
  // The strip between two panes: ridged middle, rounded caps.
  FillEdges(dc, 943, 80, 986, 99, kPaneGrey);
  FillEdges(dc, 963, 80, 966, 99, RGB(0xA0, 0xA0, 0xA0));
  FillEdges(dc, 964, 80, 965, 99, RGB(0xF0, 0xF0, 0xF0));
  for (int x = 963; x < 966; ++x) {
    dc.SetPixel(x, 80, kPaneGrey);
    dc.SetPixel(x, 98, kPaneGrey);
  }
}

}  // namespace res
