// The PC remote notice: its place, shape and face, the animation on its
// own timer, the Cancel button held and released, the keys, and dragging.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/pc_remote_notice.h"
#include "tests/common/text_fit.h"
#include "tests/common/neighbour_parts.h"
#include "app/quenday_app.h"
#include "app/quenday_doc.h"
#include "platform/ui/app.h"
#include "platform/ui/resources.h"
#include "platform/ui/testing.h"
#include "skin/anime_bitmap.h"
#include "skin/skin_context.h"
#include "tests/dialogs/dialogs_test_util.h"

namespace test = plat::test;

namespace {

// Records what reaches the notice's own handler.
class RecordedNotice : public CPcRemoteDlg {
 public:
  using CPcRemoteDlg::CPcRemoteDlg;
  // Notes the message first and then returns the base class's own result, so the notice behaves as
  // CPcRemoteDlg does. WM_KEYDOWN and WM_CHAR share one list, so a single key press may leave more
  // than one entry; the tests only ask whether the list is empty.
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override {
    if (msg == plat::WM_NCLBUTTONDOWN) captionPresses.push_back(static_cast<int>(wParam));
    if (msg == plat::WM_KEYDOWN || msg == plat::WM_CHAR) keys.push_back(static_cast<int>(wParam));
    return CPcRemoteDlg::WindowProc(msg, wParam, lParam);
  }
  std::vector<int> captionPresses;
  std::vector<int> keys;
};

class PcRemoteNotice : public ::testing::Test {
 protected:
  // Manual timers come first, so that the animation timer set while the notice is created moves
  // only by AdvanceTimers. The factory must be in place before CreateComponents, which is how the
  // document gets the fake PC function that logs into factory.enables. A failed ASSERT here skips
  // the test body, but TearDown still runs.
  void SetUp() override {
    test::SetManualTimers(true);
    testparts::SetNeighbours(app, &factory);
    app.ReadSettings();
    app.SetNoConnectedMode();
    doc = std::make_unique<CQuendayDoc>(&app);
    ASSERT_EQ(doc->OnNewDocument(), 1);
    ASSERT_EQ(doc->CreateComponents(), 0);
    ASSERT_NE(doc->GetPcFunction(), nullptr);
    ASSERT_TRUE(view.CreateEx(0, "view", plat::WS_POPUP, 0, 0, 200, 30, nullptr));
    notice = std::make_unique<RecordedNotice>(&app, &app, &view);
    ASSERT_TRUE(notice->Create(&view));
    ASSERT_TRUE(test::Flush());
    plat::UpdateWindow(notice.get());  // the first paint shows the button
  }
  // Takes things down against the order of their making: the notice holds pointers to the
  // application and the view, so it goes first. The manual timer setting belongs to the whole
  // process and would otherwise carry over into the next test.
  void TearDown() override {
    notice.reset();
    view.DestroyWindow();
    doc.reset();
    test::SetManualTimers(false);
  }
  // In the notice's client coordinates. With the button at (120, 150)-(185, 175), whole-number
  // division gives (152, 162).
  plat::POINT ButtonCentre() const {
    const plat::RECT b = CPcRemoteDlg::kButtonRect;
    return plat::POINT{(b.left + b.right) / 2, (b.top + b.bottom) / 2};
  }

  dlgtest::ScopedHome home;
  // Declared before the document because the fake PC function keeps a pointer to the enables list
  // in here; members are destroyed in reverse order, so the list outlives its writer.
  dlgtest::PcFunctionFactory factory;
  CQuendayApp app;
  std::unique_ptr<CQuendayDoc> doc;
  plat::Window view;
  std::unique_ptr<RecordedNotice> notice;
};

TEST_F(PcRemoteNotice, OpensCentredWithItsPartsInPlace) {
  EXPECT_TRUE(plat::IsWindowVisible(notice.get()));
  EXPECT_EQ(plat::GetWindowText(notice.get()), "PcRemote Dialog");
  plat::RECT wr;
  plat::GetWindowRect(notice.get(), &wr);
  const plat::SIZE screen = plat::GetScreenSize();
  // The notice is 300 x 190, hence the halves 150 and 95. On a 1024 x 768 screen this is (362,
  // 289)-(662, 479).
  EXPECT_EQ(wr, (plat::RECT{screen.cx / 2 - 150, screen.cy / 2 - 95, screen.cx / 2 + 150, screen.cy / 2 + 95}));
  EXPECT_TRUE(plat::GetWindowStyle(notice.get()) & plat::WS_SYSMENU);
  EXPECT_FALSE(notice->GetIcon().IsNull());
  EXPECT_FALSE(plat::GetWindowIcon(notice.get()).IsNull());  // its task-bar button shows the program's icon
  EXPECT_EQ(notice->GetButton().GetRect(), (plat::RECT{120, 150, 185, 175}));
  // One focus item: the button widened by one pixel, an area in grey.
  const CFocusNavigator& nav = notice->GetNavigator();
  ASSERT_EQ(nav.GetCount(), 1);
  EXPECT_EQ(nav.GetCurrent(), 0);
  EXPECT_EQ(nav.GetItem(0).rc, (plat::RECT{119, 149, 186, 176}));
  EXPECT_EQ(nav.GetItem(0).nGroup, 0);
  EXPECT_EQ(nav.GetItem(0).nFrameStyle, 2);
  EXPECT_EQ(nav.GetItem(0).nKind, FocusItem::kArea);
  EXPECT_EQ(nav.GetItem(0).crNormal, plat::ColorRef(0xCCCCCC));
  // The animation: 262 x 100 frames of 2433 into (17, 33)-(279, 133), once a second.
  ASSERT_NE(notice->GetAnimator(), nullptr);
  // The slot measures 279 - 17 = 262 by 133 - 33 = 100, the size of one frame, so a frame is drawn
  // unscaled. Frames lie side by side in the strip, so frame 1 starts at x 262.
  EXPECT_EQ(notice->GetAnimator()->GetSlotRect(notice->GetAnimatorSlot()), (plat::RECT{17, 33, 279, 133}));
  EXPECT_EQ(notice->GetAnimator()->GetFrameRect(1), (plat::RECT{262, 0, 524, 100}));
  EXPECT_EQ(test::TimerInterval(notice.get(), notice->GetAnimatorTimerId()), 1000u);
}

TEST_F(PcRemoteNotice, FaceFrameButtonAndAnimationArePainted) {
  // The watch collects only what is painted while it lives, so it must exist before the paints
  // below.
  tavtest::TextFitWatch fit;
  test::AdvanceTimers(1000);  // the first frame
  ASSERT_TRUE(test::Flush());
  const plat::Bitmap shot = test::Grab(notice.get());
  // The face between the frame and the parts.
  EXPECT_EQ(shot.GetPixel(150, 20), plat::ColorRef(0xCCCCCC));
  // The frame of the skin sheet round the edge.
  const plat::Bitmap& sheet = CSkinContext::GetSkinSheet(CSkinContext::kSheetFrames);
  EXPECT_EQ(shot.GetPixel(150, 2), sheet.GetPixel(9 + 2, 2));
  // The Cancel face of the atlas at (120, 150).
  const plat::Bitmap atlas = plat::LoadBitmap(408);
  // (32, 12) is the middle of the 65 x 25 button.
  EXPECT_EQ(shot.GetPixel(120 + 32, 150 + 12), atlas.GetPixel(2192 + 32, 12));
  // The first frame of the animation in its place.
  const plat::Bitmap strip = plat::LoadBitmap(2433);
  // Frame 0 starts at x 0 of the strip, so the points need no shift there: window pixel (57, 83)
  // must equal strip pixel (40, 50).
  for (auto [x, y] : {std::pair{40, 50}, std::pair{130, 60}, std::pair{200, 40}})
    EXPECT_EQ(shot.GetPixel(17 + x, 33 + y), strip.GetPixel(x, y)) << x << "," << y;
  EXPECT_TRUE(test::Snapshot(notice.get(), dlgtest::OutPath("pc_remote_notice.png")));
  // Its texts, drawn whole again, stand free.
  plat::InvalidateRect(notice.get(), nullptr, true);
  ASSERT_TRUE(test::Flush());
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
}

TEST_F(PcRemoteNotice, CornersAreCutRoundAtEverySize) {
  // The first size is the one the notice opens with; the second shows that the shape is made anew
  // when the size changes.
  for (auto [w, h] : {std::pair{300, 190}, std::pair{200, 100}}) {
    plat::RECT wr;
    plat::GetWindowRect(notice.get(), &wr);
    plat::MoveWindow(notice.get(), wr.left, wr.top, w, h);
    plat::Region shape;
    ASSERT_NE(plat::GetWindowRgn(notice.get(), &shape), plat::RGN_ERROR);
    plat::RECT box;
    shape.GetBox(&box);
    EXPECT_EQ(box, (plat::RECT{0, 0, w, h}));
    // The right and bottom edges of the box are exclusive, so for 300 x 190 the last corner pixel
    // is (299, 189).
    for (auto [x, y] : {std::pair{0, 0}, std::pair{w - 1, 0}, std::pair{0, h - 1}, std::pair{w - 1, h - 1}})
      EXPECT_FALSE(shape.Contains(x, y)) << w << ": " << x << "," << y;
    // These points limit the size of the cut: 7 pixels along an edge, or 4 pixels in on both axes,
    // must already be inside. (w - 5, h - 5) mirrors (4, 4) in the opposite corner.
    for (auto [x, y] : {std::pair{7, 0}, std::pair{0, 7}, std::pair{4, 4}, std::pair{w / 2, h / 2}, std::pair{w - 5, h - 5}})
      EXPECT_TRUE(shape.Contains(x, y)) << w << ": " << x << "," << y;
  }
}

TEST_F(PcRemoteNotice, AnimationAdvancesOnceASecondOnItsOwnTimer) {
  CAnimeBitmap* anim = notice->GetAnimator();
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->GetFrameCount(), 4);
  EXPECT_EQ(anim->GetFrameIndex(), -1);
  // Stopping one millisecond short and then adding it pins the interval to exactly 1000 ms. Until
  // that tick the index is -1, meaning no frame yet.
  test::AdvanceTimers(999);
  EXPECT_EQ(anim->GetFrameIndex(), -1);
  test::AdvanceTimers(1);
  EXPECT_EQ(anim->GetFrameIndex(), 0);
  test::AdvanceTimers(1000);
  EXPECT_EQ(anim->GetFrameIndex(), 1);
  // Taken while frame 1 shows, to be compared with frame 0 at the end; the check relies on the two
  // frames differing at this pixel.
  const plat::COLORREF lit = test::Grab(notice.get()).GetPixel(17 + 153, 33 + 48);
  // Another timer of the window leaves the animation alone.
  plat::SendMessage(notice.get(), plat::WM_TIMER, 77, 0);
  EXPECT_EQ(anim->GetFrameIndex(), 1);
  // Three ticks from frame 1 pass 2 and 3 and wrap to 0.
  test::AdvanceTimers(3000);
  EXPECT_EQ(anim->GetFrameIndex(), 0);  // four frames, round again
  EXPECT_NE(test::Grab(notice.get()).GetPixel(17 + 153, 33 + 48), lit);
}

TEST_F(PcRemoteNotice, CancelButtonActsOnlyWhenReleasedOverIt) {
  const plat::POINT c = ButtonCentre();
  // Pressed, dragged off and released outside: nothing.
  test::PostMouseDown(notice.get(), c.x, c.y);
  // (40, 40) is still inside the window but off the button. Posted input is handled in order once
  // Flush runs.
  test::PostMouseMove(notice.get(), 40, 40, plat::MK_LBUTTON);
  test::PostMouseUp(notice.get(), 40, 40);
  ASSERT_TRUE(test::Flush());
  EXPECT_TRUE(factory.enables.empty());
  EXPECT_EQ(notice->GetButton().GetState() & 0x1, 0u);
  // Pressed, off and back on, released over it: the PC function is asked to
  // end; the notice stays for the view to close.
  test::PostMouseDown(notice.get(), c.x, c.y);
  test::PostMouseMove(notice.get(), 40, 40, plat::MK_LBUTTON);
  test::PostMouseMove(notice.get(), c.x + 5, c.y, plat::MK_LBUTTON);
  test::PostMouseUp(notice.get(), c.x + 5, c.y);
  ASSERT_TRUE(test::Flush());
  // The fake logs the argument of each Enable call, so this means exactly one call, with 0.
  EXPECT_EQ(factory.enables, (std::vector<int>{0}));
  EXPECT_TRUE(notice->IsWindow());
  EXPECT_TRUE(plat::IsWindowVisible(notice.get()));
  EXPECT_EQ(notice->GetButton().GetState() & 0x1, 0u);
  // A press on the button must not also start a drag of the window.
  EXPECT_TRUE(notice->captionPresses.empty());
}

TEST_F(PcRemoteNotice, ButtonHeldShowsPressedFace) {
  const plat::POINT c = ButtonCentre();
  bool pressedWhileHeld = false;
  test::PostMouseDown(notice.get(), c.x, c.y);
  // Queued between press and release, so it reads the state while the button is down; after Flush
  // the button is already up again.
  test::PostCall([&] { pressedWhileHeld = (notice->GetButton().GetState() & 0x1) != 0; });
  test::PostMouseUp(notice.get(), c.x, c.y);
  ASSERT_TRUE(test::Flush());
  EXPECT_TRUE(pressedWhileHeld);
}

TEST_F(PcRemoteNotice, EnterSpaceAndEscapeEndThePcFunction) {
  for (int vk : {plat::VK_RETURN, plat::VK_SPACE, plat::VK_ESCAPE}) {
    // Emptied for each key, so that every key has to make its own single Enable(0) call.
    factory.enables.clear();
    notice->keys.clear();
    test::PressKey(vk, notice.get());
    ASSERT_TRUE(test::Flush());
    EXPECT_EQ(factory.enables, (std::vector<int>{0})) << vk;
    EXPECT_TRUE(plat::IsWindowVisible(notice.get())) << vk;
    // Escape is left out of this check, so the test does not settle whether it reaches the window
    // procedure.
    if (vk != plat::VK_ESCAPE) {
      EXPECT_TRUE(notice->keys.empty()) << vk;  // never passed on
    }
  }
  // Other keys go on to the dialog and do nothing here.
  factory.enables.clear();
  notice->keys.clear();
  test::PressKey('A', notice.get());
  ASSERT_TRUE(test::Flush());
  EXPECT_TRUE(factory.enables.empty());
  // Also proves that the recorder does see keys, without which the empty lists above would mean
  // nothing.
  EXPECT_FALSE(notice->keys.empty());
}

TEST_F(PcRemoteNotice, BodyPressDragsAndCloseIsIgnored) {
  // (60, 20) is bare face, above the animation that starts at y 33. The notice answers such a
  // press with a caption press on itself, which lets the window layer move it as if held by a
  // title bar.
  test::MouseDown(notice.get(), 60, 20);
  test::MouseUp(notice.get(), 60, 20);
  EXPECT_EQ(notice->captionPresses, (std::vector<int>{static_cast<int>(plat::HTCAPTION)}));
  plat::SendMessage(notice.get(), plat::WM_SYSCOMMAND, plat::SC_CLOSE, 0);
  ASSERT_TRUE(test::Flush());
  EXPECT_TRUE(plat::IsWindowVisible(notice.get()));
  EXPECT_TRUE(factory.enables.empty());
}

TEST_F(PcRemoteNotice, ActivationFollowsTheIndicator) {
  plat::SendMessage(notice.get(), plat::WM_ACTIVATE, plat::WA_INACTIVE, 0);
  EXPECT_FALSE(notice->GetNavigator().IsActive());
  plat::SendMessage(notice.get(), plat::WM_ACTIVATE, 1, 0);
  EXPECT_TRUE(notice->GetNavigator().IsActive());
}

TEST_F(PcRemoteNotice, DestructionStopsTheAnimation) {
  // Read while the animator still exists. DestroyWindow ends the window and its animator, but the
  // notice object stays and can still be asked until TearDown frees it.
  const plat::UINT_PTR id = notice->GetAnimatorTimerId();
  ASSERT_TRUE(test::IsTimerSet(notice.get(), id));
  notice->DestroyWindow();
  EXPECT_EQ(notice->GetAnimator(), nullptr);
  EXPECT_FALSE(test::IsTimerSet(notice.get(), id));
}

// Runs without the fixture: both application arguments are null, and opening must work with the
// view alone.
TEST(PcRemoteNoticeOpen, OpenMakesAShownNotice) {
  plat::Window view;
  ASSERT_TRUE(view.CreateEx(0, "view", plat::WS_POPUP, 0, 0, 200, 30, nullptr));
  std::unique_ptr<CPcRemoteDlg> n = CPcRemoteDlg::Open(nullptr, nullptr, &view);
  ASSERT_NE(n, nullptr);
  EXPECT_TRUE(plat::IsWindowVisible(n.get()));
  EXPECT_EQ(plat::GetOwner(n.get()), &view);
  // The notice goes before the view that owns its window, as in the fixture's TearDown.
  n.reset();
  view.DestroyWindow();
}

}  // namespace
