// Focus navigator: moves between and within groups, hit-testing, frames in
// both looks, the activity indicator, and a skinned dialog driven by the
// keyboard alone.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/core/clock.h"
#include "skin/focus_navigator.h"
#include "skin/menu_combo.h"
#include "skin/skin_context.h"
#include "skin/spin_edit.h"
#include "tests/skin/skin_env.h"

using namespace plat;
using skintest::Canvas;
using skintest::kBody;
using skintest::TestWindow;

namespace {

const COLORREF kNormal = RGB(0xCC, 0xCC, 0xCC);

// A navigator over a fixed list of (group, rectangle) items of kind 2.
class Table : public CFocusNavigator {
 public:
  struct Entry {
    int group;
    RECT rc;
  };
  std::vector<Entry> entries;
  int focused = 0;
  void RegisterItems() override {
    for (size_t i = 0; i < entries.size(); ++i) {
      const RECT& r = entries[i].rc;
      SetItem(static_cast<int>(i), entries[i].group, r.left, r.top, r.right, r.bottom, 1, kNormal,
              FocusItem::kArea);
    }
    SetCount(static_cast<int>(entries.size()));
  }
  void OnItemFocused() override {
    ++focused;
    CFocusNavigator::OnItemFocused();
  }
};

RECT Cell(int i) { return RECT{10 + 30 * i, 10, 35 + 30 * i, 30}; }

// Groups 0 (items 0-2), 1 (3), 2 (4-5).
void ThreeGroups(Table& t) {
  const int groups[] = {0, 0, 0, 1, 2, 2};
  for (int i = 0; i < 6; ++i) t.entries.push_back({groups[i], Cell(i)});
  t.Init(8);
}

}  // namespace

TEST(FocusNavigator, MovesBetweenAndWithinGroups) {
  const struct {
    int from;
    void (CFocusNavigator::*move)();
    int to;
  } cases[] = {
      {0, &CFocusNavigator::NextGroup, 3},        {1, &CFocusNavigator::NextGroup, 3},
      {3, &CFocusNavigator::NextGroup, 4},        {4, &CFocusNavigator::NextGroup, 0},
      {5, &CFocusNavigator::NextGroup, 0},        {0, &CFocusNavigator::PrevGroup, 4},
      {2, &CFocusNavigator::PrevGroup, 4},        {3, &CFocusNavigator::PrevGroup, 0},
      {5, &CFocusNavigator::PrevGroup, 3},        {0, &CFocusNavigator::MoveNextInGroup, 1},
      {2, &CFocusNavigator::MoveNextInGroup, 0},  {0, &CFocusNavigator::MovePrevInGroup, 2},
      {2, &CFocusNavigator::MovePrevInGroup, 1},  {5, &CFocusNavigator::MoveNextInGroup, 4},
      {4, &CFocusNavigator::MovePrevInGroup, 5},
  };
  for (const auto& c : cases) {
    Table t;
    ThreeGroups(t);
    t.SetCurrent(c.from);
    (t.*c.move)();
    EXPECT_EQ(t.GetCurrent(), c.to) << "from " << c.from;
    EXPECT_EQ(t.focused, 1) << "from " << c.from;
  }
  Table t;
    ThreeGroups(t);
  t.SetCurrent(1);
  EXPECT_EQ(t.NextInGroup(), 2);
  EXPECT_EQ(t.PrevInGroup(), 0);
  EXPECT_EQ(t.NextGroupStart(), 3);
  EXPECT_EQ(t.PrevGroupStart(), 4);
  EXPECT_EQ(t.GetCurrent(), 1) << "the queries do not move";
  // A group of one item: nothing moves, nothing is focused again.
  t.SetCurrent(3);
  t.MoveNextInGroup();
  t.MovePrevInGroup();
  EXPECT_EQ(t.GetCurrent(), 3);
  EXPECT_EQ(t.focused, 0);
}

TEST(FocusNavigator, TableSetUp) {
  Table t;
    ThreeGroups(t);
  EXPECT_EQ(t.GetCapacity(), 8);
  EXPECT_EQ(t.GetCount(), 6);
  EXPECT_TRUE(t.HasTranslucentFrames());
  EXPECT_EQ(t.GetItem(2).crFocus, RGB(0x93, 0x93, 0x93));
  t.SetItem(8, 0, 0, 0, 1, 1, 1, kNormal, FocusItem::kArea);  // beyond the capacity
  t.SetCount(20);
  EXPECT_EQ(t.GetCount(), 8);
  t.SetCurrent(4);
  t.Rebuild();
  EXPECT_EQ(t.GetCurrent(), 0);
  EXPECT_FALSE(t.HasTranslucentFrames());
  EXPECT_EQ(t.GetCount(), 6);
  t.Init(6);
  EXPECT_TRUE(t.HasTranslucentFrames());
}

TEST(FocusNavigator, HitTestFollowsTheMouseWithoutFocusingAction) {
  Table t;
    ThreeGroups(t);
  t.HitTest(POINT{0, 0});  // outside every item
  EXPECT_EQ(t.GetCurrent(), 0);
  t.HitTest(POINT{12, 12});  // the current item
  EXPECT_EQ(t.GetCurrent(), 0);
  t.HitTest(POINT{Cell(4).left, Cell(4).bottom - 1});
  EXPECT_EQ(t.GetCurrent(), 4);
  t.HitTest(POINT{Cell(4).right, 15});  // the right edge is outside
  EXPECT_EQ(t.GetCurrent(), 4);
  t.HitTest(POINT{Cell(5).left, 15});
  EXPECT_EQ(t.GetCurrent(), 5);
  EXPECT_EQ(t.focused, 0);
}

TEST(FocusNavigator, PenAndTranslucentFrames) {
  TestWindow w;
  ASSERT_TRUE(w.Open(40, 40, 200, 50));
  skintest::Settle(w.GetSafeHwnd());
  Table t;
    ThreeGroups(t);
  t.SetOwner(&w);
  t.Rebuild();  // pen frames
  Canvas c(200, 50, kBody);
  t.DrawFocus(c.dc);
  EXPECT_EQ(c.At(10, 10), RGB(0x93, 0x93, 0x93));
  EXPECT_EQ(c.At(34, 29), RGB(0x93, 0x93, 0x93));
  EXPECT_EQ(c.At(20, 20), kBody) << "hollow";
  t.DrawItemFrame(c.dc, 0, false);
  EXPECT_EQ(c.At(10, 10), kNormal) << "painted over in the normal colour";

  // A pen frame moves at once on the owner's window.
  ClientDc wdc(w.GetSafeHwnd());
  wdc.FillSolidRect(RECT{0, 0, 200, 50}, kBody);
  t.DrawFocus(wdc);
  t.MoveNextInGroup();
  EXPECT_EQ(w.At(10, 10), kNormal);
  EXPECT_EQ(w.At(40, 10), RGB(0x93, 0x93, 0x93));

  // Translucent: drawn now when focused; unfocused, its ring is repainted.
  t.Init(8);
  wdc.FillSolidRect(RECT{0, 0, 200, 50}, RGB(0, 0, 0));
  t.DrawFocus(wdc);
  EXPECT_EQ(w.At(20, 10), RGB(107, 107, 107));
  ValidateRect(w.GetSafeHwnd(), nullptr);
  t.MoveNextInGroup();
  EXPECT_EQ(w.At(50, 10), RGB(107, 107, 107));
  std::vector<bool> seen;
  w.paint = [&](Dc& dc) {
    for (POINT p : {POINT{20, 10}, POINT{11, 20}, POINT{20, 20}, POINT{50, 10}})
      seen.push_back(dc.PtVisible(p.x, p.y));
  };
  UpdateWindow(w.GetSafeHwnd());
  EXPECT_EQ(seen, (std::vector<bool>{true, true, false, false}));
}

TEST(FocusNavigator, IndicatorFollowsActivation) {
  TestWindow w;
  ASSERT_TRUE(w.Open(40, 40, 60, 40));
  skintest::Settle(w.GetSafeHwnd());
  CFocusNavigator nav;
  nav.SetOwner(&w);
  auto shows = [&](int sx) {
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 7; ++x)
        if (w.At(15 + x, y) != skintest::SheetAt(988, sx + x, 1 + y)) return false;
    return true;
  };
  nav.OnActivate(WA_ACTIVE);
  EXPECT_TRUE(nav.IsActive());
  EXPECT_TRUE(shows(904));
  nav.OnActivate(WA_INACTIVE);
  EXPECT_FALSE(nav.IsActive());
  EXPECT_TRUE(shows(912));
  nav.OnActivate(WA_CLICKACTIVE);
  EXPECT_TRUE(shows(904));
  EXPECT_NE(w.At(14, 5), skintest::SheetAt(988, 904, 1)) << "nothing left of x 15";
  Canvas c(40, 20, RGB(1, 2, 3));
  nav.PaintIndicator(c.dc);
  EXPECT_EQ(c.At(15, 0), skintest::SheetAt(988, 904, 1));
  EXPECT_EQ(c.At(22, 0), RGB(1, 2, 3));
  // Without the sheet nothing is drawn.
  const Bitmap sheet = CSkinContext::GetSkinSheet(988);
  CSkinContext::FreeSkinSheets();
  Canvas d(40, 20, RGB(1, 2, 3));
  nav.DrawIndicator(d.dc, true);
  EXPECT_EQ(d.At(15, 0), RGB(1, 2, 3));
  CSkinContext::SetSkinSheet(988, sheet);
  CSkinContext::LoadSkinSheets();
}

// The indicator sits in a window's top edge: a tab of six rows with a small
// lamp, lit only while the window is active; below the tab the grey face of
// the skinned windows goes on, so no mark stands over the face.
TEST(FocusNavigator, IndicatorIsALampInTheTopEdgeNotAMarkOverTheFace) {
  const COLORREF face = RGB(0xCC, 0xCC, 0xCC);
  auto cyan = [](COLORREF c) {
    return GetGValue(c) > 150 && GetBValue(c) > 150 && GetRValue(c) + 60 < GetGValue(c);
  };
  for (bool active : {true, false}) {
    Canvas c(40, 24, face);
    CFocusNavigator::DrawIndicator(c.dc, active);
    int lamp = 0, lowestChanged = -1;
    for (int y = 0; y < 15; ++y)
      for (int x = 15; x < 22; ++x) {
        if (cyan(c.At(x, y))) {
          ++lamp;
          EXPECT_LT(y, 6) << "lamp at " << x << "," << y;
        }
        if (c.At(x, y) != face) lowestChanged = y;
      }
    EXPECT_LE(lowestChanged, 5) << (active ? "active" : "inactive") << ": the face below the tab stays";
    if (active) {
      EXPECT_GT(lamp, 0);
      EXPECT_LE(lamp, 6) << "a small lamp, not a bar";
    } else {
      EXPECT_EQ(lamp, 0) << "nothing lit while inactive";
    }
  }
}

// ------------------------------------------------------------ a dialog

namespace {

// A skinned panel with three buttons (group 0), a number field (group 1),
// a combo box (group 2) and a text area (group 3). Tab and Shift+Tab move
// between groups (also from inside an edit), the arrows within a group,
// Space and Enter press the current button; a click moves the focus.
class Panel : public TestWindow, public CFocusNavigator {
 public:
  CSkinButton buttons[3];
  CNumberEdit number;
  CPopupMenuCombo combo;
  std::vector<int> pressed;  // the buttons Space or Enter acted on
  int focusedCalls = 0;

  bool Build() {
    if (!Open(100, 100, 300, 140, true, kBody)) return false;
    SetOwner(this);
    for (int i = 0; i < 3; ++i) {
      buttons[i].PlaceGlyph(i, RECT{20 + 24 * i, 20, 36 + 24 * i, 36});
      buttons[i].SetValue(static_cast<std::uint32_t>(100 + i));
    }
    if (!number.Create(RECT{20, 60, 80, 88}, GetSafeHwnd(), RGB(255, 255, 255), RGB(0, 0, 0)))
      return false;
    number.SetMaximum(20);
    number.SetValue(5);
    if (!combo.Create(RECT{110, 60, 250, 88}, GetSafeHwnd(), RGB(255, 255, 255), RGB(0, 0, 0)))
      return false;
    combo.SetText("Station");
    Init(6);
    return true;
  }
  void RegisterItems() override {
    for (int i = 0; i < 3; ++i) {
      const RECT r = buttons[i].GetRect();
      SetItem(i, 0, r.left - 2, r.top - 2, r.right + 2, r.bottom + 2, 1, kBody, FocusItem::kButton,
              &buttons[i]);
    }
    RECT r = GetChildRect(number.GetSafeHwnd());
    SetItem(3, 1, r.left, r.top, r.right, r.bottom, 1, kBody, FocusItem::kSpinEdit, &number);
    r = GetChildRect(combo.GetSafeHwnd());
    SetItem(4, 2, r.left, r.top, r.right, r.bottom, 1, kBody, FocusItem::kComboBox, &combo);
    SetItem(5, 3, 20, 100, 250, 125, 1, kBody, FocusItem::kArea);
    SetCount(6);
  }
  void OnItemFocused() override {
    ++focusedCalls;
    const int kind = GetItem(GetCurrent()).nKind;
    if (kind == FocusItem::kArea || kind == FocusItem::kButton) SetFocus(this);
    CFocusNavigator::OnItemFocused();
  }
  bool PreTranslateMessage(MSG* m) override {
    if (m->message == WM_KEYDOWN && m->wParam == static_cast<WPARAM>(VK_TAB)) {
      IsKeyDown(VK_SHIFT) ? PrevGroup() : NextGroup();
      return true;
    }
    return false;
  }
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case WM_PAINT: {
        PaintDc dc(GetSafeHwnd());
        for (auto& b : buttons) b.Draw(dc);
        DrawFocus(dc);
        PaintIndicator(dc);
        return 0;
      }
      case WM_KEYDOWN:
        switch (static_cast<int>(wp)) {
          case VK_RIGHT:
          case VK_DOWN: MoveNextInGroup(); return 0;
          case VK_LEFT:
          case VK_UP: MovePrevInGroup(); return 0;
          case VK_SPACE:
          case VK_RETURN:
            if (const FocusItem& it = GetItem(GetCurrent()); it.pButton) {
              pressed.push_back(static_cast<int>(it.pButton->GetValue()));
              ClientDc dc(GetSafeHwnd());
              it.pButton->SetPressed(dc, !(it.pButton->GetState() & CSkinButton::kPressed));
            }
            return 0;
          default: break;
        }
        break;
      case WM_LBUTTONDOWN: HitTest(PointFromLParam(lp)); return 0;
      case WM_ACTIVATE: OnActivate(LOWORD(wp)); break;
      default: break;
    }
    return TestWindow::WindowProc(msg, wp, lp);
  }
};

}  // namespace

TEST(FocusNavigator, PanelDrivenByTheKeyboard) {
  FakeClock clock;
  clock.SetAutoAdvance(true);  // the clicks' 100 ms pauses pass at once
  ScopedClock scoped(clock);
  Panel p;
  ASSERT_TRUE(p.Build());
  SetFocus(&p);
  skintest::Settle(p.GetSafeHwnd());
  auto key = [&](int vk, bool shift = false) {
    if (shift) test::KeyDown(VK_SHIFT);
    test::PressKey(vk);
    if (shift) test::KeyUp(VK_SHIFT);
    skintest::Drain();
  };
  auto framed = [&](int item) {  // the white frame's outer line on the window
    const RECT r = p.GetItem(item).rc;
    return GetRValue(p.At((r.left + r.right) / 2, r.top)) > GetRValue(kBody) + 40;
  };
  EXPECT_EQ(p.GetCurrent(), 0);
  EXPECT_TRUE(framed(0));

  // Arrows within the buttons, wrapping; Space and Enter press.
  key(VK_RIGHT);
  key(VK_RIGHT);
  EXPECT_EQ(p.GetCurrent(), 2);
  EXPECT_TRUE(framed(2));
  key(VK_RIGHT);
  EXPECT_EQ(p.GetCurrent(), 0);
  key(VK_LEFT);
  EXPECT_EQ(p.GetCurrent(), 2);
  key(VK_SPACE);
  key(VK_RETURN);
  EXPECT_EQ(p.pressed, (std::vector<int>{102, 102}));
  key(VK_SPACE);
  EXPECT_EQ(p.buttons[2].GetState() & CSkinButton::kPressed, CSkinButton::kPressed);

  // Tab to the number field: it is clicked, its text selected, and the Up
  // key in it steps the number.
  key(VK_TAB);
  EXPECT_EQ(p.GetCurrent(), 3);
  EXPECT_EQ(GetFocus(), &p.number.GetEdit());
  int s = -1, e = -1;
  p.number.GetEdit().GetSel(&s, &e);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 1);
  key(VK_UP);
  EXPECT_EQ(p.number.GetText(), "6");

  // Tab from inside the field to the combo box: its edit takes the focus
  // with all its text selected.
  key(VK_TAB);
  EXPECT_EQ(p.GetCurrent(), 4);
  EXPECT_TRUE(p.combo.HasEditFocus());
  p.combo.GetEdit().GetSel(&s, &e);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 7);

  key(VK_TAB);
  EXPECT_EQ(p.GetCurrent(), 5);
  key(VK_TAB);
  EXPECT_EQ(p.GetCurrent(), 0) << "round to the first group";
  key(VK_TAB, true);
  EXPECT_EQ(p.GetCurrent(), 5) << "Shift+Tab from group 0 to the last group";
  key(VK_TAB, true);
  EXPECT_EQ(p.GetCurrent(), 4);
  const int calls = p.focusedCalls;

  // A click moves the focus without the focusing action.
  test::Click(p.GetSafeHwnd(), 45, 25);
  skintest::Settle(p.GetSafeHwnd());
  EXPECT_EQ(p.GetCurrent(), 1);
  EXPECT_EQ(p.focusedCalls, calls);
  EXPECT_TRUE(framed(1));
  EXPECT_FALSE(framed(2));
}
