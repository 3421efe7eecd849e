// The tile transition effect and the About dialog that runs it.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "app/about_dlg.h"
#include "app/quenday_app.h"
#include "app/tile_effect.h"
#include "platform/core/clock.h"
#include "platform/ui/app.h"
#include "platform/ui/resources.h"
#include "platform/ui/testing.h"
#include "tests/app/app_test_util.h"
#include "tests/common/text_fit.h"

using apptest::Answers;

namespace {

// A strip of n tiles, tile i all of colour Tint(i).
plat::COLORREF Tint(int i) { return plat::RGB(20 + 20 * i, 200 - 15 * i, 60 + 7 * i); }

plat::Bitmap MakeStrip(int tiles) {
  plat::Bitmap b = plat::Bitmap::Create(tiles * 80, 80);
  plat::Dc dc = plat::Dc::CreateCompatible();
  dc.SelectBitmap(b);
  for (int i = 0; i < tiles; ++i) dc.FillSolidRect(plat::RECT{i * 80, 0, i * 80 + 80, 80}, Tint(i));
  return b;
}

// Counts the pauses instead of sleeping; calls a hook at each.
class CountingEffect : public CTileEffect {
 public:
  using CTileEffect::CTileEffect;
  std::vector<std::uint32_t> pauses;
  std::function<void(size_t)> onPause;

 protected:
  void Pause(std::uint32_t ms) override {
    pauses.push_back(ms);
    if (onPause) onPause(pauses.size());
  }
};

struct TileCanvas {
  plat::Bitmap bmp = plat::Bitmap::Create(200, 200);
  plat::Dc dc = plat::Dc::CreateCompatible();
  TileCanvas() {
    dc.SelectBitmap(bmp);
    dc.FillSolidRect(plat::RECT{0, 0, 200, 200}, plat::RGB(0, 0, 0));
  }
  // Whether the 80 x 80 square at (x, y) is all of one colour.
  bool Square(int x, int y, plat::COLORREF c) const {
    for (int j = 0; j < 80; ++j)
      for (int i = 0; i < 80; ++i)
        if (bmp.GetPixel(x + i, y + j) != c) return false;
    return true;
  }
};

TEST(TileEffect, StylesAndTilesTakeTurns) {
  const plat::Bitmap strip = MakeStrip(10);
  CountingEffect fx(strip);
  EXPECT_EQ(fx.GetTileCount(), 10);
  TileCanvas canvas;
  // The destination's right and bottom do not matter: a wipe covers 80 x 80.
  const plat::RECT dest{30, 40, 31, 41};
  for (int call = 1; call <= 11; ++call) {
    const int style = fx.GetCurrentStyle(), tile = fx.GetCurrentTile();
    if (call <= 4) {
      EXPECT_EQ(style, call - 1);
      EXPECT_EQ(tile, call - 1);
    }
    if (call == 11) {
      EXPECT_EQ(tile, 0);
      EXPECT_EQ(style, 2);
    }
    fx.pauses.clear();
    fx.Run(canvas.dc, dest);
    EXPECT_TRUE(canvas.Square(30, 40, Tint(tile))) << "call " << call;
    // Style 0: ten steps of 50 ms; the others: 100 cells of 10 ms.
    EXPECT_EQ(fx.pauses.size(), style == 0 ? 10u : 100u);
    EXPECT_EQ(fx.pauses[0], style == 0 ? 50u : 10u);
  }
  EXPECT_EQ(canvas.bmp.GetPixel(29, 40), plat::RGB(0, 0, 0));
  EXPECT_EQ(canvas.bmp.GetPixel(110, 40), plat::RGB(0, 0, 0));
}

TEST(TileEffect, CellOrdersCoverEveryCellOnce) {
  for (int style = 1; style <= 3; ++style) {
    const auto order = CTileEffect::CellOrder(style);
    EXPECT_EQ(order.size(), 100u);
    const std::set<std::pair<int, int>> distinct(order.begin(), order.end());
    EXPECT_EQ(distinct.size(), 100u) << style;
  }
  const auto spiral = CTileEffect::CellOrder(1);
  using Cells = std::vector<std::pair<int, int>>;
  const Cells first(spiral.begin(), spiral.begin() + 3), last(spiral.end() - 4, spiral.end());
  EXPECT_EQ(first, (Cells{{0, 0}, {1, 0}, {2, 0}}));
  EXPECT_EQ(last, (Cells{{4, 4}, {5, 4}, {5, 5}, {4, 5}}));
  const auto columns = CTileEffect::CellOrder(2);
  EXPECT_EQ(columns[9], std::make_pair(0, 9));
  EXPECT_EQ(columns[10], std::make_pair(2, 0));
  EXPECT_EQ(columns[50], std::make_pair(1, 0));
  const auto snake = CTileEffect::CellOrder(3);
  EXPECT_EQ(snake[10], std::make_pair(9, 1));
  EXPECT_EQ(snake[19], std::make_pair(0, 1));
}

TEST(TileEffect, BoxGrowsFromTheCentre) {
  const plat::Bitmap strip = MakeStrip(2);
  CountingEffect fx(strip);
  TileCanvas canvas;
  std::vector<int> covered;
  fx.onPause = [&](size_t) {
    int n = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 80; ++x) n += canvas.bmp.GetPixel(x, y) == Tint(0);
    covered.push_back(n);
  };
  fx.Run(canvas.dc, plat::RECT{0, 0, 80, 80});
  ASSERT_EQ(covered.size(), 10u);
  EXPECT_EQ(covered[0], 64);  // the central 8 x 8
  EXPECT_EQ(canvas.bmp.GetPixel(36, 36), Tint(0));
  EXPECT_EQ(covered[1], 16 * 16);
  EXPECT_EQ(covered[9], 80 * 80);
}

TEST(TileEffect, StripNarrowerThanATileShowsNothing) {
  const plat::Bitmap strip = plat::Bitmap::Create(60, 80);
  CountingEffect fx(strip);
  TileCanvas canvas;
  fx.Run(canvas.dc, plat::RECT{0, 0, 80, 80});
  EXPECT_EQ(fx.GetTileCount(), 0);
  EXPECT_TRUE(fx.pauses.empty());
  EXPECT_TRUE(canvas.Square(0, 0, plat::RGB(0, 0, 0)));
}

// ---------------------------------------------------------------- About

class AboutDialog : public ::testing::Test {
 protected:
  void SetUp() override { app.LoadSkinBitmaps(); }
  void TearDown() override {
    for (int vk : {plat::VK_CONTROL, plat::VK_SHIFT}) plat::test::KeyUp(vk);
    plat::test::SetManualTimers(false);
  }
  void Hold(std::initializer_list<int> keys) {
    for (int vk : keys) plat::test::KeyDown(vk);
  }

  CQuendayApp app;
};

TEST_F(AboutDialog, PlainOpeningShowsPictureAndVersionAndClosesOnClick) {
  tavtest::TextFitWatch fit;
  Answers answers;
  bool checked = false;
  answers.onDialog = [&](plat::Dialog& d) {
    auto& dlg = static_cast<CAboutDlg&>(d);
    plat::RECT rc;
    plat::GetClientRect(&dlg, &rc);
    EXPECT_EQ(rc.Width(), dlg.GetBackground().Width());
    EXPECT_EQ(rc.Height(), dlg.GetBackground().Height());
    EXPECT_EQ(dlg.GetTileEffect(), nullptr);
    EXPECT_FALSE(plat::test::IsTimerSet(&dlg, CAboutDlg::kTimerId));
    // The version text in its grey at (20, 160).
    const plat::Bitmap shot = plat::test::Grab(&dlg);
    int grey = 0;
    for (int y = 160; y < 180; ++y)
      for (int x = 20; x < 120; ++x) grey += shot.GetPixel(x, y) == CAboutDlg::kVersionColor;
    EXPECT_GT(grey, 10);
    EXPECT_TRUE(shot.SavePng(apptest::OutPath("about_box.png")));
    // The tiles' place shows a tile, not an empty black square: cyan ink
    // on it. The model name is light on the dark body, easy to read.
    auto count = [&shot](plat::RECT r, const std::function<bool(plat::COLORREF)>& pred) {
      int n = 0;
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += pred(shot.GetPixel(x, y)) ? 1 : 0;
      return n;
    };
    EXPECT_GT(count(plat::RECT{312, 42, 392, 122}, [](plat::COLORREF c) {
                return plat::GetBValue(c) > 0xC0 && plat::GetGValue(c) > 0xA0 && plat::GetRValue(c) < 0x90;
              }),
              200);
    EXPECT_GT(count(plat::RECT{16, 96, 292, 124}, [](plat::COLORREF c) {
                return plat::GetRValue(c) > 0xC0 && plat::GetGValue(c) > 0xC0 && plat::GetBValue(c) > 0xC0;
              }),
              60);
    plat::test::Click(&dlg, 200, 20);
    checked = true;
    return dlg.GetResult();
  };
  app.OnAppAbout();
  EXPECT_TRUE(checked);
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
}

TEST_F(AboutDialog, CtrlRunsTheTileEffectMidTransitionScreenshot) {
  plat::FakeClock clock;
  clock.SetAutoAdvance(true);
  plat::ScopedClock scoped(clock);
  plat::test::SetManualTimers(true);
  Hold({plat::VK_CONTROL});
  Answers answers;
  answers.onDialog = [&](plat::Dialog& d) {
    auto& dlg = static_cast<CAboutDlg&>(d);
    EXPECT_NE(dlg.GetTileEffect(), nullptr);
    EXPECT_EQ(plat::test::TimerInterval(&dlg, CAboutDlg::kTimerId), CAboutDlg::kIntervalMs);
    plat::UpdateWindow(&dlg);  // painted long before the first tick
    // One tick: one whole wipe of tile 0 at (312, 42).
    plat::test::AdvanceTimers(CAboutDlg::kIntervalMs);
    EXPECT_EQ(dlg.GetTileEffect()->GetCurrentTile(), 1);
    EXPECT_EQ(dlg.GetTileEffect()->GetCurrentStyle(), 1);
    const plat::Bitmap tiles = plat::LoadBitmap(CAboutDlg::kTilesCtrl);
    plat::Bitmap shot = plat::test::Grab(&dlg);
    EXPECT_EQ(shot.GetPixel(312 + 40, 42 + 40), tiles.GetPixel(40, 40));
    EXPECT_EQ(shot.GetPixel(312 + 2, 42 + 2), tiles.GetPixel(2, 2));
    // The wipes go on from the strip's start: tile 0 (box), 1 (spiral),
    // 2 (columns); the snake rows of tile 3 are caught half way.
    CountingEffect snap(tiles);
    for (int i = 0; i < 3; ++i) {
      plat::ClientDc dc(&dlg);
      snap.Run(dc, CAboutDlg::kTileRect);
    }
    snap.pauses.clear();
    snap.onPause = [&](size_t n) {
      if (n == 50) shot = plat::test::Grab(&dlg);
    };
    {
      plat::ClientDc dc(&dlg);
      snap.Run(dc, CAboutDlg::kTileRect);
    }
    EXPECT_TRUE(shot.SavePng(apptest::OutPath("about_mid_transition.png")));
    int upperNew = 0, lowerOld = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 80; ++x) {
        upperNew += shot.GetPixel(312 + x, 42 + y) == tiles.GetPixel(240 + x, y);
        lowerOld += shot.GetPixel(312 + x, 42 + 40 + y) == tiles.GetPixel(160 + x, 40 + y);
      }
    int tilesDiffer = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 80; ++x) tilesDiffer += tiles.GetPixel(160 + x, y) != tiles.GetPixel(240 + x, y);
    EXPECT_GT(tilesDiffer, 100);
    EXPECT_EQ(upperNew, 80 * 40);  // rows 0 to 4: tile 3
    EXPECT_EQ(lowerOld, 80 * 40);  // rows 5 to 9: still tile 2
    plat::test::Click(&dlg, 10, 10);
    EXPECT_EQ(dlg.GetTileEffect(), nullptr);  // the click stops the animation
    return dlg.GetResult();
  };
  app.OnAppAbout();
  ASSERT_EQ(answers.dialogs.size(), 1u);
}

TEST_F(AboutDialog, CtrlAndShiftUseTheOtherStrip) {
  plat::FakeClock clock;
  clock.SetAutoAdvance(true);
  plat::ScopedClock scoped(clock);
  plat::test::SetManualTimers(true);
  Hold({plat::VK_CONTROL, plat::VK_SHIFT});
  Answers answers;
  bool checked = false;
  answers.onDialog = [&](plat::Dialog& d) {
    auto& dlg = static_cast<CAboutDlg&>(d);
    EXPECT_NE(dlg.GetTileEffect(), nullptr);
    plat::UpdateWindow(&dlg);
    plat::test::AdvanceTimers(CAboutDlg::kIntervalMs);
    const plat::Bitmap alt = plat::LoadBitmap(CAboutDlg::kTilesCtrlShift);
    const plat::Bitmap ctrl = plat::LoadBitmap(CAboutDlg::kTilesCtrl);
    const plat::Bitmap shot = plat::test::Grab(&dlg);
    int same = 0, differs = 0;
    for (int y = 0; y < 80; y += 4)
      for (int x = 0; x < 80; x += 4) {
        same += shot.GetPixel(312 + x, 42 + y) == alt.GetPixel(x, y);
        differs += alt.GetPixel(x, y) != ctrl.GetPixel(x, y);
      }
    EXPECT_EQ(same, 400);
    EXPECT_GT(differs, 0);
    checked = true;
    return plat::IDOK;
  };
  app.OnAppAbout();
  EXPECT_TRUE(checked) << "the About dialog did not open";
}

}  // namespace
