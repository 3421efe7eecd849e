// The splash window: its picture and animation frames from the art, the
// version text, and the animation moving on the timer while the start-up
// waits; screenshots of two frames.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/quenday_app.h"
#include "platform/ui/app.h"
#include "platform/ui/video_clip.h"
#include "platform/ui/resources.h"
#include "platform/ui/testing.h"
#include "program/splash_wnd.h"
#include "tests/app/app_test_util.h"
#include "tests/common/text_fit.h"

namespace {

// Pixels of the cyan display text (anti-aliased edges included).
bool Cyanish(plat::COLORREF c) {
  return plat::GetRValue(c) < 0x90 && plat::GetGValue(c) > 0xA0 && plat::GetBValue(c) > 0xC0;
}

int Count(const plat::Bitmap& b, const plat::RECT& r, const std::function<bool(plat::COLORREF)>& pred) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += pred(b.GetPixel(x, y)) ? 1 : 0;
  return n;
}

TEST(Splash, ShowsTheDrawnPictureAndMovesOnTheTimer) {
  CQuendayApp app;  // the version text
  tavtest::TextFitWatch fit;
  plat::test::SetManualTimers(true);
  CSplashWnd::EnableSplash(true);
  CSplashWnd::ShowSplash(&app, nullptr);
  CSplashWnd* splash = CSplashWnd::Current();
  ASSERT_NE(splash, nullptr);
  plat::RECT rc;
  plat::GetClientRect(splash->GetSafeHwnd(), &rc);
  EXPECT_EQ(rc.Width(), 400);
  EXPECT_EQ(rc.Height(), 224);
  // Ten frames of 400 x 86, two per row.
  const plat::Bitmap strip = plat::LoadBitmap(CSplashWnd::kAnimation);
  EXPECT_EQ(strip.Width(), 800);
  EXPECT_EQ(strip.Height(), 430);

  const plat::RECT band{0, 38, 400, 124};
  plat::test::AdvanceTimers(120);
  const plat::Bitmap first = plat::test::Grab(splash->GetSafeHwnd());
  EXPECT_TRUE(first.SavePng(apptest::OutPath("splash_frame_1.png")));
  plat::test::AdvanceTimers(120);
  const plat::Bitmap second = plat::test::Grab(splash->GetSafeHwnd());
  EXPECT_TRUE(second.SavePng(apptest::OutPath("splash_frame_2.png")));

  // The program's look: the name in cyan above the band, a black display
  // well in it, the version text in grey below it.
  EXPECT_GT(Count(first, plat::RECT{0, 0, 400, 38}, Cyanish), 40) << "the name";
  EXPECT_GT(Count(first, band, [](plat::COLORREF c) { return c == plat::RGB(0x05, 0x07, 0x09); }), 10000)
      << "the display well";
  EXPECT_GT(Count(first, plat::RECT{20, 150, 140, 170}, [](plat::COLORREF c) { return c == plat::ColorRef(0xA7A7A7); }),
            10)
      << "the version text";
  // It moves: the band differs from one tick to the next, the rest not.
  int changed = 0, elsewhere = 0;
  for (int y = 0; y < 224; ++y)
    for (int x = 0; x < 400; ++x) {
      const bool differs = first.GetPixel(x, y) != second.GetPixel(x, y);
      if (y >= band.top && y < band.bottom) changed += differs ? 1 : 0;
      else elsewhere += differs ? 1 : 0;
    }
  EXPECT_GT(changed, 50);
  EXPECT_EQ(elsewhere, 0);
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();

  CSplashWnd::HideSplash(&app);
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  plat::test::SetManualTimers(false);
}


// A clip player that records what the splash asks of it; the test moves its
// position.
struct ClipLog {
  std::vector<std::string> calls;
  int position = 0;
  int end = 0;
  plat::HWND window = nullptr;
};

class RecordingPlayer : public CSplashWnd::ClipPlayer {
 public:
  explicit RecordingPlayer(ClipLog* log) : m_log(log) {}
  // A player goes with its window; the next player may take the same
  // address, so its handle tells nothing of the window before.
  ~RecordingPlayer() override { m_log->calls.push_back("gone"); }
  bool Create(plat::Window* parent, const plat::RECT& rc) override {
    m_log->calls.push_back("create " + std::to_string(rc.Width()) + "x" + std::to_string(rc.Height()));
    if (!m_window.CreateEx(0, "", plat::WS_CHILD | plat::WS_VISIBLE, rc.left, rc.top, rc.Width(), rc.Height(), parent))
      return false;
    m_log->window = m_window.GetSafeHwnd();
    return true;
  }
  bool Open(const std::string& path) override {
    m_log->calls.push_back("open " + path.substr(path.find_last_of('/') + 1));
    m_log->position = 0;
    return true;
  }
  void SetSpeed(int permille) override { m_log->calls.push_back("speed " + std::to_string(permille)); }
  void Play() override {
    m_log->calls.push_back("play");
    if (m_log->position >= m_log->end - 1) m_log->position = 0;
  }
  void Stop() override { m_log->calls.push_back("stop"); }
  int GetPosition() const override { return m_log->position; }
  int GetEnd() const override { return m_log->end; }

 private:
  ClipLog* m_log;
  plat::Window m_window;
};

void Touch(const std::string& path) { std::ofstream(path) << "clip"; }

TEST(Splash, TwoClipsInTheProgramFolderPlayTheFirstOnceThenTheSecondOverAndOver) {
  CQuendayApp app;
  apptest::ScopedHome home;
  app.m_strAppPath = home.Path() + "/";
  plat::test::SetManualTimers(true);
  ClipLog log;
  CSplashWnd::SetClipPlayerFactory([&log] { return std::make_unique<RecordingPlayer>(&log); });
  CSplashWnd::EnableSplash(true);

  // Only the first clip: the drawn animation, no player.
  Touch(app.m_strAppPath + CSplashWnd::kFirstClip);
  CSplashWnd::ShowSplash(&app, nullptr);
  ASSERT_NE(CSplashWnd::Current(), nullptr);
  EXPECT_FALSE(CSplashWnd::Current()->IsPlayingClip());
  EXPECT_TRUE(CSplashWnd::Current()->IsAnimating());
  EXPECT_TRUE(log.calls.empty());
  CSplashWnd::HideSplash(&app);

  // Both: the first plays at 55 % over the whole window.
  Touch(app.m_strAppPath + CSplashWnd::kSecondClip);
  log.end = 4000;
  CSplashWnd::ShowSplash(&app, nullptr);
  CSplashWnd* splash = CSplashWnd::Current();
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(splash->IsPlayingClip());
  EXPECT_FALSE(splash->IsAnimating());
  EXPECT_TRUE(plat::IsWindowVisible(splash->GetSafeHwnd()));
  EXPECT_EQ(log.calls, (std::vector<std::string>{"create 400x224", "open Splash11.avi", "speed 550", "play"}));
  log.calls.clear();
  // Before its end nothing happens; at its end the second one starts.
  log.position = 2000;
  plat::test::AdvanceTimers(CSplashWnd::kClipTimerMs);
  EXPECT_TRUE(log.calls.empty());
  log.position = 3999;
  plat::test::AdvanceTimers(CSplashWnd::kClipTimerMs);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"stop", "gone", "create 400x224", "open Splash22.avi",
                                                 "speed 550", "play"}));
  EXPECT_TRUE(splash->IsSecondClip());
  // The second loops.
  log.calls.clear();
  log.position = 3999;
  plat::test::AdvanceTimers(CSplashWnd::kClipTimerMs);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"speed 550", "play"}));
  EXPECT_EQ(log.position, 0);

  // A player that cannot play tells the splash: the drawn animation starts
  // (the player stays).
  plat::SendMessage(splash->GetSafeHwnd(), plat::WM_COMMAND, plat::MAKEWPARAM(0, CSplashWnd::kPlayerFailed), 0);
  EXPECT_TRUE(splash->IsPlayingClip());
  EXPECT_TRUE(splash->IsAnimating());
  CSplashWnd::HideSplash(&app);
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  EXPECT_FALSE(plat::IsWindow(log.window));
  CSplashWnd::SetClipPlayerFactory(nullptr);
  plat::test::SetManualTimers(false);
}

// The desktop's clip window, with what it was asked to open and whether it
// showed frames.
struct WatchLog {
  std::vector<std::string> opened;
  bool framesShown = false;
} g_watch;

struct WatchedClipWindow : CSplashWnd::ClipPlayer {
  bool Create(plat::Window* parent, const plat::RECT& rc) override { return window.Create(parent, rc); }
  bool Open(const std::string& path) override {
    g_watch.opened.push_back(path.substr(path.find_last_of('/') + 1));
    return window.Open(path);
  }
  void SetSpeed(int permille) override { window.SetSpeed(permille); }
  void Play() override { window.Play(); }
  void Stop() override { window.Stop(); }
  int GetPosition() const override { return window.GetPosition(); }
  int GetEnd() const override { return window.GetEnd(); }
  ~WatchedClipWindow() override { g_watch.framesShown = g_watch.framesShown || window.HasShownFrame(); }
  plat::VideoClipWindow window;
};

// The desktop's clip window on real clips, when ffmpeg can make them: the
// splash shows the first clip's frames, then loops the second.
TEST(Splash, RealClipsPlayInTheDesktopsClipWindow) {
  if (std::system("command -v ffmpeg > /dev/null 2>&1") != 0) GTEST_SKIP() << "no ffmpeg to make the clips";
  CQuendayApp app;
  apptest::ScopedHome home;
  app.m_strAppPath = home.Path() + "/";
  for (const char* name : {CSplashWnd::kFirstClip, CSplashWnd::kSecondClip}) {
    const std::string command = "ffmpeg -loglevel error -y -f lavfi -i testsrc=duration=0.5:size=160x90:rate=10 "
                                "-c:v mjpeg '" + app.m_strAppPath + name + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  g_watch = WatchLog{};
  CSplashWnd::SetClipPlayerFactory([] { return std::make_unique<WatchedClipWindow>(); });
  CSplashWnd::EnableSplash(true);
  CSplashWnd::ShowSplash(&app, nullptr);
  CSplashWnd* splash = CSplashWnd::Current();
  ASSERT_NE(splash, nullptr);
  ASSERT_TRUE(splash->IsPlayingClip());
  EXPECT_TRUE(plat::PumpWaitUntil([splash] { return splash->IsSecondClip(); }, std::chrono::seconds(30)))
      << "the first clip ended";
  EXPECT_EQ(g_watch.opened, (std::vector<std::string>{"Splash11.avi", "Splash22.avi"}));
  CSplashWnd::HideSplash(&app);
  EXPECT_TRUE(g_watch.framesShown) << "the first clip showed its frames";
  CSplashWnd::SetClipPlayerFactory(nullptr);
}

}  // namespace
