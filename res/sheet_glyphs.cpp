// The shared glyph atlas (408) and its mask (409): small buttons of every
// window, each a vertical strip of four faces (normal, pressed, lit,
// disabled).
#include <array>

#include "platform/ui/resources.h"
#include "res/art.h"
#include "res/sheets.h"

namespace res {

using namespace plat;
using namespace res::art;

namespace {

// Glyphs of the 16-pixel cells (kind k at x = 16k), in turn.
constexpr std::array<Glyph, 16> kCycle = {
    Glyph::Play,  Glyph::Pause, Glyph::Stop,    Glyph::Prev,  Glyph::Next,   Glyph::Rewind,
    Glyph::Forward, Glyph::Record, Glyph::Eject, Glyph::Up,   Glyph::Down,   Glyph::Left,
    Glyph::Right, Glyph::Check, Glyph::Plus,    Glyph::Minus};

struct Cell {
  int x, y, w, h, rows;
  Glyph glyph;
  const char* label;
  bool rounded;
  void (*draw)(Dc& dc, const Cell& c) = nullptr;  // a cell of its own look
};

// The option dialog's choice: an empty black well when not chosen; chosen
// (pressed, and lit) a cyan ring round a cyan light, so that the chosen item
// of a group is unmistakable; disabled at half contrast.
void OptionChoiceStrip(Dc& dc, const Cell& c) {
  Strip(dc, c.x, c.y, c.w, c.h, c.rows, [](Dc& d, const RECT& r, int state) {
    const bool chosen = state == kPressed || state == kLit;
    d.FillSolidRect(r, chosen ? kCyan : kBody);
    d.FillSolidRect(RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, kBodyLight);
    const RECT well{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    d.FillSolidRect(well, kWell);
    if (state == kDisabled) {
      d.FillSolidRect(RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, kBody);
      d.FillSolidRect(well, kFacePressed);
      return;
    }
    if (!chosen) return;
    d.FillSolidRect(RECT{well.left + 1, well.top + 1, well.right - 1, well.bottom - 1}, kCyan);
    d.FillSolidRect(RECT{well.left + 3, well.top + 3, well.right - 3, well.bottom - 3}, kGlyphLit);
  });
}

// The clock dialog's "Get PC TIME" button (the dialog writes its label right
// of the picture): a light raised plate, pressed an inset one, with a small
// display well at its left holding a cyan clock over a monitor's foot.
void GetPcTimeStrip(Dc& dc, const Cell& c) {
  Strip(dc, c.x, c.y, c.w, c.h, c.rows, [](Dc& d, const RECT& r, int state) {
    const bool pressed = state == kPressed;
    const COLORREF plate = pressed ? RGB(0xB4, 0xB8, 0xBE) : RGB(0xE4, 0xE6, 0xE9);
    d.FillSolidRect(r, pressed ? kBevelLo : kBevelHi);
    d.FillSolidRect(RECT{r.left + 1, r.top + 1, r.right, r.bottom}, pressed ? kBevelHi : RGB(0x5A, 0x60, 0x68));
    d.FillSolidRect(RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, plate);
    const int dy = pressed ? 1 : 0;
    const RECT well{r.left + 6, r.top + 3 + dy, r.left + 28, r.top + 20 + dy};
    Well(d, well);
    d.SelectPen(Pen::Solid(1, kCyan));
    d.SelectBrush(Brush::Null());
    const int cx = (well.left + well.right) / 2, cy = (well.top + well.bottom) / 2;
    d.Ellipse(cx - 6, cy - 6, cx + 7, cy + 7);
    d.FillSolidRect(RECT{cx, cy - 4, cx + 1, cy + 1}, kCyan);
    d.FillSolidRect(RECT{cx, cy, cx + 4, cy + 1}, kCyan);
    // The monitor's foot under the well.
    d.FillSolidRect(RECT{cx - 1, well.bottom, cx + 2, well.bottom + 2}, kBody);
    d.FillSolidRect(RECT{cx - 5, well.bottom + 2, cx + 6, well.bottom + 3}, kBody);
  });
}

// The tuner preset dialog's Area Call button: its name on the plate at
// rest; pressed, an empty inset plate (the dialog writes the name on it).
void AreaCallStrip(Dc& dc, const Cell& c) {
  Strip(dc, c.x, c.y, c.w, c.h, c.rows, [](Dc& d, const RECT& r, int state) {
    Face(d, r, state, true);
    if (state == kNormal) Label(d, r, "Area Call", GlyphColor(state), 12);
  });
}

// Cells the windows cut at fixed places, with what they show.
constexpr Cell kCells[] = {
    {608, 0, 32, 32, 4, Glyph::Disc, "", true},       // kind 38
    {989, 0, 16, 16, 4, Glyph::Repeat, "", false},    // kind 32
    {1012, -1, 16, 16, 4, Glyph::Menu, "", false},    // kind 44 (one pixel above the top)
    {1035, 0, 16, 16, 4, Glyph::Folder, "", false},   // kind 45
    {1058, 0, 16, 16, 4, Glyph::Note, "", false},     // kind 46
    {1081, 0, 16, 16, 4, Glyph::Close, "", false},    // kind 47
    {1104, 0, 16, 16, 4, Glyph::Reload, "", false},   // kind 48
    {1127, 0, 14, 14, 4, Glyph::Up, "", false},       // kind 49
    {1150, 0, 14, 14, 4, Glyph::Down, "", false},     // kind 50
    {1105, 49, 10, 9, 1, Glyph::Dot, "", false},      // choice of the easy panels
    {1610, 0, 14, 14, 4, Glyph::Dot, "", true, OptionChoiceStrip},  // option choice (pressed = selected)
    {1611, 49, 12, 12, 1, Glyph::Dot, "", true},      // radio button
    {2192, 0, 65, 25, 4, Glyph::None, "Cancel", true},
    // The easy panels' buttons (normal and pressed rows; drawn after the
    // Cancel strip above, whose lit and disabled rows nobody shows).
    {2076, 63, 27, 21, 2, Glyph::None, "OK", true},
    {2104, 63, 53, 21, 2, Glyph::None, "Cancel", true},
    {2158, 63, 69, 21, 2, Glyph::None, "Start", true},
    {2228, 63, 37, 21, 2, Glyph::None, "Stop", true},
    {2266, 63, 38, 21, 2, Glyph::None, "Next", true},
    {2284, 0, 38, 21, 2, Glyph::None, "Prev", true},
    {2414, 0, 148, 27, 2, Glyph::None, "MD space / Album", true},
    // The easy bar's Normal-mode and Help title buttons.
    {2076, 0, 115, 25, 2, Glyph::None, "NORMAL MODE", true},
    {1574, 0, 11, 12, 2, Glyph::Help, "", true},
    {2258, 0, 12, 10, 4, Glyph::Up, "", false},       // menu button, upper
    {2271, 0, 12, 10, 4, Glyph::Down, "", false},     // menu button, lower
    {2305, 65, 45, 21, 4, Glyph::None, "OK", true},
    {2351, 65, 45, 21, 4, Glyph::None, "Cancel", true},
    {2397, 65, 50, 26, 3, Glyph::None, "Stop", true},
    {2323, 0, 14, 16, 4, Glyph::Minus, "", false},    // volume minus (wide bar)
    {2338, 0, 14, 16, 4, Glyph::Plus, "", false},     // volume plus (wide bar)
    {2576, 0, 43, 30, 4, Glyph::Menu, "", true},
    {3358, 1, 43, 29, 4, Glyph::Menu, "", true},
    // The caption buttons of the source windows (normal and pressed rows).
    {1587, 0, 12, 12, 2, Glyph::Close, "", true},
    {1634, 1, 12, 13, 2, Glyph::Maximize, "", true},
    {1634, 33, 13, 14, 2, Glyph::Square, "", true},   // normal display
    {1657, 1, 11, 8, 2, Glyph::Minimize, "", true},
    // The clip editor's image file, Add Mark and Viewer buttons.
    {2695, 0, 21, 19, 4, Glyph::Folder, "", true},
    {2806, 0, 158, 26, 4, Glyph::None, "ADD MARK", true},
    {3311, 0, 44, 16, 4, Glyph::None, "VIEWER", true},
    // The recording-level dialogs' reset, up and down buttons.
    {3500, 0, 101, 25, 4, Glyph::None, "Default (0dB)", true},
    {3610, 0, 14, 14, 4, Glyph::Plus, "", false},
    {3625, 0, 14, 14, 4, Glyph::Minus, "", false},
    // The clock dialog's "Get PC TIME" (normal and pressed rows).
    {2966, 0, 150, 26, 2, Glyph::None, "", true, GetPcTimeStrip},
    // The tuner preset dialog's Area Call (normal and pressed rows), below.
    {2966, 54, 150, 27, 2, Glyph::None, "", true, AreaCallStrip},
    // The web radio preset dialog's reset to the built-in stations.
    {2448, 65, 100, 26, 3, Glyph::None, "Preset Reset", true},
};

}  // namespace

void DrawGlyphAtlas(Dc& dc) {
  SIZE sz = dc.GetSurfaceSize();
  dc.FillSolidRect(RECT{0, 0, sz.cx, sz.cy}, kGround);
  // The 16 x 16 glyph cells of kinds 0 to 62.
  for (int k = 0; k < 63; ++k) ButtonStrip(dc, 16 * k, 0, 16, 16, kCycle[k % kCycle.size()]);
  for (const Cell& c : kCells) {
    if (c.draw != nullptr) c.draw(dc, c);
    else if (c.label[0]) ButtonStrip(dc, c.x, c.y, c.w, c.h, Glyph::None, c.label, c.rows, c.rounded);
    else ButtonStrip(dc, c.x, c.y, c.w, c.h, c.glyph, "", c.rows, c.rounded);
  }
}

void DrawGlyphMask(Dc& dc) {
  Bitmap atlas = LoadBitmap(408);
  SIZE sz = dc.GetSurfaceSize();
  for (int y = 0; y < sz.cy; ++y)
    for (int x = 0; x < sz.cx; ++x)
      dc.SetPixel(x, y, atlas.GetPixel(x, y) == kGround ? RGB(255, 255, 255) : RGB(0, 0, 0));
}

void MaskFromFace(Dc& dc, int fx, int fy, int w, int h, int mx, int my) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      dc.SetPixel(mx + x, my + y,
                  dc.GetPixel(fx + x, fy + y) == kGround ? RGB(255, 255, 255) : RGB(0, 0, 0));
}

}  // namespace res
