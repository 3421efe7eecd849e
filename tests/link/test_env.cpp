// Every test process gets its own home for the program's folders and
// profile, so tests never touch a real user's files and run in parallel,
// and works in that home: the link log is made in the current folder.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/common/test_home.h"

namespace {

class WorkInHome : public ::testing::Environment {
 public:
  void SetUp() override {
    if (char* cwd = ::getcwd(nullptr, 0)) {
      m_before = cwd;
      std::free(cwd);
    }
    const char* home = std::getenv("TAVREL_HOME");
    if (home != nullptr) ASSERT_EQ(::chdir(home), 0);
  }
  void TearDown() override {
    if (!m_before.empty()) EXPECT_EQ(::chdir(m_before.c_str()), 0);
  }

 private:
  std::string m_before;
};

[[maybe_unused]] ::testing::Environment* const g_tempHome =
    ::testing::AddGlobalTestEnvironment(new tavtest::TempHomeEnvironment);
[[maybe_unused]] ::testing::Environment* const g_workInHome =
    ::testing::AddGlobalTestEnvironment(new WorkInHome);

}  // namespace
