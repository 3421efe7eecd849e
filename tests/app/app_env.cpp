// One window-layer application for the whole test program, the resources,
// the shared skin bitmaps, silent sounds and a home of its own.
#include "tests/app/app_test_util.h"
#include "tests/common/ui_app_env.h"

namespace {
[[maybe_unused]] ::testing::Environment* const g_env =
    ::testing::AddGlobalTestEnvironment(new tavtest::UiAppEnvironment);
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
