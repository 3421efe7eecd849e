// Every test process gets its own home for the program's folders and
// profile, so tests never touch a real user's files and run in parallel,
// and works in that home: the link log is made in the current folder.
#include "tests/common/test_home.h"

namespace {
[[maybe_unused]] ::testing::Environment* const g_tempHome =
    ::testing::AddGlobalTestEnvironment(new tavtest::TempHomeEnvironment);
[[maybe_unused]] ::testing::Environment* const g_workInHome =
    ::testing::AddGlobalTestEnvironment(new tavtest::WorkInHomeEnvironment);
}  // namespace
