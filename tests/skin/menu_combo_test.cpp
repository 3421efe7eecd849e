// Menu-backed combo boxes and menu buttons: the items of their menus, the
// choice a person makes in the menu, and what each box posts for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/menu.h"
#include "platform/ui/resources.h"
#include "platform/ui/testing.h"
#include "skin/menu_combo.h"
#include "skin/skin_context.h"
#include "tests/skin/skin_env.h"

using namespace plat;
using skintest::TestWindow;

namespace {

// Runs each kind of box in a real parent window, with a menu hook standing in for the person who
// chooses, then compares the box's choice and text with the messages its parent logged. A test
// fills the menu with ResetState and AppendItem, names the pick with PickNext, and opens the menu
// by arrow, key or OpenList. The hook answers with a command id, which the box turns into an
// index. The hook has to be set before the menu opens, and posted messages reach the log once the
// queue is drained.
class MenuComboTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.Open(100, 100, 400, 200));
    ASSERT_TRUE(main.Open(0, 0, 1024, 40, false));
    CSkinContext::SetMainWindow(main.GetSafeHwnd());
  }
  void TearDown() override {
    // The hook and the main window are set through static calls and would outlast the fixture. A
    // hook left in place would reach a destroyed fixture through its captured this.
    test::SetMenuHook(nullptr);
    CSkinContext::SetMainWindow(nullptr);
  }
  // The next menu shown picks the item with this text (as the menu shows
  // it); records what was shown.
  void PickNext(const std::string& menuText) {
    test::SetMenuHook([this, menuText](const test::MenuTrack& t) -> UINT_PTR {
      ++tracked;
      shownAt = t.pt;
      owner = t.owner;
      // A text that no item has works like a menu closed without a choice.
      return test::FindMenuCommand(t.menu, menuText);
    });
  }
  // Opens the box's list with its drop arrow (press and release on it).
  void ClickArrow(CSkinComboBox& box) {
    skintest::Settle(parent.GetSafeHwnd());
    const RECT a = box.GetArrow().GetRect();
    test::Click(box.GetSafeHwnd(), a.left + 3, a.top + 3);
    skintest::Drain();
  }
  std::vector<TestWindow::Rec> Posted(UINT msg) {
    std::vector<TestWindow::Rec> out;
    // The helpers do not clear the log, so counts add up over a test: two choices give two
    // records.
    for (const auto& r : parent.log)
      if (r.msg == msg) out.push_back(r);
    return out;
  }
  TestWindow parent;
  TestWindow main;
  int tracked = 0;
  POINT shownAt;
  HWND owner = nullptr;
};

const COLORREF kTextColour = RGB(0x5F, 0xD8, 0xF2);
const COLORREF kBack = RGB(0, 0, 0);

}  // namespace

TEST_F(MenuComboTest, PopupMenuComboShowsTheChoiceAndPostsItsIndex) {
  CPopupMenuCombo box;
  ASSERT_TRUE(box.Create(RECT{10, 10, 200, 38}, parent.GetSafeHwnd(), kTextColour, kBack));
  EXPECT_EQ(box.GetChoice(), 255);
  box.ResetState();
  for (const char* t : {"FM 1", "FM 2", "AM 1"}) box.AppendItem(t);
  // Ids run on from 14200 in the order of the items, so the third item has 14202, and the index
  // posted for it is 14202 - 14200 = 2.
  EXPECT_EQ(box.GetMenu().GetMenuItemID(2), 14202u);

  PickNext("AM 1");
  ClickArrow(box);
  EXPECT_EQ(tracked, 1);
  EXPECT_EQ(owner, box.GetSafeHwnd());
  EXPECT_EQ(box.GetText(), "AM 1");
  EXPECT_EQ(box.GetChoice(), 2);
  const auto posted = Posted(WM_POPUPMENUCOMBO_CHOICE);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].wp, 2u);
  EXPECT_EQ(posted[0].lp, 0);

  // The Down key opens the menu below the arrow.
  PickNext("FM 1");
  // The key press names no window, so the box's edit needs the focus first.
  box.SetEditFocus();
  test::PressKey(VK_DOWN);
  skintest::Drain();
  EXPECT_EQ(tracked, 2);
  // The arrow's rectangle is in the box's client coordinates, while the menu is placed in screen
  // coordinates, hence the conversion before comparing.
  POINT at{box.GetArrow().GetRect().left + 2, box.GetArrow().GetRect().top + 2};
  ClientToScreen(box.GetSafeHwnd(), &at);
  EXPECT_EQ(shownAt, at);
  EXPECT_EQ(box.GetText(), "FM 1");
  EXPECT_EQ(box.GetChoice(), 0);

  // Nothing chosen: nothing changes.
  PickNext("no such item");
  ClickArrow(box);
  EXPECT_EQ(box.GetChoice(), 0);
  EXPECT_EQ(Posted(WM_POPUPMENUCOMBO_CHOICE).size(), 2u);
}

TEST_F(MenuComboTest, PopupMenuComboExKeepsTwoGroups) {
  CPopupMenuComboEx box;
  ASSERT_TRUE(box.Create(RECT{10, 10, 200, 38}, parent.GetSafeHwnd(), kTextColour, kBack));
  box.ResetState();
  for (const char* t : {"A1", "A2", "A3", "A4", "A5"})
    box.AppendItem(t, CPopupMenuComboEx::kFirstGroupId, true);
  // The second ResetState restarts the numbering but keeps the items already there: B1 lands at
  // position 5, behind the five A items, with id 15311.
  box.ResetState();
  for (const char* t : {"B1", "B2", "B3", "B4"})
    box.AppendItem(t, CPopupMenuComboEx::kSecondGroupId, std::string(t) != "B4");
  EXPECT_EQ(box.GetMenu().GetMenuItemID(5), 15311u);
  // B4 was appended with false as its last argument, which grays it; its id is 15311 + 3.
  EXPECT_EQ(box.GetMenu().GetMenuState(15314, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);

  PickNext("B2");
  ClickArrow(box);
  // These two getters count from 1, and 0 means no choice in that group, so B2 gives 2 while the
  // first group stays at 0.
  EXPECT_EQ(box.GetSecondChoice(), 2);
  EXPECT_EQ(box.GetFirstChoice(), 0);
  EXPECT_EQ(box.GetChosenText(), "B2");
  EXPECT_EQ(box.GetText(), "B2");
  EXPECT_TRUE(Posted(WM_POPUPMENUCOMBOEX_CHOICE).empty()) << "the second group posts nothing";

  PickNext("A3");
  ClickArrow(box);
  EXPECT_EQ(box.GetFirstChoice(), 3);
  // GetChoice and the posted index count from 0, one less than GetFirstChoice: A3 is 3 there and 2
  // here.
  EXPECT_EQ(box.GetChoice(), 2);
  EXPECT_EQ(box.GetText(), "A3");
  const auto posted = Posted(WM_POPUPMENUCOMBOEX_CHOICE);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].wp, 2u);
  box.SetSecondChoice(0);
  EXPECT_EQ(box.GetSecondChoice(), 0);
}

TEST_F(MenuComboTest, MenuButtonShowsTheChoiceAndPostsNothing) {
  CMenuButton box;
  ASSERT_TRUE(box.Create(RECT{10, 10, 200, 38}, parent.GetSafeHwnd(), kTextColour, kBack));
  EXPECT_EQ(box.GetChoice(), 255);
  box.ResetState();
  for (const char* t : {"Sunday", "Monday"}) box.AppendItem(t);
  box.SetChoice(0);
  PickNext("Monday");
  ClickArrow(box);
  EXPECT_EQ(box.GetChoice(), 1);
  EXPECT_EQ(box.GetText(), "Monday");
  for (const auto& r : parent.log) EXPECT_LT(r.msg, WM_APP) << "nothing posted";
}

TEST_F(MenuComboTest, MenuComboKeepsTheChoiceAndLeavesTheText) {
  CMenuCombo box;
  ASSERT_TRUE(box.Create(RECT{10, 10, 200, 38}, parent.GetSafeHwnd(), kTextColour, kBack));
  box.SetText("Search");
  box.ResetState();
  for (const char* t : {"Artist", "Title"}) box.AppendItem(t);
  EXPECT_FALSE(box.IsFirstItemEmpty());
  PickNext("Title");
  box.OpenList(300, 300);
  skintest::Drain();
  EXPECT_EQ(tracked, 1);
  EXPECT_EQ(box.GetChoice(), 1);
  EXPECT_EQ(box.GetChosenText(), "Title");
  EXPECT_EQ(box.GetText(), "Search");
  const auto posted = Posted(WM_MENUCOMBO_CHOICE);
  ASSERT_EQ(posted.size(), 1u);
  // The message does not carry the index: the choice is 1 but wParam is 0, so a receiver has to
  // ask the box.
  EXPECT_EQ(posted[0].wp, 0u);

  // Refilled with an empty first item: the menu does not open.
  box.DestroyMenu();
  box.RecreateMenu();
  box.ResetState();
  box.AppendItem("");
  box.AppendItem("Genre");
  EXPECT_TRUE(box.IsFirstItemEmpty());
  EXPECT_EQ(box.GetMenu().GetMenuItemID(1), 15101u);
  box.OpenList(300, 300);
  skintest::Drain();
  // The hook from PickNext is still set, so a menu that opened would have raised the count to 2.
  EXPECT_EQ(tracked, 1);
}

TEST_F(MenuComboTest, MenuComboPaintsNoArrowUnlessAsked) {
  CMenuCombo box;
  ASSERT_TRUE(box.Create(RECT{10, 10, 200, 38}, parent.GetSafeHwnd(), kTextColour, kBack));
  const Bitmap shot = test::Grab(box.GetSafeHwnd());
  const Bitmap frame = LoadBitmap(630), arrow = LoadBitmap(598);
  EXPECT_EQ(shot.GetPixel(176, 12), frame.GetPixel(6, 12)) << "the frame, no arrow";
  ValidateRect(box.GetSafeHwnd(), nullptr);
  InvalidateRect(box.GetSafeHwnd(), nullptr, false);
  box.DrawArrow();
  EXPECT_EQ(ClientDc(box.GetSafeHwnd()).GetPixel(176, 12), arrow.GetPixel(6, 2));
}

TEST_F(MenuComboTest, ItemTextsAreCutAndEscapedForTheMenu) {
  CPopupMenuCombo box;
  ASSERT_TRUE(box.Create(RECT{10, 10, 200, 38}, parent.GetSafeHwnd(), kTextColour, kBack));
  MoveWindow(main.GetSafeHwnd(), 0, 0, 600, 40, false);  // below 640: 130 bytes
  box.ResetState();
  box.AppendItem(std::string(140, 'x'));
  box.AppendItem("Rock & Roll");
  // The dots come on top of the 130 bytes kept, so the shown text is 133 long.
  EXPECT_EQ(box.GetMenu().GetMenuString(14200, MF_BYCOMMAND), std::string(130, 'x') + "...");
  EXPECT_EQ(box.GetMenu().GetMenuString(14201, MF_BYCOMMAND), "Rock && Roll");
  // The menu shows one ampersand, and so does the box after the choice.
  PickNext("Rock && Roll");
  ClickArrow(box);
  EXPECT_EQ(box.GetChoice(), 1);
  EXPECT_EQ(box.GetText(), "Rock & Roll");
}

TEST_F(MenuComboTest, CommandsOutsideTheRangeAreLeftAlone) {
  CPopupMenuCombo box;
  ASSERT_TRUE(box.Create(RECT{10, 10, 200, 38}, parent.GetSafeHwnd(), kTextColour, kBack));
  box.SetText("kept");
  // 14199 is one below the first id and 14300 is a hundred above it; 15100 lies in the numbering
  // CMenuCombo uses.
  for (UINT id : {14199u, 14300u, 15100u, 13100u}) SendMessage(&box, WM_COMMAND, id, 0);
  // A message other than a command never counts as a choice.
  SendMessage(&box, WM_TIMER, 14201, 0);
  test::Flush();
  EXPECT_EQ(box.GetChoice(), 255);
  EXPECT_EQ(box.GetText(), "kept");
  EXPECT_TRUE(Posted(WM_POPUPMENUCOMBO_CHOICE).empty());
}
