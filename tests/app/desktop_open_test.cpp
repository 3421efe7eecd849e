// Web addresses and the help page opened with the desktop's programs: each
// failure tells the user its own cause, and nothing is said when it opens.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/api/app_names.h"
#include "app/desktop_open.h"
#include "platform/core/paths.h"
#include "platform/ui/resources.h"
#include "platform/ui/testing.h"
#include "tests/app/app_test_util.h"
#include "tests/common/scoped_home.h"

using apptest::Answers;
namespace test = plat::test;

namespace {

// Each table row sets up one situation, calls one of the two openers and compares three things:
// the return value, what the desktop was asked to open, and the message box.
TEST(DesktopOpen, EachFailureSaysItsOwnCause) {
  tavtest::ScopedHome home;
  const std::string help = plat::AppPath() + kHelpFileName;
  std::vector<std::string> asked;
  bool desktopOpens = true;
  // The hook records the target before it answers, so a refused request counts as asked too. It
  // captures desktopOpens by reference, and each row changes the answer through it.
  test::SetShellHook([&](const test::ShellRequest& r) {
    asked.push_back(r.target);
    return desktopOpens ? test::ShellAnswer::Done : test::ShellAnswer::Failed;
  });
  std::string noHelpFile = plat::LoadString(desktop::kMsgNoHelpFile);
  noHelpFile.replace(noHelpFile.find("%s"), 2, help);
  const struct {
    const char* name;
    std::string url;  // empty: the help page
    bool installed, desktopOpens;
    // An empty list means the failure is found before the desktop is asked at all, as for the
    // file: address.
    std::vector<std::string> asked;
    std::string box;  // empty: none
  } cases[] = {
      {"a web address opens", "http://example.org/", false, true, {"http://example.org/"}, ""},
      {"no browser", "HTTPS://example.org/", false, false, {"HTTPS://example.org/"},
       plat::LoadString(desktop::kMsgNoBrowser)},
      {"no web address", "file:///etc/passwd", false, true, {}, plat::LoadString(desktop::kMsgNotWebAddress)},
      {"the help opens", "", true, true, {help}, ""},
      {"nothing shows the help", "", true, false, {help}, plat::LoadString(desktop::kMsgNoHelpViewer)},
      {"the help is not installed", "", false, true, {}, noHelpFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier row may have made the file, so it is removed before this row decides whether it
    // exists.
    std::remove(help.c_str());
    if (c.installed) std::fclose(std::fopen(help.c_str(), "w"));
    desktopOpens = c.desktopOpens;
    asked.clear();
    Answers answers;
    const bool opened = c.url.empty() ? desktop::OpenHelp() : desktop::OpenWebAddress(c.url);
    EXPECT_EQ(opened, c.box.empty());
    EXPECT_EQ(asked, c.asked);
    // The count is asserted because the next line indexes the first box.
    ASSERT_EQ(answers.boxes.size(), c.box.empty() ? 0u : 1u);
    if (!c.box.empty()) EXPECT_EQ(answers.boxes[0].text, c.box);
  }
  test::SetShellHook(nullptr);
}

}  // namespace
