// The copied-titles file over any text, read as a paste reads it: title
// lines (and artist lines in pairs) for up to the 400 rows of a list. Each
// line taken is shorter than what is left and holds no line end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "panes/title_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  for (int row = 1; row <= 400 && !text.empty(); ++row) {
    const std::size_t before = text.size();
    const std::string line = sourcelist::TakeLine(&text);
    if (text.size() >= before || line.size() > before) std::abort();
    if (line.find_first_of("\r\n") != std::string::npos) std::abort();
  }
  return 0;
}
