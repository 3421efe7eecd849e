// The cells of the music-list and play-list areas on sheet 988: the framed
// track pane, the album rows' marks and tab, the strip under the list, the
// column labels, the area captions and the register strip between the
// panes. The areas are light grey (0xCCCCCC) round a blue track pane.
#include "res/list_art.h"

#include "res/art.h"

namespace res {

using namespace plat;
using namespace res::art;

namespace {

constexpr COLORREF kArea = 0xCCCCCC;
constexpr COLORREF kPane = 0xB1675F;
constexpr COLORREF kPaneLine = RGB(0x35, 0x3A, 0x6E);
constexpr COLORREF kPaneHi = RGB(0x8C, 0x94, 0xD0);

// The 19 x 19 frame at (943, 32): a rounded blue box on the grey area; its
// corners are 6 x 6 and its edges repeat.
void PaneFrame(Dc& dc) {
  const int x = 943, y = 32, n = 19;
  FillEdges(dc, x, y, x + n, y + n, kArea);
  FillEdges(dc, x + 1, y + 1, x + n - 1, y + n - 1, kPaneLine);
  FillEdges(dc, x + 2, y + 2, x + n - 2, y + n - 2, kPaneHi);
  FillEdges(dc, x + 3, y + 3, x + n - 2, y + n - 2, kPane);
  for (POINT p : {POINT{1, 1}, POINT{n - 2, 1}, POINT{1, n - 2}, POINT{n - 2, n - 2}}) dc.SetPixel(x + p.x, y + p.y, kArea);
}

void Caption(Dc& dc, RECT r, const char* text) {
  FillEdges(dc, r.left, r.top, r.right, r.bottom, kArea);
  Label(dc, r, text, RGB(0x3A, 0x3F, 0x5A), r.bottom - r.top - 6, true);
}

}  // namespace

void DrawMusicListCells(Dc& dc) {
  PaneFrame(dc);
  // The row marks, 5 x 5: a disc present (lit) and none (hollow).
  FillEdges(dc, 966, 32, 971, 37, kArea);
  FillEdges(dc, 967, 32, 970, 37, RGB(0x2F, 0x8F, 0x3A));
  FillEdges(dc, 966, 33, 971, 36, RGB(0x2F, 0x8F, 0x3A));
  FillEdges(dc, 966, 38, 971, 43, RGB(0x80, 0x80, 0x80));
  FillEdges(dc, 967, 39, 970, 42, kArea);
  // The tab joining the lit row to the pane: 3 x 3 each.
  FillEdges(dc, 943, 55, 946, 58, kPane);
  FillEdges(dc, 950, 52, 953, 55, kPane);
  // The strip between the list and the time display: ends 10 x 10, a 9 x 10
  // middle, a fine line across.
  FillEdges(dc, 943, 64, 974, 74, kPane);
  FillEdges(dc, 943, 68, 974, 69, kPaneLine);
  FillEdges(dc, 943, 69, 974, 70, kPaneHi);
  // The column labels, white on the pane: 25, 50 and 24 x 9.
  const struct {
    int y, w;
    const char* text;
  } labels[] = {{32, 25, "No."}, {42, 50, "Title"}, {52, 24, "Time"}};
  for (const auto& l : labels) {
    const RECT r{989, l.y, 989 + l.w, l.y + 9};
    FillEdges(dc, r.left, r.top, r.right, r.bottom, kPane);
    Label(dc, r, l.text, RGB(0xFF, 0xFF, 0xFF), 9, true);
  }
  // The area captions and the mode button's label.
  Caption(dc, RECT{1439, 31, 1614, 50}, "MUSIC LIBRARY");
  Caption(dc, RECT{920, 0, 1033, 21}, "PLAY LIST");
  FillEdges(dc, 1402, 31, 1437, 42, kArea);
  Label(dc, RECT{1402, 31, 1437, 42}, "LIST", RGB(0x3A, 0x3F, 0x5A), 9, true);
  // The register strip, 43 wide: a top end, a repeating middle, a bottom end.
  FillEdges(dc, 943, 80, 986, 99, RGB(0xB8, 0xBB, 0xC2));
  FillEdges(dc, 943, 80, 986, 81, RGB(0xE8, 0xE8, 0xEE));
  FillEdges(dc, 943, 98, 986, 99, RGB(0x80, 0x84, 0x8C));
  FillEdges(dc, 943, 80, 944, 99, RGB(0xE8, 0xE8, 0xEE));
  FillEdges(dc, 985, 80, 986, 99, RGB(0x80, 0x84, 0x8C));
}

}  // namespace res
