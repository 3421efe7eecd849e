#pragma once
// A program home of its own for a test process: the program's folders and
// profile live there, so tests never touch a real user's files and run in
// parallel. TAVREL_TEST_OUT_DIR is the test program's build folder.
#include <gtest/gtest.h>
#include <stdlib.h>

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

}  // namespace tavtest
