// The screenshot of the lists and the other parts of this half of the kit:
// a one-line and a two-line list with every row state, an open title edit
// and the focus frame, the scroll bars, mode selectors of every face kind,
// a tab strip and an animation frame (list_gallery.png, twice as large;
// list_art.png shows the art itself).
#include <gtest/gtest.h>

#include "platform/ui/resources.h"
#include "skin/anime_bitmap.h"
#include "skin/focus_highlight.h"
#include "skin/mode_button.h"
#include "skin/scroll_bar_ex.h"
#include "skin/skin_context.h"
#include "skin/tab_strip.h"
#include "tests/skin/list_env.h"

using namespace plat;
using skintest::Canvas;
using skintest::PutScaled;
using skintest::MemoryList;
using skintest::TestDocument;

namespace {

class LockAll : public CModeSelectorState {
 public:
  int GetRecJobState() const override { return 1; }
};

}  // namespace

TEST(ListGallery, ListsAndPartsInTheirStates) {
  constexpr int kW = 720, kH = 430;
  TestDocument doc;
  skintest::TestWindow win;
  Canvas back(kW, kH, RGB(0x2A, 0x2D, 0x32));
  MemoryList one(&win, &back.dc, 1000), two(&win, &back.dc, 40);
  CTabStrip* tabs = nullptr;
  std::vector<std::unique_ptr<CModeButton>> modes;
  win.paint = [&](Dc& dc) {
    dc.BitBlt(0, 0, kW, kH, &back.dc, 0, 0, SRCCOPY);
    CSkinContext::GetFocusHighlight().Draw(dc, win.GetSafeHwnd(), true);
  };
  ASSERT_TRUE(win.Open(20, 20, kW, kH));

  one.SetListRect(10, 10, 350, 226);
  one.SetModeWord(listmode::kTitle);
  one.Initialize();
  one.rows[1].state = 0x300;
  one.rows[2].state = 0x200;
  one.rows[3].state = 0x100;
  one.rows[6].time = 0x8000;
  one.rows[4].title = "A rather long title that does not fit into its cell at all";
  one.SelectRows(6, 1);
  one.SelectRows(7, 1);
  two.SetListRect(370, 10, 710, 226);
  two.SetModeWord(listmode::kTitleOverFile);
  two.SetListKind(4);
  two.Initialize();
  two.SelectRows(3, 1);
  for (MemoryList* l : {&one, &two}) {
    Dc* dc = l->GetDrawDC();
    l->RedrawRows(*dc);
    l->EndDraw(dc);
  }
  one.EnterFocus();
  one.FocusDown();
  one.FocusDown();
  one.FocusDown();
  one.FocusDown();
  two.BeginEdit(4, 1, 2);

  // Mode selectors: kinds 0 to 4, and a locked one.
  const int types[] = {0, 1, 5, 1 | CModeButton::kFixed, 4 | CModeButton::kFixed, 6};
  for (int i = 0; i < 6; ++i) {
    auto b = std::make_unique<CModeButton>(&win, types[i], i == 5 ? slot::kMd : slot::kCd);
    const int y = 240 + 22 * i;
    b->Place(RECT{10, y, 130, y + 16}, RECT{132, y + 3, 143, y + 13});
    modes.push_back(std::move(b));
  }
  modes[5]->SetState(std::make_shared<LockAll>());
  for (int i = 0; i < 6; ++i) modes[static_cast<size_t>(i)]->Draw(back.dc, i == 1 ? 2 : 1);

  // A tab strip, a windowed bar and an animation frame.
  const RECT sizes[3] = {{0, 0, 70, 20}, {0, 0, 70, 20}, {0, 0, 80, 20}};
  CTabStrip strip(170, 262, sizes, 0, 0, 330, 150, 3);
  tabs = &strip;
  strip.SetTab(0, 8, 3, "General");
  strip.SetTab(1, 8, 3, "Sound");
  strip.SetTab(2, 8, 3, "Printing");
  strip.SetCurrentTab(1);
  strip.Draw(back.dc);
  CScrollBarEx bar;
  ASSERT_TRUE(bar.Create(RECT{520, 240, 536, 420}, &win, RGB(124, 132, 172), 0));
  bar.SetMax(91);
  bar.SetRange(1, 100, false);
  bar.SetPage(10);
  bar.SetPos(30, true);
  CAnimeBitmap anime;
  ASSERT_NE(anime.Load(2309, RECT{0, 0, 61, 61}, &win, 100), 0);
  anime.AddSlot(RECT{560, 250, 621, 311});
  InvalidateRect(win.GetSafeHwnd(), nullptr, false);
  skintest::Settle(win.GetSafeHwnd());
  anime.OnTimer(anime.GetTimerId());
  anime.OnTimer(anime.GetTimerId());
  anime.OnTimer(anime.GetTimerId());

  const Bitmap shot = test::Grab(win.GetSafeHwnd());
  ASSERT_FALSE(shot.IsNull());
  // The focus frame lies over row 5 of the first list, the edit box over
  // the second line of row 4 of the second.
  EXPECT_EQ(one.GetFocusRow(), 5);
  ASSERT_NE(two.GetEditBox(), nullptr);
  EXPECT_EQ(shot.GetPixel(200, 10 + 6 * 16 + 5), RGB(255, 240, 0)) << "a selected row";
  Canvas big(kW * 2, kH * 2);
  PutScaled(big.dc, shot, RECT{0, 0, kW, kH}, 0, 0, 2);
  ASSERT_TRUE(big.bmp.SavePng(skintest::OutPath("list_gallery.png")));
  (void)tabs;
}

TEST(ListGallery, Art) {
  Canvas c(520, 300, RGB(0x1C, 0x1E, 0x21));
  const Bitmap& sheet = CSkinContext::GetSkinSheet(988);
  PutScaled(c.dc, sheet, RECT{136, 46, 187, 82}, 0, 0, 6);       // kinds 2, 1, 0
  PutScaled(c.dc, sheet, RECT{987, 62, 1038, 76}, 0, 220, 4);    // kind 3
  PutScaled(c.dc, sheet, RECT{1448, 51, 1487, 65}, 260, 220, 4); // kind 4
  Canvas icons(40, 20, RGB(124, 132, 172));
  icons.dc.DrawIcon(2, 2, LoadIcon(477));
  icons.dc.DrawIcon(20, 2, LoadIcon(475));
  PutScaled(c.dc, icons.bmp, RECT{0, 0, 40, 20}, 320, 0, 4);
  PutScaled(c.dc, LoadBitmap(918), RECT{0, 0, 48, 48}, 320, 90, 2);
  PutScaled(c.dc, LoadBitmap(978), RECT{0, 0, 4, 4}, 440, 90, 8);
  PutScaled(c.dc, LoadBitmap(979), RECT{0, 0, 4, 4}, 480, 90, 8);
  EXPECT_NE(icons.At(9, 9), RGB(124, 132, 172)) << "the up arrow shows";
  ASSERT_TRUE(c.bmp.SavePng(skintest::OutPath("list_art.png")));
}
