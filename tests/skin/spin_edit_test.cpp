// Spin edit field: arrows, auto-repeat while held (on the test clock), the
// Up and Down keys, and the number field's steps and notifications.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/clock.h"
#include "platform/ui/resources.h"
#include "skin/spin_edit.h"
#include "tests/skin/skin_env.h"

using namespace plat;
using skintest::TestWindow;

namespace {

class CountingSpin : public CSpinEdit {
 public:
  void StepUp() override { ++ups; }
  void StepDown() override { ++downs; }
  int ups = 0;
  int downs = 0;
};

class SpinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.Open(300, 200, 200, 100));
    ASSERT_TRUE(spin.Create(RECT{10, 17, 59, 45}, parent.GetSafeHwnd(), RGB(255, 255, 255),
                            RGB(0x66, 0x6F, 0xB0)));
    skintest::Settle(parent.GetSafeHwnd());
  }
  // Posts n pump turns that each move the test clock on by step ms.
  void PostTicks(int n, int stepMs) {
    for (int i = 0; i < n; ++i) test::PostCall([this, stepMs] { clock.Advance(stepMs); });
  }
  FakeClock clock;
  ScopedClock scoped{clock};
  TestWindow parent;
  CountingSpin spin;
};

constexpr POINT kUp{35, 8};     // on the up arrow (29..41, 5..13)
constexpr POINT kDown{35, 18};  // on the down arrow (29..41, 15..23)

}  // namespace

TEST_F(SpinTest, ArrowsLieAtTheRightEnd) {
  EXPECT_EQ(spin.GetUpArrow().GetRect(), (RECT{29, 5, 49, 13}));
  EXPECT_EQ(spin.GetDownArrow().GetRect(), (RECT{29, 15, 49, 23}));
  const Bitmap shot = test::Grab(spin.GetSafeHwnd());
  const Bitmap up = LoadBitmap(599), down = LoadBitmap(598);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x) {
      ASSERT_EQ(shot.GetPixel(29 + x, 5 + y), up.GetPixel(x, y));
      ASSERT_EQ(shot.GetPixel(29 + x, 15 + y), down.GetPixel(x, y));
    }
  EXPECT_EQ(spin.GetRepeatPeriod(), 300u);
  EXPECT_EQ(spin.SetRepeatPeriod(120), 300u);
  EXPECT_EQ(spin.SetRepeatPeriod(300), 120u);
}

TEST_F(SpinTest, HeldArrowRepeatsAfterEachPeriodAndStopsOnRelease) {
  COLORREF held = 0;
  test::PostMouseDown(spin.GetSafeHwnd(), kUp.x, kUp.y);
  test::PostCall([&] { held = ClientDc(spin.GetSafeHwnd()).GetPixel(35, 8); });
  PostTicks(1000, 1);  // one second, a millisecond a turn
  test::PostMouseUp(spin.GetSafeHwnd(), kUp.x, kUp.y);
  PostTicks(1000, 1);  // released: nothing more
  ASSERT_TRUE(test::Flush());
  EXPECT_EQ(spin.ups, 4) << "at once, then after more than 300, 600 and 900 ms";
  EXPECT_EQ(spin.downs, 0);
  EXPECT_EQ(held, LoadBitmap(599).GetPixel(6, 11)) << "pressed while held";
  EXPECT_EQ(ClientDc(spin.GetSafeHwnd()).GetPixel(35, 8), LoadBitmap(599).GetPixel(6, 3));
}

TEST_F(SpinTest, CursorOffTheArrowSkipsStepsAndResumesWithoutBurst) {
  test::PostMouseDown(spin.GetSafeHwnd(), kDown.x, kDown.y);
  PostTicks(250, 1);
  test::PostMouseMove(spin.GetSafeHwnd(), 5, 5, MK_LBUTTON);  // off the arrow
  PostTicks(1000, 1);
  test::PostMouseMove(spin.GetSafeHwnd(), kDown.x, kDown.y, MK_LBUTTON);
  PostTicks(310, 1);
  test::PostMouseUp(spin.GetSafeHwnd(), kDown.x, kDown.y);
  ASSERT_TRUE(test::Flush());
  // At once; at 301, 602, 903 and 1204 ms the cursor is away (skipped, the
  // tick renewed); back over it, one step at 1505 and no burst.
  EXPECT_EQ(spin.downs, 2);
  EXPECT_EQ(spin.ups, 0);
}

TEST_F(SpinTest, PressBesideTheArrowsStepsNothing) {
  test::Click(spin.GetSafeHwnd(), 3, 3);
  test::Click(spin.GetSafeHwnd(), 35, 14);  // between the arrows
  EXPECT_EQ(spin.ups + spin.downs, 0);
  EXPECT_FALSE(CSpinEdit::PumpWhileButtonDown()) << "the button is up";
}

TEST_F(SpinTest, UpAndDownKeysStepAndSelectTheText) {
  spin.SetText("12");
  SetFocus(&spin.GetEdit());
  test::PressKey(VK_DOWN);
  skintest::Drain();
  EXPECT_EQ(spin.downs, 1);
  int s = -1, e = -1;
  spin.GetEdit().GetSel(&s, &e);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 2);
  spin.SelectText(1, 1);
  test::PressKey(VK_UP);
  skintest::Drain();
  EXPECT_EQ(spin.ups, 1);
  spin.GetEdit().GetSel(&s, &e);
  EXPECT_EQ(e - s, 2);
  EXPECT_TRUE(spin.GetEdit().HasSeenFocus());
  spin.ResetFocusFlag();
  EXPECT_FALSE(spin.GetEdit().HasSeenFocus());
}

TEST(NumberEdit, StepsWithinOneAndTheMaximumAndTellsTheParent) {
  TestWindow parent;
  ASSERT_TRUE(parent.Open(0, 0, 200, 100));
  CNumberEdit num;
  ASSERT_TRUE(num.Create(RECT{10, 10, 70, 38}, parent.GetSafeHwnd(), RGB(255, 255, 255),
                         RGB(0, 0, 0)));
  num.SetMaximum(10);
  skintest::Settle(parent.GetSafeHwnd());
  auto notices = [&] {
    test::Flush();
    int n = 0;
    for (const auto& r : parent.log) n += r.msg == WM_COMMAND && r.wp == CNumberEdit::kCmdStepped && r.lp == 0;
    parent.log.clear();
    return n;
  };
  const struct {
    int value;
    std::string text;
    bool up;
    bool stepping;
    std::string wantText;
    int wantValue;
    int wantNotices;
  } cases[] = {
      {10, "10", true, true, "10", 10, 0},    // at the maximum: refused before reading
      {5, "5", false, true, "4", 4, 1},       // a step down
      {5, "5", true, true, "6", 6, 1},        // a step up
      {1, "1", false, true, "1", 1, 0},       // at 1: refused
      {5, "1.5", true, true, "1.5", 5, 1},    // no number: unchanged, still told
      {5, "7a", false, true, "7a", 5, 1},
      {5, "5", true, false, "5", 5, 0},       // stepping off
      {3, "10", true, true, "10", 3, 1},      // the text at the maximum: told only
      {3, " 4", true, true, "5", 5, 1},       // blanks pass
  };
  for (const auto& c : cases) {
    num.SetValue(c.value);
    num.SetText(c.text);
    num.SetSteppingEnabled(c.stepping);
    notices();
    c.up ? num.StepUp() : num.StepDown();
    EXPECT_EQ(num.GetText(), c.wantText) << c.text;
    EXPECT_EQ(num.GetValue(), c.wantValue) << c.text;
    EXPECT_EQ(notices(), c.wantNotices) << c.text;
  }
  num.SetSteppingEnabled(true);
  EXPECT_TRUE(num.IsSteppingEnabled());
  num.SetValue(7);
  EXPECT_EQ(num.GetText(), "7");

  // The arrows drive the same steps.
  num.SetValue(2);
  test::Click(num.GetSafeHwnd(), 45, 8);
  EXPECT_EQ(num.GetText(), "3");
  EXPECT_EQ(notices(), 1);
}

TEST(NumberEdit, IsNumber) {
  const struct {
    const char* text;
    bool number;
  } cases[] = {{"", true},     {"123", true},  {" -4", true}, {"1:30", true}, {"+7", true},
               {"1.5", false}, {"12a", false}, {"x", false},  {"\xB2", false}};
  for (const auto& c : cases) EXPECT_EQ(CNumberEdit::IsNumber(c.text), c.number) << c.text;
}
