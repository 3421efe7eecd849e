// Every test process gets its own home for the program's folders and works
// in it: the link log, which the tests read back, is made in the current
// folder, so tests never touch a real user's files and run in parallel.
#include "tests/common/test_home.h"

namespace {
[[maybe_unused]] ::testing::Environment* const g_env =
    ::testing::AddGlobalTestEnvironment(new tavtest::TempHomeEnvironment);
[[maybe_unused]] ::testing::Environment* const g_workInHome =
    ::testing::AddGlobalTestEnvironment(new tavtest::WorkInHomeEnvironment);
}  // namespace
