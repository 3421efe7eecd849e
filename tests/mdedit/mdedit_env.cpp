// One window-layer application for the whole test program, the resources,
// the shared skin bitmaps, silent sounds and a home of its own.
#include "tests/common/ui_app_env.h"

namespace {
[[maybe_unused]] ::testing::Environment* const g_env =
    ::testing::AddGlobalTestEnvironment(new tavtest::UiAppEnvironment);
}  // namespace
