// The link's debug window on the screen: the dialog the driver creates, the
// log lines it shows at level 2, and its trimming; in a program of its own
// that runs the user-interface thread.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "link/comm_driver.h"
#include "link/link_debug.h"
#include "linkdebug/link_debug_screen.h"
#include "platform/ui/app.h"
#include "platform/ui/dialog.h"
#include "platform/ui/testing.h"

using namespace plat;

namespace {

// Holds the one Application that the tests in this program share: googletest runs SetUp before the
// first test and TearDown after the last. The debug screen is installed here too, before a test
// creates a dialog.
class UiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Static storage keeps the argument count and strings valid after SetUp returns, for as long
    // as m_app exists.
    static int argc = 1;
    static char name[] = "link_window_tests";
    static char* argv[] = {name, nullptr};
    m_app = new Application(argc, argv);
    InstallLinkDebugScreen();
    // Turns whatever reaches the handler into a failure of the running test, with its text in the
    // message.
    test::SetUnansweredHandler([](const std::string& what) { ADD_FAILURE() << "unanswered: " << what; });
  }
  void TearDown() override {
    test::SetUnansweredHandler(nullptr);
    delete m_app;
    m_app = nullptr;
  }

 private:
  Application* m_app = nullptr;
};
// googletest takes ownership of the environment, so nothing here deletes it. The variable exists
// only so that the registration runs during static initialisation, before the tests start.
[[maybe_unused]] ::testing::Environment* const g_uiEnvironment = ::testing::AddGlobalTestEnvironment(new UiEnvironment);

// Binary mode keeps the "\r\n" pairs that the tests compare. A file that cannot be opened reads as
// an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Null when the dialog has no such control or the control is not an Edit.
Edit* EditOf(const CLinkDebugDlg& dlg, UINT id) { return dynamic_cast<Edit*>(GetDlgItem(dlg.GetSafeHwnd(), id)); }

// The control's rectangle in the dialog's client area.
RECT ChildRect(HWND dialog, HWND child) {
  RECT rc;
  GetWindowRect(child, &rc);
  POINT o{0, 0};
  // The client area's origin in screen coordinates; subtracting it turns a child at screen x 110
  // in a client area starting at 100 into x 10.
  ClientToScreen(dialog, &o);
  OffsetRect(&rc, -o.x, -o.y);
  return rc;
}

}  // namespace

// The name means x 0 and y 80 in pixels, not a hexadecimal number.
TEST(LinkDebugWindow, DriverShowsTheDialogUnownedAt0x80WithItsControls) {
  CCommDriver driver(2);
  ASSERT_NE(driver.GetDebugDialog(), nullptr);
  const HWND dlg = driver.GetDebugDialog()->GetSafeHwnd();
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(IsWindowVisible(dlg));
  EXPECT_EQ(GetWindowText(dlg), "debug");
  EXPECT_EQ(GetOwner(dlg), nullptr);
  const Font font = DialogFont("Arial", 9);
  // The template's 234 by 253 dialog units become pixels through the font's metrics. The window's
  // outer rectangle must match that size exactly, with nothing added for a frame.
  const RECT size = MapDialogRect(font, RECT{0, 0, 234, 253});
  RECT wr;
  GetWindowRect(dlg, &wr);
  EXPECT_EQ(wr, (RECT{0, 80, size.right, 80 + size.bottom}));

  // Used as both mask and expected style, so all four bits must be set. For 1010 the mask also
  // holds ES_MULTILINE but the expected style does not, which requires a single-line field.
  constexpr DWORD kLog = ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL;
  struct Item {
    UINT id;
    const char* text;
    DWORD mask;  // the style bits compared
    DWORD style;
  } items[] = {
      {1005, "", kLog, kLog},
      {1006, "MD", BS_TYPEMASK, BS_DEFPUSHBUTTON},
      {1007, "Fade-In/Out", BS_TYPEMASK, BS_PUSHBUTTON},
      {1008, "TOC Edit", BS_TYPEMASK, BS_PUSHBUTTON},
      {1009, "SF Edit", BS_TYPEMASK, BS_PUSHBUTTON},
      {1010, "", ES_MULTILINE | ES_READONLY, ES_READONLY},
  };
  for (const Item& it : items) {
    const HWND h = GetDlgItem(dlg, it.id);
    ASSERT_NE(h, nullptr) << it.id;
    EXPECT_TRUE(IsWindowVisible(h)) << it.id;
    EXPECT_EQ(GetWindowText(h), it.text) << it.id;
    EXPECT_EQ(GetWindowStyle(h) & it.mask, it.style) << it.id;
  }
  // "Model" stands left of the model field, on its line.
  const HWND label = GetDlgItem(dlg, 0xFFFF);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(GetWindowText(label), "Model");
  const RECT lr = ChildRect(dlg, label), mr = ChildRect(dlg, GetDlgItem(dlg, 1010));
  EXPECT_LE(lr.right, mr.left);
  // Two strict comparisons prove that the vertical spans overlap: a label at 10 to 18 and a field
  // at 8 to 20 pass, since 8 < 18 and 10 < 20.
  EXPECT_LT(mr.top, lr.bottom);
  EXPECT_LT(lr.top, mr.bottom);

  // The buttons do nothing; Enter presses the default one ("MD").
  for (UINT id : {1006u, 1007u, 1008u, 1009u}) dynamic_cast<Button*>(GetDlgItem(dlg, id))->Click();
  SetFocus(GetDlgItem(dlg, 1007));
  test::PressKey(VK_RETURN);
  // Neither the clicks nor Enter may close the window or add a log line.
  EXPECT_TRUE(IsWindowVisible(dlg));
  EXPECT_EQ(driver.GetDebugDialog()->GetLogText(), "");
}

TEST(LinkDebugWindow, LevelTwoShowsTheReaderThreadsLinesLevelOneOnlyWritesTheFile) {
  const std::uint8_t frame[5] = {0x04, 0x00, 0x60, 0xb0, 0x0a};
  const std::string lines = "040060B00A\r\n## Retry(b8:70)\r\n";
  for (int level : {1, 2}) {
    CCommDriver driver(level);
    CLinkDebugDlg* dlg = driver.GetDebugDialog();
    ASSERT_NE(dlg->GetSafeHwnd(), nullptr) << level;
    // Traces from a second thread, as the link's reader would. Joining it before the checks means
    // that its calls have finished while this thread has not yet run its queue.
    std::thread reader([&] {
      driver.TraceFrame(frame, 5);
      driver.TraceText("## Retry(b8:70)\r\n");
      dlg->SetModelText("HXR-K704VT");
    });
    reader.join();
    // The file at once; the window once the user-interface thread has had
    // its queue.
    EXPECT_EQ(ReadFile(dlg->LogPath()), lines) << level;
    // Still empty even at level 2, because the text is only queued until Flush runs.
    EXPECT_EQ(dlg->GetLogText(), "") << level;
    ASSERT_TRUE(test::Flush());
    EXPECT_EQ(dlg->GetLogText(), level == 2 ? lines : "") << level;
    EXPECT_EQ(EditOf(*dlg, 1005)->GetText(), dlg->GetLogText()) << level;
    // The model text arrives at both levels; the level limits only the log lines.
    EXPECT_EQ(GetWindowText(GetDlgItem(dlg->GetSafeHwnd(), 1010)), "HXR-K704VT") << level;
  }
}

TEST(LinkDebugWindow, After501LinesTheWindowDropsItsFirst100AndTheFileKeepsAll) {
  CLinkDebugDlg dlg;
  ASSERT_TRUE(dlg.Create());
  Edit* log = EditOf(dlg, 1005);
  ASSERT_NE(log, nullptr);
  std::string all;
  // Exactly 500 lines, the most the window keeps without trimming. The string "all" collects the
  // same text as the reference for window and file.
  for (int i = 1; i <= 500; ++i) {
    const std::string line = "L" + std::to_string(i) + "\r\n";
    dlg.AppendLog(line, 2);
    all += line;
  }
  ASSERT_TRUE(test::Flush());
  EXPECT_EQ(log->GetLineCount(), 501);  // the last one empty
  EXPECT_EQ(log->GetText(), all);
  dlg.AppendLog("L501\r\n", 2);
  all += "L501\r\n";
  ASSERT_TRUE(test::Flush());
  const std::string shown = log->GetText();
  EXPECT_EQ(shown.rfind("L101\r\n", 0), 0u);  // lines 1 to 100 are gone
  EXPECT_EQ(shown, all.substr(all.find("L101\r\n")));
  // 501 lines less the 100 dropped leave 401, plus the empty one after the last line break.
  EXPECT_EQ(log->GetLineCount(), 402);
  EXPECT_EQ(ReadFile(dlg.LogPath()), all);
  // Scrolled to the end, the caret there.
  const int first = log->GetFirstVisibleLine();
  // The exact line depends on the window's height, so this only requires the view to have followed
  // the end of the 402 lines. The extra scroll below must then have no effect, which shows that it
  // was already at the bottom.
  EXPECT_GT(first, 300);
  log->LineScroll(1);
  EXPECT_EQ(log->GetFirstVisibleLine(), first);
  EXPECT_EQ(log->GetCaret(), static_cast<int>(shown.size()));

  dlg.AppendLog("0400600AF0\r\n", 2);
  dlg.AppendLog(std::string(120, 'A') + "\r\n", 2);  // a long frame wraps
  dlg.AppendLog("## Attend b8 ##\r\n", 2);
  dlg.SetModelText("HXR-K704VT");
  ASSERT_TRUE(test::Flush());
  // Only the call's result is checked; the picture is not compared with anything.
  EXPECT_TRUE(test::Snapshot(dlg.GetSafeHwnd(), std::string(TAVREL_TEST_OUT_DIR) + "/link_debug_window.png"));
}

TEST(LinkDebugWindow, TextsQueuedForADestroyedWindowAreDropped) {
  {
    CLinkDebugDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.AppendLog("first\r\n", 2);
    dlg.SetModelText("HXR-K704VT");
    // Destroyed with no Flush since the two calls above, so their texts are still waiting when the
    // window goes.
    dlg.DestroyWindow();
    EXPECT_FALSE(dlg.HasWindow());
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
    dlg.AppendLog("second\r\n", 2);  // the file only
    EXPECT_EQ(ReadFile(dlg.LogPath()), "first\r\nsecond\r\n");
    ASSERT_TRUE(test::Flush());
    dlg.AppendLog("third\r\n", 2);
  }  // gone with texts still queued
  // The dialog object itself is gone by now, so queued work must not reach back into it.
  EXPECT_TRUE(test::Flush());
}
