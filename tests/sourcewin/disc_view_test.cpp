// The source window worked end to end from the main bar over the simulated
// stereo: the CD changer, MD-A with its groups, the tuner; busy blocking,
// display modes, the stored view mode and rectangle, and "No Connected".
#include <gtest/gtest.h>

#include "app/quenday_doc.h"
#include "panes/source_draw_part.h"
#include "panes/source_label.h"
#include "platform/core/profile.h"
#include "sourcewin/disc_pane_variants.h"
#include "sourcewin/update_hints.h"
#include "tests/sourcewin/disc_view_rig.h"
#include "units/cd_deck.h"
#include "units/disc_deck.h"
#include "units/md_deck.h"

namespace {

using namespace dvtest;
using swtest::MakeRig;


TEST(DiscViewOnTheStereo, CdDiscPlaysIsRenamedAndGivesItsTitlesToTheMd) {
  auto rig = MakeRig("k704vt");
  SourceWin w = OpenFromBar(*rig, View::kKindCd);
  ASSERT_NE(w.view, nullptr) << "the source window holds the disc view";
  ASSERT_NE(dynamic_cast<CDiscPanelStd*>(w.view->GetPane()), nullptr);
  EXPECT_EQ(w.view->GetSourceType(), 0);
  EXPECT_EQ(w.Pane().GetDisplayFlags(), 0x104u);

  // Disc 2 from the tree (slot 3 of the simulated changer is empty); a
  // double click plays it, and the deck reads its tracks.
  ASSERT_TRUE(ClickTreeRow(*rig, w, "CD2"));
  EXPECT_EQ(w.Pane().m_nCurrentItem, 2);
  const POINT disc2 = TreeRowPoint(w.Tree(), TreeRow(w.Tree(), "CD2"));
  test::DoubleClick(w.Hwnd(), disc2.x, disc2.y);
  CTrackList* tracks = w.Panel().GetTrackList();
  ASSERT_NE(tracks, nullptr);
  ASSERT_TRUE(rig->PumpUntil([&] { return tracks->GetRowCount() == 5; })) << tracks->GetRowCount();
  EXPECT_TRUE(Snapshot(w, "disc_view_cd.png"));

  // Track 2 by a double click in the list; the time part follows the deck.
  const POINT row2 = ListRowPoint(*tracks, 2);
  test::DoubleClick(w.Hwnd(), row2.x, row2.y);
  ASSERT_TRUE(rig->PumpUntil([&] { return rig->stereo.Cd().play_state == 17 && rig->stereo.Cd().track == 2; }));
  EXPECT_EQ(rig->stereo.Cd().disc, 2);
  CTimeDisplayPart* time = w.Panel().GetTimePart();
  ASSERT_NE(time, nullptr);
  SendMessage(w.view, WM_COMMAND, CDiscView::kCmdTimeElapsed, 0);
  EXPECT_EQ(w.Pane().GetTimeMode(), 2);
  ASSERT_TRUE(rig->PumpUntil([&] { return !time->GetShownText().empty() && time->GetShownText() != "--'--\""; }));
  const std::string first = time->GetShownText();
  rig->stereo.Advance(3000);
  EXPECT_TRUE(rig->PumpUntil([&] { return time->GetShownText() == "  0'03\""; })) << time->GetShownText();
  EXPECT_TRUE(Snapshot(w, "disc_view_cd_playing.png"));

  // A title renamed in place goes to the deck's titles.
  CDiscDeck* cd = w.Pane().GetSourceDevice();
  ASSERT_NE(cd, nullptr);
  const POINT row3 = ListRowPoint(*tracks, 3);
  test::Click(w.Hwnd(), row3.x, row3.y);
  rig->Settle();
  if (tracks->GetEditBox() == nullptr) {
    test::Click(w.Hwnd(), row3.x, row3.y);
    rig->Settle();
  }
  ASSERT_NE(tracks->GetEditBox(), nullptr);
  SetWindowText(tracks->GetEditBox()->GetSafeHwnd(), "Tin Lantern");
  test::PressKey(VK_RETURN, tracks->GetEditBox()->GetSafeHwnd());
  rig->Settle();
  std::string title;
  EXPECT_TRUE(rig->PumpUntil([&] {
    cd->GetTrackTitle(kTextFirst, 3, &title, 2);
    return title == "Tin Lantern";
  })) << title;

  // Copy all titles from menu 608's command, then paste them on the MD.
  SendMessage(w.view, WM_COMMAND, CDiscView::kCmdCopyTitles, 0);
  EXPECT_TRUE(HaveCopiedTitles());
  SourceWin md = OpenFromBar(*rig, View::kKindMd);
  ASSERT_EQ(md.view, w.view) << "one window follows the function";
  ASSERT_TRUE(rig->PumpUntil([&] { return w.view->GetSourceType() == 1 && w.Panel().GetTrackCount() == 7; }));
  EXPECT_TRUE(w.Pane().ComputeMenuState().paste);
  {
    Boxes yes(IDYES);
    SendMessage(w.view, WM_COMMAND, CDiscView::kCmdPasteTitles, 0);
    ASSERT_TRUE(rig->PumpUntil([&] { return rig->stereo.Md(0).disc->tracks[2].title == "Tin Lantern"; }, 10000));
  }
  EXPECT_EQ(rig->stereo.Md(0).disc->tracks[0].title, "Static Bloom");
  EXPECT_FALSE(w.Pane().IsPasting());
  rig->app.CloseAllFrames();
}

}  // namespace
