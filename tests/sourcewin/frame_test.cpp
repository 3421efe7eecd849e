// The source and dubbing windows over the simulated stereo: opened by the
// main bar, skinned and shaped, closed (hidden) and shown again, maximised,
// minimised to a taskbar button, resized from their borders, their
// rectangles stored.
#include <gtest/gtest.h>

#include <functional>

#include "app/part_registry.h"
#include "panes/source_part.h"

#include "platform/core/profile.h"
#include "platform/ui/testing.h"
#include "sourcewin/disc_view.h"
#include "sourcewin/plain_view.h"
#include "sourcewin/view_registry.h"
#include "tests/sourcewin/sourcewin_rig.h"
#include "units/disc_deck.h"
#include "units/source_type.h"
#include "units/system_unit.h"
#include "tests/common/window_kinds.h"

using namespace plat;
using namespace swtest;
using View = CQuendayView;

namespace {

constexpr const char* kPositionSection = "K704VT\\SubWindow\\Position";

void ExpectRect(const RECT& got, const RECT& want, const std::string& what) {
  EXPECT_EQ(got.left, want.left) << what;
  EXPECT_EQ(got.top, want.top) << what;
  EXPECT_EQ(got.right, want.right) << what;
  EXPECT_EQ(got.bottom, want.bottom) << what;
}

TEST(SourceWindowFrame, OpensFromTheBarOnceClosesHiddenAndShowsAgain) {
  auto rig = MakeRig("k704vt");
  HintLog log;
  rig->doc->AddView(&log);
  ClickKind(*rig, View::kKindCd);
  CDiscWinBase* frame = SourceFrame(*rig);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(IsWindowVisible(frame));
  EXPECT_EQ(frame->IsHidden(), 0);
  EXPECT_EQ(GetWindowText(frame), "Sub Window");
  // Borderless, owned by the bar, at the default place lengthened to 382.
  EXPECT_EQ(GetWindowStyle(frame) & WS_CAPTION, 0u);
  EXPECT_NE(GetWindowStyle(frame) & WS_POPUP, 0u);
  EXPECT_EQ(GetOwner(frame), &rig->host);
  ExpectRect(WindowRectOf(frame), RECT{20, 68, 467, 450}, "default place");
  // The window holds the disc view over the device tree.
  auto* discView = dynamic_cast<CDiscView*>(frame->GetView());
  ASSERT_NE(discView, nullptr);
  EXPECT_EQ(discView->GetPaneDisplayFlags(), kindword::kSourceDevice);

  // The close button hides it.
  log.hints.clear();
  ClickCaption(frame, CSubWindowView::kCaptionClose);
  EXPECT_FALSE(IsWindowVisible(frame));
  EXPECT_EQ(frame->IsHidden(), 1);
  EXPECT_EQ(rig->app.GetSourceWindow(), frame);
  // So does the desktop's close (Alt+F4).
  ClickKind(*rig, View::kKindMd);
  ASSERT_TRUE(IsWindowVisible(frame));
  SendMessage(frame, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindowVisible(frame));
  EXPECT_EQ(rig->app.GetSourceWindow(), frame);

  // The bar shows the same window again; the views hear it (20, 21).
  log.hints.clear();
  ClickKind(*rig, View::kKindCd);
  EXPECT_EQ(SourceFrame(*rig), frame);
  EXPECT_TRUE(IsWindowVisible(frame));
  EXPECT_EQ(frame->IsHidden(), 0);
  EXPECT_TRUE(log.Has(hint::kCategoryAll, HintCode::kTextsChanged));
  rig->doc->RemoveView(&log);
  rig->app.CloseAllFrames();
}

// While the source window shows, the changers and MD-A carry its bit in
// their selection word; closing (hiding) the window clears it.
TEST(SourceWindowFrame, WhileItShowsTheDecksSelectionCarriesItsBit) {
  auto rig = MakeRig("k704vt");
  // Setting no bit answers the deck's selection word as it stands.
  auto marked = [&](FunctionSlot source) {
    CDiscDeck* deck = GetSourceDevice(&rig->app, source);
    return deck != nullptr && (deck->SetSelectModeBit(0, 1) & selectbit::kSourceWindow) != 0;
  };
  rig->app.OpenDiscWindow(kindword::kSourceDevice);
  CDiscWinBase* frame = SourceFrame(*rig);
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(IsWindowVisible(frame));
  for (FunctionSlot source : {slot::kCd, slot::kMd}) EXPECT_TRUE(marked(source)) << source;
  SendMessage(frame, WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_FALSE(IsWindowVisible(frame));
  for (FunctionSlot source : {slot::kCd, slot::kMd}) EXPECT_FALSE(marked(source)) << source;
  rig->app.CloseAllFrames();
}

TEST(SourceWindowFrame, DubbingWindowOpensOnceWideAndHidesTheSourceWindow) {
  auto rig = MakeRig("k704vt");
  ClickKind(*rig, View::kKindCd);
  CDiscWinBase* source = SourceFrame(*rig);
  ASSERT_NE(source, nullptr);
  ClickKind(*rig, View::kKindRecWindow);
  test::Flush();
  CDiscWinBase* dubbing = DubbingFrame(*rig);
  ASSERT_NE(dubbing, nullptr);
  EXPECT_EQ(GetWindowText(dubbing), "Recording Window");
  EXPECT_EQ(dubbing->GetWindowKind(), 2);
  // The default is wide enough for the source tree's names beside lists of
  // their smallest width.
  ExpectRect(WindowRectOf(dubbing), RECT{0, 68, 952, 450}, "dubbing default");
  EXPECT_EQ(source->IsHidden(), 1);
  EXPECT_FALSE(IsWindowVisible(source));
  // A second press shows the same window.
  ClickKind(*rig, View::kKindRecWindow);
  test::Flush();
  EXPECT_EQ(DubbingFrame(*rig), dubbing);
  rig->app.CloseAllFrames();
}

TEST(SourceWindowFrame, StoredRectanglesAreCheckedAndKept) {
  struct Case {
    const char* name;
    const char* stored;  // null: nothing stored
    int kindWord;
    RECT expected;
  };
  // The work area of the tests: 1280 x 1000.
  const Case cases[] = {
      {"nothing stored", nullptr, kindword::kSourceDevice, {20, 68, 467, 450}},
      {"kept (whole list rows)", "100,120,600,614", kindword::kSourceDevice, {100, 120, 600, 614}},
      {"too narrow and short: widened right, lengthened down", "100,120,200,200", kindword::kSourceDevice, {100, 120, 487, 502}},
      {"a coordinate of 0", "0,120,600,620", kindword::kSourceDevice, {20, 68, 467, 450}},
      {"upside down", "100,620,600,120", kindword::kSourceDevice, {20, 68, 467, 450}},
      {"beyond the work area's right", "900,120,1300,620", kindword::kSourceDevice, {20, 68, 467, 450}},
      {"beyond the work area's bottom", "100,120,600,1000", kindword::kSourceDevice, {20, 68, 467, 450}},
      {"not a rectangle", "12,13", kindword::kSourceDevice, {20, 68, 467, 450}},
      {"dubbing window: at least 844 wide", "50,60,700,500", kindword::kDubbingDevice, {50, 60, 894, 500}},
  };
  auto rig = MakeRig("k704vt");
  test::SetWorkArea(RECT{0, 0, 1280, 1000});
  for (const Case& c : cases) {
    const bool source = (c.kindWord & dispflag::kSourceWindow) != 0;
    const char* value = source ? "SingleWindow" : "DubbingWindow";
    WriteProfileString(kPositionSection, value, c.stored);
    rig->app.OpenDiscWindow(c.kindWord);
    CDiscWinBase* frame = source ? SourceFrame(*rig) : DubbingFrame(*rig);
    ASSERT_NE(frame, nullptr) << c.name;
    ExpectRect(WindowRectOf(frame), c.expected, c.name);
    // Moved, then closed with its owner: the place is kept for next time,
    // the source window's height snapped to whole rows of its lists.
    MoveWindow(frame, 30, 40, 500, 400, true);
    rig->app.CloseAllFrames();
    EXPECT_EQ(GetProfileString(kPositionSection, value, ""), source ? "30,40,530,438" : "30,40,530,440") << c.name;
  }
  test::SetWorkArea(RECT{});
}

TEST(SourceWindowFrame, ViewClassPerCapabilityAndModel) {
  struct Case {
    const char* name;
    int kind;
    std::uint32_t caps;
    bool dvd;
    const char* registered;  // besides the plain view
    const char* picked;
    int viewClass;
    const char* created;
  };
  const Case cases[] = {
      {"plain system", 1, 0x3, false, nullptr, "CDiscView", 0, "CSubWindowView"},
      {"disc view registered", 1, 0x3, false, "CDiscView", "CDiscView", 0, "CDiscView"},
      {"play list first", 1, 0x20 | 0x40000, false, "CPlayListView", "CPlayListView", 1, "CPlayListView"},
      {"DVD before the music list", 1, 0x40000, true, "CBGMDView", "CBGMDView", 2, "CBGMDView"},
      {"music list (K704VT's 0x40000)", 1, 0x40000, false, "CPCMListView", "CPCMListView", 3, "CPCMListView"},
      {"music list missing: disc view", 1, 0x40000, false, "CDiscView", "CPCMListView", 0, "CDiscView"},
      {"music list missing, no disc view: plain", 1, 0x40000, false, nullptr, "CPCMListView", 0, "CSubWindowView"},
      {"dubbing view", 2, 0x40000, false, "CDubbingView", "CDubbingView", 0, "CDubbingView"},
      {"dubbing view missing: plain", 2, 0x40000, false, "CDiscView", "CDubbingView", 0, "CSubWindowView"},
  };
  for (const Case& c : cases) {
    CPartRegistry parts;
    RegisterSubWindowView(parts, viewclass::kPlain, [] { return new CPlainSubWindowView(nullptr); });
    if (c.registered != nullptr)
      RegisterSubWindowView(parts, c.registered, [] { return new CPlainSubWindowView(nullptr); });
    const ViewChoice v = ChooseSubWindowView(parts, c.kind, c.caps, c.dvd);
    EXPECT_STREQ(v.picked, c.picked) << c.name;
    EXPECT_EQ(v.viewClass, c.viewClass) << c.name;
    EXPECT_EQ(v.created, c.created) << c.name;
  }
  // A name that is no view's is refused; a view forgotten is not made.
  CPartRegistry parts;
  EXPECT_FALSE(RegisterSubWindowView(parts, "CNoSuchView", [] { return new CPlainSubWindowView(nullptr); }));
  EXPECT_EQ(NewSubWindowView(parts, "CNoSuchView"), nullptr);
  ASSERT_TRUE(RegisterSubWindowView(parts, viewclass::kDisc, [] { return new CPlainSubWindowView(nullptr); }));
  UnregisterSubWindowView(parts, viewclass::kDisc);
  EXPECT_FALSE(IsSubWindowViewRegistered(parts, viewclass::kDisc));
  EXPECT_EQ(NewSubWindowView(parts, viewclass::kDisc), nullptr);
}

TEST(SourceWindowFrame, MaximiseNormalAndMinimiseByMouseAndByEnter) {
  auto rig = MakeRig("k704vt");
  PlainViewForDiscView plain(&rig->app);
  test::SetWorkArea(RECT{0, 0, 1280, 1000});
  rig->app.OpenDiscWindow(kindword::kSourceDevice);
  CDiscWinBase* frame = SourceFrame(*rig);
  ASSERT_NE(frame, nullptr);
  CSubWindowView* view = frame->GetView();
  const RECT normal = WindowRectOf(frame);
  // The three caption tools, at their buttons.
  ASSERT_NE(view->GetToolTip(), nullptr);
  EXPECT_EQ(view->GetToolTip()->GetToolCount(), 3);
  EXPECT_TRUE(view->GetToolTip()->HasTool(CSubWindowView::kToolClose));
  EXPECT_EQ(view->CaptionToolText(CSubWindowView::kToolClose), "Close button(Alt+F4)");
  EXPECT_EQ(view->CaptionToolText(CSubWindowView::kToolMinimise), "Minimize button(Ctrl+<)");
  // Maximise by mouse: the work area less the strip's 30 pixels.
  EXPECT_EQ(view->CaptionToolText(CSubWindowView::kToolMaximise), "Maximize button(Ctrl+>)");
  ClickCaption(frame, CSubWindowView::kCaptionMaximise);
  EXPECT_EQ(view->m_bMaximised, 1);
  ExpectRect(WindowRectOf(frame), RECT{0, 0, 1280, 970}, "maximised");
  EXPECT_EQ(view->CaptionToolText(CSubWindowView::kToolMaximise), "Normal display button (Ctrl+>)");
  // The caption buttons follow the new width.
  EXPECT_EQ(view->GetCaptionButton(CSubWindowView::kCaptionClose).GetRect().left, 1280 - 20);
  // Normal display by Enter on the middle button's hot spot.
  view->m_pHotSpotIndex[0] = 1;  // the records: minimise, maximise, close
  test::KeyDown(VK_RETURN, view->GetSafeHwnd());
  test::KeyUp(VK_RETURN, view->GetSafeHwnd());
  EXPECT_EQ(view->m_bMaximised, 0);
  ExpectRect(WindowRectOf(frame), normal, "normal again");
  // Minimise by Enter: a taskbar button while minimised.
  view->m_pHotSpotIndex[0] = 0;
  test::KeyDown(VK_RETURN, view->GetSafeHwnd());
  test::KeyUp(VK_RETURN, view->GetSafeHwnd());
  EXPECT_TRUE(IsIconic(frame));
  EXPECT_EQ(frame->m_bMinimisedToTaskbar, 1);
  EXPECT_NE(GetWindowExStyle(frame) & WS_EX_APPWINDOW, 0u);
  EXPECT_NE(GetWindowStyle(frame) & WS_SYSMENU, 0u);
  // A second request while minimised changes nothing.
  frame->MinimiseToTaskbar();
  EXPECT_EQ(frame->m_bMinimisedToTaskbar, 1);
  // Restored: the button and the system menu go again.
  ShowWindow(frame, SW_RESTORE);
  EXPECT_FALSE(IsIconic(frame));
  EXPECT_EQ(frame->m_bMinimisedToTaskbar, 0);
  EXPECT_EQ(GetWindowExStyle(frame) & WS_EX_APPWINDOW, 0u);
  EXPECT_EQ(GetWindowStyle(frame) & WS_SYSMENU, 0u);
  // Minimise by mouse.
  ClickCaption(frame, CSubWindowView::kCaptionMinimise);
  EXPECT_TRUE(IsIconic(frame));
  ShowWindow(frame, SW_RESTORE);
  rig->app.CloseAllFrames();
  test::SetWorkArea(RECT{});
}

TEST(SourceWindowFrame, NoConnectedWindowHasItsOwnTaskbarButton) {
  RigOptions none;
  none.equipment = false;
  auto rig = MakeRig("k704vt", none);
  rig->app.OpenDiscWindow(kindword::kSourceFiles);
  CDiscWinBase* frame = SourceFrame(*rig);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(GetWindowText(frame), "Tavrel");
  EXPECT_NE(GetWindowExStyle(frame) & WS_EX_APPWINDOW, 0u);
  // Its minimise changes no style.
  frame->MinimiseToTaskbar();
  EXPECT_TRUE(IsIconic(frame));
  EXPECT_EQ(frame->m_bMinimisedToTaskbar, 0);
  EXPECT_NE(GetWindowExStyle(frame) & WS_EX_APPWINDOW, 0u);
  rig->app.CloseAllFrames();
}

}  // namespace

TEST(SourceWindowFrame, CtrlShiftBInTheWindowCyclesTheBarsEffectSounds) {
  auto rig = MakeRig("k704vt");
  ClickKind(*rig, View::kKindCd);
  CDiscWinBase* frame = SourceFrame(*rig);
  ASSERT_NE(frame, nullptr);
  const HWND v = frame->GetView()->GetSafeHwnd();
  std::vector<int> patterns;
  for (int i = 0; i < 3; ++i) {
    test::KeyDown(VK_CONTROL, v);
    test::KeyDown(VK_SHIFT, v);
    test::KeyDown('B', v);
    test::KeyUp('B', v);
    test::KeyUp(VK_SHIFT, v);
    test::KeyUp(VK_CONTROL, v);
    test::Flush();
    patterns.push_back(rig->app.m_nEffectPattern);
  }
  // The bar's cycle: 0, 1, 2 and round again, whatever it started at.
  EXPECT_EQ((patterns[0] + 1) % 3, patterns[1]);
  EXPECT_EQ((patterns[1] + 1) % 3, patterns[2]);
}

// A search or a pause started from the window's keys loops its sound until
// the source leaves that state: the bar is told of the loop, and ends it
// at the source's next state that is neither a pause nor a search.
TEST(SourceWindowFrame, AKeysSearchOrPauseSoundEndsWhenTheSourceLeavesThatState) {
  struct Case {
    const char* name;
    int key;
    bool shift;
    PlayState stateAfterKey;                       // the CD's state the key leads to
    std::function<void(CDiscDeck&)> leave;         // what then takes the CD out of it
    PlayState stateLeft;
  };
  const Case cases[] = {
      {"Ctrl+Shift+P, then play", 'P', true, PlayState::kPause, [](CDiscDeck& cd) { cd.Play(); }, PlayState::kPlay},
      {"Ctrl+Right, then stop", VK_RIGHT, false, PlayState::kPlay, [](CDiscDeck& cd) { cd.Stop(); }, PlayState::kStop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rig = MakeRig("k704vt");
    rig->app.StartEffectTimer();
    rig->app.m_bEffectOn = 1;
    ClickKind(*rig, View::kKindCd);
    CDiscWinBase* frame = SourceFrame(*rig);
    ASSERT_NE(frame, nullptr);
    CDiscDeck* cd = rig->doc->GetCdChanger();
    cd->Play();
    ASSERT_TRUE(rig->PumpUntil([&] { return cd->CurrentPlayState() == PlayState::kPlay; }));
    rig->Settle();
    const HWND v = frame->GetView()->GetSafeHwnd();
    test::KeyDown(VK_CONTROL, v);
    if (c.shift) test::KeyDown(VK_SHIFT, v);
    test::KeyDown(c.key, v);
    test::KeyUp(c.key, v);
    if (c.shift) test::KeyUp(VK_SHIFT, v);
    test::KeyUp(VK_CONTROL, v);
    test::Flush();
    ASSERT_TRUE(rig->PumpUntil([&] { return cd->CurrentPlayState() == c.stateAfterKey; }));
    rig->Settle();
    EXPECT_EQ(rig->app.GetLoopSound(0), 2) << "the key's loop runs";
    c.leave(*cd);
    ASSERT_TRUE(rig->PumpUntil([&] { return cd->CurrentPlayState() == c.stateLeft; }));
    EXPECT_TRUE(rig->PumpUntil([&] { return rig->app.GetLoopSound(0) == -1; })) << "the source left: the loop ends";
    rig->app.SetLoopSound(-1, 0);
    rig->app.CloseAllFrames();
  }
}
