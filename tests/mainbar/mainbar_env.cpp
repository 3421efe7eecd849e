// One window-layer application for the whole test program, the resources,
// silent sounds, and a home of its own; a box, menu or dialog that nobody
// answers fails the test.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/ui/app.h"
#include "platform/ui/testing.h"
#include "res/res.h"
#include "skin/skin_button.h"
#include "skin/skin_context.h"
#include "tests/mainbar/mainbar_test_util.h"

namespace {

class MainBarTestEnv : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string tmpl = std::string(TAVREL_TEST_OUT_DIR) + "/home-XXXXXX";
    if (::mkdtemp(tmpl.data()) != nullptr) m_home = tmpl;
    ::setenv("TAVREL_HOME", m_home.c_str(), 1);
    static int argc = 1;
    static char name[] = "mainbar_tests";
    static char* argv[] = {name, nullptr};
    m_app = new plat::Application(argc, argv);
    res::Install();
    CSkinButton::LoadSharedBitmaps();
    CSkinContext::LoadSkinSheets();
    plat::test::SetNullSoundSink(true);
    plat::test::SetUnansweredHandler([](const std::string& what) { ADD_FAILURE() << "unanswered: " << what; });
  }
  void TearDown() override {
    plat::test::SetUnansweredHandler(nullptr);
    CSkinButton::FreeSharedBitmaps();
    CSkinContext::FreeSkinSheets();
    delete m_app;
    m_app = nullptr;
    std::error_code ec;
    if (!m_home.empty()) std::filesystem::remove_all(m_home, ec);
  }

 private:
  plat::Application* m_app = nullptr;
  std::string m_home;
};

::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new MainBarTestEnv);

}  // namespace

namespace mbtest {

std::string OutPath(const std::string& name) { return std::string(TAVREL_TEST_OUT_DIR) + "/" + name; }

}  // namespace mbtest
