// Animated bitmaps stepping only on their own timer ids, their slots, and
// link labels that open only web addresses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/resources.h"
#include "skin/anime_bitmap.h"
#include "skin/link_static.h"
#include "tests/skin/skin_env.h"

using namespace plat;
using skintest::TestWindow;

namespace {

constexpr int kBusyStrip = 2309;  // 12 frames of 61 x 61 in one row

class Animations : public ::testing::Test {
 protected:
  void SetUp() override {
    test::SetManualTimers(true);
    owner.hook = [this](UINT msg, WPARAM wp, LPARAM, LRESULT*) {
      if (msg == WM_TIMER) {
        a.OnTimer(wp);
        b.OnTimer(wp);
      }
      return false;
    };
    ASSERT_TRUE(owner.Open(30, 30, 400, 120));
  }
  void TearDown() override {
    a.Stop();
    b.Stop();
    test::SetManualTimers(false);
  }
  void Tick(const CAnimeBitmap& anime) {
    ASSERT_TRUE(test::FireTimer(owner.GetSafeHwnd(), anime.GetTimerId()));
    skintest::Drain();
  }

  TestWindow owner;
  CAnimeBitmap a, b;
};

}  // namespace

TEST_F(Animations, FramesRunRowByRowOnTheirOwnTimer) {
  // Cut as 4 x 2 cells of 183 x 30.
  ASSERT_EQ(a.Load(kBusyStrip, RECT{0, 0, 183, 30}, &owner, 120), 8) << "the frame count";
  ASSERT_NE(b.Load(kBusyStrip, RECT{0, 0, 61, 61}, &owner, 80), 0);
  EXPECT_EQ(a.GetFrameCount(), 8);
  EXPECT_EQ(b.GetFrameCount(), 12);
  EXPECT_NE(a.GetTimerId(), b.GetTimerId());
  EXPECT_EQ(a.AddSlot(RECT{10, 10, 193, 40}), 0);
  EXPECT_EQ(a.AddSlot(RECT{200, 10, 291, 25}), 1);  // half size: scaled
  a.Start();
  b.Start();
  EXPECT_EQ(test::TimerInterval(owner.GetSafeHwnd(), a.GetTimerId()), 120u);

  const Bitmap strip = LoadBitmap(kBusyStrip);
  std::vector<int> seen;
  for (int i = 0; i < 9; ++i) {
    Tick(a);
    seen.push_back(a.GetFrameIndex());
    const RECT src = a.GetFrameRect(a.GetFrameIndex());
    for (POINT p : {POINT{30, 15}, POINT{90, 8}, POINT{150, 25}})
      EXPECT_EQ(owner.At(10 + p.x, 10 + p.y), strip.GetPixel(src.left + p.x, src.top + p.y))
          << "frame " << a.GetFrameIndex();
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0}));
  EXPECT_EQ(a.GetFrameRect(5), (RECT{183, 30, 366, 60}));
  EXPECT_EQ(b.GetFrameIndex(), -1) << "the other animation's timer never fired";

  // A timer of another id leaves both alone.
  SetTimer(owner.GetSafeHwnd(), 77, 100);
  test::FireTimer(owner.GetSafeHwnd(), 77);
  skintest::Drain();
  KillTimer(owner.GetSafeHwnd(), 77);
  EXPECT_EQ(a.GetFrameIndex(), 0);
  Tick(b);
  EXPECT_EQ(b.GetFrameIndex(), 0);
  EXPECT_EQ(a.GetFrameIndex(), 0);

  // After a stop the next start begins again at the first frame.
  Tick(a);
  a.Stop();
  EXPECT_FALSE(test::IsTimerSet(owner.GetSafeHwnd(), a.GetTimerId()));
  a.Start();
  Tick(a);
  EXPECT_EQ(a.GetFrameIndex(), 0);
}

TEST_F(Animations, SlotsAndFailedLoads) {
  ASSERT_NE(a.Load(kBusyStrip, RECT{0, 0, 61, 61}, &owner, 100), 0);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.AddSlot(RECT{i, 0, i + 61, 61}), i);
  EXPECT_EQ(a.AddSlot(RECT{0, 0, 61, 61}), -1);
  a.RemoveSlot(3);
  EXPECT_FALSE(a.IsSlotUsed(3));
  a.SetSlotRect(3, RECT{5, 5, 66, 66});
  EXPECT_EQ(a.GetSlotRect(3), RECT{}) << "a free slot is left alone";
  EXPECT_EQ(a.AddSlot(RECT{7, 7, 68, 68}), 3);
  a.SetSlotRect(3, RECT{1, 1, 62, 62});
  EXPECT_EQ(a.GetSlotRect(3), (RECT{1, 1, 62, 62}));

  EXPECT_EQ(b.Load(424242, RECT{0, 0, 10, 10}, &owner, 100), 0) << "no such bitmap";
  EXPECT_EQ(b.Load(kBusyStrip, RECT{0, 0, 800, 61}, &owner, 100), 0) << "no whole frame";
  EXPECT_EQ(b.Load(kBusyStrip, RECT{0, 0, 0, 0}, &owner, 100), 0);
  b.Start();  // without frames the owner does not start it; nothing breaks
  b.OnTimer(b.GetTimerId());
  EXPECT_EQ(b.GetFrameIndex(), -1);
}

// A label that takes clicks (the notify style) opens its text, but only as
// a web address; a label without that style takes no clicks at all: the
// press goes to the window below, as the print page's program names need.
TEST(LinkStatic, TakesClicksOnlyWithTheNotifyStyleAndOpensOnlyWebAddresses) {
  TestWindow dlg;
  ASSERT_TRUE(dlg.Open(40, 40, 400, 140, true, RGB(0xD9, 0xD9, 0xD9)));
  std::vector<std::string> opened;
  test::SetShellHook([&](const test::ShellRequest& r) {
    opened.push_back(r.target);
    return test::ShellAnswer::Done;
  });
  std::vector<std::string> unanswered;
  test::SetUnansweredHandler([&](const std::string& what) { unanswered.push_back(what); });

  struct Case {
    const char* text;
    DWORD style;
  };
  const Case cases[] = {
      {"https://www.example.com/labels", WS_VISIBLE | SS_NOTIFY},
      {"file:///etc/passwd", WS_VISIBLE | SS_NOTIFY},
      {"labelmaker.exe", WS_VISIBLE | SS_NOTIFY},
      {"http://example.org/x", WS_VISIBLE | SS_NOTIFY},
      {"https://example.net/plain", WS_VISIBLE},
  };
  CLinkStatic links[5];
  for (int i = 0; i < 5; ++i) {
    links[i].SetText(cases[i].text);
    const RECT tr = links[i].GetTextRect();
    EXPECT_GT(tr.Width(), 0);
    ASSERT_TRUE(links[i].Create(cases[i].text, RECT{10, 5 + 22 * i, 10 + tr.Width(), 5 + 22 * i + tr.Height()},
                                &dlg, 0xFFFF, cases[i].style));
    links[i].SetBackColor(RGB(0xD9, 0xD9, 0xD9));
  }
  for (int i = 0; i < 5; ++i) test::Click(links[i].GetSafeHwnd(), 2, 2);
  EXPECT_EQ(opened, (std::vector<std::string>{cases[0].text, cases[3].text}));
  EXPECT_TRUE(unanswered.empty());
  EXPECT_EQ(dlg.Count(WM_LBUTTONDOWN), 1) << "only the plain label's press reaches the dialog";
  if (const auto* press = dlg.Last(WM_LBUTTONDOWN)) {
    EXPECT_EQ(GET_Y_LPARAM(press->lp), 5 + 22 * 4 + 2) << "at the point pressed, in the dialog";
  }
  EXPECT_EQ(links[0].GetBackColour(), RGB(0xD9, 0xD9, 0xD9));
  test::SetShellHook(nullptr);
  test::SetUnansweredHandler(nullptr);
}
