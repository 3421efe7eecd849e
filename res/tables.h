#pragma once
// The lookups behind res::Install, one file each.
#include <cstdint>
#include <vector>

#include "platform/ui/gdi.h"
#include "platform/ui/resources.h"
#include "res/string_table.h"

namespace res {

plat::Icon MakeIcon(int id);
plat::Icon MakeCursor(int id);
std::vector<std::uint8_t> MakeWave(int id);
std::vector<plat::MenuRow> FindMenu(int id);  // empty when unknown

}  // namespace res
