// The handlers every skinned dialog shares: the background comes from the
// dialog's own painting, activation reaches the focus navigator, and a press
// on a child control moves the focus frame to the item under it (a press on
// a control that asks not to tell, or another button, leaves it).
#include <gtest/gtest.h>

#include "app/skinned_dialog.h"
#include "platform/ui/controls.h"
#include "platform/ui/message.h"
#include "platform/ui/testing.h"
#include "skin/focus_navigator.h"

namespace test = plat::test;

namespace {

constexpr plat::UINT kLeft = 1001;
constexpr plat::UINT kRight = 1002;
constexpr plat::UINT kQuiet = 1003;

// The two areas lie side by side: item 0 spans x 8 to 62 and item 1 x 78 to 132, both y 8 to 32.
// Probe puts its left button (10 to 60) inside item 0 and its right button (80 to 130) inside item
// 1, so a press on a button falls on the item of the same side.
class TwoItems : public CFocusNavigator {
 public:
  void RegisterItems() override {
    SetItem(0, 0, 8, 8, 62, 32, 0, plat::ColorRef(0xCCCCCC), FocusItem::kArea);
    SetItem(1, 1, 78, 8, 132, 32, 0, plat::ColorRef(0xCCCCCC), FocusItem::kArea);
    SetCount(2);
  }
};

plat::DialogTemplate ProbeTemplate() {
  plat::DialogTemplate t;
  t.cx = 120;
  t.cy = 60;
  t.style = plat::WS_POPUP;
  return t;
}

class Probe : public CSkinnedDialog {
 public:
  // The navigator is attached before the window exists. Without the flag the member nav is still
  // built and initialised, but the dialog does not know it, which lets a test see that nothing
  // reached it.
  explicit Probe(bool withNavigator) : CSkinnedDialog(nullptr, ProbeTemplate()) {
    if (withNavigator) SetFocusNavigator(&nav);
  }
  bool OnInitDialog() override {
    CSkinnedDialog::OnInitDialog();
    // The owner is set before Init, and both happen whether or not the navigator was attached, so
    // GetCurrent() reads 0 in either mode.
    nav.SetOwner(this);
    nav.Init(2);
    left.Create("L", plat::WS_CHILD | plat::WS_VISIBLE, plat::RECT{10, 10, 60, 30}, this, kLeft);
    right.Create("R", plat::WS_CHILD | plat::WS_VISIBLE, plat::RECT{80, 10, 130, 30}, this, kRight);
    quiet.Create("Q", plat::WS_CHILD | plat::WS_VISIBLE, plat::RECT{80, 40, 130, 60}, this, kQuiet);
    plat::SetWindowExStyle(&quiet, plat::WS_EX_NOPARENTNOTIFY);
    return true;
  }
  // Counts the call and then lets the base class paint, so the dialog's painting stays as it is
  // while the test sees that the override was used.
  void PaintBackground(plat::Dc& dc) override {
    ++backgrounds;
    CSkinnedDialog::PaintBackground(dc);
  }

  TwoItems nav;
  plat::Button left, right, quiet;
  int backgrounds = 0;
};


TEST(SkinnedDialog, PressOnAChildMovesTheFrameAndActivationReachesTheNavigator) {
  Probe dlg(true);
  ASSERT_TRUE(dlg.Create());
  plat::ShowWindow(&dlg, plat::SW_SHOW);
  ASSERT_EQ(dlg.nav.GetCurrent(), 0);

  // The cases run in order on one dialog, and each starts from the item the last one left: 0, then
  // 1, 1, 0, 0. The right press goes to the left control while item 1 is current, so obeying it
  // would show as a change to 0.
  struct Case {
    const char* name;
    plat::Button* control;
    test::Button button;
    int expected;
  } cases[] = {
      {"left press on the right control", &dlg.right, test::Button::Left, 1},
      {"right press on the left control is ignored", &dlg.left, test::Button::Right, 1},
      {"left press on the left control", &dlg.left, test::Button::Left, 0},
      {"a control that asks not to tell", &dlg.quiet, test::Button::Left, 0},
  };
  for (const Case& c : cases) {
    test::MouseDown(c.control, 5, 5, c.button);
    test::MouseUp(c.control, 5, 5, c.button);
    test::Flush();
    EXPECT_EQ(dlg.nav.GetCurrent(), c.expected) << c.name;
  }

  // SendMessage returns after the dialog has handled the message, so the navigator's state can be
  // read on the next line.
  plat::SendMessage(&dlg, plat::WM_ACTIVATE, plat::MAKEWPARAM(plat::WA_ACTIVE, 0), 0);
  EXPECT_TRUE(dlg.nav.IsActive());
  plat::SendMessage(&dlg, plat::WM_ACTIVATE, plat::MAKEWPARAM(plat::WA_INACTIVE, 0), 0);
  EXPECT_FALSE(dlg.nav.IsActive());

  // The third argument asks for the background to be erased, and UpdateWindow paints at once
  // instead of waiting for the message loop, so the counter is up to date when it is read.
  plat::InvalidateRect(&dlg, nullptr, true);
  plat::UpdateWindow(&dlg);
  EXPECT_GT(dlg.backgrounds, 0);
  plat::DestroyWindow(&dlg);
}

// The press on the right button would make item 1 current and WM_ACTIVATE would make nav active if
// the dialog had it. Index 0 and an inactive nav show that neither notice got through.
TEST(SkinnedDialog, WithoutANavigatorTheNoticesAreHarmless) {
  Probe dlg(false);
  ASSERT_TRUE(dlg.Create());
  plat::ShowWindow(&dlg, plat::SW_SHOW);
  test::MouseDown(&dlg.right, 5, 5);
  test::MouseUp(&dlg.right, 5, 5);
  test::Flush();
  plat::SendMessage(&dlg, plat::WM_ACTIVATE, plat::MAKEWPARAM(plat::WA_ACTIVE, 0), 0);
  EXPECT_EQ(dlg.nav.GetCurrent(), 0);
  EXPECT_FALSE(dlg.nav.IsActive());
  plat::DestroyWindow(&dlg);
}

}  // namespace
