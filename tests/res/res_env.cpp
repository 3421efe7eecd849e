// The environment of the resource tests: one window-layer application (the
// bitmaps are drawn through it) and the installed tables.
#include <gtest/gtest.h>

#include "platform/ui/app.h"
#include "platform/ui/testing.h"
#include "res/res.h"

namespace {

class ResEnv : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "res_tests";
    static char* argv[] = {name, nullptr};
    app_ = new plat::Application(argc, argv);
    res::Install();
  }
  void TearDown() override {
    plat::test::Flush();
    delete app_;
    app_ = nullptr;
  }

 private:
  plat::Application* app_ = nullptr;
};

::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new ResEnv);

}  // namespace
