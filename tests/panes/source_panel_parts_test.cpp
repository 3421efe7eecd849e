// The source panel's registration check, its title-column mode button by
// menu 429's positions, its keyboard hot spots and the MD group-mode
// queries, against the simulated stereo.
#include <gtest/gtest.h>

#include <set>

#include "app/api/pc_sources.h"
#include "app/pccd_drive_api.h"
#include "panes/group_list_ctrl.h"
#include "panes/source_draw_part.h"
#include "panes/source_label.h"
#include "skin/mode_button.h"
#include "tests/panes/source_panel_rig.h"
#include "units/md_deck.h"
#include "units/update_hint.h"
#include "tests/common/window_kinds.h"

using namespace plat;
using panetest::PanelRig;

namespace {


// A source whose tracks have the given lengths, missing files and data
// tracks (numbers from 1).
class RegistrationDeck : public CDiscDeck, public CFileMediaApi, public CPccdDriveApi {
 public:
  RegistrationDeck(CCommDriver* link, CUnitDocument* doc, CSystemUnit* unit) : CDiscDeck(0x31, link, doc, unit, nullptr) {}
  int Refresh() override { return 0; }
  int GetTrackCount(int) override { return static_cast<int>(seconds.size()); }
  int GetTrackTime(int, int track) override {
    return track >= 1 && track <= static_cast<int>(seconds.size()) ? seconds[static_cast<std::size_t>(track - 1)] : 0;
  }
  int GetDiscText(int, std::string* out, int) override {
    out->clear();
    return 0;
  }
  int IsTrackFileMissing(int index, int) override { return missing.count(index + 1) != 0 ? 1 : 0; }
  int GetDriveList(int*) override { return 0; }
  int GetCurrentDrive() override { return -1; }
  bool IsDriveAvailable(int) override { return false; }
  int SelectDrive(int) override { return 0; }
  int IsDataTrack(int track) const override { return data.count(track) != 0 ? 1 : 0; }
  std::vector<int> seconds;
  std::set<int> missing, data;
};

}  // namespace

TEST(SourcePanelParts, RegistrationCheckNamesTheFirstReasonAgainstRegistering) {
  PanelRig rig(panetest::PanelProfile(), slot::kCd, listmode::kFileName);
  ASSERT_TRUE(rig.ok);
  CSourcePanel& panel = rig.panel();
  RegistrationDeck deck(rig.bar.app.m_pLink.get(), rig.bar.doc.get(), rig.bar.doc->GetMainUnit());
  std::vector<int> many(450, 200);
  const struct {
    const char* name;
    FunctionSlot source;
    bool device;
    std::vector<int> seconds;
    std::set<int> missing, data;
    int expected;
  } kCases[] = {
      {"no device", slot::kAudioFile, false, {200}, {}, {}, 63354},
      {"music files that may be registered", slot::kAudioFile, true, {200, 6}, {}, {}, 0},
      {"a missing music file", slot::kAudioFile, true, {200, 300}, {2}, {}, 63181},
      {"a track of five seconds", slot::kAudioFile, true, {200, 5}, {}, {}, 63260},
      {"the first failing track decides", slot::kAudioFile, true, {5, 200}, {2}, {}, 63260},
      {"the 420th of 450 tracks is checked too", slot::kAudioFile, true, many, {420}, {}, 63181},
      {"a PC CD with a data track", slot::kPcCd, true, {200, 200, 200}, {}, {3}, 63182},
      {"a PC CD of audio tracks; short ones pass", slot::kPcCd, true, {200, 2}, {}, {}, 0},
      {"a CD changer is not checked", slot::kCd, true, {1}, {1}, {1}, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    deck.seconds = c.seconds;
    deck.missing = c.missing;
    deck.data = c.data;
    panel.m_nSourceType = c.source;
    panel.m_pDevice = c.device ? &deck : nullptr;
    EXPECT_EQ(panel.CheckTracksForRegistration(1), c.expected);
  }
  panel.m_pDevice = nullptr;
  panel.m_nSourceType = slot::kCd;
}

TEST(SourcePanelParts, ModeButtonShowsMenu429sPositionOfTheTitleMode) {
  const struct {
    const char* name;
    FunctionSlot source;
    TitleMode mode;
    bool group;
    int position;
  } kCases[] = {
      {"CD title", slot::kCd, listmode::kTitle, false, 0},
      {"CD file name", slot::kCd, listmode::kFileName, false, 1},
      {"CD both", slot::kCd, listmode::kTitleOverFile, false, 2},
      {"CD with an artist word of the hard-disk unit", slot::kCd, listmode::kThird, false, 3},
      {"MD normal mode", slot::kMd, listmode::kFileName, false, 0},
      {"MD group mode", slot::kMd, listmode::kFileName, true, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    PanelRig rig(panetest::PanelProfile(), c.source, c.mode);
    ASSERT_TRUE(rig.ok);
    CSourcePanel& panel = rig.panel();
    EXPECT_EQ(panel.GetModeButton(), nullptr) << "made by the pane, not by Create";
    if (c.group) {
      ASSERT_TRUE(panel.SetGroupMode(1));
    }
    const RECT listBefore = panel.GetListRect();
    panel.RebuildTimeModeButton();
    ASSERT_NE(panel.GetModeButton(), nullptr);
    EXPECT_EQ(panel.GetTitleModePosition(), c.position);
    // A position beyond the button's names leaves the shown one.
    if (c.position < 3) {
      EXPECT_EQ(panel.GetModeButton()->GetPosition(), c.position);
    }
    // The button sits in the caption row above the label: the list stays.
    EXPECT_EQ(panel.GetListRect().top, listBefore.top);
    EXPECT_LT(panel.GetModeButton()->GetButtonRect().bottom, panel.GetLabel()->GetRect().top);
  }
  // The tape has no mode button.
  PanelRig tape(panetest::PanelProfile(), slot::kTape, listmode::kFileName);
  ASSERT_TRUE(tape.ok);
  tape.panel().RebuildTimeModeButton();
  EXPECT_EQ(tape.panel().GetModeButton(), nullptr);
}

// The panel's own art: the caption row and the list's column captions as
// each source shows them (a place not drawn keeps the panel's colour), the
// PC music files' caption beside their mode button; a picture of each.
TEST(SourcePanelParts, CaptionArtOfEachSource) {
  // The dark face of a caption plate; the grounds of the two rows.
  const COLORREF kPlate = RGB(0x2A, 0x2D, 0x32);
  struct Case {
    const char* name;
    FunctionSlot source;
    int listMode;
    std::set<int> drawn;  // places 0 to 5 that show a caption
    const char* picture;
    // A place whose caption is narrower than the place (its width): the
    // rest shows the panel's colour, in the list's upper band too.
    int narrowPlace = -1, placeWidth = 0;
  };
  const Case cases[] = {
      {"CD tracks", slot::kCd, 0, {0, 1, 3, 4, 5}, "source_panel_captions_cd.png"},
      {"MD tracks", slot::kMd, 0, {0, 1, 2, 3, 4, 5}, "source_panel_captions_md.png"},
      {"MD groups", slot::kMd, 2, {0, 1, 2, 3, 4}, nullptr},
      {"hard-disk albums", slot::kHd, 2, {2, 3, 4}, "source_panel_captions_hd.png", 4, 56},
      {"PC music files", slot::kAudioFile, 0, {0, 1, 2, 3, 4, 5}, "source_panel_captions_files.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PanelRig rig(panetest::PanelProfile(), c.source, listmode::kTitle, c.listMode);
    ASSERT_TRUE(rig.ok);
    CSourcePanel& panel = rig.panel();
    panel.RebuildTimeModeButton();
    rig.view.Repaint();
    for (int place = 0; place < CSourcePanel::kCaptionPlaces; ++place) {
      const RECT r = panel.GetPartRect(place, 30);
      bool plate = false;
      for (int y = r.top; y < r.bottom && !plate; ++y)
        for (int x = r.left; x < r.right && !plate; ++x) plate = rig.view.back.GetPixel(x, y) == kPlate;
      EXPECT_EQ(plate, c.drawn.count(place) != 0) << "place " << place;
    }
    if (c.narrowPlace >= 0) {
      const RECT r = panel.GetPartRect(c.narrowPlace, c.placeWidth);
      EXPECT_EQ(rig.view.back.GetPixel(r.right - 2, (r.top + r.bottom) / 2), CSourcePanel::kPaneColour);
    }
    if (c.picture != nullptr) {
      EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), std::string(TAVREL_TEST_OUT_DIR) + "/" + c.picture));
    }
  }
  // The PC music files name what their track list shows in the mode area:
  // white letters there.
  PanelRig files(panetest::PanelProfile(), slot::kAudioFile, listmode::kTitle);
  ASSERT_TRUE(files.ok);
  files.panel().RebuildTimeModeButton();
  files.view.Repaint();
  ASSERT_NE(files.panel().GetModeButton(), nullptr);
  const RECT area = files.panel().GetModeButton()->GetTextRect();
  int light = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left - 12; x < area.right; ++x) {
      const COLORREF c = files.view.back.GetPixel(x, y);
      light += GetRValue(c) > 0xD0 && GetGValue(c) > 0xD0 && GetBValue(c) > 0xD0 ? 1 : 0;
    }
  EXPECT_GT(light, 10) << "the caption is written";
}

// The panel's frame in its two forms (the source window's, and a dubbing
// pane's with a display mode): a dark foot under the lists with the
// outline along the bottom and up both sides, over the foot's ends too.
TEST(SourcePanelParts, TheFrameOutlinesTheFootInBothForms) {
  const COLORREF kOutline = RGB(0x2A, 0x2D, 0x32), kFoot = RGB(0x4E, 0x55, 0x78);
  for (std::uint32_t flags : {kindword::kSourceDevice, dispflag::kDubbingWindow | dispflag::kDubbingTarget, kindword::kDubbingSourceDevice}) {
    SCOPED_TRACE(flags);
    PanelRig rig(panetest::PanelProfile(), slot::kCd, listmode::kTitle, 0, flags);
    ASSERT_TRUE(rig.ok);
    rig.view.Repaint();
    const RECT r = rig.panel().GetArea(2);
    const int mid = (r.left + r.right) / 2, foot = r.bottom - CSourcePanel::kFrameBottomHeight / 2;
    EXPECT_EQ(rig.view.back.GetPixel(mid, foot), kFoot);
    for (const plat::POINT p : {plat::POINT{mid, r.bottom - 1}, plat::POINT{r.left, foot}, plat::POINT{r.right - 1, foot}})
      EXPECT_EQ(rig.view.back.GetPixel(p.x, p.y), kOutline) << p.x << "," << p.y;
    EXPECT_EQ(rig.view.back.GetPixel(mid, rig.panel().GetArea(1).top + 1), CSourcePanel::kPaneColour);
  }
}

TEST(SourcePanelParts, ModeButtonTakesPressesOnlyWhereItShows) {
  PanelRig rig(panetest::PanelProfile(), slot::kMd, listmode::kFileName);
  ASSERT_TRUE(rig.ok);
  CSourcePanel& panel = rig.panel();
  panel.RebuildTimeModeButton();
  ASSERT_NE(panel.GetModeButton(), nullptr);
  int menus = 0;
  test::SetMenuHook([&](const test::MenuTrack& t) -> UINT_PTR {
    ++menus;
    return test::FindMenuCommand(t.menu, "Group Mode");
  });
  const RECT b = panel.GetModeButton()->GetButtonRect();
  panel.OnLButtonDown(0, (b.left + b.right) / 2, (b.top + b.bottom) / 2);
  EXPECT_EQ(menus, 1) << "the MD's button opens menu 429's MD pop-up";
  // Key 76 (hint 141) opens it too.
  panel.OnUpdate(nullptr, 0, CUpdateHint(hint::kCategoryMdA, HintCode::kActivate, 76));
  EXPECT_EQ(menus, 2);
  // The time part's own mode button takes its press (on its arrow).
  RECT t;
  panel.GetTimePart()->GetArrowRect(&t);
  panel.OnLButtonDown(0, (t.left + t.right) / 2, (t.top + t.bottom) / 2);
  EXPECT_EQ(menus, 3);
  // A CD's mode button shows but takes no press.
  PanelRig cd(panetest::PanelProfile(), slot::kCd, listmode::kFileName);
  ASSERT_TRUE(cd.ok);
  cd.panel().RebuildTimeModeButton();
  const RECT c = cd.panel().GetModeButton()->GetButtonRect();
  cd.panel().OnLButtonDown(0, (c.left + c.right) / 2, (c.top + c.bottom) / 2);
  EXPECT_EQ(menus, 3);
  test::SetMenuHook(nullptr);
  rig.view.Repaint();
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), std::string(TAVREL_TEST_OUT_DIR) + "/source_panel_md_button.png"));
}

TEST(SourcePanelParts, KeyHotSpotsFollowTheSourceAndListMode) {
  const struct {
    const char* name;
    FunctionSlot source;
    int listMode;
    std::vector<int> ids;  // the spots' ids in order (-1: the running index)
    int listSpot;          // the index of the one spot that takes list keys (-1: none)
  } kCases[] = {
      {"CD in list mode 0: button, label, rows, time button", slot::kCd, 0, {-1, -1, kFocusIdListRow, -10}, 2},
      {"CD in list mode 1: no label", slot::kCd, 1, {-1, kFocusIdListRow, -10}, 1},
      {"tape: one spot per strip row", slot::kTape, 0, {kFocusIdListRow, kFocusIdListRow, kFocusIdListRow}, -1},
  };
  constexpr MediaRowEntry kRows[] = {{slot::kCd, 1}, {slot::kTape, 0}, {slot::kAnalogIn, 0}, {slot::kOpticalIn, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    PanelRig rig(panetest::PanelProfile(), c.source, listmode::kFileName, c.listMode);
    ASSERT_TRUE(rig.ok);
    CSourcePanel& panel = rig.panel();
    panel.SetMediaRows(kRows, 4);
    panel.RebuildTimeModeButton();
    KeyHotSpot table[16];
    const int next = panel.AddKeyHotSpots(table, 5, true);
    ASSERT_EQ(next - 5, static_cast<int>(c.ids.size()));
    for (std::size_t i = 0; i < c.ids.size(); ++i) {
      const int id = c.ids[i] == -1 ? 5 + static_cast<int>(i) : c.ids[i];
      EXPECT_EQ(table[5 + i].id, id) << i;
      // Every spot shows the white focus frame; only the list's rows take
      // the arrows and Enter as list keys, the others are stepped and clicked.
      EXPECT_EQ(table[5 + i].flag, 1) << i;
      EXPECT_EQ(IsListSpot(table[5 + i]), static_cast<int>(i) == c.listSpot) << i;
    }
    if (c.source == slot::kTape) {
      // Each strip spot lies 3 pixels inside its row, 74 pixels below the last.
      EXPECT_EQ(table[6].rc.top - table[5].rc.top, CSourcePanel::kStripRowStep);
      EXPECT_EQ(table[5].rc.left, panel.GetStripRowRect(0).left + 3);
    }
  }
}

// The spots the source window asks for one by one: each draws the white
// frame, and only the list's row area takes the list keys, so Enter on the
// label, a mode button or an input row clicks it.
TEST(SourcePanelParts, PartHotSpotsShowAFrameAndOnlyTheListRowsTakeListKeys) {
  const struct {
    const char* name;
    FunctionSlot source;
    int kind;
    int id;
    int count;
    bool list;
  } kCases[] = {
      {"MD title-column mode button", slot::kMd, 7, 0xF0, 1, false},
      {"the label", slot::kMd, 8, -4, 1, false},
      {"the track list's rows", slot::kMd, 9, kFocusIdListRow, 1, true},
      {"the time part's mode button", slot::kMd, 11, 0xF6, 1, false},
      {"tape: the input rows", slot::kTape, 9, kFocusIdListRow, 3, false},
  };
  constexpr MediaRowEntry kRows[] = {{slot::kCd, 1}, {slot::kTape, 0}, {slot::kAnalogIn, 0}, {slot::kOpticalIn, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    PanelRig rig(panetest::PanelProfile(), c.source, listmode::kFileName);
    ASSERT_TRUE(rig.ok);
    CSourcePanel& panel = rig.panel();
    panel.SetMediaRows(kRows, 4);
    panel.RebuildTimeModeButton();
    KeyHotSpot table[8];
    ASSERT_EQ(panel.AddPartHotSpot(table, 0, c.kind, false), c.count);
    for (int i = 0; i < c.count; ++i) {
      EXPECT_EQ(table[i].id, c.id) << i;
      EXPECT_EQ(table[i].flag, 1) << i;
      EXPECT_EQ(IsListSpot(table[i]), c.list) << i;
    }
  }
}

TEST(SourcePanelParts, GroupQueriesAnswerOnlyInGroupMode) {
  PanelRig rig(panetest::PanelProfile(), slot::kMd, listmode::kFileName);
  ASSERT_TRUE(rig.ok);
  CSourcePanel& panel = rig.panel();
  std::vector<std::uint8_t> map;
  EXPECT_EQ(panel.GetGroupMap(&map), 0) << "outside group mode";
  EXPECT_EQ(panel.GetGroupListValue(), -1);
  ASSERT_TRUE(panel.SetGroupMode(1));
  auto* md = dynamic_cast<CMdDeck*>(panel.GetDevice());
  ASSERT_NE(md, nullptr);
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return md->GetGroupCount(panel.m_nCurrentItem) == 2; }));
  EXPECT_EQ(panel.GetGroupMap(&map), 4);
  EXPECT_EQ(map, (std::vector<std::uint8_t>{1, 1, 2, 2}));
  auto* ctrl = dynamic_cast<CGroupListCtrl*>(panel.GetTrackList());
  ASSERT_NE(ctrl, nullptr);
  // The groups start closed: open both.
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return ctrl->Index().FindByKey(2, CGroupIndex::kGroup, true) > 0; }));
  for (int g = 2; g >= 1; --g) ctrl->ToggleGroup(ctrl->Index().FindByKey(g, CGroupIndex::kGroup, true));
  ASSERT_GE(ctrl->GetRowCount(), 6);
  panel.SelectTrackRow(3);
  int shown = 0;
  for (int row = 1; row <= ctrl->GetRowCount(); ++row)
    if (CSkinListBase::IsSelectedState(ctrl->GetRowState(row))) shown = ctrl->GetTrackForRow(row, true);
  EXPECT_EQ(shown, 3);
}

// A pane opened while the MD is already in Group Mode shows the group list
// with the second titles, whatever title mode the window asks for; the
// window then makes the mode button anew.
TEST(SourcePanelParts, APaneOpenedInGroupModeShowsTheGroupListsTitles) {
  PanelRig rig(panetest::PanelProfile(), slot::kMd, listmode::kTitle);
  ASSERT_TRUE(rig.ok);
  auto* md = dynamic_cast<CMdDeck*>(rig.panel().GetDevice());
  ASSERT_NE(md, nullptr);
  EXPECT_EQ(rig.panel().GetTrackList()->GetModeWord(), listmode::kTitle) << "outside group mode";
  md->Groups().SetGroupMode(1);
  ASSERT_TRUE(md->IsGroupMode());
  panetest::PanelView second;
  ASSERT_TRUE(second.Open(&rig.bar.app, slot::kMd, listmode::kTitle, 0));
  CSourcePanel& panel = *second.panel;
  ASSERT_NE(dynamic_cast<CGroupListCtrl*>(panel.GetTrackList()), nullptr);
  EXPECT_EQ(panel.GetTrackList()->GetModeWord(), listmode::kFileName);
  panel.RebuildTimeModeButton();
  ASSERT_NE(panel.GetModeButton(), nullptr);
  panel.Create(listmode::kTitle, 0);
  EXPECT_EQ(panel.GetModeButton(), nullptr);
}

// An area computed from a pane rectangle becomes the panel's own area as
// well; an unknown area number changes nothing.
TEST(SourcePanelParts, AnAreaComputedFromARectangleIsKeptByThePanel) {
  PanelRig rig(panetest::PanelProfile(), slot::kCd, listmode::kFileName);
  ASSERT_TRUE(rig.ok);
  CSourcePanel& panel = rig.panel();
  for (int area = 1; area <= 5; ++area) {
    SCOPED_TRACE(area);
    RECT out{};
    panel.GetAreaRect(0, 0, 600, 400, &out, area);
    EXPECT_GT(out.right, out.left);
    EXPECT_TRUE(EqualRect(out, panel.GetArea(area)));
  }
  const RECT kept = panel.GetArea(1);
  RECT out{1, 2, 3, 4};
  panel.GetAreaRect(0, 0, 900, 700, &out, 6);
  EXPECT_EQ(out.right, 3);
  const RECT now = panel.GetArea(1);
  EXPECT_TRUE(EqualRect(kept, now));
}

TEST(SourcePanelParts, PassThroughsReachTheShownListTimePartAndView) {
  PanelRig rig(panetest::PanelProfile(), slot::kCd, listmode::kFileName);
  ASSERT_TRUE(rig.ok);
  CSourcePanel& panel = rig.panel();
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return panel.GetTrackCount() == 3; }));
  // Selected rows of the shown list.
  panel.GetTrackList()->SelectRows(1, 1);
  panel.GetTrackList()->SelectRows(3, 1);
  std::vector<int> rows;
  EXPECT_EQ(panel.GetSelectedTracks(&rows), 2);
  EXPECT_EQ(rows, (std::vector<int>{1, 3}));
  RECT area;
  panel.GetListArea(&area);
  EXPECT_EQ(area.top, panel.GetListRect().top);
  // A time-menu command reaches the time part; another id changes nothing.
  panel.SetTimeDisplayMode(32844);
  EXPECT_EQ(panel.GetTimePart()->GetTimeMode(), CTimeDisplayPart::kModeTrackRemain);
  panel.SetTimeDisplayMode(40000);
  EXPECT_EQ(panel.GetTimePart()->GetTimeMode(), CTimeDisplayPart::kModeTrackRemain);
  // An open label edit is cancelled by CloseEditBoxes, written by CommitEdit.
  CSourceLabel& label = *panel.GetLabel();
  label.BeginTitleEdit(1, 0, true);
  ASSERT_NE(label.GetEditBox(), nullptr);
  panel.CloseEditBoxes();
  EXPECT_EQ(label.GetEditBox(), nullptr);
  // The view is asked for new hot spots.
  rig.view.hints.clear();
  panel.RequestHotSpotRefresh();
  rig.bar.Settle();
  ASSERT_EQ(rig.view.CountHints(hint::kCategoryCdChanger, HintCode::kFocusRedraw), 1);
  EXPECT_EQ(rig.view.hints.back().v1, -16);
}
