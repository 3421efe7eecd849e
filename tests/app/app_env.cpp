// One window-layer application for the whole test program, the resources,
// the shared skin bitmaps, silent sounds, and a home of its own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/ui/app.h"
#include "platform/ui/testing.h"
#include "res/res.h"
#include "skin/skin_button.h"
#include "skin/skin_context.h"
#include "tests/app/app_test_util.h"
#include "tests/common/test_home.h"

namespace {

class AppTestEnv : public ::testing::Environment {
 public:
  void SetUp() override {
    m_home = tavtest::MakeTempHome();
    ::setenv("TAVREL_HOME", m_home.c_str(), 1);
    static int argc = 1;
    static char name[] = "app_tests";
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
    tavtest::RemoveTempHome(m_home);
  }

 private:
  plat::Application* m_app = nullptr;
  std::string m_home;
};

::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new AppTestEnv);

}  // namespace

namespace apptest {

std::string OutPath(const std::string& name) { return std::string(TAVREL_TEST_OUT_DIR) + "/" + name; }

Answers::Answers() {
  plat::test::SetMessageBoxHook([this](const std::string& text, const std::string&, plat::UINT type) {
    boxes.push_back({text, type});
    if (onBox) onBox(boxes.back());
    if (!m_boxAnswers.empty()) {
      const int a = m_boxAnswers.front();
      m_boxAnswers.pop_front();
      return a;
    }
    return plat::CloseAnswer(type);
  });
  plat::test::SetDialogHook([this](plat::Dialog& dlg) {
    std::string what = dlg.Template().caption;
    if (what.empty())
      for (const plat::DialogControl& c : dlg.Template().controls)
        if (c.kind == plat::ControlKind::Static) {
          what = c.text;
          break;
        }
    dialogs.push_back(what);
    dlg.EndDialog(onDialog ? onDialog(dlg) : plat::IDCANCEL);
  });
}

Answers::~Answers() {
  plat::test::SetMessageBoxHook(nullptr);
  plat::test::SetDialogHook(nullptr);
}

}  // namespace apptest
