// The source window of a stereo with the hard-disk unit and the MD deck, on
// the program's own model of the unit: the play-list view beside the MD
// lists the unit's play lists, and its title-column commands reach the
// main pane and the play lists but leave the MD's group mode alone.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "mainbar/main_bar_view.h"
#include "pcaudio/pcm_album_selector.h"
#include "pcaudio/pcm_list_area.h"
#include "pcaudio/pcm_list_view.h"
#include "pcaudio/pcm_track_pane.h"
#include "panes/source_panel.h"
#include "panes/track_list.h"
#include "platform/ui/testing.h"
#include "sourcewin/disc_pane.h"
#include "sourcewin/disc_win_base.h"
#include "tests/hdunit/hd_program_rig.h"
#include "units/md_deck.h"

void RegisterSourceWindowParts(CPartRegistry& registry);
void RegisterMusicPaneParts(CPartRegistry& registry);

namespace {

using hdtest::HdProgram;

TEST_F(HdProgram, PlayListViewBesideTheMdListsTheUnitsPlayListsAndLeavesGroupModeAlone) {
  moreParts = [](CPartRegistry& r) {
    RegisterSourceWindowParts(r);
    RegisterMusicPaneParts(r);
  };
  // The stereo of the "hard-disk" profile, its MD holding a group.
  std::ifstream in(std::string(TAVREL_SIM_PROFILES) + "/hard-disk.txt");
  std::stringstream all;
  all << in.rdbuf();
  std::string profile = all.str();
  const auto md_a = profile.find("  track 2:10 sp Test Tone\n");
  ASSERT_NE(md_a, std::string::npos);
  profile.insert(md_a, "  track 3:05 sp Second Tone\n  group 1-2 Tones\n");
  ASSERT_TRUE(Start(profile));
  ASSERT_TRUE(PumpUntil([&] { return deck->GetManager()->StartState() == 3; }));
  CMdDeck* md = doc->GetMdA();
  ASSERT_NE(md, nullptr) << "the stereo has the MD deck beside the unit";
  plat::test::SetWorkArea(plat::RECT{0, 0, 1280, 1000});
  // The MD's window, as its button on the main bar opens it: the stereo
  // offers play lists (0x20), so the play-list view.
  CQuendayView* bar = app.GetFrame()->GetView();
  ASSERT_NE(bar, nullptr);
  FunctionSlot mdSlot = slot::kNone;
  int windowKind = 0;
  bar->ResolveButtonKind(CQuendayView::kKindMd, &mdSlot, &windowKind);
  bar->ShowSourceWindow(mdSlot, windowKind, CQuendayView::kKindMd);
  CPlayListView* view = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    auto* frame = dynamic_cast<CDiscWinBase*>(app.GetSourceWindow());
    view = frame != nullptr ? dynamic_cast<CPlayListView*>(frame->GetView()) : nullptr;
    return view != nullptr && view->GetSourceType() == slot::kMd;
  }));
  view->SendSelfHint(splitview::kHintToggleSplit);
  ASSERT_TRUE(PumpUntil([&] { return view->IsSplit() && view->GetListArea() != nullptr; }));
  CPcmListArea* area = view->GetListArea();
  // The unit's play lists, from its first one.
  ASSERT_NE(area->Selector(), nullptr);
  EXPECT_EQ(area->Selector()->GetFirstNumber(), 501);
  EXPECT_EQ(area->Selector()->GetRowCount(), 10);
  EXPECT_EQ(area->m_nCurrentItem, 501);

  // The MD in group mode: the title-column commands (titles, file names)
  // reach the play lists and leave the MD's group mode on; a group-mode
  // command changes nothing here.
  ASSERT_EQ(md->Groups().SetGroupMode(1), 1);
  CSkinListBase* lists = area->Pane()->GetTrackList();
  ASSERT_NE(lists, nullptr);
  const struct {
    unsigned command;
    bool changes;
  } commands[] = {{32774u, true}, {32778u, true}, {32919u, false}};
  for (const auto& c : commands) {
    SCOPED_TRACE(c.command);
    const TitleMode before = lists->GetModeWord();
    plat::SendMessage(view, plat::WM_COMMAND, c.command, 0);
    PumpUntil([] { return true; });
    EXPECT_EQ(lists->GetModeWord() != before, c.changes);
    EXPECT_TRUE(md->IsGroupMode());
  }
  plat::InvalidateRect(view->GetSafeHwnd(), nullptr, true);
  PumpUntil([] { return true; });
  EXPECT_TRUE(plat::test::Snapshot(view->GetSafeHwnd(), std::string(TAVREL_TEST_OUT_DIR) + "/hd_play_list_view.png"));
  app.CloseAllFrames();
}

}  // namespace
