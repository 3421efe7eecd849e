// Where the source panel places its parts in the pane's layout record, at
// two sizes of the source window: the lists and the label in their own
// rectangles, the time part in the band below the lists, the captions and
// the title-column mode button along the top, the input strip's first row.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "panes/group_list.h"
#include "panes/source_draw_part.h"
#include "panes/source_label.h"
#include "panes/track_list.h"
#include "sourcewin/list_layout.h"
#include "tests/panes/source_panel_rig.h"

namespace {

using namespace panetest;
using plat::RECT;

std::array<RECT, panelrec::kCount> PaneRecord(int width, int height) {
  CListLayout layout(nullptr);
  std::array<RECT, panelrec::kCount> record{};
  layout.Compute(0, 0, width, height, record.data(), 0, 0, false);
  return record;
}

struct Place {
  const char* what;
  std::function<RECT(CSourcePanel&)> of;
  RECT wide, narrow;  // in a pane of 600 x 480 and of 360 x 360
};

TEST(SourcePanelLayout, ThePartsStandWhereThePaneRecordPutsThem) {
  PanelRig rig(PanelProfile(), slot::kCd, listmode::kFileName);
  ASSERT_TRUE(rig.ok);
  CSourcePanel& panel = rig.panel();
  panel.CreateModeButton();
  const Place kPlaces[] = {
      {"the label", [](CSourcePanel& p) { return p.GetLabel()->GetRect(); }, {148, 44, 580, 75}, {148, 44, 340, 75}},
      {"the track list", [](CSourcePanel& p) { return p.GetTrackList()->GetListRect(); }, {149, 100, 594, 395},
       {149, 100, 354, 275}},
      {"the time part, in the band below the lists", [](CSourcePanel& p) { return p.GetTimePart()->GetRect(); },
       {148, 410, 595, 442}, {148, 290, 355, 322}},
      {"the mode button", [](CSourcePanel& p) { return p.GetModeButtonRect(); }, {580, 32, 591, 42},
       {340, 32, 351, 42}},
      {"the mode area", [](CSourcePanel& p) { return p.GetModeArea(); }, {474, 31, 578, 42}, {283, 31, 338, 42}},
      {"caption part 2", [](CSourcePanel& p) { return p.GetPartRect(2, 52); }, {422, 32, 474, 44},
       {231, 32, 283, 44}},
      {"caption place 0", [](CSourcePanel& p) { return p.GetPartRect(0, 40); }, {149, 24, 189, 36},
       {149, 24, 189, 36}},
      {"caption place 1", [](CSourcePanel& p) { return p.GetPartRect(1, 40); }, {192, 24, 232, 36},
       {192, 24, 232, 36}},
      {"column caption 5", [](CSourcePanel& p) { return p.GetPartRect(5, 40); }, {535, 81, 575, 93},
       {295, 81, 335, 93}},
      {"area 3, between the label and the list", [](CSourcePanel& p) { return p.GetArea(3); }, {149, 80, 594, 99},
       {149, 80, 354, 99}},
      {"area 4, above the time part", [](CSourcePanel& p) { return p.GetArea(4); }, {149, 409, 594, 410},
       {149, 289, 354, 290}},
  };
  for (const bool wide : {true, false}) {
    const auto record = wide ? PaneRecord(600, 480) : PaneRecord(360, 360);
    panel.Layout(record);
    for (const Place& p : kPlaces) {
      SCOPED_TRACE(std::string(p.what) + (wide ? ", wide" : ", narrow"));
      EXPECT_EQ(p.of(panel), wide ? p.wide : p.narrow);
    }
  }
  // The group lists take their own rectangles while shown, the variant's
  // over the label's place; a list not shown has no height there, so that
  // its redraws leave the label and the shown list alone.
  panel.Layout(PaneRecord(600, 480));
  EXPECT_EQ(panel.GetGroupList()->GetListRect(), (RECT{149, 100, 594, 100}));
  const struct {
    int mode;
    RECT shown;
  } kModes[] = {{CSourcePanel::kListVariant, {149, 43, 594, 397}}, {CSourcePanel::kListGroups, {149, 100, 594, 395}}};
  for (const auto& m : kModes) {
    SCOPED_TRACE(m.mode);
    panel.SetListMode(m.mode);
    EXPECT_EQ(panel.GetShownList()->GetListRect(), m.shown);
    const RECT tracks = panel.GetTrackList()->GetListRect();
    EXPECT_EQ(tracks.bottom, tracks.top);
    // The pane still finds the shown list under the point.
    const POINT middle{(m.shown.left + m.shown.right) / 2, (m.shown.top + m.shown.bottom) / 2};
    EXPECT_EQ(panel.HitTest(middle), CSourcePanel::kHitList);
  }
}

TEST(SourcePanelLayout, TheInputStripStartsInsideTheTopLeftCorner) {
  PanelRig rig(PanelProfile(), slot::kTape, listmode::kFileName);
  ASSERT_TRUE(rig.ok);
  CSourcePanel& panel = rig.panel();
  panel.Layout(PaneRecord(600, 480));
  EXPECT_EQ(panel.GetStripRowRect(0), (RECT{158, 44, 250, 104}));
  EXPECT_EQ(panel.GetStripRowRect(1), (RECT{158, 118, 250, 178}));
}

}  // namespace
