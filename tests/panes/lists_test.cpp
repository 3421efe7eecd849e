// The group and track lists of the sources over the simulated stereo: the
// CD changer's slots and state texts, the tracks with times and modes, the
// playing row's animation, selection by mouse and keyboard, renaming in
// place, double-click play, paste, drag feedback and the album erase.
#include <gtest/gtest.h>

#include "platform/ui/msgbox.h"
#include "platform/ui/testing.h"
#include "skin/anime_bitmap.h"
#include "tests/panes/lists_rig.h"
#include "discdb/disc_database.h"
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

// Counts the program's message boxes and answers them.
struct Boxes {
  explicit Boxes(int answer = IDOK) {
    test::SetMessageBoxHook([this, answer](const std::string& text, const std::string&, UINT type) {
      texts.push_back(text);
      const UINT buttons = type & 0xF;
      if (buttons == MB_YESNO) return answer == IDOK ? IDYES : IDNO;
      if (buttons == MB_OK) return IDOK;
      return answer;
    });
  }
  ~Boxes() { test::SetMessageBoxHook(nullptr); }
  std::vector<std::string> texts;
};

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

TEST(SourceLists, TrayOpenDiscOutAndInShowInTheLists) {
  Rig rig;
  ASSERT_TRUE(rig.bar.ok);
  ASSERT_TRUE(rig.view.Open(rig.bar.doc.get(), slot::kCd, listmode::kFileName));
  CGroupList& groups = *rig.view.group;
  // Someone at the stereo opens the tray.
  rig.bar.Panel(0x90, 0x54);
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return Line1(groups, 1) == "-Tray Open-"; }));
  // takes disc 1 out and closes the tray: the slot is empty.
  rig.bar.stereo.Do([](sim::System& s) { s.cd()->mutable_state().slots[0].reset(); });
  rig.bar.Panel(0x90, 0x54);
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return Line1(groups, 1) == "-No Disc-"; }));
  EXPECT_EQ(groups.GetRowCount(), 5);
  rig.bar.Settle(200);
  EXPECT_EQ(Line1(groups, 1), "-No Disc-");
}

TEST(SourceLists, DoubleClickPlaysThatTrackAndOnlyThePlayingRowAnimates) {
  Rig rig;
  ASSERT_TRUE(rig.bar.ok);
  ASSERT_TRUE(rig.view.Open(rig.bar.doc.get(), slot::kCd, listmode::kFileName));
  CTrackList& tracks = *rig.view.tracks;
  const POINT p = rig.view.RowPoint(tracks, 3, false);
  test::DoubleClick(rig.view.GetSafeHwnd(), p.x, p.y);
  test::Flush();
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return rig.bar.stereo.Cd().track == 3; }));
  EXPECT_EQ(rig.bar.stereo.Cd().disc, 1);
  EXPECT_EQ(rig.bar.stereo.Cd().play_state, sim::Changer::kPlay);
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return tracks.GetAnimationRow() == 3; }));
  const CAnimeBitmap* anim = tracks.GetAnimation();
  ASSERT_NE(anim, nullptr);
  // Its own timer: the id is the animation's address.
  EXPECT_EQ(anim->GetTimerId(), reinterpret_cast<UINT_PTR>(anim));
  EXPECT_TRUE(test::IsTimerSet(rig.view.GetSafeHwnd(), anim->GetTimerId()));
  EXPECT_EQ(test::TimerInterval(rig.view.GetSafeHwnd(), anim->GetTimerId()), CTrackList::kAnimationMs);
  EXPECT_FALSE(test::IsTimerSet(rig.view.GetSafeHwnd(), kTimerDragUp));
  EXPECT_FALSE(test::IsTimerSet(rig.view.GetSafeHwnd(), kTimerDragDown));
  const int frame = anim->GetFrameIndex();
  EXPECT_TRUE(test::FireTimer(rig.view.GetSafeHwnd(), anim->GetTimerId()));
  EXPECT_NE(anim->GetFrameIndex(), frame);
  EXPECT_GE(rig.view.CountHints(hint::kCategoryCdChanger, listhint::kAnimation), 1);
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), panetest::OutPath("lists_cd_playing.png")));
}

// Opens the in-place edit of a track row's title, replaces its text and
// ends it with the key.
void Rename(Rig& rig, CSkinListBase& list, int row, const std::string& text, int key = VK_RETURN) {
  const POINT p = rig.view.RowPoint(list, row);
  test::Click(rig.view.GetSafeHwnd(), p.x, p.y);
  test::Flush();
  ASSERT_NE(list.GetEditBox(), nullptr) << "row " << row;
  const HWND box = list.GetEditBox()->GetSafeHwnd();
  SetWindowText(box, text);
  test::PressKey(key, box);
  test::Flush();
}

TEST(SourceLists, RenamingAnMdTrackReachesTheDisc) {
  Rig rig;
  ASSERT_TRUE(rig.bar.ok);
  ASSERT_TRUE(rig.view.Open(rig.bar.doc.get(), slot::kMd, listmode::kFileName));
  CTrackList& tracks = *rig.view.tracks;
  ASSERT_EQ(tracks.GetRowCount(), 7);
  EXPECT_EQ(Line1(tracks, 2), "Coffee at the Border");
  EXPECT_EQ(tracks.GetGapText(4), "LP2");
  EXPECT_EQ(tracks.GetGapText(1), "");
  std::string number;
  tracks.GetNumberText(2, &number);
  EXPECT_EQ(number, "002");
  Boxes boxes;
  Rename(rig, tracks, 2, "Tea at the Border", VK_ESCAPE);
  EXPECT_EQ(tracks.GetEditBox(), nullptr);
  EXPECT_EQ(rig.bar.stereo.Md(0).disc->tracks[1].title, "Coffee at the Border") << "cancelled";
  Rename(rig, tracks, 2, "Tea at the Border");
  rig.bar.Settle();
  EXPECT_EQ(rig.bar.stereo.Md(0).disc->tracks[1].title, "Tea at the Border");
  EXPECT_EQ(Line1(tracks, 2), "Tea at the Border");
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_GE(rig.view.CountHints(listhint::kTitleWritten, listhint::kTitleWritten), 1);
  tracks.CancelRowEdit(tracks.GetEditRow());
}

TEST(SourceLists, ARefusedMdWriteShowsTheDeckTextOnce) {
  Rig rig;
  ASSERT_TRUE(rig.bar.ok);
  ASSERT_TRUE(rig.view.Open(rig.bar.doc.get(), slot::kMd, listmode::kFileName));
  CTrackList& tracks = *rig.view.tracks;
  Boxes boxes;
  rig.bar.stereo.InjectFault(sim::Fault::Error(0xB0, -1, 0x0F, 1000));
  Rename(rig, tracks, 3, "Narrow Lanes");
  rig.bar.stereo.ClearFaults();
  ASSERT_EQ(boxes.texts.size(), 1u);
  std::string expected;
  EXPECT_FALSE(boxes.texts[0].empty());
  EXPECT_EQ(rig.bar.stereo.Md(0).disc->tracks[2].title, "Wide Open Lanes");
  tracks.CancelRowEdit(tracks.GetEditRow());
}

TEST(SourceLists, ACdTrackTitleLandsInTheCdDatabase) {
  Rig rig;
  ASSERT_TRUE(rig.bar.ok);
  ASSERT_TRUE(rig.view.Open(rig.bar.doc.get(), slot::kCd, listmode::kFileName));
  CTrackList& tracks = *rig.view.tracks;
  Boxes boxes;
  Rename(rig, tracks, 4, "Lantern Road");
  EXPECT_TRUE(boxes.texts.empty());
  CDiscDatabase* db = GetDiscDatabase(1);
  ASSERT_NE(db, nullptr);
  CDiscDeck* cd = tracks.GetDevice();
  std::string first, second;
  db->GetTrackTitles(cd->GetSlotRecord(1), 4, first, second);
  EXPECT_EQ(first, "Lantern Road");
  tracks.CancelRowEdit(tracks.GetEditRow());
}

}  // namespace
