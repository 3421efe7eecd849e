// Every test process gets its own home for the program's folders (the link
// log is written there), so tests never touch a real user's files and run
// in parallel.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {
class CommandsTestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string tmpl = std::string(TAVREL_TEST_OUT_DIR) + "/home-XXXXXX";
    if (::mkdtemp(tmpl.data()) != nullptr) {
      m_home = tmpl;
      ::setenv("TAVREL_HOME", tmpl.c_str(), 1);
    }
  }
  void TearDown() override {
    std::error_code ec;
    if (!m_home.empty()) std::filesystem::remove_all(m_home, ec);
  }

 private:
  std::string m_home;
};
[[maybe_unused]] ::testing::Environment* const g_env =
    ::testing::AddGlobalTestEnvironment(new CommandsTestEnvironment);
}  // namespace
