// Mode selectors: a menu choice reaching the owner, the lock rules, the
// items grayed and relabelled by source and state, the time-mode values of
// the DVD and CD types, fixed looks and moving.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/menu.h"
#include "platform/ui/resources.h"
#include "skin/mode_button.h"
#include "tests/skin/skin_env.h"

using namespace plat;
using skintest::TestWindow;

namespace {

// Drives a mode selector inside an owner window and checks its lock, menu and look against a faked
// device state. A press goes from the owner's hook to the selector, which opens its menu; the menu
// hook picks by text, and the chosen command comes back to the owner as WM_COMMAND, where it is
// recorded. The test then plays the owner, turning the command into a position and setting the
// mode. The fake state decides which selectors are locked and which items are grayed or renamed,
// and the face takes over a changed lock when the selector is next drawn.
class FakeState : public CModeSelectorState {
 public:
  int job = 0;
  PlayState play = PlayState::kNone;
  FunctionSlot function = slot::kNone;
  bool group = false, dvd = false;
  std::vector<int> dvdModes;
  int GetRecJobState() const override { return job; }
  PlayState GetMdPlayState() const override { return play; }
  bool IsMdGroupMode() const override { return group; }
  bool HasDvdChanger() const override { return dvd; }
  bool IsDvdTimeModeAvailable(int mode) const override {
    for (int m : dvdModes)
      if (m == mode) return true;
    return false;
  }
  FunctionSlot GetCurrentFunction() const override { return function; }
};

const RECT kTextRect{10, 10, 110, 26};
// The button is 11 x 10 pixels, two to the right of the text field. The clicks at (116, 18) fall
// inside it, while x = 50 falls in the text.
const RECT kButton{112, 13, 123, 23};

class ModeButton : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pane that hosts the selector forwards its mouse to it.
    owner.hook = [this](UINT msg, WPARAM wp, LPARAM lp, LRESULT*) {
      if (msg == WM_COMMAND) commands.push_back(static_cast<UINT>(LOWORD(wp)));
      if (msg == WM_LBUTTONDOWN && hosted) hosted->OnLButtonDown(PointFromLParam(lp));
      if (msg == WM_MOUSEMOVE && hosted) hosted->OnMouseMove(PointFromLParam(lp));
      return false;
    };
    ASSERT_TRUE(owner.Open(80, 80, 160, 40));
    test::SetMenuHook([this](const test::MenuTrack& t) -> UINT_PTR {
      tracks.push_back(t);
      // An empty pick answers 0, which closes the menu without a choice; the track is recorded
      // either way.
      return pick.empty() ? 0 : test::FindMenuCommand(t.menu, pick);
    });
  }
  void TearDown() override {
    test::SetMenuHook(nullptr);
  }
  std::unique_ptr<CModeButton> Make(int type, int source) {
    auto b = std::make_unique<CModeButton>(&owner, type, SlotFromNumber(source));
    // The pointer is built on an empty owner, so releasing it never deletes the fixture's member.
    // The state therefore has to outlive each selector, which holds because selectors are locals
    // of the tests.
    b->SetState(std::shared_ptr<const CModeSelectorState>(std::shared_ptr<void>(), &state));  // not owned
    b->Place(kTextRect, kButton);
    return b;
  }
  // A position from 0 up is shown as given; -1 redraws with the position the selector already has.
  void DrawIt(CModeButton& b, int pos) {
    ClientDc dc(owner.GetSafeHwnd());
    b.Draw(dc, pos);
  }
  static UINT StateAt(const Menu& m, int pos) { return m.GetMenuState(static_cast<UINT>(pos), MF_BYPOSITION); }
  static bool Grayed(const Menu& m, int pos) { return (StateAt(m, pos) & MF_GRAYED) != 0; }

  FakeState state;
  TestWindow owner;
  std::vector<UINT> commands;
  std::vector<test::MenuTrack> tracks;
  std::string pick;
  // The selector that gets the owner's mouse, not owned. Tests reset it before their selector is
  // destroyed, because the owner window and its hook live on longer and would call through a
  // dangling pointer.
  CModeButton* hosted = nullptr;
};

}  // namespace

TEST_F(ModeButton, MenuChoiceReachesTheOwnerWhoSetsTheMode) {
  // A selector of type 0 is locked while the current function differs from its source, so without
  // a match the click below would open nothing.
  state.function = slot::kCd;  // the CD is the current function
  auto b = Make(0, 0);
  hosted = b.get();
  DrawIt(*b, 0);
  EXPECT_EQ(owner.At(12, 12), ColorRef(0x916C7A));
  pick = "REPEAT 1";
  test::Click(owner.GetSafeHwnd(), 116, 18);
  skintest::Drain();
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_EQ(tracks[0].owner, owner.GetSafeHwnd());
  EXPECT_TRUE(tracks[0].flags & TPM_RIGHTALIGN);
  // The menu hangs from the button's lower right corner and, being right-aligned, extends to the
  // left of it. The hook reports screen coordinates, so the corner is converted.
  POINT corner{kButton.right, kButton.bottom};
  ClientToScreen(owner.GetSafeHwnd(), &corner);
  EXPECT_EQ(tracks[0].pt, corner);
  EXPECT_TRUE(StateAt(tracks[0].menu, 0) & MF_CHECKED) << "the current mode is checked";
  ASSERT_EQ(commands, std::vector<UINT>{32834});
  EXPECT_EQ(b->GetFace().GetState(), CModeButtonFace::kNormal);

  // The owner sets the mode on the unit, then shows it.
  b->SetMode(b->CommandToPosition(commands[0]));
  DrawIt(*b, -1);
  EXPECT_EQ(b->GetPosition(), 2);
  EXPECT_EQ(b->GetText().CurrentStringId(state), 63302);  // "Repeat 1"
  EXPECT_EQ(b->GetMenu().GetChecked(), 2);

  // Outside the button nothing opens.
  EXPECT_FALSE(b->OnLButtonDown(POINT{50, 15}));
  EXPECT_EQ(tracks.size(), 1u);
  hosted = nullptr;
}

TEST_F(ModeButton, LockRules) {
  using S = PlayState;
  // Each row gives the inputs and the expected lock. The 0x10 added to type 1 does not change the
  // result. For type 5 the job and the play state count together: kRecordUnlit with job 2 is free,
  // but with job -1 it is locked. The function of 255 marks rows whose result must not depend on
  // the current function.
  const struct {
    int type, source, job;
    PlayState play;
    int function;
    bool locked;
  } cases[] = {
      {1, 1, 1, S::kNone, 255, true},     // time display of MD while recording
      {1, 13, 3, S::kNone, 255, true},    // ... of the hard-disk unit
      {1, 0, 1, S::kNone, 255, false},    // ... of the CD: never
      {1 | 0x10, 1, 1, S::kNone, 255, true},
      {2, 1, 5, S::kNone, 255, false},    // text displays never lock
      {5, 1, 2, S::kRecord, 255, true},
      {5, 1, 2, S::kRecordUnlit, 255, false},
      {5, 1, -1, S::kRecordUnlit, 255, true},
      {5, 1, 1, S::kRecordStandby, 255, false},
      {5, 0, 2, S::kRecord, 255, false},
      {0, 0, 0, S::kNone, 1, true},       // CD window while the function is MD
      {0, 0, 0, S::kNone, 0, false},
      {13, 14, 0, S::kNone, 14, false},
      {0, 0, 1, S::kNone, 0, true},       // the function matches but a job runs
      {6, 1, 1, S::kNone, 255, true},
      {6, 1, 0, S::kNone, 255, false},
  };
  for (const auto& c : cases) {
    state.job = c.job;
    state.play = c.play;
    state.function = SlotFromNumber(c.function);
    auto b = Make(c.type, c.source);
    // Nothing has been drawn at this point, so the answer has to come from the state and not from
    // the look of the face.
    EXPECT_EQ(b->IsLocked(), c.locked) << "type " << c.type << " source " << c.source << " job " << c.job;
  }
}

TEST_F(ModeButton, LockedSelectorIgnoresTheMouseUntilDrawnFree) {
  // Type 1 on source 1 with job 1 is the first locked row of LockRules.
  state.job = 1;
  auto b = Make(1, 1);
  DrawIt(*b, 0);
  EXPECT_EQ(b->GetFace().GetState(), CModeButtonFace::kDisabled);
  b->OnMouseMove(POINT{116, 18});
  EXPECT_EQ(b->GetFace().GetState(), CModeButtonFace::kDisabled);
  EXPECT_FALSE(b->OnLButtonDown(POINT{116, 18}));
  // Opening the menu directly has to respect the lock too, not just the path through the mouse.
  b->PopupMenu();
  EXPECT_TRUE(tracks.empty());
  // The disabled face of its kind, from sheet 988.
  EXPECT_EQ(owner.At(kButton.right - 6, kButton.top + 5), skintest::SheetAt(988, 174 + 5, 59 + 5));

  // Clearing the job is not enough for the face: it leaves kDisabled with the draw that follows,
  // and after that hovering works again.
  state.job = 0;
  DrawIt(*b, -1);
  EXPECT_EQ(b->GetFace().GetState(), CModeButtonFace::kNormal);
  b->OnMouseMove(POINT{116, 18});
  EXPECT_EQ(b->GetFace().GetState(), CModeButtonFace::kHot);
  b->OnMouseMove(POINT{50, 18});
  EXPECT_EQ(b->GetFace().GetState(), CModeButtonFace::kNormal);
}

TEST_F(ModeButton, TimeMenusGrayWhatTheSourceCannotShow) {
  const struct {
    int source;
    std::vector<int> grayed;
  } cases[] = {{0, {0}}, {9, {0, 4}}, {10, {0, 4}}, {20, {0}}, {1, {}}};
  for (const auto& c : cases) {
    auto b = Make(1, c.source);
    // PrepareMenu hands back the menu with its graying applied and without showing it, so the hook
    // plays no part here.
    const Menu m = b->PrepareMenu();
    ASSERT_FALSE(m.IsNull());
    ASSERT_EQ(m.GetMenuItemCount(), 5);
    std::vector<int> grayed;
    for (int pos = 0; pos < 5; ++pos)
      if (Grayed(m, pos)) grayed.push_back(pos);
    // Comparing the whole list catches an item grayed by mistake as well as one left free. For
    // source 9, positions 0 and 4 have to be gray and 1 to 3 free.
    EXPECT_EQ(grayed, c.grayed) << "source " << c.source;
    EXPECT_EQ(m.GetMenuString(0, MF_BYPOSITION), "Rec Remain");
  }
}

TEST_F(ModeButton, DvdTimeModesByAvailability) {
  auto b = Make(10, 14);
  // Values 1 to 8 are time-mode commands.
  b->SetMode(4);  // 32845 is no item of the DVD menu: nothing changes
  EXPECT_EQ(b->GetPosition(), 0);
  b->SetMode(7);  // 32853 "Chapter Elapsed"
  EXPECT_EQ(b->GetPosition(), 3);
  EXPECT_EQ(b->GetText().CurrentStringId(state), 63308);

  state.dvd = true;
  state.dvdModes = {0};
  // The checked item stays free even though mode 2 is not in the available list; modes 1 and 3 are
  // missing from it as well and turn gray.
  Menu m = b->PrepareMenu();
  // 32842, 32843 (mode 0), 32844 (1), 32853 (2, checked), 32854 (3).
  EXPECT_EQ((std::vector<bool>{Grayed(m, 0), Grayed(m, 1), Grayed(m, 2), Grayed(m, 3), Grayed(m, 4)}),
            (std::vector<bool>{false, false, true, false, true}));
  // Without a changer the list no longer helps: mode 0 is still in it, yet its item turns gray.
  // The first item and the checked one remain free.
  state.dvd = false;
  m = b->PrepareMenu();
  EXPECT_EQ((std::vector<bool>{Grayed(m, 0), Grayed(m, 1), Grayed(m, 2), Grayed(m, 3), Grayed(m, 4)}),
            (std::vector<bool>{false, true, true, false, true}));
}

TEST_F(ModeButton, GroupModeRenamesRepeatAndRemain) {
  state.group = true;
  auto repeat = Make(0, 1);
  repeat->SetMode(1);
  EXPECT_EQ(repeat->GetText().CurrentStringId(state), 63303);  // "Repeat Group"
  Menu m = repeat->PrepareMenu();
  EXPECT_EQ(m.GetMenuString(32833, MF_BYCOMMAND), "REPEAT GROUP");
  auto time = Make(1, 1);
  // Value 4 stands for command 32845, which this time menu does contain, unlike the DVD menu, so
  // the mode is accepted.
  time->SetMode(4);
  EXPECT_EQ(time->GetText().CurrentStringId(state), 63323);
  m = time->PrepareMenu();
  EXPECT_EQ(m.GetMenuString(32845, MF_BYCOMMAND), "Group Remain");
  // Other windows keep the plain names.
  auto cd = Make(0, 0);
  cd->SetMode(1);
  EXPECT_EQ(cd->GetText().CurrentStringId(state), 63301);
  EXPECT_EQ(cd->PrepareMenu().GetMenuString(32833, MF_BYCOMMAND), "REPEAT");
}

TEST_F(ModeButton, FixedRecordingModeLooksFixedAndStillOpens) {
  // The flag is combined with the type number and changes the look. With no job and no recording
  // the selector is not locked, which the press below depends on.
  auto b = Make(5 | CModeButton::kFixed, 1);
  EXPECT_TRUE(b->IsFixed());
  EXPECT_EQ(b->GetFace().GetKind(), 2);
  EXPECT_EQ(b->GetText().GetBackColour(), ColorRef(0xCCCCCC));
  EXPECT_EQ(b->GetText().GetTextColour(), ColorRef(0x0000E6));
  DrawIt(*b, 3);
  EXPECT_EQ(owner.At(12, 12), ColorRef(0xCCCCCC));
  EXPECT_EQ(owner.At(kButton.left + 5, kButton.top + 5), skintest::SheetAt(988, 138 + 5, 48 + 5));
  EXPECT_TRUE(b->OnLButtonDown(POINT{116, 18}));
  EXPECT_EQ(tracks.size(), 1u);

  // A fixed time display takes kind 3 and its own colours; the type can
  // switch without a redraw.
  b->SetModeType(1 | CModeButton::kFixed);
  EXPECT_EQ(b->GetFace().GetKind(), 3);
  EXPECT_EQ(b->GetText().GetBackColour(), ColorRef(0xB1645B));
  EXPECT_EQ(b->GetText().GetAlignment(), static_cast<UINT>(DT_LEFT));
  // While the selector is fixed, GetModeType has to return the bare type 1, without the flag.
  EXPECT_FALSE(b->IsFixed() && b->GetModeType() != 1);
}

TEST_F(ModeButton, MoveCarriesButtonToolAndMenu) {
  auto b = Make(6, 0);
  ASSERT_NE(b->GetFace().GetToolTip(), nullptr);
  EXPECT_TRUE(b->GetFace().GetToolTip()->HasTool(301));
  // Move takes the new text field. Its corner goes from (10, 10) to (20, 15), and the button, its
  // tool and the menu anchor have to shift by the same (10, 5).
  b->Move(RECT{20, 15, 120, 31});
  RECT moved = kButton;
  OffsetRect(&moved, 10, 5);
  EXPECT_EQ(b->GetButtonRect(), moved);
  EXPECT_EQ(b->GetFace().GetRect(), moved);
  EXPECT_EQ(b->GetMenu().GetAnchor(), moved);
  // The full rectangle runs from the text field's left edge to the button's right edge, 123 + 10 =
  // 133.
  EXPECT_EQ(b->GetRect(), (RECT{20, 15, 133, 31}));
}

TEST_F(ModeButton, TextDisplaySelectorsOfferTheirModes) {
  struct Case {
    int type;
    std::vector<std::string> items;
    std::string pick;
    UINT command;
    int position;
  };
  const Case cases[] = {
      {2, {"Normal Mode", "Group Mode"}, "Group Mode", 32920, 1},
      {3, {"Sector4", "Sector1", "Sector4/Sector1"}, "Sector4/Sector1", 32780, 2},
      {4, {"TitleName", "FileName", "Title/File Name"}, "FileName", 32778, 1},
      {8, {"Title", "Artist", "Title/Artist"}, "Artist", 32905, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // All cases share one fixture, so records of the previous case would spoil the counts below.
    tracks.clear();
    commands.clear();
    auto b = Make(c.type, 1);
    hosted = b.get();
    DrawIt(*b, 0);
    pick = c.pick;
    test::Click(owner.GetSafeHwnd(), 116, 18);
    skintest::Drain();
    ASSERT_EQ(tracks.size(), 1u);
    std::vector<std::string> items;
    for (int pos = 0; pos < tracks[0].menu.GetMenuItemCount(); ++pos)
      items.push_back(tracks[0].menu.GetMenuString(static_cast<UINT>(pos), MF_BYPOSITION));
    EXPECT_EQ(items, c.items);
    EXPECT_EQ(commands, std::vector<UINT>{c.command});
    EXPECT_EQ(b->CommandToPosition(c.command), c.position);
    // The selector is destroyed at the end of this pass, before the next one installs its own.
    hosted = nullptr;
  }
}
