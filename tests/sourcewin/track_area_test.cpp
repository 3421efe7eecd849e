// The track area over the simulated stereo: its tab sets by the system's
// capabilities, tab presses, the "FILE" and "FuncPanel DispHD" menus with
// their grey and check rules, and its picture.
#include "sourcewin/track_area.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "discdb/disc_database.h"
#include "panes/device_media.h"
#include "panes/file_media.h"
#include "platform/core/docview.h"
#include "platform/ui/menu.h"
#include "platform/ui/testing.h"
#include "platform/ui/tooltip.h"
#include "skin/mode_button.h"
#include "skin/skin_context.h"
#include "tests/mainbar/mainbar_rig.h"
#include "tests/panes/media_fakes.h"
#include "tests/sourcewin/track_area_rig.h"
#include "units/update_hint.h"
#include "tests/common/window_kinds.h"

using namespace plat;
using mbtest::BarRig;

namespace {

using areatest::OutPath;
using areatest::Rig;

bool Grey(const Menu& m, UINT id) { return (m.GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) != 0; }
bool Checked(const Menu& m, UINT id) { return (m.GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED) != 0; }

TEST(TrackArea, TabSetsFollowTheSystem) {
  struct Case {
    const char* name;
    const char* profile;
    std::uint32_t flags;
    int tabs;
    std::vector<int> modes;  // by tab
  } const cases[] = {
      // The K704VT has the PC function: four tabs, three in the dubbing window.
      {"PC function system", "k704vt", kindword::kSourceDevice, 4, {0, 1, 2, 3}},
      {"PC function system, dubbing window", "k704vt", kindword::kDubbingSourceDevice, 3, {0, 1, 2}},
      {"hard-disk system", "hard-disk", kindword::kSourceDevice, 2, {0, 3}},
      {"hard-disk system, dubbing window", "hard-disk", kindword::kDubbingSourceDevice, 1, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.profile, slot::kCd, c.flags);
    ASSERT_TRUE(rig.ok);
    EXPECT_EQ(rig.Area().GetTabCount(), c.tabs);
    for (int t = 0; t < c.tabs; ++t) EXPECT_EQ(rig.Area().TabToMode(t), c.modes[t]) << t;
    EXPECT_EQ(rig.Area().TabToMode(c.tabs), -1);
  }
}

TEST(TrackArea, TabPressesSelectAModeUnlessBusyOrCurrent) {
  Rig rig("k704vt", slot::kCd, kindword::kSourceDevice);
  ASSERT_TRUE(rig.ok);
  // Tab 0 is the pane's own mode: nothing.
  POINT p = rig.TabPoint(0);
  EXPECT_EQ(rig.Area().OnLButtonDown(MK_LBUTTON, p.x, p.y), -1);
  p = rig.TabPoint(3);
  EXPECT_EQ(rig.Area().OnLButtonDown(MK_LBUTTON, p.x, p.y), 3);
  p = rig.TabPoint(1);
  EXPECT_EQ(rig.Area().OnLButtonDown(MK_LBUTTON, p.x, p.y), 1);
  rig.n.recJob->state = 1;
  EXPECT_EQ(rig.Area().OnLButtonDown(MK_LBUTTON, p.x, p.y), -1);
  rig.n.recJob->state = 0;
  // A source-side CD pane: the repeat button and, for the five-slot
  // changer, the play-mode button (type 6); no seamless button.
  ASSERT_NE(rig.Area().GetRepeatButton(), nullptr);
  ASSERT_NE(rig.Area().GetPlayModeButton(), nullptr);
  EXPECT_EQ(rig.Area().GetRepeatButton()->GetModeType(), 0);
  EXPECT_EQ(rig.Area().GetPlayModeButton()->GetModeType(), 6);
  EXPECT_EQ(rig.Area().GetSeamlessButton(), nullptr);
  rig.view.Repaint();
  EXPECT_TRUE(rig.view.back.SavePng(OutPath("track_area_device.png")));

  // The information pane (mode 3): its own tab does nothing, the others
  // select their modes.
  Rig info("k704vt", slot::kCd, kindword::kSourceInfo);
  ASSERT_TRUE(info.ok);
  p = info.TabPoint(3);
  EXPECT_EQ(info.Area().OnLButtonDown(MK_LBUTTON, p.x, p.y), -1);
  p = info.TabPoint(0);
  EXPECT_EQ(info.Area().OnLButtonDown(MK_LBUTTON, p.x, p.y), 0);
  info.view.Repaint();
  EXPECT_TRUE(info.view.back.SavePng(OutPath("track_area_selector.png")));
  // On a hard-disk system tab 1 is the information pane.
  Rig hd("hard-disk", slot::kCd, kindword::kSourceDevice, true);
  ASSERT_TRUE(hd.ok);
  p = hd.TabPoint(1);
  EXPECT_EQ(hd.Area().OnLButtonDown(MK_LBUTTON, p.x, p.y), 3);
}

// What is wrong with the focus mark of a mode button (its two-pixel ring
// just inside the rectangle), empty when nothing: it rings the face and the
// arrow with its lines off the name's line, and stays off the tabs.
std::string MarkFault(const CTrackArea& area, const RECT& mark, const RECT& face, const RECT& arrow) {
  if (mark.top + 2 > face.top || mark.bottom - 2 < face.bottom) return "its ring crosses the name's line";
  const bool coversFace = mark.left + 2 <= face.right - 2 * (face.bottom - face.top);
  const bool coversArrow = mark.right == arrow.right && mark.top + 2 <= arrow.top && mark.bottom >= arrow.bottom;
  if (!coversFace || !coversArrow)
    return "it leaves out part of the button";
  for (int tab = 0; tab < area.GetTabCount(); ++tab) {
    RECT over;
    if (area.IsTabShown(tab) && IntersectRect(&over, mark, area.GetTabRect(tab))) return "it runs over a tab";
  }
  return "";
}

// The focus spot of the play-mode (value 0) or repeat (91) button among
// the area's focus items (id -17 in the table), null when there is none.
const KeyHotSpot* ModeButtonSpot(const KeyHotSpot* table, int end, int value) {
  const KeyHotSpot* found =
      std::find_if(table, table + end, [&](const KeyHotSpot& s) { return s.id == -17 && s.value == value; });
  return found != table + end ? found : nullptr;
}

TEST(TrackArea, FocusSpotsOfTabsButtonsAndTree) {
  struct Case {
    const char* name;
    const char* profile;
    std::uint32_t flags;
    std::vector<int> ids;
  } const cases[] = {
      // Four tabs, the play-mode and repeat buttons, the tree frame.
      {"source pane", "k704vt", kindword::kSourceDevice, {-15, -15, -15, -15, -17, -17, -6}},
      // A hard-disk system's dubbing pane: one tab.
      {"dubbing pane, hard-disk system", "hard-disk", kindword::kDubbingSourceDevice, {-15, -17, -17, -6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.profile, slot::kCd, c.flags, true);
    ASSERT_TRUE(rig.ok);
    KeyHotSpot table[16]{};
    const int end = rig.Area().AddFocusItems(table, 2, 1);
    std::vector<int> ids;
    for (int i = 2; i < end; ++i) ids.push_back(table[i].id);
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(table[end - 2].value, 91);  // the repeat button
    EXPECT_EQ(rig.Area().GetFocusOffset(), 0);
  }
}

// The focus marks of the play-mode and repeat buttons ring them off their
// names, also where the tree is short and the lowest tab reaches down
// beside the buttons.
TEST(TrackArea, ModeButtonMarksRingTheirNamesBesideTheTabs) {
  Rig rig("k704vt", slot::kCd, kindword::kSourceDevice);
  ASSERT_TRUE(rig.ok);
  for (const int treeBottom : {areatest::AreaView::kHeight - 60, 250}) {
    SCOPED_TRACE(treeBottom);
    RECT rects[CTrackArea::kPaneRects]{};
    rects[CTrackArea::kRectArea] = RECT{2, 2, areatest::AreaView::kWidth - 2, treeBottom + 58};
    rects[CTrackArea::kRectTree] = RECT{40, 82, areatest::AreaView::kWidth - 14, treeBottom};
    rects[1] = RECT{(areatest::AreaView::kWidth - 66) / 2, 8, (areatest::AreaView::kWidth - 66) / 2 + 66, 53};
    rig.Area().SetLayout(rects);
    const RECT lowest = rig.Area().GetTabRect(rig.Area().GetTabCount() - 1);
    EXPECT_EQ(lowest.bottom > treeBottom, treeBottom == 250);
    KeyHotSpot table[16]{};
    const int end = rig.Area().AddFocusItems(table, 0, 1);
    for (const auto& [value, button] :
         {std::pair{91, rig.Area().GetRepeatButton()}, std::pair{0, rig.Area().GetPlayModeButton()}}) {
      ASSERT_NE(button, nullptr);
      const KeyHotSpot* found = ModeButtonSpot(table, end, value);
      ASSERT_NE(found, nullptr) << value;
      EXPECT_EQ(MarkFault(rig.Area(), found->rc, button->GetTextRect(), button->GetButtonRect()), "") << value;
    }
  }
}

// A new layout (a window resized) takes the mode buttons to their new
// places, their focus spots and tool tips with them: the buttons and their
// tool tips are moved, not made anew at each step of a border drag.
TEST(TrackArea, LayoutTakesTheModeButtonsAlong) {
  Rig rig("k704vt", slot::kCd, kindword::kSourceDevice);
  ASSERT_TRUE(rig.ok);
  std::map<int, const ToolTip*> firstTips;
  for (const int grow : {0, 40, -20}) {
    SCOPED_TRACE(grow);
    RECT rects[CTrackArea::kPaneRects]{};
    rects[CTrackArea::kRectArea] = RECT{2, 2, areatest::AreaView::kWidth - 2 + grow, areatest::AreaView::kHeight - 2 + grow};
    rects[CTrackArea::kRectTree] =
        RECT{40, 82, areatest::AreaView::kWidth - 14 + grow, areatest::AreaView::kHeight - 60 + grow};
    rects[1] = RECT{(areatest::AreaView::kWidth - 66) / 2, 8, (areatest::AreaView::kWidth - 66) / 2 + 66, 53};
    rig.Area().SetLayout(rects);
    KeyHotSpot table[16]{};
    const int end = rig.Area().AddFocusItems(table, 0, 1);
    for (const auto& [value, button] :
         {std::pair{91, rig.Area().GetRepeatButton()}, std::pair{0, rig.Area().GetPlayModeButton()}}) {
      ASSERT_NE(button, nullptr);
      const RECT face = button->GetTextRect(), arrow = button->GetButtonRect();
      const KeyHotSpot* found = ModeButtonSpot(table, end, value);
      ASSERT_NE(found, nullptr) << value;
      EXPECT_EQ(MarkFault(rig.Area(), found->rc, face, arrow), "") << value;
      EXPECT_EQ(arrow.left, face.right + 2) << value;
      ToolTip* tip = button->GetFace().GetToolTip();
      ASSERT_NE(tip, nullptr);
      EXPECT_EQ(firstTips.emplace(value, tip).first->second, tip) << value;
      const auto tools = tip->Tools();
      ASSERT_EQ(tools.size(), 1u);
      EXPECT_EQ(tools[0].rect, arrow) << value;
    }
  }
}

TEST(TrackArea, FileMenuGreysByTheCurrentRow) {
  int folder = 0, album = 0;
  Rig::fill = [&](Rig& rig) {
    CDiscDatabase* db = rig.bar.doc->GetDatabase(CQuendayDoc::kDbAudioFiles);
    folder = db->AddFolder(-1, "Jazz");
    AlbumInfo info;
    std::strcpy(info.name, "Blue Hour");
    album = db->AddAlbum(folder, info);
  };
  Rig rig("k704vt", slot::kAudioFile, kindword::kSourceFiles);
  Rig::fill = nullptr;
  ASSERT_TRUE(rig.ok);
  auto* tree = dynamic_cast<CFileMedia*>(rig.Area().GetMediaTree());
  ASSERT_NE(tree, nullptr);
  struct Case {
    const char* name;
    int row;
    bool newFolder, newAlbum, registerFile;  // greyed
  } const cases[] = {
      {"the root", 1, false, false, true},
      {"a folder", 2, true, false, true},
      {"a file album", 3, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tree->CMediaBase::SetCurrentRow(c.row);
    const Menu m = rig.OpenMenu();
    ASSERT_FALSE(m.IsNull());
    EXPECT_EQ(Grey(m, CTrackArea::kCmdNewFolder), c.newFolder);
    EXPECT_EQ(Grey(m, CTrackArea::kCmdNewAlbum), c.newAlbum);
    EXPECT_EQ(Grey(m, CTrackArea::kCmdRegisterFile), c.registerFile);
    if (c.row == 3) {
      EXPECT_TRUE(test::RenderMenu(m).SavePng(OutPath("track_area_file_menu.png")));
    }
  }
  rig.view.Repaint();
  EXPECT_TRUE(rig.view.back.SavePng(OutPath("track_area_files.png")));
  EXPECT_EQ(rig.Area().GetListMode(), 0);  // an album row
}

TEST(TrackArea, HardDiskMenuChecksTheAlbumView) {
  Rig rig("hard-disk", slot::kHd, kindword::kSourceDevice, true);
  ASSERT_TRUE(rig.ok);
  Menu m = rig.OpenMenu();
  ASSERT_FALSE(m.IsNull());
  EXPECT_TRUE(Checked(m, CTrackArea::kCmdAllAlbums));
  EXPECT_FALSE(Checked(m, CTrackArea::kCmdRegisteredAlbums));
  rig.Area().RebuildMediaTree(CDeviceMedia::kRecordedAlbumsOnly);
  m = rig.OpenMenu();
  EXPECT_FALSE(Checked(m, CTrackArea::kCmdAllAlbums));
  EXPECT_TRUE(Checked(m, CTrackArea::kCmdRegisteredAlbums));
  EXPECT_TRUE(test::RenderMenu(m).SavePng(OutPath("track_area_hd_menu.png")));
  EXPECT_EQ(rig.Area().GetPlayModeButton()->GetModeType(), 7);
  rig.view.Repaint();
  EXPECT_TRUE(rig.view.back.SavePng(OutPath("track_area_hd.png")));
  // Not on the source side: no menu.
  Rig target("hard-disk", slot::kHd, kindword::kDubbingTargetDevice, true);
  ASSERT_TRUE(target.ok);
  EXPECT_TRUE(target.OpenMenu().IsNull());
}

}  // namespace

// A press on the arrow of a mode button opens its menu (the repeat and the
// play-mode buttons of a changer's source pane) while the stereo plays the
// changer and nothing records; during a recording the buttons are locked.
TEST(TrackArea, ModeButtonArrowsOpenTheirMenusUnlessLocked) {
  Rig rig("k704vt", slot::kCd, kindword::kSourceDevice);
  ASSERT_TRUE(rig.ok);
  rig.view.Repaint();
  int opened = 0;
  test::SetMenuHook([&](const test::MenuTrack&) {
    ++opened;
    return UINT_PTR{0};
  });
  const struct {
    const char* name;
    int recording;
    int menus;
  } cases[] = {{"idle", 0, 2}, {"recording", 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rig.n.recJob->state = c.recording;
    opened = 0;
    for (CModeButton* b : {rig.Area().GetRepeatButton(), rig.Area().GetPlayModeButton()}) {
      ASSERT_NE(b, nullptr);
      const RECT r = b->GetButtonRect();
      EXPECT_EQ(rig.Area().OnLButtonDown(MK_LBUTTON, (r.left + r.right) / 2, (r.top + r.bottom) / 2), -1);
    }
    EXPECT_EQ(opened, c.menus);
  }
  rig.n.recJob->state = 0;
  test::SetMenuHook(nullptr);
  // The changer takes a new repeat mode: the next hint shows it.
  CDiscDeck* cd = rig.bar.doc->GetDeckOfSlot(slot::kCd);
  ASSERT_NE(cd, nullptr);
  ASSERT_EQ(cd->SetPlayMode(0, 1), 0);
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return cd->GetPlayMode0() == 1; }));
  const CUpdateHint changed(hint::kCategoryCdChanger, HintCode::kPlayMode2, 0);
  rig.bar.doc->UpdateAllViews(nullptr, hint::kHintNumber, &changed);
  EXPECT_EQ(rig.Area().GetRepeatButton()->GetPosition(), 1);
}
