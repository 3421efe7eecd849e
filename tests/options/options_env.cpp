// One window-layer application for the whole test program, the resources,
// the skin sheets, silent sounds and a home of its own; a box, menu or
// dialog that nobody answers fails the test.
#include <gtest/gtest.h>

#include "platform/ui/app.h"
#include "platform/ui/testing.h"
#include "res/res.h"
#include "skin/skin_button.h"
#include "skin/skin_context.h"
#include "tests/common/test_home.h"

namespace {

class OptionsTestEnv : public tavtest::TempHomeEnvironment {
 public:
  void SetUp() override {
    tavtest::TempHomeEnvironment::SetUp();
    static int argc = 1;
    static char name[] = "options_tests";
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
    tavtest::TempHomeEnvironment::TearDown();
  }

 private:
  plat::Application* m_app = nullptr;
};

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new OptionsTestEnv);

}  // namespace
