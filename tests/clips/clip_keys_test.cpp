// The clip editor from the keyboard against the simulated stereo's CD
// changer: Tab and the arrows move the focus over the groups, Ctrl+arrow
// searches run while the keys are held, held shortcuts act once, and
// Ctrl+Tab ends a search before it leaves the editor.
#include <gtest/gtest.h>

#include "app/api/main_bar.h"
#include "clips/clip_key_gate.h"
#include "platform/core/clock.h"
#include "tests/clips/clip_editor_fixture.h"

using namespace plat;

namespace {

using cliptest::ClipEditorCdTest;

class ClipKeysTest : public ClipEditorCdTest {
 protected:
  void SetUp() override {
    ClipEditorCdTest::SetUp();
    view = &Open(decks.get(), slot::kCd, discKey, 2, 1);
    test::Grab(win->GetSafeHwnd());
    hwnd = view->GetSafeHwnd();
    SetFocus(hwnd);
  }
  void TearDown() override {
    for (int vk : {VK_CONTROL, VK_SHIFT, VK_RIGHT, VK_LEFT, int{'P'}})
      if (IsKeyDown(vk)) test::KeyUp(vk, hwnd);
    ClipEditorCdTest::TearDown();
  }
  void Key(int vk) { test::KeyDown(vk, hwnd); }
  void Up(int vk) { test::KeyUp(vk, hwnd); }
  void Play() {
    view->Access()->Play();
    ASSERT_TRUE(r.RouteUntil([&] { return cd->GetCurrentTrack() == 2 && cd->CurrentPlayState() == PlayState::kPlay; }));
    r.rig->ClearTrace();
  }
  bool WaitState(PlayState state) {
    return r.RouteUntil([&] { return cd->CurrentPlayState() == state; });
  }
  int Frames(const char* prefix) { return r.rig->CountReceived(prefix); }

  CClipView* view = nullptr;
  HWND hwnd = nullptr;
};

TEST_F(ClipKeysTest, TabAndArrowsMoveTheFocusOverTheGroups) {
  ASSERT_EQ(win->GetCount(), CClipWin::kFocusItems);
  // The keys go to the view also when the frame is given the focus.
  SetFocus(win->GetSafeHwnd());
  EXPECT_EQ(GetFocus(), hwnd);
  struct Step {
    int key;
    bool shift;
    int focusAfter;
  } steps[] = {
      {VK_TAB, false, CClipWin::kItemAddMark},   {VK_TAB, false, CClipWin::kItemImageFile},
      {VK_TAB, false, CClipWin::kItemMinimize},  {VK_DOWN, false, CClipWin::kItemClose},
      {VK_TAB, false, CClipWin::kItemPlay},      {VK_TAB, true, CClipWin::kItemMinimize},
      {VK_TAB, true, CClipWin::kItemImageFile},  {VK_UP, false, CClipWin::kItemErase},
      {VK_TAB, false, CClipWin::kItemMinimize},  {VK_TAB, false, CClipWin::kItemPlay},
      {VK_RIGHT, false, CClipWin::kItemPause},   {VK_LEFT, false, CClipWin::kItemPlay},
  };
  for (const Step& s : steps) {
    if (s.shift) test::KeyDown(VK_SHIFT, hwnd);
    Key(s.key);
    Up(s.key);
    if (s.shift) Up(VK_SHIFT);
    EXPECT_EQ(win->GetCurrent(), s.focusAfter) << "key " << s.key;
  }
  // A held Left moves on every repeat, wrapping inside the transport group.
  Key(VK_LEFT);
  Key(VK_LEFT);
  Key(VK_LEFT);
  Up(VK_LEFT);
  EXPECT_EQ(win->GetCurrent(), CClipWin::kItemStop);
  // The focused item's frame shows in the focus colour on the view; the
  // item it left is framed in the face colour again.
  const Bitmap shot = test::Grab(hwnd);
  const RECT focused = win->GetItem(CClipWin::kItemStop).rc;
  const RECT left = win->GetItem(CClipWin::kItemPause).rc;
  EXPECT_EQ(shot.GetPixel((focused.left + focused.right) / 2, focused.top), CFocusNavigator::kFocusColour);
  EXPECT_EQ(shot.GetPixel(focused.left, (focused.top + focused.bottom) / 2), CFocusNavigator::kFocusColour);
  EXPECT_EQ(shot.GetPixel((left.left + left.right) / 2, left.top), CClipView::kFaceColour);
}

// The changer's search requests as the stereo receives them.
constexpr const char* kForward = "0400609012";
constexpr const char* kReverse = "0400609013";
constexpr const char* kEnd = "040060901F";

TEST_F(ClipKeysTest, CtrlArrowSearchesWhileBothKeysAreHeld) {
  Play();
  // Held: one fast-forward however often the key repeats; releasing the
  // arrow ends it.
  Key(VK_CONTROL);
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  EXPECT_EQ(view->SearchKey(), VK_RIGHT);
  EXPECT_TRUE(r.rig->ReceivedFrame(kForward));
  EXPECT_EQ(Frames(kEnd), 0);
  Up(VK_RIGHT);
  EXPECT_TRUE(r.rig->ReceivedFrame(kEnd));
  EXPECT_EQ(Frames(kForward), 1);
  EXPECT_EQ(view->SearchKey(), 0);

  // Ctrl+Left during a forward search ends that one first; releasing Ctrl
  // ends the reverse search.
  r.rig->ClearTrace();
  Key(VK_RIGHT);
  Key(VK_LEFT);
  EXPECT_EQ(view->SearchKey(), VK_LEFT);
  EXPECT_TRUE(r.rig->ReceivedFrame(kReverse));
  const auto rx = r.rig->Received();
  EXPECT_EQ(rx, (std::vector<std::string>{kForward, kEnd, kReverse}));
  Up(VK_CONTROL);
  EXPECT_TRUE(r.RouteUntil([&] { return Frames(kEnd) == 2; }));
  EXPECT_EQ(view->SearchKey(), 0);
  Up(VK_LEFT);
  Up(VK_RIGHT);
}

TEST_F(ClipKeysTest, HeldCtrlPPlaysOnceAndCtrlTabEndsASearchFirst) {
  r.rig->ClearTrace();
  Key(VK_CONTROL);
  Key('P');
  Key('P');
  Key('P');
  ASSERT_TRUE(WaitState(PlayState::kPlay));
  r.Settle();
  EXPECT_EQ(Frames("09006090500"), 1);  // play the track
  EXPECT_EQ(CClipView::LastLampState(), PlayState::kPlay);
  Up('P');

  // Enter on the fast-forward item starts a search; Ctrl+Tab ends it
  // before the editor is left.
  Up(VK_CONTROL);
  win->SetCurrent(CClipWin::kItemForward);
  r.rig->ClearTrace();
  Key(VK_RETURN);
  EXPECT_TRUE(r.rig->ReceivedFrame(kForward));
  Key(VK_CONTROL);
  Key(VK_TAB);
  EXPECT_TRUE(r.rig->ReceivedFrame(kEnd));
  Up(VK_TAB);
  Up(VK_CONTROL);
  Up(VK_RETURN);
  r.Settle();
  EXPECT_EQ(Frames(kEnd), 1);

  // A search held on the fast-forward item ends when the user switches to
  // another window.
  r.rig->ClearTrace();
  Key(VK_RETURN);
  ASSERT_TRUE(r.rig->ReceivedFrame(kForward));
  r.Settle();
  ASSERT_EQ(Frames(kEnd), 0);
  SendMessage(win, WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_TRUE(r.rig->ReceivedFrame(kEnd));
  Up(VK_RETURN);
}

// The main bar as far as the editor's keys reach it: its loop mode.
class LoopBar : public Window, public CMainBarApi {
 public:
  void OnExit() override {}
  void OnHelpKey() override {}
  void CycleEffectSoundPattern() override {}
  void UpdateLoopSound() override {}
  void StartLoopMode() override { ++loopModes; }
  int loopModes = 0;
};

TEST_F(ClipKeysTest, SearchAndPauseShortcutsHandTheirLoopSoundToTheMainBar) {
  LoopBar bar;
  app.SetMainBarWindow(&bar);
  Play();
  Key(VK_CONTROL);
  Key(VK_RIGHT);
  Up(VK_RIGHT);
  EXPECT_EQ(bar.loopModes, 1);  // the bar ends the looped sound when the search is over
  test::KeyDown(VK_SHIFT, hwnd);
  Key('P');
  Up('P');
  Up(VK_SHIFT);
  Up(VK_CONTROL);
  EXPECT_EQ(bar.loopModes, 2);
  app.SetMainBarWindow(nullptr);
}

TEST_F(ClipKeysTest, EnterOnTheViewerItemGreysTheViewerButton) {
  ASSERT_TRUE(view->IsViewerButtonEnabled());
  win->SetCurrent(CClipWin::kItemViewer);
  Key(VK_RETURN);
  Up(VK_RETURN);
  EXPECT_FALSE(view->IsViewerButtonEnabled());
}

// Held keys of the clip windows: a fresh press always passes, a repeat
// only 500 ms after the last key that passed.
TEST(ClipKeyGateTest, RepeatsPassEveryHalfSecond) {
  FakeClock clock;
  ScopedClock scoped(clock);
  constexpr std::uint32_t kRepeat = 1u << 14;
  struct Step {
    unsigned advanceMs;
    std::uint32_t flags;
    bool passes;
  } steps[] = {
      {0, 0, true},          {100, kRepeat, false}, {399, kRepeat, false}, {1, kRepeat, true},
      {499, kRepeat, false}, {0, 0, true},          {499, kRepeat, false}, {1, kRepeat, true},
  };
  CClipKeyGate gate;
  int i = 0;
  for (const Step& s : steps) {
    clock.Advance(s.advanceMs);
    EXPECT_EQ(gate.Accept(s.flags), s.passes) << "step " << i++;
  }
}

}  // namespace
