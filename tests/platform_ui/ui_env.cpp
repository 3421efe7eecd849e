/*
 * Registers a gtest global environment that keeps one plat::Application alive around all the
 * tests, and builds paths into the test output folder.
 */
#include "tests/platform_ui/ui_env.h"

#include <gtest/gtest.h>

#include "res/res.h"

namespace {

class AppEnv : public ::testing::Environment {
 public:
  void SetUp() override {
    // Static, so the arguments outlive SetUp along with the application.
    static int argc = 1;
    static char name[] = "platform_ui_tests";
    static char* argv[] = {name, nullptr};
    app_ = new plat::Application(argc, argv);
    res::Install();
  }
  void TearDown() override {
    delete app_;
    app_ = nullptr;
  }

 private:
  plat::Application* app_ = nullptr;
};

::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new AppEnv);

}  // namespace

namespace uitest {
std::string OutPath(const std::string& name) { return std::string(TAVREL_TEST_OUT_DIR) + "/" + name; }
}  // namespace uitest
