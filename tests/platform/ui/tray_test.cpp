// The tray icon: its stand-in window where the desktop has no tray (as on
// the offscreen platform), the callback message and the menu on a right
// click.
#include <gtest/gtest.h>

#include "platform/ui/menu.h"
#include "platform/ui/resources.h"
#include "platform/ui/tray.h"
#include "tests/platform/ui/ui_env.h"

using namespace plat;
using uitest::Probe;

namespace {

constexpr UINT kTrayCallback = 0x8016;

NotifyIconData IconOf(HWND owner, const std::string& tip) {
  NotifyIconData d;
  d.hWnd = owner;
  d.uID = 0;
  d.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  d.uCallbackMessage = kTrayCallback;
  d.hIcon = LoadIcon(425);
  d.szTip = tip;
  return d;
}

}  // namespace

TEST(Tray, StandInTakesTheMouseAndOpensTheMenuOnARightClick) {
  ASSERT_FALSE(HasSystemTray());
  uitest::ScopeExit reset{[] { test::SetMenuHook(nullptr); }};
  // The main frame: hidden while the program lives in the tray; a right
  // click shows the tray menu at the pointer and runs its command.
  Probe frame;
  ASSERT_TRUE(frame.Popup(0, 0, 300, 30, false));
  frame.hook = [&](UINT msg, WPARAM, LPARAM lp, LRESULT*) {
    if (msg == kTrayCallback && lp == WM_RBUTTONDOWN) {
      POINT pt;
      GetCursorPos(&pt);
      LoadMenu(2415).GetSubMenu(0).TrackPopupMenu(TPM_RIGHTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, &frame);
    }
    return false;
  };
  POINT menuAt{};
  test::SetMenuHook([&](const test::MenuTrack& t) {
    menuAt = t.pt;
    return test::FindMenuCommand(t.menu, "Restart Tavrel");
  });

  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, IconOf(&frame, "Tavrel")));
  EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, IconOf(&frame, "again")));
  EXPECT_TRUE(IsTrayIconShown(&frame, 0));
  EXPECT_EQ(GetTrayIconTip(&frame, 0), "Tavrel");
  HWND standIn = test::TrayStandInWindow(&frame, 0);
  ASSERT_NE(standIn, nullptr);
  EXPECT_TRUE(IsWindowVisible(standIn));
  RECT r, wa = GetWorkArea();
  GetWindowRect(standIn, &r);
  EXPECT_LE(r.right, wa.right);
  EXPECT_LE(r.bottom, wa.bottom);
  EXPECT_GT(r.right, wa.right - 40);  // in the bottom-right corner
  EXPECT_TRUE(test::Snapshot(standIn, uitest::OutPath("tray_stand_in.png")));

  auto callbacks = [&] {
    std::vector<LPARAM> v;
    for (auto& rec : frame.log)
      if (rec.msg == kTrayCallback) {
        EXPECT_EQ(rec.wp, 0u);
        v.push_back(rec.lp);
      }
    return v;
  };
  frame.log.clear();
  test::Click(standIn, 5, 5);
  test::DoubleClick(standIn, 5, 5);
  test::Flush();
  EXPECT_EQ(callbacks(), (std::vector<LPARAM>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP,
                                              WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
  frame.log.clear();
  test::Click(standIn, 12, 20, test::Button::Right);
  test::Flush();  // the callbacks
  test::Flush();  // the command the menu posted
  EXPECT_EQ(callbacks(), (std::vector<LPARAM>{WM_RBUTTONDOWN, WM_RBUTTONUP}));
  ASSERT_EQ(frame.Count(WM_COMMAND), 1);
  EXPECT_EQ(frame.Last(WM_COMMAND)->wp, 32924u);
  POINT clicked{12, 20};
  ClientToScreen(standIn, &clicked);
  EXPECT_EQ(menuAt, clicked);

  // The tip changes (cut to 63 bytes), the icon goes with NIM_DELETE.
  NotifyIconData tip = IconOf(&frame, std::string(80, 'x'));
  tip.uFlags = NIF_TIP;
  ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, tip));
  EXPECT_EQ(GetTrayIconTip(&frame, 0), std::string(63, 'x'));
  EXPECT_EQ(GetWindowText(test::TrayStandInWindow(&frame, 0)), std::string(63, 'x'));
  ASSERT_TRUE(Shell_NotifyIcon(NIM_DELETE, tip));
  EXPECT_FALSE(IsTrayIconShown(&frame, 0));
  EXPECT_FALSE(IsWindow(standIn));
  EXPECT_FALSE(Shell_NotifyIcon(NIM_MODIFY, tip));

  // An icon goes away with its window.
  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, IconOf(&frame, "Tavrel")));
  frame.DestroyWindow();
  EXPECT_FALSE(IsTrayIconShown(&frame, 0));
}
