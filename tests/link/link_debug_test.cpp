#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "link/comm_driver.h"
#include "link/link_debug.h"
#include "platform/core/paths.h"

namespace {
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
std::string LogPath() { return plat::AppPath() + "SerialLog.txt"; }
}  // namespace

TEST(LinkDebug, LogFileIsCreatedAnewInTheDataFolder) {
  {
    CLinkDebugDlg dlg;
    ASSERT_TRUE(dlg.IsLogOpen());
    EXPECT_EQ(dlg.LogPath(), LogPath());
    dlg.AppendLog("0400600AF0\r\n", 1);
  }
  EXPECT_EQ(ReadFile(LogPath()), "0400600AF0\r\n");
  // The next run with a debug level starts an empty log.
  CLinkDebugDlg again;
  EXPECT_EQ(ReadFile(LogPath()), "");
}

TEST(LinkDebug, NeverWritesThroughASymbolicLink) {
  const std::string target = plat::AppPath() + "elsewhere.txt";
  { std::ofstream(target) << "keep me"; }
  ::unlink(LogPath().c_str());
  ASSERT_EQ(::symlink(target.c_str(), LogPath().c_str()), 0);
  {
    CLinkDebugDlg dlg;
    EXPECT_FALSE(dlg.IsLogOpen());
    ASSERT_TRUE(dlg.Create());
    dlg.AppendLog("0400600AF0\r\n", 2);  // the window still works
    EXPECT_EQ(dlg.GetLogText(), "0400600AF0\r\n");
  }
  EXPECT_EQ(ReadFile(target), "keep me");
  ::unlink(LogPath().c_str());
}

TEST(LinkDebug, WindowShowsLevelTwoAndDropsTheFirstHundredLinesAfter500) {
  CLinkDebugDlg dlg;
  ASSERT_TRUE(dlg.Create());
  dlg.AppendLog("level one\r\n", 1);
  EXPECT_EQ(dlg.GetLogText(), "");
  for (int i = 1; i <= 500; ++i) dlg.AppendLog("L" + std::to_string(i) + "\r\n", 2);
  std::string text = dlg.GetLogText();
  EXPECT_EQ(text.rfind("L1\r\n", 0), 0u);
  dlg.AppendLog("L501\r\n", 2);
  text = dlg.GetLogText();
  EXPECT_EQ(text.rfind("L101\r\n", 0), 0u);  // lines 1 to 100 are gone
  EXPECT_NE(text.find("L501\r\n"), std::string::npos);
  // The file keeps everything.
  const std::string file = ReadFile(dlg.LogPath());
  EXPECT_EQ(file.rfind("level one\r\nL1\r\n", 0), 0u);
  EXPECT_NE(file.find("L501\r\n"), std::string::npos);

  dlg.SetModelText("HXR-K704VT");
  EXPECT_EQ(dlg.GetModelText(), "HXR-K704VT");
}

TEST(LinkDebug, DriverTracesFramesItSendsInUpperCaseHex) {
  CCommDriver driver(2);
  ASSERT_NE(driver.GetDebugDialog(), nullptr);
  const std::uint8_t frame[5] = {0x04, 0x00, 0x60, 0xb0, 0x0a};
  driver.TraceFrame(frame, 5);
  driver.TraceText("## Retry(b8:70)\r\n");
  EXPECT_EQ(driver.GetDebugDialog()->GetLogText(), "040060B00A\r\n## Retry(b8:70)\r\n");
  EXPECT_EQ(ReadFile(LogPath()), "040060B00A\r\n## Retry(b8:70)\r\n");

  CCommDriver quiet;  // no debug level: no window, no log
  EXPECT_EQ(quiet.GetDebugDialog(), nullptr);
}
