// Every test process gets its own home for the program's folders and
// profile, so tests never touch a real user's files and run in parallel.
#include "tests/common/test_home.h"

namespace {
[[maybe_unused]] ::testing::Environment* const g_tempHome =
    ::testing::AddGlobalTestEnvironment(new tavtest::TempHomeEnvironment);
}  // namespace
