// Skinned combo box and coloured edit: layout and frame, the drop arrow by
// mouse and by the Down key, the text operations, and the menu-text helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/codepage.h"
#include "platform/ui/resources.h"
#include "skin/skin_combo_box.h"
#include "skin/skin_context.h"
#include "tests/skin/skin_env.h"

using namespace plat;
using skintest::TestWindow;

namespace {

// A box that records where its list was asked for.
class ListProbe : public CSkinComboBox {
 public:
  void OpenList(int x, int y) override { opened.push_back(POINT{x, y}); }
  void OnEditChange() override { ++changes; }
  std::vector<POINT> opened;
  int changes = 0;
};

// Expected colours are read from the skin bitmaps themselves, so the tests compare which bitmap
// pixel was drawn and hold no colour values.
COLORREF BitmapAt(int id, int x, int y) { return LoadBitmap(id).GetPixel(x, y); }

class ComboTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.Open(200, 150, 300, 120));
    ASSERT_TRUE(box.Create(RECT{20, 30, 180, 58}, parent.GetSafeHwnd(), RGB(0x5F, 0xD8, 0xF2),
                           RGB(0, 0, 0)));
    skintest::Settle(parent.GetSafeHwnd());
  }
  // Turns a point inside the box into screen coordinates, the form in which OpenList receives its
  // position.
  POINT ScreenOfBox(int x, int y) {
    POINT p{x, y};
    ClientToScreen(box.GetSafeHwnd(), &p);
    return p;
  }
  // Declared before the box, so it is destroyed after it: the child goes before its parent window.
  TestWindow parent;
  ListProbe box;
};

}  // namespace

TEST_F(ComboTest, LayoutFrameAndArrow) {
  RECT rc;
  GetWindowRect(box.GetSafeHwnd(), &rc);
  // Window rectangles are in screen coordinates; the parent's client origin is subtracted to get
  // back the position passed to Create.
  POINT origin{0, 0};
  ClientToScreen(parent.GetSafeHwnd(), &origin);
  EXPECT_EQ(rc.left - origin.x, 20);
  EXPECT_EQ(rc.Width(), 160);
  EXPECT_EQ(rc.Height(), 28);
  // The edit: id 1000, at x 5, width - 25 wide, centred on its text line.
  CColorEdit& edit = box.GetEdit();
  EXPECT_EQ(GetDlgCtrlID(&edit), kEditControlId);
  RECT er;
  GetWindowRect(&edit, &er);
  EXPECT_EQ(er.left - rc.left, 5);
  EXPECT_EQ(er.Width(), 135);
  EXPECT_LT(er.Height(), 28);
  EXPECT_EQ(er.top - rc.top, (28 - er.Height()) / 2);
  EXPECT_EQ(box.GetArrow().GetRect(), (RECT{140, 10, 160, 18}));

  const Bitmap shot = test::Grab(box.GetSafeHwnd());
  // Each row pairs a box point with the bitmap pixel expected there. The right piece 630 starts at
  // x 140, so box x 159 reads its x 19. The middle piece 629 is read at x 5 for box x 25 and at x
  // 10 for box x 70, so it repeats rather than stretches. The arrow 598 lies over the right piece
  // from (140, 10).
  const struct {
    int x, y, id, bx, by;
  } frame[] = {
      {1, 12, 628, 1, 12},   {0, 0, 628, 0, 0},      {25, 1, 629, 5, 1},   {70, 26, 629, 10, 26},
      {159, 5, 630, 19, 5},  {158, 22, 630, 18, 22}, {152, 14, 630, 12, 14},
      {140, 10, 598, 0, 0},  {146, 12, 598, 6, 2},   {151, 17, 598, 11, 7},
  };
  for (const auto& f : frame)
    EXPECT_EQ(shot.GetPixel(f.x, f.y), BitmapAt(f.id, f.bx, f.by)) << f.x << "," << f.y;
}

TEST_F(ComboTest, ArrowPressOpensTheListWhereTheButtonIsReleased) {
  // Held: the arrow shows pressed while the box pumps; released over it the
  // list opens at the cursor.
  COLORREF whileHeld = 0;
  test::PostMouseDown(box.GetSafeHwnd(), 145, 12);
  // The messages are posted, not sent, because the press is handled in a loop that takes the next
  // ones from the queue. This call sits between press and release, so it sees the arrow while the
  // button is down.
  test::PostCall([&] { whileHeld = ClientDc(box.GetSafeHwnd()).GetPixel(146, 12); });
  test::PostMouseMove(box.GetSafeHwnd(), 147, 13, MK_LBUTTON);
  test::PostMouseUp(box.GetSafeHwnd(), 147, 13);
  ASSERT_TRUE(test::Flush());
  // The arrow is 8 pixels high and its pressed picture lies below the normal one: box y 12 is row
  // 2 of the arrow, and 2 + 8 gives bitmap row 10.
  EXPECT_EQ(whileHeld, BitmapAt(598, 6, 10)) << "the pressed row";
  ASSERT_EQ(box.opened.size(), 1u);
  // The position is that of the release, (147, 13), not that of the press at (145, 12).
  EXPECT_EQ(box.opened[0], ScreenOfBox(147, 13));
  EXPECT_EQ(ClientDc(box.GetSafeHwnd()).GetPixel(146, 12), BitmapAt(598, 6, 2)) << "normal again";

  // Released away from the arrow: no list.
  test::PostMouseDown(box.GetSafeHwnd(), 145, 12);
  test::PostMouseMove(box.GetSafeHwnd(), 60, 12, MK_LBUTTON);
  test::PostMouseUp(box.GetSafeHwnd(), 60, 12);
  ASSERT_TRUE(test::Flush());
  // Still the one opening from the first press; the count is not reset between the steps.
  EXPECT_EQ(box.opened.size(), 1u);

  // A press away from the arrow only goes to the default handling.
  test::Click(box.GetSafeHwnd(), 3, 3);
  EXPECT_EQ(box.opened.size(), 1u);
}

TEST_F(ComboTest, DownKeyOpensTheListBelowTheArrowUpKeyDoesNothing) {
  // Key presses go to the focused window, so the edit needs the focus before either key is tried.
  box.SetEditFocus();
  EXPECT_TRUE(box.HasEditFocus());
  test::PressKey(VK_UP);
  skintest::Drain();
  EXPECT_TRUE(box.opened.empty());
  test::PressKey(VK_DOWN);
  skintest::Drain();
  ASSERT_EQ(box.opened.size(), 1u);
  // With no cursor position to use, the list opens at a fixed point: the arrow's corner (140, 10)
  // plus 2 each way.
  EXPECT_EQ(box.opened[0], ScreenOfBox(142, 12));
}

TEST(ComboBox, WithoutArrowAPressOnTheRightEndDoesNothing) {
  TestWindow parent;
  ASSERT_TRUE(parent.Open(0, 0, 300, 100));
  ListProbe box;
  // The final 0 leaves the arrow out. The click below hits the same spot that opens the list in
  // the arrow test.
  ASSERT_TRUE(box.CreateEx(RECT{10, 10, 170, 38}, parent.GetSafeHwnd(), RGB(255, 255, 255),
                           RGB(0, 0, 0), 0));
  skintest::Settle(parent.GetSafeHwnd());
  test::Click(box.GetSafeHwnd(), 145, 12);
  EXPECT_TRUE(box.opened.empty());
  // Nothing drawn where the arrow would be: the frame shows.
  EXPECT_EQ(test::Grab(box.GetSafeHwnd()).GetPixel(146, 12), BitmapAt(630, 6, 12));

  ListProbe ro;
  ASSERT_TRUE(ro.CreateWithMode(RECT{10, 50, 170, 78}, parent.GetSafeHwnd(), RGB(255, 255, 255),
                                RGB(0, 0, 0), 1, 0));
  EXPECT_TRUE(ro.GetEdit().IsReadOnly());
  ro.SetEditable();
  EXPECT_FALSE(ro.GetEdit().IsReadOnly());
  ro.SetReadOnly();
  EXPECT_TRUE(ro.GetEdit().IsReadOnly());
}

TEST_F(ComboTest, TextOperationsAndTheColouredEdit) {
  ListProbe unmade;
  EXPECT_EQ(unmade.GetText(), "");

  CColorEdit& edit = box.GetEdit();
  EXPECT_EQ(edit.GetTextColor(), RGB(0x5F, 0xD8, 0xF2));
  EXPECT_EQ(edit.GetBackColor(), RGB(0, 0, 0));
  // Creating the box may already have reported changes, so only the growth from here counts.
  const int before = box.changes;
  box.SetText("Station one");
  EXPECT_EQ(box.GetText(), "Station one");
  EXPECT_GT(box.changes, before) << "the edit tells its box of changes";

  // Selects the eight characters "Station ". ClearText removes just the selection, so "one" stays.
  edit.SetSel(0, 8);
  box.ClearText();
  EXPECT_EQ(box.GetText(), "one");
  box.LimitText(5);
  EXPECT_EQ(edit.GetLimitText(), 5);
  box.SetPasswordChar('*');
  EXPECT_EQ(edit.GetPasswordChar(), '*');
  box.SetTextColor(RGB(255, 179, 71));
  EXPECT_EQ(edit.GetTextColor(), RGB(255, 179, 71));

  EXPECT_FALSE(edit.HasSeenFocus());
  box.SetEditFocus();
  EXPECT_TRUE(box.HasEditFocus());
  EXPECT_TRUE(edit.HasSeenFocus());
  // The seen flag is separate from the present focus: it stays set once the edit has had the
  // focus, and resetting it works even while the edit still holds it.
  edit.ResetFocusSeen();
  EXPECT_FALSE(edit.HasSeenFocus());
  SetFocus(parent.GetSafeHwnd());
  EXPECT_FALSE(box.HasEditFocus());
}

TEST_F(ComboTest, SelectAllFocusesTheEditAndSelectsEverything) {
  FakeClock clock;
  // SelectAll works through clicks with a pause between them; the fake clock lets that pause pass
  // without real waiting. The scoped clock puts it in force for this test only.
  clock.SetAutoAdvance(true);  // the 100 ms pause between the clicks
  ScopedClock scoped(clock);
  box.SetText("Radio Nine");
  box.SelectAll();
  ASSERT_TRUE(test::Flush());
  EXPECT_TRUE(box.HasEditFocus());
  int s = -1, e = -1;
  box.GetEdit().GetSel(&s, &e);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 10);
}

TEST(MenuText, LimitFollowsTheMainWindowWidth) {
  TestWindow main;
  ASSERT_TRUE(main.Open(0, 0, 100, 50));
  CSkinContext::SetMainWindow(main.GetSafeHwnd());
  // The widths come in pairs on both sides of each step, such as 1152 and 1151. The limit does not
  // fall all the way: below 640 it rises again from 117 to 130, the value also used without a main
  // window.
  const struct {
    int width, limit;
  } cases[] = {{1400, 252}, {1152, 252}, {1151, 197}, {1024, 197}, {1023, 157}, {800, 157},
               {799, 137},  {720, 137},  {719, 117},  {640, 117},  {639, 130},  {300, 130}};
  for (const auto& c : cases) {
    MoveWindow(main.GetSafeHwnd(), 0, 0, c.width, 50, false);
    EXPECT_EQ(CSkinComboBox::GetMenuTextLimit(), c.limit) << c.width;
  }
  // The main window is shared by all tests in the process, so it is cleared before this one is
  // destroyed.
  CSkinContext::SetMainWindow(nullptr);
  EXPECT_EQ(CSkinComboBox::GetMenuTextLimit(), 130);
}

TEST(MenuText, EllipsisNeverSplitsADoubleByteCharacter) {
  // Which bytes count as lead bytes depends on the code page, which is global; it is set back to 0
  // at the end.
  SetCodePage(kCodePageJapanese);
  const std::string a(200, 'a');
  // n counts the bytes kept before the dots, so a result can be n + 3 bytes long. The cut starts
  // at a length of n, which is why even an empty text with n 0 becomes "...". The \x81\x81 case
  // shows that characters must be followed from the start: the last kept byte alone could pass for
  // a lead byte.
  const struct {
    std::string text;
    int n;
    std::string want;
  } cases[] = {
      {a, 197, std::string(197, 'a') + "..."},
      {std::string(197, 'a'), 197, std::string(197, 'a') + "..."},  // exactly n: "..." too
      {std::string(196, 'a'), 197, std::string(196, 'a')},          // shorter: unchanged
      // A character on bytes 197 and 198: it is left out whole.
      {std::string(196, 'a') + "\x82\xA0" + "bb", 197, std::string(196, 'a') + "..."},
      // A trail byte that looks like a lead byte ends a whole character at
      // byte 197: nothing is left out.
      {std::string(195, 'a') + "\x81\x81" + "bb", 197, std::string(195, 'a') + "\x81\x81..."},
      {"", 0, "..."},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(CSkinComboBox::EllipsizeText(text, c.n), c.want) << c.text.size() << " " << c.n;
    EXPECT_EQ(text, c.want) << "the caller's string is replaced";
  }
  SetCodePage(0);
}

// In menu text a single ampersand marks the shortcut letter, so a literal one has to be doubled.
// Pairs already present are doubled too, "&&" becoming "&&&&", so a text must go through this just
// once.
TEST(MenuText, AmpersandsAreDoubled) {
  const struct {
    const char* text;
    const char* want;
  } cases[] = {{"Rock & Roll", "Rock && Roll"}, {"&&", "&&&&"}, {"Plain", "Plain"}, {"", ""}};
  for (const auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(CSkinComboBox::EscapeAmpersands(text), c.want);
    EXPECT_EQ(text, c.want);
  }
}
