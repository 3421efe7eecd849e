// The group lists' own levels: the hard-disk unit's top level, its albums
// and its play lists (from the unit's first play-list number), and the PC
// library's two functions.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "panes/group_list.h"
#include "panes/track_list.h"
#include "platform/ui/testing.h"
#include "tests/panes/panes_test_util.h"
#include "tests/panes/source_panel_rig.h"
#include "units/system_unit.h"
#include "tests/common/window_kinds.h"

using namespace plat;

namespace {

// An unreadable profile file records a test failure but doesn't end the test: the caller still
// gets a usable profile, the named one, and its later checks run against that.
sim::Profile HardDiskProfile() {
  std::string error;
  auto p = sim::Profile::FromFile(std::string(TAVREL_SOURCE_DIR) + "/sim/profiles/hard-disk.txt", &error);
  EXPECT_TRUE(p.has_value()) << error;
  return p.value_or(sim::Profile::Named("k704vt"));
}

// The unit's stand-in with four albums (2 and 4 not recorded) and two play
// lists from 501, each titled by its number.
class LevelsHd : public panetest::FakeHd {
 public:
  using FakeHd::FakeHd;
  // Albums and play lists share this one lookup by number. The 0x10 filter cases rest on it: of
  // albums 1 to 4 only 1 and 3 remain, and of lists 501 and 502 only 502.
  int GetDiscState(int album) override { return loaded.count(album) != 0 ? discstate::kLoaded : discstate::kNoDisc; }
  void GetShownDiscTitle(int, std::string* out, int album) override { *out = "Album " + std::to_string(album); }
  int GetTrackCount(int) override { return 3; }
  // The key is album first, track second, the reverse of the argument order. Reading a track that
  // was never set inserts it with flags 0.
  int GetTrackFlags(int track, int album) override { return flags[{album, track}]; }
  void SetTrackFlags(int track, int value, int album) override { flags[{album, track}] = value; }
  std::set<int> loaded{1, 3, 502};
  std::map<std::pair<int, int>, int> flags;
};

// The deck passes to the caller, and hdDeck keeps only a plain pointer to it, valid as long as
// that owner keeps the deck.
struct LevelsNeighbours : panetest::MediaNeighbours {
  std::unique_ptr<CDiscDeck> NewHdDeck(CCommDriver* link, CUnitDocument* doc, HWND, CSystemUnit* unit,
                                       CAppRecJob*) override {
    auto deck = std::make_unique<LevelsHd>(link, doc, unit);
    // With 501 as the first number and a count of 2, the play lists are items 501 and 502, well
    // clear of the albums 1 to 4.
    deck->albums = 4;
    deck->firstPlayList = 501;
    deck->playLists = 2;
    hdDeck = deck.get();
    return deck;
  }
};

// Rows count from 1, so the loop includes the row count itself; an empty list gives an empty
// vector.
std::vector<int> Items(CGroupList& list) {
  std::vector<int> out;
  for (int row = 1; row <= list.GetRowCount(); ++row) out.push_back(list.MapRowToItem(row));
  return out;
}

std::vector<std::string> Titles(CGroupList& list) {
  std::vector<std::string> out;
  for (int row = 1; row <= list.GetRowCount(); ++row) {
    std::string first, second;
    list.GetRowTexts(row, &first, &second);
    out.push_back(first);
  }
  return out;
}

// All cases run on one rig, so each sets both the level and the filter and takes nothing over from
// the case before.
TEST(GroupLevels, TheHardDiskUnitsLevelsListTheirItems) {
  panetest::PanelRigOf<LevelsNeighbours> rig(HardDiskProfile(), slot::kHd, listmode::kTitle,
                                             CSourcePanel::kListGroups, kindword::kSourceDevice, true);
  ASSERT_TRUE(rig.ok);
  ASSERT_NE(rig.n.hdDeck, nullptr);
  CSourcePanel& panel = rig.panel();
  CGroupList& groups = *panel.GetGroupList();
  struct Case {
    const char* name;
    int level, filter;
    std::vector<int> items;
    std::vector<std::string> titles;
  } const cases[] = {
      {"the top level", CGroupList::kHdTop, 0, {-2, -3}, {"", ""}},
      {"the albums", CGroupList::kHdAlbums, 0, {1, 2, 3, 4}, {"Album 1", "Album 2", "Album 3", "Album 4"}},
      {"the play lists from the first number", CGroupList::kHdPlayLists, 0, {501, 502}, {"Album 501", "Album 502"}},
      {"the recorded albums only", CGroupList::kHdAlbums, 0x10, {1, 3}, {"Album 1", "Album 3"}},
      {"the recorded play lists only", CGroupList::kHdPlayLists, 0x10, {502}, {"Album 502"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Levels go in through the same call as album and play-list numbers.
    panel.SetCurrentDisc(c.level);
    groups.SetGroupFilter(c.filter, 1);
    EXPECT_EQ(Items(groups), c.items);
    // The top level is checked by its items alone; the titles in its case are never compared.
    if (c.level != CGroupList::kHdTop) EXPECT_EQ(Titles(groups), c.titles);
  }
  // The edit panels take a selected play list by its own number.
  groups.SetGroupFilter(0, 1);
  // The last case left filter 0x10 on, under which 502 would be the only row. With the filter back
  // at 0, 501 is row 1 and 502 is row 2, the row selected below.
  panel.SetCurrentDisc(CGroupList::kHdPlayLists);
  // 0 stands for no selection.
  EXPECT_EQ(groups.GetFirstSelectedItem(), 0);
  groups.SelectRows(2, 1);
  EXPECT_EQ(groups.GetFirstSelectedItem(), 502);
}

// A press on a track of a play list selects it and opens no title edit;
// an album's track opens one.
TEST(GroupLevels, APlayListsTracksAreSelectedButNotEdited) {
  panetest::PanelRigOf<LevelsNeighbours> rig(HardDiskProfile(), slot::kHd, listmode::kTitle,
                                             CSourcePanel::kListTracks, kindword::kSourceDevice, true);
  ASSERT_TRUE(rig.ok);
  CSourcePanel& panel = rig.panel();
  CTrackList& tracks = *panel.GetTrackList();
  // Item 1 is an album and 502 a play list, as the play lists start at 501.
  for (const int item : {1, 502}) {
    SCOPED_TRACE(item);
    panel.SetCurrentDisc(item);
    ASSERT_EQ(tracks.GetRowCount(), 3);
    RECT cell;
    tracks.GetCellRect(2, &cell);
    tracks.OnLButtonDown(0, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    // Both outcomes are checked in one line: for item 1 a box must exist, for 502 it must not.
    EXPECT_EQ(tracks.GetEditBox() != nullptr, item == 1) << "an edit box";
    EXPECT_EQ(tracks.GetRowState(2) & 0x800, 0x800) << "the row is selected";
    // Without this, the box opened for album 1 could still be there when 502 is checked.
    tracks.CloseEditBox();
  }
}

TEST(GroupLevels, ThePcLibraryListsItsTwoFunctionsAndADoubleClickSwitches) {
  panetest::PanelRig rig(sim::Profile::Named("k704vt"), slot::kPcLibrary, listmode::kTitle,
                         CSourcePanel::kListVariant, kindword::kSourceList);
  ASSERT_TRUE(rig.ok);
  CSourcePanel& panel = rig.panel();
  // The cast gives null if the panel shows another kind of list, and the assertion then stops the
  // test before the pointer is used.
  auto* functions = dynamic_cast<CGroupListVariant*>(panel.GetShownList());
  ASSERT_NE(functions, nullptr) << "the PC library shows its variant list";
  EXPECT_EQ(Titles(*functions), (std::vector<std::string>{"MUSIC LIBRARY", "WEB RADIO"}));
  rig.view.Repaint();
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), panetest::OutPath("source_panel_pc_library.png")));
  // Each row carries its icon over the row's colour, not the default
  // picture in its black box.
  for (int row : {1, 2}) {
    RECT rc;
    functions->GetRowRect(row, &rc);
    std::set<COLORREF> colours;
    // Samples a block 24 pixels wide and 22 high inside the picture cell. A bare row ground would
    // give a single colour, so two or more mean something is drawn on it.
    for (int y = rc.top + 4; y < rc.top + 26; ++y)
      for (int x = rc.left + 30; x < rc.left + 54; ++x) colours.insert(rig.view.back.GetPixel(x, y));
    EXPECT_GE(colours.size(), 2u) << "an icon in the picture cell of row " << row;
    EXPECT_EQ(colours.count(RGB(0, 0, 0)), 0u) << row;
  }

  RECT row2;
  functions->GetRowRect(2, &row2);
  const POINT p{(row2.left + row2.right) / 2, (row2.top + row2.bottom) / 2};
  // Confirms that the middle of row 2 lies on the list, so a failed switch below can't be put down
  // to a badly aimed click.
  EXPECT_EQ(panel.HitTest(p), CSourcePanel::kHitList);
  panel.OnLButtonDblClk(MK_LBUTTON, p.x, p.y);
  // Waits for the unit's slot to change, as the switch need not be complete when the double click
  // returns.
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return rig.bar.Unit()->GetCurrentSlot() == slot::kWebRadio; }));
}

}  // namespace
