// The DVD models' source window over the simulated DVD model (the program's
// compatibility check admits only the K704VT, so these run the window in
// process): the BGMD mode widens it to MD-A's pane and narrows it again with
// the frame's animation, a display-mode change collapses it first, clicks
// and Ctrl+Tab choose the active pane, the second pane's transport and time
// commands, a drag out of the second pane drops nothing, and the place kept
// on closing is the left half.
#include <gtest/gtest.h>

#include "app/api/frames.h"
#include "platform/core/profile.h"
#include "platform/ui/testing.h"
#include "skin/focus_highlight.h"
#include "skin/skin_context.h"
#include "sourcewin/bgmd_pane.h"
#include "sourcewin/bgmd_rules.h"
#include "sourcewin/bgmd_view.h"
#include "sourcewin/disc_pane.h"
#include "sourcewin/transport_panel.h"
#include "sourcewin/view_registry.h"
#include "tests/common/text_fit.h"
#include "tests/sourcewin/sourcewin_rig.h"
#include "units/update_hint.h"
#include "tests/common/window_kinds.h"

using namespace plat;
using namespace swtest;

namespace {

// The source window at its first width, which gives its tree the room of the
// function names.
constexpr int kSingleWidth = 447;
constexpr const char* kPositionSection = "K704VT\\SubWindow\\Position";

struct ViewRig {
  explicit ViewRig(const char* profile = "dvd-model-bgmd") : rig(MakeRig(profile)) {
    RegisterBgmdViewParts(rig->app.Parts());
    WriteProfileString(kPositionSection, "SingleWindow", "20,68,467,450");
    rig->app.OpenDiscWindow(kindword::kSourceDevice);
    frame = SourceFrame(*rig);
    view = frame != nullptr ? dynamic_cast<CBGMDView*>(frame->GetView()) : nullptr;
    test::Flush();
  }
  ~ViewRig() {
    if (rig) rig->app.CloseAllFrames();
  }
  HWND ViewHwnd() const { return view->GetSafeHwnd(); }
  int Width() const { return WindowRectOf(frame->GetSafeHwnd()).Width(); }
  // The unit's BGMD mode set on its front panel: it reports the change.
  void FrontPanelBgmd(int on) {
    rig->Panel(0xC0, 0xD0, {static_cast<std::uint8_t>(on)});
    rig->PumpUntil([&] { return view->IsBgmdShown() == (on != 0); });
    test::Flush();
  }
  void Broadcast(HintCode code, int v1 = 0, int v2 = 0) {
    const CUpdateHint h(hint::kCategoryAll, code, v1, v2);
    rig->doc->UpdateAllViews(nullptr, hint::kHintNumber, &h);
    test::Flush();
  }
  void ClickAt(POINT p) {
    test::Click(ViewHwnd(), p.x, p.y);
    test::Flush();
  }
  std::unique_ptr<BarRig> rig;
  CDiscWinBase* frame = nullptr;
  CBGMDView* view = nullptr;
};

// The window opens twice as wide with MD-A on the right; the unit's reports
// narrow and widen it through the frame's animation.
TEST(BgmdView, TheUnitsBgmdModeSwitchesTheLayout) {
  tavtest::TextFitWatch fit;
  ViewRig r;
  ASSERT_NE(r.view, nullptr);
  ASSERT_TRUE(r.view->IsBgmdShown());
  EXPECT_EQ(r.Width(), 2 * kSingleWidth);
  RECT client;
  GetClientRect(r.ViewHwnd(), &client);
  EXPECT_EQ(r.view->GetSecondRect(), bgmd::PaneRect(bgmd::kPartSecond, RECT{0, 0, client.right, client.bottom}));
  ASSERT_NE(r.view->GetSecondPane(), nullptr);
  EXPECT_EQ(r.view->GetSecondPane()->m_nSourceType, slot::kMd);
  EXPECT_EQ(r.view->GetSecondPane()->GetPaneRect(), r.view->GetSecondRect());
  EXPECT_TRUE(r.view->IsWideLayout());
  EXPECT_EQ(r.frame->m_nViewClass, 2);
  EXPECT_TRUE(test::Grab(r.frame->GetSafeHwnd()).SavePng(OutPath("bgmd_view_two_panes.png")));
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();

  r.FrontPanelBgmd(0);
  EXPECT_EQ(r.Width(), kSingleWidth);
  const std::vector<int> narrowing = r.frame->GetAnimationSteps();
  ASSERT_GE(narrowing.size(), 2u);
  EXPECT_TRUE(std::is_sorted(narrowing.rbegin(), narrowing.rend()));
  EXPECT_TRUE(r.view->GetSecondRect() == RECT{});
  EXPECT_TRUE(test::Grab(r.frame->GetSafeHwnd()).SavePng(OutPath("bgmd_view_single.png")));

  // Widening again, with a picture of the window's shape taken while the
  // animation runs (the region's box cut out of the grabbed window).
  Bitmap middle;
  std::size_t stepsAtPicture = 0;
  HintLog log;
  r.rig->doc->AddView(&log);
  // It runs at the first step's pause.
  test::PostCall([&] {
    const HWND h = r.frame->GetSafeHwnd();
    stepsAtPicture = r.frame->GetAnimationSteps().size();
    Region shape;
    RECT box{};
    if (GetWindowRgn(h, &shape) == RGN_ERROR || shape.GetBox(&box) == 0) return;
    const Bitmap whole = test::Grab(h);
    middle = Bitmap::Create(box.Width(), box.Height());
    Dc to = Dc::CreateCompatible(), from = Dc::CreateCompatible();
    to.SelectBitmap(middle);
    from.SelectBitmap(whole);
    to.BitBlt(0, 0, box.Width(), box.Height(), &from, box.left, box.top, SRCCOPY);
  });
  r.view->ShowBgmdPane(true);
  r.rig->doc->RemoveView(&log);
  EXPECT_EQ(r.Width(), 2 * kSingleWidth);
  const std::vector<int> widening = r.frame->GetAnimationSteps();
  ASSERT_GE(widening.size(), 2u);
  EXPECT_TRUE(std::is_sorted(widening.begin(), widening.end()));
  EXPECT_TRUE(log.Has(hint::kCategoryAll, CBGMDView::kHintLayout));
  ASSERT_FALSE(middle.IsNull());
  EXPECT_GT(stepsAtPicture, 0u);
  EXPECT_LT(stepsAtPicture, widening.size());
  EXPECT_GT(middle.Width(), kSingleWidth);
  EXPECT_LT(middle.Width(), 2 * kSingleWidth);
  EXPECT_TRUE(middle.SavePng(OutPath("bgmd_view_widening.png")));
}

// A display-mode change collapses the layout before the new pane is made;
// the BGMD report brings it back even outside display mode 0.
TEST(BgmdView, DisplayModeChangeCollapsesFirst) {
  ViewRig r;
  ASSERT_NE(r.view, nullptr);
  ASSERT_TRUE(r.view->IsBgmdShown());
  r.Broadcast(srchint::kDisplayModeRequest, 1);
  EXPECT_FALSE(r.view->IsBgmdShown());
  EXPECT_EQ(r.view->GetPaneKind(), 1);
  EXPECT_EQ(r.Width(), kSingleWidth);
  r.Broadcast(CBGMDView::kHintBgmdMode, 1);
  EXPECT_TRUE(r.view->IsBgmdShown());
  EXPECT_EQ(r.Width(), 2 * kSingleWidth);
}

// A click makes its pane active, the strip counts as the disc pane, and
// Ctrl+Tab goes from the disc pane to the second.
TEST(BgmdView, ClicksChooseTheActivePane) {
  ViewRig r;
  ASSERT_NE(r.view, nullptr);
  ASSERT_TRUE(r.view->IsBgmdShown());
  CBgmdPaneElement& second = *r.view->GetSecondPane();
  const RECT rows = second.GetRowArea();
  r.ClickAt(POINT{rows.left + 20, rows.top + 4});
  EXPECT_EQ(r.view->GetActivePane(), CBGMDView::kPaneSecond);
  EXPECT_TRUE(second.IsActive());
  EXPECT_EQ(r.view->m_pHotSpots, r.view->GetSecondHotSpots());
  EXPECT_EQ(r.view->GetPane()->GetActiveMark(), 0);

  const RECT strip = r.view->GetStripRect();
  r.ClickAt(POINT{(strip.left + strip.right) / 2, (strip.top + strip.bottom) / 2});
  EXPECT_EQ(r.view->GetActivePane(), CBGMDView::kPaneDisc);
  EXPECT_FALSE(second.IsActive());
  EXPECT_EQ(r.view->GetPane()->GetActiveMark(), 1);

  r.view->OnCtrlTab();
  EXPECT_EQ(r.view->GetActivePane(), CBGMDView::kPaneSecond);
  // The second table: the row, the transport, the caption buttons, the
  // list and the time-mode button.
  const KeyHotSpot* spots = r.view->GetSecondHotSpots();
  ASSERT_GE(r.view->GetSecondHotSpotCount(), 6);
  EXPECT_EQ(spots[0].id, CAlbumNoPanel::kFocusId);
  EXPECT_EQ(spots[r.view->GetSecondHotSpotCount() - 1].id, -10);
  // The caption buttons' records are in the second table only.
  auto captions = [](const KeyHotSpot* t, int n) {
    return std::count_if(t, t + n, [](const KeyHotSpot& k) { return k.value == VK_F4; });
  };
  EXPECT_EQ(captions(spots, r.view->GetSecondHotSpotCount()), 1);
  EXPECT_EQ(captions(r.view->GetHotSpots(), r.view->GetDiscHotSpotCount()), 0);
  // Transport keys answer for the active pane; other keys have no state.
  EXPECT_NE(r.view->GetKeyButtonState('P'), 0x8000u);
  EXPECT_EQ(r.view->GetKeyButtonState('Q'), 0x8000u);
}

// After the second pane's turn, Tab in the disc pane walks its whole table
// again (the two tables keep their own counts) and Ctrl+> maximises the
// window from there; the single-pane layout has the caption records in the
// disc pane's table, each a stop of its own.
TEST(BgmdView, EachPaneKeepsItsStopsAndTheCaptionKeysWorkFromBoth) {
  ViewRig r;
  ASSERT_NE(r.view, nullptr);
  ASSERT_TRUE(r.view->IsBgmdShown());
  const int discStops = r.view->GetDiscHotSpotCount();
  ASSERT_GT(discStops, r.view->GetSecondHotSpotCount()) << "the test needs the longer table on the disc pane";
  // The first record of every group of the disc pane's table.
  std::vector<int> groups;
  for (int i = 0; i < discStops; ++i)
    if (i == 0 || r.view->GetHotSpots()[i].id != r.view->GetHotSpots()[i - 1].id) groups.push_back(i);
  r.view->OnCtrlTab();
  ASSERT_EQ(r.view->GetActivePane(), CBGMDView::kPaneSecond);
  r.view->SetActivePane(CBGMDView::kPaneDisc, false);
  ASSERT_EQ(r.view->m_pHotSpots, r.view->GetHotSpots());
  std::vector<int> reached;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    test::PressKey(VK_TAB, r.ViewHwnd());
    test::Flush();
    reached.push_back(*r.view->m_pHotSpotIndex);
  }
  std::vector<int> expected(groups.begin() + 1, groups.end());
  expected.push_back(0);
  EXPECT_EQ(reached, expected);

  const RECT before = WindowRectOf(r.frame->GetSafeHwnd());
  test::KeyDown(VK_CONTROL, r.ViewHwnd());
  test::PressKey(kKeyGreater, r.ViewHwnd());
  test::KeyUp(VK_CONTROL, r.ViewHwnd());
  test::Flush();
  EXPECT_EQ(r.view->GetActivePane(), CBGMDView::kPaneDisc);
  EXPECT_EQ(r.view->m_bMaximised, 1);
  EXPECT_NE(WindowRectOf(r.frame->GetSafeHwnd()), before);

  r.FrontPanelBgmd(0);
  std::vector<int> captions;
  for (int i = 0; i < r.view->GetDiscHotSpotCount(); ++i) {
    const KeyHotSpot& k = r.view->GetHotSpots()[i];
    if (k.value == '<' || k.value == '>' || k.value == VK_F4) {
      captions.push_back(k.id);
      EXPECT_EQ(k.color, 0xCCCCCCu);
    }
  }
  EXPECT_EQ(captions, (std::vector<int>{CBGMDView::kSpotMinimise, CBGMDView::kSpotMaximise, CBGMDView::kSpotClose}));
}

// A status hint builds the tables again where they stand, after a source
// change too: the focus keeps its stop.
TEST(BgmdView, AStatusHintKeepsTheFocusOnItsStop) {
  ViewRig r;
  ASSERT_NE(r.view, nullptr);
  ASSERT_TRUE(r.view->IsBgmdShown());
  r.view->SetActivePane(CBGMDView::kPaneDisc, false);
  test::PressKey(VK_TAB, r.ViewHwnd());
  test::Flush();
  const int stop = *r.view->m_pHotSpotIndex;
  ASSERT_GT(stop, 0);
  for (int afterSourceChange : {0, 1}) {
    SCOPED_TRACE(afterSourceChange);
    r.Broadcast(HintCode::kStatus, static_cast<int>(r.view->GetPaneDisplayFlags()), afterSourceChange);
    EXPECT_EQ(r.view->m_pHotSpots, r.view->GetHotSpots());
    EXPECT_EQ(*r.view->m_pHotSpotIndex, stop);
  }
}

// A DVD's disc kind that changes rebuilds the disc pane's tree and lays the
// pane out again in its own half, not over the wide window.
TEST(BgmdView, ADiscKindChangeKeepsTheDiscPaneInItsHalf) {
  ViewRig r;
  ASSERT_NE(r.view, nullptr);
  ASSERT_TRUE(r.view->IsBgmdShown());
  const RECT half = r.view->GetDiscRect();
  ASSERT_EQ(r.view->GetPane()->GetRect(CListLayout::kPane), half);
  r.Broadcast(HintCode::kDiscKind, 1, 3);
  EXPECT_EQ(r.view->GetPane()->GetRect(CListLayout::kPane), half);
  EXPECT_EQ(r.view->GetDiscRect(), half);
}

// A press on the strip between the panes drags the window.
TEST(BgmdView, APressOnTheStripDragsTheWindow) {
  ViewRig r;
  ASSERT_NE(r.view, nullptr);
  ASSERT_TRUE(r.view->IsBgmdShown());
  const RECT strip = r.view->GetStripRect();
  const POINT at{(strip.left + strip.right) / 2, (strip.top + strip.bottom) / 2};
  const RECT before = WindowRectOf(r.frame->GetSafeHwnd());
  test::MouseDown(r.ViewHwnd(), at.x, at.y);
  test::MouseMove(r.ViewHwnd(), at.x + 30, at.y + 20);
  test::MouseUp(r.ViewHwnd(), at.x + 30, at.y + 20);
  r.rig->Settle();
  const RECT after = WindowRectOf(r.frame->GetSafeHwnd());
  EXPECT_EQ(after.left - before.left, 30);
  EXPECT_EQ(after.top - before.top, 20);
  EXPECT_EQ(after.Width(), before.Width());
}

namespace {

// A timer window that only shows; as every frame, it owns itself once its
// window exists and goes with its window.
class ShownTimerWindow : public Window, public CTimerWinApi {
 public:
  ShownTimerWindow() { SetAutoDelete(true); }
  Window* GetFrameWindow() override { return this; }
  void CreateViews() override { ShowWindow(GetSafeHwnd(), SW_SHOW); }
};

}  // namespace

// Ctrl+Tab from the second pane passes the timer window by and goes to the
// bar.
TEST(BgmdView, CtrlTabFromTheSecondPanePassesTheTimerWindowBy) {
  ViewRig r;
  ASSERT_NE(r.view, nullptr);
  ASSERT_TRUE(r.view->IsBgmdShown());
  r.rig->app.Parts().RegisterWindow(WindowKind::kTimerWindow, [](int) { return new ShownTimerWindow; });
  r.rig->app.OpenTimerWindow();
  CAppFrameApi* timer = r.rig->app.GetFrame(WindowKind::kTimerWindow);
  ASSERT_NE(timer, nullptr);
  ASSERT_TRUE(IsWindowVisible(timer->GetFrameWindow()->GetSafeHwnd()));
  Window* bar = r.rig->app.GetMainWnd();
  ASSERT_NE(bar, nullptr);
  ShowWindow(bar->GetSafeHwnd(), SW_SHOW);
  SetActiveWindow(r.frame->GetSafeHwnd());
  test::Flush();
  r.view->SetActivePane(CBGMDView::kPaneSecond, true);
  r.view->OnCtrlTab();
  test::Flush();
  EXPECT_NE(GetActiveWindow(), timer->GetFrameWindow()->GetSafeHwnd());
  EXPECT_EQ(GetActiveWindow(), bar->GetSafeHwnd());
  r.rig->app.CloseFrame(WindowKind::kTimerWindow);
}

// Shown, active and with the focus highlight on the second pane, the view
// paints once and is done: the paint repaints the highlight's ring and lays
// the frame over it, and nothing is left for a paint after it.
TEST(BgmdView, APaintOfTheActiveViewLeavesNothingToRepaint) {
  ViewRig r;
  ASSERT_NE(r.view, nullptr);
  ASSERT_TRUE(r.view->IsBgmdShown());
  const RECT rows = r.view->GetSecondPane()->GetRowArea();
  r.ClickAt(POINT{rows.left + 20, rows.top + 4});
  ASSERT_EQ(GetActiveWindow(), r.frame->GetSafeHwnd());
  const CFocusHighlight& focus = CSkinContext::GetFocusHighlight();
  ASSERT_FALSE(IsRectEmpty(focus.GetRect()));
  for (int paint = 0; paint < 3; ++paint) {
    InvalidateRect(r.ViewHwnd(), nullptr, false);
    UpdateWindow(r.ViewHwnd());
    EXPECT_FALSE(GetUpdateRect(r.ViewHwnd(), nullptr)) << "paint " << paint;
    EXPECT_EQ(focus.GetDrawnRect(), focus.GetRect()) << "paint " << paint;
  }
}

// The second pane's transport plays MD-A; the time commands reach the
// active pane's time display (the DVD-only modes never the second pane).
TEST(BgmdView, SecondPaneTransportAndTimeCommands) {
  ViewRig r;
  ASSERT_NE(r.view, nullptr);
  ASSERT_TRUE(r.view->IsBgmdShown());
  CBgmdPaneElement& second = *r.view->GetSecondPane();
  r.rig->ClearReceived();
  const RECT play = second.GetTransport()->GetButtonRect(CPlayTransportPanel::kPlay);
  r.ClickAt(POINT{(play.left + play.right) / 2, (play.top + play.bottom) / 2});
  // MD-A becomes the unit's function and plays its disc (the frames reach
  // the stereo over the pseudo-terminal, the second after the first's
  // answer).
  EXPECT_TRUE(r.rig->PumpUntil([&] { return r.rig->CountReceived("60C05004") >= 1; }));
  EXPECT_TRUE(r.rig->PumpUntil([&] { return r.rig->CountReceived("60B050") >= 1; }));
  EXPECT_EQ(r.view->GetActivePane(), CBGMDView::kPaneSecond);

  CDiscPanel* disc = r.view->GetPane();
  const int discMode = disc->GetTimeMode();
  SendMessage(r.view, WM_COMMAND, 32845, 0);
  EXPECT_EQ(second.GetTimeMode(), 4);
  SendMessage(r.view, WM_COMMAND, 32851, 0);  // a DVD time: never the second pane
  EXPECT_EQ(second.GetTimeMode(), 4);
  EXPECT_EQ(disc->GetTimeMode(), discMode);

  r.view->SetActivePane(CBGMDView::kPaneDisc, false);
  SendMessage(r.view, WM_COMMAND, 32844, 0);
  EXPECT_EQ(disc->GetTimeMode(), 3);
  EXPECT_EQ(second.GetTimeMode(), 4);
}

// A track dragged from the second pane over the disc pane shows cursor 5
// and drops nothing.
TEST(BgmdView, DragFromTheSecondPaneDropsNothing) {
  ViewRig r;
  ASSERT_NE(r.view, nullptr);
  ASSERT_TRUE(r.view->IsBgmdShown());
  CBgmdPaneElement& second = *r.view->GetSecondPane();
  const RECT list = second.GetTracks()->GetListRect();
  const POINT start{list.left + 60, list.top + 8};
  test::MouseMove(r.ViewHwnd(), start.x, start.y);
  test::MouseDown(r.ViewHwnd(), start.x, start.y);
  SendMessage(r.view, WM_COMMAND, CDiscView::kCmdBeginDrag, 0);
  EXPECT_EQ(r.view->GetDragSourcePane(), CBGMDView::kPaneSecond);
  r.rig->ClearReceived();
  const RECT disc = r.view->GetDiscRect();
  test::MouseMove(r.ViewHwnd(), start.x - 10, start.y, MK_LBUTTON);
  test::MouseMove(r.ViewHwnd(), disc.left + 200, disc.top + 200, MK_LBUTTON);
  EXPECT_EQ(r.view->GetCursorIndex(), 5);
  test::MouseUp(r.ViewHwnd(), disc.left + 200, disc.top + 200);
  test::Flush();
  r.rig->Settle();
  EXPECT_EQ(r.view->GetDragSourcePane(), CBGMDView::kPaneDisc);
  EXPECT_EQ(r.rig->CountReceived("60B0"), 0);
  EXPECT_EQ(r.rig->CountReceived("6040"), 0);
}

// Closed in the two-pane layout, the window keeps its left half as the
// single-pane place.
TEST(BgmdView, TheKeptPlaceIsTheLeftHalf) {
  ViewRig r;
  ASSERT_NE(r.view, nullptr);
  ASSERT_TRUE(r.view->IsBgmdShown());
  const RECT wr = WindowRectOf(r.frame->GetSafeHwnd());
  r.rig->app.CloseAllFrames();
  const RECT half = bgmd::LeftHalf(wr);
  EXPECT_EQ(GetProfileString(kPositionSection, "SingleWindow", ""),
            std::to_string(half.left) + "," + std::to_string(half.top) + "," + std::to_string(half.right) + "," +
                std::to_string(half.bottom));
}

}  // namespace
