#pragma once
// The layout record a disc pane hands its source panel, for a pane whose
// right part (the panel's own rectangle) fills a test view of the given
// size: the pane reaches as far left and up of the view as its left part
// and its top band take.
#include <array>

#include "panes/source_panel.h"
#include "sourcewin/list_layout.h"

namespace panetest {

inline std::array<plat::RECT, panelrec::kCount> PanelRecordFilling(int width, int height) {
  constexpr int kTop = 24, kFoot = 28;
  CListLayout layout(nullptr);
  std::array<plat::RECT, panelrec::kCount> record{};
  layout.Compute(0, 0, width + CListLayout::kLeftBase, height + kTop + kFoot, record.data(), -CListLayout::kLeftBase,
                 -kTop, false);
  return record;
}

}  // namespace panetest
