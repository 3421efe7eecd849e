#pragma once
// A fresh clip folder per test, with the register files written as the
// test needs them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/common/test_home.h"

namespace cliptest {

// A file of the test's output folder (screenshots).
inline std::string OutPath(const std::string& name) { return std::string(TAVREL_TEST_OUT_DIR) + "/" + name; }

class ClipFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { m_folder = tavtest::MakeTempHome() + "/"; }
  void TearDown() override { tavtest::RemoveTempHome(m_folder); }

  void WriteText(const std::string& name, const std::string& text) const {
    std::ofstream(m_folder + name, std::ios::binary | std::ios::trunc) << text;
  }
  std::string ReadText(const std::string& name) const {
    std::ifstream f(m_folder + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  std::string m_folder;
};

}  // namespace cliptest
