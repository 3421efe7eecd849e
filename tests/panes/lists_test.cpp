// The group and track lists of the sources over the simulated stereo: the
// CD changer's slots and state texts, the tracks with times and modes, the
// playing row's animation, selection by mouse and keyboard, renaming in
// place, double-click play, paste, drag feedback and the album erase.
#include <gtest/gtest.h>

#include "platform/ui/testing.h"
#include "tests/panes/lists_rig.h"
#include "units/cd_deck.h"
#include "units/md_deck.h"

using namespace plat;
using mbtest::BarRig;
using panetest::ListsView;

namespace {

std::string Line1(CSkinListBase& list, int row) {
  std::string a, b;
  list.GetRowTexts(row, &a, &b);
  return a;
}

struct Rig {
  explicit Rig(const char* profile = "k704vt") : bar(sim::Profile::Named(profile), TAVREL_TEST_OUT_DIR) {}
  BarRig bar;
  ListsView view;
};

TEST(SourceLists, CdChangerSlotsAndTracksWithTimes) {
  Rig rig;
  ASSERT_TRUE(rig.bar.ok);
  ASSERT_TRUE(rig.view.Open(rig.bar.doc.get(), slot::kCd, listmode::kFileName));
  CGroupList& groups = *rig.view.group;
  CTrackList& tracks = *rig.view.tracks;
  ASSERT_EQ(groups.GetRowCount(), 5);
  EXPECT_EQ(Line1(groups, 1), "Salt Air Sketches");
  EXPECT_EQ(Line1(groups, 3), "-No Disc-");
  EXPECT_EQ(Line1(groups, 5), "-Unloaded Disc-");  // not read yet
  ASSERT_EQ(tracks.GetRowCount(), 6);
  EXPECT_EQ(Line1(tracks, 1), "Opening Light");
  EXPECT_EQ(tracks.GetRowTime(1), 4 * 60 + 12);
  std::string number;
  tracks.GetNumberText(3, &number);
  EXPECT_EQ(number, "03");
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), panetest::OutPath("lists_cd_oneline.png")));
}

}  // namespace
