// The skinned dialog frame and the message popup that paints it.
#include <gtest/gtest.h>

#include "app/message_popup.h"
#include "tests/common/neighbour_parts.h"
#include "app/quenday_app.h"
#include "app/quenday_doc.h"
#include "platform/ui/app.h"
#include "platform/ui/resources.h"
#include "platform/ui/testing.h"
#include "skin/anime_bitmap.h"
#include "tests/app/app_test_util.h"
#include "tests/common/text_fit.h"

using apptest::FakeFactory;
using apptest::ScopedHome;

namespace {

// Canvas fills its bitmap with this colour, so a pixel that still has it was not reached by the
// painting under test.
constexpr plat::COLORREF kMagenta = plat::RGB(255, 0, 255);
constexpr plat::COLORREF kFace = plat::ColorRef(0xCCCCCC);

// The bitmap is declared before the device context: it must exist when the constructor selects it,
// and members are destroyed in reverse, so the context goes before the bitmap it draws on.
struct Canvas {
  plat::Bitmap bmp;
  plat::Dc dc = plat::Dc::CreateCompatible();
  Canvas(int w, int h) : bmp(plat::Bitmap::Create(w, h)) {
    dc.SelectBitmap(bmp);
    dc.FillSolidRect(plat::RECT{0, 0, w, h}, kMagenta);
  }
};

class SkinFrame : public ::testing::Test {
 protected:
  void SetUp() override { app.LoadSkinBitmaps(); }
  // Expected colours are read from the piece's own bitmap resource, at coordinates within that
  // piece, so the tests check placement and hold no colours of the artwork.
  plat::COLORREF Piece(int id, int x, int y) { return plat::LoadBitmap(id).GetPixel(x, y); }
  CQuendayApp app;
};

// The canvas is 30 pixels wider and higher than the painted rectangle, so that tiles running past
// its right and bottom sides can be seen.
TEST_F(SkinFrame, PiecesTileTheEdgesAndCoverTheCorners) {
  for (size_t i = 0; i < CQuendayApp::kFrameBitmaps.size(); ++i)
    EXPECT_FALSE(app.m_bmSkinFrame[i].IsNull()) << CQuendayApp::kFrameBitmaps[i];
  Canvas c(130, 80);
  app.PaintSkinFrame(c.dc, plat::RECT{0, 0, 100, 50});
  EXPECT_EQ(c.bmp.GetPixel(50, 25), kFace);
  // Corners over the edges.
  EXPECT_EQ(c.bmp.GetPixel(0, 0), Piece(596, 0, 0));
  // Corners are 7 pixels square: the right ones start at x = 93, so x = 99 is their column 6, and
  // the bottom ones start at y = 43, so y = 49 is row 6.
  EXPECT_EQ(c.bmp.GetPixel(99, 0), Piece(597, 6, 0));
  EXPECT_EQ(c.bmp.GetPixel(0, 49), Piece(591, 0, 6));
  EXPECT_EQ(c.bmp.GetPixel(99, 49), Piece(592, 6, 6));
  // Five whole top tiles: the last one starts at 84 and reaches x = 105.
  EXPECT_EQ(c.bmp.GetPixel(50, 3), Piece(595, 50 - 42, 3));
  // Top tiles are 21 wide. The one holding x = 50 starts at 42, which gives column 8 above; here
  // 104 - 84 = 20 is the last column of the fifth tile, already outside the rectangle.
  EXPECT_EQ(c.bmp.GetPixel(104, 3), Piece(595, 20, 3));
  EXPECT_EQ(c.bmp.GetPixel(105, 3), kMagenta);
  // Three left tiles of 21 from the top (the last reaching y = 63), the
  // bottom edge along y = 43.
  EXPECT_EQ(c.bmp.GetPixel(3, 25), Piece(593, 3, 4));
  // Row 62 lies in the third tile, 62 - 42 = 20, and below the rectangle's bottom at 50: edge
  // tiles are drawn whole, not clipped.
  EXPECT_EQ(c.bmp.GetPixel(3, 62), Piece(593, 3, 20));
  EXPECT_EQ(c.bmp.GetPixel(3, 63), kMagenta);
  EXPECT_EQ(c.bmp.GetPixel(50, 45), Piece(590, 50 - 42, 2));
  // The right edge starts at x = 93, so 96 is its column 3; y = 25 is row 4 of the second tile, 25
  // - 21.
  EXPECT_EQ(c.bmp.GetPixel(96, 25), Piece(594, 3, 4));
  // The face starts 7 pixels in.
  EXPECT_EQ(c.bmp.GetPixel(7, 7), kFace);
  EXPECT_NE(c.bmp.GetPixel(6, 25), kFace);
}

// Two corners of 7 fill a side of 14 exactly, so no face may show, and pixel (7, 7) is already the
// first one of the bottom right corner.
TEST_F(SkinFrame, SmallRectangleIsAllCorners) {
  Canvas c(20, 20);
  app.PaintSkinFrame(c.dc, plat::RECT{0, 0, 14, 14});
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 14; ++x) EXPECT_NE(c.bmp.GetPixel(x, y), kFace) << x << "," << y;
  EXPECT_EQ(c.bmp.GetPixel(7, 7), Piece(592, 0, 0));
}

// With no pieces loaded the face has to reach the outermost pixel, where a corner would otherwise
// lie.
TEST_F(SkinFrame, WithoutPiecesOnlyTheFaceIsPainted) {
  app.FreeSkinBitmaps();
  Canvas c(30, 30);
  app.PaintSkinFrame(c.dc, plat::RECT{0, 0, 30, 30});
  EXPECT_EQ(c.bmp.GetPixel(0, 0), kFace);
}

// --------------------------------------------------------------- popup

class MessagePopup : public ::testing::Test {
 protected:
  void SetUp() override {
    // With manual timers the animation moves only when a test calls AdvanceTimers, so the frame
    // index does not depend on how fast the test runs.
    plat::test::SetManualTimers(true);
    app.LoadSkinBitmaps();
  }
  // The popup holds pointers to app, so its window and object go first. A test may already have
  // reset it, hence the check.
  void TearDown() override {
    if (popup) popup->DestroyWindow();
    popup.reset();
    plat::test::SetManualTimers(false);
  }
  // A negative x leaves that offset at the popup's default. The offsets are set before the window
  // is created and sized, because an animation offset is taken up only by a resize.
  void Open(const std::string& text, int withButton, plat::POINT anim, plat::POINT txt, int w, int h) {
    popup = std::make_unique<CMessagePopupDlg>(&app, &app, nullptr, text, withButton);
    if (anim.x >= 0) popup->SetAnimationOffset(anim.x, anim.y);
    if (txt.x >= 0) popup->SetTextOffset(txt.x, txt.y);
    ASSERT_TRUE(popup->Create(nullptr));
    plat::SetWindowPos(popup.get(), nullptr, 100, 100, w, h, plat::SWP_NOZORDER | plat::SWP_SHOWWINDOW);
    plat::UpdateWindow(popup.get());
  }
  // Rows of the client area with a pixel other than the text background in
  // the text box from x0 to x1.
  static bool RowHasInk(const plat::Bitmap& shot, int y, int x0, int x1) {
    for (int x = x0; x < x1; ++x)
      if (shot.GetPixel(x, y) != CMessagePopupDlg::kTextBackground) return true;
    return false;
  }

  ScopedHome home;
  CQuendayApp app;
  std::unique_ptr<CMessagePopupDlg> popup;
};

TEST_F(MessagePopup, ConnectingLookWithThreeLinesAndAnimationScreenshot) {
  tavtest::TextFitWatch fit;
  Open("Switching functions temporarily\nin order to acquire\ninformation.", 0, {10, 10}, {80, 35}, 450, 120);
  ASSERT_NE(popup->GetAnimator(), nullptr);
  EXPECT_FALSE(plat::GetWindowIcon(popup.get()).IsNull());  // the program's icon
  EXPECT_EQ(popup->GetAnimationRect(), (plat::RECT{10, 10, 71, 71}));
  // The animation steps on its own timer, one frame every 120 ms.
  EXPECT_EQ(plat::test::TimerInterval(popup.get(), popup->GetAnimatorTimerId()), 120u);
  plat::test::AdvanceTimers(120 * 4);
  EXPECT_EQ(popup->GetAnimator()->GetFrameIndex(), 3);
  const plat::Bitmap shot = plat::test::Grab(popup.get());
  ASSERT_TRUE(shot.SavePng(apptest::OutPath("message_popup.png")));
  const plat::Bitmap frames = plat::LoadBitmap(CMessagePopupDlg::kAnimationBitmap);
  // The frames lie side by side, 61 pixels wide: frame 3 starts at x = 183, and its middle (213,
  // 30) must appear at (40, 40), the offset of 10 plus 30.
  EXPECT_EQ(shot.GetPixel(10 + 30, 10 + 30), frames.GetPixel(3 * 61 + 30, 30));
  // Skin frame round the face.
  EXPECT_EQ(shot.GetPixel(0, 0), plat::LoadBitmap(596).GetPixel(0, 0));
  EXPECT_EQ(shot.GetPixel(440, 100), kFrameFace);

  // Three lines from the text offset, and nothing below them.
  plat::Dc measure = plat::Dc::CreateCompatible();
  // The line height is measured at run time, since it depends on the font the system supplies.
  measure.SelectFont(plat::Font::Create(16, plat::FW_NORMAL, "Arial"));
  plat::TextMetric tm;
  measure.GetTextMetrics(&tm);
  const int line = tm.tmHeight;
  for (int i = 0; i < 3; ++i) {
    bool ink = false;
    // Each text line owns a band of tmHeight rows starting at y = 35; one row with ink anywhere in
    // the band is enough.
    for (int y = 35 + i * line; y < 35 + (i + 1) * line && !ink; ++y) ink = RowHasInk(shot, y, 80, 300);
    EXPECT_TRUE(ink) << "line " << i;
  }
  EXPECT_EQ(shot.GetPixel(82, 35 + 3 * line + 2), kFrameFace);
  EXPECT_EQ(shot.GetPixel(78, 40), kFrameFace);
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();

  popup->SetText("Restarting Tavrel...");
  EXPECT_EQ(popup->GetText(), "Restarting Tavrel...");
}

TEST_F(MessagePopup, AnimationOffsetTakesEffectAtTheNextResize) {
  Open("text", 0, {-1, -1}, {-1, -1}, 200, 150);
  EXPECT_EQ(popup->GetAnimationRect(), (plat::RECT{40, 31, 101, 92}));  // the defaults
  popup->SetAnimationOffset(120, 60);
  // The setter alone does not move the animation: the rectangle is worked out when the window is
  // sized, so the default 40 still stands here.
  EXPECT_EQ(popup->GetAnimationRect().left, 40);
  // The size must differ from the 200 by 150 of the opening, so that a resize really happens.
  plat::SetWindowPos(popup.get(), nullptr, 0, 0, 220, 160, plat::SWP_NOMOVE | plat::SWP_NOZORDER);
  EXPECT_EQ(popup->GetAnimationRect(), (plat::RECT{120, 60, 181, 121}));
  EXPECT_EQ(popup->GetAnimator()->GetSlotRect(0), (plat::RECT{120, 60, 181, 121}));
}

TEST_F(MessagePopup, EscapeWithoutButtonDoesNothing) {
  Open("text", 0, {10, 10}, {80, 35}, 300, 85);
  plat::test::PressKey(plat::VK_ESCAPE, popup.get());
  plat::test::PressKey(plat::VK_RETURN, popup.get());
  plat::SendMessage(popup.get(), plat::WM_SYSCOMMAND, plat::SC_CLOSE, 0);
  EXPECT_TRUE(plat::IsWindowVisible(popup.get()));
}

TEST_F(MessagePopup, StopButtonStopsTheWebRadioAndStaysOpen) {
  FakeFactory factory;
  testparts::SetNeighbours(app, &factory);
  CQuendayDoc doc(&app);
  doc.OnNewDocument();
  ASSERT_EQ(doc.CreateComponents(), 0);
  ASSERT_NE(doc.GetWebRadio(), nullptr);
  // Creating the components fills the log too; clearing it leaves only what the button causes.
  factory.log.clear();

  tavtest::TextFitWatch fit;
  Open("Connecting", 1, {-1, -1}, {-1, -1}, 138, 140);
  EXPECT_TRUE(popup->HasButton());
  EXPECT_EQ(popup->GetAnimationRect().top, CMessagePopupDlg::kButtonAnimationY);
  plat::test::Click(popup.get(), 60, 115);
  EXPECT_EQ(factory.log, std::vector<std::string>{"stop webradio"});
  EXPECT_NE(popup->GetButton().GetState() & CSkinButton::kPressed, 0u);
  EXPECT_TRUE(plat::IsWindowVisible(popup.get()));
  // Esc asks the same; the popup stays.
  plat::test::PressKey(plat::VK_ESCAPE, popup.get());
  EXPECT_EQ(factory.log.size(), 2u);
  EXPECT_TRUE(plat::IsWindowVisible(popup.get()));
  plat::test::AdvanceTimers(CMessagePopupDlg::kFrameIntervalMs * 2);
  const plat::Bitmap shot = plat::test::Grab(popup.get());
  EXPECT_TRUE(shot.SavePng(apptest::OutPath("message_popup_stop.png")));
  // The Stop face of the atlas, pressed (its second row).
  const plat::Bitmap& atlas = CSkinButton::GetSharedAtlas();
  // The button's face starts at (44, 104) in the window. In the atlas it starts at (2397, 65),
  // with the pressed row 26 lower, so window pixel (69, 117) must equal atlas pixel (2422, 104).
  EXPECT_EQ(shot.GetPixel(44 + 25, 104 + 13), atlas.GetPixel(2397 + 25, 65 + 26 + 13));
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
  // The popup is a fixture member and would outlive the document and factory of this test, so it
  // is closed while they still exist.
  popup->DestroyWindow();
  popup.reset();
}

}  // namespace
