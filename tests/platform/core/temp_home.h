/*
 * Test fixture that reloads the settings store on an empty home before a test and again after it,
 * so that no value passes from one test to the next.
 */
#pragma once
// A private TAVREL_HOME for one test: a fresh folder under the system's
// temporary folder, removed afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/core/codepage.h"
#include "platform/core/profile.h"

class TempHome : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-core-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's, so `pattern` then holds the real path.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    home_ = pattern;
    ::setenv("TAVREL_HOME", home_.c_str(), 1);
    plat::ProfileReload();
    plat::SetCodePage(0);
  }
  void TearDown() override {
    plat::ProfileReload();
    plat::SetCodePage(0);
    ::unsetenv("TAVREL_HOME");
    // With an error code, a failed removal does not throw.
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }
  std::string Path(const std::string& name) const { return home_ + "/" + name; }
  std::string home_;
};
