#pragma once
// Small helpers of the pane tests.
#include <cstdint>
#include <cstdio>
#include <fstream>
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

// A picture file of 4 x 4 grey pixels (24 bits, no compression).
inline void WriteBmp(const std::string& path) {
  const int w = 4, h = 4, row = 12, size = 54 + row * h;
  std::string b(static_cast<std::size_t>(size), '\x80');
  auto put = [&](int at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[static_cast<std::size_t>(at + i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  b[0] = 'B';
  b[1] = 'M';
  put(2, size, 4);
  put(6, 0, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, w, 4);
  put(22, h, 4);
  put(26, 1, 2);
  put(28, 24, 2);
  put(30, 0, 4);
  put(34, row * h, 4);
  put(38, 2835, 4);
  put(42, 2835, 4);
  put(46, 0, 4);
  put(50, 0, 4);
  std::ofstream(path, std::ios::binary) << b;
}

}  // namespace panetest
