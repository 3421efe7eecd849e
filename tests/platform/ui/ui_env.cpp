/*
 * Creates the one Application that the whole test program shares, and controls what happens to
 * prompts nobody answers. The environment is registered during static initialisation, so gtest
 * calls SetUp before the first test and TearDown after the last. By default an unanswered prompt
 * fails the running test; an Unanswered object records it instead, until its destructor installs
 * the failing handler again.
 */
#include "tests/platform/ui/ui_env.h"

#include <gtest/gtest.h>

#include "res/res.h"
#include "tests/common/drain_after_each_test.h"

namespace {

class AppEnv : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "platform_ui_tests";
    static char* argv[] = {name, nullptr};
    app_ = new plat::Application(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new tavtest::DrainAfterEachTest);
    res::Install();
    // Nothing may wait for a person; sounds stay silent and keep time.
    plat::test::SetUnansweredHandler([](const std::string& what) { ADD_FAILURE() << "unanswered: " << what; });
    plat::test::SetNullSoundSink(true);
  }
  void TearDown() override {
    plat::test::SetUnansweredHandler(nullptr);
    plat::test::Flush();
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

Unanswered::Unanswered() {
  // The handler holds this, so it must be replaced before the object is gone.
  plat::test::SetUnansweredHandler([this](const std::string& what) { seen.push_back(what); });
}
Unanswered::~Unanswered() {
  plat::test::SetUnansweredHandler([](const std::string& what) { ADD_FAILURE() << "unanswered: " << what; });
}
}  // namespace uitest
