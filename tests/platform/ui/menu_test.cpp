// Popup menus: building and editing, the menu tables, placement, and both
// kinds of tracking answered through the test hook.
#include <gtest/gtest.h>

#include "platform/ui/menu.h"
#include "tests/platform/ui/ui_env.h"

using namespace plat;
using uitest::Probe;

namespace {

struct HookGuard {
  ~HookGuard() { test::SetMenuHook(nullptr); }
};

}  // namespace

TEST(Menus, BuildEditAndQueryItemsByCommandAndPosition) {
  Menu sub = CreatePopupMenu();
  ASSERT_TRUE(sub.AppendMenu(MF_STRING, 201, "Pattern 1"));
  ASSERT_TRUE(sub.AppendMenu(MF_STRING | MF_CHECKED, 202, "Pattern 2"));
  Menu m = CreatePopupMenu();
  ASSERT_TRUE(m.AppendMenu(MF_STRING, 101, "Help"));
  ASSERT_TRUE(m.AppendMenu(MF_SEPARATOR));
  ASSERT_TRUE(m.AppendMenu(MF_POPUP | MF_GRAYED, sub, "Beep setting"));
  ASSERT_TRUE(m.AppendMenu(MF_STRING, 109, "Exit"));
  // Inserted before a command (found inside the sub-menu too) and by position.
  ASSERT_TRUE(m.InsertMenu(109, MF_BYCOMMAND | MF_STRING, 105, "Start Other."));
  ASSERT_TRUE(m.InsertMenu(202, MF_BYCOMMAND | MF_GRAYED, 203, "Pattern 1.5"));
  ASSERT_TRUE(m.InsertMenu(0, MF_BYPOSITION, 100, "About"));
  ASSERT_TRUE(m.InsertMenu(99, MF_BYPOSITION, 110, "Last"));  // past the end appends
  EXPECT_FALSE(m.InsertMenu(777, MF_BYCOMMAND, 1, "x"));

  const std::vector<UINT> ids = {100, 101, 0, kMenuNoItem, 105, 109, 110};
  ASSERT_EQ(m.GetMenuItemCount(), static_cast<int>(ids.size()));
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(m.GetMenuItemID(static_cast<int>(i)), ids[i]) << i;
  EXPECT_EQ(m.GetSubMenu(3), sub);
  EXPECT_TRUE(m.GetSubMenu(0).IsNull());
  EXPECT_EQ(sub.GetMenuItemCount(), 3);
  EXPECT_EQ(m.GetMenuString(203, MF_BYCOMMAND), "Pattern 1.5");
  EXPECT_EQ(m.GetMenuString(4, MF_BYPOSITION), "Start Other.");
  EXPECT_EQ(m.GetMenuState(3, MF_BYPOSITION), (3u << 8) | MF_POPUP | MF_GRAYED);
  EXPECT_EQ(m.GetMenuState(2, MF_BYPOSITION), MF_SEPARATOR);

  // Enable and check answer the previous state; a missing item kMenuNoItem.
  EXPECT_EQ(m.EnableMenuItem(105, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(m.EnableMenuItem(105, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(m.EnableMenuItem(3, MF_BYPOSITION | MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(m.CheckMenuItem(202, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(m.CheckMenuItem(201, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(sub.GetMenuState(201, MF_BYCOMMAND), MF_CHECKED);
  EXPECT_EQ(m.EnableMenuItem(4242, MF_BYCOMMAND | MF_GRAYED), kMenuNoItem);
  EXPECT_EQ(m.CheckMenuItem(40, MF_BYPOSITION | MF_CHECKED), kMenuNoItem);
  EXPECT_EQ(m.GetMenuState(4242, MF_BYCOMMAND), kMenuNoItem);

  // Relabelled and removed.
  ASSERT_TRUE(m.ModifyMenu(101, MF_BYCOMMAND | MF_STRING, 111, "Help && Manual"));
  EXPECT_EQ(m.GetMenuItemID(1), 111u);
  EXPECT_EQ(m.GetMenuString(111, MF_BYCOMMAND), "Help && Manual");
  ASSERT_TRUE(m.DeleteMenu(203, MF_BYCOMMAND));
  EXPECT_EQ(sub.GetMenuItemCount(), 2);
  ASSERT_TRUE(m.DeleteMenu(0, MF_BYPOSITION));
  EXPECT_EQ(m.GetMenuItemID(0), 111u);
  EXPECT_FALSE(m.DeleteMenu(4242, MF_BYCOMMAND));
}

TEST(Menus, TablesGiveTheMenusOfTheProgram) {
  Menu tray = LoadMenu(2415).GetSubMenu(0);
  ASSERT_FALSE(tray.IsNull());
  ASSERT_EQ(tray.GetMenuItemCount(), 3);
  EXPECT_EQ(tray.GetMenuString(32924, MF_BYCOMMAND), "Restart Tavrel");
  EXPECT_EQ(tray.GetMenuString(32926, MF_BYCOMMAND), "Exit Tavrel (but do not turn off equipment)");

  Menu bar = LoadMenu(422).GetSubMenu(0);
  ASSERT_EQ(bar.GetMenuItemCount(), 12);
  EXPECT_EQ(bar.GetMenuItemID(0), 57664u);
  EXPECT_EQ(bar.GetMenuState(32916, MF_BYCOMMAND), MF_GRAYED);
  EXPECT_EQ(bar.GetMenuState(4, MF_BYPOSITION) & (MF_POPUP | MF_GRAYED), MF_POPUP | MF_GRAYED);
  EXPECT_EQ(bar.GetSubMenu(7).GetMenuString(0, MF_BYPOSITION), "ON");
  EXPECT_EQ(bar.GetSubMenu(7).GetMenuItemID(1), 32900u);
  EXPECT_EQ(bar.GetMenuItemID(11), 32772u);

  EXPECT_EQ(LoadMenu(532).GetSubMenu(3).GetMenuString(32851, MF_BYCOMMAND), "Disc Elapsed");
  EXPECT_EQ(LoadMenu(608).GetSubMenu(0).GetMenuItemCount(), 11);
  EXPECT_TRUE(LoadMenu(9999).IsNull());
}

TEST(Menus, PlacementFollowsTheAlignmentAndStaysOnTheScreen) {
  const RECT screen{0, 0, 1024, 768};
  const SIZE s{100, 60};
  struct Case {
    UINT flags;
    POINT pt;
    RECT want;
  } cases[] = {
      {TPM_LEFTALIGN | TPM_TOPALIGN, {200, 300}, {200, 300, 300, 360}},
      {TPM_RIGHTALIGN, {200, 300}, {100, 300, 200, 360}},
      {TPM_CENTERALIGN | TPM_VCENTERALIGN, {200, 300}, {150, 270, 250, 330}},
      {TPM_BOTTOMALIGN, {200, 300}, {200, 240, 300, 300}},
      // Past the right or bottom edge: on the other side of the point.
      {TPM_LEFTALIGN, {1000, 740}, {900, 680, 1000, 740}},
      // Right-aligned at the left edge (the tray menu at the pointer).
      {TPM_RIGHTALIGN | TPM_RIGHTBUTTON, {30, 100}, {30, 100, 130, 160}},
      // Centred near the edge: kept inside.
      {TPM_CENTERALIGN, {10, 10}, {0, 10, 100, 70}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlacePopupMenu(s, c.flags, c.pt, screen), c.want) << c.flags << " " << c.pt.x;
}

TEST(Menus, HookPickPostsTheCommandOrReturnsIt) {
  HookGuard guard;
  Probe owner;
  ASSERT_TRUE(owner.Popup(10, 10, 200, 40));
  Menu tray = LoadMenu(2415).GetSubMenu(0);
  tray.EnableMenuItem(32924, MF_BYCOMMAND | MF_GRAYED);
  test::MenuTrack seen;
  int calls = 0;
  test::SetMenuHook([&](const test::MenuTrack& t) -> UINT_PTR {
    seen = t;
    ++calls;
    return test::FindMenuCommand(t.menu, "Exit Tavrel (and turn off equipment)");
  });

  // Posted form: the command arrives as WM_COMMAND after the menu closed.
  owner.log.clear();
  EXPECT_NE(tray.TrackPopupMenu(TPM_RIGHTALIGN | TPM_RIGHTBUTTON, 500, 400, &owner), 0u);
  EXPECT_EQ(owner.Count(WM_COMMAND), 0);
  test::Flush();
  ASSERT_EQ(owner.Count(WM_COMMAND), 1);
  EXPECT_EQ(owner.Last(WM_COMMAND)->wp, 32925u);
  EXPECT_EQ(seen.owner, &owner);
  EXPECT_EQ(seen.pt, (POINT{500, 400}));
  EXPECT_EQ(seen.rect.right, 500);  // right-aligned at the point
  EXPECT_EQ(seen.rect.top, 400);
  EXPECT_GT(seen.rect.Width(), 0);

  // Returned form: the command comes back and nothing is posted.
  owner.log.clear();
  EXPECT_EQ(TrackPopupMenu(tray, TPM_RETURNCMD, 5, 5, &owner), 32925u);
  test::Flush();
  EXPECT_EQ(owner.Count(WM_COMMAND), 0);

  // What no person could pick counts as no choice: a greyed item, an item
  // of a greyed sub-menu, a command the menu does not hold.
  Menu sub = CreatePopupMenu();
  sub.AppendMenu(MF_STRING, 301, "Inside");
  Menu outer = CreatePopupMenu();
  outer.AppendMenu(MF_STRING | MF_GRAYED, 300, "Grey");
  outer.AppendMenu(MF_POPUP | MF_GRAYED, sub, "Grey popup");
  outer.AppendMenu(MF_STRING, 302, "Fine");
  for (UINT_PTR pick : {UINT_PTR{300}, UINT_PTR{301}, UINT_PTR{999}}) {
    test::SetMenuHook([pick](const test::MenuTrack&) { return pick; });
    owner.log.clear();
    EXPECT_EQ(outer.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 0u) << pick;
    EXPECT_NE(outer.TrackPopupMenu(0, 0, 0, &owner), 0u);
    test::Flush();
    EXPECT_EQ(owner.Count(WM_COMMAND), 0) << pick;
  }

  // One menu at a time: a menu opened while one tracks is refused.
  UINT_PTR inner = 1234;
  test::SetMenuHook([&](const test::MenuTrack&) -> UINT_PTR {
    test::SetMenuHook([](const test::MenuTrack&) -> UINT_PTR { return 302; });
    inner = outer.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner);
    return 302;
  });
  EXPECT_EQ(outer.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 302u);
  EXPECT_EQ(inner, 0u);
}

TEST(Menus, UnansweredMenuClosesWithoutACommand) {
  uitest::Unanswered unanswered;
  Probe owner;
  ASSERT_TRUE(owner.Popup(10, 10, 50, 20));
  Menu m = CreatePopupMenu();
  m.AppendMenu(MF_STRING, 5, "Only");
  EXPECT_EQ(m.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 0u);
  EXPECT_EQ(unanswered.seen.size(), 1u);
  EXPECT_EQ(CreatePopupMenu().TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 0u);  // empty: not shown
  EXPECT_EQ(unanswered.seen.size(), 1u);
}

TEST(Menus, ScreenshotOfAPopupMenu) {
  // Titles escaped as the menus build them: "&&" shows one ampersand.
  Menu time = LoadMenu(532).GetSubMenu(0);
  time.CheckMenuItem(32843, MF_BYCOMMAND | MF_CHECKED);
  time.EnableMenuItem(32845, MF_BYCOMMAND | MF_GRAYED);
  Menu titles = CreatePopupMenu();
  titles.AppendMenu(MF_STRING, 11001, "001 - Rock && Roll");
  titles.AppendMenu(MF_STRING, 11002, "002 - Ballad...");
  time.AppendMenu(MF_SEPARATOR);
  time.AppendMenu(MF_POPUP, titles, "Tracks");
  Bitmap pic = test::RenderMenu(time);
  ASSERT_FALSE(pic.IsNull());
  EXPECT_TRUE(pic.SavePng(uitest::OutPath("popup_menu.png")));
  // Six rows and a separator: a menu of readable size with ink on it.
  EXPECT_GT(pic.Width(), 80);
  EXPECT_GT(pic.Height(), 6 * 14);
  const COLORREF bg = pic.GetPixel(pic.Width() - 3, pic.Height() / 2);
  int ink = 0;
  for (int y = 0; y < pic.Height(); ++y)
    for (int x = 0; x < pic.Width(); ++x) ink += pic.GetPixel(x, y) != bg;
  EXPECT_GT(ink, 200);
}
