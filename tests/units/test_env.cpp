// Every test process gets its own home for the program's folders and
// profile, so tests never touch a real user's files and run in parallel.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {
class UnitsTestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string tmpl = std::string(TAVREL_TEST_OUT_DIR) + "/home-XXXXXX";
    if (::mkdtemp(tmpl.data()) == nullptr) return;
    m_home = tmpl;
    ::setenv("TAVREL_HOME", m_home.c_str(), 1);
  }
  void TearDown() override {
    std::error_code ec;
    if (!m_home.empty()) std::filesystem::remove_all(m_home, ec);
  }

 private:
  std::string m_home;
};
[[maybe_unused]] ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new UnitsTestEnvironment);
}  // namespace
