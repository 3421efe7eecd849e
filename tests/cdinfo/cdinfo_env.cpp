// The window-layer environment of the CD-information tests.
#include "tests/common/ui_app_env.h"

[[maybe_unused]] ::testing::Environment* const g_env =
    ::testing::AddGlobalTestEnvironment(new tavtest::UiAppEnvironment);
