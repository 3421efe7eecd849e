/*
 * Paints the button faces of the panels into a shared atlas and fills the plain backgrounds that
 * go under buttons. The atlas routine walks one constant table and draws each row's cell in four
 * states, so adding or moving a face is a change to the table. The background routines use neither
 * table nor atlas: each floods a whole bitmap with a single colour. Nothing is kept between calls.
 */
#include "res/panel_art.h"

#include "res/art.h"

namespace res {

using namespace plat;
using namespace res::art;

namespace {

struct PanelCell {
  // Left edge in the atlas and the size of one state's face, in pixels; the top is fixed at 0. A
  // changed x must also be changed where the panels cut the face.
  int x, w, h;
  // A row shows either a picture or letters: those with Glyph::None give their text in `label`.
  Glyph glyph;
  const char* label;
};

// Faces by atlas x: four state rows each (normal, pressed, lit, disabled).
constexpr PanelCell kPanelCells[] = {
    // Transport.
    {0, 23, 16, Glyph::Play, ""},
    {92, 23, 16, Glyph::Prev, ""},
    {115, 23, 16, Glyph::Next, ""},
    {138, 23, 16, Glyph::Rewind, ""},
    {161, 23, 16, Glyph::Forward, ""},
    {184, 16, 16, Glyph::Pause, ""},
    {207, 16, 16, Glyph::Stop, ""},
    {1311, 21, 16, Glyph::Reload, ""},
    {1334, 21, 16, Glyph::Eject, ""},
    {2008, 67, 17, Glyph::None, "REC"},
    // The tuner panel.
    {39, 16, 16, Glyph::Reload, ""},
    {1771, 46, 16, Glyph::None, "BAND"},
    // Presets and web radio.
    {1817, 23, 19, Glyph::None, "EDIT"},
    {1840, 16, 19, Glyph::Up, ""},
    {1863, 16, 19, Glyph::Down, ""},
    {1893, 22, 22, Glyph::Plus, ""},
    {2604, 22, 22, Glyph::Minus, ""},
    // The recording panel.
    {586, 37, 29, Glyph::None, "ADD"},
    {624, 37, 29, Glyph::None, "UNDO"},
    {662, 37, 29, Glyph::None, "FADER"},
    {700, 37, 29, Glyph::Record, ""},
    {737, 37, 19, Glyph::None, "SETUP"},
    {851, 37, 19, Glyph::None, "HIGH"},
    {889, 37, 19, Glyph::None, "NORM"},
    {927, 37, 19, Glyph::None, "LEVEL"},
    {1173, 51, 18, Glyph::None, "SYNCHRO"},
    {1225, 51, 18, Glyph::None, "MANUAL"},
    // The MD edit panel.
    {277, 17, 19, Glyph::None, "C"},
    {295, 20, 20, Glyph::None, "D"},
    {316, 20, 19, Glyph::None, "AB"},
    {337, 21, 18, Glyph::Up, ""},
    {359, 21, 18, Glyph::Down, ""},
    {381, 16, 18, Glyph::None, "L"},
    {2650, 22, 17, Glyph::Plus, ""},
    {2673, 21, 17, Glyph::Minus, ""},
    // The file-library edit panel.
    {230, 23, 20, Glyph::None, "UN"},
    {253, 23, 20, Glyph::None, "MV"},
    {414, 23, 20, Glyph::Close, ""},
    {458, 21, 19, Glyph::Minus, ""},
    {1472, 20, 16, Glyph::Folder, ""},
    {1495, 17, 18, Glyph::Note, ""},
    {1513, 19, 18, Glyph::Plus, ""},
    {1916, 22, 22, Glyph::Note, ""},
    {2627, 22, 22, Glyph::Disc, ""},
    {2717, 39, 16, Glyph::None, "BGMD"},
    // Disc information and print.
    {437, 22, 19, Glyph::Star, ""},
    {1533, 18, 20, Glyph::None, "P"},
    {1679, 23, 15, Glyph::Globe, ""},
    {1703, 21, 19, Glyph::Monitor, ""},
    {1725, 22, 19, Glyph::Disc, ""},
    {1748, 18, 15, Glyph::None, "i"},
    {1955, 22, 19, Glyph::Wave, ""},
    {1978, 19, 20, Glyph::Minus, ""},
};

}  // namespace

void DrawPanelCells(Dc& atlas) {
  for (const PanelCell& c : kPanelCells) {
    // The ground has to go down before the face, for filling it afterwards would paint over the
    // button just drawn.
    Strip(atlas, c.x, 0, c.w, c.h, 4, [&](Dc& d, const RECT& r, int) { d.FillSolidRect(r, kGround); });
    ButtonStrip(atlas, c.x, 0, c.w, c.h, c.glyph, c.label, 4, true);
  }
}

// Takes the size from the surface itself, so one routine serves bitmaps of different sizes.
void DrawPanelBackground(Dc& dc) {
  const SIZE sz = dc.GetSurfaceSize();
  dc.FillSolidRect(RECT{0, 0, sz.cx, sz.cy}, kBody);
}

// Uses kGround, the colour also laid under the atlas faces, where the panel background takes
// kBody.
void DrawRecStripBackground(Dc& dc) {
  const SIZE sz = dc.GetSurfaceSize();
  dc.FillSolidRect(RECT{0, 0, sz.cx, sz.cy}, kGround);
}

}  // namespace res
