// The main bar from the keyboard, over the simulated stereo: the focus
// spots of each function, the focus moves and their frame, Enter on a spot,
// the Ctrl keys with their sounds, held keys repeating every 500 ms on the
// test clock, the busy rule, and handing the focus to the other windows.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mainbar/main_bar_view.h"
#include "app/api/frames.h"
#include "app/api/recording.h"
#include "app/part_registry.h"
#include "tests/common/neighbour_parts.h"
#include "platform/ui/dialog.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/testing.h"
#include "tests/mainbar/mainbar_test_util.h"
#include "tests/common/seen_hint.h"
#include "units/update_hint.h"

using namespace plat;
using mbtest::BarRig;
using mbtest::RigOptions;
using View = CQuendayView;

namespace {

using tavtest::SeenHint;

// Effect sound resources of pattern 1, by sound number.
constexpr int kSound0 = 2343;
constexpr int kSound1 = 2347;
constexpr int kSound3 = 2346;
constexpr int kSound6 = 2341;

// The spot ids of the toolbar of the K704VT: CD, MD, TUNER, OTHERS, TIMER,
// File Media, PC, Disc Library, Rec window, Option.
const std::vector<int> kK704Toolbar = {23, 25, 27, 28, 29, 31, 32, 33, 34, 35};

// Records the hints of the document with their sender.
struct HintRecorder : CView {
  void OnUpdate(CView* sender, std::intptr_t, const CObject* hint) override {
    if (auto* h = dynamic_cast<const CUpdateHint*>(hint)) hints.push_back({h->m_nCategory, h->m_nCode, h->m_nValue1});
    senders.push_back(sender);
  }
  std::vector<SeenHint> hints;
  std::vector<CView*> senders;
};

// A recording job whose state the test sets.
class TestRecJob : public CAppRecJob {
 public:
  int GetState() const override { return state; }
  int Stop() override {
    state = 0;
    return 0;
  }
  int state = 0;
};

class RecJobFactory : public testparts::NeighbourFactory {
 public:
  std::unique_ptr<CAppRecJob> NewRecJob(CSystemUnit*, int) override {
    auto j = std::make_unique<TestRecJob>();
    job = j.get();
    return j;
  }
  TestRecJob* job = nullptr;
};

// A source or recording window that is only a visible popup.
class TestDiscWin : public CDiscWinApi {
 public:
  TestDiscWin(int x, bool hidden) : hidden(hidden) { frame.CreateEx(0, "win", WS_POPUP | WS_VISIBLE, x, 200, 100, 50, nullptr); }
  ~TestDiscWin() override { frame.DestroyWindow(); }
  Window* GetFrameWindow() override { return &frame; }
  int IsHidden() const override { return hidden ? 1 : 0; }
  Window frame;
  bool hidden;
};

// Any other frame (the search result window): a visible popup.
class TestFrame : public CAppFrameApi {
 public:
  explicit TestFrame(int x) { frame.CreateEx(0, "frame", WS_POPUP | WS_VISIBLE, x, 200, 100, 50, nullptr); }
  ~TestFrame() override { frame.DestroyWindow(); }
  Window* GetFrameWindow() override { return &frame; }
  Window frame;
};

class MainBarKeys : public ::testing::Test {
 protected:
  void Start(const char* profile, RigOptions options = {}) {
    rig = std::make_unique<BarRig>(mbtest::Profile(profile), mbtest::OutDir(), options);
    ASSERT_TRUE(rig->ok);
    view = rig->view.get();
    hwnd = rig->ViewHwnd();
    test::SetMessageBoxHook([this](const std::string& text, const std::string&, UINT) {
      boxes.push_back(text);
      return IDCANCEL;
    });
    test::SetDialogHook([](Dialog& dlg) { dlg.EndDialog(IDCANCEL); });
  }
  void TearDown() override {
    if (rig) {
      for (int vk : {VK_SHIFT, VK_CONTROL, VK_PRIOR, VK_NEXT, VK_UP, VK_DOWN, VK_RETURN, VK_TAB})
        if (IsKeyDown(vk)) test::KeyUp(vk, hwnd);
      rig->app.SetFrame(WindowKind::kRecordingWindow, nullptr);
      rig->app.SetFrame(WindowKind::kSourceWindow, nullptr);
      rig->app.KillEffectTimer();
      testparts::SetNeighbours(rig->app, nullptr);
      rig->clock.Run();
    }
    test::SetManualTimers(false);
    test::SetMessageBoxHook(nullptr);
    test::SetDialogHook(nullptr);
    test::ClearPlayedSounds();
  }

  // Effect sounds on with pattern 1, none played yet.
  void SoundsOn() {
    rig->app.m_bEffectOn = 1;
    rig->app.m_nEffectPattern = 1;
    test::ClearPlayedSounds();
  }
  static std::vector<int> Sounds() {
    std::vector<int> out;
    for (const auto& s : test::PlayedSounds())
      if (s.id != 0) out.push_back(s.id);
    test::ClearPlayedSounds();
    return out;
  }

  void Down(int vk) { test::KeyDown(vk, hwnd); }
  void Up(int vk) { test::KeyUp(vk, hwnd); }
  // Ctrl (and Shift) held around one press of the key.
  void CtrlKey(int vk, bool shift = false) {
    Down(VK_CONTROL);
    if (shift) Down(VK_SHIFT);
    Down(vk);
    Up(vk);
    if (shift) Up(VK_SHIFT);
    Up(VK_CONTROL);
  }

  std::vector<int> SpotIds() const {
    std::vector<int> ids;
    for (int i = 0; i < view->GetFocusSpotCount(); ++i) ids.push_back(view->GetFocusSpot(i).value);
    return ids;
  }
  int SpotIndex(int id) const {
    for (int i = 0; i < view->GetFocusSpotCount(); ++i)
      if (view->GetFocusSpot(i).value == id) return i;
    return -1;
  }
  // Puts the focus on a spot (without drawing) through the focus moves.
  void FocusTo(int index) {
    view->BuildFocusSpots(true);
    if (view->GetFocusSpot(index).id != view->GetFocusSpot(0).id) view->NextGroup();
    for (int i = 0; i < View::kMaxFocusSpots && view->GetFocusIndex() != index; ++i) view->NextInGroup();
    ASSERT_EQ(view->GetFocusIndex(), index);
  }

  // The volume requests the stereo received (step mode: 14 up, 15 down, 1F
  // release), in order.
  std::vector<std::string> VolumeFrames() {
    rig->Settle();
    std::vector<std::string> out;
    for (const std::string& f : rig->Received())
      if (f.rfind("040060C014", 0) == 0 || f.rfind("040060C015", 0) == 0 || f.rfind("040060C01F", 0) == 0)
        out.push_back(f.substr(8));
    rig->ClearReceived();
    return out;
  }
  // The CD changer's transport requests (08 next, 09 previous), in order.
  std::vector<std::string> CdSteps() {
    rig->Settle();
    std::vector<std::string> out;
    for (const std::string& f : rig->Received())
      if (f.rfind("0400609008", 0) == 0 || f.rfind("0400609009", 0) == 0) out.push_back(f.substr(8));
    rig->ClearReceived();
    return out;
  }
  PlayState CdState() { return rig->doc->GetCdChanger()->CurrentPlayState(); }

  // A recording job in the document (state 0 until the test sets it).
  TestRecJob* AddRecJob() {
    testparts::SetNeighbours(rig->app, &factory);
    EXPECT_EQ(rig->doc->CreateComponents(), 0);
    EXPECT_NE(factory.job, nullptr);
    return factory.job;
  }

  std::unique_ptr<BarRig> rig;
  View* view = nullptr;
  HWND hwnd = nullptr;
  RecJobFactory factory;
  std::vector<std::string> boxes;
};

}  // namespace

// ------------------------------------------------------------- the spots

TEST_F(MainBarKeys, SpotsFollowTheFunctionAndTheToolbar) {
  Start("k704vt");
  const std::vector<int> tail = {21, 5, 22, 3, 2, 1, 4};
  auto join = [](std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Case {
    FunctionSlot slot;
    std::vector<int> upper;
  };
  const Case cases[] = {
      {slot::kCd, join(join({0, 10, 11, 12}, {13, 14, 15, 16, 17}), tail)},
      {slot::kTuner, join(join({0, 10, 11, 12}, {20, 18, 19}), tail)},
      {slot::kAnalogIn, join({0, 10, 11, 12}, tail)},
      {slot::kWebRadio, join({0, 10, 11, 12}, tail)},
  };
  for (const Case& c : cases) {
    for (int toolbar : {1, 0}) {
      rig->app.m_nToolBar = toolbar;
      FocusTo(5);
      view->SetCurrentFunction(c.slot);
      EXPECT_EQ(view->GetFocusIndex(), 0) << "a new function puts the focus on the first spot";
      EXPECT_EQ(SpotIds(), toolbar != 0 ? join(c.upper, kK704Toolbar) : c.upper) << c.slot << "/" << toolbar;
    }
  }

  // The records: group, frame style, colour and rectangle.
  rig->app.m_nToolBar = 1;
  view->SetCurrentFunction(slot::kCd);
  const RECT fn = view->GetElementRect(View::kElFunction);
  const RECT disc = view->GetElementRect(View::kElDisc);
  const RECT time = view->GetElementRect(View::kElTime);
  const RECT vol = view->GetElementRect(View::kElVolume);
  const RECT play = view->GetElementRect(View::kElPlay);
  const RECT close = view->GetElementRect(View::kElClose);
  struct Rect {
    int id;
    RECT expected;
  };
  const Rect rects[] = {
      {0, {fn.left, fn.top - 2, fn.right + 4, fn.bottom}},
      {10, {disc.left - 6, disc.top - 2, disc.right, disc.bottom}},
      {12, {time.left - 6, time.top - 2, time.right, time.bottom}},
      {5, {vol.left, vol.top, vol.left + 15, vol.bottom}},
      {22, {vol.right - 15, vol.top, vol.right, vol.bottom}},
      {13, {play.left - 2, play.top - 2, play.right + 2, play.bottom + 2}},
      {1, close},
  };
  for (const Rect& r : rects) {
    const KeyHotSpot& s = view->GetFocusSpot(SpotIndex(r.id));
    EXPECT_EQ(s.rc, r.expected) << r.id;
    EXPECT_EQ(s.id, View::kGroupUpper);
    EXPECT_EQ(s.flag, 1);
    EXPECT_EQ(s.color, View::kFocusColor);
  }
  const KeyHotSpot& cd = view->GetFocusSpot(SpotIndex(23));
  RECT button = view->GetFunctionButton(View::kKindCd)->GetRect();
  button.bottom -= 3;
  EXPECT_EQ(cd.rc, button);
  EXPECT_EQ(cd.id, View::kGroupToolbar);
  EXPECT_EQ(cd.flag, 2);
}

TEST_F(MainBarKeys, SpotsFollowANewWidthOfTheBar) {
  Start("k704vt");
  SetWindowPos(&rig->host, nullptr, 0, 0, 1024, 68, SWP_NOZORDER);
  MoveWindow(hwnd, 0, 0, 1024, 68);
  view->Relayout();
  test::PressKey(VK_RIGHT, hwnd);
  for (int id : {int{View::kElTrack}, int{View::kElClose}, int{View::kElVolume}, View::kSpotVolumePlus})
    EXPECT_EQ(view->GetFocusSpot(SpotIndex(id)).rc, view->GetHitRect(id)) << id;
  EXPECT_EQ(view->GetFocusSpot(SpotIndex(View::kElClose)).rc, View::ElementRect(View::kElClose, 1024, view->RulesOf(slot::kCd)));
  EXPECT_EQ(view->GetFocusIndex(), 1) << "the focus stays where it was moved";
}

// -------------------------------------------------------- moving the focus

TEST_F(MainBarKeys, TabShiftTabAndArrowsMoveTheFocus) {
  Start("k704vt");
  ASSERT_EQ(view->GetFocusSpotCount(), 26);  // 16 upper, 10 toolbar
  struct Move {
    int from;
    int key;
    bool shift;
    int to;
  };
  const Move moves[] = {
      {15, VK_TAB, false, 16},  // last of the upper row: the first toolbar button
      {3, VK_TAB, false, 16},   {25, VK_TAB, false, 0},  {20, VK_TAB, false, 0},
      {0, VK_TAB, true, 25},    // Shift+Tab on the first spot: the last spot
      {20, VK_TAB, true, 15},   {16, VK_TAB, true, 15},
      {3, VK_RIGHT, false, 4},  {3, VK_DOWN, false, 4},  {15, VK_RIGHT, false, 0},
      {3, VK_LEFT, false, 2},   {0, VK_UP, false, 15},   {16, VK_LEFT, false, 25},
      {25, VK_DOWN, false, 16},
  };
  for (const Move& m : moves) {
    FocusTo(m.from);
    if (m.shift) Down(VK_SHIFT);
    test::PressKey(m.key, hwnd);
    if (m.shift) Up(VK_SHIFT);
    EXPECT_EQ(view->GetFocusIndex(), m.to) << m.from << " key " << m.key << (m.shift ? " with Shift" : "");
  }
}

TEST_F(MainBarKeys, WithoutToolbarTabStaysInTheUpperRow) {
  Start("k704vt", RigOptions{1280, false, true});
  ASSERT_EQ(view->GetFocusSpotCount(), 16);
  test::PressKey(VK_TAB, hwnd);
  EXPECT_EQ(view->GetFocusIndex(), 0);
  Down(VK_SHIFT);
  test::PressKey(VK_TAB, hwnd);
  Up(VK_SHIFT);
  EXPECT_EQ(view->GetFocusIndex(), 15);
}

TEST_F(MainBarKeys, TheFrameMovesWithTheFocusAndLeavesNoTrace) {
  Start("k704vt");
  const Bitmap start = test::Grab(hwnd);
  const RECT fn = view->GetFocusSpot(0).rc;
  const RECT disc = view->GetFocusSpot(1).rc;
  test::PressKey(VK_RIGHT, hwnd);
  ASSERT_EQ(view->GetFocusIndex(), 1);
  const Bitmap moved = test::Grab(hwnd);
  // The frame left the function display and lies on the disc display's ring.
  EXPECT_NE(moved.GetPixel(fn.left, fn.top + 8), start.GetPixel(fn.left, fn.top + 8));
  EXPECT_NE(moved.GetPixel(disc.left + 20, disc.top), start.GetPixel(disc.left + 20, disc.top));
  EXPECT_NE(moved.GetPixel(disc.left + 20, disc.top + 1), start.GetPixel(disc.left + 20, disc.top + 1));
  EXPECT_EQ(moved.GetPixel(disc.left + 20, disc.top + 2), start.GetPixel(disc.left + 20, disc.top + 2));
  // Back: the bar is what it was, pixel for pixel (no frame blended twice).
  test::PressKey(VK_LEFT, hwnd);
  const Bitmap back = test::Grab(hwnd);
  int differ = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 1280; ++x) differ += back.GetPixel(x, y) != start.GetPixel(x, y);
  EXPECT_EQ(differ, 0);
}

// ------------------------------------------------------------ held keys

TEST_F(MainBarKeys, CtrlPageUpStepsAtOnceAndEvery500MsUntilReleased) {
  Start("k704vt");
  for (int release : {VK_PRIOR, VK_CONTROL, VK_RETURN}) {
    SoundsOn();
    rig->clock.Stop();
    test::SetManualTimers(true);
    VolumeFrames();
    Down(VK_CONTROL);
    Down(VK_PRIOR);
    EXPECT_EQ(view->GetRepeatingKey(), static_cast<UINT>(VK_PRIOR));
    EXPECT_EQ(test::TimerInterval(hwnd, View::kTimerVolumeUp), 500u);
    Down(VK_PRIOR);  // the keyboard's own repeat within 500 ms: ignored
    EXPECT_EQ(VolumeFrames(), (std::vector<std::string>{"14", "1F"})) << "one step at once";
    test::AdvanceTimers(499);
    EXPECT_TRUE(VolumeFrames().empty());
    test::AdvanceTimers(1);
    Down(VK_PRIOR);  // accepted again, but the timer does the steps
    test::AdvanceTimers(500);
    EXPECT_EQ(VolumeFrames(), (std::vector<std::string>{"14", "1F", "14", "1F"})) << "every 500 ms";
    EXPECT_EQ(Sounds(), std::vector<int>{kSound3}) << "one sound, at the press";
    Up(release);
    EXPECT_EQ(view->GetRepeatingKey(), 0u) << release;
    EXPECT_FALSE(test::IsTimerSet(hwnd, View::kTimerVolumeUp)) << release;
    test::AdvanceTimers(2000);
    EXPECT_TRUE(VolumeFrames().empty()) << release;
    if (IsKeyDown(VK_PRIOR)) Up(VK_PRIOR);
    if (IsKeyDown(VK_CONTROL)) Up(VK_CONTROL);
    test::SetManualTimers(false);
    rig->clock.Run();
  }
}

TEST_F(MainBarKeys, CtrlDownWhileUpRepeatsTakesOver) {
  Start("k704vt");
  rig->Panel(0x90, 0x00);  // the CD plays
  ASSERT_TRUE(rig->PumpUntil([&] { return CdState() == PlayState::kPlay; }));
  test::SetManualTimers(true);
  CdSteps();
  Down(VK_CONTROL);
  Down(VK_UP);
  EXPECT_TRUE(test::IsTimerSet(hwnd, View::kTimerRepeatPrevious));
  Down(VK_DOWN);
  EXPECT_EQ(view->GetRepeatingKey(), static_cast<UINT>(VK_DOWN));
  EXPECT_FALSE(test::IsTimerSet(hwnd, View::kTimerRepeatPrevious));
  EXPECT_TRUE(test::IsTimerSet(hwnd, View::kTimerRepeatNext));
  test::AdvanceTimers(500);
  EXPECT_EQ(CdSteps(), (std::vector<std::string>{"09", "08", "08"}));
  Up(VK_DOWN);
  EXPECT_FALSE(test::IsTimerSet(hwnd, View::kTimerRepeatNext));
  Up(VK_UP);
  Up(VK_CONTROL);
}

TEST_F(MainBarKeys, TunerCtrlUpGivesThePreviousPresetAndCtrlDownTheNext) {
  Start("k704vt");
  rig->Panel(0xC0, 0x50, {0x00});
  ASSERT_TRUE(rig->PumpUntil([&] { return rig->app.m_nFunction == slot::kTuner; }));
  CTuner* tuner = rig->doc->GetTuner();
  rig->Panel(0xC1, 0x08);
  ASSERT_TRUE(rig->PumpUntil([&] { return tuner->GetPresetNo() == 2; }));
  SoundsOn();
  CtrlKey(VK_UP);
  EXPECT_TRUE(rig->PumpUntil([&] { return tuner->GetPresetNo() == 1; }));
  CtrlKey(VK_DOWN);
  EXPECT_TRUE(rig->PumpUntil([&] { return tuner->GetPresetNo() == 2; }));
  EXPECT_EQ(Sounds(), (std::vector<int>{kSound3, kSound3}));
  // Held: the keyboard's repeats count once per 500 ms, each with its sound;
  // the steps come from the timer alone.
  test::SetManualTimers(true);
  rig->clock.Stop();
  Down(VK_CONTROL);
  Down(VK_DOWN);
  EXPECT_EQ(Sounds(), std::vector<int>{kSound3});
  Down(VK_DOWN);
  EXPECT_TRUE(Sounds().empty()) << "a repeat within 500 ms";
  rig->clock.Advance(500);
  Down(VK_DOWN);
  EXPECT_EQ(Sounds(), std::vector<int>{kSound3});
  Up(VK_DOWN);
  Up(VK_CONTROL);
  EXPECT_FALSE(test::IsTimerSet(hwnd, View::kTimerRepeatNext));
  rig->clock.Run();
  EXPECT_TRUE(rig->PumpUntil([&] { return tuner->GetPresetNo() == 3; }));
  rig->Settle();
  EXPECT_EQ(tuner->GetPresetNo(), 3) << "one step for the whole hold";
}

// ----------------------------------------------------------------- Enter

TEST_F(MainBarKeys, EnterOnTheVolumeHalvesAndTheToolbarSwitch) {
  Start("k704vt");
  struct Case {
    int spot;
    std::vector<std::string> frames;
    int volume;
  };
  const Case cases[] = {{5, {"15", "1F"}, 56}, {22, {"14", "1F"}, 64}};
  VolumeFrames();
  for (const Case& c : cases) {
    FocusTo(SpotIndex(c.spot));
    test::PressKey(VK_RETURN, hwnd);
    EXPECT_EQ(VolumeFrames(), c.frames) << c.spot;
    EXPECT_TRUE(rig->PumpUntil([&] { return rig->stereo.Main().volume == c.volume; })) << c.spot;
  }
  // The toolbar switch: the toolbar goes and comes back, the focus stays on
  // the switch.
  const int toolbarSwitch = SpotIndex(View::kElToolbarSwitch);
  FocusTo(toolbarSwitch);
  for (int shown : {0, 1}) {
    test::PressKey(VK_RETURN, hwnd);
    EXPECT_EQ(rig->app.m_nToolBar, shown);
    EXPECT_EQ(view->GetFocusSpotCount(), shown != 0 ? 26 : 16);
    EXPECT_EQ(view->GetFocusIndex(), toolbarSwitch);
  }
}

TEST_F(MainBarKeys, EnterOnPlayClicksItAndReleases100MsLater) {
  Start("k704vt");
  test::SetManualTimers(true);
  FocusTo(SpotIndex(View::kElPlay));
  Down(VK_RETURN);
  EXPECT_EQ(test::TimerInterval(hwnd, View::kTimerClickRelease), 100u);
  Up(VK_RETURN);
  EXPECT_TRUE(rig->PumpUntil([&] { return CdState() == PlayState::kPlay; })) << "the click pressed play";
  test::AdvanceTimers(100);
  EXPECT_FALSE(test::IsTimerSet(hwnd, View::kTimerClickRelease));
}

// -------------------------------------------------------------- Ctrl keys

TEST_F(MainBarKeys, CtrlPAndCtrlSPlayAndStopTheCd) {
  Start("k704vt");
  SoundsOn();
  CtrlKey('P');
  EXPECT_TRUE(rig->PumpUntil([&] { return CdState() == PlayState::kPlay; }));
  CtrlKey('P', true);
  EXPECT_TRUE(rig->PumpUntil([&] { return CdState() == PlayState::kPause; }));
  CtrlKey('S');
  EXPECT_TRUE(rig->PumpUntil([&] { return CdState() == PlayState::kStop; }));
  EXPECT_EQ(Sounds(), (std::vector<int>{kSound3, kSound1, kSound1}));
}

TEST_F(MainBarKeys, ShiftPLoopsThePauseSoundWhilePaused) {
  Start("k704vt");
  rig->app.StartEffectTimer();
  SoundsOn();
  CtrlKey('P');
  ASSERT_TRUE(rig->PumpUntil([&] { return CdState() == PlayState::kPlay; }));
  CtrlKey('P', true);
  ASSERT_TRUE(rig->PumpUntil([&] { return CdState() == PlayState::kPause; }));
  rig->Settle();
  EXPECT_EQ(rig->app.GetLoopSound(0), 2) << "paused: the loop runs";
  CtrlKey('P');
  ASSERT_TRUE(rig->PumpUntil([&] { return CdState() == PlayState::kPlay; }));
  EXPECT_TRUE(rig->PumpUntil([&] { return rig->app.GetLoopSound(0) == -1; })) << "playing: the loop ends";
}

TEST_F(MainBarKeys, EachCtrlKeyGivesItsSound) {
  Start("k704vt");
  SoundsOn();
  // Sounds straight from the sound step (the actions are tested elsewhere);
  // a repeat (flag 0x4000) sounds only for Up and Down.
  struct Case {
    UINT key;
    bool shift;
    bool repeat;
    std::vector<int> sounds;
  };
  const Case cases[] = {
      {VK_PRIOR, false, false, {kSound3}}, {VK_NEXT, false, false, {kSound3}}, {VK_PRIOR, false, true, {}},
      {VK_UP, false, false, {kSound3}},    {VK_DOWN, false, true, {kSound3}},  {'1', false, false, {kSound6}},
      {'7', false, false, {kSound6}},      {'9', false, false, {}},  // Rec window: no sound
      {'Q', false, false, {kSound6}},      {'W', false, false, {kSound6}},     {'Q', false, true, {}},
      {'P', false, false, {kSound3}},      {'P', true, false, {kSound1}},      {'S', false, false, {kSound1}},
      {'B', false, false, {}},  // no band button for the CD
      {'B', true, false, {}},              {VK_TAB, false, false, {}},         {'X', false, false, {}},
  };
  for (const Case& c : cases) {
    if (c.shift) Down(VK_SHIFT);
    view->OnKeySound(c.key, 1, c.repeat ? 0x4000 : 0);
    if (c.shift) Up(VK_SHIFT);
    EXPECT_EQ(Sounds(), c.sounds) << c.key << (c.shift ? " shift" : "") << (c.repeat ? " repeat" : "");
  }
  // The band key with the tuner; Page Up at the loudest has nothing to do.
  view->SetCurrentFunction(slot::kTuner);
  view->OnKeySound('B', 1, 0);
  EXPECT_EQ(Sounds(), std::vector<int>{kSound0});
  view->SetCurrentFunction(slot::kCd);
  view->GetVolumeBar()->SetLevel(255, false);
  view->OnKeySound(VK_PRIOR, 1, 0);
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(MainBarKeys, DigitsBeyondTheButtonsDoNothing) {
  // A main unit that reports no sources of its own, with its timer: TIMER,
  // File Media, Disc Library, Rec window and Option are its five function
  // buttons. (Without a timer unit the link's probe takes seconds.)
  const auto profile = sim::Profile::Parse(
      "model HXR-K704VT\nunits main timer\ninfo main 00 00 00 00 00 00 00 00 00 00\n");
  ASSERT_TRUE(profile.has_value());
  rig = std::make_unique<BarRig>(*profile, mbtest::OutDir());
  ASSERT_TRUE(rig->ok);
  view = rig->view.get();
  hwnd = rig->ViewHwnd();
  std::vector<int> kinds;
  for (int k = 0; k < View::kKindCount; ++k)
    if (view->GetFunctionButton(k) != nullptr) kinds.push_back(k);
  ASSERT_EQ(kinds, (std::vector<int>{View::kKindTimer, View::kKindFileMedia, View::kKindDiscLibrary,
                                     View::kKindRecWindow, View::kKindOption}));
  SoundsOn();
  test::SetMessageBoxHook([this](const std::string& text, const std::string&, UINT) {
    boxes.push_back(text);
    return IDCANCEL;
  });
  bool dialog = false;
  test::SetDialogHook([&dialog](Dialog& dlg) {
    dialog = true;
    dlg.EndDialog(IDCANCEL);
  });
  rig->Settle();
  rig->ClearReceived();
  // 6 and 9: no button there; 4 and 5: Rec window and Option, which have
  // keys of their own.
  for (int key : {'6', '9', '4', '5'}) CtrlKey(key);
  EXPECT_TRUE(Sounds().empty());
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(dialog);
  rig->Settle();
  EXPECT_TRUE(rig->Received().empty()) << "nothing went to the stereo";
  // The first button sounds.
  view->OnKeySound('1', 1, 0);
  EXPECT_EQ(Sounds(), std::vector<int>{kSound6});
}

TEST_F(MainBarKeys, DigitsWorkWhileTheToolbarIsHidden) {
  // The first start hides the toolbar; its function buttons are there all
  // the same, and Ctrl+2 (the second, MD) switches the stereo.
  RigOptions options;
  options.toolbar = false;
  Start("k704vt", options);
  ASSERT_EQ(rig->app.m_nFunction, slot::kCd);
  SoundsOn();
  EXPECT_TRUE(view->CanRepeatKey('2'));
  CtrlKey('2');
  rig->Settle();
  ASSERT_TRUE(rig->PumpUntil([&] { return rig->app.m_nFunction == slot::kMd; }));
  EXPECT_EQ(rig->stereo.Main().function, 0x04) << "the stereo reports MD";
  EXPECT_EQ(Sounds(), std::vector<int>{kSound6});
}

TEST_F(MainBarKeys, WindowKeysWhileRecordingAskBeforeTheRecordingStops) {
  Start("k704vt");
  TestRecJob* job = AddRecJob();
  ASSERT_NE(job, nullptr);
  job->state = 1;
  const std::string question = "If you open a window, recording stops.";
  int answer = IDCANCEL;
  test::SetMessageBoxHook([&](const std::string& text, const std::string&, UINT type) {
    boxes.push_back(text);
    EXPECT_EQ(type & MB_ICONMASK, MB_ICONWARNING);
    return answer;
  });
  // Cancel: nothing changes.
  CtrlKey('2');  // MD
  EXPECT_EQ(boxes, std::vector<std::string>{question});
  EXPECT_EQ(job->state, 1);
  // Rec window (the ninth button) and Option have keys of their own: no
  // question, the recording goes on.
  boxes.clear();
  CtrlKey('9');
  EXPECT_TRUE(boxes.empty());
  // Nothing while the recording window shows.
  TestDiscWin record(300, false);
  rig->app.SetFrame(WindowKind::kRecordingWindow, &record);
  CtrlKey('2');
  EXPECT_TRUE(boxes.empty());
  rig->app.SetFrame(WindowKind::kRecordingWindow, nullptr);
  // Enter on the Rec window's toolbar spot asks too; OK stops the job.
  FocusTo(SpotIndex(View::kToolbarSpotBase + View::kKindRecWindow));
  answer = IDOK;
  test::PressKey(VK_RETURN, hwnd);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0], question);
  EXPECT_EQ(job->state, 0);
}

TEST_F(MainBarKeys, CtrlBAsksForTheNextBandButNotWhileRecording) {
  Start("k704vt");
  TestRecJob* job = AddRecJob();
  ASSERT_NE(job, nullptr);
  rig->Panel(0xC0, 0x50, {0x00});
  ASSERT_TRUE(rig->PumpUntil([&] { return rig->app.m_nFunction == slot::kTuner; }));
  // The band requests to the tuner (0x03 with the band, 0xFF the next one).
  auto bandRequests = [&] {
    rig->Settle();
    std::vector<std::string> out;
    for (const std::string& f : rig->Received())
      if (f.find("60C103") == 4) out.push_back(f.substr(8));
    rig->ClearReceived();
    return out;
  };
  SoundsOn();
  bandRequests();
  job->state = 3;  // recording a track
  CtrlKey('B');
  EXPECT_TRUE(bandRequests().empty());
  EXPECT_TRUE(Sounds().empty());
  // With Shift the effect-sound pattern still changes.
  CtrlKey('B', true);
  EXPECT_EQ(rig->app.m_nEffectPattern, 2);
  job->state = 0;
  rig->app.m_nEffectPattern = 1;
  test::ClearPlayedSounds();
  CtrlKey('B');
  EXPECT_EQ(bandRequests(), std::vector<std::string>{"03FF"});
  EXPECT_EQ(Sounds(), std::vector<int>{kSound0});
}

// ---------------------------------------------------------- busy, focus

TEST_F(MainBarKeys, ABusyBarTakesOnlyCtrlTab) {
  Start("k704vt");
  HintRecorder log;
  rig->doc->AddView(&log);
  struct Busy {
    const char* what;
    std::function<void(bool)> set;
  };
  const Busy cases[] = {
      {"busy", [&](bool on) { rig->doc->Broadcast(CUpdateHint(hint::kCategoryAll, HintCode::kBusy, on ? 1 : 0)); }},
      {"wait cursor", [&](bool on) { rig->app.m_bWaitCursor = on ? 1 : 0; }},
      {"PC-remote notice", [&](bool on) { rig->app.m_nPcRemoteNotice = on ? 1 : 0; }},
  };
  SoundsOn();
  for (const Busy& b : cases) {
    b.set(true);
    test::PressKey(VK_TAB, hwnd);
    CtrlKey('P');
    CtrlKey(VK_PRIOR);
    rig->Settle();
    EXPECT_EQ(view->GetFocusIndex(), 0) << b.what;
    EXPECT_EQ(CdState(), PlayState::kStop) << b.what;
    EXPECT_TRUE(Sounds().empty()) << b.what;
    log.hints.clear();
    log.senders.clear();
    CtrlKey(VK_TAB);
    int passed = 0;
    for (std::size_t i = 0; i < log.hints.size(); ++i) {
      if (log.hints[i].code != HintCode::kResetActivePane) continue;
      ++passed;
      EXPECT_EQ(log.hints[i], (SeenHint{hint::kCategoryAll, HintCode::kResetActivePane, 0}));
      EXPECT_EQ(log.senders[i], nullptr);
    }
    EXPECT_EQ(passed, 1) << b.what;
    b.set(false);
  }
  rig->doc->RemoveView(&log);
}

TEST_F(MainBarKeys, CtrlTabActivatesTheFirstShownWindow) {
  Start("k704vt");
  struct Case {
    bool record, recordHidden, source, result;
    int expected;  // 0 none, 1 recording window, 2 source window, 3 search result window
  };
  const Case cases[] = {{true, false, true, true, 1},    {true, true, true, true, 2}, {false, false, true, true, 2},
                        {false, false, false, true, 3}, {true, true, false, true, 3}, {false, false, false, false, 0}};
  for (const Case& c : cases) {
    TestDiscWin record(300, c.recordHidden);
    TestDiscWin source(500, false);
    TestFrame result(700);
    rig->app.SetFrame(WindowKind::kRecordingWindow, c.record ? &record : nullptr);
    rig->app.SetFrame(WindowKind::kSourceWindow, c.source ? &source : nullptr);
    rig->app.SetFrame(WindowKind::kSearchResult, c.result ? &result : nullptr);
    SetActiveWindow(&rig->host);
    // A held key stops repeating when the focus goes.
    Down(VK_CONTROL);
    Down(VK_PRIOR);
    ASSERT_TRUE(test::IsTimerSet(hwnd, View::kTimerVolumeUp));
    Down(VK_TAB);
    Up(VK_TAB);
    Up(VK_PRIOR);
    Up(VK_CONTROL);
    EXPECT_FALSE(test::IsTimerSet(hwnd, View::kTimerVolumeUp));
    const HWND expected = c.expected == 1   ? record.frame.GetSafeHwnd()
                          : c.expected == 2 ? source.frame.GetSafeHwnd()
                          : c.expected == 3 ? result.frame.GetSafeHwnd()
                                            : static_cast<HWND>(&rig->host);
    EXPECT_EQ(GetActiveWindow(), expected) << c.expected;
    rig->app.SetFrame(WindowKind::kRecordingWindow, nullptr);
    rig->app.SetFrame(WindowKind::kSourceWindow, nullptr);
    rig->app.SetFrame(WindowKind::kSearchResult, nullptr);
  }
}

