// Tool tips on the test clock: the delay, texts given or asked of the
// owner, moving between tools, clicks, leaving, activation.
#include <gtest/gtest.h>

#include "platform/ui/tooltip.h"
#include "tests/platform/ui/ui_env.h"

using namespace plat;
using uitest::ManualTimers;

namespace {

// An owner that relays its mouse messages to its tool tip and answers the
// text requests of tool 5.
class Owner : public Window {
 public:
  ToolTip tip;
  int asked = 0;
  bool PreTranslateMessage(MSG* m) override {
    tip.RelayEvent(m);
    return false;
  }
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_NOTIFY) {
      auto* req = reinterpret_cast<ToolTipText*>(lp);
      if (req->hdr.code == TTN_NEEDTEXT && req->hdr.idFrom == 5) {
        ++asked;
        req->text = "Volume(Ctrl+Page Up/Page Down)";
      }
      return 0;
    }
    return DefWindowProc(msg, wp, lp);
  }
};

}  // namespace

TEST(ToolTips, ShowAfterTheDelayWithGivenOrAskedTextAndFollowTheTools) {
  ManualTimers manual;
  Owner w;
  ASSERT_TRUE(w.CreateEx(0, "bar", WS_POPUP | WS_VISIBLE, 100, 100, 400, 40, nullptr));
  SetActiveWindow(&w);
  ASSERT_TRUE(w.tip.Create(&w));
  w.tip.AddTool(1, RECT{381, 5, 391, 15}, "Close button(Alt+F4)");
  w.tip.AddTool(5, RECT{253, 6, 347, 25});  // asked of the owner
  EXPECT_EQ(w.tip.GetToolCount(), 2);

  test::MouseMove(&w, 385, 10);
  test::AdvanceTimers(ToolTip::kInitialDelayMs - 1);
  EXPECT_FALSE(w.tip.IsShown());
  test::AdvanceTimers(1);
  ASSERT_TRUE(w.tip.IsShown());
  EXPECT_EQ(w.tip.ShownTool(), 1u);
  EXPECT_EQ(w.tip.ShownText(), "Close button(Alt+F4)");
  RECT tr;
  GetWindowRect(w.tip.GetTipWindow(), &tr);
  EXPECT_GT(tr.top, 110);                      // below the pointer
  EXPECT_TRUE(IsWindowVisible(w.tip.GetTipWindow()));
  EXPECT_EQ(GetActiveWindow(), &w);            // showing a tip activates nothing
  EXPECT_TRUE(test::Snapshot(w.tip.GetTipWindow(), uitest::OutPath("tool_tip.png")));

  // From tool to tool the tip changes at once; the text is asked each time.
  test::MouseMove(&w, 300, 10);
  EXPECT_EQ(w.tip.ShownTool(), 5u);
  EXPECT_EQ(w.tip.ShownText(), "Volume(Ctrl+Page Up/Page Down)");
  EXPECT_EQ(w.asked, 1);

  // A click hides it; it stays hidden on the same tool.
  test::MouseDown(&w, 300, 10);
  test::MouseUp(&w, 300, 10);
  EXPECT_FALSE(w.tip.IsShown());
  test::MouseMove(&w, 301, 11);
  test::AdvanceTimers(1000);
  EXPECT_FALSE(w.tip.IsShown());

  // Off the tools: hidden; back on one: after the delay again, then gone
  // after the automatic pop time.
  test::MouseMove(&w, 10, 10);
  test::MouseMove(&w, 386, 11);
  test::AdvanceTimers(ToolTip::kInitialDelayMs);
  EXPECT_TRUE(w.tip.IsShown());
  test::AdvanceTimers(ToolTip::kAutoPopMs);
  EXPECT_FALSE(w.tip.IsShown());

  // A moved tool follows its new rectangle; a deleted one shows nothing.
  w.tip.SetToolRect(1, RECT{0, 0, 20, 20});
  test::MouseMove(&w, 100, 30);
  test::MouseMove(&w, 5, 5);
  test::AdvanceTimers(ToolTip::kInitialDelayMs);
  EXPECT_EQ(w.tip.ShownTool(), 1u);
  w.tip.DelTool(1);
  EXPECT_FALSE(w.tip.IsShown());
  test::MouseMove(&w, 6, 6);
  test::AdvanceTimers(ToolTip::kInitialDelayMs);
  EXPECT_FALSE(w.tip.IsShown());
}

TEST(ToolTips, InactiveControlOrInactiveOwnerShowNothingUnlessAlwaysTip) {
  ManualTimers manual;
  Owner w, other;
  ASSERT_TRUE(w.CreateEx(0, "bar", WS_POPUP | WS_VISIBLE, 0, 0, 200, 40, nullptr));
  ASSERT_TRUE(other.CreateEx(0, "other", WS_POPUP | WS_VISIBLE, 300, 0, 50, 40, nullptr));
  struct Case {
    DWORD style;
    bool ownerActive;
    bool activated;
    bool shows;
  } cases[] = {
      {0, true, true, true},
      {0, false, true, false},
      {TTS_ALWAYSTIP, false, true, true},
      {TTS_ALWAYSTIP, true, false, false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(w.tip.Create(&w, c.style));
    w.tip.AddTool(1, RECT{0, 0, 50, 40}, "Play button(Ctrl+P)");
    w.tip.Activate(c.activated);
    SetActiveWindow(c.ownerActive ? static_cast<HWND>(&w) : &other);
    test::MouseMove(&w, 60, 10);
    test::MouseMove(&w, 10, 10);
    test::AdvanceTimers(ToolTip::kInitialDelayMs);
    EXPECT_EQ(w.tip.IsShown(), c.shows) << c.style << c.ownerActive << c.activated;
    w.tip.DestroyWindow();
  }
}
