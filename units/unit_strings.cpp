#include "units/unit_strings.h"

namespace {
struct Entry {
  int id;
  const char* text;
};
constexpr Entry kStrings[] = {
    {unitstr::kNoResponse, "No response from disc device."},
    {unitstr::kNoText, "Text information not found."},
    {unitstr::kNoToc, "TOC information not found."},
    {unitstr::kCannotExecute, "Cannot execute this operation."},
    {unitstr::kCommError, "Communication error occurred."},
};
}  // namespace

std::string LoadUnitString(int id) {
  for (const Entry& e : kStrings)
    if (e.id == id) return e.text;
  return {};
}
