#pragma once
// A program home of its own for a test process: the program's folders and
// profile live there, so tests never touch a real user's files and run in
// parallel. TAVREL_TEST_OUT_DIR is the test program's build folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <string>
#include <system_error>

namespace tavtest {

// Makes a fresh folder in the test program's build folder; empty when that
// fails.
inline std::string MakeTempHome() {
  std::string tmpl = std::string(TAVREL_TEST_OUT_DIR) + "/home-XXXXXX";
  if (::mkdtemp(tmpl.data()) == nullptr) return {};
  return tmpl;
}

inline void RemoveTempHome(const std::string& home) {
  std::error_code ec;
  if (!home.empty()) std::filesystem::remove_all(home, ec);
}

// Points TAVREL_HOME at a fresh folder for the whole test program.
class TempHomeEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    m_home = MakeTempHome();
    if (!m_home.empty()) ::setenv("TAVREL_HOME", m_home.c_str(), 1);
  }
  void TearDown() override { RemoveTempHome(m_home); }

 private:
  std::string m_home;
};

// Works in the home made by TempHomeEnvironment (add it after that one):
// files the program makes in its current folder, such as the link log, are
// the test program's own, not shared with the other test programs running
// beside it in the same build folder.
class WorkInHomeEnvironment : public ::testing::Environment {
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

}  // namespace tavtest
