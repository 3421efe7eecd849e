// The sub-window view's keyboard model over a test table of hot spots: the
// hints it sends itself, the clicks it makes, the repeat timers and the
// 500 ms gate of held keys.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/ui/resources.h"
#include "platform/ui/testing.h"
#include "sourcewin/sub_window_view.h"
#include "units/update_hint.h"
#include "tests/common/window_kinds.h"

using namespace plat;

namespace {

// A view with a table of eight hot spots that logs its own hints and the
// clicks it receives.
// A keyboard hint the view sent itself: its code and two values.
struct KeyHint {
  HintCode code;
  int v1, v2;
  bool operator==(const KeyHint&) const = default;
};
std::ostream& operator<<(std::ostream& os, const KeyHint& h) {
  return os << "(" << hint::Number(h.code) << ", " << h.v1 << ", " << h.v2 << ")";
}

class KeyView : public CSubWindowView {
 public:
  KeyView() : CSubWindowView(nullptr) {
    // group, left, top, right, bottom, list flag, key
    SetKeyHotSpot(spots.data(), 0, 1, 10, 10, 30, 30, 1, 0xAC847C, 0, 'P');
    SetKeyHotSpot(spots.data(), 1, 1, 40, 10, 60, 30, 1, 0xAC847C, 0, 'S');
    SetKeyHotSpot(spots.data(), 2, -3, 10, 50, 200, 150, 2, 0x954332, 1, 'X');
    SetKeyHotSpot(spots.data(), 3, -5, 250, 10, 262, 22, 1, 0xAC847C, 0, '<');
    SetKeyHotSpot(spots.data(), 4, -5, 266, 10, 278, 22, 1, 0xAC847C, 0, '>');
    SetKeyHotSpot(spots.data(), 5, -5, 280, 10, 292, 22, 1, 0xAC847C, 0, VK_F4);
    SetKeyHotSpot(spots.data(), 6, 2, 10, 200, 40, 220, 1, 0xAC847C, 0, VK_RIGHT);
    SetKeyHotSpot(spots.data(), 7, 3, 50, 200, 80, 220, 1, 0xAC847C, 0, VK_UP);
    m_pHotSpots = spots.data();
    m_nHotSpotCount = static_cast<int>(spots.size());
    m_pHotSpotIndex = &index;
  }
  void OnUpdate(CView*, std::intptr_t lHint, const CObject* pHint) override {
    const auto* h = dynamic_cast<const CUpdateHint*>(pHint);
    if (lHint == 1 && h != nullptr && h->m_nCategory == hint::kCategoryAll) hints.push_back({h->m_nCode, h->m_nValue1, h->m_nValue2});
  }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_LBUTTONDOWN) {
      clicks.push_back(PointFromLParam(lParam));
      return 0;
    }
    return CSubWindowView::WindowProc(msg, wParam, lParam);
  }
  bool IsKeyEnabled(int) const override { return true; }
  void AfterCtrlKey(int key, int, int) override {
    if (key != VK_CONTROL) ctrlKeys.push_back(key);
  }
  std::uint32_t GetPaneDisplayFlags() const override { return kindword::kSourceDevice; }
  void OnCaptionButton(int i) override { captions.push_back(i); }

  std::array<KeyHotSpot, 8> spots{};
  int index = 0;
  std::vector<KeyHint> hints;
  std::vector<POINT> clicks;
  std::vector<int> ctrlKeys;
  std::vector<int> captions;
};

struct Fixture {
  Fixture() {
    clock.SetAutoAdvance(true);
    host.CreateEx(0, "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr);
    view.CreateEx(0, "view", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, &host, 1);
    SetFocus(&view);
  }
  ~Fixture() {
    view.DestroyWindow();
    host.DestroyWindow();
  }
  FakeClock clock;
  ScopedClock scoped{clock};
  Window host;
  KeyView view;
};

// One step of a key sequence: a key pressed (down), auto-repeated, or let go.
struct Step {
  enum Kind { kDown, kRepeat, kUp } kind;
  int vk;
};
Step Dn(int vk) { return {Step::kDown, vk}; }
Step Rp(int vk) { return {Step::kRepeat, vk}; }
Step Up(int vk) { return {Step::kUp, vk}; }

void Press(Fixture& f, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    if (s.kind == Step::kUp) test::KeyUp(s.vk, f.view.GetSafeHwnd());
    else test::KeyDown(s.vk, f.view.GetSafeHwnd());
  }
}

TEST(SubWindowKeys, KeySequencesGiveTheirHints) {
  struct Case {
    const char* name;
    int start;
    std::vector<Step> keys;
    std::vector<KeyHint> hints;
    int end;
  };
  const Case cases[] = {
      {"Tab onto the list enters it", 0, {Dn(VK_TAB), Up(VK_TAB)}, {{srchint::kFocusEnters, -3, 1}}, 2},
      {"Tab off the list leaves it", 2, {Dn(VK_TAB), Up(VK_TAB)}, {{srchint::kFocusLeavesForward, 0, kindword::kSourceDevice}}, 3},
      {"Shift+Tab off the list leaves it backwards", 2,
       {Dn(VK_SHIFT), Dn(VK_TAB), Up(VK_TAB), Up(VK_SHIFT)}, {{srchint::kFocusLeavesBack, 0, kindword::kSourceDevice}}, 1},
      {"Shift+Tab onto the list from behind", 3, {Dn(VK_SHIFT), Dn(VK_TAB), Up(VK_TAB), Up(VK_SHIFT)}, {{srchint::kFocusEnters, -3, 0}}, 2},
      {"Shift+Tab on the first group wraps to the last record", 1,
       {Dn(VK_SHIFT), Dn(VK_TAB), Up(VK_TAB), Up(VK_SHIFT)}, {}, 7},
      {"Tab on the last group wraps to record 0", 7, {Dn(VK_TAB), Up(VK_TAB)}, {}, 0},
      {"Right past a group's end wraps to its start", 1, {Dn(VK_RIGHT), Up(VK_RIGHT)}, {}, 0},
      {"Left before a group's start wraps to its end", 3, {Dn(VK_LEFT), Up(VK_LEFT)}, {}, 5},
      {"Left on a list", 2, {Dn(VK_LEFT), Up(VK_LEFT)}, {{srchint::kKeyPrevious, 1, 0}}, 2},
      {"Down on a list", 2, {Dn(VK_DOWN), Up(VK_DOWN)}, {{srchint::kKeyNext, 0, 0}}, 2},
      {"Ctrl+Right held: one hold begins at the press, one ends at the release", 0,
       {Dn(VK_CONTROL), Dn(VK_RIGHT), Rp(VK_RIGHT), Rp(VK_RIGHT), Rp(VK_RIGHT), Up(VK_RIGHT), Up(VK_CONTROL)},
       {{srchint::kHoldBegins, VK_RIGHT, 0}, {srchint::kHoldEnds, VK_RIGHT, 0}}, 0},
      {"Ctrl+Left ended by letting Ctrl go", 0, {Dn(VK_CONTROL), Dn(VK_LEFT), Up(VK_CONTROL), Up(VK_LEFT)},
       {{srchint::kHoldBegins, VK_LEFT, 0}, {srchint::kHoldEnds, VK_CONTROL, 0}}, 0},
      {"Page Down pressed, held, let go", 0, {Dn(VK_NEXT), Rp(VK_NEXT), Up(VK_NEXT)}, {{srchint::kPagePressed, 1, 0}, {srchint::kPageReleased, 1, 0}}, 0},
      {"Page Up", 0, {Dn(VK_PRIOR), Up(VK_PRIOR)}, {{srchint::kPagePressed, 0, 0}, {srchint::kPageReleased, 0, 0}}, 0},
      {"Space on list rows", 2, {Dn(VK_SPACE), Up(VK_SPACE)}, {{srchint::kSpaceOnRow, 0, 0}}, 2},
      {"Shift+Space on list rows", 2, {Dn(VK_SHIFT), Dn(VK_SPACE), Up(VK_SPACE), Up(VK_SHIFT)}, {{srchint::kSpaceOnRow, 1, 0}}, 2},
      {"Space elsewhere", 0, {Dn(VK_SPACE), Up(VK_SPACE)}, {}, 0},
      {"Enter on a list", 2, {Dn(VK_RETURN), Up(VK_RETURN)}, {{srchint::kActivate, 'X', 0}}, 2},
      {"Ctrl+L", 0, {Dn(VK_CONTROL), Dn('L'), Up('L'), Up(VK_CONTROL)}, {{srchint::kActivate, 'L', 0}}, 0},
      {"Enter on a Right spot holds until Enter goes", 6, {Dn(VK_RETURN), Rp(VK_RETURN), Up(VK_RETURN)},
       {{srchint::kHoldBegins, VK_RIGHT, 0}, {srchint::kHoldEnds, VK_RETURN, 0}}, 6},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.view.index = c.start;
    Press(f, c.keys);
    EXPECT_EQ(f.view.hints, c.hints) << c.name;
    EXPECT_EQ(f.view.index, c.end) << c.name;
    EXPECT_EQ(f.view.m_nHeldKey, 0) << c.name;
  }
}

TEST(SubWindowKeys, ShortcutsAndEnterClickTheirSpots) {
  struct Case {
    const char* name;
    int start;
    std::vector<Step> keys;
    std::vector<POINT> clicks;
    std::vector<int> captions;
  };
  const Case cases[] = {
      {"Ctrl+P clicks 3 pixels inside P's right edge", 0, {Dn(VK_CONTROL), Dn('P'), Up('P'), Up(VK_CONTROL)},
       {{27, 20}}, {}},
      {"Ctrl+S", 0, {Dn(VK_CONTROL), Dn('S'), Up('S'), Up(VK_CONTROL)}, {{57, 20}}, {}},
      {"Ctrl+Shift+P looks for the pause key '?': none here", 0,
       {Dn(VK_CONTROL), Dn(VK_SHIFT), Dn('P'), Up('P'), Up(VK_SHIFT), Up(VK_CONTROL)}, {}, {}},
      {"Ctrl+> clicks the maximise spot", 0, {Dn(VK_CONTROL), Dn(kKeyGreater), Up(kKeyGreater), Up(VK_CONTROL)},
       {{275, 16}}, {}},
      {"Ctrl+P held clicks once", 0, {Dn(VK_CONTROL), Dn('P'), Rp('P'), Rp('P'), Up('P'), Up(VK_CONTROL)},
       {{27, 20}}, {}},
      {"Enter on a button", 1, {Dn(VK_RETURN), Up(VK_RETURN)}, {{57, 20}}, {}},
      {"Enter on the close spot", 5, {Dn(VK_RETURN), Up(VK_RETURN)}, {}, {0}},
      {"Enter on the maximise spot", 4, {Dn(VK_RETURN), Up(VK_RETURN)}, {}, {1}},
      {"Enter on the minimise spot", 3, {Dn(VK_RETURN), Up(VK_RETURN)}, {}, {2}},
      {"Delete without a Delete spot", 0, {Dn(VK_DELETE), Up(VK_DELETE)}, {}, {}},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.view.index = c.start;
    Press(f, c.keys);
    ASSERT_EQ(f.view.clicks.size(), c.clicks.size()) << c.name;
    for (std::size_t i = 0; i < c.clicks.size(); ++i) {
      EXPECT_EQ(f.view.clicks[i].x, c.clicks[i].x) << c.name;
      EXPECT_EQ(f.view.clicks[i].y, c.clicks[i].y) << c.name;
    }
    EXPECT_EQ(f.view.captions, c.captions) << c.name;
  }
}

// Delete and F5 click the spot whose key they are, wherever the focus is;
// without such a spot they do nothing.
TEST(SubWindowKeys, DeleteAndF5ClickTheSpotOfTheirKey) {
  for (int key : {VK_DELETE, VK_F5}) {
    SCOPED_TRACE(key);
    Fixture f;
    Press(f, {Dn(key), Up(key)});
    EXPECT_TRUE(f.view.clicks.empty());
    SetKeyHotSpot(f.view.spots.data(), 1, 1, 40, 10, 60, 30, 1, 0xAC847C, 0, key);
    f.view.index = 6;
    Press(f, {Dn(key), Up(key)});
    ASSERT_EQ(f.view.clicks.size(), 1u);
    EXPECT_EQ(f.view.clicks[0].x, 57);
    EXPECT_EQ(f.view.clicks[0].y, 20);
    EXPECT_EQ(f.view.index, 6);
  }
}

TEST(SubWindowKeys, HeldCtrlUpRepeatsOnItsTimerAndPassesTheGateEvery500Ms) {
  Fixture f;
  const HWND v = f.view.GetSafeHwnd();
  test::SetManualTimers(true);
  test::KeyDown(VK_CONTROL, v);
  test::KeyDown(VK_UP, v);
  // The press clicks the Up spot at once and starts timer 201.
  ASSERT_EQ(f.view.clicks.size(), 1u);
  EXPECT_TRUE(test::IsTimerSet(v, CSubWindowView::kTimerUp));
  EXPECT_EQ(test::TimerInterval(v, CSubWindowView::kTimerUp), 500u);
  // Auto-repeat within 500 ms is not taken; after 500 ms it is.
  f.clock.Advance(100);
  test::KeyDown(VK_UP, v);
  EXPECT_EQ(f.view.ctrlKeys.size(), 1u);
  f.clock.Advance(450);
  test::KeyDown(VK_UP, v);
  EXPECT_EQ(f.view.ctrlKeys.size(), 2u);
  // Each tick of the timer clicks again.
  const std::size_t before = f.view.clicks.size();
  EXPECT_TRUE(test::FireTimer(v, CSubWindowView::kTimerUp));
  test::Flush();
  EXPECT_EQ(f.view.clicks.size(), before + 1);
  // Letting Up go ends it.
  test::KeyUp(VK_UP, v);
  EXPECT_FALSE(test::IsTimerSet(v, CSubWindowView::kTimerUp));
  EXPECT_EQ(f.view.m_nHeldKey, 0);
  test::KeyUp(VK_CONTROL, v);
  test::SetManualTimers(false);
}

// A held Up or Down steps at the press and every 500 ms after it, and not
// once more after its release: also when the release comes while the
// press's own click still runs (a quick tap), and when it goes to another
// window than the view.
TEST(SubWindowKeys, HeldDownStepsEvery500MsAndStopsAtItsRelease) {
  struct Case {
    const char* name;
    std::vector<int> holdKeys;  // pressed in order, let go in reverse
    int spot;                   // the focused record (Enter presses it)
    unsigned heldMs;            // before the release
    bool releaseElsewhere;      // the release reaches another window
    std::size_t steps;
  };
  const Case cases[] = {
      {"Ctrl+Down held 1.2 s", {VK_CONTROL, VK_DOWN}, 0, 1200, false, 3},
      {"Ctrl+Down tapped", {VK_CONTROL, VK_DOWN}, 0, 0, false, 1},
      {"Enter on the Down spot tapped", {VK_RETURN}, 7, 0, false, 1},
      {"Ctrl+Down held 1.2 s, let go over another window", {VK_CONTROL, VK_DOWN}, 0, 1200, true, 3},
      {"Enter on the Down spot held 0.7 s, let go over another window", {VK_RETURN}, 7, 700, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    const HWND v = f.view.GetSafeHwnd();
    SetKeyHotSpot(f.view.spots.data(), 7, 3, 50, 200, 80, 220, 1, 0xAC847C, 0, VK_DOWN);
    f.view.index = c.spot;
    test::SetManualTimers(true);
    for (int key : c.holdKeys) test::PostKeyDown(key, v);
    if (c.heldMs == 0) {
      // The release is queued behind the press: it is handled while the
      // press's click holds its button.
      for (auto it = c.holdKeys.rbegin(); it != c.holdKeys.rend(); ++it) test::PostKeyUp(*it, v);
    }
    ASSERT_TRUE(test::Flush());
    test::AdvanceTimers(c.heldMs);
    const std::size_t stepsHeld = f.view.clicks.size();
    for (auto it = c.holdKeys.rbegin(); c.heldMs != 0 && it != c.holdKeys.rend(); ++it)
      test::KeyUp(*it, c.releaseElsewhere ? f.host.GetSafeHwnd() : v);
    test::AdvanceTimers(2000);
    EXPECT_EQ(stepsHeld, c.steps);
    EXPECT_EQ(f.view.clicks.size(), c.steps);
    EXPECT_FALSE(test::IsTimerSet(v, CSubWindowView::kTimerDown));
    EXPECT_EQ(f.view.m_nHeldKey, 0);
    test::SetManualTimers(false);
  }
}

TEST(SubWindowKeys, BorderHitTestAndCursors) {
  Fixture f;
  struct Case {
    int x, y;
    int code;
    int cursor;
  };
  const Case cases[] = {
      {2, 2, HTTOPLEFT, IDC_SIZENWSE},      {200, 2, HTTOP, IDC_SIZENS},       {397, 2, HTTOPRIGHT, IDC_SIZENESW},
      {2, 150, HTLEFT, IDC_SIZEWE},         {200, 150, HTCLIENT, 0},           {395, 150, HTRIGHT, IDC_SIZEWE},
      {4, 296, HTBOTTOMLEFT, IDC_SIZENESW}, {200, 295, HTBOTTOM, IDC_SIZENS},  {399, 299, HTBOTTOMRIGHT, IDC_SIZENWSE},
      {5, 5, HTCLIENT, 0},                  {400, 150, -2, 0},                 {-1, 0, -2, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(f.view.HitTestBorder(c.x, c.y), c.code) << c.x << "," << c.y;
    EXPECT_EQ(CSubWindowView::BorderCursor(c.code), c.cursor) << c.x << "," << c.y;
  }
}

// The view's own pointers (link, dragged titles, no drop, splitter) and the
// grip's corner come drawn from the program's pictures, none falls back.
TEST(SubWindowKeys, CursorsAndCornerAreDrawnPictures) {
  Fixture f;
  for (int i = CSubWindowView::kCurLink; i < CSubWindowView::kCursorCount; ++i) {
    const Cursor& c = f.view.GetCursorOf(i);
    EXPECT_EQ(c.StandardId(), 0) << CSubWindowView::kCursorIds[i];
    EXPECT_FALSE(c.Image().IsNull()) << CSubWindowView::kCursorIds[i];
  }
  EXPECT_TRUE(HasBitmap(CSubWindowView::kCornerBitmap));
}

}  // namespace
