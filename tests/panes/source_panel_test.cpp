// The source panel against the simulated stereo: its children by source,
// the MD group-mode swap, the hints it hands on, the input strip switching
// the stereo (and asking first while a recording runs), and screenshots.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "discdb/disc_database.h"
#include "panes/group_list.h"
#include "panes/group_list_ctrl.h"
#include "panes/source_draw_part.h"
#include "panes/source_label.h"
#include "platform/core/whole_file.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "platform/ui/shell.h"
#include "units/changer_deck.h"
#include "units/hint_payloads.h"
#include "tests/panes/panes_test_util.h"
#include "tests/panes/source_panel_rig.h"
#include "units/md_deck.h"
#include "units/system_unit.h"
#include "units/update_hint.h"
#include "tests/common/window_kinds.h"

using namespace plat;
using panetest::PanelRig;

namespace {

using panetest::Boxes;
using panetest::OutPath;
using panetest::PanelProfile;

// Four media entries in the order handed to SetMediaRows. The disc entry in front takes no strip
// row, so the strip counts from the second entry: tape is row 0, analog in row 1, optical in row
// 2. The strip tests below click and measure by these row numbers, so a reordering here has to be
// followed there.
constexpr MediaRowEntry kStripRows[] = {
    {slot::kCd, 1}, {slot::kTape, 0}, {slot::kAnalogIn, 0}, {slot::kOpticalIn, 0}};

TEST(SourcePanel, ChildrenFollowTheSourceKind) {
  const struct {
    const char* name;
    FunctionSlot source;
    // The label flag stands for the time part as well, and for whether a hint can move the current
    // item: the tuner has lists but no label, so its hints must leave the item alone.
    bool lists, label;
  } kCases[] = {
      {"CD", slot::kCd, true, true},
      {"MD", slot::kMd, true, true},
      {"tuner: lists only", slot::kTuner, true, false},
      {"tape: the input strip", slot::kTape, false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    PanelRig rig(PanelProfile(), c.source, listmode::kFileName);
    ASSERT_TRUE(rig.ok);
    CSourcePanel& panel = rig.panel();
    EXPECT_EQ(panel.GetTrackList() != nullptr, c.lists);
    EXPECT_EQ(panel.GetGroupList() != nullptr, c.lists);
    EXPECT_EQ(panel.GetLabel() != nullptr, c.label);
    EXPECT_EQ(panel.GetTimePart() != nullptr, c.label);
    // One such hint is counted because the view joined the document and received its panel before
    // Create ran. The view logs nothing while it has no panel, so a hint sent from the panel's
    // constructor would be missed.
    EXPECT_EQ(rig.view.CountHints(GetSourceFunctionCode(c.source), HintCode::kListMode), 1) << "Create announces the list mode";
    // Without all five children a hint changes nothing (the tuner's lists
    // keep their disc).
    const int before = panel.m_nCurrentItem;
    // The hint goes straight to the panel, past the view's category filter and its log. It names
    // the item after the current one, so taking it is visible: with item 0 current, a CD panel
    // ends at 1 and a tape panel stays at 0.
    panel.OnUpdate(nullptr, 0, CUpdateHint(GetSourceFunctionCode(c.source), listhint::kOpenItem, before + 1));
    EXPECT_EQ(panel.m_nCurrentItem, c.label ? before + 1 : before);
  }
}

TEST(SourcePanel, ShowsTheDiscOfItsSource) {
  PanelRig rig(PanelProfile(), slot::kCd, listmode::kFileName);
  ASSERT_TRUE(rig.ok);
  CSourcePanel& panel = rig.panel();
  // The disc reaches the panel through the simulated stereo's answers, so both the track count and
  // a title are waited for: the count alone could be right while the titles are still under way.
  // Rows count from 1, which makes "Low Tide" row 1.
  ASSERT_TRUE(rig.bar.PumpUntil([&] {
    std::string first, second;
    panel.GetTrackList()->GetRowTexts(1, &first, &second);
    return panel.GetTrackCount() == 3 && first == "Low Tide";
  }));
  EXPECT_EQ(panel.GetShownList(), panel.GetTrackList());
  // The label's height is asked of the panel, while the caption and list points are fixed places
  // in the 440 by 400 view, at y 10 and y 200. A change of the layout can therefore upset the
  // latter two.
  const RECT label = panel.GetLabel()->GetRect();
  EXPECT_EQ(panel.HitTest(POINT{100, (label.top + label.bottom) / 2}), CSourcePanel::kHitLabel);
  EXPECT_EQ(panel.HitTest(POINT{100, 10}), CSourcePanel::kHitElsewhere) << "the caption row";
  EXPECT_EQ(panel.HitTest(POINT{100, 200}), CSourcePanel::kHitList);
  rig.view.Repaint();
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), OutPath("source_panel_cd.png")));
}

TEST(SourcePanel, ListModesChooseTheShownList) {
  PanelRig rig(PanelProfile(), slot::kCd, listmode::kFileName);
  ASSERT_TRUE(rig.ok);
  CSourcePanel& panel = rig.panel();
  EXPECT_EQ(panel.GetShownList(), panel.GetTrackList());
  panel.SetListMode(CSourcePanel::kListGroups);
  EXPECT_EQ(panel.GetShownList(), panel.GetGroupList());
  EXPECT_EQ(panel.GetCreateOption(), CSourcePanel::kListGroups);
  // One hint comes from Create and one from the SetListMode above. A mode change that announced
  // itself twice would give 3.
  EXPECT_EQ(rig.view.CountHints(hint::kCategoryCdChanger, HintCode::kListMode), 2);
  // The variant is a list of its own: the shown list is neither the track list nor the group list
  // while this mode holds.
  panel.SetListMode(CSourcePanel::kListVariant);
  EXPECT_NE(panel.GetShownList(), panel.GetGroupList());
  EXPECT_NE(panel.GetShownList(), panel.GetTrackList());
}

TEST(SourcePanel, GroupModeSwapsTheMdListOnlyOnAChange) {
  PanelRig cd(PanelProfile(), slot::kCd, listmode::kFileName);
  ASSERT_TRUE(cd.ok);
  EXPECT_FALSE(cd.panel().SetGroupMode(1)) << "only the MD has a group mode";
  // This rig lives on to the end of the test beside the MD rig, so its panel is dropped first. The
  // view stays behind without one, which its message and hint handlers allow for: they test the
  // panel before they use it.
  cd.view.panel.reset();

  PanelRig rig(PanelProfile(), slot::kMd, listmode::kFileName);
  ASSERT_TRUE(rig.ok);
  CSourcePanel& panel = rig.panel();
  // The fourth row is the disc's last track, so its title together with a count of 4 shows that
  // the list is filled before the screenshot is taken.
  ASSERT_TRUE(rig.bar.PumpUntil([&] {
    std::string first, second;
    panel.GetTrackList()->GetRowTexts(4, &first, &second);
    return panel.GetTrackCount() == 4 && first == "Night Drive";
  }));
  rig.view.Repaint();
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), OutPath("source_panel_md.png")));
  EXPECT_FALSE(panel.SetGroupMode(0)) << "no change";
  auto* md = dynamic_cast<CMdDeck*>(panel.GetDevice());
  ASSERT_NE(md, nullptr);
  // The groups have to be read from the disc before the swap. Then the deck is set to group mode
  // and after it the panel, whose SetGroupMode returns true just for a real change of its own
  // list.
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return md->GetGroupCount(0) == 2; }));
  md->Groups().SetGroupMode(1);
  ASSERT_TRUE(panel.SetGroupMode(1));
  // The swap puts a list of another class in the place of the old one. GetTrackList is therefore
  // asked again after each swap in this test, and a pointer kept from before would not be the
  // shown list.
  EXPECT_NE(dynamic_cast<CGroupListCtrl*>(panel.GetTrackList()), nullptr);
  EXPECT_TRUE(panel.IsGroupMode());
  EXPECT_FALSE(panel.SetGroupMode(1));
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return panel.GetTrackList()->GetRowCount() > 0; }));
  rig.view.Repaint();
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), OutPath("source_panel_md_groups.png")));
  // The deck still stands in group mode here; the argument to the panel decides which list it
  // builds.
  ASSERT_TRUE(panel.SetGroupMode(0));
  EXPECT_EQ(dynamic_cast<CGroupListCtrl*>(panel.GetTrackList()), nullptr);
}

// Hints acted on only by the panels whose display flags they name.
TEST(SourcePanel, SelectionHintsActOnlyOnThePanelsTheyName) {
  // The two hints carry the window flag in different values: the title edit has it in the second,
  // behind the 2, and the selection of all rows has it in the first. Each is sent once with this
  // panel's flag and once with another's, which must leave no row selected and no edit box open.
  const struct {
    const char* name;
    HintCode code;
    int v1, v2;
    int selected;  // rows selected afterwards
    bool editing;
  } kCases[] = {
      {"110 for the source window opens the title edit", HintCode::kBeginTitleEdit, 2, kindword::kSourceDevice, 1, true},
      {"110 for the dubbing target is ignored", HintCode::kBeginTitleEdit, 2, kindword::kDubbingTargetDevice, 0, false},
      {"112 for the source window selects every row", HintCode::kSelectAll, kindword::kSourceDevice, 0, 3, false},
      {"112 for another window is ignored", HintCode::kSelectAll, kindword::kDubbingDevice, 0, 0, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    PanelRig rig(PanelProfile(), slot::kCd, listmode::kFileName);
    ASSERT_TRUE(rig.ok);
    CSourcePanel& panel = rig.panel();
    // The rows must be there before the hint is sent, since selecting all of an unfilled list
    // could not give the 3 that the table expects.
    ASSERT_TRUE(rig.bar.PumpUntil([&] { return panel.GetTrackCount() == 3; }));
    panel.OnUpdate(nullptr, 0, CUpdateHint(hint::kCategoryCdChanger, c.code, c.v1, c.v2));
    EXPECT_EQ(panel.GetSelectedTrackCount(), c.selected);
    EXPECT_EQ(panel.GetTrackList()->GetEditBox() != nullptr, c.editing);
  }
}

TEST(SourcePanel, StripClickSwitchesTheStereo) {
  PanelRig rig(PanelProfile(), slot::kTape, listmode::kFileName);
  ASSERT_TRUE(rig.ok);
  CSourcePanel& panel = rig.panel();
  // The return value counts the entries taken, the disc entry included, hence 4 here against 3
  // strip rows. Icon numbers follow the strip rows, so optical in, the last of the four entries,
  // has icon 2.
  EXPECT_EQ(panel.SetMediaRows(kStripRows, 4), 4);
  EXPECT_EQ(panel.GetStripRowCount(), 3) << "the disc entry is no strip row";
  EXPECT_EQ(panel.StripIconOf(slot::kOpticalIn), 2);
  const RECT second = panel.GetStripRowRect(1);
  EXPECT_EQ(second.top - panel.GetStripRowRect(0).top, CSourcePanel::kStripRowStep);
  EXPECT_EQ(second.right - second.left, CSourcePanel::kStripIconWidth);
  EXPECT_EQ(second.bottom - second.top, CSourcePanel::kStripIconHeight);
  rig.view.Repaint();
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), OutPath("source_panel_tape.png")));
  // The own row's frame carries its corner parts (amber), the others' their
  // own.
  const RECT own = panel.GetStripRowRect(0);
  // The point lies outside the icon, one pixel left of it and two above, where the frame's corner
  // is drawn. It is read from the view's back buffer, not from the window, so it shows what the
  // panel itself painted.
  EXPECT_EQ(rig.view.back.GetPixel(own.left - 1, own.top - 2), RGB(0xFF, 0xB3, 0x47));
  EXPECT_NE(rig.view.back.GetPixel(second.left - 1, second.top - 2), RGB(0xFF, 0xB3, 0x47));

  // Called directly, a point 5 pixels left of the row hits nothing and gives 0. The click after it
  // takes the whole way through the window's messages and lands in row 1, analog in.
  EXPECT_EQ(panel.SelectInputFunction(second.left - 5, second.top), 0) << "beside the strip";
  test::Click(rig.view.GetSafeHwnd(), second.left + 10, second.top + 10);
  test::Flush();
  // The click merely starts the change; the unit reports the new slot after the simulated stereo
  // has answered, so the test pumps until then.
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return rig.bar.Unit()->GetCurrentSlot() == slot::kAnalogIn; }));
}

// On the dubbing window's source side an arrow leads from each strip row
// to the right: it starts 5 pixels right of the row, its top 2 pixels above
// the row's middle (the own row's amber shaft lies 3 pixels under its top).
TEST(SourcePanel, TheDubbingSourceSidesArrowsStartBesideTheRowsMiddle) {
  PanelRig rig(PanelProfile(), slot::kTape, listmode::kFileName, 0,
               dispflag::kDubbingWindow | dispflag::kDubbingSource | 0x4);
  ASSERT_TRUE(rig.ok);
  CSourcePanel& panel = rig.panel();
  panel.SetMediaRows(kStripRows, 4);
  rig.view.Repaint();
  const RECT own = panel.GetStripRowRect(0);
  const int middle = (own.top + own.bottom) / 2;
  const COLORREF amber = RGB(0xFF, 0xB3, 0x47);
  // The sums follow from the arrow's top at middle - 2 and the shaft 3 pixels below it. For a row
  // from 100 to 120 the middle is 110, the arrow begins at 108 and the amber shaft fills 111 to
  // 113. The probes take its first and last line, then one pixel above it and one to the left of
  // its start at right + 5.
  EXPECT_EQ(rig.view.back.GetPixel(own.right + 5, middle + 1), amber) << "the shaft's first column";
  EXPECT_EQ(rig.view.back.GetPixel(own.right + 20, middle + 3), amber) << "the shaft's last row";
  EXPECT_NE(rig.view.back.GetPixel(own.right + 20, middle), amber) << "above the shaft";
  EXPECT_NE(rig.view.back.GetPixel(own.right + 4, middle + 1), amber) << "left of the arrow";
}

TEST(SourcePanel, StripClickAsksBeforeAbortingARecording) {
  // Both answers run on a fresh rig, so an abort or a switch in one pass cannot colour the next.
  for (const int answer : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(answer);
    PanelRig rig(PanelProfile(), slot::kTape, listmode::kFileName);
    ASSERT_TRUE(rig.ok);
    ASSERT_NE(rig.n.recJob, nullptr);
    rig.n.recJob->state = 1;  // tracks registered
    CSourcePanel& panel = rig.panel();
    panel.SetMediaRows(kStripRows, 4);
    const FunctionSlot before = rig.bar.Unit()->GetCurrentSlot();
    Boxes boxes(answer);
    const RECT third = panel.GetStripRowRect(2);
    // The result is 1 for both answers: it tells that a strip row was hit, not that the stereo was
    // switched. Whether it was switched shows in the abort count and in the unit's slot below.
    EXPECT_EQ(panel.SelectInputFunction(third.left + 4, third.top + 4), 1);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Changing the function will abort recording. Continue anyway?");
    EXPECT_EQ(rig.n.recJob->aborts, answer == IDOK ? 1 : 0);
    if (answer == IDOK) {
      ASSERT_TRUE(rig.bar.PumpUntil([&] { return rig.bar.Unit()->GetCurrentSlot() == slot::kOpticalIn; }));
    } else {
      // Nothing is expected to happen after Cancel, so there is no event to wait for. Settling
      // first gives a wrongly sent switch the time to arrive before the slot is compared.
      rig.bar.Settle();
      EXPECT_EQ(rig.bar.Unit()->GetCurrentSlot(), before);
    }
  }
}

}  // namespace

namespace {

// Reads in binary mode so that the CR LF pairs the tests compare are not translated. A file that
// cannot be opened gives an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A clipboard that cannot be opened gives "<closed>", so a failed comparison shows whether the
// clipboard was out of reach or held other text. Once opened it is closed again before the return,
// as other users of the clipboard are shut out until then.
std::string ClipboardText(HWND owner) {
  std::string text;
  if (!OpenClipboard(owner)) return "<closed>";
  GetClipboardText(&text);
  CloseClipboard();
  return text;
}

// Compares the first of the row's two texts, the title; the second is fetched because the call
// hands out both. Rows count from 1.
bool RowTextIs(CSourcePanel& panel, int row, const std::string& want) {
  std::string first, second;
  panel.GetTrackList()->GetRowTexts(row, &first, &second);
  return first == want;
}

TEST(SourcePanelTitles, CopyWritesOneCrLfLinePerTrackToTheFileAndTheClipboard) {
  PanelRig rig(PanelProfile(), slot::kCd, listmode::kFileName);
  ASSERT_TRUE(rig.ok);
  CSourcePanel& panel = rig.panel();
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return panel.GetTrackCount() == 3 && RowTextIs(panel, 3, "Lantern"); }));
  rig.bar.Unit()->ClearCapabilities(0x20);
  panel.CopyTitles();
  const std::string path = rig.bar.app.AppPath() + kTitleCopyFileName;
  // Each track gives its title and a CR LF, the last one too. The file and the clipboard must hold
  // the same bytes.
  EXPECT_EQ(ReadFile(path), "Low Tide\r\nGulls\r\nLantern\r\n");
  EXPECT_EQ(ClipboardText(rig.view.GetSafeHwnd()), "Low Tide\r\nGulls\r\nLantern\r\n");
  EXPECT_TRUE(HaveCopiedTitles());

  // With track artists every title line is followed by its artist line.
  CDiscDatabase* db = GetDiscDatabase(&rig.bar.app, GetDiscDatabaseIndex(&rig.bar.app, slot::kCd));
  ASSERT_NE(db, nullptr);
  auto* cd = dynamic_cast<CChangerDeck*>(panel.GetDevice());
  ASSERT_NE(cd, nullptr);
  // The profile names no track artists, so each artist line is empty and shows as a second CR LF:
  // three tracks give six lines. Composing the text directly checks this form without touching the
  // copy file just written.
  EXPECT_EQ(ComposeTitleCopy(*db, cd->FindDiscRecord(0), 0, true), "Low Tide\r\n\r\nGulls\r\n\r\nLantern\r\n\r\n");
  EXPECT_EQ(ComposeTitleCopy(*db, -1, 0, true), "") << "a disc without record gives no lines";

  // Pasted onto the MD: the file is read, not the clipboard.
  if (OpenClipboard(rig.view.GetSafeHwnd())) {
    // Other text is put on the clipboard so that the two sources of a paste differ. Were the
    // clipboard read, "Not" would become the first title in place of "Low Tide".
    EmptyClipboard();
    SetClipboardText("Not\r\nFrom\r\nUs\r\n");
    CloseClipboard();
  }
  // A second panel on the same view and back buffer. The view forwards messages and hints to its
  // own CD panel alone, so this one is driven by direct calls. Being declared after the rig it is
  // destroyed before it, and so before the window and device context it was given.
  CSourcePanel md(&rig.bar.app, slot::kMd, &rig.view, kindword::kSourceDevice, &rig.view.backDc);
  md.Layout(panetest::PanelRecordFilling(panetest::PanelView::kWidth, panetest::PanelView::kHeight));
  md.Create(listmode::kFileName, 0);
  // All four MD titles must be known before the paste: the last check is about the fourth, which
  // the three copied lines do not reach.
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return md.GetTrackCount() == 4 && RowTextIs(md, 4, "Night Drive"); }));
  Boxes boxes(IDYES);
  md.PasteTitles();
  // Reads the titles from the simulated deck, not from the panel, so the test proves that they
  // were written to the disc and not just shown. Without a disc the result is empty.
  auto titles = [&] {
    std::vector<std::string> out;
    const sim::MdDeck::State state = rig.bar.stereo.Md(0);
    if (state.disc)
      for (const auto& t : state.disc->tracks) out.push_back(t.title);
    return out;
  };
  // The size is tested first, as the index would otherwise run past an empty vector. The third
  // title is the last of the pasted ones, so the first two are compared after it has arrived.
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return titles().size() == 4 && titles()[2] == "Lantern"; }));
  EXPECT_EQ(titles()[0], "Low Tide");
  EXPECT_EQ(titles()[1], "Gulls");
  EXPECT_NE(titles()[3].find("Night Drive"), std::string::npos) << "a fourth track keeps its title";
}

// The copy replaces the copy file whole: a copy whose save fails (a full
// disk) leaves the earlier one as it was and does not offer a paste, while
// the clipboard still gets the titles.
TEST(SourcePanelTitles, ACopyThatCannotBeSavedLeavesTheEarlierCopyWhole) {
  PanelRig rig(PanelProfile(), slot::kCd, listmode::kFileName);
  ASSERT_TRUE(rig.ok);
  CSourcePanel& panel = rig.panel();
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return panel.GetTrackCount() == 3 && RowTextIs(panel, 3, "Lantern"); }));
  rig.bar.Unit()->ClearCapabilities(0x20);
  const std::string path = rig.bar.app.AppPath() + kTitleCopyFileName;
  {
    // A known earlier copy is written by hand, in a block of its own so that the stream is closed
    // and its bytes are in the file before CopyTitles works on it.
    std::ofstream earlier(path, std::ios::binary | std::ios::trunc);
    earlier << "Earlier\r\nCopy\r\n";
  }
  // (Run on its own, as the suite runs each test, no copy was made before.)
  const bool copiedBefore = HaveCopiedTitles();
  Boxes boxes(IDOK);
  // The fault strikes at the write step alone; 0 lets the other steps of a save go on. Taking it
  // away right after the copy matters, because the second CopyTitles below has to succeed in the
  // same test.
  plat::test::SetSaveFault([](plat::SaveStep step, const std::string&) { return step == plat::SaveStep::kWrite ? ENOSPC : 0; });
  panel.CopyTitles();
  plat::test::SetSaveFault(nullptr);
  // The failure is told in a box that may come up after CopyTitles has returned, hence the
  // pumping. Exactly one box is allowed, and it must name the copy file.
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return !boxes.texts.empty(); }));
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_NE(boxes.texts[0].find(kTitleCopyFileName), std::string::npos) << "the failed save is told: " << boxes.texts[0];
  EXPECT_EQ(ReadFile(path), "Earlier\r\nCopy\r\n");
  EXPECT_EQ(HaveCopiedTitles(), copiedBefore);
  EXPECT_EQ(ClipboardText(rig.view.GetSafeHwnd()), "Low Tide\r\nGulls\r\nLantern\r\n");
  // The same call again without the fault replaces the file whole: nothing of the earlier text may
  // remain, and a paste is now offered.
  panel.CopyTitles();
  EXPECT_EQ(ReadFile(path), "Low Tide\r\nGulls\r\nLantern\r\n");
  EXPECT_TRUE(HaveCopiedTitles());
}

// No copy of titles is 4 MB large: a copy file of more is set aside and
// nothing is pasted; one of exactly 4 MB is pasted.
TEST(SourcePanelTitles, APasteFileOverFourMegabytesIsSetAsideAndPastesNothing) {
  PanelRig rig(PanelProfile(), slot::kCd, listmode::kFileName);
  ASSERT_TRUE(rig.ok);
  CSourcePanel& panel = rig.panel();
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return panel.GetTrackCount() == 3 && RowTextIs(panel, 3, "Lantern"); }));
  rig.bar.Unit()->ClearCapabilities(0x20);
  const std::string path = rig.bar.app.AppPath() + kTitleCopyFileName;
  const std::string overwrite = LoadString(kIdsOverwriteTexts);
  // The order of the sizes matters, since both passes share one panel. The file that is too large
  // comes first, while row 1 still reads "Low Tide"; the other way round the accepted paste would
  // already have made it "Ebb".
  for (const std::size_t size : {plat::filelimit::kTitleCopy + 1, plat::filelimit::kTitleCopy}) {
    SCOPED_TRACE(size);
    std::string text = "Ebb\r\nFlood\r\n";
    // The two title lines are padded with blanks to the exact size, so the two passes differ by a
    // single byte and both files begin with titles that could be pasted.
    text.resize(size, ' ');
    {
      // The stream closes at the end of this block. Otherwise part of the text could still sit in
      // its buffer when PasteTitles looks at the file's size.
      std::ofstream file(path, std::ios::binary | std::ios::trunc);
      file << text;
    }
    // Clears what an earlier pass or run set aside, so the file found below was made by this
    // paste. Removing a file that is not there is no error.
    std::filesystem::remove(path + ".damaged");
    Boxes boxes(IDYES);
    panel.PasteTitles();
    // The overwrite question is the sign that a paste got as far as changing titles. It is looked
    // for among all boxes, because the pass with the large file may show a message of another
    // kind.
    const bool asked = std::find(boxes.texts.begin(), boxes.texts.end(), overwrite) != boxes.texts.end();
    if (size > plat::filelimit::kTitleCopy) {
      EXPECT_FALSE(asked) << "nothing pasted";
      EXPECT_FALSE(std::filesystem::exists(path));
      EXPECT_EQ(std::filesystem::file_size(path + ".damaged"), size) << "set aside whole";
      EXPECT_TRUE(RowTextIs(panel, 1, "Low Tide"));
    } else {
      EXPECT_TRUE(asked);
      EXPECT_TRUE(RowTextIs(panel, 1, "Ebb"));
      EXPECT_TRUE(RowTextIs(panel, 2, "Flood"));
    }
  }
}

TEST(SourcePanelTitles, DragsResolveToPairsOfLabelAndRows) {
  PanelRig rig(PanelProfile(), slot::kCd, listmode::kFileName);
  ASSERT_TRUE(rig.ok);
  CSourcePanel& panel = rig.panel();
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return panel.GetTrackCount() == 3 && RowTextIs(panel, 3, "Lantern"); }));
  RECT row2;
  panel.GetTrackList()->GetRowRect(2, &row2);
  const POINT label{panel.GetLabel()->GetHitRect().left + 4, panel.GetLabel()->GetHitRect().top + 4};
  const POINT onRow2{(row2.left + row2.right) / 2, row2.top + 2};
  // Two pixels from the left and lower edges of the view, at (2, 398), where neither the label nor
  // a list row lies.
  const POINT outside{2, panetest::PanelView::kHeight - 2};
  // In the results 0 stands for the label, a positive number for a row and -1 for no target. The
  // label is thus a source and a target for a drag that starts on it, but no target for a drag
  // that starts on a row: that gives (2, -1), just as ending outside does.
  const struct {
    const char* name;
    POINT start, end;
    int from, to;
  } kCases[] = {
      {"label to a row", label, onRow2, 0, 2},
      {"label to the label", label, label, 0, 0},
      {"a row to the label", onRow2, label, 2, -1},
      {"a row to outside", onRow2, outside, 2, -1},
      {"outside to a row", outside, onRow2, -1, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The caller hands in the first visible row at the start of the drag.
    int from = panel.GetTrackList()->GetFirstVisibleRow(), to = 0;
    // The start row goes in as well as out, so it is set anew for each case. The end row begins at
    // 0 and must become -1 where the drag has no target.
    panel.DropOnLists(c.start.x, c.start.y, c.end.x, c.end.y, &from, &to);
    EXPECT_EQ(from, c.from);
    EXPECT_EQ(to, c.to);
  }
  RECT rc{};
  // Returns 1 and fills the rectangle when there is something to drop on, here the label, and 0
  // when there is not.
  EXPECT_EQ(panel.GetDropRect(label.x, label.y, &rc), 1);
  EXPECT_EQ(rc.top, panel.GetLabel()->GetRect().top);
  EXPECT_EQ(panel.GetDropRect(outside.x, outside.y, &rc), 0);

  // In list mode 1 the group variant stands over the label's place: a drag
  // there is the variant's own, the label takes no part.
  panel.SetListMode(CSourcePanel::kListVariant);
  CSkinListBase* variant = panel.GetShownList();
  ASSERT_NE(variant, nullptr);
  ASSERT_TRUE(PtInRect(variant->GetListRect(), label));
  int from = variant->GetFirstVisibleRow(), to = 0;
  panel.DropOnLists(label.x, label.y, label.x, label.y, &from, &to);
  // The expected rows are asked of the variant itself, in the order a drag needs: first the start,
  // with 0 as third argument and no earlier row (-1), then the end, with 1 and the start row just
  // found.
  EXPECT_EQ(from, variant->GetDropRow(label.x, label.y, 0, -1));
  EXPECT_EQ(to, variant->GetDropRow(label.x, label.y, 1, from));
}

}  // namespace

namespace {

// Button panels standing in for the source window's: the ERASE button
// covers a corner outside the list; erases and hints are counted.
class FakeButtons : public CPaneButtons {
 public:
  // Left and top belong to the button, right and bottom do not: it covers x 0 to 3 and y 390 to
  // 399. A drop at (1, 395) therefore hits it and one at (30, 395) misses.
  static constexpr RECT kErase{0, 390, 4, 400};
  explicit FakeButtons(int kind) : kind(kind) {}
  void SetCurrentItem(int) override {}
  // Counted apart from SetSelectionFlag, since a test below requires that hints never lead to this
  // call while they do lead to the other.
  void SetSelection(int, int, int) override { ++mediaSelections; }
  void SetSelectionFlag(int) override { ++selections; }
  void Rebind(FunctionSlot) override {}
  void Refresh() override { ++refreshes; }
  void OnUpdate(const CUpdateHint&) override { ++hints; }
  void Layout(std::span<const RECT>, bool) override {}
  void Paint(Dc&) override {}
  void OnLButtonDown(unsigned, POINT) override {}
  // The result is the button's number plus one, which leaves 0 free to mean no button even if a
  // button has the number 0.
  int HitTest(POINT pt) override { return IsOnButton(pt, kEraseButton) ? kEraseButton + 1 : 0; }
  bool IsOnButton(POINT pt, int button) override {
    return button == kEraseButton && pt.x >= kErase.left && pt.x < kErase.right && pt.y >= kErase.top &&
           pt.y < kErase.bottom;
  }
  // The one switch holds for whichever button is asked about, so a test can disable ERASE without
  // naming it.
  std::uint32_t GetButtonState(int) override { return disabled ? kDisabledBit : 0; }
  // Nothing is erased; the argument is kept instead, 1 for the whole disc and 0 for the selected
  // tracks. The list grows with each call, so an unwanted second erase shows as an extra entry.
  void EraseSelection(int all, CSkinListBase*) override { erases.push_back(all); }
  int kind;
  bool disabled = false;
  // The media tree's selection handed in, and the selection flags taken.
  int mediaSelections = 0, selections = 0, refreshes = 0, hints = 0;
  std::vector<int> erases;
};

// The neighbours with stand-in button panels, each kept as made.
struct FakeButtonsNeighbours : panetest::MediaNeighbours {
  // Hands each new panel to its caller, who owns it, and notes a plain pointer to it in the order
  // of making. The pointers are good only as long as the source panel keeps its button panels:
  // after the panel is reset they must not be used.
  struct Factory : CPaneButtonsFactory {
    explicit Factory(std::vector<FakeButtons*>* made) : made(made) {}
    std::unique_ptr<CPaneButtons> NewPaneButtons(int kind, FunctionSlot, Window*, std::uint32_t, Dc*) override {
      auto p = std::make_unique<FakeButtons>(kind);
      made->push_back(p.get());
      return p;
    }
    std::vector<FakeButtons*>* made;
  };
  // Provides the button factory in place of the base's parts. The rig calls this before it opens
  // the view, so the factory is registered by the time the source panel asks for its button
  // panels.
  void RegisterPaneParts(CPartRegistry& registry) override {
    registry.Provide<CPaneButtonsFactory>([this](const PartContext&) { return std::make_unique<Factory>(&made); });
  }
  // The file-edit panel is the first one made. The checked access throws if the source panel made
  // none, instead of reading past the end.
  FakeButtons& FileEdit() { return *made.at(0); }
  std::vector<FakeButtons*> made;
};
using ButtonsRig = panetest::PanelRigOf<FakeButtonsNeighbours>;

// A change of titles or of the album structure (hint 105) reaches the
// file-edit panel before the list is drawn again, and then, as a busy
// notice does, the list and both panels: the file-edit panel twice, the
// MD edit panel once; the shown list is drawn anew.
TEST(SourcePanel, AStructureChangeTellsTheFileEditPanelFirstAndRedrawsTheList) {
  ButtonsRig rig(PanelProfile(), slot::kMd, listmode::kFileName);
  ASSERT_TRUE(rig.ok);
  CSourcePanel& panel = rig.panel();
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return panel.GetTrackCount() == 4; }));
  ASSERT_EQ(rig.n.made.size(), 2u);
  FakeButtons& fileEdit = rig.n.FileEdit();
  FakeButtons& mdEdit = *rig.n.made.at(1);
  // Hints already came in while the disc was being read, so the test compares differences and not
  // totals.
  const int fileBefore = fileEdit.hints, mdBefore = mdEdit.hints;
  RECT row1;
  panel.GetTrackList()->GetRowRect(1, &row1);
  const POINT inRow{(row1.left + row1.right) / 2, (row1.top + row1.bottom) / 2};
  const COLORREF shown = rig.view.backDc.GetPixel(inRow.x, inRow.y);
  // The row is painted over with the inverse of a colour sampled from it. Inverting flips all 24
  // colour bits, 0x2A2D32 becoming 0xD5D2CD, so the two differ whatever the skin uses, and finding
  // the old colour again proves a redraw.
  rig.view.backDc.FillSolidRect(row1, shown ^ 0xFFFFFF);
  panel.OnUpdate(nullptr, 0, CUpdateHint(hint::kCategoryMdA, HintCode::kStructureChanged, 0, 255));
  EXPECT_EQ(fileEdit.hints - fileBefore, 2);
  EXPECT_EQ(mdEdit.hints - mdBefore, 1);
  EXPECT_EQ(rig.view.backDc.GetPixel(inRow.x, inRow.y), shown) << "the list drawn again";
}

TEST(SourcePanelTitles, DropOnEraseErasesOnlyWhenTheDiscMayBeChanged) {
  const struct {
    const char* name;
    bool fromLabel;
    int recState;
    bool disabled;
    std::vector<int> erases;
  } kCases[] = {
      {"the label: the whole disc", true, 0, false, {1}},
      {"a row: the selected tracks", false, 0, false, {0}},
      {"tracks registered for recording", false, 1, false, {0}},
      {"during a recording nothing", false, 2, false, {}},
      {"a disabled ERASE nothing", true, 0, true, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ButtonsRig rig(PanelProfile(), slot::kMd, listmode::kFileName);
    ASSERT_TRUE(rig.ok);
    FakeButtonsNeighbours& maker = rig.n;
    CSourcePanel& panel = rig.panel();
    ASSERT_EQ(maker.made.size(), 2u) << "the file-edit and the MD edit panel";
    EXPECT_EQ(maker.made[0]->kind, CPaneButtons::kFileEdit);
    ASSERT_TRUE(rig.bar.PumpUntil([&] { return panel.GetTrackCount() == 4 && RowTextIs(panel, 4, "Night Drive"); }));
    // The recording state and the disabled button are set after the disc has loaded, so they act
    // on the drop alone and not on the filling of the list.
    rig.n.recJob->state = c.recState;
    maker.FileEdit().disabled = c.disabled;
    RECT row2;
    panel.GetTrackList()->GetRowRect(2, &row2);
    const RECT label = panel.GetLabel()->GetHitRect();
    const POINT start = c.fromLabel ? POINT{label.left + 4, label.top + 4} : POINT{(row2.left + row2.right) / 2, row2.top + 2};
    panel.DropOnEraseButton(start.x, start.y, 1, 395, panel.GetTrackList()->GetFirstVisibleRow());
    EXPECT_EQ(maker.FileEdit().erases, c.erases);
    // Ending beside the button erases nothing.
    panel.DropOnEraseButton(start.x, start.y, 30, 395, panel.GetTrackList()->GetFirstVisibleRow());
    // The same list is expected after the second drop, which ends at x 30: as the entries add up,
    // {0} would turn into {0, 0} if this drop erased too.
    EXPECT_EQ(maker.FileEdit().erases, c.erases);
  }
}

TEST(SourcePanel, ButtonPanelsFollowTheSelectionAndTheHints) {
  ButtonsRig rig(PanelProfile(), slot::kCd, listmode::kFileName);
  ASSERT_TRUE(rig.ok);
  FakeButtonsNeighbours& maker = rig.n;
  CSourcePanel& panel = rig.panel();
  ASSERT_EQ(maker.made.size(), 2u);
  for (FakeButtons* b : maker.made) *b = FakeButtons(b->kind);
  const int cd = hint::kCategoryCdChanger;
  // The counts are per button panel, and both panels must show the same. A hint may bring the
  // selection, the hint itself or a refresh; the current track brings none of them. Hint 111
  // carries a window flag in its second value and is dropped unless it fits this panel.
  const struct {
    const char* name;
    CUpdateHint hint;
    int selections, hints, refreshes;
  } kCases[] = {
      {"6: selection, then the hint", CUpdateHint(cd, HintCode::kCurrentDisc), 1, 1, 0},
      {"15: the hint", CUpdateHint(cd, HintCode::kTracksReloaded), 0, 1, 0},
      {"124: refresh", CUpdateHint(cd, HintCode::kSelectionChanged), 0, 0, 1},
      {"8: the list only", CUpdateHint(cd, HintCode::kCurrentTrack), 0, 0, 0},
      {"111 for another window: nothing", CUpdateHint(cd, HintCode::kEraseToList, 0, kindword::kDubbingDevice), 0, 0, 0},
      {"111 for this window", CUpdateHint(cd, HintCode::kEraseToList, 0, kindword::kSourceDevice), 1, 1, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Assigning a fresh object in place sets the counters to zero while the address stays the
    // same, so the pointers held by the source panel and by the maker remain good.
    for (FakeButtons* b : maker.made) *b = FakeButtons(b->kind);
    panel.OnUpdate(nullptr, 0, c.hint);
    for (FakeButtons* b : maker.made) {
      EXPECT_EQ(b->mediaSelections, 0) << "the tree's selection stays as the pane gave it";
      EXPECT_EQ(b->selections, c.selections);
      EXPECT_EQ(b->hints, c.hints);
      EXPECT_EQ(b->refreshes, c.refreshes);
    }
  }
}

// What the panel names under a point: its label (in the group variant's
// list mode the list, which takes the label's place), its list, its time
// part, the ERASE button of a button panel, anything else of it; a panel
// without a label names nothing.
TEST(SourcePanel, HitTestNamesTheLabelListTimePartAndEraseButton) {
  ButtonsRig rig(PanelProfile(), slot::kCd, listmode::kFileName);
  ASSERT_TRUE(rig.ok);
  CSourcePanel& panel = rig.panel();
  auto middle = [](const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
  const POINT label = middle(panel.GetLabel()->GetRect());
  const POINT time = middle(panel.GetTimePart()->GetRect());
  const POINT list = middle(panel.GetListRect());
  const POINT erase = middle(FakeButtons::kErase);
  const POINT caption{100, 10};
  // The points are taken once, in the first list mode, and used for all cases. The label's point
  // is the one that tells the modes apart: it answers as the label for tracks and groups, and as
  // the list for the variant. The time part answers the same in both modes it is tried in.
  const struct {
    int listMode;
    POINT pt;
    int code;
  } kCases[] = {
      {CSourcePanel::kListTracks, label, CSourcePanel::kHitLabel},
      {CSourcePanel::kListTracks, list, CSourcePanel::kHitList},
      {CSourcePanel::kListTracks, time, CSourcePanel::kHitTime},
      {CSourcePanel::kListTracks, erase, CSourcePanel::kHitEraseButtons},
      {CSourcePanel::kListTracks, caption, CSourcePanel::kHitElsewhere},
      {CSourcePanel::kListVariant, label, CSourcePanel::kHitList},
      {CSourcePanel::kListVariant, time, CSourcePanel::kHitTime},
      {CSourcePanel::kListGroups, label, CSourcePanel::kHitLabel},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "list mode " << c.listMode << " at " << c.pt.x << "," << c.pt.y);
    panel.SetListMode(c.listMode);
    EXPECT_EQ(panel.HitTest(c.pt), c.code);
  }
  // The first panel goes before the tape rig is opened, while its own view and document still
  // stand. The tape panel has no label, and so even a point well inside it names nothing.
  rig.view.panel.reset();
  PanelRig tape(PanelProfile(), slot::kTape, listmode::kFileName);
  ASSERT_TRUE(tape.ok);
  EXPECT_EQ(tape.panel().HitTest(POINT{50, 50}), CSourcePanel::kHitNothing);
}

// A presence report (1, 19) that finds the disc of the panel's creation
// still there tells nobody; one that finds it gone tells the children once.
TEST(SourcePanel, APresenceReportOfTheSameDiscChangesNothing) {
  ButtonsRig rig(PanelProfile(), slot::kCd, listmode::kFileName);
  ASSERT_TRUE(rig.ok);
  CSourcePanel& panel = rig.panel();
  // A precondition: if the disc were missing from the start, the report below would not be one of
  // an unchanged disc and the zero counts would prove nothing.
  ASSERT_NE(panel.GetDevice()->IsDiscPresent(panel.m_nCurrentItem), 0);
  const CUpdateHint presence(hint::kCategoryCdChanger, listhint::kDeviceState, 19);
  // Drops the hints counted while the rig was opened, so that what is found afterwards comes from
  // the presence report.
  for (FakeButtons* b : rig.n.made) *b = FakeButtons(b->kind);
  panel.OnUpdate(nullptr, 0, presence);
  for (FakeButtons* b : rig.n.made) EXPECT_EQ(b->hints, 0);
}

// A click on the disc title opens its box only while no recording runs
// (the recording job idle or its tracks only registered).
TEST(SourcePanel, AClickOnTheTitleWhileTheDeckRecordsOpensNoBox) {
  PanelRig rig(PanelProfile(), slot::kCd, listmode::kFileName);
  ASSERT_TRUE(rig.ok);
  ASSERT_NE(rig.n.recJob, nullptr);
  CSourcePanel& panel = rig.panel();
  CSourceLabel& label = *panel.GetLabel();
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return panel.GetTrackCount() == 3; }));
  // The two states that open the box are 0 and 1. The negative one is in the table because a check
  // for states above 1 alone would let it through.
  const struct {
    const char* name;
    int state;
    bool box;
  } kCases[] = {
      {"idle", 0, true},         {"tracks registered", 1, true}, {"starting", 2, false},
      {"recording a track", 3, false}, {"stopping", 6, false},   {"registering", -1, false},
  };
  const RECT title = label.GetTitleRect();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    rig.n.recJob->state = c.state;
    test::Click(rig.view.GetSafeHwnd(), (title.left + title.right) / 2, (title.top + title.bottom) / 2);
    test::Flush();
    EXPECT_EQ(label.GetEditBox() != nullptr, c.box);
    // The cases share one label, so a box left open by one would be found by the next and hide a
    // refusal. The call is also made after cases that opened none.
    label.CancelTitleEdit();
  }
  // The job is idle again before the rig is taken down, so the teardown does not meet a recording
  // that seems to run.
  rig.n.recJob->state = 0;
}

// A new source with its title-column mode (hint 130) repaints as a change
// of function does: the caption row above the label is drawn again.
TEST(SourcePanel, ASourceChangeRepaintsTheCaptionRow) {
  PanelRig rig(PanelProfile(), slot::kCd, listmode::kFileName);
  ASSERT_TRUE(rig.ok);
  CSourcePanel& panel = rig.panel();
  const RECT row = panel.GetPartRect(0, 40);
  // One pixel of the caption row is remembered and the whole row is then filled with its inverse,
  // so the old colour can come back only by a repaint.
  const COLORREF before = rig.view.backDc.GetPixel(row.left + 8, row.top + 4);
  const COLORREF blot = before ^ 0xFFFFFF;
  rig.view.backDc.FillSolidRect(row, blot);
  // Opening the panel may have sent hints already; clearing the log makes the count of 1 at the
  // end belong to this source change.
  rig.view.hints.clear();
  panel.OnUpdate(nullptr, 0, CUpdateHint(hint::kCategoryCdChanger, hintdata::SourceChanged{.source = slot::kCd, .titleColumnMode = listmode::kTitle}));
  EXPECT_EQ(rig.view.backDc.GetPixel(row.left + 8, row.top + 4), before);
  EXPECT_EQ(panel.GetTrackList()->GetModeWord(), listmode::kTitle);
  // The views rebuild their keyboard spots: the mode button may have come
  // or gone with the source.
  rig.bar.Settle();
  EXPECT_EQ(rig.view.CountHints(hint::kCategoryCdChanger, HintCode::kFocusRedraw), 1);
}

}  // namespace

namespace {

TEST(SourcePanelTitles, InGroupModeTheLabelDropsAsTheFirstTrack) {
  PanelRig rig(PanelProfile(), slot::kMd, listmode::kFileName);
  ASSERT_TRUE(rig.ok);
  CSourcePanel& panel = rig.panel();
  auto* md = dynamic_cast<CMdDeck*>(panel.GetDevice());
  ASSERT_NE(md, nullptr);
  // The groups must be known and the deck set to group mode before the panel swaps its list. The
  // new list then fills in its own time, which is why its rows are waited for before row 2 is
  // measured.
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return md->GetGroupCount(0) == 2; }));
  md->Groups().SetGroupMode(1);
  ASSERT_TRUE(panel.SetGroupMode(1));
  auto* groups = dynamic_cast<CGroupListCtrl*>(panel.GetTrackList());
  ASSERT_NE(groups, nullptr);
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return groups->GetRowCount() > 0; }));
  const RECT label = panel.GetLabel()->GetHitRect();
  const POINT onLabel{label.left + 4, label.top + 4};
  RECT row2;
  groups->GetRowRect(2, &row2);
  const POINT onRow2{(row2.left + row2.right) / 2, row2.top + 2};

  int from = groups->GetFirstVisibleRow(), to = 0;
  // A drag that begins and ends on the label gives (0, 0), the same as in the plain track list: it
  // is not mapped to a track.
  panel.DropOnLists(onLabel.x, onLabel.y, onLabel.x, onLabel.y, &from, &to);
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, 0);

  // Into the list: the drag is that of track 1, mapped by the group list.
  from = groups->GetFirstVisibleRow();
  panel.DropOnLists(onLabel.x, onLabel.y, onRow2.x, onRow2.y, &from, &to);
  // The label enters as track 1, not as 0. The end row and its second reading, taken with 1 as the
  // start row, go to MapDragRows, which changes both numbers in place. Asking the group list for
  // the expected values keeps the test free of how headings and tracks are spread over its rows.
  int wantFrom = 1, wantTo = groups->GetDropRow(onRow2.x, onRow2.y, 0, -1);
  groups->MapDragRows(&wantFrom, &wantTo, groups->GetDropRow(onRow2.x, onRow2.y, 1, 1));
  EXPECT_EQ(from, wantFrom);
  EXPECT_EQ(to, wantTo);
}

}  // namespace
