// The splash window: its picture and animation frames from the art, the
// version text, and the animation moving on the timer while the start-up
// waits; screenshots of two frames.
#include <gtest/gtest.h>

#include "app/quenday_app.h"
#include "platform/ui/resources.h"
#include "platform/ui/testing.h"
#include "program/splash_wnd.h"
#include "tests/app/app_test_util.h"
#include "tests/common/text_fit.h"

namespace {

// Pixels of the cyan display text (anti-aliased edges included).
bool Cyanish(plat::COLORREF c) {
  return plat::GetRValue(c) < 0x90 && plat::GetGValue(c) > 0xA0 && plat::GetBValue(c) > 0xC0;
}

int Count(const plat::Bitmap& b, const plat::RECT& r, const std::function<bool(plat::COLORREF)>& pred) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += pred(b.GetPixel(x, y)) ? 1 : 0;
  return n;
}

TEST(Splash, ShowsTheDrawnPictureAndMovesOnTheTimer) {
  CQuendayApp app;  // the version text
  tavtest::TextFitWatch fit;
  plat::test::SetManualTimers(true);
  CSplashWnd::EnableSplash(true);
  CSplashWnd::ShowSplash(&app, nullptr);
  CSplashWnd* splash = CSplashWnd::Current();
  ASSERT_NE(splash, nullptr);
  plat::RECT rc;
  plat::GetClientRect(splash->GetSafeHwnd(), &rc);
  EXPECT_EQ(rc.Width(), 400);
  EXPECT_EQ(rc.Height(), 224);
  // Ten frames of 400 x 86, two per row.
  const plat::Bitmap strip = plat::LoadBitmap(CSplashWnd::kAnimation);
  EXPECT_EQ(strip.Width(), 800);
  EXPECT_EQ(strip.Height(), 430);

  const plat::RECT band{0, 38, 400, 124};
  plat::test::AdvanceTimers(120);
  const plat::Bitmap first = plat::test::Grab(splash->GetSafeHwnd());
  EXPECT_TRUE(first.SavePng(apptest::OutPath("splash_frame_1.png")));
  plat::test::AdvanceTimers(120);
  const plat::Bitmap second = plat::test::Grab(splash->GetSafeHwnd());
  EXPECT_TRUE(second.SavePng(apptest::OutPath("splash_frame_2.png")));

  // The program's look: the name in cyan above the band, a black display
  // well in it, the version text in grey below it.
  EXPECT_GT(Count(first, plat::RECT{0, 0, 400, 38}, Cyanish), 40) << "the name";
  EXPECT_GT(Count(first, band, [](plat::COLORREF c) { return c == plat::RGB(0x05, 0x07, 0x09); }), 10000)
      << "the display well";
  EXPECT_GT(Count(first, plat::RECT{20, 150, 140, 170}, [](plat::COLORREF c) { return c == plat::ColorRef(0xA7A7A7); }),
            10)
      << "the version text";
  // It moves: the band differs from one tick to the next, the rest not.
  int changed = 0, elsewhere = 0;
  for (int y = 0; y < 224; ++y)
    for (int x = 0; x < 400; ++x) {
      const bool differs = first.GetPixel(x, y) != second.GetPixel(x, y);
      if (y >= band.top && y < band.bottom) changed += differs ? 1 : 0;
      else elsewhere += differs ? 1 : 0;
    }
  EXPECT_GT(changed, 50);
  EXPECT_EQ(elsewhere, 0);
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();

  CSplashWnd::HideSplash(&app);
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  plat::test::SetManualTimers(false);
}

}  // namespace
