#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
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
std::string CurrentFolder() {
  char* cwd = ::getcwd(nullptr, 0);
  std::string out = cwd != nullptr ? cwd : "";
  std::free(cwd);
  return out;
}
std::string LogPath() { return CurrentFolder() + "/SerialLog.txt"; }

// Works in a fresh folder of the test home while it lives.
class InFolder {
 public:
  explicit InFolder(const std::string& name) : m_before(CurrentFolder()), m_path(m_before + "/" + name) {
    std::filesystem::create_directories(m_path);
    EXPECT_EQ(::chdir(m_path.c_str()), 0);
  }
  ~InFolder() { EXPECT_EQ(::chdir(m_before.c_str()), 0); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;
  const std::string& Path() const { return m_path; }

 private:
  std::string m_before, m_path;
};
}  // namespace

TEST(LinkDebug, LogFileIsCreatedAnewInTheCurrentFolder) {
  InFolder here("started-here");
  {
    CLinkDebugDlg dlg;
    ASSERT_TRUE(dlg.IsLogOpen());
    EXPECT_EQ(dlg.LogPath(), here.Path() + "/SerialLog.txt");
    dlg.AppendLog("0400600AF0\r\n", 1);
  }
  EXPECT_EQ(ReadFile(here.Path() + "/SerialLog.txt"), "0400600AF0\r\n");
  EXPECT_FALSE(std::filesystem::exists(plat::AppPath() + "SerialLog.txt")) << "not in the data folder";
  // The next run with a debug level starts an empty log.
  CLinkDebugDlg again;
  EXPECT_EQ(ReadFile(here.Path() + "/SerialLog.txt"), "");
}

// Where no log file can be made (a symbolic link planted under its name,
// which is never followed; a current folder that is gone), nothing is
// written to a file and the window still shows the frames.
TEST(LinkDebug, WithoutALogFileTheWindowStillWorks) {
  struct Case {
    const char* name;
    bool symlinkPlanted;
  };
  const Case cases[] = {{"a symbolic link under its name", true}, {"a current folder that is gone", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = CurrentFolder() + "/elsewhere.txt";
    InFolder here(c.symlinkPlanted ? "planted" : "gone");
    { std::ofstream(target) << "keep me"; }
    if (c.symlinkPlanted) {
      ASSERT_EQ(::symlink(target.c_str(), "SerialLog.txt"), 0);
    } else {
      ASSERT_EQ(::rmdir(here.Path().c_str()), 0);
    }
    {
      CLinkDebugDlg dlg;
      EXPECT_FALSE(dlg.IsLogOpen());
      ASSERT_TRUE(dlg.Create());
      dlg.AppendLog("0400600AF0\r\n", 2);
      EXPECT_EQ(dlg.GetLogText(), "0400600AF0\r\n");
    }
    EXPECT_EQ(ReadFile(target), "keep me");
  }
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
