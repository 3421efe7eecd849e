// The clip editor following a playing CD track of the simulated stereo:
// the viewer shows each mark's picture from its second on and clears on a
// stop, the full screen takes over by the ClipDisplay option, reports of
// another source close the editor, and nothing happens while no picture
// window exists. Also the viewer's buttons and a screenshot of each.
#include <gtest/gtest.h>

#include <filesystem>

#include "clips/clip_tool_wnd.h"
#include "clips/clip_viewer.h"
#include "program/main_frame.h"
#include "tests/common/text_fit.h"
#include "tests/clips/clip_editor_fixture.h"

using namespace plat;

namespace {

using cliptest::ClipEditorCdTest;
using cliptest::OutPath;

constexpr COLORREF kColours[3] = {RGB(200, 40, 40), RGB(40, 180, 60), RGB(40, 60, 200)};
constexpr int kMarks[3] = {0, 20, 200};

class ClipFollowingTest : public ClipEditorCdTest {
 protected:
  void SetUp() override {
    ClipEditorCdTest::SetUp();
    WriteProfileString(CClipWin::kRectSection, CClipViewerWin::kRectEntry, nullptr);
    WriteProfileString(appsec::kOption, "ClipDisplay", nullptr);
    view = &Open(decks.get(), slot::kCd, discKey, 2, 1);
    app.SetFrame(WindowKind::kClipEditor, win);
    // Marks at 0, 20 and 200 s, each with a picture of its own colour.
    const std::int32_t clip = view->ClipRecordNo();
    for (int i = 0; i < 3; ++i) {
      Bitmap b = Bitmap::Create(64, 48);
      Dc dc;
      dc.SelectBitmap(b);
      dc.FillSolidRect(RECT{0, 0, 64, 48}, kColours[i]);
      const std::string name = "MARK" + std::to_string(i) + ".BMP";
      ASSERT_EQ(CClipImage::CaptureToBmpFile(m_folder + name, dc, 0, 0, 64, 48), 1);
      ASSERT_GT(view->ClipDb()->AddMark(clip, SlotNumber(slot::kCd), 235, kMarks[i]), 0);
      pictures[i] = view->BmpDb()->AddPicture(clipbmp::kMainOriginal, m_folder + name);
      ASSERT_EQ(view->ClipDb()->SetMarkPicture(clip, i + 1, pictures[i]), 1);
    }
    view->ReloadClip();
  }
  void TearDown() override {
    if (viewer != nullptr && viewer->IsWindow()) viewer->DestroyWindow();
    app.SetFrame(WindowKind::kClipEditor, nullptr);
    app.SetFrame(WindowKind::kClipViewer, nullptr);
    WriteProfileString(appsec::kOption, "ClipDisplay", nullptr);
    ClipEditorCdTest::TearDown();
  }
  CClipViewerView& MakeViewer() {
    viewer = new CClipViewerWin(&app, m_folder);
    EXPECT_TRUE(viewer->CreateEx(0, "ClipViewer Window", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr));
    viewer->CreateViewerView();
    app.SetFrame(WindowKind::kClipViewer, viewer);
    return *viewer->View();
  }
  // Plays track 2 to `seconds` and hands the deck's time report on.
  void PlayTo(int seconds) {
    if (cd->CurrentPlayState() != PlayState::kPlay) {
      view->Access()->Play();
      ASSERT_TRUE(r.RouteUntil([&] { return cd->GetCurrentTrack() == 2 && cd->CurrentPlayState() == PlayState::kPlay; }));
    }
    const int now = std::max(0, cd->GetElapsedSeconds());
    if (seconds > now + 1) {
      r.rig->stereo.Advance(1000LL * (seconds - now - 1));
      r.Settle();
    }
    r.Play(1);
    ASSERT_TRUE(r.RouteUntil([&] { return cd->GetElapsedSeconds() >= seconds; }));
    win->OnDeviceEvent(0x9851, 0);
  }
  COLORREF Middle(CClipViewerView& v) {
    const RECT a = v.PictureArea();
    return test::Grab(v.GetSafeHwnd()).GetPixel((a.left + a.right) / 2, (a.top + a.bottom) / 2);
  }

  CClipView* view = nullptr;
  CClipViewerWin* viewer = nullptr;
  std::int32_t pictures[3] = {-1, -1, -1};
};

TEST_F(ClipFollowingTest, ViewerShowsEachMarksPictureFromItsSecondAndClearsOnStop) {
  // Without a viewer or a full screen the reports are left alone.
  EXPECT_FALSE(win->OnDeviceEvent(0x9851, 0));
  EXPECT_FALSE(win->OnDeviceEvent(0x9801, 0));

  CClipViewerView& shown = MakeViewer();
  const Bitmap painted = test::Grab(win->GetSafeHwnd());
  EXPECT_EQ(shown.ShownPicture(), -1);
  EXPECT_EQ(Middle(shown), RGB(0, 0, 0));
  PlayTo(1);
  EXPECT_EQ(shown.ShownPicture(), pictures[0]);
  EXPECT_EQ(Middle(shown), kColours[0]);
  // The same mark again is not drawn again: a dot painted over it stays.
  {
    ClientDc dc(shown.GetSafeHwnd());
    const RECT a = shown.PictureArea();
    dc.FillSolidRect(RECT{a.left + 2, a.top + 2, a.left + 6, a.top + 6}, RGB(255, 255, 255));
  }
  PlayTo(2);
  EXPECT_EQ(test::Grab(shown.GetSafeHwnd()).GetPixel(shown.PictureArea().left + 3, shown.PictureArea().top + 3),
            RGB(255, 255, 255));

  PlayTo(20);
  EXPECT_EQ(shown.ShownPicture(), pictures[1]);
  EXPECT_EQ(Middle(shown), kColours[1]);
  PlayTo(200);
  EXPECT_EQ(shown.ShownPicture(), pictures[2]);
  EXPECT_EQ(Middle(shown), kColours[2]);
  test::Grab(viewer->GetSafeHwnd()).SavePng(OutPath("clip_viewer.png"));
  // Every time report redrew the elapsed line; the track line above it,
  // drawn see-through, is left as the paint drew it (not thickened).
  {
    const Bitmap now = test::Grab(win->GetSafeHwnd());
    RECT client{};
    GetClientRect(view->GetSafeHwnd(), &client);
    int changed = 0;
    for (int y = client.top + 78; y < client.top + 92; ++y)
      for (int x = client.right - 141; x < client.right - 10; ++x)
        changed += now.GetPixel(x, y) != painted.GetPixel(x, y) ? 1 : 0;
    EXPECT_EQ(changed, 0);
  }
  EXPECT_EQ(CClipView::LastLampState(), PlayState::kStop);  // no play report handed on yet
  EXPECT_TRUE(win->OnDeviceEvent(0x9800, 0));
  EXPECT_EQ(CClipView::LastLampState(), PlayState::kPlay);
  test::Grab(win->GetSafeHwnd()).SavePng(OutPath("clip_editor_playing.png"));

  // A stop report of any unit clears the picture to black; the main
  // frame's router offers it to the editor last.
  CMainFrame frame(&app);
  std::vector<std::pair<std::string, bool>> offered;
  frame.SetRouteObserver([&](const char* name, unsigned, bool took) { offered.emplace_back(name, took); });
  frame.RouteReport(0xB801, 0);
  ASSERT_FALSE(offered.empty());
  EXPECT_EQ(offered.back(), (std::pair<std::string, bool>{"clip-editor", true}));
  EXPECT_EQ(shown.ShownPicture(), -1);
  EXPECT_EQ(view->Position(), -1);
  EXPECT_EQ(Middle(shown), RGB(0, 0, 0));
  EXPECT_EQ(CClipView::LastLampState(), PlayState::kStop);
}

TEST_F(ClipFollowingTest, ClipDisplayOneShowsOnTheFullScreenOnceTheEditorIsClosed) {
  MakeViewer();
  WriteProfileInt(appsec::kOption, "ClipDisplay", 1);
  ASSERT_EQ(view->OpenFullScreen(), 1);
  CClipToolWnd* full = view->FullScreen();
  // With the editor open and a full screen up, the full screen shows.
  PlayTo(21);
  EXPECT_EQ(full->ShownRecord(), pictures[1]);
  EXPECT_EQ(viewer->View()->ShownPicture(), -1);
  test::Grab(full->GetSafeHwnd()).SavePng(OutPath("clip_full_screen_following.png"));
  // Without a full screen the viewer takes it while the editor is open ...
  full->DestroyWindow();
  PumpOneMessage();
  ASSERT_EQ(view->FullScreen(), nullptr);
  win->OnDeviceEvent(0x9851, 0);
  EXPECT_EQ(viewer->View()->ShownPicture(), pictures[1]);
  // ... and once it is closed nothing is made for the picture.
  SendMessage(win, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(win->OnDeviceEvent(0x9851, 0));
  EXPECT_EQ(view->FullScreen(), nullptr);
  ASSERT_EQ(view->OpenFullScreen(), 1);
  win->OnDeviceEvent(0x9851, 0);
  EXPECT_EQ(view->FullScreen()->ShownRecord(), pictures[1]);
  EXPECT_TRUE(win->OnDeviceEvent(0x9801, 0));
  EXPECT_EQ(view->FullScreen()->ShownRecord(), -1);
}

TEST_F(ClipFollowingTest, ATrackWithoutAClipAfterOneWithAClipShowsNoPictureAndKeepsNoLink) {
  CClipViewerView& shown = MakeViewer();
  const std::int32_t clip = view->ClipRecordNo();
  SendMessage(win, WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_FALSE(win->IsViewVisible());
  ASSERT_EQ(r.db.GetTrackClip(discKey, 2), clip);
  view->SelectTrackClip(slot::kCd, discKey, 2, 1, 1);
  PlayTo(21);
  ASSERT_EQ(shown.ShownPicture(), pictures[1]);

  // Track 3 starts: it has no clip.
  view->SelectTrackClip(slot::kCd, discKey, 3, 1, 1);
  EXPECT_EQ(shown.ShownPicture(), -1);
  EXPECT_EQ(Middle(shown), RGB(0, 0, 0));
  win->OnDeviceEvent(0x9851, 0);
  EXPECT_EQ(shown.ShownPicture(), -1) << "no picture of track 2's clip on track 3";

  // The view finishes with the program: track 3 gets no link, track 2 keeps its own.
  app.SetFrame(WindowKind::kClipEditor, nullptr);
  win->DestroyWindow();
  win = nullptr;
  view = nullptr;
  test::Flush();
  EXPECT_EQ(r.db.GetTrackClip(discKey, 3), -1);
  EXPECT_EQ(r.db.GetTrackClip(discKey, 2), clip);
}

TEST_F(ClipFollowingTest, ReportsOfAnotherSourceCloseTheEditorAndSaveIt) {
  MakeViewer();
  struct Case {
    const char* name;
    unsigned code;
    std::uint32_t param;
    bool closes;
  } cases[] = {
      {"CD play lights the lamp", 0x9800, 0, false},
      {"CD pause lights the lamps", 0x9802, 0, false},
      {"MD play", 0xB800, 0, true},
      {"PC CD pause", 0x3802, 0, true},
      {"CD disc change", 0x9803, 0, true},
      {"DVD disc change of another source", 0x4803, 0, false},
      {"main unit function switch", 0xC870, 0x0300, true},
  };
  for (const Case& c : cases) {
    if (!win->IsViewVisible()) {
      ASSERT_EQ(win->ShowEditor(slot::kCd, discKey, 2, 1, 1), 1);
    }
    std::filesystem::remove(m_folder + "CLIPDB.inf");
    win->OnDeviceEvent(c.code, c.param);
    EXPECT_EQ(!win->IsViewVisible(), c.closes) << c.name;
    EXPECT_EQ(std::filesystem::exists(m_folder + "CLIPDB.inf"), c.closes) << c.name;
  }

  // While the recording window shows, the editor leaves every report alone.
  struct RecordingWindow : Window, CDiscWinApi {
    Window* GetFrameWindow() override { return this; }
    int IsHidden() const override { return hidden; }
    int hidden = 0;
  } recording;
  app.SetFrame(WindowKind::kRecordingWindow, &recording);
  ASSERT_EQ(win->ShowEditor(slot::kCd, discKey, 2, 1, 1), 1);
  EXPECT_FALSE(win->OnDeviceEvent(0xB800, 0));
  EXPECT_TRUE(win->IsViewVisible());
  recording.hidden = 1;
  EXPECT_TRUE(win->OnDeviceEvent(0xB800, 0));
  EXPECT_FALSE(win->IsViewVisible());
  app.SetFrame(WindowKind::kRecordingWindow, nullptr);
}

TEST_F(ClipFollowingTest, ViewerButtonsAndItsStoredRectangle) {
  tavtest::TextFitWatch fit;
  CClipViewerView& shown = MakeViewer();
  RECT rc{};
  GetWindowRect(viewer->GetSafeHwnd(), &rc);
  EXPECT_EQ(rc, CClipViewerWin::kDefaultRect);
  EXPECT_EQ(shown.PictureArea(), (RECT{10, 24, 330, 264}));
  EXPECT_EQ(shown.ToolTips().GetToolCount(), 3);
  test::Grab(viewer->GetSafeHwnd());
  // Close by the button, by Alt+F4 and by Enter on the close item: hidden each time.
  auto reopen = [&] {
    viewer->ShowViewer();
    EXPECT_TRUE(IsWindowVisible(viewer->GetSafeHwnd()));
  };
  // The editor's Viewer button is usable once the viewer is closed, and
  // not after it was pressed.
  test::Grab(win->GetSafeHwnd());
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
  EXPECT_FALSE(view->IsViewerButtonEnabled());
  const RECT close = shown.ButtonRect(CClipViewerView::kClose);
  SendMessage(&shown, WM_LBUTTONDOWN, 0, MAKELPARAM(close.left + 3, close.top + 3));
  EXPECT_FALSE(IsWindowVisible(viewer->GetSafeHwnd()));
  EXPECT_TRUE(view->IsViewerButtonEnabled());
  const RECT viewerButton = view->ButtonRect(CClipView::kViewer);
  SendMessage(view, WM_LBUTTONDOWN, 0, MAKELPARAM(viewerButton.left + 3, viewerButton.top + 3));
  EXPECT_FALSE(view->IsViewerButtonEnabled());
  reopen();
  SendMessage(viewer, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindowVisible(viewer->GetSafeHwnd()));
  reopen();
  viewer->SetCurrent(CClipViewerWin::kItemClose);
  test::KeyDown(VK_RETURN, shown.GetSafeHwnd());
  test::KeyUp(VK_RETURN, shown.GetSafeHwnd());
  EXPECT_FALSE(IsWindowVisible(viewer->GetSafeHwnd()));
  reopen();
  // Ctrl+< minimizes it to a task-bar button; a restore takes that away.
  SetFocus(viewer->GetSafeHwnd());
  EXPECT_EQ(GetFocus(), shown.GetSafeHwnd());  // the frame hands the keys to its view
  test::KeyDown(VK_CONTROL, shown.GetSafeHwnd());
  test::KeyDown(VK_OEM_COMMA, shown.GetSafeHwnd());
  test::KeyUp(VK_OEM_COMMA, shown.GetSafeHwnd());
  test::KeyUp(VK_CONTROL, shown.GetSafeHwnd());
  EXPECT_TRUE(IsIconic(viewer->GetSafeHwnd()));
  EXPECT_NE(GetWindowExStyle(viewer->GetSafeHwnd()) & WS_EX_APPWINDOW, 0u);
  ShowWindow(viewer->GetSafeHwnd(), SW_SHOWNORMAL);
  EXPECT_EQ(GetWindowExStyle(viewer->GetSafeHwnd()) & WS_EX_APPWINDOW, 0u);
  // The full-screen button opens the editor's full screen.
  const RECT full = shown.ButtonRect(CClipViewerView::kFullScreen);
  SendMessage(&shown, WM_LBUTTONDOWN, 0, MAKELPARAM(full.left + 3, full.top + 3));
  ASSERT_NE(view->FullScreen(), nullptr);
  EXPECT_EQ(view->IsFullScreenRequested(), 1);

  // A stored rectangle at the screen's corner falls back to the default.
  const SIZE screen = GetScreenSize();
  EXPECT_EQ(ChooseClipRect("0,0,341,288", CClipViewerWin::kDefaultRect, screen.cx, screen.cy),
            CClipViewerWin::kDefaultRect);
  viewer->DestroyWindow();
  viewer = nullptr;
  EXPECT_EQ(GetProfileString(CClipWin::kRectSection, CClipViewerWin::kRectEntry, ""), "300,200,641,488");
}

}  // namespace
