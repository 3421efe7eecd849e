// The mark adjust dialog, the confirmation dialog and the full-screen
// clip show, on the offscreen display; screenshots go to the build folder.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/quenday_app.h"
#include "clips/clip_bmp_db.h"
#include "clips/clip_dialogs.h"
#include "clips/clip_tool_wnd.h"
#include "platform/ui/testing.h"
#include "tests/clips/clip_folder_fixture.h"
#include "tests/common/text_fit.h"

namespace test = plat::test;

namespace {

using cliptest::OutPath;

// The clip editor view's stand-in: keeps the new mark times it is sent.
class TimeTarget : public plat::Window {
 public:
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override {
    // The new time travels in wParam. The message still goes on to the base class, so recording it
    // changes nothing in the handling.
    if (msg == CClipAdjustSpin::kMarkTimeMessage) times.push_back(static_cast<int>(wParam));
    return plat::Window::WindowProc(msg, wParam, lParam);
  }
  std::vector<int> times;
};

// The hook runs drive while DoModal is running, so drive has to end the dialog or queue input that
// does; otherwise DoModal would not return. The hook refers to the caller's drive and is cleared
// before returning, which also keeps it from driving a later dialog.
int RunDialog(plat::Dialog& dlg, const std::function<void()>& drive) {
  test::SetDialogHook([&](plat::Dialog&) { drive(); });
  const int code = dlg.DoModal();
  test::SetDialogHook(nullptr);
  return code;
}

class ClipWindowsTest : public cliptest::ClipFolderTest {
 protected:
  void SetUp() override {
    ClipFolderTest::SetUp();
    app.LoadSkinBitmaps();
    ASSERT_TRUE(owner.CreateEx(0, "owner", plat::WS_POPUP, 0, 0, 200, 30, nullptr));
    ASSERT_TRUE(target.CreateEx(0, "view", plat::WS_POPUP, 0, 0, 10, 10, nullptr));
  }
  void TearDown() override {
    // The windows go before the base fixture cleans up, in the reverse order of their creation.
    target.DestroyWindow();
    owner.DestroyWindow();
    ClipFolderTest::TearDown();
  }

  CQuendayApp app;
  plat::Window owner;
  // Passed to the adjust dialog as its last argument, and so the receiver of the mark times it
  // sends.
  TimeTarget target;
};

TEST_F(ClipWindowsTest, AdjustRangeKeepsToNeighboursAndTrackEnd) {
  struct Case {
    const char* name;
    // A neighbour of -1 stands for none on that side.
    int t, previous, next, length;
    ClipAdjustRange range;
  } cases[] = {
      {"between 30 and 50", 35, 30, 50, 100, {31, 45}},
      {"between 20 and 40", 35, 20, 40, 100, {25, 39}},
      {"only mark of a 40 s track", 35, -1, -1, 40, {25, 40}},
      {"first mark before 30", 4, -1, 30, 100, {0, 14}},
      {"last mark, long track", 50, 45, -1, 300, {46, 60}},
  };
  // The range is t - 10 to t + 10, cut to one second after the previous mark, one second before
  // the next, and to 0 and the track length. With t 35, previous 30 and next 50, 25..45 becomes
  // 31..45; with a track of 40 s and no neighbours it becomes 25..40, the end itself included.
  for (const Case& c : cases) EXPECT_EQ(ComputeClipAdjustRange(c.t, c.previous, c.next, c.length), c.range) << c.name;
}

TEST_F(ClipWindowsTest, AdjustStepsPostTheNewTimeUntilTheRangeEnds) {
  CClipAdjustDlg dlg(&app, &app, &owner, &target);
  dlg.m_nMarkCount = 3;
  dlg.m_nMarkNo = 2;
  dlg.m_nMarkTime = 35;
  dlg.m_nPrevTime = 30;
  dlg.m_nNextTime = 40;
  dlg.m_nTrackLength = 100;
  tavtest::TextFitWatch fit;
  const int code = RunDialog(dlg, [&] {
    EXPECT_EQ(app.m_pModalDlg, &dlg);
    // 35 - 10 = 25 is raised to 31 by the mark at 30, and 35 + 10 = 45 is lowered to 39 by the
    // mark at 40.
    EXPECT_EQ(dlg.Range(), (ClipAdjustRange{31, 39}));
    CClipAdjustSpin* spin = dlg.Spin();
    ASSERT_NE(spin, nullptr);
    // The field shows the offset from the time the dialog opened with, not the time itself.
    EXPECT_EQ(spin->GetText(), "0");
    EXPECT_TRUE(test::Snapshot(&dlg, OutPath("clip_adjust_dialog.png")));
    for (int i = 0; i < 6; ++i) spin->StepUp();  // 36 .. 39, then refused twice
    // 39 - 35 = 4; the two refused steps leave the text as it was.
    EXPECT_EQ(spin->GetText(), "4");
    spin->StepDown();
    // The single step before went from 39 to 38. Seven of these ten reach 31, and the last three
    // are refused.
    for (int i = 0; i < 10; ++i) spin->StepDown();  // down to 31, then refused
    EXPECT_EQ(spin->GetText(), "-4");
    // The times are posted to the target, so the queue has to be emptied before its list is read.
    test::Flush();
    EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
    // Four steps up and eight down give twelve entries; a refused step sends nothing.
    EXPECT_EQ(target.times, (std::vector<int>{36, 37, 38, 39, 38, 37, 36, 35, 34, 33, 32, 31}));
    // A press on the close box ends the dialog.
    const plat::RECT box = dlg.CloseBoxRect();
    test::PostMouseDown(&dlg, box.left + 3, box.top + 3);
    test::PostMouseUp(&dlg, box.left + 3, box.top + 3);
  });
  EXPECT_EQ(code, plat::IDCANCEL);
  EXPECT_EQ(app.m_pModalDlg, nullptr);
}

// Counts the caption presses (the start of a window drag) a window gets.
template <class Base>
class CaptionPresses : public Base {
 public:
  using Base::Base;
  // Counts the press first and then lets Base handle it, so the wrapped window behaves as it would
  // without the counter.
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override {
    if (msg == plat::WM_NCLBUTTONDOWN && wParam == plat::HTCAPTION) ++presses;
    return Base::WindowProc(msg, wParam, lParam);
  }
  int presses = 0;
};

// A press outside the close box drags the dialog alone: the window that
// owns it stays where it is, and the dialog stays open.
TEST_F(ClipWindowsTest, AdjustPressOutsideTheCloseBoxDragsOnlyTheDialog) {
  // Owner and dialog are both wrapped, so the counts tell which of the two received the drag.
  CaptionPresses<plat::Window> dragOwner;
  ASSERT_TRUE(dragOwner.CreateEx(0, "owner", plat::WS_POPUP, 0, 0, 200, 30, nullptr));
  CaptionPresses<CClipAdjustDlg> dlg(&app, &app, &dragOwner, &target);
  dlg.m_nMarkTime = 10;
  dlg.m_nTrackLength = 100;
  bool open = false;
  const int code = RunDialog(dlg, [&] {
    const plat::RECT box = dlg.CloseBoxRect();
    // A point 20 pixels left of the box and 20 below its top edge lies outside it.
    test::PostMouseDown(&dlg, box.left - 20, box.top + 20);
    test::PostMouseUp(&dlg, box.left - 20, box.top + 20);
    // Queued behind the two mouse messages, so open is read after the press has been handled.
    // Ending with IDOK sets this apart from the close box, which gives IDCANCEL.
    test::PostCall([&] {
      open = !dlg.IsEnded();
      dlg.EndDialog(plat::IDOK);
    });
  });
  EXPECT_EQ(code, plat::IDOK);
  EXPECT_TRUE(open);
  EXPECT_EQ(dlg.presses, 1);
  EXPECT_EQ(dragOwner.presses, 0);
  dragOwner.DestroyWindow();
}

TEST_F(ClipWindowsTest, AdjustKeysMoveTheFocusAndCloseOnTheCloseBox) {
  CClipAdjustDlg dlg(&app, &app, &owner, &target);
  dlg.m_nMarkTime = 4;
  dlg.m_nNextTime = 30;
  dlg.m_nTrackLength = 100;
  bool stillOpen = false;
  const int code = RunDialog(dlg, [&] {
    // The previous time is left at its default, which counts as no neighbour: 4 - 10 is cut to 0,
    // and 4 + 10 = 14 stays below the next mark at 30.
    EXPECT_EQ(dlg.Range(), (ClipAdjustRange{0, 14}));
    test::PressKey(plat::VK_RETURN, &dlg);  // on the spin field: consumed, nothing closes
    stillOpen = !dlg.IsEnded();
    test::PressKey(plat::VK_TAB, &dlg);
    // Tab moves from the spin field to entry 1, the close box, where Space then ends the dialog
    // with IDCANCEL.
    EXPECT_EQ(dlg.GetNavigator().GetCurrent(), 1);
    test::PostKeyDown(plat::VK_SPACE, &dlg);
  });
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(code, plat::IDCANCEL);
  // No step was made, so opening and closing the dialog alone must not send a time.
  EXPECT_TRUE(target.times.empty());
}

TEST_F(ClipWindowsTest, ConfirmationAnswersWithTheFocusedButton) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    int result;
  } cases[] = {
      {"Enter on OK", {plat::VK_RETURN}, plat::IDOK},
      {"Tab, then Space on Cancel", {plat::VK_TAB, plat::VK_SPACE}, plat::IDCANCEL},
      {"Tab twice comes back to OK", {plat::VK_TAB, plat::VK_TAB, plat::VK_RETURN}, plat::IDOK},
      {"Escape", {plat::VK_ESCAPE}, plat::IDCANCEL},
  };
  bool shot = false;
  tavtest::TextFitWatch fit;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new dialog for each case, so the focus starts on OK again and no key carries over.
    CClipConfirmDlg dlg(&app, &app, &owner);
    dlg.m_strQuestion = "Do you want to delete the picture\nfrom the mark?";
    const int code = RunDialog(dlg, [&] {
      EXPECT_EQ(app.m_pModalDlg, &dlg);
      // One screenshot is enough; once it has succeeded, the later cases skip it.
      if (!shot) shot = test::Snapshot(&dlg, OutPath("clip_confirm_dialog.png"));
      // The keys are queued in order and the last one closes the dialog. With two buttons, a
      // second Tab wraps round to OK.
      for (int vk : c.keys) test::PostKeyDown(vk, &dlg);
    });
    EXPECT_EQ(code, c.result);
    EXPECT_EQ(app.m_pModalDlg, nullptr);
  }
  EXPECT_TRUE(shot);
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
}

// The full-screen show with a register of one 60 x 40 picture, red on the
// left half and blue on the right.
class ClipShowTest : public ClipWindowsTest {
 protected:
  void SetUp() override {
    ClipWindowsTest::SetUp();
    plat::Dc dc = plat::Dc::CreateCompatible();
    dc.SelectBitmap(plat::Bitmap::Create(60, 40));
    dc.FillSolidRect(0, 0, 30, 40, plat::RGB(255, 0, 0));
    dc.FillSolidRect(30, 0, 30, 40, plat::RGB(0, 0, 255));
    // The register works with picture files, so the drawing is first written out as a BMP in the
    // clip folder.
    ASSERT_EQ(CClipImage::CaptureToBmpFile(m_folder + "Photo.JPG.bmp", dc, 0, 0, 60, 40), 1);
    reg = std::make_unique<CClipBmpDB>(m_folder);
    reg->Init();
    record = reg->AddPicture(0x10, m_folder + "Photo.JPG.bmp");
    // The show fetches the register through a callback, and its closing is counted through
    // another. It gets no owning pointer to either.
    show = new CClipToolWnd([this] { return reg.get(); }, m_folder, [this] { ++closed; });
    ASSERT_TRUE(show->Create());
    test::Flush();
  }
  void TearDown() override {
    // Once closed has been counted the window has deleted itself and show dangles, so it may only
    // be destroyed here while the count is 0.
    if (closed == 0) show->DestroyWindow();
    test::Flush();
    ClipWindowsTest::TearDown();
  }

  // The show reads this through its callback, so it has to stay alive until TearDown has destroyed
  // the window.
  std::unique_ptr<CClipBmpDB> reg;
  std::int32_t record = -1;
  CClipToolWnd* show = nullptr;  // deletes itself
  int closed = 0;
};

TEST_F(ClipShowTest, PictureIsFittedIntoTheMiddleOfABlackScreen) {
  const plat::SIZE screen = plat::GetScreenSize();
  EXPECT_TRUE(plat::GetWindowExStyle(show) & plat::WS_EX_TOPMOST);
  plat::RECT rc;
  plat::GetWindowRect(show, &rc);
  EXPECT_EQ((std::array<long, 4>{rc.left, rc.top, rc.right, rc.bottom}),
            (std::array<long, 4>{0, 0, screen.cx, screen.cy}));

  show->ShowPicture(record);
  EXPECT_EQ(show->ShownRecord(), record);
  EXPECT_EQ(show->ShownPath(), m_folder + "Photo.JPG.bmp");
  const plat::Bitmap shot = test::Grab(show);
  EXPECT_TRUE(test::Snapshot(show, OutPath("clip_full_screen.png")));
  // The picture is fitted into a box of half the screen's width and height, and the box is then
  // moved by a quarter of the screen to centre it. On an 800 x 600 screen the box would span
  // 200..600 across and 150..450 down.
  const plat::RECT fit = FitIntoBox(60, 40, plat::RECT{0, 0, screen.cx / 2, screen.cy / 2});
  const int left = screen.cx / 4 + fit.left;
  const int right = screen.cx / 4 + fit.right;
  const int middleY = screen.cy / 4 + (fit.top + fit.bottom) / 2;
  // Samples just inside and just outside both edges fix the picture's place and width; red on the
  // left and blue on the right show that it is not mirrored.
  EXPECT_EQ(shot.GetPixel(left + 2, middleY), plat::RGB(255, 0, 0));
  EXPECT_EQ(shot.GetPixel(right - 3, middleY), plat::RGB(0, 0, 255));
  EXPECT_EQ(shot.GetPixel(left - 2, middleY), plat::RGB(0, 0, 0));
  EXPECT_EQ(shot.GetPixel(right + 1, middleY), plat::RGB(0, 0, 0));
  EXPECT_EQ(shot.GetPixel(5, 5), plat::RGB(0, 0, 0));

  // The picture already shown is not drawn again; an unknown record changes nothing.
  const int draws = show->DrawCount();
  show->ShowPicture(record);
  // The register holds one picture, so record + 5 does not exist; the shown picture stays and the
  // draw count does not rise.
  show->ShowPicture(record + 5);
  EXPECT_EQ(show->DrawCount(), draws);
  EXPECT_EQ(show->ShownRecord(), record);
  show->Clear();
  EXPECT_EQ(show->ShownRecord(), -1);
  EXPECT_EQ(test::Grab(show).GetPixel(left + 2, middleY), plat::RGB(0, 0, 0));
}

TEST_F(ClipShowTest, SmallMovesKeepItOpenALargerOneClosesIt) {
  test::MouseMove(show, 300, 300);
  test::MouseMove(show, 330, 300);
  // Exactly 50 pixels up is still a small move; the limit is passed only beyond that.
  test::MouseMove(show, 330, 250);
  test::Flush();
  EXPECT_EQ(closed, 0);
  EXPECT_TRUE(plat::IsWindow(show));
  // The distance counts from the previous move, at y 250, not from the first: against the starting
  // point 300, 300 this would be just 1 pixel down.
  test::MouseMove(show, 330, 301);  // 51 pixels down
  test::Flush();
  EXPECT_EQ(closed, 1);
}

TEST_F(ClipShowTest, KeyOrClickClosesItScreenSaverDoesNot) {
  // The answer 0 means the show has swallowed the command, so the screen saver does not start over
  // the pictures.
  EXPECT_EQ(plat::SendMessage(show, plat::WM_SYSCOMMAND, plat::SC_SCREENSAVE, 0), 0);
  test::Flush();
  EXPECT_EQ(closed, 0);
  EXPECT_FALSE(plat::IsInputMethodEnabled(show));
  // WM_SETCURSOR is what makes a window choose its pointer; sending it directly checks the hidden
  // pointer without moving the mouse.
  plat::SendMessage(show, plat::WM_SETCURSOR, reinterpret_cast<plat::WPARAM>(static_cast<plat::HWND>(show)), 0);
  EXPECT_EQ(plat::GetCursor().StandardId(), plat::IDC_HIDDEN);
  // The right button is used here, so closing is not tied to the left one.
  test::Click(show, 10, 10, test::Button::Right);
  test::Flush();
  EXPECT_EQ(closed, 1);
  EXPECT_NE(plat::GetCursor().StandardId(), plat::IDC_HIDDEN);  // the saved pointer is back
}

TEST_F(ClipShowTest, AKeyClosesIt) {
  test::PressKey('A', show);
  test::Flush();
  // The count is exactly 1, which also tells TearDown to leave the deleted window alone.
  EXPECT_EQ(closed, 1);
}

}  // namespace
