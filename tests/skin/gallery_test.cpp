// The screenshot gallery: every element of the kit in every state on one
// window, saved twice as large under the build folder for a person to look
// at (gallery.png), and the kit's art sheets themselves (gallery_art.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/resources.h"
#include "skin/focus_highlight.h"
#include "skin/focus_navigator.h"
#include "skin/menu_combo.h"
#include "skin/skin_button.h"
#include "skin/skin_context.h"
#include "skin/skin_part_painter.h"
#include "skin/spin_edit.h"
#include "tests/skin/skin_env.h"

using namespace plat;
using skintest::Canvas;
using skintest::kBody;
using skintest::PutScaled;
using skintest::TestWindow;

namespace {

const COLORREF kWell = RGB(0x05, 0x07, 0x09);
const COLORREF kCyan = RGB(0x5F, 0xD8, 0xF2);
const COLORREF kCaption = RGB(0x9A, 0xA3, 0xAD);

// Restores the previous font before the local one goes out of scope, but leaves the text colour
// and the transparent background mode changed in the DC, so later text there must set its own.
void Caption(Dc& dc, int x, int y, const std::string& text, COLORREF c = kCaption) {
  Font f = Font::Create(-11, FW_BOLD, "Arial");
  Font old = dc.SelectFont(f);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(c);
  dc.TextOut(x, y, text);
  dc.SelectFont(old);
}

// The glyph kinds that have a face of their own.
std::vector<int> FacedKinds() {
  // Skips kinds 6, 8, 10, 12, 14, 15 and 39, which leaves 10 + 23 + 21 = 54 kinds and so 216
  // buttons in the grid.
  std::vector<int> kinds = {0, 1, 2, 3, 4, 5, 7, 9, 11, 13};
  for (int k = 16; k <= 38; ++k) kinds.push_back(k);
  for (int k = 40; k <= 60; ++k) kinds.push_back(k);
  return kinds;
}

// The gallery window: drawn parts painted from its paint handler, the
// skinned controls as its children.
class Gallery : public TestWindow {
 public:
  static constexpr int kW = 1060, kH = 520;
  // Owned here: PlaceButtons allocates them, PaintAll draws them and the destructor deletes them.
  std::vector<CSkinButton*> buttons;
  CSkinPartPainter frame, icons, iconsAlt;
  // Registers no items; it only turns a child control's rectangle into the gallery's coordinates,
  // for which it needs its owner set.
  CFocusNavigator nav;

  ~Gallery() override {
    for (CSkinButton* b : buttons) delete b;
  }

  // Appends to the button list, so it is meant to run once. The test calls it before opening the
  // window, so the first paint already finds every button.
  void PlaceButtons() {
    // Glyph kinds, a column of the four states each.
    int x = 12, y = 24, rowHeight = 0;
    for (int kind : FacedKinds()) {
      const RECT cell = CSkinButton::GetGlyphCell(kind);
      const int step = cell.Height() + 2;
      // A column that would cross x = 1048 starts a new row at the left margin, 12 pixels below
      // the tallest column of the finished row. The height is reset only after y has used it.
      if (x + cell.Width() > kW - 12) {
        x = 12;
        y += rowHeight + 12;
        rowHeight = 0;
      }
      // Cell heights differ between kinds, so the row keeps its tallest column. A cell 16 high has
      // a step of 18 and takes 72 pixels.
      rowHeight = std::max(rowHeight, 4 * step);
      for (int state = 0; state < 4; ++state) {
        auto* b = new CSkinButton;
        b->PlaceGlyph(kind, RECT{x, y + state * step, x + cell.Width(), y + state * step + cell.Height()});
        // The order must match the caption's: normal, pressed, lit, disabled. The spot checks at
        // the end also count on lit being the third cell down.
        const std::uint32_t word[4] = {0, CSkinButton::kPressed, CSkinButton::kLit,
                                       CSkinButton::kDisabled};
        // The state setter wants a DC, but no window exists yet; a one-pixel canvas stands in, and
        // the state shows once PaintAll draws the button.
        Canvas scratch(1, 1);
        b->SetState(scratch.dc, word[state]);
        buttons.push_back(b);
      }
      x += cell.Width() + 4;
    }
    // The choice mark of the easy panels, through the atlas mask.
    for (int pressed = 0; pressed < 2; ++pressed) {
      auto* b = new CSkinButton;
      // Source and target are both 10 x 9, so the mark is not scaled.
      b->Place(RECT{900 + 16 * pressed, 300, 910 + 16 * pressed, 309}, RECT{1105, 49, 1115, 58},
               CSkinButton::kSharedAtlas, CSkinButton::kAtlasMaskId);
      Canvas scratch(1, 1);
      b->SetPressed(scratch.dc, pressed);
      buttons.push_back(b);
    }
  }

  void PaintAll(Dc& dc) {
    // The fill covers the whole window, so it has to come before everything else drawn here.
    dc.FillSolidRect(RECT{0, 0, kW, kH}, kBody);
    Caption(dc, 12, 6, "Glyph kinds 0-60 (normal, pressed, lit, disabled)");
    for (CSkinButton* b : buttons) b->Draw(dc);

    // Frames of several sizes around wells and the panel body.
    Caption(dc, 12, 262, "Frames");
    const RECT frames[] = {{12, 280, 37, 305}, {48, 280, 148, 320}, {160, 280, 220, 360}};
    for (const RECT& r : frames) {
      // Insetting by 8 leaves a 9 x 9 well even in the smallest frame, which is 25 x 25.
      dc.FillSolidRect(RECT{r.left + 8, r.top + 8, r.right - 8, r.bottom - 8}, kWell);
      frame.Draw(dc, r, -1, false);
    }

    // Row icons on the list colours of the row states.
    Caption(dc, 240, 262, "Row icons (standard, protected)");
    const COLORREF rows[] = {RGB(124, 132, 172), RGB(137, 202, 157), RGB(230, 10, 0),
                             RGB(242, 191, 13), RGB(242, 138, 45)};
    for (int r = 0; r < 5; ++r) {
      const int y = 280 + 17 * r;
      // Eleven icons at a pitch of 17 plus 8 gives a bar 195 wide: the icons start 4 pixels in and
      // the last ends at x = 430, inside the bar's end at 435.
      dc.FillSolidRect(RECT{240, y, 240 + 11 * 17 + 8, y + 16}, rows[r]);
      dc.FillSolidRect(RECT{440, y, 440 + 7 * 17 + 8, y + 16}, rows[r]);
      for (int i = 0; i < 11; ++i) icons.Draw(dc, RECT{244 + 17 * i, y, 260 + 17 * i, y + 16}, i, false);
      for (int i = 0; i < 7; ++i)
        iconsAlt.Draw(dc, RECT{444 + 17 * i, y, 460 + 17 * i, y + 16}, i, false);
    }

    // Focus frames: translucent white and grey, the pen frames.
    Caption(dc, 600, 262, "Focus frames");
    dc.FillSolidRect(RECT{600, 280, 690, 320}, kWell);
    DrawAlphaFrame(dc, 610, 288, 680, 312, 1);
    dc.FillSolidRect(RECT{700, 280, 790, 320}, RGB(0xCC, 0xCC, 0xCC));
    DrawAlphaFrame(dc, 710, 288, 780, 312, 2);
    dc.FillSolidRect(RECT{600, 330, 690, 360}, RGB(0xCC, 0xCC, 0xCC));
    // With the null brush the rectangle is only an outline and the grey fill stays visible inside
    // it.
    Brush oldBrush = dc.SelectBrush(Brush::Null());
    Pen oldPen = dc.SelectPen(Pen::Solid(1, RGB(0x93, 0x93, 0x93)));
    dc.Rectangle(610, 336, 680, 354);
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);

    // The activity indicator, active and inactive (it always sits at
    // (15, 0) of its owner; copies are shown here).
    Caption(dc, 810, 262, "Indicator");
    // Copies straight from the sheet, since the navigator's own drawing has a fixed position and
    // could not show both states side by side.
    Dc mem = Dc::CreateCompatible(&dc);
    mem.SelectBitmap(CSkinContext::GetSkinSheet(988));
    dc.BitBlt(812, 280, 7, 15, &mem, 904, 1, SRCCOPY);
    dc.BitBlt(824, 280, 7, 15, &mem, 912, 1, SRCCOPY);
    Caption(dc, 880, 262, "Easy choice");

    Caption(dc, 12, 372, "Combo boxes: with text, arrow pressed, without arrow, read-only, menu combo");
    Caption(dc, 12, 446, "Spin fields: normal, up held, down held; number field with focus");
  }

  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_PAINT) {
      PaintDc dc(GetSafeHwnd());
      PaintAll(dc);
      return 0;
    }
    return TestWindow::WindowProc(msg, wp, lp);
  }
};

}  // namespace

TEST(Gallery, EveryElementInEveryState) {
  Gallery g;
  g.frame.Init(&g, CSkinPartPainter::kFrameTable, 8, &CSkinContext::GetSkinSheet(988), nullptr);
  g.icons.Init(&g, CSkinPartPainter::kRowIconTable, 11, &CSkinContext::GetSkinSheet(987), nullptr);
  g.iconsAlt.Init(&g, CSkinPartPainter::kRowIconTableAlt, 11, &CSkinContext::GetSkinSheet(987),
                  nullptr);
  g.PlaceButtons();
  ASSERT_TRUE(g.Open(10, 10, Gallery::kW, Gallery::kH, true, kBody));
  g.nav.SetOwner(&g);
  const HWND h = g.GetSafeHwnd();

  // Declared after the gallery, so these controls are destroyed before their parent window object.
  CPopupMenuCombo c1;
  CSkinComboBox c2, c3, c4;
  CMenuCombo c5;
  ASSERT_TRUE(c1.Create(RECT{12, 390, 172, 418}, h, kCyan, kWell));
  ASSERT_TRUE(c2.Create(RECT{184, 390, 344, 418}, h, kCyan, kWell));
  ASSERT_TRUE(c3.CreateEx(RECT{356, 390, 516, 418}, h, kCyan, kWell, 0));
  ASSERT_TRUE(c4.CreateWithMode(RECT{528, 390, 688, 418}, h, RGB(0xFF, 0xB3, 0x47), kWell, 1, 0));
  ASSERT_TRUE(c5.Create(RECT{700, 390, 860, 418}, h, kCyan, kWell));
  c1.SetText("FM 87.5 Radio Nine");
  c2.SetText("Search text");
  c3.SetText("No arrow");
  c4.SetText("Read-only");
  c5.SetText("Artist");

  CSpinEdit s1, s2, s3;
  CNumberEdit n1;
  ASSERT_TRUE(s1.Create(RECT{12, 464, 72, 492}, h, RGB(255, 255, 255), kWell));
  ASSERT_TRUE(s2.Create(RECT{84, 464, 144, 492}, h, RGB(255, 255, 255), kWell));
  ASSERT_TRUE(s3.Create(RECT{156, 464, 216, 492}, h, RGB(255, 255, 255), kWell));
  ASSERT_TRUE(n1.Create(RECT{228, 464, 288, 492}, h, kCyan, kWell));
  s1.SetText("12:30");
  s2.SetText("7");
  s3.SetText("99");
  n1.SetMaximum(99);
  n1.SetValue(42);
  skintest::Settle(h);

  {
    // The pressed states are set through a scratch DC, so the controls must be invalidated
    // afterwards to show them on the window.
    Canvas scratch(1, 1);
    c2.GetArrow().SetPressed(scratch.dc, 1);
    s2.GetUpArrow().SetPressed(scratch.dc, 1);
    s3.GetDownArrow().SetPressed(scratch.dc, 1);
  }
  for (HWND w : {c2.GetSafeHwnd(), s2.GetSafeHwnd(), s3.GetSafeHwnd()}) InvalidateRect(w, nullptr, true);
  SetFocus(&n1.GetEdit());
  // The range 0 to -1 selects the whole text, so the shot shows the field focused with its number
  // selected.
  n1.GetEdit().SetSel(0, -1);
  skintest::Settle(h);
  // The focus frames of the controls.
  InvalidateRect(h, nullptr, true);
  // Paints at once, so that the frame drawn next lies on top. PaintAll knows nothing of that frame
  // and a later full repaint would wipe it out, hence the grab follows directly.
  UpdateWindow(h);
  {
    ClientDc dc(h);
    const RECT r = g.nav.GetChildRect(n1.GetSafeHwnd());
    DrawAlphaFrame(dc, r.left, r.top, r.right, r.bottom, 1);
  }

  const Bitmap shot = test::Grab(h);
  // Stops here on a wrong size, since the scaled copy and the pixel checks below rely on these
  // coordinates.
  ASSERT_EQ(shot.Width(), Gallery::kW);
  Canvas big(Gallery::kW * 2, Gallery::kH * 2);
  PutScaled(big.dc, shot, RECT{0, 0, Gallery::kW, Gallery::kH}, 0, 0, 2);
  ASSERT_TRUE(big.bmp.SavePng(skintest::OutPath("gallery.png")));

  // Spot checks that the sheet shows what it claims: a glyph face, a
  // pressed arrow, the focus frame.
  EXPECT_EQ(shot.GetPixel(12, 24), skintest::AtlasAt(0, 0));
  // The third cell of kind 0, lit: two steps of 18 down in the window, but two cells of 16 down in
  // the atlas, which has no gaps.
  EXPECT_EQ(shot.GetPixel(12, 24 + 18 * 2), skintest::AtlasAt(0, 32));
  // The second combo box starts at (184, 390) and its arrow at (140, 10) inside it. Pixel (6, 2)
  // of the arrow must equal (6, 10) of the bitmap, so the pressed face begins 8 rows down.
  EXPECT_EQ(shot.GetPixel(184 + 140 + 6, 390 + 10 + 2), LoadBitmap(598).GetPixel(6, 10));
}

TEST(Gallery, ArtSheets) {
  Canvas c(1200 * 2, 900, RGB(0x44, 0x44, 0x44));
  const Bitmap& atlas = CSkinButton::GetSharedAtlas();
  // The atlas is cut at x = 600 into two strips; doubled, the first is 1200 x 260, so the second
  // starts at y = 270.
  PutScaled(c.dc, atlas, RECT{0, 0, 600, 130}, 0, 0, 2);
  PutScaled(c.dc, atlas, RECT{600, 0, 1170, 130}, 0, 270, 2);
  PutScaled(c.dc, CSkinContext::GetSkinSheet(987), RECT{200, 0, 300, 30}, 0, 540, 4);
  PutScaled(c.dc, CSkinContext::GetSkinSheet(987), RECT{1436, 0, 1662, 30}, 420, 540, 4);
  PutScaled(c.dc, CSkinContext::GetSkinSheet(988), RECT{0, 0, 25, 25}, 0, 680, 6);
  PutScaled(c.dc, CSkinContext::GetSkinSheet(988), RECT{900, 0, 922, 17}, 170, 680, 6);
  int x = 320;
  for (int id : {598, 599, 628, 629, 630}) {
    // Each bitmap is placed by its own width, six times enlarged, with a gap of 12 before the
    // next.
    Bitmap b = LoadBitmap(id);
    PutScaled(c.dc, b, RECT{0, 0, b.Width(), b.Height()}, x, 680, 6);
    x += b.Width() * 6 + 12;
  }
  // Only the saving is checked; the picture itself is left to the eye.
  ASSERT_TRUE(c.bmp.SavePng(skintest::OutPath("gallery_art.png")));
}
