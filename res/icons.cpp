// Icons and cursors of the program.
#include <cmath>
#include <vector>

#include "res/art.h"
#include "res/list_art.h"
#include "res/subwin_art.h"
#include "res/tables.h"

namespace res {

using namespace plat;
using namespace res::art;

namespace {

// The program's icon: a dark rounded body with a cyan disc and an amber dot.
Icon ProgramIcon(int size) {
  std::vector<std::uint32_t> px(static_cast<size_t>(size) * size, 0);
  const double c = (size - 1) / 2.0, rOuter = size * 0.47, rDisc = size * 0.34, rHole = size * 0.08;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double dx = x - c, dy = y - c, d = std::sqrt(dx * dx + dy * dy);
      std::uint32_t v = 0;
      if (d <= rOuter) v = 0xFF2A2D32;
      if (d <= rDisc) v = 0xFF5FD8F2;
      if (d <= rDisc - 2 && d > rDisc * 0.55) v = 0xFF1D4A55;
      if (d <= rHole) v = 0xFFFFB347;
      px[static_cast<size_t>(y) * size + x] = v;
    }
  return Icon::FromArgb(size, size, px.data());
}

}  // namespace

Icon MakeIcon(int id) {
  switch (id) {
    case 425: return ProgramIcon(32);
    case 475: return MakeScrollArrowIcon(false);
    case 477: return MakeScrollArrowIcon(true);
    default: return Icon();
  }
}

Icon MakeCursor(int id) { return MakeSubWindowCursor(id); }

}  // namespace res
