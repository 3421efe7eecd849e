// The MD's group-mode list: the row index as a table of layouts, expansion
// and renumbering, drop classes and drag mapping, and, against the
// simulated MD, moves, group renames and the title paste reaching the disc.
#include <gtest/gtest.h>
#include <map>

#include "app/api/recording.h"
#include "app/part_registry.h"
#include "app/quenday_doc.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "platform/ui/testing.h"
#include "tests/panes/group_mode_rig.h"
#include "tests/panes/panes_test_util.h"
#include "units/md_deck.h"
#include "tests/common/window_kinds.h"

using namespace plat;
using panetest::GroupModeView;
using panetest::OutPath;

namespace {

constexpr int G = CGroupIndex::kGroup;
constexpr int T = CGroupIndex::kTrack;

// The shown rows as "g1" and "t5", in order.
std::string Rows(const CGroupIndex& index) {
  std::string out;
  for (int row = 1; row <= index.GetVisibleRows(); ++row) {
    out += (index.GetKindOfRow(row) == G ? "g" : "t") + std::to_string(index.GetKeyOfRow(row));
    if (row < index.GetVisibleRows()) out += " ";
  }
  return out;
}

// --------------------------------------------------------------- the index

struct LayoutCase {
  const char* name;
  int tracks;
  std::vector<GroupSpan> groups;
  const char* collapsed;
  const char* allExpanded;
};

TEST(GroupIndex, LooseTracksKeepTheirOrderAroundTheGroups) {
  const LayoutCase cases[] = {
      {"no groups", 3, {}, "t1 t2 t3", "t1 t2 t3"},
      {"all in groups", 4, {{1, 2, 2}, {3, 4, 2}}, "g1 g2", "g1 t1 t2 g2 t3 t4"},
      {"before", 4, {{3, 4, 2}}, "t1 t2 g1", "t1 t2 g1 t3 t4"},
      {"after", 4, {{1, 2, 2}}, "g1 t3 t4", "g1 t1 t2 t3 t4"},
      {"between and around", 10, {{2, 4, 3}, {6, 8, 3}, {9, 9, 1}}, "t1 g1 t5 g2 g3 t10",
       "t1 g1 t2 t3 t4 t5 g2 t6 t7 t8 g3 t9 t10"},
      {"an empty group at the end", 3, {{1, 2, 2}, {0, 0, 0}}, "g1 t3 g2", "g1 t1 t2 t3 g2"},
      {"an empty disc", 0, {}, "", ""},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    CGroupIndex index;
    index.Build(c.tracks, c.groups);
    EXPECT_EQ(Rows(index), c.collapsed);
    EXPECT_EQ(index.GetCount(), c.tracks == 0 ? 2 : 2 + c.tracks + static_cast<int>(c.groups.size()));
    for (int g = static_cast<int>(c.groups.size()); g >= 1; --g) index.ToggleExpand(index.FindPosition(G, g), false);
    EXPECT_EQ(Rows(index), c.allExpanded);
    // Invariants: every entry knows its place, children follow their parent.
    for (int p = 1; p < index.GetCount(); ++p) {
      const GroupIndexEntry e = index.GetEntry(p, false);
      EXPECT_EQ(e.nSelf, p);
      if (e.nFirstChild > 0) {
        EXPECT_EQ(e.nFirstChild, p + 1);
      }
      if (e.nDepth == 3) {
        EXPECT_EQ(index.GetEntry(e.nParent, false).nKind, G);
      }
    }
  }
}

TEST(GroupIndex, ExpandAndCollapseRenumberTheRowsBelow) {
  CGroupIndex index;
  index.Build(10, {{2, 4, 3}, {6, 8, 3}, {9, 9, 1}});
  EXPECT_EQ(index.GetVisibleRows(), 6);
  EXPECT_EQ(index.FindByKey(10, T, true), 6);
  EXPECT_EQ(index.FindByKey(3, T, true), 0) << "hidden";
  index.ToggleExpand(2, true);  // group 1 by its row
  EXPECT_EQ(index.GetVisibleRows(), 9);
  EXPECT_EQ(index.FindByKey(3, T, true), 4);
  EXPECT_EQ(index.FindByKey(2, G, true), 7);
  EXPECT_EQ(index.FindByKey(10, T, true), 9);
  index.ToggleExpand(1, true);  // a track row: nothing
  EXPECT_EQ(index.GetVisibleRows(), 9);
  index.ToggleExpand(2, true);
  EXPECT_EQ(Rows(index), "t1 g1 t5 g2 g3 t10");
  // Lookups by key, position and row; misses.
  EXPECT_EQ(index.FindByKey(7, G, true), 0) << "no group 7";
  EXPECT_EQ(index.FindByKey(3, G, false), index.FindPosition(G, 3));
  EXPECT_EQ(index.FindPosition(G, 7), index.GetCount());
  EXPECT_EQ(index.GetKeyOfRow(99), -1);
  EXPECT_EQ(index.GetKindOfRow(99), T);
  EXPECT_EQ(index.GetEntry(99, false).nKind, 0);
  EXPECT_EQ(index.CountKind(G), 3);
  EXPECT_EQ(index.CountKind(T), 10);
  EXPECT_EQ(index.GetLastChild(index.FindPosition(G, 2)), index.FindPosition(T, 8));
  EXPECT_EQ(index.GetLastChild(index.FindPosition(T, 1)), -1);
}

TEST(GroupIndex, ExpansionSurvivesARebuildWithTheSameGroupCount) {
  CGroupIndex index;
  index.Build(10, {{2, 4, 3}, {6, 8, 3}, {9, 9, 1}});
  index.ToggleExpand(index.FindPosition(G, 2), false);
  index.Rebuild(10, {{2, 5, 4}, {6, 8, 3}, {9, 9, 1}});  // track 5 joined group 1
  EXPECT_EQ(Rows(index), "t1 g1 g2 t6 t7 t8 g3 t10");
  index.Rebuild(10, {{2, 5, 4}, {6, 8, 3}});  // a group fewer: all collapse
  EXPECT_EQ(Rows(index), "t1 g1 g2 t9 t10");
}

TEST(GroupIndex, InsertingInTheMiddleMovesTheLaterEntries) {
  CGroupIndex index;
  EXPECT_EQ(index.InsertEntry(3, true, G, 1), CGroupIndex::kBadParent) << "an empty index takes the root first";
  ASSERT_EQ(index.InsertEntry(-1, true, CGroupIndex::kRoot, -1), 1);
  const int g1 = index.InsertEntry(1, true, G, 1);
  const int t3 = index.InsertEntry(1, false, T, 3);
  index.InsertEntry(g1, false, T, 1);
  index.InsertEntry(g1, false, T, 2);
  EXPECT_EQ(Rows(index), "g1 t1 t2 t3");
  EXPECT_EQ(index.FindPosition(T, 3), t3 + 2);
  EXPECT_EQ(index.GetNextSibling(g1, false), t3 + 2);
  EXPECT_EQ(index.InsertEntry(42, false, T, 4), CGroupIndex::kBadParent);
}

// ----------------------------------------------------- against the stereo

struct GroupRig {
  explicit GroupRig(TitleMode mode = listmode::kFileName, std::uint32_t flags = kindword::kSourceDevice)
      : bar(panetest::GroupedMdProfile(), TAVREL_TEST_OUT_DIR) {
    ok = bar.ok && view.Open(&bar.app, mode, flags);
    if (!ok) return;
    md = dynamic_cast<CMdDeck*>(view.list->GetDevice());
    ok = md != nullptr && bar.PumpUntil([&] { return md->GetGroupCount(0) == 3; });
    if (!ok) return;
    md->Groups().SetGroupMode(1);
    ok = md->IsGroupMode();
    view.list->SetDisc(md->GetCurrentDisc(), true);
  }
  CGroupListCtrl& list() { return *view.list; }
  std::vector<std::string> DiscTitles() const {
    std::vector<std::string> out;
    const sim::MdDeck::State md = bar.stereo.Md(0);
    if (md.disc) {
      for (const auto& t : md.disc->tracks) out.push_back(t.title);
    }
    return out;
  }
  void ExpandAll() {
    for (int g = 3; g >= 1; --g) list().ToggleGroup(list().Index().FindByKey(g, G, true));
  }
  int RowOf(int track) const { return view.list->Index().FindByKey(track, T, true); }
  mbtest::BarRig bar;
  GroupModeView view;
  CMdDeck* md = nullptr;
  bool ok = false;
};

// Answers the program's message boxes and keeps their texts.
struct GroupBoxes {
  explicit GroupBoxes(int answer = IDYES) {
    test::SetMessageBoxHook([this, answer](const std::string& text, const std::string&, UINT) {
      texts.push_back(text);
      return answer;
    });
  }
  ~GroupBoxes() { test::SetMessageBoxHook(nullptr); }
  std::vector<std::string> texts;
};

TEST(GroupModeList, ShowsTheSimulatedDiscAsATree) {
  GroupRig rig;
  ASSERT_TRUE(rig.ok);
  CGroupListCtrl& list = rig.list();
  ASSERT_EQ(list.GetRowCount(), 6);
  std::string a, b, number;
  list.GetRowTexts(2, &a, &b);
  EXPECT_EQ(a, "Morning");
  list.GetRowTexts(3, &a, &b);
  EXPECT_EQ(a, "Night Drive") << "loose track 5 between groups 1 and 2";
  list.GetNumberText(4, &number);
  EXPECT_EQ(number, "002");
  EXPECT_EQ(list.GetGapText(2), "3Tr");
  EXPECT_EQ(list.GetRowTime(2), 245 + 228 + 310);
  EXPECT_EQ(list.GetColourIndex(0), 0) << "outside drawing";
  // A double click on a group opens it and tells the window.
  const POINT p = rig.view.RowPoint(2, true);
  test::DoubleClick(rig.view.GetSafeHwnd(), p.x, p.y);
  test::Flush();
  EXPECT_EQ(list.GetRowCount(), 9);
  EXPECT_EQ(rig.view.CountHints(3, CGroupListCtrl::kHintGroupToggled), 1);
  EXPECT_EQ(list.GetGapText(rig.RowOf(9)), "") << "hidden track 9 has no row";
  EXPECT_EQ(list.GetGapText(rig.RowOf(4)), "LP2");
  EXPECT_TRUE(rig.md->IsTrackProtected(0, 3) == 1);
  std::vector<std::uint8_t> open;
  EXPECT_EQ(list.GetGroupExpandStates(&open), 3);
  EXPECT_EQ(open, (std::vector<std::uint8_t>{1, 0, 0}));
  // A title hint keeps the group open.
  rig.bar.doc->UpdateAllViews(nullptr, 0, std::make_unique<CUpdateHint>(hint::kCategoryMdA, HintCode::kTracksReloaded, 0).get());
  EXPECT_EQ(list.GetRowCount(), 9);
}

// What the user reads in an open group: a group's number in the group
// colour and its title in white; a track inside the group the same way, so
// numbers and titles line up in two colours; a loose track all in white;
// and the colour entries follow the mark bits of a row's state.
TEST(GroupModeList, NumbersInsideAGroupTakeTheGroupColourAndTitlesWhite) {
  GroupRig rig(listmode::kFileName);
  ASSERT_TRUE(rig.ok);
  CGroupListCtrl& list = rig.list();
  rig.ExpandAll();
  rig.view.Repaint();
  const Bitmap shot = test::Grab(rig.view.GetSafeHwnd());
  ASSERT_FALSE(shot.IsNull());
  const COLORREF group = CSkinListBase::kColours[CGroupListCtrl::kGroupColour].text;
  const COLORREF white = CSkinListBase::kColours[0].text;
  ASSERT_NE(group, white);
  // Whether a cell's glyphs are drawn in white: some of their pixels are
  // (nearly) white. Glyphs in the group colour, blended into any ground,
  // never come near white, but their cores come near the colour itself.
  auto whitePixels = [&](const RECT& cell) {
    int n = 0;
    for (int y = cell.top; y < cell.bottom; ++y)
      for (int x = cell.left; x < cell.right; ++x) {
        const COLORREF p = shot.GetPixel(x, y);
        n += std::min({GetRValue(p), GetGValue(p), GetBValue(p)}) >= 0xE8 ? 1 : 0;
      }
    return n;
  };
  auto groupPixels = [&](const RECT& cell) {
    int n = 0;
    for (int y = cell.top; y < cell.bottom; ++y)
      for (int x = cell.left; x < cell.right; ++x) {
        const COLORREF p = shot.GetPixel(x, y);
        const int off = std::abs(GetRValue(p) - GetRValue(group)) + std::abs(GetGValue(p) - GetGValue(group)) +
                        std::abs(GetBValue(p) - GetBValue(group));
        n += off <= 24 ? 1 : 0;
      }
    return n;
  };
  auto drawnIn = [&](const RECT& cell, COLORREF colour) {
    return colour == white ? whitePixels(cell) > 3 : whitePixels(cell) == 0 && groupPixels(cell) > 3;
  };
  const struct {
    const char* name;
    int row;
    COLORREF number, title;
  } kCases[] = {
      {"group 1", list.Index().FindByKey(1, G, true), group, white},
      {"track 3 inside group 1", rig.RowOf(3), group, white},
      {"loose track 5", rig.RowOf(5), white, white},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    RECT row, number, title;
    list.GetRowRect(c.row, &row);
    if (list.Index().GetEntry(c.row, true).nDepth == 3) row.left += CGroupListCtrl::kIndent;
    list.GetNumberRect(&number, row);
    list.GetTitleRect(&title, row);
    EXPECT_TRUE(drawnIn(number, c.number)) << "the number";
    EXPECT_TRUE(drawnIn(title, c.title)) << "the title";
  }
  const struct {
    int state;
    int entry;
  } kStates[] = {{kRowSelected, 3}, {kRowSelected | 0x100, 3}, {0x100, 4}, {0x1100, 4}, {0x200, 2},
                 {0x300, 1},       {0x12, 0},                  {0x500, 0}, {0x1000, 0}};
  for (const auto& c : kStates) EXPECT_EQ(list.GetColourIndex(c.state), c.entry) << std::hex << c.state;
}

// The recording job as the list asks it: its state, and the registrations
// it was told to cancel.
class RegistrationJob : public CAppRecJob {
 public:
  RegistrationJob(int* state, int* cancels) : state_(state), cancels_(cancels) {}
  int GetState() const override { return *state_; }
  int CancelRegistration() override {
    ++*cancels_;
    return 0;
  }

 private:
  int* state_;
  int* cancels_;
};

// A double click on a track plays it, except on the dubbing window's target
// side while tracks are registered: there it asks 61336 first and cancels
// the registration on OK.
TEST(GroupModeList, DoubleClickOnTheDubbingTargetAsksBeforeCancellingTheRegistration) {
  struct Case {
    const char* name;
    std::uint32_t flags;
    int state, answer;
    int cancels;
    bool asks, plays;
  } const cases[] = {
      {"source window, registered: plays", kindword::kSourceDevice, 1, IDOK, 0, false, true},
      {"dubbing source side, registered: plays", kindword::kDubbingSourceDevice, 1, IDOK, 0, false, true},
      {"dubbing target, idle: plays", kindword::kDubbingTargetDevice, 0, IDOK, 0, false, true},
      {"dubbing target, registered, Cancel", kindword::kDubbingTargetDevice, 1, IDCANCEL, 0, true, false},
      {"dubbing target, registered, OK cancels it", kindword::kDubbingTargetDevice, 1, IDOK, 1, true, false},
      {"dubbing target, recording: nothing", kindword::kDubbingTargetDevice, 3, IDOK, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GroupRig rig(listmode::kFileName, c.flags);
    ASSERT_TRUE(rig.ok);
    int state = c.state, cancels = 0;
    rig.bar.app.Parts().Provide<CAppRecJob>(
        [&](const PartContext&) { return std::make_unique<RegistrationJob>(&state, &cancels); });
    ASSERT_EQ(rig.bar.doc->CreateComponents(), 0);
    ASSERT_NE(rig.bar.doc->GetRecJob(), nullptr);
    rig.md = dynamic_cast<CMdDeck*>(rig.list().GetDevice());
    ASSERT_NE(rig.md, nullptr);
    rig.list().SetDisc(rig.md->GetCurrentDisc(), true);
    GroupBoxes boxes(c.answer);
    const POINT p = rig.view.RowPoint(rig.RowOf(5), true);
    rig.list().OnLButtonDblClk(0, p.x, p.y);
    rig.bar.Settle();
    EXPECT_EQ(cancels, c.cancels);
    EXPECT_EQ(boxes.texts, c.asks ? std::vector<std::string>{LoadString(kIdsStopRegistration)} : std::vector<std::string>{});
    if (c.plays) EXPECT_TRUE(rig.bar.PumpUntil([&] { return rig.bar.stereo.Md(0).track == 5; }));
    else EXPECT_NE(rig.bar.stereo.Md(0).track, 5);
  }
}

TEST(GroupModeList, DropClassesAndDragMappingAtTheRowHalves) {
  GroupRig rig;
  ASSERT_TRUE(rig.ok);
  CGroupListCtrl& list = rig.list();
  rig.ExpandAll();
  list.ToggleGroup(list.Index().FindByKey(3, G, true));  // group 3 collapsed again
  // Rows: t1 g1 t2 t3 t4 t5 g2 t6 t7 t8 g3 t10
  ASSERT_EQ(list.GetRowCount(), 12);
  struct ClassCase {
    const char* name;
    int row;
    bool upper;
    int expected;
  };
  const ClassCase classes[] = {
      {"top track, upper", 1, true, 2},        {"top track, lower", 1, false, 2},
      {"group below a track, upper", 2, true, 2}, {"expanded group, lower", 2, false, 4},
      {"first in group, upper", 3, true, 4},    {"first in group, lower", 3, false, 1},
      {"last in group, lower", 5, false, 3},    {"track below a group, upper", 6, true, 3},
      {"collapsed group, lower", 11, false, 3}, {"group below a group's track, upper", 11, true, 3},
  };
  for (const ClassCase& c : classes) {
    const POINT p = rig.view.RowPoint(c.row, c.upper);
    EXPECT_EQ(list.ClassifyDropPoint(p.x, p.y), c.expected) << c.name;
  }
  struct DragCase {
    int dragged, targetTrack;
    bool upper;
    int from, to;
  };
  const DragCase drags[] = {{5, 8, false, 5, 8}, {5, 8, true, 5, 7}, {5, 2, false, 5, 3}, {5, 2, true, 5, 2}};
  for (const DragCase& d : drags) {
    const int draggedRow = rig.RowOf(d.dragged);
    const int targetRow = rig.RowOf(d.targetTrack);
    const POINT p = rig.view.RowPoint(targetRow, d.upper);
    int from = draggedRow, to = targetRow;
    list.MapDragRows(&from, &to, DropTargetRow(list, p.x, p.y, 1, draggedRow));
    EXPECT_EQ(from, d.from) << d.targetTrack << (d.upper ? " upper" : " lower");
    EXPECT_EQ(to, d.to) << d.targetTrack << (d.upper ? " upper" : " lower");
  }
  // A group row as target: before it, after a collapsed one; a dragged group.
  int from = rig.RowOf(10), to = 11;
  list.MapDragRows(&from, &to, 12);
  EXPECT_EQ(to, 10) << "after collapsed group 3 moving up: its last track + 1";
  from = rig.RowOf(1), to = 7;
  list.MapDragRows(&from, &to, 6);
  EXPECT_EQ(to, 5) << "before group 2 moving down: its first track - 1";
  from = 2, to = 7;
  list.MapDragRows(&from, &to, 7);
  EXPECT_EQ(from, -1);
  EXPECT_EQ(to, -1);
}

TEST(GroupModeList, ATrackDraggedIntoAGroupMovesOnTheDisc) {
  GroupRig rig;
  ASSERT_TRUE(rig.ok);
  CGroupListCtrl& list = rig.list();
  rig.ExpandAll();
  // Track 1 onto the lower half of track 3: it lands inside group 1.
  const POINT p = rig.view.RowPoint(rig.RowOf(3), false);
  GroupBoxes boxes;
  ASSERT_EQ(list.MoveDraggedRow(rig.RowOf(1), p.x, p.y), 0);
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return rig.DiscTitles()[2] == "Early Start"; }));
  EXPECT_EQ(rig.DiscTitles()[0], "Coffee at the Border");
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return rig.md->GetGroupFirstTrack(0, 1) == 1; }));
  EXPECT_EQ(rig.md->Groups().GetGroupLastTrack(0, 1), 4);
  EXPECT_NE(rig.bar.stereo.Md(0).disc->title.find("1-4;Morning"), std::string::npos)
      << rig.bar.stereo.Md(0).disc->title;
  rig.bar.Settle();
  EXPECT_EQ(list.GetRowCount(), 13) << "the list follows with every group still open";
  EXPECT_EQ(list.Index().FindByKey(1, T, false), list.Index().GetFirstChild(list.Index().FindPosition(G, 1), false));
  EXPECT_TRUE(boxes.texts.empty());
}

TEST(GroupModeList, TwoSelectedTracksCannotBeDragged) {
  GroupRig rig;
  ASSERT_TRUE(rig.ok);
  CGroupListCtrl& list = rig.list();
  rig.ExpandAll();
  list.SetRowState(rig.RowOf(1), kRowSelected);
  list.SetRowState(rig.RowOf(5), kRowSelected);
  const std::vector<std::string> before = rig.DiscTitles();
  const std::string title = rig.bar.stereo.Md(0).disc->title;
  GroupBoxes boxes;
  const POINT p = rig.view.RowPoint(rig.RowOf(8), false);
  EXPECT_EQ(list.MoveDraggedRow(rig.RowOf(5), p.x, p.y), deckres::kMoveMultiple);
  std::string text;
  rig.md->GetErrorText(deckres::kMoveMultiple, &text);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], text);
  rig.bar.Settle();
  EXPECT_EQ(rig.DiscTitles(), before);
  EXPECT_EQ(rig.bar.stereo.Md(0).disc->title, title);
}

// A deck that stops on its track reports the stop (1, 16) while the playing
// row still animates: an open title box closes, and the list goes on
// showing the row of the current track.
TEST(GroupModeList, StopClosesTheTitleBoxOfThePlayingDisc) {
  GroupRig rig;
  ASSERT_TRUE(rig.ok);
  CGroupListCtrl& list = rig.list();
  list.ToggleGroup(list.Index().FindByKey(2, G, true));  // group 2 (tracks 6-8) open
  ASSERT_EQ(rig.md->PlayDisc(0, 7), 0);
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return list.GetAnimationRow() == rig.RowOf(7); }));
  // A track title opened for editing while the disc plays.
  RECT cell;
  list.GetCellRect(rig.RowOf(5), &cell);
  test::Click(rig.view.GetSafeHwnd(), (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  test::Flush();
  ASSERT_NE(list.GetEditBox(), nullptr);
  const CUpdateHint stop(hint::kCategoryMdA, listhint::kDeviceState, PlayStateByte(PlayState::kStop));
  rig.bar.doc->UpdateAllViews(nullptr, hint::kHintNumber, &stop);
  EXPECT_EQ(list.GetEditBox(), nullptr) << "the box closes when the MD stops";
  EXPECT_EQ(list.GetAnimationRow(), rig.RowOf(7)) << "the deck is still on track 7";
}

// A state report of no state, of the two numbers no unit names, of the
// tray open or of the recording pause builds the rows again from the deck;
// a playing, recording or searching deck keeps the rows the list has.
TEST(GroupModeList, TheRowsAreBuiltAgainOnTheStatesThatAskForIt) {
  GroupRig rig;
  ASSERT_TRUE(rig.ok);
  CGroupListCtrl& list = rig.list();
  const int disc = rig.md->GetCurrentDisc();
  const int rows = list.GetRowCount();
  ASSERT_EQ(rows, 6);
  constexpr int kNoSuchDisc = 7;  // rows built for it are none
  const struct {
    PlayState state;
    bool builtAgain;
  } cases[] = {{PlayState::kNone, true},     {PlayState::kReloadRowsA, true},   {PlayState::kReloadRowsB, true},
               {PlayState::kTrayOpen, true}, {PlayState::kRecordStandby, true}, {PlayState::kPlay, false},
               {PlayState::kRecord, false},  {PlayState::kSearchForward, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state);
    list.SetCurrentItem(kNoSuchDisc);
    list.OnListEvent(CUpdateHint(hint::kCategoryMdA, listhint::kDeviceState, PlayStateByte(c.state)), 0, 0);
    EXPECT_EQ(list.GetRowCount(), c.builtAgain ? 0 : rows);
    list.SetDisc(disc, false);
    ASSERT_EQ(list.GetRowCount(), rows);
  }
}

// A track inside a group shows its number in the group colour's text
// unless it is selected, whatever mark it carries; a loose track and a
// selected one take their colour entry's text.
TEST(GroupModeList, AnUnselectedTrackInsideAGroupNumbersInTheGroupColour) {
  GroupRig rig;
  ASSERT_TRUE(rig.ok);
  CGroupListCtrl& list = rig.list();
  list.ToggleGroup(list.Index().FindByKey(2, G, true));  // group 2 (tracks 6-8) open
  const COLORREF group = CSkinListBase::kColours[CGroupListCtrl::kGroupColour].text;
  const struct {
    const char* name;
    int track, state;
    bool groupColour;
  } cases[] = {
      {"inside, with the cursor", 7, 0x200, true},
      {"inside, marked", 7, 0x100, true},
      {"inside, selected", 7, 0x800 | 0x200, false},
      {"loose, with the cursor", 5, 0x200, false},
  };
  const int disc = rig.md->GetCurrentDisc();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rig.md->SetTrackFlags(c.track, c.state, disc);
    const int row = rig.RowOf(c.track);
    const int index = list.GetColourIndex(list.GetRowState(row));
    const COLORREF expected = c.groupColour ? group : CSkinListBase::kColours[index].text;
    EXPECT_EQ(list.GetNumberColour(index, row), expected);
    rig.md->SetTrackFlags(c.track, 0, disc);
  }
}

// The playing row's animation stands in the square at the right end of the
// row's tree cell (16 pixels wide, 13 more for a track inside a group),
// less its last two columns and its last line.
TEST(GroupModeList, ThePlayingAnimationStandsAtTheRightEndOfTheTreeCell) {
  const struct {
    const char* name;
    int track;
    int treeCell;  // the tree cell's right end, from the row's left
  } cases[] = {{"a loose track", 5, 16}, {"a track inside a group", 7, 16 + CGroupListCtrl::kIndent}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GroupRig rig;
    ASSERT_TRUE(rig.ok);
    CGroupListCtrl& list = rig.list();
    list.ToggleGroup(list.Index().FindByKey(2, G, true));  // group 2 (tracks 6-8) open
    ASSERT_EQ(rig.md->PlayDisc(0, c.track), 0);
    ASSERT_TRUE(rig.bar.PumpUntil([&] { return list.GetAnimationRow() == rig.RowOf(c.track); }));
    ASSERT_NE(list.GetAnimation(), nullptr);
    RECT row;
    list.GetRowRect(rig.RowOf(c.track), &row);
    const RECT slot = list.GetAnimation()->GetSlotRect(list.GetAnimationSlot());
    EXPECT_EQ(slot.left, row.left + c.treeCell - 15);
    EXPECT_EQ(slot.top, row.top);
    EXPECT_EQ(slot.right, row.left + c.treeCell - 2);
    EXPECT_EQ(slot.bottom, row.top + 15 - 1);
  }
}

// A stop that leaves the deck on no track takes the playing row away and
// draws the whole list again, not only the row that was playing.
TEST(GroupModeList, AStopOnNoTrackRedrawsTheWholeList) {
  GroupRig rig;
  ASSERT_TRUE(rig.ok);
  CGroupListCtrl& list = rig.list();
  list.ToggleGroup(list.Index().FindByKey(2, G, true));  // group 2 (tracks 6-8) open
  ASSERT_EQ(rig.md->PlayDisc(0, 7), 0);
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return list.GetAnimationRow() == rig.RowOf(7); }));
  test::Flush();
  test::TakeToolkitRepaint(&rig.view);
  rig.md->SetCurrentTrack(0);
  rig.md->MarkTracks(0, 0, 0);
  const CUpdateHint stop(hint::kCategoryMdA, listhint::kDeviceState, PlayStateByte(PlayState::kStop));
  rig.bar.doc->UpdateAllViews(nullptr, hint::kHintNumber, &stop);
  EXPECT_EQ(list.GetAnimationRow(), 0);
  test::Flush();
  const Region drawn = test::TakeToolkitRepaint(&rig.view);
  RECT first;
  list.GetRowRect(rig.RowOf(1), &first);
  EXPECT_TRUE(drawn.RectInRegion(first)) << "a row far from the playing one is drawn again";
}

TEST(GroupModeList, RenamingAGroupRewritesTheDiscTitle) {
  GroupRig rig;
  ASSERT_TRUE(rig.ok);
  CGroupListCtrl& list = rig.list();
  const POINT p = rig.view.RowPoint(4, true);  // group 2
  RECT cell;
  list.GetCellRect(4, &cell);
  test::Click(rig.view.GetSafeHwnd(), (cell.left + cell.right) / 2, p.y);
  test::Flush();
  ASSERT_NE(list.GetEditBox(), nullptr);
  SetWindowText(list.GetEditBox()->GetSafeHwnd(), "Dusk");
  test::PressKey(VK_RETURN, list.GetEditBox()->GetSafeHwnd());
  test::Flush();
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return rig.bar.stereo.Md(0).disc->title.find("6-8;Dusk//") != std::string::npos; }))
      << rig.bar.stereo.Md(0).disc->title;
  EXPECT_NE(rig.bar.stereo.Md(0).disc->title.find("2-4;Morning//"), std::string::npos);
  ASSERT_TRUE(rig.bar.PumpUntil([&] {
    std::string a, b;
    list.GetRowTexts(4, &a, &b);
    return a == "Dusk";
  }));
}

TEST(GroupModeList, APastePutsTitlesAndArtistsOnTheTracksTheRowsStandFor) {
  GroupRig rig;
  ASSERT_TRUE(rig.ok);
  CGroupListCtrl& list = rig.list();
  // Rows: t1 g1 t5 g2 g3 t10 (collapsed): the group rows take one line.
  GroupBoxes boxes(IDYES);
  ASSERT_TRUE(list.PasteTitles("One\r\nArtist One\r\nFirst Light\r\nFive\r\nArtist Five\r\nSecond\r\nThird\r\nTen\r\n"
                               "Artist Ten\r\n"));
  EXPECT_EQ(boxes.texts.size(), 1u) << "the overwrite question";
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return rig.DiscTitles()[9] == "Ten"; }));
  const std::vector<std::string> titles = rig.DiscTitles();
  EXPECT_EQ(titles[0], "One");
  EXPECT_EQ(titles[1], "Coffee at the Border") << "a group row never writes track 2";
  EXPECT_EQ(titles[4], "Five");
  const std::string disc = rig.bar.stereo.Md(0).disc->title;
  EXPECT_NE(disc.find("2-4;First Light//6-8;Second//9;Third//"), std::string::npos) << disc;
  std::string artist;
  rig.md->GetTrackArtist(kTextFirst, 5, &artist, 0);
  EXPECT_EQ(artist, "Artist Five");
  rig.md->GetTrackArtist(kTextFirst, 2, &artist, 0);
  EXPECT_EQ(artist, "");
  rig.md->GetTrackArtist(kTextFirst, 10, &artist, 0);
  EXPECT_EQ(artist, "Artist Ten");
}

TEST(GroupModeList, Screenshots) {
  GroupRig rig(listmode::kTitleOverFile);
  ASSERT_TRUE(rig.ok);
  CGroupListCtrl& list = rig.list();
  list.SetRowState(3, kRowSelected);
  rig.view.Repaint();
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), OutPath("group_mode_collapsed.png")));
  rig.view.list->SetModeWord(listmode::kFileName);
  rig.ExpandAll();
  rig.view.Repaint();
  const POINT p = rig.view.RowPoint(rig.RowOf(7), true);
  list.DrawDropLine(p.x, p.y);
  EXPECT_EQ(list.DropMarkerGroup(), 2);
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), OutPath("group_mode_expanded.png")));
}

}  // namespace
