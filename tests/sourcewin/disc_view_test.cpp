// The source window worked end to end from the main bar over the simulated
// stereo: the CD changer, MD-A with its groups, the tuner; busy blocking,
// display modes, the stored view mode and rectangle, and "No Connected".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/api/cddb.h"
#include "app/part_registry.h"
#include "app/quenday_doc.h"
#include "link/program_messages.h"
#include "discdb/disc_database.h"
#include "panes/source_draw_part.h"
#include "panes/source_label.h"
#include "panes/tree_list.h"
#include "platform/core/profile.h"
#include "platform/ui/dialog.h"
#include "platform/ui/testing.h"
#include "panes/pane_buttons.h"
#include "skin/focus_highlight.h"
#include "skin/skin_context.h"
#include "sourcewin/disc_pane_variants.h"
#include "sourcewin/file_edit_panel.h"
#include "sourcewin/preset_panels.h"
#include "sourcewin/update_hints.h"
#include "tests/common/text_fit.h"
#include "tests/sourcewin/disc_view_rig.h"
#include "units/cd_deck.h"
#include "units/disc_deck.h"
#include "units/md_deck.h"
#include "panes/group_index.h"
#include "panes/group_list_ctrl.h"
#include "tests/panes/group_mode_rig.h"
#include "units/update_hint.h"
#include "tests/common/window_kinds.h"

namespace {

using namespace dvtest;
using swtest::MakeRig;

std::string LoadProfileRectText() { return GetProfileString("K704VT\\SubWindow\\Position", "SingleWindow", ""); }


TEST(DiscViewOnTheStereo, CdDiscPlaysIsRenamedAndGivesItsTitlesToTheMd) {
  auto rig = MakeRig("k704vt");
  SourceWin w = OpenFromBar(*rig, View::kKindCd);
  ASSERT_NE(w.view, nullptr) << "the source window holds the disc view";
  ASSERT_NE(dynamic_cast<CDiscPanelStd*>(w.view->GetPane()), nullptr);
  EXPECT_EQ(w.view->GetSourceType(), slot::kCd);
  EXPECT_EQ(w.Pane().GetDisplayFlags(), kindword::kSourceDevice);

  // Disc 2 from the tree (slot 3 of the simulated changer is empty): one
  // click shows its titles and tracks, read from the changer then; a double
  // click plays it.
  ASSERT_TRUE(ClickTreeRow(*rig, w, "CD2"));
  EXPECT_EQ(w.Pane().m_nCurrentItem, 2);
  CTrackList* tracks = w.Panel().GetTrackList();
  ASSERT_NE(tracks, nullptr);
  EXPECT_EQ(tracks->GetRowCount(), 5);
  std::string discTitle;
  rig->doc->GetCdChanger()->GetDiscTitle(kTextFirst, &discTitle, 2);
  EXPECT_EQ(discTitle, "Paper Satellites");
  EXPECT_EQ(rig->stereo.Cd().disc, 1) << "showing a disc does not change it";
  const POINT disc2 = TreeRowPoint(w.Tree(), TreeRow(w.Tree(), "CD2"));
  test::DoubleClick(w.Hwnd(), disc2.x, disc2.y);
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
  ASSERT_TRUE(rig->PumpUntil([&] { return w.view->GetSourceType() == slot::kMd && w.Panel().GetTrackCount() == 7; }));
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

// The program starts while the stereo plays another source and the disc in
// the changer is not in the database (never seen, or its record lost with a
// damaged file): the CD window shows that disc at once, its titles and
// tracks read from the changer, without a click on another disc and back.
TEST(DiscViewOnTheStereo, TheChangersDiscNotInTheDatabaseShowsWhenTheWindowOpens) {
  sim::Profile profile = sim::Profile::Named("k704vt");
  profile.function = 0x04;  // MD
  auto rig = MakeRigOf(profile);
  CCdDeck* cd = rig->doc->GetCdChanger();
  ASSERT_NE(cd, nullptr);
  ASSERT_EQ(cd->GetCurrentDisc(), 1);
  ASSERT_EQ(cd->GetDiscState(1), discstate::kNotLoaded) << "the start leaves it unread";

  SourceWin w = OpenFromBar(*rig, View::kKindCd);
  ASSERT_NE(w.view, nullptr);
  ASSERT_EQ(w.view->GetSourceType(), slot::kCd);
  EXPECT_EQ(w.Pane().m_nCurrentItem, 1);
  CTrackList* tracks = w.Panel().GetTrackList();
  ASSERT_NE(tracks, nullptr);
  EXPECT_TRUE(rig->PumpUntil([&] { return tracks->GetRowCount() == 6; })) << tracks->GetRowCount();
  std::string title;
  cd->GetDiscTitle(kTextFirst, &title, 1);
  EXPECT_EQ(title, "Salt Air Sketches");
  std::string shown, second;
  w.Panel().GetLabel()->GetTitleTexts(&shown, &second);
  EXPECT_EQ(shown, "Salt Air Sketches") << "the window's label";
  rig->app.CloseAllFrames();
}

}  // namespace

namespace {

using namespace dvtest;

TEST(DiscViewOnTheStereo, MdGroupModeFromTheMenuAndATrackDraggedIntoAGroup) {
  auto rig = MakeRigOf(panetest::GroupedMdProfile());
  SourceWin w = OpenFromBar(*rig, View::kKindMd);
  ASSERT_NE(w.view, nullptr);
  ASSERT_EQ(w.view->GetSourceType(), slot::kMd);
  auto* md = dynamic_cast<CMdDeck*>(w.Pane().GetSourceDevice());
  ASSERT_NE(md, nullptr);
  ASSERT_TRUE(rig->PumpUntil([&] { return md->GetGroupCount(0) == 3; }));

  // "Group Mode" of menu 429: the deck, the list and the tree follow.
  SendMessage(w.view, WM_COMMAND, 32920, 0);
  ASSERT_TRUE(rig->PumpUntil([&] { return md->IsGroupMode() && w.Panel().IsGroupMode(); }));
  auto* groups = dynamic_cast<CGroupListCtrl*>(w.Panel().GetTrackList());
  ASSERT_NE(groups, nullptr);
  EXPECT_EQ(w.Pane().GetTreeViewOption(), 4u);
  EXPECT_NE(TreeRow(w.Tree(), "Group3"), 0) << "the tree lists the groups";
  for (int g = 3; g >= 1; --g) groups->ToggleGroup(groups->Index().FindByKey(g, CGroupIndex::kGroup, true));
  EXPECT_TRUE(Snapshot(w, "disc_view_md_groups.png"));

  // Track 1 dragged onto the lower half of track 3 joins group 1; the
  // frame follows the mouse over the desktop while the drag runs.
  auto rowOf = [&](int track) { return groups->Index().FindByKey(track, CGroupIndex::kTrack, true); };
  RECT fromRow;
  groups->GetRowRect(rowOf(1), &fromRow);
  const POINT from{fromRow.left + 12, (fromRow.top + fromRow.bottom) / 2};
  RECT target;
  groups->GetRowRect(rowOf(3), &target);
  const POINT to{(target.left + target.right) / 2, target.bottom - 3};
  Boxes boxes;
  auto drag = [&] {
    test::MouseDown(w.Hwnd(), from.x, from.y);
    test::Flush();
    EXPECT_EQ(w.view->GetDragState(), 1) << "armed by the list's command 33";
    test::MouseMove(w.Hwnd(), from.x, from.y + 2, MK_LBUTTON);
    EXPECT_EQ(w.view->GetDragState(), 1) << "two pixels are no drag";
    EXPECT_FALSE(w.view->IsDragRectShown());
    test::MouseMove(w.Hwnd(), (from.x + to.x) / 2, (from.y + to.y) / 2, MK_LBUTTON);
    test::MouseMove(w.Hwnd(), to.x, to.y, MK_LBUTTON);
    EXPECT_EQ(w.view->GetDragState(), 2);
    EXPECT_TRUE(w.view->IsDragRectShown());
  };
  // Released while the deck runs a long operation (hint 30): nothing is
  // dropped, then or at a later move, and the drag is over.
  auto busy = [&](int value) {
    const CUpdateHint h(GetSourceFunctionCode(slot::kMd), HintCode::kBusy, value);
    rig->doc->UpdateAllViews(nullptr, hint::kHintNumber, &h);
  };
  const int firstOfGroup1 = md->GetGroupFirstTrack(0, 1);
  drag();
  busy(1);
  EXPECT_TRUE(w.Pane().IsMediaTreeBusy());
  test::MouseUp(w.Hwnd(), to.x, to.y);
  test::Flush();
  EXPECT_EQ(w.view->GetDragState(), 0);
  EXPECT_FALSE(w.view->IsDragRectShown());
  busy(0);
  test::MouseMove(w.Hwnd(), to.x + 1, to.y);
  rig->Settle();
  EXPECT_EQ(md->GetGroupFirstTrack(0, 1), firstOfGroup1) << "the busy release dropped nothing";

  drag();
  EXPECT_TRUE(Snapshot(w, "disc_view_md_drag.png"));
  test::MouseUp(w.Hwnd(), to.x, to.y);
  test::Flush();
  EXPECT_EQ(w.view->GetDragState(), 0);
  EXPECT_FALSE(w.view->IsDragRectShown());
  ASSERT_TRUE(rig->PumpUntil([&] { return md->GetGroupFirstTrack(0, 1) == 1; })) << md->GetGroupFirstTrack(0, 1);
  EXPECT_EQ(md->Groups().GetGroupLastTrack(0, 1), 4);
  EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
  rig->app.CloseAllFrames();
}

// The MD's group map (each track's group) reaches the media tree when group
// mode starts, and again on the deck's group information, a group row, a
// changed tree option and a change of the album structure.
TEST(DiscViewOnTheStereo, TheTreeTakesTheMdsGroupMap) {
  auto rig = MakeRigOf(panetest::GroupedMdProfile());
  SourceWin w = OpenFromBar(*rig, View::kKindMd);
  ASSERT_NE(w.view, nullptr);
  auto* md = dynamic_cast<CMdDeck*>(w.Pane().GetSourceDevice());
  ASSERT_NE(md, nullptr);
  ASSERT_TRUE(rig->PumpUntil([&] { return md->GetGroupCount(0) == 3; }));
  SendMessage(w.view, WM_COMMAND, 32920, 0);
  ASSERT_TRUE(rig->PumpUntil([&] { return md->IsGroupMode() && w.Panel().IsGroupMode(); }));
  std::vector<std::uint8_t> map;
  ASSERT_GT(w.Panel().GetGroupMap(&map), 0);
  EXPECT_EQ(w.Tree().GetGroupFlags(), map) << "group mode on";
  struct Case {
    const char* name;
    HintCode code;
    int v1, v2;
  };
  const Case cases[] = {
      {"group information", HintCode::kGroupInfo, 0, 0},
      {"a group row opened", HintCode::kGroupRow, 1, 1},
      {"the tree option", HintCode::kTreeOption, 0, 0},
      {"the album structure", HintCode::kStructureChanged, 0, 1},
  };
  const std::uint8_t none = 0;
  // The source panel answers group information with its notes on disc names.
  Boxes boxes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w.Tree().SetGroupFlags(&none, 0);
    const CUpdateHint h(GetSourceFunctionCode(slot::kMd), c.code, c.v1, c.v2);
    rig->doc->UpdateAllViews(nullptr, hint::kHintNumber, &h);
    test::Flush();
    EXPECT_EQ(w.Tree().GetGroupFlags(), map);
  }
  rig->app.CloseAllFrames();
}

// The edit boxes' keys as the view takes them: Escape closes the box of the
// disc title or of a track title and the MD keeps its old title; Enter
// writes what was typed.
TEST(DiscViewOnTheStereo, EscapeInATitleBoxWritesNothingAndEnterWrites) {
  const auto profile = sim::Profile::Parse(
      "model HXR-K704VT\nunits main cd md-a tuner timer\ninfo main 15 05 00 00 00 00 08 00 00 00\n"
      "version main 1.2\nversion md-a 1.10\nfunction cd\n"
      "md-a\n  title Road Songs\n  track 3:20 sp Early Start\n  track 4:05 sp Coffee at the Border\n"
      "  track 3:48 sp Wide Open Lanes\n  track 5:10 lp2 Dust and Chrome\n");
  ASSERT_TRUE(profile.has_value());
  auto rig = MakeRigOf(*profile);
  SourceWin w = OpenFromBar(*rig, View::kKindMd);
  ASSERT_NE(w.view, nullptr);
  ASSERT_EQ(w.view->GetSourceType(), slot::kMd);
  // "English": the label and the list show and write the single-byte titles.
  SendMessage(w.view, WM_COMMAND, 32778, 0);
  CSourceLabel* label = w.Panel().GetLabel();
  CTrackList* tracks = w.Panel().GetTrackList();
  ASSERT_NE(label, nullptr);
  ASSERT_NE(tracks, nullptr);
  ASSERT_TRUE(rig->PumpUntil([&] { return tracks->GetRowCount() == 4; }));
  ASSERT_EQ(label->GetTitleMode(), listmode::kFileName);

  auto discTitle = [&] { return rig->stereo.Md(0).disc->title; };
  auto trackTitle = [&] { return rig->stereo.Md(0).disc->tracks[1].title; };
  // Opens the box of the disc title or of track 2 with a click; its window.
  auto openBox = [&](bool disc) -> HWND {
    if (disc) {
      const POINT p = Middle(label->GetTitleRect());
      test::Click(w.Hwnd(), p.x, p.y);
      rig->Settle();
      return label->GetEditBox() != nullptr ? label->GetEditBox()->GetSafeHwnd() : nullptr;
    }
    const POINT p = ListRowPoint(*tracks, 2);
    for (int i = 0; i < 2 && tracks->GetEditBox() == nullptr; ++i) {
      test::Click(w.Hwnd(), p.x, p.y);
      rig->Settle();
    }
    return tracks->GetEditBox() != nullptr ? tracks->GetEditBox()->GetSafeHwnd() : nullptr;
  };
  struct Case {
    const char* what;
    bool disc;
    int key;
    const char* typed;
  } cases[] = {
      {"disc title, Escape", true, VK_ESCAPE, "Night Roads"},
      {"track title, Escape", false, VK_ESCAPE, "Tea at the Border"},
      {"disc title, Enter", true, VK_RETURN, "Evening Roads"},
      {"track title, Enter", false, VK_RETURN, "Tea by the River"},
  };
  Boxes boxes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string disc = discTitle(), track = trackTitle();
    const HWND box = openBox(c.disc);
    ASSERT_NE(box, nullptr);
    SetWindowText(box, c.typed);
    test::PressKey(c.key, box);
    rig->Settle();
    if (c.key == VK_ESCAPE) {
      EXPECT_EQ(label->GetEditBox(), nullptr);
      EXPECT_EQ(tracks->GetEditBox(), nullptr);
      rig->stereo.Advance(500);
      rig->Settle();
      EXPECT_EQ(discTitle(), disc);
      EXPECT_EQ(trackTitle(), track);
    } else {
      EXPECT_TRUE(rig->PumpUntil([&] { return (c.disc ? discTitle() : trackTitle()) == c.typed; }))
          << discTitle() << " / " << trackTitle();
      EXPECT_EQ(c.disc ? trackTitle() : discTitle(), c.disc ? track : disc) << "the other title stays";
      EXPECT_EQ(label->GetEditBox(), nullptr);
      // Enter in a track moves the box on to the next track: Escape leaves it.
      if (tracks->GetEditBox() != nullptr) {
        test::PressKey(VK_ESCAPE, tracks->GetEditBox()->GetSafeHwnd());
        rig->Settle();
        EXPECT_EQ(tracks->GetEditBox(), nullptr);
      }
    }
  }
  EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
  rig->app.CloseAllFrames();
}

TEST(DiscViewOnTheStereo, TunerBandsInTheTree) {
  auto rig = MakeRig("k704vt");
  SourceWin w = OpenFromBar(*rig, View::kKindTuner);
  ASSERT_NE(w.view, nullptr);
  EXPECT_EQ(w.view->GetSourceType(), slot::kTuner);
  EXPECT_NE(TreeRow(w.Tree(), "FM"), 0);
  EXPECT_NE(TreeRow(w.Tree(), "AM"), 0);
  EXPECT_EQ(w.Pane().GetFuncPanel(1), nullptr) << "no disc panels for the tuner";
  EXPECT_EQ(w.Pane().GetFuncPanel(2), nullptr);
  EXPECT_TRUE(Snapshot(w, "disc_view_tuner.png"));
  rig->app.CloseAllFrames();
}

TEST(DiscViewOnTheStereo, BusyBlocksClicksAndTheTreeBarIgnoresTheWheel) {
  auto rig = MakeRigOf(panetest::GroupedMdProfile());
  SourceWin w = OpenFromBar(*rig, View::kKindCd);
  ASSERT_NE(w.view, nullptr);

  // The MD in group mode (a tree longer than its frame); then the unit
  // reports a long operation (hint 30): clicks do nothing; the wheel still
  // reaches the tree, whose scroll bar is marked busy and ignores it.
  OpenFromBar(*rig, View::kKindMd);
  ASSERT_TRUE(rig->PumpUntil([&] { return w.view->GetSourceType() == slot::kMd; }));
  SendMessage(w.view, WM_COMMAND, 32920, 0);
  ASSERT_TRUE(rig->PumpUntil([&] { return w.Pane().GetTreeViewOption() == 4u; }));
  ASSERT_GT(w.Tree().GetTotalRows(), w.Tree().GetVisibleRows());
  ClickTreeRow(*rig, w, "CD1");
  const CUpdateHint busy(hint::kCategoryCdChanger, HintCode::kBusy, 1);
  rig->doc->UpdateAllViews(nullptr, hint::kHintNumber, &busy);
  EXPECT_TRUE(w.Pane().IsBusy());
  EXPECT_TRUE(w.view->IsInputBlocked());
  const int before = w.Pane().m_nCurrentItem;
  const int other = before == 2 ? 1 : 2;
  ClickTreeRow(*rig, w, "CD" + std::to_string(other));
  EXPECT_EQ(w.Pane().m_nCurrentItem, before) << "a click while busy does nothing";
  CMediaBase& tree = w.Tree();
  const int first = tree.GetFirstVisible();
  const POINT inTree = TreeRowPoint(tree, TreeRow(tree, "CD1"));
  auto wheel = [&] {
    for (int i = 0; i < 3; ++i) test::Wheel(w.Hwnd(), inTree.x, inTree.y, -120);
    test::Flush();
  };
  EXPECT_TRUE(tree.IsBusy());
  wheel();
  EXPECT_EQ(tree.GetFirstVisible(), first) << "the busy bar ignores the wheel";
  EXPECT_TRUE(Snapshot(w, "disc_view_busy.png"));
  const CUpdateHint done(hint::kCategoryCdChanger, HintCode::kBusy, 0);
  rig->doc->UpdateAllViews(nullptr, hint::kHintNumber, &done);
  EXPECT_FALSE(w.Pane().IsBusy());
  EXPECT_FALSE(tree.IsBusy());
  wheel();
  EXPECT_GT(tree.GetFirstVisible(), first) << "the wheel scrolls again";
  tree.ScrollTo(1, true);
  ClickTreeRow(*rig, w, "CD" + std::to_string(other));
  EXPECT_EQ(w.Pane().m_nCurrentItem, other);
  rig->app.CloseAllFrames();
}

}  // namespace

namespace {

using namespace dvtest;

// A pane replaced while its tool tips still stand: a tip of the old pane
// asked for its texts (as the screen-text writer asks every tip) asks its
// window for them, and the pane it asks stays alive through the call; it
// goes at the next turn of the pump. (Under AddressSanitizer a pane deleted
// during the call shows as a read of the freed tip.)
TEST(DiscViewOnTheStereo, ARetiredPanesToolTipAskedForItsTextsAfterThePaneChange) {
  auto rig = MakeRig("k704vt");
  SourceWin w = OpenFromBar(*rig, View::kKindCd);
  ASSERT_NE(w.view, nullptr);
  auto paneTips = [&] {
    std::vector<ToolTip*> tips;
    for (ToolTip* t : ToolTip::All())
      if (t->GetOwner() == w.Hwnd() && t != w.view->GetToolTip()) tips.push_back(t);
    return tips;
  };
  auto standing = [](ToolTip* tip) {
    const std::vector<ToolTip*> all = ToolTip::All();
    return std::find(all.begin(), all.end(), tip) != all.end();
  };
  const std::vector<ToolTip*> old = paneTips();
  ASSERT_FALSE(old.empty());
  w.view->SendSelfHint(srchint::kDisplayModeRequest, 3, 1);  // replaces the pane at once
  ASSERT_EQ(w.view->GetPaneKind(), 3);
  const std::size_t newAndOld = paneTips().size();
  int asked = 0;
  for (ToolTip* tip : old) {
    if (!standing(tip)) continue;
    for (const ToolTip::ToolInfo& tool : tip->Tools()) asked += tool.text.empty() ? 0 : 1;
    EXPECT_TRUE(standing(tip)) << "the old pane was deleted while its tip asked for a text";
  }
  EXPECT_GT(asked, 0);
  rig->Settle();
  EXPECT_EQ(paneTips().size(), newAndOld - old.size()) << "the old pane's tips go with it";
  rig->app.CloseAllFrames();
}

TEST(DiscViewOnTheStereo, DisplayModesDeviceTreeFilesAndDatabases) {
  auto rig = MakeRig("k704vt");
  SourceWin w = OpenFromBar(*rig, View::kKindCd);
  ASSERT_NE(w.view, nullptr);
  struct Step {
    int mode;
    int paneKind;
    std::uint32_t modeBit;
    const char* picture;
  };
  // 3 replaces the pane at once; 0 comes back the same way from 3.
  const Step steps[] = {{3, 3, dispflag::kModeInfo, "disc_view_mode3.png"},
                        {0, 0, dispflag::kModeDevice, "disc_view_mode0.png"}};
  for (const Step& s : steps) {
    w.view->SendSelfHint(srchint::kDisplayModeRequest, s.mode, 1);
    rig->Settle();
    EXPECT_EQ(w.view->GetPaneKind(), s.paneKind) << s.mode;
    EXPECT_EQ(w.view->GetPaneDisplayFlags() & dispflag::kModeBits, s.modeBit) << s.mode;
    EXPECT_EQ(w.Pane().GetDisplayFlags(), w.view->GetPaneDisplayFlags());
    EXPECT_TRUE(Snapshot(w, s.picture));
  }
  // Mode 1 goes through the unit's function: the PC music files come back
  // as a source change, and the pane is replaced then.
  w.view->SendSelfHint(srchint::kDisplayModeRequest, 1, 1);
  rig->Settle();
  EXPECT_EQ(w.view->GetReturnSource(), slot::kCd) << "the CD is remembered for the way back";
  ASSERT_TRUE(rig->PumpUntil([&] { return w.view->GetSourceType() == slot::kAudioFile; }));
  EXPECT_EQ(w.view->GetPaneKind(), 1);
  EXPECT_NE(dynamic_cast<CDiscPanelAlt*>(w.view->GetPane()), nullptr);
  EXPECT_TRUE(Snapshot(w, "disc_view_mode1.png"));
  // Back to the device tree selects the remembered source.
  w.view->SendSelfHint(srchint::kDisplayModeRequest, 0, 1);
  ASSERT_TRUE(rig->PumpUntil([&] { return w.view->GetSourceType() == slot::kCd; }));
  EXPECT_EQ(w.view->GetPaneKind(), 0);
  // The More hint (133) hangs the status strip below, 30 pixels taller.
  RECT before;
  GetWindowRect(w.frame->GetSafeHwnd(), &before);
  const CUpdateHint more(hint::kCategoryAll, srchint::kMore);
  rig->doc->UpdateAllViews(nullptr, hint::kHintNumber, &more);
  rig->Settle();
  EXPECT_TRUE(w.view->IsStatusStripShown());
  RECT after;
  GetWindowRect(w.frame->GetSafeHwnd(), &after);
  EXPECT_EQ(after.Height(), before.Height() + 30);
  EXPECT_TRUE(Snapshot(w, "disc_view_strip.png"));
  // A source panel made while the strip shows starts on the second page of
  // its More pair.
  rig->doc->GetMainUnit()->SelectFunction(slot::kMd);
  ASSERT_TRUE(rig->PumpUntil([&] { return w.view->GetSourceType() == slot::kMd; }));
  CPaneButtons* files = w.Pane().GetSourcePanel()->GetFileEditPanel();
  ASSERT_NE(files, nullptr);
  EXPECT_NE(files->GetButtonState(CFileEditPanel::kMoreFirst) & CSkinButton::kHidden, 0u);
  EXPECT_EQ(files->GetButtonState(CFileEditPanel::kMoreSecond) & CSkinButton::kHidden, 0u);
  rig->doc->UpdateAllViews(nullptr, hint::kHintNumber, &more);
  rig->Settle();
  EXPECT_FALSE(w.view->IsStatusStripShown());
  rig->app.CloseAllFrames();
}

// The CD-information service as the document sees it: one answer at hand.
class AnsweringCddb : public CCddbManagerApi {
 public:
  bool CreateHostWindow(plat::Window*) override { return true; }
  int GetAutoLookup() override { return 0; }
  int AttachClient(int) override { return 0; }
  int DetachClient() override { return 0; }
  int CancelClient(int) override { return 0; }
  int RequestLookup(const CCddbTocRequest&, int) override { return 0; }
  CCddbDiscInfo GetResult() override { return answer; }
  void SubmitDiscInfo(const CCddbDiscInfo&) override {}
  CCddbDiscInfo answer;
};

// A disc looked up from the disc library takes its new name in the
// library's tree as well as in the pane.
TEST(DiscViewOnTheStereo, ALookedUpDiscIsRenamedInTheLibrarysTree) {
  AnsweringCddb* cddb = nullptr;
  mbtest::RigOptions options;
  options.parts = [&cddb](CPartRegistry& parts) {
    parts.Provide<CCddbManagerApi>([&cddb](const PartContext&) -> std::unique_ptr<CCddbManagerApi> {
      auto made = std::make_unique<AnsweringCddb>();
      cddb = made.get();
      return made;
    });
  };
  auto rig = MakeRigOf(sim::Profile::Named("k704vt"), options);
  ASSERT_NE(cddb, nullptr);
  SourceWin w = OpenFromBar(*rig, View::kKindCd);
  ASSERT_NE(w.view, nullptr);
  w.view->SendSelfHint(srchint::kDisplayModeRequest, 3, 1);
  rig->Settle();
  std::string title;
  rig->doc->GetCdChanger()->GetDiscTitle(kTextFirst, &title, 1);
  const int row = TreeRow(w.Tree(), title);
  ASSERT_GT(row, 0) << title;
  const int record = w.Tree().GetNodeRecord(w.Tree().FindNodeByRow(row));
  rig->doc->SetLookupTarget(rig->doc->GetDatabase(CQuendayDoc::kDbCd), record);
  cddb->answer.language = "English";
  cddb->answer.title = "Harbour Tides";
  cddb->answer.artist = "The Quay Trio";
  rig->doc->OnCddbMessage(appmsg::kCddbResultReady, 0, CQuendayDoc::kCddbClient);
  rig->Settle();
  EXPECT_EQ(TreeRow(w.Tree(), title), 0) << "the old name stays in the tree";
  EXPECT_EQ(TreeRow(w.Tree(), "Harbour Tides"), row);
  rig->app.CloseAllFrames();
}

// The music files' tree of the window opens a closed folder when the hint
// that a new album lies in it carries the pane's display flags, and leaves
// it shut for another window's.
TEST(DiscViewOnTheStereo, TheFolderOfANewAlbumOpensInTheFilesTree) {
  auto rig = MakeRig("k704vt");
  CDiscDatabase* db = rig->doc->GetDatabase(CQuendayDoc::kDbAudioFiles);
  ASSERT_NE(db, nullptr);
  const int folder = db->AddFolder(-1, "Jazz");
  AlbumInfo info;
  std::strcpy(info.name, "Blue Hour");
  db->AddAlbum(folder, info);
  SourceWin w = OpenFromBar(*rig, View::kKindFileMedia);
  ASSERT_NE(w.view, nullptr);
  ASSERT_TRUE(rig->PumpUntil([&] { return w.view->GetSourceType() == slot::kAudioFile; }));
  auto* tree = dynamic_cast<CTreeList*>(&w.Tree());
  ASSERT_NE(tree, nullptr);
  // The files tree finds its records under index 3.
  const int node = w.Tree().FindNodeByRecord(3, folder);
  ASSERT_GT(node, 0);
  const int flags = static_cast<int>(w.Pane().GetDisplayFlags());
  for (const int hintFlags : {flags ^ static_cast<int>(dispflag::kModeBits), flags}) {
    tree->Collapse(node);
    ASSERT_FALSE(tree->IsNodeExpanded(node));
    const CUpdateHint open(hint::kCategoryAll, CFileEditPanel::kHintExpandRecord, folder, hintFlags);
    rig->doc->UpdateAllViews(nullptr, hint::kHintNumber, &open);
    rig->Settle();
    EXPECT_EQ(tree->IsNodeExpanded(node), hintFlags == flags) << hintFlags;
  }
  EXPECT_NE(TreeRow(w.Tree(), "Blue Hour"), 0);
  rig->app.CloseAllFrames();
}

TEST(DiscViewOnTheStereo, ViewModeAndRectangleAreStoredOnExitAndUsedAtTheNextStart) {
  auto rig = MakeRig("k704vt");
  SourceWin w = OpenFromBar(*rig, View::kKindMd);
  ASSERT_NE(w.view, nullptr);
  ASSERT_TRUE(rig->PumpUntil([&] { return w.view->GetSourceType() == slot::kMd; }));
  SendMessage(w.view, WM_COMMAND, 32774, 0);  // "Japanese" titles, one line
  EXPECT_EQ(w.view->GetViewMode(), listmode::kTitle);
  MoveWindow(w.frame, 60, 90, 450, 430, true);
  rig->Settle();
  RECT placed;
  GetWindowRect(w.frame->GetSafeHwnd(), &placed);
  rig->app.CloseAllFrames();
  rig->Settle();
  EXPECT_EQ(LoadProfileRectText(), std::to_string(placed.left) + "," + std::to_string(placed.top) + "," +
                                       std::to_string(placed.right) + "," + std::to_string(placed.bottom));
  EXPECT_EQ(CSubWindowView::LoadSubWindowViewMode(kindword::kSourceDevice), 0x40000);

  // The next window opens at the stored place; the PC music files start
  // with the stored view mode (the disc sources start in the file names).
  SourceWin again = OpenFromBar(*rig, View::kKindFileMedia);
  ASSERT_NE(again.view, nullptr);
  ASSERT_TRUE(rig->PumpUntil([&] { return again.view->GetSourceType() == slot::kAudioFile; }));
  EXPECT_EQ(again.view->GetViewMode(), listmode::kTitle);
  RECT now;
  GetWindowRect(again.frame->GetSafeHwnd(), &now);
  EXPECT_EQ(now.left, placed.left);
  EXPECT_EQ(now.top, placed.top);
  EXPECT_EQ(now.right, placed.right);
  EXPECT_LE(now.bottom, placed.bottom) << "fitted to whole rows of its own lists";
  EXPECT_GT(now.bottom, placed.bottom - 32);
  // The CD always shows the file names and gives the mode back afterwards.
  OpenFromBar(*rig, View::kKindCd);
  ASSERT_TRUE(rig->PumpUntil([&] { return again.view->GetSourceType() == slot::kCd; }));
  EXPECT_EQ(again.view->GetViewMode(), listmode::kFileName);
  OpenFromBar(*rig, View::kKindMd);
  ASSERT_TRUE(rig->PumpUntil([&] { return again.view->GetSourceType() == slot::kMd; }));
  EXPECT_EQ(again.view->GetViewMode(), listmode::kTitle);
  rig->app.CloseAllFrames();
}

// A stored view mode that names no title mode (a word of two modes, a word
// of none) opens the music files in their file names, as nothing stored.
TEST(DiscViewOnTheStereo, AStoredViewModeThatNamesNoTitleModeOpensTheFileNames) {
  auto rig = MakeRig("k704vt");
  for (int stored : {0x30000, 12345}) {
    SCOPED_TRACE(stored);
    CSubWindowView::SaveSubWindowViewMode(dispflag::kSourceWindow | dispflag::kModeDevice, stored);
    SourceWin w = OpenFromBar(*rig, View::kKindFileMedia);
    ASSERT_NE(w.view, nullptr);
    ASSERT_TRUE(rig->PumpUntil([&] { return w.view->GetSourceType() == slot::kAudioFile; }));
    EXPECT_EQ(w.view->GetViewMode(), listmode::kFileName);
    CTrackList* list = w.view->GetPane()->GetSourcePanel()->GetTrackList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetModeWord(), listmode::kFileName);
    rig->app.CloseAllFrames();
    rig->Settle();
  }
}

// The music files' "FileName" column stays chosen while another source
// shows its own, and the next start opens on it again; the caption above
// the list names each column chosen.
TEST(DiscViewOnTheStereo, TheFilesKeepTheirFileNameColumnAcrossASourceChangeAndARestart) {
  auto rig = MakeRig("k704vt");
  CDiscDatabase* db = rig->doc->GetDatabase(CQuendayDoc::kDbAudioFiles);
  ASSERT_NE(db, nullptr);
  AlbumInfo info;
  std::strcpy(info.name, "Blue Hour");
  db->AddAlbum(-1, info);
  SourceWin w = OpenFromBar(*rig, View::kKindFileMedia);
  ASSERT_NE(w.view, nullptr);
  ASSERT_TRUE(rig->PumpUntil([&] { return w.view->GetSourceType() == slot::kAudioFile; }));
  auto shown = [&] {
    CTrackList* list = w.view->GetPane()->GetSourcePanel()->GetTrackList();
    return list != nullptr ? std::optional(list->GetModeWord()) : std::nullopt;
  };
  ASSERT_TRUE(ClickTreeRow(*rig, w, "Blue Hour"));
  // Each choice redraws the column's caption in place of the last.
  tavtest::TextFitWatch fit;
  SendMessage(w.view, WM_COMMAND, 32774, 0);  // "TitleName"
  rig->Settle();
  EXPECT_EQ(shown(), listmode::kTitle);
  SendMessage(w.view, WM_COMMAND, 32778, 0);  // "FileName"
  rig->Settle();
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
  EXPECT_EQ(w.view->GetViewMode(), listmode::kFileName);
  EXPECT_EQ(shown(), listmode::kFileName);
  for (const int kind : {View::kKindCd, View::kKindMd, View::kKindFileMedia}) {
    OpenFromBar(*rig, kind);
    rig->Settle();
  }
  ASSERT_TRUE(rig->PumpUntil([&] { return w.view->GetSourceType() == slot::kAudioFile; }));
  EXPECT_EQ(w.view->GetViewMode(), listmode::kFileName) << "FileName after the CD and the MD";
  EXPECT_EQ(shown(), listmode::kFileName);
  rig->app.CloseAllFrames();
  rig->Settle();
  EXPECT_EQ(CSubWindowView::LoadSubWindowViewMode(kindword::kSourceDevice), 0x80000);

  SourceWin again = OpenFromBar(*rig, View::kKindFileMedia);
  ASSERT_NE(again.view, nullptr);
  ASSERT_TRUE(rig->PumpUntil([&] { return again.view->GetSourceType() == slot::kAudioFile; }));
  EXPECT_EQ(again.view->GetViewMode(), listmode::kFileName) << "FileName at the next start";
  rig->app.CloseAllFrames();
}

// The web radio's pane: its transport, preset and Edit buttons are the
// stops of the first function group (Ctrl+P finds Play there), its More
// buttons stand in the source panel's group.
TEST(DiscViewOnTheStereo, TheWebRadioButtonsAreKeyboardStopsOfTheirGroups) {
  auto rig = MakeRig("k704vt");
  SourceWin w = OpenFromBar(*rig, View::kKindCd);
  ASSERT_NE(w.view, nullptr);
  const CUpdateHint change(hint::kCategoryAll, srchint::kChangeSource, SlotNumber(slot::kWebRadio));
  rig->doc->UpdateAllViews(nullptr, hint::kHintNumber, &change);
  rig->Settle();
  ASSERT_EQ(w.view->GetSourceType(), slot::kWebRadio);
  auto* web = dynamic_cast<CWebRadioFuncPanel*>(w.Pane().GetFuncPanel(0));
  ASSERT_NE(web, nullptr);
  int play = 0, more = 0;
  for (int i = 0; i < w.view->GetHotSpotCount(); ++i) {
    const KeyHotSpot& s = w.view->GetHotSpots()[i];
    if (s.id == -5 && s.value == 'P') ++play;
    const RECT m = web->GetButtonRect(CWebRadioFuncPanel::kMoreFirst);
    if (s.id == -2 && s.rc.left <= m.left && s.rc.right >= m.right && s.rc.top <= m.top) ++more;
  }
  EXPECT_EQ(play, 1) << "Play among the first group's stops";
  EXPECT_GE(more, 1) << "the More button among the source panel's stops";
  rig->app.CloseAllFrames();
}

TEST(DiscViewOnTheStereo, WithoutEquipmentTheFilesShowAndCloseAsksWhetherToQuit) {
  mbtest::RigOptions none;
  none.equipment = false;
  auto rig = MakeRig("k704vt", none);
  rig->app.OpenDiscWindow(kindword::kSourceFiles);
  SourceWin w;
  w.frame = swtest::SourceFrame(*rig);
  ASSERT_NE(w.frame, nullptr);
  w.view = dynamic_cast<CDiscView*>(w.frame->GetView());
  ASSERT_NE(w.view, nullptr);
  EXPECT_EQ(w.view->GetPaneKind(), 1);
  EXPECT_EQ(w.view->GetPaneDisplayFlags() & dispflag::kModeBits, dispflag::kModeFiles);
  EXPECT_TRUE(Snapshot(w, "disc_view_no_connected.png"));
  int asked = 0;
  test::SetDialogHook([&](Dialog& dlg) {
    ++asked;
    dlg.EndDialog(IDCANCEL);
  });
  swtest::ClickCaption(w.frame, CSubWindowView::kCaptionClose);
  test::SetDialogHook(nullptr);
  EXPECT_EQ(asked, 1) << "the exit dialog";
  EXPECT_TRUE(IsWindowVisible(w.frame)) << "Cancel keeps the window";
  rig->app.CloseAllFrames();
}

}  // namespace

// The play-mode commands of the track area's button reach the changer and
// the button shows the new mode at once ("ALL DISCS" at position 0).
TEST(DiscViewOnTheStereo, PlayModeCommandsSetTheChangerAndTheButtonFollows) {
  auto rig = MakeRig("k704vt");
  SourceWin w = OpenFromBar(*rig, View::kKindCd);
  ASSERT_NE(w.view, nullptr);
  CModeButton* button = w.Pane().GetTrackArea()->GetPlayModeButton();
  ASSERT_NE(button, nullptr);
  CDiscDeck* deck = w.Pane().GetSourceDevice();
  ASSERT_NE(deck, nullptr);
  const struct {
    unsigned command;
    int mode;
    int position;
  } cases[] = {{CDiscView::kCmdAllDiscs, 1, 0}, {CDiscView::kCmdOneDisc, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    SendMessage(w.view, WM_COMMAND, c.command, 0);
    EXPECT_EQ(deck->GetPlayMode2(), c.mode);
    EXPECT_EQ(button->GetPosition(), c.position);
  }
  rig->app.CloseAllFrames();
}

// The window's commands with a value reach what they set: each time-mode
// command the pane's time mode, each repeat command the changer's repeat
// mode, each recording-mode command the MD's recording mode.
TEST(DiscViewOnTheStereo, ValueCommandsSetTheirOwnModes) {
  auto rig = MakeRig("k704vt");
  SourceWin w = OpenFromBar(*rig, View::kKindCd);
  ASSERT_NE(w.view, nullptr);
  const struct {
    unsigned command;
    int mode;
  } times[] = {
      {CDiscView::kCmdTimeElapsed, 2},       {CDiscView::kCmdTimeTrackRemain, 3},    {CDiscView::kCmdTimeDiscRemain, 4},
      {CDiscView::kCmdTimeDiscElapsed, 5},   {CDiscView::kCmdTimeSceneElapsed, 6},   {CDiscView::kCmdTimeChapterElapsed, 7},
      {CDiscView::kCmdTimeChapterRemain, 8}, {CDiscView::kCmdTimeTotal, 1},          {CDiscView::kCmdTimeElapsed, 2},
  };
  for (const auto& c : times) {
    SCOPED_TRACE(c.command);
    SendMessage(w.view, WM_COMMAND, c.command, 0);
    EXPECT_EQ(w.Pane().GetTimeMode(), c.mode);
  }
  CDiscDeck* cd = w.Pane().GetSourceDevice();
  ASSERT_NE(cd, nullptr);
  const struct {
    unsigned command;
    int mode;
  } repeats[] = {{CDiscView::kCmdRepeat, 1}, {CDiscView::kCmdRepeatOne, 2}, {CDiscView::kCmdRepeatOff, 0}};
  for (const auto& c : repeats) {
    SCOPED_TRACE(c.command);
    SendMessage(w.view, WM_COMMAND, c.command, 0);
    EXPECT_TRUE(rig->PumpUntil([&] { return cd->GetPlayMode0() == c.mode; })) << cd->GetPlayMode0();
  }

  SourceWin md = OpenFromBar(*rig, View::kKindMd);
  ASSERT_TRUE(rig->PumpUntil([&] { return w.view->GetSourceType() == slot::kMd; }));
  CMdDeck* deck = rig->doc->GetMdA();
  ASSERT_NE(deck, nullptr);
  const struct {
    unsigned command;
    int mode;
  } recModes[] = {{CDiscView::kCmdRecMono, 1}, {CDiscView::kCmdRecLp2, 2}, {CDiscView::kCmdRecLp4, 3},
                  {CDiscView::kCmdRecStereo, 0}};
  for (const auto& c : recModes) {
    SCOPED_TRACE(c.command);
    SendMessage(w.view, WM_COMMAND, c.command, 0);
    EXPECT_TRUE(rig->PumpUntil([&] { return deck->GetRecMode() == c.mode; })) << deck->GetRecMode();
  }
  rig->app.CloseAllFrames();
}

namespace {

// The keyboard's focus mark is laid over the ring each paint repaints; it
// stays on the screen through full repaints of the source window, each one
// as the one before.
TEST(DiscViewOnTheStereo, TheFocusMarkStaysThroughFullRepaints) {
  auto rig = MakeRig("k704vt");
  SourceWin w = OpenFromBar(*rig, View::kKindCd);
  ASSERT_NE(w.view, nullptr);
  rig->Settle();
  CFocusHighlight& focus = CSkinContext::GetFocusHighlight();
  const RECT mark = focus.GetRect();
  ASSERT_FALSE(IsRectEmpty(mark));
  RECT client;
  GetClientRect(w.Hwnd(), &client);
  // The two rings of the mark's left side.
  auto ring = [&] {
    const std::vector<std::uint32_t> px = test::GrabSurface(w.Hwnd());
    std::vector<std::uint32_t> out;
    for (int y = mark.top; y < mark.bottom; ++y)
      for (int x = mark.left; x < mark.left + 2; ++x) out.push_back(px[static_cast<std::size_t>(y * client.right + x)]);
    return out;
  };
  const std::vector<std::uint32_t> shown = ring();
  // Without the mark those pixels differ: the mark was there.
  const int style = focus.GetStyle(), id = focus.GetId();
  focus.Clear(w.Hwnd());
  rig->Settle();
  EXPECT_NE(ring(), shown);
  focus.Set(style, mark.left, mark.top, mark.right, mark.bottom, id);
  focus.Repaint(w.Hwnd());
  rig->Settle();
  ASSERT_EQ(ring(), shown);
  for (int paint = 1; paint <= 3; ++paint) {
    InvalidateRect(w.Hwnd(), nullptr, true);
    UpdateWindow(w.Hwnd());
    rig->Settle();
    EXPECT_EQ(ring(), shown) << "full repaint " << paint;
  }
}

}  // namespace
