#pragma once
// Where the dialog tests leave their pictures: the test program's build
// folder.
#include <string>

namespace cdinfotest {
inline std::string Shot(const std::string& name) { return std::string(TAVREL_TEST_OUT_DIR) + "/" + name + ".png"; }
}  // namespace cdinfotest
