#pragma once
// Small helpers of the pane tests.
#include <cstdio>
#include <string>

namespace panetest {

// Where screenshots go (the test program's build folder).
inline std::string OutPath(const std::string& name) { return std::string(TAVREL_TEST_OUT_DIR) + "/" + name; }

// The stereo's time request of a time kind ("28" and the kind in hex).
inline std::string TimeRequest(int kind) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "28%02X", kind);
  return buf;
}

}  // namespace panetest
