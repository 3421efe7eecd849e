// The device media tree over the simulated stereo: the rows of each system,
// function and disc clicks, double-click play, the play mark and its 30 s
// stop, the recording question, and the hard-disk unit's albums through a
// test double of its model.
#include "panes/device_media.h"

#include <gtest/gtest.h>

#include <set>

#include "app/api/hd_unit.h"
#include "app/api/recording.h"
#include "platform/core/trace.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/testing.h"
#include "skin/anime_bitmap.h"
#include "skin/focus_highlight.h"
#include "skin/skin_list.h"
#include "tests/common/neighbour_parts.h"
#include "tests/panes/media_fakes.h"
#include "tests/panes/media_rig.h"
#include "units/cd_deck.h"
#include "units/disc_deck.h"
#include "units/md_deck.h"
#include "units/system_unit.h"
#include "units/update_hint.h"
#include "tests/common/window_kinds.h"

using namespace plat;
using mbtest::BarRig;
using panetest::MediaView;
using Neighbours = panetest::MediaNeighbours;

namespace {

sim::Profile FromText(const std::string& text) {
  auto p = sim::Profile::Parse(text);
  EXPECT_TRUE(p.has_value());
  return p.value_or(sim::Profile::Named("k704vt"));
}

sim::Profile FromFile(const std::string& name) {
  std::string error;
  auto p = sim::Profile::FromFile(std::string(TAVREL_SOURCE_DIR) + "/sim/profiles/" + name + ".txt", &error);
  EXPECT_TRUE(p.has_value()) << error;
  return p.value_or(sim::Profile::Named("k704vt"));
}

// A K704VT with five CDs in its changer and a three-slot MD deck standing
// on disc 1, which holds two groups.
sim::Profile ChangerProfile() {
  std::string text =
      "model HXR-K704VT\nunits main cd md-a tuner timer\ninfo main 15 05 00 00 00 00 08 00 00 00\n"
      "version main 1.2\nversion md-a 2.10\nfunction cd\n";
  for (int d = 1; d <= 5; ++d) text += "cd " + std::to_string(d) + "\n  title Disc " + std::to_string(d) + "\n  track 3:00 A\n  track 2:00 B\n";
  text +=
      "md-a 1\n  title First\n  track 1:00 One A\n  track 1:10 One B\n  track 1:20 One C\n"
      "  group 1-2 Morning\n  group 3 Evening\n"
      "md-a 2\n  title Second\n  track 1:00 Two\n"
      "md-a 3\n  title Third\n  track 0:30 Three\n"
      "tuner\n  fm 87.60 89.10\n  am 531\n";
  return FromText(text);
}

using panetest::Boxes;

// The stereo, its document with the stand-ins, and a device tree of one
// source in a test view.
struct DeviceRig {
  DeviceRig(const sim::Profile& profile, FunctionSlot source, bool hd = false, std::uint32_t flags = kindword::kSourceDevice,
            std::uint32_t viewFlags = 0)
      : bar(profile, TAVREL_TEST_OUT_DIR) {
    if (!bar.ok) return;
    n.hd = hd;
    testparts::SetNeighbours(bar.app, &n);
    if (bar.doc->CreateComponents() != 0) return;
    ok = view.Open(&bar.app, [&](Window* w, Dc* dc) {
      auto tree = std::make_unique<CDeviceMedia>(&bar.app, &bar.app, source, w, flags, dc);
      tree->SetViewFlags(viewFlags);
      return tree;
    });
  }
  ~DeviceRig() { testparts::SetNeighbours(bar.app, nullptr); }
  CDeviceMedia& Tree() { return static_cast<CDeviceMedia&>(*view.tree); }
  int RowOf(const std::string& name) {
    const auto rows = view.Rows();
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].find_first_not_of(' ') != std::string::npos && rows[i].substr(rows[i].find_first_not_of(' ')) == name)
        return static_cast<int>(i) + 1;
    ADD_FAILURE() << "no row " << name;
    return 0;
  }
  void Click(const std::string& name) {
    view.ClickRow(RowOf(name));
    bar.Settle();
  }
  void DoubleClick(const std::string& name) {
    const POINT p = view.RowPoint(RowOf(name));
    Tree().OnLButtonDblClk(p.x, p.y, MK_LBUTTON);
    bar.Settle();
  }
  Neighbours n;
  BarRig bar;
  MediaView view;
  bool ok = false;
};

TEST(DeviceMedia, RowsOfEachSystem) {
  struct Case {
    const char* name;
    std::function<sim::Profile()> profile;
    FunctionSlot source;
    bool hd;
    std::uint32_t viewFlags;
    std::vector<std::string> rows;
  } const cases[] = {
      // Five changer slots; the inputs follow the tuner (slot 4 has no name
      // on this model).
      {"K704VT", [] { return sim::Profile::Named("k704vt"); }, slot::kCd, false, 0,
       {"CD", " CD1", " CD2", " CD3", " CD4", " CD5", "MD", "TUNER", " FM", " AM", "OPTICAL IN", "PC"}},
      {"three-slot MD", ChangerProfile, slot::kCd, false, 0,
       {"CD", " CD1", " CD2", " CD3", " CD4", " CD5", "MD", " MD1", " MD2", " MD3", "TUNER", "OPTICAL IN", "PC"}},
      {"three-slot MD in group view", ChangerProfile, slot::kMd, false, CDeviceMedia::kViewGroups,
       {"CD", " CD1", " CD2", " CD3", " CD4", " CD5", "MD", " MD1", "  Group1", "  Group2", " MD2", " MD3", "TUNER",
        "OPTICAL IN", "PC"}},
      // Beside the BGMD pane the MD is that pane's alone.
      {"three-slot MD beside the BGMD pane", ChangerProfile, slot::kCd, false, CDeviceMedia::kBesideBgmdPane,
       {"CD", " CD1", " CD2", " CD3", " CD4", " CD5", "TUNER", "OPTICAL IN", "PC"}},
      // DVD discs are top rows of their own; the video disc has its titles.
      {"DVD changer", [] { return sim::Profile::Named("k704vt-dvd"); }, slot::kDvdChanger, false, 0,
       {"DVD1", " title1", " title2", "DVD2", "DVD3", "DVD4", "DVD5", "MD", "TUNER", " FM", " AM", "OPTICAL IN",
        "PC"}},
      {"hard-disk unit", [] { return FromFile("hard-disk"); }, slot::kHd, true, 0,
       {"CD", " CD1", " CD2", " CD3", " CD4", " CD5", "MD", "TUNER", "HD", " ALBUM", "  ALBUM1", "  ALBUM2", "  ALBUM3",
        " PLAY LIST", "  ALBUM501", "OPTICAL IN", "PC"}},
      {"hard-disk unit beside the BGMD pane: recorded albums, no play lists, no MD", [] { return FromFile("hard-disk"); },
       slot::kHd, true, CDeviceMedia::kRecordedAlbumsOnly | CDeviceMedia::kBesideBgmdPane,
       {"CD", " CD1", " CD2", " CD3", " CD4", " CD5", "TUNER", "HD", " ALBUM", "  ALBUM1", "  ALBUM3", "OPTICAL IN",
        "PC"}},
      {"hard-disk unit in the dubbing window: no play lists", [] { return FromFile("hard-disk"); }, slot::kHd, true,
       CDeviceMedia::kRecordedAlbumsOnly | 0x2,
       {"CD", " CD1", " CD2", " CD3", " CD4", " CD5", "MD", "TUNER", "HD", " ALBUM", "  ALBUM1", "  ALBUM3",
        "OPTICAL IN", "PC"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceRig rig(c.profile(), c.source, c.hd, kindword::kSourceDevice, c.viewFlags);
    ASSERT_TRUE(rig.ok);
    EXPECT_EQ(rig.view.Rows(), c.rows);
    EXPECT_EQ(rig.Tree().GetEntryCount(), static_cast<int>(c.rows.size()));
    // Entries and nodes run in step.
    for (int i = 0; i < rig.Tree().GetEntryCount(); ++i)
      EXPECT_EQ(rig.Tree().GetNodeName(i + 1),
                rig.Tree().GetRowText(rig.Tree().GetEntry(i).sourceType, rig.Tree().GetEntry(i).item));
    // With the play mark on the current disc of the tree's source (the
    // strip runs in the window, so the window is grabbed).
    CDiscDeck* deck = GetSourceDevice(&rig.bar.app, c.source);
    test::SetManualTimers(true);
    if (deck != nullptr && c.source != slot::kHd)
      rig.view.tree->OnListEvent(nullptr, changerhint::kDiscChanging, CUpdateHint(GetSourceFunctionCode(c.source), changerhint::kDiscChanging, deck->GetCurrentDisc()));
    rig.view.Repaint();
    test::AdvanceTimers(3 * CDeviceMedia::kPlayMarkFrameMs);
    EXPECT_TRUE(test::Grab(rig.view.GetSafeHwnd()).SavePng(std::string(TAVREL_TEST_OUT_DIR) + "/device_tree_" +
                                                            std::to_string(&c - cases) + ".png"));
    test::SetManualTimers(false);
  }
  // The group rows carry disc + 1000 x group.
  DeviceRig rig(ChangerProfile(), slot::kMd, false, kindword::kSourceDevice, CDeviceMedia::kViewGroups);
  ASSERT_TRUE(rig.ok);
  EXPECT_EQ(rig.Tree().GetEntry(8).item, 1001);
  EXPECT_EQ(rig.Tree().GetEntry(9).item, 2001);
  // One album: neither source row nor header, and the album is named after
  // the function.
  DeviceRig one(FromFile("hard-disk"), slot::kHd, true);
  ASSERT_TRUE(one.ok);
  one.n.hdDeck->albums = 1;
  one.n.hdDeck->playLists = 0;
  one.n.hdDeck->firstPlayList = 0;
  one.Tree().Build();
  EXPECT_EQ(one.view.Rows(),
            (std::vector<std::string>{"CD", " CD1", " CD2", " CD3", " CD4", " CD5", "MD", "TUNER", "HD", "OPTICAL IN", "PC"}));
  // With play lists too, their header is named after the function as well.
  one.n.hdDeck->playLists = 1;
  one.n.hdDeck->firstPlayList = 501;
  one.Tree().Build();
  EXPECT_EQ(one.view.Rows(), (std::vector<std::string>{"CD", " CD1", " CD2", " CD3", " CD4", " CD5", "MD", "TUNER",
                                                       "HD", " HD", "  HD", "OPTICAL IN", "PC"}));
}

// A device tree that notes its row redraws and the hard disk's album
// choices in the order they happen.
class OrderedMedia : public CDeviceMedia {
 public:
  using CDeviceMedia::CDeviceMedia;
  void RedrawRow(int row) override {
    if (events != nullptr) events->push_back("redraw");
    CDeviceMedia::RedrawRow(row);
  }
  std::vector<std::string>* events = nullptr;
};

// A hard disk's album row shows its new state before the album is asked
// for, so a reply that comes at once finds the row already drawn.
TEST(DeviceMedia, DoubleClickOnAHardDiskAlbumRedrawsItsRowBeforeChoosingIt) {
  BarRig bar(FromFile("hard-disk"), TAVREL_TEST_OUT_DIR);
  ASSERT_TRUE(bar.ok);
  Neighbours n;
  n.hd = true;
  testparts::SetNeighbours(bar.app, &n);
  ASSERT_EQ(bar.doc->CreateComponents(), 0);
  std::vector<std::string> events;
  MediaView view;
  OrderedMedia* tree = nullptr;
  ASSERT_TRUE(view.Open(&bar.app, [&](Window* w, Dc* dc) {
    auto t = std::make_unique<OrderedMedia>(&bar.app, &bar.app, slot::kCd, w, kindword::kSourceDevice, dc);
    tree = t.get();
    return t;
  }));
  tree->events = &events;
  const auto rows = view.Rows();
  int albumRow = 0;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i] == "  ALBUM2") albumRow = static_cast<int>(i) + 1;
  ASSERT_GT(albumRow, 0) << ::testing::PrintToString(rows);
  n.hdDeck->onSelect = [&] { events.push_back("select"); };
  const POINT p = view.RowPoint(albumRow);
  tree->OnLButtonDblClk(p.x, p.y, MK_LBUTTON);
  ASSERT_FALSE(n.hdDeck->selected.empty());
  EXPECT_EQ(events, (std::vector<std::string>{"redraw", "select"}));
  n.hdDeck->onSelect = nullptr;
  testparts::SetNeighbours(bar.app, nullptr);
}

TEST(DeviceMedia, RowTableStopsAtItsSize) {
  DeviceRig rig(FromFile("hard-disk"), slot::kHd, true);
  ASSERT_TRUE(rig.ok);
  rig.n.hdDeck->albums = 600;
  std::vector<std::string> trace;
  SetTraceSink([&](std::string_view line) { trace.emplace_back(line); });
  rig.Tree().Build();
  SetTraceSink(nullptr);
  EXPECT_TRUE(std::any_of(trace.begin(), trace.end(),
                          [](const std::string& l) { return l.find("full at 533 rows") != std::string::npos; }));
  EXPECT_EQ(rig.Tree().GetEntryCount(), CDeviceMedia::kMaxEntries);
  EXPECT_EQ(rig.Tree().GetNodeCount(), CDeviceMedia::kMaxEntries);
  const MediaRowEntry last = rig.Tree().GetEntry(CDeviceMedia::kMaxEntries - 1);
  EXPECT_EQ(last.sourceType, slot::kHd);
  EXPECT_EQ(rig.Tree().GetNodeName(CDeviceMedia::kMaxEntries), "ALBUM" + std::to_string(last.item));
}

TEST(DeviceMedia, ClickOnAFunctionSwitchesTheStereoAndTheHintComesBack) {
  DeviceRig rig(sim::Profile::Named("k704vt"), slot::kCd);
  ASSERT_TRUE(rig.ok);
  const auto before = rig.bar.stereo.Main().function;
  rig.Click("MD");
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return rig.bar.Unit()->GetCurrentSlot() == slot::kMd; }));
  EXPECT_NE(rig.bar.stereo.Main().function, before) << "the stereo switched";
  EXPECT_GE(rig.view.CountHints(hint::kCategoryAll, HintCode::kFunctionChanged), 1);
}

TEST(DeviceMedia, ClickSelectsADiscAndDoubleClickPlaysIt) {
  DeviceRig rig(ChangerProfile(), slot::kCd);
  ASSERT_TRUE(rig.ok);
  CDiscDeck* cd = rig.bar.doc->GetCdChanger();
  ASSERT_NE(cd->GetCurrentDisc(), 3);
  rig.Click("CD3");
  EXPECT_EQ(rig.view.CountHints(hint::kCategoryCdChanger, HintCode::kItemSelected), 1);
  EXPECT_EQ(rig.Tree().m_nCurrentItem, 3);
  EXPECT_EQ(rig.Tree().GetCurrentRecord(), 3);
  EXPECT_EQ(rig.Tree().GetRowColourIndex(rig.RowOf("CD3")), 8);
  rig.DoubleClick("CD3");
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return cd->GetCurrentDisc() == 3 && cd->CurrentPlayState() == PlayState::kPlay; }));
  // Double-clicking the disc that is already current sends nothing.
  rig.bar.ClearReceived();
  rig.DoubleClick("CD3");
  EXPECT_TRUE(rig.bar.Received().empty());
}

// A double click on a title row of a DVD that is not the current disc plays
// that title of that disc, not the disc from its start.
TEST(DeviceMedia, DoubleClickOnADvdTitlePlaysThatTitle) {
  DeviceRig rig(sim::Profile::Named("k704vt-dvd"), slot::kDvdChanger);
  ASSERT_TRUE(rig.ok);
  CDiscDeck* dvd = rig.bar.doc->GetDvdChanger();
  ASSERT_NE(dvd, nullptr);
  rig.DoubleClick("DVD2");
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return rig.bar.stereo.Dvd().disc == 2; }));
  rig.DoubleClick("title2");
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return rig.bar.stereo.Dvd().disc == 1; }));
  EXPECT_EQ(rig.bar.stereo.Dvd().track, 2);
}

// A double click on the tree's own current row opens or closes it and
// tells the windows of the tree's source: an input's windows share
// category 9, the MD's are 3.
TEST(DeviceMedia, TogglingTheOwnRowTellsTheWindowsOfTheTreesSource) {
  const struct {
    const char* name;
    FunctionSlot source;
    const char* row;
    int category;
  } cases[] = {
      {"the optical input", slot::kOpticalIn, "OPTICAL IN", hint::kCategoryOtherSource},
      {"the tuner", slot::kTuner, "TUNER", hint::kCategoryTuner},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceRig rig(sim::Profile::Named("k704vt"), c.source);
    ASSERT_TRUE(rig.ok);
    rig.Tree().SetCurrentItem(c.source == slot::kTuner ? -1 : 0);
    rig.view.hints.clear();
    rig.DoubleClick(c.row);
    EXPECT_EQ(rig.view.CountHints(c.category, HintCode::kStructureChanged), 1);
    EXPECT_EQ(rig.view.CountHints(hint::kCategoryMdA, HintCode::kStructureChanged), 0);
  }
}

TEST(DeviceMedia, PlayMarkRunsAndStopsAfterThirtySeconds) {
  DeviceRig rig(ChangerProfile(), slot::kCd);
  ASSERT_TRUE(rig.ok);
  const int disc = rig.bar.doc->GetCdChanger()->GetCurrentDisc();
  ASSERT_GE(disc, 1);
  test::SetManualTimers(true);
  rig.view.tree->OnListEvent(nullptr, HintCode::kCurrentDisc, CUpdateHint(hint::kCategoryCdChanger, HintCode::kCurrentDisc, disc));
  EXPECT_TRUE(rig.Tree().IsPlayMarkShown());
  EXPECT_TRUE(rig.Tree().IsPlayMarkRunning());
  const HWND hwnd = rig.view.GetSafeHwnd();
  ASSERT_TRUE(test::IsTimerSet(hwnd, CDeviceMedia::kPlayMarkStopTimer));
  EXPECT_EQ(test::TimerInterval(hwnd, CDeviceMedia::kPlayMarkStopTimer), CDeviceMedia::kPlayMarkStopMs);
  test::AdvanceTimers(29000);
  EXPECT_TRUE(rig.Tree().IsPlayMarkShown());
  test::AdvanceTimers(1000);
  EXPECT_FALSE(rig.Tree().IsPlayMarkShown());
  EXPECT_FALSE(test::IsTimerSet(hwnd, CDeviceMedia::kPlayMarkStopTimer));
  test::SetManualTimers(false);
  // Code 7 (another disc chosen) stops a mark and forgets the marked disc.
  rig.view.tree->OnListEvent(nullptr, HintCode::kCurrentDisc, CUpdateHint(hint::kCategoryCdChanger, HintCode::kCurrentDisc, disc));
  rig.view.tree->OnListEvent(nullptr, HintCode::kItemSelected, CUpdateHint(hint::kCategoryCdChanger, HintCode::kItemSelected, disc));
  EXPECT_FALSE(rig.Tree().IsPlayMarkShown());
  EXPECT_EQ(rig.Tree().GetMarkedItem(), 0);
}

// A row's figure: the expand glyph of a source row and of the hard-disk
// unit's header stands 13 pixels into the icon area, the header's branch 7
// pixels left of it, and the icon area's first pixels show the row's colour
// alone; a disc's play mark starts the icon area, a level further right
// below the first.
TEST(DeviceMedia, GlyphsAndPlayMarkStandWhereTheRowPlacesThem) {
  DeviceRig rig(FromFile("hard-disk"), slot::kCd, true);
  ASSERT_TRUE(rig.ok);
  rig.view.Repaint();
  auto colours = [&](int row, int from, int width) {
    RECT rc;
    rig.Tree().GetRowRect(row, &rc);
    std::set<COLORREF> seen;
    for (int y = rc.top + 1; y < rc.bottom - 1; ++y)
      for (int x = rc.left + from; x < rc.left + from + width; ++x) seen.insert(rig.view.backDc.GetPixel(x, y));
    return seen.size();
  };
  const struct {
    const char* row;
    int area;  // the icon area's left, from the row's
  } rows[] = {{"CD", 0}, {"ALBUM", 7}};
  for (const auto& c : rows) {
    SCOPED_TRACE(c.row);
    const int row = rig.RowOf(c.row);
    ASSERT_GT(row, 0);
    EXPECT_EQ(colours(row, c.area, 6), 1u) << "nothing at the icon area's left edge";
    EXPECT_GE(colours(row, c.area + CDeviceMedia::kGlyphInset, 7), 2u) << "the glyph 13 pixels in";
  }
  EXPECT_GE(colours(rig.RowOf("ALBUM"), 7 + CDeviceMedia::kGlyphInset - 7, 7), 2u) << "the header's branch";

  const int disc = rig.bar.doc->GetCdChanger()->GetCurrentDisc();
  ASSERT_GE(disc, 1);
  rig.view.tree->OnListEvent(nullptr, HintCode::kCurrentDisc,
                             CUpdateHint(hint::kCategoryCdChanger, HintCode::kCurrentDisc, disc));
  ASSERT_TRUE(rig.Tree().IsPlayMarkShown());
  RECT rc;
  rig.Tree().GetRowRect(rig.RowOf("CD" + std::to_string(disc)), &rc);
  const RECT mark = rig.Tree().GetPlayMarkRect();
  EXPECT_EQ(mark.left, rc.left + 7 + 7) << "a level-2 row's icon area, then 7 pixels more";
  EXPECT_EQ(mark.top, rc.top + 1);
  EXPECT_EQ(mark.right - mark.left, 16);
}

TEST(DeviceMedia, CancelOnTheRecordingQuestionChangesNothing) {
  for (const int answer : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(answer);
    DeviceRig rig(sim::Profile::Named("k704vt"), slot::kMd, false, kindword::kSourceDevice | dispflag::kDubbingTarget);
    ASSERT_TRUE(rig.ok);
    ASSERT_NE(rig.n.recJob, nullptr);
    rig.n.recJob->state = 3;
    rig.Tree().RefreshRowStates(1);
    Boxes boxes(answer);
    const int row = rig.Tree().GetCurrentRow();
    rig.bar.ClearReceived();
    rig.Click("TUNER");
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Changing the function will abort recording. Continue anyway?");
    if (answer == IDCANCEL) {
      EXPECT_EQ(rig.n.recJob->aborts, 0);
      EXPECT_EQ(rig.bar.Unit()->GetCurrentSlot(), slot::kCd);
      EXPECT_EQ(rig.Tree().GetCurrentRow(), row);
      EXPECT_TRUE(rig.bar.Received().empty());
    } else {
      EXPECT_EQ(rig.n.recJob->aborts, 1);
      EXPECT_EQ(rig.Tree().GetCurrentRow(), rig.RowOf("TUNER"));
    }
  }
}

}  // namespace

namespace {

TEST(MediaBase, FocusMovesOverTheRowsAndAnEmptyTreePassesItOn) {
  // A tree without rows refuses the focus and passes it on.
  BarRig bar(sim::Profile::Named("k704vt"), TAVREL_TEST_OUT_DIR);
  ASSERT_TRUE(bar.ok);
  MediaView empty;
  ASSERT_TRUE(empty.Open(&bar.app, [&](Window* w, Dc* dc) {
    return std::make_unique<CMediaBase>(&bar.app, &bar.app, slot::kCd, w, kindword::kSourceDevice, dc);
  }));
  for (const int edge : {0, 1}) {
    empty.hints.clear();
    empty.tree->OnListEvent(nullptr, srchint::kFocusEnters, CUpdateHint(hint::kCategoryAll, srchint::kFocusEnters, -6, edge));
    EXPECT_FALSE(empty.tree->TakeFocus());
    ASSERT_EQ(empty.CountHints(hint::kCategoryCdChanger, edge == 1 ? srchint::kFocusLeavesForward : srchint::kFocusLeavesBack), 1);
    EXPECT_EQ(empty.hints.back().v2, kindword::kSourceDevice);
  }
  bar.doc->RemoveView(&empty);

  DeviceRig rig(sim::Profile::Named("k704vt"), slot::kCd);
  ASSERT_TRUE(rig.ok);
  CMediaBase& tree = *rig.view.tree;
  tree.OnListEvent(nullptr, srchint::kFocusEnters, CUpdateHint(hint::kCategoryAll, srchint::kFocusEnters, -6, 0));
  ASSERT_EQ(tree.GetFocusRow(), 1);
  EXPECT_EQ(CSkinContext::GetFocusHighlight().GetId(), kFocusIdMediaTree);
  for (int i = 0; i < 20; ++i) tree.OnListEvent(nullptr, srchint::kKeyNext, CUpdateHint(hint::kCategoryAll, srchint::kKeyNext, 0));
  EXPECT_EQ(tree.GetFocusRow(), tree.GetEntryCount());  // stops at the last row
  tree.OnListEvent(nullptr, srchint::kKeyPrevious, CUpdateHint(hint::kCategoryAll, srchint::kKeyPrevious, 0));
  EXPECT_EQ(tree.GetFocusRow(), tree.GetEntryCount() - 1);
  // The focused source row with children collapses (138) and expands (137).
  while (tree.GetFocusRow() > 1) tree.OnListEvent(nullptr, srchint::kKeyPrevious, CUpdateHint(hint::kCategoryAll, srchint::kKeyPrevious, 0));
  tree.OnListEvent(nullptr, HintCode::kKeyPrevious, CUpdateHint(hint::kCategoryAll, HintCode::kKeyPrevious, 1));
  EXPECT_FALSE(tree.IsNodeExpanded(1));
  EXPECT_EQ(rig.view.Rows()[1], "MD");
  tree.OnListEvent(nullptr, HintCode::kKeyNext, CUpdateHint(hint::kCategoryAll, HintCode::kKeyNext, 1));
  EXPECT_TRUE(tree.IsNodeExpanded(1));
  tree.OnListEvent(nullptr, srchint::kFocusLeavesBack, CUpdateHint(hint::kCategoryAll, srchint::kFocusLeavesBack));
  EXPECT_EQ(tree.GetFocusRow(), 0);
}

}  // namespace
